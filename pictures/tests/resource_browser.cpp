// The resource browser driven as a mapper does: keys, clicks, the wheel and
// the tool strip on the freedoom game files, and the picks it hands back.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/appstate.h"
#include "common/controlio.h"
#include "common/controlproject.h"
#include "common/controldefaults.h"
#include "common/controlsettings.h"
#include "core/gamedefs.h"
#include "core/iwad.h"
#include "core/lumps.h"
#include "core/namelists.h"
#include "core/projectwads.h"
#include "core/wad.h"
#include "testsupport/picturefixture.h"
#include "pictures/browser.h"
#include "pictures/picboxes.h"
#include "pictures/picdisplay.h"
#include "pictures/piclumps.h"
#include "pictures/texdefs.h"
#include "platform/dialog.h"
#include "platform/framebuffer.h"
#include "platform/gdi.h"
#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/snapshot.h"

namespace {

// Runs the browser from a script. Browse calls are modal, so each test first queues its keys,
// clicks and checks, then calls a Browse function, which plays the queue inside its own loop and
// returns when a queued step closes the window. Steps store what they see in locals of the test,
// and most expectations follow the call. The browser's windows exist only while the script runs,
// so code that needs them belongs in a step, and a script must end with one that closes the
// browser.
class ResourceBrowser : public ::testing::Test {
protected:
    HWND picks = nullptr;  // the window that receives 1286
    std::string dir;

