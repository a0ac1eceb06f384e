// CNoxEdit: the framework's owner-drawn text-entry control. It keeps its
// text itself (8-bit, lines separated by "\n" alone), draws it through a
// canvas and handles keyboard, mouse, clipboard and an undo buffer on its
// own: a single-line field (left or right aligned, number-only, password,
// with a grey prompt while empty) or a multi-line editor with the framework
// scroll bars. The combo box, the template statement EDIT, the grid's cell
// editor and the colour picker type into it.
//
// Formatted mode (NOXEDIT_FORMATTED) hands its work to the formatted-text
// operations (NoxEditFormat.cpp).
#pragma once
#include "NoxWindow.h"
#include "NoxFlags.h"
#include <deque>

class CMN_API CNoxEdit : public CNoxWindow
{
public:
    enum Style : unsigned long long
    {
        NOXEDIT_FRAME = 0x1,
        NOXEDIT_MULTILINE = 0x2,
        NOXEDIT_LEFTSELECTION = 0x4,
        NOXEDIT_RIGHTALIGN = 0x8,
        NOXEDIT_FORMATTED = 0x10,
        NOXEDIT_PROMPT = 0x20,
        NOXEDIT_NUMBERONLY = 0x40,
        NOXEDIT_NUMBERSIGNS = 0x80,
        NOXEDIT_TABSTOP = 0x100,
        NOXEDIT_WANTTAB = 0x400,
        NOXEDIT_PASSWORD = 0x0100000000000000ULL,
    };

    // The translatable texts of the edit and its format bar.
    enum translate_id
    {
        txt_Copy = 0,
        txt_Paste = 1,
        txt_Cut = 2,
        txt_Format = 3,
        txt_Bold = 4,
        txt_Italic = 5,
        txt_Underline = 6,
        txt_Strikeout = 7,
        txt_Color = 8,
        txt_FontSize = 9,
        txt_Font = 10,
        txt_TextColor = 11,
        txt_BackColor = 12,
        TEXT_COUNT = 13,
    };

    // Context menu items.
    enum : UINT
    {
        MENU_COPY = 1224,
        MENU_PASTE = 1225,
        MENU_CUT = 1226,
        MENU_NONE = 1227,
    };

    // The caret blink timer.
    enum : UINT
    {
        CARET_TIMER = 987,
        CARET_INTERVAL = 500,
    };

    // Formatted text: the format of one run.
    struct CMN_API TextFormatInfo
    {
        LOGFONTW Font;
        COLORREF TextColor;
        // A top byte of 0xFF: no background.
        COLORREF Background;
        TextFormatInfo();
        bool operator==(const TextFormatInfo& other) const;
        // Reads one format tag (BEL "{" nine fields "}" BEL); false and
        // the format unchanged when the tag is not enclosed so.
        bool ParseTag(CNoxString tag);
        // The tag that ParseTag reads back into this format.
        CNoxString MakeTag() const;
    };

    // Formatted text: one line of runs (the arrays are parallel).
    struct CMN_API TextLineInfo
    {
        CNoxArray<TextFormatInfo, const TextFormatInfo&> Formats;
        CNoxArray<CNoxString, const CNoxString&> Texts;
        CNoxArray<int, int> Widths;
        int nWidth;
        int nHeight;
        int nLength;
        TextLineInfo() : nWidth(0), nHeight(0), nLength(0) {}
    };

    class CNoxEditFormatCtrl;

    CNoxEdit();
    CNoxEdit(const CNoxEdit& other);
    CNoxEdit& operator=(const CNoxEdit& other);
    ~CNoxEdit() override;

    // ---- Overridden slots of the framework window ----
    CNoxString ToString() override;
    CNoxString GetClass() override;
    bool PreProcessMessage(MSG* msg, LRESULT& result) override;
    void EventHandler_Mouse(CNoxMouseEvent& event) override;
    bool EventHandler_Timer(UINT id) override;
    bool EventHandler_MenuCommand(UINT code, HWND control, UINT id) override;
    void EventHandler_SetFocus(HWND previous) override;
    void EventHandler_KillFocus(HWND next) override;
    bool EventHandler_SetText(CNoxString text) override;
    void EventHandler_Paint(bool erase, CNoxCanvas& canvas, CNoxRect& update) override;
    bool EventHandler_SetCursor(CNoxPoint pos, WORD hitTest) override;
    void EventHandler_KeyEvent(KeyEvent& event) override;
    bool EventHandler_Scroll(ScrollEvent& event) override;
    void EventHandler_EditCut() override;
    void EventHandler_EditCopy() override;
    void EventHandler_EditPaste() override;
    void EventHandler_Char(char ch) override;

protected:
    bool _I_GetConsumesTab() override;

public:
    // ---- The edit's own virtual operations ----
    // The text changed: posts NOXN_EDIT_CHANGE to the parent.
    virtual void EventHandler_Change(bool byProgram);
    // Before the built-in context menu opens; true: a derived class showed
    // its own menu.
    virtual bool OpenContextMenu();

    // ---- Creation ----
    bool Create(CNoxWindow* owner, CNoxRect rect, unsigned long long flags, UINT id);
    bool Create(HWND parent, CNoxRect rect, unsigned long long flags, UINT id);

