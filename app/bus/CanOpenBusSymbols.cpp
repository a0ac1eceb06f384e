/*
 * Turns one object of a project's CANopen dictionary into a finished symbol: text attributes
 * become numbers, the numbers select an entry and its element, and the index selects the builder.
 * The builder writes name, C body, ports and graphic items into the caller's container, and no
 * state is kept between calls. The same port names occur in the C text, the port list and the
 * drawing, so a rename has to reach all of them. In a drawing the box must come before the ports,
 * because outputs are placed by its width.
 */
#include "CanOpenBusSymbols.h"
#include "BusEditorText.h"
#include "StringHelper.h"
#include "VectorGraphItem.h"

typedef CProjectFile::CANOPEN::DICTIONARY_ENTRY ENTRY;
typedef ENTRY::DICTIONARY_ELEMENT ELEMENT;

namespace {

const DWORD TITLE_COLOUR = 0xFF0000;
const DWORD IDENTITY_COLOUR = 0x606060;
const DWORD BOX_FILL = 0xD0FFA0;

// Every "%d" of the text replaced by the number.
CString Fill(LPCWSTR text, int number)
{
    CString out = text;
    // A plain replacement instead of a format call, because the templates hold the placeholder a
    // varying number of times and a format call would need one argument for each. A text without a
    // placeholder comes back unchanged.
    out.Replace(L"%d", CStringHelper::Format(L"%d", number));
    return out;
}

// The drawing of one symbol: one working item, changed field by field and
// appended after each change, so that fields not set again carry over.
class CDrawing
{
public:
    explicit CDrawing(CSymbolContainer& symbol) : m_Symbol(symbol) {}

    // Sets every font field itself, so it does not depend on what was drawn before. The end point
    // is put back to 0, 0 because the working item may still hold the corner of an earlier box or
    // port.
    void Title(const CString& text, int x)
    {
        m_Item.Type = VECTORGRAPH_ITEM::TEXT;
        m_Item.Titel = text;
        m_Item.Col1 = TITLE_COLOUR;
        m_Item.LineWeight = 1;
        m_Item.FontFace = L"Arial";
        m_Item.FontSize = 180;
        m_Item.FontFlags = 5;
        m_Item.SetStartPoint(x, 5);
        m_Item.SetEndPoint(0, 0);
        Append();
    }
    // Leaves the line weight as Title set it. The start at y = 45 puts the text below the title,
    // which starts at y = 5.
    void Identity(const CString& text, int x)
    {
        m_Item.Type = VECTORGRAPH_ITEM::TEXT;
        m_Item.Titel = text;
        m_Item.FontFace = L"Arial";
        m_Item.FontFlags = 0;
        m_Item.FontSize = 126;
        m_Item.Col1 = IDENTITY_COLOUR;
        m_Item.SetStartPoint(x, 45);
        m_Item.SetEndPoint(0, 0);
        Append();
    }
    void Box(int width, int height)
    {
        // Kept for the output ports that follow: until a box is drawn the width is 0, and outputs
        // would land on the left edge.
        m_nWidth = width;
        m_Item.Type = VECTORGRAPH_ITEM::S_BOX;
        m_Item.SetStartPoint(0, 0);
        m_Item.SetEndPoint(width, height);
        m_Item.Col1 = 0;
        m_Item.Col2 = BOX_FILL;
        m_Item.LineWeight = 1;
        m_Item.Orientation = 0;
        Append();
    }
    // A port item from y to y + 20: inputs left of the box, outputs right.
    void Port(const CString& name, bool input, int y)
    {
        m_Item.Type = input ? VECTORGRAPH_ITEM::PORTI : VECTORGRAPH_ITEM::PORTO;
        m_Item.Col1 = 0;
        m_Item.Col2 = 0;
        m_Item.Titel = name;
        // Inputs span x = -20 to 0 and so touch the box from outside; outputs start at its right
        // edge, for a box of 220 at x = 220 to 240. Line weight and orientation are those left by
        // Box.
        int x = input ? -20 : m_nWidth;
        m_Item.SetStartPoint(x, y);
        m_Item.SetEndPoint(x + 20, y + 20);
        Append();
    }

private:
    // Hands the current fields to a new graphic item of the symbol; the working item keeps its
    // values for the next call.
    void Append() { m_Symbol.AddGfxItem(false).Assign(m_Item); }

