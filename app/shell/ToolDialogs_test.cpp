// The about box and the text input with its font: the preview's size
// headless; on the screen the texts, the colours and the font, each
// dialog's picture kept as an artefact (about_box.bmp, text_font.bmp in
// the build folder).
#include "MFCApplication1App.h"
#include "MFCApplication1Dlg.h"
#include "NoxSettings.h"
#include "ScreenBmpTestUtil.h"
#include "TextFontDialog.h"
#include "ToolAboutDlg.h"
#include "WindowTestUtil.h"
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Dispatches messages for about ms milliseconds, so that queued painting gets done while a test
// step waits. The unsigned subtraction stays right when the tick count wraps to zero, and the
// short sleep keeps the loop from spinning.
void Pump(DWORD ms)
{
    DWORD start = ::GetTickCount();
    MSG msg;
    while (::GetTickCount() - start < ms) {
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::Sleep(10);
    }
}

// Takes client coordinates but reads the screen's own device context, so a window lying on top
// would be read instead. RunSteps therefore makes the dialog topmost first.
COLORREF ScreenPixel(HWND window, int x, int y)
{
    POINT p = {x, y};
    ::ClientToScreen(window, &p);
    HDC screen = ::GetDC(nullptr);
    COLORREF c = ::GetPixel(screen, p.x, p.y);
    ::ReleaseDC(nullptr, screen);
    return c;
}

// The darkest pixel's brightness in a client rectangle of the window.
int Darkest(HWND window, RECT r)
{
    // Brightness is the sum red + green + blue, so the start value 765 is white and an empty
    // rectangle returns it. The tests' limit of 200 is about 67 for each channel.
    int darkest = 255 * 3;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            COLORREF c = ScreenPixel(window, x, y);
            darkest = std::min(darkest, GetRValue(c) + GetGValue(c) + GetBValue(c));
        }
    return darkest;
}

// The test's steps run from a timer inside the dialog's modal loop.
std::function<void(CDialog*)> g_steps;
// A timer callback gets no pointer of the caller's, so the dialog and its steps travel through
// these two globals. RunDialog sets them for one dialog at a time and must not be nested.
CDialog* g_dialog = nullptr;

// The timer is killed first, which makes it fire once: Pump dispatches messages, and a live timer
// would start the steps again inside themselves.
void CALLBACK RunSteps(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    // The dialog may not be created or shown yet when the first timer fires; a new timer then
    // tries again after 50 ms.
    if (!g_dialog->GetSafeHwnd() || !::IsWindowVisible(g_dialog->GetSafeHwnd())) {
        ::SetTimer(nullptr, 0, 50, RunSteps);
        return;
    }
    ::SetWindowPos(g_dialog->GetSafeHwnd(), HWND_TOPMOST, 60, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    ::SetForegroundWindow(g_dialog->GetSafeHwnd());
    // Leaves time for the move and the repaint to reach the screen before the steps read pixels.
    Pump(300);
    g_steps(g_dialog);
}

// The timer has to be set before DoModal, which returns only once the dialog has closed; the modal
// loop then delivers it. The steps must close the dialog themselves. They post the command instead
// of sending it, so that the dialog ends after they have returned.
INT_PTR RunDialog(CDialog& dlg, std::function<void(CDialog*)> steps)
{
    g_steps = steps;
    g_dialog = &dlg;
    ::SetTimer(nullptr, 0, 100, RunSteps);
    INT_PTR result = dlg.DoModal();
    g_dialog = nullptr;
    return result;
}

// The buffer limits the text to 255 characters.
CString Text(HWND dialog, int id)
{
    wchar_t buf[256] = L"";
    ::GetDlgItemTextW(dialog, id, buf, 256);
    return buf;
}

// Asks the edit control for the font it draws with, not the dialog for its LOGFONT, so the tests
// see the preview that is really in use. Without a font the result is 0.
LONG EditFontHeight(HWND dialog)
{
    HFONT font = (HFONT)::SendDlgItemMessageW(dialog, CTextFontDialog::IDC_TEXT, WM_GETFONT, 0, 0);
    LOGFONTW lf = {};
    if (!font || !::GetObjectW(font, sizeof(lf), &lf))
        return 0;
    return lf.lfHeight;
}

// The font dialog answered by the test: the next font, or a cancel.
class CAnsweredTextFontDialog : public CTextFontDialog
{
public:
    using CTextFontDialog::CTextFontDialog;
    bool m_bAnswer = false;
    LONG m_nAnswerHeight = 0;
    int m_nAsked = 0;

protected:
    // Stands in for the question to the user. A false answer leaves the font untouched, like a
    // cancel; a true one changes height and italic and keeps the other fields. The count includes
    // cancelled questions.
    bool AskFont(LOGFONT& font) override
    {
        ++m_nAsked;
        if (!m_bAnswer)
            return false;
        font.lfHeight = m_nAnswerHeight;
        font.lfItalic = TRUE;
        return true;
    }
};

// In a LOGFONT a negative height is the character height and a positive one the cell height; width
// 0 lets GDI pick a matching width.
LOGFONT Font(LONG height, LONG width = 0)
{
    LOGFONT lf = {};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfWeight = FW_NORMAL;
    wcscpy(lf.lfFaceName, L"Arial");
    return lf;
}

} // namespace

