// A default master dictionary with one user object, changed as the editor
// changes it, saved, loaded again and turned into the CAN configuration
// pages. CanOpenPagesSample.Write leaves the pages and the model for the
// Linux-side decoder (testdata/bus/read_canopen_pages.py).
#include <gtest/gtest.h>
#include "BusTestUtil.h"
#include "CanOpenEditModel.h"
#include "CoreTestUtil.h"
#include "EcuRecords.h"
#include "ProjectMainFrameModel.h"
#include "ProjectSections.h"

namespace {

typedef CCanOpenEditModel::ENTRY ENTRY;
typedef CCanOpenEditModel::ELEMENT ELEMENT;

// The same number as config.ProgId in BuildProject. It goes into m_nGlobalProgId, which sits
// outside m_Project, so SaveLoadGenerate has to copy it to the loaded model itself.
const int NODE_ID = 0x0B;

// Sets the project's configuration first, then builds the working copy of the dictionary, adds the
// user object and edits it. The edits need that order: FindEntry and FindElement results are used
// below without a null test, so every index named here must already be in the dictionary. The
// checks are EXPECTs, so a rejected edit is reported and the rest still runs.
void BuildProject(CProjectMainFrameModel& model)
{
    // Flag value 1 is the one CCanOpenPaneItems::BuildForProject tests for the master role.
    model.m_Project.config.ConfigFlags.Set(1);
    model.m_Project.config.ProgId = 0x0B;
    model.m_Project.config.EcuBaudCode = 2;
    model.m_Project.config.CanProtocol = 1;
    model.m_nGlobalProgId = NODE_ID;
    CCanOpenEditModel edit(&model);
    edit.BuildWorkingCopy();

    // The dictionary holds pointers, so the entry is made on the heap and handed over by Add
    // below; nothing here deletes it.
    ENTRY* user = new ENTRY();
    user->EntryID = 0x2000;
    user->EntryName = L"Antrieb";
    user->ObjectType = 2;
    user->Enabled = true;
    const struct
    {
        LPCWSTR name;
        BYTE type;
        LPCWSTR value;
    } elements[] = {{L"Drehzahl", 8, L"1500"}, {L"Freigabe", 1, L"1"}, {L"Typ", 36, L"Pumpe"}};
    // Counting along with the rows makes sub-index and list position equal: Drehzahl 0, Freigabe
    // 1, Typ 2.
    BYTE sub = 0;
    for (const auto& e : elements) {
        ELEMENT element;
        element.SubID = sub++;
        element.ElementName = e.name;
        element.Type = e.type;
        element.Value = e.value;
        element.Access = 3;
        element.PDO = 1;
        user->Elements.Add(element);
    }
    edit.Block().Dictionary.Add(user);

    CString message, caption;
    // The element was filled with the text 1500 but no NumValue; here the same value goes in
    // through the edit path.
    EXPECT_EQ(CCanOpenEditModel::RESULT_STORED, edit.EditValue(L"1500", L"ENTRY_VALUE", 0x2000, 0, message, caption));
    EXPECT_EQ(CCanOpenEditModel::RESULT_STORED, edit.EditValue(L"500", L"ENTRY_VALUE", 0x1017, 0, message, caption));
    // A CANopen consumer heartbeat entry keeps the node id above the low 16 bits and the time in
    // milliseconds in them: 0x00050064 is node 5 with 100 ms.
    EXPECT_EQ(CCanOpenEditModel::RESULT_STORED,
              edit.EditValue(L"0x00050064", L"ENTRY_VALUE", 0x1016, 1, message, caption));
    EXPECT_EQ(CCanOpenEditModel::RESULT_STORED, edit.EditValue(L"0x20", L"ENTRY_VALUE", 0x1019, 0, message, caption));
    // The two texts are written straight into the element, without the checks of EditValue.
    edit.FindElement(0x1008, 0)->Value = L"Kelmio Pumpe";
    edit.FindElement(0x1009, 0)->Value = L"HW 2.1";
    for (WORD index : {0x1005, 0x1007, 0x1008, 0x1009, 0x1014, 0x1016, 0x1019, 0x1028, 0x102A, 0x1280, 0x1400,
                       0x1600, 0x1800, 0x1A00})
        edit.FindEntry(index)->Enabled = true;
    std::vector<CCanOpenEditModel::MAPPING_CANDIDATE> rx, tx;
    edit.GetMappingCandidates(true, rx);
    edit.GetMappingCandidates(false, tx);
    // The list's address tells the direction: rx candidates go into mapping 0x1600, the others
    // into 0x1A00. Just sub-index 0 of the user object is mapped, at position 1. A candidate that
    // is absent fails nothing here; the mapping checks after loading notice it.
    for (auto* list : {&rx, &tx}) {
        WORD mapping = list == &rx ? 0x1600 : 0x1A00;
        for (const auto& c : *list)
            if (c.index == 0x2000 && c.subIndex == 0) {
                EXPECT_EQ(CCanOpenEditModel::RESULT_STORED, edit.ApplyMapping(mapping, 1, c, message, caption));
            }
    }
}

CString Json(const CString& text)
{
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        wchar_t c = text[i];
        // Only the backslash is added here; the character itself is printable and follows in the
        // else branch below.
        if (c == L'"' || c == L'\\')
            out += L'\\';
        if (c < 0x20 || c > 0x7E) {
            CString u;
            // A wchar_t has 16 bits on Windows, so four digits suffice. A character beyond that
            // range arrives as two surrogates and gives two escapes, which is JSON's own form.
            u.Format(L"\\u%04x", (unsigned)c);
            out += u;
        } else {
            out += c;
        }
    }
    return L"\"" + out + L"\"";
}

