// The section readers of the exchange-file import: the header sections of
// the content header, and the program's blocks with their definitions.
#include "ExfImport.h"
#include "NoxTime.h"
#include "NoxString.h"
#include "QorXmlDomNode.h"
#include "StringHelper.h"
#include "SymbolContainer.h"
#include "VectorGraphItem.h"

namespace {

// The compared name must be given in upper case, because only the node's name is raised; one
// lower-case letter in it would make the test fail for any node.
bool _I_Is(CQorXmlDomNode* node, LPCWSTR upperName)
{
    CString name = node->GetName();
    return name.MakeUpper() == upperName;
}

// Matches numbered elements: "PageName_1" is raised to "PAGENAME_1" and begins with "PAGENAME_". A
// name shorter than the prefix is compared whole and so does not match. The prefix must be in
// upper case, as for _I_Is.
bool _I_BeginsWith(CQorXmlDomNode* node, LPCWSTR upperPrefix)
{
    CString name = node->GetName();
    name.MakeUpper();
    return name.Left((int)wcslen(upperPrefix)) == upperPrefix;
}

CString _I_Attr(CQorXmlDomNode* node, LPCWSTR name)
{
    return node->GetAttributeValue(name);
}

// Gives a full int; callers that fill a BYTE or WORD field cast the result themselves and so keep
// only its low bits.
int _I_Number(CQorXmlDomNode* node, LPCWSTR name)
{
    return CStringHelper::ToInt(node->GetAttributeValue(name));
}

// The text comes by value because MakeUpper works in place: the caller's string stays as it was,
// and a temporary can be passed.
CString _I_Upper(CString text)
{
    text.MakeUpper();
    return text;
}

// The nodes of a selection, copied: the node keeps only its latest one.
CNoxArray<CQorXmlDomNode*> _I_Select(CQorXmlDomNode* node, LPCWSTR path)
{
    CNoxArray<CQorXmlDomNode*> copy;
    // A null result becomes an empty array, so callers can loop over the copy without testing it
    // first.
    if (CNoxArray<CQorXmlDomNode*>* found = node->SelectNodes(path, false, nullptr))
        copy = *found;
    return copy;
}

// "x,y": the text before the first comma is x, the rest y.
POINT _I_Point(CString text)
{
    // GetToken takes the token off the text, so what remains is y. "12,34" gives 12 and 34; "5"
    // has no comma, leaves nothing behind and gives y 0.
    CString x = CStringHelper::GetToken(text, L',');
    return POINT{CStringHelper::ToInt(x), CStringHelper::ToInt(text)};
}

// The numbers must agree with the constants of VECTORGRAPH_ITEM, because ExfReadGraphics compares
// the result with PORTI and PORTO before it stores the item. The table has no name for 12.
int _I_GfxKind(CString type)
{
    static const struct { LPCWSTR name; int kind; } kinds[] = {
        {L"LINE", 0},     {L"BOX", 1},     {L"ELLIPSE", 2}, {L"S_BOX", 3},      {L"S_ELLIPSE", 4},
        {L"TEXT", 5},     {L"PORTI", 6},   {L"PORTO", 7},   {L"HCIRC", 8},      {L"S_HCIRC", 9},
        {L"TRIANGLE", 10}, {L"S_TRIANGLE", 11}, {L"TAG", 13},
    };
    type.MakeUpper();
    for (const auto& k : kinds)
        if (type == k.name)
            return k.kind;
    // An unknown type name gets a number outside the table, so ExfReadGraphics keeps the item but
    // does not take it for a port.
    return 1000;
}

// The definition of a block type among the POUs: a function block, or with
// asFunction a function, of that name; null when there is none.
CQorXmlDomNode* _I_FindDefinition(CQorXmlDomNode* pous, const CString& typeName, bool asFunction)
{
    if (!pous)
        return nullptr;
    // Both conditions must hold, the kind of POU and its name, so a function block and a function
    // that share a name are told apart.
    CNoxArray<CQorXmlDomNode::NodeAtrributeFilter> filters;
    CQorXmlDomNode::NodeAtrributeFilter filter;
    filter.Attribute = L"pouType";
    filter.Value = asFunction ? L"function" : L"functionBlock";
    filters.Add(filter);
    filter.Attribute = L"name";
    filter.Value = typeName;
    filters.Add(filter);
    CNoxArray<CQorXmlDomNode*>* found = pous->SelectNodes(L"pou", true, &filters);
    // Of several definitions with the same name the first one counts. GetAt(0) relies on
    // SelectNodes giving null, not an empty list, when nothing matches.
    return found ? found->GetAt(0) : nullptr;
}

// The text of a node's first child when that is a CDATA section.
CString _I_FirstCharData(CQorXmlDomNode* node)
{
    // A null node and a node without children both give an empty text, so callers need no test of
    // their own.
    CQorXmlDomNode* first = node ? node->GetChild(0) : nullptr;
    return first ? first->GetCharData() : CString();
}

} // namespace

