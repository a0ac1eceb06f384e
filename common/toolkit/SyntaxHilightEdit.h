// CSyntaxHilightEdit: a small self-drawn multi-line editor for source code.
// It keeps the text itself (lines separated by LF), lays it out line by line
// with a letter cell per character, colours the words of its syntax table
// with their own character formats and, in C mode, comments and string
// literals; it indents after open braces and takes one step back before a
// closing brace. Drawing goes through a memory bitmap; the caret is not
// drawn but inverted by timer 99. All keyboard work is done in
// PreTranslateMessage, so the owner's message loop must offer it messages.
#pragma once
#include "CmnDefs.h"
#include <richedit.h>

// The layout of one line of the last drawing. Every line has one letter cell
// more than characters: the last stands for the LF that ends it (or the end
// of the text), so a cell index counts like a character index.
struct CMN_API SHL_WORDINFO
{
    int nFirstChar;  // index of the line's first character in the text
    int nLine;       // from 0
    int nTop;        // y in text coordinates (offsets not applied)
    short nHeight;
    CWordArray* pLetterPos;  // x of each cell, relative to the line start
    CWordArray* pLetterSize; // width of each cell

    SHL_WORDINFO();
    ~SHL_WORDINFO();
    SHL_WORDINFO(const SHL_WORDINFO&) = delete;
    SHL_WORDINFO& operator=(const SHL_WORDINFO&) = delete;

    // An index outside the arrays raises the invalid-argument exception.
    int LetterPos(int i);
    int LetterSize(int i);
    void AddLetterPos(WORD position, WORD width);
    int LetterPosSize();
    // Empties the position array only.
    void ResetLetterPos();
};

class CMN_API CSyntaxHilightEdit : public CWnd
{
    DECLARE_DYNAMIC(CSyntaxHilightEdit)
public:
    CSyntaxHilightEdit();
    ~CSyntaxHilightEdit() override;

    // Text and caret. CRs are removed; the undo steps are dropped.
    void SetText(CString text);
    CString GetText() { return m_strText; }
    void SetSel(int start, int end);
    void GetSel(int& start, int& end);
    int GetCursorPos() { return m_nCursor; }
    // Without drawing.
    void SetCursorpos(int index) { m_nCursor = index; }

    // Appearance and syntax; none of these redraws. A word added twice: the
    // later entry wins.
    void AddSyntax(CString word, CHARFORMATW format);
    void SetDefaultFormat(CHARFORMATW format) { m_DefaultFormat = format; }
    CHARFORMATW GetDefaultFormat() { return m_DefaultFormat; }
    void SetBkColor(COLORREF colour) { m_crBackground = colour; }
    COLORREF GetBkColor() { return m_crBackground; }
    void SetCCommentColor(COLORREF colour) { m_crComment = colour; }
    void SetCStringColor(COLORREF colour) { m_crString = colour; }
    void SetCConform(bool on) { m_bCConform = on; }
    bool GetCConform() { return m_bCConform; }
    void SetRemoveCharacters(CString characters) { m_strRemoveChars = characters; }
    CString GetRemoveCharacters() { return m_strRemoveChars; }

    // Editing. Copy puts the selection on the clipboard (code page 1252);
    // Cut copies it and then removes it; Paste replaces the selection by the
    // clipboard's text.
    void Copy();
    void Paste();
    void Cut();
    void Undo();

    // Geometry of the last drawing.
    int GetLetterIndex(CPoint point);
    int GetCursorLine();
    // Within the caret's line: pass the caret or the last character index.
    CRect GetLetterOffset(int index);

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    afx_msg void OnVScroll(UINT code, UINT position, CScrollBar* bar);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
    afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);

    void Render();
    void WriteText(CDC* dc);
    void SetupTextDC(CDC* dc, CString token);
    void BlinkCursor();
    CRect GetCursorRect();
    bool HandleKeys(MSG* msg);
    void SetCursorPos(int line, int x);
    void HandleScrollers();
    void AddUndo();
    void ClearLineInfo();
    // Removes the selection without touching the clipboard (typing, paste,
    // Delete): an undo step first, then the caret to the selection's start.
    void I_DeleteSelection();
    void I_ScrollBy(int bar, UINT code, UINT position, int& offset);

    COLORREF m_crBackground;
    CStringArray m_SyntaxWords;
    CArray<CHARFORMATW, const CHARFORMATW&> m_SyntaxFormats;
    CHARFORMATW m_DefaultFormat;
    CString m_strText;
    CArray<SHL_WORDINFO*, SHL_WORDINFO*> m_LineInfos;
    CFont m_DrawFont;
    CFont* m_pOldFont;
    int m_nSelStart, m_nSelEnd;
    CHARFORMATW m_CurrentFormat;
    int m_nCursor;
    bool m_bTimerStarted;
    bool m_bScrollToCursor;
    int m_nXOffset, m_nYOffset;
    int m_nMouseAnchor;
    int m_nMaxWidth;
    bool m_bHScrollUsed, m_bVScrollUsed;
    bool m_bCConform;
    CString m_strRemoveChars;
    int m_nBraceDepth;
    CStringArray m_UndoTexts;
    CDWordArray m_UndoCursors;
    COLORREF m_crComment;
    COLORREF m_crString;
};
