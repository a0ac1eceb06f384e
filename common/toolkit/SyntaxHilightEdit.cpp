/*
 * Shows and edits a text in a window of its own and colours registered words, C comments and
 * strings. Render lays out the whole text each time: WriteText draws it into an off-screen bitmap
 * and records every line's position and cell widths in m_LineInfos. Caret, mouse and keyboard code
 * work with character indices into m_strText and turn them into places through those records,
 * which describe the text as it was last rendered, so a change of the text has to be followed by
 * Render. Keys are taken in PreTranslateMessage, and Undo goes back through saved copies of text
 * and caret.
 */
#include "SyntaxHilightEdit.h"
#include "Clipboard.h"
#include "StringHelper.h"

// ---- SHL_WORDINFO -----------------------------------------------------------

SHL_WORDINFO::SHL_WORDINFO()
    : nFirstChar(0), nLine(0), nTop(0), nHeight(0), pLetterPos(new CWordArray), pLetterSize(new CWordArray)
{
}

// The record owns both arrays. It is handled by pointer throughout, as two records sharing the
// arrays would delete them twice.
SHL_WORDINFO::~SHL_WORDINFO()
{
    delete pLetterPos;
    delete pLetterSize;
}

// The index counts from the line's first character, not from the start of the text, and must be
// below LetterPosSize().
int SHL_WORDINFO::LetterPos(int i) { return pLetterPos->GetAt(i); }
int SHL_WORDINFO::LetterSize(int i) { return pLetterSize->GetAt(i); }

// Both arrays grow together, so that entry i of one belongs to entry i of the other.
void SHL_WORDINFO::AddLetterPos(WORD position, WORD width)
{
    pLetterPos->Add(position);
    pLetterSize->Add(width);
}

// Includes the blank that WriteText adds to each line: a line "ab" has 3 cells, and cell 2 is the
// place of its line break.
int SHL_WORDINFO::LetterPosSize() { return (int)pLetterPos->GetSize(); }
void SHL_WORDINFO::ResetLetterPos() { pLetterPos->RemoveAll(); }

// ---- CSyntaxHilightEdit -----------------------------------------------------

namespace {
const UINT_PTR kCaretTimer = 99;
// AddUndo drops the oldest copy beyond this number. Each step holds the full text.
const int kUndoSteps = 20;

// Punctuation is no break, so Ctrl+arrow and double click take "foo(bar)" as one word.
bool _IsBreak(wchar_t c) { return c == L' ' || c == L'\n'; }
} // namespace

IMPLEMENT_DYNAMIC(CSyntaxHilightEdit, CWnd)

BEGIN_MESSAGE_MAP(CSyntaxHilightEdit, CWnd)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_CHAR()
END_MESSAGE_MAP()

CSyntaxHilightEdit::CSyntaxHilightEdit()
    : m_crBackground(::GetSysColor(COLOR_WINDOW)), m_pOldFont(nullptr), m_nSelStart(0), m_nSelEnd(0), m_nCursor(0),
      m_bTimerStarted(false), m_bScrollToCursor(true), m_nXOffset(0), m_nYOffset(0), m_nMouseAnchor(0),
      m_nMaxWidth(0), m_bHScrollUsed(false), m_bVScrollUsed(false), m_bCConform(true),
      m_strRemoveChars(L"()[]{};,.:=<>+-*/!"), m_nBraceDepth(0), m_crComment(0x00B0B0B0), m_crString(0x00FF8080)
{
    // yHeight stays 0 after this, which lets CreateFont choose its default height and makes
    // OnMouseWheel use its own step of 20.
    memset(&m_DefaultFormat, 0, sizeof(m_DefaultFormat));
    m_DefaultFormat.cbSize = sizeof(CHARFORMATW);
    m_DefaultFormat.crTextColor = ::GetSysColor(COLOR_WINDOWTEXT);
    wcscpy(m_DefaultFormat.szFaceName, L"Arial");
    m_CurrentFormat = m_DefaultFormat;
}

CSyntaxHilightEdit::~CSyntaxHilightEdit()
{
    ClearLineInfo();
}

// m_LineInfos owns its records. Render calls this on each successful pass, so a record's pointer
// must not be kept across a Render.
void CSyntaxHilightEdit::ClearLineInfo()
{
    for (INT_PTR i = 0; i < m_LineInfos.GetSize(); ++i)
        delete m_LineInfos[i];
    m_LineInfos.RemoveAll();
}

// ---- text, selection, syntax ------------------------------------------------

void CSyntaxHilightEdit::SetText(CString text)
{
    // The layout splits at line feeds alone; a CR left in place would take up a character cell.
    text.Remove(L'\r');
    m_nCursor = 0;
    m_strText = text;
    Render();
    // The Render before this may still answer a pending request to scroll to the caret. The
    // offsets are zeroed after it, and the second Render then shows the new text from its top left
    // corner.
    m_nXOffset = m_nYOffset = 0;
    // The old copies belong to the previous text, so Undo cannot reach back past SetText.
    m_UndoTexts.RemoveAll();
    m_UndoCursors.RemoveAll();
    m_nSelStart = m_nSelEnd = 0;
    Render();
}

