// The CAN pane's lines of a CANopen project: groups, slot numbering, the
// limit warnings and the protocol services, on a project model without
// windows.
#include <gtest/gtest.h>
#include "BusTestUtil.h"
#include "CanOpenBusSymbols.h"
#include "CanOpenPaneItems.h"
#include "DialogSeamTestUtil.h"
#include "ProjectMainFrameModel.h"
#include <string>
#include <vector>

namespace {

typedef CProjectFile::CANOPEN::DICTIONARY_ENTRY ENTRY;
typedef ENTRY::DICTIONARY_ELEMENT ELEMENT;

// One element in short form for the tables below; value goes to NumValue, and the element's text
// Value stays unset.
struct ELEMENT_ROW
{
    LPCWSTR name;
    BYTE sub;
    BYTE access;
    ULONGLONG value;
};

// Appends an entry to the project's dictionary and returns it. The dictionary stores the pointer
// itself, so tests can read slots or change Enabled through the result after later entries have
// been added.
ENTRY* AddEntry(CProjectMainFrameModel& project, WORD id, LPCWSTR name, bool enabled,
                std::initializer_list<ELEMENT_ROW> elements)
{
    ENTRY* entry = new ENTRY();
    entry->EntryID = id;
    entry->EntryName = name;
    entry->Enabled = enabled;
    for (const ELEMENT_ROW& row : elements) {
        ELEMENT element;
        element.ElementName = row.name;
        element.SubID = row.sub;
        element.Access = row.access;
        element.NumValue = row.value;
        // With this type the generated symbol code reads and writes a uint16_t, as the symbol test
        // below expects.
        element.Type = 8;
        // Numbering starts at 0, so a -7 found after a fill proves that the element was passed
        // over.
        element.PointerNumber = -7;
        entry->Elements.Add(element);
    }
    project.m_Project.canOpen.Dictionary.Add(entry);
    return entry;
}

// One line as text: "-" a separator, "# text" a title, "text|INDEX|SUB|ACCESS" an item.
std::vector<std::string> Lines(const CANOPEN_PANE_FILL& fill)
{
    std::vector<std::string> out;
    for (const CANOPEN_PANE_LINE& line : fill.Lines) {
        switch (line.eKind) {
        case CANOPEN_PANE_LINE::SEPARATOR:
            // A separator that carries text or attributes gets a different string, so comparing
            // the lists catches it without an extra check.
            out.push_back(line.strText.IsEmpty() && line.Attributes.empty() ? "-" : "- with content");
            break;
        case CANOPEN_PANE_LINE::TITLE:
            out.push_back("# " + bustest::Narrow(line.strText) + (line.Attributes.empty() ? "" : " with attributes"));
            break;
        case CANOPEN_PANE_LINE::ITEM: {
            std::string text = bustest::Narrow(line.strText);
            // The pairs are written in stored order, so a comparison checks their order as well as
            // their values.
            for (const auto& attribute : line.Attributes)
                text += "|" + bustest::Narrow(attribute.first) + "=" + bustest::Narrow(attribute.second);
            out.push_back(text);
            break;
        }
        }
    }
    return out;
}

// The lines of the protocol group (after the "Protocole " title and its separator).
std::vector<std::string> ProtocolLines(const CANOPEN_PANE_FILL& fill)
{
    std::vector<std::string> all = Lines(fill);
    std::vector<std::string> out;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == "# Protocole ") {
            // Skips two lines, the title and the separator that Build puts right behind it, so the
            // start never lies past the end. Without the title the result stays empty.
            out.assign(all.begin() + (long)i + 2, all.end());
            break;
        }
    return out;
}

// The expected messages are UTF-8 and contain umlauts, so they have to be converted before they
// are compared with wide texts. The first call only asks for the length. The size is passed
// explicitly, so no terminator is counted in n.
CString Wide(const std::string& text)
{
    int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), (int)text.size(), nullptr, 0);
    std::wstring out((size_t)n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), (int)text.size(), &out[0], n);
    return CString(out.c_str());
}

// Besides returning the fill, this changes the project: the slot numbers are written into its
// dictionary.
CANOPEN_PANE_FILL Fill(CProjectMainFrameModel& project)
{
    CANOPEN_PANE_FILL fill;
    CCanOpenPaneItems::BuildForProject(project, fill);
    return fill;
}

