// The power supply's control window: the owner-drawn front panel (channel
// buttons, read-outs with up/down buttons, rotary knobs, output switch) and
// the tool window that holds it.
#include "ProgPowerSupply.h"
#include "PowerSupplyCommands.h"
#include "DrawTools.h"
#include <math.h>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;

// A GDI object selected into a DC for one scope.
class CSelected
{
public:
    // Takes over the object: members are initialised in declaration order, so m_hOld gets whatever
    // the DC held before, and the destructor later deletes the new object.
    CSelected(HDC dc, HGDIOBJ object) : m_hDC(dc), m_hObject(object), m_hOld(SelectObject(dc, object)) {}
    ~CSelected()
    {
        // The old object goes back first, because a pen or brush must not be deleted while it is
        // still selected into a DC.
        SelectObject(m_hDC, m_hOld);
        DeleteObject(m_hObject);
    }
    // A copy would restore and delete the same GDI object a second time.
    CSelected(const CSelected&) = delete;
    CSelected& operator=(const CSelected&) = delete;

private:
    HDC m_hDC;
    HGDIOBJ m_hObject;
    HGDIOBJ m_hOld;
};

// The caller owns the font and must delete it. The negative height asks for the character height
// instead of the cell height; fractions are cut off.
HFONT PanelFont(double height, bool italic)
{
    return CreateFontW(-(int)height, 0, 0, 0, FW_BOLD, italic ? TRUE : FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
}

void Fill(HDC dc, const RECT& r, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void Frame(HDC dc, const RECT& r, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
}

// Leaves the font with the caller and puts the old one back, so the caller can delete it
// afterwards. DT_SINGLELINE is added because DT_VCENTER and DT_BOTTOM work only with it.
void Text(HDC dc, const CString& text, RECT r, HFONT font, COLORREF colour, UINT format)
{
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, colour);
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text, text.GetLength(), &r, format | DT_SINGLELINE);
    SelectObject(dc, old);
}

// Draws the pointer as a share of a full turn, clockwise from the top. With value 7.5 of 30 the
// angle is a quarter turn, so s is 1, c is 0 and the line runs to the right from 0.3a to 0.8a off
// the centre.
void Knob(HDC dc, const RECT& r, int a, double value, double maximum, const CNoxSettings& look)
{
    {
        CSelected brush(dc, CreateSolidBrush(look.Col_InactiveArea));
        CSelected pen(dc, CreatePen(PS_SOLID, 2, look.Col_BorderColor));
        Ellipse(dc, r.left, r.top, r.right, r.bottom);
    }
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // The zero mark over the top, ending a/8 above the circle.
    RECT mark = {cx - 1, r.top - a / 8 - a / 4, cx + 2, r.top - a / 8};
    Fill(dc, mark, look.Col_BorderColor);
    // A maximum of zero leaves the pointer at the top instead of dividing by zero. The cosine is
    // negated below because y grows downwards.
    double angle = maximum > 0 ? value * 2 * kPi / maximum : 0;
    double s = sin(angle), c = -cos(angle);
    CSelected pen(dc, CreatePen(PS_SOLID, 2, look.Col_ActiveArea));
    MoveToEx(dc, cx + (int)(0.3 * a * s), cy + (int)(0.3 * a * c), nullptr);
    LineTo(dc, cx + (int)(0.8 * a * s), cy + (int)(0.8 * a * c));
}

// Two decimals with a decimal comma: 7.5 becomes "7,50".
CString Reading(double value)
{
    CString text;
    text.Format(L"%.2f", value);
    text.Replace(L'.', L',');
    return text;
}

// A dialog template in memory: the tool window's frame without controls.
std::vector<WORD> HolderTemplate()
{
    // The order of the words is fixed by the dialog template format: header, menu, class, caption,
    // then point size and typeface. The item count in the header stays zero, so no controls
    // follow.
    std::vector<WORD> t;
    DLGTEMPLATE head = {};
    head.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    head.dwExtendedStyle = WS_EX_TOOLWINDOW;
    // Width and height are in dialog units, so the size in pixels depends on the font named at the
    // end.
    head.cx = 225;
    head.cy = 158;
    const WORD* raw = (const WORD*)&head;
    t.insert(t.end(), raw, raw + sizeof(head) / sizeof(WORD));
    t.push_back(0); // no menu
    t.push_back(0); // standard class
    t.push_back(0); // empty caption
    // Point size and typeface are expected here only because the style has DS_SETFONT; flag and
    // data must change together.
    t.push_back(8);
    for (const wchar_t* f = L"MS Shell Dlg"; *f; ++f)
        t.push_back(*f);
    t.push_back(0);
    return t;
}

} // namespace