// ---- Header sections ---------------------------------------------------------

void CProjectFile::ExfReadContentHeader(CQorXmlDomNode* header)
{
    // Without a running import there is no working set to write into, and the reader returns
    // without doing anything. The other readers that use m_ImportContext start with the same
    // guard.
    if (!m_ImportContext || !header)
        return;
    // GetChild gives null past the last child, which ends the loop; the other child loops here
    // rely on the same.
    for (int i = 0; CQorXmlDomNode* child = header->GetChild(i); ++i) {
        if (!_I_Is(child, L"ADDDATA"))
            continue;
        CNoxArray<CQorXmlDomNode*> data = _I_Select(child, L"Data");
        for (int k = 0; k < data.GetSize(); ++k) {
            // Only the first child node counts; a comment is one too.
            CQorXmlDomNode* first = data[k]->GetChild(0);
            if (!first)
                continue;
            // The first child's name picks the reader. When a section occurs twice, history rows
            // and CAN messages are appended to those already read, while a later configuration or
            // information text replaces the earlier one.
            if (_I_Is(first, L"HISTORY"))
                ExfReadHistory(first);
            else if (_I_Is(first, L"CONFIG"))
                ExfReadConfig(first);
            else if (_I_Is(first, L"CANMSG"))
                ExfReadCanMessages(first);
            else if (_I_Is(first, L"INFO"))
                m_ImportContext->info.Info = first->GetValue();
            // CANOPEN: CANopen data is not imported.
        }
    }
}

// Three kinds of children are sorted out here: releases become history rows, the project name and
// date go into the project info, and page names are appended to its page list.
void CProjectFile::ExfReadHistory(CQorXmlDomNode* history)
{
    if (!m_ImportContext || !history)
        return;
    PROJECTINFO& info = m_ImportContext->info;
    PROJECTHISTORY& rows = m_ImportContext->history;
    for (int i = 0; CQorXmlDomNode* child = history->GetChild(i); ++i) {
        if (_I_Is(child, L"VERSIONINFO")) {
            // Set only when at least one release was read, so a history element without releases
            // leaves the flag as it was.
            rows.Loaded = true;
            rows.Name.Add(_I_Attr(child, L"RELEASENAME"));
            rows.Version.Add(_I_Attr(child, L"version"));
            rows.Date.Add(_I_Attr(child, L"releaseDate"));
            // The exchange file gives no change name. The empty entry keeps the four lists equally
            // long, since one index stands for one row in each of them.
            rows.ChangeName.Add(CString());
        } else if (_I_Is(child, L"PROJECTNAME")) {
            // A later PROJECTNAME element overwrites the name and date of an earlier one.
            info.Name = _I_Attr(child, L"NAME");
            CString date = _I_Attr(child, L"DATE");
            date.Trim();
            // 16 is the length of the pattern "YYYY.MM.DD-hh:mm". "2015.03.27-14:05" fits and
            // gives that day at 14:05; only the length is tested, after blanks at the ends were
            // trimmed.
            if (date.GetLength() == 16) {
                // The start value has zero seconds, and the pattern names none.
                CNoxTime time(1900, 1, 1, 0, 0, 0);
                CNoxString text(date.GetString(), CP_ACP);
                time.FromString(text, CNoxString("YYYY.MM.DD-hh:mm"));
                info.Date.SetDateTime(time.GetYear(), time.GetMonth(), time.GetDay(), time.GetHour(),
                                      time.GetMinute(), time.GetSecond());
            } else {
                // A missing date, or one of another length, is replaced by the time of the import.
                info.Date = COleDateTime::GetCurrentTime();
            }
        } else if (_I_BeginsWith(child, L"PAGENAME_")) {
            // The number after the underscore is not used: pages are listed in document order, so
            // PAGENAME_2 standing before PAGENAME_1 comes first.
            info.Pages.Add(_I_Attr(child, L"name"));
        }
    }
}