    CSymbolContainer& m_Symbol;
    VECTORGRAPH_ITEM m_Item;
    int m_nWidth = 0;
};

// One row of a port list. The name is a bare pointer, which suits the string literals used here,
// since they live as long as the program.
struct PORT
{
    LPCWSTR name;
    int type;
};
// Short forms of the boolean and integer port types that keep the port lists readable.
const int B = CSymbolContainer::PORT_BOOL;
const int I = CSymbolContainer::PORT_INT;

// Ports of one side in order, drawn at y = first + 30 k.
void AddPorts(CSymbolContainer& symbol, CDrawing& drawing, std::initializer_list<PORT> ports, bool input, int first)
{
    int y = first;
    // One pass adds the port to the symbol and draws it, so both follow the same order under the
    // same names. With first = 40 the third port lies at y = 100 to 120; a longer list needs a
    // taller box in the caller.
    for (const PORT& port : ports) {
        symbol.AddPort(port.name, port.type, input ? CSymbolContainer::KIND_IN : CSymbolContainer::KIND_OUT);
        drawing.Port(port.name, input, y);
        y += 30;
    }
}

// Adds a text property that carries a number beside its text; callers with nothing to count pass
// 0. The fields are set on the property already inside the container, so nothing has to be stored
// afterwards.
void AddStaticProperty(CSymbolContainer& symbol, const CString& name, int number, const CString& text)
{
    CSymbolContainer::PROPERTY& property = symbol.AddProperty();
    property.Name = name;
    property.Type = CSymbolContainer::PROP_TXT;
    property.Value = number;
    property.TextValue = text;
    property.Static = true;
}

} // namespace

bool CCanOpenBusSymbols::CreateFromLine(const CString& index, const CString& sub, const CString& access,
                                        CProjectFile::CANOPEN& block, CSymbolContainer& symbol)
{
    // An unset attribute ends the call here, before an empty text could be converted and looked up
    // as a number.
    if (index.IsEmpty() || sub.IsEmpty() || access.IsEmpty())
        return false;
    // The access text is compared with case, and everything but the exact word READ asks for the
    // writing symbol. An index of 0x12001 is cut to 0x2001 before the lookup.
    return Create(block, (WORD)(CStringHelper::ToDWord(index) & 0xFFFF), (int)CStringHelper::ToDWord(sub),
                  access != L"READ", symbol);
}

// Both lookups finish before a builder is called, so a false result leaves the container
// untouched.
bool CCanOpenBusSymbols::Create(CProjectFile::CANOPEN& block, WORD index, int sub, bool write,
                                CSymbolContainer& symbol)
{
    ENTRY* entry = nullptr;
    // Searched from the end and stopped at the first match, so with two entries of the same index
    // the later one counts. Empty slots of the dictionary are passed over.
    for (int e = block.Dictionary.GetSize() - 1; e >= 0 && !entry; --e)
        if (block.Dictionary[e] && block.Dictionary[e]->EntryID == index)
            entry = block.Dictionary[e];
    if (!entry)
        return false;
    int found = -1;
    // Runs through to the end without a break, so a later element with the same sub-index replaces
    // an earlier match.
    for (int k = 0; k < entry->Elements.GetSize(); ++k)
        if ((int)entry->Elements[k].SubID == sub)
            found = k;
    if (found < 0)
        return false;
    const ELEMENT element = entry->Elements[found];

    // The sub-index means something different in each branch. For 0x1016 and 0x1028 it is the
    // consumer's number, for the SDO range it picks reading (0) or writing (anything else), and
    // for 0x1000 and 0x1014 it just has to exist. The SDO number comes from the index: 0x1282
    // gives client 3. The write flag matters to dictionary objects alone.
    if (index == 0x1000)
        SendNmt(symbol);
    else if (index == 0x1014)
        SendEmergency(symbol);
    else if (index == 0x1016)
        HeartbeatConsumer(sub, symbol);
    else if (index >= 0x1280 && index <= 0x1284)
        SdoClient(index - 0x1280 + 1, sub != 0, symbol);
    else if (index == 0x1028)
        EmergencyConsumer(sub, symbol);
    else
        DictionaryObject(*entry, element, sub, write, symbol);
    return true;
}