// The end is exclusive: SetSel(2, 5) marks characters 2, 3 and 4. A negative start means no
// selection. The caret stays where it is.
void CSyntaxHilightEdit::SetSel(int start, int end)
{
    m_nSelStart = start;
    m_nSelEnd = end;
    Render();
}

void CSyntaxHilightEdit::GetSel(int& start, int& end)
{
    start = m_nSelStart;
    end = m_nSelEnd;
}

// Word and format share an index. SetupTextDC searches from the end, so a word added twice takes
// its later format. Nothing is redrawn here; the colour shows from the next Render on.
void CSyntaxHilightEdit::AddSyntax(CString word, CHARFORMATW format)
{
    m_SyntaxWords.Add(word);
    m_SyntaxFormats.Add(format);
}

// ---- drawing ----------------------------------------------------------------

void CSyntaxHilightEdit::OnPaint()
{
    {
        // Building and destroying the paint DC validates the window; without it Windows would send
        // WM_PAINT again and again. It is closed before Render draws through a client DC.
        CPaintDC dc(this);
    }
    Render();
}

void CSyntaxHilightEdit::Render()
{
    // Without a window there is nothing to measure, so text and selection set earlier are just
    // stored until the first paint.
    if (!GetSafeHwnd())
        return;
    if (m_nCursor < 0)
        m_nCursor = 0;
    CRect client;
    GetClientRect(&client);
    // The caret is brought into view on request and not on each pass, or scrolling by bar or wheel
    // would jump back at once. Example: in a client area 100 high, a cell from 110 to 130 at
    // offset 0 moves the offset to 30.
    if (m_bScrollToCursor) {
        CRect cell = GetLetterOffset(m_nCursor);
        if (cell.top - m_nYOffset < client.top)
            m_nYOffset = cell.top - client.top;
        else if (cell.bottom - m_nYOffset > client.bottom)
            m_nYOffset = cell.bottom - client.bottom;
        if (cell.left - m_nXOffset < client.left)
            m_nXOffset = cell.left - client.left;
        else if (cell.right - m_nXOffset > client.right)
            m_nXOffset = cell.right - client.right;
        m_bScrollToCursor = false;
    }
    CClientDC dc(this);
    CDC mem;
    CBitmap bitmap;
    // A window of no size still gets a bitmap of one pixel, so that the layout is made.
    int width = client.Width() > 0 ? client.Width() : 1, height = client.Height() > 0 ? client.Height() : 1;
    if (mem.CreateCompatibleDC(&dc) && bitmap.CreateCompatibleBitmap(&dc, width, height)) {
        CBitmap* old = mem.SelectObject(&bitmap);
        mem.FillSolidRect(0, 0, width, height, m_crBackground);
        // The records go immediately before WriteText builds new ones; if no bitmap could be made,
        // the previous layout stays usable.
        ClearLineInfo();
        WriteText(&mem);
        dc.BitBlt(0, 0, width, height, &mem, 0, 0, SRCCOPY);
        // GDI does not delete a bitmap that is still selected, so the old one goes back first.
        mem.SelectObject(old);
    }
    bitmap.DeleteObject();
    mem.DeleteDC();
    // Comes last because the ranges are taken from the widths and lines WriteText has just found.
    HandleScrollers();
}

// Chooses the format for one token and puts its font into the DC. The token is a copy, so
// stripping blanks and punctuation for the lookup, "foo; " to "foo", leaves the drawn text
// untouched. The comparison is case-sensitive.
void CSyntaxHilightEdit::SetupTextDC(CDC* dc, CString token)
{
    m_CurrentFormat = m_DefaultFormat;
    token.Trim();
    for (int i = 0; i < m_strRemoveChars.GetLength(); ++i)
        token.Remove(m_strRemoveChars[i]);
    if (!token.IsEmpty()) {
        for (INT_PTR i = m_SyntaxWords.GetSize() - 1; i >= 0; --i) {
            if (m_SyntaxWords[i] == token) {
                m_CurrentFormat = m_SyntaxFormats[i];
                break;
            }
        }
    }
    // A set m_pOldFont means m_DrawFont is still selected in this DC. It has to come out before it
    // is deleted and made anew for the next token.
    if (m_pOldFont) {
        dc->SelectObject(m_pOldFont);
        m_pOldFont = nullptr;
    }
    m_DrawFont.DeleteObject();
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(m_CurrentFormat.crTextColor);
    // Only the effects bits count; the mask is not consulted.
    DWORD effects = m_CurrentFormat.dwEffects;
    // A negative height asks for the character height without internal leading. yHeight thus
    // counts pixels here, not the twips of a rich edit control.
    m_DrawFont.CreateFont(-m_CurrentFormat.yHeight, 0, 0, 0, (effects & CFE_BOLD) ? 700 : 400,
                          (effects & CFE_ITALIC) ? 1 : 0, (effects & CFE_UNDERLINE) ? 1 : 0,
                          (effects & CFE_STRIKEOUT) ? 1 : 0, 0, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                          DEFAULT_QUALITY, m_CurrentFormat.bPitchAndFamily, m_CurrentFormat.szFaceName);
    m_pOldFont = dc->SelectObject(&m_DrawFont);
}

