// editmode.cpp - mode changes, the current object and the selection.
#include "mapview/editmode.h"

#include <vector>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "mapview/inputpoll.h"
#include "common/utils_window.h"
#include "mapview/viewstate.h"
#include "mapview/statusbar.h"
#include "core/wad.h"
#include "mapview/dragoutline.h"
#include "mapview/highlight.h"
#include "mapview/infobar.h"
#include "mapview/infokeys.h"
#include "mapview/mapview.h"
#include "mapview/mapdraw.h"
#include "mapview/mapdraw.h"
#include "mapview/objecttip.h"
#include "mapview/pick.h"
#include "common/gdires.h"

// Moves the editor from one edit mode or object to another while keeping the mode, the current
// object and the selection in agreement. SwitchEditMode runs after gPrevEditMode and gEditMode
// hold the old and new mode: it converts gSelection, takes up the object last shown in the new
// mode, or searches around the pointer, and then repaints. GoToObject jumps straight to a given
// object and sets gEditMode itself. Object numbers mean something only together with gEditMode, so
// both paths convert or free the selection when the mode changes.
int32_t ObjectCountOfMode(int mode)
{
    switch (mode) {
    case 1: return gLevel.things ? gLevel.thingCount : 0;
    case 2: return gLevel.lineDefs ? gLevel.lineDefCount : 0;
    case 4: return gLevel.vertexes ? gLevel.vertexCount : 0;
    case 8: return gLevel.sectors ? gLevel.sectorCount : 0;
    }
    return 0;
}

int32_t CurrentObjectIndex()
{
    if (gCurrentObject < 0 || gCurrentObject >= ObjectCountOfMode(gEditMode))
        return -1;
    return gCurrentObject;
}

// Appends value to the list unless marked; marks it.
static void PushOnce(IndexNode** list, std::vector<char>& marks, int32_t value)
{
    // Refuses negative numbers and numbers past the end too, so callers may pass vertex numbers
    // straight from a linedef.
    if (value < 0 || value >= (int32_t)marks.size() || marks[value])
        return;
    marks[value] = 1;
    PushIndex(list, (uint32_t)value);
}

// Turns a list into one flag per object number, so a membership test needs no list walk. With
// count 4, the list 1, 3, 9 gives the flags 0, 1, 0, 1.
static std::vector<char> MarksOf(const IndexNode* list, int32_t count)
{
    std::vector<char> marks((size_t)std::max(count, 0));
    for (const IndexNode* n = list; n; n = n->next)
        if (n->value < (uint32_t)count)
            marks[n->value] = 1;
    return marks;
}

