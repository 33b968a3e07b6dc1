// objectcommands.cpp - the object commands of the dispatcher.
#include "shell/objectcommands.h"

#include <cmath>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/dlgutils.h"
#include "common/inputdialogs.h"
#include "mapview/inputpoll.h"
#include "common/msgdialog.h"
#include "common/msgwindow.h"
#include "common/utils_window.h"
#include "mapview/viewstate.h"
#include "core/clipboard.h"
#include "core/iwad.h"
#include "core/locate.h"
#include "core/memory.h"
#include "core/objcmds.h"
#include "mapview/statusbar.h"
#include "core/wad.h"
#include "core/undo.h"
#include "edittools/freeids.h"
#include "edittools/miscops.h"
#include "edittools/paste.h"
#include "edittools/prefab.h"
#include "edittools/tagjump.h"
#include "mapview/editmode.h"
#include "mapview/infobar.h"
#include "mapview/infokeys.h"
#include "mapview/mapdraw.h"
#include "mapview/pick.h"
#include "mapview/view.h"
#include "platform/window.h"
#include "shell/dispatch.h"
#include "shell/menus.h"

// Carries out the commands that copy, paste, mirror, select, tag and visit map objects. Most of
// them work on gSelection, a list of object numbers that has meaning only together with gEditMode,
// so a change of mode has to drop or convert the list. Copying, mirroring and prefab reads fill
// gCopyBuffer, and RunPasteMode brings its contents into the level under one undo snapshot. Prefab
// reads reach that step through a posted paste command, while mirroring calls it directly.
static void Redraw(HWND window) { RedrawMap(window, nullptr, &gMapRect, 1, 0); }

// --- copy, paste and the clipboard ---

void CopyCommand(HWND, int)
{
    if (!gSelection)
        return;
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    CopySelection(gCopyBuffer, &gLevel, gEditMode, gSelection, 0, 0, 203);
    // SetCursor returns null when no cursor was shown before; the arrow then takes the place of
    // the wait cursor.
    SetCursor(old ? old : LoadCursor(nullptr, IDC_ARROW));
}

// Whether a buffer holds what a paste in the current mode places: things
// in things mode, vertexes (the lines' ends) in the others.
static int BufferFitsMode(const ObjectSet* buffer)
{
    if (!buffer)
        return 0;
    return gEditMode == OBJ_THINGS ? buffer->thingCount > 0 : buffer->vertexCount > 0;
}

// The paste options kept between commands: tag mode, sector mode, the
// floor and ceiling adjustment, and the two mirror flags.
static int32_t sPasteTagMode, sPasteSectorMode, sPasteHeight, sMirrorHorizontal, sMirrorVertical;

// Runs a paste mode between the steps every paste takes: the undo
// snapshot (dropped again when nothing was placed), the added objects
// selected, the level's bounds.
static void RunPasteMode(HWND window, int (*mode)(ObjectSet*, int16_t, uint16_t, uint16_t), int16_t height,
                         uint16_t sectorMode, uint16_t tagMode)
{
    PushUndo(1);
    SetCursor(LoadCursor(gInstance, "CURSOR_SELECT"));
    gToolRunning = 1;
    // Called with 1 before the paste and with 2 after it, so the objects that came in between can
    // be told from the old ones; nothing else may add objects in this stretch.
    TrackNewObjects(&gLevel, 1);
    // A result of 0 means nothing was placed, and the snapshot taken above is then dropped so that
    // undo gets no empty step.
    int placed = mode(&gLevel, height, sectorMode, tagMode);

    if (placed)
        TrackNewObjects(&gLevel, 2);
    else
        DiscardUndo();
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    ComputeLevelBounds(&gLevel);
    gToolRunning = 0;
    Redraw(window);
    RefreshStatusBar();
}

void PasteCommand(HWND window, int id)
{
    if (!gLevel.lineDefs)
        return;
    int fromClipboard = id == 9207;
    if (fromClipboard) {
        // Read before the options are asked for, so an empty clipboard is reported without a
        // dialog first.
        if (!ReadClipboardObjects(0)) {
            ReportWindowsClipboardEmpty();
            return;
        }
        // Presets the dialog to keep the tags. The variable is shared with the ordinary paste, so
        // that one starts from this choice next time too.
        sPasteTagMode = TAGS_KEEP;
    } else if (!BufferFitsMode(gCopyBuffer) && !gSelection) {
        ReportClipboardEmpty();
        return;
    }
    // Cancelling ends the command before the selection is copied or an undo snapshot is taken.
    if (!InputPasteTagOptions(window, &sPasteTagMode, &sPasteSectorMode, &sPasteHeight))
        return;
    // A selection goes before whatever the buffer held: it is copied over it and then freed, so
    // that the pasted objects can become the new selection.
    if (!fromClipboard && gSelection) {
        CopySelection(gCopyBuffer, &gLevel, gEditMode, gSelection, 0, 0, 204);
        FreeSelectionLists();
    }
    RunPasteMode(window, fromClipboard ? PasteClipboardMode : PasteMode, (int16_t)sPasteHeight,
                 (uint16_t)sPasteSectorMode, (uint16_t)sPasteTagMode);
}

