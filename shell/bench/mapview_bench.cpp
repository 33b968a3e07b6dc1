// mapview_bench - figures of the map view on freedoom2's MAP12, run headless
// on the software raster: opening, full redraws per mode, held zoom and
// arrow scrolling, and the same on MAP12 tiled three times side by side.
//   mapview_bench [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/appstate.h"
#include "common/controldisplay.h"
#include "common/controlfile.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/gdires.h"
#include "mapview/inputpoll.h"
#include "common/programdir.h"
#include "mapview/viewstate.h"
#include "core/gamedefs.h"
#include "core/gametables.h"
#include "core/iwad.h"
#include "core/levelformat.h"
#include "core/levelreader.h"
#include "core/wad.h"
#include "mapview/mapdraw.h"
#include "mapview/mapview.h"
#include "mapview/palette.h"
#include "common/utils.h"
#include "shell/mapinput.h"
#include "mapview/view.h"
#include "mapview/viewer3d.h"
#include "platform/dialog.h"
#include "platform/headless.h"

namespace {

// Both the editor's main WAD and RawLump use this path, so the tiled map is built from the same
// MAP12 that is measured first. RawLump gives empty data when the file is absent.
const char* kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";
using Clock = std::chrono::steady_clock;

// Times come from the steady clock, so a change of the system time during a run cannot bend a
// figure.
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Takes a copy because sorting reorders it, and the callers still need their samples. An even
// count gives the upper of the two middle values: 1, 2, 3, 4 yields 3. An empty list gives 0.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The window has no editor behaviour of its own. The reports call the drawing and mouse functions
// directly, so no message handling mixes into the times.
LRESULT BenchProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Builds by hand the global state the map view reads: settings, game tables, a main window, the
// map rectangles and the main WAD. The headless platform is reset first, since the window made
// later belongs to it.
void SetUpEditor(int width, int height)
{
    HeadlessReset();
    SetProgramDir("/tmp/");
    SetDefaultEditorSettings(&gEditorSettings);
    SetDefaultProjectSettings(&gProject);
    ApplyFieldDefaults(kDisplayConfigTable, &gDisplayConfig);
    gGameKind = 2;
    gMapFormat = 2;
    InitGameTables();
    SelectGameTables(2, 0);
    WNDCLASS wc{};
    wc.lpfnWndProc = BenchProc;
    wc.lpszClassName = "MapViewBench";
    RegisterClass(&wc);
    gMainWindow = CreateWindowEx(0, "MapViewBench", "Voskmar", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, width, height,
                                 nullptr, CreateMenu(), nullptr, nullptr);
    gEditorState = 1;
    gMainWindowState = 0;
    // The map rectangle holds the last pixel, not the size: 1280 by 1024 gives 1279 and 1023. The
    // text rectangle below adds the 1 back.
    gMapRect = RECT{0, 0, width - 1, height - 1};
    gMapScrollRect = gMapRect;
    gMapTextOrigin = RECT{0, 0, gMapRect.right + 1, gMapRect.bottom + 1};
    gMapWidth = width;
    gMapHeight = height;
    // Leaves 1000 pixels beyond each side of the window.
    gMapClipBounds = RECT{-1000, -1000, width + 1000, height + 1000};
    gViewCenterX = width / 2;
    // The centre lies 20 pixels below the window's middle: a height of 1024 gives 532.
    gViewCenterY = (height + 40) / 2;
    InitMapView();
    gVertexBitmap = LoadBitmap(nullptr, "VERTEX");
    snprintf(gMainIwadPath, sizeof gMainIwadPath, "%s", kFreedoom2);
    // A static buffer, so the path stays valid after this function returns.
    static char path[260];
    snprintf(path, sizeof path, "%s", kFreedoom2);
    OpenWad(path, "IWAD", 0);
    CreateDisplayPensAndBrushes();
}

// Reads the raw records of a lump of the level at marker index in freedoom2.
std::vector<uint8_t> RawLump(const char* level, const char* name)
{
    // Opens the file and reads its directory afresh on each call, independent of the WAD the
    // editor has open. A short header or directory gives an empty result.
    FILE* f = fopen(kFreedoom2, "rb");
    WadHeader h;
    std::vector<uint8_t> out;
    if (!f || fread(&h, sizeof h, 1, f) != 1)
        return out;
    std::vector<WadDiskEntry> dir((size_t)h.entryCount);
    fseek(f, h.dirOffset, SEEK_SET);
    if (fread(dir.data(), sizeof(WadDiskEntry), dir.size(), f) != dir.size())
        return out;
    for (size_t i = 0; i < dir.size(); i++) {
        // Directory names are 8 bytes and have no terminator when full, so the comparison is
        // bounded to 8.
        if (strncmp(dir[i].name, level, 8) != 0)
            continue;
        // Looks at no more than the ten entries after the marker, the number of lumps in a
        // Doom-format level. Without the bound, a lump missing here could be taken from a later
        // level, as all levels use the same lump names.
        for (size_t j = i + 1; j < dir.size() && j < i + 11; j++)
            if (strncmp(dir[j].name, name, 8) == 0) {
                out.resize((size_t)dir[j].size);
                fseek(f, dir[j].offset, SEEK_SET);
                // A lump cut short by the end of the file is dropped whole, so no half-filled
                // records reach the caller.
                if (fread(out.data(), 1, out.size(), f) != out.size())
                    out.clear();
            }
        break;
    }
    fclose(f);
    return out;
}

// Copies bytes into whole records and ignores a remainder: 25 bytes of a 10-byte record give 2. T
// must be a plain type laid out exactly as on disk. The copy also avoids reading records from
// unaligned bytes.
template <typename T> std::vector<T> Records(const std::vector<uint8_t>& bytes)
{
    std::vector<T> v(bytes.size() / sizeof(T));
    memcpy(v.data(), bytes.data(), v.size() * sizeof(T));
    return v;
}

// MAP12 three times side by side as a Doom-format PWAD; returns its path.
std::string WriteTiledMap12()
{
    auto things = Records<DoomThingDisk>(RawLump("MAP12", "THINGS"));
    auto lines = Records<DoomLineDefDisk>(RawLump("MAP12", "LINEDEFS"));
    auto sides = Records<SideDefDisk>(RawLump("MAP12", "SIDEDEFS"));
    auto vertexes = Records<Vertex>(RawLump("MAP12", "VERTEXES"));
    auto sectors = Records<SectorDisk>(RawLump("MAP12", "SECTORS"));
    // The start values are the ends of the 16-bit coordinate range, so the first vertex replaces
    // both.
    int minX = 32767, maxX = -32768;
    for (const Vertex& v : vertexes)
        minX = std::min<int>(minX, v.x), maxX = std::max<int>(maxX, v.x);
    // The extra 256 units keep the copies apart. A map from -1000 to 2000 gives a step of 3256,
    // with the copies shifted by -3256, 0 and 3256.
    int width = maxX - minX + 256;
    std::vector<DoomThingDisk> t3;
    std::vector<DoomLineDefDisk> l3;
    std::vector<SideDefDisk> s3;
    std::vector<Vertex> v3;
    std::vector<SectorDisk> c3;
    for (int k = 0; k < 3; k++) {
        // The middle copy keeps its place, which spreads the tiled map evenly to both sides. The
        // shifted values are cast to 16 bits, so the three copies together must fit that range.
        int dx = (k - 1) * width;
        for (DoomThingDisk t : things) {
            t.x = (int16_t)(t.x + dx);
            t3.push_back(t);
        }
        for (Vertex v : vertexes) {
            v.x = (int16_t)(v.x + dx);
            v3.push_back(v);
        }
        for (DoomLineDefDisk l : lines) {
            // Copy k's vertexes start at k times the count of one map, so its references move by
            // that much: with 100 vertexes, number 5 becomes 205 in the third copy. Sides and
            // sectors below follow the same rule, and the results must fit 16 bits.
            l.startVertex = (uint16_t)(l.startVertex + k * vertexes.size());
            l.endVertex = (uint16_t)(l.endVertex + k * vertexes.size());
            // 0xFFFF means the line has no side there. Adding an offset would turn it into a
            // reference to a real or absent side.
            if (l.frontSide != 0xFFFF)
                l.frontSide = (uint16_t)(l.frontSide + k * sides.size());
            if (l.backSide != 0xFFFF)
                l.backSide = (uint16_t)(l.backSide + k * sides.size());
            l3.push_back(l);
        }
        for (SideDefDisk s : sides) {
            s.sector = (uint16_t)(s.sector + k * sectors.size());
            s3.push_back(s);
        }
        // Sectors hold no index to shift, but they must be added once per copy in the same order,
        // as the side references count on it.
        for (const SectorDisk& c : sectors)
            c3.push_back(c);
    }
    struct Lump {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The reverse of Records: the raw bytes of a record list, ready to be written. An empty list
    // gives no bytes.
    auto bytesOf = [](const auto& v) {
        std::vector<uint8_t> b(v.size() * sizeof(v[0]));
        memcpy(b.data(), v.data(), b.size());
        return b;
    };
    // The order is that of a Doom-format level, with the marker first. The node, reject and
    // blockmap lumps are present but empty, as no nodes are built for the tiled map.
    std::vector<Lump> lumps = {{"MAP01", {}},
                               {"THINGS", bytesOf(t3)},
                               {"LINEDEFS", bytesOf(l3)},
                               {"SIDEDEFS", bytesOf(s3)},
                               {"VERTEXES", bytesOf(v3)},
                               {"SEGS", {}},
                               {"SSECTORS", {}},
                               {"NODES", {}},
                               {"SECTORS", bytesOf(c3)},
                               {"REJECT", {}},
                               {"BLOCKMAP", {}}};
    std::string path = "/tmp/mapview_bench_tiled.wad";
    FILE* f = fopen(path.c_str(), "wb");
    // The lumps start right after the 12-byte header: four letters and two 32-bit numbers.
    int32_t offset = 12;
    std::vector<WadDiskEntry> dir;
    fwrite("PWAD", 1, 4, f);
    // The directory's place is not known until the lumps are written, so 0 holds its room for now.
    int32_t header[2] = {(int32_t)lumps.size(), 0};
    fwrite(header, 4, 2, f);
    for (const Lump& l : lumps) {
        WadDiskEntry e{};
        e.offset = offset;
        // An empty lump has size 0 and so shares its offset with the lump after it.
        e.size = (int32_t)l.bytes.size();
        SetLumpNameField(e.name, l.name);
        dir.push_back(e);
        fwrite(l.bytes.data(), 1, l.bytes.size(), f);
        offset += e.size;
    }
    fwrite(dir.data(), sizeof(WadDiskEntry), dir.size(), f);
    // After the last lump, offset is where the directory was just written. The seek to 4 skips the
    // four letters, and both numbers are written again over the first pair.
    header[1] = offset;
    fseek(f, 4, SEEK_SET);
    fwrite(header, 4, 2, f);
    fclose(f);
    printf("tiled MAP12: %zu linedefs, %zu sidedefs, %zu vertexes, %zu sectors, %zu things\n", l3.size(), s3.size(),
           v3.size(), c3.size(), t3.size());
    return path;
}

// The median keeps one slow round, such as the first with cold caches, from setting the figure.
double TimeRedraw(int rounds)
{
    std::vector<double> t;
    for (int i = 0; i < rounds; i++) {
        auto a = Clock::now();
        RedrawMap(gMainWindow, nullptr, &gMapRect, 1, 0);
        t.push_back(Ms(a, Clock::now()));
    }
    return Median(t);
}

void ReportRedraws(const char* what, int rounds)
{
    // Indexed by the mode value itself. The modes are 1, 2, 4 and 8, so the places between stay
    // blank.
    static const char* kModes[9] = {"", "things", "linedefs", "", "vertexes", "", "", "", "sectors"};
    for (int mode : {1, 2, 4, 8}) {
        gEditMode = (uint16_t)mode;
        gEditorSettings.gridShow = 0;
        gEditorSettings.thingDisplay = 0;
        double plain = TimeRedraw(rounds);
        gEditorSettings.gridShow = 1;
        double grid = TimeRedraw(rounds);
        // The grid goes off again before the thing style changes, so this figure differs from the
        // plain one by a single setting.
        gEditorSettings.gridShow = 0;
        gEditorSettings.thingDisplay = 1;
        double style1 = TimeRedraw(rounds);
        printf("%s full redraw, %-8s: %6.2f ms   grid on %6.2f ms   things style 1 %6.2f ms\n", what, kModes[mode],
               plain, grid, style1);
    }
    // Puts back the settings changed above, so the next report does not inherit them.
    SetDefaultEditorSettings(&gEditorSettings);
}

// Held "+" from fitted to scale 8 and "-" back, then arrow scrolling: the
// worst and the median step, each a zoom or scroll and the lines-only paint
// copied to the window as the loops do.
void ReportSteps(const char* what)
{
    ZoomToFit();
    gEditorSettings.centerMode = 0;
    gEditorSettings.zoomKeyMax = 8.0f;
    // Zooming works about the pointer, so placing it at the view's centre keeps the same part of
    // the map in sight.
    gMouseX = gViewCenterX, gMouseY = gViewCenterY;
    HDC window = GetDC(gMainWindow);
    HDC mem = CreateCompatibleDC(window);
    HBITMAP bitmap = CreateCompatibleBitmap(window, gMapWidth, gMapHeight);
    HGDIOBJ old = SelectObject(mem, bitmap);
    std::vector<double> zoom, scroll;
    float fitted = gMapScale;
    for (int direction : {1, -1}) {
        // The first pass zooms in until the scale reaches 8, the second zooms out until it is back
        // at or below the fitted scale. Both add to the same list of times.
        while (direction > 0 ? gMapScale < 8.0f : gMapScale > fitted) {
            auto a = Clock::now();
            // A refused zoom leaves the scale as it is, so without this exit the loop could run
            // forever.
            if (!ZoomAtCursor(direction, 0))
                break;
            PaintMap(gMainWindow, 1, mem, 1);
            BitBlt(window, 0, 0, gMapWidth, gMapHeight, mem, 0, 0, SRCCOPY);
            zoom.push_back(Ms(a, Clock::now()));
        }
    }
    // The last step out may land below the fitted scale, so the exact value is put back before
    // scrolling.
    gMapScale = fitted;
    for (int i = 0; i < 40; i++) {
        auto a = Clock::now();
        // Right and left take turns, starting with right, so the view stays near one place instead
        // of running off the map. A step that reports no scroll copies nothing but is still timed.
        if (i % 2 ? ScrollMapLeft(mem, &gMapRect) : ScrollMapRight(mem, &gMapRect))
            BitBlt(window, 0, 0, gMapWidth, gMapHeight, mem, 0, 0, SRCCOPY);
        scroll.push_back(Ms(a, Clock::now()));
    }
    // The bitmap must leave the device context before it is deleted, so the old object is selected
    // back first.
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
    ReleaseDC(gMainWindow, window);
    // The zoom list can be empty when the first step is refused, so its maximum is guarded. The
    // scroll list has 40 entries and needs no guard.
    printf("%s held zoom: %zu steps, median %.2f ms, worst %.2f ms\n", what, zoom.size(), Median(zoom),
           zoom.empty() ? 0 : *std::max_element(zoom.begin(), zoom.end()));
    printf("%s arrow scroll: %zu steps, median %.2f ms, worst %.2f ms\n", what, scroll.size(), Median(scroll),
           *std::max_element(scroll.begin(), scroll.end()));
    SetDefaultEditorSettings(&gEditorSettings);
}

// Pointer moves in linedef mode over MAP12 fitted, each onto another
// linedef's middle (pick, highlight, info-bar repaint, tip): median, worst.
void ReportPointerMoves()
{
    ZoomToFit();
    gEditMode = 2;
    gEditorSettings.selectOnClick = 1;
    gEditorSettings.infoBottom = 1;
    RedrawMap(gMainWindow, nullptr, &gMapRect, 1, 0);
    std::vector<double> t;
    // A stride of 37 spreads the picks over the level instead of testing neighbouring lines, and
    // 200 timed moves are enough.
    for (int32_t L = 0; L < gLevel.lineDefCount && t.size() < 200; L += 37) {
        const LineDef& l = gLevel.lineDefs[L];
        const Vertex& a = gLevel.vertexes[l.startVertex];
        const Vertex& b = gLevel.vertexes[l.endVertex];
        int x = MapToScreenX((a.x + b.x) / 2.0), y = MapToScreenY((a.y + b.y) / 2.0);
        // Midpoints on or outside the scroll area's edges, or from y 700 down, are passed over.
        if (x <= gMapScrollRect.left || x >= gMapScrollRect.right || y <= gMapScrollRect.top || y >= 700)
            continue;
        // A move counts when it changes the current object, whichever line that turns out to be.
        // Moves that leave it alone skip most of the work and would pull the median down.
        int32_t before = gCurrentObject;
        auto start = Clock::now();
        HandleMouseMove(gMainWindow, x, y, 0);
        if (gCurrentObject != before)
            t.push_back(Ms(start, Clock::now()));
    }
    printf("MAP12 pointer move to a new current linedef: %zu moves, median %.2f ms, worst %.2f ms\n", t.size(),
           Median(t), t.empty() ? 0 : *std::max_element(t.begin(), t.end()));
    SetDefaultEditorSettings(&gEditorSettings);
}

// Viewer frames of MAP12 looked at from its middle: wireframe, solid, and
// the first hidden-line order.
void ReportViewerFrames(int rounds)
{
    View3D v;
    v.lookX = (float)((gLevel.minX + gLevel.maxX) / 2);
    v.lookY = (float)((gLevel.minY + gLevel.maxY) / 2);
    // The viewer starts from the map's current 2D scale, so the figures depend on the zoom the
    // earlier reports left.
    SetViewerZoom(v, ViewerStepsForScale(gMapScale));
    // Built once, outside the timed part, so the figures cover drawing alone.
    std::vector<Wall3D> walls = Build3DWallList();
    HDC dc = GetDC(gMainWindow);
    RECT rect = gMapRect;
    auto frames = [&](int recompute) {
        std::vector<double> t;
        for (int i = 0; i < rounds; i++) {
            auto a = Clock::now();
            Render3DView(dc, rect, v, walls, recompute);
            t.push_back(Ms(a, Clock::now()));
        }
        return t;
    };
    gViewer3DSolid = 0;
    std::vector<double> wire = frames(1);
    gViewer3DSolid = 1;
    std::vector<double> solid = frames(1);
    v.hidden = 1;
    auto a = Clock::now();
    // Timed as a single call, since it is the first frame with hidden set. The frames after it
    // pass 0 for recompute, to show the cost without that work.
    Render3DView(dc, rect, v, walls, 1);
    double order = Ms(a, Clock::now());
    std::vector<double> hidden = frames(0);
    ReleaseDC(gMainWindow, dc);
    printf("MAP12 viewer, %zu walls: wireframe frame median %.2f ms, solid %.2f ms, hidden-line order %.1f ms, "
           "solid frame after it %.2f ms\n",
           walls.size(), Median(wire), Median(solid), order, Median(hidden));
    gViewer3DSolid = 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // An argument that is not a number reads as 0 and is raised to 1, so each report has at least
    // one sample. Without an argument it is 15 rounds.
    int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    SetUpEditor(1280, 1024);

    auto a = Clock::now();
    ReadLevel(nullptr, &gLevel, "MAP12", 0);
    ZoomToFit();
    RedrawMap(gMainWindow, nullptr, &gMapRect, 1, 0);
    printf("MAP12: %d linedefs, %d sidedefs; read, fitted and drawn in %.1f ms\n", gLevel.lineDefCount,
           gLevel.sideDefCount, Ms(a, Clock::now()));
    ReportRedraws("MAP12", rounds);
    ReportSteps("MAP12");
    // This report and the next read MAP12 from gLevel, so they must run before the tiled map
    // replaces it.
    ReportPointerMoves();
    ReportViewerFrames(rounds);

    static char tiled[260];
    snprintf(tiled, sizeof tiled, "%s", WriteTiledMap12().c_str());
    snprintf(gProjectWadList[0], 260, "%s", tiled);
    a = Clock::now();
    OpenPwad(gProjectWadList[0], 0, 0);
    // MAP01 is the marker WriteTiledMap12 gave the tiled map. The main WAD has a level of that
    // name too, so the PWAD is opened first.
    ReadLevel(nullptr, &gLevel, "MAP01", 0);
    ZoomToFit();
    RedrawMap(gMainWindow, nullptr, &gMapRect, 1, 0);
    printf("tiled: %d linedefs, %d sidedefs; opened, fitted and drawn in %.1f ms\n", gLevel.lineDefCount,
           gLevel.sideDefCount, Ms(a, Clock::now()));
    ReportRedraws("tiled", rounds);
    ReportSteps("tiled");
    return 0;
}
