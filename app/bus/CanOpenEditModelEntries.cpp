/*
 * Adds, edits and deletes dictionary entries and their sub-entries directly in the project's
 * CANopen block. The operations look their target up by index, check the request and change the
 * block last, so a refused call leaves the dictionary as it was. AddEntry and EditEntry share
 * CheckUserIndex for the range 0x2000 to 0x6FFF and then test for a duplicate. A successful change
 * sets m_bModified; the working copy is not touched here, so it shows the change only after a
 * rebuild.
 */
#include "CanOpenEditModel.h"
#include "StringHelper.h"

// Works from m_wHighestIndex, not from a scan of the dictionary: the initial 0x1000 gives 0x2000,
// the first user index, and 0x2004 gives 0x2005.
WORD CCanOpenEditModel::SuggestIndex() const
{
    return m_wHighestIndex < 0x2000 ? (WORD)0x2000 : (WORD)(m_wHighestIndex + 1);
}

CString CCanOpenEditModel::WithIndex(CString text, int index)
{
    CString hex;
    hex.Format(L"0x%.4X", (unsigned)index);
    text.Replace(L"[ID]", hex);
    return text;
}

// Takes the index as an int so that a number too large for a WORD is refused before the callers
// cast it: 0x12000 would otherwise become 0x2000. Only the lower bound sets a caption.
CString CCanOpenEditModel::CheckUserIndex(int index, CString& caption)
{
    caption.Empty();
    if (index < 0x2000) {
        caption = L"Fehler";
        return L"Die angegebene ID ist f\u00fcr den durch Benutzer erstellbaren ID-Bereich nicht zul\u00e4ssig.";
    }
    if (index >= 0x7000)
        return WithIndex(L"Der Wert [ID] ist als Index ung\u00fcltig.", index);
    return CString();
}

CCanOpenEditModel::EnResult CCanOpenEditModel::AddEntry(const ENTRY_VALUES& values, CString& message,
                                                        CString& caption)
{
    message = CheckUserIndex(values.index, caption);
    // The lookup runs only after the range check has passed, because the cast to WORD is exact
    // only then.
    if (message.IsEmpty() && FindEntry((WORD)values.index)) {
        caption.Empty();
        message = WithIndex(L"Der Index [ID] ist bereits vorhanden.", values.index);
    }
    if (!message.IsEmpty())
        return RESULT_REFUSED;
    ENTRY* entry = new ENTRY();
    entry->EntryID = (WORD)values.index;
    entry->EntryName = values.name;
    entry->ObjectType = values.kind;
    entry->Enabled = false;
    // Sub-indexes start at 0 but the names at 1: name "Temp" with count 2 gives sub-index 0
    // "Temp_1" and sub-index 1 "Temp_2". A count of 0 creates an entry without elements.
    for (int k = 0; k < values.count; ++k) {
        ELEMENT element;
        element.SubID = (BYTE)k;
        element.ElementName.Format(L"%s_%d", values.name.GetString(), k + 1);
        element.Access = 3;
        element.Type = values.type;
        element.Value = L"0";
        element.PDO = 1;
        element.NumValue = 0;
        entry->Elements.Add(element);
    }
    CNoxArray<ENTRY*>& list = Block().Dictionary;
    // Finds the first entry with a larger index and steps over null slots. With 0x1018, 0x2000 and
    // 0x2005 in the list, 0x2003 goes in at position 2.
    int at = 0;
    while (at < list.GetSize() && (!list[at] || list[at]->EntryID <= values.index))
        ++at;
    list.InsertAt(at, entry);
    m_bModified = true;
    return RESULT_STORED;
}

