/*
 * Sends HTTP requests through WinINet and returns the status together with the answer. Request is
 * the centre: it takes a text of request line, headers and body, takes it apart, sends it, follows
 * redirects itself and puts the answer or an error text back into the same string. RequestSoap and
 * GetInternetImage only build such texts and read what comes back, while HTTP_Download leaves the
 * whole transfer to urlmon. The time-out and the image search host are shared by the whole
 * process, so they must be set before the requests they are meant for.
 */
#include "HttpCommunicator.h"
#include "AfxInet.h"
#include "NoxString.h"
#include "StringHelper.h"
#include <urlmon.h>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// While this is empty, GetInternetImage gives up at once. A path is appended to it, and Request
// splits host and path only after a scheme, so the text must begin with one.
CString g_strImageSearchHost;
int g_nImageSearchPort = 443;

// UTF-8 bytes of a wide text and back.
std::string ToUtf8(const CString& text) { return std::string(CNoxString((LPCWSTR)text, CP_UTF8).c_str()); }

CString FromUtf8(const std::string& bytes)
{
    return CStringHelper::ConvertUtf8ToUniCode(CString(bytes.c_str(), (int)bytes.size()));
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Percent-encodes what may not stand in a query; escapes already written
// ("%27") and the characters that structure a query stay.
std::string EncodeQuery(const std::string& query)
{
    static const char hex[] = "0123456789ABCDEF";
    static const char keep[] = "-._~!$&'()*+,;=:@/?";
    std::string out;
    for (size_t i = 0; i < query.size(); ++i) {
        unsigned char c = (unsigned char)query[i];
        // strchr also finds the terminating zero of its list, so without the test for 0 a zero
        // byte would pass as plain.
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     (c != 0 && strchr(keep, c));
        // A "%" stays only when two hex digits follow it. "%27" passes unchanged, while the "%" of
        // "100%" becomes "%25", giving "100%25".
        if (c == '%' && i + 2 < query.size() + 0 && IsHex(query[i + 1]) && IsHex(query[i + 2]))
            plain = true;
        if (plain) {
            out += (char)c;
        } else {
            out += '%';
            // High half first, then low half: a blank (0x20) gives "%20", and "ü", two bytes in
            // UTF-8, gives "%C3%BC". The unsigned type of c matters, since a negative char would
            // index before the table.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string Trimmed(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Changes ASCII letters only and ignores the locale, which is enough for verbs and header names.
std::string Upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
    return s;
}

// MFC hands out connections and request files as heap objects that the caller must close and
// delete. As the deleter of the unique_ptrs in Request this also happens on early returns and
// exceptions.
struct CloseAndDelete
{
    void operator()(CHttpFile* f) const
    {
        f->Close();
        delete f;
    }
    void operator()(CHttpConnection* c) const
    {
        c->Close();
        delete c;
    }
};

} // namespace

namespace {

const int kDefaultTimeoutMs = 30000;
// Stays above 0, because SetTimeout is the only writer and replaces anything else by the default.
int g_nTimeoutMs = kDefaultTimeoutMs;

// The time-outs of one handle: connecting, sending and receiving.
void SetTimeouts(HINTERNET handle)
{
    DWORD ms = (DWORD)g_nTimeoutMs;
    for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT,
                         INTERNET_OPTION_DATA_SEND_TIMEOUT, INTERNET_OPTION_DATA_RECEIVE_TIMEOUT})
        InternetSetOptionW(handle, option, &ms, sizeof(ms));
}

// Whole seconds are shown as such: 30000 gives "30 s", 1500 gives "1500 ms".
CString TimeoutText()
{
    CString limit = g_nTimeoutMs % 1000 == 0 ? CStringHelper::Format(L"%d s", g_nTimeoutMs / 1000)
                                              : CStringHelper::Format(L"%d ms", g_nTimeoutMs);
    return L"Der Server hat nicht innerhalb von " + limit + L" geantwortet.";
}

// Other 3xx codes, such as 304, are final answers and reach the caller as the status.
bool IsRedirect(DWORD status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

// A text header of the answer; empty when it has none.
CString QueryHeader(HINTERNET file, DWORD level)
{
    DWORD size = 0;
    // The first call has no buffer and only asks for the size. ERROR_INSUFFICIENT_BUFFER therefore
    // means that the header exists; another error means that there is nothing to read.
    HttpQueryInfoW(file, level, nullptr, &size, nullptr);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0)
        return CString();
    // The size is in bytes, the vector in characters. The extra element, zero from the start,
    // keeps the text terminated.
    std::vector<wchar_t> buf(size / sizeof(wchar_t) + 1);
    if (!HttpQueryInfoW(file, level, buf.data(), &size, nullptr))
        return CString();
    return CString(buf.data());
}

// Where a redirect leads: an absolute address changes host, port and
// scheme; a path replaces the object; anything else stands beside the
// current object's last "/".
bool FollowLocation(const CString& location, CString& host, int& port, bool& secure, std::string& object)
{
    // The target values are changed in place, so the caller passes copies of host, port and scheme
    // it still wants to compare. False means that the redirect must not be followed.
    if (CStringHelper::CompareNoCase(location.Left(4), L"HTTP")) {
        wchar_t h[256] = L"", path[2048] = L"", extra[2048] = L"";
        // InternetCrackUrlW copies a part out only if its buffer and length are set beforehand.
        // nPort receives the scheme's usual port when the address names none.
        URL_COMPONENTSW url = {};
        url.dwStructSize = sizeof(url);
        url.lpszHostName = h;
        url.dwHostNameLength = 256;
        url.lpszUrlPath = path;
        url.dwUrlPathLength = 2048;
        url.lpszExtraInfo = extra;
        url.dwExtraInfoLength = 2048;
        if (!InternetCrackUrlW(location, 0, 0, &url) ||
            (url.nScheme != INTERNET_SCHEME_HTTP && url.nScheme != INTERNET_SCHEME_HTTPS) || !*h)
            return false;
        host = h;
        port = url.nPort;
        secure = url.nScheme == INTERNET_SCHEME_HTTPS;
        object = ToUtf8(CString(path) + extra);
        if (object.empty() || object[0] != '/')
            object = "/" + object;
    } else if (location.Left(1) == L"/") {
        object = ToUtf8(location);
    } else {
        // The old query is cut off first, so that a "/" inside it cannot count as the last one.
        // From "/v2/a/b?x=1" and the location "c?y=2" comes "/v2/a/c?y=2".
        std::string base = object.substr(0, object.find('?'));
        object = base.substr(0, base.rfind('/') + 1) + ToUtf8(location);
    }
    return object.find_first_of("\r\n") == std::string::npos;
}

// The header lines without those named (upper case).
std::string WithoutHeaders(const std::string& headers, std::initializer_list<const char*> names)
{
    // Copies line by line and drops empty lines as well. From "Cookie: a" and "Accept: b" without
    // COOKIE only "Accept: b" is left, with no line break at its end.
    std::string out;
    size_t from = 0;
    while (from <= headers.size()) {
        size_t end = headers.find("\r\n", from);
        std::string line = headers.substr(from, end == std::string::npos ? std::string::npos : end - from);
        std::string name = Upper(Trimmed(line.substr(0, line.find(':'))));
        bool drop = line.empty();
        for (const char* n : names)
            drop = drop || name == n;
        if (!drop) {
            if (!out.empty())
                out += "\r\n";
            out += line;
        }
        if (end == std::string::npos)
            break;
        from = end + 2;
    }
    return out;
}

} // namespace

