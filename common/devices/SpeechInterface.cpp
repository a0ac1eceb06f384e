/*
 * Gives a program spoken output and simple recognised input through three COM speech objects held
 * by one instance. Start builds voice, recogniser and context in that order and takes down what it
 * has made if a step fails, so the three pointers are either all set or all null between calls.
 * Speaking and settings test the voice pointer and recognition tests the context pointer, so calls
 * before Start or after Stop return early without touching COM. m_hResult keeps the outcome of the
 * last API call, except that the two getters leave it alone.
 */
#include "SpeechInterface.h"
#include <sapi.h>

namespace {
// The class ids of the speech API's voice and shared recogniser.
const CLSID kVoice = {0x96749377, 0x3391, 0x11d2, {0x9e, 0xe3, 0x00, 0xc0, 0x4f, 0x79, 0x73, 0x96}};
const CLSID kSharedRecognizer = {0x3bee4890, 0x4fe9, 0x4a37, {0x8c, 0x1e, 0x5e, 0x7e, 0x12, 0x79, 0x1c, 0x1f}};

// Nulling the caller's pointer makes a second call harmless and lets the methods' null checks read
// it as not started.
template <class T>
void Release(T*& p)
{
    if (p) {
        p->Release();
        p = nullptr;
    }
}

// Frees what an event carries, as the speech API's own helper does.
void ClearEvent(SPEVENT& e)
{
    // The parameter type decides how lParam is freed: objects and tokens carry a reference,
    // pointers and strings carry task memory.
    switch (e.elParamType) {
    case SPET_LPARAM_IS_OBJECT:
    case SPET_LPARAM_IS_TOKEN:
        if (e.lParam)
            ((IUnknown*)e.lParam)->Release();
        break;
    case SPET_LPARAM_IS_POINTER:
    case SPET_LPARAM_IS_STRING:
        if (e.lParam)
            CoTaskMemFree((void*)e.lParam);
        break;
    default:
        break;
    }
    // A zeroed event can be cleared again without freeing anything twice; RecognizeText relies on
    // this after its loop.
    memset(&e, 0, sizeof(e));
}
} // namespace

CSpeechInterface::CSpeechInterface() : m_pVoice(nullptr), m_pRecognizer(nullptr), m_pRecoContext(nullptr), m_hResult(S_OK)
{
    CoInitialize(nullptr);
}

// Delegating runs CoInitialize for the copy too, which its own destructor balances.
CSpeechInterface::CSpeechInterface(const CSpeechInterface& other) : CSpeechInterface() { I_Copy(other); }

CSpeechInterface& CSpeechInterface::operator=(const CSpeechInterface& other)
{
    if (this != &other) {
        I_CloseListening();
        I_Copy(other);
    }
    return *this;
}

// Overwrites the pointers without releasing them, so the caller must have emptied them first, as
// operator= does. The copy shares the same COM objects.
void CSpeechInterface::I_Copy(const CSpeechInterface& other)
{
    m_pVoice = other.m_pVoice;
    m_pRecognizer = other.m_pRecognizer;
    m_pRecoContext = other.m_pRecoContext;
    m_hResult = other.m_hResult;
    if (m_pVoice)
        m_pVoice->AddRef();
    if (m_pRecognizer)
        m_pRecognizer->AddRef();
    if (m_pRecoContext)
        m_pRecoContext->AddRef();
}

CSpeechInterface::~CSpeechInterface()
{
    // The interfaces must go before CoUninitialize, which may unload the servers behind them.
    I_CloseListening();
    CoUninitialize();
}

void CSpeechInterface::I_CloseListening()
{
    Release(m_pRecoContext);
    Release(m_pRecognizer);
    Release(m_pVoice);
}

void CSpeechInterface::Stop() { I_CloseListening(); }

