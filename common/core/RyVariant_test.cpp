/*
 * Checks that a variant keeps separate slots behind one current kind. A Set writes its own slot
 * and changes the kind, ToString follows the kind, and the getters read raw slots whatever the
 * kind is. Several tests therefore set one variant repeatedly and look at what the earlier calls
 * left behind. Because Set and Add return the variant itself, values are built in chained calls,
 * and the last call decides the kind.
 */
#include <gtest/gtest.h>
#include "RyVariant.h"

TEST(RyVariant, NewVariantIsEmpty)
{
    RyVariant v;
    EXPECT_EQ(RyVariant::TypeEmpty, v.GetType());
    EXPECT_EQ(CString(L"<empty>"), v.ToString());
    EXPECT_EQ(0, v.GetInt());
    EXPECT_EQ(0ull, v.GetULONGLONG());
    EXPECT_EQ(0.0, v.GetDouble());
    EXPECT_TRUE(v.GetString().IsEmpty());
    EXPECT_TRUE(v.GetPointerType().IsEmpty());
    EXPECT_EQ(COleDateTime::invalid, v.GetDateTime().GetStatus());
    EXPECT_EQ(0, v.GetArraySize());
    EXPECT_EQ(nullptr, v.GetVar(0));
    EXPECT_EQ(nullptr, v.GetIcon());
    EXPECT_EQ(nullptr, v.GetBitmapPtr());
    // The empty name matches the empty stored name here, so the null comes from the pointer slot
    // and not from a mismatch.
    EXPECT_EQ(nullptr, v.GetLPVOID(L""));  // no pointer ever stored
}

TEST(RyVariant, KindsAndTextForms)
{
    struct Case {
        // Held by value: the Set calls below return a reference to a temporary that is gone once
        // the table is built.
        RyVariant value;
        RyVariant::Type type;
        const wchar_t* text;
    };
    // The hex forms are padded to the width of the kind: 31 gives two digits as a byte, four as a
    // word and eight as a double word. The icon and bitmap addresses are made up, which works
    // because the variant only stores and prints them. The smallest long is written as a
    // subtraction because 2147483648 does not fit a long.
    Case cases[] = {
        {RyVariant().Set(true), RyVariant::TypeBool, L"TRUE"},
        {RyVariant().Set(false), RyVariant::TypeBool, L"FALSE"},
        {RyVariant().Set(-5), RyVariant::TypeInt, L"-5"},
        {RyVariant().Set(-2147483647L - 1), RyVariant::TypeLong, L"-2147483648"},
        {RyVariant().Set((short)-1), RyVariant::TypeShort, L"-1"},
        {RyVariant().Set(2.5), RyVariant::TypeDouble, L"2.500000"},
        {RyVariant().Set(-0.25f), RyVariant::TypeFloat, L"-0.250000"},
        {RyVariant().Set((unsigned char)31), RyVariant::TypeByte, L"0x1F"},
        {RyVariant().Set((unsigned short)31), RyVariant::TypeWord, L"0x001F"},
        {RyVariant().Set((unsigned long)31), RyVariant::TypeDWord, L"0x0000001F"},
        {RyVariant().Set((unsigned long)0xFFFFFFFF), RyVariant::TypeDWord, L"0xFFFFFFFF"},
        {RyVariant().Set(CString(L"Pfad C:\\x")), RyVariant::TypeString, L"Pfad C:\\x"},
        {RyVariant().Set(12345678901234567890ull), RyVariant::TypeULongLong, L"12345678901234567890"},
        {RyVariant().Set((void*)0x1234abcd, CString(L"CNoxFlags")), RyVariant::TypePointer, L"0x1234ABCD"},
        {RyVariant().Set((HICON)0xbeef), RyVariant::TypeIcon, L"[ICON 0000beef]"},
        {RyVariant().Set((CBitmap*)0xa0b0c), RyVariant::TypeBitmap, L"[Bitmap 000a0b0c]"},
        {RyVariant().Set(COleDateTime(2024, 3, 5, 7, 8, 9)), RyVariant::TypeDateTime, L"05.03.2024 7:08:09"},
        {RyVariant().Set(CString()), RyVariant::TypeString, L""},
    };
    for (Case& c : cases) {
        EXPECT_EQ(c.type, c.value.GetType()) << c.text;
        EXPECT_EQ(CString(c.text), c.value.ToString());
    }
}

