// objects.h - level records and object sets.
//
// A level lives in memory as an ObjectSet: five growable arrays of
// fixed-size records with their counts and capacities, the sizes of the
// node data read with the level, two change counters, the level format and
// the bounding box of the vertexes. The current level gLevel (core/wad.h)
// is one instance; copy and paste buffers and undo snapshots are others.
// The records are one layout for Doom- and Hexen-format levels; they travel
// byte for byte in the clipboard image, so their widths and offsets are
// fixed (pinned below).
//
// DESIGN NOTES
// - count <= capacity for every array; arrays grow in steps and never
//   shrink while a level is open.
// - After the level reader: every linedef's vertexes are below
//   vertexCount, its sides are below sideDefCount or LINE_SIDE_NONE, and
//   every sidedef's sector is below sectorCount.
// - The change counters are raised only through BumpChangeCounter, which
//   stops at 0xFFFF, so a level never counts as unchanged after many edits.
// - An ObjectSet owns its arrays; CopyObjectSet makes fresh ones. Nothing
//   else keeps copies of the level's arrays.
#pragma once
#include <cstddef>
#include <cstdint>

// Object type codes; also the edit modes and the level lump numbers.
enum : uint16_t {
    OBJ_THINGS = 1,
    OBJ_LINEDEFS = 2,
    OBJ_SIDEDEFS = 3,
    OBJ_VERTEXES = 4,
    OBJ_SECTORS = 8,
};

constexpr uint32_t LINE_SIDE_NONE = 0xFFFFFFFFu;  // a linedef without that side

struct Thing {
    int32_t x;
    int32_t y;
    uint16_t angle;  // degrees
    uint16_t type;
    uint16_t flags;
    int16_t z;     // Hexen height above the floor; 0 in Doom format
    uint16_t tid;  // Hexen thing id
    uint8_t special;
    uint8_t args[5];
    uint32_t deleteMark;  // used by the 3D editing test only; 0 from disk
};

// The 32-bit special sits at offset 10, so the record is packed.
#pragma pack(push, 1)
struct LineDef {
    uint32_t startVertex;
    uint32_t endVertex;
    uint16_t flags;
    uint32_t special;    // Doom: 16-bit special; Hexen: 8-bit special
    uint16_t tag;        // Hexen: args[0]
    uint32_t frontSide;  // LINE_SIDE_NONE for none
    uint32_t backSide;
    uint8_t args[4];  // Hexen args 1 to 4; 0 in Doom format
    // What a drawing in progress did to the line (edittools/drawsectors.h),
    // 0 outside a drawing; never written to a file.
    uint32_t drawMark;
};
#pragma pack(pop)

struct SideDef {
    int16_t xOffset;
    int16_t yOffset;
    char upper[8];  // names NUL-padded, not terminated at 8 characters
    char lower[8];
    char middle[8];
    uint32_t sector;
};

struct Vertex {
    int16_t x;
    int16_t y;
};

struct Sector {
    int16_t floorHeight;
    int16_t ceilingHeight;
    char floorFlat[8];
    char ceilingFlat[8];
    int16_t light;
    uint16_t special;
    uint16_t tag;
};

static_assert(sizeof(Thing) == 28 && offsetof(Thing, z) == 14 && offsetof(Thing, special) == 18 &&
              offsetof(Thing, args) == 19 && offsetof(Thing, deleteMark) == 24);
static_assert(sizeof(LineDef) == 32 && offsetof(LineDef, special) == 10 && offsetof(LineDef, tag) == 14 &&
              offsetof(LineDef, frontSide) == 16 && offsetof(LineDef, backSide) == 20 &&
              offsetof(LineDef, args) == 24 && offsetof(LineDef, drawMark) == 28);
static_assert(sizeof(SideDef) == 32 && offsetof(SideDef, upper) == 4 && offsetof(SideDef, lower) == 12 &&
              offsetof(SideDef, middle) == 20 && offsetof(SideDef, sector) == 28);
static_assert(sizeof(Vertex) == 4);
static_assert(sizeof(Sector) == 26 && offsetof(Sector, floorFlat) == 4 && offsetof(Sector, ceilingFlat) == 12 &&
              offsetof(Sector, light) == 20 && offsetof(Sector, special) == 22 && offsetof(Sector, tag) == 24);

constexpr int32_t EMPTY_BOX_MAX = -327670;  // maxX, maxY of an empty box
constexpr int32_t EMPTY_BOX_MIN = 327670;   // minX, minY of an empty box

