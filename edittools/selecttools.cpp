// selecttools.cpp - the same-tag mode and the select box.
#include "edittools/selecttools.h"

#include <algorithm>
#include <cmath>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/gdires.h"
#include "common/inputdialogs.h"
#include "mapview/inputpoll.h"
#include "common/msgdialog.h"
#include "common/utils_window.h"
#include "mapview/viewstate.h"
#include "core/gamedefs.h"
#include "core/levelformat.h"
#include "core/objprim.h"
#include "core/wad.h"
#include "core/iwad.h"
#include "core/coresettings.h"
#include "mapview/statusbar.h"
#include "core/undo.h"
#include "edittools/freeids.h"
#include "edittools/linedraw.h"
#include "edittools/msgkinds.h"
#include "edittools/toolframe.h"
#include "mapview/dragoutline.h"
#include "mapview/editmode.h"
#include "mapview/highlight.h"
#include "mapview/mapdraw.h"
#include "mapview/pick.h"
#include "mapview/things.h"
#include "mapview/view.h"

// Two modal tools, each with its own message loop. RunSameTagMode gives a free tag to the selected
// linedefs or sectors, switches gEditMode to the other kind and lets GiveTagWithPointer tag one
// object of that kind; mode and selection are put back afterwards. RunSelectTool stretches a box
// from a fixed map point to the pointer and, on release, replaces or extends gSelection with what
// lies inside, or zooms to the box instead. Both set gToolRunning while they run and clear it on
// leaving.
static const char* const kSetTagHelp[] = {"\tMouse Buttons",
                                          "",
                                          " Right button\t= Cancel",
                                          " Left  button\t= Set Tag",
                                          " Move the mouse to select",
                                          " a Sector or LineDef",
                                          "",
                                          " \tKeyboard Keys",
                                          "",
                                          "  + -       \t= Zdoom Map",
                                          " Enter      \t= Set Tag",
                                          " Esc        \t= Cancel/Exit",
                                          nullptr};

void ShowSetTagHelp(HWND window) { ShowToolHelp(window, "Set Tag", kSetTagHelp); }

static void SetTagOf(uint16_t mode, uint32_t n, uint16_t tag)
{
    if (mode == OBJ_LINEDEFS && n < (uint32_t)gLevel.lineDefCount)
        gLevel.lineDefs[n].tag = tag;
    else if (mode == OBJ_SECTORS && n < (uint32_t)gLevel.sectorCount)
        gLevel.sectors[n].tag = tag;
}

// The pointer picks the object of the other kind that gets the tag: the
// left button or Enter gives it (1), the right button or Esc leaves (0).
static int GiveTagWithPointer(HWND window, HDC dc)
{
    uint16_t buttons = 0;
    int given = 0;
    for (;;) {
        // Clicks and keys both end up in buttons and are judged here on the next pass. A left
        // click with no object under the pointer does not end the tool; with both buttons down the
        // value is 3, so the cancel below wins.
        if (buttons == 1 && gCurrentObject >= 0) {
            SetTagOf(gEditMode, (uint32_t)gCurrentObject, (uint16_t)gLastTag);
            BumpChangeCounter(&gLevel.changes);
            given = 1;
            break;
        }
        if (buttons & 2)
            break;
        AutoScrollAtEdge(window, dc, &gLevel, 0, 0);
        int32_t under = GetObjectUnderPointer((int16_t)gEditMode, gEditorSettings.objectSelectRange);
        if (under != gCurrentObject) {
            if (gCurrentObject >= 0)
                HighlightObject(dc, gEditMode, gCurrentObject, gCurrentPen, 1, 1);
            gCurrentObject = under;
            if (under >= 0)
                HighlightObject(dc, gEditMode, under, gCurrentPen, 0, 1);
        }
        WaitMessage();
        AnswerPostedCommands();
        MSG msg{};
        int key = PollInput(window, &msg, 0, nullptr, nullptr, &buttons);
        // Esc is stored as the right button and Enter as the left, so the tests at the top of the
        // loop serve both.
        if (IsEscapeCharMessage(msg.message, key))
            buttons = 2;
        else if (IsF1KeyMessage(msg.message, key))
            ShowSetTagHelp(window);
        else if (msg.message == WM_CHAR && key == 13)
            buttons = 1;
        else if (key && (msg.message == WM_CHAR || msg.message == WM_KEYDOWN))
            HandleMapKey(window, msg.message, key, 1, 0);
    }
    return given;
}

