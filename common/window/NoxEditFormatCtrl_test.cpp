// The format bar of the formatted edit: its controls and lists, showing the
// format at the caret and applying the bar's format to the selection; a
// picture of a bar with a latched toggle in the screen case.
#include <gtest/gtest.h>
#include "NoxEditFormatCtrl.h"
#include "NoxColorPicker.h"
#include "WindowTestUtil.h"
#include "TestMsgSequence.h"
#include <algorithm>
#include <functional>
#include <string.h>
#include <string>
#include <vector>

namespace {
// Gives gtest a type it compares and prints by content, and lets the tests join tags and text with
// +.
std::string EditFormatCtrlS(const CNoxString& s) { return std::string(s.c_str(), (size_t)s.GetLength()); }

class COwner : public CNoxWindow
{
};

// The default background is the value a new bar starts with. The face is copied unchecked, so with
// its terminator it has to fit the LF_FACESIZE (32) characters of lfFaceName.
CNoxEdit::TextFormatInfo Format(int weight, int height = -12, const wchar_t* face = L"Arial",
                                COLORREF text = 0, COLORREF back = 0xFF000000)
{
    CNoxEdit::TextFormatInfo f;
    f.TextColor = text;
    f.Background = back;
    f.Font.lfWeight = weight;
    f.Font.lfHeight = height;
    wcscpy(f.Font.lfFaceName, face);
    return f;
}

// An owner with a formatted edit and a bar above it; shown only on request.
struct BarOnEdit
{
    // Members are destroyed in reverse order: the bar goes first, while the edit it unlinks itself
    // from still exists, and the owner goes last.
    COwner owner;
    CNoxEdit edit;
    CNoxEdit::CNoxEditFormatCtrl bar;
    explicit BarOnEdit(bool framed = false, bool shown = false)
    {
        // A shown owner is topmost so that ordinary windows do not cover the pixels the screen
        // case reads.
        owner.Create(CNoxString("owner"), CNoxRect(40, 40, 440, 240), WS_POPUP | (shown ? WS_VISIBLE : 0), nullptr, 0,
                     shown ? WS_EX_TOPMOST : 0, nullptr, CNoxString("Nox Window"), nullptr, nullptr);
        // The edit starts at y = 40, below the 24 pixels of the bar, and is created first because
        // the bar's Create links itself to it.
        edit.Create(&owner, CNoxRect(0, 40, 380, 180), CNoxEdit::NOXEDIT_FORMATTED | CNoxEdit::NOXEDIT_MULTILINE, 900);
        bar.Create(CNoxPoint(0, 0), owner.GetHWnd(), &edit, framed);
    }
    ~BarOnEdit() { owner.Destroy(); }
    // The text in one run of this format, all of it selected.
    void TextSelected(const CNoxEdit::TextFormatInfo& f, const char* text)
    {
        // The tag sets the format of what follows it. Positions leave the tag out, so strlen(text)
        // ends the selection: 0 to 4 for "Wort".
        std::string all = EditFormatCtrlS(f.MakeTag()) + text;
        edit.SetText(all.c_str(), false);
        edit.SetSelection(0, (int)strlen(text));
    }
    CNoxEdit::TextFormatInfo At(int pos) { return edit.GetFormatTextInfo(pos); }
};

// GetWindowRect yields screen coordinates; mapping both corners gives the place in the parent's
// client area, which is what Create was given.
CNoxRect RectIn(HWND parent, CNoxWindow* child)
{
    RECT r;
    ::GetWindowRect(child->GetHWnd(), &r);
    ::MapWindowPoints(nullptr, parent, (POINT*)&r, 2);
    return CNoxRect(r.left, r.top, r.right, r.bottom);
}

// The TrueType faces the enumeration reports, each once, vertical faces
// left out, sorted by their bytes.
std::vector<std::string> TrueTypeFaces()
{
    // Works out the expected list apart from the bar, with standard algorithms, so that an error
    // in I_EnumFonts is not repeated here.
    std::vector<std::string> faces;
    HDC dc = ::GetDC(::GetDesktopWindow());
    ::EnumFontFamiliesW(
        dc, nullptr,
        [](const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM out) -> int {
            if (type & TRUETYPE_FONTTYPE) {
                // Twice LF_FACESIZE leaves room for two bytes a character, as double-byte code
                // pages need.
                char name[LF_FACESIZE * 2] = {};
                ::WideCharToMultiByte(CP_ACP, 0, lf->lfFaceName, -1, name, sizeof(name), nullptr, nullptr);
                if (name[0] != '@')
                    reinterpret_cast<std::vector<std::string>*>(out)->push_back(name);
            }
            return 1;
        },
        (LPARAM)&faces);
    ::ReleaseDC(::GetDesktopWindow(), dc);
    // The order has to match CompareNames, hence the unsigned comparison. Sorting comes first
    // because std::unique drops only equal neighbours.
    std::stable_sort(faces.begin(), faces.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return (unsigned char)x < (unsigned char)y;
        });
    });
    faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
    return faces;
}

