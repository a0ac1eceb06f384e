/*
 * Fills a project model with 300 J1939 PGN entries, generates the CAN configuration into two data
 * pages, and checks that at least one line handed to the output sink contains ALERT.
 */
#include <gtest/gtest.h>
#include "EcuRecords.h"
#include "OutputSink.h"
#include "ProjectMainFrameModel.h"

namespace {

struct Recorder : IOutputSink
{
    CStringArray lines;
    void AddLine(const CString& line) override { lines.Add(line); }
};

} // namespace

TEST(ProjectModelGenerate, AGeneratorAlertArrivesAsOutputLines)
{
    CProjectMainFrameModel model;
    model.m_Project.config.ProgInterface = 2;
    model.m_Project.config.CanProtocol = 2;
    // The numbers run from 0xFF00 to 0x1002B, and bTX is set on the odd entries, 150 of them.
    for (int i = 0; i < 300; ++i) {
        auto* pgn = new CProjectFile::SAEJ1939::SAEJ1939_PGN();
        pgn->PGN = 0xFF00 + i;
        pgn->DataSize = 8;
        pgn->bTX = (i & 1) != 0;
        model.m_Project.j1939.PGNs.Add(pgn);
    }
    Recorder output;
    model.m_pOutput = &output;
    DATAPAGE pages[2];
    pages[0].nPageAddress = pages[1].nPageAddress = DATAPAGE_UNUSED;
    model.GenerateCanConfig(pages);
    bool alert = false;
    for (int i = 0; i < output.lines.GetSize(); ++i)
        alert = alert || output.lines[i].Find(L"ALERT") >= 0;
    EXPECT_TRUE(alert) << output.lines.GetSize();
}
