/*
 * Composes, shows and answers mail messages in one dialog, and opens or saves their attachments.
 * The setters only store values; OnInitDialog copies them into the controls, so they belong before
 * the dialog is shown, and SetMode then decides what is visible and writable. OnOK gathers the
 * fields into a SENDDATA and closes when the callback agrees; a reply is a second dialog with the
 * same callback. Attachments added beforehand sit in m_Attachements and, one line lower because of
 * the title line, in the grid. Opening and saving work from the array, sending from the grid.
 */
#include "CmnPch.h"
#include "MailDlg.h"
#include "NoxSettings.h"
#include "ListGridNotify.h"
#include "StringHelper.h"
#include "XFile.h"
#include <algorithm>
#include <shellapi.h>

IMPLEMENT_DYNAMIC(CMailDlg, CColorBkDialog)

BEGIN_MESSAGE_MAP(CMailDlg, CColorBkDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
    ON_WM_DROPFILES()
    ON_BN_CLICKED(IDC_REPLY, OnBnClickedReplyButton)
    ON_MESSAGE(WM_LISTGRID_LBUTTONDBLCLK, GridLButtonDblClk)
    ON_MESSAGE(WM_LISTGRID_RBUTTONDOWN, GridRButtonDown)
    ON_COMMAND(ID_SAVE_ATTACHEMENT, OnSaveSingleAttachement)
    ON_COMMAND(ID_SAVE_ALL_ATTACHEMENTS, OnSaveAllAttachements)
END_MESSAGE_MAP()

CMailDlg::CMailDlg(bool readMode, bool replyAllowed, CWnd* parent)
    : CColorBkDialog(IDD, parent), m_strTitle(L"Email"), m_nMinWidth(0), m_nMinHeight(0), m_bReadMode(readMode),
      m_bReplyAllowed(replyAllowed), m_bReadOnly(false), m_bReceiverEditable(false), m_bSendEnabled(false),
      m_bReplied(false), m_pCallback(nullptr), m_pCallbackData(nullptr)
{
}

CMailDlg::~CMailDlg() {}

void CMailDlg::DoDataExchange(CDataExchange* dx)
{
    CColorBkDialog::DoDataExchange(dx);
    // DDX_Control ties each member to its window during the first exchange, which the base
    // OnInitDialog starts. Before that the members have no window to act on.
    DDX_Control(dx, IDC_TOTEXT, m_ToText);
    DDX_Control(dx, IDC_SUBJECTTEXT, m_SubjectText);
    DDX_Control(dx, IDC_CCTEXT, m_CcText);
    DDX_Control(dx, IDC_ATTACHFRAME, m_AttachFrame);
    DDX_Control(dx, IDC_FROMTEXT, m_FromText);
    DDX_Control(dx, IDC_CONTENT, m_Content);
    DDX_Control(dx, IDC_TO, m_To);
    DDX_Control(dx, IDC_SUBJECT, m_Subject);
    DDX_Control(dx, IDC_CC, m_Cc);
    DDX_Control(dx, IDC_REPLY, m_Reply);
    DDX_Control(dx, IDCANCEL, m_Cancel);
    DDX_Control(dx, IDOK, m_Send);
}

// The identification may carry a name after a colon, as in "address:name"; the reply handler takes
// it apart.
void CMailDlg::SetVon(CString name, CString identification)
{
    m_strFromName = name;
    m_strFromId = identification;
}

void CMailDlg::AddAn(CString name, CString address)
{
    m_ToNames.Add(name);
    m_ToAddresses.Add(address);
}

// The order of the calls counts: the entry at index i is shown on grid line i + 1, and the
// handlers calculate back from the line.
void CMailDlg::AddAttachement(CString name, CString path)
{
    CAttachement a;
    a.strName = name;
    a.strPath = path;
    m_Attachements.Add(a);
}

// The casts hide the real type from the compiler, so callback must be a function with exactly the
// SENDCALLBACK signature. callbackData is handed back to it unchanged.
void CMailDlg::SetSendCallbackInfo(void* callback, void* callbackData)
{
    m_pCallback = (SENDCALLBACK)(uintptr_t)callback;
    m_pCallbackData = callbackData;
}

bool CMailDlg::IsValidEmailAdress(CString address) { return CStringHelper::IsValidEmailAdress(address); }

// The parent changes the local text through its address. That works because SendMessage returns
// only after the parent has handled it; without a parent window the text comes back as it was.
CString CMailDlg::I_Translate(CString text)
{
    CWnd* parent = GetParent();
    if (parent && parent->GetSafeHwnd())
        parent->SendMessageW(WM_TRANSLATE, 0, (LPARAM)&text);
    return text;
}

CString CMailDlg::MakeList(CStringArray& items)
{
    CString out;
    for (int i = 0; i < (int)items.GetSize(); ++i) {
        // The separator precedes every item but the first, so "a" and "b" give "a; b" and an empty
        // list gives an empty text.
        if (i)
            out += L"; ";
        out += items[i];
    }
    return out;
}

BOOL CMailDlg::OnInitDialog()
{
    // Runs DoDataExchange, which the control calls below depend on.
    CColorBkDialog::OnInitDialog();
    CNoxSettings look;
    SetDialogBkColor(look.Col_MainBackground);
    for (CXButton* b : {&m_Reply, &m_Cancel, &m_Send})
        b->SetBkColor(look.Col_MainBackground);
    CRect window;
    GetWindowRect(&window);
    // The size from the dialog template becomes the smallest size that OnGetMinMaxInfo allows.
    m_nMinWidth = window.Width();
    m_nMinHeight = window.Height();
    SetWindowTextW(m_strTitle);
    m_FromText.SetWindowTextW(m_strFromName);
    SetDlgItemTextW(IDC_FROMTEXT2, m_strFromName);
    m_Subject.SetText(m_strSubject);
    m_Content.SetWindowTextW(m_strContent);
    m_Cc.SetText(MakeList(m_CcAddresses));
    // Only the first address is shown; the test for an empty list avoids reading past the array.
    m_To.SetText(m_ToAddresses.GetSize() ? m_ToAddresses[0] : CString());
    // Locks the fields for compose mode too. Receivers stay writable when they were released
    // separately, and SetMode leaves the content locked while m_bReadOnly is set.
    if (m_bReadOnly) {
        if (!m_bReceiverEditable) {
            m_To.SendMessage(EM_SETREADONLY, TRUE);
            m_Cc.SendMessage(EM_SETREADONLY, TRUE);
        }
        m_Subject.SendMessage(EM_SETREADONLY, TRUE);
        m_Content.SendMessage(EM_SETREADONLY, TRUE);
    }
    // The static texts stand in for the edit fields in read mode, so they are copied after the
    // fields have been filled.
    m_ToText.SetWindowTextW(m_To.GetText());
    m_CcText.SetWindowTextW(m_Cc.GetText());
    m_SubjectText.SetWindowTextW(m_Subject.GetText());
    m_GridTitles.RemoveAll();
    m_GridTitles.Add(L"Icons");
    m_GridTitles.Add(L"Anhänge");
    if (m_List.Create(&m_AttachFrame, IDC_ATTACHLIST, m_GridTitles, false)) {
        CRect frame;
        m_AttachFrame.GetClientRect(&frame);
        // Column 0 has no width: it only carries the hidden FILE attribute, while column 1 shows
        // the name.
        m_List.SetCellWidth(0, 0);
        m_List.SetCellWidth(1, frame.Width() - 2);
        // Lines are added in array order, since the double-click and save handlers use the line
        // number less one as the array index.
        for (int i = 0; i < (int)m_Attachements.GetSize(); ++i) {
            int line = m_List.InsertDataLine(-1);
            // The path goes with the line, so that sending hands it on.
            m_List.SetUserAttrib(0, line, L"FILE", m_Attachements[i].strPath);
            m_List.SetCellText(1, line, m_Attachements[i].strName);
        }
        m_List.SetColorSheme(&look);
        m_List.Redraw();
    }
    m_To.SetPrompt(I_Translate(L"(Empfänger)"));
    m_Subject.SetPrompt(I_Translate(L"(Betreffzeile)"));
    m_Cc.SetPrompt(I_Translate(L"(Empfänger Kopie)"));
    // A reply could not be handed on without a callback. This has to come before SetMode, which
    // shows the button according to the flag.
    if (!m_pCallback)
        m_bReplyAllowed = false;
    SetMode();
    m_Content.SetFocus();
    // Puts the caret at the very start, which in a reply is above the quoted text.
    m_Content.SendMessage(EM_SETSEL, 0, 0);
    m_Content.SendMessage(EM_SCROLLCARET);
    // FALSE keeps the focus set above; TRUE would let the dialog manager move it to its default
    // control.
    return FALSE;
}

// The order of the blocks matters: the mode sets the starting state, then the receiver and send
// flags override parts of it. With both flags set, a dialog in read mode still offers editable
// receivers and a Send button.
void CMailDlg::SetMode()
{
    const int read = m_bReadMode ? SW_SHOW : SW_HIDE;
    const int compose = m_bReadMode ? SW_HIDE : SW_SHOW;
    for (CWnd* w : {(CWnd*)&m_FromText, (CWnd*)&m_SubjectText, (CWnd*)&m_ToText, (CWnd*)&m_CcText})
        w->ShowWindow(read);
    for (CWnd* w : {(CWnd*)&m_Send, (CWnd*)&m_To, (CWnd*)&m_Subject, (CWnd*)&m_Cc})
        w->ShowWindow(compose);
    if (m_bReadMode) {
        m_Content.SendMessage(EM_SETREADONLY, TRUE);
        DragAcceptFiles(FALSE);
        m_Reply.ShowWindow(m_bReplyAllowed ? SW_SHOW : SW_HIDE);
        m_Reply.EnableWindow(m_bReplyAllowed);
    } else {
        if (!m_bReadOnly)
            m_Content.SendMessage(EM_SETREADONLY, FALSE);
        DragAcceptFiles(TRUE);
        m_Reply.ShowWindow(SW_HIDE);
    }
    if (m_bReceiverEditable) {
        for (CQorEdit* e : {&m_To, &m_Cc}) {
            e->SendMessage(EM_SETREADONLY, FALSE);
            e->ShowWindow(SW_SHOW);
        }
        m_ToText.ShowWindow(SW_HIDE);
        m_CcText.ShowWindow(SW_HIDE);
    }
    if (m_bSendEnabled) {
        m_Send.ShowWindow(SW_SHOW);
        m_Send.EnableWindow(TRUE);
    }
}

void CMailDlg::OnOK()
{
    // Plain read mode has nothing to send, so the button just closes. With sending enabled the
    // message is collected even in read mode.
    if (m_bReadMode && !m_bSendEnabled) {
        EndDialog(IDOK);
        return;
    }
    SENDDATA mail;
    CStringHelper::UncoilList(mail.recipients, m_To.GetText(), L";", false);
    CStringHelper::UncoilList(mail.copyRecipients, m_Cc.GetText(), L";", false);
    m_Content.GetWindowTextW(mail.strText);
    mail.strSubject = m_Subject.GetText();
    if (m_List.GetSafeHwnd())
        for (int y = 1; y < m_List.GetRows(); ++y)
            mail.attachements.Add(m_List.GetUserAttrib(0, y, L"FILE"));
    // A false answer leaves the dialog open with its input kept. The message is a local object, so
    // the callback must copy what it wants to keep.
    if (m_pCallback && !m_pCallback(m_pCallbackData, &mail))
        return;
    EndDialog(IDOK);
}

void CMailDlg::OnBnClickedReplyButton()
{
    if (!m_bReplyAllowed)
        return;
    CMailDlg reply(false, false, GetParent());
    reply.SetVon(I_Translate(L"Mir"), CString());
    const int colon = m_strFromId.Find(L':');
    if (colon < 0)
        reply.AddAn(CString(), m_strFromId);
    else
        reply.AddAn(m_strFromId.Mid(colon + 1), m_strFromId.Left(colon));
    reply.SetSendCallbackInfo((void*)(uintptr_t)m_pCallback, m_pCallbackData);
    reply.SetBetreff(L"Re: " + m_strSubject);
    // Works on a copy, so that this dialog's own text stays unquoted.
    CString quoted = m_strContent;
    CStringHelper::SetLinePrefix(quoted, L"> ");
    reply.SetContent(L"\r\n\r\n\r\n" + quoted);
    // The reply's OnOK ends with IDOK only once the callback has agreed or there is none, and a
    // cancelled reply leaves the flag as it was.
    if (I_RunReply(reply) != IDCANCEL)
        m_bReplied = true;
}

void CMailDlg::OnDropFiles(HDROP drop)
{
    // The drop handle is released below in either mode, even when its files are ignored.
    if (!m_bReadMode && m_List.GetSafeHwnd()) {
        // The index 0xFFFFFFFF asks for the number of files instead of a name.
        const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            wchar_t path[MAX_PATH + 1] = {};
            if (!::DragQueryFileW(drop, i, path, MAX_PATH))
                continue;
            int line = m_List.InsertDataLine(-1);
            // The file is known to the grid alone: OnOK finds it there, while opening and saving
            // stop at the end of m_Attachements and pass over it.
            m_List.SetUserAttrib(0, line, L"FILE", path);
            m_List.SetCellText(1, line, CStringHelper::GetFileName(path));
        }
        m_List.Redraw();
    }
    ::DragFinish(drop);
}

