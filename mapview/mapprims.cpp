// mapprims.cpp - lines, marks and arrows given in map units, clipped to the
// map area.
#include "mapview/mapprims.h"

#include <algorithm>
#include <cmath>

#include "common/appstate.h"
#include "common/gdidraw.h"
#include "common/gdires.h"
#include "core/wad.h"
#include "mapview/viewstate.h"

// Converts map-unit geometry to screen pixels and strokes it with the pen already selected in the
// DC, so callers choose the colour first. Plain and marked lines are tested against the map area
// and go through ClipLineToView when an end lies outside; rectangles, crosses and thing arrows are
// drawn unclipped. DrawNewLineDef instead fetches its own DC, palette and pen and restores them
// afterwards. NeedsClipping uses gMapClipBounds, a rectangle separate from the 0..gMapWidth by
// 0..gMapHeight area the drawing code tests.
int NeedsClipping(int x1, int y1, int x2, int y2)
{
    const RECT& b = gMapClipBounds;
    auto outside = [&](int x, int y) { return x < b.left || x > b.right || y < b.top || y > b.bottom; };
    return outside(x1, y1) || outside(x2, y2);
}

// The far edges count as inside, matching the clamp in ClipLineToView, which leaves ends exactly
// on gMapWidth or gMapHeight.
static int OutsideMapArea(int x1, int y1, int x2, int y2)
{
    auto outside = [](int x, int y) { return x < 0 || x > gMapWidth || y < 0 || y > gMapHeight; };
    return outside(x1, y1) || outside(x2, y2);
}

void ClipLineToView(int* x1, int* y1, int* x2, int* y2)
{
    int w = gMapWidth, h = gMapHeight;
    if (*y1 == *y2) {
        *x1 = std::clamp(*x1, 0, w);
        *x2 = std::clamp(*x2, 0, w);
        return;
    }
    // Vertical lines must leave here, since the slope below divides by the x difference.
    if (*x1 == *x2) {
        *y1 = std::clamp(*y1, 0, h);
        *y2 = std::clamp(*y2, 0, h);
        return;
    }
    double m = (double)(*y2 - *y1) / (double)(*x2 - *x1);
    double b = *y1 - *x1 * m;
    // Clamps the axis the line runs along faster and recomputes the other from y = m*x + b, which
    // keeps the slope. From (-100, 50) to (300, 250), m is 0.5 and b is 100, so the first end
    // becomes (0, 100). The steep branch divides by m, which is at least 1 in size there.
    if (m > -1 && m < 1) {
        for (int* px : {x1, x2}) {
            int* py = px == x1 ? y1 : y2;
            *px = std::clamp(*px, 0, w);
            *py = (int)((double)(int64_t)(*px * m) + b);
        }
    } else {
        for (int* py : {y1, y2}) {
            int* px = py == y1 ? x1 : x2;
            *py = std::clamp(*py, 0, h);
            *px = (int)((*py - b) / m);
        }
    }
}


void DrawMapLine(HDC dc, int x1, int y1, int x2, int y2)
{
    int sx1 = MapToScreenX(x1), sy1 = MapToScreenY(y1), sx2 = MapToScreenX(x2), sy2 = MapToScreenY(y2);
    if (OutsideMapArea(sx1, sy1, sx2, sy2))
        ClipLineToView(&sx1, &sy1, &sx2, &sy2);
    DrawLine(dc, sx1, sy1, sx2, sy2);
}

void DrawMapRect(HDC dc, int x1, int y1, int x2, int y2)
{
    DrawRectOutline(dc, MapToScreenX((int16_t)x1), MapToScreenY((int16_t)y1), MapToScreenX((int16_t)x2),
                    MapToScreenY((int16_t)y2));
}

void DrawMapCross(HDC dc, int x, int y, int n)
{
    if (n == 65535)
        n = gMapScale >= 8.0f ? 3 : 7;
    int sx = MapToScreenX(x), sy = MapToScreenY(y);
    // The arms are measured by transforming a point n units away, so they follow the zoom; screen
    // y runs against map y, hence the swapped subtraction.
    int dx = MapToScreenX((double)x + n) - sx, dy = sy - MapToScreenY((double)y + n);
    DrawLine(dc, sx - dx, sy, sx + dx, sy);
    DrawLine(dc, sx, sy - dy, sx, sy + dy);
}

