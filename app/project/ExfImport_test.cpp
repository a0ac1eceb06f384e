/*
 * Runs the import of exchange files from the outside and checks some of its parts directly. Most
 * tests encipher a plain XML text into the test's folder, open it through CProjectFile::Open and
 * then look at the report, the files left in the folder and, where a project was written, its
 * sections as CProjectSections loads them. The remaining tests call the backup rotation, the port
 * type lookup, the URI path and the text measuring without an exchange file. Expected texts are
 * compared as UTF-8, so letters outside ASCII appear in them as byte escapes.
 */
#include "ExfImport.h"
#include "Encryption.h"
#include "ProjectBackups.h"
#include "ProjectSections.h"
#include "ProjectTestUtil.h"
#include "QorXmlDom.h"
#include "StringHelper.h"
#include "SymbolContainer.h"
#include "VectorGraphItem.h"

using namespace projtest;

namespace {

// The conversion to UTF-8 lets CString values be compared with plain literals and printed in
// failure messages.
std::string ExfImportNarrow(const CString& text)
{
    return text.ToNarrow(CP_UTF8);
}

// Makes the enciphered input files and lists what an import leaves in the folder; the tests
// derived from it do not depend on a ready-made exchange file.
class ExfImportTest : public PromptCountingTest
{
protected:
    // The plain fixture enciphered with the program's key into the folder.
    CString Encipher(LPCWSTR fixture, LPCWSTR name, bool withMd5 = true)
    {
        CString source = Fixture(L"exf/") + fixture;
        source.Replace(L'/', L'\\');
        std::string plain = ReadAll(source);
        // EXPECT is used in these helpers because the ASSERT macros return without a value and so
        // do not compile in a function that returns one.
        EXPECT_FALSE(plain.empty()) << ExfImportNarrow(source);
        return EncipherText(plain, name, withMd5);
    }

    // The text is taken by value because SaveCryptFile wants a writable buffer; the caller's text
    // stays unchanged and can be enciphered again, as LongRootNameIsRefusedShortened does.
    CString EncipherText(std::string plain, LPCWSTR name, bool withMd5 = true)
    {
        CString path = m_Dir.File(name);
        CEncryption cipher(CEncryption::GetDataFileKey());
        // Without withMd5 the file is written without the checksum that the import asks for, which
        // gives one of the refused cases.
        EXPECT_TRUE(cipher.SaveCryptFile(path, withMd5, (BYTE*)&plain[0], (int)plain.size(), false));
        return path;
    }

