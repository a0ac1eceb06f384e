#include <gtest/gtest.h>
#include "PathFinderAStar.h"
#include <deque>
#include <random>
#include <string>
#include <vector>

namespace {

struct Grid
{
    int w, h;
    std::vector<unsigned char> cells;
    Grid(int width, int height, std::initializer_list<CPoint> blocked = {}) : w(width), h(height), cells((size_t)(width * height), 0)
    {
        for (CPoint p : blocked)
            Block(p.x, p.y);
    }
    void Block(int x, int y) { cells[(size_t)(x + y * w)] = 1; }
    bool Free(int x, int y) const { return x >= 0 && x < w && y >= 0 && y < h && cells[(size_t)(x + y * w)] == 0; }
    CSize Size() const { return CSize(w, h); }
};

std::vector<int> Steps(CNoxArray<CPathFinderAStar::DIRECTION>& route)
{
    std::vector<int> steps;
    for (int i = 0; i < route.GetSize(); ++i)
        steps.push_back((int)route[i]);
    return steps;
}

// Walks the steps (in walking order) from the start: every cell entered
// lies inside the grid and is free, and the walk ends at the end.
std::string CheckWalk(const Grid& g, CPoint start, CPoint end, const std::vector<int>& steps, bool eight)
{
    static const int dx4[] = {1, 0, -1, 0}, dy4[] = {0, 1, 0, -1};
    static const int dx8[] = {1, 1, 0, -1, -1, -1, 0, 1}, dy8[] = {0, 1, 1, 1, 0, -1, -1, -1};
    CPoint at = start;
    for (size_t i = 0; i < steps.size(); ++i) {
        int s = steps[i];
        if (s < 0 || s >= (eight ? 8 : 4))
            return "step " + std::to_string(i) + " has value " + std::to_string(s);
        at.x += eight ? dx8[s] : dx4[s];
        at.y += eight ? dy8[s] : dy4[s];
        if (!g.Free(at.x, at.y))
            return "step " + std::to_string(i) + " enters " + std::to_string(at.x) + "," + std::to_string(at.y);
    }
    if (at != end)
        return "the walk ends at " + std::to_string(at.x) + "," + std::to_string(at.y);
    return "";
}

// Breadth-first distances in steps, -1 for cells out of reach.
int Distance(const Grid& g, CPoint start, CPoint end, bool eight)
{
    std::vector<int> dist(g.cells.size(), -1);
    std::deque<CPoint> queue;
    dist[(size_t)(start.x + start.y * g.w)] = 0;
    queue.push_back(start);
    while (!queue.empty()) {
        CPoint p = queue.front();
        queue.pop_front();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dy == 0) || (!eight && dx != 0 && dy != 0))
                    continue;
                int nx = p.x + dx, ny = p.y + dy;
                if (!g.Free(nx, ny) || dist[(size_t)(nx + ny * g.w)] >= 0)
                    continue;
                dist[(size_t)(nx + ny * g.w)] = dist[(size_t)(p.x + p.y * g.w)] + 1;
                queue.push_back(CPoint(nx, ny));
            }
    }
    return dist[(size_t)(end.x + end.y * g.w)];
}

// The logic sheet's 170 x 120 grid as a snake: free columns 0, 2, .., 168
// joined at alternate ends through gaps in the walls between them (the
// gaps kept off the end's row 118, from where the walk never tries -y),
// column 169 blocked but for the end (169, 118) and one nook cell at the
// given row, beside column 168 which the walk passes going down.
Grid Snake(int nookRow)
{
    Grid g(170, 120);
    for (int c = 1; c < 168; c += 2) {
        int gap = (c / 2) % 2 == 0 ? 119 : 0;
        for (int r = 0; r < 120; ++r)
            if (r != gap)
                g.Block(c, r);
    }
    for (int r = 0; r < 120; ++r)
        if (r != 118 && r != nookRow)
            g.Block(169, r);
    return g;
}

} // namespace

