#include "QorSpellChecker.h"
#include "StringHelper.h"
#include "XFile.h"
#include "XMemFile.h"
#include "AfxCodePage.h"
#include <string>
#include <vector>

namespace {

// The share of a text's length that is compared as its stem: three quarters
// for more than three characters, else all of it.
int StemShare(int n) { return n > 3 ? n / 4 + n / 2 : n; }

// An empty flag is contained in every text.
bool Contains(const CString& text, const CString& part) { return part.IsEmpty() || text.Find(part) >= 0; }

CString NoneIsEmpty(const CString& text) { return text == L"0" ? CString() : text; }

bool BeginsWithNoCase(const CString& text, const CString& start)
{
    return text.GetLength() >= start.GetLength() && text.Left(start.GetLength()).CompareNoCase(start) == 0;
}

// The next blank-separated token of rest; rest keeps what follows, its
// leading blanks skipped.
CString NextToken(CString& rest)
{
    int blank = rest.Find(L' ');
    CString token = blank < 0 ? rest : rest.Left(blank);
    rest = blank < 0 ? CString() : rest.Mid(blank + 1);
    rest.TrimLeft(L' ');
    return token;
}

// The file's lines as bytes: to the very end, so a last line without line
// feed is read whole, also when it is one character; carriage returns are
// dropped.
bool ReadByteLines(const CString& path, std::vector<std::string>& lines)
{
    CXMemFile file;
    if (!file.Load(path))
        return false;
    const char* data = (const char*)file.GetBuffer();
    const int size = file.GetBufferSize();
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
    if (size > 0 && data[size - 1] != '\n')
        lines.push_back(line);
    return true;
}

// The lines read with the files' code page.
bool ReadLines(const CString& path, UINT codePage, CNoxArray<CString>& lines)
{
    std::vector<std::string> bytes;
    if (!ReadByteLines(path, bytes))
        return false;
    for (const std::string& line : bytes)
        lines.Add(CString(AfxCodePageToWide(line.data(), (int)line.size(), codePage)));
    return true;
}

// The code page that an affix file's "SET" line names; UTF-8 without one
// or for a name not known.
UINT CodePageOfAffixFile(const CString& path)
{
    std::vector<std::string> lines;
    if (!ReadByteLines(path, lines))
        return CP_UTF8;
    for (const std::string& line : lines)
        if (line.compare(0, 4, "SET ") == 0 || line.compare(0, 4, "SET\t") == 0) {
            const UINT codePage = CStringHelper::CodePageOfCharset(CString(line.substr(4).c_str()));
            return codePage ? codePage : CP_UTF8;
        }
    return CP_UTF8;
}

} // namespace

CQorSpellChecker::CQorSpellChecker()
    : m_sKeyList(L"qwertzuiop\u00FC|asdfghjkl\u00F6\u00E4|yxcvbnm"), m_bCacheEnabled(true), m_nFileCodePage(CP_UTF8)
{
}

bool CQorSpellChecker::Open(CString affixFile, CString dictionaryFile, CString userDictionaryFile)
{
    Close();
    // Both files are read in the code page the affix file declares.
    m_nFileCodePage = CodePageOfAffixFile(affixFile);
    m_sUserDictionaryPath = userDictionaryFile;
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
}

bool CQorSpellChecker::Suggest(CString, CNoxArray<CString>&) { return false; }

void CQorSpellChecker::ClearCache()
{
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
        if (line.IsEmpty() || line[0] == L'\t' || line[0] == L' ')
            continue;
        if (CStringHelper::IsNumber(line))
            continue;
        Dictionarentry entry;
        int slash = line.Find(L'/');
        entry.word = slash < 0 ? line : line.Left(slash);
        entry.word = CStringHelper::FixUnicodeError(entry.word);
        if (slash >= 0)
            entry.flags = line.Mid(slash + 1);
        m_Dictionary.Add(entry);
    }
    m_sLoadedName = CStringHelper::GetFileName(path);
    return true;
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
            rule.condition = NextToken(rest) + L"$";
            rule.rest = rest;
            rule.crossProduct = cross;
            if (keyword == L"PFX") {
                if (rule.add.Left(1) == L"-" || rule.add.Find(L'/') >= 0)
                    continue;
                m_PrefixTexts.Add(rule.add);
            }
            int index = m_Affixes.Add(rule);
            int flag = -1;
            for (int f = 0; f < m_AffixFlags.GetSize() && flag < 0; f++)
                if (m_AffixFlags[f] == rule.flag)
                    flag = f;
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
    m_sLoadedName = CStringHelper::GetFileName(path);
    return true;
}

