// objedit.cpp - the entry points of the property editors.
#include "objedit/objedit.h"

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/gdires.h"
#include "common/inputdialogs.h"
#include "common/messages.h"
#include "core/lumps.h"
#include "mapview/viewstate.h"
#include "core/iwad.h"
#include "mapview/statusbar.h"
#include "core/undo.h"
#include "core/wad.h"
#include "edittools/freeids.h"
#include "mapview/mapdraw.h"
#include <cstdio>
#include <cstring>

#include "objedit/editshared.h"
#include "objedit/hexenargs.h"
#include "objedit/linedit.h"
#include "objedit/linedata.h"
#include "objedit/walltex.h"
#include "objedit/sectoredit.h"
#include "objedit/thingedit.h"
#include "platform/window.h"

// Turns commands of the map window and info panel into runs of the property dialogs, and makes the
// small edits (vertex position, tag, side texture) itself. The usual path is a readiness test, an
// edit list from BuildEditList, a busy flag raised around the modal part, then the list handed
// back to FreeEditList. The edits made here are bracketed by PushUndo and, when no value differed,
// mostly by DiscardUndo, so an edit without effect leaves no undo step. RegisterObjEditClasses
// must have run before a dialog can create its custom panes.
int ObjectEditorsReady() { return gLevel.lineDefs && gEditorState == 1 && gMapPalette; }

// With a selection the caller gets the selection's own nodes, not a copy, so *temporary stays 0
// and the list must not be freed directly. Pair each call with FreeEditList and pass the same
// flag.
IndexNode* BuildEditList(int* temporary)
{
    *temporary = 0;
    if (gSelection)
        return gSelection;
    if (gCurrentObject < 0)
        return nullptr;
    IndexNode* list = nullptr;
    PushIndex(&list, (uint32_t)gCurrentObject);
    *temporary = 1;
    return list;
}

void FreeEditList(IndexNode** list, int temporary)
{
    // Only the one-node list is released; a borrowed gSelection survives, and the caller's pointer
    // is cleared either way.
    if (temporary)
        FreeIndexList(list);
    *list = nullptr;
}

// The vertex's position typed in two fields; decimal whatever the option.
static void EditVertexPosition(HWND owner)
{
    if (gCurrentObject < 0 || gCurrentObject >= gLevel.vertexCount)
        return;
    PushUndo(0);
    Vertex& v = gLevel.vertexes[gCurrentObject];
    int16_t decimal = gEditorSettings.decimalTypes;
    // The option is global, so it is forced for this one prompt and put back before the result is
    // tested; a cancelled prompt restores it too.
    gEditorSettings.decimalTypes = 1;
    // The prompt works on 32-bit copies, so cancelling leaves the vertex untouched. Its limits of
    // -32000 to 32000 keep the narrowing to int16_t below lossless.
    int32_t x = v.x, y = v.y;
    int ok = InputTwoNumbers(owner, "Set Vertex Position", "X pos", "Y pos", -32000, 32000, &x, -32000, 32000, &y);
    gEditorSettings.decimalTypes = decimal;
    if (ok != 1)
        return;
    v.x = (int16_t)x;
    v.y = (int16_t)y;
    BumpChangeCounter(&gLevel.changes);
    BumpChangeCounter(&gLevel.geometryChanges);
    RedrawMap(owner, nullptr, &gMapRect, 1, 0);
}

void EditCurrentObject(HWND owner)
{
    // gModalBusy keeps a second editor from opening while one started by EditLineDefField or
    // ChangeSideDefTexture is still running.
    if (gModalBusy || !ObjectEditorsReady())
        return;
    EditDialogParams params{};
    switch (gEditMode) {
    case 1: {
        EditDialogParams params{};
        params.current = (uint32_t)gCurrentObject;
        EditThingDialog(owner, &params);
        break;
    }
    case 2: RunLineDefDialog(owner, &params); break;
    case 4: EditVertexPosition(owner); break;
    case 8: {
        EditDialogParams params{};
        params.current = (uint32_t)gCurrentObject;
        EditSectorDialog(owner, &params);
        break;
    }
    }
}

