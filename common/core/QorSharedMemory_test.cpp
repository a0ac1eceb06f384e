#include <gtest/gtest.h>
#include "QorSharedMemory.h"
#include <string>

namespace {

CString _UniqueName(LPCWSTR tag)
{
    CString name;
    name.Format(L"Local\\KelmioShm_%s_%lu_%lu", tag, GetCurrentProcessId(), GetTickCount());
    return name;
}

TEST(QorSharedMemory, ServerAndClientSeeEachOthersWrites)
{
    CString name = _UniqueName(L"pair");
    CQorSharedMemory server, client;
    EXPECT_TRUE(server.IsServer());
    EXPECT_EQ(0, server.GetSize());
    EXPECT_EQ(nullptr, server.GetMemPointer());
    ASSERT_TRUE(server.InitServer(name, 4096));
    ASSERT_TRUE(client.InitClient(name, 4096));
    EXPECT_FALSE(client.IsServer());
    volatile DWORD* s = (volatile DWORD*)server.GetMemPointer();
    volatile DWORD* c = (volatile DWORD*)client.GetMemPointer();
    ASSERT_NE(nullptr, s);
    ASSERT_NE(nullptr, c);
    s[0] = 0x11223344;
    EXPECT_EQ(0x11223344u, c[0]);
    c[1023] = 0xA5A5A5A5;
    EXPECT_EQ(0xA5A5A5A5u, s[1023]);
}

TEST(QorSharedMemory, InitAgainKeepsTheMappingAndClientNeedsAServer)
{
    CString name = _UniqueName(L"again");
    CQorSharedMemory server;
    ASSERT_TRUE(server.InitServer(name, 256));
    void* first = server.GetMemPointer();
    // A second init keeps the view it holds: a larger size fails, a size the
    // view carries is accepted, and the size stays the view's.
    EXPECT_FALSE(server.InitServer(name, 512));
    EXPECT_EQ(first, server.GetMemPointer()) << "no second mapping";
    EXPECT_EQ(256, server.GetSize());
    EXPECT_TRUE(server.InitServer(name, 128));
    EXPECT_EQ(first, server.GetMemPointer());
    EXPECT_EQ(256, server.GetSize());

    CQorSharedMemory orphan;
    EXPECT_FALSE(orphan.InitClient(_UniqueName(L"nobody"), 256));
    EXPECT_EQ(nullptr, orphan.GetMemPointer());
    EXPECT_EQ(256, orphan.GetSize());
    // A failed init leaves the object free for another one.
    EXPECT_TRUE(orphan.InitClient(name, 256));
    EXPECT_NE(nullptr, orphan.GetMemPointer());
    EXPECT_FALSE(orphan.InitClient(name, 4096));
    EXPECT_EQ(256, orphan.GetSize());
    EXPECT_FALSE(orphan.InitServer(name, 512));
    EXPECT_EQ(256, orphan.GetSize());
    // A view larger than the mapping cannot be made.
    CQorSharedMemory tooLarge;
    EXPECT_FALSE(tooLarge.InitClient(name, 1 << 20));
    EXPECT_EQ(nullptr, tooLarge.GetMemPointer());

    server.Close();
    EXPECT_EQ(nullptr, server.GetMemPointer());
}

// The second process of the next test: opens the block as client, checks the
// server's value and answers with its own.
TEST(QorSharedMemoryChild, AnswerTheServer)
{
    const wchar_t* name = _wgetenv(L"KELMIO_SHM_NAME");
    if (!name)
        GTEST_SKIP() << "KELMIO_SHM_NAME not set";
    CQorSharedMemory client;
    ASSERT_TRUE(client.InitClient(name, 64));
    volatile DWORD* p = (volatile DWORD*)client.GetMemPointer();
    ASSERT_EQ(0x5EEDF00Du, p[0]);
    p[1] = GetCurrentProcessId();
    p[2] = 0xC0FFEE;
}

TEST(QorSharedMemory, SeenByASecondProcess)
{
    CString name = _UniqueName(L"process");
    CQorSharedMemory server;
    ASSERT_TRUE(server.InitServer(name, 64));
    volatile DWORD* p = (volatile DWORD*)server.GetMemPointer();
    p[0] = 0x5EEDF00D;

    wchar_t exe[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(nullptr, exe, MAX_PATH), 0u);
    CString command;
    command.Format(L"\"%s\" --gtest_filter=QorSharedMemoryChild.AnswerTheServer", exe);
    SetEnvironmentVariableW(L"KELMIO_SHM_NAME", name);
    SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
    HANDLE nul = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nul;
    si.hStdOutput = nul;
    si.hStdError = nul;
    PROCESS_INFORMATION pi = {};
    BOOL started = AfxStartProcess(nullptr, command.GetBuffer(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    command.ReleaseBuffer();
    SetEnvironmentVariableW(L"KELMIO_SHM_NAME", nullptr);
    CloseHandle(nul);
    ASSERT_TRUE(started);
    DWORD wait = WaitForSingleObject(pi.hProcess, 60000);
    if (wait != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 1);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    ASSERT_EQ(WAIT_OBJECT_0, wait);
    EXPECT_EQ(0u, code);
    EXPECT_EQ(pi.dwProcessId, p[1]);
    EXPECT_EQ(0xC0FFEEu, p[2]);
}

} // namespace
