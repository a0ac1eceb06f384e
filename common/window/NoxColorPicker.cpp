// The colour picker: a template dialog with a hue field, user colour boxes
// and three colour edits.
#include "NoxColorPicker.h"
#include "NoxCheckbox.h"
#include "NoxEdit.h"
#include "NoxMessageBox.h"

namespace {
// Indexed by translate_id; the order must match the enum and kPlaceholders.
const char* const kDefaultTexts[CNoxColorPicker::TEXT_COUNT] = {
    "Farbauswahl", "OK", "Abbrechen", "Transparent", "Rot:", "Gr\xfcn:", "Blau:", "Alt:", "New:"};

const char* const kPlaceholders[CNoxColorPicker::TEXT_COUNT] = {
    "txt_Header", "txt_OK", "txt_Cancel", "txt_Alpha", "txt_Red", "txt_Green", "txt_Blue", "txt_Old", "txt_New"};

// COLORREF keeps red in the low byte, so 0x0000FF is red and 0xFF0000 is blue.
const COLORREF kDefaultUserColors[CNoxColorPicker::USER_COLORS] = {
    0xFFFFFF, 0xE0E0E0, 0xC0C0C0, 0xA0A0A0, 0x808080, 0x606060, 0x404040, 0x202020,
    0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0x008080};

// The stored script; its items are separated by tabs as well as spaces (the
// template language reads both), the texts and ids are placeholders.
const char* const kScript =
    "POS (0, 0, 300, 200),\ttrue;\n"
    "TITLE [\"txt_Header\"];\n"
    "BUTTON [\"txt_OK\"],\t(140, 175, 215, 195),\ttrue,\tid_ok,\t1;\n"
    "BUTTON [\"txt_Cancel\"],\t(220, 175, 295, 195),\ttrue,\tid_cancel,\t2;\n"
    "CHECKBOX [\"txt_Alpha\"],\t(10, 175, 135, 195),\tfalse,\t0,\ttrue,\tid_Alpha;\n"
    "STATIC [\"txt_Red\"],\t(210, 10, 240, 30),\t0,\t1000;\n"
    "EDIT [\"0\"],\t(240, 10, 295, 30),\t193,\ttrue,\tid_Red;\n"
    "STATIC [\"txt_Green\"],\t(210, 35, 240, 55),\t0,\t1000;\n"
    "EDIT [\"0\"],\t(240, 35, 295, 55),\t193,\ttrue,\tid_Green;\n"
    "STATIC [\"txt_Blue\"],\t(210, 60, 240, 80),\t0,\t1000;\n"
    "EDIT [\"0\"],\t(240, 60, 295, 80),\t193,\ttrue,\tid_Blue;\n"
    "STATIC [\"txt_New\"],\t(210, 95, 250, 115),\t0,\t1000;\n"
    "STATIC [\"txt_Old\"],\t(255, 95, 295, 115),\t0,\t1000;\n";

// The high byte lies outside the 24 colour bits, so this value differs from every plain colour,
// black included.
const COLORREF kTransparent = 0xFF000000;
const COLORREF kBlack = 0x000000;

// Takes the wide type so that clamping comes before narrowing: 4294967297 gives 255, where a plain
// cast to int would give 1.
int Clamp255(long long v) { return v < 0 ? 0 : v > 255 ? 255 : (int)v; }
} // namespace

CNoxColorPicker::CNoxColorPicker()
    : m_Color(0), m_OldColor(0), m_bTracking(false), m_bUpdatingEdits(false), m_nOptions(0)
{
    for (int i = 0; i < TEXT_COUNT; ++i)
        m_Texts[i] = CNoxString(kDefaultTexts[i]);
    for (int i = 0; i < USER_COLORS; ++i)
        m_UserColors[i] = kDefaultUserColors[i];
    // The order is relied on by index elsewhere: 0 OK, 1 Cancel, 2 the check box, 3 to 5 red,
    // green and blue.
    const WORD ids[6] = {ID_OK, ID_CANCEL, ID_ALPHA, ID_RED, ID_GREEN, ID_BLUE};
    for (int i = 0; i < 6; ++i)
        m_IDs[i] = ids[i];
    SetTabCtrl(true);
}

CNoxColorPicker::CNoxColorPicker(const CNoxColorPicker& o) : CNoxWindow(o) { *this = o; }

CNoxColorPicker& CNoxColorPicker::operator=(const CNoxColorPicker& o)
{
    if (this == &o)
        return *this;
    CNoxWindow::operator=(o);
    m_Color = o.m_Color;
    m_OldColor = o.m_OldColor;
    for (int i = 0; i < USER_COLORS; ++i) {
        m_UserColors[i] = o.m_UserColors[i];
        m_BoxRects[i] = o.m_BoxRects[i];
    }
    for (int i = 0; i < TEXT_COUNT; ++i)
        m_Texts[i] = o.m_Texts[i];
    for (int i = 0; i < 6; ++i)
        m_IDs[i] = o.m_IDs[i];
    m_Wheel = o.m_Wheel;
    m_bTracking = o.m_bTracking;
    m_bUpdatingEdits = o.m_bUpdatingEdits;
    m_nOptions = o.m_nOptions;
    return *this;
}

