#include <gtest/gtest.h>
#include "Afx.h"

// The start of an application object: a shell manager for the time of the
// start, the Windows visual manager as the default.
TEST(AfxShell, ShellManagerLivesWhileItsObjectDoes)
{
    EXPECT_EQ(nullptr, AfxGetShellManager());
    CShellManager* shell = new CShellManager;
    EXPECT_EQ(shell, AfxGetShellManager());
    EXPECT_STREQ("CShellManager", shell->GetRuntimeClass()->m_lpszClassName);
    EXPECT_TRUE(shell->IsKindOf(RUNTIME_CLASS(CObject)));
    delete shell;
    EXPECT_EQ(nullptr, AfxGetShellManager());
}

TEST(AfxShell, DefaultVisualManagerIsMadeFromItsRunTimeClass)
{
    CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CMFCVisualManagerWindows));
    CMFCVisualManager* manager = CMFCVisualManager::GetInstance();
    ASSERT_NE(nullptr, manager);
    EXPECT_STREQ("CMFCVisualManagerWindows", manager->GetRuntimeClass()->m_lpszClassName);
    EXPECT_TRUE(manager->IsKindOf(RUNTIME_CLASS(CMFCVisualManager)));
    EXPECT_EQ(RUNTIME_CLASS(CMFCVisualManagerWindows), CMFCVisualManager::GetDefaultManagerClass());
    EXPECT_EQ(manager, CMFCVisualManager::GetInstance());
    // A class that is no visual manager changes nothing.
    CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CShellManager));
    EXPECT_EQ(manager, CMFCVisualManager::GetInstance());
    // Gone, it is made again of the default class when asked for.
    CMFCVisualManager::DestroyInstance();
    CMFCVisualManager* again = CMFCVisualManager::GetInstance();
    ASSERT_NE(nullptr, again);
    EXPECT_STREQ("CMFCVisualManagerWindows", again->GetRuntimeClass()->m_lpszClassName);
    CMFCVisualManager::DestroyInstance();
}
