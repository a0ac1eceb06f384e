// The SOAP client against the stand-in toolkit of sim/soaptk (registered in
// the test prefix by each case) and the local server of web_server.py (the
// ctest case SoapService.LocalServer starts it). Requests to paths under
// /envelope/ are checked against the SOAP 1.1 envelope schema afterwards
// (ctest SoapService.EnvelopeSchema).
#include <winsock2.h>
#include "SoapService.h"
#include "DevicesTestUtil.h"
#include "StringHelper.h"
#include "SoapToolkit.h"
#include "WebTestServer.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

typedef CSoapService::SOAP_ELEMENT ELEMENT;
typedef CSoapService::SOAP_CALL_INFO CALL;

// The price is the first child of the response and so the result value. Its &amp; tells the
// decoded value, "12.50 & Rabatt", from the raw document text; the currency can be found only in
// the document.
const char kAnswer[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                       "<SOAP-ENV:Body><m:GetPriceResponse xmlns:m=\"urn:kelmio:test\">"
                       "<Price>12.50 &amp; Rabatt</Price><Currency>EUR</Currency>"
                       "</m:GetPriceResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";

class SoapService : public devtest::WebServerTest
{
protected:
    void SetUp() override
    {
        WebServerTest::SetUp();
        // A skip in the base set-up does not end this function by itself. m_hSim then stays null,
        // which TearDown checks for.
        if (IsSkipped())
            return;
        std::vector<std::wstring> classes;
        for (const CLSID* clsid : {&CLSID_HttpConnector30, &CLSID_SoapSerializer30, &CLSID_SoapReader30}) {
            // The text of a GUID takes 38 characters and a terminator, so 64 is ample.
            wchar_t text[64];
            StringFromGUID2(*clsid, text, 64);
            classes.push_back(text);
        }
        std::wstring path = devtest::RegisterInprocServer(L"sim_soaptk.dll", classes);
        ASSERT_NE(L"", path);
        // Loaded by the path it was registered with, so that the switches set through its exports
        // act on the objects COM creates from it.
        m_hSim = LoadLibraryW(path.c_str());
        ASSERT_NE(nullptr, m_hSim) << "sim_soaptk.dll beside the test program";
        // The failing steps belong to the loaded module and not to the fixture, so they are
        // cleared before and after each case.
        Fail("");
    }
    void TearDown() override
    {
        if (!m_hSim)
            return;
        Fail("");
        // Every call releases its connector, serializer, reader and streams.
        EXPECT_EQ(0, Call<int (*)()>("SimSoap_LiveObjects")());
    }
    template <class F>
    F Call(const char* name)
    {
        return reinterpret_cast<F>(GetProcAddress(m_hSim, name));
    }
    // Takes step names separated by commas, such as "dom,result"; an empty text lets everything
    // succeed again.
    void Fail(const char* steps) { Call<void (*)(const char*)>("SimSoap_SetFailures")(steps); }
    HRESULT Code(const char* step) { return Call<HRESULT (*)(const char*)>("SimSoap_FailureCode")(step); }

    CString Url(const wchar_t* path) { return CStringHelper::Format(L"http://127.0.0.1:%d%s", m_nPort, path); }

    // An element owned by the test.
    ELEMENT* Make(const wchar_t* name, const wchar_t* uri = L"", const wchar_t* prefix = L"",
                  const wchar_t* value = L"", const wchar_t* xml = L"", const wchar_t* style = L"")
    {
        // Elements hold their children as plain pointers, so the fixture owns every record until
        // the test ends. The records are allocated singly, so their addresses stay valid while the
        // vector grows.
        m_Owned.emplace_back(new ELEMENT);
        ELEMENT* e = m_Owned.back().get();
        e->m_strName = name;
        e->m_strNamespaceUri = uri;
        e->m_strPrefix = prefix;
        e->m_strValue = value;
        e->m_strXml = xml;
        e->m_strEncodingStyle = style;
        return e;
    }

    // A call with namespaces, nested elements, values that need escaping,
    // ready XML, a namespace without prefix and an encoding style.
    void PriceCall(CALL& call, const wchar_t* path)
    {
        call.m_strServiceUrl = Url(path);
        call.m_Namespaces.Add(L"m=urn:kelmio:test");
        // The blanks and the tab around the URI must be trimmed away; the envelope shows
        // xmlns:t="urn:kelmio:types".
        call.m_Namespaces.Add(L"t= urn:kelmio:types \t");
        call.m_Namespaces.Add(L"ohne");   // no "=": nothing written
        call.m_Namespaces.Add(L"leer= "); // no URI: nothing written
        call.m_Namespaces.Add(L"");
        ELEMENT* get = Make(L"GetPrice", L"urn:kelmio:test", L"m");
        // Covers the characters that need escaping in text, including the ">" of "]]>". A bare
        // carriage return would be turned into a line feed by an XML parser, so it has to go out
        // as &#13;.
        get->m_Children.Add(Make(L"Item", L"", L"", L"Bolt <M8> & \"nut\" ]]> a\r\nb"));
        // A URI without a prefix makes the serializer invent one, here ns1. The literal is split
        // because the "e" would otherwise be read as one more hex digit of \x00DF.
        get->m_Children.Add(Make(L"Note", L"urn:kelmio:other", L"", L"Gr\x00F6\x00DF" L"e 10 \x20AC"));
        // Has a prefix but no URI, so it relies on the envelope's declaration of t, as does the
        // ready XML inside it.
        get->m_Children.Add(Make(L"Raw", L"", L"t", L"", L"<t:Teil id=\"7\">A&amp;B</t:Teil>"));
        ELEMENT* outer = Make(L"Outer", L"", L"", L"", L"", L"http://schemas.xmlsoap.org/soap/encoding/");
        // Has both a value and a child: the value "x" comes first. Prefix m is already declared on
        // the envelope and is not declared again, while q is new and gets its declaration on Leaf.
        ELEMENT* inner = Make(L"Inner", L"urn:kelmio:test", L"m", L"x");
        inner->m_Children.Add(Make(L"Leaf", L"urn:kelmio:leaf", L"q", L"", L"<b/>"));
        outer->m_Children.Add(inner);
        get->m_Children.Add(outer);
        call.m_Elements.Add(get);
        // Uses the same URI as Note, whose ns1 ended with that element, so a new prefix, ns2, is
        // made up.
        call.m_Elements.Add(Make(L"Second", L"urn:kelmio:other"));
    }

    // What the serializer writes for PriceCall, as UTF-8.
    static std::string PriceEnvelope()
    {
        // Compared byte for byte, so a change to PriceCall needs its counterpart here. The three
        // unusable namespace entries leave no trace.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>"
               "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
               " xmlns:m=\"urn:kelmio:test\" xmlns:t=\"urn:kelmio:types\">"
               "<SOAP-ENV:Header/><SOAP-ENV:Body>"
               "<m:GetPrice>"
               "<Item>Bolt &lt;M8&gt; &amp; \"nut\" ]]&gt; a&#13;\nb</Item>"
               "<ns1:Note xmlns:ns1=\"urn:kelmio:other\">Gr\xC3\xB6\xC3\x9F" "e 10 \xE2\x82\xAC</ns1:Note>"
               "<t:Raw><t:Teil id=\"7\">A&amp;B</t:Teil></t:Raw>"
               "<Outer SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
               "<m:Inner>x<q:Leaf xmlns:q=\"urn:kelmio:leaf\"><b/></q:Leaf></m:Inner></Outer>"
               "</m:GetPrice>"
               "<ns2:Second xmlns:ns2=\"urn:kelmio:other\"/>"
               "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
    }

    HMODULE m_hSim = nullptr;
    std::vector<std::unique_ptr<ELEMENT>> m_Owned;
};

// Turns a text into UTF-8 for comparisons and failure messages; the bytes are copied before the
// temporary goes away.
std::string U8(const CString& s) { return std::string(CNoxString((LPCWSTR)s, CP_UTF8).c_str()); }

} // namespace

