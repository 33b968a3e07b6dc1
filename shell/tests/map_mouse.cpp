// The mouse on the map with scripted input on the virtual clock: the two
// click classifiers, hover picks with AutoSel and AutoEdit, toggling the
// selection, the note of a double click with three selected, the border
// band's scrolling and the ruler; the input polling's edge cases.
#include <string>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "mapview/inputpoll.h"
#include "mapview/viewstate.h"
#include "core/locate.h"
#include "core/memory.h"
#include "core/wad.h"
#include "testsupport/mapfixture.h"
#include "mapview/editmode.h"
#include "mapview/infobar.h"
#include "mapview/mapdraw.h"
#include "mapview/ruler.h"
#include "shell/mapinput.h"
#include "shell/winmain.h"
#include "mapview/pick.h"
#include "mapview/view.h"
#include "objedit/worklist.h"
#include "platform/framebuffer.h"
#include "platform/headless.h"
#include "platform/snapshot.h"

namespace {

class MapMouse : public MapViewTest {
protected:
    void SetUp() override
    {
        // The shell's state too: the tests before may have run the program.
        ResetProgramState();
        MapViewTest::SetUp();
        gMapTextOrigin = RECT{0, 0, 800, 600};
        gEditorSettings.doubleClickSpeed = 500;
        gEditorSettings.infoBottom = 0;
        gEditorSettings.selectOnClick = 1;
        gEditorSettings.autoEditMode = 0;
        gEditorSettings.additiveSelect = 0;
        gEditorSettings.objectSelectRange = 8;
        gEditorSettings.vertexSelectRange = 6;
        gEditorSettings.thingSelectRange = 16;
        gEditorSettings.clickMovesMapOff = 0;
        gEditorSettings.mapScrollDelay = 0;
        gEditorSettings.mapScrollUnit = 16;
    }
    void TearDown() override
    {
        FreeIndexList(&gSelection);
        MapViewTest::TearDown();
    }
    // The screen point of a linedef's middle.
    POINT LineMiddle(int32_t L)
    {
        const LineDef& l = gLevel.lineDefs[L];
        const Vertex& a = gLevel.vertexes[l.startVertex];
        const Vertex& b = gLevel.vertexes[l.endVertex];
        return POINT{MapToScreenX((a.x + b.x) / 2.0), MapToScreenY((a.y + b.y) / 2.0)};
    }
    Framebuffer Picture(const char* name)
    {
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::string path = std::string(::testing::TempDir()) + "mapmouse_" + test + "_" + name + ".png";
        EXPECT_EQ(SaveWindowPng(window, path.c_str()), 1);
        Framebuffer fb;
        EXPECT_EQ(LoadFramebufferPng(path.c_str(), &fb), 1);
        return fb;
    }
};

// Takes the rest of the script and the input it left queued.
void DrainScript()
{
    MSG m;
    for (int i = 0;
         i < 10000 && (HeadlessScriptLength() > 0 || PeekMessage(&m, nullptr, WM_KEYFIRST, WM_MOUSELAST, PM_NOREMOVE));
         i++)
        PeekMessage(&m, nullptr, WM_KEYFIRST, WM_MOUSELAST, PM_REMOVE);
}

// What follows a press, as a script; the press itself has happened.
enum Follow {
    RELEASE,
    RELEASE_WAIT,
    MOVE_FAR,
    SECOND_PRESS,
    OTHER_PRESS,
    HOLD_LONG_MOVE,
    HOLD_LONG_RELEASE,
    HOLD_STILL
};

void Script(HWND w, Follow f, HeadlessButton button, HeadlessButton other)
{
    switch (f) {
    case RELEASE: HeadlessMouseUp(w, 100, 100, button); break;
    case RELEASE_WAIT:
        HeadlessMouseUp(w, 100, 100, button);
        HeadlessWait(600);
        break;
    case MOVE_FAR: HeadlessMouseMove(w, 110, 100); break;
    case SECOND_PRESS:
        HeadlessMouseUp(w, 100, 100, button);
        HeadlessMouseDown(w, 100, 100, button);
        HeadlessMouseUp(w, 100, 100, button);
        break;
    case OTHER_PRESS:
        HeadlessMouseDown(w, 100, 100, other);
        HeadlessMouseUp(w, 100, 100, other);
        HeadlessMouseUp(w, 100, 100, button);
        break;
    case HOLD_LONG_MOVE:
        HeadlessWait(2000);
        HeadlessMouseMove(w, 110, 100);
        HeadlessMouseUp(w, 110, 100, button);
        break;
    case HOLD_LONG_RELEASE:
        HeadlessWait(2000);
        HeadlessMouseUp(w, 100, 100, button);
        HeadlessWait(600);
        break;
    case HOLD_STILL:
        HeadlessWait(600);
        HeadlessMouseUp(w, 100, 100, button);
        break;
    }
}

TEST_F(MapMouse, ClickClassifiersOfBothButtons)
{
    struct Case {
        int right;
        Follow follow;
        int expected;
    } cases[] = {
        {0, RELEASE_WAIT, 1},      {0, MOVE_FAR, 0},          {0, SECOND_PRESS, 2}, {0, OTHER_PRESS, -1},
        {0, HOLD_LONG_MOVE, 0},    {0, HOLD_LONG_RELEASE, 1},  // the left deadline renews while held
        {1, RELEASE_WAIT, 1},      {1, MOVE_FAR, 0},          {1, SECOND_PRESS, 2}, {1, OTHER_PRESS, -1},
        {1, HOLD_LONG_RELEASE, 0}, {1, HOLD_STILL, 0},  // the right one does not
    };
    for (const Case& c : cases) {
        HeadlessButton button = c.right ? HEADLESS_RIGHT : HEADLESS_LEFT;
        HeadlessButton other = c.right ? HEADLESS_LEFT : HEADLESS_RIGHT;
        SetCursorClientPos(window, 100, 100);
        GetCursorPos(&gCursorScreenPos);
        Script(window, c.follow, button, other);
        gShiftDown = gCtrlDown = 0;
        int r = c.right ? ClassifyRightClick(window) : ClassifyLeftClick(window);
        EXPECT_EQ(c.expected, r) << "right " << c.right << " case " << c.follow;
        // Leave nothing of the case behind for the next one.
        DrainScript();
        HeadlessAdvanceClock(1000);
    }
    gShiftDown = 0x8000;
    EXPECT_EQ(0, ClassifyLeftClick(window));
    EXPECT_EQ(0, ClassifyRightClick(window));
    gShiftDown = 0;
    gCtrlDown = 0x8000;
    EXPECT_EQ(2, ClassifyRightClick(window));
    gCtrlDown = 0;
}

TEST_F(MapMouse, HoverMakesTheLineCurrentAndAClickTogglesIt)
{
    LoadFreedoom2("MAP01");
    gEditMode = OBJ_LINEDEFS;
    FitAndDraw();
    POINT p = LineMiddle(492);
    HandleMouseMove(window, p.x, p.y, 0);
    EXPECT_EQ(492, gCurrentObject);
    EXPECT_EQ(492, gHoverObject);
    // AutoSel off: hovering leaves the current object; a click still picks.
    gEditorSettings.selectOnClick = 0;
    POINT q = LineMiddle(50);
    HandleMouseMove(window, q.x, q.y, 0);
    EXPECT_EQ(492, gCurrentObject);
    SetCursorClientPos(window, q.x, q.y);
    HeadlessMouseUp(window, q.x, q.y, HEADLESS_LEFT);
    HeadlessWait(600);
    HandleLeftButtonDown(window, 0, q.x, q.y, 0);
    EXPECT_EQ(50, gCurrentObject);
    ASSERT_NE(nullptr, gSelection);
    EXPECT_EQ(50u, gSelection->value);
    EXPECT_EQ(0, gEditorSettings.selectOnClick);
    // A second click takes it out again.
    HeadlessMouseUp(window, q.x, q.y, HEADLESS_LEFT);
    HeadlessWait(600);
    HandleLeftButtonDown(window, 0, q.x, q.y, 0);
    EXPECT_EQ(nullptr, gSelection);
}

TEST_F(MapMouse, HoveringASelectedLineMovesItToTheHead)
{
    LoadFreedoom2("MAP01");
    gEditMode = OBJ_LINEDEFS;
    FitAndDraw();
    PushIndex(&gSelection, 492);
    PushIndex(&gSelection, 50);
    gCurrentObject = 50;
    POINT p = LineMiddle(492);
    HandleMouseMove(window, p.x, p.y, 0);
    EXPECT_EQ(492, gCurrentObject);
    EXPECT_EQ(492u, gSelection->value);
    EXPECT_EQ(50u, gSelection->next->value);
}

TEST_F(MapMouse, AutoEditSwitchesTheModeToTheObjectUnderThePointer)
{
    LoadFreedoom2("MAP01");
    gEditMode = OBJ_LINEDEFS;
    FitAndDraw();
    gEditorSettings.autoEditMode = 1;
    const Vertex& v = gLevel.vertexes[0];
    HandleMouseMove(window, MapToScreenX(v.x), MapToScreenY(v.y), 0);
    EXPECT_EQ(OBJ_VERTEXES, gEditMode);
    EXPECT_EQ(0, gCurrentObject);
    // The two longest lines: their middles are far from any vertex.
    int32_t longest = 0, second = 0;
    for (int32_t L = 1; L < gLevel.lineDefCount; L++) {
        if (GetLineDefLength(L) > GetLineDefLength(longest)) {
            second = longest;
            longest = L;
        } else if (GetLineDefLength(L) > GetLineDefLength(second)) {
            second = L;
        }
    }
    POINT p = LineMiddle(longest);
    HandleMouseMove(window, p.x, p.y, 0);
    EXPECT_EQ(OBJ_LINEDEFS, gEditMode);
    EXPECT_EQ(longest, gCurrentObject);
    // In linedef mode a line other than the current one gives its sector.
    POINT q = LineMiddle(second);
    HandleMouseMove(window, q.x, q.y, 0);
    EXPECT_EQ(OBJ_SECTORS, gEditMode);
    // With a selection AutoEdit keeps the mode.
    PushIndex(&gSelection, 0);
    HandleMouseMove(window, MapToScreenX(v.x), MapToScreenY(v.y), 0);
    EXPECT_EQ(OBJ_SECTORS, gEditMode);
}

TEST_F(MapMouse, DoubleClickWithThreeSelectedOnlyAsksToClearTheSelection)
{
    LoadFreedoom2("MAP01");
    gEditMode = OBJ_LINEDEFS;
    FitAndDraw();
    for (uint32_t L : {1u, 2u, 3u})
        PushIndex(&gSelection, L);
    // The live nodes of every list, the selection's three among them.
    const int32_t nodes = gIndexNodeCount;
    uint16_t changes = gLevel.changes;
    Framebuffer before = Picture("before");
    HandleLeftButtonDown(window, 1, 400, 300, 0);
    Framebuffer after = Picture("after");
    EXPECT_EQ(changes, gLevel.changes);
    EXPECT_EQ(3, CountList(gSelection));
    EXPECT_EQ(nodes, gIndexNodeCount);
    // The note sits in the top-left corner; the rest of the map is untouched.
    int top = 0, rest = 0;
    for (int y = 0; y < before.height; y++)
        for (int x = 0; x < before.width; x++)
            if (before.pixels[y * before.width + x] != after.pixels[y * after.width + x])
                (y < 60 && x < 250 ? top : rest)++;
    EXPECT_GT(top, 0);
    EXPECT_EQ(0, rest);
}

TEST_F(MapMouse, TheRulerDrawnTwiceLeavesThePicture)
{
    LoadFreedoom2("MAP01");
    gEditMode = OBJ_LINEDEFS;
    FitAndDraw();
    gEditorSettings.rulerRadius = 64;
    Framebuffer before = Picture("before");
    for (int square : {1, 0}) {
        gRulerSquare = square;
        HDC dc = GetDC(window);
        SetROP2(dc, R2_XORPEN);
        DrawRulerCircle(dc, 300, 200);
        DrawRulerCircle(dc, 300, 200);
        ReleaseDC(window, dc);
    }
    Framebuffer after = Picture("after");
    EXPECT_EQ(before.pixels, after.pixels);
    // Moving it erases the old one.
    gRulerLast = POINT{-1, -1};
    MoveRulerCircle(window, 300, 200);
    MoveRulerCircle(window, 100, 100);
    MoveRulerCircle(window, 300, 200);
    EXPECT_NE(before.pixels, Picture("on").pixels);
    HDC dc = GetDC(window);
    SetROP2(dc, R2_XORPEN);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    DrawRulerCircle(dc, 300, 200);
    ReleaseDC(window, dc);
}

TEST_F(MapMouse, BorderBandScrollsUntilTheLevelEdgeIs48PixelsInside)
{
    LoadFreedoom2("MAP01");
    gEditMode = OBJ_LINEDEFS;
    FitAndDraw();
    gEditorSettings.scrollMapBorder = 20;
    gMapScrollRect = RECT{20, 20, 779, 579};
    gEditorSettings.clickMovesMapOff = 1;
    // Resting on the top band scrolls up until the level's top edge is 48
    // pixels above the band's bottom; then the pointer goes back in.
    double startY = gViewOriginY;
    SetCursorClientPos(window, 400, 10);
    for (int i = 0; i < 400; i++)
        HeadlessWait(50);
    HeadlessMouseMove(window, 400, 300);
    HandleMouseMove(window, 400, 10, 0);
    EXPECT_GT(gViewOriginY, startY);
    EXPECT_GE((int)ScreenToMapY(gMapScrollRect.bottom - 48), gLevel.maxY);
    RECT work = gMapRect;
    HDC dc = GetDC(window);
    EXPECT_EQ(0, ScrollMapUp(dc, &work));  // at the stop: no further step
    ReleaseDC(window, dc);
    EXPECT_EQ(0, gEdgeScrollCursorShown);
    // "Mouse Click Moves Map" on: resting does not scroll.
    gEditorSettings.clickMovesMapOff = 0;
    double y = gViewOriginY;
    HandleMouseMove(window, 400, 10, 0);
    EXPECT_EQ(y, gViewOriginY);
    EXPECT_EQ(1, gEdgeScrollCursorShown);
    DrainScript();
}

TEST_F(MapMouse, InputPollingEdgeCases)
{
    EXPECT_EQ(1, CaptureMouse(window));
    HeadlessAnswer("mouse already captured!", IDOK);
    EXPECT_EQ(0, CaptureMouse(window));
    EXPECT_EQ(1, ReleaseMouse());
    HeadlessAnswer("mouse release with no capture", IDOK);
    EXPECT_EQ(0, ReleaseMouse());

    SetFocus(window);
    MSG m;
    int key = 0;
    HeadlessKeyDown('A', 'a');
    HeadlessKeyUp('A');
    for (int i = 0; i < 5 && key == 0; i++)
        key = PollInput(nullptr, &m, 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(0x41, key);
    DrainScript();

    // A flood of input is drained for at most five seconds.
    HWND w = window;
    for (int i = 0; i < 100; i++)
        HeadlessStep([w] {
            HeadlessAdvanceClock(100);
            PostMessage(w, WM_MOUSEMOVE, 0, 0);
        });
    DWORD start = GetTickCount();
    DrainInputMessages();
    EXPECT_LE(GetTickCount() - start, 5200u);
    EXPECT_GT(HeadlessScriptLength(), 0);
    DrainScript();

    // No button down: WaitButtonsUp returns at once.
    gMouseButtons = 0;
    WaitButtonsUp();
    EXPECT_EQ(0, gMouseButtons);
}

}  // namespace