    // What an import leaves beside the exchange file, besides the file itself.
    std::vector<std::string> Leftovers()
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW(m_Dir.Path() + L"\\*", &fd);
        if (h == INVALID_HANDLE_VALUE)
            return names;
        do {
            CString name = fd.cFileName;
            // Directories are listed as well as files. The ending is compared without regard to
            // case, so any exchange file in the folder is passed over.
            if (name != L"." && name != L".." && name.Right(4).CompareNoCase(L".exf") != 0)
                names.push_back(ExfImportNarrow(name));
        } while (FindNextFileW(h, &fd));
        FindClose(h);
        // FindFirstFileW promises no order, so the names are sorted before tests compare them with
        // a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

};

CSymbolContainer::PORTVAR* FindPort(CSymbolContainer* s, LPCWSTR name, int kind)
{
    for (int i = 0; i < s->GetPortCount(kind); ++i)
        if (s->GetPort(kind, i)->Name == name)
            return s->GetPort(kind, i);
    return nullptr;
}

// Writes each entry as name:type/kind in list order, with a blank after it. "Out:1/2 " is a BOOL
// output; type 2 is INT, kind 1 an input and kind 3 a local variable.
std::string Ports(CSymbolContainer* s)
{
    std::string out;
    for (int i = 0; i < s->m_Ports.GetSize(); ++i)
        out += ExfImportNarrow(s->m_Ports[i].Name) + ":" + std::to_string(s->m_Ports[i].Type) + "/" +
               std::to_string(s->m_Ports[i].Kind) + " ";
    return out;
}

// One line for each property: name, type, value, minimum, maximum, description, digits, text and
// the static flag. The text is shown only for TXT properties, since the reader fills it for the
// other types too and would repeat the number there.
std::string Properties(CSymbolContainer* s)
{
    std::string out;
    for (int i = 0; i < s->m_Properties.GetSize(); ++i) {
        const auto& p = s->m_Properties[i];
        out += ExfImportNarrow(p.Name) + "|" + std::to_string(p.Type) + "|" + std::to_string(p.Value) + "|" +
               std::to_string(p.vMin) + "|" + std::to_string(p.vMax) + "|" + ExfImportNarrow(p.Desc) + "|" +
               std::to_string(p.Digits) + "|" + (p.Type == CSymbolContainer::PROP_TXT ? ExfImportNarrow(p.TextValue) : "") +
               "|" + std::to_string(p.Static) + "\n";
    }
    return out;
}

// Direction is part of the key, since an input and an output may have the same name. Gives null
// when nothing matches, so callers assert on the result before they use it.
const CProjectFile::PORTNEGATION* FindFlag(CProjectFile::PORTNEGATIONS* flags, LPCWSTR name, bool input)
{
    for (INT_PTR i = 0; i < flags->GetSize(); ++i)
        if (flags->GetAt(i)->Name == name && flags->GetAt(i)->IsInput == input)
            return flags->GetAt(i);
    return nullptr;
}

// The whole project of the fixture, as the ordinary reading of the written
// project file gives it.
TEST_F(ExfImportTest, ImportsEverySectionIntoTheNewProjectFile)
{
    // One import feeds the whole test; the checks below follow the sections of the project in
    // turn.
    CString exf = Encipher(L"project.xml", L"plant.exf");
    CProjectFile file;
    ASSERT_TRUE(file.Open(exf, true)) << ExfImportNarrow(file.GetImportReport());
    EXPECT_EQ(7, file.m_FileVersion);
    // The working set lives only while the import runs, so nothing of it may remain after Open.
    EXPECT_EQ(nullptr, file.m_ImportContext);
    CProjectSections project;
    // The sections are loaded from the project that Open leaves open, and the file is closed
    // before they are examined.
    ASSERT_TRUE(project.Load(file));
    file.Close();
    EXPECT_EQ(0, g_nPrompts);
    EXPECT_TRUE(CXFile::Exists(exf + L".vdp"));
    // A first import leaves just the project file: no temporary file and no backup.
    EXPECT_EQ(std::vector<std::string>{"plant.exf.vdp"}, Leftovers());

    // Header sections: the last PROJECTNAME and DEVICE count, lists grow.
    EXPECT_EQ("Pump's station", ExfImportNarrow(project.info.Name));
    const COleDateTime& date = project.info.Date;
    // The exchange date has no seconds, so they must come out as zero.
    EXPECT_EQ("2015-03-27 14:05:00",
              ExfImportNarrow(CStringHelper::Format(L"%04d-%02d-%02d %02d:%02d:%02d", date.GetYear(), date.GetMonth(),
                                           date.GetDay(), date.GetHour(), date.GetMinute(), date.GetSecond())));
    ASSERT_EQ(2, project.info.Pages.GetSize());
    EXPECT_EQ("\xC3\x9C" "bersicht", ExfImportNarrow(project.info.Pages[0]));
    EXPECT_EQ("Pumpen", ExfImportNarrow(project.info.Pages[1]));
    // The entity stays as written, because the information text is taken over without being
    // decoded.
    EXPECT_EQ("Pumpen &amp; Ventile", ExfImportNarrow(project.info.Info));
    // A release whose texts are empty still makes a row; the lists must have the same length,
    // which the loop below relies on.
    ASSERT_EQ(3, project.history.Name.GetSize());
    const char* history[3][3] = {{"First's release", "1.0", "01.02.2015"}, {"Second", "1.1", "2015-03-27"},
                                 {"", "", ""}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(history[i][0], ExfImportNarrow(project.history.Name[i])) << i;
        EXPECT_EQ(history[i][1], ExfImportNarrow(project.history.Version[i])) << i;
        EXPECT_EQ(history[i][2], ExfImportNarrow(project.history.Date[i])) << i;
        EXPECT_EQ("", ExfImportNarrow(project.history.ChangeName[i])) << i;
    }
    // 2 stands for PCAN, and the memory layout 1 below for the logic "NEW".
    EXPECT_EQ(2, project.config.ProgInterface);
    EXPECT_EQ(0, project.config.CanProtocol);
    EXPECT_EQ("ECU'7", ExfImportNarrow(project.config.DeviceId));
    EXPECT_EQ(5, project.config.EcuBaudCode);
    EXPECT_EQ(1, project.config.MemoryLayout);
    EXPECT_EQ(32, project.config.ProgId);
    // The second message shows the narrowing to the field widths: 44 is what a length of 300
    // leaves in a BYTE, and 4464 what an offset of 70000 leaves in a WORD. The last one is all
    // zeros apart from its name.
    struct { const char* name; int type, id, length, offset, cycle, flags; } messages[] = {
        {"Status", 1, 511, 8, 2, 100, 3}, {"Cmd's", 0, 511, 44, 4464, 20, 0}, {"Last", 0, 0, 0, 0, 0, 0}};
    ASSERT_EQ(3, project.messages.Name.GetSize());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(messages[i].name, ExfImportNarrow(project.messages.Name[i])) << i;
        EXPECT_EQ(messages[i].type, project.messages.Type[i]) << i;
        EXPECT_EQ(messages[i].id, project.messages.ID[i]) << i;
        EXPECT_EQ(messages[i].length, project.messages.Length[i]) << i;
        EXPECT_EQ(messages[i].offset, project.messages.Offset[i]) << i;
        EXPECT_EQ(messages[i].cycle, project.messages.CycleTime[i]) << i;
        EXPECT_EQ(messages[i].flags, project.messages.Flags[i]) << i;
    }
    // CANopen data in the content header is skipped, so the dictionary must stay empty.
    EXPECT_EQ(0, project.canOpen.Dictionary.GetSize());

