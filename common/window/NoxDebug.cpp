/*
 * Collects timestamped lines in an array and mirrors them into a list control while the log window
 * is open. Log and ResetLog change the array first and then call DisplayLog, which creates the
 * window if needed and brings the list up to date. Closing the window leaves the lines in memory,
 * so the next DisplayLog fills a new list from them.
 */
#include "NoxDebug.h"
#include "NoxList.h"
#include "NoxMessageBox.h"
#include "NoxTime.h"

namespace {
const char kLogTemplate[] = "Pos (0, 0, 600, 300), FALSE;\nTITLE [\"Log\"];\nLIST [\"\"], (5, 5, 595, 295), 1, TRUE, 5000;\n";
}

CNoxDebug::CNoxDebug() {}
CNoxDebug::CNoxDebug(const CNoxDebug& other) : m_Lines(other.m_Lines), m_Title(other.m_Title) {}
CNoxDebug& CNoxDebug::operator=(const CNoxDebug& other)
{
    if (this != &other) {
        m_Lines = other.m_Lines;
        m_Title = other.m_Title;
    }
    return *this;
}
CNoxDebug::~CNoxDebug() { CloseLog(); }

void CNoxDebug::Log(CNoxString text, bool skip)
{
    if (skip)
        return;
    CNoxTime now(true);
    // Trimming comes before adding and tests with >, so 401 lines become 400 here and 401 again
    // after the Add.
    while (m_Lines.GetSize() > MAX_LINES)
        m_Lines.RemoveAt(0);
    m_Lines.Add(CNoxString::FromDateDirect(now, CNoxString("DD.MM.YYYY hh:mm:ss")) + ": " + text);
    if (IsLogVisible())
        DisplayLog();
}

void CNoxDebug::DisplayLog()
{
    if (!IsLogVisible()) {
        if (m_Window.Create(CNoxString("Log"), CNoxRect(0, 0, 400, 300), WS_POPUP | WS_CAPTION, nullptr, 0, 0, nullptr,
                            CNoxString("Nox Window"), nullptr, nullptr)) {
            if (!m_Font.GetHandle())
                m_Font.Create("Arial", FW_NORMAL, -10);
            m_Window.SetFont(&m_Font);
            m_Window.ContentFromTemplate(CNoxString(kLogTemplate));
            m_Window.SetTopMost(true);
            m_Window.SetWindowTextW(m_Title);
        }
    }
    CNoxWindow* control = m_Window.GetDlgitem(LIST_ID);
    if (!control || !(control->GetClass() == "CNoxList"))
        return;
    CNoxList* list = static_cast<CNoxList*>(control);
    int k = list->GetItemCount(), n = m_Lines.GetSize();
    if (k > n - 1) {
        list->ResetContent();
        k = 0;
    }
    for (int i = k; i < n; ++i)
        list->AddString(m_Lines[i]);
    list->DisplayItem(n - 1);
}

void CNoxDebug::ResetLog()
{
    m_Lines.RemoveAll();
    if (IsLogVisible())
        DisplayLog();
}

void CNoxDebug::CloseLog()
{
    if (IsLogVisible())
        m_Window.Destroy();
}

bool CNoxDebug::Halt(UINT virtualKey, CNoxString text, HWND parent, bool disabled)
{
    if (disabled)
        return false;
    if (!(::GetAsyncKeyState((int)virtualKey) & 0x8000))
        return false;
    if (!text.IsEmpty())
        MsgBox(parent, text, CNoxString("Trace message"), 0x20000000ull, nullptr);
    return true;
}
