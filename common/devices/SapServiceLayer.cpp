/*
 * Talks to the SAP Business One Service Layer over HTTP: logs in, keeps the session id, sends JSON
 * requests with it and logs out. Every request is a text script of request line, blank line and
 * body; the public methods build it, and I_Send adds the headers, sends it and replaces it with
 * the answer. Connect must succeed first, as the other requests are refused without a session. The
 * last request, answer, result and error text are kept in the object and overwritten by later
 * calls. Copies share the session, but only the object that logged in ends it on destruction.
 */
#include "SapServiceLayer.h"
#include "HttpCommunicator.h"
#include "NoxJSON.h"
#include "StringHelper.h"

// Set only by a login that also yielded a session id, cleared by Disconnect, and taken over by
// copies.
#define SAP_CONNECTED 0x1u

namespace {
// Indexed by the ERRORS value, so the order must match that enumeration; entry 0 is the text for
// no error.
const wchar_t* const kErrorTexts[] = {
    L"",
    L"Connection already established. First close pending connection before reconnecting.",
    L"No response from SAP",
    L"Not connected",
    L"Not authorized",
    L"Bad Request",
    L"Unsupported verb",
    L"Invalid argument(s)",
    L"Login over plain http refused: password and session would travel in the clear",
};

// True for one or more ASCII digits with optional blanks around them. The text is trimmed in the
// local copy only; a sign, a decimal point or an empty text gives false.
bool IsDigits(CString text)
{
    text.Trim();
    if (text.IsEmpty())
        return false;
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] < L'0' || text[i] > L'9')
            return false;
    return true;
}
} // namespace

// Owning a session before there is one does no harm: the destructor's Disconnect returns at once
// when not connected. Plain http is off until it is allowed.
CSapServiceLayer::CSapServiceLayer()
    : m_Flags(0), m_nLastErrorNr(0), m_nPort(0), m_nLastResult(0), m_bOwnsSession(true), m_bAllowPlainHttp(false)
{
}

// The copy can send requests with the shared session id but does not own it, so destroying the
// copy leaves the original logged in. It has its own connected flag and does not notice when the
// owner logs out.
CSapServiceLayer::CSapServiceLayer(const CSapServiceLayer& other)
    : m_Flags(other.m_Flags), m_nLastErrorNr(other.m_nLastErrorNr), m_strLastError(other.m_strLastError),
      m_strLastRequest(other.m_strLastRequest), m_strLastResponse(other.m_strLastResponse),
      m_strLogin(other.m_strLogin), m_strServer(other.m_strServer), m_nPort(other.m_nPort),
      m_nLastResult(other.m_nLastResult), m_strSessionId(other.m_strSessionId), m_bOwnsSession(false),
      m_bAllowPlainHttp(other.m_bAllowPlainHttp)
{
}

CSapServiceLayer& CSapServiceLayer::operator=(const CSapServiceLayer& other)
{
    // Needed for more than speed: going on would clear m_bOwnsSession, and the session would then
    // never be logged out by the destructor.
    if (this == &other)
        return *this;
    // A session of our own that the copy does not share is ended first.
    if (m_bOwnsSession && GetConnected() && m_strSessionId != other.m_strSessionId)
        Disconnect();
    m_Flags = other.m_Flags;
    m_nLastErrorNr = other.m_nLastErrorNr;
    m_strLastError = other.m_strLastError;
    m_strLastRequest = other.m_strLastRequest;
    m_strLastResponse = other.m_strLastResponse;
    m_strLogin = other.m_strLogin;
    m_strServer = other.m_strServer;
    m_nPort = other.m_nPort;
    m_nLastResult = other.m_nLastResult;
    m_strSessionId = other.m_strSessionId;
    // As in the copy constructor, the session taken over is only borrowed.
    m_bOwnsSession = false;
    m_bAllowPlainHttp = other.m_bAllowPlainHttp;
    return *this;
}

CSapServiceLayer::~CSapServiceLayer()
{
    // For an owner that is still connected this sends the logout request, so destruction may wait
    // for the network.
    if (m_bOwnsSession)
        Disconnect();
}

