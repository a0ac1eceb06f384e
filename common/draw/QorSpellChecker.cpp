/*
 * Checks words against a dictionary whose entries carry flags and an affix file with prefix,
 * suffix, compound and break rules. Open fills the shared indexes, from a word to its entry
 * numbers and from an affix's text to its rule numbers, which the checks afterwards only read.
 * Spell asks the cache and the user's words first, then I_SpellCased, which tries the word in
 * several capitalisations through I_CheckWord: as a root, a root with affixes, or a compound. A
 * flag is one wide character, and 0 stands for a flag that the affix file does not declare.
 */
#include "QorSpellChecker.h"
#include "StringHelper.h"
#include "XFile.h"
#include "AfxCodePage.h"
#include <algorithm>
#include <string>
#include <vector>

namespace {

// The next blank-separated token of rest; rest keeps what follows, its
// leading blanks skipped.
CString NextToken(CString& rest)
{
    // Only the blank separates here, not the tab. Once no blank is left, the whole of rest is the
    // token and rest becomes empty, so further calls give empty strings. From "y ies [^a]y" the
    // token is "y" and rest becomes "ies [^a]y".
    int blank = rest.Find(L' ');
    CString token = blank < 0 ? rest : rest.Left(blank);
    rest = blank < 0 ? CString() : rest.Mid(blank + 1);
    rest.TrimLeft(L' ');
    return token;
}

// The file's lines as bytes: to the very end, so a last line without line
// feed is read whole, also when it is one character; carriage returns are
// dropped. The file is opened for reading beside others: a dictionary that
// another program reads at the same time is read all the same.
bool ReadByteLines(const CString& path, std::vector<std::string>& lines)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary, nullptr))
        return false;
    std::string bytes;
    try {
        const ULONGLONG length = file.GetLength();
        // Anything above 104,857,600 bytes is refused before memory is taken for it. The bound
        // also keeps the length within the UINT of the read loop and the int of the scan below.
        if (length > 100u * 1024u * 1024u) {
            file.Abort();
            return false;
        }
        bytes.resize((size_t)length);
        UINT got = 0;
        while (got < bytes.size()) {
            const UINT n = file.Read(&bytes[got], (UINT)(bytes.size() - got));
            // Read may deliver less than was asked for, hence the loop; 0 means the end of the
            // file. If that comes earlier than the length promised, the resize to got cuts off the
            // unread tail.
            if (n == 0)
                break;
            got += n;
        }
        file.Close();
        bytes.resize(got);
    } catch (CFileException* e) {
        // MFC throws exceptions by pointer, so the catcher has to free them. Abort closes the file
        // without throwing again, and lines has not been touched at this point.
        e->Delete();
        file.Abort();
        return false;
    }
    const char* data = bytes.data();
    const int size = (int)bytes.size();
    std::string line;
    for (int i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    // The loop stores a line only at its line feed. "a\nb" therefore needs this step for "b",
    // while "a\n" ends with "a" and gets no empty line after it.
    if (size > 0 && data[size - 1] != '\n')
        lines.push_back(line);
    return true;
}

// Walks from one leading byte to the next and checks the bytes between them. Empty input counts as
// valid.
bool IsValidUtf8(const unsigned char* p, int size)
{
    for (int i = 0; i < size;) {
        const unsigned char c = p[i];
        // The high bits of the leading byte tell how many bytes follow: 0xC3 & 0xE0 is 0xC0, so
        // one follows. Bytes from 0x80 to 0xBF, which cannot lead, and those from 0xF8 upward give
        // -1.
        int follow = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        // 0xC0 and 0xC1 could only encode characters that fit into a single byte, so they are
        // refused. The last test keeps the loop below inside the buffer: with size 2, i = 1 and
        // follow = 1, 2 >= 2 fails the text.
        if (follow < 0 || (follow == 1 && c < 0xC2) || (follow > 0 && i + follow >= size))
            return false;
        for (int k = 1; k <= follow; ++k)
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
        i += follow + 1;
    }
    return true;
}

// The lines read with the files' code page; with none declared (0) in
// UTF-8 when the file is valid UTF-8, else in the single-byte code page 1252.
bool ReadLines(const CString& path, UINT codePage, CNoxArray<CString>& lines)
{
    std::vector<std::string> bytes;
    if (!ReadByteLines(path, bytes))
        return false;
    // One invalid line switches the whole file to 1252, so a file is never read in two code pages.
    // Pure ASCII passes as UTF-8 and reads the same either way.
    if (!codePage) {
        codePage = CP_UTF8;
        for (const std::string& line : bytes)
            if (!IsValidUtf8((const unsigned char*)line.data(), (int)line.size())) {
                codePage = 1252;
                break;
            }
    }
    for (const std::string& line : bytes)
        lines.Add(CString(AfxCodePageToWide(line.data(), (int)line.size(), codePage)));
    return true;
}

// The code page that an affix file's "SET" line names; 0 without one or
// for a name not known.
UINT CodePageOfAffixFile(const CString& path)
{
    std::vector<std::string> lines;
    if (!ReadByteLines(path, lines))
        return 0;
    // The lines are compared as bytes because the code page for converting them is what is being
    // looked for. The first SET line decides.
    for (const std::string& line : lines)
        if (line.compare(0, 4, "SET ") == 0 || line.compare(0, 4, "SET\t") == 0)
            return CStringHelper::CodePageOfCharset(CString(line.substr(4).c_str()));
    return 0;
}

std::wstring Wide(const CString& text) { return std::wstring((LPCWSTR)text, text.GetLength()); }

// CharLowerW and CharUpperW take a value whose high part is zero as a single character instead of
// a string pointer and return the converted character the same way, so the casts need no buffer.
wchar_t LowerChar(wchar_t c) { return (wchar_t)(ULONG_PTR)::CharLowerW((LPWSTR)(ULONG_PTR)c); }
wchar_t UpperChar(wchar_t c) { return (wchar_t)(ULONG_PTR)::CharUpperW((LPWSTR)(ULONG_PTR)c); }