    // ---- Content and settings ----
    // Caret and selection stay where they were (held within the new text).
    void SetText(const char* text, bool notify);
    CNoxString GetText() const;
    CNoxString GetFormText() const;
    void SetText(translate_id id, CNoxString text);
    CNoxString GetText(translate_id id) const;
    unsigned long long GetEditFlags() const { return m_Flags.GetFlags(); }
    void SetPrompt(const char* text);
    CNoxString GetPrompt() const { return m_Prompt; }
    void SetPromptFont(CNoxFont* font) { m_pPromptFont = font; }
    CNoxFont* GetpromptFont() const { return m_pPromptFont; }
    void SetSelection(int anchor, int end);
    void GetSelection(int& anchor, int& end) const;
    int GetCurPos() const { return m_nCursor; }
    void SetCurPos(int pos);
    bool GetReadOnly() const { return m_bReadOnly; }
    void SetReadOnly(bool readOnly);
    bool GetPasswordMode() const { return m_Flags.IsAnySet(NOXEDIT_PASSWORD); }
    void SetPasswordMode(bool on, char ch = '*');
    bool GetNumberOnly() const { return m_Flags.IsAnySet(NOXEDIT_NUMBERONLY); }
    void SetNumberOnly(bool numberOnly, bool signs);
    int GetScrollSpeed() const { return m_nScrollStep; }
    void SetScrollSpeed(int pixels) { m_nScrollStep = pixels; }
    int GetMaxUndobufferSize() const { return m_nUndoDepth; }
    void SetMaxUndobufferSize(int depth) { m_nUndoDepth = depth; }
    int GetUndoCount() const { return _I_IsFormatted() ? (int)m_FormUndo.size() : m_UndoTexts.GetSize(); }
    void Undo() { _I_Undo(); }
    void ClearUndobuffer();
    char GetLastInputChar() const { return m_cLastInput; }
    void SetColors(COLORREF background, COLORREF text);
    void SetFormatTextInfo(TextFormatInfo& format, bool apply);
    TextFormatInfo GetFormatTextInfo() const { return m_TypingFormat; }
    TextFormatInfo GetFormatTextInfo(int pos) const;
    CNoxPoint GetEditScrollPos() const { return m_ScrollPos; }
    void SetEditScrollPos(CNoxPoint pos, bool redraw);
    CNoxArray<unsigned char, unsigned char>* GetFilteredChars() { return &m_FilteredChars; }
    // Where the last drawing pass put the caret (client coordinates).
    CNoxRect GetCaretRect() const { return m_CaretRect; }

    // ---- Clipboard ----
    void CopySel();
    void PasteSel();
    void CutSel();

    // The whole edit painted again (as _I_Redraw).
    void Redraw() { _I_Redraw(); }

protected:
    // ---- Format bar ----
    void I_SetFormCtrl(CNoxEditFormatCtrl* bar);
    void _I_SetFormCtrl();
    bool _I_GetExpandTab() const { return m_Flags.IsAnySet(NOXEDIT_TABSTOP); }

    // ---- Drawing ----
    void _I_Redraw();
    void _I_Draw(CNoxCanvas& canvas);
    void _I_WriteText(bool enabled, CNoxCanvas& canvas, CNoxRect r);
    void _I_WritePlainText(bool enabled, CNoxCanvas& canvas, CNoxRect r);
    void _I_CalcScrollPos(CNoxCanvas& canvas, CNoxRect r);
    void _I_WriteSelection(CNoxCanvas& canvas, CNoxRect r);
    void _I_SupplyScrollbars(CNoxSize client, CNoxSize content);
    void _I_FlashCursor();
    // The rectangle the text is laid out in, for a client area of this size.
    CNoxRect _I_GetTextRect(CNoxSize client) const;
    // The text as drawn and measured: in password mode one password
    // character per character (line feeds kept in a multi-line edit).
    CNoxString _I_GetShownText() const;

    // ---- Editing ----
    void _I_Delsel();
    void _I_SetCursorPos(CNoxPoint point);
    void _I_MouseSel(CNoxPoint point);
    void _I_SelWord();
    void _I_ParLeft();
    void _I_ParRight();
    void _I_CursorV(bool up);
    int _I_GetCharPosInLineByPixel(CNoxCanvas& canvas, CNoxString& line, int x);
    bool _I_NumerTest(char c);
    // Whether typing would take this character (number test, filtered
    // characters, Tab).
    bool _I_AcceptsChar(char c);
    void _I_MakeUndo();
    void _I_Undo();
    bool _I_InTypingRun() const;
    void _I_EndTypingRun() { m_nTypingRunEnd = -1; }
    // Formatted text: an undo step keeps only the lines an edit can reach.
    void _I_MakeUndoForm();
    void _I_UndoForm();
    void _I_ContextMenu();
    void _I_CleaText();
    // A position on the text for a client point (the line of a click).
    int _I_PositionFromPoint(CNoxPoint point, bool dragging);
    void _I_ClampPositions();

