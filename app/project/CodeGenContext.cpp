// Code generation: preparation, execution order, symbol blocks,
// declarations and the main source.
#include "CodeGenContext.h"
#include "StringHelper.h"
#include "SymbolContainer.h"
#include "VectorGraphItem.h"
#include <algorithm>
#include <climits>
#include <initializer_list>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// A text built as a std::wstring handed to a CString without a copy: the
// generated sections are megabytes long in a large project, and each copy
// is fresh memory. (The string is the CString's own, non-const member.)
CString TakeText(std::wstring& text)
{
    CString result;
    const_cast<std::wstring&>(result.Std()).swap(text);
    return result;
}

// Shapes a section as it goes into the main function (see ShapeSection)
// straight onto the end of a text, fed in pieces. No "// insert init code
// here" mark may run over the end of a piece; the pieces the generation
// feeds meet at line ends, which no mark holds.
class SECTION_SHAPER
{
public:
    explicit SECTION_SHAPER(std::wstring& out) : m_Out(out) { m_Out += L"\t\t"; }

    void Feed(const std::wstring& piece) { Feed(piece.data(), piece.size()); }
    void Feed(const wchar_t* piece) { Feed(piece, wcslen(piece)); }
    void Feed(const wchar_t* data, size_t size)
    {
        static const wchar_t MARK[] = L"// insert init code here";
        const std::wstring_view in(data, size);
        const size_t markLength = wcslen(MARK);
        for (size_t i = 0; i < in.size();) {
            // Plain characters go over in runs.
            if (!m_bPendingCr) {
                size_t next = in.find_first_of(L"/\r\n", i);
                if (next == std::wstring_view::npos)
                    next = in.size();
                if (next > i) {
                    m_Out.append(data + i, next - i);
                    m_Last = in[next - 1];
                    i = next;
                    continue;
                }
            }
            wchar_t c = in[i];
            if (c == L'/' && in.compare(i, markLength, MARK) == 0) {
                i += markLength;
                continue;
            }
            if (c == L'\n') {
                Take(L'\r');
                Take(L'\n');
            } else
                Take(c);
            ++i;
        }
    }
    void Finish()
    {
        if (m_bPendingCr)
            Put(L'\r');
        m_bPendingCr = false;
    }

private:
    // A line end CR LF gets the indent of the next line.
    void Put(wchar_t c)
    {
        m_Out += c;
        if (c == L'\n' && m_Last == L'\r')
            m_Out += L"\t\t";
        m_Last = c;
    }
    // Two CRs in a row (counted from the left) are taken as one.
    void Take(wchar_t c)
    {
        if (c == L'\r') {
            if (m_bPendingCr) {
                Put(L'\r');
                m_bPendingCr = false;
            } else
                m_bPendingCr = true;
            return;
        }
        if (m_bPendingCr) {
            Put(L'\r');
            m_bPendingCr = false;
        }
        Put(c);
    }

    std::wstring& m_Out;
    wchar_t m_Last = 0;
    bool m_bPendingCr = false;
};

size_t LineFeeds(const std::wstring& text)
{
    return (size_t)std::count(text.begin(), text.end(), L'\n');
}

const wchar_t INIT_HEADER[] = L"// ==============================================\r\n// Initializing code\r\n"
                              L"// ==============================================\r\n";
const wchar_t MAIN_HEADER[] = L"// ==============================================\r\n// Transformation code\r\n"
                              L"// ==============================================\r\n";

} // namespace

