// shapetools.cpp - the interactive rectangle and polygon tools: the shape
// follows the pointer, a first left click starts the sizing, a second (or
// Enter) builds it; Esc or the right button before the first click leave.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/gdires.h"
#include "mapview/inputpoll.h"
#include "mapview/viewstate.h"
#include "mapview/statusbar.h"
#include "core/wad.h"
#include "edittools/linedraw.h"
#include "edittools/shapes.h"
#include "edittools/toolframe.h"
#include "mapview/dragoutline.h"
#include "mapview/mapdraw.h"
#include "mapview/view.h"

namespace {

// The size label: an XOR bitmap 12 pixels right of the pointer, drawn
// once to show it and once more to take it away.
struct SizeLabel {
    bool shown = false;
    int x = 0, y = 0, width = 0, height = 0;
    HBITMAP bitmap = nullptr;
};
SizeLabel sLabel;

void BlitSizeLabel(HDC dc)
{
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, sLabel.bitmap);
    BitBlt(dc, sLabel.x, sLabel.y, sLabel.width, sLabel.height, memory, 0, 0, SRCINVERT);
    SelectObject(memory, old);
    DeleteDC(memory);
}

}  // namespace

void DrawShapeSizeLabel(HDC dc, int a, int b, int mode)
{
    if (mode == 0) {
        sLabel = SizeLabel{};
        return;
    }
    if (mode == 1 && sLabel.shown && sLabel.bitmap)
        BlitSizeLabel(dc);
    if (sLabel.bitmap)
        DeleteObjectAndClear(&sLabel.bitmap);
    sLabel.shown = false;
    if (mode != 2)
        return;
    char text[32];
    snprintf(text, sizeof text, "%d x %d", a, b);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ oldFont = SelectMapFont(memory, 2);
    SIZE size{};
    GetTextExtentPoint32(memory, text, (int)strlen(text), &size);
    sLabel.width = std::max<int>(1, size.cx), sLabel.height = std::max<int>(1, size.cy);
    sLabel.bitmap = CreateCompatibleBitmap(dc, sLabel.width, sLabel.height);
    HGDIOBJ oldBitmap = SelectObject(memory, sLabel.bitmap);
    RECT all{0, 0, sLabel.width, sLabel.height};
    FillRect(memory, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
    SetBkMode(memory, TRANSPARENT);
    SetTextColor(memory, RGB(255, 255, 255));
    TextOut(memory, 0, 0, text, (int)strlen(text));
    if (oldFont)
        SelectObject(memory, oldFont);
    SelectObject(memory, oldBitmap);
    DeleteDC(memory);
    sLabel.x = gMouseX + 12, sLabel.y = gMouseY;
    BlitSizeLabel(dc);
    sLabel.shown = true;
}

namespace {

const char* const kPolygonHelp[] = {"\tMouse Summary",
                                    "",
                                    "Move Mouse\t= Move / Size Polygon",
                                    "Left Button\t= Start, then Place Polygon",
                                    "Right Button\t= Exit (Drag when sizing)",
                                    "",
                                    "\tKey Summary",
                                    "",
                                    "PgUp / PgDn\t= Change Number of Sides",
                                    "Home / End\t= Change Radius",
                                    "R / Shift+R\t= Change Radius",
                                    "< / >      \t= Rotate",
                                    "Space      \t= Step 8 / 1",
                                    "Esc        \t= Exit Tool",
                                    "+ / -      \t= Zoom Map",
                                    nullptr};
const char* const kRectangleHelp[] = {"\tMouse Summary",
                                      "",
                                      "Move Mouse\t= Move / Size Rectangle",
                                      "Left Button\t= Start, then Place Rectangle",
                                      "Right Button\t= Exit (Drag when sizing)",
                                      "",
                                      "\tKey Summary",
                                      "",
                                      "PgUp / PgDn\t= Change Width",
                                      "Home / End\t= Change Height",
                                      "Ins / Del\t= Change Depth (if applicable)",
                                      "R / Shift+R\t= Grow / Shrink",
                                      "< / >      \t= Rotate",
                                      "Space      \t= Step 8 / 1",
                                      "Esc        \t= Exit Tool",
                                      "+ / -      \t= Zoom Map",
                                      nullptr};

const char* const kThemeNames[9] = {"   Plain", "    Pool", "Pedestal", "   Light", "  Window",
                                    "TeleExit", "TeleEntr", "    Door", "    Room"};

struct Shape {
    const DomeSpecs* dome = nullptr;
    bool rect;
    int themeArg;
    int32_t cx, cy;  // polygon centre
    int16_t sides, radius;
    int32_t left, top, right, bottom;  // rectangle, top the larger y
    int16_t angle, depth;
    int sizeStep = 8, angleStep = 1;
    bool shown = false;
};

void Draw(HDC dc, Shape& s)
{
    if (s.rect)
        DrawBoxShapeXor(dc, gLineDrawPen, gSelectedPen, nullptr, nullptr, s.left, s.top, s.right, s.bottom, s.angle);
    else
        DrawPolygonShapeXor(dc, gLineDrawPen, s.cx, s.cy, s.sides, s.radius, s.angle);
}

// The length of the rectangle's side from corner a to b as drawn last
// (snapped to the grid where the outline is).
int CornerDistance(int a, int b)
{
    return (int)std::hypot(gToolPointsX[b] - gToolPointsX[a], gToolPointsY[b] - gToolPointsY[a]);
}

// The size beside the pointer: the polygon's sides and radius, the
// rectangle's P1-P2 and P0-P1 lengths (its corners are the tool points).
void ShowSizeLabel(HDC dc, const Shape& s)
{
    if (s.rect)
        DrawShapeSizeLabel(dc, CornerDistance(1, 2), CornerDistance(0, 1), 2);
    else
        DrawShapeSizeLabel(dc, s.sides, s.radius, 2);
}

void Show(HDC dc, Shape& s)
{
    if (!s.shown) {
        Draw(dc, s);
        ShowSizeLabel(dc, s);
    }
    s.shown = true;
}

void Hide(HDC dc, Shape& s)
{
    if (s.shown && !gMapRedrawn) {
        Draw(dc, s);
        DrawShapeSizeLabel(dc, 0, 0, 1);
    } else {
        DrawShapeSizeLabel(dc, 0, 0, 3);  // a redrawn map took the label with it
    }
    gMapRedrawn = 0;
    s.shown = false;
}

int16_t NormalAngle(int v) { return (int16_t)(v > 360 ? v - 360 : v < -360 ? v + 360 : v); }

void MoveBy(Shape& s, int32_t dx, int32_t dy)
{
    s.cx += dx, s.cy += dy;
    s.left += dx, s.right += dx, s.top += dy, s.bottom += dy;
}

void Status(const Shape& s)
{
    char text[160];
    const char* name = kThemeNames[s.themeArg == SHAPE_DOOR ? 7 : s.themeArg > 0 ? s.themeArg - 1 : 8];
    if (s.rect)
        snprintf(text, sizeof text, "%s %hd\xb0 L=%d W=%d Grid=%d D=%hd", name, s.angle, CornerDistance(1, 2),
                 CornerDistance(0, 1), (int)gGridSize, s.depth);
    else
        snprintf(text, sizeof text, "%s #%hd %hd\xb0 L=%d R%hd D=%hd", name, s.sides, s.angle, (int)gToolSideLength,
                 s.radius, s.depth);
    ShowStatusToolText(text);
}

int32_t MapX() { return (int32_t)ScreenToMapX(gMouseX); }
int32_t MapY() { return (int32_t)ScreenToMapY(gMouseY); }

// One run of a shape tool; the parameters are written back after each shape.
void RunShapeTool(HWND window, Shape s, int16_t* a, int16_t* b, int16_t* depth, int16_t* angle)
{
    HDC dc = GetDC(window);
    HPALETTE oldPalette = SelectDisplayPalette(dc, gMapPalette, 1, 0);
    const int16_t savedSnap = gEditorSettings.snapToGrid;
    const int32_t savedGrid = gGridSize;
    const int16_t endSnap = s.rect ? savedSnap : gEditorSettings.snapToGrid;
    CaptureMouse(window);
    void (*help)(HWND) = s.rect ? ShowRectangleToolHelp : ShowPolygonToolHelp;
    int16_t width = *a, length = *b;
    if (s.rect && (s.themeArg == 6 || s.themeArg == 7)) {
        // Teleport pads are 64 square on a 64 grid.
        width = length = 64, s.depth = 8;
        gGridSize = 64, gEditorSettings.snapToGrid = 1;
        RefreshStatusBar();
    }
    auto end = [&] {
        Hide(dc, s);
        EndShapeTool(window, dc, s.rect ? savedSnap : endSnap, s.rect ? savedGrid : gGridSize, oldPalette, nullptr,
                     nullptr);
    };
    CenterToolCursor(0);
    for (bool first = true;; first = false) {
        if (!first) {
            int d = gEditorSettings.snapToGrid && gGridSize ? std::max(2 * gGridSize, 24) : 24;
            SetCursorClientPos(window, gMouseX + d, gMouseY + d);
        }
        gMouseButtons = 0;
        PollCursorMoved();
        s.cx = MapX(), s.cy = MapY();
        s.left = s.cx - width / 2, s.right = s.cx + width / 2, s.top = s.cy + length / 2, s.bottom = s.cy - length / 2;
        Show(dc, s);
        DrawPrefabHint(dc, 0);
        int32_t lastX = MapX(), lastY = MapY();
        // Placing: the shape follows the pointer until the first left click.
        MSG msg{};
        for (;;) {
            WaitMessage();
            int32_t x, y;
            int key = PollInput(window, &msg, 0, &x, &y, &gMouseButtons);
            int turn = 0, page = 0, home = 0, r = 0, redraw = 0;
            if (msg.message != WM_MOUSEMOVE)
                Hide(dc, s);
            if (HandleShapeToolMessage(window, dc, s.rect ? savedSnap : gEditorSettings.snapToGrid,
                                       s.rect ? savedGrid : gGridSize, oldPalette, nullptr, nullptr, msg.message, key,
                                       &turn, &page, &home, &r, &redraw, help)) {
                return;
            }
            if (msg.message == WM_MOUSEMOVE)
                Hide(dc, s);
            if (redraw)
                gMapRedrawn = 0;
            s.angle = NormalAngle(s.angle + turn);
            if (s.rect) {
                s.right += 8 * page, s.bottom += 8 * home;
                MoveBy(s, 8 * r, 8 * r);
            } else {
                s.sides = (int16_t)std::clamp(s.sides + page, 3, 200);
                s.radius = (int16_t)std::max(4, s.radius + 8 * home + 8 * r);
            }
            int32_t mx = MapX(), my = MapY();
            MoveBy(s, mx - lastX, my - lastY);
            lastX = mx, lastY = my;
            Show(dc, s);
            DrawPrefabHint(dc, 0);
            if (gMouseButtons & 1)
                break;
        }
        // Sizing: the pointer sizes the shape, keys adjust it, the next left
        // click (or Enter) places it.
        WaitButtonsUp();
        gMouseButtons = 0;
        DrawPrefabHint(dc, 1);
        Status(s);
        for (;;) {
            WaitMessage();
            int32_t x, y;
            int key = PollInput(window, &msg, 0, &x, &y, &gMouseButtons);
            const SizingStep step = ReadSizingMessage(window, msg.message, key, help);
            if (step == SIZING_ESCAPE) {
                end();
                return;
            }
            if (step == SIZING_HELPED)
                continue;
            if (step == SIZING_PLACE)
                break;
            Hide(dc, s);
            int32_t mx = MapX(), my = MapY(), dx = mx - lastX, dy = my - lastY;
            if (msg.message == WM_MOUSEMOVE) {
                if (gMouseButtons & 2) {
                    MoveBy(s, dx, dy);  // the right button drags the shape
                } else if (s.rect) {
                    if (s.angle == 0)
                        s.right += dx, s.bottom += dy;
                    else
                        s.left -= dx / 2, s.right += dx / 2, s.top -= dy / 2, s.bottom += dy / 2;
                } else {
                    s.radius = (int16_t)std::clamp(s.radius + (std::abs(dx) > std::abs(dy) ? dx : dy), 4, 32767);
                }
                if (AutoScrollAtEdge(window, dc, &gLevel, 0, 0))
                    gMapRedrawn = 0;
            } else if (msg.message == WM_CHAR) {
                if (key == ' ') {
                    s.sizeStep = s.sizeStep == 8 ? 1 : 8;
                    s.angleStep = s.angleStep == 1 ? 6 : 1;
                } else if (key == ',' || key == '<') {
                    s.angle = NormalAngle(s.angle - s.angleStep);
                } else if (key == '.' || key == '>') {
                    s.angle = NormalAngle(s.angle + s.angleStep);
                } else if (key == 'R') {
                    int step = gShiftDown ? -s.sizeStep : s.sizeStep;
                    if (s.rect)
                        s.left -= step, s.right += step, s.top += step, s.bottom -= step;
                    else
                        s.radius = (int16_t)std::max(4, s.radius + step);
                } else if (key == 'C') {
                    RedrawMap(window, nullptr, &gMapRect, 1, 0);
                    gMapRedrawn = 0;
                } else {
                    HandleMapKey(window, WM_CHAR, key, 1, 0);
                    gMapRedrawn = 0;
                }
            } else if (msg.message == WM_KEYDOWN) {
                if (key == VK_PRIOR || key == VK_NEXT) {
                    int up = key == VK_PRIOR ? 1 : -1;
                    if (s.rect)
                        s.left -= up * s.sizeStep;
                    else
                        s.sides = (int16_t)std::clamp(s.sides + up, 3, 200);
                } else if (key == VK_HOME || key == VK_END) {
                    int up = key == VK_HOME ? 1 : -1;
                    if (s.rect)
                        s.top += up * s.sizeStep;
                    else
                        s.radius = (int16_t)std::max(4, s.radius + up * s.sizeStep);
                } else if (key == VK_INSERT || key == VK_DELETE) {
                    if (s.rect)
                        s.depth = (int16_t)(s.depth + (key == VK_INSERT ? 1 : -1));
                } else if (key >= VK_LEFT && key <= VK_DOWN) {
                    HandleMapKey(window, WM_KEYDOWN, key, 1, 0);
                    gMapRedrawn = 0;
                }
            }
            lastX = MapX(), lastY = MapY();
            Show(dc, s);
            DrawPrefabHint(dc, 1);
            Status(s);
        }
        // Place it: the outline's points are the shape's.
        Hide(dc, s);
        WaitButtonsUp();
        gMouseButtons = 0;
        Draw(dc, s);
        Draw(dc, s);
        int built;
        if (s.rect) {
            *a = (int16_t)CornerDistance(0, 1);
            *b = (int16_t)CornerDistance(1, 2);
            built = BuildRectangleShape(window, s.themeArg, s.depth);
        } else {
            built = s.dome ? BuildDomeShape(window, s.sides, s.cx, s.cy, *s.dome)
                           : BuildPolygonShape(window, s.sides, s.cx, s.cy, s.themeArg, s.depth);
            *a = s.sides, *b = s.radius;
        }
        if (depth)
            *depth = s.depth;
        if (angle)
            *angle = s.angle;
        RedrawMap(window, nullptr, &gMapRect, 1, 0);
        gMapRedrawn = 0;
        if (!built || !gEditorSettings.toolContinue) {
            end();
            return;
        }
        width = *a, length = *b;
    }
}

}  // namespace

void ShowPolygonToolHelp(HWND window) { ShowToolHelp(window, "POLYGON Tool", kPolygonHelp); }

void ShowRectangleToolHelp(HWND window) { ShowToolHelp(window, "Rectangle Tool", kRectangleHelp); }

void RunPolygonTool(HWND window, int themeArg, int16_t* sides, int16_t* radius, int16_t* depth, int16_t* angle,
                    const DomeSpecs* dome)
{
    Shape s{};
    s.dome = dome;
    s.rect = false, s.themeArg = themeArg;
    s.sides = (int16_t)std::clamp<int>(*sides, 3, 200), s.radius = std::max<int16_t>(4, *radius);
    s.depth = *depth, s.angle = NormalAngle(*angle);
    RunShapeTool(window, s, sides, radius, depth, angle);
}

void RunRectangleTool(HWND window, int themeArg, int16_t* width, int16_t* length, int16_t* depth, int16_t* angle)
{
    Shape s{};
    s.rect = true, s.themeArg = themeArg;
    s.depth = *depth, s.angle = NormalAngle(*angle);
    RunShapeTool(window, s, width, length, depth, angle);
}
