// repairs.cpp - zero-length linedefs, unused objects, duplicate and
// overlapping vertexes and linedefs.
#include "checks/repairs.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <vector>

#include "checks/checker.h"
#include "checks/errorlist.h"
#include "checks/findings.h"
#include "common/controlsettings.h"
#include "common/messages.h"
#include "common/msglog.h"
#include "common/msgdialog.h"
#include "mapview/inputpoll.h"
#include "core/locate.h"
#include "core/memory.h"
#include "core/objprim.h"
#include "core/undo.h"
#include "core/wad.h"
#include "mapview/editmode.h"

// Mends a level in place by object number, and numbers shift down whenever an object is deleted or
// merged away. The repairs therefore search again after a deletion or correct the numbers they
// still hold. Those that ask the user search first, then ask, then change the level through the
// core routines or, for merges and splits, through gCheckToolHooks; with a null hook the finding
// is reported but stays. Code that writes fields directly raises the set's change counters itself.
// The two overlap commands take candidates from gSelection and push an undo before their first
// change, while the search for vertexes on linedefs works on gLevel alone.
std::vector<uint32_t> FindZeroLengthLines(const ObjectSet& set)
{
    std::vector<uint32_t> out;
    for (int32_t i = 0; i < set.lineDefCount; i++) {
        const LineDef& l = set.lineDefs[i];
        // The same number at both ends counts before either is looked up, so a broken number used
        // twice is listed too. Different numbers must both be valid, as their positions are read
        // next: vertexes 4 and 9 both at (64,64) make a zero-length linedef.
        if (l.startVertex == l.endVertex) {
            out.push_back(i);
            continue;
        }
        if (!ValidVertex(set, l.startVertex) || !ValidVertex(set, l.endVertex))
            continue;
        const Vertex& a = set.vertexes[l.startVertex];
        const Vertex& b = set.vertexes[l.endVertex];
        if (a.x == b.x && a.y == b.y)
            out.push_back(i);
    }
    return out;
}

uint32_t DeleteZeroLengthLines(HWND owner, ObjectSet* set, uint16_t mode)
{
    std::vector<uint32_t> lines = FindZeroLengthLines(*set);
    if (lines.empty())
        return 1;
    // Yes means leaving the save, so the result is turned round: Yes returns 0, No returns 1 with
    // the linedef still there.
    if (mode != 1) {
        int yes = ConfirmYesNo(owner,
                               "!! LineDef %u is -0- length !!\n\nPlease Press F10, Run Error checker\n"
                               "and Fix or Nodes will blow up!\n\nQuit Save Now (yes recommended)?",
                               lines[0]);
        return yes ? 0 : 1;
    }
    // Mode 1 deletes them, one at a time from a fresh walk (a deletion
    // renumbers the linedefs above it).
    int32_t deleted = 0;
    // With linedefs 3 and 7 found, 3 goes first and the next walk finds the old 7 as 6.
    for (; !lines.empty(); lines = FindZeroLengthLines(*set)) {
        DeleteObject(set, 2, (int32_t)lines[0]);
        deleted++;
    }
    std::string text = FormatText("%d -0- length lines deleted", deleted);
    MessageWindow(owner, MSGW_INFO | MSGW_NO_PANEL | MSGW_CENTER_LINES, "Deleted", text.c_str(), nullptr);
    // The map view resets its current object here (ResetCurrentObject).
    return 1;
}

