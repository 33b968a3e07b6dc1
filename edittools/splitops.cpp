// splitops.cpp - splitting linedefs and sectors.
#include "edittools/splitops.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/appstate.h"
#include "mapview/inputpoll.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "common/utils_window.h"
#include "core/coresettings.h"
#include "core/locate.h"
#include "core/objprim.h"
#include "mapview/statusbar.h"
#include "core/undo.h"
#include "core/wad.h"
#include "edittools/msgkinds.h"
#include "edittools/names.h"
#include "edittools/toolframe.h"
#include "platform/dialog.h"

// 1 when sidedef side exists and faces sector s.
static bool SideInSector(uint32_t side, uint32_t s)
{
    // The sign is tested before the cast, so a side that gives no sector matches nothing, whatever
    // s holds.
    int32_t sector = SideSector(gLevel, side);
    return sector >= 0 && (uint32_t)sector == s;
}

int32_t SplitLinedefAtVertex(uint32_t L, uint32_t V)
{
    InsertObject(&gLevel, OBJ_LINEDEFS, L, 0, 0);
    uint32_t n = (uint32_t)gLevel.lineDefCount - 1;
    gLevel.lineDefs[L].endVertex = V;
    gLevel.lineDefs[n].startVertex = V;
    gLevel.lineDefs[n].drawMark = gLevel.lineDefs[L].drawMark;  // a piece keeps what a drawing noted of its line
    // Each piece gets a sidedef of its own, copied from L's. If the two shared one, a change of
    // sector on one piece would change the other too, and ChainSidesArePacked would refuse them.
    if (gLevel.lineDefs[L].frontSide != LINE_SIDE_NONE) {
        InsertObject(&gLevel, OBJ_SIDEDEFS, gLevel.lineDefs[L].frontSide, 0, 0);
        gLevel.lineDefs[n].frontSide = (uint32_t)gLevel.sideDefCount - 1;
    }
    if (gLevel.lineDefs[L].backSide != LINE_SIDE_NONE) {
        InsertObject(&gLevel, OBJ_SIDEDEFS, gLevel.lineDefs[L].backSide, 0, 0);
        gLevel.lineDefs[n].backSide = (uint32_t)gLevel.sideDefCount - 1;
    }
    BumpChangeCounter(&gLevel.geometryChanges);
    BumpChangeCounter(&gLevel.changes);
    return (int32_t)n;
}

void SplitLineDefsAtMidpoints(const IndexNode* first)
{
    for (const IndexNode* node = first; node; node = node->next) {
        // The references are read for the arguments, before InsertObject adds a vertex, and must
        // not be used after it, since the array may have moved. Halving cuts toward zero: ends at
        // x 0 and 65 give 32.
        const LineDef& l = gLevel.lineDefs[node->value];
        const Vertex& s = gLevel.vertexes[l.startVertex];
        const Vertex& e = gLevel.vertexes[l.endVertex];
        InsertObject(&gLevel, OBJ_VERTEXES, (uint32_t)-1, ((int32_t)s.x + e.x) / 2, ((int32_t)s.y + e.y) / 2);
        SplitLinedefAtVertex(node->value, (uint32_t)gLevel.vertexCount - 1);
    }
    BumpChangeCounter(&gLevel.geometryChanges);
    BumpChangeCounter(&gLevel.changes);
}

// --- steps -------------------------------------------------------------------------

static IndexNode* sStepPieces;

int32_t GetLineDefLengthInt(uint32_t L)
{
    int32_t dx = GetLineDefDelta(L, 1), dy = GetLineDefDelta(L, 2);
    if (dx == 0 && dy == 0)
        return 0;
    return (int32_t)std::hypot((double)dx, (double)dy);
}

int32_t GetLineDefDelta(uint32_t L, uint16_t axis)
{
    const LineDef& l = gLevel.lineDefs[L];
    const Vertex& s = gLevel.vertexes[l.startVertex];
    const Vertex& e = gLevel.vertexes[l.endVertex];
    // Signed, from start to end; any axis other than 1 gives y.
    return axis == 1 ? e.x - s.x : e.y - s.y;
}

