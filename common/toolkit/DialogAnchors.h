// CDialogAnchors: the controls of a resizable dialog that follow its size.
// Each control named grows with the client area to the right and/or down,
// or keeps its distance to the right and/or bottom edge; the rectangles of
// the template, taken once the dialog stands, are the starting point.
#pragma once
#include "CmnDefs.h"
#include <vector>

class CMN_API CDialogAnchors
{
public:
    struct SAnchor
    {
        int id;
        bool growX, growY, followX, followY;
    };

    // Takes the dialog's client size and the named controls' rectangles as
    // the template's; a control the dialog does not hold is left alone.
    void Capture(CWnd& dialog, const SAnchor* anchors, int count);
    // Moves the controls for a client area of cx x cy (nothing before
    // Capture or for an empty area).
    void Layout(CWnd& dialog, int cx, int cy) const;

private:
    std::vector<SAnchor> m_Anchors;
    std::vector<CRect> m_TemplateRects;
    CSize m_TemplateClient = CSize(0, 0);
};