void CSyntaxHilightEdit::WriteText(CDC* dc)
{
    // The caret timer starts with the first drawing, when the window is sure to exist, and is set
    // once.
    if (!m_bTimerStarted) {
        SetTimer(kCaretTimer, 500);
        m_bTimerStarted = true;
    }
    m_nBraceDepth = 0;
    m_nMaxWidth = 0;
    CRect client;
    GetClientRect(&client);
    // x and y are client coordinates with scrolling taken off, textTop is the height within the
    // whole text, and index is the character's place in m_strText.
    int x = -m_nXOffset, y = -m_nYOffset;
    int textTop = 0, index = 0, lineNumber = 0, position = 0;
    const int length = m_strText.GetLength();
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT), highlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    // Only a block comment carries over into the next line; the other two states are reset at each
    // line's start.
    bool blockComment = false, lineComment = false, inString = false;

    // Remove characters are drawn in the default format: its font is made once.
    CFont defaultFont;
    {
        DWORD e = m_DefaultFormat.dwEffects;
        defaultFont.CreateFont(-m_DefaultFormat.yHeight, 0, 0, 0, (e & CFE_BOLD) ? 700 : 400, (e & CFE_ITALIC) ? 1 : 0,
                               (e & CFE_UNDERLINE) ? 1 : 0, (e & CFE_STRIKEOUT) ? 1 : 0, 0, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, m_DefaultFormat.bPitchAndFamily,
                               m_DefaultFormat.szFaceName);
    }

    for (;;) {
        lineComment = false;
        inString = false;
        CString line;
        int lf = m_strText.Find(L'\n', position);
        if (lf >= 0) {
            line = m_strText.Mid(position, lf - position);
            position = lf + 1;
        } else {
            line = m_strText.Mid(position);
            position = length;
        }
        // Empty lines at the very end of the text get no layout.
        if (line.IsEmpty() && position >= length)
            break;
        // The added blank takes the place of the line break, so index stays in step with
        // m_strText. For "ab\ncd" the lines start at 0 and 3, and cell 2 is the line break. It
        // also gives the caret a cell behind the last character.
        line += L' ';
        SHL_WORDINFO* info = new SHL_WORDINFO;
        info->nFirstChar = index;
        info->nLine = lineNumber;
        info->nTop = textTop;
        int lineHeight = 0;

        while (!line.IsEmpty()) {
            int blank = line.Find(L' ');
            // A token keeps its trailing blank, so the tokens put together give the line again and
            // no character is lost from the count.
            CString token = blank >= 0 ? line.Left(blank + 1) : line;
            if (token[0] == L'(') {
                token = L"(";
            } else if (token.GetLength() > 1) {
                static const wchar_t kCuts[] = L"()[]{}\"";
                for (const wchar_t* c = kCuts; *c; ++c) {
                    int at = token.Find(*c);
                    // A cut at position 0 would leave an empty token and the loop would not
                    // advance. Example: "foo(bar) " becomes "foo", "(", "bar" and ") ", so that
                    // each word can be looked up by itself.
                    if (at >= 1) {
                        token = token.Left(at);
                        break;
                    }
                }
            }
            bool commentEnds = false;
            int stringOpen = -1; // where the string opened in this token
            if (m_bCConform) {
                bool inComment = blockComment || lineComment;
                if (!inComment && !inString) {
                    int quote = token.Find(L'"');
                    if (quote >= 0) {
                        inString = true;
                        stringOpen = quote;
                    }
                }
                // Inside a string the comment marks are not looked at, so two slashes between
                // quotes do not start a comment.
                if (!inString) {
                    int searchEnd = 0;
                    if (!inComment) {
                        if (token.Left(2) == L"//") {
                            lineComment = true;
                        } else if (token.Left(2) == L"/*") {
                            blockComment = true;
                            searchEnd = 2; // "/*/" does not end it
                        }
                    }
                    if (blockComment) {
                        int end = token.Find(L"*/", searchEnd);
                        if (end >= 0) {
                            token = token.Left(end + 2);
                            commentEnds = true;
                        }
                    }
                }
            }
            // Taken off only now, since the token may have been shortened twice on the way here.
            line = line.Mid(token.GetLength());

            SetupTextDC(dc, token);
            // Worked out again because this very token may have opened the comment.
            bool inComment = blockComment || lineComment;
            if (inComment)
                dc->SetTextColor(m_crComment);
            else if (inString)
                dc->SetTextColor(m_crString);
            int tokenHeight = dc->GetTextExtent(token).cy;
            if (tokenHeight > lineHeight)
                lineHeight = tokenHeight;
            const COLORREF tokenColour = dc->GetTextColor();

            for (int i = 0; i < token.GetLength(); ++i) {
                wchar_t c = token[i];
                // Characters are measured and drawn one by one, so the recorded widths add up
                // exactly to the positions on the screen, and a caret or click falls where the
                // letter is.
                CSize size = dc->GetTextExtent(&c, 1);
                bool selected = m_nSelStart >= 0 && index >= m_nSelStart && index < m_nSelEnd;
                // Only drawing is skipped outside the client area. Measuring and recording go on
                // for the whole text, as scroll ranges and caret moves need the hidden lines too.
                if (y + size.cy >= 0 && y < client.Height()) {
                    bool remove = m_strRemoveChars.Find(c) >= 0;
                    CSize own = size;
                    // The character changes to the default font but keeps the cell width measured
                    // in the token's font. Its bottom is aligned with the token: at a token height
                    // of 20 and an own height of 16 it is drawn 4 pixels lower.
                    if (remove) {
                        dc->SelectObject(&defaultFont);
                        dc->SetTextColor(inComment ? m_crComment : inString ? m_crString : m_DefaultFormat.crTextColor);
                        own = dc->GetTextExtent(&c, 1);
                    }
                    if (selected) {
                        dc->FillSolidRect(x, y, size.cx, tokenHeight, highlight);
                        dc->SetTextColor(highlightText);
                    }
                    dc->SetBkMode(TRANSPARENT);
                    dc->TextOut(x, y + tokenHeight - own.cy, &c, 1);
                    // The next character is measured in the token's font, so that font has to be
                    // back in the DC.
                    if (remove)
                        dc->SelectObject(&m_DrawFont);
                    dc->SetTextColor(tokenColour);
                }
                // Counts the braces still open in front of the caret; the Return key indents by
                // this depth. A closing brace too many does not take it below 0.
                if (m_bCConform && index < m_nCursor) {
                    if (c == L'{')
                        ++m_nBraceDepth;
                    else if (c == L'}' && m_nBraceDepth > 0)
                        --m_nBraceDepth;
                }
                // Adding the offset back makes the stored position independent of horizontal
                // scrolling.
                info->AddLetterPos((WORD)(x + m_nXOffset), (WORD)size.cx);
                x += size.cx;
                ++index;
            }

            // The state ends after the token is drawn, so that the end mark itself still has the
            // comment colour.
            if (commentEnds)
                blockComment = false;
            if (inString) {
                // The opening quote must not count as the closing one. For "\"abc\" " the search
                // starts at 1 and finds the quote at 4; a string opened in an earlier token is
                // searched from 0.
                int from = stringOpen >= 0 ? stringOpen + 1 : 0;
                if (token.Find(L'"', from) >= 0)
                    inString = false;
            }
        }

        info->nHeight = (short)lineHeight;
        m_LineInfos.Add(info);
        y += lineHeight;
        textTop += lineHeight;
        if (x + m_nXOffset > m_nMaxWidth)
            m_nMaxWidth = x + m_nXOffset;
        x = -m_nXOffset;
        ++lineNumber;
    }

    // The DC does not outlive this Render, so its font is put back and the pointer cleared before
    // the next pass brings another DC.
    if (m_pOldFont) {
        dc->SelectObject(m_pOldFont);
        m_pOldFont = nullptr;
    }
    m_DrawFont.DeleteObject();
}

