// sectorcmds.cpp - heights, light steps and scaling, default textures.
#include "objedit/sectorcmds.h"

#include <cstring>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/controltexture.h"
#include "common/inputdialogs.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "mapview/viewstate.h"
#include "core/objects.h"
#include "mapview/statusbar.h"
#include "core/undo.h"
#include "core/wad.h"
#include "mapview/infobar.h"
#include "mapview/mapdraw.h"
#include "objedit/objedit.h"
#include "objedit/sectoredit.h"
#include "objedit/worklist.h"

// Changes heights, light levels and default textures for a list of map objects without opening the
// sector dialog. SectorCommand picks the work from the command id and edit mode; the stepping and
// height commands go through RunWithUndo, which builds the list, takes the snapshot and calls a
// small body function. Writes go through the SetField helpers, and comparing gObjEditChanges
// before and after tells whether the undo step is worth keeping. Functions that take a list but
// push no undo themselves, such as ChangeSectorHeights and StepSectorLight, leave that to their
// caller.
int32_t gLightScaleValues[5] = {0, 255, 0, 255, 0};

// The defaults repeat the initial values of gLightScaleValues, so the two lists have to stay
// equal.
void ResetSectorCommandState()
{
    const int32_t defaults[5] = {0, 255, 0, 255, 0};
    memcpy(gLightScaleValues, defaults, sizeof defaults);
}

// Gives null for the end of a list and for an index past the sectors, so the loops skip a stale
// entry instead of reaching outside the array.
static Sector* SectorAt(const IndexNode* node)
{
    if (!node || node->value >= (uint32_t)gLevel.sectorCount)
        return nullptr;
    return &gLevel.sectors[node->value];
}

// The info panel under the map follows the first sector; the status bar
// shows that the level changed.
static void ShowSectorChanges(const IndexNode* list)
{
    if (list && gMainWindow)
        RefreshInfoPanel(gMainWindow, (int32_t)list->value);
    ShowStatusChanged();
}

// Reads which as two bits, 1 for the ceiling and 2 for the floor, so 3 moves both. With a height
// step of 8 and steps -1, a ceiling of 128 becomes 120. The sum is made in 32 bits and clamped
// before it is stored, so it cannot wrap.
void StepSectorHeights(HWND owner, int which, int steps, IndexNode* list)
{
    int32_t delta = steps * gTextureControl.heightStep;
    for (IndexNode* n = list; n; n = n->next) {
        Sector* s = SectorAt(n);
        if (!s)
            continue;
        if (which & 1)
            SetFieldI16(&s->ceilingHeight, ClampI16(s->ceilingHeight + delta));
        if (which & 2)
            SetFieldI16(&s->floorHeight, ClampI16(s->floorHeight + delta));
    }
    ShowSectorChanges(list);
}

int CheckSectorHeights(HWND owner, IndexNode* list, int floor, int ceiling, int which, int warn)
{
    if (!list)
        return 0;
    const uint16_t ask = MSGW_QUESTION | MSGW_CENTER_ON_POINTER;
    // An answer of 1 means yes, ignore the values, and leaves before anything is written. The two
    // questions exclude each other, so the user sees at most one.
    if (warn && floor > ceiling) {
        std::string c = FormatText("Ceiling Height= %hd", (short)ceiling);
        std::string f = FormatText("Floor Height= %hd", (short)floor);
        if (MessageWindow(owner, ask, "Floor > ceiling", c.c_str(), "is less than", f.c_str(), "", "Ignore values ?",
                          "", "(Reply N to accept values)", nullptr) == 1)
            return 0;
    } else if (warn && ceiling - floor > 32767) {
        std::string c = FormatText("Ceiling Height= %hd", (short)ceiling);
        std::string f = FormatText("Floor Height= %hd", (short)floor);
        if (MessageWindow(owner, ask, "Height Limit", c.c_str(), f.c_str(), "", "Exceeds height limit of 32767", "",
                          "Ignore values ?", "", "(Reply N to accept values)", nullptr) == 1)
            return 0;
    }
    for (IndexNode* n = list; n; n = n->next) {
        Sector* s = SectorAt(n);
        if (!s)
            continue;
        if (which == 3 || which == 1)
            SetFieldI16(&s->ceilingHeight, ceiling);
        if (which == 3 || which == 2)
            SetFieldI16(&s->floorHeight, floor);
    }
    // The list holds sector numbers, so the info panel may follow it only while sectors are the
    // objects being edited.
    if (gEditMode == OBJ_SECTORS)
        ShowSectorChanges(list);
    return 1;
}

