// CNoxToolbar: a one-row owner-drawn toolbar of 24 x 24 cells, each showing
// a 16 x 16 image of an image strip (pure green transparent). The cell under
// the mouse is highlighted and shows a tip; a click on an enabled item posts
// WM_COMMAND with the item's control id to the message receiver, so the host
// handles toolbar and menu commands alike. Switch items show their state;
// the host sets it (SetSwitch) when it handles the command.
#pragma once
#include "CmnDefs.h"
#include "DrawCanvas.h"
#include "NoxSettings.h"
#include "QorToolTip.h"

class CMN_API CNoxToolbar : public CWnd
{
public:
    struct ITEMDATA
    {
        UINT nControlID;   // 0: never hot, never clicked
        int nImageIndex;   // the image at x = index * 16 of the strip
        bool bEnabled;
        bool bSwitch;
        bool bSwitched;
        int nUserID;
        CString csText;        // tip title, or the tip when the description is empty
        CString csDescription; // tip text
    };

    enum
    {
        CELL_SIZE = 24,
        IMAGE_SIZE = 16,
        IMAGE_OFFSET = 4,
        TIP_DISTANCE = 32,
    };

    CNoxToolbar();
    ~CNoxToolbar() override;
    CNoxToolbar(const CNoxToolbar&) = delete;
    CNoxToolbar& operator=(const CNoxToolbar&) = delete;

    // The strip stays the caller's and must outlive the toolbar.
    BOOL Create(CWnd* parent, CPoint pos, UINT id, CBitmap* imageStrip, DWORD backgroundColour);
    void AddItem(CString text, UINT controlId, int imageIndex, bool enabled, bool isSwitch, CString description,
                 int userId);
    void SetMsgReceiver(CWnd* receiver) { m_pMsgReceiver = receiver; }
    // Takes only the two highlight colours of the scheme.
    void SetNoxSettings(CNoxSettings* scheme);
    void Update() { Render(); }
    void Render();

    // By control id; the last item with the id counts.
    void SetEnabled(UINT controlId, bool enabled);
    bool GetEnabled(UINT controlId);
    void SetSwitch(UINT controlId, bool switched);
    bool GetSwitch(UINT controlId);
    // The first item with the id, or -1.
    int GetIndexByControlID(UINT controlId);

    // By index; outside the items getters give "" or 0, setters do nothing.
    CString GetItemText(int index);
    void SetItemtext(int index, CString text);
    CString GetItemDesc(int index);
    void SetItemDesc(int index, CString text);
    void SetItemImageID(int index, int imageIndex);
    UINT GetCntrlID(int index);
    void SetControlID(int index, UINT controlId);
    int GetUserID(int index);
    void SetUserID(int index, int userId);
    int GetItemCount() const { return (int)m_Items.GetSize(); }

    int GetHotItem() const { return m_nHot; }
    int GetTipItem() const { return m_nTipItem; }
    CQorToolTip* GetToolTip() { return &m_ToolTip; }
    COLORREF GetBackgroundColour() const { return m_crBackground; }
    CNoxSettings* GetOwnSettings() { return &m_Settings; }

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);

private:
    void MakeCanvas();
    void ClickSelection();
    void I_OpenTip(int index);
    void I_GiveBackCapture();
    int I_FindLast(UINT controlId);
    bool I_Valid(int index) const { return index >= 0 && index < GetItemCount(); }

    CBitmap* m_pImageStrip; // not owned
    CArray<ITEMDATA, ITEMDATA> m_Items;
    CDrawCanvas m_BarCanvas;
    CDrawCanvas m_ImageCanvas;
    COLORREF m_crBackground;
    HWND m_hOldCapture; // the window that held the capture before the toolbar took it
    CWnd* m_pMsgReceiver;
    bool m_bCaptured;
    int m_nHot;
    int m_nPressed;
    int m_nTipItem;
    CQorToolTip m_ToolTip;
    CNoxSettings m_Settings;
};
