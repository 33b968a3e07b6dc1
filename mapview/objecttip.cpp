// objecttip.cpp - the tip window naming the object under the pointer.
#include "mapview/objecttip.h"

#include <cstdio>
#include <cstring>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/gdires.h"
#include "mapview/inputpoll.h"
#include "common/utils.h"
#include "mapview/viewstate.h"
#include "core/gamedefs.h"
#include "core/wad.h"

// Shows a single popup naming one map object. ShowObjectTip removes the old tip, asks
// ObjectTipText for the wording, measures it and creates the window; an empty text means no tip.
// It records the object's index and type, from which RefreshObjectTip builds the text again and
// compares it with the window's own.
HWND gObjectTip;
// The object the tip shown names.
static uint32_t gTipIndex;
// Like gTipIndex, meaningful only while gObjectTip is set.
static int16_t gTipType;

// An index past the end yields an empty text, so an object deleted since the tip appeared is not
// read. Things, linedefs and sectors of type 0 get no text either, while any existing vertex does.
std::string ObjectTipText(uint32_t index, int type)
{
    char text[160] = "";
    switch (type) {
    case 1:
        if (index >= (uint32_t)gLevel.thingCount || !gLevel.things || gLevel.things[index].type == 0)
            return "";
        snprintf(text, sizeof text, " %d %s (%hu) ", (int)index, GetThingTypeDescription(gLevel.things[index].type),
                 gLevel.things[index].type);
        break;
    case 2:
        if (index >= (uint32_t)gLevel.lineDefCount || !gLevel.lineDefs || gLevel.lineDefs[index].special == 0)
            return "";
        snprintf(text, sizeof text, " %d %s (%hu) ", (int)index, GetLineDefTypeShortText(&gLevel.lineDefs[index]),
                 (uint16_t)gLevel.lineDefs[index].special);
        break;
    case 4:
        if (index >= (uint32_t)gLevel.vertexCount || !gLevel.vertexes)
            return "";
        snprintf(text, sizeof text, " v %d ", (int)index);
        break;
    case 8:
        if (index >= (uint32_t)gLevel.sectorCount || !gLevel.sectors || gLevel.sectors[index].special == 0)
            return "";
        snprintf(text, sizeof text, " %d %s (%hu) ", (int)index, GetSectorTypeShortText(gLevel.sectors[index].special),
                 gLevel.sectors[index].special);
        break;
    default: return "";
    }
    CollapseBlanks(text);
    return text;
}

// Where the tip goes: beside a thing or vertex, else at the pointer.
static POINT TipPosition(uint32_t index, int type)
{
    POINT p;
    CursorToClient(&p);
    if (type == 1)
        p = POINT{MapToScreenX(gLevel.things[index].x) + 8, MapToScreenY(gLevel.things[index].y) - 6};
    else if (type == 4)
        p = POINT{MapToScreenX(gLevel.vertexes[index].x) + 8, MapToScreenY(gLevel.vertexes[index].y) - 6};
    return p;
}

void ShowObjectTip(uint32_t index, int16_t type)
{
    // Comes before every check, so each early return below leaves no tip on screen.
    DestroyWindowAndClear(&gObjectTip);
    if (index == (uint32_t)-1 || !gMainWindow)
        return;
    // With the option off, only tips for the edit mode's own object type are held back; other
    // types still show.
    if (!gEditorSettings.showObjectTip && type == (int16_t)gEditMode)
        return;
    std::string text = ObjectTipText(index, type);
    if (text.empty())
        return;
    POINT p = TipPosition(index, type);
    HDC dc = GetDC(gMainWindow);
    HGDIOBJ old = SelectMapFont(dc, 3);
    int width = 0;
    // The width is the sum of the single characters' widths in the selected font.
    for (char c : text) {
        SIZE size{};
        GetTextExtentPoint32(dc, &c, 1, &size);
        width += size.cx;
    }
    if (old)
        SelectObject(dc, old);
    ReleaseDC(gMainWindow, dc);
    // The position is in client coordinates until here, but a popup window is placed in screen
    // coordinates.
    ClientToScreen(gMainWindow, &p);
    gObjectTip = CreateWindowEx(WS_EX_TOOLWINDOW, "static", text.c_str(), WS_POPUP | WS_VISIBLE, p.x, p.y, width, 14,
                                gMainWindow, nullptr, gInstance, nullptr);
    if (gObjectTip)
        SendMessage(gObjectTip, WM_SETFONT, (WPARAM)gSmallFont, 0);
    gTipIndex = index;
    gTipType = type;
}

void RefreshObjectTip()
{
    if (!gObjectTip)
        return;
    // As large as the buffer in ObjectTipText; a shorter one would cut long texts and make them
    // look changed each time.
    char shown[160] = "";
    GetWindowText(gObjectTip, shown, sizeof shown);
    if (ObjectTipText(gTipIndex, gTipType) != shown)
        ShowObjectTip(gTipIndex, gTipType);
}
