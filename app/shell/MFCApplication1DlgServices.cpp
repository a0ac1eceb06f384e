// The main window's services for the whole program: translation of texts,
// windows and menus; the keyboard shortcuts of the logic editor; the active
// project; the yes/no/cancel question.
#include "MFCApplication1Dlg.h"
#include "NoxMessageBox.h"
#include <vector>

namespace
{
CString FromAnsi(const char* text)
{
    int n = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (n <= 1)
        return CString();
    std::vector<wchar_t> wide((size_t)n);
    ::MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), n);
    return CString(wide.data());
}

bool IsEditableEdit(HWND window)
{
    wchar_t cls[32] = {};
    ::GetClassNameW(window, cls, 32);
    return _wcsicmp(cls, L"Edit") == 0 && !(::GetWindowLongW(window, GWL_STYLE) & ES_READONLY);
}
} // namespace

// ---- translation ------------------------------------------------------------

CString CMFCApplication1Dlg::Translate(const CString& text)
{
    CNoxString answer = m_TranslateMatrix.Translate(CNoxString((LPCTSTR)text, CP_ACP));
    CString result = FromAnsi(answer.c_str());
    return result.IsEmpty() ? text : result;
}

void CMFCApplication1Dlg::TranslateWindow(CWnd* window)
{
    if (!window || !window->GetSafeHwnd())
        return;
    HWND hwnd = window->GetSafeHwnd();
    // An edit the user types into holds data, not a label: it stays as it
    // is (read-only edits, used as labels, are translated).
    if (!IsEditableEdit(hwnd)) {
        CString text;
        window->GetWindowText(text);
        CString translated = Translate(text);
        if (translated != text)
            window->SetWindowText(translated);
    }
    for (HWND child = ::FindWindowExW(hwnd, nullptr, nullptr, nullptr); child;
         child = ::FindWindowExW(hwnd, child, nullptr, nullptr)) {
        CWnd* object = CWnd::FromHandlePermanent(child);
        if (object && strcmp(object->GetRuntimeClass()->m_lpszClassName, "CComboBox") == 0) {
            // Items are put back in place with their data; the selection
            // stays on the same item.
            CComboBox* combo = static_cast<CComboBox*>(object);
            int selection = combo->GetCurSel();
            for (int i = 0; i < combo->GetCount(); ++i) {
                CString item;
                combo->GetLBText(i, item);
                DWORD_PTR data = combo->GetItemData(i);
                combo->DeleteString(i);
                combo->InsertString(i, Translate(item));
                combo->SetItemData(i, data);
            }
            if (selection >= 0)
                combo->SetCurSel(selection);
        }
        TranslateWindow(CWnd::FromHandle(child));
    }
}

void CMFCApplication1Dlg::TranslateMenu(CMenu* menu)
{
    if (!menu || !menu->GetSafeHmenu())
        return;
    HMENU handle = menu->GetSafeHmenu();
    int count = ::GetMenuItemCount(handle);
    for (int i = 0; i < count; ++i) {
        CString text;
        menu->GetMenuString(i, text, MF_BYPOSITION);
        if (text.IsEmpty() || text == L"-")
            continue;
        // Only the text changes: id, submenu, checks and states stay.
        CString translated = Translate(text);
        MENUITEMINFOW info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_STRING;
        info.dwTypeData = translated.GetBuffer();
        ::SetMenuItemInfoW(handle, (UINT)i, TRUE, &info);
        translated.ReleaseBuffer();
        if (HMENU sub = ::GetSubMenu(handle, i))
            TranslateMenu(CMenu::FromHandle(sub));
    }
}

// ---- keyboard shortcuts -----------------------------------------------------

BOOL CMFCApplication1Dlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_MOUSEWHEEL && OnWheelOverSheet(*msg))
        return TRUE;
    if (msg->message == WM_KEYDOWN) {
        bool ctrl = (::GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
        if (OnKeyShortcut((UINT)msg->wParam, ctrl))
            return TRUE;
    }
    return CColorBkDialog::PreTranslateMessage(msg);
}

// The wheel comes to the window with the focus, which after a click on the
// sheet is the application area; over the sheet it is meant for the sheet.
bool CMFCApplication1Dlg::OnWheelOverSheet(const MSG& msg)
{
    CProjectMainFrame* project = GetActiveProject();
    CPaneProjectView* sheet = project ? project->m_pProjectView : nullptr;
    HWND view = sheet ? sheet->GetSafeHwnd() : nullptr;
    if (!view || msg.hwnd == view || ::IsChild(view, msg.hwnd))
        return false;
    POINT at = {(short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam)};
    HWND under = ::WindowFromPoint(at);
    if (under != view && !::IsChild(view, under))
        return false;
    ::SendMessageW(view, WM_MOUSEWHEEL, msg.wParam, msg.lParam);
    return true;
}

bool CMFCApplication1Dlg::OnKeyShortcut(UINT virtualKey, bool ctrlDown)
{
    // Only while the application area has the focus.
    HWND area = m_MainAppWindow.GetSafeHwnd();
    if (!area || ::GetFocus() != area)
        return false;
    CProjectMainFrame* project = GetActiveProject();
    CPaneProjectView* sheet = project ? project->m_pProjectView : nullptr;
    switch (virtualKey) {
    case VK_DELETE:
        if (sheet)
            sheet->DeleteSelection();
        return false;
    case 'Z':
        if (ctrlDown && sheet)
            sheet->Undo();
        return false;
    case VK_F4: {
        bool wiring = !m_Flags.IsSet(FLAG_WIRING_MODE);
        m_Flags.Set(FLAG_WIRING_MODE, wiring);
        m_Toolbar.SetSwitch(ID_WIRING_MODE, wiring);
        m_Toolbar.SetSwitch(ID_STANDARD_MODE, !wiring);
        m_Toolbar.Render();
        return false;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if (sheet)
            sheet->MoveSelection(virtualKey);
        return false;
    case VK_F1: ShowHelp(); return true;
    default: return false;
    }
}

// ---- active project and question box ----------------------------------------

CProjectMainFrame* CMFCApplication1Dlg::GetActiveProject()
{
    if (m_nActiveProject < 0)
        return m_Projects.GetSize() > 0 ? m_Projects[0] : nullptr;
    if (m_nActiveProject < m_Projects.GetSize())
        return m_Projects[m_nActiveProject];
    return nullptr;
}

UINT CMFCApplication1Dlg::AskYesNoCancel(CWnd* parent, CString text, CString caption, bool withCancel)
{
    CNoxMessageBoxExtraInfo extra;
    extra.ButtonValues.Add(IDYES);
    extra.ButtonTexts.Add(CNoxString((LPCTSTR)Translate(L"Ja"), CP_ACP));
    extra.ButtonValues.Add(IDNO);
    extra.ButtonTexts.Add(CNoxString((LPCTSTR)Translate(L"Nein"), CP_ACP));
    if (withCancel) {
        extra.ButtonValues.Add(IDCANCEL);
        extra.ButtonTexts.Add(CNoxString((LPCTSTR)Translate(L"Abbrechen"), CP_ACP));
    }
    return MsgBox(parent ? parent->GetSafeHwnd() : nullptr, CNoxString((LPCTSTR)text, CP_ACP),
                  CNoxString((LPCTSTR)caption, CP_ACP), MB_ICONQUESTION, &extra);
}