TEST(TextFontPreview, SixTenthsTowardZero)
{
    // Both signs are covered because truncation and rounding down differ below zero: -7 * 0.6 =
    // -4.2 must give -4, not -5, and -9 * 0.6 = -5.4 must give -5. A size of 1 shrinks to 0.
    struct Case
    {
        LONG height, width, previewHeight, previewWidth;
    } cases[] = {{-40, 0, -24, 0}, {-5, 0, -3, 0}, {-1, 1, 0, 0}, {40, 10, 24, 6}, {-7, 7, -4, 4}, {0, -9, 0, -5}};
    for (const Case& c : cases) {
        LOGFONT font = Font(c.height, c.width);
        // Bold and underline differ from what Font sets, so a preview that rebuilt the font
        // instead of copying it would be noticed.
        font.lfWeight = FW_BOLD;
        font.lfUnderline = TRUE;
        LOGFONT preview = CTextFontDialog::PreviewOf(font);
        EXPECT_EQ(c.previewHeight, preview.lfHeight) << c.height;
        EXPECT_EQ(c.previewWidth, preview.lfWidth) << c.width;
        // Everything else stays.
        EXPECT_EQ(FW_BOLD, preview.lfWeight);
        EXPECT_EQ(TRUE, preview.lfUnderline);
        EXPECT_STREQ(L"Arial", preview.lfFaceName);
    }
}

class ScreenToolDialogs : public ::testing::Test
{
protected:
    // Runs before each test of this fixture. The preview test above stays outside it because it
    // opens no window.
    void SetUp() override { WINDOW_REQUIRE_SCREEN(); }
};

