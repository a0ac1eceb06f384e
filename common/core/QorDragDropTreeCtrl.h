// CQorDragDropTreeCtrl: a tree control whose branches the user drags onto
// another item; the receiver window approves each drag and each drop, and
// the control moves the branch (with its items' data and state).
#pragma once
#include "CmnDefs.h"

class CMN_API CQorDragDropTreeCtrl : public CTreeCtrl
{
    DECLARE_DYNAMIC(CQorDragDropTreeCtrl)
public:
    enum ActionType
    {
        ACTION_BEGINDRAG = 1,
        ACTION_TARGET = 2,
        ACTION_DROP = 3,
    };
    // Sent by address (lParam) with the notification message; the control
    // sets allow to false before sending, the receiver sets it to true to
    // allow the action. The record is the control's; it lives as long as
    // the control and is filled again for every notification.
    struct ACTIONINFO
    {
        HTREEITEM item;   // the dragged item
        HTREEITEM target; // the drop target (actions 2 and 3), else null
        bool allow;
        ActionType action;
    };

    CQorDragDropTreeCtrl();
    ~CQorDragDropTreeCtrl() override;

    void SetDragDropEnabled(bool enabled) { m_bDragDropEnabled = enabled; }
    bool GetDragDropEnabled() const { return m_bDragDropEnabled; }
    // The window (null: the parent) and the message id of the notifications.
    void SetMessageReceiver(CWnd* receiver, UINT messageId)
    {
        m_pMessageReceiver = receiver;
        m_nMessageId = messageId;
    }
    bool IsDragging() const { return m_bDragging; }

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnBeginDrag(NMHDR* header, LRESULT* result);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    // Asks the receiver; true when it allowed the action. Disabled, or
    // without a receiver, nothing is sent and the answer is false.
    bool _I_Action(ActionType action, HTREEITEM item);

    bool m_bDragDropEnabled;
    CImageList* m_pDragImage;
    bool m_bDragging;
    HTREEITEM m_hDragItem;
    HTREEITEM m_hDropItem;
    UINT m_nMessageId;
    CWnd* m_pMessageReceiver;
    ACTIONINFO m_ActionInfo;
};
