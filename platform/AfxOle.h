// OLE drag and drop: the data object wrapper a drop target reads and the drop
// target that a window registers. Only what the library's drop target needs;
// dragging out uses the shell's data objects directly.
#pragma once
#include "AfxDefs.h"
#include "AfxGeometry.h"
#include "AfxWin.h"
#include <ole2.h>

class CWnd;

#ifndef DROPEFFECT_DEFINED_BY_PLATFORM
#define DROPEFFECT_DEFINED_BY_PLATFORM
typedef DWORD DROPEFFECT;
#endif

// A borrowed or owned IDataObject with format walking and typed reads.
class PLATFORM_API COleDataObject
{
public:
    COleDataObject();
    ~COleDataObject();
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;

    void Attach(LPDATAOBJECT dataObject, BOOL autoRelease = TRUE);
    LPDATAOBJECT Detach();
    void Release();
    // The object itself; with addRef the caller owns one more reference.
    LPDATAOBJECT GetIDataObject(BOOL addRef);

    void BeginEnumFormats();
    BOOL GetNextFormat(LPFORMATETC format);
    BOOL IsDataAvailable(CLIPFORMAT format, LPFORMATETC formatEtc = nullptr);
    // On success the caller owns the medium (ReleaseStgMedium).
    BOOL GetData(CLIPFORMAT format, LPSTGMEDIUM medium, LPFORMATETC formatEtc = nullptr);
    // A copy of the data as global memory, owned by the caller; null when not offered.
    HGLOBAL GetGlobalData(CLIPFORMAT format, LPFORMATETC formatEtc = nullptr);

protected:
    LPDATAOBJECT m_lpDataObject;
    LPENUMFORMATETC m_lpEnumerator;
    BOOL m_bAutoRelease;
};

// Registers a window as OLE drop target and turns the OLE calls into the
// virtual handlers below; points are in the window's client coordinates.
// OLE must be initialised on the registering thread.
class PLATFORM_API COleDropTarget : public CCmdTarget
{
public:
    COleDropTarget();
    ~COleDropTarget() override;

    BOOL Register(CWnd* wnd);
    virtual void Revoke();

    virtual DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* dataObject, DWORD keyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* dataObject, DWORD keyState, CPoint point);
    virtual BOOL OnDrop(CWnd* wnd, COleDataObject* dataObject, DROPEFFECT dropEffect, CPoint point);
    virtual void OnDragLeave(CWnd* wnd);

protected:
    HWND m_hWnd;

private:
    class XDropTarget;
    friend class XDropTarget;
    XDropTarget* m_pInterface;
};