// The linedefs with a side facing one of the listed sectors.
static IndexNode* LinesFacingSectors(const IndexNode* sectors)
{
    IndexNode* lines = nullptr;
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        // A line is listed once even if both its sides face listed sectors, because the loop stops
        // at the first match. Missing sides and side numbers outside the level are passed over
        // before the side is read. The caller owns the returned list.
        for (uint32_t sd : {l.frontSide, l.backSide})
            if (sd != LINE_SIDE_NONE && sd < (uint32_t)gLevel.sideDefCount &&
                IndexListContains(sectors, gLevel.sideDefs[sd].sector)) {
                PushIndex(&lines, (uint32_t)i);
                break;
            }
    }
    return lines;
}

void MirrorCommand(HWND window, int)
{
    if (!gLevel.lineDefs)
        return;
    // Without a selection the command goes on only if the buffer's originTag is 205, the value the
    // copy below hands to CopySelection, so an ordinary copy is not mirrored by accident.
    if ((!gSelection && gCopyBuffer->originTag != 205) || gEditMode == OBJ_THINGS || gEditMode == OBJ_VERTEXES) {
        MessageWindow(window, MSGW_HELP, "Mirror Help", "Use Mirror in LineDef or Sector Mode only", "",
                      "Select the Sectors or LineDefs to mirror and", "then use this command.", (const char*)nullptr);
        return;
    }
    if (!InputPasteMirrorTagOptions(window, &sMirrorHorizontal, &sMirrorVertical))
        return;
    if (gSelection) {
        if (gEditMode == OBJ_SECTORS) {
            // The line list must be built before FreeSelectionLists, since it is worked out from
            // the selected sectors. List and mode then change together, because the numbers now
            // name linedefs.
            IndexNode* lines = LinesFacingSectors(gSelection);
            FreeSelectionLists();
            gSelection = lines;
            gEditMode = OBJ_LINEDEFS;
        }
        // The mirror lands on the sectors of the original: its sides keep
        // their sector numbers.
        CopySelection(gCopyBuffer, &gLevel, OBJ_LINEDEFS, gSelection, 0, 1, 205);
    }
    FreeSelectionLists();
    // The mirroring is done on the copy buffer, so the original objects in the level stay as they
    // are.
    if (sMirrorHorizontal || sMirrorVertical)
        MirrorObjectSet(gCopyBuffer, sMirrorVertical, sMirrorHorizontal);
    // Needed when the buffer is used without a selection: the mode may still be sectors then,
    // while the buffer holds lines.
    gEditMode = OBJ_LINEDEFS;
    // No options are asked for here: height 0, with floor and ceiling levels and tags kept.
    RunPasteMode(window, PasteMode, 0, SECTORS_KEEP_LEVELS, TAGS_KEEP);
}

// --- prefabs ---

// Runs a prefab read into the emptied copy buffer with the pointer put back
// afterwards; a prefab read is placed by the paste command.
static void ReadPrefabThenPaste(HWND window, int (*read)(HWND, int), int arg)
{
    POINT pointer{};
    GetCursorPos(&pointer);
    // Remembered because the selection is freed before the read; if the read then fails, the map
    // is redrawn only when there was a selection to unmark.
    int hadSelection = gSelection != nullptr;
    FreeSelectionLists();
    // Whatever was copied before is gone from here on, even if the read brings nothing.
    InitObjectSet(gCopyBuffer);
    int loaded = read(window, arg);
    RestoreCursorIfEnabled(pointer.x, pointer.y);
    if (loaded)
        PostMessage(window, WM_COMMAND, 204, 0);
    else if (hadSelection)
        Redraw(window);
}

// Gives OpenPrefabPwad the signature ReadPrefabThenPaste expects; the number is not used.
static int OpenPrefabIntoCopyBuffer(HWND window, int) { return OpenPrefabPwad(window, gCopyBuffer, 1); }

void OpenPrefabCommand(HWND window, int)
{
    if (gLevel.lineDefs)
        ReadPrefabThenPaste(window, OpenPrefabIntoCopyBuffer, 0);
}

