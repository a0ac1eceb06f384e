// The CAN pane's generators of standard CAN and SAE J1939 bus symbols. Each
// fills the pane's generated symbol, which the caller has reset, from the
// pane's own project window. All items of a drawing come from one drawing
// item changed from item to item: a field an item does not name keeps the
// value of the item before.
#include "PaneCanLib.h"
#include "BusEditorText.h"
#include "DebugTrace.h"
#include "StringHelper.h"
#include "VectorGraphItem.h"
#include "XFile.h"

namespace {

typedef CSymbolContainer SC;
typedef CProjectFile::SAEJ1939::SAEJ1939_PGN PGN_;
typedef PGN_::SEAJ1939_SDN SDN_;

const DWORD TITLE_COLOUR = 0x00FF0000;
const DWORD ID_COLOUR = 0x00606060;
const DWORD BOX_FILL = 0x00D0FFA0;

// Adds a text property at the end of the symbol's property list, so the order of the calls in a
// generator is the order of the list. The reference returned is to the symbol's own entry, for
// setting further fields.
SC::PROPERTY& AddText(SC& symbol, const CString& name, const CString& text)
{
    SC::PROPERTY& p = symbol.AddProperty();
    p.Name = name;
    p.Type = SC::PROP_TXT;
    p.TextValue = text;
    p.Static = true;
    return p;
}

SC::PROPERTY& AddInt(SC& symbol, const CString& name, int value)
{
    SC::PROPERTY& p = symbol.AddProperty();
    p.Name = name;
    p.Type = SC::PROP_INT;
    p.Value = value;
    p.Static = true;
    return p;
}

// The bus marker that tells the rest of the program the symbol's kind.
void AddMarker(SC& symbol, LPCWSTR kind)
{
    // Name, type and value are the same for each kind of bus symbol; the kind itself (CAN_MSG,
    // CAN_CTRL or J1939_MSG) stands in Desc, so code that tells kinds apart must read that field.
    SC::PROPERTY& p = symbol.AddProperty();
    p.Name = L"INTERN";
    p.Type = SC::PROP_BOOL;
    p.Value = 1;
    p.Desc = kind;
    p.Static = true;
}

// Fills a new item of the symbol from the shared drawing item; the caller then goes on changing
// that item for the next shape. Items are kept in the order of these calls.
void Append(SC& symbol, const VECTORGRAPH_ITEM& item)
{
    symbol.AddGfxItem(false).Assign(item);
}

// Sets every font field as well as the title and colour, since a later shape inherits them. Col2
// and LineWeight are left alone, which is why the generators set LineWeight before the first text.
void Text(SC& symbol, VECTORGRAPH_ITEM& v, const CString& text, int x, int y, DWORD colour, int size, int flags)
{
    v.Type = VECTORGRAPH_ITEM::TEXT;
    v.Titel = text;
    v.Col1 = colour;
    v.FontFace = L"Arial";
    v.FontSize = size;
    v.FontFlags = (BYTE)flags;
    v.SetStartPoint(x, y);
    // A text has no second point; writing 0, 0 keeps the end point of an earlier shape from being
    // carried into it.
    v.SetEndPoint(0, 0);
    Append(symbol, v);
}

// The body of the symbol, 180 wide with its corner at 0, 0. It sets no title, so the box carries
// the title of the item before it: moving the call among the Text and Port calls changes the
// stored box.
void Box(SC& symbol, VECTORGRAPH_ITEM& v, int height)
{
    v.Type = VECTORGRAPH_ITEM::S_BOX;
    v.Col1 = 0x00000000;
    v.Col2 = BOX_FILL;
    v.LineWeight = 1;
    v.SetStartPoint(0, 0);
    v.SetEndPoint(180, height);
    Append(symbol, v);
}

// Ports are 20 by 20 squares outside the body: an input spans x -20 to 0 at the left edge, an
// output 180 to 200 at the right. They inherit the font of the text before them.
void Port(SC& symbol, VECTORGRAPH_ITEM& v, bool input, const CString& name, int y)
{
    v.Type = input ? VECTORGRAPH_ITEM::PORTI : VECTORGRAPH_ITEM::PORTO;
    v.Titel = name;
    v.Col1 = 0;
    v.Col2 = 0;
    v.SetStartPoint(input ? -20 : 180, y);
    v.SetEndPoint(input ? 0 : 200, y + 20);
    Append(symbol, v);
}

// Does nothing when there is no debug trace, so the generators can call it unconditionally.
void Trace(const CString& text)
{
    if (CXFile* trace = GetDebugTrace())
        trace->WriteLogFile(text, 1, true);
}

// Five digits hold any PGN, which has 18 bits (at most 0x3FFFF).
CString Hex5(DWORD value)
{
    return CStringHelper::ToHex((ULONGLONG)value, 5, true);
}

// A mask of the lowest length bits: 12 gives 0x00000FFF, 20 gives 0x000FFFFF. Lengths from 32 up
// are answered first because shifting a 32-bit value by 32 is undefined in C++; zero or less gives
// an empty mask.
DWORD LowBits(int length)
{
    if (length >= 32)
        return 0xFFFFFFFFu;
    if (length <= 0)
        return 0;
    return (1u << length) - 1u;
}

// The position of PGN p among the PGNs of its direction.
int DirectionPosition(CProjectFile::SAEJ1939& block, int p, bool tx)
{
    // Counts the entries before p that have the wanted direction and skips null ones. With the
    // list Tx, Rx, Tx, the PGN at index 2 has position 1 among the Tx PGNs. Reordering or removing
    // PGNs therefore shifts the positions of those behind.
    int n = 0;
    for (int i = 0; i < p && i < block.PGNs.GetSize(); ++i)
        if (block.PGNs[i] && block.PGNs[i]->bTX == tx)
            ++n;
    return n;
}

} // namespace

