// The turn keys and Rotate and Scale on the open level (freedoom2 MAP01)
// through the real main window; the status bar through the view keys, with
// and without a tool that waits for the mouse; the info line while
// something is selected; a level with shared sidedefs read with Auto Side
// Unpack on.
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "checks/passes.h"
#include "testsupport/playtest.h"
#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/msgdialog.h"
#include "mapview/view.h"
#include "mapview/viewstate.h"
#include "core/iwad.h"
#include "core/memory.h"
#include "mapview/statusbar.h"
#include "core/wad.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "shell/tests/shell_fixture.h"

namespace {

class RotateKeysRun : public EditorRunTest {
protected:
    void SetUp() override
    {
        EditorRunTest::SetUp();
        FirstRunAndClose();
    }
    static void Close()
    {
        HeadlessStep([] { PostMessage(gMainWindow, WM_CLOSE, 0, 0); });
    }
};

// The vertexes of a sector's linedefs.
std::set<uint32_t> SectorVertexes(int32_t sector)
{
    std::set<uint32_t> out;
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        for (uint32_t side : {l.frontSide, l.backSide})
            if (side != LINE_SIDE_NONE && gLevel.sideDefs[side].sector == (uint32_t)sector) {
                out.insert(l.startVertex);
                out.insert(l.endVertex);
            }
    }
    return out;
}

// A sector whose vertexes no other sector's linedef touches (a pillar or
// platform standing in a room): turning it leaves the rest of the level as
// it was.
int32_t FindFreeStandingSector()
{
    for (int32_t s = 0; s < gLevel.sectorCount; s++) {
        std::set<uint32_t> vertexes = SectorVertexes(s);
        if (vertexes.size() < 4)
            continue;
        bool alone = true;
        for (int32_t i = 0; i < gLevel.lineDefCount && alone; i++) {
            const LineDef& l = gLevel.lineDefs[i];
            if (!vertexes.count(l.startVertex) && !vertexes.count(l.endVertex))
                continue;
            bool own = false;
            for (uint32_t side : {l.frontSide, l.backSide})
                own |= side != LINE_SIDE_NONE && gLevel.sideDefs[side].sector == (uint32_t)s;
            alone = own;
        }
        if (alone)
            return s;
    }
    return -1;
}

std::string StatusText()
{
    char text[256] = "";
    SendMessage(gStatusBar, SB_GETTEXT, 0, (LPARAM)text);
    return text;
}

}  // namespace

// While Auto Tag waits for its click (Ctrl+T on linedef 7), L and the
// menu's Calculator are answered: the edit mode stays the tool's, the
// status line keeps the tool's text, and the calculator does not open,
// neither then nor after Esc has ended the tool.
TEST_F(RotateKeysRun, CommandsWhileAutoTagWaitsAreAnsweredWithTheTool)
{
    const std::string waiting = "Select Sector to have the same Tag   F1=Help";
    std::string status[2];
    uint16_t mode[2] = {0, 0};
    HeadlessType("l");
    HeadlessStep([] { gCurrentObject = 7; });
    HeadlessKeyDown(VK_CONTROL);
    HeadlessKey('T');
    HeadlessKeyUp(VK_CONTROL);
    HeadlessType("l");
    HeadlessStep([&] {
        status[0] = StatusText();
        mode[0] = gEditMode;
        PostMessage(gMainWindow, WM_COMMAND, 200, 0);  // Edit > Calculator
    });
    HeadlessStep([] {});
    HeadlessStep([&] { status[1] = StatusText(); });
    HeadlessKey(VK_ESCAPE);
    HeadlessStep([&] {
        mode[1] = gEditMode;
        gLevel.changes = gLevel.geometryChanges = 0;  // the tags given stay unsaved
    });
    Close();
    Run();
    EXPECT_TRUE(HeadlessFailures().empty());
    EXPECT_EQ(OBJ_SECTORS, mode[0]) << "L left the tool's mode alone";
    EXPECT_EQ(waiting, status[0]);
    EXPECT_EQ(waiting, status[1]);
    EXPECT_EQ(OBJ_LINEDEFS, mode[1]) << "the tool ended and put the mode back";
}

