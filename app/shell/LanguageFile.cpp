// The language file of the main window: "Languages.lpk" in the shared
// folder (a text database with the tables tLanguageInfo and tLanguageData)
// is read into the translation table at start-up; the import builds a new
// one from the translators' file "Translation.txt"; the language command
// chooses the language of the user interface.
#include "MFCApplication1Dlg.h"
#include "StringHelper.h"
#include "TextDB.h"
#include "TextDBStore.h"
#include <string>
#include <vector>

namespace
{
const wchar_t* const kLanguageFile = L"Languages.lpk";
const wchar_t* const kImportFile = L"Translation.txt";
const wchar_t* const kImportMarker = L"{0x50657672696E2D4C50}";
const wchar_t* const kHiddenMark = L"______";
const wchar_t* const kNoLanguage = L"Error importing language file: the import file holds no language";

CString SharedFile(const CString& shared, const wchar_t* name)
{
    if (shared.IsEmpty())
        return CString();
    CString path = shared;
    if (path.Right(1) != L"\\")
        path += L"\\";
    return path + name;
}

// Letters, digits and underscores, not beginning with a digit: only such a
// name is put into a statement as a column.
bool IsPlainIdentifier(const CString& name)
{
    if (name.IsEmpty())
        return false;
    for (int i = 0; i < name.GetLength(); ++i) {
        wchar_t c = name[i];
        bool letter = (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_';
        bool digit = c >= L'0' && c <= L'9';
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

// A stored text holds no quote, tab or line break: the statement language
// delimits texts with quotes and one row is one line.
CString Unmask(CString text)
{
    text.Replace(L"#tab#", L"\t");
    text.Replace(L"#\u00B4#", L"'");
    text.Replace(L"<lb>", L"\n");
    return text;
}

// The import's masking; "/t", "/n" and a written "\n" are the translators'
// spellings of a tab and a line break.
CString MaskImported(CString text)
{
    text.Replace(L"'", L"#\u00B4#");
    text.Replace(L"\t", L"#tab#");
    text.Replace(L"/t", L"#tab#");
    text.Replace(L"\\n", L"<lb>");
    text.Replace(L"/n", L"<lb>");
    return text;
}

bool ReadWholeFile(const CString& path, std::string& bytes)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, buffer, sizeof(buffer), &got, nullptr)) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        bytes.append(buffer, got);
    }
    CloseHandle(file);
    return ok;
}

CString FromUtf8(const std::string& line)
{
    if (line.empty())
        return CString();
    int n = MultiByteToWideChar(CP_UTF8, 0, line.data(), (int)line.size(), nullptr, 0);
    std::wstring wide((size_t)n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, line.data(), (int)line.size(), &wide[0], n);
    CString text(wide.c_str());
    text.Trim();
    return text;
}

// Lines end with a carriage return, a line feed after it belongs to the
// same end; a line feed alone ends a line too (files saved on other systems).
std::vector<std::string> SplitLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            line.push_back(c);
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

CString FromAnsiText(const CNoxString& text)
{
    const char* s = text.c_str();
    int n = MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0);
    if (n <= 1)
        return CString();
    std::vector<wchar_t> wide((size_t)n);
    MultiByteToWideChar(CP_ACP, 0, s, -1, wide.data(), n);
    return CString(wide.data());
}

struct IMPORTLINE
{
    bool bId = false;
    int nValue = 0;
    CString key;
    CString text;
};

// Closes and removes a half-built file on every way out.
struct CNewFileGuard
{
    CTextDB& db;
    CString path;
    bool keep = false;
    ~CNewFileGuard()
    {
        if (db.GetDBOpen())
            db.CloseDB();
        if (!keep && !path.IsEmpty())
            CXFile::Delete(path);
        // The commit's copy of the file before it (the empty file that was
        // created) goes as well, also after a successful import.
        if (!path.IsEmpty())
            CXFile::Delete(CTextDBStore::GetBackupPath(path));
    }
};
} // namespace

