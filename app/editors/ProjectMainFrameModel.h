// CProjectMainFrameModel: the project model that a project window owns. The
// eight blocks of the project file with the placed symbols (four arrays in
// parallel: symbol, local id, placement, port flags) and the wires are one
// CProjectSections; the symbol index is derived from them. The undo stack
// holds up to 20 complete copies of the sheet. The logic sheet enters
// through IProjectSheet, so that the model works without a window.
#pragma once
#include "CodeGenContext.h"
#include "OutputSink.h"
#include "NoxArray.h"
#include <functional>
#include "ProjectFile.h"
#include "ProjectSections.h"
#include "SymbolContainer.h"

// What the model asks of the logic sheet.
class IProjectSheet
{
public:
    virtual ~IProjectSheet() {}
    // The two placed symbols that share the PageRefId of the symbol at
    // index; false when the symbol is no member of a complete pair.
    virtual bool GetPageRefPair(int index, int& first, int& second) = 0;
    // The ports of the symbol at index as its last drawing left them.
    virtual void GetPortRects(int index, CNoxArray<CSymbolContainer::PORTRECTINFO>& ports) = 0;
};

class CProjectMainFrameModel
{
public:
    // One undo step; owns its symbol copies and port-flag lists.
    struct SNAPSHOT
    {
        CArray<CSymbolContainer*, CSymbolContainer*> Symbols;
        CArray<CProjectFile::SYMBOLPAGEREF, const CProjectFile::SYMBOLPAGEREF&> PageRefs;
        CArray<int, int> LocalIds;
        CArray<CProjectFile::PORTNEGATIONS*, CProjectFile::PORTNEGATIONS*> PortNegations;
        CArray<CProjectFile::WIREDATA, const CProjectFile::WIREDATA&> Wires;
    };
    enum { MAX_SNAPSHOTS = 20, FIRST_LOCAL_ID = 1001 };

    CProjectMainFrameModel();
    virtual ~CProjectMainFrameModel();
    CProjectMainFrameModel(const CProjectMainFrameModel&) = delete;
    CProjectMainFrameModel& operator=(const CProjectMainFrameModel&) = delete;

    // Appends the placed symbol; a null port-flag list gets the default
    // one (inputs, then outputs). The model owns symbol and list from then.
    void AddSymbol(CProjectFile::SYMBOLINFO info);
    void DeleteSymbol(int index, bool withPartner);
    void DetachSymbolWires(int index);
    virtual void RebuildSymbolIndex();
    int NextLocalId() const;
    virtual void ClearProject();
    void RemoveForeignBusSymbols();
    // Deletes every placed hardware-template symbol; true when one went.
    bool RemoveTemplateSymbols();
    void SetCompiledLogicFile(CString path);

    // The code generator over the model, on a context of its own per call:
    // the logic C text (left in out), then the two CAN configuration pages
    // on the same context. The generator's alerts go to m_pOutput; it asks
    // the unit's information through m_ReadEcuInfo.
    virtual CString& GenerateLogicCode(CString& out);
    virtual bool GenerateCanConfig(DATAPAGE* pages, int = 0, int = 0);

    // Page references (PageReference.cpp): a pair of generated symbols that
    // carries a signal from sourcePage to targetPage, the IN symbol at
    // (x, y) on the source page with local id refId, the OUT symbol at
    // (x + 75, y) on the target page with the next local id. The page names
    // are those of m_Project.info.Pages, which the logic sheet keeps equal
    // to its tabs.
    void CreatePageReference(int refId, int sourcePage, int targetPage, int x, int y);
    CSymbolContainer* CreateInReferenceSymbol(int page, int = 0, int = 0);
    CSymbolContainer* CreateOutReferenceSymbol(int page, int = 0, int = 0);
    CString GetPageName(int page) const;

    void TakeSnapshot();
    bool RestoreSnapshot();
    void FreeSnapshot(SNAPSHOT* snapshot);
    void ClearSnapshots();
    int GetSnapshotCount() const { return m_Snapshots.GetSize(); }

    // The file's blocks and the parallel arrays of placed symbols and wires.
    CProjectSections m_Project;
    CNoxArray<CProjectFile::SYMBOLINFO> m_SymbolIndex;
    CNoxArray<SNAPSHOT*> m_Snapshots;
    IProjectSheet* m_pSheet;
    IOutputSink* m_pOutput;
    std::function<ECU_INFO*(ECU_INFO*)> m_ReadEcuInfo;

    bool m_bLoaded;
    bool m_bModified;
    bool m_bCompiled;
    CString m_strCompiledFile;
    CString m_strProjectPath;
    int m_nGlobalProgId;

protected:
    // Destroys the placed symbols and port-flag lists and empties the four
    // arrays and the wires.
    void I_FreeSheet();
    void I_DeleteAt(int index);
    void I_PrepareContext(CProjectFile::CODEGEN_CONTEXT& context);
};