// The fields keep the order of the 132-byte clipboard header; in memory the
// array pointers are native pointers, so the clipboard code writes that
// header field by field.
struct ObjectSet {
    uint32_t thingBytes;  // filled only in the clipboard image
    int32_t thingCapacity;
    int32_t thingCount;
    Thing* things;
    uint32_t lineDefBytes;
    int32_t lineDefCapacity;
    int32_t lineDefCount;
    LineDef* lineDefs;
    uint32_t sideDefBytes;
    int32_t sideDefCapacity;
    int32_t sideDefCount;
    SideDef* sideDefs;
    uint32_t vertexBytes;
    int32_t vertexCapacity;
    int32_t vertexCount;
    Vertex* vertexes;
    uint32_t sectorBytes;
    int32_t sectorCapacity;
    int32_t sectorCount;
    Sector* sectors;
    int32_t subSectorCount;  // the subsectors of the nodes read with the level (0 when they do not fit it)
    int32_t segCount;        // their segs
    int32_t nodeCount;       // their nodes
    int32_t blockmapBytes;
    int32_t rejectBytes;
    int32_t behaviorBytes;     // 0 for a Doom-format level
    uint16_t changes;          // non-zero: changed since read or saved
    uint16_t geometryChanges;  // second counter (pasting, editing tools)
    uint16_t mapFormat;        // 1 Doom, 2 Hexen
    uint16_t nodesBuilt;       // node data matches the level
    uint32_t originTag;        // what filled a copy (command id, 8, 0xFFFFFFFF)
    int32_t maxX;
    int32_t minX;
    int32_t maxY;
    int32_t minY;
};

// Initial capacities of InitObjectSet and growth steps of ResizeObject.
enum : int32_t {
    INIT_THINGS = 400,
    INIT_LINEDEFS = 800,
    INIT_SIDEDEFS = 1200,
    INIT_VERTEXES = 1600,
    INIT_SECTORS = 200,
    STEP_THINGS = 500,
    STEP_LINEDEFS = 4000,
    STEP_SIDEDEFS = 8000,
    STEP_VERTEXES = 8000,
    STEP_SECTORS = 1000,
};

// Set while gLevel's arrays are grown, swapped or filled by one change that
// a refused block can cut short: a fatal error then keeps the level's last
// undo step, not a level half changed. The busy word gLevelBusy, which
// tells commands and timers to wait, says nothing about the records.
extern int gLevelRecordsChanging;
// The level's own set while a stand-in set takes gLevel's place (a dialog
// run on a scratch set, so that nothing in it reaches the level); null
// otherwise. A fatal error keeps the level from here.
extern ObjectSet* gLevelSetAside;
// Marks gLevel's records as changing while it lives, when set is gLevel.
class LevelRecordsChange {
public:
    explicit LevelRecordsChange(const ObjectSet* set);
    ~LevelRecordsChange();
    LevelRecordsChange(const LevelRecordsChange&) = delete;
    LevelRecordsChange& operator=(const LevelRecordsChange&) = delete;

private:
    int was_;
};

// Resets the counts and originTag, allocates missing arrays at their
// initial capacities (existing arrays stay), clears node statistics and
// change counters, empties the bounding box. behaviorBytes, mapFormat and
// nodesBuilt stay.
void InitObjectSet(ObjectSet* set);
// Frees the five arrays and zeroes their capacities, counts and pointers;
// clears the change counters. Null is ignored.
void FreeObjectSet(ObjectSet* set);
// Gives target fresh arrays of source's capacities holding source's
// records, and copies counts, node statistics, change counters, mapFormat,
// nodesBuilt and the box (not byte sizes, behaviorBytes, originTag).
// Does not free what target held. Null target or source does nothing.
void CopyObjectSet(ObjectSet* target, const ObjectSet* source);
// 1 when either count is above 65534 (the level needs 32-bit numbers).
int NeedsExtendedFormat(int32_t lineDefCount, int32_t sideDefCount);
// Grows (delta >= 1) or shrinks (delta < 1, not below 0) one array of
// gLevel by one record; the new record is not initialised. A type other
// than OBJ_* ends the program with "ResizeObject wrong type %hd".
void ResizeObject(int16_t type, int32_t delta);
// Append one copy of *record to the set's array (growing by count + step:
// things 400, others 1000, sectors 200). A null record appends nothing.
void AppendThing(ObjectSet* set, const Thing* record);
void AppendLineDef(ObjectSet* set, const LineDef* record);
void AppendSideDef(ObjectSet* set, const SideDef* record);
void AppendVertex(ObjectSet* set, const Vertex* record);
void AppendSector(ObjectSet* set, const Sector* record);
Vertex* GetVertexArray(ObjectSet* set);
// A fresh array (MemAlloc) of count sidedefs copied from source.
SideDef* CopySideDefArray(const SideDef* source, int32_t count);
// Raises a change counter by one, stopping at 0xFFFF.
void BumpChangeCounter(uint16_t* counter);
// 1 when the node counter is the level's only mark ("Change=NO",
// "Node=YES"): the level is the one its file holds, and the file has no
// nodes that fit it (the level was read or saved so).
int OnlyNodesDue(const ObjectSet* set);
// The bounding box of the set's vertexes (the empty box when none).
void ComputeObjectSetBounds(ObjectSet* set);
// The sector of sidedef side, or -1 when the side is LINE_SIDE_NONE or out
// of range, or its sector is out of range.
int32_t SideSector(const ObjectSet& set, uint32_t side);
// The sector on one side of linedef line (1 its first side, 2 its second),
// or -1 when the linedef, the side or its sector is absent.
int32_t LineSideSector(const ObjectSet& set, uint32_t line, int side);
