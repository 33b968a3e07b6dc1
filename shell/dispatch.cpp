// dispatch.cpp - the command table and the commands the shell carries out
// itself: files, levels and projects, menus, help, grid steps and display
// switches.
#include "shell/dispatch.h"
#include "shell/about.h"
#include "shell/calculator.h"
#include "shell/tips.h"
#include "shell/titleshow.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/appstate.h"
#include "common/controlchoose.h"
#include "common/controlio.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/gdires.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "common/programdir.h"
#include "common/utils_window.h"
#include "checks/checker.h"
#include "checks/statistics.h"
#include "core/coresettings.h"
#include "core/filechoosers.h"
#include "core/iwad.h"
#include "core/projectwads.h"
#include "core/wadchoosers.h"
#include "common/openpreview.h"
#include "core/undo.h"
#include "mapview/statusbar.h"
#include "core/wad.h"
#include "core/levelconfirm.h"
#include "mapview/inputpoll.h"
#include "mapview/viewstate.h"
#include "mapview/editmode.h"
#include "mapview/mapdraw.h"
#include "mapview/palette.h"
#include "mapview/ruler.h"
#include "shell/mapinput.h"
#include "mapview/viewer3d.h"
#include "mapview/objcommands.h"
#include "edittools/toolframe.h"
#include "mapview/view.h"
#include "mapview/infobar.h"
#include "pictures/browser.h"
#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "shell/propertycommands.h"
#include "shell/objectcommands.h"
#include "lumps/lumpviewer.h"
#include "lumps/openhook.h"
#include "lumps/printing.h"
#include "shell/options.h"
#include "lumps/scriptmenu.h"
#include "lumps/wadbuild.h"
#include "lumps/wadgroup.h"
#include "objedit/sectorcmds.h"
#include "objedit/thingmask.h"
#include "shell/editstart.h"
#include "shell/levelcmds.h"
#include "shell/mainwindow.h"
#include "shell/menus.h"
#include "shell/savecommands.h"
#include "shell/toolbardialogs.h"
#include "shell/toolcommands.h"
#include "shell/usertools.h"
#include "shell/wadlist.h"
#include "shell/winmain.h"
#include "mapview/objecttip.h"
#include "mapview/toolbars.h"

// Carries out the shell's commands by number. DispatchCommand finds the row of an id in
// kCommandTable, refuses it when a running command, a waiting tool or the lack of a level forbids
// it, and otherwise calls the row's handler with gCommandBusy set. The handlers here that load
// another level ask about unsaved changes first, put their work between BeginLevelChange and
// EndLevelChange, and hand over to StartEditing. A follow-up command that would be refused while
// its sender runs is posted as WM_COMMAND instead of being called.
Bookmark gBookmarks[BOOKMARK_COUNT];
// The path the open dialog proposes. RecentFileCommand and WadGroupCommand write it before the
// dialog opens, and it keeps the last choice, so a reposted open command proposes the same file
// again.
char gOpenPwadPath[260];

// Both are cleared byte by byte, so Bookmark has to stay a plain struct without constructors or
// owned memory.
void ResetDispatchState()
{
    memset(gBookmarks, 0, sizeof gBookmarks);
    memset(gOpenPwadPath, 0, sizeof gOpenPwadPath);
}

static void PlayClick() { PlayEventSound(gEditorSettings.click1Sound); }

static void PlayBusy() { PlayEventSound(gEditorSettings.toolBarBusySound); }

// The map repainted and the status bar brought up to date, when a level is
// open.
static void RedrawAndStatus(HWND window)
{
    // Commands that need no level can get here too, so both the editor state and the linedefs are
    // tested before the map is drawn.
    if (gEditorState != 1 || !gLevel.lineDefs)
        return;
    RedrawMap(window, nullptr, &gMapRect, 1, 0);
    RefreshStatusBar();
}

static void ClearUndo() { ClearUndoStack(); }

// The flags of the commands that replace the level, around their work.
static void BeginLevelChange()
{
    // gModalBusy makes RefusedWhileBusy turn away commands marked CMD_REPLACES until
    // EndLevelChange. gSkipLevelChoice is not among the flags EndLevelChange clears;
    // OpenPwadCommand clears it itself when its dialog is cancelled.
    gLevelBusy = 1;
    gModalBusy = 1;
    gSkipLevelChoice = 1;
    gAutosaveMinuteCount = 0;
    StoreViewOrigin();
}

static void EndLevelChange()
{
    // The flags are set to 0, not put back to earlier values, so Begin and End pairs must not be
    // nested. Each way out after BeginLevelChange has to come through here, or later level
    // commands stay refused.
    gLevelBusy = 0;
    gModalBusy = 0;
}

// --- files, levels and the editor ---

static void StartCommand(HWND window, int id)
{
    if (id == CMD_FIRST_RUN)
        RunFirstRunStart(window);
    else
        RunNormalStart(window);
}

static void EditLevelCommand(HWND window, int id)
{
    // Asked before any state is touched, so a refusal leaves the level, the flags and the undo
    // steps as they were.
    if (!ConfirmDiscardChanges(window, nullptr))
        return;
    // Level names are 8 bytes without a sure terminator, hence memcpy and not a string copy.
    // ChooseLevel works on this copy, so a cancelled choice leaves gLevelToEdit alone.
    char name[8];
    memcpy(name, gLevelToEdit, 8);
    LevelBefore before;
    // Noted before the level changes, because StartEditing gets it as the record of what was open
    // until now.
    NoteLevelBefore(&before);
    BeginLevelChange();
    if (ChooseLevel(name, 0)) {
        memcpy(gLevelToEdit, name, 8);
        memcpy(gProject.levelName, name, 8);
        // Id 1022 edits an existing level and 1023 makes a new one; the comparison passes that
        // difference on as a flag.
        StartEditing(window, id == 1023, 0, &before);
    }
    EndLevelChange();
}

static void CloseAllFilesCommand(HWND window, int)
{
    if (!ConfirmDiscardChanges(window, nullptr))
        return;
    BeginLevelChange();
    // The undo steps belong to the level that is about to go, so they are dropped along with the
    // files.
    ClearUndo();
    ClearProjectFiles(window);
    // Starts empty, since the level edited so far came from files that are now closed. For the
    // same reason StartEditing gets no LevelBefore here. A cancelled choice skips StartEditing.
    char name[8] = {};
    if (ChooseLevel(name, 1)) {
        memcpy(gProject.levelName, name, 8);
        StartEditing(window, 0, 0);
    }
    EndLevelChange();
}

