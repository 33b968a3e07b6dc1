// viewer3d.cpp - the 3D wireframe viewer.
#include "mapview/viewer3d.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/dialoghooks.h"
#include "common/dlgutils.h"
#include "common/gdidraw.h"
#include "common/gdires.h"
#include "mapview/inputpoll.h"
#include "common/utils_window.h"
#include "mapview/viewstate.h"
#include "core/memory.h"
#include "core/objects.h"
#include "core/wad.h"
#include "mapview/mapdraw.h"
#include "mapview/mapview.h"
#include "platform/dialog.h"

// Turns the level's linedefs into upright quads once per run, then loops: keys and mouse change
// the View3D, SetViewerZoom derives the projection from it, and Render3DView projects, optionally
// orders and paints the quads. Angles, look-at point and steps are the inputs; d, the coefficients
// and the eye are derived, so a changed input needs SetViewerZoom before the next recompute. The
// drawing order is a ring of indices held in the walls themselves, closed by a head record that
// exists only during a render. Its links wait in two statics between renders, so a redraw must get
// the same wall list as the last recompute.
int gViewer3DSolid;
// The head's links of the last order, kept between renders.
static int32_t gViewerHeadNext, gViewerHeadPrevious;

static const char* kViewHelpTopic = "_D_View_Displaying_maps_in_3D";

// --- the walls ---

static const SideDef* Side(uint32_t s) { return s < (uint32_t)gLevel.sideDefCount ? &gLevel.sideDefs[s] : nullptr; }

// Null gives null and an index past the sector count gives null too, so callers chain Side and
// SectorOf and test only the end result.
static const Sector* SectorOf(const SideDef* side)
{
    return side && side->sector < (uint32_t)gLevel.sectorCount ? &gLevel.sectors[side->sector] : nullptr;
}

// Only the bare name "-" matches; a longer name that starts with a dash counts as a texture.
static int IsDash(const char* name) { return strncmp(name, "-", 8) == 0; }

// The texture pointer is stored, not its text, so a wall list must not outlive or span a change of
// the level's sidedefs.
static void Add3DWall(std::vector<Wall3D>& walls, const Vertex& a, const Vertex& b, int h1, int h2, const char* texture)
{
    Wall3D w{};
    w.x1 = a.x, w.y1 = a.y, w.x2 = b.x, w.y2 = b.y;
    w.height1 = h1, w.height2 = h2;
    w.bx = w.x1 + (w.y2 - w.y1);
    w.by = w.y1 + (w.x2 - w.x1);
    w.texture = texture;
    walls.push_back(w);
}

// The linedefs whose walls are shown.
static std::vector<char> ShownLines()
{
    std::vector<char> shown((size_t)gLevel.lineDefCount, 1);
    // Without a selection, or in the thing and vertex modes, the whole level is shown; otherwise
    // the selection limits it.
    if (!gSelection || (gEditMode != OBJ_LINEDEFS && gEditMode != OBJ_SECTORS))
        return shown;
    std::fill(shown.begin(), shown.end(), 0);
    for (IndexNode* n = gSelection; n; n = n->next) {
        if (gEditMode == OBJ_LINEDEFS) {
            if (n->value < (uint32_t)gLevel.lineDefCount)
                shown[n->value] = 1;
            continue;
        }
        // The selected value is a sector here: a line counts when either of its sides faces that
        // sector, so borders shared with unselected sectors are shown as well.
        for (int32_t L = 0; L < gLevel.lineDefCount; L++) {
            const LineDef& l = gLevel.lineDefs[L];
            const SideDef* f = Side(l.frontSide);
            const SideDef* k = Side(l.backSide);
            if ((f && f->sector == n->value) || (k && k->sector == n->value))
                shown[L] = 1;
        }
    }
    return shown;
}

