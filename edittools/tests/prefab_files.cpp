// prefab_files.cpp - prefab PWADs written and read: the file layout byte
// for byte, a round trip of MAP01 read by an independent reader, freedoom2
// itself opened as a prefab, damaged files, and the prefab slots.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/controlproject.h"
#include "core/clipboard.h"
#include "core/iwad.h"
#include "core/levelformat.h"
#include "core/wad.h"
#include "edittools/prefab.h"
#include "testsupport/filefaults.h"
#include "testsupport/levelfixture.h"
#include "platform/headless.h"

namespace {

// Builds a file in little-endian order without using the record structs, so a mistake in their
// layout cannot hide in the expected bytes.
struct Bytes {
    std::vector<uint8_t> b;
    void U8(int v) { b.push_back((uint8_t)v); }
    // Masking lets negative values through as two's complement: -16 is 0xFFF0 and is stored as F0
    // FF.
    void U16(int v) { U8(v & 0xFF), U8((v >> 8) & 0xFF); }
    void U32(uint32_t v) { U16((int)(v & 0xFFFF)), U16((int)(v >> 16)); }
    // Names fill eight bytes, padded with zeros. A name of eight letters such as LINEDEFS has no
    // terminator.
    void Name(const char* n)
    {
        char s[8] = {};
        memcpy(s, n, strnlen(n, 8));
        b.insert(b.end(), s, s + 8);
    }
};

// Two things, a square of four one-sided linedefs with four sidedefs, four
// vertexes and one sector.
void FillSmallSet(ObjectSet* set)
{
    InitObjectSet(set);
    Thing t{};
    t.x = 32, t.y = 48, t.angle = 90, t.type = 1, t.flags = 7, t.tid = 3, t.z = 8, t.special = 80;
    t.args[0] = 5;
    AppendThing(set, &t);
    // The angle is not set again, so the second thing keeps 90, and the expected file has 90 there
    // as well.
    t.x = -16, t.y = 8, t.type = 2012, t.flags = 4, t.tid = 0, t.z = 0, t.special = 0, t.args[0] = 0;
    AppendThing(set, &t);
    const Vertex v[4] = {{0, 0}, {0, 64}, {64, 64}, {64, 0}};
    for (const Vertex& p : v)
        AppendVertex(set, &p);
    Sector s{};
    s.floorHeight = 0, s.ceilingHeight = 128, s.light = 160, s.special = 9, s.tag = 4;
    memcpy(s.floorFlat, "FLOOR4_8", 8);
    // The literal is padded by hand because memcpy reads a full eight bytes from it.
    memcpy(s.ceilingFlat, "FLAT4\0\0\0", 8);
    AppendSector(set, &s);
    for (uint32_t i = 0; i < 4; i++) {
        SideDef d{};
        // The offset equals the sidedef's number, so records written in the wrong order would
        // show.
        d.xOffset = (int16_t)i;
        memcpy(d.upper, "-\0\0\0\0\0\0\0", 8);
        memcpy(d.lower, "-\0\0\0\0\0\0\0", 8);
        memcpy(d.middle, "STARTAN3", 8);
        d.sector = 0;
        AppendSideDef(set, &d);
        LineDef l{};
        l.startVertex = i, l.endVertex = (i + 1) % 4, l.flags = 1, l.special = i == 0 ? 11 : 0, l.tag = i == 0 ? 2 : 0;
        l.frontSide = i, l.backSide = LINE_SIDE_NONE;
        // Two separate arguments with zeros between them also pin the position of each argument
        // byte.
        if (i == 1)
            l.args[0] = 7, l.args[3] = 9;
        AppendLineDef(set, &l);
    }
}

// The file FillSmallSet gives, built here field by field.
std::vector<uint8_t> ExpectedSmallPrefab(bool hexen)
{
    Bytes f;
    f.Name("PWAD");
    // Name writes eight bytes but the file's signature has four, so the padding is cut off again.
    f.b.resize(4);
    f.U32(hexen ? 12 : 11);
    // The directory follows the header and all the data: 12 + 20 + 56 + 120 + 16 + 26 = 250. The
    // larger things and linedefs of the Hexen form make it 12 + 40 + 64 + 120 + 16 + 26 = 278.
    f.U32(hexen ? 278 : 250);
    // things
    if (hexen) {
        // A Hexen thing takes 20 bytes: seven words, the special and five arguments. The Doom form
        // below has five words, 10 bytes, and drops the id, the height and the special.
        f.U16(3), f.U16(32), f.U16(48), f.U16(8), f.U16(90), f.U16(1), f.U16(7), f.U8(80);
        f.U8(5), f.U8(0), f.U8(0), f.U8(0), f.U8(0);
        f.U16(0), f.U16(-16), f.U16(8), f.U16(0), f.U16(90), f.U16(2012), f.U16(4), f.U8(0);
        for (int i = 0; i < 5; i++)
            f.U8(0);
    } else {
        f.U16(32), f.U16(48), f.U16(90), f.U16(1), f.U16(7);
        f.U16(-16), f.U16(8), f.U16(90), f.U16(2012), f.U16(4);
    }
    for (int i = 0; i < 4; i++) {
        f.U16(i), f.U16((i + 1) % 4), f.U16(1);
        if (hexen) {
            // The tag goes into the first of the five argument bytes, so args[0] is the second of
            // them and args[3] the fifth.
            f.U8(i == 0 ? 11 : 0), f.U8(i == 0 ? 2 : 0);
            f.U8(i == 1 ? 7 : 0), f.U8(0), f.U8(0), f.U8(i == 1 ? 9 : 0);
        } else {
            f.U16(i == 0 ? 11 : 0), f.U16(i == 0 ? 2 : 0);
        }
        // A missing back side is 0xFFFF in the file.
        f.U16(i), f.U16(0xFFFF);
    }
    for (int i = 0; i < 4; i++) {
        f.U16(i), f.U16(0), f.Name("-"), f.Name("-"), f.Name("STARTAN3"), f.U16(0);
    }
    const int v[4][2] = {{0, 0}, {0, 64}, {64, 64}, {64, 0}};
    for (auto& p : v)
        f.U16(p[0]), f.U16(p[1]);
    f.U16(0), f.U16(128), f.Name("FLOOR4_8"), f.Name("FLAT4"), f.U16(160), f.U16(9), f.U16(4);
    const int things = hexen ? 40 : 20, lines = hexen ? 64 : 56;
    const struct {
        const char* name;
        int size;
    } dir[] = {{"PREFAB", 0},    {"THINGS", things}, {"LINEDEFS", lines}, {"SIDEDEFS", 120},
               {"VERTEXES", 16}, {"SEGS", 0},        {"SSECTORS", 0},     {"NODES", 0},
               {"SECTORS", 26},  {"REJECT", 0},      {"BLOCKMAP", 0},     {"BEHAVIOR", 0}};
    // Data starts right after the 12-byte header. An entry of size 0 takes the offset where the
    // next data begins, so SEGS, SSECTORS, NODES and SECTORS all give 224 in the Doom form.
    int at = 12;
    // BEHAVIOR is last in the table, so stopping at 11 leaves it out of a Doom prefab.
    for (int i = 0; i < (hexen ? 12 : 11); i++) {
        f.U32((uint32_t)at), f.U32((uint32_t)dir[i].size), f.Name(dir[i].name);
        at += dir[i].size;
    }
    return f.b;
}

// A file that cannot be opened gives an empty vector, which the size checks of the callers then
// reject.
std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

// Joins the raw records of all five kinds without their counts, so that two sets can be compared
// in one step.
std::string SetRecords(const ObjectSet* s)
{
    std::string b;
    b.append((const char*)s->things, sizeof(Thing) * (size_t)s->thingCount);
    b.append((const char*)s->lineDefs, sizeof(LineDef) * (size_t)s->lineDefCount);
    b.append((const char*)s->sideDefs, sizeof(SideDef) * (size_t)s->sideDefCount);
    b.append((const char*)s->vertexes, sizeof(Vertex) * (size_t)s->vertexCount);
    b.append((const char*)s->sectors, sizeof(Sector) * (size_t)s->sectorCount);
    return b;
}

}  // namespace