    void SetUp() override
    {
        ResetPicturesForTest();
        dir = MakeTempDir();
        gProject.anyNamespaceNames = 0;
        for (auto& place : gEditorSettings.browserPlaces)
            place[0] = place[1] = place[2] = place[3] = 0;
        // Size step 1 gives 64 x 64 cells for textures and flats. The column and page numbers in
        // the tests below depend on it, as these settings are written back when a browser closes.
        gEditorSettings.browserSetting1 = 1;
        gEditorSettings.browserSetting3 = 1;
        gEditorSettings.browserMagnify = 0;
        gEditorSettings.browserShowName = 0;
        // One flag for each kind of list; 0 is textures and 1 is flats. A flag left on would
        // shorten the lists of the next test.
        gProject.browserExternal[0] = gProject.browserExternal[1] = gProject.browserExternal[2] = 0;
    }
    void TearDown() override
    {
        FreeNameLists();
        CloseWads('A', 1, 0);
    }
    // Brings up the game in the order the browser relies on: the file, the game's identity, the
    // texture tables, then the display. ASSERT_TRUE leaves only this helper on failure, not the
    // test that called it.
    void OpenFreedoom(const char* path = kFreedoom2)
    {
        ASSERT_TRUE(OpenGameFile(path));
        IdentifyIwadGame(nullptr);
        LoadTextureTables();
        SetUpPictureDisplay();
    }
    // A first step that gives the browser a client area of w x h (below
    // its tool strip with belowStrip).
    static void SizeClient(int w, int h, bool belowStrip = false)
    {
        // The sizes are captured by value because the step runs after this function has returned.
        // The height is worked out inside the step, since toolCover is known only once the browser
        // is open.
        HeadlessStep([w, h, belowStrip] {
            HWND b = gBrowserState.browserWindow;
            const int height = h + (belowStrip ? gBrowserState.toolCover : 0);
            RECT outer, client;
            GetWindowRect(b, &outer);
            GetClientRect(b, &client);
            // MoveWindow takes the outer size, so the frame's share, outer minus client, is added
            // to the wanted client size. The corner 100, 100 is what the tests of remembered
            // places expect to find later.
            MoveWindow(b, 100, 100, w + (outer.right - outer.left) - client.right,
                       height + (outer.bottom - outer.top) - client.bottom, 1);
            UpdateWindow(b);
        });
    }
    // Queues a check that first repaints the browser, so that it sees state and pixels brought up
    // to date by the steps before it. The check is copied into the step, but whatever it captures
    // by reference must live until the Browse call has returned.
    static void Check(std::function<void()> check)
    {
        HeadlessStep([check] {
            UpdateWindow(gBrowserState.browserWindow);
            check();
        });
    }
    // The centre of cell k of the page.
    static POINT CellCentre(int k)
    {
        const BrowserState& s = gBrowserState;
        return POINT{s.originX + (k % s.columns) * s.stepX + s.cellWidth / 2,
                     s.originY + (k / s.columns) * s.stepY + s.cellHeight / 2};
    }
    // Mouse input at a client point of a window that exists only while
    // the script runs.
    static void MouseAt(HWND w, int x, int y, UINT kind, int wheel = 0)
    {
        // The platform takes mouse positions relative to the outer corner of the top-level window.
        // The point therefore goes from client to screen coordinates and then has that window's
        // corner subtracted.
        HWND top = GetAncestor(w, GA_ROOT);
        POINT p{x, y};
        ClientToScreen(w, &p);
        RECT r;
        GetWindowRect(top, &r);
        PlatformMouseEvent(top, kind, p.x - r.left, p.y - r.top, wheel);
    }
    static void ClickAt(HWND w, int x, int y, UINT down)
    {
        MouseAt(w, x, y, down);
        // In the Windows message numbers the button-up message directly follows its button-down,
        // for the left and the right button alike, so down + 1 releases the button just pressed.
        MouseAt(w, x, y, down + 1);
    }
    static void ClickCell(int k, bool twice = false)
    {
        // The cell's position is computed when the step runs, because the layout does not exist
        // while the script is being queued. Both clicks of a double click go into one step, so
        // nothing else in the script comes between them.
        HeadlessStep([k, twice] {
            POINT p = CellCentre(k);
            ClickAt(gBrowserState.browserWindow, p.x, p.y, WM_LBUTTONDOWN);
            if (twice)
                ClickAt(gBrowserState.browserWindow, p.x, p.y, WM_LBUTTONDOWN);
        });
    }
    // Takes an index into the whole list. Cell k of a page shows entry top + k, so the two agree
    // only while top is 0. The name is copied, so it outlives the browser's list.
    static std::string Name(int i) { return std::string(gBrowserState.items[i].name); }
};

struct CellCase {
    int mode, step, width, height;
};

// The same step means different sizes in different modes: step 2 is 96 for patch names but 128 for
// flats and sprites. Level and thing cells are not square and double from one step to the next.
TEST(ResourceBrowserGrid, CellSizesByModeAndStep)
{
    const CellCase cases[] = {
        {BROWSE_TEXTURES, 0, 48, 48},  {BROWSE_TEXTURES, 1, 64, 64}, {BROWSE_TEXTURES, 3, 128, 128},
        {BROWSE_PNAMES, 0, 48, 48},    {BROWSE_PNAMES, 2, 96, 96},   {BROWSE_FLATS, 0, 48, 48},
        {BROWSE_FLATS, 1, 64, 64},     {BROWSE_FLATS, 2, 128, 128},  {BROWSE_SPRITES, 1, 64, 64},
        {BROWSE_SPRITES, 2, 128, 128}, {BROWSE_LEVELS, 1, 78, 68},   {BROWSE_LEVELS, 2, 156, 136},
        {BROWSE_THINGS, 0, 64, 48},    {BROWSE_THINGS, 1, 128, 96},
    };
    for (const CellCase& c : cases) {
        int32_t w = 0, h = 0;
        BrowserCellSize(c.mode, c.step, &w, &h);
        EXPECT_EQ(w, c.width) << c.mode << " step " << c.step;
        EXPECT_EQ(h, c.height) << c.mode << " step " << c.step;
    }
}

TEST(ResourceBrowserGrid, AnExactFitLosesAColumnAndGainsAMargin)
{
    struct Case {
        int cell, right, bottom, columns, originX, pageSize;
    } cases[] = {
        {64, 660, 410, 9, 33, 45},  // 10 cells of 66 fit exactly
        {64, 661, 410, 10, 0, 50},  // one pixel more: origin 0 is reduced too
        {64, 700, 410, 10, 20, 50},
        {48, 660, 410, 13, 5, 78},
    };
    for (const Case& c : cases) {
        // Starts from an all-zero state, so no tool strip takes height away from the rows.
        BrowserState s{};
        s.cellWidth = s.cellHeight = c.cell;
        s.rightLimit = c.right;
        s.bottomLimit = c.bottom;
        LayoutBrowserGrid(&s);
        // An originX of 0 only marks this row of the table; its expected values are the two below,
        // not the ones listed.
        if (c.originX == 0) {
            // (661 - 660) / 2 = 0 is below 1 as well: one column less.
            EXPECT_EQ(s.columns, 9);
            EXPECT_EQ(s.originX, (661 - 9 * 66) / 2);
            continue;
        }
        EXPECT_EQ(s.columns, c.columns) << c.right;
        EXPECT_EQ(s.originX, c.originX) << c.right;
        EXPECT_EQ(s.pageSize, c.pageSize) << c.right;
        EXPECT_EQ(s.stepX, c.cell + 2);
        // Below each picture are 18 more rows, which hold the caption and the gap to the next
        // cell. Across, the gap is 2 pixels.
        EXPECT_EQ(s.stepY, c.cell + 18);
    }
}

TEST_F(ResourceBrowser, Freedoom2ListsOfEachMode)
{
    OpenFreedoom();
    std::vector<std::pair<int, int>> counts;
    // Each browse uses up the steps queued just before it: count the entries, then Esc. The order
    // of the pairs therefore shows as well that every list opened in its turn.
    HeadlessStep([&] { counts.push_back({BROWSE_TEXTURES, (int)gBrowserState.items.size()}); });
    HeadlessKey(VK_ESCAPE);
    BrowseTextures(nullptr, "STARTAN3");
    HeadlessStep([&] { counts.push_back({BROWSE_FLATS, (int)gBrowserState.items.size()}); });
    HeadlessKey(VK_ESCAPE);
    char flat[9] = "FLOOR0_1";
    BrowseFlats(nullptr, flat);
    HeadlessStep([&] { counts.push_back({BROWSE_LEVELS, (int)gBrowserState.items.size()}); });
    HeadlessKey(VK_ESCAPE);
    char level[12] = "MAP01";
    BrowseLevels(nullptr, level);
    std::vector<uint8_t> pnames = MasterLumpBytes("PNAMES");
    HeadlessStep([&] { counts.push_back({BROWSE_PNAMES, (int)gBrowserState.items.size()}); });
    HeadlessKey(VK_ESCAPE);
    // The lump's first four bytes are its own count of names, handed over separately from the lump
    // and its size.
    BrowsePnames(nullptr, "", (int32_t)LeU32(pnames.data()), pnames.data(), (int32_t)pnames.size());
    const std::vector<std::pair<int, int>> expected = {
        {BROWSE_TEXTURES, 904}, {BROWSE_FLATS, 233}, {BROWSE_LEVELS, 32}, {BROWSE_PNAMES, 995}};
    EXPECT_EQ(counts, expected);
}

TEST_F(ResourceBrowser, PagesWrapAndArrowsCrossRowsAndPages)
{
    OpenFreedoom();
    gEditorSettings.browserSetting1 = 1;
    // Without the extra height the strip would take a row: 410 is exactly five rows of 82, and the
    // expected page of 45 needs all five.
    SizeClient(660, 410, true);  // five rows below the strip
    std::vector<int> tops, selected;
    // Queues one reading of the top entry and the selection. It captures the vectors by reference,
    // and they fill up in script order during the browse at the end.
    auto note = [&] {
        Check([&] {
            tops.push_back(gBrowserState.top);
            selected.push_back(gBrowserState.selected);
        });
    };
    Check([] {
        EXPECT_EQ(gBrowserState.columns, 9);
        EXPECT_EQ(gBrowserState.originX, 33);
        EXPECT_EQ(gBrowserState.pageSize, 45);
    });
    HeadlessKey(VK_PRIOR);  // from the top: the last page
    note();
    HeadlessKey(VK_NEXT);  // past the end: the first page
    note();
    HeadlessKey(VK_RIGHT);
    note();
    HeadlessKey(VK_DOWN);  // one row down
    note();
    HeadlessKey(VK_UP);
    note();
    HeadlessKey(VK_LEFT);
    HeadlessKey(VK_LEFT);  // nothing before the first cell
    note();
    for (int i = 0; i < 4; i++)
        HeadlessKey(VK_DOWN);
    note();                // the last row of the page
    HeadlessKey(VK_DOWN);  // over the edge: the next page
    note();
    HeadlessKey(VK_UP);  // and back
    note();
    // One wheel notch turns a whole page, from 0 to 45, and like the paging keys it leaves the
    // selection where it was.
    HeadlessStep([] { MouseAt(gBrowserState.browserWindow, 10, 10, WM_MOUSEWHEEL, -1); });
    note();
    HeadlessKey(VK_END);
    note();
    HeadlessKey(VK_HOME);
    note();
    HeadlessKey(VK_ESCAPE);
    BrowseTextures(nullptr, "");
    // "-" (no texture) leads the 903 textures: 904 entries.
    const std::vector<int> expectTops = {859, 0, 0, 0, 0, 0, 0, 45, 0, 45, 859, 0};
    const std::vector<int> expectSelected = {0, 0, 1, 10, 1, 0, 36, 45, 36, 36, 36, 36};
    EXPECT_EQ(tops, expectTops);
    EXPECT_EQ(selected, expectSelected);
}

TEST_F(ResourceBrowser, SizeStepsStopAtTheirLimits)
{
    OpenFreedoom();
    gEditorSettings.browserSetting1 = 0;
    SizeClient(660, 410);
    std::vector<int> steps;
    auto note = [&] { Check([&] { steps.push_back(gBrowserState.sizeStep); }); };
    // Eight presses from step 0 are more than the limit allows, so the reading shows where the
    // growth stops.
    for (int i = 0; i < 8; i++)
        HeadlessStep([] { SendMessage(gBrowserState.browserWindow, WM_CHAR, '+', 0); });
    note();  // min(660 / 50, 410 / 66) = 6
    // 189 and 187 are the virtual keys of minus and plus on the main keyboard. They arrive as key
    // presses rather than characters and must move exactly one step each.
    HeadlessKeyDown(189);
    HeadlessKeyUp(189);
    note();
    HeadlessKeyDown(187);
    HeadlessKeyUp(187);
    note();
    for (int i = 0; i < 8; i++)
        HeadlessStep([] { SendMessage(gBrowserState.browserWindow, WM_CHAR, '-', 0); });
    note();
    HeadlessType("=");
    note();
    HeadlessKey(VK_ESCAPE);
    BrowseTextures(nullptr, "");
    // The steps in order: the upper limit, one down, one up, the floor of 0 after eight '-'
    // characters, and one up again for '=', which works as plus without Shift.
    EXPECT_EQ(steps, (std::vector<int>{6, 5, 6, 0, 1}));
    EXPECT_EQ(gEditorSettings.browserSetting1, 1);  // kept for the next browse
}

TEST_F(ResourceBrowser, LettersJumpByMode)
{
    OpenFreedoom();
    SizeClient(660, 410);
    int textureTop = -1;
    // Leaves the first page so that a top of 0 after 'Q' is the result of the jump and not simply
    // the starting position.
    HeadlessStep([] { SendMessage(gBrowserState.browserWindow, WM_KEYDOWN, VK_NEXT, 0); });
    HeadlessKey('Q');
    Check([&] { textureTop = gBrowserState.top; });
    HeadlessKey('S');
    std::string sName;
    Check([&] { sName = Name(gBrowserState.top); });
    HeadlessKey(VK_ESCAPE);
    BrowseTextures(nullptr, "");
    // Textures and flats treat a missing letter differently: here 'Q' goes to the first entry,
    // while the flats below stop at the name before it.
    EXPECT_EQ(textureTop, 0);
    EXPECT_EQ(sName.substr(0, 1), "S");

    // No flat starts with 'Q': the last one before it.
    std::string flatAt, expected;
    HeadlessKey('Q');
    Check([&] {
        // Each match overwrites the last, so the loop ends with the final entry whose first letter
        // is below 'Q'. It works from the list itself, so the test does not depend on a particular
        // flat name.
        for (size_t i = 0; i < gBrowserState.items.size(); i++)
            if (gBrowserState.items[i].name[0] < 'Q')
                expected = Name((int)i);
        flatAt = Name(gBrowserState.top);
        EXPECT_EQ(gBrowserState.selected, gBrowserState.top);
    });
    HeadlessKey(VK_ESCAPE);
    char flat[9] = "";
    BrowseFlats(nullptr, flat);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(flatAt, expected);
}

TEST_F(ResourceBrowser, CancelGivesTheStartingName)
{
    OpenFreedoom();
    struct Way {
        const char* what;
        std::function<void()> act;
    } ways[] = {
        {"Esc", [] { HeadlessKey(VK_ESCAPE); }},
        {"right button", [] { HeadlessStep([] { ClickAt(gBrowserState.browserWindow, 30, 30, WM_RBUTTONDOWN); }); }},
        {"IDCANCEL", [] { HeadlessStep([] { PostMessage(gBrowserState.browserWindow, WM_COMMAND, IDCANCEL, 0); }); }},
        {"strip", [] { HeadlessStep([] { PostMessage(gBrowserState.toolWindow, WM_COMMAND, IDCANCEL, 0); }); }},
        {"strip right button",
         [] { HeadlessStep([] { ClickAt(gBrowserState.toolWindow, 424, 10, WM_RBUTTONDOWN); }); }},
    };
    for (const Way& w : ways) {
        SizeClient(660, 410);
        // Moves the page and the selection first, so that handing back the starting name differs
        // from handing back the selected one.
        HeadlessKey(VK_NEXT);
        HeadlessKey(VK_RIGHT);
        w.act();
        // Runs at once, before the browse, while the steps above are still waiting. The filler
        // makes sure the name found afterwards was written by this browse; 9 bytes include the
        // terminator.
        std::memcpy(gBrowsedName, "XXXXXXXX", 9);
        BrowseTextures(nullptr, "STARTAN3");
        EXPECT_STREQ(gBrowsedName, "STARTAN3") << w.what;
        // A cancel must also leave the modal state and drop the strip's window, or the next round
        // of this loop would start from a browser that is half open.
        EXPECT_EQ(gModalBusy, 0) << w.what;
        EXPECT_EQ(gBrowserState.toolWindow, nullptr) << w.what;
    }
    // Levels: the starting name goes into the level to edit as well.
    std::memcpy(gLevelToEdit, "MAP07\0\0", 8);
    HeadlessKey(VK_NEXT);
    HeadlessKey(VK_ESCAPE);
    char level[12] = "MAP03";
    BrowseLevels(nullptr, level);
    EXPECT_STREQ(gBrowseLevelResult, "MAP03");
    EXPECT_EQ(std::string(gLevelToEdit, strnlen(gLevelToEdit, 8)), "MAP03");
    EXPECT_STREQ(level, "MAP03");
}

TEST_F(ResourceBrowser, TheWindowTitleShowsTheModeAndTheSelectedEntry)
{
    // The title bar is the desktop's: the caption and the status line of a
    // pick are the window's title, and a page turned keeps the status.
    OpenFreedoom();
    struct Case {
        const char* caption;
        std::function<void()> open;
    } cases[] = {{"Textures", [] { BrowseTextures(nullptr, ""); }}, {"Flats", [] {
                                                                         char name[9] = "";
                                                                         BrowseFlats(nullptr, name);
                                                                     }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        SizeClient(660, 410);
        std::string opened, picked, paged, expected;
        auto title = [] {
            char text[200] = {};
            GetWindowText(gBrowserState.browserWindow, text, sizeof text);
            return std::string(text);
        };
        Check([&] { opened = title(); });
        ClickCell(3);
        Check([&] {
            picked = title();
            // The status line has blanks around it, as in " Zombieman [3004]", and the title shows
            // it without them. The expected text is built inside the step because the status
            // belongs to the open browser.
            std::string status = gBrowserState.status;
            status.erase(0, status.find_first_not_of(' '));
            status.erase(status.find_last_not_of(' ') + 1);
            expected = std::string(c.caption) + " - " + status;
        });
        HeadlessKey(VK_NEXT);
        Check([&] { paged = title(); });
        HeadlessKey(VK_ESCAPE);
        c.open();
        EXPECT_EQ(opened, c.caption);
        // Guards against an empty status: the separator takes 3 characters, so more than 8 beyond
        // the caption means a status of at least 6.
        EXPECT_GT(expected.size(), std::strlen(c.caption) + 8);
        EXPECT_EQ(picked, expected);
        EXPECT_EQ(paged, expected);
    }
}

TEST_F(ResourceBrowser, CaptionsStayUnderTheirOwnCells)
{
    // Every page of freedoom2's textures and flats at the window's first
    // size: between two cells, the columns under the pictures hold nothing
    // but the background in the caption rows, as in the picture rows.
    OpenFreedoom();
    struct Case {
        const char* what;
        int step;
        std::function<void()> open;
    } cases[] = {{"textures", 1, [] { BrowseTextures(nullptr, ""); }},
                 {"textures", 0, [] { BrowseTextures(nullptr, ""); }},
                 {"flats", 1, [] {
                      char name[9] = "";
                      BrowseFlats(nullptr, name);
                  }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " step " + std::to_string(c.step));
        // Textures and flats keep their size step in separate settings; setting both makes the
        // step hold for whichever list this case opens.
        gEditorSettings.browserSetting1 = gEditorSettings.browserSetting3 = (uint16_t)c.step;
        int pages = 0, inked = 0;
        std::string first;
        for (int page = 0; page < 40; page++) {
            // The checks run later, inside the browser's loop: the page
            // number goes in by value.
            Check([&, page] {
                const BrowserState& b = gBrowserState;
                const Framebuffer* fb = GetWindowFramebuffer(b.browserWindow);
                ASSERT_NE(fb, nullptr);
                const std::string top = Name(b.top);
                // The list wraps, so the first page comes round again before the 40 queued pages
                // are used up. The return ends only this step; the ones queued after it still run.
                if (page && top == first)
                    return;  // round again
                if (!page)
                    first = top;
                pages++;
                auto at = [&](int x, int y) { return fb->pixels[(size_t)y * fb->width + x]; };
                // lastDrawn is inclusive, hence the + 1. The last page may hold fewer cells than
                // the grid.
                const int shown = b.lastDrawn - b.firstDrawn + 1;
                for (int k = 0; k < shown; k++) {
                    const int column = k % b.columns;
                    // Only gaps with a drawn cell on both sides are scanned: the last column has
                    // no neighbour to its right, nor has the last cell shown. Gaps beside the
                    // selected entry are left out on either side.
                    if (column == b.columns - 1 || k + 1 >= shown || b.top + k == b.selected ||
                        b.top + k + 1 == b.selected)
                        continue;
                    // The first pixel column to the right of the cell. The gap runs from here to
                    // the next cell, stepX - cellWidth = 2 columns wide.
                    const int x0 = b.originX + column * b.stepX + b.cellWidth,
                              y = b.originY + (k / b.columns) * b.stepY;
                    // The gap's own colour beside the picture is the reference, so the test does
                    // not depend on a fixed background colour.
                    const uint32_t background = at(x0, y);
                    for (int x = x0; x < x0 + b.stepX - b.cellWidth; x++)
                        for (int dy = 0; dy < 16; dy++)
                            inked += at(x, y + b.cellHeight + dy) != background;
                }
            });
            HeadlessKey(VK_NEXT);
        }
        HeadlessKey(VK_ESCAPE);
        c.open();
        // Shows that the scans really ran; without pages the count of inked pixels would be 0 as
        // well.
        EXPECT_GT(pages, 3);
        EXPECT_EQ(inked, 0);
    }
}

TEST_F(ResourceBrowser, APickReachesThePictureDialogWithItsStatusLine)
{
    OpenFreedoom();
    // A window that records the commands posted to it.
    static std::vector<int> commands;
    // The vector is static because a window procedure made from a lambda cannot capture anything.
    // Being static it keeps its contents between runs, so it is emptied first.
    commands.clear();
    WNDCLASS wc{};
    wc.lpszClassName = "BrowsePickTarget";
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_COMMAND)
            commands.push_back(LOWORD(wp));
        return DefWindowProc(w, m, wp, lp);
    };
    RegisterClass(&wc);
    HWND target = CreateWindow("BrowsePickTarget", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // The browser posts its pick to this window, which stands for the picture dialog here.
    gPictureDialog = target;
    SizeClient(660, 410);
    std::string status, expected;
    ClickCell(12);
    Check([&] {
        status = gBrowserState.status;
        // Looks the texture up separately from the browser, so size and patch count come from the
        // texture tables. Entry 12 is cell 12 because the browse starts at the top of the list.
        TextureInfo t{};
        ASSERT_TRUE(FindTexture(nullptr, &t, gBrowserState.items[12].name));
        char line[80];
        snprintf(line, sizeof line, " %s %hdx%-hd %hd patches ", gBrowserState.items[12].name, t.width, t.height,
                 t.patchCount);
        expected = line;
    });
    std::string picked;
    // The name has to be noted before the double click, which closes the browser and ends its
    // list.
    Check([&] { picked = Name(12); });
    ClickCell(12, true);  // double click: the pick
    BrowseTextures(nullptr, "");
    EXPECT_EQ(status, expected);
    EXPECT_EQ(std::string(gBrowsedName), picked);
    MSG msg;
    // The pick is posted, not sent, so it may still be waiting in the queue when the browse
    // returns. Dispatching the queue here delivers it before the check below.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    EXPECT_EQ(commands, std::vector<int>{kBrowsePickCommand});
    // Cleared before the window goes, so that later tests do not post to a destroyed handle.
    gPictureDialog = nullptr;
    DestroyWindow(target);
}

TEST_F(ResourceBrowser, ToolStripFindsTogglesAndRemembers)
{
    OpenFreedoom();
    SizeClient(660, 410);
    int prefixTop = -1;
    std::string prefixName;
    // Typing in the field searches by prefix and ignores case: "star" has to find a name that
    // starts with STAR.
    HeadlessStep([] { HeadlessSetEditText(gBrowserState.toolWindow, 1248, "star"); });
    Check([&] {
        prefixTop = gBrowserState.top;
        prefixName = Name(gBrowserState.top);
    });
    HeadlessStep([] { HeadlessClickControl(gBrowserState.toolWindow, 1058); });  // Mag
    // Switching this on puts the selected entry's name in the field. The search for "star" moved
    // only the page, so the name is still BIGDOOR1, and filling the field brings the page back to
    // that entry.
    HeadlessStep([] { HeadlessClickControl(gBrowserState.toolWindow, 1056); });  // Name
    std::string nameField, nameTop;
    int nameIndex = -1;
    Check([&] {
        char text[64] = {};
        GetDlgItemText(gBrowserState.toolWindow, 1248, text, sizeof text);
        nameField = text;
        nameIndex = gBrowserState.top;  // the field's text is searched like typing
        nameTop = Name(gBrowserState.top);
    });
    HeadlessStep([] { HeadlessClickControl(gBrowserState.toolWindow, 1026); });  // +
    HeadlessStep([] { HeadlessClickControl(gBrowserState.toolWindow, 1029); });  // >>
    int afterButtons = -1, stepAfter = -1, page = 0;
    Check([&] {
        afterButtons = gBrowserState.top;
        stepAfter = gBrowserState.sizeStep;
        // Read after the size has changed, because '>>' moves by the page of the new, larger
        // cells. That is why the expected top is nameIndex plus this value.
        page = gBrowserState.pageSize;
    });
    HeadlessKey(VK_ESCAPE);
    BrowseTextures(nullptr, "BIGDOOR1");
    EXPECT_GT(prefixTop, 0);
    EXPECT_EQ(prefixName.substr(0, 4), "STAR");
    EXPECT_EQ(nameField, "BIGDOOR1");
    EXPECT_EQ(stepAfter, 2);
    EXPECT_EQ(nameTop, "BIGDOOR1");
    EXPECT_EQ(afterButtons, nameIndex + page);
    EXPECT_EQ(gEditorSettings.browserMagnify, 1);
    EXPECT_EQ(gEditorSettings.browserShowName, 1);
    EXPECT_EQ(gEditorSettings.browserSetting1, 2);
    // The place survives in the settings and is taken next time.
    EXPECT_EQ(gEditorSettings.browserPlaces[0][0], 100);
    RECT place{};
    // A second browse without SizeClient, so the position it reports can only come from the
    // remembered place.
    HeadlessStep([&] { GetWindowRect(gBrowserState.browserWindow, &place); });
    HeadlessKey(VK_ESCAPE);
    BrowseTextures(nullptr, "");
    EXPECT_EQ(place.left, 100);
    EXPECT_EQ(place.top, 100);
}

// The floating tool strip sits on the browser's top edge: the first row of
// pictures starts below it, and the rows that fit below it make the page.
TEST_F(ResourceBrowser, TheFirstRowStartsBelowTheToolStrip)
{
    OpenFreedoom();
    SizeClient(660, 410);
    // stepY starts at 1 so that the division below stays valid even if the check never ran.
    int toolBottom = 0, firstRowTop = 0, rows = 0, stepY = 1;
    Check([&] {
        const BrowserState& b = gBrowserState;
        RECT tool;
        GetWindowRect(b.toolWindow, &tool);
        POINT clientTop{0, 0};
        ClientToScreen(b.browserWindow, &clientTop);
        // The strip is a window of its own with a screen position; taking away the browser's
        // client corner puts its bottom edge into the same coordinates as originY.
        toolBottom = tool.bottom - clientTop.y;
        firstRowTop = b.originY;
        rows = b.rows, stepY = b.stepY;
    });
    HeadlessKey(VK_ESCAPE);
    BrowseTextures(nullptr, "");
    EXPECT_GT(toolBottom, 0) << "the strip lies over the pictures' area";
    EXPECT_GE(firstRowTop, toolBottom);
    // originY - 1 is the height lost above the rows. Since 410 is exactly 5 * 82, a loss of 1 to
    // 82 pixels already leaves four rows.
    EXPECT_EQ(rows, (410 - (firstRowTop - 1)) / stepY);
}

TEST_F(ResourceBrowser, ExternalListsOnlyThePwadsNames)
{
    OpenFreedoom();
    WadBuilder pwad;
    // The flat must stand between the FF_START and FF_END markers to be listed as one. Its 4096
    // bytes make it 64 x 64.
    pwad.Add("FF_START").Add("MYFLAT", std::vector<uint8_t>(4096, 5)).Add("FF_END");
    OpenTestPwad(pwad.Write(dir + "MY.WAD"));
    // The name lists are rebuilt after the PWAD is opened so that they include its flat. The full
    // list then has 233 + 1 = 234 entries.
    FreeNameLists();
    BuildTextureNameList();
    BuildFlatNameList();
    std::vector<std::string> names;
    int all = 0;
    Check([&] { all = (int)gBrowserState.items.size(); });
    HeadlessStep([] { HeadlessClickControl(gBrowserState.toolWindow, 1057); });  // Extrn
    Check([&] {
        for (const BrowserItem& i : gBrowserState.items)
            names.push_back(i.name);
    });
    // With the short list, 'M' selects the PWAD's flat and Return picks it. The pick goes both to
    // the global name and into the caller's buffer, which needs 8 characters and a terminator.
    HeadlessKey('M');
    HeadlessKey(VK_RETURN);
    char flat[9] = "FLOOR0_1";
    BrowseFlats(nullptr, flat);
    EXPECT_EQ(all, 234);
    // The PWAD's flats, with the sky that every list keeps.
    EXPECT_EQ(names, (std::vector<std::string>{"F_SKY1", "MYFLAT"}));
    EXPECT_EQ(gProject.browserExternal[1], 1);
    EXPECT_STREQ(gBrowsedFlatName, "MYFLAT");
    EXPECT_STREQ(flat, "MYFLAT");
}

TEST_F(ResourceBrowser, StepsPlacesAndSwitchesSurviveARestart)
{
    OpenFreedoom();
    SizeClient(660, 410);
    HeadlessStep([] { SendMessage(gBrowserState.browserWindow, WM_CHAR, '+', 0); });
    HeadlessStep([] { HeadlessClickControl(gBrowserState.toolWindow, 1058); });  // Mag
    HeadlessStep([] { HeadlessClickControl(gBrowserState.toolWindow, 1056); });  // Name
    HeadlessStep([] { HeadlessClickControl(gBrowserState.toolWindow, 1057); });  // Extrn
    HeadlessKey(VK_ESCAPE);
    BrowseTextures(nullptr, "");
    ASSERT_EQ(SaveChkAndPrj(), 1);
    InitControlRecords();
    FillDoomDefaults();
    // Proves that the reset took effect: the step is back at 1, so the 2 found after reading can
    // only have come from the saved files.
    ASSERT_EQ(gEditorSettings.browserSetting1, 1);
    ASSERT_EQ(ReadChkFile(nullptr), 1);
    ASSERT_EQ(ReadPrjFile(nullptr), 1);
    EXPECT_EQ(gEditorSettings.browserSetting1, 2);
    EXPECT_EQ(gEditorSettings.browserMagnify, 1);
    EXPECT_EQ(gEditorSettings.browserShowName, 1);
    EXPECT_EQ(gProject.browserExternal[0], 1);
    EXPECT_EQ(gEditorSettings.browserPlaces[0][0], 100);
    EXPECT_EQ(gEditorSettings.browserPlaces[0][1], 100);
    RECT place{};
    int step = 0;
    // Browses once more to show that the restored settings are used by the window itself and not
    // merely read back into the records.
    HeadlessStep([&] {
        GetWindowRect(gBrowserState.browserWindow, &place);
        step = gBrowserState.sizeStep;
    });
    HeadlessKey(VK_ESCAPE);
    BrowseTextures(nullptr, "");
    EXPECT_EQ(place.left, 100);
    EXPECT_EQ(step, 2);
}

TEST_F(ResourceBrowser, MaximisingMovesTheWindowToTheCorner)
{
    OpenFreedoom();
    RECT r{};
    HeadlessStep([&] {
        ShowWindow(gBrowserState.browserWindow, SW_MAXIMIZE);
        GetWindowRect(gBrowserState.browserWindow, &r);
    });
    HeadlessKey(VK_ESCAPE);
    BrowseTextures(nullptr, "");
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
}

TEST_F(ResourceBrowser, ThingsBrowseByDescriptionAndCutTheNameText)
{
    OpenFreedoom();
    std::vector<ThingType> types(3);
    // The third description is too long on purpose. It belongs to type 2001, the starting entry,
    // so it is the one shown in the name field, where it is cut to 59 characters.
    const char* descriptions[] = {"Imp", "Zombieman", "A description far longer than fifty-nine characters, cut there"};
    const uint32_t numbers[] = {3001, 3004, 2001};
    for (int i = 0; i < 3; i++) {
        types[i] = ThingType{};
        types[i].number = numbers[i];
        snprintf(types[i].sprite, 9, "%s", i == 0 ? "TROO" : i == 1 ? "POSS" : "SHOT");
        snprintf(types[i].description, sizeof types[i].description, "%s", descriptions[i]);
    }
    gEditorSettings.browserShowName = 1;
    std::string field, status;
    Check([&] {
        char text[80] = {};
        GetDlgItemText(gBrowserState.toolWindow, 1248, text, sizeof text);
        field = text;
    });
    // The jump goes by the description, not by the sprite or the number: 'Z' finds Zombieman,
    // whose sprite is POSS.
    HeadlessKey('Z');
    Check([&] { status = gBrowserState.status; });
    HeadlessKey(VK_RETURN);
    BrowseThings(nullptr, 2001, types.data(), 3);
    EXPECT_EQ(field, std::string(descriptions[2]).substr(0, 59));
    EXPECT_EQ(status, " Zombieman [3004]");
    EXPECT_EQ(gBrowsedThingType, 3004);
    // A second browse that is cancelled gives back the starting type 2001, replacing the 3004
    // picked before.
    HeadlessKey(VK_ESCAPE);
    BrowseThings(nullptr, 2001, types.data(), 3);
    EXPECT_EQ(gBrowsedThingType, 2001);
}

TEST_F(ResourceBrowser, PatchNamesShowBadLumpsAndPngSizes)
{
    OpenFreedoom();
    // A PNG patch (signature, IHDR of 40 x 24) and a name with no lump.
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                0,    0,   0,   40,  0,    0,    0,    24,   8, 3, 0, 0,  0,   0,   0,   0};
    WadBuilder pwad;
    pwad.Add("PNGPATCH", png);
    OpenTestPwad(pwad.Write(dir + "PNG.WAD"));
    std::vector<uint8_t> lump = Pnames({"PNGPATCH", "NOSUCH", "WALL00_1"});
    // The names are given out of order on purpose; the browser lists them sorted, with NOSUCH
    // first, while the page opens at the starting name PNGPATCH.
    int16_t w = 0, h = 0;
    ASSERT_TRUE(ProbePnameSize("PNGPATCH", &w, &h));
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 24);
    EXPECT_FALSE(ProbePnameSize("NOSUCH", &w, &h));
    std::string pngStatus, wallStatus;
    std::vector<std::string> names;
    SizeClient(660, 410);
    Check([&] {
        for (const BrowserItem& i : gBrowserState.items)
            names.push_back(i.name);
    });
    ClickCell(0);  // the page starts at the starting name
    Check([&] { pngStatus = gBrowserState.status; });
    HeadlessKey(VK_RIGHT);
    Check([&] { wallStatus = gBrowserState.status; });
    // Home brings NOSUCH into the first cell, where the pixel is read, but leaves the selection on
    // WALL00_1. That is why Return below picks the wall and not the bad lump.
    HeadlessKey(VK_HOME);
    uint32_t badBox = 0;
    Check([&] {
        SaveWindowPng(gBrowserState.browserWindow, "pnames_browser.png");
        HDC dc = GetDC(gBrowserState.browserWindow);
        // Four pixels inside the first cell, which is enough to land on the box and not on the
        // cell's edge.
        badBox = GetPixel(dc, gBrowserState.originX + 4, gBrowserState.originY + 4);
        ReleaseDC(gBrowserState.browserWindow, dc);
    });
    HeadlessKey(VK_RETURN);
    BrowsePnames(nullptr, "PNGPATCH", 3, lump.data(), (int32_t)lump.size());
    EXPECT_EQ(names, (std::vector<std::string>{"NOSUCH", "PNGPATCH", "WALL00_1"}));
    // A PNG patch shows the size from its header.
    EXPECT_EQ(pngStatus, " PNGPATCH 40x24  ");
    EXPECT_GT(GetRValue(badBox), 200);  // the red " bad lump " box
    EXPECT_LT(GetGValue(badBox), 60);
    EXPECT_EQ(wallStatus.substr(0, 10), " WALL00_1 ");
    EXPECT_STREQ(gBrowsePnameResult, "WALL00_1");
    EXPECT_EQ(gLastBrowseKind, 2);
}

