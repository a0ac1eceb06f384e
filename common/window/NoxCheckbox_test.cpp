/*
 * Drives real check boxes with window messages and checks their states, the notifications their
 * owner receives, the disabled case and the size of a radio field. Presses are sent and change the
 * state at once, while notifications are posted and reach the owner only when messages are pumped.
 * The owner writes what it receives into a shared log, which is cleared before each counted
 * stretch.
 */
#include <gtest/gtest.h>
#include "NoxCheckbox.h"
#include "TestMsgSequence.h"

namespace {
TestMsgSequence g_seq;
class COwner : public CNoxWindow
{
public:
    bool EventHandler_NoxEvent(NoxNotification& n) override
    {
        // ToString runs when the notification is handled, so the log shows the state at that
        // moment, not the one at the press.
        g_seq.Add("NoxEvent " + std::to_string(n.nCode) + " " + n.SourceClass.c_str() + " " +
                  n.pSource->ToString().c_str());
        return true;
    }
};
} // namespace

TEST(NoxCheckbox, PressesCycleTheStateAndNotifyTheOwner)
{
    COwner owner;
    ASSERT_TRUE(owner.Create(CNoxString("owner"), CNoxRect(0, 0, 200, 100), WS_POPUP | WS_VISIBLE, nullptr, 0, 0,
                             nullptr, CNoxString("Nox Window"), nullptr, nullptr));
    CNoxCheckbox plain, three;
    ASSERT_TRUE(plain.Create(&owner, CNoxRect(5, 5, 150, 25), 0, 1, CNoxString("Zwei")));
    ASSERT_TRUE(three.Create(&owner, CNoxRect(5, 30, 150, 50), CNoxCheckbox::CBS_THREESTATE, 2, CNoxString("Drei")));
    auto press = [](CNoxCheckbox& b) {
        ::SendMessageW(b.GetHWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        ::SendMessageW(b.GetHWnd(), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
        ::Sleep(1);
    };
    g_seq.Clear();
    press(plain);
    press(plain);
    press(three);
    press(three);
    // The third press brings the three-state box back to unchecked: partial, checked, unchecked.
    press(three);
    PumpUntil([] { return g_seq.Entries().size() >= 5; });
    // Each notification is read after all presses: every post carried its
    // own record, so the source's state is read as it is now.
    EXPECT_EQ(5u, g_seq.Entries().size());
    EXPECT_EQ(CNoxCheckbox::STATE_UNCHECKED, plain.GetSelectionState());
    EXPECT_EQ(CNoxCheckbox::STATE_UNCHECKED, three.GetSelectionState());
    press(three);
    // No pumping is needed here, because SendMessageW returns after the handler has changed the
    // state.
    EXPECT_EQ(CNoxCheckbox::STATE_PARTIAL, three.GetSelectionState());
    EXPECT_FALSE(three.GetSelected());
    three.SetSelected(true);
    EXPECT_EQ(CNoxCheckbox::STATE_CHECKED, three.GetSelectionState());
    EXPECT_STREQ("TRUE", three.ToString().c_str());

    // Disabled: nothing changes, nothing is posted.
    PumpUntil([] { return false; }, 50);
    // Cleared after pumping, so the notification from the last enabled press cannot be counted
    // against the disabled box.
    g_seq.Clear();
    plain.EnableWindow(false);
    press(plain);
    PumpUntil([] { return false; }, 80);
    EXPECT_TRUE(g_seq.Matches({}));
    EXPECT_EQ(CNoxCheckbox::STATE_UNCHECKED, plain.GetSelectionState());

    CNoxCheckbox a, b;
    three.SetRadioButtonField(2, &a, &b);
    // Two boxes passed plus the head itself.
    EXPECT_EQ(3, three.GetRadioFieldSize());
    EXPECT_EQ(&three, a.GetFieldHead());
    owner.Destroy();
}
