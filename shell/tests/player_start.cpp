// The player 1 start the save offers on a level without one: in the middle
// of the level when a player has room there, else at the nearest place in a
// sector with room, never in the void or where its box touches a line; the
// level then plays. Where no sector has room for a player, the question
// says so and no start is added.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "common/msgwindow.h"
#include "core/locate.h"
#include "core/wad.h"
#include "edittools/drawsectors.h"
#include "platform/dialog.h"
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

// The largest distance along an axis from (x, y) to the nearest point of
// the nearest linedef: a box of half side h round the point touches no line
// when it is above h. The distance along the line is convex, so a search
// by thirds finds its least.
double BoxDistanceToNearestLine(double x, double y)
{
    double nearest = INFINITY;
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const Vertex& a = gLevel.vertexes[gLevel.lineDefs[i].startVertex];
        const Vertex& b = gLevel.vertexes[gLevel.lineDefs[i].endVertex];
        auto at = [&](double t) {
            return std::max(std::fabs(a.x + t * (b.x - a.x) - x), std::fabs(a.y + t * (b.y - a.y) - y));
        };
        double low = 0, high = 1;
        for (int step = 0; step < 100; step++) {
            double m1 = low + (high - low) / 3, m2 = high - (high - low) / 3;
            if (at(m1) < at(m2))
                high = m2;
            else
                low = m1;
        }
        nearest = std::min(nearest, at((low + high) / 2));
    }
    return nearest;
}

// A one-sided room, its lower left corner at (x, y).
void Room(Sketch& k, int16_t x, int16_t y, int16_t width, int16_t length)
{
    int s = k.Sector(0, 128);
    k.Loop({k.V(x, y), k.V(x, (int16_t)(y + length)), k.V((int16_t)(x + width), (int16_t)(y + length)),
            k.V((int16_t)(x + width), y)},
           s);
}

// A closed corridor 40 units wide (28 across and 28 down) running at 45
// degrees from (x, y) for `along` units each way: a circle of a player's
// radius fits in it, the player's box does not.
void DiagonalCorridor(Sketch& k, int16_t x, int16_t y, int16_t along)
{
    int s = k.Sector(0, 128);
    k.Loop({k.V(x, y), k.V((int16_t)(x + along), (int16_t)(y + along)),
            k.V((int16_t)(x + along + 28), (int16_t)(y + along - 28)), k.V((int16_t)(x + 28), (int16_t)(y - 28))},
           s);
}

enum StartPlace {
    IN_THE_MIDDLE,  // the start stays in the middle of the bounds
    NEAR_THE_MIDDLE,
    NO_ROOM,  // the question says no sector has room; no start
};

