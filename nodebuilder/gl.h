// VoskBSP GL node builder: a second BSP tree for hardware renderers, in
// which every subsector is a closed convex polygon. Besides the segs of real
// lines it carries minisegs along the partition lines, and every cut point
// becomes a GL vertex with exact fractional coordinates.
//
// DESIGN NOTES
// - Double precision throughout. Distances within `kGlEpsilon` count as on
//   the line. A point's signed distance from a seg's line is positive on the
//   seg's right-hand side.
// - Segs are filed into a tree of square blocks of at most 256 units, so a
//   partition candidate counts whole blocks that lie on one side of it (with
//   a 6-unit margin) without looking at their segs. A block's counts always
//   equal the number of segs filed in it and below it.
// - The classic tree (bsp.h) guides the build: at each step its partition is
//   tried first, so the full search runs only where it does not fit.
// - Input vertices keep their VERTEXES numbers; vertices made by cuts are
//   numbered in creation order with `kGlVertexBit` set.
// - Problems other than a level without two classic nodes are logged with
//   `BspError` (or `BspWarning`) and the build completes.
#pragma once

#include <cstdint>
#include <vector>

#include "nodebuilder/blockmap.h"
#include "nodebuilder/bsp.h"
#include "nodebuilder/level.h"
#include "nodebuilder/settings.h"

constexpr double kGlEpsilon = 1.0 / 128;     // on-the-line distance
constexpr double kGlIffyLength = 4.0;        // near-miss width
constexpr double kGlAngleEpsilon = 0.001;    // degrees
constexpr double kGlMinMinisegLength = 0.2;  // shorter gaps get no miniseg
constexpr int32_t kGlSplitCost = 1600;       // 100 x factor 16, fixed
constexpr int32_t kGlBlockSize = 256;        // largest leaf block
constexpr int32_t kGlLongPartition = 30000;  // from here dx, dy are halved
constexpr uint32_t kGlVertexBit = 0x80000000u;

#pragma pack(push, 1)
struct GlVertexRecord {
    int32_t x, y;  // 16.16 fixed point
};
struct GlSegRecord {
    uint32_t start, end;
    uint32_t linedef;  // 0xFFFFFFFF for a miniseg
    uint32_t side;
    uint32_t partner;  // 0xFFFFFFFF when none
};
struct GlSubsectorRecord {
    uint16_t segCount;
    uint32_t firstSeg;
};
#pragma pack(pop)
static_assert(sizeof(GlVertexRecord) == 8);
static_assert(sizeof(GlSegRecord) == 20);
static_assert(sizeof(GlSubsectorRecord) == 6);
using GlNodeRecord = ExpandedNode;  // same 32-byte layout as expanded NODES

struct GlOutput {
    std::vector<GlVertexRecord> vertices;
    std::vector<GlSegRecord> segs;
    std::vector<GlSubsectorRecord> subsectors;
    std::vector<GlNodeRecord> nodes;
    int32_t minisegCount = 0;  // statistics for the benchmark
};

// The run's GL output (defined in gl.cpp).
extern GlOutput gGlOutput;

// Builds the GL nodes of `level` guided by the classic tree; `grid` gives
// the root block's origin and size. Returns 0, or -1 when a seg of an
// invalid sidedef was met. Fewer than 2 classic nodes is fatal.
int BuildGlNodes(const BspLevel& level, const BspTree& classic, const BspGrid& grid, const BspSettings& settings,
                 GlOutput* out);

// Frees the output arrays.
void FreeGlLevel(GlOutput* out);

// Angle of the direction (dx, dy) in degrees, 0 <= angle < 360.
double DirectionDegrees(double dx, double dy);

// The root block's side for a grid of n blocks: n for n < 3, otherwise
// the smallest power of two >= n (times 128 units).
int32_t GlRootBlocks(int32_t n);

// The GL lumps in their written form: GL_VERT with its "gNd6" magic,
// GL_SEGS, GL_SSECT (8-byte records) and GL_NODES.
struct GlLumps {
    std::vector<uint8_t> vert;
    std::vector<uint8_t> segs;
    std::vector<uint8_t> ssect;
    std::vector<uint8_t> nodes;
};
void EncodeGlLumps(const GlOutput& out, GlLumps* lumps);

// The GL level marker's name: "GL_" and the first five characters of the
// level name (NUL padded to 8).
void GlMarkerName(const char* levelName, char name[8]);
// The 41-byte marker text: "LVL=", the 8-byte marker name field, " DATE="
// and the 23-character stamp.
std::vector<uint8_t> GlMarkerText(const char markerField[8], const char* stamp);
