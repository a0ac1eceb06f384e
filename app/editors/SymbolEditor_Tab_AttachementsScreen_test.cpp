// The attachment page on the display: the button and the list's cells
// clicked with the real mouse, the dialogs answered by a script, the
// shell's "open" by a stand-in that writes its calls down.
#include "SymbolEditor_Tab_Attachements.h"
#include "CommonPaths.h"
#include "CoreTestUtil.h"
#include "DialogSeamTestUtil.h"
#include "NoxSettings.h"
#include "ScreenBmpTestUtil.h"
#include "SymbolEditorPagesTestUtil.h"
#include "TestMsgSequence.h"
#include "WindowTestUtil.h"
#include <gtest/gtest.h>

using pagetest::PageHost;
using seamtest::DialogScript;

namespace {

// Converts to UTF-8 rather than the ANSI code page, so characters such as "´" compare exactly and
// stay legible in a failure message.
std::string U8(const CString& text)
{
    return text.ToNarrow(CP_UTF8);
}

const wchar_t* const kDeleteQuestion = L"Wollen Sie den ausgew\u00E4hlten Eintrag wirklich l\u00F6schen?";

class ScreenSymbolEditorAttachments : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WINDOW_REQUIRE_SCREEN();
        symbol.SetName(L"Timer");
        // A localized description is no attachment.
        CSymbolContainer::USEROBJECT& description = symbol.AddUserObject();
        description.ObjectName = L"LOC_DESC_ENGLISH";
        description.Comment = L"Delays";
        ASSERT_TRUE(page.Init(&host, &symbol, &modified));
        page.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        page.ShowWindow(SW_SHOW);
        page.RefreshList();
        calls.clear();
        CSymbolEditor_Tab_Attachements::SetShellOpener([this](const CString& path) { calls.push_back(path); });
    }
    // The opener is static and captures the fixture's this pointer, so it has to be taken out
    // before the fixture dies; otherwise a later open would call into a destroyed object.
    void TearDown() override { CSymbolEditor_Tab_Attachements::SetShellOpener(nullptr); }

    // Clicks with the real mouse in the middle of cell (x, y), twice for a
    // double click; shifted sideways by shift pixels, so that a click
    // after an earlier one on the same cell is no double click.
    void ClickCell(int x, int y, int times = 1, int shift = 0)
    {
        CRect cell = page.m_Grid.GetVisualCellRect(x, y);
        HWND window = page.m_Grid.GetGridWnd()->GetSafeHwnd();
        for (int i = 0; i < times; ++i)
            ClickReal(window, cell.CenterPoint().x + shift, cell.CenterPoint().y);
    }
    // Pumps until the script has no steps left.
    bool Answered(DialogScript& script) { return PumpUntil([&] { return script.Done(); }, 5000); }
    std::vector<std::string> Lines()
    {
        std::vector<std::string> out;
        for (int line = 1; line < page.m_Grid.GetRows(); ++line)
            out.push_back(U8(page.m_Grid.GetCellString(0, line) + L"|" + page.m_Grid.GetCellString(1, line) + L"|" +
                             page.m_Grid.GetUserAttrib(0, line, L"ID")));
        return out;
    }
    // Puts the object straight into the symbol, past the page's own add path, so names the file
    // dialog could not deliver can be tested. The page is not told: call RefreshList afterwards.
    // Returns the new object's index.
    int AddAttachment(LPCWSTR name, const std::string& bytes)
    {
        CSymbolContainer::USEROBJECT& object = symbol.AddUserObject();
        object.ObjectName = name;
        object.size = (int)bytes.size();
        object.data = new BYTE[bytes.size()];
        memcpy(object.data, bytes.data(), bytes.size());
        object.owns = true;
        return symbol.m_UserObjects.GetSize() - 1;
    }

    // The order matters: members are destroyed from last to first, so the page goes before the
    // symbol and the flag it points to, and before its parent window.
    PageHost host{true};
    CSymbolContainer symbol;
    bool modified = false;
    CSymbolEditor_Tab_Attachements page;
    std::vector<CString> calls;
    coretest::TempDir files{L"kelmio_attach"};
};

} // namespace