TEST_F(ScreenToolDialogs, AboutBoxShowsNameIconAndVersion)
{
    CMFCApplication1Dlg main;
    main.m_strAppName = L"Kelmio Prüfstand";
    CToolAboutDlg dlg(&main, nullptr);
    INT_PTR result = RunDialog(dlg, [&](CDialog* d) {
        HWND w = d->GetSafeHwnd();
        CString caption;
        d->GetWindowText(caption);
        EXPECT_EQ(CString(L"Info"), caption);
        EXPECT_EQ(CString(L"Kelmio Prüfstand"), Text(w, CToolAboutDlg::IDC_APPNAME));
        // The test program's version record, read here on its own.
        wchar_t path[MAX_PATH];
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        // A size of 0 means the program has no version record; the numbers then stay 0 and the box
        // is expected to show V 0.0.0.0.
        DWORD handle = 0, size = GetFileVersionInfoSizeW(path, &handle);
        WORD v[4] = {0, 0, 0, 0};
        if (size) {
            std::vector<BYTE> data(size);
            VS_FIXEDFILEINFO* info = nullptr;
            UINT length = 0;
            // VerQueryValueW returns a pointer into data, not a copy, so the numbers are taken out
            // while the vector still lives.
            if (GetFileVersionInfoW(path, 0, size, data.data()) &&
                VerQueryValueW(data.data(), L"\\", (LPVOID*)&info, &length) && info) {
                // Each 32-bit half packs two numbers, the first in the high word: 0x00020008 gives
                // 2 and 8.
                v[0] = HIWORD(info->dwFileVersionMS);
                v[1] = LOWORD(info->dwFileVersionMS);
                v[2] = HIWORD(info->dwFileVersionLS);
                v[3] = LOWORD(info->dwFileVersionLS);
            }
        }
        CString expected;
        expected.Format(L"V %d.%d.%d.%d", v[0], v[1], v[2], v[3]);
        EXPECT_EQ(expected, Text(w, CToolAboutDlg::IDC_VERSION));
        // Gathers the texts of all child windows in their window order, so an added, missing or
        // moved control fails the comparison as well as a wrong text.
        std::vector<std::wstring> lines;
        for (HWND child = ::GetWindow(w, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            wchar_t buf[256] = L"";
            ::GetWindowTextW(child, buf, 256);
            lines.push_back(buf);
        }
        // The icon's static holds the resource's number as its text.
        ASSERT_EQ(6u, lines.size());
        // 0x82 is 130. The raw text starts with the unprintable 0xFFFF, so it is replaced by a
        // readable word, and a failed comparison can be understood from its output.
        lines[1] = lines[1] == std::wstring(L"\xFFFF\x82") ? L"icon 130" : L"other: " + lines[1];
        EXPECT_EQ((std::vector<std::wstring>{L"Kelmio Prüfstand", L"icon 130", expected.Std(), L"",
                                             L"Logik für Fahrzeugsteuergeräte", L"OK"}),
                  lines);
        Pump(200);
        // The background of the profile's highlight colour, the icon's
        // blue tile in the middle, dark text in the name's line.
        CNoxSettings look;
        CRect client;
        ::GetClientRect(w, &client);
        EXPECT_EQ(look.Col_MenuHighlightColor, ScreenPixel(w, 3, client.bottom / 2));
        EXPECT_EQ(look.Col_MenuHighlightColor, ScreenPixel(w, client.right - 3, 3));
        // The rectangle is in dialog units, which MapDialogRect turns into pixels for the dialog's
        // font. The sample point then lies 4 pixels inside its upper left corner.
        RECT unit = {72, 18, 92, 38};
        ::MapDialogRect(w, &unit);
        COLORREF tile = ScreenPixel(w, unit.left + 4, unit.top + 4);
        EXPECT_GT(GetBValue(tile), 120) << std::hex << tile;
        EXPECT_LT(GetRValue(tile), 60) << std::hex << tile;
        RECT name = {6, 6, 156, 14};
        ::MapDialogRect(w, &name);
        EXPECT_LT(Darkest(w, name), 200) << "the name is drawn";
        RECT shot;
        ::GetWindowRect(w, &shot);
        EXPECT_TRUE(SaveScreenBmp("..\\about_box.bmp", shot));
        ::PostMessageW(w, WM_COMMAND, IDOK, 0);
    });
    // DoModal gives -1 when the dialog cannot be created, so this also catches a box that never
    // opened and whose steps never ran.
    EXPECT_EQ(IDOK, result);
}

TEST_F(ScreenToolDialogs, TextFontDialogPreviewsAndKeepsTheCallersValues)
{
    CMFCApplication1Dlg main;
    // Editable: the preview at 0.6, a cancelled font dialog changes
    // nothing, a chosen font is previewed anew, OK takes the edited text.
    CAnsweredTextFontDialog dlg(&main, nullptr);
    dlg.m_LogFont = Font(-40);
    dlg.m_strText = L"Drehzahl größer 3000";
    INT_PTR result = RunDialog(dlg, [&](CDialog* d) {
        HWND w = d->GetSafeHwnd();
        CString caption;
        d->GetWindowText(caption);
        EXPECT_EQ(CString(L"Texteingabe"), caption);
        EXPECT_EQ(CString(L"Drehzahl größer 3000"), Text(w, CTextFontDialog::IDC_TEXT));
        EXPECT_EQ(CString(L"Schriftart"), Text(w, CTextFontDialog::IDC_FONT));
        // -40 * 0.6 = -24: the edit control shows the reduced font while m_LogFont keeps the full
        // size.
        EXPECT_EQ(-24, EditFontHeight(w));
        Pump(200);
        CNoxSettings look;
        CRect client;
        ::GetClientRect(w, &client);
        EXPECT_EQ(look.Col_MainBackground, ScreenPixel(w, client.right / 2, client.bottom - 2));
        // Without the selection the text is drawn dark on white.
        ::SendDlgItemMessageW(w, CTextFontDialog::IDC_TEXT, EM_SETSEL, 0, 0);
        Pump(100);
        // The edit control's place in dialog units. It is shrunk by 3 pixels on each side after
        // mapping, so that a dark border is not taken for text.
        RECT edit = {6, 6, 300, 30};
        ::MapDialogRect(w, &edit);
        ::InflateRect(&edit, -3, -3);
        EXPECT_LT(Darkest(w, edit), 200) << "the text is drawn";
        RECT shot;
        ::GetWindowRect(w, &shot);
        EXPECT_TRUE(SaveScreenBmp("..\\text_font.bmp", shot));

        // The click is sent, not posted, so the button's handler has finished before the next
        // checks. A cancel has to leave both the stored font and the preview as they were.
        dlg.m_bAnswer = false;
        ::SendMessageW(w, WM_COMMAND, MAKEWPARAM(CTextFontDialog::IDC_FONT, BN_CLICKED),
                       (LPARAM)::GetDlgItem(w, CTextFontDialog::IDC_FONT));
        EXPECT_EQ(1, dlg.m_nAsked);
        EXPECT_EQ(-40, dlg.m_LogFont.lfHeight);
        EXPECT_EQ(-24, EditFontHeight(w));
        dlg.m_bAnswer = true;
        dlg.m_nAnswerHeight = -5;
        ::SendMessageW(w, WM_COMMAND, MAKEWPARAM(CTextFontDialog::IDC_FONT, BN_CLICKED),
                       (LPARAM)::GetDlgItem(w, CTextFontDialog::IDC_FONT));
        EXPECT_EQ(-5, dlg.m_LogFont.lfHeight);
        EXPECT_EQ(TRUE, dlg.m_LogFont.lfItalic);
        // -5 * 0.6 = -3, which shows that the preview is made from the newly chosen font and not
        // from the earlier preview.
        EXPECT_EQ(-3, EditFontHeight(w));
        ::SetDlgItemTextW(w, CTextFontDialog::IDC_TEXT, L"Druck über 5 bar");
        ::PostMessageW(w, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(IDOK, result);
    // The window is gone by now, so the text is checked in the member that OK filled.
    EXPECT_EQ(CString(L"Druck über 5 bar"), dlg.m_strText);
    EXPECT_EQ(-5, dlg.m_LogFont.lfHeight);

    // Read-only: the text cannot be typed over, the font can be changed,
    // OK gives the text back unchanged.
    CAnsweredTextFontDialog fixed(&main, nullptr);
    fixed.m_LogFont = Font(-20);
    fixed.m_strText = L"Ausgang fest";
    fixed.m_bEditable = false;
    result = RunDialog(fixed, [&](CDialog* d) {
        HWND w = d->GetSafeHwnd();
        HWND edit = ::GetDlgItem(w, CTextFontDialog::IDC_TEXT);
        // ES_READONLY makes the control ignore typed characters. The WM_CHAR sent next takes the
        // same way as a key press and must leave the text alone.
        EXPECT_TRUE(::GetWindowLongW(edit, GWL_STYLE) & ES_READONLY);
        ::SendMessageW(edit, WM_CHAR, L'x', 0);
        EXPECT_EQ(CString(L"Ausgang fest"), Text(w, CTextFontDialog::IDC_TEXT));
        EXPECT_EQ(-12, EditFontHeight(w));
        fixed.m_bAnswer = true;
        fixed.m_nAnswerHeight = -30;
        ::SendMessageW(w, WM_COMMAND, MAKEWPARAM(CTextFontDialog::IDC_FONT, BN_CLICKED),
                       (LPARAM)::GetDlgItem(w, CTextFontDialog::IDC_FONT));
        // -30 * 0.6 = -18: read-only applies to the text, while the font button goes on working.
        EXPECT_EQ(-18, EditFontHeight(w));
        ::PostMessageW(w, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(CString(L"Ausgang fest"), fixed.m_strText);
    EXPECT_EQ(-30, fixed.m_LogFont.lfHeight);

    // Cancel leaves the caller's text.
    CAnsweredTextFontDialog cancelled(&main, nullptr);
    cancelled.m_LogFont = Font(-40);
    cancelled.m_strText = L"bleibt";
    // The control's text is changed before the cancel, so a dialog that copied it back on every
    // way out would fail here.
    result = RunDialog(cancelled, [&](CDialog* d) {
        ::SetDlgItemTextW(d->GetSafeHwnd(), CTextFontDialog::IDC_TEXT, L"geändert");
        ::PostMessageW(d->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ(CString(L"bleibt"), cancelled.m_strText);
}

// The test above compares the box with the record of the test program itself. Here a second
// program with known numbers shows the box, and it is handed two paths: one for the picture and
// one for the texts, both read back below.
TEST_F(ScreenToolDialogs, AboutBoxShowsTheVersionOfTheRunningProgramFile)
{
    // about_probe.exe carries the version record 2.8.0.0.
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder(self);
    // The + 1 keeps the trailing backslash, so file names can be appended directly. Without a
    // backslash npos + 1 is 0 and the folder is empty.
    folder = folder.substr(0, folder.rfind(L'\\') + 1);
    std::wstring picture = folder + L"..\\about_box_probe.bmp";
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process number keeps test programs running side by side apart. A leftover file of that
    // name is deleted, since it could pass for the probe's output.
    std::wstring texts = std::wstring(temp) + L"kelmio_about_" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    DeleteFileW(texts.c_str());
    // The paths are quoted because a folder may contain spaces. CreateProcessW may write into its
    // command line, so it is given the string's own buffer and not a constant.
    std::wstring command = L"\"" + folder + L"about_probe.exe\" \"" + picture + L"\" \"" + texts + L"\"";
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, 30000));
    // A probe still running after 30 seconds reports STILL_ACTIVE (259), and a failed query leaves
    // 99; neither matches the expected 0.
    DWORD code = 99;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    EXPECT_EQ(0u, code);
    FILE* f = _wfopen(texts.c_str(), L"rb");
    ASSERT_NE(nullptr, f);
    std::string shown;
    char buf[1024];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
        shown.append(buf, n);
    fclose(f);
    DeleteFileW(texts.c_str());
    // The texts arrive as UTF-8, where C3 BC is ü and C3 A4 is ä. The file is read in binary mode,
    // so the line ends must be single \n characters.
    EXPECT_EQ("Kelmio\n<icon>\nV 2.8.0.0\n\nLogik f\xC3\xBCr Fahrzeugsteuerger\xC3\xA4te\nOK\n", shown);
    BmpFile bmp;
    std::string narrow(picture.begin(), picture.end());
    ASSERT_TRUE(bmp.Read(narrow.c_str()));
    CNoxSettings look;
    // Samples a row a little below the middle, 8 pixels in from each side: in a picture 200 rows
    // high this is row 110.
    EXPECT_EQ(look.Col_MenuHighlightColor, bmp.At(8, bmp.height * 11 / 20));
    EXPECT_EQ(look.Col_MenuHighlightColor, bmp.At(bmp.width - 8, bmp.height * 11 / 20));
}
