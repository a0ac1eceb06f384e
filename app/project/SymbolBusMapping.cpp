// Bus symbols: their kind, the renumbering of the bus-table indexes in their
// BODY code, and the small helpers of drawing and editing.
#include "SymbolContainer.h"
#include "StringHelper.h"
#include "VectorGraphItem.h"
#include <algorithm>

// The last property with a known marker decides, compared with exact case. The description is
// tested inside the loop, so a symbol without properties has no kind even if it is described as
// CAN_Variable.
CString CSymbolContainer::GetBusKind()
{
    for (int i = m_Properties.GetSize() - 1; i >= 0; --i) {
        if (m_strDescription == L"CAN_Variable")
            return m_strDescription;
        const CString& desc = m_Properties[i].Desc;
        if (desc == L"CAN_MSG" || desc == L"CAN_CTRL" || desc == L"J1939_MSG" || desc == L"CANOPEN")
            return desc;
    }
    return CString();
}

// Replaces whatever stands between the first _F_BLOCK_TX and the next _os by n + 1: with n = 2,
// "_F_BLOCK_TX0_os" becomes "_F_BLOCK_TX3_os". Later occurrences keep their number, and without a
// following _os the code stays as it is.
void CSymbolContainer::MapTxBlocks(int n)
{
    CString line;
    line.Format(L"Scntr TxBlockStMID in tc \"%s\"", m_strBodyCode.GetString());
    I_Trace(line, 1);
    const CString token = L"_F_BLOCK_TX";
    int p = m_strBodyCode.Find(token);
    // Searched from p on, since an _os ahead of the token does not end it.
    int q = p >= 0 ? m_strBodyCode.Find(L"_os", p) : -1;
    if (p >= 0 && q > p)
        m_strBodyCode = m_strBodyCode.Left(p) + token + CStringHelper::ToText(n + 1) + m_strBodyCode.Mid(q);
    line.Format(L"Scntr TxBlockStMID out tc \"%s\"", m_strBodyCode.GetString());
    I_Trace(line, 1);
}

// Rewrites the first occurrence of each of four array accesses: the two value arrays get varIndex,
// the received and trigger arrays get msgIndex.
void CSymbolContainer::MapCanVariables(int varIndex, int msgIndex)
{
    CString line;
    line.Format(L"CAN_SetVarID(%d, %d) (sid %d)", varIndex, msgIndex, m_nSymbolID);
    I_Trace(line, 1);
    line.Format(L"tc IN: \"%s\"", m_strBodyCode.GetString());
    I_Trace(line, 2);
    struct TOKEN
    {
        const wchar_t* text;
        int value;
    };
    const TOKEN tokens[] = {
        {L"os_iaRxVarValue[", varIndex},
        {L"os_cRxMsgReceived_os[", msgIndex},
        {L"_iaTxVarValue_os[", varIndex},
        {L"os_F_TriggerTx_os._F_TRIGGER_TX[", msgIndex},
    };
    // Kept for the trace alone: the places of the last token found, or -1 when none was.
    int lastP = -1, lastE = -1;
    for (const TOKEN& token : tokens) {
        // Each search runs on the code as the tokens before it left it, because a longer or
        // shorter index moves the text behind it.
        int p = m_strBodyCode.Find(token.text);
        if (p < 0)
            continue;
        int e = m_strBodyCode.Find(L"]", p);
        lastP = p;
        lastE = e;
        // Without a closing bracket e is -1 and the access is left unchanged.
        if (e > p)
            m_strBodyCode = m_strBodyCode.Left(p) + token.text + CStringHelper::ToText(token.value) +
                            m_strBodyCode.Mid(e);
    }
    line.Format(L"p: %d  e: %d  ttVI: %s  ttMI: %s", lastP, lastE, CStringHelper::ToText(varIndex).GetString(),
                CStringHelper::ToText(msgIndex).GetString());
    I_Trace(line, 2);
    line.Format(L"tc OUT: \"%s\"", m_strBodyCode.GetString());
    I_Trace(line, 2);
}

// Unlike the other two, rewrites every closed occurrence, and puts n in as it is, without adding
// 1.
void CSymbolContainer::MapCanOpenPointers(int n)
{
    CString before = m_strBodyCode;
    const CString token = L"os_CanOpenPointer[";
    int from = 0;
    for (;;) {
        int p = m_strBodyCode.Find(token, from);
        if (p < 0)
            break;
        int e = m_strBodyCode.Find(L"]", p + token.GetLength());
        if (e < 0)
            break;
        CString index = CStringHelper::ToText(n);
        m_strBodyCode = m_strBodyCode.Left(p + token.GetLength()) + index + m_strBodyCode.Mid(e);
        // Continues behind the closing bracket, counted with the length of the new index; going on
        // from p would find the same token for ever.
        from = p + token.GetLength() + index.GetLength() + 1;
    }
    // The second text is the code after the rewrite.
    CString line;
    line.Format(L"Scntr CanOpen stvid in tc \"%s\" => \"%s\"", before.GetString(), m_strBodyCode.GetString());
    I_Trace(line, 1);
}

void CSymbolContainer::UpdateTagTexts()
{
    for (int i = m_GfxItems.GetSize() - 1; i >= 0; --i) {
        GFXITEM& item = m_GfxItems[i];
        if (item.Type != VECTORGRAPH_ITEM::TAG)
            continue;
        // Of several properties with the same name the last one supplies the text; a tag without a
        // property keeps its old text.
        for (int k = m_Properties.GetSize() - 1; k >= 0; --k) {
            const PROPERTY& property = m_Properties[k];
            if (property.Name != item.UTag)
                continue;
            // Types other than bool show the low 16 bits in hex, so 65537 appears as 0x0001.
            if (property.Type == PROP_BOOL)
                item.UValue = property.Value != 0 ? L"true" : L"false";
            else
                item.UValue = CStringHelper::ToHex((WORD)(property.Value & 0xFFFF), true);
            break;
        }
    }
}

// Any item type but PORTI is looked up among the outputs. A title that names no such port counts
// as bool.
bool CSymbolContainer::IsBoolPort(const GFXITEM& item)
{
    int kind = item.Type == VECTORGRAPH_ITEM::PORTI ? KIND_IN : KIND_OUT;
    for (int i = m_Ports.GetSize() - 1; i >= 0; --i) {
        const PORTVAR& port = m_Ports[i];
        if (port.Kind == kind && port.Name == item.Titel)
            return port.Type == PORT_BOOL;
    }
    return true;
}

// Returns the item's new index, or -1 for an index out of range. A step past either end leaves the
// item where it is.
int CSymbolContainer::ReorderGfxItem(int index, bool backward, bool toEnd)
{
    if (index < 0 || index >= m_GfxItems.GetSize())
        return -1;
    GFXITEM item = m_GfxItems[index];
    m_GfxItems.RemoveAt(index);
    // Taken after the removal, so end is the last place to insert at: of four items, index 3 moved
    // forward gives min(4, 3) = 3.
    int end = m_GfxItems.GetSize();
    int at;
    if (backward)
        at = toEnd ? 0 : std::max(index - 1, 0);
    else
        at = toEnd ? end : std::min(index + 1, end);
    m_GfxItems.InsertAt(at, item);
    return at;
}