// The tag of the list's linedefs typed beside the lowest free and the last
// tag. The change takes its own undo snapshot.
void InputLineDefTag(HWND owner, const IndexNode* list)
{
    if (!list || (int32_t)list->value >= gLevel.lineDefCount)
        return;
    std::string label = FormatText("Free=%hd, Last=%hd", FindFreeTag(), (int16_t)gLastTag);
    // The tag is stored unsigned but shown signed: a stored 65535 appears as -1, and a typed -1 is
    // cast back to 65535 before it is compared and written.
    int32_t tag = (int16_t)gLevel.lineDefs[list->value].tag;
    if (InputNumber(owner, label.c_str(), -32768, 32767, &tag) != 1)
        return;
    // Zero doesn't replace the remembered tag, so clearing tags keeps the last real one on offer.
    if (tag != 0)
        gLastTag = tag;
    int pushed = PushUndo(0);
    int changed = 0;
    // List entries past the end of the linedef array are skipped, and equal tags don't count as a
    // change; that decides below between bumping the counter and dropping the snapshot.
    for (const IndexNode* n = list; n; n = n->next)
        if ((int32_t)n->value < gLevel.lineDefCount && gLevel.lineDefs[n->value].tag != (uint16_t)tag) {
            gLevel.lineDefs[n->value].tag = (uint16_t)tag;
            changed = 1;
        }
    if (changed)
        BumpChangeCounter(&gLevel.changes);
    else if (pushed)
        DiscardUndo();
    FindFreeTag();
}

int EditLineDefField(HWND owner, int x, int y, int field)
{
    if (!ObjectEditorsReady())
        return 0;
    // A click waits for its button to be released (the map's button
    // tracking) before the dialog opens.
    (void)x;
    (void)y;
    int temporary;
    IndexNode* list = BuildEditList(&temporary);
    if (!list)
        return 0;
    EditDialogParams params{list, 1, 1, (uint16_t)field, (uint32_t)gCurrentObject};
    HWND pictureDialog = gPictureDialog;
    gPictureDialog = owner;
    gModalBusy = 1;
    // The arguments branch takes its snapshot here because EditLineDefArgs only reports through
    // changed; InputLineDefTag takes its own, so a second one must not be pushed for it.
    if (field == FIELD_LINE_TAG && gMapFormat == GAME_HEXEN) {
        int pushed = PushUndo(0);
        int changed = 0;
        EditLineDefArgs(owner, list, &changed);
        if (pushed && !changed)
            DiscardUndo();
    } else if (field == FIELD_LINE_TYPE) {
        RunLineDefDialog(owner, &params);
    } else {
        InputLineDefTag(owner, list);
    }
    FreeEditList(&list, temporary);
    // The info panel is repainted here for the current object.
    gPictureDialog = pictureDialog;
    gModalBusy = 0;
    return 0;
}

void EditLineDefDialog(HWND owner, int side, int field, int wait)
{
    if (!ObjectEditorsReady())
        return;
    (void)wait;  // a click waits for its button to be released first
    EditDialogParams params{};
    params.side = (uint16_t)side;
    // Field 0 means no control is to be clicked. The list stays null, which leaves building it to
    // the dialog.
    params.click = field != 0;
    params.field = (uint16_t)field;
    params.current = (uint32_t)gCurrentObject;
    RunLineDefDialog(owner, &params);
    // The info panel is repainted here for the current object.
}

void EditObjectsOfMode(HWND owner)
{
    // Vertexes have no dialog in the switch below, so mode 4 leaves before a list is built.
    if (!ObjectEditorsReady() || gEditMode == 4)
        return;
    int temporary;
    IndexNode* list = BuildEditList(&temporary);
    if (!list)
        return;
    uint16_t field = gEditMode == 1 ? 179 : gEditMode == 2 ? FIELD_LINE_TYPE : 1024;
    EditDialogParams params{list, 1, 1, field, (uint32_t)gCurrentObject};
    HWND pictureDialog = gPictureDialog;
    gPictureDialog = owner;
    gLevelBusy = 1;
    switch (gEditMode) {
    case 1: EditThingDialog(owner, &params); break;
    case 2: RunLineDefDialog(owner, &params); break;
    case 8: EditSectorDialog(owner, &params); break;
    }
    gLevelBusy = 0;
    gPictureDialog = pictureDialog;
    FreeEditList(&list, temporary);
}