void CSapServiceLayer::SetAllowPlainHttpForLocalServer(bool allow) { m_bAllowPlainHttp = allow; }

// Returns true only for ERR_NONE, which lets callers write "return I_Error(...)" to record an
// error and fail in one step. A value outside the table leaves the last error as it was.
bool CSapServiceLayer::I_Error(ERRORS error)
{
    if ((int)error >= 0 && (int)error < (int)(sizeof(kErrorTexts) / sizeof(kErrorTexts[0]))) {
        m_strLastError = kErrorTexts[error];
        m_nLastErrorNr = (int)error;
    }
    return error == ERR_NONE;
}

// A request script is split into lines, so a line break inside a name, key or query would end the
// request line early. Callers check their arguments with this before building the script.
bool CSapServiceLayer::I_HasLineBreak(const CString& text) { return text.Find(L'\r') >= 0 || text.Find(L'\n') >= 0; }

// Works on a copy, so the text that is really sent keeps the session id. Without a session there
// is nothing to replace.
CString CSapServiceLayer::I_Mask(CString text)
{
    if (!m_strSessionId.IsEmpty())
        text.Replace(m_strSessionId, L"********");
    return text;
}

// The script is both input and output: it comes in as the request and goes out as the answer, on
// failure too. A request that must be sent again has to be built again.
bool CSapServiceLayer::I_Send(CString& script, bool withSession, bool preferNoContent)
{
    CString headers = L"Content-Type: application/json;charset=utf-8\r\n";
    if (withSession)
        headers += CStringHelper::Format(L"Cookie: B1SESSION=%s\r\n", (LPCTSTR)m_strSessionId);
    if (preferNoContent)
        headers += L"Prefer: return-no-content\r\n";
    int lf = script.Find(L'\n');
    // Headers go right behind the request line: "GET /Items\r\n\r\n" becomes "GET /Items\r\n", the
    // headers, then the remaining "\r\n" that separates them from the body. A script without any
    // line feed gets its line end here.
    script = lf >= 0 ? script.Left(lf + 1) + headers + script.Mid(lf + 1) : script + L"\r\n" + headers;
    m_strLastRequest = I_Mask(script);

    m_nLastResult =
        CHttpCommunicator::Request(script, m_strServer, m_nPort, false, L"HTTP/1.1", CString(), CString());
    m_strLastResponse = script;
    if (!CHttpCommunicator::IsError(m_nLastResult))
        return true;

    CQorJSON answer;
    // Parsed from a copy, because the fallback text below still needs the answer as received.
    CString text = script;
    if (m_nLastResult >= 0 && answer.FromString(text)) {
        CQorJSON::JSON_VAR* error = answer.GetLastChild(L"error");
        CQorJSON::JSON_VAR* code = error ? error->GetLastChild(L"code") : nullptr;
        CQorJSON::JSON_VAR* message = error ? error->GetLastChild(L"message") : nullptr;
        CQorJSON::JSON_VAR* value = message ? message->GetLastChild(L"value") : nullptr;
        // Only an answer with both error/code and error/message/value gives the detailed text;
        // otherwise the raw answer is shown with the result code.
        if (code && value) {
            // The server may quote the session in its message: never shown.
            m_strLastError = CStringHelper::Format(L"HTML-Code: %d\r\nSAP-Code:%s\r\n\r\n%s", m_nLastResult,
                                                   (LPCTSTR)I_Mask(code->m_strValue),
                                                   (LPCTSTR)I_Mask(value->m_strValue));
            return false;
        }
    }
    m_strLastError = CStringHelper::Format(L"Code: %d\r\n\r\n%s", m_nLastResult, (LPCTSTR)I_Mask(script));
    return false;
}