namespace {

// A view or grid key: a virtual key with its modifier, or a character typed.
struct ViewKey {
    const char* name;
    int modifier;  // VK_SHIFT, VK_CONTROL or 0
    int vk;        // 0: the name is typed
};
const ViewKey kViewKeys[] = {
    {"G", 0, 'G'},
    {"Shift+G", VK_SHIFT, 'G'},
    {"D", 0, 'D'},
    {"H", 0, 'H'},
    {"Shift+J", VK_SHIFT, 'J'},
    {"Ctrl+G", VK_CONTROL, 'G'},
    {"/", 0, 0},
    {"Z", 0, 'Z'},
    {"[", 0, 0},
    {"]", 0, 0},
    {"+", 0, 0},
    {"-", 0, 0},
    {"Home", 0, VK_HOME},
    {"End", 0, VK_END},
    {"Left", 0, VK_LEFT},
    {"Up", 0, VK_UP},
};

// The grid, the view and the scroll speed as the view keys change them.
std::string ViewWords()
{
    const EditorSettings& s = gEditorSettings;
    return std::to_string(gGridSize) + " " + std::to_string(s.gridDashed) + " " + std::to_string(s.gridShow) + " " +
           std::to_string(s.snapToGrid) + " " + std::to_string(gMapScale) + " " + std::to_string(gViewOriginX) + " " +
           std::to_string(gViewOriginY) + " " + std::to_string(s.mapScrollUnit);
}

// The status bar's scale, grid, speed and snap parts as they must read now.
std::string FieldsNow()
{
    char scale[32];
    FormatStatusScale(gMapScale, scale);
    return std::string(scale) + " | Grid " + std::to_string(gGridSize) + " | Speed " +
           std::to_string(gEditorSettings.mapScrollUnit) + " | " +
           (gEditorSettings.snapToGrid ? "Snap=ON" : "Snap=OFF");
}

// The same parts as the status bar shows them.
std::string FieldsShown()
{
    return StatusPart(3) + " | " + StatusPart(4) + " | " + StatusPart(5) + " | " + StatusPart(6);
}

// Presses a view key.
void PressViewKey(const ViewKey& k)
{
    if (k.modifier)
        HeadlessKeyDown(k.modifier);
    if (k.vk)
        HeadlessKey(k.vk);
    else
        HeadlessType(k.name);
    if (k.modifier)
        HeadlessKeyUp(k.modifier);
}

// A key with its modifier held.
void ChordKey(int modifier, int vk)
{
    HeadlessKeyDown(modifier);
    HeadlessKey(vk);
    HeadlessKeyUp(modifier);
}

// The view, the grid and the pointer each tool starts from: the level as
// it opened (the best fit) a fifth smaller and moved 100 pixels right, so
// that End changes the scale and the place, the pointer in the void west
// of the level.
struct StartView {
    float scale;
    double x, y;
    int32_t grid;
    EditorSettings settings;
    POINT inVoid, onVertex, onLine;
};
StartView gStart;

void NoteStartView()
{
    ComputeLevelBounds(&gLevel);
    gMapScale *= 0.8f;
    gViewOriginX -= 100 / gMapScale;
    gStart = StartView{gMapScale, gViewOriginX, gViewOriginY, gGridSize, gEditorSettings, {}, {}, {}};
    gStart.inVoid = POINT{MapToScreenX(gLevel.minX) - 100, MapToScreenY((gLevel.minY + gLevel.maxY) / 2)};
    const LineDef& l = gLevel.lineDefs[7];
    const Vertex &a = gLevel.vertexes[l.startVertex], &b = gLevel.vertexes[l.endVertex];
    gStart.onVertex = POINT{MapToScreenX(a.x), MapToScreenY(a.y)};
    gStart.onLine = POINT{MapToScreenX((a.x + b.x) / 2.0), MapToScreenY((a.y + b.y) / 2.0)};
}

void BackToStartView()
{
    gMapScale = gStart.scale;
    UpdateZoomClasses(gMapScale);
    gViewOriginX = gStart.x, gViewOriginY = gStart.y;
    gGridSize = (int16_t)gStart.grid;
    gEditorSettings = gStart.settings;
    FreeIndexList(&gSelection);
    RefreshStatusBar();
}

// A mode key, then the pointer on p.
void ModeAndPointer(const char* mode, POINT p)
{
    HeadlessType(mode);
    HeadlessMouseMove(gMainWindow, p.x, p.y);
}

// Misc > Rotate and Scale on linedef 7.
void StartRotateAndScale()
{
    ModeAndPointer("l", gStart.inVoid);
    HeadlessStep([] {
        gCurrentObject = 7;
        PostMessage(gMainWindow, WM_COMMAND, 510, 0);
    });
}

// Auto Tag (Ctrl+T) on linedef 7.
void StartAutoTag()
{
    ModeAndPointer("l", gStart.inVoid);
    HeadlessStep([] { gCurrentObject = 7; });
    ChordKey(VK_CONTROL, 'T');
}

void StartLineDraw()
{
    ModeAndPointer("l", gStart.inVoid);
    ChordKey(VK_CONTROL, 'D');
}

// A shape tool started by its key with the pointer in the void, its
// figures dialog (specs) taken as offered: the shape follows the pointer.
void StartShape(int modifier, int vk, const char* specs)
{
    ModeAndPointer("l", gStart.inVoid);
    if (specs)
        HeadlessAnswerWith(specs, [](HWND dlg) { HeadlessClickControl(dlg, IDOK); });
    ChordKey(modifier, vk);
}

void StartRectangle() { StartShape(VK_CONTROL, 'R', nullptr); }
void StartPolygon() { StartShape(VK_CONTROL, 'P', nullptr); }
void StartThemedRectangle() { StartShape(VK_MENU, 'R', "InputPrefabSpecs"); }
void StartThemedPolygon() { StartShape(VK_MENU, 'P', "InputPrefabSpecs"); }
void StartStairs() { StartShape(VK_MENU, 'A', "InputStairSpecs"); }
void StartDoor() { StartShape(VK_MENU, 'D', "InputDoorSpecs"); }

// The first click, where the shape was started: it sizes the shape.
void ClickToSize() { HeadlessClick(gMainWindow, gStart.inVoid.x, gStart.inVoid.y, HEADLESS_LEFT); }
void SizeRectangle() { StartRectangle(), ClickToSize(); }
void SizePolygon() { StartPolygon(), ClickToSize(); }
void SizeThemedRectangle() { StartThemedRectangle(), ClickToSize(); }
void SizeStairs() { StartStairs(), ClickToSize(); }
void SizeDoor() { StartDoor(), ClickToSize(); }

// Ctrl+V with linedef 7 selected, the paste options taken as offered: its
// copy follows the pointer.
void StartPaste()
{
    ModeAndPointer("l", gStart.inVoid);
    HeadlessStep([] {
        FreeIndexList(&gSelection);
        PushIndex(&gSelection, 7);
    });
    HeadlessAnswer("PasteTag", IDOK);
    ChordKey(VK_CONTROL, 'V');
}

// Shift+C on linedef 7, the arc's figures taken as offered.
void StartArc()
{
    ModeAndPointer("l", gStart.onLine);
    HeadlessStep([] { gCurrentObject = 7; });
    HeadlessAnswerWith("InputArcSpecs", [](HWND dlg) { HeadlessClickControl(dlg, IDOK); });
    ChordKey(VK_SHIFT, 'C');
}

// The right button held still on a vertex of linedef 7: the drag.
void StartDrag()
{
    ModeAndPointer("v", gStart.onVertex);
    HeadlessStep([] { gEditorSettings.doubleClickSpeed = 300; });
    HeadlessWait(1000);  // not a double click with the press before
    HeadlessMouseDown(gMainWindow, gStart.onVertex.x, gStart.onVertex.y, HEADLESS_RIGHT);
    HeadlessWait(400);
}

// The left button pressed in the void and moved away: the select box.
void StartSelectBox()
{
    ModeAndPointer("l", gStart.inVoid);
    HeadlessStep([] { gEditorSettings.doubleClickSpeed = 300; });
    HeadlessWait(1000);  // not a double click with the press before
    HeadlessMouseDown(gMainWindow, gStart.inVoid.x, gStart.inVoid.y, HEADLESS_LEFT);
    HeadlessMouseMove(gMainWindow, gStart.inVoid.x + 40, gStart.inVoid.y + 40);
}

void EndWithEsc() { HeadlessKey(VK_ESCAPE); }
void EndDrag()
{
    HeadlessKey(VK_ESCAPE);
    HeadlessMouseUp(gMainWindow, gStart.onVertex.x, gStart.onVertex.y, HEADLESS_RIGHT);
}
void EndSelectBox()
{
    HeadlessKey(VK_ESCAPE);
    HeadlessMouseUp(gMainWindow, gStart.inVoid.x + 40, gStart.inVoid.y + 40, HEADLESS_LEFT);
}

// A tool that waits for the mouse: how it starts and ends, what its status
// text begins with, and the view keys it keeps from the view (the stair
// tool sizes its steps with the arrows and leaves the other characters
// unanswered). A shape tool waits from its start, while its shape follows
// the pointer, and again after the first click, while it sizes the shape.
struct WaitingTool {
    const char* name;
    void (*start)();
    void (*end)();
    const char* text;
    std::set<std::string> keptKeys;
};
const WaitingTool kWaitingTools[] = {
    {"Rotate and Scale", StartRotateAndScale, EndWithEsc, "Rotate Tool <> = Rotate, F1=Help", {}},
    {"Auto Tag", StartAutoTag, EndWithEsc, "Select Sector to have the same Tag   F1=Help", {}},
    {"LineDraw", StartLineDraw, EndWithEsc, "LeftButton=Insert, RightButton=Close/Quit (F1=Help)", {}},
    {"Rectangle", StartRectangle, EndWithEsc, "    Room 0\xb0 L=", {}},
    {"Polygon", StartPolygon, EndWithEsc, "    Room #", {}},
    {"Themed rectangle", StartThemedRectangle, EndWithEsc, "   Plain 0\xb0 L=", {}},
    {"Themed polygon", StartThemedPolygon, EndWithEsc, "   Plain #", {}},
    {"Stairs", StartStairs, EndWithEsc, "#", {}},
    {"Door", StartDoor, EndWithEsc, "    Door 0\xb0 L=", {}},
    {"Rectangle sizing", SizeRectangle, EndWithEsc, "    Room 0\xb0 L=", {}},
    {"Polygon sizing", SizePolygon, EndWithEsc, "    Room #", {}},
    {"Themed rectangle sizing", SizeThemedRectangle, EndWithEsc, "   Plain 0\xb0 L=", {}},
    {"Stairs sizing", SizeStairs, EndWithEsc, "#", {"Left", "Up", "/", "[", "]", "+", "-"}},
    {"Door sizing", SizeDoor, EndWithEsc, "    Door 0\xb0 L=", {}},
    {"Paste", StartPaste, EndWithEsc, "Paste Tool - F1=Help", {}},
    {"Arc", StartArc, EndWithEsc, "Arc Tool - F1=Help", {}},
    {"Drag", StartDrag, EndDrag, "When done, Press C to Clear Selected Objects, F1=Help", {}},
    {"Select box", StartSelectBox, EndSelectBox, "Select Tool - F1=Help", {}},
};

// What a view key pressed while a tool waits left on the status bar.
struct KeyOutcome {
    std::string mode, fields, fieldsNow;
    bool viewMoved = false;
};

// Each view key pressed in a run of its own of the tool, from the start
// view: the status bar read while the tool waits, and after the tool ended
// its mode part.
void PressViewKeys(const WaitingTool& tool, std::map<std::string, KeyOutcome>* outcomes, std::string* afterEnd)
{
    for (const ViewKey& k : kViewKeys) {
        HeadlessStep(BackToStartView);
        tool.start();
        auto before = std::make_shared<std::string>();
        HeadlessStep([before] { *before = ViewWords(); });
        PressViewKey(k);
        HeadlessStep([outcomes, before, k] {
            KeyOutcome& o = (*outcomes)[k.name];
            o.mode = StatusPart(0);
            o.fields = FieldsShown();
            o.fieldsNow = FieldsNow();
            o.viewMoved = ViewWords() != *before;
        });
        tool.end();
    }
    HeadlessStep([afterEnd] { *afterEnd = StatusPart(0) + " in mode " + GetModeName(gEditMode); });
}

}  // namespace

