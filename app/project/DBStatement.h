// CDBStatement: THE way this program puts values into a statement of the
// text database. Every statement with a text parameter is built here, so
// that no text can carry an apostrophe into a literal (which would end the
// literal early and let the rest of the text become statement words).
//
//     CString sql = CDBStatement::Build(CDBStatement::ESCAPE_SYMBOL,
//         L"insert into tPorts (SymbolIndex, Name) values (%d, '%s')",
//         {symbolId, port.Name});
//
// Placeholders are those of printf ("%d", "%.2d", "%I64u", "%f", "%s",
// "%%"); the arguments are typed (int, 64-bit, double, text), so nothing
// passes through "...". Every "%s" argument is escaped with the statement's
// escape family, or with the family given to that one argument by
// CDBStatement::Text. A placeholder without a fitting argument makes the
// whole result empty, which the engine refuses as a statement.
//
// Readers undo the escape of the column's family with Unescape. The
// families SYMBOL, PROJECT and COMMENT also give the tab and their own
// sequence a stored form (DBStatement.cpp), so that their texts come back
// as they were written.
//
// Escape families (stored files depend on them; never change them):
//   ESCAPE_SYMBOL   "'" <-> "{´}"  the symbol tables (names, paths, texts,
//                                 property descriptions, code texts)
//   ESCAPE_COMMENT  "'" <-> "´´"   attachment comments of the symbol tables
//   ESCAPE_PROJECT  "'" <-> "~´"   the project file's own tables
//   ESCAPE_DOUBLED  "'" <-> "''"   CANopen value texts of the project file
//   ESCAPE_ACUTE    "'"  -> "´"    elsewhere (CTextDB::EncodeDBString); one way
//   ESCAPE_NONE     for texts that hold no apostrophe by construction
//                   (words of the program, scrambled code); a stray one
//                   still becomes "´" so that it cannot end the literal
#pragma once
#include "Afx.h"
#include <initializer_list>

class CDBStatement
{
public:
    enum ESCAPE { ESCAPE_SYMBOL, ESCAPE_COMMENT, ESCAPE_PROJECT, ESCAPE_DOUBLED, ESCAPE_ACUTE, ESCAPE_NONE };

    // One typed argument of Build.
    class Arg
    {
    public:
        Arg(int value) : m_Kind(INTEGER), m_Integer(value) {}
        Arg(unsigned int value) : m_Kind(INTEGER), m_Integer(value) {}
        Arg(long value) : m_Kind(INTEGER), m_Integer(value) {}
        Arg(unsigned long value) : m_Kind(INTEGER), m_Integer((long long)value) {}
        Arg(long long value) : m_Kind(INTEGER), m_Integer(value) {}
        Arg(unsigned long long value) : m_Kind(INTEGER), m_Integer((long long)value) {}
        Arg(double value) : m_Kind(REAL), m_Real(value) {}
        Arg(const CString& text) : m_Kind(TEXT), m_Text(text), m_bOwnEscape(false) {}
        Arg(LPCWSTR text) : m_Kind(TEXT), m_Text(text), m_bOwnEscape(false) {}
        Arg(const CString& text, ESCAPE escape)
            : m_Kind(TEXT), m_Text(text), m_bOwnEscape(true), m_Escape(escape)
        {
        }

    private:
        friend class CDBStatement;
        enum KIND { INTEGER, REAL, TEXT };
        KIND m_Kind;
        long long m_Integer = 0;
        double m_Real = 0.0;
        CString m_Text;
        bool m_bOwnEscape = false;
        ESCAPE m_Escape = ESCAPE_NONE;
    };

    // The statement with its placeholders filled; empty when the arguments
    // do not fit the placeholders.
    static CString Build(ESCAPE escape, LPCWSTR format, std::initializer_list<Arg> args);

    // A text argument with an escape family of its own.
    static Arg Text(const CString& text, ESCAPE escape) { return Arg(text, escape); }

    static CString Escape(const CString& text, ESCAPE escape);
    static CString Unescape(const CString& text, ESCAPE escape);
};
