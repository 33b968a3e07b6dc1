// shape_dialogs.cpp - the prefab and door dialogs and the prefab commands
// that run the tools after them, driven as a mapper does on MAP01.
#include <functional>
#include <set>
#include <vector>
#include <string>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/controltexture.h"
#include "common/dialoghooks.h"
#include "platform/backend.h"
#include "mapview/inputpoll.h"
#include "mapview/viewstate.h"
#include "core/locate.h"
#include "core/wad.h"
#include "objedit/shapedialogs.h"
#include "edittools/shapes.h"
#include "edittools/stairs.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/snapshot.h"
#include "platform/window.h"
#include "testsupport/toolsfixture.h"

namespace {

// Drives the modal prefab, door, stair and slope dialogs through handlers queued under their
// template names. An Ask function blocks while the handler types and clicks, then hands the
// numbers back through its pointers, and the test checks them afterwards. Handlers therefore have
// to be queued before the call, and what they read is carried out in captured locals. Some values
// travel through the globals gTextureControl and gEditorSettings.shapeParams instead. Previews are
// judged by the number of distinct colours in their drawn pixels.
std::string DialogText(HWND dlg, int id)
{
    char text[200] = "";
    GetDlgItemText(dlg, id, text, sizeof text);
    return text;
}

}  // namespace

class ShapeDialogTest : public ToolTest { };

TEST_F(ShapeDialogTest, LightRangeAndBothValuePairsKept)
{
    UseBlankLevel();
    int polygon = 0;
    // The width of 128 and the 8 sides differ because both appear in field 1248, depending on the
    // chosen shape; the text then tells which pair is showing.
    int16_t width = 128, length = 96, sides = 8, radius = 128, theme = 0, depth = 24, angle = 0;
    std::string info, lengthLabel;
    int previewColours = 0;
    HeadlessAnswerWith("InputPrefabSpecs", [&](HWND dlg) {
        info = DialogText(dlg, 1177);
        HeadlessSetEditText(dlg, 1257, "256");
        // The error box opens inside the OK click, so its answer must be queued before that click.
        HeadlessAnswer("VoskHelpPlain", IDOK);  // "Range Error"
        HeadlessClickControl(dlg, IDOK);        // refused: the dialog stays
        HeadlessSetEditText(dlg, 1257, "255");
        HeadlessClickControl(dlg, 1146);  // polygon: its own numbers
        lengthLabel = DialogText(dlg, 1169);
        // This 12 is a number of sides. Going to the rectangle and back must bring up 128 and then
        // 12 again, which fails if the two shapes share one stored value.
        HeadlessSetEditText(dlg, 1248, "12");
        HeadlessClickControl(dlg, 1145);  // and back: the rectangle's
        EXPECT_EQ(DialogText(dlg, 1248), "128");
        HeadlessClickControl(dlg, 1146);
        EXPECT_EQ(DialogText(dlg, 1248), "12");
        HeadlessClickControl(dlg, 1137);  // Sunken Pool
        // The outline preview: a 12-sided polygon on the filled frame.
        HWND preview = GetDlgItem(dlg, 1289);
        // Painting is forced here so that the pixels read below show the current settings and not
        // an earlier picture.
        UpdateWindow(preview);
        std::string path = std::string(VOSK_BINARY_DIR) + "/objedit/prefab-preview.png";
        SaveWindowPng(preview, path.c_str());
        const auto& px = GetWindowFramebuffer(preview)->pixels;
        // An empty frame would hold a single colour, so two or more mean that an outline was
        // drawn.
        previewColours = (int)std::set<uint32_t>(px.begin(), px.end()).size();
        HeadlessClickControl(dlg, IDOK);
    });
    ASSERT_EQ(AskPrefabSpecs(window, &polygon, &width, &length, &sides, &radius, &theme, &depth, &angle, 7), 1);
    EXPECT_EQ(info, "You are currently inside\nsector 7");
    EXPECT_EQ(lengthLabel, "Radius");
    EXPECT_GE(previewColours, 2) << "fill and outline";
    EXPECT_EQ(polygon, 1);
    EXPECT_EQ(sides, 12);
    // The shared field read 12 when OK was pressed, and the rectangle's width must not have taken
    // it.
    EXPECT_EQ(width, 128);
    EXPECT_EQ(theme, THEME_SUNKEN_POOL);
    // The light has no parameter in the call; it comes back through the texture settings.
    EXPECT_EQ(gTextureControl.sectorLight, 255);
    // Exactly one error box: 256 was refused and 255, the top of the range, was accepted.
    EXPECT_EQ(HeadlessCountLog("dialog", "VoskHelpPlain"), 1);
}