namespace {

// name + "_" + number + suffix, as "%s_%d%s" writes it, onto the end of out.
void AppendUnique(std::wstring& out, const CString& name, int number, const CString& suffix)
{
    wchar_t digits[16];
    wchar_t* end = digits + 16;
    wchar_t* at = end;
    unsigned int magnitude = number < 0 ? 0u - (unsigned int)number : (unsigned int)number;
    do {
        *--at = (wchar_t)(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (number < 0)
        *--at = L'-';
    out += name.Std();
    out += L'_';
    out.append(at, (size_t)(end - at));
    out += suffix.Std();
}

CString Unique(const CString& name, int number, const CString& suffix)
{
    std::wstring out;
    out.reserve((size_t)name.GetLength() + (size_t)suffix.GetLength() + 12);
    AppendUnique(out, name, number, suffix);
    return TakeText(out);
}

// The first character that Trim leaves at the front, or 0.
wchar_t FirstUntrimmed(const CString& text)
{
    for (wchar_t c : text.Std())
        if (!iswspace(c))
            return c;
    return 0;
}

// False only when the name certainly does not occur in the text in any
// case: both are plain ASCII and a case-blind search finds nothing. Then a
// case-blind replacement of the name would give the text back as it is.
bool MayHoldNoCase(const CString& text, const CString& name)
{
    const std::wstring& t = text.Std();
    const std::wstring& w = name.Std();
    if (w.empty())
        return true;
    for (wchar_t c : w)
        if (c >= 0x80)
            return true;
    for (wchar_t c : t)
        if (c >= 0x80)
            return true;
    auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? (wchar_t)(c + 32) : c; };
    const wchar_t first = lower(w[0]);
    for (size_t i = 0; i + w.size() <= t.size(); ++i) {
        if (lower(t[i]) != first)
            continue;
        size_t k = 1;
        while (k < w.size() && lower(t[i + k]) == lower(w[k]))
            ++k;
        if (k == w.size())
            return true;
    }
    return false;
}

} // namespace

namespace {

const int DEPTH_LIMIT = 100;
const int SINK_BASE = 100000000;
const int SINK_STEP = 5000;
const int WIRE_STEP = 100;
const wchar_t ATTRIBUTE[] = L" __attribute__((section(\"user_logic_data\")));";

int PortCount(CSymbolContainer* s, int kind)
{
    return s ? s->GetPortCount(kind) : 0;
}

// The property of that name that counts: the first in the list.
CSymbolContainer::PROPERTY* FindProperty(CSymbolContainer* s, LPCWSTR name)
{
    CSymbolContainer::PROPERTY* found = nullptr;
    for (int i = s->m_Properties.GetSize() - 1; i >= 0; --i)
        if (s->m_Properties[i].Name == name)
            found = s->m_Properties.GetPtrAt(i);
    return found;
}

// The flags entry of a port: the first of that direction and name.
CProjectFile::PORTNEGATION* FindFlag(CProjectFile::PORTNEGATIONS* flags, bool input, const CString& name)
{
    for (INT_PTR i = 0; flags && i < flags->GetSize(); ++i) {
        CProjectFile::PORTNEGATION* flag = flags->GetAt(i);
        if (flag && flag->IsInput == input && flag->Name == name)
            return flag;
    }
    return nullptr;
}

void CopyToClipboard(const CString& text)
{
    if (!OpenClipboard(nullptr))
        return;
    EmptyClipboard();
    size_t bytes = ((size_t)text.GetLength() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory) {
        memcpy(GlobalLock(memory), text.GetString(), bytes);
        GlobalUnlock(memory);
        if (!SetClipboardData(CF_UNICODETEXT, memory))
            GlobalFree(memory);
    }
    CloseClipboard();
}

} // namespace

CProjectFile::CODEGEN_CONTEXT::CODEGEN_CONTEXT()
    : m_nNodeId(0), m_pConfig(nullptr), m_pJ1939(nullptr), m_pSymbols(nullptr), m_pCanMessages(nullptr),
      m_pCanOpen(nullptr), m_pWires(nullptr)
{
}

// Builds the lookups for the time of one call and drops them at its end;
// inside a call that already holds them it does nothing.
class CProjectFile::CODEGEN_CONTEXT::I_LookupScope
{
public:
    explicit I_LookupScope(CODEGEN_CONTEXT& context) : m_Context(context), m_bOwn(!context.m_Lookup.built)
    {
        if (m_bOwn)
            m_Context.I_BuildLookup();
    }
    ~I_LookupScope()
    {
        if (m_bOwn)
            m_Context.m_Lookup = I_LOOKUP();
    }
    I_LookupScope(const I_LookupScope&) = delete;
    I_LookupScope& operator=(const I_LookupScope&) = delete;

private:
    CODEGEN_CONTEXT& m_Context;
    bool m_bOwn;
};

void CProjectFile::CODEGEN_CONTEXT::I_BuildLookup()
{
    m_Lookup = I_LOOKUP();
    m_Lookup.built = true;
    if (m_pSymbols)
        m_Lookup.symbolsByLocalId.reserve((size_t)m_pSymbols->GetSize());
    if (m_pWires)
        m_Lookup.wiresByEnd.reserve((size_t)m_pWires->GetSize());
    if (m_pSymbols)
        for (int i = 0; i < m_pSymbols->GetSize(); ++i) {
            const SYMBOLINFO& record = (*m_pSymbols)[i];
            m_Lookup.symbolsByLocalId.push_back(std::make_pair(record.LocalID, i));
            if (record.placement && record.placement->PageRefId > 0 && record.symbol &&
                record.symbol->GetPortCount(CSymbolContainer::KIND_IN) == 1) {
                m_Lookup.partnersByName[std::wstring(record.symbol->GetName().GetString())].push_back(i);
                m_Lookup.partnersByPageRef[record.placement->PageRefId].push_back(i);
            }
        }
    if (m_pWires)
        for (int w = 0; w < (int)m_pWires->GetSize(); ++w)
            m_Lookup.wiresByEnd.push_back(std::make_pair(m_pWires->GetAt(w).EndSymbolLID, w));
    // Pairs sort by id, then by index: a run keeps the list order. Projects
    // mostly list their symbols by LocalID already.
    for (auto* list : {&m_Lookup.symbolsByLocalId, &m_Lookup.wiresByEnd})
        if (!std::is_sorted(list->begin(), list->end()))
            std::sort(list->begin(), list->end());
}

int CProjectFile::CODEGEN_CONTEXT::I_LOOKUP::LastSymbol(int localId) const
{
    // The first entry past the LocalID's run; the one before it is its last.
    auto past = std::upper_bound(symbolsByLocalId.begin(), symbolsByLocalId.end(), std::make_pair(localId, INT_MAX));
    if (past == symbolsByLocalId.begin() || (past - 1)->first != localId)
        return -1;
    return (past - 1)->second;
}

// Room for the declaration lines a generation makes, taken at once: a list
// grown line by line copies itself at every growth, into fresh memory.
// (Sizing a list and emptying it keeps its room.)
void CProjectFile::CODEGEN_CONTEXT::I_ReserveDeclarations()
{
    size_t global = 0, front = 0, zero = 0;
    for (int i = 0; i < m_pSymbols->GetSize(); ++i) {
        CSymbolContainer* s = (*m_pSymbols)[i].symbol;
        if (!s)
            continue;
        const size_t in = (size_t)s->GetPortCount(CSymbolContainer::KIND_IN);
        const size_t others = (size_t)s->m_Ports.GetSize() - in;
        global += others;
        front += in + (size_t)s->m_Properties.GetSize();
        zero += in + others;
    }
    // The lists are empty here: a generation starts them anew.
    m_GlobalDeclarations.SetSize((INT_PTR)(global + front));
    m_GlobalDeclarations.RemoveAll();
    m_ZeroInit.SetSize((INT_PTR)zero);
    m_ZeroInit.RemoveAll();
    m_BackDeclarations.reserve(global);
}

namespace {

// Appends a line to a list that has room for it, moved instead of copied
// twice as CArray::Add does.
void AddMoved(CStringArray& list, CString line)
{
    const INT_PTR at = list.GetSize();
    list.SetSize(at + 1);
    list[at] = std::move(line);
}

} // namespace

void CProjectFile::CODEGEN_CONTEXT::I_AddFrontDeclaration(CString line)
{
    if (m_bGatherFront)
        AddMoved(m_GlobalDeclarations, std::move(line));
    else
        m_GlobalDeclarations.InsertAt(0, line);
}

void CProjectFile::CODEGEN_CONTEXT::I_AddBackDeclaration(CString line)
{
    if (m_bGatherFront)
        m_BackDeclarations.push_back(std::move(line));
    else
        m_GlobalDeclarations.Add(line);
}

void CProjectFile::CODEGEN_CONTEXT::I_MergeFrontDeclarations()
{
    if (!m_bGatherFront)
        return;
    m_bGatherFront = false;
    // The front lines go first, the last made first; the others follow in
    // the order made. Moved, not copied.
    const INT_PTR front = m_GlobalDeclarations.GetSize();
    if (front > 0)
        std::reverse(m_GlobalDeclarations.GetData(), m_GlobalDeclarations.GetData() + front);
    if (!m_BackDeclarations.empty()) {
        m_GlobalDeclarations.SetSize(front + (INT_PTR)m_BackDeclarations.size());
        CString* lines = m_GlobalDeclarations.GetData() + front;
        for (CString& line : m_BackDeclarations)
            *lines++ = std::move(line);
    }
    m_BackDeclarations.clear();
}

bool CProjectFile::CODEGEN_CONTEXT::I_Fail(const CString& reason)
{
    m_strFailure = reason;
    if (m_Alert)
        m_Alert(reason);
    return false;
}

bool CProjectFile::CODEGEN_CONTEXT::GenerateLogicCode(PROJECTCONFIG* config, SAEJ1939* j1939,
                                                      SYMBOLINFOLIST* symbols, CANMESSAGES* canMessages,
                                                      CANOPEN* canOpen, WIRELIST* wires, CString& source)
{
    source.Empty();
    m_strFailure.Empty();
    if (!config || !j1939 || !symbols || !canMessages || !canOpen || !wires)
        return I_Fail(L"Code generation: the project model is incomplete");
    m_pConfig = config;
    m_pJ1939 = j1939;
    m_pSymbols = symbols;
    m_pCanMessages = canMessages;
    m_pCanOpen = canOpen;
    m_pWires = wires;
    m_Sequence.RemoveAll();
    m_LocalDeclarations.RemoveAll();
    m_GlobalDeclarations.RemoveAll();
    m_ZeroInit.RemoveAll();
    m_strSuffix.Empty();
    m_BackDeclarations.clear();
    I_LookupScope lookup(*this);
    // Whatever way the generation ends, the declarations are left complete.
    struct FRONT
    {
        CODEGEN_CONTEXT& context;
        ~FRONT() { context.I_MergeFrontDeclarations(); }
    } front{*this};
    m_bGatherFront = true;

    if (config->CanProtocol == 1)
        I_NumberCanOpenValues(canOpen);

    CollectCanVarIds(symbols);
    m_Sequence.SetSize(symbols->GetSize());
    for (int i = 0; i < symbols->GetSize(); ++i)
        m_Sequence[i].symbolIndex = i;
    I_ReserveDeclarations();

    int base = SINK_BASE;
    for (int i = 0; i < (int)m_Sequence.GetSize(); ++i, base += SINK_STEP) {
        CSymbolContainer* s = (*symbols)[i].symbol;
        if (s && PortCount(s, CSymbolContainer::KIND_OUT) == 0 && s->GetBusKind().IsEmpty() &&
            !GenerateSymbolCode(i, base, 1))
            return false;
    }
    for (int i = 0; i < (int)m_Sequence.GetSize(); ++i, base += SINK_STEP)
        if (!m_Sequence[i].visited && !GenerateSymbolCode(i, base, 1))
            return false;
    SortSequence();
    I_MergeFrontDeclarations();

    CString result;
    const CString form = I_SourceForm(config);
    if (!I_AssembleSource(result, form)) {
        CString initSection = INIT_HEADER, transformation = MAIN_HEADER;
        for (INT_PTR i = 0; i < m_Sequence.GetSize(); ++i) {
            initSection += m_Sequence[i].init;
            initSection += L"\r\n";
            transformation += m_Sequence[i].inputs;
            transformation += m_Sequence[i].body;
            transformation += L"\r\n\r\n";
        }
        I_FillSource(&result, form, std::move(initSection), std::move(transformation));
    }
    // Most projects have no marks: their text is then kept as it is.
    if (result.Std().find(L"/*") != std::wstring::npos)
        result = ExpandMarks(result);
    if (GetAsyncKeyState(VK_CONTROL) & 0x8000)
        CopyToClipboard(result);
    // Handed over, not copied: the text is megabytes long in a large project.
    source = std::move(result);
    return true;
}

void CProjectFile::CODEGEN_CONTEXT::I_NumberCanOpenValues(CANOPEN* canOpen)
{
    int counter = 0;
    for (int e = 0; e < canOpen->Dictionary.GetSize(); ++e) {
        CANOPEN::DICTIONARY_ENTRY* entry = canOpen->Dictionary[e];
        if (!entry)
            continue;
        for (int k = 0; k < entry->Elements.GetSize(); ++k) {
            CANOPEN::DICTIONARY_ENTRY::DICTIONARY_ELEMENT& element = entry->Elements[k];
            if (element.Value.Find(L"$NODEID") >= 0) {
                int plus = element.Value.Find(L'+');
                element.NumValue = plus < 0 ? (ULONGLONG)m_nNodeId
                                            : (ULONGLONG)m_nNodeId +
                                                  CStringHelper::ToULONGLONG(element.Value.Mid(plus + 1));
            }
            if (entry->EntryID >= 0x2000)
                element.PointerNumber = counter++;
        }
    }
}

void CProjectFile::CODEGEN_CONTEXT::CollectCanVarIds(SYMBOLINFOLIST* symbols)
{
    // The page builders check the placed bus symbols against their pages.
    m_pSymbols = symbols;
    m_CanIds.RemoveAll();
    if (!symbols)
        return;
    std::unordered_set<int> known;
    for (int i = 0; i < symbols->GetSize(); ++i) {
        CSymbolContainer* s = (*symbols)[i].symbol;
        if (!s)
            continue;
        CString kind = s->GetBusKind();
        if (kind.IsEmpty())
            continue;
        for (int p = s->m_Properties.GetSize() - 1; p >= 0; --p) {
            const CSymbolContainer::PROPERTY& property = s->m_Properties[p];
            if (property.Name != L"ID")
                continue;
            int id = kind == L"CAN_Variable" ? property.Value : CStringHelper::ToInt(property.TextValue);
            if (id >= 0 && known.insert(id).second)
                m_CanIds.Add(id);
            break;
        }
    }
}

int CProjectFile::CODEGEN_CONTEXT::I_FindSequence(int localId)
{
    // Until the sequence is sorted, record i stands for symbol record i.
    if (m_Lookup.built) {
        int index = m_Lookup.LastSymbol(localId);
        if (index < 0)
            return -1;
        if (index < m_Sequence.GetSize() && m_Sequence[index].symbolIndex == index)
            return index;
    }
    for (INT_PTR i = m_Sequence.GetSize() - 1; i >= 0; --i) {
        int index = m_Sequence[i].symbolIndex;
        if (index >= 0 && index < m_pSymbols->GetSize() && (*m_pSymbols)[index].LocalID == localId)
            return (int)i;
    }
    return -1;
}

CProjectFile::SYMBOLINFO* CProjectFile::CODEGEN_CONTEXT::I_FindSymbol(int localId)
{
    if (m_Lookup.built) {
        int index = m_Lookup.LastSymbol(localId);
        return index < 0 ? nullptr : m_pSymbols->GetPtrAt(index);
    }
    for (int i = m_pSymbols->GetSize() - 1; i >= 0; --i)
        if ((*m_pSymbols)[i].LocalID == localId)
            return m_pSymbols->GetPtrAt(i);
    return nullptr;
}

bool CProjectFile::CODEGEN_CONTEXT::GenerateSymbolCode(int sequenceIndex, int orderNumber, int depth)
{
    I_LookupScope lookup(*this);
    SYMBOLINFO& record = (*m_pSymbols)[m_Sequence[sequenceIndex].symbolIndex];
    CSymbolContainer* s = record.symbol;
    if (depth >= DEPTH_LIMIT)
        return I_Fail(CStringHelper::Format(L"Code generation: symbol %s_%d lies %d steps deep (the limit)",
                                            s ? s->GetName().GetString() : L"", record.LocalID, DEPTH_LIMIT));
    if (m_Sequence[sequenceIndex].visited)
        return true;
    m_Sequence[sequenceIndex].order = orderNumber;
    if (!s) {
        m_Sequence[sequenceIndex].visited = true;
        return true;
    }

    if (!s->GetBusKind().IsEmpty())
        I_MapBusSymbol(record);
    const int n = record.LocalID;
    m_Sequence[sequenceIndex].LocalID = n;
    GenerateDeclarations(&record);

    // The names stay where the symbol keeps them: nothing changes the
    // symbol while its code is made.
    std::vector<const CString*> names;
    names.reserve((size_t)(s->m_Ports.GetSize() + s->m_Properties.GetSize()));
    for (int kind : {CSymbolContainer::KIND_LOCAL, CSymbolContainer::KIND_IN, CSymbolContainer::KIND_OUT})
        for (int p = 0; p < s->m_Ports.GetSize(); ++p)
            if (s->m_Ports[p].Kind == kind)
                names.push_back(&s->m_Ports[p].Name);

    CString init = s->GetInitCode();
    CString body = s->GetBodyCode();
    if (FirstUntrimmed(init) == L'<' || FirstUntrimmed(body) == L'<')
        return I_Fail(CStringHelper::Format(L"Code generation: the code of symbol %s_%d begins with \"<\"",
                                            s->GetName().GetString(), n));

    for (int p = 0; p < s->m_Ports.GetSize(); ++p) {
        const CSymbolContainer::PORTVAR& port = s->m_Ports[p];
        if (port.Kind != CSymbolContainer::KIND_OUT)
            continue;
        CProjectFile::PORTNEGATION* flag = FindFlag(record.portFlags, false, port.Name);
        if (flag && flag->Negated)
            body += CStringHelper::Format(L"\r\n%s = %s ? 0 : 1;", port.Name.GetString(), port.Name.GetString());
    }

    for (int p = 0; p < s->m_Properties.GetSize(); ++p) {
        const CSymbolContainer::PROPERTY& property = s->m_Properties[p];
        if (property.Static)
            continue;
        int value;
        if (property.Type == CSymbolContainer::PROP_BOOL)
            value = property.Value != 0 ? 1 : 0;
        else if (property.Type == CSymbolContainer::PROP_INT)
            value = property.Value;
        else
            continue;
        std::wstring define = L"#define ";
        AppendUnique(define, property.Name, n, m_strSuffix);
        define += L' ';
        define += std::to_wstring(value);
        I_AddFrontDeclaration(TakeText(define));
        names.push_back(&property.Name);
    }

    CString description = s->GetDescription();
    description.MakeUpper();
    bool j1939 = description.Find(L"SAE-J1939") >= 0;
    for (const CString* name : names) {
        if (j1939 && *name == L"PGN")
            continue;
        // A text that cannot hold the name is left as the replacement
        // would leave it.
        const bool inInit = MayHoldNoCase(init, *name), inBody = MayHoldNoCase(body, *name);
        if (!inInit && !inBody)
            continue;
        CString unique = Unique(*name, n, m_strSuffix);
        if (inInit)
            init = ReplaceNameInCode(init, *name, unique);
        if (inBody)
            body = ReplaceNameInCode(body, *name, unique);
    }
    // Kept as copies of their own size (the editing leaves room over).
    m_Sequence[sequenceIndex].init = init;
    m_Sequence[sequenceIndex].body = body;

    const CString rule = L"// ========================================\r\n";
    CString inputs = L"\r\n" + rule +
                     CStringHelper::Format(L"// Symbol : %s_%d%s\r\n", s->GetName().GetString(), n,
                                           m_strSuffix.GetString()) +
                     rule + L"// ---- Inputs: ----\r\n";
    m_Sequence[sequenceIndex].inputs = std::move(inputs);

    // Only wires that end at this symbol can match; each keeps the number
    // of its place in the wire list.
    const auto wires = std::equal_range(m_Lookup.wiresByEnd.begin(), m_Lookup.wiresByEnd.end(), std::make_pair(n, 0),
                                        [](const std::pair<int, int>& a, const std::pair<int, int>& b) {
                                            return a.first < b.first;
                                        });
    for (int p = 0; p < s->m_Ports.GetSize(); ++p) {
        CString portName = s->m_Ports[p].Name;
        if (s->m_Ports[p].Kind != CSymbolContainer::KIND_IN)
            continue;
        for (auto entry = wires.first; entry != wires.second; ++entry) {
            const int w = entry->second;
            int number = orderNumber - WIRE_STEP * (w + 1);
            const WIREDATA& wire = m_pWires->GetAt(w);
            if (wire.InName.IsEmpty() || wire.OutName.IsEmpty() || wire.EndSymbolLID != n || wire.InName != portName)
                continue;
            SYMBOLINFO* feeder = I_FindSymbol(wire.StartSymbolLID);
            if (!feeder)
                continue;
            CProjectFile::PORTNEGATION* flag = FindFlag(record.portFlags, true, wire.InName);
            m_Sequence[sequenceIndex].inputs += CStringHelper::Format(
                flag && flag->Negated ? L"%s_%d%s \t= %s_%d%s ? 0 : 1;\r\n" : L"%s_%d%s \t= %s_%d%s;\r\n",
                wire.InName.GetString(), n, m_strSuffix.GetString(), wire.OutName.GetString(), feeder->LocalID,
                m_strSuffix.GetString());
            int feederSequence = I_FindSequence(wire.StartSymbolLID);
            if (feederSequence >= 0) {
                m_Sequence[sequenceIndex].visited = true;
                if (!GenerateSymbolCode(feederSequence, number, depth + 1))
                    return false;
            }
        }
    }

    if (PortCount(s, CSymbolContainer::KIND_IN) == 0 && PortCount(s, CSymbolContainer::KIND_OUT) > 0) {
        SYMBOLINFO* partner = FindPageReferencePartner(&record);
        if (partner && PortCount(partner->symbol, CSymbolContainer::KIND_IN) == 1) {
            CSymbolContainer::PORTVAR* out = s->GetPort(CSymbolContainer::KIND_OUT, 0);
            CSymbolContainer::PORTVAR* in = partner->symbol->GetPort(CSymbolContainer::KIND_IN, 0);
            m_Sequence[sequenceIndex].inputs +=
                CStringHelper::Format(L"%s_%d%s \t= %s_%d%s;\r\n", out->Name.GetString(), n, m_strSuffix.GetString(),
                                      in->Name.GetString(), partner->LocalID, m_strSuffix.GetString());
            int partnerSequence = I_FindSequence(partner->LocalID);
            if (partnerSequence >= 0) {
                m_Sequence[sequenceIndex].visited = true;
                if (!GenerateSymbolCode(partnerSequence, orderNumber - WIRE_STEP, depth + 1))
                    return false;
            }
        }
    }

    CString& head = m_Sequence[sequenceIndex].inputs;
    head += L"// ---- CODE: ----\r\n";
    // Kept at its own size: the text grew line by line and has room over,
    // which a large project would carry for every symbol.
    if (head.Std().capacity() > head.Std().size() + 16)
        head = CString(head.GetString(), head.GetLength());
    m_Sequence[sequenceIndex].visited = true;
    record.ExecutionPosition = m_Sequence[sequenceIndex].order;
    return true;
}

void CProjectFile::CODEGEN_CONTEXT::I_MapBusSymbol(SYMBOLINFO& record)
{
    CSymbolContainer* s = record.symbol;
    CString kind = s->GetBusKind();
    if (kind == L"CAN_MSG") {
        bool hasOutputs = s->GetPortCount(CSymbolContainer::KIND_OUT) > 0;
        CSymbolContainer::PROPERTY* startBit = FindProperty(s, L"Startbit");
        CSymbolContainer::PROPERTY* idProperty = FindProperty(s, L"ID");
        CSymbolContainer::PROPERTY* direction = FindProperty(s, L"Direction");
        int start = startBit ? startBit->Value : -1;
        long long id = idProperty ? (long long)CStringHelper::FromHex(idProperty->TextValue) : -1;
        if (!direction || (direction->TextValue == L"Rx") != hasOutputs)
            return;
        // A received message's number is its position in the received-message
        // table of the CAN page, which lists the identifiers of the received
        // variable rows in the order they first occur; a transmitted
        // message's number counts the message rows before it.
        int message = -1, messageCount = 0, variable = 0;
        std::vector<int> receivedIds;
        CANMESSAGES& rows = *m_pCanMessages;
        for (int r = 0; r < rows.Name.GetSize(); ++r) {
            bool received = (rows.Flags[r] & 2) != 0;
            if (received != hasOutputs)
                continue;
            if (rows.Type[r] == 0) {
                if (received)
                    continue;
                if (rows.ID[r] == id)
                    message = messageCount;
                else
                    ++messageCount;
                continue;
            }
            if (received) {
                int identifier = rows.ID[r] & 0x7FFFFFFF;
                auto at = std::find(receivedIds.begin(), receivedIds.end(), identifier);
                message = (int)(at - receivedIds.begin());
                if (at == receivedIds.end())
                    receivedIds.push_back(identifier);
            }
            if (rows.ID[r] == id && rows.Offset[r] == start) {
                if (variable >= 0 && message >= 0)
                    s->MapCanVariables(variable, message);
                return;
            }
            ++variable;
        }
    } else if (kind == L"CAN_CTRL") {
        CSymbolContainer::PROPERTY* ctrl = FindProperty(s, L"CAN Ctrl");
        long long id = ctrl ? (long long)CStringHelper::FromHex(ctrl->TextValue) : -1;
        int count = 0, block = -1;
        CANMESSAGES& rows = *m_pCanMessages;
        for (int r = 0; r < rows.Name.GetSize(); ++r) {
            if ((rows.Flags[r] & 2) || rows.Type[r] != 0)
                continue;
            if (rows.ID[r] == id)
                block = count;
            else
                ++count;
        }
        if (block >= 0)
            s->MapTxBlocks(block);
    } else if (kind == L"CANOPEN") {
        int objectIndex = GetCanOpenPropertyNumber(s, L"ID", -1);
        int subIndex = GetCanOpenPropertyNumber(s, L"SubID", 0);
        if (objectIndex == -1)
            return;
        for (int e = 0; e < m_pCanOpen->Dictionary.GetSize(); ++e) {
            CANOPEN::DICTIONARY_ENTRY* entry = m_pCanOpen->Dictionary[e];
            if (!entry || entry->EntryID < 0x2000 || entry->EntryID != objectIndex)
                continue;
            for (int k = 0; k < entry->Elements.GetSize(); ++k)
                if (entry->Elements[k].SubID == subIndex) {
                    s->MapCanOpenPointers(entry->Elements[k].PointerNumber);
                    return;
                }
            return;
        }
    }
}

void CProjectFile::CODEGEN_CONTEXT::GenerateDeclarations(SYMBOLINFO* record)
{
    CSymbolContainer* s = record ? record->symbol : nullptr;
    if (!s)
        return;
    const int n = record->LocalID;
    const size_t attribute = wcslen(ATTRIBUTE);
    // The type, the unique name, for outputs and locals tabs up to the
    // tenth tab stop, then the attribute: one text of its size.
    auto declaration = [&](const CSymbolContainer::PORTVAR& port, bool tabbed) {
        std::wstring line;
        line.reserve(16 + (size_t)port.Name.GetLength() + (size_t)m_strSuffix.GetLength() + 12 + 10 + attribute);
        line = port.Type == CSymbolContainer::PORT_BOOL ? L"char \t\t\t\t" : L"unsigned int \t\t";
        AppendUnique(line, port.Name, n, m_strSuffix);
        if (tabbed)
            for (int tabs = 10 - (int)line.size() / 4; tabs > 0; --tabs)
                line += L'\t';
        line += ATTRIBUTE;
        return TakeText(line);
    };
    for (int p = 0; p < s->m_Ports.GetSize(); ++p) {
        const CSymbolContainer::PORTVAR& port = s->m_Ports[p];
        if (port.Kind != CSymbolContainer::KIND_IN)
            continue;
        I_AddFrontDeclaration(declaration(port, false));
        AddMoved(m_ZeroInit, Unique(port.Name, n, m_strSuffix));
    }
    for (int kind : {CSymbolContainer::KIND_OUT, CSymbolContainer::KIND_LOCAL})
        for (int p = 0; p < s->m_Ports.GetSize(); ++p) {
            const CSymbolContainer::PORTVAR& port = s->m_Ports[p];
            if (port.Kind != kind)
                continue;
            I_AddBackDeclaration(declaration(port, true));
            AddMoved(m_ZeroInit, Unique(port.Name, n, m_strSuffix));
        }
}

CProjectFile::SYMBOLINFO* CProjectFile::CODEGEN_CONTEXT::FindPageReferencePartner(SYMBOLINFO* record)
{
    CSymbolContainer* s = record ? record->symbol : nullptr;
    if (!s)
        return nullptr;
    CString description = s->GetDescription();
    I_LookupScope lookup(*this);
    if (description.Left(13) == L"Reference ID:") {
        int id = CStringHelper::ToInt(description.Mid(description.ReverseFind(L':') + 1));
        if (id >= 0)
            if (SYMBOLINFO* partner = I_FindSymbol(id))
                return partner;
    }
    int pageRefId = record->placement ? record->placement->PageRefId : 0;
    if (pageRefId <= 0)
        return nullptr;
    // The last record, other than this one, of those with the same Name or
    // the same PageRefId.
    int best = -1;
    auto last = [&](const std::vector<int>& list) {
        for (size_t k = list.size(); k-- > 0;)
            if (m_pSymbols->GetPtrAt(list[k]) != record) {
                best = std::max(best, list[k]);
                return;
            }
    };
    auto byName = m_Lookup.partnersByName.find(std::wstring(s->GetName().GetString()));
    if (byName != m_Lookup.partnersByName.end())
        last(byName->second);
    auto byPageRef = m_Lookup.partnersByPageRef.find(pageRefId);
    if (byPageRef != m_Lookup.partnersByPageRef.end())
        last(byPageRef->second);
    return best >= 0 ? m_pSymbols->GetPtrAt(best) : nullptr;
}

void CProjectFile::CODEGEN_CONTEXT::SortSequence()
{
    // Each record goes in right behind the last one with a smaller order
    // number: ascending order numbers, equal ones in the reverse of their
    // order before, which a stable sort of the reversed records gives.
    std::vector<INT_PTR> order;
    order.reserve((size_t)m_Sequence.GetSize());
    for (INT_PTR i = m_Sequence.GetSize() - 1; i >= 0; --i)
        order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [this](INT_PTR a, INT_PTR b) { return m_Sequence[a].order < m_Sequence[b].order; });
    // The records are moved into their places along the cycles of the
    // order, without a second array of them.
    std::vector<bool> placed(order.size(), false);
    for (size_t k = 0; k < order.size(); ++k) {
        if (placed[k] || (size_t)order[k] == k)
            continue;
        SEQUENCEINFO held = std::move(m_Sequence[(INT_PTR)k]);
        size_t at = k;
        while ((size_t)order[at] != k) {
            m_Sequence[(INT_PTR)at] = std::move(m_Sequence[order[at]]);
            placed[at] = true;
            at = (size_t)order[at];
        }
        m_Sequence[(INT_PTR)at] = std::move(held);
        placed[at] = true;
    }
    for (INT_PTR p = 0; p < m_Sequence.GetSize(); ++p) {
        int index = m_Sequence[p].symbolIndex;
        if (index >= 0 && index < m_pSymbols->GetSize())
            (*m_pSymbols)[index].ExecutionPosition = (int)p;
    }
}