// Reads the session id from the login answer, line by line. For the line "SessionId" : "ab12", the
// search starts behind the colon, so the quotes around the name are passed over and ab12 is taken.
// If several lines match, the last one counts. Without a match the session id stays empty and the
// login fails.
bool CSapServiceLayer::I_GetSessionCookie(CString answer)
{
    m_strSessionId.Empty();
    CStringHelper::GetLine(answer); // the first line never holds it
    CString found;
    while (!answer.IsEmpty()) {
        CString line = CStringHelper::GetLine(answer);
        line.Remove(L'\r');
        if (line.Find(L"SessionId") < 0)
            continue;
        int colon = line.Find(L':');
        int q1 = line.Find(L'"', colon + 1);
        int q2 = q1 >= 0 ? line.Find(L'"', q1 + 1) : -1;
        if (colon < 0 || q1 < 0 || q2 < 0)
            continue;
        found = line.Mid(q1 + 1, q2 - q1 - 1);
        found.Trim();
    }
    if (found.IsEmpty())
        return false;
    m_strSessionId = found;
    return true;
}

bool CSapServiceLayer::I_IsLocalServer(CString server)
{
    server.Trim();
    int scheme = server.Find(L"://");
    if (scheme >= 0)
        server = server.Mid(scheme + 3);
    int end = server.GetLength();
    for (wchar_t stop : {L'/', L':'}) {
        int p = server.Find(stop);
        if (p >= 0 && p < end)
            end = p;
    }
    CString host = server.Left(end);
    host.MakeLower();
    return host == L"localhost" || host == L"127.0.0.1" || host.Left(4) == L"127.";
}

bool CSapServiceLayer::Connect(CString server, int port, CString companyDB, CString userName, CString password)
{
    m_strLastError.Empty();
    // An open session is never replaced silently; the caller has to disconnect first.
    if (GetConnected())
        return I_Error(ERR_ALREADY_CONNECTED);
    if (server.Find(L"/b1s/v1") < 0)
        server += L"/b1s/v1";
    CString trimmed = server;
    trimmed.Trim();
    // Plain http needs both conditions, the permission and a local address. The check comes before
    // the password is put into any text.
    if (!CStringHelper::CompareNoCase(trimmed.Left(8), L"https://") &&
        !(m_bAllowPlainHttp && I_IsLocalServer(trimmed)))
        return I_Error(ERR_PLAIN_HTTP);
    m_strServer = server;
    m_nPort = port;

    // EscapeString changes its argument, so it works on copies.
    CString db = companyDB, user = userName, secret = password;
    CString body = L"{\"CompanyDB\":\"" + EscapeString(db) + L"\",\"UserName\":\"" + EscapeString(user) +
                   L"\",\"Password\":\"";
    // Taken before the password is appended: the version of the body that may be shown.
    CString shown = body + L"********\"}";
    body += EscapeString(secret) + L"\"}";
    // Goes in as the login request and comes back as the answer from which the session id is read.
    m_strLogin = L"POST /Login\r\n\r\n" + body;
    if (I_Send(m_strLogin, false, false) && I_GetSessionCookie(m_strLogin)) {
        m_Flags |= SAP_CONNECTED;
        m_bOwnsSession = true;
    }
    // Neither the password nor the session stays in what can be shown.
    m_strLastRequest = L"POST /Login\r\nContent-Type: application/json;charset=utf-8\r\n\r\n" + shown;
    m_strLastResponse = I_Mask(m_strLastResponse);
    m_strLogin = I_Mask(m_strLogin);
    return GetConnected();
}

// Ends the session on the server and forgets it here. The local state is cleared even if the
// logout fails, so the object can connect again; the return value tells about the logout.
// Ownership is not checked: calling this on a copy ends the session for the original as well.
bool CSapServiceLayer::Disconnect()
{
    m_strLastError.Empty();
    if (!GetConnected())
        return true;
    CString script = L"POST /Logout\r\n";
    // Must come before the members are cleared, as the request needs the server, the port and the
    // session id.
    bool ok = I_Send(script, true, false);
    if (!ok)
        I_Error(ERR_NO_RESPONSE);
    m_strServer.Empty();
    m_strSessionId.Empty();
    m_nPort = 0;
    m_Flags &= ~SAP_CONNECTED;
    return ok;
}

