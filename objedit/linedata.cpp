// linedata.cpp - what the linedef dialog changes in the level: flags,
// types and arguments, sides made and deleted, textures, offsets and
// sectors of the side list.
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <utility>
#include <vector>

#include "common/controlproject.h"
#include "common/controltexture.h"
#include "core/gamedefs.h"
#include "core/iwad.h"
#include "core/objprim.h"
#include "core/wad.h"
#include "edittools/names.h"
#include "objedit/editshared.h"
#include "objedit/linedata.h"

namespace {

// Carries the linedef dialog's edits into gLevel, one routine per kind of edit. The simple setters
// take a list of linedef or sidedef numbers, write just the entries whose value differs and return
// how many changes they counted, raising the level's change counter alongside. Flags travel as a
// FlagState between their 16-bit form and the dialog's boxes. Making and deleting sides also
// alters the sidedef array, so sidedef numbers must be read again afterwards. The type routines
// rest on the type table, where a header row opens each category.
int ZDoomHexen() { return gMapFormat == GAME_HEXEN && gProject.zdoomHexenFormat; }

LineDef* LineAt(uint32_t n) { return (int32_t)n < gLevel.lineDefCount ? &gLevel.lineDefs[n] : nullptr; }

void CountChange(int* changes)
{
    // RunLineDefDialog compares gLevel.changes before and after to decide whether its undo step
    // stays, so a write that skipped this could leave nothing to undo it with.
    BumpChangeCounter(&gLevel.changes);
    (*changes)++;
}

}  // namespace

// --- flags ------------------------------------------------------------------------------

FlagState FlagStateOfFlags(uint16_t flags)
{
    FlagState s{};
    for (int bit = 0; bit < 10; bit++)
        s.on[bit] = (flags >> bit) & 1;
    // The three bits hold one number, not three switches. 0x0C01 gives activation 3, so on[0] and
    // on[13] are set; 7 has no radio of its own and is shown as 6.
    int activation = (flags >> 10) & 7;
    s.on[10 + (activation > 6 ? 6 : activation)] = 1;
    s.on[18] = (flags >> 13) & 1;
    s.on[19] = (flags >> 15) & 1;
    return s;
}

uint16_t FlagsOfFlagState(const FlagState& s)
{
    uint16_t flags = 0;
    for (int bit = 0; bit < 10; bit++)
        if (s.on[bit])
            flags |= (uint16_t)(1 << bit);
    for (int v = 0; v <= 6; v++)
        if (s.on[10 + v]) {
            flags |= (uint16_t)(v << 10);
            break;
        }
    if (ZDoomHexen()) {
        if (s.on[18])
            flags |= 0x2000;
        if (s.on[19])
            flags |= 0x8000;
    }
    return flags;
}

static int ActivationOf(const FlagState& s)
{
    for (int v = 0; v <= 6; v++)
        if (s.on[10 + v])
            return v;
    return 0;
}

int ApplyFlagState(const IndexNode* list, const FlagState& initial, const FlagState& rawState)
{
    // The round trip brings the box state to one form: a single radio set, and slots 18 and 19
    // cleared unless the ZDoom Hexen option is on.
    FlagState state = FlagStateOfFlags(FlagsOfFlagState(rawState));
    // Bits the user left alone stay each linedef's own. Turning bit 0 off and bit 2 on gives keep
    // 0xFFFA and set 0x0004, so a linedef with 0x0021 becomes 0x0024.
    uint16_t keep = 0xFFFF, set = 0;
    for (int bit = 0; bit < 10; bit++)
        if (state.on[bit] != initial.on[bit]) {
            keep &= (uint16_t) ~(1 << bit);
            if (state.on[bit])
                set |= (uint16_t)(1 << bit);
        }
    if (gMapFormat == GAME_HEXEN) {
        int was = ActivationOf(initial), now = ActivationOf(state);
        if (now != was && (now != 6 || ZDoomHexen())) {
            // All three activation bits are cleared before the new number goes in, or an old 1
            // with a new 2 would leave 3.
            keep &= (uint16_t)~0x1C00;
            set |= (uint16_t)(now << 10);
        }
    }
    // Without the option the round trip above has zeroed slots 18 and 19 while initial may still
    // have them set; this test keeps that from clearing bits 13 and 15.
    if (ZDoomHexen()) {
        const int bits[2] = {13, 15};
        for (int i = 0; i < 2; i++)
            if (state.on[18 + i] != initial.on[18 + i]) {
                keep &= (uint16_t) ~(1 << bits[i]);
                if (state.on[18 + i])
                    set |= (uint16_t)(1 << bits[i]);
            }
    }
    int changes = 0;
    for (const IndexNode* n = list; n; n = n->next) {
        LineDef* l = LineAt(n->value);
        if (!l)
            continue;
        uint16_t flags = (uint16_t)((l->flags & keep) | set);
        if (flags != l->flags) {
            l->flags = flags;
            CountChange(&changes);
        }
    }
    return changes;
}

