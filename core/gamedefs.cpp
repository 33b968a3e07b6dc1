// gamedefs.cpp - the tables in force and the type lookups.
#include "core/gamedefs.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/gamedefs_project.h"
#include "core/gamedefs_text.h"
#include "core/gametables.h"
#include "core/iwad.h"

// Keeps the thing, linedef and sector tables in force and answers lookups on them.
// SelectGameTables swaps the three pointers; rows fetched earlier still belong to the former
// tables. Lookups walk a table from its start to the TYPE_TABLE_END row, and the public ones
// answer an unknown number with a shared row or a default, not with null. Generalized linedef and
// sector types are decoded into one shared row each, which the next decode overwrites. The map
// format, the game kind and the project's ZDoom settings decide which path a lookup takes.
ThingType* gThingTypes = GetBuiltInThingTable(1);
LineDefType* gLineDefTypes = GetBuiltInLineDefTable(1);
SectorType* gSectorTypes = GetBuiltInSectorTable(1);

namespace {

// Header rows carry 0xFFFF in the upper half of their number, as 0xFFFF0003 would; an ordinary
// number such as 3004 has zeros there. The end mark is ruled out separately.
bool IsHeaderNumber(uint32_t number) { return (number & 0xFFFF0000u) == 0xFFFF0000u && number != TYPE_TABLE_END; }

}  // namespace

// The Hexen map format replaces the linedef and sector tables but not the things: game kind 1 with
// hexenFormat set takes things from table 1 and the other two from table 4.
void SelectGameTables(int gameKind, int hexenFormat)
{
    gThingTypes = GetBuiltInThingTable(gameKind);
    gLineDefTypes = GetBuiltInLineDefTable(hexenFormat ? 4 : gameKind);
    gSectorTypes = GetBuiltInSectorTable(hexenFormat ? 4 : gameKind);
}

// The end row is not counted, so a copy of the table needs one row more than this result.
int CountTypeRows(const ThingType* table)
{
    int n = 0;
    while (table[n].number != TYPE_TABLE_END)
        n++;
    return n;
}

int CountTypeRows(const LineDefType* table)
{
    int n = 0;
    while (table[n].number != TYPE_TABLE_END)
        n++;
    return n;
}

int CountCategoryRows(const TypeCategory* table)
{
    int n = 0;
    // Category tables end at id 0, unlike the type tables with their TYPE_TABLE_END.
    while (table[n].id != 0)
        n++;
    return n;
}

// --- categories ---

namespace {

int CategorySetOfFormat(int mapFormat)
{
    if (mapFormat == 3)
        return CATS_HERETIC;
    if (mapFormat == 4)
        return CATS_HEXEN;
    if (mapFormat == 5)
        return CATS_STRIFE;
    return CATS_DOOM;
}

}  // namespace

TypeCategory* GetThingCategories()
{
    // In the ZDoom Hexen format the things still belong to the game, so gGameKind picks the set;
    // otherwise the map format does. Linedefs and sectors take the Hexen set there whatever the
    // game is.
    if (ProjectZdoomHexenFormat()) {
        if (gGameKind == 3)
            return GetThingCategorySet(CATS_ZDOOM_HERETIC);
        if (gGameKind == 5)
            return GetThingCategorySet(CATS_ZDOOM_STRIFE);
        if (gGameKind == 4)
            return GetThingCategorySet(CATS_HEXEN);
        return GetThingCategorySet(CATS_ZDOOM_DOOM);
    }
    return GetThingCategorySet(CategorySetOfFormat(gMapFormat));
}

TypeCategory* GetLineDefCategories()
{
    return GetLineDefCategorySet(ProjectZdoomHexenFormat() ? CATS_HEXEN : CategorySetOfFormat(gMapFormat));
}

TypeCategory* GetSectorCategories()
{
    return GetSectorCategorySet(ProjectZdoomHexenFormat() ? CATS_HEXEN : CategorySetOfFormat(gMapFormat));
}

// --- thing types ---

namespace {

ThingType* FindThingRow(uint32_t number)
{
    for (ThingType* row = gThingTypes; row->number != TYPE_TABLE_END; row++)
        if (row->number == number)
            return row;
    return nullptr;
}

uint32_t KindOfThing(const Thing* thing)
{
    const ThingType* row = FindThingRow(thing->type);
    // Kind 0 stands for an unknown type, which keeps it out of ranges such as 6 to 9 in
    // ThingAngleIsNumber.
    return row ? row->kind : 0;
}

}  // namespace

