// infoclick.cpp - clicks, flag cells, keys and field editors of the info bar.
#include "shell/infoclick.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/gdires.h"
#include "common/inputdialogs.h"
#include "mapview/inputpoll.h"
#include "common/msgdialog.h"
#include "common/utils_window.h"
#include "mapview/viewstate.h"
#include "core/gamedefs.h"
#include "core/iwad.h"
#include "core/objects.h"
#include "core/undo.h"
#include "core/wad.h"
#include "mapview/editmode.h"
#include "mapview/infobar.h"
#include "mapview/infokeys.h"
#include "mapview/mapdraw.h"
#include "objedit/editshared.h"
#include "objedit/flatchooser.h"
#include "objedit/objedit.h"
#include "objedit/offsets.h"
#include "objedit/sectorcmds.h"
#include "objedit/sectoredit.h"
#include "objedit/thingargs.h"
#include "objedit/thingedit.h"
#include "objedit/worklist.h"
#include "pictures/browser.h"

// Turns clicks and pointer moves over the info bar into edits of the level. HandleInfoPanelClick
// picks a handler by edit mode, and that handler tests the point against the boxes in gInfoHot and
// gInfoFlagCells, then toggles a flag cell or opens a field editor. A toggle runs in fixed steps:
// read the states, flip one, reduce them to the difference, build two masks, apply them to the
// list. The steps share the state tables and their private copies, so a table is only meaningful
// right after its read. The field editors find their objects through gSelection and
// gCurrentObject.
uint16_t gInfoHoverPicture, gInfoHoverType;
// Entries hold 0 or 1. For linedefs 0 to 9 are flag bits, 10 to 15 the Hexen activation kinds, 18
// and 19 two ZDoom bits. For things entry i is bit i. For sectors 0 to 3 are the damage level,
// with one of them on, and 4 to 6 are single flags. gFlagsToClear has the size of the largest
// table because it serves every family.
uint16_t gLineDefFlagStates[20], gThingFlagStates[17], gSectorFlagStates[17], gFlagsToClear[20];
// The tables as last read. ToggleFlagCell compares against them to find what the click changed, so
// every read function must end by copying its table here.
static uint16_t gLineDefBefore[20], gThingBefore[17], gSectorBefore[17];

// The private copies need no clearing here: ToggleFlagCell reads the object again, which refills
// them, before it compares anything.
void ResetInfoClickState()
{
    gInfoHoverPicture = gInfoHoverType = 0;
    memset(gLineDefFlagStates, 0, sizeof gLineDefFlagStates);
    memset(gThingFlagStates, 0, sizeof gThingFlagStates);
    memset(gSectorFlagStates, 0, sizeof gSectorFlagStates);
    memset(gFlagsToClear, 0, sizeof gFlagsToClear);
}

// --- flag states ---

void ReadLineDefFlagStates(int32_t L)
{
    // The index is not checked here; ToggleFlagCell tests it against lineDefCount before the call.
    const LineDef& line = gLevel.lineDefs[L];
    for (int i = 0; i < 9; i++)
        gLineDefFlagStates[i] = (line.flags >> i) & 1;
    // Bit 9 counts only in Hexen format or with Boom types; in other maps the entry reads 0 even
    // when the bit is set.
    gLineDefFlagStates[9] = (IsHexenFormat() || BoomTypes()) && (line.flags & 0x200) ? 1 : 0;
    if (IsHexenFormat()) {
        // Bits 10 to 12 hold one number, not three flags, so it is spread over six entries. Flags
        // of 0x0C00 give kind 3 and turn on entry 13 alone; a kind of 6 or 7 turns on none.
        int kind = (line.flags >> 10) & 7;
        for (int k = 0; k < 6; k++)
            gLineDefFlagStates[10 + k] = kind == k;
        if (gProject.zdoomHexenFormat) {
            gLineDefFlagStates[18] = (line.flags & 0x2000) ? 1 : 0;
            gLineDefFlagStates[19] = (line.flags & 0x8000) ? 1 : 0;
        }
    } else {
        // Clears what an earlier read in Hexen format may have left in the shared table.
        for (int k = 10; k < 16; k++)
            gLineDefFlagStates[k] = 0;
        gLineDefFlagStates[18] = gLineDefFlagStates[19] = 0;
    }
    // The copy takes the whole table, so entries this read did not write, such as 16 and 17,
    // compare as unchanged.
    memcpy(gLineDefBefore, gLineDefFlagStates, sizeof gLineDefBefore);
}