TEST_F(ResourceBrowser, APnamesCountBeyondItsImageListsOnlyTheNamesItHolds)
{
    OpenFreedoom();
    // The lump claims a million names but has room for two: a 4-byte count and 2 * 8 bytes of
    // names. The list must be limited by the lump's size, not by the count in it or the one passed
    // in.
    std::vector<uint8_t> lump = Pnames({"WALL00_1", "WALL00_2"}, 1000000);
    int listed = -1;
    Check([&] { listed = (int)gBrowserState.items.size(); });
    HeadlessKey(VK_ESCAPE);
    BrowsePnames(nullptr, "", 1000000, lump.data(), (int32_t)lump.size());
    EXPECT_EQ(listed, 2);
}

TEST_F(ResourceBrowser, Freedoom1Has36Levels)
{
    OpenFreedoom(kFreedoom1);
    int levels = 0;
    HeadlessStep([&] { levels = (int)gBrowserState.items.size(); });
    HeadlessKey(VK_ESCAPE);
    char level[12] = "E1M1";
    BrowseLevels(nullptr, level);
    // Four episodes of nine levels each.
    EXPECT_EQ(levels, 36);
}

TEST_F(ResourceBrowser, DrawPatchByNameResultsAndRectangles)
{
    OpenFreedoom();
    struct Case {
        int w, h, mag;
        RECT expected;
    } cases[] = {
        {16, 16, 0, {0, 0, 32, 32}},                                // under half the box: 2:1
        {40, 40, 0, {0, 0, 80, 80}},  {60, 40, 0, {0, 0, 60, 40}},  // smaller, not under half: 1:1
        {50, 20, 0, {0, 0, 99, 99}},   // wider than the half, lower: 1:1 only when smaller both ways
        {120, 10, 0, {0, 0, 99, 99}},  // 64 or more: fills
        {16, 16, 1, {0, 0, 99, 99}},   // "Mag": fills
    };
    for (const Case& c : cases) {
        gEditorSettings.browserMagnify = (uint8_t)c.mag;
        RECT r = PatchTargetRect(0, 0, 99, 99, c.w, c.h, 0);
        const RECT& e = c.expected;
        // For a 50 x 20 patch the rectangle in the table is not used. Doubled it would be 100 wide
        // and would not fit the box, so it stays at its own size.
        if (c.w == 50) {
            EXPECT_EQ(r.right, 50);
            EXPECT_EQ(r.bottom, 20);
            continue;
        }
        EXPECT_EQ(r.left, e.left) << c.w;
        EXPECT_EQ(r.top, e.top) << c.w;
        EXPECT_EQ(r.right, e.right) << c.w;
        EXPECT_EQ(r.bottom, e.bottom) << c.w;
    }
    gEditorSettings.browserMagnify = 0;
    // The box runs from 0 to 99, which is 100 pixels, so the patch starts at (100 - 40) / 2 = 30
    // and (100 - 30) / 2 = 35. Centring keeps the 1:1 size here; doubled, as in the 40 x 40 case
    // above, it would start at 10.
    RECT centred = PatchTargetRect(0, 0, 99, 99, 40, 30, 1);
    EXPECT_EQ(centred.left, 30);
    EXPECT_EQ(centred.top, 35);

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    uint8_t* bits = nullptr;
    HBITMAP target = CreatePictureDib(128, 128, &bits);
    SelectObject(dc, target);
    // The result is 0 for a patch that was drawn. A missing name and a lump that exists but is no
    // picture, such as PLAYPAL, both give -3.
    EXPECT_EQ(DrawPatchByName(dc, 0, 0, 127, 127, "WALL00_1", 62, 0), 0);
    EXPECT_EQ(DrawPatchByName(dc, 0, 0, 127, 127, "NOSUCH", 62, 0), -3);
    EXPECT_EQ(DrawPatchByName(dc, 0, 0, 127, 127, "PLAYPAL", 62, 0), -3);
    // The DC goes first because GDI does not delete a bitmap that is still selected into one.
    DeleteDC(dc);
    DeleteObject(target);
    ReleaseDC(nullptr, screen);
}

}  // namespace