// Makes n pieces with n - 1 cuts, each on the piece that reaches the old end. The list stays owned
// here and holds until the next call, which frees it; it runs from the last piece back to L. With
// n 1 nothing is cut and L comes back alone. nullptr means refused, with the level unchanged.
IndexNode* SplitLineDefIntoSteps(uint32_t L, int16_t n)
{
    FreeIndexList(&sStepPieces);
    int32_t len = GetLineDefLengthInt(L);
    // A count of 0 or less gives step 0 and is refused below, as is a line of no length, so the
    // division by len in the loop never meets 0.
    double step = n > 0 ? (double)len / n : 0.0;
    if (step < 2.0) {
        ErrorBox(gMainWindow, "Steps are too small %d", (int)step);
        return nullptr;
    }
    // Taken before the loop: the first split ends L at the new vertex, and its delta would then
    // cover one step only. The start is a copy, since the vertex array grows in the loop.
    int32_t dx = GetLineDefDelta(L, 1), dy = GetLineDefDelta(L, 2);
    const Vertex start = gLevel.vertexes[gLevel.lineDefs[L].startVertex];
    PushIndex(&sStepPieces, L);
    uint32_t last = L;
    double acc = 0.0;
    for (int i = 1; i < n; i++) {
        acc += step;
        int32_t x = start.x + (int32_t)(dx * acc / len), y = start.y + (int32_t)(dy * acc / len);
        InsertObject(&gLevel, OBJ_VERTEXES, (uint32_t)-1, x, y);
        last = (uint32_t)SplitLinedefAtVertex(last, (uint32_t)gLevel.vertexCount - 1);
        PushIndex(&sStepPieces, last);
    }
    return sStepPieces;
}

// --- linedef and sector ------------------------------------------------------------

void SplitLineDefsAndSector(HWND window, uint32_t a, uint32_t b)
{
    const LineDef& la = gLevel.lineDefs[a];
    const LineDef& lb = gLevel.lineDefs[b];
    uint32_t sa[2] = {(uint32_t)SideSector(gLevel, la.frontSide), (uint32_t)SideSector(gLevel, la.backSide)};
    uint32_t sb[2] = {(uint32_t)SideSector(gLevel, lb.frontSide), (uint32_t)SideSector(gLevel, lb.backSide)};
    // One common sector is enough: sides in 3 and none against 3 and 7 match on 3. Missing sides
    // are left out, or two one-sided lines would match by having no back.
    bool adjacent = false;
    for (uint32_t x : sa)
        for (uint32_t y : sb)
            adjacent |= x != LINE_SIDE_NONE && x == y;
    if (!adjacent) {
        std::string line = FormatText("LineDefs %d and %d are not adjacent to the same Sector", (int)a, (int)b);
        if (MessageWindow(window, MSGW_ERROR_CENTERED, "Split LineDefs/Sector", line.c_str(),
                          "Reply continue to try anyway", nullptr) != 1)
            return;
    }
    IndexNode* list = nullptr;
    PushIndex(&list, a);
    PushIndex(&list, b);  // B first, so A's new vertex is the last
    SplitLineDefsAtMidpoints(list);
    FreeIndexList(&list);
    // Each split appended one vertex, b's and then a's: with 42 vertexes now, va is 41 and vb 40.
    uint32_t va = (uint32_t)gLevel.vertexCount - 1, vb = va - 1;
    // Flag 0 takes no snapshot there, where it would already hold the lines split.
    SplitSectorBetweenVertices(window, va, vb, 0);
}

// --- the dialog --------------------------------------------------------------------

static int sSplitSectorEnabled;

static POINT sSplitPointer;  // the pointer's screen place when the dialog opened

static intptr_t SplitOptionsDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    gCommandBusy = 1;
    gIdleMinutes = 0;
    if (message == WM_INITDIALOG) {
        EnableWindow(GetDlgItem(dlg, IDC_SPLIT_SECTOR), sSplitSectorEnabled);
        // Opened under the pointer, which comes back where it was after.
        GetCursorPos(&sSplitPointer);
        CenterToolCursor(0);
        CenterDialogOnCursor(dlg);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    int id = LOWORD(wParam);
    // 0 stands for a control that is not an answer and leaves the dialog open, so the SPLIT_
    // values have to differ from 0.
    int result = id == IDCANCEL           ? SPLIT_EXIT
                 : id == IDC_SPLIT_LINE   ? SPLIT_TWO_SIDED_LINE
                 : id == IDC_SPLIT_SECTOR ? SPLIT_SECTOR
                                          : 0;
    if (!result)
        return 0;
    gCommandBusy = 0;
    RestoreCursorIfEnabled(sSplitPointer.x, sSplitPointer.y);
    EndDialog(dlg, result);
    return 1;
}

