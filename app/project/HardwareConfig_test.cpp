/*
 * Checks the template record against files written into a temporary directory and against stored
 * fixtures. Load and Save are tested together by round trips, and Load alone by files that
 * WriteTemplate builds from plain XML, one of them with a changed digest. Warnings are collected
 * through the warn callback, so that their number and text can be checked. The list operations run
 * on short lists filled by SetList and read back as one string by Names.
 */
#include "Encryption.h"
#include "HardwareConfig.h"
#include "ProjectTestUtil.h"

using namespace projtest;

namespace {

// A template file from a plain XML text, enciphered as the program writes them.
bool WriteTemplate(const CString& path, const std::string& xml, bool withMd5 = true)
{
    CEncryption cipher(CEncryption::GetDataFileKey());
    std::vector<BYTE> bytes(xml.begin(), xml.end());
    return cipher.SaveCryptFile(path, withMd5, bytes.data(), (int)bytes.size(), false);
}

// The symbol is derived from the name, so a pair that no longer fits shows an entry that was moved
// only in part. Mutes are left as they are, and the array has to have room for the names.
void SetList(CHardwareConfig::PORTENTRY* list, int* count, std::initializer_list<const wchar_t*> names)
{
    *count = 0;
    for (const wchar_t* n : names) {
        list[*count].name = n;
        list[*count].symbol = CString(n) + L"_sym";
        ++*count;
    }
}

// With one-letter names, the position of a letter in the result is also its index in the list.
std::string Names(CHardwareConfig::PORTENTRY* list, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += list[i].name.ToNarrow(CP_UTF8);
    return out;
}

} // namespace

TEST(HardwareConfig, SaveAndLoadKeepTexts)
{
    TempDir dir;
    CHardwareConfig config;
    // Set directly, so config.folder stays empty; the folder checked below is worked out by Load.
    config.filePath = dir.File(L"unit.exf");
    // Quotes, ampersands, angle brackets and umlauts are spread over the fields, because markup
    // characters must not end an attribute or tag early and umlauts have to survive the encoding.
    config.name = L"Steuerger\u00e4t \"A&B\" <1>";
    config.id = 0x00AB;
    config.url = L"http://example.invalid/a?b=1&c=\"2\"";
    config.imageFile = L"Bild\u00fc.png";
    config.dataLog = true;
    config.version = L"2.1 \"beta\" & <x>";
    // The break is CR LF because Load returns that form; a lone LF would not compare equal
    // afterwards.
    config.description = L"Zeile 1 & \u00c4rger\r\nZeile 2 \"zitiert\" <x>";
    SetList(config.inputs, &config.inputCount, {L"In & 1", L"Eing\u00e4nge \"2\""});
    config.inputs[0].mutes[0] = L"Mute \"1\"";
    config.inputs[0].mutes[1] = L"M\u00f6p & 2";
    config.inputs[0].muteCount = 2;
    SetList(config.outputs, &config.outputCount, {L"Out"});
    SetList(config.modules, &config.moduleCount, {L"CAN", L"LIN", L"RS232"});
    ASSERT_TRUE(config.Save());

    // The first pass reads what config wrote and saves it to the same path, the second reads that
    // result. A replacement that Load does not fully undo would add up from pass to pass.
    for (int pass = 0; pass < 2; ++pass) {
        CHardwareConfig loaded;
        std::vector<CString> warnings;
        loaded.warn = [&](const CString& w) { warnings.push_back(w); };
        ASSERT_TRUE(loaded.Load(config.filePath));
        EXPECT_TRUE(warnings.empty());
        EXPECT_TRUE(loaded.loaded);
        EXPECT_EQ(config.name, loaded.name);
        EXPECT_EQ(config.url, loaded.url);
        EXPECT_EQ(config.imageFile, loaded.imageFile);
        EXPECT_EQ(config.description, loaded.description);
        EXPECT_EQ(0x00AB, loaded.id);
        EXPECT_TRUE(loaded.dataLog);
        EXPECT_FALSE(loaded.ext);
        EXPECT_EQ(config.version, loaded.version);
        // Save writes today's date and not config.date, so the day is compared with the clock.
        SYSTEMTIME now;
        GetLocalTime(&now);
        EXPECT_EQ(now.wDay, loaded.date.GetDay());
        EXPECT_EQ(dir.Path() + L"\\", loaded.folder);
        ASSERT_EQ(2, loaded.inputCount);
        EXPECT_EQ(config.inputs[1].name, loaded.inputs[1].name);
        EXPECT_EQ(config.inputs[0].symbol, loaded.inputs[0].symbol);
        ASSERT_EQ(2, loaded.inputs[0].muteCount);
        EXPECT_EQ(config.inputs[0].mutes[0], loaded.inputs[0].mutes[0]);
        EXPECT_EQ(config.inputs[0].mutes[1], loaded.inputs[0].mutes[1]);
        EXPECT_EQ(1, loaded.outputCount);
        EXPECT_EQ("CANLINRS232", Names(loaded.modules, loaded.moduleCount));
        // Saved again, the texts do not grow.
        ASSERT_TRUE(loaded.Save());
    }
}

