// save_fixture.cpp - set-up and checks shared by the level save tests.
#include "testsupport/savefixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/coresettings.h"
#include "core/levelreader.h"
#include "core/lumps.h"
#include "testsupport/wadfixture.h"

// Builds small levels and WADs for tests, opens them through the editor's own OpenWad, OpenPwad
// and ReadLevel into gLevel, and reads written files back from disk with separate code, so that a
// save can be compared with what went in. ResetSaveTest comes first, because it sets gSaveTestDir,
// where WriteRoomPwad puts its IWAD. WriteRoomPwad in turn sets gRoomIwad, which OpenRoomLevel
// needs. The functions that look at files parse the WAD directory anew on each call and use none
// of the editor's open files.
std::string gSaveTestDir;
std::string gRoomIwad;

namespace {

// Storage for the IWAD path that outlives the call to OpenWad; snprintf cuts a path of 260 or more
// characters.
char gIwadPath[260];

}  // namespace

void ResetSaveTest()
{
    // Runs before the assignments below, so that the values set here are the ones that stand when
    // the test starts.
    ResetEditorForTest();
    gSaveTestDir = MakeTempDir();
    gLockFileHandle = -1;
    gEditorSettings.expertMode = 1;
    gEditorSettings.groupSave = 0;
    gEditorSettings.autoSideUnpack = 0;
    gEditorSettings.noIwadWarning = 1;
    gEditorSettings.unusedObjectCleanup = 0;
    gProject.zeroNodes = gProject.zeroReject = gProject.zeroBlockmap = 0;
    gProject.glNodes = 0;
}

// A failed ASSERT only leaves this function: the calling test runs on unless it looks at
// HasFatalFailure().
void OpenIwadLevel(const char* iwad, const char* level)
{
    snprintf(gIwadPath, sizeof gIwadPath, "%s", iwad);
    snprintf(gProject.mainIwadPath, sizeof gProject.mainIwadPath, "%s", iwad);
    ASSERT_EQ(OpenWad(gIwadPath, "IWAD", 0), 0);
    // Copies the terminator only when it fits: "MAP01" copies six bytes, while a name of eight
    // characters fills the field with no terminator.
    memcpy(gProject.levelName, level, std::min<size_t>(8, strlen(level) + 1));
    ASSERT_EQ(ReadLevel(nullptr, &gLevel, level, 0), 1);
}

void ReopenWithPwad(const std::string& iwad, const std::string& pwad, const char* level)
{
    // The old level and WADs are let go before the paths are rewritten and the files opened again;
    // ReadLevel comes last, when both the IWAD and the PWAD are open.
    FreeObjectSet(&gLevel);
    CloseWads('A', 1, 0);
    ClearWadSlots();
    gCurrentFile = WadSlot{};
    snprintf(gIwadPath, sizeof gIwadPath, "%s", iwad.c_str());
    // An open PWAD is one of the project's PWADs.
    snprintf(gProjectWadList[1], sizeof gProjectWadList[1], "%s", pwad.c_str());
    snprintf(gProject.mainIwadPath, sizeof gProject.mainIwadPath, "%s", iwad.c_str());
    ASSERT_EQ(OpenWad(gIwadPath, "IWAD", 0), 0);
    ASSERT_GT(OpenPwad(gProjectWadList[1], 0, 0), 0);
    // The field is cleared first because the copy below leaves out the terminator; otherwise the
    // tail of a longer earlier name would remain.
    memset(gProject.levelName, 0, 8);
    memcpy(gProject.levelName, level, std::min<size_t>(8, strlen(level)));
    ASSERT_EQ(ReadLevel(nullptr, &gLevel, level, 0), 1);
}

// Also writes the one-level IWAD anew on each call. With extras, levels MAP01 and MAP02 give the
// order MAPINFO, MAP01, DEHACKED, MAP02, so there are foreign lumps both before and between the
// levels.
std::string WriteRoomPwad(const std::string& path, const std::vector<std::string>& levels, bool extras)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WadBuilder iwad;
    iwad.magic = "IWAD";
    AddDoomLevel(iwad, "MAP01", MakeRoom());
    gRoomIwad = iwad.Write(gSaveTestDir + "room-iwad.wad");
    WadBuilder pwad;
    if (extras)
        pwad.Add("MAPINFO", {'m', 'a', 'p'});
    for (size_t i = 0; i < levels.size(); i++) {
        if (extras && i > 0)
            pwad.Add("DEHACKED", {'#', 'x'});
        AddDoomLevel(pwad, levels[i], MakeRoom());
    }
    return pwad.Write(path);
}