void CProjectFile::CODEGEN_CONTEXT::GenerateMainSource(CString* result, CString init, CString main,
                                                       PROJECTCONFIG* config)
{
    I_FillSource(result, I_SourceForm(config), std::move(init), std::move(main));
}

// The frame of the source with the marks [GLOBAL], [LOCAL], [INIT] and
// [MAIN] where the parts go.
CString CProjectFile::CODEGEN_CONTEXT::I_SourceForm(PROJECTCONFIG* config)
{
    int protocol = config ? config->CanProtocol : 0;
    CString includes;
    if (protocol == 1)
        includes = L"#include \"PJT_CAN_defines.h\"\r\n#include \"PJT_globals_CANOPEN.h\"\r\n#include \"PJT_main_CANOPEN.h\"\r\n";
    else if (protocol == 2)
        includes =
            L"#include \"PJT_CAN_defines.h\"\r\n#include \"PJT_globals_SAEJ1939.h\"\r\n#include \"PJT_main_SAEJ1939.h\"\r\n";
    else
        includes = L"#include \"PJT_CAN_defines.h\"\r\n#include \"PJT_globals.h\"\r\n#include \"PJT_main.h\"\r\n";
    const bool standard = protocol == 0;
    COleDateTime now = m_Now ? m_Now() : COleDateTime::GetCurrentTime();

    CString text = L"// CodeTimestamp: " + CStringHelper::FormDate(now, L"DD.MM.YYYY HH:mm:ss") + L"\r\n\r\n";
    text += includes;
    text += L"\r\n";
    text += L"// =====================\r\n// Globale Deklarationen\r\n// =====================\r\n";
    text += L"[GLOBAL]\r\n";
    text += L"// =====================\r\n// Hauptcode\r\n// =====================\r\n";
    text += L"int __attribute__((optimize(\"O0\"))) main()\r\n{\r\n    // --- Local inputs\r\n";
    if (standard)
        text += L"    int \t\t\ti = 0;    // for-loop-counter\r\n";
    text += L"[LOCAL]\r\n";
    text += L"    // =====================\r\n    // ==   Init-once     ==\r\n    // =====================\r\n";
    text += L"    if (os_lGlobalTimer == 0)\r\n    {\r\n    // [XTEND_I]\r\n    \r\n";
    if (standard) {
        for (int i = 1; i <= 10; ++i)
            text += CStringHelper::Format(L"        _F_BLOCK_TX%d_os\t\t\t= 0;\r\n", i);
        text += L"        _F_BLOCK_PROG_ID_os\t\t= 0;\r\n        _F_BLOCK_ALL_CAN_TX_os\t= 0;\r\n";
    }
    text += L"\r\n[INIT]\r\n        return 0;\r\n    }\r\n";
    text += L"    // =====================\r\n    // ==  userlogic 10ms ==\r\n    // =====================\r\n"
            L"    else\r\n    {\r\n";
    text += L"[MAIN]\r\n";
    if (standard)
        text += L"        // --- CAN-Msg reinit ---\r\n        for (i = 0; i < 20; i++)\r\n"
                L"            os_cRxMsgReceived_os[i] = 0;\r\n";
    text += L"\r\n        return 0;\r\n    }\r\n\r\n    return 0;\r\n}\r\n";

    text.Replace(L"    ", L"\t");
    return text;
}