// What the scan of the linedefs at a and b found.
struct SplitScan {
    int32_t existing = -1;                               // a linedef joining a and b
    uint32_t atA[2] = {LINE_SIDE_NONE, LINE_SIDE_NONE};  // sectors kept for a
    uint32_t atB[2] = {LINE_SIDE_NONE, LINE_SIDE_NONE};
    bool aDone = false, bDone = false;
};

static bool Borders(const uint32_t kept[2], uint32_t s) { return kept[0] == s || kept[1] == s; }

// The sectors of the first linedef at the vertex that borders s.
static void KeepSectorsAt(const LineDef& l, uint32_t s, uint32_t kept[2], bool* done)
{
    // Once a line bordering s has been found, later lines at the vertex must not overwrite what it
    // left.
    if (*done)
        return;
    if (l.frontSide != LINE_SIDE_NONE)
        kept[0] = (uint32_t)SideSector(gLevel, l.frontSide);
    if (l.backSide != LINE_SIDE_NONE)
        kept[1] = (uint32_t)SideSector(gLevel, l.backSide);
    if (Borders(kept, s))
        *done = true;
    else
        kept[0] = LINE_SIDE_NONE;
}

// Returns 0 after the duplicate refusal.
static int ScanLinesAt(HWND window, uint32_t a, uint32_t b, uint32_t s, SplitScan* scan)
{
    // One pass finds both the line joining the two vertexes, in either direction, and the sectors
    // at each of them; the joining line itself counts at both ends.
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        if ((l.startVertex == a && l.endVertex == b) || (l.startVertex == b && l.endVertex == a)) {
            if (scan->existing >= 0) {
                std::string line = FormatText("LineDef %d and %d are duplicates?", (int)scan->existing, (int)i);
                MessageWindow(window, MSGW_INFO_CENTERED, "Split Sector", line.c_str(), nullptr);
                return 0;
            }
            scan->existing = i;
        }
        if (l.startVertex == a || l.endVertex == a)
            KeepSectorsAt(l, s, scan->atA, &scan->aDone);
        if (l.startVertex == b || l.endVertex == b)
            KeepSectorsAt(l, s, scan->atB, &scan->bDone);
    }
    return 1;
}

static const char kUndoLine[] = "On exit, you can use Ctrl+Z to undo operation";

// Walks the boundary of s from a to b along the sides facing s. Returns 1
// with the chain; 0 when the walk found no way to b and the user chose to
// make only the line (Continue), -1 on Cancel.
static int WalkBoundary(HWND window, uint32_t a, uint32_t b, uint32_t s, const std::string& prepared,
                        std::vector<uint32_t>* chain)
{
    // Each round adds the lowest-numbered linedef that leaves c with s beside it. A line is taken
    // only once, so the walk cannot go on for more than lineDefCount rounds.
    uint32_t c = a;
    while (c != b) {
        int32_t next = -1;
        uint32_t to = 0;
        for (int32_t i = 0; i < gLevel.lineDefCount && next < 0; i++) {
            const LineDef& l = gLevel.lineDefs[i];
            if (std::find(chain->begin(), chain->end(), (uint32_t)i) != chain->end())
                continue;
            // A front side lies to the right of its line's direction, so fronts are followed from
            // start to end and backs from end to start. That keeps s on the right all the way, and
            // the chain becomes the border of one part of the sector.
            if (SideInSector(l.frontSide, s) && l.startVertex == c)
                next = i, to = l.endVertex;
            else if (SideInSector(l.backSide, s) && l.endVertex == c)
                next = i, to = l.startVertex;
        }
        if (next < 0) {
            std::string why = c == a ? FormatText("There is no SideDef starting from Vertex %d", (int)c)
                                     : FormatText("Cannot go past Vertex %d)", (int)c);
            chain->clear();
            return MessageWindow(window, MSGW_ERROR_CENTERED, "Split Sector", prepared.c_str(), why.c_str(),
                                 "Could not connect Vertex1 to Vertex2", "Either the area is not closed or reached",
                                 "an inner area not connected to beginnning!", "",
                                 "Usually continue makes a 2-sided line", "(delete/fix line if not continuing)", "",
                                 "Continue?", "", kUndoLine, nullptr) == 1
                       ? 0
                       : -1;
        }
        chain->push_back((uint32_t)next);
        c = to;
        // Back at the start without meeting b, so b is not on this ring; it may be on a pillar's.
        // The chain stays filled, which changes nothing after Continue, because n then equals s
        // and the sides get the sector they have.
        if (c == a)
            return MessageWindow(window, MSGW_ERROR_CENTERED, "Split Sector", prepared.c_str(),
                                 "Could not connect Vertex1 to Vertex2",
                                 "Possibly vertex on one side touches an inner area",
                                 "and the other is the outside, but the two don't meet.", "",
                                 "Usually continue makes a 2-sided line", "", "Continue?", "", kUndoLine, nullptr) == 1
                       ? 0
                       : -1;
    }
    return 1;
}

