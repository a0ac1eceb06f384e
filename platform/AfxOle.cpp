/*
 * Wraps an IDataObject for format queries and reads, and connects a window to OLE drag and drop.
 * Register creates a reference-counted XDropTarget and hands it to OLE; the calls arrive there,
 * have their points converted to client coordinates, and go on to the owner's virtual handlers
 * with a COleDataObject. Revoke cuts the link back to the owner before giving up its reference, so
 * a target that OLE still holds no longer reaches a destroyed owner. The base handlers refuse
 * everything, so a derived class must override OnDragOver and OnDrop to accept a drop.
 */
#include "AfxPch.h"
#include "AfxOle.h"

// ---- COleDataObject --------------------------------------------------------

COleDataObject::COleDataObject() : m_lpDataObject(nullptr), m_lpEnumerator(nullptr), m_bAutoRelease(TRUE) {}

COleDataObject::~COleDataObject()
{
    Release();
}

// Adds no reference of its own. With autoRelease TRUE it takes over one that the caller holds;
// with FALSE the caller must keep the object alive for as long as it is attached.
void COleDataObject::Attach(LPDATAOBJECT dataObject, BOOL autoRelease)
{
    Release();
    m_lpDataObject = dataObject;
    m_bAutoRelease = autoRelease;
}

// Hands the pointer back without releasing it, so a reference held here passes to the caller. The
// enumerator belongs to the wrapper and goes.
LPDATAOBJECT COleDataObject::Detach()
{
    if (m_lpEnumerator) {
        m_lpEnumerator->Release();
        m_lpEnumerator = nullptr;
    }
    LPDATAOBJECT object = m_lpDataObject;
    m_lpDataObject = nullptr;
    return object;
}

void COleDataObject::Release()
{
    if (m_lpEnumerator) {
        m_lpEnumerator->Release();
        m_lpEnumerator = nullptr;
    }
    if (m_lpDataObject && m_bAutoRelease)
        m_lpDataObject->Release();
    m_lpDataObject = nullptr;
}

LPDATAOBJECT COleDataObject::GetIDataObject(BOOL addRef)
{
    if (m_lpDataObject && addRef)
        m_lpDataObject->AddRef();
    return m_lpDataObject;
}

// Starts the walk afresh, even in the middle of an earlier one. With no object or a failed call
// the enumerator stays null, and GetNextFormat then returns FALSE at once.
void COleDataObject::BeginEnumFormats()
{
    if (m_lpEnumerator) {
        m_lpEnumerator->Release();
        m_lpEnumerator = nullptr;
    }
    if (m_lpDataObject && FAILED(m_lpDataObject->EnumFormatEtc(DATADIR_GET, &m_lpEnumerator)))
        m_lpEnumerator = nullptr;
}

BOOL COleDataObject::GetNextFormat(LPFORMATETC format)
{
    if (!m_lpEnumerator || !format)
        return FALSE;
    ULONG fetched = 0;
    if (m_lpEnumerator->Next(1, format, &fetched) != S_OK || fetched != 1)
        return FALSE;
    // The caller gets the format only; a target device is never used here.
    if (format->ptd) {
        CoTaskMemFree(format->ptd);
        format->ptd = nullptr;
    }
    return TRUE;
}

namespace {

// Without a given description it asks for the full content (index -1) in one of four kinds of
// medium. A given one is copied and only its cfFormat replaced, so the caller's structure stays
// unchanged.
FORMATETC _I_Format(CLIPFORMAT format, LPFORMATETC given)
{
    if (given) {
        FORMATETC f = *given;
        f.cfFormat = format;
        return f;
    }
    FORMATETC f = {format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL | TYMED_ISTREAM | TYMED_ISTORAGE | TYMED_FILE};
    return f;
}

} // namespace

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT format, LPFORMATETC formatEtc)
{
    if (!m_lpDataObject)
        return FALSE;
    FORMATETC f = _I_Format(format, formatEtc);
    // S_FALSE is a success code too, so SUCCEEDED would be too generous a test here.
    return m_lpDataObject->QueryGetData(&f) == S_OK;
}

BOOL COleDataObject::GetData(CLIPFORMAT format, LPSTGMEDIUM medium, LPFORMATETC formatEtc)
{
    if (!m_lpDataObject || !medium)
        return FALSE;
    FORMATETC f = _I_Format(format, formatEtc);
    ZeroMemory(medium, sizeof(*medium));
    if (FAILED(m_lpDataObject->GetData(&f, medium))) {
        // A failed source may have written part of the medium. Zeroed, it reads as TYMED_NULL,
        // which holds nothing to release.
        ZeroMemory(medium, sizeof(*medium));
        return FALSE;
    }
    return TRUE;
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT format, LPFORMATETC formatEtc)
{
    FORMATETC f = _I_Format(format, formatEtc);
    // Replaces even the caller's tymed, because the code below can copy global memory only. Aspect
    // and index from formatEtc are kept, since GetData receives f.
    f.tymed = TYMED_HGLOBAL;
    STGMEDIUM medium;
    if (!GetData(format, &medium, &f))
        return nullptr;
    if (medium.tymed != TYMED_HGLOBAL || !medium.hGlobal) {
        ReleaseStgMedium(&medium);
        return nullptr;
    }
    // The medium may belong to the source: hand out a copy of our own.
    SIZE_T size = GlobalSize(medium.hGlobal);
    // A movable block of zero bytes cannot be locked, so empty data becomes a block of one byte.
    // GlobalSize may exceed what the source asked for, so the copy can carry extra bytes at its
    // end.
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
    if (copy) {
        void* from = GlobalLock(medium.hGlobal);
        void* to = GlobalLock(copy);
        if (from && to && size)
            memcpy(to, from, size);
        if (to)
            GlobalUnlock(copy);
        if (from)
            GlobalUnlock(medium.hGlobal);
    }
    ReleaseStgMedium(&medium);
    return copy;
}

