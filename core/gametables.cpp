// gametables.cpp - expands the built-in rows of every game into the
// writable tables, and holds the category menu tables, the linedef flag
// names and the rows answered for unknown types.
#include "core/gametables.h"

#include "core/gamedefs_text.h"

#include <cstdio>
#include <cstring>

namespace {

// Expands compact source rows into writable thing, linedef and sector tables for Doom, Heretic,
// Hexen and Strife, and fills the category lists, flag names and fallback rows that go with them.
// InitGameTables drives it all: the three table builders write headers, types and free slots in
// source order and close with an end row, while category lists close with a zero id. Spare and
// DECORATE ids in those lists come from the same bases as the table headers, so both sides must
// keep the same numbering. Getters return pointers into the arrays, so changes made through them
// last until the next build.
const char kFreeSlotText[] = "xx BOOM spare";

// The extra element in each of these arrays holds the end row, so the constants count usable rows
// only. InitGameTables has to pass the same sizes to the builders.
ThingType sDoomThings[DOOM_THING_ROWS + 1];
LineDefType sDoomLineDefs[DOOM_LINEDEF_ROWS + 1];
SectorType sDoomSectors[DOOM_SECTOR_ROWS + 1];
ThingType sHereticThings[HERETIC_THING_ROWS + 1];
LineDefType sHereticLineDefs[HERETIC_LINEDEF_ROWS + 1];
SectorType sHereticSectors[HERETIC_SECTOR_ROWS + 1];
ThingType sHexenThings[HEXEN_THING_ROWS + 1];
LineDefType sHexenLineDefs[HEXEN_LINEDEF_ROWS + 1];
SectorType sHexenSectors[HEXEN_SECTOR_ROWS + 1];
ThingType sStrifeThings[STRIFE_THING_ROWS + 1];
LineDefType sStrifeLineDefs[STRIFE_LINEDEF_ROWS + 1];
SectorType sStrifeSectors[STRIFE_SECTOR_ROWS + 1];

// --- things ---

void PutThing(ThingType* row, uint32_t number, const char* description, uint32_t kind)
{
    // Clearing the whole row leaves sprite, label, colour, sizes and shape at zero, so headers,
    // separators and free slots need no more writes. Callers set those fields after this call,
    // never before it.
    std::memset(row, 0, sizeof *row);
    row->number = number;
    PutFieldText(row->description, sizeof row->description, description);
    row->kind = kind;
}

void PutFreeThings(ThingType* out, int room, int* at, int slots)
{
    // Number 0 and a text beginning with 'x' mark a free slot, so kFreeSlotText has to keep its
    // first letter. When the table is full the remaining slots are dropped silently and *at stays
    // at room.
    for (int i = 0; i < slots && *at < room; i++)
        PutThing(&out[(*at)++], 0, kFreeSlotText, KIND_SPARE);
}

}  // namespace

// Walks the source once, with at as the next row to write, and returns the index of the end row,
// which is also the number of rows before it. One source row can yield many: SRC_SPARE with number
// 2 and slots 3 gives 2 headers and 6 free slots, 8 rows in all. Rows that do not fit are dropped
// without a report. out needs at least one element, since the end row is written even when n is 0.
int BuildThingTable(const ThingSourceRow* src, size_t n, ThingType* out, int room)
{
    int at = 0;
    // Counts over the whole table, not per source row: SRC_SPARE rows of 2 and then 3 categories
    // give "New things 1" to "New things 5", numbered 0xFFFF0001 to 0xFFFF0005.
    int spare = 0;
    char text[40];
    room -= 1;  // the end row
    for (size_t i = 0; i < n && at < room; i++) {
        const ThingSourceRow& s = src[i];
        switch (s.op) {
        case SRC_HEADER:
        case SRC_CLOSING: PutThing(&out[at++], s.number, s.description, s.kind); break;
        // The separator's number and text are fixed here; whatever the source row holds is
        // ignored, unlike in BuildLineDefTable, which copies both.
        case SRC_SEPARATOR: PutThing(&out[at++], TYPE_SEPARATOR, "-sep-", 0); break;
        case SRC_TYPE: {
            ThingType* row = &out[at++];
            // Has to come before the other fields are set, because it zeroes the row.
            PutThing(row, s.number, s.description, s.kind);
            PutFieldText(row->sprite, sizeof row->sprite, s.sprite);
            row->colour = s.colour;
            row->radius = s.radius;
            row->height = s.height;
            row->further = s.further;
            row->shape = s.shape;
            PutFieldText(row->label, sizeof row->label, s.label);
            break;
        }
        case SRC_FREE: PutFreeThings(out, room, &at, s.slots); break;
        case SRC_SPARE:
            // For this operation number is a count of categories, not a type number. Room is
            // tested again before each header because the free slots of the previous category may
            // have used it up.
            for (uint32_t c = 0; c < s.number && at < room; c++) {
                spare++;
                std::snprintf(text, sizeof text, "New things %d", spare);
                PutThing(&out[at++], SPARE_CATEGORY_BASE + spare, text, KIND_SPARE);
                PutFreeThings(out, room, &at, s.slots);
            }
            break;
        case SRC_DECORATE:
            for (uint32_t c = 0; c < s.number && at < room; c++) {
                // Numbering starts afresh with each SRC_DECORATE row, so a second one in the same
                // table would repeat the ids. The count must not exceed 8: c = 7 gives "Decorate8"
                // with 0xFFFF0108, which is DECORATE_CATEGORY_LAST.
                std::snprintf(text, sizeof text, "Decorate%u", c + 1);
                PutThing(&out[at++], DECORATE_CATEGORY_FIRST + c, text, KIND_SPARE);
                PutFreeThings(out, room, &at, s.slots);
            }
            break;
        }
    }
    // room was lowered by one above, so with 101 elements at is 100 at most and this row still
    // fits in the last one.
    PutThing(&out[at], TYPE_TABLE_END, "", KIND_TABLE_END);
    return at;
}

