/*
 * Describes a small set of drawing blocks as constant data and stores them in a symbol library
 * file. Write opens or creates the file, then block by block lets MakeBlock fill a fresh symbol
 * and passes it to the library container. MakeBlock turns a row of kBlocks into ports, code,
 * property and drawing, with the height derived from the number of ports. The code texts refer to
 * ports, locals and the property by name, so a renamed port has to be renamed in them too.
 */
#include "BasicSymbolLibrary.h"
#include "VectorGraphItem.h"
#include "XFile.h"
#include <algorithm>

namespace {

typedef CSymbolContainer S;

// Drawing units of a block (the sheet shows them at 0.6 of the zoom): a
// port every 50 units, so that the stubs land on the sheet's 10-pixel grid
// at zoom 1; the body between x 30 and 130.
const int PORT_PITCH = 50;
const int BODY_LEFT = 30;
const int BODY_RIGHT = 130;

struct PORTDEF
{
    const wchar_t* name;
    int type;
};

struct PROPDEF
{
    const wchar_t* name;
    const wchar_t* desc;
    int init;
    int min;
    int max;
};

// One block as data. Unused port slots and an absent property are left zero by the short
// initializer lists, and a null name marks them as not there.
struct BLOCKDEF
{
    const wchar_t* folder;
    const wchar_t* name;
    const wchar_t* label;       // written in the body
    const wchar_t* description;
    PORTDEF inputs[2];
    PORTDEF outputs[1];
    PORTDEF locals[1];
    PROPDEF property;           // name null: none
    const wchar_t* init;
    // For TON with Zeit = 1000 the limit is 1000 / 10 = 100 runs: Count reaches it in the 100th
    // run in a row with In set, and Q turns 1 in that run. Count stops at the limit, and In = 0
    // clears it.
    const wchar_t* body;
};

// The user logic runs every 10 ms: the timer counts in those steps.
const BLOCKDEF kBlocks[] = {
    {L"Signale", L"Eingang", L"IN", L"Eingang: der Wert der empfangenen CAN-Variable [Index] als Bit.",
     {}, {{L"Q", S::PORT_BOOL}}, {}, {L"Index", L"Index der empfangenen Variable", 0, 0, 63},
     L"", L"Q = os_iaRxVarValue[Index] ? 1 : 0;"},
    {L"Signale", L"Ausgang", L"OUT", L"Ausgang: schreibt den Eingang in die zu sendende CAN-Variable [Index].",
     {{L"In", S::PORT_BOOL}}, {}, {}, {L"Index", L"Index der gesendeten Variable", 0, 0, 63},
     L"", L"_iaTxVarValue_os[Index] = In;"},
    {L"Logik", L"AND", L"&", L"UND-Verknüpfung: Q ist 1, wenn A und B 1 sind.",
     {{L"A", S::PORT_BOOL}, {L"B", S::PORT_BOOL}}, {{L"Q", S::PORT_BOOL}}, {}, {},
     L"", L"Q = (A && B) ? 1 : 0;"},
    {L"Logik", L"OR", L">=1", L"ODER-Verknüpfung: Q ist 1, wenn A oder B 1 ist.",
     {{L"A", S::PORT_BOOL}, {L"B", S::PORT_BOOL}}, {{L"Q", S::PORT_BOOL}}, {}, {},
     L"", L"Q = (A || B) ? 1 : 0;"},
    {L"Logik", L"NOT", L"1", L"Negation: Q ist 1, wenn A 0 ist.",
     {{L"A", S::PORT_BOOL}}, {{L"Q", S::PORT_BOOL}}, {}, {},
     L"", L"Q = A ? 0 : 1;"},
    {L"Zeit", L"TON", L"TON", L"Einschaltverzögerung: Q folgt In, wenn In länger als Zeit (ms) ansteht.",
     {{L"In", S::PORT_BOOL}}, {{L"Q", S::PORT_BOOL}}, {{L"Count", S::PORT_INT}},
     {L"Zeit", L"Verzögerung in ms", 1000, 0, 30000},
     L"Count = 0;",
     L"if (In)\r\n{\r\n\tif (Count < Zeit / 10)\r\n\t\tCount++;\r\n}\r\nelse\r\n{\r\n\tCount = 0;\r\n}\r\n"
     L"Q = (In && Count >= Zeit / 10) ? 1 : 0;"},
    {L"Arithmetik", L"Konstante", L"K", L"Konstante: Q ist der Wert.",
     {}, {{L"Q", S::PORT_INT}}, {}, {L"Wert", L"Ausgegebener Wert", 0, -32768, 32767},
     L"", L"Q = Wert;"},
    {L"Arithmetik", L"ADD", L"+", L"Addierer: Q ist A + B.",
     {{L"A", S::PORT_INT}, {L"B", S::PORT_INT}}, {{L"Q", S::PORT_INT}}, {}, {},
     L"", L"Q = A + B;"},
};

const int kBlockCount = (int)(sizeof(kBlocks) / sizeof(kBlocks[0]));

// Counts up to the first null name; size bounds the search, since a full array such as the two
// inputs of AND has no null name at its end.
int CountPorts(const PORTDEF* ports, int size)
{
    int n = 0;
    while (n < size && ports[n].name)
        ++n;
    return n;
}

S::GFXITEM& AddItem(S& symbol, int type, POINT a, POINT b)
{
    S::GFXITEM& item = symbol.AddGfxItem(false);
    item.Type = type;
    item.Pos1 = a;
    item.Pos2 = b;
    item.Col1 = RGB(0, 0, 0);
    item.Col2 = RGB(255, 255, 255);
    item.LineWeight = 2;
    return item;
}

int QuietAlert(LPCWSTR text)
{
    fwprintf(stderr, L"%ls\n", text);
    return IDOK;
}

} // namespace