// The open dialog on gOpenPwadPath in the project's PWAD folder; it reads
// the chosen WAD's first level into gPickedLevelName and its format.
static int ChooseOpenPwadFile(HWND window)
{
    // Cleared before the dialog, so that a file without a level is not credited with the level
    // picked from an earlier file.
    memset(gPickedLevelName, 0, sizeof gPickedLevelName);
    gPickedLevelFormat = 0;
    // The path buffer has 260 bytes, and 259 leaves room for the terminator. An empty project
    // folder is passed as null, not as an empty path.
    int chosen = OpenInputFileDialog(window, "Open PWAD", gOpenPwadPath, 259, 1712,
                                     gProject.pwadDir[0] ? gProject.pwadDir : nullptr) != nullptr;
    // A file dialog can change the current directory; this goes back to the program's own, whether
    // or not a file was chosen.
    EnterProgramDir();
    return chosen;
}

// Asks whether to switch projects for a level of the other format; 1 when
// the user said Yes.
static int AskSwitchProject(HWND window, int levelFormat)
{
    // Format 1 is DOOM and 2 is HEXEN. A level that fits the project, or a format of 0, brings no
    // question and the answer 0.
    int projectHexen = gMapFormat == GAME_HEXEN;
    if (levelFormat == 2 && !projectHexen)
        return ConfirmYesNo(window, "HEXEN format Level and you are editing DOOM levels\n"
                                    "Do you want to switch Projects?");
    if (levelFormat == 1 && projectHexen)
        return ConfirmYesNo(window, "DOOM format Level and you are editing HEXEN levels\n"
                                    "Do you want to switch Projects?");
    return 0;
}

static void OpenPwadCommand(HWND window, int)
{
    if (!ConfirmDiscardChanges(window, nullptr))
        return;
    LevelBefore before;
    NoteLevelBefore(&before);
    BeginLevelChange();
    if (!ChooseOpenPwadFile(window)) {
        // Set by BeginLevelChange for a level change that is not going to happen now.
        gSkipLevelChoice = 0;
        EndLevelChange();
        return;
    }
    // Copied out of the globals, which the next run of the file dialog clears. An empty first byte
    // means that the file holds no level.
    char picked[8];
    memcpy(picked, gPickedLevelName, 8);
    int format = gPickedLevelFormat;
    int found = picked[0] != 0;
    if (found && AskSwitchProject(window, format)) {
        // The project chooser, then this dialog again, once this command
        // has ended.
        EndLevelChange();
        // Both commands are marked CMD_REPLACES, so a direct dispatch would be refused while
        // gCommandBusy is set. Posted, they run in this order: first the project chooser, then the
        // open dialog, with gOpenPwadPath still naming the file.
        PostMessage(window, WM_COMMAND, 1065, 0);
        PostMessage(window, WM_COMMAND, 1025, 0);
        return;
    }
    // Kept because the new names are written before AddWadToProject can refuse the file.
    char oldLevel[8], oldProjectLevel[8];
    memcpy(oldLevel, gLevelToEdit, 8);
    memcpy(oldProjectLevel, gProject.levelName, 8);
    // A file without a level, such as one with only pictures, leaves the level names and the view
    // as they are. With a level, the old view origin means nothing on the new map.
    if (found) {
        ClearViewOrigin();
        memcpy(gLevelToEdit, picked, 8);
        memcpy(gProject.levelName, picked, 8);
    }
    // The file enters the recent list before it is loaded, so it is listed even when the project
    // refuses it. The menu is rebuilt to show the changed list.
    AddRecentPwad(gOpenPwadPath);
    BuildFileMenu();
    // 1 when the file is not open yet. Opening a file that is already loaded gives 0, and
    // addedPwad then stays unset, so the record does not claim a file this command did not bring
    // in.
    int added = !FindOpenWadByName(gOpenPwadPath);
    if (!AddWadToProject(gOpenPwadPath, added)) {
        // Refused (reported): the level open before stays.
        memcpy(gLevelToEdit, oldLevel, 8);
        memcpy(gProject.levelName, oldProjectLevel, 8);
    } else if (added) {
        before.addedPwad = gOpenPwadPath;
    }
    // The number of the current object belongs to the level being left.
    gCurrentObject = 0;
    // Reached after a refusal too, with the old names put back, so that the former level is
    // started again.
    StartEditing(window, 0, 0, &before);
    EndLevelChange();
}

// Group (139) and Ungroup (140); a group the user reloads replaces the
// loaded files and is proposed by the open dialog.
static void WadGroupCommand(HWND window, int id)
{
    if (id == 140) {
        UngroupPwads(window);
        return;
    }
    char path[260];
    // A result of 2 means that the user wants the group reloaded; path holds its file then.
    if (GroupPwads(window, path, sizeof path) != 2)
        return;
    CloseAllFilesCommand(window, 1024);
    snprintf(gOpenPwadPath, sizeof gOpenPwadPath, "%s", path);
    // The open command is marked CMD_REPLACES and would be refused inside this one, so it is
    // posted and finds the path written just above.
    PostMessage(window, WM_COMMAND, 1025, 0);
}

static void MakeIwadCommand(HWND window, int) { MakeIwad(window); }

// The id counts up from RECENT_FIRST_ID, one per slot, and DispatchCommand has already turned away
// an empty slot. The open dialog still appears, with the recent file proposed.
static void RecentFileCommand(HWND window, int id)
{
    snprintf(gOpenPwadPath, sizeof gOpenPwadPath, "%s", gRecentPwadList[id - RECENT_FIRST_ID]);
    OpenPwadCommand(window, 1025);
}

static void CloseOneFileCommand(HWND window, int)
{
    if (!ConfirmDiscardChanges(window, nullptr))
        return;
    // chosen starts at -1, so a list closed without a choice fails the range test below.
    WadlistParams params{"Select File to Reset", -1};
    if (!ShowWadlist(window, &params) || params.chosen < 0 || params.chosen >= gProjectWadCapacity)
        return;
    char path[260];
    // A copy, so that the name does not hang on a slot of the list from which the file is being
    // removed.
    snprintf(path, sizeof path, "%s", gProjectWadList[params.chosen]);
    BeginLevelChange();
    if (RemoveProjectFile(window, path, 0, 1))
        StartEditing(window, 0, 0);
    EndLevelChange();
}