DWORD CPaneCanLib::J1939TxBit(CProjectFile::SAEJ1939& block, int p)
{
    const int n = DirectionPosition(block, p, true);
    // Position 1 gives 0x00000002. The test comes before the shift because a shift by 32 or more
    // is undefined; the 0 returned instead makes the generated flag code have no effect.
    return n < J1939_FLAG_BITS ? (DWORD)1 << n : 0;
}

DWORD CPaneCanLib::J1939RxBit(CProjectFile::SAEJ1939& block, int p)
{
    // Receive PGNs are counted apart from transmit ones, so the first of each direction both get
    // bit 0, each in its own flag word.
    const int n = DirectionPosition(block, p, false);
    return n < J1939_FLAG_BITS ? (DWORD)1 << n : 0;
}

// ---- standard CAN -----------------------------------------------------------------

bool CPaneCanLib::CreateCanSymbol(int index)
{
    CProjectFile::CANMESSAGES* list = m_pProject ? &m_pProject->m_Project.messages : nullptr;
    // Type 0 marks a row that is a message rather than a variable; CreateCanCtrlSymbol takes
    // exactly those rows, so the two generators never accept the same index.
    if (!list || index < 0 || index >= list->Name.GetSize() || index >= list->Type.GetSize() ||
        index >= list->Flags.GetSize() || list->Type[index] == 0) {
        m_Symbol.Reset();
        ShowGenerated(false);
        return false;
    }
    const int type = list->Type[index];
    const int length = list->Length[index];
    const int flags = list->Flags[index];
    // A type 3 variable is digital whatever its stored length; type 4 takes its width from the
    // list and counts as digital when that is 1 bit.
    const bool boolLike = type == 3 || (type == 4 && length == 1);
    const int portType = boolLike ? SC::PORT_BOOL : SC::PORT_INT;
    // Flag bit 4 means transmitted, bit 1 an extended identifier. A row with flags 4 is thus a Tx
    // variable with a standard identifier, shown with 3 hex digits instead of 8.
    const bool tx = (flags & 4) != 0;
    const bool extended = (flags & 1) != 0;
    const CString id = CStringHelper::ToHex((ULONGLONG)(DWORD)list->ID[index], extended ? 8 : 3, true);
    m_Symbol.SetName(list->Name[index]);

    CString code;
    if (tx) {
        // The body code below refers to the ports by these names, so a port and its use in the
        // code must be renamed together.
        m_Symbol.AddInputPort(L"In", portType);
        m_Symbol.AddInputPort(L"Trigger", SC::PORT_BOOL);
        // The trigger index in brackets: code generation rewrites it with
        // the message's number, as it rewrites the variable's.
        code = L"_iaTxVarValue_os[0] = In; os_F_TriggerTx_os._F_TRIGGER_TX[0] = Trigger;";
        m_Symbol.SetDescription(
            L"In: The value the CAN-variable receives. Digital/analog value depends on the data length.\n"
            L"The Value will be transmitted with the next send cycle of the containing message.\n"
            L"Trigger: if set to 1 the message aontaining message will be forced to be sent immediately instead of "
            L"waiting for the cycle time.");
    } else {
        m_Symbol.AddOutputPort(L"Out", portType);
        m_Symbol.AddOutputPort(L"Trigger", SC::PORT_BOOL);
        code = L"Out = os_iaRxVarValue[0];\r\nTrigger = os_cRxMsgReceived_os[0];\r\n";
        m_Symbol.SetDescription(
            L"Out: The value the CAN-variable is set to. Digital/analog value depends on the data length.\n"
            L"The Value will be updated when the containing message was received.\n"
            L"Trigger: Set to 1 for a single logic-cycle after the conaining message was received.");
    }
    // The code is traced before it is handed over, read back right after, and once more when the
    // drawing is done, so the trace shows at which step it changed.
    Trace(L"GenTC I_CreateSymbol_CAN_RxTx tc: \"" + code + L"\"");
    m_Symbol.SetBodyCode(code);
    Trace(L"GenTC I_CreateSymbol_CAN_RxTx chk tc: \"" + m_Symbol.GetBodyCode() + L"\"");

    // This property's name is translated and so depends on the language at the time the symbol is
    // made; the ones after it, such as ID, have fixed names and can be looked up by them.
    AddText(m_Symbol, busedit::Translate(L"CAN Nachricht"), list->Name[index]);
    AddText(m_Symbol, L"ID", id);
    AddText(m_Symbol, L"Extended", extended ? L"X" : L"-");
    AddInt(m_Symbol, L"Startbit", list->Offset[index]);
    // Types 3, 2 and 1 have the fixed widths 1, 8 and 16 bits, and the stored length is ignored
    // for them; the length in the list counts for the other types.
    AddInt(m_Symbol, L"Length", type == 3 ? 1 : type == 2 ? 8 : type == 1 ? 16 : length);
    AddText(m_Symbol, L"Direction", tx ? L"Tx" : L"Rx");
    AddMarker(m_Symbol, L"CAN_MSG");
    // The cycle time is in the low 12 bits of the word, and the upper bits must be masked off:
    // 0x1064 gives 0x064, which is 100 ms. Received variables get no such property.
    if (tx)
        AddInt(m_Symbol, L"Cycle (ms)", list->CycleTime[index] & 0xFFF);

    // Transmit symbols have their ports on the left edge, so their text starts further in; receive
    // symbols have them on the right and the text can start at 5.
    const int x0 = tx ? 40 : 5;
    VECTORGRAPH_ITEM v;
    v.LineWeight = 1;
    Text(m_Symbol, v, tx ? L"CAN-Tx" : L"CAN-Rx", x0, 5, TITLE_COLOUR, 180, 5);
    Text(m_Symbol, v, L"ID = " + id, x0, 45, ID_COLOUR, 126, 0);
    Box(m_Symbol, v, 70);
    if (tx) {
        Port(m_Symbol, v, true, L"In", 5);
        Port(m_Symbol, v, true, L"Trigger", 40);
    } else {
        Port(m_Symbol, v, false, L"Out", 5);
        Port(m_Symbol, v, false, L"Trigger", 40);
    }
    Trace(L"GenTC I_CreateSymbol_CAN_RxTx chkEnd tc: \"" + m_Symbol.GetBodyCode() + L"\"");
    return true;
}

