// paste.cpp - paste mode.
#include "edittools/paste.h"
#include "mapview/mapprims.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "checks/findings.h"
#include "common/appstate.h"
#include "common/controltexture.h"
#include "common/gdidraw.h"
#include "common/gdires.h"
#include "mapview/inputpoll.h"
#include "common/progress.h"
#include "common/utils.h"
#include "mapview/viewstate.h"
#include "core/clipboard.h"
#include "core/locate.h"
#include "core/lumps.h"
#include "core/objprim.h"
#include "mapview/statusbar.h"
#include "edittools/align.h"
#include "edittools/toolframe.h"
#include "mapview/dragoutline.h"
#include "mapview/editmode.h"
#include "mapview/mapdraw.h"
#include "mapview/pick.h"
#include "mapview/view.h"

static const char* const kPasteHelp[] = {"\tMouse Summary",
                                         "",
                                         "Move Mouse\t= Move Paste Objects",
                                         "Left Button\t= Press to Paste Object",
                                         "Right Button\t= Press to Exit Paste Mode",
                                         "",
                                         "\tKey Summary",
                                         "",
                                         "Cursor Keys\t= Move Map",
                                         "Esc        \t= Exit Paste Mode",
                                         "+ / -      \t= Zoom Map",
                                         nullptr};

void ShowPasteHelp(HWND window) { ShowToolHelp(window, "Paste Tool", kPasteHelp); }

void DrawPasteOutline(HDC dc, const ObjectSet* set)
{
    int oldRop = SetROP2(dc, R2_XORPEN);
    HGDIOBJ oldPen = SelectObject(dc, gColorPens[RoleColor(ROLE_DRAGGING) & 63]);
    if (set->vertexCount == 0) {
        for (int32_t i = 0; i < set->thingCount; i++)
            DrawMapCross(dc, set->things[i].x, set->things[i].y, 65535);
    } else {
        for (int32_t i = 0; i < set->lineDefCount; i++) {
            const LineDef& l = set->lineDefs[i];
            if (l.startVertex >= (uint32_t)set->vertexCount || l.endVertex >= (uint32_t)set->vertexCount)
                continue;
            const Vertex& a = set->vertexes[l.startVertex];
            const Vertex& b = set->vertexes[l.endVertex];
            MoveToEx(dc, MapToScreenX(a.x), MapToScreenY(a.y), nullptr);
            LineTo(dc, MapToScreenX(b.x), MapToScreenY(b.y));
        }
    }
    SelectObject(dc, oldPen);
    SetROP2(dc, oldRop);
}

void ShiftObjectSet(ObjectSet* set, int32_t* dx, int32_t* dy)
{
    int64_t minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
    auto take = [&](int64_t x, int64_t y) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    };
    for (int32_t i = 0; i < set->vertexCount; i++)
        take(set->vertexes[i].x, set->vertexes[i].y);
    for (int32_t i = 0; i < set->thingCount; i++)
        take(set->things[i].x, set->things[i].y);
    if (minX > maxX) {
        *dx = *dy = 0;
        return;
    }
    // A move past the edge of the map stops there: 16-bit vertexes would
    // wrap to the far side, and things would not fit their records.
    auto cut = [](int64_t d, int64_t lo, int64_t hi) {
        int64_t low = -32768 - lo, high = 32767 - hi;
        return (int32_t)(low > high ? 0 : std::clamp(d, low, high));
    };
    *dx = cut(*dx, minX, maxX);
    *dy = cut(*dy, minY, maxY);
    if (*dx == 0 && *dy == 0)
        return;
    for (int32_t i = 0; i < set->vertexCount; i++) {
        set->vertexes[i].x = (int16_t)(set->vertexes[i].x + *dx);
        set->vertexes[i].y = (int16_t)(set->vertexes[i].y + *dy);
    }
    for (int32_t i = 0; i < set->thingCount; i++) {
        set->things[i].x += *dx;
        set->things[i].y += *dy;
    }
}