// Gives each test a folder of its own and an object set to work on, and releases both afterwards
// along with the level.
class PrefabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEditToolsForTest();
        // The process id keeps test programs that run at the same time out of each other's files.
        dir = std::filesystem::temp_directory_path() / ("vosk-prefab-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
        std::filesystem::remove_all(dir);
        FreeObjectSet(&set);
        FreeObjectSet(&gLevel);
    }
    std::string Path(const char* name) const { return (dir / name).string(); }
    std::filesystem::path dir;
    ObjectSet set{};
};

TEST_F(PrefabTest, TheFileLayoutByteForByteInBothRecordForms)
{
    for (bool hexen : {false, true}) {
        // The map format is a global that the writer consults, so it has to be set before the
        // prefab is written.
        gMapFormat = hexen ? 4 : 2;
        FillSmallSet(&set);
        std::string path = Path(hexen ? "hexen.wad" : "doom.wad");
        ASSERT_EQ(WritePrefabFile(nullptr, &set, path.c_str()), 1);
        std::vector<uint8_t> got = FileBytes(path);
        // The directory offset plus 16 bytes per entry: 278 + 12 * 16 = 470 and 250 + 11 * 16 =
        // 426.
        EXPECT_EQ(got.size(), hexen ? 470u : 426u);
        EXPECT_TRUE(got == ExpectedSmallPrefab(hexen)) << (hexen ? "Hexen" : "Doom");
        // Read back: the same records (a Hexen prefab in a Hexen level).
        ObjectSet back{};
        ASSERT_EQ(ReadPrefabFile(nullptr, &back, path.c_str()), 1);
        EXPECT_EQ(back.mapFormat, hexen ? MAP_FORMAT_HEXEN : MAP_FORMAT_DOOM);
        EXPECT_EQ(back.thingCount, 2);
        if (hexen) {
            // The id and the arguments are checked only here, because Doom records have no room
            // for them.
            EXPECT_EQ(back.things[0].tid, 3);
            EXPECT_EQ(back.lineDefs[1].args[3], 9);
        }
        EXPECT_EQ(back.lineDefs[0].tag, 2);
        EXPECT_EQ(back.lineDefs[0].backSide, LINE_SIDE_NONE);
        EXPECT_EQ(0, memcmp(back.sectors, set.sectors, sizeof(Sector)));
        FreeObjectSet(&back);
        FreeObjectSet(&set);
    }
    // A Doom prefab opened while the level is in the Hexen format: every
    // thing gets the flags of a new Hexen thing.
    gMapFormat = 4;
    ObjectSet back{};
    ASSERT_EQ(ReadPrefabFile(nullptr, &back, Path("doom.wad").c_str()), 1);
    // The file holds the flags 7 and 4. Both come back as the same value, so they are replaced and
    // not translated one by one.
    EXPECT_EQ(back.things[0].flags, 2023);
    EXPECT_EQ(back.things[1].flags, 2023);
    FreeObjectSet(&back);
}

