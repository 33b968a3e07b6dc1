// miscops.cpp - the Misc operations' shared routines on the selection.
#include "edittools/miscops.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "core/coresettings.h"
#include "core/gamedefs.h"
#include "core/objcmds.h"
#include "core/wad.h"

// Edits the level, or a copied set, in place from lists of object numbers: spreading a field,
// merging, renumbering, swapping and mirroring. List order carries meaning, because the head is
// the merge target and the start of a spread, while renumbering reverses the list before it works.
// Merging and renumbering hold gLevelBusy at 1 while they rewrite records and references.
// TrackNewObjects needs a call with mode 1 before objects are added and one with another mode
// afterwards, since the counts wait between the two calls in file statics.
int CheckSelectionCount(uint16_t type, int exact, int n, int32_t* count, const IndexNode* first, int32_t* firstValue,
                        int32_t* lastValue)
{
    int32_t c = 0;
    for (const IndexNode* node = first; node; node = node->next) {
        if (c == 0 && firstValue)
            *firstValue = (int32_t)node->value;
        if (!node->next && lastValue)
            *lastValue = (int32_t)node->value;
        c++;
    }
    if (count)
        *count = c;
    if (exact ? c == n : c >= n)
        return 1;
    std::string line =
        FormatText(exact ? "Select exactly %d %ss" : "Select at least %d %ss", n, GetObjectTypeName(type));
    MessageWindow(gMainWindow, MSGW_INFO_CENTERED, "Select", line.c_str(), nullptr);
    return 0;
}

// --- distribute ------------------------------------------------------------------

// One algorithm for the four fields: the k-th listed object gets
// a + k * (b - a) / (n - 1), truncating toward zero.
static void Distribute(const IndexNode* first, uint16_t type, int16_t* (*field)(uint32_t))
{
    int32_t n = 0, a = 0, b = 0;
    for (const IndexNode* node = first; node; node = node->next)
        n++;
    // Fewer than three objects leave nothing between the ends to fill; the check also keeps the
    // divisor n - 1 at 2 or more.
    if (n < 3) {
        std::string line = FormatText("Select at least %d %ss", 3, GetObjectTypeName(type));
        MessageWindow(gMainWindow, MSGW_INFO_CENTERED, "Select", line.c_str(), nullptr);
        return;
    }
    a = *field(first->value);
    for (const IndexNode* node = first; node; node = node->next)
        if (!node->next)
            b = *field(node->value);
    // Both end values are read before anything is written. Heights 0 and 10 over four objects give
    // d = 10 and the values 0, 3, 6, 10. The product comes before the division because a step of
    // 10 / 3 = 3 added up would end at 9 and change the last object.
    int32_t d = b - a, k = 0;
    for (const IndexNode* node = first; node; node = node->next, k++)
        *field(node->value) = (int16_t)(a + (k * d) / (n - 1));
    BumpChangeCounter(&gLevel.changes);
}

// These accessors return pointers into gLevel, so that Distribute can read and write the field
// through the same function.
static int16_t* FloorOf(uint32_t s) { return &gLevel.sectors[s].floorHeight; }
static int16_t* CeilingOf(uint32_t s) { return &gLevel.sectors[s].ceilingHeight; }
static int16_t* LightOf(uint32_t s) { return &gLevel.sectors[s].light; }
static int16_t* ThingZOf(uint32_t t) { return &gLevel.things[t].z; }

void DistributeFloorHeights(const IndexNode* first) { Distribute(first, OBJ_SECTORS, FloorOf); }
void DistributeCeilingHeights(const IndexNode* first) { Distribute(first, OBJ_SECTORS, CeilingOf); }
void DistributeSectorLight(const IndexNode* first) { Distribute(first, OBJ_SECTORS, LightOf); }
void DistributeThingHeights(const IndexNode* first) { Distribute(first, OBJ_THINGS, ThingZOf); }

// --- merging sectors -------------------------------------------------------------

void MergeSelectedSectors(IndexNode** list)
{
    if (!*list)
        return;
    gLevelBusy = 1;
    uint32_t target = (*list)->value;
    // Once the target has left the list, its own sidedefs no longer match, and the list holds just
    // the sectors to be replaced.
    RemoveIndex(list, target);
    for (int32_t i = 0; i < gLevel.sideDefCount; i++)
        if (gLevel.sideDefs[i].sector != LINE_SIDE_NONE && IndexListContains(*list, gLevel.sideDefs[i].sector))
            gLevel.sideDefs[i].sector = target;
    BumpChangeCounter(&gLevel.geometryChanges);
    BumpChangeCounter(&gLevel.changes);
    gLevelBusy = 0;
}

