// nearlines.h - the part of the level by a drawing or a shape: the
// linedefs whose boxes meet its box, and the level's vertexes by square of
// the map, so that what lies by a point or a line is found without a look
// at every line or vertex of a large level.
//
// DESIGN NOTES
// - Lines are only added while a drawing settles (cuts add records at the
//   end): TakeNew adds the new ones. A deletion renumbers the level, after
//   which Find looks the part up again.
// - Near::lines holds its lines in ascending number, so that a walk over
//   them meets them in the order a walk over the whole level would.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/objects.h"
#include "core/wad.h"

// The level's vertexes by square of the map. Vertexes added since the
// squares were filled are looked at one by one; a deletion renumbers the
// level, after which Fill comes again.
class VertexGrid {
public:
    VertexGrid() { Fill(); }
    void Fill();
    // Calls f with every vertex in the box (and some round it): those of
    // each square in ascending number, then those added since the fill.
    template <typename F> void InBox(double x1, double y1, double x2, double y2, F f) const
    {
        const int c1 = Column(x1), c2 = Column(x2), r1 = Column(y1), r2 = Column(y2);
        for (int r = r1; r <= r2; r++)
            for (int c = c1; c <= c2; c++)
                for (uint32_t k = from[(size_t)(r * kSide + c)]; k < from[(size_t)(r * kSide + c) + 1]; k++)
                    f(at[k]);
        for (int32_t v = filled; v < gLevel.vertexCount; v++)
            f((uint32_t)v);
    }

    static constexpr int kShift = 9, kSide = 65536 >> kShift, kSquares = kSide * kSide;
    static int Column(double x) { return std::clamp(((int)std::floor(x) + 32768) >> kShift, 0, kSide - 1); }
    static int Column(int x) { return std::clamp((x + 32768) >> kShift, 0, kSide - 1); }

private:
    std::vector<uint32_t> from, at;
    int32_t filled = 0;
};

// The part of the level within reach of the box (x1, y1)-(x2, y2): the
// lines whose boxes meet it, with the lines a drawing cut (marked
// DRAW_MARK_FLAGS, their far pieces too), and the vertexes by square.
class Near {
public:
    std::vector<uint32_t> lines;
    VertexGrid vertexes;

    static constexpr double kReach = 2;  // past the half unit at which lines meet

    Near(double x1, double y1, double x2, double y2, double reach = kReach);
    // After a deletion of lines (and of vertexes, which renumbers them).
    void Find(bool vertexesGone = true);
    // The lines added since the last look that lie in reach.
    void TakeNew();
    // The near lines whose boxes come within a unit of line L's (L too).
    std::vector<uint32_t> LinesBy(uint32_t L);
    // The near lines whose boxes may meet the box (x1, y1)-(x2, y2).
    std::vector<uint32_t> LinesIn(int x1, int y1, int x2, int y2);
    // 1 when vertex v, or the point (x, y), lies in the box, within reach.
    bool Holds(uint32_t v) const { return Holds(gLevel.vertexes[v].x, gLevel.vertexes[v].y); }
    bool Holds(double x, double y) const { return x >= minX && x <= maxX && y >= minY && y <= maxY; }
    // 1 when the box of a line from a to b meets the box, within reach.
    bool Reaches(const Vertex& a, const Vertex& b) const
    {
        return std::max(a.x, b.x) >= minX && std::min(a.x, b.x) <= maxX && std::max(a.y, b.y) >= minY &&
               std::min(a.y, b.y) <= maxY;
    }
    // Calls f with every vertex within a unit of line L's box.
    template <typename F> void ByLine(uint32_t L, F f) const
    {
        const Vertex& a = gLevel.vertexes[gLevel.lineDefs[L].startVertex];
        const Vertex& b = gLevel.vertexes[gLevel.lineDefs[L].endVertex];
        vertexes.InBox(std::min(a.x, b.x) - 1, std::min(a.y, b.y) - 1, std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1,
                       f);
    }

private:
    double minX, minY, maxX, maxY;
    int32_t lineCount = 0;
    std::unordered_map<size_t, std::vector<uint32_t>> squares;  // the near lines by square of the map
    std::vector<uint32_t> seen;                                 // LinesIn's marks
    uint32_t round = 0;
};
