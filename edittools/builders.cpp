// builders.cpp - doors and lifts from a sector, and the line helpers of the
// stairs.
#include "edittools/builders.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/appstate.h"
#include "common/controltexture.h"
#include "common/inputdialogs.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "core/coresettings.h"
#include "core/iwad.h"
#include "core/wad.h"
#include "edittools/freeids.h"
#include "edittools/msgkinds.h"
#include "edittools/names.h"

// Turns an existing sector into a door or a lift by rewriting the linedefs and sidedefs around it,
// and offers two helpers that find a line and relabel sectors along a chain. Both builders first
// walk the linedefs and only collect indexes, then make the checks that can refuse, and change the
// level after that, so a refusal leaves it as it was. Lines with the sector in front are flipped
// before the faces are dressed, so that the code can take the front side as the outer one.
int32_t gStairStepCount = 3;
int32_t gStairStepHeight = 16;

static void FlipLineDef(LineDef& l)
{
    // Vertexes and sides must be swapped together: reversing the line alone would leave each
    // sidedef facing the other's sector.
    std::swap(l.startVertex, l.endVertex);
    std::swap(l.frontSide, l.backSide);
}

// A door or lift face: the special with the Hexen speed and delay.
static void SetActivatedSpecial(LineDef& l, uint32_t doomSpecial, uint32_t hexenSpecial, int speed, int delay)
{
    // The flags are assigned, not combined, so whatever the line had before, such as impassible,
    // is gone in both formats. The speed and delay have to fit a byte, which the 0 to 255 limits
    // of the question ensure for entered values.
    if (IsHexenFormat()) {
        l.special = hexenSpecial;
        l.args[0] = (uint8_t)speed;
        l.args[1] = (uint8_t)delay;
        l.flags = 0x604;  // two-sided, repeatable, player use
    } else {
        l.special = doomSpecial;
        l.flags = 4;
    }
}

// --- door from a sector ---------------------------------------------------------------

// The Hexen specials carry a speed and a delay: both are asked (0..255)
// and kept in the texture control record for the next time.
static void AskSpeedAndDelay(HWND window, const char* heading, const char* speedLabel, const char* delayLabel,
                             int16_t* speed, int16_t* delay)
{
    // The question works on 32-bit copies of the stored 16-bit values. Cancelling it keeps the
    // stored values and does not stop the builder, which goes on with them.
    int32_t s = *speed, d = *delay;
    if (InputTwoNumbers(window, heading, speedLabel, delayLabel, 0, 255, &s, 0, 255, &d)) {
        *speed = (int16_t)s;
        *delay = (int16_t)d;
    }
}

// Two-sided lines of the sector become door faces and one-sided ones its tracks. Fewer than two
// two-sided sides is refused, and more than two needs a confirmation. Returns 1 when the door was
// made, else 0.
int MakeDoorFromSector(HWND window, uint32_t door)
{
    std::vector<uint32_t> faces, reversed, tracks;
    int twoSided = 0;
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        if (l.frontSide == LINE_SIDE_NONE)
            continue;
        uint32_t front = (uint32_t)SideSector(gLevel, l.frontSide), back = (uint32_t)SideSector(gLevel, l.backSide);
        if (l.backSide == LINE_SIDE_NONE) {
            if (front == door)
                tracks.push_back(i);
            continue;
        }
        // Sides are counted, not lines: a line with the door sector on both sides adds 2 and yet
        // enters faces only once.
        twoSided += (back == door) + (front == door);
        if (back == door)
            faces.push_back(i);
        else if (front == door)
            reversed.push_back(i);
    }
    if (twoSided < 2) {
        std::string line = FormatText("Only %d LineDef with 2 sides for Sector %d", twoSided, (int)door);
        MessageWindow(window, MSGW_INFO_CENTERED, "Door", line.c_str(), "", "Add a second side to the LineDef(s)",
                      nullptr);
        return 0;
    }
    if (twoSided > 2) {
        std::string line = FormatText("%d LineDefs with 2 sides Found for Sector %d", twoSided, (int)door);
        if (MessageWindow(window, MSGW_ERROR_CENTERED, "Door", line.c_str(), "The door will have too many sides",
                          "Continue ?", nullptr) != 1)
            return 0;
    }
    if (IsHexenFormat())
        AskSpeedAndDelay(window, "Door Options", "Door Speed", "Door Delay", &gTextureControl.doorSpeed,
                         &gTextureControl.doorDelay);
    // After the flip the door lies behind each of these lines, so they can join faces and be
    // treated alike. Dressing them unflipped would put the door texture on the inner side.
    for (uint32_t i : reversed)
        FlipLineDef(gLevel.lineDefs[i]);
    // The geometry counter rises only when a line was really turned; the general one is raised
    // again at the end in any case.
    if (!reversed.empty()) {
        BumpChangeCounter(&gLevel.geometryChanges);
        BumpChangeCounter(&gLevel.changes);
    }
    faces.insert(faces.end(), reversed.begin(), reversed.end());
    for (uint32_t i : faces) {
        LineDef& l = gLevel.lineDefs[i];
        SetActivatedSpecial(l, 1, 12, gTextureControl.doorSpeed, gTextureControl.doorDelay);
        SideDef& front = gLevel.sideDefs[l.frontSide];
        SetLumpNameField(front.upper, gTextureControl.doorTexture);
        SetLumpNameField(front.middle, "-");
        SetLumpNameField(gLevel.sideDefs[l.backSide].middle, "-");
    }
    for (uint32_t i : tracks) {
        LineDef& l = gLevel.lineDefs[i];
        l.flags = 17;  // impassible, lower unpegged: the track stays with the floor
        SideDef& front = gLevel.sideDefs[l.frontSide];
        SetLumpNameField(front.middle, gTextureControl.doorTrack);
        SetLumpNameField(front.upper, "-");
        SetLumpNameField(front.lower, "-");
    }
    // A closed door has its ceiling on its floor, which is what exposes the upper texture set on
    // the outer sides above.
    Sector& d = gLevel.sectors[door];
    d.ceilingHeight = d.floorHeight;
    SetLumpNameField(d.ceilingFlat, gTextureControl.doorCeiling);
    BumpChangeCounter(&gLevel.changes);
    return 1;
}