// Zero and negative values restore the default of 30 seconds. Request sets the value on its
// handles as it opens them, so a new value counts for handles opened later.
void CHttpCommunicator::SetTimeout(int milliseconds) { g_nTimeoutMs = milliseconds > 0 ? milliseconds : kDefaultTimeoutMs; }

int CHttpCommunicator::GetTimeout() { return g_nTimeoutMs; }

// For a single value, not a whole query: "&", "=", "+" and "%" are encoded too, so "a&b=1+2"
// becomes "a%26b%3D1%2B2". Call it once per value, as "%27" would turn into "%2527". The result
// survives EncodeQuery in Request, which leaves finished escapes alone.
CString CHttpCommunicator::EncodeQueryValue(const CString& value)
{
    static const char hex[] = "0123456789ABCDEF";
    static const char keep[] = "-._~!$'()*,;:@/?";
    std::string bytes = ToUtf8(value), out;
    for (unsigned char c : bytes) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (c != 0 && strchr(keep, c))) {
            out += (char)c;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return CString(out.c_str());
}

// Returns the HTTP status, 0 if the request went out but no status could be read, and -1 if there
// is no complete answer. The script is input and output: afterwards it holds the answer's text or,
// for many failures, a message. The raw bytes are handed over only if both data and dataLength are
// given; *data is left untouched when there are none, so the caller sets it to null first and
// frees the block with delete[].
int CHttpCommunicator::Request(CString& script, CString server, int port, bool secure, CString version, CString user,
                               CString password, BYTE** data, int* dataLength)
{
    if (dataLength)
        *dataLength = 0;
    int result = -1;
    server.Trim();

    CString host = server, basePath;
    // A scheme in the server text overrules the secure parameter, and only then is a path split
    // off: host "h" followed by "/de/search" gives the base path "/de/search". A lone "/" at the
    // end gives no base path, so a target "/x" does not become "//x". Without a scheme the whole
    // text is used as host name.
    if (CStringHelper::CompareNoCase(server.Left(4), L"HTTP")) {
        secure = server.GetLength() >= 5 && towupper(server[4]) == L'S';
        CString rest = server;
        int scheme = rest.Find(L"://");
        if (scheme >= 0)
            rest = rest.Mid(scheme + 3);
        int slash = rest.Find(L'/');
        host = slash >= 0 ? rest.Left(slash) : rest;
        CString after = slash >= 0 ? rest.Mid(slash + 1) : CString();
        if (!after.IsEmpty())
            basePath = CString(L"/") + after;
    }
    // Only the plain default port is moved; an explicit other port stays, also for HTTPS.
    if (secure && port == 80)
        port = 443;

    // Raw blocks of the answer, kept with their zero bytes, unlike the text version built beside
    // them.
    std::vector<std::string> blocks;
    bool reading = false;
    DWORD waitStart = GetTickCount(); // of the call that may wait for the server
    try {
        // Declared before the connection and the file so that it is destroyed after them; both
        // depend on the open session.
        CInternetSession session(nullptr, 1, PRE_CONFIG_INTERNET_ACCESS, nullptr, nullptr, 0);
        SetTimeouts(session);
        std::unique_ptr<CHttpConnection, CloseAndDelete> connection(
            session.GetHttpConnection(host, (INTERNET_PORT)port, user, password));
        if (!connection)
            return -1;

        // The script as 8-bit text: UTF-8, which the bodies declare.
        std::string text = ToUtf8(script);
        // From here on the script only carries results. A return without a message leaves it
        // empty.
        script.Empty();
        std::vector<std::string> lines;
        size_t from = 0;
        while (from < text.size()) {
            size_t lf = text.find('\n', from);
            std::string line = text.substr(from, lf == std::string::npos ? std::string::npos : lf - from);
            // Removing each CR lets scripts with CR LF and with bare LF behave alike. Empty lines
            // before the request line are skipped; later ones are kept, since one of them ends the
            // headers.
            line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
            if (!(lines.empty() && line.empty()))
                lines.push_back(line);
            if (lf == std::string::npos)
                break;
            from = lf + 1;
        }
        if (lines.empty()) {
            script = L"Empty request";
            return -1;
        }

        std::string requestLine = lines.front();
        requestLine.erase(0, requestLine.find_first_not_of(' ') == std::string::npos
                                 ? requestLine.size()
                                 : requestLine.find_first_not_of(' '));
        size_t blank = requestLine.find(' ');
        std::string verb = Upper(Trimmed(requestLine.substr(0, blank)));
        std::string target = blank == std::string::npos ? std::string() : requestLine.substr(blank + 1);
        // find_first_not_of gives npos for a target of blanks only; min turns that into the full
        // length, so everything is erased.
        target.erase(0, std::min(target.size(), target.find_first_not_of(' ')));
        lines.erase(lines.begin());

        std::string object = ToUtf8(basePath);
        // Decides whether the rest of the request line is a path, appended to the base path, or a
        // bare query. "GET q=1" with the base path "/de/search" ends up as "/de/search?q=1".
        bool pathLike = !target.empty() &&
                        (target[0] == '/' || target[0] == ':' || Upper(target.substr(0, 4)) == "HTTP");
        // For GET the whole rest of the line is the target, blanks included. For other verbs it
        // ends at the first blank, so a version written behind it falls away.
        if (pathLike)
            object += verb == "GET" ? target : target.substr(0, target.find(' '));
        else if (!target.empty())
            lines.push_back(target); // a bare query becomes the body, then the query string

        std::string headers;
        // Headers run up to the first line without a colon, normally the blank line in front of
        // the body.
        while (!lines.empty() && lines.front().find(':') != std::string::npos) {
            if (!headers.empty())
                headers += "\r\n";
            headers += lines.front();
            lines.erase(lines.begin());
        }
        std::string body;
        // The body is put together again from its lines: blank ones drop out and CR LF stands
        // between the others, so "a", an empty line and "b" go out as "a\r\nb".
        for (const std::string& line : lines) {
            if (Trimmed(line).empty())
                continue;
            if (!body.empty())
                body += "\r\n";
            body += line;
        }
        // Only POST and PATCH send a body. For the other verbs it becomes the query string, and
        // the sending step below relies on it being empty.
        if (verb != "POST" && verb != "PATCH" && !body.empty()) {
            object += "?" + body;
            body.clear();
        }

        // A line break would end the request line early: such targets are
        // refused. The query part is percent-encoded.
        if (object.find_first_of("\r\n") != std::string::npos) {
            script = L"Request refused: line break in the request target";
            return -1;
        }
        // The path in front of the first "?" goes out as the caller wrote it.
        size_t question = object.find('?');
        if (question != std::string::npos)
            object = object.substr(0, question + 1) + EncodeQuery(object.substr(question + 1));

        // Redirects are followed here, not by WinINet, so that a loop ends.
        std::unique_ptr<CHttpFile, CloseAndDelete> file;
        // The limit is tested after an answer has arrived, so MAX_REDIRECTS redirects are followed
        // and the next one ends the request. With a limit of 3 that makes at most four requests,
        // hops 0 to 3.
        for (int hop = 0;; ++hop) {
            // INTERNET_FLAG_NO_AUTO_REDIRECT is essential: otherwise WinINet would follow
            // redirects itself and the checks on HTTPS and credentials below would never run. The
            // reload flag fetches from the server instead of the cache.
            DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_EXISTING_CONNECT | INTERNET_FLAG_NO_CACHE_WRITE |
                          INTERNET_FLAG_NO_AUTO_REDIRECT;
            if (secure)
                flags |= INTERNET_FLAG_SECURE;
            file.reset(connection->OpenRequest(FromUtf8(verb), FromUtf8(object), nullptr, 1, nullptr, version, flags));
            if (!file)
                return -1;
            SetTimeouts(*file);
            if (!headers.empty())
                file->AddRequestHeaders(FromUtf8(headers), HTTP_ADDREQ_FLAG_ADD_IF_NEW);

            // Restarted before each call that may block, so that the handler at the end measures
            // this one wait and not the whole request.
            waitStart = GetTickCount();
            if ((verb == "POST" || verb == "PATCH") && !body.empty()) {
                // These three calls belong together in this order: the first announces the total
                // in bytes, Write delivers exactly that many, and EndRequest completes the request
                // so that the status can be read.
                file->SendRequestEx((DWORD)body.size(), HSR_INITIATE, 1);
                file->Write(body.data(), (UINT)body.size());
                file->EndRequest(0, nullptr, 1);
            } else {
                file->SendRequest();
            }

            DWORD status = 0;
            if (!file->QueryInfoStatusCode(status))
                return 0;
            // A redirect status without a Location header leads nowhere and is returned like any
            // other final status.
            CString location = IsRedirect(status) ? QueryHeader(*file, HTTP_QUERY_LOCATION) : CString();
            if (location.IsEmpty()) {
                result = (int)status;
                break;
            }
            if (hop >= MAX_REDIRECTS) {
                script = CStringHelper::Format(L"Die Anfrage wurde nach %d Weiterleitungen abgebrochen (zuletzt nach %s).",
                                               (int)MAX_REDIRECTS, (LPCTSTR)location);
                return -1;
            }
            CString nextHost = host;
            int nextPort = port;
            bool nextSecure = secure;
            if (!FollowLocation(location, nextHost, nextPort, nextSecure, object)) {
                script = L"Die Weiterleitung f\x00FChrt zu keiner g\x00FCltigen Adresse: " + location;
                return -1;
            }
            // As browsers do: after 303, and after 301 or 302 of anything
            // but GET and HEAD, the next request is a GET without body.
            if (status == 303 || ((status == 301 || status == 302) && verb != "GET" && verb != "HEAD")) {
                verb = "GET";
                body.clear();
                // These headers describe a body that is no longer sent; a leftover Content-Length
                // would announce bytes that never come. 307 and 308 do not get here and repeat
                // verb and body.
                headers = WithoutHeaders(headers, {"CONTENT-LENGTH", "CONTENT-TYPE"});
            }
            // Secrets stay with the server they were meant for: no step down
            // from HTTPS, and another server gets neither the credentials
            // nor the caller's key and session headers.
            if (secure && !nextSecure) {
                script = L"Die Weiterleitung von HTTPS auf HTTP wurde abgelehnt: " + location;
                return -1;
            }
            // The old request must be closed before its connection is replaced below.
            file.reset();
            // Another port counts as another server, so a step from port 80 to 443 on the same
            // host drops them too. What is removed stays removed for later hops, even if one leads
            // back to the first host.
            if (nextHost.CompareNoCase(host) != 0 || nextPort != port) {
                headers = WithoutHeaders(headers, {"AUTHORIZATION", "COOKIE", "PROXY-AUTHORIZATION"});
                user.Empty();
                password.Empty();
            }
            // An unchanged server keeps its connection; only the object differs then.
            if (nextHost != host || nextPort != port || nextSecure != secure) {
                connection.reset(session.GetHttpConnection(nextHost, (INTERNET_PORT)nextPort, user, password));
                if (!connection)
                    return -1;
                host = nextHost;
                port = nextPort;
                secure = nextSecure;
            }
        }

        // The length the server announced; an answer that ends before it
        // was cut short.
        DWORD announced = 0, size = sizeof(announced);
        // Answers to HEAD and those with 204 or 304 may name a length although no body follows, so
        // they are not checked. Without a Content-Length header the query fails and the check is
        // skipped as well.
        bool withLength = verb != "HEAD" && result != 204 && result != 304 &&
                          HttpQueryInfoW(*file, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &announced, &size,
                                         nullptr);
        reading = true;
        std::string answer;
        unsigned long long total = 0;
        char buffer[1024];
        for (;;) {
            // Each read has its own time-out, so a slow but steady answer may take longer in total
            // than the limit.
            waitStart = GetTickCount();
            UINT got = file->Read(buffer, sizeof(buffer));
            if (got == 0)
                break;
            total += got;
            if (dataLength) {
                *dataLength += (int)got;
                blocks.emplace_back(buffer, got);
            }
            // The text takes from each block only what stands before its first zero byte, while
            // the raw blocks and the total count everything.
            const char* zero = (const char*)memchr(buffer, 0, got);
            answer.append(buffer, zero ? (size_t)(zero - buffer) : got);
        }
        reading = false;
        // With 1000 bytes announced and 600 received the result is -1 instead of the status, and
        // no block is handed out.
        if (withLength && total < announced) {
            script = CStringHelper::Format(L"Die Antwort des Servers ist unvollst\x00E4ndig: %I64u von %lu Bytes empfangen.",
                                           total, (unsigned long)announced);
            if (dataLength)
                *dataLength = 0;
            return -1;
        }
        script = FromUtf8(answer);
        // No bytes, no block: callers take a block as an answer that came back.
        if (data && dataLength && *dataLength > 0) {
            // The spare byte at the end is neither written nor counted in *dataLength.
            BYTE* block = new BYTE[(size_t)*dataLength + 1];
            size_t at = 0;
            for (const std::string& b : blocks) {
                memcpy(block + at, b.data(), b.size());
                at += b.size();
            }
            *data = block;
        }
    } catch (CInternetException* e) {
        wchar_t message[1024] = L"";
        e->GetErrorMessage(message, 1024);
        // WinINet may report a time-out as a connection that broke off.
        bool timedOut = e->m_dwError == ERROR_INTERNET_TIMEOUT ||
                        ((e->m_dwError == ERROR_INTERNET_CONNECTION_ABORTED ||
                          e->m_dwError == ERROR_INTERNET_CONNECTION_RESET) &&
                         GetTickCount() - waitStart + 100 >= (DWORD)g_nTimeoutMs);
        // The 100 ms allow for a wait that ends slightly early: with a limit of 30000, a break
        // after 29950 ms counts as a time-out, while one after 5000 ms keeps WinINet's own
        // message. The unsigned difference stays right when the tick counter wraps.
        script = timedOut ? TimeoutText() : CString(message);
        e->Delete();
        // An answer whose body broke off is no answer.
        if (reading) {
            result = -1;
            if (dataLength)
                *dataLength = 0;
        }
    }
    return result;
}

