/*
 * Tests the default dictionaries and the CANopen edit model on project models held in memory. Most
 * tests fill a block with CCanOpenDefaults::Fill, AddUserObject or both, put a CCanOpenEditModel
 * on the project and then check the results of its calls together with the block itself. Because
 * the model edits the project's block directly, the tests can hold a reference to that block and
 * see each change at once. Dump turns a block into text, which lets a test show that a refused or
 * undone change left nothing behind.
 */
#include <gtest/gtest.h>
#include "BusTestUtil.h"
#include "CoreTestUtil.h"
#include "CanOpenDefaults.h"
#include "CanOpenEditModel.h"
#include "ProjectMainFrameModel.h"
#include <map>
#include <set>

namespace {

typedef CCanOpenEditModel::ENTRY ENTRY;
typedef CCanOpenEditModel::ELEMENT ELEMENT;

// A project model with the two settings the CANopen code depends on here: the master flag and the
// program id, which serves as the node id. With progId 5, "$NODEID+0x80" reads as 0x85. Declare it
// before the edit model, which keeps a pointer to it.
struct Project
{
    explicit Project(bool master, int progId = 254)
    {
        model.m_Project.config.ConfigFlags.Set(1, master);
        model.m_nGlobalProgId = progId;
    }
    CProjectMainFrameModel model;
};

int SubEntries(CProjectFile::CANOPEN& block)
{
    int count = 0;
    for (int i = 0; i < block.Dictionary.GetSize(); ++i)
        count += block.Dictionary[i]->Elements.GetSize();
    return count;
}

// A user object 0x2000 of one element per type, all mappable and writable.
ENTRY* AddUserObject(CProjectFile::CANOPEN& block, WORD index, std::initializer_list<BYTE> types, int objectType = 2)
{
    // The block takes over the entry, and the returned pointer is for looking at it later.
    // Sub-indexes run from 0 and equal the positions, which the tests rely on when they pass a
    // position. The entry is appended at the end, not sorted in by index.
    ENTRY* entry = new ENTRY();
    entry->EntryID = index;
    entry->EntryName = L"User";
    entry->ObjectType = objectType;
    entry->Enabled = true;
    BYTE sub = 0;
    for (BYTE type : types) {
        ELEMENT e;
        e.SubID = sub;
        e.ElementName.Format(L"Element %d", (int)sub);
        e.Type = type;
        e.Access = 3;
        e.PDO = 1;
        e.Value = L"0";
        entry->Elements.Add(e);
        ++sub;
    }
    block.Dictionary.Add(entry);
    return entry;
}

// The whole block as text, for comparisons.
CString Dump(CProjectFile::CANOPEN& b)
{
    // Covers the device fields, the entries and the listed element fields, but not PointerNumber.
    // A field added to the block must be added here as well, or the comparisons will not notice a
    // change in it.
    CString out, line;
    out.Format(L"%s|%u|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|%u|%s|%s\n", b.DeviceName.GetString(),
               (unsigned)b.HeartbeatTimer, b.Filename.GetString(), b.Fileversion.GetString(), b.Creator.GetString(),
               b.Modificator.GetString(), b.Comments.GetString(), b.VendorName.GetString(),
               b.VendorNumber.GetString(), b.ProductName.GetString(), b.ProductNumber.GetString(),
               b.RevisionNumber.GetString(), b.OrderCode.GetString(), (unsigned)b.SupportedBaudRate,
               b.VersionSoft.GetString(), b.VersionHard.GetString());
    for (int i = 0; i < b.Dictionary.GetSize(); ++i) {
        ENTRY* e = b.Dictionary[i];
        line.Format(L"%04X %s %d %d\n", (unsigned)e->EntryID, e->EntryName.GetString(), e->ObjectType,
                    (int)e->Enabled);
        out += line;
        for (int k = 0; k < e->Elements.GetSize(); ++k) {
            ELEMENT& el = e->Elements[k];
            line.Format(L"  %d %s %d %d %s %llu %d\n", (int)el.SubID, el.ElementName.GetString(), (int)el.Access,
                        (int)el.Type, el.Value.GetString(), el.NumValue, (int)el.PDO);
            out += line;
        }
    }
    return out;
}

} // namespace

