/*
 * Gives the chart's plain records their starting values, so that callers set only the fields they
 * need.
 */
#include "CmnPch.h"
#include "ProjectGantTypes.h"

// Colours are 0x00BBGGRR, so 0x80FFFF is a light yellow. nLinkTo starts at -1 because 0 is a valid
// entry index.
PROJECTGANT_ENTRY::PROJECTGANT_ENTRY()
    : bHeadline(false), bMoveable(false), dtStart(0.0), dtEnd(0.0), crBar(0xF0F0F0), crBarGradient(0xF0B0B0),
      wStyle(GANTSTYLE_GRADIENT), crHeadlineShadow(0x000000), crHeadlineText(0xFFFFFF), crStripes(0x80FFFF),
      crProgress(0x00FF00), crMilestone(0x000000), nUser1(-1), nUser2(-1), nUser3(0), nRowHeight(20),
      nBarHeight(-1), dProgress(0.0), nLinkTo(-1), nDays(0), nRowY(0), rcBar(0, 0, 0, 0)
{
}

PROJECTGANT_OWNERDRAW::PROJECTGANT_OWNERDRAW() : pDC(nullptr), rc(0, 0, 0, 0), nWidth(0), nHeight(0) {}

PROJECTGANT_EVENT::PROJECTGANT_EVENT()
    : x(0), y(0), dwKind(0), nIndex(-1), pEntry(nullptr), pOwnerDraw(nullptr), wReserved(0), dtDay(0.0), fLoad(0.0f),
      nDayOfWeek(0)
{
}

void PROJECTGANT_EVENT::Reset()
{
    x = 0;
    y = 0;
    dwKind = 0;
    // Not 0, which would name the first entry.
    nIndex = -1;
    pEntry = nullptr;
    pOwnerDraw = nullptr;
    wReserved = 0;
    fLoad = 0.0f;
    nDayOfWeek = 0;
}

// Keep only plain data in this struct: the memset would overwrite any member with a constructor of
// its own.
PROJECTGANT_COLORS::PROJECTGANT_COLORS()
{
    // Padding included, so that two schemas of equal colours are equal bytes.
    memset(this, 0, sizeof(*this));
}

QOR_FEIERTAG::QOR_FEIERTAG() : dtDate(0.0), nFlags(3) {}
