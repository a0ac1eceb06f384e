// CPageWriteOutput stands between the ECU link and the output pane while
// one page is written. The link names a page ("Write: 0x...") before it
// sends it; only a page the unit took may stand in the pane as written, so
// that line is held until the caller says the page was written, and is
// dropped otherwise. Every other line (the link's errors among them) goes
// through at once.
#pragma once
#include "BusCom.h"

class CPageWriteOutput : public IOutputSink
{
public:
    // From now until the object goes, the link's lines come here.
    explicit CPageWriteOutput(CBusCom& link);
    ~CPageWriteOutput() override;
    CPageWriteOutput(const CPageWriteOutput&) = delete;
    CPageWriteOutput& operator=(const CPageWriteOutput&) = delete;

    void AddLine(const CString& line) override;
    // The page was written: the held line follows what came before.
    void Written();

    // CBusCom::WritePages with the pane naming the page only when the link
    // reports it written.
    static bool WritePages(CBusCom& link, int address, BYTE* data, bool finish, BYTE finishCommand, int pageNumber,
                           int pageCount, bool leaveOs, int memoryBank, bool protectBootloader);

private:
    CBusCom& m_Link;
    IOutputSink* m_pPane;
    CStringArray m_Held;
};