    // Blocks: only the first program; ports from the drawing, types from
    // the definitions (function blocks, else functions).
    ASSERT_EQ(3, project.symbols.GetSize());
    const char* names[] = {"Switch_1", "And_2", "Send_3"};
    // The pages are those of each block's last graphic item, not a value read with the position.
    int x[] = {100, 300, 500}, y[] = {200, 200, 220}, pages[] = {1, 2, 2};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(names[i], ExfImportNarrow(project.symbols[i]->GetName())) << i;
        EXPECT_EQ(i + 1, project.localIds[i]) << i;
        EXPECT_EQ(names[i], ExfImportNarrow(project.placements[i].PageRefName)) << i;
        EXPECT_EQ(x[i], project.placements[i].X) << i;
        EXPECT_EQ(y[i], project.placements[i].Y) << i;
        EXPECT_EQ(-1, project.placements[i].PageRef) << i;
        EXPECT_EQ(pages[i], project.placements[i].BelongsToPage) << i;
    }
    CSymbolContainer* sw = project.symbols[0];
    CSymbolContainer* gate = project.symbols[1];
    CSymbolContainer* send = project.symbols[2];
    EXPECT_EQ("Out:1/2 ", Ports(sw));
    // The ports stand in the order in which they were drawn. The local variables State and Count
    // come after them with kind 3, since the reader takes the drawing first.
    EXPECT_EQ("In1:1/1 In'2:1/1 Out:1/2 State:1/3 Count:2/3 ", Ports(gate));
    EXPECT_EQ("Val:2/1 ", Ports(send));

    // Covers the three types and both kinds of list: Label is a text and so shows its text field,
    // B1 to B6 are BOOL values that end as 1 or 0, and Debounce alone comes from the static list.
    EXPECT_EQ("Channel|2|16|0|15|Kanal's Nummer|8||0\n"
              "Label|0|0|0|0||8|Pump's switch|0\n"
              "B1|1|1|0|0||8||0\nB2|1|1|0|0||8||0\nB3|1|1|0|0||8||0\n"
              "B4|1|0|0|0||8||0\nB5|1|0|0|0||8||0\nB6|1|0|0|0||8||0\n"
              "Debounce|2|20|0|1000|ms|8||1\n",
              Properties(sw));
    EXPECT_EQ("", Properties(gate));
    // Code that writes CAN variables marks a CAN message symbol.
    EXPECT_EQ("INTERN|1|1|0|0|CAN_MSG|0||1\n", Properties(send));
    EXPECT_EQ("CAN_MSG", ExfImportNarrow(send->GetBusKind()));

    // The first line break follows the semicolon, the second closes the code.
    EXPECT_EQ("Out = 0;\r\n\r\n", ExfImportNarrow(sw->GetInitCode()));
    EXPECT_EQ("Out = di_read(Channel);\r\n\r\n", ExfImportNarrow(sw->GetBodyCode()));
    EXPECT_EQ("", ExfImportNarrow(gate->GetInitCode()));
    EXPECT_EQ("Out = In1 && In'2;\r\n\r\n", ExfImportNarrow(gate->GetBodyCode()));
    // The text ends in a comment, not in a semicolon, so only the closing line break is added. The
    // name os_iaRxVarValue in it must not mark the block; the body below does that.
    EXPECT_EQ("/* uses os_iaRxVarValue only in INIT */\r\n", ExfImportNarrow(send->GetInitCode()));
    EXPECT_EQ("_iaTxVarValue_os[0] = Val;\r\n\r\n", ExfImportNarrow(send->GetBodyCode()));
    EXPECT_EQ("Reads the switch's state", ExfImportNarrow(sw->GetDescription()));
    EXPECT_EQ("", ExfImportNarrow(gate->GetDescription()));

    // Graphic items: the repeated In1 item is dropped.
    ASSERT_EQ(2, sw->m_GfxItems.GetSize());
    const CSymbolContainer::GFXITEM& box = sw->m_GfxItems[0];
    EXPECT_EQ(1, box.Type);
    EXPECT_EQ(0, box.Pos1.x);
    EXPECT_EQ(60, box.Pos2.x);
    EXPECT_EQ(40, box.Pos2.y);
    EXPECT_EQ(255u, box.Col1);
    // The colour must keep its 24 bits on the way through the signed number that the reader takes.
    EXPECT_EQ(0xFFFFFFu, box.Col2);
    EXPECT_EQ(90.0, box.Orientation);
    EXPECT_EQ(1, box.Page);
    EXPECT_EQ(2, box.LineWeight);
    EXPECT_EQ("", ExfImportNarrow(box.FontFace));
    EXPECT_EQ(7, sw->m_GfxItems[1].Type);
    EXPECT_EQ("Out", ExfImportNarrow(sw->m_GfxItems[1].Titel));
    // Six items remain for three ports: the second In1 item is dropped, while items that are not
    // ports are kept.
    ASSERT_EQ(6, gate->m_GfxItems.GetSize());
    // 3 is a filled box, 6 an input port and 7 an output port, as the reader's table of type names
    // gives them.
    int kinds[] = {3, 6, 6, 7};
    // Item texts are kept in the symbol model's entity form.
    const char* titles[] = {"", "In1", "In&apos;2", "Out"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(kinds[i], gate->m_GfxItems[i].Type) << i;
        EXPECT_EQ(titles[i], ExfImportNarrow(gate->m_GfxItems[i].Titel)) << i;
    }
    EXPECT_EQ(5, gate->m_GfxItems[4].Pos1.x);   // "5": no comma, y 0
    EXPECT_EQ(0, gate->m_GfxItems[4].Pos1.y);
    const CSymbolContainer::GFXITEM& tag = gate->m_GfxItems[5];
    EXPECT_EQ(13, tag.Type);
    EXPECT_EQ("Mode", ExfImportNarrow(tag.UTag));
    EXPECT_EQ("1", ExfImportNarrow(tag.UValue));
    EXPECT_EQ(90, tag.FontSize);
    EXPECT_EQ(1, tag.FontFlags);   // low 8 bits of 257

    // Port flags reach the stored ports by name and direction.
    const CProjectFile::PORTNEGATION* out = FindFlag(project.portFlags[0], L"Out", false);
    ASSERT_NE(nullptr, out);
    EXPECT_TRUE(out->Negated);
    EXPECT_EQ(1, out->WireInit);
    const CProjectFile::PORTNEGATION* in2 = FindFlag(project.portFlags[1], L"In'2", true);
    ASSERT_NE(nullptr, in2);
    EXPECT_FALSE(in2->Negated);
    EXPECT_EQ(7, in2->WireInit);
    const CProjectFile::PORTNEGATION* in1 = FindFlag(project.portFlags[1], L"In1", true);
    ASSERT_NE(nullptr, in1);
    EXPECT_FALSE(in1->Negated);

    // Connected inputs only.
    ASSERT_EQ(2, project.wires.GetSize());
    // Two wires for three blocks form the chain Switch_1, And_2, Send_3. In'2 has no connection
    // and must not appear as a wire.
    EXPECT_EQ(1, project.wires[0].StartSymbolLID);
    EXPECT_EQ("Out", ExfImportNarrow(project.wires[0].OutName));
    EXPECT_EQ(2, project.wires[0].EndSymbolLID);
    EXPECT_EQ("In1", ExfImportNarrow(project.wires[0].InName));
    EXPECT_EQ(2, project.wires[1].StartSymbolLID);
    EXPECT_EQ("Out", ExfImportNarrow(project.wires[1].OutName));
    EXPECT_EQ(3, project.wires[1].EndSymbolLID);
    EXPECT_EQ("Val", ExfImportNarrow(project.wires[1].InName));

    // The imported texts with apostrophes do not block a later save.
    CProjectFile copy;
    // Opening with false makes a new project file, into which the loaded sections are saved.
    ASSERT_TRUE(copy.Open(m_Dir.File(L"saved.vdp"), false));
    EXPECT_TRUE(project.Save(copy));
    copy.Close();
    // Prompts are counted once more, because the save could have raised one after the first check.
    EXPECT_EQ(0, g_nPrompts);
}

