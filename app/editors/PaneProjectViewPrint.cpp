// Printing the logic sheets: every page drawn at the printer's resolution
// into a page canvas with the sheet's own drawing, the title block with the
// project's data in its lower right corner, stretched onto the printable area.
#include "PaneProjectView.h"
#include "DialogSeam.h"
#include "DrawTools.h"
#include "MainWindow.h"
#include "QorPrintHelper.h"
#include "QorWorkIndicator.h"
#include "StringHelper.h"
#include <algorithm>

bool CPaneProjectView::PreparePrinter(CQorPrintHelper& printer, const CString& title)
{
    return printer.PreparePrint(true, title, false, true);
}

// Borrows the sheet's own zoom, current page and wire routes for the print and puts them back
// afterwards. The early returns come before these are changed.
void CPaneProjectView::PrintProject()
{
    if (!m_pModel || !GetSafeHwnd())
        return;
    int pages = GetPageCount();
    if (pages <= 0)
        return;
    CString title;
    title.Format(L"%s: %s", m_pMainWindow ? (LPCWSTR)m_pMainWindow->GetAppName() : L"",
                 (LPCWSTR)m_pModel->m_Project.info.Name);
    CQorPrintHelper printer;
    if (!PreparePrinter(printer, title) || !printer.GetDC())
        return;
    // Taken once, so the title blocks of all pages show the same time.
    m_PrintTime = COleDateTime::GetCurrentTime();
    CDC* dc = printer.GetDC();
    CRect printable = printer.GetPrintRect();
    int width = printable.Width(), height = printable.Height();

    CDrawCanvas page, block;
    // The title block is half the page wide and a quarter of that high: a width of 3200 gives 1600
    // x 400.
    if (!page.Create(dc, CSize(width, height)) || !block.Create(dc, CSize(width / 2, width / 8))) {
        printer.Reset();
        return;
    }
    double savedZoom = m_dZoom;
    int savedPage = m_nCurrentPage;
    // Makes 1682 page units fill the printable width; 3364 pixels give a zoom of 200 and a factor
    // of 2. Both members must change together.
    m_dZoom = width / 1682.0 * 100;
    m_dZoomFactor = m_dZoom / 100.0;
    {
        CQorWorkIndicator busy(this, CQorWorkIndicator::INDICATOR_DOTS12, 40, 40, true);
        for (int p = 0; p < pages; ++p) {
            busy.SetProgress(std::max(0, std::min(100, p * 100 / pages)));
            // The drawing calls below take their page from this member, not from a parameter.
            m_nCurrentPage = p;
            page.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
            // Routes made at another scale or for another page must not be reused.
            ResetWireRoutes();
            I_DrawSymbols(&page);
            DrawPage(&page, true, true);
            DrawTitleBlock(block, p, pages);
            // The lower edge follows from the width, not the printable height: 3200 gives 2263, so
            // the block starts at x 1600, y 1863.
            page.BitBlt(width / 2, (int)(width * 0.707491) - width / 8, width / 2, width / 8, &block, 0, 0, SRCCOPY);
            if (!printer.BeginPage()) {
                CString warning;
                warning.Format(I_Translate(L"Die Seite %d konnte nicht gedruckt werden."), p + 1);
                CDialogSeam::MsgBox(this, warning, CString(), MB_OK | MB_ICONWARNING);
                // One failed page doesn't end the job; EndPage is skipped for it and the next page
                // is tried.
                continue;
            }
            dc->StretchBlt(0, 0, width, height, &page, 0, 0, width, height, SRCCOPY);
            printer.EndPage();
        }
        printer.EndJob();
        printer.Reset();
    }
    m_dZoom = savedZoom;
    m_dZoomFactor = m_dZoom / 100.0;
    m_nCurrentPage = savedPage;
    // Done after the zoom is restored, so the routes are made anew at the screen's scale.
    ResetWireRoutes();
    // The print drew the symbols at the printer's scale: draw them anew.
    Redraw(true);
    block.Reset();
    page.Reset();
}

