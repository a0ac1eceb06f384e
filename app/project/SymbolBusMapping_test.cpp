/*
 * Checks how a symbol finds its bus kind, rewrites bus indexes in its body code, fills its tag
 * texts, judges ports as bool and moves graphic items. Each test builds a CSymbolContainer in
 * memory, calls one of these methods and compares the text or order it leaves, so neither a file
 * nor a database is needed. Several steps build on the state the previous one left, above all the
 * moves of graphic items, so their order matters.
 */
#include "SymbolContainer.h"
#include "ProjectTestUtil.h"
#include "VectorGraphItem.h"

namespace {

// Adds a property that differs from an ordinary one by its Desc, the only field GetBusKind looks
// at.
void AddMarker(CSymbolContainer& s, const wchar_t* desc)
{
    CSymbolContainer::PROPERTY& p = s.AddProperty();
    p.Name = L"INTERN";
    p.Type = CSymbolContainer::PROP_BOOL;
    p.Value = 1;
    p.Static = true;
    p.Desc = desc;
}

} // namespace

TEST(SymbolBusMapping, BusKind)
{
    CSymbolContainer s;
    s.SetDescription(L"CAN_Variable");
    // The description alone is not enough: the kind appears once the symbol has a property,
    // whatever that property says.
    EXPECT_EQ(CString(), s.GetBusKind());
    s.AddProperty().Desc = L"anything";
    EXPECT_EQ(CString(L"CAN_Variable"), s.GetBusKind());

    CSymbolContainer m;
    AddMarker(m, L"CAN_MSG");
    m.AddProperty();
    AddMarker(m, L"CANOPEN");
    // The search starts at the last property, so CANOPEN is met before CAN_MSG.
    EXPECT_EQ(CString(L"CANOPEN"), m.GetBusKind());
    CSymbolContainer plain;
    // Markers are compared with exact case, so the lower-case one does not count.
    AddMarker(plain, L"can_msg");
    EXPECT_EQ(CString(), plain.GetBusKind());
}

TEST(SymbolBusMapping, RewritesOfTheIndexes)
{
    // Each case gives the code, the call and the text wanted. Besides plain rewrites they cover a
    // second occurrence, an index that is no number, an _os ahead of the token and a missing
    // closing bracket.
    struct CASE
    {
        const wchar_t* code;
        int op;   // 0 tx blocks (a), 1 variables (a, b), 2 CANopen pointers (a)
        int a, b;
        const wchar_t* want;
    } cases[] = {
        {L"_F_BLOCK_TX0_os = Block; _F_BLOCK_TX0_os = 1;", 0, 2, 0, L"_F_BLOCK_TX3_os = Block; _F_BLOCK_TX0_os = 1;"},
        {L"_F_BLOCK_TXabc_os = B;", 0, 0, 0, L"_F_BLOCK_TX1_os = B;"},
        {L"_os _F_BLOCK_TX0 = B;", 0, 4, 0, L"_os _F_BLOCK_TX0 = B;"},
        {L"Out = os_iaRxVarValue[0];\r\nTrigger = os_cRxMsgReceived_os[0];", 1, 5, 7,
         L"Out = os_iaRxVarValue[5];\r\nTrigger = os_cRxMsgReceived_os[7];"},
        {L"_iaTxVarValue_os[0] = In; os_F_TriggerTx_os._F_TRIGGER_TX[3] = 1;", 1, 5, 7,
         L"_iaTxVarValue_os[5] = In; os_F_TriggerTx_os._F_TRIGGER_TX[7] = 1;"},
        {L"a = os_iaRxVarValue[1]; b = os_iaRxVarValue[2];", 1, 9, 0, L"a = os_iaRxVarValue[9]; b = os_iaRxVarValue[2];"},
        {L"Out = os_iaRxVarValue[0", 1, 5, 7, L"Out = os_iaRxVarValue[0"},
        {L"x = os_CanOpenPointer[0]; y = os_CanOpenPointer[100];", 2, 12, 0,
         L"x = os_CanOpenPointer[12]; y = os_CanOpenPointer[12];"},
        {L"x = os_CanOpenPointer[0]; y = os_CanOpenPointer[", 2, 3, 0, L"x = os_CanOpenPointer[3]; y = os_CanOpenPointer["},
    };
    // A fresh symbol per case, so no rewrite sees code left by another.
    for (const CASE& c : cases) {
        CSymbolContainer s;
        s.SetBodyCode(c.code);
        if (c.op == 0)
            s.MapTxBlocks(c.a);
        else if (c.op == 1)
            s.MapCanVariables(c.a, c.b);
        else
            s.MapCanOpenPointers(c.a);
        EXPECT_EQ(CString(c.want), s.GetBodyCode()) << CString(c.code).ToNarrow();
    }
}