TEST_F(ScreenSymbolEditorAttachments, AddCommentAndDeleteWithTheMouse)
{
    // The explicit length of 16 keeps the zero byte and what follows it; built from the literal
    // alone, the string would end after 9 bytes. That shows the attachment is stored by size and
    // not as text.
    ASSERT_TRUE(coretest::WriteAll(files.File(L"Datenblatt.pdf"), std::string("%PDF-1.4\n\0\x01\xff end", 16)));
    ASSERT_TRUE(coretest::WriteAll(files.File(L"Bild.png"), "\x89PNG"));
    EXPECT_TRUE(Lines().empty());
    {
        DialogScript script;
        // The third answer is an empty path, as from a cancelled dialog. It must add nothing,
        // which is why two list lines and three user objects (the description and two files) are
        // expected below.
        script.File(files.File(L"Datenblatt.pdf")).File(files.File(L"Bild.png")).File(L"");
        for (int i = 0; i < 3; ++i) {
            ClickReal(page.m_New.GetSafeHwnd(), 10, 8);
            // Waits until this click's dialog has been asked for before clicking again, so that
            // each answer belongs to one click.
            ASSERT_TRUE(PumpUntil([&] { return script.asked.size() == (size_t)i + 1; }, 5000));
        }
        EXPECT_TRUE(script.asked[0].bOpen);
        EXPECT_EQ(CString(L"Supported files|*.jpg;*.jpeg;*.bmp;*.tif;*.png;*.txt;*.pdf||"), script.asked[0].strFilter);
        EXPECT_EQ(4u, script.asked[0].nFlags);
    }
    EXPECT_TRUE(modified);
    EXPECT_EQ(std::vector<std::string>({"Datenblatt.pdf||1", "Bild.png||2"}), Lines());
    ASSERT_EQ(3, symbol.m_UserObjects.GetSize());
    EXPECT_EQ(16, symbol.m_UserObjects[1].size);
    EXPECT_EQ(std::string("%PDF-1.4\n\0\x01\xff end", 16),
              std::string((const char*)symbol.m_UserObjects[1].data, symbol.m_UserObjects[1].size));
    EXPECT_TRUE(symbol.m_UserObjects[1].owns);

    // The second one's remark; the first keeps its own.
    modified = false;
    {
        DialogScript script;
        script.TextLine(L"Ansicht von's oben");
        ClickCell(1, 2);
        ASSERT_TRUE(Answered(script));
        // The prompt starts with the remark stored so far, which is still empty here.
        EXPECT_EQ(CString(L"Beschreibung"), script.asked[0].strText);
        EXPECT_EQ(CString(), script.asked[0].strValue);
    }
    EXPECT_TRUE(modified);
    // The typed apostrophe comes back as "´" in the remark, unlike the code page, which keeps
    // apostrophes as typed.
    EXPECT_EQ(std::vector<std::string>({"Datenblatt.pdf||1", U8(L"Bild.png|Ansicht von\u00B4s oben|2")}), Lines());
    EXPECT_EQ(CString(L"Delays"), symbol.m_UserObjects[0].Comment);

    page.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The condition is never true, so this just handles messages for 400 ms and gives the painting
    // time to reach the screen before it is captured.
    PumpUntil([] { return false; }, 400);
    CRect r;
    page.GetWindowRect(&r);
    EXPECT_TRUE(SaveScreenBmp("symbol_editor_attachments.bmp", r));
    // The page's own background beside the button.
    CNoxSettings look;
    CRect button;
    page.m_New.GetWindowRect(&button);
    HDC screen = ::GetDC(nullptr);
    // Reads the pixel from the screen itself, 20 pixels right of the button at half its height, so
    // another window lying over that spot would make this fail.
    EXPECT_EQ(look.Col_MainBackground, ::GetPixel(screen, button.right + 20, button.CenterPoint().y));
    ::ReleaseDC(nullptr, screen);

    // "Nein" keeps it, "Ja" removes it.
    modified = false;
    {
        DialogScript script;
        script.YesNo(kDeleteQuestion, IDNO).YesNo(kDeleteQuestion, IDYES);
        ClickCell(2, 1);
        ASSERT_TRUE(PumpUntil([&] { return script.asked.size() == 1; }, 5000));
        EXPECT_EQ(2u, Lines().size());
        EXPECT_FALSE(modified);
        // Same cell as the refused click, moved 7 pixels sideways so that the two are not taken
        // for a double click.
        ClickCell(2, 1, 1, 7);
        ASSERT_TRUE(Answered(script));
        EXPECT_EQ(CString(), script.asked[0].strCaption);
    }
    EXPECT_TRUE(modified);
    // Removing object 1 moves the picture from index 2 to 1, so its ID must change too. A list
    // still holding the old ID would point past the end, as only indexes 0 and 1 are left.
    EXPECT_EQ(std::vector<std::string>({U8(L"Bild.png|Ansicht von\u00B4s oben|1")}), Lines());
    EXPECT_EQ(2, symbol.m_UserObjects.GetSize());
    // Single clicks on the remark and delete columns must not open anything.
    EXPECT_TRUE(calls.empty());
}

