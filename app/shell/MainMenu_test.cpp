// The main window's menu bar and toolbar without the window: the tree with
// its ids, images and text ids, the base texts and their translations, the
// languages, the power-supply submenu, the recent files with the autosave
// entry, the state answers and the CAN adapter and bit-rate commands.
#include "DevicesTestUtil.h"
#include "MFCApplication1Dlg.h"
#include "DialogSeamTestUtil.h"
#include "ShellTestUtil.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using shelltest::BuildSetup;
typedef CNoxMenu::CNoxMenuItem MENUITEM;

namespace
{
// Language names, phrases and translations reach the translation table through this helper, which
// names the ANSI code page explicitly for texts with umlauts.
CNoxString Ansi(const wchar_t* text) { return CNoxString(text, CP_ACP); }

// Keeps the tests from stopping at a message box. ShowMessage records what it was given and
// answers IDOK at once, while ShowRegistryError is swallowed without a trace, so a test cannot
// tell that it was called.
class CQuietMainWindow : public CMFCApplication1Dlg
{
public:
    void ShowRegistryError() override {}
    UINT ShowMessage(const CString& text, const CString&, UINT flags) override
    {
        m_Messages.push_back(text.Std());
        m_MessageFlags.push_back(flags);
        return IDOK;
    }
    // The two vectors grow together: the flags at an index belong to the text at the same index.
    std::vector<std::wstring> m_Messages;
    std::vector<UINT> m_MessageFlags;
};

// The ids of the items, with their image indexes ("id:image", "-" for a
// separator, "[textid]" for a submenu header).
std::string Shape(const MENUITEM& menu)
{
    std::string out;
    // Covers the direct children only. A submenu shows up as its header, and its own rows need a
    // further call on that item.
    for (const MENUITEM& item : menu.SubItems) {
        if (!out.empty())
            out += " ";
        // Separators are tested before the id, so one whose id is 0 is not written as a submenu
        // header.
        if (item.bSeparator)
            out += "-";
        else if (item.nID == 0)
            out += "[" + std::to_string(item.nTextID) + "]";
        else
            out += std::to_string(item.nID) + ":" + std::to_string(item.nImageIndex);
    }
    return out;
}

const MENUITEM* Top(CMFCApplication1Dlg& window, int index)
{
    return window.m_MainAppWindow.GetMenu()->GetMenuItem(index);
}

// Separators are kept as entries, so an index here is also the index in SubItems.
std::vector<std::wstring> Texts(const MENUITEM& menu)
{
    std::vector<std::wstring> out;
    for (const MENUITEM& item : menu.SubItems)
        out.push_back(item.csText.Std());
    return out;
}
} // namespace

