// The font dialog of the platform layer: MFC's CFontDialog as far as the
// system uses it (the system's font chooser on a starting font, the chosen
// font and its parts).
#pragma once
#include "AfxWin.h"
#include <commdlg.h>

class PLATFORM_API CFontDialog : public CCmdTarget
{
public:
    // initial: the font the dialog starts on (copied), or null; flags are
    // added to CF_INITTOLOGFONTSTRUCT when a font is given.
    CFontDialog(const LOGFONTW* initial = nullptr, DWORD flags = CF_EFFECTS | CF_SCREENFONTS,
                CDC* printer = nullptr, CWnd* parent = nullptr);
    ~CFontDialog() override;

    // IDOK when the user chose a font, IDCANCEL otherwise.
    virtual INT_PTR DoModal();

    // The chosen font (after IDOK; before, the starting font).
    void GetCurrentFont(LOGFONTW* font) const;
    CString GetFaceName() const;
    // The point size in tenths of a point, as the dialog reports it.
    int GetSize() const;
    COLORREF GetColor() const;
    int GetWeight() const;
    BOOL IsBold() const;
    BOOL IsItalic() const;
    BOOL IsUnderline() const;
    BOOL IsStrikeOut() const;

    CHOOSEFONTW m_cf;
    LOGFONTW m_lf;

private:
    CFontDialog(const CFontDialog&) = delete;
    CFontDialog& operator=(const CFontDialog&) = delete;
};
