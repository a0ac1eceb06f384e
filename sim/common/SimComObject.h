// COM basics of the in-process stand-ins under sim/: a reference-counted
// base that counts the live objects of its DLL (the tests check that
// everything was released) and the class factory.
#pragma once
#include <windows.h>
#include <objbase.h>

// Objects of this DLL alive now.
inline LONG g_nSimLiveObjects = 0;

template <class BASE>
class CSimUnknown : public BASE
{
public:
    CSimUnknown() { InterlockedIncrement(&g_nSimLiveObjects); }
    virtual ~CSimUnknown() { InterlockedDecrement(&g_nSimLiveObjects); }
    ULONG STDMETHODCALLTYPE AddRef() override { return (ULONG)InterlockedIncrement(&m_nRef); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        LONG n = InterlockedDecrement(&m_nRef);
        if (n == 0)
            delete this;
        return (ULONG)n;
    }

protected:
    // The answer of QueryInterface for an object with one interface.
    HRESULT Answer(REFIID riid, REFIID own, void** out)
    {
        if (!out)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == own) {
            *out = static_cast<BASE*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    LONG m_nRef = 1;
};

// Makes T; a stand-in that must be able to refuse overrides Refuse.
template <class T>
class CSimFactory : public CSimUnknown<IClassFactory>
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        return Answer(riid, IID_IClassFactory, out);
    }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** out) override
    {
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        HRESULT refused = Refuse();
        if (FAILED(refused))
            return refused;
        T* object = new T;
        HRESULT hr = object->QueryInterface(riid, out);
        object->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

protected:
    virtual HRESULT Refuse() { return S_OK; }
};

// Hands out the interface riid of a new factory (DllGetClassObject).
inline HRESULT SimHandOut(IClassFactory* factory, REFIID riid, void** out)
{
    HRESULT hr = factory->QueryInterface(riid, out);
    factory->Release();
    return hr;
}