CNoxColorPicker::~CNoxColorPicker() { m_Wheel.Delete(); }

// An id out of range is ignored. The text is used the next time MakeScript runs, so an open dialog
// does not change.
void CNoxColorPicker::SetText(translate_id id, CNoxString text)
{
    if (id >= 0 && id < TEXT_COUNT)
        m_Texts[id] = text;
}

CNoxString CNoxColorPicker::GetText(translate_id id) const
{
    return id >= 0 && id < TEXT_COUNT ? m_Texts[id] : CNoxString();
}

void CNoxColorPicker::SetUserColor(int index, COLORREF colour)
{
    if (index >= 0 && index < USER_COLORS)
        m_UserColors[index] = colour;
}

CNoxString CNoxColorPicker::MakeScript(CNoxString title) const
{
    CNoxString script(kScript);
    // Texts go in quoted, so that ";" and quotes in a translation show as
    // they are.
    for (int i = 0; i < TEXT_COUNT; ++i) {
        // A title that is not empty replaces text 0 for this script only; m_Texts stays as it was.
        CNoxString text = i == txt_Header && !title.IsEmpty() ? title : m_Texts[i];
        // The brackets and quotes belong to the match because QuoteText supplies its own: O;K "x"
        // goes in as ["O;K ""x"""].
        CNoxString placeholder = CNoxString("[\"") + kPlaceholders[i] + "\"]";
        script.Replace(placeholder.c_str(), CNoxMessageBox::QuoteText(text).c_str());
    }
    const char* idNames[6] = {"id_ok", "id_cancel", "id_Alpha", "id_Red", "id_Green", "id_Blue"};
    for (int i = 0; i < 6; ++i)
        script.Replace(idNames[i], CNoxString::FormatDirect("%d", (int)m_IDs[i]).c_str());
    return script;
}

// Runs the dialog and returns after it has ended. The callback, the hue bitmap and the box
// rectangles must be ready before RunDialog, since painting and input use them while it runs.
bool CNoxColorPicker::Open(HWND parent, CNoxPoint position, COLORREF colour, unsigned long long options,
                           CNoxString title)
{
    // Picking changes only m_Color, so the old colour stays on show for comparison.
    m_Color = m_OldColor = colour;
    m_nOptions = options;
    m_bTracking = false;
    CNoxString script = MakeScript(title);
    SetNotificationCallback(reinterpret_cast<void*>(reinterpret_cast<INT_PTR>(&CNoxColorPicker::I_NotifyCallback)),
                            this);
    {
        CNoxClientCanvas reference(parent);
        // Drops the bitmap of an earlier run before a new one is made.
        m_Wheel.Delete();
        m_Wheel.CreateCompatible(&reference, CNoxSize(WHEEL_WIDTH, WHEEL_HEIGHT), true, true);
    }
    I_CreateColorWheel();
    // Boxes are 10 wide at a pitch of 12: box 0 spans x 10 to 20, box 9 spans 118 to 128 and box
    // 15 ends at 200.
    for (int i = 0; i < USER_COLORS; ++i)
        m_BoxRects[i] = CNoxRect(10 + 12 * i, 150, 20 + 12 * i, 160);
    // Without a font of the parent the texts take the system's message font
    // (as the message box does): the DC's default font is too wide for the
    // labels, "Gr\xfcn:" would lose its colon.
    HFONT made = nullptr;
    if (!parent || !::SendMessageW(parent, WM_GETFONT, 0, 0)) {
        NONCLIENTMETRICSW metrics = {};
        metrics.cbSize = sizeof(metrics);
        if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
            made = ::CreateFontIndirectW(&metrics.lfMessageFont);
    }
    CNoxFont font(made, true);
    UINT result = RunDialog(parent, position, script, WS_POPUP | WS_CAPTION, made ? &font : nullptr, false);
    // The font is deleted only after the dialog has ended, because its controls draw with it until
    // then.
    if (made)
        ::DeleteObject(made);
    m_Wheel.Delete();
    // The script gives OK the value 1, and I_Notify stores 1 for it as well; the two must agree.
    return result == 1;
}

COLORREF CNoxColorPicker::I_Dim(COLORREF colour, int amount)
{
    if (amount == 0)
        return colour;
    return CNoxCanvas::ScaleColor(colour, 100 - amount * 0.39215);
}

