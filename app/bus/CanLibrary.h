// CCanLibrary: a CAN message library file (*.kcl), a text database that
// keeps reusable CAN variables sorted into named groups.
//
//   tProperties (Property, Value, ExtraInfo): the version row
//       ('Version', '1', 'DB-Version') and one row per group
//       ('CAN_PATH', <group>, <company text or empty>)
//   tCanLib (Library, VarName, Direction, MsgID, Offset, Length, Extended):
//       one row per variable; Library is the group's name, Direction "Tx"
//       or "Rx", Extended 1 for a 29-bit identifier
//
// Every text goes into its statement through CDBStatement with the acute
// family: a single quote is stored as an acute accent and never turned
// back (a tab becomes four blanks, as the engine stores it), so names are
// handed in and shown in that stored form. Every
// statement passes through Run, one place that a test can watch. Every
// change is committed when it is made.
#pragma once
#include "Afx.h"
#include "TextDB.h"
#include <vector>

class CCanLibrary
{
public:
    struct GROUP
    {
        CString Name;
        CString Company;   // ExtraInfo: the company of an imported group
    };
    struct VARIABLE
    {
        CString VarName;
        bool IsTx = false;
        DWORD MsgID = 0;
        int Offset = 0;
        int Length = 0;
        bool Extended = false;
    };

    CCanLibrary() {}
    virtual ~CCanLibrary() { Close(); }
    CCanLibrary(const CCanLibrary&) = delete;
    CCanLibrary& operator=(const CCanLibrary&) = delete;

    // A name in its stored form (' becomes ´).
    static CString Mask(const CString& name);

    // Creates a new library at path (no file may stand there) and opens it.
    // On failure the file it created is deleted and the library open before
    // is open again.
    bool Create(const CString& path);
    // Opens the library at path when its version row holds a non-zero
    // number; otherwise the library open before is open again.
    bool Open(const CString& path);
    // Closes without a commit (every change was committed when made).
    void Close();

    bool IsOpen() { return m_DB.GetDBOpen(); }
    const CString& GetPath() const { return m_strPath; }
    // The version read from the open library (0 when none is open).
    int GetVersion();

    // The groups by ascending name; false when the statement failed.
    bool ListGroups(std::vector<GROUP>& groups);
    bool GroupExists(const CString& group);
    bool AddGroup(const CString& group);
    bool RenameGroup(const CString& newName, const CString& oldName);
    // Deletes the group row and the group's variables.
    bool DeleteGroup(const CString& group);
    // The group row of an imported group, with its company text; not
    // committed (the import commits once after its variables).
    bool AddImportedGroup(const CString& group, const CString& company);

    // The variables of a group, Tx before Rx, each by ascending name.
    bool ListVariables(const CString& group, std::vector<VARIABLE>& variables);
    // Whether the group holds the name in either direction.
    bool VariableExists(const CString& group, const CString& name);
    bool VariableExists(const CString& group, const CString& name, bool isTx);
    // Adds a variable without commit.
    bool AddVariable(const CString& group, const VARIABLE& variable);
    bool RenameVariable(const CString& group, bool isTx, const CString& newName, const CString& oldName);
    bool DeleteVariable(const CString& group, bool isTx, const CString& name);
    bool Commit();

protected:
    // Runs one statement on the open library.
    virtual bool Run(const CString& statement);
    CTextDB m_DB;

private:
    bool I_OpenChecked(const CString& path);
    void I_Reopen(const CString& previous);
    bool I_Select(const CString& statement);

    CString m_strPath;
};