// 1067-1069: the picture, sound and MIDI choosers; their preview pane
// shows or plays the file (the sound and MIDI ones tell a silent machine
// why).
static void ViewFileCommand(HWND window, int id)
{
    if (id == 1067)
        ChooseImageFile(window);
    else if (id == 1068)
        ViewSoundFile(window);
    else
        ViewMidiFile(window);
}

// F6 and F7: the script and the lump tool menus, modal.
static void ToolMenuCommand(HWND window, int id)
{
    if (id == 1006)
        DialogBoxParam(GetProgramInstance(), "HexenDevelopment", window, HexenDevelopmentDlgProc, 0);
    else
        DialogBoxParam(GetProgramInstance(), "LumpManage", window, LumpManageDlgProc, 0);
}

static void ScriptCommand(HWND window, int id) { DoScriptCommand(window, (int16_t)id); }

static void LumpToolCommand(HWND window, int id) { DoLumpManageCommand(window, (int16_t)id); }

static void PrintCommand(HWND window, int id)
{
    // The table sends 136, 145 and 146 here; the last of these is the page setup in the final
    // branch.
    if (id == 136)
        PrintMap(window);
    else if (id == 145)
        PrintSetup(window);
    else
        ShowPageSetup(window);
}

static void ViewLumpCommand(HWND window, int) { ShowLumpViewer(window); }

static void ViewActiveFilesCommand(HWND window, int)
{
    WadlistParams params{nullptr, -1};
    ShowWadlist(window, &params);
}

static void ResetRecentCommand(HWND, int)
{
    // Clearing the list does not touch the menu, so the File menu is built again or it would go on
    // showing the old entries.
    ClearRecentPwads();
    BuildFileMenu();
}

static void ChangeProjectCommand(HWND window, int) { ChangeProject(window); }
static void OptionsCommand(HWND window, int) { OpenOptionsSheet(window); }

static void ExitCommand(HWND window, int) { ExitEditorCommand(window); }

// --- checks ---

static void CheckLevelCommand(HWND window, int)
{
    // Marks the level as in use while the checker is open. The map and status are redrawn only
    // after the flag is down again, since the checker may have led to changes.
    gLevelBusy = 1;
    OpenErrorChecker(window);
    gLevelBusy = 0;
    RedrawAndStatus(window);
    ShowStatusChanged();
}

static void CheckOptionsCommand(HWND window, int) { OpenCheckOptions(window); }
static void StatisticsCommand(HWND window, int) { ShowLevelStatistics(window); }

// --- the resource browser's pick ---

// A pick handed to the main window: a flat goes to every listed sector (the
// ceiling when the pointer was left of the info panel's flat boundary), a
// thing type to every listed thing; then the map and the status follow.
static void BrowserPickCommand(HWND window, int)
{
    switch (gBrowserState.mode) {
    case BROWSE_FLATS:
        if (gEditMode == OBJ_SECTORS && gLevel.sectors) {
            // The pointer position decides which field changes: at or left of the right edge of
            // the panel's ceiling picture it is the ceiling, beyond it the floor.
            const int ceiling = gCursorScreenPos.x <= gInfoHot.ceilingFlat.right;
            for (IndexNode* n = gSelection; n; n = n->next) {
                // A number at or past the sector count is skipped, as it would index beyond the
                // array.
                if ((int32_t)n->value >= gLevel.sectorCount)
                    continue;
                Sector& s = gLevel.sectors[n->value];
                char* field = ceiling ? s.ceilingFlat : s.floorFlat;
                // Flat names in a sector are 8 bytes filled up with zeros and have no terminator
                // at full length. The padding makes the comparison of all 8 bytes valid: "SLIME"
                // becomes 5 letters and 3 zeros.
                char padded[8] = {};
                memcpy(padded, gBrowsedFlatName, strnlen(gBrowsedFlatName, 8));
                // A sector that already has the flat is left alone and does not raise the change
                // counter. Picking a flat for 5 sectors, 2 of which have it, raises the counter by
                // 3.
                if (memcmp(field, padded, 8) != 0) {
                    memcpy(field, padded, 8);
                    BumpChangeCounter(&gLevel.changes);
                }
            }
        }
        RedrawAndStatus(window);
        break;
    case BROWSE_THINGS:
        if (gEditMode == OBJ_THINGS && gLevel.things) {
            for (IndexNode* n = gSelection; n; n = n->next)
                if ((int32_t)n->value < gLevel.thingCount)
                    gLevel.things[n->value].type = gBrowsedThingType;
            // Raised once for the whole pick, not once per thing as it is per sector above.
            BumpChangeCounter(&gLevel.changes);
        }
        RedrawAndStatus(window);
        break;
    // This pick changes no level data here; the info panel is drawn again for the current object.
    case BROWSE_TEXTURES: RefreshInfoPanel(window, gCurrentObject); break;
    }
    ShowStatusChanged();
}

// --- undo ---

static void UndoCommand(HWND window, int id)
{
    // Id 201 is undo, and 199, the other id sent here, is redo. Both report whether there was a
    // step to take.
    int done = id == 201 ? Undo() : Redo();
    if (done) {
        // The step may have moved, added or removed objects, so the bounds are worked out anew and
        // the current object is reset, as its number may no longer fit.
        ComputeLevelBounds(&gLevel);
        ResetCurrentObject(window, 1, 1, 1, 1);
        ShowStatusChanged();
        return;
    }
    // Explains a failed step when undo is switched off. With undo on and no step left, nothing is
    // shown.
    if (!gEditorSettings.undoEnabled)
        MessageWindow(window, MSGW_INFO_CENTERED, "Undo", "Undo Option Not Set!", (const char*)nullptr);
}

// --- menus and help ---

// No CD player can be built here: the command says so rather than doing
// nothing.
static void NoCdPlayerCommand(HWND, int) { ShowStatusToolText("No CD player is available on this system"); }