void CQorSpellChecker::I_LoadUserDic()
{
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
    I_LoadUserDic();
    for (int i = 0; i < m_UserWords.GetSize(); i++)
        if (m_UserWords[i] == word)
            return;
    CXFile file;
    if (!file.Open(m_sUserDictionaryPath, CFile::modeReadWrite | CFile::modeNoTruncate | CFile::shareDenyWrite) &&
        !file.Open(m_sUserDictionaryPath, CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyWrite))
        return;
    file.SeekToEnd();
    file.WriteLine(word);
    file.Close();
    m_UserWords.Add(word);
}

// ---- checking --------------------------------------------------------------------

bool CQorSpellChecker::Spell(CString word, bool caseSensitive)
{
    if (I_IsWordInCache(word))
        return true;
    for (int i = 0; i < m_UserWords.GetSize(); i++)
        if (m_UserWords[i] == word)
            return I_CacheSpellOk(word);
    if (word.IsEmpty())
        return I_CacheSpellOk(word);

    CString lowerWord = word;
    lowerWord.MakeLower();
    for (int e = m_Dictionary.GetSize() - 1; e >= 0; e--) {
        Dictionarentry* entry = m_Dictionary.GetPtrAt(e);
        if (caseSensitive ? entry->word == word : entry->word.CompareNoCase(word) == 0)
            return I_CacheSpellOk(word);
        if (entry->flags.IsEmpty())
            continue;
        CString lowerEntry = entry->word;
        lowerEntry.MakeLower();
        if (lowerEntry.Find(lowerWord.Left(StemShare(word.GetLength()))) >= 0) {
            // Suffix path.
            if (lowerWord.Left(lowerEntry.GetLength() / 2) != lowerEntry.Left(lowerEntry.GetLength() / 2))
                continue;
            for (int c = 0; c < entry->flags.GetLength(); c++) {
                CString flag(entry->flags[c]);
                for (int f = 0; f < m_AffixFlags.GetSize(); f++) {
                    if (m_AffixFlags[f] != flag)
                        continue;
                    CNoxArray<int>& rules = m_RuleLists[f];
                    for (int r = 0; r < rules.GetSize(); r++) {
                        Affix* rule = m_Affixes.GetPtrAt(rules[r]);
                        if (rule && rule->type == L"SFX" && Contains(entry->flags, rule->flag) &&
                            I_TestSuffix(word, entry, rule, caseSensitive))
                            return I_CacheSpellOk(word);
                    }
                    break;
                }
            }
        } else {
            // Prefix path.
            for (int p = m_PrefixTexts.GetSize() - 1; p >= 0; p--) {
                if (!BeginsWithNoCase(word, m_PrefixTexts[p]))
                    continue;
                if (word.Find(entry->word.Left(StemShare(entry->word.GetLength()))) < 0)
                    continue;
                for (int c = 0; c < entry->flags.GetLength(); c++) {
                    CString flag(entry->flags[c]);
                    for (int f = 0; f < m_AffixFlags.GetSize(); f++) {
                        if (m_AffixFlags[f] != flag)
                            continue;
                        CNoxArray<int>& rules = m_RuleLists[f];
                        for (int r = 0; r < rules.GetSize(); r++) {
                            Affix* rule = m_Affixes.GetPtrAt(rules[r]);
                            // A rule that adds nothing would hand the same
                            // word back to Spell for ever.
                            if (!rule || rule->type != L"PFX" || rule->add.IsEmpty() ||
                                !Contains(entry->flags, rule->flag))
                                continue;
                            CString rest;
                            if (I_TestPrefix(word, entry->word, rule, rest))
                                return Spell(rest, false);
                        }
                        break;
                    }
                }
            }
        }
    }
    return false;
}