// Going to linedefs, one selected side is enough; going to sectors, all lines must be selected. A
// round trip can therefore grow the selection: a sector lying wholly inside a selected one shares
// all its lines with it and comes back selected as well.
IndexNode* ConvertSelection(const IndexNode* selection, int from, int to)
{
    IndexNode* out = nullptr;
    const LineDef* lines = gLevel.lineDefs;
    int32_t lineCount = gLevel.lineDefs ? gLevel.lineDefCount : 0;
    if (from == 8 && to == 2) {
        std::vector<char> sectors = MarksOf(selection, gLevel.sectorCount);
        std::vector<char> done((size_t)lineCount);
        for (int32_t i = 0; i < lineCount; i++) {
            int32_t f = SideSector(gLevel, lines[i].frontSide), b = SideSector(gLevel, lines[i].backSide);
            if ((f >= 0 && sectors[f]) || (b >= 0 && sectors[b]))
                PushOnce(&out, done, i);
        }
    } else if (from == 2 && to == 4) {
        std::vector<char> done((size_t)std::max(gLevel.vertexCount, 0));
        for (const IndexNode* n = selection; n; n = n->next) {
            if (n->value >= (uint32_t)lineCount)
                continue;
            PushOnce(&out, done, (int32_t)lines[n->value].startVertex);
            PushOnce(&out, done, (int32_t)lines[n->value].endVertex);
        }
    } else if (from == 2 && to == 8) {
        std::vector<char> selectedLines = MarksOf(selection, lineCount);
        std::vector<char> candidate((size_t)std::max(gLevel.sectorCount, 0));
        for (int32_t i = 0; i < lineCount; i++)
            if (selectedLines[i])
                for (uint32_t side : {lines[i].frontSide, lines[i].backSide})
                    if (int32_t s = SideSector(gLevel, side); s >= 0)
                        candidate[s] = 1;
        // A sector stays only when every one of its linedefs was selected.
        for (int32_t i = 0; i < lineCount; i++)
            if (!selectedLines[i])
                for (uint32_t side : {lines[i].frontSide, lines[i].backSide})
                    if (int32_t s = SideSector(gLevel, side); s >= 0)
                        candidate[s] = 0;
        for (int32_t s = (int32_t)candidate.size() - 1; s >= 0; s--)
            if (candidate[s])
                PushIndex(&out, (uint32_t)s);
    } else if (from == 4 && to == 2) {
        std::vector<char> vertexes = MarksOf(selection, gLevel.vertexCount);
        for (int32_t i = lineCount - 1; i >= 0; i--) {
            uint32_t a = lines[i].startVertex, b = lines[i].endVertex;
            // Both ends must be selected. The size tests come first because they guard the two
            // lookups.
            if (a < vertexes.size() && b < vertexes.size() && vertexes[a] && vertexes[b])
                PushIndex(&out, (uint32_t)i);
        }
    }
    return out;
}

void SwitchEditMode(HWND window)
{
    if (!gLevel.lineDefs)
        return;
    ShowObjectTip((uint32_t)-1, -1);
    gEditorSettings.autoEditMode = 0;
    ShowStatusAutoEdit();
    // Things mode is left out here, so its key pressed again runs the whole switch; the selection
    // then stays as it is because both modes are equal.
    if (gPrevEditMode == gEditMode && gEditMode != 1) {
        // Pressing the mode's key again over a wall picture copies the lower texture.
        if (RouteKeyToTextureBox(window, 'L'))
            RedrawMap(window, nullptr, &gMapRect, 1, 0);
        return;
    }
    gPrevCurrentObject = -1;
    // The repaint below removes the boxes, and a record left behind would make the next highlight
    // of that object draw nothing.
    ClearHighlightMarks();
    // Neither the current object nor the selection is cleared, since gLastInfoObject and
    // gSelection are both still needed below.
    ResetCurrentObject(window, 1, 0, 0, 0);
    if (gSelection && gPrevEditMode != gEditMode) {
        IndexNode* converted = ConvertSelection(gSelection, gPrevEditMode, gEditMode);
        FreeIndexList(&gSelection);
        gSelection = converted;
    }
    if (gMapViewHooks.setMiscMenuForMode)
        gMapViewHooks.setMiscMenuForMode(gEditMode);
    int slot = ModeSlot(gEditMode);
    // The remembered number may be out of date. With 40 remembered and 30 objects left,
    // CurrentObjectIndex answers -1 and the search takes over.
    gCurrentObject = slot >= 0 ? gLastInfoObject[slot] : -1;
    if (CurrentObjectIndex() < 0) {
        gCurrentObject = -1;
        // SelectFirstObject falls back to object 0, which does not exist in an empty level, so the
        // count is tested first.
        if (ObjectCountOfMode(gEditMode) > 0)
            SelectFirstObject();
    }
    RedrawMap(window, nullptr, &gMapRect, 1, 0);
    ShowStatusMode(gEditMode);
    PlayEventSound(gEditorSettings.click1Sound);
}

void ShowEditModeChange()
{
    if (gMapViewHooks.setMiscMenuForMode)
        gMapViewHooks.setMiscMenuForMode(gEditMode);
    ShowStatusMode(gEditMode);
}