TEST(PathFinderAStar, TurnWalkCases)
{
    struct Case
    {
        const char* what;
        Grid grid;
        CPoint start, end;
        int steps;
        std::vector<int> route;
    };
    const Case cases[] = {
        {"detour below the blocked cell", Grid(5, 3, {{2, 1}}), {0, 1}, {4, 1}, 6, {0, 1, 0, 0, 0, 3}},
        {"start is the end", Grid(5, 3), {2, 2}, {2, 2}, 0, {}},
        {"free straight corridor", Grid(6, 1), {0, 0}, {5, 0}, 5, {0, 0, 0, 0, 0}},
        {"straight up", Grid(1, 4), {0, 3}, {0, 0}, 3, {3, 3, 3}},
        {"end blocked", Grid(5, 3, {{4, 1}}), {0, 1}, {4, 1}, 0, {}},
        {"start outside the grid", Grid(5, 3), {5, 1}, {0, 1}, 0, {}},
        {"end outside the grid", Grid(3, 2), {0, 0}, {3, 0}, 0, {}},
        {"a blocked start is no failure", Grid(5, 1, {{0, 0}}), {0, 0}, {4, 0}, 4, {0, 0, 0, 0}},
        {"a wall with no way round", Grid(3, 3, {{1, 0}, {1, 1}, {1, 2}}), {0, 1}, {2, 1}, 0, {}},
        // Failed before the neighbour test by x and y: with -x blocked the
        // walk took +x from x = 4 into row 1 and ended with 0; now that is no
        // step, and +y follows.
        {"right edge: no step into the next row", Grid(5, 2, {{3, 0}}), {4, 0}, {0, 0}, 6, {1, 2, 2, 2, 2, 3}},
        // Failed before: -x from x = 0 wrapped into (3, 0) and ended with 0.
        {"left edge: no step into the row above", Grid(4, 3, {{1, 1}}), {0, 1}, {2, 1}, 4, {1, 0, 0, 3}},
        // Failed before: the dead end (2, 1) sent the walk back to its start
        // with an empty stack, which ended with 0; now the start's other
        // directions are tried (-x first, then round below the walls).
        {"back at the start: its other directions", Grid(5, 4, {{2, 0}, {3, 1}, {2, 2}}), {1, 1}, {4, 1}, 9,
         {2, 1, 0, 1, 0, 0, 0, 3, 3}},
        // Kept: on the end's row after a horizontal step the walk tries +x,
        // -x, +x and +y only, never -y, so it does not find the way above.
        {"-y never tried on the end's row", Grid(4, 3, {{1, 2}}), {0, 2}, {2, 2}, 0, {}},
    };
    for (const Case& c : cases) {
        CPathFinderAStar finder;
        Grid g = c.grid;
        std::vector<unsigned char> before = g.cells;
        int n = finder.FindRouteTurn90(g.cells.data(), g.Size(), c.start, c.end);
        std::vector<int> route = Steps(finder.GetRoute());
        EXPECT_EQ(c.steps, n) << c.what;
        EXPECT_EQ(c.route, route) << c.what;
        EXPECT_EQ((size_t)n, route.size()) << c.what;
        if (n > 0) {
            EXPECT_EQ("", CheckWalk(g, c.start, c.end, route, false)) << c.what;
        }
        EXPECT_EQ(before, g.cells) << c.what << ": the caller's grid is only read";
    }
}

TEST(PathFinderAStar, DepthLimitOnTheSheetGrid)
{
    // The nook at row r is entered as step 10,164 + r + 1 (84 columns of 120
    // and 84 gaps before column 168); stuck there, the walk retreats to a
    // depth of 10,164 + r, and a depth of 10,260 = 20,400 / 2 + 120 / 2 or
    // more gives up although the snake leads on to the end.
    struct
    {
        int nook;
        int steps;
    } cases[] = {{95, 10283}, {96, 0}, {-1, 10283}};
    for (auto& c : cases) {
        Grid g = Snake(c.nook);
        CPathFinderAStar finder;
        int n = finder.FindRouteTurn90(g.cells.data(), g.Size(), CPoint(0, 0), CPoint(169, 118));
        EXPECT_EQ(c.steps, n) << "nook at row " << c.nook;
        if (n > 0) {
            std::vector<int> route = Steps(finder.GetRoute());
            EXPECT_EQ("", CheckWalk(g, CPoint(0, 0), CPoint(169, 118), route, false));
        } else {
            EXPECT_EQ(0, finder.GetRoute().GetSize());
        }
    }
}