void ReadThingFlagStates(int32_t n)
{
    const Thing& t = gLevel.things[n];
    memset(gThingFlagStates, 0, sizeof gThingFlagStates);
    // The highest flag bit read: 4 in plain maps, 6 with Boom types, 10 in Hexen format and 14 in
    // its ZDoom form. Bits above it stay 0 in the table even when the thing has them set.
    int last = 4;
    if (IsHexenFormat())
        last = gProject.zdoomHexenFormat ? 14 : 10;
    else if (BoomTypes())
        last = 6;
    for (int i = 0; i <= last; i++)
        gThingFlagStates[i] = (t.flags >> i) & 1;
    memcpy(gThingBefore, gThingFlagStates, sizeof gThingBefore);
}

void ReadSectorFlagStates(int32_t s)
{
    memset(gSectorFlagStates, 0, sizeof gSectorFlagStates);
    if (GeneralizedSectorLayout()) {
        uint16_t special = gLevel.sectors[s].special;
        int zh = IsHexenFormat();
        // The damage level is a two-bit number taken from different places in the two layouts. A
        // Hexen special of 0x200 gives 2, and so does a Boom special of 0x40; either turns on
        // entry 2.
        uint16_t damage = zh ? (special & 0x300) >> 8 : (special & 0x60) >> 5;
        gSectorFlagStates[damage] = 1;
        // The lowest of three neighbouring flag bits: 0x400, 0x800 and 0x1000 in Hexen format,
        // otherwise 0x80, 0x100 and 0x200.
        uint16_t flag = zh ? 0x400 : 0x80;
        for (int i = 0; i < 3; i++)
            gSectorFlagStates[4 + i] = (special & (flag << i)) ? 1 : 0;
    }
    memcpy(gSectorBefore, gSectorFlagStates, sizeof gSectorBefore);
}

// Packs a linedef table back into a flag word. Entries 0 to 9 flip bits of the base, which with
// the base of 0 passed by ToggleFlagCell is the same as setting them. In Hexen format the base is
// replaced by the activation number.
uint16_t BuildLineDefFlagBits(uint16_t base, const uint16_t* st)
{
    uint16_t bits = base;
    if (IsHexenFormat()) {
        // The reverse of the split in ReadLineDefFlagStates: entry 13 alone gives 3, stored as
        // 0x0C00. Entry 10 stands for 0 and adds nothing. The limit of 5 keeps a sum of several
        // entries inside the three bits.
        int activation = st[11] + 2 * st[12] + 3 * st[13] + 4 * st[14] + 5 * st[15];
        bits = (uint16_t)((activation > 5 ? 5 : activation) << 10);
    }
    for (int i = 0; i < 10; i++)
        if (st[i])
            bits ^= (uint16_t)(1 << i);
    if (IsHexenFormat() && gProject.zdoomHexenFormat) {
        if (st[18])
            bits |= 0x2000;
        if (st[19])
            bits |= 0x8000;
    }
    return bits;
}

// Flips one bit of the base for each entry that is on. The count should stay at 16 or less, since
// a 16-bit word has no place for a higher entry.
uint16_t BuildThingFlagBits(int16_t count, uint16_t base, const uint16_t* st)
{
    for (int i = 0; i < count; i++)
        if (st[i])
            base ^= (uint16_t)(1 << i);
    return base;
}

// Without the generalized layout the base comes back untouched; with it the word is built from 0
// and the base plays no part.
uint16_t BuildSectorFlagBits(uint16_t base, const uint16_t* st)
{
    if (!GeneralizedSectorLayout())
        return base;
    int zh = IsHexenFormat();
    uint16_t unit = zh ? 0x100 : 0x20, flag = zh ? 0x400 : 0x80;
    uint16_t bits = 0;
    // Entry 0 means no damage and needs no bits. The levels are assigned, not added, so the
    // highest entry wins: entry 3 gives 0x60, or 0x300 in Hexen format.
    for (int i = 1; i < 4; i++)
        if (st[i])
            bits = (uint16_t)(unit * i);
    for (int i = 0; i < 3; i++)
        if (st[4 + i])
            bits |= (uint16_t)(flag << i);
    return bits;
}

