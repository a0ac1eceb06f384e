// Web clients against the local server of web_server.py (the ctest case
// WebClients.LocalServer starts it and hands over port and work folder).
#include "HttpCommunicator.h"
#include "DeepL_Translator.h"
#include "SapServiceLayer.h"
#include "NoxString.h"
#include "StringHelper.h"
#include "WebTestServer.h"
#include "CoreTestUtil.h"
#include <wincrypt.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Turns wide text into UTF-8 bytes, so that it can be compared with request bodies and searched
// with std::string.
std::string WebClientsU8(const CString& s) { return std::string(CNoxString((LPCWSTR)s, CP_UTF8).c_str()); }

// Adds nothing to the base fixture but a suite name of its own. A test queues answers with Queue,
// runs a client, then takes with NewRequests what has reached the server since the last call.
class WebClient : public devtest::WebServerTest
{
};

} // namespace

TEST_F(WebClient, RequestScriptsBecomeRequests)
{
    // Each script is the text of a request: first line, headers, blank line, body. A path in the
    // server address goes in front of the target, so "/base" and "/items" give "/base/items",
    // while "x=1" without a slash becomes the query of "/q". A blank in a GET target is encoded as
    // %20, but DELETE cuts the target there. Blank lines inside a body vanish, and the first line
    // that is no header starts the body, so a later "late: header" stays part of it.
    const struct
    {
        const char* script;
        const wchar_t* server;
        const char* line;
        const char* body;
    } cases[] = {
        {"GET /a?x=1 y\r\nX-Test: one\r\n\r\n", L"127.0.0.1", "GET /a?x=1%20y HTTP/1.1", ""},
        {"GET x=1", L"http://127.0.0.1/q", "GET /q?x=1 HTTP/1.1", ""},
        {"\r\n\r\nGET /items\r\n", L"http://127.0.0.1/base", "GET /base/items HTTP/1.1", ""},
        {"DELETE /a b\r\n", L"127.0.0.1", "DELETE /a HTTP/1.1", ""},
        {"POST /p\r\nX-Test: one\r\n\r\nl1\r\n\r\n  \r\nl2\r\n", L"127.0.0.1", "POST /p HTTP/1.1", "l1\r\nl2"},
        {"patch /p\nX-Test: one\n\nbody: x\n", L"127.0.0.1", "PATCH /p HTTP/1.1", "body: x"},
        {"POST /p\r\nX-Test: one\r\nplain\r\nlate: header\r\n", L"127.0.0.1", "POST /p HTTP/1.1",
         "plain\r\nlate: header"},
        {"GET /s?q=%27x%27&a=\xC3\xA4", L"127.0.0.1", "GET /s?q=%27x%27&a=%C3%A4 HTTP/1.1", ""},
    };
    for (const auto& c : cases) {
        Queue(200, "h\xC3\xA4llo");
        CString script = CString(CNoxString(c.script).GetUnicode());
        // The umlaut case is replaced by a wide literal, so its result does not hang on how the
        // narrow text was converted. The one character 00E4 must go out as the two UTF-8 bytes
        // %C3%A4, while the ready-made %27 stays as it is.
        if (strchr(c.script, '\xC3'))
            script = L"GET /s?q=%27x%27&a=\x00E4";
        int status = CHttpCommunicator::Request(script, c.server, m_nPort, false, L"HTTP/1.1", CString(), CString());
        EXPECT_EQ(200, status) << c.script;
        // The script is input and output at once: after the call it holds the answer, decoded from
        // UTF-8. That is why it is built anew for each case.
        EXPECT_EQ(CString(L"h\x00E4llo"), script) << c.script;
        std::vector<std::string> sent = NewRequests();
        // Taking the requests inside the loop keeps the count at one per case and ties a wrong
        // request to its script.
        ASSERT_EQ(1u, sent.size()) << c.script;
        EXPECT_EQ(c.line, Line(sent[0])) << c.script;
        EXPECT_EQ(c.body, Body(sent[0])) << c.script;
        if (strstr(c.script, "X-Test")) {
            EXPECT_EQ("one", Header(sent[0], "X-Test")) << c.script;
        }
    }
}

TEST_F(WebClient, LineBreaksNeverReachTheRequestTarget)
{
    // A GET with further text after its headers. Were those lines joined to the target, they would
    // break up the request line, so the expected outcome is -1, a script that is not empty and no
    // request at the server.
    CString script = L"GET /a\r\nX-Test: one\r\n\r\nfirst\r\nsecond\r\n";
    EXPECT_EQ(-1, CHttpCommunicator::Request(script, L"127.0.0.1", m_nPort, false, L"HTTP/1.1", CString(), CString()));
    EXPECT_FALSE(script.IsEmpty());
    EXPECT_TRUE(NewRequests().empty());
}

TEST_F(WebClient, AnswerBodiesStatusesAndTransportFailures)
{
    Queue(204, "");
    CString script = L"GET /empty";
    EXPECT_EQ(204, CHttpCommunicator::Request(script, L"127.0.0.1", m_nPort, false, L"HTTP/1.1", CString(), CString()));
    EXPECT_FALSE(CHttpCommunicator::IsError(204));
    // An empty body gives a length of 0 and no block.
    Queue(200, "");
    script = L"GET /nothing";
    // The length starts at -1, so the 0 expected below proves that the call wrote it.
    BYTE* none = nullptr;
    int noneLength = -1;
    EXPECT_EQ(200, CHttpCommunicator::Request(script, L"127.0.0.1", m_nPort, false, L"HTTP/1.1", CString(), CString(),
                                              &none, &noneLength));
    EXPECT_EQ(nullptr, none);
    EXPECT_EQ(0, noneLength);
    // A script without a line forms no request.
    script = L"\r\n\r\n";
    EXPECT_EQ(-1, CHttpCommunicator::Request(script, L"127.0.0.1", m_nPort, false, L"HTTP/1.1", CString(), CString()));
    // Three scripts were run but only two requests arrived: the one made of blank lines ended
    // before the network.
    ASSERT_EQ(2u, NewRequests().size());

    // The explicit length of 5 is needed here and below, because a plain literal would end at the
    // embedded zero byte.
    Queue(200, std::string("ab\0cd", 5), "Content-Type: application/octet-stream\r\n");
    script = L"GET /bin";
    BYTE* data = nullptr;
    int length = -1;
    EXPECT_EQ(200, CHttpCommunicator::Request(script, L"127.0.0.1", m_nPort, false, L"HTTP/1.1", CString(), CString(),
                                              &data, &length));
    // The block carries all five bytes, while the same answer as text in the script ends at the
    // zero byte and reads "ab". The caller owns the block and frees it with delete[].
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(5, length);
    EXPECT_EQ(std::string("ab\0cd", 5), std::string((char*)data, 5));
    EXPECT_EQ(CString(L"ab"), script);
    delete[] data;

    // The length can be asked for without the data: a null block pointer is accepted and the 5 is
    // still reported.
    Queue(200, "12345");
    script = L"GET /len";
    length = -1;
    EXPECT_EQ(200, CHttpCommunicator::Request(script, L"127.0.0.1", m_nPort, false, L"HTTP/1.1", CString(), CString(),
                                              nullptr, &length));
    EXPECT_EQ(5, length);
    NewRequests();

    // Nobody listens on port 1.
    script = L"GET /x";
    EXPECT_EQ(-1, CHttpCommunicator::Request(script, L"127.0.0.1", 1, false, L"HTTP/1.1", CString(), CString()));
    EXPECT_FALSE(script.IsEmpty());

    // The table marks the edges of success: 200 is in and 199 is out, 206 is in and 207 is already
    // an error. -1, which Request returns when no complete answer came, counts as an error as
    // well.
    const struct
    {
        int status;
        bool error;
    } table[] = {{-1, true}, {0, true}, {199, true}, {200, false}, {204, false}, {206, false}, {207, true}, {404, true}};
    for (const auto& t : table)
        EXPECT_EQ(t.error, CHttpCommunicator::IsError(t.status)) << t.status;
}

