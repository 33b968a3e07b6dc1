// shapedialogs.cpp - the prefab and door dialogs, their outline preview, and
// the prefab commands that ask them and start the tools.
#include "objedit/shapedialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/appstate.h"
#include "common/controlio.h"
#include "common/controlsettings.h"
#include "common/controltexture.h"
#include "common/dialoghooks.h"
#include "common/gdires.h"
#include "common/inputdialogs.h"
#include "mapview/inputpoll.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "common/utils_window.h"
#include "mapview/viewstate.h"
#include "core/iwad.h"
#include "core/wad.h"
#include "edittools/miscops.h"
#include "edittools/linedraw.h"
#include "edittools/shapes.h"
#include "edittools/shapetools.h"
#include "edittools/stairs.h"
#include "edittools/toolframe.h"
#include "mapview/mapdraw.h"
#include "mapview/pick.h"
#include "mapview/view.h"
#include "objedit/flatchooser.h"
#include "objedit/walltex.h"
#include "pictures/picboxes.h"
#include "platform/dialog.h"

namespace {

// What the preview draws: 'R' a rectangle of a x b, 'P' a polygon of a
// sides, 'T' a stair of a steps (its sizes in stair).
struct Preview {
    // ShapePreviewProc tests mode on each paint to pick between PreviewPoints, which serves 'R'
    // and 'P', and PaintStairPreview, which serves 'T'.
    char mode = 'R';
    // For 'R' these are the two side lengths. For 'P' only a counts, because the polygon's radius
    // comes from the frame and b is not read. angle turns both of these shapes; a stair is turned
    // by stair.initialAngle instead.
    int a = 0, b = 0, angle = 0;
    StairSpecs stair{};
};
// One preview state serves all the dialogs here. Each dialog fills it from its own fields and then
// calls RepaintPreview; the paint procedure reads nothing but this, so a field change that does
// not reach it stays invisible.
Preview sPreview;

// The outline's points, turned by -angle about their mean.
std::vector<std::pair<double, double>> PreviewPoints(const Preview& p, double radius)
{
    // An empty result means there is nothing to draw, and ShapePreviewProc then skips its drawing
    // block. Otherwise the points run around the outline in order, without repeating the first one
    // at the end.
    std::vector<std::pair<double, double>> pts;
    // A stair has inner lines as well as an outline, so PaintStairPreview draws it by itself.
    if (p.mode == 'T')
        return pts;
    if (p.mode == 'R') {
        // While a number is being typed the field can be empty or zero. Such sizes give no outline
        // here; the range check with its message comes only at OK.
        if (p.a < 1 || p.b < 1)
            return pts;
        pts = {{0, 0}, {(double)p.a, 0}, {(double)p.a, (double)p.b}, {0, (double)p.b}};
    } else {
        // Fewer than three sides make no polygon. The upper limit bounds the points made for a
        // number still being typed, which has not yet met the dialog's own range.
        if (p.a < 3 || p.a > 399)
            return pts;
        for (int i = 0; i < p.a; i++) {
            // Corner i stands at i/a of a full turn, 6.2832 being two pi rounded. Truncation goes
            // toward zero, so corners fall on the circle or slightly inside it: four sides at
            // radius 50 give (50, 0), (0, 49), (-49, 0) and (0, -49).
            double a = i * 6.2832 / p.a;
            pts.push_back({std::trunc(radius * std::cos(a)), std::trunc(radius * std::sin(a))});
        }
    }
    if (p.angle) {
        // The turn is applied to each point's offset from the mean, and the mean is added back
        // before rounding. A 100 x 50 rectangle has its mean at (50, 25), so the corner (0, 0) is
        // turned as (-50, -25). The returns above leave at least three points here, so the
        // division by the count never meets zero.
        double mx = 0, my = 0;
        for (auto& q : pts)
            mx += q.first, my += q.second;
        mx /= (double)pts.size(), my /= (double)pts.size();
        for (auto& q : pts) {
            double x = q.first - mx, y = q.second - my;
            RotateScalePoint(&x, &y, (int16_t)-p.angle, 1.0);
            q = {(double)RoundToInt(mx + x), (double)RoundToInt(my + y)};
        }
    }
    return pts;
}

// The stair outline of the dialog's values (unsnapped), scaled into r.
void PaintStairPreview(HDC dc, const RECT& r)
{
    const StairSpecs& s = sPreview.stair;
    // With no drawable step count the frame keeps just its background. At the upper limit of 199
    // steps the code below reads 2 * 199 + 2 = 400 points from the tool arrays.
    if (s.steps < 3 || s.steps > 199)
        return;
    // The outline's points come from the tool's own stair drawer, drawn
    // off the screen; the grid must not move them.
    HDC memory = CreateCompatibleDC(dc);
    // This is the editor's real setting, borrowed for one call. It must be put back right after
    // the drawing, or the grid snap would stay off on the map.
    int16_t snap = gEditorSettings.snapToGrid;
    gEditorSettings.snapToGrid = 0;
    int32_t cx = 0, cy = 0;
    // The picture in the memory DC is thrown away; what counts is that the call leaves the stair's
    // points in gToolPointsX and gToolPointsY. A straight stair passes zero for radius, swirl and
    // curve angle, since the fields may still hold numbers from a curved one.
    DrawStairShape(memory, gSelectedPen, gSelectedPen, nullptr, nullptr, &cx, &cy, 0, 0, s.steps, s.width, s.depth,
                   s.curved ? s.radius : 0, s.curved ? s.swirl : 0, s.initialAngle, s.curved ? s.curveAngle : 0);
    gEditorSettings.snapToGrid = snap;
    DeleteDC(memory);
    // n steps are bounded by n + 1 cross edges with two ends each: 3 steps give 4 edges and 8
    // points. Points 2k and 2k + 1 are the two ends of edge k.
    const int n = s.steps, count = 2 * n + 2;
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (int i = 0; i < count; i++)
        minX = std::min(minX, (double)gToolPointsX[i]), maxX = std::max(maxX, (double)gToolPointsX[i]),
        minY = std::min(minY, (double)gToolPointsY[i]), maxY = std::max(maxY, (double)gToolPointsY[i]);
    // The smaller of the two ratios makes the whole stair fit, with 4 pixels free on each side.
    // The lower limit of 1.0 avoids a division by zero when all points share one x or y. r comes
    // from GetClientRect, so its left and top are 0 and right and bottom are the sizes.
    double scale = std::min((r.right - 8) / std::max(1.0, maxX - minX), (r.bottom - 8) / std::max(1.0, maxY - minY));
    auto sx = [&](int i) { return (int)(r.right / 2 + (gToolPointsX[i] - (minX + maxX) / 2) * scale); };
    // The y offset is subtracted because screen y grows downward while the outline's y grows
    // upward.
    auto sy = [&](int i) { return (int)(r.bottom / 2 - (gToolPointsY[i] - (minY + maxY) / 2) * scale); };
    auto line = [&](int a, int b) {
        MoveToEx(dc, sx(a), sy(a), nullptr);
        LineTo(dc, sx(b), sy(b));
    };
    HGDIOBJ old = SelectObject(dc, gColorPens[RoleColor(ROLE_LINE_DRAWING) & 63]);
    // Each turn draws the cross edge k and the two sides that lead from it to edge k + 1. The last
    // edge, n, has no step after it and is drawn on its own below, in the selection pen.
    for (int k = 0; k < n; k++) {
        line(2 * k, 2 * k + 1);
        line(2 * k, 2 * k + 2);
        line(2 * k + 1, 2 * k + 3);
    }
    SelectObject(dc, gSelectedPen);
    line(2 * n, 2 * n + 1);
    SelectObject(dc, old);
}

// The window procedure of the outline frame. It handles painting alone and leaves the rest to
// Windows. It is stateless: the picture is rebuilt from sPreview each time, so invalidating the
// frame is enough to refresh it.
LRESULT ShapePreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return DefWindowProc(window, message, wParam, lParam);
    // BeginPaint and EndPaint must both run on each WM_PAINT, even when there is no outline to
    // draw. Without them the window would stay marked as needing a repaint and Windows would keep
    // sending the message.
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    // The map palette has to be in the DC before the brushes and pens are used. The previous one
    // is selected again before EndPaint gives the DC back.
    HPALETTE old = SelectDisplayPalette(dc, gMapPalette, 1, 0);
    RECT r;
    GetClientRect(window, &r);
    FillRect(dc, &r, gColorBrushes[15]);
    // The polygon's radius is half the frame height and not the typed radius. The outline is
    // scaled to fit the frame anyway, so a typed radius would not change the picture.
    auto pts = PreviewPoints(sPreview, (r.bottom - r.top) / 2.0);
    if (sPreview.mode == 'T')
        PaintStairPreview(dc, r);
    if (!pts.empty()) {
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (auto& q : pts)
            minX = std::min(minX, q.first), maxX = std::max(maxX, q.first), minY = std::min(minY, q.second),
            maxY = std::max(maxY, q.second);
        double w = std::max(1.0, maxX - minX), h = std::max(1.0, maxY - minY);
        // The same scale serves both directions, which keeps the proportions. A 200 x 100
        // rectangle in a 108 x 108 frame gets min(100 / 200, 100 / 100) = 0.5 and is drawn 100 x
        // 50 pixels, centred.
        double scale = std::min((r.right - r.left - 8) / w, (r.bottom - r.top - 8) / h);
        auto sx = [&](double x) { return (int)((r.right - r.left) / 2 + (x - (minX + maxX) / 2) * scale); };
        auto sy = [&](double y) { return (int)((r.bottom - r.top) / 2 - (y - (minY + maxY) / 2) * scale); };
        HGDIOBJ pen = SelectObject(dc, gColorPens[RoleColor(ROLE_LINE_DRAWING) & 63]);
        for (size_t i = 0; i < pts.size(); i++) {
            // The modulo joins the last point back to the first and so closes the outline.
            size_t j = (i + 1) % pts.size();
            // The rectangle's width sides are drawn dotted, in the selection pen.
            bool width = sPreview.mode == 'R' && (i == 0 || i == 2);
            SelectObject(dc, width ? gSelectedPen : gColorPens[RoleColor(ROLE_LINE_DRAWING) & 63]);
            MoveToEx(dc, sx(pts[i].first), sy(pts[i].second), nullptr);
            LineTo(dc, sx(pts[j].first), sy(pts[j].second));
        }
        // The loop selects a pen for each side, so the pen that was in the DC at the start is put
        // back once, after the last side.
        SelectObject(dc, pen);
    }
    SelectPalette(dc, old, 0);
    EndPaint(window, &ps);
    return 0;
}

