// CQorDragDropTreeCtrl: a tree control whose branches the user drags onto
// another item; the receiver window decides whether the branch moves there.
#pragma once
#include "CmnDefs.h"

class CMN_API CQorDragDropTreeCtrl : public CTreeCtrl
{
    DECLARE_DYNAMIC(CQorDragDropTreeCtrl)
public:
    // Sent by address (lParam) with the notification message; the receiver
    // sets bAnswer to let the branch move. Lives for the one SendMessage.
    struct DRAGDROP_ACTION
    {
        HTREEITEM hItem;
        BOOL bAnswer;
        int nAction;
    };
    enum { ACTION_DROP = 3 };

    CQorDragDropTreeCtrl();
    ~CQorDragDropTreeCtrl() override;

    void SetDragDropEnabled(bool enabled) { m_bDragDropEnabled = enabled; }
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
    // Asks the receiver; true when it answered yes.
    bool _I_Action(HTREEITEM item, int action);

    bool m_bDragDropEnabled;
    CWnd* m_pMessageReceiver;
    UINT m_nMessageId;
    bool m_bDragging;
    HTREEITEM m_hDragItem;
    HTREEITEM m_hDropItem;
    CImageList* m_pDragImage;
};