TEST(PathFinderAStar, MapsReusedOnASmallerGrid)
{
    CPathFinderAStar finder;
    Grid big = Snake(-1);
    ASSERT_EQ(10283, finder.FindRouteTurn90(big.cells.data(), big.Size(), CPoint(0, 0), CPoint(169, 118)));
    // The maps of the big search hold used and blocked cells; the small one
    // sees only its own grid, within its own width and height.
    Grid small(5, 3, {{2, 1}});
    EXPECT_EQ(6, finder.FindRouteTurn90(small.cells.data(), small.Size(), CPoint(0, 1), CPoint(4, 1)));
    EXPECT_EQ((std::vector<int>{0, 1, 0, 0, 0, 3}), Steps(finder.GetRoute()));
    Grid free(4, 2);
    EXPECT_EQ(3, finder.FindRoute(free.cells.data(), free.Size(), CPoint(3, 1), CPoint(0, 1), false));
    EXPECT_EQ((std::vector<int>{2, 2, 2}), Steps(finder.GetRoute()));
    // Larger again: new maps.
    Grid wide(30, 2);
    EXPECT_EQ(29, finder.FindRouteTurn90(wide.cells.data(), wide.Size(), CPoint(0, 1), CPoint(29, 1)));
    // A copy keeps the route and searches with maps of its own.
    CPathFinderAStar copy(finder);
    EXPECT_EQ(29, copy.GetRoute().GetSize());
    EXPECT_EQ(6, copy.FindRouteTurn90(small.cells.data(), small.Size(), CPoint(0, 1), CPoint(4, 1)));
    EXPECT_EQ(29, finder.GetRoute().GetSize());
}

TEST(PathFinderAStar, AStarCases)
{
    struct Case
    {
        const char* what;
        Grid grid;
        CPoint start, end;
        bool diagonal;
        int steps;
        std::vector<int> route; // from the last step back to the first
    };
    const Case cases[] = {
        {"diagonal across a free grid", Grid(3, 3), {0, 0}, {2, 2}, true, 2, {1, 1}},
        {"four directions along a free row", Grid(5, 1), {0, 0}, {4, 0}, false, 4, {0, 0, 0, 0}},
        {"four directions, round a corner", Grid(2, 2, {{1, 0}}), {0, 0}, {1, 1}, false, 2, {0, 1}},
        {"start is the end", Grid(3, 3), {1, 1}, {1, 1}, true, 0, {}},
        {"end blocked", Grid(3, 3, {{2, 2}}), {0, 0}, {2, 2}, true, 0, {}},
        {"start outside", Grid(3, 3), {-1, 0}, {2, 2}, false, 0, {}},
        {"walled off", Grid(3, 3, {{1, 0}, {1, 1}, {1, 2}}), {0, 0}, {2, 0}, true, 0, {}},
    };
    for (const Case& c : cases) {
        CPathFinderAStar finder;
        Grid g = c.grid;
        int n = finder.FindRoute(g.cells.data(), g.Size(), c.start, c.end, c.diagonal);
        std::vector<int> route = Steps(finder.GetRoute());
        EXPECT_EQ(c.steps, n) << c.what;
        EXPECT_EQ(c.route, route) << c.what;
        if (n > 0) {
            EXPECT_EQ("", CheckWalk(g, c.start, c.end, std::vector<int>(route.rbegin(), route.rend()), c.diagonal))
                << c.what;
        }
    }
}

// Random grids against breadth-first search: A* with four directions finds a
// shortest route, with eight a route whenever one exists; every route of
// either search walks from the start to the end over free cells.
TEST(PathFinderAStar, RandomGridsAgainstBreadthFirst)
{
    std::mt19937 random(113);
    CPathFinderAStar finder;
    int routed = 0;
    for (int round = 0; round < 300; ++round) {
        int w = 3 + (int)(random() % 14), h = 2 + (int)(random() % 10);
        Grid g(w, h);
        for (auto& cell : g.cells)
            cell = (random() % 100) < 28 ? 1 : 0;
        CPoint s((int)(random() % w), (int)(random() % h)), e((int)(random() % w), (int)(random() % h));
        g.cells[(size_t)(s.x + s.y * w)] = 0;
        g.cells[(size_t)(e.x + e.y * w)] = 0;
        std::string where = std::to_string(round);
        for (bool eight : {false, true}) {
            int dist = Distance(g, s, e, eight);
            int n = finder.FindRoute(g.cells.data(), g.Size(), s, e, eight);
            std::vector<int> route = Steps(finder.GetRoute());
            EXPECT_EQ((size_t)n, route.size()) << where;
            if (dist <= 0) {
                EXPECT_EQ(0, n) << where;
                continue;
            }
            ++routed;
            ASSERT_GT(n, 0) << where << (eight ? " eight" : " four");
            if (!eight) {
                EXPECT_EQ(dist, n) << where;
            }
            EXPECT_EQ("", CheckWalk(g, s, e, std::vector<int>(route.rbegin(), route.rend()), eight)) << where;
        }
        int n = finder.FindRouteTurn90(g.cells.data(), g.Size(), s, e);
        if (n > 0) {
            EXPECT_EQ("", CheckWalk(g, s, e, Steps(finder.GetRoute()), false)) << where << " turn walk";
        } else {
            EXPECT_EQ(0, finder.GetRoute().GetSize());
        }
    }
    EXPECT_GT(routed, 200);
}
