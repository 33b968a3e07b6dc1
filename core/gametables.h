// gametables.h - the built-in game definition rows as program data, and the
// builder that expands them into the writable tables of core/gamedefs.h.
//
// Each game's rows (core/gametables_<game>.cpp) list, in table order, every
// category header, its types and the number of free slots that follow
// them, then the spare and DECORATE categories, so that the data can be
// read line by line against the list of built-in rows.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/gamedefs.h"

enum : uint8_t {
    SRC_HEADER,     // a category header: number, description, kind
    SRC_TYPE,       // a type row
    SRC_SEPARATOR,  // a menu separator row (number 65535, "-sep-")
    SRC_FREE,       // `slots` free slots
    SRC_SPARE,      // `count` spare categories of `slots` free slots each
    SRC_DECORATE,   // `count` DECORATE categories (Decorate1..) of `slots` each
    SRC_CLOSING,    // the closing pseudo-category header
};

struct ThingSourceRow {
    uint8_t op;
    uint32_t number;  // SRC_SPARE, SRC_DECORATE: the category count
    const char* description;
    const char* sprite;
    uint16_t colour, radius, height, further;
    uint32_t kind;
    uint8_t shape;
    const char* label;
    uint16_t slots;
};

struct LineSourceRow {
    uint8_t op;
    uint32_t number;
    const char* description;
    const char* shortText;
    uint32_t lineProperty;
    uint16_t floorProperty;
    uint16_t tagKind;
    uint8_t values[5];
    uint8_t further;
    uint16_t colour;
    uint16_t slots;
};

struct SectorSourceRow {
    uint8_t op;
    uint32_t number;
    const char* description;
    const char* shortText;
    uint16_t slots;
};

struct GameSourceTables {
    const ThingSourceRow* things;
    size_t thingSourceCount;
    int thingRows;  // rows of the built table, end row not counted
    const LineSourceRow* lines;
    size_t lineSourceCount;
    int lineRows;
    const SectorSourceRow* sectors;
    size_t sectorSourceCount;
    int sectorRows;
};

extern const GameSourceTables gDoomSourceTables;
extern const GameSourceTables gHereticSourceTables;
extern const GameSourceTables gHexenSourceTables;
extern const GameSourceTables gStrifeSourceTables;

// Colour numbers of the editor's colour table, as the colour words name them.
enum : uint16_t {
    C_BLUE = 1,
    C_GREEN,
    C_CYAN,
    C_RED,
    C_MAGENTA,
    C_BROWN,
    C_LIGHTGRAY,
    C_DARKGRAY,
    C_LIGHTBLUE,
    C_LIGHTGREEN,
    C_LIGHTCYAN,
    C_LIGHTRED,
    C_LIGHTMAGENTA,
    C_YELLOW,
    C_WHITE,
    C_GRAY,
    C_DARKERGRAY,
    C_DARKRED,
    C_DARKGREEN,
    C_DARKBLUE,
    C_DARKMAGENTA,
    C_ORANGE,
    C_LIGHTBROWN,
    C_SALMON,
    C_LIGHTYELLOW,
    C_LIGHTERBLUE,
    C_LIGHTERGREEN,
    C_LIGHTERRED,
    C_LIGHTERGRAY,
};

// Kind and property names used by the rows.
enum : uint32_t {
    K_PLAYER1 = 4097,
    K_PLAYER2,
    K_PLAYER3,
    K_PLAYER4,
    K_PLAYER5,
    K_PLAYER6,
    K_PLAYER7,
    K_PLAYER8,
    K_DEATHMATCH = 4096,
    K_ENEMY = 4106,
    K_TELEPORT = 4110,
    K_REDKEY = 8193,
    K_BLUEKEY = 8194,
    K_YELLOWKEY = 8195,
    K_REDSKULL = 8197,
    K_BLUESKULL = 8198,
    K_YELLOWSKULL = 8199,
    K_AMBIENT = 3,
    K_MAPSPOT = 4,
    K_MAPSPOTGRAV = 5,
    K_POLYOBJ = 6,
    K_POLYOBJCRUSH = 7,
    K_POLYANCHOR = 8,
    LP_REDKEY = 8193,
    LP_BLUEKEY = 8194,
    LP_YELLOWKEY = 8195,
    LP_TELEPORT = 4110,
    LP_SCRIPT = 12289,
};
enum : uint16_t {
    FP_RAISELOWER = 3,
    FP_RAISESTAIR = 0x1001,
    FP_RAISECEIL = 0x2001,
    FP_LOWERCEIL = 0x2002,
    FP_RAISEDOOR = 0x4001,
    FP_RAISEFLOOR = 0x8001,
    FP_LOWERFLOOR = 0x8002,
};

#define THING_HEADER(num, desc, kind)                                                                                  \
    {                                                                                                                  \
        SRC_HEADER, num, desc, "", 0, 0, 0, 0, kind, 0, "", 0                                                          \
    }
#define THING(num, desc, sprite, colour, radius, height, further, kind, shape, label)                                  \
    {                                                                                                                  \
        SRC_TYPE, num, desc, sprite, colour, radius, height, further, kind, shape, label, 0                            \
    }
#define THING_SEPARATOR()                                                                                              \
    {                                                                                                                  \
        SRC_SEPARATOR, 0xFFFF, "-sep-", "", 0, 0, 0, 0, 0, 0, "", 0                                                    \
    }
