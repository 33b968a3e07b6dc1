// fixture.cpp - the edit tools' test set-up.
#include "testsupport/levelfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/controltexture.h"
#include "common/msgdialog.h"
#include "common/programdir.h"
#include "core/clipboard.h"
#include "core/coresettings.h"
#include "core/gamedefs.h"
#include "core/iwad.h"
#include "core/levelformat.h"
#include "core/levelreader.h"
#include "core/wad.h"
#include "edittools/names.h"
#include "platform/headless.h"
#include "platform/window.h"

// Supplies the level the edit tools' tests work on, held in the global gLevel, and the checks made
// on it afterwards. A test resets the editor, fills gLevel from a freedoom WAD or from a Sketch,
// runs its operation and expects an empty string from the checks. The Sketch methods return the
// index of what they added, and Line and Loop take those indexes; LoadSketch then turns the sketch
// into records and makes the sidedefs on the way.
void ResetEditToolsForTest()
{
    ResetEditorForTest();
    ASSERT_EQ(RegisterMessageWindowClass(nullptr), 1);
}

void OpenFreedoom2()
{
    static char path[260];  // the WAD slot keeps this pointer
    snprintf(path, sizeof path, "%s", kFreedoom2);
    ASSERT_EQ(OpenWad(path, "IWAD", 0), 0);
}

void LoadFreedoomLevel(const char* wad, const char* name)
{
    // The map keeps the arrays of each level for the rest of the run, so a set that went into it
    // must not be freed.
    static std::map<std::string, ObjectSet> read;
    const std::string key = std::string(wad) + ":" + name;
    auto it = read.find(key);
    if (it == read.end()) {
        static char path[260];  // the WAD slot keeps this pointer
        snprintf(path, sizeof path, "%s", wad);
        ASSERT_EQ(OpenWad(path, "IWAD", 0), 0);
        ObjectSet set{};
        ASSERT_EQ(ReadLevel(nullptr, &set, name, 0), 1);
        // The level is in memory by now. A first read closes the WADs and clears the slots, so a
        // test that needs a WAD open opens it after loading the level.
        CloseWads('A', 1, 0);
        ClearWadSlots();
        it = read.emplace(key, set).first;
    }
    FreeObjectSet(&gLevel);
    // A deep copy, not an assignment: the test's edits must not reach the kept level.
    CopyObjectSet(&gLevel, &it->second);
}

void LoadFreedoom2Level(const char* name) { LoadFreedoomLevel(kFreedoom2, name); }

// --- sketches ----------------------------------------------------------------------

int Sketch::Sector(int16_t floor, int16_t ceiling, uint16_t tag, uint16_t special)
{
    sectors.push_back({floor, ceiling, tag, special});
    return (int)sectors.size() - 1;
}

int Sketch::V(int16_t x, int16_t y)
{
    vertexes.push_back({x, y});
    return (int)vertexes.size() - 1;
}

int Sketch::Line(int a, int b, int front, int back)
{
    lines.push_back({a, b, front, back});
    return (int)lines.size() - 1;
}

int Sketch::Loop(const std::vector<int>& vs, int sector)
{
    int first = (int)lines.size();
    for (size_t i = 0; i < vs.size(); i++)
        Line(vs[i], vs[(i + 1) % vs.size()], sector);
    return first;
}

// Appends one sidedef to gLevel and returns its index. A one-sided wall gets a middle texture, as
// there is nothing behind it to see; a two-sided one has "-" in all three places.
static uint32_t AddSide(int sector, bool twoSided)
{
    SideDef s{};
    SetLumpNameField(s.upper, "-");
    SetLumpNameField(s.lower, "-");
    SetLumpNameField(s.middle, twoSided ? "-" : "STARTAN3");
    s.sector = (uint32_t)sector;
    AppendSideDef(&gLevel, &s);
    return (uint32_t)gLevel.sideDefCount - 1;
}

void LoadSketch(const Sketch& sketch, bool hexen)
{
    FreeObjectSet(&gLevel);
    InitObjectSet(&gLevel);
    // The level's format, gMapFormat and the game tables change together, so a Doom sketch loaded
    // after a Hexen one puts all three back.
    gLevel.mapFormat = hexen ? MAP_FORMAT_HEXEN : MAP_FORMAT_DOOM;
    gMapFormat = hexen ? 4 : 2;
    SelectGameTables(hexen ? 4 : 2, hexen);
    for (const Sketch::SectorRec& r : sketch.sectors) {
        Sector s{};
        s.floorHeight = r.floor;
        s.ceilingHeight = r.ceiling;
        SetLumpNameField(s.floorFlat, "FLOOR4_8");
        SetLumpNameField(s.ceilingFlat, "CEIL3_5");
        s.light = 160;
        s.tag = r.tag;
        s.special = r.special;
        AppendSector(&gLevel, &s);
    }
    for (const Vertex& v : sketch.vertexes)
        AppendVertex(&gLevel, &v);
    for (const Sketch::LineRec& r : sketch.lines) {
        LineDef l{};
        l.startVertex = (uint32_t)r.a;
        l.endVertex = (uint32_t)r.b;
        // Each side gets a sidedef of its own, front before back: a two-sided first line takes
        // sidedefs 0 and 1, and the next line starts at 2.
        l.frontSide = r.front >= 0 ? AddSide(r.front, r.back >= 0) : LINE_SIDE_NONE;
        l.backSide = r.back >= 0 ? AddSide(r.back, true) : LINE_SIDE_NONE;
        // In Doom's linedef flags 4 marks a two-sided line and 1 one that blocks.
        l.flags = r.back >= 0 ? 4 : 1;
        AppendLineDef(&gLevel, &l);
    }
    ComputeObjectSetBounds(&gLevel);
}

