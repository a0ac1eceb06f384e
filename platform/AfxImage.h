// CImage: the part of the ATL image class the system uses: loading an image
// of any format the platform decodes (from a file or a stream), saving it in
// the format a file's extension names, and handing its bitmap over.
#pragma once
#include "AfxDefs.h"
#include "AfxString.h"
#include <objidl.h>

class PLATFORM_API CImage
{
public:
    CImage();
    ~CImage();
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    // S_OK, or a failure HRESULT with the image left empty.
    HRESULT Load(LPCWSTR path);
    HRESULT Load(IStream* stream);
    // The format by the extension: .bmp, .png, .jpg/.jpeg, .gif, .tif/.tiff.
    HRESULT Save(LPCWSTR path) const;

    // The image takes (Attach) or gives up (Detach) its bitmap.
    void Attach(HBITMAP bitmap);
    HBITMAP Detach();
    void Destroy();
    bool IsNull() const { return m_hBitmap == nullptr; }
    operator HBITMAP() const { return m_hBitmap; }
    int GetWidth() const;
    int GetHeight() const;

private:
    HBITMAP m_hBitmap;
};
