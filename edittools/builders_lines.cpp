// builders_lines.cpp - a door from four drawn linedefs, and stairs between
// two linedefs.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/appstate.h"
#include "common/controltexture.h"
#include "common/inputdialogs.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "core/coresettings.h"
#include "core/iwad.h"
#include "core/objprim.h"
#include "core/wad.h"
#include "edittools/builders.h"
#include "edittools/builders_lines.h"
#include "edittools/mergecheck.h"
#include "edittools/msgkinds.h"
#include "edittools/names.h"
#include "edittools/splitops.h"

namespace {

struct Point {
    int32_t x, y;
};

// The divisions truncate toward zero, so an odd sum loses half a unit: ends at x 1 and 4 give 2.
// The linedef must already have two valid vertex indexes.
Point Midpoint(const LineDef& l)
{
    const Vertex& s = gLevel.vertexes[l.startVertex];
    const Vertex& e = gLevel.vertexes[l.endVertex];
    return {(s.x + e.x) / 2, (s.y + e.y) / 2};
}

// The point a third of the line's length to its right, from its middle.
Point RightPoint(const LineDef& l)
{
    const Vertex& s = gLevel.vertexes[l.startVertex];
    const Vertex& e = gLevel.vertexes[l.endVertex];
    Point m = Midpoint(l);
    // Turning the direction (dx, dy) clockwise gives (dy, -dx). A line from (0,0) to (96,0) has
    // its middle at (48,0) and its right point at (48,-32), which is below it on a map whose y
    // grows upwards.
    return {m.x + (e.y - s.y) / 3, m.y + (s.x - e.x) / 3};
}

double Distance(Point a, Point b) { return std::hypot((double)(a.x - b.x), (double)(a.y - b.y)); }

// Adds one object at the end of its array and returns its index, read back from the new count. It
// serves sectors and sidedefs; another type would get the index of the last sidedef.
uint32_t AppendDefault(uint16_t type)
{
    InsertObject(&gLevel, type, (uint32_t)-1, 0, 0);
    return type == OBJ_SECTORS ? (uint32_t)gLevel.sectorCount - 1 : (uint32_t)gLevel.sideDefCount - 1;
}

// Compares positions, not vertex indexes, so two separate vertexes on the same spot still count as
// one corner.
bool SameEnd(const LineDef& a, const LineDef& b)
{
    const Vertex& x = gLevel.vertexes[a.endVertex];
    const Vertex& y = gLevel.vertexes[b.endVertex];
    return x.x == y.x && x.y == y.y;
}

}  // namespace

// --- door from four linedefs -------------------------------------------------------

