/*
 * Keeps phrases with their translations and looks them up in both directions by a linear scan.
 * AddPhrase starts a row and AddTranslation extends it, so the order of the calls decides which
 * language a text belongs to. The list of language names is not consulted by the lookups.
 */
#include "NoxTranslateMatrix.h"

CNoxTranslateMatrix::CNoxTranslateMatrix() : m_nCurLanguage(0) {}

CNoxTranslateMatrix::CNoxTranslateMatrix(const CNoxTranslateMatrix& other)
    : m_Rows(other.m_Rows), m_Languages(other.m_Languages), m_nCurLanguage(other.m_nCurLanguage)
{
}

CNoxTranslateMatrix& CNoxTranslateMatrix::operator=(const CNoxTranslateMatrix& other)
{
    if (this != &other) {
        m_Rows = other.m_Rows;
        m_Languages = other.m_Languages;
        m_nCurLanguage = other.m_nCurLanguage;
    }
    return *this;
}

CNoxTranslateMatrix::~CNoxTranslateMatrix() {}

void CNoxTranslateMatrix::AddLanguage(CNoxString language) { m_Languages.Add(language); }

CNoxArray<CNoxString, const CNoxString&>* CNoxTranslateMatrix::GetAvailableLanguages()
{
    return &m_Languages;
}

int CNoxTranslateMatrix::AddPhrase(CNoxString phrase)
{
    ROW row;
    row.Add(phrase);
    return m_Rows.Add(row);
}

// The first call after AddPhrase fills column 1, the next column 2; a language cannot be skipped
// without shifting the later texts.
void CNoxTranslateMatrix::AddTranslation(int row, CNoxString text)
{
    ROW* r = m_Rows.GetPtrAt(row);
    if (r)
        r->Add(text);
}

void CNoxTranslateMatrix::SetCurLanguage(int language) { m_nCurLanguage = language; }

int CNoxTranslateMatrix::GetCurLanguage() { return m_nCurLanguage; }

CNoxString CNoxTranslateMatrix::Translate(CNoxString phrase)
{
    for (int i = m_Rows.GetSize() - 1; i >= 0; --i) {
        ROW* r = m_Rows.GetPtrAt(i);
        // Column 0 needs no null check because AddPhrase puts the base phrase into each row it
        // creates.
        if (!(*r->GetPtrAt(0) == phrase))
            continue;
        // The first matching row decides: if it lacks the column, the phrase comes back and
        // earlier equal rows are not tried.
        CNoxString* text = r->GetPtrAt(m_nCurLanguage);
        return text ? *text : phrase;
    }
    return phrase;
}

CNoxString CNoxTranslateMatrix::GetBasePhrase(CNoxString text, int language)
{
    if (language < 0)
        language = m_nCurLanguage;
    for (int i = m_Rows.GetSize() - 1; i >= 0; --i) {
        ROW* r = m_Rows.GetPtrAt(i);
        CNoxString* column = r->GetPtrAt(language);
        if (column && *column == text)
            return *r->GetPtrAt(0);
    }
    return text;
}

void CNoxTranslateMatrix::Reset() { m_Rows.RemoveAll(); }
