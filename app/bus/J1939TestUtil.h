// Test-only helpers of the J1939 tests in bus_tests: parameter groups and
// variables built in one line, a staging list that frees what it still
// owns, a block's image, and a count of the records made and given back
// (J1939Config_test.cpp holds the counting operators).
#pragma once
#include "BusTestUtil.h"
#include "J1939Config.h"
#include <initializer_list>
#include <sstream>
#include <string>

namespace j1939test {

typedef CJ1939Config::PGN PGN;
typedef CJ1939Config::SDN SDN;

inline SDN Sdn(const CString& name, int offset, int length, int number)
{
    SDN s;
    s.VarName = name;
    s.Offset = (BYTE)offset;
    s.length = (BYTE)length;
    s.Message_number = (WORD)number;
    return s;
}

// A parameter group as the editor's dialog leaves it (DataSize is the
// hand-over's to set).
inline PGN* Pgn(DWORD number, bool tx, std::initializer_list<SDN> sdns = {}, int cycle = 100, int priority = 6)
{
    PGN* p = new PGN();
    p->PGN = number;
    p->bTX = tx;
    p->Cycle_time = (WORD)cycle;
    p->Priority = (BYTE)priority;
    for (const SDN& s : sdns)
        p->SDNs.Add(s);
    return p;
}

// A staging list that frees what it still owns.
struct LIST
{
    CNoxArray<PGN*> pgns;
    ~LIST() { CJ1939Config::FreeList(pgns); }
    LIST& Add(PGN* p)
    {
        pgns.Add(p);
        return *this;
    }
};

// Every field of a J1939 block, the record addresses included, as one
// text: two equal images are the same block byte for byte.
inline std::string Image(CProjectFile::SAEJ1939& b)
{
    std::ostringstream out;
    out << b.ArbitraryAddressCompatible << ' ' << (int)b.IndustryGroup << ' ' << (int)b.VehicleSystemInstance << ' '
        << (int)b.VehicleSystem << ' ' << (int)b.Reserved << ' ' << (int)b.Function << ' '
        << (int)b.FunctionInstance << ' ' << (int)b.ECU_Instance << ' ' << b.ManufacturerCode << ' '
        << b.IdentifyNumber << ' ' << (int)b.StartAddress << '\n';
    for (int p = 0; p < b.PGNs.GetSize(); ++p) {
        PGN& g = *b.PGNs[p];
        out << (const void*)&g << ' ' << g.PGN << ' ' << g.bTX << ' ' << (int)g.Priority << ' ' << (int)g.DataSize
            << ' ' << g.Cycle_time << ' ' << g.Inhibit_time << '\n';
        for (int v = 0; v < g.SDNs.GetSize(); ++v) {
            SDN& s = g.SDNs[v];
            out << "  " << bustest::Narrow(s.VarName) << ' ' << (int)s.MsgRefId << ' ' << (int)s.Offset << ' '
                << (int)s.length << ' ' << (int)s.PointerIndex << ' ' << s.Message_number << '\n';
        }
    }
    return out.str();
}

// Counts the parameter-group records (blocks of a PGN's size) made with
// new on the thread that created it, and those of them given back with
// delete, for as long as it lives (one at a time).
class CRecordCount
{
public:
    CRecordCount();
    ~CRecordCount();
    CRecordCount(const CRecordCount&) = delete;
    CRecordCount& operator=(const CRecordCount&) = delete;
    long Made() const;
    long GivenBack() const;
};

} // namespace j1939test