// Counts UTF-8 bytes, not characters: "ä" is one character but counts 2.
int CHttpCommunicator::GetWireLength(const CString& text) { return (int)ToUtf8(text).size(); }

// The body is input and output: it goes out as the request and comes back as the answer or error
// text. The uri should begin with "/", since Request would take a bare word for body text. HTTPS
// is used only if the server text begins with that scheme.
int CHttpCommunicator::RequestSoap(CString server, CString& body, CString soapAction, int port, CString uri)
{
    soapAction.Trim();
    CString actionLine;
    if (!soapAction.IsEmpty())
        actionLine = L"SOAPAction: " + soapAction + L"\r\n";
    CString script = L"POST [$URI$]\r\n"
                     L"Media-type:application/soap+xml\r\n"
                     L"Content-Type: text/xml; charset=\"utf-8\"\r\n"
                     L"[$SACT$]"
                     L"Content-Length: [$LEN$]\r\n"
                     L"\r\n";
    script.Replace(L"[$URI$]", uri);
    // The action line brings its own line end. An empty action therefore leaves no blank line,
    // which would end the headers before Content-Length.
    script.Replace(L"[$SACT$]", actionLine);
    // The length counts the body's bytes as they go out.
    script.Replace(L"[$LEN$]", CStringHelper::Format(L"%d", GetWireLength(body)));
    // Appended after the replacements, so that a body containing one of the placeholder texts
    // stays as it is.
    script += body;
    body.Empty();
    int result = Request(script, server, port, false, L"HTTP/1.1", CString(), CString(), nullptr, nullptr);
    body = script;
    return result;
}