// Each DEVICE element writes the same six fields, so with several devices the last one decides
// them all.
void CProjectFile::ExfReadConfig(CQorXmlDomNode* config)
{
    if (!m_ImportContext || !config)
        return;
    PROJECTCONFIG& target = m_ImportContext->config;
    for (int i = 0; CQorXmlDomNode* device = config->GetChild(i); ++i) {
        if (!_I_Is(device, L"DEVICE"))
            continue;
        CString prog = _I_Upper(_I_Attr(device, L"ProgInterface"));
        // The whole word is compared, so "PCAN" is not mistaken for "CAN". Any other text, an
        // empty one too, gives 0.
        target.ProgInterface = prog == L"PCAN" ? 2 : prog == L"CAN" ? 1 : 0;
        target.CanProtocol = _I_Number(device, L"Protocol");
        target.DeviceId = _I_Attr(device, L"id");
        target.EcuBaudCode = _I_Number(device, L"SpeedCAN");
        // Only "NEW", in any case, selects layout 1; any other text gives 0.
        target.MemoryLayout = _I_Upper(_I_Attr(device, L"Logic")) == L"NEW" ? 1 : 0;
        target.ProgId = _I_Number(device, L"ProgID");
    }
}

void CProjectFile::ExfReadCanMessages(CQorXmlDomNode* messages)
{
    if (!m_ImportContext || !messages)
        return;
    CANMESSAGES& list = m_ImportContext->messages;
    for (int i = 0; CQorXmlDomNode* item = messages->GetChild(i); ++i) {
        if (!_I_BeginsWith(item, L"CANITEM"))
            continue;
        // The seven lists run in parallel and each item adds one entry to each of them. Skipping
        // an Add for a missing attribute would shift the entries of later messages.
        list.Name.Add(_I_Attr(item, L"name"));
        list.Type.Add((BYTE)_I_Number(item, L"type"));
        list.ID.Add(_I_Number(item, L"id"));
        // The cast keeps the low 8 bits, so a length of 300 is stored as 44 (300 - 256).
        list.Length.Add((BYTE)_I_Number(item, L"length"));
        // The cast keeps the low 16 bits, so an offset of 70000 is stored as 4464 (70000 - 65536).
        // The id above is added without such a cast.
        list.Offset.Add((WORD)_I_Number(item, L"offset"));
        list.CycleTime.Add((WORD)_I_Number(item, L"cycle"));
        list.Flags.Add((BYTE)_I_Number(item, L"flags"));
    }
}

// ---- Program blocks -------------------------------------------------------------

void CProjectFile::ExfReadTypes(CQorXmlDomNode* types)
{
    if (!m_ImportContext || !types)
        return;
    for (int i = 0; CQorXmlDomNode* pous = types->GetChild(i); ++i) {
        if (!_I_Is(pous, L"POUS"))
            continue;
        // Only the first program of a POUS element is read.
        for (int k = 0; CQorXmlDomNode* pou = pous->GetChild(k); ++k) {
            if (_I_Is(pou, L"POU") && _I_Upper(_I_Attr(pou, L"pouType")) == L"PROGRAM") {
                ExfReadProgram(pou);
                // Leaves only the inner loop. A further POUS element is still searched, and the
                // blocks of its first program are appended to those already read.
                break;
            }
        }
    }
}