TEST(MainMenuTable, TreeOfIdsImagesAndTextIds)
{
    // Declared ahead of the window, so it is destroyed after it. The registry key and the work
    // folder that the tests use belong to this object.
    BuildSetup setup;
    CQuietMainWindow window;
    window.BuildMenu();
    CNoxMenu* menu = window.m_MainAppWindow.GetMenu();
    // Fatal on purpose, as the loop below dereferences all six menus.
    ASSERT_EQ(6, menu->GetItemCount());
    const struct
    {
        const wchar_t* text;
        // Headers of menus and submenus share one descending sequence in the order of the bar: the
        // file menu is -1, its recent files -2, the edit menu -3, its three submenus -4 to -6, and
        // so on to -13 for the help menu. An added submenu shifts the numbers behind it, which the
        // power-supply test relies on.
        int textId;
        // Read "20002:-1" as command 20002 without an image and "[-2]" as the submenu whose header
        // has text id -2.
        const char* shape;
    } menus[] = {
        {L"&Datei", -1, "20000:0 20001:1 20002:-1 20003:2 20004:2 - 20005:3 - [-2] - 20006:-1"},
        {L"Bearbeiten", -3, "20040:4 20041:20 20042:21 - 20043:8 20044:9 - [-4] [-5] [-6] 20045:22"},
        {L"&Ansicht", -7, "[-8] - 20085:-1 20087:-1 20086:16"},
        {L"Projekt", -9, "20123:12 [-10] - 20125:-1 20126:39 - 20124:13"},
        {L"Hardware", -11, "20250:36 20281:2 - 20254:-1 [-12] 20252:11 20266:10 - 20253:14"},
        {L"&Hilfe", -13, "20303:18 20301:18 20300:34 20302:34 20304:18 - 20305:40"},
    };
    for (int i = 0; i < 6; ++i) {
        const MENUITEM* top = menu->GetMenuItem(i);
        EXPECT_EQ(CString(menus[i].text), top->csText) << i;
        EXPECT_EQ(menus[i].textId, top->nTextID) << i;
        EXPECT_NE(nullptr, top->hIcon) << "icon of menu " << i;
        EXPECT_EQ(menus[i].shape, Shape(*top)) << i;
    }
    // Items with an image show it from the strip, bitmap 133 of 16 x 16 images.
    ASSERT_NE(nullptr, window.m_ImageStrip.GetSafeHandle());
    BITMAP strip = {};
    ::GetObjectW(window.m_ImageStrip.GetSafeHandle(), sizeof(strip), &strip);
    EXPECT_EQ(16, strip.bmHeight);
    // The highest image index in the shapes above is 40, at command 20305, so the strip must hold
    // at least 41 images of 16 pixels, 656 in width. A new item with a higher index needs a wider
    // strip.
    EXPECT_GE(strip.bmWidth, 16 * 41);
    // The item points at the window's own strip and not at a copy, so the strip has to live as
    // long as the menu draws from it.
    EXPECT_EQ(&window.m_ImageStrip, menu->GetItemByID(20000)->pImageStrip);
    // A position in the file menu that counts separators: five commands, a separator, 20005 and
    // another separator take 0 to 7, which leaves 8 for the recent files. The tests below use
    // SubItems[8] for the same reason.
    EXPECT_EQ(8, window.m_nRecentMenuIndex);

    const MENUITEM& file = *menu->GetMenuItem(0);
    EXPECT_EQ(CString(L"Zuletzt geöffnete Dateien"), file.SubItems[8].csText);
    // Counted the same way, the edit menu has its languages at 7, the CAN adapters at 8 and the
    // bit rates at 9.
    const MENUITEM& edit = *menu->GetMenuItem(1);
    EXPECT_EQ((std::vector<std::wstring>{L"Deaktiviert", L"PEAK PCan USB", L"Ginko VTG203 B", L"UART Converter"}),
              Texts(edit.SubItems[8]));
    EXPECT_EQ("20200:-1 20201:-1 20202:-1 20203:-1", Shape(edit.SubItems[8]));
    // Blanks pad each number to three places, so they are part of the text and must survive a
    // re-translation.
    EXPECT_EQ((std::vector<std::wstring>{L" 33 KBit/s", L" 50 KBit/s", L"100 KBit/s", L"125 KBit/s", L"250 KBit/s",
                                         L"500 KBit/s", L"  1 MBit/s"}),
              Texts(edit.SubItems[9]));
    EXPECT_EQ("20210:-1 20211:-1 20212:-1 20213:-1 20214:-1 20215:-1 20216:-1", Shape(edit.SubItems[9]));
    const MENUITEM& view = *menu->GetMenuItem(2);
    EXPECT_EQ((std::vector<std::wstring>{L"50%", L"75%", L"100%", L"150%", L"200%"}), Texts(view.SubItems[0]));
    EXPECT_EQ("20080:-1 20081:-1 20082:-1 20083:-1 20084:-1", Shape(view.SubItems[0]));
    const MENUITEM& hardware = *menu->GetMenuItem(4);
    EXPECT_EQ("20055:-1 20056:-1 20057:-1 20058:-1 20059:-1 20060:-1 20061:-1", Shape(hardware.SubItems[4]));

    // The text table: commands by id, headers by their negative text id;
    // what is not in it has no row.
    const struct
    {
        int id;
        const wchar_t* text;
    } rows[] = {{20000, L"&Neu\tStrg+N"}, {20001, L"Ö&ffnen...\tStrg+O"}, {-2, L"Zuletzt geöffnete Dateien"},
                {-4, L"Sprache"},      {-6, L"CAN Baudrate"},         {20200, L"Deaktiviert"},
                {-10, L"Projektseite"}, {20122, L"Aktuelle Seite löschen"}, {-12, L"ECU Baudrate ändern"},
                {-13, L"&Hilfe"},      {20253, L"Flash Device"},     {20045, L"Einstellungen"}};
    for (const auto& r : rows)
        EXPECT_EQ(CString(r.text), window.GetMenuText(r.id)) << r.id;
    // Some of these are real items all the same: 20201 and 20303 are in the menu but have no row
    // here, so a translation has to start from the text of the item itself.
    for (int id : {0, 20070, 20201, 20210, 20080, 20303, 20305, 20055})
        EXPECT_TRUE(window.GetMenuText(id).IsEmpty()) << id;
    // Id 0 is what submenu headers and toolbar gaps carry, so a row with it would give all of them
    // a text.
    for (int i = 0; i < window.m_MenuTexts.GetSize(); ++i)
        EXPECT_NE(0, window.m_MenuTexts[i].id) << window.m_MenuTexts[i].text.ToNarrow();

    // The toolbar: 22 items, the two switches last (its window, at (360, 65)
    // of the application area, is looked at in the screen case).
    ASSERT_EQ(22, window.m_Toolbar.GetItemCount());
    std::string bar;
    // Entries with id 0 are the gaps between the groups. They must have no text, while each real
    // button must start enabled.
    for (int i = 0; i < 22; ++i) {
        UINT id = window.m_Toolbar.GetCntrlID(i);
        bar += (i ? " " : "") + std::to_string(id);
        EXPECT_EQ(0, window.m_Toolbar.GetUserID(i)) << i;
        if (id == 0)
            EXPECT_TRUE(window.m_Toolbar.GetItemText(i).IsEmpty()) << i;
        else
            EXPECT_TRUE(window.m_Toolbar.GetEnabled(id)) << i;
    }
    EXPECT_EQ("20000 20001 20003 20005 0 20040 0 20043 20123 20086 0 20044 20250 20266 20252 0 20124 20126 20253 0 "
              "20041 20042",
              bar);
    // The toolbar starts with the same raw text as the menu, mark and shortcut included; only
    // RetranslateUi cleans it.
    EXPECT_EQ(CString(L"&Neu\tStrg+N"), window.m_Toolbar.GetItemText(0));
    EXPECT_EQ(CString(L"Symboleditor"), window.m_Toolbar.GetItemText(7));
    EXPECT_EQ(CString(L"Verbindungen ziehen"), window.m_Toolbar.GetItemDesc(20));
    EXPECT_EQ(CString(L"Editiermodus"), window.m_Toolbar.GetItemDesc(21));
    EXPECT_TRUE(window.m_Toolbar.GetItemDesc(0).IsEmpty());
    // The window starts in edit mode: of the two switches, wiring is off and editing is on.
    EXPECT_FALSE(window.m_Toolbar.GetSwitch(20041));
    EXPECT_TRUE(window.m_Toolbar.GetSwitch(20042));
    // No logo: the transparent colour is pure green.
    EXPECT_EQ((COLORREF)0x00FF00, window.m_MainAppWindow.GetSettings()->Col_LogoTransColor);
}