// --- lift from a sector ---------------------------------------------------------------

// Moves a middle texture down to an empty lower one, then fills a lower
// texture that is still empty with the lift texture.
static void MoveMiddleToLower(SideDef& side)
{
    // A middle texture is lost when the lower one is already set. The copy takes all 8 bytes
    // because a lump name of full length has no terminator.
    if (!IsNoTexture(side.middle)) {
        if (IsNoTexture(side.lower))
            memcpy(side.lower, side.middle, 8);
        SetLumpNameField(side.middle, "-");
    }
    if (IsNoTexture(side.lower))
        SetLumpNameField(side.lower, gTextureControl.liftTexture);
}

// Two-sided lines become the faces of the lift and one-sided ones its walls. The lift is raised to
// its highest neighbour, and each face is then dressed by comparing floors and ceilings. Returns 1
// when the lift was made, else 0.
int MakeLiftFromSector(HWND window, uint32_t lift)
{
    std::vector<uint32_t> faces, reversed, walls, neighbours;
    auto addNeighbour = [&](uint32_t s) {
        if (s != lift && s != LINE_SIDE_NONE && std::find(neighbours.begin(), neighbours.end(), s) == neighbours.end())
            neighbours.push_back(s);
    };
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        if (l.frontSide == LINE_SIDE_NONE)
            continue;
        uint32_t front = (uint32_t)SideSector(gLevel, l.frontSide), back = (uint32_t)SideSector(gLevel, l.backSide);
        if (l.backSide == LINE_SIDE_NONE) {
            if (front == lift)
                walls.push_back(i);
        } else if (back == lift) {
            faces.push_back(i);
            addNeighbour(front);
        } else if (front == lift) {
            reversed.push_back(i);
            addNeighbour(back);
        }
    }
    // Lines with the lift on both sides add no neighbour, so a sector with only such two-sided
    // lines is refused here too. The height search below relies on at least one neighbour.
    if (neighbours.empty()) {
        MessageWindow(window, MSGW_INFO_CENTERED, "Lift", "The Lift has all 1-sided lines?", "",
                      "Add at least one 2-sided line", "that adjoins a Sector Lower or", "Higher than this Sector",
                      nullptr);
        return 0;
    }
    // The free tag is computed now: one remembered from an earlier look may
    // have been taken since. A Hexen line keeps its tag in one byte.
    int32_t tag = FindFreeTag();
    if (IsHexenFormat() && tag > 255) {
        std::string line = FormatText("Free tag %d does not fit a Hexen line (0 to 255)", (int)tag);
        MessageWindow(window, MSGW_INFO_CENTERED, "Lift", line.c_str(), "", "Free a tag below 256 first", nullptr);
        return 0;
    }
    for (uint32_t i : reversed)
        FlipLineDef(gLevel.lineDefs[i]);
    if (!reversed.empty()) {
        BumpChangeCounter(&gLevel.geometryChanges);
        BumpChangeCounter(&gLevel.changes);
    }
    faces.insert(faces.end(), reversed.begin(), reversed.end());

    // The starting values are replaced by the first neighbour. With neighbour floors at 0 and 128,
    // a lift floor at 40 goes up to 128 and its ceiling to at least 192; a lift already higher
    // stays where it is.
    int32_t lowest = 32767, highest = -32767;
    for (uint32_t s : neighbours) {
        lowest = std::min<int32_t>(lowest, gLevel.sectors[s].floorHeight);
        highest = std::max<int32_t>(highest, gLevel.sectors[s].floorHeight);
    }
    Sector& l = gLevel.sectors[lift];
    if (l.floorHeight < highest)
        l.floorHeight = (int16_t)highest;
    if (l.ceilingHeight < highest + 64)
        l.ceilingHeight = (int16_t)(highest + 64);
    l.tag = (uint16_t)tag;
    if (IsHexenFormat())
        AskSpeedAndDelay(window, "Lift Options", "Lift Speed", "Lift Delay", &gTextureControl.liftSpeed,
                         &gTextureControl.liftDelay);

    for (uint32_t i : faces) {
        LineDef& face = gLevel.lineDefs[i];
        SetActivatedSpecial(face, 62, 62, gTextureControl.liftSpeed, gTextureControl.liftDelay);
        face.tag = (uint16_t)tag;
        // Both references name sidedefs, not the line's fields, and must be taken before the flip
        // further down exchanges front and back.
        SideDef& outer = gLevel.sideDefs[face.frontSide];
        SideDef& inner = gLevel.sideDefs[face.backSide];
        const Sector& n = gLevel.sectors[outer.sector];
        MoveMiddleToLower(outer);
        // The inner lower part shows only when the lift sinks below this neighbour. With floors 0
        // and 128 the lift goes down to 0, so the side towards 128 needs a texture and the one
        // towards 0 is cleared.
        if (n.floorHeight > lowest)
            MoveMiddleToLower(inner);
        else
            SetLumpNameField(inner.lower, "-");
        SetLumpNameField(inner.middle, "-");
        if (n.ceilingHeight < l.ceilingHeight && IsNoTexture(inner.upper))
            SetLumpNameField(inner.upper, gTextureControl.upperTexture);
        // The lift floor is at least as high as the highest neighbour by now, so for a neighbour
        // this holds only at equal height. The flip leaves the lift in front, and a line already
        // turned above regains its first direction.
        if (n.floorHeight >= l.floorHeight) {
            // The top neighbour: walking onto the lift lowers it.
            if (IsHexenFormat())
                face.flags = 0x204;
            else
                face.special = 88;
            FlipLineDef(face);
            BumpChangeCounter(&gLevel.geometryChanges);
            BumpChangeCounter(&gLevel.changes);
        }
    }
    // One-sided walls keep a middle texture they already have; only an empty one is filled.
    for (uint32_t i : walls) {
        LineDef& wall = gLevel.lineDefs[i];
        wall.flags = 1;
        SideDef& side = gLevel.sideDefs[wall.frontSide];
        if (IsNoTexture(side.middle))
            SetLumpNameField(side.middle, gTextureControl.normalTexture);
        SetLumpNameField(side.upper, "-");
        SetLumpNameField(side.lower, "-");
    }
    FindFreeTag();
    BumpChangeCounter(&gLevel.changes);
    return 1;
}