// Builds one record for each block element of the program's bodies. Position, drawing, properties
// and connections come from the block element itself; port types, local variables and code come
// from the definition that its type name leads to.
void CProjectFile::ExfReadProgram(CQorXmlDomNode* program)
{
    if (!m_ImportContext || !program)
        return;
    // Set before any body is read, so a program without blocks still counts as a program.
    m_ImportContext->hasProgram = true;
    for (int b = 0; CQorXmlDomNode* body = program->GetChild(b); ++b) {
        if (!_I_Is(body, L"BODY"))
            continue;
        CNoxArray<CQorXmlDomNode*> elements = _I_Select(body, L"FBD\\BLOCK");
        for (int i = 0; i < elements.GetSize(); ++i) {
            CQorXmlDomNode* element = elements[i];
            SYMBOLINFO block;
            block.symbol = new CSymbolContainer(CString());
            block.placement = new SYMBOLPAGEREF();
            // The page reference stays -1 throughout these readers; the page a block lies on is
            // told by BelongsToPage, which ExfReadGraphics sets.
            block.placement->PageRef = -1;
            block.portFlags = new PORTNEGATIONS();
            // Owned by the working set from here on, also when a reader stops.
            m_ImportContext->blocks.Add(block);
            // The reference points into the array and holds only until the array grows. The
            // readers called below add to the connections and to the symbol, but not to blocks.
            SYMBOLINFO& record = m_ImportContext->blocks[m_ImportContext->blocks.GetSize() - 1];

            CString typeName = _I_Attr(element, L"typeName");
            ExfReadPosition(record, element);
            ExfReadNegations(record, element);
            // The drawing is read before the local variables, so the ports come first in the
            // symbol's list and the variables follow them.
            ExfReadGraphics(record, element, program, typeName);
            ExfReadLocalVars(record, program, typeName, false);
            // Properties are read before the code, because ExfReadCode may append a marker
            // property, which then stands behind the block's own ones.
            ExfReadProperties(record, element);
            ExfReadCode(record, program, typeName, true, false);
            ExfReadCode(record, program, typeName, false, false);
            // A description element without children leaves the symbol's description untouched
            // instead of setting an empty one.
            CQorXmlDomNode* description = element->SelectNode(L"AddData\\Data\\description");
            if (description && description->GetChild(0))
                record.symbol->SetDescription(_I_FirstCharData(description));
            ExfReadConnections(element);
        }
    }
}

void CProjectFile::ExfReadPosition(SYMBOLINFO& block, CQorXmlDomNode* element)
{
    // Name and local id are set here as well, so a block without a Position element keeps the
    // defaults for them too.
    CQorXmlDomNode* position = element->SelectNode(L"Position");
    if (!position)
        return;
    block.placement->X = _I_Number(position, L"x");
    block.placement->Y = _I_Number(position, L"y");
    block.placement->PageRefId = 0;
    block.placement->PageRefName = _I_Attr(element, L"instanceName");
    block.symbol->SetName(_I_Attr(element, L"instanceName"));
    // Wires name their blocks by this id: ExfReadConnections stores the same attribute as the
    // wire's target and refLocalId as its source.
    block.symbol->SetLocalID(_I_Number(element, L"localId"));
}

void CProjectFile::ExfReadNegations(SYMBOLINFO& block, CQorXmlDomNode* element)
{
    CQorXmlDomNode* negations = element->SelectNode(L"AddData\\Data\\Negations");
    if (!negations)
        return;
    for (int i = 0; CQorXmlDomNode* child = negations->GetChild(i); ++i) {
        if (!_I_Is(child, L"NEGATION"))
            continue;
        // The list holds pointers; the working set deletes them together with the list.
        PORTNEGATION* flag = new PORTNEGATION();
        flag->Name = _I_Attr(child, L"name");
        // Any type other than "INPUT" counts as an output, and below any negate value other than
        // "YES" as not negated.
        flag->IsInput = _I_Upper(_I_Attr(child, L"type")) == L"INPUT";
        flag->Negated = _I_Upper(_I_Attr(child, L"negate")) == L"YES";
        flag->WireInit = _I_Number(child, L"initWire");
        flag->WireFix = false;
        block.portFlags->Add(flag);
    }
}