void PrefabSlotCommand(HWND window, int id)
{
    if (!gLevel.lineDefs)
        return;
    ReadPrefabThenPaste(window, ChangePrefabSlot, id);
    // The labels come from the slot names, so the menu is rebuilt whether or not the read
    // succeeded.
    BuildPrefabMenu();
}

void SavePrefabCommand(HWND window, int)
{
    if (!gLevel.lineDefs)
        return;
    // A selection replaces the buffer's contents before saving; without one, the last copied
    // objects are saved.
    if (gSelection) {
        CopySelection(gCopyBuffer, &gLevel, gEditMode, gSelection, 0, 0, 1062);
        FreeSelectionLists();
        Redraw(window);
    }
    // The test counts vertexes, so a buffer holding only things is reported as nothing to save.
    if (gCopyBuffer->vertexCount > 0)
        SavePrefabPwad(window, gCopyBuffer);
    else
        MessageWindow(window, 0x8001, "SavePrefab", "Nothing to Save!", "Select Lines or Sectors",
                      (const char*)nullptr);
}

void ClipboardCopyCommand(HWND, int)
{
    if (!gSelection)
        return;
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    CopyToClipboard(&gLevel, gEditMode, gSelection);
    SetCursor(old ? old : LoadCursor(nullptr, IDC_ARROW));
}

void ClipboardViewCommand(HWND window, int id)
{
    if (id == 208)
        ViewCopyBuffer(window);
    else
        ViewWindowsClipboard(window);
}

// --- selection ---

void CloneCommand(HWND window, int) { CloneFirstSelected(window, nullptr); }

int TakeFlatKey(HWND window, int key)
{
    // Returns 1 when the sector panel took the key, and the caller must then skip its own action:
    // in ClearSelectionCommand the selection survives.
    if (!CopyFlatInSectorPanel(window, key))
        return 0;
    RefreshInfoPanel(window, gCurrentObject);
    ShowStatusChanged();
    return 1;
}

void ClearSelectionCommand(HWND window, int)
{
    if (TakeFlatKey(window, 'C'))
        return;
    ResetCurrentObject(window, 0, 0, 1, 1);
    RefreshStatusBar();
    ClearTagJumpState();
}

void SelectSameTypeCommand(HWND window, int)
{
    if (gEditMode != OBJ_THINGS || !gLevel.things)
        return;
    // The type comes from the first listed thing, or from the current one when nothing is
    // selected. With neither, the range check below ends the command.
    int32_t first = gSelection ? (int32_t)gSelection->value : CurrentObjectIndex();
    if (first < 0 || first >= gLevel.thingCount)
        return;
    gCurrentObject = first;
    FreeSelectionLists();
    uint16_t type = gLevel.things[first].type;
    for (int32_t i = gLevel.thingCount - 1; i >= 0; i--)
        if (gLevel.things[i].type == type)
            PushIndex(&gSelection, (uint32_t)i);
    Redraw(window);
}

// Alt+T: one tag for every listed linedef or sector (no undo snapshot).
void SetTagCommand(HWND window, int)
{
    if (gEditMode != OBJ_LINEDEFS && gEditMode != OBJ_SECTORS)
        return;
    // Stands in for a selection when only a current object exists, so the loop below serves both
    // cases. It stays null when gSelection is used, and only this temporary list is freed at the
    // end.
    IndexNode* own = nullptr;
    const IndexNode* list = gSelection;
    if (!list && CurrentObjectIndex() >= 0) {
        PushIndex(&own, (uint32_t)gCurrentObject);
        list = own;
    }
    if (!list)
        return;
    bool lines = gEditMode == OBJ_LINEDEFS;
    // Brings gFreeIdStats up to date for the prompt; the second call, after the change, takes the
    // new tags into account.
    FindFreeTag();
    char prompt[64];
    snprintf(prompt, sizeof prompt, "Free=%hd, Last=%hd", gFreeIdStats.freeTag, (int16_t)gLastTag);
    // Linedef tags in the Hexen format are limited to 0 to 255; all others take the signed 16-bit
    // range.
    int32_t low = lines && gMapFormat == GAME_HEXEN ? 0 : -32768,
            high = lines && gMapFormat == GAME_HEXEN ? 255 : 32767;
    uint16_t first = lines ? gLevel.lineDefs[list->value].tag : gLevel.sectors[list->value].tag;
    // A stored 65535 is offered as -1 outside the Hexen linedef case, which matches the range
    // allowed above; the cast back on storing gives 65535 again.
    int32_t value = lines && gMapFormat == GAME_HEXEN ? first : (int16_t)first;
    if (InputNumber(window, prompt, low, high, &value)) {
        for (const IndexNode* n = list; n; n = n->next) {
            uint16_t& tag = lines ? gLevel.lineDefs[n->value].tag : gLevel.sectors[n->value].tag;
            // Objects that already have the tag are not counted as changes.
            if (tag != (uint16_t)value) {
                tag = (uint16_t)value;
                BumpChangeCounter(&gLevel.changes);
            }
        }
        // 0 is not remembered, so clearing tags leaves the last real tag in the next prompt.
        if (value != 0)
            gLastTag = value;
        RefreshInfoPanel(window, gCurrentObject);
        ShowStatusChanged();
        FindFreeTag();
    }
    FreeIndexList(&own);
}