bool CSapServiceLayer::GetConnected() { return (m_Flags & SAP_CONNECTED) != 0; }

// For requests the other methods do not cover. The caller passes the request line, a blank line
// and any body, and finds the answer in the same string.
bool CSapServiceLayer::SendRequest(CString& script, bool preferNoContent)
{
    if (!GetConnected())
        return I_Error(ERR_NOT_CONNECTED);
    return I_Send(script, true, preferNoContent);
}

bool CSapServiceLayer::CreateEntity(CString entity, CQorJSON& data, CQorJSON& result, bool preferNoContent)
{
    // Emptied first, so that no early return leaves an older answer in the result.
    result.Reset();
    if (!GetConnected())
        return I_Error(ERR_NOT_CONNECTED);
    CString json = data.ToString();
    if (json.IsEmpty() || entity.IsEmpty() || I_HasLineBreak(entity))
        return I_Error(ERR_INVALID_ARGUMENT);
    CString script = CStringHelper::Format(L"POST /%s\r\n\r\n", (LPCTSTR)entity) + json;
    bool ok = I_Send(script, true, preferNoContent);
    script.Trim();
    if (ok && !script.IsEmpty())
        result.FromString(script);
    return ok && !script.IsEmpty();
}

// The key and query are appended as given, so the caller brings the brackets: "Items" with
// "('A1')" gives "GET /Items('A1')". An empty answer counts as a failure.
bool CSapServiceLayer::GetEntity(CString entity, CString keyAndQuery, CQorJSON& result)
{
    result.Reset();
    if (!GetConnected())
        return I_Error(ERR_NOT_CONNECTED);
    if (entity.IsEmpty() || I_HasLineBreak(entity) || I_HasLineBreak(keyAndQuery))
        return I_Error(ERR_INVALID_ARGUMENT);
    CString script = CStringHelper::Format(L"GET /%s%s\r\n\r\n", (LPCTSTR)entity, (LPCTSTR)keyAndQuery);
    bool ok = I_Send(script, true, false);
    script.Trim();
    if (ok && !script.IsEmpty())
        result.FromString(script);
    return ok && !script.IsEmpty();
}

// Unlike in GetEntity the brackets are added here, so key is just the value: 5 gives "(5)", and a
// text key must bring its single quotes.
bool CSapServiceLayer::UpdateEntity(CString entity, CString key, CQorJSON data, bool preferNoContent)
{
    if (!GetConnected())
        return I_Error(ERR_NOT_CONNECTED);
    CString json = data.ToString();
    if (json.IsEmpty() || entity.IsEmpty() || I_HasLineBreak(entity) || I_HasLineBreak(key))
        return I_Error(ERR_INVALID_ARGUMENT);
    CString script = CStringHelper::Format(L"PATCH /%s(%s)\r\n\r\n", (LPCTSTR)entity, (LPCTSTR)key) + json;
    return I_Send(script, true, preferNoContent);
}

bool CSapServiceLayer::DeleteEntity(CString entity, CString key, bool preferNoContent)
{
    if (!GetConnected())
        return I_Error(ERR_NOT_CONNECTED);
    if (entity.IsEmpty() || I_HasLineBreak(entity) || I_HasLineBreak(key))
        return I_Error(ERR_INVALID_ARGUMENT);
    CString script = CStringHelper::Format(L"DELETE /%s(%s)\r\n\r\n", (LPCTSTR)entity, (LPCTSTR)key);
    return I_Send(script, true, preferNoContent);
}

// An OData string literal: in single quotes, inner quotes doubled.
CString CSapServiceLayer::I_ODataString(CString text)
{
    // "5'x" becomes "'5''x'"; a single quote left as it is would end the literal early.
    text.Replace(L"'", L"''");
    return L"'" + text + L"'";
}

CString CSapServiceLayer::I_SelectList(CString fields)
{
    fields.Trim();
    // No option at all for an empty list, which leaves the choice of fields to the server.
    if (fields.IsEmpty())
        return CString();
    CStringArray items;
    CStringHelper::UncoilList(items, fields, L",", true);
    return L"?$select=" + CHttpCommunicator::EncodeQueryValue(CStringHelper::CoilList(items, L","));
}

