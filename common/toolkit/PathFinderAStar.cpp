#include "PathFinderAStar.h"
#include <queue>
#include <stdlib.h>
#include <string.h>
#include <vector>

namespace {
enum
{
    MAP_BLOCKED = 0,
    MAP_CLOSED = 1, // FindRoute
    MAP_OPEN = 2,
    MAP_PARENT = 3,
    MAP_STACK_X = 1, // FindRouteTurn90
    MAP_STACK_Y = 2,
    MAP_STACK_DIR = 3,
};

const int DX4[8] = {1, 0, -1, 0, 0, 0, 0, 0};
const int DY4[8] = {0, 1, 0, -1, 0, 0, 0, 0};
const int DX8[8] = {1, 1, 0, -1, -1, -1, 0, 1};
const int DY8[8] = {0, 1, 1, 1, 0, -1, -1, -1};

struct NODE
{
    int x, y, cost, priority;
};

// The top of the open list is the node of the lowest priority.
struct LowestFirst
{
    bool operator()(const NODE& a, const NODE& b) const { return a.priority > b.priority; }
};
typedef std::priority_queue<NODE, std::vector<NODE>, LowestFirst> OPENLIST;

// The two open lists of FindRoute, shared by all route finders and kept
// for the life of the process; empty between searches.
OPENLIST* OpenLists()
{
    static OPENLIST* lists = new OPENLIST[2];
    return lists;
}
} // namespace

CPathFinderAStar::CPathFinderAStar()
    : m_nWidth(10), m_nHeight(10), m_nDirections(4), m_nCells(100), m_nMapWidth(0), m_nMapHeight(0), m_nX(0),
      m_nY(0), m_nEndX(0), m_nEndY(0), m_nDirsLeft(0), m_bMoved(false), m_nCurrentDir(0)
{
    memcpy(m_Dx, DX4, sizeof(m_Dx));
    memcpy(m_Dy, DY4, sizeof(m_Dy));
    for (int*& map : m_pMap)
        map = nullptr;
    for (int& d : m_DirOrder)
        d = 0;
}

CPathFinderAStar::~CPathFinderAStar()
{
    I_Reset();
    m_Route.RemoveAll();
}

CPathFinderAStar::CPathFinderAStar(const CPathFinderAStar& other) : m_nMapWidth(0), m_nMapHeight(0)
{
    for (int*& map : m_pMap)
        map = nullptr;
    I_CopyFrom(other);
}

CPathFinderAStar& CPathFinderAStar::operator=(const CPathFinderAStar& other)
{
    if (this != &other)
        I_CopyFrom(other);
    return *this;
}

void CPathFinderAStar::I_CopyFrom(const CPathFinderAStar& other)
{
    m_nWidth = other.m_nWidth;
    m_nHeight = other.m_nHeight;
    m_nDirections = other.m_nDirections;
    m_nCells = other.m_nCells;
    memcpy(m_Dx, other.m_Dx, sizeof(m_Dx));
    memcpy(m_Dy, other.m_Dy, sizeof(m_Dy));
    m_nX = other.m_nX;
    m_nY = other.m_nY;
    m_nEndX = other.m_nEndX;
    m_nEndY = other.m_nEndY;
    m_nDirsLeft = other.m_nDirsLeft;
    m_bMoved = other.m_bMoved;
    m_Route = other.m_Route;
    memcpy(m_DirOrder, other.m_DirOrder, sizeof(m_DirOrder));
    m_nCurrentDir = other.m_nCurrentDir;
}

void CPathFinderAStar::I_Reset()
{
    for (int*& map : m_pMap) {
        delete[] map;
        map = nullptr;
    }
    m_nMapWidth = m_nMapHeight = 0;
}

