// The pane manager's layout text and its registry storage.
//
// Pane record:    name|HCTR|WxH|P   (header, close button, tab target,
//                                    resizable; floating size; tab strip)
// Splitter block: [F:flags|D:share|M:min|P1:{rec}|P2:{rec}|S1:{block}|S2:{block}
//                  VT T1:{rec BEL rec ...} TAB current VT T2:{...} TAB current]
// Base splitter:  LFP:{P:{rec}|C:{left|top}}...~ before its block.
//
// The share is written with two decimals and a point whatever the locale.
#include "Splitter.h"
#include "FloatingPane.h"
#include "SplitterTab.h"
#include "StringHelper.h"
#include <vector>

namespace {
// BEL stands between the records of one tab list, VT opens each of the T1 and T2 items, and TAB
// precedes the selected index. I_IsWrittenRecord refuses a record that contains one of them, so
// the reader can search for them without any quoting.
const wchar_t kBel = L'\x07';
const wchar_t kVt = L'\x0B';
const wchar_t kTab = L'\t';
const wchar_t* const kLayoutKey = L"Software\\QorPaneManager";

// The first balanced "{...}" group of the text from its start (the part
// before its first "{" included); the text keeps what follows it, less
// `drop` characters. The whole text when the braces never close.
CString TakeBraced(CString& text, int drop)
{
    // With drop = 1, "S1:{a{b}}|rest" returns "S1:{a{b}}" and leaves "rest". A "}" before the
    // first "{" is ignored, so depth cannot go negative.
    int depth = 0;
    bool opened = false;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] == L'{') {
            ++depth;
            opened = true;
        } else if (text[i] == L'}' && opened) {
            if (--depth == 0) {
                CString part = text.Left(i + 1);
                text = text.Mid(i + 1 + drop);
                return part;
            }
        }
    }
    // Emptying the text here matters to callers that loop until it is empty: unbalanced braces end
    // the loop instead of repeating it.
    CString part = text;
    text.Empty();
    return part;
}

// What follows the first ":" (the whole text without one).
CString AfterKey(const CString& item)
{
    // Only the first colon counts, so colons in a pane name or in a nested block stay in the
    // value.
    int at = item.Find(L':');
    return at < 0 ? item : item.Mid(at + 1);
}

// Cuts "...TAB n" off a tab item; n is the selected tab, -2 without a TAB.
CString CutTabIndex(CString item, int* index)
{
    *index = -2;
    // "{...}", TAB, "1" gives "{...}" and index 1. Both -2 (no TAB) and the written -1 (no strip)
    // fail the index >= 0 test in I_ApplyLayoutData.
    int at = item.ReverseFind(kTab);
    if (at < 0)
        return item;
    *index = _wtoi(item.Mid(at + 1));
    return item.Left(at);
}

// The text without its outer braces (when it has them).
CString WithoutBraces(const CString& item)
{
    // Removes one layer: "{{x}}" becomes "{x}". Only the first and last characters are looked at,
    // so the item must be a single group; "{a}|{b}" would come back as "a}|{b".
    if (item.GetLength() >= 2 && item[0] == L'{' && item[item.GetLength() - 1] == L'}')
        return item.Mid(1, item.GetLength() - 2);
    return item;
}

// Holds the open registry key for the life of a stack object, so each early return in SaveLayout
// and LoadLayout closes it. Get() is null when the key could not be opened, and both callers test
// for that.
class CLayoutKey
{
public:
    CLayoutKey()
    {
        // Creates the key when it does not exist yet and opens it otherwise. On a first run
        // LoadLayout therefore gets past this point and fails at its value query instead.
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, kLayoutKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key,
                              nullptr) != ERROR_SUCCESS)
            m_key = nullptr;
    }
    ~CLayoutKey()
    {
        if (m_key)
            ::RegCloseKey(m_key);
    }
    HKEY Get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};
} // namespace

// ---- Text helpers ----------------------------------------------------------------------

CString CSplitter::GetToken(CString& text, CString separator, bool head)
{
    // With head set, "F:1|D:50.00" split at "|" returns "F:1" and leaves "D:50.00"; without it the
    // part after the separator is returned and the text emptied. A missing or empty separator
    // returns an empty string and leaves the text as it was.
    int at = separator.IsEmpty() ? -1 : text.Find(separator);
    if (at < 0)
        return CString();
    CString before = text.Left(at), after = text.Mid(at + separator.GetLength());
    if (head) {
        text = after;
        return before;
    }
    text.Empty();
    return after;
}

