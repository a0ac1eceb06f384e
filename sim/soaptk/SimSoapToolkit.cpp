// Stand-in for the SOAP toolkit's HTTP connector, serializer and reader, as
// in-process COM objects. The connector really posts the request to its
// end point (HTTP/1.1 over a socket, Content-Type text/xml and a SOAPAction
// header) and hands out the answer's body; the serializer writes a SOAP 1.1
// envelope as UTF-8; the reader parses the answer with the system's XML
// document object. Tests make single steps fail with SimSoap_SetFailures.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include "SoapToolkit.h"
#include "../common/SimComObject.h"
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

// The serializer declares this namespace on the envelope, and the reader demands it of the root,
// the body and the fault, so both sides compare against one constant.
const char kEnvelopeNs[] = "http://schemas.xmlsoap.org/soap/envelope/";
const char kEncodingNs[] = "http://schemas.xmlsoap.org/soap/encoding/";

// ---- switches --------------------------------------------------------------------------------------------------

// The steps that can be made to fail, in the order of their codes.
const char* const kSteps[] = {
    "create-connector", "url",         "connect",      "begin",       "create-serializer", "input",
    "short-write",      "init",        "envelope",     "namespace",   "header",            "body",
    "element",          "write-string", "write-xml",   "end-element", "end-body",          "end-envelope",
    "end",              "create-reader", "output",     "load",        "dom",               "result",
};

// One instance, g, serves the whole module. The test side replaces the set while objects may be
// asking for it on other threads, so both sides take the lock.
struct STATE
{
    std::mutex lock;
    // Holds step names as the tests spelled them. A name that matches no step stays in the set
    // without effect.
    std::set<std::string> failing;
} g;

// The code a switched step answers: one of its own for every step.
HRESULT CodeOf(const std::string& step)
{
    // The position in kSteps becomes the low part of the code: "url" has index 1 and gives
    // 0x80045A01, "output" has index 20 and gives 0x80045A14. Inserting a step in the middle of
    // the table therefore shifts the codes of those after it.
    for (size_t i = 0; i < sizeof(kSteps) / sizeof(kSteps[0]); ++i) {
        if (step == kSteps[i])
            return MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x5A00 + (int)i);
    }
    // A name outside the table has no code of its own, and neither has the empty string.
    return E_FAIL;
}

// The set is looked up at each call, so a switch also acts on objects that exist already, from
// their next call on. The lock covers just the lookup; CodeOf reads a constant table and needs
// none.
bool Fails(const char* step)
{
    std::lock_guard<std::mutex> hold(g.lock);
    return g.failing.count(step) != 0;
}

std::string Utf8(const wchar_t* text, size_t length)
{
    // Null and empty text leave here, because WideCharToMultiByte treats a length of 0 as an error
    // rather than as nothing to convert.
    if (!text || !length)
        return std::string();
    // The first call only measures and the second fills the buffer. With an explicit length no
    // terminator is counted, so the string gets exactly the converted bytes.
    int n = WideCharToMultiByte(CP_UTF8, 0, text, (int)length, nullptr, 0, nullptr, nullptr);
    std::string out((size_t)n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, (int)length, &out[0], n, nullptr, nullptr);
    return out;
}

// The length comes from the BSTR itself, so embedded null characters are converted too. A null
// BSTR counts as empty text.
std::string Utf8(BSTR text) { return text ? Utf8(text, SysStringLen(text)) : std::string(); }

std::wstring Wide(const std::string& text)
{
    // MultiByteToWideChar refuses a length of 0 just as its counterpart does, so empty text is
    // answered without it.
    if (text.empty())
        return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), nullptr, 0);
    std::wstring out((size_t)n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), &out[0], n);
    return out;
}

// ---- COM basics ------------------------------------------------------------------------------------------------

// The dual interfaces are used through their vtables only.
template <class BASE>
class CDispatchImpl : public CSimUnknown<BASE>
{
public:
    // A request for IDispatch gets the same pointer as the dual interface, which derives from it.
    // Other ids are matched by Answer against the id of BASE.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        if (riid == IID_IDispatch) {
            *out = static_cast<BASE*>(this);
            this->AddRef();
            return S_OK;
        }
        return this->Answer(riid, __uuidof(BASE), out);
    }
    // Zero tells a caller that there is no type information, which agrees with GetTypeInfo and the
    // name lookup answering E_NOTIMPL.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
};