TEST(CanOpenDefaults, SlaveAndMasterHaveTheirObjectsAndOnlyTheMandatoryOnesEnabled)
{
    // The tables of the communication objects give a slave 30 objects with
    // 129 sub-entries; a master adds 0x1028, 0x102A, five SDO clients and
    // the PDOs 5 to 9 and four more heartbeat consumers.
    const struct
    {
        bool master;
        int objects;
        int subEntries;
    } cases[] = {{false, 30, 129}, {true, 57, 295}};
    // The master's 57 objects are the slave's 30 plus 27: the two single objects, five SDO
    // clients, and four objects for each of five PDO numbers (communication and mapping, receive
    // and transmit), so 2 + 5 + 20.
    for (const auto& c : cases) {
        CProjectFile::CANOPEN block;
        CCanOpenDefaults::Fill(block, c.master, 254, false);
        EXPECT_EQ(c.objects, block.Dictionary.GetSize()) << c.master;
        EXPECT_EQ(c.subEntries, SubEntries(block)) << c.master;
        std::set<WORD> enabled;
        WORD last = 0;
        for (int i = 0; i < block.Dictionary.GetSize(); ++i) {
            ENTRY* e = block.Dictionary[i];
            // The strict comparison rules out duplicate indexes as well as a wrong order.
            EXPECT_GT(e->EntryID, last) << "ascending order";
            last = e->EntryID;
            if (e->Enabled)
                enabled.insert(e->EntryID);
            for (int k = 0; k < e->Elements.GetSize(); ++k)
                EXPECT_EQ(0, e->Elements[k].PointerNumber);
        }
        EXPECT_EQ((std::set<WORD>{0x1000, 0x1001, 0x1017, 0x1018, 0x1200}), enabled) << c.master;
    }
}

TEST(CanOpenDefaults, NodeIdValuesTakeTheGlobalProgId)
{
    CProjectFile::CANOPEN block;
    // Node 0x10 makes the sums easy to read: 0x180 + 0x10 = 0x190 and 0x580 + 0x10 = 0x590. Value
    // keeps the "$NODEID" text while NumValue holds the resolved number. Entries without "$NODEID"
    // show that the node id is not added to plain numbers. The block must be a master's, since the
    // 5 in 0x1016 counts the four additional heartbeat consumers.
    CCanOpenDefaults::Fill(block, true, 0x10, false);
    const struct
    {
        WORD index;
        int position;
        LPCWSTR text;
        ULONGLONG number;
    } cases[] = {
        {0x1800, 1, L"$NODEID+0x180", 0x190}, {0x1803, 1, L"$NODEID+0x480", 0x490},
        {0x1400, 1, L"$NODEID+0x200", 0x210}, {0x1404, 1, L"0x80000000", 0x80000000ULL},
        {0x1200, 2, L"$NODEID+0x580", 0x590}, {0x1014, 0, L"$NODEID+0x80", 0x90},
        {0x1018, 4, L"0xFFFFFFFF", 0xFFFFFFFFULL}, {0x1016, 0, L"5", 5},
    };
    for (const auto& c : cases) {
        ENTRY* entry = nullptr;
        for (int i = 0; i < block.Dictionary.GetSize(); ++i)
            if (block.Dictionary[i]->EntryID == c.index)
                entry = block.Dictionary[i];
        // Must be an ASSERT, because the next lines dereference the entry.
        ASSERT_NE(nullptr, entry) << c.index;
        EXPECT_STREQ(c.text, entry->Elements[c.position].Value) << c.index;
        EXPECT_EQ(c.number, entry->Elements[c.position].NumValue) << c.index;
    }
}

