// Test-only helpers of project_tests: scratch folders and a sample symbol with every kind of content.
#pragma once
#include "CoreTestUtil.h"
#include "QorFileDB.h"
#include "SymbolContainer.h"
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace projtest {

// Supplies the inputs and the comparison side of tests that store a symbol and read it back.
// FillSample loads a symbol with content that is awkward to store, such as apostrophes, umlauts,
// negative numbers and binary bytes, taking its pictures from MakeBitmap. Describe turns a symbol
// into one string, using BitmapBytes for the pictures, so two symbols are compared by comparing
// their strings. PromptCountingTest gives a test its scratch folder and routes database prompts to
// CountPrompt, which raises the shared counter g_nPrompts.
class TempDir : public coretest::TempDir
{
public:
    TempDir() : coretest::TempDir(L"kelmio_project") {}
};

using coretest::ReadAll;
using coretest::WriteAll;

inline CString Fixture(LPCWSTR name)
{
    // KELMIO_TESTDATA must be a narrow string literal: the compiler joins it to "/project/" before
    // CString converts the result.
    return CString(KELMIO_TESTDATA "/project/") + name;
}

// The tables of a database in file order, joined by ",".
inline CString Tables(CQorFileDB& db)
{
    CStringArray tables;
    db.GetAvailableTables(&tables);
    CString out;
    // The comma goes before each name but the first, so an empty list gives an empty string and no
    // separator trails.
    for (INT_PTR i = 0; i < tables.GetSize(); ++i)
        out += (i ? L"," : L"") + tables[i];
    return out;
}

// A bitmap of the given size and depth whose pixel bytes count up from seed.
inline CBitmap* MakeBitmap(int width, int height, int bitsPixel, int seed)
{
    // The caller takes over the returned bitmap; null means that it could not be created.
    CBitmap* bitmap = new CBitmap();
    if (!bitmap->CreateBitmap(width, height, 1, bitsPixel, nullptr)) {
        delete bitmap;
        return nullptr;
    }
    BITMAP info = {};
    bitmap->GetObject(sizeof(info), &info);
    // The buffer is sized by the row stride, which includes any padding, not by the width in
    // pixels: 5 x 3 at 32 bits gives 20 bytes a row and 60 in all.
    std::vector<BYTE> bytes((size_t)(info.bmWidthBytes * info.bmHeight));
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = (BYTE)(seed + i * 7);
    // CreateBitmap got no initial bits, so the content is undefined until this call; the fixed
    // pattern makes it repeatable. With seed 1 the bytes run 1, 8, 15 and wrap at 256.
    SetBitmapBits((HBITMAP)bitmap->GetSafeHandle(), (DWORD)bytes.size(), bytes.data());
    return bitmap;
}

// The description and all pixel bytes of a bitmap, for comparisons.
inline std::string BitmapBytes(CBitmap* bitmap)
{
    if (!bitmap)
        return "<none>";
    BITMAP info = {};
    bitmap->GetObject(sizeof(info), &info);
    std::string out = std::to_string(info.bmWidth) + "x" + std::to_string(info.bmHeight) + "/" +
                      std::to_string(info.bmWidthBytes) + "/" + std::to_string(info.bmPlanes) + "/" +
                      std::to_string(info.bmBitsPixel) + ":";
    // A string of explicit length keeps zero bytes, so pixels after a zero still count in the
    // comparison.
    std::string bytes((size_t)(info.bmWidthBytes * info.bmHeight), '\0');
    GetBitmapBits((HBITMAP)bitmap->GetSafeHandle(), (LONG)bytes.size(), &bytes[0]);
    return out + bytes;
}

// A symbol with ports, properties, graphic items (two with bitmaps), code
// with apostrophes and a DAT attachment.
inline void FillSample(CSymbolContainer& s)
{
    s.SetName(L"Timer'On");
    s.SetDescription(L"Delays a rising edge \u00e4\u00f6\u00fc");
    s.SetVersion(3);
    s.SetInitCode(L"Count = 0; /* it's 'init' */");
    s.SetBodyCode(L"if (In) { Count++; }\r\nOut = Count > Delay; // \"quoted\" {braces}");
    s.AddInputPort(L"In", CSymbolContainer::PORT_BOOL);
    s.AddOutputPort(L"Out", CSymbolContainer::PORT_BOOL);
    s.AddLocalVar(L"Count", CSymbolContainer::PORT_INT);
    s.AddInputPort(L"Reset", CSymbolContainer::PORT_INT);

    // Each added record is filled completely before the next one is added, so no reference is used
    // after its list has grown again.
    CSymbolContainer::PROPERTY& delay = s.AddProperty();
    delay.Name = L"Delay";
    delay.Desc = L"Delay's length in ms";
    delay.Type = CSymbolContainer::PROP_INT;
    delay.vInit = 100;
    delay.vMin = -5;
    delay.vMax = 60000;
    // The value lies below vMin (-5) on purpose of the data set: a reader or writer that clamped
    // it would change the "prop" line of Describe.
    delay.Value = -12;
    delay.Digits = 4;
    delay.Static = true;
    CSymbolContainer::PROPERTY& on = s.AddProperty();
    on.Name = L"Enabled";
    on.Type = CSymbolContainer::PROP_BOOL;
    on.Value = 1;
    CSymbolContainer::PROPERTY& label = s.AddProperty();
    label.Name = L"Label";
    label.Type = CSymbolContainer::PROP_TXT;
    label.TextValue = L"O'Neil's timer";

    CSymbolContainer::GFXITEM& box = s.AddGfxItem(false);
    box.Type = 1;
    box.Pos1 = {-10, 20};
    box.Pos2 = {110, 220};
    box.Col1 = 0xFF00FF;
    box.Col2 = 0xFFFFFFFF;
    box.Orientation = 90.5;
    box.Page = 2;
    box.LineWeight = 3;
    // The item receives the raw pointer, and nothing here deletes it; it is null if MakeBitmap
    // failed.
    box.bitmap = MakeBitmap(5, 3, 32, 1);
    CSymbolContainer::GFXITEM& text = s.AddGfxItem(false);
    text.Type = 5;
    text.Titel = L"T'on";
    text.FontFace = L"Arial";
    text.FontSize = 117;
    text.FontFlags = 3;
    CSymbolContainer::GFXITEM& tag = s.AddGfxItem(false);
    tag.Type = 13;
    tag.UTag = L"Delay";
    tag.UValue = L"0x0064";
    tag.bitmap = MakeBitmap(3, 2, 24, 9);

    CSymbolContainer::USEROBJECT& dat = s.AddUserObject();
    // The first byte is zero, so code that treated the data as a C string would see it as empty;
    // 0x27 is an apostrophe, and 0xFF and 0x80 lie outside ASCII.
    static const BYTE content[] = {0, 1, 2, 0x27, 0xFF, 0x80, 10, 13};
    // The static array is copied to the heap because the object is marked as owning its data, and
    // static storage must not be deleted.
    dat.data = new BYTE[sizeof(content)];
    memcpy(dat.data, content, sizeof(content));
    dat.size = (int)sizeof(content);
    dat.owns = true;
    dat.ObjectName = L"notes'.txt";
    dat.Comment = L"Jack's notes";
}

// Every field of the symbol's content, one line each, for comparison.
inline std::string Describe(CSymbolContainer& s)
{
    std::string out;
    auto line = [&out](const std::string& text) { out += text + "\n"; };
    // Names and code become UTF-8, so the umlauts of the sample remain distinguishable in the
    // narrow output.
    auto n = [](const CString& text) { return text.ToNarrow(CP_UTF8); };
    line("name " + n(s.GetName()) + " desc " + n(s.GetDescription()) + " version " + std::to_string(s.GetVersion()));
    line("init " + n(s.GetInitCode()));
    line("body " + n(s.GetBodyCode()));
    for (int i = 0; i < s.m_Ports.GetSize(); ++i) {
        auto& p = s.m_Ports[i];
        line("port " + n(p.Name) + " " + std::to_string(p.Type) + " " + std::to_string(p.Kind));
    }
    for (int i = 0; i < s.m_Properties.GetSize(); ++i) {
        auto& p = s.m_Properties[i];
        line("prop " + n(p.Name) + "|" + n(p.Desc) + "|" + std::to_string(p.Type) + "|" + std::to_string(p.vInit) +
             "|" + std::to_string(p.vMin) + "|" + std::to_string(p.vMax) + "|" + std::to_string(p.Value) + "|" +
             std::to_string(p.Digits) + "|" + n(p.TextValue) + "|" + std::to_string(p.Static));
    }
    for (int i = 0; i < s.m_GfxItems.GetSize(); ++i) {
        auto& g = s.m_GfxItems[i];
        char orientation[32];
        // Six fixed decimals: 90.5 appears as 90.500000, and smaller differences do not show.
        snprintf(orientation, sizeof(orientation), "%.6f", g.Orientation);
        line("gfx " + std::to_string(g.Type) + " " + std::to_string(g.Pos1.x) + "," + std::to_string(g.Pos1.y) + " " +
             std::to_string(g.Pos2.x) + "," + std::to_string(g.Pos2.y) + " " + std::to_string(g.Col1) + " " +
             std::to_string(g.Col2) + " " + orientation + " " + std::to_string(g.Page) + " " + n(g.Titel) + "|" +
             n(g.FontFace) + "|" + std::to_string(g.FontSize) + "|" + std::to_string(g.FontFlags) + "|" +
             std::to_string(g.LineWeight) + "|" + n(g.UTag) + "|" + n(g.UValue) + "|" + BitmapBytes(g.bitmap));
    }
    for (int i = 0; i < s.m_UserObjects.GetSize(); ++i) {
        auto& u = s.m_UserObjects[i];
        line("obj " + n(u.ObjectName) + "|" + n(u.Comment) + "|" + std::to_string(u.size) + "|" +
             (u.data ? std::string((const char*)u.data, (size_t)u.size) : std::string("<none>")) + "|" +
             (u.bitmap ? BitmapBytes(u.bitmap) : std::string("<none>")));
    }
    return out;
}

// Database prompts are counted instead of shown while a test runs.
inline int g_nPrompts = 0;
inline int CountPrompt(LPCWSTR)
{
    // Returning IDOK answers the prompt at once, so a test does not wait for a user.
    ++g_nPrompts;
    return IDOK;
}

// A derived fixture that overrides SetUp or TearDown must call these versions too, or the counter
// keeps its old value or the prompt handler stays replaced.
class PromptCountingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_nPrompts = 0;
        // SetPromptProc hands back the handler it replaces; TearDown reinstates it so that later
        // tests outside this fixture are unaffected.
        m_Previous = CQorFileDB::SetPromptProc(CountPrompt);
    }
    void TearDown() override { CQorFileDB::SetPromptProc(m_Previous); }
    CQorFileDB::PROMPTPROC m_Previous = nullptr;
    TempDir m_Dir;
};

} // namespace projtest