// Signed values travel through the symbol as a magnitude with a separate Neg flag, while the table
// holds two's complement. The templates convert between the two, in the direction given by write.
// 32-bit values are split into MSB and LSB words, where word [1] is the upper half.
CString CCanOpenBusSymbols::ObjectTemplate(BYTE type, bool write)
{
    if (write) {
        switch (type) {
        // With In = 11 and Neg set, ~11 + 1 ends in the byte 0xF5, which is -11. Without Neg the
        // mask keeps the sign bit clear.
        case TYPE_INT8:
            return L"((uint8_t *)(&os_CanOpenPointer[%d]))[0] = (Neg) ? (~In +1) : (In & 0x007F);\r\n";
        case TYPE_INT16:
            return L"((uint16_t *)(&os_CanOpenPointer[%d]))[0] = (Neg) ? (~In +1) : (In & 0x7FFF);\r\n";
        // Negating a value held in two words needs a carry: the upper word gets its + 1 just when
        // the lower one is 0. For -65536 the ports are MSB = 1 and LSB = 0, which gives 0xFFFF and
        // 0x0000. With LSB = 1 the upper word is merely inverted, to 0xFFFE, and the lower becomes
        // 0xFFFF.
        case TYPE_INT32:
            return L"((uint16_t *)(&os_CanOpenPointer[%d]))[1] = (Neg) ? (LSB ? (~MSB) : (~MSB) +1): (MSB & "
                   L"0x7FFF);\r\n((uint16_t *)(&os_CanOpenPointer[%d]))[0] = (Neg) ?  (~LSB) + 1 : LSB;\r\n";
        case TYPE_UINT32:
            return L"((uint16_t *)(&os_CanOpenPointer[%d]))[1] = MSB;\r\n((uint16_t "
                   L"*)(&os_CanOpenPointer[%d]))[0] = LSB;\r\n";
        default:
            return L"((uint16_t *)(&os_CanOpenPointer[%d]))[0] = In;\r\n";
        }
    }
    switch (type) {
    case TYPE_INT8:
        return L"if((((uint8_t *)(&os_CanOpenPointer[%d]))[0]) & 0x80)\r\n{\r\n\t((uint8_t *)(&Out))[0] = "
               L"(~(((uint8_t *)(&os_CanOpenPointer[%d]))[0] - 1));\r\n\tNeg = 1;\r\n}\r\nelse\r\n{\r\n\t((uint8_t "
               L"*)(&Out))[0] = ((uint8_t *)(&os_CanOpenPointer[%d]))[0];\r\n\tNeg = 0; \r\n}\r\n";
    // The way back from two's complement: the sign bit selects the branch, then 1 is subtracted
    // and the bits are inverted. 0xFFF5 becomes 0xFFF4 and then 0x000B, so Out = 11 with Neg = 1.
    case TYPE_INT16:
        return L"if((((uint16_t *)(&os_CanOpenPointer[%d]))[0]) & 0x8000)\r\n{\r\n\tOut = (~(((uint16_t "
               L"*)(&os_CanOpenPointer[%d]))[0] - 1));\r\n\tNeg = 1;\r\n}\r\nelse\r\n{\r\n\tOut = ((uint16_t "
               L"*)(&os_CanOpenPointer[%d]))[0];\r\n\tNeg = 0; \r\n}\r\n";
    // The subtraction is done on a 32-bit copy so that the borrow crosses the words, and the table
    // itself is not changed. 0xFFFF0000 becomes 0xFFFEFFFF and inverts to 0x00010000: MSB = 1, LSB
    // = 0, Neg = 1.
    case TYPE_INT32:
        return L"if((((uint16_t *)(&os_CanOpenPointer[%d]))[1]) & 0x8000)\r\n{\r\n\tuint32_t temp = "
               L"os_CanOpenPointer[%d]-1;\r\n\t((uint16_t *)(&temp))[1] = ~(((uint16_t "
               L"*)(&temp))[1]);\r\n\t((uint16_t *)(&temp))[0] = ~(((uint16_t *)(&temp))[0]);\r\n\tMSB = "
               L"(((uint16_t *)(&temp))[1]);\r\n\tLSB = ((uint16_t *)(&temp))[0] ;\r\n\tNeg = "
               L"1;\r\n}\r\nelse\r\n{\r\n\tMSB = (((uint16_t *)(&os_CanOpenPointer[%d]))[1]);\r\n\tLSB = "
               L"((uint16_t *)(&os_CanOpenPointer[%d]))[0];\r\n\tNeg = 0; \r\n}\r\n";
    case TYPE_UINT32:
        return L"MSB = ((uint16_t *)(&os_CanOpenPointer[%d]))[1];\r\nLSB = ((uint16_t "
               L"*)(&os_CanOpenPointer[%d]))[0];\r\n";
    default:
        return L"Out = ((uint16_t *)(&os_CanOpenPointer[%d]))[0];\r\n";
    }
}

