// The tree view of the XML document: one item per node, attribute and value,
// each with the image of its kind.
#include "CmnPch.h"
#include "QorXmlDom.h"

namespace {

// Images by index: 0 element, 1 attribute, 2 value, 3 comment, 4 CDATA
// section, 5 command. Six 16-pixel images side by side per row; a digit is
// an index into the palette, 0 (black) is the mask colour.
const char* const kMaskRows[16] = {
    "000000000000000011111000000111110000000000000000111111111111111111111000000111110000000000000000",
    "022222222222222011110333333011110444444444444440111111111111111111110555555011110666666666666660",
    "022222222222222011003330033300110444444444444440111111001100111111005555555500110666666666666660",
    "022200222200222011033330033330110444004444004440111111001100111111050000000050110666660000666660",
    "022200022200222010333300003333010444004444004440111111001100111110555550055555010666600660066660",
    "022200002200222003333300003333300444400440044440111111001100111105555550055555500666006666066660",
    "022200002200222003333303303333300444400440044440111110011001111105555550055555500666006666666660",
    "022200200200222003333003300333300444400440044440111110011001111105555550055555500666006666666660",
    "022200200200222003333003300333300444440440444440111110011001111105555550055555500666006666666660",
    "022200220000222003333000000333300444440000444440111110011001111105555550055555500666006666666660",
    "022200220000222003330033330033300444440000444440111100110011111105555550055555500666006666066660",
    "022200222000222010330033330033010444444004444440111100110011111110555550055555010666600660066660",
    "022200222200222011033333333330110444444004444440111100110011111111055550055550110666660000666660",
    "022222222222222011003333333301110444444444444440111100110011111111005555555500110666666666666660",
    "022222222222222011110333333011110444444444444440111111111111111111110555555011110666666666666660",
    "000000000000000011111000000111110000000000000000111111111111111111111000000111110000000000000000",
};
// Each entry is a 32-bit pixel value, 0x00RRGGBB, so red is 0xFF0000 here; a COLORREF holds its
// bytes the other way round, and RGB(255, 0, 0) is 0x0000FF. Entries 3 and 4 are the same cyan.
const DWORD kPalette[8] = {0x000000, 0x00FF00, 0xFFFF00, 0x00FFFF, 0x00FFFF, 0x008000, 0xFF0000, 0x008000};

// The values double as positions in the image list, so they must follow the order of the images in
// kMaskRows.
enum { IMAGE_ELEMENT = 0, IMAGE_ATTRIBUTE = 1, IMAGE_VALUE = 2, IMAGE_COMMENT = 3, IMAGE_CDATA = 4, IMAGE_COMMAND = 5 };

} // namespace

// Builds the list on the first call and returns the cached one afterwards. On failure the member
// stays unset, so the next call tries again.
CImageList* CQorXmlDom::_I_GetImageList()
{
    if (m_pImageList)
        return m_pImageList;
    CImageList* list = new CImageList;
    if (!list->Create(16, 16, ILC_COLOR32 | ILC_MASK, 6, 6)) {
        delete list;
        return nullptr;
    }
    for (int image = 0; image < 6; image++) {
        DWORD pixels[16 * 16];
        // Column image * 16 + x picks the pixel inside the wide row. For image 5, y = 1, x = 1
        // this reads column 81, the digit 6, and stores 0xFF0000.
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
                pixels[y * 16 + x] = kPalette[kMaskRows[y][image * 16 + x] - '0'];
        CBitmap bitmap;
        bitmap.CreateBitmap(16, 16, 1, 32, pixels);
        // Add appends, so the loop index becomes the image index. It copies the pixels, which is
        // why the bitmap can be deleted in the same round.
        list->Add(&bitmap, RGB(0, 0, 0));
        bitmap.DeleteObject();
    }
    m_pImageList = list;
    return m_pImageList;
}

void CQorXmlDom::Visualize(CTreeCtrl* tree)
{
    if (!tree)
        return;
    // A list the control already has is kept, and the item image numbers then index that list. If
    // no list can be built, the tree is still filled.
    if (!tree->GetImageList(TVSIL_NORMAL)) {
        if (CImageList* list = _I_GetImageList())
            tree->SetImageList(list, TVSIL_NORMAL);
    }
    // Old items go even when there is no root, so a document without one leaves an empty tree.
    tree->DeleteAllItems();
    if (m_pRoot)
        m_pRoot->Visualize(tree, TVI_ROOT);
}

// Adds an item for this node under the given parent, then its attributes, its value and, by
// recursion, its children. TVI_LAST keeps that order on screen.
void CQorXmlDomNode::Visualize(CTreeCtrl* tree, HTREEITEM parent)
{
    if (!tree)
        return;
    CString text;
    int image;
    // CDATA has to be tested before comments, because a CDATA node read by the parser also counts
    // as a comment and would otherwise be labelled as one.
    if (m_bCharData) {
        text.Format(L"CDATA: %s", GetCharData().GetString());
        image = IMAGE_CDATA;
    } else if (m_bComment) {
        text.Format(L"Comment: %s", GetComment().GetString());
        image = IMAGE_COMMENT;
    } else if (m_bCommand) {
        text.Format(L"Command: %s", m_strName.GetString());
        image = IMAGE_COMMAND;
    } else {
        text = m_strName;
        image = IMAGE_ELEMENT;
    }
    // The image is passed twice, as normal and as selected image, so selecting an item does not
    // change its picture.
    HTREEITEM item = tree->InsertItem(text, image, image, parent, TVI_LAST);
    for (INT_PTR i = 0; i < m_AttributeNames.GetSize(); i++) {
        // Names and values are parallel arrays; a name without a matching value is shown with an
        // empty one.
        CString value = i < m_AttributeValues.GetSize() ? m_AttributeValues[i] : CString();
        tree->InsertItem(L"Attribute: " + m_AttributeNames[i] + L" = \"" + value + L"\"", IMAGE_ATTRIBUTE,
                         IMAGE_ATTRIBUTE, item, TVI_LAST);
    }
    if (!m_strValue.IsEmpty())
        tree->InsertItem(L"Value: " + m_strValue, IMAGE_VALUE, IMAGE_VALUE, item, TVI_LAST);
    for (int i = 0; i < m_Children.GetSize(); i++)
        if (CQorXmlDomNode* child = m_Children[i])
            child->Visualize(tree, item);
}
