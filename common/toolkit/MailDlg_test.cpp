/*
 * Drives the mail dialog as a user would and checks what it sends, opens and saves. Modal cases
 * give RunModal a list of steps that act on the open dialog, while others create it modeless and
 * send it grid events or commands. RecordMail stands in for the sender, and CScriptedMail answers
 * the questions and records what would have been opened. The two screen cases at the end use a
 * real menu, real message boxes and the shell, so they need a screen.
 */
#include <gtest/gtest.h>
#include "MailDlg.h"
#include "ListGridNotify.h"
#include "StockDialogTestUtil.h"
#include "CoreTestUtil.h"
#include <shlobj.h>

using namespace stockdialogtest;

namespace {

// Keeps one entry per callback call in each vector, so that index 1 means the second attempt to
// send. answer is what the callback returns, and thus whether the dialog may close.
struct SentMails
{
    std::vector<std::vector<std::wstring>> recipients, copies, attachements;
    std::vector<std::wstring> subjects, texts;
    bool answer = true;
};

// Copies the strings out, because the SENDDATA they belong to is gone once OnOK returns.
std::vector<std::wstring> Items(CStringArray& a)
{
    std::vector<std::wstring> out;
    for (int i = 0; i < (int)a.GetSize(); ++i)
        out.push_back(a[i].GetString());
    return out;
}

bool __cdecl RecordMail(void* data, CMailDlg::SENDDATA* mail)
{
    // data is the pointer that the test gave to SetSendCallbackInfo.
    SentMails* sent = (SentMails*)data;
    sent->recipients.push_back(Items(mail->recipients));
    sent->copies.push_back(Items(mail->copyRecipients));
    sent->attachements.push_back(Items(mail->attachements));
    sent->subjects.push_back(mail->strSubject.GetString());
    sent->texts.push_back(mail->strText.GetString());
    return sent->answer;
}

// A drop of the paths as the shell hands it over.
HGLOBAL MakeDrop(std::vector<std::wstring> paths)
{
    // Starts at 1 for the extra null that ends the list: paths of 1 and 2 characters need 1 + 2 +
    // 3 = 6.
    size_t chars = 1;
    for (auto& p : paths)
        chars += p.size() + 1;
    // GHND fills the block with zeros, which supplies the closing null of the list.
    HGLOBAL h = ::GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    DROPFILES* d = (DROPFILES*)::GlobalLock(h);
    // The names follow directly after the header, and this offset tells the shell where they
    // start.
    d->pFiles = sizeof(DROPFILES);
    d->fWide = TRUE;
    wchar_t* out = (wchar_t*)((BYTE*)d + sizeof(DROPFILES));
    for (auto& p : paths) {
        wcscpy(out, p.c_str());
        // Steps over the text and its null, so the next path begins right behind.
        out += p.size() + 1;
    }
    ::GlobalUnlock(h);
    // The receiver owns the block from here on: the dialog's drop handler releases it with
    // DragFinish.
    return h;
}

} // namespace

