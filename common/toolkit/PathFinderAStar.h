// CPathFinderAStar: routes of unit steps between two cells of a grid of
// free (0) and blocked (any other value) bytes, cell (x, y) at x + y * width,
// y growing downward. Two searches:
//  - FindRouteTurn90: a depth-first walk in the four axis directions that
//    tries the directions toward the end first and retreats when stuck;
//    long straight runs with right-angle turns, not always the shortest.
//    The logic sheet lays its wires with it.
//  - FindRoute: A* with four or eight directions (steps cost 10 straight,
//    14 diagonal; ten times the Manhattan distance is the estimate).
// Both only read the caller's grid and return the number of steps, 0 (with
// an empty route) when there is none and when start and end are the same.
#pragma once
#include "CmnDefs.h"
#include "NoxArray.h"

class CMN_API CPathFinderAStar
{
public:
    // One step. Four directions: 0 +x, 1 +y, 2 -x, 3 -y. Eight directions
    // (FindRoute with diagonals): 0 +x, 1 +x+y, 2 +y, 3 -x+y, 4 -x, 5 -x-y,
    // 6 -y, 7 +x-y; the odd values are the diagonal steps.
    enum DIRECTION
    {
        DIRECTION_0 = 0,
        DIRECTION_1,
        DIRECTION_2,
        DIRECTION_3,
        DIRECTION_4,
        DIRECTION_5,
        DIRECTION_6,
        DIRECTION_7,
    };

    CPathFinderAStar();
    ~CPathFinderAStar();
    // The working maps are not copied: each route finder owns its own.
    CPathFinderAStar(const CPathFinderAStar& other);
    CPathFinderAStar& operator=(const CPathFinderAStar& other);

    // The route is left in walking order, from the start to the end.
    int FindRouteTurn90(unsigned char* grid, CSize size, CPoint start, CPoint end);
    // The route is left from the last step back to the first (element 0
    // enters the end cell). Not reentrant: its open lists are shared by all
    // route finders of the process.
    int FindRoute(unsigned char* grid, CSize size, CPoint start, CPoint end, bool diagonal);
    CNoxArray<DIRECTION>& GetRoute() { return m_Route; }

private:
    void I_Init(unsigned char* grid, CSize size, bool diagonal);
    void I_Reset();
    void I_WeightDirs();
    void I_CopyFrom(const CPathFinderAStar& other);
    bool I_Inside(int x, int y) const { return x >= 0 && x < m_nWidth && y >= 0 && y < m_nHeight; }

    int m_nWidth;
    int m_nHeight;
    int m_nDirections;
    int m_nCells;
    int m_Dx[8];
    int m_Dy[8];
    // Working maps of m_nMapCells ints each. FindRoute: blocked, closed,
    // open (priority, 0 = not open), parent direction. FindRouteTurn90:
    // blocked (1 = blocked or used), and the walk's stacks of x, y and step.
    int* m_pMap[4];
    int m_nMapWidth;
    int m_nMapHeight;
    int m_nX;
    int m_nY;
    int m_nEndX;
    int m_nEndY;
    int m_nDirsLeft;
    bool m_bMoved;
    CNoxArray<DIRECTION> m_Route;
    // The direction order of the current cell, tried from element 0 on.
    int m_DirOrder[4];
    int m_nCurrentDir;
};
