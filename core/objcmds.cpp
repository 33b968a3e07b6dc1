// objcmds.cpp - deletion and bulk edits of the selection.
#include "core/objcmds.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/gamedefs.h"
#include "core/locate.h"
#include "core/objhooks.h"
#include "core/objprim.h"
#include "core/undo.h"
#include "core/wad.h"
#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "common/utils_window.h"

// Deletes, merges, clones, resets, flips and moves level records that linked lists name by number.
// DeleteSelectedObjects hands vertex joins to DeleteVertexJoinLineDefs, which works one vertex at
// a time through JoinAtVertex; CloneFirstSelected hands linedefs to CloneSides. MoveObjectsTo
// needs two calls: one without a list stores gMoveReference, and a later one with a list moves by
// the distance from it. Deleting can renumber records, so a list is not to be used again once the
// records it names are gone.
int32_t gMoveReference[2];

namespace {

constexpr uint16_t ASK_CENTERED = uint16_t(MSGW_QUESTION) | uint16_t(MSGW_CENTER_LINES);
constexpr uint16_t INFO_CENTERED = uint16_t(MSGW_INFO) | uint16_t(MSGW_CENTER_LINES);

int32_t ListLength(const IndexNode* list)
{
    int32_t n = 0;
    for (; list; list = list->next)
        n++;
    return n;
}

void FreeSelection(IndexNode** selection) { FreeIndexList(selection); }

}  // namespace

int DeleteSelectedObjects(HWND window, uint16_t mode, IndexNode** selection, int32_t current, uint16_t variant)
{
    // current must name an object even when a selection exists: -1 ends the command before the
    // selection is looked at.
    if (current == -1)
        return 0;
    if (mode == OBJ_VERTEXES) {
        int join = gEditorSettings.vertexDeleteJoin != 0;
        // Only the local copy is inverted, so the stored setting holds for the next deletion: with
        // the setting on, variant 4 gives join 0 this once.
        if (variant == 4)
            join = !join;
        PushUndo(0);
        if (join) {
            IndexNode* local = nullptr;
            if (*selection) {
                DeleteVertexJoinLineDefs(*selection);
                // The vertexes named are gone or renumbered.
                FreeSelection(selection);
            } else {
                PushIndex(&local, (uint32_t)current);
                DeleteVertexJoinLineDefs(local);
                FreeIndexList(&local);
            }
        } else {
            if (!*selection)
                PushIndex(selection, (uint32_t)current);
            DeleteObjectList(&gLevel, OBJ_VERTEXES, selection);
        }
        return 1;
    }
    std::string first =
        *selection ? FormatText("Do you really want to delete %d %ss?", ListLength(*selection), GetObjectTypeName(mode))
                   : FormatText("Do you really want to delete 1 %s?", GetObjectTypeName(mode));
    if (mode != OBJ_THINGS && !gEditorSettings.expertMode &&
        MessageWindow(window, ASK_CENTERED, "Delete", first.c_str(), "", "This also deletes the objects bound to them",
                      (const char*)nullptr) == 0)
        return 0;
    PushUndo(0);
    gEditorState = 0;
    if (*selection) {
        DeleteObjectsWithWaitCursor(0, &gLevel, mode, selection);
    } else {
        IndexNode* local = nullptr;
        PushIndex(&local, (uint32_t)current);
        DeleteObjectsWithWaitCursor(0, &gLevel, mode, &local);
    }
    gEditorState = 1;
    return 1;
}

