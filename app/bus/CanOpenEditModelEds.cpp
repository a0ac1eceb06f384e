#include "CanOpenEditModel.h"
#include "CanOpenDefaults.h"
#include "ProjectMainFrameModel.h"
#include "StringHelper.h"
#include <set>

namespace {

// The EDS data types the project has a code for (CiA 301 numbering):
// BOOLEAN, INTEGER8 to INTEGER32, UNSIGNED8 to UNSIGNED32, VISIBLE_STRING.
bool HasProjectCode(BYTE edsType)
{
    return (edsType >= 1 && edsType <= 7) || edsType == 9;
}

} // namespace

CCanOpenEditModel::EnResult CCanOpenEditModel::ImportEdsText(const CString& text, CString& message)
{
    message.Empty();
    CCanOpen eds;
    // "$NODEID" values are read with the unit's node.
    eds.nodeId = (BYTE)GetNodeId();
    if (!eds.ReadEDS(text)) {
        // Half a file is no file: nothing of it is taken over.
        message = L"Die Datei folgt dem EDS-Format nicht und wurde nicht importiert; das Dictionary bleibt "
                  L"unver\u00e4ndert.\r\n";
        for (INT_PTR i = 0; i < eds.problems.GetSize(); ++i)
            message += eds.problems[i] + L"\r\n";
        return RESULT_REFUSED;
    }
    if (text.IsEmpty() || eds.dictionary.GetSize() == 0) {
        message = L"Die Datei enth\u00e4lt keine CANopen-Objekte; das Dictionary bleibt unver\u00e4ndert.";
        return RESULT_REFUSED;
    }
    // Objects of a type without a project code would come back as Boolean.
    // A listed object without a section has no elements: the reader named
    // it, and it is left out.
    CString refused;
    for (int i = eds.dictionary.GetSize() - 1; i >= 0; --i) {
        CANOPEN_DICTIONARY_ENTRY* object = eds.dictionary[i];
        if (object->elements.GetSize() == 0) {
            delete object;
            eds.dictionary.RemoveAt(i);
            continue;
        }
        bool bad = false;
        for (int k = 0; k < object->elements.GetSize() && !bad; ++k)
            bad = !HasProjectCode(object->elements[k].dataType);
        if (!bad)
            continue;
        CString line;
        line.Format(L"0x%.4X %s\r\n", (unsigned)object->index, object->name.GetString());
        refused = line + refused;
        delete object;
        eds.dictionary.RemoveAt(i);
    }
    if (eds.dictionary.GetSize() == 0) {
        message = L"Die Datei enth\u00e4lt keine importierbaren CANopen-Objekte; das Dictionary bleibt "
                  L"unver\u00e4ndert.\r\n" + refused;
        return RESULT_REFUSED;
    }
    // Communication objects: the file lists them as present, so those the
    // unit runs are switched on; the others stay in the dictionary switched
    // off, and the export leaves them out, so the message names them.
    std::set<WORD> communication;
    CString inactive;
    for (int i = 0; i < eds.dictionary.GetSize(); ++i) {
        const WORD index = eds.dictionary[i]->index;
        if (index >= 0x2000 || IsMandatory(index))
            continue;
        if (IsSupported(index))
            communication.insert(index);
        else
            inactive += CStringHelper::Format(L"[%.4X]: ein Kommunikationsobjekt, das das Steuerger\u00e4t nicht "
                                              L"f\u00fchrt; es bleibt abgeschaltet und wird nicht exportiert\r\n",
                                              (unsigned)index);
    }
    FillDefaultDictionary(false);
    eds.MergeInto(Block());
    for (int i = 0; i < Block().Dictionary.GetSize(); ++i)
        if (ENTRY* entry = Block().Dictionary[i])
            if (communication.count(entry->EntryID))
                entry->Enabled = true;
    Block().DeviceName = m_strDeviceName;
    Block().HeartbeatTimer = m_wHeartbeat;
    m_bModified = true;
    CString skipped = inactive;
    for (INT_PTR i = 0; i < eds.skipped.GetSize(); ++i)
        skipped += eds.skipped[i] + L"\r\n";
    if (refused.IsEmpty() && skipped.IsEmpty())
        return RESULT_STORED;
    if (!refused.IsEmpty())
        message = L"Diese Objekte haben einen Datentyp, den das Projekt nicht kennt, und wurden nicht "
                  L"importiert:\r\n" + refused;
    if (!skipped.IsEmpty())
        message += CString(message.IsEmpty() ? L"" : L"\r\n") +
                   L"Diese Abschnitte der Datei wurden nicht importiert:\r\n" + skipped;
    return RESULT_STORED_WARNING;
}

BYTE CCanOpenEditModel::BaudFlagOfCode(int code)
{
    CProjectFile::CAN_Baudrates rates;
    CProjectFile::CAN_Baudrates::BAUDRATE_ITEM* row = rates.FindCode(code);
    if (!row)
        return 0;
    switch (row->KBit) {
    case 1000: return CCanOpen::BAUD_1000;
    case 500: return CCanOpen::BAUD_500;
    case 250: return CCanOpen::BAUD_250;
    case 125: return CCanOpen::BAUD_125;
    case 50: return CCanOpen::BAUD_50;
    default: return 0;
    }
}

CString CCanOpenEditModel::ExportEdsText(const CString& fileName, const SYSTEMTIME* now)
{
    BuildWorkingCopy();
    CProjectFile::CANOPEN device;
    device.DeviceName = Block().DeviceName;
    device.HeartbeatTimer = Block().HeartbeatTimer;
    device.Filename = fileName;
    CProjectFile::PROJECTHISTORY& history = m_pProject->m_Project.history;
    device.Fileversion = history.Version.GetSize() ? history.Version[history.Version.GetSize() - 1] : CString(L"1");
    device.Creator = device.Modificator = device.VendorName = L"Vandrel";
    device.Comments = L"Automatic generated EDS by Vandrel";
    device.ProductName = m_pProject->m_Project.info.Name;
    device.ProductNumber = L"1";
    device.RevisionNumber = L"1";
    device.SupportedBaudRate = BaudFlagOfCode(m_pProject->m_Project.config.EcuBaudCode);
    return CCanOpen::WriteEDS(&m_aWorkDictionary, &device, now);
}