int MakeDoorFromLineDefs(HWND window, const IndexNode* first)
{
    std::vector<uint32_t> lines;
    for (const IndexNode* node = first; node; node = node->next)
        lines.push_back(node->value);
    if (lines.size() != 4) {
        std::string line = FormatText("You have %d selected", (int)lines.size());
        MessageWindow(window, MSGW_INFO_CENTERED, "Door Error", "Select EXACTLY 4 LineDefs", line.c_str(), nullptr);
        return 0;
    }
    // Each face meets an edge at the end of both lines.
    std::vector<uint32_t> order;  // edge 1, face 1, edge 2, face 2
    // A line joins one pair at most. Two pairs fill order with four entries; if three lines end on
    // one spot, the third finds no partner and the size check below refuses the selection.
    std::vector<bool> paired(4, false);
    for (int i = 0; i < 4; i++) {
        if (paired[i])
            continue;
        for (int j = 0; j < 4; j++) {
            if (j == i || paired[j] || !SameEnd(gLevel.lineDefs[lines[i]], gLevel.lineDefs[lines[j]]))
                continue;
            paired[i] = paired[j] = true;
            const LineDef& li = gLevel.lineDefs[lines[i]];
            Point mj = Midpoint(gLevel.lineDefs[lines[j]]);
            // The edge is the line that has its partner on its right. For an edge (0,0) to (0,16)
            // and a face (128,16) to (0,16), the face's middle (64,16) is about 59.5 from the
            // edge's right point (5,8) and 64.5 from its middle, so the first line is the edge.
            // Tested the other way round, the distances are about 81 and 64.5, which gives the
            // same answer.
            bool jOnRight = Distance(mj, RightPoint(li)) < Distance(mj, Midpoint(li));
            order.push_back(jOnRight ? lines[i] : lines[j]);
            order.push_back(jOnRight ? lines[j] : lines[i]);
            break;
        }
    }
    if (order.size() != 4) {
        MessageWindow(
            window, MSGW_INFO_CENTERED, "Door LineDefs", "LineDefs Not Selected Correctly",
            "The LineDefs must all touch each other", "", "The 2 LineDefs that become the Door are counter-clockwise.",
            "The 2 Door Edge linedefs are clockwise.", " ", "Use the Flip-LineDef (ctl+F) or option under Misc to fix.",
            "Refer to the On-line Help/Search Door", nullptr);
        return 0;
    }
    uint32_t door = AppendDefault(OBJ_SECTORS);
    bool added = false;
    // The second loop reads the front side of all four lines, so each must have one before it
    // starts.
    for (uint32_t i : order)
        if (gLevel.lineDefs[i].frontSide == LINE_SIDE_NONE) {
            uint32_t side = AppendDefault(OBJ_SIDEDEFS);
            gLevel.lineDefs[i].frontSide = side;
            added = true;
        }
    if (added)
        MessageWindow(window, MSGW_INFO_CENTERED, "SideDef", "Missing sideDef1 was added", "",
                      "You must manually edit the", "LineDef and Check the Sector Ref!", "",
                      "Right click or Enter on the Line,", "choose sideDef1 # 3, then #4, Sector",
                      "Reference and make sure it matches", "the Sector that borders it", nullptr);
    // The door closes at the floor of the sector its edges faced before. The last edge with a
    // valid sector decides, and 0 stays when neither has one.
    int16_t closedAt = 0;
    for (int k = 0; k < 4; k++) {
        uint32_t i = order[k];
        // order alternates edge, face, so the odd positions are the faces.
        if (k % 2 == 1) {  // a face
            if (gLevel.lineDefs[i].backSide == LINE_SIDE_NONE) {
                uint32_t side = AppendDefault(OBJ_SIDEDEFS);
                gLevel.lineDefs[i].backSide = side;
            }
            LineDef& l = gLevel.lineDefs[i];
            // The door sector lies behind a face. The front keeps its own sector, from which the
            // door is seen and used.
            gLevel.sideDefs[l.backSide].sector = door;
            if (gMapFormat == GAME_HEXEN) {
                l.special = 12;
                l.args[0] = (uint8_t)gTextureControl.doorSpeed;
                l.args[1] = (uint8_t)gTextureControl.doorDelay;
                l.flags = 0x604;
            } else {
                l.special = 1;
                l.flags = 4;
            }
            SideDef& front = gLevel.sideDefs[l.frontSide];
            // With the door's ceiling down on its floor, the gap up to the neighbour's ceiling is
            // drawn with the front's upper texture, so the door texture goes there.
            SetLumpNameField(front.lower, "-"), SetLumpNameField(front.upper, gTextureControl.doorTexture),
                SetLumpNameField(front.middle, "-");
            SideDef& back = gLevel.sideDefs[l.backSide];
            SetLumpNameField(back.upper, "-"), SetLumpNameField(back.middle, "-");
        } else {  // an edge: the track
            LineDef& l = gLevel.lineDefs[i];
            SideDef& front = gLevel.sideDefs[l.frontSide];
            // The old sector has to be read before the next statement replaces it with the door.
            if (front.sector < (uint32_t)gLevel.sectorCount)
                closedAt = gLevel.sectors[front.sector].floorHeight;
            front.sector = door;
            l.flags = 17;
            SetLumpNameField(front.middle, gTextureControl.doorTrack), SetLumpNameField(front.upper, "-"),
                SetLumpNameField(front.lower, "-");
        }
    }
    Sector& d = gLevel.sectors[door];
    // Equal heights make the sector shut; the special on the faces opens it later.
    d.floorHeight = d.ceilingHeight = closedAt;
    SetLumpNameField(d.ceilingFlat, gTextureControl.doorCeiling);
    return 1;
}

// --- stairs ------------------------------------------------------------------------

// The side of a piece in place (front or back), made when missing.
static uint32_t& EnsureSide(uint32_t piece, bool front)
{
    uint32_t* side = front ? &gLevel.lineDefs[piece].frontSide : &gLevel.lineDefs[piece].backSide;
    if (*side == LINE_SIDE_NONE) {
        uint32_t made = AppendDefault(OBJ_SIDEDEFS);
        // The pointer is taken again after the insert, in case that moved the array. For the same
        // reason the returned reference should be used at once and not kept across another insert.
        side = front ? &gLevel.lineDefs[piece].frontSide : &gLevel.lineDefs[piece].backSide;
        *side = made;
    }
    return *side;
}