// Builds the symbol of a plain object in four parts that each depend on the element type: ports, C
// body, properties and drawing. A new type code needs a case in each of the switches here and in
// ObjectTemplate, otherwise the parts no longer agree.
void CCanOpenBusSymbols::DictionaryObject(const ENTRY& entry, const ELEMENT& element, int sub, bool write,
                                          CSymbolContainer& symbol)
{
    const CString name =
        CStringHelper::Format(L"%s \\ %s", entry.EntryName.GetString(), element.ElementName.GetString());
    symbol.SetName(name);

    const BYTE type = element.Type;
    const int in = CSymbolContainer::KIND_IN, out = CSymbolContainer::KIND_OUT;
    // Writing means that the logic feeds the object, so its ports are inputs of the symbol;
    // reading makes them outputs.
    const int kind = write ? in : out;
    const LPCWSTR value = write ? L"In" : L"Out";
    // The names must be the identifiers that the template of the same type and direction uses: In
    // or Out for one word, MSB and LSB for two, and Neg for signed types.
    switch (type) {
    case TYPE_INT8:
    case TYPE_INT16:
        symbol.AddPort(value, I, kind);
        symbol.AddPort(L"Neg", B, kind);
        break;
    case TYPE_INT32:
        symbol.AddPort(L"MSB", I, kind);
        symbol.AddPort(L"LSB", I, kind);
        symbol.AddPort(L"Neg", B, kind);
        break;
    case TYPE_UINT32:
        symbol.AddPort(L"MSB", I, kind);
        symbol.AddPort(L"LSB", I, kind);
        break;
    default:
        symbol.AddPort(value, I, kind);
        break;
    }
    // Puts the element's slot into each table access of the template. The same number is shown
    // below as "Pointer ID".
    symbol.SetBodyCode(Fill(ObjectTemplate(type, write), element.PointerNumber));
    symbol.SetInitCode(CString());

    LPCWSTR typeText = L"UInt16";
    switch (type) {
    case TYPE_INT8: typeText = L"Int8"; break;
    case TYPE_INT16: typeText = L"Int16"; break;
    case TYPE_INT32: typeText = L"Int32"; break;
    case TYPE_UINT8: typeText = L"UInt8"; break;
    case TYPE_UINT32: typeText = L"UInt32"; break;
    default: break;
    }
    AddStaticProperty(symbol, busedit::Translate(L"CANOpen Nachricht"), 0, name);
    // Index and sub-index are held both as number and as hexadecimal text. Code generation finds
    // them by these property names, so the names must not change.
    AddStaticProperty(symbol, L"ID", entry.EntryID, CStringHelper::ToHex((WORD)entry.EntryID, true));
    AddStaticProperty(symbol, L"SubID", element.SubID, CStringHelper::ToHex((BYTE)element.SubID, true));
    AddStaticProperty(symbol, L"Direction", 0, write ? L"Read / Tx" : L"Write / Rx");
    AddStaticProperty(symbol, L"Type", 0, typeText);
    AddStaticProperty(symbol, L"Default value", 0, element.Value);
    AddStaticProperty(symbol, L"PDO", 0, element.PDO ? L"True" : L"False");
    AddStaticProperty(symbol, L"Pointer ID", 0, CStringHelper::Format(L"%d", element.PointerNumber));
    // Set by hand because it is a boolean property and carries its mark in Desc, which
    // AddStaticProperty does not fill.
    CSymbolContainer::PROPERTY& marker = symbol.AddProperty();
    marker.Name = L"INTERN";
    marker.Type = CSymbolContainer::PROP_BOOL;
    marker.Value = 1;
    marker.Desc = L"CANOPEN";
    marker.Static = true;

    // The title and the "Direction" text name the bus's side: an object the
    // logic writes is one the bus reads. Placed symbols of stored projects
    // carry these texts, and the bus synchronisation reads "Direction".
    const int x0 = write ? 40 : 5;
    CDrawing drawing(symbol);
    drawing.Title(write ? L"CanOpen-Read" : L"CanOpen-Write", x0);
    // The index is padded to at least four digits, so 0x20 would read 0x0020. The line break puts
    // the sub-index on a second line of the same text item.
    drawing.Identity(CStringHelper::Format(L"ID:0x%.4X\nSubID:%d", (unsigned)entry.EntryID, sub), x0);
    drawing.Box(220, 90);
    // The rows are fixed by meaning: Neg at y = 5, the value or MSB at 35 and LSB at 65. An
    // unsigned 32-bit object therefore leaves the top row free. Passing write as the input flag
    // puts the ports on the same side as in the port list above.
    switch (type) {
    case TYPE_INT8:
    case TYPE_INT16:
        drawing.Port(L"Neg", write, 5);
        drawing.Port(value, write, 35);
        break;
    case TYPE_INT32:
        drawing.Port(L"Neg", write, 5);
        drawing.Port(L"MSB", write, 35);
        drawing.Port(L"LSB", write, 65);
        break;
    case TYPE_UINT32:
        drawing.Port(L"MSB", write, 35);
        drawing.Port(L"LSB", write, 65);
        break;
    case TYPE_UINT8:
    case TYPE_UINT16:
        drawing.Port(value, write, 35);
        break;
    default:
        break;
    }
}

