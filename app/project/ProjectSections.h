// CProjectSections: the eight sections of one project in the order the
// project file stores them, with the two fixed sequences of loading and
// saving. The placed symbols and their port flags are owned here.
#pragma once
#include "ProjectFile.h"

class CProjectSections
{
public:
    CProjectSections() {}
    ~CProjectSections() { Clear(); }
    CProjectSections(const CProjectSections&) = delete;
    CProjectSections& operator=(const CProjectSections&) = delete;

    // Deletes the placed symbols, their port flags and the J1939 PGN records.
    void Clear();
    // The writers in file order; stops at the first that fails. On a file
    // that Open created they write into it. On an existing file (of any
    // version) the project is written whole into a new file of the current
    // tables, the old file becomes the newest numbered backup (P.bk0), and
    // file is left open on the new file; false leaves the old file in place.
    bool Save(CProjectFile& file);
    // The readers in file order; the command-line build leaves the history out.
    bool Load(CProjectFile& file, bool withHistory = true);

    CProjectFile::PROJECTINFO info;
    CProjectFile::PROJECTHISTORY history;
    CProjectFile::PROJECTCONFIG config;
    CProjectFile::CANMESSAGES messages;
    CProjectFile::CANOPEN canOpen;
    CProjectFile::SYMBOLLIST symbols;
    CProjectFile::LOCALIDLIST localIds;
    CProjectFile::PLACEMENTLIST placements;
    CProjectFile::PORTFLAGLIST portFlags;
    CProjectFile::WIRELIST wires;
    CProjectFile::SAEJ1939 j1939;

private:
    bool I_Write(CProjectFile& file);
};