BEGIN_MESSAGE_MAP(CProgPowerSupply, CWnd)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CProgPowerSupply::PwrSupplyInfo CProgPowerSupply::FindSupplyOfKind(int kind) const
{
    // Searches from the end, so of several entries with the same kind the last one wins. Without a
    // match the caller gets a default-constructed entry.
    for (int i = m_Supplies.GetSize() - 1; i >= 0; --i)
        if (GetSupplyInfo(i).kind == kind)
            return GetSupplyInfo(i);
    return PwrSupplyInfo();
}

void CProgPowerSupply::I_FreeCanvas()
{
    m_Canvas.Reset();
}

// Fits the control to its parent's client area, builds a new canvas of that size and redraws it.
// Without a window it returns at once, so DoAction can also change channels on a supply that has
// no panel.
void CProgPowerSupply::UpdateLayout()
{
    if (!m_hWnd)
        return;
    RECT client = {};
    ::GetClientRect(::GetParent(m_hWnd), &client);
    int w = client.right - client.left, h = client.bottom - client.top;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    I_FreeCanvas();
    HDC windowDC = ::GetDC(m_hWnd);
    // The canvas is at least 1 x 1, even when the parent has no client area left.
    m_Canvas.Create(CDC::FromHandle(windowDC), CSize(w > 0 ? w : 1, h > 0 ? h : 1));
    ::ReleaseDC(m_hWnd, windowDC);
    DrawControl();
}

