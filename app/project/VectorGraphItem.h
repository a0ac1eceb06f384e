// VECTORGRAPH_ITEM: one drawable item of a symbol's vector drawing as the
// drawing editor holds it. The symbol model takes its fields over with
// CSymbolContainer::GFXITEM::Assign. The item keeps its points twice: the
// scaled ones that drawing uses and the unscaled ones (OrigPos1, OrigPos2;
// all four -999 until SetZoom first captures them).
//
// The record itself, its points and the text measuring are the model's;
// the drawing members (DrawAt, DrawGfxItem, RotatePoint,
// RenderSymbolBitmap) are built with the editors.
#pragma once
#include "Afx.h"

struct VECTORGRAPH_ITEM
{
    enum KIND {
        LINE = 0, BOX, ELLIPSE, S_BOX, S_ELLIPSE, TEXT, PORTI, PORTO, HCIRC, S_HCIRC, TRIANGLE,
        S_TRIANGLE, PAGEINDEX, TAG
    };

    VECTORGRAPH_ITEM();

    // The scaled points become the unscaled ones times the zoom; the first
    // call on an item whose unscaled points are unset captures the scaled
    // points as the unscaled ones.
    void SetZoom(double zoom);
    // Moves both scaled points; the unscaled ones stay.
    void Offset(int dx, int dy);
    // Sets the first point; its unscaled copy is the point divided by the zoom.
    void SetStartPoint(int x, int y);
    // Sets the second point; a TEXT or TAG item takes instead the first point
    // plus the extent of its text in its font on the screen. The unscaled
    // copy is the given point divided by the zoom.
    void SetEndPoint(int x, int y);
    // The extent of the item's text (TAG: tag, " = ", value) in its font.
    SIZE GetTextExtent() const;
    // A point font of tenths of a point in the face; with flags (the
    // FontFlags bits) made again with their weight (bold 700, else light
    // 100, else 400), italic, underline and strike-out.
    static bool CreateTextFont(CFont& font, int tenths, const CString& face, int flags);
    // Sets the kind by its stored name (exact spelling); an unknown name
    // keeps the kind. Returns the kind.
    int SetTypeFromName(const CString& name);
    // The stored name of a kind; empty outside LINE..TAG.
    static CString GetTypeName(int kind);
    // The kind of a stored name; -1 for an unknown name.
    static int GetTypeFromName(const CString& name);

    // ---- drawing ------------------------------------------------------------
    // Paints the item with its scaled points multiplied once more by the
    // scale; the item stays as it is. Nothing without a device context.
    void DrawGfxItem(CDC* dc, double scale) const;
    // Paints the item shifted by (dx, dy).
    void DrawAt(CDC* dc, int dx, int dy, double scale);
    // Turns the point about the origin; results within 0.0001 of a whole
    // number take that number.
    static void RotatePoint(POINT& point, double degrees);
    // A new bitmap compatible with dc of width x height: background (white
    // or grey bands), frame, title, description and the items fitted into
    // the free area, the ports on top. The caller deletes it; null when it
    // cannot be made. This item only keeps the label height computed for
    // the ports.
    CBitmap* RenderSymbolBitmap(CString title, CString description,
                                const CArray<VECTORGRAPH_ITEM, const VECTORGRAPH_ITEM&>& items, CDC* dc,
                                bool gradient, int width, int height);

    CString FontFace;
    CString Titel;       // TEXT: the text; PORTI, PORTO: the port name
    int Type;
    DWORD Col1;          // line, frame and text
    DWORD Col2;          // fill
    int LineWeight;
    int Orientation;     // degrees
    int FontSize;        // tenths of a point
    int Page;
    BYTE FontFlags;      // 1 bold, 2 italic, 4 underline, 8 strike-out, 16 light
    POINT Pos1;
    POINT Pos2;
    double Zoom;
    POINT OrigPos1;
    POINT OrigPos2;
    int LabelHeight;     // font height of the port labels in compact drawing; 0 = none
    CString UTag;        // TAG: the property's name
    CString UValue;      // TAG: the value text
    bool Compact;        // ports as a line with a label
};