TEST(MainMenuTable, LanguagesWithoutHiddenOnesAndAtMostTen)
{
    BuildSetup setup;
    {
        CQuietMainWindow window;
        for (const wchar_t* name : {L"Deutsch", L"_x", L"English"})
            window.m_TranslateMatrix.AddLanguage(Ansi(name));
        window.BuildMenu();
        const MENUITEM& languages = Top(window, 1)->SubItems[7];
        EXPECT_EQ(-4, languages.nTextID);
        // The id follows the index in the language table and not the position in the menu. "_x" is
        // hidden by its leading underscore but still uses up 20071, so English at index 2 gets
        // 20072.
        EXPECT_EQ("20070:-1 20072:-1", Shape(languages));
        EXPECT_EQ((std::vector<std::wstring>{L"Deutsch", L"English"}), Texts(languages));
    }
    {
        CQuietMainWindow window;
        // One language more than the menu takes. Ids 20070 to 20079 serve indexes 0 to 9, and
        // 20080 is already the 50% zoom, so "Sprache 10" gets no item. The blanks around the names
        // check that the menu shows them trimmed.
        for (int i = 0; i < 11; ++i)
            window.m_TranslateMatrix.AddLanguage(Ansi(CStringHelper::Format(L"  Sprache %d ", i)));
        window.BuildMenu();
        const MENUITEM& languages = Top(window, 1)->SubItems[7];
        ASSERT_EQ(10u, languages.SubItems.size());
        EXPECT_EQ(20079u, languages.SubItems[9].nID);
        EXPECT_EQ(CString(L"Sprache 9"), languages.SubItems[9].csText);
    }
}

TEST(MainMenuTable, PowerSupplySubmenuOnlyWithTheSetting)
{
    BuildSetup setup;
    CProgPowerSupply table;
    // The expected rows come from this table, so an empty one would leave the submenu checks with
    // nothing to compare.
    ASSERT_GT(table.GetSupplyCount(), 0);
    const struct
    {
        const wchar_t* value; // null: absent
        bool supplies;
    } cases[] = {{nullptr, false}, {L"0", false}, {L"1", true}, {L"2", true}};
    // The order matters because the value outlives a pass: the case without a value has to come
    // before the first one that writes it.
    for (const auto& c : cases) {
        CMFCApplication1Dlg probe;
        // A separate window writes the value before the tested one is constructed, so it is in
        // place whenever that window reads it.
        if (c.value)
            probe.WriteRegistryValue(L"PS_SUPPORT", c.value);
        CQuietMainWindow window;
        window.BuildMenu();
        const MENUITEM& hardware = *Top(window, 4);
        const MENUITEM& help = *Top(window, 5);
        std::string what = c.value ? CString(c.value).ToNarrow() : "absent";
        // The submenu is built before the help menu and takes -13, which moves the help menu to
        // -14. The same number therefore names different texts depending on the setting.
        EXPECT_EQ(c.supplies ? -14 : -13, help.nTextID) << what;
        EXPECT_EQ(CString(L"&Hilfe"), window.GetMenuText(c.supplies ? -14 : -13)) << what;
        if (!c.supplies) {
            EXPECT_EQ(20253u, hardware.SubItems.back().nID) << what;
            // This skips the deletion at the end of the loop. The "0" left behind is overwritten
            // by the next case, and the last two cases delete what they wrote, so the loop ends
            // without the value.
            continue;
        }
        // The size is unsigned, so with fewer than two items the index size() - 2 below would wrap
        // to a huge number.
        ASSERT_GE(hardware.SubItems.size(), 2u);
        EXPECT_TRUE(hardware.SubItems[hardware.SubItems.size() - 2].bSeparator) << what;
        const MENUITEM& supplies = hardware.SubItems.back();
        EXPECT_EQ(-13, supplies.nTextID) << what;
        EXPECT_EQ(CString(L"Netzteile"), window.GetMenuText(-13)) << what;
        ASSERT_EQ((size_t)table.GetSupplyCount(), supplies.SubItems.size()) << what;
        for (int i = 0; i < table.GetSupplyCount(); ++i) {
            EXPECT_EQ(table.GetSupplyInfo(i).model, supplies.SubItems[(size_t)i].csText) << i;
            EXPECT_EQ((UINT)(20270 + i), supplies.SubItems[(size_t)i].nID) << i;
        }
        RegDeleteKeyValueW(HKEY_CURRENT_USER, setup.key, L"PS_SUPPORT");
    }
}

namespace
{
// The window's message map, asked as the frame's posted commands ask it.
class CHandlerWindow : public CQuietMainWindow
{
public:
    // Only looks for a map entry for WM_COMMAND with notification code 0, the code a menu choice
    // carries. No handler is run, so the test can ask for commands that would open dialogs or
    // start a build.
    bool Handles(UINT id) const { return FindEntry(WM_COMMAND, 0, id) != nullptr; }
};

// Walks the tree depth first. An item with id 0, such as a submenu header, is not collected
// itself, but its children still are, because the loop does not depend on the id.
void CollectIds(const MENUITEM& item, std::vector<UINT>& ids)
{
    if (item.nID != 0)
        ids.push_back(item.nID);
    for (const MENUITEM& sub : item.SubItems)
        CollectIds(sub, ids);
}
} // namespace

