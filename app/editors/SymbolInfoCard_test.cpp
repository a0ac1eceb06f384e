#include "CommonPaths.h"
#include "EditorsTestUtil.h"
#include "ProjectTestUtil.h"
#include "QorAppSettings.h"
#include "SymbolInfoCard.h"
#include "XFile.h"
#include <set>
#include <vector>

namespace {

const COLORREF kNarrow = RGB(200, 30, 30);
const COLORREF kWide = RGB(30, 30, 200);

CString EditorsFixture(LPCWSTR name)
{
    CString path = CString(KELMIO_TESTDATA "/editors/") + name;
    path.Replace(L'/', L'\\');
    return path;
}

void Attach(CSymbolContainer& s, LPCWSTR name, LPCWSTR comment, const std::string& bytes)
{
    CSymbolContainer::USEROBJECT& o = s.AddUserObject();
    o.ObjectName = name;
    o.Comment = comment;
    o.size = (int)bytes.size();
    o.data = new BYTE[bytes.size() + 1];
    memcpy(o.data, bytes.data(), bytes.size());
    o.owns = true;
}

// A block with a box and two ports, as the library holds it.
void Block(CSymbolContainer& s, LPCWSTR description)
{
    s.SetName(L"Pumpensteuerung");
    s.SetDescription(description);
    s.AddInputPort(L"Ein", CSymbolContainer::PORT_BOOL);
    s.AddOutputPort(L"Aus", CSymbolContainer::PORT_BOOL);
    CSymbolContainer::GFXITEM& box = s.AddGfxItem(false);
    box.Type = VECTORGRAPH_ITEM::BOX;
    box.Pos1 = {0, 0};
    box.Pos2 = {80, 60};
    box.Col2 = RGB(255, 255, 200);
}

struct Card
{
    SYMBOLINFO_IMAGE image;
    std::unique_ptr<edtest::MemDC> pixels;
    explicit Card(CSymbolContainer& s, CQorAppSettings* settings)
    {
        image = CSymbolInfoCard::RenderSymbolInfo(&s, settings);
        if (image.pBitmap) {
            pixels.reset(new edtest::MemDC(image.nWidth, image.nHeight));
            pixels->Paste(image.pBitmap);
        }
    }
    ~Card() { delete image.pBitmap; }
    // The rows and the columns of the card where the colour is.
    RECT Where(COLORREF colour) const
    {
        RECT box = {100000, 100000, -1, -1};
        for (int y = 0; y < image.nHeight; ++y)
            for (int x = 0; x < image.nWidth; x += 1)
                if (pixels->At(x, y) == colour) {
                    box.left = std::min((int)box.left, x);
                    box.top = std::min((int)box.top, y);
                    box.right = std::max((int)box.right, x + 1);
                    box.bottom = std::max((int)box.bottom, y + 1);
                }
        return box;
    }
};

std::set<std::wstring> FilesIn(const CString& folder)
{
    std::set<std::wstring> names;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(folder + L"*", &fd);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do
        names.insert(fd.cFileName);
    while (FindNextFileW(h, &fd));
    FindClose(h);
    return names;
}

} // namespace

