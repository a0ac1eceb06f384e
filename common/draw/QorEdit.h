// CQorEdit: the single-line edit field of the library. On top of the system
// edit control it draws a grey prompt while it is empty, has colours of its
// own, filters the keyboard before the control sees it (hexadecimal digits
// only, Enter reformats as hexadecimal, read-only with navigation and
// copying only, Tab replaced by a text, triple click selects all), reads its
// text as a number, and offers a drop-down of suggestions that a receiver
// window fills on every change of the text.
//
// The receiver (the parent unless one is set) gets two messages, wParam 0
// and lParam the address of the control's QOREDIT_NOTIFY record:
// QOREDIT_MSG_SUGGESTIONS, always sent, before the list is filled, on every
// change while suggestions are on; QOREDIT_MSG_CHANGE after a suggestion was
// taken, sent with SetSuggetionSelectionWaitsForResponse, else posted.
//
// The filters work in PreTranslateMessage: the owner's message loop must
// offer the control its messages (the framework's loops do).
#pragma once
#include "CmnDefs.h"
#include "NoxArray.h"
#include "NoxFlags.h"
#include <atomic>

#define QOREDIT_MSG_SUGGESTIONS (WM_USER + 91)
#define QOREDIT_MSG_CHANGE (WM_USER + 92)
// Posted by the spell-check worker to its own control when it ends.
#define QOREDIT_MSG_SPELLCHECK_DONE (WM_USER + 93)

class CQorEdit;
class CQorSpellChecker;

struct QOREDIT_NOTIFY
{
    CQorEdit* edit;
    CNoxArray<CString>* entries;
};

class CMN_API CQorEdit : public CEdit
{
public:
    enum
    {
        OPT_PROMPT_LEFT = 0x1,
        OPT_HEX_ONLY = 0x2,
        OPT_READONLY = 0x4,
        OPT_AUTO_HEX = 0x8,
        OPT_SUGGESTIONS = 0x10,
        OPT_NO_SUGGESTION_LIST = 0x20,
        OPT_COMPLETE_LIST = 0x40,
        OPT_TRIPPLE_CLICK = 0x80,
        OPT_WAIT_FOR_RESPONSE = 0x100,
        OPT_PRESELECT_FIRST = 0x200,
    };
    enum
    {
        TIMER_NOTIFY = 2,
        TIMER_SPELLCHECK = 3,
        SUGGESTION_LIST_ID = 80333,
    };

    // A word the spell check rejected: its number among the words of the
    // text (from 0) and the colour of its underline.
    struct SPCI
    {
        int nWordIndex;
        COLORREF crColor;
    };

    // The drop-down under the control: a list box in a bordered pop-up.
    class CMN_API CSuggestionList : public CListBox
    {
    public:
        CSuggestionList();
        ~CSuggestionList() override;

        bool Open(CQorEdit* owner, CNoxArray<CString>& entries, int minChars);
        void SetEntries(CNoxArray<CString>& entries, bool filter);
        void HandleKeys(UINT key);
        void Close(bool take);
        void SetColors(COLORREF background, COLORREF text);
        void SetMaxItems(int items) { m_nMaxItems = items; }
        void SetSuggestionListFont(CFont* font);
        void CallTestSelectByMouse();
        BOOL PreTranslateMessage(MSG* msg) override;

        CWnd* GetFrame() { return &m_Frame; }
        bool IsOpen() const { return m_Frame.GetSafeHwnd() && ::IsWindowVisible(m_Frame.GetSafeHwnd()); }
        const CNoxArray<CString>& GetShownEntries() const { return m_Shown; }

    protected:
        DECLARE_MESSAGE_MAP()
        afx_msg void OnLbnSelchange();
        afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);
        void I_CreateFont(CFont* font);
        int I_GetFontSize();