TEST(CanOpenEditModel, EmptyDictionaryGetsTheDefaultAndKeepsTheDeviceTexts)
{
    Project p(false);
    CProjectFile::CANOPEN& block = p.model.m_Project.canOpen;
    // Device fields are set while the dictionary is still empty, the case in which
    // BuildWorkingCopy fills in the defaults by itself.
    block.DeviceName = L"Pumpe";
    block.VendorName = L"Werk S\u00fcd";
    block.HeartbeatTimer = 500;
    CCanOpenEditModel edit(&p.model);
    edit.BuildWorkingCopy();
    EXPECT_EQ(30, block.Dictionary.GetSize());
    EXPECT_EQ(30, edit.m_aWorkDictionary.GetSize());
    EXPECT_STREQ(L"Pumpe", block.DeviceName);
    EXPECT_STREQ(L"Werk S\u00fcd", block.VendorName);
    EXPECT_EQ(500, block.HeartbeatTimer);
    // Filling in the defaults does not count as a user's change, so merely opening an untouched
    // project does not mark it as modified.
    EXPECT_FALSE(edit.m_bModified);
}

TEST(CanOpenEditModel, WorkingCopyEnablesMandatoryAndDisablesUnsupportedObjects)
{
    Project p(true);
    CProjectFile::CANOPEN& block = p.model.m_Project.canOpen;
    CCanOpenDefaults::Fill(block, true, 5, false);
    // Position 0 is 0x1000 because the default dictionary is in ascending order. Both mandatory
    // objects are switched off in the project so that the working copy has something to correct.
    block.Dictionary[0]->Enabled = false;   // 0x1000
    for (int i = 0; i < block.Dictionary.GetSize(); ++i)
        if (block.Dictionary[i]->EntryID == 0x1017)
            block.Dictionary[i]->Enabled = false;
    // AddUserObject enables the entry, so a 0 in the working copy can only come from
    // BuildWorkingCopy switching it off.
    ENTRY* unsupported = AddUserObject(block, 0x1010, {14}, 0);
    ENTRY* odd = AddUserObject(block, 0x2001, {2, 9, 0, 25, 36}, 2);
    (void)odd;
    CCanOpenEditModel edit(&p.model);
    edit.BuildWorkingCopy();
    // Keyed by index, so the checks do not depend on where the working copy places the appended
    // objects.
    std::map<WORD, CANOPEN_DICTIONARY_ENTRY*> work;
    for (int i = 0; i < edit.m_aWorkDictionary.GetSize(); ++i)
        work[edit.m_aWorkDictionary[i]->index] = edit.m_aWorkDictionary[i];
    EXPECT_EQ(1, work[0x1000]->enabled);
    EXPECT_EQ(1, work[0x1017]->enabled);
    EXPECT_EQ(0, work[0x1010]->enabled);
    EXPECT_TRUE(unsupported->Enabled) << "the project's flag stays";
    EXPECT_EQ(0, work[0x1005]->enabled);
    // Type codes become the canonical code of their band.
    const BYTE expected[] = {1, 9, 1, 26, 36};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(expected[k], work[0x2001]->elements[k].dataType) << k;
    for (WORD index : {0x1000, 0x1001, 0x1017, 0x1018, 0x1200})
        EXPECT_TRUE(CCanOpenEditModel::IsMandatory(index));
    // The two lists meet at the edges of the supported ranges: 0x1284 is the last SDO client and
    // 0x1285 is refused, 0x1409 is the last receive PDO and 0x140A is refused. From 0x2000 upwards
    // the checked indexes count as supported.
    for (WORD index : {0x1002, 0x1003, 0x1010, 0x1285, 0x140A, 0x1FFF})
        EXPECT_FALSE(CCanOpenEditModel::IsSupported(index)) << index;
    for (WORD index : {0x1005, 0x100A, 0x1014, 0x1019, 0x1028, 0x102A, 0x1284, 0x1409, 0x1A09, 0x2000, 0xFFFF})
        EXPECT_TRUE(CCanOpenEditModel::IsSupported(index)) << index;
}