// Packed or duplicate sidedefs on the chain cannot be split.
static int ChainSidesArePacked(const std::vector<uint32_t>& chain)
{
    std::vector<int> uses(gLevel.sideDefCount, 0);
    for (int32_t i = 0; i < gLevel.lineDefCount; i++)
        for (uint32_t side : {gLevel.lineDefs[i].frontSide, gLevel.lineDefs[i].backSide})
            if (side != LINE_SIDE_NONE)
                uses[side]++;
    for (uint32_t i : chain)
        for (uint32_t side : {gLevel.lineDefs[i].frontSide, gLevel.lineDefs[i].backSide})
            if (side != LINE_SIDE_NONE && uses[side] > 1)
                return 1;
    return 0;
}

// The sector at a vertex's own position.
static uint32_t SectorAtVertex(uint32_t v)
{
    const Vertex& p = gLevel.vertexes[v];
    int32_t s = GetObjectInMapBox(OBJ_SECTORS, p.x, p.y, p.x, p.y, 0);
    return s < 0 ? LINE_SIDE_NONE : (uint32_t)s;
}

// Gives the sides of s beyond the new line to n: the ray test first, then
// the vertexes those lines reach.
static void MoveSidesBeyondLine(uint32_t s, uint32_t n)
{
    // inSet marks the vertexes of lines found beyond the new line. The caller has to set the
    // sectors of the new line and the chain first, since a side is moved only when the search
    // beside it answers n.
    std::vector<bool> inSet(gLevel.vertexCount, false);
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        LineDef& l = gLevel.lineDefs[i];
        for (uint16_t side = 1; side <= 2; side++) {
            uint32_t sd = side == 1 ? l.frontSide : l.backSide;
            if (!SideInSector(sd, s))
                continue;
            // Modes 0, 1 and 2 are tried in turn until one gives something other than -1; a side
            // with no answer stays in s for the passes below.
            int32_t found = -1;
            for (uint16_t mode = 0; mode <= 2 && found == -1; mode++)
                found = FindSectorBesideLineDef(&gLevel, i, mode, 0.0, side, nullptr, nullptr);
            if (found == (int32_t)n) {
                gLevel.sideDefs[sd].sector = n;
                inSet[l.startVertex] = inSet[l.endVertex] = true;
            }
        }
    }
    auto hasSideIn = [&](const LineDef& l) { return SideInSector(l.frontSide, s) || SideInSector(l.backSide, s); };
    for (bool added = true; added;) {
        added = false;
        for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
            const LineDef& l = gLevel.lineDefs[i];
            if (hasSideIn(l) && inSet[l.startVertex] != inSet[l.endVertex]) {
                inSet[l.startVertex] = inSet[l.endVertex] = true;
                added = true;
            }
        }
    }
    // One end in the set is enough here; a side that faces another sector is left alone.
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        if (!inSet[l.startVertex] && !inSet[l.endVertex])
            continue;
        for (uint32_t sd : {l.frontSide, l.backSide})
            if (SideInSector(sd, s))
                gLevel.sideDefs[sd].sector = n;
    }
}

