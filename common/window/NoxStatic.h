// CNoxStatic: the framework's owner-drawn static control (text block, group
// box, bitmap or icon box, colour field, single and etched lines, by its
// style bits), and four kinds that only preset the style.
#pragma once
#include "NoxWindow.h"

class CMN_API CNoxStatic : public CNoxWindow
{
public:
    enum Style : unsigned long long
    {
        STS_FRAME = 0x1,
        STS_TOPLINE = 0x2,
        STS_LEFTLINE = 0x4,
        STS_RIGHT = 0x8,
        STS_ETCHTOP = 0x10,
        STS_ETCHLEFT = 0x20,
        STS_GROUP = 0x40,
        STS_BITMAP = 0x80,
        STS_STRETCH = 0x100,
        STS_TRANSPARENT = 0x200,
        STS_COLOR = 0x400,
        STS_CENTER = 0x800,
    };

    // How a text block is laid out: broken at blanks, and a word longer than
    // a line broken within it, so that every character shows. Whoever sizes
    // a static for its text measures with the same format.
    static const UINT TEXT_FORMAT = DT_WORDBREAK | DT_EDITCONTROL;

    CNoxStatic();
    CNoxStatic(const CNoxStatic& other);
    CNoxStatic& operator=(const CNoxStatic& other);
    ~CNoxStatic() override;

    CNoxString ToString() override;
    CNoxString GetClass() override;
    void EventHandler_Paint(bool erase, CNoxCanvas& canvas, CNoxRect& update) override;
    virtual void Eventhandler_DrawItem(CNoxCanvas& canvas);

    bool Create(CNoxWindow* owner, CNoxRect rect, unsigned long long style, UINT id, CNoxString text);
    bool Create(HWND parent, CNoxRect rect, unsigned long long style, UINT id, CNoxString text);
    void SetText(CNoxString text);
    CNoxString GetText() const { return m_Title; }
    void SetBitmap(CNoxBitmap* bitmap);
    CNoxBitmap* GetBitmap() const { return m_pBitmap; }
    void SetIcon(HICON icon) { m_hIcon = icon; }
    void SetFillColor(COLORREF color);
    COLORREF GetFillColor() const { return m_crFill; }
    void SetBlendColor(COLORREF color);
    COLORREF GetBlendColor() const { return m_crBlend; }
    unsigned long long GetStaticStyle() const { return m_Style; }

protected:
    bool _I_CreateStatic(HWND parent, CNoxRect rect, unsigned long long style, UINT id, CNoxString text);
    void _I_Redraw();

    unsigned long long m_Style;
    CNoxWindow* m_pOwner;
    CNoxBitmap* m_pBitmap;
    COLORREF m_crFill;
    COLORREF m_crBlend;
    HICON m_hIcon;
};

class CMN_API CNoxGroupbox : public CNoxStatic
{
public:
    CNoxString ToString() override;
    CNoxString GetClass() override;
    bool Create(CNoxWindow* owner, CNoxRect rect, unsigned long long style, UINT id, CNoxString text);
};

class CMN_API CNoxBitmapbox : public CNoxStatic
{
public:
    CNoxString ToString() override;
    CNoxString GetClass() override;
    bool Create(CNoxWindow* owner, CNoxRect rect, unsigned long long style, UINT id, CNoxString text);
};

class CMN_API CNoxColorbox : public CNoxStatic
{
public:
    CNoxString ToString() override;
    CNoxString GetClass() override;
    bool Create(CNoxWindow* owner, CNoxRect rect, unsigned long long style, UINT id, CNoxString text);
};

class CMN_API CNoxEtchbox : public CNoxStatic
{
public:
    CNoxString ToString() override;
    CNoxString GetClass() override;
    bool Create(CNoxWindow* owner, CNoxRect rect, bool horizontal, bool etched, UINT id);
};
