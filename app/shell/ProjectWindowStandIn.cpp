#include "ProjectWindowStandIn.h"

CProjectMainFrame::CProjectMainFrame(int projectIndex, CWnd* parent)
    : m_bModified(false), m_bCompiled(false), m_pCanLib(new CPaneCanLib), m_pProjectView(new CPaneProjectView),
      m_nProjectIndex(projectIndex), m_nGlobalProgId(254)
{
    if (parent && parent->GetSafeHwnd()) {
        RECT r = {0, 0, 10, 10};
        CreateEx(0, AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1)), L"",
                 WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, r, parent, 134 + projectIndex);
    }
}

CProjectMainFrame::~CProjectMainFrame()
{
    if (GetSafeHwnd())
        DestroyWindow();
    delete m_pCanLib;
    delete m_pProjectView;
}

void CProjectMainFrame::ClearProject()
{
    m_ProjectInfo = CProjectFile::PROJECTINFO();
    m_Config = CProjectFile::PROJECTCONFIG();
    m_History.RemoveAll();
    m_SymbolInfo.RemoveAll();
}

void CProjectMainFrame::NewProject(bool) { ClearProject(); }

bool CProjectMainFrame::LoadProject(CString) { return false; }

bool CProjectMainFrame::SaveProject(CString path, bool)
{
    if (path.IsEmpty())
        return false;
    m_bModified = false;
    return true;
}

bool CProjectMainFrame::GenerateLogicCode(CString& code)
{
    code.Empty();
    return false;
}

bool CProjectMainFrame::GenerateCanConfig(DATAPAGE*) { return false; }

void CProjectMainFrame::SetCompiledLogicFile(CString path)
{
    m_strCompiledFile = path;
    if (!path.IsEmpty())
        m_bCompiled = true;
}

void CProjectMainFrame::SetGlobalProgId(int progId) { m_nGlobalProgId = progId; }