namespace {

// --- linedefs and sectors ---

void PutLine(LineDefType* row, uint32_t number, const char* description, const char* shortText)
{
    // Serves linedef rows, sector rows and flag names alike, since all three are the same struct.
    // Properties, tag kind, default arguments and colour become 0, and only BuildLineDefTable
    // fills them in afterwards, for real types.
    std::memset(row, 0, sizeof *row);
    row->number = number;
    PutFieldText(row->description, sizeof row->description, description);
    PutFieldText(row->shortText, sizeof row->shortText, shortText);
}

// The linedef and sector counterpart of PutFreeThings, with the same clipping at room. Here the
// short text is empty and no kind is stored, so number and description alone mark the slot.
void PutFreeLines(LineDefType* out, int room, int* at, int slots)
{
    for (int i = 0; i < slots && *at < room; i++)
        PutLine(&out[(*at)++], 0, kFreeSlotText, "");
}

// The caller owns *spare and passes it again for each SRC_SPARE row, which keeps the numbering
// running through one table. what changes only the visible text: linedef and sector tables both
// number their spare categories from 0xFFFF0001.
void PutSpareLineCategories(LineDefType* out, int room, int* at, int* spare, uint32_t count, int slots,
                            const char* what)
{
    char text[40];
    for (uint32_t c = 0; c < count && *at < room; c++) {
        (*spare)++;
        std::snprintf(text, sizeof text, "New %s %d", what, *spare);
        PutLine(&out[(*at)++], SPARE_CATEGORY_BASE + *spare, text, "");
        PutFreeLines(out, room, at, slots);
    }
}

}  // namespace

// Works like BuildThingTable, with the same clipping and return value. Operations without a case,
// such as SRC_DECORATE, add no row, so a linedef table gets no DECORATE categories.
int BuildLineDefTable(const LineSourceRow* src, size_t n, LineDefType* out, int room)
{
    int at = 0;
    int spare = 0;
    room -= 1;
    for (size_t i = 0; i < n && at < room; i++) {
        const LineSourceRow& s = src[i];
        switch (s.op) {
        case SRC_HEADER:
        case SRC_SEPARATOR: PutLine(&out[at++], s.number, s.description, s.shortText); break;
        case SRC_TYPE: {
            LineDefType* row = &out[at++];
            PutLine(row, s.number, s.description, s.shortText);
            row->lineProperty = s.lineProperty;
            row->floorProperty = s.floorProperty;
            row->tagKind = s.tagKind;
            // Copies as many bytes as the target holds, five, so the array in the source row must
            // be at least that long.
            std::memcpy(row->values, s.values, sizeof row->values);
            row->further = s.further;
            row->colour = s.colour;
            break;
        }
        case SRC_FREE: PutFreeLines(out, room, &at, s.slots); break;
        case SRC_SPARE: PutSpareLineCategories(out, room, &at, &spare, s.number, s.slots, "linedefs"); break;
        default: break;
        }
    }
    PutLine(&out[at], TYPE_TABLE_END, "", "");
    return at;
}

// Takes only number, description and short text, even for real types, so every built row has
// lineProperty 0. That keeps the field free to carry KIND_SPARE for slots filled later from an
// .OPT file.
int BuildSectorTable(const SectorSourceRow* src, size_t n, SectorType* out, int room)
{
    int at = 0;
    int spare = 0;
    room -= 1;
    for (size_t i = 0; i < n && at < room; i++) {
        const SectorSourceRow& s = src[i];
        switch (s.op) {
        case SRC_HEADER:
        case SRC_SEPARATOR:
        case SRC_TYPE: PutLine(&out[at++], s.number, s.description, s.shortText); break;
        case SRC_FREE: PutFreeLines(out, room, &at, s.slots); break;
        case SRC_SPARE: PutSpareLineCategories(out, room, &at, &spare, s.number, s.slots, "sectors"); break;
        default: break;
        }
    }
    PutLine(&out[at], TYPE_TABLE_END, "", "");
    return at;
}