// The selected objects get their tag before the pointer loop starts, so a 0 from that loop means
// only that no object of the other kind was tagged; the first tags remain.
int RunSameTagMode(HWND window)
{
    uint16_t mode = gEditMode;
    if (mode != OBJ_LINEDEFS && mode != OBJ_SECTORS)
        return 0;
    // A list of its own is needed because gSelection is emptied while the tool runs; without a
    // selection the current object stands in.
    IndexNode* work = nullptr;
    for (const IndexNode* n = gSelection; n; n = n->next)
        PushIndex(&work, n->value);
    if (!work && gCurrentObject >= 0)
        PushIndex(&work, (uint32_t)gCurrentObject);
    if (!work)
        return 0;
    // The free tag of the level as it is now, not of statistics that paste,
    // replace or the editors may have left behind.
    int16_t tag = FindFreeTag();
    // The cast turns a negative result into a large number, -1 into 65535, so that is refused here
    // too. Testing before PushUndo means a refusal leaves no undo step behind.
    if (gMapFormat == GAME_HEXEN && (uint16_t)tag > 255) {
        MessageWindow(window, MSGW_INFO_CENTERED, "Same Tag",
                      "No free tag below 256:", "a Hexen linedef holds its tag in one byte", nullptr);
        FreeIndexList(&work);
        return 0;
    }
    gLastTag = (uint16_t)tag;
    PushUndo(0);
    HDC dc = GetDC(window);
    HPALETTE oldPalette = SelectDisplayPalette(dc, gMapPalette, 1, 0);
    // List entries are bare numbers: linedef 12 left in gSelection could be taken for sector 12
    // after the switch of gEditMode, so the selection is parked until the mode is back.
    IndexNode* saved = gSelection;
    gSelection = nullptr;
    for (const IndexNode* n = work; n; n = n->next)
        SetTagOf(mode, n->value, (uint16_t)gLastTag);
    BumpChangeCounter(&gLevel.changes);
    gEditMode = mode == OBJ_LINEDEFS ? OBJ_SECTORS : OBJ_LINEDEFS;
    CaptureMouseForTool(window, mode == OBJ_LINEDEFS ? "Select Sector to have the same Tag   F1=Help"
                                                     : "Select LineDef to have the same Tag   F1=Help");
    ResetCurrentObject(window, 1, 0, 0, 0);
    ClearHighlightMarks();
    RedrawMap(window, dc, &gMapRect, 1, 0);
    CursorToClient(nullptr);
    gCurrentObject = GetObjectUnderPointer((int16_t)gEditMode, gEditorSettings.objectSelectRange);
    gToolRunning = 1;
    int given = GiveTagWithPointer(window, dc);
    ReleaseToolCapture();
    gToolRunning = 0;
    FindFreeTag();
    gEditMode = mode;
    gSelection = saved;
    FreeIndexList(&work);
    ResetCurrentObject(window, 1, 0, 0, 0);
    CursorToClient(nullptr);
    gCurrentObject = GetObjectUnderPointer((int16_t)gEditMode, gEditorSettings.objectSelectRange);
    ClearHighlightMarks();
    RedrawMap(window, dc, &gMapRect, 1, 1);
    SelectPalette(dc, oldPalette, 0);
    ReleaseDC(window, dc);
    RefreshStatusBar();
    return given;
}

// --- the select box ---