const CBasicSymbolLibrary::BLOCK* CBasicSymbolLibrary::GetBlocks(int* count)
{
    static BLOCK blocks[sizeof(kBlocks) / sizeof(kBlocks[0])];
    for (int i = 0; i < kBlockCount; ++i)
        blocks[i] = {kBlocks[i].folder, kBlocks[i].name};
    if (count)
        *count = kBlockCount;
    return blocks;
}

bool CBasicSymbolLibrary::MakeBlock(int i, CSymbolContainer& symbol)
{
    if (i < 0 || i >= kBlockCount)
        return false;
    const BLOCKDEF& b = kBlocks[i];
    symbol.Reset();
    symbol.SetName(b.name);
    symbol.SetDescription(b.description);
    symbol.SetInitCode(b.init);
    symbol.SetBodyCode(b.body);
    const int inputs = CountPorts(b.inputs, 2), outputs = CountPorts(b.outputs, 1);
    // At least one row, so that the body keeps a height. AND has two inputs and one output: 2
    // rows, height 100.
    const int rows = std::max(1, std::max(inputs, outputs));
    const int height = rows * PORT_PITCH;

    // The body first, so that it lies behind its label and the ports.
    AddItem(symbol, VECTORGRAPH_ITEM::S_BOX, {BODY_LEFT, 0}, {BODY_RIGHT, height});
    S::GFXITEM& label = AddItem(symbol, VECTORGRAPH_ITEM::TEXT, {BODY_LEFT + 12, height / 2 - 14},
                                {BODY_LEFT + 12, height / 2 - 14});
    label.Titel = b.label;
    label.FontFace = L"Arial";
    label.FontSize = 160;
    for (int k = 0; k < inputs; ++k) {
        symbol.AddInputPort(b.inputs[k].name, b.inputs[k].type);
        // The port's box is 16 units high around the middle of its row: 17 to 33 for the first
        // input, 67 to 83 for the second.
        S::GFXITEM& port = AddItem(symbol, VECTORGRAPH_ITEM::PORTI, {BODY_LEFT - 20, 17 + k * PORT_PITCH},
                                   {BODY_LEFT, 33 + k * PORT_PITCH});
        port.Titel = b.inputs[k].name;
    }
    for (int k = 0; k < outputs; ++k) {
        symbol.AddOutputPort(b.outputs[k].name, b.outputs[k].type);
        S::GFXITEM& port = AddItem(symbol, VECTORGRAPH_ITEM::PORTO, {BODY_RIGHT, 17 + k * PORT_PITCH},
                                   {BODY_RIGHT + 20, 33 + k * PORT_PITCH});
        port.Titel = b.outputs[k].name;
    }
    for (int k = 0; k < CountPorts(b.locals, 1); ++k)
        symbol.AddLocalVar(b.locals[k].name, b.locals[k].type);
    if (b.property.name) {
        S::PROPERTY& property = symbol.AddProperty();
        property.Name = b.property.name;
        property.Desc = b.property.desc;
        property.Type = S::PROP_INT;
        property.vInit = property.Value = b.property.init;
        property.vMin = b.property.min;
        property.vMax = b.property.max;
        // Its value under the body.
        S::GFXITEM& tag = AddItem(symbol, VECTORGRAPH_ITEM::TAG, {BODY_LEFT, height + 8}, {BODY_LEFT, height + 8});
        tag.UTag = b.property.name;
        tag.FontFace = L"Arial";
        tag.FontSize = 100;
        symbol.UpdateTagTexts();
    }
    return true;
}

bool CBasicSymbolLibrary::Write(const CString& path)
{
    CSymbolContainer library;
    CQorFileDB* db = library.GetLibraryDB();
    // An existing file is opened as it is; CreateDB runs just for a missing one.
    if (!CXFile::Exists(path) && !db->CreateDB(path))
        return false;
    if (!db->OpenDB(path, false))
        return false;
    library.SetCurrentDB(db);
    // The query serves as a probe: when it fails, the tables are taken as missing and are created.
    bool ok = db->SQL(L"select max(SymbolID) from tSymbolIndex") || library.CreateLibraryTables();
    // Store failures are reported by the library: here on the error output,
    // not in a box nobody answers.
    CSymbolContainer::ALERTPROC previous = CSymbolContainer::SetAlertProc(QuietAlert);
    // Stops at the first block that is not stored; blocks stored before it stay in the file.
    for (int i = 0; ok && i < kBlockCount; ++i) {
        CSymbolContainer symbol;
        MakeBlock(i, symbol);
        symbol.SetSymbolID(-1);
        ok = library.StoreInLibrary(&symbol, kBlocks[i].folder, true);
    }
    // SetAlertProc works on the class, not on this library object, so the previous procedure has
    // to come back; otherwise later messages from elsewhere would go to QuietAlert too.
    CSymbolContainer::SetAlertProc(previous);
    library.ListLibrary();
    db->CloseDB();
    return ok;
}