void ChangeSectorHeights(HWND owner, int which, IndexNode* list, int inDialog, int steps)
{
    Sector* first = SectorAt(list);
    if (!first)
        return;
    // Stepping moves each sector from its own height; the inputs below give the whole list the
    // same height, starting from the first sector's.
    if (steps != 0) {
        StepSectorHeights(owner, which, steps, list);
        return;
    }
    int16_t savedDecimal = gEditorSettings.decimalTypes;
    // The decimal setting is forced on for the height inputs and put back right after them,
    // whatever the user answers.
    gEditorSettings.decimalTypes = 1;
    int32_t ceiling = first->ceilingHeight, floor = first->floorHeight;
    int ok;
    if (which == 3)
        ok = InputTwoNumbers(owner, "Ceiling/Floor Height", "Ceiling Height", "Floor   Height", -32000, 32000, &ceiling,
                             -32000, 32000, &floor);
    else if (which == 1)
        ok = InputNumber(owner, "New Ceiling Height", -32000, 32000, &ceiling);
    else
        ok = InputNumber(owner, "New Floor Height", -32000, 32000, &floor);
    gEditorSettings.decimalTypes = savedDecimal;
    // The warnings are asked only when both heights were entered. With one height, the other
    // number is merely the first sector's and is not written.
    if (ok == 1)
        CheckSectorHeights(owner, list, floor, ceiling, which, which == 3);
    if (inDialog)
        ShowSectorDialogHeights(owner);
}

void StepThingHeights(int direction, IndexNode* list)
{
    const int32_t delta = direction * gTextureControl.heightStep;
    for (IndexNode* n = list; n; n = n->next)
        if (n->value < (uint32_t)gLevel.thingCount)
            SetFieldI16(&gLevel.things[n->value].z, ClampI16(gLevel.things[n->value].z + delta));
    if (list && gMainWindow)
        RefreshInfoPanel(gMainWindow, (int32_t)list->value);
    ShowStatusChanged();
}

// Questions come before the first write, so a refusal leaves the whole list unchanged. An empty
// list or a zero delta counts as success, which lets the sector dialog's OK go on.
int StepSectorLight(HWND owner, IndexNode* list, int force, int delta)
{
    if (!list || delta == 0)
        return 1;
    if (!force) {
        for (IndexNode* n = list; n; n = n->next) {
            Sector* s = SectorAt(n);
            // The unsigned cast catches both ends with one test: light 8 with delta -16 gives -8,
            // which reads as 65528 and is above 255.
            if (!s || (uint16_t)(s->light + delta) <= 255)
                continue;
            std::string where = FormatText("Sector %d  Current Light level=%hd%s", (int)n->value, s->light,
                                           delta > 0 ? " (max)" : " (min)");
            std::string step = FormatText("Light Increment=%hd Set in F5/Texture", gTextureControl.lightStep);
            if (MessageWindow(owner, MSGW_QUESTION, "Light level boundary", "Light level limit will be reached at",
                              where.c_str(), "", step.c_str(), "", "Ctrl+Home or Ctrl+End commands have no limits", "",
                              "Y=change, N=no change", "", "Continue ?", nullptr) != 1)
                return 0;
            // One question covers the whole list; the first sector to cross a limit is the one
            // named.
            break;
        }
    }
    for (IndexNode* n = list; n; n = n->next) {
        Sector* s = SectorAt(n);
        if (!s)
            continue;
        int32_t light = s->light + delta;
        SetFieldI16(&s->light, light < 0 ? 0 : light > 255 ? 255 : light);
    }
    ShowSectorChanges(list);
    return 1;
}

int ScaleSectorLight(HWND owner, IndexNode* list)
{
    int count = list ? CountList(list) : gLevel.sectorCount;
    static const char* const kLabels[5] = {"start lowest Light", "stop highest Light", "minimum light", "maximum light",
                                           "%light change"};
    static const int32_t kMins[5] = {0, 0, 0, 0, -100};
    static const int32_t kMaxs[5] = {255, 255, 255, 255, 100};
    int32_t values[5];
    // The input works on a copy, so a cancel keeps the remembered values.
    memcpy(values, gLightScaleValues, sizeof values);
    int32_t* slots[5] = {&values[0], &values[1], &values[2], &values[3], &values[4]};
    std::string heading = FormatText("Change %d Sectors", count);
    if (InputFiveNumbers(owner, heading.c_str(), kLabels, kMins, kMaxs, slots) != 1)
        return 0;
    PushUndo(0);
    memcpy(gLightScaleValues, values, sizeof values);
    // A change of -50 gives the factor 0.5; light 161 then becomes 80.5 and is cut to 80.
    double factor = (values[4] + 100.0) * 0.01;
    int changed = 0;
    auto scale = [&](Sector& s) {
        // Sectors outside the start and stop levels are left alone entirely; the minimum and
        // maximum below do not touch them either.
        if (s.light < values[0] || s.light > values[1])
            return;
        int32_t light = (int32_t)(s.light * factor);
        if (light < values[2])
            light = values[2];
        // The maximum is applied last, so it wins if the user enters a minimum above it.
        if (light > values[3])
            light = values[3];
        changed += SetFieldI16(&s.light, light);
    };
    if (list) {
        for (IndexNode* n = list; n; n = n->next)
            if (Sector* s = SectorAt(n))
                scale(*s);
    } else {
        for (int32_t i = 0; i < gLevel.sectorCount; i++)
            scale(gLevel.sectors[i]);
    }
    InfoBox(owner, "%d sectors changed", changed);
    ShowStatusChanged();
    return 1;
}

