// objprim.cpp - inserting and deleting level objects.
#include "core/objprim.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/iwad.h"
#include "core/objhooks.h"
#include "core/wad.h"
#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/controltexture.h"
#include "common/gdidraw.h"
#include "common/gdires.h"
#include "common/progress.h"
#include "common/utils.h"
#include "common/utils_window.h"
#include "platform/window.h"

// Inserts and deletes single map objects while keeping the numbers by which linedefs, sidedefs,
// vertexes and sectors refer to one another correct. A deletion enters at DeleteObject, which
// checks the number and picks the routine for the type; that routine mends or removes what refers
// to the object and drops its record through RemoveRecord. These routines call back into
// DeleteObject for dependent objects, so a list being worked through sits in a TrackedList, which
// RemoveRecord renumbers by way of NoteRemoved. An insertion grows the array by one zeroed record
// and then fills it. Change counters and gObjectHooks report the edits upward.
ObjectHooks gObjectHooks;
int32_t gDeleteUnusedVertices = 1;

namespace {

// A list of object numbers that follows its objects through deletions:
// while it lives, every removal of an object of its type turns an entry
// naming that object into -1 and lowers the entries above it. Lists nest
// (a cascade inside a cascade), so they form a stack.
struct TrackedList {
    uint16_t type;
    std::vector<int32_t> values;
    // The list that was on top when this one was made, null for the outermost; NoteRemoved follows
    // it to reach every live list.
    TrackedList* outer;
    TrackedList(uint16_t t, std::vector<int32_t> v);
    ~TrackedList();
};

// Top of the stack of live lists, null when there is none. Each list puts the old top back as it
// dies, so lists must be locals that end in the reverse order of their making.
TrackedList* gTracked = nullptr;

TrackedList::TrackedList(uint16_t t, std::vector<int32_t> v)
    : type(t)
    , values(std::move(v))
    , outer(gTracked)
{
    // The stack holds this object's address, so a TrackedList must stay where it was built: a copy
    // would not be on the stack and would not be renumbered.
    gTracked = this;
}

TrackedList::~TrackedList() { gTracked = outer; }

// Example: a list {3, 5, 7} becomes {3, -1, 6} when object 5 goes. An entry already at -1 stays
// there, since n is a real number and -1 is neither equal to it nor above it.
void NoteRemoved(uint16_t type, int32_t n)
{
    for (TrackedList* t = gTracked; t; t = t->outer) {
        if (t->type != type)
            continue;
        for (int32_t& v : t->values) {
            if (v == n)
                v = -1;
            else if (v > n)
                v--;
        }
    }
}

int32_t CountOf(const ObjectSet* set, uint16_t type)
{
    switch (type) {
    case OBJ_THINGS: return set->thingCount;
    case OBJ_LINEDEFS: return set->lineDefCount;
    case OBJ_SIDEDEFS: return set->sideDefCount;
    case OBJ_VERTEXES: return set->vertexCount;
    case OBJ_SECTORS: return set->sectorCount;
    }
    return 0;
}

// Closes the gap of record n and shrinks the array by one.
template <typename T> void CloseGap(T* array, int32_t count, int32_t n)
{
    // With count 5 and n 2, two records move: 3 and 4 become 2 and 3. The last record needs no
    // move. The count is still the old one here; RemoveRecord has ResizeObject lower it
    // afterwards.
    if (n + 1 < count)
        memmove(&array[n], &array[n + 1], sizeof(T) * (size_t)(count - n - 1));
}

// Drops the bare record and mends no reference to it, so callers fix linedefs and sidedefs
// themselves. The gap must be closed before ResizeObject cuts the end off, or the last object
// would be lost instead of object n.
void RemoveRecord(ObjectSet* set, uint16_t type, int32_t n)
{
    switch (type) {
    case OBJ_THINGS: CloseGap(set->things, set->thingCount, n); break;
    case OBJ_LINEDEFS: CloseGap(set->lineDefs, set->lineDefCount, n); break;
    case OBJ_SIDEDEFS: CloseGap(set->sideDefs, set->sideDefCount, n); break;
    case OBJ_VERTEXES: CloseGap(set->vertexes, set->vertexCount, n); break;
    case OBJ_SECTORS: CloseGap(set->sectors, set->sectorCount, n); break;
    }
    ResizeObject((int16_t)type, -1);
    NoteRemoved(type, n);
}

void ClickRefusal() { PlayEventSound(gEditorSettings.click1Sound); }

void ShowChanged()
{
    if (gObjectHooks.showStatusChanged)
        gObjectHooks.showStatusChanged();
}

// Deletes exactly the objects named (first occurrence of each, in order).
void DeleteObjectValues(ObjectSet* set, uint16_t type, const std::vector<int32_t>& named)
{
    std::vector<int32_t> unique;
    for (int32_t v : named)
        if (v >= 0 && std::find(unique.begin(), unique.end(), v) == unique.end())
            unique.push_back(v);
    // Example: for {2, 5}, deleting 2 turns the list into {-1, 4}, and the next round deletes 4,
    // which is the object that was 5. An entry taken by an earlier cascade reads -1 and is passed
    // over.
    TrackedList list(type, std::move(unique));
    for (size_t i = 0; i < list.values.size(); i++)
        if (list.values[i] >= 0)
            DeleteObject(set, type, list.values[i]);
}

void DeleteUnusedVertexValues(ObjectSet* set, const std::vector<int32_t>& named)
{
    // One pass over the linedefs marks every vertex in use. The marks can be made once because the
    // loop below removes no linedef, so a vertex unused now stays unused. An end number outside
    // the array is skipped instead of being marked.
    std::vector<char> used((size_t)set->vertexCount, 0);
    for (int32_t i = 0; i < set->lineDefCount; i++) {
        const LineDef& l = set->lineDefs[i];
        if (l.startVertex < (uint32_t)set->vertexCount)
            used[l.startVertex] = 1;
        if (l.endVertex < (uint32_t)set->vertexCount)
            used[l.endVertex] = 1;
    }
    std::vector<int32_t> unused;
    for (int32_t v : named)
        if (v >= 0 && v < set->vertexCount && !used[v] && std::find(unused.begin(), unused.end(), v) == unused.end())
            unused.push_back(v);
    TrackedList list(OBJ_VERTEXES, std::move(unused));
    int32_t deleted = 0;
    for (size_t i = 0; i < list.values.size(); i++) {
        int32_t v = list.values[i];
        if (v < 0)
            continue;
        // No linedef names v itself, so only the numbers above it need lowering: with v 5, a line
        // from 3 to 9 becomes 3 to 8. DeleteObject is not used here, as its vertex case would come
        // back to this function.
        for (int32_t j = 0; j < set->lineDefCount; j++) {
            LineDef& l = set->lineDefs[j];
            if (l.startVertex != LINE_SIDE_NONE && l.startVertex > (uint32_t)v)
                l.startVertex--;
            if (l.endVertex != LINE_SIDE_NONE && l.endVertex > (uint32_t)v)
                l.endVertex--;
        }
        RemoveRecord(set, OBJ_VERTEXES, v);
        // Counted after the references and the record are both done, so a repaint at this point
        // sees matching numbers. The first pump comes at the 101st vertex, the next at the 202nd.
        if (++deleted % 101 == 0)
            PumpOnePaintMessage();  // keeps the window painted in long work
    }
}

std::vector<int32_t> ListValues(const IndexNode* list)
{
    std::vector<int32_t> values;
    for (const IndexNode* n = list; n; n = n->next)
        values.push_back((int32_t)n->value);
    return values;
}

int UsesSide(const LineDef& l, uint32_t side) { return l.frontSide == side || l.backSide == side; }

void DeleteLineDef(ObjectSet* set, int32_t n)
{
    uint32_t s1 = set->lineDefs[n].frontSide;
    uint32_t s2 = set->lineDefs[n].backSide;
    // One sidedef on both sides is one sidedef: deleting it twice would
    // take the sidedef that moved into its place.
    if (s2 == s1)
        s2 = LINE_SIDE_NONE;
    int usedS1 = 0, usedS2 = 0;
    // Looks for another linedef on either sidedef; a shared sidedef must survive. The search ends
    // early once both are known to be shared.
    for (int32_t i = 0; i < set->lineDefCount && !(usedS1 && usedS2); i++) {
        if (i == n)
            continue;
        if (s1 != LINE_SIDE_NONE && UsesSide(set->lineDefs[i], s1))
            usedS1 = 1;
        if (s2 != LINE_SIDE_NONE && UsesSide(set->lineDefs[i], s2))
            usedS2 = 1;
    }
    if (s1 != LINE_SIDE_NONE && !usedS1) {
        // Deleting s1 moves every later sidedef down: with s1 4 and s2 5, the second sidedef is
        // number 4 afterwards, hence the step down before it is deleted in turn.
        DeleteObject(set, OBJ_SIDEDEFS, (int32_t)s1);
        if (s2 != LINE_SIDE_NONE && s2 > s1)
            s2--;
    }
    if (s2 != LINE_SIDE_NONE && !usedS2)
        DeleteObject(set, OBJ_SIDEDEFS, (int32_t)s2);
    // The ends must be read before the record goes, because slot n then holds the next linedef. A
    // line that starts and ends on one vertex lists it once.
    std::vector<int32_t> ends{(int32_t)set->lineDefs[n].startVertex};
    if (set->lineDefs[n].endVertex != set->lineDefs[n].startVertex)
        ends.push_back((int32_t)set->lineDefs[n].endVertex);
    RemoveRecord(set, OBJ_LINEDEFS, n);
    if (gDeleteUnusedVertices)
        DeleteUnusedVertexValues(set, ends);
}

// Linedefs on this sidedef get LINE_SIDE_NONE and higher numbers drop by one. No linedef is
// removed, so linedef numbers held by DeleteLineDef and DeleteSector stay valid across this call.
void DeleteSideDef(ObjectSet* set, int32_t n)
{
    uint32_t side = (uint32_t)n;
    for (int32_t i = 0; i < set->lineDefCount; i++) {
        LineDef& l = set->lineDefs[i];
        if (l.frontSide == side)
            l.frontSide = LINE_SIDE_NONE;
        else if (l.frontSide != LINE_SIDE_NONE && l.frontSide > side)
            l.frontSide--;
        if (l.backSide == side)
            l.backSide = LINE_SIDE_NONE;
        else if (l.backSide != LINE_SIDE_NONE && l.backSide > side)
            l.backSide--;
    }
    RemoveRecord(set, OBJ_SIDEDEFS, n);
}

// A vertex with linedefs is not removed directly: it goes when the last of its lines is deleted
// and leaves it unused. Only a vertex without lines is passed on by itself. With
// gDeleteUnusedVertices clear, the lines go and the vertex stays.
void DeleteVertex(ObjectSet* set, int32_t n)
{
    std::vector<int32_t> lines;
    for (int32_t i = 0; i < set->lineDefCount; i++)
        if (set->lineDefs[i].startVertex == (uint32_t)n || set->lineDefs[i].endVertex == (uint32_t)n)
            lines.push_back(i);
    std::vector<int32_t> alone;
    if (lines.empty())
        alone.push_back(n);
    DeleteObjectValues(set, OBJ_LINEDEFS, lines);
    if (gDeleteUnusedVertices)
        DeleteUnusedVertexValues(set, alone);
}

void DeleteSector(ObjectSet* set, int32_t n)
{
    // Must be gathered while the sidedefs still name sector n. The numbers remain good until the
    // last step, since deleting sidedefs and the sector record moves no linedef.
    std::vector<int32_t> touching;
    for (int32_t i = 0; i < set->lineDefCount; i++) {
        const LineDef& l = set->lineDefs[i];
        if (SideSector(*set, l.frontSide) == n || SideSector(*set, l.backSide) == n)
            touching.push_back(i);
    }
    std::vector<int32_t> sides;
    for (int32_t j = 0; j < set->sideDefCount; j++) {
        // Sidedefs of other sectors are renumbered at once; those facing n keep its number until
        // they are deleted just below.
        uint32_t& sector = set->sideDefs[j].sector;
        if (sector == (uint32_t)n)
            sides.push_back(j);
        else if (sector != LINE_SIDE_NONE && sector > (uint32_t)n)
            sector--;
    }
    DeleteObjectValues(set, OBJ_SIDEDEFS, sides);
    RemoveRecord(set, OBJ_SECTORS, n);
    std::vector<int32_t> sideless;
    for (int32_t i : touching) {
        LineDef& l = set->lineDefs[i];
        if (l.frontSide == LINE_SIDE_NONE && l.backSide == LINE_SIDE_NONE) {
            sideless.push_back(i);
            continue;
        }
        if (l.frontSide == LINE_SIDE_NONE) {
            // The remaining side becomes the right side.
            l.frontSide = l.backSide;
            l.backSide = LINE_SIDE_NONE;
            // A sidedef faces the right of the direction from start to end. Turning the line round
            // as the left side becomes the right one keeps it facing the same area.
            std::swap(l.startVertex, l.endVertex);
        }
        // Each line left here has lost one side and kept one. In the Doom map format 0x0004 marks
        // a two-sided line and 0x0001 one that blocks, so 0x0004 alone becomes 0x0001.
        l.flags = (uint16_t)((l.flags & ~0x0004) | 0x0001);
    }
    DeleteObjectValues(set, OBJ_LINEDEFS, sideless);
}

int InMapRange(int32_t v) { return v >= -MAP_COORD_LIMIT && v <= MAP_COORD_LIMIT; }

// Grows the array of type by one zeroed record; returns its place.
int32_t GrowByOne(ObjectSet* set, uint16_t type)
{
    // ResizeObject raises the count, so count - 1 is the new record. Callers take their references
    // only after this call, through the array pointer as it then stands.
    ResizeObject((int16_t)type, 1);
    int32_t n = CountOf(set, type) - 1;
    switch (type) {
    case OBJ_THINGS: memset(&set->things[n], 0, sizeof(Thing)); break;
    case OBJ_LINEDEFS: memset(&set->lineDefs[n], 0, sizeof(LineDef)); break;
    case OBJ_SIDEDEFS: memset(&set->sideDefs[n], 0, sizeof(SideDef)); break;
    case OBJ_VERTEXES: memset(&set->vertexes[n], 0, sizeof(Vertex)); break;
    case OBJ_SECTORS: memset(&set->sectors[n], 0, sizeof(Sector)); break;
    }
    return n;
}

void CopyName(char* field, const char* text) { SetLumpNameField(field, text); }

}  // namespace