// Indexes past the end of the level are skipped. The change counter moves once per call, even when
// no flag word ends up different.
void ApplyLineDefFlagMasks(uint16_t set, uint16_t keep, IndexNode* list)
{
    for (IndexNode* n = list; n; n = n->next)
        if ((int32_t)n->value < gLevel.lineDefCount) {
            uint16_t& f = gLevel.lineDefs[n->value].flags;
            f = (uint16_t)((f | set) & keep);
        }
    BumpChangeCounter(&gLevel.changes);
}

void ApplyThingFlagMasks(uint16_t set, uint16_t keep, IndexNode* list)
{
    for (IndexNode* n = list; n; n = n->next)
        if ((int32_t)n->value < gLevel.thingCount) {
            uint16_t& f = gLevel.things[n->value].flags;
            // The keep mask is applied last, so a bit named for both setting and clearing ends up
            // cleared.
            f = (uint16_t)((f | set) & keep);
        }
    BumpChangeCounter(&gLevel.changes);
}

static int BoomBasicType(uint16_t special)
{
    // Looks only at the low five bits, so damage and flag bits above them do not matter: 0x88 is
    // judged as 8 and accepted, while 4 is refused.
    switch (special & 0x1F) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 8:
    case 12:
    case 13:
    case 17: return 1;
    }
    return 0;
}

// Unlike the other two, this may pass sectors over: outside ZDoom Hexen maps only the types
// accepted by BoomBasicType are written. The counter moves once per sector written, and the
// warning appears when none was.
void ApplySectorFlagMasks(uint16_t set, uint16_t keep, IndexNode* list)
{
    int changed = 0;
    for (IndexNode* n = list; n; n = n->next) {
        if ((int32_t)n->value >= gLevel.sectorCount)
            continue;
        uint16_t& special = gLevel.sectors[n->value].special;
        if (!(IsHexenFormat() && gProject.zdoomHexenFormat) && !BoomBasicType(special))
            continue;
        // Clearing must come before setting because the damage bits overlap. Going from level 3 to
        // 1 in the Boom layout clears 0x60 and sets 0x20; in the other order the new 0x20 would be
        // wiped out as well.
        special = (uint16_t)((special & keep) | set);
        BumpChangeCounter(&gLevel.changes);
        changed++;
    }
    if (!changed && !(IsHexenFormat() && gProject.zdoomHexenFormat))
        MessageWindow(gMainWindow, (uint16_t)((int)MSGW_INFO | (int)MSGW_CENTER_LINES | (int)MSGW_NO_PANEL), "Warning",
                      "! No flags changed !", "", "This is not a BOOM Sector type", nullptr);
}