TEST_F(ScreenSymbolEditorAttachments, OpeningWritesIntoThePrivateFolderOnly)
{
    const std::string pdf("%PDF-1.4\r\n\0 data", 16);
    AddAttachment(L"Datenblatt.pdf", pdf);
    AddAttachment(L"..\\..\\evil.exe", "MZ evil");
    AddAttachment(L"x.bat", "del *.*");
    AddAttachment(L"NUL.txt", "device");
    AddAttachment(L"C:evil.pdf", "drive");
    page.RefreshList();
    // Names that will be refused are still listed; the refusal comes only when an attachment is
    // opened.
    ASSERT_EQ(5u, Lines().size());

    // A decoy where the old way would have written.
    const CString documents = CCommonPaths::GetMyDocuments();
    ASSERT_FALSE(documents.IsEmpty());
    const CString decoy = documents + L"evil.exe";
    ASSERT_TRUE(coretest::WriteAll(decoy, "decoy"));
    // This path lies outside the test's own folders and may already exist, so its presence and
    // content are noted now and compared at the end instead of expecting it to be absent.
    const CString above = documents + L"..\\..\\evil.exe";
    const bool aboveExisted = CXFile::Exists(above);
    const std::string aboveBefore = aboveExisted ? coretest::ReadAll(above) : std::string();

    ClickCell(0, 1, 2);
    ASSERT_TRUE(PumpUntil([&] { return !calls.empty(); }, 5000));
    ASSERT_EQ(1u, calls.size());
    const CString folder = CSymbolEditor_Tab_Attachements::GetOpenFolder();
    ASSERT_FALSE(folder.IsEmpty());
    wchar_t temp[MAX_PATH + 1] = {0};
    ::GetTempPathW(MAX_PATH, temp);
    // Position 0 means that the folder's path begins with the temporary path, not merely that it
    // contains it.
    EXPECT_EQ(0, folder.Find(temp)) << U8(folder);
    EXPECT_EQ(folder + L"Datenblatt.pdf", calls[0]);
    EXPECT_EQ(pdf, coretest::ReadAll(calls[0]));
    // Opened again: a new file beside the first, the first untouched.
    EXPECT_EQ(folder + L"Datenblatt (2).pdf", page.OpenAttachment(1));
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(folder + L"Datenblatt (2).pdf", calls[1]);
    EXPECT_EQ(pdf, coretest::ReadAll(calls[1]));

    // Paths, programs, devices and drives are refused with a message.
    {
        DialogScript script;
        script.Box(IDOK).Box(IDOK).Box(IDOK).Box(IDOK);
        for (int line = 2; line <= 5; ++line) {
            ClickCell(0, line, 2);
            ASSERT_TRUE(PumpUntil([&] { return script.asked.size() == (size_t)line - 1; }, 5000)) << line;
        }
        for (const auto& q : script.asked)
            EXPECT_TRUE(q.nFlags & MB_ICONWARNING) << U8(q.strText);
        EXPECT_GE(script.asked[0].strText.Find(L"..\\..\\evil.exe"), 0);
        EXPECT_GE(script.asked[1].strText.Find(L"x.bat"), 0);
    }
    // Still the two calls from the PDF: none of the four refused names reached the opener.
    EXPECT_EQ(2u, calls.size());
    EXPECT_EQ("decoy", coretest::ReadAll(decoy));
    EXPECT_EQ(aboveExisted, CXFile::Exists(above));
    if (aboveExisted) {
        EXPECT_EQ(aboveBefore, coretest::ReadAll(above));
    }
    EXPECT_FALSE(CXFile::Exists(documents + L"x.bat"));
    EXPECT_FALSE(CXFile::Exists(folder + L"x.bat"));
    EXPECT_FALSE(CXFile::Exists(folder + L"evil.exe"));
    // The folder holds the two copies and nothing else.
    int count = 0;
    WIN32_FIND_DATAW fd;
    HANDLE find = ::FindFirstFileW(folder + L"*", &fd);
    if (find != INVALID_HANDLE_VALUE) {
        // Adds 1 for each entry whose name does not start with a dot, which skips "." and "..".
        // The total of 2 also needs the folder to have been empty when the test began, so copies
        // left by an aborted run would make it fail.
        do
            count += fd.cFileName[0] != L'.';
        while (::FindNextFileW(find, &fd));
        ::FindClose(find);
    }
    EXPECT_EQ(2, count);
    ::DeleteFileW(decoy);
    ::DeleteFileW(calls[0]);
    ::DeleteFileW(calls[1]);
}

// The two checks are independent and a name must pass both. "../x.pdf" has an offered type but is
// a path, while "x.pdf.exe" is a plain name whose last extension is not offered. "NUL.txt" stays a
// device despite its extension, but "Console.txt" only begins like one.
TEST(SymbolEditorAttachmentNames, PlainNamesOfTheOfferedTypesOnly)
{
    const struct
    {
        const wchar_t* name;
        bool plain;
        bool openable;
    } cases[] = {
        {L"Datenblatt.pdf", true, true},   {L"foto.JPEG", true, true},   {L"a.b.txt", true, true},
        {L"..\\..\\evil.exe", false, false}, {L"../x.pdf", false, true}, {L"C:x.pdf", false, true},
        {L"x.pdf:stream", false, false},   {L"x.bat", true, false},      {L"NUL.txt", false, true},
        {L"com1.pdf", false, true},        {L"LPT9", false, false},      {L"Console.txt", true, true},
        {L"x.pdf.", false, false},         {L"", false, false},          {L"noextension", true, false},
        {L"bild.tif", true, true},         {L"x.pdf.exe", true, false},  {L"tab\tname.png", false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.plain, CSymbolEditor_Tab_Attachements::IsPlainFileName(c.name)) << U8(c.name);
        EXPECT_EQ(c.openable, CSymbolEditor_Tab_Attachements::IsOpenableType(c.name)) << U8(c.name);
    }
}