void CMFCApplication1Dlg::LoadTranslations()
{
    WriteLog(L"Loading translations");
    m_TranslateMatrix.Reset();
    CString path = SharedFile(m_AppSettings.Get(L"Path_Share").GetString(), kLanguageFile);
    CTextDB db;
    if (path.IsEmpty() || !db.OpenDB(path, true))
        return;

    struct LANGUAGECOLUMN
    {
        CString column;
        bool bHidden;
    };
    std::vector<LANGUAGECOLUMN> columns;
    if (db.SQL(L"select DisplayName, RefRow from tLanguageInfo order by id asc")) {
        for (; db.HasData(); db.NextDataSet()) {
            CString name = Unmask(db.GetField(L"DisplayName"));
            CString column = db.GetField(L"RefRow");
            LANGUAGECOLUMN entry;
            entry.column = IsPlainIdentifier(column) ? column : CString();
            entry.bHidden = name.Find(kHiddenMark) >= 0;
            columns.push_back(entry);
            if (!entry.bHidden)
                m_TranslateMatrix.AddLanguage(CNoxString((LPCTSTR)name, CP_ACP));
        }
    }
    // Element k of every row must be language k of the list: the visible
    // languages fill their columns first, in list order, the hidden ones
    // after them; a language without texts still takes its place in every
    // row (empty texts show the German phrase).
    std::vector<size_t> order;
    if (!columns.empty())
        order.push_back(0); // the base language: the rows' keys
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 1; i < columns.size(); ++i)
            if (columns[i].bHidden == (pass == 1))
                order.push_back(i);
    int phrases = 0;
    for (size_t n = 0; n < order.size(); ++n) {
        size_t i = order[n];
        const CString& column = columns[i].column;
        int row = 0;
        if (!column.IsEmpty() && db.SQL(L"select GERMAN, " + column + L" from tLanguageData")) {
            for (; db.HasData(); db.NextDataSet(), ++row) {
                CNoxString text((LPCTSTR)Unmask(db.GetField(column)), CP_ACP);
                if (n == 0)
                    m_TranslateMatrix.AddPhrase(text);
                else if (row < phrases)
                    m_TranslateMatrix.AddTranslation(row, text);
            }
        }
        if (n == 0)
            phrases = row;
        for (; row < phrases; ++row)
            m_TranslateMatrix.AddTranslation(row, CNoxString());
    }
    db.CloseDB();
}

void CMFCApplication1Dlg::OnLanguage(UINT id)
{
    int index = (int)id - ID_LANGUAGE_FIRST;
    CNoxArray<CNoxString, const CNoxString&>* languages = m_TranslateMatrix.GetAvailableLanguages();
    if (languages && index >= 0 && index < languages->GetSize()) {
        m_strLanguage = FromAnsiText((*languages)[index]);
        RyVariant value;
        m_AppSettings.Set(L"Language", value.Set(m_strLanguage));
        m_TranslateMatrix.SetCurLanguage(index);
        // The menu texts are still written in the previous language, which
        // the retranslation looks them up in.
        RetranslateUi();
        m_nLanguageIndex = index;
    }
    WriteSettings();
}

