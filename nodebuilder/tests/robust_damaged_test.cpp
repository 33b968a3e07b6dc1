// Damaged input: the VoskBSP program run on a few hundred damaged copies of
// real levels (freedoom's E1M1 and MAP01) and of a small Hexen level. Every
// run must end normally with one of the program's exit codes, a refusal
// must name the problem in the log, the input is never touched and the
// output file of a refused run is left exactly as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bsp_fixture.h"
#include "freedoom_fixture.h"
#include "io_testwad.h"

namespace {

namespace fs = std::filesystem;

struct Source {
    std::string label;
    std::string level;
    bool hexen;
    std::vector<uint8_t> image;
};

struct Variant {
    std::string label;
    const Source* source;
    std::vector<uint8_t> image;
    bool mustRefuse;  // the damage is one the program has to refuse (exit 10)
};

struct Entry {
    int32_t offset, size;
    std::string name;
    size_t at;  // where the record is in the image
};

int32_t Get32(const std::vector<uint8_t>& b, size_t at) { return int32_t(Le32(b, at)); }
void Set32(std::vector<uint8_t>* b, size_t at, int32_t v)
{
    for (int i = 0; i < 4; i++)
        (*b)[at + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
}
void Set16(std::vector<uint8_t>* b, size_t at, uint32_t v)
{
    (*b)[at] = uint8_t(v);
    (*b)[at + 1] = uint8_t(v >> 8);
}

std::vector<Entry> Directory(const std::vector<uint8_t>& image)
{
    std::vector<Entry> dir;
    int32_t count = Get32(image, 4), offset = Get32(image, 8);
    for (int32_t i = 0; i < count; i++) {
        size_t at = size_t(offset) + size_t(i) * 16;
        char name[9] = {};
        memcpy(name, &image[at + 8], 8);
        dir.push_back({Get32(image, at), Get32(image, at + 4), name, at});
    }
    return dir;
}

const Entry* FindEntry(const std::vector<Entry>& dir, const std::string& name)
{
    for (const Entry& e : dir)
        if (e.name == name)
            return &e;
    return nullptr;
}

// A one-level PWAD of an IWAD level, with lumps of other kinds around it so
// that the copy of entries that are not the level's is damaged too.
Source FreedoomSource(const std::string& iwad, const std::string& level, const TestDir& dir)
{
    std::string path = dir.File(level + ".wad");
    EXPECT_EQ(ExtractLevelWad(iwad, level, path), 1);
    std::vector<TestLump> lumps = ReadWad(path);
    lumps.insert(lumps.begin(), TestLump{"DEHACKED", std::vector<uint8_t>(40, 'D')});
    lumps.push_back({"MUSINFO", std::vector<uint8_t>(33, 'M')});
    return {level, level, false, MakeWad(lumps)};
}

//   +-----+-----+   two rooms, Hexen records and a BEHAVIOR lump
//   |  0  |  1  |
//   +-----+-----+
Source HexenSource()
{
    TestMap map = TwoRoomMap();
    map.hexen = true;
    map.behavior = {'A', 'C', 'S', 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<TestLump> lumps = {{"MAPINFO", std::vector<uint8_t>(20, 'I')}};
    for (const TestLump& l : LevelLumps(map, "MAP01"))
        lumps.push_back(l);
    return {"Hexen", "MAP01", true, MakeWad(lumps)};
}

size_t RecordSize(const std::string& lump, bool hexen)
{
    if (lump == "THINGS")
        return hexen ? 20 : 10;
    if (lump == "LINEDEFS")
        return hexen ? 16 : 14;
    if (lump == "SIDEDEFS")
        return 30;
    if (lump == "VERTEXES")
        return 4;
    if (lump == "SECTORS")
        return 26;
    return 1;
}

void Add(std::vector<Variant>* out, const Source& s, const std::string& label, std::vector<uint8_t> image,
         bool mustRefuse)
{
    out->push_back({s.label + ": " + label, &s, std::move(image), mustRefuse});
}

// Damage to the file: cut short, header and directory fields out of range.
void AddFileDamage(const Source& s, std::vector<Variant>* out)
{
    const std::vector<uint8_t>& base = s.image;
    int32_t size = int32_t(base.size());
    int32_t dirOffset = Get32(base, 8), count = Get32(base, 4);
    std::vector<Entry> dir = Directory(base);
    const Entry* lines = FindEntry(dir, "LINEDEFS");
    const Entry* sectors = FindEntry(dir, "SECTORS");
    for (int32_t cut : {0, 3, 11, 12, 13, lines->offset + lines->size / 2, sectors->offset + 5, dirOffset - 1,
                        dirOffset, dirOffset + 8, size - 16, size - 1}) {
        std::vector<uint8_t> image(base.begin(), base.begin() + cut);
        Add(out, s, "cut at " + std::to_string(cut), image, true);
    }
    for (int32_t value : {-1, INT32_MIN, INT32_MAX, count + 1, 0, 0x10000000, 0x08000001}) {
        std::vector<uint8_t> image = base;
        Set32(&image, 4, value);
        Add(out, s, "entry count " + std::to_string(value), image, true);
    }
    for (int32_t value : {-1, -16, INT32_MIN, INT32_MAX, size, size - 15, 0, 4, INT32_MAX - 15}) {
        std::vector<uint8_t> image = base;
        Set32(&image, 8, value);
        // The directory moved onto the header or the lumps reads as garbage
        // entries; refused or not, it must not crash.
        Add(out, s, "directory offset " + std::to_string(value), image, value < 0 || value > size - 16 * count);
    }
    std::vector<uint8_t> image = base;
    memcpy(&image[0], "JUNK", 4);
    Add(out, s, "not a WAD", image, true);
}

// Damage to single directory entries: lumps outside the file, negative
// sizes, sizes that are not a whole number of records, empty and missing
// level lumps, the level's marker renamed.
void AddEntryDamage(const Source& s, std::vector<Variant>* out)
{
    const std::vector<uint8_t>& base = s.image;
    int32_t size = int32_t(base.size());
    for (const Entry& e : Directory(base)) {
        struct Field {
            const char* what;
            size_t at;
            int32_t value;
        };
        std::vector<Field> fields = {{"offset past the end", 0, size + 1000},
                                     {"offset negative", 0, -100},
                                     {"offset huge", 0, INT32_MAX - 2},
                                     {"size negative", 4, -1},
                                     {"size huge", 4, INT32_MAX},
                                     {"size past the end", 4, size - e.offset + 1}};
        for (const Field& f : fields) {
            std::vector<uint8_t> image = base;
            Set32(&image, e.at + f.at, f.value);
            // A size below zero, or bytes claimed past the end of the file, is
            // damage wherever it is. An entry of no bytes keeps no offset, and
            // bytes at a negative offset count as none (only the lumps the
            // program reads cannot do without them).
            bool refused = f.at == 4 ? f.value < 0 || e.offset > 0
                                     : e.size > 0 && (f.value > 0 || RecordSize(e.name, s.hexen) > 1);
            Add(out, s, e.name + " " + f.what, image, refused);
        }
        size_t record = RecordSize(e.name, s.hexen);
        if (record > 1 && e.size > 0) {
            std::vector<uint8_t> image = base;
            Set32(&image, e.at + 4, e.size - 1);
            Add(out, s, e.name + " not whole records", image, false);
            image = base;
            Set32(&image, e.at + 4, int32_t(record) - 1);
            Add(out, s, e.name + " less than a record", image, false);
        }
    }
    std::vector<Entry> dir = Directory(base);
    for (const char* name : {"LINEDEFS", "VERTEXES", "SECTORS", "SIDEDEFS", "THINGS"}) {
        const Entry* e = FindEntry(dir, name);
        std::vector<uint8_t> image = base;
        Set32(&image, e->at, 0);
        Set32(&image, e->at + 4, 0);
        Add(out, s, std::string("empty ") + name, image, true);
        image = base;
        image[e->at + 8] = 'X';
        Add(out, s, std::string("missing ") + name, image, true);
    }
    std::vector<uint8_t> image = base;
    image[FindEntry(dir, s.level)->at + 8] = 'X';
    Add(out, s, "level marker renamed", image, true);
}

// References out of range: vertexes, sidedefs and sectors.
void AddReferenceDamage(const Source& s, std::vector<Variant>* out)
{
    std::vector<Entry> dir = Directory(s.image);
    const Entry* lines = FindEntry(dir, "LINEDEFS");
    const Entry* sides = FindEntry(dir, "SIDEDEFS");
    const Entry* vertexes = FindEntry(dir, "VERTEXES");
    const Entry* sectors = FindEntry(dir, "SECTORS");
    uint32_t lineSize = s.hexen ? 16 : 14, frontAt = s.hexen ? 12 : 10;
    uint32_t lineCount = uint32_t(lines->size) / lineSize, sideCount = uint32_t(sides->size) / 30;
    uint32_t vertexCount = uint32_t(vertexes->size) / 4, sectorCount = uint32_t(sectors->size) / 26;
    for (uint32_t line : {0u, lineCount / 2, lineCount - 1}) {
        size_t at = size_t(lines->offset) + line * lineSize;
        struct Field {
            const char* what;
            uint32_t offset, value;
        };
        for (const Field& f : {Field{"start vertex", 0, vertexCount}, Field{"end vertex", 2, 0xFFFF},
                               Field{"end vertex", 2, 0x8000}, Field{"front side", frontAt, sideCount},
                               Field{"front side", frontAt, 0xFFFE}, Field{"back side", frontAt + 2, sideCount}}) {
            std::vector<uint8_t> image = s.image;
            Set16(&image, at + f.offset, f.value);
            Add(out, s, "line " + std::to_string(line) + " " + f.what + " " + std::to_string(f.value), image, true);
        }
    }
    for (uint32_t side : {0u, sideCount - 1}) {
        for (uint32_t value : {sectorCount, 0xFFFFu}) {
            std::vector<uint8_t> image = s.image;
            Set16(&image, size_t(sides->offset) + side * 30 + 28, value);
            Add(out, s, "side " + std::to_string(side) + " sector " + std::to_string(value), image, true);
        }
    }
}

// Random bytes of the level's lumps (or, now and then, of the directory)
// changed, with a fixed seed.
void AddByteFlips(const Source& s, int count, std::mt19937* random, std::vector<Variant>* out)
{
    std::vector<Entry> dir = Directory(s.image);
    std::vector<const Entry*> levelLumps;
    for (const Entry& e : dir)
        if (e.size > 0 && e.name != "DEHACKED" && e.name != "MUSINFO" && e.name != "MAPINFO")
            levelLumps.push_back(&e);
    for (int v = 0; v < count; v++) {
        std::vector<uint8_t> image = s.image;
        int flips = 1 + int((*random)() % 8);
        bool directory = v % 10 == 9;
        for (int f = 0; f < flips; f++) {
            size_t at;
            if (directory) {
                at = size_t(Get32(s.image, 8)) + (*random)() % (dir.size() * 16);
            } else {
                const Entry* e = levelLumps[(*random)() % levelLumps.size()];
                at = size_t(e->offset) + (*random)() % size_t(e->size);
            }
            image[at] ^= uint8_t(1 + (*random)() % 255);
        }
        Add(out, s, std::string(directory ? "directory" : "level") + " bytes changed #" + std::to_string(v), image,
            false);
    }
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const std::vector<uint8_t> kOldOutput = {'P', 'W', 'A', 'D', 0, 0, 0, 0, 12, 0, 0, 0, 'o', 'l', 'd'};

// Runs one variant in a folder of its own; returns the faults found.
std::string RunVariant(const Variant& v, const std::string& folder, const std::vector<std::string>& words)
{
    fs::create_directory(folder);
    WriteBytes(folder + "/in.wad", v.image);
    WriteBytes(folder + "/out.wad", kOldOutput);
    std::vector<std::string> args = {"in.wad", "out.wad", v.source->level};
    args.insert(args.end(), words.begin(), words.end());
    std::string console;
    int status = RunVoskBsp(folder, args, &console);
    std::string log = ReadText(folder + "/VOSKBSP.LOG");
    std::string faults;
    if (status >= 1000)
        faults += "ended by signal " + std::to_string(status - 1000) + "\n";
    if (status != 0 && status != 255 && status != 10 && status != 99 && status < 1000)
        faults += "exit status " + std::to_string(status) + "\n";
    if (Contains(console, "Sanitizer") || Contains(console, "runtime error:"))
        faults += "sanitizer report\n";
    if (v.mustRefuse && status != 10)
        faults += "not refused (exit " + std::to_string(status) + ")\n";
    if (status == 10 && !Contains(log, "Fatal Error : ** "))
        faults += "refused without a message in the log\n";
    if (ReadBytes(folder + "/in.wad") != v.image)
        faults += "the input changed\n";
    std::vector<uint8_t> output = ReadBytes(folder + "/out.wad");
    if (status == 0 || status == 255) {
        std::vector<TestLump> written = ReadWad(folder + "/out.wad");
        if (!FindLump(written, v.source->level))
            faults += "the output holds no level\n";
    } else if (output != kOldOutput) {
        faults += "the output of a refused run changed\n";
    }
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind(".out.wad", 0) == 0)
            faults += "temporary output left behind\n";
    if (faults.empty())
        return "";
    return v.label + " (exit " + std::to_string(status) + "):\n" + faults + console.substr(0, 2000) + "\n";
}

std::string RunAll(const std::vector<Variant>& variants, const TestDir& dir, const std::vector<std::string>& words)
{
    std::vector<std::string> faults(variants.size());
    RunInParallel(variants.size(), 8, [&](size_t i) {
        faults[i] = RunVariant(variants[i], dir.File("v" + std::to_string(i)), words);
        if (faults[i].empty())
            fs::remove_all(dir.File("v" + std::to_string(i)));
    });
    std::string all;
    for (const std::string& f : faults)
        all += f;
    return all;
}

const std::vector<std::string> kWords = {"1NNNN16", "N", "LNXNNNNN", "1"};

class DamagedInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(kFreedoom1) || !fs::exists(kFreedoom2))
            GTEST_SKIP() << "freedoom is not installed";
        sources.push_back(FreedoomSource(kFreedoom1, "E1M1", dir));
        sources.push_back(FreedoomSource(kFreedoom2, "MAP01", dir));
        sources.push_back(HexenSource());
    }
    TestDir dir;
    std::vector<Source> sources;
};

