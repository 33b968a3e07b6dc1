// findings.cpp - the Find routines of the check passes.
#include "checks/findings.h"
#include "core/lumps.h"
#include "pictures/colournames.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <numeric>
#include <strings.h>

#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/messages.h"
#include "core/gamedefs.h"
#include "core/iwad.h"
#include "core/locate.h"
#include "core/namelists.h"
#include "pictures/texdefs.h"

// --- references ---

int ValidVertex(const ObjectSet& set, uint32_t v) { return v < (uint32_t)std::max(set.vertexCount, 0); }
// A negative count is taken as 0, so an empty set refuses whatever number is asked for. Being
// unsigned, a number needs no test for below zero.
int ValidSide(const ObjectSet& set, uint32_t side) { return side < (uint32_t)std::max(set.sideDefCount, 0); }
int ValidSector(const ObjectSet& set, uint32_t sector) { return sector < (uint32_t)std::max(set.sectorCount, 0); }

// Gate for the passes that trace geometry: one linedef with a bad vertex, or with a side that
// leads to no sector, fails the whole level. A missing second side is allowed, a missing first
// side is not.
int LevelReferencesValid(const ObjectSet& set)
{
    for (int32_t i = 0; i < set.lineDefCount; i++) {
        const LineDef& l = set.lineDefs[i];
        if (!ValidVertex(set, l.startVertex) || !ValidVertex(set, l.endVertex) || SideSector(set, l.frontSide) < 0 ||
            (l.backSide != LINE_SIDE_NONE && SideSector(set, l.backSide) < 0))
            return 0;
    }
    return 1;
}

namespace {

int LineHasVertexes(const ObjectSet& set, const LineDef& l)
{
    return ValidVertex(set, l.startVertex) && ValidVertex(set, l.endVertex);
}

// crash is 1 for broken references and invalid types, 0 for the milder reports. The meaning of
// value depends on the pass that sets it: the other linedef of a duplicate pair, for instance, or
// the sidedef that lacks its texture.
CheckFinding Finding(uint16_t kind, uint32_t number, uint16_t crash, std::vector<CheckLine> lines, int32_t value = 0)
{
    CheckFinding f{kind, number, crash, std::move(lines), value};
    return f;
}

// By sector: 1 for one that a single side shows, of a line with the void
// behind it: the line stands alone on open ground (a line drawn on its own
// faces a sector of its own). A sector of more lines (a polyline, the
// remains of a room) is judged by where its sides leave off.
std::vector<bool> SectorsOfALoneLine(const ObjectSet& set)
{
    std::vector<int> sides((size_t)std::max(set.sectorCount, 0), 0);
    std::vector<bool> oneSided(sides.size(), false);
    for (int32_t i = 0; i < set.lineDefCount; i++) {
        const LineDef& l = set.lineDefs[i];
        const int32_t front = SideSector(set, l.frontSide), back = SideSector(set, l.backSide);
        for (int32_t s : {front, back})
            if (s >= 0 && (size_t)s < sides.size()) {
                // oneSided is overwritten by each side that shows the sector, but it is read only
                // where the count is 1, so it then describes that single line. A line with the
                // same sector on both sides counts twice and is not alone.
                sides[(size_t)s]++;
                oneSided[(size_t)s] = front < 0 || back < 0;
            }
    }
    std::vector<bool> alone(sides.size(), false);
    for (size_t s = 0; s < sides.size(); s++)
        alone[s] = sides[s] == 1 && oneSided[s];
    return alone;
}

}  // namespace

// --- names ---

int IsNoTexture(const char name[8]) { return name[0] == '-'; }

// Returns the position plus one, so that 0 can mean not found. At most eight characters are
// compared, without regard to case, and a null list or a null entry matches nothing.
int32_t FindName8InList(int kind, const char* name, const void* names, int32_t count)
{
    auto list = static_cast<TextureNameEntry* const*>(names);
    for (int32_t i = 0; list && i < count; i++)
        if (list[i] && strncasecmp(list[i]->name, name, 8) == 0)
            return i + 1;
    // A colour code counts as a wall texture under ZDoom.
    if (kind == 2 && gZDoomActive) {
        // A full eight-character name has no terminator, so it is copied into nine zeroed bytes
        // first. A colour name returns 1, which is a plain yes here and not a position in the
        // list.
        char copy[9] = {};
        memcpy(copy, name, strnlen(name, 8));
        return CheckColourTextureName(copy, 0) ? 1 : 0;
    }
    return 0;
}

// --- sectors closed, step 1 ---

Findings FindOpenSectors(const ObjectSet& set)
{
    // Treats a sector's border as directed edges. In marks, bit 1 means that a side of the sector
    // starts at the vertex and bit 2 that one ends there; a closed border gives 3 at each vertex
    // it touches. If the sector's front side runs from vertex 4 to 5 and nothing comes back to 4,
    // marks[4] stays 1 and "No SideDef ending at Vertex 4" is reported.
    Findings out;
    std::vector<uint8_t> marks(std::max(set.vertexCount, 0));
    // Linedefs of each sector, so the walk is not sectors x linedefs.
    std::vector<std::vector<uint32_t>> bySector(std::max(set.sectorCount, 0));
    for (int32_t i = 0; i < set.lineDefCount; i++) {
        const LineDef& l = set.lineDefs[i];
        // Lines with a bad vertex are left out here, which keeps the indexing of marks below
        // within its bounds.
        if (!LineHasVertexes(set, l))
            continue;
        int32_t s1 = SideSector(set, l.frontSide), s2 = SideSector(set, l.backSide);
        if (s1 >= 0)
            bySector[s1].push_back(i);
        if (s2 >= 0 && s2 != s1)
            bySector[s2].push_back(i);
    }
    // A line standing alone on open ground is named as the one it is.
    const std::vector<bool> alone = SectorsOfALoneLine(set);
    for (int32_t s = 0; s < set.sectorCount; s++) {
        if (alone[(size_t)s]) {
            for (uint32_t i : bySector[s])
                out.push_back(Finding(2, i, 0,
                                      {{8, (uint32_t)s, FormatText("Sector %d is not closed!", s)},
                                       {2, i, FormatText("LineDef %u stands alone on open ground", i)}}));
            continue;
        }
        std::vector<uint32_t> touched;
        for (uint32_t i : bySector[s]) {
            const LineDef& l = set.lineDefs[i];
            if (SideSector(set, l.frontSide) == s) {
                marks[l.startVertex] |= 1;
                marks[l.endVertex] |= 2;
            }
            // A back side runs the other way, from end to start. A line with the sector on both
            // sides therefore sets both bits at both ends and leaves no gap, although bySector
            // lists it only once.
            if (SideSector(set, l.backSide) == s) {
                marks[l.endVertex] |= 1;
                marks[l.startVertex] |= 2;
            }
            touched.push_back(l.startVertex);
            touched.push_back(l.endVertex);
        }
        // Several lines meet at a vertex, so the duplicates are removed first. Without that a
        // vertex would be judged again after its mark had been cleared.
        std::sort(touched.begin(), touched.end());
        touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
        for (uint32_t v : touched) {
            if (marks[v] == 1)
                out.push_back(Finding(4, v, 0,
                                      {{8, (uint32_t)s, FormatText("Sector %d is not closed!", s)},
                                       {4, v, FormatText("No SideDef ending at Vertex %u", v)}}));
            else if (marks[v] == 2)
                out.push_back(Finding(4, v, 0,
                                      {{8, (uint32_t)s, FormatText("Sector %d is not closed!", s)},
                                       {4, v, FormatText("No SideDef starting at Vertex %u", v)}}));
            // Clearing just the touched vertexes readies marks for the next sector without a pass
            // over the whole array.
            marks[v] = 0;
        }
    }
    return out;
}

// --- sectors closed, steps 2 and 3 ---