// Strips n characters from both ends: n = 1 turns "[abc]" into "abc" and "[]" into an empty
// string. The characters themselves are not looked at, so callers check the brackets first.
CString CSplitter::ExtractSubstring(CString& text, int n)
{
    if (n <= 0)
        return text;
    if (text.GetLength() <= 2 * n)
        return CString();
    return text.Mid(n, text.GetLength() - 2 * n);
}

// The one dropped character is the "|" between the S1 and S2 items, so the text then starts at
// "S2:".
CString CSplitter::ExtractSplitDataFromStream(CString& text)
{
    return TakeBraced(text, 1);
}

// Example: "Log|1110|300x200|1" is a pane with header, close button and tab target, not resizable,
// 300 by 200 when floating, tabs at the top. The window and the minimum sizes are not written; the
// receiver gets the record with EVT_PANEWANTED and can fill them in.
CString CSplitter::I_PaneRecordText(const PANEINFO& info)
{
    CString s;
    s.Format(L"%s|%d%d%d%d|%dx%d|%d", (LPCWSTR)info.strName, info.bHeader ? 1 : 0, info.bCloseButton ? 1 : 0,
             info.bTabTarget ? 1 : 0, info.bResizable ? 1 : 0, info.nFloatingWidth, info.nFloatingHeight,
             info.nTabPosition);
    return s;
}

// A lenient reader: a missing strip position keeps the reset value, surplus flags are ignored and
// _wtoi stops at the first non-digit. I_IsWrittenRecord adds the strictness by writing the result
// back. On a false return info may be partly filled, because name and flags are set before the
// size is checked.
bool CSplitter::I_ReadPaneRecord(CString text, PANEINFO* info)
{
    info->Reset();
    int first = text.Find(L'|');
    if (first < 0)
        return false;
    int second = text.Find(L'|', first + 1);
    if (second < 0)
        return false;
    CString flags = text.Mid(first + 1, second - first - 1);
    if (flags.GetLength() < 4)
        return false;
    info->strName = text.Left(first);
    info->bHeader = flags[0] == L'1';
    info->bCloseButton = flags[1] == L'1';
    info->bTabTarget = flags[2] == L'1';
    info->bResizable = flags[3] == L'1';
    int third = text.Find(L'|', second + 1);
    CString size = third < 0 ? text.Mid(second + 1) : text.Mid(second + 1, third - second - 1);
    int x = size.Find(L'x');
    if (x < 0)
        return false;
    info->nFloatingWidth = _wtoi(size.Left(x));
    info->nFloatingHeight = _wtoi(size.Mid(x + 1));
    if (third >= 0) {
        int position = _wtoi(text.Mid(third + 1));
        // A position of 7 becomes 0, but a negative one passes through; I_IsWrittenRecord refuses
        // it.
        info->nTabPosition = position > 3 ? 0 : position;
    }
    return true;
}

// ---- Writing ---------------------------------------------------------------------------

