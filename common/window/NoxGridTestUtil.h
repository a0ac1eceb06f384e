// Helpers of the framework grid's tests: a hidden framework window that
// hosts a grid and records the grid notifications it receives, a grid that
// lets the tests reach its editor and cells, and memory canvases read by
// pixels.
#pragma once
#include "NoxGrid.h"
#include "TestMsgSequence.h"
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

// A framework window that hosts grids; it records only notifications that
// a grid sent ("code how value"), everything else it ignores.
class CGridHost : public CNoxWindow
{
public:
    TestMsgSequence Seq;
    CNoxFont Font;

    bool Open(bool visible = false, CNoxRect rect = CNoxRect(0, 0, 420, 300))
    {
        Font.Create("Arial", FW_NORMAL, -13);
        DWORD style = WS_POPUP | (visible ? WS_VISIBLE : 0);
        return Create(CNoxString("Gitter"), rect, style, nullptr, 0, visible ? WS_EX_TOPMOST : 0, &Font,
                      CNoxString("Nox Window"), nullptr, nullptr);
    }
    bool EventHandler_NoxEvent(NoxNotification& n) override
    {
        if (strcmp(n.SourceClass.c_str(), "CNoxGrid") != 0)
            return true;
        Seq.Add(Describe(n));
        return true;
    }
    // Code, value and result; the value named by the callers' cell names.
    std::string Describe(const NoxNotification& n)
    {
        char line[64];
        snprintf(line, sizeof(line), "%04X value=%s result=%d", n.nCode, Name((void*)n.nValue).c_str(), n.nResult);
        return line;
    }
    void NameCell(void* p, const std::string& name)
    {
        m_Names.push_back(p);
        m_NameTexts.push_back(name);
    }
    std::string Name(void* p)
    {
        for (size_t i = 0; i < m_Names.size(); ++i)
            if (m_Names[i] == p)
                return m_NameTexts[i];
        return p ? "other" : "0";
    }

private:
    std::vector<void*> m_Names;
    std::vector<std::string> m_NameTexts;
};

// The grid with its editor and inner state in reach of the tests.
class CTestGrid : public CNoxGrid
{
public:
    using CNoxGrid::_I_DrawCell;
    CNoxEdit& Editor() { return m_Edit; }
    void SetHover(int x, int y) { m_HoverCell.Set(x, y); }
    CNoxRect TextRect() const { return m_TextRect; }
    int CellDataCount() const { return m_CellData.GetSize(); }
};

// A memory canvas of the screen's format.
inline bool MakeCanvas(CNoxCanvas& canvas, int w, int h)
{
    HDC screen = ::GetDC(nullptr);
    bool ok = canvas.CreateCompatible(screen, CNoxSize(w, h), true, false);
    ::ReleaseDC(nullptr, screen);
    return ok;
}

// Darker than the limit on the sum of the three channels.
inline bool IsDark(COLORREF c, int limit = 300) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < limit; }

// Bounding box of the dark pixels inside r (empty rectangle when none).
inline CNoxRect DarkBox(CNoxCanvas& canvas, CNoxRect r, int limit = 300)
{
    CNoxRect box(r.right, r.bottom, r.left - 1, r.top - 1);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (IsDark(canvas.GetPixelCol(x, y), limit)) {
                if (x < box.left)
                    box.left = x;
                if (x > box.right)
                    box.right = x;
                if (y < box.top)
                    box.top = y;
                if (y > box.bottom)
                    box.bottom = y;
            }
    return box;
}

inline bool HasDark(CNoxCanvas& canvas, CNoxRect r, int limit = 300)
{
    CNoxRect b = DarkBox(canvas, r, limit);
    return b.left <= b.right;
}