void CMFCApplication1Dlg::ImportTranslations()
{
    HCURSOR previous = ::SetCursor(::LoadCursorW(nullptr, (LPCWSTR)IDC_WAIT));
    struct CRestoreCursor
    {
        HCURSOR cursor;
        ~CRestoreCursor() { ::SetCursor(cursor); }
    } restore{previous};

    CString shared = m_AppSettings.Get(L"Path_Share").GetString();
    CString source = SharedFile(shared, kImportFile);
    std::string bytes;
    if (source.IsEmpty() || !ReadWholeFile(source, bytes))
        return;
    std::vector<std::string> raw = SplitLines(bytes);
    if (raw.empty() || FromUtf8(raw[0]).Find(kImportMarker) < 0)
        return;

    std::vector<IMPORTLINE> lines;
    bool inBlocks = false;
    for (size_t i = 1; i < raw.size(); ++i) {
        CString line = FromUtf8(raw[i]);
        bool id = line.Left(3) == L"ID:";
        if (!inBlocks && !id)
            continue;
        inBlocks = true;
        if (line.Left(1) == L"#" || line.Left(5) == L"_____")
            continue;
        IMPORTLINE entry;
        if (id) {
            entry.bId = true;
            entry.nValue = CStringHelper::ToInt(line.Mid(line.ReverseFind(L':') + 1));
        } else {
            int colon = line.Find(L':');
            entry.key = colon < 0 ? line : line.Left(colon);
            if (colon >= 0) {
                entry.text = line.Mid(colon + 1);
                entry.text.TrimLeft();
            }
        }
        lines.push_back(entry);
    }

    // The new file is built beside the old one, which it replaces only
    // once it is complete: a failed import keeps the languages there are.
    CString target = SharedFile(shared, kLanguageFile);
    CString fresh = target + L".new";
    CXFile::Delete(fresh);
    CTextDB db;
    CNewFileGuard guard{db, fresh};
    if (!db.CreateDB(fresh) || !db.OpenDB(fresh))
        return;

    int state = -1;
    bool tablesCreated = false;
    size_t languageCount = 0;
    int rowCounter = 0;
    std::vector<CString> keys, texts;
    CString statement;
    auto run = [&](const CString& text, bool keysPlain) {
        statement = text;
        if (keysPlain && db.SQL(text))
            return true;
        ShowMessage(L"Error importing language file", text, MB_ICONERROR);
        return false;
    };
    auto allPlain = [&]() {
        for (const CString& key : keys)
            if (!IsPlainIdentifier(key))
                return false;
        return true;
    };
    for (const IMPORTLINE& line : lines) {
        if (!line.bId) {
            keys.push_back(line.key);
            texts.push_back(line.text);
            continue;
        }
        if (state == 0) {
            // A language table without a language would make a file that
            // holds no language at all.
            if (keys.empty()) {
                ShowMessage(kNoLanguage, L"Import language", MB_ICONERROR);
                return;
            }
            bool plain = allPlain();
            if (!run(L"create table tLanguageInfo rows id number unique, RefRow text, DisplayName text", true))
                return;
            for (size_t k = 0; k < keys.size(); ++k) {
                CString insert =
                    CStringHelper::Format(L"insert into tLanguageInfo (id, RefRow, DisplayName) values (%d,'", (int)k) +
                    keys[k] + L"','" + MaskImported(texts[k]) + L"')";
                if (!run(insert, IsPlainIdentifier(keys[k])))
                    return;
            }
            CString create = L"create table tLanguageData rows id number unique";
            for (const CString& key : keys)
                create += L", " + key + L" text";
            if (!run(create, plain))
                return;
            tablesCreated = true;
            languageCount = keys.size();
        } else if (state > 0 && tablesCreated) {
            CString columnsList = L"id";
            CString values = CStringHelper::Format(L"%d", ++rowCounter);
            for (size_t k = 0; k < keys.size(); ++k) {
                columnsList += L", " + keys[k];
                values += L", '" + MaskImported(texts[k]) + L"'";
            }
            if (!run(L"insert into tLanguageData (" + columnsList + L") values (" + values + L")", allPlain()))
                return;
        }
        state = line.nValue;
        keys.clear();
        texts.clear();
    }
    // A damaged or truncated import may parse without a fault and still
    // hold no language or no phrase: such a file would wipe every
    // translation there is, so it is refused and the old file stays.
    if (languageCount == 0 || rowCounter == 0) {
        ShowMessage(languageCount == 0 ? kNoLanguage : L"Error importing language file: the import file holds no phrase",
                    L"Import language", MB_ICONERROR);
        return;
    }
    if (!db.SQL(L"commit")) {
        ShowMessage(L"Error importing language file", statement, MB_ICONERROR);
        return;
    }
    db.CloseDB();
    // The committed file takes the old one's place in one step; the old one
    // is kept beside it as the backup.
    std::string image;
    if (!ReadWholeFile(fresh, image) ||
        !CXFile::SaveReplacing(target, (const BYTE*)image.data(), image.size(), target + L".bak")) {
        ShowMessage(L"Error importing language file", target, MB_ICONERROR);
        return;
    }
    ShowMessage(L"Language imported successfully", L"Import language", MB_ICONINFORMATION);
}