std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = LowerChar(c);
    return text;
}

// The lower-cased word with its first character in capitals.
std::wstring InitialCapital(const std::wstring& text)
{
    std::wstring result = Lower(text);
    if (!result.empty())
        result[0] = UpperChar(result[0]);
    return result;
}

// By example: "house" is CaseNone, "House" CaseInitial, "HOUSE" CaseAll, "eBay" CaseMixed and
// "EBay" CaseMixedInitial.
enum CaseType { CaseNone, CaseInitial, CaseAll, CaseMixed, CaseMixedInitial };

// How a word is capitalised; characters without case (digits, "ß") count
// as either.
CaseType CaseOf(const std::wstring& word)
{
    size_t capitals = 0, neutral = 0;
    for (wchar_t c : word) {
        const wchar_t lower = LowerChar(c);
        if (c != lower)
            ++capitals;
        // A character that is its own lower and upper case is neutral. In "4A" one capital and one
        // neutral character make up both characters, so the word counts as CaseAll.
        if (UpperChar(c) == lower)
            ++neutral;
    }
    const bool first = !word.empty() && word[0] != LowerChar(word[0]);
    if (capitals == 0)
        return CaseNone;
    // Tested before CaseAll, so a single capital such as "A", or "A4", is an initial capital and
    // not a word in capitals.
    if (capitals == 1 && first)
        return CaseInitial;
    if (capitals == word.size() || capitals + neutral == word.size())
        return CaseAll;
    return capitals > 1 && first ? CaseMixedInitial : CaseMixed;
}

// The flag of a word's hidden form with an initial capital (above every
// flag a file can name in the flag types read here).
const wchar_t kOnlyInCapitals = L'\uFFE7';

// The test of flag itself matters: an undeclared flag is 0 and no entry or rule has it, so callers
// can ask for any flag without checking first whether the affix file declares it.
bool HasFlag(const std::wstring& flags, wchar_t flag) { return flag && flags.find(flag) != std::wstring::npos; }