// Fills the bitmap with six bands of 32 columns, running red, yellow, green, cyan, blue, magenta
// and back to red, over 128 rows that darken downward. Picking reads its pixels back, so what is
// drawn here decides which colours can be chosen.
void CNoxColorPicker::I_CreateColorWheel()
{
    if (!m_Wheel.GetDC())
        return;
    m_Wheel.FillRect(0, 0, WHEEL_WIDTH, WHEEL_HEIGHT, 0x00FF00);
    for (int r = 0; r < 128; ++r) {
        // Row 0 is left to the frame, as is column 0 below.
        int y = r + 1;
        for (int k = 0; k < 32; ++k) {
            // Steps of 8 reach 248 at k = 31; the next band then starts at the full value.
            int v = 8 * k;
            const COLORREF band[6] = {RGB(255, v, 0),       RGB(255 - v, 255, 0), RGB(0, 255, v),
                                      RGB(0, 255 - v, 255), RGB(v, 0, 255),       RGB(255, 0, 255 - v)};
            for (int b = 0; b < 6; ++b) {
                COLORREF c = band[b];
                // The top row keeps the pure hue. Row 64 is scaled to about 49.8 percent and row
                // 127 to about 0.4 percent.
                if (r > 0)
                    c = CNoxCanvas::ScaleColor(c, 100.0 - 2.0 * r * 0.39215);
                // Band 2 at k = 4 lands in column 69 and holds (0, 255, 32).
                m_Wheel.SetPixelCol(1 + 32 * b + k, y, c);
            }
        }
    }
    m_Wheel.FrameRect(0, 0, WHEEL_WIDTH, WHEEL_HEIGHT, kBlack);
}

// The bitmap is drawn at (10, 10), so x 11 to 202 maps to columns 1 to 192 and y 11 to 139 to rows
// 1 to 129. Row 129 is the bottom frame and gives black.
bool CNoxColorPicker::I_InPickArea(CNoxPoint p) { return p.x >= 11 && p.x <= 202 && p.y >= 11 && p.y <= 139; }

