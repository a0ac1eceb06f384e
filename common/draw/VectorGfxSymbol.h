// CVectorGfxSymbol: a symbol made of vector items, with position and size.
// Its stored item texts are the authority: Normalize (run by FromText,
// SetSize and Rotate90) reads every item again from them, so changes made to
// items directly last only after Update. Icon items whose text is
// "CONNECTOR" are the symbol's connection points.
//
// Text form: "PD<x>,<y>;<width>,<height>", then per item a form feed
// (0x0C) and the item's text.
#pragma once
#include "VectorGfxItem.h"

class CMN_API CVectorGfxSymbol
{
public:
    CVectorGfxSymbol();
    ~CVectorGfxSymbol();
    CVectorGfxSymbol(const CVectorGfxSymbol&) = delete;
    CVectorGfxSymbol& operator=(const CVectorGfxSymbol&) = delete;

    // Reads a new item from the text and appends both.
    void AddItem(CString text);
    // The symbol owns the item from now on.
    void AddItem(CVectorGfxItem* item);
    CArray<CVectorGfxItem*>& GetItems() { return m_Items; }
    CPoint GetPos() const { return m_Pos; }
    void SetPos(CPoint pos) { m_Pos = pos; }
    CSize GetSize() const { return m_Size; }
    CRect GetItemRect() const { return CRect(m_Pos, m_Pos + m_Size); }
    // Scales every item by new width / old width (a symbol of width 0 only
    // takes the size).
    void SetSize(CSize size);
    void Normalize();
    void Update();
    // Quarter turns clockwise; texts turn too with turnTexts.
    void Rotate90(int turns, bool turnTexts);
    void GetConnectionPoint(CArray<CPoint>& points);
    // The index of the first connector item whose 8 x 8 square holds the
    // point (in symbol coordinates plus the position), -1 for none.
    int GetConnectorHit(CPoint point);
    void Render(CDC* dc, bool showConnectors, CPoint offset, double zoom);
    CString ToText() const;
    void FromText(CString text);

private:
    void I_DeleteItems();
    static bool I_IsConnector(const CVectorGfxItem* item);

    CPoint m_Pos;
    CSize m_Size;
    CStringArray m_ItemTexts;
    CArray<CVectorGfxItem*> m_Items;
    int m_nItems;
};