CString CSplitter::GetLayoutData()
{
    CString text;
    // The floater list belongs to the whole process, so the base alone writes it; nested splitters
    // contribute just their block. The "~" is written even with no floaters, giving "LFP:~".
    if (m_pBase == this) {
        text = L"LFP:";
        for (INT_PTR i = 0; i < I_FloaterCount(); ++i) {
            CFloatingPane* f = I_FloaterAt(i);
            if (!f)
                continue;
            CPoint at(0, 0);
            // A floater without a window is still written, at 0|0, so its pane is kept in the
            // layout.
            if (f->GetSafeHwnd()) {
                CRect r;
                f->GetWindowRect(&r);
                at = r.TopLeft();
            }
            // One entry reads "{P:{Log|1110|300x200|1}|C:{40|60}}", the place being the window's
            // top left corner on the screen.
            text.AppendFormat(L"{P:{%s}|C:{%d|%d}}", (LPCWSTR)I_PaneRecordText(*f->GetPaneInfo()), at.x, at.y);
        }
        text += L"~";
    }
    CString tabs[2], subs[2], panes[2];
    for (int i = 0; i < 2; ++i) {
        for (INT_PTR t = 0; t < m_Tabs[i].GetSize(); ++t) {
            // BEL goes between records, not after the last: a trailing one would be read as a
            // further, empty record.
            if (t > 0)
                tabs[i] += kBel;
            tabs[i] += I_PaneRecordText(m_Tabs[i][t]);
        }
    }
    for (int i = 0; i < 2; ++i) {
        // The recursion embeds the nested splitter's complete block, brackets included; an empty
        // string means that the pane holds no splitter.
        if (m_pSub[i])
            subs[i] = m_pSub[i]->GetLayoutData();
        panes[i] = I_PaneRecordText(m_Pane[i]);
    }
    CString share;
    // Two decimals round the share, so 33.333 comes back as 33.33. A locale with a decimal comma
    // yields "33,33", which the Replace turns into "33.33".
    share.Format(L"%.2f", m_dPane1Percent);
    share.Replace(L',', L'.');
    CString block;
    // The order of the items is fixed, since both the check and the reader walk them by position.
    // A pane without a tab strip gets index -1 whatever m_nCurrentTab holds.
    block.Format(L"[F:%d|D:%s|M:%d|P1:{%s}|P2:{%s}|S1:{%s}|S2:{%s}\vT1:{%s}\t%d\vT2:{%s}\t%d]", (int)m_dwFlags,
                 (LPCWSTR)share, m_nMinPane, (LPCWSTR)panes[0], (LPCWSTR)panes[1], (LPCWSTR)subs[0],
                 (LPCWSTR)subs[1], (LPCWSTR)tabs[0], m_pTab[0] ? m_nCurrentTab[0] : -1, (LPCWSTR)tabs[1],
                 m_pTab[1] ? m_nCurrentTab[1] : -1);
    return text + block;
}

// ---- Reading ---------------------------------------------------------------------------

void CSplitter::CreateTabsFromLayout(int pane, CString item)
{
    // Must run after m_Pane[pane] has been read and its window fetched: the tab with the pane's
    // name is added as a copy of that record, so its window is not requested twice. The other tabs
    // are requested from the receiver, and those without a live window are left out. Records A, B,
    // C with pane B and no window for A add only B and C.
    if (item.IsEmpty())
        return;
    int selection = -1;
    CString rest = item;
    for (;;) {
        int at = rest.Find(kBel);
        CString record = at < 0 ? rest : rest.Left(at);
        rest = at < 0 ? CString() : rest.Mid(at + 1);
        PANEINFO tab;
        I_ReadPaneRecord(record, &tab);
        if (tab.strName == m_Pane[pane].strName) {
            selection = (int)m_Tabs[pane].Add(m_Pane[pane]);
        } else if (m_bNotify && I_IsLive(m_pReceiver)) {
            // SendMessage returns after the receiver has handled the event, so a record on the
            // stack is enough and pWnd can be tested on the next line.
            m_pReceiver->SendMessage(m_nNotifyMsg, (WPARAM)EVT_PANEWANTED, (LPARAM)&tab);
            if (I_IsLive(tab.pWnd)) {
                tab.pWnd->SetParent(this);
                tab.pWnd->ShowWindow(SW_HIDE);
                m_Tabs[pane].Add(tab);
            }
        }
        if (at < 0)
            break;
    }
    ArrangeTabs();
    // Selects the pane's own tab for now; I_ApplyLayoutData then replaces this with the stored
    // index if that is in range.
    if (selection >= 0 && m_pTab[pane] && m_pTab[pane]->GetSafeHwnd())
        m_pTab[pane]->SetCurSel(selection);
}

