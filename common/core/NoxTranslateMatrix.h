// CNoxTranslateMatrix: the run-time translation table of the user interface.
//
// Rows are phrases, columns languages: column 0 of a row is the base phrase,
// column k its text in language k. Lookups scan every row from the last to
// the first, so a phrase added later wins over an earlier equal one.
#pragma once
#include "NoxString.h"
#include "NoxArray.h"

class CMN_API CNoxTranslateMatrix
{
public:
    typedef CNoxArray<CNoxString, const CNoxString&> ROW;

    CNoxTranslateMatrix();
    CNoxTranslateMatrix(const CNoxTranslateMatrix& other);
    CNoxTranslateMatrix& operator=(const CNoxTranslateMatrix& other);
    ~CNoxTranslateMatrix();

    void AddLanguage(CNoxString language);
    CNoxArray<CNoxString, const CNoxString&>* GetAvailableLanguages();

    // Appends a row holding only the base phrase; returns its index.
    int AddPhrase(CNoxString phrase);
    // Appends the next column of the row; a bad row index changes nothing.
    void AddTranslation(int row, CNoxString text);

    void SetCurLanguage(int language);
    int GetCurLanguage();

    // The phrase in the current language, or the phrase itself when the
    // table has no row or no column for it.
    CNoxString Translate(CNoxString phrase);
    // The base phrase whose text in the language (negative: the current one)
    // is the given text, or the text itself.
    CNoxString GetBasePhrase(CNoxString text, int language);

    // Removes all rows; languages and the current language stay.
    void Reset();

private:
    CNoxArray<ROW, const ROW&> m_Rows;
    CNoxArray<CNoxString, const CNoxString&> m_Languages;
    int m_nCurLanguage;
};