TEST_F(ShapeDialogTest, AltRPlacesASunkenPoolInTheSectorUnderThePointer)
{
    UseFreedoom2Level("MAP01");
    int32_t px = 0, py = 0;
    // Type 1 is the player 1 start, a point that lies inside a playable sector. The loop has no
    // break, so the last match would win.
    for (int32_t i = 0; i < gLevel.thingCount; i++)
        if (gLevel.things[i].type == 1)
            px = gLevel.things[i].x, py = gLevel.things[i].y;
    // The view is centred before SX and SY turn the map point into a pointer position.
    gViewOriginX = px, gViewOriginY = py;
    const int32_t outer = GetSectorAtPoint(px, py, 0);
    // The number is used as an array index further down, so the test stops here if the point lies
    // in no sector.
    ASSERT_GE(outer, 0);
    gEditorSettings.toolContinue = 0;
    SetCursorClientPos(window, SX(px), SY(py));
    std::string info;
    HeadlessAnswerWith("InputPrefabSpecs", [&](HWND dlg) {
        info = DialogText(dlg, 1177);
        HeadlessClickControl(dlg, 1145);
        HeadlessSetEditText(dlg, 1248, "32");
        HeadlessSetEditText(dlg, 1249, "32");
        HeadlessClickControl(dlg, 1137);
        HeadlessClickControl(dlg, IDOK);
    });
    // Both clicks are set up before the command, since InsertPrefabShape runs the dialog and then
    // the drawing tool before it returns.
    Click(px, py);
    Click(px, py);
    int32_t sectors = gLevel.sectorCount;
    CursorToClient(nullptr);  // the command reads the pointer first
    EXPECT_EQ(InsertPrefabShape(window, 1), 1);
    EXPECT_EQ(info, "You are currently inside\nsector " + std::to_string(outer));
    // New sectors are added at the end, so the old count is the index of the pool. The check stops
    // the test before that index is used on a level that did not grow.
    ASSERT_EQ(gLevel.sectorCount, sectors + 1);
    // 24 is the depth the dialog offers when the handler leaves that field alone.
    EXPECT_EQ(gLevel.sectors[sectors].floorHeight, gLevel.sectors[outer].floorHeight - 24);
    // Flat names fill up to eight bytes and need not end in a zero, so exactly seven characters
    // are taken.
    EXPECT_EQ(std::string(gLevel.sectors[sectors].floorFlat, 7), "MFLR8_3");
    EXPECT_EQ(CheckReferences(), "");
    EXPECT_EQ(CheckSectorsClosed(), "");
}

TEST_F(ShapeDialogTest, StairsHigherThanTheRoomAreRefusedAndTwelveStepsTaken)
{
    UseBlankLevel();
    // p points into the global settings, so the dialog's results are read from the same array it
    // was given.
    int16_t* p = gEditorSettings.shapeParams;
    p[STAIR_TYPE] = 0;
    int previewColours = 0;
    HeadlessAnswerWith("InputStairSpecs", [&](HWND dlg) {
        HeadlessSetEditText(dlg, 1248, "0");
        HeadlessSetEditText(dlg, 1249, "200");
        HeadlessSetEditText(dlg, 1250, "16");
        HeadlessSetEditText(dlg, 1251, "16");
        // The stairs are already too high at this point, yet only the range error has an answer
        // queued: the light is checked before the height.
        HeadlessSetEditText(dlg, 1258, "256");
        HeadlessAnswer("VoskHelpPlain", IDOK);  // "Range Error"
        HeadlessClickControl(dlg, IDOK);
        HeadlessSetEditText(dlg, 1258, "255");
        HeadlessAnswer("The stairs are too high", IDOK);
        HeadlessClickControl(dlg, IDOK);  // 256 > 200: refused
        // 12 steps of 16 make 192, which fits under the ceiling of 200.
        HeadlessSetEditText(dlg, 1250, "12");
        HWND preview = GetDlgItem(dlg, 1289);
        UpdateWindow(preview);
        std::string path = std::string(VOSK_BINARY_DIR) + "/objedit/stair-preview.png";
        SaveWindowPng(preview, path.c_str());
        const auto& px = GetWindowFramebuffer(preview)->pixels;
        previewColours = (int)std::set<uint32_t>(px.begin(), px.end()).size();
        HeadlessClickControl(dlg, IDOK);
    });
    ASSERT_EQ(AskStairSpecs(window, p, -1), 1);
    EXPECT_EQ(p[STAIR_STEPS], 12);
    EXPECT_EQ(p[STAIR_CEILING], 200);
    EXPECT_EQ(p[STAIR_LIGHT], 255);
    EXPECT_GE(previewColours, 2);
    EXPECT_EQ(HeadlessCountLog("dialog", "VoskHelpPlain"), 1);
    EXPECT_EQ(HeadlessCountLog("message", "The stairs are too high\nSector height=200\nStair height=256"), 1);
}