void CProjectFile::CODEGEN_CONTEXT::I_FillSource(CString* result, CString text, CString init, CString main)
{
    init = ShapeSection(init);
    main = ShapeSection(main);
    CString globals, locals;
    for (INT_PTR i = 0; i < m_GlobalDeclarations.GetSize(); ++i)
        globals += m_GlobalDeclarations[i] + L"\r\n";
    for (INT_PTR i = 0; i < m_LocalDeclarations.GetSize(); ++i)
        locals += L"\t" + m_LocalDeclarations[i] + L"\r\n";
    if (m_ZeroInit.GetSize() > 0) {
        CString zero = L"\t\t// ---- Initialize outputs\r\n";
        for (INT_PTR i = m_ZeroInit.GetSize() - 1; i >= 0; --i)
            zero += L"\t\t" + m_ZeroInit[i] + L" \t= 0;\r\n";
        init = zero + L"\r\n" + init;
    }
    // Each mark is filled in turn, so a later mark inside an earlier part is
    // filled too. Parts without later marks are put together in one go.
    if (globals.Find(L"[LOCAL]") < 0 && globals.Find(L"[INIT]") < 0 && globals.Find(L"[MAIN]") < 0 &&
        locals.Find(L"[INIT]") < 0 && locals.Find(L"[MAIN]") < 0 && init.Find(L"[MAIN]") < 0) {
        const std::wstring& form = text.Std();
        std::wstring out;
        out.reserve(form.size() + globals.GetLength() + locals.GetLength() + init.GetLength() + main.GetLength());
        const std::pair<const wchar_t*, const CString*> parts[] = {
            {L"[GLOBAL]", &globals}, {L"[LOCAL]", &locals}, {L"[INIT]", &init}, {L"[MAIN]", &main}};
        size_t pos = 0;
        for (const auto& part : parts) {
            size_t at = form.find(part.first, pos);
            out.append(form, pos, at - pos);
            out += part.second->Std();
            pos = at + wcslen(part.first);
        }
        out.append(form, pos, std::wstring::npos);
        *result = TakeText(out);
        return;
    }
    text.Replace(L"[GLOBAL]", globals);
    text.Replace(L"[LOCAL]", locals);
    text.Replace(L"[INIT]", init);
    text.Replace(L"[MAIN]", main);
    *result = std::move(text);
}

