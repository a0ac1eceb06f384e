/*
 * Turns an enciphered exchange file into a library group: Import deciphers the bytes, cuts them
 * down to XML text, parses that into a node tree, then writes one group row and a row per message
 * element. The checks of file and name run before the first insert, so a file refused by them adds
 * no rows, and one commit ends a successful import. GetMessage turns the returned result into a
 * text and icon for the user.
 */
#include "CanExfImport.h"
#include "Encryption.h"
#include "QorXmlDom.h"
#include "QorXmlDomNode.h"
#include "StringHelper.h"
#include "AfxWin.h"

namespace {

// upperName has to be given in capitals, since only the element's name is raised: "Message" and
// "message" both match "MESSAGE".
bool _I_Is(CQorXmlDomNode* node, LPCWSTR upperName)
{
    CString name = node->GetName();
    return name.MakeUpper() == upperName;
}

int _I_Number(CQorXmlDomNode* node, LPCWSTR name)
{
    return CStringHelper::ToInt(node->GetAttributeValue(name));
}

// One "message" element as a variable of the library.
CCanLibrary::VARIABLE _I_Variable(CQorXmlDomNode* message)
{
    CCanLibrary::VARIABLE variable;
    variable.VarName = message->GetAttributeValue(L"NAME");
    // Bit 0 of FLAGS marks an extended identifier and bit 2 a Tx variable: 5 gives extended Tx, 0
    // gives standard Rx.
    const int flags = _I_Number(message, L"FLAGS");
    variable.IsTx = (flags & 4) != 0;
    variable.Extended = (flags & 1) != 0;
    variable.MsgID = (DWORD)_I_Number(message, L"ID");
    variable.Offset = _I_Number(message, L"OFFSET");
    // Types 1 to 3 fix the length in bits, whatever DATALENGTH holds; for other types DATALENGTH
    // gives it.
    switch (_I_Number(message, L"TYPE")) {
    case 1: variable.Length = 16; break;
    case 2: variable.Length = 8; break;
    case 3: variable.Length = 1; break;
    default: variable.Length = _I_Number(message, L"DATALENGTH"); break;
    }
    return variable;
}

// The deciphered bytes as text, the XML declaration cut off.
CString _I_DocumentText(const BYTE* data, int length)
{
    std::wstring wide = AfxCodePageToWide((LPCSTR)data, length, CP_ACP);
    CString text(wide.c_str(), (int)wide.size());
    // Cuts through to the first tag after the declaration, so line breaks between them go too.
    // With no closing bracket or no further tag the text becomes empty; text without a declaration
    // passes unchanged.
    if (text.Left(5) == L"<?xml") {
        int end = text.Find(L'>');
        text = end < 0 ? CString() : text.Mid(end + 1);
        int next = text.Find(L'<');
        text = next < 0 ? CString() : text.Mid(next);
    }
    return text;
}

} // namespace

CCanExfImport::RESULT CCanExfImport::Import(CCanLibrary& library, const CString& path, CString* group)
{
    CWaitCursor wait;
    if (!library.IsOpen())
        return NO_LIBRARY;

    CString text;
    {
        CEncryption cipher(CEncryption::GetDataFileKey());
        CString storedMd5;
        bool md5Matches = false;
        BYTE* data = nullptr;
        int length = 0;
        if (!cipher.LoadCryptFile(path, &storedMd5, &md5Matches, &data, &length))
            return UNREADABLE;
        text = _I_DocumentText(data, length);
        // The text is a copy, so the buffer can go before the checksum decides and both ways out
        // leave it freed.
        delete[] data;
        // Files without a trailer are accepted; a trailer that does not
        // match tells of a damaged or altered file.
        if (!storedMd5.IsEmpty() && !md5Matches)
            return DAMAGED;
    }

    CQorXmlDom document;
    CQorXmlDomNode* root = document.CreateInMemory();
    if (!root)
        return NOT_LIBRARY;
    CQorXmlDomNode* top = document.ToXml(root, text, false);
    if (!top)
        return NOT_LIBRARY;
    // Frees the tree before the document is closed, on each return from here on. It is declared
    // after document and therefore destroyed before it.
    struct RELEASE
    {
        CQorXmlDom& document;
        CQorXmlDomNode* top;
        ~RELEASE()
        {
            delete top;
            document.Close();
        }
    } release{document, top};
    if (!_I_Is(top, L"LIBRARY")) {
        library.Commit();
        return NOT_LIBRARY;
    }

    const CString name = CCanLibrary::Mask(top->GetAttributeValue(L"NAME"));
    const CString company = CCanLibrary::Mask(top->GetAttributeValue(L"COMPANY"));
    // Set before the duplicate check, because the GROUP_EXISTS message needs the name.
    if (group)
        *group = name;
    if (library.GroupExists(name))
        return GROUP_EXISTS;
    if (!library.AddImportedGroup(name, company))
        return GROUP_FAILED;
    for (int i = 0; CQorXmlDomNode* child = top->GetChild(i); ++i) {
        if (!_I_Is(child, L"MESSAGE"))
            continue;
        CCanLibrary::VARIABLE variable = _I_Variable(child);
        variable.VarName = CCanLibrary::Mask(variable.VarName);
        // A row that cannot be added is skipped; the others still go in.
        library.AddVariable(name, variable);
    }
    library.Commit();
    return IMPORTED;
}

// IMPORTED, NO_LIBRARY and NOT_LIBRARY reach the default branch and give an empty text, which
// tells the caller to show nothing. icon may be null.
CString CCanExfImport::GetMessage(RESULT result, const CString& group, UINT* icon)
{
    UINT shown = MB_ICONINFORMATION;
    CString text;
    switch (result) {
    case UNREADABLE:
        shown = MB_ICONEXCLAMATION;
        text = L"Die angegebene Datei ist keine g\u00fcltige CAN-Bibliothek.";
        break;
    case DAMAGED:
        shown = MB_ICONEXCLAMATION;
        text = L"Die Pr\u00fcfsumme der Datei stimmt nicht: die Datei ist besch\u00e4digt und wird nicht importiert.";
        break;
    case GROUP_EXISTS:
        text = L"Die Gruppe [$GROUP$] existiert bereits in der Bibliothek.";
        text.Replace(L"$GROUP$", group);
        break;
    case GROUP_FAILED:
        shown = MB_ICONHAND;
        text = L"Creation of new sublibrary failed";
        break;
    default:
        break;
    }
    if (icon)
        *icon = shown;
    return text;
}
