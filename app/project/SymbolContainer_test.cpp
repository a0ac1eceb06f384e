/*
 * Checks the part of a symbol container that lives in memory: default values, ports counted by
 * kind, drawing order, deep copy, the conversion of an editor item and the check of alphabet
 * pairs. No test here opens a database. Each test builds its own container, so the tests share
 * nothing but the alphabet pair for new containers, and the one call that could change it passes a
 * pair that must be refused.
 */
#include "SymbolContainer.h"
#include "ProjectTestUtil.h"
#include "VectorGraphItem.h"

using namespace projtest;

TEST(SymbolContainer, NewContainerIsEmpty)
{
    CSymbolContainer s;
    EXPECT_EQ(1, s.GetVersion());
    EXPECT_EQ(-1, s.GetSymbolID());
    EXPECT_FALSE(s.IsLoaded());
    EXPECT_EQ(0, s.GetLocalID());
    EXPECT_EQ(0, s.m_Ports.GetSize() + s.m_Properties.GetSize() + s.m_GfxItems.GetSize() + s.m_UserObjects.GetSize());
    EXPECT_EQ(-1.0, s.m_dZoom);
}

TEST(SymbolContainer, PortsAreCountedByKind)
{
    CSymbolContainer s;
    s.AddInputPort(L"a", 1);
    s.AddOutputPort(L"b", 1);
    s.AddInputPort(L"c", 2);
    s.AddOutputPort(L"d", 2);
    // The index counts within the kind: kind 2 at 0 is "b", although "b" stands second in the
    // whole list.
    ASSERT_NE(nullptr, s.GetPort(2, 0));
    EXPECT_EQ(CString(L"b"), s.GetPort(2, 0)->Name);
    EXPECT_EQ(2, s.GetPortCount(1));
    EXPECT_EQ(nullptr, s.GetPort(1, 2));
    EXPECT_EQ(nullptr, s.GetPort(3, 0));
    // The second input is "c" at place 2 of the whole list, so "d" moves up from 3 to 2. Removing
    // a local variable that does not exist changes nothing.
    s.RemovePort(1, 1);
    ASSERT_EQ(3, s.m_Ports.GetSize());
    EXPECT_EQ(CString(L"d"), s.m_Ports[2].Name);
    s.RemovePort(3, 0);
    EXPECT_EQ(3, s.m_Ports.GetSize());
}

TEST(SymbolContainer, AddGfxItemAtFront)
{
    CSymbolContainer s;
    for (int i = 0; i < 3; ++i)
        s.AddGfxItem(false).Page = i + 1;
    // An insert at the front moves pages 1, 2 and 3 to places 1 to 3, so place 3 now holds page 3.
    CSymbolContainer::GFXITEM& first = s.AddGfxItem(true);
    EXPECT_EQ(1, first.LineWeight);
    EXPECT_EQ(0, first.Page);
    EXPECT_EQ(0, s.m_GfxItems[0].Page);
    EXPECT_EQ(3, s.m_GfxItems[3].Page);
}

TEST(SymbolContainer, CopyIsDeepAndKeepsEveryAttachment)
{
    CArray<CSymbolContainer::LIBRARY_ENTRY, const CSymbolContainer::LIBRARY_ENTRY&> entries;
    CSymbolContainer copy;
    std::string expected;
    {
        // The inner block ends the source's life before the comparison, so a pointer shared with
        // the copy would be left dangling.
        CSymbolContainer source;
        FillSample(source);
        source.SetLocalID(42);
        source.GetFlags().Set(1);
        CSymbolContainer::USEROBJECT& picture = source.AddUserObject();
        picture.ObjectName = L"photo.bmp";
        picture.bitmap = MakeBitmap(4, 4, 32, 3);
        picture.owns = true;
        expected = Describe(source);
        copy.Copy(source);
    }
    // The source is gone with its buffers; the copy has its own.
    EXPECT_EQ(expected, Describe(copy));
    EXPECT_EQ(42, copy.GetLocalID());
    EXPECT_TRUE(copy.GetFlags().IsSet(1));
    ASSERT_EQ(2, copy.m_UserObjects.GetSize());
    EXPECT_NE(nullptr, copy.m_UserObjects[1].bitmap);
    // Reset empties the model but keeps the local id.
    copy.Reset();
    EXPECT_EQ(42, copy.GetLocalID());
    EXPECT_EQ(0, copy.m_UserObjects.GetSize());
}

TEST(SymbolContainer, AssignTakesTheEditorItem)
{
    VECTORGRAPH_ITEM item;
    EXPECT_EQ(CString(L"Arial"), item.FontFace);
    EXPECT_EQ(117, item.FontSize);
    EXPECT_EQ(-999, item.OrigPos1.x);
    item.Titel = L"a<b";
    item.Type = VECTORGRAPH_ITEM::TAG;
    item.UTag = L"Delay";
    item.UValue = L"0x0001";
    item.Col1 = 7;
    item.Orientation = 270;
    item.Zoom = 2.0;
    // The zoom must be set first: 11 at zoom 2.0 gives 5 as the unzoomed start, while Pos1 keeps
    // 11.
    item.SetStartPoint(11, 20);
    item.Pos2 = {30, 40};
    item.FontFlags = 2;
    item.Page = 1;
    EXPECT_EQ(5, item.OrigPos1.x);
    EXPECT_EQ(VECTORGRAPH_ITEM::BOX, item.SetTypeFromName(L"BOX"));
    EXPECT_EQ(VECTORGRAPH_ITEM::BOX, item.SetTypeFromName(L"box"));
    CSymbolContainer s;
    CSymbolContainer::GFXITEM& g = s.AddGfxItem(false);
    g.Assign(item);
    EXPECT_EQ(CString(L"a&lt;b"), g.Titel);
    EXPECT_EQ(1, g.Type);
    EXPECT_EQ(CString(L"Delay"), g.UTag);
    EXPECT_EQ(270.0, g.Orientation);
    EXPECT_EQ(11, g.Pos1.x);
    EXPECT_EQ(40, g.Pos2.y);
    EXPECT_EQ(2, g.FontFlags);
    EXPECT_EQ(1, g.Page);
}

TEST(SymbolContainer, AlphabetPairIsChecked)
{
    CString plain, stored;
    CSymbolContainer::GetCodeAlphabets(plain, stored);
    EXPECT_EQ(CString(CSymbolContainer::DEFAULT_CODE_ALPHABET_PLAIN), plain);
    EXPECT_TRUE(CSymbolContainer::IsValidAlphabetPair(plain, stored));
    // Swapping the two is a valid pair of its own.
    EXPECT_TRUE(CSymbolContainer::IsValidAlphabetPair(stored, plain));
    CString withQuote = plain;
    withQuote.SetAt(0, L'\'');
    EXPECT_FALSE(CSymbolContainer::IsValidAlphabetPair(withQuote, stored));
    EXPECT_FALSE(CSymbolContainer::IsValidAlphabetPair(plain.Left(89), stored.Left(89)));
    // Still 90 characters long, but with one doubled and so another one missing.
    CString twice = stored;
    twice.SetAt(1, twice[0]);
    EXPECT_FALSE(CSymbolContainer::IsValidAlphabetPair(plain, twice));
    EXPECT_FALSE(CSymbolContainer::SetCodeAlphabets(withQuote, stored));
}