namespace {

// --- category menus ---

struct CategorySource {
    // 0 ends a list. CATEGORY_ENTRY is shared by several entries of one list, so those can be told
    // apart only by their commands.
    uint32_t id;
    // Copied into an 86-byte field, so at most 85 characters survive.
    const char* text;
    // Different sets reuse the same numbers, so a command identifies a category only together with
    // the set in force.
    uint32_t commandId;
};

// The non-zero id matters: BuildCategoryTable stops at id 0, not at command 0, so a separator does
// not cut the list short.
#define SEPARATE                                                                                                       \
    {                                                                                                                  \
        CATEGORY_SEPARATOR, "separate", 0                                                                              \
    }
// key must be a string literal, because it is joined to its neighbours by literal concatenation.
// SPARE(2, "C", 612) gives id 0xFFFF0002, text "&C   xx" and command 612; the id equals the header
// number of "New things 2".
#define SPARE(n, key, cmd)                                                                                             \
    {                                                                                                                  \
        SPARE_CATEGORY_BASE + (n), "&" key "   xx", cmd                                                                \
    }
// n counts from 1 while the ids start at DECORATE_CATEGORY_FIRST, hence the -1: DECORATE(3, "[",
// 636) gives 0xFFFF0103, the header number of "Decorate3".
#define DECORATE(n, key, cmd)                                                                                          \
    {                                                                                                                  \
        DECORATE_CATEGORY_FIRST + (n)-1, "&" key "   xx", cmd                                                          \
    }

// The longest list, with 43 entries before the zero row. Digits and letters run out at Z, so the
// last DECORATE hot keys go on with the characters that follow Z in ASCII. Order in the list is
// order in the menu: spare 1 stands after Enemies although its key and command belong to a later
// run.
const CategorySource kDoomThingCats[] = {
    {0xFFFF8002, "&1   Player Start/Teleport", 601},
    {0xFFFF8006, "&2   Keys", 602},
    {0xFFFF8008, "&3   Equipment", 603},
    {0xFFFF8004, "&4   Weapons", 604},
    {0xFFFF8005, "&5   Ammunition", 605},
    {0xFFFF8003, "&6   Enemies", 606},
    SPARE(1, "B", 611),
    {0xFFFF8009, "&7   Decorations", 607},
    {0xFFFF800A, "&8   Light Sources", 608},
    {0xFFFF800B, "&9   Corpses", 609},
    {0xFFFF800C, "&A   Hanging Corpses", 610},
    SPARE(2, "C", 612),
    SPARE(3, "D", 613),
    SPARE(4, "E", 614),
    SPARE(5, "F", 615),
    SPARE(6, "G", 616),
    SPARE(7, "H", 617),
    SPARE(8, "I", 618),
    SPARE(9, "J", 619),
    SPARE(10, "K", 620),
    SPARE(11, "L", 621),
    SPARE(12, "M", 622),
    SPARE(13, "N", 623),
    SPARE(14, "O", 624),
    SPARE(15, "P", 625),
    SPARE(16, "Q", 626),
    SPARE(17, "R", 627),
    SPARE(18, "S", 628),
    SPARE(19, "T", 629),
    SPARE(20, "U", 630),
    SPARE(21, "V", 631),
    SPARE(22, "W", 632),
    SPARE(23, "X", 633),
    DECORATE(1, "Y", 634),
    DECORATE(2, "Z", 635),
    DECORATE(3, "[", 636),
    DECORATE(4, "\\", 637),
    DECORATE(5, "]", 638),
    DECORATE(6, "^", 639),
    DECORATE(7, "_", 640),
    DECORATE(8, "`", 641),
    SEPARATE,
    {CATEGORY_ENTRY, "&x   Enter a Thing #", 600},
    {0, "", 0},
};

// Offers a single spare category. Its DECORATE commands are 836 to 843, the numbers the
// Hexen-format lists use, and not a continuation of the 700 to 712 used by the other entries.
const CategorySource kHereticThingCats[] = {
    {0xFFFF8002, "&1   Player Start/Teleport", 701},
    {0xFFFF8006, "&2   Keys", 702},
    {0xFFFF8008, "&3   Equipment", 703},
    {0xFFFF8004, "&4   Weapons", 704},
    {0xFFFF8005, "&5   Ammunition", 705},
    {0xFFFF8003, "&6   Enemies", 706},
    SPARE(1, "C", 712),
    {0xFFFF8009, "&7   Decorations", 707},
    {0xFFFF800A, "&8   Light Sources", 708},
    {0xFFFF800B, "&9   Corpses", 709},
    {0xFFFF800C, "&A   Geology/Pods", 710},
    {0xFFFF8016, "&B   Ambient Sounds", 711},
    DECORATE(1, "D", 836),
    DECORATE(2, "E", 837),
    DECORATE(3, "F", 838),
    DECORATE(4, "G", 839),
    DECORATE(5, "H", 840),
    DECORATE(6, "I", 841),
    DECORATE(7, "J", 842),
    DECORATE(8, "K", 843),
    SEPARATE,
    {CATEGORY_ENTRY, "&x  Enter a Thing #", 700},
    {0, "", 0},
};

// Includes the terminating zero row, so it has to be the last item of a list; anything placed
// after it would not be copied.
#define HEXEN_FORMAT_ENTRIES                                                                                           \
    SEPARATE, {CATEGORY_ENTRY, "&x   Enter a Thing #", 800}, {CATEGORY_ENTRY, "&y   Thing Args", 801},                 \
        {CATEGORY_ENTRY, "&z   Thing Special", 802},                                                                   \
    {                                                                                                                  \
        0, "", 0                                                                                                       \
    }

// Begins at spare 2 because each list places spare 1 itself, next to Enemies, with a hot key that
// suits its own length: G, B, C or I. Spare 1 has command 820 in all four lists, so 821 to 832
// continue from there.
#define HEXEN_SPARES_AND_DECORATE                                                                                      \
    SPARE(2, "H", 821), SPARE(3, "I", 822), SPARE(4, "J", 823), SPARE(5, "K", 824), SPARE(6, "L", 825),                \
        SPARE(7, "M", 826), SPARE(8, "N", 827), SPARE(9, "O", 828), SPARE(10, "P", 829), SPARE(11, "Q", 830),          \
        SPARE(12, "R", 831), SPARE(13, "S", 832), DECORATE(1, "T", 836), DECORATE(2, "U", 837), DECORATE(3, "V", 838), \
        DECORATE(4, "W", 839), DECORATE(5, "X", 840), DECORATE(6, "Y", 841), DECORATE(7, "Z", 842),                    \
        DECORATE(8, "[", 843)

// Keys 1 to 9 and A to F are taken by the built-in categories and G by spare 1, so the shared
// spares can start at H.
const CategorySource kHexenThingCats[] = {
    {0xFFFF8002, "&1   Player Start/Special", 803},
    {0xFFFF8006, "&2   Keys", 804},
    {0xFFFF8008, "&3   Artifacts", 805},
    {0xFFFF8007, "&4   Puzzles Items", 806},
    {0xFFFF8004, "&5   Weapons", 807},
    {0xFFFF8005, "&6   Health/Armor", 808},
    {0xFFFF8003, "&7   Enemies", 809},
    SPARE(1, "G", 820),
    {0xFFFF8009, "&8   Gargoyle Statues", 810},
    {0xFFFF800A, "&9   Lights/Columns", 811},
    {0xFFFF8014, "&A   Bells/Pots/Mugs", 812},
    {0xFFFF800B, "&B   Corpses/Blood", 813},
    {0xFFFF800C, "&C   Fog/Stalac's Icicles", 814},
    {0xFFFF800D, "&D   Rocks/Moss", 815},
    {0xFFFF8015, "&E   Trees/Mushrooms", 816},
    {0xFFFF8016, "&F   Ambient Sounds", 817},
    HEXEN_SPARES_AND_DECORATE,
    HEXEN_FORMAT_ENTRIES,
};

const CategorySource kStrifeThingCats[] = {
    {0xFFFF8002, "&1   Player Start/Teleport", 901},
    {0xFFFF8006, "&2   Keys", 902},
    {0xFFFF8008, "&3   Equipment", 903},
    {0xFFFF8085, "&4   EquipmentQuest", 904},
    {0xFFFF8004, "&5   Weapons", 905},
    {0xFFFF8005, "&6   Ammunition", 906},
    {0xFFFF8003, "&7   Enemies", 907},
    SPARE(1, "I", 918),
    {0xFFFF8080, "&8   Rebels", 908},
    {0xFFFF8082, "&9   Beggars", 909},
    {0xFFFF8081, "&A   Peasants", 910},
    {0xFFFF8083, "&B   ShopKeepers", 911},
    {0xFFFF8009, "&C   Decorations", 912},
    {0xFFFF800A, "&D   Light Sources", 913},
    {0xFFFF800B, "&E   Corpses", 914},
    {0xFFFF800C, "&F   Geology/Trees/Rubble", 915},
    {0xFFFF8014, "&G   Pillars/Statues", 916},
    {0xFFFF8016, "&H   Hints/Exploding", 917},
    SPARE(2, "J", 919),
    SPARE(3, "K", 920),
    SPARE(4, "L", 921),
    SPARE(5, "M", 922),
    SPARE(6, "N", 923),
    SPARE(7, "O", 924),
    SPARE(8, "P", 925),
    SPARE(9, "Q", 926),
    SPARE(10, "R", 927),
    SPARE(11, "S", 928),
    SPARE(12, "T", 929),
    SPARE(13, "U", 930),
    DECORATE(1, "V", 931),
    DECORATE(2, "W", 932),
    DECORATE(3, "X", 933),
    DECORATE(4, "Y", 934),
    DECORATE(5, "Z", 935),
    DECORATE(6, "[", 936),
    DECORATE(7, "\\", 937),
    DECORATE(8, "]", 938),
    SEPARATE,
    {CATEGORY_ENTRY, "&x   Enter a Thing #", 900},
    {0, "", 0},
};

// ZDoom in Hexen format: the underlying game's categories numbered from 803.
const CategorySource kZDoomDoomThingCats[] = {
    {0xFFFF8002, "&1   Player Start/Teleport", 803},
    {0xFFFF8006, "&2   Keys", 804},
    {0xFFFF8008, "&3   Equipment", 805},
    {0xFFFF8004, "&4   Weapons", 806},
    {0xFFFF8005, "&5   Ammunition", 807},
    {0xFFFF8003, "&6   Enemies", 808},
    SPARE(1, "B", 820),
    {0xFFFF8009, "&7   Decorations", 809},
    {0xFFFF800A, "&8   Light Sources", 810},
    {0xFFFF800B, "&9   Corpses", 811},
    {0xFFFF800C, "&A   Hanging Corpses", 812},
    HEXEN_SPARES_AND_DECORATE,
    HEXEN_FORMAT_ENTRIES,
};

// Same built-in categories and ids as kHereticThingCats, with commands counted from 803. The two
// lists are separate data, so a category added to one has to be added to the other by hand.
const CategorySource kZDoomHereticThingCats[] = {
    {0xFFFF8002, "&1   Player Start/Teleport", 803},
    {0xFFFF8006, "&2   Keys", 804},
    {0xFFFF8008, "&3   Equipment", 805},
    {0xFFFF8004, "&4   Weapons", 806},
    {0xFFFF8005, "&5   Ammunition", 807},
    {0xFFFF8003, "&6   Enemies", 808},
    SPARE(1, "C", 820),
    {0xFFFF8009, "&7   Decorations", 809},
    {0xFFFF800A, "&8   Light Sources", 810},
    {0xFFFF800B, "&9   Corpses", 811},
    {0xFFFF800C, "&A   Geology/Pods", 812},
    {0xFFFF8016, "&B   Ambient Sounds", 813},
    HEXEN_SPARES_AND_DECORATE,
    HEXEN_FORMAT_ENTRIES,
};

// The built-in categories use 803 to 819 without a gap and spare 1 takes 820, so one more category
// here would need a command from elsewhere.
const CategorySource kZDoomStrifeThingCats[] = {
    {0xFFFF8002, "&1   Player Start/Teleport", 803},
    {0xFFFF8006, "&2   Keys", 804},
    {0xFFFF8008, "&3   Equipment", 805},
    {0xFFFF8085, "&4   EquipmentQuest", 806},
    {0xFFFF8004, "&5   Weapons", 807},
    {0xFFFF8005, "&6   Ammunition", 808},
    {0xFFFF8003, "&7   Enemies", 809},
    SPARE(1, "I", 820),
    {0xFFFF8080, "&8   Rebels", 810},
    {0xFFFF8082, "&9   Beggars", 811},
    {0xFFFF8081, "&A   Peasants", 812},
    {0xFFFF8083, "&B   ShopKeepers", 813},
    {0xFFFF8009, "&C   Decorations", 814},
    {0xFFFF800A, "&D   Light Sources", 815},
    {0xFFFF800B, "&E   Corpses", 816},
    {0xFFFF800C, "&F   Geology/Trees/Rubble", 817},
    {0xFFFF8014, "&G   Pillars/Statues", 818},
    {0xFFFF8016, "&H   Hints/Exploding", 819},
    HEXEN_SPARES_AND_DECORATE,
    HEXEN_FORMAT_ENTRIES,
};

// Eleven spare categories with keys E to O and commands c to c + 10: LINE_SPARES(1614) ends at
// 1624. It fits only lists whose own keys stop at D.
#define LINE_SPARES(c)                                                                                                 \
    SPARE(1, "E", c + 0), SPARE(2, "F", c + 1), SPARE(3, "G", c + 2), SPARE(4, "H", c + 3), SPARE(5, "I", c + 4),      \
        SPARE(6, "J", c + 5), SPARE(7, "K", c + 6), SPARE(8, "L", c + 7), SPARE(9, "M", c + 8), SPARE(10, "N", c + 9), \
        SPARE(11, "O", c + 10)

// Also used for Heretic. "&&" shows as one ampersand in a Windows menu, where a single "&" would
// mark the hot key. "Normal" is a fixed entry rather than a category, as it has no submenu of
// types.
const CategorySource kDoomLineCats[] = {
    {CATEGORY_ENTRY, "&1   Normal (no menu)", 1601},
    {0xFFFF8001, "&2   Door (keys)", 1602},
    {0xFFFF8003, "&3   Door (open)", 1603},
    {0xFFFF8004, "&4   Door (close)", 1604},
    {0xFFFF8005, "&5   Ceilings", 1605},
    {0xFFFF8006, "&6   Crushers", 1606},
    {0xFFFF8008, "&7   Floor RaiseCeiling", 1607},
    {0xFFFF8009, "&8   Floor RaiseFloor", 1608},
    {0xFFFF800A, "&9   Floor Lower", 1609},
    {0xFFFF8007, "&A   Stairs", 1610},
    {0xFFFF800B, "&B   Lifts && Moving", 1611},
    {0xFFFF800C, "&C   Lights", 1612},
    {0xFFFF800D, "&D   Teleport/End/Special", 1613},
    LINE_SPARES(1614),
    {CATEGORY_ENTRY, "&W   xxOM LineDef Menu", 1697},
    SEPARATE,
    {CATEGORY_ENTRY, "&X   LineDef Type #", 1698},
    {CATEGORY_ENTRY, "&Y   Sector Tag", 1699},
    {0, "", 0},
};

// One category, 0xFFFF800E, holds all doors in place of the separate key, open and close ones. The
// last entry edits the linedef's arguments where the Doom list offers the sector tag.
const CategorySource kHexenLineCats[] = {
    {CATEGORY_ENTRY, "&1   Normal (no menu)", 1801},
    {0xFFFF800E, "&2   ALL Doors", 1802},
    {0xFFFF8005, "&3   Ceilings", 1803},
    {0xFFFF8006, "&4   Crushers", 1804},
    {0xFFFF8009, "&5   Floors Raise", 1805},
    {0xFFFF800A, "&6   Floors Lower", 1806},
    {0xFFFF8007, "&7   Stairs", 1807},
    {0xFFFF800B, "&8   Lifts", 1808},
    {0xFFFF800C, "&9   Lights", 1809},
    {0xFFFF800D, "&A   Teleport/End/Special", 1810},
    {0xFFFF800F, "&B   Poly Objects", 1811},
    {0xFFFF8010, "&C   Thing Specials", 1812},
    {0xFFFF8011, "&D   Scripts", 1813},
    LINE_SPARES(1814),
    {CATEGORY_ENTRY, "&W   xxOM LineDef Menu", 1897},
    SEPARATE,
    {CATEGORY_ENTRY, "&X   LineDef Type #", 1898},
    {CATEGORY_ENTRY, "&Y   LineDef Args", 1899},
    {0, "", 0},
};

// The quest doors push the built-in keys up to E, so LINE_SPARES would give E twice; the eleven
// spares are written out with F to P instead. The W entry sends 1697, the same command as in the
// Doom list, while X and Y have their own.
const CategorySource kStrifeLineCats[] = {
    {CATEGORY_ENTRY, "&1   Normal (no menu)", 1701},
    {0xFFFF8001, "&2   Door (keys)", 1702},
    {0xFFFF8002, "&3   Door (quest)", 1703},
    {0xFFFF8003, "&4   Door (open)", 1704},
    {0xFFFF8004, "&5   Door (close)", 1705},
    {0xFFFF8005, "&6   Ceilings", 1706},
    {0xFFFF8006, "&7   Crushers", 1707},
    {0xFFFF8008, "&8   Floor RaiseCeiling", 1708},
    {0xFFFF8009, "&9   Floor RaiseFloor", 1709},
    {0xFFFF800A, "&A   Floor Lower", 1710},
    {0xFFFF8007, "&B   Stairs", 1711},
    {0xFFFF800B, "&C   Lifts && Moving", 1712},
    {0xFFFF800C, "&D   Lights", 1713},
    {0xFFFF800D, "&E   Teleport/End/Special", 1714},
    SPARE(1, "F", 1715),
    SPARE(2, "G", 1716),
    SPARE(3, "H", 1717),
    SPARE(4, "I", 1718),
    SPARE(5, "J", 1719),
    SPARE(6, "K", 1720),
    SPARE(7, "L", 1721),
    SPARE(8, "M", 1722),
    SPARE(9, "N", 1723),
    SPARE(10, "O", 1724),
    SPARE(11, "P", 1725),
    {CATEGORY_ENTRY, "&W   xxOM LineDef Menu", 1697},
    SEPARATE,
    {CATEGORY_ENTRY, "&X   LineDef Type #", 1798},
    {CATEGORY_ENTRY, "&Y   Sector Tag", 1799},
    {0, "", 0},
};

// Follows the four built-in categories of each sector list, which hold keys 1 to 4 and commands
// 725 to 728.
#define SECTOR_SPARES                                                                                                  \
    SPARE(1, "5", 729), SPARE(2, "6", 730), SPARE(3, "7", 731), SPARE(4, "8", 732), SPARE(5, "9", 733),                \
        SPARE(6, "A", 734)

// All four sector lists share the commands 725 to 728, so the table in force decides what one
// means: 727 is Health/Damage here, Scrolls for Heretic and Stairs for Hexen.
const CategorySource kDoomSectorCats[] = {
    {0xFFFF8000, "&1   None", 725},
    {0xFFFF8001, "&2   Lights", 726},
    {0xFFFF8002, "&3   Health/Damage", 727},
    {0xFFFF8003, "&4   Secret/Other", 728},
    SECTOR_SPARES,
    {CATEGORY_ENTRY, "&W   xxOM Sector Types", 737},
    SEPARATE,
    {CATEGORY_ENTRY, "&X   Sector Type #  ", 738},
    {0, "", 0},
};

const CategorySource kHereticSectorCats[] = {
    {0xFFFF8000, "&1   None", 725},
    {0xFFFF8001, "&2   Lights/Damage/Misc", 726},
    {0xFFFF8002, "&3   Scrolls", 727},
    {0xFFFF8003, "&4   Winds", 728},
    SECTOR_SPARES,
    {CATEGORY_ENTRY, "&W   xxOM Sector Types", 737},
    SEPARATE,
    {CATEGORY_ENTRY, "&X   Sector Type #  ", 738},
    {0, "", 0},
};

// Ids do not follow the menu order here: command 727 belongs to 0xFFFF8004 and 728 to 0xFFFF8002.
// The W entry sends 736, not the 737 of the Doom and Heretic lists.
const CategorySource kHexenSectorCats[] = {
    {0xFFFF8000, "&1   None", 725},
    {0xFFFF8001, "&2   Lights", 726},
    {0xFFFF8004, "&3   Stairs && Sky", 727},
    {0xFFFF8002, "&4   Scrolls", 728},
    SECTOR_SPARES,
    {CATEGORY_ENTRY, "&W   xxOOM Sector Flags", 736},
    SEPARATE,
    {CATEGORY_ENTRY, "&X   Sector Type #  ", 738},
    {0, "", 0},
};

// Has no W entry, so the separator follows the spares directly.
const CategorySource kStrifeSectorCats[] = {
    {0xFFFF8000, "&1   None", 725},
    {0xFFFF8001, "&2   Lights", 726},
    {0xFFFF8002, "&3   Health/Damage", 727},
    {0xFFFF8003, "&4   Secret/Door/Force", 728},
    SECTOR_SPARES,
    SEPARATE,
    {CATEGORY_ENTRY, "&X   Sector Type #  ", 738},
    {0, "", 0},
};

// Counts the closing zero row, which leaves 63 entries; longer lists are cut by BuildCategoryTable
// without a report.
constexpr int kCategoryRoom = 64;
TypeCategory sThingCats[CATS_SET_COUNT][kCategoryRoom];
// Only four linedef and four sector lists exist, one per game, while things also have lists for
// ZDoom in Hexen format.
TypeCategory sLineCats[4][kCategoryRoom];
TypeCategory sSectorCats[4][kCategoryRoom];

// Copies entries into writable rows until the source's zero id or until one place is left. Every
// source list must therefore end with a zero id, since its length is not passed.
void BuildCategoryTable(const CategorySource* src, TypeCategory* out)
{
    int i = 0;
    for (; i < kCategoryRoom - 1 && src[i].id != 0; i++) {
        out[i].id = src[i].id;
        PutFieldText(out[i].menuText, sizeof out[i].menuText, src[i].text);
        out[i].commandId = src[i].commandId;
    }
    // Written at the first unused index, so the result is terminated even when the list was cut at
    // 63 entries.
    std::memset(&out[i], 0, sizeof out[i]);
}

}  // namespace