bool CHttpCommunicator::RequestHtmlResult(CString, CString&) { return true; }

void CHttpCommunicator::SetImageSearchHost(CString host, int port)
{
    g_strImageSearchHost = host;
    g_nImageSearchPort = port;
}

int CHttpCommunicator::GetImageSearchPort() { return g_nImageSearchPort; }

CString CHttpCommunicator::GetImageSearchHost() { return g_strImageSearchHost; }

// Works in two steps: it fetches the search page, then requests the pictures of its entries in
// page order until one answers with status 200. The file is created only once picture bytes have
// arrived.
bool CHttpCommunicator::GetInternetImage(CString searchText, CString fileName)
{
    if (g_strImageSearchHost.IsEmpty())
        return false;
    searchText.Trim();
    searchText.Replace(L" - ", L"");
    // One pass only halves a run of blanks: four become two, then one, hence the loop.
    while (searchText.Find(L"  ") >= 0)
        searchText.Replace(L"  ", L" ");
    // The words are one value of the query: an "&" or "+" in a title stays
    // part of it. Blanks come out as "%20" and "'" as "%27".
    searchText = EncodeQueryValue(searchText);
    // EncodeQueryValue leaves the apostrophe alone, so it is replaced afterwards; earlier, the "%"
    // of "%27" would itself have been encoded.
    searchText.Replace(L"'", L"%27");

    // Has no path, so Request turns it into the query behind "/de/search". The answer replaces the
    // text in page; the status is not looked at, as a failure shows in the missing body tag.
    CString page = L"GET q=cover+" + searchText + L"+jpg&f=images";
    Request(page, g_strImageSearchHost + L"/de/search", g_nImageSearchPort, true, L"HTTP/1.1", CString(), CString(), nullptr,
            nullptr);
    CString bodyText = CStringHelper::GetTagToken(page, L"body");
    if (bodyText.IsEmpty())
        return false;

    const CString entryMark = L"<a class=\"search-result-image\"";
    const CString imageMark = L"<img src=\"";
    bool written = false;
    int at = 0;
    for (;;) {
        int entry = bodyText.Find(entryMark, at);
        if (entry <= 0)
            break;
        int end = bodyText.Find(L"</a>", entry);
        if (end < 0)
            break;
        CString item = bodyText.Mid(entry, end - entry);
        // Moved on before the checks below, so that a skipped entry is not found again; 4 is the
        // length of the closing tag.
        at = end + 4;
        int src = item.Find(imageMark);
        if (src < 0)
            continue;
        src += imageMark.GetLength();
        int stop = item.Find(L"\">", src);
        if (stop < 0)
            continue;
        CString address = item.Mid(src, stop - src);
        // The part before "?" serves as server text with scheme and path, the part behind it as
        // bare query, which Request joins again.
        int question = address.Find(L'?');
        CString pictureServer = question >= 0 ? address.Left(question) : CString();
        CString script = L"GET " + (question >= 0 ? address.Mid(question + 1) : CString());
        BYTE* data = nullptr;
        int length = 0;
        int status = Request(script, pictureServer, g_nImageSearchPort, true, L"HTTP/1.1", CString(), CString(), &data, &length);
        if (data) {
            HANDLE h = CreateFileW(fileName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (h != INVALID_HANDLE_VALUE) {
                DWORD put = 0;
                if (WriteFile(h, data, (DWORD)length, &put, nullptr) && put == (DWORD)length)
                    written = true;
                CloseHandle(h);
            }
            delete[] data;
            if (status == 200)
                break;
        }
    }
    return written;
}

// Waits until the transfer has ended. Neither the time-out nor the redirect rules of Request apply
// here, and the server text needs its scheme, as it becomes the start of the URL.
bool CHttpCommunicator::HTTP_Download(CString server, CString path, CString targetFile)
{
    if (targetFile.IsEmpty())
        return false;
    CString url = server + L"/" + path;
    return SUCCEEDED(URLDownloadToFileW(nullptr, url, targetFile, 0, nullptr));
}

// Request's own results 0 and -1 count as errors too, and so does 304.
bool CHttpCommunicator::IsError(int status) { return status < 200 || status > 206; }

CString CHttpCommunicator::I_EnCodeStr(CString text)
{
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        wchar_t c = (wchar_t)(text[i] & 0xFF);
        out += c == L' ' ? L'+' : c;
    }
    return out;
}

CString CHttpCommunicator::I_DeCodeStr(CString) { return CString(); }