void GoToObject(HWND window, uint16_t type, uint32_t index)
{
    // Sidedefs have no mode of their own and are shown in linedef mode, so a jump to one from
    // there keeps the selection.
    int changed = type == 3 ? gEditMode != 2 : gEditMode != type;
    if (changed)
        FreeSelectionLists();
    if (type == 3) {
        for (int32_t i = 0; gLevel.lineDefs && i < gLevel.lineDefCount; i++) {
            if (gLevel.lineDefs[i].frontSide == index || gLevel.lineDefs[i].backSide == index) {
                gCurrentObject = i;
                break;
            }
        }
        gEditMode = 2;
        CenterViewOnObject(OBJ_LINEDEFS, gCurrentObject, 1);
        gPrevCurrentObject = gCurrentObject;
    } else {
        CenterViewOnObject((int16_t)type, (int32_t)index, 1);
        gEditMode = type;
        gCurrentObject = gPrevCurrentObject = (int32_t)index;
    }
    RedrawMap(window, nullptr, &gMapRect, 1, 0);
    if (changed)
        ShowEditModeChange();
}

int32_t SelectFirstObject()
{
    // Ever wider boxes around the pointer, 20 map units a step; object 0
    // when nothing lies within 1980 units.
    int32_t found = 0;
    // The first box with a hit wins, so the choice is exact to one step: an object 50 units away
    // is missed at 20 and 40 and found at 60.
    for (int16_t r = 1; r <= 99; r++) {
        int32_t n = GetObjectUnderPointer((int16_t)gEditMode, (int16_t)(20 * r));
        if (n >= 0) {
            found = n;
            break;
        }
    }
    gCurrentObject = gPrevCurrentObject = found;
    return gCurrentObject;
}

// The current object's mark taken off the map in the current-object pen.
static void EraseCurrentHighlight()
{
    HWND main = gMainWindow;
    HDC dc = main ? GetDC(main) : nullptr;
    if (!dc)
        return;
    HPALETTE old = SelectDisplayPalette(dc, gMapPalette, 1, 0);
    // Mode 1 removes the mark, and noLinks 0 takes the marks of linked objects off with it.
    HighlightObject(dc, gEditMode, gPrevCurrentObject, gCurrentPen, 1, 0);
    SelectDisplayPalette(dc, old, 0, 0);
    ReleaseDC(main, dc);
}

// The flags work independently except that clearCurrent has an effect only when redraw is 0. The
// info line is drawn again on each call that finds a main window.
void ResetCurrentObject(HWND window, int16_t forgetPictures, int16_t clearCurrent, int16_t freeSelection,
                        int16_t redraw)
{
    if (forgetPictures)
        ClearLabelRedrawFlags();
    if (clearCurrent && !redraw) {
        if (CurrentObjectIndex() >= 0 && gPrevCurrentObject >= 0 && gPrevCurrentObject < ObjectCountOfMode(gEditMode))
            EraseCurrentHighlight();
        // Must follow the erasing, which still reads gPrevCurrentObject.
        gCurrentObject = gPrevCurrentObject = gHoverObject = -1;
        for (int32_t& v : gLastInfoObject)
            v = -1;
    }
    if (freeSelection)
        FreeSelectionLists();
    if (redraw)
        RedrawMap(window, nullptr, &gMapRect, 1, 0);
    POINT p;
    CursorToClient(&p);
    if (gMainWindow)
        DrawInfoLine(gMainWindow, p.x, p.y, -1, -1, 1);
}

// Frees the records of the marks without drawing anything, so boxes already on the screen stay
// there until the map is repainted, as GoToObject does.
void FreeSelectionLists()
{
    FreeWorkList(&gThingSelectMarks);
    FreeWorkList(&gThingCurrentMarks);
    FreeWorkList(&gVertexSelectMarks);
    FreeWorkList(&gVertexCurrentMarks);
    // The line-drawing tools free their own line list when they end.
    FreeIndexList(&gDragSectorLines);
    FreeIndexList(&gDragOutlineList);
    FreeIndexList(&gSelection);
    FreeDragLists();
    FreeWorkList(&gWorkList);
}

void ClearLabelRedrawFlags() { ForgetInfoPictures(); }
