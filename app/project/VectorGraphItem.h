// VECTORGRAPH_ITEM: one drawable item of a symbol's vector drawing as the
// drawing editor holds it. The symbol model takes its fields over with
// CSymbolContainer::GFXITEM::Assign; drawing and text measuring belong to
// the editors.
#pragma once
#include "Afx.h"

struct VECTORGRAPH_ITEM
{
    enum KIND {
        LINE = 0, BOX, ELLIPSE, S_BOX, S_ELLIPSE, TEXT, PORTI, PORTO, HCIRC, S_HCIRC, TRIANGLE,
        S_TRIANGLE, PAGEINDEX, TAG
    };

    VECTORGRAPH_ITEM();

    // Sets the first point; its unscaled copy is the point divided by the zoom.
    void SetStartPoint(int x, int y);
    // Sets the second point; a TEXT or TAG item takes instead the first point
    // plus the extent of its text in its font on the screen. The unscaled
    // copy is the given point divided by the zoom.
    void SetEndPoint(int x, int y);
    // The extent of the item's text (TAG: tag, " = ", value) in its font.
    SIZE GetTextExtent() const;
    // Sets the kind by its stored name (exact spelling); an unknown name
    // keeps the kind. Returns the kind.
    int SetTypeFromName(const CString& name);
    // The stored name of a kind; empty outside LINE..TAG.
    static CString GetTypeName(int kind);
    // The kind of a stored name; -1 for an unknown name.
    static int GetTypeFromName(const CString& name);

    CString FontFace;
    CString Text;
    int Kind;
    DWORD Color1;
    DWORD Color2;
    int LineWeight;
    int Orientation;   // degrees
    int FontSize;
    int Page;
    BYTE FontFlags;
    POINT Point1;
    POINT Point2;
    POINT Point1Unscaled;
    POINT Point2Unscaled;
    double Zoom;
    CString TagText;
    CString ValueText;
};