int32_t RepairUnusedObjects(HWND owner, ObjectSet* set)
{
    // Walk 1 points broken ends at vertex 0, so at least one vertex has to exist.
    if (set->vertexCount < 1)
        return 0;
    // Walk 1: vertex references. A broken one becomes vertex 0.
    for (int32_t i = 0; i < set->lineDefCount; i++) {
        LineDef& l = set->lineDefs[i];
        if (ValidVertex(*set, l.startVertex) && ValidVertex(*set, l.endVertex))
            continue;
        InfoBox(owner, "LineDef %d Vertex out of range\nset to 0", i);
        if (!ValidVertex(*set, l.startVertex))
            l.startVertex = 0;
        if (!ValidVertex(*set, l.endVertex))
            l.endVertex = 0;
        BumpChangeCounter(&set->changes);
    }
    // Walk 2: sidedef references; with no sidedef 0 to point at they stay.
    for (int32_t i = 0; i < set->lineDefCount; i++) {
        LineDef& l = set->lineDefs[i];
        uint32_t s1 = l.frontSide, s2 = l.backSide;
        // A missing front side is an error; a missing back side is normal for a one-sided linedef
        // and passes.
        int missing = s1 == LINE_SIDE_NONE;
        int out1 = !missing && !ValidSide(*set, s1);
        int out2 = s2 != LINE_SIDE_NONE && !ValidSide(*set, s2);
        if (!missing && !out1 && !out2)
            continue;
        // One box per linedef, though both sides are mended below: with 500 sidedefs, front 900
        // and back 950 reports only 900, and both become 0.
        if (missing)
            InfoBox(owner, "LineDef %d missing side 1 set to 0", i);
        else
            InfoBox(owner, "LineDef %d SideDef %d out of range set to 0", i, (int32_t)(out1 ? s1 : s2));
        if (set->sideDefCount < 1)
            continue;
        if (missing || out1)
            l.frontSide = 0;
        if (out2)
            l.backSide = 0;
        BumpChangeCounter(&set->geometryChanges);
        BumpChangeCounter(&set->changes);
    }
    // Walk 3: sector references.
    for (int32_t i = 0; i < set->lineDefCount; i++) {
        const LineDef& l = set->lineDefs[i];
        int bad = 0;
        // Walk 2 has to come first, since sectors are reached through the sidedefs. A sidedef
        // shared by two linedefs is mended at the first, so the second passes without a box.
        for (uint32_t side : {l.frontSide, l.backSide})
            if (ValidSide(*set, side) && !ValidSector(*set, set->sideDefs[side].sector))
                bad = 1;
        if (!bad)
            continue;
        InfoBox(owner, "LineDef %d Sector out of range", i);
        if (set->sectorCount < 1)
            continue;
        for (uint32_t side : {l.frontSide, l.backSide})
            if (ValidSide(*set, side) && !ValidSector(*set, set->sideDefs[side].sector))
                set->sideDefs[side].sector = 0;
        BumpChangeCounter(&set->geometryChanges);
        BumpChangeCounter(&set->changes);
    }
    // The unused vertexes, sidedefs and sectors, each kind after its walk.
    int32_t deleted = 0;
    // The kinds used below are 4 for vertexes, 3 for sidedefs and 8 for sectors. The wait box
    // needs both limits passed: 6000 unused among 9000 sidedefs shows none, among 12000 it does.
    auto deleteUnused = [&](uint16_t kind, const std::vector<uint32_t>& unused) {
        IndexNode* list = nullptr;
        for (uint32_t n : unused)
            PushIndex(&list, n);
        if (kind == 3 && unused.size() > 5000 && set->sideDefCount > 10000)
            InfoBox(owner, "Please Wait while %d unused sidedefs are removed\n\nPress OK to continue",
                    (int)unused.size());
        DeleteObjectList(set, kind, &list);
        deleted += (int32_t)unused.size();
    };
    std::vector<uint32_t> unused;
    FindVertexReferenceErrors(*set, &unused);
    deleteUnused(4, unused);
    unused.clear();
    // Sidedefs go before sectors, because a deleted sidedef takes its sector reference with it.
    // The vector is shared by the three kinds and must be cleared between them, or numbers of one
    // kind would be deleted as another.
    FindSideDefReferenceErrors(*set, 0, &unused);
    deleteUnused(3, unused);
    unused.clear();
    FindSectorReferenceErrors(*set, &unused);
    deleteUnused(8, unused);
    return deleted;
}

CheckToolHooks gCheckToolHooks;