// Returns 0 when nothing was hit or the object is out of range, and changes no flags then. On a
// hit the change is worked out from one object and applied to the whole list.
int ToggleFlagCell(HWND window, int family, int x, int y)
{
    if (!InfoPanelReady() || CurrentObjectIndex() < 0)
        return 0;
    if (family == OBJ_SECTORS && !GeneralizedSectorLayout())
        return 0;
    // The first selected object is the model: its present state decides whether the click sets or
    // clears the flag for all the listed objects.
    int32_t object = gSelection ? (int32_t)gSelection->value : gCurrentObject;
    uint16_t *states, *before;
    int count;
    RECT first;
    if (family == OBJ_LINEDEFS) {
        if (object >= gLevel.lineDefCount)
            return 0;
        ReadLineDefFlagStates(object);
        states = gLineDefFlagStates, before = gLineDefBefore, count = 20, first = gInfoFlagCells.lineDefs;
    } else if (family == OBJ_THINGS) {
        if (object >= gLevel.thingCount)
            return 0;
        ReadThingFlagStates(object);
        states = gThingFlagStates, before = gThingBefore, count = 17, first = gInfoFlagCells.things;
    } else {
        if (object >= gLevel.sectorCount)
            return 0;
        ReadSectorFlagStates(object);
        states = gSectorFlagStates, before = gSectorBefore, count = 17, first = gInfoFlagCells.sectors;
    }
    int step = 0;
    int hit = 0;
    int row[2] = {0, 0};
    for (const InfoFlagCell& c : InfoFlagCellLayout(family, &step)) {
        // Cells know only their column, so the row is counted here. The count must advance for
        // every cell passed, hit or not, or the later cells of that column would be tested in the
        // wrong place.
        RECT r = InfoFlagCellRect(first, c.column, row[c.column]++, step);
        if (!(r.left < x && x < r.right && r.top < y && y < r.bottom))
            continue;
        PlayEventSound(gEditorSettings.click1Sound);
        // The left column of the sector cells is a choice of one in four, so picking a level turns
        // the other three off. Other cells simply flip.
        if (family == OBJ_SECTORS && c.column == 0) {
            for (int i = 0; i < 4; i++)
                states[i] = i == c.entry;
        } else {
            states[c.entry] = !states[c.entry];
        }
        hit = 1;
        break;
    }
    if (!hit)
        return 0;
    memset(gFlagsToClear, 0, sizeof gFlagsToClear);
    // Reduces the table to the click's effect. An entry that went from 0 to 1 stays on and will be
    // set, one that went from 1 to 0 is moved to gFlagsToClear, and equal entries drop out so that
    // the other flags of the listed objects are not overwritten.
    for (int i = 0; i < count; i++) {
        if (states[i] == before[i])
            states[i] = 0;
        else if (before[i])
            gFlagsToClear[i] = 1;
    }
    int made = 0;
    IndexNode* list = TakeSelectionOrCurrent(&made);
    if (family == OBJ_LINEDEFS) {
        uint16_t set = BuildLineDefFlagBits(0, states);
        // The bits to clear are inverted into a keep mask: clearing entry 3 alone builds 0x0008
        // and keeps 0xFFF7 outside Hexen format.
        uint16_t keep = (uint16_t)~BuildLineDefFlagBits(0, gFlagsToClear);
        ApplyLineDefFlagMasks(set, keep, list);
    } else if (family == OBJ_THINGS) {
        // Sixteen entries, not the table's seventeen, because the flag word of a thing has sixteen
        // bits.
        uint16_t set = BuildThingFlagBits(16, 0, states);
        uint16_t keep = (uint16_t)~BuildThingFlagBits(16, 0, gFlagsToClear);
        ApplyThingFlagMasks(set, keep, list);
    } else {
        uint16_t set = BuildSectorFlagBits(0, states);
        uint16_t keep = (uint16_t)~BuildSectorFlagBits(0, gFlagsToClear);
        ApplySectorFlagMasks(set, keep, list);
    }
    ReleaseSelectionOrCurrent(made);
    RefreshInfoPanel(gMainWindow ? gMainWindow : window, gCurrentObject);
    return 1;
}

// --- clicks and hover ---

static int Inside(const InfoHotBox& b, int x, int y) { return InfoBoxContains(b, x, y); }

static void ThingPanelClick(HWND window, int x, int y, WPARAM)
{
    // The picture test has no lower limit, so a click anywhere beneath the picture's top edge and
    // between its sides counts. It comes first and therefore wins over the boxes tested after it.
    const InfoHotBox& pic = gInfoHot.thingPicture;
    if (pic.left < x && x < pic.right && y >= pic.top) {
        // The picture edits the current thing with the selection, as the type rows do.
        OpenThingEditFromType(window);
        return;
    }
    if (Inside(gInfoHot.thingType, x, y)) {
        OpenThingEditFromType(window);
        return;
    }
    const RECT& c = gInfoFlagCells.things;
    // The cell rectangle is that of the first cell, so its width is the width of one column. Hexen
    // and Boom things have two columns, others one. The strip is open downwards, and
    // ToggleFlagCell ignores a point that meets no cell.
    int w = c.right - c.left;
    if (IsHexenFormat()) {
        if (c.left < x && x < c.left + 2 * w && y > c.top)
            ToggleFlagCell(window, OBJ_THINGS, x, y);
        else if (Inside(gInfoHot.thingArgs, x, y))
            EditThingArgsFromPanel(window);
    } else if (BoomTypes()) {
        if (c.left < x && x < c.left + 2 * w && y > c.top)
            ToggleFlagCell(window, OBJ_THINGS, x, y);
    } else if (c.left < x && x < c.right && y > c.top) {
        ToggleFlagCell(window, OBJ_THINGS, x, y);
    }
}