static void FindMenuCommand(HWND window, int) { ShowFindMenu(window); }
// The menu bar's Misc popup follows the edit mode (the map keys and the
// jumps change it too), so F8 shows the one of the mode in force.
static void MiscMenuCommand(HWND window, int)
{
    SetMiscMenuForMode(gEditMode);
    ShowMiscMenu(window);
}
static void PrefabMenuCommand(HWND window, int) { ShowPrefabMenu(window); }
static void QuakeMenuCommand(HWND window, int id)
{
    if (id == 1142)
        TrackQuakeMenuMode1(window);
    else
        TrackQuakeMenuMode2(window);
}

static void CalculatorCommand(HWND window, int) { OpenCalculator(window); }

// The About box over the title show's scene and song.
static void AboutCommand(HWND window, int)
{
    PaintTitleShow(window, 0, 0, 1);
    OpenAboutBox(window);
}

// A user tool runs (or its settings are changed); the menu shows a changed
// description at once.
static void UserToolCommand(HWND window, int id)
{
    RunUserTool(window, id, 1);
    BuildUserToolMenu();
}

// Id 911 opens the tips and 914 the tutorial; 1298, which the tips dialogs send, closes them.
static void TipsCommand(HWND window, int id)
{
    if (id == 911)
        OpenTipsWindow(window);
    else if (id == 914)
        OpenTutorialWindow(window);
    else
        CloseTipsWindows();
}

// The screen saver on command; the map comes back after the first input.
static void ScreenSaverCommand(HWND window, int)
{
    PaintTitleShow(window, 0, 1, 1);
    InvalidateRect(window, nullptr, 0);
}

// The topic names must match those in the help file. An id that has a table row but no case here
// does nothing, so a new help command needs both.
static void HelpCommand(HWND, int id)
{
    switch (id) {
    case 1001: ShowHelpTopic("Vosk"); break;
    case 903: ShowHelpTopic("Overview of ALL commands"); break;
    case 909: ShowHelpTopic("Tutorial Levels"); break;
    case 910: ShowHelpTopic("Tutorial Quick Start"); break;
    case 1011: ShowHelpTopic("Keyboard and Mouse Command Summary"); break;
    }
}

static void PasteHelpCommand(HWND window, int)
{
    MessageWindow(window, MSGW_HELP, "Paste Help", "Position the Mouse at the location",
                  "you want to Paste an object, then:", "Use the Ctrl+V command for the internal Paste Buffer", "",
                  "Use the Shift+Ctrl+V command for the Windows Paste Buffer", (const char*)nullptr);
}

static void MirrorHelpCommand(HWND window, int)
{
    MessageWindow(
        window, MSGW_HELP, "Mirror Help", "Select LineDefs to Mirror and then use the Ctrl+M keyboard command", "",
        "If no LineDefs are Selected, contents of the Prior Mirror Buffer are mirrored", (const char*)nullptr);
}

static void MaximiseCommand(HWND window, int) { ShowWindow(window, SW_MAXIMIZE); }

// --- grid and display switches ---
// The map is redrawn after these (only the grid commands when a grid flag
// is set) and the status bar's grid and snap parts refreshed, with the map
// view and the status bar.

void GridDecrease()
{
    // Halves the size and wraps from the lower limit to the upper: with limits 8 and 64 the sizes
    // run 64, 32, 16, 8, 64. A size below the lower limit is brought up to it, so 12 goes to 6 and
    // then to 8, and a grid of size 0 comes back at the lower limit.
    EditorSettings& s = gEditorSettings;
    if (s.gridSize == s.gridLower)
        s.gridSize = s.gridUpper;
    else if (s.gridSize > s.gridLower)
        s.gridSize = (int16_t)(s.gridSize / 2);
    else
        s.gridSize = s.gridLower;
}

void GridIncrease()
{
    // Doubles the size and wraps from the upper limit to the lower: with limits 8 and 64 the sizes
    // run 8, 16, 32, 64, 8. A size above the upper limit is brought down to it, so 48 goes to 96
    // and then to 64.
    EditorSettings& s = gEditorSettings;
    if (s.gridSize == s.gridUpper)
        s.gridSize = s.gridLower;
    else if (s.gridSize < s.gridUpper)
        s.gridSize = (int16_t)(s.gridSize * 2);
    else
        s.gridSize = s.gridUpper;
    // A grid that is switched off has size 0, and doubling leaves it at 0. This test brings it
    // back at the lower limit.
    if (s.gridSize == 0)
        s.gridSize = s.gridLower;
}

static void GridCommand(HWND window, int id)
{
    EditorSettings& s = gEditorSettings;
    switch (id) {
    // gridShow holds independent bits: 16 is flipped here and 1 by the next case, and neither
    // touches the other. GridSizeCommand reads bit 1 to see whether a redraw is needed.
    case 443: s.gridShow ^= 16; break;
    case 444:
    case 445: s.gridShow ^= 1; break;
    case 446:
        GridDecrease();
        PlayClick();
        break;
    case 447:
        GridIncrease();
        PlayClick();
        break;
    case 448: s.gridDashed = !s.gridDashed; break;
    // Size 0 stands for no grid; the show flags keep their values, and either step command brings
    // back a size.
    case 523: s.gridSize = 0; break;
    case 454:
        s.snapToGrid = !s.snapToGrid;
        PlayClick();
        break;
    }
    RedrawAndStatus(window);
}

// Shift+Ctrl+P: the palette and the display's pens and brushes made anew.
// The level in memory stays as it is (reading it again would drop unsaved
// edits).
static void ResetPaletteCommand(HWND window, int);

// Ctrl+F6: another texture control file for the project, or a new one.
static void ChooseTextureGroupCommand(HWND window, int)
{
    if (ChooseTextureControlFile(window))
        RedrawAndStatus(window);
}

// "^": the info line shows the pointer in map-window pixels, or again in
// map units.
static void FlipInfoLineCoordsCommand(HWND window, int)
{
    // Flips the unit and redraws the line at once, without waiting for the pointer to move.
    gInfoLinePixels = !gInfoLinePixels;
    RedrawInfoLineAtPointer(window);
}

static void ResetPaletteCommand(HWND window, int)
{
    // The palette comes first, so that the pens and brushes are made with the new one in force.
    // The window is repainted after both, as what is on the screen was drawn with the old ones.
    ResetSystemPalette();
    CreateDisplayPensAndBrushes();
    InvalidateRect(window, nullptr, 1);
    RedrawAndStatus(window);
}