// ---- COleDropTarget --------------------------------------------------------

// The IDropTarget that OLE calls; it lives as long as the registration and
// forwards to the owning target's virtual handlers.
class COleDropTarget::XDropTarget final : public IDropTarget
{
public:
    // The first reference belongs to the COleDropTarget, which gives it up in Revoke or when
    // Register fails.
    explicit XDropTarget(COleDropTarget* owner) : m_nRef(1), m_pOwner(owner) {}
    virtual ~XDropTarget() {}

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget)) {
            *object = static_cast<IDropTarget*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)InterlockedIncrement(&m_nRef); }
    STDMETHODIMP_(ULONG) Release() override
    {
        LONG n = InterlockedDecrement(&m_nRef);
        if (n == 0)
            delete this;
        return (ULONG)n;
    }

    // The handler's answer is masked with the effects the source allows: a handler that returns
    // copy (1) to a source offering only move (2) gives 1 & 2 = 0, which is DROPEFFECT_NONE.
    STDMETHODIMP DragEnter(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) override
    {
        if (!effect)
            return E_INVALIDARG;
        // OLE lends the object for this call only, but DragOver receives none and needs it later.
        // This reference is the one m_Data releases.
        if (data)
            data->AddRef();
        m_Data.Attach(data, TRUE);
        *effect = m_pOwner ? m_pOwner->OnDragEnter(I_Wnd(), &m_Data, keyState, I_Client(pt)) & *effect
                           : DROPEFFECT_NONE;
        return S_OK;
    }
    STDMETHODIMP DragOver(DWORD keyState, POINTL pt, DWORD* effect) override
    {
        if (!effect)
            return E_INVALIDARG;
        *effect = m_pOwner ? m_pOwner->OnDragOver(I_Wnd(), &m_Data, keyState, I_Client(pt)) & *effect
                           : DROPEFFECT_NONE;
        return S_OK;
    }
    STDMETHODIMP DragLeave() override
    {
        if (m_pOwner)
            m_pOwner->OnDragLeave(I_Wnd());
        m_Data.Release();
        return S_OK;
    }
    STDMETHODIMP Drop(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) override
    {
        if (!effect)
            return E_INVALIDARG;
        // A local wrapper holds the dropped data, so its reference is released when the call ends.
        // OnDragLeave is not called on this path.
        COleDataObject dropped;
        if (data)
            data->AddRef();
        dropped.Attach(data, TRUE);
        m_Data.Release();
        DROPEFFECT chosen = DROPEFFECT_NONE;
        if (m_pOwner) {
            CPoint point = I_Client(pt);
            // OnDragOver is asked again, with the dropped data and the final key state, to choose
            // the effect. OnDrop runs only if something remains after masking, and its FALSE turns
            // the result into none.
            chosen = m_pOwner->OnDragOver(I_Wnd(), &dropped, keyState, point) & *effect;
            if (chosen == DROPEFFECT_NONE || !m_pOwner->OnDrop(I_Wnd(), &dropped, chosen, point))
                chosen = DROPEFFECT_NONE;
        }
        *effect = chosen;
        return S_OK;
    }

    // From here on the drag calls find no owner and answer DROPEFFECT_NONE, whoever still holds a
    // reference.
    void Detach() { m_pOwner = nullptr; m_Data.Release(); }

private:
    CWnd* I_Wnd() const { return m_pOwner ? CWnd::FromHandle(m_pOwner->m_hWnd) : nullptr; }
    CPoint I_Client(POINTL pt) const
    {
        POINT p = {pt.x, pt.y};
        if (m_pOwner && m_pOwner->m_hWnd)
            ::ScreenToClient(m_pOwner->m_hWnd, &p);
        return CPoint(p.x, p.y);
    }

    LONG m_nRef;
    COleDropTarget* m_pOwner;
    COleDataObject m_Data;
};

COleDropTarget::COleDropTarget() : m_hWnd(nullptr), m_pInterface(nullptr) {}

COleDropTarget::~COleDropTarget()
{
    // In a destructor this runs COleDropTarget's own Revoke, not an override in a derived class.
    Revoke();
}

BOOL COleDropTarget::Register(CWnd* wnd)
{
    HWND hwnd = wnd ? wnd->GetSafeHwnd() : nullptr;
    // One window at a time: a second Register fails until Revoke has cleared m_hWnd.
    if (!hwnd || m_hWnd)
        return FALSE;
    XDropTarget* target = new XDropTarget(this);
    if (FAILED(CoLockObjectExternal(target, TRUE, FALSE))) {
        target->Detach();
        target->Release();
        return FALSE;
    }
    // On failure the steps are undone in reverse: the external lock goes first, then the link to
    // the owner, then the reference from construction.
    if (FAILED(RegisterDragDrop(hwnd, target))) {
        CoLockObjectExternal(target, FALSE, TRUE);
        target->Detach();
        target->Release();
        return FALSE;
    }
    m_hWnd = hwnd;
    m_pInterface = target;
    return TRUE;
}

void COleDropTarget::Revoke()
{
    if (!m_pInterface)
        return;
    // A window that is already destroyed can't be revoked, but the target's lock and reference
    // must still be given up below.
    if (m_hWnd && ::IsWindow(m_hWnd))
        RevokeDragDrop(m_hWnd);
    XDropTarget* target = m_pInterface;
    m_pInterface = nullptr;
    m_hWnd = nullptr;
    target->Detach();
    CoLockObjectExternal(target, FALSE, TRUE);
    target->Release();
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint)
{
    return FALSE;
}

void COleDropTarget::OnDragLeave(CWnd*) {}