// A side number at or past the sidedef count is skipped here, so the caller passes both sides
// without testing them.
static void ApplyDefaultSideTextures(uint32_t side)
{
    if (side >= (uint32_t)gLevel.sideDefCount)
        return;
    SideDef& sd = gLevel.sideDefs[side];
    auto apply = [](char* field, const char* name) {
        // The name "-" means that no texture is set; such a part stays empty instead of getting a
        // default.
        if (field[0] == '-' && field[1] == 0)
            return;
        SetFieldName8(field, name, 1);
    };
    apply(sd.upper, gTextureControl.dupUpper);
    apply(sd.lower, gTextureControl.dupLower);
    apply(sd.middle, gTextureControl.dupNormal);
}

void ApplyDefaultTextures(IndexNode* list, int which)
{
    if (!list)
        return;
    PushUndo(0);
    // In an edit mode that matches neither branch nothing is written, the counter stays equal and
    // the snapshot is dropped again.
    int32_t before = gObjEditChanges;
    for (IndexNode* n = list; n; n = n->next) {
        if (gEditMode == OBJ_SECTORS) {
            Sector* s = SectorAt(n);
            if (!s)
                continue;
            if (which == 0 || which == 1)
                SetFieldName8(s->ceilingFlat, gTextureControl.dupCeiling, 1);
            if (which == 0 || which == 2)
                SetFieldName8(s->floorFlat, gTextureControl.dupFloor, 1);
        } else if (gEditMode == OBJ_LINEDEFS && n->value < (uint32_t)gLevel.lineDefCount) {
            const LineDef& l = gLevel.lineDefs[n->value];
            if (which == 0 || which == 1)
                ApplyDefaultSideTextures(l.frontSide);
            if (which == 0 || which == 2)
                ApplyDefaultSideTextures(l.backSide);
        }
    }
    if (gObjEditChanges == before)
        DiscardUndo();
    ShowStatusChanged();
}

// One undo step per key; dropped again when nothing changed.
static void RunWithUndo(HWND window, void (*body)(HWND, int, IndexNode*), int id)
{
    // Tells FreeEditList whether the list was built just for this command or is one that must live
    // on.
    int temporary;
    IndexNode* list = BuildEditList(&temporary);
    if (!list)
        return;
    PushUndo(0);
    int32_t before = gObjEditChanges;
    body(window, id, list);
    if (gObjEditChanges == before)
        DiscardUndo();
    FreeEditList(&list, temporary);
}

// The pair number picks the plane and the parity picks the direction: 484 gives (484 - 482) / 2 =
// 1, the floor, and is even, so up; 487 gives 2, both, and is odd, so down. Other ids pass steps
// 0, which opens the height input.
static void HeightBody(HWND window, int id, IndexNode* list)
{
    // 482/483 ceiling, 484/485 floor, 486/487 both; 474 ceiling, 475 floor,
    // 476 both
    if (id >= 482 && id <= 487)
        ChangeSectorHeights(window,
                            (id - 482) / 2 == 0   ? 1
                            : (id - 482) / 2 == 1 ? 2
                                                  : 3,
                            list, 0, (id % 2 == 0) ? 1 : -1);
    else
        ChangeSectorHeights(window, id == 474 ? 1 : id == 475 ? 2 : 3, list, 0, 0);
}

// Things mode: every pair of height keys moves the things' heights, up on
// 482, 484 and 486, down on the others.
static void ThingHeightBody(HWND, int id, IndexNode* list) { StepThingHeights(id % 2 == 0 ? 1 : -1, list); }

static void LightBody(HWND window, int id, IndexNode* list)
{
    // Ids 488 and 490 raise the light, 489 and 491 lower it; 490 and above also pass force, which
    // skips the boundary question.
    int delta = gTextureControl.lightStep * (id == 488 || id == 490 ? 1 : -1);
    StepSectorLight(window, list, id >= 490, delta);
}

void SectorCommand(HWND window, int id)
{
    // Tested before the edit mode because these commands also serve linedefs. They bypass
    // RunWithUndo since ApplyDefaultTextures keeps its own undo step. Id 547 gives which 1, 548
    // gives 2 and 549 gives 0.
    if (id >= 547 && id <= 549) {
        int temporary;
        IndexNode* list = BuildEditList(&temporary);
        ApplyDefaultTextures(list, id == 549 ? 0 : id - 546);
        FreeEditList(&list, temporary);
    } else if (gEditMode == OBJ_THINGS && id >= 482 && id <= 487) {
        RunWithUndo(window, ThingHeightBody, id);
    } else if (gEditMode != OBJ_SECTORS) {
        return;
    } else if (id == 492) {
        // Passes the selection itself and not a built list: with nothing selected the scaling
        // covers every sector, not just the current one.
        ScaleSectorLight(window, gSelection);
    } else if (id >= 488 && id <= 491) {
        RunWithUndo(window, LightBody, id);
    } else {
        RunWithUndo(window, HeightBody, id);
    }
    if (gEditorState == 1 && gLevel.lineDefs)
        RedrawMap(window, nullptr, &gMapRect, 1, 0);
}
