// The formatted-text side of CNoxEdit (NOXEDIT_FORMATTED): lines of runs,
// each run with its own font, text colour and background. Outside the edit
// the content travels as one 8-bit string in which every run starts with a
// format tag: BEL "{" text colour ":" background ":" face ":" height ":"
// width ":" weight ":" italic ":" underline ":" strike-out "}" BEL. The
// help files are stored in this form, so the tag is kept exactly as it is.
#include "NoxEdit.h"
#include "NoxEditFormatCtrl.h"
#include "NoxScrollbar.h"
#include <stdio.h>

namespace {
const char kBel = 7;
// Characters that end a word besides blanks (as in the plain edit).
const char kWordDelimiters[] = ",.;()[]{}!?\"+-*/\n";
// The top byte is the mark: real colours keep it 0. MakeTag writes "-1" when it is 0xFF, and
// _I_RenderTextFormat paints an opaque background when it is 0.
const COLORREF kNoBackground = 0xFF000000;

int Max(int a, int b) { return a > b ? a : b; }
int Min(int a, int b) { return a < b ? a : b; }

typedef CNoxArray<CNoxEdit::TextLineInfo, const CNoxEdit::TextLineInfo&> LineArray;

// A canvas to measure on: the window's when there is one, else the
// desktop's.
HWND MeasureWindow(HWND window) { return window ? window : ::GetDesktopWindow(); }

// Formats, Texts and Widths are parallel arrays: index k in all three describes one run. Runs are
// therefore taken out of or put into all three together, or the later runs would get the wrong
// font or width.
void RemoveRun(CNoxEdit::TextLineInfo& line, int k)
{
    line.Formats.RemoveAt(k);
    line.Texts.RemoveAt(k);
    line.Widths.RemoveAt(k);
}

// The width 0 is a placeholder. It holds until _I_CalculateFormTextLineMetrics measures the line,
// so that has to follow before the line is drawn or hit-tested.
void AddRun(CNoxEdit::TextLineInfo& line, const CNoxEdit::TextFormatInfo& format, const CNoxString& text)
{
    line.Formats.Add(format);
    line.Texts.Add(text);
    line.Widths.Add(0);
}

// The runs from k on move up by one, so run indices the caller still holds at or behind k must be
// raised too. The width is a placeholder here as in AddRun.
void InsertRun(CNoxEdit::TextLineInfo& line, int k, const CNoxEdit::TextFormatInfo& format, const CNoxString& text)
{
    line.Formats.InsertAt(k, format);
    line.Texts.InsertAt(k, text);
    line.Widths.InsertAt(k, 0);
}

CNoxString WithoutLineFeeds(CNoxString text)
{
    text.Replace("\n", "");
    return text;
}

bool EndsWithLineFeed(CNoxString& text) { return text.GetLength() > 0 && text[text.GetLength() - 1] == '\n'; }

// How far the glyphs of a run's text rise above the top of its font's
// cell (0 when they stay inside). The dots and accents of capitals such as
// "\xc4\xd6\xdc" do in some faces and styles (an italic underlined Courier
// among them): the line is made that much higher, so that they are neither
// drawn into the line above nor cut at the text area's top. Only the
// characters beyond ASCII are looked at.
int InkAboveCell(HDC dc, HFONT font, const CNoxString& text)
{
    if (!dc || !font)
        return 0;
    // The font belongs to the caller, who deletes it afterwards. The former font is selected again
    // before returning, since GDI does not delete a font that is still selected into a device
    // context.
    HGDIOBJ old = ::SelectObject(dc, font);
    TEXTMETRICW metrics = {};
    int above = 0;
    if (::GetTextMetricsW(dc, &metrics)) {
        // GetGlyphOutlineW insists on a transformation. The pairs are fixed-point numbers written
        // as fraction, then whole part, so {0, 1} is 1.0 and the matrix leaves the glyph as it is.
        const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
        for (int i = 0; i < text.GetLength(); ++i) {
            const unsigned char c = (unsigned char)text[i];
            if (c < 0x80)
                continue;
            wchar_t wide = 0;
            const char narrow = (char)c;
            if (::MultiByteToWideChar(CP_ACP, 0, &narrow, 1, &wide, 1) != 1)
                continue;
            GLYPHMETRICS glyph = {};
            if (::GetGlyphOutlineW(dc, wide, GGO_METRICS, &glyph, 0, nullptr, &identity) == GDI_ERROR)
                continue;
            // Both values count upwards from the baseline: the top of the glyph's ink and the top
            // of the cell. Ink reaching 15 with an ascent of 13 gives 2 extra pixels; ink that
            // stays below the ascent gives a negative number, which the starting 0 outweighs.
            above = Max(above, glyph.gmptGlyphOrigin.y - metrics.tmAscent);
        }
    }
    ::SelectObject(dc, old);
    return above;
}
} // namespace

// ---- The run format ----------------------------------------------------------------------------

CNoxEdit::TextFormatInfo::TextFormatInfo() : TextColor(0x000000), Background(kNoBackground)
{
    memset(&Font, 0, sizeof(Font));
    // A negative lfHeight asks for a character height of 12 units, without the internal leading; a
    // positive one would mean the height of the whole cell.
    Font.lfHeight = -12;
    Font.lfWeight = FW_NORMAL;
    wcscpy(Font.lfFaceName, L"Arial");
}

// Compares just the nine values a tag carries, with the face name in the same 8-bit form that
// MakeTag writes. Other LOGFONT fields, such as the character set, do not count: runs that differ
// only there are merged by _I_CalculateFormTextLineMetrics.
bool CNoxEdit::TextFormatInfo::operator==(const TextFormatInfo& o) const
{
    return TextColor == o.TextColor && Background == o.Background &&
           CNoxString(Font.lfFaceName, CP_ACP) == CNoxString(o.Font.lfFaceName, CP_ACP) &&
           Font.lfHeight == o.Font.lfHeight && Font.lfWidth == o.Font.lfWidth && Font.lfWeight == o.Font.lfWeight &&
           Font.lfItalic == o.Font.lfItalic && Font.lfUnderline == o.Font.lfUnderline &&
           Font.lfStrikeOut == o.Font.lfStrikeOut;
}

// The default format, black Arial without a background, gives BEL "{0:-1:Arial:-12:0:400:0:0:0}"
// BEL. Colours are cut to their 24 bits and written in decimal.
CNoxString CNoxEdit::TextFormatInfo::MakeTag() const
{
    char back[24];
    if ((Background >> 24) == 0xFF)
        snprintf(back, sizeof(back), "-1");
    else
        snprintf(back, sizeof(back), "%lu", (unsigned long)(Background & 0xFFFFFF));
    char head[48];
    snprintf(head, sizeof(head), "%c{%lu:%s:", kBel, (unsigned long)(TextColor & 0xFFFFFF), back);
    char tail[96];
    snprintf(tail, sizeof(tail), ":%ld:%ld:%ld:%d:%d:%d}%c", (long)Font.lfHeight, (long)Font.lfWidth,
             (long)Font.lfWeight, Font.lfItalic ? 1 : 0, Font.lfUnderline ? 1 : 0, Font.lfStrikeOut ? 1 : 0, kBel);
    return CNoxString(head) + CNoxString(Font.lfFaceName, CP_ACP) + CNoxString(tail);
}

