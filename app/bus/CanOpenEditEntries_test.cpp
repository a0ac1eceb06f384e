/*
 * Tests the CANopen edit model: adding, changing and deleting dictionary entries, and reading and
 * writing EDS files. Editor supplies a project with a model on it; the import tests make a second
 * model once the project is prepared, as a model takes the device name and heartbeat when it is
 * made. Imports are judged by the result code, by the German message and by the entries found in
 * the block afterwards. Fixtures pass through ReadText as Windows-1252 text. Two sample tests
 * write files, and run when an environment variable names a folder.
 */
#include <gtest/gtest.h>
#include "BusTestUtil.h"
#include "CanOpenDefaults.h"
#include "CanOpenEditModel.h"
#include "CoreTestUtil.h"
#include "ProjectMainFrameModel.h"
#include "StringHelper.h"
#include <memory>

namespace {

typedef CCanOpenEditModel::ENTRY ENTRY;
typedef CCanOpenEditModel::ELEMENT ELEMENT;
typedef CCanOpenEditModel::ENTRY_VALUES VALUES;

// The master flag and the node number are set before the model is made and the working copy built.
// project is declared ahead of edit so that it is destroyed after it, as the model was given a
// pointer to it.
struct Editor
{
    explicit Editor(bool master = false)
    {
        project.m_Project.config.ConfigFlags.Set(1, master);
        // Node 0x10 is behind the numbers of later tests, such as 0x580 + 0x10 = 0x590.
        project.m_nGlobalProgId = 0x10;
        edit.reset(new CCanOpenEditModel(&project));
        edit->BuildWorkingCopy();
    }
    CProjectMainFrameModel project;
    std::unique_ptr<CCanOpenEditModel> edit;
    CProjectFile::CANOPEN& Block() { return project.m_Project.canOpen; }
};

// kind ends up in ObjectType: 0 for a variable, 1 for an array, 2 for a record; type and count
// give the elements.
VALUES Values(int index, LPCWSTR name, int kind, BYTE type, int count)
{
    VALUES v;
    v.index = index;
    v.name = name;
    v.kind = kind;
    v.type = type;
    v.count = count;
    return v;
}

// The first call asks for the length, the second converts. Because the byte count is passed, no
// terminator is counted, and ReleaseBuffer is told the length. Empty input gives n = 0 and an
// empty text.
CString ReadText(const CString& path)
{
    std::string bytes = coretest::ReadAll(path);
    int n = MultiByteToWideChar(1252, 0, bytes.data(), (int)bytes.size(), nullptr, 0);
    CString text;
    MultiByteToWideChar(1252, 0, bytes.data(), (int)bytes.size(), text.GetBuffer(n), n);
    text.ReleaseBuffer(n);
    return text;
}

// Every object and every sub-entry of two dictionaries, field by field.
void ExpectSameDictionary(CANOPEN_DICTIONARY& expected, CANOPEN_DICTIONARY& actual)
{
    // The sizes are asserted before anything is indexed. A failing ASSERT leaves just this helper,
    // so the calling test goes on after it.
    ASSERT_EQ(expected.GetSize(), actual.GetSize());
    for (int i = 0; i < expected.GetSize(); ++i) {
        CANOPEN_DICTIONARY_ENTRY& a = *expected[i];
        CANOPEN_DICTIONARY_ENTRY& b = *actual[i];
        SCOPED_TRACE(testing::Message() << "object 0x" << std::hex << a.index);
        EXPECT_EQ(a.index, b.index);
        EXPECT_STREQ(a.name, b.name);
        EXPECT_EQ(a.objectType, b.objectType);
        EXPECT_EQ(a.enabled, b.enabled);
        ASSERT_EQ(a.elements.GetSize(), b.elements.GetSize());
        for (int k = 0; k < a.elements.GetSize(); ++k) {
            CANOPEN_DICTIONARY_ELEMENT& x = a.elements[k];
            CANOPEN_DICTIONARY_ELEMENT& y = b.elements[k];
            SCOPED_TRACE(testing::Message() << "sub-entry " << k);
            EXPECT_EQ(x.subIndex, y.subIndex);
            EXPECT_STREQ(x.name, y.name);
            EXPECT_EQ(x.dataType, y.dataType);
            EXPECT_EQ(x.access, y.access);
            EXPECT_EQ(x.pdoMapping, y.pdoMapping);
            EXPECT_EQ(x.value, y.value);
            // The reader gives hexadecimal values back in decimal; the
            // node-relative forms stay as written.
            if (x.defaultValue.Find(L"$NODEID") >= 0 || y.defaultValue.Find(L"$NODEID") >= 0) {
                // One of the two texts with $NODEID is enough for the comparison, so a
                // node-relative form that came back as a plain number is found.
                EXPECT_STREQ(x.defaultValue, y.defaultValue);
            }
        }
    }
}

} // namespace

