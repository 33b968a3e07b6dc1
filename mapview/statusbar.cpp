// statusbar.cpp - status parts, the main window's title and the info line.
#include "mapview/statusbar.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/appstate.h"
#include "common/controlio.h"
#include "common/controlsettings.h"
#include "common/gdires.h"
#include "mapview/inputpoll.h"
#include "mapview/viewstate.h"
#include "common/utils_window.h"
#include "core/lumps.h"
#include "core/memory.h"
#include "core/wad.h"
#include "platform/dialog.h"
#include "platform/gdi.h"

// Turns editor state into the texts of the status bar, the window caption and the info line. The
// Show functions go through SetPart, which does nothing while there is no bar; RefreshStatusBar
// restores the standard layout, rewrites the fields and then lays a waiting tool's text over them.
// sToolWaits and sWaitingText carry that text from BeginToolStatus to EndToolStatus. DrawInfoLine
// works apart from the bar: it paints into the main window's frame and remembers the last vertex
// and thing, so that a sound marks a change of object.
static const char* const kModeNames[15] = {"",         "THINGS",     "LINEDEFS", "SIDEDEFS", "VERTEXES",
                                           "SEGS",     "SSECTORS",   "NODES",    "SECTORS",  "REJECT",
                                           "BLOCKMAP", "RECTANGLES", "POLYGONS", "STAIRS",   "LINEDRAW"};

// Each number is the right edge of a part in pixels. Parts 1 and 2 end no further right than part
// 0, so they take no room, and no function here writes text to them.
static const int kStandardParts[13] = {72, 64, 64, 150, 210, 264, 334, 414, 494, 564, 662, 754, 854};
// Part 0 widens to 380 pixels for a tool's sentence; from part 3 on, each edge is the standard one
// moved 300 pixels right (150 becomes 450).
static const int kToolParts[13] = {380, 380, 380, 450, 510, 564, 634, 714, 794, 864, 962, 1054, 1154};

// Whether a tool that waits holds the mouse (it took it with its text), and
// the text it shows.
static bool sToolWaits;
static std::string sWaitingText;

// Compared by PlayInfoSounds with the objects now under the pointer; -1 stands for none.
static int32_t gInfoLastVertex = -1, gInfoLastThing = -1;
char gInfoLineText[96];
char gInfoLineUnder[48];
int gInfoLinePixels = 0;

void ResetInfoLineState()
{
    gInfoLastVertex = gInfoLastThing = -1;
    gInfoLineText[0] = gInfoLineUnder[0] = 0;
    gInfoLinePixels = 0;
}

const char* GetModeName(int mode) { return mode >= 1 && mode <= 14 ? kModeNames[mode] : ""; }

static void SetPart(int part, const char* text, int raised = 0)
{
    if (!gStatusBar)
        return;
    // The part number and the drawing style share one parameter. UpdateWindow then paints the text
    // at once, without waiting for the message loop.
    SendMessage(gStatusBar, SB_SETTEXT, (WPARAM)(part | (raised ? SBT_POPOUT : 0)), (LPARAM)text);
    UpdateWindow(gStatusBar);
}

static void SetParts(const int rights[13])
{
    if (!gStatusBar)
        return;
    SendMessage(gStatusBar, SB_SETPARTS, 13, (LPARAM)rights);
    // Leaves the control's simple mode, in which it would show a single text instead of the parts.
    SendMessage(gStatusBar, SB_SIMPLE, 0, 0);
}

void SetStandardStatusParts() { SetParts(kStandardParts); }

void FormatStatusScale(float scale, char out[32])
{
    // Rounding before printing matters on exact ties: 0.125 * 100 is 12.5, which std::round takes
    // to 13, while %.2f alone may go to the even digit and print 0.12.
    double rounded = std::round((double)scale * 100.0) / 100.0;
    snprintf(out, 32, "Scale %.2f", rounded);
}

void ShowStatusMode(int mode)
{
    SetPart(0, GetModeName(mode), 1);
    ShowStatusAutoEdit();
}

void ShowStatusScale(float scale)
{
    char text[32];
    FormatStatusScale(scale, text);
    SetPart(3, text);
}

void ShowStatusGrid(int32_t grid)
{
    char text[32];
    snprintf(text, sizeof text, "Grid %d", (int)grid);
    SetPart(4, text);
}

void ShowStatusSpeed(int16_t speed)
{
    char text[32];
    snprintf(text, sizeof text, "Speed %d", (int)speed);
    SetPart(5, text);
}

void ShowStatusSnap() { SetPart(6, gEditorSettings.snapToGrid ? "Snap=ON" : "Snap=OFF"); }

void ShowStatusAutoSel() { SetPart(7, gEditorSettings.selectOnClick ? "AutoSel=ON" : "AutoSel=OFF"); }

