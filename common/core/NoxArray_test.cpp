#include "NoxArray.h"
#include "NoxString.h"
#include <gtest/gtest.h>

// Exposes the reserved size and grow step of the growth rule.
TEST(NoxArray, NewArrayAndBadIndexes)
{
    CNoxArray<int, int> a;
    EXPECT_EQ(0, a.GetSize());
    EXPECT_EQ(10, a.GetReserved());
    EXPECT_EQ(20, a.GetGrowStep());
    EXPECT_EQ(0, a.GetAt(0));
    EXPECT_EQ(0, a[-1]);
    EXPECT_EQ(nullptr, a.GetPtrAt(0));
    EXPECT_EQ(nullptr, a.GetPtrAt(-1));
}

TEST(NoxArray, GrowthStepsOfANewArray)
{
    CNoxArray<int, int> a;
    std::vector<int> reservedSeen;
    int last = a.GetReserved();
    reservedSeen.push_back(last);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(i, a.Add(i));
        if (a.GetReserved() != last) {
            last = a.GetReserved();
            reservedSeen.push_back(last);
            // Growth happens when the 9th, 29th, 69th, ... element is added.
            EXPECT_EQ(last - a.GetGrowStep() / 2, a.GetSize() + 1);
        }
    }
    EXPECT_EQ((std::vector<int>{10, 30, 70, 150}), reservedSeen);
    EXPECT_EQ(100, a.GetSize());
    EXPECT_EQ(160, a.GetGrowStep());
}

TEST(NoxArray, WriteThroughDefaultElementDoesNotLeak)
{
    CNoxArray<int, int> a;
    a.Add(1);
    a[5] = 99;           // a bad index hands out the default element
    EXPECT_EQ(0, a[7]);  // later bad reads still see the initial value
    EXPECT_EQ(1, a.GetSize());

    CNoxArray<CNoxString, const CNoxString&> s;
    s.GetAt(3) = "junk";
    EXPECT_TRUE(s.GetAt(3).IsEmpty());
}

TEST(NoxArray, InsertAtClampsTheIndex)
{
    CNoxArray<int, int> a;
    a.Add(1);
    a.Add(2);
    EXPECT_EQ(3, a.InsertAt(-5, 0));
    EXPECT_EQ(0, a[0]);
    EXPECT_EQ(4, a.InsertAt(99, 3));
    EXPECT_EQ(3, a[3]);
    EXPECT_EQ(5, a.InsertAt(2, 7));
    const int expected[] = {0, 1, 7, 2, 3};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(expected[i], a[i]);
}

TEST(NoxArray, InsertOwnElement)
{
    CNoxArray<CNoxString, const CNoxString&> a;
    for (int i = 0; i < 9; ++i)
        a.Add(CNoxString(i));
    a.InsertAt(0, a[8]); // the argument refers into the array while it grows
    EXPECT_EQ("8", std::string(a[0].c_str()));
    EXPECT_EQ(10, a.GetSize());
}

TEST(NoxArray, RemoveAtAndRemoveAll)
{
    CNoxArray<int, int> a;
    for (int i = 0; i < 4; ++i)
        a.Add(i);
    a.RemoveAt(-1);
    a.RemoveAt(4);
    EXPECT_EQ(4, a.GetSize());
    a.RemoveAt(1);
    EXPECT_EQ(3, a.GetSize());
    EXPECT_EQ(2, a[1]);
    int reserved = a.GetReserved(), step = a.GetGrowStep();
    a.RemoveAll();
    EXPECT_EQ(0, a.GetSize());
    EXPECT_EQ(reserved, a.GetReserved());
    EXPECT_EQ(step, a.GetGrowStep());
}

TEST(NoxArray, SetAtWithAndWithoutGrowth)
{
    CNoxArray<int, int> a;
    a.SetAt(5, 42, false);
    EXPECT_EQ(0, a.GetSize());
    a.SetAt(5, 42, true);
    ASSERT_EQ(6, a.GetSize());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(0, a[i]);
    EXPECT_EQ(42, a[5]);
    a.SetAt(2, 7, false);
    EXPECT_EQ(7, a[2]);
    a.SetAt(-1, 7, true);
    EXPECT_EQ(6, a.GetSize());
}

TEST(NoxArray, Find)
{
    CNoxArray<int, int> a;
    for (int v : {5, 6, 5})
        a.Add(v);
    EXPECT_EQ(0, a.Find(5, 0));
    EXPECT_EQ(2, a.Find(5, 1));
    EXPECT_EQ(0, a.Find(5, -3));
    EXPECT_EQ(-1, a.Find(5, 3));
    EXPECT_EQ(-1, a.Find(9, 0));
}

