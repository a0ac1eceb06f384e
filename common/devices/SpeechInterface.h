// CSpeechInterface: speech output through the speech API's voice and simple
// speech input through the shared recogniser with one recognition context.
// COM is initialised for the creating thread from construction to the end.
#pragma once
#include "CmnDefs.h"

struct ISpVoice;
struct ISpRecognizer;
struct ISpRecoContext;

class CMN_API CSpeechInterface
{
public:
    CSpeechInterface();
    CSpeechInterface(const CSpeechInterface& other);
    CSpeechInterface& operator=(const CSpeechInterface& other);
    virtual ~CSpeechInterface();

    // Creates voice, recogniser and context; refused while started.
    bool Start();
    void Stop();
    // Speaks the text and returns when it has been spoken; the flag has no effect.
    bool Say(CString text, bool flag = false);
    bool SetSpeechSpeed(long rate);
    long GetSpeechSpeed();
    bool SetSpeechVolume(USHORT volume);
    USHORT GetSpeechVolume();
    // The voice engine's property window, owned by the parent window.
    bool DisplaySettings(HWND parent, CString title);
    // The first word of each phrase recognised since the last call, each
    // followed by a blank; waits at most the time-out for the first event.
    CString RecognizeText(int timeout);

    HRESULT GetLastResult() const { return m_hResult; }

protected:
    void I_CloseListening();
    void I_Copy(const CSpeechInterface& other);

    ISpVoice* m_pVoice;
    ISpRecognizer* m_pRecognizer;
    ISpRecoContext* m_pRecoContext;
    HRESULT m_hResult;
};