namespace {
// A number exactly as the writer writes it ("%d"): no sign of its own
// beyond "-", no leading zeros, no blanks, nothing after it.
bool IsWrittenInteger(const CString& text)
{
    // 11 characters are the length of "-2147483648". The round trip does the rest: "007" comes
    // back as "7", and a number out of range cannot come back the same.
    if (text.IsEmpty() || text.GetLength() > 11)
        return false;
    CString again;
    again.Format(L"%d", _wtoi(text));
    return again == text;
}

// The share as the writer writes it: two decimals and a point.
bool IsWrittenShare(const CString& text)
{
    if (text.IsEmpty() || text.GetLength() > 12)
        return false;
    // Keeps exponents, blanks and commas away from the conversion. "50.00" passes the round trip
    // below, "50.0" and "050.00" do not. The range of 0 to 100 is left to I_IsSoundBlock.
    for (int i = 0; i < text.GetLength(); ++i)
        if (!((text[i] >= L'0' && text[i] <= L'9') || text[i] == L'.' || text[i] == L'-'))
            return false;
    CString again;
    again.Format(L"%.2f", CStringHelper::ToDouble(text));
    again.Replace(L',', L'.');
    return again == text;
}

// A place on the screen as window coordinates go.
bool IsWrittenCoordinate(const CString& text)
{
    if (!IsWrittenInteger(text))
        return false;
    int value = _wtoi(text);
    // The signed 16-bit range. Negative values are normal, for example on a monitor to the left of
    // the primary one.
    return value >= -32768 && value <= 32767;
}

} // namespace

// A pane record exactly as I_PaneRecordText writes it: four flags of "0"
// or "1", the sizes and a strip position of 0 to 3 as "%d" writes them, and
// a name without the layout's delimiters. Anything looser would be written
// back as a different text.
bool CSplitter::I_IsWrittenRecord(const CString& record, PANEINFO* info)
{
    // The delimiters are ruled out first, because the checks and the reader take the first "}" as
    // the end of a record.
    if (record.FindOneOf(L"{}[]\a\v\t") >= 0 || !I_ReadPaneRecord(record, info))
        return false;
    // The range test is needed besides the comparison: a position of -1 would be written back
    // unchanged. The comparison catches "0300x200" and a missing strip position, which would be
    // written as 0.
    return info->nTabPosition >= 0 && info->nTabPosition <= 3 && I_PaneRecordText(*info) == record;
}

// Works on a copy and sends no message, so a refused text changes nothing. It takes an optional
// floater list followed by exactly one block; a nested block cannot carry a list, since
// I_IsSoundBlock insists on "[" as its first character.
bool CSplitter::I_IsSoundLayout(const CString& whole)
{
    CString text = whole;
    if (text.Left(4) == L"LFP:") {
        int end = text.Find(L'~');
        if (end < 0)
            return false;
        CString list = text.Mid(4, end - 4);
        text = text.Mid(end + 1);
        std::vector<CString> floaters;
        while (!list.IsEmpty()) {
            // TakeBraced would include stray characters before the brace in the entry, so they are
            // refused here.
            if (list[0] != L'{')
                return false;
            CString entry = WithoutBraces(TakeBraced(list, 0));
            // {P:{record}|C:{x|y}}
            if (entry.Left(3) != L"P:{")
                return false;
            int close = entry.Find(L'}');
            if (close < 0 || entry.Mid(close + 1, 4) != L"|C:{" || entry.Right(1) != L"}")
                return false;
            PANEINFO info;
            if (!I_IsWrittenRecord(entry.Mid(3, close - 3), &info) || info.strName.IsEmpty())
                return false;
            // Panes are found by name, so two floaters of one name could not be told apart. The
            // comparison is case-sensitive: "Log" and "log" may both occur.
            for (const CString& name : floaters)
                if (name == info.strName)
                    return false;
            floaters.push_back(info.strName);
            // For "P:{r}|C:{4|6}" close is 4 and the length 13: five characters "}|C:{" are
            // skipped and Mid(9, 3) gives "4|6".
            CString place = entry.Mid(close + 5, entry.GetLength() - close - 6);
            int bar = place.Find(L'|');
            if (bar < 0 || !IsWrittenCoordinate(place.Left(bar)) || !IsWrittenCoordinate(place.Mid(bar + 1)))
                return false;
        }
    }
    return I_IsSoundBlock(text, 1);
}