// Where two separators meet, an empty pass or a group border lies between them. The first pair
// encloses the empty Rx pass; in the second, one closes the Tx group and the other opens the
// protocol group.
const std::vector<std::string> EMPTY_LINES = {"-", "# Dictionary: Schreiben / Rx", "-", "-",
                                              "# Dictionary: Lesen / Tx", "-", "-", "# Protocole ", "-"};

TEST(CanOpenPaneItems, EmptyDictionaryGivesTheNineFrameLinesForSlaveAndMaster)
{
    for (bool master : {false, true}) {
        CProjectMainFrameModel project;
        if (master)
            project.m_Project.config.ConfigFlags.Set(1);
        // No box is announced to the script, and the list of asked questions must still be empty
        // after ShowWarnings.
        seamtest::DialogScript noQuestions;
        CANOPEN_PANE_FILL fill = Fill(project);
        EXPECT_EQ(Lines(fill), EMPTY_LINES) << "master " << master;
        EXPECT_TRUE(fill.Warnings.empty());
        CCanOpenPaneItems::ShowWarnings(nullptr, fill);
        EXPECT_TRUE(noQuestions.asked.empty());
    }
}

TEST(CanOpenPaneItems, EnabledDeviceObjectsAreNumberedFromTheFirstWhateverTheirAccess)
{
    CProjectMainFrameModel project;
    // The last index below the area, to pin the border at 0x2000.
    ENTRY* below = AddEntry(project, 0x1FFF, L"Unten", true, {{L"a", 0, 3, 0}});
    // Readable only, writable only and neither: each element lands in a different group or in
    // none, yet all three take slots.
    ENTRY* first = AddEntry(project, 0x2000, L"Antrieb", true,
                            {{L"Drehzahl", 0, 1, 0}, {L"Strom", 1, 2, 0}, {L"Aus", 2, 0, 0}});
    ENTRY* second = AddEntry(project, 0x2001, L"Motor", true, {{L"Speed", 1, 3, 0}});
    ENTRY* disabled = AddEntry(project, 0x2002, L"Frei", false, {{L"x", 0, 3, 0}});
    AddEntry(project, 0x2003, L"Leer", true, {}); // an object without elements

    CANOPEN_PANE_FILL fill = Fill(project);
    EXPECT_EQ(first->Elements[0].PointerNumber, 0);
    EXPECT_EQ(first->Elements[1].PointerNumber, 1);
    // Access 0 keeps the element out of both groups but not out of the numbering, so the next
    // object starts at 3.
    EXPECT_EQ(first->Elements[2].PointerNumber, 2);
    EXPECT_EQ(second->Elements[0].PointerNumber, 3);
    EXPECT_EQ(below->Elements[0].PointerNumber, -7) << "below the device-specific area: not numbered";
    EXPECT_EQ(disabled->Elements[0].PointerNumber, -7) << "disabled: no slot";
    EXPECT_EQ(fill.nObjects, 3) << "an entry without elements counts as an object";
    // Three elements of Antrieb, one of Motor and none of Leer.
    EXPECT_EQ(fill.nSlots, 4);

    const std::vector<std::string> expected = {
        "-", "# Dictionary: Schreiben / Rx", "-",
        "Antrieb \\ Strom|INDEX=8192|SUB=1|ACCESS=READ",
        "Motor \\ Speed|INDEX=8193|SUB=1|ACCESS=READ",
        "-", "# Dictionary: Lesen / Tx",
        "Antrieb \\ Drehzahl|INDEX=8192|SUB=0|ACCESS=WRITE",
        "Motor \\ Speed|INDEX=8193|SUB=1|ACCESS=WRITE",
        "-", "-", "# Protocole ", "-"};
    // The indexes are decimal, 8192 for 0x2000 and 8193 for 0x2001. Motor's element has access 3
    // and therefore stands in both groups, while Aus and Leer show up nowhere.
    EXPECT_EQ(Lines(fill), expected);

    // Numbering starts anew on every fill: disabling the first object moves
    // the second one to slot 0.
    first->Enabled = false;
    fill = Fill(project);
    // Two elements now hold slot 0, this one and the first of the disabled object. Only the
    // numbers of enabled objects mean anything after a fill.
    EXPECT_EQ(second->Elements[0].PointerNumber, 0);
    EXPECT_EQ(first->Elements[0].PointerNumber, 0) << "a disabled entry keeps the slot it had";
    EXPECT_EQ(first->Elements[2].PointerNumber, 2);
}