TEST_F(WebClient, SoapPostAndDownload)
{
    Queue(200, "<answer/>", "Content-Type: text/xml\r\n");
    CString body = L"<Envelope>\x00E4</Envelope>";
    // As with Request, the body is replaced by the answer. The blanks around the action are
    // trimmed before it becomes the SOAPAction header.
    EXPECT_EQ(200, CHttpCommunicator::RequestSoap(L"127.0.0.1", body, L" urn:Do ", m_nPort, L"/svc"));
    EXPECT_EQ(CString(L"<answer/>"), body);
    Queue(200, "<answer/>", "Content-Type: text/xml\r\n");
    body = L"<E/>";
    // An empty action must leave the header out altogether rather than send it empty; the check on
    // the second request below shows this.
    CHttpCommunicator::RequestSoap(L"127.0.0.1", body, L"", m_nPort, L"/svc");
    std::vector<std::string> sent = NewRequests();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ("POST /svc HTTP/1.1", Line(sent[0]));
    EXPECT_EQ("urn:Do", Header(sent[0], "SOAPAction"));
    EXPECT_EQ("text/xml; charset=\"utf-8\"", Header(sent[0], "Content-Type"));
    EXPECT_EQ("<Envelope>\xC3\xA4</Envelope>", Body(sent[0]));
    // Content-Length counts UTF-8 bytes, not characters: this envelope has 22 characters, but the
    // umlaut takes two bytes, which makes 23. A length taken from the wide text would cut off the
    // last byte.
    EXPECT_EQ(std::to_string(Body(sent[0]).size()), Header(sent[0], "Content-Length"));
    EXPECT_EQ("<none>", Header(sent[1], "SOAPAction"));

    // The bytes include a zero and FF, so a download that passed through text conversion would not
    // come back equal.
    Queue(200, std::string("\x01\x02\x00\xFF", 4), "Content-Type: application/octet-stream\r\n");
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    CString target = CString(temp) + L"kelmio_download.bin";
    EXPECT_TRUE(CHttpCommunicator::HTTP_Download(CStringHelper::Format(L"http://127.0.0.1:%d", m_nPort), L"file.bin", target));
    HANDLE h = CreateFileW(target, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    char buf[16];
    DWORD got = 0;
    ReadFile(h, buf, sizeof(buf), &got, nullptr);
    CloseHandle(h);
    DeleteFileW(target);
    EXPECT_EQ(std::string("\x01\x02\x00\xFF", 4), std::string(buf, got));
    // An empty target name leaves nowhere to write and gives false.
    EXPECT_FALSE(CHttpCommunicator::HTTP_Download(L"http://127.0.0.1", L"x", CString()));
}

namespace {
// Reports through exists whether the file could be opened, because an empty return value alone
// could also mean an empty file.
std::string ReadWholeFile(const CString& name, bool& exists)
{
    std::string out;
    HANDLE h = CreateFileW(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    exists = h != INVALID_HANDLE_VALUE;
    if (!exists)
        return out;
    char buf[4096];
    DWORD got = 0;
    // Reading ends on a failure as well as at the end of the file, where ReadFile succeeds with 0
    // bytes.
    while (ReadFile(h, buf, sizeof(buf), &got, nullptr) && got)
        out.append(buf, got);
    CloseHandle(h);
    return out;
}
} // namespace

TEST_F(WebClient, CoverPictureSearch)
{
    // The host is a static setting, so it outlasts this test's calls until it is changed; the end
    // of the test sets it back to empty.
    CHttpCommunicator::SetImageSearchHost(Host(), m_nPort);
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const CString target = CString(temp) + L"kelmio_cover.jpg";
    // Removes a leftover of an earlier run, which could otherwise pass for a written picture.
    DeleteFileW(target);
    // The first two links must be skipped: one has the right class but no picture, the other a
    // class that only begins with the right name. The four remaining links are candidates in page
    // order.
    const std::string page = "<html><head></head><body>Results "
                             "<a class=\"search-result-image\" href=\"#\">no picture</a>"
                             "<a class=\"search-result-image-wide\"><img src=\"http://127.0.0.1/img/w.jpg?id=0\"></a>"
                             "<a class=\"search-result-image\"><img src=\"http://127.0.0.1/img/one.jpg?id=1&s=2\"></a>"
                             "<a class=\"search-result-image\"><img src=\"http://127.0.0.1/img/two.jpg?id=2\"></a>"
                             "<a class=\"search-result-image\"><img src=\"http://127.0.0.1/img/three.jpg?id=3\"></a>"
                             "<a class=\"search-result-image\"><img src=\"http://127.0.0.1/img/four.jpg?id=4\"></a>"
                             "</body></html>";
    // The first picture gives nothing, the second an error page (written,
    // the walk goes on), the third the picture (the walk ends).
    Queue(200, page, "Content-Type: text/html\r\n");
    // Queued answers are used up in order, so this one meets one.jpg, the 500 meets two.jpg and
    // the last meets three.jpg. Since three.jpg succeeds, four.jpg is never requested.
    Queue(404, "", "Content-Type: image/jpeg\r\n");
    Queue(500, "err", "Content-Type: text/plain\r\n");
    Queue(200, std::string("JPG\0data", 8), "Content-Type: image/jpeg\r\n");
    EXPECT_TRUE(CHttpCommunicator::GetInternetImage(L" O'Brien  The Title - Part 2 ", target));
    bool exists = false;
    // The file holds only the third answer, so the "err" written for the second picture was
    // replaced and not added to.
    EXPECT_EQ(std::string("JPG\0data", 8), ReadWholeFile(target, exists));
    EXPECT_TRUE(exists);
    DeleteFileW(target);
    std::vector<std::string> sent = NewRequests();
    ASSERT_EQ(4u, sent.size());
    // Shows how the title becomes a search term: the outer blanks go, the double blank becomes one
    // %20, the apostrophe becomes %27, and " - " disappears, so that "Title" and "Part" touch. The
    // words cover and jpg are put around it.
    EXPECT_EQ("GET /de/search?q=cover+O%27Brien%20The%20TitlePart%202+jpg&f=images HTTP/1.1", Line(sent[0]));
    EXPECT_EQ("GET /img/one.jpg?id=1&s=2 HTTP/1.1", Line(sent[1]));
    EXPECT_EQ("GET /img/two.jpg?id=2 HTTP/1.1", Line(sent[2]));
    EXPECT_EQ("GET /img/three.jpg?id=3 HTTP/1.1", Line(sent[3]));

    // The requests column counts the search page itself, so 1 means that no picture was asked for
    // and 2 that one was tried.
    const struct
    {
        const char* page;
        const char* picture; // answer of the one picture request, or nullptr
        size_t requests;
    } failing[] = {
        {"<html>no body here</html>", nullptr, 1},
        // The last entry fails: nothing written.
        {"<body>x<a class=\"search-result-image\"><img src=\"http://127.0.0.1/p.jpg?i=1\"></a></body>", "", 2},
        // No closing tag ends the walk before any request.
        {"<body>x<a class=\"search-result-image\"><img src=\"http://127.0.0.1/p.jpg?i=2\"></body>", nullptr, 1},
        // An entry at the very first character counts as none.
        {"<body><a class=\"search-result-image\"><img src=\"http://127.0.0.1/p.jpg?i=3\"></a></body>", nullptr, 1},
        // Without "?" there is no server to ask.
        {"<body>x<a class=\"search-result-image\"><img src=\"http://127.0.0.1/p.jpg\"></a></body>", nullptr, 1},
    };
    for (const auto& f : failing) {
        Queue(200, f.page, "Content-Type: text/html\r\n");
        // An answer is queued only where a picture request is expected; an unused one would stay
        // in the queue and be served to the next case as its search page.
        if (f.picture)
            Queue(404, f.picture, "Content-Type: image/jpeg\r\n");
        EXPECT_FALSE(CHttpCommunicator::GetInternetImage(L"x", target)) << f.page;
        // Called only for the exists flag. It is meaningful because the target was deleted after
        // the successful search and no failing case may create it.
        ReadWholeFile(target, exists);
        EXPECT_FALSE(exists) << f.page;
        EXPECT_EQ(f.requests, NewRequests().size()) << f.page;
    }
    CHttpCommunicator::SetImageSearchHost(CString());
    // With an empty host the search is off: it gives false without sending a request.
    EXPECT_FALSE(CHttpCommunicator::GetInternetImage(L"x", target));
    EXPECT_TRUE(NewRequests().empty());
}

TEST_F(WebClient, TranslationRequestsAndAnswers)
{
    // The first host serves free keys and the second paid ones, chosen by the flag passed with the
    // key. Here both are the local server, so the flag makes no difference.
    CDeepL_Translator::SetHosts(Host(), Host(), m_nPort);
    CDeepL_Translator t(L"key-1", true, CDeepL_Translator::LANG_GERMAN, CDeepL_Translator::LANG_ENGLISH);
    // The answer exercises the way back: <br> becomes a line break again and the JSON escapes for
    // quote and backslash are undone. The request body checked below shows the same steps in the
    // other direction.
    Queue(200, "{\"translations\":[{\"detected_source_language\":\"DE\","
               "\"text\":\"Line one<br>\\\"Quote\\\" \xC3\xA4 \\\\ end\"}]}");
    CString result = t.TranslateText(L"Zeile eins\r\n\"Zitat\" \x00E4 \\ ende", CDeepL_Translator::LANG_ENGLISH);
    EXPECT_EQ(CString(L"Line one\r\n\"Quote\" \x00E4 \\ end"), result);
    EXPECT_FALSE(t.HasError());
    std::vector<std::string> sent = NewRequests();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("POST /v2/translate HTTP/1.1", Line(sent[0]));
    EXPECT_EQ("DeepL-Auth-Key key-1", Header(sent[0], "Authorization"));
    EXPECT_EQ("application/json", Header(sent[0], "Content-Type"));
    EXPECT_EQ("CRy/1.0.0", Header(sent[0], "User-Agent"));
    const std::string body =
        "{\"text\":[\"Zeile eins<br>\\\"Zitat\\\" \xC3\xA4 \\\\ ende\"],\"target_lang\":\"EN\",\"source_lang\":\"DE\"}";
    EXPECT_EQ(body, Body(sent[0]));
    // The length must be that of the escaped UTF-8 body, not of the text passed in.
    EXPECT_EQ(std::to_string(body.size()), Header(sent[0], "Content-Length"));

    // The source code stays; a missing "text" is no success.
    Queue(200, "{\"translations\":[{\"other\":1}]}");
    t.TranslateText(L"x", CDeepL_Translator::LANG_FRENCH);
    EXPECT_TRUE(t.HasError());
    sent = NewRequests();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("{\"text\":[\"x\"],\"target_lang\":\"FR\",\"source_lang\":\"DE\"}", Body(sent[0]));

    Queue(456, "{\"message\":\"Quota exceeded\"}");
    // On a failure the message from the answer comes back as the result with a German prefix,
    // while GetLastError carries it with an English one. A caller must therefore ask HasError
    // before using the result as a translation.
    EXPECT_EQ(CString(L"Fehlermeldung von DeepL: Quota exceeded"), t.TranslateText(L"x", CDeepL_Translator::LANG_NONE));
    EXPECT_TRUE(t.HasError());
    EXPECT_EQ(CString(L"Request replied with error: Quota exceeded"), t.GetLastError());
    // Reading the error clears it, so a second call gives an empty text. Whoever needs the message
    // twice has to keep it.
    EXPECT_EQ(CString(), t.GetLastError());
    // Status 429 has a fixed text of its own; the server's "slow down" does not appear in it.
    Queue(429, "{\"message\":\"slow down\"}");
    t.TranslateText(L"x", CDeepL_Translator::LANG_NONE);
    EXPECT_EQ(CString(L"Request replied with error: Too many requests"), t.GetLastError());
    // An answer that is not JSON is handed back as it came, and the error text then ends after the
    // colon, as there is no message to add.
    Queue(500, "broken");
    EXPECT_EQ(CString(L"broken"), t.TranslateText(L"x", CDeepL_Translator::LANG_NONE));
    EXPECT_EQ(CString(L"Request replied with error: "), t.GetLastError());
    NewRequests();

    // With LANG_NONE as source the source_lang field is left out of the body, which makes the
    // service detect the language itself.
    CDeepL_Translator detect(L"k", true, CDeepL_Translator::LANG_NONE, CDeepL_Translator::LANG_ENGLISH);
    Queue(200, "{\"translations\":[{\"text\":\"ok\"}]}");
    EXPECT_EQ(CString(L"ok"), detect.TranslateText(L"a", CDeepL_Translator::LANG_ENGLISH));
    sent = NewRequests();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("{\"text\":[\"a\"],\"target_lang\":\"EN\"}", Body(sent[0]));

    // Refused without a request.
    CString longest;
    // One character more than the 500,000 that are accepted; the next test sends exactly the
    // limit.
    LPWSTR p = longest.GetBufferSetLength(500001);
    for (int i = 0; i < 500001; ++i)
        p[i] = L'a';
    longest.ReleaseBufferSetLength(500001);
    EXPECT_EQ(CString(), detect.TranslateText(longest, CDeepL_Translator::LANG_ENGLISH));
    EXPECT_EQ(CString(L"Error: Requested text is too long."), detect.GetLastError());
    // The default constructor sets no key, and both the translation and the usage query end before
    // the network because of it.
    CDeepL_Translator keyless;
    EXPECT_EQ(CString(), keyless.TranslateText(L"a", CDeepL_Translator::LANG_ENGLISH));
    EXPECT_EQ(CString(L"No API key set."), keyless.GetLastError());
    EXPECT_EQ(0, keyless.GetUsage().nCharacterLimit);
    // Covers the text that was too long and both calls without a key at once.
    EXPECT_TRUE(NewRequests().empty());
}

TEST_F(WebClient, TranslationLanguagesAndLongestText)
{
    // Different paths on one server make the choice of host visible in the request line: /free or
    // /paid.
    CDeepL_Translator::SetHosts(Host() + L"/free", Host() + L"/paid", m_nPort);
    CDeepL_Translator t(L"k", false, CDeepL_Translator::LANG_NONE, CDeepL_Translator::LANG_ENGLISH);
    // Checks codes that cannot be read off the English language name, such as EL for Greek or ET
    // for Estonian. The bare number 31 must still give a usable code, DE.
    const struct
    {
        CDeepL_Translator::TranslateLanguage language;
        const char* code;
    } codes[] = {
        {CDeepL_Translator::LANG_GREEK, "EL"},     {CDeepL_Translator::LANG_ESTONIAN, "ET"},
        {CDeepL_Translator::LANG_NORWEGIAN, "NB"}, {CDeepL_Translator::LANG_CZECH, "CS"},
        {(CDeepL_Translator::TranslateLanguage)31, "DE"},
    };
    for (const auto& c : codes) {
        Queue(200, "{\"translations\":[{\"text\":\"ok\"}]}");
        EXPECT_EQ(CString(L"ok"), t.TranslateText(L"a", c.language));
        std::vector<std::string> sent = NewRequests();
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(std::string("{\"text\":[\"a\"],\"target_lang\":\"") + c.code + "\"}", Body(sent[0])) << c.code;
    }
    t.SetKey(L"k", true);
    // A source set once stays for the following translations; LANG_NONE
    // as target keeps the last target code.
    t.SetSourceLanguage(CDeepL_Translator::LANG_FRENCH);
    // The first pass sets ES as target, the second passes LANG_NONE and must send ES again. FR has
    // to appear in both, although it was set only once before the loop.
    for (int i = 0; i < 2; ++i) {
        Queue(200, "{\"translations\":[{\"text\":\"ok\"}]}");
        t.TranslateText(L"a", i == 0 ? CDeepL_Translator::LANG_SPANISH : CDeepL_Translator::LANG_NONE);
        std::vector<std::string> sent = NewRequests();
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ("POST /free/v2/translate HTTP/1.1", Line(sent[0]));
        EXPECT_EQ("{\"text\":[\"a\"],\"target_lang\":\"ES\",\"source_lang\":\"FR\"}", Body(sent[0]));
    }

    // Exactly 500,000 characters still go out (to the paid host again).
    t.SetKey(L"k", false);
    CString longest;
    LPWSTR p = longest.GetBufferSetLength(500000);
    for (int i = 0; i < 500000; ++i)
        p[i] = L'b';
    longest.ReleaseBufferSetLength(500000);
    Queue(200, "{\"translations\":[{\"text\":\"long\"}]}");
    EXPECT_EQ(CString(L"long"), t.TranslateText(longest, CDeepL_Translator::LANG_GERMAN));
    EXPECT_FALSE(t.HasError());
    std::vector<std::string> sent = NewRequests();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("POST /paid/v2/translate HTTP/1.1", Line(sent[0]));
    const std::string body = Body(sent[0]);
    EXPECT_EQ(std::to_string(body.size()), Header(sent[0], "Content-Length"));
    // Looks for the whole run of 500,000 letters between its quotes and brackets, so a text cut
    // short anywhere would not be found.
    EXPECT_NE(std::string::npos, body.find("[\"" + std::string(500000, 'b') + "\"]"));
}

TEST_F(WebClient, TranslationUsage)
{
    CDeepL_Translator::SetHosts(Host(), Host(), m_nPort);
    CDeepL_Translator t(L"key-2", false);
    Queue(200, "{\"character_count\":4294967297,\"character_limit\":500000}");
    CDeepL_Translator::USAGEDATA usage = t.GetUsage();
    EXPECT_EQ(1, usage.nCharacterCount);
    EXPECT_EQ(500000, usage.nCharacterLimit);
    // The body holds usable numbers, but with status 403 they must not be taken over: the count is
    // 0, not 5.
    Queue(403, "{\"character_count\":5,\"character_limit\":6}");
    usage = t.GetUsage();
    EXPECT_EQ(0, usage.nCharacterCount);
    std::vector<std::string> sent = NewRequests();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ("GET /v2/usage HTTP/1.1", Line(sent[0]));
    EXPECT_EQ("DeepL-Auth-Key key-2", Header(sent[0], "Authorization"));
}

namespace {
// The line breaks matter: Connect does not look for the session in the first line of an answer,
// and here SessionId stands in the third.
const char* kLogin = "{\r\n   \"odata.metadata\" : \"$metadata#B1Sessions/@Element\",\r\n"
                     "   \"SessionId\" : \"abc-123\",\r\n   \"Version\" : \"930\"\r\n}";
}

TEST_F(WebClient, ServiceLayerSession)
{
    CSapServiceLayer plain;
    // Without the setting used further down, a plain http address is refused before the login goes
    // out, since it would carry the password unencrypted.
    EXPECT_FALSE(plain.Connect(Host(), m_nPort, L"DB", L"u", L"p"));
    EXPECT_EQ((int)CSapServiceLayer::ERR_PLAIN_HTTP, plain.GetLastErrorNr());
    EXPECT_TRUE(NewRequests().empty());

    CSapServiceLayer sl;
    sl.SetAllowPlainHttpForLocalServer(true);
    // The first line of the answer is never read for the session.
    Queue(200, "{\"SessionId\" : \"first-line\"}");
    // The answer is a 200 with a SessionId, yet on its only line, so no session is found and the
    // connection is not made.
    EXPECT_FALSE(sl.Connect(Host(), m_nPort, L"DB", L"u", L"p"));
    NewRequests();

    Queue(200, kLogin);
    ASSERT_TRUE(sl.Connect(Host() + L"/b1s/v1", m_nPort, L"SBO'X", L"m\x00FCller", L"p\"w"));
    // A second Connect must not replace the open session. It fails locally, which the single
    // request counted below confirms.
    EXPECT_FALSE(sl.Connect(Host(), m_nPort, L"DB", L"u", L"p"));
    EXPECT_EQ(CString(L"Connection already established. First close pending connection before reconnecting."),
              sl.GetLastErrorText());
    std::vector<std::string> sent = NewRequests();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("POST /b1s/v1/Login HTTP/1.1", Line(sent[0]));
    EXPECT_EQ("application/json;charset=utf-8", Header(sent[0], "Content-Type"));
    EXPECT_EQ("<none>", Header(sent[0], "Cookie"));
    EXPECT_EQ("{\"CompanyDB\":\"SBO\\u0027X\",\"UserName\":\"m\\u00fcller\",\"Password\":\"p\\\"w\"}", Body(sent[0]));
    // The texts kept for display are masked copies: the password gives way to asterisks in the
    // last request, and the session id is gone from the last response. The bytes really sent,
    // checked above, hold the true values.
    EXPECT_EQ(std::string::npos, WebClientsU8(sl.GetLastRequest()).find("p\\\"w"));
    EXPECT_NE(std::string::npos, WebClientsU8(sl.GetLastRequest()).find("\"Password\":\"********\""));
    EXPECT_EQ(std::string::npos, WebClientsU8(sl.GetLastResponse()).find("abc-123"));

    // Create, look up, change.
    CQorJSON data, result;
    // The same data object serves the create here and the update below; its ToString must equal
    // the body sent.
    data.I_AddChild(L"ItemCode", L"STRING", L"A\"1");
    data.I_AddChild(L"Price", L"DECIMAL", L"1.5");
    Queue(201, "{\"ItemCode\":\"A\\\"1\",\"DocEntry\":7}");
    EXPECT_TRUE(sl.CreateEntity(L"Items", data, result, false));
    EXPECT_EQ(CString(L"A\"1"), result.GetPath(L"ItemCode")->m_strValue);
    Queue(200, "{\"ItemCode\":\"A'1\",\"ItemName\":\"Schraube\"}");
    // The key is passed bare: the method puts it in quotes and doubles the apostrophe inside, so
    // A'1 becomes ('A''1'). The blanks in the field list are removed.
    EXPECT_TRUE(sl.GetArtikel(result, L"A'1", L" ItemCode , ItemName "));
    EXPECT_EQ(CString(L"Schraube"), result.GetPath(L"ItemName")->m_strValue);
    Queue(204, "");
    // Here the caller supplies the quotes of the key, as UpdateEntity puts it between the brackets
    // unchanged. The last argument asks for an empty answer through the Prefer header.
    EXPECT_TRUE(sl.UpdateEntity(L"Items", L"'A1'", data, true));
    Queue(200, "{\"value\":[]}");
    // Filter, order and count become $filter, $orderby and $top, with blanks as %20. The %20 at
    // the end of the filter belongs to the expected request line.
    EXPECT_TRUE(sl.GetRechnungen(result, L"DocEntry,DocTotal", L"DocTotal gt 100", L"DocDate desc", 5));
    Queue(200, "{\"value\":[]}");
    // Empty texts and a count of 0 leave their parameters out, so only $select remains.
    EXPECT_TRUE(sl.GetGPs(result, L"CardCode", L"", L"", 0));
    sent = NewRequests();
    // Five calls were answered since the last look; their requests are checked by position in the
    // order of the calls.
    ASSERT_EQ(5u, sent.size());
    EXPECT_EQ("POST /b1s/v1/Items HTTP/1.1", Line(sent[0]));
    EXPECT_EQ("B1SESSION=abc-123", Header(sent[0], "Cookie"));
    EXPECT_EQ(WebClientsU8(data.ToString()), Body(sent[0]));
    EXPECT_EQ("GET /b1s/v1/Items('A''1')?$select=ItemCode,ItemName HTTP/1.1", Line(sent[1]));
    EXPECT_EQ("PATCH /b1s/v1/Items('A1') HTTP/1.1", Line(sent[2]));
    EXPECT_EQ("return-no-content", Header(sent[2], "Prefer"));
    EXPECT_EQ("GET /b1s/v1/Invoices?$select=DocEntry,DocTotal&$filter=DocTotal%20gt%20100%20&$orderby=DocDate%20desc"
              "&$top=5 HTTP/1.1",
              Line(sent[3]));
    EXPECT_EQ("GET /b1s/v1/BusinessPartners?$select=CardCode HTTP/1.1", Line(sent[4]));
    // Nothing shown keeps the session.
    EXPECT_EQ(std::string::npos, WebClientsU8(sl.GetLastRequest()).find("abc-123"));
    EXPECT_NE(std::string::npos, WebClientsU8(sl.GetLastRequest()).find("B1SESSION=********"));

    // Keys that would change the request are refused without a request.
    EXPECT_FALSE(sl.GetRechnung(result, L"1 or 1", L""));
    EXPECT_EQ((int)CSapServiceLayer::ERR_INVALID_ARGUMENT, sl.GetLastErrorNr());
    // A line break in the key would end the request line and start a header.
    EXPECT_FALSE(sl.DeleteEntity(L"Items", L"'A'\r\nX-Evil: 1", false));
    EXPECT_TRUE(NewRequests().empty());

    // Error answers.
    Queue(400, "{\"error\":{\"code\":-10,\"message\":{\"lang\":\"en-us\",\"value\":\"Bad thing\"}}}");
    // From a JSON error the text is put together of the HTTP status, the service's own code and
    // its message value. Any other body is appended unchanged after the status, as the next case
    // shows.
    EXPECT_FALSE(sl.GetRechnung(result, L"12", L"DocEntry"));
    EXPECT_EQ(CString(L"HTML-Code: 400\r\nSAP-Code:-10\r\n\r\nBad thing"), sl.GetLastErrorText());
    EXPECT_EQ(400, sl.GetLastResult());
    Queue(500, "plain failure");
    EXPECT_FALSE(sl.GetGP(result, L"C1", L""));
    EXPECT_EQ(CString(L"Code: 500\r\n\r\nplain failure"), sl.GetLastErrorText());
    sent = NewRequests();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ("GET /b1s/v1/Invoices(12)?$select=DocEntry HTTP/1.1", Line(sent[0]));
    // A business partner key is put in quotes, unlike the number of the invoice above; an empty
    // field list leaves no question mark behind.
    EXPECT_EQ("GET /b1s/v1/BusinessPartners('C1') HTTP/1.1", Line(sent[1]));

    // A translation that exists already: create, look up, update.
    Queue(400, "{\"error\":{\"code\":-2035,\"message\":{\"value\":\"exists\"}}}");
    Queue(200, "{\r\n\"value\":[{\"Numerator\":12}]\r\n}");
    Queue(204, "");
    // The code -2035 in the first answer is what leads from the failed create to the lookup. The
    // Numerator 12 found there becomes the key of the update, and the whole call still reports
    // success.
    EXPECT_TRUE(sl.SetTranslationOITM(L"A'1", L"ItemName", 3, L"Schraube \x00E4"));
    sent = NewRequests();
    ASSERT_EQ(3u, sent.size());
    EXPECT_EQ("POST /b1s/v1/MultiLanguageTranslations HTTP/1.1", Line(sent[0]));
    // The language number 3 is sent as the text "3". The three fields beside the translations
    // identify the entry and come back in the filter of the lookup.
    EXPECT_EQ("{\"FieldAlias\":\"ItemName\",\"PrimaryKeyofobject\":\"A\\u00271\",\"TableName\":\"OITM\","
              "\"TranslationsInUserLanguages\":[{\"LanguageCodeOfUserLanguage\":\"3\",\"Translationscontent\":"
              "\"Schraube \\u00e4\"}]}",
              Body(sent[0]));
    EXPECT_EQ("GET /b1s/v1/MultiLanguageTranslations?$select=Numerator&$filter=TableName%20eq%20'OITM'%20and%20"
              "FieldAlias%20eq%20'ItemName'%20and%20PrimaryKeyofobject%20eq%20'A''1' HTTP/1.1",
              Line(sent[1]));
    EXPECT_EQ("PATCH /b1s/v1/MultiLanguageTranslations(12) HTTP/1.1", Line(sent[2]));
    // The update names its entry by the key in the address, so the body carries only the
    // translation.
    EXPECT_EQ("{\"TranslationsInUserLanguages\":[{\"LanguageCodeOfUserLanguage\":\"3\",\"Translationscontent\":"
              "\"Schraube \\u00e4\"}]}",
              Body(sent[2]));

    // A copy shares the session but does not end it.
    {
        CSapServiceLayer copy(sl);
        EXPECT_TRUE(copy.GetConnected());
    }
    EXPECT_TRUE(NewRequests().empty());
    Queue(204, "");
    // Ends the session at the server too: Logout is posted with the session cookie, so the id must
    // still be there when the request is built.
    sl.Disconnect();
    EXPECT_FALSE(sl.GetConnected());
    sent = NewRequests();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("POST /b1s/v1/Logout HTTP/1.1", Line(sent[0]));
    EXPECT_EQ("B1SESSION=abc-123", Header(sent[0], "Cookie"));
    // After the logout a call fails locally with its own text, and no answer is queued for it.
    EXPECT_FALSE(sl.GetArtikel(result, L"A", L""));
    EXPECT_EQ(CString(L"Not connected"), sl.GetLastErrorText());
}

TEST(ServiceLayer, EscapeStringGivesPureAscii)
{
    CSapServiceLayer sl;
    CString text = L"\x00E4\"\\'\n";
    EXPECT_EQ(CString(L"\\u00e4\\\"\\\\\\u0027\\u000a"), sl.EscapeString(text));
    EXPECT_EQ(CString(L"\\u00e4\\\"\\\\\\u0027\\u000a"), text);
}

namespace {

// The same clients over HTTPS against the local server's throw-away
// certificate (web_server.py ... tls), which the tests trust only in this
// prefix, in the current user's root store. The system reads that store
// once per process, so the first case (its own process) sees the
// certificate refused and then trusts it; the second (a new process) talks
// to the server and removes the certificate again.
class HttpsClient : public devtest::WebServerTest
{
protected:
    void SetUp() override
    {
        WebServerTest::SetUp();
        // A skip in the base SetUp only leaves that function, so it has to be asked for here
        // before going on.
        if (IsSkipped())
            return;
        const wchar_t* cert = _wgetenv(L"KELMIO_WEB_CERT");
        if (!cert)
            GTEST_SKIP() << "runs under web_server.py with tls (ctest WebClients.LocalTlsServer)";
        std::string pem = coretest::ReadAll(cert);
        DWORD size = 0;
        // The first call passes no buffer and only finds out the size; the second one below
        // decodes into the vector of that size.
        ASSERT_TRUE(CryptStringToBinaryA(pem.c_str(), (DWORD)pem.size(), CRYPT_STRING_BASE64HEADER, nullptr, &size,
                                         nullptr, nullptr));
        m_Der.resize(size);
        ASSERT_TRUE(CryptStringToBinaryA(pem.c_str(), (DWORD)pem.size(), CRYPT_STRING_BASE64HEADER, m_Der.data(),
                                         &size, nullptr, nullptr));
        m_hRoot = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
        ASSERT_NE(nullptr, m_hRoot);
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped or failed SetUp, when the store was never opened.
        if (m_hRoot)
            CertCloseStore(m_hRoot, 0);
    }

    // Builds the script in answer and lets Request replace it with the response, so whatever
    // answer held before is lost. The fixed true selects https.
    int Get(const wchar_t* server, const wchar_t* path, CString& answer)
    {
        answer = CString(L"GET ") + path + L"\r\n\r\n";
        return CHttpCommunicator::Request(answer, server, m_nPort, true, L"HTTP/1.1", CString(), CString());
    }

    std::vector<BYTE> m_Der;
    HCERTSTORE m_hRoot = nullptr;
};

} // namespace

TEST_F(HttpsClient, UntrustedCertificateIsRefusedThenTrusted)
{
    CString answer;
    EXPECT_EQ(-1, Get(L"127.0.0.1", L"/tls/untrusted", answer));
    // The certificate is rejected during the handshake, before the request is sent, so the server
    // has nothing on record.
    EXPECT_TRUE(NewRequests().empty());
    // Replacing an existing entry lets the test pass even if an earlier run left the certificate
    // in the store.
    EXPECT_TRUE(CertAddEncodedCertificateToStore(m_hRoot, X509_ASN_ENCODING, m_Der.data(), (DWORD)m_Der.size(),
                                                 CERT_STORE_ADD_REPLACE_EXISTING, nullptr));
}

TEST_F(HttpsClient, TrustedServerAnswers)
{
    Queue(200, "{\"ok\":true}");
    CString answer;
    EXPECT_EQ(200, Get(L"127.0.0.1", L"/tls/trusted?a=1", answer));
    EXPECT_EQ(CString(L"{\"ok\":true}"), answer);
    std::vector<std::string> sent = NewRequests();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("GET /tls/trusted?a=1 HTTP/1.1", Line(sent[0]));

    // The service layer logs in over https without the plain-http setting.
    CSapServiceLayer sl;
    Queue(200, kLogin);
    // The https address alone is enough; SetAllowPlainHttpForLocalServer is not called on this
    // object.
    ASSERT_TRUE(sl.Connect(L"https://127.0.0.1/b1s/v1", m_nPort, L"DB", L"u", L"p")) << WebClientsU8(sl.GetLastErrorText());
    sent = NewRequests();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("POST /b1s/v1/Login HTTP/1.1", Line(sent[0]));
    EXPECT_EQ("{\"CompanyDB\":\"DB\",\"UserName\":\"u\",\"Password\":\"p\"}", Body(sent[0]));
    Queue(204, "");
    sl.Disconnect();
    EXPECT_EQ(1u, NewRequests().size());

    // The name is still checked: the certificate is for 127.0.0.1 only.
    EXPECT_EQ(-1, Get(L"localhost", L"/tls/name", answer));
    EXPECT_TRUE(NewRequests().empty());

    // The throw-away certificate leaves the prefix again.
    PCCERT_CONTEXT ours = CertCreateCertificateContext(X509_ASN_ENCODING, m_Der.data(), (DWORD)m_Der.size());
    ASSERT_NE(nullptr, ours);
    PCCERT_CONTEXT found = CertFindCertificateInStore(m_hRoot, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, ours, nullptr);
    // Freed before the check on found, because a failing ASSERT leaves the test at once.
    CertFreeCertificateContext(ours);
    ASSERT_NE(nullptr, found);
    // Deleting also frees the found context, even if it fails, so it must not be freed again.
    EXPECT_TRUE(CertDeleteCertificateFromStore(found));
}

namespace {

// The query of a request line as a server reads it: split at "&", each
// part percent-decoded.
std::vector<std::string> QueryParts(const std::string& line)
{
    // Cuts the target out between the first and the last blank: "GET /x?a=1 HTTP/1.1" gives
    // "/x?a=1". If there is no question mark, find gives npos, and adding 1 makes 0, so the whole
    // target counts as the query.
    std::string target = line.substr(line.find(' ') + 1);
    target = target.substr(0, target.rfind(' '));
    std::string query = target.substr(target.find('?') + 1);
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        // The split comes before the decoding, so an encoded %26 inside a value stays in its part
        // and does not divide it.
        size_t amp = query.find('&', from);
        std::string raw = query.substr(from, amp == std::string::npos ? std::string::npos : amp - from), part;
        for (size_t i = 0; i < raw.size(); ++i) {
            // Decodes only if two characters follow: in "%27" i is 0 and 2 is less than 3, so it
            // becomes an apostrophe. A percent sign too near the end is copied as it is.
            if (raw[i] == '%' && i + 2 < raw.size()) {
                part += (char)std::stoi(raw.substr(i + 1, 2), nullptr, 16);
                i += 2;
            } else {
                part += raw[i];
            }
        }
        parts.push_back(part);
        // The check comes after the push, so the last part is kept, and an empty query gives one
        // empty part.
        if (amp == std::string::npos)
            break;
        from = amp + 1;
    }
    return parts;
}

// Sets the time-out for one case and the default again afterwards.
struct TimeoutGuard
{
    explicit TimeoutGuard(int ms) { CHttpCommunicator::SetTimeout(ms); }
    // The time-out is static and would otherwise carry over into later tests of the process. As a
    // destructor this also runs when an ASSERT leaves the test early; 0 stands for the default.
    ~TimeoutGuard() { CHttpCommunicator::SetTimeout(0); }
};

} // namespace

TEST(HttpCommunicator, QueryValuesAreEncodedWhole)
{
    // The value is taken as raw text, so a percent sign is encoded itself and "%20" becomes
    // "%2520". Characters such as comma, apostrophe, brackets, colon and $ stay readable, while &,
    // #, = and + are encoded because they mean something in a query. The literal with the umlaut
    // is split before its last letter, since e would be read as another hex digit.
    const struct
    {
        const wchar_t* value;
        const char* encoded;
    } cases[] = {
        {L"A&B #1 %20", "A%26B%20%231%20%2520"},
        {L"x=1+2", "x%3D1%2B2"},
        {L"DocEntry,DocTotal", "DocEntry,DocTotal"},
        {L"Name eq 'O''Neil' and (a:b)$", "Name%20eq%20'O''Neil'%20and%20(a:b)$"},
        {L"Gr\x00F6\x00DF" L"e", "Gr%C3%B6%C3%9Fe"},
        {L"a\r\nb", "a%0D%0Ab"},
        {L"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CString(c.encoded), CHttpCommunicator::EncodeQueryValue(c.value)) << c.encoded;
    // No time-out is set at this point, so this is the default in milliseconds.
    EXPECT_EQ(30000, CHttpCommunicator::GetTimeout());
}

TEST_F(WebClient, RedirectsEndAfterTenHops)
{
    CString script = L"GET /redirect/3";
    EXPECT_EQ(200, CHttpCommunicator::Request(script, L"127.0.0.1", m_nPort, false, L"HTTP/1.1", CString(), CString()));
    EXPECT_EQ(CString(L"arrived"), script);
    std::vector<std::string> sent = NewRequests();
    // The server counts down, so /redirect/3 is followed by 2, 1 and 0: three redirects make four
    // requests.
    ASSERT_EQ(4u, sent.size());
    EXPECT_EQ("GET /redirect/0 HTTP/1.1", Line(sent[3]));

    // Ten redirects are followed, the eleventh is not.
    script = L"GET /redirect/10";
    EXPECT_EQ(200, CHttpCommunicator::Request(script, L"127.0.0.1", m_nPort, false, L"HTTP/1.1", CString(), CString()));
    EXPECT_EQ(11u, NewRequests().size());
    script = L"GET /redirect/11";
    EXPECT_EQ(-1, CHttpCommunicator::Request(script, L"127.0.0.1", m_nPort, false, L"HTTP/1.1", CString(), CString()));
    EXPECT_EQ(CString(L"Die Anfrage wurde nach 10 Weiterleitungen abgebrochen (zuletzt nach /redirect/0)."), script);
    // The count equals that of the allowed case: requests 11 down to 1 go out, and the answer to
    // the last one is the eleventh redirect. Its target /redirect/0 appears only in the message,
    // which replaces the script.
    EXPECT_EQ(11u, NewRequests().size());

    // A loop ends the same way, at once.
    script = L"GET /loop";
    DWORD t0 = GetTickCount();
    EXPECT_EQ(-1, CHttpCommunicator::Request(script, L"http://127.0.0.1", m_nPort, false, L"HTTP/1.1", CString(),
                                             CString()));
    // The unsigned difference stays right even if the tick counter wraps around between the two
    // readings.
    EXPECT_LT(GetTickCount() - t0, 1000u);
    EXPECT_EQ(CString(L"Die Anfrage wurde nach 10 Weiterleitungen abgebrochen (zuletzt nach /loop)."), script);
    EXPECT_EQ(11u, NewRequests().size());

    // "See other" after a POST: the next request is a GET without the body.
    script = L"POST /see-other\r\nContent-Type: text/plain\r\nContent-Length: 4\r\nX-Test: one\r\n\r\nbody";
    EXPECT_EQ(200, CHttpCommunicator::Request(script, L"127.0.0.1", m_nPort, false, L"HTTP/1.1", CString(), CString()));
    EXPECT_EQ(CString(L"arrived"), script);
    sent = NewRequests();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ("body", Body(sent[0]));
    EXPECT_EQ("GET /redirect/0 HTTP/1.1", Line(sent[1]));
    EXPECT_EQ("", Body(sent[1]));
    // Without a body the old length of 4 would make the server wait for bytes that never come, so
    // this header must go, while X-Test is kept.
    EXPECT_EQ("<none>", Header(sent[1], "Content-Length"));
    EXPECT_EQ("one", Header(sent[1], "X-Test"));

    // To another server: the key and the session stay behind.
    script = CStringHelper::Format(L"GET /to?http://localhost:%d/redirect/0\r\nCookie: B1SESSION=s-1\r\n"
                                   L"Authorization: Key k-1\r\nX-Test: two\r\n",
                                   m_nPort);
    EXPECT_EQ(200, CHttpCommunicator::Request(script, L"127.0.0.1", m_nPort, false, L"HTTP/1.1", CString(), CString()));
    sent = NewRequests();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ("B1SESSION=s-1", Header(sent[0], "Cookie"));
    EXPECT_EQ("GET /redirect/0 HTTP/1.1", Line(sent[1]));
    EXPECT_EQ("localhost:" + std::to_string(m_nPort), Header(sent[1], "Host"));
    EXPECT_EQ("<none>", Header(sent[1], "Cookie"));
    EXPECT_EQ("<none>", Header(sent[1], "Authorization"));
    EXPECT_EQ("two", Header(sent[1], "X-Test"));
}

TEST_F(WebClient, SilentServerFailsAtTheTimeOut)
{
    TimeoutGuard timeout(1500);
    EXPECT_EQ(1500, CHttpCommunicator::GetTimeout());
    CString script = L"GET /silent";
    DWORD t0 = GetTickCount();
    EXPECT_EQ(-1, CHttpCommunicator::Request(script, L"127.0.0.1", m_nPort, false, L"HTTP/1.1", CString(), CString()));
    DWORD took = GetTickCount() - t0;
    // The lower bound lies a little under 1500 to allow for the coarse steps of the tick counter.
    // The upper one leaves room for a slow machine but stays far below the default of 30000, so a
    // time-out that was not applied would show.
    EXPECT_GE(took, 1400u);
    EXPECT_LT(took, 6000u);
    EXPECT_EQ(CString(L"Der Server hat nicht innerhalb von 1500 ms geantwortet."), script);
    // The request arrived once: a time-out must not lead to a silent second try.
    EXPECT_EQ(1u, NewRequests().size());
}

TEST_F(WebClient, ShortChunkedFailedAndLargeAnswers)
{
    // Content-Length 100, then 50 bytes and the end of the connection.
    CString script = L"GET /short";
    BYTE* data = nullptr;
    int length = -1;
    EXPECT_EQ(-1, CHttpCommunicator::Request(script, L"127.0.0.1", m_nPort, false, L"HTTP/1.1", CString(), CString(),
                                             &data, &length));
    // An incomplete answer is no answer: the 50 bytes received are not handed out, the block stays
    // null and the length goes from -1 to 0. Only the message in the script tells how far it came.
    EXPECT_EQ(nullptr, data);
    EXPECT_EQ(0, length);
    EXPECT_EQ(CString(L"Die Antwort des Servers ist unvollst\x00E4ndig: 50 von 100 Bytes empfangen."), script);

    script = L"GET /chunked";
    EXPECT_EQ(200, CHttpCommunicator::Request(script, L"127.0.0.1", m_nPort, false, L"HTTP/1.1", CString(), CString(),
                                              nullptr, &length));
    // The length is that of the joined chunks without their framing: 6 for "first,", 3000 for the
    // x and 5 for ",last".
    EXPECT_EQ(3011, length);
    EXPECT_EQ("first," + std::string(3000, 'x') + ",last", WebClientsU8(script));

    // An error status is no transport failure: the real status is returned and the script holds
    // the server's body, so the caller can show it.
    Queue(404, "nicht da", "Content-Type: text/plain\r\n");
    script = L"GET /missing";
    EXPECT_EQ(404, CHttpCommunicator::Request(script, L"127.0.0.1", m_nPort, false, L"HTTP/1.1", CString(), CString()));
    EXPECT_EQ(CString(L"nicht da"), script);
    Queue(500, "kaputt", "Content-Type: text/plain\r\n");
    script = L"GET /broken";
    EXPECT_EQ(500, CHttpCommunicator::Request(script, L"127.0.0.1", m_nPort, false, L"HTTP/1.1", CString(), CString()));
    EXPECT_EQ(CString(L"kaputt"), script);

    // 50 MB arrive whole, byte for byte.
    const int big = 50 * 1024 * 1024;
    script = CStringHelper::Format(L"GET /big/%d", big);
    data = nullptr;
    EXPECT_EQ(200, CHttpCommunicator::Request(script, L"127.0.0.1", m_nPort, false, L"HTTP/1.1", CString(), CString(),
                                              &data, &length));
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(big, length);
    int wrong = 0;
    // The server's bytes repeat every 251, which fits no power-of-two buffer size, so a lost or
    // repeated block shifts the pattern and is noticed. Mismatches are counted, because a check
    // per byte would mean over 52 million of them.
    for (int i = 0; i < length; ++i)
        wrong += data[i] != (BYTE)(i % 251);
    EXPECT_EQ(0, wrong);
    delete[] data;
    // One request for each of the five scripts, so the short answer was not fetched a second time.
    EXPECT_EQ(5u, NewRequests().size());
}

TEST_F(WebClient, ServiceLayerQueryValuesArriveByteForByte)
{
    CSapServiceLayer sl;
    sl.SetAllowPlainHttpForLocalServer(true);
    Queue(200, kLogin);
    // The address has no path here, yet the requests below go to /b1s/v1, so this path is added
    // when it is missing.
    ASSERT_TRUE(sl.Connect(Host(), m_nPort, L"DB", L"u", L"p"));
    NewRequests();

    CQorJSON result;
    Queue(200, "{\"value\":[]}");
    // The filter holds characters that would end or split the query if sent raw: & would begin a
    // new parameter and # would cut off the rest. "%20" must arrive as these three characters and
    // not as a blank.
    EXPECT_TRUE(sl.GetRechnungen(result, L"DocEntry,CardName", L"CardName eq 'A&B #1 %20'", L"CardName desc", 3));
    Queue(200, "{\"value\":[]}");
    EXPECT_TRUE(sl.GetGPs(result, L"CardCode", L"", L"x=1+2", 0));
    std::vector<std::string> sent = NewRequests();
    ASSERT_EQ(2u, sent.size());
    // Compares what a server reads after splitting and decoding, so the check does not depend on
    // which characters were encoded. The blank after the closing quote belongs to the filter as
    // sent.
    EXPECT_EQ((std::vector<std::string>{"$select=DocEntry,CardName", "$filter=CardName eq 'A&B #1 %20' ",
                                        "$orderby=CardName desc", "$top=3"}),
              QueryParts(Line(sent[0])))
        << Line(sent[0]);
    EXPECT_EQ((std::vector<std::string>{"$select=CardCode", "$orderby=x=1+2"}), QueryParts(Line(sent[1])))
        << Line(sent[1]);
    EXPECT_EQ("GET /b1s/v1/BusinessPartners?$select=CardCode&$orderby=x%3D1%2B2 HTTP/1.1", Line(sent[1]));

    // A session id quoted in the server's message is not shown.
    Queue(401, "{\"error\":{\"code\":301,\"message\":{\"value\":\"Invalid session abc-123 or session already "
               "timeout.\"}}}");
    // The id from kLogin is masked both in a message taken from JSON and, in the next case, in a
    // body passed on as plain text.
    EXPECT_FALSE(sl.GetRechnung(result, L"1", L""));
    EXPECT_EQ(CString(L"HTML-Code: 401\r\nSAP-Code:301\r\n\r\nInvalid session ******** or session already timeout."),
              sl.GetLastErrorText());
    Queue(500, "session abc-123 lost");
    EXPECT_FALSE(sl.GetRechnung(result, L"1", L""));
    EXPECT_EQ(CString(L"Code: 500\r\n\r\nsession ******** lost"), sl.GetLastErrorText());
    NewRequests();
    Queue(204, "");
    sl.Disconnect();
    NewRequests();
}

TEST_F(WebClient, TranslationKeyWithALineBreakIsRefused)
{
    CDeepL_Translator::SetHosts(Host(), Host(), m_nPort);
    // The key is sent in the Authorization header, where a line break would start a header line of
    // its own. The three keys have a break in the middle, a break at the end and another control
    // character.
    for (const wchar_t* key : {L"key\r\nX-Evil: 1", L"key\n", L"k\x0001"}) {
        CDeepL_Translator t(key, true, CDeepL_Translator::LANG_GERMAN, CDeepL_Translator::LANG_ENGLISH);
        EXPECT_EQ(CString(), t.TranslateText(L"a", CDeepL_Translator::LANG_ENGLISH));
        EXPECT_TRUE(t.HasError());
        EXPECT_EQ(CString(L"Invalid API key."), t.GetLastError());
        EXPECT_EQ(0, t.GetUsage().nCharacterLimit);
        // The message was cleared by the reading before GetUsage, so finding it again shows that
        // the usage query checks the key itself.
        EXPECT_EQ(CString(L"Invalid API key."), t.GetLastError());
    }
    EXPECT_TRUE(NewRequests().empty());
}