// The first attempt is refused and the second accepted, which shows that the dialog survives a
// refusal with its input intact. Both attempts are recorded, so the final checks look at index 1.
TEST(MailDlg, SendingSplitsTheRecipientsAndHandsOnThePresetAttachementPaths)
{
    SentMails sent;
    sent.answer = false;
    CMailDlg dlg(false, false, nullptr);
    dlg.SetTitle(L"Servicemeldung");
    dlg.SetVon(L"Werkstatt", L"werkstatt@example.de:Werkstatt");
    dlg.AddAn(L"A", L"a@example.de");
    dlg.AddAn(L"B", L"b@example.de");
    dlg.SetBetreff(L"Fehlerspeicher");
    dlg.SetContent(L"Grüße");
    dlg.AddAttachement(L"log.txt", L"C:\\daten\\log.txt");
    dlg.SetSendCallbackInfo((void*)(uintptr_t)&RecordMail, &sent);
    bool done = false;
    INT_PTR result = RunModal(
        dlg,
        {[&] {
             // Two receivers were added, but the field starts with the first one.
             EXPECT_EQ(L"a@example.de", Text(Item(dlg, CMailDlg::IDC_TO)));
             EXPECT_TRUE(Visible(Item(dlg, IDOK)));
             EXPECT_FALSE(Visible(Item(dlg, CMailDlg::IDC_REPLY)));
             // Cell 1, 1 is the name column on the first line below the title.
             EXPECT_EQ(L"log.txt", std::wstring(dlg.GetAttachementList()->GetCellStringQ(1, 1).GetString()));
             EXPECT_TRUE(Snapshot(dlg, "mail_dialog.bmp"));
             ::SetWindowTextW(Item(dlg, CMailDlg::IDC_TO), L"a@example.de; b@example.de");
             Press(dlg, IDOK);
             return true;
         },
         [&] {
             // The callback said no: the dialog stays as it was.
             EXPECT_TRUE(Shown(dlg));
             // The text typed in the previous step is still there after the refusal.
             EXPECT_EQ(L"a@example.de; b@example.de", Text(Item(dlg, CMailDlg::IDC_TO)));
             sent.answer = true;
             Press(dlg, IDOK);
             return true;
         }},
        &done);
    EXPECT_TRUE(done);
    EXPECT_EQ(IDOK, result);
    ASSERT_EQ(2u, sent.recipients.size());
    // The text is split at the semicolon alone, so the blank after it stays with the second
    // address.
    EXPECT_EQ((std::vector<std::wstring>{L"a@example.de", L" b@example.de"}), sent.recipients[1]);
    // The full path is handed on, not the name shown in the grid.
    EXPECT_EQ((std::vector<std::wstring>{L"C:\\daten\\log.txt"}), sent.attachements[1]);
    EXPECT_EQ(L"Fehlerspeicher", sent.subjects[1]);
    EXPECT_EQ(L"Grüße", sent.texts[1]);
}