// --- going to objects ---

void StepObjectCommand(HWND window, int id)
{
    // The key "N" over a texture box of the info panel goes there instead.
    if (id == 303 && RouteKeyToTextureBox(window, 'N'))
        return;
    int32_t count = ObjectCountOfMode(gEditMode);
    int32_t n = CurrentObjectIndex();
    // Both directions wrap around. Of 10 objects, 9 steps forward to 0 and 0 steps back to 9; with
    // no current object (-1) forward gives 0 and back gives 9. An empty level gives -1 either way,
    // and the view is then not moved.
    if (id == 303)
        n = count <= 0 ? -1 : (n + 1 >= count ? 0 : n + 1);
    else
        n = n <= 0 ? count - 1 : n - 1;
    gCurrentObject = n;
    if (n >= 0)
        CenterViewOnObject((int16_t)gEditMode, n, 1);
    Redraw(window);
}

void JumpToObjectCommand(HWND window, int)
{
    uint16_t before = gEditMode;
    int32_t n = InputObjectNumber(window, gEditMode);
    if (n < 0)
        return;
    // The dialog's buttons may have chosen another type: GoToObject
    // changes the mode itself, dropping the selection of the old one.
    uint16_t chosen = gEditMode;
    gEditMode = before;
    GoToObject(window, chosen, (uint32_t)n);
    RefreshStatusBar();
}

// --- bookmarks ---

static void SetBookmark(int n)
{
    Bookmark& b = gBookmarks[n];
    POINT p{0, 0};
    GetCursorPos(&p);
    b.gameKind = (int16_t)gGameKind;
    b.slot = gCurrentFile.slotNumber;
    b.editMode = gEditMode;
    // Without a current object this stores -1 as an unsigned number; GoToBookmark casts it back
    // before checking it.
    b.object = (uint32_t)gCurrentObject;
    b.screenX = p.x;
    b.screenY = p.y;
    b.originX = (int32_t)gViewOriginX;
    b.originY = (int32_t)gViewOriginY;
    b.scale = gMapScale;
    PlayEventSound(gEditorSettings.swish1Sound);
    // Lets the matching "Goto" entry become available at once.
    UpdateSearchMenu();
}

static void GoToBookmark(HWND window, int n)
{
    const Bookmark& b = gBookmarks[n];
    // An editMode of 0 marks a bookmark that was never set. The object is checked as well, since
    // it may have been deleted after the bookmark was made.
    if (!b.editMode || !IsValidObject((int16_t)b.editMode, (int32_t)b.object)) {
        PlayEventSound(gEditorSettings.toolBarBusySound);
        return;
    }
    // A bookmark of another mode drops the selection, which names objects
    // of the old one.
    ResetCurrentObject(window, 1, 1, b.editMode != gEditMode, 0);
    gMapScale = b.scale;
    UpdateZoomClasses(gMapScale);
    // Set only after ResetCurrentObject, which thus still runs in the mode the old selection
    // belongs to.
    gEditMode = b.editMode;
    SetViewOrigin(b.originX, b.originY, 0);
    // Both are set, so no number from the old mode is left behind as the previous object.
    gCurrentObject = gPrevCurrentObject = (int32_t)b.object;
    Redraw(window);
    RefreshStatusBar();
    double x, y;
    // The pointer goes to where the object is now, even if it has moved since. The conversion
    // depends on the scale and origin restored above, so it must come after them; the saved screen
    // point serves only when no position can be found.
    if (GetObjectPosition((int16_t)b.editMode, (int32_t)b.object, &x, &y))
        SetCursorClientPos(gMainWindow, MapToScreenX(x), MapToScreenY(y));
    else
        SetCursorPos(b.screenX, b.screenY);
}

void BookmarkCommand(HWND window, int id)
{
    // Ids from 7020 go to a bookmark and those from 7000 set one: 7003 sets bookmark 3 and 7023
    // returns to it.
    if (id >= 7020)
        GoToBookmark(window, id - 7020);
    else
        SetBookmark(id - 7000);
}
