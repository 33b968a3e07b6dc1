// pick.cpp - picking by the pointer and centring the view on an object.
#include "mapview/pick.h"

#include <algorithm>
#include <cmath>

#include "core/locate.h"
#include "core/objects.h"
#include "core/wad.h"
#include "common/appstate.h"
#include "common/controlsettings.h"
#include "mapview/inputpoll.h"
#include "mapview/viewstate.h"
#include "mapview/view.h"

// Finds objects at the pointer or in a box, and moves the view until a wanted object can be
// picked. Screen boxes are turned into map units and handed to GetObjectInMapBox.
// CenterViewOnObject moves first and then uses the same pick to check the result, with extra
// searching for sectors and optional zooming.
int32_t GetObjectInBox(uint16_t screen, int16_t type, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                       uint16_t sectorMode)
{
    if (!screen)
        return GetObjectInMapBox(type, x1, y1, x2, y2, sectorMode);
    return GetObjectInMapBox(type, ScreenToMapX(x1), ScreenToMapY(y1), ScreenToMapX(x2), ScreenToMapY(y2), sectorMode);
}

// Grows with the zoom but never falls below radius pixels: radius 8 gives 16 at scale 2 and still
// 8 at scale 0.25.
static int32_t PickHalfSize(int16_t radius)
{
    return std::max((int32_t)std::trunc(radius * (double)gMapScale), (int32_t)radius);
}

int32_t GetObjectUnderPointer(int16_t type, int16_t radius)
{
    int32_t h = PickHalfSize(radius);
    return GetObjectInBox(1, type, gMouseX - h, gMouseY - h, gMouseX + h, gMouseY + h, 0);
}

// Sectors: a point inside the sector, found at its middle, at a line's
// middle or by small steps around it.
static int CenterOnSector(int32_t n, double x, double y)
{
    if (GetObjectUnderPointer(OBJ_SECTORS, 0) == n)
        return 1;
    // Both corners are the same, so this tests a single point without moving the view.
    if (GetObjectInMapBox(OBJ_SECTORS, std::trunc(x), std::trunc(y), std::trunc(x), std::trunc(y), 0) == n) {
        SetViewOrigin(x, y, 1);
        return 1;
    }
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        auto sectorOf = [](uint32_t s) {
            // A side number out of range, as for a missing side, gives -1 and so matches no valid
            // sector.
            return s < (uint32_t)gLevel.sideDefCount ? (int32_t)gLevel.sideDefs[s].sector : -1;
        };
        if (sectorOf(l.frontSide) != n && sectorOf(l.backSide) != n)
            continue;
        double mx = std::trunc((gLevel.vertexes[l.startVertex].x + gLevel.vertexes[l.endVertex].x) / 2.0);
        double my = std::trunc((gLevel.vertexes[l.startVertex].y + gLevel.vertexes[l.endVertex].y) / 2.0);
        // The middle of a border line may resolve to the neighbouring sector, so it is tested
        // before the view moves.
        if (GetObjectInMapBox(OBJ_SECTORS, mx, my, mx, my, 0) == n) {
            SetViewOrigin(mx, my, 1);
            return 1;
        }
    }
    for (int k = 1; k <= 15; k++) {
        const double tries[4][2] = {{x - k, y - k}, {x - k, y + k}, {x + k, y - k}, {x + k, y + k}};
        for (const auto& t : tries) {
            // The pick depends on the view, so each try really moves it; after a failure it stays
            // at the last offset.
            SetViewOrigin(t[0], t[1], 1);
            if (GetObjectUnderPointer(OBJ_SECTORS, 2) == n)
                return 1;
        }
    }
    return 0;
}

void CenterViewOnObject(int16_t type, int32_t n, uint16_t zoomIn)
{
    double x, y;
    if (!gLevel.vertexes || !GetObjectPosition(type, n, &x, &y))
        return;
    SetViewOrigin(x, y, 1);
    if (type == OBJ_THINGS)
        return;
    if (type == OBJ_SECTORS && CenterOnSector(n, x, y))
        return;
    int16_t range = gEditorSettings.objectSelectRange;
    if (GetObjectUnderPointer(type, range) == n || !zoomIn)
        return;
    // Below scale 1 the pick box keeps its pixel size, so zooming in shrinks it in map units:
    // range 8 reaches 16 units at scale 0.5 but 8 at scale 1, which can drop a competing
    // neighbour. From 0.5 it takes at most eight steps of 10 percent, the last cut to exactly 1.
    while (gMapScale < 1.0f) {
        if (GetObjectUnderPointer(type, range) == n)
            return;
        SetViewOrigin(x, y, 1);
        gMapScale = gMapScale * 1.1f;
        if (gMapScale > 1.0f) {
            gMapScale = 1.0f;
            SetViewOrigin(x, y, 1);
            return;
        }
    }
}