CCanOpenEditModel::EnResult CCanOpenEditModel::EditEntry(WORD index, const ENTRY_VALUES& values, CString& message,
                                                         CString& caption)
{
    ENTRY* entry = FindEntry(index);
    if (!entry)
        return RESULT_NONE;
    message = CheckUserIndex(values.index, caption);
    // Keeping the entry's own index is no duplicate, so the lookup is skipped when the index stays
    // the same.
    if (message.IsEmpty() && values.index != index && FindEntry((WORD)values.index)) {
        caption.Empty();
        message = WithIndex(L"Der Index [ID] ist bereits vorhanden.", values.index);
    }
    if (!message.IsEmpty())
        return RESULT_REFUSED;
    entry->EntryID = (WORD)values.index;
    entry->EntryName = values.name;
    entry->ObjectType = values.kind;
    // Growing continues from the last element's sub-index and access. If the last sub-index is 1
    // and the count goes from 2 to 4, sub-indexes 2 and 3 are added.
    while (entry->Elements.GetSize() < values.count) {
        ELEMENT element;
        if (entry->Elements.GetSize() > 0) {
            const ELEMENT& last = entry->Elements[entry->Elements.GetSize() - 1];
            element.Access = last.Access;
            element.SubID = (BYTE)(last.SubID + 1);
        }
        element.ElementName.Format(L"%s_%d", values.name.GetString(), (int)element.SubID);
        element.Type = values.type;
        element.PDO = 0;
        entry->Elements.Add(element);
    }
    // Shrinking drops elements from the end, so the first ones keep their values. The test against
    // 0 ends the loop for a negative count too.
    while (entry->Elements.GetSize() > values.count && entry->Elements.GetSize() > 0)
        entry->Elements.RemoveAt(entry->Elements.GetSize() - 1);
    // A variable or array has one type for all its elements; a record keeps the types its existing
    // elements have.
    if (values.kind == 0 || values.kind == 1)
        for (int k = 0; k < entry->Elements.GetSize(); ++k)
            entry->Elements[k].Type = values.type;
    m_bModified = true;
    return RESULT_STORED;
}

bool CCanOpenEditModel::DeleteEntry(WORD index)
{
    CNoxArray<ENTRY*>& list = Block().Dictionary;
    // The block owns its entries through raw pointers, so the entry is deleted before its slot is
    // removed.
    for (int i = list.GetSize() - 1; i >= 0; --i)
        if (list[i] && list[i]->EntryID == index) {
            delete list[i];
            list.RemoveAt(i);
            m_bModified = true;
            return true;
        }
    return false;
}

bool CCanOpenEditModel::AddSubEntry(WORD index)
{
    ENTRY* entry = FindEntry(index);
    if (!entry)
        return false;
    // Starts at -1 so that an entry without elements gets sub-index 0. The highest sub-index
    // counts, not the position: 0, 1 and 5 are followed by 6.
    int highest = -1;
    for (int k = 0; k < entry->Elements.GetSize(); ++k)
        if (entry->Elements[k].SubID > highest)
            highest = entry->Elements[k].SubID;
    ELEMENT element;
    element.SubID = (BYTE)(highest + 1);
    element.ElementName.Format(L"Entry %u", (unsigned)element.SubID);
    element.Access = entry->Elements.GetSize() ? entry->Elements[0].Access : (BYTE)3;
    element.Type = entry->Elements.GetSize() ? entry->Elements[0].Type : (BYTE)0;
    element.PDO = 1;
    entry->Elements.Add(element);
    m_bModified = true;
    return true;
}

bool CCanOpenEditModel::DeleteSubEntry(WORD index, int position)
{
    ENTRY* entry = FindEntry(index);
    if (!entry || position <= 0 || position >= entry->Elements.GetSize())
        return false;
    entry->Elements.RemoveAt(position);
    m_bModified = true;
    return true;
}

CCanOpenEditModel::EnResult CCanOpenEditModel::SetSubIndex(WORD index, int position, BYTE subIndex,
                                                           CString& message, CString& caption)
{
    ELEMENT* element = FindElement(index, position);
    if (!element || element->SubID == subIndex)
        return RESULT_NONE;
    ENTRY* entry = FindEntry(index);
    // The element's own position is left out of the search; sub-indexes must stay unique within an
    // entry.
    for (int k = 0; k < entry->Elements.GetSize(); ++k)
        if (k != position && entry->Elements[k].SubID == subIndex) {
            message = L"Die gew\u00e4hlte SubID ist bereits in diesem Eintrag vorhanden.";
            caption.Empty();
            return RESULT_REFUSED;
        }
    element->SubID = subIndex;
    m_bModified = true;
    return RESULT_STORED;
}
