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
#include "edittools/placeloop.h"
#include "edittools/shapes.h"
#include "edittools/shapetools.h"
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

// XOR makes this its own inverse: a second call with the same place and bitmap puts the pixels
// back, provided nothing else drew there in between. The bitmap is taken out of the memory DC
// before that is deleted, so it can be freed later.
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
    // Only a label still on the screen may be drawn again. After a redraw of the map the same blit
    // would paint the label instead of removing it, so mode 3 passes here without drawing.
    if (mode == 1 && sLabel.shown && sLabel.bitmap)
        BlitSizeLabel(dc);
    if (sLabel.bitmap)
        DeleteObjectAndClear(&sLabel.bitmap);
    sLabel.shown = false;
    if (mode != 2)
        return;
    char text[32];
    // Two ints of up to 11 characters, the 3 between them and the ending zero come to 26, so the
    // buffer is enough.
    snprintf(text, sizeof text, "%d x %d", a, b);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ oldFont = SelectMapFont(memory, 2);
    SIZE size{};
    GetTextExtentPoint32(memory, text, (int)strlen(text), &size);
    sLabel.width = std::max<int>(1, size.cx), sLabel.height = std::max<int>(1, size.cy);
    // The text is measured first, since its extent sets the bitmap's size. The bitmap has to match
    // dc, not memory: a fresh memory DC holds a monochrome bitmap, and one made to match it would
    // be monochrome too.
    sLabel.bitmap = CreateCompatibleBitmap(dc, sLabel.width, sLabel.height);
    HGDIOBJ oldBitmap = SelectObject(memory, sLabel.bitmap);
    RECT all{0, 0, sLabel.width, sLabel.height};
    // Black leaves the map unchanged under SRCINVERT, so only the white letters show, as inverted
    // pixels.
    FillRect(memory, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
    SetBkMode(memory, TRANSPARENT);
    SetTextColor(memory, RGB(255, 255, 255));
    TextOut(memory, 0, 0, text, (int)strlen(text));
    if (oldFont)
        SelectObject(memory, oldFont);
    SelectObject(memory, oldBitmap);
    DeleteDC(memory);
    // The place is stored because the pointer may have moved by the time the label is taken away,
    // and the second XOR must hit the same pixels.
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

// Entries 0 to 6 follow ShapeTheme, 7 is the door and 8 the direct tool, so the index is not the
// theme argument itself.
const char* const kThemeNames[9] = {"   Plain", "    Pool", "Pedestal", "   Light", "  Window",
                                    "TeleExit", "TeleEntr", "    Door", "    Room"};

// One object serves both tools: rect chooses between the box fields and the centre, sides and
// radius. RunPlaceAndSizeLoop works it through the PlacedShape overrides. Prepare has to run
// before Start, which reads the width_ and length_ it sets, and a rectangle has to be drawn before
// ShowLabel, StatusText and Build, which measure the last outline's points.
class ShapeTool : public PlacedShape {
public:
    const DomeSpecs* dome = nullptr;
    bool rect = false;
    int themeArg = 0;
    int32_t cx = 0, cy = 0;  // polygon centre
    int16_t sides = 0, radius = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;  // rectangle, top the larger y
    int16_t angle = 0, depth = 0;
    // The parameters written back after each shape.
    int16_t *a = nullptr, *b = nullptr, *depthOut = nullptr, *angleOut = nullptr;

    void Prepare() override;
    void Offset(int d) override { SetCursorClientPos(window, gMouseX + d, gMouseY + d); }
    void Start(bool first) override;
    void Draw() override;
    void ShowLabel() override;
    void HideLabel(bool erase) override { DrawShapeSizeLabel(dc, 0, 0, erase ? 1 : 3); }
    void Turn(int turn, int page, int home, int r) override;
    void MoveBy(int32_t dx, int32_t dy) override;
    void SizeByPointer(int32_t dx, int32_t dy) override;
    void SizeByKey(UINT message, int key) override;
    std::string StatusText() const override;
    int Build() override;
    // The rectangle tools put the snapping and grid back as they were.
    int16_t QuitSnap() const override { return rect ? savedSnap_ : gEditorSettings.snapToGrid; }
    int32_t QuitGrid() const override { return rect ? savedGrid_ : gGridSize; }
    int16_t EndSnap() const override { return savedSnap_; }

private:
    void SizeByChar(int key);
    void SizeByKeyDown(int key);

    int16_t savedSnap_ = 0;
    int32_t savedGrid_ = 0;
    int16_t width_ = 0, length_ = 0;  // of the next rectangle
};

// The length of the rectangle's side from corner a to b as drawn last
// (snapped to the grid where the outline is).
int CornerDistance(int a, int b)
{
    return (int)std::hypot(gToolPointsX[b] - gToolPointsX[a], gToolPointsY[b] - gToolPointsY[a]);
}

// One full turn is taken off or added, which keeps inputs up to 720 either way within -360 .. 360:
// 370 becomes 10, -365 becomes -5, and 360 stays 360.
int16_t NormalAngle(int v) { return (int16_t)(v > 360 ? v - 360 : v < -360 ? v + 360 : v); }

void ShapeTool::Prepare()
{
    // Saved ahead of the teleport branch, which overwrites both, so that QuitSnap, QuitGrid and
    // EndSnap can hand back the user's values.
    savedSnap_ = gEditorSettings.snapToGrid;
    savedGrid_ = gGridSize;
    help = rect ? ShowRectangleToolHelp : ShowPolygonToolHelp;
    width_ = *a, length_ = *b;
    if (rect && (themeArg == 6 || themeArg == 7)) {
        // Teleport pads are 64 square on a 64 grid.
        width_ = length_ = 64, depth = 8;
        gGridSize = 64, gEditorSettings.snapToGrid = 1;
        RefreshStatusBar();
    }
}

void ShapeTool::Start(bool)
{
    cx = (int32_t)ScreenToMapX(gMouseX), cy = (int32_t)ScreenToMapY(gMouseY);
    // Map y grows upward, so top is cy plus half the length: at (100, 200) a box of 64 by 32 spans
    // x 68 .. 132 and y 184 .. 216.
    left = cx - width_ / 2, right = cx + width_ / 2, top = cy + length_ / 2, bottom = cy - length_ / 2;
}

void ShapeTool::Draw()
{
    if (rect)
        DrawBoxShapeXor(dc, gLineDrawPen, gSelectedPen, nullptr, nullptr, left, top, right, bottom, angle);
    else
        DrawPolygonShapeXor(dc, gLineDrawPen, cx, cy, sides, radius, angle);
}

// The size beside the pointer: the polygon's sides and radius, the
// rectangle's P1-P2 and P0-P1 lengths (its corners are the tool points).
void ShapeTool::ShowLabel()
{
    if (rect)
        DrawShapeSizeLabel(dc, CornerDistance(1, 2), CornerDistance(0, 1), 2);
    else
        DrawShapeSizeLabel(dc, sides, radius, 2);
}

void ShapeTool::Turn(int turn, int page, int home, int r)
{
    angle = NormalAngle(angle + turn);
    // For a rectangle page moves the right edge and home the bottom one, with left and top
    // staying, while r shifts the whole box by 8 on both axes. For a polygon home and r both
    // change the radius.
    if (rect) {
        right += 8 * page, bottom += 8 * home;
        MoveBy(8 * r, 8 * r);
    } else {
        sides = (int16_t)std::clamp(sides + page, 3, 200);
        radius = (int16_t)std::max(4, radius + 8 * home + 8 * r);
    }
}

void ShapeTool::MoveBy(int32_t dx, int32_t dy)
{
    cx += dx, cy += dy;
    left += dx, right += dx, top += dy, bottom += dy;
}

void ShapeTool::SizeByPointer(int32_t dx, int32_t dy)
{
    if (rect) {
        // Unturned, the bottom right corner moves and the top left one stays. Turned, opposite
        // edges move by half each, so the centre holds: dx 10 takes 5 off left and adds 5 to
        // right.
        if (angle == 0)
            right += dx, bottom += dy;
        else
            left -= dx / 2, right += dx / 2, top -= dy / 2, bottom += dy / 2;
    } else {
        // The larger movement counts, with its sign: dx 3 and dy -7 take 7 off the radius. The
        // clamp comes before the cast, so the sum cannot wrap in 16 bits.
        radius = (int16_t)std::clamp(radius + (std::abs(dx) > std::abs(dy) ? dx : dy), 4, 32767);
    }
}

void ShapeTool::SizeByKey(UINT message, int key)
{
    // Characters and virtual keys share numbers, so the message has to decide: 0x2E is '.' in a
    // WM_CHAR, which rotates, but VK_DELETE in a WM_KEYDOWN, which lowers the depth.
    if (message == WM_CHAR)
        SizeByChar(key);
    else
        SizeByKeyDown(key);
}

void ShapeTool::SizeByChar(int key)
{
    if (key == ',' || key == '<') {
        angle = NormalAngle(angle - angleStep);
    } else if (key == '.' || key == '>') {
        angle = NormalAngle(angle + angleStep);
    } else if (key == 'R') {
        // Opposite edges both move, so a step of 8 makes the box 16 wider and 16 higher about the
        // same centre.
        int step = gShiftDown ? -sizeStep : sizeStep;
        if (rect)
            left -= step, right += step, top += step, bottom -= step;
        else
            radius = (int16_t)std::max(4, radius + step);
    } else {
        HandleMapKey(window, WM_CHAR, key, 1, 0);
        gMapRedrawn = 0;
    }
}

void ShapeTool::SizeByKeyDown(int key)
{
    if (key == VK_PRIOR || key == VK_NEXT) {
        // Here the left edge moves, and top for Home and End, so right and bottom stay; in Turn it
        // is the other two that move.
        int up = key == VK_PRIOR ? 1 : -1;
        if (rect)
            left -= up * sizeStep;
        else
            sides = (int16_t)std::clamp(sides + up, 3, 200);
    } else if (key == VK_HOME || key == VK_END) {
        int up = key == VK_HOME ? 1 : -1;
        if (rect)
            top += up * sizeStep;
        else
            radius = (int16_t)std::max(4, radius + up * sizeStep);
    } else if (key == VK_INSERT || key == VK_DELETE) {
        // The depth moves by 1 whatever sizeStep is; a polygon takes these keys without effect.
        if (rect)
            depth = (int16_t)(depth + (key == VK_INSERT ? 1 : -1));
    } else if (key >= VK_LEFT && key <= VK_DOWN) {
        HandleMapKey(window, WM_KEYDOWN, key, 1, 0);
        gMapRedrawn = 0;
    }
}

std::string ShapeTool::StatusText() const
{
    char text[160];
    // A prefab's entry is its argument less 1: argument 2 reads entry 1, the pool.
    const char* name = kThemeNames[themeArg == SHAPE_DOOR ? 7 : themeArg > 0 ? themeArg - 1 : 8];
    if (rect)
        snprintf(text, sizeof text, "%s %hd\xb0 L=%d W=%d Grid=%d D=%hd", name, angle, CornerDistance(1, 2),
                 CornerDistance(0, 1), (int)gGridSize, depth);
    else
        snprintf(text, sizeof text, "%s #%hd %hd\xb0 L=%d R%hd D=%hd", name, sides, angle, (int)gToolSideLength, radius,
                 depth);
    return text;
}

// Builds it from the outline's points; the parameters written back.
int ShapeTool::Build()
{
    // The sizes written back are those of the drawn outline, which may be snapped, so the next
    // rectangle starts from what was seen and not from the raw box. They are written even when the
    // build is refused.
    int built;
    if (rect) {
        *a = (int16_t)CornerDistance(0, 1);
        *b = (int16_t)CornerDistance(1, 2);
        built = BuildRectangleShape(window, themeArg, depth);
    } else {
        built = dome ? BuildDomeShape(window, sides, cx, cy, *dome)
                     : BuildPolygonShape(window, sides, cx, cy, themeArg, depth);
        *a = sides, *b = radius;
    }
    if (depthOut)
        *depthOut = depth;
    if (angleOut)
        *angleOut = angle;
    width_ = *a, length_ = *b;
    return built;
}

}  // namespace