Findings FindWrongSectorsBeside(const ObjectSet& set)
{
    // For each side, asks which sector lies opposite and compares it with the sector the sidedef
    // names. In a closed sector the two agree; a different sector, or none, points at a gap or a
    // wrong reference.
    Findings out;
    if (!LevelReferencesValid(set))
        return out;  // pass 3 reports the broken references first
    // Up to six rays per linedef over a geometry that stays put: the bands
    // spare each ray the scan of every line.
    LineBands bands;
    BuildLineBands(&set, &bands);
    const std::vector<bool> alone = SectorsOfALoneLine(set);
    for (int32_t i = 0; i < set.lineDefCount; i++) {
        const LineDef& l = set.lineDefs[i];
        if (!LineHasVertexes(set, l))
            continue;
        for (uint16_t k = 1; k <= 2; k++) {
            uint32_t side = k == 1 ? l.frontSide : l.backSide;
            if (!ValidSide(set, side))
                continue;
            int32_t s = SideSector(set, side);
            int32_t hit = -1, hitSide = -1;
            // Mode 0 is tried first, modes 1 and 2 only while the answer still differs. One
            // agreeing ray clears the side. In a report, hit and hitSide come from the last ray
            // tried.
            int32_t r = FindSectorBesideLineDefIn(&set, &bands, i, 0, 0, k, &hit, &hitSide);
            for (uint16_t mode = 1; mode <= 2 && s >= 0 && r != s; mode++)
                r = FindSectorBesideLineDefIn(&set, &bands, i, mode, 0, k, &hit, &hitSide);
            if (r == s)
                continue;
            std::string check = k == 1 ? FormatText("Check LineDef %d (SideDef1 %u)", i, side)
                                       : FormatText("Check LineDef %d (sideDef2 %u)", i, side);
            // The last field carries k, so the receiver of the finding knows whether side 1 or
            // side 2 is meant.
            CheckFinding f{2, (uint32_t)i, 0, {}, k};
            if (r < 0 && alone[(size_t)s]) {
                f.lines.push_back({8, (uint32_t)s, FormatText("Sector %d not closed! (a line on open ground)", s)});
                f.lines.push_back({2, (uint32_t)i, check});
                f.lines.push_back({2, (uint32_t)i, FormatText("LineDef %d stands alone on open ground", i)});
            } else if (r < 0) {
                f.lines.push_back({8, (uint32_t)s,
                                   FormatText(k == 1 ? "Sector %d not closed! (no opposite Sector found)"
                                                     : "Sector %d not closed! (no opposite Sector Found)",
                                              s)});
                f.lines.push_back({2, (uint32_t)i, check});
                // When the ray met no linedef this line gets kind 0 and number 0, so it refers to
                // no object and a click on it does not jump.
                f.lines.push_back(
                    {(uint16_t)(hit >= 0 ? 2 : 0), (uint32_t)std::max(hit, 0), FormatText("and LineDef %d", hit)});
            } else {
                f.lines.push_back({8, (uint32_t)s, FormatText("Sectors %d and %d not closed!", s, r)});
                f.lines.push_back({8, (uint32_t)r, "(Not the same Sector)"});
                f.lines.push_back({2, (uint32_t)i, check});
                f.lines.push_back({2, (uint32_t)hit, FormatText("and LineDef %d (SideDef %d)", hit, hitSide)});
            }
            out.push_back(f);
        }
    }
    return out;
}

// Judges the line that continues from v: the first other linedef there that has a length. The
// answer is 0 only when both ends of that neighbour have exactly two one-sided lines, as in an
// ordinary run of wall. With no such neighbour the answer is 1, so the suspicion stands.
uint32_t CheckNeighbourLineEnds(const ObjectSet& set, uint32_t line, uint32_t v, const std::vector<int32_t>& oneSided)
{
    for (int32_t j = 0; j < set.lineDefCount; j++) {
        const LineDef& l = set.lineDefs[j];
        if ((uint32_t)j == line || (l.startVertex != v && l.endVertex != v) || !LineHasVertexes(set, l))
            continue;
        const Vertex& a = set.vertexes[l.startVertex];
        const Vertex& b = set.vertexes[l.endVertex];
        if (a.x == b.x && a.y == b.y)
            continue;
        return (oneSided[l.startVertex] != 2 || oneSided[l.endVertex] != 2) ? 1 : 0;
    }
    return 1;
}

// Counts the one-sided lines at each vertex and looks for odd junctions. Two rooms that share a
// wall without its second side give 3 at both ends of that wall: one wall of each room, plus the
// shared line. Plain corners give 2 and raise no suspicion.
Findings FindMissingSecondSides(const ObjectSet& set)
{
    Findings out;
    if (!LevelReferencesValid(set))
        return out;
    std::vector<int32_t> oneSided(std::max(set.vertexCount, 0)), all(std::max(set.vertexCount, 0));
    for (int32_t i = 0; i < set.lineDefCount; i++) {
        const LineDef& l = set.lineDefs[i];
        if (!LineHasVertexes(set, l))
            continue;
        int one = ValidSide(set, l.frontSide) && l.backSide == LINE_SIDE_NONE;
        for (uint32_t v : {l.startVertex, l.endVertex}) {
            all[v]++;
            oneSided[v] += one;
        }
    }
    for (int32_t i = 0; i < set.lineDefCount; i++) {
        const LineDef& l = set.lineDefs[i];
        if (!LineHasVertexes(set, l) || !ValidSide(set, l.frontSide) || l.backSide != LINE_SIDE_NONE)
            continue;
        uint32_t a = l.startVertex, b = l.endVertex;
        // The first case is a single shared wall, with equal odd counts of 3 or more at both ends.
        // The other two cover a wall split into two pieces, with counts of 3 and 2. The outer wall
        // beside the junction can have 3 and 2 as well, but its neighbour often has 2 and 2, and
        // CheckNeighbourLineEnds then rules it out.
        int suspect =
            (oneSided[a] >= 3 && (oneSided[a] & 1) && oneSided[a] == oneSided[b]) ||
            (oneSided[a] == 3 && oneSided[b] == 2 && all[b] == 2 && CheckNeighbourLineEnds(set, i, b, oneSided)) ||
            (oneSided[a] == 2 && oneSided[b] == 3 && all[a] == 2 && CheckNeighbourLineEnds(set, i, a, oneSided));
        if (!suspect)
            continue;
        // Looks for a sector on the side that is missing. If there is one, the report is definite
        // and its number goes along as the value; otherwise the value is negative and the text
        // speaks only of a possible problem.
        int32_t sector = FindSectorBesideLineDef(&set, i, 0, 0, 2, nullptr, nullptr);
        std::string text =
            sector >= 0 ? FormatText("line %d Side2 missing", i) : FormatText("line %d possible problem", i);
        out.push_back({2, (uint32_t)i, 0, {{2, (uint32_t)i, text}}, sector});
    }
    return out;
}

// --- pass 3 ---

int32_t CompareVertexPositions(const ObjectSet& set, uint32_t a, uint32_t b)
{
    // Orders by x, then by y, and returns 0 for equal positions even when the numbers differ. Both
    // numbers must be valid, as they index the array unchecked.
    if (a == b)
        return 0;
    const Vertex& va = set.vertexes[a];
    const Vertex& vb = set.vertexes[b];
    if (va.x != vb.x)
        return va.x < vb.x ? -1 : 1;
    if (va.y != vb.y)
        return va.y < vb.y ? -1 : 1;
    return 0;
}

// Sorting by position brings equal vertexes together, which spares comparing each vertex with all
// the others. If 3, 7 and 9 share a place, the result is the pairs 3 with 7 and 3 with 9. A vertex
// that is kept is never itself merged into another.
std::vector<VertexPair> FindDuplicateVertexes(const ObjectSet& set)
{
    std::vector<VertexPair> out;
    if (set.vertexCount < 2)
        return out;
    std::vector<uint32_t> order(set.vertexCount);
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        // Ties are broken by number. This is what puts the lowest vertex at the head of its group,
        // where the loop below takes it as the one to keep.
        int32_t c = CompareVertexPositions(set, a, b);
        return c != 0 ? c < 0 : a < b;
    });
    // Each group of equal positions: the lowest number stays, the others
    // merge into it.
    for (size_t i = 0; i < order.size();) {
        size_t j = i + 1;
        while (j < order.size() && CompareVertexPositions(set, order[i], order[j]) == 0 &&
               set.vertexes[order[i]].x == set.vertexes[order[j]].x)
            j++;
        for (size_t k = i + 1; k < j; k++)
            out.push_back({order[i], order[k]});
        i = j;
    }
    return out;
}