void CSyntaxHilightEdit::HandleScrollers()
{
    CRect client;
    GetClientRect(&client);
    DWORD style = GetStyle();
    // Windows hides a bar whose page covers the range and clears its style bit. The flag remembers
    // that the window has one, so that it is served again when the text grows.
    if ((style & WS_HSCROLL) || m_bHScrollUsed) {
        m_bHScrollUsed = true;
        SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, m_nMaxWidth, (UINT)client.Width(),
                         m_nXOffset, 0};
        SetScrollInfo(SB_HORZ, &si, TRUE);
    }
    if ((style & WS_VSCROLL) || m_bVScrollUsed) {
        m_bVScrollUsed = true;
        int bottom = 0;
        if (m_LineInfos.GetSize() > 0) {
            SHL_WORDINFO* last = m_LineInfos[m_LineInfos.GetSize() - 1];
            bottom = last->nTop + last->nHeight;
        }
        SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, bottom, (UINT)client.Height(), m_nYOffset, 0};
        SetScrollInfo(SB_VERT, &si, TRUE);
    }
}

// Serves both directions, since offset refers to the caller's member. With a range up to 500 and a
// page of 100 the last offset is 400, so a page down from 350 stops there. The arrows move by one
// pixel.
void CSyntaxHilightEdit::I_ScrollBy(int bar, UINT code, UINT position, int& offset)
{
    SCROLLINFO si = {sizeof(si), SIF_ALL};
    GetScrollInfo(bar, &si);
    int page = (int)si.nPage, last = si.nMax - page;
    switch (code) {
    case SB_LINEUP: // and SB_LINELEFT
        if (offset > 0)
            --offset;
        break;
    case SB_LINEDOWN:
        if (offset < last)
            ++offset;
        break;
    case SB_PAGEUP:
        offset = offset - page < 0 ? 0 : offset - page;
        break;
    case SB_PAGEDOWN:
        offset = offset + page > last ? last : offset + page;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        offset = (int)position;
        break;
    case SB_TOP:
        offset = 0;
        break;
    case SB_BOTTOM:
        offset = last;
        break;
    }
    // A text smaller than the window makes last negative; the view then stays at 0.
    if (offset < 0)
        offset = 0;
    Render();
}

void CSyntaxHilightEdit::OnHScroll(UINT code, UINT position, CScrollBar*)
{
    Default();
    I_ScrollBy(SB_HORZ, code, position, m_nXOffset);
}