// True means that the request succeeded; whether the answer could be read as JSON is not reported.
bool CSapServiceLayer::I_Query(CQorJSON& result, CString pathAndQuery)
{
    CString script = L"GET " + pathAndQuery + L"\r\n\r\n";
    if (!I_Send(script, true, false))
        return false;
    result.I_ResolveJson(&result, script);
    return true;
}

bool CSapServiceLayer::GetArtikel(CQorJSON& result, CString itemCode, CString fields)
{
    m_strLastError.Empty();
    result.Reset();
    if (!GetConnected())
        return I_Error(ERR_NOT_CONNECTED);
    if (I_HasLineBreak(itemCode) || I_HasLineBreak(fields))
        return I_Error(ERR_INVALID_ARGUMENT);
    // The item code is a text key: A1 gives "/Items('A1')", followed by the field list if there is
    // one.
    return I_Query(result, L"/Items(" + I_ODataString(itemCode) + L")" + I_SelectList(fields));
}

bool CSapServiceLayer::GetGP(CQorJSON& result, CString cardCode, CString fields)
{
    m_strLastError.Empty();
    result.Reset();
    if (!GetConnected())
        return I_Error(ERR_NOT_CONNECTED);
    if (I_HasLineBreak(cardCode) || I_HasLineBreak(fields))
        return I_Error(ERR_INVALID_ARGUMENT);
    return I_Query(result, L"/BusinessPartners(" + I_ODataString(cardCode) + L")" + I_SelectList(fields));
}

bool CSapServiceLayer::GetRechnung(CQorJSON& result, CString docEntry, CString fields)
{
    m_strLastError.Empty();
    result.Reset();
    if (!GetConnected())
        return I_Error(ERR_NOT_CONNECTED);
    // The document entry is a number: anything else could change the query.
    if (!IsDigits(docEntry) || I_HasLineBreak(fields))
        return I_Error(ERR_INVALID_ARGUMENT);
    // The digit check trimmed only its own copy, so " 42 " passes it and still has its blanks
    // here.
    docEntry.Trim();
    return I_Query(result, L"/Invoices(" + docEntry + L")" + I_SelectList(fields));
}

// Each option's value is encoded on its own: an "&" or "#" inside a filter
// stays part of it, and an escape written in it arrives as written.
static CString QueryOptions(CString fields, CString filter, CString order, int top)
{
    // Comes without a leading "&", since the caller has already written "?$select=" in front of
    // it.
    CString query = CHttpCommunicator::EncodeQueryValue(fields);
    // The trimmed copies only decide whether the option is present; the values sent are the
    // untrimmed ones.
    CString f = filter, o = order;
    f.Trim();
    o.Trim();
    if (!f.IsEmpty())
        query += L"&$filter=" + CHttpCommunicator::EncodeQueryValue(filter + L" ");
    if (!o.IsEmpty())
        query += L"&$orderby=" + CHttpCommunicator::EncodeQueryValue(order);
    // Zero or a negative number means no limit from this side.
    if (top > 0)
        query += CStringHelper::Format(L"&$top=%d", top);
    return query;
}

// The common path of the list queries. The entity set is not checked for line breaks because both
// callers pass a fixed name.
bool CSapServiceLayer::I_QueryList(CQorJSON& result, LPCWSTR entitySet, CString fields, CString filter,
                                   CString order, int top)
{
    m_strLastError.Empty();
    result.Reset();
    if (!GetConnected())
        return I_Error(ERR_NOT_CONNECTED);
    if (I_HasLineBreak(fields) || I_HasLineBreak(filter) || I_HasLineBreak(order))
        return I_Error(ERR_INVALID_ARGUMENT);
    return I_Query(result, CString(L"/") + entitySet + L"?$select=" + QueryOptions(fields, filter, order, top));
}

bool CSapServiceLayer::GetRechnungen(CQorJSON& result, CString fields, CString filter, CString order, int top)
{
    return I_QueryList(result, L"Invoices", fields, filter, order, top);
}