TEST_F(ShapeDialogTest, TheSlopeDialogKeepsBothGroupsAndTheFlatTopNeedsTwoSections)
{
    UseBlankLevel();
    int16_t* p = gEditorSettings.shapeParams;
    // Both groups get known values first. The arch's 40 sections and the dome's 8 sides take turns
    // in field 1248, so the text there shows which group is active.
    p[SLOPE_TYPE] = 1, p[SLOPE_SECTIONS] = 40, p[DOME_SIDES] = 8, p[DOME_SECTIONS] = 1, p[DOME_FLAT_TOP] = 0;
    std::string sectionsLabel;
    HeadlessAnswerWith("InputSlopedSpecs", [&](HWND dlg) {
        HeadlessSetEditText(dlg, 1248, "20");  // the arch's sections
        HeadlessClickControl(dlg, 1139);       // Dome Floor: its own fields
        sectionsLabel = DialogText(dlg, 1171);
        EXPECT_EQ(DialogText(dlg, 1248), "8");
        HeadlessClickControl(dlg, 1056);  // flat top: 1 section becomes 2
        EXPECT_EQ(DialogText(dlg, 1251), "2");
        HeadlessClickControl(dlg, 1136);  // back to the arch: 20 kept
        EXPECT_EQ(DialogText(dlg, 1248), "20");
        // The dome is chosen again before OK, so the type returned is 4 while the arch's 20
        // sections must still be stored.
        HeadlessClickControl(dlg, 1139);
        HeadlessClickControl(dlg, IDOK);
    });
    ASSERT_EQ(AskSlopedSpecs(window, p), 1);
    EXPECT_EQ(sectionsLabel, " # Sections");
    EXPECT_EQ(p[SLOPE_TYPE], 4);
    EXPECT_EQ(p[SLOPE_SECTIONS], 20);
    // The 2 set by the flat top click is kept as the real value, not just shown in the field.
    EXPECT_EQ(p[DOME_SECTIONS], 2);
    EXPECT_EQ(p[DOME_FLAT_TOP], 1);
}

namespace {

// The distinct colours of a preview frame as drawn now.
std::set<uint32_t> FrameColours(HWND dlg, int id)
{
    // A missing frame gives an empty set, so a check for a least number of colours fails instead
    // of reading a null window.
    HWND frame = GetDlgItem(dlg, id);
    if (!frame)
        return {};
    UpdateWindow(frame);
    const auto& px = GetWindowFramebuffer(frame)->pixels;
    return std::set<uint32_t>(px.begin(), px.end());
}

}  // namespace

TEST_F(ShapeDialogTest, TheGraphicsButtonsShowTheirNamesAndPictures)
{
    UseFreedoom2Level("MAP01");
    TextureControl& t = gTextureControl;
    // The names must be in the settings before the dialog opens, because its buttons take their
    // text from there.
    snprintf(t.upperTexture, sizeof t.upperTexture, "STARTAN3");
    snprintf(t.floorFlat, sizeof t.floorFlat, "FLOOR4_8");
    snprintf(t.poolSide, sizeof t.poolSide, "BROWN1");
    snprintf(t.lightTopBottom, sizeof t.lightTopBottom, "CEIL3_5");
    int polygon = 0;
    // The theme starts as the pool, so the pool side has a graphic while the object ceiling has
    // none.
    int16_t width = 128, length = 96, sides = 8, radius = 128, theme = THEME_SUNKEN_POOL, depth = 24, angle = 0;
    HeadlessAnswerWith("InputPrefabSpecs", [&](HWND dlg) {
        EXPECT_EQ(DialogText(dlg, 1024), "STARTAN3");
        EXPECT_EQ(DialogText(dlg, 1028), "FLOOR4_8");
        EXPECT_EQ(DialogText(dlg, 1029), "BROWN1");
        EXPECT_EQ(DialogText(dlg, 1030), "-");  // a pool has no object ceiling
        // A wall texture, a flat and the pool's side: pictures of many colours.
        for (int frame : {1280, 1284, 1285})
            EXPECT_GE(FrameColours(dlg, frame).size(), 8u) << frame;
        // The disabled button's frame is plain light grey.
        std::set<uint32_t> grey = FrameColours(dlg, 1286);
        EXPECT_LE(grey.size(), 2u);
        for (int frame : {1280, 1284}) {
            // The pictures are written out for a person to look at; no check reads them.
            std::string path =
                std::string(VOSK_BINARY_DIR) + "/objedit/prefab-graphic-" + std::to_string(frame) + ".png";
            SaveWindowPng(GetDlgItem(dlg, frame), path.c_str());
        }
        // Light Box: the ceiling frame gets the light flat, the side goes grey.
        HeadlessClickControl(dlg, 1139);
        EXPECT_EQ(DialogText(dlg, 1029), "-");
        EXPECT_EQ(DialogText(dlg, 1030), std::string("CEIL3_5"));
        EXPECT_GE(FrameColours(dlg, 1286).size(), 8u);
        EXPECT_LE(FrameColours(dlg, 1285).size(), 2u);
        HeadlessClickControl(dlg, IDCANCEL);
    });
    EXPECT_EQ(AskPrefabSpecs(window, &polygon, &width, &length, &sides, &radius, &theme, &depth, &angle, 0), 0);

    // The door's three graphics.
    snprintf(t.doorTexture, sizeof t.doorTexture, "BIGDOOR2");
    int16_t doorWidth = 16, doorLength = 128, doorAngle = 0;
    // Cancelling is enough, since only the names and pictures are of interest, and it makes the
    // call return 0.
    HeadlessAnswerWith("InputDoorSpecs", [&](HWND dlg) {
        EXPECT_EQ(DialogText(dlg, 1024), "BIGDOOR2");
        for (int frame : {1280, 1281, 1282})
            EXPECT_GE(FrameColours(dlg, frame).size(), 4u) << frame;
        HeadlessClickControl(dlg, IDCANCEL);
    });
    EXPECT_EQ(AskDoorSpecs(window, &doorWidth, &doorLength, &doorAngle, 0), 0);
}