// A step or closing line from p to q (dir 1) or q to p (dir 0) between the
// sectors behind and ahead.
static void MakeStepLine(uint32_t line, uint32_t p, uint32_t q, int dir, uint32_t behind, uint32_t ahead)
{
    // Both sidedefs are appended before any reference into the level is taken, so no reference has
    // to survive an insert.
    uint32_t x = AppendDefault(OBJ_SIDEDEFS), y = AppendDefault(OBJ_SIDEDEFS);
    LineDef& l = gLevel.lineDefs[line];
    l.startVertex = dir ? p : q;
    l.endVertex = dir ? q : p;
    l.frontSide = x, l.backSide = y, l.flags = 4;
    SideDef& sx = gLevel.sideDefs[x];
    SetLumpNameField(sx.upper, "-"), SetLumpNameField(sx.middle, "-"),
        SetLumpNameField(sx.lower, gTextureControl.stairStep);
    SetLumpNameField(gLevel.sideDefs[y].middle, "-");
    // dir turns the line round and swaps the two sectors with it, so each sector stays on its own
    // side of the line. What changes is which of them the front, with the step texture, faces.
    sx.sector = dir ? behind : ahead;
    gLevel.sideDefs[y].sector = dir ? ahead : behind;
}

static uint32_t AppendStairSector(int16_t floor, int16_t ceiling)
{
    uint32_t s = AppendDefault(OBJ_SECTORS);
    Sector& n = gLevel.sectors[s];
    n.floorHeight = floor, n.ceilingHeight = ceiling;
    SetLumpNameField(n.ceilingFlat, gTextureControl.stairCeiling);
    SetLumpNameField(n.floorFlat, gTextureControl.stairFloor);
    return s;
}

