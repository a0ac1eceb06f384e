/*
 * Wraps the system font chooser: the constructor fills m_cf and m_lf, DoModal runs the chooser on
 * them, and the getters read size and colour from m_cf and the rest from m_lf.
 */
#include "AfxPch.h"
#include "AfxFontDialog.h"

CFontDialog::CFontDialog(const LOGFONTW* initial, DWORD flags, CDC* printer, CWnd* parent)
{
    memset(&m_cf, 0, sizeof(m_cf));
    memset(&m_lf, 0, sizeof(m_lf));
    m_cf.lStructSize = sizeof(m_cf);
    m_cf.hwndOwner = parent ? parent->GetSafeHwnd() : nullptr;
    m_cf.lpLogFont = &m_lf;
    m_cf.Flags = flags;
    if (initial) {
        m_lf = *initial;
        m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
    }
    if (printer && printer->GetSafeHdc()) {
        m_cf.hDC = printer->GetSafeHdc();
        m_cf.Flags |= CF_PRINTERFONTS;
    }
}

CFontDialog::~CFontDialog() {}

INT_PTR CFontDialog::DoModal()
{
    if (!m_cf.hwndOwner)
        m_cf.hwndOwner = ::GetActiveWindow();
    // m_cf is public; setting the pointer again makes the choice land in m_lf even if a caller
    // changed it.
    m_cf.lpLogFont = &m_lf;
    LOGFONTW before = m_lf;
    if (::ChooseFontW(&m_cf))
        return IDOK;
    // Cancel and a failed chooser both end here, and m_lf goes back to the starting font.
    m_lf = before;
    return IDCANCEL;
}

void CFontDialog::GetCurrentFont(LOGFONTW* font) const
{
    if (font)
        *font = m_lf;
}

CString CFontDialog::GetFaceName() const { return CString(m_lf.lfFaceName); }
int CFontDialog::GetSize() const { return m_cf.iPointSize; }
COLORREF CFontDialog::GetColor() const { return m_cf.rgbColors; }
int CFontDialog::GetWeight() const { return m_lf.lfWeight; }
// FW_BOLD is 700, so a semibold 600 does not count.
BOOL CFontDialog::IsBold() const { return m_lf.lfWeight >= FW_BOLD; }
BOOL CFontDialog::IsItalic() const { return m_lf.lfItalic != 0; }
BOOL CFontDialog::IsUnderline() const { return m_lf.lfUnderline != 0; }
BOOL CFontDialog::IsStrikeOut() const { return m_lf.lfStrikeOut != 0; }