Findings FindMissingSideDefs(const ObjectSet& set, int duplicateCheck)
{
    Findings out;
    for (int32_t i = 0; i < set.lineDefCount; i++) {
        const LineDef& l = set.lineDefs[i];
        if (l.frontSide == LINE_SIDE_NONE)
            out.push_back(Finding(2, i, 1, {{2, (uint32_t)i, FormatText("LineDef %d has no first SideDef.", i)}}));
        // The value 1 tells this report apart from the missing first side, which leaves it at 0.
        if (duplicateCheck && l.frontSide == l.backSide)
            out.push_back(Finding(
                2, i, 0, {{2, (uint32_t)i, FormatText("LineDef %d uses %d SideDef twice", i, (int32_t)l.frontSide)}},
                1));
    }
    return out;
}

Findings FindShortLineDefs(const ObjectSet& set, int shortCheck, int16_t limit)
{
    Findings out;
    for (int32_t i = 0; i < set.lineDefCount; i++) {
        const LineDef& l = set.lineDefs[i];
        if (!LineHasVertexes(set, l))
            continue;
        const Vertex& a = set.vertexes[l.startVertex];
        const Vertex& b = set.vertexes[l.endVertex];
        // The differences are taken in 32 bits, and the squares below in double, so a long line
        // cannot wrap round and look short.
        int32_t dx = (int32_t)b.x - a.x, dy = (int32_t)b.y - a.y;
        // Zero length is reported even when shortCheck is off, and covers two different vertexes
        // at one position. The other test is strict: a line with dx 3 and dy 4 has length 5, which
        // passes a limit of 5 and fails a limit of 6.
        if (l.startVertex == l.endVertex || (dx == 0 && dy == 0))
            out.push_back(Finding(2, i, 0, {{2, (uint32_t)i, FormatText("LineDef %d is -0- length!", i)}}));
        else if (shortCheck && std::sqrt((double)dx * dx + (double)dy * dy) < limit)
            out.push_back(Finding(
                2, i, 0, {{2, (uint32_t)i, FormatText("LineDef %d is less than %hd long! Remnant?", i, limit)}}));
    }
    return out;
}

Findings FindDuplicateLineDefs(const ObjectSet& set)
{
    // Group the linedefs by their two end positions (in either order), then
    // walk each group from the highest number down.
    std::map<std::pair<uint32_t, uint32_t>, std::vector<int32_t>> groups;
    // Packs both coordinates into one number: x = 1, y = 2 gives 0x00010002. Taking the smaller
    // key first below makes the direction of a line irrelevant.
    auto key = [](const Vertex& v) { return ((uint32_t)(uint16_t)v.x << 16) | (uint16_t)v.y; };
    for (int32_t i = 0; i < set.lineDefCount; i++) {
        const LineDef& l = set.lineDefs[i];
        if (!LineHasVertexes(set, l))
            continue;
        uint32_t a = key(set.vertexes[l.startVertex]), b = key(set.vertexes[l.endVertex]);
        groups[{std::min(a, b), std::max(a, b)}].push_back(i);
    }
    // Each group holds ascending numbers, so the first of a pair is the higher one. Linedefs 2, 5
    // and 9 on the same spot give (9,5), (9,2) and (5,2).
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (auto& g : groups)
        for (size_t x = 1; x < g.second.size(); x++)
            for (size_t y = 0; y < x; y++)
                pairs.push_back({g.second[x], g.second[y]});
    // The map hands the groups over in order of position; this sort puts the pairs of all groups
    // into one sequence, from the highest linedef down.
    std::sort(pairs.begin(), pairs.end(),
              [](auto& p, auto& q) { return p.first != q.first ? p.first > q.first : p.second > q.second; });
    Findings out;
    for (auto& p : pairs) {
        const LineDef& li = set.lineDefs[p.first];
        const LineDef& lj = set.lineDefs[p.second];
        // Separates lines that use the very same two vertexes from lines whose different vertexes
        // merely lie at the same places. The second kind goes together with duplicate vertexes.
        int sameVertexes = (li.startVertex == lj.startVertex && li.endVertex == lj.endVertex) ||
                           (li.startVertex == lj.endVertex && li.endVertex == lj.startVertex);
        std::string text = sameVertexes ? FormatText("LineDef %d and %d share the same Vertices", p.first, p.second)
                                        : FormatText("LineDef %d and %d share the same Coordinates", p.first, p.second);
        out.push_back(Finding(2, p.first, 0, {{2, (uint32_t)p.first, text}}, p.second));
    }
    return out;
}

// Three separate walks over the linedefs: walk 1 finds one-sided lines without flag 1, walk 2
// one-sided lines with flag 4, walk 3 two-sided lines without flag 4. Each result carries its walk
// number, because walks that find nothing are left out and the position in the list does not
// identify them.
std::vector<FlagWalk> FindFlagProblems(const ObjectSet& set)
{
    std::vector<FlagWalk> out;
    for (int walk = 1; walk <= 3; walk++) {
        FlagWalk w{walk, {}};
        for (int32_t i = 0; i < set.lineDefCount; i++) {
            const LineDef& l = set.lineDefs[i];
            int oneSided = l.backSide == LINE_SIDE_NONE;
            if ((walk == 1 && oneSided && !(l.flags & 1)) || (walk == 2 && oneSided && (l.flags & 4)) ||
                (walk == 3 && !oneSided && !(l.flags & 4)))
                w.lines.push_back(i);
        }
        if (!w.lines.empty())
            out.push_back(w);
    }
    return out;
}

// A linedef with one bad end still marks its good end as used, so that vertex is not listed as
// unused as well. The caller may pass null when it does not want the unused list.
Findings FindVertexReferenceErrors(const ObjectSet& set, std::vector<uint32_t>* unused)
{
    Findings out;
    std::vector<uint8_t> used(std::max(set.vertexCount, 0));
    for (int32_t i = 0; i < set.lineDefCount; i++) {
        const LineDef& l = set.lineDefs[i];
        if (!ValidVertex(set, l.startVertex) || !ValidVertex(set, l.endVertex))
            out.push_back(Finding(2, i, 1, {{2, (uint32_t)i, FormatText("LineDef %d Vertex out of range", i)}}));
        if (ValidVertex(set, l.startVertex))
            used[l.startVertex] = 1;
        if (ValidVertex(set, l.endVertex))
            used[l.endVertex] = 1;
    }
    if (unused)
        for (int32_t v = 0; v < set.vertexCount; v++)
            if (!used[v])
                unused->push_back(v);
    return out;
}

// Walks the sides once, reporting bad references and noting in seen which sidedefs are in use.
// What is left unmarked at the end is the unused list.
Findings FindSideDefReferenceErrors(const ObjectSet& set, int duplicateCheck, std::vector<uint32_t>* unused)
{
    Findings out;
    std::vector<uint8_t> seen(std::max(set.sideDefCount, 0));
    for (int32_t i = 0; i < set.lineDefCount; i++) {
        const LineDef& l = set.lineDefs[i];
        if (l.frontSide == LINE_SIDE_NONE)
            out.push_back(Finding(2, i, 1, {{2, (uint32_t)i, FormatText("LineDef %d missing side 1", i)}}));
        else if (!ValidSide(set, l.frontSide) || (l.backSide != LINE_SIDE_NONE && !ValidSide(set, l.backSide)))
            out.push_back(Finding(2, i, 1, {{2, (uint32_t)i, FormatText("LineDef %d SideDef out of range", i)}}));
        for (uint32_t side : {l.frontSide, l.backSide}) {
            if (!ValidSide(set, side))
                continue;
            // The first user of a sidedef is not reported, the later ones are: sidedef 12 on
            // linedefs 4 and 9 gives a finding for 9 only. A linedef with the same sidedef on both
            // sides reports itself, since seen is set between the two. The value -1 marks these
            // findings as duplicates.
            if (duplicateCheck && seen[side])
                out.push_back(
                    Finding(2, i, 0, {{2, (uint32_t)i, FormatText("LineDef %d SideDef %u duplicate", i, side)}}, -1));
            seen[side] = 1;
        }
    }
    if (unused)
        for (int32_t s = 0; s < set.sideDefCount; s++)
            if (!seen[s])
                unused->push_back(s);
    return out;
}