// The model in the decoder's form.
CString ModelJson(CProjectMainFrameModel& model)
{
    CProjectFile::PROJECTCONFIG& config = model.m_Project.config;
    CString out, part;
    out.Format(L"{\"node_id\": %d, \"config\": {\"ProgId\": %d, \"EcuBaudCode\": %d, \"CanProtocol\": %d},\n"
               L"\"dictionary\": [\n",
               model.m_nGlobalProgId, config.ProgId, config.EcuBaudCode, config.CanProtocol);
    CProjectFile::CANOPEN& block = model.m_Project.canOpen;
    for (int i = 0; i < block.Dictionary.GetSize(); ++i) {
        ENTRY* e = block.Dictionary[i];
        // The comma goes before every entry but the first, so none trails. The Json temporaries
        // live until the statement ends, which keeps their GetString pointers valid during Format.
        part.Format(L"%s{\"index\": %d, \"name\": %s, \"enabled\": %s, \"otype\": %d, \"elements\": [", i ? L",\n" : L"",
                    (int)e->EntryID, Json(e->EntryName).GetString(), e->Enabled ? L"true" : L"false", e->ObjectType);
        out += part;
        for (int k = 0; k < e->Elements.GetSize(); ++k) {
            ELEMENT& el = e->Elements[k];
            // Elements are bare arrays told apart by order alone: sub-index, value text, type,
            // access, PDO. Typ of the user object gives [2, "Pumpe", 36, 3, 1].
            part.Format(L"%s[%d, %s, %d, %d, %d]", k ? L", " : L"", (int)el.SubID, Json(el.Value).GetString(),
                        (int)el.Type, (int)el.Access, (int)el.PDO);
            out += part;
        }
        out += L"]}";
    }
    return out + L"\n]}\n";
}

// The types of every element, to compare before and after a step.
CString Types(CProjectFile::CANOPEN& block)
{
    CString out, part;
    for (int i = 0; i < block.Dictionary.GetSize(); ++i)
        for (int k = 0; k < block.Dictionary[i]->Elements.GetSize(); ++k) {
            // The middle number is the list position, not SubID. The user object gives "2000/0:8
            // 2000/1:1 2000/2:36 ".
            part.Format(L"%04X/%d:%d ", (unsigned)block.Dictionary[i]->EntryID, k,
                        (int)block.Dictionary[i]->Elements[k].Type);
            out += part;
        }
    return out;
}

// Owns both page buffers and frees them on every way out, also when an ASSERT leaves the test
// early.
struct PAGES
{
    DATAPAGE page[2];
    ~PAGES()
    {
        page[0].Free();
        page[1].Free();
    }
};