// Registered before each dialog: a class that is there already stays.
LRESULT GraphicPreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The Ask functions call this before DialogBox, because Windows cannot create a dialog whose
// template names an unregistered window class. On later calls RegisterClass fails for a name that
// exists, and that result is deliberately of no interest.
void RegisterPreviewClass()
{
    // The zeroed structure leaves the background brush null, so Windows erases nothing and each
    // paint procedure has to fill its own frame first.
    WNDCLASS wc{};
    wc.lpfnWndProc = ShapePreviewProc;
    wc.hInstance = gInstance;
    wc.lpszClassName = "ShapePreviewClass";
    RegisterClass(&wc);
    // The structure can be used again for the second class, since RegisterClass has already taken
    // over the values of the first.
    wc.lpfnWndProc = GraphicPreviewProc;
    wc.lpszClassName = "GraphicPreviewClass";
    RegisterClass(&wc);
}

void RepaintPreview(HWND dlg)
{
    // The check matters: InvalidateRect with a null window would make Windows repaint all windows
    // on the screen, not none.
    HWND frame = GetDlgItem(dlg, 1289);
    if (frame)
        InvalidateRect(frame, nullptr, 1);
}

// --- the graphics of the texture buttons ---

// The open dialog's slot of graphics button 1024 + k (its title for the
// chooser, and whether it holds a flat); nullptr for a button without one.
using GraphicSlotFn = char* (*)(HWND dlg, int button, const char** title, bool* flat);
// The Ask functions set this before DialogBox and clear it afterwards, so the shared button and
// frame code below reaches the right dialog's textures. While it is null, frames are grey and a
// click on a graphics button changes nothing.
GraphicSlotFn sGraphicSlot = nullptr;

// Repaints the graphic frames 1280 to 1287. A dialog need not have all of them; a missing one is
// skipped, because a null window would invalidate the whole screen.
void RepaintGraphics(HWND dlg)
{
    for (int id = 1280; id <= 1287; id++)
        if (HWND frame = GetDlgItem(dlg, id))
            InvalidateRect(frame, nullptr, 1);
}

// Frame 1280 + k shows the graphic of button 1024 + k; a disabled button's
// frame is light grey.
LRESULT GraphicPreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return DefWindowProc(window, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r;
    GetClientRect(window, &r);
    HWND dlg = GetParent(window);
    // The frame finds its button by the distance between the two id ranges: frame 1283 belongs to
    // button 1283 - 1280 + 1024 = 1027.
    const int button = GetDlgCtrlID(window) - 1280 + 1024;
    const char* title = nullptr;
    bool flat = false;
    // The button's enabled state is read at paint time, so a caller must enable or disable the
    // buttons before it repaints the frames. ShowThemeButtons keeps that order.
    const char* slot =
        sGraphicSlot && IsWindowEnabled(GetDlgItem(dlg, button)) ? sGraphicSlot(dlg, button, &title, &flat) : nullptr;
    if (!slot) {
        FillRect(dc, &r, (HBRUSH)GetStockObject(LTGRAY_BRUSH));
    } else {
        FillRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
        HPALETTE old = SelectDisplayPalette(dc, gMapPalette, 1, 0);
        // Room for eight characters and the ending zero, the length of a texture or flat name;
        // snprintf cuts a longer one.
        char name[9] = {};
        snprintf(name, sizeof name, "%s", slot);
        if (flat)
            DrawTextureOrFlatPreview(window, dc, r.left + 2, r.top + 2, r.right - 2, r.bottom - 2, name, nullptr,
                                     nullptr, 0);
        else
            DrawCompositeTexture(dc, r.left + 2, r.top + 2, r.right - 2, r.bottom - 2, name);
        SelectDisplayPalette(dc, old, 0, 0);
    }
    EndPaint(window, &ps);
    return 0;
}

// A texture or flat button: the chooser writes into the slot, which is
// saved at once; the button shows the name and its frame the graphic.
void ChooseGraphic(HWND dlg, int button)
{
    const char* title = nullptr;
    bool flat = false;
    // slot points straight into the texture settings, not into a copy held by the dialog. A chosen
    // graphic therefore stays chosen when the dialog is cancelled later.
    char* slot = sGraphicSlot ? sGraphicSlot(dlg, button, &title, &flat) : nullptr;
    if (!slot)
        return;
    // The chooser gets a copy, so the slot changes only when a name comes back. A null result
    // leaves the slot and the saved file as they were.
    char name[10] = {};
    snprintf(name, sizeof name, "%s", slot);
    char* picked = flat ? ChooseFlat(dlg, name, title) : ChooseWallTexture(dlg, name, "", title);
    if (picked) {
        // The 9 covers eight characters and the ending zero, so whatever a slot function returns
        // must have room for nine bytes.
        snprintf(slot, 9, "%s", picked);
        SaveTcfFile();
    }
    SetDlgItemText(dlg, button, slot);
    RepaintGraphics(dlg);
}

// The buttons show the names of their graphics ("-" when disabled).
void ShowGraphicNames(HWND dlg)
{
    // The loop covers the buttons of all the dialogs that share it; an id the open dialog lacks is
    // passed over.
    for (int button = 1024; button <= 1031; button++) {
        if (!GetDlgItem(dlg, button))
            continue;
        const char* title = nullptr;
        bool flat = false;
        const char* slot = sGraphicSlot ? sGraphicSlot(dlg, button, &title, &flat) : nullptr;
        SetDlgItemText(dlg, button, slot ? slot : "-");
    }
    RepaintGraphics(dlg);
}

