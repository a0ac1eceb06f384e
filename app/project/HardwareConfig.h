// CHardwareConfig: one hardware description template (*.exf) - what a
// control unit offers: identity, description and the lists of inputs,
// outputs and modules with the symbol that stands for each entry. The file
// is an XML document enciphered with the data-file key, with the MD5
// trailer.
#pragma once
#include "Afx.h"
#include <functional>

class CQorXmlDomNode;

class CHardwareConfig
{
public:
    enum { MAX_ENTRIES = 50, MAX_MUTES = 50 };

    struct PORTENTRY
    {
        PORTENTRY();
        void Clear();
        CString name;
        CString symbol;   // symbol file name without ".sym"
        CString mutes[MAX_MUTES];
        int muteCount;
    };

    CHardwareConfig();

    // Reads a template; true when the record holds a device name afterwards.
    // A template whose digest does not match is loaded, with a warning.
    bool Load(CString path);
    // Writes the record to filePath.
    bool Save();
    // Moves one entry of "INPUT", "OUTPUT" or "MODUL" (any case): step -1/+1
    // swaps with the neighbour, -2/+2 moves to the first/last place.
    bool MovePort(CString kind, int index, int step);
    PORTENTRY* GetInput(int i);
    PORTENTRY* GetOutput(int i);
    PORTENTRY* GetModule(int i);
    // Removes entry i of its list: the later entries move up one place and
    // the freed last slot is emptied. Nothing for an index outside the list.
    void RemoveInput(int i);
    void RemoveOutput(int i);
    void RemoveModule(int i);
    // A new place for the file; the record then counts as not read from it.
    void SetFilePath(CString path);
    static void ReadPortLists(CQorXmlDomNode* list, PORTENTRY* entries, int* count);

    PORTENTRY inputs[MAX_ENTRIES];
    PORTENTRY outputs[MAX_ENTRIES];
    PORTENTRY modules[MAX_ENTRIES];
    int inputCount;
    int outputCount;
    int moduleCount;
    CString description;
    CString version;
    CString name;
    CString url;
    CString imageFile;
    CString filePath;
    CString folder;
    bool ext;
    bool dataLog;
    bool loaded;
    bool modified;
    WORD id;
    COleDateTime date;

    // Where warnings of Load go (the output pane in the program); null:
    // the debug trace.
    std::function<void(const CString&)> warn;

private:
    void I_Warn(const CString& text);
};