// Takes the tag with both its BELs. If the frame does not match, it returns false and leaves the
// format untouched; otherwise all of colour, background and font are replaced. The string comes by
// value because the frame is stripped from it and the fields are then taken off one by one.
bool CNoxEdit::TextFormatInfo::ParseTag(CNoxString tag)
{
    int n = tag.GetLength();
    // Four characters are the two BELs and the two braces; the length is tested first so that the
    // indices n - 2 and n - 1 exist.
    if (n < 4 || tag[0] != kBel || tag[1] != '{' || tag[n - 2] != '}' || tag[n - 1] != kBel)
        return false;
    tag.Replace("\x07{", "");
    tag.Replace("}\x07", "");
    CNoxString fields[9];
    for (int i = 0; i < 9; ++i)
        fields[i] = tag.GetToken(":", true, false, false);
    TextColor = (COLORREF)fields[0].ToQWord();
    long long back = fields[1].ToInt64();
    // Any negative number and also 1 stand for no background, so "-1" as written by MakeTag comes
    // back as kNoBackground.
    Background = (back < 0 || back == 1) ? kNoBackground : (COLORREF)back;
    // The face name in the tag is 8-bit while Font is a wide LOGFONT. Creating the font with the
    // ANSI call and reading it back with GetObjectW lets GDI do the conversion. If no font can be
    // created, Font stays all zero and the method still returns true.
    HFONT font = ::CreateFontA((int)fields[3].ToInt64(), (int)fields[4].ToInt64(), 0, 0, (int)fields[5].ToInt64(),
                               fields[6].ToInt64() != 0, fields[7].ToInt64() != 0, fields[8].ToInt64() != 0, 0, 0, 0,
                               0, 0, fields[2].c_str());
    memset(&Font, 0, sizeof(Font));
    if (font) {
        ::GetObjectW(font, sizeof(Font), &Font);
        ::DeleteObject(font);
    }
    return true;
}

// ---- Measuring -------------------------------------------------------------------------------

int CNoxEdit::_I_RunWidth(CNoxCanvas& canvas, const TextFormatInfo& format, const CNoxString& text, bool tabs) const
{
    if (text.IsEmpty())
        return 0;
    HFONT font = ::CreateFontIndirectW(&format.Font);
    // Tabs are widened only if the caller asks for it and the edit has the setting on. The font is
    // made for this one measurement and deleted again, so a call is not cheap inside a loop over
    // characters.
    UINT how = DT_SINGLELINE | (tabs && _I_GetExpandTab() ? DT_EXPANDTABS : 0);
    int w = canvas.GetTextExtent(text, font, how, 0).cx;
    if (font)
        ::DeleteObject(font);
    return w;
}

int CNoxEdit::_I_RunHeight(CNoxCanvas& canvas, const TextFormatInfo& format) const
{
    HFONT font = ::CreateFontIndirectW(&format.Font);
    int h = canvas.GetTextHeight(font);
    if (font)
        ::DeleteObject(font);
    return h;
}

// ---- Reading and writing the formatted text --------------------------------------------------------

CNoxString CNoxEdit::GetFormText() const
{
    // The cast is there to index the array from a const method; the lines are only read.
    LineArray& lines = const_cast<LineArray&>(m_Lines);
    CNoxString out;
    for (int l = 0; l < lines.GetSize(); ++l) {
        if (l > 0)
            out += "\n";
        // Each run is written with its tag even when its text is just the line feed. An empty last
        // line thus leaves a tag behind, and _I_ScanFormText finds that line again. The line feeds
        // inside the runs are dropped because the loop writes one between two lines itself: "ab\n"
        // and "c\n" become "ab", a line feed and "c", plus tags.
        for (int k = 0; k < lines[l].Texts.GetSize(); ++k)
            out += lines[l].Formats[k].MakeTag() + WithoutLineFeeds(lines[l].Texts[k]);
    }
    return out;
}

// Replaces all lines by those read from tagged text. Text of nothing but blanks leaves no line at
// all, so code that needs one has to call _I_ValidateFormText. The result is what GetText gives
// once the lines are filled.
CNoxString CNoxEdit::_I_ScanFormText(CNoxString f)
{
    m_Lines.RemoveAll();
    CNoxString trimmed = f;
    if (trimmed.Trim().IsEmpty())
        return CNoxString();
    // Declared outside the line loop on purpose: a format holds until the next tag, even across
    // line ends. Text before the first tag gets the typing format.
    TextFormatInfo current = m_TypingFormat;
    CNoxClientCanvas canvas(::GetDesktopWindow());
    f.Replace("\r", "");
    int total = f.GetLength();
    int start = 0;
    while (start < total) {
        int lf = f.Find('\n', start);
        int end = lf < 0 ? total : lf;
        // Each line gets its closing "\n" here, the last one too, whether or not the input had it.
        // Lines, positions and lengths all count on that character.
        CNoxString line = f.Mid(start, end - start) + CNoxString("\n");
        start = lf < 0 ? total : lf + 1;
        TextLineInfo info;
        info.nHeight = _I_RunHeight(canvas, current);
        info.nWidth = 4;
        info.nLength = 0;
        int length = line.GetLength();
        int p = 0;
        // Each turn takes the text up to the next BEL as one run in the current format, then reads
        // the tag behind it. For "x", a tag, "y\n" the first turn adds "x" in the old format and
        // the second adds "y\n" in the new one. Of two tags in a row the second wins, as the empty
        // piece between them makes no run.
        for (;;) {
            int t = line.Find(kBel, p);
            CNoxString piece = line.Mid(p, (t < 0 ? length : t) - p);
            // A BEL without a closing one drops the rest of the line; the
            // line keeps its closing "\n", so that it still ends as every
            // line does.
            int u = t < 0 ? -1 : line.Find(kBel, t + 1);
            if (t >= 0 && u < 0)
                piece += "\n";
            if (!piece.IsEmpty()) {
                HFONT font = ::CreateFontIndirectW(&current.Font);
                CNoxSize size = canvas.GetTextExtent(piece, font, DT_SINGLELINE, 0);
                if (font)
                    ::DeleteObject(font);
                info.Formats.Add(current);
                info.Texts.Add(piece);
                info.Widths.Add(size.cx);
                info.nWidth += size.cx;
                info.nLength += piece.GetLength();
                if (size.cy > info.nHeight)
                    info.nHeight = size.cy;
            }
            if (t < 0 || u < 0)
                break;
            // The result is not looked at: when the part between two BELs is no tag, the format
            // stays as it was and that part is left out of the text.
            current.ParseTag(line.Mid(t, u - t + 1));
            p = u + 1;
        }
        m_Lines.Add(info);
    }
    return GetText();
}

// ---- Normalising and positions ----------------------------------------------------------------------

