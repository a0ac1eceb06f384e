// The import of enciphered exchange projects (*.exf) of the first-generation
// tool: CProjectFile::ImportExf deciphers the file, reads its XML document
// into a working set and writes the working set into "<path>.vdp" beside
// it. The document is a PLCopen TC6 project: a content header whose
// additional data holds the history, the configuration, the CAN messages
// and an information text, and the types with one program of function
// blocks, whose definitions carry the blocks' data types and code.
//
// The readers (ExfRead*) take element names and attribute names in any
// case, read numbers with CStringHelper::ToInt and take texts unchanged;
// what they do not know they skip. They write only into the working set
// that m_ImportContext points to while an import runs.
#pragma once
#include "ProjectFile.h"

struct CProjectFile::IMPORTCONTEXT
{
    IMPORTCONTEXT() {}
    // Deletes the symbols, placements and port-flag lists of the blocks.
    ~IMPORTCONTEXT();
    IMPORTCONTEXT(const IMPORTCONTEXT&) = delete;
    IMPORTCONTEXT& operator=(const IMPORTCONTEXT&) = delete;

    PROJECTINFO info;
    PROJECTHISTORY history;
    PROJECTCONFIG config;
    CANMESSAGES messages;
    CNoxArray<SYMBOLINFO> blocks;        // owned, in document order
    CNoxArray<WIRECONNECT> connections;  // in document order
    bool hasProgram = false;             // a POU of type program was read
};

// The code of a block type is told by the path of the namespace URI of its
// data element; scheme and host are not compared (files of different
// exporter releases name different hosts).
namespace ExfNamespace {
const wchar_t* const INITIALIZATION = L"/xml/vandrel/initialization";
const wchar_t* const TRANSFORMATION = L"/xml/vandrel/transformation";
// The path of a URI ("scheme://host/path?query#fragment" gives "/path");
// a text without "://" is taken as a path.
CString GetPath(const CString& uri);
} // namespace ExfNamespace
