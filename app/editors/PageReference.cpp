// Page references: a pair of generated symbols that share one id, the IN
// symbol taking the signal off its page, the OUT symbol bringing it onto
// the target page.
#include "ProjectMainFrameModel.h"
#include "VectorGraphItem.h"

namespace {

// The five items of either member: the caption, the arrow head, the box,
// a cover over the line between box and arrow, and the port.
void _I_AddReferenceItems(CSymbolContainer* symbol, bool in)
{
    // COLORREF holds blue, green, red from the high byte down, so 0x00FFFF is yellow: the IN
    // symbol is filled yellow, the OUT symbol white.
    COLORREF fill = in ? 0x00FFFF : 0xFFFFFF;
    VECTORGRAPH_ITEM item;
    item.Col1 = 0x000000;
    item.Col2 = fill;
    item.LineWeight = 1;
    item.Orientation = 0;
    item.FontFace = L"Arial";
    item.FontSize = 120;
    item.FontFlags = 0x10;
    item.Zoom = 1.0;
    // A text item measures its second point from the text.
    auto add = [symbol, &item](int type, POINT a, POINT b) {
        item.Type = type;
        item.SetStartPoint(a.x, a.y);
        item.SetEndPoint(b.x, b.y);
        symbol->AddGfxItem(false).Assign(item);
    };
    item.Titel = L"Seitenverweis";
    add(VECTORGRAPH_ITEM::TEXT, {1, 31}, {1, 55});
    add(VECTORGRAPH_ITEM::S_TRIANGLE, {50, 0}, {75, 30});
    add(VECTORGRAPH_ITEM::S_BOX, {0, 0}, {52, 30});
    item.Col1 = 0xFFFFFF;
    // Spans x 49 to 53 and so crosses both the arrow's base at 50 and the box's right edge at 52;
    // it is added after those two because it covers them.
    add(VECTORGRAPH_ITEM::S_BOX, {49, 3}, {53, 30});
    item.Col1 = 0x000000;
    item.Col2 = 0x000000;
    if (in) {
        item.Titel = L"IN";
        // The input port lies left of the box, x -20 to 0; the output port below starts at 75,
        // where the arrow ends.
        add(VECTORGRAPH_ITEM::PORTI, {-20, 5}, {0, 25});
    } else {
        item.Titel = L"OUT";
        add(VECTORGRAPH_ITEM::PORTO, {75, 5}, {95, 25});
    }
}

// Builds a list with a single entry on the heap and hands it to the caller. The name has to match
// the port added in the reference symbol, "IN" or "OUT".
CProjectFile::PORTNEGATIONS* _I_OnePort(const wchar_t* name, bool input)
{
    auto* flags = new CProjectFile::PORTNEGATIONS;
    auto* entry = new CProjectFile::PORTNEGATION;
    entry->IsInput = input;
    entry->Name = name;
    flags->Add(entry);
    return flags;
}

} // namespace

CString CProjectMainFrameModel::GetPageName(int page) const
{
    const CStringArray& pages = m_Project.info.Pages;
    // An index outside the page list gives an empty name, so a reference symbol is still created
    // but its caption holds only the arrow.
    if (page < 0 || page >= pages.GetSize())
        return CString();
    return pages[page];
}

CSymbolContainer* CProjectMainFrameModel::CreateInReferenceSymbol(int page, int, int)
{
    auto* symbol = new CSymbolContainer;
    symbol->AddPort(L"IN", CSymbolContainer::PORT_BOOL, CSymbolContainer::KIND_IN);
    CString name;
    name.Format(L"=> %s", (LPCWSTR)GetPageName(page));
    symbol->SetName(name);
    _I_AddReferenceItems(symbol, true);
    return symbol;
}

// Here page is the source page, since the OUT symbol stands on the target page and names where the
// signal comes from: source "A" gives "A =>".
CSymbolContainer* CProjectMainFrameModel::CreateOutReferenceSymbol(int page, int, int)
{
    auto* symbol = new CSymbolContainer;
    symbol->AddPort(L"OUT", CSymbolContainer::PORT_BOOL, CSymbolContainer::KIND_OUT);
    CString name;
    name.Format(L"%s =>", (LPCWSTR)GetPageName(page));
    symbol->SetName(name);
    _I_AddReferenceItems(symbol, false);
    return symbol;
}

void CProjectMainFrameModel::CreatePageReference(int refId, int sourcePage, int targetPage, int x, int y)
{
    CProjectFile::SYMBOLPAGEREF placement;
    placement.PageRefId = refId;
    // Both symbols carry this same name: with id 7 from page "A" to page "B" it reads "A => B
    // (ID7)".
    placement.PageRefName.Format(L"%s => %s (ID%d)", (LPCWSTR)GetPageName(sourcePage),
                                 (LPCWSTR)GetPageName(targetPage), refId);
    placement.X = x;
    placement.Y = y;
    placement.PageRef = targetPage;
    placement.BelongsToPage = sourcePage;

    CProjectFile::SYMBOLINFO in;
    in.symbol = CreateInReferenceSymbol(targetPage);
    // The IN symbol's local id is the reference id itself; the OUT symbol gets a fresh one and is
    // tied to its partner by PageRefId in the placement.
    in.LocalID = refId;
    in.placement = &placement;
    in.portFlags = _I_OnePort(L"IN", true);
    AddSymbol(in);

    // Only X and the owning page change for the second symbol. The shift of 75 is the width of box
    // plus arrow, so x 100 gives 175. As the local placement is reused, AddSymbol must be done
    // with the pointer when it returns.
    placement.X = x + 75;
    placement.BelongsToPage = targetPage;
    CProjectFile::SYMBOLINFO out;
    out.symbol = CreateOutReferenceSymbol(sourcePage);
    out.LocalID = NextLocalId();
    out.placement = &placement;
    out.portFlags = _I_OnePort(L"OUT", false);
    AddSymbol(out);
}