// --- checks ------------------------------------------------------------------------

std::string CheckReferences(int* withoutSides)
{
    const ObjectSet& s = gLevel;
    if (withoutSides)
        *withoutSides = 0;
    for (int32_t i = 0; i < s.lineDefCount; i++) {
        const LineDef& l = s.lineDefs[i];
        if (l.startVertex >= (uint32_t)s.vertexCount || l.endVertex >= (uint32_t)s.vertexCount)
            return "linedef " + std::to_string(i) + " has a vertex out of range";
        if (withoutSides && l.frontSide == LINE_SIDE_NONE && l.backSide == LINE_SIDE_NONE) {
            ++*withoutSides;
            continue;
        }
        // A missing first side is reported here too, so a line that has only a second side fails
        // even when withoutSides is given.
        if (l.frontSide >= (uint32_t)s.sideDefCount)
            return "linedef " + std::to_string(i) + " has no valid first side";
        if (l.backSide != LINE_SIDE_NONE && l.backSide >= (uint32_t)s.sideDefCount)
            return "linedef " + std::to_string(i) + " has a second side out of range";
    }
    for (int32_t i = 0; i < s.sideDefCount; i++)
        if (s.sideDefs[i].sector >= (uint32_t)s.sectorCount)
            return "sidedef " + std::to_string(i) + " has a sector out of range";
    return "";
}

std::string CheckSectorsClosed(const std::vector<int32_t>& only)
{
    // balance[sector][vertex]: sides of the sector leaving the vertex less
    // those arriving, walking each side with its sector on the right.
    std::map<uint32_t, std::map<uint32_t, int>> balance;
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        if (l.frontSide != LINE_SIDE_NONE) {
            uint32_t s = gLevel.sideDefs[l.frontSide].sector;
            balance[s][l.startVertex]++, balance[s][l.endVertex]--;
        }
        if (l.backSide != LINE_SIDE_NONE) {
            uint32_t s = gLevel.sideDefs[l.backSide].sector;
            // The back side runs against the line, hence the swapped signs; a line with the same
            // sector on both sides cancels itself out.
            balance[s][l.endVertex]++, balance[s][l.startVertex]--;
        }
    }
    for (auto& [sector, vertexes] : balance)
        for (auto& [vertex, n] : vertexes)
            if (n != 0 && (only.empty() || std::find(only.begin(), only.end(), (int32_t)sector) != only.end()))
                return "sector " + std::to_string(sector) + " is open at vertex " + std::to_string(vertex);
    return "";
}

void CopyRoomToBuffer(int16_t width, int16_t length, int16_t ceiling)
{
    // LoadSketch draws only into gLevel, so the level is set aside as a copy and put back once the
    // room is in the buffer.
    ObjectSet keep{};
    CopyObjectSet(&keep, &gLevel);
    Sketch k;
    int s = k.Sector(0, ceiling);
    k.Loop({k.V(0, 0), k.V(0, length), k.V(width, length), k.V(width, 0)}, s);
    LoadSketch(k);
    IndexNode* lines = MakeList({0, 1, 2, 3});
    CopySelection(gCopyBuffer, &gLevel, OBJ_LINEDEFS, lines, 0, 0, 203);
    FreeIndexList(&lines);
    FreeObjectSet(&gLevel);
    CopyObjectSet(&gLevel, &keep);
    FreeObjectSet(&keep);
}

// The values {0, 1, 2} make the list 2, 1, 0, and ListValues gives it back in that order. The
// caller frees the list with FreeIndexList.
IndexNode* MakeList(const std::vector<uint32_t>& values)
{
    IndexNode* head = nullptr;
    for (uint32_t v : values)
        PushIndex(&head, v);
    return head;
}

std::vector<uint32_t> ListValues(const IndexNode* head)
{
    std::vector<uint32_t> values;
    for (; head; head = head->next)
        values.push_back(head->value);
    return values;
}

// Only the records count here: a change in any field or in their order shows, while the level's
// bounds and mapFormat are not compared.
std::string LevelBytes()
{
    std::string bytes;
    auto add = [&](const void* p, size_t n) { bytes.append((const char*)p, n); };
    add(gLevel.things, gLevel.thingCount * sizeof(Thing));
    add(gLevel.lineDefs, gLevel.lineDefCount * sizeof(LineDef));
    add(gLevel.sideDefs, gLevel.sideDefCount * sizeof(SideDef));
    add(gLevel.vertexes, gLevel.vertexCount * sizeof(Vertex));
    add(gLevel.sectors, gLevel.sectorCount * sizeof(Sector));
    return bytes;
}

void AnswerWindow(const char* title, bool first)
{
    HeadlessAnswerWith(title, [first](HWND) { HeadlessKey(first ? VK_RETURN : VK_ESCAPE); });
}