void OpenRoomLevel(const std::string& pwad, const char* level) { ReopenWithPwad(gRoomIwad, pwad, level); }

// Makes one change of each kind: moved and retyped things, a texture, a flat, a deleted sector and
// a split linedef. The level needs at least two things, eleven sidedefs and four sectors.
void ChangeMap01(ObjectSet* level)
{
    level->things[0].x += 32;
    level->things[1].type = 2001;
    memcpy(level->sideDefs[10].upper, "BROWN1\0\0", 8);
    memcpy(level->sectors[3].floorFlat, "FLAT5\0\0\0", 8);
    // Delete the last sector: its sidedefs go to sector 0.
    uint32_t gone = (uint32_t)level->sectorCount - 1;
    // Only the last sector is dropped, so no other sector changes its number and just the sidedefs
    // naming it need a new one.
    for (int32_t i = 0; i < level->sideDefCount; i++)
        if (level->sideDefs[i].sector == gone)
            level->sideDefs[i].sector = 0;
    level->sectorCount--;
    // Split linedef 0 at its middle; the new half gets copies of the sides.
    LineDef first = level->lineDefs[0];
    const Vertex& a = level->vertexes[first.startVertex];
    const Vertex& b = level->vertexes[first.endVertex];
    // The sum is made in int, so it can't overflow 16 bits; an odd sum rounds towards zero, -3 and
    // 0 giving -1.
    Vertex mid{(int16_t)((a.x + b.x) / 2), (int16_t)((a.y + b.y) / 2)};
    AppendVertex(level, &mid);
    uint32_t midIndex = (uint32_t)level->vertexCount - 1;
    LineDef second = first;
    // second was copied before lineDefs[0] is shortened, so it still ends at the old end vertex
    // and the two halves meet at midIndex.
    second.startVertex = midIndex;
    level->lineDefs[0].endVertex = midIndex;
    for (uint32_t* side : {&second.frontSide, &second.backSide}) {
        if (*side == LINE_SIDE_NONE)
            continue;
        // Each half gets sidedefs of its own, so that a later change to one half's side does not
        // show on the other.
        SideDef copy = level->sideDefs[*side];
        AppendSideDef(level, &copy);
        *side = (uint32_t)level->sideDefCount - 1;
    }
    AppendLineDef(level, &second);
    level->changes = level->geometryChanges = 1;
}

namespace {

// Points around the rectangle (x0, y0)-(x0 + size, y0 + size), clockwise
// seen with y up (so the right sides face inwards), edges in all.
std::vector<Vertex> RectanglePoints(int x0, int y0, int size, int32_t edges)
{
    std::vector<Vertex> points;
    int corners[4][2] = {{x0, y0}, {x0, y0 + size}, {x0 + size, y0 + size}, {x0 + size, y0}};
    for (int side = 0; side < 4; side++) {
        // Spreads the remainder over the first sides: 10 edges give 3, 3, 2 and 2. A side with no
        // edges skips the loop below, so nothing is divided by zero.
        int32_t n = edges / 4 + (side < edges % 4 ? 1 : 0);
        const int* from = corners[side];
        const int* to = corners[(side + 1) % 4];
        // j stops short of n, leaving the end corner to the next side, so no corner is added
        // twice.
        for (int32_t j = 0; j < n; j++)
            points.push_back({(int16_t)(from[0] + (int64_t)(to[0] - from[0]) * j / n),
                              (int16_t)(from[1] + (int64_t)(to[1] - from[1]) * j / n)});
    }
    return points;
}

// front and back are sector numbers, or LINE_SIDE_NONE for a side that isn't there. The loop gets
// new vertexes, whatever the level already holds.
void AddLoop(ObjectSet* level, const std::vector<Vertex>& points, uint32_t front, uint32_t back)
{
    uint32_t first = (uint32_t)level->vertexCount;
    for (const Vertex& v : points)
        AppendVertex(level, &v);
    for (uint32_t i = 0; i < points.size(); i++) {
        LineDef l{};
        l.startVertex = first + i;
        // The modulo joins the last linedef back to the first vertex and closes the loop.
        l.endVertex = first + (i + 1) % (uint32_t)points.size();
        l.flags = back == LINE_SIDE_NONE ? 1 : 4;
        l.frontSide = l.backSide = LINE_SIDE_NONE;
        for (uint32_t* side : {&l.frontSide, &l.backSide}) {
            uint32_t sector = side == &l.frontSide ? front : back;
            if (sector == LINE_SIDE_NONE)
                continue;
            SideDef s{};
            memcpy(s.upper, "-", 1);
            memcpy(s.lower, "-", 1);
            // "STARTAN3" takes all eight bytes without a terminator; after "-" the zeros from the
            // initialiser fill the rest.
            memcpy(s.middle, back == LINE_SIDE_NONE ? "STARTAN3" : "-", back == LINE_SIDE_NONE ? 8 : 1);
            s.sector = sector;
            AppendSideDef(level, &s);
            *side = (uint32_t)level->sideDefCount - 1;
        }
        AppendLineDef(level, &l);
    }
}

}  // namespace

