// The German help of a new installation, read back by the help window's
// reader: a topic for every command of the main window's menu under its
// menu's topic, each shown under its own title as heading, the umlauts as
// they are written, and nothing dropped on the way.
#include "BasicHelpFile.h"
#include "HelpSystem.h"
#include "MFCApplication1Dlg.h"
#include "ShellTestUtil.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using shelltest::BuildSetup;
typedef CNoxMenu::CNoxMenuItem MENUITEM;

namespace {

// A menu text as the user reads it: without its "&" and its shortcut.
CString Shown(CString text)
{
    text.Replace(L"&", L"");
    const int tab = text.Find(L'\t');
    return tab >= 0 ? text.Left(tab) : text;
}

CHelpSystem::CTopic* Child(CHelpSystem::CTopic* parent, const CString& title)
{
    for (int i = 0; i < parent->m_Children.GetSize(); i++)
        if (parent->m_Children[i]->m_sTitle == title)
            return parent->m_Children[i];
    return nullptr;
}

int CountTopics(CHelpSystem::CTopic* topic)
{
    int n = 0;
    for (int i = 0; i < topic->m_Children.GetSize(); i++)
        n += 1 + CountTopics(topic->m_Children[i]);
    return n;
}

class CQuietMainWindow : public CMFCApplication1Dlg
{
public:
    void ShowRegistryError() override {}
    UINT ShowMessage(const CString&, const CString&, UINT) override { return IDOK; }
};

} // namespace

TEST(BasicHelpFile, EveryMenuCommandHasItsTopicUnderItsMenu)
{
    BuildSetup setup;
    const CString path = setup.shared.File(L"GERMAN.qhf");
    ASSERT_TRUE(CBasicHelpFile::Write(path));
    CHelpSystem help;
    ASSERT_TRUE(help.LoadFromFile(path));

    CQuietMainWindow window;
    window.BuildMenu();
    CNoxMenu* menu = window.m_MainAppWindow.GetMenu();
    ASSERT_GT(menu->GetItemCount(), 0);
    int commands = 0;
    for (int i = 0; i < menu->GetItemCount(); i++) {
        const MENUITEM* top = menu->GetMenuItem(i);
        CHelpSystem::CTopic* menuTopic = Child(help.GetRoot(), L"Menü " + Shown(top->csText));
        ASSERT_NE(nullptr, menuTopic) << "menu " << i;
        for (const MENUITEM& item : top->SubItems) {
            if (item.bSeparator)
                continue;
            const CString title = Shown(item.csText);
            CHelpSystem::CTopic* topic = Child(menuTopic, title);
            EXPECT_NE(nullptr, topic) << "no topic for the command " << CNoxString(title.GetString(), CP_UTF8).c_str();
            if (!topic)
                continue;
            commands++;
            // Its text opens with its title in the heading's format, and
            // tells more than the title.
            EXPECT_EQ(0, topic->m_sText.Find(L"\a{0:-1:Arial:20:0:700:0:0:0}\a" + title + L"\r\n"))
                << CNoxString(title.GetString(), CP_UTF8).c_str();
            EXPECT_GT(topic->m_sText.GetLength(), title.GetLength() + 80)
                << CNoxString(title.GetString(), CP_UTF8).c_str();
        }
    }
    EXPECT_GE(commands, 30);
}

TEST(BasicHelpFile, WorkStepsAndUmlautsReadBackWhole)
{
    coretest::TempDir dir{L"kelmio_help"};
    const CString path = dir.File(L"GERMAN.qhf");
    ASSERT_TRUE(CBasicHelpFile::Write(path));
    CHelpSystem help;
    ASSERT_TRUE(help.LoadFromFile(path));

    // Every topic written is in the tree: none hangs under a parent written
    // after it.
    int count = 0;
    const CBasicHelpFile::TOPIC* topics = CBasicHelpFile::GetTopics(&count);
    EXPECT_EQ(count, CountTopics(help.GetRoot()));
    for (int i = 0; i < count; i++) {
        CHelpSystem::CTopic* topic = help.GetRoot()->FindById(topics[i].nId);
        ASSERT_NE(nullptr, topic) << topics[i].nId;
        EXPECT_EQ(CString(topics[i].pszTitle), topic->m_sTitle);
    }

    // The work steps in their order under the first topic by title.
    help.GetRoot()->SortChildren(true);
    CHelpSystem::CTopic* road = help.GetRoot()->m_Children[0];
    EXPECT_EQ(CString(L"Arbeitsablauf"), road->m_sTitle);
    const wchar_t* steps[] = {L"1. Programm starten", L"2. Projekt öffnen", L"3. Symbole zeichnen",
                              L"4. Verdrahten",       L"5. Speichern",      L"6. Compilieren",
                              L"7. Flashen",          L"8. Befehle für das Steuergerät", L"9. CAN-Monitor"};
    road->SortChildren(true);
    ASSERT_EQ(9, road->m_Children.GetSize());
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(CString(steps[i]), road->m_Children[i]->m_sTitle) << i;

    // Umlauts and ß are single Windows-1252 bytes in the file and the same
    // characters after reading.
    std::string bytes = CBasicHelpFile::MakeText();
    EXPECT_NE(std::string::npos, bytes.find("\xD6" "ffnen..."));
    EXPECT_EQ(std::string::npos, bytes.find("\xC3")) << "UTF-8 in the file";
    CHelpSystem::CTopic* open = help.GetRoot()->FindByTitle(L"Öffnen...");
    ASSERT_NE(nullptr, open);
    EXPECT_NE(-1, open->m_sText.Find(L"unverändert"));
    EXPECT_NE(-1, help.GetRoot()->FindByTitle(L"Beenden")->m_sText.Find(L"Änderungen"));
    EXPECT_EQ(bytes.size() - 1, bytes.rfind('\n')) << "the reader never reads the file's last byte";
    // No text line is wider than the text view: the user never scrolls
    // sideways to read a topic.
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        const std::string line = bytes.substr(start, end - start);
        if (line.compare(0, 3, "$T$") == 0) {
            EXPECT_LE(line.size() - 3, 46u) << line;
        }
        start = end + 1;
    }
}