TEST_F(PrefabTest, APrefabOfAllMap01SectorsEqualsTheCopyBuffer)
{
    LoadFreedoom2Level("MAP01");
    std::vector<uint32_t> all;
    for (int32_t i = 0; i < gLevel.sectorCount; i++)
        all.push_back((uint32_t)i);
    IndexNode* list = MakeList(all);
    CopySelection(gCopyBuffer, &gLevel, OBJ_SECTORS, list, 0, 0, 1062);
    FreeIndexList(&list);
    std::string path = Path("map01.wad");
    ASSERT_EQ(WritePrefabFile(nullptr, gCopyBuffer, path.c_str()), 1);
    // An independent reader: the directory names the five lumps, whose
    // records are the copy buffer's.
    std::vector<uint8_t> f = FileBytes(path);
    ASSERT_GE(f.size(), 12u);
    uint32_t count, at;
    memcpy(&count, &f[4], 4);
    memcpy(&at, &f[8], 4);
    ASSERT_EQ(count, 11u);
    // The directory must be the very end of the file, with nothing after its eleven entries of 16
    // bytes.
    ASSERT_EQ(at + 11u * 16, f.size());
    // Finds a lump by its name and returns a pointer into f, so f must not change while the
    // pointer is in use. The name is at byte 8 of an entry, after the offset and the size.
    auto lump = [&](const char* name, uint32_t* size) -> const uint8_t* {
        for (uint32_t i = 0; i < count; i++)
            if (strncmp((const char*)&f[at + i * 16 + 8], name, 8) == 0) {
                uint32_t o;
                memcpy(&o, &f[at + i * 16], 4);
                memcpy(size, &f[at + i * 16 + 4], 4);
                return &f[o];
            }
        return nullptr;
    };
    uint32_t size = 0;
    const uint8_t* p = lump("THINGS", &size);
    ASSERT_EQ(size, (uint32_t)gCopyBuffer->thingCount * 10);
    for (int32_t i = 0; i < gCopyBuffer->thingCount; i++) {
        int16_t x, y;
        uint16_t type;
        // A thing in the file is x, y, angle, type and flags, two bytes each, which puts the type
        // at byte 6. Copying avoids reading from an unaligned address.
        memcpy(&x, p + i * 10, 2), memcpy(&y, p + i * 10 + 2, 2), memcpy(&type, p + i * 10 + 6, 2);
        ASSERT_EQ(x, gCopyBuffer->things[i].x) << i;
        ASSERT_EQ(y, gCopyBuffer->things[i].y) << i;
        ASSERT_EQ(type, gCopyBuffer->things[i].type) << i;
    }
    p = lump("LINEDEFS", &size);
    ASSERT_EQ(size, (uint32_t)gCopyBuffer->lineDefCount * 14);
    for (int32_t i = 0; i < gCopyBuffer->lineDefCount; i++) {
        // A Doom linedef is exactly seven words: two vertexes, flags, special, tag and two
        // sidedefs.
        uint16_t w[7];
        memcpy(w, p + i * 14, 14);
        const LineDef& l = gCopyBuffer->lineDefs[i];
        // Copies: the packed record's fields cannot be bound by reference.
        ASSERT_EQ(w[0], (uint32_t)l.startVertex) << i;
        ASSERT_EQ(w[1], (uint32_t)l.endVertex) << i;
        ASSERT_EQ(w[2], (uint16_t)l.flags) << i;
        ASSERT_EQ(w[3], (uint32_t)l.special) << i;
        ASSERT_EQ(w[4], (uint16_t)l.tag) << i;
        ASSERT_EQ(w[5], (uint16_t)l.frontSide) << i;
        // Both side numbers are cut to the width they have in the file, where a missing back side
        // reads 0xFFFF.
        ASSERT_EQ(w[6], (uint16_t)l.backSide) << i;
    }
    p = lump("SIDEDEFS", &size);
    ASSERT_EQ(size, (uint32_t)gCopyBuffer->sideDefCount * 30);
    for (int32_t i = 0; i < gCopyBuffer->sideDefCount; i++) {
        const SideDef& s = gCopyBuffer->sideDefs[i];
        uint16_t sector;
        // Two offsets and three eight-byte names come before the sector number: 4 + 24 = 28. The
        // middle texture is the third name, at byte 20.
        memcpy(&sector, p + i * 30 + 28, 2);
        ASSERT_EQ(sector, s.sector) << i;
        ASSERT_EQ(0, memcmp(p + i * 30 + 20, s.middle, 8)) << i;
    }
    p = lump("VERTEXES", &size);
    ASSERT_EQ(size, (uint32_t)gCopyBuffer->vertexCount * 4);
    // Vertexes and sectors have the same layout in memory as in the file, so the whole lump is
    // compared at once. Linedefs are checked by field because the set's records also hold
    // arguments that Doom files lack.
    ASSERT_EQ(0, memcmp(p, gCopyBuffer->vertexes, size));
    p = lump("SECTORS", &size);
    ASSERT_EQ(size, (uint32_t)gCopyBuffer->sectorCount * 26);
    ASSERT_EQ(0, memcmp(p, gCopyBuffer->sectors, size));
    // Read back into a set: the copy buffer again, record for record.
    ASSERT_EQ(ReadPrefabFile(nullptr, &set, path.c_str()), 1);
    EXPECT_EQ(set.vertexCount, gCopyBuffer->vertexCount);
    EXPECT_TRUE(SetRecords(&set) == SetRecords(gCopyBuffer));
}