void CProjectFile::ExfReadGraphics(SYMBOLINFO& block, CQorXmlDomNode* element, CQorXmlDomNode* program,
                                   CString typeName)
{
    CQorXmlDomNode* graphics = element->SelectNode(L"AddData\\Data\\vectorgfx");
    if (!graphics)
        return;
    CSymbolContainer* symbol = block.symbol;
    for (int i = 0; CQorXmlDomNode* node = graphics->GetChild(i); ++i) {
        VECTORGRAPH_ITEM item;
        // The type must be set before the end point, because SetEndPoint treats text items
        // differently from the others. The start point must come before it too, since the measured
        // extent is added to it.
        item.Type = _I_GfxKind(_I_Attr(node, L"type"));
        POINT first = _I_Point(_I_Attr(node, L"pos1"));
        POINT second = _I_Point(_I_Attr(node, L"pos2"));
        item.SetStartPoint(first.x, first.y);
        // A TEXT or TAG item measures its text here, before text and font
        // are set, as the files were written.
        item.SetEndPoint(second.x, second.y);
        item.Col1 = (DWORD)_I_Number(node, L"col1");
        item.Col2 = (DWORD)_I_Number(node, L"col2");
        item.Orientation = _I_Number(node, L"orient");
        item.Page = _I_Number(node, L"page");
        item.LineWeight = _I_Number(node, L"lweight");
        item.Titel = _I_Attr(node, L"text");
        item.FontFace = _I_Attr(node, L"font");
        item.FontSize = _I_Number(node, L"fsize");
        // Only the low 8 bits are kept: 257 becomes 1.
        item.FontFlags = (BYTE)_I_Number(node, L"fflags");
        item.UValue = _I_Attr(node, L"uval");
        item.UTag = _I_Attr(node, L"utag");
        // Each item overwrites the block's page, so the last one decides. A port item that is
        // dropped below as a repetition still counts for this.
        block.placement->BelongsToPage = item.Page;

        // Ports are created from the drawing, not from the definition: a variable that is declared
        // but not drawn gives no port. The definition only supplies the type.
        if (item.Type == VECTORGRAPH_ITEM::PORTI || item.Type == VECTORGRAPH_ITEM::PORTO) {
            bool input = item.Type == VECTORGRAPH_ITEM::PORTI;
            int kind = input ? CSymbolContainer::KIND_IN : CSymbolContainer::KIND_OUT;
            int type = ExfGetPortType(program->GetParent(), item.Titel, typeName, input, false);
            bool known = false;
            // Only ports of the same direction are compared, so an input and an output may share a
            // name. The comparison respects case: "in1" and "In1" are two ports.
            for (int k = symbol->GetPortCount(kind) - 1; k >= 0 && !known; --k) {
                CSymbolContainer::PORTVAR* port = symbol->GetPort(kind, k);
                known = port && port->Name == item.Titel;
            }
            // A port drawn twice is one port with one item.
            if (known)
                continue;
            symbol->AddPort(item.Titel, type, kind);
        }
        symbol->AddGfxItem(false).Assign(item);
    }
}

int CProjectFile::ExfGetPortType(CQorXmlDomNode* pous, CString portName, CString typeName, bool input,
                                 bool asFunction)
{
    // Looks for a function block first and, if there is none, calls itself once for a function;
    // asFunction then ends the recursion. A function block that lacks the port gives PORT_INT at
    // once, without a look at the functions.
    CQorXmlDomNode* definition = _I_FindDefinition(pous, typeName, asFunction);
    if (!definition)
        return asFunction ? CSymbolContainer::PORT_INT
                          : ExfGetPortType(pous, portName, typeName, input, true);
    CNoxArray<CQorXmlDomNode::NodeAtrributeFilter> filters;
    CQorXmlDomNode::NodeAtrributeFilter filter;
    filter.Attribute = L"name";
    filter.Value = portName;
    filters.Add(filter);
    CNoxArray<CQorXmlDomNode*>* variables = definition->SelectNodes(
        input ? L"interface\\inputVars\\variable" : L"interface\\outputVars\\variable", true, &filters);
    if (!variables)
        return CSymbolContainer::PORT_INT;
    // The type is told by the name of the first element inside type, as in <type><BOOL/></type>. A
    // variable without that element counts as PORT_INT.
    CQorXmlDomNode* type = variables->GetAt(0)->SelectNode(L"type");
    if (!type || !type->GetChild(0))
        return CSymbolContainer::PORT_INT;
    CString name = _I_Upper(type->GetChild(0)->GetName());
    if (name.Left(3) == L"INT")
        return CSymbolContainer::PORT_INT;
    // Only names beginning with BOOL give PORT_BOOL; the rest, REAL for example, become PORT_INT.
    return name.Left(4) == L"BOOL" ? CSymbolContainer::PORT_BOOL : CSymbolContainer::PORT_INT;
}

