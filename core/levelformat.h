// levelformat.h - the level lumps on disk and their conversion.
//
// Three families of layouts: Doom, Hexen (things with ids, heights,
// specials and arguments; linedefs with a one-byte special and five
// arguments; a BEHAVIOR lump) and the expanded format of this editor, which
// widens only the vertex and side numbers of LINEDEFS to 32 bits for levels
// with more than 65534 linedefs or sidedefs. All fields little-endian,
// records packed with no gaps (pinned below).
#pragma once
#include <cstdint>

#include "core/objects.h"

#pragma pack(push, 1)
struct DoomThingDisk {
    int16_t x, y;
    uint16_t angle, type, flags;
};
struct HexenThingDisk {
    uint16_t tid;
    int16_t x, y, z;
    uint16_t angle, type, flags;
    uint8_t special;
    uint8_t args[5];
};
struct DoomLineDefDisk {
    uint16_t startVertex, endVertex, flags, special, tag, frontSide, backSide;
};
struct HexenLineDefDisk {
    uint16_t startVertex, endVertex, flags;
    uint8_t special;
    uint8_t args[5];
    uint16_t frontSide, backSide;
};
struct DoomLineDefExpanded {
    uint32_t startVertex, endVertex;
    uint16_t flags, special, tag;
    uint32_t frontSide, backSide;
};
struct HexenLineDefExpanded {
    uint32_t startVertex, endVertex;
    uint16_t flags;
    uint8_t special;
    uint8_t args[5];
    uint32_t frontSide, backSide;
};
struct SideDefDisk {
    int16_t xOffset, yOffset;
    char upper[8], lower[8], middle[8];
    uint16_t sector;
};
struct SectorDisk {
    int16_t floorHeight, ceilingHeight;
    char floorFlat[8], ceilingFlat[8];
    int16_t light;
    uint16_t special, tag;
};
#pragma pack(pop)

static_assert(sizeof(DoomThingDisk) == 10 && sizeof(HexenThingDisk) == 20);
static_assert(sizeof(DoomLineDefDisk) == 14 && sizeof(HexenLineDefDisk) == 16);
static_assert(sizeof(DoomLineDefExpanded) == 22 && sizeof(HexenLineDefExpanded) == 24);
static_assert(sizeof(SideDefDisk) == 30 && sizeof(SectorDisk) == 26 && sizeof(Sector) == sizeof(SectorDisk));

constexpr uint16_t DISK_SIDE_NONE = 0xFFFF;  // no sidedef in the 16-bit layouts
constexpr int32_t SEG_DISK_SIZE = 12, SSECTOR_DISK_SIZE = 4, NODE_DISK_SIZE = 28;
constexpr int32_t EXTENDED_LIMIT = 65534;  // above this a level is expanded

// Level formats.
enum : uint16_t { MAP_FORMAT_DOOM = 1, MAP_FORMAT_HEXEN = 2 };

// Record size of a THINGS or LINEDEFS record in the given format.
int32_t ThingDiskSize(uint16_t format);
int32_t LineDefDiskSize(uint16_t format, int expanded);
// Detects the expanded format from the lump sizes (Doom: /14, Hexen: /16,
// sidedefs /30, either above 65534) and returns the linedef count taken
// with the right record size; *expanded receives 1 or 0.
int32_t CountLineDefs(uint16_t format, int32_t lineDefBytes, int32_t sideDefBytes, int* expanded);

// Disk records to memory records (count records each).
void ThingsFromDisk(const uint8_t* disk, int32_t count, uint16_t format, Thing* out);
void LineDefsFromDisk(const uint8_t* disk, int32_t count, uint16_t format, int expanded, LineDef* out);
// Memory to disk; out holds count x record size bytes.
void ThingsToDisk(const Thing* things, int32_t count, uint16_t format, uint8_t* out);
void LineDefsToDisk(const LineDef* lines, int32_t count, uint16_t format, int expanded, uint8_t* out);
// A MemAlloc'd array of capacity sidedefs, the first count converted from
// the disk records (the 16-bit sector widened without sign).
SideDef* SideDefsFromDisk(const SideDefDisk* disk, int32_t count, int32_t capacity);
// A MemAlloc'd buffer of count x 30 bytes; the caller writes and frees it.
SideDefDisk* SideDefsToDisk(const SideDef* sideDefs, int32_t count);
// The same into out, which holds count records (no heap block).
void SideDefsToDiskRecords(const SideDef* sideDefs, int32_t count, SideDefDisk* out);