// The reply runs modally inside the first dialog's button handler, so the same step list has to
// reach both windows: it finds the reply, checks and sends it, waits until it is gone and then
// closes the original.
TEST(MailDlg, AReplyQuotesTheTextAndAddressesTheSender)
{
    SentMails sent;
    CMailDlg dlg(true, true, nullptr);
    // The part before the colon becomes the receiver of the reply.
    dlg.SetVon(L"Hans", L"hans@example.de:Hans Meier");
    dlg.SetBetreff(L"Messwerte");
    dlg.SetContent(L"Zeile 1\r\nZeile 2");
    dlg.SetSendCallbackInfo((void*)(uintptr_t)&RecordMail, &sent);
    HWND reply = nullptr;
    bool done = false;
    RunModal(dlg,
             {[&] {
                  EXPECT_TRUE(Visible(Item(dlg, CMailDlg::IDC_REPLY)));
                  EXPECT_FALSE(Visible(Item(dlg, IDOK)));
                  EXPECT_EQ(L"Messwerte", Text(Item(dlg, CMailDlg::IDC_SUBJECTTEXT)));
                  Press(dlg, CMailDlg::IDC_REPLY);
                  return true;
              },
              [&] {
                  reply = ::GetActiveWindow();
                  // False as long as the first dialog is still the active window and the reply has
                  // not come up.
                  return reply && reply != dlg.GetSafeHwnd();
              },
              [&] {
                  EXPECT_EQ(L"Re: Messwerte", Text(::GetDlgItem(reply, CMailDlg::IDC_SUBJECT)));
                  EXPECT_EQ(L"hans@example.de", Text(::GetDlgItem(reply, CMailDlg::IDC_TO)));
                  // Three empty lines for the answer, then each line of the original behind "> ".
                  EXPECT_EQ(L"\r\n\r\n\r\n> Zeile 1\r\n> Zeile 2", Text(::GetDlgItem(reply, CMailDlg::IDC_CONTENT)));
                  ::PostMessageW(reply, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                  return true;
              },
              [&] {
                  // The original can be closed only after the reply's modal loop has ended.
                  if (::IsWindow(reply))
                      return false;
                  Press(dlg, IDCANCEL);
                  return true;
              }},
             &done);
    EXPECT_TRUE(done);
    EXPECT_TRUE(dlg.GetReplied());
    // The reply reached the recorder through the callback it took over from the first dialog.
    ASSERT_EQ(1u, sent.subjects.size());
    EXPECT_EQ(L"Re: Messwerte", sent.subjects[0]);
}

// The constructor allows a reply, but OnInitDialog withdraws it because no callback was set.
TEST(MailDlg, ReadModeWithoutACallbackOffersNoReply)
{
    CMailDlg dlg(true, true, nullptr);
    bool done = false;
    RunModal(dlg, {[&] {
                  EXPECT_FALSE(Visible(Item(dlg, CMailDlg::IDC_REPLY)));
                  // In read mode this button closes the dialog without trying to send.
                  Press(dlg, IDOK);
                  return true;
              }},
             &done);
    EXPECT_TRUE(done);
    EXPECT_FALSE(dlg.GetReplied());
}

TEST(MailDlg, DroppedFilesBecomeAttachementsInComposeModeOnly)
{
    // The same drop goes to both modes; only the compose dialog may take it.
    for (bool readMode : {false, true}) {
        CMailDlg dlg(readMode, false, nullptr);
        bool done = false;
        RunModal(dlg, {[&] {
                      ::SendMessageW(dlg.GetSafeHwnd(), WM_DROPFILES,
                                     (WPARAM)MakeDrop({L"C:\\mess\\kurve.csv", L"D:\\bericht.pdf"}), 0);
                      CListGrid* list = dlg.GetAttachementList();
                      if (readMode) {
                          // Just the title line: nothing was added.
                          EXPECT_EQ(1, list->GetRows());
                      } else {
                          // The title line and the two dropped files.
                          EXPECT_EQ(3, list->GetRows());
                          EXPECT_EQ(L"kurve.csv", std::wstring(list->GetCellStringQ(1, 1).GetString()));
                          // The attribute holds the full path, while the cell shows only the file
                          // name.
                          EXPECT_EQ(L"D:\\bericht.pdf",
                                    std::wstring(list->GetUserAttrib(0, 2, L"FILE").GetString()));
                      }
                      Press(dlg, IDCANCEL);
                      return true;
                  }},
                 &done);
        EXPECT_TRUE(done);
    }
}

namespace {

// The user's answers, the shell and the folder question played by the test.
class CScriptedMail : public CMailDlg
{
public:
    using CMailDlg::CMailDlg;
    // The answer to each later question, which a test may change between two actions.
    bool m_bAnswer = true;
    std::vector<std::wstring> m_Questions, m_Opened, m_Messages;
    // Records the question, so that a test can tell "not asked" from "asked and declined".
    bool I_Confirm(CString text, CString) override
    {
        m_Questions.push_back(text.GetString());
        return m_bAnswer;
    }
    void I_ShellOpen(CString path) override { m_Opened.push_back(path.GetString()); }
    void I_Message(CString text, UINT) override { m_Messages.push_back(text.GetString()); }
    std::vector<std::wstring> m_Proposed;
    // Empty plays the cancelled save dialog.
    std::wstring m_SaveTarget;
    CString I_ChooseSaveFile(CString name) override
    {
        m_Proposed.push_back(name.GetString());
        return m_SaveTarget.c_str();
    }
    // Sends the grid's notification directly, so that lines without an attachment can be tried as
    // well. The handler reads nothing but y.
    void DoubleClick(int line)
    {
        LISTGRID_BUTTONEVENT event;
        event.y = line;
        event.grid = GetAttachementList();
        ::SendMessageW(GetSafeHwnd(), WM_LISTGRID_LBUTTONDBLCLK, 0, (LPARAM)&event);
    }
};

std::wstring TempFolder(const wchar_t* name)
{
    wchar_t base[MAX_PATH];
    ::GetTempPathW(MAX_PATH, base);
    // GetTempPathW ends its result with a backslash, so the name can follow directly. A folder
    // left from an earlier run is used again.
    std::wstring folder = std::wstring(base) + name;
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

void WriteText(const std::wstring& path, const char* text)
{
    // Binary mode keeps the bytes as given, without line-end conversion.
    FILE* f = _wfopen(path.c_str(), L"wb");
    ASSERT_TRUE(f);
    fputs(text, f);
    fclose(f);
}

// Reads at most 255 bytes, enough for these short texts. A missing file gives "(missing)", which
// differs from an empty one.
std::string ReadText(const std::wstring& path)
{
    FILE* f = _wfopen(path.c_str(), L"rb");
    if (!f)
        return "(missing)";
    char buffer[256] = {};
    size_t n = fread(buffer, 1, sizeof buffer - 1, f);
    fclose(f);
    return std::string(buffer, n);
}

} // namespace

// Line numbers are one above the attachment's index: 1 is x.exe, 2 the text file and 3 the script.
TEST(MailDlg, ADoubleClickOpensNoProgramsAndAsksBeforeOpeningOthers)
{
    CScriptedMail dlg(true, false, nullptr);
    dlg.AddAttachement(L"x.exe", L"C:\\post\\x.exe");
    dlg.AddAttachement(L"x.txt", L" C:\\post\\x.txt ");
    // Upper case and a trailing dot and blank, to show that neither hides the type.
    dlg.AddAttachement(L"y.JS", L"C:\\post\\y.JS. ");
    ASSERT_TRUE(dlg.Create(CMailDlg::IDD, nullptr));
    dlg.DoubleClick(1);
    dlg.DoubleClick(3);
    EXPECT_TRUE(dlg.m_Opened.empty());
    // Programs are refused with a message and never reach the yes-or-no question.
    EXPECT_TRUE(dlg.m_Questions.empty());
    EXPECT_EQ(2u, dlg.m_Messages.size());
    // Declined: nothing opens; agreed: the trimmed path opens.
    dlg.m_bAnswer = false;
    dlg.DoubleClick(2);
    EXPECT_TRUE(dlg.m_Opened.empty());
    dlg.m_bAnswer = true;
    dlg.DoubleClick(2);
    // Both double clicks on the text file asked, but only the second was agreed to.
    ASSERT_EQ(2u, dlg.m_Questions.size());
    // The blanks around the stored path must be gone by the time it is shown and opened.
    EXPECT_NE(std::wstring::npos, dlg.m_Questions[1].find(L"C:\\post\\x.txt"));
    EXPECT_EQ((std::vector<std::wstring>{L"C:\\post\\x.txt"}), dlg.m_Opened);
    // The title line and lines past the attachments open nothing.
    dlg.DoubleClick(0);
    dlg.DoubleClick(4);
    EXPECT_EQ(1u, dlg.m_Opened.size());
    dlg.DestroyWindow();
}

// The names carry parent folders and a colon, so the copies must appear directly in the target
// folder as evil.txt and a_b.txt. Copies from an earlier run are deleted first, or the first save
// would already ask.
TEST(MailDlg, SavingAllKeepsNamesInsideTheFolderAndAsksBeforeOverwriting)
{
    const std::wstring source = TempFolder(L"kelmio_mail_src");
    const std::wstring target = TempFolder(L"kelmio_mail_dst");
    ::DeleteFileW((target + L"\\evil.txt").c_str());
    ::DeleteFileW((target + L"\\a_b.txt").c_str());
    WriteText(source + L"\\1.dat", "neu");
    WriteText(source + L"\\2.dat", "zwei");
    CScriptedMail dlg(true, false, nullptr);
    dlg.AddAttachement(L"..\\..\\evil.txt", (source + L"\\1.dat").c_str());
    dlg.AddAttachement(L"a:b.txt", (source + L"\\2.dat").c_str());
    ASSERT_TRUE(dlg.Create(CMailDlg::IDD, nullptr));
    EXPECT_TRUE(dlg.SaveAllAttachements(target.c_str()));
    EXPECT_EQ("neu", ReadText(target + L"\\evil.txt"));
    EXPECT_EQ("zwei", ReadText(target + L"\\a_b.txt"));
    // The folder held neither file, so there was nothing to ask.
    EXPECT_TRUE(dlg.m_Questions.empty());
    // Again over the existing files: declined keeps them, agreed replaces.
    WriteText(target + L"\\evil.txt", "alt");
    dlg.m_bAnswer = false;
    // A declined file counts as skipped and not as failed, so the result is still true.
    EXPECT_TRUE(dlg.SaveAllAttachements(target.c_str()));
    EXPECT_EQ(2u, dlg.m_Questions.size());
    EXPECT_EQ("alt", ReadText(target + L"\\evil.txt"));
    dlg.m_bAnswer = true;
    // A trailing backslash must not be doubled or change the target.
    EXPECT_TRUE(dlg.SaveAllAttachements((target + L"\\").c_str()));
    EXPECT_EQ("neu", ReadText(target + L"\\evil.txt"));
    dlg.DestroyWindow();
}

TEST(MailDlg, SafeFileNames)
{
    struct
    {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {{L"..\\..\\evil.txt", L"evil.txt"}, {L"C:/x/y.pdf", L"y.pdf"},     {L"a:b?.txt", L"a_b_.txt"},
                 {L"..", L"Anhang"},                 {L"bericht.pdf. ", L"bericht.pdf"}, {L"Grüße.txt", L"Grüße.txt"}};
    for (auto& c : cases)
        EXPECT_EQ(std::wstring(c.out), std::wstring(CMailDlg::SafeFileName(c.in).GetString())) << c.in;
    EXPECT_TRUE(CMailDlg::IsExecutableType(L"C:\\a\\setup.EXE"));
    EXPECT_TRUE(CMailDlg::IsExecutableType(L"skript.ps1"));
    // The extension of a folder does not count, only that of the file itself.
    EXPECT_FALSE(CMailDlg::IsExecutableType(L"C:\\a.exe\\notiz.txt"));
    EXPECT_FALSE(CMailDlg::IsExecutableType(L"ohne_endung"));
}

// Walks through four states of the save command: nothing selected, a good copy, an unreadable
// source and a cancelled save dialog. Each adds to the same recorders, so the expected counts grow
// along the way.
TEST(MailDlg, SavingOneAttachementProposesItsFileNameAndCopiesIt)
{
    const std::wstring source = TempFolder(L"kelmio_mail_src1");
    const std::wstring target = TempFolder(L"kelmio_mail_dst1");
    WriteText(source + L"\\1.dat", "eins");
    ::DeleteFileW((target + L"\\gespeichert.txt").c_str());
    CScriptedMail dlg(true, false, nullptr);
    dlg.AddAttachement(L"..\\..\\evil.txt", (source + L"\\1.dat").c_str());
    // fehlt.dat is never written, so copying it has to fail.
    dlg.AddAttachement(L"fehlt.txt", (source + L"\\fehlt.dat").c_str());
    ASSERT_TRUE(dlg.Create(CMailDlg::IDD, nullptr));
    CListGrid* list = dlg.GetAttachementList();
    // Nothing selected: nothing is asked.
    dlg.SendMessage(WM_COMMAND, CMailDlg::ID_SAVE_ATTACHEMENT);
    EXPECT_TRUE(dlg.m_Proposed.empty());
    list->SelectLine(1, true, true);
    dlg.m_SaveTarget = target + L"\\gespeichert.txt";
    dlg.SendMessage(WM_COMMAND, CMailDlg::ID_SAVE_ATTACHEMENT);
    // The proposal is the file-name part alone; the target the user picks may be named
    // differently.
    EXPECT_EQ((std::vector<std::wstring>{L"evil.txt"}), dlg.m_Proposed);
    EXPECT_EQ("eins", ReadText(target + L"\\gespeichert.txt"));
    EXPECT_TRUE(dlg.m_Messages.empty());
    // A file that cannot be read is reported.
    list->SelectLine(2, true, true);
    dlg.m_SaveTarget = target + L"\\zwei.txt";
    dlg.SendMessage(WM_COMMAND, CMailDlg::ID_SAVE_ATTACHEMENT);
    ASSERT_EQ(2u, dlg.m_Proposed.size());
    EXPECT_EQ(L"fehlt.txt", dlg.m_Proposed[1]);
    // A single message: the copy that worked before reported nothing.
    EXPECT_EQ((std::vector<std::wstring>{L"Das Speichern ist fehlgeschlagen"}), dlg.m_Messages);
    // The save dialog cancelled: nothing copied, nothing reported.
    dlg.m_SaveTarget.clear();
    dlg.SendMessage(WM_COMMAND, CMailDlg::ID_SAVE_ATTACHEMENT);
    // The dialog proposed a name for the third time, but the message count stays at 1.
    EXPECT_EQ(3u, dlg.m_Proposed.size());
    EXPECT_EQ(1u, dlg.m_Messages.size());
    dlg.DestroyWindow();
}

namespace {

// A parent that answers the translation request by bracketing the text.
class CTranslatingParent : public CWnd
{
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Changes the caller's string in place, as the dialog expects, so a translated text shows
        // up as "[Speichern]".
        if (message == CMailDlg::WM_TRANSLATE && lParam) {
            CString* text = (CString*)lParam;
            *text = L"[" + *text + L"]";
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The popup menus the dialog opens, read as they open and closed again.
class CMenuWatchingMail : public CMailDlg
{
public:
    using CMailDlg::CMailDlg;
    // One entry per opened menu, each a list of command number and text.
    std::vector<std::vector<std::pair<UINT, std::wstring>>> m_Menus;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Comes when the menu is about to show, with its items already in place. TrackPopupMenu
        // blocks until the menu closes, so closing it from here lets the test go on without a
        // click.
        if (message == WM_INITMENUPOPUP) {
            HMENU menu = (HMENU)wParam;
            std::vector<std::pair<UINT, std::wstring>> items;
            for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
                wchar_t text[128] = {};
                ::GetMenuStringW(menu, i, text, 128, MF_BYPOSITION);
                items.push_back({::GetMenuItemID(menu, i), text});
            }
            m_Menus.push_back(items);
            ::EndMenu();
        }
        return CMailDlg::WindowProc(message, wParam, lParam);
    }
};

// Sends the event synchronously: the call returns after the dialog's handler has finished,
// including any menu or message box it opened.
void SendGridEvent(CMailDlg& dlg, UINT message, int line)
{
    LISTGRID_BUTTONEVENT event;
    event.x = 1;
    event.y = line;
    event.grid = dlg.GetAttachementList();
    ::SendMessageW(dlg.GetSafeHwnd(), message, 0, (LPARAM)&event);
}

// The visible message box of the calling thread owned by owner, with the
// texts of its items joined.
HWND OwnedMessageBox(HWND owner, std::wstring* texts)
{
    // Carries the owner in and the window found out, as the enumeration callback gets a single
    // parameter.
    struct Find
    {
        HWND owner, found;
    } find = {owner, nullptr};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND w, LPARAM data) -> BOOL {
            Find* f = (Find*)data;
            char name[16] = {};
            ::GetClassNameA(w, name, sizeof name);
            // "#32770" is the window class of dialogs and message boxes. The mail dialog has it as
            // well, so the comparison of the owner is what picks out the box.
            if (strcmp(name, "#32770") || !::IsWindowVisible(w) || ::GetWindow(w, GW_OWNER) != f->owner)
                return TRUE;
            f->found = w;
            // FALSE ends the enumeration at the first match.
            return FALSE;
        },
        (LPARAM)&find);
    if (find.found && texts) {
        texts->clear();
        ::EnumChildWindows(
            find.found,
            [](HWND w, LPARAM data) -> BOOL {
                // The buttons are child windows too, so their captions land in the joined text;
                // the checks therefore search in it instead of comparing the whole.
                wchar_t text[512] = {};
                ::GetWindowTextW(w, text, 512);
                *(std::wstring*)data += std::wstring(text) + L"|";
                return TRUE;
            },
            (LPARAM)texts);
    }
    return find.found;
}

// The handler of a file type for the length of a test: the recorder
// beside the test program, started with the opened path. The prefix's
// shell reads the machine's classes only, so the type's entry there is
// changed and its old value put back afterwards (the screen case runs
// alone).
class CRecordingFileType
{
public:
    explicit CRecordingFileType(const wchar_t* extension) : m_Extension(extension)
    {
        wchar_t exe[MAX_PATH];
        DWORD n = ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
        // Cuts the program's name off after the last backslash, leaving the folder with its
        // separator.
        while (n > 0 && exe[n - 1] != L'\\')
            --n;
        exe[n] = 0;
        m_Recorder = std::wstring(exe) + L"open_recorder.exe";
        // Must happen before the type is pointed at the recorder, or the old value would be lost.
        m_bHadType = GetDefault(m_Extension, m_OldType);
        // Both parts are quoted because either path may contain blanks; the shell puts the opened
        // file in place of %1.
        const std::wstring command = L"\"" + m_Recorder + L"\" \"%1\"";
        m_bOk = SetDefault(kProgId + std::wstring(L"\\shell\\open\\command"), command) &&
                SetDefault(m_Extension, kProgId);
    }
    ~CRecordingFileType()
    {
        // With no former value there is nothing to put back, so the extension's key is removed.
        // The handler's own key goes in both cases.
        if (m_bHadType)
            SetDefault(m_Extension, m_OldType);
        else
            ::RegDeleteTreeW(HKEY_CLASSES_ROOT, m_Extension.c_str());
        ::RegDeleteTreeW(HKEY_CLASSES_ROOT, kProgId);
    }
    // Also checks that the recorder exists, since registering a missing program would succeed and
    // the test would fail only after its long wait.
    bool Ok() const { return m_bOk && ::GetFileAttributesW(m_Recorder.c_str()) != INVALID_FILE_ATTRIBUTES; }

private:
    static constexpr const wchar_t* kProgId = L"KelmioTest.OpenRecorder";
    static bool GetDefault(const std::wstring& key, std::wstring& value)
    {
        wchar_t buffer[256] = {};
        // The size is given in bytes, not characters.
        LONG size = sizeof buffer;
        if (::RegQueryValueW(HKEY_CLASSES_ROOT, key.c_str(), buffer, &size) != ERROR_SUCCESS)
            return false;
        value = buffer;
        return true;
    }
    static bool SetDefault(const std::wstring& key, const std::wstring& value)
    {
        HKEY h = nullptr;
        // Opens the key or creates it with its missing parents; a result other than 0 is an error.
        if (::RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr))
            return false;
        const LONG r = ::RegSetValueExW(h, nullptr, 0, REG_SZ, (const BYTE*)value.c_str(),
                                        (DWORD)((value.size() + 1) * sizeof(wchar_t)));
        ::RegCloseKey(h);
        return r == ERROR_SUCCESS;
    }
    std::wstring m_Extension, m_Recorder, m_OldType;
    bool m_bHadType = false;
    bool m_bOk = false;
};

} // namespace