// The left half holds logo, project name, hardware and interface; the right half holds history,
// project text, print time and page number. Sizes derive from the canvas, fonts from m_dZoom, so
// the print zoom must be set first.
void CPaneProjectView::DrawTitleBlock(CDrawCanvas& block, int page, int pageCount)
{
    if (!m_pModel || !block.GetSafeHdc())
        return;
    CProjectSections& project = m_pModel->m_Project;
    CSize size = block.GetDCSize();
    int w = size.cx, h = size.cy, pad = h / 64;
    CBrush black(RGB(0, 0, 0));
    // Restored at the end, after both font objects have gone out of scope.
    int saved = block.SaveDC();
    {
        CCanvasFont font(&block, L"Arial", (int)(m_dZoom * -0.14), FW_NORMAL);
        block.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
        CRect whole(0, 0, w, h);
        block.FrameRect(&whole, &black);
        block.SetBkMode(TRANSPARENT);
        block.SetTextColor(RGB(0, 0, 0));

        CRect logo(0, 0, w / 2, h / 2);
        CBitmap* picture = m_pMainWindow ? m_pMainWindow->GetLogo() : nullptr;
        if (picture && picture->GetSafeHandle()) {
            // Its top-left pixel's colour counts as transparent.
            CDC source;
            source.CreateCompatibleDC(&block);
            CBitmap* old = source.SelectObject(picture);
            COLORREF key = source.GetPixel(0, 0);
            // A bitmap can be selected into only one device context at a time, so it is released
            // before it is drawn.
            source.SelectObject(old);
            CDrawTools::DrawBitmapScaled(&block, logo, picture, RGB(255, 255, 255), true, key);
        }
        block.FrameRect(&logo, &black);

        // Frames the full cell first, then shrinks the rectangle so the text keeps clear of the
        // frame.
        auto cell = [&](int left, int top, int right, int bottom, const CString& text, UINT format) {
            CRect r(left, top, right, bottom);
            block.FrameRect(&r, &black);
            r.DeflateRect(pad, pad);
            block.DrawText(text, &r, format);
        };
        const UINT line = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
        CString text;
        text.Format(L"%s %s", (LPCWSTR)I_Translate(L"Projektname:"), (LPCWSTR)project.info.Name);
        cell(0, h / 2, w / 2, 3 * h / 4, text, line);
        cell(0, 3 * h / 4, w / 4, h, L"HW: " + project.config.Name, line);
        CProjectFile::CAN_Baudrates rates;
        CProjectFile::CAN_Baudrates::BAUDRATE_ITEM* rate = rates.FindCode(project.config.EcuBaudCode);
        // An unknown baud code gives a null item and leaves the rate text empty.
        CString rateText = rate ? rate->Text : CString();
        if (project.config.ProgInterface == 0) {
            text.Format(L"%s, %s", (LPCWSTR)I_Translate(L"Seriell"), (LPCWSTR)rateText);
        } else {
            text.Format(L"%s, %s, ProgID: 0x%.2x", (LPCWSTR)I_Translate(L"CAN"), (LPCWSTR)rateText,
                        project.config.ProgId);
        }
        cell(w / 4, 3 * h / 4, w / 2, h, text, line);
        cell(w / 2, h / 2, w, 3 * h / 4, project.info.Info, DT_CENTER | DT_WORDBREAK | DT_END_ELLIPSIS);
        cell(w / 2, 3 * h / 4, 3 * w / 4, h, CStringHelper::FormDate(m_PrintTime, L"DD.MM.YYYY HH:mm"), line);
        CString name = m_pModel->GetPageName(page);
        if (name.IsEmpty())
            text.Format(L"%s: %d/%d", (LPCWSTR)I_Translate(L"Seite"), page + 1, pageCount);
        else
            text.Format(L"%s: %d/%d   (%s)", (LPCWSTR)I_Translate(L"Seite"), page + 1, pageCount, (LPCWSTR)name);
        cell(3 * w / 4, 3 * h / 4, w, h, text, line);
    }
    {
        // The history, first entries first, as many as fit.
        CCanvasFont font(&block, L"Arial", (int)(m_dZoom * -0.12), FW_NORMAL);
        // At least 1, as it is the divisor below.
        int lineHeight = std::max(1, font.GetFontHeight());
        const CProjectFile::PROJECTHISTORY& history = project.history;
        // With h 400, pad 6 and a line height of 24, (200 - 12) / 24 allows 7 lines. The count
        // comes from Name, so the other history arrays need as many entries.
        int lines = std::min<int>((h / 2 - 2 * pad) / lineHeight, (int)history.Name.GetSize());
        for (int i = 0; i < lines; ++i) {
            CString entry;
            entry.Format(L"%s: %s (%s) %s", (LPCWSTR)history.Date[i], (LPCWSTR)history.Version[i],
                         (LPCWSTR)history.Name[i], (LPCWSTR)history.ChangeName[i]);
            CRect r(w / 2 + pad, pad + i * lineHeight, w - pad, pad + (i + 1) * lineHeight);
            // DT_NOPREFIX prints an ampersand in an entry as it stands.
            block.DrawText(entry, &r, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
        }
    }
    block.RestoreDC(saved);
}