TEST(CanOpenEditEntries, NewEntriesAreSuggestedCheckedAndBuilt)
{
    Editor e;
    // The user objects start at 0x2000. Once 0x2005 is stored and the working copy rebuilt, the
    // suggestion is 0x2006: it goes on after the highest index and does not fill the gap below.
    EXPECT_EQ(0x2000, e.edit->SuggestIndex());
    CString message, caption;
    ASSERT_EQ(CCanOpenEditModel::RESULT_STORED, e.edit->AddEntry(Values(0x2005, L"Druck", 0, 8, 1), message, caption));
    e.edit->BuildWorkingCopy();
    EXPECT_EQ(0x2006, e.edit->SuggestIndex());

    ASSERT_EQ(CCanOpenEditModel::RESULT_STORED, e.edit->AddEntry(Values(0x2001, L"Temp", 1, 8, 3), message, caption));
    ENTRY* temp = e.edit->FindEntry(0x2001);
    ASSERT_NE(nullptr, temp);
    EXPECT_FALSE(temp->Enabled);
    EXPECT_EQ(1, temp->ObjectType);
    ASSERT_EQ(3, temp->Elements.GetSize());
    // In a new array the names count from 1 and the sub-indexes from 0: Temp_1 has sub-index 0,
    // Temp_3 has 2.
    for (int k = 0; k < 3; ++k) {
        CString name;
        name.Format(L"Temp_%d", k + 1);
        EXPECT_STREQ(name, temp->Elements[k].ElementName);
        EXPECT_EQ(k, temp->Elements[k].SubID);
        EXPECT_STREQ(L"0", temp->Elements[k].Value);
        EXPECT_EQ(1, temp->Elements[k].PDO);
        EXPECT_EQ(3, temp->Elements[k].Access);
        EXPECT_EQ(8, temp->Elements[k].Type);
    }
    // Sorted in: 0x2001 before 0x2005.
    int n = e.Block().Dictionary.GetSize();
    // The default objects lie below 0x2000, so the two user objects are the last ones, in index
    // order although 0x2005 was added first.
    EXPECT_EQ(0x2001, e.Block().Dictionary[n - 2]->EntryID);
    EXPECT_EQ(0x2005, e.Block().Dictionary[n - 1]->EntryID);

    // Four refusals: one just below the user range, the one with a caption, two from 0x7000 up and
    // one index already taken. The dictionary must keep its size each time.
    const struct
    {
        int index;
        LPCWSTR message;
        LPCWSTR caption;
    } refused[] = {
        {0x1FFF, L"Die angegebene ID ist f\u00fcr den durch Benutzer erstellbaren ID-Bereich nicht zul\u00e4ssig.",
         L"Fehler"},
        {0x7000, L"Der Wert 0x7000 ist als Index ung\u00fcltig.", L""},
        {0xFFFF, L"Der Wert 0xFFFF ist als Index ung\u00fcltig.", L""},
        {0x2005, L"Der Index 0x2005 ist bereits vorhanden.", L""},
    };
    for (const auto& r : refused) {
        n = e.Block().Dictionary.GetSize();
        EXPECT_EQ(CCanOpenEditModel::RESULT_REFUSED, e.edit->AddEntry(Values(r.index, L"X", 0, 8, 1), message, caption));
        EXPECT_STREQ(r.message, message);
        EXPECT_STREQ(r.caption, caption);
        EXPECT_EQ(n, e.Block().Dictionary.GetSize());
        // The same check when an existing entry is changed.
        if (r.index != 0x2005) {
            EXPECT_EQ(CCanOpenEditModel::RESULT_REFUSED,
                      e.edit->EditEntry(0x2001, Values(r.index, L"Temp", 1, 8, 3), message, caption));
            EXPECT_STREQ(r.message, message);
        }
    }
    // After the refused edits the entry is still found under its old index.
    EXPECT_NE(nullptr, e.edit->FindEntry(0x2001));
    EXPECT_EQ(CCanOpenEditModel::RESULT_REFUSED,
              e.edit->EditEntry(0x2001, Values(0x2005, L"Temp", 1, 8, 3), message, caption));
    EXPECT_STREQ(L"Der Index 0x2005 ist bereits vorhanden.", message);
}

TEST(CanOpenEditEntries, EditingGrowsShrinksAndRetypes)
{
    Editor e;
    CString message, caption;
    e.edit->AddEntry(Values(0x2001, L"Temp", 1, 8, 3), message, caption);
    ASSERT_EQ(CCanOpenEditModel::RESULT_STORED,
              e.edit->EditEntry(0x2001, Values(0x2001, L"Temp", 1, 14, 4), message, caption));
    ENTRY* temp = e.edit->FindEntry(0x2001);
    ASSERT_EQ(4, temp->Elements.GetSize());
    // The element gained by growing from 3 to 4 differs from those of a new entry: its name takes
    // the sub-index, its value is empty and its PDO flag is 0.
    EXPECT_EQ(3, temp->Elements[3].SubID);
    EXPECT_STREQ(L"Temp_3", temp->Elements[3].ElementName);
    EXPECT_STREQ(L"", temp->Elements[3].Value);
    EXPECT_EQ(0, temp->Elements[3].PDO);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(14, temp->Elements[k].Type) << "an array takes the type";

    e.edit->AddEntry(Values(0x2002, L"Rec", 2, 8, 2), message, caption);
    // Gives one element of the record a type of its own. The edit below then changes index, name,
    // kind, type and count in one call, and the entry moves from 0x2002 to 0x2003.
    e.edit->FindEntry(0x2002)->Elements[1].Type = 26;
    ASSERT_EQ(CCanOpenEditModel::RESULT_STORED,
              e.edit->EditEntry(0x2002, Values(0x2003, L"Record", 0, 5, 1), message, caption));
    EXPECT_EQ(nullptr, e.edit->FindEntry(0x2002));
    ENTRY* rec = e.edit->FindEntry(0x2003);
    ASSERT_NE(nullptr, rec);
    EXPECT_STREQ(L"Record", rec->EntryName);
    ASSERT_EQ(1, rec->Elements.GetSize());
    EXPECT_EQ(5, rec->Elements[0].Type);
}

