// Times a dialog template's LIST statement with many items: the time should
// grow about ten times with ten times the items (linear), never a hundred.
#include "NoxList.h"
#include "NoxWindow.h"
#include "BenchClock.h"
#include <stdio.h>
#include <string>

namespace {

using bench::Now;

// Opens the template children of CNoxWindow to the benchmark, which needs them to check what the
// template has made.
class CHost : public CNoxWindow
{
public:
    bool CreateTop()
    {
        return Create(CNoxString("host"), CNoxRect(0, 0, 400, 300), WS_POPUP, nullptr, 0, 0, nullptr,
                      CNoxString("Nox Window"), nullptr, nullptr);
    }
    int Children() const { return m_TemplateChildren.GetSize(); }
    CNoxWindow* Child(int i) { return m_TemplateChildren[i]; }
};

} // namespace

int main()
{
    printf("%-36s %8s %10s\n", "step", "items", "time");
    bool ok = true;
    for (int n : {10000, 20000, 100000}) {
        // All items stand in one quoted text, separated by commas. For two items the statement
        // begins LIST ["Eintrag 0,Eintrag 1"].
        std::string script = "POS (0, 0, 400, 300), FALSE;LIST [\"";
        for (int i = 0; i < n; ++i) {
            if (i)
                script += ',';
            script += "Eintrag " + std::to_string(i);
        }
        script += "\"], (5, 5, 195, 295), 0, TRUE, 700;";
        // A new window for each size, so that its children come from this template alone.
        CHost host;
        if (!host.CreateTop())
            return 2;
        double t0 = Now();
        host.ContentFromTemplate(CNoxString(script.c_str()));
        printf("%-36s %8d %10.2f ms\n", "ContentFromTemplate LIST", n, Now() - t0);
        // Null unless the template made exactly one child and that child is a list; a missing or
        // different control then counts as a failure instead of being read.
        CNoxList* list = host.Children() == 1 ? dynamic_cast<CNoxList*>(host.Child(0)) : nullptr;
        const bool all = list && list->GetItemCount() == n;
        printf("%-36s %8d %10s\n", "every item in the list", n, all ? "yes" : "NO");
        ok = ok && all;
        host.Destroy();
    }
    // Exit code 1 means that some list was incomplete, 2 that the window could not be created.
    return ok ? 0 : 1;
}