static const char* const kSelectHelp[] = {"\tMouse Summary",
                                          "",
                                          "Left Button\t= Start Select Draw",
                                          "Move Mouse\t= Draw Select Box",
                                          "Right Button\t= Drag Select Box",
                                          "Right Click\t= Zoom to Window",
                                          "",
                                          "\tKey Summary",
                                          "",
                                          "Esc Key    \t= Exit Select Mode",
                                          "Z Key      \t= Zoom to Window",
                                          "+ / -      \t= Zoom Map",
                                          nullptr};

void ShowSelectToolHelp(HWND window) { ShowToolHelp(window, "Select Tool", kSelectHelp); }

// Takes the corners in any order, and the border counts as inside. A sector is taken as soon as
// one of its linedefs lies wholly in the box, so it may reach far outside. The caller owns the
// list, which is null when nothing is found.
IndexNode* CollectObjectsInBox(uint16_t mode, double x1, double y1, double x2, double y2)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    auto inside = [&](double x, double y) { return x1 <= x && x <= x2 && y1 <= y && y <= y2; };
    auto vertexInside = [&](uint32_t v) {
        return v < (uint32_t)gLevel.vertexCount && inside(gLevel.vertexes[v].x, gLevel.vertexes[v].y);
    };
    IndexNode* list = nullptr;
    if (mode == OBJ_THINGS) {
        for (int32_t i = 0; i < gLevel.thingCount; i++) {
            const Thing& t = gLevel.things[i];
            if (IsThingShown(GetThingCategoryId(t.type), t.flags, t.type) && inside(t.x, t.y))
                PushIndex(&list, (uint32_t)i);
        }
    } else if (mode == OBJ_VERTEXES) {
        for (int32_t i = 0; i < gLevel.vertexCount; i++)
            if (vertexInside((uint32_t)i))
                PushIndex(&list, (uint32_t)i);
    } else if (mode == OBJ_LINEDEFS || mode == OBJ_SECTORS) {
        for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
            const LineDef& l = gLevel.lineDefs[i];
            // In a box from 0 to 100 a linedef from (10, 10) to (90, 90) counts; one from (10, 10)
            // to (120, 90) does not, though it enters the box.
            if (!vertexInside(l.startVertex) || !vertexInside(l.endVertex))
                continue;
            if (mode == OBJ_LINEDEFS) {
                PushIndex(&list, (uint32_t)i);
                continue;
            }
            // A linedef can border two sectors, so both sides are looked at; the list test keeps a
            // sector with many linedefs from being added again.
            for (uint32_t sd : {l.frontSide, l.backSide})
                if (int32_t s = SideSector(gLevel, sd); s >= 0 && !IndexListContains(list, (uint32_t)s))
                    PushIndex(&list, (uint32_t)s);
        }
    }
    return list;
}

// box gives the size in pixels, while x1 to y2 are the map corners whose middle becomes the view
// origin. The sizes are converted before gMapScale changes.
void ZoomToWindow(const RECT* box, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    int w = std::abs((int)ScreenToMapX(box->right) - (int)ScreenToMapX(box->left));
    int h = std::abs((int)ScreenToMapY(box->top) - (int)ScreenToMapY(box->bottom));
    // 10 pixels of width and 50 of height are left free. A view of 810 by 650 and a box of 400 by
    // 200 units give 2 and 3; the smaller is used so that the whole box fits. A zero size gives 1
    // instead of a division by zero.
    double sx = w ? (gMapWidth - 10) / (double)w : 1;
    double sy = h ? (gMapHeight - 50) / (double)h : 1;
    gViewBeforeZoom[0] = gMapScale, gViewBeforeZoom[1] = gViewOriginX, gViewBeforeZoom[2] = gViewOriginY;
    gMapScale = (float)std::clamp(std::min(sx, sy), 0.01, 100.0);
    UpdateZoomClasses(gMapScale);
    SetViewOrigin((x1 + x2) / 2, (y1 + y2) / 2, 1);
    gViewAfterZoom[0] = gMapScale, gViewAfterZoom[1] = gViewOriginX, gViewAfterZoom[2] = gViewOriginY;
}