// "A" typed into a number field opens the calculator; 1 when it did.
bool CalculatorAsked(HWND dlg, std::initializer_list<int> fields)
{
    // Only the first character counts, and the first field that opens the calculator ends the
    // search. The OK handlers ask this before they read any number and return when it answers
    // true, which leaves the dialog open with nothing taken.
    for (int f : fields) {
        char text[16] = "";
        GetDlgItemText(dlg, f, text, sizeof text);
        if ((text[0] == 'A' || text[0] == 'a') && OpenCalculatorForField(dlg, f))
            return true;
    }
    return false;
}

// The wording fixes the range, so this fits only fields that go from 0 to 255, such as the light
// and the door speed and delay.
void RangeError(HWND dlg, const char* what)
{
    MessageWindow(dlg, MSGW_HELP, "Range Error", what, "values are 0 to 255", (const char*)nullptr);
}

// Lists the allowed ranges without saying which field failed. The lines are numbered by position,
// so a caller must pass the ranges in the order the user meets the fields.
void NumberSizeError(HWND dlg, const std::vector<std::pair<int, int>>& ranges)
{
    std::vector<std::string> lines = {"You have entered an invalid number", "Please re-enter as follows :"};
    for (size_t i = 0; i < ranges.size(); i++)
        lines.push_back(FormatText("# %d Between  %d and %d", (int)i + 1, ranges[i].first, ranges[i].second));
    // The pointers are collected in a second pass, after the last push_back. A growing vector
    // moves its strings, and pointers taken earlier could then point to freed memory.
    std::vector<const char*> table;
    for (auto& l : lines)
        table.push_back(l.c_str());
    MessageWindowLines(dlg, MSGW_HELP, "Number Size Error", table.data(), (int)table.size());
}

// Both ends belong to the range. The value stays 64 bits wide so that a large typed number is
// compared as it is, before any caller casts it down.
bool InRange(int64_t v, int lo, int hi) { return v >= lo && v <= hi; }

// Reads the sector light of field id into *light; out of 0..255 it says so
// and answers true.
bool SectorLightRefused(HWND dlg, int id, int64_t* light)
{
    *light = GetDlgItemNumber(dlg, id);
    // *light is written even when the value is refused. Callers therefore keep it in a local and
    // store it only once all their other checks have passed.
    if (InRange(*light, 0, 255))
        return false;
    RangeError(dlg, "Sector Light");
    return true;
}

// --- "InputPrefabSpecs" ---

struct PrefabSpecs {
    // Nonzero for a polygon, zero for a rectangle. AskPrefabSpecs fills this structure by
    // position, so the order of the members must match its initializer.
    int polygon;
    int32_t width, length, sides, radius, theme, depth, angle, sector;
};
// Points to a local of AskPrefabSpecs and is valid only while that function's DialogBox call runs.
PrefabSpecs* sPrefab;

// Fields 1248 and 1249 serve both shapes: width and length for a rectangle, sides and radius for a
// polygon. This sets labels, numbers and spin ranges to the checked shape, so the radio button has
// to be set before the call.
void ShowPrefabShape(HWND dlg)
{
    bool poly = IsDlgButtonChecked(dlg, 1146) == BST_CHECKED;
    SetDlgItemText(dlg, 1168, poly ? "Number of Sides" : "Width");
    SetDlgItemText(dlg, 1169, poly ? "Radius" : "Length");
    SetDlgItemInt(dlg, 1248, (UINT)(poly ? sPrefab->sides : sPrefab->width), 1);
    SetDlgItemInt(dlg, 1249, (UINT)(poly ? sPrefab->radius : sPrefab->length), 1);
    SendDlgItemMessage(dlg, 650, UDM_SETRANGE32, poly ? 3 : 4, poly ? 200 : 2000);
    SendDlgItemMessage(dlg, 651, UDM_SETRANGE32, poly ? 8 : 4, poly ? 8000 : 2000);
}

// The slot, title and kind of an object graphics button for the theme.
bool ThemeSlot(int theme, int button, char** slot, const char** title, bool* flat)
{
    TextureControl& t = gTextureControl;
    *flat = button != 1029;
    // The key joins theme and button offset: theme 5 with button 1030 gives 5 * 10 + 1 = 51, the
    // exit ceiling. A pair without a case has no graphic of its own; slot and title are then left
    // alone, so callers start them as null.
    switch (theme * 10 + (button - 1029)) {
    case 10: *slot = t.poolSide, *title = "Choose Pool Side Texture"; return true;
    case 12: *slot = t.poolBottom, *title = "Choose Pool Floor"; return true;
    case 20: *slot = t.pedestalSide, *title = "Choose Pedestal Side Texture"; return true;
    case 22: *slot = t.pedestalTop, *title = "Choose Pedestal Floor"; return true;
    case 31: *slot = t.lightTopBottom, *title = "Choose Light Both"; return true;
    case 41: *slot = t.windowTopBottom, *title = "Choose Window Both"; return true;
    // Themes 5 and 6 share one side texture, so choosing it under one of them changes it for the
    // other too.
    case 50:
    case 60: *slot = t.teleportSide, *title = "Choose Teleport Side Texture"; return true;
    case 51: *slot = t.teleExitCeiling, *title = "Choose Teleport Ceiling"; return true;
    case 52: *slot = t.teleExitFloor, *title = "Choose Teleport Floor"; return true;
    case 61: *slot = t.teleEntryCeiling, *title = "Choose Teleport Ceiling"; return true;
    case 62: *slot = t.teleEntryFloor, *title = "Choose Teleport Floor"; return true;
    }
    return false;
}

// Radio buttons 1136 to 1142 stand for themes 0 to 6, so a checked 1139 gives 3. With none checked
// the answer is theme 0.
int CheckedTheme(HWND dlg)
{
    for (int id = 1136; id <= 1142; id++)
        if (IsDlgButtonChecked(dlg, id) == BST_CHECKED)
            return id - 1136;
    return 0;
}

// The graphics of the prefab dialog: the five standard ones, then the
// theme's own.
char* PrefabGraphic(HWND dlg, int button, const char** title, bool* flat)
{
    TextureControl& t = gTextureControl;
    if (button >= 1029) {
        char* slot = nullptr;
        // The theme is read from the radio buttons at the time of the call. A new choice must be
        // checked there before names or frames are refreshed, or they would show the old theme's
        // graphics.
        return ThemeSlot(CheckedTheme(dlg), button, &slot, title, flat) ? slot : nullptr;
    }
    static const char* const kTitles[5] = {"Choose UPPER Texture", "Choose NORMAL Texture", "Choose LOWER Texture",
                                           "Choose Ceiling", "Choose Floor"};
    // Must stay in the same order as kTitles, since one index picks from both: button 1027 gives
    // index 3, the ceiling.
    char* slots[5] = {t.upperTexture, t.normalTexture, t.lowerTexture, t.ceilingFlat, t.floorFlat};
    if (button < 1024)
        return nullptr;
    *title = kTitles[button - 1024], *flat = button >= 1027;
    return slots[button - 1024];
}

// The theme's object graphics buttons (the others disabled).
void ShowThemeButtons(HWND dlg, int theme)
{
    // ThemeSlot is used here just as a test; the slot and title it returns are dropped. The
    // buttons are switched before ShowGraphicNames runs, because the frames look at the enabled
    // state when they paint.
    for (int button = 1029; button <= 1031; button++) {
        char* slot = nullptr;
        const char* title = nullptr;
        bool flat = false;
        EnableWindow(GetDlgItem(dlg, button), ThemeSlot(theme, button, &slot, &title, &flat));
    }
    // A plain wall takes no depth. The disabled field is still read and range checked at OK, so it
    // must go on holding a valid number.
    EnableWindow(GetDlgItem(dlg, 1250), theme != THEME_PLAIN_WALL);
    ShowGraphicNames(dlg);
}

// Copies the fields without checking them, as they may be half typed. PreviewPoints drops sizes it
// cannot draw.
void UpdatePrefabPreview(HWND dlg)
{
    bool poly = IsDlgButtonChecked(dlg, 1146) == BST_CHECKED;
    sPreview.mode = poly ? 'P' : 'R';
    sPreview.a = (int)GetDlgItemNumber(dlg, 1248);
    sPreview.b = (int)GetDlgItemNumber(dlg, 1249);
    sPreview.angle = (int)GetDlgItemNumber(dlg, 1251);
    RepaintPreview(dlg);
}