// Every item of the menu bar (with the power-supply submenu and the
// database viewer of a start with Ctrl held), every toolbar button and
// every command of the table that has no item reaches a handler.
TEST(MainMenuTable, EveryItemAndButtonHasItsHandler)
{
    BuildSetup setup;
    CMFCApplication1Dlg().WriteRegistryValue(L"PS_SUPPORT", L"1");
    CHandlerWindow window;
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    BYTE before = keys[VK_CONTROL];
    // The high bit marks a key as held down. SetKeyboardState changes the state the calling thread
    // sees, so BuildMenu finds Ctrl pressed without any real input.
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    window.BuildMenu();
    // Put back straight after the build, or later tests on this thread would also get the viewer
    // item in their file menu.
    keys[VK_CONTROL] = before;
    ::SetKeyboardState(keys);

    std::vector<UINT> ids;
    CNoxMenu* menu = window.m_MainAppWindow.GetMenu();
    for (int i = 0; i < menu->GetItemCount(); ++i)
        CollectIds(*menu->GetMenuItem(i), ids);
    // Remembered so that the toolbar's share can be counted on its own: 22 entries less the 5 gaps
    // make the 17 buttons expected below. Commands that are both in the menu and on the toolbar
    // are simply asked for twice.
    size_t menuItems = ids.size();
    for (int i = 0; i < window.m_Toolbar.GetItemCount(); ++i)
        if (window.m_Toolbar.GetCntrlID(i) != 0)
            ids.push_back(window.m_Toolbar.GetCntrlID(i));
    EXPECT_EQ(17u, ids.size() - menuItems) << "toolbar buttons";
    // Recent files and languages are items only when there are some; the
    // rest have no item at all.
    for (UINT id = 20008; id <= 20017; ++id)
        ids.push_back(id);
    for (UINT id = 20070; id <= 20079; ++id)
        ids.push_back(id);
    for (UINT id : {20018u, 20020u, 20251u, 20267u, 20282u, 20283u})
        ids.push_back(id);
    // These two checks show that the key and the setting took effect. Without them a menu built
    // without the optional items would pass with those commands never looked at.
    EXPECT_NE(ids.end(), std::find(ids.begin(), ids.end(), 20007u)) << "the viewer's item";
    EXPECT_NE(ids.end(), std::find(ids.begin(), ids.end(), 20270u)) << "a power supply's item";
    for (UINT id : ids)
        EXPECT_TRUE(window.Handles(id)) << id;
    // The build and the compiler download among them.
    EXPECT_TRUE(window.Handles(20124));
    EXPECT_TRUE(window.Handles(20300));
    EXPECT_FALSE(window.Handles(20299)) << "the walk asks the map, not a rule that takes every id";
    RegDeleteKeyValueW(HKEY_CURRENT_USER, setup.key, L"PS_SUPPORT");
}

TEST(MainMenuTable, AlternativeNameHasNoServiceMail)
{
    BuildSetup setup;
    CQuietMainWindow window;
    // Has to be set before BuildMenu, which decides there what the help menu contains.
    window.m_Flags.Set(CMFCApplication1Dlg::FLAG_ALT_APPNAME);
    window.BuildMenu();
    // Compared with the normal help menu only 20305 is gone; the separator in front of it remains
    // as the last entry.
    EXPECT_EQ("20303:18 20301:18 20300:34 20302:34 20304:18 -", Shape(*Top(window, 5)));
}

TEST(MainMenuTranslation, FirstRetranslationDropsMarksAndShortcuts)
{
    BuildSetup setup;
    {
        // German, the base language: the texts lose "&" and the shortcut.
        CQuietMainWindow window;
        window.m_TranslateMatrix.AddLanguage(Ansi(L"Deutsch"));
        window.BuildMenu();
        window.RetranslateUi();
        CNoxMenu* menu = window.m_MainAppWindow.GetMenu();
        EXPECT_EQ(CString(L"Neu"), menu->GetItemText(20000));
        EXPECT_EQ(CString(L"Öffnen..."), menu->GetItemText(20001));
        EXPECT_EQ(CString(L"Speichern unter..."), menu->GetItemText(20004));
        EXPECT_EQ(CString(L"Datei"), Top(window, 0)->csText);
        EXPECT_EQ(CString(L"Neu"), window.m_Toolbar.GetItemText(0));
        // Entry 5 is command 20040, and entry 4 is the gap before it, which must not pick up a
        // text from the translation.
        EXPECT_EQ(CString(L"Rückgängig"), window.m_Toolbar.GetItemText(5));
        EXPECT_TRUE(window.m_Toolbar.GetItemText(4).IsEmpty());
        EXPECT_EQ(CString(L" 33 KBit/s"), menu->GetItemText(20210)) << "the leading blank stays";
        EXPECT_TRUE(Top(window, 0)->SubItems[5].csText.IsEmpty()) << "a separator stays empty";
        // The table of base texts keeps the built texts.
        EXPECT_EQ(CString(L"&Neu\tStrg+N"), window.GetMenuText(20000));
    }
    {
        // English: commands, headers, items outside the table and tool tips.
        CQuietMainWindow window;
        CNoxTranslateMatrix& table = window.m_TranslateMatrix;
        table.AddLanguage(Ansi(L"Deutsch"));
        table.AddLanguage(Ansi(L"English"));
        const std::pair<const wchar_t*, const wchar_t*> rows[] = {
            {L"&Neu\tStrg+N", L"&New\tCtrl+N"}, {L"&Datei", L"&File"},          {L"Sprache", L"Language"},
            {L"Hilfe", L"Help"},                {L"Verbindungen ziehen", L"Draw wires"}, {L"Deaktiviert", L"Disabled"},
            {L"Zuletzt geöffnete Dateien", L"Recent files"}};
        for (const auto& r : rows)
            table.AddTranslation(table.AddPhrase(Ansi(r.first)), Ansi(r.second));
        table.SetCurLanguage(1);
        window.BuildMenu();
        // The table and the window each hold a language index, and both are set to 1, the second
        // language added.
        window.m_nLanguageIndex = 1;
        window.RetranslateUi();
        CNoxMenu* menu = window.m_MainAppWindow.GetMenu();
        EXPECT_EQ(CString(L"New"), menu->GetItemText(20000));
        EXPECT_EQ(CString(L"New"), window.m_Toolbar.GetItemText(0));
        EXPECT_EQ(CString(L"File"), Top(window, 0)->csText);
        EXPECT_EQ(CString(L"Recent files"), Top(window, 0)->SubItems[8].csText);
        EXPECT_EQ(CString(L"Language"), Top(window, 1)->SubItems[7].csText);
        EXPECT_EQ(CString(L"Disabled"), menu->GetItemText(20200));
        EXPECT_EQ(CString(L"Help"), menu->GetItemText(20303)) << "outside the table, by its phrase";
        // No phrase was added for this item, so it keeps its base text instead of becoming empty.
        // The same holds for the tip of entry 21 and the text of entry 2 below.
        EXPECT_EQ(CString(L"Info"), menu->GetItemText(20301));
        EXPECT_EQ(CString(L"Draw wires"), window.m_Toolbar.GetItemDesc(20));
        EXPECT_EQ(CString(L"Editiermodus"), window.m_Toolbar.GetItemDesc(21));
        EXPECT_EQ(CString(L"Speichern"), window.m_Toolbar.GetItemText(2));
    }
}