// Works through the pairs found at the start and keeps their numbers right itself instead of
// searching again. Only Cancel gives 1; merges made before it stay.
uint16_t CheckVertexDuplicates(HWND owner, ObjectSet* set, uint16_t withQuestions)
{
    if (withQuestions)
        SetCheckStatus(owner, "Checking Vertex Duplicates");
    std::vector<VertexPair> pairs = FindDuplicateVertexes(*set);
    int merged = 0;
    for (size_t i = 0; i < pairs.size(); i++) {
        const VertexPair p = pairs[i];
        if (withQuestions) {
            std::string text = FormatText("Vertex %u and %u share the same Coordinates", p.keep, p.merge);
            if (CheckListMode())
                AddErrorListEntry(4, p.keep, text.c_str());
            else
                gErrorLogCount++;
            int answer = MessageWindow(owner, MSGW_YESCANCELNO | MSGW_CENTER_LINES, "Vertex", text.c_str(), "",
                                       "Merge the Vertices?", "", "To see what's going on, cancel and then",
                                       "drag one of them away (either the vertex or an",
                                       "adjacent LineDef) and then Delete by inspection!", "",
                                       "Press Cancel to see Vertex", "", "(Vertex Merge option set in F5)", nullptr);
            // Earlier merges have renumbered the level, so the map view is reset before it is told
            // to show p.keep.
            if (answer == 0) {
                if (merged)
                    ResetCurrentObject(owner, 1, 1, 1, 1);
                ShowCheckObject(4, p.keep);
                return 1;
            }
            if (answer != 1)
                continue;
        }
        // The hook takes a list but no set, so it can only work on the level being edited. For
        // another set the pairs are at most reported.
        if (!gCheckToolHooks.mergeVertices || set != &gLevel)
            continue;
        // The order of the pushes matters: the hook merges into the first vertex of the list, and
        // keep has to be that one.
        IndexNode* list = nullptr;
        PushIndex(&list, p.merge);
        PushIndex(&list, p.keep);
        gCheckToolHooks.mergeVertices(&list);
        merged = 1;
        // The merged vertex is gone: the numbers above it moved down.
        for (size_t k = i + 1; k < pairs.size(); k++) {
            if (pairs[k].keep > p.merge)
                pairs[k].keep--;
            if (pairs[k].merge > p.merge)
                pairs[k].merge--;
        }
    }
    if (merged && withQuestions)
        ResetCurrentObject(owner, 1, 1, 1, 1);
    return 0;
}