namespace {

// The anchor is held in map units and the rectangle in pixels, so after a scroll or zoom AnchorBox
// can compute the rectangle afresh from the same map point.
struct SelectBox {
    double anchor[2];  // map point where the button went down
    double corner[2];
    RECT box;  // on the screen, as drawn
};

void AnchorBox(SelectBox* b)
{
    b->box = RECT{MapToScreenX(b->anchor[0]), MapToScreenY(b->anchor[1]), gMouseX, gMouseY};
    b->corner[0] = ScreenToMapX(gMouseX);
    b->corner[1] = ScreenToMapY(gMouseY);
}

// The palette goes back before the DC is released, and the redraw gets a null DC because this one
// is gone by then.
void EndSelectTool(HWND window, HDC dc, HPALETTE oldPalette)
{
    gToolRunning = 0;
    SelectPalette(dc, oldPalette, 0);
    ReleaseDC(window, dc);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    RefreshStatusBar();
    ClearHighlightMarks();
    RedrawMap(window, nullptr, &gMapRect, 1, 0);
    ReleaseToolCapture();
}

// Releases dc as part of ending the tool, so callers must return at once. The box is drawn once
// more while its rectangle still matches the screen, before the scale changes.
void ZoomAndEnd(HWND window, HDC dc, HPALETTE oldPalette, SelectBox* b)
{
    DrawSelectBox(dc, &b->box);
    ZoomToWindow(&b->box, (int32_t)b->anchor[0], (int32_t)b->anchor[1], (int32_t)b->corner[0], (int32_t)b->corner[1]);
    EndSelectTool(window, dc, oldPalette);
}

// The right button moves the box by its bottom-right corner; a quick
// click zooms to it instead and ends the tool (true).
bool MoveBoxWithRightButton(HWND window, HDC dc, HPALETTE oldPalette, SelectBox* b, uint16_t* buttons)
{
    RECT& r = b->box;
    // A box drawn up or to the left has its edges swapped. Ordering them first makes width and
    // height positive and the grabbed corner the bottom-right one.
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    int w = r.right - r.left, h = r.bottom - r.top;
    SetCursorClientPos(window, r.right, r.bottom);
    DWORD deadline = GetTickCount() + gEditorSettings.doubleClickSpeed;
    bool first = true;
    while (*buttons & 2) {
        WaitMessage();
        MSG m{};
        int k = PollInput(window, &m, 0, nullptr, nullptr, buttons);
        if (IsEscapeCharMessage(m.message, k))
            break;
        bool up = m.message == WM_RBUTTONUP || m.message == WM_RBUTTONDBLCLK;
        // A click is a release that comes as the first message and before the deadline; any
        // message ahead of it makes the press a drag.
        if (up && first && GetTickCount() < deadline) {
            b->anchor[0] = ScreenToMapX(r.left), b->anchor[1] = ScreenToMapY(r.top);
            b->corner[0] = ScreenToMapX(r.right), b->corner[1] = ScreenToMapY(r.bottom);
            ZoomAndEnd(window, dc, oldPalette, b);
            return true;
        }
        if (m.message)
            first = false;
        if (m.message == WM_MOUSEMOVE) {
            DrawSelectBox(dc, &r);
            // The size in pixels stays fixed: 40 by 30 with the pointer at (200, 150) gives (160,
            // 120) to (200, 150).
            r = RECT{gMouseX - w, gMouseY - h, gMouseX, gMouseY};
            DrawSelectBox(dc, &r);
        }
    }
    // The map points must follow the moved rectangle, or the next AnchorBox would stretch the box
    // from its old anchor again.
    b->anchor[0] = ScreenToMapX(r.left), b->anchor[1] = ScreenToMapY(r.top);
    b->corner[0] = ScreenToMapX(r.right), b->corner[1] = ScreenToMapY(r.bottom);
    return false;
}

// The objects of the edit mode inside the box become the selection (added
// to it with additive selection).
void SelectObjectsInBox(const SelectBox& b)
{
    // An additive selection is set aside here and joined to the new list below without duplicates;
    // otherwise the old list is freed, so an empty box clears the selection.
    IndexNode* kept = nullptr;
    if (gEditorSettings.additiveSelect)
        kept = gSelection, gSelection = nullptr;
    else
        FreeIndexList(&gSelection);
    ShowStatusToolText("Selecting Objects");
    gSelection = CollectObjectsInBox(gEditMode, b.anchor[0], b.anchor[1], b.corner[0], b.corner[1]);
    for (const IndexNode* n = kept; n; n = n->next)
        if (!IndexListContains(gSelection, n->value))
            PushIndex(&gSelection, n->value);
    FreeIndexList(&kept);
    gCurrentObject = gSelection ? (int32_t)gSelection->value : -1;
    if (gSelection)
        PlayEventSound(gEditorSettings.click1Sound);
}

}  // namespace