// The whitespace-separated fields of a line.
std::vector<std::wstring> Fields(const CString& line)
{
    std::vector<std::wstring> fields;
    std::wstring field;
    // The loop runs one step past the end with a made-up blank, which stores the last field. Runs
    // of blanks and tabs give no empty fields, so callers may read the first character of any
    // field.
    for (int i = 0; i <= line.GetLength(); ++i) {
        const wchar_t c = i < line.GetLength() ? line[i] : L' ';
        if (c == L' ' || c == L'\t') {
            if (!field.empty())
                fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    return fields;
}

} // namespace

CQorSpellChecker::CQorSpellChecker()
    : m_sKeyList(L"qwertzuiop\u00FC|asdfghjkl\u00F6\u00E4|yxcvbnm"), m_bCacheEnabled(true), m_nFileCodePage(0)
{
}

bool CQorSpellChecker::Open(CString affixFile, CString dictionaryFile, CString userDictionaryFile)
{
    // Has to come before the assignments below, since Close also empties the path of the user
    // dictionary.
    Close();
    // Both files are read in the code page the affix file declares; a file
    // without declaration in UTF-8 when it is valid UTF-8, else in 1252.
    m_nFileCodePage = CodePageOfAffixFile(affixFile);
    m_sUserDictionaryPath = userDictionaryFile;
    // The dictionary can be loaded before the rules because its flags are stored as plain text and
    // compared with the rules only during a check. Both files are required; a user dictionary that
    // cannot be read does not make Open fail.
    if (I_LoadDic(dictionaryFile) && I_LoadAffix(affixFile)) {
        I_LoadUserDic();
        return true;
    }
    Close();
    return false;
}

void CQorSpellChecker::Close()
{
    m_UserWords.RemoveAll();
    m_Dictionary.RemoveAll();
    m_Affixes.RemoveAll();
    m_AffixFlags.RemoveAll();
    m_RuleLists.RemoveAll();
    m_sLoadedName.Empty();
    m_sUserDictionaryPath.Empty();
    m_Rules.clear();
    m_FlagsOf.clear();
    m_Words.clear();
    m_LowerWords.clear();
    m_SuffixesByAdd.clear();
    m_PrefixesByAdd.clear();
    m_Breaks.clear();
}

bool CQorSpellChecker::Suggest(CString, CNoxArray<CString>&) { return false; }

void CQorSpellChecker::ClearCache()
{
    // The lists hold positions in m_CachedWords and are found through the position of their
    // letter, so the three arrays have to be emptied together.
    m_CachedWords.RemoveAll();
    m_CacheLetters.RemoveAll();
    m_CacheLists.RemoveAll();
}

// ---- files ----------------------------------------------------------------------

bool CQorSpellChecker::I_LoadDic(CString path)
{
    m_sLoadedName.Empty();
    m_Dictionary.RemoveAll();
    CNoxArray<CString> lines;
    if (!ReadLines(path, m_nFileCodePage, lines))
        return false;
    for (int i = 0; i < lines.GetSize(); i++) {
        CString line = lines[i];
        line.TrimRight();
        // The byte order mark goes first; otherwise it would become part of the first word, or
        // hide a number on the first line from the test below.
        if (i == 0 && line.Left(1) == L"\uFEFF")
            line = line.Mid(1);
        if (line.IsEmpty() || line[0] == L'\t' || line[0] == L' ')
            continue;
        // Applies to every line, not just the first, so a line with the number of entries does not
        // become a word.
        if (CStringHelper::IsNumber(line))
            continue;
        Dictionarentry entry;
        // The first slash parts the word from its flags: "city/SM" gives the word "city" with the
        // flags S and M. Everything after the slash counts as flags, one character each.
        int slash = line.Find(L'/');
        entry.word = slash < 0 ? line : line.Left(slash);
        entry.word = CStringHelper::FixUnicodeError(entry.word);
        if (slash >= 0)
            entry.flags = line.Mid(slash + 1);
        m_Dictionary.Add(entry);
    }
    // The index stores positions in m_Dictionary, so it is built only once the list is complete,
    // and it has to be rebuilt whenever the list changes.
    I_IndexDictionary();
    m_sLoadedName = CStringHelper::GetFileName(path);
    return true;
}

void CQorSpellChecker::I_IndexDictionary()
{
    m_Words.clear();
    m_LowerWords.clear();
    m_FlagsOf.clear();
    m_FlagsOf.reserve(m_Dictionary.GetSize());
    m_Words.reserve(m_Dictionary.GetSize());
    for (int i = 0; i < m_Dictionary.GetSize(); i++) {
        const std::wstring word = Wide(m_Dictionary[i].word);
        // For the dictionary's own entries m_FlagsOf has the same positions as m_Dictionary. A
        // word listed twice keeps both entries, each with its own flags, under one key.
        m_FlagsOf.push_back(Wide(m_Dictionary[i].flags));
        m_Words[word].push_back(i);
        m_LowerWords[Lower(word)].push_back(i);
    }
    // A word in mixed case ("eBay"), or in capitals with affixes, is also
    // found written in capitals through its form with only an initial
    // capital; that form alone stays wrong.
    const int count = m_Dictionary.GetSize();
    // count is fixed beforehand because the loop appends to m_FlagsOf. The hidden forms get
    // numbers from count upward, which have flags but no element in m_Dictionary, so an entry
    // number found by a lookup may index only m_FlagsOf.
    for (int i = 0; i < count; i++) {
        const std::wstring word = Wide(m_Dictionary[i].word);
        const CaseType type = CaseOf(word);
        if (type == CaseMixed || type == CaseMixedInitial || (type == CaseAll && !m_FlagsOf[i].empty())) {
            // "eBay" gets the hidden form "Ebay". I_SpellCased turns "EBAY" into "Ebay" and finds
            // it, while "Ebay" as typed is refused by the initialCapital test in I_CheckWord.
            const std::wstring initial = InitialCapital(word);
            if (initial == word)
                continue;
            m_Words[initial].push_back((int)m_FlagsOf.size());
            m_FlagsOf.push_back(m_FlagsOf[i] + kOnlyInCapitals);
        }
    }
}

bool CQorSpellChecker::I_LoadAffix(CString path)
{
    m_Affixes.RemoveAll();
    m_AffixFlags.RemoveAll();
    m_RuleLists.RemoveAll();
    CNoxArray<CString> lines;
    if (!ReadLines(path, m_nFileCodePage, lines))
        return false;
    CString block;
    bool cross = false;
    for (int i = 0; i < lines.GetSize(); i++) {
        CString line = lines[i];
        line.TrimRight();
        if (line.Left(1) == L"#")
            continue;
        // Trailing blanks are already gone, so a line of nothing but blanks also closes the block.
        if (line.IsEmpty()) {
            block.Empty();
            continue;
        }
        int blank = line.Find(L' ');
        CString keyword = blank < 0 ? line : line.Left(blank);
        CString rest = blank < 0 ? CString() : line.Mid(blank + 1);

        if (keyword == L"PFX" || keyword == L"SFX") {
            if (block.IsEmpty()) {
                // Block header: flag, cross-product mark, rule count.
                NextToken(rest);
                // block only has to be non-empty to mark the block as open; it holds the
                // cross-product mark. For "SFX E Y 2" the flag is skipped, block becomes "Y" and
                // cross true, and the count is not used in this pass.
                block = NextToken(rest);
                cross = block == L"Y";
                continue;
            }
            // Blocks end only at an empty line: a header that follows an
            // open block is read as one of its rules.
            Affix rule;
            rule.type = keyword;
            rule.flag = NextToken(rest);
            rule.strip = NextToken(rest);
            rule.add = NextToken(rest);
            // The "$" ties the condition to the end of the text: "[^e]" becomes "[^e]$".
            rule.condition = NextToken(rest) + L"$";
            rule.rest = rest;
            rule.crossProduct = cross;
            if (keyword == L"PFX") {
                // Prefixes that begin with a hyphen or carry continuation flags are left out of
                // these text lists only; I_ReadRules still takes them from the same lines.
                if (rule.add.Left(1) == L"-" || rule.add.Find(L'/') >= 0)
                    continue;
                m_PrefixTexts.Add(rule.add);
            }
            int index = m_Affixes.Add(rule);
            int flag = -1;
            for (int f = 0; f < m_AffixFlags.GetSize() && flag < 0; f++)
                if (m_AffixFlags[f] == rule.flag)
                    flag = f;
            // A flag seen for the first time gets its text and an empty rule list in the same
            // step, so m_RuleLists[f] always belongs to m_AffixFlags[f]. The lists hold positions
            // in m_Affixes.
            if (flag < 0) {
                flag = m_AffixFlags.Add(rule.flag);
                m_RuleLists.Add(CNoxArray<int>());
            }
            m_RuleLists[flag].Add(index);
        } else if (keyword == L"TRY") {
            rest.Trim();
            m_sTry = CStringHelper::FixUnicodeError(rest);
        } else if (keyword == L"REP") {
            ReplaceInfo pair;
            pair.from = NextToken(rest);
            pair.to = rest;
            // The header line, such as "REP 20", has no second field, so it leaves to empty and is
            // not taken for a pair.
            if (!pair.to.IsEmpty())
                m_Replacements.Add(pair);
        } else if (keyword == L"COMPOUNDBEGIN") {
            m_sCompoundBegin = rest.Trim();
        } else if (keyword == L"COMPOUNDMIDDLE") {
            m_sCompoundMiddle = rest.Trim();
        } else if (keyword == L"COMPOUNDEND") {
            m_sCompoundEnd = rest.Trim();
        } else if (keyword == L"ONLYINCOMPOUND") {
            m_sOnlyInCompound = rest.Trim();
        }
    }
    // A second pass over the same lines builds the rules and flags that Spell works with. The
    // texts collected above play no part in its checks, so a change to how words are judged
    // belongs in I_ReadRules.
    I_ReadRules(lines);
    // Replaces the name that I_LoadDic stored, so after a successful Open this is the affix file's
    // name.
    m_sLoadedName = CStringHelper::GetFileName(path);
    return true;
}

void CQorSpellChecker::I_LoadUserDic()
{
    // Emptied before reading, so the list can be loaded again at any time without doubling words.
    // If the file cannot be read, the list stays empty.
    m_UserWords.RemoveAll();
    if (m_sUserDictionaryPath.IsEmpty())
        return;
    CNoxArray<CString> lines;
    // Code page 1252, as AddUserDictionaryEntry writes it.
    if (!ReadLines(m_sUserDictionaryPath, 1252, lines))
        return;
    for (int i = 0; i < lines.GetSize(); i++)
        if (!lines[i].IsEmpty())
            m_UserWords.Add(lines[i]);
}

void CQorSpellChecker::AddUserDictionaryEntry(CString word)
{
    if (m_sUserDictionaryPath.IsEmpty())
        return;
    // Read again first, so that words written to the file since the last load are seen and not
    // appended twice. The comparison is exact, including case.
    I_LoadUserDic();
    for (int i = 0; i < m_UserWords.GetSize(); i++)
        if (m_UserWords[i] == word)
            return;
    CXFile file;
    // The first open keeps what the file holds; the second creates it when there is none to open.
    // Others may read but not write while the word is appended.
    if (!file.Open(m_sUserDictionaryPath, CFile::modeReadWrite | CFile::modeNoTruncate | CFile::shareDenyWrite) &&
        !file.Open(m_sUserDictionaryPath, CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyWrite))
        return;
    file.SeekToEnd();
    file.WriteLine(word);
    file.Close();
    // Comes after the write, so when neither open succeeds the word is not accepted in memory
    // either.
    m_UserWords.Add(word);
}

// ---- affix rules ----------------------------------------------------------------

namespace {

// A condition as its parts: "[^ae]" and "[ae]" classes, "." and characters.
std::vector<CQorSpellChecker::CondPart> ParseCondition(const std::wstring& text)
{
    std::vector<CQorSpellChecker::CondPart> parts;
    // No parts at all means no demand on the stem, so I_CondMatches accepts any stem.
    if (text == L".")
        return parts;
    for (size_t i = 0; i < text.size(); ++i) {
        CQorSpellChecker::CondPart part;
        if (text[i] == L'[') {
            // A class without its closing bracket runs to the end of the text. Setting i to the
            // bracket lets the loop step past it, so "[^ae]n" gives two parts: not "a" or "e",
            // then "n". Each part stands for exactly one character.
            size_t close = text.find(L']', i + 1);
            if (close == std::wstring::npos)
                close = text.size();
            size_t from = i + 1;
            if (from < close && text[from] == L'^') {
                part.negate = true;
                ++from;
            }
            part.chars = text.substr(from, close - from);
            i = close;
        } else if (text[i] == L'.') {
            part.any = true;
        } else {
            part.chars = text.substr(i, 1);
        }
        parts.push_back(part);
    }
    return parts;
}

// Only the first character of the field is used. A keyword without a value gives 0, the same as
// one that is missing.
wchar_t FirstFlag(const std::vector<std::wstring>& fields)
{
    return fields.size() > 1 && !fields[1].empty() ? fields[1][0] : 0;
}

} // namespace

void CQorSpellChecker::I_ReadRules(CNoxArray<CString>& lines)
{
    // Everything is set back first, so that a second affix file inherits no rule or flag from the
    // one before it.
    m_Rules.clear();
    m_SuffixesByAdd.clear();
    m_PrefixesByAdd.clear();
    m_Breaks.clear();
    m_nLongestSuffix = m_nLongestPrefix = 0;
    // Applies when there is no COMPOUNDMIN line. A value from the file is raised to at least 1,
    // because with 0 I_CompoundCheck would split off empty parts.
    m_nCompoundMin = 3;
    m_bCheckSharps = false;
    m_cCompoundFlag = m_cCompoundBegin = m_cCompoundMiddle = m_cCompoundEnd = 0;
    m_cCompoundPermit = m_cOnlyInCompound = m_cForbidden = m_cNeedAffix = m_cKeepCase = m_cCircumfix = 0;
    bool breaksGiven = false;
    // The open block: its keyword, flag, cross product and the rules still to come.
    std::wstring blockType;
    wchar_t blockFlag = 0;
    bool blockCross = false;
    int blockLeft = 0;
    for (int i = 0; i < lines.GetSize(); i++) {
        const std::vector<std::wstring> f = Fields(lines[i]);
        if (f.empty() || f[0][0] == L'#')
            continue;
        const std::wstring& key = f[0];
        if (key == L"PFX" || key == L"SFX") {
            if (f.size() < 2)
                continue;
            // Headers and rules begin alike, so the count tells them apart: after "SFX E Y 2" the
            // next two SFX lines with flag E are rules, and a third would be read as a new header.
            if (blockLeft > 0 && key == blockType && f[1][0] == blockFlag) {
                --blockLeft;
                AffixRule rule;
                rule.prefix = key == L"PFX";
                rule.flag = blockFlag;
                rule.cross = blockCross;
                // "0" in the file stands for no text, here and in the added text.
                rule.strip = f.size() > 2 && f[2] != L"0" ? f[2] : std::wstring();
                // "SFX E y ies/S [^aeiou]y" gives strip "y", add "ies", cont "S" and a condition
                // of two parts. The slash is split off before the test for "0", so "0/S" adds
                // nothing but still carries the flag S.
                std::wstring add = f.size() > 3 ? f[3] : std::wstring();
                const size_t slash = add.find(L'/');
                if (slash != std::wstring::npos) {
                    rule.cont = add.substr(slash + 1);
                    add = add.substr(0, slash);
                }
                rule.add = add == L"0" ? std::wstring() : add;
                rule.cond = ParseCondition(f.size() > 4 ? f[4] : std::wstring(L"."));
                m_Rules.push_back(rule);
            } else {
                blockType = key;
                blockFlag = f[1][0];
                blockCross = f.size() > 2 && f[2] == L"Y";
                blockLeft = f.size() > 3 ? _wtoi(f[3].c_str()) : 0;
            }
            continue;
        }
        // Any other keyword ends the block even if rules were still to come; comments and empty
        // lines were passed over above and leave it open.
        blockLeft = 0;
        if (key == L"COMPOUNDFLAG")
            m_cCompoundFlag = FirstFlag(f);
        else if (key == L"COMPOUNDBEGIN")
            m_cCompoundBegin = FirstFlag(f);
        else if (key == L"COMPOUNDMIDDLE")
            m_cCompoundMiddle = FirstFlag(f);
        else if (key == L"COMPOUNDEND" || key == L"COMPOUNDLAST")
            m_cCompoundEnd = FirstFlag(f);
        else if (key == L"COMPOUNDPERMITFLAG")
            m_cCompoundPermit = FirstFlag(f);
        else if (key == L"ONLYINCOMPOUND")
            m_cOnlyInCompound = FirstFlag(f);
        else if (key == L"FORBIDDENWORD")
            m_cForbidden = FirstFlag(f);
        else if (key == L"NEEDAFFIX" || key == L"PSEUDOROOT")
            m_cNeedAffix = FirstFlag(f);
        else if (key == L"KEEPCASE")
            m_cKeepCase = FirstFlag(f);
        else if (key == L"CIRCUMFIX")
            m_cCircumfix = FirstFlag(f);
        else if (key == L"CHECKSHARPS")
            m_bCheckSharps = true;
        else if (key == L"COMPOUNDMIN" && f.size() > 1)
            m_nCompoundMin = std::max(1, _wtoi(f[1].c_str()));
        else if (key == L"BREAK" && f.size() > 1) {
            // The first BREAK line gives the count.
            if (!breaksGiven)
                breaksGiven = true;
            else
                m_Breaks.push_back(f[1]);
        }
    }
    // Only a file with no BREAK line gets these marks. "BREAK 0" counts as given and leaves the
    // list empty, which turns splitting off.
    if (!breaksGiven)
        m_Breaks = {L"-", L"^-", L"-$"};
    // Rules are indexed by position once m_Rules has stopped growing. The longest added text of
    // each kind limits how many word endings or beginnings a check has to look up.
    for (size_t r = 0; r < m_Rules.size(); ++r) {
        const AffixRule& rule = m_Rules[r];
        (rule.prefix ? m_PrefixesByAdd : m_SuffixesByAdd)[rule.add].push_back((int)r);
        size_t& longest = rule.prefix ? m_nLongestPrefix : m_nLongestSuffix;
        longest = std::max(longest, rule.add.size());
    }
}

const std::vector<int>* CQorSpellChecker::I_Roots(const std::wstring& word) const
{
    // Gives null for an unknown word. A list that is found is never empty, because a key is only
    // created by adding an entry to it.
    auto it = m_Words.find(word);
    return it == m_Words.end() ? nullptr : &it->second;
}

bool CQorSpellChecker::I_EntryHas(int entry, wchar_t flag) const { return HasFlag(m_FlagsOf[entry], flag); }

// A suffix rule's condition looks at the end of the stem, a prefix rule's at
// its beginning.
bool CQorSpellChecker::I_CondMatches(const AffixRule& rule, const std::wstring& stem) const
{
    const size_t n = rule.cond.size();
    if (stem.size() < n)
        return false;
    // With the condition "[^aeiou]y" the stem "pity" is compared from position 4 - 2 = 2: "t" is
    // outside the class and "y" matches. "play" fails at "a". A stem shorter than the condition
    // never matches.
    const size_t start = rule.prefix ? 0 : stem.size() - n;
    for (size_t i = 0; i < n; ++i) {
        const CondPart& part = rule.cond[i];
        if (part.any)
            continue;
        const bool in = part.chars.find(stem[start + i]) != std::wstring::npos;
        if (in == part.negate)
            return false;
    }
    return true;
}

// The word as a stem with one suffix rule applied; with a prefix, the stem
// that prefix left, and both rules must allow the cross product.
CQorSpellChecker::Hit CQorSpellChecker::I_SuffixCheck(const std::wstring& word, const AffixRule* prefix,
                                                      wchar_t needFlag, Place place) const
{
    const size_t len = word.size();
    // k is the length of the ending tried, from 0 for rules that add nothing. It stops at len - 1
    // so that at least one character of the word remains for the stem.
    const size_t longest = std::min(m_nLongestSuffix, len ? len - 1 : 0);
    for (size_t k = 0; k <= longest && len > 0; ++k) {
        auto it = m_SuffixesByAdd.find(word.substr(len - k));
        if (it == m_SuffixesByAdd.end())
            continue;
        for (int index : it->second) {
            const AffixRule& rule = m_Rules[index];
            if (prefix && !rule.cross)
                continue;
            // Suffixes at the beginning of a compound only with the permit flag.
            if (place == PlaceBegin && !HasFlag(rule.cont, m_cCompoundPermit))
                continue;
            // A circumfix is a prefix and a suffix together.
            if (m_cCircumfix &&
                HasFlag(rule.cont, m_cCircumfix) != (prefix && HasFlag(prefix->cont, m_cCircumfix)))
                continue;
            if (place == PlaceAlone && HasFlag(rule.cont, m_cOnlyInCompound))
                continue;
            // A suffix with the need-affix flag cannot complete a word by itself. It counts only
            // beside a prefix that does not need a further affix in turn.
            if (HasFlag(rule.cont, m_cNeedAffix) && !(prefix && !HasFlag(prefix->cont, m_cNeedAffix)))
                continue;
            // Undoes the rule before its condition is tested, since the condition describes the
            // stem and not the finished word: "cities" with add "ies" and strip "y" becomes "cit"
            // + "y" = "city".
            const std::wstring stem = word.substr(0, len - k) + rule.strip;
            if (!I_CondMatches(rule, stem))
                continue;
            const std::vector<int>* roots = I_Roots(stem);
            if (!roots)
                continue;
            for (int e : *roots) {
                const std::wstring& flags = m_FlagsOf[e];
                // Normally the root must have the suffix's flag and, with a prefix, that prefix's
                // flag too. When the prefix's own continuation flags name the suffix, neither is
                // asked of the root.
                const bool byPrefix = prefix && HasFlag(prefix->cont, rule.flag);
                if (!HasFlag(flags, rule.flag) && !byPrefix)
                    continue;
                if (prefix && !HasFlag(flags, prefix->flag) && !byPrefix)
                    continue;
                if (place == PlaceAlone && HasFlag(flags, m_cOnlyInCompound))
                    continue;
                if (needFlag && !HasFlag(flags, needFlag) && !HasFlag(rule.cont, needFlag))
                    continue;
                Hit hit;
                // The first root that passes every test wins. The hit points into m_Rules, so it
                // is valid only as long as the rules are not reloaded.
                hit.entry = e;
                hit.prefix = prefix;
                hit.suffix = &rule;
                return hit;
            }
        }
    }
    return Hit();
}

CQorSpellChecker::Hit CQorSpellChecker::I_PrefixCheck(const std::wstring& word, wchar_t needFlag, Place place) const
{
    const size_t len = word.size();
    const size_t longest = std::min(m_nLongestPrefix, len ? len - 1 : 0);
    for (size_t k = 0; k <= longest && len > 0; ++k) {
        auto it = m_PrefixesByAdd.find(word.substr(0, k));
        if (it == m_PrefixesByAdd.end())
            continue;
        for (int index : it->second) {
            const AffixRule& rule = m_Rules[index];
            if (place == PlaceAlone && HasFlag(rule.cont, m_cOnlyInCompound))
                continue;
            // Prefixes at the end of a compound only with the permit flag.
            if (place == PlaceEnd && !HasFlag(rule.cont, m_cCompoundPermit))
                continue;
            // The prefix's text is taken off and what the rule had removed is put back in front,
            // so the condition sees the beginning of the stem.
            const std::wstring stem = rule.strip + word.substr(k);
            if (!I_CondMatches(rule, stem))
                continue;
            if (const std::vector<int>* roots = I_Roots(stem))
                for (int e : *roots) {
                    const std::wstring& flags = m_FlagsOf[e];
                    // A prefix with the need-affix flag is not enough for a bare root, but the
                    // suffix check below may still complete the word.
                    if (HasFlag(flags, rule.flag) && !HasFlag(rule.cont, m_cNeedAffix) &&
                        (!needFlag || HasFlag(flags, needFlag) || HasFlag(rule.cont, needFlag))) {
                        Hit hit;
                        hit.entry = e;
                        hit.prefix = &rule;
                        return hit;
                    }
                }
            // With a prefix "un" and a suffix "ed", "unlocked" leaves "locked". That need not be a
            // root itself: I_SuffixCheck reduces it to "lock" and tests the flags of both rules.
            if (rule.cross) {
                Hit hit = I_SuffixCheck(stem, &rule, needFlag, place);
                if (hit.entry >= 0)
                    return hit;
            }
        }
    }
    return Hit();
}

CQorSpellChecker::Hit CQorSpellChecker::I_AffixCheck(const std::wstring& word, wchar_t needFlag, Place place) const
{
    // The prefix check already covers a prefix together with a suffix, so what remains here is a
    // suffix alone.
    Hit hit = I_PrefixCheck(word, needFlag, place);
    return hit.entry >= 0 ? hit : I_SuffixCheck(word, nullptr, needFlag, place);
}

// The word as a compound: a first part that may begin (or, after the first,
// stand in the middle of) a compound, then a part that may end one or a
// compound of the rest.
bool CQorSpellChecker::I_CompoundCheck(const std::wstring& word, int wordNumber, int depth) const
{
    const size_t len = word.size();
    const size_t least = (size_t)m_nCompoundMin;
    const wchar_t need = wordNumber == 0 ? m_cCompoundBegin : m_cCompoundMiddle;
    // Both sides keep the minimum length: with 3, a word of eight characters is split after 3, 4
    // and 5 characters, and one shorter than six is never split.
    for (size_t i = least; i + least <= len; ++i) {
        const std::wstring first = word.substr(0, i);
        int entry = -1;
        if (const std::vector<int>* roots = I_Roots(first))
            for (int e : *roots)
                if (!I_EntryHas(e, m_cNeedAffix) && (I_EntryHas(e, m_cCompoundFlag) || I_EntryHas(e, need))) {
                    entry = e;
                    break;
                }
        // Only when the first part is no suitable root is it tried with affixes. PlaceBegin then
        // lets a suffix through only if it has the permit flag.
        if (entry < 0) {
            Hit hit;
            if (m_cCompoundFlag) {
                hit = I_PrefixCheck(first, m_cCompoundFlag, PlaceBegin);
                if (hit.entry < 0)
                    hit = I_SuffixCheck(first, nullptr, m_cCompoundFlag, PlaceBegin);
            }
            if (hit.entry < 0 && need) {
                hit = I_SuffixCheck(first, nullptr, need, PlaceBegin);
                if (hit.entry < 0)
                    hit = I_PrefixCheck(first, need, PlaceBegin);
            }
            // An affix that ends compounds does not begin one.
            if (hit.entry >= 0 && !((hit.prefix && HasFlag(hit.prefix->cont, m_cCompoundEnd)) ||
                                    (hit.suffix && HasFlag(hit.suffix->cont, m_cCompoundEnd))))
                entry = hit.entry;
        }
        if (entry < 0)
            continue;
        // A forbidden or hidden form as first part refuses the whole word at this level at once;
        // longer first parts are not tried.
        if (I_EntryHas(entry, m_cForbidden) || I_EntryHas(entry, kOnlyInCapitals))
            return false;

        const std::wstring rest = word.substr(i);
        bool restIsRoot = false;
        if (const std::vector<int>* roots = I_Roots(rest))
            for (int e : *roots)
                if (!I_EntryHas(e, m_cNeedAffix) && (I_EntryHas(e, m_cCompoundFlag) || I_EntryHas(e, m_cCompoundEnd))) {
                    // The first root that may end a compound decides. If it is forbidden or
                    // hidden, the search goes on with the rest as an affixed form.
                    restIsRoot = !I_EntryHas(e, m_cForbidden) && !I_EntryHas(e, kOnlyInCapitals);
                    break;
                }
        if (restIsRoot)
            return true;
        Hit last;
        if (m_cCompoundFlag)
            last = I_AffixCheck(rest, m_cCompoundFlag, PlaceEnd);
        if (last.entry < 0 && m_cCompoundEnd)
            last = I_AffixCheck(rest, m_cCompoundEnd, PlaceEnd);
        if (last.entry >= 0)
            return !I_EntryHas(last.entry, m_cForbidden) && !I_EntryHas(last.entry, kOnlyInCapitals);
        // The rest becomes a compound of its own, now with the flag for middle parts.
        // "Hausbootsteg" is split into "Haus" and "bootsteg", and the next call finds "boot" and
        // "steg". Each call shortens the word, and depth bounds the nesting.
        if (depth < 50 && I_CompoundCheck(rest, wordNumber + 1, depth + 1))
            return true;
    }
    return false;
}

// The word exactly as written: a root, a root with affixes, or a compound.
CQorSpellChecker::Verdict CQorSpellChecker::I_CheckWord(const std::wstring& word, bool initialCapital) const
{
    if (word.empty())
        return VerdictNo;
    if (const std::vector<int>* roots = I_Roots(word)) {
        // Only the first entry of the word is asked. Forbidden differs from not found:
        // I_SpellCased then stops trying other forms.
        if (I_EntryHas(roots->front(), m_cForbidden))
            return VerdictForbidden;
        // Roots that need an affix, belong only in compounds or are hidden forms do not settle the
        // word; it may still pass with affixes or as a compound.
        for (int e : *roots)
            if (!I_EntryHas(e, m_cNeedAffix) && !I_EntryHas(e, m_cOnlyInCompound) &&
                !(initialCapital && I_EntryHas(e, kOnlyInCapitals)))
                return VerdictYes;
    }
    // The root's only-in-compound flag is tested here because I_PrefixCheck does not look at it
    // when a prefix alone leads to a root.
    const Hit hit = I_AffixCheck(word, 0, PlaceAlone);
    if (hit.entry >= 0 && !I_EntryHas(hit.entry, m_cOnlyInCompound) &&
        !(initialCapital && I_EntryHas(hit.entry, kOnlyInCapitals)))
        return I_EntryHas(hit.entry, m_cForbidden) ? VerdictForbidden : VerdictYes;
    if ((m_cCompoundFlag || m_cCompoundBegin) && I_CompoundCheck(word, 0, 0))
        return VerdictYes;
    return VerdictNo;
}

// Whether the word, as found, keeps its case: a root of its own with the
// keep-case flag.
bool CQorSpellChecker::I_KeepCase(const std::wstring& word) const
{
    if (!m_cKeepCase)
        return false;
    if (const std::vector<int>* roots = I_Roots(word))
        for (int e : *roots)
            if (I_EntryHas(e, m_cKeepCase))
                return true;
    // A word built with affixes takes the keep-case flag from its root.
    const Hit hit = I_AffixCheck(word, 0, PlaceAlone);
    return hit.entry >= 0 && I_EntryHas(hit.entry, m_cKeepCase);
}

// A word in capitals, lower-cased, with each "ss" read as "ß" or left, in
// every combination (at least one "ß").
CQorSpellChecker::Verdict CQorSpellChecker::I_CheckSharps(std::wstring& word, size_t from, int depth) const
{
    const size_t pos = word.find(L"ss", from);
    if (pos != std::wstring::npos && depth < 5) {
        // The word is changed in place and put back before the other reading is tried, so the
        // caller gets it back as it was. "strasse" becomes "straße" and is checked at once, as no
        // further "ss" follows.
        word.replace(pos, 2, 1, L'\u00DF');
        Verdict v = I_CheckSharps(word, pos + 1, depth + 1);
        word.replace(pos, 1, L"ss");
        if (v != VerdictNo)
            return v;
        return I_CheckSharps(word, pos + 2, depth + 1);
    }
    // Reached when no "ss" is left to decide. A reading without any "ß" is left out, since
    // I_SpellCased checks the plain lower-case word itself.
    if (pos == std::wstring::npos && word.find(L'\u00DF') != std::wstring::npos)
        return I_CheckWord(word);
    return VerdictNo;
}

// The word as written, or for a capital at its beginning or a word in
// capitals also in lower case; a word with break characters ("-") in
// its middle is accepted when its parts are.
bool CQorSpellChecker::I_SpellCased(const std::wstring& word, int depth) const
{
    const CaseType type = CaseOf(word);
    Verdict v = I_CheckWord(word, type == CaseInitial);
    if (v == VerdictYes)
        return true;
    // A forbidden word is refused for good: neither its lower case nor its parts between break
    // marks are tried.
    if (v == VerdictForbidden)
        return false;
    if (type == CaseAll && m_bCheckSharps && word.find(L"SS") != std::wstring::npos) {
        std::wstring lower = Lower(word);
        v = I_CheckSharps(lower, 0, 0);
        if (v == VerdictNo) {
            // The lower-case pass finds only roots stored in small letters; a noun stored as
            // "Straße" needs the form with an initial capital.
            std::wstring initial = InitialCapital(word);
            v = I_CheckSharps(initial, 0, 0);
        }
        if (v == VerdictYes)
            return true;
    }
    if (type == CaseAll || type == CaseInitial) {
        const std::wstring initial = InitialCapital(word);
        if (type == CaseAll) {
            // "BERLIN" is looked up as "Berlin" first. A root with the keep-case flag does not
            // count here, because it may not be written in capitals.
            v = I_CheckWord(initial);
            if (v == VerdictForbidden)
                return false;
            if (v == VerdictYes && !I_KeepCase(initial))
                return true;
        }
        const std::wstring lower = Lower(word);
        v = I_CheckWord(lower);
        if (v == VerdictForbidden)
            return false;
        if (v == VerdictYes) {
            // With CHECKSHARPS a keep-case word containing "ß" may still take an initial capital,
            // but in capitals it is not accepted through this path.
            const bool sharpAllowed = m_bCheckSharps && lower.find(L'\u00DF') != std::wstring::npos;
            if (!I_KeepCase(lower) || (type == CaseInitial && sharpAllowed))
                return true;
        }
    }
    // Each split checks its parts one level deeper, so this bounds the nesting for words with many
    // break marks.
    if (depth >= 10)
        return false;
    for (const std::wstring& mark : m_Breaks) {
        // "^-" removes a hyphen at the beginning and "-$" one at the end; a mark without either
        // sign splits inside the word. The size tests make sure that something remains to be
        // checked.
        if (mark.size() > 1 && mark[0] == L'^') {
            const std::wstring text = mark.substr(1);
            if (word.size() > text.size() && word.compare(0, text.size(), text) == 0 &&
                I_SpellCased(word.substr(text.size()), depth + 1))
                return true;
        } else if (mark.size() > 1 && mark.back() == L'$') {
            const std::wstring text = mark.substr(0, mark.size() - 1);
            if (word.size() > text.size() && word.compare(word.size() - text.size(), text.size(), text) == 0 &&
                I_SpellCased(word.substr(0, word.size() - text.size()), depth + 1))
                return true;
        } else if (!mark.empty()) {
            // Starting at 1 and stopping before the end keeps both parts non-empty. The parts go
            // through the full check with their own case, so "Berlin-West" needs "West" and
            // "Berlin", and every place of the mark is tried until one split works.
            for (size_t at = word.find(mark, 1); at != std::wstring::npos && at + mark.size() < word.size();
                 at = word.find(mark, at + 1))
                if (I_SpellCased(word.substr(at + mark.size()), depth + 1) &&
                    I_SpellCased(word.substr(0, at), depth + 1))
                    return true;
        }
    }
    return false;
}

// ---- checking --------------------------------------------------------------------

bool CQorSpellChecker::Spell(CString word, bool caseSensitive)
{
    // The cache holds accepted words only; a word that fails is worked out again each time it is
    // asked for.
    if (I_IsWordInCache(word))
        return true;
    for (int i = 0; i < m_UserWords.GetSize(); i++)
        if (m_UserWords[i] == word)
            return I_CacheSpellOk(word);
    // An empty word counts as correct. It gets this far because the cache lookup never reports
    // one.
    if (word.IsEmpty())
        return I_CacheSpellOk(word);
    const std::wstring text = Wide(word);
    if (I_SpellCased(text, 0))
        return I_CacheSpellOk(word);
    if (!caseSensitive) {
        // In any case: in lower case, with an initial capital, or as a root
        // written in other case ("ipod" for "iPod").
        const std::wstring lower = Lower(text), initial = InitialCapital(text);
        // The comparisons with text skip forms that the first check has already tried.
        if ((lower != text && I_SpellCased(lower, 0)) || (initial != text && I_SpellCased(initial, 0)))
            return I_CacheSpellOk(word);
        // Finds stored words whatever their case, but only as whole roots: no affixes or compounds
        // are tried on this way.
        auto it = m_LowerWords.find(Lower(text));
        if (it != m_LowerWords.end())
            for (int e : it->second)
                if (!I_EntryHas(e, m_cNeedAffix) && !I_EntryHas(e, m_cOnlyInCompound) && !I_EntryHas(e, m_cForbidden))
                    return I_CacheSpellOk(word);
    }
    return false;
}

// ---- cache -----------------------------------------------------------------------

bool CQorSpellChecker::I_IsWordInCache(CString& word)
{
    if (!m_bCacheEnabled || word.IsEmpty())
        return false;
    CString letter = word.Left(1);
    for (int l = 0; l < m_CacheLetters.GetSize(); l++) {
        if (m_CacheLetters[l] != letter)
            continue;
        // The lists share their position with the first letters, so only words that begin with the
        // same character are compared, the newest first. Each letter has one list, so the search
        // can end after it.
        CNoxArray<int>& list = m_CacheLists[l];
        for (int i = list.GetSize() - 1; i >= 0; i--)
            if (m_CachedWords[list[i]] == word)
                return true;
        return false;
    }
    return false;
}

bool CQorSpellChecker::I_CacheSpellOk(CString& word)
{
    if (!m_bCacheEnabled)
        return true;
    // Returns true on every path, so that Spell can pass the result on as its answer. A word
    // already stored is not added a second time.
    for (int i = 0; i < m_CachedWords.GetSize(); i++)
        if (m_CachedWords[i] == word)
            return true;
    int index = m_CachedWords.Add(word);
    CString letter = word.Left(1);
    int l = 0;
    while (l < m_CacheLetters.GetSize() && m_CacheLetters[l] != letter)
        l++;
    // l at the size means that the letter is new. Letter and list are added together to keep their
    // positions equal.
    if (l == m_CacheLetters.GetSize()) {
        m_CacheLetters.Add(letter);
        m_CacheLists.Add(CNoxArray<int>());
    }
    m_CacheLists[l].Add(index);
    return true;
}