TEST(CanOpenEditEntries, SubEntriesAreAddedDeletedAndRenumbered)
{
    Editor e;
    CString message, caption;
    e.edit->AddEntry(Values(0x2000, L"Rec", 2, 29, 3), message, caption);
    ENTRY* rec = e.edit->FindEntry(0x2000);
    // Leaves the sub-indexes 0, 1 and 5. The next sub-entry gets 6, one above the last, and not 3
    // as the count would give.
    rec->Elements[2].SubID = 5;
    ASSERT_TRUE(e.edit->AddSubEntry(0x2000));
    ASSERT_EQ(4, rec->Elements.GetSize());
    EXPECT_EQ(6, rec->Elements[3].SubID);
    EXPECT_STREQ(L"Entry 6", rec->Elements[3].ElementName);
    EXPECT_EQ(29, rec->Elements[3].Type);
    EXPECT_EQ(1, rec->Elements[3].PDO);
    EXPECT_STREQ(L"", rec->Elements[3].Value);

    // The arguments are the entry, the position of the element and the wanted sub-index. 5 belongs
    // to the element at position 2 and is refused, 6 is what the element already has and changes
    // nothing, 9 is free and stored.
    EXPECT_EQ(CCanOpenEditModel::RESULT_REFUSED, e.edit->SetSubIndex(0x2000, 3, 5, message, caption));
    EXPECT_STREQ(L"Die gew\u00e4hlte SubID ist bereits in diesem Eintrag vorhanden.", message);
    EXPECT_EQ(6, rec->Elements[3].SubID);
    EXPECT_EQ(CCanOpenEditModel::RESULT_NONE, e.edit->SetSubIndex(0x2000, 3, 6, message, caption));
    EXPECT_EQ(CCanOpenEditModel::RESULT_STORED, e.edit->SetSubIndex(0x2000, 3, 9, message, caption));
    EXPECT_EQ(9, rec->Elements[3].SubID);

    // Here too the number is a position: 0 is refused, 1 takes out the second element.
    EXPECT_FALSE(e.edit->DeleteSubEntry(0x2000, 0)) << "the first stays";
    EXPECT_TRUE(e.edit->DeleteSubEntry(0x2000, 1));
    EXPECT_EQ(3, rec->Elements.GetSize());
    EXPECT_TRUE(e.edit->DeleteEntry(0x2000));
    EXPECT_EQ(nullptr, e.edit->FindEntry(0x2000));
    EXPECT_FALSE(e.edit->DeleteEntry(0x2000));
}