// --- renumbering -------------------------------------------------------------------

// Moves record j of array to place k (k <= j), shifting k .. j-1 up by one.
template <typename T> static void MoveRecordDown(T* array, uint32_t k, uint32_t j)
{
    T saved = array[j];
    // The two ranges overlap and the destination lies one higher, so the copy must run from the
    // end. With k = 1 and j = 3, A B C D becomes A D B C; with k equal to j nothing moves.
    std::copy_backward(array + k, array + j, array + j + 1);
    array[k] = saved;
}

static void Renumber(IndexNode** list, uint16_t type)
{
    if (!*list)
        return;
    gLevelBusy = 1;
    // The list runs newest first, so the reversed copy gives the order of selection. It is also
    // the working list, whose numbers are corrected as records move.
    IndexNode* order = CopyIndexListReversed(*list);
    FreeIndexList(list);
    uint32_t k = 0;
    for (IndexNode* node = order; node; node = node->next) {
        uint32_t j = node->value;
        if (j < k)
            continue;  // the same object listed twice is already in place
        if (type == OBJ_SECTORS) {
            MoveRecordDown(gLevel.sectors, k, j);
            // Sidedefs follow the records: references to j become k, those from k to j - 1 go up
            // by one, and those outside that span stay. The mark for no sector is not a number and
            // is left alone.
            for (int32_t i = 0; i < gLevel.sideDefCount; i++) {
                uint32_t& s = gLevel.sideDefs[i].sector;
                if (s == j)
                    s = k;
                else if (s != LINE_SIDE_NONE && s >= k && s < j)
                    s++;
            }
        } else {
            MoveRecordDown(gLevel.lineDefs, k, j);
        }
        // Entries still waiting hold numbers from before this move. When 5 and then 2 were
        // selected, moving 5 to place 0 turns the old 2 into 3, and that 3 is what must move to
        // place 1 next.
        for (IndexNode* later = node->next; later; later = later->next)
            if (later->value >= k && later->value < j)
                later->value++;
        node->value = k++;
    }
    FreeIndexList(&order);
    BumpChangeCounter(&gLevel.geometryChanges);
    BumpChangeCounter(&gLevel.changes);
    gLevelBusy = 0;
}

void RenumberSelectedSectors(IndexNode** list) { Renumber(list, OBJ_SECTORS); }
void RenumberSelectedLineDefs(IndexNode** list) { Renumber(list, OBJ_LINEDEFS); }

// --- swap and flip -----------------------------------------------------------------

int SwapLineDefSideDefs(const IndexNode* first)
{
    int swapped = 0;
    for (const IndexNode* node = first; node; node = node->next) {
        LineDef& l = gLevel.lineDefs[node->value];
        // Swapping a one-sided linedef would leave it without its first
        // side, which no game accepts.
        if (l.backSide == LINE_SIDE_NONE)
            continue;
        // The start and end vertexes stay, so each sidedef now belongs to the opposite side of the
        // line.
        std::swap(l.frontSide, l.backSide);
        swapped++;
    }
    BumpChangeCounter(&gLevel.geometryChanges);
    BumpChangeCounter(&gLevel.changes);
    return swapped;
}

void FlipLineDefVertexes(const IndexNode* first) { FlipLineDefs(&gLevel, first, 0); }

// --- mirror ------------------------------------------------------------------------

// The mirror of v about the box lo..hi moved so that the copy starts at r.
static int32_t MirrorCoordinate(int32_t v, int32_t lo, int32_t hi, int32_t r)
{
    // A start below the box reflects downward from r. With lo 0, hi 64 and r -1, the value 0 goes
    // to -1 and 64 to -65.
    if (r < lo)
        return lo - v + r;
    if (r > hi)
        return hi - v + r;
    // A start inside the box only shifts the value and does not reflect it, which serves an axis
    // that is not flipped.
    return v + (r - lo);
}

