/*
 * Turns a CANopen dictionary into the list of lines for the CAN pane. Build empties the fill,
 * numbers the device-specific elements and walks the dictionary for the writable elements, the
 * readable ones and the protocol services. The helpers append to the same fill, so the order of
 * the calls is the order on screen. The class keeps no state: results go into the fill, and the
 * slot numbers into the caller's block. Warnings are only collected while building; ShowWarnings
 * displays them in a separate step.
 */
#include "CanOpenPaneItems.h"
#include "BusEditorText.h"
#include "DialogSeam.h"
#include "ProjectMainFrameModel.h"
#include "StringHelper.h"

typedef CProjectFile::CANOPEN::DICTIONARY_ENTRY ENTRY;
typedef ENTRY::DICTIONARY_ELEMENT ELEMENT;

CString CANOPEN_PANE_LINE::GetAttrib(const CString& key) const
{
    // The first match wins if a key were there twice.
    for (const auto& attribute : Attributes)
        if (attribute.first == key)
            return attribute.second;
    return CString();
}

bool CCanOpenPaneItems::IsDeviceObject(const ENTRY* entry)
{
    // The null test comes first, so the passes can hand over a dictionary position unchecked.
    return entry && entry->Enabled && entry->EntryID >= FIRST_DEVICE_INDEX;
}

// The slots that new symbols are made with. Code generation numbers the
// objects again for the unit and rewrites the slot of every placed symbol
// from its "ID" and "SubID" properties.
void CCanOpenPaneItems::NumberSlots(CProjectFile::CANOPEN& block, int& objects, int& slots)
{
    objects = 0;
    slots = 0;
    const int count = block.Dictionary.GetSize();
    for (int e = 0; e < count; ++e) {
        ENTRY* entry = block.Dictionary[e];
        if (!IsDeviceObject(entry))
            continue;
        // Counted before its elements are looked at, so an object without elements still counts
        // towards the object limit.
        ++objects;
        // Access plays no part: an element that neither pass lists takes a slot too. After an
        // object with three elements (slots 0 to 2) the next object starts at 3.
        for (int k = 0; k < entry->Elements.GetSize(); ++k)
            entry->Elements[k].PointerNumber = slots++;
    }
}

void CCanOpenPaneItems::I_Separator(CANOPEN_PANE_FILL& fill)
{
    // A default line is already a separator without text or attributes.
    fill.Lines.push_back(CANOPEN_PANE_LINE());
}

void CCanOpenPaneItems::I_Title(CANOPEN_PANE_FILL& fill, const CString& text)
{
    CANOPEN_PANE_LINE line;
    line.eKind = CANOPEN_PANE_LINE::TITLE;
    line.strText = text;
    fill.Lines.push_back(line);
}

// The attributes are stored as text and the index in decimal: 0x2000 becomes "8192".
// CreateFromLine takes the same three texts.
void CCanOpenPaneItems::I_Item(CANOPEN_PANE_FILL& fill, const CString& text, int index, const CString& sub,
                               LPCWSTR access)
{
    CANOPEN_PANE_LINE line;
    line.eKind = CANOPEN_PANE_LINE::ITEM;
    line.strText = text;
    line.Attributes.push_back({L"INDEX", CStringHelper::Format(L"%d", index)});
    line.Attributes.push_back({L"SUB", sub});
    line.Attributes.push_back({L"ACCESS", CString(access)});
    fill.Lines.push_back(line);
}

// One pass over the device-specific objects: the writable elements (access
// bit 1, the symbol reads them) or the readable ones (bit 0, the symbol
// writes them). Every line carries the element's own sub-index, for
// single-element entries too: the symbol generator looks the element up by it.
void CCanOpenPaneItems::I_ObjectPass(CProjectFile::CANOPEN& block, CANOPEN_PANE_FILL& fill, bool receive)
{
    // An element with access 3 has both bits and appears in both groups; with access 0 it appears
    // in neither.
    const BYTE bit = receive ? 0x02 : 0x01;
    const int count = block.Dictionary.GetSize();
    for (int e = 0; e < count; ++e) {
        ENTRY* entry = block.Dictionary[e];
        if (!IsDeviceObject(entry))
            continue;
        for (int k = 0; k < entry->Elements.GetSize(); ++k) {
            const ELEMENT& element = entry->Elements[k];
            if (!(element.Access & bit))
                continue;
            I_Item(fill,
                   CStringHelper::Format(L"%s \\ %s", entry->EntryName.GetString(), element.ElementName.GetString()),
                   entry->EntryID, CStringHelper::Format(L"%d", (int)element.SubID), receive ? L"READ" : L"WRITE");
        }
    }
}