// Reads the entries from the combo box itself, not from m_FontNames, so the tests see what the
// user sees.
std::vector<std::string> Listed(CNoxEdit::CNoxEditFormatCtrl& bar)
{
    std::vector<std::string> listed;
    CNoxCombo* list = bar.GetFontList();
    for (int i = 0; i < list->GetItemCount(); ++i)
        listed.push_back(EditFormatCtrlS(list->GetItem(i)->GetText()));
    return listed;
}

// The place of a face in the bar's list, -1 when it is not listed.
int IndexOf(CNoxEdit::CNoxEditFormatCtrl& bar, const std::string& face)
{
    std::vector<std::string> listed = Listed(bar);
    auto at = std::find(listed.begin(), listed.end(), face);
    return at == listed.end() ? -1 : (int)(at - listed.begin());
}

// The TrueType faces with the faces the bar has shown for the text, sorted
// by their bytes, each once.
std::vector<std::string> FacesWith(std::vector<std::string> faces, const std::vector<std::string>& shown)
{
    // A face that is already there is not added again: with Arial installed the list comes back
    // unchanged. Otherwise it is appended, and the sort below moves it to its place.
    for (const std::string& face : shown)
        if (std::find(faces.begin(), faces.end(), face) == faces.end())
            faces.push_back(face);
    std::sort(faces.begin(), faces.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return (unsigned char)x < (unsigned char)y;
        });
    });
    return faces;
}

// Stands in for the combo box's own message; the handler reads the control id from hMenu, so the
// id is packed in there.
NoxNotification SelChange(UINT id)
{
    NoxNotification n;
    n.nCode = NOXN_COMBO_SELCHANGE;
    n.hMenu = (HMENU)(UINT_PTR)id;
    return n;
}
} // namespace

TEST(NoxEditFormatCtrl, ControlsOfAnUnframedAndAFramedBar)
{
    // Both kinds run through the same checks, and only the inset m differs.
    for (bool framed : {false, true}) {
        BarOnEdit s(framed);
        int m = framed ? 2 : 0;
        HWND bar = s.bar.GetHWnd();
        ASSERT_TRUE(bar);
        CNoxRect w = s.bar.GetWindowRect(false);
        // The frame lies within the 350 x 24 and does not enlarge the bar.
        EXPECT_EQ(350, w.Width());
        EXPECT_EQ(24, w.Height());
        EXPECT_EQ(framed, (::GetWindowLongW(bar, GWL_STYLE) & WS_BORDER) != 0);
        EXPECT_EQ(CNoxSize(350, 24).cx, s.bar.GetRequiredSpace().cx);
        CNoxRect font = RectIn(bar, s.bar.GetFontList());
        EXPECT_EQ(m, font.left);
        EXPECT_EQ(m, font.top);
        EXPECT_EQ(m + 160, font.right);
        EXPECT_EQ(m + 346, RectIn(bar, s.bar.GetSizeList()).right);
        const int left[6] = {162, 182, 202, 222, 244, 264};
        const char* captions[6] = {"B", "I", "U", "S", "txt", "bk"};
        for (int i = 0; i < 6; ++i) {
            CNoxButton* b = s.bar.GetButton(i);
            ASSERT_TRUE(b);
            CNoxRect r = RectIn(bar, b);
            EXPECT_EQ(m + left[i], r.left) << i;
            EXPECT_EQ(m + left[i] + 20, r.right) << i;
            EXPECT_EQ(captions[i], EditFormatCtrlS(b->GetText()));
            // A child window holds its control id in the place of a menu handle, so GetMenu reads
            // back the id given at creation.
            EXPECT_EQ(3000 + i, (int)(UINT_PTR)::GetMenu(b->GetHWnd()));
        }
        LOGFONTW boldFont = {};
        ::GetObjectW(s.bar.GetButton(0)->GetFont(), sizeof(boldFont), &boldFont);
        // This is the weight of the caption's own font, not the weight the button gives to text,
        // which is 700.
        EXPECT_EQ(900, boldFont.lfWeight);
        EXPECT_EQ(-12, boldFont.lfHeight);
        LOGFONTW strike = {};
        ::GetObjectW(s.bar.GetButton(3)->GetFont(), sizeof(strike), &strike);
        EXPECT_TRUE(strike.lfStrikeOut);
        EXPECT_EQ(300, s.bar.GetFontList()->GetDropHeight());
        EXPECT_EQ(300, s.bar.GetSizeList()->GetDropHeight());
    }
}