// Used directly as an index, so set must be one of the values below CATS_SET_COUNT.
TypeCategory* GetThingCategorySet(int set) { return sThingCats[set]; }
// A set of 4 or more has no linedef list of its own and gets the Doom list, which also keeps the
// index inside the array.
TypeCategory* GetLineDefCategorySet(int set) { return sLineCats[set < 4 ? set : CATS_DOOM]; }
TypeCategory* GetSectorCategorySet(int set) { return sSectorCats[set < 4 ? set : CATS_DOOM]; }

// --- flag names and unknown rows ---

FlagName gLineDefFlagNames[12];
ThingType gUnknownThingType;
LineDefType gUnknownLineDefType;
SectorType gUnknownSectorType;
// A single shared row: a pointer to it shows the latest decoded special, so callers must copy what
// they want to keep across another decode.
LineDefType gGeneralizedLineDefType;
SectorType gGeneralizedSectorType;

namespace {

// Writes ten flags, a zero-mask row and the end row, exactly the 12 elements of gLineDefFlagNames.
// Adding a flag means enlarging that array as well, because nothing here checks its size.
void BuildFlagNames()
{
    static const struct {
        uint32_t mask;
        const char* name;
        const char* letters;
    } kFlags[] = {
        {0x200, "Repeatable", "R-"},
        {0x100, "Automapped", "A"},
        {0x80, "Invisible", "V"},
        {0x40, "Block Sound", "B"},
        {0x20, "Secret", "S"},
        {0x10, "Lower Unpegged", "L"},
        {0x8, "Upper Unpegged", "U"},
        {0x4, "Two-Sided", "2"},
        {0x2, "Monster Block", "M"},
        {0x1, "Impassible", "I"},
        {0, "", ""},
    };
    int i = 0;
    for (const auto& f : kFlags)
        PutLine(&gLineDefFlagNames[i++], f.mask, f.name, f.letters);
    PutLine(&gLineDefFlagNames[i], TYPE_TABLE_END, "", "");
}

void BuildUnknownRows()
{
    // The text after '+' names arguments, split at '-', so an unknown type still has the labels 1
    // to 5 for its five arguments.
    PutThing(&gUnknownThingType, 0, "Unknown+1-2-3-4-5", 0);
    PutFieldText(gUnknownThingType.sprite, sizeof gUnknownThingType.sprite, "Unknown");
    gUnknownThingType.colour = 4;
    gUnknownThingType.radius = 14;
    gUnknownThingType.height = 0;
    // SHAPE_CHAR makes the label the thing's mark, so the "?" set below is what shows for it.
    gUnknownThingType.shape = SHAPE_CHAR;
    PutFieldText(gUnknownThingType.label, sizeof gUnknownThingType.label, "?");
    PutLine(&gUnknownLineDefType, 0, "Unknown+1-2-3-4-5", "Unknown");
    char padded[75];
    // Pads the name with blanks to 74 characters: 7 letters and 67 blanks, which with the
    // terminator exactly fill the 75-byte description field.
    std::snprintf(padded, sizeof padded, "%-74s", "Unknown");
    PutLine(&gUnknownSectorType, 0, padded, "Unknown");
    // The two scratch rows start out empty; their contents come from decoding a special.
    PutLine(&gGeneralizedLineDefType, 0, "", "");
    PutLine(&gGeneralizedSectorType, 0, "", "");
}

}  // namespace