void DeleteLineDefsJoinSectors(IndexNode** list)
{
    if (!*list) {
        std::string text = FormatText("Select at least %d %ss", 1, "LineDef");
        MessageWindow(gMainWindow, INFO_CENTERED, "Select", text.c_str(), (const char*)nullptr);
        return;
    }
    auto bound = [](uint32_t side) { return SideSector(gLevel, side) >= 0; };
    // Every line is checked before the first merge, so one bad line refuses the whole command with
    // nothing half done.
    for (IndexNode* n = *list; n; n = n->next) {
        const LineDef& l = gLevel.lineDefs[n->value];
        if (l.frontSide == LINE_SIDE_NONE || l.backSide == LINE_SIDE_NONE) {
            ErrorBox(gMainWindow, "LineDef %d has only one side", (int)n->value);
            return;
        }
        if (!bound(l.frontSide) || !bound(l.backSide)) {
            ErrorBox(gMainWindow, "LineDef %d has 2 sides,\nbut 1 side is not bound to a Sector", (int)n->value);
            return;
        }
    }
    // Without the sector merge of the editing tools the lines stay: deleting
    // them alone would open a hole between two sectors.
    if (!gObjectHooks.mergeSelectedSectors)
        return;
    for (IndexNode* n = *list; n; n = n->next) {
        // The sector numbers are read afresh on each turn, since an earlier merge may have changed
        // the sector these sides belong to.
        const LineDef& l = gLevel.lineDefs[n->value];
        uint32_t s1 = gLevel.sideDefs[l.frontSide].sector;
        uint32_t s2 = gLevel.sideDefs[l.backSide].sector;
        IndexNode* sectors = nullptr;
        PushIndex(&sectors, s2);
        if (s1 != s2)
            PushIndex(&sectors, s1);
        gObjectHooks.mergeSelectedSectors(&sectors);
        FreeIndexList(&sectors);
    }
    // The linedefs go last: the loop still needs their numbers and sides to find the sectors.
    DeleteObjectList(&gLevel, OBJ_LINEDEFS, list);
}

namespace {

// Asks whether to delete every line of a vertex whose lines cannot merge.
int AskDeleteVertexLines(uint32_t v, const std::vector<int32_t>& lines)
{
    std::string count = FormatText("Vertex %d connects to %d lines", (int)v, (int)lines.size());
    std::string numbers = "Numbered";
    for (int32_t l : lines) {
        // The length is tested before a number is added, so the text can run past 60. With
        // three-digit numbers, 14 of them make 8 + 14 * 4 = 64 characters, and a 15th line becomes
        // the dots.
        if (numbers.size() > 60) {
            numbers += "...";
            break;
        }
        numbers += FormatText(" %d", (int)l);
    }
    return MessageWindow(gMainWindow, ASK_CENTERED, "delete vertex", count.c_str(), numbers.c_str(), "",
                         "They do not point the right direction to merge",
                         "Instead of merging, delete all lines connected to it?", (const char*)nullptr);
}

// Counts the lines that start and end at v. An end vertex goes with its one line, a line in and a
// line out become one, and other cases are put to the user: two lines that both start at v give
// starts 2 and ends 0, and one would have to be turned round to merge.
void JoinAtVertex(uint32_t v)
{
    std::vector<int32_t> lines;
    int32_t starts = 0, ends = 0, S = -1, E = -1;
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        if (l.startVertex != v && l.endVertex != v)
            continue;
        lines.push_back(i);
        if (l.startVertex == v) {
            starts++;
            S = i;
        }
        if (l.endVertex == v) {
            ends++;
            E = i;
        }
    }
    if ((starts == 0 && ends == 1) || (ends == 0 && starts == 1)) {
        DeleteObject(&gLevel, OBJ_VERTEXES, (int32_t)v);
    } else if (starts == 1 && ends == 1) {
        // E now runs over both; S, the only other line at v, goes with v.
        gLevel.lineDefs[E].endVertex = gLevel.lineDefs[S].endVertex;
        DeleteObject(&gLevel, OBJ_VERTEXES, (int32_t)v);
        BumpChangeCounter(&gLevel.geometryChanges);
        BumpChangeCounter(&gLevel.changes);
    } else if (AskDeleteVertexLines(v, lines)) {
        DeleteObject(&gLevel, OBJ_VERTEXES, (int32_t)v);
    }
}

}  // namespace

// Each vertex's lines are searched anew, so a chain folds up step by step: 3 to 7, 7 to 9, 9 to 4,
// with 7 and 9 listed, becomes 3 to 9, 9 to 4, and then 3 to 4.
void DeleteVertexJoinLineDefs(const IndexNode* list)
{
    // Vertex numbers stay valid while the list is worked through.
    gDeleteUnusedVertices = 0;
    IndexNode* processed = nullptr;
    for (const IndexNode* n = list; n; n = n->next) {
        if (n->value >= (uint32_t)gLevel.vertexCount)
            continue;
        PushIndex(&processed, n->value);
        JoinAtVertex(n->value);
    }
    // Only now may vertexes be removed and numbers shift. The switch then goes to 1, whatever it
    // held before the call.
    DeleteUnusedVertices(&gLevel, processed);
    FreeIndexList(&processed);
    gDeleteUnusedVertices = 1;
}