// The bar gets no edit here, so no text's format can replace the "12" that Create writes into the
// size field.
TEST(NoxEditFormatCtrl, SizeListAndItsTextAfterCreation)
{
    COwner owner;
    owner.Create(CNoxString("owner"), CNoxRect(40, 40, 440, 240), WS_POPUP, nullptr, 0, 0, nullptr,
                 CNoxString("Nox Window"), nullptr, nullptr);
    CNoxEdit::CNoxEditFormatCtrl bar;
    ASSERT_TRUE(bar.Create(CNoxPoint(0, 0), owner.GetHWnd(), nullptr, false));
    std::string sizes;
    CNoxCombo* list = bar.GetSizeList();
    for (int i = 0; i < list->GetItemCount(); ++i)
        sizes += (i ? " " : "") + EditFormatCtrlS(list->GetItem(i)->GetText());
    // Shows where the steps change: by 1 up to 12, by 2 up to 30, by 8 up to 78, as 86 would pass
    // the limit of 80.
    EXPECT_EQ("8 9 10 11 12 14 16 18 20 22 24 26 28 30 38 46 54 62 70 78", sizes);
    EXPECT_EQ("12", EditFormatCtrlS(list->GetEditText()));
    owner.Destroy();
}

TEST(NoxEditFormatCtrl, FaceListIsTheSortedTrueTypeFaces)
{
    BarOnEdit s;
    // With no TrueType face installed the comparison below would say next to nothing, so the test
    // stops here.
    ASSERT_FALSE(TrueTypeFaces().empty());
    // The empty edit's text is in the library's "Arial", which the bar lists
    // too where the system lacks it.
    std::vector<std::string> expected = FacesWith(TrueTypeFaces(), {"Arial"});
    std::vector<std::string> listed = Listed(s.bar);
    EXPECT_EQ(expected, listed);
    for (const std::string& name : listed)
        EXPECT_NE('@', name[0]) << name;
}

TEST(NoxEditFormatCtrl, ShowsTheFormatAtTheCaret)
{
    BarOnEdit s;
    std::vector<std::string> faces = TrueTypeFaces();
    ASSERT_FALSE(faces.empty());
    std::wstring face(faces.back().begin(), faces.back().end());
    // Weight 900 lies above the threshold of 700 and has to latch Bold; the height of -20 has to
    // appear without its sign.
    CNoxEdit::TextFormatInfo f = Format(900, -20, face.c_str(), RGB(1, 2, 3), RGB(4, 5, 6));
    f.Font.lfUnderline = 1;
    s.bar.SetTextFormInfo(f);
    EXPECT_TRUE(s.bar.GetButton(0)->GetStateSET());
    EXPECT_FALSE(s.bar.GetButton(1)->GetStateSET());
    EXPECT_TRUE(s.bar.GetButton(2)->GetStateSET());
    EXPECT_FALSE(s.bar.GetButton(3)->GetStateSET());
    // The index is looked up in the bar's own list, because an added "Arial" may have shifted it
    // against the system's faces.
    EXPECT_EQ(IndexOf(s.bar, faces.back()), s.bar.GetFontList()->GetCurSel());
    EXPECT_GE(s.bar.GetFontList()->GetCurSel(), 0);
    EXPECT_EQ("20", EditFormatCtrlS(s.bar.GetSizeList()->GetEditText()));
    EXPECT_EQ((COLORREF)RGB(1, 2, 3), s.bar.GetTextColor());
    EXPECT_EQ((COLORREF)RGB(4, 5, 6), s.bar.GetBackground());
    // A redraw of the edit shows the bar the format at the cursor.
    CNoxEdit::TextFormatInfo italic = Format(400, -14, face.c_str());
    italic.Font.lfItalic = 1;
    // The second way into the bar: this time the format is not handed over by the test but comes
    // from the edit, whose cursor at 2 stands inside "abc".
    s.edit.SetText((EditFormatCtrlS(italic.MakeTag()) + "abc").c_str(), false);
    s.edit.SetCurPos(2);
    s.edit.Redraw();
    EXPECT_FALSE(s.bar.GetButton(0)->GetStateSET());
    EXPECT_TRUE(s.bar.GetButton(1)->GetStateSET());
    EXPECT_EQ("14", EditFormatCtrlS(s.bar.GetSizeList()->GetEditText()));
}