Findings FindSectorReferenceErrors(const ObjectSet& set, std::vector<uint32_t>* unused)
{
    Findings out;
    std::vector<uint8_t> used(std::max(set.sectorCount, 0));
    for (int32_t i = 0; i < set.lineDefCount; i++) {
        const LineDef& l = set.lineDefs[i];
        // One flag for both sides, so a linedef gets a single report even if both its sectors are
        // bad. Sides that are out of range are passed over here; FindSideDefReferenceErrors covers
        // those.
        int bad = 0;
        for (uint32_t side : {l.frontSide, l.backSide}) {
            if (!ValidSide(set, side))
                continue;
            uint32_t s = set.sideDefs[side].sector;
            if (ValidSector(set, s))
                used[s] = 1;
            else
                bad = 1;
        }
        if (bad)
            out.push_back(Finding(2, i, 1, {{2, (uint32_t)i, FormatText("LineDef %d Sector out of range", i)}}));
    }
    if (unused)
        for (int32_t s = 0; s < set.sectorCount; s++)
            if (!used[s])
                unused->push_back(s);
    return out;
}

// --- pass 4 ---

Findings FindLowCeilings(const ObjectSet& set)
{
    // Equal heights pass, since a closed door has its ceiling on its floor.
    Findings out;
    for (int32_t s = 0; s < set.sectorCount; s++)
        if (set.sectors[s].ceilingHeight < set.sectors[s].floorHeight)
            out.push_back(
                Finding(8, s, 0, {{8, (uint32_t)s, FormatText("Sector %d has its ceiling lower than its floor.", s)}}));
    return out;
}

Findings FindMissingNormalTextures(const ObjectSet& set)
{
    Findings out;
    for (int32_t i = 0; i < set.lineDefCount; i++) {
        const LineDef& l = set.lineDefs[i];
        // Only one-sided lines need a middle texture, because nothing lies behind them; on a
        // two-sided line an empty middle is simply the opening.
        if (!ValidSide(set, l.frontSide) || l.backSide != LINE_SIDE_NONE)
            continue;
        if (IsNoTexture(set.sideDefs[l.frontSide].middle))
            out.push_back(Finding(
                2, i, 0,
                {{2, (uint32_t)i, FormatText("Linedef %d: sideDef1 %u missing normal texture", i, l.frontSide)}},
                (int32_t)l.frontSide));
    }
    return out;
}

namespace {

// Only five characters are compared, so a flat that merely begins with "F_SKY" counts as sky too.
// Unlike the name lookup, this test minds upper and lower case.
int IsSkyCeiling(const Sector& s) { return strncmp(s.ceilingFlat, "F_SKY1", 5) == 0; }

}  // namespace

// A step between two sectors shows its wall on one side only: the upper wall to the sector with
// the higher ceiling, the lower wall to the one with the lower floor. With ceilings at 128 in
// front and 96 behind, the front side needs an upper texture. The last number of a result is 1 or
// 2 for the upper wall of front or back, 3 or 4 for the lower one.
std::vector<MissingWall> FindMissingWallTextures(const ObjectSet& set, const std::vector<uint8_t>* listed)
{
    std::vector<MissingWall> out;
    const EditorSettings& o = gEditorSettings;
    for (int32_t i = 0; i < set.lineDefCount; i++) {
        const LineDef& l = set.lineDefs[i];
        int32_t s1 = SideSector(set, l.frontSide), s2 = SideSector(set, l.backSide);
        if (s1 < 0 || s2 < 0)
            continue;
        // With a list given, a line matters when at least one of its sectors is listed; null
        // checks the whole level.
        if (listed && !(*listed)[s1] && !(*listed)[s2])
            continue;
        const Sector& a = set.sectors[s1];
        const Sector& b = set.sectors[s2];
        const SideDef& d1 = set.sideDefs[l.frontSide];
        const SideDef& d2 = set.sideDefs[l.backSide];
        // Between two sky ceilings the game draws no upper wall, so a missing texture there does
        // not show.
        int bothSky = IsSkyCeiling(a) && IsSkyCeiling(b);
        if (o.checkUpperTexture && !bothSky) {
            if (a.ceilingHeight > b.ceilingHeight && IsNoTexture(d1.upper))
                out.push_back({(uint32_t)i, l.frontSide, 1});
            if (b.ceilingHeight > a.ceilingHeight && IsNoTexture(d2.upper))
                out.push_back({(uint32_t)i, l.backSide, 2});
        }
        if (o.checkLowerTexture) {
            if (a.floorHeight < b.floorHeight && IsNoTexture(d1.lower))
                out.push_back({(uint32_t)i, l.frontSide, 3});
            if (a.floorHeight > b.floorHeight && IsNoTexture(d2.lower))
                out.push_back({(uint32_t)i, l.backSide, 4});
        }
    }
    return out;
}

// Sorts the sectors that linedef types move into four lists, matched by tag. Tag 0 is skipped,
// since it would match the untagged sectors. A sector is entered once for each linedef that moves
// it, so it can occur several times in a list.
MovingSectors FindMovingSectors(const ObjectSet& set)
{
    MovingSectors m;
    std::map<uint16_t, std::vector<uint32_t>> byTag;
    for (int32_t s = 0; s < set.sectorCount; s++)
        byTag[set.sectors[s].tag].push_back(s);
    for (int32_t i = 0; i < set.lineDefCount; i++) {
        const LineDef& l = set.lineDefs[i];
        uint16_t tag = l.tag & 0x7FFF;
        if (l.special == 0 || tag == 0)
            continue;
        LineDefType* t = GetLineDefType(l.special, l.args[2]);
        if (t->number == 0)
            continue;
        // The order matters: 0 and 1 are the floor down and up, 2 and 3 the ceiling down and up.
        // FindAllMissingWallTextures relies on it when it takes list ^ 1 as the opposite move.
        int list = t->floorProperty == FLOOR_LOWERFLOOR   ? 0
                   : t->floorProperty == FLOOR_RAISEFLOOR ? 1
                   : t->floorProperty == FLOOR_LOWERCEIL  ? 2
                   : t->floorProperty == FLOOR_RAISECEIL  ? 3
                                                          : -1;
        if (list < 0)
            continue;
        auto it = byTag.find(tag);
        if (it != byTag.end())
            for (uint32_t s : it->second)
                m.lists[list].push_back(s);
    }
    return m;
}

// Checks the level as it stands under label 0, then once for each kind of movement under labels 1
// to 4. A tiny shift is enough, because the wall check only compares heights: with two floors at
// 0, raising one to 1 already exposes the lower wall seen from the other.
std::vector<LabelledWall> FindAllMissingWallTextures(const ObjectSet& set)
{
    std::vector<LabelledWall> out;
    for (const MissingWall& w : FindMissingWallTextures(set, nullptr))
        out.push_back({0, w});
    MovingSectors m = FindMovingSectors(set);
    ObjectSet shifted = set;  // shares the arrays except the sectors below
    std::vector<Sector> sectors(set.sectors, set.sectors + std::max(set.sectorCount, 0));
    for (int list = 0; list < 4; list++) {
        if (m.lists[list].empty())
            continue;
        // The opposite list of each: a sector in both moves neither way.
        const std::vector<uint32_t>& opposite = m.lists[list ^ 1];
        // Each list starts again from the unmoved heights, so the shifts of one movement do not
        // carry over into the next.
        std::vector<Sector> moved = sectors;
        std::vector<uint8_t> listed(sectors.size());
        for (uint32_t s : m.lists[list]) {
            // A sector is marked as listed before the test for the opposite move, so its lines are
            // still checked, at the height it has now.
            listed[s] = 1;
            if (std::find(opposite.begin(), opposite.end(), s) != opposite.end())
                continue;
            // Computed in 32 bits and kept within what the field stores.
            Sector& sec = moved[s];
            // A floor at 32767 stays there when raised; without the limit it would wrap to -32768
            // and reverse the comparison.
            auto clamp = [](int32_t v) { return (int16_t)std::clamp(v, -32768, 32767); };
            if (list == 0)
                sec.floorHeight = clamp(sec.floorHeight - 1);
            if (list == 1)
                sec.floorHeight = clamp(sec.floorHeight + 1);
            if (list == 2)
                sec.ceilingHeight = clamp(sec.ceilingHeight - 1);
            if (list == 3)
                sec.ceilingHeight = clamp(sec.ceilingHeight + 1);
        }
        // Only the sector pointer of the shallow copy is changed, so the arrays of the caller's
        // set are never written to. moved must outlive the call below.
        shifted.sectors = moved.data();
        for (const MissingWall& w : FindMissingWallTextures(shifted, &listed))
            out.push_back({list + 1, w});
    }
    return out;
}

// --- pass 5 ---

