// Message-sequence recording for the window tests: what a window or its
// owner receives is appended as text, then compared with the expected table;
// a mismatch prints both sequences.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include <vector>

class TestMsgSequence
{
public:
    void Add(const std::string& entry) { m_entries.push_back(entry); }
    void Clear() { m_entries.clear(); }
    const std::vector<std::string>& Entries() const { return m_entries; }

    ::testing::AssertionResult Matches(const std::vector<std::string>& expected) const
    {
        if (expected == m_entries)
            return ::testing::AssertionSuccess();
        auto list = [](const std::vector<std::string>& v) {
            std::string s;
            for (size_t i = 0; i < v.size(); ++i)
                s += "  " + std::to_string(i) + ": " + v[i] + "\n";
            return s.empty() ? std::string("  (none)\n") : s;
        };
        return ::testing::AssertionFailure() << "expected sequence:\n" << list(expected) << "received sequence:\n"
                                             << list(m_entries);
    }

private:
    std::vector<std::string> m_entries;
};

// Runs the thread's messages until done() holds or the time is up; false on time-out.
template <class F> bool PumpUntil(F done, unsigned timeoutMs = 5000)
{
    DWORD start = GetTickCount();
    MSG msg;
    while (!done()) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (!done())
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}
