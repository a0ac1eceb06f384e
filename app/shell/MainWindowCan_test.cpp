// The active project's CAN variables as the CAN monitor gets them from the
// main window: one record per variable with a type, its bit length and
// display kind from the type code.
#include "MFCApplication1Dlg.h"
#include <gtest/gtest.h>

// Builds main windows that are never run, adds projects to them by hand and reads back what the
// window reports. One test fills a project's message arrays and compares the records with a table.
// The other switches the active index and compares the ProgID from the CAN host with the window's
// own.
TEST(MainWindowCanVariables, OneRecordPerTypedVariableWithLengthAndDisplayFromTheType)
{
    CMFCApplication1Dlg window;
    CNoxArray<canview::CANBUSVAR> vars;
    // A leftover record, so that a size of 0 shows the call clears the array.
    vars.Add(canview::CANBUSVAR());
    window.GetProjectCanVariables(vars);
    EXPECT_EQ(0, vars.GetSize()) << "no project: emptied";

    CProjectMainFrame* project = new CProjectMainFrame(0, nullptr);
    project->m_pHost = &window;
    window.m_Projects.Add(project);
    CProjectFile::CANMESSAGES& m = project->m_Project.messages;
    // name, type, id, length, offset, flags
    const struct
    {
        const wchar_t* name;
        BYTE type;
        int id;
        BYTE length;
        WORD offset;
        BYTE flags;
    } rows[] = {
        {L"Drehzahl", 1, 0x181, 12, 0, 0},   {L"Ohne Typ", 0, 0x182, 8, 8, 4}, {L"Gang", 2, 0x183, 3, 16, 4},
        {L"Bremse", 3, 0x184, 8, 24, 0},     {L"Licht", 4, 0x185, 1, 33, 5},   {L"Druck", 4, 0x186, 10, 40, 0},
    };
    // The message fields are parallel arrays: a row needs one Add to each, or later rows would mix
    // values of different variables.
    for (const auto& r : rows) {
        m.Name.Add(r.name);
        m.Type.Add(r.type);
        m.ID.Add(r.id);
        m.Length.Add(r.length);
        m.Offset.Add(r.offset);
        m.CycleTime.Add(100);
        m.Flags.Add(r.flags);
    }
    window.GetProjectCanVariables(vars);
    ASSERT_EQ(5, vars.GetSize()) << "type code 0 is left out";
    const struct
    {
        const wchar_t* name;
        // Types 1, 2 and 3 fix the length, so the 12 of "Drehzahl" becomes 16; type 4 keeps its
        // own, and counts as boolean with 1 bit but not with 10.
        int id, bits, start;
        bool boolean;
        int received;
    } want[] = {
        {L"Drehzahl", 0x181, 16, 0, false, 0}, {L"Gang", 0x183, 8, 16, false, 1}, {L"Bremse", 0x184, 1, 24, true, 0},
        {L"Licht", 0x185, 1, 33, true, 1},     {L"Druck", 0x186, 10, 40, false, 0},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(CString(want[i].name), vars[i].Name);
        EXPECT_EQ((DWORD)want[i].id, vars[i].MsgId);
        EXPECT_EQ(want[i].bits, vars[i].BitLength);
        EXPECT_EQ(want[i].start, vars[i].StartBit);
        EXPECT_EQ(want[i].boolean, vars[i].BitFlag != 0);
        // Flags 5 of "Licht" contains bit 4 and gives 1, so the bit is tested, not the whole
        // value.
        EXPECT_EQ(want[i].received, (int)vars[i].Direction) << "flag 4: received by the monitor";
        EXPECT_EQ(0, vars[i].GridLine);
        EXPECT_EQ(0, vars[i].TxLine);
        EXPECT_EQ(1, (int)vars[i].Hex);
    }
}

// The monitor's line for the unit's answers and the serial-number command
// address the active project's global ProgID, whichever project is active.
TEST(MainWindowCanVariables, TheMonitorFollowsTheActiveProjectsProgId)
{
    CMFCApplication1Dlg window;
    int progId = -1;
    EXPECT_FALSE(window.m_CanHost.GetActiveProgId(progId)) << "no project";
    EXPECT_EQ(254, window.GetActiveGlobalProgId());
    for (int node : {0x21, 0x05}) {
        // The size is read before the Add, so the projects get numbers 0 and 1.
        CProjectMainFrame* project = new CProjectMainFrame((int)window.m_Projects.GetSize(), nullptr);
        project->m_pHost = &window;
        project->SetGlobalProgId(node);
        window.m_Projects.Add(project);
    }
    for (int active : {0, 1}) {
        // Only the index changes; a ProgID kept from the first pass, 0x21, would fail against 0x05
        // in the second.
        window.m_nActiveProject = active;
        const int node = window.m_Projects[active]->GetGlobalProgId();
        ASSERT_TRUE(window.m_CanHost.GetActiveProgId(progId));
        EXPECT_EQ(node, progId);
        EXPECT_EQ(node, window.GetActiveGlobalProgId());
    }
}