// Up to the undo snapshot everything is a check or a question and may leave with the level
// unchanged; after it nothing is refused. Returns -1 when the dialog is left without a choice, 0
// when refused or cancelled, 1 when the line or the new sector is made. Only undoFlag 65535 takes
// the snapshot here.
int SplitSectorBetweenVertices(HWND window, uint32_t a, uint32_t b, uint16_t undoFlag)
{
    bool aUsed = false, bUsed = false;
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        aUsed |= l.startVertex == a || l.endVertex == a;
        bUsed |= l.startVertex == b || l.endVertex == b;
    }
    sSplitSectorEnabled = aUsed || bUsed;
    int choice = (int)DialogBox(gInstance, "SplitOptions", window, SplitOptionsDlgProc);
    if (choice != SPLIT_TWO_SIDED_LINE && choice != SPLIT_SECTOR)
        return -1;

    const Vertex va = gLevel.vertexes[a], vb = gLevel.vertexes[b];
    int32_t found = GetObjectInMapBox(OBJ_SECTORS, va.x, va.y, vb.x, vb.y, 0);
    uint32_t s = found < 0 ? LINE_SIDE_NONE : (uint32_t)found;
    if (s == LINE_SIDE_NONE) {
        std::string line = FormatText("Vertex %d and %d", (int)a, (int)b);
        if (MessageWindow(window, MSGW_ERROR_CENTERED, "Split Sector", "No Sector found between", line.c_str(),
                          "Reply Continue to make the line", nullptr) != 1)
            return 0;
    }
    SplitScan scan;
    if (!ScanLinesAt(window, a, b, s, &scan))
        return 0;
    if (scan.existing >= 0) {
        const LineDef& e = gLevel.lineDefs[scan.existing];
        // A line between different sectors already divides them. One with a missing side, or with
        // the same sector on both, passes and is reused as the new line further down.
        if (e.frontSide != LINE_SIDE_NONE && e.backSide != LINE_SIDE_NONE &&
            SideSector(gLevel, e.frontSide) != SideSector(gLevel, e.backSide)) {
            std::string line = FormatText("LineDef %d already splits sector", (int)scan.existing);
            MessageWindow(window, MSGW_INFO_CENTERED, "Split Sector", line.c_str(), nullptr);
            return 0;
        }
    }
    std::string prepared = FormatText("Sector %d, Vertex %d to %d", (int)s, (int)a, (int)b);
    bool onlyLine = choice == SPLIT_TWO_SIDED_LINE;
    std::vector<uint32_t> chain;
    // A split needs a line bordering s at each end, or WalkBoundary has nothing to start from or
    // arrive at. Failing this only the line is made, whatever was chosen.
    bool bothBorder = s != LINE_SIDE_NONE && Borders(scan.atA, s) && Borders(scan.atB, s);
    if (!bothBorder) {
        // A vertex with no sector kept is looked up by its position. The result picks the message
        // below and can serve as s when none was found between the vertexes.
        if (!Borders(scan.atA, s) && scan.atA[0] == LINE_SIDE_NONE && scan.atA[1] == LINE_SIDE_NONE)
            scan.atA[0] = SectorAtVertex(a);
        if (!Borders(scan.atB, s) && scan.atB[0] == LINE_SIDE_NONE && scan.atB[1] == LINE_SIDE_NONE)
            scan.atB[0] = SectorAtVertex(b);
        if (choice == SPLIT_SECTOR)
            MessageWindow(window, MSGW_INFO_CENTERED, "Split Sector", "New line is not connected to another",
                          "line belonging to same sector.", "", kUndoLine, nullptr);
        else if (s != LINE_SIDE_NONE && Borders(scan.atA, s) && Borders(scan.atB, s))
            MessageWindow(window, MSGW_INFO_CENTERED, "Caution",
                          "2-sided line is not connected to a line on both sides", nullptr);
        else {
            std::string line = FormatText("Vertexes %d and %d are not in the same Sector?", (int)a, (int)b);
            MessageWindow(window, MSGW_INFO_CENTERED, "Split Sector", line.c_str(), prepared.c_str(), "", kUndoLine,
                          nullptr);
        }
        onlyLine = true;
    } else if (choice == SPLIT_SECTOR && a != b) {
        int walked = WalkBoundary(window, a, b, s, prepared, &chain);
        if (walked < 0)
            return 0;
        onlyLine = walked == 0;
        if (!onlyLine && ChainSidesArePacked(chain)) {
            ErrorBox(window, "ERROR\n\nPacked/Duplicate Sidedefs can't be split");
            return 0;
        }
    } else {
        onlyLine = true;
    }
    if (s == LINE_SIDE_NONE) {
        // No sector around the line: its sides face the sector at one of its
        // ends, so that no side refers to a sector that does not exist.
        s = scan.atA[0] != LINE_SIDE_NONE ? scan.atA[0] : scan.atB[0];
        // With no sector at either end the last one of the level serves; only a level without
        // sectors is refused.
        if (s == LINE_SIDE_NONE && gLevel.sectorCount > 0)
            s = (uint32_t)gLevel.sectorCount - 1;
        if (s == LINE_SIDE_NONE) {
            MessageWindow(window, MSGW_INFO_CENTERED, "Split Sector", "No Sector found between", nullptr);
            return 0;
        }
    }

    // Nothing has changed up to here.
    if (undoFlag == 65535)
        PushUndo(0);
    BumpChangeCounter(&gLevel.geometryChanges);
    BumpChangeCounter(&gLevel.changes);
    bool splitting = !onlyLine && choice == SPLIT_SECTOR;
    // The new sector is a copy of the one split; a line alone keeps s on
    // both sides.
    uint32_t n = s;
    if (splitting) {
        InsertObject(&gLevel, OBJ_SECTORS, s, 0, 0);
        n = (uint32_t)gLevel.sectorCount - 1;
    }
    int32_t line = scan.existing;
    if (line < 0) {
        InsertObject(&gLevel, OBJ_LINEDEFS, (uint32_t)-1, 0, 0);
        line = gLevel.lineDefCount - 1;
    }
    LineDef* l = &gLevel.lineDefs[line];
    uint32_t oldStart = l->startVertex, oldEnd = l->endVertex;
    // Both sides have to exist before they are given sectors. A one-sided line being reused gets
    // just the missing sidedef.
    for (uint32_t* side : {&l->frontSide, &l->backSide})
        if (*side == LINE_SIDE_NONE) {
            InsertObject(&gLevel, OBJ_SIDEDEFS, (uint32_t)-1, 0, 0);
            l = &gLevel.lineDefs[line];
            *side = (uint32_t)gLevel.sideDefCount - 1;
        }
    // When splitting, the line runs from b to a, closing the ring the walk made from a to b. Its
    // front then looks into the ring like the chain's sides, so n goes on the front and s on the
    // back. A line alone runs from a to b with s on both sides.
    l->startVertex = splitting ? b : a;
    l->endVertex = splitting ? a : b;
    l->flags = 4;
    std::swap(l->frontSide, l->backSide);
    gLevel.sideDefs[l->backSide].sector = s;
    gLevel.sideDefs[l->frontSide].sector = n;
    SetLumpNameField(gLevel.sideDefs[l->frontSide].middle, "-");
    SetLumpNameField(gLevel.sideDefs[l->backSide].middle, "-");
    // The chain goes to n before MoveSidesBeyondLine, which then passes over these sides and looks
    // for what else the ring encloses, such as pillars.
    for (uint32_t i : chain) {
        LineDef& c = gLevel.lineDefs[i];
        if (SideInSector(c.frontSide, s))
            gLevel.sideDefs[c.frontSide].sector = n;
        else if (SideInSector(c.backSide, s))
            gLevel.sideDefs[c.backSide].sector = n;
    }
    if (!splitting)
        return 1;

    ShowStatusToolText("Splitting Sector");
    MoveSidesBeyondLine(s, n);
    // Ends and sides are swapped together, so n stays on the same side of the line in the map: a
    // line now b to a with n in front becomes a to b with n at the back.
    if (scan.existing >= 0 && gLevel.lineDefs[line].startVertex != oldStart) {
        LineDef& e = gLevel.lineDefs[line];
        e.startVertex = oldStart;
        e.endVertex = oldEnd;
        std::swap(e.frontSide, e.backSide);
    }
    RefreshStatusBar();
    return 1;
}
