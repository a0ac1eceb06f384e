// The speech interface against the stand-in voice and recogniser of
// sim/speech, which each test registers in the test prefix (and leaves
// there: tests of this program run side by side).
#include "SpeechInterface.h"
#include "DevicesTestUtil.h"
#include <sapi.h>
#include <gtest/gtest.h>
#include <string>

namespace {

// The class ids of the voice and the shared recogniser.
const std::vector<std::wstring> kClasses = {
    L"{96749377-3391-11D2-9EE3-00C04F797396}",
    L"{3BEE4890-4FE9-4A37-8C1E-5E7E12791C1F}",
};

// Loading the registered DLL by the same path gives the module that COM also uses, so what the
// tests queue or read through its exports is the state the speech objects work on. The reset gives
// each test a fresh start.
class Speech : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::wstring path = devtest::RegisterInprocServer(L"sim_speech.dll", kClasses);
        ASSERT_NE(L"", path);
        m_hSim = LoadLibraryW(path.c_str());
        ASSERT_NE(nullptr, m_hSim) << "sim_speech.dll beside the test program";
        Call<void (*)()>("SimSpeech_Reset")();
    }
    // F must match the export's real signature, since the cast checks nothing.
    template <class F>
    F Call(const char* name)
    {
        return reinterpret_cast<F>(GetProcAddress(m_hSim, name));
    }
    std::wstring Text(const char* name)
    {
        wchar_t buf[1024];
        Call<int (*)(wchar_t*, int)>(name)(buf, 1024);
        return buf;
    }
    void Queue(int event, const wchar_t* word) { Call<void (*)(int, const wchar_t*)>("SimSpeech_QueueEvent")(event, word); }

    HMODULE m_hSim = nullptr;
};

} // namespace

// Covers the null checks: the getters answer -1 and 0, the other calls false or an empty text,
// although no COM object exists yet.
TEST_F(Speech, NothingWorksBeforeStart)
{
    CSpeechInterface s;
    EXPECT_FALSE(s.Say(L"x"));
    EXPECT_EQ(-1, s.GetSpeechSpeed());
    EXPECT_EQ(0, s.GetSpeechVolume());
    EXPECT_FALSE(s.SetSpeechSpeed(2));
    EXPECT_FALSE(s.DisplaySettings(GetDesktopWindow(), L"t"));
    EXPECT_EQ(CString(), s.RecognizeText(0));
}

TEST_F(Speech, VoiceSpeaksWithRateAndVolume)
{
    CSpeechInterface s;
    ASSERT_TRUE(s.Start()) << std::hex << s.GetLastResult();
    EXPECT_FALSE(s.Start());
    EXPECT_TRUE(s.Say(L"Hallo Welt", true));
    EXPECT_TRUE(s.Say(L"\x00C4nderung"));
    EXPECT_EQ(L"Hallo Welt\n\x00C4nderung\n", Text("SimSpeech_GetSpoken"));
    EXPECT_TRUE(s.SetSpeechSpeed(3));
    EXPECT_EQ(3, s.GetSpeechSpeed());
    // The speech API's rate runs from -10 to 10, so 11 is rejected and the error stays readable
    // through GetLastResult.
    EXPECT_FALSE(s.SetSpeechSpeed(11));
    EXPECT_EQ(E_INVALIDARG, s.GetLastResult());
    EXPECT_TRUE(s.SetSpeechVolume(40));
    EXPECT_EQ(40, s.GetSpeechVolume());
    EXPECT_FALSE(s.DisplaySettings(nullptr, L"Stimme"));
    EXPECT_TRUE(s.DisplaySettings(GetDesktopWindow(), L"Stimme"));
    EXPECT_EQ(L"Stimme|EngineProperties", Text("SimSpeech_GetSettingsWindow"));

    // A copy holds its own references; the original stays usable after it ends.
    {
        // The inner block ends the copy before the original speaks again, so a missing AddRef in
        // I_Copy would show at the next Say.
        CSpeechInterface copy(s);
        EXPECT_TRUE(copy.Say(L"Kopie"));
    }
    EXPECT_TRUE(s.Say(L"noch da"));
    s.Stop();
    EXPECT_FALSE(s.Say(L"weg"));
    // Stop nulls the context, which is what lets Start run a second time.
    EXPECT_TRUE(s.Start());
}

TEST_F(Speech, RecognisedPhrasesGiveTheirFirstWords)
{
    {
        CSpeechInterface s;
        ASSERT_TRUE(s.Start());
        EXPECT_EQ(CString(), s.RecognizeText(0));
        Queue(SPEI_RECOGNITION, L"eins");
        Queue(SPEI_RECOGNITION, L"zwei");
        EXPECT_EQ(CString(L"eins zwei "), s.RecognizeText(0));
        // The two words were taken by the call before, so this one waits its 10 ms and returns
        // empty.
        EXPECT_EQ(CString(), s.RecognizeText(10));
        Queue(SPEI_RECOGNITION, L"drei");
        EXPECT_EQ(CString(L"drei "), s.RecognizeText(1000));
    }
    // Every result object handed out was released again.
    EXPECT_EQ(0, Call<int (*)()>("SimSpeech_LiveObjects")());
}

TEST_F(Speech, AFailedStartLeavesNothingBehind)
{
    // Makes the third creation step fail, when voice and recogniser exist already. Say and
    // GetSpeechSpeed then show that the voice was released again.
    Call<void (*)(HRESULT)>("SimSpeech_FailContext")(E_ACCESSDENIED);
    CSpeechInterface s;
    EXPECT_FALSE(s.Start());
    EXPECT_EQ(E_ACCESSDENIED, s.GetLastResult());
    EXPECT_FALSE(s.Say(L"x"));
    EXPECT_EQ(-1, s.GetSpeechSpeed());
    Call<void (*)(HRESULT)>("SimSpeech_FailContext")(S_OK);
    // A leftover context pointer would make this Start refuse; success shows the failed one
    // cleaned up.
    EXPECT_TRUE(s.Start());
}