int MirrorObjectSet(ObjectSet* set, int flipVertically, int flipHorizontally)
{
    if (!set)
        return 0;
    ComputeObjectSetBounds(set);
    int32_t minX = set->minX, maxX = set->maxX, minY = set->minY, maxY = set->maxY;
    // The step of one unit past the box is what makes MirrorCoordinate reflect. Without a flip the
    // start is the upper edge itself, which is not outside the box, so that axis is only shifted
    // by the box's size.
    int32_t rx = flipHorizontally ? minX - 1 : maxX;
    int32_t ry = flipVertically ? maxY + 1 : maxY;
    // Vertexes are computed in 32 bits and the whole copy is then moved back
    // inside the 16-bit range: where the copy lands does not matter (the paste
    // places it under the pointer), but a wrapped coordinate would tear it.
    std::vector<int32_t> xs(set->vertexCount), ys(set->vertexCount);
    int32_t lowX = INT_MAX, highX = INT_MIN, lowY = INT_MAX, highY = INT_MIN;
    for (int32_t i = 0; i < set->vertexCount; i++) {
        xs[i] = MirrorCoordinate(set->vertexes[i].x, minX, maxX, rx);
        ys[i] = MirrorCoordinate(set->vertexes[i].y, minY, maxY, ry);
        lowX = std::min(lowX, xs[i]), highX = std::max(highX, xs[i]);
        lowY = std::min(lowY, ys[i]), highY = std::max(highY, ys[i]);
    }
    // A copy reaching 40000 is shifted by 32767 - 40000 = -7233. The vertexes came from 16-bit
    // values and keep their spread of at most 65535, so correcting one end cannot push the other
    // out. Without vertexes the starting limits fail both tests and the shift is 0.
    int32_t shiftX = highX > INT16_MAX ? INT16_MAX - highX : lowX < INT16_MIN ? INT16_MIN - lowX : 0;
    int32_t shiftY = highY > INT16_MAX ? INT16_MAX - highY : lowY < INT16_MIN ? INT16_MIN - lowY : 0;
    for (int32_t i = 0; i < set->vertexCount; i++) {
        set->vertexes[i].x = (int16_t)(xs[i] + shiftX);
        set->vertexes[i].y = (int16_t)(ys[i] + shiftY);
    }
    // Things take the same shift as the vertexes, or they would lose their places within the
    // copied shape.
    for (int32_t i = 0; i < set->thingCount; i++) {
        set->things[i].x = MirrorCoordinate(set->things[i].x, minX, maxX, rx) + shiftX;
        set->things[i].y = MirrorCoordinate(set->things[i].y, minY, maxY, ry) + shiftY;
    }
    // One mirror turns every side to face the other way; two mirrors do not.
    if (!(flipVertically && flipHorizontally))
        for (int32_t i = 0; i < set->lineDefCount; i++)
            std::swap(set->lineDefs[i].startVertex, set->lineDefs[i].endVertex);
    return 1;
}

// --- lists -------------------------------------------------------------------------

IndexNode* CopyIndexListReversed(const IndexNode* first)
{
    IndexNode* copy = nullptr;
    for (const IndexNode* node = first; node; node = node->next)
        PushIndex(&copy, node->value);
    return copy;
}

static int32_t sTrackedThings, sTrackedVertexes, sTrackedLineDefs, sTrackedSectors;

void TrackNewObjects(const ObjectSet* set, int mode)
{
    if (mode == 1) {
        sTrackedThings = set->thingCount;
        sTrackedVertexes = set->vertexCount;
        sTrackedLineDefs = set->lineDefCount;
        sTrackedSectors = set->sectorCount;
        return;
    }
    // The old selection goes first, because only the added objects are to be selected. In a mode
    // without a branch below, from and to stay 0 and the selection ends up empty.
    FreeIndexList(&gSelection);
    int32_t from = 0, to = 0;
    if (gEditMode == OBJ_THINGS)
        from = sTrackedThings, to = set->thingCount;
    else if (gEditMode == OBJ_LINEDEFS)
        from = sTrackedLineDefs, to = set->lineDefCount;
    else if (gEditMode == OBJ_SECTORS)
        from = sTrackedSectors, to = set->sectorCount;
    // This relies on new objects being added at the end of their arrays. With 10 linedefs
    // remembered and 14 now, numbers 10 to 13 are selected.
    for (int32_t i = from; i < to; i++)
        PushIndex(&gSelection, (uint32_t)i);
}

void RotateScalePoint(double* x, double* y, int16_t angle, double scale)
{
    if (*x == 0.0 && *y == 0.0)
        return;
    // Length and direction are both taken before x and y are overwritten. The point (10, 0) with
    // angle 90 and scale 2 comes out at about (0, 20).
    double r = std::hypot(*x, *y) * scale;
    double a = std::atan2(*y, *x) + angle * 0.017453292;
    *x = std::cos(a) * r;
    *y = std::sin(a) * r;
}