TEST(MainMenuRecent, PathsThenTheAutosaveEntryWhateverTheListsLength)
{
    BuildSetup setup;
    CQuietMainWindow window;
    RyVariant value;
    // The autosave copy is looked for in this folder, so it has to be the one where the test later
    // creates the file.
    window.m_AppSettings.Set(L"Path_Work", value.Set(setup.work.Path()));
    // The "&" in the first name is deliberate: it is legal in a file name but is also the menu's
    // mark for a shortcut letter.
    CString first = setup.work.File(L"erstes & letztes.vdp"), second = setup.work.File(L"zweites.vdp");
    coretest::WriteAll(first, "x");
    coretest::WriteAll(second, "x");
    window.m_RecentFiles.SetMaxEntries(10);
    // The newest entry goes to the front, so the second file is added first to end up at index 1.
    window.m_RecentFiles.AddEntry(second);
    window.m_RecentFiles.AddEntry(first);
    window.BuildMenu();
    const MENUITEM* recent = &Top(window, 0)->SubItems[8];
    // The id is 20008 plus the index in the list. Without an autosave file there is neither a
    // separator nor an autosave entry.
    EXPECT_EQ("20008:-1 20009:-1", Shape(*recent));
    EXPECT_EQ((std::vector<std::wstring>{first.Std(), second.Std()}), Texts(*recent));
    EXPECT_TRUE(window.m_strAutosavePath.IsEmpty());

    // The autosave copy appears with a list of two, dated by its creation.
    CString autosave = setup.work.File(L"ProjectAutosave.vdp");
    coretest::WriteAll(autosave, "x");
    window.UpdateRecentFilesMenu();
    // Fetched again because the update may replace the items, which would leave the earlier
    // pointer dangling.
    recent = &Top(window, 0)->SubItems[8];
    EXPECT_EQ("20008:-1 20009:-1 - 20020:-1", Shape(*recent));
    COleDateTime created = CXFile::GetFileTime(autosave, 1);
    // Day, month, hour and minute have two digits and the year four, so a copy created on 5 March
    // 2024 at 7:08 reads "Autosave 05.03.2024 07:08". The time is taken from the file itself,
    // which keeps the test independent of the clock.
    EXPECT_EQ(CStringHelper::Format(L"Autosave %.2d.%.2d.%.4d %.2d:%.2d", created.GetDay(), created.GetMonth(),
                                    created.GetYear(), created.GetHour(), created.GetMinute()),
              recent->SubItems.back().csText);
    EXPECT_EQ(autosave, window.m_strAutosavePath);

    // A re-translation keeps the paths, without their "&".
    window.RetranslateUi();
    CString shown = first;
    // "erstes & letztes.vdp" is shown as "erstes  letztes.vdp" with two blanks. That text names no
    // file on disk, so it cannot serve as the path to open.
    shown.Remove(L'&');
    EXPECT_EQ(shown, Top(window, 0)->SubItems[8].SubItems[0].csText);
    // The command takes the path from the list, not from the item.
    EXPECT_EQ(first, window.m_RecentFiles.GetEntry(0));
}

TEST(MainMenuState, AnswersOfTheStateQuery)
{
    BuildSetup setup;
    CQuietMainWindow window;
    auto item = [](UINT id, const wchar_t* text = L"") {
        MENUITEM i;
        i.nID = id;
        i.csText = text;
        i.bEnabled = true;
        i.bChecked = false;
        return i;
    };
    MENUITEM restore = item(20002);
    window.UpdateMenuItemState(&restore);
    EXPECT_FALSE(restore.bEnabled) << "a new project that was never saved";
    // The answer depends on the path being set; the test never creates this file.
    window.m_strProjectPath = L"C:\\p.vdp";
    window.UpdateMenuItemState(&restore);
    EXPECT_TRUE(restore.bEnabled);

    const int zooms[] = {50, 75, 100, 150, 200};
    // 33 matches none of the five rows, so all of them must end up unchecked.
    for (int zoom : {100, 150, 33}) {
        window.m_nZoom = zoom;
        for (int k = 0; k < 5; ++k) {
            MENUITEM z = item(20080 + k);
            // Starts checked so that the query has to clear the mark as well as set it; otherwise
            // the old zoom would stay ticked beside the new one.
            z.bChecked = true;
            window.UpdateMenuItemState(&z);
            EXPECT_EQ(zooms[k] == zoom, z.bChecked) << zoom << " " << k;
        }
    }
    MENUITEM extended = item(20087);
    window.UpdateMenuItemState(&extended);
    EXPECT_FALSE(extended.bChecked);
    window.m_Flags.Set(CMFCApplication1Dlg::FLAG_EXTENDED_INFO);
    window.UpdateMenuItemState(&extended);
    EXPECT_TRUE(extended.bChecked);

    window.m_strLanguage = L"English";
    // The language is matched by the item's text and not by its id, so the text has to equal the
    // stored name exactly.
    MENUITEM english = item(20072, L"English"), lower = item(20071, L"english");
    window.UpdateMenuItemState(&english);
    window.UpdateMenuItemState(&lower);
    EXPECT_TRUE(english.bChecked);
    EXPECT_FALSE(lower.bChecked) << "the comparison minds the case";

    // Any other item keeps its state.
    for (UINT id : {20000u, 20210u, 20200u, 20124u}) {
        MENUITEM other = item(id);
        // Both values are the opposite of what the helper sets, so a query that reset the item to
        // its defaults would be noticed.
        other.bEnabled = false;
        other.bChecked = true;
        window.UpdateMenuItemState(&other);
        EXPECT_FALSE(other.bEnabled) << id;
        EXPECT_TRUE(other.bChecked) << id;
    }
}

