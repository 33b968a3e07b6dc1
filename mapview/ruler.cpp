// ruler.cpp - the ruler that follows the pointer over the map.
#include "mapview/ruler.h"

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/gdidraw.h"
#include "common/gdires.h"
#include "mapview/inputpoll.h"
#include "mapview/mapdraw.h"
#include "mapview/viewstate.h"

// Draws a ruler that follows the pointer in exclusive-or, so drawing the same figure twice removes
// it. XorRulerCircle keeps the cycle: it repeats the figure at gRulerLast, draws the new one and
// records its place. MoveRulerCircle runs that cycle straight on the window, while
// PaintRulerCircle runs it at the end of a paint that has already wiped the old figure.
// RulerCommand flips the switches and lets a full redraw clear what is on the screen.
int gRulerOn, gRulerHollow = 1, gRulerSquare = 1;
POINT gRulerLast{-1, -1};

void ResetRulerState()
{
    gRulerOn = 0;
    gRulerHollow = gRulerSquare = 1;
    gRulerLast = POINT{-1, -1};
}

void DrawRulerCircle(HDC dc, int x, int y)
{
    // A radius of 4 or less leaves just the cross lines. Otherwise three nested figures are drawn:
    // radius 64 at scale 0.5 gives half-sizes 32, 16 and 8.
    if (gEditorSettings.rulerRadius > 4) {
        int r = (int)(gEditorSettings.rulerRadius * gMapScale);
        for (int h : {r, r / 2, r / 4}) {
            if (gRulerSquare)
                Rectangle(dc, x - h, y - h, x + h, y + h);
            else
                Ellipse(dc, x - h, y - h, x + h, y + h);
        }
    }
    DrawLine(dc, 1, y, gMapWidth - 1, y);
    DrawLine(dc, x, 1, x, gMapHeight - 2);
}

// The circle at (x, y) in exclusive-or, after taking away the one at the
// last place when it is still on the screen.
static void XorRulerCircle(HDC dc, int x, int y)
{
    HGDIOBJ oldPen = SelectObject(dc, gColorPens[RoleColor(ROLE_RULER)]);
    // In exclusive-or a black brush changes nothing, so the map shows through; a white one inverts
    // what it covers.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(gRulerHollow ? BLACK_BRUSH : WHITE_BRUSH));
    int oldRop = SetROP2(dc, R2_XORPEN);
    if (gRulerLast.x != -1)
        DrawRulerCircle(dc, gRulerLast.x, gRulerLast.y);
    DrawRulerCircle(dc, x, y);
    gRulerLast = POINT{x, y};
    SetROP2(dc, oldRop);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

void MoveRulerCircle(HWND window, int x, int y)
{
    if (!gMapPalette)
        return;
    HDC dc = GetDC(window);
    HPALETTE old = SelectDisplayPalette(dc, gMapPalette, 1, 0);
    XorRulerCircle(dc, x, y);
    SelectDisplayPalette(dc, old, 0, 0);
    ReleaseDC(window, dc);
}

void PaintRulerCircle(HDC dc)
{
    // The paint has wiped the old figure, so repeating it would draw a stray one instead of
    // erasing it.
    gRulerLast = POINT{-1, -1};
    XorRulerCircle(dc, gMouseX, gMouseY);
}

void RulerCommand(HWND window, int id)
{
    if (id == 496) {
        gRulerOn = !gRulerOn;
        if (gRulerOn) {
            // The place kept from the last time the ruler was on is stale, as switching off
            // redraws the map without resetting it.
            gRulerLast = POINT{-1, -1};
            MoveRulerCircle(window, gMouseX, gMouseY);
        } else {
            RedrawMap(window, nullptr, &gMapRect, 1, 0);
        }
        return;
    }
    if (id == 497)
        gRulerHollow = !gRulerHollow;
    else
        gRulerSquare = !gRulerSquare;
    // The flag has already changed, so repeating the old figure would no longer match it; a full
    // redraw clears it instead.
    if (gRulerOn)
        RedrawMap(window, nullptr, &gMapRect, 1, 0);  // the paint draws the circle
}