TEST(HardwareConfig, TemplateWithoutDeclaration)
{
    TempDir dir;
    CString path = dir.File(L"again.exf");
    // One object loads two files in turn, so whatever the second file leaves out has to be emptied
    // by Load.
    CHardwareConfig config;
    ASSERT_TRUE(config.Load(Fixture(L"templates/plain.exf")));
    EXPECT_TRUE(config.ext);
    EXPECT_EQ(255, config.id);
    EXPECT_TRUE(config.dataLog);
    EXPECT_EQ(2021, config.date.GetYear());
    EXPECT_EQ(3, config.date.GetMonth());
    EXPECT_EQ(7, config.date.GetDay());
    EXPECT_EQ(CString(L"a\r\nb"), config.description);
    ASSERT_EQ(2, config.inputCount);
    EXPECT_EQ(CString(L"I1"), config.inputs[0].name);
    EXPECT_EQ(CString(L"S1"), config.inputs[0].symbol);
    EXPECT_TRUE(config.inputs[1].symbol.IsEmpty());
    EXPECT_EQ(1, config.inputs[1].muteCount);
    EXPECT_EQ(1, config.moduleCount);
    EXPECT_EQ(0, config.outputCount);

    // The line break and blanks behind the declaration exercise the step that cuts them off. Month
    // 13 makes the date invalid without making Load fail, and DataLog 0 has to replace the true
    // from the first file.
    ASSERT_TRUE(WriteTemplate(path, "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n  <device name=\"D\" "
                                    "DataLog=\"0\" date=\"2021/13/07\"><outputs/></device>"));
    ASSERT_TRUE(config.Load(path));
    EXPECT_FALSE(config.dataLog);
    EXPECT_EQ(COleDateTime::invalid, config.date.GetStatus());
    // The first file had two inputs and this one has no inputs element, so the 0 comes from the
    // reset at the start of Load.
    EXPECT_EQ(0, config.inputCount);
}

TEST(HardwareConfig, DeclaredFixtureDecodesTexts)
{
    CHardwareConfig config;
    std::vector<CString> warnings;
    config.warn = [&](const CString& w) { warnings.push_back(w); };
    ASSERT_TRUE(config.Load(Fixture(L"templates/declared.exf")));
    // The second load appends to the same vector, so it has to be empty here for the later count
    // of 1 to belong to the damaged file.
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(CString(L"Ger\u00e4t & \"Co\""), config.name);
    EXPECT_EQ(CString(L"http://x.invalid/?a=1&b=2"), config.url);
    EXPECT_EQ(CString(L"Zeile & \u00e4\r\nEnde"), config.description);
    EXPECT_EQ(0x1234, config.id);
    EXPECT_EQ(2020, config.date.GetYear());
    ASSERT_EQ(1, config.inputCount);
    EXPECT_EQ(CString(L"Eing\u00e4nge"), config.inputs[0].name);
    EXPECT_EQ(CString(L"A&B"), config.inputs[0].mutes[0]);
    EXPECT_EQ(CString(L"DigIn"), config.inputs[0].symbol);

    CHardwareConfig damaged;
    damaged.warn = [&](const CString& w) { warnings.push_back(w); };
    ASSERT_TRUE(damaged.Load(Fixture(L"templates/damaged.exf")));
    // The mismatch leads only to a warning; the name is read just as from the undamaged file.
    EXPECT_EQ(config.name, damaged.name);
    ASSERT_EQ(1u, warnings.size());
    EXPECT_GE(warnings[0].Find(L"damaged.exf"), 0);
}