// F1 and the Help button of each shape dialog open its help page; the
// dialog stays open for the numbers.
TEST_F(ShapeDialogTest, EachShapeDialogHasItsHelpPage)
{
    UseBlankLevel();
    std::vector<std::string> topics;
    // The hook below is a plain function pointer, so its lambda cannot capture anything. A static
    // pointer can be used without a capture and leads it to the local list.
    static std::vector<std::string>* sTopics;
    sTopics = &topics;
    auto saved = gDialogHooks.showHelpTopic;
    // A null topic is recorded as text, because a std::string must not be built from a null
    // pointer.
    gDialogHooks.showHelpTopic = [](const char* topic) { sTopics->push_back(topic ? topic : "(none)"); };
    int polygon = 0;
    int16_t width = 128, length = 96, sides = 8, radius = 128, theme = 0, depth = 24, angle = 0;
    int16_t* p = gEditorSettings.shapeParams;
    struct Case {
        const char* dialog;
        std::function<int()> ask;
        const char* topic;
    } cases[] = {
        {"InputPrefabSpecs",
         [&] { return AskPrefabSpecs(window, &polygon, &width, &length, &sides, &radius, &theme, &depth, &angle, 0); },
         "Object Menu Options Rectangle Stairs Teleports"},
        {"InputDoorSpecs", [&] { return AskDoorSpecs(window, &width, &length, &angle, 0); },
         "Object Menu Options Rectangle Stairs Teleports"},
        {"InputStairSpecs", [&] { return AskStairSpecs(window, p, 0); },
         "Object Menu Options Rectangle Stairs Teleports"},
        {"InputSlopedSpecs", [&] { return AskSlopedSpecs(window, p); }, "Prefab Slopes Tunnels Domes and Pits "},
    };
    for (const Case& c : cases) {
        topics.clear();
        bool stayed = false;
        std::string dialog;
        // The key, the step and Escape are queued here and played back in this order once c.ask()
        // has opened the dialog.
        HeadlessKey(VK_F1);
        HeadlessStep([&] {
            // The step receives no window, so it takes the active one. Its template name is
            // compared later, which also shows that F1 left the dialog in front.
            HWND dlg = GetActiveWindow();
            dialog = GetDialogTemplateName(dlg);
            HeadlessClickControl(dlg, IDHELP);
            stayed = IsWindow(dlg) && IsWindowVisible(dlg);
        });
        HeadlessKey(VK_ESCAPE);
        EXPECT_EQ(c.ask(), 0) << c.dialog;
        EXPECT_EQ(dialog, c.dialog);
        EXPECT_TRUE(stayed) << c.dialog;
        // Two equal entries are expected, one from F1 and one from the Help button, and the text
        // must match to the last character, including a space at the end.
        EXPECT_EQ(topics, std::vector<std::string>(2, c.topic)) << c.dialog;
    }
    // The hook is global and would otherwise go on writing to a list that ends with this test.
    gDialogHooks.showHelpTopic = saved;
}