// The lines follow the order of the dictionary, not that of the branches below. Entries without a
// branch, such as 0x1017, add nothing.
void CCanOpenPaneItems::I_ProtocolPass(CProjectFile::CANOPEN& block, bool master, CANOPEN_PANE_FILL& fill)
{
    const int count = block.Dictionary.GetSize();
    for (int e = 0; e < count; ++e) {
        ENTRY* entry = block.Dictionary[e];
        if (!entry || !entry->Enabled)
            continue;
        const WORD id = entry->EntryID;
        // A consumer is offered for every element at list position n whose
        // value is above 0 (position 0 is the count).
        auto consumers = [&](LPCWSTR format, int last) {
            for (int n = 1; n <= last; ++n) {
                // A list shorter than the limit ends the loop: with four elements, positions 1 to
                // 3 are the last ones offered, even to a master.
                if (n >= entry->Elements.GetSize())
                    break;
                // The value is unsigned, so it is cast first: all bits set becomes -1 and is not
                // offered. SUB is the list position n here, not the element's SubID.
                if ((LONGLONG)entry->Elements[n].NumValue > 0)
                    I_Item(fill, CStringHelper::Format(format, n), id, CStringHelper::Format(L"%d", n), L"READ");
            }
        };
        // In CANopen, NMT commands come from the master, so a slave gets no such item.
        if (id == 0x1000) {
            if (master)
                I_Item(fill, L"Send NMT", 0x1000, L"0", L"WRITE");
        } else if (id == 0x1014) {
            I_Item(fill, L"Send Emergency", id, L"0", L"WRITE");
        } else if (id == 0x1016) {
            // A slave is offered the first consumer only, a master up to five.
            consumers(L"Heartbeat Consumer %d", master ? 5 : 1);
        } else if (id == 0x1028) {
            consumers(L"Emergency Consumer %d", 5);
        } else if (id >= 0x1280 && id <= 0x1284) {
            // Clients are numbered from 1: 0x1281 gives 2. Each gives two items on the same index,
            // told apart by SUB and ACCESS.
            int n = id - 0x1280 + 1;
            I_Item(fill, CStringHelper::Format(L"READ SDO %d", n), id, L"0", L"READ");
            I_Item(fill, CStringHelper::Format(L"WRITE SDO %d", n), id, L"1", L"WRITE");
        }
    }
}

void CCanOpenPaneItems::Build(CProjectFile::CANOPEN& block, bool master, CANOPEN_PANE_FILL& fill)
{
    // Clears lines, warnings and counts of an earlier use, so a fill can be used again.
    fill = CANOPEN_PANE_FILL();
    I_Separator(fill);
    I_Title(fill, L"Dictionary: " + busedit::Translate(L"Schreiben") + L" / Rx");
    I_Separator(fill);
    // Must run before the limit checks below, which read the two counts it sets.
    NumberSlots(block, fill.nObjects, fill.nSlots);
    I_ObjectPass(block, fill, true);
    I_Separator(fill);
    I_Title(fill, L"Dictionary: " + busedit::Translate(L"Lesen") + L" / Tx");
    I_ObjectPass(block, fill, false);
    I_Separator(fill);

    const CString caption = L"CanOpen";
    // Exactly 30 objects or 50 elements still pass. The two limits are tested apart, so both
    // warnings can appear, and no line is left out because of them.
    if (fill.nObjects > MAX_OBJECTS)
        fill.Warnings.push_back(
            {busedit::Translate(L"Sie haben mehr als 30 Index ausgewählt. Bitte ändern."), caption, WARNING_STYLE});
    if (fill.nSlots > MAX_ELEMENTS)
        fill.Warnings.push_back(
            {busedit::Translate(L"Sie haben mehr als 50 subIndex ausgewählt. Bitte ändern."), caption, WARNING_STYLE});

    I_Separator(fill);
    // Untranslated and with its blank, as users know the group.
    I_Title(fill, L"Protocole ");
    I_Separator(fill);
    I_ProtocolPass(block, master, fill);
}

void CCanOpenPaneItems::BuildForProject(CProjectMainFrameModel& project, CANOPEN_PANE_FILL& fill)
{
    Build(project.m_Project.canOpen, project.m_Project.config.ConfigFlags.IsSet(1), fill);
}

void CCanOpenPaneItems::ShowWarnings(CWnd* pane, const CANOPEN_PANE_FILL& fill)
{
    for (const CANOPEN_PANE_WARNING& warning : fill.Warnings)
        CDialogSeam::MsgBox(pane, warning.strText, warning.strCaption, warning.nStyle);
}
