// CSymbolInfoCard: the information card of a symbol, a picture 1024 pixels
// wide and as tall as its content: the name, the library path, the drawing
// (924 x 400), the description in the user's language (the attachment
// "LOC_DESC_" + language replaces the symbol's own) and the attachments,
// pictures among them drawn below their line at most 924 pixels wide.
// Pictures are decoded from the attachment's bytes in memory. The symbol
// library pane shows the card in the image view, which prints it as the
// symbol's data sheet.
#pragma once
#include "Afx.h"

class CSymbolContainer;
class CQorAppSettings;

struct SYMBOLINFO_IMAGE
{
    CBitmap* pBitmap = nullptr; // the caller deletes it; null without a symbol
    int nWidth = 0;
    int nHeight = 0;
};

class CSymbolInfoCard
{
public:
    enum { CARD_WIDTH = 1024, DRAWING_WIDTH = 924, DRAWING_HEIGHT = 400, COLUMN_X = 50 };

    // The card of symbol; settings give the setting "Language" and, through
    // the main window, the translations (both may be missing).
    static SYMBOLINFO_IMAGE RenderSymbolInfo(CSymbolContainer* symbol, CQorAppSettings* settings);

    // True when the attachment name carries a prefix that keeps it off the
    // list ("LOC_DESC_", "VERSIONINFO_", "HIDDEN_", in any case).
    static bool IsHiddenAttachment(const CString& objectName);
    // True when the name's extension (after the last ".", trimmed) names a
    // picture: JPG, JPEG, BMP, PNG, TIF or TIFF.
    static bool IsPictureAttachment(const CString& objectName);
};