TEST_F(PrefabTest, Freedoom2OpenedAsAPrefabGivesMap01)
{
    // The file is a full game WAD with many maps. The reader has to accept it, although its marker
    // is not called PREFAB, and stop after the first level.
    ASSERT_EQ(ReadPrefabFile(nullptr, &set, kFreedoom2), 1);
    EXPECT_EQ(set.mapFormat, MAP_FORMAT_DOOM);
    // These counts belong to the Freedoom file the tests run on, and another release of it may
    // need other numbers.
    EXPECT_EQ(set.thingCount, 162);
    EXPECT_EQ(set.lineDefCount, 1069);
    EXPECT_EQ(set.sideDefCount, 1666);
    EXPECT_EQ(set.sectorCount, 198);
    EXPECT_EQ(set.vertexCount, 845);
}

// Files put together here: the small prefab with changes.
class DamagedPrefabTest : public PrefabTest {
protected:
    std::vector<uint8_t> Good()
    {
        // Fixes the Doom form, since the byte positions used by the damage cases hold only for
        // that layout.
        gMapFormat = 2;
        FillSmallSet(&set);
        std::string path = Path("good.wad");
        EXPECT_EQ(WritePrefabFile(nullptr, &set, path.c_str()), 1);
        return FileBytes(path);
    }
    // Writes bytes, reads them into a set that holds one thing, and says
    // whether the read refused and left the set alone.
    void ExpectRefused(const std::vector<uint8_t>& bytes, const char* answerMatch, const char* what)
    {
        std::string path = Path("bad.wad");
        WriteBytes(path, bytes);
        // The answer is tied to a piece of the message. A box with another text would leave it
        // unused, which the count below reports.
        HeadlessAnswer(answerMatch, IDOK);
        ObjectSet target{};
        InitObjectSet(&target);
        Thing t{};
        // The single thing marks the set. A count of 1 with no linedefs shows that the failed read
        // neither emptied the set nor left part of the file in it.
        t.type = 77;
        AppendThing(&target, &t);
        EXPECT_EQ(ReadPrefabFile(nullptr, &target, path.c_str()), 0) << what;
        EXPECT_EQ(target.thingCount, 1) << what;
        EXPECT_EQ(target.lineDefCount, 0) << what;
        EXPECT_EQ(HeadlessUnusedAnswers(), 0) << what;
        FreeObjectSet(&target);
    }
};