// Two pictures of the Linux side's making: the narrow one at its own size
// in the middle of the column (x 312), the wide one at half size across the
// column (x 50 to 974). Pictures are decoded in memory: a file of the old
// temporary name in the user's documents stays as it was, and no file is
// added there.
TEST(SymbolInfoCard, PicturesAndTheDocumentsFolder)
{
    const CString documents = CCommonPaths::GetMyDocuments();
    ASSERT_FALSE(documents.IsEmpty());
    const CString decoy = documents + L"vdtmp.img";
    ASSERT_TRUE(coretest::WriteAll(decoy, "the user's own file"));
    const std::set<std::wstring> before = FilesIn(documents);

    CSymbolContainer s;
    Block(s, L"Schaltet die Pumpe.");
    const std::string narrow = coretest::ReadAll(EditorsFixture(L"narrow.png"));
    const std::string wide = coretest::ReadAll(EditorsFixture(L"wide.png"));
    ASSERT_FALSE(narrow.empty());
    ASSERT_FALSE(wide.empty());
    Attach(s, L"narrow.png", L"schmal", narrow);
    Attach(s, L"Handbuch.txt", L"kein Bild", "Text");
    Attach(s, L"WIDE.PNG ", L"breit", wide);
    CQorAppSettings settings;
    Card card(s, &settings);
    ASSERT_NE(nullptr, card.image.pBitmap);
    EXPECT_EQ(1024, card.image.nWidth);
    edtest::SaveBitmapBmp("..\\symbol_info_card.bmp", card.image.pBitmap);

    RECT first = card.Where(kNarrow);
    EXPECT_EQ(312, first.left);
    EXPECT_EQ(712, first.right);
    EXPECT_EQ(120, first.bottom - first.top);
    RECT second = card.Where(kWide);
    EXPECT_EQ(50, second.left);
    EXPECT_EQ(974, second.right);
    EXPECT_NEAR(120, second.bottom - second.top, 1);
    EXPECT_GT(second.top, first.bottom) << "in the order of the attachments";
    EXPECT_NEAR(card.image.nHeight, second.bottom + 5, 1) << "the wide picture ends the card, 5 rows above its end";
    // Beside the pictures the column is white.
    EXPECT_EQ(RGB(255, 255, 255), card.pixels->At(311, (first.top + first.bottom) / 2));
    EXPECT_EQ(RGB(255, 255, 255), card.pixels->At(49, (second.top + second.bottom) / 2));

    EXPECT_EQ("the user's own file", coretest::ReadAll(decoy));
    // Other test programs run beside this one and keep files of their own in
    // the documents folder, so a new name alone proves nothing: a file the
    // card left there would hold one of its pictures or carry its old name.
    for (const std::wstring& name : FilesIn(documents)) {
        if (before.count(name))
            continue;
        const CString path = documents + name.c_str();
        const std::string bytes = coretest::ReadAll(path);
        EXPECT_NE(narrow, bytes) << "the card stored a picture as " << name;
        EXPECT_NE(wide, bytes) << "the card stored a picture as " << name;
        EXPECT_NE(0, _wcsnicmp(name.c_str(), L"vdtmp", 5)) << name;
    }
    CXFile::Delete(decoy);
}

// A picture with an alpha channel is blended with the card's white; a
// picture with a transparent colour shows the card's white there (both
// fixtures of the Linux side's making, see make_card_pictures.py).
TEST(SymbolInfoCard, AlphaAndTransparentColourShowTheCardsWhite)
{
    CSymbolContainer s;
    Block(s, L"");
    const std::string half = coretest::ReadAll(EditorsFixture(L"half.png"));
    const std::string keyed = coretest::ReadAll(EditorsFixture(L"keyed.png"));
    ASSERT_FALSE(half.empty());
    ASSERT_FALSE(keyed.empty());
    Attach(s, L"half.png", L"halb durchsichtig", half);
    Attach(s, L"keyed.png", L"Schl\u00fcsselfarbe", keyed);
    CQorAppSettings settings;
    Card card(s, &settings);
    ASSERT_NE(nullptr, card.image.pBitmap);

    RECT opaque = card.Where(kNarrow);
    ASSERT_EQ(312, opaque.left) << "the opaque half at the picture's own place";
    EXPECT_EQ(512, opaque.right) << "the blended half is not the plain red";
    const int y = (opaque.top + opaque.bottom) / 2;
    // 200 * 128/255 + 255 * 127/255 = 227, 30 * 128/255 + 255 * 127/255 = 142.
    const COLORREF blended = card.pixels->At(600, y);
    EXPECT_NEAR(227, GetRValue(blended), 3);
    EXPECT_NEAR(142, GetGValue(blended), 3);
    EXPECT_NEAR(142, GetBValue(blended), 3);

    RECT green = card.Where(RGB(0, 160, 0));
    ASSERT_EQ(312, green.left);
    EXPECT_EQ(512, green.right);
    EXPECT_GT(green.top, opaque.bottom);
    const int gy = (green.top + green.bottom) / 2;
    EXPECT_EQ(RGB(255, 255, 255), card.pixels->At(600, gy)) << "the transparent colour";
    EXPECT_EQ(-1, card.Where(RGB(255, 0, 255)).right) << "no magenta anywhere";
    edtest::SaveBitmapBmp("..\\symbol_info_card_alpha.bmp", card.image.pBitmap);
}