// Refused files give false, leave nothing beside the exchange file and
// leave an earlier import untouched.
TEST_F(ExfImportTest, RefusedFilesLeaveNoFile)
{
    // One way of being refused: how to make the file and which words the report must contain.
    struct CASE
    {
        const char* what;
        LPCWSTR fixture;
        bool withMd5;
        bool damage;
        // A part of the German report text in UTF-8. The literal is split after the escape,
        // because a following letter that is a hex digit would be read as part of it.
        const char* reason;
    } cases[] = {
        {"no trailer", L"project.xml", false, false, "keine Pr\xC3\xBC" "fsumme"},
        {"bad digest", L"project.xml", true, true, "stimmt nicht"},
        {"wrong root", L"wrong_root.xml", true, false, "kein Projekt"},
        {"no program", L"no_program.xml", true, false, "kein Programm"},
    };
    for (const CASE& c : cases) {
        // Each case overwrites the same exchange file, so the names to be expected in the folder
        // stay the same.
        CString exf = Encipher(c.fixture, L"plant.exf", c.withMd5);
        if (c.damage) {
            std::string bytes = ReadAll(exf);
            // One flipped bit is enough to make the content disagree with the stored digest.
            bytes[10] ^= 0x01;
            ASSERT_TRUE(WriteAll(exf, bytes));
        }
        CProjectFile file;
        EXPECT_FALSE(file.Open(exf, true)) << c.what;
        EXPECT_FALSE(file.GetDBOpen()) << c.what;
        // The working set must be gone after a refusal as well, not only after a successful
        // import.
        EXPECT_EQ(nullptr, file.m_ImportContext) << c.what;
        EXPECT_NE(std::string::npos, ExfImportNarrow(file.GetImportReport()).find(c.reason))
            << c.what << ": " << ExfImportNarrow(file.GetImportReport());
        EXPECT_EQ(std::vector<std::string>{}, Leftovers()) << c.what;

        // The second round starts with a project file already in place. A refused import must
        // neither change it nor move it into a backup, so a refusal has to come before the
        // rotation.
        ASSERT_TRUE(WriteAll(exf + L".vdp", "earlier"));
        EXPECT_FALSE(file.Open(exf, true)) << c.what;
        EXPECT_EQ("earlier", ReadAll(exf + L".vdp")) << c.what;
        EXPECT_EQ(std::vector<std::string>{"plant.exf.vdp"}, Leftovers()) << c.what;
        // Removed so that the next case again starts with nothing beside the exchange file.
        CXFile::Delete(exf + L".vdp");
    }
    CProjectFile file;
    // A missing exchange file must fail without creating a project file for it.
    EXPECT_FALSE(file.Open(m_Dir.File(L"missing.exf"), true));
    EXPECT_EQ(std::vector<std::string>{}, Leftovers());
    // Opening an exchange file as a new project must not destroy it.
    CString exf = Encipher(L"project.xml", L"keep.exf");
    std::string before = ReadAll(exf);
    // With false Open makes a new file, so for an exchange file it has to refuse before it touches
    // the disk; the bytes are compared to prove it.
    EXPECT_FALSE(file.Open(exf, false));
    EXPECT_EQ(before, ReadAll(exf));
}