// The order counts: the radio buttons come first, because ShowPrefabShape, the graphic names and
// the preview all read shape or theme from them. The preview comes last, when the number fields
// are filled.
void InitPrefabSpecs(HWND dlg)
{
    CenterDialogOnCursor(dlg);
    CheckRadioButton(dlg, 1145, 1146, sPrefab->polygon ? 1146 : 1145);
    // The stored theme is forced into 0 to 6 so that the id stays within the group: a stored 9
    // would check button 1142.
    CheckRadioButton(dlg, 1136, 1142, 1136 + std::clamp<int>(sPrefab->theme, 0, 6));
    ShowPrefabShape(dlg);
    SetDlgItemInt(dlg, 1250, (UINT)sPrefab->depth, 1);
    SetDlgItemInt(dlg, 1251, (UINT)sPrefab->angle, 1);
    // The lower limit travels as a WPARAM, which is unsigned, hence the cast; the spin control
    // reads it back as a signed -360.
    SendDlgItemMessage(dlg, 652, UDM_SETRANGE32, (WPARAM)-360, 360);
    SetDlgItemInt(dlg, 1257, (UINT)gTextureControl.sectorLight, 1);
    SetDlgItemText(dlg, 1177, FormatText("You are currently inside\nsector %d", (int)sPrefab->sector).c_str());
    ShowThemeButtons(dlg, sPrefab->theme);
    UpdatePrefabPreview(dlg);
}

// Rectangle or polygon: the rectangle's and the polygon's numbers are
// kept apart.
void PrefabShapeClicked(HWND dlg, int id)
{
    bool wasPoly = id == 1145;
    int64_t a = GetDlgItemNumber(dlg, 1248), b = GetDlgItemNumber(dlg, 1249);
    (wasPoly ? sPrefab->sides : sPrefab->width) = (int32_t)a;
    (wasPoly ? sPrefab->radius : sPrefab->length) = (int32_t)b;
    CheckRadioButton(dlg, 1145, 1146, id);
    // This overwrites fields 1248 and 1249 from sPrefab, so the numbers on screen have to be read
    // and stored before it runs.
    ShowPrefabShape(dlg);
    UpdatePrefabPreview(dlg);
}

// A typed size or angle moves its spin and the preview.
void PrefabNumberTyped(HWND dlg, int id)
{
    // Spins 650, 651 and 652 belong to fields 1248, 1249 and 1251. The caller lets through just
    // these ids, so the last choice stands for the angle.
    SendDlgItemMessage(dlg,
                       id == 1248   ? 650
                       : id == 1249 ? 651
                                    : 652,
                       UDM_SETPOS32, 0, (LPARAM)GetDlgItemNumber(dlg, id));
    UpdatePrefabPreview(dlg);
}

// "OK": the fields checked, then taken into the specs and the dialog
// closed; a refused field keeps it open after a message.
void AcceptPrefabSpecs(HWND dlg)
{
    // Nothing is stored until all checks have passed: calculator, then light, then the four
    // numbers. A refusal at any point leaves both sPrefab and the texture settings untouched.
    if (CalculatorAsked(dlg, {1248, 1249, 1250, 1251, 1257}))
        return;
    int64_t light = 0;
    if (SectorLightRefused(dlg, 1257, &light))
        return;
    const bool poly = IsDlgButtonChecked(dlg, 1146) == BST_CHECKED;
    const int64_t a = GetDlgItemNumber(dlg, 1248), b = GetDlgItemNumber(dlg, 1249);
    const int64_t depth = GetDlgItemNumber(dlg, 1250), angle = GetDlgItemNumber(dlg, 1251);
    // The first two ranges follow the checked shape and match the spin ranges in ShowPrefabShape;
    // change them together. A 2 in the first field is refused for either shape, while 3 passes as
    // a number of sides but not as a width.
    std::vector<std::pair<int, int>> ranges = {poly ? std::pair{3, 200} : std::pair{4, 2000},
                                               poly ? std::pair{8, 8000} : std::pair{4, 2000},
                                               {-16000, 16000},
                                               {-360, 360}};
    if (!InRange(a, ranges[0].first, ranges[0].second) || !InRange(b, ranges[1].first, ranges[1].second) ||
        !InRange(depth, -16000, 16000) || !InRange(angle, -360, 360)) {
        NumberSizeError(dlg, ranges);
        return;
    }
    gTextureControl.sectorLight = (int16_t)light;
    sPrefab->polygon = poly;
    (poly ? sPrefab->sides : sPrefab->width) = (int32_t)a;
    (poly ? sPrefab->radius : sPrefab->length) = (int32_t)b;
    sPrefab->theme = CheckedTheme(dlg);
    sPrefab->depth = (int32_t)depth;
    sPrefab->angle = (int32_t)angle;
    // The result 1 is what AskPrefabSpecs takes as OK; Cancel ends with 0.
    EndDialog(dlg, 1);
}

// The help pages of the shape dialogs: one for the rooms, doors and stairs,
// one for the sloped shapes.
const char kShapeHelp[] = "Object Menu Options Rectangle Stairs Teleports";
const char kSlopedHelp[] = "Prefab Slopes Tunnels Domes and Pits ";

void ShowShapeHelp(const char* topic)
{
    // The hook is optional; without one the help button does nothing.
    if (gDialogHooks.showHelpTopic)
        gDialogHooks.showHelpTopic(topic);
}

// Answers 1 for messages it handled and 0 for the rest, which the dialog manager then treats in
// its default way. The specs change through sPrefab, so the proc works only under AskPrefabSpecs.
intptr_t InputPrefabSpecsDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        InitPrefabSpecs(dlg);
        return 1;
    }
    if (message == WM_RBUTTONUP) {
        // A right click acts as Cancel. It is posted as the Cancel command, so closing has one
        // path and happens after the current message is finished.
        PostMessage(dlg, WM_COMMAND, IDCANCEL, 0);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int id = LOWORD(wParam);
    if (id == 1145 || id == 1146) {
        PrefabShapeClicked(dlg, id);
    } else if (id >= 1136 && id <= 1142) {
        CheckRadioButton(dlg, 1136, 1142, id);
        ShowThemeButtons(dlg, id - 1136);
    } else if (HIWORD(wParam) == EN_CHANGE && (id == 1248 || id == 1249 || id == 1251)) {
        // The depth field 1250 is left out of this test because it does not change the outline.
        PrefabNumberTyped(dlg, id);
    } else if (id >= 1024 && id <= 1031) {
        ChooseGraphic(dlg, id);
    } else if (id == IDCANCEL) {
        EndDialog(dlg, 0);
    } else if (id == IDOK) {
        AcceptPrefabSpecs(dlg);
    } else if (id == IDHELP) {
        ShowShapeHelp(kShapeHelp);
    } else {
        return 0;
    }
    return 1;
}

// --- "InputDoorSpecs" ---

struct DoorSpecs {
    // AskDoorSpecs fills these by position. A negative sector means that the pointer is outside
    // all sectors and selects the other text in the dialog.
    int32_t width, length, angle, sector;
};
// Points to a local of AskDoorSpecs and is valid only while that dialog is open.
DoorSpecs* sDoor;

char* DoorGraphic(HWND, int button, const char** title, bool* flat)
{
    TextureControl& t = gTextureControl;
    char* slots[3] = {t.doorTexture, t.doorTrack, t.doorCeiling};
    static const char* const kTitles[3] = {"Choose DOOR Texture", "Choose DOOR Track Texture", "Choose DOOR Ceiling"};
    if (button < 1024 || button > 1026)
        return nullptr;
    *title = kTitles[button - 1024], *flat = button == 1026;
    return slots[button - 1024];
}

// Here the angle is field 1250, while the prefab dialog has it in 1251. The dialogs reuse the same
// ids for different values, so an id has to be read together with its dialog.
void UpdateDoorPreview(HWND dlg)
{
    sPreview.mode = 'R';
    sPreview.a = (int)GetDlgItemNumber(dlg, 1248);
    sPreview.b = (int)GetDlgItemNumber(dlg, 1249);
    sPreview.angle = (int)GetDlgItemNumber(dlg, 1250);
    RepaintPreview(dlg);
}

