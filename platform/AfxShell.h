// The shell manager and the visual managers that an application object
// sets up at start: stand-ins with their run-time classes. The windows of
// this layer keep the system's own look; a visual manager chosen as the
// default is made and kept, and changes no drawing.
#pragma once
#include "AfxDefs.h"
#include "AfxObject.h"

class PLATFORM_API CShellManager : public CObject
{
    DECLARE_DYNAMIC(CShellManager)
public:
    // The process's shell manager while one exists (the last one made).
    CShellManager();
    ~CShellManager() override;
};
PLATFORM_API CShellManager* AFXAPI AfxGetShellManager();

class PLATFORM_API CMFCVisualManager : public CObject
{
    DECLARE_DYNCREATE(CMFCVisualManager)
public:
    CMFCVisualManager();
    ~CMFCVisualManager() override;

    // Makes an object of the class (which must derive from this one; null
    // means this class itself) the process's visual manager in place of the
    // one before.
    static void AFXAPI SetDefaultManager(CRuntimeClass* managerClass);
    // The visual manager, made of the default class when there is none yet.
    static CMFCVisualManager* AFXAPI GetInstance();
    static void AFXAPI DestroyInstance(BOOL autoDestroyOnly = FALSE);
    // The class that SetDefaultManager named last (null before).
    static CRuntimeClass* AFXAPI GetDefaultManagerClass();
};

class PLATFORM_API CMFCVisualManagerWindows : public CMFCVisualManager
{
    DECLARE_DYNCREATE(CMFCVisualManagerWindows)
public:
    CMFCVisualManagerWindows();
    ~CMFCVisualManagerWindows() override;
};