// The texts of the protocol symbols, the help texts with their spelling
// included, are those that placed symbols of stored projects hold.
void CCanOpenBusSymbols::SendNmt(CSymbolContainer& symbol)
{
    symbol.SetName(L"SEND NMT");
    symbol.SetInitCode(CString());
    // The send flag is raised first and taken back in the last else when no command is set. The
    // first command set wins: with Preoperational and Stop both on, the status is 127. The leading
    // CString is needed because two literals cannot be joined with +.
    symbol.SetBodyCode(CString(L"sendNMT.NodeID = node_ID;\r\nsendNMT.send = 1;\r\nif(Preoperational)sendNMT.NMT_status "
                               L"= 127;\r\nelse if(Operational) sendNMT.NMT_status = 5;\r\nelse if(ResetApp) "
                               L"sendNMT.NMT_status = 128;") +
                       L"\r\nelse if (ResetCom) sendNMT.NMT_status = 129; \r\nelse if (Stop) sendNMT.NMT_status = "
                       L"4; \r\nelse sendNMT.send = 0; \r\n");
    symbol.SetDescription(L"To send a NMT, set the node ID and the command that you want to send.\r\nThe command has "
                          L"to be reset each cycle otherwise 1 command will be sent each 10ms.\r\nIf 2 or more "
                          L"commands come at the same time: Priority:from top to bottom.");
    CDrawing drawing(symbol);
    drawing.Title(L"SEND NMT", 20);
    drawing.Box(170, 210);
    // The commands stand in the order of the if chain, which makes the "from top to bottom" of the
    // help text true. Six rows from y = 40 end at 210, exactly the height of the box.
    AddPorts(symbol, drawing,
             {{L"node_ID", I}, {L"Preoperational", B}, {L"Operational", B}, {L"ResetApp", B}, {L"ResetCom", B},
              {L"Stop", B}},
             true, 40);
}

void CCanOpenBusSymbols::SendEmergency(CSymbolContainer& symbol)
{
    symbol.SetName(L"SEND EMCY");
    symbol.SetInitCode(CString());
    // Error code and additional bytes are copied just while Send_EMCY is set. The else branch
    // clears nothing but the send flag, so the record keeps the last data.
    symbol.SetBodyCode(CString(L"if(Send_EMCY)\r\n{\r\n\tEmergency_send.send = 1;\r\n\tEmergency_send.Error_Code = "
                               L"ErrorCode;\r\n\tEmergency_send.AdditionalByte[0] = AddByte0;") +
                       L"\r\n\tEmergency_send.AdditionalByte[1] = AddByte1;\r\n\tEmergency_send.AdditionalByte[2] = "
                       L"AddByte2;\r\n\tEmergency_send.AdditionalByte[3] = AddByte3;" +
                       L"\r\n\tEmergency_send.AdditionalByte[4] = "
                       L"AddByte4;\r\n}\r\nelse\r\n{\r\n\tEmergency_send.send = 0;\r\n}");
    symbol.SetDescription(L"To send an Emergency, set the error code and the additional Bytes and set the Send_EMCY "
                          L"bit.\r\nThe command has to be reset each cycle otherwise 1 command will be sent each "
                          L"10ms.");
    CDrawing drawing(symbol);
    drawing.Title(L"SEND EMCY", 20);
    drawing.Box(180, 250);
    // Seven rows from y = 40 end at 240, within the box of 250.
    AddPorts(symbol, drawing,
             {{L"Send_EMCY", B}, {L"ErrorCode", I}, {L"AddByte0", I}, {L"AddByte1", I}, {L"AddByte2", I},
              {L"AddByte3", I}, {L"AddByte4", I}},
             true, 40);
}

