// CNoxStatusWindow: a pop-up status panel owned by a framework window (text,
// optional icon, optional progress strip along its bottom edge).
// CNoxProgressbar: a child progress bar, horizontal or vertical, flat or
// animated by a worker thread that redraws it every 40 ms.
#pragma once
#include "NoxWindow.h"
#include "NoxFlags.h"

class CMN_API CNoxStatusWindow : public CNoxWindow
{
public:
    enum Style : unsigned long long
    {
        SWS_FRAME = 0x1,
    };

    CNoxStatusWindow();
    CNoxStatusWindow(const CNoxStatusWindow& other);
    CNoxStatusWindow& operator=(const CNoxStatusWindow& other);
    ~CNoxStatusWindow() override;

    CNoxString ToString() override;
    CNoxString GetClass() override;
    void EventHandler_Paint(bool erase, CNoxCanvas& canvas, CNoxRect& update) override;
    virtual void Eventhandler_DrawItem(CNoxCanvas& canvas);

    bool Create(CNoxWindow* owner, CNoxRect rect, unsigned long long style, CNoxString text);
    void SetText(CNoxString text);
    CNoxString GetText() const { return m_Title; }
    void SetProgressPercent(int percent);
    int GetProgressPercent() const { return m_nProgress; }
    void SetStatus(CNoxString text, int percent);
    void SetIcon(HICON icon);
    // Where the last drawing pass put the text (client coordinates).
    CNoxRect GetTextRect() const { return m_TextRect; }

protected:
    CNoxFlags m_Style;
    CNoxWindow* m_pOwner;
    int m_nProgress;
    HICON m_hIcon;
    CNoxRect m_TextRect;
};

class CMN_API CNoxProgressbar : public CNoxWindow
{
public:
    enum Style : unsigned long long
    {
        NPB_FRAME = 0x1,
        NPB_FLAT = 0x2,
        NPB_VERTICAL = 0x4,
        NPB_PERCENT = 0x8,
    };
    enum
    {
        ANIMATION_THREAD = 0xA7E0,
    };

    CNoxProgressbar();
    CNoxProgressbar(const CNoxProgressbar& other);
    CNoxProgressbar& operator=(const CNoxProgressbar& other);
    ~CNoxProgressbar() override;

    CNoxString ToString() override;
    CNoxString GetClass() override;
    bool EventHandler_Timer(UINT id) override;
    void EventHandler_Paint(bool erase, CNoxCanvas& canvas, CNoxRect& update) override;
    DWORD EventHandler_Thread(UINT id, unsigned long long counter, unsigned long long limit) override;
    virtual void Eventhandler_DrawItem(CNoxCanvas& canvas);

    bool Create(CNoxWindow* owner, CNoxRect rect, unsigned long long style, UINT id);
    void SetPos(int position);
    int GetPos() const { return m_nPos; }
    void SetRange(CNoxRange range) { m_Range = range; }
    CNoxRange GetRange() const { return m_Range; }
    void SetDisplayPercent(bool on) { m_Style.Set(NPB_PERCENT, on); }
    bool GetDisplayPercent() const { return m_Style.IsSet(NPB_PERCENT); }
    void SetVertcial(bool on) { m_Style.Set(NPB_VERTICAL, on); }
    bool GetVertical() const { return m_Style.IsSet(NPB_VERTICAL); }
    bool GetFlat() const { return m_Style.IsSet(NPB_FLAT); }
    // The percentage shown (0 when the range is empty) and the bar length
    // of the last drawing pass.
    double GetPercent() const;
    int GetBarLength() const { return m_nBarLength; }
    CNoxString GetPercentText() const;

protected:
    CNoxFlags m_Style;
    CNoxWindow* m_pOwner;
    COLORREF m_Color;
    CNoxRange m_Range;
    std::atomic<int> m_nPhase;
    int m_nPos;
    int m_nBarLength;
};