std::vector<Wall3D> Build3DWallList()
{
    std::vector<Wall3D> walls;
    walls.reserve(5000);
    std::vector<char> shown = ShownLines();
    for (int32_t L = 0; L < gLevel.lineDefCount; L++) {
        const LineDef& l = gLevel.lineDefs[L];
        if (!shown[L] || l.startVertex >= (uint32_t)gLevel.vertexCount || l.endVertex >= (uint32_t)gLevel.vertexCount)
            continue;
        const SideDef* front = Side(l.frontSide);
        const Sector* fs = SectorOf(front);
        // A line needs a valid front sector even when its back side has one, because every height
        // below starts from the front.
        if (!fs)
            continue;
        const Vertex& a = gLevel.vertexes[l.startVertex];
        const Vertex& b = gLevel.vertexes[l.endVertex];
        const SideDef* back = Side(l.backSide);
        const Sector* bs = SectorOf(back);
        // A back side with an invalid sector is treated like no back side: one wall from floor to
        // ceiling.
        if (!bs) {
            if (!IsDash(front->middle))
                Add3DWall(walls, a, b, fs->floorHeight, fs->ceilingHeight, front->middle);
            continue;
        }
        // F to c is the opening between the two sectors, f and C the outer limits. Front 0..128
        // against back 24..96 gives F 24, f 0, c 96, C 128: middle textures span 24..96, a lower
        // step 0..24 and an upper one 96..128. The side with the lower floor or the higher ceiling
        // sees the step, so its texture is taken. Steps are added even when that texture is "-".
        int F = std::max(fs->floorHeight, bs->floorHeight), f = std::min(fs->floorHeight, bs->floorHeight);
        int c = std::min(fs->ceilingHeight, bs->ceilingHeight), C = std::max(fs->ceilingHeight, bs->ceilingHeight);
        if (!IsDash(front->middle))
            Add3DWall(walls, a, b, F, c, front->middle);
        if (!IsDash(back->middle))
            Add3DWall(walls, b, a, F, c, back->middle);
        if (F != f)
            Add3DWall(walls, a, b, F, f, fs->floorHeight < bs->floorHeight ? front->lower : back->lower);
        if (c != C)
            Add3DWall(walls, a, b, c, C, fs->ceilingHeight > bs->ceilingHeight ? front->upper : back->upper);
    }
    return walls;
}

// --- the camera ---

void Set3DCamera(View3D& v, double nearValue, double farValue)
{
    // A and D build the sideways screen offset, B, E and G the vertical one, and C, F and H the
    // depth. The offsets carry the factor farValue - nearValue, which SetViewerZoom makes -d. C, F
    // and H form a unit vector, so going back nearValue units along it from the look-at point
    // brings the depth to 0, which is where the eye is put.
    double cy = std::cos(v.yaw), sy = std::sin(v.yaw), cp = std::cos(v.pitch), sp = std::sin(v.pitch);
    double r = farValue - nearValue;
    v.A = r * sy;
    v.B = r * cp * cy;
    v.C = -sp * cy;
    v.D = r * cy;
    v.E = (nearValue - farValue) * cp * sy;
    v.F = sp * sy;
    v.G = (nearValue - farValue) * sp;
    v.H = -cp;
    v.nearOffset = nearValue;
    // The eye: where the depth of the projection is 0 on the view's axis.
    v.eyeX = v.lookX - nearValue * v.C;
    v.eyeY = v.lookY - nearValue * v.F;
    v.eyeZ = -nearValue * v.H;
}

void SetViewerZoom(View3D& v, int32_t steps)
{
    v.steps = std::clamp(steps, kViewer3DMinSteps, kViewer3DMaxSteps);
    // The look-at point has depth K, so d / K is the number of pixels per map unit there: 1 at 0
    // steps, about 1.13 at 50.
    v.d = kViewer3DK * std::pow(1.0025, v.steps);
    Set3DCamera(v, kViewer3DK, kViewer3DK - v.d);
}