intptr_t InputDoorSpecsDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        CenterDialogOnCursor(dlg);
        SetDlgItemInt(dlg, 1248, (UINT)sDoor->width, 1);
        SetDlgItemInt(dlg, 1249, (UINT)sDoor->length, 1);
        SetDlgItemInt(dlg, 1250, (UINT)sDoor->angle, 1);
        SendDlgItemMessage(dlg, 650, UDM_SETRANGE32, (WPARAM)-360, 360);
        SetDlgItemInt(dlg, 1251, (UINT)gTextureControl.doorSpeed, 1);
        SetDlgItemInt(dlg, 1252, (UINT)gTextureControl.doorDelay, 1);
        // Door speed and delay count only for a Hexen format map. For other formats the fields are
        // disabled, and OK neither checks nor stores them.
        EnableWindow(GetDlgItem(dlg, 1251), gMapFormat == GAME_HEXEN);
        EnableWindow(GetDlgItem(dlg, 1252), gMapFormat == GAME_HEXEN);
        SetDlgItemInt(dlg, 1257, (UINT)gTextureControl.sectorLight, 1);
        SetDlgItemText(dlg, 1177,
                       sDoor->sector < 0
                           ? "You are currently outside of a sector\n.Move inside a sector to create a DOOR"
                           : FormatText("You are currently inside\nsector %d", (int)sDoor->sector).c_str());
        ShowGraphicNames(dlg);
        UpdateDoorPreview(dlg);
        return 1;
    }
    if (message == WM_RBUTTONUP) {
        PostMessage(dlg, WM_COMMAND, IDCANCEL, 0);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == EN_CHANGE && id >= 1248 && id <= 1250) {
        // Of the three fields that shape the outline, the angle is the one with a spin to keep in
        // step.
        if (id == 1250)
            SendDlgItemMessage(dlg, 650, UDM_SETPOS32, 0, (LPARAM)GetDlgItemNumber(dlg, id));
        UpdateDoorPreview(dlg);
        return 1;
    }
    if (id >= 1024 && id <= 1026) {
        ChooseGraphic(dlg, id);
        return 1;
    }
    if (id == IDCANCEL) {
        EndDialog(dlg, 0);
        return 1;
    }
    if (id == IDHELP) {
        ShowShapeHelp(kShapeHelp);
        return 1;
    }
    if (id != IDOK)
        return 0;
    if (CalculatorAsked(dlg, {1248, 1249, 1250, 1251, 1252, 1257}))
        return 1;
    int64_t light = 0;
    if (SectorLightRefused(dlg, 1257, &light))
        return 1;
    int64_t speed = GetDlgItemNumber(dlg, 1251), delay = GetDlgItemNumber(dlg, 1252);
    if (gMapFormat == GAME_HEXEN && (!InRange(speed, 0, 255) || !InRange(delay, 0, 255))) {
        RangeError(dlg, "Door Speed and Door Delay");
        return 1;
    }
    int64_t w = GetDlgItemNumber(dlg, 1248), l = GetDlgItemNumber(dlg, 1249), a = GetDlgItemNumber(dlg, 1250);
    if (!InRange(w, 2, 512) || !InRange(l, 8, 1024) || !InRange(a, -360, 360)) {
        NumberSizeError(dlg, {{2, 512}, {8, 1024}, {-360, 360}});
        return 1;
    }
    // All checks are behind this point, so the settings and the specs are taken together or not at
    // all. The range tests also make the casts to 16 bits lossless.
    gTextureControl.sectorLight = (int16_t)light;
    if (gMapFormat == GAME_HEXEN)
        gTextureControl.doorSpeed = (int16_t)speed, gTextureControl.doorDelay = (int16_t)delay;
    sDoor->width = (int32_t)w, sDoor->length = (int32_t)l, sDoor->angle = (int32_t)a;
    EndDialog(dlg, 1);
    return 1;
}

// --- "InputStairSpecs" ---

StairSpecs* sStair;
// Used just for the text that tells the user where the pointer is; -1 stands for no sector.
int32_t sStairSector = -1;
StairSpecs sStairStart;  // the curve values the dialog started with

void ShowStairCurve(HWND dlg)
{
    bool curved = IsDlgButtonChecked(dlg, 1137) == BST_CHECKED;
    // Curve angle, radius and swirl count only for a curved stair, so a straight one has these
    // fields disabled. Their numbers stay in place.
    for (int id : {1254, 1255, 1256})
        EnableWindow(GetDlgItem(dlg, id), curved);
}

char* StairGraphic(HWND, int button, const char** title, bool* flat)
{
    TextureControl& t = gTextureControl;
    *flat = button >= 1027;
    // Button 1026 has no case: textures sit at 1024 and 1025 and flats at 1027 and 1028, so that
    // one comparison with 1027 can set the flat flag.
    switch (button) {
    case 1024: *title = "Choose Stair Side Texture"; return t.stairSide;
    case 1025: *title = "Choose Stair Step Texture"; return t.stairStep;
    case 1027: *title = "Choose Stair Ceiling"; return t.stairCeiling;
    case 1028: *title = "Choose Stair Floor"; return t.stairFloor;
    }
    return nullptr;
}

// Copies the values that shape the plan view. Floor, ceiling and step height are left out because
// the outline, seen from above, does not show them.
void UpdateStairPreview(HWND dlg)
{
    StairSpecs& p = sPreview.stair;
    sPreview.mode = 'T';
    p.curved = IsDlgButtonChecked(dlg, 1137) == BST_CHECKED;
    p.steps = (int16_t)GetDlgItemNumber(dlg, 1250);
    p.width = (int16_t)GetDlgItemNumber(dlg, 1252), p.depth = (int16_t)GetDlgItemNumber(dlg, 1253);
    p.initialAngle = (int16_t)GetDlgItemNumber(dlg, 1257), p.curveAngle = (int16_t)GetDlgItemNumber(dlg, 1254);
    p.radius = (int16_t)GetDlgItemNumber(dlg, 1255), p.swirl = (int16_t)GetDlgItemNumber(dlg, 1256);
    RepaintPreview(dlg);
}

void InitStairSpecs(HWND dlg)
{
    CenterDialogOnCursor(dlg);
    const StairSpecs& s = *sStair;
    CheckRadioButton(dlg, 1136, 1137, s.curved ? 1137 : 1136);
    // Pairs each control with its value. The ids do not follow the order of the curve values: 1257
    // is the initial angle and 1258 the light, while 1254 to 1256 belong to the curve.
    const struct {
        int id;
        int value;
    } fields[] = {{1248, s.floorHeight}, {1249, s.ceilingHeight}, {1250, s.steps},        {1251, s.stepHeight},
                  {1252, s.width},       {1253, s.depth},         {1257, s.initialAngle}, {1254, s.curveAngle},
                  {1255, s.radius},      {1256, s.swirl},         {1258, s.light}};
    for (auto& f : fields)
        SetDlgItemInt(dlg, f.id, (UINT)f.value, 1);
    for (int spin = 650; spin <= 653; spin++)
        SendDlgItemMessage(dlg, spin, UDM_SETRANGE32, (WPARAM)-360, 360);
    SetDlgItemText(dlg, 1177,
                   sStairSector < 0
                       ? "You are currently outside of a sector where you only make ROOMS\n.Move inside a sector "
                         "to draw something else"
                       : FormatText("You are currently inside\nsector %hd", (int16_t)sStairSector).c_str());
    ShowGraphicNames(dlg);
    ShowStairCurve(dlg);
    UpdateStairPreview(dlg);
}

// Straight or curved; curved brings back the curve values the dialog
// started with.
void StairKindClicked(HWND dlg, int id)
{
    // The radio button is set first, because ShowStairCurve and UpdateStairPreview both read the
    // kind of stair from it.
    CheckRadioButton(dlg, 1136, 1137, id);
    if (id == 1137) {
        SetDlgItemInt(dlg, 1254, (UINT)sStairStart.curveAngle, 1);
        SetDlgItemInt(dlg, 1255, (UINT)sStairStart.radius, 1);
        SetDlgItemInt(dlg, 1256, (UINT)sStairStart.swirl, 1);
    }
    ShowStairCurve(dlg);
    UpdateStairPreview(dlg);
}