TEST(NoxArray, CopyTakesTheFirstElements)
{
    CNoxArray<int, int> src;
    for (int i = 0; i < 4; ++i)
        src.Add(i * 10);
    CNoxArray<int, int> a;
    a.Add(99);
    EXPECT_EQ(2, a.Copy(src, 2));
    EXPECT_EQ(2, a.GetSize());
    EXPECT_EQ(10, a[1]);
    EXPECT_EQ(10, a.GetGrowStep());
    EXPECT_EQ(4, a.GetReserved());
    EXPECT_EQ(4, a.Copy(src, -1));
    EXPECT_EQ(4, a.Copy(src, 99));
    EXPECT_EQ(30, a[3]);
    EXPECT_EQ(4, a.Copy(a, -1)); // onto itself
    EXPECT_EQ(30, a[3]);
}

TEST(NoxArray, CopyConstructionAndAssignmentCopyEverything)
{
    CNoxArray<int, int> a;
    for (int i = 0; i < 12; ++i)
        a.Add(i);
    CNoxArray<int, int> b(a);
    EXPECT_EQ(a.GetSize(), b.GetSize());
    EXPECT_EQ(a.GetReserved(), b.GetReserved());
    EXPECT_EQ(a.GetGrowStep(), b.GetGrowStep());
    b[0] = 100;
    EXPECT_EQ(0, a[0]);
    CNoxArray<int, int> c;
    c = a;
    EXPECT_EQ(11, c[11]);
    c = c;
    EXPECT_EQ(12, c.GetSize());
}

// The default element is made when a bad index first asks for it; copies
// of an array hand out a fresh one of their own.
TEST(NoxArray, DefaultElementPastTheEndOfCopies)
{
    struct PAIR
    {
        CNoxString a, b;
    };
    CNoxArray<PAIR, const PAIR&> a;
    a.GetAt(0).a = "written";
    EXPECT_TRUE(a[0].a.IsEmpty());
    PAIR p;
    p.a = "1";
    a.Add(p);
    EXPECT_EQ("1", std::string(a[0].a.c_str()));
    PAIR& past = a[1];
    past.b = "junk";
    CNoxArray<PAIR, const PAIR&> copy(a);
    EXPECT_TRUE(copy[1].b.IsEmpty());
    EXPECT_TRUE(copy[-1].a.IsEmpty());
    CNoxArray<PAIR, const PAIR&> assigned;
    assigned[5].a = "junk";
    assigned = a;
    EXPECT_TRUE(assigned[5].a.IsEmpty());
    EXPECT_EQ(1, assigned.GetSize());
    // The same element each time, valid as long as the array.
    EXPECT_EQ(&a[7], &a[-3]);
    EXPECT_TRUE(a[1].b.IsEmpty());
}

// A reserved array holds exactly the room asked for and fills it without a
// grow step (elements stay where they are); the steps go on beyond it. A
// reserve never shrinks storage already taken.
TEST(NoxArray, ReserveTakesExactlyTheRoomAskedFor)
{
    CNoxArray<int, int> a;
    a.Reserve(4);
    EXPECT_EQ(4, a.GetCapacity());
    const int* first = nullptr;
    for (int i = 0; i < 4; ++i) {
        a.Add(i);
        if (!first)
            first = a.GetPtrAt(0);
        EXPECT_EQ(first, a.GetPtrAt(0)) << "moved at element " << i;
    }
    EXPECT_EQ(4, a.GetCapacity());
    a.Add(4);
    EXPECT_EQ(5, a.GetSize());
    EXPECT_LT(5, a.GetReserved());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(i, a[i]);

    CNoxArray<int, int> b;
    for (int i = 0; i < 3; ++i)
        b.Add(i);
    const int taken = b.GetCapacity();
    b.Reserve(2);
    b.Reserve(0);
    b.Reserve(-1);
    EXPECT_EQ(taken, b.GetCapacity());
    b.Reserve(40);
    EXPECT_EQ(40, b.GetCapacity());
    const int* at = b.GetPtrAt(0);
    for (int i = 3; i < 40; ++i)
        b.Add(i);
    EXPECT_EQ(at, b.GetPtrAt(0));
    EXPECT_EQ(39, b[39]);

    // Emptied, the array keeps its room.
    b.RemoveAll();
    b.Add(7);
    EXPECT_EQ(40, b.GetCapacity());
}