// The full path of a successful call: the record, the request line, the headers and the body as
// the server saw them.
TEST_F(SoapService, EnvelopeGoesOutAsPostAndTheAnswerIsRead)
{
    CALL call;
    PriceCall(call, L"/envelope/price");
    // Left-over values from an earlier use of the record; the checks below show that the call
    // replaces them.
    call.m_strResult = L"alt";
    call.m_strError = L"alt ";
    call.m_hResult = E_FAIL;
    // The answer has to be queued beforehand, because the call returns only after it has read one.
    Queue(200, kAnswer, "Content-Type: text/xml; charset=utf-8\r\n");
    ASSERT_TRUE(CSoapService::DirectCallService(call)) << U8(call.m_strError);
    EXPECT_EQ(CString(), call.m_strError);
    EXPECT_EQ(CString(L"12.50 & Rabatt"), call.m_strResult);
    EXPECT_EQ(S_OK, call.m_hResult);
    // The document's own text form (the layout is the document object's).
    EXPECT_NE(-1, call.m_strResultXml.Find(L"<Price>12.50 &amp; Rabatt</Price>")) << U8(call.m_strResultXml);
    EXPECT_NE(-1, call.m_strResultXml.Find(L"<Currency>EUR</Currency>")) << U8(call.m_strResultXml);
    EXPECT_NE(-1, call.m_strResultXml.Find(L"<SOAP-ENV:Envelope")) << U8(call.m_strResultXml);

    // NewRequests gives the requests that arrived since it was last asked, so each check covers
    // its own call only.
    std::vector<std::string> sent = NewRequests();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("POST /envelope/price HTTP/1.1", Line(sent[0]));
    EXPECT_EQ("127.0.0.1:" + std::to_string(m_nPort), Header(sent[0], "Host"));
    EXPECT_EQ("text/xml; charset=\"UTF-8\"", Header(sent[0], "Content-Type"));
    EXPECT_EQ("\"\"", Header(sent[0], "SOAPAction"));
    // The length counts UTF-8 bytes, not characters: the euro sign alone takes three.
    EXPECT_EQ(std::to_string(PriceEnvelope().size()), Header(sent[0], "Content-Length"));
    EXPECT_EQ(PriceEnvelope(), Body(sent[0]));
}