// A typed number moves its spin and the preview.
void StairNumberTyped(HWND dlg, int id)
{
    // Only the angle, radius and swirl fields have a spin to move here; 0 means the field has
    // none. The preview is refreshed in either case.
    int spin = id == 1257 ? 650 : id == 1254 ? 651 : id == 1255 ? 652 : id == 1256 ? 653 : 0;
    if (spin)
        SendDlgItemMessage(dlg, spin, UDM_SETPOS32, 0, (LPARAM)GetDlgItemNumber(dlg, id));
    UpdateStairPreview(dlg);
}

// "OK": the fields checked, then taken into the specs and the dialog
// closed; a refused field keeps it open after a message.
void AcceptStairSpecs(HWND dlg)
{
    if (CalculatorAsked(dlg, {1248, 1249, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258}))
        return;
    int64_t light = 0;
    if (SectorLightRefused(dlg, 1258, &light))
        return;
    // Entry i belongs to control 1248 + i: floor, ceiling, steps, step height, width and depth.
    // The loop below and the numbered message both depend on this order.
    const std::vector<std::pair<int, int>> ranges = {{-4096, 4096}, {-4096, 4096}, {3, 200},
                                                     {0, 64},       {34, 4096},    {8, 4096}};
    int64_t v[6];
    bool ok = true;
    for (int i = 0; i < 6; i++) {
        v[i] = GetDlgItemNumber(dlg, 1248 + i);
        ok = ok && InRange(v[i], ranges[i].first, ranges[i].second);
    }
    if (!ok) {
        NumberSizeError(dlg, ranges);
        return;
    }
    // The whole climb must fit between floor and ceiling. With floor 0 and ceiling 128, 8 steps of
    // 16 make 128 and pass, while 8 steps of 17 make 136 and are refused. A ceiling below the
    // floor gives a negative room, which any climb, even 0, exceeds.
    const int32_t room = (int32_t)(v[1] - v[0]), total = (int32_t)(v[3] * v[2]);
    if (total > room) {
        ErrorBox(dlg, "The stairs are too high\nSector height=%d\nStair height=%d", room, total);
        return;
    }
    if (room >= 32768) {
        ErrorBox(dlg, "The maximum difference (ceiling - floor)= 32767\nCurrent Value =%d", room);
        return;
    }
    StairSpecs& s = *sStair;
    s.floorHeight = (int16_t)v[0], s.ceilingHeight = (int16_t)v[1], s.steps = (int16_t)v[2];
    s.stepHeight = (int16_t)v[3], s.width = (int16_t)v[4], s.depth = (int16_t)v[5];
    s.initialAngle = (int16_t)GetDlgItemNumber(dlg, 1257);
    s.light = (int16_t)light;
    s.curved = IsDlgButtonChecked(dlg, 1137) == BST_CHECKED;
    // For a straight stair the curve values in the specs are left alone, so the ones used last are
    // still there for the next curved stair.
    if (s.curved) {
        s.curveAngle = (int16_t)GetDlgItemNumber(dlg, 1254);
        s.radius = (int16_t)GetDlgItemNumber(dlg, 1255);
        s.swirl = (int16_t)GetDlgItemNumber(dlg, 1256);
    }
    EndDialog(dlg, 1);
}

intptr_t InputStairSpecsDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        InitStairSpecs(dlg);
        return 1;
    }
    if (message == WM_RBUTTONUP) {
        PostMessage(dlg, WM_COMMAND, IDCANCEL, 0);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int id = LOWORD(wParam);
    // The chain runs from the most specific test on. The light field 1258 lies outside the typed
    // number range because it changes neither a spin nor the outline.
    if (id == 1136 || id == 1137)
        StairKindClicked(dlg, id);
    else if (HIWORD(wParam) == EN_CHANGE && id >= 1248 && id <= 1257)
        StairNumberTyped(dlg, id);
    else if (id == 1024 || id == 1025 || id == 1027 || id == 1028)
        ChooseGraphic(dlg, id);
    else if (id == IDCANCEL)
        EndDialog(dlg, 0);
    else if (id == IDOK)
        AcceptStairSpecs(dlg);
    else if (id == IDHELP)
        ShowShapeHelp(kShapeHelp);
    else
        return 0;
    return 1;
}

// --- "InputSlopedSpecs" ---

int16_t* sSlope;           // the shape values (shapeParams)
// First index is the group, second the field. Group 0 holds sections, separation, width, tunnel
// side and light; group 1 holds sides, radius, height, sections and light. Both rows live here
// because one set of controls shows them in turn.
int16_t sSlopeWork[2][5];  // the two groups' fields while the dialog is open
int sSlopeGroup;           // 0 arch, pipe, tunnel; 1 domes and pits

// Buttons 1136 to 1142 stand for types 1 to 7: 1138 gives 3, the tunnel, and 1139 gives 4, the
// first of the domes and pits. With none checked the answer is 1.
int CheckedSlopeType(HWND dlg)
{
    for (int id = 1136; id <= 1142; id++)
        if (IsDlgButtonChecked(dlg, id) == BST_CHECKED)
            return id - 1135;
    return 1;
}

// Stores the fields in the row of the group on screen, as sSlopeGroup names it. It must run before
// ShowSlopeGroup changes that group, or the numbers would land in the other group's row.
void ReadSlopeGroup(HWND dlg)
{
    // The fifth field is 1258, the light. Field 1257, the angle, is not part of either row: it
    // stays on screen when the group changes and is stored only at OK.
    const int ids[5] = {1248, 1249, 1250, 1251, 1258};
    for (int i = 0; i < 5; i++)
        sSlopeWork[sSlopeGroup][i] = (int16_t)GetDlgItemNumber(dlg, ids[i]);
}

void ShowSlopeGroup(HWND dlg, int type)
{
    // Types 1 to 3 form group 0 and types 4 to 7 form group 1.
    sSlopeGroup = type >= 4;
    static const char* const kLabels[2][4] = {{" # Sections", " Separation", " Width", " Tunnel Side"},
                                              {" # Sides", " Radius", " Height/Depth", " # Sections"}};
    // These spin limits repeat the first four ranges that SlopedFieldsInRange checks at OK; a
    // change to one table has to be made in the other.
    static const int kRanges[2][4][2] = {{{4, 200}, {2, 1024}, {4, 4096}, {-4096, 4096}},
                                         {{3, 200}, {8, 1024}, {-4096, 4096}, {1, 64}}};
    const int ids[5] = {1248, 1249, 1250, 1251, 1258};
    for (int i = 0; i < 4; i++) {
        SetDlgItemText(dlg, 1168 + i, kLabels[sSlopeGroup][i]);
        SendDlgItemMessage(dlg, 650 + i, UDM_SETRANGE32, (WPARAM)kRanges[sSlopeGroup][i][0],
                           kRanges[sSlopeGroup][i][1]);
    }
    for (int i = 0; i < 5; i++)
        SetDlgItemInt(dlg, ids[i], (UINT)sSlopeWork[sSlopeGroup][i], 1);
    // Arches and pipes have no tunnel side; only domes and pits a flat top.
    if (!sSlopeGroup && type != 3)
        SetDlgItemText(dlg, 1171, " ");
    EnableWindow(GetDlgItem(dlg, 1251), sSlopeGroup || type == 3);
    EnableWindow(GetDlgItem(dlg, 1056), sSlopeGroup);
    // Domes and pits are shown as a polygon of their sides. Arches, pipes and tunnels borrow the
    // stair outline, with sections as steps and separation as depth.
    sPreview.mode = sSlopeGroup ? 'P' : 'T';
    if (sSlopeGroup) {
        sPreview.a = sSlopeWork[1][0], sPreview.angle = (int)GetDlgItemNumber(dlg, 1257);
    } else {
        // Cleared first, so that no curve from an earlier stair dialog is left and the sections
        // are drawn as a straight run.
        sPreview.stair = StairSpecs{};
        sPreview.stair.steps = sSlopeWork[0][0], sPreview.stair.depth = sSlopeWork[0][1];
        sPreview.stair.width = sSlopeWork[0][2], sPreview.stair.initialAngle = (int16_t)GetDlgItemNumber(dlg, 1257);
    }
    RepaintPreview(dlg);
}

