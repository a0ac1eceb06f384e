/*
 * Checks what the grid's default operations tell their parent and how they use the answer. Most
 * cases run against a plain window whose procedure turns each grid record into one line of text,
 * writes the prepared answer into sent records and leaves posted ones alone; the tests then
 * compare those lines with the operation's return value. Sent notifications can be checked right
 * after the call, while posted ones need the message queue pumped first. The prepared answer and
 * the recorded lines are static state, so a test sets the answer before it calls the grid. The
 * remaining tests cover the editor's text, the lifetime of posted records and the notification
 * callback.
 */
#include <gtest/gtest.h>
#include "NoxGridTestUtil.h"
#include <functional>

namespace {
// A parent outside the framework: it sees the marker and the record itself,
// writes its answer into the record and records what it got.
struct ForeignParent
{
    // Static because a window procedure gets no object pointer. The constructor resets the lines
    // and the answer for each new parent; the named cells are set only once the grid has its
    // cells.
    static TestMsgSequence seq;
    static bool answerFlag;
    static int answerResult;
    static CNoxPoint answerPos;
    static CNoxGridCell* named[2];

    HWND hwnd = nullptr;
    ForeignParent()
    {
        // From the second parent on, the class name is already registered and RegisterClassW
        // fails. Its result is ignored, because CreateWindowExW then finds the earlier
        // registration.
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"GridForeignParent";
        ::RegisterClassW(&wc);
        hwnd = ::CreateWindowExW(0, L"GridForeignParent", L"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr,
                                 wc.hInstance, nullptr);
        seq.Clear();
        answerFlag = false;
        answerResult = 0;
        answerPos = CNoxPoint(-1, -1);
    }
    ~ForeignParent() { ::DestroyWindow(hwnd); }