// Saves, loads into a second model and generates the code and the pages there.
bool SaveLoadGenerate(CProjectMainFrameModel& saved, CProjectMainFrameModel& loaded, const CString& path,
                      PAGES& pages)
{
    {
        // The inner block ends this file object before the same path is opened again for reading.
        CProjectFile file;
        if (!file.Open(path, false) || !saved.m_Project.Save(file))
            return false;
        file.Close();
    }
    CProjectFile file;
    if (!file.Open(path, true) || !loaded.m_Project.Load(file))
        return false;
    file.Close();
    loaded.m_nGlobalProgId = saved.m_nGlobalProgId;
    // As the compile command does: the logic first (which settles the node
    // id values and the pointer numbers of the user objects), then the pages.
    CString code;
    // The code text is dropped; the call is made for what it settles in the model.
    loaded.GenerateLogicCode(code);
    return loaded.GenerateCanConfig(pages.page);
}

} // namespace

TEST(CanOpenPages, EditedMasterDictionarySurvivesSavingAndThePageGeneration)
{
    bustest::TempDir dir;
    CProjectMainFrameModel saved, loaded;
    BuildProject(saved);
    PAGES pages;
    ASSERT_TRUE(SaveLoadGenerate(saved, loaded, dir.File(L"canopen.vdp"), pages));
    CProjectFile::CANOPEN& block = loaded.m_Project.canOpen;
    // An ASSERT, because entry 57, the user object added last, is read below.
    ASSERT_EQ(58, block.Dictionary.GetSize());
    EXPECT_STREQ(Types(saved.m_Project.canOpen), Types(block));
    ENTRY* user = block.Dictionary[57];
    ASSERT_EQ(0x2000, user->EntryID);
    EXPECT_EQ(1, user->Elements[1].Type) << "Boolean";
    EXPECT_EQ(36, user->Elements[2].Type) << "STRING";
    EXPECT_STREQ(L"Pumpe", user->Elements[2].Value);
    CCanOpenEditModel reloaded(&loaded);
    // A CANopen mapping value is index, sub-index and bit length: 0x2000, 0x00 and 0x10, so 16
    // bits of Drehzahl.
    EXPECT_STREQ(L"0x20000010", reloaded.FindElement(0x1600, 1)->Value);
    // Sub-index 0 of a mapping entry counts the mapped objects, here one.
    EXPECT_EQ(1u, reloaded.FindElement(0x1A00, 0)->NumValue);
    EXPECT_STREQ(L"500", reloaded.FindElement(0x1017, 0)->Value);
    ASSERT_NE(nullptr, pages.page[0].pBuffer);
    ASSERT_NE(nullptr, pages.page[1].pBuffer);
    EXPECT_EQ(2048, pages.page[0].nSize);
}

TEST(CanOpenPagesSample, Write)
{
    char target[MAX_PATH] = {};
    // The call returns 0 when the variable does not exist, so an ordinary test run skips this.
    if (!GetEnvironmentVariableA("KELMIO_CANOPEN_PAGES", target, MAX_PATH))
        GTEST_SKIP() << "KELMIO_CANOPEN_PAGES not set";
    bustest::TempDir dir;
    CProjectMainFrameModel saved, loaded;
    BuildProject(saved);
    PAGES pages;
    ASSERT_TRUE(SaveLoadGenerate(saved, loaded, dir.File(L"canopen.vdp"), pages));
    const CString folder(target);
    // The string is built with the page's size, so zero bytes inside a page do not cut it short.
    for (int p = 0; p < 2; ++p)
        ASSERT_TRUE(coretest::WriteAll(folder + (p ? L"\\canpages_canopen.page1" : L"\\canpages_canopen.page0"),
                                       std::string((const char*)pages.page[p].pBuffer, (size_t)pages.page[p].nSize)));
    // The loaded model is written, not the saved one, since the pages were generated from it.
    ASSERT_TRUE(coretest::WriteAll(folder + L"\\model.json", bustest::Narrow(ModelJson(loaded))));
}