// The boxes are tested in order and the first match takes the click. The flag area is only a rough
// outer frame; ToggleFlagCell makes the exact test and does nothing on a miss.
static void LineDefPanelClick(HWND window, int x, int y, WPARAM)
{
    const RECT& c = gInfoFlagCells.lineDefs;
    int w = c.right - c.left, r = c.bottom - c.top;
    int rows = IsHexenFormat() && gProject.zdoomHexenFormat ? 6 : 5;
    const InfoHotBox& t1 = gInfoHot.side1Textures;
    const InfoHot& h = gInfoHot;
    if (c.left <= x && x <= c.left + 2 * w && c.top <= y && y <= c.top + rows * r)
        ToggleFlagCell(window, OBJ_LINEDEFS, x, y);
    else if (t1.left < x && x < h.side2Textures.right && t1.top < y && y < t1.bottom)
        ChangeTextureFromPanel(window, x);
    else if (Inside(h.lineType, x, y))
        EditLineDefField(window, x, y, 1044);
    else if (Inside(h.lineTag, x, y))
        EditLineDefField(window, x, y, 1052);
    else if (Inside(h.side1Number, x, y) || Inside(h.side2Number, x, y))
        EditSideDefNumber(window, Inside(h.side1Number, x, y) ? 1 : 2);
    else if (Inside(h.side1Sector, x, y) || Inside(h.side2Sector, x, y))
        EditSideSector(window, Inside(h.side1Sector, x, y) ? 1 : 2);
    else if (Inside(h.side1Offsets, x, y) || Inside(h.side2Offsets, x, y))
        EditSideOffsets(window, Inside(h.side1Offsets, x, y) ? 1 : 2);
    else if (IsHexenFormat() && Inside(h.lineArgs, x, y))
        EditLineDefField(window, x, y, 1052);
}

static void SectorPanelClick(HWND window, int x, int y)
{
    const RECT& c = gInfoFlagCells.sectors;
    int w = c.right - c.left, r = c.bottom - c.top;
    const InfoHot& h = gInfoHot;
    // Two columns of four rows. Without the generalized layout there are no flag cells, and a
    // click here goes on to the tests below.
    if (GeneralizedSectorLayout() && c.left <= x && x <= c.left + 2 * w && c.top <= y && y <= c.top + 4 * r)
        ToggleFlagCell(window, OBJ_SECTORS, x, y);
    else if (h.ceilingFlat.left < x && x < h.floorFlat.right && y >= h.ceilingFlat.top)
        BrowseSectorFlatFromPanel(window, x, y);
    else if (Inside(h.sectorFields, x, y))
        EditSectorField(window, x, y);
    else if (Inside(h.sectorType, x, y))
        EditSectorTypeFromPanel(window, x, y, 1024);
    else if (Inside(h.sectorTag, x, y))
        EditSectorTypeFromPanel(window, x, y, 1032);
}

// Modes without a case, such as vertexes, ignore the click.
void HandleInfoPanelClick(HWND window, int x, int y, WPARAM keys)
{
    if (!InfoPanelReady() || gCurrentObject == -1)
        return;
    switch (gEditMode) {
    case OBJ_THINGS: ThingPanelClick(window, x, y, keys); break;
    case OBJ_LINEDEFS: LineDefPanelClick(window, x, y, keys); break;
    case OBJ_SECTORS: SectorPanelClick(window, x, y); break;
    }
}

void TrackInfoPanelHover(HWND window, int x, int y, WPARAM)
{
    if (!InfoPanelReady())
        return;
    const InfoHotBox& p = gInfoHot.panel;
    // With the bar at the bottom and the pointer over it, the first selected object becomes the
    // current one, which is also the one a flag click takes as its model. Once they agree the test
    // fails, so further moves do not paint again.
    if (gEditorSettings.infoBottom && p.left <= x && x < p.right && p.top < y && y < p.bottom && gSelection &&
        (int32_t)gSelection->value != gCurrentObject) {
        RefreshInfoPanel(window, (int32_t)gSelection->value);
        gCurrentObject = (int32_t)gSelection->value;
    }
    if (gEditMode != OBJ_THINGS)
        return;
    const InfoHotBox& pic = gInfoHot.thingPicture;
    if (pic.left < x && x < pic.right && y >= pic.top) {
        // The two hover flags make the bar repaint on entering an area instead of on every move.
        // Entering one area clears the flag of the other, so going back paints again.
        if (!gInfoHoverPicture) {
            RefreshInfoPanel(window, gCurrentObject);
            gInfoHoverPicture = 1;
            gInfoHoverType = 0;
        }
    } else if (InfoBoxContains(gInfoHot.thingType, x, y) && !gInfoHoverType) {
        RefreshInfoPanel(window, gCurrentObject);
        gInfoHoverType = 1;
        gInfoHoverPicture = 0;
    }
}