struct StartCase {
    const char* name;  // the name of the test
    std::function<void(Sketch&)> draw;
    StartPlace place;
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

const StartCase kStartCases[] = {
    // A lone room: its middle.
    {"LoneRoom", [](Sketch& k) { Room(k, 0, 0, 512, 512); }, IN_THE_MIDDLE},
    // A room just wide enough for the player's box.
    {"NarrowRoom", [](Sketch& k) { Room(k, 0, 0, 34, 512); }, IN_THE_MIDDLE},
    // An L-shaped room, the middle of its bounds in the void.
    {"LShapedRoom",
     [](Sketch& k) {
         int s = k.Sector(0, 128);
         k.Loop({k.V(0, 0), k.V(0, 512), k.V(128, 512), k.V(128, 128), k.V(512, 128), k.V(512, 0)}, s);
     },
     NEAR_THE_MIDDLE},
    // Two rooms apart, the middle in the void between them.
    {"TwoRoomsApart",
     [](Sketch& k) {
         Room(k, 0, 0, 256, 256);
         Room(k, 512, 0, 256, 256);
     },
     NEAR_THE_MIDDLE},
    // A figure 8: two rooms sharing the vertex in the middle.
    {"FigureEight",
     [](Sketch& k) {
         int a = k.Sector(0, 128), b = k.Sector(0, 128);
         int shared = k.V(256, 256);
         k.Loop({k.V(0, 0), k.V(0, 256), shared, k.V(256, 0)}, a);
         k.Loop({shared, k.V(256, 512), k.V(512, 512), k.V(512, 256)}, b);
     },
     NEAR_THE_MIDDLE},
    // A room beside a lone line that starts in the middle.
    {"RoomBesideALoneLine",
     [](Sketch& k) {
         Room(k, 0, 0, 256, 256);
         k.Line(k.V(128, 384), k.V(128, 768), 0);
     },
     NEAR_THE_MIDDLE},
    // The middle of the bounds inside a 40-unit diagonal corridor, a room
    // beside it: the start goes into the room.
    {"DiagonalCorridorBesideARoom",
     [](Sketch& k) {
         DiagonalCorridor(k, 0, 0, 1024);
         Room(k, 700, 0, 256, 256);
     },
     NEAR_THE_MIDDLE},
    // A wall drawn before its room: its sector faces open ground.
    {"LoneWall", [](Sketch& k) { k.Line(k.V(0, 0), k.V(256, 0), k.Sector(0, 128)); }, NO_ROOM},
    {"LoneWallUpright", [](Sketch& k) { k.Line(k.V(0, 0), k.V(0, 256), k.Sector(0, 128)); }, NO_ROOM},
    {"DiagonalCorridor", [](Sketch& k) { DiagonalCorridor(k, 0, 0, 512); }, NO_ROOM},
    {"RoomTooSmall", [](Sketch& k) { Room(k, 0, 0, 24, 24); }, NO_ROOM},
    // Lines without sides: no sector at all.
    {"NoSectors",
     [](Sketch& k) {
         k.Line(k.V(0, 0), k.V(256, 0), -1);
         k.Line(k.V(0, 256), k.V(256, 256), -1);
     },
     NO_ROOM},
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
    if (GetParam().place == NO_ROOM) {
        std::vector<std::string> lines;
        HeadlessAnswerWith("No Player 1", [&](HWND box) {
            auto* p = reinterpret_cast<MessageWindowParams*>(GetWindowLongPtr(box, DWLP_USER));
            for (int i = 0; p && i < p->lineCount; i++)
                lines.push_back(p->lines[i].text);
            EndDialog(box, 1);
        });
        EXPECT_EQ(0, CheckPlayer1Start(nullptr));
        EXPECT_EQ(0, HeadlessUnusedAnswers());
        EXPECT_EQ(lines, (std::vector<std::string>{
                             "No Player 1 found!", "", "No sector has room for a Player 1 Start yet:",
                             "a player needs 32 x 32 clear of every line", "", "(Required for Testing)"}));
        EXPECT_EQ(0, gLevel.thingCount) << "a start where no player can stand";
        return;
    }
    HeadlessAnswer("No Player 1", MSGW_BUTTON1);
    EXPECT_EQ(1, CheckPlayer1Start(nullptr));
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    std::vector<const Thing*> starts = Player1Starts();
    ASSERT_EQ(1u, starts.size());
    const Thing& start = *starts[0];
    SCOPED_TRACE("the start at " + std::to_string(start.x) + ", " + std::to_string(start.y));
    EXPECT_GE(GetThingSector((int32_t)(starts[0] - gLevel.things)), 0) << "in the void";
    EXPECT_GT(BoxDistanceToNearestLine(start.x, start.y), kPlayerRadius) << "the player's box touches a line";
    if (GetParam().place == IN_THE_MIDDLE) {
        EXPECT_EQ(midX, start.x);
        EXPECT_EQ(midY, start.y);
    }
    ExpectSavesAndPlays();
}

INSTANTIATE_TEST_SUITE_P(Levels, PlayerStart, ::testing::ValuesIn(kStartCases),
                         [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

}  // namespace