TEST_F(DamagedPrefabTest, EachDamageGetsAMessageAndLeavesTheSetAlone)
{
    const std::vector<uint8_t> good = Good();
    // Takes the bytes by value, so every case damages its own copy and good stays whole for the
    // next.
    auto put32 = [](std::vector<uint8_t> b, size_t at, uint32_t v) {
        memcpy(&b[at], &v, 4);
        return b;
    };
    // Start of the directory in the Doom form. Entry n is at dir + n * 16, with its offset first,
    // its size at 4 and its name at 8. LINEDEFS is entry 2, VERTEXES entry 4 and SECTORS entry 8.
    const uint32_t dir = 250;
    // Some values are picked to overflow 32-bit sums. SECTORS starts at 224, and 224 + 0xFFFFFFF0
    // wraps round to 208, which would seem to lie inside the file. The plainer LINEDEFS case ends
    // at 400 + 56 = 456, past the 426 bytes there are.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"not a WAD",
         [&] {
             auto b = good;
             memcpy(b.data(), "JUNK", 4);
             return b;
         }(),
         "Not PWAD"},
        {"lower-case magic",
         [&] {
             auto b = good;
             memcpy(b.data(), "pwad", 4);
             return b;
         }(),
         "Not PWAD"},
        {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 7), "header is cut short"},
        {"directory cut off", std::vector<uint8_t>(good.begin(), good.begin() + 300), "directory lies outside"},
        {"huge entry count", put32(good, 4, 0x7FFFFFF0u), "directory lies outside"},
        {"directory past the end", put32(good, 8, 5000), "directory lies outside"},
        {"LINEDEFS past the end", put32(good, dir + 2 * 16, 400), "LINEDEFS lies outside"},
        {"SECTORS size past the end", put32(good, dir + 8 * 16 + 4, 0xFFFFFFF0u), "SECTORS lies outside"},
        {"front sidedef 9",
         [&] {
             auto b = good;
             // Linedefs start at 32, after the header and 20 bytes of things, and the front side
             // is at byte 10 of the record. The set has only sidedefs 0 to 3.
             b[32 + 10] = 9;
             return b;
         }(),
         "names a sidedef"},
        {"sidedef sector 3",
         [&] {
             auto b = good;
             // Sidedefs start at 88, after 56 bytes of linedefs. The only sector is 0, so 3 names
             // none.
             b[88 + 28] = 3;
             return b;
         }(),
         "names a sector"},
        {"no SECTORS entry",
         [&] {
             auto b = good;
             // Seven bytes are enough, because the eighth byte of the name is already zero.
             memcpy(&b[dir + 8 * 16 + 8], "SECTORZ", 7);
             return b;
         }(),
         "Some Level entries  missing"},
        {"empty VERTEXES", put32(good, dir + 4 * 16 + 4, 0), "Some entries have no DATA"},
    };
    for (const auto& c : cases)
        ExpectRefused(c.bytes, c.message, c.what);
}