// --- the field editors ---

void ChangeTextureFromPanel(HWND window, int x)
{
    if (!InfoPanelReady())
        return;
    int side;
    uint16_t slot;
    // The side and slot have no values unless a picture was found, so they may be used only inside
    // this test. The bar is painted again either way.
    if (TexturePictureUnder(x, &side, &slot))
        ChangeSideDefTexture(window, side, slot);
    RefreshInfoPanel(window, gCurrentObject);
}

// The side fields' shared start: the list (the selection, else the current
// linedef), the button's release waited for, an undo step; and their end:
// the list released, the panel painted again.
static IndexNode* BeginSideEdit(int* made)
{
    // A null result tells the caller to stop without calling EndSideEdit; no undo step has been
    // pushed in that case.
    if (!InfoPanelReady())
        return nullptr;
    IndexNode* list = TakeSelectionOrCurrent(made);
    if (!list)
        return nullptr;
    WaitButtonEvent();
    // Pushed before the caller asks for or writes anything, so the step holds the level as it was.
    PushUndo(0);
    return list;
}

static void EndSideEdit(HWND window, int made)
{
    ReleaseSelectionOrCurrent(made);
    RefreshInfoPanel(window, gCurrentObject);
}

void EditSideDefNumber(HWND window, int side)
{
    int made = 0;
    IndexNode* list = BeginSideEdit(&made);
    if (!list)
        return;
    int32_t first = (int32_t)list->value;
    uint32_t& firstSide = side == 1 ? gLevel.lineDefs[first].frontSide : gLevel.lineDefs[first].backSide;
    // With no side, or a number outside the level, there is nothing sensible to propose, so the
    // linedef dialog opens instead. The list is released first, and EndSideEdit must not run after
    // that.
    if (firstSide == LINE_SIDE_NONE || firstSide >= (uint32_t)gLevel.sideDefCount) {
        ReleaseSelectionOrCurrent(made);
        EditLineDefDialog(window, side, side == 1 ? 1045 : 1046, 1);
        return;
    }
    int32_t proposed = (int32_t)firstSide;
    int32_t answer = InputXRef(window, OBJ_SIDEDEFS, proposed, CountList(list));
    if (answer != -1 && answer != proposed) {
        // Every listed linedef gets the same sidedef number on this side. Those that already have
        // it are left out of the counts; the others count as geometry changes too.
        for (IndexNode* n = list; n; n = n->next) {
            if ((int32_t)n->value >= gLevel.lineDefCount)
                continue;
            LineDef& line = gLevel.lineDefs[n->value];
            uint32_t& s = side == 1 ? line.frontSide : line.backSide;
            if (s != (uint32_t)answer) {
                s = (uint32_t)answer;
                BumpChangeCounter(&gLevel.changes);
                BumpChangeCounter(&gLevel.geometryChanges);
            }
        }
    }
    EndSideEdit(window, made);
}

void EditSideSector(HWND window, int side)
{
    int made = 0;
    IndexNode* list = BeginSideEdit(&made);
    if (!list)
        return;
    // Sides are 1 and 2 in the panel but 0 and 1 here. Only the first listed linedef is edited,
    // and one without this side is left alone.
    SideDef* sd = SideOfLineDef((int32_t)list->value, (uint16_t)(side - 1));
    if (sd) {
        int32_t answer = InputXRef(window, OBJ_SECTORS, (int32_t)sd->sector, 1);
        if (answer != -1 && (uint32_t)answer != sd->sector) {
            sd->sector = (uint32_t)answer;
            BumpChangeCounter(&gLevel.changes);
            BumpChangeCounter(&gLevel.geometryChanges);
        }
    }
    EndSideEdit(window, made);
}