TEST(CanOpenEditModel, AccessAndTypeTexts)
{
    const struct
    {
        BYTE access;
        // Bit 0 stands for read and bit 1 for write. The cases 0x11 and 0x13 show that the higher
        // bit does not change the text.
        LPCWSTR text;
    } access[] = {{0x11, L"read"}, {3, L"read, write"}, {0, L"n.a."}, {2, L"write"}, {0x13, L"read, write"}};
    for (const auto& c : access)
        EXPECT_STREQ(c.text, CCanOpenEditModel::GetCanOpenAccessText(c.access)) << (int)c.access;
    const struct
    {
        BYTE code;
        LPCWSTR text;
        BYTE canonical;
    } types[] = {
        {0, L"Boolean", 1},  {2, L"Boolean", 1},  {3, L"UINT8", 5},   {8, L"UINT16", 8},  {9, L"Unsupported data type", 9},
        {10, L"UINT32", 14}, {14, L"UINT32", 14}, {15, L"Unsupported data type", 15},     {24, L"INT8", 26},
        {29, L"INT16", 29},  {30, L"INT32", 32},  {33, L"Unsupported data type", 33},     {36, L"STRING", 36},
    };
    for (const auto& c : types) {
        // Needs a variable of its own, because the call writes the canonical code back through its
        // reference parameter.
        BYTE code = c.code;
        EXPECT_STREQ(c.text, CCanOpenEditModel::GetCanOpenDataTypeText(code)) << (int)c.code;
        EXPECT_EQ(c.canonical, code) << (int)c.code;
    }
}

TEST(CanOpenEditModel, ValuesAreCheckedAgainstTheRangeOfTheirType)
{
    Project p(false, 5);
    CProjectFile::CANOPEN& block = p.model.m_Project.canOpen;
    // Positions 0 to 5 are INT8, UINT8, INT16, INT32, UINT32 and UINT16; the first column of the
    // table below picks one of them.
    AddUserObject(block, 0x2000, {26, 5, 29, 32, 14, 8});
    CCanOpenEditModel edit(&p.model);
    const struct
    {
        int position;
        LPCWSTR text;
        bool accepted;
        ULONGLONG number;
        LPCWSTR message;
    } cases[] = {
        {0, L"-128", true, (ULONGLONG)-128LL, L""},
        {0, L"-129", false, 0, L"-128 <= Value <= 127"},
        {0, L"200", false, 0, L"-128 <= Value <= 127"},
        {1, L"256", false, 0, L"0 <= Value <= 255"},
        {1, L"-1", false, 0, L"0 <= Value <= 255"},
        {1, L"0xFF", true, 255, L""},
        {2, L"-32769", false, 0, L"-32768 <= Value <= 32767"},
        {3, L"-2147483648", true, (ULONGLONG)-2147483648LL, L""},
        {3, L"2147483648", false, 0, L"-2147483648 <= Value <= 2147483647"},
        {4, L"0xFFFFFFFF", true, 0xFFFFFFFFULL, L""},
        {4, L"0x100000000", false, 0, L"0 <= Value <= 4294967295"},
        {4, L"$NODEID+0x80", true, 0x85, L""},
        {4, L"$NODEID", true, 5, L""},
        {5, L"65536", false, 0, L"0 <= Value <= 65535"},
        {5, L"FFh", true, 255, L""},
    };
    for (const auto& c : cases) {
        ELEMENT* element = edit.FindElement(0x2000, c.position);
        // Known old contents before each case, so that a refused value can be shown to leave both
        // the text and the number alone.
        element->Value = L"old";
        element->NumValue = 77;
        CString message, caption;
        CCanOpenEditModel::EnResult result = edit.EditValue(c.text, L"ENTRY_VALUE", 0x2000, c.position, message, caption);
        if (c.accepted) {
            EXPECT_EQ(CCanOpenEditModel::RESULT_STORED, result) << c.text;
            EXPECT_STREQ(c.text, element->Value);
            EXPECT_EQ(c.number, element->NumValue) << c.text;
        } else {
            EXPECT_EQ(CCanOpenEditModel::RESULT_REFUSED, result) << c.text;
            EXPECT_STREQ(c.message, message);
            EXPECT_STREQ(L"Wrong value", caption);
            EXPECT_STREQ(L"old", element->Value);
            EXPECT_EQ(77u, element->NumValue);
        }
    }
    EXPECT_TRUE(edit.m_bModified);
    CString message, caption;
    EXPECT_EQ(CCanOpenEditModel::RESULT_STORED, edit.EditValue(L"Drehzahl", L"ENTRY_TITLE", 0x2000, 1, message, caption));
    EXPECT_STREQ(L"Drehzahl", edit.FindElement(0x2000, 1)->ElementName);
    EXPECT_EQ(CCanOpenEditModel::RESULT_STORED, edit.EditValue(L"0x100", L"ENTRY_PDO", 0x2000, 1, message, caption));
    EXPECT_EQ(0, edit.FindElement(0x2000, 1)->PDO) << "cut to a byte";
    // Position 6 is one past the last of the six elements. An unknown position or index is
    // answered with RESULT_NONE, not with a refusal.
    EXPECT_EQ(CCanOpenEditModel::RESULT_NONE, edit.EditValue(L"1", L"ENTRY_VALUE", 0x2000, 6, message, caption));
    EXPECT_EQ(CCanOpenEditModel::RESULT_NONE, edit.EditValue(L"1", L"ENTRY_VALUE", 0x2999, 0, message, caption));
}