char* SlopeGraphic(HWND, int button, const char** title, bool* flat)
{
    // The slot numbers do not follow the buttons: 0 is the ceiling, 1 the floor, 2 the step and 3
    // the side.
    TextureSlot* slots = gTextureControl.stairToolTextures;
    *flat = button >= 1027;
    switch (button) {
    case 1024: *title = "Choose Slope Side Texture"; return slots[3];
    case 1025: *title = "Choose Slope Step Texture"; return slots[2];
    case 1027: *title = "Choose Slope Ceiling"; return slots[0];
    case 1028: *title = "Choose Slope Floor"; return slots[1];
    }
    return nullptr;
}

void InitSlopedSpecs(HWND dlg)
{
    CenterDialogOnCursor(dlg);
    const int16_t* p = sSlope;
    // The columns must keep the order of the control ids in ReadSlopeGroup and ShowSlopeGroup, as
    // all three address a field by the same index.
    const int16_t work[2][5] = {
        {p[SLOPE_SECTIONS], p[SLOPE_SEPARATION], p[SLOPE_WIDTH], p[SLOPE_TUNNEL_SIDE], p[SLOPE_LIGHT]},
        {p[DOME_SIDES], p[DOME_RADIUS], p[DOME_HEIGHT], p[DOME_SECTIONS], p[DOME_LIGHT]}};
    memcpy(sSlopeWork, work, sizeof sSlopeWork);
    int type = std::clamp<int>(p[SLOPE_TYPE], 1, 7);
    CheckRadioButton(dlg, 1136, 1142, 1135 + type);
    SendDlgItemMessage(dlg, 654, UDM_SETRANGE32, (WPARAM)-360, 360);
    // Each group has its own stored angle but shares this field. It is filled before
    // ShowSlopeGroup, which reads it back for the preview.
    SetDlgItemInt(dlg, 1257, (UINT)(type >= 4 ? p[DOME_ANGLE] : p[SLOPE_INITIAL_ANGLE]), 1);
    CheckDlgButton(dlg, 1056, p[DOME_FLAT_TOP] ? BST_CHECKED : BST_UNCHECKED);
    ShowGraphicNames(dlg);
    ShowSlopeGroup(dlg, type);
}

// The fields of the shape's group in range (the tunnel side only for a
// tunnel); else the ranges shown and false.
bool SlopedFieldsInRange(HWND dlg, int type, int64_t* angle)
{
    int64_t v[5];
    const bool dome = type >= 4;
    static const int kRanges[2][5][2] = {{{4, 200}, {2, 1024}, {4, 4096}, {-4096, 4096}, {0, 255}},
                                         {{3, 200}, {8, 1024}, {-4096, 4096}, {1, 64}, {0, 255}}};
    const int ids[5] = {1248, 1249, 1250, 1251, 1258};
    // The loop goes on after a failure, and the message then lists the ranges of the whole group
    // rather than the one field that was wrong.
    bool ok = true;
    for (int i = 0; i < 5; i++) {
        v[i] = GetDlgItemNumber(dlg, ids[i]);
        // The tunnel side of an arch or pipe is not asked.
        if (!dome && i == 3 && type != 3)
            continue;
        ok = ok && InRange(v[i], kRanges[dome][i][0], kRanges[dome][i][1]);
    }
    *angle = GetDlgItemNumber(dlg, 1257);
    if (ok && InRange(*angle, -360, 360))
        return true;
    static const char* const kLines[2][5] = {
        {"#sections \t= 4 to 200", "Separation\t= 2 to 1024", "Width     \t= 4 to 4096", "Height    \t= -4096 to 4096",
         "Light     \t= 0 to 255"},
        {"# sides \t= 3 to 200", "Radius  \t= 8 to 1024", "Depth   \t= -4096 to 4096", "Sections\t= 1 to 64",
         "Light   \t= 0 to 255"}};
    // Two heading lines and one line for each of the five fields make the seven that are passed
    // on.
    const char* lines[7] = {"You have entered an invalid number", "Please re-enter as follows :"};
    for (int i = 0; i < 5; i++)
        lines[2 + i] = kLines[dome][i];
    MessageWindowLines(dlg, MSGW_HELP, "Number Size Error", lines, 7);
    return false;
}

// "OK": the fields checked, then both groups taken into the shape values
// and the dialog closed.
void AcceptSlopedSpecs(HWND dlg)
{
    if (CalculatorAsked(dlg, {1248, 1249, 1250, 1251, 1257, 1258}))
        return;
    const int type = CheckedSlopeType(dlg);
    int64_t angle;
    if (!SlopedFieldsInRange(dlg, type, &angle))
        return;
    ReadSlopeGroup(dlg);
    // sSlope is the caller's own array and not a copy. This is the one place in the dialog that
    // writes it, so Cancel leaves the shape values as they were.
    int16_t* p = sSlope;
    p[SLOPE_TYPE] = (int16_t)type;
    p[SLOPE_SECTIONS] = sSlopeWork[0][0], p[SLOPE_SEPARATION] = sSlopeWork[0][1], p[SLOPE_WIDTH] = sSlopeWork[0][2];
    p[SLOPE_TUNNEL_SIDE] = sSlopeWork[0][3], p[SLOPE_LIGHT] = sSlopeWork[0][4];
    p[DOME_SIDES] = sSlopeWork[1][0], p[DOME_RADIUS] = sSlopeWork[1][1], p[DOME_HEIGHT] = sSlopeWork[1][2];
    p[DOME_SECTIONS] = sSlopeWork[1][3], p[DOME_LIGHT] = sSlopeWork[1][4];
    p[DOME_FLAT_TOP] = IsDlgButtonChecked(dlg, 1056) == BST_CHECKED;
    (type >= 4 ? p[DOME_ANGLE] : p[SLOPE_INITIAL_ANGLE]) = (int16_t)angle;
    EndDialog(dlg, 1);
}

intptr_t InputSlopedSpecsDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        InitSlopedSpecs(dlg);
        return 1;
    }
    if (message == WM_RBUTTONUP) {
        PostMessage(dlg, WM_COMMAND, IDCANCEL, 0);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int id = LOWORD(wParam);
    if (id >= 1136 && id <= 1142) {
        // The fields are saved before the radio button and the group change. That way the numbers
        // typed for one group are back when the user returns to it.
        ReadSlopeGroup(dlg);
        CheckRadioButton(dlg, 1136, 1142, id);
        ShowSlopeGroup(dlg, id - 1135);
    } else if (id == 1056) {
        // A flat top needs a second section.
        bool on = IsDlgButtonChecked(dlg, 1056) == BST_CHECKED;
        // Field 1251 means sections only in the dome group; in the other group it is the tunnel
        // side, which must not be touched. Ticking the box with 1 section raises the field to 2.
        if (on && sSlopeGroup && GetDlgItemNumber(dlg, 1251) < 2)
            SetDlgItemInt(dlg, 1251, 2, 1);
    } else if (id == 1024 || id == 1025 || id == 1027 || id == 1028) {
        ChooseGraphic(dlg, id);
    } else if (id == IDCANCEL) {
        EndDialog(dlg, 0);
    } else if (id == IDOK) {
        AcceptSlopedSpecs(dlg);
    } else if (id == IDHELP) {
        ShowShapeHelp(kSlopedHelp);
    } else {
        return 0;
    }
    return 1;
}

}  // namespace

int AskSlopedSpecs(HWND window, int16_t* params)
{
    RegisterPreviewClass();
    // The statics have to be set before DialogBox, as WM_INITDIALOG arrives inside that call and
    // already reads them. They are cleared once it returns, because the pointer belongs to the
    // caller.
    sSlope = params;
    sGraphicSlot = SlopeGraphic;
    // The call returns when the dialog is closed. Comparing with 1 treats a dialog that could not
    // be created, which gives -1 or 0, the same as Cancel.
    int ok = (int)DialogBox(gInstance, "InputSlopedSpecs", window, InputSlopedSpecsDlgProc) == 1;
    sGraphicSlot = nullptr;
    sSlope = nullptr;
    return ok;
}