bool CQorSpellChecker::I_TestSuffix(CString& word, Dictionarentry* entry, Affix* rule, bool caseSensitive)
{
    if (CStringHelper::MatchRegExp(word, rule->condition, false)) {
        CString strip = NoneIsEmpty(rule->strip);
        CString base = word.Left(word.GetLength() - strip.GetLength());
        int slash = rule->add.Find(L'/', 1);
        bool done = false;
        if (slash > 0) {
            CString add = NoneIsEmpty(rule->add.Left(slash));
            add.MakeLower();
            base += add;
            CString continuation = rule->add.Mid(slash + 1);
            if (Contains(continuation, m_sOnlyInCompound) || Contains(continuation, m_sCompoundEnd)) {
                int tail = word.GetLength() - entry->word.GetLength();
                if (tail > 0) {
                    CString end = word.Right(tail);
                    for (int i = m_Affixes.GetSize() - 1; i >= 0; i--)
                        if (m_Affixes[i].type == L"SFX" && m_Affixes[i].add.GetLength() == tail &&
                            end.CompareNoCase(m_Affixes[i].add) == 0)
                            return true;
                }
            }
            done = true;
        }
        if (!done) {
            CString add = NoneIsEmpty(rule->add);
            add.MakeLower();
            base += add;
        }
        if (caseSensitive ? base == entry->word : base.CompareNoCase(entry->word) == 0)
            return true;
    }
    if ((Contains(entry->flags, m_sOnlyInCompound) || Contains(entry->flags, m_sCompoundEnd)) &&
        word.GetLength() > entry->word.GetLength()) {
        int tail = word.GetLength() - entry->word.GetLength();
        CString end = word.Right(tail);
        for (int i = m_Affixes.GetSize() - 1; i >= 0; i--)
            if (m_Affixes[i].type == L"SFX" && m_Affixes[i].add.GetLength() == tail &&
                end.CompareNoCase(m_Affixes[i].add) == 0)
                return true;
    }
    return false;
}

bool CQorSpellChecker::I_TestPrefix(CString word, CString stem, Affix* rule, CString& rest)
{
    rest = word;
    CString strip = NoneIsEmpty(rule->strip);
    CString cond = rule->condition, excluded;
    if (cond.Left(2) == L"[^") {
        cond = cond.Mid(2);
        int close = cond.Find(L']');
        excluded = close < 0 ? cond : cond.Left(close);
        cond = close < 0 ? CString() : cond.Mid(close + 1);
    }
    cond.Remove(L'.');
    if (!excluded.IsEmpty() && !word.IsEmpty() && excluded.Find(word[0]) >= 0)
        return false;
    if (cond.IsEmpty()) {
        stem = rule->add + stem;
    } else if (stem.Left(cond.GetLength()) == cond) {
        if (!strip.IsEmpty() && stem.Left(strip.GetLength()) == strip)
            stem = stem.Mid(strip.GetLength());
        stem = rule->add + stem;
    }
    if (word.GetLength() > stem.GetLength())
        word = word.Left(stem.GetLength());
    bool equal = word.CompareNoCase(stem) == 0;
    if (equal && !rule->add.IsEmpty())
        rest = rest.Mid(rule->add.GetLength());
    return equal;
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
    for (int i = 0; i < m_CachedWords.GetSize(); i++)
        if (m_CachedWords[i] == word)
            return true;
    int index = m_CachedWords.Add(word);
    CString letter = word.Left(1);
    int l = 0;
    while (l < m_CacheLetters.GetSize() && m_CacheLetters[l] != letter)
        l++;
    if (l == m_CacheLetters.GetSize()) {
        m_CacheLetters.Add(letter);
        m_CacheLists.Add(CNoxArray<int>());
    }
    m_CacheLists[l].Add(index);
    return true;
}
