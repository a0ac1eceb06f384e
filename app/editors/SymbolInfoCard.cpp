/*
 * Paints a symbol's data sheet onto one white bitmap, section by section from top to bottom. The
 * canvas starts one row high; a section measures its text, enlarges the canvas by that many rows
 * and then draws into the new rows, so the canvas height serves as the cursor that carries the
 * layout on. The sections therefore depend on their order. The name tests decide which attachments
 * are listed and which are tried as pictures. At the end the caller gets a copy of the canvas
 * bitmap together with its size.
 */
#include "SymbolInfoCard.h"
#include "DrawCanvas.h"
#include "MainWindow.h"
#include "QorAppSettings.h"
#include "SymbolContainer.h"
#include "VectorGraphItem.h"
#include <shlwapi.h>

namespace {

// Without settings or a main window the German source text itself is used.
CString Translate(CQorAppSettings* settings, const CString& text)
{
    auto* mainWindow =
        settings ? IMainWindow::Get(settings) : nullptr;
    return mainWindow ? mainWindow->Translate(text) : text;
}

// The height of text drawn by flags in a rectangle from left to right.
int Measure(CDC* dc, const CString& text, int left, int right, UINT flags)
{
    // DT_CALCRECT draws nothing and only adjusts the rectangle, so the starting height of 1 does
    // not matter. The font selected in dc decides the result: select it before measuring.
    CRect rect(left, 0, right, 1);
    dc->DrawText(text, &rect, flags | DT_CALCRECT);
    return rect.Height();
}

// A picture decoded from bytes in memory; false when they are none.
bool LoadPicture(const CSymbolContainer::USEROBJECT& object, CImage& image)
{
    if (!object.data || object.size <= 0)
        return false;
    // The stream holds its own copy of the bytes and is released whether or not the decoding
    // worked.
    IStream* stream = ::SHCreateMemStream(object.data, (UINT)object.size);
    if (!stream)
        return false;
    HRESULT hr = image.Load(stream);
    stream->Release();
    return SUCCEEDED(hr) && !image.IsNull();
}

} // namespace

bool CSymbolInfoCard::IsHiddenAttachment(const CString& objectName)
{
    CString name = objectName;
    name.MakeUpper();
    // Only a match at position 0 counts: "Hidden_x" is hidden, "My_Hidden_x" is listed.
    return name.Find(L"LOC_DESC_") == 0 || name.Find(L"VERSIONINFO_") == 0 || name.Find(L"HIDDEN_") == 0;
}

bool CSymbolInfoCard::IsPictureAttachment(const CString& objectName)
{
    // The last dot decides: "archiv.png.zip" yields ZIP and is no picture, and "png" without a dot
    // is none either.
    int dot = objectName.ReverseFind(L'.');
    if (dot < 0)
        return false;
    CString ext = objectName.Mid(dot + 1);
    ext.Trim();
    ext.MakeUpper();
    return ext == L"JPG" || ext == L"JPEG" || ext == L"BMP" || ext == L"PNG" || ext == L"TIF" || ext == L"TIFF";
}