TEST(CanOpenEditModel, MappingBuildsTheValueAndRaisesTheCount)
{
    Project p(false);
    CProjectFile::CANOPEN& block = p.model.m_Project.canOpen;
    CCanOpenDefaults::Fill(block, false, 254, false);
    // UINT8, UINT16, Boolean and STRING at sub-indexes 0 to 3: the first two can be mapped, the
    // last two have no bit length. They are offered as candidates all the same and refused only
    // when applied.
    AddUserObject(block, 0x2000, {5, 8, 1, 36});
    CCanOpenEditModel edit(&p.model);

    std::vector<CCanOpenEditModel::MAPPING_CANDIDATE> receive, transmit;
    edit.GetMappingCandidates(true, receive);
    edit.GetMappingCandidates(false, transmit);
    auto offers = [](const std::vector<CCanOpenEditModel::MAPPING_CANDIDATE>& list, WORD index, BYTE sub) {
        for (const auto& c : list)
            if (c.index == index && c.subIndex == sub)
                return true;
        return false;
    };
    EXPECT_FALSE(offers(receive, 0x1001, 0)) << "Error Register is read only";
    EXPECT_TRUE(offers(transmit, 0x1001, 0));
    // Only the four user elements can be received, so receive[k] is the element with sub-index k.
    // The ASSERT protects the indexing that follows.
    ASSERT_EQ(4u, receive.size());
    EXPECT_STREQ(L"User  ->  Element 1 (ID: 0x2000 / SubID: 1)", receive[1].text);

    CString message, caption;
    // Position 2 is filled before position 1 on purpose: the count at position 0 must go up to 2
    // here and stay at 2 when position 1 follows.
    ASSERT_EQ(CCanOpenEditModel::RESULT_STORED, edit.ApplyMapping(0x1600, 2, receive[1], message, caption));
    ELEMENT* mapped = edit.FindElement(0x1600, 2);
    // Built from index 0x2000, sub-index 01 and bit length 0x10, which is 16 for a UINT16.
    EXPECT_STREQ(L"0x20000110", mapped->Value);
    EXPECT_EQ(0x20000110ULL, mapped->NumValue);
    EXPECT_STREQ(L"Mapping Entry 2 [User  ->  Element 1 (ID: 0x2000 / SubID: 1)]", mapped->ElementName);
    EXPECT_EQ(2u, edit.FindElement(0x1600, 0)->NumValue);
    EXPECT_STREQ(L"2", edit.FindElement(0x1600, 0)->Value);
    ASSERT_EQ(CCanOpenEditModel::RESULT_STORED, edit.ApplyMapping(0x1600, 1, receive[1], message, caption));
    EXPECT_EQ(2u, edit.FindElement(0x1600, 0)->NumValue) << "a lower position leaves the count";
    // Both positions map the same 16-bit element, so 16 + 16 = 32; mapping an object twice is
    // accepted.
    EXPECT_EQ(32, edit.GetMappedBits(0x1600));
    EXPECT_TRUE(edit.m_bModified);

    // Boolean and STRING have no bit length: refused, nothing changed.
    for (int k : {2, 3}) {
        // Dump includes the count at position 0, so this also shows that a refusal does not raise
        // it.
        CString before = Dump(block);
        message.Empty();
        EXPECT_EQ(CCanOpenEditModel::RESULT_REFUSED, edit.ApplyMapping(0x1600, 3, receive[k], message, caption));
        EXPECT_NE(-1, message.Find(L"0x2000 / SubID")) << k;
        EXPECT_STREQ(L"PDO Mapping", caption);
        EXPECT_STREQ(before, Dump(block));
    }
}