        CQorEdit* m_pOwner;
        CFont m_Font;
        int m_nItemHeight;
        int m_nMinChars;
        int m_nMaxItems;
        CRect m_Position;
        CWnd m_Frame;
        HBRUSH m_hBrush;
        COLORREF m_crBackground;
        COLORREF m_crText;
        CNoxArray<CString> m_Shown;
    };

    CQorEdit();
    ~CQorEdit() override;

    // Text.
    CString GetText();
    bool IsEmpty();
    int GetTextInt();
    double GetTextDouble();
    void SetText(CString text);
    void SetText(int value);
    void SetText(double value, int decimals);
    void Spellcheck();
    void SetSpellchecker(CQorSpellChecker* checker) { m_pSpellChecker = checker; }

    // Appearance.
    void SetPrompt(CString prompt) { m_sPrompt = prompt; }
    void SetPromptColor(COLORREF colour) { m_crPrompt = colour; }
    void SetPromptFont(CFont* font) { m_pPromptFont = font; }
    void SetPromptLeft(bool left) { m_Options.Set(OPT_PROMPT_LEFT, left); }
    void SetBkColor(COLORREF colour);
    void SetTextColor(COLORREF colour);
    void SetEditName(CString name) { m_sEditName = name; }
    CString GetEditName() { return m_sEditName; }

    // Filters.
    void SetHexOnly(bool on) { m_Options.Set(OPT_HEX_ONLY, on); }
    bool GetHexOnly() { return m_Options.IsSet(OPT_HEX_ONLY); }
    void SetAutoHex(bool on, int digits);
    void SetEditReadOnly(bool on) { m_Options.Set(OPT_READONLY, on); }
    void SetReplaceTabs(CString replacement) { m_sTabReplacement = replacement; }
    void SetTrippleClickSelectAllEnabled(bool on) { m_Options.Set(OPT_TRIPPLE_CLICK, on); }
    bool GetTrippleClickSelectAllEnabled() { return m_Options.IsSet(OPT_TRIPPLE_CLICK); }

    // Suggestions.
    void EnableSuggestions(bool on, int minChars);
    bool GetSuggestionsEnabled() { return m_Options.IsSet(OPT_SUGGESTIONS); }
    int GetSuggestionsMinChars() { return m_nSuggestionMinChars; }
    void SetMaxSuggestionDisplayItems(int items) { m_nSuggestionMaxItems = items; }
    int GetMaxSuggestioDisplayItems() { return m_nSuggestionMaxItems; }
    void ResetSuggestions() { m_Suggestions.RemoveAll(); }
    void AddSuggestion(CString entry) { m_Suggestions.Add(entry); }
    void SetSuggestionlistColors(COLORREF background, COLORREF text);
    void SetSuggestUseCompleteList(bool on) { m_Options.Set(OPT_COMPLETE_LIST, on); }
    void SetSuggetionSelectionWaitsForResponse(bool on) { m_Options.Set(OPT_WAIT_FOR_RESPONSE, on); }
    bool GetSuggetionSelectionWaitsForResponse() { return m_Options.IsSet(OPT_WAIT_FOR_RESPONSE); }
    void SetSuggestionlistAlwaysPreselectFirstEntry(bool on) { m_Options.Set(OPT_PRESELECT_FIRST, on); }
    bool GetSuggestionlistAlwaysPreselectFirstEntry() { return m_Options.IsSet(OPT_PRESELECT_FIRST); }
    void SetMessageReceiver(CWnd* receiver) { m_pReceiver = receiver; }
    void CloseSuggestionList(bool take);
    CWnd* GetSuggestionListPtr() { return m_pSuggestionList; }
    void TestSelectByMouse();
    void ManualTriggerNotification();

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    DECLARE_MESSAGE_MAP()
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnPaint();
    afx_msg BOOL OnEnChange();
    afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnKillFocus(CWnd* newFocus);

    void DrawPrompt(CDC* dc);
    bool IsHexChar(char c);
    void I_Suggestion();
    void I_NotifyChange();
    bool I_TrippleClick(int add);
    void I_TriggerSpellcheck(bool full);
    // ---- live spell check: a short-lived worker per check, one at a time.
    static UINT I_SpellcheckThread(LPVOID edit);
    void I_Spellcheck(bool full);
    void I_DrawSpellcheckResult();
    void I_GetWordChars(CString& text, int index, int& first, int& last);
    int I_GetWordIDByPos(int position, CString& word);
    // Waits for a running worker; the control is not freed under it.
    void I_JoinSpellcheck();
    afx_msg void OnDestroy();
    afx_msg LRESULT OnSpellcheckDone(WPARAM, LPARAM);
    void I_SendChange();
    // ---- undo: a run of typing is one step -------------------------------------
    // The text and selection before an edit, for Ctrl+Z; ends the open run.
    void I_RecordUndo();
    void I_EndTypingRun() { m_nTypingRunEnd = -1; }
    bool I_InTypingRun() const;
    void I_Undo();

    struct UndoStep
    {
        CString text;
        int start;
        int end;
    };
    CNoxArray<UndoStep> m_UndoSteps;
    // The caret behind the newest typed character of the open run (-1:
    // none) and when it was typed.
    int m_nTypingRunEnd = -1;
    DWORD m_nTypingRunTick = 0;
    bool m_bRestoring = false;

    CNoxFlags m_Options;
    CString m_sPrompt;
    CString m_sEditName;
    CString m_sTabReplacement;
    COLORREF m_crPrompt;
    COLORREF m_crBackground;
    COLORREF m_crText;
    COLORREF m_crListBackground;
    COLORREF m_crListText;
    CFont* m_pPromptFont;
    HBRUSH m_hBrush;
    int m_nHexDigits;
    int m_nSuggestionMinChars;
    int m_nSuggestionMaxItems;
    int m_nClickCount;
    CNoxArray<CString> m_Suggestions;
    CSuggestionList* m_pSuggestionList;
    CWnd* m_pReceiver;
    QOREDIT_NOTIFY m_Notify;
    DWORD m_nLastClick;
    DWORD m_nDoubleClickTime;
    CQorSpellChecker* m_pSpellChecker;
    CNoxArray<SPCI> m_Findings;
    std::atomic<bool> m_bFullCheckRequest;
    std::atomic<bool> m_bCheckRunning;
    CCriticalSection m_CheckLock;
    // Live spell check: the worker (owned, joined before the control goes),
    // a request that came while it ran (re-armed when it ends), and the
    // findings' own guard, held only for copies, never across a message.
    CWinThread* m_pCheckThread = nullptr;
    std::atomic<bool> m_bCheckPending{false};
    CCriticalSection m_FindingsLock;

    friend class CSuggestionList;
};