TEST(MainMenuState, PowerSupplyRowsProbedOnceWithoutDevices)
{
    BuildSetup setup;
    CQuietMainWindow window;
    CProgPowerSupply table;
    int count = table.GetSupplyCount();
    std::vector<MENUITEM> rows(count);
    for (int i = 0; i < count; ++i) {
        rows[i].nID = 20270 + i;
        rows[i].bEnabled = true;
        window.UpdateMenuItemState(&rows[i]);
        EXPECT_FALSE(rows[i].bEnabled) << "no supply is attached: " << i;
        // The flag is set when the last row has been asked and not before: with three supplies it
        // is still clear after rows 0 and 1 and set after row 2.
        EXPECT_EQ(i == count - 1, window.m_Flags.IsSet(CMFCApplication1Dlg::FLAG_PSU_PROBED)) << i;
    }
    // Afterwards the rows keep whatever state they have.
    for (int i = 0; i < count; ++i) {
        // Enabled by hand although nothing is attached. If the query still probed, it would grey
        // the row again.
        rows[i].bEnabled = true;
        window.UpdateMenuItemState(&rows[i]);
        EXPECT_TRUE(rows[i].bEnabled) << i;
    }
}

namespace
{
// A main window that has read its settings from the test's key.
struct SettingsWindow
{
    // Stands before the window, so the window is destroyed first, while the registry key and
    // folder still exist.
    BuildSetup setup;
    CQuietMainWindow window;
    SettingsWindow()
    {
        // The order counts: the registry value is written and the settings pointer directed at the
        // window's own settings before ReadSettings runs. Path_Share is set afterwards so that
        // reading cannot replace it, and the menu is built last from the finished settings.
        CMFCApplication1Dlg probe;
        probe.WriteRegistryValue(L"ControlPath", setup.work.Path());
        window.m_pAppSettings = &window.m_AppSettings;
        window.ReadSettings();
        RyVariant value;
        window.m_AppSettings.Set(L"Path_Share", value.Set(devtest::BinDir()));
        window.BuildMenu();
    }
    // Reads through a fresh window, so the answer is what was really stored and not what the
    // tested window remembers.
    CString Registry(const wchar_t* name) { return CMFCApplication1Dlg().ReadRegistryValue(name); }
};
} // namespace

TEST(MainMenuCan, BitRateCommandStoresTheCodeAndReopensTheAdapter)
{
    SettingsWindow s;
    CQuietMainWindow& window = s.window;
    coretest::TempDir tmp(L"kelmio_menu_can");
    // The calls into the adapter library are written to this file. Both environment settings must
    // be made before the adapter is opened and last until the end of the test.
    CString record = tmp.File(L"calls.txt");
    devtest::ScopedEnv log(L"KELMIO_CANSTANDIN_LOG", record);
    // Nobody listens on port 1: the adapter fails after its set-up call.
    devtest::ScopedEnv bus(L"KELMIO_CANBUS", L"127.0.0.1:1");
    window.m_strCanAdapter = L"PEAK PCan USB";
    shelltest::LineRecorder lines;
    window.SetOutputSink(&lines);

    window.OnCanBaudrate(20210);
    // What is stored is a code, neither the rate nor the position in the menu: the first row, 33
    // kbit/s, gives 4, and the 500 kbit/s row further down gives 1. GetBaud below returns the rate
    // itself.
    EXPECT_EQ(4, window.m_AppSettings.Get(L"CAN_Baud").GetInt());
    EXPECT_EQ(CString(L"4"), s.Registry(L"CAN_Baud"));
    // Opened again at 33 kbit/s: the PCAN bit-rate code of that rate.
    std::vector<std::string> calls = devtest::RecordLines(record);
    ASSERT_FALSE(calls.empty());
    // A find result of 0 means that the line starts with this text; the rest of the line is left
    // open. It is the last call recorded because opening fails right after it.
    EXPECT_EQ(0u, calls.back().find("CAN_Initialize 0x51 0x8B2F")) << calls.back();
    EXPECT_EQ(33, window.m_CanCom.GetBaud());
    CNoxMenu* menu = window.m_MainAppWindow.GetMenu();
    // Exactly one of the seven rates may be ticked.
    for (UINT id = 20210; id <= 20216; ++id)
        EXPECT_EQ(id == 20210, menu->IsItemChecked(id)) << id;
    EXPECT_TRUE(menu->IsItemChecked(20201)) << "the selected adapter";
    EXPECT_FALSE(menu->IsItemChecked(20200));
    // The failed open is reported on the output and in a box.
    EXPECT_TRUE(lines.Has(L"CAN-Adapter: Failed to open [PEAK PCan USB]    Error: The requested Device PEAK PCan "
                          L"failed to initilaized"))
        << lines.Dump();
    ASSERT_EQ(1u, window.m_Messages.size());
    EXPECT_EQ(0u, window.m_Messages[0].find(L"Der ausgewählte CAN-Adapter konnte nicht gestartet werden\n\nError:\n"));
    EXPECT_EQ((UINT)MB_ICONERROR, window.m_MessageFlags[0]);

    // The check follows "CAN_Baud"; a row outside the table does nothing.
    window.OnCanBaudrate(20215);
    EXPECT_EQ(1, window.m_AppSettings.Get(L"CAN_Baud").GetInt());
    EXPECT_TRUE(menu->IsItemChecked(20215));
    EXPECT_FALSE(menu->IsItemChecked(20210));
    // One past the last row, 20216. Neither the setting nor the registry may change, so both still
    // hold the 1 from the command before.
    window.OnCanBaudrate(20217);
    EXPECT_EQ(1, window.m_AppSettings.Get(L"CAN_Baud").GetInt());
    EXPECT_EQ(CString(L"1"), s.Registry(L"CAN_Baud"));
    // The recorder is declared after the window and so is destroyed before it. Detaching it here
    // keeps the window from writing to a dead object while it shuts down.
    window.SetOutputSink(nullptr);
}

