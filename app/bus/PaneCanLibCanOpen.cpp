// The CAN pane's CANopen side: the dictionary objects and protocol services
// of the pane's project as plain lines of the tree, and their symbols. The
// lines, the slot numbering and the symbols themselves come from
// CCanOpenPaneItems and CCanOpenBusSymbols, which need no window.
#include "PaneCanLib.h"

#include "CanOpenBusSymbols.h"
#include "CanOpenPaneItems.h"
#include "NoxSettings.h"

void CPaneCanLib::FillCanOpenItems()
{
    if (!m_pProject || !m_Tree.GetSafeHwnd())
        return;
    CANOPEN_PANE_FILL fill;
    CCanOpenPaneItems::BuildForProject(*m_pProject, fill);

    m_Tree.LockUpdate(true);
    CFont* font = GetSafeHwnd() ? GetFont() : nullptr;
    const COLORREF highlight = m_pLook ? m_pLook->Col_MenuHighlightColor : CNoxSettings().Col_MenuHighlightColor;
    for (const CANOPEN_PANE_LINE& entry : fill.Lines) {
        if (entry.eKind == CANOPEN_PANE_LINE::SEPARATOR) {
            AddSeparatorLine();
            continue;
        }
        const int line = m_Tree.InsertLine(-1);
        if (line < 0)
            continue;
        if (entry.eKind == CANOPEN_PANE_LINE::TITLE) {
            m_Tree.ModifyCellStyleEx(0, line, 0, CCanOpenPaneItems::TITLE_STYLE_EX_ADD);
            m_Tree.ModifyCellStyle(0, line, CCanOpenPaneItems::TITLE_STYLE_REMOVE, CCanOpenPaneItems::TITLE_STYLE_ADD);
            if (font)
                m_Tree.SetCellFont(0, line, font);
            m_Tree.SetCellText(0, line, entry.strText);
            m_Tree.SetCellBkColor(0, line, highlight);
            continue;
        }
        if (font)
            m_Tree.SetCellFont(0, line, font);
        m_Tree.SetToolTip(0, line, entry.strText);
        m_Tree.SetCellText(0, line, entry.strText);
        for (const auto& attribute : entry.Attributes)
            m_Tree.SetUserAttrib(0, line, attribute.first, attribute.second);
    }
    m_Tree.LockUpdate(false);
    m_Tree.Redraw();
    CCanOpenPaneItems::ShowWarnings(this, fill);
}

bool CPaneCanLib::CreateCanOpenSymbol(WORD index, int subIndex, bool write)
{
    m_Symbol.Reset();
    if (!m_pProject)
        return false;
    return CCanOpenBusSymbols::Create(m_pProject->m_Project.canOpen, index, subIndex, write, m_Symbol);
}