void CProjectFile::ExfReadLocalVars(SYMBOLINFO& block, CQorXmlDomNode* program, CString typeName, bool asFunction)
{
    CQorXmlDomNode* pous = program ? program->GetParent() : nullptr;
    if (!pous)
        return;
    CQorXmlDomNode* definition = _I_FindDefinition(pous, typeName, asFunction);
    // Same order as in ExfGetPortType: function block first, then function, so that ports and
    // variables come from the same definition.
    if (!definition) {
        if (!asFunction)
            ExfReadLocalVars(block, program, typeName, true);
        return;
    }
    CQorXmlDomNode* locals = definition->SelectNode(L"interface\\localVars");
    if (!locals)
        return;
    for (int i = 0; CQorXmlDomNode* variable = locals->GetChild(i); ++i) {
        if (!_I_Is(variable, L"VARIABLE"))
            continue;
        CQorXmlDomNode* type = variable->SelectNode(L"type");
        // A variable without a type element is left out, while one with an empty type element is
        // added as PORT_INT.
        if (!type)
            continue;
        CQorXmlDomNode* first = type->GetChild(0);
        bool isBool = first && _I_Upper(first->GetName()).Left(4) == L"BOOL";
        block.symbol->AddLocalVar(_I_Attr(variable, L"name"),
                                  isBool ? CSymbolContainer::PORT_BOOL : CSymbolContainer::PORT_INT);
    }
}

void CProjectFile::ExfReadProperties(SYMBOLINFO& block, CQorXmlDomNode* element)
{
    CNoxArray<CQorXmlDomNode*> lists = _I_Select(element, L"AddData\\Data\\properties");
    for (int l = 0; l < lists.GetSize(); ++l) {
        CQorXmlDomNode* list = lists[l];
        // The name of the enclosing data element tells the two kinds of list apart. Only its last
        // path part is compared: "a/b/static_properties" gives STATIC_PROPERTIES, and a name
        // without a slash is compared whole.
        CString kind = list->GetParent() ? list->GetParent()->GetAttributeValue(L"name") : CString();
        int slash = kind.ReverseFind(L'/');
        bool isStatic = _I_Upper(slash < 0 ? kind : kind.Mid(slash + 1)) == L"STATIC_PROPERTIES";
        for (int i = 0; CQorXmlDomNode* node = list->GetChild(i); ++i) {
            // The reference is used up before the next AddProperty, which may move the symbol's
            // list.
            CSymbolContainer::PROPERTY& property = block.symbol->AddProperty();
            // The element's own name is the property's name; there is no name attribute to read.
            property.Name = node->GetName();
            CString type = _I_Upper(_I_Attr(node, L"type"));
            property.Type = type == L"BOOL" ? CSymbolContainer::PROP_BOOL
                            : type == L"TXT" ? CSymbolContainer::PROP_TXT
                                             : CSymbolContainer::PROP_INT;
            CString init = _I_Attr(node, L"init");
            int value = CStringHelper::ToInt(init);
            if (property.Type == CSymbolContainer::PROP_BOOL) {
                // A BOOL property accepts a number or the word TRUE in any case, with blanks
                // around it; "1", "5" and " true " give 1. Any other text whose number is 0 gives
                // 0.
                CString word = init;
                word.Trim();
                value = (value != 0 || _I_Upper(word) == L"TRUE") ? 1 : 0;
            }
            property.vInit = value;
            property.Value = value;
            // The initial text is kept unchanged for each type, because the number above cannot
            // carry the content of a TXT property.
            property.TextValue = init;
            property.vMin = _I_Number(node, L"min");
            property.vMax = _I_Number(node, L"max");
            property.Desc = _I_Attr(node, L"desc");
            property.Digits = 8;
            property.Static = isStatic;
        }
    }
}