// The row belongs to the table in force or is the one shared by unknown numbers, so a change made
// through the pointer affects later lookups too.
ThingType* GetThingType(uint32_t number)
{
    ThingType* row = FindThingRow(number);
    return row ? row : &gUnknownThingType;
}

const char* GetThingTypeDescription(uint32_t number)
{
    const ThingType* row = FindThingRow(number);
    return row ? row->description : "<?unknown?>";
}

uint16_t GetThingColor(uint32_t number)
{
    const ThingType* row = FindThingRow(number);
    return row ? row->colour : 15;
}

// Remembers the last header passed on the way to the number, so the order of the rows decides the
// category. 0 means that the number is missing or stands before the first header.
uint32_t GetThingCategoryId(uint32_t number)
{
    uint32_t header = 0;
    for (const ThingType* row = gThingTypes; row->number != TYPE_TABLE_END; row++) {
        if (IsHeaderNumber(row->number))
            header = row->number;
        else if (row->number == number)
            return header;
    }
    return 0;
}

ThingType* GetThingTypeOfThing(const Thing* thing)
{
    ThingType* row = FindThingRow(thing->type);
    if (!row)
        return &gUnknownThingType;
    // The cast makes a stored 0xFFFF count as -1. The 32 is written into the table itself, so it
    // holds for later lookups of this type, GetThingRadius included.
    if ((int16_t)row->radius <= 0)
        row->radius = 32;
    return row;
}

int GetThingRadius(const Thing* thing)
{
    const ThingType* row = FindThingRow(thing->type);
    // An unknown type gets 16 here, whatever radius the shared unknown row holds.
    if (!row)
        return 16;
    // A bridge's size is the thing's own first argument; the shared row
    // keeps the type's radius for every other bridge.
    if (row->kind == KIND_BRIDGE && thing->args[0] != 0)
        return thing->args[0];
    return row->radius;
}

int IsPlayerStartThing(const Thing* thing)
{
    uint32_t kind = KindOfThing(thing);
    // Tests a range, so this relies on the order of the KIND_ values: a kind placed between these
    // two would count as a player start. IsPolyObjThing depends on the order in the same way.
    return kind >= KIND_PLAYER1 && kind <= KIND_PLAYERSTART;
}

int IsTeleportThing(const Thing* thing) { return KindOfThing(thing) == KIND_TELEPORT; }

int IsMapSpotThing(const Thing* thing)
{
    uint32_t kind = KindOfThing(thing);
    return kind == KIND_MAPSPOT || kind == KIND_MAPSPOT_GRAV;
}

int IsPolyObjThing(const Thing* thing)
{
    uint32_t kind = KindOfThing(thing);
    return kind >= KIND_POLYOBJ && kind <= KIND_POLYANCHOR;
}

int IsPolyAnchorThing(const Thing* thing) { return KindOfThing(thing) == KIND_POLYANCHOR; }

int ThingAngleIsNumber(const Thing* thing)
{
    uint32_t kind = KindOfThing(thing);
    return kind >= 6 && kind <= 9;
}

// A number is written to a static buffer that the next such call overwrites, so the text must be
// used or copied first. Multiples of 45 from 0 to 315 get a name, 45 being "NE"; others are shown
// with a question mark, as in "350?" or "360?".
const char* GetThingAngleText(const Thing* thing)
{
    static char text[16];
    int16_t angle = (int16_t)thing->angle;
    if (gMapFormat == GAME_HEXEN && ThingAngleIsNumber(thing)) {
        std::snprintf(text, sizeof text, "%hd", angle);
        return text;
    }
    static const char* const kNames[] = {"E", "NE", "N", "NW", "W", "SW", "S", "SE"};
    if (angle >= 0 && angle < 360 && angle % 45 == 0)
        return kNames[angle / 45];
    std::snprintf(text, sizeof text, "%hd?", angle);
    return text;
}