int AskStairSpecs(HWND window, int16_t* p, int32_t sector)
{
    RegisterPreviewClass();
    // Filled by position, so the order here has to follow the members of StairSpecs. The dialog
    // works on this copy, and p stays as it is until OK.
    StairSpecs specs{p[STAIR_STEPS],
                     p[STAIR_STEP_HEIGHT],
                     p[STAIR_STEP_WIDTH],
                     p[STAIR_STEP_DEPTH],
                     p[STAIR_FLOOR],
                     p[STAIR_CEILING],
                     p[STAIR_CURVE_ANGLE],
                     p[STAIR_RADIUS],
                     p[STAIR_SWIRL],
                     p[STAIR_INITIAL_ANGLE],
                     p[STAIR_LIGHT],
                     (uint16_t)p[STAIR_TYPE],
                     0,
                     0};
    sStair = &specs;
    // A separate copy, so that choosing the curved stair can bring back the values of the opening,
    // whatever has been typed since.
    sStairStart = specs;
    sStairSector = sector;
    sGraphicSlot = StairGraphic;
    int ok = (int)DialogBox(gInstance, "InputStairSpecs", window, InputStairSpecsDlgProc) == 1;
    sGraphicSlot = nullptr;
    sStair = nullptr;
    if (!ok)
        return 0;
    p[STAIR_STEPS] = specs.steps, p[STAIR_STEP_HEIGHT] = specs.stepHeight, p[STAIR_STEP_WIDTH] = specs.width;
    p[STAIR_STEP_DEPTH] = specs.depth, p[STAIR_FLOOR] = specs.floorHeight, p[STAIR_CEILING] = specs.ceilingHeight;
    p[STAIR_INITIAL_ANGLE] = specs.initialAngle, p[STAIR_LIGHT] = specs.light, p[STAIR_TYPE] = specs.curved;
    // After a straight stair the stored curve values are kept for the next time.
    if (specs.curved)
        p[STAIR_CURVE_ANGLE] = specs.curveAngle, p[STAIR_RADIUS] = specs.radius, p[STAIR_SWIRL] = specs.swirl;
    return 1;
}

int AskPrefabSpecs(HWND window, int* polygon, int16_t* width, int16_t* length, int16_t* sides, int16_t* radius,
                   int16_t* theme, int16_t* depth, int16_t* angle, int32_t sector)
{
    RegisterPreviewClass();
    PrefabSpecs specs{*polygon, *width, *length, *sides, *radius, *theme, *depth, *angle, sector};
    sPrefab = &specs;
    // The pointer position is kept across the dialog, because InsertPrefabShape later moves the
    // mouse back to gCursorScreenPos. Without this the shape could start where the dialog left the
    // pointer.
    POINT pointer = gCursorScreenPos;
    sGraphicSlot = PrefabGraphic;
    int ok = (int)DialogBox(gInstance, "InputPrefabSpecs", window, InputPrefabSpecsDlgProc) == 1;
    sGraphicSlot = nullptr;
    sPrefab = nullptr;
    gCursorScreenPos = pointer;
    if (!ok)
        return 0;
    *polygon = specs.polygon;
    *width = (int16_t)specs.width, *length = (int16_t)specs.length;
    *sides = (int16_t)specs.sides, *radius = (int16_t)specs.radius;
    *theme = (int16_t)specs.theme, *depth = (int16_t)specs.depth, *angle = (int16_t)specs.angle;
    return 1;
}

int AskDoorSpecs(HWND window, int16_t* width, int16_t* length, int16_t* angle, int32_t sector)
{
    RegisterPreviewClass();
    DoorSpecs specs{*width, *length, *angle, sector};
    sDoor = &specs;
    sGraphicSlot = DoorGraphic;
    int ok = (int)DialogBox(gInstance, "InputDoorSpecs", window, InputDoorSpecsDlgProc) == 1;
    sGraphicSlot = nullptr;
    sDoor = nullptr;
    if (!ok)
        return 0;
    *width = (int16_t)specs.width, *length = (int16_t)specs.length, *angle = (int16_t)specs.angle;
    return 1;
}

int InsertPrefabShape(HWND window, int kind)
{
    // The pointer's map point, from the last pointer read (screen to client).
    POINT p = gCursorScreenPos;
    ScreenToClient(window, &p);
    // Taken before any dialog opens, so the sector found below is the one under the pointer when
    // the command was given. The search box has the same point for both corners.
    int32_t x = (int32_t)ScreenToMapX(p.x), y = (int32_t)ScreenToMapY(p.y);
    int32_t sector = GetObjectInBox(0, OBJ_SECTORS, x, y, x, y, 0);
    // The dialogs write into the stored shape settings, so accepted values are both what the tools
    // below receive and what the next dialog starts with.
    int16_t* v = gEditorSettings.shapeParams;
    gToolRunning = 1;
    // Kinds 3 and 4 open the prefab dialog as a polygon, but the user may switch the shape there.
    // The tool is therefore chosen by polygon and not by kind: kind 1 with the polygon picked runs
    // RunPolygonTool. A kind without a dialog leaves ok at 0 and runs no tool.
    int ok = 0, polygon = kind >= 3;
    if (kind >= 1 && kind <= 4)
        ok = AskPrefabSpecs(window, &polygon, &v[SHAPE_RECT_WIDTH], &v[SHAPE_RECT_LENGTH], &v[SHAPE_POLY_SIDES],
                            &v[SHAPE_POLY_RADIUS], &v[SHAPE_PREFAB_THEME], &v[SHAPE_PREFAB_DEPTH],
                            &v[SHAPE_PREFAB_ANGLE], sector);
    else if (kind == 5 || kind == 6)
        ok = AskStairSpecs(window, v, sector);
    else if (kind == 9 || kind == 10)
        ok = AskSlopedSpecs(window, v);
    else if (kind == 7)
        ok = AskDoorSpecs(window, &v[SHAPE_DOOR_WIDTH], &v[SHAPE_DOOR_LENGTH], &v[SHAPE_DOOR_ANGLE], sector);
    RedrawMap(window, nullptr, &gMapRect, 1, 0);
    if (ok) {
        // The dialog has moved the mouse away. It goes back to the remembered place before the
        // tool starts, so that the shape begins there.
        SetCursorPos(gCursorScreenPos.x, gCursorScreenPos.y);
        CursorToClient(nullptr);
        gToolRunning = 1;
        // This call with 0 and the one with 1 after the tool form a pair around it. A new tool has
        // to be started between them for its linedefs to be covered.
        SelectLinedefsAddedSince(window, &gLevel, 0);
        // RunRectangleTool takes the depth by address, and a door has none to offer, so it gets a
        // local zero instead of the prefab depth.
        int16_t doorDepth = 0;
        // The tools count themes one higher than the settings: stored theme 0 is passed as 1 and 6
        // as 7. It is read after the dialog and so holds the theme just accepted.
        int themeArg = v[SHAPE_PREFAB_THEME] + 1;
        if (kind == 5 || kind == 6)
            RunStairTool(window, v, 1);
        else if (kind == 9 || kind == 10)
            RunSlopeTool(window, v, 1);
        else if (kind == 7)
            RunRectangleTool(window, SHAPE_DOOR, &v[SHAPE_DOOR_WIDTH], &v[SHAPE_DOOR_LENGTH], &doorDepth,
                             &v[SHAPE_DOOR_ANGLE]);
        else if (polygon)
            RunPolygonTool(window, themeArg, &v[SHAPE_POLY_SIDES], &v[SHAPE_POLY_RADIUS], &v[SHAPE_PREFAB_DEPTH],
                           &v[SHAPE_PREFAB_ANGLE]);
        else
            RunRectangleTool(window, themeArg, &v[SHAPE_RECT_WIDTH], &v[SHAPE_RECT_LENGTH], &v[SHAPE_PREFAB_DEPTH],
                             &v[SHAPE_PREFAB_ANGLE]);
        SelectLinedefsAddedSince(window, &gLevel, 1);
    }
    // Reached on each path, after Cancel as well as after a tool, so the flag set at the start
    // does not stay on.
    gToolRunning = 0;
    RedrawMap(window, nullptr, &gMapRect, 1, 0);
    // The kind comes back unchanged whether or not a shape was made, so a caller cannot tell a
    // Cancel from it.
    return kind;
}
