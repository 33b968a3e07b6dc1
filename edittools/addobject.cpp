// addobject.cpp - the Add command (Ins) outside things mode: a new sector,
// a new sector for the selected linedefs' sides, or a line between two
// selected vertexes.
#include <string>

#include "common/appstate.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "core/coresettings.h"
#include "core/objprim.h"
#include "core/undo.h"
#include "core/wad.h"
#include "edittools/splitops.h"
#include "edittools/addobject.h"
#include "mapview/mapview.h"

// A new sector, a copy of the current one (or the defaults).
static int32_t AddSector(HWND window, int32_t current)
{
    if (MessageWindow(window, MSGW_QUESTION_CENTERED, "New Sector", "Create a Sector ?", "Are you SURE ?", nullptr) !=
        1)
        return current;
    PushUndo(0);
    InsertObject(&gLevel, OBJ_SECTORS, current >= 0 ? (uint32_t)current : (uint32_t)-1, 0, 0);
    return gLevel.sectorCount - 1;
}

// Every listed linedef's chosen side gets a new sector (a copy of the
// first one found); missing sides are added.
static int32_t NewSectorForLines(HWND window, IndexNode** selection)
{
    PushUndo(0);
    bool side1 = MessageWindow(window, MSGW_QUESTION_CENTERED, "New Sector", "This also adds any SideDefs missing",
                               "Replace sideDef1 or sideDef2 Sector", "Do NOT do this on Packed SideDefs", "",
                               "!! ALL selected SideDefs will be replaced with a NEW sector !!", "",
                               "The NEW sector is a COPY of first Old sector found - IF any", "",
                               "Y = sideDef1,    N = sideDef2", nullptr) == 1;
    uint32_t model = (uint32_t)-1;
    for (const IndexNode* node = *selection; node && model == (uint32_t)-1; node = node->next) {
        const LineDef& l = gLevel.lineDefs[node->value];
        if (l.backSide != LINE_SIDE_NONE && (!side1 || l.frontSide != LINE_SIDE_NONE))
            model = (uint32_t)SideSector(gLevel, side1 ? l.frontSide : l.backSide);
    }
    InsertObject(&gLevel, OBJ_SECTORS, model, 0, 0);
    uint32_t n = (uint32_t)gLevel.sectorCount - 1;
    for (const IndexNode* node = *selection; node; node = node->next) {
        uint32_t i = node->value;
        uint32_t* side = side1 ? &gLevel.lineDefs[i].frontSide : &gLevel.lineDefs[i].backSide;
        if (*side == LINE_SIDE_NONE) {
            InsertObject(&gLevel, OBJ_SIDEDEFS, (uint32_t)-1, 0, 0);
            side = side1 ? &gLevel.lineDefs[i].frontSide : &gLevel.lineDefs[i].backSide;
            *side = (uint32_t)gLevel.sideDefCount - 1;
            if (!side1)
                gLevel.lineDefs[i].flags |= 4;
        }
        gLevel.sideDefs[*side].sector = n;
    }
    FreeIndexList(selection);
    PushIndex(selection, n);
    gEditMode = OBJ_SECTORS;
    return (int32_t)n;
}

// Shift held: the sides of the old sector S on the chosen side (or the
// other) of every listed linedef move to a copy of S.
static void NewSectorMatchingSides(HWND window, const IndexNode* selection)
{
    PushUndo(0);
    bool side1 = MessageWindow(window, MSGW_QUESTION_CENTERED, "New Sector", "Replace sideDef1 or sideDef2 Sector",
                               "Do NOT do this on Packed SideDefs", "",
                               "!! ALL selected SideDefs will be replaced with the same sector !!",
                               "Sides are automatically switched to match sector found in Side selected",
                               "Highlighted LineDef controls sector selected for matching", "",
                               "The NEW sector is a COPY of first Old sector found", "",
                               "Y = sideDef1,    N = sideDef2", nullptr) == 1;
    const LineDef& first = gLevel.lineDefs[selection->value];
    int32_t s = SideSector(gLevel, side1 ? first.frontSide : first.backSide);
    if (s < 0) {
        MessageWindow(window, MSGW_INFO_CENTERED, "Sectors", "No valid Sectors found", nullptr);
        return;
    }
    InsertObject(&gLevel, OBJ_SECTORS, (uint32_t)s, 0, 0);
    uint32_t n = (uint32_t)gLevel.sectorCount - 1;
    for (const IndexNode* node = selection; node; node = node->next) {
        const LineDef& l = gLevel.lineDefs[node->value];
        uint32_t chosen = side1 ? l.frontSide : l.backSide, other = side1 ? l.backSide : l.frontSide;
        if (SideSector(gLevel, chosen) == s)
            gLevel.sideDefs[chosen].sector = n;
        else if (SideSector(gLevel, other) == s)
            gLevel.sideDefs[other].sector = n;
    }
}

// Two selected vertexes: the split options; more explain, fewer start the
// line drawing tool.
static void AddLineBetweenVertexes(HWND window, const IndexNode* selection)
{
    int32_t count = 0;
    for (const IndexNode* node = selection; node; node = node->next)
        count++;
    if (count > 2) {
        std::string line = FormatText("You have %d Vertexes selected", (int)count);
        MessageWindow(window, MSGW_INFO_CENTERED, "Vertex", line.c_str(), "That's too many !", "",
                      "Select 2 vertices to connect 2 points or draw in the missing line",
                      "Select Exit in the Split menu if this will create a line in a new area.", "",
                      "In both cases, fix the LineDef sector references", "", nullptr);
        return;
    }
    if (count < 2) {
        if (gMapViewHooks.restartLineDrawTool)
            gMapViewHooks.restartLineDrawTool(window);
        return;
    }
    uint32_t a = selection->value, b = selection->next->value;
    if (SplitSectorBetweenVertices(window, a, b, 65535) == 0)
        FindOrAddLineDef(window, a, b, 0);
}

int32_t AddObjectInMode(HWND window, uint16_t mode, int32_t current, int shift, IndexNode** selection)
{
    if (mode == OBJ_SECTORS)
        return AddSector(window, current);
    if (mode == OBJ_LINEDEFS && *selection) {
        if (!shift)
            return NewSectorForLines(window, selection);
        NewSectorMatchingSides(window, *selection);
    } else if (mode == OBJ_VERTEXES) {
        AddLineBetweenVertexes(window, *selection);
    }
    // Things are placed at the pointer by the map view's Add.
    return current;
}
