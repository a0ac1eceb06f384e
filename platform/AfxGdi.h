// GDI object wrappers: CGdiObject owns one GDI handle and deletes it in its
// destructor; CFont and CBitmap add the creation calls the system uses.
// As in MFC they cannot be copied.
#pragma once
#include "AfxDefs.h"
#include "AfxObject.h"

class PLATFORM_API CGdiObject : public CObject
{
public:
    CGdiObject();
    ~CGdiObject() override;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    BOOL Attach(HGDIOBJ handle);   // FALSE when a handle is held already or none given
    HGDIOBJ Detach();
    BOOL DeleteObject();           // FALSE when no handle is held
    int GetObject(int bytes, LPVOID buffer) const;

    HGDIOBJ m_hObject;
};

class PLATFORM_API CFont : public CGdiObject
{
public:
    CFont();
    LPCWSTR GetClassName() const override { return L"CFont"; }

    operator HFONT() const { return (HFONT)m_hObject; }

    BOOL CreateFontIndirect(const LOGFONTW* logFont);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                    BYTE quality, BYTE pitchAndFamily, LPCWSTR faceName);
    int GetLogFont(LOGFONTW* logFont) const;
};

class PLATFORM_API CBitmap : public CGdiObject
{
public:
    CBitmap();
    LPCWSTR GetClassName() const override { return L"CBitmap"; }

    operator HBITMAP() const { return (HBITMAP)m_hObject; }

    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    int GetBitmap(BITMAP* info) const;
};