void EditSideOffsets(HWND window, int side)
{
    int made = 0;
    IndexNode* list = BeginSideEdit(&made);
    if (!list)
        return;
    SideDef* sd = SideOfLineDef((int32_t)list->value, (uint16_t)(side - 1));
    // The dialog works on 32-bit copies, which are narrowed to the sidedef's 16-bit fields only
    // after it reports 1. The pointer difference gives it the sidedef's index.
    int32_t x = sd ? sd->xOffset : 0, y = sd ? sd->yOffset : 0;
    if (sd && AskSideDefOffsets(window, (int32_t)(sd - gLevel.sideDefs), &x, &y) == 1) {
        if (x != sd->xOffset) {
            sd->xOffset = (int16_t)x;
            BumpChangeCounter(&gLevel.changes);
        }
        if (y != sd->yOffset) {
            sd->yOffset = (int16_t)y;
            BumpChangeCounter(&gLevel.changes);
        }
    }
    EndSideEdit(window, made);
}

// The list must not be empty and its first index must be valid, because the first sector supplies
// the name offered.
static void ChooseSectorFlat(HWND window, IndexNode* list, int ceiling)
{
    Sector& first = gLevel.sectors[list->value];
    // Flat names fill eight bytes and may have no ending zero, so the ninth byte ends the string.
    char name[9] = {};
    memcpy(name, ceiling ? first.ceilingFlat : first.floorFlat, 8);
    if (!PickFlat(window, name, ceiling ? "Choose New Ceiling" : "Choose New Floor"))
        return;
    // Padding with zeros makes the eight-byte compare exact: a five-letter name is followed by
    // three zeros, so leftovers of a longer name cannot look like a change or get stored.
    char padded[8] = {};
    memcpy(padded, name, strnlen(name, 8));
    for (IndexNode* n = list; n; n = n->next) {
        if ((int32_t)n->value >= gLevel.sectorCount)
            continue;
        char* target = ceiling ? gLevel.sectors[n->value].ceilingFlat : gLevel.sectors[n->value].floorFlat;
        if (memcmp(target, padded, 8) != 0) {
            memcpy(target, padded, 8);
            BumpChangeCounter(&gLevel.changes);
        }
    }
}

void EditSectorField(HWND window, int x, int y)
{
    (void)x;
    WaitButtonEvent();
    // Rows are 13 pixels high: 30 pixels below the top is row 2. Rows 0 and 1 are the heights, 2
    // the ceiling flat, 3 the floor flat and 4 the light.
    int row = (y - gInfoHot.sectorFields.top) / 13;
    if (row < 0 || row > 4 || !InfoPanelReady())
        return;
    int made = 0;
    IndexNode* list = TakeSelectionOrCurrent(&made);
    if (!list)
        return;
    PushUndo(0);
    gModalBusy = gCommandBusy = 1;
    if (row == 2 || row == 3) {
        ChooseSectorFlat(window, list, row == 2);
    } else if (row == 4) {
        // Only the first listed sector gets the new light level, while the flat rows change the
        // whole list.
        Sector& first = gLevel.sectors[list->value];
        int32_t value = first.light;
        if (InputNumber(window, "New Light Level", 0, 255, &value) == 1 && value >= 0 && value != first.light) {
            first.light = (int16_t)value;
            BumpChangeCounter(&gLevel.changes);
        }
    } else if (CurrentObjectIndex() >= 0) {
        // The heights are those of the current sector, even when the selection lists others.
        Sector& s = gLevel.sectors[gCurrentObject];
        int32_t ceiling = s.ceilingHeight, floor = s.floorHeight;
        // The setting is forced on for this one input and must be put back whatever the answer,
        // since it belongs to the whole editor.
        int16_t savedDecimal = gEditorSettings.decimalTypes;
        gEditorSettings.decimalTypes = 1;
        int ok = InputTwoNumbers(window, "Ceiling/Floor Height", "Ceiling Height", "Floor Height", -32000, 32000,
                                 &ceiling, -32000, 32000, &floor);
        gEditorSettings.decimalTypes = savedDecimal;
        if (ok == 1) {
            IndexNode* one = nullptr;
            PushWorkIndex(&one, (uint32_t)gCurrentObject);
            CheckSectorHeights(window, one, floor, ceiling, 3, 1);  // both heights, with the warnings
            FreeWorkList(&one);
        }
    }
    ReleaseSelectionOrCurrent(made);
    RefreshInfoPanel(window, gCurrentObject);
    gModalBusy = gCommandBusy = 0;
}