namespace {

// Linedefs: the chosen side of every listed linedef that has one, head first.
int CloneSides(HWND window, const IndexNode* lines, const IndexNode* givenSides)
{
    std::vector<uint32_t> sides;
    if (givenSides) {
        for (const IndexNode* n = givenSides; n; n = n->next)
            sides.push_back(n->value);
    } else {
        int first = MessageWindow(window, ASK_CENTERED, "Clone SideDef", "Clone SideDef 1?", "N = SideDef 2",
                                  (const char*)nullptr);
        const LineDef& source = gLevel.lineDefs[lines->value];
        // The head must have the chosen side. Without this test sides[0] would come from the next
        // line that has one, and the wrong line would be the source.
        if ((first ? source.frontSide : source.backSide) == LINE_SIDE_NONE)
            return 0;
        for (const IndexNode* n = lines; n; n = n->next) {
            const LineDef& l = gLevel.lineDefs[n->value];
            uint32_t s = first ? l.frontSide : l.backSide;
            if (s != LINE_SIDE_NONE)
                sides.push_back(s);
        }
    }
    if (sides.empty() || sides[0] >= (uint32_t)gLevel.sideDefCount)
        return 0;
    PushUndo(0);
    const SideDef source = gLevel.sideDefs[sides[0]];
    for (size_t i = 1; i < sides.size(); i++) {
        if (sides[i] >= (uint32_t)gLevel.sideDefCount)
            continue;
        SideDef& s = gLevel.sideDefs[sides[i]];
        // The names are fixed 8-byte fields that need not end in NUL, so they are copied whole.
        // The offsets are left out: each target keeps its own.
        memcpy(s.upper, source.upper, 8);
        memcpy(s.lower, source.lower, 8);
        memcpy(s.middle, source.middle, 8);
        s.sector = source.sector;
    }
    BumpChangeCounter(&gLevel.geometryChanges);
    return 1;
}

}  // namespace

void CloneFirstSelected(HWND window, const IndexNode* list)
{
    uint16_t mode = gEditMode;
    if (mode != OBJ_THINGS && mode != OBJ_LINEDEFS && mode != OBJ_SECTORS)
        return;
    const IndexNode* objects = list ? list : gSelection;
    // An empty list has length 0 and stops here, so the head can be read after this; a lone object
    // has nothing to copy to.
    if (ListLength(objects) < 2 || objects->value == 0xFFFFFFFFu)
        return;
    uint32_t source = objects->value;
    int changed = 0;
    if (mode == OBJ_THINGS) {
        PushUndo(0);
        for (const IndexNode* n = objects->next; n; n = n->next)
            gLevel.things[n->value].type = gLevel.things[source].type;
        changed = 1;
    } else if (mode == OBJ_SECTORS) {
        PushUndo(0);
        const Sector s = gLevel.sectors[source];
        for (const IndexNode* n = objects->next; n; n = n->next) {
            Sector& t = gLevel.sectors[n->value];
            memcpy(t.ceilingFlat, s.ceilingFlat, 8);
            memcpy(t.floorFlat, s.floorFlat, 8);
            t.light = s.light;
            t.ceilingHeight = s.ceilingHeight;
            t.floorHeight = s.floorHeight;
        }
        changed = 1;
    } else {
        changed = list ? CloneSides(window, nullptr, list) : CloneSides(window, objects, nullptr);
    }
    if (changed) {
        PlayEventSound(gEditorSettings.swish2Sound);
        BumpChangeCounter(&gLevel.changes);
    }
}

int NormalizeObjectList(uint16_t mode, const IndexNode* list)
{
    if (mode != OBJ_THINGS && mode != OBJ_LINEDEFS && mode != OBJ_SECTORS)
        return 0;
    for (const IndexNode* n = list; n; n = n->next) {
        if (mode == OBJ_THINGS) {
            Thing& t = gLevel.things[n->value];
            t.z = 0;
            t.tid = 0;
            t.special = 0;
            memset(t.args, 0, sizeof t.args);
        } else if (mode == OBJ_LINEDEFS) {
            LineDef& l = gLevel.lineDefs[n->value];
            // tag holds the first Hexen argument and args the other four, so both must be cleared
            // to reset all five.
            l.tag = 0;
            l.special = 0;
            memset(l.args, 0, sizeof l.args);
        } else {
            Sector& s = gLevel.sectors[n->value];
            s.tag = 0;
            s.special = 0;
        }
    }
    BumpChangeCounter(&gLevel.changes);
    return 1;
}