TEST_F(DamagedPrefabTest, OnlyTheFirstLevelIsReadAndMissingVertexesBecomeVertexZero)
{
    // MAP01 in Doom records, then MAP02 with a BEHAVIOR lump of its own.
    std::vector<uint8_t> a = Good();
    // The linedef 0 start vertex is "none".
    a[12 + 20] = 0xFF, a[12 + 21] = 0xFF;
    Bytes f;
    f.b = a;
    uint32_t dirAt = 250;
    // The old entries are kept aside before the cut below, which leaves only the header and the
    // data. The data does not move, so their offsets remain valid.
    std::vector<uint8_t> directory(a.begin() + dirAt, a.end());
    f.b.resize(dirAt);
    // Directory: MAP01 + its lumps (renamed marker), then MAP02 with the same
    // data and a BEHAVIOR.
    std::vector<uint8_t> out(f.b);
    auto entry = [&](uint32_t o, uint32_t s, const char* n) {
        Bytes e;
        e.U32(o), e.U32(s), e.Name(n);
        out.insert(out.end(), e.b.begin(), e.b.end());
    };
    entry(12, 0, "MAP01");
    // Starts at 1 because entry 0 is the PREFAB marker, for which MAP01 stands in.
    for (int i = 1; i < 11; i++) {
        uint32_t o, s;
        memcpy(&o, &directory[i * 16], 4), memcpy(&s, &directory[i * 16 + 4], 4);
        // An eight-letter name has no terminator in the directory, so a string of exactly eight
        // characters supplies one. The temporary lives until the call returns.
        entry(o, s, (const char*)std::string((const char*)&directory[i * 16 + 8], 8).c_str());
    }
    entry(12, 0, "MAP02");
    entry(12, 0, "THINGS");
    // A reader that looked for BEHAVIOR through the whole directory would take the first level for
    // Hexen, and one that took the last THINGS would find it empty.
    entry(12, 1, "BEHAVIOR");
    // Sets the entry count to 14, which is MAP01 with its ten lumps and the three entries of
    // MAP02. The directory offset in the header is still 250.
    memcpy(&out[4], "\x0E\0\0\0", 4);
    ASSERT_EQ(out.size(), dirAt + 14u * 16);
    std::string path = Path("two.wad");
    WriteBytes(path, out);
    ASSERT_EQ(ReadPrefabFile(nullptr, &set, path.c_str()), 1);
    EXPECT_EQ(set.mapFormat, MAP_FORMAT_DOOM);
    EXPECT_EQ(set.thingCount, 2);
    ASSERT_EQ(set.lineDefCount, 4);
    EXPECT_EQ(set.lineDefs[0].startVertex, 0u);
    EXPECT_EQ(set.vertexCount, 4);
}