static void GridSizeCommand(HWND window, int)
{
    // The question comes first in the test, so it is put in every case. The redraw is left out
    // when the input was cancelled, the size is 0 or the grid is hidden, since the map would look
    // the same.
    if (AskGridSize(window) && gGridSize != 0 && (gEditorSettings.gridShow & 1))
        RedrawAndStatus(window);
}

static void DisplaySwitchCommand(HWND window, int id)
{
    EditorSettings& s = gEditorSettings;
    switch (id) {
    case 440:
        s.displaySolidThings = !s.displaySolidThings;
        PlayClick();
        break;
    // Steps through 0, 1, 2 and back to 0. centerMode below goes round the same way.
    case 441: s.thingDisplay = (int16_t)((s.thingDisplay + 1) % 3); break;
    case 427:
        s.alwaysShowVertex = !s.alwaysShowVertex;
        PlayClick();
        break;
    case 460:
        s.centerMode = (int16_t)((s.centerMode + 1) % 3);
        PlayClick();
        break;
    case 420:
        s.autoEditMode = !s.autoEditMode;
        PlayClick();
        ShowStatusAutoEdit();
        // The cases that return do not change how the map is drawn, so they skip the redraw that
        // the cases ending in break need.
        return;
    case 459:
        s.selectOnClick = !s.selectOnClick;
        ShowStatusAutoSel();
        PlayClick();
        return;
    case 1030: s.clickMovesMapOff = !s.clickMovesMapOff; return;
    case 1012: s.showInvisibleLines = !s.showInvisibleLines; break;
    }
    RedrawAndStatus(window);
}

// --- the map view ---

static void ModeCommand(HWND window, int id)
{
    // The order must follow the ids 401 to 404: id 403 takes element 2, OBJ_VERTEXES. The table
    // row sends no other ids here, and one outside this range would read past the array.
    static const uint16_t kModes[] = {OBJ_THINGS, OBJ_LINEDEFS, OBJ_VERTEXES, OBJ_SECTORS};
    // Choosing things mode while already in it flips the background display of things. The test
    // has to come before gEditMode is overwritten.
    if (id == 401 && gEditMode == OBJ_THINGS)
        gThingsBackground = !gThingsBackground;
    // The mode being left is saved first; SwitchEditMode runs with both old and new mode in place.
    gPrevEditMode = gEditMode;
    gEditMode = kModes[id - 401];
    SwitchEditMode(window);
    SetMiscMenuForMode(gEditMode);
}

static void MapKeyCommand(HWND window, int id)
{
    // The command id stands in for the character of a WM_CHAR message. Such a key can change the
    // edit mode, so the Misc menu is brought into line afterwards.
    HandleMapKey(window, WM_CHAR, id, 1, 0);
    SetMiscMenuForMode(gEditMode);
}

static void WireframeViewerCommand(HWND window, int) { Run3DWireframeViewer(window); }

static void InfoBarCommand(HWND window, int) { ToggleInfoBar(window); }

static void ViewCommand(HWND window, int id)
{
    // Id 477 has no case on purpose of its range here: it goes straight to the redraw, which is
    // all that the redraw command does.
    switch (id) {
    case 449: CenterMapOnLevel(); break;
    case 455: {
        // Bounds are brought up to date before the view is centred, because edits may have changed
        // the extent of the map.
        ComputeLevelBounds(&gLevel);
        POINT p;
        CursorToClient(&p);
        CenterViewOnPoint(p.x, p.y, 0);
        break;
    }
    case 464: ZoomToFit(); break;
    }
    RedrawAndStatus(window);
}

// --- object operations ---

static void ToggleSelectionCommand(HWND window, int) { ToggleCurrentInSelection(window); }

// Shift+Ins in vertexes mode: a vertex at the pointer, one undo step.
static void AddVertexCommand(HWND window, int)
{
    if (gEditMode != OBJ_VERTEXES || !gLevel.lineDefs)
        return;
    // The undo step is stored before the vertex is added, so that undoing brings back the level
    // without it.
    PushUndo(0);
    AddVertexAtCursor();
    RedrawMap(window, nullptr, &gMapRect, 1, 0);
}

static void DeleteCommand(HWND window, int id)
{
    // The Del key is ignored during a modal run, while the other ids pass. They then choose the
    // delete mode: 466 gives 4, 467 gives 3, and both 202 and 260 give 1.
    if (id == 260 && gModalBusy)
        return;
    DeleteSelection(window, id == 466 ? 4 : id == 467 ? 3 : 1);
    ShowObjectTip((uint32_t)-1, -1);  // its object may be gone
}

static void NormalizeCommand(HWND window, int)
{
    NormalizeObjects(window);
    ShowStatusChanged();
}

// --- the table ---
// Rows without a handler wait for the editor's part that carries them out
// (save, object operations, map view, tools, checks, pictures, lumps,
// dialogs); see each row's text.