#define THING_FREE(n)                                                                                                  \
    {                                                                                                                  \
        SRC_FREE, 0, nullptr, nullptr, 0, 0, 0, 0, 0, 0, nullptr, n                                                    \
    }
#define THING_SPARE_CATEGORIES(count, n)                                                                               \
    {                                                                                                                  \
        SRC_SPARE, count, nullptr, nullptr, 0, 0, 0, 0, 0, 0, nullptr, n                                               \
    }
#define THING_DECORATE_CATEGORIES(count, n)                                                                            \
    {                                                                                                                  \
        SRC_DECORATE, count, nullptr, nullptr, 0, 0, 0, 0, 0, 0, nullptr, n                                            \
    }
#define THING_CLOSING(num, desc)                                                                                       \
    {                                                                                                                  \
        SRC_CLOSING, num, desc, "", 0, 0, 0, 0, 0xFFFF8000u, 0, "", 0                                                  \
    }

#define LINE_HEADER(num, desc)                                                                                         \
    {                                                                                                                  \
        SRC_HEADER, num, desc, "", 0, 0, 0, {0, 0, 0, 0, 0}, 0, 0, 0                                                   \
    }
#define LINE(num, desc, shortText, lineProp, floorProp, tagKind, v0, v1, v2, v3, v4, further, colour)                  \
    {                                                                                                                  \
        SRC_TYPE, num, desc, shortText, lineProp, floorProp, tagKind, {v0, v1, v2, v3, v4}, further, colour, 0         \
    }
#define LINE_SEPARATOR()                                                                                               \
    {                                                                                                                  \
        SRC_SEPARATOR, 0xFFFF, "-sep-", "-sep-", 0, 0, 0, {0, 0, 0, 0, 0}, 0, 0, 0                                     \
    }
#define LINE_FREE(n)                                                                                                   \
    {                                                                                                                  \
        SRC_FREE, 0, nullptr, nullptr, 0, 0, 0, {0, 0, 0, 0, 0}, 0, 0, n                                               \
    }
#define LINE_SPARE_CATEGORIES(count, n)                                                                                \
    {                                                                                                                  \
        SRC_SPARE, count, nullptr, nullptr, 0, 0, 0, {0, 0, 0, 0, 0}, 0, 0, n                                          \
    }

#define SECTOR_HEADER(num, desc)                                                                                       \
    {                                                                                                                  \
        SRC_HEADER, num, desc, "", 0                                                                                   \
    }
#define SECTOR(num, desc, shortText)                                                                                   \
    {                                                                                                                  \
        SRC_TYPE, num, desc, shortText, 0                                                                              \
    }
#define SECTOR_SEPARATOR()                                                                                             \
    {                                                                                                                  \
        SRC_SEPARATOR, 0xFFFF, "-sep-", "-sep-", 0                                                                     \
    }
#define SECTOR_FREE(n)                                                                                                 \
    {                                                                                                                  \
        SRC_FREE, 0, nullptr, nullptr, n                                                                               \
    }
#define SECTOR_SPARE_CATEGORIES(count, n)                                                                              \
    {                                                                                                                  \
        SRC_SPARE, count, nullptr, nullptr, n                                                                          \
    }

// Rows of each built table, the end row not counted.
enum : int {
    DOOM_THING_ROWS = 1478,
    DOOM_LINEDEF_ROWS = 832,
    DOOM_SECTOR_ROWS = 326,
    HERETIC_THING_ROWS = 1437,
    HERETIC_LINEDEF_ROWS = 129,
    HERETIC_SECTOR_ROWS = 285,
    HEXEN_THING_ROWS = 1104,
    HEXEN_LINEDEF_ROWS = 810,
    HEXEN_SECTOR_ROWS = 316,
    STRIFE_THING_ROWS = 1401,
    STRIFE_LINEDEF_ROWS = 878,
    STRIFE_SECTOR_ROWS = 318,
};

// The category tables, one per game set (writable; the .OPT reader renames
// and fills their rows).
enum CategorySet : int {
    CATS_DOOM,
    CATS_HERETIC,
    CATS_HEXEN,
    CATS_STRIFE,
    CATS_ZDOOM_DOOM,
    CATS_ZDOOM_HERETIC,
    CATS_ZDOOM_STRIFE,  // things only
    CATS_SET_COUNT,
};
TypeCategory* GetThingCategorySet(int set);
TypeCategory* GetLineDefCategorySet(int set);  // CATS_DOOM .. CATS_STRIFE
TypeCategory* GetSectorCategorySet(int set);   // CATS_DOOM .. CATS_STRIFE

// Builds a table from source rows into out (room for rows + 1); returns the
// rows written before the end row.
int BuildThingTable(const ThingSourceRow* src, size_t n, ThingType* out, int room);
int BuildLineDefTable(const LineSourceRow* src, size_t n, LineDefType* out, int room);
int BuildSectorTable(const SectorSourceRow* src, size_t n, SectorType* out, int room);

// The built-in tables of a game kind (1 and 2 share the Doom tables).
ThingType* GetBuiltInThingTable(int gameKind);
LineDefType* GetBuiltInLineDefTable(int gameKind);
SectorType* GetBuiltInSectorTable(int gameKind);
// Rebuilds every built-in table, category table and the unknown rows from
// the program's data (program start; tests call it in set-up).
void InitGameTables();