TEST_F(PrefabTest, TooManyVertexesAreRefusedAndAFailedWriteKeepsTheOldFile)
{
    FillSmallSet(&set);
    std::string path = Path("keep.wad");
    // Seven bytes that no prefab could have, so a later size of 7 proves that the old file was
    // left alone.
    WriteBytes(path, {'P', 'W', 'A', 'D', 1, 2, 3});
    ObjectSet big{};
    InitObjectSet(&big);
    Vertex v{1, 1};
    // With 65536 vertexes the highest number is 65535, or 0xFFFF, the value that means "none" in a
    // linedef's field.
    for (int i = 0; i < 65536; i++)
        AppendVertex(&big, &v);
    HeadlessAnswer("too large for a prefab", IDOK);
    EXPECT_EQ(WritePrefabFile(nullptr, &big, path.c_str()), 0);
    FreeObjectSet(&big);
    EXPECT_EQ(FileBytes(path).size(), 7u);
    // A folder that is not there: nothing is written, and a second box
    // says it was the prefab's save.
    const std::string none = Path("none/x.wad");
    HeadlessAnswer("Could not create", IDOK);
    HeadlessAnswer("The prefab was not saved", IDOK);
    EXPECT_EQ(WritePrefabFile(nullptr, &set, none.c_str()), 0);
    EXPECT_EQ("The prefab was not saved.\n\n" + none + "\n\nThe file was not created.", HeadlessLog().back().text);
    // The writer must not create the missing folder either.
    EXPECT_FALSE(std::filesystem::exists(Path("none")));
    // A full disk (a file-size limit stands for it): the message says a
    // write failed, in which file and why, the next that the prefab was not
    // saved; the old file keeps its bytes and nothing is left beside it.
    std::string said;
    CaptureMessageWindow("I/O error", &said);
    HeadlessAnswer("The prefab was not saved", IDOK);
    // The prefab needs more than 400 bytes in either form, so a limit of 100 makes the write fail
    // partway.
    EXPECT_EQ(WithFileSizeLimit(100, [&] { return WritePrefabFile(nullptr, &set, path.c_str()); }), 0);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    EXPECT_EQ(0u, said.find(" write error")) << said;
    // "File too large" is the system's text for exceeding the size limit, so this part depends on
    // how the full disk is imitated.
    EXPECT_NE(std::string::npos, said.find("\n" + path + "\nFile too large\n")) << said;
    EXPECT_EQ("The prefab was not saved.\n\n" + path + "\n\nThe file was not changed.", HeadlessLog().back().text);
    EXPECT_EQ(FileBytes(path).size(), 7u);
    // A temporary file left over from the failed save would show up here.
    EXPECT_EQ(HiddenFilesIn(Path("")), std::vector<std::string>{});
}

TEST_F(PrefabTest, ASlotTakenTwiceEmptiesTheOtherAndAnEmptySlotOnlyAssigns)
{
    FillSmallSet(&set);
    std::string path = Path("slot.wad");
    ASSERT_EQ(WritePrefabFile(nullptr, &set, path.c_str()), 1);
    // Emptied first, so that the counts below tell whether a prefab was read into it.
    InitObjectSet(gCopyBuffer);
    // Slot 3 (command 4433) is empty: the file dialog assigns it, nothing is read.
    HeadlessAnswerFile("New Prefab PWAD", path.c_str());
    // Commands 4431 and up stand for the slots in order, so 4433 is gPrefabSlots[2]. The result is
    // 1 only when a prefab was read, and assigning a file gives 0.
    EXPECT_EQ(ChangePrefabSlot(nullptr, 4433), 0);
    EXPECT_STREQ(gPrefabSlots[2], path.c_str());
    EXPECT_EQ(gCopyBuffer->lineDefCount, 0);
    // "Change Prefab#" 5 to the same file: slot 3 empties.
    HeadlessAnswerWith("Prefab# to Change", [](HWND dlg) {
        // Runs when the dialog opens: it types the slot number and presses OK. The file dialog
        // comes after it, so its answer is queued second.
        HeadlessSetEditText(dlg, 70, "5");
        HeadlessClickControl(dlg, IDOK);
    });
    HeadlessAnswerFile("New Prefab PWAD", path.c_str());
    EXPECT_EQ(ChangePrefabSlot(nullptr, 4430), 0);
    // A path may be held by one slot at a time, so giving it to slot 5 clears slot 3.
    EXPECT_EQ(gPrefabSlots[2][0], 0);
    EXPECT_STREQ(gPrefabSlots[4], path.c_str());
    // The filled slot reads its prefab into the copy buffer.
    EXPECT_EQ(ChangePrefabSlot(nullptr, 4435), 1);
    EXPECT_EQ(gCopyBuffer->lineDefCount, 4);
    EXPECT_EQ(gCopyBuffer->thingCount, 2);
    // This command empties every slot, including the one just used, and reads nothing.
    EXPECT_EQ(ChangePrefabSlot(nullptr, 4499), 0);
    for (int i = 0; i < gPrefabSlotCapacity; i++) {
        EXPECT_EQ(gPrefabSlots[i][0], 0) << i;
    }
}