// Three exports: a built envelope, a ready text and a file that cannot be created. In each case
// false is the expected answer and the server must see nothing.
TEST_F(SoapService, ExportWritesTheRequestIntoTheFileAndSendsNothing)
{
    CString file = m_strDir + L"\\export.xml";
    // Removes the file of an earlier run, so that what is read below must come from this call.
    DeleteFileW(file);
    CALL call;
    PriceCall(call, L"/envelope/export");
    call.m_strExportFile = file;
    EXPECT_FALSE(CSoapService::DirectCallService(call));
    EXPECT_EQ(CString(L"Preparing request failed or export was enabled. "), call.m_strError);
    EXPECT_TRUE(NewRequests().empty());
    // The file holds exactly the bytes that would have been sent.
    EXPECT_EQ(PriceEnvelope(), coretest::ReadAll(file));

    // The ready text goes into the file the same way.
    CALL raw;
    // Not under /envelope/, as the ready text is no SOAP envelope and could not meet the schema.
    raw.m_strServiceUrl = Url(L"/raw/export");
    raw.m_strRequestXml = L"<a>fertig</a>";
    raw.m_strExportFile = file;
    EXPECT_FALSE(CSoapService::DirectCallService(raw));
    EXPECT_EQ(CString(L"Preparing request failed or export was enabled. "), raw.m_strError);
    // The much longer envelope from the first export must be gone: the file is cut to nothing when
    // it is opened, then gets these 13 bytes.
    EXPECT_EQ("<a>fertig</a>", coretest::ReadAll(file));
    EXPECT_TRUE(NewRequests().empty());

    // An export file that cannot be made ends the call.
    CALL lost;
    PriceCall(lost, L"/envelope/lost");
    // CFile creates a file but no folders, so opening fails with the system's path error. The call
    // ends before the request is written, hence without the "Preparing request failed" text.
    lost.m_strExportFile = m_strDir + L"\\kein\\ordner\\export.xml";
    EXPECT_FALSE(CSoapService::DirectCallService(lost));
    EXPECT_EQ(CString(L"Failed to create export file. "), lost.m_strError);
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), lost.m_hResult);
    EXPECT_TRUE(NewRequests().empty());
}