bool CPaneCanLib::CreateCanCtrlSymbol(int index)
{
    CProjectFile::CANMESSAGES* list = m_pProject ? &m_pProject->m_Project.messages : nullptr;
    // The reverse of the type test in CreateCanSymbol: a variable's row is refused here, and the
    // symbol and property pane are cleared.
    if (!list || index < 0 || index >= list->Name.GetSize() || index >= list->Type.GetSize() ||
        index >= list->Flags.GetSize() || list->Type[index] != 0) {
        m_Symbol.Reset();
        ShowGenerated(false);
        return false;
    }
    const DWORD identifier = (DWORD)list->ID[index];
    // An identifier above 0x7FF does not fit the 11 bits of a standard CAN identifier, so it is
    // written with 8 digits even when the row lacks the extended flag.
    const bool wide = (list->Flags[index] & 1) != 0 || identifier > 0x7FF;
    const CString id = CStringHelper::ToHex((ULONGLONG)identifier, wide ? 8 : 3, true);
    // The name keeps its trailing blank: placed symbols carry it so.
    m_Symbol.SetName(L"CAN Cntrl ");
    m_Symbol.AddInputPort(L"Block", SC::PORT_BOOL);
    // The 0 is the transmit block that code generation writes in.
    m_Symbol.SetBodyCode(L"_F_BLOCK_TX0_os = Block;");
    m_Symbol.SetDescription(L"Block: If set to 1 the message stops sending until set back to 0.");
    AddText(m_Symbol, L"CAN Ctrl", id);
    AddMarker(m_Symbol, L"CAN_CTRL");

    VECTORGRAPH_ITEM v;
    v.LineWeight = 1;
    Text(m_Symbol, v, L"CAN-Ctrl", 40, 5, TITLE_COLOUR, 180, 5);
    Text(m_Symbol, v, L"ID = " + id, 40, 45, ID_COLOUR, 126, 0);
    Box(m_Symbol, v, 70);
    Port(m_Symbol, v, true, L"Block", 5);
    return true;
}