// --- the built-in tables ---

ThingType* GetBuiltInThingTable(int gameKind)
{
    // Kinds 1 and 2, and any value outside 3 to 5, get the Doom table, so the result is never
    // null. The three getters must keep the same mapping, or a game would be given another game's
    // rows.
    switch (gameKind) {
    case 3: return sHereticThings;
    case 4: return sHexenThings;
    case 5: return sStrifeThings;
    default: return sDoomThings;
    }
}

LineDefType* GetBuiltInLineDefTable(int gameKind)
{
    switch (gameKind) {
    case 3: return sHereticLineDefs;
    case 4: return sHexenLineDefs;
    case 5: return sStrifeLineDefs;
    default: return sDoomLineDefs;
    }
}

SectorType* GetBuiltInSectorTable(int gameKind)
{
    switch (gameKind) {
    case 3: return sHereticSectors;
    case 4: return sHexenSectors;
    case 5: return sStrifeSectors;
    default: return sDoomSectors;
    }
}

// Runs during static initialisation through sTablesBuilt, so the source tables must already hold
// their values by then; C++ fixes no order for dynamic initialisers in different source files. A
// further call would write every row again and so drop all changes made in place.
void InitGameTables()
{
    struct Game {
        const GameSourceTables* src;
        ThingType* things;
        int thingRoom;
        LineDefType* lines;
        int lineRoom;
        SectorType* sectors;
        int sectorRoom;
    };
    // Each array is paired with its own row constant. A constant larger than the array beside it
    // would let a builder write past the end.
    const Game games[] = {
        {&gDoomSourceTables, sDoomThings, DOOM_THING_ROWS + 1, sDoomLineDefs, DOOM_LINEDEF_ROWS + 1, sDoomSectors,
         DOOM_SECTOR_ROWS + 1},
        {&gHereticSourceTables, sHereticThings, HERETIC_THING_ROWS + 1, sHereticLineDefs, HERETIC_LINEDEF_ROWS + 1,
         sHereticSectors, HERETIC_SECTOR_ROWS + 1},
        {&gHexenSourceTables, sHexenThings, HEXEN_THING_ROWS + 1, sHexenLineDefs, HEXEN_LINEDEF_ROWS + 1, sHexenSectors,
         HEXEN_SECTOR_ROWS + 1},
        {&gStrifeSourceTables, sStrifeThings, STRIFE_THING_ROWS + 1, sStrifeLineDefs, STRIFE_LINEDEF_ROWS + 1,
         sStrifeSectors, STRIFE_SECTOR_ROWS + 1},
    };
    // The returned row counts are not kept, since readers find the end through the TYPE_TABLE_END
    // row.
    for (const Game& g : games) {
        BuildThingTable(g.src->things, g.src->thingSourceCount, g.things, g.thingRoom);
        BuildLineDefTable(g.src->lines, g.src->lineSourceCount, g.lines, g.lineRoom);
        BuildSectorTable(g.src->sectors, g.src->sectorSourceCount, g.sectors, g.sectorRoom);
    }
    BuildCategoryTable(kDoomThingCats, sThingCats[CATS_DOOM]);
    BuildCategoryTable(kHereticThingCats, sThingCats[CATS_HERETIC]);
    BuildCategoryTable(kHexenThingCats, sThingCats[CATS_HEXEN]);
    BuildCategoryTable(kStrifeThingCats, sThingCats[CATS_STRIFE]);
    BuildCategoryTable(kZDoomDoomThingCats, sThingCats[CATS_ZDOOM_DOOM]);
    BuildCategoryTable(kZDoomHereticThingCats, sThingCats[CATS_ZDOOM_HERETIC]);
    BuildCategoryTable(kZDoomStrifeThingCats, sThingCats[CATS_ZDOOM_STRIFE]);
    BuildCategoryTable(kDoomLineCats, sLineCats[CATS_DOOM]);
    // Heretic gets its own copy of the Doom linedef list, so changing a menu text in one set
    // leaves the other as it was.
    BuildCategoryTable(kDoomLineCats, sLineCats[CATS_HERETIC]);
    BuildCategoryTable(kHexenLineCats, sLineCats[CATS_HEXEN]);
    BuildCategoryTable(kStrifeLineCats, sLineCats[CATS_STRIFE]);
    BuildCategoryTable(kDoomSectorCats, sSectorCats[CATS_DOOM]);
    BuildCategoryTable(kHereticSectorCats, sSectorCats[CATS_HERETIC]);
    BuildCategoryTable(kHexenSectorCats, sSectorCats[CATS_HEXEN]);
    BuildCategoryTable(kStrifeSectorCats, sSectorCats[CATS_STRIFE]);
    BuildFlagNames();
    BuildUnknownRows();
}

namespace {
// The tables are ready before main() runs; nothing reads them earlier.
const int sTablesBuilt = (InitGameTables(), 1);
}  // namespace