// RDW_UPDATENOW paints before the call returns, so the new colour follows the mouse during a drag.
// Before the window exists nothing happens.
void CNoxColorPicker::I_RedrawNow()
{
    if (m_hWnd)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CNoxColorPicker::EventHandler_Paint(bool erase, CNoxCanvas& canvas, CNoxRect& update)
{
    // The base class paints first, so that the field and boxes drawn below end up on top of it.
    CNoxWindow::EventHandler_Paint(erase, canvas, update);
    if (m_Wheel.GetDC())
        m_Wheel.Draw(&canvas, 10, 10);
    // Any value with a bit set in the high byte is shown as transparent.
    if (m_Color > 0xFFFFFF) {
        // Transparent: a white box crossed out.
        canvas.FillRect(212, 121, 41, 38, 0xFFFFFF);
        canvas.Line(213, 121, 250, 158, kBlack, 1);
        canvas.Line(250, 121, 213, 158, kBlack, 1);
    } else
        canvas.FillRect(212, 121, 41, 38, m_Color);
    canvas.FillRect(CNoxRect(253, 121, 293, 159), m_OldColor);
    canvas.FrameRect(CNoxRect(210, 119, 295, 161), kBlack);
    for (int i = 0; i < USER_COLORS; ++i) {
        canvas.FillRect(m_BoxRects[i], m_UserColors[i]);
        canvas.FrameRect(m_BoxRects[i], kBlack);
    }
}

// A press in the hue field starts tracking, and moves then pick until the button is released. A
// press on a colour box picks once without tracking. Each pick updates the edits and repaints.
void CNoxColorPicker::EventHandler_Mouse(CNoxMouseEvent& event)
{
    CNoxPoint p = event.GetEventPos();
    bool taken = false;
    if (event.IsMove()) {
        // Capture keeps moves coming from outside the window. Outside the field the last colour
        // stays and tracking remains on, so picking resumes on return.
        if (m_bTracking && I_InPickArea(p) && m_Wheel.GetDC()) {
            m_Color = m_Wheel.GetPixelCol(p.x - 10, p.y - 10);
            taken = true;
        }
    } else if ((event.IsButtonDown() || event.IsDoubleClick()) && event.IsLeftButton()) {
        // A quick second press comes as a double click: it picks as well.
        SetCapture(true);
        if (I_InPickArea(p)) {
            m_bTracking = true;
            if (m_Wheel.GetDC()) {
                m_Color = m_Wheel.GetPixelCol(p.x - 10, p.y - 10);
                taken = true;
            }
        } else {
            for (int i = 0; i < USER_COLORS; ++i) {
                const CNoxRect& r = m_BoxRects[i];
                // All four edges count: for box 9, x = 118 and x = 128 hit, while 117 and 129 fall
                // in the gaps.
                if (p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom) {
                    m_Color = m_UserColors[i];
                    taken = true;
                    break;
                }
            }
        }
    } else if (event.IsButtonUp() && event.IsLeftButton()) {
        m_bTracking = false;
        ReleaseCapture();
    }
    if (taken) {
        I_SetEdits();
        I_RedrawNow();
    }
}

// Copies m_Color into the three edits and the check box. The guard stays set meanwhile, so a
// change notification handled during the writing does not rebuild the colour from edits that are
// only partly filled.
void CNoxColorPicker::I_SetEdits()
{
    m_bUpdatingEdits = true;
    // Red comes from the low byte, so 0x0000FF gives 255, 0, 0. A transparent colour gives 0, 0,
    // 0, and only the high byte tells it from black.
    const int channel[3] = {(int)(m_Color & 0xFF), (int)((m_Color >> 8) & 0xFF), (int)((m_Color >> 16) & 0xFF)};
    for (int i = 0; i < 3; ++i) {
        CNoxWindow* edit = GetDlgitem(m_IDs[3 + i]);
        // The class name is checked before the static_cast, which does no check of its own.
        if (edit && edit->GetClass() == "CNoxEdit")
            static_cast<CNoxEdit*>(edit)->SetText(CNoxString::FormatDirect("%d", channel[i]).c_str(), false);
    }
    CNoxWindow* box = GetDlgitem(m_IDs[2]);
    if (box && box->GetClass() == "CNoxCheckbox")
        static_cast<CNoxCheckbox*>(box)->SetSelectionState((m_Color >> 24) == 0xFF ? CNoxCheckbox::STATE_CHECKED
                                                                                    : CNoxCheckbox::STATE_UNCHECKED);
    m_bUpdatingEdits = false;
}

// Rebuilds the colour from all three edits, whichever one changed. The edits are not written back,
// so a typed 300 stays visible while 255 is used.
void CNoxColorPicker::I_ReadColorFromEdit()
{
    if (m_bUpdatingEdits)
        return;
    int channel[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        CNoxWindow* edit = GetDlgitem(m_IDs[3 + i]);
        if (edit && edit->GetClass() == "CNoxEdit")
            channel[i] = Clamp255(static_cast<CNoxEdit*>(edit)->GetText().ToInt64());
    }
    // The high byte ends up 0, so typing turns a transparent colour into a plain one: 7 in green
    // gives (0, 7, 0).
    m_Color = (COLORREF)(channel[0] | (channel[1] << 8) | (channel[2] << 16));
    I_RedrawNow();
}

void CNoxColorPicker::EventHandler_InitDialogCtrls()
{
    // Filling the template's edits posted their change notifications; they
    // are handled now, under the update guard, so that only the user's own
    // typing and pasting rebuild the colour (a transparent colour would
    // otherwise come back as black).
    if (m_hWnd) {
        m_bUpdatingEdits = true;
        MSG msg;
        while (::PeekMessageW(&msg, m_hWnd, NOXN_EDIT_CHANGE, NOXN_EDIT_CHANGE, PM_REMOVE))
            ::DispatchMessageW(&msg);
        m_bUpdatingEdits = false;
    }
    // Called after the guard is released, as I_SetEdits sets and clears the same flag itself.
    I_SetEdits();
    // The check box is hidden, not removed, so I_SetEdits can still find it by its id.
    if (!(m_nOptions & OPT_TRANSPARENT)) {
        CNoxWindow* box = GetDlgitem(m_IDs[2]);
        if (box && box->GetHWnd())
            ::ShowWindow(box->GetHWnd(), SW_HIDE);
    }
}

// A static function has no object of its own; Open registers this picker as the second argument,
// and the cast recovers it.
bool CNoxColorPicker::I_NotifyCallback(NoxNotification* notification, void* picker)
{
    return picker && notification && static_cast<CNoxColorPicker*>(picker)->I_Notify(notification);
}

// False lets a notification go on to the dialog's parent, as edit changes do; true keeps check box
// and button clicks here.
bool CNoxColorPicker::I_Notify(NoxNotification* n)
{
    UINT id = (UINT)(UINT_PTR)n->hMenu;
    switch (n->nCode) {
    case NOXN_EDIT_CHANGE:
        I_ReadColorFromEdit();
        return false;
    case NOXN_CHECKBOX_CLICKED:
        if (id == m_IDs[2]) {
            // Every click chooses transparent, whatever the box shows. The box has already flipped
            // its own state by now, so I_SetEdits checks it again after a second click.
            m_Color = kTransparent;
            I_RedrawNow();
            I_SetEdits();
        }
        return true;
    case NOXN_BUTTON_CLICKED:
        // These values match the ones the script gives the two buttons; Open treats 1 as OK.
        if (id == m_IDs[0])
            m_nDialogResult = 1;
        else if (id == m_IDs[1])
            m_nDialogResult = 2;
        return true;
    default:
        return false;
    }
}