bool CSpeechInterface::Start()
{
    if (m_pRecoContext)
        return false;
    m_hResult = CoCreateInstance(kVoice, nullptr, CLSCTX_ALL, __uuidof(ISpVoice), (void**)&m_pVoice);
    if (SUCCEEDED(m_hResult))
        m_hResult = CoCreateInstance(kSharedRecognizer, nullptr, CLSCTX_ALL, __uuidof(ISpRecognizer),
                                     (void**)&m_pRecognizer);
    if (SUCCEEDED(m_hResult))
        m_hResult = m_pRecognizer->CreateRecoContext(&m_pRecoContext);
    if (SUCCEEDED(m_hResult))
        m_hResult = m_pRecoContext->SetNotifyWin32Event();
    if (SUCCEEDED(m_hResult))
        m_hResult = m_pRecoContext->SetInterest(SPFEI(SPEI_RECOGNITION), SPFEI(SPEI_RECOGNITION));
    // A half-built set is released here, while m_hResult still tells which error stopped it.
    if (FAILED(m_hResult)) {
        I_CloseListening();
        return false;
    }
    return true;
}

bool CSpeechInterface::Say(CString text, bool)
{
    if (!m_pVoice)
        return false;
    m_hResult = m_pVoice->Speak(text, 0, nullptr);
    return SUCCEEDED(m_hResult);
}

bool CSpeechInterface::SetSpeechSpeed(long rate)
{
    if (!m_pVoice)
        return false;
    m_hResult = m_pVoice->SetRate(rate);
    return SUCCEEDED(m_hResult);
}

long CSpeechInterface::GetSpeechSpeed()
{
    LONG rate = -1;
    if (!m_pVoice || FAILED(m_pVoice->GetRate(&rate)))
        return -1;
    return rate;
}

bool CSpeechInterface::SetSpeechVolume(USHORT volume)
{
    if (!m_pVoice)
        return false;
    m_hResult = m_pVoice->SetVolume(volume);
    return SUCCEEDED(m_hResult);
}

USHORT CSpeechInterface::GetSpeechVolume()
{
    USHORT volume = 0;
    if (!m_pVoice || FAILED(m_pVoice->GetVolume(&volume)))
        return 0;
    return volume;
}

bool CSpeechInterface::DisplaySettings(HWND parent, CString title)
{
    if (!m_pVoice || !parent)
        return false;
    m_hResult = m_pVoice->DisplayUI(parent, title, SPDUI_EngineProperties, nullptr, 0);
    return SUCCEEDED(m_hResult);
}

CString CSpeechInterface::RecognizeText(int timeout)
{
    CString result;
    if (!m_pRecoContext)
        return result;
    // A negative time-out becomes 0, because -1 cast to DWORD would be INFINITE. The wait's result
    // is not needed: the loop drains whatever is queued.
    WaitForSingleObject(m_pRecoContext->GetNotifyEventHandle(), timeout < 0 ? 0 : (DWORD)timeout);
    SPEVENT e;
    memset(&e, 0, sizeof(e));
    for (;;) {
        ULONG fetched = 0;
        m_hResult = m_pRecoContext->GetEvents(1, &e, &fetched);
        if (FAILED(m_hResult) || fetched == 0)
            break;
        if (e.eEventId == SPEI_SOUND_END || e.eEventId == SPEI_FALSE_RECOGNITION)
            break;
        if (e.eEventId == SPEI_RECOGNITION && e.elParamType == SPET_LPARAM_IS_OBJECT && e.lParam) {
            ISpRecoResult* recognised = (ISpRecoResult*)e.lParam;
            SPPHRASE* phrase = nullptr;
            if (SUCCEEDED(recognised->GetPhrase(&phrase)) && phrase) {
                if (phrase->Rule.ulCountOfElements > 0 && phrase->pElements && phrase->pElements[0].pszDisplayText)
                    result += phrase->pElements[0].pszDisplayText;
                // The blank is added even when the phrase has no display text.
                result += L" ";
                CoTaskMemFree(phrase);
            }
        }
        ClearEvent(e);
    }
    // Frees the event that ended the loop through a break, which skipped the ClearEvent above.
    ClearEvent(e);
    return result;
}
