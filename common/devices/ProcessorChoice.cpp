// The pick list with which the external-tools back end asks for the
// processor of a Microchip entry: the library's value list, single
// selection, owned by the progress dialog.
#include "ProgrammerClassic.h"
#include "ValueListDialog.h"

bool CProgrammerClassic::I_DefaultChooser(CWnd* owner, const CString& title, const CString& text,
                                          const CStringArray& values, CString& chosen)
{
    CStringArray list;
    list.Copy(values);
    CValueListDialog dialog(title, text, list, owner);
    if (dialog.DoModal() != IDOK)
        return false;
    int selected = dialog.GetSelection();
    chosen = selected >= 0 && selected < values.GetSize() ? values[selected] : CString();
    return true;
}