// Puts the code together from the children of the xsl:when element in the definition's matching
// data section. It is called twice for a block, once for the initialization and once for the body.
void CProjectFile::ExfReadCode(SYMBOLINFO& block, CQorXmlDomNode* program, CString typeName, bool init,
                               bool asFunction)
{
    CQorXmlDomNode* pous = program ? program->GetParent() : nullptr;
    if (!pous)
        return;
    CQorXmlDomNode* definition = _I_FindDefinition(pous, typeName, asFunction);
    // When no function is found either, the second call goes on with an empty text, so the
    // symbol's code is still set.
    if (!definition && !asFunction) {
        ExfReadCode(block, program, typeName, init, true);
        return;
    }
    CString code;
    if (definition) {
        CQorXmlDomNode* data = nullptr;
        CNoxArray<CQorXmlDomNode*> candidates = _I_Select(definition, L"addData\\data");
        const CString wanted = init ? ExfNamespace::INITIALIZATION : ExfNamespace::TRANSFORMATION;
        // The first data element with the wanted path is taken and ends the search; case is
        // ignored. If it has no xsl:when, the code stays empty.
        for (int i = 0; i < candidates.GetSize() && !data; ++i)
            if (ExfNamespace::GetPath(candidates[i]->GetAttributeValue(L"name")).CompareNoCase(wanted) == 0)
                data = candidates[i];
        CQorXmlDomNode* when = data ? data->SelectNode(L"xsl:when") : nullptr;
        for (int i = 0; when && when->GetChild(i); ++i) {
            CQorXmlDomNode* child = when->GetChild(i);
            CString name = child->GetName();
            name.MakeLower();
            if (name == L"xsl:value-of") {
                CString select = _I_Attr(child, L"select");
                // A reference to a variable becomes its bare name: "$Channel" is written as
                // "Channel".
                select.Remove(L'$');
                code += select;
            } else if (name == L"xsl:text" && child->GetChild(0)) {
                CString text = _I_FirstCharData(child);
                // A line break follows only a text that ends in a semicolon, so an expression
                // split over several texts and values stays on one line.
                if (text.Right(1) == L";")
                    text += L"\r\n";
                code += text;
            }
        }
        // Closes the code with a line break, so "Out = 0;" ends in two of them. Empty code stays
        // empty.
        if (!code.IsEmpty())
            code += L"\r\n";
    }
    // The initialization returns before the test for CAN variables, so only the body can mark a
    // block as a CAN message symbol.
    if (init) {
        block.symbol->SetInitCode(code);
        return;
    }
    // Code that moves CAN variables makes the block a CAN message symbol.
    if (code.Find(L"iaTxVarValue_os") >= 0 || code.Find(L"os_iaRxVarValue") >= 0) {
        CSymbolContainer::PROPERTY& marker = block.symbol->AddProperty();
        marker.Name = L"INTERN";
        marker.Desc = L"CAN_MSG";
        marker.Type = CSymbolContainer::PROP_BOOL;
        marker.Value = 1;
        marker.Static = true;
    }
    block.symbol->SetBodyCode(code);
}

void CProjectFile::ExfReadConnections(CQorXmlDomNode* element)
{
    if (!m_ImportContext || !element)
        return;
    int target = _I_Number(element, L"localId");
    CNoxArray<CQorXmlDomNode*> variables = _I_Select(element, L"inputVariables\\variable");
    for (int i = 0; i < variables.GetSize(); ++i) {
        // One connection is read for each input, and an input without one gives no wire.
        CQorXmlDomNode* connection = variables[i]->SelectNode(L"connectionPointIn\\connection");
        if (!connection)
            continue;
        WIRECONNECT wire;
        // Wires are listed at the receiving block: the connection names the source block and its
        // output, the variable names the input of this block. Output Out of block 1 on input In1
        // of block 2 is stored as 1/Out to 2/In1.
        wire.SourceLocalID = _I_Number(connection, L"refLocalId");
        wire.TargetLocalID = target;
        wire.SourcePort = _I_Attr(connection, L"formalParameter");
        wire.TargetPort = _I_Attr(variables[i], L"formalParameter");
        m_ImportContext->connections.Add(wire);
    }
}