void CSyntaxHilightEdit::OnVScroll(UINT code, UINT position, CScrollBar*)
{
    Default();
    I_ScrollBy(SB_VERT, code, position, m_nYOffset);
}

// Moves by one font height per message, whatever the size of delta. The height may be negative in
// a format, hence the change of sign.
BOOL CSyntaxHilightEdit::OnMouseWheel(UINT, short delta, CPoint)
{
    int step = m_DefaultFormat.yHeight;
    if (step == 0)
        step = 20;
    if (step < 0)
        step = -step;
    if (delta >= 1) {
        m_nYOffset = m_nYOffset - step < 0 ? 0 : m_nYOffset - step;
    } else {
        SCROLLINFO si = {sizeof(si), SIF_ALL};
        GetScrollInfo(SB_VERT, &si);
        // With a range of 60 and a page of 100 this is -40, which the check further down turns
        // into 0.
        int last = si.nMax - (int)si.nPage;
        m_nYOffset = m_nYOffset + step > last ? last : m_nYOffset + step;
        if (m_nYOffset < 0)
            m_nYOffset = 0;
    }
    Render();
    return (BOOL)Default();
}

// ---- caret and geometry -----------------------------------------------------

CRect CSyntaxHilightEdit::GetCursorRect()
{
    CRect r;
    int length = m_strText.GetLength();
    if (m_nCursor >= 0 && m_nCursor < length) {
        CRect cell = GetLetterOffset(m_nCursor);
        r.SetRect(cell.left, cell.top, cell.left + 1, cell.bottom);
    } else if (length == 0) {
        r.SetRect(0, 0, 1, 20);
    } else {
        CRect cell = GetLetterOffset(length - 1);
        r.SetRect(cell.right, cell.top, cell.right + 1, cell.bottom);
    }
    // The records hold text coordinates; taking off the scroll offsets gives client coordinates.
    r.OffsetRect(-m_nXOffset, -m_nYOffset);
    return r;
}

// Inverting the same strip twice restores it, so successive timer ticks show and hide the caret.
// Render paints over it, which is why the key handling calls this straight after Render to show
// the caret without waiting for the timer.
void CSyntaxHilightEdit::BlinkCursor()
{
    if (!GetSafeHwnd() || ::GetFocus() != m_hWnd)
        return;
    CClientDC dc(this);
    CRect r = GetCursorRect();
    dc.InvertRect(&r);
}

void CSyntaxHilightEdit::OnTimer(UINT_PTR id)
{
    if (id == kCaretTimer)
        BlinkCursor();
    Default();
}

int CSyntaxHilightEdit::GetCursorLine()
{
    for (INT_PTR i = m_LineInfos.GetSize() - 1; i >= 0; --i)
        if (m_LineInfos[i]->nFirstChar <= m_nCursor)
            return (int)i;
    return 0;
}

// Gives a character's cell in text coordinates, without scrolling taken off. The line is looked up
// by the caret and not by index, so index has to lie on the caret's line; otherwise the result is
// an empty strip at the end of the last line.
CRect CSyntaxHilightEdit::GetLetterOffset(int index)
{
    INT_PTR lines = m_LineInfos.GetSize();
    if (lines == 0)
        return CRect(0, 0, 0, 20);
    SHL_WORDINFO* info = m_LineInfos[GetCursorLine()];
    int cell = index - info->nFirstChar;
    if (cell >= 0 && cell < info->LetterPosSize())
        return CRect(info->LetterPos(cell), info->nTop, info->LetterPos(cell) + info->LetterSize(cell),
                     info->nTop + info->nHeight);
    if (m_strText.IsEmpty())
        return CRect(0, 0, 0, 20);
    SHL_WORDINFO* last = m_LineInfos[lines - 1];
    int k = last->LetterPosSize() - 1;
    int right = k >= 0 ? last->LetterPos(k) + last->LetterSize(k) : 0;
    return CRect(right, last->nTop, right, last->nTop + last->nHeight);
}

// Turns a client point into a character index. With cells 8 wide, x = 10 lies in cell 1, as 8 < 10
// <= 16.
int CSyntaxHilightEdit::GetLetterIndex(CPoint point)
{
    if (point.y < 0)
        return 0;
    int x = point.x + m_nXOffset, y = point.y + m_nYOffset;
    int cells = 0;
    for (INT_PTR i = m_LineInfos.GetSize() - 1; i >= 0; --i) {
        SHL_WORDINFO* info = m_LineInfos[i];
        cells += info->LetterPosSize();
        if (info->nTop < y && y <= info->nTop + info->nHeight) {
            int sum = 0;
            for (int c = 0; c < info->LetterPosSize(); ++c) {
                int previous = sum;
                sum += info->LetterSize(c);
                if (previous < x && x <= sum)
                    return info->nFirstChar + c;
            }
            return x < 0 ? info->nFirstChar : info->nFirstChar + info->LetterPosSize() - 1;
        }
    }
    // A point below the last line gives the number of cells, blanks included: 3 for the text "ab"
    // of length 2. Callers that index the text with it must limit it first.
    return cells;
}