TEST(MainMenuCan, DisabledClosesTheAdapterAndIsStored)
{
    SettingsWindow s;
    CQuietMainWindow& window = s.window;
    shelltest::LineRecorder lines;
    window.SetOutputSink(&lines);
    window.OnCanAdapter(20200);
    EXPECT_EQ(CString(L"Deaktiviert"), window.m_strCanAdapter);
    // The choice is stored as the adapter's name and not as its id, so renaming the entry would
    // change what the registry holds.
    EXPECT_EQ(CString(L"Deaktiviert"), s.Registry(L"CanAdapterSelected"));
    EXPECT_TRUE(window.m_MainAppWindow.GetMenu()->IsItemChecked(20200));
    EXPECT_FALSE(window.m_CanCom.GetOpen());
    EXPECT_TRUE(lines.Has(L"CAN-Adapter: Disabled")) << lines.Dump();
    // Switching the adapter off is not an error, so the line on the output is the only report.
    EXPECT_TRUE(window.m_Messages.empty());
    // A stored name the adapter layer does not know opens nothing either.
    window.m_strCanAdapter = L"Unbekannt";
    window.StartCanAdapter();
    std::vector<std::wstring> all = lines.Lines();
    // One line comes from the command above and one from this start, which shows that an unknown
    // name takes the same path as the disabled entry.
    EXPECT_EQ(2, (int)std::count(all.begin(), all.end(), std::wstring(L"CAN-Adapter: Disabled")));
    window.SetOutputSink(nullptr);
}

TEST(MainMenuTable, CtrlHeldAddsTheDatabaseViewerAndALogoGivesItsCornerColour)
{
    BuildSetup setup;
    CQuietMainWindow window;
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    BYTE before = keys[VK_CONTROL];
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    // A logo whose top-left pixel is the colour to leave out.
    window.m_pLogo = new CBitmap;
    {
        HDC screen = ::GetDC(nullptr);
        // Created from the screen's context, because a new memory context holds a monochrome
        // bitmap and would give one without colours. Attach hands the handle over to the CBitmap.
        window.m_pLogo->Attach(::CreateCompatibleBitmap(screen, 8, 8));
        HDC dc = ::CreateCompatibleDC(screen);
        // The previous bitmap is selected back before the context is deleted. A bitmap can be
        // selected into only one context at a time, so BuildMenu could not read the logo's pixel
        // if it were still held here. The neighbouring pixel gets another colour to show up a read
        // at the wrong place.
        HGDIOBJ old = ::SelectObject(dc, window.m_pLogo->GetSafeHandle());
        ::SetPixel(dc, 0, 0, RGB(12, 34, 56));
        ::SetPixel(dc, 1, 0, RGB(200, 0, 0));
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        ::ReleaseDC(nullptr, screen);
    }
    window.BuildMenu();
    keys[VK_CONTROL] = before;
    ::SetKeyboardState(keys);
    const MENUITEM& file = *Top(window, 0);
    EXPECT_EQ(20007u, file.SubItems.back().nID);
    EXPECT_EQ(19, file.SubItems.back().nImageIndex);
    EXPECT_EQ(CString(L"&QOR-DB-Viewer"), file.SubItems.back().csText);
    EXPECT_TRUE(window.GetMenuText(20007).IsEmpty()) << "not in the text table";
    CNoxSettings* look = window.m_MainAppWindow.GetSettings();
    EXPECT_EQ(RGB(12, 34, 56), look->Col_LogoTransColor);
    EXPECT_TRUE(look->B_bLogoTrans);
    // The settings refer to the window's bitmap itself, so it must not be deleted while they are
    // in use.
    EXPECT_EQ(window.m_pLogo, look->pLogoBitmap);
    EXPECT_EQ(60, window.m_MainAppWindow.GetMenuHeight());
}

namespace
{
// A main window without its window, holding one project window, whose
// work folder holds three copies of the fixture project.
struct ProjectsWindow
{
    BuildSetup setup;
    CQuietMainWindow window;
    CString files[3];
    ProjectsWindow()
    {
        RyVariant value;
        window.m_AppSettings.Set(L"Path_Work", value.Set(setup.work.Path()));
        CString fixture = CString(KELMIO_TESTDATA "/project/project_v7.vdp");
        // The fixture path is written with forward slashes, which are turned into the usual
        // Windows form before copying.
        fixture.Replace(L'/', L'\\');
        for (int i = 0; i < 3; ++i) {
            // The tests save into these files, so they work on copies and leave the fixture
            // unchanged. Index 0 is "projekt_1.vdp".
            files[i] = setup.work.File(CStringHelper::Format(L"projekt_%d.vdp", i + 1));
            CopyFileW(fixture, files[i], FALSE);
        }
        window.m_RecentFiles.SetMaxEntries(10);
        CProjectMainFrame* project = new CProjectMainFrame(0, nullptr);
        // Links the project window back to the main window that holds it, before it is added to
        // the list and used.
        project->m_pHost = &window;
        window.m_Projects.Add(project);
        window.BuildMenu();
    }
};
} // namespace