// Goes to each limit and one past it, alone and together. The number of elements is entries - 1 +
// elementsOfFirst: 30 and 21 give 50, which still passes, 30 and 22 give 51, and 31 and 21 give 51
// with the object limit passed as well.
TEST(CanOpenPaneItems, LimitWarningsCountObjectsAndElementsApart)
{
    const struct
    {
        int entries;
        int elementsOfFirst;   // the other entries have one element each
        std::vector<std::string> messages;
    } cases[] = {
        {30, 1, {}},
        {30, 21, {}},   // 50 elements
        {31, 1, {"Sie haben mehr als 30 Index ausgewählt. Bitte ändern."}},
        {30, 22, {"Sie haben mehr als 50 subIndex ausgewählt. Bitte ändern."}},
        {31, 21,
         {"Sie haben mehr als 30 Index ausgewählt. Bitte ändern.",
          "Sie haben mehr als 50 subIndex ausgewählt. Bitte ändern."}},
    };
    for (const auto& c : cases) {
        CProjectMainFrameModel project;
        for (int e = 0; e < c.entries; ++e) {
            // The entry starts without elements; the loop below adds them, several for the first
            // entry and one for every other.
            ENTRY* entry = AddEntry(project, (WORD)(0x2000 + e), L"Objekt", true, {});
            for (int k = 0; k < (e == 0 ? c.elementsOfFirst : 1); ++k) {
                ELEMENT element;
                element.SubID = (BYTE)k;
                element.ElementName = L"Wert";
                entry->Elements.Add(element);
            }
        }
        // A disabled entry and one below 0x2000 never count.
        AddEntry(project, 0x3000, L"Aus", false, {{L"a", 0, 3, 0}, {L"b", 1, 3, 0}});
        AddEntry(project, 0x1F00, L"Unten", true, {{L"a", 0, 3, 0}});

        // The boxes expected for the case are announced beforehand, each with its answer, because
        // ShowWarnings asks through the dialog seam.
        seamtest::DialogScript script;
        for (const std::string& message : c.messages)
            script.Box(Wide(message), IDOK);
        CANOPEN_PANE_FILL fill = Fill(project);
        CCanOpenPaneItems::ShowWarnings(nullptr, fill);
        // Compares the order too: the object warning comes before the element warning.
        EXPECT_EQ(script.Texts(), c.messages) << c.entries << " entries, " << c.elementsOfFirst;
        for (const CDialogSeam::QUESTION& q : script.asked) {
            EXPECT_EQ(q.eKind, CDialogSeam::KIND_MESSAGE);
            EXPECT_EQ(q.strCaption, CString(L"CanOpen"));
            EXPECT_EQ(q.nFlags, 0x10u);
        }
        // The lines are built all the same, and every element has its slot.
        EXPECT_EQ(fill.nSlots, c.entries - 1 + c.elementsOfFirst);
        // The two entries that do not count were added behind, so entries - 1 is the last numbered
        // object. Its single element has the highest slot: 30 entries with one element each end at
        // slot 29.
        EXPECT_EQ(project.m_Project.canOpen.Dictionary[c.entries - 1]->Elements[0].PointerNumber,
                  c.entries - 2 + c.elementsOfFirst);
    }
}

