/*
 * Builds the object dictionary a CANopen node starts with, its values as text and as numbers. Fill
 * first empties the block, then runs through the objects in ascending index order with a small
 * builder that opens an entry and adds the elements that follow to it. Nothing sorts afterwards,
 * so the order of the calls is the order in the dictionary, and a new object has to go in at its
 * place. The entries are made with new and belong to the block from then on; ClearEntries deletes
 * them.
 */
#include "CanOpenDefaults.h"
#include "StringHelper.h"

namespace {

typedef CProjectFile::CANOPEN::DICTIONARY_ENTRY ENTRY;
typedef ENTRY::DICTIONARY_ELEMENT ELEMENT;

// The codes stored in Type. Apart from 5 they are not the data type numbers of CiA 301, where
// UNSIGNED16 is 6 and UNSIGNED32 is 7.
enum { U8 = 5, U16 = 8, U32 = 14, VSTRING = 36 };

// Entry has to come before Element, which adds to the entry opened last; until then m_pEntry is
// null.
class CBuilder
{
public:
    CBuilder(CProjectFile::CANOPEN& block, int nodeId) : m_Block(block), m_nNodeId(nodeId) {}

    ENTRY* Entry(WORD index, const CString& name, int objectType, bool enabled = false)
    {
        ENTRY* entry = new ENTRY();
        entry->EntryID = index;
        entry->EntryName = name;
        entry->ObjectType = objectType;
        entry->Enabled = enabled;
        m_Block.Dictionary.Add(entry);
        m_pEntry = entry;
        return entry;
    }
    void Element(BYTE sub, const CString& name, BYTE access, BYTE type, const CString& value, BYTE pdo = 0)
    {
        ELEMENT element;
        element.SubID = sub;
        element.ElementName = name;
        element.Access = access;
        element.Type = type;
        element.Value = value;
        element.PDO = pdo;
        element.PointerNumber = 0;
        element.NumValue = Number(value);
        m_pEntry->Elements.Add(element);
    }
    // A variable: one element named like the object unless told otherwise.
    void Var(WORD index, const CString& name, bool enabled, const CString& elementName, BYTE access, BYTE type,
             const CString& value, BYTE pdo = 0)
    {
        Entry(index, name, 0, enabled);
        Element(0, elementName, access, type, value, pdo);
    }

private:
    // With node 0x10, "$NODEID+0x80" gives 0x10 + 0x80 = 0x90: the prefix has 8 characters and
    // Mid(8) leaves "0x80". The prefix has to match exactly; other texts go to ToULONGLONG whole.
    ULONGLONG Number(const CString& value) const
    {
        if (value.Left(8) == L"$NODEID+")
            return (ULONGLONG)(LONGLONG)(m_nNodeId + (LONGLONG)CStringHelper::ToULONGLONG(value.Mid(8)));
        return CStringHelper::ToULONGLONG(value);
    }

    CProjectFile::CANOPEN& m_Block;
    int m_nNodeId;
    ENTRY* m_pEntry = nullptr;
};

CString Numbered(LPCWSTR format, int n)
{
    CString text;
    text.Format(format, n);
    return text;
}

} // namespace

// The dictionary holds plain pointers, so the entries have to be deleted before RemoveAll drops
// them.
void CCanOpenDefaults::ClearEntries(CProjectFile::CANOPEN& block)
{
    for (int i = block.Dictionary.GetSize() - 1; i >= 0; --i)
        delete block.Dictionary[i];
    block.Dictionary.RemoveAll();
}

