// pack_polyobjects.cpp - Pack Sectors on a small Hexen-format level drawn
// here: the sectors that hold a polyobject's anchor and start spot keep
// their own number and sidedefs, however much they look like another.
#include <gtest/gtest.h>

#include <set>

#include "checks/cleanup.h"
#include "checks_fixture.h"
#include "common/appstate.h"
#include "core/gamedefs.h"
#include "core/iwad.h"
#include "core/levelformat.h"
#include "core/locate.h"
#include "core/wad.h"
#include "platform/dialog.h"
#include "platform/headless.h"

namespace {

// Four rooms 256 square, alike in every field Pack Sectors compares: room
// 0 (sector 0) is the player's, room 1 holds the start spot of polyobject
// 1, room 2 its anchor and its lines (the box QRST, one-sided, facing out
// into room 2), room 3 nothing special.
const AsciiLevel kFourRooms = {
    {"A   B E   F I   J M   N", "", "             Q R", "             T S", "D   C H   G L   K P   O"},
    {"AB 0 -", "BC 0 -", "CD 0 -", "DA 0 -", "EF 1 -", "FG 1 -", "GH 1 -", "HE 1 -", "IJ 2 -", "JK 2 -",
     "KL 2 -", "LI 2 -", "MN 3 -", "NO 3 -", "OP 3 -", "PM 3 -", "QT 2 -", "TS 2 -", "SR 2 -", "RQ 2 -"},
    4,
};

void AddThing(uint16_t type, int32_t x, int32_t y, uint16_t angle)
{
    Thing t{};
    t.x = x, t.y = y, t.type = type, t.angle = angle, t.flags = 7;
    AppendThing(&gLevel, &t);
}

// The sectors the sidedefs of linedefs first .. first + 3 belong to.
std::set<uint32_t> RoomSectors(int first)
{
    std::set<uint32_t> out;
    for (int L = first; L < first + 4; L++)
        out.insert(gLevel.sideDefs[gLevel.lineDefs[L].frontSide].sector);
    return out;
}

class PackPolyObjects : public ::testing::Test {
protected:
    void SetUp() override { ResetChecksForTest(); }
    void TearDown() override
    {
        SelectGameTables(2, 0);
        gMapFormat = 2;
    }
};

TEST_F(PackPolyObjects, PackSectorsKeepsEveryPolyobjectSectorInHexenFormat)
{
    struct Case {
        bool hexen;
        int32_t sectorsAfter;
    };
    for (Case c : {Case{true, 3}, Case{false, 1}}) {
        SCOPED_TRACE(c.hexen ? "Hexen format" : "Doom format");
        SelectGameTables(c.hexen ? 4 : 2, c.hexen);
        gMapFormat = c.hexen ? 4 : 2;
        BuildAsciiLevel(kFourRooms, &gLevel);
        gLevel.mapFormat = c.hexen ? MAP_FORMAT_HEXEN : MAP_FORMAT_DOOM;
        gLevel.lineDefs[16].special = 1;  // Polyobj_StartLine of polyobject 1
        gLevel.lineDefs[16].args[0] = 1;
        AddThing(1, 128, -128, 0);     // player 1 in room 0
        AddThing(3001, 512, -128, 1);  // the start spot of polyobject 1 in room 1
        AddThing(3000, 800, -224, 1);  // its anchor in room 2
        HeadlessAnswer("pack all the Sectors", IDYES);
        HeadlessAnswer("Packed", 1);
        PackSectors(nullptr);
        EXPECT_EQ(0, HeadlessUnusedAnswers());
        ASSERT_EQ(c.sectorsAfter, gLevel.sectorCount);
        const uint32_t spot = (uint32_t)GetThingSector(1), anchor = (uint32_t)GetThingSector(2);
        if (c.hexen) {
            // Rooms 1 and 2 and the polyobject's lines keep sectors of their
            // own; room 3 joined room 0.
            EXPECT_EQ(std::set<uint32_t>{spot}, RoomSectors(4));
            EXPECT_EQ(std::set<uint32_t>{anchor}, RoomSectors(8));
            EXPECT_EQ(std::set<uint32_t>{anchor}, RoomSectors(16));
            EXPECT_EQ(RoomSectors(0), RoomSectors(12));
            EXPECT_EQ(3u, (std::set<uint32_t>{*RoomSectors(0).begin(), spot, anchor}).size());
        } else {
            EXPECT_EQ(RoomSectors(0), RoomSectors(4));
            EXPECT_EQ(RoomSectors(0), RoomSectors(8));
        }
    }
}

}  // namespace
