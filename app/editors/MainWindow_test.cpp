// The main window as the settings store hands it out: only the window
// entered under "MainFrame" and only while it is entered.
#include "MainWindow.h"
#include "MainWindowFakeTestUtil.h"
#include "QorAppSettings.h"
#include <gtest/gtest.h>

using edtest::CFakeMainWindow;

TEST(MainWindowInStore, FoundInItsStoreAndWithoutOneWhileEntered)
{
    EXPECT_EQ(nullptr, IMainWindow::Get());
    {
        CFakeMainWindow main;
        EXPECT_EQ(&main, IMainWindow::Get(&main.m_Settings));
        EXPECT_EQ(&main, IMainWindow::Get());
        // This store was never registered, so its lookup gives null while the remembered store
        // still leads to main.
        CQorAppSettings other;
        EXPECT_EQ(nullptr, IMainWindow::Get(&other)) << "another store holds no main window";
        EXPECT_EQ(nullptr, IMainWindow::Get(nullptr));
    }
    // The destructor of main ran Unregister at the end of the block, which removed the entry and
    // cleared the remembered store.
    EXPECT_EQ(nullptr, IMainWindow::Get()) << "a window gone is found no more";
}

TEST(MainWindowInStore, AnEntryOfAnotherTypeIsNoMainWindow)
{
    CQorAppSettings settings;
    RyVariant value;
    int notAWindow = 0;
    // The key is the right one and the pointer is not null, so only the differing type name keeps
    // Get from returning an int as a window.
    settings.Set(L"MainFrame", value.Set((void*)&notAWindow, L"CMainWindowOfOld"));
    EXPECT_EQ(nullptr, IMainWindow::Get(&settings));
}

TEST(MainWindowInStore, TakingOutAnotherWindowLeavesTheEnteredOne)
{
    CFakeMainWindow main;
    CFakeMainWindow* stranger = nullptr;
    {
        CQorAppSettings settings;
        // The null stranger differs from the entered window, so Unregister returns before it
        // removes anything.
        IMainWindow::Unregister(&main.m_Settings, stranger);
        EXPECT_EQ(&main, IMainWindow::Get(&main.m_Settings));
        EXPECT_EQ(&main, IMainWindow::Get());
        IMainWindow::Unregister(&settings, &main);
        EXPECT_EQ(&main, IMainWindow::Get()) << "a store it is not in changes nothing";
    }
    // The destructor of main repeats this call later; it then finds no entry equal to main and
    // returns early.
    IMainWindow::Unregister(&main.m_Settings, &main);
    EXPECT_EQ(nullptr, IMainWindow::Get(&main.m_Settings));
    EXPECT_EQ(nullptr, IMainWindow::Get());
}