// Bits are counted from 1, so bit 4 tests the value 8. A number outside 1 to 16 gives 0 and never
// reaches the shift.
int TestThingFlag(const Thing* thing, int bit)
{
    if (bit < 1 || bit > 16)
        return 0;
    return (thing->flags >> (bit - 1)) & 1;
}

int TestLineDefFlag(const LineDef* lineDef, int bit)
{
    if (bit < 1 || bit > 16)
        return 0;
    return (lineDef->flags >> (bit - 1)) & 1;
}

// --- linedef types ---

namespace {

const char* Pick(uint32_t value, std::initializer_list<const char*> words)
{
    // The remainder keeps the index inside the list, which must not be empty. The words are string
    // literals, so the result outlives the list itself.
    return words.begin()[value % words.size()];
}

}  // namespace

// Spells out the bit fields of a generalized number. 0x3C02 gives trigger 2 "S1", a door, speed 0
// "Slow", then "o-c", "Nomonst" and "1": "S1  Door Slow o-c Nomonst 1". The result is one shared
// row, valid until the next decode.
LineDefType* DecodeGeneralizedLineDefType(uint32_t special)
{
    LineDefType* row = &gGeneralizedLineDefType;
    std::memset(row, 0, sizeof *row);
    row->number = special;
    const uint32_t s = special;
    // Floors and ceilings fill all eight places: three common words and five of their own. A
    // further word needs a larger array.
    std::string words[8];
    int n = 0;
    words[n++] = Pick(s & 7, {"W1", "WR", "S1", "SR", "G1", "GR", "D1", "DR"});
    // The bounds run downwards and the first one reached wins, so their order matters. Whatever
    // lies below 0x3000 becomes a crusher.
    const char* category = s >= 0x6000   ? "Floor"
                           : s >= 0x4000 ? "Ceiling"
                           : s >= 0x3C00 ? "Door"
                           : s >= 0x3800 ? "Locked"
                           : s >= 0x3400 ? "Lift"
                           : s >= 0x3000 ? "Stair"
                                         : "Crusher";
    words[n++] = category;
    words[n++] = Pick((s >> 3) & 3, {"Slow", "Norm", "Fast", "Turb"});
    if (s >= 0x4000) {
        bool floor = s >= 0x6000;
        words[n++] = Pick((s >> 5) & 1, {"no", "mon"});
        words[n++] = Pick((s >> 6) & 1, {"dn", "up"});
        words[n++] = floor ? Pick((s >> 7) & 7, {"HnF", "LnF", "NnF", "LnC", "C", "sT", "24", "32"})
                           : Pick((s >> 7) & 7, {"HnC", "LnC", "NnC", "HnF", "F", "sT", "24", "32"});
        words[n++] = Pick((s >> 10) & 3, {"noc", "zro", "txt", "typ"});
        words[n++] = Pick((s >> 12) & 1, {"", "crush"});
    } else if (s >= 0x3C00) {
        words[n++] = Pick((s >> 5) & 3, {"o-c", "o", "c-o", "c"});
        words[n++] = Pick((s >> 7) & 1, {"Nomonst", "Monst"});
        words[n++] = Pick((s >> 8) & 3, {"1", "4", "9", "30"});
    } else if (s >= 0x3800) {
        words[n++] = Pick((s >> 5) & 1, {"o-c", "o"});
        uint32_t key = (s >> 6) & 7;
        words[n++] = Pick(key, {"Any", "Rk", "Bk", "Yk", "Rs", "Bs", "Ys", "all"});
        // Bit 9 set: skull and card open alike, three keys; clear: six.
        words[n++] = Pick((s >> 9) & 1, {"6k", "3k"});
        static const uint32_t kKeyProperty[] = {KIND_ANYKEY, KIND_REDKEY, KIND_BLUEKEY, KIND_YELLOWKEY, 0, 0, 0, 0};
        // The property is set for the first four key values only; the others leave it 0. 0x3840
        // has key value 1, so it reads "Rk" and gets KIND_REDKEY.
        row->lineProperty = kKeyProperty[key];
    } else if (s >= 0x3400) {
        words[n++] = Pick((s >> 5) & 1, {"Nomonst", "Monst"});
        words[n++] = Pick((s >> 6) & 3, {"1", "3", "5", "10"});
        words[n++] = Pick((s >> 8) & 3, {"LnF", "NnF", "LnC", "LnF-HnF"});
    } else if (s >= 0x3000) {
        words[n++] = Pick((s >> 5) & 1, {"Nomonst", "Monst"});
        words[n++] = Pick((s >> 6) & 3, {"4", "8", "16", "24"});
        words[n++] = Pick((s >> 8) & 1, {"dn", "up"});
        words[n++] = Pick((s >> 9) & 1, {"", "Igntxt"});
    } else {
        words[n++] = Pick((s >> 5) & 1, {"Nomonst", "Monst"});
        words[n++] = Pick((s >> 6) & 1, {"", "Silent"});
    }
    // The trigger stands apart with two blanks; an empty last word leaves
    // the blank before it in place.
    std::string text = words[0] + "  " + words[1];
    for (int i = 2; i < n; i++)
        text += " " + words[i];
    PutFieldText(row->description, sizeof row->description, text.c_str());
    std::memcpy(row->shortText, row->description, 16);
    // The copy may stop in the middle of the description, so the closing zero is set by hand.
    row->shortText[16] = 0;
    // The description starts with the trigger, so a 'D' here means D1 or DR and not the category
    // "Door".
    row->tagKind = row->description[0] == 'D' ? TAG_OPTION : TAG_SECTOR;
    return row;
}

