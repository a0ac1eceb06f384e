/*
 * Routes each question to the user through one of two paths, chosen at the moment of the call.
 * With a responder set, the arguments are packed into a QUESTION and the ANSWER is turned into the
 * return value; without one, the real dialog runs modally. Both paths give the caller the same
 * kind of result, including the same cancel values. The responder and the translator are
 * process-wide state, so whoever sets one has to put the old state back.
 */
#include "DialogSeam.h"
#include "DynTableSelectDialog.h"
#include "NoxMessageBox.h"
#include "QORStringTable.h"
#include "SingleTextlineDlg.h"
#include "XFile.h"

namespace {

// Borrowed, not owned: nothing here deletes it, so the responder must be taken out before it is
// destroyed.
CDialogSeam::IResponder* g_pResponder = nullptr;
std::function<CString(const CString&)> g_Translate;

CNoxString Nox(const CString& text)
{
    return CNoxString((LPCTSTR)text, CP_ACP);
}

} // namespace

CDialogSeam::IResponder* CDialogSeam::SetResponder(IResponder* responder)
{
    // Handing back the previous responder lets callers nest: each one restores what it found, in
    // reverse order.
    IResponder* previous = g_pResponder;
    g_pResponder = responder;
    return previous;
}

CDialogSeam::IResponder* CDialogSeam::GetResponder()
{
    return g_pResponder;
}

void CDialogSeam::SetTranslator(std::function<CString(const CString&)> translate)
{
    g_Translate = std::move(translate);
}

CString CDialogSeam::I_Translate(const CString& text)
{
    // Calling an empty std::function would throw, so the unset translator is handled first.
    if (!g_Translate)
        return text;
    CString translated = g_Translate(text);
    // An empty translation means "none known"; without this fallback the button would have no
    // text.
    return translated.IsEmpty() ? text : translated;
}

UINT CDialogSeam::MsgBox(CWnd* parent, CString text, CString caption, UINT flags)
{
    if (g_pResponder) {
        QUESTION q;
        q.eKind = KIND_MESSAGE;
        q.strText = text;
        q.strCaption = caption;
        q.nFlags = flags;
        return g_pResponder->Answer(q).nResult;
    }
    return ::MsgBox(parent ? parent->GetSafeHwnd() : nullptr, Nox(text), Nox(caption), flags);
}

UINT CDialogSeam::MsgBoxButtons(CWnd* parent, CString text, CString caption, UINT flags,
                                const std::vector<CString>& texts, const std::vector<UINT>& values)
{
    // The values are not part of the question, so the responder has to answer with the value of
    // the button it means, not with its position.
    if (g_pResponder) {
        QUESTION q;
        q.eKind = KIND_MESSAGE;
        q.strText = text;
        q.strCaption = caption;
        q.nFlags = flags;
        q.ButtonTexts = texts;
        return g_pResponder->Answer(q).nResult;
    }
    CNoxMessageBoxExtraInfo extra;
    // Texts and values are paired by position and the shorter list sets the end: three texts with
    // two values give two buttons.
    for (size_t i = 0; i < texts.size() && i < values.size(); ++i) {
        extra.ButtonValues.Add((int)values[i]);
        extra.ButtonTexts.Add(Nox(texts[i]));
    }
    return ::MsgBox(parent ? parent->GetSafeHwnd() : nullptr, Nox(text), Nox(caption), flags, &extra);
}

UINT CDialogSeam::AskYesNoCancel(CWnd* parent, CString text, CString caption, bool withCancel)
{
    // The order must match values[] further down. Translating before the responder is asked means
    // that it sees the texts a user would see.
    std::vector<CString> texts = {I_Translate(L"Ja"), I_Translate(L"Nein")};
    if (withCancel)
        texts.push_back(I_Translate(L"Abbrechen"));
    if (g_pResponder) {
        QUESTION q;
        q.eKind = KIND_YESNOCANCEL;
        q.strText = text;
        q.strCaption = caption;
        q.nFlags = withCancel ? MB_YESNOCANCEL : MB_YESNO;
        q.ButtonTexts = texts;
        return g_pResponder->Answer(q).nResult;
    }
    CNoxMessageBoxExtraInfo extra;
    const UINT values[] = {IDYES, IDNO, IDCANCEL};
    // Bounded by the texts, so without cancel the loop stops after IDNO and IDCANCEL gets no
    // button.
    for (size_t i = 0; i < texts.size(); ++i) {
        extra.ButtonValues.Add((int)values[i]);
        extra.ButtonTexts.Add(Nox(texts[i]));
    }
    return ::MsgBox(parent ? parent->GetSafeHwnd() : nullptr, Nox(text), Nox(caption), MB_ICONQUESTION, &extra);
}

CString CDialogSeam::GetLoadSaveFile(bool open, CString defaultExtension, CString fileName, CString filter,
                                     DWORD flags, CWnd* parent)
{
    if (g_pResponder) {
        QUESTION q;
        q.eKind = KIND_FILE;
        q.bOpen = open;
        q.strDefaultExtension = defaultExtension;
        q.strText = fileName;
        q.strFilter = filter;
        q.nFlags = flags;
        ANSWER a = g_pResponder->Answer(q);
        // A path that comes with any result other than IDOK is dropped, so callers need to test
        // only for an empty string.
        return a.nResult == IDOK ? a.strText : CString();
    }
    return CXFile::GetLoadSaveFile(open, defaultExtension, fileName, filter, flags, parent);
}

bool CDialogSeam::AskTextLine(CWnd* parent, CString title, CString label, CString& text)
{
    if (g_pResponder) {
        QUESTION q;
        q.eKind = KIND_TEXTLINE;
        q.strCaption = title;
        q.strText = label;
        q.strValue = text;
        ANSWER a = g_pResponder->Answer(q);
        // Returns before text is written, so a cancelled input leaves the caller's string as it
        // was; the real dialog below keeps the same rule.
        if (a.nResult != IDOK)
            return false;
        text = a.strText;
        return true;
    }
    CSingleTextlineDlg dlg(title, label, text, parent, true);
    if (dlg.DoModal() != IDOK)
        return false;
    text = dlg.GetText();
    return true;
}

int CDialogSeam::AskPickList(CWnd* parent, CString title, CString prompt, CQORStringTable* table)
{
    if (g_pResponder) {
        QUESTION q;
        q.eKind = KIND_PICKLIST;
        q.strCaption = title;
        q.strText = prompt;
        // A null table is recorded as a question without rows. Cells are read column first, and
        // the separator goes before every cell but the first: "Motor" and "0x10" become
        // "Motor|0x10".
        if (table)
            for (int row = 0; row < table->GetRowCount(); ++row) {
                CString line;
                for (int col = 0; col < table->GetColCount(); ++col)
                    line += (col ? L"|" : L"") + table->GetValue(col, row);
                q.Rows.push_back(line);
            }
        ANSWER a = g_pResponder->Answer(q);
        // The index counts only together with IDOK, so a cancelled answer gives -1 even if it
        // carries a row.
        return a.nResult == IDOK ? a.nIndex : -1;
    }
    CDynTableSelectDialog dlg(title, prompt, table, parent, true);
    if (dlg.DoModal() != IDOK)
        return -1;
    return dlg.GetSelectedItem();
}
