// nearlines.cpp - the part of the level by a drawing or a shape.
#include "edittools/nearlines.h"

#include <algorithm>

#include "edittools/drawsectors.h"

namespace {

// Files linedefs and vertexes under squares of the map, 512 units wide and 128 to a side, so that
// a search visits only the squares its box touches. Vertexes are packed into one array by a
// counting sort, while lines near the given box are kept in a map from square to line numbers.
// Find builds the line part afresh, and TakeNew extends it with lines added at the end.
size_t Square(int x, int y) { return (size_t)(VertexGrid::Column(y) * VertexGrid::kSide + VertexGrid::Column(x)); }

// Calls f with each square that line L's box meets.
template <typename F> void ForSquares(uint32_t L, F f)
{
    // The whole box counts, so a slanting line is also filed under squares it does not cross. A
    // line from (0, 0) to (600, 0) covers columns 64 and 65 of row 64, squares 8256 and 8257.
    const Vertex& a = gLevel.vertexes[gLevel.lineDefs[L].startVertex];
    const Vertex& b = gLevel.vertexes[gLevel.lineDefs[L].endVertex];
    const int c1 = VertexGrid::Column(std::min(a.x, b.x)), c2 = VertexGrid::Column(std::max(a.x, b.x));
    const int r1 = VertexGrid::Column(std::min(a.y, b.y)), r2 = VertexGrid::Column(std::max(a.y, b.y));
    for (int r = r1; r <= r2; r++)
        for (int c = c1; c <= c2; c++)
            f((size_t)r * VertexGrid::kSide + (size_t)c);
}

}  // namespace

void VertexGrid::Fill()
{
    from.assign(kSquares + 1, 0);
    for (int32_t v = 0; v < gLevel.vertexCount; v++)
        from[Square(gLevel.vertexes[v].x, gLevel.vertexes[v].y) + 1]++;
    // Counts were stored one place up, so the running sum makes from[k] the start of square k and
    // from[k + 1] its end. Counts 2, 0, 1 give 0, 2, 2, 3.
    for (size_t k = 1; k < from.size(); k++)
        from[k] += from[k - 1];
    at.resize((size_t)gLevel.vertexCount);
    std::vector<uint32_t> next(from.begin(), from.end() - 1);
    for (int32_t v = 0; v < gLevel.vertexCount; v++)
        at[next[Square(gLevel.vertexes[v].x, gLevel.vertexes[v].y)]++] = (uint32_t)v;
    filled = gLevel.vertexCount;
}

Near::Near(double x1, double y1, double x2, double y2, double reach)
    : minX(x1 - reach)
    , minY(y1 - reach)
    , maxX(x2 + reach)
    , maxY(y2 + reach)
{
    // The vertex grid has just filled itself in its own constructor, so only the lines are looked
    // up.
    Find(false);
}

void Near::Find(bool vertexesGone)
{
    lines.clear();
    squares.clear();
    lineCount = 0;
    if (vertexesGone)
        vertexes.Fill();
    TakeNew();
}

void Near::TakeNew()
{
    // lineCount survives between calls, so each line is tested once until Find sets it back to 0.
    for (; lineCount < gLevel.lineDefCount; lineCount++) {
        const LineDef& l = gLevel.lineDefs[lineCount];
        if (Reaches(gLevel.vertexes[l.startVertex], gLevel.vertexes[l.endVertex]) || (l.drawMark & DRAW_MARK_FLAGS)) {
            lines.push_back((uint32_t)lineCount);
            ForSquares((uint32_t)lineCount, [&](size_t k) { squares[k].push_back((uint32_t)lineCount); });
        }
    }
}

std::vector<uint32_t> Near::LinesBy(uint32_t L)
{
    const Vertex& a = gLevel.vertexes[gLevel.lineDefs[L].startVertex];
    const Vertex& b = gLevel.vertexes[gLevel.lineDefs[L].endVertex];
    // The sums are int, so 32767 + 1 does not wrap; Column then clamps 32768 to the last square.
    return LinesIn(std::min(a.x, b.x) - 1, std::min(a.y, b.y) - 1, std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1);
}

std::vector<uint32_t> Near::LinesIn(int x1, int y1, int x2, int y2)
{
    std::vector<uint32_t> in;
    seen.resize((size_t)gLevel.lineDefCount);
    // A new round number makes the older marks void without clearing them. A line filed under
    // several squares is thus returned once, in the order of the squares and not of line numbers.
    round++;
    for (int r = VertexGrid::Column(y1); r <= VertexGrid::Column(y2); r++)
        for (int c = VertexGrid::Column(x1); c <= VertexGrid::Column(x2); c++) {
            auto at = squares.find((size_t)r * VertexGrid::kSide + (size_t)c);
            if (at != squares.end())
                for (uint32_t m : at->second)
                    if (seen[m] != round)
                        seen[m] = round, in.push_back(m);
        }
    return in;
}