// Checks one splitter block by cutting each accepted item off the front of its own copy, and calls
// itself for nested blocks.
bool CSplitter::I_IsSoundBlock(CString text, int depth)
{
    // Tested before anything is parsed, which bounds the recursion here and later in
    // I_ApplyLayoutData. The outermost block has depth 1, so eight levels pass and a ninth is
    // refused.
    if (depth > kMaxLayoutDepth)
        return false;
    if (text.GetLength() < 2 || text[0] != L'[' || text[text.GetLength() - 1] != L']')
        return false;
    text = ExtractSubstring(text, 1);
    const wchar_t* const keys[3] = {L"F:", L"D:", L"M:"};
    CString values[3];
    for (int k = 0; k < 3; ++k) {
        int bar = text.Find(L'|');
        if (bar < 0 || text.Left(2) != keys[k])
            return false;
        // The key test above guarantees that bar is at least 2, so the length cannot be negative.
        values[k] = text.Mid(2, bar - 2);
        text = text.Mid(bar + 1);
    }
    if (!IsWrittenInteger(values[0]) || !IsWrittenShare(values[1]) || !IsWrittenInteger(values[2]))
        return false;
    const double share = CStringHelper::ToDouble(values[1]);
    // IsWrittenShare checks only the spelling; a share such as 150.00 is stopped here.
    if (share < 0.0 || share > 100.0)
        return false;
    // P1:{record}|P2:{record}| - a record holds no brace.
    CString paneRecord[2], paneName[2];
    bool paneNamed[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        if (text.Left(4) != (i == 0 ? L"P1:{" : L"P2:{"))
            return false;
        int close = text.Find(L'}');
        if (close < 0 || close + 1 >= text.GetLength() || text[close + 1] != L'|')
            return false;
        CString record = text.Mid(4, close - 4);
        PANEINFO info;
        if (!I_IsWrittenRecord(record, &info))
            return false;
        paneRecord[i] = record;
        paneName[i] = info.strName;
        paneNamed[i] = !info.strName.IsEmpty();
        text = text.Mid(close + 2);
    }
    // S1:{block}|S2:{block}\vT1:{tabs}\tn\vT2:{tabs}\tn
    bool hasSub[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        if (text.Left(4) != (i == 0 ? L"S1:{" : L"S2:{"))
            return false;
        // Nothing is dropped here, so that the separator can be checked: "|" must follow S1 and VT
        // must follow S2. If the braces do not close, the text is left empty and the next test
        // fails.
        CString group = TakeBraced(text, 0);
        if (group.Right(1) != L"}" || text.IsEmpty() || text[0] != (i == 0 ? L'|' : kVt))
            return false;
        text = text.Mid(1);
        // Four characters "S1:{" at the front and one "}" at the end go; "S1:{}" leaves an empty
        // string, meaning no nested splitter.
        CString inner = group.Mid(4, group.GetLength() - 5);
        hasSub[i] = !inner.IsEmpty();
        // The pane of a splitter is the splitter: its own record is the
        // empty one that InsertSubSplitter leaves.
        if (hasSub[i] && (paneRecord[i] != I_PaneRecordText(PANEINFO()) || !I_IsSoundBlock(inner, depth + 1)))
            return false;
    }
    for (int i = 0; i < 2; ++i) {
        if (text.Left(4) != (i == 0 ? L"T1:{" : L"T2:{"))
            return false;
        int close = text.Find(L'}');
        if (close < 0 || close + 1 >= text.GetLength() || text[close + 1] != kTab)
            return false;
        CString tabs = text.Mid(4, close - 4);
        text = text.Mid(close + 2);
        // T1 ends at the next VT, T2 at the end of the block. Characters trailing after T2 thus
        // become part of its index and fail the integer test.
        int end = i == 0 ? text.Find(kVt) : text.GetLength();
        if (end < 0)
            return false;
        if (!IsWrittenInteger(text.Left(end)))
            return false;
        int selected = _wtoi(text.Left(end));
        text = text.Mid(end + (i == 0 ? 1 : 0));
        if (tabs.IsEmpty()) {
            if (selected != -1)
                return false;
            continue;
        }
        // A pane that holds a splitter has no tabs; every tab is a whole
        // record with a name of its own.
        if (hasSub[i] || tabs.FindOneOf(L"{[]\v\t") >= 0)
            return false;
        std::vector<CString> names;
        for (;;) {
            int at = tabs.Find(kBel);
            CString record = at < 0 ? tabs : tabs.Left(at);
            tabs = at < 0 ? CString() : tabs.Mid(at + 1);
            PANEINFO tab;
            if (!I_IsWrittenRecord(record, &tab) || tab.strName.IsEmpty())
                return false;
            for (const CString& name : names)
                if (name == tab.strName)
                    return false;
            // The pane's own tab is read as a copy of the pane's record.
            if (paneNamed[i] && tab.strName == paneName[i] && record != paneRecord[i])
                return false;
            names.push_back(tab.strName);
            if (at < 0)
                break;
        }
        // One tab is no tab group (it becomes the pane), and a group always
        // has its tab selected.
        if (names.size() < 2 || selected < 0 || selected >= (int)names.size())
            return false;
    }
    return text.IsEmpty();
}

