// CNoxDebug: timestamped trace lines kept in memory (at most 401), shown
// on request in a small always-on-top framework window with a list that
// follows the log live; Halt tests a key and can show a trace text.
#pragma once
#include "NoxWindow.h"

class CMN_API CNoxDebug
{
public:
    enum
    {
        LIST_ID = 5000,
        MAX_LINES = 400,
    };

    CNoxDebug();
    // Copies take the lines and the title; the window and the font stay
    // with the log that made them.
    CNoxDebug(const CNoxDebug& other);
    CNoxDebug& operator=(const CNoxDebug& other);
    ~CNoxDebug();

    void Log(CNoxString text, bool skip = false);
    void DisplayLog();
    void ResetLog();
    void CloseLog();
    bool IsLogVisible() const { return m_Window.GetHWnd() != nullptr; }
    CNoxArray<CNoxString, CNoxString>* GetLog() { return &m_Lines; }
    CNoxString GetLogTitle() const { return m_Title; }
    void SetLogTitle(CNoxString title) { m_Title = title; }
    // The log window (for the caller that places it; no window while closed).
    CNoxWindow* GetLogWindow() { return &m_Window; }
    static bool Halt(UINT virtualKey, CNoxString text, HWND parent, bool disabled);

protected:
    CNoxArray<CNoxString, CNoxString> m_Lines;
    CNoxWindow m_Window;
    CNoxString m_Title;
    CNoxFont m_Font;
};