TEST(NoxEditFormatCtrl, BoldNineHundredSendsSevenHundredAndTheSizes)
{
    BarOnEdit s;
    std::vector<std::string> faces = TrueTypeFaces();
    ASSERT_FALSE(faces.empty());
    std::wstring face(faces[0].begin(), faces[0].end());
    // The colour differs from the default so that the check further down shows the bar's colour
    // being sent along with the italic.
    s.TextSelected(Format(900, -16, face.c_str(), RGB(0, 0, 200)), "Wort");
    // Shown by hand, so that the test does not depend on the edit having repainted by now.
    s.bar.SetTextFormInfo(Format(900, -16, face.c_str(), RGB(0, 0, 200)));
    ASSERT_TRUE(s.bar.GetButton(0)->GetStateSET());
    // Italic on: the selection gets weight 700, italic, the bar's size and colour.
    EXPECT_TRUE(s.bar.EventHandler_ButtonClick(3001));
    CNoxEdit::TextFormatInfo got = s.At(1);
    // The text had 900. The bar knows only latched or not, and sends 700 for latched although just
    // Italic was clicked.
    EXPECT_EQ(700, got.Font.lfWeight);
    EXPECT_TRUE(got.Font.lfItalic);
    EXPECT_EQ(-16, got.Font.lfHeight);
    EXPECT_EQ(face, std::wstring(got.Font.lfFaceName));
    EXPECT_EQ((COLORREF)RGB(0, 0, 200), got.TextColor);
    // I_SendFormatInfo hands the focus to the edit after applying the format.
    EXPECT_EQ(s.edit.GetHWnd(), ::GetFocus());
    struct Case
    {
        const char* size;
        int height;
    } cases[] = {{"", -12}, {"20", -20}, {"9", -9}};
    for (const Case& c : cases) {
        // Selects the whole word again, so that each case has the same text to act on.
        s.edit.SetSelection(0, 4);
        // Filled in directly and followed by the notification sent by hand; the handler reads the
        // size from the field, not from the list's selection. The empty text tests the fallback to
        // -12.
        s.bar.GetSizeList()->GetEditCtrl()->SetText(c.size, false);
        NoxNotification n = SelChange(3021);
        EXPECT_TRUE(s.bar.EventHandler_NoxEvent(n)) << c.size;
        EXPECT_EQ(c.height, s.At(1).Font.lfHeight) << c.size;
    }
}