// The right click opens a real popup menu, which CMenuWatchingMail reads and closes while the
// handler waits in it.
TEST(ScreenMailDlg, ARightClickSelectsTheLineAndOffersBothSaveCommandsTranslated)
{
    KELMIO_REQUIRE_SCREEN();
    CTranslatingParent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"parent", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    CMenuWatchingMail dlg(true, false, &parent);
    dlg.AddAttachement(L"a.txt", L"C:\\post\\a.txt");
    dlg.AddAttachement(L"b.txt", L"C:\\post\\b.txt");
    ASSERT_TRUE(dlg.Create(CMailDlg::IDD, &parent));
    dlg.ShowWindow(SW_SHOW);
    // A popup menu expects its owner in the foreground.
    dlg.SetForegroundWindow();
    // The title line offers nothing.
    SendGridEvent(dlg, WM_LISTGRID_RBUTTONDOWN, 0);
    EXPECT_TRUE(dlg.m_Menus.empty());
    SendGridEvent(dlg, WM_LISTGRID_RBUTTONDOWN, 2);
    ASSERT_EQ(1u, dlg.m_Menus.size());
    // The brackets prove that the texts went through the parent.
    const std::vector<std::pair<UINT, std::wstring>> expected = {{1000u, L"[Speichern]"},
                                                                 {1001u, L"[Alle speichern]"}};
    EXPECT_EQ(expected, dlg.m_Menus[0]);
    EXPECT_EQ(2, dlg.GetAttachementList()->GetSelectedLine());
    dlg.DestroyWindow();
    parent.DestroyWindow();
}