TEST(HardwareConfig, WithoutNameIsNoSuccess)
{
    TempDir dir;
    CHardwareConfig config;
    ASSERT_TRUE(WriteTemplate(dir.File(L"a.exf"), "<device name=\"First\" URL=\"u\"/>"));
    // Well formed but without a name: Load returns false, while loaded still becomes true.
    ASSERT_TRUE(WriteTemplate(dir.File(L"b.exf"), "<device id=\"0x0001\"/>"));
    ASSERT_TRUE(config.Load(dir.File(L"a.exf")));
    EXPECT_FALSE(config.Load(dir.File(L"b.exf")));
    // "First" and "u" came from a.exf and must not show through after the second file.
    EXPECT_TRUE(config.name.IsEmpty());
    EXPECT_TRUE(config.url.IsEmpty());
    EXPECT_TRUE(config.loaded);
    EXPECT_FALSE(config.Load(dir.File(L"missing.exf")));
}

TEST(HardwareConfig, DamagedDigestWarnsAndLoads)
{
    TempDir dir;
    CString path = dir.File(L"damaged.exf");
    ASSERT_TRUE(WriteTemplate(path, "<device name=\"Damaged\"/>"));
    std::string bytes = ReadAll(path);
    // Keeps the index counted from the end inside the file.
    ASSERT_GT(bytes.size(), 42u);
    // One digit of the stored digest changed.
    char& digit = bytes[bytes.size() - 6];
    // A 0 becomes 1 and anything else becomes 0, so the byte changes whatever the digest is.
    digit = digit == '0' ? '1' : '0';
    ASSERT_TRUE(WriteAll(path, bytes));
    CHardwareConfig config;
    std::vector<CString> warnings;
    config.warn = [&](const CString& w) { warnings.push_back(w); };
    ASSERT_TRUE(config.Load(path));
    EXPECT_EQ(CString(L"Damaged"), config.name);
    ASSERT_EQ(1u, warnings.size());
    EXPECT_GE(warnings[0].Find(L"damaged.exf"), 0);
}

TEST(HardwareConfig, MovePort)
{
    // Refused are a step before the first place, a move to the last place from there, a step of 0,
    // an unknown kind, and index 3 of three entries, although its target 2 would exist. The others
    // show both kinds of move: "MODUL" 0 with step 2 shifts B and C forward and gives BCA, while
    // "INPUT" 1 with step 1 only swaps B and C and gives ACB.
    const struct
    {
        const wchar_t* kind;
        int index, step;
        bool moved;
        const char* order;
    } cases[] = {
        {L"input", 0, -1, false, "ABC"}, {L"OUTPUT", 2, 2, false, "ABC"}, {L"MODUL", 0, 2, true, "BCA"},
        {L"MODUL", 2, -2, true, "CAB"},  {L"INPUT", 1, 1, true, "ACB"},   {L"Input", 1, -1, true, "BAC"},
        {L"INPUT", 1, 0, false, "ABC"},  {L"PORT", 0, 1, false, "ABC"},   {L"INPUT", 3, -1, false, "ABC"},
    };
    for (const auto& k : cases) {
        CHardwareConfig config;
        SetList(config.inputs, &config.inputCount, {L"A", L"B", L"C"});
        SetList(config.outputs, &config.outputCount, {L"A", L"B", L"C"});
        SetList(config.modules, &config.moduleCount, {L"A", L"B", L"C"});
        // The upper-case copy only picks the list to look at; MovePort gets the kind as the table
        // spells it. For "PORT" the inputs are looked at, which have to stay in order.
        CString kind = k.kind;
        kind.MakeUpper();
        CHardwareConfig::PORTENTRY* list = kind == L"OUTPUT" ? config.outputs
                                           : kind == L"MODUL" ? config.modules
                                                              : config.inputs;
        EXPECT_EQ(k.moved, config.MovePort(k.kind, k.index, k.step)) << k.index << " " << k.step;
        EXPECT_EQ(k.order, Names(list, 3)) << k.index << " " << k.step;
        // Finds C wherever it ended up and checks that its symbol came along.
        EXPECT_EQ(CString(L"C_sym"), list[Names(list, 3).find('C')].symbol);
    }
    CHardwareConfig empty;
    EXPECT_FALSE(empty.MovePort(L"INPUT", 0, 1));
    // The getters go by the capacity of 50, so slot 49 is valid although the list is empty.
    EXPECT_EQ(&empty.inputs[49], empty.GetInput(49));
    EXPECT_EQ(nullptr, empty.GetInput(50));
    EXPECT_EQ(nullptr, empty.GetOutput(-1));
    EXPECT_EQ(&empty.modules[0], empty.GetModule(0));
}