std::vector<UnknownName> FindUnknownNames(const ObjectSet& set)
{
    // The third field says which name is meant: for a sector 0 is the ceiling and 1 the floor; for
    // a sidedef 0 is upper, 1 lower and 2 middle. It follows the order of the names array below.
    std::vector<UnknownName> out;
    for (int32_t s = 0; s < set.sectorCount; s++) {
        const Sector& sec = set.sectors[s];
        if (!FindName8InList(3, sec.ceilingFlat, gFlatNames, gFlatNameCount))
            out.push_back({8, (uint32_t)s, 0, Name8(sec.ceilingFlat)});
        if (!FindName8InList(3, sec.floorFlat, gFlatNames, gFlatNameCount))
            out.push_back({8, (uint32_t)s, 1, Name8(sec.floorFlat)});
    }
    for (int32_t d = 0; d < set.sideDefCount; d++) {
        const SideDef& side = set.sideDefs[d];
        const char* names[3] = {side.upper, side.lower, side.middle};
        for (int k = 0; k < 3; k++)
            if (!FindName8InList(2, names[k], gTextureNames, gTextureNameCount))
                out.push_back({3, (uint32_t)d, k, Name8(names[k])});
    }
    return out;
}

namespace {

// Width, height and patch count of a wall texture; a name that cannot be
// looked up counts as size 0 with 0 patches.
struct TextureSize {
    int32_t width = 0, height = 0, patches = 0;
};

// Remembers the size of each name, so a texture used on many sidedefs is looked up once. Names
// that are not found are remembered as well, with size 0. The references it returns stay valid, as
// std::map does not move its elements when it grows.
class TextureSizes {
public:
    const TextureSize& Of(const char name[8])
    {
        std::string key = Name8(name);
        auto it = cache_.find(key);
        if (it != cache_.end())
            return it->second;
        TextureSize size;
        TextureInfo info;
        if (!IsNoTexture(name) && FindTexture(nullptr, &info, key.c_str()))
            size = {info.width, info.height, info.patchCount};
        return cache_[key] = size;
    }

private:
    std::map<std::string, TextureSize> cache_;
};

}  // namespace

// Compares the offsets with the largest width and height among the sidedef's three textures. At
// width 64, offsets from -63 to 63 pass, while 64 and -64 are reported. The second field is 0 for
// x and 1 for y, followed by the offset and the size it exceeded.
std::vector<OffsetProblem> FindOffsetProblems(const ObjectSet& set, int checkX, int checkY)
{
    std::vector<OffsetProblem> out;
    TextureSizes sizes;
    for (int32_t d = 0; d < set.sideDefCount; d++) {
        const SideDef& side = set.sideDefs[d];
        int32_t w = 0, h = 0;
        for (const char* n : {side.upper, side.lower, side.middle}) {
            w = std::max(w, sizes.Of(n).width);
            h = std::max(h, sizes.Of(n).height);
        }
        // No known texture on this side means there is nothing to measure the offsets against.
        if (w == 0)
            continue;
        if (checkX && std::abs((int32_t)side.xOffset) > w - 1)
            out.push_back({(uint32_t)d, 0, side.xOffset, w});
        if (checkY && std::abs((int32_t)side.yOffset) > h - 1)
            out.push_back({(uint32_t)d, 1, side.yOffset, h});
    }
    return out;
}

// Looks only at lines with two valid sides, where the middle texture is drawn as a see-through
// wall. The original Doom renderer cannot draw one made of several patches properly there.
std::vector<PatchProblem> FindMultiPatchMiddles(const ObjectSet& set)
{
    std::vector<PatchProblem> out;
    TextureSizes sizes;
    for (int32_t i = 0; i < set.lineDefCount; i++) {
        const LineDef& l = set.lineDefs[i];
        if (!ValidSide(set, l.frontSide) || !ValidSide(set, l.backSide))
            continue;
        for (uint32_t side : {l.frontSide, l.backSide}) {
            const char* name = set.sideDefs[side].middle;
            int32_t patches = sizes.Of(name).patches;
            if (patches > 1)
                out.push_back({(uint32_t)i, side, Name8(name), (int16_t)patches});
        }
    }
    return out;
}

// --- pass 6 ---

int LevelHasExit(const ObjectSet& set)
{
    // A single linedef type with the exit flag is enough. Failing that, in the games below kind 3
    // a sector of type 11 counts too, as it ends the level when the player is nearly dead.
    for (int32_t i = 0; i < set.lineDefCount; i++) {
        const LineDef& l = set.lineDefs[i];
        if (l.special != 0 && (GetLineDefType(l.special, l.args[2])->tagKind & TAG_EXIT))
            return 1;
    }
    if (gGameKind < 3)
        for (int32_t s = 0; s < set.sectorCount; s++)
            if (set.sectors[s].special == 11)
                return 1;
    return 0;
}

namespace {

// The arrays have nine entries so that the player's number, 1 to 8, can be the index directly.
struct StartCounts {
    int32_t easy[9] = {}, medium[9] = {}, hard[9] = {}, none[9] = {};
    int32_t deathmatch = 0;
};

StartCounts CountStarts(const ObjectSet& set)
{
    StartCounts c;
    for (int32_t t = 0; t < set.thingCount; t++) {
        const Thing& th = set.things[t];
        uint32_t kind = GetThingType(th.type)->kind;
        // A start counts under each skill whose bit it has, so flags 7 raise easy, medium and hard
        // together. none counts only starts without a single flag set, which appear at no skill.
        if (kind >= KIND_PLAYER1 && kind <= KIND_PLAYER8) {
            int n = (int)(kind - 0x1000);
            if (th.flags & 1)
                c.easy[n]++;
            if (th.flags & 2)
                c.medium[n]++;
            if (th.flags & 4)
                c.hard[n]++;
            if (th.flags == 0)
                c.none[n]++;
        } else if (kind == KIND_DEATHMATCH) {
            c.deathmatch++;
        }
    }
    return c;
}

int RequiredPlayers() { return (gProject.zdoomBoomTypes || gMapFormat == GAME_HEXEN) ? 8 : 4; }

}  // namespace

// The setting for player starts switches off this whole check, the search for an exit included.
// Expert mode silences only the message about the exit.
std::vector<std::string> FindStartAndExitProblems(const ObjectSet& set)
{
    std::vector<std::string> out;
    if (!gEditorSettings.checkPlayerStarts)
        return out;
    if (!LevelHasExit(set) && !gEditorSettings.expertMode)
        out.push_back("There are no exits in this level");
    StartCounts c = CountStarts(set);
    int required = RequiredPlayers();
    std::string missing;
    for (int n = 1; n <= required; n++)
        if (c.easy[n] + c.medium[n] + c.hard[n] + c.none[n] == 0)
            missing += FormatText("%d ", n);
    if (!missing.empty())
        out.push_back("Player " + missing + "Starting positions missing.");
    for (int n = 1; n <= 8; n++)
        if (c.none[n])
            out.push_back(FormatText("Player %hd invalid skill level", (int16_t)n));
    for (int n = 1; n <= required; n++) {
        int32_t total = c.easy[n] + c.medium[n] + c.hard[n] + c.none[n];
        // Skips players without a start and those with an invalid one, which are reported above,
        // as well as those served at all three skills. A player whose only start has flags 3
        // passes on, and the message ends in "H" for the missing hard skill.
        if (total == 0 || c.none[n] || (c.easy[n] && c.medium[n] && c.hard[n]))
            continue;
        out.push_back(FormatText("Player %hd missing start for skill", (int16_t)n) + (c.easy[n] ? "" : "E ") +
                      (c.medium[n] ? "" : "M ") + (c.hard[n] ? "" : "H"));
    }
    // Hexen is exempt because its maps may hold several starts for one player, for arrivals from
    // different maps.
    if (gMapFormat != GAME_HEXEN)
        for (int n = 1; n <= 8; n++)
            if (c.easy[n] > 1 || c.medium[n] > 1 || c.hard[n] > 1)
                out.push_back(FormatText("Player %hd has more than 1 start for skill", (int16_t)n) +
                              (c.easy[n] > 1 ? "E " : "") + (c.medium[n] > 1 ? "M " : "") + (c.hard[n] > 1 ? "H" : ""));
    int16_t dm = (int16_t)c.deathmatch;
    if (dm < 4)
        out.push_back(FormatText("Only %hd DeathMatch starts present.", dm));
    // The limit itself is still allowed: in a format below 4, ten starts pass and eleven are
    // reported.
    int limit = gMapFormat < 4 ? 10 : gMapFormat == GAME_HEXEN ? 12 : 16;
    if (c.deathmatch > limit)
        out.push_back(FormatText("There are %d DeathMatch starts", c.deathmatch));
    return out;
}