TEST(CanOpenEditEds, ImportMergesIntoTheDefaultAndRefusesUnknownTypes)
{
    Editor e;
    e.Block().DeviceName = L"Knoten";
    e.Block().HeartbeatTimer = 300;
    e.Block().VendorName = L"Alt";
    CCanOpenEditModel edit(&e.project);   // the device name and heartbeat of this opening
    CString message;
    // The warning result comes from 0x2001, an object the import leaves out and names; the rest is
    // stored.
    ASSERT_EQ(CCanOpenEditModel::RESULT_STORED_WARNING,
              edit.ImportEdsText(ReadText(bustest::Fixture(L"import_device.eds")), message));
    EXPECT_NE(-1, message.Find(L"0x2001 Flow rate")) << bustest::Narrow(message);
    EXPECT_EQ(-1, message.Find(L"0x2000"));
    EXPECT_TRUE(edit.m_bModified);
    CProjectFile::CANOPEN& block = e.Block();
    EXPECT_STREQ(L"Knoten", block.DeviceName);
    EXPECT_EQ(300, block.HeartbeatTimer);
    EXPECT_STREQ(L"", block.VendorName) << "the other device texts are reset";

    // Off in the defaults; the import switches it on. The value comes from the file while the
    // element name stays that of the default.
    ENTRY* sync = edit.FindEntry(0x1005);
    ASSERT_NE(nullptr, sync);
    EXPECT_TRUE(sync->Enabled);
    EXPECT_EQ(0x40000080ull, sync->Elements[0].NumValue);
    EXPECT_STREQ(L"COB ID SYNC", sync->Elements[0].ElementName);
    ENTRY* identity = edit.FindEntry(0x1018);
    // Five elements come from the default, sub-indexes 0 to 4; the sixth, sub-index 5, is added by
    // the file and brings its own name.
    ASSERT_EQ(6, identity->Elements.GetSize());
    EXPECT_STREQ(L"Vendor Id", identity->Elements[1].ElementName) << "names stay the default's";
    EXPECT_EQ(0x123ull, identity->Elements[1].NumValue);
    EXPECT_EQ(5, identity->Elements[5].SubID);
    EXPECT_EQ(14, identity->Elements[5].Type);
    EXPECT_STREQ(L"Batch", identity->Elements[5].ElementName);
    ENTRY* user = edit.FindEntry(0x2000);
    ASSERT_NE(nullptr, user);
    EXPECT_TRUE(user->Enabled);
    EXPECT_EQ(2, user->ObjectType);
    ASSERT_EQ(3, user->Elements.GetSize());
    EXPECT_EQ(8, user->Elements[1].Type);
    EXPECT_EQ(29, user->Elements[2].Type);
    EXPECT_EQ(nullptr, edit.FindEntry(0x2001));
    // 0x1002 is kept but the unit does not support it.
    ASSERT_NE(nullptr, edit.FindEntry(0x1002));
    edit.BuildWorkingCopy();
    for (int i = 0; i < edit.m_aWorkDictionary.GetSize(); ++i)
        if (edit.m_aWorkDictionary[i]->index == 0x1002) {
            EXPECT_EQ(0, edit.m_aWorkDictionary[i]->enabled);
        }
    CString added;
    // 30 is the size of a slave's default dictionary, and this Editor is a slave. 0x1002 comes
    // after the defaults although 0x1005 and others have a higher index: an import appends, where
    // AddEntry sorts in.
    for (int i = 30; i < block.Dictionary.GetSize(); ++i)
        added.AppendFormat(L"%04X ", (unsigned)block.Dictionary[i]->EntryID);
    EXPECT_STREQ(L"1002 2000 ", added) << "appended after the 30 default objects";
}

TEST(CanOpenEditEds, AFileWithoutObjectsChangesNothing)
{
    Editor e;
    CString message, caption;
    e.edit->AddEntry(Values(0x2000, L"Mein", 0, 8, 1), message, caption);
    e.Block().VendorName = L"Bleibt";
    CCanOpenEditModel edit(&e.project);
    // Three inputs with nothing to import: an empty text, a file without objects, and text that is
    // no EDS at all. The message is emptied each round so that it has to be filled by that round's
    // call.
    for (CString text : {CString(), ReadText(bustest::Fixture(L"no_objects.eds")), CString(L"kein EDS\r\n")}) {
        message.Empty();
        EXPECT_EQ(CCanOpenEditModel::RESULT_REFUSED, edit.ImportEdsText(text, message));
        EXPECT_FALSE(message.IsEmpty());
        EXPECT_NE(nullptr, edit.FindEntry(0x2000));
        // A stored import resets VendorName, so the old text shows that the refusal left the
        // device fields alone.
        EXPECT_STREQ(L"Bleibt", e.Block().VendorName);
        EXPECT_FALSE(edit.m_bModified);
    }
}

TEST(CanOpenEditEds, TheThirdPartyModuleImports)
{
    Editor e(true);
    CCanOpenEditModel edit(&e.project);
    CString message;
    CCanOpenEditModel::EnResult result =
        edit.ImportEdsText(ReadText(CString(KELMIO_TESTDATA "/project/eds/io_module.eds")), message);
    EXPECT_TRUE(result == CCanOpenEditModel::RESULT_STORED || result == CCanOpenEditModel::RESULT_STORED_WARNING)
        << bustest::Narrow(message);
    // 57 is the size of a master's default dictionary, so the module has to add at least one
    // object of its own.
    EXPECT_GT(e.Block().Dictionary.GetSize(), 57);
}