int ApplyRawFlags(const IndexNode* list, uint16_t flags)
{
    int changes = 0;
    for (const IndexNode* n = list; n; n = n->next) {
        LineDef* l = LineAt(n->value);
        if (l && l->flags != flags) {
            l->flags = flags;
            CountChange(&changes);
        }
    }
    return changes;
}

// --- sides ------------------------------------------------------------------------------

static uint32_t& SideOf(LineDef& l, int side) { return side == 1 ? l.frontSide : l.backSide; }

// The caller owns the result and frees it with FreeIndexList; it is null when no linedef in work
// has that side. Order follows work, so the first node belongs to the first linedef that has the
// side.
IndexNode* BuildSideList(const IndexNode* work, int side)
{
    // Pushing puts the newest in front: walk the list backwards.
    std::vector<uint32_t> sides;
    for (const IndexNode* n = work; n; n = n->next) {
        LineDef* l = LineAt(n->value);
        if (l && SideOf(*l, side) != LINE_SIDE_NONE && (int32_t)SideOf(*l, side) < gLevel.sideDefCount)
            sides.push_back(SideOf(*l, side));
    }
    IndexNode* list = nullptr;
    for (size_t i = sides.size(); i-- > 0;)
        PushIndex(&list, sides[i]);
    return list;
}

static uint32_t NewSideDef()
{
    InsertObject(&gLevel, OBJ_SIDEDEFS, (uint32_t)-1, 0, 0);
    return (uint32_t)gLevel.sideDefCount - 1;
}

int AddMissingSides(const IndexNode* work, int side)
{
    int made = 0;
    for (const IndexNode* n = work; n; n = n->next) {
        if (!LineAt(n->value))
            continue;
        // Side 2 takes its sector from side 1, so a linedef without any side gets a front first,
        // even when side 2 was asked for; that counts as two sides made.
        if (gLevel.lineDefs[n->value].frontSide == LINE_SIDE_NONE) {
            uint32_t s = NewSideDef();
            gLevel.lineDefs[n->value].frontSide = s;
            made++;
            if (side == 1)
                continue;
        }
        LineDef& l = gLevel.lineDefs[n->value];
        if (side != 2 || l.backSide != LINE_SIDE_NONE)
            continue;
        SetLumpNameField(gLevel.sideDefs[l.frontSide].middle, "-");
        // Read before NewSideDef; afterwards the arrays are indexed afresh instead of through l.
        uint32_t sector = gLevel.sideDefs[l.frontSide].sector;
        uint32_t s = NewSideDef();
        SideDef& back = gLevel.sideDefs[s];
        SetLumpNameField(back.middle, "-");
        back.sector = sector;
        gLevel.lineDefs[n->value].backSide = s;
        // The flags are replaced as a whole by the two-sided bit: 0x0021 becomes 0x0004.
        gLevel.lineDefs[n->value].flags = 4;
        BumpChangeCounter(&gLevel.changes);
        BumpChangeCounter(&gLevel.geometryChanges);
        made++;
    }
    return made;
}

static int SideUsedElsewhere(uint32_t side, uint32_t lineDef)
{
    for (int32_t i = 0; i < gLevel.lineDefCount; i++)
        if ((uint32_t)i != lineDef && (gLevel.lineDefs[i].frontSide == side || gLevel.lineDefs[i].backSide == side))
            return 1;
    return 0;
}

int DeleteLineDefSides(const IndexNode* work, int side)
{
    int changes = 0;
    for (const IndexNode* n = work; n; n = n->next) {
        if (!LineAt(n->value))
            continue;
        uint32_t s = SideOf(gLevel.lineDefs[n->value], side);
        if (s == LINE_SIDE_NONE)
            continue;
        // The link is cut before the sidedef goes. Deleting renumbers the sidedefs, so l is
        // fetched only after that and backSide is read with its new number.
        SideOf(gLevel.lineDefs[n->value], side) = LINE_SIDE_NONE;
        if (!SideUsedElsewhere(s, n->value))
            DeleteObject(&gLevel, OBJ_SIDEDEFS, (int32_t)s);
        LineDef& l = gLevel.lineDefs[n->value];
        // A line keeps its remaining side as its first one, turned round so
        // that the side still faces its sector.
        if (side == 1 && l.backSide != LINE_SIDE_NONE) {
            l.frontSide = l.backSide;
            l.backSide = LINE_SIDE_NONE;
            std::swap(l.startVertex, l.endVertex);
        }
        // The two-sided bit goes and the blocking bit comes: 0x0024 becomes 0x0021.
        l.flags = (uint16_t)((l.flags & ~4) | 1);
        BumpChangeCounter(&gLevel.changes);
        BumpChangeCounter(&gLevel.geometryChanges);
        changes++;
    }
    return changes;
}