// Check and application are separate functions so that LoadLayout can release the old floaters
// between the two.
bool CSplitter::FromLayoutData(CString text)
{
    // A damaged text (the registry value is read at every start) is refused
    // whole, before a pane or floater is touched.
    if (!I_IsSoundLayout(text))
        return false;
    return I_ApplyLayoutData(text);
}

// Restores the floaters first, then this splitter's settings, then each pane with its nested
// splitter and tabs, calling itself for nested blocks. Flags to S1 are cut from the front, T2 and
// T1 from the back, and what remains in the middle is S2.
bool CSplitter::I_ApplyLayoutData(CString text)
{
    if (text.Left(4) == L"LFP:") {
        CString list = GetToken(text, L"~", true);
        list = list.Mid(4);
        while (!list.IsEmpty()) {
            CString entry = WithoutBraces(TakeBraced(list, 0));
            int close = entry.Find(L'}');
            if (close < 0)
                continue;
            CString panePart = entry.Left(close + 1);
            // Skips the "}" and the "|" behind it: "P:{r}|C:{4|6}" splits into "P:{r}" and
            // "C:{4|6}".
            CString placePart = entry.Mid(close + 2);
            CString record = WithoutBraces(AfterKey(panePart));
            CString place = WithoutBraces(AfterKey(placePart));
            int bar = place.Find(L'|');
            CPoint at(_wtoi(place.Left(bar < 0 ? place.GetLength() : bar)), bar < 0 ? 0 : _wtoi(place.Mid(bar + 1)));
            PANEINFO info;
            if (!I_ReadPaneRecord(record, &info))
                continue;
            if (m_bNotify && I_IsLive(m_pReceiver))
                m_pReceiver->SendMessage(m_nNotifyMsg, (WPARAM)EVT_PANEWANTED, (LPARAM)&info);
            if (I_IsLive(info.pWnd)) {
                info.pWnd->SetParent(this);
                info.pWnd->ShowWindow(SW_SHOW);
            }
            // The floater is created even if the receiver supplied no window for it.
            CreateFloatingPane(at, &info);
        }
    }

    if (text.GetLength() < 2 || text[0] != L'[' || text[text.GetLength() - 1] != L']')
        return false;
    text = ExtractSubstring(text, 1);

    // Each call removes its item from the text, so these three lines must keep the order in which
    // GetLayoutData writes F, D and M.
    CString f = AfterKey(GetToken(text, L"|", true));
    CString d = AfterKey(GetToken(text, L"|", true));
    CString m = AfterKey(GetToken(text, L"|", true));
    CString p[2];
    for (int i = 0; i < 2; ++i) {
        int close = text.Find(L'}');
        if (close < 0)
            return false;
        p[i] = WithoutBraces(AfterKey(text.Left(close + 1)));
        text = text.Mid(close + 2);
    }
    CString s[2], t[2];
    int index[2];
    s[0] = WithoutBraces(AfterKey(ExtractSplitDataFromStream(text)));
    // Searched from the end, because a nested block in S2 has VT characters of its own and a
    // forward search would stop inside it. The outer tab items contain none, so the last two VT
    // characters belong to T2 and T1.
    int last = text.ReverseFind(kVt);
    CString t2 = last < 0 ? CString() : text.Mid(last + 1);
    CString head = last < 0 ? text : text.Left(last);
    int previous = head.ReverseFind(kVt);
    CString t1 = previous < 0 ? CString() : head.Mid(previous + 1);
    CString s2 = previous < 0 ? head : head.Left(previous);
    s[1] = WithoutBraces(AfterKey(s2));
    t[0] = WithoutBraces(CutTabIndex(AfterKey(t1), &index[0]));
    t[1] = WithoutBraces(CutTabIndex(AfterKey(t2), &index[1]));
    if (f.IsEmpty())
        return false;

    m_dPane1Percent = CStringHelper::ToDouble(d);
    // Undoes the cast to int made for "%d", so even a set top bit survives. All flags are replaced
    // at once, the direction of the split included.
    m_dwFlags = (DWORD)_wtoi(f);
    m_nMinPane = _wtoi(m);
    CalcLayout();

    for (int i = 0; i < 2; ++i) {
        if (!p[i].IsEmpty()) {
            // The record comes before the tabs because CreateTabsFromLayout compares names with
            // m_Pane[i] and copies it.
            if (I_ReadPaneRecord(p[i], &m_Pane[i])) {
                NotifyParent(EVT_PANEWANTED, &m_Pane[i]);
                if (I_IsLive(m_Pane[i].pWnd)) {
                    m_Pane[i].pWnd->SetParent(this);
                    m_Pane[i].pWnd->ShowWindow(SW_SHOW);
                }
            } else {
                m_Pane[i].Reset();
            }
        }
        if (m_pSub[i]) {
            CSplitter* sub = m_pSub[i];
            // Both pointers to the old nested splitter are cleared before its window is destroyed,
            // so code that runs during DestroyWindow cannot reach it through them. DestroyWindow
            // ends only the window; the object is owned here and needs the delete.
            m_pSub[i] = nullptr;
            if (m_Pane[i].pWnd == sub)
                m_Pane[i].pWnd = nullptr;
            if (sub->GetSafeHwnd())
                sub->DestroyWindow();
            delete sub;
        }
        if (!s[i].IsEmpty())
            if (CSplitter* sub = InsertSubSplitter((PaneIdentifier)i, m_dwFlags, PANE_1, 50.0, 30))
                sub->I_ApplyLayoutData(s[i]);
        CreateTabsFromLayout(i, t[i]);
        if (m_pTab[i] && m_pTab[i]->GetSafeHwnd()) {
            // The strip can be shorter than the stored list, as tabs without a window were left
            // out, hence the upper bound.
            if (index[i] >= 0 && index[i] < m_pTab[i]->GetItemCount()) {
                m_nCurrentTab[i] = index[i];
                m_pTab[i]->SetCurSel(index[i]);
            }
        } else {
            m_nCurrentTab[i] = -1;
        }
    }
    // A second pass, since the one above ran before the panes, nested splitters and tabs were in
    // place.
    CalcLayout();
    return true;
}