// The real shell and message boxes: the box is answered from the timer
// script, the text type opens through a handler registered for the test.
TEST(ScreenMailDlg, ADoubleClickAsksAndOpensThroughTheFileAssociation)
{
    KELMIO_REQUIRE_SCREEN();
    CRecordingFileType handler(L".txt");
    // Stops here when the handler could not be set up, before anything is opened.
    ASSERT_TRUE(handler.Ok());
    const std::wstring folder = TempFolder(L"kelmio_mail_open");
    const std::wstring text = folder + L"\\x.txt", program = folder + L"\\x.exe";
    WriteText(text, "text");
    // The content does not matter: the dialog judges by the extension alone.
    WriteText(program, "MZ");
    const std::wstring record = folder + L"\\opened.txt";
    ::DeleteFileW(record.c_str());
    ::SetEnvironmentVariableW(L"KELMIO_OPEN_OUT", record.c_str());
    CMailDlg dlg(true, false, nullptr);
    dlg.AddAttachement(L"x.exe", program.c_str());
    dlg.AddAttachement(L"x.txt", text.c_str());
    ASSERT_TRUE(dlg.Create(CMailDlg::IDD, nullptr));
    dlg.ShowWindow(SW_SHOW);
    const HWND owner = dlg.GetSafeHwnd();
    std::wstring warning, question;
    {
        // The program is refused with a warning naming it; the box is closed.
        TestTimerScript script({[&] {
            HWND box = OwnedMessageBox(owner, &warning);
            if (box)
                ::PostMessageW(box, WM_COMMAND, IDOK, 0);
            return box != nullptr;
        }});
        SendGridEvent(dlg, WM_LISTGRID_LBUTTONDBLCLK, 1);
        EXPECT_TRUE(script.Done());
    }
    // The warning names the full path of the refused file.
    EXPECT_NE(std::wstring::npos, warning.find(program)) << warning;
    {
        // The same arrangement as before, but this box is answered with yes so that the shell
        // opens the file.
        TestTimerScript script({[&] {
            HWND box = OwnedMessageBox(owner, &question);
            if (box)
                ::PostMessageW(box, WM_COMMAND, IDYES, 0);
            return box != nullptr;
        }});
        SendGridEvent(dlg, WM_LISTGRID_LBUTTONDBLCLK, 2);
        EXPECT_TRUE(script.Done());
    }
    EXPECT_NE(std::wstring::npos, question.find(text)) << question;
    // The recorder renames its finished file into place; under load the
    // name may be seen a moment before another process can open it, so the
    // wait is for the text itself.
    std::string expected(text.begin(), text.end());
    // The recorder is another process and finishes in its own time, so the test waits up to 15
    // seconds for its file.
    PumpUntil([&] { return ReadText(record) == expected; }, 15000);
    EXPECT_EQ(expected, ReadText(record));
    dlg.DestroyWindow();
    ::SetEnvironmentVariableW(L"KELMIO_OPEN_OUT", nullptr);
}