namespace {

// The smallest x and y of the set's vertexes, or of its things.
void FindAnchor(const ObjectSet* set, int32_t* x, int32_t* y)
{
    *x = INT32_MAX, *y = INT32_MAX;
    if (set->vertexCount > 0) {
        for (int32_t i = 0; i < set->vertexCount; i++)
            *x = std::min(*x, (int32_t)set->vertexes[i].x), *y = std::min(*y, (int32_t)set->vertexes[i].y);
    } else {
        for (int32_t i = 0; i < set->thingCount; i++)
            *x = std::min(*x, set->things[i].x), *y = std::min(*y, set->things[i].y);
    }
}

// The pointer's map point, snapped when snapping is on.
void PointerMapPoint(int32_t* x, int32_t* y)
{
    *x = (int32_t)ScreenToMapX(gMouseX);
    *y = (int32_t)ScreenToMapY(gMouseY);
    SnapToGrid(x, y);
}

// Moves the set so that its anchor follows the pointer point (x, y).
void FollowPointer(ObjectSet* set, int32_t* anchorX, int32_t* anchorY, int32_t x, int32_t y)
{
    int32_t dx = x - *anchorX, dy = y - *anchorY;
    ShiftObjectSet(set, &dx, &dy);
    *anchorX += dx, *anchorY += dy;
}

// The loop of paste mode on source; 1 with the drop point in *dropX,
// *dropY, 0 when the user left.
int FollowUntilDropped(HWND window, ObjectSet* level, ObjectSet* source, int32_t* dropX, int32_t* dropY)
{
    int32_t anchorX, anchorY, x, y;
    FindAnchor(source, &anchorX, &anchorY);
    CursorToClient(nullptr);
    PointerMapPoint(&x, &y);
    FollowPointer(source, &anchorX, &anchorY, x, y);
    HDC dc = GetDC(window);
    HPALETTE oldPalette = SelectDisplayPalette(dc, gMapPalette, 1, 0);
    DrawPasteOutline(dc, source);
    CaptureMouseForTool(window, "Paste Tool - F1=Help");
    // The mode starts as if the left button were down: its release drops.
    gMouseButtons = 1;
    int dropped = 1;
    MSG msg{};
    do {
        WaitMessage();
        int32_t px, py;
        int key = PollInput(window, &msg, 0, &px, &py, &gMouseButtons);
        if (msg.message == WM_CHAR && key == 13)
            break;
        if (IsEscapeCharMessage(msg.message, key) || (gMouseButtons & 2)) {
            dropped = 0;
            DrawPasteOutline(dc, source);
            break;
        }
        if (IsF1KeyMessage(msg.message, key)) {
            ShowPasteHelp(window);
        } else if (msg.message == WM_CHAR || msg.message == WM_KEYDOWN) {
            DrawPasteOutline(dc, source);
            HandleMapKey(window, msg.message, key, 0, 1);
            DrawPasteOutline(dc, source);
        } else if (msg.message == WM_MOUSEMOVE) {
            DrawPasteOutline(dc, source);
            AutoScrollAtEdge(window, dc, level, 0, 0);
            DrawInfoLine(window, gMouseX, gMouseY, -1, -1, 1);
            PointerMapPoint(&x, &y);
            FollowPointer(source, &anchorX, &anchorY, x, y);
            DrawPasteOutline(dc, source);
        }
    } while (gMouseButtons & 1);
    if (dropped)
        DrawPasteOutline(dc, source);
    ReleaseToolCapture();
    SelectPalette(dc, oldPalette, 0);
    ReleaseDC(window, dc);
    *dropX = x, *dropY = y;
    return dropped;
}

// The sectors of a copy that the copy does not hold closed, as the level
// checker's closed-sector steps judge them: the sectors that came along
// only because a copied line faces them (the door beyond a room's doorway
// line, the room round a copied platform).
std::vector<char> SectorsOpenInCopy(const ObjectSet& copy)
{
    std::vector<char> open((size_t)std::max(copy.sectorCount, 0), 0);
    for (const Findings& found : {FindOpenSectors(copy), FindWrongSectorsBeside(copy)})
        for (const CheckFinding& f : found)
            if (!f.lines.empty() && f.lines[0].kind == OBJ_SECTORS && f.lines[0].number < open.size())
                open[f.lines[0].number] = 1;
    return open;
}

int32_t SideSectorIn(const ObjectSet& set, uint32_t side)
{
    return side == LINE_SIDE_NONE || side >= (uint32_t)set.sideDefCount ? -1 : (int32_t)set.sideDefs[side].sector;
}

// The open sectors of the copy that every copied line facing them backs
// with a sector the copy holds closed: dropping them leaves those lines
// one-sided walls of the closed ones, and takes nothing else.
std::vector<int32_t> SectorsToDrop(const ObjectSet& copy)
{
    std::vector<char> open = SectorsOpenInCopy(copy);
    std::vector<char> keep(open.size(), 0);
    auto isOpen = [&](int32_t s) { return s >= 0 && (size_t)s < open.size() && open[(size_t)s]; };
    for (int32_t i = 0; i < copy.lineDefCount; i++) {
        int32_t a = SideSectorIn(copy, copy.lineDefs[i].frontSide), b = SideSectorIn(copy, copy.lineDefs[i].backSide);
        for (auto [own, other] : {std::pair{a, b}, std::pair{b, a}})
            if (isOpen(own) && (other < 0 || isOpen(other)))
                keep[(size_t)own] = 1;
    }
    std::vector<int32_t> drop;
    for (size_t s = 0; s < open.size(); s++)
        if (open[s] && !keep[s])
            drop.push_back((int32_t)s);
    return drop;
}

// Drops the pasted copies of the sectors (copy numbers, ascending) that
// the pasted lines from firstLine only face through their other side;
// each such line is left a plain one-sided wall that shows a texture: its
// own middle, else its upper or lower, else the default wall. Its special
// went with the sector behind it: a door special on a one-sided wall
// stops the game when the player uses it.
void DropOpenPastedSectors(ObjectSet* level, const std::vector<int32_t>& drop, int32_t firstSector, int32_t firstLine)
{
    auto dropped = [&](uint32_t side) {
        int32_t s = SideSectorIn(*level, side) - firstSector;
        return s >= 0 && std::binary_search(drop.begin(), drop.end(), s);
    };
    std::vector<int32_t> walls;
    for (int32_t i = firstLine; i < level->lineDefCount; i++)
        if (dropped(level->lineDefs[i].frontSide) || dropped(level->lineDefs[i].backSide))
            walls.push_back(i);
    for (auto s = drop.rbegin(); s != drop.rend(); ++s)
        DeleteObject(level, OBJ_SECTORS, firstSector + *s);
    for (int32_t i : walls) {
        LineDef& l = level->lineDefs[i];
        l.special = 0, l.tag = 0;
        memset(l.args, 0, sizeof l.args);
        SideDef& side = level->sideDefs[l.frontSide];
        if (IsNoTexture(side.middle))
            SetLumpNameField(side.middle, !IsNoTexture(side.upper)   ? Name8(side.upper).c_str()
                                          : !IsNoTexture(side.lower) ? Name8(side.lower).c_str()
                                                                     : gTextureControl.normalTexture);
        SetLumpNameField(side.upper, "-");
        SetLumpNameField(side.lower, "-");
    }
}

int RunPaste(ObjectSet* level, ObjectSet* source, int16_t heightAdjust, uint16_t sectorMode, uint16_t tagMode)
{
    if (source->vertexCount == 0 && source->thingCount == 0)
        return 0;
    HWND window = gMainWindow;
    FreeSelectionLists();
    RedrawMap(window, nullptr, &gMapRect, 1, 0);
    int32_t firstLine = level->lineDefCount, firstSide = level->sideDefCount;
    int32_t x = 0, y = 0;
    if (!FollowUntilDropped(window, level, source, &x, &y))
        return 0;
    int32_t s = GetObjectInBox(0, OBJ_SECTORS, x, y, x, y, 0);
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    // All new sectors: only the sectors the copy holds whole come along.
    std::vector<int32_t> drop;
    if (sectorMode == 0)
        drop = SectorsToDrop(*source);
    int32_t firstSector = level->sectorCount;
    PasteObjects(level, source, heightAdjust, sectorMode, tagMode);
    DropOpenPastedSectors(level, drop, firstSector, firstLine);
    PumpOnePaintMessage();
    gEditorState = 0;
    if (source->vertexCount > 0) {
        if ((sectorMode == 1 || sectorMode == 2) && s != -1) {
            for (int32_t i = firstLine; i < level->lineDefCount; i++) {
                uint32_t sd = sectorMode == 1 ? level->lineDefs[i].frontSide : level->lineDefs[i].backSide;
                if (sd != LINE_SIDE_NONE && sd < (uint32_t)level->sideDefCount)
                    level->sideDefs[sd].sector = (uint32_t)s;
            }
        } else if (sectorMode == 3) {
            // The clipboard's objects are fitted like the copy buffer's: left
            // as new sectors they would overlap the area they land in.
            FitPastedSectorRefs(level, s, firstLine, firstSide);
        }
    }
    BumpChangeCounter(&level->changes);
    BumpChangeCounter(&level->geometryChanges);
    gEditorState = 1;
    return 1;
}

}  // namespace

int PasteMode(ObjectSet* level, int16_t heightAdjust, uint16_t sectorMode, uint16_t tagMode)
{
    return RunPaste(level, gCopyBuffer, heightAdjust, sectorMode, tagMode);
}

int PasteClipboardMode(ObjectSet* level, int16_t heightAdjust, uint16_t sectorMode, uint16_t tagMode)
{
    if (!ReadClipboardObjects(1))
        return 0;
    return RunPaste(level, gPasteBuffer, heightAdjust, sectorMode, tagMode);
}
