// The player 1 start the save offers on a level without one: in the middle
// of the level when a player has room there, else at the nearest place in a
// sector with room, never in the void or on a line; the level then plays.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "common/msgwindow.h"
#include "core/locate.h"
#include "core/wad.h"
#include "edittools/drawsectors.h"
#include "platform/headless.h"
#include "shell/savecommands.h"
#include "testsupport/levelfixture.h"
#include "testsupport/playtest.h"

namespace {

constexpr double kPlayerRadius = 16;

// The level's player 1 starts.
std::vector<const Thing*> Player1Starts()
{
    std::vector<const Thing*> starts;
    for (int32_t i = 0; i < gLevel.thingCount; i++)
        if (gLevel.things[i].type == 1)
            starts.push_back(&gLevel.things[i]);
    return starts;
}

// The distance from (x, y) to the nearest linedef.
double DistanceToNearestLine(double x, double y)
{
    int32_t nearest = GetNearestLineDef(&gLevel, x, y);
    if (nearest < 0)
        return INFINITY;
    const LineDef& l = gLevel.lineDefs[nearest];
    return DistanceToSegment(x, y, gLevel.vertexes[l.startVertex], gLevel.vertexes[l.endVertex]);
}

// A one-sided room, its lower left corner at (x, y).
void Room(Sketch& k, int16_t x, int16_t y, int16_t width, int16_t length)
{
    int s = k.Sector(0, 128);
    k.Loop({k.V(x, y), k.V(x, (int16_t)(y + length)), k.V((int16_t)(x + width), (int16_t)(y + length)),
            k.V((int16_t)(x + width), y)},
           s);
}

struct StartCase {
    const char* name;  // the name of the test
    std::function<void(Sketch&)> draw;
    bool centreHasRoom;  // the start stays in the middle of the bounds
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

const StartCase kStartCases[] = {
    // A lone room: its middle.
    {"LoneRoom", [](Sketch& k) { Room(k, 0, 0, 512, 512); }, true},
    // An L-shaped room, the middle of its bounds in the void.
    {"LShapedRoom",
     [](Sketch& k) {
         int s = k.Sector(0, 128);
         k.Loop({k.V(0, 0), k.V(0, 512), k.V(128, 512), k.V(128, 128), k.V(512, 128), k.V(512, 0)}, s);
     },
     false},
    // Two rooms apart, the middle in the void between them.
    {"TwoRoomsApart",
     [](Sketch& k) {
         Room(k, 0, 0, 256, 256);
         Room(k, 512, 0, 256, 256);
     },
     false},
    // A figure 8: two rooms sharing the vertex in the middle.
    {"FigureEight",
     [](Sketch& k) {
         int a = k.Sector(0, 128), b = k.Sector(0, 128);
         int shared = k.V(256, 256);
         k.Loop({k.V(0, 0), k.V(0, 256), shared, k.V(256, 0)}, a);
         k.Loop({shared, k.V(256, 512), k.V(512, 512), k.V(512, 256)}, b);
     },
     false},
    // A room beside a lone line that starts in the middle.
    {"RoomBesideALoneLine",
     [](Sketch& k) {
         Room(k, 0, 0, 256, 256);
         k.Line(k.V(128, 384), k.V(128, 768), 0);
     },
     false},
};

class PlayerStart : public ::testing::TestWithParam<StartCase> {
protected:
    void SetUp() override { ResetEditToolsForTest(); }
};

TEST_P(PlayerStart, GoesWhereAPlayerHasRoomInASector)
{
    Sketch k;
    GetParam().draw(k);
    LoadSketch(k);
    ComputeObjectSetBounds(&gLevel);
    int32_t midX = (gLevel.maxX - gLevel.minX) / 2 + gLevel.minX;
    int32_t midY = (gLevel.maxY - gLevel.minY) / 2 + gLevel.minY;
    HeadlessAnswer("No Player 1", MSGW_BUTTON1);
    EXPECT_EQ(1, CheckPlayer1Start(nullptr));
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    std::vector<const Thing*> starts = Player1Starts();
    ASSERT_EQ(1u, starts.size());
    const Thing& start = *starts[0];
    SCOPED_TRACE("the start at " + std::to_string(start.x) + ", " + std::to_string(start.y));
    EXPECT_GE(GetThingSector((int32_t)(starts[0] - gLevel.things)), 0) << "in the void";
    EXPECT_GT(DistanceToNearestLine(start.x, start.y), kPlayerRadius) << "on a line";
    if (GetParam().centreHasRoom) {
        EXPECT_EQ(midX, start.x);
        EXPECT_EQ(midY, start.y);
    }
    ExpectSavesAndPlays();
}

INSTANTIATE_TEST_SUITE_P(Levels, PlayerStart, ::testing::ValuesIn(kStartCases),
                         [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// A level without a sector has no place in one: the start stays in the
// middle of the bounds, as the question says.
TEST(PlayerStartWithoutSectors, StaysInTheMiddle)
{
    ResetEditToolsForTest();
    Sketch k;
    k.Line(k.V(0, 0), k.V(256, 0), -1);
    k.Line(k.V(0, 256), k.V(256, 256), -1);
    LoadSketch(k);
    HeadlessAnswer("No Player 1", MSGW_BUTTON1);
    EXPECT_EQ(1, CheckPlayer1Start(nullptr));
    std::vector<const Thing*> starts = Player1Starts();
    ASSERT_EQ(1u, starts.size());
    EXPECT_EQ(128, starts[0]->x);
    EXPECT_EQ(128, starts[0]->y);
}

}  // namespace