SYMBOLINFO_IMAGE CSymbolInfoCard::RenderSymbolInfo(CSymbolContainer* symbol, CQorAppSettings* settings)
{
    SYMBOLINFO_IMAGE result;
    if (!symbol)
        return result;
    // Needed until the drawing is rendered, and released on both ways out from here.
    HDC screen = ::GetDC(nullptr);
    CDrawCanvas canvas;
    CDC* dc = canvas.Create(CDC::FromHandle(screen), CSize(CARD_WIDTH, 1));
    if (!dc) {
        ::ReleaseDC(nullptr, screen);
        return result;
    }
    const COLORREF white = RGB(255, 255, 255);
    // Read anew at each call, so a position that must outlast an Enlarge has to be stored before
    // it.
    auto height = [&canvas] { return (int)canvas.GetDCSize().cy; };
    canvas.SetBkMode(TRANSPARENT);
    canvas.SetTextColor(RGB(0, 0, 0));

    // Title block: name, path and the drawing's caption.
    {
        CCanvasFont bold(&canvas, L"Arial", -30, FW_BOLD);
        const int h = Measure(&canvas, symbol->GetName(), 0, CARD_WIDTH, DT_SINGLELINE);
        // Three text lines of height h plus 400 rows for the drawing. With h = 34 the canvas grows
        // by 502 rows to 503.
        canvas.Enlarge(0, 3 * h + 400, white);
        CRect line(0, 0, CARD_WIDTH, h);
        canvas.DrawText(symbol->GetName(), &line, DT_SINGLELINE);
        // The smaller lines keep to the spacing h of the bold font: the path starts at h, the
        // caption at 2 * h.
        CCanvasFont normal(&canvas, L"Arial", -20, FW_NORMAL);
        CString path;
        path.Format(L"%s %s", Translate(settings, L"Pfad:").GetString(), symbol->GetSymbolPath().GetString());
        canvas.TextOut(0, h, path);
        canvas.TextOut(0, 2 * h, Translate(settings, L"Symbol:"));
    }

    // The drawing, ending five rows above the title block's bottom.
    {
        CArray<VECTORGRAPH_ITEM, const VECTORGRAPH_ITEM&> items;
        for (int i = 0; i < (int)symbol->m_GfxItems.GetSize(); ++i)
            items.Add(symbol->m_GfxItems[i].ToVectorItem());
        VECTORGRAPH_ITEM painter;
        CBitmap* drawing = painter.RenderSymbolBitmap(L"", L"", items, CDC::FromHandle(screen), false, DRAWING_WIDTH,
                                                      DRAWING_HEIGHT);
        if (drawing) {
            CDC source;
            source.CreateCompatibleDC(&canvas);
            CBitmap* previous = source.SelectObject(drawing);
            // With a height of 503 the drawing covers rows 98 to 497, which leaves rows 498 to 502
            // blank.
            canvas.BitBlt(COLUMN_X, height() - 405, DRAWING_WIDTH, DRAWING_HEIGHT, &source, 0, 0, SRCCOPY);
            // A bitmap cannot be deleted while it is selected in a device context, so the previous
            // one goes back first.
            source.SelectObject(previous);
            delete drawing;
        }
    }

    // The description, in the user's language when there is one for it.
    {
        CCanvasFont normal(&canvas, L"Arial", -20, FW_NORMAL);
        const CString label = Translate(settings, L"Beschreibung:");
        // The text starts one blank after the label.
        const int w = canvas.GetTextExtent(label + L" ").cx;
        // The two line breaks keep space below the text. A text from an attachment replaces them
        // too and is used exactly as stored.
        CString text = symbol->GetDescription() + L"\r\n\r\n";
        CString language = settings ? settings->Get(L"Language").GetString() : CString();
        language.MakeUpper();
        // A setting of "de" looks for "LOC_DESC_DE"; the first attachment of that name wins.
        const CString localName = L"LOC_DESC_" + language;
        for (int i = 0; i < (int)symbol->m_UserObjects.GetSize(); ++i)
            if (symbol->m_UserObjects[i].ObjectName == localName) {
                text = symbol->m_UserObjects[i].Comment;
                break;
            }
        // Measured between w and the right edge, the same width as it is drawn in, so wrapped
        // lines also start at w and fit the new rows.
        const int measured = Measure(&canvas, text, w, CARD_WIDTH, DT_WORDBREAK);
        const int y = height();
        canvas.Enlarge(0, measured, white);
        canvas.TextOut(0, y, label);
        CRect area(w, y, CARD_WIDTH, y + measured);
        canvas.DrawText(text, &area, DT_WORDBREAK);
    }

    // The attachments, pictures drawn below their line.
    int listed = 0;
    // Counted beforehand, so that the caption appears only when a line will follow it.
    for (int i = 0; i < (int)symbol->m_UserObjects.GetSize(); ++i)
        listed += !IsHiddenAttachment(symbol->m_UserObjects[i].ObjectName);
    if (listed > 0) {
        {
            CCanvasFont bold(&canvas, L"Arial", -30, FW_BOLD);
            const CString caption = Translate(settings, L"Anh\u00e4nge") + L":";
            const int h3 = Measure(&canvas, caption, 0, CARD_WIDTH, DT_SINGLELINE);
            const int before = height();
            // Two caption heights: the upper one stays blank, the lower one takes the caption.
            canvas.Enlarge(0, 2 * h3, white);
            CRect line(0, before + h3, CARD_WIDTH, before + 2 * h3);
            canvas.DrawText(caption, &line, DT_SINGLELINE);
        }
        CCanvasFont normal(&canvas, L"Arial", -20, FW_NORMAL);
        for (int i = 0; i < (int)symbol->m_UserObjects.GetSize(); ++i) {
            const CSymbolContainer::USEROBJECT& object = symbol->m_UserObjects[i];
            if (IsHiddenAttachment(object.ObjectName))
                continue;
            const int y0 = height();
            CString line;
            line.Format(L"%s (%s)", object.ObjectName.GetString(), object.Comment.GetString());
            const int hl = Measure(&canvas, line, 0, CARD_WIDTH, DT_SINGLELINE);
            CImage image;
            // Bytes are decoded only when the extension fits; if that fails, the attachment still
            // gets its text line.
            const bool picture = IsPictureAttachment(object.ObjectName) && LoadPicture(object, image);
            int offset = 0, drawnWidth = 0, drawnHeight = 0;
            if (picture) {
                const int W = image.GetWidth(), H = image.GetHeight();
                double factor = 1.0;
                // Narrow pictures are centred and never enlarged: a width of 400 gives offset 262,
                // so x = 312. A width of 1848 gives factor 0.5 and fills the column.
                if (W <= DRAWING_WIDTH)
                    offset = (DRAWING_WIDTH - W) / 2;
                else
                    factor = (double)DRAWING_WIDTH / W;
                drawnWidth = (int)(W * factor);
                drawnHeight = (int)(H * factor);
                // The picture follows its text line directly; the five extra rows stay blank below
                // it.
                canvas.Enlarge(0, hl + 5 + drawnHeight, white);
            } else {
                canvas.Enlarge(0, hl, white);
            }
            CRect text(0, y0, CARD_WIDTH, y0 + hl);
            canvas.DrawText(line, &text, DT_SINGLELINE);
            if (picture) {
                // The decoder has already blended a picture's alpha channel
                // (and so its transparent colour) with white, the colour the
                // card is filled with here: a copy shows it blended.
                CDC source;
                source.CreateCompatibleDC(&canvas);
                HGDIOBJ previous = ::SelectObject(source.GetSafeHdc(), (HBITMAP)image);
                // HALFTONE averages pixels when shrinking, and Windows requires the brush origin
                // to be set again after choosing it.
                const int oldMode = canvas.SetStretchBltMode(HALFTONE);
                ::SetBrushOrgEx(canvas.GetSafeHdc(), 0, 0, nullptr);
                canvas.StretchBlt(COLUMN_X + offset, y0 + hl, drawnWidth, drawnHeight, &source, 0, 0,
                                  image.GetWidth(), image.GetHeight(), SRCCOPY);
                canvas.SetStretchBltMode(oldMode);
                ::SelectObject(source.GetSafeHdc(), previous);
            }
        }
    }

    // A copy, because the canvas ends with this function while the caller keeps the bitmap.
    result.pBitmap = canvas.GetBitmapCopy();
    result.nWidth = canvas.GetDCSize().cx;
    result.nHeight = canvas.GetDCSize().cy;
    ::ReleaseDC(nullptr, screen);
    return result;
}
