/*
 * Translates text and reads the account's character usage through DeepL's v2 web interface. A
 * translation passes from the checks in TranslateText to a JSON body, gets its headers in
 * I_SendHttpPostRequest, and is sent by I_Send, which adds the key and picks the host. The answer
 * comes back as text and is parsed as JSON. Hosts and port are shared by all objects, while key,
 * languages and error state belong to each one. A returned text may also be an error message, so
 * callers have to ask HasError.
 */
#include "DeepL_Translator.h"
#include "HttpCommunicator.h"
#include "NoxJSON.h"
#include "QorJSON.h"
#include "StringHelper.h"

namespace {

CString g_strFreeHost = L"https://api-free.deepl.com";
CString g_strPaidHost = L"https://api.deepl.com";
int g_nPort = 80;

CString FromUtf8(const CNoxString& bytes) { return CStringHelper::ConvertUtf8ToUniCode(CString(bytes.c_str())); }

// The value of the last member of that name in the answer, or null.
CNoxJSON::JSON_VAR* Member(CNoxJSON& tree, const char* name) { return tree.GetLastChild(name); }

} // namespace

// m_bOk starts false, so HasError answers true until a first translation has succeeded.
CDeepL_Translator::CDeepL_Translator(CString key, bool freeAccount, TranslateLanguage source, TranslateLanguage target)
    : m_eTarget(target), m_eSource(source), m_strKey(key), m_bOk(false), m_bFreeAccount(freeAccount)
{
}

void CDeepL_Translator::SetHosts(CString freeHost, CString paidHost, int port)
{
    g_nPort = port;
    g_strFreeHost = freeHost;
    g_strPaidHost = paidHost;
}

void CDeepL_Translator::SetKey(CString key, bool freeAccount)
{
    m_strKey = key;
    m_bFreeAccount = freeAccount;
}

void CDeepL_Translator::SetSourceLanguage(TranslateLanguage language) { m_eSource = language; }

void CDeepL_Translator::SetTargetLanguage(TranslateLanguage language) { m_eTarget = language; }

// Speaks only of the last TranslateText call; GetUsage does not touch the flag.
bool CDeepL_Translator::HasError() { return !m_bOk; }

CString CDeepL_Translator::GetLastError()
{
    // Reading clears the text, so a second call returns an empty one.
    CString text = m_strLastError;
    m_strLastError.Empty();
    return text;
}

CString CDeepL_Translator::I_LanguageCode(TranslateLanguage language)
{
    // The enum value is the index, so the order here must follow the enum, and a new language
    // needs its entry in both. Entry 0 is the empty code.
    static const wchar_t* const codes[] = {
        L"",   L"DE", L"EN", L"FR", L"ES", L"IT", L"PT", L"BG", L"AR", L"DA", L"EL", L"ET", L"FI", L"HU", L"ID", L"JA",
        L"KO", L"LT", L"LV", L"NB", L"NL", L"PL", L"RO", L"RU", L"SK", L"SL", L"SV", L"TR", L"UK", L"ZH", L"CS",
    };
    if ((int)language < 0 || (int)language > LANG_CZECH)
        return L"DE";
    return codes[(int)language];
}

// Turns the chosen languages into codes and then uses the choices up. LANG_NONE keeps the earlier
// code: after a translation into French, one with LANG_NONE goes into French again.
void CDeepL_Translator::I_SelectLanguage()
{
    if (m_eSource != LANG_NONE)
        m_strSourceLang = I_LanguageCode(m_eSource);
    if (m_eTarget != LANG_NONE)
        m_strTargetLang = I_LanguageCode(m_eTarget);
    m_eSource = LANG_NONE;
    m_eTarget = LANG_NONE;
}

// The key goes into a header line: a control character in it (a line
// break above all) would add header lines of its own.
bool CDeepL_Translator::I_KeyIsValid() const
{
    // An empty key passes this loop, so the callers test for that first.
    for (int i = 0; i < m_strKey.GetLength(); ++i)
        if (m_strKey[i] < 32 || m_strKey[i] == 127)
            return false;
    return true;
}

CString CDeepL_Translator::I_Send(CString script, LPCWSTR path, int* status)
{
    script.Replace(L"[<$$$KEY$$$>]", m_strKey);
    CString server = (m_bFreeAccount ? g_strFreeHost : g_strPaidHost) + path;
    // The request goes in through script and the answer comes back in the same variable, which is
    // why it is returned below.
    int result = CHttpCommunicator::Request(script, server, g_nPort, false, CString(), CString(), CString());
    if (status)
        *status = result;
    // Other results empty the text, so that an earlier "Quota exceeded" does not stick to a later
    // error.
    if (result == 429)
        m_strStatusText = L"Too many requests";
    else if (result == 456)
        m_strStatusText = L"Quota exceeded";
    else
        m_strStatusText.Empty();
    return script;
}

