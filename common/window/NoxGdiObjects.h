// The framework's GDI object wrappers: CNoxFont, CNoxBrush, CNoxPen and
// CNoxBitmap each hold one handle and a shared flag. An owned handle (shared
// false) is deleted by Delete, by the destructor and by Rescale; a shared one
// is only forgotten. Creation functions refuse while a handle is held.
#pragma once
#include "NoxGeometry.h"

class CMN_API CNoxFont : public CNoxObject
{
public:
    CNoxFont();
    CNoxFont(HFONT handle, bool shared);
    CNoxFont(const CNoxFont& other);
    ~CNoxFont();
    // A real copy: a shared source is shared, an owning one is copied into a
    // font of this object's own.
    CNoxFont& operator=(const CNoxFont& other);

    CNoxString ToString() override;
    CNoxString GetClass() override;

    bool Attach(HFONT handle);
    HFONT Detach();
    void Delete();
    HFONT GetHandle() const { return m_hFont; }
    operator HFONT() const { return m_hFont; }
    bool IsShared() const { return m_bShared; }

    bool Create(LOGFONTW logFont);
    bool Create(const char* face, int weight = FW_NORMAL, int height = -13, int width = 0, bool italic = false,
                bool underline = false, bool strikeOut = false, int escapement = 0, int orientation = 0,
                DWORD charSet = DEFAULT_CHARSET, DWORD outPrecision = OUT_DEFAULT_PRECIS,
                DWORD clipPrecision = CLIP_DEFAULT_PRECIS, DWORD quality = DEFAULT_QUALITY,
                DWORD pitchAndFamily = DEFAULT_PITCH | FF_DONTCARE);
    LOGFONTW GetLogFont() const;

protected:
    HFONT m_hFont;
    bool m_bShared;
};

class CMN_API CNoxBrush : public CNoxObject
{
public:
    CNoxBrush();
    CNoxBrush(HBRUSH handle, bool shared);
    CNoxBrush(const CNoxBrush& other);
    CNoxBrush& operator=(const CNoxBrush& other);
    ~CNoxBrush();

    CNoxString ToString() override;
    CNoxString GetClass() override;

    bool Attach(HBRUSH handle);
    HBRUSH Detach();
    void Delete();
    HBRUSH GetHandle() const { return m_hBrush; }
    operator HBRUSH() const { return m_hBrush; }
    bool IsShared() const { return m_bShared; }

    // True whenever no handle was held, also when Windows made no brush.
    bool CreateSolidBrush(COLORREF color);
    bool CreateHatchBrush(int hatchStyle, COLORREF color);
    bool CreatePatternBrush(HBITMAP bitmap);

protected:
    HBRUSH m_hBrush;
    bool m_bShared;
};

class CMN_API CNoxPen : public CNoxObject
{
public:
    CNoxPen();
    CNoxPen(HPEN handle, bool shared);
    CNoxPen(const CNoxPen& other);
    CNoxPen& operator=(const CNoxPen& other);
    ~CNoxPen();

    CNoxString ToString() override;
    CNoxString GetClass() override;

    bool Attach(HPEN handle);
    HPEN Detach();
    void Delete();
    HPEN GetHandle() const { return m_hPen; }
    operator HPEN() const { return m_hPen; }
    bool IsShared() const { return m_bShared; }

    bool CreatePen(COLORREF color, int style, int width);

protected:
    HPEN m_hPen;
    bool m_bShared;
};

class CMN_API CNoxBitmap : public CNoxObject
{
public:
    CNoxBitmap();
    CNoxBitmap(HBITMAP handle, bool shared);
    CNoxBitmap(const CNoxBitmap& other);
    CNoxBitmap& operator=(const CNoxBitmap& other);
    ~CNoxBitmap();

    CNoxString ToString() override;
    CNoxString GetClass() override;

    bool Attach(HBITMAP handle);
    HBITMAP Detach();
    void Delete();
    HBITMAP GetHandle() const { return m_hBitmap; }
    operator HBITMAP() const { return m_hBitmap; }
    bool IsShared() const { return m_bShared; }

    bool CreateCompatible(HDC dc, int width, int height);
    bool Create(int width, int height, UINT planes, UINT bitsPerPixel, void* bits);
    bool Create(BITMAP* info);
    BITMAP GetBitmapInfo() const;
    CNoxSize GetSize() const;
    // A null module means the current resource module of the process.
    bool LoadFromResource(UINT id, HINSTANCE module);
    // A BMP picture file, loaded through OLE.
    bool LoadFromFile(const char* path);
    // Scales into width x height keeping the aspect ratio, centred on the background colour.
    bool Rescale(int width, int height, COLORREF background);
    HICON CreateCursor(COLORREF transparent, CNoxPoint hotSpot);
    static HICON CreateCursor(HBITMAP bitmap, COLORREF transparent, CNoxPoint hotSpot);
    // The region of every pixel that is not the colour; the caller owns it.
    static HRGN CreateColorMask(HBITMAP bitmap, COLORREF color);
    // The bitmap object at this address while it lives in this process,
    // else null: every CNoxBitmap is known from its construction to its
    // destruction, so a number from a text never becomes a pointer.
    static CNoxBitmap* FromAddress(unsigned long long address);

protected:
    HBITMAP m_hBitmap;
    bool m_bShared;
};