// Groups the enemies by exact position first, so only those on the same spot are compared. A pair
// is returned twice, once from each side, which lets FindThingProblems report it at both things.
std::vector<VertexPair> FindStackedEnemies(const ObjectSet& set)
{
    std::vector<VertexPair> out;
    auto inPlay = [&](const Thing& t) {
        if (gMapFormat == GAME_HEXEN)
            return (t.flags & 0x300) != 0;
        return !(t.flags & 0x10) || (gProject.zdoomBoomTypes && (t.flags & 0x40));
    };
    auto isEnemy = [](const Thing& t) { return GetThingType(t.type)->kind == KIND_ENEMY; };
    std::map<std::pair<int32_t, int32_t>, std::vector<uint32_t>> spots;
    for (int32_t t = 0; t < set.thingCount; t++)
        if (isEnemy(set.things[t]) && inPlay(set.things[t]))
            spots[{set.things[t].x, set.things[t].y}].push_back(t);
    for (int32_t t = 0; t < set.thingCount; t++) {
        const Thing& a = set.things[t];
        if (!isEnemy(a) || !inPlay(a))
            continue;
        // Two enemies are in each other's way only if they share a skill. Flags 1 and 6 have none
        // in common and never meet; flags 3 and 6 share bit 2 and are reported.
        for (uint32_t j : spots[{a.x, a.y}])
            if (j != (uint32_t)t && (set.things[j].flags & a.flags & 7))
                out.push_back({(uint32_t)t, j});
    }
    return out;
}

std::vector<uint32_t> FindBadThingTypes(const ObjectSet& set)
{
    std::vector<uint32_t> out;
    for (int32_t t = 0; t < set.thingCount; t++)
        if (GetThingTypeOfThing(&set.things[t])->number == 0)
            out.push_back(t);
    return out;
}

namespace {

// The thing that needs another in the level, by game: Doom's boss shooter
// and its targets, Heretic's D'Sparil and his spots; Hexen and Strife name
// types no thing has.
struct Shooter {
    int16_t type, target;
    const char* message;
};
// FindThingProblems formats the message with the thing's number, the type and the target, so a new
// text must take these three in the same order and sizes.
Shooter ShooterOfGame()
{
    switch (gGameKind) {
    case 3: return {7, 56, "Thing %d, Dsparil %hd, No DsparilSpot %hd found"};
    case 4: return {32000, 32001, "Thing %d, Hexen %hd, No Hexen Spot %hd found"};
    case 5: return {32000, 32001, "Thing %d, Strife %hd, No Strife %hd found"};
    default: return {89, 87, "Thing %d, ShootType %hd, No TargetType %hd found"};
    }
}

int IsStartOrEnemy(uint32_t kind)
{
    return kind == KIND_ENEMY || kind == KIND_DEATHMATCH || (kind >= KIND_PLAYER1 && kind <= KIND_PLAYERSTART);
}

}  // namespace

// Runs the separate thing checks in one pass and gives the findings in order of thing number.
// Whatever needs the whole level, the target and the stacked pairs, is gathered before the loop.
Findings FindThingProblems(const ObjectSet& set)
{
    const EditorSettings& s = gEditorSettings;
    const Shooter shooter = ShooterOfGame();
    int hasTarget = 0;
    for (int32_t t = 0; t < set.thingCount; t++)
        hasTarget |= set.things[t].type == (uint16_t)shooter.target;
    std::map<uint32_t, std::vector<uint32_t>> stacked;
    if (s.checkThingsOnTop)
        for (const VertexPair& p : FindStackedEnemies(set))
            stacked[p.keep].push_back(p.merge);
    // The lookups below walk every linedef of the level.
    const int geometry = LevelReferencesValid(set) && set.lineDefs == gLevel.lineDefs;
    Findings out;
    for (int32_t t = 0; t < set.thingCount; t++) {
        const Thing& th = set.things[t];
        const ThingType* type = GetThingTypeOfThing(&th);
        const char* what = GetThingTypeDescription(th.type);
        if (type->number == 0) {
            if (s.checkThingTypes)
                out.push_back({1,
                               (uint32_t)t,
                               1,
                               {{1, (uint32_t)t, FormatText("Thing %d, Invalid Type %hd", t, (int16_t)th.type)}}});
            // An unknown type ends the checks for this thing, since there is no real kind, height
            // or radius to go by.
            continue;
        }
        if (th.type == (uint16_t)shooter.type && s.checkThingShooter && !hasTarget)
            out.push_back(
                {1, (uint32_t)t, 0, {{1, (uint32_t)t, FormatText(shooter.message, t, shooter.type, shooter.target)}}});
        int32_t sector = -1;
        // GetObjectInMapBox and LineDefTouchesBox are not handed the set, so geometry is true only
        // when the set uses the linedefs of gLevel and its references hold. Otherwise sector stays
        // -1 and the checks for height and walls are left out.
        if (geometry && s.checkThingsInSector && type->kind != 1 &&
            !(gMapFormat == GAME_HEXEN && IsPolyAnchorThing(&th)))
            sector = GetObjectInMapBox(8, th.x, th.y, th.x, th.y, 0);
        if (!IsStartOrEnemy(type->kind))
            continue;
        if (sector >= 0) {
            const Sector& sec = set.sectors[sector];
            int16_t room = (int16_t)(sec.ceilingHeight - sec.floorHeight);
            // An exact fit passes: a type of height 56 is accepted in a room of 56 and reported in
            // one of 55.
            if (room < (int32_t)type->height)
                out.push_back({1,
                               (uint32_t)t,
                               0,
                               {{1, (uint32_t)t,
                                 FormatText("Sector %d height %hd < min %hd", sector, room, (int16_t)type->height)},
                                {1, (uint32_t)t, FormatText("Thing %d %s can't fit!", t, what)}}});
        }
        for (uint32_t j : stacked[(uint32_t)t])
            out.push_back({1,
                           (uint32_t)t,
                           0,
                           {{1, (uint32_t)t, FormatText("Thing %d %s and", t, what)},
                            {1, (uint32_t)t, FormatText("Thing %u %s", j, GetThingTypeDescription(set.things[j].type))},
                            {1, (uint32_t)t, "are on top of each other."}}});
        if (!geometry)
            continue;
        // The box is 8 units smaller on each side than the thing, so a slight overlap with a wall
        // is tolerated. A radius of 20 is tested as 12.
        const int16_t r = (int16_t)(type->radius - 8);
        for (int32_t L = 0; L < set.lineDefCount; L++) {
            // Only one-sided lines count as walls here. The search stops at the first one touched,
            // so a thing is reported once however many walls it meets.
            if (set.lineDefs[L].backSide != LINE_SIDE_NONE)
                continue;
            if (LineDefTouchesBox(L, th.x - r, th.y - r, th.x + r, th.y + r)) {
                out.push_back({1,
                               (uint32_t)t,
                               0,
                               {{1, (uint32_t)t, FormatText("Thing %d %s", t, what)},
                                {1, (uint32_t)t, "is in a wall. Can it move?"}}});
                break;
            }
        }
    }
    return out;
}

