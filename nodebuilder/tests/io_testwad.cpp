/*
 * Makes, reads and cuts up WAD files for the tests, draws small maps, and runs the built programs.
 * A drawn map is turned into a list of lumps by LevelLumps, into file bytes by MakeWad and onto
 * disk by WriteBytes, and ReadWad takes the way back from a file to lumps. Integers are stored low
 * byte first, and names take eight zero-padded bytes. Line and sidedef numbers in a map are
 * indexes into its vectors, so the drawing helpers must add vertices and sidedefs before or
 * together with the lines that use them.
 */
#include "io_testwad.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

TestDir::TestDir()
{
    std::random_device rd;
    for (;;) {
        path = fs::temp_directory_path() / ("voskbsp-test-" + std::to_string(rd()));
        // Returns false when the name is already taken, and then another number is drawn. The
        // folder is therefore new and belongs to this object, which matters because the destructor
        // deletes it with everything in it.
        if (fs::create_directory(path))
            break;
    }
}

TestDir::~TestDir()
{
    // The error code overload reports trouble without throwing, since an exception leaving a
    // destructor would end the test program.
    std::error_code ec;
    fs::remove_all(path, ec);
}

void Put16(std::vector<uint8_t>* b, uint32_t v)
{
    b->push_back(uint8_t(v));
    b->push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>* b, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b->push_back(uint8_t(v >> (8 * i)));
}
static void PutName(std::vector<uint8_t>* b, const std::string& name)
{
    // Names longer than eight characters are cut, and an eight-character name has no zero after
    // it.
    for (size_t i = 0; i < 8; i++)
        b->push_back(i < name.size() ? uint8_t(name[i]) : 0);
}