TEST(CanOpenEditModel, AFifthSixteenBitObjectInAFullPdoWarnsAndIsStored)
{
    Project p(false);
    CProjectFile::CANOPEN& block = p.model.m_Project.canOpen;
    CCanOpenDefaults::Fill(block, false, 254, false);
    AddUserObject(block, 0x2000, {8, 8, 8, 8, 8});
    CCanOpenEditModel edit(&p.model);
    std::vector<CCanOpenEditModel::MAPPING_CANDIDATE> list;
    edit.GetMappingCandidates(false, list);
    // Five user elements plus at least one default object, such as the Error Register 0x1001. That
    // object comes first in the list, so list[1] to list[5] are the 16-bit elements and the loop
    // can use the position as list index.
    ASSERT_GE(list.size(), 6u);
    CString message, caption;
    for (int position = 1; position <= 4; ++position) {
        EXPECT_EQ(CCanOpenEditModel::RESULT_STORED,
                  edit.ApplyMapping(0x1A00, position, list[position], message, caption)) << position;
    }
    // 4 * 16 = 64 bits fill the PDO exactly, which is still stored without a warning. The fifth
    // element brings it to 80 bits.
    EXPECT_EQ(64, edit.GetMappedBits(0x1A00));
    message.Empty();
    EXPECT_EQ(CCanOpenEditModel::RESULT_STORED_WARNING, edit.ApplyMapping(0x1A00, 5, list[5], message, caption));
    EXPECT_NE(-1, message.Find(L"80 Bit")) << bustest::Narrow(message);
    EXPECT_EQ(5u, edit.FindElement(0x1A00, 0)->NumValue);
}

TEST(CanOpenEditModel, AccessAndTypeChoicesOnlyForUserObjects)
{
    Project p(false);
    CProjectFile::CANOPEN& block = p.model.m_Project.canOpen;
    CCanOpenDefaults::Fill(block, false, 254, false);
    AddUserObject(block, 0x2000, {8, 8}, 2);
    // Object type 1 is an array and 2 a record; only this difference decides whether the element
    // type may be changed below.
    AddUserObject(block, 0x2001, {5, 8}, 1);
    CCanOpenEditModel edit(&p.model);
    EXPECT_FALSE(edit.SetAccess(0x1017, 0, 1));
    EXPECT_FALSE(edit.SetAccess(0x2000, 0, 3)) << "unchanged";
    // Neither a refused nor an unchanged access may mark the project as modified, so this is
    // checked before the first change that succeeds.
    EXPECT_FALSE(edit.m_bModified);
    EXPECT_TRUE(edit.SetAccess(0x2000, 0, 0));
    EXPECT_STREQ(L"n.a.", CCanOpenEditModel::GetCanOpenAccessText(edit.FindElement(0x2000, 0)->Access));
    EXPECT_TRUE(edit.m_bModified);
    // In the order of the type list: INT8, INT16, INT32, UINT8, UINT16, UINT32.
    const BYTE codes[] = {26, 29, 32, 5, 8, 14};
    for (int choice = 0; choice < 6; ++choice)
        EXPECT_EQ(codes[choice], CCanOpenEditModel::TypeOfChoice(choice));
    EXPECT_TRUE(edit.SetTypeByChoice(0x2000, 1, 0));
    EXPECT_EQ(26, edit.FindElement(0x2000, 1)->Type);
    EXPECT_FALSE(edit.SetTypeByChoice(0x2001, 1, 0)) << "an array keeps its type";
    EXPECT_EQ(8, edit.FindElement(0x2001, 1)->Type);
    EXPECT_FALSE(edit.SetTypeByChoice(0x1017, 0, 0));
}