// Puts the caret into the cell of a line that covers x, with lines beyond either end leading to
// the start or end of the text. With cells 8 wide, x = 10 gives cell 1.
void CSyntaxHilightEdit::SetCursorPos(int line, int x)
{
    INT_PTR lines = m_LineInfos.GetSize();
    if (line < 0) {
        m_nCursor = 0;
    } else if (line >= lines) {
        m_nCursor = m_strText.GetLength();
    } else {
        SHL_WORDINFO* info = m_LineInfos[line];
        int sum = 0;
        for (int c = 0; c < info->LetterPosSize(); ++c) {
            sum += info->LetterSize(c);
            if (sum > x) {
                m_nCursor = info->nFirstChar + c;
                return;
            }
        }
        // x lies right of the line: its last cell is the line break, so the caret stays on this
        // line.
        m_nCursor = info->nFirstChar + info->LetterPosSize() - 1;
    }
}

// ---- keyboard ---------------------------------------------------------------

void CSyntaxHilightEdit::OnKeyDown(UINT, UINT, UINT) { Default(); }
// Editing is done in PreTranslateMessage before a message is dispatched; what still arrives here
// goes on to the default handling.
void CSyntaxHilightEdit::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CSyntaxHilightEdit::OnChar(UINT, UINT, UINT) { Default(); }

BOOL CSyntaxHilightEdit::PreTranslateMessage(MSG* msg)
{
    if (msg->hwnd == m_hWnd && m_hWnd && msg->message == WM_CHAR) {
        wchar_t ch = (wchar_t)msg->wParam;
        bool ctrl = ::GetKeyState(VK_CONTROL) < 0, alt = ::GetKeyState(VK_MENU) < 0;
        // AltGr reports Ctrl and Alt together and types characters such as braces on many
        // keyboards, so Ctrl counts as a command only without Alt.
        if (ctrl && !alt) {
            switch (ch) {
            // With Ctrl held a letter arrives as its place in the alphabet: 24 is X, 3 is C, 22 is
            // V and 26 is Z.
            case 24:
                Cut();
                Render();
                return TRUE;
            case 3:
                Copy();
                return TRUE;
            case 22:
                Paste();
                return TRUE;
            case 26:
                Undo();
                break;
            }
            return CWnd::PreTranslateMessage(msg);
        }
        // A typed character replaces the selection; the clipboard stays as it is.
        AddUndo();
        I_DeleteSelection();
        // A click below the text can leave the caret behind its end, where nothing can be
        // inserted.
        if (m_nCursor > m_strText.GetLength())
            m_nCursor = m_strText.GetLength();
        // A closing brace takes back one indentation step. Behind 8 blanks, 4 are removed and the
        // brace lands in column 4.
        if (m_bCConform && ch == L'}' && m_nCursor >= 4 && m_strText.Mid(m_nCursor - 4, 4) == L"    ") {
            m_strText.Delete(m_nCursor - 4, 4);
            m_nCursor -= 4;
        }
        m_strText.Insert(m_nCursor, ch);
        ++m_nCursor;
        m_bScrollToCursor = true;
        Render();
        BlinkCursor();
        return TRUE;
    }
    // TRUE ends the message here, before it is translated, so Back, Tab and Return do not come in
    // a second time as WM_CHAR and get inserted as characters.
    if (msg->hwnd == m_hWnd && m_hWnd && msg->message == WM_KEYDOWN && HandleKeys(msg))
        return TRUE;
    return CWnd::PreTranslateMessage(msg);
}