// The number is shown to the user from 1, while the record is counted from 0: n = 3 gives "CONS HB
// 3" and reads error_ctrl[2].
void CCanOpenBusSymbols::HeartbeatConsumer(int n, CSymbolContainer& symbol)
{
    const CString name = CStringHelper::Format(L"CONS HB %d", n);
    symbol.SetName(name);
    symbol.SetInitCode(CString());
    // The received flag is copied to the port before it is cleared. The other way round
    // Received_HB would never be seen as 1. The lost flag is just read here.
    symbol.SetBodyCode(Fill(L"Received_HB = error_ctrl[%d].received;\r\nNMTStatus = error_ctrl[%d].NMT_status;\r\n"
                            L"Lost_HB = error_ctrl[%d].lost;\r\nerror_ctrl[%d].received = 0; //reset the flag",
                            n - 1));
    symbol.SetDescription(L"Heartbeat messages are received in this bloc.\r\nReceived_HB is set to 1 each time a HB "
                          L"comes.\r\nNMTStatus is the last received NMT state.\r\nLost_HB is set if no HB meassage "
                          L"comes");
    CDrawing drawing(symbol);
    drawing.Title(name, 10);
    drawing.Box(150, 130);
    AddPorts(symbol, drawing, {{L"Received_HB", B}, {L"NMTStatus", I}, {L"Lost_HB", B}}, false, 40);
}

void CCanOpenBusSymbols::EmergencyConsumer(int n, CSymbolContainer& symbol)
{
    const CString name = CStringHelper::Format(L"CONS EMCY %d", n);
    symbol.SetName(name);
    symbol.SetInitCode(CString());
    // As with the heartbeat, the received flag is cleared last, after the port has taken it. Error
    // code, register and bytes stay in the record, so these outputs keep the last message while
    // Received_EMCY falls back to 0.
    symbol.SetBodyCode(Fill(L"Received_EMCY = Emergency_received[%d].received;\r\nErrorCode = "
                            L"Emergency_received[%d].Error_Code;\r\nErrorRegister = "
                            L"Emergency_received[%d].Error_register;\r\nAddByte0 = "
                            L"Emergency_received[%d].AdditionalByte[0];\r\nAddByte1 = "
                            L"Emergency_received[%d].AdditionalByte[1];\r\nAddByte2 = "
                            L"Emergency_received[%d].AdditionalByte[2];\r\nAddByte3 = "
                            L"Emergency_received[%d].AdditionalByte[3];\r\nAddByte4 = "
                            L"Emergency_received[%d].AdditionalByte[4];\r\nEmergency_received[%d].received = "
                            L"0;//reset the flag",
                            n - 1));
    symbol.SetDescription(L"Emergency messages are received in this bloc.\r\nReceived_EMCY is set to 1 each time a "
                          L"emergency comes.\r\nIt delivers the error code, the error register of the device and the "
                          L"5 additonal bytes.");
    CDrawing drawing(symbol);
    drawing.Title(name, 10);
    drawing.Box(180, 280);
    // Eight outputs, all at the right edge of the box; the last one ends at y = 270 of 280.
    AddPorts(symbol, drawing,
             {{L"Received_EMCY", B}, {L"ErrorCode", I}, {L"ErrorRegister", I}, {L"AddByte0", I}, {L"AddByte1", I},
              {L"AddByte2", I}, {L"AddByte3", I}, {L"AddByte4", I}},
             false, 40);
}

