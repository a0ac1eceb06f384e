// CInfoBox: a small pop-up of a few text rows near the mouse, each row
// left-aligned, centred or right-aligned, normal or bold. The picture is
// drawn into a memory surface and shown by a separate top-most window
// (CInfoboxWnd). The box closes itself: bound to the mouse, once the mouse
// has moved more than a tolerance; timed, by a timing thread after a given
// time (or when hidden). The grid shows its cell tool tips in it.
//
// One info box pops up at a time in a process. The timing thread touches no
// window and no memory of the box: it posts its closing to the box's own
// window, and the box waits for the thread's end before it is armed again,
// hidden or destroyed.
#pragma once
#include "CmnDefs.h"
#include <atomic>

// Row formats of CInfoBox::Add.
constexpr UINT IBF_LEFT = 0x2;
constexpr UINT IBF_RIGHT = 0x4;
constexpr UINT IBF_BOLD = 0x10;
// Flag of CInfoBox::Create: a double 3D frame.
constexpr int IBF_FRAME = 0x20;

class CMN_API CInfoboxWnd : public CWnd
{
public:
    CInfoboxWnd() : m_hSource(nullptr), m_crStrip(RGB(240, 220, 30)) {}
    // The colour of what the window shows beyond the picture.
    void SetStripColor(COLORREF colour) { m_crStrip = colour; }
    // The memory DC whose selected bitmap the window shows (not owned).
    void SetContent(HDC source) { m_hSource = source; }
    void ClearContent() { m_hSource = nullptr; }
    HDC GetContent() const { return m_hSource; }

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }

private:
    HDC m_hSource;
    COLORREF m_crStrip;
};

class CMN_API CInfoBox : public CWnd
{
public:
    CInfoBox();
    ~CInfoBox() override;

    // flags: IBF_FRAME for the double frame. Without a parent the box has no
    // visible window and shows nothing.
    BOOL Create(CWnd* parent, int flags);
    void DeleteAll();
    // With the cut-off on (length 3 or more), long texts are split at spaces.
    void Add(CString text, UINT format);
    void EnableCutOff(int enable, UINT length);
    // Only right and bottom are used; 0 means no limit.
    void SetRect(int left, int top, int right, int bottom);
    void SetRect(CRect rect) { SetRect(rect.left, rect.top, rect.right, rect.bottom); }
    // Top-left corner in screen coordinates.
    void PopUp(int x, int y);
    void MousePopUp(int x, int y, int tolerance);
    // ms 0: until Hide.
    void TimePopUp(int x, int y, UINT ms);
    void Hide();
    // True while a timing thread runs; a mouse-bound box does not count.
    static bool IsInfoboxOpen();
    // Called whenever the box closes; hides the visible window.
    virtual void InfoBoxClosed();

    int GetRowCount() const { return (int)m_Rows.GetSize(); }
    CString GetRow(int i) const { return m_Rows.GetAt(i); }
    UINT GetRowFormat(int i) const { return m_Formats.GetAt(i); }
    CSize GetPictureSize() const { return CSize(m_nPictureWidth, m_nPictureHeight); }
    CRect GetBoxRect() const { return m_BoxRect; }
    CInfoboxWnd* GetVisibleWindow() const { return m_pVisible; }
    HDC GetMemoryDC() const { return m_hMemDC; }
    // The timing thread of a timed box, or NULL; owned by the box.
    HANDLE GetTimingThread() const { return m_hThread; }
    bool IsMouseBound() const { return m_bMouseBound; }

    // Colours of the picture; the owner may set them after Create.
    COLORREF m_crBackground;
    COLORREF m_crText;

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd*) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void BuildWindow();
    void Arrange();
    // Clears the run flag and waits until a running timing thread has ended.
    void StopThread();
    static DWORD WINAPI TimingThread(void* param);

    CStringArray m_Rows;
    CWordArray m_Formats;
    int m_nCutOff;
    UINT m_nCutOffLength;
    int m_nFrame;
    RECT m_Limit;
    int m_nPopX, m_nPopY;
    int m_nPictureWidth, m_nPictureHeight;
    CRect m_BoxRect;
    UINT m_nTime;
    int m_nTolerance;
    bool m_bMouseBound;
    HFONT m_hFont;
    HFONT m_hBoldFont;
    int m_nDlgFrame;
    CInfoboxWnd* m_pVisible;
    CWnd* m_pParent;
    HDC m_hMemDC;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOldBitmap;
    HWND m_hPrevCapture;
    POINT m_PopCursor;
    HANDLE m_hThread;
    // Counts the arming of timing threads; a posted closing of an older
    // thread is ignored.
    LONG m_nGeneration;

    // Process-wide pop-up state.
    static std::atomic<bool> s_bRun;
    static std::atomic<bool> s_bOpen;
    static std::atomic<bool> s_bTimedRequest;
    static std::atomic<UINT> s_nTime;
};