TEST_F(SoapService, ReadyRequestTextIsSentAsItIs)
{
    CALL call;
    PriceCall(call, L"/raw/ready");
    call.m_Elements.Add(nullptr); // ignored with a ready text
    // Plain ASCII, so the conversion to the ANSI code page changes no byte. The line break pair
    // and the final line feed must arrive untouched.
    const char bytes[] = "<?xml version=\"1.0\"?>\r\n<x:E xmlns:x=\"urn:raw\">roh &amp; fertig</x:E>\n";
    call.m_strRequestXml = CString(bytes);
    Queue(200, kAnswer, "Content-Type: text/xml\r\n");
    ASSERT_TRUE(CSoapService::DirectCallService(call)) << U8(call.m_strError);
    EXPECT_EQ(CString(L"12.50 & Rabatt"), call.m_strResult);
    std::vector<std::string> sent = NewRequests();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("POST /raw/ready HTTP/1.1", Line(sent[0]));
    EXPECT_EQ(std::string(bytes), Body(sent[0]));
}

TEST_F(SoapService, NullElementLeavesTheRequestUnprepared)
{
    CALL call;
    PriceCall(call, L"/envelope/null");
    // Placed between the two elements: GetPrice has already been written when the null is met, and
    // still nothing may reach the server.
    call.m_Elements.InsertAt(1, nullptr);
    EXPECT_FALSE(CSoapService::DirectCallService(call));
    EXPECT_EQ(CString(L"Preparing request failed or export was enabled. "), call.m_strError);
    EXPECT_TRUE(NewRequests().empty());

    // A null child as well.
    CALL child;
    child.m_strServiceUrl = Url(L"/envelope/nullchild");
    ELEMENT* e = Make(L"A");
    // Here the failure comes from one level down and has to travel back up through the recursion.
    e->m_Children.Add(nullptr);
    child.m_Elements.Add(e);
    EXPECT_FALSE(CSoapService::DirectCallService(child));
    EXPECT_EQ(CString(L"Preparing request failed or export was enabled. "), child.m_strError);
    EXPECT_TRUE(NewRequests().empty());
}

// An answer with an empty response element has no result value. The call still succeeds because
// the document was read, and the text about the value stays in m_strError as a note.
TEST_F(SoapService, AnswerWithoutResultElementStillCounts)
{
    CALL call;
    call.m_strServiceUrl = Url(L"/envelope/ack");
    call.m_strResult = L"alt";
    // The record declares no namespaces, so the declaration of m appears on the element itself.
    call.m_Elements.Add(Make(L"Ping", L"urn:kelmio:test", L"m"));
    const std::string ack = "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                            "<e:Body><m:Ack xmlns:m=\"urn:kelmio:test\"/></e:Body></e:Envelope>";
    Queue(200, ack, "Content-Type: text/xml\r\n");
    EXPECT_TRUE(CSoapService::DirectCallService(call));
    EXPECT_EQ(CString(L"Failed to read service result value. "), call.m_strError);
    EXPECT_EQ(CString(), call.m_strResult);
    EXPECT_NE(-1, call.m_strResultXml.Find(L"<m:Ack xmlns:m=\"urn:kelmio:test\"/>")) << U8(call.m_strResultXml);
    // The missing result element is reported as S_FALSE, a success code, and nothing after it
    // replaces that.
    EXPECT_EQ(S_FALSE, call.m_hResult);
    std::vector<std::string> sent = NewRequests();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>"
              "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Header/>"
              "<SOAP-ENV:Body><m:Ping xmlns:m=\"urn:kelmio:test\"/></SOAP-ENV:Body></SOAP-ENV:Envelope>",
              Body(sent[0]));
}

