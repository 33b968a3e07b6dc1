// gamedefs.h - what the editor knows of each game's thing, linedef and
// sector types: the records, the built-in tables in force and the lookups
// every display, check and editor uses.
//
// DESIGN NOTES
// - The built-in tables are writable program data. The game definition
//   file (core/opt.h) and DECORATE lumps (core/decorate.h) change rows in
//   place; the .OPT reader restores the pristine rows before each reading.
// - gThingTypes, gLineDefTypes and gSectorTypes point at the tables of the
//   identified game (SelectGameTables, called by the IWAD set-up). Every
//   table ends with a row numbered TYPE_TABLE_END.
// - A table is headers and rows: a header's number has 0xFFFF in its upper
//   16 bits; a free slot has number 0 and a description beginning 'x'.
// - Lookups never change the shared table for one thing's sake: the radius
//   a Bridge thing carries in its first argument is answered per thing.
//   The only in-place changes are the radius 32 given to a row without a
//   radius and the manual-door tag kind (both per type, not per thing).
#pragma once
#include <cstdint>

#include "core/objects.h"

constexpr uint32_t TYPE_TABLE_END = 0xFFFFFFFFu;
constexpr uint32_t KIND_SPARE = 0xFFFF80F0u;               // free slot and spare/DECORATE headers
constexpr uint32_t KIND_TABLE_END = 0x9999u;               // kind of the end row
constexpr uint32_t TYPE_SEPARATOR = 0xFFFFu;               // menu separator row
constexpr uint32_t CATEGORY_HEADER_BASE = 0xFFFF8000u;     // + n: built-in category n
constexpr uint32_t SPARE_CATEGORY_BASE = 0xFFFF0000u;      // + n: spare category n
constexpr uint32_t DECORATE_CATEGORY_FIRST = 0xFFFF0101u;  // Decorate1 .. Decorate8
constexpr uint32_t DECORATE_CATEGORY_LAST = 0xFFFF0108u;
constexpr uint32_t CLOSING_CATEGORY = 0xFFFF800Fu;
constexpr uint32_t CATEGORY_ENTRY = 0x10000u;  // a fixed menu entry
constexpr uint32_t CATEGORY_SEPARATOR = 0xFFFFu;

// Thing kinds (the thing property codes of the game definition file).
enum : uint32_t {
    KIND_NONE = 0,
    KIND_AMBIENT = 3,
    KIND_MAPSPOT = 4,
    KIND_MAPSPOT_GRAV = 5,
    KIND_POLYOBJ = 6,
    KIND_POLYOBJ_CRUSH = 7,
    KIND_POLYANCHOR = 8,
    KIND_HATE = 9,
    KIND_BRIDGE = 12,
    KIND_DECORATE = 44,
    KIND_DEATHMATCH = 4096,
    KIND_PLAYER1 = 4097,
    KIND_PLAYER8 = 4104,
    KIND_PLAYERSTART = 4105,
    KIND_ENEMY = 4106,
    KIND_TELEPORT = 4110,
    KIND_REDKEY = 8193,
    KIND_BLUEKEY = 8194,
    KIND_YELLOWKEY = 8195,
    KIND_REDSKULL = 8197,
    KIND_BLUESKULL = 8198,
    KIND_YELLOWSKULL = 8199,
    KIND_ANYKEY = 8204,
    KIND_SCRIPT = 12289,
};

// Thing shapes.
enum : uint8_t { SHAPE_DEFAULT = 0, SHAPE_ROUND, SHAPE_SQUARE, SHAPE_TRIANGLE, SHAPE_PLUS, SHAPE_CHAR };

// Linedef floor properties.
enum : uint16_t {
    FLOOR_NONE = 0,
    FLOOR_RAISELOWER = 3,
    FLOOR_RAISESTAIR = 0x1001,
    FLOOR_RAISECEIL = 0x2001,
    FLOOR_LOWERCEIL = 0x2002,
    FLOOR_RAISEDOOR = 0x4001,
    FLOOR_RAISEFLOOR = 0x8001,
    FLOOR_LOWERFLOOR = 0x8002,
};

// Linedef tag kind bits.
enum : uint16_t {
    TAG_SECTOR = 1,
    TAG_LINE = 2,
    TAG_DUMMY = 4,
    TAG_LINEID = 8,
    TAG_OPTION = 16,
    TAG_TID = 32,
    TAG_SCRIPT = 64,
    TAG_POLYID = 128,
    TAG_EXIT = 0x8000,
};

struct ThingType {
    uint32_t number;
    char sprite[9];
    char description[75];
    uint16_t colour;  // colour number of the editor's colour table
    uint16_t radius;
    uint16_t height;
    uint16_t further;  // 1 in some decoration rows; not read here
    uint32_t kind;
    uint8_t shape;
    char label[11];  // up to 8 characters drawn for SHAPE_CHAR
};
static_assert(sizeof(ThingType) == 112);