LineDefType* GetLineDefType(uint32_t special, uint32_t lockArg)
{
    // Tested before the table, so with these project types a table row numbered 0x2F80 to 0x7FFF
    // is not consulted.
    if (gMapFormat <= 3 && ProjectZdoomBoomTypes() && special >= 0x2F80 && special <= 0x7FFF)
        return DecodeGeneralizedLineDefType(special);
    LineDefType* row = gLineDefTypes;
    for (; row->number != TYPE_TABLE_END; row++)
        if (row->number == special)
            break;
    if (row->number == TYPE_TABLE_END)
        return &gUnknownLineDefType;
    if (gMapFormat != GAME_HEXEN) {
        // Set anew on each lookup, because the answer depends on a project setting while the row
        // stays in the table.
        if (row->description[0] == 'D')
            row->tagKind = ProjectZdoomBoomTypes() ? TAG_OPTION : 0;
        return row;
    }
    // Special 13 may have several rows, told apart by the lock number in values[3]. The search
    // starts at the first of them; a lock without a row counts as unknown, and lockArg 0 takes
    // that first row.
    if (special == 13 && lockArg != 0) {
        for (LineDefType* r = row; r->number != TYPE_TABLE_END; r++)
            if (r->number == 13 && r->values[3] == lockArg)
                return r;
        return &gUnknownLineDefType;
    }
    return row;
}

const char* GetLineDefTypeDescription(const LineDef* lineDef)
{
    // The third argument serves as the lock number, which GetLineDefType looks at only for special
    // 13 in the Hexen format.
    return GetLineDefType(lineDef->special, lineDef->args[2])->description;
}

const char* GetLineDefTypeShortText(const LineDef* lineDef)
{
    return GetLineDefType(lineDef->special, lineDef->args[2])->shortText;
}

const char* GetLineDefTypeShortTextById(uint32_t special, uint32_t lockArg)
{
    return GetLineDefType(special, lockArg)->shortText;
}

const char* GetLineDefFlagsText(uint16_t flags)
{
    static char text[64];
    if (gMapFormat == GAME_HEXEN) {
        static const char* const kActivation[] = {
            "player X line",    "player uses line", "monster X line",   "proj impact wall",
            "player push wall", "proj X line",      "player pass thru", ""};
        // Bits 10 to 12 hold one number from 0 to 7, not separate flags: 0x0400 gives 1, "player
        // uses line".
        PutFieldText(text, sizeof text, kActivation[(flags >> 10) & 7]);
        return text;
    }
    size_t len = 0;
    text[0] = 0;
    for (const FlagName* f = gLineDefFlagNames; f->number != TYPE_TABLE_END; f++) {
        const char* add = (flags & f->number) ? f->shortText : "-";
        // A run of unset flags shrinks to one dash, and unset flags before the first set one are
        // dropped. If only the first and fourth of four flags are set, their texts are joined by a
        // single dash.
        if (!(flags & f->number) && (len == 0 || text[len - 1] == '-'))
            continue;
        size_t addLen = std::strlen(add);
        // Stops while there is still room for the closing zero, so a long list is cut between two
        // entries.
        if (len + addLen >= sizeof text)
            break;
        std::memcpy(text + len, add, addLen + 1);
        len += addLen;
    }
    return text;
}