void CMailDlg::OnSize(UINT type, int cx, int cy)
{
    CColorBkDialog::OnSize(type, cx, cy);
    // WM_SIZE can arrive while the dialog is still being built, before the grid and the frame
    // exist.
    if (m_List.GetSafeHwnd() && m_AttachFrame.GetSafeHwnd()) {
        CRect frame;
        m_AttachFrame.GetWindowRect(&frame);
        // GetWindowRect gives screen coordinates, but the position is set in client coordinates.
        // The grid follows the frame's corner and keeps its size.
        ScreenToClient(&frame);
        m_List.SetWindowPos(nullptr, frame.left, frame.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CMailDlg::OnGetMinMaxInfo(MINMAXINFO* info)
{
    // Windows sends this message during creation too, before OnInitDialog has measured the window;
    // 0 then leaves the system's limits alone.
    if (m_nMinWidth > 0) {
        info->ptMinTrackSize.x = m_nMinWidth;
        info->ptMinTrackSize.y = m_nMinHeight;
    }
}

void CMailDlg::OnPaint()
{
    {
        // Its constructor and destructor validate the window; without them WM_PAINT would come
        // again and again. The inner block ends painting before the buttons are redrawn.
        CPaintDC paint(this);
    }
    for (CXButton* b : {&m_Reply, &m_Send, &m_Cancel})
        if (b->GetSafeHwnd() && b->IsWindowVisible())
            b->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

bool CMailDlg::IsExecutableType(CString path)
{
    static const wchar_t* const types[] = {
        L"exe", L"com", L"bat", L"cmd", L"scr", L"pif", L"msi", L"msp", L"lnk", L"js",  L"jse", L"vbs",
        L"vbe", L"wsf", L"wsh", L"ps1", L"psm1", L"hta", L"cpl", L"reg", L"jar", L"scf", L"url", L"inf",
        L"msc", L"application", L"gadget", L"appref-ms", L"dll", L"sys"};
    path.Trim();
    // Trailing dots and blanks are dropped by the file system.
    path.TrimRight(L". ");
    const int dot = path.ReverseFind(L'.');
    const int slash = std::max(path.ReverseFind(L'\\'), path.ReverseFind(L'/'));
    // A dot before the last separator belongs to a folder: in "C:\dir.x\file" the dot is at 6 and
    // the separator at 8, so the file has no extension.
    if (dot < 0 || dot < slash)
        return false;
    CString ext = path.Mid(dot + 1);
    for (const wchar_t* t : types)
        if (ext.CompareNoCase(t) == 0)
            return true;
    return false;
}

CString CMailDlg::SafeFileName(CString name)
{
    // Both kinds of separator count, so "..\..\evil.txt" shrinks to "evil.txt" and cannot lead out
    // of the target folder.
    const int slash = std::max(name.ReverseFind(L'\\'), name.ReverseFind(L'/'));
    if (slash >= 0)
        name = name.Mid(slash + 1);
    CString out;
    for (int i = 0; i < name.GetLength(); ++i) {
        wchar_t c = name[i];
        // wcschr would also find the closing null of the list, but a null character is already
        // caught by c < 32.
        out += (c < 32 || wcschr(L"<>:\"/\\|?*", c)) ? L'_' : c;
    }
    out.Trim();
    // Runs after the replacement; a name such as ".." becomes empty here and gets the default name
    // below.
    out.TrimRight(L". ");
    if (out.IsEmpty())
        out = L"Anhang";
    return out;
}

bool CMailDlg::I_Confirm(CString text, CString caption)
{
    return ::MessageBoxW(GetSafeHwnd(), text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CMailDlg::I_ShellOpen(CString path)
{
    ::ShellExecuteW(GetSafeHwnd(), L"open", path, nullptr, nullptr, SW_SHOWNORMAL);
}

// An empty result means that no folder was chosen, and the caller then saves nothing.
CString CMailDlg::I_ChooseFolder()
{
    CXFile file;
    CString folder;
    if (!file.BrowsePath(folder, this, I_Translate(L"Bitte wählen Sie das zielverzeichnis aus")))
        return CString();
    return folder;
}

void CMailDlg::I_Message(CString text, UINT icon) { ::MessageBoxW(GetSafeHwnd(), text, L"", MB_OK | icon); }

LRESULT CMailDlg::GridLButtonDblClk(WPARAM, LPARAM lParam)
{
    const LISTGRID_BUTTONEVENT* event = (const LISTGRID_BUTTONEVENT*)lParam;
    if (!event || event->y < 1 || event->y - 1 >= (int)m_Attachements.GetSize())
        return 0;
    CString path = m_Attachements[event->y - 1].strPath;
    // Trimmed once, so the type check, the question and the shell all see the same path.
    path.Trim();
    // Checked before the question, so that the user's yes cannot open such a file.
    if (IsExecutableType(path)) {
        I_Message(I_Translate(L"Dieser Dateityp wird aus Sicherheitsgründen nicht geöffnet:") + L"\r\n" + path,
                  MB_ICONWARNING);
        return 0;
    }
    if (I_Confirm(I_Translate(L"Soll der Anhang geöffnet werden?") + L"\r\n" + path, I_Translate(L"Dateipfad")))
        I_ShellOpen(path);
    return 0;
}

bool CMailDlg::SaveAllAttachements(CString folder)
{
    if (folder.IsEmpty())
        return false;
    if (folder.Right(1) != L"\\")
        folder += L"\\";
    for (int i = 0; i < (int)m_Attachements.GetSize(); ++i) {
        const CString target = folder + SafeFileName(m_Attachements[i].strName);
        // Two attachments whose names become equal also meet here: the second finds the first
        // one's copy. A no skips just this file, and the result can still be true.
        if (CXFile::Exists(target) &&
            !I_Confirm(I_Translate(L"Die Datei ist bereits vorhanden. Soll sie überschrieben werden?") + L"\r\n" +
                           target,
                       I_Translate(L"Speichern")))
            continue;
        // FALSE permits overwriting, which the user has agreed to by now. After a failure the
        // files copied earlier stay in the folder.
        if (!::CopyFileW(m_Attachements[i].strPath, target, FALSE)) {
            I_Message(I_Translate(L"Das Speichern ist fehlgeschlagen"), MB_ICONERROR);
            return false;
        }
    }
    return true;
}

void CMailDlg::OnSaveAllAttachements()
{
    CString folder = I_ChooseFolder();
    if (!folder.IsEmpty())
        SaveAllAttachements(folder);
}

LRESULT CMailDlg::GridRButtonDown(WPARAM, LPARAM lParam)
{
    const LISTGRID_BUTTONEVENT* event = (const LISTGRID_BUTTONEVENT*)lParam;
    if (!event || event->y < 1 || !m_List.GetSafeHwnd() || event->y >= m_List.GetRows())
        return 0;
    // OnSaveSingleAttachement reads the selected line, so the clicked line must be selected before
    // the menu appears.
    m_List.SelectLine(event->y, true, true);
    m_List.Redraw();
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return 0;
    menu.AppendMenu(MF_STRING, ID_SAVE_ATTACHEMENT, I_Translate(L"Speichern"));
    menu.AppendMenu(MF_STRING, ID_SAVE_ALL_ATTACHEMENTS, I_Translate(L"Alle speichern"));
    CPoint cursor;
    ::GetCursorPos(&cursor);
    // The chosen command arrives as WM_COMMAND.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
    // The command has been posted to the dialog by now and no longer needs the menu.
    menu.DestroyMenu();
    return 0;
}

CString CMailDlg::I_ChooseSaveFile(CString name)
{
    return CXFile::GetLoadSaveFile(false, CString(), name, L"*.*|*.*||", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                                   this);
}

bool CMailDlg::SaveAttachement(int line, CString target)
{
    if (line < 1 || line - 1 >= (int)m_Attachements.GetSize() || target.IsEmpty())
        return false;
    if (!CXFile::Copy(m_Attachements[line - 1].strPath, target)) {
        I_Message(I_Translate(L"Das Speichern ist fehlgeschlagen"), MB_ICONERROR);
        return false;
    }
    return true;
}

void CMailDlg::OnSaveSingleAttachement()
{
    if (!m_List.GetSafeHwnd())
        return;
    const int line = m_List.GetSelectedLine();
    // No selection, the title or the line of a dropped file ends quietly, before a target is asked
    // for.
    if (line < 1 || line - 1 >= (int)m_Attachements.GetSize())
        return;
    // A received name may carry folders or reserved characters: only its
    // file-name part is proposed.
    const CString target = I_ChooseSaveFile(SafeFileName(m_Attachements[line - 1].strName));
    if (!target.IsEmpty())
        SaveAttachement(line, target);
}