std::vector<uint8_t> MakeWad(const std::vector<TestLump>& lumps, const char* type)
{
    std::vector<uint8_t> out(type, type + 4);
    Put32(&out, uint32_t(lumps.size()));
    // Holds the place of the directory offset at bytes 8 to 11, which is known only after the lump
    // data has been appended.
    Put32(&out, 0);
    std::vector<uint32_t> offsets;
    for (const TestLump& l : lumps) {
        offsets.push_back(uint32_t(out.size()));
        out.insert(out.end(), l.data.begin(), l.data.end());
    }
    uint32_t dir = uint32_t(out.size());
    for (size_t i = 0; i < lumps.size(); i++) {
        // An empty lump is written with offset 0. For a marker followed by a 10-byte lump, the
        // offsets are 0 and 12, the directory starts at 22 and the file is 22 + 32 = 54 bytes
        // long.
        Put32(&out, lumps[i].data.empty() ? 0 : offsets[i]);
        Put32(&out, uint32_t(lumps[i].data.size()));
        PutName(&out, lumps[i].name);
    }
    memcpy(&out[8], &dir, 4);
    return out;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    // The stream buffer iterator takes raw bytes and skips no whitespace. A file that can't be
    // opened gives an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

std::string ReadText(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::vector<TestLump> ReadWad(const std::string& path)
{
    std::vector<uint8_t> b = ReadBytes(path);
    std::vector<TestLump> lumps;
    if (b.size() < 12)
        return lumps;
    uint32_t count = Le32(b, 4), dir = Le32(b, 8);
    // Summed in 64 bits, because a large count times 16 could wrap in 32 bits and pass the check.
    if (uint64_t(dir) + uint64_t(count) * 16 > b.size())
        return lumps;
    for (uint32_t i = 0; i < count; i++) {
        size_t e = dir + size_t(i) * 16;
        uint32_t offset = Le32(b, e), size = Le32(b, e + 4);
        TestLump l;
        // strnlen stops at eight because a full-length name has no terminator.
        l.name.assign(reinterpret_cast<const char*>(&b[e + 8]), strnlen(reinterpret_cast<const char*>(&b[e + 8]), 8));
        // A lump that reaches past the end of the file keeps its name and its place but has no
        // data, so the positions of the lumps after it don't shift.
        if (size > 0 && uint64_t(offset) + size <= b.size())
            l.data.assign(b.begin() + offset, b.begin() + offset + size);
        lumps.push_back(l);
    }
    return lumps;
}

std::vector<std::string> LumpNames(const std::vector<TestLump>& lumps)
{
    std::vector<std::string> names;
    for (const TestLump& l : lumps)
        names.push_back(l.name);
    return names;
}

// Returns the first lump of that name, so in a WAD with several levels "THINGS" gives the first
// level's. The pointer goes into the caller's vector and is valid as long as that vector is not
// changed.
const TestLump* FindLump(const std::vector<TestLump>& lumps, const std::string& name)
{
    for (const TestLump& l : lumps)
        if (l.name == name)
            return &l;
    return nullptr;
}

int AddRoom(TestMap* map, const std::vector<std::pair<int, int>>& points)
{
    int sector = map->sectors++;
    int first = int(map->vertices.size());
    for (auto p : points)
        map->vertices.push_back(p);
    int n = int(points.size());
    for (int i = 0; i < n; i++) {
        // Counter-clockwise outline: the right-hand (front) side of a line
        // drawn clockwise faces in, so draw each edge from the next point back.
        int side = int(map->sides.size());
        map->sides.push_back(sector);
        map->lines.push_back({first + (i + 1) % n, first + i, side, -1});
    }
    return sector;
}

// Writes the lumps in the fixed order of a level, which readers rely on when they find a lump by
// its distance from the marker, with LINEDEFS at 1 + 1 and BLOCKMAP at 10. The node lumps, REJECT
// and BLOCKMAP are left empty.
std::vector<TestLump> LevelLumps(const TestMap& map, const std::string& marker)
{
    std::vector<TestLump> lumps;
    lumps.push_back({marker, {}});
    TestLump things{"THINGS", {}};
    for (const std::vector<int>& t : map.things) {
        if (map.hexen) {
            // tid, x, y, height, angle, type, flags, special, args[5]
            Put16(&things.data, 0);
            Put16(&things.data, uint32_t(t[0]));
            Put16(&things.data, uint32_t(t[1]));
            Put16(&things.data, 0);
            Put16(&things.data, uint32_t(t[2]));
            Put16(&things.data, uint32_t(t[3]));
            Put16(&things.data, uint32_t(t[4]));
            // The six bytes are the special and its five arguments. Values not given in the test's
            // vector become 0.
            for (int k = 0; k < 6; k++)
                things.data.push_back(uint8_t(t.size() > size_t(5 + k) ? t[5 + k] : 0));
        } else {
            for (int k = 0; k < 5; k++)
                Put16(&things.data, uint32_t(t[k]));
        }
    }
    // A map without things still gets one zeroed record, 20 bytes for Hexen or 10 for Doom, so the
    // lump is not empty.
    if (things.data.empty())
        things.data.assign(map.hexen ? 20 : 10, 0);
    lumps.push_back(things);
    TestLump lines{"LINEDEFS", {}};
    for (const TestLine& l : map.lines) {
        // All bits set means "no sidedef". The low 16 bits are then 0xFFFF, the same mark in the
        // narrow records, so one value serves both forms.
        uint32_t front = l.front < 0 ? 0xFFFFFFFFu : uint32_t(l.front);
        uint32_t back = l.back < 0 ? 0xFFFFFFFFu : uint32_t(l.back);
        // The two-sided flag follows from the back side, and the next step clears the blocking
        // flag: a line with flags 1 and a back side goes from 5 to 4.
        int flags = l.flags | (l.back >= 0 ? 4 : 0);
        if (l.back >= 0)
            flags &= ~1;
        // Expanded records widen the vertex and sidedef numbers to 32 bits, which makes 22 bytes
        // for Doom and 24 for Hexen in place of 14 and 16.
        if (map.expandedLines) {
            Put32(&lines.data, uint32_t(l.v1));
            Put32(&lines.data, uint32_t(l.v2));
            Put16(&lines.data, uint32_t(flags));
            if (map.hexen) {
                lines.data.push_back(uint8_t(l.special));
                lines.data.push_back(uint8_t(l.tag));
                for (int k = 0; k < 4; k++)
                    lines.data.push_back(0);
            } else {
                Put16(&lines.data, uint32_t(l.special));
                Put16(&lines.data, uint32_t(l.tag));
            }
            Put32(&lines.data, front);
            Put32(&lines.data, back);
        } else {
            Put16(&lines.data, uint32_t(l.v1));
            Put16(&lines.data, uint32_t(l.v2));
            Put16(&lines.data, uint32_t(flags));
            if (map.hexen) {
                lines.data.push_back(uint8_t(l.special));
                lines.data.push_back(uint8_t(l.tag));
                for (int k = 0; k < 4; k++)
                    lines.data.push_back(0);
            } else {
                Put16(&lines.data, uint32_t(l.special));
                Put16(&lines.data, uint32_t(l.tag));
            }
            Put16(&lines.data, front & 0xFFFF);
            Put16(&lines.data, back & 0xFFFF);
        }
    }
    lumps.push_back(lines);
    TestLump sides{"SIDEDEFS", {}};
    for (int sector : map.sides) {
        Put16(&sides.data, 0);
        Put16(&sides.data, 0);
        PutName(&sides.data, "-");
        PutName(&sides.data, "-");
        PutName(&sides.data, "STARTAN3");
        Put16(&sides.data, uint32_t(sector));
    }
    lumps.push_back(sides);
    TestLump vertexes{"VERTEXES", {}};
    // Negative coordinates survive the cast because Put16 keeps the low 16 bits: -64 becomes
    // 0xFFC0.
    for (auto v : map.vertices) {
        Put16(&vertexes.data, uint32_t(v.first));
        Put16(&vertexes.data, uint32_t(v.second));
    }
    lumps.push_back(vertexes);
    lumps.push_back({"SEGS", {}});
    lumps.push_back({"SSECTORS", {}});
    lumps.push_back({"NODES", {}});
    TestLump sectors{"SECTORS", {}};
    for (int s = 0; s < map.sectors; s++) {
        Put16(&sectors.data, 0);
        Put16(&sectors.data, 128);
        PutName(&sectors.data, "FLOOR4_8");
        PutName(&sectors.data, "CEIL3_5");
        Put16(&sectors.data, 160);
        Put16(&sectors.data, 0);
        Put16(&sectors.data, uint32_t(size_t(s) < map.sectorTags.size() ? map.sectorTags[size_t(s)] : 0));
    }
    lumps.push_back(sectors);
    lumps.push_back({"REJECT", {}});
    lumps.push_back({"BLOCKMAP", {}});
    // Comes last, so it doesn't change the positions of the lumps that both formats have.
    if (map.hexen)
        lumps.push_back({"BEHAVIOR", map.behavior});
    return lumps;
}

std::string VoskBspPath() { return std::string(VOSK_BINARY_DIR) + "/bin/VoskBSP"; }
std::string VoskBspCheckPath() { return std::string(VOSK_BINARY_DIR) + "/bin/VoskBSPCheck"; }

static std::string Quote(const std::string& s)
{
    std::string q = "'";
    // A quote inside single quotes can't be escaped for the shell, so it closes the string, adds
    // an escaped quote and opens it again: it's becomes 'it'\''s'.
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

int RunProgram(const std::string& program, const std::string& dir, const std::vector<std::string>& args,
               std::string* console)
{
    // With && the program is not started in the wrong folder when cd fails.
    std::string command = "cd " + Quote(dir) + " && " + Quote(program);
    for (const std::string& a : args) {
        command += ' ';
        command += Quote(a);
    }
    command += " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    std::string out;
    char buffer[4096];
    size_t n;
    // Reads to the end of the output before pclose, or a program with much to print could be cut
    // off by the closed pipe.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    int status = pclose(pipe);
    if (console)
        *console = out;
    // An exit code is at most 255, so the 1000 keeps deaths by signal apart from it: signal 11
    // gives 1011.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

int RunVoskBsp(const std::string& dir, const std::vector<std::string>& args, std::string* console)
{
    return RunProgram(VoskBspPath(), dir, args, console);
}

int ExtractLevelWad(const std::string& wad, const std::string& level, const std::string& out)
{
    return ExtractLevelWad(ReadWad(wad), level, out);
}

// Copies the first marker with this name and the known level lumps right after it into a new PWAD.
// If there is no such marker it returns 0 and writes nothing.
int ExtractLevelWad(const std::vector<TestLump>& lumps, const std::string& level, const std::string& out)
{
    for (size_t i = 0; i < lumps.size(); i++) {
        if (lumps[i].name != level)
            continue;
        std::vector<TestLump> block{lumps[i]};
        static const char* const kNames[] = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",    "SSECTORS",
                                             "NODES",  "SECTORS",  "REJECT",   "BLOCKMAP", "BEHAVIOR"};
        for (size_t j = i + 1; j < lumps.size(); j++) {
            bool known = false;
            for (const char* n : kNames)
                known = known || lumps[j].name == n;
            // The next level's marker is not a known name, so the block ends there: E1M1 followed
            // by its ten lumps and then E1M2 gives eleven lumps.
            if (!known)
                break;
            block.push_back(lumps[j]);
        }
        WriteBytes(out, MakeWad(block));
        return 1;
    }
    return 0;
}

TestMap SquareRoomMap(int size)
{
    TestMap map;
    AddRoom(&map, {{0, 0}, {size, 0}, {size, size}, {0, size}});
    map.things.push_back({size / 2, size / 2, 0, 1, 7});
    return map;
}

// The line runs east, so its front faces south, and the thing stands 64 units below it on that
// side.
TestMap OneLineMap()
{
    TestMap map;
    map.vertices = {{768, 1280}, {1280, 1280}};
    map.sectors = 1;
    map.sides = {0};
    map.lines = {{0, 1, 0, -1}};
    map.things.push_back({1024, 1216, 90, 1, 7});
    return map;
}

TestMap TwoRoomMap()
{
    // +-----+-----+
    // |  0  |  1  |     the middle line (vertex 1 to 4) is two-sided
    // +-----+-----+
    TestMap map;
    map.vertices = {{0, 0}, {256, 0}, {512, 0}, {512, 256}, {256, 256}, {0, 256}};
    map.sectors = 2;
    map.sides = {0, 0, 0, 1, 1, 1, 0, 1};
    // The last line runs north from vertex 1 to 4, so its right side is the east room. That is why
    // its front is side 7 in sector 1 and its back side 6 in sector 0.
    map.lines = {{1, 0, 0, -1}, {0, 5, 1, -1}, {5, 4, 2, -1}, {2, 1, 3, -1},
                 {3, 2, 4, -1}, {4, 3, 5, -1}, {1, 4, 7, 6}};
    map.things.push_back({128, 128, 0, 1, 7});
    return map;
}

// A square of n by n cells in one sector, cut by lines that run its full length. Inner lines cross
// without a vertex at the crossing. For n = 3 there are 8 lines, 16 vertices and 12 sidedefs.
TestMap LatticeMap(int n, int cell)
{
    TestMap map;
    map.sectors = 1;
    int size = n * cell;
    auto line = [&map](std::pair<int, int> a, std::pair<int, int> b, bool twoSided) {
        // Taken before the two vertices are added, so it is the index of the first of them.
        int v = int(map.vertices.size());
        map.vertices.push_back(a);
        map.vertices.push_back(b);
        int front = int(map.sides.size());
        map.sides.push_back(0);
        int back = -1;
        if (twoSided) {
            back = int(map.sides.size());
            map.sides.push_back(0);
        }
        map.lines.push_back({v, v + 1, front, back});
    };
    for (int k = 0; k <= n; k++) {
        int at = k * cell;
        bool inner = k > 0 && k < n;
        // Drawn so that the outer lines' right-hand sides face the inside.
        if (k == 0) {
            line({size, 0}, {0, 0}, false);
            line({0, 0}, {0, size}, false);
        } else if (k == n) {
            line({0, size}, {size, size}, false);
            line({size, size}, {size, 0}, false);
        } else {
            line({0, at}, {size, at}, inner);
            line({at, 0}, {at, size}, inner);
        }
    }
    map.things.push_back({cell / 2, cell / 2, 0, 1, 7});
    // The sidedefs reach the limit first, as there are 4n of them against 2n + 2 lines: n = 16383
    // gives 65532 and still fits, while 16384 gives 65536 and needs the expanded records.
    map.expandedLines = map.lines.size() > 65534 || map.sides.size() > 65534;
    return map;
}