void ShowPolygonToolHelp(HWND window) { ShowToolHelp(window, "POLYGON Tool", kPolygonHelp); }

void ShowRectangleToolHelp(HWND window) { ShowToolHelp(window, "Rectangle Tool", kRectangleHelp); }

void RunPolygonTool(HWND window, int themeArg, int16_t* sides, int16_t* radius, int16_t* depth, int16_t* angle,
                    const DomeSpecs* dome)
{
    ShapeTool s;
    s.dome = dome;
    s.rect = false, s.themeArg = themeArg;
    s.sides = (int16_t)std::clamp<int>(*sides, 3, 200), s.radius = std::max<int16_t>(4, *radius);
    s.depth = *depth, s.angle = NormalAngle(*angle);
    s.a = sides, s.b = radius, s.depthOut = depth, s.angleOut = angle;
    RunPlaceAndSizeLoop(window, s);
}

// Width and length are not copied here: Prepare reads them through a and b, and Build writes to
// the same variables, which therefore have to outlive the loop.
void RunRectangleTool(HWND window, int themeArg, int16_t* width, int16_t* length, int16_t* depth, int16_t* angle)
{
    ShapeTool s;
    s.rect = true, s.themeArg = themeArg;
    s.depth = *depth, s.angle = NormalAngle(*angle);
    s.a = width, s.b = length, s.depthOut = depth, s.angleOut = angle;
    RunPlaceAndSizeLoop(window, s);
}
