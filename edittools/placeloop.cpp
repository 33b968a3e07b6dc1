// placeloop.cpp - the place-and-size loop of the shape and stair tools.
#include "edittools/placeloop.h"

#include <algorithm>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/gdires.h"
#include "core/wad.h"
#include "edittools/toolframe.h"
#include "mapview/dragoutline.h"
#include "mapview/inputpoll.h"
#include "mapview/mapdraw.h"
#include "mapview/statusbar.h"
#include "mapview/view.h"
#include "mapview/viewstate.h"

// Runs one tool's outline shape through placing, sizing and building, over and over while shapes
// are built and the continue option is on. RunPlaceAndSizeLoop sets up the window, device context
// and palette in the shape, then FollowPointer, SizeShape and PlaceShape each do one step; a 0
// from any of them means EndTool or HandleShapeToolMessage has already ended the tool. Show and
// Hide must bracket each change to the shape, because the outline is erased by drawing the same
// figure again. gMapRedrawn tells Hide that a repaint already took the outline away.
void PlacedShape::Show()
{
    if (!shown_) {
        Draw();
        ShowLabel();
    }
    shown_ = true;
}

void PlacedShape::Hide()
{
    // Drawing here after a repaint would put a stray outline on the map instead of removing one,
    // so only the label's state is then cleared.
    if (shown_ && !gMapRedrawn) {
        Draw();
        HideLabel(true);
    } else {
        HideLabel(false);
    }
    gMapRedrawn = 0;
    shown_ = false;
}

// EndSnap and EndGrid call these two by default, so a tool that overrides only QuitSnap or
// QuitGrid changes both ways of ending.
int16_t PlacedShape::QuitSnap() const { return gEditorSettings.snapToGrid; }

int32_t PlacedShape::QuitGrid() const { return gGridSize; }