void MakePolygonLevel(ObjectSet* level, int32_t outerEdges, int32_t innerEdges)
{
    InitObjectSet(level);
    int inner = innerEdges > 0 ? std::max(64, innerEdges / 4 + 1) : 0;
    // A side is at least a quarter of its edges plus one unit long, so neighbouring points never
    // fall together, and the outer square leaves 64 units round the inner one. With 2000 and 400
    // edges, inner is 101 and outer 501. The outer side must stay within 32767 to fit a vertex.
    int outer = std::max(256, std::max(outerEdges / 4 + 1, inner + 128));
    Sector s{};
    s.ceilingHeight = 128;
    memcpy(s.floorFlat, "FLOOR4_8", 8);
    memcpy(s.ceilingFlat, "CEIL3_5\0", 8);
    s.light = 160;
    AppendSector(level, &s);
    AddLoop(level, RectanglePoints(0, 0, outer, outerEdges), 0, LINE_SIDE_NONE);
    if (innerEdges > 0) {
        s.floorHeight = 16;
        AppendSector(level, &s);
        // Walked clockwise, the inner square has the raised sector 1 on its front and the
        // surrounding sector 0 on its back.
        AddLoop(level, RectanglePoints(64, 64, inner, innerEdges), 1, 0);
    }
    Thing t{};
    // (32, 32) lies in sector 0, between the outer wall at 0 and the inner square at 64.
    t.x = 32;
    t.y = 32;
    t.type = 1;
    t.flags = 7;
    AppendThing(level, &t);
    level->changes = level->geometryChanges = 1;
    ComputeObjectSetBounds(level);
}

void ExpectSameLevel(const ObjectSet& e, const ObjectSet& a)
{
    // Equal counts are asserted first, so the loops can index both levels by one number. Order
    // counts too: the same objects under other numbers are a difference.
    ASSERT_EQ(e.thingCount, a.thingCount);
    ASSERT_EQ(e.lineDefCount, a.lineDefCount);
    ASSERT_EQ(e.sideDefCount, a.sideDefCount);
    ASSERT_EQ(e.vertexCount, a.vertexCount);
    ASSERT_EQ(e.sectorCount, a.sectorCount);
    for (int32_t i = 0; i < e.thingCount; i++) {
        const Thing &x = e.things[i], &y = a.things[i];
        ASSERT_TRUE(x.x == y.x && x.y == y.y && x.angle == y.angle && x.type == y.type && x.flags == y.flags &&
                    x.z == y.z && x.tid == y.tid && x.special == y.special && !memcmp(x.args, y.args, 5))
            << "thing " << i;
    }
    for (int32_t i = 0; i < e.lineDefCount; i++) {
        const LineDef &x = e.lineDefs[i], &y = a.lineDefs[i];
        ASSERT_TRUE(x.startVertex == y.startVertex && x.endVertex == y.endVertex && x.flags == y.flags &&
                    x.special == y.special && x.tag == y.tag && x.frontSide == y.frontSide &&
                    x.backSide == y.backSide && !memcmp(x.args, y.args, 4))
            << "linedef " << i;
    }
    // Compares whole records, so names that differ only in the bytes after their terminator fail
    // as well.
    for (int32_t i = 0; i < e.sideDefCount; i++)
        ASSERT_EQ(memcmp(&e.sideDefs[i], &a.sideDefs[i], sizeof(SideDef)), 0) << "sidedef " << i;
    for (int32_t i = 0; i < e.vertexCount; i++)
        ASSERT_TRUE(e.vertexes[i].x == a.vertexes[i].x && e.vertexes[i].y == a.vertexes[i].y) << "vertex " << i;
    for (int32_t i = 0; i < e.sectorCount; i++)
        ASSERT_EQ(memcmp(&e.sectors[i], &a.sectors[i], sizeof(Sector)), 0) << "sector " << i;
}