int32_t ViewerStepsForScale(double scale)
{
    // Written as a negation so that NaN also ends here, before the logarithm.
    if (!(scale > 0))
        return 0;
    // 922 is close to 1 / log10(1.0025), so this inverts the power in SetViewerZoom and yields d /
    // K of about scale / 0.7. Scale 0.7 gives 0 steps and scale 1 gives 142, a factor of about
    // 1.43. The clamp comes before the cast, so an infinite result still converts.
    double steps = std::trunc(-922 * std::log10(0.7 / scale));
    return (int32_t)std::clamp(steps, (double)kViewer3DMinSteps, (double)kViewer3DMaxSteps);
}

int Project3DPoint(const View3D& v, double x, double y, double z, POINT* out)
{
    // Works relative to the look-at point at height 0. With 0 steps and pitch -45 degrees, a point
    // 128 above it has depth 99909.5 and lands about 90 pixels above the view centre.
    double u = x - v.lookX, w = z, vv = y - v.lookY;
    double depth = vv * v.F + u * v.C + w * v.H + v.nearOffset;
    if (!(depth > 0))
        return 0;
    double sx = (vv * v.D + u * v.A) / depth + 0.5 + gViewCenterX;
    double sy = (vv * v.E + u * v.B + w * v.G) / depth + 0.5 + gViewCenterY;
    // The 1e6 limit keeps the casts below within int range; a point just in front of the eye can
    // otherwise project extremely far out.
    if (!std::isfinite(sx) || !std::isfinite(sy) || std::fabs(sx) > 1e6 || std::fabs(sy) > 1e6)
        return 0;
    out->x = (int)std::trunc(sx);
    out->y = (int)std::trunc(sy);
    return 1;
}

void Project3DWall(const View3D& v, Wall3D& w)
{
    // The corners run round the quad, up at the first end and down at the second, so Polygon gets
    // an uncrossed outline. The chain stops at the first corner that fails and leaves the later
    // ones unset, so corners may be read only when projected is 1.
    w.projected = (uint16_t)(Project3DPoint(v, w.x1, w.y1, w.height1, &w.corners[0]) &&
                             Project3DPoint(v, w.x1, w.y1, w.height2, &w.corners[1]) &&
                             Project3DPoint(v, w.x2, w.y2, w.height2, &w.corners[2]) &&
                             Project3DPoint(v, w.x2, w.y2, w.height1, &w.corners[3]));
}

void Move3DEye(View3D& v, double a, double b)
{
    // Moving by a shifts the picture sideways by a * d / K pixels at the look-at point, and b
    // shifts it vertically by the same rule. Dividing b by cos(pitch) undoes the foreshortening of
    // the tilted ground; with a level view that would divide by almost 0, so b is then ignored.
    double cp = std::cos(v.pitch);
    double side = std::fabs(cp) < 1e-6 ? 0 : b / cp;
    v.lookX = (float)(v.lookX + a * std::sin(v.yaw) + side * std::cos(v.yaw));
    v.lookY = (float)(v.lookY + a * std::cos(v.yaw) - side * std::sin(v.yaw));
}

// --- ordering ---

static double Dist2(double x, double y, const View3D& v)
{
    return (x - v.eyeX) * (x - v.eyeX) + (y - v.eyeY) * (y - v.eyeY);
}

// 0 with the crossing of the segment eye..p with the line s1-s2, 1 when it
// lies outside the segment, -1 for parallel lines.
static int Intersect3DEyeRay(const View3D& v, float px, float py, float s1x, float s1y, float s2x, float s2y, float* cx,
                             float* cy)
{
    float ex = (float)v.eyeX, ey = (float)v.eyeY;
    // t is the position along eye..p, 0 at the eye and 1 at p. The line through s1 and s2 counts
    // as endless, so the crossing may lie beyond the wall's own ends.
    float den = (s2y - s1y) * (px - ex) - (py - ey) * (s2x - s1x);
    if (den == 0)
        return -1;
    float t = ((ey - s1y) * (s2x - s1x) - (ex - s1x) * (s2y - s1y)) / den;
    if (!(t > 0 && t < 1))
        return 1;
    *cx = ex + t * (px - ex);
    *cy = ey + t * (py - ey);
    return 0;
}