// ---- Registry --------------------------------------------------------------------------

bool CSplitter::SaveLayout(CString name)
{
    // An empty name would address the key's unnamed default value.
    if (name.IsEmpty())
        return false;
    CLayoutKey key;
    if (!key.Get())
        return false;
    CString text = GetLayoutData();
    // REG_SZ in UTF-16 with its terminating zero.
    const DWORD bytes = (DWORD)((text.GetLength() + 1) * sizeof(wchar_t));
    return ::RegSetValueExW(key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>((LPCWSTR)text), bytes) ==
           ERROR_SUCCESS;
}

// Returns false with the current layout untouched when the value is missing, of another type,
// empty or damaged.
bool CSplitter::LoadLayout(CString name)
{
    if (name.IsEmpty())
        return false;
    CLayoutKey key;
    if (!key.Get())
        return false;
    DWORD type = 0, bytes = 0;
    // Without a buffer this call reports just the type and the size.
    if (::RegQueryValueExW(key.Get(), name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS || type != REG_SZ)
        return false;
    // One character more than asked for: a value written without its
    // terminating zero ends here all the same.
    std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 2, L'\0');
    // For a value of 10 bytes the buffer has 5 + 2 = 7 characters, of which 12 bytes are offered
    // to the query; the last character stays zero. A value that has outgrown this in the meantime
    // makes the query fail and is refused.
    DWORD got = (DWORD)((buffer.size() - 1) * sizeof(wchar_t));
    if (::RegQueryValueExW(key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &got) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return false;
    size_t chars = got / sizeof(wchar_t);
    size_t length = 0;
    // Cuts at the first zero. With the terminator left in, the text would not end in "]" and
    // I_IsSoundLayout would refuse it.
    while (length < chars && buffer[length] != L'\0')
        ++length;
    CString text(buffer.data(), (int)length);
    if (text.IsEmpty())
        return false;
    // A damaged value is refused before the floaters go: the caller builds
    // its default layout.
    if (!I_IsSoundLayout(text))
        return false;
    // Has to come before the new layout is applied, which adds its own floaters; otherwise they
    // would join the old ones in the shared list.
    I_ReleaseFloaters();
    return I_ApplyLayoutData(text);
}
