// A CANopen dictionary-object symbol taken from the CAN pane's line, placed
// on the sheet of a project, saved, loaded again, kept through the CANopen
// editor's OK and generated: its C addresses the slot that the object has
// on the CANopen configuration page. CanOpenSymbolProjectSample.Write
// leaves the page and the C for the Linux side (page decoder and syntax
// check).
#include <gtest/gtest.h>
#include "BusTestUtil.h"
#include "CanOpenBusSymbols.h"
#include "CanOpenEditModel.h"
#include "CanOpenPaneItems.h"
#include "CoreTestUtil.h"
#include "EcuRecords.h"
#include "ProjectBusSync.h"
#include "ProjectMainFrameModel.h"
#include "ProjectStorage.h"
#include <string>

namespace {

typedef CCanOpenEditModel::ENTRY ENTRY;
typedef CCanOpenEditModel::ELEMENT ELEMENT;

ENTRY* UserEntry(WORD id, LPCWSTR name, std::initializer_list<LPCWSTR> elements)
{
    ENTRY* entry = new ENTRY();
    entry->EntryID = id;
    entry->EntryName = name;
    entry->ObjectType = elements.size() > 1 ? 2 : 0;
    entry->Enabled = true;
    BYTE sub = 0;
    for (LPCWSTR e : elements) {
        ELEMENT element;
        element.SubID = sub++;
        element.ElementName = e;
        element.Type = 8;
        element.Value = L"100";
        element.NumValue = 100;
        element.Access = 3;
        entry->Elements.Add(element);
    }
    return entry;
}

// The slot in every os_CanOpenPointer[...] of the text; -1 when there is
// none, -2 when they differ.
int SlotOf(const CString& code)
{
    const CString token = L"os_CanOpenPointer[";
    int slot = -1;
    for (int p = code.Find(token); p >= 0; p = code.Find(token, p + 1)) {
        int n = _wtoi(code.Mid(p + token.GetLength()).GetString());
        if (slot >= 0 && slot != n)
            return -2;
        slot = n;
    }
    return slot;
}

// One pass of the whole road.
struct ROAD
{
    CString source;
    DATAPAGE pages[2];
    int paneSlotBefore = -1;
    int paneSlotAfter = -1;
    int codeSlot = -1;
    int elementSlot = -1;
    int arrayElements = 0;
    ~ROAD()
    {
        pages[0].Free();
        pages[1].Free();
    }