// The grid, zoom and scroll keys run while a tool waits for the mouse
// (each tool of the table started on MAP01, the key pressed, the tool
// ended): the status line keeps the tool's text through every one of them
// and shows the scale, grid, speed and snap as they are; when the tool
// ends, the edit mode's name comes back.
TEST_F(RotateKeysRun, ViewKeysWhileAToolWaitsKeepItsStatusText)
{
    const size_t toolCount = std::size(kWaitingTools);
    std::vector<std::map<std::string, KeyOutcome>> outcomes(toolCount);
    std::vector<std::string> afterEnd(toolCount);
    HeadlessStep([&] {
        NoteStartView();
        for (size_t t = 0; t < toolCount; t++)
            PressViewKeys(kWaitingTools[t], &outcomes[t], &afterEnd[t]);
        HeadlessStep([] {
            BackToStartView();
            gLevel.changes = gLevel.geometryChanges = 0;
            PostMessage(gMainWindow, WM_CLOSE, 0, 0);
        });
    });
    Run();
    EXPECT_TRUE(HeadlessFailures().empty());
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    for (size_t t = 0; t < toolCount; t++) {
        const WaitingTool& tool = kWaitingTools[t];
        for (const ViewKey& k : kViewKeys) {
            const KeyOutcome& o = outcomes[t][k.name];
            EXPECT_EQ(0u, o.mode.rfind(tool.text, 0)) << k.name << " while " << tool.name << " waits: " << o.mode;
            EXPECT_EQ(o.fieldsNow, o.fields) << k.name << " while " << tool.name << " waits";
            EXPECT_TRUE(o.viewMoved || tool.keptKeys.count(k.name))
                << k.name << " left the view alone while " << tool.name << " waits";
        }
        const std::string mode = tool.name == std::string("Drag") ? "VERTEXES" : "LINEDEFS";
        EXPECT_EQ(mode + " in mode " + mode, afterEnd[t]) << "after " << tool.name;
    }
}

