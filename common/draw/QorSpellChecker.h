// CQorSpellChecker: decides whether a word is spelled correctly, from a word
// list (dictionary file), an affix file in a simplified subset of the usual
// affix-dictionary text format (PFX, SFX, TRY, REP and the compound flags)
// and an optional user dictionary it can also append to. A word is accepted
// when it is a dictionary or user word, or a dictionary word with one of its
// affix rules applied in a loose way; accepted words are cached, grouped by
// their first character. The cache survives Close and Open. Suggestions are
// not made: Suggest always answers false.
#pragma once
#include "CmnDefs.h"
#include "NoxArray.h"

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

protected:
    bool I_LoadDic(CString path);
    bool I_LoadAffix(CString path);
    void I_LoadUserDic();
    bool I_TestSuffix(CString& word, Dictionarentry* entry, Affix* rule, bool caseSensitive);
    bool I_TestPrefix(CString word, CString stem, Affix* rule, CString& rest);
    bool I_CacheSpellOk(CString& word);
    bool I_IsWordInCache(CString& word);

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
    // The code page of the dictionary and affix files (the affix file's SET).
    UINT m_nFileCodePage;
};
