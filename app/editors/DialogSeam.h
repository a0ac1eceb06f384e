// CDialogSeam: the one way the project windows and the bus configuration
// ask the user something: message boxes, the yes/no(/cancel) question, the
// file dialogs, the one-line text input and the pick list. In the program
// every call shows the real dialog; a test puts a responder in its place
// (DialogSeamTestUtil.h), which gets the question as a record and answers
// it, so that no dialog logic waits for a person.
#pragma once
#include "Afx.h"
#include <functional>
#include <vector>

class CQORStringTable;

class CDialogSeam
{
public:
    enum EnKind
    {
        KIND_MESSAGE = 0,   // MsgBox: nFlags the MB_ flags
        KIND_YESNOCANCEL,   // AskYesNoCancel: nFlags MB_YESNO or MB_YESNOCANCEL
        KIND_FILE,          // GetLoadSaveFile: strText the file name, strFilter
        KIND_TEXTLINE,      // AskTextLine: strCaption the title, strText the label
        KIND_PICKLIST,      // AskPickList: strCaption the title, strText the prompt
    };
    // One question as it was asked.
    struct QUESTION
    {
        EnKind eKind = KIND_MESSAGE;
        CString strText;
        CString strCaption;
        UINT nFlags = 0;
        // The texts of the buttons, in order (message boxes and questions).
        std::vector<CString> ButtonTexts;
        // File dialogs: open or save, extension, filter, OFN_ flags in nFlags.
        bool bOpen = false;
        CString strDefaultExtension;
        CString strFilter;
        // Text line: the text the field starts with.
        CString strValue;
        // Pick list: the table's rows, cells joined by "|".
        std::vector<CString> Rows;
    };
    // The answer: nResult the button (IDOK, IDYES ...), strText the chosen
    // path or the edited text, nIndex the picked row (-1 none).
    struct ANSWER
    {
        UINT nResult = IDCANCEL;
        CString strText;
        int nIndex = -1;
    };
    class IResponder
    {
    public:
        virtual ~IResponder() {}
        virtual ANSWER Answer(const QUESTION& question) = 0;
    };

    // Puts a responder in place of the real dialogs (null: the real ones
    // again); returns the one that was in place.
    static IResponder* SetResponder(IResponder* responder);
    static IResponder* GetResponder();
    // The translation of the button texts "Ja", "Nein", "Abbrechen" (the
    // main window sets it; unset, the texts stay German).
    static void SetTranslator(std::function<CString(const CString&)> translate);

    // The library's message box; the result is the button's value.
    static UINT MsgBox(CWnd* parent, CString text, CString caption, UINT flags = MB_OK);
    // A box with buttons of its own: texts[i] answers values[i]; flags the
    // icon. Recorded as a message box with its button texts.
    static UINT MsgBoxButtons(CWnd* parent, CString text, CString caption, UINT flags,
                              const std::vector<CString>& texts, const std::vector<UINT>& values);
    // "Ja" / "Nein" (/ "Abbrechen"): IDYES, IDNO or IDCANCEL.
    static UINT AskYesNoCancel(CWnd* parent, CString text, CString caption, bool withCancel = true);
    // The open (open set) or save dialog: the chosen path, empty on cancel.
    static CString GetLoadSaveFile(bool open, CString defaultExtension, CString fileName, CString filter,
                                   DWORD flags, CWnd* parent = nullptr);
    // The one-line input: true with the edited text, false on cancel.
    static bool AskTextLine(CWnd* parent, CString title, CString label, CString& text);
    // One row of the table: its index, or -1 on cancel.
    static int AskPickList(CWnd* parent, CString title, CString prompt, CQORStringTable* table);

private:
    static CString I_Translate(const CString& text);
};
