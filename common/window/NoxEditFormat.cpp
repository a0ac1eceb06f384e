// The formatted-text side of CNoxEdit (NOXEDIT_FORMATTED): the run model
// with its format tags and the editing of runs come with the formatted
// editor. Until then a formatted edit keeps its content as plain text, and
// these operations do what the plain edit does, so that an edit created
// with the flag works as a plain one.
#include "NoxEdit.h"

CNoxEdit::TextFormatInfo::TextFormatInfo() : TextColor(0x000000), Background(0xFF000000)
{
    memset(&Font, 0, sizeof(Font));
    Font.lfHeight = -12;
    Font.lfWeight = FW_NORMAL;
    wcscpy(Font.lfFaceName, L"Arial");
}

bool CNoxEdit::TextFormatInfo::operator==(const TextFormatInfo& o) const
{
    return TextColor == o.TextColor && Background == o.Background &&
           CNoxString(Font.lfFaceName, CP_ACP) == CNoxString(o.Font.lfFaceName, CP_ACP) &&
           Font.lfHeight == o.Font.lfHeight && Font.lfWidth == o.Font.lfWidth && Font.lfWeight == o.Font.lfWeight &&
           Font.lfItalic == o.Font.lfItalic && Font.lfUnderline == o.Font.lfUnderline &&
           Font.lfStrikeOut == o.Font.lfStrikeOut;
}

CNoxString CNoxEdit::GetFormText() const { return GetText(); }

CNoxString CNoxEdit::_I_ScanFormText(CNoxString formText)
{
    m_Lines.RemoveAll();
    return formText;
}

void CNoxEdit::_I_WriteTextFormat(bool enabled, CNoxCanvas& canvas, CNoxRect r)
{
    _I_WritePlainText(enabled, canvas, r);
}

CNoxSize CNoxEdit::_I_GetFormContentSize() const
{
    CNoxSize size;
    CNoxArray<TextLineInfo, const TextLineInfo&>& lines = const_cast<CNoxArray<TextLineInfo, const TextLineInfo&>&>(m_Lines);
    if (lines.GetSize() == 0) {
        CNoxClientCanvas desktop(::GetDesktopWindow());
        return desktop.GetTextExtent(_I_GetShownText(), m_hFont, DT_EXPANDTABS, 0);
    }
    for (int l = 0; l < lines.GetSize(); ++l) {
        if (lines[l].nWidth > size.cx)
            size.cx = lines[l].nWidth;
        size.cy += lines[l].nHeight;
    }
    return size;
}

void CNoxEdit::_I_CursorVForm(bool up)
{
    if (_I_IsMultiline())
        _I_CursorV(up);
}

void CNoxEdit::_I_CursorHomeEndForm(bool home, bool ctrl)
{
    if (ctrl)
        m_nCursor = home ? 0 : GetText().GetLength();
    else {
        int line = m_Text.GetCursorPos(m_nCursor).y;
        m_nCursor = home ? m_Text.GetBeginPosOfLine(line) : m_Text.GetEndPosOfLine(line);
    }
}

void CNoxEdit::_I_DeleteCharInFormText(bool forward)
{
    if (forward)
        m_Text.Remove(m_nCursor, 1);
    else if (m_nCursor > 0) {
        m_Text.Remove(m_nCursor - 1, 1);
        --m_nCursor;
    }
}

void CNoxEdit::_I_InputLineBreakForm() { m_Text.InsertAt(m_nCursor, '\n'); }

void CNoxEdit::_I_SetCursorVisibleFormat() { m_bKeepCaretVisible = true; }

void CNoxEdit::_I_TextAddFormat(int pos, char c) { m_Text.InsertAt(pos, c); }

int CNoxEdit::_I_SetCursorPosFormat(CNoxPoint point) { return _I_PositionFromPoint(point, false); }

void CNoxEdit::_I_CalcCursorPosFormat() {}

void CNoxEdit::_I_GetWordBorderFormat(int& begin, int& end)
{
    CNoxString text = GetText();
    CNoxString delimiters(",.;()[]{}!?\"+-*/\n");
    begin = CNoxString::GetWordBegin(text, m_nCursor, true, delimiters);
    end = CNoxString::GetWordEnd(text, m_nCursor, delimiters);
}

void CNoxEdit::_I_DelSelFormat(bool)
{
    if (!_I_HasSelection())
        return;
    int lo = _I_SelLow(), hi = _I_SelHigh();
    m_Text = m_Text.Left(lo) + m_Text.Mid(hi, m_Text.GetLength() - hi);
    m_nSelAnchor = m_nSelEnd = m_nCursor = lo;
}

void CNoxEdit::_I_PasteForm(CNoxString text) { m_Text.InsertAt(m_nCursor, text); }

void CNoxEdit::SetFormatTextInfo(TextFormatInfo& format, bool) { m_TypingFormat = format; }

CNoxEdit::TextFormatInfo CNoxEdit::GetFormatTextInfo(int) const { return m_TypingFormat; }

void CNoxEdit::I_SetFormCtrl(CNoxEditFormatCtrl* bar)
{
    m_pFormatCtrl = bar;
    _I_SetFormCtrl();
}

// No format bar exists to show the format at the cursor yet.
void CNoxEdit::_I_SetFormCtrl() {}
