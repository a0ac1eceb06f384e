// Drags one existing file out of a window with the shell's own data object
// for it, so that it can be dropped into the file manager or any drop target.
#pragma once
#include "CmnDefs.h"

class CMN_API CDragSource : public IDropSource
{
public:
    CDragSource();
    CDragSource(const CDragSource& other);
    virtual ~CDragSource() {}

    // The effect the drop target chose; 0 when the file cannot be dragged.
    static DWORD DragFile(HWND source, CString path, DWORD allowedEffects);

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
    STDMETHODIMP GiveFeedback(DWORD effect) override;

private:
    static HRESULT GetUIObjectOfFile(HWND owner, LPCWSTR path, REFIID riid, void** object);

    LONG m_nRefCount;
};