// The node number goes into NumValue at the time of the call, while the text keeps $NODEID; a
// later change of the node does not reach the numbers by itself.
void CCanOpenDefaults::Fill(CProjectFile::CANOPEN& block, bool master, int nodeId, bool keepDevice)
{
    if (keepDevice)
        ClearEntries(block);
    else
        block.Reset();
    CBuilder b(block, nodeId);

    b.Var(0x1000, L"Device Type", true, L"Device Type", 1, U32, L"0");
    b.Var(0x1001, L"Error Register", true, L"Error Register", 0x11, U8, L"0", 1);
    b.Var(0x1005, L"COB ID SYNC", false, L"COB ID SYNC", 3, U32, L"0x80");
    b.Var(0x1006, L"Communication Cycle Period", false, L"Communication Cycle Period [us]", 3, U32, L"100000");
    b.Var(0x1007, L"Synchronous window length", false, L"Synchronous window length [us]", 3, U32, L"0");
    b.Var(0x1008, L"Manufacturer device name", false, L"Manufacturer device name", 1, VSTRING, L"0");
    b.Var(0x1009, L"Manufacturer_hardware_version", false, L"Manufacturer_hardware_version", 1, VSTRING, L"0");
    b.Var(0x100A, L"Manufacturer_software_version", false, L"Manufacturer_software_version", 1, VSTRING, L"0");
    b.Var(0x1014, L"COB ID EMERGENCY", false, L"COB ID EMCY", 1, U32, L"$NODEID+0x80");

    b.Entry(0x1016, L"Consumer_Heartbeat_Time", 1);
    b.Element(0, L"Highest sub-index supported", 1, U8, master ? L"5" : L"1");
    for (int n = 1; n <= (master ? 5 : 1); ++n)
        b.Element((BYTE)n, Numbered(L"Consumer Heartbeat Time %d [ID/ms]", n), 3, U32, L"0");

    b.Var(0x1017, L"Producer_Heartbeat_Time", true, L"Producer_Heartbeat_Time [ms]", 3, U16, L"1000");

    b.Entry(0x1018, L"Identity_Object", 2, true);
    b.Element(0, L"Number of entries", 1, U8, L"4");
    b.Element(1, L"Vendor Id", 1, U32, L"0x0");
    b.Element(2, L"Product Code", 1, U32, L"0");
    b.Element(3, L"Revision number", 1, U32, L"0");
    b.Element(4, L"Serial number", 1, U32, L"0xFFFFFFFF");

    b.Var(0x1019, L"Synchronous counter overflow", false, L"Synchronous counter overflow", 1, U8, L"0");

    if (master) {
        b.Entry(0x1028, L"Emergency Consumer", 1);
        b.Element(0, L"Highest sub-index supported", 1, U8, L"5");
        for (int n = 1; n <= 5; ++n)
            b.Element((BYTE)n, Numbered(L"EMCY Consumer %d", n), 1, U32, L"0");
        b.Var(0x102A, L"NMT inhibit time", false, L"NMT INH TIME", 1, U16, L"0");
    }

    b.Entry(0x1200, L"SDO server parameter", 2, true);
    b.Element(0, L"Highest sub-index supported", 1, U8, L"2");
    b.Element(1, L"COB-ID client to server", 1, U32, L"$NODEID+0x600");
    b.Element(2, L"COB-ID server to client", 1, U32, L"$NODEID+0x580");

    if (master)
        for (int n = 1; n <= 5; ++n) {
            b.Entry((WORD)(0x1280 + n - 1), Numbered(L"SDO client %d parameter", n), 2);
            b.Element(0, L"Highest sub-index supported", 1, U8, L"3");
            // In CANopen a set bit 31 of a COB-ID marks it as not in use, so the clients start
            // switched off.
            b.Element(1, L"COB-ID client to server", 1, U32, L"0x80000000");
            b.Element(2, L"COB-ID server to client", 1, U32, L"0x80000000");
            b.Element(3, L"Node-ID of the SDO server", 1, U8, L"0");
        }

    // Every PDO number makes four objects, 16 for a slave and 36 for a master. With the 14 and 21
    // objects from above that gives 30 and 57.
    const int pdos = master ? 9 : 4;
    // For n = 2 and base 0x200 the text is "$NODEID+0x300". The predefined identifiers of CANopen
    // stop at four PDOs per direction, so from 5 on the PDO gets the value with bit 31 set and is
    // unused.
    auto cobId = [](int n, int base) {
        if (n > 4)
            return CString(L"0x80000000");
        CString text;
        text.Format(L"$NODEID+0x%X", base + (n - 1) * 0x100);
        return text;
    };
    auto mapping = [&](WORD index, LPCWSTR format, int n) {
        b.Entry(index, Numbered(format, n), 2);
        // A count of 0 means that nothing is mapped, although the eight elements are there.
        b.Element(0, L"Highest sub-index supported", 1, U8, L"0");
        for (int k = 1; k <= 8; ++k)
            b.Element((BYTE)k, Numbered(L"Mapping Entry %d", k), 3, U32, L"0");
    };
    for (int n = 1; n <= pdos; ++n) {
        b.Entry((WORD)(0x1400 + n - 1), Numbered(L"Receive PDO %d Communication Parameter", n), 2);
        b.Element(0, L"Highest sub-index supported", 1, U8, L"5");
        b.Element(1, L"COB ID", 3, U32, cobId(n, 0x200));
        b.Element(2, L"Transmission Type", 3, U8, L"254");
        // The sub-index jumps from 2 to 5; sub-index 0 gives the highest one in use, not the
        // number of elements.
        b.Element(5, L"Event Timer", 3, U16, L"100");
    }
    // The mappings have a loop of their own, because the entries from 0x1400 on must be complete
    // before those from 0x1600 on for the order to stay ascending.
    for (int n = 1; n <= pdos; ++n)
        mapping((WORD)(0x1600 + n - 1), L"Receive PDO %d Mapping Parameter", n);
    for (int n = 1; n <= pdos; ++n) {
        b.Entry((WORD)(0x1800 + n - 1), Numbered(L"Transmit PDO %d Communication Parameter", n), 2);
        b.Element(0, L"Highest sub-index supported", 1, U8, L"6");
        b.Element(1, L"COB ID", 3, U32, cobId(n, 0x180));
        b.Element(2, L"Transmission Type", 3, U8, L"254");
        b.Element(5, L"Event Timer", 3, U16, L"100");
        b.Element(6, L"SYNC start value", 3, U8, L"0");
    }
    for (int n = 1; n <= pdos; ++n)
        mapping((WORD)(0x1A00 + n - 1), L"Transmit PDO %d Mapping Parameter", n);
}