// Non-zero keeps a behind b.
static int Compare3DWalls(const View3D& v, const Wall3D& a, const Wall3D& b)
{
    float cx, cy;
    const float aEnds[2][2] = {{(float)a.x1, (float)a.y1}, {(float)a.x2, (float)a.y2}};
    const float bEnds[2][2] = {{(float)b.x1, (float)b.y1}, {(float)b.x2, (float)b.y2}};
    // An end of a whose sight line crosses b's line first lies behind b. With the eye at (0, 0), b
    // from (-5, 5) to (5, 5) and a from (-5, 10) to (5, 10), the first end gives t = 0.5, squared
    // distance 125 against 31.25, so the result is -1 and a stays behind. If neither end of a
    // decides, b's ends are tested against a with the results reversed.
    for (const auto& p : aEnds)
        if (Intersect3DEyeRay(v, p[0], p[1], b.x1, b.y1, b.x2, b.y2, &cx, &cy) == 0)
            return Dist2(p[0], p[1], v) > Dist2(cx, cy, v) ? -1 : 0;
    for (const auto& p : bEnds)
        if (Intersect3DEyeRay(v, p[0], p[1], a.x1, a.y1, a.x2, a.y2, &cx, &cy) == 0)
            return Dist2(p[0], p[1], v) > Dist2(cx, cy, v) ? 0 : 1;
    return 0;
}