// Returns true when the key is used up. Keys that leave through the end of the switch share the
// handling of the selection below; old is the caret before the move.
bool CSyntaxHilightEdit::HandleKeys(MSG* msg)
{
    const int length = m_strText.GetLength();
    if (m_nCursor < 0)
        m_nCursor = 0;
    if (m_nCursor > length)
        m_nCursor = length;
    const int old = m_nCursor;
    const bool ctrl = ::GetKeyState(VK_CONTROL) < 0, shift = ::GetKeyState(VK_SHIFT) < 0;
    bool cut = false;

    switch (msg->wParam) {
    case VK_RIGHT:
        if (ctrl) {
            int at = -1;
            for (int i = m_nCursor; i < length && at < 0; ++i)
                if (_IsBreak(m_strText[i]))
                    at = i;
            // Goes behind the next blank or line break: in "ab cd" from 0 to 3.
            m_nCursor = at >= 0 ? at + 1 : length;
        } else if (m_nCursor < length) {
            ++m_nCursor;
        }
        break;
    case VK_LEFT:
        if (ctrl) {
            int at = -1;
            // Starting two back skips a break directly before the caret: in "ab cd" it goes from 5
            // to 3, and from 3 to 0.
            for (int i = m_nCursor - 2; i >= 0 && at < 0; --i)
                if (_IsBreak(m_strText[i]))
                    at = i;
            m_nCursor = at >= 0 ? at + 1 : 0;
        } else if (m_nCursor > 0) {
            --m_nCursor;
        }
        break;
    case VK_UP:
    case VK_DOWN:
        SetCursorPos(GetCursorLine() + (msg->wParam == VK_UP ? -1 : 1), GetCursorRect().left);
        break;
    case VK_NEXT:
    case VK_PRIOR: {
        INT_PTR lines = m_LineInfos.GetSize();
        int line = GetCursorLine();
        // Covers an empty layout, for which GetCursorLine also returns 0, and keeps the division
        // below from dividing by 0.
        if (line >= lines || m_LineInfos[line]->nHeight <= 0)
            return false;
        SHL_WORDINFO* info = m_LineInfos[line];
        CRect client;
        GetClientRect(&client);
        int perPage = client.Height() / info->nHeight;
        int target = line + (msg->wParam == VK_NEXT ? perPage : -perPage);
        if (target > lines - 1) {
            SHL_WORDINFO* last = m_LineInfos[lines - 1];
            m_nCursor = last->nFirstChar + last->LetterPosSize() - 1;
        } else if (target < 0) {
            m_nCursor = 0;
        } else {
            // The column is kept by character count, not by pixels; a shorter target line puts the
            // caret on its last cell.
            int column = m_nCursor - info->nFirstChar;
            SHL_WORDINFO* t = m_LineInfos[target];
            m_nCursor = t->LetterPosSize() > column ? t->nFirstChar + column : t->nFirstChar + t->LetterPosSize() - 1;
        }
        break;
    }
    case VK_DELETE:
        if (m_nSelStart >= 0 && m_nSelEnd >= m_nSelStart) {
            // Shift+Delete cuts; Delete alone leaves the clipboard alone.
            if (shift) {
                Cut();
                // Shift is still held here, and without this flag the code at the end would take
                // the cut for an extended selection.
                cut = true;
            } else {
                I_DeleteSelection();
            }
        } else if (m_nCursor < length) {
            AddUndo();
            m_strText.Delete(m_nCursor, 1);
        }
        break;
    case VK_BACK:
        if (m_nCursor > 0) {
            AddUndo();
            m_strText.Delete(m_nCursor - 1, 1);
            --m_nCursor;
        }
        break;
    case VK_TAB: {
        int lineStart = 0;
        for (int i = m_nCursor - 1; i >= 0; --i)
            if (m_strText[i] == L'\n' || m_strText[i] == L'\r') {
                lineStart = i + 1;
                break;
            }
        // Fills up to the next multiple of 4: 3 blanks from column 5, and a full 4 from column 8.
        int blanks = 4 - (m_nCursor - lineStart) % 4;
        m_strText.Insert(m_nCursor, CString(L' ', blanks));
        m_nCursor += blanks;
        Render();
        return true;
    }
    case VK_RETURN: {
        AddUndo();
        CString insert = L"\n";
        // The depth was counted up to the caret by the last drawing: inside two open braces the
        // new line starts with 8 blanks.
        if (m_bCConform)
            insert += CString(L' ', 4 * m_nBraceDepth);
        m_strText.Insert(m_nCursor, insert);
        m_nCursor += insert.GetLength();
        // An empty line at the end of the text gets no layout, so a blank is added to give the
        // caret a line to stand on.
        if (m_nCursor == m_strText.GetLength())
            m_strText += L' ';
        Render();
        BlinkCursor();
        m_bScrollToCursor = true;
        return true;
    }
    case VK_HOME:
        if (ctrl || m_LineInfos.GetSize() == 0)
            m_nCursor = 0;
        else
            m_nCursor = m_LineInfos[GetCursorLine()]->nFirstChar;
        break;
    case VK_END:
        if (ctrl || m_LineInfos.GetSize() == 0) {
            m_nCursor = length;
        } else {
            SHL_WORDINFO* info = m_LineInfos[GetCursorLine()];
            // Stops on the cell of the line break: for a line "ab" starting at 0 this is 0 + 3 - 1
            // = 2, behind the b.
            m_nCursor = info->nFirstChar + info->LetterPosSize() - 1;
        }
        break;
    case VK_INSERT:
        if (ctrl)
            Copy();
        else if (shift)
            Paste();
        return false;
    default:
        // Copying is Ctrl+C (its character) and Ctrl+Insert only: a plain
        // c typed over a selection must not replace the clipboard.
        return false;
    }

    m_bScrollToCursor = true;
    // The end of the selection where the caret stood moves with it and the other stays. From no
    // selection and caret 5, Shift+Right gives 5 to 6; the next one finds old at the end and gives
    // 5 to 7.
    if (shift && !cut) {
        if (m_nSelStart < 0) {
            m_nSelStart = old < m_nCursor ? old : m_nCursor;
            m_nSelEnd = old < m_nCursor ? m_nCursor : old;
        } else if (m_nSelStart == old) {
            m_nSelStart = m_nCursor;
        } else if (m_nSelEnd == old) {
            m_nSelEnd = m_nCursor;
        }
    } else {
        // -1 in both stands for no selection; a start below 0 is what the other methods test for.
        m_nSelStart = m_nSelEnd = -1;
    }
    Render();
    BlinkCursor();
    return true;
}

// ---- mouse ------------------------------------------------------------------

void CSyntaxHilightEdit::OnLButtonDown(UINT, CPoint point)
{
    // With the capture, moves and the release of the button still arrive when the mouse leaves the
    // window during a drag.
    SetCapture();
    SetFocus();
    m_nSelStart = m_nSelEnd = -1;
    int index = GetLetterIndex(point);
    if (index >= 0) {
        // The anchor is the fixed end of a drag; OnMouseMove measures the selection from it.
        m_nMouseAnchor = index;
        m_nCursor = index;
        Render();
    }
    Default();
}