void CNoxEdit::_I_CalculateFormTextLineMetrics(TextLineInfo* line)
{
    if (!line)
        return;
    CNoxClientCanvas canvas(MeasureWindow(m_hWnd));
    // Empty runs go first, so that the runs around one can merge.
    for (int k = line->Texts.GetSize() - 1; k >= 0; --k)
        if (line->Texts[k].IsEmpty())
            RemoveRun(*line, k);
    // A line that lost all its runs gets one in the typing format, which receives the "\n" below.
    // So no line is shorter than 1, and an empty line can still hold the caret.
    if (line->Texts.GetSize() == 0)
        AddRun(*line, m_TypingFormat, CNoxString());
    // Going from the end, each removed run has already been joined to its left neighbour, and the
    // indices still to come are not shifted.
    for (int k = line->Texts.GetSize() - 1; k >= 1; --k)
        if (line->Formats[k - 1] == line->Formats[k]) {
            line->Texts[k - 1] += line->Texts[k];
            RemoveRun(*line, k);
        }
    line->nWidth = 0;
    line->nLength = 0;
    line->nHeight = -1;
    int last = line->Texts.GetSize() - 1;
    // A line feed alone in its format does not stay a run of its own: "ab" in A followed by "\n"
    // in B becomes "ab\n" in A, and B is lost.
    if (last > 0 && line->Texts[last] == "\n") {
        line->Texts[last - 1] += "\n";
        RemoveRun(*line, last);
        --last;
    }
    if (!EndsWithLineFeed(line->Texts[last]))
        line->Texts[last] += "\n";
    for (int k = last; k >= 0; --k) {
        if (line->Texts[k].IsEmpty()) {
            RemoveRun(*line, k);
            continue;
        }
        HFONT font = ::CreateFontIndirectW(&line->Formats[k].Font);
        CNoxSize size = canvas.GetTextExtent(line->Texts[k], font, DT_SINGLELINE, 0);
        size.cy += InkAboveCell(canvas.GetDC(), font, line->Texts[k]);
        if (font)
            ::DeleteObject(font);
        line->Widths[k] = size.cx;
        line->nWidth += size.cx;
        line->nLength += line->Texts[k].GetLength();
        if (size.cy > line->nHeight)
            line->nHeight = size.cy;
    }
    if (line->nHeight < 0)
        line->nHeight = _I_RunHeight(canvas, m_TypingFormat);
}