void DrawMarkedLine(HDC dc, int x1, int y1, int x2, int y2, int withArrow, int mapCoords)
{
    if (mapCoords) {
        int a = MapToScreenX(x1), b = MapToScreenY(y1), c = MapToScreenX(x2), d = MapToScreenY(y2);
        x1 = a, y1 = b, x2 = c, y2 = d;
    }
    if (OutsideMapArea(x1, y1, x2, y2))
        ClipLineToView(&x1, &y1, &x2, &y2);
    double dx = x1 - x2, dy = y1 - y2;
    // Keeps the tick between 2 and 10 pixels long at any zoom.
    double f = std::clamp((double)gMapScale, 0.2, 1.0);
    // The floor avoids a division by zero when both ends share a pixel.
    double len = std::max(0.5, std::sqrt(dx * dx + dy * dy));
    DrawLine(dc, x1, y1, x2, y2);
    // Taken after clipping, so the tick sits in the middle of the clipped segment, not of the
    // whole linedef.
    int mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
    DrawLine(dc, mx, my, mx + (int)(10 * f * dy / len), my + (int)(10 * f * (x2 - x1) / len));
    if (withArrow) {
        // A vector of 3*f pixels from end 2 back towards end 1; each barb goes two of them back
        // and one sideways. For (0, 0) to (100, 0) at f = 1 the barbs start at (94, -3) and (94,
        // 3).
        double ax = 3 * f * dx / len, ay = 3 * f * dy / len;
        DrawLine(dc, (int)(x2 + 2 * ax - ay), (int)(y2 + 2 * ay + ax), x2, y2);
        DrawLine(dc, (int)(x2 + 2 * ax + ay), (int)(y2 + 2 * ay - ax), x2, y2);
    }
}

void DrawThingArrow(HDC dc, int x, int y, int angle)
{
    // Uses 182 steps per degree on a circle of 65536, so 90 degrees gives 16380 steps, just short
    // of a quarter turn.
    double a = angle * 182.0 / 65536.0 * 2 * M_PI;
    int sx = MapToScreenX(x), sy = MapToScreenY(y);
    int ex = MapToScreenX(x + 45 * std::cos(a)), ey = MapToScreenY(y + 45 * std::sin(a));
    double dx = sx - ex, dy = sy - ey;
    double len = std::max(1.0, std::hypot(dx, dy));
    double head = 12 * gMapScale;
    double ux = dx * head / len, uy = dy * head / len;
    DrawLine(dc, sx, sy, ex, ey);
    DrawLine(dc, ex, ey, (int)(ex + ux - uy), (int)(ey + uy + ux));
    DrawLine(dc, ex, ey, (int)(ex + ux + uy), (int)(ey + uy - ux));
}

// The line is drawn the moment it is made, in the line-drawing colour, so
// that a tool adding several shows each at once.
void DrawNewLineDef(HWND window, uint32_t from, uint32_t to, int arrow)
{
    if (!window || !gLineDrawPen)
        return;
    HDC dc = GetDC(window);
    if (!dc)
        return;
    HPALETTE oldPalette = gMapPalette ? SelectDisplayPalette(dc, gMapPalette, 1, 0) : nullptr;
    HGDIOBJ oldPen = SelectObject(dc, gLineDrawPen);
    // The indices are not checked here: both vertexes must already exist in gLevel.
    const Vertex& a = gLevel.vertexes[from];
    const Vertex& b = gLevel.vertexes[to];
    if (arrow)
        DrawMarkedLine(dc, a.x, a.y, b.x, b.y, 1, 1);
    else
        DrawMapLine(dc, a.x, a.y, b.x, b.y);
    SelectObject(dc, oldPen);
    if (oldPalette)
        SelectPalette(dc, oldPalette, 0);
    ReleaseDC(window, dc);
}