void CPathFinderAStar::I_Init(unsigned char* grid, CSize size, bool diagonal)
{
    // The maps of an earlier search serve as long as the grid is no larger
    // in either dimension.
    if (!m_pMap[0] || size.cx > m_nMapWidth || size.cy > m_nMapHeight) {
        I_Reset();
        size_t cells = (size_t)size.cx * (size_t)size.cy;
        for (int*& map : m_pMap)
            map = new int[cells ? cells : 1];
        m_nMapWidth = size.cx;
        m_nMapHeight = size.cy;
    }
    m_nWidth = size.cx;
    m_nHeight = size.cy;
    m_nDirections = diagonal ? 8 : 4;
    memcpy(m_Dx, diagonal ? DX8 : DX4, sizeof(m_Dx));
    memcpy(m_Dy, diagonal ? DY8 : DY4, sizeof(m_Dy));
    m_Route.RemoveAll();
    m_nCells = m_nWidth * m_nHeight;
    for (int* map : m_pMap)
        memset(map, 0, sizeof(int) * (size_t)m_nCells);
    for (int i = 0; i < m_nCells; ++i)
        if (grid[i])
            m_pMap[MAP_BLOCKED][i] = 1;
}

// The order in which the walk tries the directions at the current cell:
// toward the end first, then on in the current direction.
void CPathFinderAStar::I_WeightDirs()
{
    bool placed[4] = {false, false, false, false};
    int h = m_nEndX > m_nX ? 0 : (m_nEndX < m_nX ? 2 : -1);
    int v = m_nEndY > m_nY ? 1 : (m_nEndY < m_nY ? 3 : -1);
    int c = m_nCurrentDir;
    auto fallback = [&]() -> int {
        if (!placed[c])
            return c;
        if (m_nX != m_nEndX) {
            if (!placed[0])
                return 0;
            if (!placed[2])
                return 2;
        }
        if (m_nY != m_nEndY) {
            if (!placed[1])
                return 1;
            if (!placed[3])
                return 3;
        }
        return -1;
    };
    int slot[4];
    slot[0] = h >= 0 ? h : v;
    if (slot[0] >= 0)
        placed[slot[0]] = true;
    slot[1] = (h >= 0 && !placed[h]) ? h : ((v >= 0 && !placed[v]) ? v : fallback());
    if (slot[1] >= 0)
        placed[slot[1]] = true;
    slot[2] = !placed[c] ? c : fallback();
    if (slot[2] >= 0)
        placed[slot[2]] = true;
    slot[3] = -1;
    for (int d : {0, 2, 1, 3})
        if (!placed[d]) {
            slot[3] = d;
            break;
        }
    // A slot without a direction holds direction 0.
    for (int i = 0; i < 4; ++i)
        m_DirOrder[i] = slot[i] >= 0 ? slot[i] : 0;
}

int CPathFinderAStar::FindRouteTurn90(unsigned char* grid, CSize size, CPoint start, CPoint end)
{
    m_Route.RemoveAll();
    if (!grid || size.cx <= 0 || size.cy <= 0)
        return 0;
    I_Init(grid, size, false);
    int* blocked = m_pMap[MAP_BLOCKED];
    int* stackX = m_pMap[MAP_STACK_X];
    int* stackY = m_pMap[MAP_STACK_Y];
    int* stackDir = m_pMap[MAP_STACK_DIR];
    m_nX = start.x;
    m_nY = start.y;
    m_nEndX = end.x;
    m_nEndY = end.y;
    m_nCurrentDir = 0;
    int depth = 0;
    if (!I_Inside(m_nX, m_nY))
        return 0;
    // A retreat deeper than this gives up (10,260 for the sheet's 170 x 120).
    const int limit = m_nCells / 2 + m_nHeight / 2;
    for (;;) {
        if (m_nX == m_nEndX && m_nY == m_nEndY) {
            for (int i = 0; i < depth; ++i)
                m_Route.Add((DIRECTION)stackDir[i]);
            return depth;
        }
        I_WeightDirs();
        m_bMoved = false;
        for (m_nDirsLeft = 4; m_nDirsLeft > 0 && !m_bMoved; --m_nDirsLeft) {
            int d = m_DirOrder[4 - m_nDirsLeft];
            int nx = m_nX + m_Dx[d], ny = m_nY + m_Dy[d];
            // Neighbours by x and y: a step through the left or right edge is
            // no step into the neighbouring row.
            if (!I_Inside(nx, ny) || blocked[nx + ny * m_nWidth])
                continue;
            stackX[depth] = m_nX;
            stackY[depth] = m_nY;
            stackDir[depth] = d;
            ++depth;
            blocked[m_nX + m_nY * m_nWidth] = 1;
            m_nX = nx;
            m_nY = ny;
            m_nCurrentDir = d;
            m_bMoved = true;
        }
        if (m_bMoved)
            continue;
        // Stuck: retreat one cell; the cell stays blocked for the rest of
        // the search. Back at the start cell the walk goes on with the
        // directions the start has left; only a start with none left fails.
        blocked[m_nX + m_nY * m_nWidth] = 1;
        if (depth == 0)
            break;
        --depth;
        if (depth >= limit)
            break;
        m_nX = stackX[depth];
        m_nY = stackY[depth];
        m_nCurrentDir = stackDir[depth];
    }
    m_Route.RemoveAll();
    return 0;
}