// Every step of the failure table, made to fail in the stand-in.
TEST_F(SoapService, EachFailingStepAddsItsText)
{
    const char* const prepare = "Preparing request failed or export was enabled. ";
    // One row for each failing step. Only the rows from "create-reader" on and "namespace" reach
    // the server, since the request leaves with EndMessage. "dom" expects S_OK because reading the
    // value afterwards overwrites the code, and only "dom,result" loses both parts of the answer
    // and so fails the call.
    const struct
    {
        const char* steps;
        bool ready;  // with a ready request text instead of elements
        bool sent;   // the request reaches the server
        bool result; // what the call answers
        std::string error;
        const char* code; // the step whose code m_hResult holds; "" S_OK
    } cases[] = {
        {"create-connector", false, false, false, "Failed to create connector. ", "create-connector"},
        {"url", false, false, false, "Failed to put Service URL. ", "url"},
        {"connect", false, false, false, "Failed to connect. ", "connect"},
        {"begin", false, false, false, "Failed to begin message. ", "begin"},
        {"create-serializer", false, false, false, "Failed to create serializer. ", "create-serializer"},
        {"input", false, false, false, "Failed to access stream to service. ", "input"},
        {"short-write", true, false, false, std::string("Error writing to service: 7/14 BYTES written. ") + prepare, ""},
        {"init", false, false, false, prepare, "init"},
        {"envelope", false, false, false, prepare, "envelope"},
        {"header", false, false, false, prepare, "header"},
        {"body", false, false, false, prepare, "body"},
        {"end-body", false, false, false, prepare, "end-body"},
        {"end-envelope", false, false, false, prepare, "end-envelope"},
        // The element helpers answer true or false only: the code stays
        // that of the last call the call itself made.
        {"element", false, false, false, prepare, ""},
        {"write-string", false, false, false, prepare, ""},
        {"write-xml", false, false, false, prepare, ""},
        {"end-element", false, false, false, prepare, ""},
        // A refused declaration is left out; the call goes on.
        {"namespace", false, true, true, "", ""},
        {"end", false, false, false, "Communication failed. Address? Online state? ", "end"},
        {"create-reader", false, true, false, "Failed to create reader. ", "create-reader"},
        {"output", false, true, false, "Failed to get output stream of service. ", "output"},
        {"load", false, true, false, "Failed to read service result. ", "load"},
        {"dom", false, true, true, "Failed to read service result XML. ", ""},
        {"result", false, true, true, "Failed to read service result value. ", "result"},
        {"dom,result", false, true, false,
         "Failed to read service result XML. Failed to read service result value. ", "result"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        CALL call;
        call.m_strServiceUrl = Url(L"/envelope/failing");
        if (c.ready)
            call.m_strRequestXml = L"<a>1234567</a>";
        call.m_Namespaces.Add(L"m=urn:kelmio:test");
        ELEMENT* e = Make(L"Get", L"urn:kelmio:test", L"m");
        // One child with ready XML and one with a value, so that both the "write-xml" and the
        // "write-string" step are reached.
        e->m_Children.Add(Make(L"Id", L"", L"", L"", L"<n>4</n>"));
        e->m_Children.Add(Make(L"Name", L"", L"", L"A&B"));
        call.m_Elements.Add(e);
        // Queued only when the request is going to arrive, so that no unused answer is left for a
        // later row.
        if (c.sent)
            Queue(200, kAnswer, "Content-Type: text/xml\r\n");
        // Switched on for this one call and off again straight after it, so the checks and the
        // next row start from a working toolkit.
        Fail(c.steps);
        EXPECT_EQ(c.result, CSoapService::DirectCallService(call));
        Fail("");
        EXPECT_EQ(c.error, U8(call.m_strError));
        EXPECT_EQ(*c.code ? Code(c.code) : S_OK, call.m_hResult);
        EXPECT_EQ(c.sent ? 1u : 0u, NewRequests().size());
        // In the "result" row the call succeeds on the document alone, so there is no value to
        // compare.
        if (c.result && std::string(c.steps) != "result") {
            EXPECT_EQ(CString(L"12.50 & Rabatt"), call.m_strResult);
        }
    }
}

// The same texts from real failures of the peer.
TEST_F(SoapService, PeerFailures)
{
    // Not an HTTP address.
    CALL ftp;
    // Refused as soon as the URL is set, before any connection is tried.
    ftp.m_strServiceUrl = L"ftp://127.0.0.1/x";
    ftp.m_Elements.Add(Make(L"A"));
    EXPECT_FALSE(CSoapService::DirectCallService(ftp));
    EXPECT_EQ(CString(L"Failed to put Service URL. "), ftp.m_strError);
    EXPECT_EQ(E_INVALIDARG, ftp.m_hResult);

    // Nobody listens: a port that was free a moment ago.
    WSADATA wsa;
    // The test opens a socket of its own here and so needs Winsock started for itself.
    ASSERT_EQ(0, WSAStartup(MAKEWORD(2, 2), &wsa));
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int len = sizeof(a);
    // The port in the address is 0, so the system picks a free one, which getsockname then reads
    // back. The socket never listens and is closed at once, so a connection to that port is
    // refused.
    bind(s, (sockaddr*)&a, sizeof(a));
    getsockname(s, (sockaddr*)&a, &len);
    closesocket(s);
    WSACleanup();
    ASSERT_NE(0, a.sin_port);
    CALL closed;
    // sin_port is in network byte order and has to be turned round before it is printed.
    closed.m_strServiceUrl = CStringHelper::Format(L"http://127.0.0.1:%d/envelope/closed", ntohs(a.sin_port));
    closed.m_Elements.Add(Make(L"A"));
    EXPECT_FALSE(CSoapService::DirectCallService(closed));
    EXPECT_EQ(CString(L"Communication failed. Address? Online state? "), closed.m_strError);
    EXPECT_EQ(HRESULT_FROM_WIN32(WSAECONNREFUSED), closed.m_hResult);

    // The server answers 404, or something that is not an envelope.
    CALL missing;
    missing.m_strServiceUrl = Url(L"/envelope/missing");
    missing.m_Elements.Add(Make(L"A"));
    // A 404 already fails when the message is ended, so its text is that of a communication
    // failure and the body is not read as an answer.
    Queue(404, "nicht da", "Content-Type: text/plain\r\n");
    EXPECT_FALSE(CSoapService::DirectCallService(missing));
    EXPECT_EQ(CString(L"Communication failed. Address? Online state? "), missing.m_strError);
    EXPECT_EQ(MAKE_HRESULT(SEVERITY_ERROR, FACILITY_HTTP, 404), missing.m_hResult);

    // Three ways to miss an envelope: no XML at all, well-formed XML with another root, and XML
    // whose tags do not match.
    for (const char* answer : {"{}", "<html><body>kein SOAP</body></html>", "<a><b></a>"}) {
        SCOPED_TRACE(answer);
        CALL odd;
        odd.m_strServiceUrl = Url(L"/envelope/odd");
        odd.m_Elements.Add(Make(L"A"));
        Queue(200, answer, "Content-Type: text/xml\r\n");
        EXPECT_FALSE(CSoapService::DirectCallService(odd));
        EXPECT_EQ(CString(L"Failed to read service result. "), odd.m_strError);
        // Only failure as such is asked for, not one particular code.
        EXPECT_TRUE(FAILED(odd.m_hResult));
    }
    // One request for the 404 and three for the odd answers. The ftp address and the closed port
    // never got as far as the server.
    EXPECT_EQ(4u, NewRequests().size());
}

// A thread that lives in the multithreaded apartment stays there: the call
// uses COM as it finds it and leaves the thread's own initialisation alone.
TEST_F(SoapService, CallerInTheMultithreadedApartmentKeepsIt)
{
    CALL call;
    call.m_strServiceUrl = Url(L"/envelope/mta");
    call.m_Elements.Add(Make(L"Ping", L"urn:kelmio:test", L"m"));
    Queue(200, kAnswer, "Content-Type: text/xml\r\n");
    // Both start at values that fail the checks below, in case the thread leaves early.
    bool ok = false;
    HRESULT again = E_FAIL;
    // COM is initialised per thread, so a thread of its own can choose the apartment without
    // touching the one the test runs in.
    std::thread worker([&] {
        if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)))
            return;
        ok = CSoapService::DirectCallService(call);
        // If the call had undone the thread's initialisation, this would answer S_OK instead of
        // S_FALSE.
        again = CoInitializeEx(nullptr, COINIT_MULTITHREADED); // S_FALSE: still initialised
        // One for each successful CoInitializeEx in this thread. The CoInitialize inside the call
        // was refused because of the other apartment and adds nothing to undo.
        CoUninitialize();
        CoUninitialize();
    });
    // The results are read only after the thread has ended, so they need no lock.
    worker.join();
    EXPECT_TRUE(ok) << U8(call.m_strError);
    EXPECT_EQ(S_FALSE, again);
    EXPECT_EQ(CString(L"12.50 & Rabatt"), call.m_strResult);
    EXPECT_EQ(1u, NewRequests().size());
}