int IsHexenDoorSpecial(uint32_t special)
{
    return gMapFormat == GAME_HEXEN && (special == 11 || special == 12 || special == 13);
}

int IsPolyObjLineType(uint32_t special)
{
    // tagKind is tested as a set of bits. Lock 0 makes special 13 resolve to its first row.
    return gMapFormat == GAME_HEXEN && (GetLineDefType(special, 0)->tagKind & TAG_POLYID) != 0;
}

int IsTidLineType(uint32_t special)
{
    return gMapFormat == GAME_HEXEN && (GetLineDefType(special, 0)->tagKind & TAG_TID) != 0;
}

// --- sector types ---

namespace {

SectorType* FindSectorRow(uint32_t special)
{
    for (SectorType* row = gSectorTypes; row->number != TYPE_TABLE_END; row++)
        if (row->number == special)
            return row;
    return nullptr;
}

}  // namespace

SectorType* GetSectorType(uint32_t special)
{
    if (ProjectZdoomHexenFormat()) {
        // The mask drops bits 8 to 12, the ones TestSectorFlag reads in this format, so 0x0141 is
        // looked up as 0x0041.
        SectorType* row = FindSectorRow(special & 0xE0FF);
        return row ? row : &gUnknownSectorType;
    }
    // A row of the table wins over the decoding below, which handles only numbers the table lacks.
    if (SectorType* row = FindSectorRow(special))
        return row;
    if (gGameKind <= 3 && ProjectZdoomBoomTypes()) {
        static const struct {
            uint32_t light;
            const char* word;
        } kLights[] = {{0, "no"},    {1, "Random"}, {2, "Fast"},   {3, "Slow"},
                       {8, "Pulse"}, {12, "Ssync"}, {13, "Fsync"}, {17, "Flick"}};
        for (const auto& l : kLights) {
            // The low five bits choose the light: 33 leaves 1 and becomes "Random Light". A value
            // not listed, such as 4, ends at the unknown row.
            if ((special & 31) != l.light)
                continue;
            SectorType* row = &gGeneralizedSectorType;
            std::memset(row, 0, sizeof *row);
            row->number = special;
            std::snprintf(row->description, sizeof row->description, "%s Light", l.word);
            std::memcpy(row->shortText, row->description, 16);
            return row;
        }
    }
    return &gUnknownSectorType;
}

const char* GetSectorTypeDescription(uint32_t special) { return GetSectorType(special)->description; }

// For the two shared rows the first 16 characters of the description go into a static buffer,
// which the next such call overwrites. Rows of the table return their own short text.
const char* GetSectorTypeShortText(uint32_t special)
{
    static char text[17];
    SectorType* row = GetSectorType(special);
    if (row != &gUnknownSectorType && row != &gGeneralizedSectorType)
        return row->shortText;
    std::memcpy(text, row->description, 16);
    text[16] = 0;
    return text;
}

int TestSectorFlag(const Sector* sector, int bit)
{
    if (bit < 1 || bit > 16)
        return 0;
    // Only the bits in the mask count as flags: 0x3E0 covers bits 6 to 10 and 0x1F00 bits 9 to 13,
    // counted from 1. In other formats the mask stays 0 and so does the answer.
    uint32_t mask = 0;
    if (gMapFormat < 4 && ProjectZdoomBoomTypes())
        mask = 0x3E0;
    else if (ProjectZdoomHexenFormat())
        mask = 0x1F00;
    return ((sector->special & mask) >> (bit - 1)) & 1;
}

// --- other ---

const char* GetObjectTypeName(int type)
{
    // The order follows the type numbers, which start at 1: type 1 is "Thing" and type 10
    // "Blockmap".
    static const char* const kNames[] = {"Thing",   "LineDef", "SideDef", "Vertex", "Segment",
                                         "SSector", "Node",    "Sector",  "Reject", "Blockmap"};
    if (type >= 1 && type <= 10)
        return kNames[type - 1];
    return "<?unknown?>";
}