void CSyntaxHilightEdit::OnMouseMove(UINT, CPoint point)
{
    ::SetCursor(::LoadCursorW(nullptr, IDC_IBEAM));
    if (::GetAsyncKeyState(VK_LBUTTON) < 0) {
        int index = GetLetterIndex(point);
        if (index >= 0) {
            // Keeps start at or before end in either direction: anchor 10 and index 4 select 4 to
            // 10.
            m_nSelStart = m_nMouseAnchor < index ? m_nMouseAnchor : index;
            m_nSelEnd = m_nMouseAnchor < index ? index : m_nMouseAnchor;
            m_nCursor = index;
            Render();
        }
    }
    Default();
}

void CSyntaxHilightEdit::OnLButtonUp(UINT, CPoint)
{
    ReleaseCapture();
    Default();
}

void CSyntaxHilightEdit::OnLButtonDblClk(UINT, CPoint point)
{
    m_nSelStart = m_nSelEnd = -1;
    int index = GetLetterIndex(point);
    if (index >= 0) {
        const int length = m_strText.GetLength();
        m_nCursor = index;
        // Stays at the end of the text when no break follows the click. In "ab cde f" a double
        // click on index 4 selects 3 to 6, the word without its blanks.
        int end = length;
        for (int i = index; i < length; ++i)
            if (_IsBreak(m_strText[i])) {
                end = i;
                break;
            }
        int start = 0;
        // The index is limited to the length because a click below the text gives a larger one.
        for (int i = (index < length ? index : length) - 1; i >= 0; --i)
            if (_IsBreak(m_strText[i])) {
                start = i + 1;
                break;
            }
        m_nSelStart = start;
        m_nSelEnd = end;
        // If the button is held and the mouse moved on, the selection runs from the start of this
        // word.
        m_nMouseAnchor = start;
    }
    Render();
    Default();
}

// ---- clipboard and undo -----------------------------------------------------

void CSyntaxHilightEdit::Copy()
{
    // Without selected characters the clipboard keeps its content.
    if (m_nSelStart < 0 || m_nSelEnd <= m_nSelStart)
        return;
    CClipboard::CopyToClipboardA(m_strText.Mid(m_nSelStart, m_nSelEnd - m_nSelStart));
}

namespace {
bool _ReadAnsiText(const void* data, SIZE_T bytes, void* context)
{
    // The block may be larger than the text in it, or lack a terminator, so the length is the
    // first zero or the size of the block, whichever comes first.
    const char* p = (const char*)data;
    *(CString*)context = CStringHelper::FromAnsi(p, (int)strnlen(p, bytes), CP_ACP);
    return true;
}
} // namespace

void CSyntaxHilightEdit::Paste()
{
    // Saves the undo step for the whole paste and puts the caret where the selection began, so the
    // text goes into the gap.
    I_DeleteSelection();
    CString text;
    if (!CClipboard::ReadData(CF_TEXT, &_ReadAnsiText, &text))
        text.Empty();
    if (m_nCursor > m_strText.GetLength())
        m_nCursor = m_strText.GetLength();
    // CRs of the pasted text stay in it.
    m_strText.Insert(m_nCursor, text);
    m_nCursor += text.GetLength();
    Render();
}

// Copy has to come first, as the deletion forgets the selection. Drawing is left to the caller.
void CSyntaxHilightEdit::Cut()
{
    Copy();
    I_DeleteSelection();
}

// Saves an undo step even without a selection; Paste relies on this and takes none of its own.
void CSyntaxHilightEdit::I_DeleteSelection()
{
    AddUndo();
    if (m_nSelStart >= 0 && m_nSelEnd >= m_nSelStart) {
        // A selection drawn with the mouse can reach behind the text, so its end is limited to the
        // length.
        int end = m_nSelEnd < m_strText.GetLength() ? m_nSelEnd : m_strText.GetLength();
        if (end > m_nSelStart)
            m_strText.Delete(m_nSelStart, end - m_nSelStart);
        m_nCursor = m_nSelStart;
    }
    m_nSelStart = m_nSelEnd = -1;
}

// Must be called before the text changes, since it stores the present text and caret. The two
// arrays share an index and are trimmed together; the 21st step pushes out the oldest.
void CSyntaxHilightEdit::AddUndo()
{
    m_UndoTexts.Add(m_strText);
    m_UndoCursors.Add((DWORD)m_nCursor);
    while (m_UndoTexts.GetSize() > kUndoSteps) {
        m_UndoTexts.RemoveAt(0);
        m_UndoCursors.RemoveAt(0);
    }
}

void CSyntaxHilightEdit::Undo()
{
    INT_PTR n = m_UndoTexts.GetSize();
    if (n == 0)
        return;
    // Takes the latest copy and drops it, so repeated calls go further back. The text being
    // replaced is not kept, so there is no way forward again.
    m_strText = m_UndoTexts[n - 1];
    m_nCursor = (int)m_UndoCursors[n - 1];
    m_UndoTexts.RemoveAt(n - 1);
    m_UndoCursors.RemoveAt(n - 1);
    Render();
}
