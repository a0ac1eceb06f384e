/*
 * Keeps the process's current shell manager and visual manager in globals guarded by g_lock. A
 * CShellManager enters itself on construction and is not owned here. The visual manager is created
 * through its run-time class, owned here, and deleted when replaced or in DestroyInstance. The
 * chosen class outlasts the instance, so GetInstance can make the same kind again.
 */
#include "AfxShell.h"
#include <mutex>

namespace {
std::mutex g_lock;
CShellManager* g_shellManager = nullptr;
CMFCVisualManager* g_visualManager = nullptr;
CRuntimeClass* g_visualClass = nullptr;
} // namespace

IMPLEMENT_DYNAMIC(CShellManager, CObject)

CShellManager::CShellManager()
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_shellManager = this;
}

CShellManager::~CShellManager()
{
    std::lock_guard<std::mutex> guard(g_lock);
    // With A made and then B, deleting A must leave B current. Deleting B gives null, not A.
    if (g_shellManager == this)
        g_shellManager = nullptr;
}

CShellManager* AFXAPI AfxGetShellManager()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_shellManager;
}

IMPLEMENT_DYNCREATE(CMFCVisualManager, CObject)
IMPLEMENT_DYNCREATE(CMFCVisualManagerWindows, CMFCVisualManager)

CMFCVisualManager::CMFCVisualManager() {}
CMFCVisualManager::~CMFCVisualManager() {}
CMFCVisualManagerWindows::CMFCVisualManagerWindows() {}
CMFCVisualManagerWindows::~CMFCVisualManagerWindows() {}

void AFXAPI CMFCVisualManager::SetDefaultManager(CRuntimeClass* managerClass)
{
    if (managerClass && !managerClass->IsDerivedFrom(RUNTIME_CLASS(CMFCVisualManager)))
        return; // not a visual manager: the one before stays
    CObject* made = (managerClass ? managerClass : RUNTIME_CLASS(CMFCVisualManager))->CreateObject();
    CMFCVisualManager* manager = dynamic_cast<CMFCVisualManager*>(made);
    // A class without a create function ends here too; the manager and default class from before
    // stay.
    if (!manager) {
        delete made;
        return;
    }
    CMFCVisualManager* old;
    {
        // Only the swap is locked. The old manager is deleted afterwards, so its destructor may
        // call functions that take g_lock.
        std::lock_guard<std::mutex> guard(g_lock);
        old = g_visualManager;
        g_visualManager = manager;
        g_visualClass = managerClass;
    }
    delete old;
}

CMFCVisualManager* AFXAPI CMFCVisualManager::GetInstance()
{
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (g_visualManager)
            return g_visualManager;
    }
    // SetDefaultManager takes g_lock itself and std::mutex is not recursive, so the block above
    // must have released it first.
    SetDefaultManager(g_visualClass);
    std::lock_guard<std::mutex> guard(g_lock);
    return g_visualManager;
}

void AFXAPI CMFCVisualManager::DestroyInstance(BOOL)
{
    CMFCVisualManager* old;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        old = g_visualManager;
        g_visualManager = nullptr;
    }
    delete old;
}

CRuntimeClass* AFXAPI CMFCVisualManager::GetDefaultManagerClass()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_visualClass;
}