// The view keys with no tool running (each from the start view in
// linedefs mode): the status bar's scale, grid, speed and snap parts show
// what the key made of them, the mode part the edit mode. Snap (/), the
// grid keys and Best Fit (End) reach the bar only through the command that
// redraws the map.
TEST_F(RotateKeysRun, ViewKeysBringTheStatusFieldsUpToDate)
{
    std::map<std::string, KeyOutcome> outcomes;
    HeadlessType("l");
    HeadlessStep([&] {
        NoteStartView();
        for (const ViewKey& k : kViewKeys) {
            HeadlessStep(BackToStartView);
            HeadlessMouseMove(gMainWindow, gStart.inVoid.x, gStart.inVoid.y);
            auto before = std::make_shared<std::string>();
            HeadlessStep([before] { *before = ViewWords(); });
            PressViewKey(k);
            HeadlessStep([&outcomes, before, k] {
                KeyOutcome& o = outcomes[k.name];
                o.mode = StatusPart(0);
                o.fields = FieldsShown();
                o.fieldsNow = FieldsNow();
                o.viewMoved = ViewWords() != *before;
            });
        }
        HeadlessStep([] {
            BackToStartView();
            PostMessage(gMainWindow, WM_CLOSE, 0, 0);
        });
    });
    Run();
    EXPECT_TRUE(HeadlessFailures().empty());
    for (const ViewKey& k : kViewKeys) {
        const KeyOutcome& o = outcomes[k.name];
        EXPECT_EQ("LINEDEFS", o.mode) << k.name;
        EXPECT_EQ(o.fieldsNow, o.fields) << k.name;
        EXPECT_TRUE(o.viewMoved) << k.name << " left the view alone";
    }
}