namespace {

// Read afresh at each call, so after a scroll the same mouse position gives another map point;
// SizeShape depends on this.
int32_t MapX() { return (int32_t)ScreenToMapX(gMouseX); }
int32_t MapY() { return (int32_t)ScreenToMapY(gMouseY); }

void ShowShapeStatus(const PlacedShape& shape) { ShowStatusToolText(shape.StatusText().c_str()); }

void EndTool(PlacedShape& shape)
{
    // Hide may still draw on shape.dc, so it has to run before EndShapeTool gets the context.
    shape.Hide();
    EndShapeTool(shape.window, shape.dc, shape.EndSnap(), shape.EndGrid(), shape.oldPalette, nullptr, nullptr);
}

// Placing: the shape follows the pointer until the first left click. 0 when
// the mapper left (the tool has ended).
int FollowPointer(PlacedShape& shape, int32_t* lastX, int32_t* lastY)
{
    MSG msg{};
    for (;;) {
        WaitMessage();
        int32_t x, y;
        int key = PollInput(shape.window, &msg, 0, &x, &y, &gMouseButtons);
        int turn = 0, page = 0, home = 0, r = 0, redraw = 0;
        if (msg.message != WM_MOUSEMOVE)
            shape.Hide();
        if (HandleShapeToolMessage(shape.window, shape.dc, shape.QuitSnap(), shape.QuitGrid(), shape.oldPalette,
                                   nullptr, nullptr, msg.message, key, &turn, &page, &home, &r, &redraw, shape.help))
            return 0;
        if (msg.message == WM_MOUSEMOVE)
            shape.Hide();
        // The outline is hidden at this point. A flag left set would make the next Hide skip its
        // erasing draw and leave the outline drawn by Show below on the map.
        if (redraw)
            gMapRedrawn = 0;
        shape.Turn(turn, page, home, r);
        int32_t mx = MapX(), my = MapY();
        shape.MoveBy(mx - *lastX, my - *lastY);
        *lastX = mx, *lastY = my;
        shape.Show();
        DrawPrefabHint(shape.dc, 0);
        ShowShapeStatus(shape);
        if (gMouseButtons & 1)
            return 1;
    }
}

// One sizing message other than leaving, help and placing.
void SizeByMessage(PlacedShape& shape, UINT message, int key, int32_t dx, int32_t dy)
{
    if (message == WM_MOUSEMOVE) {
        if (gMouseButtons & 2)
            shape.MoveBy(dx, dy);  // the right button drags the shape
        else
            shape.SizeByPointer(dx, dy);
        if (AutoScrollAtEdge(shape.window, shape.dc, &gLevel, 0, 0))
            gMapRedrawn = 0;
    } else if (message == WM_CHAR && key == ' ') {
        // From the defaults 8 and 1, the first Space gives 1 and 6, the second 8 and 1 again.
        shape.sizeStep = shape.sizeStep == 8 ? 1 : 8;
        shape.angleStep = shape.angleStep == 1 ? 6 : 1;
    } else if (message == WM_CHAR && key == 'C') {
        RedrawMap(shape.window, nullptr, &gMapRect, 1, 0);
        gMapRedrawn = 0;
    } else if (message == WM_CHAR || message == WM_KEYDOWN) {
        shape.SizeByKey(message, key);
    }
}

// Sizing: keys and the pointer size the shape; the next left click (or
// Enter) places it. 0 when the mapper left (the tool has ended).
int SizeShape(PlacedShape& shape, int32_t* lastX, int32_t* lastY)
{
    MSG msg{};
    for (;;) {
        WaitMessage();
        int32_t x, y;
        int key = PollInput(shape.window, &msg, 0, &x, &y, &gMouseButtons);
        const SizingStep step = ReadSizingMessage(shape.window, msg.message, key, shape.help);
        if (step == SIZING_ESCAPE) {
            EndTool(shape);
            return 0;
        }
        if (step == SIZING_HELPED)
            continue;
        if (step == SIZING_PLACE)
            return 1;
        shape.Hide();
        const int32_t mx = MapX(), my = MapY();
        // This may scroll the map. Say the pointer is at map x 100 and the scroll puts 164 under
        // it: with followsScrolledPointer the last x stays 100, so the next move counts the 64
        // too; otherwise it becomes 164 and the scroll adds nothing.
        SizeByMessage(shape, msg.message, key, mx - *lastX, my - *lastY);
        *lastX = shape.followsScrolledPointer ? mx : MapX();
        *lastY = shape.followsScrolledPointer ? my : MapY();
        shape.Show();
        DrawPrefabHint(shape.dc, 1);
        ShowShapeStatus(shape);
    }
}

// Builds the sized shape; 0 when the tool has ended.
int PlaceShape(PlacedShape& shape)
{
    shape.Hide();
    WaitButtonsUp();
    gMouseButtons = 0;
    shape.Draw();
    shape.Draw();
    const int built = shape.Build();
    RedrawMap(shape.window, nullptr, &gMapRect, 1, 0);
    gMapRedrawn = 0;
    if (!built || !gEditorSettings.toolContinue) {
        EndTool(shape);
        return 0;
    }
    return 1;
}

}  // namespace

void RunPlaceAndSizeLoop(HWND window, PlacedShape& shape)
{
    shape.window = window;
    shape.dc = GetDC(window);
    shape.oldPalette = SelectDisplayPalette(shape.dc, gMapPalette, 1, 0);
    shape.Prepare();
    CenterToolCursor(0);
    for (bool first = true;; first = false) {
        // With snapping on and a grid of 64 the next shape is moved by 128; a grid of 8 would give
        // 16, so 24 is used.
        if (!first)
            shape.Offset(gEditorSettings.snapToGrid && gGridSize ? std::max(2 * gGridSize, 24) : 24);
        gMouseButtons = 0;
        PollCursorMoved();
        shape.Start(first);
        shape.Show();
        DrawPrefabHint(shape.dc, 0);
        if (first)
            CaptureMouseForTool(window, shape.StatusText().c_str());
        else
            ShowShapeStatus(shape);
        int32_t lastX = MapX(), lastY = MapY();
        if (!FollowPointer(shape, &lastX, &lastY))
            return;
        // The click that ended placing must be released first, or it could count in the sizing
        // step as well.
        WaitButtonsUp();
        gMouseButtons = 0;
        DrawPrefabHint(shape.dc, 1);
        ShowShapeStatus(shape);
        if (!SizeShape(shape, &lastX, &lastY) || !PlaceShape(shape))
            return;
    }
}