TEST(NoxEditFormatCtrl, FaceChosenInTheBarReachesTheSelectedRuns)
{
    BarOnEdit s;
    std::vector<std::string> faces = TrueTypeFaces();
    // The first and the last face must differ, or the checks could not tell changed text from
    // unchanged.
    ASSERT_GE(faces.size(), 2u);
    std::wstring first(faces[0].begin(), faces[0].end());
    CNoxEdit::TextFormatInfo plain = Format(400, -12, first.c_str());
    CNoxEdit::TextFormatInfo bold = Format(700, -12, first.c_str());
    s.edit.SetText((EditFormatCtrlS(plain.MakeTag()) + "ab" + EditFormatCtrlS(bold.MakeTag()) + "cd" + EditFormatCtrlS(plain.MakeTag()) + "ef").c_str(),
                   false);
    // The text is "abcdef", so 1 to 5 takes in "bcde": part of both plain runs and the whole bold
    // one, while "a" and "f" stay outside.
    s.edit.SetSelection(1, 5);
    const std::string& last = faces.back();
    // SetCurSel only moves the selection as far as this test relies on it; the notification below
    // is what makes the bar send.
    s.bar.GetFontList()->SetCurSel(IndexOf(s.bar, last));
    NoxNotification n = SelChange(3020);
    EXPECT_TRUE(s.bar.EventHandler_NoxEvent(n));
    std::wstring chosen(last.begin(), last.end());
    EXPECT_EQ(first, std::wstring(s.At(0).Font.lfFaceName)); // before the selection
    EXPECT_EQ(chosen, std::wstring(s.At(2).Font.lfFaceName));
    EXPECT_EQ(chosen, std::wstring(s.At(4).Font.lfFaceName));
    EXPECT_EQ(first, std::wstring(s.At(6).Font.lfFaceName)); // after it
    // Another control's selection change is taken without effect; other
    // notifications travel on.
    s.edit.SetSelection(0, 6);
    s.bar.GetFontList()->SetCurSel(0);
    NoxNotification other = SelChange(4711);
    EXPECT_TRUE(s.bar.EventHandler_NoxEvent(other));
    // The list stands on the first face by now, so the old choice in the text proves that nothing
    // was sent.
    EXPECT_EQ(chosen, std::wstring(s.At(2).Font.lfFaceName));
    NoxNotification edit;
    edit.nCode = NOXN_EDIT_CHANGE;
    // The id is that of the size list, which shows that the notification code is checked before
    // the id.
    edit.hMenu = (HMENU)(UINT_PTR)3021;
    EXPECT_FALSE(s.bar.EventHandler_NoxEvent(edit));
}

// A text whose face the system does not list: the bar adds the face, shows
// it and its buttons act on the text in that face.
TEST(NoxEditFormatCtrl, UnknownFaceIsListedAndTheButtonsWork)
{
    BarOnEdit s;
    // The whole text is selected, so the new format replaces the old one throughout and a single
    // tag is left in the result below.
    s.TextSelected(Format(400, -12, L"Keine Schrift 42"), "text");
    s.bar.SetTextFormInfo(Format(400, -12, L"Keine Schrift 42"));
    ASSERT_GE(s.bar.GetFontList()->GetCurSel(), 0);
    EXPECT_EQ(IndexOf(s.bar, "Keine Schrift 42"), s.bar.GetFontList()->GetCurSel());
    // I_SendFormatInfo needs a selected face; it can act here because SetTextFormInfo put the
    // missing face into the list and chose it.
    EXPECT_TRUE(s.bar.EventHandler_ButtonClick(3000));
    EXPECT_TRUE(s.bar.GetButton(0)->GetStateSET());
    // Face and size come back as they went in, and the weight has gone from 400 to 700.
    EXPECT_EQ("\a{0:-1:Keine Schrift 42:-12:0:700:0:0:0}\atext", EditFormatCtrlS(s.edit.GetFormText())) << "bold in its face";
    EXPECT_TRUE(s.bar.EventHandler_ButtonClick(4711)); // any id is taken
}

