// Makes an MFC window accept dropped files, folders and virtual files (files
// a source offers only as content). Each dropped item is reported to the
// owner by a window message and by a callback; the shell's drag image is
// shown while a drag passes over the window.
#pragma once
#include "CmnDefs.h"
#include <shlobj.h>

// One dropped item. The record lives in the target and is overwritten by the
// next report: a receiver copies what it keeps.
struct QORDRAGDROP_INFO
{
    CString strPath;
    int nKind; // 0 a file, 1 a folder
    void* pUserData;
    int x;
    int y;
};
typedef void (*PFN_QORDROP_CALLBACK)(QORDRAGDROP_INFO* info);

class CMN_API CQorDropTarget : public COleDropTarget
{
public:
    enum
    {
        KIND_FILE = 0,
        KIND_FOLDER = 1,
    };

    CQorDropTarget();
    ~CQorDropTarget() override;

    // message: sent to the window for each dropped item with the kind as
    // wParam and the record's address as lParam (0 sends none). OLE must be
    // initialised on the calling thread.
    bool Register(CWnd* wnd, UINT message, bool includeChildren);
    void SetCallbackFunction(PFN_QORDROP_CALLBACK callback, void* data);

    DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* dataObject, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* dataObject, DWORD keyState, CPoint point) override;
    void OnDragLeave(CWnd* wnd) override;
    BOOL OnDrop(CWnd* wnd, COleDataObject* dataObject, DROPEFFECT dropEffect, CPoint point) override;

    virtual void DroppedFiles(CString path);
    virtual void DroppedDir(CString path);

    // The folder that virtual files are written into: made for this target
    // on its first virtual file, empty before.
    CString GetDropFolder() const { return m_strDropFolder; }

private:
    bool IsDropWindow(CPoint clientPoint);
    bool PointWindow(HWND parent, POINT screenPoint);
    void I_Report(const CString& path, int kind);
    void I_DropVirtualFiles(COleDataObject* dataObject);
    bool I_MakeDropFolder();
    // A new file in the drop folder with the name as far as it is a plain
    // file name; INVALID_HANDLE_VALUE when none can be made.
    HANDLE I_CreateNewFile(const CString& name, CString& path);
    CString I_NewStoragePath(const CString& name);

    IDropTargetHelper* m_pDropHelper;
    DROPEFFECT m_dwAcceptedEffect;
    CWnd* m_pWnd;
    UINT m_nMessage;
    QORDRAGDROP_INFO m_DropInfo;
    PFN_QORDROP_CALLBACK m_pCallback;
    void* m_pCallbackData;
    bool m_bIncludeChildren;
    int m_nDropX;
    int m_nDropY;
    CString m_strDropFolder;
};