void ShowStatusChanged()
{
    SetPart(8, gLevel.changes ? "Change=YES" : "Change=NO");
    if (gLevel.geometryChanges)
        SetPart(9, "Node=YES", 1);
    else
        SetPart(9, "Node=NO");
}

void ShowStatusCenter()
{
    int mode = gEditorSettings.centerMode;
    // Any mode other than 0 and 1 reads as centring on the object.
    SetPart(10, mode == 0 ? "Center=OFF" : mode == 1 ? "Center=Cursor" : "Center=Object");
}

void ShowStatusAutoEdit() { SetPart(11, gEditorSettings.autoEditMode ? "AutoEdit=ON" : "AutoEdit=OFF"); }

void ShowStatus3DEdit()
{
    const EditorSettings& s = gEditorSettings;
    int allOn = s.vertexMergeDrag && s.lineMergeDrag && s.vertexSplitDrag && s.lineMergePaste;
    SetPart(12, allOn ? "3DEdit=OFF" : "3DEdit=ON");
}

void ShowStatusAll(int mode, const char* levelName, const char* filePath, float scale, int32_t grid, int16_t speed)
{
    SetMainWindowTitle(levelName, filePath);
    ShowStatusScale(scale);
    ShowStatusGrid(grid);
    ShowStatusSpeed(speed);
    ShowStatusSnap();
    SetPart(0, GetModeName(mode), 1);
    ShowStatusAutoEdit();
    ShowStatusAutoSel();
    ShowStatusChanged();
    ShowStatusCenter();
    ShowStatusAutoEdit();
    ShowStatus3DEdit();
}

void RefreshStatusBar()
{
    // The tool layout may still be up, so the standard edges are set before the fields are
    // written.
    SetStandardStatusParts();
    // Held in a named string so that the pointer passed on stays valid during the call; without
    // directory entries the level name is empty.
    const std::string level = gCurrentFile.entries ? Name8(gCurrentFile.entries[0].name) : "";
    ShowStatusAll(gEditMode, level.c_str(), gCurrentFile.name ? gCurrentFile.name : "", gMapScale, gGridSize,
                  gEditorSettings.mapScrollUnit);
    // Comes last because it switches to the tool layout and overwrites the mode name in part 0.
    if (const char* waiting = WaitingToolText())
        ShowStatusToolText(waiting);
}

void ShowStatusToolText(const char* text)
{
    // Compares pointers, not texts: RefreshStatusBar passes the kept string's own buffer, and then
    // there is nothing new to store.
    if (sToolWaits && text != sWaitingText.c_str())
        sWaitingText = text ? text : "";
    SetParts(kToolParts);
    SetPart(0, text, 1);
}

// Both conditions count: a kept text is no longer reported once the mouse is not captured, even if
// EndToolStatus has not run yet.
const char* WaitingToolText() { return sToolWaits && gMouseCaptured ? sWaitingText.c_str() : nullptr; }

void BeginToolStatus(const char* text)
{
    // Set before ShowStatusToolText runs, which stores the text just when a tool waits. The text
    // must not be the pointer from WaitingToolText, as the clear below would empty it first.
    sToolWaits = text != nullptr;
    sWaitingText.clear();
    if (text)
        ShowStatusToolText(text);
}

void EndToolStatus()
{
    // After a capture without a text there is nothing to restore, so the bar is left alone.
    if (!sToolWaits)
        return;
    // Cleared before the refresh; with the mouse still captured, RefreshStatusBar would otherwise
    // put the tool's text back.
    sToolWaits = false;
    sWaitingText.clear();
    RefreshStatusBar();
}

void SetMainWindowTitle(const char* levelName, const char* filePath)
{
    const char* slash = filePath ? strrchr(filePath, '/') : nullptr;
    const char* back = filePath ? strrchr(filePath, '\\') : nullptr;
    // A path may mix both separators, and the later one counts: "C:\maps/e1.wad" gives "e1.wad".
    if (back && (!slash || back > slash))
        slash = back;
    const char* fileName = slash ? slash + 1 : (filePath ? filePath : "");
    std::string title = gSecondCopy ? "COPY " : "";
    title += gProgramTitle + " - " + (levelName ? levelName : "") + " - " + fileName;
    if (gAutosaveCount != 0)
        title += " (bkp" + std::to_string(gAutosaveCount) + ")";
    if (gMainWindow)
        SetWindowText(gMainWindow, title.c_str());
}

// --- the info line ---

static int32_t SnapToGridSize(int32_t v, int32_t grid)
{
    // Adding half a grid and taking the floor rounds to the nearest multiple, on negative values
    // too: with grid 64, 32 gives 64, -32 gives 0 and -33 gives -64. Integer division would cut
    // towards zero and go wrong below it. The grid must be above 0, which InfoLinePosition checks.
    return (int32_t)(std::floor(((double)v + grid / 2) / grid) * grid);
}