namespace {

// The key tables of Hexen-format levels: Hexen's own, or Heretic's under
// the ZDoom Hexen format.
struct HexenKey {
    uint16_t type;
    const char* name;
};
// The position in the table is the lock number minus one, which is how FindHexenKeyProblems finds
// the door count of a key. Reordering the rows would credit doors to the wrong keys.
const HexenKey kHexenKeys[] = {{8030, "Steel"},   {8031, "Cave"},    {8032, "Axe"},    {8033, "Fire"},
                               {8034, "Emerald"}, {8035, "Dungeon"}, {8036, "Silver"}, {8037, "Rusted"},
                               {8038, "Horn"},    {8039, "Swamp"},   {8200, "Castle"}};
const HexenKey kHereticKeys[] = {{73, "Green key"}, {79, "Blue key"}, {80, "Yellow key"}};

// Holds up to eleven keys, the size of the larger table above. skill has one count each for easy,
// medium and hard, and a key with several skill bits raises several of them.
struct KeyCounts {
    uint16_t total[11] = {}, skill[11][3] = {}, doors[11] = {};
    void Add(int k, uint16_t flags)
    {
        total[k]++;
        for (int b = 0; b < 3; b++)
            if (flags & (1 << b))
                skill[k][b]++;
    }
    // A door that either of two keys opens: each skill's count is shared.
    void Merge(int a, int b)
    {
        // ReportKey asks only whether a skill count is zero, so copying the count that exists is
        // enough. With 2 keys of a on easy and none of b, both end with 2 and neither is reported
        // as missing there. Where both have keys, b takes over the count of a.
        for (int s = 0; s < 3; s++) {
            if (skill[a][s])
                skill[b][s] = skill[a][s];
            else if (skill[b][s])
                skill[a][s] = skill[b][s];
        }
    }
};

// Doors call for the key at all three skills, and the letters name those without it. Keys without
// a door give a single message, while a key that has neither doors nor copies is passed over in
// silence.
void ReportKey(const KeyCounts& c, int k, const char* name, std::vector<std::string>* out)
{
    const uint16_t* skill = c.skill[k];
    int anyMissing = !skill[0] || !skill[1] || !skill[2];
    int anyPresent = skill[0] || skill[1] || skill[2];
    if (c.doors[k] > 0 && anyMissing) {
        out->push_back(FormatText("For %hd %s doors", c.doors[k], name));
        out->push_back(FormatText("No %s key found for skills ", name) + (skill[0] ? "" : "E ") +
                       (skill[1] ? "" : "M ") + (skill[2] ? "" : "H"));
    } else if (c.doors[k] == 0 && anyPresent) {
        out->push_back(FormatText("Found %hd %s keys but no %s Door", c.total[k], name, name));
    }
}

std::vector<std::string> FindHexenKeyProblems(const ObjectSet& set)
{
    std::vector<std::string> out;
    if (!gEditorSettings.checkKeys)
        return out;
    const int zdoom = gProject.zdoomHexenFormat != 0;
    const HexenKey* table = zdoom && gGameKind == 3 ? kHereticKeys : kHexenKeys;
    const int size = zdoom && gGameKind == 3 ? 3 : 11;
    KeyCounts c;
    // The things must be counted before the linedefs, because Merge copies the skill counts as
    // they stand when a door for either key is met.
    for (int32_t t = 0; t < set.thingCount; t++) {
        const Thing& th = set.things[t];
        if (th.flags & 0x10)
            continue;
        for (int k = 0; k < size; k++)
            if (table[k].type == th.type)
                c.Add(k, th.flags);
    }
    for (int32_t i = 0; i < set.lineDefCount; i++) {
        const LineDef& l = set.lineDefs[i];
        if (GetLineDefType(l.special, l.args[2])->number != 13)
            continue;
        int lock = l.args[2];
        if (!zdoom && lock >= 1 && lock <= 11) {
            c.doors[lock - 1]++;
        } else if (zdoom && lock >= 1 && lock <= 6) {
            c.doors[lock - 1]++;
        } else if (zdoom && lock >= 129 && lock <= 134) {
            // Lock 129 gives k = 1 and counts a door for keys 0 and 3, which then share their
            // skills; lock 134 reaches keys 5 and 8, still within the eleven entries. With the
            // table of three keys, entries from 3 on are not reported.
            int k = lock - 128;
            c.doors[k - 1]++;
            c.doors[k + 2]++;
            c.Merge(k - 1, k + 2);
        }
    }
    for (int k = 0; k < size; k++)
        ReportKey(c, k, table[k].name, &out);
    return out;
}

}  // namespace

// Hexen-format levels go to their own routine, which works with lock numbers. The others are
// judged by colour, with the key kind on one side and the line property of the door type on the
// other.
std::vector<std::string> FindKeyProblems(const ObjectSet& set)
{
    if (gMapFormat == 5)
        return {};  // Strife counts no keys
    if (gMapFormat == GAME_HEXEN)
        return FindHexenKeyProblems(set);
    std::vector<std::string> out;
    KeyCounts c;
    for (int32_t t = 0; t < set.thingCount; t++) {
        const Thing& th = set.things[t];
        if (th.flags & 0x10)
            continue;
        uint32_t kind = GetThingType(th.type)->kind;
        // The card and the skull of a colour count as one key. The numbers 0, 1 and 2 must keep
        // the same order here, in the door counts and in the colour names below.
        int k = (kind == KIND_BLUEKEY || kind == KIND_BLUESKULL)       ? 0
                : (kind == KIND_YELLOWKEY || kind == KIND_YELLOWSKULL) ? 1
                : (kind == KIND_REDKEY || kind == KIND_REDSKULL)       ? 2
                                                                       : -1;
        if (k >= 0)
            c.Add(k, th.flags);
    }
    for (int32_t i = 0; i < set.lineDefCount; i++) {
        const LineDef& l = set.lineDefs[i];
        LineDefType* t = GetLineDefType(l.special, l.args[2]);
        if (t->number == 0)
            continue;
        switch (t->lineProperty) {
        case 0x2002:
        case 0x2006: c.doors[0]++; break;
        case 0x2003:
        case 0x2007: c.doors[1]++; break;
        case 0x2001:
        case 0x2005: c.doors[2]++; break;
        }
    }
    const char* colours[3] = {"BLUE", "YELLOW", gMapFormat > 2 ? "GREEN" : "RED"};
    for (int k = 0; k < 3; k++)
        ReportKey(c, k, colours[k], &out);
    return out;
}

// --- pass 7 and 8 ---

// A Hexen special that names a thing id or a polyobject: "" when what it
// names exists, else the complaint.
static std::string HexenTargetProblem(const ObjectSet& set, uint32_t special, uint16_t t, uint16_t lineProperty)
{
    // With a thing id of 0 the loop does not run, so a special that needs an id but has none is
    // reported as not found.
    if (IsTidLineType(special)) {
        bool carried = false, usable = false;
        for (int32_t k = 0; k < set.thingCount && t != 0; k++) {
            const Thing& th = set.things[k];
            if (th.tid != t)
                continue;
            carried = true;
            // Only specials with property 0x100e are particular about the thing: at least one
            // carrier of the id must be a teleport destination or a map spot. For the others,
            // whatever thing carries it will do.
            usable |= lineProperty != 0x100e || IsTeleportThing(&th) || IsMapSpotThing(&th);
        }
        if (!carried)
            return FormatText("Tid %hd not found.", (int16_t)t);
        if (!usable)
            return FormatText("Tid %hd found, but it's not a normal type?", (int16_t)t);
    } else if (IsPolyObjLineType(special)) {
        // A polyobject's number is kept in the angle field of its thing, so that is what the tag
        // is compared with.
        bool found = false;
        for (int32_t k = 0; k < set.thingCount && t != 0 && !found; k++)
            found = IsPolyObjThing(&set.things[k]) && set.things[k].angle == t;
        if (!found)
            return FormatText("PolyId %hd not found.", (int16_t)t);
    }
    return "";
}

// The skills (easy, medium, hard) that no single-player teleport
// destination in the tagged sectors serves: "" when all are served.
static std::string MissingTeleportSkills(const ObjectSet& set, const std::vector<uint32_t>& tagged)
{
    // Collects the skill bits of the destinations that stand in tagged sectors and stops once all
    // three are there. If the only one has flags 6, medium and hard are covered and the text names
    // "E". The list of sectors must not be empty, since its lowest number is read for the message.
    uint16_t covered = 0;
    for (int32_t k = 0; k < set.thingCount && covered != 7; k++) {
        const Thing& th = set.things[k];
        if (th.type != 14 || (th.flags & 0x10))
            continue;
        int32_t sector = GetObjectInMapBox(OBJ_SECTORS, th.x, th.y, th.x, th.y, 0);
        if (sector >= 0 && std::find(tagged.begin(), tagged.end(), (uint32_t)sector) != tagged.end())
            covered |= th.flags & 7;
    }
    if (covered == 7)
        return "";
    std::string text = "Teleport Thing missing for skill ";
    const char* letters[3] = {"E ", "M ", "H "};
    for (int k = 0; k < 3; k++)
        if (!(covered & (1 << k)))
            text += letters[k];
    return text + FormatText("in sector %d", (int)*std::min_element(tagged.begin(), tagged.end()));
}