#pragma pack(push, 1)
struct LineDefType {
    uint32_t number;
    char description[75];  // Hexen tables: argument names after '+', split by '-'
    char shortText[19];
    uint32_t lineProperty;
    uint16_t floorProperty;
    uint16_t tagKind;
    uint8_t values[5];  // default arguments; Hexen special 13: the lock is values[3]
    uint8_t further;    // 6 in the Hexen rows; not read here
    uint16_t colour;
};
struct TypeCategory {
    uint32_t id;
    char menuText[86];  // "&" hot key, three blanks, the name
    uint32_t commandId;
};
#pragma pack(pop)
static_assert(sizeof(LineDefType) == 114);
static_assert(sizeof(TypeCategory) == 94);

using SectorType = LineDefType;  // lineProperty KIND_SPARE: a slot filled by an .OPT file
using FlagName = LineDefType;    // number = bit mask, description = name, shortText = letters

// --- the tables in force ---

extern ThingType* gThingTypes;
extern LineDefType* gLineDefTypes;
extern SectorType* gSectorTypes;
extern FlagName gLineDefFlagNames[];
extern ThingType gUnknownThingType;
extern LineDefType gUnknownLineDefType;
extern SectorType gUnknownSectorType;
extern LineDefType gGeneralizedLineDefType;  // scratch row of a decoded BOOM special
extern SectorType gGeneralizedSectorType;    // scratch row of a BOOM light

// Sets the table pointers for a game (gGameKind 1-5): the game's own
// things; the Hexen linedef and sector tables when hexenFormat is set.
void SelectGameTables(int gameKind, int hexenFormat);
// Rows of a table before its end row.
int CountTypeRows(const ThingType* table);
int CountTypeRows(const LineDefType* table);
int CountCategoryRows(const TypeCategory* table);

// --- categories ---

TypeCategory* GetThingCategories();
TypeCategory* GetLineDefCategories();
TypeCategory* GetSectorCategories();

// --- thing types ---

// The first row with the number, or gUnknownThingType.
ThingType* GetThingType(uint32_t number);
const char* GetThingTypeDescription(uint32_t number);  // "<?unknown?>"
uint16_t GetThingColor(uint32_t number);               // 15 when unknown
uint32_t GetThingCategoryId(uint32_t number);          // 0 when unknown
// The thing's row; a row radius of 0 or less becomes 32 in the row. A
// Bridge thing's own radius is not written into the row: ask GetThingRadius.
ThingType* GetThingTypeOfThing(const Thing* thing);
// The row's radius; a Bridge thing (kind 12) with a non-zero first
// argument answers that argument; 16 for an unknown type.
int GetThingRadius(const Thing* thing);
int IsPlayerStartThing(const Thing* thing);
int IsTeleportThing(const Thing* thing);
int IsMapSpotThing(const Thing* thing);
int IsPolyObjThing(const Thing* thing);
int IsPolyAnchorThing(const Thing* thing);
int ThingAngleIsNumber(const Thing* thing);
// "E", "NE" ... for the eight directions, "%hd?" for others; the number in
// Hexen format for things whose angle is a number. Static buffer.
const char* GetThingAngleText(const Thing* thing);
int TestThingFlag(const Thing* thing, int bit);
int TestLineDefFlag(const LineDef* lineDef, int bit);

// --- linedef types ---

LineDefType* GetLineDefType(uint32_t special, uint32_t lockArg);
const char* GetLineDefTypeDescription(const LineDef* lineDef);
const char* GetLineDefTypeShortText(const LineDef* lineDef);
const char* GetLineDefTypeShortTextById(uint32_t special, uint32_t lockArg);
// Decodes a BOOM generalized special into gGeneralizedLineDefType.
LineDefType* DecodeGeneralizedLineDefType(uint32_t special);
// The flag letters ("R-2-I-" for 0x205) or the Hexen activation. Static.
const char* GetLineDefFlagsText(uint16_t flags);
int IsHexenDoorSpecial(uint32_t special);
int IsPolyObjLineType(uint32_t special);
int IsTidLineType(uint32_t special);

// --- sector types ---

SectorType* GetSectorType(uint32_t special);
const char* GetSectorTypeDescription(uint32_t special);
const char* GetSectorTypeShortText(uint32_t special);
int TestSectorFlag(const Sector* sector, int bit);

// --- other ---

// 1 "Thing", 2 "LineDef" ... 10 "Blockmap", else "<?unknown?>".
const char* GetObjectTypeName(int type);