TEST(NoxEditFormatCtrl, AttachingDetachingAndTheEditsEnd)
{
    BarOnEdit s;
    CNoxEdit other;
    other.Create(&s.owner, CNoxRect(0, 180, 380, 200), CNoxEdit::NOXEDIT_FORMATTED, 901);
    std::vector<std::string> faces = TrueTypeFaces();
    ASSERT_FALSE(faces.empty());
    std::wstring face(faces[0].begin(), faces[0].end());
    other.SetText((EditFormatCtrlS(Format(700, -22, face.c_str()).MakeTag()) + "xyz").c_str(), false);
    s.bar.AttachToNoxEdit(&other);
    // Attaching alone is enough to bring the new edit's format into the bar; the test asks for no
    // redraw first.
    EXPECT_EQ("22", EditFormatCtrlS(s.bar.GetSizeList()->GetEditText()));
    EXPECT_TRUE(s.bar.GetButton(0)->GetStateSET());
    // The first edit has lost the bar: its redraw shows the bar nothing.
    s.edit.SetText((EditFormatCtrlS(Format(400, -9, face.c_str()).MakeTag()) + "a").c_str(), false);
    s.edit.Redraw();
    EXPECT_EQ("22", EditFormatCtrlS(s.bar.GetSizeList()->GetEditText()));
    {
        // An edit that ends before its bar leaves the bar without edit.
        CNoxEdit* gone = new CNoxEdit;
        gone->Create(&s.owner, CNoxRect(0, 200, 380, 220), CNoxEdit::NOXEDIT_FORMATTED, 902);
        s.bar.AttachToNoxEdit(gone);
        delete gone;
        s.bar.GetFontList()->SetCurSel(0);
        // The click still reports true. I_SendFormatInfo stops at the null edit, where a pointer
        // left behind would lead into freed memory.
        EXPECT_TRUE(s.bar.EventHandler_ButtonClick(3001)); // nothing to send to
    }
    // A bar that ends first leaves its edit without bar.
    {
        CNoxEdit::CNoxEditFormatCtrl* bar = new CNoxEdit::CNoxEditFormatCtrl;
        // This second bar takes over the edit named other, which s.bar has already let go.
        bar->Create(CNoxPoint(0, 0), s.owner.GetHWnd(), &other, true);
        delete bar;
        // The redraw would reach the deleted bar if I_Reset had not cleared the edit's pointer to
        // it.
        other.Redraw();
    }
    // A copy has the names and colours but no controls and no edit.
    CNoxEdit::CNoxEditFormatCtrl copy(s.bar);
    // The names come over with the assignment inside the copy constructor, without the fonts being
    // enumerated again.
    EXPECT_EQ(s.bar.GetFontNameCount(), copy.GetFontNameCount());
    EXPECT_EQ(nullptr, copy.GetFontList());
    EXPECT_EQ(nullptr, copy.GetButton(0));
    EXPECT_EQ(nullptr, copy.GetHWnd());
}

namespace {
// A global, because a timer callback gets no pointer of the caller's through which the action
// could be passed.
std::function<void(HWND)> g_act;
// The picker holds up the test until it closes, so the test acts from a timer that runs in the
// dialog's own message loop. It fires again and again until the dialog is there.
void CALLBACK ActTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND box = ThreadNoxDialog();
    if (!box || !CNoxWindow::FromHandle(box))
        return;
    ::KillTimer(nullptr, id);
    // By now the timer is stopped, so a message loop run by the action cannot start it a second
    // time.
    if (g_act)
        g_act(box);
}
} // namespace

TEST(NoxEditFormatCtrl, ColourButtonsOpenThePicker)
{
    BarOnEdit s;
    std::vector<std::string> faces = TrueTypeFaces();
    ASSERT_FALSE(faces.empty());
    std::wstring face(faces[0].begin(), faces[0].end());
    s.TextSelected(Format(400, -12, face.c_str()), "Farbe");
    s.bar.SetTextFormInfo(Format(400, -12, face.c_str()));
    std::string title;
    // Set before the click, since EventHandler_ButtonClick returns only after the picker has
    // closed. The title is read while the box is still open.
    g_act = [&](HWND box) {
        title = EditFormatCtrlS(CNoxWindow::FromHandle(box)->GetWindowTextW());
        ::SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(123, 155)); // box 9, red
        ::SendMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(123, 155));
        Click(CNoxWindow::FromHandle(box)->GetDlgitem(CNoxColorPicker::ID_OK)->GetHWnd());
    };
    ::SetTimer(nullptr, 0, 30, &ActTimer);
    EXPECT_TRUE(s.bar.EventHandler_ButtonClick(3004));
    EXPECT_EQ("Text: Schriftfarbe", title);
    // A COLORREF holds red in its lowest byte, so 0x0000FF is pure red.
    EXPECT_EQ(0x0000FFu, s.bar.GetTextColor());
    // The colour has reached the text as well, because the handler sends the format after the
    // picker returns.
    EXPECT_EQ(0x0000FFu, s.At(2).TextColor);
    // The background: transparent offered and taken; Cancel keeps the colour.
    s.edit.SetSelection(0, 5);
    g_act = [&](HWND box) {
        title = EditFormatCtrlS(CNoxWindow::FromHandle(box)->GetWindowTextW());
        Click(CNoxWindow::FromHandle(box)->GetDlgitem(CNoxColorPicker::ID_ALPHA)->GetHWnd());
        // Cancel comes after the click on the transparent choice, so Open must not report a colour
        // to take.
        Click(CNoxWindow::FromHandle(box)->GetDlgitem(CNoxColorPicker::ID_CANCEL)->GetHWnd());
    };
    ::SetTimer(nullptr, 0, 30, &ActTimer);
    s.bar.EventHandler_ButtonClick(3005);
    EXPECT_EQ("Text: Hintergrundfarbe", title);
    // The value Format gave the bar by default, untouched by the cancelled picker.
    EXPECT_EQ(0xFF000000u, s.bar.GetBackground());
    // The action refers to local variables of this test and must not be kept beyond its end.
    g_act = nullptr;
}