// A fault (status 500 with a Fault body) fails the call with the fault's
// text; the answer document is still there to read.
TEST_F(SoapService, FaultAnswerFailsWithItsFaultString)
{
    // The second fault has no faultstring, so the error must fall back to its faultcode. In the
    // first, the &amp; must come out decoded.
    const struct
    {
        std::string fault;
        std::string error;
    } cases[] = {
        {"<faultcode>soap:Server</faultcode><faultstring>Preis unbekannt &amp; gesperrt</faultstring>"
         "<detail><m:Info xmlns:m=\"urn:kelmio:test\">7</m:Info></detail>",
         "Service fault: Preis unbekannt & gesperrt "},
        {"<faultcode>soap:Client</faultcode>", "Service fault: soap:Client "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        CALL call;
        call.m_strServiceUrl = Url(L"/envelope/fault");
        // Must end up empty: neither the old text nor the faultcode may pass for a result.
        call.m_strResult = L"alt";
        call.m_Elements.Add(Make(L"GetPrice", L"urn:kelmio:test", L"m"));
        // Faults come with status 500, which must not be treated like the 404 above: the body
        // still has to be read.
        Queue(500,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
              "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><soap:Fault>" +
                  c.fault + "</soap:Fault></soap:Body></soap:Envelope>",
              "Content-Type: text/xml\r\n");
        EXPECT_FALSE(CSoapService::DirectCallService(call));
        EXPECT_EQ(c.error, U8(call.m_strError));
        EXPECT_EQ(CString(), call.m_strResult);
        // The document is stored before the fault is looked for, so it is there although the call
        // fails.
        EXPECT_NE(-1, call.m_strResultXml.Find(L"<soap:Fault>")) << U8(call.m_strResultXml);
        EXPECT_EQ(1u, NewRequests().size());
    }
}
