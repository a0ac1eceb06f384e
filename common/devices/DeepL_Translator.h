// CDeepL_Translator: translation of texts and the account's character usage
// with the translation service's API, version 2. The key lives in memory
// only; the hosts of the free and the paid account are settings.
#pragma once
#include "CmnDefs.h"

// The language names of this interface are also the primary language ids
// of the Windows headers; here they name the translation languages. Code
// that needs the Windows ids writes their numbers (or MAKELANGID with them).
#undef LANG_GERMAN
#undef LANG_ENGLISH
#undef LANG_FRENCH
#undef LANG_SPANISH
#undef LANG_ITALIAN
#undef LANG_PORTUGUESE
#undef LANG_BULGARIAN
#undef LANG_ARABIC
#undef LANG_DANISH
#undef LANG_GREEK
#undef LANG_ESTONIAN
#undef LANG_FINNISH
#undef LANG_HUNGARIAN
#undef LANG_INDONESIAN
#undef LANG_JAPANESE
#undef LANG_KOREAN
#undef LANG_LITHUANIAN
#undef LANG_LATVIAN
#undef LANG_NORWEGIAN
#undef LANG_DUTCH
#undef LANG_POLISH
#undef LANG_ROMANIAN
#undef LANG_RUSSIAN
#undef LANG_SLOVAK
#undef LANG_SLOVENIAN
#undef LANG_SWEDISH
#undef LANG_TURKISH
#undef LANG_UKRAINIAN
#undef LANG_CHINESE
#undef LANG_CZECH

class CMN_API CDeepL_Translator
{
public:
    enum TranslateLanguage
    {
        LANG_NONE = 0, LANG_GERMAN, LANG_ENGLISH, LANG_FRENCH, LANG_SPANISH, LANG_ITALIAN, LANG_PORTUGUESE,
        LANG_BULGARIAN, LANG_ARABIC, LANG_DANISH, LANG_GREEK, LANG_ESTONIAN, LANG_FINNISH, LANG_HUNGARIAN,
        LANG_INDONESIAN, LANG_JAPANESE, LANG_KOREAN, LANG_LITHUANIAN, LANG_LATVIAN, LANG_NORWEGIAN, LANG_DUTCH,
        LANG_POLISH, LANG_ROMANIAN, LANG_RUSSIAN, LANG_SLOVAK, LANG_SLOVENIAN, LANG_SWEDISH, LANG_TURKISH,
        LANG_UKRAINIAN, LANG_CHINESE, LANG_CZECH,
    };

    struct CMN_API USAGEDATA
    {
        int nCharacterCount;
        int nCharacterLimit;
    };

    CDeepL_Translator(CString key = CString(), bool freeAccount = true, TranslateLanguage source = LANG_GERMAN,
                      TranslateLanguage target = LANG_ENGLISH);

    void SetKey(CString key, bool freeAccount);
    void SetSourceLanguage(TranslateLanguage language);
    void SetTargetLanguage(TranslateLanguage language);
    CString TranslateText(CString text, TranslateLanguage target);
    USAGEDATA GetUsage();
    bool HasError();
    // The last error text; reading it empties it.
    CString GetLastError();

    // Hosts as URLs of scheme and host, and the port (80 becomes 443 for
    // https); the paths "/v2/translate" and "/v2/usage" are appended.
    static void SetHosts(CString freeHost, CString paidHost, int port = 80);

protected:
    void I_SelectLanguage();
    CString I_SendHttpPostRequest(CString& body);
    CString I_Send(CString script, LPCWSTR path, int* status);
    bool I_KeyIsValid() const;
    static CString I_LanguageCode(TranslateLanguage language);

    TranslateLanguage m_eTarget;
    TranslateLanguage m_eSource;
    CString m_strKey;
    CString m_strSourceLang;
    CString m_strTargetLang;
    CString m_strLastError;
    CString m_strStatusText;
    bool m_bOk;
    bool m_bFreeAccount;
};