// Both directions share the name pattern, the request ports and the drawing; the C body and the
// help text differ. The Type input is evaluated at run time by a switch in the generated code, so
// one symbol serves all six value types.
void CCanOpenBusSymbols::SdoClient(int n, bool write, CSymbolContainer& symbol)
{
    const CString name = CStringHelper::Format(write ? L"SDO WRITE %d" : L"SDO READ %d", n);
    symbol.SetName(name);
    symbol.SetInitCode(CString());
    const int slot = n - 1;
    CString body;
    CString description;
    if (write) {
        // The order of the fragments matters: each signed case has no break and falls through into
        // the unsigned case of its size, which sets the size and splits the value into bytes,
        // lowest first. For int16 with LSB = 115 and Neg = 1, ~115 + 1 is 0xFF8D, sent as 0x8D and
        // 0xFF. For int32 the upper word is raised by one just when the negated lower word is 0.
        const LPCWSTR fragments[] = {
            L"SDO_Write[%d].send = Send_SDO;\r\nSDO_Write[%d].index = Index_SDO;\r\nSDO_Write[%d].subIndex = "
            L"SubIndex_SDO;\r\nswitch(Type){",
            L"\r\ncase 1: //int8\r\n\tLSB = LSB & 0x007F;\r\n\tif(Neg) LSB = ~LSB + 1; ",
            L"\r\ncase 0: //uint8\r\n\tSDO_Write[%d].size = 1;\r\n\tSDO_Write[%d].data[0] = LSB & 0x00FF;\r\n\tbreak;\r\n",
            L"\r\ncase 3: //int16\r\n\tLSB = LSB & 0x7FFF;\r\n\tif(Neg) LSB = ~LSB +1;",
            L"\r\ncase 2: //uint16\r\n\tSDO_Write[%d].size = 2;\r\n\tSDO_Write[%d].data[0] = LSB & "
            L"0x00FF;\r\n\tSDO_Write[%d].data[1] = (LSB >> 8) & 0x00FF; \r\n\tbreak;\r\n",
            L"\r\ncase 5: //int32\r\n\tMSB = MSB & 0x7FFF; \r\n\tif(Neg){\r\n\t\tLSB = ~LSB + 1;\r\n\t\tMSB = "
            L"~MSB;\r\n\t\tif(LSB == 0x0000) MSB++;\r\n\t}",
            L"\r\ncase 4: //uint32\r\n\tSDO_Write[%d].size = 4;\r\n\tSDO_Write[%d].data[0] = LSB & "
            L"0x00FF;\r\n\tSDO_Write[%d].data[1] = (LSB >> 8) & 0x00FF;\r\n\tSDO_Write[%d].data[2] = MSB & "
            L"0x00FF;\r\n\tSDO_Write[%d].data[3] = (MSB >> 8) & 0x00FF; \r\n\tbreak;\r\n}",
        };
        // Filled piece by piece and joined; the pieces for int8, int16 and int32 hold no slot
        // number and pass through as they are.
        for (LPCWSTR fragment : fragments)
            body += Fill(fragment, slot);
        description = CString(L"Write SDO protocol.\r\nWrite a value in a SDO server at index and "
                              L"subindex.\r\nType:\r\n0: U8, only the first 8 bits of LSB are send") +
                      L"\r\n1: I8, only the first 7 bits of LSB (in format U8) are sent + Neg for the sign. Example: "
                      L"-11: LSB = 11 (0xB), Neg = 1 / 11:LSB = 11 (0xB), Neg = 0" +
                      L"\r\n2: U16, only LSB is sent" +
                      L"\r\n3: I16, only the first 15 bits of LSB (in format U16, same way as I8) are sent + Neg for "
                      L"the sign. Example: -115: LSB = 115 (0x73), Neg = 1 / 115: LSB = 115 (0x73), Neg = 0" +
                      L"\r\n4: U32, only MSB and LSB are sent. Example: 48798: LSB = 0x9E, MSB = BE, Neg = 0 (not "
                      L"read)" +
                      L"\r\n5: I32, only the first 15 bits of MSB and whole LSB (in format U32, same way as I8) are "
                      L"sent + Neg for the sign. Example: -25412: LSB = 0x44, MSB = 0x63,  Neg = 1 / 25412: LSB = "
                      L"0x44, MSB = 0x63, Neg = 0";
    } else {
        // Here each case stands alone and ends in a break. The sign is taken from the highest byte
        // before the value is turned into a magnitude: for int16 the bytes 0x8D and 0xFF give
        // 0xFF8D, then 0x0073, so LSB = 115 with Neg = 1. In the int32 case LSB must be negated
        // before MSB, because MSB tests the result; it is 0 exactly when the received lower word
        // was 0, and then the borrow reaches the upper word.
        const LPCWSTR fragments[] = {
            L"SDO_Read[%d].send = Send_SDO;\r\nSDO_Read[%d].index = Index_SDO;\r\nSDO_Read[%d].subIndex = "
            L"SubIndex_SDO;\r\nswitch(Type){",
            L"\r\ncase 0: //uint8\r\n\tSDO_Read[%d].size = 1;\r\n\tLSB = SDO_Read[%d].data[0];\r\n\tMSB = "
            L"0;\r\n\tNeg = 0;\r\n\tbreak;\r\n",
            L"\r\ncase 1: //int8\r\n\tSDO_Read[%d].size = 1;\r\n\tNeg = (SDO_Read[%d].data[0] & 0x80) ? 1 : 0 "
            L";\r\n\tLSB = SDO_Read[%d].data[0] ;\r\n\tif(Neg) LSB = (~(LSB - 1));\r\n\tMSB = 0; \r\n\tbreak;\r\n",
            L"\r\ncase 2: //uint16\r\n\tSDO_Read[%d].size = 2;\r\n\tLSB = SDO_Read[%d].data[0] | "
            L"(SDO_Read[%d].data[1] << 8);\r\n\tMSB = 0;\r\n\tNeg = 0; \r\n\tbreak;\r\n",
            L"\r\ncase 3: //int16\r\n\tSDO_Read[%d].size = 2;\r\n\tNeg = (SDO_Read[%d].data[1] & 0x80) ? 1 : 0 "
            L";\r\n\tLSB = SDO_Read[%d].data[0] | (SDO_Read[%d].data[1] << 8);\r\n\tif(Neg) LSB = ~(LSB "
            L"-1);\r\n\tMSB = 0; \r\n\tbreak;\r\n",
            L"\r\ncase 4: //uint32\r\n\tSDO_Read[%d].size = 4;\r\n\tLSB = SDO_Read[%d].data[0] | "
            L"(SDO_Read[%d].data[1] << 8);\r\n\tMSB = SDO_Read[%d].data[2] | (SDO_Read[%d].data[3] << "
            L"8);\r\n\tNeg = 0;\r\n\tbreak;\r\n",
            L"\r\ncase 5: //int32\r\n\tSDO_Read[%d].size = 4;\r\n\tNeg = (SDO_Read[%d].data[3] & 0x80) ? 1 : 0 "
            L";\r\n\tLSB = SDO_Read[%d].data[0] | (SDO_Read[%d].data[1]  << 8);\r\n\tif(Neg) LSB = ~(LSB - "
            L"1);\r\n\tMSB = SDO_Read[%d].data[2] | (SDO_Read[%d].data[3]  << 8) ;\r\n\tif(Neg) MSB = (LSB == "
            L"0x0000) ? ~(MSB - 1) : ~MSB; \r\n\tbreak;\r\n}",
        };
        for (LPCWSTR fragment : fragments)
            body += Fill(fragment, slot);
        description = CString(L"READ SDO protocol.\r\nRead a value in a SDO server at index and "
                              L"subindex.\r\nType:\r\n0: U8, read value is the first 8 bits of LSB") +
                      L"\r\n1: I8, read value is the first 7 bits of LSB (in format U8) + Neg for the sign. "
                      L"Example: -11: LSB = 11 (0xB), Neg = 1 / 11:LSB = 11 (0xB), Neg = 0" +
                      L"\r\n2: U16, read value is the LSB" +
                      L"\r\n3: I16, read value is the first 15 bits of LSB (in format U16, same way as I8) + Neg "
                      L"for the sign. Example: -115: LSB = 115 (0x73), Neg = 1 / 115: LSB = 115 (0x73), Neg = 0" +
                      L"\r\n4: U32, read value is in MSB and LSB. Example: 48798: LSB = 0x9E, MSB = BE, Neg = 0 "
                      L"(not read)" +
                      L"\r\n5: I32, read value is the first 15 bits of LSB and whole LSB (in format U32, same way "
                      L"as I8) + Neg for the sign. Example: -25412: LSB = 0x44, MSB = 0x63,  Neg = 1 / 25412: LSB "
                      L"= 0x44, MSB = 0x63, Neg = 0";
    }
    symbol.SetBodyCode(body);
    symbol.SetDescription(description);

    CDrawing drawing(symbol);
    drawing.Title(name, 10);
    // Writing stacks seven inputs on one side and needs the height; reading has four inputs, the
    // last ending at y = 150, with the outputs opposite.
    drawing.Box(180, write ? 250 : 160);
    AddPorts(symbol, drawing, {{L"Send_SDO", B}, {L"Index_SDO", I}, {L"SubIndex_SDO", I}, {L"Type", I}}, true, 40);
    // The value ports change sides with the direction: inputs when writing, outputs when reading.
    // When writing they start at 160, which is 40 + 4 x 30, the next free row below the request
    // ports; a further request port would move this start.
    AddPorts(symbol, drawing, {{L"MSB", I}, {L"LSB", I}, {L"Neg", B}}, write, write ? 160 : 50);
}