// For a copy, source must be below the count of its type, as it is not checked here. Vertexes
// ignore source and take only x and y.
int InsertObject(ObjectSet* set, uint16_t type, uint32_t source, int32_t x, int32_t y)
{
    // A coordinate past the 16-bit map would wrap round to the other side.
    if ((type == OBJ_THINGS || type == OBJ_VERTEXES) && (!InMapRange(x) || !InMapRange(y)))
        return 0;
    BumpChangeCounter(&set->changes);
    ShowChanged();
    if (type != OBJ_THINGS) {
        BumpChangeCounter(&set->geometryChanges);
        ShowChanged();
    }
    int copy = source != 0xFFFFFFFFu;
    switch (type) {
    case OBJ_THINGS: {
        int32_t n = GrowByOne(set, type);
        Thing& t = set->things[n];
        if (copy) {
            t = set->things[source];
            t.deleteMark = 0;  // a new thing is never marked for the 3D test's deletion
        } else {
            t.angle = 0;
            t.type = gTextureControl.defaultThing;
            t.flags = gMapFormat == GAME_HEXEN ? 0x7E7 : 7;
            t.z = 0;
            t.tid = 0;
            t.special = 0;
            memset(t.args, 0, sizeof t.args);
        }
        t.x = x;
        t.y = y;
        break;
    }
    case OBJ_LINEDEFS: {
        int32_t n = GrowByOne(set, type);
        LineDef& l = set->lineDefs[n];
        if (copy) {
            const LineDef& s = set->lineDefs[source];
            l.startVertex = s.startVertex;
            l.endVertex = s.endVertex;
            l.flags = s.flags;
            l.special = s.special;
            l.tag = s.tag;
            memcpy(l.args, s.args, sizeof l.args);
        } else {
            // Placeholder ends, from the first vertex to the newest; FindOrAddLineDef overwrites
            // both straight away.
            l.startVertex = 0;
            l.endVertex = (uint32_t)(set->vertexCount - 1);
            l.flags = 1;
            l.special = 0;
            l.tag = 0;
            memset(l.args, 0, sizeof l.args);
        }
        // Even a copy starts without sidedefs, so it does not share those of its source.
        l.frontSide = l.backSide = LINE_SIDE_NONE;
        break;
    }
    case OBJ_SIDEDEFS: {
        int32_t n = GrowByOne(set, type);
        SideDef& s = set->sideDefs[n];
        if (copy) {
            s = set->sideDefs[source];
        } else {
            s.xOffset = s.yOffset = 0;
            CopyName(s.upper, "-");
            CopyName(s.lower, "-");
            CopyName(s.middle, gTextureControl.normalTexture);
            s.sector = (uint32_t)(set->sectorCount - 1);
        }
        break;
    }
    case OBJ_VERTEXES: {
        int32_t n = GrowByOne(set, type);
        set->vertexes[n].x = (int16_t)x;
        set->vertexes[n].y = (int16_t)y;
        ExtendLevelBounds(n);
        break;
    }
    case OBJ_SECTORS: {
        int32_t n = GrowByOne(set, type);
        Sector& s = set->sectors[n];
        if (copy) {
            s = set->sectors[source];
        } else {
            s.floorHeight = gTextureControl.floorHeight;
            s.ceilingHeight = gTextureControl.ceilingHeight;
            CopyName(s.floorFlat, gTextureControl.floorFlat);
            CopyName(s.ceilingFlat, gTextureControl.ceilingFlat);
            s.light = gTextureControl.sectorLight;
            s.special = 0;
            s.tag = 0;
        }
        break;
    }
    default: ClickRefusal();
    }
    return 1;
}

