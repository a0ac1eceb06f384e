// Times one undo step in the formatted edit on a text of some 1 MB (runs in
// three formats, umlauts and the euro sign in every line): the step should
// cost what the change costs, not a new reading of the whole text. Each
// step is checked to give back exactly the text, the formats and the caret
// of before it. A step's time holds the edit's redraw, timed alone as well.
#include "NoxEdit.h"
#include "NoxWindow.h"
#include "BenchClock.h"
#include <stdio.h>
#include <string>

namespace {

using bench::Now;

class COwner : public CNoxWindow
{
};

CNoxEdit::TextFormatInfo Format(COLORREF text, int weight, bool italic)
{
    CNoxEdit::TextFormatInfo f;
    f.TextColor = text;
    f.Font.lfWeight = weight;
    f.Font.lfItalic = italic;
    return f;
}

// Some 1 MB of lines with three runs each.
std::string BigText(int bytes)
{
    const std::string plain = Format(0, FW_NORMAL, false).MakeTag().c_str();
    const std::string bold = Format(0, FW_BOLD, false).MakeTag().c_str();
    const std::string red = Format(RGB(200, 0, 0), FW_NORMAL, true).MakeTag().c_str();
    std::string text;
    for (int i = 0; (int)text.size() < bytes; ++i) {
        if (i)
            text += '\n';
        text += plain + "Zeile " + std::to_string(i) + ": Gr\xfc\xdf" "e und " + bold + "\xd6l f\xfcr 12,50 \x80 " +
                red + "\xc4rger \xfc" "ber Ma\xdf und Stra\xdf" "e";
    }
    return text;
}

struct Step
{
    const char* name;
    // Places caret and selection from the middle of the text on.
    void (*place)(CNoxEdit& edit, int middle);
    // Makes the change there.
    void (*change)(CNoxEdit& edit);
};

void Report(const char* what, double ms) { printf("%-44s %10.2f ms\n", what, ms); }

} // namespace

int main()
{
    COwner owner;
    if (!owner.Create(CNoxString("owner"), CNoxRect(20, 20, 620, 420), WS_POPUP, nullptr, 0, 0, nullptr,
                      CNoxString("Nox Window"), nullptr, nullptr))
        return 2;
    CNoxEdit edit;
    if (!edit.Create(&owner, CNoxRect(0, 0, 600, 400), CNoxEdit::NOXEDIT_FORMATTED | CNoxEdit::NOXEDIT_MULTILINE,
                     900))
        return 2;
    const std::string text = BigText(1 << 20);
    double t = Now();
    edit.SetText(text.c_str(), false);
    Report("read 1 MB formatted text", Now() - t);
    printf("%-44s %10d bytes, %d characters shown\n", "size", (int)text.size(), edit.GetText().GetLength());

    const Step steps[] = {
        {"one typed character", [](CNoxEdit& e, int middle) { e.SetCurPos(middle); },
         [](CNoxEdit& e) { e.EventHandler_Char('\xe4'); }},
        {"cut across three lines",
         [](CNoxEdit& e, int middle) {
             e.SetCurPos(middle + 200);
             e.SetSelection(middle, middle + 200);
         },
         [](CNoxEdit& e) { e.CutSel(); }},
        {"new format for two lines",
         [](CNoxEdit& e, int middle) {
             e.SetCurPos(middle + 120);
             e.SetSelection(middle, middle + 120);
         },
         [](CNoxEdit& e) {
             CNoxEdit::TextFormatInfo blue = Format(RGB(0, 0, 200), FW_BOLD, false);
             e.SetFormatTextInfo(blue, true);
         }},
    };
    // What every step pays besides its own work: the edit painted again
    // (the lines in view, the caret, the scroll bars).
    edit.SetCurPos(edit.GetText().GetLength() / 2);
    t = Now();
    edit.Redraw();
    Report("one redraw, for comparison", Now() - t);
    bool ok = true;
    for (const Step& step : steps) {
        step.place(edit, edit.GetText().GetLength() / 2);
        const CNoxString before = edit.GetFormText();
        const int caret = edit.GetCurPos();
        t = Now();
        step.change(edit);
        const double changed = Now() - t;
        t = Now();
        edit.Undo();
        const double undone = Now() - t;
        char label[96];
        snprintf(label, sizeof(label), "%s: change", step.name);
        Report(label, changed);
        snprintf(label, sizeof(label), "%s: one undo step", step.name);
        Report(label, undone);
        const bool same = edit.GetFormText() == before && edit.GetCurPos() == caret;
        printf("%-44s %10s\n", "text, formats and caret as before", same ? "yes" : "NO");
        ok = ok && same;
    }
    owner.Destroy();
    return ok ? 0 : 1;
}