void InfoLinePosition(int x, int y, int screenCoords, int32_t* mx, int32_t* my)
{
    int32_t px = x, py = y;
    if (screenCoords) {
        px = (int32_t)ScreenToMapX(x);
        py = (int32_t)ScreenToMapY(y);
        if (gEditorSettings.snapToGrid && gGridSize > 0) {
            px = SnapToGridSize(px, gGridSize);
            py = SnapToGridSize(py, gGridSize);
        }
    }
    *mx = px;
    *my = py;
}

// An etched white box of the info line, its bottom one pixel above the
// client area, with the text 3 pixels in.
static void DrawInfoBox(HDC dc, int left, int width, int frameHeight, const char* text)
{
    RECT box{left, frameHeight - 17, left + width, frameHeight - 1};
    DrawEdge(dc, &box, EDGE_ETCHED, BF_RECT | BF_SOFT);
    RECT inside{box.left + 2, box.top + 1, box.right - 2, box.bottom - 2};
    // The white fill also wipes the text of the previous call, since the new text is drawn with a
    // transparent background.
    FillRect(dc, &inside, (HBRUSH)GetStockObject(WHITE_BRUSH));
    TextOut(dc, left + 3, box.top + 1, text, (int)strlen(text));
}

static void PlayInfoSounds(int32_t vertexUnder, int32_t thingUnder)
{
    // A sound needs a change of object, a real object and a mode other than that object's own: 4
    // is the vertex mode, 1 the thing mode. The vertexSounds setting governs both sounds.
    if (vertexUnder != gInfoLastVertex && gEditMode != 4 && vertexUnder >= 0 && gEditorSettings.vertexSounds)
        PlayEventSound(gEditorSettings.click2Sound);
    if (thingUnder != gInfoLastThing && gEditMode != 1 && thingUnder >= 0 && gEditorSettings.vertexSounds)
        PlayEventSound(gEditorSettings.click2Sound);
    // Stored even when no sound was played, so moving off an object and back onto it counts as a
    // change again.
    gInfoLastVertex = vertexUnder;
    gInfoLastThing = thingUnder;
}

void DrawInfoLine(HWND window, int x, int y, int32_t vertexUnder, int32_t thingUnder, int screenCoords)
{
    if (vertexUnder < 0)
        vertexUnder = -1;
    if (thingUnder < 0)
        thingUnder = -1;
    int32_t mx, my;
    // With gInfoLinePixels set, the conversion is turned off, and with it the snapping, so the raw
    // pixel position is shown.
    InfoLinePosition(x, y, screenCoords && !gInfoLinePixels, &mx, &my);
    char* text1 = gInfoLineText;
    char* text2 = gInfoLineUnder;
    snprintf(text1, sizeof gInfoLineText, "Sel=%-6d x=%-d  y=%-d", (int)gIndexNodeCount, (int)mx, (int)my);
    // A vertex takes precedence when a thing lies under the pointer as well.
    if (vertexUnder >= 0)
        snprintf(text2, sizeof gInfoLineUnder, "Vertex=%-d", (int)vertexUnder);
    else if (thingUnder >= 0)
        snprintf(text2, sizeof gInfoLineUnder, "Thing=%-d", (int)thingUnder);
    else
        snprintf(text2, sizeof gInfoLineUnder, " Nothing");

    HWND main = gMainWindow ? gMainWindow : window;
    // A window context covers the frame too, where these boxes lie; a client context would clip
    // them away. Its coordinates start at the window's corner, hence the frame height below.
    HDC dc = GetWindowDC(main);
    if (dc) {
        int frameHeight = GetWindowFrameHeight(main);
        HGDIOBJ oldFont = SelectObject(dc, gSmallFont);
        int oldMode = SetBkMode(dc, TRANSPARENT);
        COLORREF oldColor = SetTextColor(dc, RGB(0, 0, 0));
        // With a map width of 1000 the position box spans 800 to 960, the object box 716 to 796,
        // and the project name ends at 706.
        DrawInfoBox(dc, gMapWidth - 200, 160, frameHeight, text1);
        DrawInfoBox(dc, gMapWidth - 284, 80, frameHeight, text2);
        RECT name{0, frameHeight - 17, gMapWidth - 294, frameHeight - 1};
        DrawText(dc, gProjectName.c_str(), -1, &name, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
        SetTextColor(dc, oldColor);
        SetBkMode(dc, oldMode);
        if (oldFont)
            SelectObject(dc, oldFont);
        ReleaseDC(main, dc);
    }
    PlayInfoSounds(vertexUnder, thingUnder);
}
