// Stand-in for the speech API's voice and shared recogniser, as in-process
// COM objects: the voice keeps what it is told to say, its rate and volume;
// the recogniser's context hands out the events a test queued. Tests reach
// the state through the exported SimSpeech_ functions.
#include <windows.h>
#include <sapi.h>
#include <deque>
#include <mutex>
#include <string>
#include "Stubs.inc"
#include "../common/SimComObject.h"

namespace {

struct QUEUED
{
    SPEVENTENUM eEvent;
    std::wstring strWord;
};

// One process-wide instance serves the COM objects and the exported test functions alike, so what
// a voice was told outlives the voice. The strings and the event queue are touched only with lock
// held.
struct STATE
{
    std::mutex lock;
    std::wstring strSpoken; // each text followed by "\n"
    LONG nRate = 0;
    USHORT nVolume = 100;
    std::wstring strUi;     // "title|type" of the last settings window
    std::deque<QUEUED> events;
    HANDLE hEvent = nullptr;
    HRESULT hrCreateContext = S_OK;
} g;

class CVoice : public CSimUnknown<ISpVoice>
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        // ISpVoice derives from ISpEventSource, and that from ISpNotifySource, so one pointer
        // answers for all four ids. The other classes here rely on their own interface's base
        // chain in the same way; an id added to the list must belong to that chain.
        if (riid == IID_IUnknown || riid == __uuidof(ISpVoice) || riid == __uuidof(ISpEventSource) ||
            riid == __uuidof(ISpNotifySource)) {
            *out = static_cast<ISpVoice*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE Speak(LPCWSTR text, DWORD, ULONG* stream) override
    {
        // The flags are ignored and the text is recorded before the call returns. Null text still
        // leaves its line end: Speak(L"a") and then Speak(nullptr) give "a\n\n".
        std::lock_guard<std::mutex> hold(g.lock);
        g.strSpoken += text ? text : L"";
        g.strSpoken += L"\n";
        if (stream)
            *stream = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetRate(LONG rate) override
    {
        if (rate < -10 || rate > 10)
            return E_INVALIDARG;
        g.nRate = rate;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRate(LONG* rate) override
    {
        *rate = g.nRate;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetVolume(USHORT volume) override
    {
        if (volume > 100)
            return E_INVALIDARG;
        g.nVolume = volume;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetVolume(USHORT* volume) override
    {
        *volume = g.nVolume;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsUISupported(LPCWSTR, void*, ULONG, WINBOOL* supported) override
    {
        *supported = TRUE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DisplayUI(HWND parent, LPCWSTR title, LPCWSTR type, void*, ULONG) override
    {
        // Checked before anything is recorded, so a call without a parent window leaves strUi as
        // it was. A successful call replaces the earlier entry.
        if (!parent)
            return E_INVALIDARG;
        std::lock_guard<std::mutex> hold(g.lock);
        g.strUi = std::wstring(title ? title : L"") + L"|" + (type ? type : L"");
        return S_OK;
    }
    SIM_VOICE_STUBS
};

class CResult : public CSimUnknown<ISpRecoResult>
{
public:
    explicit CResult(const std::wstring& word) : m_strWord(word) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        if (riid == IID_IUnknown || riid == __uuidof(ISpRecoResult) || riid == __uuidof(ISpPhrase)) {
            *out = static_cast<ISpRecoResult*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // One block: the phrase, its one element and the element's text.
    HRESULT STDMETHODCALLTYPE GetPhrase(SPPHRASE** phrase) override
    {
        // Counts the terminator, which the memcpy below copies as well: "yes" needs (3 + 1) * 2 =
        // 8 bytes.
        size_t text = (m_strWord.size() + 1) * sizeof(wchar_t);
        // The caller frees the phrase with a single CoTaskMemFree, so the element and the text
        // must lie in the same block; pointers to them die with it.
        BYTE* block = (BYTE*)CoTaskMemAlloc(sizeof(SPPHRASE) + sizeof(SPPHRASEELEMENT) + text);
        if (!block)
            return E_OUTOFMEMORY;
        memset(block, 0, sizeof(SPPHRASE) + sizeof(SPPHRASEELEMENT));
        SPPHRASE* p = (SPPHRASE*)block;
        SPPHRASEELEMENT* e = (SPPHRASEELEMENT*)(block + sizeof(SPPHRASE));
        wchar_t* t = (wchar_t*)(block + sizeof(SPPHRASE) + sizeof(SPPHRASEELEMENT));
        memcpy(t, m_strWord.c_str(), text);
        e->pszDisplayText = t;
        e->pszLexicalForm = t;
        p->cbSize = sizeof(SPPHRASE);
        p->Rule.ulCountOfElements = 1;
        p->pElements = e;
        *phrase = p;
        return S_OK;
    }
    SIM_RESULT_STUBS

private:
    std::wstring m_strWord;
};

// Each context has its own interest masks, but all draw on the one queue and the one notify event
// in g, so an event taken by one context is gone for the others.
class CContext : public CSimUnknown<ISpRecoContext>
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        if (riid == IID_IUnknown || riid == __uuidof(ISpRecoContext) || riid == __uuidof(ISpEventSource) ||
            riid == __uuidof(ISpNotifySource)) {
            *out = static_cast<ISpRecoContext*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE SetNotifyWin32Event() override
    {
        std::lock_guard<std::mutex> hold(g.lock);
        // An auto-reset event, so one successful wait uses up the signal. It starts signalled if
        // events were queued before it existed, because SimSpeech_QueueEvent had no handle to
        // signal then and the first wait would miss them.
        if (!g.hEvent)
            g.hEvent = CreateEventW(nullptr, FALSE, g.events.empty() ? FALSE : TRUE, nullptr);
        return g.hEvent ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE WaitForNotifyEvent(DWORD ms) override
    {
        // Two events queued before a wait leave only one signal, so after S_OK the caller should
        // fetch until GetEvents returns S_FALSE. A timeout and a failed wait, as with no handle
        // yet, both give S_FALSE here.
        return WaitForSingleObject(g.hEvent, ms) == WAIT_OBJECT_0 ? S_OK : S_FALSE;
    }
    HANDLE STDMETHODCALLTYPE GetNotifyEventHandle() override { return g.hEvent; }
    HRESULT STDMETHODCALLTYPE SetInterest(ULONGLONG wanted, ULONGLONG queued) override
    {
        m_nWanted = wanted;
        m_nQueued = queued;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetEvents(ULONG count, SPEVENT* events, ULONG* fetched) override
    {
        ULONG n = 0;
        std::lock_guard<std::mutex> hold(g.lock);
        while (n < count && !g.events.empty()) {
            QUEUED q = g.events.front();
            g.events.pop_front();
            // The event has already been popped, so one that fails this test is dropped and takes
            // no slot in the array. Before SetInterest the mask is 0, and a call with room for one
            // event empties the queue and returns S_FALSE.
            if (!(m_nQueued & SPFEI(q.eEvent)))
                continue;
            SPEVENT& e = events[n++];
            memset(&e, 0, sizeof(e));
            e.eEventId = q.eEvent;
            if (q.eEvent == SPEI_RECOGNITION || q.eEvent == SPEI_FALSE_RECOGNITION) {
                e.elParamType = SPET_LPARAM_IS_OBJECT;
                // lParam loses the type, so the pointer is cast to ISpRecoResult first and the
                // receiver can cast it straight back. By the speech API's convention the receiver
                // releases the object.
                e.lParam = (LPARAM) static_cast<ISpRecoResult*>(new CResult(q.strWord));
            } else {
                e.elParamType = SPET_LPARAM_IS_UNDEFINED;
            }
        }
        if (fetched)
            *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    SIM_CONTEXT_STUBS

private:
    ULONGLONG m_nWanted = 0;
    ULONGLONG m_nQueued = 0;
};

class CRecognizer : public CSimUnknown<ISpRecognizer>
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        if (riid == IID_IUnknown || riid == __uuidof(ISpRecognizer) || riid == __uuidof(ISpProperties)) {
            *out = static_cast<ISpRecognizer*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE CreateRecoContext(ISpRecoContext** context) override
    {
        *context = nullptr;
        if (FAILED(g.hrCreateContext))
            return g.hrCreateContext;
        *context = new CContext;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsSharedInstance() override { return S_OK; }
    SIM_RECOGNIZER_STUBS
};

// The class ids of the speech API's voice and shared recogniser.
const CLSID kVoice = {0x96749377, 0x3391, 0x11d2, {0x9e, 0xe3, 0x00, 0xc0, 0x4f, 0x79, 0x73, 0x96}};
const CLSID kSharedRecognizer = {0x3bee4890, 0x4fe9, 0x4a37, {0x8c, 0x1e, 0x5e, 0x7e, 0x12, 0x79, 0x1c, 0x1f}};

} // namespace

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** out)
{
    IClassFactory* factory = nullptr;
    if (clsid == kVoice)
        factory = new CSimFactory<CVoice>;
    else if (clsid == kSharedRecognizer)
        factory = new CSimFactory<CRecognizer>;
    else
        return CLASS_E_CLASSNOTAVAILABLE;
    return SimHandOut(factory, riid, out);
}

// S_FALSE keeps COM from unloading the DLL once its objects are gone, so g and what the tests read
// from it survive.
extern "C" HRESULT WINAPI DllCanUnloadNow() { return S_FALSE; }

// ---- the tests' side ---------------------------------------------------------------------------------------------

extern "C" void SimSpeech_Reset()
{
    std::lock_guard<std::mutex> hold(g.lock);
    g.strSpoken.clear();
    g.nRate = 0;
    g.nVolume = 100;
    g.strUi.clear();
    g.events.clear();
    g.hrCreateContext = S_OK;
    // The handle is kept, since contexts may have given it out, and only its signal is cleared. A
    // signal left over from an earlier test would end the next wait with an empty queue.
    if (g.hEvent)
        ResetEvent(g.hEvent);
}

// Copies the text (at most size - 1 characters); returns its full length.
static int CopyOut(const std::wstring& text, wchar_t* buffer, int size)
{
    // A null buffer or a size of 0 only asks for the length; the size test also keeps size - 1
    // from wrapping. With 12 characters and size 5, 4 are copied plus the terminator and 12 is
    // returned, so a result of size or more means the text was cut.
    if (buffer && size > 0) {
        size_t n = text.size() < (size_t)size - 1 ? text.size() : (size_t)size - 1;
        memcpy(buffer, text.c_str(), n * sizeof(wchar_t));
        buffer[n] = 0;
    }
    return (int)text.size();
}

extern "C" int SimSpeech_GetSpoken(wchar_t* buffer, int size)
{
    std::lock_guard<std::mutex> hold(g.lock);
    return CopyOut(g.strSpoken, buffer, size);
}

extern "C" int SimSpeech_GetSettingsWindow(wchar_t* buffer, int size)
{
    std::lock_guard<std::mutex> hold(g.lock);
    return CopyOut(g.strUi, buffer, size);
}

// Queues an event (a phrase for the recognition events) and signals it.
extern "C" void SimSpeech_QueueEvent(int eventId, const wchar_t* word)
{
    // The lock spans the push and the signal, so neither can fall between the emptiness test and
    // the event's creation in SetNotifyWin32Event.
    std::lock_guard<std::mutex> hold(g.lock);
    g.events.push_back({(SPEVENTENUM)eventId, word ? word : L""});
    if (g.hEvent)
        SetEvent(g.hEvent);
}

// A failure code stays in force for later CreateRecoContext calls until it is replaced or
// SimSpeech_Reset runs; contexts already created are unaffected.
extern "C" void SimSpeech_FailContext(HRESULT hr) { g.hrCreateContext = hr; }

extern "C" int SimSpeech_LiveObjects() { return (int)g_nSimLiveObjects; }