void CNoxEdit::_I_ValidateFormText()
{
    // Does nothing as long as there is a line. Otherwise it makes one empty line, which is "\n" in
    // the typing format, and puts the scroll offset and both bars back to the start, since the old
    // offset belonged to text that is gone.
    if (m_Lines.GetSize() > 0)
        return;
    TextLineInfo line;
    AddRun(line, m_TypingFormat, CNoxString());
    _I_CalculateFormTextLineMetrics(&line);
    m_Lines.Add(line);
    m_ScrollPos = CNoxPoint(0, 0);
    CNoxScrollbar* bars[2] = {m_pHScroll, m_pVScroll};
    for (CNoxScrollbar* bar : bars) {
        if (!bar)
            continue;
        CNoxWindow::ScrollInfo info = bar->GetScrollInfo();
        info.nPos = 0;
        bar->SetScrollInfo(info);
        if (bar->GetHWnd())
            ::RedrawWindow(bar->GetHWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
}

CNoxPoint CNoxEdit::_I_GetCursorPosForm(int pos) const
{
    LineArray& lines = const_cast<LineArray&>(m_Lines);
    int n = lines.GetSize();
    if (n == 0)
        return CNoxPoint(0, 0);
    int start = 0;
    for (int l = 0; l < n; ++l) {
        if (start + lines[l].nLength > pos)
            return CNoxPoint(pos - start, l);
        start += lines[l].nLength;
    }
    return CNoxPoint(lines[n - 1].nLength, n - 1);
}

// Finds the run holding a column and the offset inside it. A column on the border of two runs
// belongs to the left one: with "ab" and "cd\n", column 2 is run 0 at offset 2, column 3 is run 1
// at offset 1. A column behind the line's end gives run 0 with offset 0; a missing line or one
// without runs gives -1.
int CNoxEdit::_I_GetTextBlockInLineForm(TextLineInfo* line, int column, int* offset) const
{
    if (offset)
        *offset = 0;
    if (!line || line->Texts.GetSize() == 0)
        return -1;
    int end = 0;
    for (int k = 0; k < line->Texts.GetSize(); ++k) {
        int start = end;
        end += line->Texts[k].GetLength();
        if (end >= column) {
            if (offset)
                *offset = column - start;
            return k;
        }
    }
    return 0;
}

// Because a border belongs to the run on its left, the format reported between two runs is that of
// the character before the position. For empty text the first run of the first line answers, and
// the typing format only if there is none.
CNoxEdit::TextFormatInfo CNoxEdit::GetFormatTextInfo(int pos) const
{
    TextFormatInfo result = m_TypingFormat;
    LineArray& lines = const_cast<LineArray&>(m_Lines);
    if (!GetText().IsEmpty()) {
        CNoxPoint p = _I_GetCursorPosForm(pos);
        if (p.y >= 0 && p.y < lines.GetSize()) {
            TextLineInfo& line = lines[p.y];
            int k = _I_GetTextBlockInLineForm(&line, p.x, nullptr);
            if (k >= 0 && k < line.Formats.GetSize())
                result = line.Formats[k];
        }
    } else if (lines.GetSize() > 0 && lines[0].Formats.GetSize() > 0)
        result = lines[0].Formats[0];
    return result;
}

// Without apply, or with nothing selected, only the typing format changes and the text stays as it
// is. With a selection and apply, the selected text takes the format too.
void CNoxEdit::SetFormatTextInfo(TextFormatInfo& format, bool apply)
{
    m_TypingFormat = format;
    if (apply)
        _I_ChangeSelFormatForm();
}

// Gives each line without runs its "\n" first, because the sum of the lengths is the limit for the
// cursor. The cursor may equal that sum, which is the place behind the last line feed.
void CNoxEdit::_I_FixPosOverflow()
{
    int total = 0;
    for (int l = m_Lines.GetSize() - 1; l >= 0; --l) {
        if (m_Lines[l].Texts.GetSize() == 0) {
            AddRun(m_Lines[l], m_TypingFormat, CNoxString("\n"));
            _I_CalculateFormTextLineMetrics(&m_Lines[l]);
        }
        total += m_Lines[l].nLength;
    }
    if (m_nCursor > total)
        m_nCursor = total;
    _I_SyncFormText();
}

// The lines stand from the top of the text area: below the frame, which
// would otherwise clip the top of the first line.
int CNoxEdit::_I_FormTextTop() const { return m_Flags.IsAnySet(NOXEDIT_FRAME) ? 2 : 0; }

CNoxSize CNoxEdit::_I_GetFormContentSize() const
{
    CNoxSize size;
    LineArray& lines = const_cast<LineArray&>(m_Lines);
    for (int l = 0; l < lines.GetSize(); ++l) {
        if (lines[l].nWidth > size.cx)
            size.cx = lines[l].nWidth;
        size.cy += lines[l].nHeight;
    }
    return size;
}

// ---- Drawing and the caret -----------------------------------------------------------------------

void CNoxEdit::_I_WriteTextFormat(bool, CNoxCanvas& canvas, CNoxRect r)
{
    // Scrolling has to come before y is worked out, as it changes m_ScrollPos. The wish is granted
    // once: the flag is cleared, so that later repaints do not pull the view back to the caret.
    if (m_bKeepCaretVisible)
        _I_SetCursorVisibleFormat();
    m_bKeepCaretVisible = false;
    m_nLineStart = 0;
    canvas.Clip(r);
    int y = _I_FormTextTop() - m_ScrollPos.y;
    for (int l = 0; l < m_Lines.GetSize(); ++l) {
        TextLineInfo& line = m_Lines[l];
        int bottom = y + line.nHeight;
        // Lines that lie wholly above the view are not drawn, but their lengths still count:
        // m_nLineStart must be the text position of the first line drawn, or the selection would
        // show in the wrong place.
        if (bottom < 0) {
            m_nLineStart += line.nLength;
            y = bottom;
            continue;
        }
        _I_RenderTextFormat(canvas, &line, 3 - m_ScrollPos.x, y, m_nLineStart);
        m_nLineStart += line.nLength;
        if (bottom > r.bottom)
            break;
        y = bottom;
    }
    _I_CalcCursorPosFormat();
    canvas.Clip();
}

// Draws the runs of a line side by side and inverts the selected part of each. lineStart is the
// text position of the line's first character; s and e are the positions where a run starts and
// ends, which is what the selection is compared with.
void CNoxEdit::_I_RenderTextFormat(CNoxCanvas& canvas, TextLineInfo* line, int x, int y, int lineStart)
{
    int lo = _I_SelLow(), hi = _I_SelHigh();
    int s = lineStart;
    int H = line->nHeight;
    for (int k = 0; k < line->Texts.GetSize(); ++k) {
        TextFormatInfo& f = line->Formats[k];
        CNoxString& text = line->Texts[k];
        HFONT font = ::CreateFontIndirectW(&f.Font);
        int h = canvas.GetTextHeight(font);
        canvas.SetTextColor(f.TextColor);
        // A top byte of 0 is a real background colour and is painted behind the text; with
        // kNoBackground the text is drawn transparently.
        if ((f.Background >> 24) == 0) {
            canvas.SetBkMode(false);
            canvas.SetBkColor(f.Background);
        } else
            canvas.SetBkMode(true);
        // The closing line feed has no glyph of its own.
        canvas.TextOutW(WithoutLineFeeds(text), x, y + H - h, font);
        // The length includes the line feed although it was not drawn, so that positions stay in
        // step with the text.
        int e = s + text.GetLength();
        if (lo != hi) {
            UINT how = DT_SINGLELINE | (_I_GetExpandTab() ? DT_EXPANDTABS : 0);
            // Width of the first count characters of the run, held between 0 and the run's stored
            // width. A selection that goes on beyond the run can thus pass a count that is too
            // large. It measures with the run's font, which is why that is deleted only at the end
            // of the loop.
            auto prefix = [&](int count) {
                if (count >= text.GetLength())
                    return line->Widths[k];
                return count <= 0 ? 0 : canvas.GetTextExtent(text.Left(count), font, how, 0).cx;
            };
            // Three cases: the selection starts in this run, it started earlier and ends here, or
            // it covers the whole run. With a run from 10 to 15 and a selection from 12 to 20, a
            // is the width of 2 characters and b, asked for 10, is the full width. The second case
            // needs no test for lo: as hi is above lo, hi <= e already means that lo lies before
            // the run.
            if (s <= lo && lo < e) {
                int a = prefix(lo - s), b = prefix(hi - s);
                canvas.Invert(x + a, y, b - a, H);
            } else if (s <= hi && hi <= e)
                canvas.Invert(x, y, prefix(hi - s), H);
            else if (lo < s && hi > e)
                canvas.Invert(x, y, line->Widths[k], H);
        }
        x += line->Widths[k];
        s = e;
        if (font)
            ::DeleteObject(font);
    }
    canvas.SetBkMode(true);
}

// Works out the caret's rectangle from the cursor and the scroll offset. The caret is one pixel
// wide, as high as the font of its run and stands on the bottom of the line, as the text does. It
// has to be called again whenever the cursor, the text or the scroll offset changes.
void CNoxEdit::_I_CalcCursorPosFormat()
{
    CNoxClientCanvas canvas(MeasureWindow(m_hWnd));
    int y = _I_FormTextTop() - m_ScrollPos.y;
    int start = 0;
    for (int l = 0; l < m_Lines.GetSize(); ++l) {
        TextLineInfo& line = m_Lines[l];
        if (m_nCursor >= start && m_nCursor < start + line.nLength) {
            int X = 4 - m_ScrollPos.x;
            int bottom = y + line.nHeight;
            int s = start;
            for (int k = 0; k < line.Texts.GetSize(); ++k) {
                int e = s + line.Texts[k].GetLength();
                if (m_nCursor >= s && m_nCursor <= e) {
                    int w = _I_RunWidth(canvas, line.Formats[k], line.Texts[k].Left(m_nCursor - s), true);
                    int h = _I_RunHeight(canvas, line.Formats[k]);
                    m_CaretRect = CNoxRect(X + w, bottom - h, X + w + 1, bottom);
                    // The typing format follows the caret: moving into a run makes its format the
                    // one for the next typed character. On a border it is the run to the left, as
                    // the test above accepts m_nCursor == e.
                    m_TypingFormat = line.Formats[k];
                    return;
                }
                X += line.Widths[k];
                s = e;
            }
            return;
        }
        start += line.nLength;
        y += line.nHeight;
    }
    // Reached when the cursor stands behind the last line feed or there are no lines. The caret
    // then stands at the left below the last line, in the height of the typing format.
    int h = _I_RunHeight(canvas, m_TypingFormat);
    m_CaretRect = CNoxRect(4, y, 5, y + h);
}

// Turns a point in the window into a text position, stores it as the cursor and returns it. First
// the line is found by its height, then the run by its width, then the character.
int CNoxEdit::_I_SetCursorPosFormat(CNoxPoint point)
{
    CNoxClientCanvas canvas(MeasureWindow(m_hWnd));
    int cursor = 0;
    int y = _I_FormTextTop() - m_ScrollPos.y;
    int hit = -1;
    for (int l = 0; l < m_Lines.GetSize(); ++l) {
        if (point.y >= y && point.y < y + m_Lines[l].nHeight) {
            hit = l;
            break;
        }
        cursor += m_Lines[l].nLength;
        y += m_Lines[l].nHeight;
    }
    // The point is on no line. All lengths have been added up by now, so the cursor goes behind
    // the last line feed.
    if (hit < 0) {
        m_nCursor = cursor;
        return cursor;
    }
    TextLineInfo& line = m_Lines[hit];
    int x = -m_ScrollPos.x;
    int run = -1;
    for (int k = 0; k < line.Texts.GetSize(); ++k) {
        if (point.x < x || point.x >= x + line.Widths[k]) {
            x += line.Widths[k];
            cursor += line.Texts[k].GetLength();
            continue;
        }
        run = k;
        break;
    }
    // The point is beside the runs, and the loop has counted the whole line including its "\n".
    // One step back puts the cursor before the line feed instead of at the start of the next line:
    // for a first line "ab\n" that is 2, not 3.
    if (run < 0) {
        if (cursor > 0)
            --cursor;
    } else {
        CNoxString& text = line.Texts[run];
        // A character is passed only when the point lies at or beyond its right edge, so a click
        // anywhere on a character puts the cursor before it.
        for (int i = 0; i < text.GetLength(); ++i) {
            x += _I_RunWidth(canvas, line.Formats[run], text.Mid(i, 1), true);
            if (point.x < x)
                break;
            ++cursor;
        }
    }
    m_nCursor = cursor;
    return cursor;
}

void CNoxEdit::_I_SetCursorVisibleFormat()
{
    // Makes sure that there is a line, since m_Lines[cp.y] is used below without a test.
    _I_ValidateFormText();
    CNoxClientCanvas canvas(MeasureWindow(m_hWnd));
    CNoxRect vis = GetClientRect(true);
    vis.left += 2;
    vis.right -= 2;
    int visW = vis.Width(), visH = vis.Height(), B = vis.bottom;
    int h0 = _I_RunHeight(canvas, m_TypingFormat);
    int maxWidth = 0, totalHeight = 0;
    for (int l = 0; l < m_Lines.GetSize(); ++l) {
        if (m_Lines[l].nWidth > maxWidth)
            maxWidth = m_Lines[l].nWidth;
        totalHeight += m_Lines[l].nHeight;
    }
    CNoxPoint cp = _I_GetCursorPosForm(m_nCursor);
    int lineTop = 0;
    for (int l = 0; l < cp.y && l < m_Lines.GetSize(); ++l)
        lineTop += m_Lines[l].nHeight;
    TextLineInfo& line = m_Lines[cp.y];
    int lineWidth = line.nWidth;
    int caretH = Max(h0, line.nHeight);
    int offset = 0;
    int k = _I_GetTextBlockInLineForm(&line, cp.x, &offset);
    int caretX = 0;
    for (int i = 0; i < k; ++i)
        caretX += line.Widths[i];
    if (k >= 0)
        caretX += _I_RunWidth(canvas, line.Formats[k], line.Texts[k].Left(offset), false);
    // How far the caret lies beyond one view width or height when counted from the start of the
    // text, and 0 if it lies within the first one. The present scroll offset plays no part in
    // these two.
    int needX = Max(0, caretX - visW);
    int needY = Max(0, lineTop - visH);
    int caretBottom = lineTop + caretH;
    // References, so that the assignments below change the scroll offset itself.
    int& sx = m_ScrollPos.x;
    int& sy = m_ScrollPos.y;

    // Brings a scroll bar to the new offset and range. An edit without that bar is allowed: the
    // text still scrolls, there is just nothing to update.
    auto updateBar = [](CNoxScrollbar* bar, int pos, int max) {
        if (!bar)
            return;
        CNoxWindow::ScrollInfo info = bar->GetScrollInfo();
        info.nPos = pos;
        bar->SetScrollInfo(info);
        if (bar->GetHWnd())
            ::RedrawWindow(bar->GetHWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        info = bar->GetScrollInfo();
        info.nMax = max;
        bar->SetScrollInfo(info);
        if (bar->GetHWnd())
            ::RedrawWindow(bar->GetHWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    };

    bool moved = true;
    // True near the end of the line and also for any line that fits, because the right side is
    // then negative. In a view of 200, a line of 100 gives needX 0, sx becomes 4 and then 0, so a
    // short line is shown from its start. With a line of 352 and the caret at 350, needX is 150
    // and sx becomes 154, which leaves a small margin behind the caret.
    if (needX >= lineWidth - visW - 4) {
        sx = needX + 4;
        if (sx < 5)
            sx = 0;
    } else if (caretX < sx)
        sx = Max(0, caretX);
    else if (needX < maxWidth - visW && caretX - sx > visW)
        sx = needX + 4;
    else
        moved = false;
    if (moved)
        updateBar(m_pHScroll, sx, maxWidth);

    moved = true;
    // Scrolls just far enough: a line below the view is brought to its bottom edge, one above it
    // to the top. With B at 200, no offset and a line from 300 to 320, sy becomes 120. The third
    // case pulls the view back when the text has become shorter and blank space would show under
    // its end.
    if (caretBottom > sy + B)
        sy = caretBottom - B;
    else if (lineTop < sy)
        sy = Max(0, lineTop);
    else if (needY < totalHeight - visH && sy + B > totalHeight)
        sy = totalHeight - B;
    else
        moved = false;
    if (moved)
        updateBar(m_pVScroll, sy, totalHeight);
}

// ---- Caret moves ----------------------------------------------------------------------------------

void CNoxEdit::_I_CursorVForm(bool up)
{
    int n = m_Lines.GetSize();
    if (n == 0)
        return;
    CNoxPoint cp = _I_GetCursorPosForm(m_nCursor);
    int target = up ? (cp.y > 0 ? cp.y - 1 : 0) : (cp.y < n - 1 ? cp.y + 1 : cp.y);
    int column = cp.x;
    if (column >= m_Lines[target].nLength)
        column = Max(0, m_Lines[target].nLength - 1);
    int start = 0;
    for (int l = 0; l < target; ++l)
        start += m_Lines[l].nLength;
    m_nCursor = start + column;
}

void CNoxEdit::_I_CursorHomeEndForm(bool home, bool ctrl)
{
    CNoxPoint cp = _I_GetCursorPosForm(m_nCursor);
    int start = 0;
    for (int l = 0; l < cp.y && l < m_Lines.GetSize(); ++l) {
        _I_CalculateFormTextLineMetrics(&m_Lines[l]);
        start += m_Lines[l].nLength;
    }
    _I_SyncFormText();
    m_nCursor = start;
    if (home)
        return;
    if (!ctrl) {
        // The line's length includes its "\n", so one less is the place before it: a line starting
        // at 10 with length 6 puts the cursor at 15. With ctrl, End goes to the same place in the
        // last line.
        int length = cp.y < m_Lines.GetSize() ? m_Lines[cp.y].nLength : 0;
        m_nCursor = Max(0, start + length - 1);
    } else
        m_nCursor = Max(0, GetText().GetLength() - 1);
}

namespace {
// Joins the runs again, so that a word set in two formats is still one word for the caret moves
// below.
CNoxString LineText(CNoxEdit::TextLineInfo& line)
{
    CNoxString text;
    for (int k = 0; k < line.Texts.GetSize(); ++k)
        text += line.Texts[k];
    return text;
}
} // namespace

void CNoxEdit::_I_ParLeftForm()
{
    CNoxPoint cp = _I_GetCursorPosForm(m_nCursor);
    if (m_Lines.GetSize() == 0 || cp.y >= m_Lines.GetSize())
        return;
    int l = cp.y;
    CNoxString text = LineText(m_Lines[l]);
    int r = CNoxString::GetWordBegin(text, cp.x - 1, true, CNoxString(kWordDelimiters));
    // At the very start of a line there is no word to the left in it, so the search goes on from
    // the line feed of the line above. On the first line the cursor stays at 0.
    if (r == 0 && l > 0 && cp.x == 0) {
        --l;
        text = LineText(m_Lines[l]);
        r = CNoxString::GetWordBegin(text, Max(0, m_Lines[l].nLength - 1), true, CNoxString(kWordDelimiters));
    }
    int start = 0;
    for (int i = 0; i < l; ++i)
        start += m_Lines[i].nLength;
    m_nCursor = start + r;
}

void CNoxEdit::_I_ParRightForm()
{
    CNoxPoint cp = _I_GetCursorPosForm(m_nCursor);
    if (m_Lines.GetSize() == 0 || cp.y >= m_Lines.GetSize())
        return;
    int l = cp.y;
    CNoxString text = LineText(m_Lines[l]);
    int r = CNoxString::GetWordBegin(text, cp.x, false, CNoxString(kWordDelimiters));
    // No further word before the line feed: the move goes on in the next line. On the last line
    // the result is kept as it is.
    if (r >= m_Lines[l].nLength - 1 && l < m_Lines.GetSize() - 1) {
        ++l;
        text = LineText(m_Lines[l]);
        r = CNoxString::GetWordBegin(text, 0, false, CNoxString(kWordDelimiters));
    }
    int start = 0;
    for (int i = 0; i < l; ++i)
        start += m_Lines[i].nLength;
    m_nCursor = start + r;
}

// Looks for the word's border within the run at pos only, so a change of format ends a word here,
// unlike in the caret moves, which search the whole line. A position behind the text gives the
// text's length.
int CNoxEdit::_I_GetWordBorderFormat(int pos, bool begin)
{
    int start = 0;
    for (int l = 0; l < m_Lines.GetSize(); ++l) {
        TextLineInfo& line = m_Lines[l];
        if (pos >= start && pos < start + line.nLength) {
            int s = start;
            for (int k = 0; k < line.Texts.GetSize(); ++k) {
                CNoxString& text = line.Texts[k];
                int e = s + text.GetLength();
                if (pos >= s && pos < e)
                    return begin ? s + CNoxString::GetWordBegin(text, pos - s, true, CNoxString(kWordDelimiters))
                                 : s + CNoxString::GetWordEnd(text, pos - s, CNoxString(kWordDelimiters));
                s = e;
            }
            return s;
        }
        start += line.nLength;
    }
    return start;
}

// ---- Editing -----------------------------------------------------------------------------------

void CNoxEdit::_I_TextAddFormat(int pos, char c)
{
    CNoxString ch;
    ch += c;
    int start = 0, l = 0;
    for (; l < m_Lines.GetSize(); ++l) {
        if (pos >= start && pos < start + m_Lines[l].nLength)
            break;
        start += m_Lines[l].nLength;
    }
    // The position is behind the last line feed, so the character opens a new line, which gets its
    // own "\n" when it is measured.
    if (l >= m_Lines.GetSize()) {
        TextLineInfo line;
        AddRun(line, m_TypingFormat, ch);
        _I_CalculateFormTextLineMetrics(&line);
        m_Lines.Add(line);
        _I_SyncFormText();
        return;
    }
    TextLineInfo& line = m_Lines[l];
    if (line.Texts.GetSize() == 0)
        AddRun(line, m_TypingFormat, ch);
    else {
        int s = start;
        int k = 0;
        // A border counts to the run on the left, so typing at the end of a run continues that run
        // if the formats agree.
        for (; k < line.Texts.GetSize(); ++k) {
            int e = s + line.Texts[k].GetLength();
            if (pos >= s && pos <= e)
                break;
            s = e;
        }
        if (k >= line.Texts.GetSize())
            k = line.Texts.GetSize() - 1;
        int o = pos - s;
        if (line.Formats[k] == m_TypingFormat)
            line.Texts[k].InsertAt(o, c);
        else {
            // The run is cut in two around the new one: "X" typed at offset 2 of "abcd" gives
            // "ab", "X", "cd". Text and format are copied first because the inserts shift the
            // arrays. At offset 0 or at the run's end one part is empty; the measuring below
            // removes it and joins "X" to a neighbour of the same format.
            CNoxString text = line.Texts[k];
            TextFormatInfo old = line.Formats[k];
            line.Texts[k] = text.Left(o);
            InsertRun(line, k + 1, m_TypingFormat, ch);
            InsertRun(line, k + 2, old, text.Mid(o, text.GetLength() - o));
        }
    }
    _I_CalculateFormTextLineMetrics(&line);
    _I_SyncFormText();
}

// Selects the one character before or behind the cursor and deletes that selection. At the start
// of a line, going backwards, this character is the "\n" of the line above, so the two lines are
// joined.
void CNoxEdit::_I_DeleteCharInFormText(bool forward)
{
    if (forward) {
        // The final line feed cannot be deleted forwards, as the last line has to keep it.
        if (m_nCursor >= GetText().GetLength() - 1)
            return;
        m_nSelAnchor = m_nCursor;
        m_nSelEnd = m_nCursor + 1;
    } else {
        if (m_nCursor <= 0)
            return;
        m_nSelAnchor = m_nCursor - 1;
        m_nSelEnd = m_nCursor;
    }
    _I_DelSelFormat(forward);
    m_nSelAnchor = m_nSelEnd = m_nCursor;
}

void CNoxEdit::_I_DelSelFormat(bool forward)
{
    if (m_nSelAnchor > m_nSelEnd) {
        int t = m_nSelAnchor;
        m_nSelAnchor = m_nSelEnd;
        m_nSelEnd = t;
    }
    CNoxPoint a = _I_GetCursorPosForm(m_nSelAnchor);
    CNoxPoint b = _I_GetCursorPosForm(m_nSelEnd);
    if (m_Lines.GetSize() > 0) {
        if (b.y > a.y) {
            int l2 = b.y;
            // The work goes from the last line up, so that the indices of the lines above stay
            // valid. Deleting 1 to 9 from "abc\n", "def\n", "ghi\n" first makes the last line
            // "hi\n", then drops the middle one, then cuts the first line to "a". As this cut
            // takes its line feed too, the next line is joined to it and "ahi\n" is left.
            _I_RemoveFormTextFromLineForm(l2, 0, b.x, forward);
            for (int l = b.y - 1; l > a.y; --l)
                m_Lines.RemoveAt(l);
            int l1 = a.y;
            int length = m_Lines[l1].nLength;
            _I_RemoveFormTextFromLineForm(l1, a.x, length, forward);
        } else {
            int l1 = a.y;
            _I_RemoveFormTextFromLineForm(l1, a.x, b.x, forward);
        }
    }
    // When the selection covered everything there may be no line left; this puts an empty one back
    // before the cursor is set.
    _I_ValidateFormText();
    m_nCursor = m_nSelEnd = m_nSelAnchor;
    _I_SyncFormText();
}

// Removes the columns from "from" up to, but not including, "to" within one line. If that takes
// the line's own "\n", the following line is drawn up into this one. A line left without any run
// is removed, so the line count can fall by one either way.
void CNoxEdit::_I_RemoveFormTextFromLineForm(int& l, int from, int to, bool)
{
    if (l < 0 || l >= m_Lines.GetSize())
        return;
    TextLineInfo& line = m_Lines[l];
    int o1 = 0, o2 = 0;
    int b1 = _I_GetTextBlockInLineForm(&line, from, &o1);
    int b2 = _I_GetTextBlockInLineForm(&line, to, &o2);
    if (b1 >= 0 && b2 >= 0) {
        if (b1 == b2) {
            if (o2 > o1)
                line.Texts[b1].Remove(o1, o2 - o1);
            if (line.Texts[b1].IsEmpty())
                RemoveRun(line, b1);
        } else if (b1 < b2) {
            // The right-hand run is cut first and the whole runs between are removed backwards,
            // which keeps b1 valid to the end. With "ab" and "cd\n", columns 2 to 3 give run 0 at
            // offset 2 and run 1 at offset 1, and "ab", "d\n" are left.
            CNoxString& t2 = line.Texts[b2];
            t2 = t2.Mid(o2, t2.GetLength() - o2);
            if (t2.IsEmpty())
                RemoveRun(line, b2);
            for (int k = b2 - 1; k > b1; --k)
                RemoveRun(line, k);
            line.Texts[b1] = line.Texts[b1].Left(o1);
            if (line.Texts[b1].IsEmpty())
                RemoveRun(line, b1);
        }
    }
    if (line.Texts.GetSize() > 0) {
        // nLength still is the length before the cut, since the line has not been measured again.
        // So this asks whether the line feed was among the removed characters; it must stay ahead
        // of the measuring below.
        if (to >= line.nLength && l + 1 < m_Lines.GetSize()) {
            TextLineInfo& next = m_Lines[l + 1];
            for (int k = 0; k < next.Texts.GetSize(); ++k) {
                line.Texts.Add(next.Texts[k]);
                line.Formats.Add(next.Formats[k]);
                line.Widths.Add(next.Widths[k]);
            }
            m_Lines.RemoveAt(l + 1);
        }
        _I_CalculateFormTextLineMetrics(&m_Lines[l]);
    } else
        m_Lines.RemoveAt(l);
}

void CNoxEdit::_I_InputLineBreakForm()
{
    _I_ValidateFormText();
    int total = GetText().GetLength();
    if (m_nCursor >= total) {
        // Behind the final line feed: Enter starts an empty last line.
        TextLineInfo line;
        AddRun(line, m_TypingFormat, CNoxString());
        _I_CalculateFormTextLineMetrics(&line);
        m_Lines.Add(line);
        _I_SyncFormText();
        return;
    }
    CNoxPoint cp = _I_GetCursorPosForm(m_nCursor);
    TextLineInfo& line = m_Lines[cp.y];
    int s = 0, k = 0;
    // Unlike _I_GetTextBlockInLineForm this takes the run to the right of a border, so the
    // character behind the cursor and its format open the new line. With "ab|cd\n" the lines
    // become "ab\n" and "cd\n". The cursor is not moved here.
    for (; k < line.Texts.GetSize(); ++k) {
        int e = s + line.Texts[k].GetLength();
        if (e > cp.x)
            break;
        s = e;
    }
    if (k >= line.Texts.GetSize())
        return;
    int o = cp.x - s;
    CNoxString t = WithoutLineFeeds(line.Texts[k]);
    TextLineInfo next;
    AddRun(next, line.Formats[k], t.Mid(o, t.GetLength() - o));
    line.Texts[k] = t.Left(o) + CNoxString("\n");
    for (int j = k + 1; j < line.Texts.GetSize(); ++j)
        AddRun(next, line.Formats[j], WithoutLineFeeds(line.Texts[j]));
    while (line.Texts.GetSize() > k + 1)
        RemoveRun(line, k + 1);
    next.Texts[next.Texts.GetSize() - 1] += "\n";
    // Must come before the insert: line refers into m_Lines, and inserting may move its elements.
    _I_CalculateFormTextLineMetrics(&line);
    _I_CalculateFormTextLineMetrics(&next);
    m_Lines.InsertAt(cp.y + 1, next);
    _I_SyncFormText();
}

void CNoxEdit::_I_PasteForm(CNoxString text)
{
    if (m_Lines.GetSize() == 0 || m_nCursor >= GetText().GetLength()) {
        // No line, or behind the final line feed: the text goes into a new
        // last line.
        TextLineInfo line;
        AddRun(line, m_TypingFormat, CNoxString());
        _I_CalculateFormTextLineMetrics(&line);
        m_Lines.Add(line);
        _I_SyncFormText();
    }
    CNoxPoint cp = _I_GetCursorPosForm(m_nCursor);
    int L = cp.y;
    if (m_Lines[L].Texts.GetSize() == 0) {
        AddRun(m_Lines[L], m_TypingFormat, CNoxString("\n"));
        _I_CalculateFormTextLineMetrics(&m_Lines[L]);
    }
    int o = 0;
    int k = _I_GetTextBlockInLineForm(&m_Lines[L], cp.x, &o);
    // Pasted text takes the format of the run it lands in, not the typing format.
    TextFormatInfo F = m_Lines[L].Formats[k];
    text.Replace("\r", "");
    // Taken after the "\r" are gone. Each "\n" that stays counts as one position in the lines too,
    // so this length is exactly how far the cursor has to move.
    int moved = text.GetLength();
    CNoxArray<CNoxString, const CNoxString&> segments;
    CNoxString rest = text;
    int m = 0;
    // Text with m line feeds has m + 1 segments, the last of which is empty when the text ends in
    // a line feed.
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] == '\n')
            ++m;
    for (int i = 0; i <= m; ++i)
        segments.Add(rest.GetToken("\n", true, false, false));
    if (m == 0) {
        m_Lines[L].Texts[k].InsertAt(o, segments[0]);
        _I_CalculateFormTextLineMetrics(&m_Lines[L]);
    } else {
        // The line is cut at the cursor: the first segment closes its front part, the middle ones
        // become lines of their own, and the last one goes before the part cut off. Pasting
        // "X\nY\nZ" at offset 2 of "abcd\n" gives "abX\n", "Y\n", "Zcd\n", and the cursor moves
        // from 2 to 7, just behind the "Z". As line refers into m_Lines, it is finished before the
        // first insert.
        TextLineInfo& line = m_Lines[L];
        CNoxString old = line.Texts[k];
        TextLineInfo tail;
        AddRun(tail, F, WithoutLineFeeds(old.Mid(o, old.GetLength() - o)));
        for (int j = k + 1; j < line.Texts.GetSize(); ++j)
            AddRun(tail, line.Formats[j], line.Texts[j]);
        while (line.Texts.GetSize() > k + 1)
            RemoveRun(line, k + 1);
        line.Texts[k] = old.Left(o) + segments[0] + CNoxString("\n");
        _I_CalculateFormTextLineMetrics(&line);
        int at = L + 1;
        for (int i = 1; i < m; ++i) {
            TextLineInfo mid;
            AddRun(mid, F, segments[i] + CNoxString("\n"));
            _I_CalculateFormTextLineMetrics(&mid);
            m_Lines.InsertAt(at++, mid);
        }
        TextLineInfo last;
        if (!segments[m].IsEmpty())
            AddRun(last, F, segments[m]);
        for (int j = 0; j < tail.Texts.GetSize(); ++j)
            AddRun(last, tail.Formats[j], tail.Texts[j]);
        _I_CalculateFormTextLineMetrics(&last);
        m_Lines.InsertAt(at, last);
    }
    m_nCursor += moved;
    _I_SyncFormText();
}

void CNoxEdit::_I_ChangeSelFormatForm()
{
    if (m_nSelAnchor == m_nSelEnd)
        return;
    if (m_nSelAnchor > m_nSelEnd) {
        int t = m_nSelAnchor;
        m_nSelAnchor = m_nSelEnd;
        m_nSelEnd = t;
    }
    // Has to come before the lines change, as the undo step copies them as they are now. With
    // nothing selected the method has already returned and leaves no step behind.
    _I_MakeUndo();
    CNoxPoint a = _I_GetCursorPosForm(m_nSelAnchor);
    CNoxPoint b = _I_GetCursorPosForm(m_nSelEnd);
    int n = m_Lines.GetSize();
    if (n == 0)
        return;
    const TextFormatInfo& T = m_TypingFormat;
    // Cuts one line into the part before column c1, the part from c1 to c2
    // in the typing format and the part from c2 on.
    auto recolour = [&](TextLineInfo& line, int c1, int c2) {
        TextLineInfo out;
        int s = 0;
        CNoxString middle;
        for (int k = 0; k < line.Texts.GetSize(); ++k) {
            CNoxString& text = line.Texts[k];
            int e = s + text.GetLength();
            // Clips both columns to this run. For a run from 0 to 5 with c1 = 2 and c2 = 4, two
            // characters keep their format, two go to middle and one keeps its format. A run
            // wholly before c1 is kept whole through the first part, one wholly behind c2 through
            // the last.
            int from = Max(s, Min(c1, e)), to = Max(s, Min(c2, e));
            if (from > s)
                AddRun(out, line.Formats[k], text.Left(from - s));
            // Selected text is gathered over several runs and added as one run when the first
            // unselected text behind it turns up, or after the loop.
            if (to > from)
                middle += text.Mid(from - s, to - from);
            if (to < e) {
                if (!middle.IsEmpty()) {
                    AddRun(out, T, middle);
                    middle.Clear();
                }
                AddRun(out, line.Formats[k], text.Mid(to - s, e - to));
            }
            s = e;
        }
        if (!middle.IsEmpty())
            AddRun(out, T, middle);
        line.Formats = out.Formats;
        line.Texts = out.Texts;
        line.Widths = out.Widths;
        _I_CalculateFormTextLineMetrics(&line);
    };
    if (b.y > a.y) {
        for (int l = a.y; l <= b.y && l < n; ++l) {
            int length = m_Lines[l].nLength;
            // The first line starts at the selection's column, the last one ends at it, and the
            // lines between are taken whole. Only formats change, not lengths, so the selection's
            // positions stay valid.
            recolour(m_Lines[l], l == a.y ? a.x : 0, l == b.y ? b.x : length);
        }
    } else
        recolour(m_Lines[a.y], a.x, b.x);
    _I_SyncFormText();
    EventHandler_Change(true);
    _I_Redraw();
}

// ---- Undo -------------------------------------------------------------------------------------

namespace {
// Compares text and formats only; widths and heights follow from these.
bool SameLine(CNoxEdit::TextLineInfo& a, CNoxEdit::TextLineInfo& b)
{
    if (a.Texts.GetSize() != b.Texts.GetSize() || a.Formats.GetSize() != b.Formats.GetSize())
        return false;
    for (int k = 0; k < a.Texts.GetSize(); ++k)
        if (!(a.Texts[k] == b.Texts[k]) || !(a.Formats[k] == b.Formats[k]))
            return false;
    return true;
}
} // namespace

// Keeps a copy of just the lines the coming edit can reach, together with the line count before
// it. It has to be called before the edit. The count lets _I_UndoForm work out how many lines the
// edit added or removed.
void CNoxEdit::_I_MakeUndoForm()
{
    const int n = m_Lines.GetSize();
    FormUndoStep step;
    step.nLineCount = n;
    step.nCursor = m_nCursor;
    if (n > 0) {
        const int lo = Min(m_nCursor, _I_SelLow()), hi = Max(m_nCursor, _I_SelHigh());
        // A deletion at a line's start or end joins the neighbour line.
        const int first = Max(0, _I_GetCursorPosForm(lo).y - 1);
        const int last = Min(n - 1, _I_GetCursorPosForm(hi).y + 1);
        step.nFirstLine = first;
        step.Lines.Reserve(last - first + 1);
        for (int l = first; l <= last; ++l)
            step.Lines.Add(m_Lines[l]);
    }
    if (!m_FormUndo.empty()) {
        // Nothing changed since the last step (an edit that did nothing):
        // that step stays the one to undo, with its caret, but keeps the
        // lines the coming edit can reach.
        FormUndoStep& top = m_FormUndo.back();
        bool same = top.nLineCount == n && top.nFirstLine + top.Lines.GetSize() <= n;
        for (int i = 0; same && i < top.Lines.GetSize(); ++i)
            same = SameLine(top.Lines[i], m_Lines[top.nFirstLine + i]);
        if (same) {
            step.nCursor = top.nCursor;
            top = step;
            return;
        }
    }
    // At least one step is kept, whatever the setting; when the list is full the oldest step goes
    // first.
    const size_t depth = (size_t)(m_nUndoDepth < 1 ? 1 : m_nUndoDepth);
    while (m_FormUndo.size() >= depth)
        m_FormUndo.pop_front();
    m_FormUndo.push_back(step);
}

void CNoxEdit::_I_UndoForm()
{
    if (m_FormUndo.empty())
        return;
    FormUndoStep step = m_FormUndo.back();
    m_FormUndo.pop_back();
    const int n = m_Lines.GetSize();
    const int kept = step.Lines.GetSize();
    // The lines the edit left where the kept ones stood.
    const int first = Min(step.nFirstLine, n);
    // The change in the line count shows how many lines now stand where the kept ones were. With 3
    // kept of 10 lines, Enter makes 11, so 4 stand there: three are overwritten and one is
    // removed. A join makes 9, so 2 stand there: two are overwritten and one is inserted. This
    // holds because an edit stays within the kept lines.
    const int left = Max(0, Min(n - first, kept + n - step.nLineCount));
    const int common = Min(left, kept);
    for (int i = 0; i < common; ++i)
        m_Lines[first + i] = step.Lines[i];
    for (int i = left - 1; i >= common; --i)
        m_Lines.RemoveAt(first + i);
    for (int i = common; i < kept; ++i)
        m_Lines.InsertAt(first + i, step.Lines[i]);
    if (m_Lines.GetSize() > 0)
        _I_SyncFormText();
    else
        m_Text.Clear();
    // The cursor is set only once the lines are back, and the selection is closed on it. The flag
    // makes the next drawing scroll to the caret.
    m_nCursor = step.nCursor;
    m_nSelAnchor = m_nSelEnd = m_nCursor;
    _I_ClampPositions();
    m_bKeepCaretVisible = true;
    _I_Redraw();
    EventHandler_Change(false);
}

// Stores the format bar and shows it the current format at once. Passing null detaches the bar, as
// the pointer is tested before use; this code does not delete it.
void CNoxEdit::I_SetFormCtrl(CNoxEditFormatCtrl* bar)
{
    m_pFormatCtrl = bar;
    _I_SetFormCtrl();
}

// The attached format bar is shown the format at the cursor.
void CNoxEdit::_I_SetFormCtrl()
{
    if (m_pFormatCtrl)
        m_pFormatCtrl->SetTextFormInfo(GetFormatTextInfo(m_nCursor));
}
