// The import driver: deciphering, parsing, the working set and writing the
// new project file. The section readers are in ExfImportSections.cpp.
#include "ExfImport.h"
#include "Encryption.h"
#include "ProjectBackups.h"
#include "QorXmlDom.h"
#include "StringHelper.h"
#include "SymbolContainer.h"
#include "XFile.h"
#include "AfxWin.h"

// The context owns the three raw pointers of each block. It is a local of ImportExf, so this runs
// on every way out of the import, and the lists that I_WriteImport builds from these pointers must
// not be used after that.
CProjectFile::IMPORTCONTEXT::~IMPORTCONTEXT()
{
    for (int i = blocks.GetSize() - 1; i >= 0; --i) {
        delete blocks[i].symbol;
        delete blocks[i].placement;
        delete blocks[i].portFlags;
    }
    blocks.RemoveAll();
}

CString ExfNamespace::GetPath(const CString& uri)
{
    CString path = uri;
    int scheme = path.Find(L"://");
    if (scheme >= 0) {
        // The search starts behind the three characters of the separator, whose own slashes would
        // otherwise be found first.
        int slash = path.Find(L'/', scheme + 3);
        path = slash < 0 ? CString() : path.Mid(slash);
    }
    int end = path.FindOneOf(L"?#");
    if (end >= 0)
        path = path.Left(end);
    return path;
}

// Appends a line to the report and returns false, so that a failing step can report and leave in
// one statement. Earlier lines stay. ImportExf also uses it for a mere notice, ignoring the result
// and carrying on.
bool CProjectFile::I_ImportFail(const CString& reason)
{
    if (!m_ImportReport.IsEmpty())
        m_ImportReport += L"\r\n";
    m_ImportReport += reason;
    return false;
}

namespace {

// The companions a project file written as target leaves: the file itself
// and the commit backup of the database engine.
void _I_DeleteWritten(const CString& target)
{
    CXFile::Delete(target);
    CXFile::Delete(target + L".bkp");
}

} // namespace

// Runs the import in stages: decipher and verify, read the XML into the context, write a temporary
// project, swap it in for the target and open it. The current project is closed first, so after a
// failed import no project is open and m_ImportReport tells why.
bool CProjectFile::ImportExf(CString path)
{
    CWaitCursor wait;
    Close();
    m_ImportReport.Empty();

    IMPORTCONTEXT context;
    m_ImportContext = &context;
    // Declared after context and therefore destroyed before it: m_ImportContext is null again by
    // the time the context frees its blocks, on early returns too.
    struct RESET
    {
        CProjectFile* file;
        ~RESET() { file->m_ImportContext = nullptr; }
    } reset{this};
    // The suffix is appended, not exchanged: plant.exf becomes plant.exf.vdp.
    const CString newPath = path + L".vdp";

    CString text;
    {
        CEncryption cipher(CEncryption::GetDataFileKey());
        CString storedMd5;
        bool md5Matches = false;
        BYTE* data = nullptr;
        int length = 0;
        if (!cipher.LoadCryptFile(path, &storedMd5, &md5Matches, &data, &length))
            return I_ImportFail(CStringHelper::Format(L"Die Datei %s kann nicht gelesen werden.", path.GetString()));
        // The text ends at the first zero byte or at length, whichever comes first, so padding
        // after a terminator does not reach the parser.
        int n = 0;
        while (data && n < length && data[n])
            ++n;
        std::wstring wide = AfxCodePageToWide((LPCSTR)data, n, CP_ACP);
        // Released before the checksum tests, whose early returns would otherwise leak the buffer.
        delete[] data;
        text = CString(wide.c_str(), (int)wide.size());
        if (storedMd5.IsEmpty())
            return I_ImportFail(CStringHelper::Format(
                L"Die Datei %s hat keine Pr\u00fcfsumme und wird nicht importiert.", path.GetString()));
        // A damaged or altered body would be imported as a wrong project.
        if (!md5Matches)
            return I_ImportFail(CStringHelper::Format(
                L"Die Pr\u00fcfsumme der Datei %s stimmt nicht: die Datei ist besch\u00e4digt und wird nicht importiert.",
                path.GetString()));
    }

    bool hasProgram = false;
    {
        CQorXmlDom document;
        CQorXmlDomNode* root = document.CreateInMemory();
        if (!root)
            return I_ImportFail(L"Das XML-Dokument kann nicht angelegt werden.");
        CQorXmlDomNode* top = document.ToXml(root, text, false);
        if (!top)
            return I_ImportFail(CStringHelper::Format(L"Der Inhalt der Datei %s ist kein lesbares XML.",
                                                      path.GetString()));
        // The project element may be the top node itself or the first child of a wrapper named
        // XML; both shapes are accepted, in any letter case.
        CQorXmlDomNode* project = top;
        if (top->GetName().CompareNoCase(L"XML") == 0 && top->GetChild(0))
            project = top->GetChild(0);
        if (project->GetName().CompareNoCase(L"PROJECT") != 0) {
            // The name is taken before the tree goes; a root of any length
            // from an outside file is shortened for the report.
            CString rootName = project->GetName();
            // A name of 70 characters is reported as its first 64 followed by three dots.
            const int shown = 64;
            if (rootName.GetLength() > shown)
                rootName = rootName.Left(shown) + L"...";
            delete top;
            document.Close();
            return I_ImportFail(CStringHelper::Format(L"Die Datei %s enth\u00e4lt kein Projekt (Wurzel %s).",
                                                      path.GetString(), rootName.GetString()));
        }
        // GetChild returns null past the last child, which ends the loop. Children with other
        // names are skipped without a report.
        for (int i = 0; CQorXmlDomNode* child = project->GetChild(i); ++i) {
            CString name = child->GetName();
            if (name.CompareNoCase(L"CONTENTHEADER") == 0)
                ExfReadContentHeader(child);
            else if (name.CompareNoCase(L"TYPES") == 0)
                ExfReadTypes(child);
        }
        hasProgram = context.hasProgram;
        delete top;
        document.Close();
    }
    // Without its program the file is not a whole project: the import would
    // make an empty logic out of it.
    if (!hasProgram)
        return I_ImportFail(CStringHelper::Format(L"Die Datei %s enth\u00e4lt kein Programm (POU vom Typ program).",
                                                  path.GetString()));

    // Written beside the target first: an incomplete project never takes the
    // place of the target, and an earlier import of the same file is kept as
    // a backup before it is replaced.
    const CString written = newPath + L".tmp";
    // Clears what an interrupted earlier import may have left under the temporary name, so that
    // writing starts without an old file.
    _I_DeleteWritten(written);
    if (!I_WriteImport(written)) {
        _I_DeleteWritten(written);
        return false;
    }
    if (CXFile::Exists(newPath)) {
        // Nothing at the target has been deleted by this function yet, so when the backup fails
        // only the temporary file is removed and the import stops.
        if (!CProjectBackups::RotateBackups(newPath)) {
            _I_DeleteWritten(written);
            return I_ImportFail(CStringHelper::Format(L"Die vorhandene Datei %s kann nicht gesichert werden.",
                                                      newPath.GetString()));
        }
        CXFile::Delete(newPath);
        // A notice, not a failure: the user learns under which name the former file is kept, and
        // the import goes on.
        I_ImportFail(CStringHelper::Format(L"Die vorhandene Datei %s wurde als %s gesichert.", newPath.GetString(),
                                           CProjectBackups::GetBackupPath(newPath, 0).GetString()));
    }
    if (!CXFile::Rename(written, newPath)) {
        _I_DeleteWritten(written);
        return I_ImportFail(CStringHelper::Format(L"Die Datei %s kann nicht angelegt werden.", newPath.GetString()));
    }
    // After the rename the temporary project itself is gone; this call is for the engine's .bkp
    // companion, which still carries the temporary name.
    _I_DeleteWritten(written);
    // A failure here leaves the new file in place; only this object is closed again.
    if (!Open(newPath, true)) {
        Close();
        return I_ImportFail(CStringHelper::Format(L"Die Datei %s kann nicht ge\u00f6ffnet werden.",
                                                  newPath.GetString()));
    }
    return true;
}