// The description of the user's language replaces the symbol's own (the
// setting in any case); the attachments with a prefix of their own are
// never listed, so a card with only those has no attachment caption and is
// the card of the same symbol without attachments.
TEST(SymbolInfoCard, LanguageDescriptionAndUnlistedAttachments)
{
    CQorAppSettings settings;
    RyVariant language;
    settings.Set(L"Language", language.Set(CString(L"de")));

    CSymbolContainer plain;
    Block(plain, L"Kurz");
    Card expected(plain, &settings);
    ASSERT_NE(nullptr, expected.image.pBitmap);

    CSymbolContainer local;
    Block(local, L"Eine ganz andere, l\u00e4ngere Beschreibung");
    Attach(local, L"LOC_DESC_EN", L"Short\r\n\r\n", "");
    Attach(local, L"LOC_DESC_DE", L"Kurz\r\n\r\n", "");
    Attach(local, L"versioninfo_1", L"1.0", "");
    Attach(local, L"Hidden_Bild.png", L"", coretest::ReadAll(EditorsFixture(L"narrow.png")));
    {
        Card card(local, &settings);
        ASSERT_EQ(expected.image.nHeight, card.image.nHeight);
        EXPECT_TRUE(edtest::SameBitmap(*expected.pixels, *card.pixels));
    }
    // Another language: the symbol's own description.
    settings.Set(L"Language", language.Set(CString(L"FR")));
    {
        Card card(local, &settings);
        EXPECT_FALSE(card.image.nHeight == expected.image.nHeight && edtest::SameBitmap(*expected.pixels, *card.pixels));
    }
    // An attachment that is listed adds the caption and its line.
    CSymbolContainer listed;
    Block(listed, L"Kurz");
    Attach(listed, L"Handbuch.pdf", L"Anleitung", "%PDF");
    settings.Set(L"Language", language.Set(CString(L"de")));
    Card withList(listed, &settings);
    EXPECT_GT(withList.image.nHeight, expected.image.nHeight + 40);
    // No symbol, no card.
    EXPECT_EQ(nullptr, CSymbolInfoCard::RenderSymbolInfo(nullptr, &settings).pBitmap);
}

TEST(SymbolInfoCard, AttachmentNames)
{
    struct
    {
        LPCWSTR name;
        bool hidden;
        bool picture;
    } cases[] = {
        {L"LOC_DESC_DE", true, false}, {L"loc_desc_de", true, false}, {L"VersionInfo_2", true, false},
        {L"HIDDEN_x.png", true, true}, {L"Bild.png ", false, true},   {L"foto.JPEG", false, true},
        {L"a.jpg", false, true},       {L"scan.tif", false, true},    {L"scan.TIFF", false, true},
        {L"alt.bmp", false, true},     {L"doc.pdf", false, false},    {L"png", false, false},
        {L"archiv.png.zip", false, false},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.hidden, CSymbolInfoCard::IsHiddenAttachment(c.name)) << CString(c.name).ToNarrow(CP_UTF8);
        EXPECT_EQ(c.picture, CSymbolInfoCard::IsPictureAttachment(c.name)) << CString(c.name).ToNarrow(CP_UTF8);
    }
}

// The description stands one blank after its label "Beschreibung:", not
// glued to it.
TEST(SymbolInfoCard, TheDescriptionStandsOneBlankAfterItsLabel)
{
    CQorAppSettings settings;
    CSymbolContainer with, without;
    Block(with, L"Eingang:");
    Block(without, L"");
    Card text(with, &settings), none(without, &settings);
    ASSERT_TRUE(text.pixels && none.pixels);
    const int rows = std::min(text.image.nHeight, none.image.nHeight);
    const COLORREF white = RGB(255, 255, 255);
    int labelEnd = -1, textStart = 100000;
    std::vector<int> textRows;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < text.image.nWidth; ++x)
            if (text.pixels->At(x, y) != none.pixels->At(x, y)) {
                textStart = std::min(textStart, x);
                textRows.push_back(y);
                break;
            }
    // In the rows of the description's text, left of it: the label's ink.
    for (int y : textRows)
        for (int x = 0; x < textStart; ++x)
            if (none.pixels->At(x, y) != white)
                labelEnd = std::max(labelEnd, x);
    ASSERT_GE(labelEnd, 0) << "no label beside the description";
    ASSERT_LT(textStart, 100000) << "no description drawn";
    EXPECT_GE(textStart - labelEnd - 1, 5) << "label ink ends at " << labelEnd << ", text starts at " << textStart;
}