CString CProjectFile::CODEGEN_CONTEXT::ShapeSection(const CString& section)
{
    const std::wstring& in = section.Std();
    std::wstring out;
    out.reserve(in.size() + in.size() / 8 + 16);
    SECTION_SHAPER shaper(out);
    shaper.Feed(in);
    shaper.Finish();
    return TakeText(out);
}

// The source in one pass straight into one text of about its size: the
// declarations, the zero settings and the symbols' code go in without a
// section of their own. False, with nothing made, when a part holds the
// mark of a later part: GenerateMainSource's passes fill those.
bool CProjectFile::CODEGEN_CONTEXT::I_AssembleSource(CString& result, const CString& formText)
{
    const std::wstring& form = formText.Std();
    static const wchar_t ZERO_HEADER[] = L"\t\t// ---- Initialize outputs\r\n";
    // Room for everything: a shaped section can grow by three characters
    // per line feed (CR and two tabs); what is not used is never touched.
    size_t size = form.size() + wcslen(ZERO_HEADER) + 8;
    size_t feeds = 2 + LineFeeds(INIT_HEADER) + LineFeeds(MAIN_HEADER);
    for (INT_PTR i = 0; i < m_GlobalDeclarations.GetSize(); ++i)
        size += (size_t)m_GlobalDeclarations[i].GetLength() + 2;
    for (INT_PTR i = 0; i < m_LocalDeclarations.GetSize(); ++i)
        size += (size_t)m_LocalDeclarations[i].GetLength() + 3;
    for (INT_PTR i = 0; i < m_ZeroInit.GetSize(); ++i)
        size += (size_t)m_ZeroInit[i].GetLength() + 8;
    size += wcslen(INIT_HEADER) + wcslen(MAIN_HEADER);
    for (INT_PTR i = 0; i < m_Sequence.GetSize(); ++i) {
        const SEQUENCEINFO& record = m_Sequence[i];
        size += (size_t)record.init.GetLength() + record.inputs.GetLength() + record.body.GetLength() + 6;
        feeds += LineFeeds(record.init.Std()) + LineFeeds(record.inputs.Std()) + LineFeeds(record.body.Std()) + 3;
    }
    std::wstring out;
    out.reserve(size + 3 * feeds);

    // Up to the next mark of the frame; false when the part just put in
    // (from seg on) holds one of the marks named.
    size_t pos = 0;
    auto frame = [&](const wchar_t* mark) {
        size_t at = form.find(mark, pos);
        out.append(form, pos, at - pos);
        pos = at + wcslen(mark);
    };
    auto holds = [&](size_t seg, std::initializer_list<const wchar_t*> marks) {
        for (size_t at = out.find(L'[', seg); at != std::wstring::npos; at = out.find(L'[', at + 1))
            for (const wchar_t* mark : marks)
                if (out.compare(at, wcslen(mark), mark) == 0)
                    return true;
        return false;
    };

    frame(L"[GLOBAL]");
    size_t seg = out.size();
    for (INT_PTR i = 0; i < m_GlobalDeclarations.GetSize(); ++i) {
        out += m_GlobalDeclarations[i].Std();
        out += L"\r\n";
    }
    if (holds(seg, {L"[LOCAL]", L"[INIT]", L"[MAIN]"}))
        return false;
    frame(L"[LOCAL]");
    seg = out.size();
    for (INT_PTR i = 0; i < m_LocalDeclarations.GetSize(); ++i) {
        out += L'\t';
        out += m_LocalDeclarations[i].Std();
        out += L"\r\n";
    }
    if (holds(seg, {L"[INIT]", L"[MAIN]"}))
        return false;
    frame(L"[INIT]");
    seg = out.size();
    if (m_ZeroInit.GetSize() > 0) {
        out += ZERO_HEADER;
        for (INT_PTR i = m_ZeroInit.GetSize() - 1; i >= 0; --i) {
            out += L"\t\t";
            out += m_ZeroInit[i].Std();
            out += L" \t= 0;\r\n";
        }
        out += L"\r\n";
    }
    {
        SECTION_SHAPER init(out);
        init.Feed(INIT_HEADER);
        for (INT_PTR i = 0; i < m_Sequence.GetSize(); ++i) {
            init.Feed(m_Sequence[i].init.Std());
            init.Feed(L"\r\n");
        }
        init.Finish();
    }
    if (holds(seg, {L"[MAIN]"}))
        return false;
    frame(L"[MAIN]");
    {
        SECTION_SHAPER main(out);
        main.Feed(MAIN_HEADER);
        for (INT_PTR i = 0; i < m_Sequence.GetSize(); ++i) {
            main.Feed(m_Sequence[i].inputs.Std());
            main.Feed(m_Sequence[i].body.Std());
            main.Feed(L"\r\n\r\n");
        }
        main.Finish();
    }
    out.append(form, pos, std::wstring::npos);
    result = TakeText(out);
    return true;
}