// A root of any length is refused with its name shortened in the report;
// the name is read before the document goes (it was read from freed memory).
TEST_F(ExfImportTest, LongRootNameIsRefusedShortened)
{
    // 70000 characters are more than a 16-bit length can count.
    const std::string longName(70000, 'q');
    struct CASE
    {
        // The first case is a well-formed document with an unknown root. The second puts 65536
        // characters before the XML declaration, so it cannot be parsed as a document.
        const char* what;
        std::string plain;
    } cases[] = {
        {"long root", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<" + longName + "/>\n"},
        {"junk before the declaration",
         std::string(65536, 'x') + "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<projekt/>\n"},
    };
    for (const CASE& c : cases) {
        CString exf = EncipherText(c.plain, L"long.exf");
        CProjectFile file;
        EXPECT_FALSE(file.Open(exf, true)) << c.what;
        EXPECT_EQ(nullptr, file.m_ImportContext) << c.what;
        std::string report = ExfImportNarrow(file.GetImportReport());
        EXPECT_FALSE(report.empty()) << c.what;
        // The limit shows that neither the long name nor the junk is copied whole into the report.
        EXPECT_LT(report.size(), 1000u) << c.what;
        EXPECT_EQ(std::vector<std::string>{}, Leftovers()) << c.what;
    }
    // The first case runs once more to check the exact wording: the name is cut to 64 characters
    // and followed by three dots.
    CString exf = EncipherText(cases[0].plain, L"long.exf");
    CProjectFile file;
    EXPECT_FALSE(file.Open(exf, true));
    EXPECT_NE(std::string::npos, ExfImportNarrow(file.GetImportReport()).find("kein Projekt (Wurzel " + longName.substr(0, 64) + "...)"))
        << ExfImportNarrow(file.GetImportReport()).substr(0, 300);
}

// A project file that cannot be written leaves nothing behind.
TEST_F(ExfImportTest, UnwritableProjectLeavesNoFile)
{
    CString exf = Encipher(L"project.xml", L"plant.exf");
    // A directory with the name of the temporary file keeps the import from creating that file, so
    // the failure comes when writing starts, after the exchange file was read.
    ASSERT_TRUE(CreateDirectoryW(exf + L".vdp.tmp", nullptr));
    CProjectFile file;
    EXPECT_FALSE(file.Open(exf, true));
    EXPECT_NE(std::string::npos, ExfImportNarrow(file.GetImportReport()).find("Anlegen")) << ExfImportNarrow(file.GetImportReport());
    EXPECT_FALSE(CXFile::Exists(exf + L".vdp"));
    // The obstacle has to go before the folder is listed, since Leftovers counts directories too.
    RemoveDirectoryW(exf + L".vdp.tmp");
    EXPECT_EQ(std::vector<std::string>{}, Leftovers());
}

// Importing again keeps the earlier result (and the work done on it) as the
// newest numbered backup.
TEST_F(ExfImportTest, ImportingAgainKeepsTheEarlierResultAsBackup)
{
    // The same exchange file is imported three times, with an edit of the result between the first
    // and the second import.
    CString exf = Encipher(L"project.xml", L"plant.exf");
    CString vdp = exf + L".vdp";
    {
        // The block ends the life of the file object, so the project is closed before it is opened
        // again below.
        CProjectFile file;
        ASSERT_TRUE(file.Open(exf, true));
        // The first import replaces nothing, so there is no backup to report.
        EXPECT_EQ("", ExfImportNarrow(file.GetImportReport()));
    }
    // The user works on the imported project.
    {
        CProjectFile file;
        ASSERT_TRUE(file.Open(vdp, true));
        CProjectSections project;
        ASSERT_TRUE(project.Load(file));
        // The sections are held in memory, so the file can be closed here and opened anew for
        // writing.
        file.Close();
        project.info.Name = L"Edited";
        ASSERT_TRUE(file.Open(vdp, false));
        ASSERT_TRUE(project.Save(file));
        file.Close();
        CXFile::Delete(vdp + L".bkp");   // the save's commit backup, as the project window does
    }
    // The bytes are kept as they stand after the edit; comparing them later shows that the backup
    // is the user's file itself and not a fresh import.
    std::string edited = ReadAll(vdp);
    {
        CProjectFile file;
        ASSERT_TRUE(file.Open(exf, true));
        // The report has to name the backup, so the user learns where the earlier work went.
        EXPECT_NE(std::string::npos, ExfImportNarrow(file.GetImportReport()).find("plant.exf.vdp.bk0"))
            << ExfImportNarrow(file.GetImportReport());
        CProjectSections project;
        ASSERT_TRUE(project.Load(file));
        EXPECT_EQ("Pump's station", ExfImportNarrow(project.info.Name));
    }
    // Number 0 is the newest backup.
    EXPECT_EQ(edited, ReadAll(CProjectBackups::GetBackupPath(vdp, 0)));
    {
        CProjectFile file;
        ASSERT_TRUE(file.Open(exf, true));
    }
    // The third import moves the edited project from 0 to 1 and puts the result of the second
    // import at 0.
    EXPECT_EQ(edited, ReadAll(CProjectBackups::GetBackupPath(vdp, 1)));
    EXPECT_EQ((std::vector<std::string>{"plant.exf.vdp", "plant.exf.vdp.bk0", "plant.exf.vdp.bk1"}), Leftovers());
    EXPECT_EQ(0, g_nPrompts);
}

// The ten backups rotate: after twelve replacements the oldest two are gone.
TEST_F(ExfImportTest, BackupsRotateTenDeep)
{
    CString path = m_Dir.File(L"p.vdp");
    // With no file to back up the call succeeds and creates nothing.
    EXPECT_TRUE(CProjectBackups::RotateBackups(path));   // no file yet: nothing
    EXPECT_FALSE(CXFile::Exists(CProjectBackups::GetBackupPath(path, 0)));
    for (int i = 0; i < 12; ++i) {
        // Each round writes the file anew, because the rotation is to back up what is there at
        // that moment: v0 first, v11 last.
        ASSERT_TRUE(WriteAll(path, "v" + std::to_string(i)));
        ASSERT_TRUE(CProjectBackups::RotateBackups(path));
    }
    // Backup 0 holds v11 and backup 9 holds v2; v0 and v1 have been pushed out.
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ("v" + std::to_string(11 - n), ReadAll(CProjectBackups::GetBackupPath(path, n))) << n;
    EXPECT_FALSE(CXFile::Exists(CProjectBackups::GetBackupPath(path, 10)));
}

// Readers on a parsed document: the definition lookup and the port rules.
TEST_F(ExfImportTest, BlockReadersFollowTheDefinitions)
{
    // F is a function block and G a function. F has a BOOL, a REAL and an input without a type;
    // the output q is INT in F but BOOL in G, so the result shows which definition was used.
    const wchar_t* xml =
        L"<pous>"
        L"<pou name=\"Main\" pouType=\"PROGRAM\"/>"
        L"<pou name=\"F\" pouType=\"functionBlock\"><interface><inputVars>"
        L"<variable name=\"a\"><type><BOOL/></type></variable>"
        L"<variable name=\"b\"><type><REAL/></type></variable>"
        L"<variable name=\"c\"/>"
        L"</inputVars><outputVars><variable name=\"q\"><type><INT/></type></variable></outputVars></interface></pou>"
        L"<pou name=\"G\" pouType=\"function\"><interface><outputVars>"
        L"<variable name=\"q\"><type><bool/></type></variable></outputVars></interface></pou>"
        L"</pous>";
    CQorXmlDom document;
    CQorXmlDomNode* root = document.CreateInMemory();
    ASSERT_NE(nullptr, root);
    // The parsed tree belongs to the test, which deletes it at the end.
    CQorXmlDomNode* pous = document.ToXml(root, xml, false);
    ASSERT_NE(nullptr, pous);
    CProjectFile file;
    // 1 is BOOL and 2 is INT. "A" in "f" shows that names match in any case, and "a" as an output
    // of F that only inputs have that name. G is found by the second search among the functions,
    // while "Missing" is in neither and falls back to INT.
    struct { LPCWSTR port, type; bool input; int expected; } cases[] = {
        {L"a", L"F", true, 1}, {L"A", L"f", true, 1}, {L"b", L"F", true, 2}, {L"c", L"F", true, 2},
        {L"q", L"F", false, 2}, {L"a", L"F", false, 2}, {L"q", L"G", false, 1}, {L"q", L"Missing", false, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, file.ExfGetPortType(pous, c.port, c.type, c.input, false))
            << ExfImportNarrow(c.port) << " " << ExfImportNarrow(c.type);
    // Without a list of POUs there is nothing to search, and the answer is INT again.
    EXPECT_EQ(2, file.ExfGetPortType(nullptr, L"a", L"F", true, false));

    // Without a running import the connection reader adds nothing.
    file.ExfReadConnections(pous);
    EXPECT_EQ(nullptr, file.m_ImportContext);
    delete pous;
}

// Port, query and fragment must not reach the path, and a URI with only a host gives an empty one.
// The case of the path is kept; ignoring it is left to the comparison in ExfReadCode.
TEST(ExfNamespaceTest, PathOfTheUri)
{
    struct { LPCWSTR uri, path; } cases[] = {
        {L"http://www.vandrel.example/xml/vandrel/initialization", L"/xml/vandrel/initialization"},
        {L"https://host:8080/XML/Vandrel/Transformation?x=1#top", L"/XML/Vandrel/Transformation"},
        {L"/xml/vandrel/transformation", L"/xml/vandrel/transformation"},
        {L"http://host", L""},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExfImportNarrow(c.path), ExfImportNarrow(ExfNamespace::GetPath(c.uri))) << ExfImportNarrow(c.uri);
}

TEST(VectorGraphItemTest, EndPointOfTextItemsIsTheTextExtent)
{
    VECTORGRAPH_ITEM line;
    line.SetStartPoint(10, 20);
    line.SetEndPoint(30, 40);
    // An item of the default type takes the given end point as it is.
    EXPECT_EQ(30, line.Pos2.x);
    EXPECT_EQ(40, line.Pos2.y);
    EXPECT_EQ(30, line.OrigPos2.x);

    VECTORGRAPH_ITEM text;
    text.Type = VECTORGRAPH_ITEM::TEXT;
    // The text is set before the end point here, because SetEndPoint measures whatever text the
    // item has at that moment.
    text.Titel = L"Hello";
    text.SetStartPoint(10, 20);
    text.SetEndPoint(0, 0);
    SIZE extent = text.GetTextExtent();
    EXPECT_GT(extent.cx, 0);
    // The end point is the start point plus the extent, and the point passed in does not count;
    // that is why the start point has to be set first.
    EXPECT_EQ(10 + extent.cx, text.Pos2.x);
    EXPECT_EQ(20 + extent.cy, text.Pos2.y);
    EXPECT_EQ(0, text.OrigPos2.x);   // the given point, not the extent

    VECTORGRAPH_ITEM tag;
    tag.Type = VECTORGRAPH_ITEM::TAG;
    tag.UTag = L"Hello";
    tag.UValue = L"1";
    // A tag is measured with its name and its value together, so it must be wider than the same
    // word alone.
    EXPECT_GT(tag.GetTextExtent().cx, extent.cx);   // "Hello = 1"
}

} // namespace