TEST(CanOpenEditModel, RestoringTheCopyUndoesEveryChange)
{
    Project p(true, 7);
    CProjectFile::CANOPEN& block = p.model.m_Project.canOpen;
    block.DeviceName = L"Ger\u00e4t";
    block.Comments = L"Kommentar";
    // The device fields are kept here, so the copy has texts to bring back after
    // FillDefaultDictionary(false) has emptied them.
    CCanOpenDefaults::Fill(block, true, 7, true);
    AddUserObject(block, 0x2000, {8, 1});
    CString original = Dump(block);
    CCanOpenEditModel edit(&p.model);
    // The copy has to be taken before the first edit; RestoreCopy brings back the state of this
    // moment, not that of the model's construction.
    edit.TakeCopy();
    CString message, caption;
    edit.EditValue(L"12", L"ENTRY_VALUE", 0x2000, 0, message, caption);
    edit.SetAccess(0x2000, 1, 1);
    edit.FillDefaultDictionary(false);
    EXPECT_STRNE(original, Dump(block));
    edit.RestoreCopy();
    EXPECT_STREQ(original, Dump(block));
    // The copy is a deep one: changing the block again leaves it.
    edit.FindElement(0x2000, 0)->Value = L"99";
    // Dump takes a non-const block but only reads it, so the cast does not change the copy.
    EXPECT_STREQ(original, Dump(const_cast<CProjectFile::CANOPEN&>(edit.GetCopy())));
}

// The default dictionaries written as EDS for the Linux-side check of the
// communication objects (check_default_objects.py): the slave as filled,
// the master with every object enabled so that each gets its section.
TEST(CanOpenDefaultsSample, Write)
{
    char target[MAX_PATH] = {};
    // Does nothing in an ordinary test run: the files are written only when the environment
    // variable names a target directory.
    if (!GetEnvironmentVariableA("KELMIO_CANOPEN_DEFAULTS", target, MAX_PATH))
        GTEST_SKIP() << "KELMIO_CANOPEN_DEFAULTS not set";
    for (bool master : {false, true}) {
        // A fresh block for each role, so nothing of the slave's dictionary gets into the master's
        // file.
        CProjectFile::CANOPEN block;
        CCanOpenDefaults::Fill(block, master, 0x20, false);
        if (master)
            for (int i = 0; i < block.Dictionary.GetSize(); ++i)
                block.Dictionary[i]->Enabled = true;
        CANOPEN_DICTIONARY dictionary;
        CCanOpen::FromProject(block, dictionary);
        CString eds = CCanOpen::WriteEDS(&dictionary, &block);
        // The dictionary holds raw pointers and has to be freed by hand. This is done once the
        // text is complete and before the ASSERT, which leaves the function when it fails.
        CCanOpen::FreeDictionary(dictionary);
        ASSERT_TRUE(coretest::WriteAll(CString(target) + (master ? L"\\master.eds" : L"\\slave.eds"), bustest::Narrow(eds)));
    }
}