TEST(RyVariant, GettersReadTheirOwnSlots)
{
    RyVariant v;
    v.Set(CString(L"Text"));
    v.Set(3.5);
    EXPECT_EQ(CString(L"Text"), v.GetString()); // other slots keep their content
    EXPECT_EQ(3.5, v.GetDouble());
    EXPECT_EQ(CString(L"3.500000"), v.ToString());

    // The low bytes come first in memory, so the narrower getters see the low end of the number:
    // 0x5678 as a word, 0x78 as a byte. GetBool looks at that lowest byte alone.
    v.Set(0x12345678);
    EXPECT_EQ(0x12345678, v.GetInt());
    EXPECT_EQ(0x12345678, v.GetLong());
    EXPECT_EQ(0x12345678ul, v.GetDWORD());
    EXPECT_EQ(0x5678, v.GetWORD());
    EXPECT_EQ(0x78, v.GetBYTE());
    EXPECT_TRUE(v.GetBool());

    v.Set((short)5);
    EXPECT_EQ(5, v.GetShort());
    EXPECT_EQ(0x12340005, v.GetInt()); // the higher bytes stay
    EXPECT_EQ(CString(L"5"), v.ToString());

    // A bool is one byte wide: 0x12340005 loses only its 05.
    v.Set(false);
    EXPECT_FALSE(v.GetBool());
    EXPECT_EQ(0x12340000, v.GetInt());

    RyVariant w;
    w.Set(1.0);
    EXPECT_EQ(0x3FF0000000000000ull, w.GetULONGLONG()); // the raw bytes of the double
    // The set bits of 1.0 lie in the upper four bytes, so the lower four read as zero.
    EXPECT_EQ(0, w.GetInt());
    w.Set((unsigned char)0xAB);
    EXPECT_EQ(0x3FF00000000000ABull, w.GetULONGLONG());
}

TEST(RyVariant, TypedPointerNeedsItsClassName)
{
    int object = 0;
    RyVariant v;
    v.Set(&object, CString(L"CPaneOutputView"));
    EXPECT_EQ(&object, v.GetLPVOID(L"CPaneOutputView"));
    EXPECT_EQ(&object, v.GetLPVOID(L"cpaneoutputview"));
    EXPECT_EQ(&object, v.GetLPVOID(L"CPANEOUTPUTVIEW"));
    EXPECT_EQ(nullptr, v.GetLPVOID(L"CPanePropertyView"));
    // Only case is levelled before the comparison; the trailing space counts.
    EXPECT_EQ(nullptr, v.GetLPVOID(L"CPaneOutputView "));
    EXPECT_EQ(nullptr, v.GetLPVOID(L""));
    EXPECT_EQ(CString(L"CPaneOutputView"), v.GetPointerType());

    // The kind is not tested: a later bitmap shares the pointer slot.
    CBitmap bitmap;
    // This Set replaces the pointer and the kind but leaves the type name, so the old name still
    // matches below and yields the bitmap's address.
    v.Set(&bitmap);
    EXPECT_EQ(&bitmap, v.GetBitmapPtr());
    EXPECT_EQ((void*)&bitmap, v.GetLPVOID(L"CPaneOutputView"));
}

