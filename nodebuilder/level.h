// VoskBSP level records: the level as loaded from the input PWAD, in the
// form the node builders work on and the output writer writes back.
//
// DESIGN NOTES
// - One run builds one level; the run keeps a single `BspLevel` (gLevel)
//   that lives until exit. Builder code takes the level by reference so
//   tests can draw their own small levels.
// - Object numbers are array positions. After loading, every linedef's
//   vertex numbers are below vertices.size(), every sidedef number is
//   kNoSide or below sides.size(), and every sidedef's sector is below
//   sectors.size() (the loader ends the run on anything else).
// - `vertices` holds first the input vertices that some line uses (in
//   input order, renumbered), then the vertices the builder appends for
//   seg splits. `usedVertexCount` is the number of the former.
// - `lineBytes` keeps the LINEDEFS records in the form read (14, 16, 22 or
//   24 bytes), with the same vertex renumbering and repairs as `lines`,
//   except that the duplicate-vertex merge changes `lines` only.
#pragma once

#include <cstdint>
#include <vector>

// A WAD file's header (12 bytes at the start of the file).
struct WadHeader {
    char type[4];  // "PWAD" or "IWAD", no NUL
    int32_t entryCount;
    int32_t dirOffset;
};
static_assert(sizeof(WadHeader) == 12);

// One directory entry (16 bytes).
struct WadDiskEntry {
    int32_t offset;
    int32_t size;
    char name[8];  // NUL padded when shorter than 8
};
static_assert(sizeof(WadDiskEntry) == 16);

// VERTEXES record: also the in-memory vertex.
struct BspVertex {
    int16_t x;
    int16_t y;
};
static_assert(sizeof(BspVertex) == 4);

// SIDEDEFS record (30 bytes), kept as read.
struct BspSideDef {
    int16_t xOffset;
    int16_t yOffset;
    char upper[8];
    char lower[8];
    char middle[8];
    // Read unsigned, as the ports do: levels of more than 32767 sectors
    // number them past the signed range. 65535 is no valid sector.
    uint16_t sector;
};
static_assert(sizeof(BspSideDef) == 30);

// SECTORS record (26 bytes), kept as read and written back unchanged.
struct BspSector {
    int16_t floorHeight;
    int16_t ceilingHeight;
    char floorFlat[8];
    char ceilingFlat[8];
    int16_t light;
    uint16_t special;
    int16_t tag;
};
static_assert(sizeof(BspSector) == 26);

// THINGS records (10 bytes Doom, 20 bytes Hexen); the lump is kept as bytes,
// these are the views read with `ThingAt`.
#pragma pack(push, 1)
struct DoomThing {
    int16_t x;
    int16_t y;
    uint16_t angle;
    uint16_t type;
    uint16_t flags;
};
struct HexenThing {
    uint16_t tid;
    int16_t x;
    int16_t y;
    int16_t height;
    uint16_t angle;
    uint16_t type;
    uint16_t flags;
    uint8_t special;
    uint8_t args[5];
};
#pragma pack(pop)
static_assert(sizeof(DoomThing) == 10);
static_assert(sizeof(HexenThing) == 20);

// A linedef as the builders see it, whatever the record form it came from.
// In Hexen form `special` is the u8 special and `tag` the first argument.
constexpr uint32_t kNoSide = 0xFFFFFFFFu;
struct BspLineDef {
    uint32_t start;
    uint32_t end;
    uint16_t flags;  // 4 = two-sided
    uint16_t special;
    uint16_t tag;
    uint32_t front;  // sidedef number or kNoSide
    uint32_t back;   // sidedef number or kNoSide
};

enum BspLevelFormat { kFormatNone = 0, kFormatDoom = 1, kFormatHexen = 2 };

struct BspLevel {
    int format = kFormatDoom;  // kFormatDoom or kFormatHexen
    char name[9] = {};         // level marker name, NUL terminated

    std::vector<uint8_t> things;  // THINGS bytes as read
    int32_t thingCount = 0;       // size / 10 (Doom) or / 20 (Hexen)

    std::vector<uint8_t> lineBytes;  // LINEDEFS records in the form read
    int lineRecordSize = 14;         // 14, 16, 22 or 24
    std::vector<BspLineDef> lines;

    std::vector<BspSideDef> sides;
    std::vector<BspVertex> vertices;  // used input vertices, then splits
    int32_t usedVertexCount = 0;
    std::vector<BspSector> sectors;

    std::vector<uint8_t> reject;    // (sectors^2 + 7) / 8 bytes, or empty
    std::vector<uint8_t> behavior;  // BEHAVIOR bytes (Hexen format)

    // Initial room for the builder's arrays, from the input SEGS and
    // SSECTORS sizes: input counts plus a third, at least 4000 and 10000.
    int64_t segRoom = 20000;
    int64_t subsectorRoom = 10000;
};

// The run's level (defined in level.cpp).
extern BspLevel gLevel;

// Empties every array and resets the counts; tests call it in their set-up.
void ClearLevel(BspLevel& level);

// True for an expanded LINEDEFS form (22 or 24 byte records).
bool IsExpandedLineForm(const BspLevel& level);

// Reads thing i of the THINGS bytes; the caller picks the view that matches
// the level's format. Returns 1, or 0 when i is out of range.
int ThingAt(const BspLevel& level, int32_t i, DoomThing* out);
int ThingAt(const BspLevel& level, int32_t i, HexenThing* out);