CString CDeepL_Translator::I_SendHttpPostRequest(CString& body)
{
    // The first line holds only the verb; host and path reach I_Send separately.
    CString script = L"POST \r\n"
                     L"Authorization: DeepL-Auth-Key [<$$$KEY$$$>]\r\n"
                     L"Content-Type: application/json\r\n"
                     L"User-Agent: CRy/1.0.0\r\n"
                     L"Content-Length: [<$$$LEN$$$>]\r\n"
                     L"\r\n";
    // The length counts the UTF-8 bytes that go out.
    script.Replace(L"[<$$$LEN$$$>]", CStringHelper::Format(L"%d", CHttpCommunicator::GetWireLength(body)));
    script += body;
    return I_Send(script, L"/v2/translate", nullptr);
}

CString CDeepL_Translator::TranslateText(CString text, TranslateLanguage target)
{
    // A translation that does not come back must not leave the last success standing.
    m_bOk = false;
    // Counted before the line breaks grow into tags: 500000 characters pass, 500001 do not.
    if (text.GetLength() > 500000) {
        m_strLastError = L"Error: Requested text is too long.";
        return CString();
    }
    if (m_strKey.IsEmpty()) {
        m_strLastError = L"No API key set.";
        return CString();
    }
    if (!I_KeyIsValid()) {
        m_strLastError = L"Invalid API key.";
        return CString();
    }
    m_eTarget = target;
    // Removing the carriage returns first makes each Windows line break a single tag: "a\r\nb"
    // becomes "a<br>b".
    text.Remove(L'\r');
    text.Replace(L"\n", L"<br>");
    I_SelectLanguage();
    text.Trim();

    CString body = L"{\"text\":[\"" + CQorJSON::I_Escape(text) + L"\"],\"target_lang\":\"" +
                   CQorJSON::I_Escape(m_strTargetLang) + L"\"";
    // Without source_lang, DeepL detects the language itself.
    if (!m_strSourceLang.IsEmpty())
        body += L",\"source_lang\":\"" + CQorJSON::I_Escape(m_strSourceLang) + L"\"";
    body += L"}";

    CString answer = I_SendHttpPostRequest(body);
    // Done on the raw answer, so the replies returned unparsed below get their line breaks too.
    answer.Replace(L"<br>", L"\r\n");

    CNoxJSON tree;
    tree.FromString(CNoxString((LPCWSTR)answer, CP_UTF8));
    CNoxJSON::JSON_VAR* translations = Member(tree, "translations");
    if (translations && !translations->m_strValue.IsEmpty()) {
        CNoxString inner = translations->m_strValue;
        // The value is the array as text. Trimming puts the brackets at the very ends, where Mid
        // cuts them off: [{"text":"Hallo"}] becomes {"text":"Hallo"}. One text was sent, so one
        // element is expected.
        inner.Trim();
        inner = inner.Mid(1, inner.GetLength() - 2);
        CNoxJSON element;
        element.FromString(inner);
        CNoxJSON::JSON_VAR* translated = Member(element, "text");
        if (!translated)
            return answer;
        m_bOk = true;
        return FromUtf8(translated->m_strValue);
    }
    // The status text is filled only for 429 and 456; after other results the message ends at the
    // colon.
    m_strLastError = L"Request replied with error: " + m_strStatusText;
    if (CNoxJSON::JSON_VAR* message = Member(tree, "message"))
        return L"Fehlermeldung von DeepL: " + FromUtf8(message->m_strValue);
    return answer;
}

CDeepL_Translator::USAGEDATA CDeepL_Translator::GetUsage()
{
    // Zeros come back for every failure as well, so they do not prove an unused account.
    USAGEDATA usage = {0, 0};
    if (m_strKey.IsEmpty())
        return usage;
    if (!I_KeyIsValid()) {
        m_strLastError = L"Invalid API key.";
        return usage;
    }
    CString script = L"GET \r\n"
                     L"Authorization: DeepL-Auth-Key [<$$$KEY$$$>]\r\n"
                     L"User-Agent: CRy/1.0.0\r\n"
                     L"\r\n";
    int status = 0;
    CString answer = I_Send(script, L"/v2/usage", &status);
    if (status != 200)
        return usage;
    CNoxJSON tree;
    tree.FromString(CNoxString((LPCWSTR)answer, CP_UTF8));
    // Keeps the low 32 bits; counts up to 2147483647 come through unchanged.
    if (CNoxJSON::JSON_VAR* count = Member(tree, "character_count"))
        usage.nCharacterCount = (int)(unsigned)(unsigned long long)count->m_strValue.ToInt64();
    if (CNoxJSON::JSON_VAR* limit = Member(tree, "character_limit"))
        usage.nCharacterLimit = (int)(unsigned)(unsigned long long)limit->m_strValue.ToInt64();
    return usage;
}