// A file that can't be opened gives an empty vector, the same as an empty file.
std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> OnlyFilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.is_regular_file())
            names.push_back(e.path().filename().string());
    // Directory iteration has no set order, so the names are sorted to compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

std::vector<WadDiskEntry> ReadDirectory(const std::string& path)
{
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    std::vector<WadDiskEntry> dir;
    if (bytes.size() < 12)
        return dir;
    WadHeader h;
    memcpy(&h, bytes.data(), 12);
    // Stops at the first entry that would run past the end of the file: with the directory at 100
    // and 3 entries claimed, a file of 140 bytes yields 2.
    for (int32_t i = 0; i < h.entryCount && (size_t)h.dirOffset + 16 * (size_t)(i + 1) <= bytes.size(); i++) {
        WadDiskEntry d;
        memcpy(&d, &bytes[(size_t)h.dirOffset + 16 * (size_t)i], 16);
        dir.push_back(d);
    }
    return dir;
}

}  // namespace

std::vector<std::string> DirectoryNames(const std::string& path)
{
    std::vector<std::string> names;
    for (const WadDiskEntry& d : ReadDirectory(path))
        names.push_back(std::string(d.name, strnlen(d.name, 8)));
    return names;
}

// Searches from the end, so the last of several lumps with one name is found. The result points to
// a static that the next successful search overwrites, also one made through LumpBytes; copy it
// before looking up another.
WadDiskEntry* FindLumpInFile(const std::string& path, const char* name)
{
    static WadDiskEntry found;
    std::vector<WadDiskEntry> dir = ReadDirectory(path);
    for (size_t i = dir.size(); i-- > 0;)
        if (strncmp(dir[i].name, name, 8) == 0) {
            found = dir[i];
            return &found;
        }
    return nullptr;
}

std::vector<uint8_t> LumpBytes(const std::string& path, const char* name)
{
    WadDiskEntry* e = FindLumpInFile(path, name);
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    // A missing lump, one reaching past the end of the file and one of size 0 all come back empty.
    if (!e || (size_t)e->offset + (size_t)e->size > bytes.size())
        return {};
    return std::vector<uint8_t>(bytes.begin() + e->offset, bytes.begin() + e->offset + e->size);
}

WadBuilder LevelOfWad(const char* wad, const char* level)
{
    std::vector<WadDiskEntry> dir = ReadDirectory(wad);
    std::vector<uint8_t> bytes = ReadFileBytes(wad);
    WadBuilder out;
    for (size_t i = 0; i < dir.size() && out.lumps.empty(); i++) {
        if (strncmp(dir[i].name, level, 8) != 0)
            continue;
        // Takes the first match and up to ten entries after it, by position and whatever their
        // names.
        for (size_t j = i; j < dir.size() && j < i + 11; j++)
            out.Add(std::string(dir[j].name, strnlen(dir[j].name, 8)),
                    std::vector<uint8_t>(bytes.begin() + dir[j].offset, bytes.begin() + dir[j].offset + dir[j].size));
    }
    return out;
}

std::string ZdbspPwad(const std::string& folder, const char* iwad, const char* level, const std::string& options)
{
    const char* zdbsp = "/usr/bin/zdbsp";
    // A missing tool gives "" without failing the test; a run that fails gives "" too, but is
    // recorded by EXPECT_EQ below.
    if (access(zdbsp, X_OK) != 0)
        return "";
    WadBuilder wad = LevelOfWad(iwad, level);
    EXPECT_FALSE(wad.lumps.empty()) << level << " in " << iwad;
    std::string name = std::string(level) + options;
    // Keeps only letters and digits, so that the options can be part of a file name: "MAP01" with
    // "-X" becomes "MAP01X". folder is joined on as it is and must end in a separator.
    name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return !isalnum((unsigned char)c); }), name.end());
    std::string source = wad.Write(folder + name + "-in.wad"), output = folder + name + ".wad";
    // The paths are quoted but the options are not, so the shell splits them into separate
    // arguments.
    std::string command = std::string(zdbsp) + " " + options + " -o '" + output + "' '" + source + "' >/dev/null 2>&1";
    int status = system(command.c_str());
    EXPECT_EQ(0, status) << command;
    return status == 0 ? output : "";
}
