// The online update in the running program (Kelmio_Core.exe started by
// app/shell/update_window.py beside an FTP server that stops sending
// midway): this test is its user in a process of its own, with real input
// only. It chooses "Hilfe" -> "Nach Update suchen", names the local file in
// the save dialog, watches the download window show the bytes received
// while the main window keeps answering, clicks "Abbrechen" and ends the
// program with Alt+F4. What it saw goes into steps.txt and pictures.
//
// KELMIO_WINDOW_UPDATE: the local file to name (set by the script);
// KELMIO_ROAD_DIR: the bench folder; KELMIO_FTP_PASSWORD: the account's.
#include "UpdateCheck.h"
#include "UpdateDownloadDlg.h"
#include "WindowUserTestUtil.h"
#include <gtest/gtest.h>

using namespace winuser;

TEST(WindowUpdate, CutTransferShowsItsProgressAndAbbrechenEndsIt)
{
    const std::wstring saved = Env(L"KELMIO_WINDOW_UPDATE");
    if (saved.empty())
        GTEST_SKIP() << "run by update_window.py beside the running program";
    // The installation's account: its password stands protected for the
    // user, as the installation keeps it.
    ASSERT_TRUE(CUpdateCheck::StoreServerPassword(Env(L"KELMIO_FTP_PASSWORD").c_str()));
    ProgramUser user;
    ASSERT_TRUE(user.FindMain()) << "no main window of Kelmio_Core.exe";
    WaitFor([&] { return !ListBoxLines(user.Output()).empty(); }, 20000);
    const RECT mainRect = RectOf(user.main);
    ClickAt(POINT{mainRect.left + 60, mainRect.top + 60});
    WaitFor([&] { return ::GetForegroundWindow() == user.main; }, 5000);
    WaitUntilIdle(user.pid, user.main);

    // "Hilfe" (Alt+H), its fourth entry "Nach Update suchen" clicked.
    auto popupOpen = [&] { return user.TopDialog([](HWND w) { return TextOf(w) == L"NOXMenu"; }); };
    KeyStateReal(VK_MENU, true);
    KeyReal('H');
    KeyStateReal(VK_MENU, false);
    HWND popup = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (popup = popupOpen()) != nullptr; }, 20000)) << "Alt+H opens no popup";
    WaitUntilIdle(user.pid, popup);
    SaveScreenBmp(user.Artefact("update_menu.bmp").c_str(), RectOf(popup));
    // Its rows are 18 pixels high: the fourth one's middle.
    const RECT rows = RectOf(popup);
    ClickAt(POINT{rows.left + 60, rows.top + 3 * 18 + 8});

    // The save dialog, the local file typed into its name field.
    HWND fileDialog = user.WaitDialog([](HWND w) { return ClassOf(w) == L"#32770" && ::GetWindow(w, GW_OWNER); });
    ASSERT_NE(nullptr, fileDialog) << "\"Nach Update suchen\" shows no save dialog";
    user.log.Line("filedialog", TextOf(fileDialog));
    EXPECT_TRUE(WaitForNameField(fileDialog)) << "the save dialog's name field has no focus";
    TypeReal(saved.c_str());
    KeyReal(VK_RETURN);

    // The download window: the bytes the server sent, then nothing more.
    HWND download = user.WaitDialog([](HWND w) { return TextOf(w) == L"Update herunterladen"; });
    ASSERT_NE(nullptr, download) << "no download window";
    HWND bytes = ::GetDlgItem(download, CUpdateDownloadDlg::IDC_BYTES);
    EXPECT_TRUE(WaitFor([&] { return TextOf(bytes) == L"65.536 von 200.000 Bytes"; }, 60000))
        << "the download window shows " << Utf8(TextOf(bytes));
    user.log.Line("download", AllTexts(download));
    // The program answers meanwhile: its main window and the download
    // window serve what is sent to them.
    DWORD_PTR result = 0;
    EXPECT_NE(0, ::SendMessageTimeoutW(user.main, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &result))
        << "the main window does not answer during the download";
    EXPECT_NE(0, ::SendMessageTimeoutW(::GetDlgItem(download, CUpdateDownloadDlg::IDC_PROGRESS), PBM_GETPOS, 0, 0,
                                       SMTO_NORMAL, 20000, &result));
    EXPECT_EQ(327u, result); // per mille
    WaitUntilIdle(user.pid, download);
    SaveScreenBmp(user.Artefact("update_download.bmp").c_str(), RectOf(download));

    // "Abbrechen" with the mouse: the window goes, no box follows.
    HWND cancel = ::GetDlgItem(download, IDCANCEL);
    ASSERT_NE(nullptr, cancel);
    EXPECT_EQ(L"Abbrechen", TextOf(cancel));
    ClickAt(Centre(RectOf(cancel)));
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(download) || !::IsWindowVisible(download); }, 20000))
        << "\"Abbrechen\" leaves the download window open";
    EXPECT_TRUE(user.NoDialog(5000)) << "a box after \"Abbrechen\": "
                                     << Utf8(AllTexts(user.TopDialog([](HWND w) { return ::GetWindow(w, GW_OWNER) != nullptr; })));
    // The program removes what came so far once the window has gone.
    EXPECT_TRUE(WaitFor([&] { return ::GetFileAttributesW(saved.c_str()) == INVALID_FILE_ATTRIBUTES; }, 20000))
        << "the cut download was kept";
    user.log.Line("after-cancel", TextOf(user.main));
    SaveScreenBmp(user.Artefact("update_after.bmp").c_str(), RectOf(user.main));

    // The end, with Alt+F4: the window goes and the process ends.
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, user.pid);
    ::SetForegroundWindow(user.main);
    WaitFor([&] { return ::GetForegroundWindow() == user.main; }, 10000);
    AltF4();
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(user.main); }, 30000)) << "the window did not close";
    if (process) {
        EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process, 60000)) << "the program's process did not end";
        ::CloseHandle(process);
    }
    user.log.Line("end", L"closed");
}