// --- the "missing" marks --------------------------------------------------------------

static int SkyCeiling(uint32_t sector) { return strncasecmp(gLevel.sectors[sector].ceilingFlat, "F_SKY", 5) == 0; }

void MarkMissingTextures(uint32_t lineDef, int side, char names[3][9], const char* marker)
{
    const LineDef* l = LineAt(lineDef);
    if (!l)
        return;
    // A side without a valid sidedef or sector counts as missing, which the tests below read from
    // the -1.
    auto sectorOf = [](uint32_t s) -> int32_t {
        return s != LINE_SIDE_NONE && (int32_t)s < gLevel.sideDefCount &&
                       (int32_t)gLevel.sideDefs[s].sector < gLevel.sectorCount
                   ? (int32_t)gLevel.sideDefs[s].sector
                   : -1;
    };
    int32_t front = sectorOf(l->frontSide), back = sectorOf(l->backSide);
    auto mark = [&](int part) {
        if (names[part][0] == '-')
            snprintf(names[part], 9, "%s", marker);
    };
    // The front of a one-sided linedef needs its normal texture; with a sector on both sides the
    // normal part is never marked.
    if (side == 0 && front >= 0 && back < 0) {
        mark(1);
        return;
    }
    if (front < 0 || back < 0)
        return;
    const Sector& f = gLevel.sectors[front];
    const Sector& b = gLevel.sectors[back];
    bool bothSky = SkyCeiling((uint32_t)front) && SkyCeiling((uint32_t)back);
    if (side == 0) {
        // An upper part shows where the other ceiling is lower: front 128 and back 96 leave 32
        // units to cover. Between two sky ceilings none is asked for.
        if (b.ceilingHeight < f.ceilingHeight && !bothSky)
            mark(0);
        if (b.floorHeight > f.floorHeight)
            mark(2);
    } else {
        if (f.ceilingHeight < b.ceilingHeight && !bothSky)
            mark(0);
        if (f.floorHeight > b.floorHeight)
            mark(2);
    }
}

// --- textures, offsets, sectors ------------------------------------------------------

static char* PartField(SideDef& s, int part) { return part == 0 ? s.upper : part == 1 ? s.middle : s.lower; }

int SetSideTexture(const IndexNode* sides, int part, const char* name)
{
    int changes = 0;
    for (const IndexNode* n = sides; n; n = n->next) {
        if ((int32_t)n->value >= gLevel.sideDefCount)
            continue;
        char* field = PartField(gLevel.sideDefs[n->value], part);
        // The field has 8 bytes and no terminator when the name fills it. Zero padding lets memcmp
        // compare the whole field, and strnlen keeps a longer name within it.
        char padded[8] = {};
        memcpy(padded, name, strnlen(name, 8));
        if (memcmp(field, padded, 8) != 0) {
            memcpy(field, padded, 8);
            CountChange(&changes);
        }
    }
    return changes;
}

int SetSideOffsets(const IndexNode* sides, int16_t x, int16_t y)
{
    int changes = 0;
    for (const IndexNode* n = sides; n; n = n->next) {
        if ((int32_t)n->value >= gLevel.sideDefCount)
            continue;
        SideDef& s = gLevel.sideDefs[n->value];
        if (s.xOffset != x) {
            s.xOffset = x;
            CountChange(&changes);
        }
        if (s.yOffset != y) {
            s.yOffset = y;
            CountChange(&changes);
        }
    }
    return changes;
}

int SetSideSector(const IndexNode* sides, uint32_t sector)
{
    int changes = 0;
    for (const IndexNode* n = sides; n; n = n->next) {
        if ((int32_t)n->value >= gLevel.sideDefCount || gLevel.sideDefs[n->value].sector == sector)
            continue;
        // The number is stored as given, so its range is the caller's concern. The geometry
        // counter goes up too, as it does not for textures or offsets.
        gLevel.sideDefs[n->value].sector = sector;
        CountChange(&changes);
        BumpChangeCounter(&gLevel.geometryChanges);
    }
    return changes;
}

// --- types and arguments -------------------------------------------------------------

int SetLineDefsType(const IndexNode* work, uint32_t type)
{
    int changes = 0;
    for (const IndexNode* n = work; n; n = n->next) {
        LineDef* l = LineAt(n->value);
        if (l && l->special != type) {
            l->special = type;
            CountChange(&changes);
        }
    }
    return changes;
}