    // ---- Formatted text (NoxEditFormat.cpp) ----
    CNoxString _I_ScanFormText(CNoxString formText);
    void _I_WriteTextFormat(bool enabled, CNoxCanvas& canvas, CNoxRect r);
    CNoxSize _I_GetFormContentSize() const;
    // Where the first line of a formatted text stands (below a frame).
    int _I_FormTextTop() const;
    void _I_CursorVForm(bool up);
    void _I_CursorHomeEndForm(bool home, bool ctrl);
    void _I_DeleteCharInFormText(bool forward);
    void _I_InputLineBreakForm();
    void _I_SetCursorVisibleFormat();
    void _I_TextAddFormat(int pos, char c);
    int _I_SetCursorPosFormat(CNoxPoint point);
    void _I_CalcCursorPosFormat();
    int _I_GetWordBorderFormat(int pos, bool begin);
    void _I_DelSelFormat(bool forward);
    void _I_PasteForm(CNoxString text);
    void _I_CalculateFormTextLineMetrics(TextLineInfo* line);
    void _I_ValidateFormText();
    CNoxPoint _I_GetCursorPosForm(int pos) const;
    int _I_GetTextBlockInLineForm(TextLineInfo* line, int column, int* offset) const;
    void _I_FixPosOverflow();
    void _I_RenderTextFormat(CNoxCanvas& canvas, TextLineInfo* line, int x, int y, int lineStart);
    void _I_RemoveFormTextFromLineForm(int& line, int from, int to, bool forward);
    void _I_ChangeSelFormatForm();
    void _I_ParLeftForm();
    void _I_ParRightForm();
    // The text member again as the concatenation of all run texts.
    void _I_SyncFormText() { m_Text = GetText(); }
    // Width of a run's text (or a part of it) and the height of its font.
    int _I_RunWidth(CNoxCanvas& canvas, const TextFormatInfo& format, const CNoxString& text, bool tabs) const;
    int _I_RunHeight(CNoxCanvas& canvas, const TextFormatInfo& format) const;

    bool _I_IsFormatted() const { return m_Flags.IsAnySet(NOXEDIT_FORMATTED); }
    bool _I_IsMultiline() const { return m_Flags.IsAnySet(NOXEDIT_MULTILINE); }
    int _I_SelLow() const { return m_nSelAnchor < m_nSelEnd ? m_nSelAnchor : m_nSelEnd; }
    int _I_SelHigh() const { return m_nSelAnchor < m_nSelEnd ? m_nSelEnd : m_nSelAnchor; }
    bool _I_HasSelection() const { return m_nSelAnchor != m_nSelEnd; }

    CNoxFlags m_Flags;
    CNoxWindow* m_pOwner;
    CNoxString m_Text;
    CNoxString m_Prompt;
    int m_nSelAnchor;
    int m_nSelEnd;
    int m_nCursor;
    int m_nScrollStep;
    int m_nUndoDepth;
    int m_nCaretOffset;
    int m_nLineStart;
    CNoxPoint m_ScrollPos;
    CNoxSize m_TextExtent;
    CNoxFont m_OwnPromptFont;
    CNoxFont* m_pPromptFont;
    TextFormatInfo m_TypingFormat;
    bool m_bCaretPhase;
    bool m_bCaretShown;
    bool m_bReadOnly;
    bool m_bDragging;
    bool m_bKeepCaretVisible;
    char m_cPassword;
    char m_cLastInput;
    CNoxRect m_CaretRect;
    unsigned long long m_nLastDoubleClick;
    CNoxArray<CNoxString, const CNoxString&> m_UndoTexts;
    CNoxArray<int, int> m_UndoPositions;
    // One undo step of the formatted text: the lines from nFirstLine on
    // that the edit could reach (those of the caret and the selection and
    // one on either side, for the joins), as they were, the number of lines
    // then and the caret. Undoing puts them back in place of what the edit
    // left there, so a step costs what the edit changed, not a new reading
    // of the whole text.
    struct FormUndoStep
    {
        int nFirstLine;
        int nLineCount;
        int nCursor;
        CNoxArray<TextLineInfo, const TextLineInfo&> Lines;
        FormUndoStep() : nFirstLine(0), nLineCount(0), nCursor(0) {}
    };
    std::deque<FormUndoStep> m_FormUndo;
    CNoxArray<TextLineInfo, const TextLineInfo&> m_Lines;
    CNoxString m_Texts[TEXT_COUNT];
    CNoxEditFormatCtrl* m_pFormatCtrl;
    CNoxArray<unsigned char, unsigned char> m_FilteredChars;

    // The character the last key-down typed (-1: none), and whether its key
    // event came after it: the character message of the same key follows
    // and is not typed a second time.
    int m_nKeyChar;
    bool m_bKeyCharArmed;
    // A scroll bar was made or removed by the drawing pass: draw again.
    bool m_bBarsChanged;
    // The run of typing that the newest undo entry stands for: the cursor
    // behind its last character (-1: no run) and when that was typed. A
    // character typed there goes into the same step; a move of the caret,
    // any other edit and a pause end the run.
    int m_nTypingRunEnd;
    unsigned long long m_nTypingRunTick;
};
