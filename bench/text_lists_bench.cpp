// Times the list and replace helpers and the XML attributes at growing
// sizes; each step should take about ten times as long at ten times the
// size (linear), never a hundred times.
#include "StringHelper.h"
#include "NoxString.h"
#include "QorXmlDom.h"
#include "NoxStringTable.h"
#include "QORStringTable.h"
#include "BenchClock.h"
#include <stdio.h>

namespace {

using bench::Now;

void Report(const char* step, int n, double ms)
{
    printf("%-36s %8d %10.2f ms\n", step, n, ms);
}

// Gives "item0;item1;..." with a separator after every item, the last one included.
CString WideList(int n)
{
    CString text;
    text.Preallocate(n * 8);
    for (int i = 0; i < n; ++i) {
        CString item;
        item.Format(L"item%d;", i);
        text += item;
    }
    return text;
}

} // namespace

int main()
{
    printf("%-36s %8s %10s\n", "step", "items", "time");
    // The second size is ten times the first, so the two lines of a step can be compared directly.
    for (int n : {10000, 100000}) {
        CString text = WideList(n);
        CStringArray items;
        double t0 = Now();
        CStringHelper::UncoilList(items, text, L";", true);
        Report("CStringHelper::UncoilList", n, Now() - t0);

        // The conversion to code page 1252 happens before the clock is restarted, so only ToList
        // is timed.
        CNoxString narrow(text.GetString(), 1252);
        CNoxArray<CNoxString, const CNoxString&> list;
        t0 = Now();
        narrow.ToList(list, ";");
        Report("CNoxString::ToList", n, Now() - t0);

        t0 = Now();
        // The search text is in capitals and the list in small letters, so matches come only from
        // ignoring case, one for each of the n items.
        CString replaced = CStringHelper::ReplaceNoCase(text, L"ITEM", L"x", false);
        Report("CStringHelper::ReplaceNoCase", n, Now() - t0);
        t0 = Now();
        // ITEM1 is also the beginning of item10, item123 and many more. As a whole word it matches
        // item1 alone, so most of the candidates have to be rejected.
        replaced = CStringHelper::ReplaceNoCase(text, L"ITEM1", L"x", true);
        Report("CStringHelper::ReplaceNoCase (word)", n, Now() - t0);

        // One element with n attributes, <a k0="0" k1="1" .../>, built before the clock starts.
        CString tag = L"<a";
        for (int i = 0; i < n; ++i) {
            CString attribute;
            attribute.Format(L" k%d=\"%d\"", i, i);
            tag += attribute;
        }
        tag += L"/>";
        CQorXmlDom doc;
        t0 = Now();
        CQorXmlDomNode* node = doc.ToXml(nullptr, tag, false);
        Report("CQorXmlDom::ToXml attributes", n, Now() - t0);
        t0 = Now();
        CString xml = doc.CreateXML(node);
        Report("CQorXmlDom::CreateXML attributes", n, Now() - t0);
        // ToXml hands the node to the caller. It is deleted only here because CreateXML still
        // reads it above.
        delete node;

        // A table of ten columns exported and imported again.
        CQORStringTable wideTable;
        // n / 10 rows of ten columns give n cells, so the item count means the same as in the
        // other steps: 10,000 cells are 1,000 rows.
        wideTable.CreateTable(10, n / 10);
        CNoxStringTable narrowTable;
        narrowTable.CreateTable(10, n / 10);
        for (int c = 0; c < 10; ++c)
            for (int r = 0; r < n / 10; ++r) {
                wideTable.SetValue(c, r, L"value");
                narrowTable.SetValue(c, r, "value");
            }
        // Both texts are exported before the clock starts, and each is imported into the table it
        // came from.
        CString wideText = wideTable.ExportToString();
        CNoxString narrowText = narrowTable.ExportToString();
        t0 = Now();
        wideTable.ImportFromString(wideText);
        Report("CQORStringTable::ImportFromString", n, Now() - t0);
        t0 = Now();
        narrowTable.ImportFromString(narrowText);
        Report("CNoxStringTable::ImportFromString", n, Now() - t0);
    }
    return 0;
}