CString CProjectFile::CODEGEN_CONTEXT::ReplaceNameInCode(const CString& code, const CString& name,
                                                          const CString& replacement)
{
    static const wchar_t BREAK[] = L"/*br*/";
    static const wchar_t TAB[] = L"/*tab*/";
    const size_t breakLength = 6, tabLength = 7;
    const std::wstring& in = code.Std();
    const size_t size = in.size();
    auto markAt = [&](size_t i) -> size_t {
        if (in.compare(i, breakLength, BREAK) == 0)
            return breakLength;
        if (in.compare(i, tabLength, TAB) == 0)
            return tabLength;
        return 0;
    };
    auto isLineEnd = [&](size_t i) { return in[i] == L'\n' || in[i] == L'\r' || in.compare(i, breakLength, BREAK) == 0; };

    std::wstring out;
    out.reserve(size + 16);
    size_t codeStart = 0;
    // Code up to `end` goes through the replacement; the whole-word test at
    // a piece's edges sees no neighbour, as it would see the quote or slash.
    auto flushCode = [&](size_t end) {
        if (end > codeStart) {
            CString piece(in.substr(codeStart, end - codeStart).c_str());
            out += CStringHelper::ReplaceNoCase(piece, name, replacement, true).Std();
        }
    };
    size_t i = 0;
    while (i < size) {
        const wchar_t c = in[i];
        size_t end = i;
        if (c == L'/' && markAt(i)) {
            end = i + markAt(i);
        } else if (c == L'\'' || c == L'"') {
            // To the closing quote; an escape takes the next character with
            // it; a line end closes an open constant as the compiler would
            // report it.
            end = i + 1;
            while (end < size && in[end] != c && !isLineEnd(end))
                end += (in[end] == L'\\' && end + 1 < size && !isLineEnd(end + 1)) ? 2 : 1;
            if (end < size && in[end] == c)
                ++end;
        } else if (c == L'/' && i + 1 < size && in[i + 1] == L'*') {
            end = i + 2;
            while (end < size && in.compare(end, 2, L"*/") != 0)
                end += (in[end] == L'/' && markAt(end)) ? markAt(end) : 1;
            end = end < size ? end + 2 : size;
        } else if (c == L'/' && i + 1 < size && in[i + 1] == L'/') {
            end = i + 2;
            while (end < size && !isLineEnd(end))
                ++end;
        } else {
            ++i;
            continue;
        }
        flushCode(i);
        out.append(in, i, end - i);
        i = codeStart = end;
    }
    flushCode(size);
    return TakeText(out);
}