// One dictionary is filled as slave, as master and then with its services switched off, so
// differences between the lists come from the role or the changed entries alone.
TEST(CanOpenPaneItems, ProtocolServicesOfSlaveAndMaster)
{
    CProjectMainFrameModel project;
    AddEntry(project, 0x1000, L"Device type", true, {{L"Device type", 0, 1, 0x191}});
    AddEntry(project, 0x1014, L"COB-ID EMCY", true, {{L"COB-ID EMCY", 0, 3, 0x80}});
    // Position 2 has the value 0 and is left out for both roles. Position 3 has a value but is
    // offered to the master only, because a slave stops after position 1.
    AddEntry(project, 0x1016, L"Consumer Heartbeat Time", true,
             {{L"Anzahl", 0, 1, 3}, {L"Consumer 1", 1, 3, 1000}, {L"Consumer 2", 2, 3, 0}, {L"Consumer 3", 3, 3, 1000}});
    // The consumers go by list position, not by sub-index; a value that is
    // negative as a signed number offers nothing.
    AddEntry(project, 0x1028, L"Emergency consumer", true,
             {{L"Anzahl", 0, 1, 4}, {L"EC 1", 7, 3, 0x81}, {L"EC 2", 2, 3, 0xFFFFFFFFFFFFFFFFull},
              {L"EC 3", 3, 3, 0}, {L"EC 4", 4, 3, 0x84}});
    // Disabled, so SDO client 1 is missing from both lists, and client 2 keeps its number, which
    // comes from the index.
    AddEntry(project, 0x1280, L"SDO client 1", false, {{L"a", 0, 1, 3}, {L"b", 1, 3, 0}});
    AddEntry(project, 0x1281, L"SDO client 2", true, {{L"a", 0, 1, 3}, {L"b", 1, 3, 0}});
    // One past the last SDO client index with items, 0x1284.
    AddEntry(project, 0x1285, L"SDO client 6", true, {{L"a", 0, 1, 3}});
    // Enabled and with a value, but this index has no service in the pane.
    AddEntry(project, 0x1017, L"Producer heartbeat", true, {{L"a", 0, 3, 500}});

    // In decimal 0x1014 is 4116, 0x1016 is 4118, 0x1028 is 4136 and 0x1281 is 4737. Emergency
    // Consumer 1 has SUB=1 although its element has sub-index 7, since consumers carry the list
    // position.
    const std::vector<std::string> slave = {
        "Send Emergency|INDEX=4116|SUB=0|ACCESS=WRITE",
        "Heartbeat Consumer 1|INDEX=4118|SUB=1|ACCESS=READ",
        "Emergency Consumer 1|INDEX=4136|SUB=1|ACCESS=READ",
        "Emergency Consumer 4|INDEX=4136|SUB=4|ACCESS=READ",
        "READ SDO 2|INDEX=4737|SUB=0|ACCESS=READ",
        "WRITE SDO 2|INDEX=4737|SUB=1|ACCESS=WRITE",
    };
    EXPECT_EQ(ProtocolLines(Fill(project)), slave);

    // The role is read anew on every fill, so setting the flag is enough to switch the same
    // project to master.
    project.m_Project.config.ConfigFlags.Set(1);
    // The master gains two lines, Send NMT and Heartbeat Consumer 3. Send NMT comes first because
    // 0x1000 is the first entry in the dictionary.
    const std::vector<std::string> master = {
        "Send NMT|INDEX=4096|SUB=0|ACCESS=WRITE",
        "Send Emergency|INDEX=4116|SUB=0|ACCESS=WRITE",
        "Heartbeat Consumer 1|INDEX=4118|SUB=1|ACCESS=READ",
        "Heartbeat Consumer 3|INDEX=4118|SUB=3|ACCESS=READ",
        "Emergency Consumer 1|INDEX=4136|SUB=1|ACCESS=READ",
        "Emergency Consumer 4|INDEX=4136|SUB=4|ACCESS=READ",
        "READ SDO 2|INDEX=4737|SUB=0|ACCESS=READ",
        "WRITE SDO 2|INDEX=4737|SUB=1|ACCESS=WRITE",
    };
    EXPECT_EQ(ProtocolLines(Fill(project)), master);

    // Consumers whose values are 0, and disabled services, offer nothing.
    for (int e = 0; e < project.m_Project.canOpen.Dictionary.GetSize(); ++e) {
        // 0x1016 stays enabled and only loses its values, which tests the value check; the others
        // are disabled, which tests the Enabled check.
        ENTRY* entry = project.m_Project.canOpen.Dictionary[e];
        if (entry->EntryID == 0x1016)
            for (int k = 1; k < entry->Elements.GetSize(); ++k)
                entry->Elements[k].NumValue = 0;
        if (entry->EntryID == 0x1000 || entry->EntryID == 0x1014 || entry->EntryID == 0x1028 ||
            entry->EntryID == 0x1281)
            entry->Enabled = false;
    }
    // 0x1016, 0x1017 and 0x1285 are still enabled at this point, and none of them gives a line.
    EXPECT_TRUE(ProtocolLines(Fill(project)).empty());
}

TEST(CanOpenPaneItems, ElementReadAndWrittenByTheBusIsListedInBothGroups)
{
    CProjectMainFrameModel project;
    // The only element has sub-index 2 but list position 0, so a line that used the position would
    // show SUB=0 and fail the comparison.
    AddEntry(project, 0x2000, L"Sollwert", true, {{L"Wert", 2, 3, 0}});
    AddEntry(project, 0x2001, L"Intern", true, {{L"Keiner", 0, 0, 0}});
    CANOPEN_PANE_FILL fill = Fill(project);
    const std::vector<std::string> expected = {
        "-", "# Dictionary: Schreiben / Rx", "-",
        "Sollwert \\ Wert|INDEX=8192|SUB=2|ACCESS=READ",
        "-", "# Dictionary: Lesen / Tx",
        // The Tx line carries the element's own sub-index, as the Rx line does.
        "Sollwert \\ Wert|INDEX=8192|SUB=2|ACCESS=WRITE",
        "-", "-", "# Protocole ", "-"};
    EXPECT_EQ(Lines(fill), expected);
    // Intern is the second object, and the one element of Sollwert took slot 0.
    EXPECT_EQ(project.m_Project.canOpen.Dictionary[1]->Elements[0].PointerNumber, 1)
        << "an element listed nowhere still has its slot";
}

