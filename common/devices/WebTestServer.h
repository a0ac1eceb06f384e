// Test-only base of the cases that run against web_server.py (the local
// HTTP server on 127.0.0.1 and a free port, which logs every raw request):
// the port and work folder it hands over, queued answers and the requests
// as the server received them.
#pragma once
#include "NoxString.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace devtest {

class WebServerTest : public ::testing::Test
{
protected:
    // Skips when the case does not run under web_server.py.
    void SetUp() override
    {
        const wchar_t* port = _wgetenv(L"KELMIO_WEB_PORT");
        const wchar_t* dir = _wgetenv(L"KELMIO_WEB_DIR");
        if (!port || !dir)
            GTEST_SKIP() << "runs under web_server.py (ctest WebClients.LocalServer, SoapService.LocalServer)";
        m_nPort = _wtoi(port);
        m_strDir = dir;
        m_nSeen = (int)Requests().size();
    }

    // The next answer of the server.
    void Queue(int status, const std::string& body, const std::string& headers = "Content-Type: application/json\r\n")
    {
        static int counter = 0;
        CString name;
        name.Format(L"%s\\queue\\%06d.txt", (LPCTSTR)m_strDir, ++counter);
        std::string data = "STATUS " + std::to_string(status) + "\r\n" + headers + "\r\n" + body;
        HANDLE h = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        DWORD put = 0;
        WriteFile(h, data.data(), (DWORD)data.size(), &put, nullptr);
        CloseHandle(h);
    }

    std::vector<std::string> Requests()
    {
        std::string log;
        HANDLE h = CreateFileW(m_strDir + L"\\requests.log", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            char buf[4096];
            DWORD got;
            while (ReadFile(h, buf, sizeof(buf), &got, nullptr) && got)
                log.append(buf, got);
            CloseHandle(h);
        }
        std::vector<std::string> out;
        const std::string mark = "=====REQUEST=====\r\n";
        size_t at = log.find(mark);
        while (at != std::string::npos) {
            size_t next = log.find(mark, at + mark.size());
            std::string one = log.substr(at + mark.size(), next == std::string::npos ? std::string::npos
                                                                                   : next - at - mark.size());
            if (one.size() >= 2)
                one.erase(one.size() - 2); // the log's own line end
            out.push_back(one);
            at = next;
        }
        return out;
    }

    // The requests since the test began (or since the last call).
    std::vector<std::string> NewRequests()
    {
        std::vector<std::string> all = Requests();
        std::vector<std::string> fresh(all.begin() + std::min((size_t)m_nSeen, all.size()), all.end());
        m_nSeen = (int)all.size();
        return fresh;
    }

    static std::string Line(const std::string& request) { return request.substr(0, request.find("\r\n")); }
    static std::string Body(const std::string& request)
    {
        size_t p = request.find("\r\n\r\n");
        return p == std::string::npos ? std::string() : request.substr(p + 4);
    }
    // The value of a header (names compared without case), or "<none>".
    static std::string Header(const std::string& request, const std::string& name)
    {
        std::string head = request.substr(0, request.find("\r\n\r\n"));
        size_t at = head.find("\r\n");
        while (at != std::string::npos) {
            size_t end = head.find("\r\n", at + 2);
            std::string line = head.substr(at + 2, end == std::string::npos ? std::string::npos : end - at - 2);
            size_t colon = line.find(':');
            if (colon != std::string::npos && _stricmp(line.substr(0, colon).c_str(), name.c_str()) == 0)
                return line.substr(line.find_first_not_of(' ', colon + 1));
            at = end;
        }
        return "<none>";
    }

    CString Host() { return L"http://127.0.0.1"; }

    int m_nPort = 0;
    CString m_strDir;
    int m_nSeen = 0;
};

} // namespace devtest