// ---- SAE J1939 -------------------------------------------------------------------

bool CPaneCanLib::CreateJ1939Symbol(int sdnIndex, int pgnIndex)
{
    CProjectFile::SAEJ1939* block = m_pProject ? &m_pProject->m_Project.j1939 : nullptr;
    // An index outside the list and a null entry both end as a null p, so the single test below
    // covers them along with a missing project.
    PGN_* p = block && pgnIndex >= 0 && pgnIndex < block->PGNs.GetSize() ? block->PGNs[pgnIndex] : nullptr;
    // -1 is a valid sdnIndex: it asks for the controller of the whole PGN instead of one of its
    // SDNs.
    if (!p || sdnIndex < -1 || sdnIndex >= p->SDNs.GetSize()) {
        m_Symbol.Reset();
        ShowGenerated(false);
        return false;
    }
    const bool tx = p->bTX;
    const int position = DirectionPosition(*block, pgnIndex, tx);
    // Reports and carries on: the symbol is still made, but its flag mask is 0. Positions count
    // from 0, so position 32 is reported as the 33rd PGN.
    if (position >= J1939_FLAG_BITS)
        Report(CStringHelper::Format(L"SAE-J1939: PGN 0x%.5X ist die %d. %s-PGN; das Flag-Wort kennt nur %d, "
                                     L"das Symbol setzt und liest kein Flag-Bit.",
                                     (unsigned)p->PGN, position + 1, tx ? L"Tx" : L"Rx", (int)J1939_FLAG_BITS));
    VECTORGRAPH_ITEM v;
    v.LineWeight = 1;

    if (sdnIndex == -1) {
        // The transmit controller of the PGN.
        m_Symbol.SetName(CStringHelper::Format(L"Controller 0x%.5X", (unsigned)p->PGN));
        CString code = CStringHelper::Format(L"// PGN controller: PGN:%d;\r\n", (int)p->PGN);
        m_Symbol.AddInputPort(L"In", SC::PORT_BOOL);
        // For the second Tx PGN this writes "os_SAEJ_TX |= 0x00000002;". The bit is fixed in the
        // text when the symbol is generated and follows the PGN order of that moment.
        code += CStringHelper::Format(L"if(In) os_SAEJ_TX |= 0x%.8X;\r\n", (unsigned)J1939TxBit(*block, pgnIndex));
        m_Symbol.SetBodyCode(code);
        AddText(m_Symbol, L"PGN controller", Hex5(p->PGN));
        AddInt(m_Symbol, L"Cycle time (ms)", p->Cycle_time);
        AddInt(m_Symbol, L"Inhibit time (ms)", p->Inhibit_time);
        AddInt(m_Symbol, L"Priority", p->Priority);
        // One property for each SDN of the PGN, named by its message number and holding its
        // variable name; a PGN without SDNs adds none.
        for (int i = 0; i < p->SDNs.GetSize(); ++i)
            AddText(m_Symbol, CStringHelper::Format(L"SDN %d", (int)p->SDNs[i].Message_number), p->SDNs[i].VarName);
        AddMarker(m_Symbol, L"J1939_MSG");
        Text(m_Symbol, v, L"Tx Controller", 10, 5, TITLE_COLOUR, 180, 5);
        // The drawing shows the PGN unpadded and in lower case, unlike the name and the property:
        // 0xFEF1 appears as 0xfef1 here and as 0x0FEF1 in the name.
        Text(m_Symbol, v, CStringHelper::Format(L"PGN: 0x%x", (unsigned)p->PGN), 40, 45, ID_COLOUR, 126, 0);
        Port(m_Symbol, v, true, L"In", 40);
        Box(m_Symbol, v, 70);
        return true;
    }

    SDN_& s = p->SDNs[sdnIndex];
    const int length = s.length;
    // From 17 bits on the value is split over two ports of 16 bits each, LSB and MSB; portType
    // below matters for the shorter values alone.
    const bool wide = length >= 17;
    m_Symbol.SetName(s.VarName);
    CString code = CStringHelper::Format(L"// SAE-J1939 PGN:0x%.5X; %s; Offset: %d; Length: %d;\r\n", (unsigned)p->PGN,
                                         s.VarName.GetString(), (int)s.Offset, length);
    const int portType = length == 1 ? SC::PORT_BOOL : SC::PORT_INT;
    if (tx) {
        // Cuts the input to the SDN's length before it is stored. For 20 bits the mask is
        // 0x000FFFFF, so all 16 bits of LSB pass but just the lowest 4 of MSB.
        const DWORD mask = LowBits(length);
        if (!wide) {
            m_Symbol.AddInputPort(L"In", portType);
            code += CStringHelper::Format(L"os_SAEJ1939Pointer[%d] = In & 0x%.8X;\r\n", (int)s.PointerIndex,
                                          (unsigned)mask);
        } else {
            m_Symbol.AddInputPort(L"LSB", SC::PORT_INT);
            m_Symbol.AddInputPort(L"MSB", SC::PORT_INT);
            code += CStringHelper::Format(
                L"os_SAEJ1939Pointer[%d] = (((uint32_t)MSB << 16) | (uint32_t)LSB) & 0x%.8X;\r\n",
                (int)s.PointerIndex, (unsigned)mask);
        }
    } else {
        // From the 33rd Rx PGN on this is 0, and the generated Trigger then stays 0 while the
        // value is still read.
        const DWORD bit = J1939RxBit(*block, pgnIndex);
        if (!wide) {
            m_Symbol.AddOutputPort(L"Out", portType);
            m_Symbol.AddOutputPort(L"Trigger", SC::PORT_BOOL);
            // The blanks before the first line end and after the last are
            // the code's as placed symbols carry it.
            code += CStringHelper::Format(
                L"Out = os_SAEJ1939Pointer[%d]; \r\nTrigger = (os_SAEJ_RX & 0x%.8X) ? 1 : 0;\r\n ",
                (int)s.PointerIndex, (unsigned)bit);
        } else {
            m_Symbol.AddOutputPort(L"LSB", SC::PORT_INT);
            m_Symbol.AddOutputPort(L"MSB", SC::PORT_INT);
            m_Symbol.AddOutputPort(L"Trigger", SC::PORT_BOOL);
            // Undoes the joining on the transmit side: a stored 0x00123456 comes out as LSB 0x3456
            // and MSB 0x0012.
            code += CStringHelper::Format(L"LSB = os_SAEJ1939Pointer[%d] & 0x0000FFFF;\r\n"
                                          L"MSB = (os_SAEJ1939Pointer[%d] >> 16) & 0x0000FFFF;\r\n"
                                          L"Trigger = (os_SAEJ_RX & 0x%.8X) ? 1 : 0;\r\n",
                                          (int)s.PointerIndex, (int)s.PointerIndex, (unsigned)bit);
        }
    }
    m_Symbol.SetBodyCode(code);

    AddText(m_Symbol, busedit::Translate(L"SAE-J1939 Nachricht"), s.VarName);
    AddText(m_Symbol, L"PGN", Hex5(p->PGN));
    AddText(m_Symbol, L"SDN Number", Hex5(s.Message_number));
    AddInt(m_Symbol, L"Startbit", s.Offset);
    AddInt(m_Symbol, L"Length", length);
    AddText(m_Symbol, L"Direction", tx ? L"Tx" : L"Rx");
    // The cycle time is listed for transmitted SDNs, while inhibit time and priority are listed
    // for both directions.
    if (tx)
        AddInt(m_Symbol, L"Cycle time (ms)", p->Cycle_time);
    AddInt(m_Symbol, L"Inhibit time (ms)", p->Inhibit_time);
    AddInt(m_Symbol, L"Priority", p->Priority);
    AddMarker(m_Symbol, L"J1939_MSG");

    const int x0 = tx ? 40 : 5;
    Text(m_Symbol, v, tx ? L"J1939-Tx" : L"J1939-Rx", x0, 5, TITLE_COLOUR, 180, 5);
    Text(m_Symbol, v, CStringHelper::Format(L"PGN: 0x%x", (unsigned)p->PGN), x0, 45, ID_COLOUR, 126, 0);
    if (tx) {
        // The transmit symbol draws its box before its ports.
        Box(m_Symbol, v, 70);
        if (!wide) {
            Port(m_Symbol, v, true, L"In", 5);
        } else {
            // MSB is drawn above LSB although the ports were added LSB first, so drawn ports and
            // port list cannot be matched by position.
            Port(m_Symbol, v, true, L"MSB", 5);
            Port(m_Symbol, v, true, L"LSB", 40);
        }
    } else if (!wide) {
        Port(m_Symbol, v, false, L"Out", 5);
        Port(m_Symbol, v, false, L"Trigger", 40);
        // Here the box follows its ports and so inherits the title of the last one, unlike the
        // transmit symbol, where it inherits the PGN text.
        Box(m_Symbol, v, 70);
    } else {
        Port(m_Symbol, v, false, L"MSB", 5);
        Port(m_Symbol, v, false, L"LSB", 40);
        Port(m_Symbol, v, false, L"Trigger", 75);
        // The third port reaches down to 95, so the box is 105 high; with two ports, ending at 60,
        // 70 is enough.
        Box(m_Symbol, v, 105);
    }
    return true;
}