    // Compares addresses only and never looks into the cell. A pointer that is neither of the two
    // named cells prints as "?".
    static std::string Cell(const CNoxGridCell* c) { return c == named[0] ? "A" : (c == named[1] ? "B" : "?"); }
    static std::string Pt(const CNoxPoint& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
    {
        // Relies on the grid's codes lying in one unbroken range, BF0C to BF16 in the expected
        // lines below. Everything else goes to the default procedure.
        if (m < NOXN_GRID_OWNERDRAWCELL || m > NOXN_GRID_KEYBOARDAUTOMATION)
            return ::DefWindowProcW(w, m, wp, lp);
        NoxNotification* n = (NoxNotification*)lp;
        // Must come before the first access through the pointer: a posted record goes away with
        // its grid, while the message carrying its address stays in the queue.
        if (!NoxNotificationRecords::IsKnown(n)) {
            seq.Add("unknown record");
            return 0;
        }
        char head[96];
        // Formatted before an answer is written, so the result shown is the grid's preset. The
        // hMenu field prints as the id the grid was created with, here 44.
        snprintf(head, sizeof(head), "%04X %s %s result=%d id=%d ", n->nCode,
                 wp == NOXN_MARKER_SENT ? "sent" : (wp == NOXN_MARKER_POSTED ? "posted" : "?"), n->SourceClass.c_str(),
                 n->nResult, (int)(INT_PTR)n->hMenu);
        std::string value;
        switch (n->nCode) {
        case NOXN_GRID_OWNERDRAWCELL: {
            // The value points to a record on the sender's stack, valid only while the send lasts,
            // so it is turned into text here and not kept.
            auto* r = (CNoxGrid::DRAWRECORD*)n->nValue;
            value = "draw " + Cell(r->pCell) + " " + std::to_string(r->Size.cx) + "x" + std::to_string(r->Size.cy) +
                    " at " + Pt(r->Pos) + (r->pCanvas && r->pCanvas->GetDC() ? " canvas" : " nocanvas");
            break;
        }
        case NOXN_GRID_CELLCLICKED: {
            auto* r = (CNoxGrid::CLICKRECORD*)n->nValue;
            value = "click " + Pt(r->Cell) + " button " + std::to_string((int)r->pEvent->GetButton());
            break;
        }
        case NOXN_GRID_GETMOVECURSOR:
            value = "value " + std::to_string((long long)n->nValue);
            break;
        case NOXN_GRID_MOVEROWCOL: {
            auto* r = (CNoxGrid::MOVERECORD*)n->nValue;
            value = "move " + Pt(r->From) + " to " + Pt(r->To);
            break;
        }
        case NOXN_GRID_KEYBOARDAUTOMATION: {
            auto* r = (CNoxGrid::KEYRECORD*)n->nValue;
            value = "key " + std::to_string(r->nKey) + " new " + Pt(r->NewPos) + " now " + Pt(r->CurPos) + " " +
                    Cell(r->pCell);
            // Written straight into the sender's record, after the text was made, so the line
            // still shows the position the grid proposed. The grid takes the new position over
            // only if the flag is set as well, which happens below.
            if (answerFlag)
                r->NewPos = answerPos;
            break;
        }
        // The codes left over, BF10 to BF15, are the posted ones; their value is the cell itself,
        // not a record.
        default:
            value = "cell " + Cell((CNoxGridCell*)n->nValue);
        }
        seq.Add(head + value);
        // Only a sender is still waiting to read the record. With answerFlag false the result
        // stays untouched too, so the grid sees its own preset.
        if (wp == NOXN_MARKER_SENT && answerFlag) {
            n->bFlag = true;
            n->nResult = answerResult;
        }
        // The grid's operations read the answer from the record and not from this return value.
        return 0;
    }
};
TestMsgSequence ForeignParent::seq;
bool ForeignParent::answerFlag;
int ForeignParent::answerResult;
CNoxPoint ForeignParent::answerPos;
CNoxGridCell* ForeignParent::named[2];

struct GridOnForeignParent
{
    // Declared before the grid, so it is destroyed after it and the parent window outlives its
    // child.
    ForeignParent parent;
    CTestGrid grid;
    bool Make()
    {
        if (!parent.hwnd || !grid.Create(parent.hwnd, CNoxRect(0, 0, 200, 100), 0, 44) ||
            !grid.CreateGrid(2, 2, 60, 20))
            return false;
        // The cells exist only after CreateGrid. With two columns and two rows, A is the top left
        // cell and B the bottom right one.
        ForeignParent::named[0] = grid.GetCell(0, 0);
        ForeignParent::named[1] = grid.GetCell(1, 1);
        // The key records report this as the current position, the "now 0,0" in the expected
        // lines.
        grid.SetLogicFocusedCell(0, 0, false);
        return true;
    }
};
} // namespace

// Each of the thirteen operations left at its default: the notification,
// how it travels, what its value points to, the preset result, and what the
// operation makes of the parent's answer.
TEST(NoxGridEvents, EachOperationNotifiesTheParentAndHonoursItsAnswer)
{
    GridOnForeignParent f;
    ASSERT_TRUE(f.Make());
    CTestGrid& g = f.grid;
    CNoxGridCell* a = g.GetCell(0, 0);
    CNoxGridCell* b = g.GetCell(1, 1);
    CNoxCanvas canvas;
    ASSERT_TRUE(MakeCanvas(canvas, 60, 20));
    CNoxMouseEvent click;
    click.SetEvent(CNoxMouseEvent::ET_BUTTONDOWN, CNoxMouseEvent::MOUSE_LEFT, CNoxPoint(70, 30));
    auto& seq = ForeignParent::seq;
    auto answer = [](bool flag, int result) {
        ForeignParent::answerFlag = flag;
        ForeignParent::answerResult = result;
    };

    struct Case
    {
        const char* name;
        std::function<int()> call; // what the operation returned
        bool flag;
        int result;
        int expected;
        // Null means that the operation must send nothing.
        const char* record;
    };
    CNoxPoint newPos;
    // A draw or a click counts as handled only with the flag and a result other than 0, so flag
    // with 0 gives 0 and a result of 5 comes back as 1. A move is the other way round: it is
    // allowed unless the parent sets the flag and answers 0. The move cursor hands the result
    // through unchanged, 0x1234 or the preset 1. The additional draw ignores its answer.
    std::vector<Case> cases = {
        {"owner draw, no answer", [&] { return (int)g.EventHandler_OwnerDrawCell(&canvas, CNoxSize(60, 20), b, CNoxPoint(1, 1)); },
         false, 0, 0, "BF0C sent CNoxGrid result=0 id=44 draw B 60x20 at 1,1 canvas"},
        {"owner draw, claimed", [&] { return (int)g.EventHandler_OwnerDrawCell(&canvas, CNoxSize(60, 20), b, CNoxPoint(1, 1)); },
         true, 1, 1, "BF0C sent CNoxGrid result=0 id=44 draw B 60x20 at 1,1 canvas"},
        {"owner draw, flag with 0", [&] { return (int)g.EventHandler_OwnerDrawCell(&canvas, CNoxSize(60, 20), b, CNoxPoint(1, 1)); },
         true, 0, 0, "BF0C sent CNoxGrid result=0 id=44 draw B 60x20 at 1,1 canvas"},
        {"click, no answer", [&] { return (int)g.Eventhandler_CellClicked(click, CNoxPoint(1, 1)); }, false, 0, 0,
         "BF0D sent CNoxGrid result=0 id=44 click 1,1 button 1"},
        {"click, taken", [&] { return (int)g.Eventhandler_CellClicked(click, CNoxPoint(1, 1)); }, true, 5, 1,
         "BF0D sent CNoxGrid result=0 id=44 click 1,1 button 1"},
        {"move cursor, no answer", [&] { return (int)(INT_PTR)g.EventHandler_GetMoveCursor(CNoxGrid::RM_MOVECOL); },
         false, 0, 1, "BF0E sent CNoxGrid result=1 id=44 value 0"},
        {"move cursor, answered", [&] { return (int)(INT_PTR)g.EventHandler_GetMoveCursor(CNoxGrid::RM_MOVEROW); },
         true, 0x1234, 0x1234, "BF0E sent CNoxGrid result=1 id=44 value 0"},
        {"additional draw", [&] { g.EventHandler_AdditionalDrawCell(&canvas, CNoxSize(60, 20), a, CNoxPoint(0, 0)); return 0; },
         true, 1, 0, "BF0C sent CNoxGrid result=0 id=44 draw A 60x20 at 0,0 canvas"},
        {"move, no answer", [&] { return (int)g.EventHandler_MoveRowCol(CNoxPoint(1, 0), CNoxPoint(0, -1)); }, false, 0,
         1, "BF0F sent CNoxGrid result=1 id=44 move 1,0 to 0,-1"},
        {"move, refused", [&] { return (int)g.EventHandler_MoveRowCol(CNoxPoint(1, 0), CNoxPoint(0, -1)); }, true, 0, 0,
         "BF0F sent CNoxGrid result=1 id=44 move 1,0 to 0,-1"},
        {"move, allowed", [&] { return (int)g.EventHandler_MoveRowCol(CNoxPoint(1, 0), CNoxPoint(0, -1)); }, true, 1, 1,
         "BF0F sent CNoxGrid result=1 id=44 move 1,0 to 0,-1"},
        {"keys, no answer",
         [&] {
             // The position is packed into one number as x * 10 + y: the unchanged 1,0 gives 10,
             // the redirected 0,1 gives 1.
             newPos = CNoxPoint(1, 0);
             g.Eventhandler_Keyboardautomation(a, VK_RIGHT, newPos);
             return newPos.x * 10 + newPos.y;
         },
         false, 0, 10, "BF16 sent CNoxGrid result=1 id=44 key 39 new 1,0 now 0,0 A"},
        {"keys, redirected",
         [&] {
             ForeignParent::answerPos = CNoxPoint(0, 1);
             newPos = CNoxPoint(1, 0);
             g.Eventhandler_Keyboardautomation(a, VK_RIGHT, newPos);
             return newPos.x * 10 + newPos.y;
         },
         true, 1, 1, "BF16 sent CNoxGrid result=1 id=44 key 39 new 1,0 now 0,0 A"},
        {"print page", [&] { g.EventHandler_PrintPage(1, 2, &canvas, CNoxSize(10, 10), CNoxRect(), CNoxRect()); return 0; },
         true, 1, 0, nullptr},
    };
    for (Case& c : cases) {
        seq.Clear();
        // Set before the call, because the parent reads it during the send.
        answer(c.flag, c.result);
        EXPECT_EQ(c.expected, c.call()) << c.name;
        if (c.record)
            EXPECT_TRUE(seq.Matches({c.record})) << c.name;
        else
            EXPECT_TRUE(seq.Matches({})) << c.name;
    }

    // The posted ones carry the cell; a posted notification has no answer.
    struct Post
    {
        std::function<void()> call;
        const char* record;
    } posts[] = {
        {[&] { g.EventHandler_ComboSelChanged(a); }, "BF10 posted CNoxGrid result=1 id=44 cell A"},
        {[&] { g.EventHandler_CellButtonClicked(b); }, "BF14 posted CNoxGrid result=1 id=44 cell B"},
        {[&] { g.EventHandler_CellCheckboxChanged(a); }, "BF15 posted CNoxGrid result=1 id=44 cell A"},
        {[&] { g.EventHandler_BeginEditCell(b); }, "BF11 posted CNoxGrid result=1 id=44 cell B"},
        {[&] { g.EventHandler_ChangeEditCell(a); }, "BF13 posted CNoxGrid result=1 id=44 cell A"},
        {[&] { g.EventHandler_EndEditCell(b); }, "BF12 posted CNoxGrid result=1 id=44 cell B"},
    };
    // Drops the answer left over from the last case above.
    answer(false, 0);
    for (Post& p : posts) {
        seq.Clear();
        p.call();
        EXPECT_TRUE(seq.Matches({})) << p.record; // not before the queue runs
        // Each post is drained before the next one is made, so exactly one line is compared at a
        // time.
        ASSERT_TRUE(PumpUntil([&] { return !seq.Entries().empty(); })) << p.record;
        EXPECT_TRUE(seq.Matches({p.record}));
    }
}

// The change of the editor's text reaches the cell before the parent hears
// of it; growing cells widen their column and heighten their row.
TEST(NoxGridEvents, ChangeEditCellCopiesTheEditorTextAndGrows)
{
    GridOnForeignParent f;
    ASSERT_TRUE(f.Make());
    CTestGrid& g = f.grid;
    CNoxGridCell* a = g.GetCell(0, 0);
    // The editor is filled without being opened on a cell, so the handler takes the style from the
    // cell's design and not from the copy made at opening.
    g.Editor().SetText("Neuer Wert", false);
    g.EventHandler_ChangeEditCell(a);
    EXPECT_STREQ("Neuer Wert", a->GetText().c_str());
    EXPECT_EQ(60, g.GetWidth(0));
    CNoxGridCellDesign grow;
    grow.Style.Set(NOXGS_EDIT | NOXGS_EDIT_GROWWIDTH | NOXGS_EDIT_GROWHEIGHT);
    a->SetDesign(&grow);
    // The hex escape ends at the n, which is no hex digit, so the literal needs no split.
    g.Editor().SetText("Ein deutlich l\xe4ngerer Wert als die Spalte", false);
    g.EventHandler_ChangeEditCell(a);
    // The new width is the text's extent plus 10, which depends on the font, so only a lower bound
    // is checked.
    EXPECT_GT(g.GetWidth(0), 150);
    // The row grows only if the text height plus 10 exceeds the present 20. A text 10 high leaves
    // it at 20, hence not strictly greater.
    EXPECT_GE(g.GetHeight(0), 20);
    EXPECT_EQ(60, g.GetWidth(1));
    ASSERT_TRUE(PumpUntil([&] { return ForeignParent::seq.Entries().size() >= 2; }));
}

// Two posts in a row each deliver their own cell, however late the parent
// reads them.
TEST(NoxGridEvents, EndEditThenBeginEditDeliverEachItsOwnCell)
{
    CGridHost host;
    ASSERT_TRUE(host.Open());
    CTestGrid grid;
    ASSERT_TRUE(grid.Create(&host, CNoxRect(0, 0, 200, 100), 0, 9));
    ASSERT_TRUE(grid.CreateGrid(2, 1, 60, 20));
    host.NameCell(grid.GetCell(0, 0), "A");
    host.NameCell(grid.GetCell(1, 0), "B");
    // The count covers posted records beyond this grid's own, so the test compares with the value
    // from before.
    int before = NoxNotificationRecords::PostedCount();
    // Both posts are made before the queue runs. A record shared between them would show the
    // second cell twice.
    grid.EventHandler_EndEditCell(grid.GetCell(0, 0));
    grid.EventHandler_BeginEditCell(grid.GetCell(1, 0));
    ASSERT_TRUE(PumpUntil([&] { return host.Seq.Entries().size() >= 2; }));
    EXPECT_TRUE(host.Seq.Matches({"BF12 value=A result=1", "BF11 value=B result=1"}));
    // Both copies are freed once read.
    EXPECT_EQ(before, NoxNotificationRecords::PostedCount());
    host.Destroy();
}

// A grid destroyed while its post is still queued takes the record along:
// the parent still gets the message, finds no record of a grid in it and
// ignores it.
TEST(NoxGridEvents, DestroyedGridLeavesNoRecordToRead)
{
    CGridHost host;
    ASSERT_TRUE(host.Open());
    int before = NoxNotificationRecords::PostedCount();
    {
        CTestGrid grid;
        ASSERT_TRUE(grid.Create(&host, CNoxRect(0, 0, 200, 100), 0, 9));
        ASSERT_TRUE(grid.CreateGrid(1, 1, 60, 20));
        grid.EventHandler_CellCheckboxChanged(grid.GetCell(0, 0));
        grid.EventHandler_ComboSelChanged(grid.GetCell(0, 0));
        // Two posts for the same cell still make two records.
        EXPECT_EQ(before + 2, NoxNotificationRecords::PostedCount());
    }
    EXPECT_EQ(before, NoxNotificationRecords::PostedCount());
    MSG msg;
    // The queued messages themselves still arrive.
    ASSERT_TRUE(PumpUntil([&] {
        // Looks without removing, so the pump can still deliver the messages. The range BF10 to
        // BF15 covers the posted codes, and FALSE means that none is left in the queue.
        return ::PeekMessageW(&msg, host.GetHWnd(), NOXN_GRID_COMBOSELCHANGED, NOXN_GRID_CELLCHECKBOXCHANGED,
                              PM_NOREMOVE) == FALSE;
    }));
    // The condition never holds, so this simply pumps for 50 ms and its result is of no interest.
    PumpUntil([] { return false; }, 50);
    EXPECT_TRUE(host.Seq.Matches({}));
    host.Destroy();
}

// A callback that takes the notification keeps the parent from seeing it,
// and its answer in the record still counts.
TEST(NoxGridEvents, CallbackAnswersInPlaceOfTheParent)
{
    GridOnForeignParent f;
    ASSERT_TRUE(f.Make());
    CTestGrid& g = f.grid;
    static int calls = 0;
    // A lambda without captures can reach only static locals, and this one keeps its value if the
    // test runs again in the same process.
    calls = 0;
    auto callback = [](NoxNotification* n, void*) -> bool {
        ++calls;
        // Only the draw is answered. The move below is taken without a flag, so it falls back to
        // being allowed.
        if (n->nCode == NOXN_GRID_OWNERDRAWCELL) {
            n->bFlag = true;
            n->nResult = 1;
        }
        // True marks the notification as taken, for sent and posted ones alike.
        return true;
    };
    bool (*fn)(NoxNotification*, void*) = callback;
    // The detour through an integer is needed because a direct cast from a function pointer to
    // void* is not guaranteed by the language.
    g.SetNotificationCallback(reinterpret_cast<void*>(reinterpret_cast<INT_PTR>(fn)), nullptr);
    CNoxCanvas canvas;
    ASSERT_TRUE(MakeCanvas(canvas, 60, 20));
    EXPECT_TRUE(g.EventHandler_OwnerDrawCell(&canvas, CNoxSize(60, 20), g.GetCell(0, 0), CNoxPoint(0, 0)));
    EXPECT_TRUE(g.EventHandler_MoveRowCol(CNoxPoint(0, 0), CNoxPoint(1, -1)));
    g.EventHandler_EndEditCell(g.GetCell(0, 0));
    // Gives a post that had wrongly gone on to the parent time to arrive before the check for
    // silence.
    PumpUntil([] { return false; }, 50);
    // One call each for the draw, the move and the end of the edit.
    EXPECT_EQ(3, calls);
    EXPECT_TRUE(ForeignParent::seq.Matches({}));
}
