// The memory editor with the real mouse and keyboard: a click into a byte
// column opens the cell's editor, the typed value is kept as its low byte.
#include "MFCApplication1Dlg.h"
#include "QorGridCell.h"
#include "TestMsgSequence.h"
#include "ToolMemoryEditor.h"
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

namespace {

// Keeps the text of a message and answers IDOK, so that a box cannot take the focus from the cell
// being edited.
class QuietWindow : public CMFCApplication1Dlg
{
public:
    UINT ShowMessage(const CString& text, const CString&, UINT) override
    {
        boxes.push_back(text.Std());
        return IDOK;
    }
    std::vector<std::wstring> boxes;
};

void SendMouse(DWORD flags)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    ::SendInput(1, &in, sizeof(in));
}

void SendKey(WORD key, bool down)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key;
    in.ki.wScan = (WORD)::MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    ::SendInput(1, &in, sizeof(in));
}

} // namespace

TEST(ScreenMemoryEditor, TypedValueInAByteColumnKeepsItsLowByte)
{
    if (!_wgetenv(L"KELMIO_SCREEN_TESTS"))
        GTEST_SKIP() << "runs in the screen case only";
    QuietWindow window;
    CProjectMainFrame* project = new CProjectMainFrame(0, nullptr);
    project->m_pHost = &window;
    project->SetGlobalProgId(5);
    window.m_Projects.Add(project);
    CToolMemoryEditor editor(&window);
    std::wstring shown;
    std::vector<std::function<bool()>> steps;
    // Returns false until the editor is visible, so that the mouse is not moved before there is a
    // cell to point at.
    steps.push_back([&] { return editor.GetSafeHwnd() && ::IsWindowVisible(editor.GetSafeHwnd()); });
    steps.push_back([&] {
        ::SetForegroundWindow(editor.GetSafeHwnd());
        CListGrid* grid = editor.GetGrid();
        CQorGridCell* cell = grid->GetCellPointer(2, 1);
        POINT p = {cell->GetPosX() + 12, cell->GetPosY() + 6};
        ::ClientToScreen(grid->GetGridWnd()->GetSafeHwnd(), &p);
        ::SetCursorPos(p.x, p.y);
        return true;
    });
    // Press and release are steps of their own, as are those of each key below, so that the
    // editor's message loop runs between them.
    steps.push_back([] {
        SendMouse(MOUSEEVENTF_LEFTDOWN);
        return true;
    });
    steps.push_back([] {
        SendMouse(MOUSEEVENTF_LEFTUP);
        return true;
    });
    // The digits count as hexadecimal: 0x1234 is typed, and the byte column keeps 0x34. Return
    // ends the edit.
    for (WORD key : {(WORD)VK_END, (WORD)'1', (WORD)'2', (WORD)'3', (WORD)'4', (WORD)VK_RETURN}) {
        steps.push_back([key] {
            SendKey(key, true);
            return true;
        });
        steps.push_back([key] {
            SendKey(key, false);
            return true;
        });
    }
    // An idle step, which gives the messages that follow the Return one more round before the cell
    // is read.
    steps.push_back([] { return true; });
    steps.push_back([&] {
        shown = editor.GetGrid()->GetCellString(2, 1).Std();
        ::SendMessageW(editor.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(CToolMemoryEditor::IDC_CLOSE, BN_CLICKED), 0);
        return true;
    });
    TestTimerScript script(steps);
    editor.DoModal();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(0x34, editor.GetCells()[1]);
    EXPECT_EQ(L"0x34", shown);
    // The cells on both sides must stay 0: the cut-off 0x12 may not spill into a neighbour.
    EXPECT_EQ(0, editor.GetCells()[0]);
    EXPECT_EQ(0, editor.GetCells()[2]);
}