TEST(ScreenNoxEditFormatCtrl, PictureWithBoldLatched)
{
    WINDOW_REQUIRE_SCREEN();
    BarOnEdit s(true, true);
    std::vector<std::string> faces = TrueTypeFaces();
    ASSERT_FALSE(faces.empty());
    std::wstring face(faces[0].begin(), faces[0].end());
    s.edit.SetText((EditFormatCtrlS(Format(700, -16, face.c_str()).MakeTag()) + "Fett \xfc\xe4\xf6\xdf " +
                    EditFormatCtrlS(Format(400, -16, face.c_str()).MakeTag()) + "normal")
                       .c_str(),
                   false);
    // Position 2 lies in the bold run, so the redraw latches Bold through the edit and not by a
    // call to the bar.
    s.edit.SetCurPos(2);
    s.edit.Redraw();
    ::RedrawWindow(s.owner.GetHWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The condition never holds, so messages are handled for the full 300 ms and the windows can
    // finish painting before the picture is taken.
    PumpUntil([] { return false; }, 300);
    ASSERT_TRUE(s.bar.GetButton(0)->GetStateSET());
    // The same rectangle the owner was created with, in screen coordinates.
    RECT r = {40, 40, 440, 240};
    EXPECT_TRUE(SaveScreenBmp("..\\window_format_bar.bmp", r));
    HDC screen = ::GetDC(nullptr);
    // The latched Bold shows the darker latched fill and its frame; the
    // unlatched Italic beside it shows neither.
    POINT bold = {40 + 2 + 162, 40 + 2};
    // The bar's border shifts its client area by one pixel, so the button really starts at bold.x
    // + 1. This point lies two pixels inside it, near the bottom left, away from the caption.
    COLORREF boldFill = ::GetPixel(screen, bold.x + 3, bold.y + 17);
    // The buttons stand 20 pixels apart, so this is the same spot on Italic.
    COLORREF italicFill = ::GetPixel(screen, bold.x + 20 + 3, bold.y + 17);
    // One pixel right of bold.x is the button's first column, where its frame runs.
    COLORREF boldFrame = ::GetPixel(screen, bold.x + 1, bold.y + 10);
    COLORREF theme1 = s.bar.GetButton(0)->GetThemeSettings()->Get(1);
    ::ReleaseDC(nullptr, screen);
    EXPECT_NE(boldFill, italicFill);
    EXPECT_EQ(theme1, boldFrame);
    EXPECT_EQ(CNoxCanvas::ScaleColor(s.bar.GetButton(1)->GetThemeSettings()->Get(5), 70), boldFill);
}

// Each face stands once in the list; a text in a face the system does not
// list adds that face, and the bar then works on it.
TEST(NoxEditFormatCtrl, EachFaceOnceAndTheTextsFaceAdded)
{
    BarOnEdit s;
    CNoxCombo* list = s.bar.GetFontList();
    std::vector<std::string> names = Listed(s.bar);
    std::vector<std::string> once = names;
    // Comparing neighbours is enough, because the next check also proves that the list is sorted.
    once.erase(std::unique(once.begin(), once.end()), once.end());
    EXPECT_EQ(once, names) << "no face twice";
    EXPECT_EQ(FacesWith(TrueTypeFaces(), {"Arial"}), names);

    // The name must belong to no installed font, or the list would not grow by one.
    const wchar_t* missing = L"Zz Kelmio Fehlt";
    // Only the bar is told of the face; the edit's text stays as it is.
    s.bar.SetTextFormInfo(Format(400, -16, missing));
    ASSERT_GE(list->GetCurSel(), 0) << "the text's face is chosen";
    EXPECT_EQ("Zz Kelmio Fehlt", EditFormatCtrlS(list->GetItem(list->GetCurSel())->GetText()));
    EXPECT_EQ((int)names.size() + 1, list->GetItemCount());
    // Shown again, the face is not added twice.
    s.bar.SetTextFormInfo(Format(700, -16, missing));
    EXPECT_EQ((int)names.size() + 1, list->GetItemCount());
}