TEST(RyVariant, DatesAndInvalidDates)
{
    COleDateTime date(2026, 12, 15, 4, 30, 0);
    RyVariant v;
    v.Set(date);
    EXPECT_EQ(date.m_dt, v.GetDateTime().m_dt);
    EXPECT_EQ(COleDateTime::valid, v.GetDateTime().GetStatus());

    COleDateTime bad(2026, 2, 30, 0, 0, 0);
    ASSERT_EQ(COleDateTime::invalid, bad.GetStatus());
    // A nonzero value is planted so that the 0.0 read back must come from Set, which stores 0.0
    // for a date whose status is not valid.
    bad.m_dt = 1234.5; // an invalid date's value is not kept either
    v.Set(bad);
    EXPECT_EQ(RyVariant::TypeDateTime, v.GetType());
    EXPECT_EQ(COleDateTime::invalid, v.GetDateTime().GetStatus());
    EXPECT_EQ(0.0, v.GetDateTime().m_dt);
    EXPECT_EQ(CString(L"-/-"), v.ToString());

    // 0.0 is midnight of 30 December 1899. The date slot has no status of its own and uses 0.0 as
    // its mark for invalid, so this one real date cannot be told apart.
    v.Set(COleDateTime(0.0)); // the epoch itself reads back invalid
    EXPECT_EQ(COleDateTime::invalid, v.GetDateTime().GetStatus());
    EXPECT_EQ(CString(L"-/-"), v.ToString());
}

TEST(RyVariant, ArraysCopyTheirElements)
{
    RyVariant v;
    v.Set(7);
    // Add changes the kind but does not touch the value area, so the 7 set before is still
    // readable and does not become an element.
    v.Add(RyVariant().Set(CString(L"eins")));
    EXPECT_EQ(RyVariant::TypeArray, v.GetType());
    EXPECT_EQ(1, v.GetArraySize());
    EXPECT_EQ(7, v.GetInt());
    v.Add(RyVariant().Set(2));
    ASSERT_EQ(2, v.GetArraySize());
    EXPECT_EQ(CString(L"eins"), v.GetVar(0)->GetString());
    EXPECT_EQ(2, v.GetVar(1)->GetInt());
    EXPECT_EQ(nullptr, v.GetVar(2));
    EXPECT_EQ(nullptr, v.GetVar(-1));
    EXPECT_EQ(CString(L"[eins]; [2]; "), v.ToString());

    RyVariant copy(v);
    // GetVar points into the copy's own array, so the change would show in v if the two shared
    // elements.
    copy.GetVar(0)->Set(CString(L"zwei"));
    EXPECT_EQ(CString(L"eins"), v.GetVar(0)->GetString());
    RyVariant assigned;
    assigned = v;
    // GetArray hands out the array itself, not a copy, so this changes the element inside
    // assigned.
    assigned.GetArray()->GetAt(1).Set(9);
    EXPECT_EQ(2, v.GetVar(1)->GetInt());
    EXPECT_EQ(7, assigned.GetInt());

    CArray<RyVariant, RyVariant> list;
    list.Add(RyVariant().Set(true));
    RyVariant nested;
    nested.Add(RyVariant().Set(1)).Add(RyVariant().Set(2));
    list.Add(nested);
    // The old and the new list both have two elements; appending would give four.
    v.Set(list);
    ASSERT_EQ(2, v.GetArraySize()); // replaced, not appended
    EXPECT_TRUE(v.GetVar(0)->GetBool());
    EXPECT_EQ(2, v.GetVar(1)->GetArraySize());
    // Emptying the source shows that v holds its own elements.
    list.RemoveAll();
    EXPECT_EQ(2, v.GetArraySize());
}

TEST(RyVariant, CopiesEveryField)
{
    HICON icon = (HICON)0x10;
    int object = 0;
    RyVariant v;
    // The chain fills the pointer, text, icon and value slots in turn. The date set next makes the
    // kind TypeDateTime, so the copy must carry over slots that do not belong to the current kind.
    v.Set(&object, CString(L"CNoxFlags")).Set(CString(L"Text")).Set(icon).Set(99ull);
    v.Set(COleDateTime(2000, 1, 1, 0, 0, 0));
    RyVariant c(v);
    EXPECT_EQ(RyVariant::TypeDateTime, c.GetType());
    EXPECT_EQ(99ull, c.GetULONGLONG());
    EXPECT_EQ(icon, c.GetIcon());
    EXPECT_EQ(CString(L"Text"), c.GetString());
    EXPECT_EQ(&object, c.GetLPVOID(L"CNoxFlags"));
    EXPECT_EQ(v.GetDateTime().m_dt, c.GetDateTime().m_dt);
}