// Paints the whole panel on the canvas and records the hit areas on the way, so that OnLButtonDown
// tests against what was last laid out. Without a canvas neither the picture nor the hit areas
// change.
void CProgPowerSupply::DrawControl()
{
    CDC* canvas = m_Canvas.GetDC();
    if (!canvas)
        return;
    HDC dc = canvas->GetSafeHdc();
    const CNoxSettings& look = m_Look;
    int w = m_Canvas.GetDCSize().cx, h = m_Canvas.GetDCSize().cy;
    // The panel is a grid of 12 columns and 10 rows. Integer division leaves the remainder as
    // background at the right and bottom: a width of 605 gives a = 50 and 5 spare pixels.
    int a = w / 12, b = h / 10;
    // Turns grid lines into pixels: with a = 50 and b = 40, unit(1, 2, 2, 3) is the rectangle 50,
    // 80, 100, 120.
    auto unit = [a, b](int l, int t, int r, int bt) { return CRect(l * a, t * b, r * a, bt * b); };
    // A channel number without a record falls back to the first record, which keeps the index
    // inside m_Channels.
    const CHANNELSTATE& ch = m_Channels[(m_nChannel >= 1 && m_nChannel <= PSU_CHANNEL_RECORDS ? m_nChannel : 1) - 1];

    Fill(dc, CRect(0, 0, w, h), look.Col_ClientBackground);
    HFONT title = PanelFont(0.9 * b, false);
    HFONT label = PanelFont(0.5 * b, true);
    HFONT reading = PanelFont(1.5 * b, true);
    Text(dc, m_Active.model, CRect(0, 0, w, b), title, look.Col_HighlightTextColor, DT_CENTER | DT_VCENTER);
    Text(dc, L"Unit", unit(1, 1, 2, 2), label, look.Col_TextColor, DT_CENTER | DT_BOTTOM);

    // Both channel areas are set whatever the supply has, while the loop below draws only the
    // existing channels. A click on the undrawn place still selects channel 2.
    m_HitRects[0] = unit(1, 2, 2, 3);
    m_HitRects[1] = unit(1, 3, 2, 4);
    for (int n = 1; n <= 2 && n <= m_Active.channels; ++n) {
        const CRect& r = m_HitRects[n - 1];
        bool selected = n == m_nChannel;
        Fill(dc, r, selected ? look.Col_MenuPopupHighlight : look.Col_MenuPopupColor);
        Frame(dc, r, look.Col_BorderColor);
        CString number;
        number.Format(L"%d", n);
        Text(dc, number, r, title, selected ? look.Col_TextColor : look.Col_DisabledTextColor,
             DT_CENTER | DT_VCENTER);
    }

    // The numbers in up, down and knob index m_HitRects and are also the cases of DoAction, so
    // both places must change together.
    struct Row
    {
        int top;
        double value, maximum;
        const wchar_t* caption;
        int up, down, knob;
    } rows[] = {
        {2, ch.dVoltage, m_Active.maxVoltage, L"Volt     (0.0 -%.1f V)", 3, 4, 7},
        {5, ch.dCurrent, m_Active.maxCurrent, L"Ampere     (0.0 - %.1f A)", 5, 6, 8},
    };
    for (const Row& row : rows) {
        CString caption;
        // The row's caption is itself the format string and must keep exactly one floating-point
        // placeholder for the maximum.
        caption.Format(row.caption, row.maximum);
        Text(dc, caption, unit(3, row.top - 1, 10, row.top), label, look.Col_TextColor, DT_LEFT | DT_BOTTOM);
        CRect box = unit(3, row.top, 8, row.top + 2);
        Fill(dc, box, look.Col_ActiveArea);
        Frame(dc, box, look.Col_BorderColor);
        CRect inset(box.left + 5, box.top + 5, box.right - 5, box.bottom - 5);
        Text(dc, Reading(row.value), inset, reading, look.Col_TextColor, DT_LEFT | DT_VCENTER);
        m_HitRects[row.up] = CRect(8 * a + 2, row.top * b, 9 * a - 2, (row.top + 1) * b);
        m_HitRects[row.down] = CRect(8 * a + 2, (row.top + 1) * b, 9 * a - 2, (row.top + 2) * b);
        for (int area : {row.up, row.down}) {
            Fill(dc, m_HitRects[area], look.Col_ActiveArea);
            Frame(dc, m_HitRects[area], look.Col_BorderColor);
            CPoint centre = m_HitRects[area].CenterPoint();
            CDrawTools::DrawArrow(canvas, centre.x, centre.y, area == row.up, a / 4, look.Col_TextColor);
        }
        CRect knob = unit(9, row.top, 11, row.top + 2);
        // Half a column to the right: with a = 50 the knob spans 475 to 575 instead of 450 to 550.
        // OnMouseMove takes the centre from this stored rectangle.
        knob.OffsetRect(a / 2, 0);
        m_HitRects[row.knob] = knob;
        Knob(dc, knob, a, row.value, row.maximum, look);
    }

    CRect power = unit(0, 7, 3, 10);
    Text(dc, L"Power", power, label, look.Col_TextColor, DT_CENTER | DT_TOP);
    SIZE tp = {};
    {
        // The text extent depends on the selected font, so the label font has to be in the DC
        // while measuring.
        HGDIOBJ old = SelectObject(dc, label);
        GetTextExtentPoint32W(dc, L"Tp", 2, &tp);
        SelectObject(dc, old);
    }
    // The same margin on all four sides, wide enough to keep the "Power" caption above the switch:
    // a text height of 20 gives 30 pixels.
    int shrink = (int)(1.5 * tp.cy);
    CRect sw(power.left + shrink, power.top + shrink, power.right - shrink, power.bottom - shrink);
    m_HitRects[2] = sw;
    Fill(dc, sw, ch.bOutput ? RGB(0, 224, 0) : RGB(224, 0, 0));
    Frame(dc, sw, look.Col_BorderColor);
    Text(dc, ch.bOutput ? L"ON" : L"OFF", sw, label, look.Col_TextColor, DT_CENTER | DT_VCENTER);

    if (ch.bError) {
        HFONT error = PanelFont(1.4 * b, true);
        CRect r = unit(3, 8, 10, 10);
        Text(dc, L"ERROR !!!", r, error, look.Col_TextColor, DT_CENTER | DT_VCENTER);
        // The second pass, two pixels down and right in red, lies over the first one, which
        // remains visible as a shadow.
        r.OffsetRect(2, 2);
        Text(dc, L"ERROR !!!", r, error, RGB(255, 0, 0), DT_CENTER | DT_VCENTER);
        DeleteObject(error);
    }
    DeleteObject(title);
    DeleteObject(label);
    DeleteObject(reading);

    if (m_hWnd) {
        HDC windowDC = ::GetDC(m_hWnd);
        if (windowDC) {
            m_Canvas.Draw(CDC::FromHandle(windowDC), 0, 0);
            ::ReleaseDC(m_hWnd, windowDC);
        }
    }
}