// Doom's first side lies to the right of the line from start to end. Mode 0 turns the line, so its
// sidedefs change places on the map; mode 2 also swaps the sides, so on a two-sided line each
// sidedef stays where it was.
void FlipLineDefs(ObjectSet* set, const IndexNode* list, uint16_t mode)
{
    for (const IndexNode* n = list; n; n = n->next) {
        LineDef& l = set->lineDefs[n->value];
        if (mode == 0 || mode == 2)
            std::swap(l.startVertex, l.endVertex);
        // A one-sided linedef keeps its only side as the first: a line
        // without one is no valid level data.
        if ((mode == 1 || mode == 2) && l.backSide != LINE_SIDE_NONE)
            std::swap(l.frontSide, l.backSide);
    }
    BumpChangeCounter(&gLevel.geometryChanges);
    BumpChangeCounter(&gLevel.changes);
}

namespace {

int InMap(int32_t v) { return v >= -MAP_COORD_LIMIT && v <= MAP_COORD_LIMIT; }

// Where a vertex coordinate c lands by the move d on grid g (0: none).
int32_t MovedCoordinate(uint16_t kind, int32_t c, int32_t d, int32_t g)
{
    // The division drops the remainder toward zero, which puts an off-grid vertex on the grid:
    // with d 8 and g 8, c 13 gives 21 / 8 * 8 = 16 and c -13 gives -5 / 8 * 8 = 0. A g of 0 must
    // not reach the division.
    if (kind == OBJ_VERTEXES && g)
        return ((c + d) / g) * g;
    return c + d;
}

}  // namespace

int MoveObjectsTo(uint16_t kind, const IndexNode* list, int32_t x, int32_t y, int32_t grid)
{
    int32_t g = gEditorSettings.snapToGrid && grid ? grid : 0;
    x = SnapValue(x, g);
    y = SnapValue(y, g);
    if (!list) {
        gMoveReference[0] = x;
        gMoveReference[1] = y;
        return 1;
    }
    int32_t dx = x - gMoveReference[0], dy = y - gMoveReference[1];
    if (dx == 0 && dy == 0)
        return 0;
    // Kind 0 only asks whether the point has left the reference; nothing is moved.
    if (kind == 0)
        return 1;
    if (kind == OBJ_VERTEXES && g) {
        // The reference may have been stored under another grid or with snapping off, so the
        // distance need not be a multiple of g yet.
        dx = SnapValue(dx, g);
        dy = SnapValue(dy, g);
    }
    // Nothing moves when anything would leave the map: a vertex past the
    // 16-bit range would wrap round to the other side.
    for (const IndexNode* n = list; n; n = n->next) {
        if (kind == OBJ_THINGS) {
            const Thing& t = gLevel.things[n->value];
            if (!InMap(t.x + dx) || !InMap(t.y + dy))
                return 0;
        } else if (kind == OBJ_VERTEXES || kind == 0xFFFF) {
            const Vertex& v = gLevel.vertexes[n->value];
            // The same function computes the test here and the store below, so what is checked is
            // what gets written, rounding included.
            if (!InMap(MovedCoordinate(kind, v.x, dx, g)) || !InMap(MovedCoordinate(kind, v.y, dy, g)))
                return 0;
        }
    }
    BumpChangeCounter(&gLevel.changes);
    if (kind != OBJ_THINGS)
        BumpChangeCounter(&gLevel.geometryChanges);
    for (const IndexNode* n = list; n; n = n->next) {
        if (kind == OBJ_THINGS) {
            gLevel.things[n->value].x += dx;
            gLevel.things[n->value].y += dy;
        } else if (kind == OBJ_VERTEXES || kind == 0xFFFF) {
            Vertex& v = gLevel.vertexes[n->value];
            v.x = (int16_t)MovedCoordinate(kind, v.x, dx, g);
            v.y = (int16_t)MovedCoordinate(kind, v.y, dy, g);
            ExtendLevelBounds((int32_t)n->value);
        }
    }
    // gMoveReference stays as it was: a caller that moves in steps has to store the new point
    // before the next one.
    return 1;
}