// A stream over memory. In short mode every write takes only half of the
// bytes (and says so), as a medium that runs full would.
class CMemStream : public CSimUnknown<IStream>
{
public:
    // The data is taken over as the initial content and the position starts at 0, so a stream
    // built from an answer can be read at once. The short mode is fixed for the life of the
    // stream.
    explicit CMemStream(std::string data = std::string(), bool shortWrites = false)
        : m_Data(std::move(data)), m_bShort(shortWrites)
    {
    }
    const std::string& Data() const { return m_Data; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        // ISequentialStream is the base of IStream, so the one pointer serves both.
        if (riid == IID_ISequentialStream) {
            *out = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        return Answer(riid, IID_IStream, out);
    }
    HRESULT STDMETHODCALLTYPE Read(void* data, ULONG count, ULONG* read) override
    {
        // The position may lie behind the end after a Seek or a shrinking SetSize; nothing is left
        // to read then, and the subtraction must not wrap around.
        size_t n = m_nPos < m_Data.size() ? m_Data.size() - m_nPos : 0;
        if (n > count)
            n = count;
        memcpy(data, m_Data.data() + m_nPos, n);
        m_nPos += n;
        if (read)
            *read = (ULONG)n;
        // S_FALSE means fewer bytes than asked for. Reading 5000 bytes in blocks of 4096 gives
        // 4096 with S_OK, then 904 with S_FALSE, then 0 with S_FALSE, so a reader has to go by the
        // count and not stop at the first S_FALSE.
        return n < count ? S_FALSE : S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(const void* data, ULONG count, ULONG* written) override
    {
        // In short mode 7 bytes become 3 and a single byte becomes 0. The call still answers S_OK,
        // so only a comparison of the written count reveals the loss.
        ULONG n = m_bShort ? count / 2 : count;
        // A write behind the end first fills the gap with zero bytes; replace would throw on a
        // position past the end.
        if (m_nPos > m_Data.size())
            m_Data.resize(m_nPos);
        // Overwrites what lies at the position and extends the data where it runs out: 4 bytes
        // written at position 4 of a 6-byte stream replace the last 2 and leave 8.
        m_Data.replace(m_nPos, n, (const char*)data, n);
        m_nPos += n;
        if (written)
            *written = n;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override
    {
        // Input and output share one position. Whoever wants to read back what was just written
        // has to seek to the start first.
        LONGLONG base = origin == STREAM_SEEK_SET ? 0 : origin == STREAM_SEEK_CUR ? (LONGLONG)m_nPos
                                                                                   : (LONGLONG)m_Data.size();
        // Unknown origins and targets before the start are refused before m_nPos changes, so a
        // failed Seek leaves the position alone. Targets behind the end are allowed.
        if (origin > STREAM_SEEK_END || base + move.QuadPart < 0)
            return STG_E_INVALIDFUNCTION;
        m_nPos = (size_t)(base + move.QuadPart);
        if (position)
            position->QuadPart = m_nPos;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override
    {
        // Growing adds zero bytes. The position stays where it is, even if it now lies behind the
        // end.
        m_Data.resize((size_t)size.QuadPart);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override
    {
        // Clearing the structure leaves the name pointer null, so the caller has no name to free
        // whatever flag it passed.
        memset(stat, 0, sizeof(*stat));
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = m_Data.size();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

private:
    std::string m_Data;
    size_t m_nPos = 0;
    bool m_bShort;
};

// ---- connector -------------------------------------------------------------------------------------------------

// "http://host[:port][/path]"; false for anything else.
bool ParseHttpUrl(const std::string& url, std::string& host, int& port, std::string& path)
{
    const std::string scheme = "http://";
    // The scheme is compared without regard to case, and a URL that ends right after it has no
    // host.
    if (url.size() <= scheme.size() || _strnicmp(url.c_str(), scheme.c_str(), scheme.size()) != 0)
        return false;
    std::string rest = url.substr(scheme.size());
    size_t slash = rest.find('/');
    // Without a slash the position is npos, and substr then takes the whole rest as the authority.
    std::string authority = rest.substr(0, slash);
    path = slash == std::string::npos ? "/" : rest.substr(slash);
    // The path is copied into the request line, where a blank would end it early and a line break
    // would start a header.
    if (path.find_first_of("\r\n ") != std::string::npos)
        return false;
    size_t colon = authority.rfind(':');
    port = 80;
    if (colon != std::string::npos) {
        std::string digits = authority.substr(colon + 1);
        // At most five digits keep atoi well inside the range of int. Values such as 70000 still
        // get through here and are refused by the range check at the end.
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 5)
            return false;
        port = atoi(digits.c_str());
        authority = authority.substr(0, colon);
    }
    host = authority;
    return !host.empty() && port > 0 && port < 65536;
}

// Carries one message at a time: the end point is set, Connect allows messages, BeginMessage opens
// an empty input stream for the serializer, EndMessage posts its content and puts the answer into
// the output stream. Calls out of that order get E_UNEXPECTED.
class CConnector : public CDispatchImpl<ISoapConnector>
{
public:
    HRESULT STDMETHODCALLTYPE get_Property(BSTR name, VARIANT* value) override
    {
        if (!name || !value)
            return E_POINTER;
        // VariantInit overwrites without freeing, so the caller must pass a variant that owns
        // nothing. For an unknown name it comes back as VT_EMPTY.
        VariantInit(value);
        std::wstring n = name;
        if (n == L"EndPointURL" || n == L"SoapAction") {
            value->vt = VT_BSTR;
            // The string is a fresh allocation that belongs to the caller, who releases it with
            // VariantClear.
            value->bstrVal = SysAllocString(Wide(n == L"EndPointURL" ? m_strUrl : m_strAction).c_str());
            return S_OK;
        }
        if (n == L"Timeout") {
            value->vt = VT_I4;
            value->lVal = (LONG)m_nTimeout;
            return S_OK;
        }
        return E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE put_Property(BSTR name, VARIANT value) override
    {
        if (!name)
            return E_POINTER;
        std::wstring n = name;
        if (n == L"EndPointURL") {
            if (Fails("url"))
                return CodeOf("url");
            std::string host, path;
            int port;
            // The URL is parsed here only to refuse a bad one early; the parts are dropped and
            // Post parses the stored text again. A refused value leaves the former URL in force.
            if (value.vt != VT_BSTR || !ParseHttpUrl(Utf8(value.bstrVal), host, port, path))
                return E_INVALIDARG;
            m_strUrl = Utf8(value.bstrVal);
            return S_OK;
        }
        if (n == L"SoapAction") {
            if (value.vt != VT_BSTR)
                return E_INVALIDARG;
            std::string action = Utf8(value.bstrVal);
            // The action is sent between quotes on a header line: a quote would end the value and
            // a line break would begin another header.
            if (action.find_first_of("\r\n\"") != std::string::npos)
                return E_INVALIDARG;
            m_strAction = action;
            return S_OK;
        }
        if (n == L"Timeout") {
            VARIANT v;
            VariantInit(&v);
            // The conversion also accepts other types, such as the string "5000". The result is a
            // plain number that owns nothing, so v needs no clearing. Zero is refused because a
            // socket timeout of 0 means waiting without limit.
            if (FAILED(VariantChangeType(&v, &value, 0, VT_I4)) || v.lVal <= 0)
                return E_INVALIDARG;
            m_nTimeout = (DWORD)v.lVal;
            return S_OK;
        }
        return E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_InputStream(IStream** stream) override
    {
        if (!stream)
            return E_POINTER;
        *stream = nullptr;
        if (Fails("input"))
            return CodeOf("input");
        if (!m_pInput)
            return E_UNEXPECTED; // no message begun
        *stream = m_pInput;
        // The connector keeps its own reference, so the caller releases the one it gets here and
        // EndMessage can still read the data.
        m_pInput->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_OutputStream(IStream** stream) override
    {
        if (!stream)
            return E_POINTER;
        *stream = nullptr;
        if (Fails("output"))
            return CodeOf("output");
        if (!m_pOutput)
            return E_UNEXPECTED; // nothing received
        *stream = m_pOutput;
        // The caller's reference keeps the answer alive after a Reset or the next BeginMessage,
        // which give up only the connector's own.
        m_pOutput->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Connect() override
    {
        if (Fails("connect"))
            return CodeOf("connect");
        // No socket is opened here. The step only checks that an end point is set and records that
        // messages may begin; the network connection is made per message in Post.
        if (m_strUrl.empty())
            return E_UNEXPECTED;
        m_bConnected = true;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE BeginMessage() override
    {
        if (Fails("begin"))
            return CodeOf("begin");
        if (!m_bConnected)
            return E_UNEXPECTED;
        // Streams of the previous message go first, so get_OutputStream cannot hand out an old
        // answer while the new message is being written.
        Drop();
        // The switch is read once, when the stream is made. Switching "short-write" later does not
        // change a message already begun.
        m_pInput = new CMemStream(std::string(), Fails("short-write"));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EndMessage() override
    {
        if (Fails("end"))
            return CodeOf("end");
        if (!m_pInput)
            return E_UNEXPECTED;
        std::string answer;
        // The whole content of the input stream is sent, wherever its position stands, so the
        // writer needs no seek back before this call.
        HRESULT hr = Post(m_pInput->Data(), answer);
        // An output stream comes into being only with an accepted answer. The connector holds the
        // reference that new gives and releases it in Drop.
        if (SUCCEEDED(hr))
            m_pOutput = new CMemStream(answer);
        return hr;
    }
    // Only the two streams go. URL, action, timeout and the connected state stay, so the next
    // message can start with BeginMessage.
    HRESULT STDMETHODCALLTYPE Reset() override
    {
        Drop();
        return S_OK;
    }
    ~CConnector() override { Drop(); }

private:
    void Drop()
    {
        // Both pointers are either null or an owned reference, and they are nulled afterwards so
        // that a second Drop, for example from the destructor, releases nothing twice.
        if (m_pInput)
            m_pInput->Release();
        if (m_pOutput)
            m_pOutput->Release();
        m_pInput = m_pOutput = nullptr;
    }

    // One request and its answer on a connection of its own. Answers 200
    // and 500 (a SOAP fault) carry an envelope; other statuses fail.
    HRESULT Post(const std::string& body, std::string& answer)
    {
        std::string host, path;
        int port;
        if (!ParseHttpUrl(m_strUrl, host, port, path))
            return E_INVALIDARG;
        WSADATA wsa;
        // Winsock counts its startups, so each successful one needs a WSACleanup on every way out
        // below. A failed one must not be paired, hence the direct return.
        if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0)
            return HRESULT_FROM_WIN32(WSASYSNOTREADY);
        HRESULT hr = S_OK;
        addrinfo hints = {}, *found = nullptr;
        // The socket below is created for IPv4, so the lookup has to return addresses of that
        // family only.
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        char service[16];
        sprintf(service, "%d", port);
        if (getaddrinfo(host.c_str(), service, &hints, &found) != 0 || !found) {
            WSACleanup();
            return HRESULT_FROM_WIN32(WSAHOST_NOT_FOUND);
        }
        SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        DWORD timeout = m_nTimeout;
        // On Windows these options take the time as a DWORD of milliseconds. They limit each
        // single send or receive, not the exchange as a whole.
        setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, (const char*)&timeout, sizeof(timeout));
        setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, (const char*)&timeout, sizeof(timeout));
        if (s == INVALID_SOCKET || connect(s, found->ai_addr, (int)found->ai_addrlen) != 0) {
            hr = HRESULT_FROM_WIN32(WSAGetLastError());
        } else {
            // Header and body are joined into one string, so SendAll has a single length to work
            // off.
            std::string request = "POST " + path + " HTTP/1.1\r\n";
            request += "Host: " + host + ":" + service + "\r\n";
            request += "Content-Type: text/xml; charset=\"UTF-8\"\r\n";
            request += "SOAPAction: \"" + m_strAction + "\"\r\n";
            // The body is already UTF-8, so size() is the number of bytes on the wire and not the
            // number of characters.
            request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
            // Asking the server to close gives ReceiveAll an end mark for answers that announce no
            // length.
            request += "Connection: close\r\n\r\n";
            request += body;
            hr = SendAll(s, request);
            std::string raw;
            if (SUCCEEDED(hr))
                hr = ReceiveAll(s, raw);
            if (SUCCEEDED(hr))
                hr = Split(raw, answer);
        }
        // The error code was taken into hr before this point, so the calls that clean up cannot
        // overwrite it.
        if (s != INVALID_SOCKET)
            closesocket(s);
        freeaddrinfo(found);
        WSACleanup();
        return hr;
    }
    static HRESULT SendAll(SOCKET s, const std::string& data)
    {
        size_t sent = 0;
        // send may accept only part of the data; sent moves on by what was taken until nothing is
        // left.
        while (sent < data.size()) {
            int n = send(s, data.data() + sent, (int)(data.size() - sent), 0);
            if (n <= 0)
                return HRESULT_FROM_WIN32(WSAGetLastError());
            sent += (size_t)n;
        }
        return S_OK;
    }
    // Until the server closes or the announced body is complete.
    static HRESULT ReceiveAll(SOCKET s, std::string& raw)
    {
        char buf[4096];
        for (;;) {
            // Completeness is checked before each recv. Otherwise a server that keeps the
            // connection open after a full answer would make the call wait until the timeout.
            size_t head = raw.find("\r\n\r\n");
            if (head != std::string::npos) {
                long long length = ContentLength(raw.substr(0, head));
                // The 4 is the length of the blank-line mark. With the mark at offset 100 and an
                // announced length of 50 the answer is complete at 154 bytes.
                if (length >= 0 && raw.size() >= head + 4 + (size_t)length)
                    return S_OK;
            }
            int n = recv(s, buf, sizeof(buf), 0);
            // A close is the normal end of an answer without Content-Length. Before the header has
            // ended there is nothing to interpret, so it counts as a lost connection.
            if (n == 0)
                return head != std::string::npos ? S_OK : HRESULT_FROM_WIN32(WSAECONNRESET);
            if (n < 0)
                return HRESULT_FROM_WIN32(WSAGetLastError());
            raw.append(buf, (size_t)n);
        }
    }
    static long long ContentLength(const std::string& head)
    {
        size_t at = 0;
        // Each turn moves to the start of the next header line, so the status line is never
        // compared and a match inside a value does not count. The name has 15 characters with its
        // colon, and atoll skips the blanks after it.
        while ((at = head.find("\r\n", at)) != std::string::npos) {
            at += 2;
            if (_strnicmp(head.c_str() + at, "Content-Length:", 15) == 0)
                return atoll(head.c_str() + at + 15);
        }
        // -1 stands for "not announced" and stays distinct from an announced length of 0.
        return -1;
    }
    static HRESULT Split(const std::string& raw, std::string& body)
    {
        // ReceiveAll succeeds only once the blank line has arrived, so the mark is present here.
        size_t head = raw.find("\r\n\r\n");
        int status = 0;
        // The version numbers are skipped; one converted value, the status, is required.
        if (raw.compare(0, 5, "HTTP/") != 0 || sscanf(raw.c_str(), "HTTP/%*d.%*d %d", &status) != 1)
            return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
        // The status survives in the low part of the code: 404 becomes 0x80190194.
        if (status != 200 && status != 500)
            return MAKE_HRESULT(SEVERITY_ERROR, FACILITY_HTTP, status);
        body = raw.substr(head + 4);
        long long length = ContentLength(raw.substr(0, head));
        // Bytes received beyond the announced length do not belong to the body and are cut off.
        if (length >= 0 && (size_t)length < body.size())
            body.resize((size_t)length);
        return S_OK;
    }

    std::string m_strUrl;
    std::string m_strAction;
    // In milliseconds, always above zero because put_Property refuses anything else.
    DWORD m_nTimeout = 10000;
    // Set by Connect and not cleared afterwards, so one Connect serves any number of messages.
    bool m_bConnected = false;
    CMemStream* m_pInput = nullptr;
    CMemStream* m_pOutput = nullptr;
};

// ---- serializer ------------------------------------------------------------------------------------------------

std::string Escape(const std::string& text, bool attribute)
{
    std::string out;
    for (char c : text) {
        // Only ASCII characters are replaced. The bytes of longer UTF-8 sequences are all 0x80 or
        // above and pass through the default branch untouched.
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        // Escaping this one too keeps the sequence "]]>" out of text, where XML forbids it.
        case '>': out += "&gt;"; break;
        case '"': out += attribute ? "&quot;" : "\""; break;
        case '\r': out += "&#13;"; break; // kept through the parser's line-end normalisation
        // A parser turns a literal tab or line feed in an attribute value into a blank; as
        // references they survive. In element text they are kept as they are.
        case '\t': out += attribute ? "&#9;" : "\t"; break;
        case '\n': out += attribute ? "&#10;" : "\n"; break;
        default: out += c;
        }
    }
    return out;
}

// Characters XML 1.0 has no place for, not even as references.
bool Writable(BSTR text)
{
    // A null text is writable, since it is written as empty text.
    for (UINT i = 0; text && i < SysStringLen(text); ++i) {
        wchar_t c = text[i];
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF)
            return false;
    }
    return true;
}

// Used for local names and prefixes, which must not contain a colon because StartElement joins the
// two with one. "ns1" and "_x" pass, "1ns", "-x" and "a:b" do not.
bool IsName(const std::string& name)
{
    if (name.empty() || name.find(':') != std::string::npos)
        return false;
    unsigned char first = (unsigned char)name[0];
    if (!(isalpha(first) || first == '_' || first >= 0x80))
        return false;
    // The bytes are taken as unsigned because isalnum is undefined for negative values. Bytes from
    // 0x80 up are accepted as they come, so non-ASCII letters are not checked one by one.
    for (unsigned char c : name) {
        if (!(isalnum(c) || c == '_' || c == '-' || c == '.' || c >= 0x80))
            return false;
    }
    return true;
}

// The envelope grows in m_Out and reaches the stream only in EndEnvelope. m_Open is the stack of
// unfinished elements and decides which call is allowed next. A start tag stays without its ">"
// until content follows, so that namespaces and attributes can still be added. Init comes first,
// then the envelope, an optional header, and the body with its elements.
class CSerializer : public CDispatchImpl<ISoapSerializer>
{
    // Tells the levels apart: elements may stand in the body or in other elements, text and raw
    // XML only in elements.
    enum KIND
    {
        ENVELOPE,
        HEADER,
        BODY,
        ELEMENT
    };
    struct OPEN
    {
        KIND kind;
        std::string tag;
        // The lookups walk these lists from the innermost element outwards; popping an entry ends
        // the scope of its prefixes.
        std::vector<std::pair<std::string, std::string>> ns; // prefix, uri declared here
    };

public:
    ~CSerializer() override
    {
        if (m_pStream)
            m_pStream->Release();
    }
    HRESULT STDMETHODCALLTYPE Init(VARIANT destination) override
    {
        if (Fails("init"))
            return CodeOf("init");
        // The two pointer members share their place in the VARIANT and an IDispatch is also an
        // IUnknown, so punkVal can be read for both types.
        IUnknown* unknown = destination.vt == VT_UNKNOWN || destination.vt == VT_DISPATCH ? destination.punkVal
                                                                                          : nullptr;
        IStream* stream = nullptr;
        if (!unknown || FAILED(unknown->QueryInterface(IID_IStream, (void**)&stream)))
            return E_INVALIDARG;
        // The order matters: a bad destination has returned before this and leaves the running
        // state intact, and Reset releases the old stream, so the new one is stored only
        // afterwards.
        Reset();
        m_pStream = stream;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE StartEnvelope(BSTR prefix, BSTR encodingStyle, BSTR xmlEncoding) override
    {
        if (Fails("envelope"))
            return CodeOf("envelope");
        // After a finished envelope m_bDone bars another one until Init or Reset, because a stream
        // is meant to receive a single document.
        if (!m_pStream || !m_Open.empty() || m_bDone)
            return E_UNEXPECTED;
        std::string encoding = Utf8(xmlEncoding);
        // An absent or empty encoding is accepted and means the same as "UTF-8".
        if (!encoding.empty() && _stricmp(encoding.c_str(), "UTF-8") != 0)
            return E_INVALIDARG; // only UTF-8 is written
        m_strEnv = Utf8(prefix).empty() ? "SOAP-ENV" : Utf8(prefix);
        if (!IsName(m_strEnv))
            return E_INVALIDARG;
        m_Out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>";
        // Open has to precede Declare and Style, since both write into the tag it begins and
        // Declare records the prefix on its stack entry. That the tag uses the prefix before
        // declaring it is fine in XML, where a declaration covers its own element.
        Open(ENVELOPE, m_strEnv + ":Envelope");
        Declare(m_strEnv, kEnvelopeNs);
        Style(encodingStyle);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EndEnvelope() override
    {
        if (Fails("end-envelope"))
            return CodeOf("end-envelope");
        // Exactly the envelope may still be open, so an unclosed body or header is refused, and so
        // is an envelope that never had a body.
        if (m_Open.size() != 1 || m_Open.back().kind != ENVELOPE || !m_bHadBody)
            return E_UNEXPECTED;
        Close();
        // Set before the write, so after a failed write the envelope counts as finished and the
        // serializer must be initialised again.
        m_bDone = true;
        ULONG written = 0;
        HRESULT hr = m_pStream->Write(m_Out.data(), (ULONG)m_Out.size(), &written);
        // A stream may report success and still take less. With "short-write" on, an envelope of
        // 400 bytes gets only 200 through and the call fails as on a full medium.
        if (SUCCEEDED(hr) && written < m_Out.size())
            hr = STG_E_MEDIUMFULL;
        return hr;
    }
    HRESULT STDMETHODCALLTYPE StartHeader(BSTR encodingStyle) override
    {
        if (Fails("header"))
            return CodeOf("header");
        // A depth of 1 means that just the envelope is open, because StartEnvelope requires an
        // empty stack. The flags allow one header, and only before the body.
        if (m_Open.size() != 1 || m_bHadHeader || m_bHadBody)
            return E_UNEXPECTED;
        Open(HEADER, m_strEnv + ":Header");
        m_bHadHeader = true;
        Style(encodingStyle);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE StartHeaderElement(BSTR, BSTR, int, BSTR, BSTR, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EndHeaderElement() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EndHeader() override
    {
        if (m_Open.empty() || m_Open.back().kind != HEADER)
            return E_UNEXPECTED;
        Close();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE StartBody(BSTR encodingStyle) override
    {
        if (Fails("body"))
            return CodeOf("body");
        // A header that was started has to be closed first, as it would make the depth 2. The flag
        // allows a single body.
        if (m_Open.size() != 1 || m_bHadBody)
            return E_UNEXPECTED;
        Open(BODY, m_strEnv + ":Body");
        m_bHadBody = true;
        Style(encodingStyle);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EndBody() override
    {
        if (Fails("end-body"))
            return CodeOf("end-body");
        if (m_Open.empty() || m_Open.back().kind != BODY)
            return E_UNEXPECTED;
        Close();
        return S_OK;
    }
    // A namespace without prefix gets the prefix in scope for it or a new
    // one; a prefix without namespace must be in scope already.
    HRESULT STDMETHODCALLTYPE StartElement(BSTR name, BSTR namespaceUri, BSTR encodingStyle, BSTR prefix) override
    {
        if (Fails("element"))
            return CodeOf("element");
        // The first element goes directly into the body and later ones may nest. The header takes
        // none through this call.
        if (m_Open.empty() || (m_Open.back().kind != BODY && m_Open.back().kind != ELEMENT))
            return E_UNEXPECTED;
        std::string local = Utf8(name), uri = Utf8(namespaceUri), pre = Utf8(prefix);
        if (!IsName(local) || (!pre.empty() && !IsName(pre)) || !Writable(namespaceUri))
            return E_INVALIDARG;
        bool declare = false;
        if (!uri.empty()) {
            if (pre.empty()) {
                // Starting "Add" in "urn:a" with nothing declared gives <ns1:Add
                // xmlns:ns1="urn:a". A child in the same namespace then finds ns1 in scope and
                // gets no second declaration.
                pre = PrefixOf(uri);
                if (pre.empty()) {
                    pre = NewPrefix();
                    declare = true;
                }
            } else {
                // A prefix given together with its namespace is declared only when it does not
                // already stand for that namespace here; if it stands for another one, the new
                // declaration hides the outer one.
                declare = UriOf(pre) != uri;
            }
        } else if (!pre.empty() && UriOf(pre).empty()) {
            return E_INVALIDARG;
        }
        // With neither prefix nor namespace the name is written bare and is in no namespace, since
        // this class itself never declares a default one.
        Open(ELEMENT, pre.empty() ? local : pre + ":" + local);
        if (declare)
            Declare(pre, uri);
        Style(encodingStyle);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EndElement() override
    {
        if (Fails("end-element"))
            return CodeOf("end-element");
        if (m_Open.empty() || m_Open.back().kind != ELEMENT)
            return E_UNEXPECTED;
        Close();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SoapAttribute(BSTR, BSTR, BSTR, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SoapNamespace(BSTR prefix, BSTR namespaceUri) override
    {
        if (Fails("namespace"))
            return CodeOf("namespace");
        std::string pre = Utf8(prefix), uri = Utf8(namespaceUri);
        // Namespaces are attributes, so they can be added only straight after a start call, before
        // any text or child has closed the tag.
        if (!m_bTagOpen)
            return E_UNEXPECTED;
        // Prefixes that begin with "xml" are reserved in XML, and a prefix cannot be bound to an
        // empty namespace.
        if (!IsName(pre) || uri.empty() || !Writable(namespaceUri) || _strnicmp(pre.c_str(), "xml", 3) == 0)
            return E_INVALIDARG;
        // Declaring a prefix twice in one tag would be a duplicate attribute. The same pair again
        // is therefore accepted without writing, and a different namespace for it is refused.
        // Outer elements are not looked at, because hiding their prefixes is legal.
        for (auto& d : m_Open.back().ns) {
            if (d.first == pre)
                return d.second == uri ? S_OK : E_INVALIDARG;
        }
        Declare(pre, uri);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SoapDefaultNamespace(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE WriteString(BSTR text) override
    {
        if (Fails("write-string"))
            return CodeOf("write-string");
        if (m_Open.empty() || m_Open.back().kind != ELEMENT)
            return E_UNEXPECTED;
        if (!Writable(text))
            return E_INVALIDARG;
        // This happens even for empty text, so such an element is written as <a></a>, whereas one
        // without any write becomes <a/>.
        EndTag();
        m_Out += Escape(Utf8(text), false);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE WriteBuffer(long, unsigned char*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE StartFault(BSTR, BSTR, BSTR, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE StartFaultDetail(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EndFaultDetail() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EndFault() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reset() override
    {
        // Text not yet written to the stream is discarded along with the stream reference.
        // m_strEnv needs no reset because StartEnvelope sets it anew.
        if (m_pStream)
            m_pStream->Release();
        m_pStream = nullptr;
        m_Open.clear();
        m_Out.clear();
        m_bTagOpen = m_bHadHeader = m_bHadBody = m_bDone = false;
        m_nPrefix = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE WriteXml(BSTR xml) override
    {
        if (Fails("write-xml"))
            return CodeOf("write-xml");
        if (m_Open.empty() || m_Open.back().kind != ELEMENT)
            return E_UNEXPECTED;
        EndTag();
        // The text is inserted as markup without escaping or checking, so the caller must supply
        // well-formed content. Prefixes declared inside it are unknown to PrefixOf and UriOf.
        m_Out += Utf8(xml);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPrefixForNamespace(BSTR namespaceUri, BSTR* prefix) override
    {
        if (!prefix)
            return E_POINTER;
        // Only prefixes usable at the current position are found. The caller frees the returned
        // string; a namespace without a prefix gives null and E_INVALIDARG.
        std::string pre = PrefixOf(Utf8(namespaceUri));
        *prefix = pre.empty() ? nullptr : SysAllocString(Wide(pre).c_str());
        return pre.empty() ? E_INVALIDARG : S_OK;
    }

private:
    void EndTag()
    {
        // Does nothing when the tag is already closed, so every writer of content can call it
        // first.
        if (m_bTagOpen)
            m_Out += ">";
        m_bTagOpen = false;
    }
    void Open(KIND kind, const std::string& tag)
    {
        // The parent's start tag must be ended before a child begins, or the child would land
        // among its attributes.
        EndTag();
        m_Out += "<" + tag;
        m_Open.push_back({kind, tag, {}});
        m_bTagOpen = true;
    }
    void Close()
    {
        // A tag still open had no content and is closed in the short form. For a parent with
        // children the flag is already false, because the child's Open ended its tag, so it gets a
        // full end tag.
        if (m_bTagOpen)
            m_Out += "/>";
        else
            m_Out += "</" + m_Open.back().tag + ">";
        m_bTagOpen = false;
        m_Open.pop_back();
    }
    void Declare(const std::string& prefix, const std::string& uri)
    {
        // Valid only while the start tag is open, which the callers ensure by calling it right
        // after Open or after checking m_bTagOpen.
        m_Out += " xmlns:" + prefix + "=\"" + Escape(uri, true) + "\"";
        m_Open.back().ns.push_back({prefix, uri});
    }
    void Style(BSTR encodingStyle)
    {
        std::string style = Utf8(encodingStyle);
        // Empty text and "NONE" write no attribute, "STANDARD" stands for the SOAP encoding
        // namespace, and any other text is taken as the URI itself.
        if (style.empty() || style == "NONE")
            return;
        if (style == "STANDARD")
            style = kEncodingNs;
        m_Out += " " + m_strEnv + ":encodingStyle=\"" + Escape(style, true) + "\"";
    }
    std::string UriOf(const std::string& prefix) const
    {
        // Searching from the innermost element outwards makes the first hit the binding in force.
        // An empty answer means the prefix is not declared.
        for (auto e = m_Open.rbegin(); e != m_Open.rend(); ++e)
            for (auto& d : e->ns)
                if (d.first == prefix)
                    return d.second;
        return std::string();
    }
    std::string PrefixOf(const std::string& uri) const
    {
        // A prefix found on an outer element may have been bound anew further in. If ns1 is
        // "urn:a" outside and "urn:b" inside, a search for "urn:a" must not return ns1, which is
        // what the second test checks.
        for (auto e = m_Open.rbegin(); e != m_Open.rend(); ++e)
            for (auto& d : e->ns)
                if (d.second == uri && UriOf(d.first) == uri)
                    return d.first;
        return std::string();
    }
    std::string NewPrefix()
    {
        for (;;) {
            // The counter runs through the whole message, and numbers the caller has already bound
            // are skipped: with ns1 declared through SoapNamespace the first generated prefix is
            // ns2.
            std::string p = "ns" + std::to_string(++m_nPrefix);
            if (UriOf(p).empty())
                return p;
        }
    }

    IStream* m_pStream = nullptr;
    std::vector<OPEN> m_Open;
    std::string m_Out;
    std::string m_strEnv = "SOAP-ENV";
    // m_bTagOpen means that the last start tag in m_Out still lacks its ">" and can take
    // attributes. The other three record what this message has had and are cleared only by Reset.
    bool m_bTagOpen = false, m_bHadHeader = false, m_bHadBody = false, m_bDone = false;
    int m_nPrefix = 0;
};

// ---- reader ----------------------------------------------------------------------------------------------------

// The first child element of node (null when it has none); the caller
// releases what comes back.
IXMLDOMElement* FirstElement(IXMLDOMNode* node)
{
    IXMLDOMNode* child = nullptr;
    // For a node without children the call answers S_FALSE, which counts as success, so the test
    // is against S_OK.
    if (!node || node->get_firstChild(&child) != S_OK)
        return nullptr;
    while (child) {
        DOMNodeType type;
        // White space is preserved on loading, so line breaks between tags show up as text nodes
        // and have to be stepped over.
        if (SUCCEEDED(child->get_nodeType(&type)) && type == NODE_ELEMENT) {
            IXMLDOMElement* element = nullptr;
            child->QueryInterface(IID_IXMLDOMElement, (void**)&element);
            child->Release();
            return element;
        }
        // One reference is held at a time: the sibling is fetched before the current node is
        // released. next starts as null, so a failed or empty answer ends the loop.
        IXMLDOMNode* next = nullptr;
        child->get_nextSibling(&next);
        child->Release();
        child = next;
    }
    return nullptr;
}

bool IsEnvelopeElement(IXMLDOMNode* node, const wchar_t* localName)
{
    BSTR name = nullptr, uri = nullptr;
    // The local name and the namespace are compared and the prefix is ignored, so a server may
    // choose its own. A node without a namespace yields a null uri and does not match.
    bool yes = SUCCEEDED(node->get_baseName(&name)) && SUCCEEDED(node->get_namespaceURI(&uri)) && name && uri &&
               wcscmp(name, localName) == 0 && Utf8(uri) == kEnvelopeNs;
    SysFreeString(name);
    SysFreeString(uri);
    return yes;
}

// Holds one parsed answer at a time. Load or LoadXml has to succeed first; the getters then walk
// the document afresh on every call and hand out references that the caller releases. S_FALSE with
// a null element says that the part is absent.
class CReader : public CDispatchImpl<ISoapReader>
{
public:
    ~CReader() override { Drop(); }
    HRESULT STDMETHODCALLTYPE Load(VARIANT source, BSTR, VARIANT_BOOL* success) override
    {
        if (success)
            *success = VARIANT_FALSE;
        if (Fails("load"))
            return CodeOf("load");
        IUnknown* unknown = source.vt == VT_UNKNOWN || source.vt == VT_DISPATCH ? source.punkVal : nullptr;
        IStream* stream = nullptr;
        if (!unknown || FAILED(unknown->QueryInterface(IID_IStream, (void**)&stream)))
            return E_INVALIDARG;
        std::string data;
        char buf[4096];
        ULONG got = 0;
        // Reading starts at the stream's current position and ends when a read brings no bytes.
        // The last block may come with S_FALSE, which still counts as success, so its bytes are
        // kept.
        while (SUCCEEDED(stream->Read(buf, sizeof(buf), &got)) && got > 0)
            data.append(buf, got);
        stream->Release();
        return Parse(data, success);
    }
    HRESULT STDMETHODCALLTYPE LoadXml(BSTR xml, VARIANT_BOOL* success) override
    {
        if (success)
            *success = VARIANT_FALSE;
        // The text is converted to UTF-8, and the declaration put in front says so to the parser.
        // XML allows a declaration only at the very start, so the text passed in must not bring
        // its own.
        std::string data = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + Utf8(xml);
        return Parse(data, success);
    }
    HRESULT STDMETHODCALLTYPE get_Dom(IXMLDOMDocument** dom) override
    {
        if (!dom)
            return E_POINTER;
        *dom = nullptr;
        if (Fails("dom"))
            return CodeOf("dom");
        if (!m_pDoc)
            return E_UNEXPECTED;
        *dom = m_pDoc;
        // The caller gets the reader's own document and not a copy, so changes made to it show in
        // the later getters.
        m_pDoc->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Envelope(IXMLDOMElement** element) override
    {
        if (!element)
            return E_POINTER;
        *element = nullptr;
        if (!m_pDoc)
            return E_UNEXPECTED;
        return m_pDoc->get_documentElement(element) == S_OK && *element ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_Body(IXMLDOMElement** element) override
    {
        IXMLDOMElement* envelope = nullptr;
        HRESULT hr = get_Envelope(&envelope);
        // Besides errors this passes on S_FALSE, so the callers test for S_OK before they use the
        // element.
        if (hr != S_OK)
            return hr;
        IXMLDOMNode* child = nullptr;
        envelope->get_firstChild(&child);
        envelope->Release();
        while (child) {
            DOMNodeType type;
            if (SUCCEEDED(child->get_nodeType(&type)) && type == NODE_ELEMENT && IsEnvelopeElement(child, L"Body")) {
                child->QueryInterface(IID_IXMLDOMElement, (void**)element);
                child->Release();
                return S_OK;
            }
            IXMLDOMNode* next = nullptr;
            child->get_nextSibling(&next);
            child->Release();
            child = next;
        }
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_Header(IXMLDOMElement**) override { return E_NOTIMPL; }
    // The Fault element of the body, when the answer is a fault; its parts
    // faultcode, faultstring, faultactor and detail. Null (S_FALSE) when
    // there is none.
    HRESULT STDMETHODCALLTYPE get_Fault(IXMLDOMElement** element) override
    {
        if (!element)
            return E_POINTER;
        *element = nullptr;
        IXMLDOMElement* body = nullptr;
        HRESULT hr = get_Body(&body);
        // An answer without a body leaves here with S_FALSE, the same answer as for a body without
        // a fault.
        if (hr != S_OK)
            return hr;
        *element = ChildElement(body, L"Fault", true);
        body->Release();
        return *element ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_FaultString(IXMLDOMElement** element) override
    {
        // In SOAP 1.1 the parts of a fault carry no namespace, unlike Fault itself, so FaultPart
        // searches for unqualified names.
        return FaultPart(L"faultstring", element);
    }
    HRESULT STDMETHODCALLTYPE get_FaultCode(IXMLDOMElement** element) override
    {
        return FaultPart(L"faultcode", element);
    }
    HRESULT STDMETHODCALLTYPE get_FaultActor(IXMLDOMElement** element) override
    {
        return FaultPart(L"faultactor", element);
    }
    HRESULT STDMETHODCALLTYPE get_FaultDetail(IXMLDOMElement** element) override
    {
        return FaultPart(L"detail", element);
    }
    HRESULT STDMETHODCALLTYPE get_HeaderEntry(BSTR, BSTR, IXMLDOMElement**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_MustUnderstandHeaderEntries(IXMLDOMNodeList**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_HeaderEntries(IXMLDOMNodeList**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_BodyEntries(IXMLDOMNodeList**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_BodyEntry(BSTR, BSTR, IXMLDOMElement**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_RPCStruct(IXMLDOMElement** element) override
    {
        if (!element)
            return E_POINTER;
        *element = nullptr;
        IXMLDOMElement* body = nullptr;
        HRESULT hr = get_Body(&body);
        if (hr != S_OK)
            return hr;
        *element = FirstElement(body);
        body->Release();
        return *element ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_RPCParameter(BSTR, BSTR, IXMLDOMElement**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_RPCResult(IXMLDOMElement** element) override
    {
        if (!element)
            return E_POINTER;
        *element = nullptr;
        if (Fails("result"))
            return CodeOf("result");
        IXMLDOMElement* rpc = nullptr;
        HRESULT hr = get_RPCStruct(&rpc);
        if (hr != S_OK)
            return hr;
        *element = FirstElement(rpc);
        rpc->Release();
        return *element ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_SoapAction(BSTR* action) override
    {
        if (!action)
            return E_POINTER;
        *action = SysAllocString(L"");
        return S_OK;
    }

private:
    // The first child element of parent with that local name: in the
    // envelope's namespace, or (the parts of a fault) unqualified.
    static IXMLDOMElement* ChildElement(IXMLDOMNode* parent, const wchar_t* localName, bool envelopeNs)
    {
        IXMLDOMNode* child = nullptr;
        if (!parent || parent->get_firstChild(&child) != S_OK)
            return nullptr;
        while (child) {
            DOMNodeType type;
            bool match = false;
            if (SUCCEEDED(child->get_nodeType(&type)) && type == NODE_ELEMENT) {
                if (envelopeNs) {
                    match = IsEnvelopeElement(child, localName);
                } else {
                    BSTR name = nullptr, uri = nullptr;
                    match = SUCCEEDED(child->get_baseName(&name)) && SUCCEEDED(child->get_namespaceURI(&uri)) &&
                            name && wcscmp(name, localName) == 0 && (!uri || !*uri);
                    SysFreeString(name);
                    SysFreeString(uri);
                }
            }
            if (match) {
                IXMLDOMElement* element = nullptr;
                child->QueryInterface(IID_IXMLDOMElement, (void**)&element);
                // The node and the element are the same object, and the reference from
                // QueryInterface keeps it alive after this release.
                child->Release();
                return element;
            }
            IXMLDOMNode* next = nullptr;
            child->get_nextSibling(&next);
            child->Release();
            child = next;
        }
        return nullptr;
    }
    HRESULT FaultPart(const wchar_t* localName, IXMLDOMElement** element)
    {
        if (!element)
            return E_POINTER;
        *element = nullptr;
        IXMLDOMElement* fault = nullptr;
        HRESULT hr = get_Fault(&fault);
        if (hr != S_OK)
            return hr;
        *element = ChildElement(fault, localName, false);
        fault->Release();
        return *element ? S_OK : S_FALSE;
    }
    void Drop()
    {
        if (m_pDoc)
            m_pDoc->Release();
        m_pDoc = nullptr;
    }
    // The answer must be an XML document whose root is a SOAP 1.1 envelope.
    HRESULT Parse(const std::string& data, VARIANT_BOOL* success)
    {
        // The old document goes first, so after a failed load the getters answer E_UNEXPECTED
        // instead of showing the previous answer.
        Drop();
        CLSID clsid;
        HRESULT hr = CLSIDFromProgID(L"Msxml2.DOMDocument.3.0", &clsid);
        // COM must have been initialised on the calling thread; if the creation fails, its code
        // goes back to the caller.
        if (SUCCEEDED(hr))
            hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument, (void**)&m_pDoc);
        if (FAILED(hr))
            return hr;
        // Loading has to be synchronous, since the root element is examined right after load
        // returns.
        m_pDoc->put_async(VARIANT_FALSE);
        m_pDoc->put_validateOnParse(VARIANT_FALSE);
        // Keeps the parser from fetching external definitions that an answer may refer to.
        m_pDoc->put_resolveExternals(VARIANT_FALSE);
        m_pDoc->put_preserveWhiteSpace(VARIANT_TRUE); // the answer as it came
        // The parser gets raw bytes through a stream, not a string, so it determines the encoding
        // itself from the XML declaration.
        CMemStream* bytes = new CMemStream(data);
        VARIANT source;
        VariantInit(&source);
        source.vt = VT_UNKNOWN;
        source.punkVal = static_cast<IStream*>(bytes);
        VARIANT_BOOL ok = VARIANT_FALSE;
        hr = m_pDoc->load(source, &ok);
        // The variant only borrowed the stream and is not cleared, so this one release gives up
        // the reference from new.
        bytes->Release();
        IXMLDOMElement* root = nullptr;
        // Malformed XML makes load answer S_FALSE with ok false, and both are tested. The root is
        // fetched only after a good load and is released below whether or not it is an envelope.
        bool envelope = hr == S_OK && ok && m_pDoc->get_documentElement(&root) == S_OK && root &&
                        IsEnvelopeElement(root, L"Envelope");
        if (root)
            root->Release();
        if (!envelope) {
            Drop();
            // S_FALSE from load, or a well-formed document with another root, is no error code, so
            // a real one is put in its place.
            return FAILED(hr) ? hr : HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
        }
        if (success)
            *success = VARIANT_TRUE;
        return S_OK;
    }

    IXMLDOMDocument* m_pDoc = nullptr;
};

// ---- class objects ---------------------------------------------------------------------------------------------

// A factory that refuses while its creation step is switched to fail.
template <class T>
class CStepFactory : public CSimFactory<T>
{
public:
    // Only the pointer is kept, so the name must outlive the factory; the callers pass string
    // literals.
    explicit CStepFactory(const char* step) : m_Step(step) {}

protected:
    // Asked through the factory base, which gets S_OK as leave to create. The switch is read at
    // each call, so a factory already handed out also obeys later changes.
    HRESULT Refuse() override { return Fails(m_Step) ? CodeOf(m_Step) : S_OK; }

private:
    const char* m_Step;
};

} // namespace

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** out)
{
    IClassFactory* factory = nullptr;
    if (clsid == CLSID_HttpConnector30)
        factory = new CStepFactory<CConnector>("create-connector");
    else if (clsid == CLSID_SoapSerializer30)
        factory = new CStepFactory<CSerializer>("create-serializer");
    else if (clsid == CLSID_SoapReader30)
        factory = new CStepFactory<CReader>("create-reader");
    else
        return CLASS_E_CLASSNOTAVAILABLE;
    return SimHandOut(factory, riid, out);
}

// S_FALSE keeps the module loaded, so the state in g and any objects still alive keep their code
// and data.
extern "C" HRESULT WINAPI DllCanUnloadNow() { return S_FALSE; }

// ---- the tests' side -------------------------------------------------------------------------------------------

// The steps that fail from now on, separated by commas ("" for none).
extern "C" void SimSoap_SetFailures(const char* steps)
{
    // Each call replaces the whole set, and the lock is held throughout, so no step can see a
    // half-filled one.
    std::lock_guard<std::mutex> hold(g.lock);
    g.failing.clear();
    std::string all = steps ? steps : "";
    size_t at = 0;
    while (at <= all.size()) {
        size_t comma = all.find(',', at);
        // "url,,end" yields "url" and "end", as empty pieces are dropped. Blanks are not trimmed,
        // so " end" would match no step.
        std::string one = all.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        if (!one.empty())
            g.failing.insert(one);
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
}

// Gives the code a step would answer, whether or not it is switched on, so a test can compare it
// with what a caller reported. Null is treated as an unknown step and gives E_FAIL.
extern "C" HRESULT SimSoap_FailureCode(const char* step) { return CodeOf(step ? step : ""); }

// Objects of the stand-in alive now (streams included).
extern "C" int SimSoap_LiveObjects() { return (int)g_nSimLiveObjects; }