// Only copies the canvas, so a changed value becomes visible after DrawControl has run. BeginPaint
// also validates the window; without it WM_PAINT would keep coming.
void CProgPowerSupply::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    if (dc)
        m_Canvas.Draw(CDC::FromHandle(dc), 0, 0);
    ::EndPaint(m_hWnd, &ps);
}

// Converts the pointer's direction from the centre to a value, clockwise from the top; the
// distance does not matter. For dx = 50, dy = 0 and a maximum of 30 the angle is 90 degrees and
// the value 7.5. On the centre there is no direction, so it returns false and leaves value
// untouched.
bool CProgPowerSupply::KnobValue(CPoint centre, CPoint point, double maximum, double& value)
{
    double dx = point.x - centre.x, dy = point.y - centre.y;
    double r = sqrt(dx * dx + dy * dy);
    if (r == 0)
        return false;
    double angle = acos(-dy / r) * 180.0 / kPi;
    // acos yields only 0 to 180 degrees, so the left half is mirrored: straight left gives 90,
    // which becomes 270.
    if (dx / r < 0)
        angle = 360.0 - angle;
    value = maximum / 360.0 * angle;
    if (value < 0)
        value = 0;
    if (value > maximum)
        value = maximum;
    return true;
}

// Takes an index into m_HitRects. The selected channel must be at least 1, since it indexes the
// records here without the fallback of DrawControl.
void CProgPowerSupply::DoAction(int area)
{
    CHANNELSTATE& ch = m_Channels[m_nChannel - 1];
    switch (area) {
    case 0:
    case 1:
        m_nChannel = area + 1;
        UpdateLayout();
        break;
    case 2:
        // The record keeps the state last reported until the supply reports the new one.
        SetOutput(m_nChannel, !ch.bOutput);
        break;
    case 3:
        // Steps start from the recorded value and stop at the limit: 29.9 V plus 0.25 would pass
        // 30, so 30 is sent.
        SetVoltage(m_nChannel, ch.dVoltage + 0.25 > m_Active.maxVoltage ? m_Active.maxVoltage : ch.dVoltage + 0.25);
        break;
    case 4:
        SetVoltage(m_nChannel, ch.dVoltage - 0.25 < 0 ? 0 : ch.dVoltage - 0.25);
        break;
    case 5:
        SetCurrent(m_nChannel, ch.dCurrent + 0.1 > m_Active.maxCurrent ? m_Active.maxCurrent : ch.dCurrent + 0.1);
        break;
    case 6:
        SetCurrent(m_nChannel, ch.dCurrent - 0.1 < 0 ? 0 : ch.dCurrent - 0.1);
        break;
    case 7:
        // Pressing a knob changes no value yet; the flag makes the following mouse moves set it
        // until the button is released.
        m_Flags.Set(PSU_FLAG_VOLTAGE_KNOB, true);
        break;
    case 8:
        m_Flags.Set(PSU_FLAG_CURRENT_KNOB, true);
        break;
    default:
        break;
    }
}

void CProgPowerSupply::OnLButtonDown(UINT, CPoint point)
{
    Default();
    m_Flags.Set(PSU_FLAG_MOUSE_CAPTURED, true);
    // With the capture, moves and the release arrive even when the pointer leaves the control, so
    // a knob can be turned from outside its circle.
    SetCapture();
    for (int i = 0; i < HIT_AREAS; ++i) {
        if (m_HitRects[i].PtInRect(point)) {
            DoAction(i);
            break;
        }
    }
}

void CProgPowerSupply::OnLButtonUp(UINT, CPoint)
{
    Default();
    if (m_Flags.IsSet(PSU_FLAG_MOUSE_CAPTURED)) {
        m_Flags.Set(PSU_FLAG_MOUSE_CAPTURED, false);
        // Both knob flags are cleared whichever was set, so later moves send nothing.
        m_Flags.Set(PSU_FLAG_CURRENT_KNOB, false);
        m_Flags.Set(PSU_FLAG_VOLTAGE_KNOB, false);
        ReleaseCapture();
    }
}