// One waiting paint message dispatched (input stays queued for the loop).
static int DispatchPaint()
{
    MSG m;
    // Windows keeps reporting WM_PAINT until the window's handler validates its area, so callers
    // that loop on this function rely on the handlers doing so.
    if (!PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        return 0;
    DispatchMessage(&m);
    return 1;
}

static void Unlink(std::vector<Wall3D>& w, int32_t i)
{
    // The ring always contains the head, so both neighbours exist and no end needs a special case.
    // The links of i itself stay stale until LinkBefore sets them.
    w[(size_t)w[i].previous].next = w[i].next;
    w[(size_t)w[i].next].previous = w[i].previous;
}

static void LinkBefore(std::vector<Wall3D>& w, int32_t i, int32_t before)
{
    int32_t p = w[before].previous;
    w[i].previous = p;
    w[i].next = before;
    w[p].next = i;
    w[before].previous = i;
}

static void OrderWalls(const View3D& v, std::vector<Wall3D>& w, int32_t head)
{
    // An insertion sort on the ring, nearest wall after the head and farthest before it. Each wall
    // moves towards the head past the walls it should cover.
    int32_t i = w[head].next;
    int count = 0;
    while (i != head) {
        // Read before the move, because LinkBefore overwrites w[i].next.
        int32_t successor = w[i].next;
        int32_t p = w[i].previous;
        while (p != head) {
            // The previous wall lies wholly nearer than this one, so this one is already in place.
            if (w[p].farMeasure <= w[i].nearMeasure)
                break;
            // Only walls whose distance ranges overlap need the costly line test; a wall that is
            // wholly nearer moves ahead without it.
            if (w[p].nearMeasure < w[i].farMeasure && Compare3DWalls(v, w[i], w[p]) != 0)
                break;
            Unlink(w, i);
            LinkBefore(w, i, p);
            p = w[i].previous;
        }
        // A large level can take long to order, so waiting paints are handled after every 100
        // walls.
        if (++count % 100 == 0)
            DispatchPaint();
        i = successor;
    }
}

static void Draw3DAxes(HDC dc, const View3D& v)
{
    static const int colors[3] = {4, 1, 14};
    const double ends[3][3] = {{128, 0, 0}, {0, 128, 0}, {0, 0, 128}};
    POINT o;
    // The axes start at the look-at point at height 0 and are 128 map units long; without that
    // point none is drawn, while a failed end drops just its own axis.
    if (!Project3DPoint(v, v.lookX, v.lookY, 0, &o))
        return;
    for (int i = 0; i < 3; i++) {
        POINT e;
        if (!Project3DPoint(v, v.lookX + ends[i][0], v.lookY + ends[i][1], ends[i][2], &e))
            continue;
        HGDIOBJ old = SelectObject(dc, gColorPens[colors[i]]);
        DrawLine(dc, o.x, o.y, e.x, e.y);
        SelectObject(dc, old);
    }
}

void Render3DView(HDC dc, const RECT& rect, View3D& v, std::vector<Wall3D>& walls, int recompute)
{
    // The head of the drawing order sits after the last wall while drawing.
    int32_t count = (int32_t)walls.size();
    int32_t head = count;
    Wall3D headRecord{};
    // A plain redraw reuses the corners, measures and links left in the walls by the last
    // recompute, so the first render of a list must recompute.
    if (!recompute) {
        headRecord.next = walls.empty() ? head : gViewerHeadNext;
        headRecord.previous = walls.empty() ? head : gViewerHeadPrevious;
    }
    // This may reallocate the vector, which the links survive because they are indices, not
    // pointers.
    walls.push_back(headRecord);
    if (recompute) {
        for (int32_t i = 0; i <= count; i++) {
            walls[i].next = i == count ? 0 : i + 1;
            walls[i].previous = i == 0 ? head : i - 1;
        }
        if (count == 0)
            walls[head].next = walls[head].previous = head;
        else
            walls[head].previous = count - 1;
        auto measure = [&](double x, double y) {
            float dy = (float)(y - v.eyeY), dx = (float)(x - v.eyeX);
            return dy * dy - dx * dx;
        };
        for (int32_t i = 0; i < count; i++) {
            Wall3D& wall = walls[i];
            wall.facing = measure(wall.bx, wall.by) < measure(wall.x1, wall.y1) ? 0 : 1;
            Project3DWall(v, wall);
            float m1 = (float)Dist2(wall.x1, wall.y1, v), m2 = (float)Dist2(wall.x2, wall.y2, v);
            // Taken from the two ends only, as squared distances on the map; heights play no part
            // in the order.
            wall.nearMeasure = std::min(m1, m2);
            wall.farMeasure = std::max(m1, m2);
        }
        if (gViewer3DSolid && v.hidden && count > 0) {
            HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
            OrderWalls(v, walls, head);
            SetCursor(old);
        }
    }
    FillRect(dc, &rect, gColorBrushes[16]);
    int oldRop = SetROP2(dc, R2_COPYPEN);
    if (v.axes)
        Draw3DAxes(dc, v);
    HGDIOBJ oldPen = SelectObject(dc, gColorPens[gViewer3DSolid && !v.hidden ? 1 : 0]);
    HGDIOBJ oldBrush = SelectObject(dc, gColorBrushes[23]);
    // Runs backwards from the head, so after ordering the farthest wall is painted first and
    // nearer ones cover it.
    for (int32_t i = walls[head].previous; i != head && count > 0; i = walls[i].previous) {
        const Wall3D& wall = walls[i];
        if (!wall.projected)
            continue;
        if (gViewer3DSolid) {
            SelectObject(dc, gColorBrushes[wall.facing ? 23 : 9]);
            if (v.hidden)
                SelectObject(dc, gBlackPen);
            Polygon(dc, wall.corners, 4);
        } else {
            POINT loop[5] = {wall.corners[0], wall.corners[1], wall.corners[2], wall.corners[3], wall.corners[0]};
            Polyline(dc, loop, 5);
        }
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    SetROP2(dc, oldRop);
    gViewerHeadNext = walls[head].next;
    gViewerHeadPrevious = walls[head].previous;
    // Restores the list to its real walls. The links to index count stay valid because the next
    // render puts the head at the same index.
    walls.pop_back();
}

// --- the command ---

static void DrawViewerStatus(HDC dc, const View3D& v)
{
    HFONT old = SelectMapFont(dc, 3);
    // The scale shown is linear in the steps, not a magnification: 0 steps reads 400, and one
    // press of '+' adds 20.
    DrawTextBox(dc, 20, 2, RoleColor(98), " X%4d deg  E%4d deg  Scale%4d ", (int)std::trunc(v.yaw * 180 / M_PI),
                (int)std::trunc(v.pitch * 180 / M_PI), (4 * v.steps + 4000) / 10);
    if (old)
        SelectObject(dc, old);
}

static void ShowViewHelp()
{
    if (gDialogHooks.showHelpTopic)
        gDialogHooks.showHelpTopic(kViewHelpTopic);
}

// Waits for the point to look at: 1 picked, 0 cancelled.
static int Pick3DPoint()
{
    uint16_t buttons = 0;
    for (;;) {
        WaitMessage();
        MSG m;
        int key = PollInput(nullptr, &m, 0, nullptr, nullptr, &buttons);
        if (key == 27 || key == VK_ESCAPE)
            return 0;
        if (key == VK_F1)
            ShowViewHelp();
        // Only the fact of the click is returned; the caller reads the pointer position itself.
        if (m.message == WM_LBUTTONDOWN)
            return 1;
        if (m.message == WM_RBUTTONDOWN)
            return 0;
    }
}

// The key codes of '+' and '-' as their characters.
static int ViewerKey(int vk)
{
    switch (vk) {
    case VK_OEM_PLUS:
    case VK_ADD: return '+';
    case VK_OEM_MINUS:
    case VK_SUBTRACT: return '-';
    }
    return vk;
}

// The change a key makes: 100 the camera, 1 a redraw, 0 none; -1 leave.
static int Handle3DKey(View3D& v, int key)
{
    // Changes the inputs of the view only. d keeps its old value until the main loop calls
    // SetViewerZoom, so several keys taken in one round all move by the same scale.
    double K = kViewer3DK, d = v.d;
    switch (key) {
    case VK_ESCAPE: return -1;
    case VK_PRIOR: v.yaw += 0.15; return 100;
    case VK_NEXT: v.yaw -= 0.15; return 100;
    case VK_END: v.pitch += 0.15; return 100;
    case VK_HOME: v.pitch -= 0.15; return 100;
    // 50 * K / d map units are 50 pixels at the look-at point, so an arrow key moves the picture
    // equally far at every zoom.
    case VK_LEFT: Move3DEye(v, 50 * K / d, K / d); return 100;
    case VK_UP: Move3DEye(v, K / d, 50 * K / d); return 100;
    case VK_RIGHT: Move3DEye(v, -50 * K / d, K / d); return 100;
    case VK_DOWN: Move3DEye(v, K / d, -50 * K / d); return 100;
    case '+':
    case '=':
        if (v.steps < kViewer3DMaxSteps)
            v.steps = std::min(v.steps + 50, kViewer3DMaxSteps);
        return 100;
    case '-':
    case '_':
        if (v.steps > kViewer3DMinSteps)
            v.steps = std::max(v.steps - 50, kViewer3DMinSteps);
        return 100;
    case 'A': v.axes = !v.axes; return 1;
    case 'H': v.hidden = !v.hidden; return gViewer3DSolid ? 1 : 0;
    case 'S': gViewer3DSolid = !gViewer3DSolid; return 1;
    case VK_F1:
        ShowViewHelp();
        // Forgets any button noted before the help, so that it cannot continue as a drag.
        gMouseButtons = 0;
        return 1;
    }
    return 0;
}

void Run3DWireframeViewer(HWND window)
{
    if (!gLevel.lineDefs || !gMapPalette)
        return;
    gMouseButtons = 0;
    HWND help = CreateDialog(gInstance, "Instruction3DView", window, Instruction3DViewDlgProc);
    // The instruction dialog is modeless; the focus goes back to the map window so that the
    // picking keys arrive there.
    SetFocus(window);
    int picked = Pick3DPoint();
    if (help)
        DestroyWindow(help);
    SetFocus(window);
    if (!picked) {
        RedrawMap(window, nullptr, &gMapRect, 1, 0);
        return;
    }
    View3D v;
    CursorToClient(nullptr);
    // Every drag is measured from this point and the pointer is put back on it afterwards, so a
    // drag is not stopped by the screen edge.
    POINT remembered{gMouseX, gMouseY};
    v.lookX = (float)std::trunc(ScreenToMapX(gMouseX));
    v.lookY = (float)std::trunc(ScreenToMapY(gMouseY));
    SetViewerZoom(v, ViewerStepsForScale(gMapScale));
    std::vector<Wall3D> walls = Build3DWallList();
    HDC dc = GetDC(window);
    HPALETTE oldPalette = SelectDisplayPalette(dc, gMapPalette, 1, 0);
    HGDIOBJ oldPen = SelectObject(dc, gWhitePen);
    HGDIOBJ oldFont = SelectObject(dc, gFontSmall);
    RECT rect = gMapRect;
    InflateRect(&rect, 1, 1);
    int change = 100;
    for (;;) {
        // 100 projects and orders again, 1 only repaints. The larger value wins when several
        // events arrive in one round.
        if (change) {
            RunStopwatch(1);
            Render3DView(dc, rect, v, walls, change == 100);
            DrawViewerStatus(dc, v);
        }
        change = 0;
        WaitMessage();
        MSG m;
        int32_t x = gMouseX, y = gMouseY;
        int leave = 0;
        // Takes all waiting keys before one render, so a held key does not build up a backlog of
        // frames. The loop ends with m holding the last message, which the mouse test below uses.
        for (int key; !leave && (key = PollInput(nullptr, &m, 1, &x, &y, &gMouseButtons)) != 0;) {
            if (m.message != WM_KEYDOWN)
                continue;  // the characters of the keys already taken
            int c = Handle3DKey(v, ViewerKey(key));
            leave = c < 0;
            change = std::max(change, c);
        }
        if (leave)
            break;
        int dx = x - remembered.x, dy = y - remembered.y;
        // The move caused by putting the pointer back has dx and dy 0 and is dropped here.
        if (m.message == WM_MOUSEMOVE && gMouseButtons && (dx || dy)) {
            if (gMouseButtons == 1) {
                // 150 pixels of drag turn or tilt the view by one radian.
                v.yaw = (float)(v.yaw - dx / 150.0f);
                v.pitch = (float)(v.pitch + dy / 150.0f);
            } else if (gMouseButtons == 2) {
                // Scaled by K / d so that the look-at point follows the pointer pixel for pixel.
                Move3DEye(v, dx * kViewer3DK / v.d, dy * kViewer3DK / v.d);
            } else if (v.steps <= 999) {
                v.steps = std::clamp(v.steps + dx, kViewer3DMinSteps, kViewer3DMaxSteps);
            }
            SetCursorClientPos(window, remembered.x, remembered.y);
            change = 100;
        }
        // Keys and mouse have changed only angles, look-at point or steps; this brings d, the
        // coefficients and the eye in line before the render.
        if (change == 100)
            SetViewerZoom(v, v.steps);
        // A handled paint may have drawn over the viewer's picture, so at least a repaint follows.
        while (DispatchPaint())
            change = std::max(change, 1);
    }
    SetROP2(dc, R2_COPYPEN);
    // The borrowed font, pen and palette are put back before the context is released.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldPen);
    SelectDisplayPalette(dc, oldPalette, 0, 0);
    ReleaseDC(window, dc);
    RedrawMap(window, nullptr, &gMapRect, 1, 0);
}
