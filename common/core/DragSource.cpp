/*
 * Starts a drag of one file through the shell and acts as the OLE drop source for it. DragFile is
 * the way in: it gets a data object from the file's parent folder, creates a source and passes
 * both to DoDragDrop, which returns when the drag has ended. Until then OLE calls back into
 * QueryContinueDrag and GiveFeedback. The source starts with one reference, held by DragFile.
 */
#include "CmnPch.h"
#include "DragSource.h"
#include <shlobj.h>

CDragSource::CDragSource() : m_nRefCount(1) {}

CDragSource::CDragSource(const CDragSource& other) : IDropSource(), m_nRefCount(other.m_nRefCount) {}

STDMETHODIMP CDragSource::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropSource)) {
        *object = static_cast<IDropSource*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CDragSource::AddRef()
{
    return (ULONG)InterlockedIncrement(&m_nRefCount);
}

STDMETHODIMP_(ULONG) CDragSource::Release()
{
    LONG n = InterlockedDecrement(&m_nRefCount);
    // The new count is kept in a local, since the member is gone once the object is deleted.
    if (n == 0)
        delete this;
    return (ULONG)n;
}

STDMETHODIMP CDragSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState)
{
    if (escapePressed)
        return DRAGDROP_S_CANCEL;
    // The drop happens once neither button is down, so drags with the right button work too.
    if (!(keyState & (MK_LBUTTON | MK_RBUTTON)))
        return DRAGDROP_S_DROP;
    return S_OK;
}

STDMETHODIMP CDragSource::GiveFeedback(DWORD)
{
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

HRESULT CDragSource::GetUIObjectOfFile(HWND owner, LPCWSTR path, REFIID riid, void** object)
{
    *object = nullptr;
    PIDLIST_ABSOLUTE item = nullptr;
    HRESULT hr = SHParseDisplayName(path, nullptr, &item, 0, nullptr);
    if (FAILED(hr))
        return hr;
    IShellFolder* folder = nullptr;
    PCUITEMID_CHILD child = nullptr;
    // child points into item, so item must stay allocated until GetUIObjectOf has used it.
    hr = SHBindToParent(item, IID_IShellFolder, (void**)&folder, &child);
    if (SUCCEEDED(hr)) {
        hr = folder->GetUIObjectOf(owner, 1, &child, riid, nullptr, object);
        folder->Release();
    }
    CoTaskMemFree(item);
    return hr;
}

DWORD CDragSource::DragFile(HWND source, CString path, DWORD allowedEffects)
{
    HRESULT init = CoInitialize(nullptr);
    DWORD effect = DROPEFFECT_NONE;
    // The shell makes items of files that do not exist too: only real files are dragged.
    if (!path.IsEmpty() && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) {
        IDataObject* data = nullptr;
        if (SUCCEEDED(GetUIObjectOfFile(source, path, IID_IDataObject, (void**)&data)) && data) {
            CDragSource* dropSource = new CDragSource();
            if (DoDragDrop(data, dropSource, allowedEffects, &effect) != DRAGDROP_S_DROP)
                effect = DROPEFFECT_NONE;
            dropSource->Release();
            data->Release();
        }
    }
    // S_FALSE (COM already initialized on this thread) counts as success and needs its
    // CoUninitialize too; a failed call must not be balanced.
    if (SUCCEEDED(init))
        CoUninitialize();
    return effect;
}