TEST(SymbolBusMapping, TagTexts)
{
    CSymbolContainer s;
    CSymbolContainer::PROPERTY& delay = s.AddProperty();
    delay.Name = L"Delay";
    delay.Type = CSymbolContainer::PROP_INT;
    // 65537 is 0x10001; the text keeps the low four hex digits, 0x0001.
    delay.Value = 65537;
    CSymbolContainer::PROPERTY& on = s.AddProperty();
    on.Name = L"On";
    on.Type = CSymbolContainer::PROP_BOOL;
    on.Value = 1;
    CSymbolContainer::PROPERTY& label = s.AddProperty();
    label.Name = L"Label";
    // The type is left at its default and the value still comes out in hex: 26 is 0x001A.
    label.Value = 26;
    const wchar_t* tags[] = {L"Delay", L"On", L"Label", L"Missing"};
    for (const wchar_t* tag : tags) {
        CSymbolContainer::GFXITEM& item = s.AddGfxItem(false);
        item.Type = VECTORGRAPH_ITEM::TAG;
        item.UTag = tag;
        item.UValue = L"old";
    }
    // Names an existing property but is not a TAG item, so its text must stay empty.
    CSymbolContainer::GFXITEM& text = s.AddGfxItem(false);
    text.Type = VECTORGRAPH_ITEM::TEXT;
    text.UTag = L"Delay";
    s.UpdateTagTexts();
    EXPECT_EQ(CString(L"0x0001"), s.m_GfxItems[0].UValue);
    EXPECT_EQ(CString(L"true"), s.m_GfxItems[1].UValue);
    EXPECT_EQ(CString(L"0x001A"), s.m_GfxItems[2].UValue);
    EXPECT_EQ(CString(L"old"), s.m_GfxItems[3].UValue);
    EXPECT_EQ(CString(), s.m_GfxItems[4].UValue);
    on.Value = 0;
    s.UpdateTagTexts();
    EXPECT_EQ(CString(L"false"), s.m_GfxItems[1].UValue);
}

TEST(SymbolBusMapping, BoolPortsAndReorder)
{
    CSymbolContainer s;
    s.AddInputPort(L"A", CSymbolContainer::PORT_INT);
    s.AddOutputPort(L"B", CSymbolContainer::PORT_INT);
    CSymbolContainer::GFXITEM item;
    item.Type = VECTORGRAPH_ITEM::PORTO;
    item.Titel = L"A";   // names only an input
    // True because no output is called A, not because of the type: the input A is an INT.
    EXPECT_TRUE(s.IsBoolPort(item));
    item.Titel = L"B";
    EXPECT_FALSE(s.IsBoolPort(item));
    item.Type = VECTORGRAPH_ITEM::PORTI;
    item.Titel = L"A";
    EXPECT_FALSE(s.IsBoolPort(item));

    // Page serves as a name tag: the items start as 0, 1, 2, 3 and can be followed through the
    // moves.
    for (int i = 0; i < 4; ++i)
        s.AddGfxItem(false).Page = i;
    EXPECT_EQ(0, s.ReorderGfxItem(0, true, false));
    EXPECT_EQ(0, s.m_GfxItems[0].Page);
    // Item 1 goes to the end: 0, 2, 3, 1.
    EXPECT_EQ(3, s.ReorderGfxItem(1, false, true));
    EXPECT_EQ(1, s.m_GfxItems[3].Page);
    EXPECT_EQ(2, s.m_GfxItems[1].Page);
    // Index 4 is one past the last item, so nothing moves.
    EXPECT_EQ(-1, s.ReorderGfxItem(4, false, false));
    // Item 3 goes to the front: 3, 0, 2, 1.
    EXPECT_EQ(0, s.ReorderGfxItem(2, true, true));
    EXPECT_EQ(3, s.m_GfxItems[0].Page);
    // Item 0 steps over one neighbour: 3, 2, 0, 1.
    EXPECT_EQ(2, s.ReorderGfxItem(1, false, false));
    EXPECT_EQ(0, s.m_GfxItems[2].Page);
}