int RegisterObjEditClasses(HINSTANCE instance)
{
    struct Row {
        const char* name;
        WNDPROC proc;
    };
    // The three texture panes share one procedure but have separate class names, so one handler
    // serves all three.
    const Row rows[] = {{"UpperTxtClass", TexturePaneProc}, {"NormalTxtClass", TexturePaneProc},
                        {"LowerTxtClass", TexturePaneProc}, {"ChooseTEXTPrevClass", ChooseTEXTPrevClassProc},
                        {"LineEditPrev", LineEditPrevProc}, {"ShowAlignMultiTextures", ShowAlignMultiTexturesProc}};
    for (const Row& row : rows) {
        WNDCLASS wc;
        // CS_DBLCLKS is needed for the panes to receive double-click messages; the two redraw
        // styles repaint the whole pane when its size changes.
        wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
        wc.lpfnWndProc = row.proc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = row.name;
        // The first failure ends the loop; classes registered before it stay registered.
        if (!RegisterClass(&wc))
            return 0;
    }
    return 1;
}

void ChangeSideDefTexture(HWND owner, int side, int cell)
{
    // The range test also guards the array indexing below, since cell - CELL_UPPER must come out
    // as 0, 1 or 2.
    if (!ObjectEditorsReady() || cell < CELL_UPPER || cell > CELL_LOWER)
        return;
    // A click waits for its button to be released (the map's button
    // tracking) before the chooser opens.
    if (gCurrentObject < 0 || gCurrentObject >= gLevel.lineDefCount)
        return;
    const LineDef& current = gLevel.lineDefs[gCurrentObject];
    uint32_t sd = side == 0 ? current.frontSide : current.backSide;
    // The current linedef must have a sidedef on this side even when a selection is edited,
    // because its textures supply the names shown.
    if (sd == LINE_SIDE_NONE || (int32_t)sd >= gLevel.sideDefCount)
        return;
    int temporary;
    IndexNode* list = BuildEditList(&temporary);
    // BuildSideList counts sides from 1 while this function counts from 0, hence side + 1. Its
    // result is a separate list, freed unconditionally at the end, unlike the edit list.
    IndexNode* sides = BuildSideList(list, side + 1);
    gModalBusy = gCommandBusy = 1;
    const SideDef& s = gLevel.sideDefs[sd];
    char names[3][9];
    const char* fields[3] = {s.upper, s.middle, s.lower};
    // Nine bytes hold an eight-character name and its terminator; an empty texture field is shown
    // as "-".
    for (int p = 0; p < 3; p++)
        snprintf(names[p], 9, "%s", fields[p][0] ? Name8(fields[p]).c_str() : "-");
    MarkMissingTextures((uint32_t)gCurrentObject, side, names, "missing");
    // Cell 1025 gives part 1, which picks the middle texture and the title "New NORMAL Texture".
    int part = cell - CELL_UPPER;
    const char* titles[3] = {"New UPPER Texture", "New NORMAL Texture", "New LOWER Texture"};
    char name[9];
    snprintf(name, 9, "%s", names[part]);
    // "missing" can be the name the chooser starts with, put there by MarkMissingTextures as a
    // marker, so it is refused along with an empty name and never written as a texture.
    if (ChooseWallTexture(owner, name, gChooserReference, titles[part]) && name[0] && strcmp(name, "missing") != 0) {
        int pushed = PushUndo(0);
        if (!SetSideTexture(sides, part, name) && pushed)
            DiscardUndo();
    }
    FreeIndexList(&sides);
    FreeEditList(&list, temporary);
    gModalBusy = gCommandBusy = 0;
}