// The loop lasts while the left button is held, and its release makes the selection. DrawSelectBox
// is called in pairs: once to show the rectangle and again, with the same values, before it
// changes or the tool ends. A new branch has to keep that pairing.
void RunSelectTool(HWND window, int32_t x, int32_t y)
{
    HDC dc = GetDC(window);
    HPALETTE oldPalette = SelectDisplayPalette(dc, gMapPalette, 1, 0);
    SetBkMode(dc, TRANSPARENT);
    CaptureMouseForTool(window, "Select Tool - F1=Help");
    gToolRunning = 1;
    SelectBox b;
    b.anchor[0] = b.corner[0] = ScreenToMapX(x);
    b.anchor[1] = b.corner[1] = ScreenToMapY(y);
    b.box = RECT{x, y, x, y};
    DrawSelectBox(dc, &b.box);
    uint16_t buttons = 1;
    bool select = true;
    while (buttons & 1) {
        WaitMessage();
        MSG msg{};
        int key = PollInput(window, &msg, 0, nullptr, nullptr, &buttons);
        if (IsEscapeCharMessage(msg.message, key)) {
            select = false;
            DrawSelectBox(dc, &b.box);
            break;
        }
        if (msg.message == WM_CHAR && key == 'Z') {
            ZoomAndEnd(window, dc, oldPalette, &b);
            return;
        }
        if (IsF1KeyMessage(msg.message, key)) {
            ShowSelectToolHelp(window);
        } else if (key && (msg.message == WM_CHAR || msg.message == WM_KEYDOWN)) {
            // The key may move or scale the map under the box, so the box is taken off first and
            // then rebuilt from its map anchor.
            DrawSelectBox(dc, &b.box);
            HandleMapKey(window, msg.message, key, 1, 0);
            AnchorBox(&b);
            DrawSelectBox(dc, &b.box);
        } else if (msg.message == WM_MOUSEMOVE && !(buttons & 2)) {
            DrawInfoLine(window, gMouseX, gMouseY, -1, -1, 1);
            DrawSelectBox(dc, &b.box);
            AutoScrollAtEdge(window, dc, &gLevel, 0, 0);
            AnchorBox(&b);
            DrawSelectBox(dc, &b.box);
        }
        if (buttons & 2) {
            if (MoveBoxWithRightButton(window, dc, oldPalette, &b, &buttons))
                return;
            // Esc can end the move with the right button still marked as down; clearing that bit
            // lets the loop go by the left button alone.
            buttons &= 1;
        }
    }
    // Esc has already taken the box off and left select false, so the box must not be drawn again
    // in that case.
    if (select) {
        DrawSelectBox(dc, &b.box);
        SelectObjectsInBox(b);
    }
    EndSelectTool(window, dc, oldPalette);
}