// Every tool shows its text from its start, and a mode key (T, things)
// while it waits for the mouse is answered with the tool: the edit mode
// stays the one the tool works in, the status line keeps the tool's text,
// and the level is left as the tool has it (a paste stays in the air).
TEST_F(RotateKeysRun, ModeKeyWhileAToolWaitsIsAnsweredWithTheTool)
{
    const size_t toolCount = std::size(kWaitingTools);
    std::vector<std::string> atStart(toolCount), status(toolCount);
    std::vector<int> modeBefore(toolCount, -1), modeAfter(toolCount, -1);
    std::vector<int32_t> linesBefore(toolCount, -1), linesAfter(toolCount, -1);
    HeadlessStep([&] {
        NoteStartView();
        for (size_t t = 0; t < toolCount; t++) {
            HeadlessStep(BackToStartView);
            kWaitingTools[t].start();
            HeadlessStep([&, t] {
                atStart[t] = StatusPart(0);
                modeBefore[t] = gEditMode;
                linesBefore[t] = gLevel.lineDefCount;
            });
            HeadlessType("t");
            HeadlessStep([&, t] {
                modeAfter[t] = gEditMode;
                status[t] = StatusPart(0);
                linesAfter[t] = gLevel.lineDefCount;
            });
            kWaitingTools[t].end();
        }
        HeadlessStep([] {
            BackToStartView();
            gLevel.changes = gLevel.geometryChanges = 0;
            PostMessage(gMainWindow, WM_CLOSE, 0, 0);
        });
    });
    Run();
    EXPECT_TRUE(HeadlessFailures().empty());
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    for (size_t t = 0; t < toolCount; t++) {
        const WaitingTool& tool = kWaitingTools[t];
        EXPECT_EQ(0u, atStart[t].rfind(tool.text, 0)) << tool.name << " at its start: " << atStart[t];
        EXPECT_EQ(modeBefore[t], modeAfter[t]) << "T changed the edit mode while " << tool.name << " waits";
        EXPECT_EQ(0u, status[t].rfind(tool.text, 0)) << "T while " << tool.name << " waits: " << status[t];
        EXPECT_EQ(linesBefore[t], linesAfter[t]) << "T changed the level while " << tool.name << " waits";
    }
}