// Carries a line from the pane through to a symbol: the attributes of the Tx line are handed to
// CreateFromLine as they are, and the code it makes must use the slot that the fill wrote into the
// project.
TEST(CanOpenPaneItems, PressingASingleElementTxLineGeneratesItsSymbol)
{
    // Sub-index 2 and sub-index 0: either way the Tx line finds its element.
    for (BYTE sub : {(BYTE)2, (BYTE)0}) {
        CProjectMainFrameModel project;
        AddEntry(project, 0x2000, L"Sollwert", true, {{L"Wert", sub, 3, 0}});
        CANOPEN_PANE_FILL fill = Fill(project);
        // Points into fill.Lines, so the fill must stay unchanged while it is used.
        const CANOPEN_PANE_LINE* tx = nullptr;
        for (const CANOPEN_PANE_LINE& line : fill.Lines)
            if (line.eKind == CANOPEN_PANE_LINE::ITEM && line.GetAttrib(L"ACCESS") == L"WRITE")
                tx = &line;
        // Stops the test here if no Tx line was found, since the pointer is used next.
        ASSERT_NE(tx, nullptr);
        CSymbolContainer symbol;
        ASSERT_TRUE(CCanOpenBusSymbols::CreateFromLine(tx->GetAttrib(L"INDEX"), tx->GetAttrib(L"SUB"),
                                                       tx->GetAttrib(L"ACCESS"), project.m_Project.canOpen, symbol))
            << "sub-index " << (int)sub;
        EXPECT_EQ(symbol.GetName(), CString(L"Sollwert \\ Wert"));
        // The index 0 in os_CanOpenPointer is the element's slot. It is the project's only
        // device-specific element, so it gets 0 whatever its sub-index is.
        EXPECT_EQ(symbol.GetBodyCode(), CString(L"((uint16_t *)(&os_CanOpenPointer[0]))[0] = In;\r\n"));
        // A WRITE symbol takes the value from the logic, hence one input.
        EXPECT_EQ(symbol.GetPortCount(CSymbolContainer::KIND_IN), 1);
    }
}

TEST(CanOpenPaneItems, GroupAndSeparatorLinesCarryNoAttributes)
{
    CProjectMainFrameModel project;
    project.m_Project.config.ConfigFlags.Set(1);
    AddEntry(project, 0x2000, L"A", true, {{L"B", 0, 3, 0}});
    AddEntry(project, 0x1014, L"EMCY", true, {{L"x", 0, 3, 0x80}});
    CANOPEN_PANE_FILL fill = Fill(project);
    int items = 0;
    for (const CANOPEN_PANE_LINE& line : fill.Lines) {
        if (line.eKind != CANOPEN_PANE_LINE::ITEM) {
            EXPECT_TRUE(line.Attributes.empty());
            EXPECT_TRUE(line.GetAttrib(L"INDEX").IsEmpty());
            CSymbolContainer symbol;
            // The three attributes are empty texts here. CreateFromLine must refuse them and leave
            // the symbol without a name, so a title or separator cannot become a symbol.
            EXPECT_FALSE(CCanOpenBusSymbols::CreateFromLine(line.GetAttrib(L"INDEX"), line.GetAttrib(L"SUB"),
                                                            line.GetAttrib(L"ACCESS"), project.m_Project.canOpen,
                                                            symbol));
            EXPECT_TRUE(symbol.GetName().IsEmpty());
            continue;
        }
        ++items;
        // An ASSERT, because the three positions are read right after it.
        ASSERT_EQ(line.Attributes.size(), 3u);
        EXPECT_EQ(line.Attributes[0].first, CString(L"INDEX"));
        EXPECT_EQ(line.Attributes[1].first, CString(L"SUB"));
        EXPECT_EQ(line.Attributes[2].first, CString(L"ACCESS"));
    }
    // The object's element has access 3 and gives two items, the emergency entry gives the third.
    // There is no Send NMT although the role is master, because the dictionary has no entry
    // 0x1000.
    EXPECT_EQ(items, 3);
}

} // namespace
