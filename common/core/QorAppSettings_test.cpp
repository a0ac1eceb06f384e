/*
 * Pins down how the settings store behaves for its callers: what a missing name returns, which
 * place an entry takes, how names are compared and how shared objects are fetched by class name.
 * Positions are not public, so the order test looks at them through a derived class.
 */
#include <gtest/gtest.h>
#include "QorAppSettings.h"

namespace {
// Store with a little public window on its protected lookup.
struct Store : CQorAppSettings {
    int IndexOf(CString name) { return GetIndex(name); }
};
} // namespace

TEST(QorAppSettings, MissingNameGivesEmptyVariant)
{
    CQorAppSettings s;
    EXPECT_FALSE(s.Exists(L"Path_Work"));
    RyVariant v = s.Get(L"Path_Work");
    EXPECT_EQ(RyVariant::TypeEmpty, v.GetType());
    EXPECT_EQ(nullptr, v.GetLPVOID(L"CPaneOutputView"));
    // An empty variant gives null for an empty class name too.
    EXPECT_EQ(nullptr, v.GetLPVOID(L""));
    s.Remove(L"Path_Work"); // changes nothing
    EXPECT_FALSE(s.Exists(L"Path_Work"));
}

TEST(QorAppSettings, OrderReplaceAndRemove)
{
    Store s;
    s.Set(L"Path_Work", RyVariant().Set(CString(L"C:\\Arbeit")));
    s.Set(L"UART_Port", RyVariant().Set(3));
    s.Set(L"Landscape", RyVariant().Set(true));
    s.Set(L"UART_Port", RyVariant().Set(5)); // kept at its first place
    EXPECT_EQ(0, s.IndexOf(L"Path_Work"));
    EXPECT_EQ(1, s.IndexOf(L"UART_Port"));
    EXPECT_EQ(2, s.IndexOf(L"Landscape"));
    EXPECT_EQ(-1, s.IndexOf(L"CAN_Baud"));
    EXPECT_EQ(5, s.Get(L"UART_Port").GetInt());

    s.Remove(L"UART_Port");
    EXPECT_FALSE(s.Exists(L"UART_Port"));
    // Removing the middle entry moves Landscape from 2 to 1; the value checks below show that the
    // values moved along with the names.
    EXPECT_EQ(0, s.IndexOf(L"Path_Work"));
    EXPECT_EQ(1, s.IndexOf(L"Landscape"));
    EXPECT_EQ(CString(L"C:\\Arbeit"), s.Get(L"Path_Work").GetString());
    EXPECT_TRUE(s.Get(L"Landscape").GetBool());

    s.Set(L"UART_Port", RyVariant().Set(7)); // a new name goes to the end
    EXPECT_EQ(2, s.IndexOf(L"UART_Port"));

    s.RemoveAll();
    EXPECT_FALSE(s.Exists(L"Path_Work"));
    EXPECT_EQ(-1, s.IndexOf(L"Landscape"));
}

TEST(QorAppSettings, NamesAreExact)
{
    CQorAppSettings s;
    s.Set(L"Language", RyVariant().Set(CString(L"DE")));
    // A name differing only in case makes a second entry and leaves the first alone.
    s.Set(L"language", RyVariant().Set(CString(L"EN")));
    EXPECT_EQ(CString(L"DE"), s.Get(L"Language").GetString());
    EXPECT_EQ(CString(L"EN"), s.Get(L"language").GetString());
    EXPECT_FALSE(s.Exists(L"LANGUAGE"));
    EXPECT_FALSE(s.Exists(L"Language "));
    EXPECT_FALSE(s.Exists(L" Language"));
    s.Remove(L"language");
    EXPECT_TRUE(s.Exists(L"Language"));
}

TEST(QorAppSettings, SharedObjectsByClassName)
{
    int outputPane = 0, otherPane = 0;
    CQorAppSettings s;
    s.Set(L"OutputView", RyVariant().Set(&outputPane, CString(L"CPaneOutputView")));
    EXPECT_EQ(&outputPane, s.Get(L"OutputView").GetLPVOID(L"CPaneOutputView"));
    // The class name is matched without regard to case, unlike the key, which fails two lines
    // further down when written in lower case.
    EXPECT_EQ(&outputPane, s.Get(L"OutputView").GetLPVOID(L"cpaneoutputVIEW"));
    // A wrong class name yields null instead of a pointer of another type.
    EXPECT_EQ(nullptr, s.Get(L"OutputView").GetLPVOID(L"CPanePropertyView"));
    EXPECT_EQ(nullptr, s.Get(L"outputview").GetLPVOID(L"CPaneOutputView"));

    // Registering again replaces the earlier object.
    s.Set(L"OutputView", RyVariant().Set(&otherPane, CString(L"CPaneOutputView")));
    EXPECT_EQ(&otherPane, s.Get(L"OutputView").GetLPVOID(L"CPaneOutputView"));

    // Get hands out a copy; changing it leaves the store alone.
    RyVariant copy = s.Get(L"OutputView");
    // This changes both pointer and class name of the copy, so a store sharing the variant would
    // fail the next check.
    copy.Set(&outputPane, CString(L"CPanePropertyView"));
    EXPECT_EQ(&otherPane, s.Get(L"OutputView").GetLPVOID(L"CPaneOutputView"));
}