namespace {

// "," turns the current thing a step left, "." a step right; in sectors
// mode "," starts Rotate and Scale on the selected sector, which 90 more
// "," and Enter turn by a quarter about its centre; the level saves and
// plays.
TEST_F(RotateKeysRun, TurnKeysTurnThingsAndRotateASelectedSectorOnMap01)
{
    int angleBefore = -1, angleLeft = -1, angleRight = -1;
    int32_t sector = -1;
    std::map<uint32_t, Vertex> before, after;
    double cx = 0, cy = 0;
    std::string pwad;
    HeadlessType("t");
    HeadlessStep([&] {
        FreeIndexList(&gSelection);
        gCurrentObject = 0;
        angleBefore = gLevel.things[0].angle;
    });
    HeadlessType(",");
    HeadlessStep([&] { angleLeft = gLevel.things[0].angle; });
    HeadlessType("..");
    HeadlessStep([&] { angleRight = gLevel.things[0].angle; });
    HeadlessType("s");
    HeadlessStep([&] {
        gEditorSettings.snapToGrid = 0;
        sector = FindFreeStandingSector();
        ASSERT_GE(sector, 0);
        for (uint32_t v : SectorVertexes(sector)) {
            before[v] = gLevel.vertexes[v];
            cx += gLevel.vertexes[v].x;
            cy += gLevel.vertexes[v].y;
        }
        cx /= (double)before.size();
        cy /= (double)before.size();
        FreeIndexList(&gSelection);
        PushIndex(&gSelection, (uint32_t)sector);
    });
    HeadlessType(std::string(91, ',').c_str());
    HeadlessKey(VK_RETURN);
    HeadlessStep([&] {
        for (auto& [v, p] : before)
            after[v] = gLevel.vertexes[v];
        pwad = ExpectSavesAndPlays();
        gLevel.changes = gLevel.geometryChanges = 0;
    });
    Close();
    Run();
    EXPECT_EQ((angleBefore + 45) % 360, angleLeft);
    EXPECT_EQ((angleBefore + 315) % 360, angleRight);
    ASSERT_FALSE(before.empty());
    for (auto& [v, p] : before) {
        // A quarter turn to the left about the centre.
        double x = cx - (p.y - cy), y = cy + (p.x - cx);
        EXPECT_LE(std::abs(after[v].x - x), 1.0) << "vertex " << v;
        EXPECT_LE(std::abs(after[v].y - y), 1.0) << "vertex " << v;
    }
    EXPECT_FALSE(pwad.empty());
}

// The Misc menu's "Rotate and Scale" in vertexes mode: one vertex is
// refused ("Select at least 2 Vertexs"); two turn about their middle, and
// Esc puts them back.
TEST_F(RotateKeysRun, MiscRotateAndScaleNeedsTwoVertexesAndEscPutsThemBack)
{
    Vertex a{}, b{}, turnedA{}, turnedB{}, backA{}, backB{};
    std::vector<std::string> titles;
    HeadlessType("v");
    HeadlessStep([&] {
        gEditorSettings.snapToGrid = 0;
        FreeIndexList(&gSelection);
        PushIndex(&gSelection, 0);
        HeadlessAnswerWith("VoskHelp", [&](HWND dlg) {
            auto* p = reinterpret_cast<MessageWindowParams*>(GetWindowLongPtr(dlg, DWLP_USER));
            titles.push_back(p && p->lineCount ? std::string(p->caption) + ": " + p->lines[0].text : "");
            EndDialog(dlg, 1);
        });
        SendMessage(gMainWindow, WM_COMMAND, 530, 0);
        PushIndex(&gSelection, 1);
        a = gLevel.vertexes[0], b = gLevel.vertexes[1];
        PostMessage(gMainWindow, WM_COMMAND, 530, 0);
    });
    HeadlessType(std::string(90, ',').c_str());
    HeadlessKey(VK_RETURN);
    HeadlessStep([&] {
        turnedA = gLevel.vertexes[0], turnedB = gLevel.vertexes[1];
        PostMessage(gMainWindow, WM_COMMAND, 530, 0);
    });
    HeadlessType(std::string(30, ',').c_str());
    HeadlessKey(VK_ESCAPE);
    HeadlessStep([&] {
        backA = gLevel.vertexes[0], backB = gLevel.vertexes[1];
        FreeIndexList(&gSelection);
        gLevel.changes = gLevel.geometryChanges = 0;
    });
    Close();
    Run();
    EXPECT_EQ((std::vector<std::string>{" Info - Select: Select at least 2 Vertexs"}), titles);
    double cx = (a.x + b.x) / 2.0, cy = (a.y + b.y) / 2.0;
    EXPECT_LE(std::abs(turnedA.x - (cx - (a.y - cy))), 1.0);
    EXPECT_LE(std::abs(turnedA.y - (cy + (a.x - cx))), 1.0);
    EXPECT_LE(std::abs(turnedB.x - (cx - (b.y - cy))), 1.0);
    EXPECT_LE(std::abs(turnedB.y - (cy + (b.x - cx))), 1.0);
    EXPECT_EQ(turnedA.x, backA.x);
    EXPECT_EQ(turnedA.y, backA.y);
    EXPECT_EQ(turnedB.x, backB.x);
    EXPECT_EQ(turnedB.y, backB.y);
}

// With a line selected the info line still follows the pointer: the
// selection count and the new position; after "^" in map-window pixels.
TEST_F(RotateKeysRun, TheInfoLineFollowsThePointerWithASelection)
{
    std::string selected, moved, pixels;
    POINT last{};
    int32_t mx = 0, my = 0;
    HeadlessType("l");
    HeadlessStep([&] {
        gEditorSettings.selectOnClick = 1;
        gEditorSettings.doubleClickSpeed = 300;
        const LineDef& l = gLevel.lineDefs[492];
        const Vertex &a = gLevel.vertexes[l.startVertex], &b = gLevel.vertexes[l.endVertex];
        POINT p{MapToScreenX((a.x + b.x) / 2.0), MapToScreenY((a.y + b.y) / 2.0)};
        HeadlessMouseMove(gMainWindow, p.x, p.y);
        HeadlessClick(gMainWindow, p.x, p.y, HEADLESS_LEFT);
        HeadlessWait(400);
        HeadlessStep([&, p] {
            selected = gSelection ? std::to_string(gSelection->value) : "";
            InfoLinePosition(p.x + 60, p.y + 40, 1, &mx, &my);
            HeadlessMouseMove(gMainWindow, p.x + 60, p.y + 40);
            HeadlessStep([&, p] {
                moved = gInfoLineText;
                SendMessage(gMainWindow, WM_COMMAND, 456, 0);
                last = POINT{p.x + 30, p.y + 20};
                HeadlessMouseMove(gMainWindow, last.x, last.y);
                HeadlessStep([&] {
                    pixels = gInfoLineText;
                    SendMessage(gMainWindow, WM_COMMAND, 456, 0);
                    FreeIndexList(&gSelection);
                    PostMessage(gMainWindow, WM_CLOSE, 0, 0);
                });
            });
        });
    });
    Run();
    EXPECT_EQ("492", selected);
    EXPECT_EQ(0u, moved.rfind("Sel=", 0)) << moved;
    EXPECT_NE(std::string::npos, moved.find("x=" + std::to_string(mx) + " ")) << moved;
    EXPECT_NE(std::string::npos, moved.find("y=" + std::to_string(my))) << moved;
    EXPECT_NE(std::string::npos, pixels.find("x=" + std::to_string(last.x) + " ")) << pixels;
    EXPECT_NE(std::string::npos, pixels.find("y=" + std::to_string(last.y))) << pixels;
}

// MAP01 with its sidedefs packed, saved and opened again with "Automatic
// SideUnpack" on: every linedef side has its own sidedef again.
TEST_F(RotateKeysRun, AutoSideUnpackOnReadingALevelWithSharedSidedefs)
{
    int32_t original = 0, packed = 0, reread = 0;
    uint16_t sharedAfterPack = 0, sharedAfterRead = 1;
    std::string pwad;
    std::vector<std::string> titles;
    auto readTitle = [&](HWND dlg) {
        auto* p = reinterpret_cast<MessageWindowParams*>(GetWindowLongPtr(dlg, DWLP_USER));
        titles.push_back(p ? p->caption : "");
        EndDialog(dlg, 1);
    };
    HeadlessStep([&] { original = gLevel.sideDefCount; });
    HeadlessAnswer("Voskmar Confirm", IDYES);
    HeadlessAnswerWith("VoskHelp", readTitle);
    HeadlessStep([&] {
        SendMessage(gMainWindow, WM_COMMAND, 130, 0);
        packed = gLevel.sideDefCount;
        sharedAfterPack = CheckSidedefReferences(nullptr, &gLevel);
        pwad = ExpectSavesAndPlays();
        gLevel.changes = gLevel.geometryChanges = 0;
        gEditorSettings.autoSideUnpack = 1;
        HeadlessAnswerFile("Open PWAD", pwad.c_str());
        HeadlessAnswerWith("VoskHelp", readTitle);
        SendMessage(gMainWindow, WM_COMMAND, 1025, 0);
        reread = gLevel.sideDefCount;
        sharedAfterRead = CheckSidedefReferences(nullptr, &gLevel);
        gLevel.changes = gLevel.geometryChanges = 0;
    });
    Close();
    Run();
    EXPECT_LT(packed, original);
    EXPECT_EQ(1, sharedAfterPack);
    EXPECT_EQ(original, reread);
    EXPECT_EQ(0, sharedAfterRead);
    EXPECT_EQ((std::vector<std::string>{" Info - Packed", " Info - UnPacked"}), titles);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

}  // namespace