TEST_F(DamagedInput, TheUndamagedSourcesBuild)
{
    std::vector<Variant> variants;
    for (const Source& s : sources)
        variants.push_back({s.label, &s, s.image, false});
    EXPECT_EQ(RunAll(variants, dir, kWords), "");
}

TEST_F(DamagedInput, DamagedFilesAndEntriesAreRefusedWithAMessage)
{
    std::vector<Variant> variants;
    for (const Source& s : sources) {
        AddFileDamage(s, &variants);
        AddEntryDamage(s, &variants);
        AddReferenceDamage(s, &variants);
    }
    EXPECT_EQ(RunAll(variants, dir, kWords), "");
}

TEST_F(DamagedInput, ChangedBytesNeverCrashTheProgram)
{
    std::mt19937 random(20261214);
    std::vector<Variant> variants;
    for (const Source& s : sources)
        AddByteFlips(s, 60, &random, &variants);
    EXPECT_EQ(RunAll(variants, dir, kWords), "");
}

// Vertex coordinates read one byte late are noise: nearly every line
// crosses every other, and the partitions peel off one seg at a time, so
// the node tree is about as deep as the level has segs (thousands of
// levels here; the lines are cut to 250 to keep the run short).
TEST_F(DamagedInput, NoiseCoordinatesMakeADeepTreeThatBuilds)
{
    const Source& e2m8 = sources.emplace_back(FreedoomSource(kFreedoom1, "E2M8", dir));
    std::vector<uint8_t> image = e2m8.image;
    std::vector<Entry> entries = Directory(image);
    const Entry* vertexes = FindEntry(entries, "VERTEXES");
    const Entry* lines = FindEntry(entries, "LINEDEFS");
    Set32(&image, vertexes->at, vertexes->offset + 1);
    Set32(&image, lines->at + 4, std::min(lines->size, 250 * 14));
    std::vector<Variant> variants = {{"E2M8: VERTEXES one byte late", &e2m8, image, false}};
    EXPECT_EQ(RunAll(variants, dir, kWords), "");
    EXPECT_EQ(RunAll(variants, dir, {"1NNNN16", "N", "LNX6NNNN", "xxxY"}), "");
}

}  // namespace
