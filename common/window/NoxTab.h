// CNoxTab: the framework's owner-drawn tab strip. A row of tabs along one
// edge of the client area (bottom, top, or rotated along the right or left
// edge), with round, rectangular or trapezoid tabs, hot tracking, a selected
// tab that stands out by the pull-out, and two scroll buttons when the tabs
// do not fit. A click selects the hot tab and posts NOXN_TAB_CLICKED to the
// parent.
#pragma once
#include "NoxWindow.h"
#include "NoxArray.h"
#include "NoxFlags.h"

class CMN_API CNoxTab : public CNoxWindow
{
public:
    // One tab: a plain value record.
    class CMN_API CNoxTabItem
    {
    public:
        CNoxTabItem();
        CNoxTabItem(const CNoxTabItem& other);
        CNoxTabItem& operator=(const CNoxTabItem& other);

        CNoxString Text;
        void* pData;
        COLORREF crNormal;
        COLORREF crHot;
        COLORREF crSelected;
        // Left 0, top 0, the length along the strip and the strip's thickness;
        // empty until the tab was measured.
        CNoxRect Extent;
        // The caption's measured size (width along the strip).
        CNoxSize TextSize;
    };

    enum Style : unsigned long long
    {
        TABS_TOP = 0x100,
        TABS_RIGHT = 0x200,
        TABS_LEFT = 0x400,
        // Set while the strip follows the mouse.
        TABS_TRACKING = 0x0100000000000000ULL,
    };
    enum CornerStyle
    {
        CORNERS_ROUND = 0,
        CORNERS_RECT = 1,
        CORNERS_TRAPEZOID = 2,
    };

    CNoxTab();
    CNoxTab(const CNoxTab& other);
    CNoxTab& operator=(const CNoxTab& other);
    ~CNoxTab() override;

    CNoxString ToString() override;
    CNoxString GetClass() override;
    void EventHandler_Mouse(CNoxMouseEvent& event) override;
    void EventHandler_Paint(bool erase, CNoxCanvas& canvas, CNoxRect& update) override;
    virtual void Eventhandler_DrawItem(CNoxCanvas& canvas);
    virtual void EventHandler_DrawTab(CNoxCanvas& canvas, CNoxRect rect, bool hot, bool selected, CNoxTabItem* item);
    virtual void EventHandler_SelChanged();

    bool Create(CNoxWindow* owner, CNoxRect rect, unsigned long long style, UINT id);
    void AddItem(CNoxTabItem item);
    void AddItem(CNoxString text, void* data);
    CNoxTabItem* GetItem(int index);
    int GetItemCount() const { return m_Items.GetSize(); }
    // Removes the tab (the name is kept as callers know it).
    void SeleteItem(int index);
    void Reset();
    int GetCurSel() const { return m_nCurSel; }
    void SetCurSel(int index);
    void SetPadding(int padding);
    int GetPadding() const { return m_nPadding; }
    void SetTabHeight(int height);
    int GetTabHeight() const { return m_nTabHeight; }
    void SetStyle_RoundCorners();
    void SetStyle_RectCorners();
    void SetStyle_Trapezoid();
    void SetPullout(int pullout);
    int GetPullout() const { return m_nPullout; }
    void SetTabScrollSpeed(int speed) { m_nTabScrollSpeed = speed; }
    int GetTabScrollSpeed() const { return m_nTabScrollSpeed; }

protected:
    void _I_Redraw();
    bool _I_IsVertical() const { return m_Style.IsAnySet(TABS_RIGHT | TABS_LEFT); }
    // 0 bottom, 1 top, 2 right, 3 left.
    int _I_Placement() const;

    CNoxArray<CNoxTabItem, const CNoxTabItem&> m_Items;
    int m_nCurSel;
    int m_nScrollOffset;
    int m_nPadding;
    int m_nHotTab;
    int m_nTabHeight;
    int m_nCornerStyle;
    int m_nPullout;
    int m_nScrollLimit;
    int m_nScrollButtonSize;
    int m_nTabScrollSpeed;
    CNoxFlags m_Style;
    CNoxWindow* m_pOwner;
    HFONT m_hTabFont;
    CNoxRect m_BackButton;
    CNoxRect m_ForwardButton;
};