namespace {

// The linedefs sorted into square cells by the box each spans, so the
// search for vertexes on linedefs only asks LineDefTouchesBox about lines
// near a vertex. Vertex coordinates are whole numbers: a vertex outside a
// line's box is at least a unit away from it.
class LineCells {
public:
    // Enters the linedef in every cell its box overlaps: x 100 to 300 with y 0 to 10 goes into
    // cells (0,0) and (1,0). A linedef with a broken vertex gets an empty box and no cell, but
    // still takes its place in boxes_, so Count stays in step with the linedef numbers.
    void Add(int32_t L)
    {
        if ((int32_t)boxes_.size() <= L)
            boxes_.resize(L + 1, Box{1, 1, 0, 0});
        boxes_[L] = BoxOf(L);
        const Box& b = boxes_[L];
        if (b.x1 > b.x2)
            return;
        for (int32_t cx = Cell(b.x1); cx <= Cell(b.x2); cx++)
            for (int32_t cy = Cell(b.y1); cy <= Cell(b.y2); cy++)
                cells_[Key(cx, cy)].push_back(L);
    }
    // A line's box after it was cut shorter (its cells still cover it).
    void Shrink(int32_t L) { boxes_[L] = BoxOf(L); }
    // The linedefs whose box holds one of the points, in number order.
    std::vector<int32_t> Near(const Vertex& p, const Vertex& q) const
    {
        // Candidates are chosen by cell, which is wider than their boxes, so the caller still has
        // to ask Holds. A linedef can come in through both points, hence the sort and unique.
        std::vector<int32_t> out;
        for (const Vertex& v : {p, q}) {
            auto it = cells_.find(Key(Cell(v.x), Cell(v.y)));
            if (it != cells_.end())
                out.insert(out.end(), it->second.begin(), it->second.end());
        }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }
    // The edges belong to the box. A horizontal linedef at y 64 has y1 and y2 both 64 and would
    // otherwise hold no vertex at all.
    bool Holds(int32_t L, const Vertex& p) const
    {
        const Box& b = boxes_[L];
        return p.x >= b.x1 && p.x <= b.x2 && p.y >= b.y1 && p.y <= b.y2;
    }
    int32_t Count() const { return (int32_t)boxes_.size(); }

private:
    struct Box {
        int32_t x1, y1, x2, y2;
    };
    // Rounds down on both sides of zero, where plain division would put -1 and 1 in the same cell:
    // 255 gives 0, -1 and -256 give -1, -257 gives -2.
    static int32_t Cell(int32_t v) { return v >= 0 ? v / 256 : -((-v + 255) / 256); }
    // Unique while cy stays small against 1000003; 16-bit coordinates give cells from -128 to 127
    // only.
    static int64_t Key(int32_t cx, int32_t cy) { return (int64_t)cx * 1000003 + cy; }
    // Reads gLevel as it is now, so a box is right only until its linedef changes; Shrink takes it
    // anew.
    static Box BoxOf(int32_t L)
    {
        const LineDef& l = gLevel.lineDefs[L];
        if (!ValidVertex(gLevel, l.startVertex) || !ValidVertex(gLevel, l.endVertex))
            return {1, 1, 0, 0};  // holds nothing
        const Vertex& a = gLevel.vertexes[l.startVertex];
        const Vertex& b = gLevel.vertexes[l.endVertex];
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
    std::vector<Box> boxes_;
    std::unordered_map<int64_t, std::vector<int32_t>> cells_;
};

}  // namespace

// Takes the two ends of each linedef and looks for other linedefs passing through them. Esc ends
// the walk with -1, the same result as a full run.
int32_t CheckVertexOnLinedef(HWND owner)
{
    LineCells cells;
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        // The first round enters all linedefs. Later rounds add the halves made by splits, which
        // the outer loop also reaches, as it reads lineDefCount afresh.
        while (cells.Count() < gLevel.lineDefCount)  // the lines splits added
            cells.Add(cells.Count());
        if (EscapePressed())
            break;
        const uint32_t a = gLevel.lineDefs[i].startVertex, b = gLevel.lineDefs[i].endVertex;
        if (!ValidVertex(gLevel, a) || !ValidVertex(gLevel, b))
            continue;
        for (int32_t j : cells.Near(gLevel.vertexes[a], gLevel.vertexes[b])) {
            const LineDef l = gLevel.lineDefs[j];
            // Passes over linedefs that share a vertex with linedef i, and i itself, which is
            // among its own candidates.
            if (l.startVertex == a || l.endVertex == a || l.startVertex == b || l.endVertex == b)
                continue;
            for (uint32_t v : {a, b}) {
                const Vertex p = gLevel.vertexes[v];
                // The cheap box test goes first. The 0.2 unit square then allows for slanted
                // linedefs that miss whole coordinates: one from (0,0) to (1000,1) is at y 0.05
                // over x 50, so a vertex at (50,0) counts as on it.
                if (!cells.Holds(j, p) || !LineDefTouchesBox(j, p.x - 0.1, p.y - 0.1, p.x + 0.1, p.y + 0.1))
                    continue;
                std::string text = FormatText("Vertex %d is on LineDef %d", (int)v, j);
                if (CheckListMode())
                    AddErrorListEntry(4, v, text.c_str());
                else
                    gErrorLogCount++;
                int answer = MessageWindow(owner, MSGW_YESCANCELNO | MSGW_CENTER_LINES, "Vertex", text.c_str(), "",
                                           "Do you want to split the LineDef there?", nullptr);
                if (answer == 0)
                    return (int32_t)v;
                if (answer == 1 && gCheckToolHooks.splitLineAtVertex) {
                    gCheckToolHooks.splitLineAtVertex((uint32_t)j, v);
                    // Linedef j now ends at v, so the test of the other vertex must use the
                    // shorter box.
                    cells.Shrink(j);
                }
            }
        }
    }
    return -1;
}