void DeleteObject(ObjectSet* set, uint16_t type, int32_t n)
{
    if (n == -1)
        return;
    int known = type == OBJ_THINGS || type == OBJ_LINEDEFS || type == OBJ_SIDEDEFS || type == OBJ_VERTEXES ||
                type == OBJ_SECTORS;
    // A stale number deletes nothing rather than memory past the array.
    if (known && (n < 0 || n >= CountOf(set, type)))
        return;
    BumpChangeCounter(&set->changes);
    // Nested calls of a cascade find the counters already raised, so the status bar is not
    // refreshed for each object.
    if (set->changes <= 1)
        ShowChanged();
    if (set->geometryChanges == 0 && type != OBJ_THINGS) {
        set->geometryChanges = 1;
        ShowChanged();
    }
    switch (type) {
    case OBJ_THINGS: RemoveRecord(set, type, n); break;
    case OBJ_LINEDEFS: DeleteLineDef(set, n); break;
    case OBJ_SIDEDEFS: DeleteSideDef(set, n); break;
    case OBJ_VERTEXES: DeleteVertex(set, n); break;
    case OBJ_SECTORS: DeleteSector(set, n); break;
    default: ClickRefusal();
    }
}

void DeleteObjectList(ObjectSet* set, uint16_t type, IndexNode** list)
{
    DeleteObjectValues(set, type, ListValues(*list));
    FreeIndexList(list);
}