// Works in three stages: it settles which sides face each other and asks for the numbers, cuts
// both lines into n pieces, then builds one sector per pair of pieces and a closing sector beyond
// them. Everything that can refuse comes before the first cut.
int MakeStairs(HWND window, IndexNode** selection)
{
    std::vector<uint32_t> picked;
    for (const IndexNode* node = *selection; node; node = node->next)
        picked.push_back(node->value);
    if (picked.size() != 2) {
        std::string line = FormatText("You have %d LineDefs selected", (int)picked.size());
        MessageWindow(window, MSGW_INFO_CENTERED, "Select", line.c_str(), "", "Select 2 LineDefs Opposite one another",
                      "", "Stairs are constructed IN BETWEEN 2 Lines", "And run parallel to them", nullptr);
        return 0;
    }
    uint32_t A = picked[0], B = picked[1];
    const LineDef& la = gLevel.lineDefs[A];
    const LineDef& lb = gLevel.lineDefs[B];
    if (la.startVertex == lb.startVertex || la.startVertex == lb.endVertex || la.endVertex == lb.startVertex ||
        la.endVertex == lb.endVertex) {
        MessageWindow(window, MSGW_INFO_CENTERED, "Stair Mistake", "The 2 LineDefs share", "a common Vertex!", nullptr);
        return 0;
    }
    Point mA = Midpoint(la), mB = Midpoint(lb);
    // d1 and d2 are below d0 when each line's right side points at the other. For A (0,0) to
    // (0,128) and B (100,128) to (100,0), d0 is 100 and both others are 58, so the fronts face.
    // With B drawn upwards d2 becomes 142, and B shows its back.
    int32_t d0 = (int32_t)Distance(mB, mA), d1 = (int32_t)Distance(mB, RightPoint(la)),
            d2 = (int32_t)Distance(mA, RightPoint(lb));
    bool facing = d0 > d1 && d0 > d2;
    // When the lines run the same way, A must be the one whose front looks at the other; the code
    // below relies on that. la and lb keep the picked order, so they are not used after this.
    if (!facing && d1 > d2)
        std::swap(A, B);
    // A missing side counts as no sector.
    int32_t sa = SideSector(gLevel, gLevel.lineDefs[A].frontSide);
    int32_t sb = SideSector(gLevel, facing ? gLevel.lineDefs[B].frontSide : gLevel.lineDefs[B].backSide);
    // Two missing sides would compare equal, hence the separate test for a negative sector.
    if (sa != sb || sa < 0) {
        std::string line = FormatText("the same sector %d,%d?", (int)sa, (int)sb);
        MessageWindow(window, MSGW_INFO_CENTERED, "Stair error", "The 2 LineDefs do not share", line.c_str(), nullptr);
        return 0;
    }
    uint32_t S = (uint32_t)sa;
    std::string heading = FormatText("Stairs in Sector %d", (int)S);
    if (!InputTwoNumbers(window, heading.c_str(), "Number of Steps", "Step Height", 2, 64, &gStairStepCount, -24, 24,
                         &gStairStepHeight))
        return 0;
    int dir = MessageWindow(window, MSGW_QUESTION_CENTERED, "Stair", "Reverse Stair Direction?", nullptr) == 1 ? 0 : 1;
    int32_t n = gStairStepCount, h = gStairStepHeight;
    // Going down, the sector ahead is the lower one. Turning the line makes its front, which
    // carries the step texture, belong to that lower sector.
    if (h < 0)
        dir = !dir;
    // Both cuts are checked before the first: a refused B must not leave A
    // cut.
    for (uint32_t line : {A, B})
        if ((double)GetLineDefLengthInt(line) / n < 2.0) {
            ErrorBox(window, "Steps are too small %d", (int)((double)GetLineDefLengthInt(line) / n));
            return 0;
        }
    std::vector<uint32_t> piecesA, piecesB;
    for (const IndexNode* node = SplitLineDefIntoSteps(A, (int16_t)n); node; node = node->next)
        piecesA.push_back(node->value);
    for (const IndexNode* node = SplitLineDefIntoSteps(B, (int16_t)n); node; node = node->next)
        piecesB.push_back(node->value);
    // Facing lines run in opposite directions, so one list is turned round to bring piecesA[k]
    // opposite piecesB[k].
    if (facing)
        std::reverse(piecesA.begin(), piecesA.end());

    int32_t floor = gLevel.sectors[S].floorHeight, ceiling = gLevel.sectors[S].ceilingHeight;
    uint32_t prev = S;
    IndexNode* made = nullptr;
    for (int32_t k = 0; k < n; k++) {
        uint32_t a = piecesA[k], b = piecesB[k];
        floor += h;
        // Keeps at least one step height of room, and a raised ceiling carries over to later
        // steps. With floor 0, ceiling 128 and height 24, the fifth step has floor 120, which is
        // not below 104, so its ceiling becomes 144.
        if (floor >= ceiling - h)
            ceiling = floor + h;
        uint32_t step = AppendStairSector((int16_t)floor, (int16_t)ceiling);
        // p and q are the corners where this step begins, ordered so that the sector behind lies
        // to the right of the line from p to q.
        uint32_t p = facing ? gLevel.lineDefs[a].startVertex : gLevel.lineDefs[b].endVertex;
        uint32_t q = facing ? gLevel.lineDefs[b].endVertex : gLevel.lineDefs[a].endVertex;
        uint32_t out = S;
        int32_t line = FindLineDefBetweenVertices(p, q, S, &out);
        // If a line already closes off the start, the first step rises from the sector beyond it
        // instead of S. This is read first because MakeStepLine replaces both sides of a reused
        // line.
        if (line >= 0 && k == 0 && out != S)
            prev = out;
        if (line < 0) {
            InsertObject(&gLevel, OBJ_LINEDEFS, (uint32_t)-1, 0, 0);
            line = gLevel.lineDefCount - 1;
        }
        MakeStepLine((uint32_t)line, p, q, dir, prev, step);
        gLevel.sideDefs[EnsureSide(a, true)].sector = step;
        // The same side of B that was compared with A's front above now borders the step.
        gLevel.sideDefs[EnsureSide(b, facing)].sector = step;
        PushIndex(&made, a);
        PushIndex(&made, b);
        PushIndex(&made, (uint32_t)line);
        prev = step;
    }
    // The corners at the far end of the last pair, again with the finished steps on the right of P
    // to Q.
    uint32_t a = piecesA[n - 1], b = piecesB[n - 1];
    uint32_t P = facing ? gLevel.lineDefs[a].endVertex : gLevel.lineDefs[b].startVertex;
    uint32_t Q = facing ? gLevel.lineDefs[b].startVertex : gLevel.lineDefs[a].startVertex;
    // The sector after the last step is one step height further on: 10 steps of 8 from floor 0 end
    // at 80, and this floor is 88.
    floor += h;
    if (floor >= ceiling - 64)
        ceiling = ceiling + 64 + h;
    uint32_t last = AppendStairSector((int16_t)floor, (int16_t)ceiling);
    uint32_t newSector = last;
    uint32_t out = S;
    int32_t closing = FindLineDefBetweenVertices(P, Q, S, &out);
    bool fromExisting = false;
    if (closing < 0) {
        InsertObject(&gLevel, OBJ_LINEDEFS, (uint32_t)-1, 0, 0);
        closing = gLevel.lineDefCount - 1;
    } else if (out != S) {
        // Another sector already lies beyond the closing line, so it serves as the landing and its
        // whole floor and ceiling take the new heights.
        last = out;
        fromExisting = true;
        gLevel.sectors[last].floorHeight = (int16_t)floor;
        gLevel.sectors[last].ceilingHeight = (int16_t)ceiling;
    }
    MakeStepLine((uint32_t)closing, P, Q, dir, prev, last);
    PushIndex(&made, (uint32_t)closing);
    // Without a sector beyond, the part of S past the stairs becomes the new sector, side by side
    // along the chain. A failure is reported, but the stairs stay and the result is still 1.
    if (!fromExisting && !RelabelSectorChain((uint32_t)closing, S, newSector))
        ErrorBox(window, "Can't find Sector %d at Line %d", (int)S, (int)closing);
    // The old list gives way to the new lines, which the caller then owns. The vertex check gets
    // the list by address, so it must follow the exchange.
    FreeIndexList(selection);
    *selection = made;
    CheckLineDefVertexes(window, selection, 0);
    return 1;
}