int CPathFinderAStar::FindRoute(unsigned char* grid, CSize size, CPoint start, CPoint end, bool diagonal)
{
    m_Route.RemoveAll();
    if (!grid || size.cx <= 0 || size.cy <= 0)
        return 0;
    I_Init(grid, size, diagonal);
    if (!I_Inside(start.x, start.y))
        return 0;
    if (start == end)
        return 0;
    int* blocked = m_pMap[MAP_BLOCKED];
    int* closed = m_pMap[MAP_CLOSED];
    int* open = m_pMap[MAP_OPEN];
    int* parent = m_pMap[MAP_PARENT];
    OPENLIST* lists = OpenLists();
    int current = 0;
    auto estimate = [&](int x, int y) { return 10 * (abs(end.x - x) + abs(end.y - y)); };
    lists[current].push(NODE{start.x, start.y, 0, estimate(start.x, start.y)});
    int steps = 0;
    bool found = false;
    while (!lists[current].empty()) {
        NODE node = lists[current].top();
        lists[current].pop();
        int index = node.x + node.y * m_nWidth;
        open[index] = 0;
        closed[index] = 1;
        if (node.x == end.x && node.y == end.y) {
            found = true;
            break;
        }
        for (int i = 0; i < m_nDirections; ++i) {
            int nx = node.x + m_Dx[i], ny = node.y + m_Dy[i];
            if (!I_Inside(nx, ny))
                continue;
            int n = nx + ny * m_nWidth;
            if (blocked[n] || closed[n])
                continue;
            int cost = node.cost + ((diagonal && (i & 1)) ? 14 : 10);
            int priority = cost + estimate(nx, ny);
            if (open[n] == 0) {
                open[n] = priority;
                lists[current].push(NODE{nx, ny, cost, priority});
                parent[n] = (i + m_nDirections / 2) % m_nDirections;
            } else if (open[n] > priority) {
                open[n] = priority;
                parent[n] = (i + m_nDirections / 2) % m_nDirections;
                // Take the old node out: move nodes to the other list until
                // the cell's node is on top and drop it, then pour the smaller
                // list into the larger one, which becomes the current list.
                int other = 1 - current;
                while (!lists[current].empty() &&
                       !(lists[current].top().x == nx && lists[current].top().y == ny)) {
                    lists[other].push(lists[current].top());
                    lists[current].pop();
                }
                if (!lists[current].empty())
                    lists[current].pop();
                int from = current, into = other;
                if (lists[current].size() >= lists[other].size()) {
                    from = other;
                    into = current;
                }
                while (!lists[from].empty()) {
                    lists[into].push(lists[from].top());
                    lists[from].pop();
                }
                current = into;
                lists[current].push(NODE{nx, ny, cost, priority});
            }
        }
    }
    if (found) {
        int x = end.x, y = end.y;
        while (!(x == start.x && y == start.y)) {
            int j = parent[x + y * m_nWidth];
            m_Route.Add((DIRECTION)((j + m_nDirections / 2) % m_nDirections));
            x += m_Dx[j];
            y += m_Dy[j];
        }
        steps = m_Route.GetSize();
    }
    for (int i = 0; i < 2; ++i)
        while (!lists[i].empty())
            lists[i].pop();
    return steps;
}