TEST(CanOpenEditEds, BitRateCodesGiveTheirFlags)
{
    // The codes do not run without gaps: 3 and 4 give no flag, and neither does 9.
    const struct
    {
        int code;
        BYTE flag;
    } cases[] = {{0, CCanOpen::BAUD_1000}, {1, CCanOpen::BAUD_500}, {2, CCanOpen::BAUD_250},
                 {5, CCanOpen::BAUD_125},  {6, CCanOpen::BAUD_50},   {3, 0}, {4, 0}, {9, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.flag, CCanOpenEditModel::BaudFlagOfCode(c.code)) << c.code;
}

TEST(CanOpenEditEds, ExportThenImportGivesTheSameDictionary)
{
    Editor e;
    CString message, caption;
    e.edit->AddEntry(Values(0x2000, L"Werte", 2, 8, 3), message, caption);
    e.edit->AddEntry(Values(0x2001, L"Aus", 0, 8, 1), message, caption);   // never ticked: not exported
    e.edit->FindEntry(0x2000)->Enabled = true;
    // One element gets another type than the rest, so that the round trip shows the types of a
    // record being kept element by element.
    e.edit->FindEntry(0x2000)->Elements[2].Type = 32;
    e.edit->FindEntry(0x1005)->Enabled = true;
    e.edit->EditValue(L"0x81", L"ENTRY_VALUE", 0x1005, 0, message, caption);
    // Code 2 has the flag BAUD_250, hence BaudRate_250=1 in the text.
    e.project.m_Project.config.EcuBaudCode = 2;
    CString text = e.edit->ExportEdsText(L"werte.eds");
    EXPECT_NE(-1, text.Find(L"FileVersion=1\r\n"));
    EXPECT_NE(-1, text.Find(L"BaudRate_250=1\r\n"));
    EXPECT_EQ(-1, text.Find(L"[2001]"));
    EXPECT_NE(-1, text.Find(L"[2000]"));

    Editor other;
    CCanOpenEditModel edit(&other.project);
    // RESULT_STORED without the warning: nothing the model exports itself may be skipped on
    // reading.
    ASSERT_EQ(CCanOpenEditModel::RESULT_STORED, edit.ImportEdsText(text, message)) << bustest::Narrow(message);
    ENTRY* values = edit.FindEntry(0x2000);
    ASSERT_NE(nullptr, values);
    ASSERT_EQ(3, values->Elements.GetSize());
    EXPECT_EQ(32, values->Elements[2].Type);
    EXPECT_STREQ(L"Werte_2", values->Elements[1].ElementName);
    EXPECT_EQ(nullptr, edit.FindEntry(0x2001));
    EXPECT_EQ(0x81ull, edit.FindEntry(0x1005)->Elements[0].NumValue);
    EXPECT_TRUE(edit.FindEntry(0x1005)->Enabled);

    // The whole dictionary comes back: what the first editor exports is
    // what the importing one exports, object by object and sub-entry by
    // sub-entry, with the node-relative identifiers of the node.
    e.edit->DeleteEntry(0x2001);
    // 0x2001 had to go first, since the export left it out and the sizes would differ. Both
    // working copies are rebuilt because the comparison reads them and not the blocks.
    e.edit->BuildWorkingCopy();
    edit.BuildWorkingCopy();
    ExpectSameDictionary(e.edit->m_aWorkDictionary, edit.m_aWorkDictionary);
    EXPECT_EQ(0x590ull, edit.FindEntry(0x1200)->Elements[2].NumValue);
}

TEST(CanOpenEditEds, NodeRelativeValuesTakeTheUnitsNode)
{
    const struct
    {
        int node;
        ULONGLONG emergency, answer;
    } cases[] = {{0x10, 0x90, 0x590}, {0x7F, 0xFF, 0x5FF}, {1, 0x81, 0x581}};
    for (const auto& c : cases) {
        Editor e;
        // Replaces the 0x10 of Editor before the second model is made. For node 0x7F the emergency
        // identifier is 0x80 + 0x7F = 0xFF and the answer 0x580 + 0x7F = 0x5FF; the text keeps
        // $NODEID.
        e.project.m_nGlobalProgId = c.node;
        CCanOpenEditModel edit(&e.project);
        CString message;
        ASSERT_EQ(CCanOpenEditModel::RESULT_STORED,
                  edit.ImportEdsText(ReadText(bustest::Fixture(L"node_relative.eds")), message))
            << bustest::Narrow(message);
        ENTRY* emergency = edit.FindEntry(0x1014);
        ENTRY* answer = edit.FindEntry(0x2000);
        ASSERT_TRUE(emergency && answer);
        EXPECT_EQ(c.emergency, emergency->Elements[0].NumValue) << c.node;
        EXPECT_EQ(c.answer, answer->Elements[0].NumValue) << c.node;
        EXPECT_STREQ(L"$NODEID+0x80", emergency->Elements[0].Value);
    }
}

// Exports for the Linux-side checks of check_eds.py and its own lines.
TEST(CanOpenEditEdsSample, Write)
{
    char target[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("KELMIO_CANOPEN_EXPORT", target, MAX_PATH))
        GTEST_SKIP() << "KELMIO_CANOPEN_EXPORT not set";
    // Code 3 has no bit rate flag, unlike 2 and 5, so one of the three exports shows that case.
    for (int code : {2, 3, 5}) {
        Editor e;
        CString message, caption;
        e.edit->AddEntry(Values(0x2000, L"Werte", 2, 8, 3), message, caption);
        e.edit->AddEntry(Values(0x2001, L"Aus", 0, 8, 1), message, caption);
        e.edit->FindEntry(0x2000)->Enabled = true;
        e.project.m_Project.config.EcuBaudCode = code;
        // The umlaut takes a character outside ASCII through the conversion to code page 1252.
        e.project.m_Project.info.Name = L"Pr\u00fcfstand";
        CString name;
        name.Format(L"code%d.eds", code);
        CString text = e.edit->ExportEdsText(name);
        // MakeAnsi hands out an array that the caller frees with delete[]. The bytes are copied
        // and the array is freed before the write is asserted, since a failing ASSERT returns at
        // once.
        char* ansi = CStringHelper::MakeAnsi(text, true, 1252);
        std::string bytes(ansi);
        delete[] ansi;
        ASSERT_TRUE(coretest::WriteAll(CString(target) + L"\\" + name, bytes));
    }
}

namespace {

// The whole block as text, for telling whether an import changed it.
std::string DescribeBlock(CProjectFile::CANOPEN& block)
{
    // Entries and elements are written in their order, so a changed order shows up as well as a
    // changed field; both the number and the text of a value are in it.
    std::string out = bustest::Narrow(block.DeviceName) + " " + std::to_string(block.HeartbeatTimer) + "\n";
    for (int i = 0; i < block.Dictionary.GetSize(); ++i) {
        ENTRY* e = block.Dictionary[i];
        out += std::to_string(e->EntryID) + " " + bustest::Narrow(e->EntryName) + " " + std::to_string(e->ObjectType) +
               (e->Enabled ? " on:" : " off:");
        for (int k = 0; k < e->Elements.GetSize(); ++k) {
            const ELEMENT& el = e->Elements[k];
            out += " [" + std::to_string(el.SubID) + " " + bustest::Narrow(el.ElementName) + " " +
                   std::to_string(el.Type) + " " + std::to_string(el.Access) + " " + std::to_string(el.PDO) + " " +
                   std::to_string(el.NumValue) + " " + bustest::Narrow(el.Value) + "]";
        }
        out += "\n";
    }
    return out;
}

CString EdsFixture(LPCWSTR name)
{
    return ReadText(bustest::Fixture(CString(L"eds/") + name));
}

} // namespace

// Device files of three kinds: everything their lists name is kept, and
// every section that is not taken over is named with its reason.
TEST(CanOpenEditEds, DeviceFilesKeepTheirObjectsAndNameWhatTheySkip)
{
    // An empty list stands for an import without a warning. The other texts may occur anywhere in
    // the message; "und 3 weitere" means that three more sections are summed up behind the one
    // named.
    const struct
    {
        LPCWSTR file;
        std::vector<LPCWSTR> named;
    } cases[] = {
        {L"stack_test.eds",
         {L"[1400]", L"[1600]", L"[1800]", L"[1A00]", L"[2000]", L"[2001]", L"[2002]", L"[2003]", L"[2004]",
          L"[2005]", L"[3002]", L"[3004]"}},
        {L"drive.eds", {L"[2FFF]", L"0x2100 Gear ratio", L"[ManufacturerObjects]: SupportedObjects=11"}},
        {L"io_device.eds", {}},
        // Files of a public CANopen stack, as published: a test file whose
        // ManufacturerObjects lists none of its objects, and one object of
        // every data type.
        {L"public/sample.eds",
         {L"[1400] und 3 weitere", L"[1a00] und 5 weitere", L"[2000]", L"[2006]", L"[2020]", L"[3002]", L"[3003]",
          L"[3004] und 1 weitere", L"[3006]", L"[3010] und 1 weitere"}},
        {L"public/all_datatypes.eds",
         {L"0x2008 REAL32", L"0x200A OCTET_STRING", L"0x200B UNICODE_STRING", L"0x200F DOMAIN",
          L"0x2010 INTEGER24", L"0x2011 REAL64", L"0x2015 INTEGER64", L"0x201B UNSIGNED64"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(bustest::Narrow(c.file));
        Editor e;
        CCanOpenEditModel edit(&e.project);
        CString message;
        CCanOpenEditModel::EnResult result = edit.ImportEdsText(EdsFixture(c.file), message);
        EXPECT_EQ(c.named.empty() ? CCanOpenEditModel::RESULT_STORED : CCanOpenEditModel::RESULT_STORED_WARNING,
                  result)
            << bustest::Narrow(message);
        for (LPCWSTR name : c.named)
            EXPECT_NE(-1, message.Find(name)) << bustest::Narrow(name) << " in " << bustest::Narrow(message);
        // A section that was taken over is not named.
        EXPECT_EQ(-1, message.Find(L"[1018]")) << bustest::Narrow(message);
        EXPECT_EQ(-1, message.Find(L"[6040]")) << bustest::Narrow(message);
    }

    Editor e;
    CCanOpenEditModel edit(&e.project);
    CString message;
    edit.ImportEdsText(EdsFixture(L"drive.eds"), message);
    // Negative defaults are kept in the unsigned field as 64-bit two's complement, so -1 is a
    // value with all bits set. The text comes back in decimal, 0x400 as "1024". rww and rwr differ
    // from plain 0x03 by one more bit, 0x20 and 0x10.
    const struct
    {
        WORD index;
        int position, sub;
        BYTE type, access;
        ULONGLONG value;
        LPCWSTR text;
    } elements[] = {
        {0x2000, 1, 1, 8, 0x23, 0x400, L"1024"},   // rww
        {0x2000, 3, 3, 29, 0x13, 0, L"0"},         // rwr
        {0x2000, 4, 4, 14, 0x03, 12000, L"12000"},
        {0x2010, 1, 1, 32, 0x13, (ULONGLONG)-20000LL, L"-20000"},
        {0x2010, 3, 3, 32, 0x23, 0x14C08, L"85000"},
        {0x6040, 0, 0, 8, 0x23, 0, L"0"},
        {0x6060, 0, 0, 26, 0x23, (ULONGLONG)-1LL, L"-1"},
        {0x6064, 0, 0, 32, 0x13, (ULONGLONG)-2147483648LL, L"-2147483648"},
        {0x607A, 0, 0, 32, 0x23, 2147483647, L"2147483647"},
    };
    for (const auto& x : elements) {
        SCOPED_TRACE(testing::Message() << std::hex << x.index << " sub " << x.sub);
        // FindElement goes by the position in the entry; the sub-index is checked on its own
        // below.
        ELEMENT* el = edit.FindElement(x.index, x.position);
        ASSERT_NE(nullptr, el);
        EXPECT_EQ(x.sub, el->SubID);
        EXPECT_EQ(x.type, el->Type);
        EXPECT_EQ(x.access, el->Access);
        EXPECT_EQ(x.value, el->NumValue);
        EXPECT_STREQ(x.text, el->Value);
    }
    EXPECT_EQ(nullptr, edit.FindEntry(0x2FFF));
    // The extra bit 0x20 does not appear in the text.
    EXPECT_STREQ(L"read, write", CCanOpenEditModel::GetCanOpenAccessText(0x23));

    // The error history in compact storage: all 255 sub-indexes.
    Editor stack;
    CCanOpenEditModel stackEdit(&stack.project);
    stackEdit.ImportEdsText(EdsFixture(L"stack_test.eds"), message);
    ENTRY* errors = stackEdit.FindEntry(0x1003);
    ASSERT_NE(nullptr, errors);
    // Sub-index 0 holds the count 255, and the sub-indexes 1 to 255 follow, which makes 256
    // elements.
    ASSERT_EQ(256, errors->Elements.GetSize());
    EXPECT_EQ(255, errors->Elements[255].SubID);
    EXPECT_EQ(255ull, errors->Elements[0].NumValue);
    EXPECT_EQ(14, errors->Elements[255].Type);

    // Compact storage gives its sub-objects one by one; a record of which
    // only sub-index 0 is given keeps it.
    Editor io;
    CCanOpenEditModel module(&io.project);
    ASSERT_EQ(CCanOpenEditModel::RESULT_STORED, module.ImportEdsText(EdsFixture(L"io_device.eds"), message))
        << bustest::Narrow(message);
    ENTRY* inputs = module.FindEntry(0x6000);
    ASSERT_NE(nullptr, inputs);
    // Two inputs behind the element for the count. The first is named by the object's name with
    // its number added, the second has a name of its own.
    ASSERT_EQ(3, inputs->Elements.GetSize());
    EXPECT_STREQ(L"NrOfObjects", inputs->Elements[0].ElementName);
    EXPECT_EQ(2ull, inputs->Elements[0].NumValue);
    EXPECT_STREQ(L"Read input 8-bit1", inputs->Elements[1].ElementName);
    EXPECT_STREQ(L"Inputs 9 to 16", inputs->Elements[2].ElementName);
    EXPECT_EQ(1, inputs->Elements[2].PDO);
    ENTRY* outputs = module.FindEntry(0x6200);
    ASSERT_EQ(3, outputs->Elements.GetSize());
    EXPECT_EQ(0ull, outputs->Elements[1].NumValue);
    EXPECT_EQ(0xFFull, outputs->Elements[2].NumValue);
    EXPECT_EQ(0x23, outputs->Elements[2].Access);
    ENTRY* record = module.FindEntry(0x2000);
    ASSERT_EQ(1, record->Elements.GetSize());
    EXPECT_EQ(2, record->ObjectType);
}

// A drive file as makers publish them: a listed object without its section
// is named and left out, a section that stands twice is named for that, and
// the rest of the file is taken, the identity record whose sub-index 0 has
// no section of its own among it.
TEST(CanOpenEditEds, AListedObjectWithoutItsSectionIsLeftOutAlone)
{
    Editor e;
    CCanOpenEditModel edit(&e.project);
    CString message;
    ASSERT_EQ(CCanOpenEditModel::RESULT_STORED_WARNING, edit.ImportEdsText(EdsFixture(L"listed_drive.eds"), message))
        << bustest::Narrow(message);
    // The list entry 4=0x6505 has no section behind it. "und 3 weitere" makes four sections that
    // stand more than once.
    for (LPCWSTR name : {L"[OptionalObjects] 4=0x6505: Abschnitt [6505] fehlt; das Objekt wurde nicht importiert",
                         L"[2F02] und 3 weitere Abschnitte: steht mehr als einmal in der Datei"})
        EXPECT_NE(-1, message.Find(name)) << bustest::Narrow(name) << " in " << bustest::Narrow(message);
    // The first two are pieces of other complaints, and [1018] must not be named although its
    // sub-index 0 has no section.
    for (LPCWSTR wrong : {L"SubNumber z\u00e4hlt", L"nicht kennt", L"[1018]"})
        EXPECT_EQ(-1, message.Find(wrong)) << bustest::Narrow(wrong) << " in " << bustest::Narrow(message);
    EXPECT_EQ(nullptr, edit.FindEntry(0x6505));
    for (WORD index : {0x1017, 0x2F01, 0x2F02, 0x6040, 0x6041, 0x6060})
        EXPECT_NE(nullptr, edit.FindEntry(index)) << std::hex << index;
    ENTRY* brake = edit.FindEntry(0x2F02);
    ASSERT_NE(nullptr, brake);
    ASSERT_EQ(3, brake->Elements.GetSize());
    EXPECT_EQ(30ull, brake->Elements[2].NumValue);
    ENTRY* identity = edit.FindEntry(0x1018);
    ASSERT_NE(nullptr, identity);
    ASSERT_GE(identity->Elements.GetSize(), 3);
    // The element without a section of its own still stands first, with its type and with the
    // value 2 instead of the default's 4.
    EXPECT_EQ(0, identity->Elements[0].SubID);
    EXPECT_EQ(5, identity->Elements[0].Type);   // UNSIGNED8
    EXPECT_EQ(2ull, identity->Elements[0].NumValue);
    // Searched by sub-index, because the test does not fix the position of the product code in the
    // record.
    const ELEMENT* product = nullptr;
    for (int k = 0; k < identity->Elements.GetSize(); ++k)
        if (identity->Elements[k].SubID == 2)
            product = &identity->Elements[k];
    ASSERT_NE(nullptr, product);
    EXPECT_EQ(0x200ull, product->NumValue);
}

// A damaged file is refused as a whole, with the section and the key of
// its fault, and the dictionary stays as it was.
TEST(CanOpenEditEds, DamagedFilesAreRefusedWhole)
{
    // cut.eds expects three texts in one message, so the import goes on after the first fault and
    // reports what it finds together. A default out of the range of its type counts as damage too:
    // -200 does not fit an 8-bit signed value.
    const struct
    {
        LPCWSTR file;
        std::vector<LPCWSTR> named;
    } cases[] = {
        {L"cut.eds", {L"[2010sub2]: Zeile \"Data\"", L"[ManufacturerObjects] 4=0x6040: Abschnitt [6040] fehlt",
                      L"[2010sub2] DataType fehlt"}},
        {L"wide_index.eds", {L"[ManufacturerObjects] 3=0x123456: kein Objektindex"}},
        {L"int8_range.eds", {L"[6060] DefaultValue: -200 liegt nicht im Bereich -128 bis 127"}},
        {L"record_short.eds", {L"[2000] SubNumber=7, aber nur 5"}},
        {L"no_datatype.eds", {L"[6041] DataType fehlt", L"[6041] AccessType fehlt"}},
        {L"sub_beyond.eds", {L"[2010sub3]: geh\u00f6rt zu keinem Unterobjekt, das SubNumber z\u00e4hlt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(bustest::Narrow(c.file));
        Editor e;
        CString message, caption;
        // Gives the block a user object and a device name, so that emptying or resetting it would
        // show in the comparison.
        e.edit->AddEntry(Values(0x2000, L"Werte", 2, 8, 3), message, caption);
        e.Block().DeviceName = L"Vorher";
        CCanOpenEditModel edit(&e.project);
        // Taken after the model is made, so that a difference can come from the import alone. The
        // message is emptied next, as AddEntry was given the same variable.
        const std::string before = DescribeBlock(e.Block());
        message.Empty();
        EXPECT_EQ(CCanOpenEditModel::RESULT_REFUSED, edit.ImportEdsText(EdsFixture(c.file), message));
        for (LPCWSTR name : c.named)
            EXPECT_NE(-1, message.Find(name)) << bustest::Narrow(name) << " in " << bustest::Narrow(message);
        EXPECT_EQ(before, DescribeBlock(e.Block()));
        EXPECT_FALSE(edit.m_bModified);
    }
}

// The device files imported and exported again, each with the import's
// message beside it (NAME.eds.txt), for python's configparser on the Linux
// side.
TEST(CanOpenEditEdsSample, WriteImported)
{
    char target[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("KELMIO_CANOPEN_IMPORT", target, MAX_PATH))
        GTEST_SKIP() << "KELMIO_CANOPEN_IMPORT not set";
    for (LPCWSTR path : {L"stack_test.eds", L"drive.eds", L"io_device.eds", L"public/sample.eds",
                         L"public/all_datatypes.eds"}) {
        // "public/sample.eds" gives "sample.eds"; without a slash ReverseFind returns -1, the sum
        // is 0 and the name stays whole.
        const CString name = CString(path).Mid(CString(path).ReverseFind(L'/') + 1);
        Editor e;
        CCanOpenEditModel edit(&e.project);
        CString message;
        CCanOpenEditModel::EnResult result = edit.ImportEdsText(EdsFixture(path), message);
        ASSERT_TRUE(result == CCanOpenEditModel::RESULT_STORED || result == CCanOpenEditModel::RESULT_STORED_WARNING)
            << bustest::Narrow(message);
        // Two files per import: the export under the file's own name, and the message under that
        // name with .txt added.
        for (auto file : {std::make_pair(name, edit.ExportEdsText(name)), std::make_pair(name + L".txt", message)}) {
            char* ansi = CStringHelper::MakeAnsi(file.second, true, 1252);
            std::string bytes(ansi);
            delete[] ansi;
            ASSERT_TRUE(coretest::WriteAll(CString(target) + L"\\" + file.first, bytes));
        }
    }
}
