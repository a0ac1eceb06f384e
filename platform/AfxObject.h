// Root of the platform layer's classes, with MFC's run-time class
// information: every class that declares itself dynamic has its own name,
// which callers test exactly (a derived class never reports its base's name).
#pragma once
#include "AfxDefs.h"

class CObject;

// One static record describes each class. Its address is the class's identity: IsDerivedFrom
// compares pointers, not names, so a copied record would match nothing.
struct PLATFORM_API CRuntimeClass
{
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    CRuntimeClass* (*m_pfnGetBaseClass)();
    // Null for classes set up with IMPLEMENT_DYNAMIC, and CreateObject then returns null.
    // Otherwise the object comes from new and the caller owns it.
    CObject* (*m_pfnCreateObject)();

    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
    CRuntimeClass* GetBaseClass() const { return m_pfnGetBaseClass ? m_pfnGetBaseClass() : nullptr; }
};

class PLATFORM_API CObject
{
public:
    virtual ~CObject();
    // Name of the class as MFC's run-time class would report it.
    virtual LPCWSTR GetClassName() const;
    // Virtual, so a base pointer yields the record of the actual class. A class without the
    // DECLARE macros reports its nearest base that has them.
    virtual CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* cls) const;

    static CRuntimeClass classCObject;
    static CRuntimeClass* GetThisClass();

protected:
    CObject();
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

// Takes the class named in the source, not that of an object. A class without its own GetThisClass
// silently yields its base's record.
#define RUNTIME_CLASS(cls) (cls::GetThisClass())

// Leaves the access level at public, so members that follow the macro are public until the next
// specifier.
#define DECLARE_DYNAMIC(cls)                                                                   \
public:                                                                                        \
    static CRuntimeClass class##cls;                                                           \
    static CRuntimeClass* GetThisClass();                                                      \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(cls)                                                                 \
    DECLARE_DYNAMIC(cls)                                                                       \
    static CObject* CreateObject();

// For CShellManager with base CObject and a null create, the record holds "CShellManager", the
// object size, &CObject::GetThisClass and null. The base must therefore have a GetThisClass of its
// own or an inherited one.
#define AFX_IMPLEMENT_RUNTIME(cls, base, create)                                               \
    CRuntimeClass cls::class##cls = {#cls, (int)sizeof(cls), &base::GetThisClass, create};     \
    CRuntimeClass* cls::GetThisClass() { return &cls::class##cls; }                            \
    CRuntimeClass* cls::GetRuntimeClass() const { return &cls::class##cls; }

#define IMPLEMENT_DYNAMIC(cls, base) AFX_IMPLEMENT_RUNTIME(cls, base, nullptr)
// Needs a default constructor in cls, and DECLARE_DYNCREATE in its declaration.
#define IMPLEMENT_DYNCREATE(cls, base)                                                         \
    CObject* cls::CreateObject() { return new cls; }                                           \
    AFX_IMPLEMENT_RUNTIME(cls, base, &cls::CreateObject)