CString CProjectFile::CODEGEN_CONTEXT::ExpandMarks(const CString& text)
{
    static const wchar_t BREAK[] = L"/*br*/";
    static const wchar_t TAB[] = L"/*tab*/";
    const size_t breakLength = 6, tabLength = 7;
    const std::wstring& in = text.Std();
    if (in.find(L"/*") == std::wstring::npos)
        return text;
    std::wstring out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size();) {
        size_t next = in.find(L'/', i);
        if (next == std::wstring::npos)
            next = in.size();
        if (next > i) {
            out.append(in, i, next - i);
            i = next;
            continue;
        }
        wchar_t c = in[i];
        if (c == L'/' && i + 1 < in.size() && in[i + 1] == L'*') {
            if (in.compare(i, breakLength, BREAK) == 0) {
                out += L"\r\n";
                i += breakLength;
                continue;
            }
            if (in.compare(i, tabLength, TAB) == 0 && in.compare(i + tabLength - 1, breakLength, BREAK) != 0) {
                out += L'\t';
                i += tabLength;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return TakeText(out);
}

int GetCanOpenPropertyNumber(const CSymbolContainer* symbol, LPCWSTR name, int missing)
{
    if (!symbol)
        return missing;
    CNoxArray<CSymbolContainer::PROPERTY>& properties = const_cast<CSymbolContainer*>(symbol)->m_Properties;
    for (int i = 0; i < properties.GetSize(); ++i) {
        const CSymbolContainer::PROPERTY& property = properties[i];
        if (property.Name != name)
            continue;
        if (property.Value != 0)
            return property.Value;
        CString text = property.TextValue;
        text.Trim();
        return text.IsEmpty() ? 0 : (int)(CStringHelper::FromHex(text) & 0xFFFF);
    }
    return missing;
}

int GetCanOpenAccessBit(const CString& direction)
{
    CString text = direction;
    text.TrimLeft();
    if (text.Left(5) == L"Write")
        return 2;
    if (text.Left(4) == L"Read")
        return 1;
    return 0;
}