// Writes the collected context to target and proves that it can be opened. It needs
// m_ImportContext, which ImportExf sets, and leaves removing a partial file to that caller.
bool CProjectFile::I_WriteImport(const CString& target)
{
    IMPORTCONTEXT& context = *m_ImportContext;
    context.history.Loaded = true;

    SYMBOLLIST symbols;
    LOCALIDLIST localIds;
    PLACEMENTLIST placements;
    PORTFLAGLIST portFlags;
    // The four lists are filled in step: the same index in each describes the same block, and
    // WriteSymbols receives them together. Skipping an entry in one list would shift the
    // assignment of all later blocks.
    for (int i = 0; i < context.blocks.GetSize(); ++i) {
        SYMBOLINFO& block = context.blocks[i];
        symbols.Add(block.symbol);
        localIds.Add(block.symbol->GetLocalID());
        placements.Add(*block.placement);
        portFlags.Add(block.portFlags);
    }
    WIRELIST wires;
    // A wire names its ends by local ID and port name, not by list position; the IDs are of the
    // kind collected in localIds above.
    for (int i = 0; i < context.connections.GetSize(); ++i) {
        const WIRECONNECT& connection = context.connections[i];
        WIREDATA wire;
        wire.StartSymbolLID = connection.SourceLocalID;
        wire.EndSymbolLID = connection.TargetLocalID;
        wire.OutName = connection.SourcePort;
        wire.InName = connection.TargetPort;
        wires.Add(wire);
    }

    // A separate object does the writing, so this one stays closed until ImportExf opens the
    // finished file.
    CProjectFile file;
    LPCWSTR failed = nullptr;
    // The chain stops at the first step that fails, and failed then holds that step's name for the
    // report. It stays null only when all seven steps succeeded.
    if (!file.Open(target, false))
        failed = L"Anlegen der Projektdatei";
    else if (!file.WriteProjectInfo(context.info))
        failed = L"Projektinformation";
    else if (!file.WriteHistory(context.history))
        failed = L"Historie";
    else if (!file.WriteConfig(context.config))
        failed = L"Konfiguration";
    else if (!file.WriteCanMessages(context.messages))
        failed = L"CAN-Botschaften";
    else if (!file.WriteSymbols(symbols, localIds, placements, portFlags))
        failed = L"Symbole";
    else if (!file.WriteWires(wires))
        failed = L"Verbindungen";
    CString engineError;
    // Fetched before Close, while the file object still stands as the failed step left it.
    file.GetLastError(&engineError);
    file.Close();
    if (failed)
        return I_ImportFail(CStringHelper::Format(L"Import abgebrochen beim Schreiben: %s (%s).", failed,
                                                  engineError.GetString()));
    // The engine reports a commit that could not write as done: the file is
    // read back before it replaces anything.
    CProjectFile check;
    if (!check.Open(target, true))
        return I_ImportFail(CStringHelper::Format(L"Die geschriebene Datei %s ist nicht lesbar.", target.GetString()));
    // Closed before returning, because the caller renames the file next and Windows normally
    // refuses that while it is open.
    check.Close();
    return true;
}
