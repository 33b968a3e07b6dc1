// viewer3d.h - the 3D wireframe viewer (command 495, key ~): the user picks
// a point of the map to look at, then turns, tilts, moves and zooms a
// perspective view of the level's walls until Esc. Walls are outlines or
// filled quads, optionally ordered so that nearer walls hide farther ones.
// The level is never changed; the map is painted again on leaving.
//
// DESIGN NOTES
// - The camera sits K = 100000 map units from the look-at point; the
//   projection distance is d = K * 1.0025^steps, steps kept in -2000..1000
//   on every path (start, keys, mouse).
// - A wall with a corner at or behind the eye (depth <= 0) or whose
//   projection is not a finite screen point is not drawn.
// - The hidden-line order sorts walls by their squared distance from the
//   eye; the facing test compares the measure (dy^2 - dx^2) of a wall's end
//   and of the point beside it.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/gdi.h"
#include "platform/window.h"

struct Wall3D {
    int32_t x1, x2, y1, y2;
    int32_t height1, height2;
    int32_t bx, by;  // the point beside the first end (facing test)
    POINT corners[4];
    float nearMeasure, farMeasure;
    int32_t next, previous;  // drawing order; the head is at index count
    const char* texture;
    uint16_t facing;
    uint16_t projected;  // all four corners on the screen side of the eye
};

struct View3D {
    float lookX = 0, lookY = 0;
    double yaw = -1.0471975511965976, pitch = -0.7853981633974483;
    int32_t steps = 0;
    double d = 100000;
    double A = 0, B = 0, C = 0, D = 0, E = 0, F = 0, G = 0, H = 0, nearOffset = 0;
    double eyeX = 0, eyeY = 0, eyeZ = 0;
    int axes = 0, hidden = 0;
};
extern int gViewer3DSolid;  // solid fill, kept between runs

constexpr double kViewer3DK = 100000.0;
constexpr int32_t kViewer3DMinSteps = -2000, kViewer3DMaxSteps = 1000;

void Run3DWireframeViewer(HWND window);

// The walls of the level (or of the selection, see the command's rules).
std::vector<Wall3D> Build3DWallList();
// Zoom steps clamped; d recomputed; the camera set.
void SetViewerZoom(View3D& v, int32_t steps);
// The start steps for a map scale, within the limits.
int32_t ViewerStepsForScale(double scale);
void Set3DCamera(View3D& v, double nearValue, double farValue);
// 1 with the screen point, 0 when the point cannot be projected.
int Project3DPoint(const View3D& v, double x, double y, double z, POINT* out);
void Project3DWall(const View3D& v, Wall3D& w);
// Orders and draws the walls into dc within rect.
void Render3DView(HDC dc, const RECT& rect, View3D& v, std::vector<Wall3D>& walls, int recompute);
// Moves the look-at point by (a, b) in the view's directions.
void Move3DEye(View3D& v, double a, double b);
