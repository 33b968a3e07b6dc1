// Test helpers of the VoskBSP program tests: temporary folders, small PWADs
// drawn in the test, reading a written PWAD back, and running the program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct TestLump {
    std::string name;
    std::vector<uint8_t> data;
};

// A folder under the system temp dir, removed with everything in it.
struct TestDir {
    std::filesystem::path path;
    TestDir();
    ~TestDir();
    std::string File(const std::string& name) const { return (path / name).string(); }
};

std::vector<uint8_t> MakeWad(const std::vector<TestLump>& lumps, const char* type = "PWAD");
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(const std::string& path);
std::string ReadText(const std::string& path);
// The lumps of a WAD in directory order; empty when the file is not a WAD.
std::vector<TestLump> ReadWad(const std::string& path);
std::vector<std::string> LumpNames(const std::vector<TestLump>& lumps);
const TestLump* FindLump(const std::vector<TestLump>& lumps, const std::string& name);

// A level drawn in the test. Lines refer to vertices and sides by number
// (-1 for no side); each side names its sector.
struct TestLine {
    int v1, v2, front, back;
    int flags = 1;
    int special = 0;
    int tag = 0;
};
struct TestMap {
    std::vector<std::pair<int, int>> vertices;
    std::vector<TestLine> lines;
    std::vector<int> sides;  // sector of each sidedef
    int sectors = 0;
    std::vector<int> sectorTags;           // optional, one per sector
    std::vector<std::vector<int>> things;  // Doom: x, y, angle, type, flags
    bool hexen = false;
    bool expandedLines = false;  // 22/24-byte LINEDEFS records
    std::vector<uint8_t> behavior;
};

// Adds one closed polygon (counter-clockwise points) as one-sided lines
// facing inwards, with one new sector; returns the sector number.
int AddRoom(TestMap* map, const std::vector<std::pair<int, int>>& points);
// The level's lumps, marker first: Doom (11) or Hexen (12) entries.
std::vector<TestLump> LevelLumps(const TestMap& map, const std::string& marker);

// Runs `program` in `dir` with the given arguments (after the program
// name); returns the exit status (0..255) and the console output.
int RunProgram(const std::string& program, const std::string& dir, const std::vector<std::string>& args,
               std::string* console = nullptr);
// RunProgram of the built VoskBSP.
int RunVoskBsp(const std::string& dir, const std::vector<std::string>& args, std::string* console = nullptr);
std::string VoskBspPath();
std::string VoskBspCheckPath();

// Little-endian writers and readers of lump bytes.
void Put16(std::vector<uint8_t>* b, uint32_t v);
void Put32(std::vector<uint8_t>* b, uint32_t v);
inline int32_t Le16s(const std::vector<uint8_t>& b, size_t at) { return int16_t(b[at] | (b[at + 1] << 8)); }
inline uint32_t Le16(const std::vector<uint8_t>& b, size_t at) { return uint32_t(b[at] | (b[at + 1] << 8)); }
inline uint32_t Le32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Copies one level of a WAD (its marker and the entries of its block) into
// a one-level PWAD at `out`. Returns 1, or 0 when the level is not there.
int ExtractLevelWad(const std::string& wad, const std::string& level, const std::string& out);
// The same from the lumps of a WAD already read.
int ExtractLevelWad(const std::vector<TestLump>& lumps, const std::string& level, const std::string& out);

// A square room (one sector) of the given size at the origin, drawn so
// that two rooms side by side share no lines; things: one player start.
TestMap SquareRoomMap(int size = 256);
// A new level with one line drawn in it, (768,1280) to (1280,1280): one
// sidedef, of sector 0, and a player start below the line.
TestMap OneLineMap();
// Two rooms joined through a two-sided line: sectors 0 and 1.
TestMap TwoRoomMap();

// A lattice of n+1 horizontal and n+1 vertical lines, each spanning the
// whole n*cell square, all in one sector: the outer four are one-sided and
// face in, the inner ones are two-sided and cross each other. The builder
// must split every inner line at every crossing, which gives n*n
// subsectors and 4n^2 segs (2(n-1) two-sided lines in n pieces, four
// one-sided ones in n pieces) from a few lines, so the build stays quick.
TestMap LatticeMap(int n, int cell);