void DeleteUnusedVertices(ObjectSet* set, const IndexNode* list)
{
    if (list)
        DeleteUnusedVertexValues(set, ListValues(list));
}

int32_t FindOrAddLineDef(HWND window, uint32_t a, uint32_t b, int arrow, const std::vector<uint32_t>* among)
{
    if (a == b)
        return 0;
    // Without among, every linedef of gLevel is searched; otherwise its entries are used as
    // linedef numbers unchecked.
    const size_t count = among ? among->size() : (size_t)std::max(gLevel.lineDefCount, 0);
    for (size_t k = 0; k < count; k++) {
        const uint32_t i = among ? (*among)[k] : (uint32_t)k;
        const LineDef& l = gLevel.lineDefs[i];
        if ((l.startVertex == a && l.endVertex == b) || (l.startVertex == b && l.endVertex == a))
            return (int32_t)i;
    }
    // The result needs no test: only things and vertexes can be refused for their coordinates.
    InsertObject(&gLevel, OBJ_LINEDEFS, 0xFFFFFFFFu, 0, 0);
    int32_t n = gLevel.lineDefCount - 1;
    gLevel.lineDefs[n].startVertex = b;
    gLevel.lineDefs[n].endVertex = a;
    if (gObjectHooks.drawNewLineDef)
        gObjectHooks.drawNewLineDef(window, b, a, arrow);
    return n;
}

// Works on gLevel and only ever widens the box; the deletions here do not shrink it again.
void ExtendLevelBounds(int32_t n)
{
    const Vertex& v = gLevel.vertexes[n];
    gLevel.minX = std::min(gLevel.minX, (int32_t)v.x);
    gLevel.maxX = std::max(gLevel.maxX, (int32_t)v.x);
    gLevel.minY = std::min(gLevel.minY, (int32_t)v.y);
    gLevel.maxY = std::max(gLevel.maxY, (int32_t)v.y);
}

void DeleteObjectsWithWaitCursor(int, ObjectSet* set, uint16_t type, IndexNode** list)
{
    HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    // Windows sets the class cursor again when the mouse moves, so the class needs the wait cursor
    // as well as SetCursor, which acts at once.
    SetClassLongPtr(gMainWindow, GCLP_HCURSOR, (intptr_t)wait);
    SetCursor(wait);
    DeleteObjectList(set, type, list);
    SetClassLongPtr(gMainWindow, GCLP_HCURSOR, (intptr_t)arrow);
    SetCursor(arrow);
}