int ClearLineDefsType(const IndexNode* work)
{
    int changes = 0;
    for (const IndexNode* n = work; n; n = n->next) {
        LineDef* l = LineAt(n->value);
        if (!l || (l->special == 0 && l->tag == 0 && !l->args[0] && !l->args[1] && !l->args[2] && !l->args[3]))
            continue;
        l->special = 0;
        l->tag = 0;
        memset(l->args, 0, sizeof l->args);
        CountChange(&changes);
    }
    return changes;
}

int SetLineDefsArg(const IndexNode* work, int arg, int32_t value)
{
    int changes = 0;
    for (const IndexNode* n = work; n; n = n->next) {
        LineDef* l = LineAt(n->value);
        if (!l)
            continue;
        // Compared and stored in 16 bits: -1 becomes 65535. The test arg > 0 in the second branch
        // matters too, or an unchanged argument 0 would reach args[-1].
        if (arg == 0 && l->tag != (uint16_t)value) {
            l->tag = (uint16_t)value;
            CountChange(&changes);
        } else if (arg > 0 && l->args[arg - 1] != (uint8_t)value) {
            l->args[arg - 1] = (uint8_t)value;
            CountChange(&changes);
        }
    }
    return changes;
}

int ApplyTypeChoice(const IndexNode* work, const TypeMenuEntry& entry)
{
    LineDef* first = work ? LineAt(work->value) : nullptr;
    if (!first)
        return 0;
    int changes = 0;
    uint8_t args[4];
    memcpy(args, first->args, 4);
    bool hexen = gMapFormat == GAME_HEXEN;
    if (hexen) {
        if (entry.type == 13)
            args[2] = entry.args[3];
        // Only zero arguments take a default: 0, 16, 0, 0 with the defaults 1, 8, 150, 0 becomes
        // 1, 16, 150, 0. The index i + 1 steps over the tag's default in entry.args[0].
        if (first->special != entry.type)
            for (int i = 0; i < 4; i++)
                if (args[i] == 0)
                    args[i] = entry.args[i + 1];
        CountChange(&changes);
    }
    for (const IndexNode* n = work; n; n = n->next) {
        LineDef* l = LineAt(n->value);
        if (!l)
            continue;
        uint32_t old = l->special;
        if (old != entry.type) {
            l->special = entry.type;
            CountChange(&changes);
        }
        if (hexen) {
            // A linedef that is a locked door already takes the new lock even when the type itself
            // stays the same.
            if (old == 13)
                l->args[2] = args[2];
            if (old != entry.type) {
                memcpy(l->args, args, 4);
                // The default high byte goes in only while bits 9 to 15 are all clear, so an
                // activation already set is kept.
                if ((l->flags & 0xFE00) == 0)
                    l->flags |= (uint16_t)(entry.flagsHigh << 8);
            }
        }
        if (entry.type == 0) {
            l->tag = 0;
            memset(l->args, 0, 4);
        }
    }
    return changes;
}

int CollectTypeMenu(uint32_t category, TypeMenuEntry* entries, const char** texts, int capacity)
{
    const LineDefType* row = gLineDefTypes;
    while (row->number != TYPE_TABLE_END && row->number != category)
        row++;
    if (row->number == TYPE_TABLE_END)
        return 0;
    int count = 0;
    // Starts behind the header and ends at the next one, at the table's end or when the arrays are
    // full. Rows whose description begins with 'x' are hidden.
    for (row++; row->number != TYPE_TABLE_END && row->number < 0x10000 && count < capacity; row++) {
        if (row->description[0] == 'x')
            continue;
        TypeMenuEntry& e = entries[count];
        e.type = row->number;
        memcpy(e.args, row->values, 5);
        e.flagsHigh = row->further;
        e.tagKind = row->tagKind;
        if (gMapFormat == GAME_HEXEN && row->number == 12) {
            e.args[1] = (uint8_t)gTextureControl.doorSpeed;
            e.args[2] = (uint8_t)gTextureControl.doorDelay;
        }
        texts[count] = row->description;
        count++;
    }
    return count;
}

uint32_t LineDefTypeCategory(uint32_t type)
{
    uint32_t header = 0;
    for (const LineDefType* row = gLineDefTypes; row->number != TYPE_TABLE_END; row++) {
        // Remembers the header passed last; the first category that lists the type wins, and a
        // type before any header is not found.
        if (row->number >= 0x10000)
            header = row->number;
        else if (row->number == type && header && row->description[0] != 'x')
            return header;
    }
    return 0;
}