const CommandRow kCommandTable[] = {
    // Files, levels and the editor
    {1002, 1002, SaveLevelCommand, CMD_REPLACES, "Save Level (F2)"},
    {1003, 1003, SaveLevelAsCommand, CMD_REPLACES, "Save Level As (F3)"},
    {1041, 1041, SaveLevelAsCommand, CMD_REPLACES, "Build Node (Alt+F2)"},
    {120, 120, SaveLevelAsCommand, CMD_REPLACES, "Save Level with new RejectMask"},
    {128, 128, SaveLevelAsCommand, CMD_REPLACES, "Build Node As"},
    {1061, 1061, QuickBackupCommand, 0, "Quick Save Backup (Ctrl+F2)"},
    {1021, 1021, TestLevelCommand, CMD_REPLACES, "Test Level (Shift+F1)"},
    {499, 499, Run3DEditCommand, CMD_REPLACES, "3D Mode Texture Align (W)"},
    {1022, 1023, EditLevelCommand, CMD_REPLACES | CMD_NO_LEVEL, "Edit Level, New Level (Shift+F2, Shift+F3)"},
    {1024, 1024, CloseAllFilesCommand, CMD_REPLACES | CMD_NO_LEVEL, "Close All Files (Shift+F4)"},
    {1025, 1025, OpenPwadCommand, CMD_REPLACES | CMD_NO_LEVEL, "Open Pwad (Shift+F5)"},
    {6001, 6000 + gRecentPwadCapacity, RecentFileCommand, CMD_REPLACES | CMD_NO_LEVEL, "recent PWADs"},
    {1026, 1026, CloseOneFileCommand, CMD_REPLACES | CMD_NO_LEVEL, "Close 1 File (Shift+F6)"},
    {123, 123, ResetRecentCommand, CMD_NO_LEVEL, "Reset recent PWAD List"},
    {1065, 1065, ChangeProjectCommand, CMD_REPLACES | CMD_NO_LEVEL, "Choose Game Project (Ctrl+F5)"},
    {1066, 1066, ChooseTextureGroupCommand, 0, "Choose Texture Group (Ctrl+F6): texture control"},
    {1044, 1044, ExitCommand, CMD_NO_LEVEL, "Exit (Alt+F4)"},
    {139, 140, WadGroupCommand, CMD_REPLACES, "Group Files, Ungroup Files: WAD tools"},
    {250, 250, MakeIwadCommand, CMD_REPLACES, "Save and make an IWAD: WAD tools"},
    {130, 131, CleanupCommand, 0, "Pack SideDefs, Pack Sectors: cleanup"},
    {132, 132, CleanupCommand, 0, "Unpack SideDefs: cleanup"},
    {133, 133, CleanupCommand, 0, "Center Map: cleanup"},
    {147, 147, CleanupCommand, 0, "Renumber Tags: cleanup"},
    {136, 136, PrintCommand, 0, "Print Map: printing"},
    {145, 146, PrintCommand, 0, "Print Setup, Print Darkness: printing"},
    {801, 801, StatisticsCommand, 0, "Level Statistics"},
    {802, 802, CheckOptionsCommand, 0, "Error Check Options"},
    {1010, 1010, CheckLevelCommand, 0, "Check Level (F10)"},
    {1005, 1005, OptionsCommand, CMD_NO_LEVEL, "Options Menu (F5): options"},
    {1006, 1007, ToolMenuCommand, 0, "Hexen Development, Lump Manager (F6, F7): lump tools"},
    {1800, 1802, ScriptCommand, CMD_REPLACES, "script and text-lump commands"},
    {1803, 1803, SaveBehaviorCommand, CMD_REPLACES, "Save Behavior"},
    {1804, 1814, ScriptCommand, CMD_REPLACES, "script and text-lump commands"},
    {1816, 1821, ScriptCommand, CMD_REPLACES, "script and text-lump commands"},
    {1823, 1823, ScriptCommand, CMD_REPLACES, "script and text-lump commands"},
    {493, 493, LumpToolCommand, CMD_REPLACES, "Palette Editor"},
    {1900, 1911, LumpToolCommand, CMD_REPLACES, "lump tools"},
    {251, 251, ViewLumpCommand, 0, "View Lump+Contents"},
    {252, 252, ViewActiveFilesCommand, CMD_NO_LEVEL, "View Active Files"},
    {1067, 1069, ViewFileCommand, CMD_NO_LEVEL, "View PNG/PCX/BMP, WAV, MID (Ctrl+F7 to Ctrl+F9): file choosers"},
    {1070, 1070, NoCdPlayerCommand, CMD_NO_LEVEL, "CD player (Ctrl+F10)"},  // WAITS-FOR: a CD player for this platform
    {1280, 1280, StartCommand, CMD_REPLACES | CMD_NO_LEVEL, "normal start (posted)"},
    {1284, 1284, StartCommand, CMD_REPLACES | CMD_NO_LEVEL, "first run (posted)"},
    // Editing
    {199, 199, UndoCommand, CMD_REPLACES, "Redo (Ctrl+Y)"},
    {201, 201, UndoCommand, CMD_REPLACES, "Undo (Ctrl+Z)"},
    {202, 202, DeleteCommand, 0, "Cut (Ctrl+X)"},
    {260, 260, DeleteCommand, 0, "Del"},
    {466, 467, DeleteCommand, 0, "Shift+Del, delete mode 3"},
    {203, 203, CopyCommand, 0, "Copy (Ctrl+C)"},
    {204, 204, PasteCommand, 0, "Ctrl+V: paste"},
    {9207, 9207, PasteCommand, 0, "Shift+Ctrl+V: paste from the clipboard"},
    {9204, 9204, PasteHelpCommand, 0, "menu Paste"},
    {205, 205, MirrorCommand, 0, "Ctrl+M: mirror"},
    {9205, 9205, MirrorHelpCommand, 0, "menu Mirror"},
    {9206, 9206, ClipboardCopyCommand, 0, "Shift+Ctrl+C: copy to the clipboard"},
    {208, 208, ClipboardViewCommand, 0, "View Clipboard Buffer (Ctrl+B)"},
    {9208, 9208, ClipboardViewCommand, 0, "View Windows Clipboard (Shift+Ctrl+B)"},
    {206, 206, AddCommand, 0, "Add (Ins)"},
    {553, 553, AddVertexCommand, 0, "Shift+Ins: add vertex"},
    {500, 500, CloneCommand, 0, "E: clone"},
    {465, 465, NormalizeCommand, 0, "Ctrl+N: normalize"},
    {209, 209, ThingMaskCommand, 0, "K: thing filter"},
    {210, 210, ClearSelectionCommand, 0, "C: clear selections"},
    {457, 457, EditObjectCommand, 0, "Edit Object: object editors"},
    {494, 494, EditObjectCommand, 0, "Shift+Enter: object editors"},
    {522, 522, EditObjectCommand, 0, "Shift+T: object editors"},
    {472, 473, LineDefSideCommand, 0, "Alt+1, Alt+2: linedef editor"},
    {458, 458, ToggleSelectionCommand, 0, "M: toggle in selection"},
    {442, 442, SetTagCommand, 0, "Alt+T: set tag"},
    {471, 471, SameTagCommand, 0, "Ctrl+T: same tag mode"},
    {261, 261, JumpHexenCommand, 0, "B: Hexen jump"},
    // Search
    {301, 301, FindMenuCommand, 0, "Find/Change (menu)"},
    {1004, 1004, FindMenuCommand, 0, "F4"},
    {310, 341, FindChangeCommand, 0, "MENU_FIND entries: find and change"},
    {302, 302, FindAgainCommand, 0, "F: find again"},
    {303, 304, StepObjectCommand, 0, "N, P: next and previous object"},
    {305, 305, JumpToObjectCommand, 0, "J: jump to object"},
    {306, 306, JumpToTagsCommand, 0, "Ctrl+J: jump to tags"},
    {307, 307, SelectSameTypeCommand, 0, "Shift+M: select same type"},
    {7000, 7009, BookmarkCommand, 0, "Alt+Shift+0..9: set bookmark"},
    {7020, 7029, BookmarkCommand, 0, "Ctrl+Shift+0..9: go to bookmark"},
    // Modes and view
    {401, 404, ModeCommand, 0, "T, L, V, S: edit modes"},
    {409, 410, MapKeyCommand, 0, "Tab, Shift+Tab: map keys"},
    {421, 421, MapKeyCommand, CMD_VIEW, "Z: map keys"},
    {452, 453, MapKeyCommand, CMD_VIEW, "[, ]: map keys"},
    {420, 420, DisplaySwitchCommand, 0, "Shift+N: automatic edit mode"},
    {449, 449, ViewCommand, CMD_VIEW, "Home: centre map"},
    {455, 455, ViewCommand, CMD_VIEW, "Space: centre at pointer"},
    {464, 464, ViewCommand, CMD_VIEW, "End, Alt+Z: zoom to fit"},
    {477, 477, ViewCommand, CMD_VIEW, "Shift+R: redraw"},
    {1040, 1040, ScreenSaverCommand, 0, "Alt+F1: title show"},
    {495, 495, WireframeViewerCommand, 0, "~: 3D wireframe viewer"},
    {440, 441, DisplaySwitchCommand, 0, "*, Q: thing display"},
    {427, 427, DisplaySwitchCommand, 0, "; or :: always show vertexes"},
    {451, 451, InfoBarCommand, 0, "I: info panel"},
    {456, 456, FlipInfoLineCoordsCommand, 0, "^: info line coordinates"},
    {459, 459, DisplaySwitchCommand, 0, "\": automatic selection"},
    {460, 460, DisplaySwitchCommand, 0, "\\: centring"},
    {496, 498, RulerCommand, 0, "R, !, @: ruler"},
    {1012, 1012, DisplaySwitchCommand, 0, "F12: hidden linedefs"},
    {1030, 1030, DisplaySwitchCommand, 0, "Shift+F10: mouse click moves map"},
    {470, 470, ResetPaletteCommand, CMD_REPLACES, "Shift+Ctrl+P: reset palette"},
    {2100, 2100, MaximiseCommand, CMD_NO_LEVEL, "tool bar: maximise"},
    // Grid
    {443, 448, GridCommand, CMD_VIEW, "Shift+J, H, G, Shift+G, D: grid"},
    {450, 450, GridSizeCommand, CMD_VIEW, "Shift+Ctrl+G: grid size input"},
    {523, 523, GridCommand, CMD_VIEW, "Ctrl+G: grid off"},
    {454, 454, GridCommand, CMD_VIEW, "/: snap to grid"},
    // Drawing tools and prefab shapes
    {405, 406, ShapeToolCommand, 0, "rectangle and polygon tools"},
    {407, 407, LineDrawCommand, 0, "LineDraw tool"},
    {408, 408, StairToolCommand, 0, "stair tool"},
    {431, 431, SlopeToolCommand, 0, "slope tool"},
    {422, 423, RestartToolCommand, 0, "Ctrl+R, Ctrl+P: restart tools"},
    {424, 424, RestartToolCommand, 0, "Ctrl+D: LineDraw"},
    {425, 425, RestartToolCommand, 0, "Ctrl+A: restart the stair tool"},
    {430, 430, RestartToolCommand, 0, "slope (menu Prefab)"},
    {426, 426, ArcCommand, 0, "Arc"},
    {474, 474, ArcCommand, 0, "Shift+C: arc"},
    {521, 521, ArcCommand, 0, "tool bar Arc a Line"},
    {475, 476, SectorCommand, 0, "Shift+F, Shift+H: sector heights"},
    {770, 779, PrefabShapeCommand, 0, "prefab shapes (Alt+R, Alt+P, Alt+A, Alt+D, slopes)"},
    // Sector, linedef and thing operations
    {482, 491, SectorCommand, 0, "heights and light steps"},
    {492, 492, SectorCommand, 0, "Percent Sector Light change"},
    {546, 546, AutoFixSectorRefsCommand, 0, "Alt+F10: sector references"},
    {547, 549, SectorCommand, 0, "O, Shift+O, Ctrl+O: default textures"},
    {462, 463, FlipCommand, 0, "Ctrl+F, Ctrl+S: flip linedefs"},
    {515, 515, FlipCommand, 0, "Ctrl+L: flip linedefs"},
    {480, 481, AlignCommand, 0, "X, Y: texture alignment"},
    {535, 544, AlignCommand, 0, "texture alignment entries"},
    {478, 479, AlignCommand, 0, "Shift+X, Shift+Y: texture alignment"},
    {600, 601, AlignCommand, 0, "Alt+X, Alt+Y: texture alignment"},
    {550, 551, MiscOperationCommand, 0, "Shift+S, Shift+D: linedef operations"},
    {552, 552, StraightenCommand, 0, "Shift+A: straighten linedef"},
    {554, 555, OverlapCheckCommand, 0, "vertex and linedef overlap checks"},
    {501, 514, MiscOperationCommand, 0, "Misc popup entries"},
    {516, 520, MiscOperationCommand, 0, "Misc popup entries"},
    {525, 527, MiscOperationCommand, 0, "Misc popup entries"},
    {530, 534, MiscOperationCommand, 0, "Misc popup entries"},
    // Menus, prefabs, tools and help
    {1008, 1008, MiscMenuCommand, 0, "F8: Misc menu"},
    {1009, 1009, PrefabMenuCommand, 0, "F9: prefab menu"},
    {1142, 1143, QuakeMenuCommand, 0, "viewer mode menus"},
    {207, 207, OpenPrefabCommand, 0, "Ctrl+I: insert prefab"},
    {4430, 4450, PrefabSlotCommand, 0, "Change Prefab#, prefab slots"},
    {4499, 4499, PrefabSlotCommand, 0, "Reset all Prefabs"},
    {1062, 1062, SavePrefabCommand, 0, "Ctrl+F3: save prefab"},
    {4460, 4468, UserToolCommand, CMD_REPLACES, "Change Tool#, user tools"},
    {200, 200, CalculatorCommand, CMD_NO_LEVEL, "A: calculator"},
    {1001, 1001, HelpCommand, CMD_NO_LEVEL, "F1: help"},
    {903, 903, HelpCommand, CMD_NO_LEVEL, "Command Summary"},
    {909, 910, HelpCommand, CMD_NO_LEVEL, "Tutorial Levels, Tutorial QuickStart"},
    {1011, 1011, HelpCommand, CMD_NO_LEVEL, "F11: keyboard and mouse summary"},
    {906, 906, AboutCommand, CMD_NO_LEVEL, "About"},
    {911, 911, TipsCommand, CMD_NO_LEVEL, "Tip of the Day"},
    {914, 914, TipsCommand, CMD_NO_LEVEL, "Tutorial InterActive Demo"},
    {1298, 1298, TipsCommand, CMD_NO_LEVEL, "sent by the tips dialogs"},
    {2102, 2102, ToggleTopToolBarCommand, CMD_NO_LEVEL, "Scroll: top tool bar"},
    {2103, 2103, ToolBarDisplayCommand, CMD_NO_LEVEL, "Pause: tool-bar style"},
    {2160, 2160, ToolBarDefineCommand, CMD_NO_LEVEL, "Shift+Scroll: tool-bar definition"},
    {2180, 2180, ToolBarHelpCommand, CMD_NO_LEVEL, "ToolBar Help"},
    {1286, 1286, BrowserPickCommand, 0, "posted by the resource browser after a pick"},
};
// Taken from the array itself, so adding a row needs no second change.
const int kCommandTableSize = (int)(sizeof kCommandTable / sizeof kCommandTable[0]);