// A teleport's sectors: each skill needs a destination, and one sector
// should carry the tag.
static void CheckTeleportSectors(const ObjectSet& set, int32_t i, const std::vector<uint32_t>& tagged, Findings& out)
{
    const LineDef& l = set.lineDefs[i];
    std::string label = FormatText("LineDef %d %s (sector tag %hd)", i, GetLineDefTypeShortText(&l), (int16_t)l.tag);
    // MissingTeleportSkills looks up sectors by position without handing over the set, so its
    // answer is meaningful only for gLevel itself. The count of tagged sectors below works on any
    // set.
    if (&set == &gLevel) {
        std::string missing = MissingTeleportSkills(set, tagged);
        if (!missing.empty())
            out.push_back(Finding(2, i, 0, {{2, (uint32_t)i, label}, {2, (uint32_t)i, missing}}));
    }
    if (tagged.size() > 1)
        out.push_back(
            Finding(2, i, 0,
                    {{2, (uint32_t)i, label},
                     {2, (uint32_t)i, FormatText("%d Sectors have same Teleport Tag?", (int)tagged.size())}}));
}

// A linedef whose type needs a tag of the kind: the tag is set and found
// (a linedef tag on another linedef, a sector tag on a sector).
static void CheckRequiredTag(const ObjectSet& set, int32_t i, const LineDefType* type, uint16_t kind,
                             const std::string& label, std::map<uint16_t, int>& lineTags, Findings& out)
{
    const LineDef& l = set.lineDefs[i];
    uint32_t s = l.special;
    uint16_t t = l.tag;
    if (gMapFormat == 5 && (s == 11 || s == 145 || s == 202 || s == 205) && (t != 0 || s == 205))
        return;
    // These types either have no use for a tag or can do without one, so neither a missing nor an
    // unmatched tag is reported.
    if (kind & (TAG_DUMMY | TAG_OPTION))
        return;
    if (t == 0) {
        out.push_back(Finding(
            2, i, 0,
            {{2, (uint32_t)i,
              (kind & TAG_SECTOR) ? FormatText("LineDef %d, type %hd requires a Sector tag", i, (int16_t)s)
                                  : FormatText("LineDef %d, type %hd requires a LineDef tag", i, (int16_t)s)}}));
        return;
    }
    if (!(kind & TAG_SECTOR)) {
        // lineTags includes the linedef being checked, so a count of 1 means that it is the only
        // one with this tag. A target exists from 2 upwards.
        if (lineTags[t] < 2)
            out.push_back(Finding(
                2, i, 0,
                {{2, (uint32_t)i, label}, {2, (uint32_t)i, FormatText("LineDef tag %hd not found", (int16_t)t)}}));
        return;
    }
    std::vector<uint32_t> tagged;
    for (int32_t k = 0; k < set.sectorCount; k++)
        if (set.sectors[k].tag == t)
            tagged.push_back(k);
    if (tagged.empty()) {
        out.push_back(Finding(
            2, i, 0, {{2, (uint32_t)i, label}, {2, (uint32_t)i, FormatText("Sector tag %hd not found", (int16_t)t)}}));
        return;
    }
    // Reached only with at least one tagged sector, as CheckTeleportSectors requires.
    if (type->lineProperty == 0x100e)
        CheckTeleportSectors(set, i, tagged, out);
}

// A tag on a linedef whose type needs none, unless (with Boom types in the
// Doom formats) another linedef's type acts on linedefs of that tag.
static void CheckUnneededTag(const ObjectSet& set, int32_t i, const std::string& label, Findings& out)
{
    uint16_t t = set.lineDefs[i].tag;
    if ((gMapFormat == 1 || gMapFormat == 2) && gProject.zdoomBoomTypes) {
        // One other linedef that acts on this tag is enough to justify it, since the tag then
        // marks this linedef as a target and not as a trigger.
        for (int32_t j = 0; j < set.lineDefCount; j++) {
            const LineDef& m = set.lineDefs[j];
            if (j != i && m.tag == t && m.special != 0 && (GetLineDefType(m.special, m.args[2])->tagKind & TAG_LINE))
                return;
        }
    }
    out.push_back(
        Finding(2, i, 0, {{2, (uint32_t)i, label}, {0, 0, FormatText("Sector tag %hd not required.", (int16_t)t)}}));
}

// Checks the type first and the tag after it. An invalid type ends the work on its linedef,
// because nothing is known then about the tag it needs. The tag checks are split by what the type
// asks for, and Hexen-format levels go through a check of thing ids and polyobjects before that.
Findings FindLineDefTypeProblems(const ObjectSet& set)
{
    Findings out;
    std::map<uint16_t, int> lineTags;
    for (int32_t i = 0; i < set.lineDefCount; i++)
        lineTags[set.lineDefs[i].tag]++;
    for (int32_t i = 0; i < set.lineDefCount; i++) {
        const LineDef& l = set.lineDefs[i];
        uint32_t s = l.special;
        uint16_t t = l.tag;
        if (s == 0 && t == 0)
            continue;
        LineDefType* type = GetLineDefType(s, l.args[2]);
        if (s != 0 && type->number == 0) {
            out.push_back(
                Finding(2, i, 1, {{2, (uint32_t)i, FormatText("LineDef %d, Invalid Type %hd", i, (int16_t)s)}}));
            continue;
        }
        if (!gEditorSettings.checkTags)
            continue;
        std::string label = FormatText("LineDef %d %s", i, GetLineDefTypeShortText(&l));
        // A linedef without a special gets kind 0, so a tag it carries is judged by
        // CheckUnneededTag.
        uint16_t kind = s == 0 ? 0 : (type->tagKind & 0x7FFF);
        if (gMapFormat == GAME_HEXEN) {
            std::string problem = HexenTargetProblem(set, s, t, type->lineProperty);
            if (!problem.empty())
                out.push_back(Finding(2, i, 0, {{2, (uint32_t)i, label}, {2, (uint32_t)i, problem}}));
            // Only a sector tag is checked further, and the doors may do
            // without one.
            if (!(kind & TAG_SECTOR) || (t == 0 && IsHexenDoorSpecial(s)))
                continue;
            // Reducing the kind to this one bit also drops TAG_DUMMY and TAG_OPTION, which would
            // make CheckRequiredTag return early. A missing sector tag is thus reported here even
            // for types that carry those bits.
            kind = TAG_SECTOR;
        }
        if (kind != 0)
            CheckRequiredTag(set, i, type, kind, label, lineTags, out);
        else if (t != 0)
            CheckUnneededTag(set, i, label, out);
    }
    return out;
}

// The reverse of the linedef check: a tagged sector is expected to have some linedef with the same
// tag. lineTags serves here only to tell whether a tag occurs at all, so the loop uses count and
// does not add entries.
Findings FindSectorTypeProblems(const ObjectSet& set)
{
    Findings out;
    std::map<uint16_t, int> lineTags;
    for (int32_t i = 0; i < set.lineDefCount; i++)
        lineTags[set.lineDefs[i].tag]++;
    for (int32_t i = 0; i < set.sectorCount; i++) {
        const Sector& sec = set.sectors[i];
        uint32_t t = sec.special;
        // Takes bits 8 to 12 out of the type before it is looked up, so 0x0101 is judged as type
        // 1. A value with only those bits set becomes 0 and is treated as no type.
        if (gMapFormat == GAME_HEXEN && gProject.zdoomHexenFormat)
            t &= 0xE0FF;
        uint16_t g = sec.tag;
        if (t == 0 && g == 0)
            continue;
        if (t != 0 && GetSectorType(t)->number == 0) {
            out.push_back(
                Finding(8, i, 1, {{8, (uint32_t)i, FormatText("Sector %d, Invalid Sector type %hd", i, (int16_t)t)}}));
            continue;
        }
        // Tags 666 and 667 are set off by the death of certain monsters in Doom, so no linedef
        // needs to carry them.
        if (!gEditorSettings.checkTags || g == 0 || g == 666 || g == 667)
            continue;
        if (lineTags.count(g) || gMapFormat == GAME_HEXEN || gMapFormat == 1 || (gMapFormat == 5 && g == 99))
            continue;
        // The second line has kind 0 and number 0: the missing linedef cannot be jumped to, only
        // the sector in the first line can.
        out.push_back(Finding(8, i, 0,
                              {{8, (uint32_t)i, FormatText("Sector %d %s", i, GetSectorTypeShortText(t))},
                               {0, 0, FormatText("LineDef tag %hd not found.", (int16_t)g)}}));
    }
    return out;
}