uint32_t CheckVertexOverlap(HWND owner, ObjectSet* set)
{
    // gSelection holds numbers of the current mode's objects, so outside mode 4 they would be
    // taken for vertexes wrongly.
    if (gSelection && gEditMode != 4) {
        ErrorBox(owner, "In Vertex Mode, Select Vertexes area to include\nin the area to check (use Drag Select tool)");
        return 0;
    }
    std::vector<uint32_t> vertexes;
    for (const IndexNode* n = gSelection; n; n = n->next)
        if (ValidVertex(*set, n->value))
            vertexes.push_back(n->value);
    // Without a selection the whole level is checked; a negative count is treated as none.
    if (!gSelection) {
        vertexes.resize(std::max(set->vertexCount, 0));
        std::iota(vertexes.begin(), vertexes.end(), 0u);
    }
    if (vertexes.size() < 2) {
        ErrorBox(owner, "You need to select at least 2 Vertexes");
        return 0;
    }
    // Sorting brings equal positions side by side, so comparing neighbours is enough. Of three
    // vertexes on one spot, the first two enter overlap.
    std::stable_sort(vertexes.begin(), vertexes.end(),
                     [&](uint32_t a, uint32_t b) { return CompareVertexPositions(*set, a, b) < 0; });
    std::vector<uint32_t> overlap;
    for (size_t i = 0; i + 1 < vertexes.size(); i++) {
        const Vertex& a = set->vertexes[vertexes[i]];
        const Vertex& b = set->vertexes[vertexes[i + 1]];
        if (a.x == b.x && a.y == b.y)
            overlap.push_back(vertexes[i]);
    }
    if (overlap.empty()) {
        InfoBox(owner, "No vertices Overlap");
        return 0;
    }
    std::string count = FormatText("%d vertices overlap", (int)overlap.size());
    if (MessageWindow(owner, MSGW_QUESTION | MSGW_CENTER_LINES, "Vertex Overlap", count.c_str(), "",
                      "Separate the Vertices?", nullptr) != 1)
        return 0;
    PushUndo(0);
    // Each listed vertex stays and pushes the others off its spot. With A, B and C at (0,0), A
    // moves B and C to (2,2), then B, read at its new place, moves C to (4,4).
    for (uint32_t v : overlap) {
        Vertex here = set->vertexes[v];
        for (int32_t o = 0; o < set->vertexCount; o++) {
            Vertex& w = set->vertexes[o];
            if ((uint32_t)o == v || w.x != here.x || w.y != here.y)
                continue;
            // In 32 bits, kept within the map's 16-bit coordinates.
            w.x = (int16_t)std::min<int32_t>(w.x + 2, 32767);
            w.y = (int16_t)std::min<int32_t>(w.y + 2, 32767);
        }
    }
    BumpChangeCounter(&set->changes);
    BumpChangeCounter(&set->geometryChanges);
    return 1;
}

uint32_t CheckLinedefOverlap(HWND owner, ObjectSet* set)
{
    if (gSelection && gEditMode != 2) {
        ErrorBox(owner, "In LineDef Mode, Select LineDef area to include\nin the area to check (use Drag Select tool)");
        return 0;
    }
    std::vector<uint32_t> selected;
    for (const IndexNode* n = gSelection; n; n = n->next)
        if (n->value < (uint32_t)set->lineDefCount)
            selected.push_back(n->value);
    std::vector<uint32_t> found;
    for (size_t i = 0; i < selected.size(); i++) {
        const LineDef& s = set->lineDefs[selected[i]];
        for (size_t j = i + 1; j < selected.size(); j++) {
            const LineDef& t = set->lineDefs[selected[j]];
            // The direction does not matter: 3 to 8 and 8 to 3 are the same pair.
            int same = (s.startVertex == t.startVertex && s.endVertex == t.endVertex) ||
                       (s.startVertex == t.endVertex && s.endVertex == t.startVertex);
            // Only the later linedef is listed, so the first of a group keeps its vertexes. Of
            // three alike, the third is met twice, and the search keeps it from being listed
            // twice.
            if (same && std::find(found.begin(), found.end(), selected[j]) == found.end())
                found.push_back(selected[j]);
        }
    }
    if (found.empty()) {
        InfoBox(owner, "No LineDefs Share Vertexes");
        return 0;
    }
    std::string count = FormatText("%d LineDefs share the same Vertexes ", (int)found.size());
    if (MessageWindow(owner, MSGW_QUESTION | MSGW_CENTER_LINES, "LineDef Overlap", count.c_str(), "",
                      "Separate the LineDefs?", nullptr) != 1)
        return 0;
    PushUndo(0);
    // The new vertexes have the old positions, so the linedefs still lie on each other but can now
    // be dragged apart. Both ends are copied out first, as appending may move the vertex array.
    for (uint32_t t : found) {
        Vertex start = set->vertexes[set->lineDefs[t].startVertex];
        Vertex end = set->vertexes[set->lineDefs[t].endVertex];
        AppendVertex(set, &start);
        set->lineDefs[t].startVertex = (uint32_t)(set->vertexCount - 1);
        AppendVertex(set, &end);
        set->lineDefs[t].endVertex = (uint32_t)(set->vertexCount - 1);
    }
    BumpChangeCounter(&set->changes);
    BumpChangeCounter(&set->geometryChanges);
    return 1;
}
