// findings.h - what the check passes find, as plain records, and the Find
// routines that look at a level record without showing or changing
// anything. The passes (checks/passes.h) show these findings and repair
// them; tests call the Find routines directly.
//
// DESIGN NOTES
// - A reference outside 0..count-1 (a missing side's -1 aside) is out of
//   range: the routine that tests references reports it, and every other
//   routine treats it as absent.
// - Coordinates and heights are computed in 32 bits, so nothing wraps on
//   maps over 32,767 units wide or with extreme heights.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/objects.h"

// One line of a report: in list mode it is a line of the error list.
struct CheckLine {
    uint16_t kind;  // 0 none, 1 thing, 2 linedef, 3 sidedef, 4 vertex, 8 sector
    uint32_t number;
    std::string text;
};

// One report: the object it is made on and its lines.
struct CheckFinding {
    uint16_t kind;
    uint32_t number;
    uint16_t crash;  // 1: the crash warning follows
    std::vector<CheckLine> lines;
    int32_t value = 0;  // a number the repair needs (a sidedef, a count)
};
using Findings = std::vector<CheckFinding>;

// --- references ---
int ValidVertex(const ObjectSet& set, uint32_t v);
int ValidSide(const ObjectSet& set, uint32_t side);
int ValidSector(const ObjectSet& set, uint32_t sector);
// 1 when every linedef's vertexes, sides and their sectors are in range:
// the geometric lookups of the level walk all linedefs and need that.
int LevelReferencesValid(const ObjectSet& set);

// --- names ---
// 1-based position of name in names (8 characters, case-insensitive), or 0.
int32_t FindName8InList(int kind, const char* name, const void* names, int32_t count);
// "-" and names beginning with '-' are no texture.
int IsNoTexture(const char name[8]);

// --- sectors closed, step 1 ---
// Per sector and vertex with only a start or only an end mark.
Findings FindOpenSectors(const ObjectSet& set);

// --- sectors closed, steps 2 and 3 ---
// Sides whose sector differs from the one found beside the linedef.
Findings FindWrongSectorsBeside(const ObjectSet& set);
// One-sided linedefs that probably miss their second side (value: the
// sector found on that side, or -1).
Findings FindMissingSecondSides(const ObjectSet& set);
// The first linedef other than line that ends at v with distinct end
// positions: 1 when there is none or when the one-sided count at one of its
// ends is not 2, else 0.
uint32_t CheckNeighbourLineEnds(const ObjectSet& set, uint32_t line, uint32_t v, const std::vector<int32_t>& oneSided);

// --- pass 3 ---
// Vertex pairs (j, v) at one position, in the order the merge walks them.
struct VertexPair {
    uint32_t keep, merge;
};
std::vector<VertexPair> FindDuplicateVertexes(const ObjectSet& set);
// Position order of two vertexes: by x, then by y (values compared, never
// wrapped differences); 0 for the same number.
int32_t CompareVertexPositions(const ObjectSet& set, uint32_t a, uint32_t b);
Findings FindMissingSideDefs(const ObjectSet& set, int duplicateCheck);
// Zero-length linedefs, and with limit > 0 those shorter than limit.
Findings FindShortLineDefs(const ObjectSet& set, int shortCheck, int16_t limit);
// Pairs over the same vertexes or the same end positions (i above j).
Findings FindDuplicateLineDefs(const ObjectSet& set);
// The three flag walks: each finding lists its linedefs in value order
// (value = walk 1, 2 or 3, number = the first linedef).
struct FlagWalk {
    int walk;
    std::vector<uint32_t> lines;
};
std::vector<FlagWalk> FindFlagProblems(const ObjectSet& set);
// Out-of-range vertex references per linedef, and the unused vertexes.
Findings FindVertexReferenceErrors(const ObjectSet& set, std::vector<uint32_t>* unused);
Findings FindSideDefReferenceErrors(const ObjectSet& set, int duplicateCheck, std::vector<uint32_t>* unused);
Findings FindSectorReferenceErrors(const ObjectSet& set, std::vector<uint32_t>* unused);

// --- pass 4 ---
Findings FindLowCeilings(const ObjectSet& set);
// One-sided linedefs without a middle texture (value = the sidedef).
Findings FindMissingNormalTextures(const ObjectSet& set);
// The needed upper and lower textures of two-sided linedefs that are "-";
// with listed, only linedefs beside a listed sector. which: 1 upper of side
// 1, 2 upper of side 2, 3 lower of side 1, 4 lower of side 2.
struct MissingWall {
    uint32_t line;
    uint32_t side;
    int which;
};
std::vector<MissingWall> FindMissingWallTextures(const ObjectSet& set, const std::vector<uint8_t>* listed);
// The sectors tagged by moving linedefs: lower floor, raise floor, lower
// ceiling, raise ceiling (a sector once per tagging linedef).
struct MovingSectors {
    std::vector<uint32_t> lists[4];
};
MovingSectors FindMovingSectors(const ObjectSet& set);
// The whole pass-4 wall walk with the moving sectors shifted, as the fix
// and the check see it: label 0 "2-sided", 1 "Lower Floor", 2 "Raise Floor",
// 3 "Lower Ceiling", 4 "Raise Ceiling".
struct LabelledWall {
    int label;
    MissingWall wall;
};
std::vector<LabelledWall> FindAllMissingWallTextures(const ObjectSet& set);

// --- pass 5 ---
struct UnknownName {
    uint16_t kind;
    uint32_t number;
    int which;
    std::string name;
};  // which: 0 ceiling/upper, 1 floor/lower, 2 normal
std::vector<UnknownName> FindUnknownNames(const ObjectSet& set);

// Offsets larger than the sidedef's textures (axis 0 x, 1 y; limit = the
// largest width or height of its textures that are not "-").
struct OffsetProblem {
    uint32_t side;
    int axis;
    int16_t value;
    int32_t limit;
};
std::vector<OffsetProblem> FindOffsetProblems(const ObjectSet& set, int checkX, int checkY);
// Middle textures of two-sided linedefs made of more than one patch.
struct PatchProblem {
    uint32_t line;
    uint32_t side;
    std::string name;
    int16_t patches;
};
std::vector<PatchProblem> FindMultiPatchMiddles(const ObjectSet& set);

// --- pass 6 ---
// The player-start and exit texts (list-mode lines of kind 0).
std::vector<std::string> FindStartAndExitProblems(const ObjectSet& set);
int LevelHasExit(const ObjectSet& set);
// Enemies on one spot, in the walk's order (t, j).
std::vector<VertexPair> FindStackedEnemies(const ObjectSet& set);
// Thing types missing from the catalogue.
std::vector<uint32_t> FindBadThingTypes(const ObjectSet& set);
// The thing walk of pass 6 on the current level, in thing order: unknown
// types (with the crash warning), a shooter without its target, things
// too tall for their sector, enemies on one spot and things in a wall, as
// the checker's switches ask.
Findings FindThingProblems(const ObjectSet& set);
// The key and door report texts (list-mode lines).
std::vector<std::string> FindKeyProblems(const ObjectSet& set);

// --- pass 7 and 8 ---
Findings FindLineDefTypeProblems(const ObjectSet& set);
Findings FindSectorTypeProblems(const ObjectSet& set);
