// Message-sequence recording for the window tests: what a window or its
// owner receives is appended as text, then compared with the expected table;
// a mismatch prints both sequences.
#pragma once
#include <gtest/gtest.h>
#include <functional>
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

// Steps run one after the other from a thread timer (every 60 ms): modal
// loops of the thread (dialogs, a palette, a menu) dispatch it as well as
// PumpUntil, so a test drives a modal window from inside its loop. A step
// answers false to be asked again at the next tick. One script at a time.
class TestTimerScript
{
public:
    explicit TestTimerScript(std::vector<std::function<bool()>> steps) : m_steps(std::move(steps))
    {
        Running() = this;
        m_timer = SetTimer(nullptr, 0, 60, &TestTimerScript::Tick);
    }
    ~TestTimerScript()
    {
        KillTimer(nullptr, m_timer);
        Running() = nullptr;
    }
    TestTimerScript(const TestTimerScript&) = delete;
    TestTimerScript& operator=(const TestTimerScript&) = delete;
    bool Done() const { return m_next >= m_steps.size(); }
    size_t Next() const { return m_next; }

private:
    static TestTimerScript*& Running()
    {
        static TestTimerScript* running = nullptr;
        return running;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        TestTimerScript* s = Running();
        if (!s || s->Done() || s->m_inStep)
            return;
        s->m_inStep = true;
        if (s->m_steps[s->m_next]())
            ++s->m_next;
        s->m_inStep = false;
    }
    std::vector<std::function<bool()>> m_steps;
    size_t m_next = 0;
    bool m_inStep = false;
    UINT_PTR m_timer = 0;
};
