// CSapServiceLayer: client of a business-software service layer (OData over
// HTTP with JSON bodies). One object holds one login session; its copies
// share the session but do not own it, so only the original logs out.
#pragma once
#include "CmnDefs.h"
#include "QorJSON.h"

class CMN_API CSapServiceLayer
{
public:
    enum ERRORS
    {
        ERR_NONE = 0,
        ERR_ALREADY_CONNECTED = 1,
        ERR_NO_RESPONSE = 2,
        ERR_NOT_CONNECTED = 3,
        ERR_NOT_AUTHORIZED = 4,
        ERR_BAD_REQUEST = 5,
        ERR_UNSUPPORTED_VERB = 6,
        ERR_INVALID_ARGUMENT = 7,
        ERR_PLAIN_HTTP = 8,
    };

    CSapServiceLayer();
    CSapServiceLayer(const CSapServiceLayer& other);
    CSapServiceLayer& operator=(const CSapServiceLayer& other);
    ~CSapServiceLayer();

    bool Connect(CString server, int port, CString companyDB, CString userName, CString password);
    bool Disconnect();
    bool GetConnected();
    bool SendRequest(CString& script, bool preferNoContent);
    bool CreateEntity(CString entity, CQorJSON& data, CQorJSON& result, bool preferNoContent);
    bool GetEntity(CString entity, CString keyAndQuery, CQorJSON& result);
    bool UpdateEntity(CString entity, CString key, CQorJSON data, bool preferNoContent);
    bool DeleteEntity(CString entity, CString key, bool preferNoContent);
    bool SetTranslationOITM(CString itemCode, CString fieldAlias, int languageCode, CString translation);
    bool GetArtikel(CQorJSON& result, CString itemCode, CString fields);
    bool GetRechnungen(CQorJSON& result, CString fields, CString filter, CString order, int top);
    bool GetRechnung(CQorJSON& result, CString docEntry, CString fields);
    bool GetGP(CQorJSON& result, CString cardCode, CString fields);
    bool GetGPs(CQorJSON& result, CString fields, CString filter, CString order, int top);
    CString EscapeString(CString& text);
    void ClearError();
    CString GetLastErrorText();
    int GetLastErrorNr();
    // The last request as sent, with the password and the session masked.
    CString GetLastRequest();
    CString GetLastResponse();
    int GetLastResult();

    // Login over plain http sends the password and the session in the
    // clear: refused unless this is set and the server is this machine.
    void SetAllowPlainHttpForLocalServer(bool allow);

protected:
    bool I_Send(CString& script, bool withSession, bool preferNoContent);
    bool I_GetSessionCookie(CString answer);
    bool I_Error(ERRORS error);
    bool I_Query(CQorJSON& result, CString pathAndQuery);
    bool I_QueryList(CQorJSON& result, LPCWSTR entitySet, CString fields, CString filter, CString order, int top);
    CString I_Mask(CString text);
    static CString I_ODataString(CString text);
    static CString I_SelectList(CString fields);
    static bool I_HasLineBreak(const CString& text);
    static bool I_IsLocalServer(CString server);

    DWORD m_Flags; // bit 0: a session is open
    int m_nLastErrorNr;
    CString m_strLastError;
    CString m_strLastRequest;
    CString m_strLastResponse;
    CString m_strLogin;
    CString m_strServer;
    int m_nPort;
    int m_nLastResult;
    CString m_strSessionId;
    bool m_bOwnsSession;
    bool m_bAllowPlainHttp;
};