// A row covers first to last with both ends included, and the first match wins, so of two
// overlapping rows the later one is never reached for the shared ids. Id 1805 finds the row 1804
// to 1814; 1815 lies in a gap and gives null.
const CommandRow* FindCommandRow(int id)
{
    for (const CommandRow& row : kCommandTable)
        if (id >= row.first && id <= row.last)
            return &row;
    return nullptr;
}

// No level is open once a refused level left the user without one.
static int NoLevelOpen() { return gEditorState == 0 && !gLevel.vertexes; }

// A command that replaces the level must not run under another command, a
// tool or a modal run: the level they work on would go from under them.
static int RefusedWhileBusy(const CommandRow* row)
{
    // Outside editor state 1 a running command blocks all others. In state 1 it blocks those
    // marked CMD_REPLACES, so a grid or view command can still run inside another.
    if (gCommandBusy && gEditorState != 1)
        return 1;
    return (row->flags & CMD_REPLACES) && (gCommandBusy || gToolRunning || gModalBusy);
}

// A tool bar's press runs as a top-level command: against the busy words
// the bar found, and the bar's own words back afterwards.
struct BarCommandWords {
    // Tells the destructor whether there are words to put back; it stays 0 for a command that did
    // not come from the tool bar.
    int active = 0;
    BusyWords bar{0, 0, 0};
    BarCommandWords()
    {
        if (!gToolBarSending)
            return;
        // Cleared at once, so that a command dispatched from within this one is judged by the
        // ordinary busy words.
        gToolBarSending = 0;
        active = 1;
        // The bar's own words are saved before the outer ones replace them. Without the exchange
        // the bar's own busy state could get its command refused.
        bar = BusyWords{gCommandBusy, gLevelBusy, gModalBusy};
        gCommandBusy = gToolBarOuterBusy.command;
        gLevelBusy = gToolBarOuterBusy.level;
        gModalBusy = gToolBarOuterBusy.modal;
    }
    // Runs at each return of DispatchCommand, refusals included. It overwrites whatever the
    // command left in the three words, such as the zeros from EndLevelChange, with the bar's
    // values.
    ~BarCommandWords()
    {
        if (!active)
            return;
        gCommandBusy = bar.command;
        gLevelBusy = bar.level;
        gModalBusy = bar.modal;
    }
};