// --- line helpers -------------------------------------------------------------------

int32_t FindLineDefBetweenVertices(uint32_t a, uint32_t b, uint32_t sector, uint32_t* outSector)
{
    for (int32_t i = 0; i + 1 < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        if (!((l.startVertex == a && l.endVertex == b) || (l.startVertex == b && l.endVertex == a)))
            continue;
        uint32_t s = (uint32_t)SideSector(gLevel, l.frontSide);
        uint32_t back = (uint32_t)SideSector(gLevel, l.backSide);
        // The back sector wins whenever there is a back side that does not face the given sector.
        // For sector 5, front 5 and back 7 give 7, front 7 and back 5 give 7, and front 3 and back
        // 7 give 7. A one-sided line gives its front sector, even if that is 5.
        if (l.backSide != LINE_SIDE_NONE && back != sector)
            s = back;
        if (outSector)
            *outSector = s;
        return i;
    }
    return -1;
}

// Walks from line to line: the first line touching the current pair of vertexes with a side in
// sector from is relabelled, and its ends become the new pair. The starting line itself is never
// changed. The values from and to must differ, because the walk ends only when no touching side
// still has from. Returns 1 when something was relabelled, else 0.
int RelabelSectorChain(uint32_t lineDef, uint32_t from, uint32_t to)
{
    uint32_t a = gLevel.lineDefs[lineDef].startVertex, b = gLevel.lineDefs[lineDef].endVertex;
    int relabelled = 0;
    for (int changed = 1; changed;) {
        changed = 0;
        for (int32_t i = 0; i < gLevel.lineDefCount && !changed; i++) {
            LineDef& l = gLevel.lineDefs[i];
            if ((uint32_t)i == lineDef ||
                !(l.startVertex == a || l.startVertex == b || l.endVertex == a || l.endVertex == b))
                continue;
            if (l.frontSide != LINE_SIDE_NONE && gLevel.sideDefs[l.frontSide].sector == from) {
                gLevel.sideDefs[l.frontSide].sector = to;
                a = l.startVertex, b = l.endVertex;
                changed = 1;
            }
            // Tested apart from the front, so a line with from on both sides has both relabelled
            // in one step.
            if (l.backSide != LINE_SIDE_NONE && gLevel.sideDefs[l.backSide].sector == from) {
                gLevel.sideDefs[l.backSide].sector = to;
                a = l.startVertex, b = l.endVertex;
                changed = 1;
            }
        }
        relabelled |= changed;
    }
    return relabelled;
}
