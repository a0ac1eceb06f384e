// Stand-in for the framework's toolbar until the window framework brings
// it: the items and their switch states, with no window (Create only keeps
// its arguments). Replaced as a whole when the real toolbar lands.
#pragma once
#include "CmnDefs.h"

// Keeps an ordered list of toolbar items and lets callers read or change their state by command
// id. The id-based methods go through Find, so an unknown id changes nothing and reads as not
// pressed. Nothing is drawn: Render only raises a counter that can be read back. The image strip
// and the receiver are held as bare pointers which this class does not delete.
class CNoxToolbar
{
public:
    struct ITEMDATA
    {
        CString text;
        UINT nID = 0;
        int nImage = -1;
        bool bEnabled = true;
        bool bSwitch = false;
        CString description;
        int nUserID = 0;
        // The pressed state of a switch item.
        bool bPressed = false;
    };

    bool Create(CWnd* parent, CPoint position, UINT controlId, CBitmap* imageStrip, DWORD colour)
    {
        (void)parent, (void)colour;
        m_Position = position;
        m_nControlId = controlId;
        m_pImageStrip = imageStrip;
        return true;
    }
    void AddItem(CString text, UINT id, int image, bool enabled, bool isSwitch, CString description, int userId)
    {
        ITEMDATA item;
        item.text = text;
        item.nID = id;
        item.nImage = image;
        item.bEnabled = enabled;
        item.bSwitch = isSwitch;
        item.description = description;
        item.nUserID = userId;
        // Adding may move the array's storage, so a pointer from GetItem or Find must not be kept
        // across this call. The new item starts released, as bPressed is no parameter.
        m_Items.Add(item);
    }
    void SetEnabled(UINT id, bool enabled)
    {
        if (ITEMDATA* item = Find(id))
            item->bEnabled = enabled;
    }
    void SetSwitch(UINT id, bool pressed)
    {
        if (ITEMDATA* item = Find(id))
            item->bPressed = pressed;
    }
    bool GetSwitch(UINT id)
    {
        ITEMDATA* item = Find(id);
        return item && item->bPressed;
    }
    void SetMsgReceiver(CWnd* receiver) { m_pReceiver = receiver; }
    CWnd* GetMsgReceiver() const { return m_pReceiver; }
    int GetItemCount() const { return (int)m_Items.GetSize(); }
    ITEMDATA* GetItem(int index) { return index >= 0 && index < GetItemCount() ? &m_Items[index] : nullptr; }
    CPoint GetPosition() const { return m_Position; }
    UINT GetControlId() const { return m_nControlId; }
    CBitmap* GetImageStrip() const { return m_pImageStrip; }
    void Update() {}
    void Render() { ++m_nRenders; }
    int GetRenderCount() const { return m_nRenders; }

    CArray<ITEMDATA, ITEMDATA> m_Items;

private:
    // The search is linear and ends at the first match. If two items share an id, the later one
    // can be reached only by index.
    ITEMDATA* Find(UINT id)
    {
        for (INT_PTR i = 0; i < m_Items.GetSize(); ++i)
            if (m_Items[i].nID == id)
                return &m_Items[i];
        return nullptr;
    }
    CBitmap* m_pImageStrip = nullptr;
    CWnd* m_pReceiver = nullptr;
    CPoint m_Position;
    UINT m_nControlId = 0;
    int m_nRenders = 0;
};