void CProgPowerSupply::OnMouseMove(UINT, CPoint point)
{
    Default();
    bool current = m_Flags.IsSet(PSU_FLAG_CURRENT_KNOB);
    if (!current && !m_Flags.IsSet(PSU_FLAG_VOLTAGE_KNOB))
        return;
    const CRect& knob = m_HitRects[current ? 8 : 7];
    CPoint centre((knob.left + knob.right) / 2, (knob.top + knob.bottom) / 2);
    double value;
    // Exactly on the centre no value exists, and the last one set stays.
    if (!KnobValue(centre, point, current ? m_Active.maxCurrent : m_Active.maxVoltage, value))
        return;
    // Values are cut down to the step of the quantity, 0.1 A or 0.25 V: 2.57 A becomes 2.5, and
    // 7.6 V becomes 30 quarters, or 7.5.
    if (current)
        SetCurrent(m_nChannel, trunc(value * 10) / 10);
    else
        SetVoltage(m_nChannel, trunc(value * 4) * 0.25);
}

void CProgPowerSupply::ReadDeviceValues()
{
    // The status is read for the selected channel only, the set values and the output below for
    // each channel that has a record.
    GetStatus(m_nChannel, m_Status, true);
    for (int n = 1; n <= m_Active.channels && n <= PSU_CHANNEL_RECORDS; ++n) {
        double value;
        // A failed read leaves the earlier value in the record.
        if (GetSetVoltage(n, value))
            m_Channels[n - 1].dVoltage = value;
        if (GetSetCurrent(n, value))
            m_Channels[n - 1].dCurrent = value;
        // The switch shows the output as the supply reports it.
        bool on;
        if (I_ReadOutput(n, on))
            m_Channels[n - 1].bOutput = on;
    }
}

BEGIN_MESSAGE_MAP(CPowerSupplyHolder, CDialogEx)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

CPowerSupplyHolder::CPowerSupplyHolder() {}

CPowerSupplyHolder::~CPowerSupplyHolder()
{
    // Disconnects before the windows go, the control first and then its frame. Either window may
    // be missing if creation failed or never took place.
    m_Supply.Disconnect();
    if (m_Supply.m_hWnd)
        m_Supply.DestroyWindow();
    if (m_hWnd)
        DestroyWindow();
}

// Finds the port and connects before any window is created, so an absent supply leaves nothing on
// the screen. When a later step fails, the connection stays until the destructor closes it.
bool CPowerSupplyHolder::CreateSupplyWindow(CWnd* parent, int kind)
{
    if (!m_Supply.DetectPort(kind))
        return false;
    // The search may have been answered by the other Velleman kind; the entry chosen below must
    // match the commands that supply understands.
    if (kind == PSU_KIND_LABPS3005D && m_Supply.FoundDnForD())
        kind = PSU_KIND_LABPS3005DN;
    else if (kind == PSU_KIND_LABPS3005DN && m_Supply.FoundDForDn())
        kind = PSU_KIND_LABPS3005D;
    m_Supply.m_Active = m_Supply.FindSupplyOfKind(kind);
    if (!m_Supply.Connect())
        return false;
    // The template has to stay alive until CreateIndirect has read it.
    std::vector<WORD> dialog = HolderTemplate();
    if (!CreateIndirect((LPCDLGTEMPLATEW)dialog.data(), parent))
        return false;
    m_hParent = parent ? parent->m_hWnd : nullptr;
    CRect client;
    GetClientRect(&client);
    if (!m_Supply.Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_BORDER, client, this, CONTROL_ID)) {
        DestroyWindow();
        return false;
    }
    // The records are filled before UpdateLayout creates the canvas, so the first picture already
    // shows the supply's own values.
    m_Supply.ReadDeviceValues();
    m_Supply.UpdateLayout();
    ShowWindow(SW_SHOW);
    return true;
}

void CPowerSupplyHolder::OnClose()
{
    m_Supply.Disconnect();
    Default();
    // The command is posted, not sent, so this handler finishes before the parent reacts to it.
    // Without a parent nobody is told.
    if (m_hParent)
        ::PostMessageW(m_hParent, WM_COMMAND, CLOSE_COMMAND, 0);
}