void DispatchCommand(HWND window, int id, HWND, int)
{
    // A command counts as user activity even when it is refused below.
    gIdleMinutes = 0;
    // Has to stand before the busy tests, which must see the outer words, and lives until the
    // function returns.
    BarCommandWords barWords;
    const CommandRow* row = FindCommandRow(id);
    // An empty recent slot has a table row but no file, so it is treated like an unknown id.
    if (!row || (id >= RECENT_FIRST_ID && id < RECENT_FIRST_ID + gRecentPwadCapacity &&
                 !gRecentPwadList[id - RECENT_FIRST_ID][0])) {
        // While another command runs outside editor state 1, the busy sound stands in for the
        // message.
        if (gCommandBusy && gEditorState != 1) {
            PlayBusy();
            return;
        }
        PlayErrorSound();
        ReportChooseAnother(window);
        return;
    }
    // row is known to be non-null from here on, which the tests of its flags rely on.
    if (RefusedWhileBusy(row)) {
        PlayBusy();
        return;
    }
    // A tool waiting for its click keeps the level and the edit mode it
    // works on: the command is answered, and the status line shows the
    // tool again.
    if (const char* waiting = WaitingToolText(); waiting && !(row->flags & CMD_VIEW)) {
        // Commands marked CMD_VIEW pass, so the user can zoom, scroll or change the grid while the
        // tool waits for its click.
        PlayBusy();
        ShowStatusToolText(waiting);
        return;
    }
    // Comes after the busy tests, so a command refused for being busy does not bring up this box.
    if (!(row->flags & CMD_NO_LEVEL) && NoLevelOpen()) {
        InfoBox(window, "%s", kNoLevelOpenNote);
        return;
    }
    // Commands can be nested, so the earlier value is put back instead of 0. For a command run
    // inside another, outer is 1 and the flag stays up until the first one ends.
    int outer = gCommandBusy;
    gCommandBusy = 1;
    ResetToolBarButtons(0);
    // A row may have a null handler; its command passes the same checks and then does nothing.
    if (row->handler)
        row->handler(window, id);
    gCommandBusy = outer;
}
