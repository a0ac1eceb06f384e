// CQorSpellChecker: decides whether a word is spelled correctly, from a word
// list (dictionary file), an affix file in the usual affix-dictionary text
// format and an optional user dictionary it can also append to. A word is
// accepted when it is a user word, a dictionary word, a dictionary word with
// its prefix and suffix rules applied as the affix file defines them (strip,
// add, condition, cross product), or a compound of such words as the compound
// flags allow; a word that begins with a capital or is written in capitals
// is also looked up as written in lower case. Accepted words are cached,
// grouped by their first character; the cache survives Close and Open.
// Suggestions are not made: Suggest always answers false.
#pragma once
#include "CmnDefs.h"
#include "NoxArray.h"
#include <string>
#include <unordered_map>
#include <vector>

class CMN_API CQorSpellChecker
{
public:
    struct Dictionarentry
    {
        CString word;
        CString flags; // each character one flag
    };
    struct ReplaceInfo
    {
        CString from;
        CString to;
    };
    struct Affix
    {
        CString type;      // "PFX" or "SFX"
        CString flag;
        CString strip;     // "0" = none
        CString add;       // may carry "/" and continuation flags
        CString condition; // the file's condition with "$" appended
        CString rest;
        CString reserved;  // always empty
        bool crossProduct = false;
    };

    CQorSpellChecker();
    CQorSpellChecker(const CQorSpellChecker& other) = default;
    CQorSpellChecker& operator=(const CQorSpellChecker& other) = default;

    bool Open(CString affixFile, CString dictionaryFile, CString userDictionaryFile);
    void Close();
    bool GetLoaded() const { return !m_sLoadedName.IsEmpty(); }
    bool Spell(CString word, bool caseSensitive = true);
    bool Suggest(CString word, CNoxArray<CString>& suggestions);
    void AddUserDictionaryEntry(CString word);
    void SetKeyList(CString keys) { m_sKeyList = keys; }
    void SetCacheEnabled(bool on) { m_bCacheEnabled = on; }
    void ClearCache();

    // What the files gave (read only).
    const CNoxArray<Dictionarentry>& GetDictionary() const { return m_Dictionary; }
    const CNoxArray<Affix>& GetAffixes() const { return m_Affixes; }
    const CNoxArray<ReplaceInfo>& GetReplacements() const { return m_Replacements; }

    // The affix rules as the checking applies them.
    struct CondPart
    {
        std::wstring chars; // the characters of a class, or the one character
        bool negate = false;
        bool any = false; // "."
    };

protected:
    bool I_LoadDic(CString path);
    bool I_LoadAffix(CString path);
    void I_LoadUserDic();
    bool I_CacheSpellOk(CString& word);
    bool I_IsWordInCache(CString& word);

    struct AffixRule
    {
        bool prefix = false;
        wchar_t flag = 0;
        bool cross = false;
        std::wstring strip;
        std::wstring add;
        std::wstring cont; // continuation flags of the add text
        std::vector<CondPart> cond;
    };
    // Where a part of a word stands.
    enum Place { PlaceAlone, PlaceBegin, PlaceEnd };
    struct Hit
    {
        int entry = -1;
        const AffixRule* prefix = nullptr;
        const AffixRule* suffix = nullptr;
    };
    enum Verdict { VerdictNo, VerdictYes, VerdictForbidden };

    void I_ReadRules(CNoxArray<CString>& lines);
    void I_IndexDictionary();
    const std::vector<int>* I_Roots(const std::wstring& word) const;
    bool I_EntryHas(int entry, wchar_t flag) const;
    bool I_CondMatches(const AffixRule& rule, const std::wstring& stem) const;
    Hit I_SuffixCheck(const std::wstring& word, const AffixRule* prefix, wchar_t needFlag, Place place) const;
    Hit I_PrefixCheck(const std::wstring& word, wchar_t needFlag, Place place) const;
    Hit I_AffixCheck(const std::wstring& word, wchar_t needFlag, Place place) const;
    bool I_CompoundCheck(const std::wstring& word, int wordNumber, int depth) const;
    Verdict I_CheckWord(const std::wstring& word, bool initialCapital = false) const;
    bool I_KeepCase(const std::wstring& word) const;
    Verdict I_CheckSharps(std::wstring& word, size_t from, int depth) const;
    bool I_SpellCased(const std::wstring& word, int depth) const;

    std::vector<AffixRule> m_Rules;
    std::vector<std::wstring> m_FlagsOf; // per dictionary entry, then per hidden form
    std::unordered_map<std::wstring, std::vector<int>> m_Words;      // word -> dictionary indexes
    std::unordered_map<std::wstring, std::vector<int>> m_LowerWords; // the same, lower-cased
    std::unordered_map<std::wstring, std::vector<int>> m_SuffixesByAdd;
    std::unordered_map<std::wstring, std::vector<int>> m_PrefixesByAdd;
    std::vector<std::wstring> m_Breaks;
    size_t m_nLongestSuffix = 0;
    size_t m_nLongestPrefix = 0;
    int m_nCompoundMin = 3;
    bool m_bCheckSharps = false;
    wchar_t m_cCompoundFlag = 0, m_cCompoundBegin = 0, m_cCompoundMiddle = 0, m_cCompoundEnd = 0;
    wchar_t m_cCompoundPermit = 0, m_cOnlyInCompound = 0, m_cForbidden = 0, m_cNeedAffix = 0;
    wchar_t m_cKeepCase = 0, m_cCircumfix = 0;

    CNoxArray<Dictionarentry> m_Dictionary;
    CNoxArray<Affix> m_Affixes;
    CNoxArray<CString> m_AffixFlags;
    CNoxArray<CString> m_PrefixTexts;
    CNoxArray<CString> m_UserWords;
    CNoxArray<CString> m_CachedWords;
    CNoxArray<CString> m_CacheLetters;
    CNoxArray<CNoxArray<int>> m_RuleLists;
    CNoxArray<CNoxArray<int>> m_CacheLists;
    CNoxArray<ReplaceInfo> m_Replacements;
    CString m_sLoadedName;
    CString m_sTry;
    CString m_sKeyList;
    CString m_sUserDictionaryPath;
    CString m_sCompoundBegin;
    CString m_sCompoundMiddle;
    CString m_sCompoundEnd;
    CString m_sOnlyInCompound;
    bool m_bCacheEnabled;
    // The code page of the dictionary and affix files: the affix file's SET;
    // 0 without one (each file then UTF-8 when valid UTF-8, else 1252).
    UINT m_nFileCodePage;
};