bool CSapServiceLayer::GetGPs(CQorJSON& result, CString fields, CString filter, CString order, int top)
{
    return I_QueryList(result, L"BusinessPartners", fields, filter, order, top);
}

// Tries to create the translation first. If that fails, it looks for an existing entry of the same
// item and field, takes its number and changes that entry instead, so up to three requests are
// sent.
bool CSapServiceLayer::SetTranslationOITM(CString itemCode, CString fieldAlias, int languageCode, CString translation)
{
    m_strLastError.Empty();
    if (!GetConnected())
        return I_Error(ERR_NOT_CONNECTED);
    // Escaped copies for the JSON body; the lookup further down needs item code and field name in
    // their original form.
    CString code = itemCode, alias = fieldAlias, text = translation;
    CString entries = CStringHelper::Format(
        L"\"TranslationsInUserLanguages\":[{\"LanguageCodeOfUserLanguage\":\"%d\",\"Translationscontent\":\"%s\"}]",
        languageCode, (LPCTSTR)EscapeString(text));
    CString script = L"POST /MultiLanguageTranslations\r\n\r\n{\"FieldAlias\":\"" + EscapeString(alias) +
                     L"\",\"PrimaryKeyofobject\":\"" + EscapeString(code) + L"\",\"TableName\":\"OITM\"," + entries +
                     L"}";
    if (I_Send(script, true, false))
        return true;

    // Checked only now, because the JSON body above carried line breaks in escaped form, while the
    // filter goes into the request line.
    if (I_HasLineBreak(itemCode) || I_HasLineBreak(fieldAlias))
        return I_Error(ERR_INVALID_ARGUMENT);
    CString filter = L"TableName eq 'OITM' and FieldAlias eq " + I_ODataString(fieldAlias) +
                     L" and PrimaryKeyofobject eq " + I_ODataString(itemCode);
    CString lookup = L"GET /MultiLanguageTranslations?$select=Numerator&$filter=" +
                     CHttpCommunicator::EncodeQueryValue(filter) + L"\r\n\r\n";
    if (!I_Send(lookup, true, false))
        return false;
    CNoxJSON answer;
    if (!answer.FromString(CNoxString((LPCWSTR)m_strLastResponse, CP_UTF8)))
        return false;
    // If nothing is found, the error text of the failed create request stays, which is the reason
    // the caller needs to see.
    CNoxJSON::JSON_VAR* numerator = answer.GetPath("value/Numerator");
    if (!numerator)
        return false;
    CString number = CStringHelper::ConvertUtf8ToUniCode(CString(numerator->m_strValue.c_str()));
    // The number goes into the path without quotes, so only digits are accepted, as for an
    // invoice.
    if (!IsDigits(number))
        return I_Error(ERR_INVALID_ARGUMENT);
    number.Trim();
    CString update = L"PATCH /MultiLanguageTranslations(" + number + L")\r\n\r\n{" + entries + L"}";
    return I_Send(update, true, false);
}

CString CSapServiceLayer::EscapeString(CString& text)
{
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        wchar_t c = text[i];
        if (c == L'\\')
            out += L"\\\\";
        else if (c == L'"')
            out += L"\\\"";
        else if (c == L'\'')
            out += L"\\u0027";
        else if (c < 32 || c > 127)
            out += CStringHelper::Format(L"\\u%.4x", (unsigned)c);
        else
            out += c;
    }
    text = out;
    return out;
}

void CSapServiceLayer::ClearError() { m_strLastError.Empty(); }
CString CSapServiceLayer::GetLastErrorText() { return m_strLastError; }
// Set through I_Error only. A failure reported by the server changes the error text and the last
// result, but not this number.
int CSapServiceLayer::GetLastErrorNr() { return m_nLastErrorNr; }
CString CSapServiceLayer::GetLastRequest() { return m_strLastRequest; }
CString CSapServiceLayer::GetLastResponse() { return m_strLastResponse; }
int CSapServiceLayer::GetLastResult() { return m_nLastResult; }
