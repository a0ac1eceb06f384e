// The stored route text of a wire.
#include "ProjectFile.h"
#include "StringHelper.h"

// Each non-empty token after the first colon adds a point relative to the last one: from (100,50),
// L":H10|V5" gives (100,50), (110,50), (110,55). Without a colon only the start remains.
void CProjectFile::WIREDATA::ParseRouteText(CNoxArray<POINT>& points, int startX, int startY) const
{
    points.RemoveAll();
    POINT current = {startX, startY};
    points.Add(current);
    int colon = RoutingInfo.Find(L':');
    if (colon < 0)
        return;
    CString rest = RoutingInfo.Mid(colon + 1);
    int position = 0;
    while (position <= rest.GetLength()) {
        int bar = rest.Find(L'|', position);
        CString token = bar < 0 ? rest.Mid(position) : rest.Mid(position, bar - position);
        // A position beyond the length ends the loop after the last token.
        position = bar < 0 ? rest.GetLength() + 1 : bar + 1;
        if (token.IsEmpty())
            continue;
        int value = CStringHelper::ToInt(token.Mid(1));
        if (towupper(token[0]) == L'H')
            current.x += value;
        else
            current.y += value;
        points.Add(current);
    }
}