TEST(HardwareConfig, RemovePortClosesTheGapAndEmptiesTheLastSlot)
{
    // The first three cases remove the first, middle and last entry, one in each list. Index 3 is
    // just behind the end and -1 just before the start; both have to leave the list unchanged.
    const struct
    {
        int which;   // 0 inputs, 1 outputs, 2 modules
        int index;
        const char* left;
    } cases[] = {
        {0, 0, "BC"}, {1, 1, "AC"}, {2, 2, "AB"}, {0, 3, "ABC"}, {1, -1, "ABC"},
    };
    for (const auto& k : cases) {
        // Gives each case its own number in a failure message, such as 11 for outputs at 1 and 9
        // for outputs at -1.
        SCOPED_TRACE(k.which * 10 + k.index);
        CHardwareConfig config;
        CHardwareConfig::PORTENTRY* lists[] = {config.inputs, config.outputs, config.modules};
        int* counts[] = {&config.inputCount, &config.outputCount, &config.moduleCount};
        // A gets one mute, B none and C two, so the number of mutes alone tells the entries apart
        // after a move.
        for (int l = 0; l < 3; ++l) {
            SetList(lists[l], counts[l], {L"A", L"B", L"C"});
            lists[l][0].mutes[0] = L"X";
            lists[l][0].muteCount = 1;
            lists[l][2].mutes[0] = L"Y";
            lists[l][2].mutes[1] = L"Z";
            lists[l][2].muteCount = 2;
        }
        if (k.which == 0)
            config.RemoveInput(k.index);
        else if (k.which == 1)
            config.RemoveOutput(k.index);
        else
            config.RemoveModule(k.index);
        CHardwareConfig::PORTENTRY* list = lists[k.which];
        const int count = *counts[k.which];
        EXPECT_EQ(k.left, Names(list, count));
        // The two lists that were not addressed have to keep their counts.
        for (int l = 0; l < 3; ++l)
            if (l != k.which) {
                EXPECT_EQ(3, *counts[l]);
            }
        // The moved entries take their symbols and exclusions along.
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(list[i].name + L"_sym", list[i].symbol);
            const int mutes = list[i].name == L"A" ? 1 : list[i].name == L"C" ? 2 : 0;
            EXPECT_EQ(mutes, list[i].muteCount);
        }
        // Only a removal that took place leaves two entries. When A goes, C moves to slot 1 and
        // its old copy with Y and Z is still in slot 2 until that slot is cleared.
        if (count == 2) {
            const CHardwareConfig::PORTENTRY& freed = list[2];
            EXPECT_TRUE(freed.name.IsEmpty());
            EXPECT_TRUE(freed.symbol.IsEmpty());
            EXPECT_EQ(0, freed.muteCount);
            for (int m = 0; m < CHardwareConfig::MAX_MUTES; ++m)
                EXPECT_TRUE(freed.mutes[m].IsEmpty()) << m;
        }
    }
    // The last of a full list of fifty.
    CHardwareConfig full;
    for (int i = 0; i < CHardwareConfig::MAX_ENTRIES; ++i)
        full.inputs[i].name.Format(L"P%d", i);
    full.inputCount = CHardwareConfig::MAX_ENTRIES;
    // Nothing lies behind place 49, so no entry is shifted and slot 50, outside the array, is not
    // read; P48 keeps its place.
    full.RemoveInput(49);
    EXPECT_EQ(49, full.inputCount);
    EXPECT_TRUE(full.inputs[49].name.IsEmpty());
    EXPECT_EQ(CString(L"P48"), full.inputs[48].name);
}

TEST(HardwareConfig, SetFilePathClearsTheReadFlag)
{
    CHardwareConfig config;
    ASSERT_TRUE(config.Load(Fixture(L"templates/ecu.exf")));
    EXPECT_TRUE(config.loaded);
    // The path need not exist, since SetFilePath only takes the string apart and opens no file.
    config.SetFilePath(L"C:\\vorlagen\\neu.exf");
    EXPECT_FALSE(config.loaded);
    EXPECT_EQ(CString(L"C:\\vorlagen\\neu.exf"), config.filePath);
    EXPECT_EQ(CString(L"C:\\vorlagen\\"), config.folder);
}
