#!/usr/bin/env python3
"""Lists the project Gantt window's members and records in the built class
library with x86_64-w64-mingw32-nm -C and checks that each member a linking
program calls is there under its own spelling (GetFeiertage, IsFeiertag,
SetAuslastungText, CreateColorSchema, ...)."""
import subprocess
import sys

EXPECTED = [
    "PROJECTGANT_ENTRY::PROJECTGANT_ENTRY()",
    "PROJECTGANT_EVENT::PROJECTGANT_EVENT()",
    "PROJECTGANT_EVENT::Reset()",
    "PROJECTGANT_OWNERDRAW::PROJECTGANT_OWNERDRAW()",
    "PROJECTGANT_COLORS::PROJECTGANT_COLORS()",
    "QOR_FEIERTAG::QOR_FEIERTAG()",
    "CProjectGant::CProjectGant()",
    "CProjectGant::~CProjectGant()",
    "CProjectGant::Create(CRect, int, CWnd*)",
    "CProjectGant::Reset(bool)",
    "CProjectGant::Resize(CWnd*)",
    "CProjectGant::AddEntry(PROJECTGANT_ENTRY*)",
    "CProjectGant::GetCount()",
    "CProjectGant::GetEntry(int)",
    "CProjectGant::GetItems()",
    "CProjectGant::IsItemSelected(int)",
    "CProjectGant::ClearSelection()",
    "CProjectGant::SelectItem(int)",
    "CProjectGant::AddSelection(int, bool)",
    "CProjectGant::SetRange(COleDateTime, COleDateTime)",
    "CProjectGant::GetRange(COleDateTime&, COleDateTime&)",
    "CProjectGant::SetDisplayMode(CProjectGant::DISP_MODE)",
    "CProjectGant::GetDisplayMode()",
    "CProjectGant::GetScrollPos()",
    "CProjectGant::Update()",
    "CProjectGant::LockUpdate(bool)",
    "CProjectGant::SetHideItemsOutOfRange(bool)",
    "CProjectGant::SetItemsMoveable(bool)",
    "CProjectGant::SetTimeRangeDragPixelThreshold(int, int)",
    "CProjectGant::SetColorSchema(PROJECTGANT_COLORS)",
    "CProjectGant::GetColorSchema()",
    "CProjectGant::CreateColorSchema(CProjectGant::Theme)",
    "CProjectGant::SetDefaultColorSchema()",
    "CProjectGant::SetConfig(unsigned long)",
    "CProjectGant::GetConfig()",
    "CProjectGant::SetAuslastungText(CString, CString)",
    "CProjectGant::GetVersion()",
    "CProjectGant::SetEventMessageReceiver(unsigned int, CWnd*)",
    "CProjectGant::SetCallbackFunction(int (*)(PROJECTGANT_EVENT*, void*), void*)",
    "CProjectGant::GetFeiertage(CNoxArray<QOR_FEIERTAG, QOR_FEIERTAG const&>*, COleDateTime, COleDateTime, bool)",
    "CProjectGant::IsFeiertag(COleDateTime&, CString*)",
    "CProjectGant::GetFeiertageInRange(COleDateTime, COleDateTime, bool)",
    "CProjectGant::CalcFeiertagSpan(COleDateTime&, COleDateTime&)",
    "CProjectGant::GetWorkDays(COleDateTime, COleDateTime)",
    "CProjectGant::GetCalendarWeek(COleDateTime)",
    "CProjectGant::Render(double, CDC*, int, int)",
    "CProjectGant::AutoOrder(PROJECTGANT_ENTRY**)",
    "CProjectGant::SetScrollPos(CPoint, bool)",
    "CProjectGant::SetHScrollPos(int, bool)",
    "CProjectGant::SetVScrollPos(int, bool)",
    "CProjectGant::SetMarkRange(COleDateTime, COleDateTime)",
    "CProjectGant::ClearMarkRange()",
    "CProjectGant::DisplayMarkRange()",
    "CProjectGant::DisplayToday()",
    "CProjectGant::DisplayDay(COleDateTime)",
    "CProjectGant::DisplayItem(int)",
    "CProjectGant::GetDisplayCenter()",
    "CProjectGant::Print(CProjectGant::GANT_PRINT_INFO*)",
    "CProjectGant::GetGantMaxRange(COleDateTime&, COleDateTime&)",
]


def main():
    dll = sys.argv[1]
    out = subprocess.run(["x86_64-w64-mingw32-nm", "-C", "--defined-only", dll], capture_output=True,
                         text=True, check=True).stdout
    names = set()
    for line in out.splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3 and parts[1] in ("T", "t"):
            names.add(parts[2].strip())
    missing = [e for e in EXPECTED if e not in names]
    for m in missing:
        print("missing: %s" % m)
    print("%d members looked for, %d missing" % (len(EXPECTED), len(missing)))
    sys.exit(1 if missing else 0)


if __name__ == "__main__":
    main()