    void Run(const CString& path)
    {
        {
            CProjectMainFrameModel model;
            model.m_Project.info.Pages.Add(L"Seite 1");
            model.m_Project.config.ConfigFlags.Set(1);
            model.m_Project.config.ProgId = 0x0C;
            model.m_Project.config.EcuBaudCode = 2;
            model.m_Project.config.CanProtocol = 1;
            model.m_nGlobalProgId = 0x0C;
            CCanOpenEditModel edit(&model);
            edit.BuildWorkingCopy();
            edit.Block().Dictionary.Add(UserEntry(0x2002, L"Antrieb", {L"Soll", L"Ist"}));
            edit.Block().Dictionary.Add(UserEntry(0x2005, L"Motor", {L"Anzahl", L"Speed"}));

            // The pane's Tx line of Motor \ Speed, pressed.
            CANOPEN_PANE_FILL fill;
            CCanOpenPaneItems::Build(model.m_Project.canOpen, true, fill);
            const CANOPEN_PANE_LINE* line = nullptr;
            for (const CANOPEN_PANE_LINE& l : fill.Lines)
                if (l.strText == L"Motor \\ Speed" && l.GetAttrib(L"ACCESS") == L"WRITE")
                    line = &l;
            ASSERT_NE(nullptr, line);
            CSymbolContainer generated;
            ASSERT_TRUE(CCanOpenBusSymbols::CreateFromLine(line->GetAttrib(L"INDEX"), line->GetAttrib(L"SUB"),
                                                           line->GetAttrib(L"ACCESS"), model.m_Project.canOpen,
                                                           generated));
            paneSlotBefore = SlotOf(generated.GetBodyCode());

            // Dropped on the sheet: the canvas places a copy.
            CSymbolContainer* placed = new CSymbolContainer();
            placed->Copy(generated);
            CProjectFile::SYMBOLINFO info;
            info.symbol = placed;
            info.LocalID = model.NextLocalId();
            model.AddSymbol(info);
            model.m_Project.placements[0].X = 200;
            model.m_Project.placements[0].Y = 100;
            CProjectStorage storage(model);
            ASSERT_TRUE(storage.SaveProject(path, false));
        }

        CProjectMainFrameModel model;
        CProjectStorage storage(model);
        ASSERT_TRUE(storage.LoadProject(path));
        ASSERT_EQ(1, model.m_Project.symbols.GetSize());
        CSymbolContainer* s = model.m_Project.symbols[0];
        ASSERT_EQ(s->GetBusKind(), CString(L"CANOPEN"));
        EXPECT_EQ(s->GetName(), CString(L"Motor \\ Speed"));

        // The CANopen editor: the entry before the object disabled, an
        // array put between them, OK. The pane then refills its lines and
        // the placed symbols follow the dictionary.
        {
            CCanOpenEditModel edit(&model);
            edit.TakeCopy();
            ENTRY* before = edit.FindEntry(0x2002);
            ASSERT_NE(nullptr, before);
            before->Enabled = false;
            CCanOpenEditModel::ENTRY_VALUES values;
            values.index = 0x2003;
            values.name = L"Tabelle";
            values.type = 8;
            values.count = 2;
            values.kind = 1;
            CString message, caption;
            ASSERT_EQ(CCanOpenEditModel::RESULT_STORED, edit.AddEntry(values, message, caption))
                << bustest::Narrow(message);
            ASSERT_NE(nullptr, edit.FindEntry(0x2003));
            edit.FindEntry(0x2003)->Enabled = true;   // ticked
            edit.m_bModified = true;
            arrayElements = edit.FindEntry(0x2003)->Elements.GetSize();
        }
        model.m_bModified = true;
        model.m_bCompiled = false;
        CANOPEN_PANE_FILL fill;
        CCanOpenPaneItems::Build(model.m_Project.canOpen, true, fill);
        CProjectBusSync(model).SetCanOpenProperties();
        ASSERT_EQ(1, model.m_Project.symbols.GetSize()) << "the symbol's object is still there";
        s = model.m_Project.symbols[0];
        ENTRY* motor = CCanOpenEditModel(&model).FindEntry(0x2005);
        ASSERT_NE(nullptr, motor);
        paneSlotAfter = motor->Elements[1].PointerNumber;

        // Generation, as the compile command runs it: the logic, then the pages.
        model.GenerateLogicCode(source);
        ASSERT_TRUE(model.GenerateCanConfig(pages));
        codeSlot = SlotOf(source);
        elementSlot = motor->Elements[1].PointerNumber;
    }
};

TEST(CanOpenSymbolProject, PlacedObjectSymbolAddressesItsCurrentSlotAfterReloadAndEditor)
{
    bustest::TempDir dir;
    ROAD road;
    road.Run(dir.File(L"canopen_symbol.vdp"));
    if (HasFatalFailure())
        return;
    EXPECT_EQ(road.paneSlotBefore, 3) << "Antrieb's two elements, then Motor's";
    EXPECT_EQ(road.paneSlotAfter, 1 + road.arrayElements) << "the pane numbers enabled objects only";
    ASSERT_GE(road.codeSlot, 0) << bustest::Narrow(road.source);
    EXPECT_NE(road.codeSlot, road.paneSlotBefore) << "the slot moved: the generation rewrote it";
    EXPECT_EQ(road.codeSlot, road.elementSlot) << "the C follows the generation's numbering";
    EXPECT_NE(-1, road.source.Find(L"((uint16_t *)(&os_CanOpenPointer["));
    // The page's manufacturer objects: the array and Motor are the enabled
    // ones; Motor's second element carries the slot of the C.
    const BYTE* p1 = road.pages[1].pBuffer;
    ASSERT_NE(nullptr, p1);
    auto word = [p1](int offset) { return p1[offset] | (p1[offset + 1] << 8); };
    EXPECT_EQ(2, word(0x000));
    EXPECT_EQ(0x2003, word(0x020));
    EXPECT_EQ(0x2005, word(0x024));
    EXPECT_EQ(road.arrayElements, word(0x110));
    EXPECT_EQ(road.codeSlot, word(0x44C + 4 * (road.arrayElements + 1)));
}

TEST(CanOpenSymbolProjectSample, Write)
{
    char target[MAX_PATH];
    if (!GetEnvironmentVariableA("KELMIO_CANOPEN_SYMBOL", target, MAX_PATH))
        GTEST_SKIP() << "KELMIO_CANOPEN_SYMBOL not set";
    bustest::TempDir dir;
    ROAD road;
    road.Run(dir.File(L"canopen_symbol.vdp"));
    if (HasFatalFailure())
        return;
    const CString folder(target);
    for (int p = 0; p < 2; ++p)
        ASSERT_TRUE(coretest::WriteAll(folder + (p ? L"\\canopen_symbol.page1" : L"\\canopen_symbol.page0"),
                                       std::string((const char*)road.pages[p].pBuffer, (size_t)road.pages[p].nSize)));
    ASSERT_TRUE(coretest::WriteAll(folder + L"\\canopen_symbol.c", road.source.ToNarrow(CP_UTF8)));
}

} // namespace