void EditSectorTypeFromPanel(HWND window, int x, int y, int pressControl)
{
    if (!InfoPanelReady())
        return;
    // Negative coordinates mean that no mouse press led here, so there is no button release to
    // wait for.
    if (x >= 0 && y >= 0)
        WaitButtonEvent();
    if (!gSelection && CurrentObjectIndex() < 0)
        return;
    gModalBusy = 1;
    // The sector dialog on the selection, or on the current sector, with
    // the type or tag field pressed at start.
    EditDialogParams params{};
    params.list = gSelection;
    params.current = (uint32_t)gCurrentObject;
    params.click = pressControl != 0;
    params.field = (uint16_t)pressControl;
    EditSectorDialog(window, &params);
    RefreshInfoPanel(window, gCurrentObject);
    gModalBusy = 0;
}

void BrowseSectorFlatFromPanel(HWND window, int x, int y)
{
    if (!InfoPanelReady() || CurrentObjectIndex() < 0)
        return;
    gCursorScreenPos = POINT{x, y};
    gModalBusy = gCommandBusy = 1;
    Sector& s = gLevel.sectors[gCurrentObject];
    // Points into the sector itself, so the write below needs no second choice. Anything right of
    // the ceiling picture means the floor.
    char* field = x > gInfoHot.ceilingFlat.right ? s.floorFlat : s.ceilingFlat;
    char name[9] = {};
    memcpy(name, field, 8);
    // The browser hands its pick to the main window too.
    HWND pictureDialog = gPictureDialog;
    gPictureDialog = window;
    BrowseFlats(window, name);
    gPictureDialog = pictureDialog;
    char padded[8] = {};
    memcpy(padded, name, strnlen(name, 8));
    // If the browser leaves the name alone, the padded copy equals the field and neither the
    // sector nor the counter is touched.
    if (memcmp(padded, field, 8) != 0) {
        memcpy(field, padded, 8);
        BumpChangeCounter(&gLevel.changes);
    }
    gModalBusy = gCommandBusy = 0;
}

// The argument rows of a Hexen thing: the argument editor on the selection,
// one undo step when something changed.
static void EditThingArgs(HWND window, int32_t thing)
{
    if (thing < 0 || thing >= gLevel.thingCount)
        return;
    // Taken as a copy, so the values handed to the argument editor do not shift while it changes
    // the level.
    const Thing t = gLevel.things[thing];
    const int32_t before = gObjEditChanges;
    int pushed = PushUndo(0);
    FormatHexenArgLabels(window, t.type, t.special, t.args, gSelection, -1);
    // The step is dropped only if this call pushed it; otherwise an older step of the user's would
    // be lost.
    if (pushed && gObjEditChanges == before)
        DiscardUndo();
}

void EditThingArgsFromPanel(HWND window)
{
    WaitButtonEvent();
    if (!InfoPanelReady() || CurrentObjectIndex() < 0)
        return;
    // The argument editor works on gSelection, so the current thing is put there when it is empty.
    // The whole selection is freed afterwards, including one the user had made.
    if (!gSelection)
        PushIndex(&gSelection, (uint32_t)gCurrentObject);
    EditThingArgs(window, (int32_t)gSelection->value);
    FreeIndexList(&gSelection);
    // The selection is gone: the map drops its marks.
    RedrawMap(window, nullptr, &gMapRect, 1, 0);
}

void OpenThingEditFromType(HWND window)
{
    if (!InfoPanelReady())
        return;
    gModalBusy = 1;
    // The thing dialog with its type button pressed at start.
    EditDialogParams params{};
    params.list = gSelection;
    params.current = (uint32_t)gCurrentObject;
    params.click = 1;
    params.field = 179;
    EditThingDialog(window, &params);
    gModalBusy = 0;
    RefreshInfoPanel(window, gCurrentObject);
}