TEST(MainMenuRecent, ChoosingTheThirdEntryMovesItToTheTop)
{
    ProjectsWindow w;
    CQuietMainWindow& window = w.window;
    // Opened from last to first, because each opening goes to the top of the list; it then reads
    // files 0, 1, 2.
    for (int i = 2; i >= 0; --i)
        window.OpenProject(w.files[i]);
    EXPECT_EQ(w.files[0], window.m_RecentFiles.GetEntry(0));
    EXPECT_EQ(w.files[2], window.m_RecentFiles.GetEntry(2));
    // 20010 less 20008 is index 2, the third entry. Opening it gives the order 2, 0, 1: the entry
    // moves and is not listed twice.
    window.OnRecentFile(20010);
    EXPECT_EQ(w.files[2], window.m_strProjectPath);
    EXPECT_EQ(w.files[2], window.m_RecentFiles.GetEntry(0));
    EXPECT_EQ(w.files[0], window.m_RecentFiles.GetEntry(1));
    EXPECT_EQ(w.files[2], Top(window, 0)->SubItems[8].SubItems[0].csText) << "shown first after the rebuild";
    // Beyond the entries the command does nothing.
    window.OnRecentFile(20015);
    EXPECT_EQ(w.files[2], window.m_strProjectPath);
    EXPECT_TRUE(window.m_Messages.empty());
}

TEST(MainMenuRecent, AfterAnAutosaveTheSaveWritesTheProjectsOwnFile)
{
    ProjectsWindow w;
    CQuietMainWindow& window = w.window;
    window.OpenProject(w.files[0]);
    CProjectMainFrame* project = window.m_Projects[0];
    // Gives the project an undo step, so that the count of 0 after the save proves something.
    project->TakeSnapshot();
    project->m_Project.info.Name = L"Autosave-Stand";
    project->m_bModified = true;
    window.AutosaveProject();
    // An autosave must not pass for a save: the project stays modified, keeps its own path, and
    // the copy is not added to the recent files.
    EXPECT_TRUE(project->m_bModified);
    EXPECT_EQ(w.files[0], window.m_strProjectPath);
    EXPECT_EQ(1, window.m_RecentFiles.GetEntryCount());
    EXPECT_EQ(w.setup.work.File(L"ProjectAutosave.vdp"), window.m_strAutosavePath);
    EXPECT_EQ(20020u, Top(window, 0)->SubItems[8].SubItems.back().nID);

    // Changed again after the autosave, so that the two files on disk can be told apart by the
    // name inside them.
    project->m_Project.info.Name = L"Gespeichert";
    window.OnFileSave();
    EXPECT_FALSE(project->m_bModified);
    EXPECT_EQ(0, project->GetSnapshotCount()) << "a real save ends the undo steps";
    auto nameIn = [](const CString& path) {
        CProjectFile file;
        CProjectFile::PROJECTINFO info;
        // Reads the name back from disk. A failure returns a marker that matches no expected name,
        // so an unreadable file cannot pass as one with an empty name.
        if (!file.Open(path, true) || !file.ReadProjectInfo(info))
            return CString(L"<unreadable>");
        file.Close();
        return info.Name;
    };
    EXPECT_EQ(CString(L"Gespeichert"), nameIn(w.files[0]));
    EXPECT_EQ(CString(L"Autosave-Stand"), nameIn(window.m_strAutosavePath));

    // The autosave entry opens the copy, which then is the open project.
    window.OnOpenAutosave();
    EXPECT_EQ(window.m_strAutosavePath, window.m_strProjectPath);
    EXPECT_EQ(CString(L"Autosave-Stand"), project->m_Project.info.Name);
    // A missing copy gets the message, and the project window reports the
    // failed load and starts a new project without a path.
    CXFile::Delete(window.m_strAutosavePath);
    {
        // Two reports arrive by different ways. The project window's box is answered by this
        // script, which must therefore exist before the command runs; the main window's text lands
        // in m_Messages and is checked further down.
        seamtest::DialogScript script;
        script.Box(L"Das Projekt konnte nicht geladen werden oder der Dateityp wird nicht unterst\u00fctzt.", IDOK);
        window.OnOpenAutosave();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_TRUE(window.m_strProjectPath.IsEmpty());
    EXPECT_TRUE(project->m_strProjectPath.IsEmpty());
    ASSERT_GE(window.m_Messages.size(), 1u);
    EXPECT_EQ(L"Die gewählte Datei existiert nicht mehr oder wurde verschoben. Sie wird aus der Liste entfernt.",
              window.m_Messages[0]);
}

TEST(MainMenuCommands, ViewerSettingsAndExtendedInformation)
{
    ProjectsWindow w;
    CQuietMainWindow& window = w.window;
    // The CAN monitor: cleared once when shown, not again while it sends.
    window.m_CanViewer.m_ExtraRxIds.Add(0x123);
    window.OpenProject(w.files[0]);
    EXPECT_EQ(0, window.m_CanViewer.m_ExtraRxIds.GetSize()) << "a project opened empties the extra identifiers";
    window.m_CanViewer.m_RxMessages.Add(canview::MSG_ENTRY());
    window.OnCanViewer();
    EXPECT_TRUE(window.m_CanViewer.IsActive());
    EXPECT_EQ(0, window.m_CanViewer.m_RxMessages.GetSize()) << "cleared when it becomes active";
    window.m_CanViewer.m_RxMessages.Add(canview::MSG_ENTRY());
    window.OnCanViewer();
    EXPECT_EQ(1, window.m_CanViewer.m_RxMessages.GetSize()) << "shown again while active: kept";
    window.OnExtendedInfo();
    EXPECT_TRUE(window.m_Flags.IsSet(CMFCApplication1Dlg::FLAG_EXTENDED_INFO));
    // The command toggles, so the second call returns to the state before the first.
    window.OnExtendedInfo();
    EXPECT_FALSE(window.m_Flags.IsSet(CMFCApplication1Dlg::FLAG_EXTENDED_INFO));
    // The restore item follows the path.
    MENUITEM restore;
    restore.nID = 20002;
    window.UpdateMenuItemState(&restore);
    EXPECT_TRUE(restore.bEnabled);
    // A new project clears the path, and the same item turns from enabled to disabled, so the
    // query writes both answers and does not only switch the item on.
    window.OnFileNew();
    EXPECT_TRUE(window.m_strProjectPath.IsEmpty());
    window.UpdateMenuItemState(&restore);
    EXPECT_FALSE(restore.bEnabled);
}
