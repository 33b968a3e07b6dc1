// editstart.cpp - the editing start, the level choice, the change of
// project and the reopen paths.
#include "shell/titleshow.h"
#include "shell/about.h"
#include "shell/tips.h"
#include "shell/editstart.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "common/appstate.h"
#include "common/controlchoose.h"
#include "common/controlio.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "common/programdir.h"
#include "common/utils.h"
#include "common/utils_window.h"
#include "core/coresettings.h"
#include "core/decorate.h"
#include "core/fileio.h"
#include "core/iwad.h"
#include "core/levelreader.h"
#include "core/lumps.h"
#include "common/dlgutils.h"
#include "common/openpreview.h"
#include "lumps/preview.h"
#include "lumps/soundplay.h"
#include "core/namelists.h"
#include "core/opt.h"
#include "core/projectwads.h"
#include "common/gdires.h"
#include "mapview/viewstate.h"
#include "mapview/statusbar.h"
#include "core/undo.h"
#include "core/wad.h"
#include "core/levelconfirm.h"
#include "core/wadread.h"
#include "edittools/freeids.h"
#include "mapview/editmode.h"
#include "mapview/palette.h"
#include "mapview/view.h"
#include "mapview/objecttip.h"
#include "mapview/toolbars.h"
#include "platform/dialog.h"
#include "platform/resources.h"
#include "shell/mainwindow.h"
#include "shell/menus.h"
#include "shell/winmain.h"
#include "pictures/texdefs.h"
#include "pictures/browser.h"

// --- level names: 8-character fields ---

static void CopyLevelName(char* to, const char* from)
{
    char name[8] = {};
    for (int i = 0; from && i < 8 && from[i]; i++)
        name[i] = from[i];
    memcpy(to, name, 8);
}

// The list index of the level, or -1.
static int FindListedLevel(const char* name)
{
    for (int i = 0; i < gLevelListCount; i++)
        if (LumpNamesEqual(gLevelList[i].name, name))
            return i;
    return -1;
}

void ClearViewOrigin() { gProject.viewOrigin[0] = gProject.viewOrigin[1] = NO_VIEW_ORIGIN; }

static void ShowWaitCursor()
{
    if (gMainWindow)
        SetClassCursor(gMainWindow, LoadCursor(nullptr, IDC_WAIT));
}

static void ShowArrowCursor()
{
    if (gMainWindow)
        SetClassCursor(gMainWindow, LoadCursor(nullptr, IDC_ARROW));
}

// --- the first level of a WAD file ---

int ReadFirstLevelOfWad(const char* path, char name[8], int* format)
{
    memset(name, 0, 8);
    if (format)
        *format = 0;
    WadDirectory dir;
    ReadWadDirectoryFile(path, &dir);
    if (!dir.DirectoryInside() || !dir.isWad)
        return -1;
    const std::vector<WadDiskEntry>& disk = dir.entries;
    std::vector<WadEntry> entries(disk.size());
    for (size_t i = 0; i < disk.size(); i++) {
        entries[i].offset = disk[i].offset;
        entries[i].size = disk[i].size;
        memcpy(entries[i].name, disk[i].name, 8);
    }
    for (int32_t i = 0; i < (int32_t)entries.size(); i++) {
        int count = 0;
        int kind = LevelLumpCount(&entries[(size_t)i], i, (int32_t)entries.size(), &count);
        if (kind > 0) {
            memcpy(name, entries[(size_t)i].name, 8);
            if (format)
                *format = kind;
            return 1;
        }
    }
    return 0;
}

// --- the level choice ---

enum { EDITLEVEL_LABEL = 50, EDITLEVEL_LIST = 51, EDITLEVEL_PREVIEW = 52, EDITLEVEL_BROWSE = 54, NEWNAME_EDIT = 1248 };

static void FillLevelList(HWND dlg)
{
    SetDlgItemText(dlg, EDITLEVEL_LABEL, FormatText(" %d Missions Available", (int)gLevelListCount).c_str());
    for (int i = 0; i < gLevelListCount; i++)
        SendDlgItemMessage(dlg, EDITLEVEL_LIST, LB_ADDSTRING, 0, (LPARAM)Name8(gLevelList[i].name).c_str());
}

static std::string SelectedLevel(HWND dlg)
{
    int i = (int)SendDlgItemMessage(dlg, EDITLEVEL_LIST, LB_GETCURSEL, 0, 0);
    char text[64] = "";
    if (i >= 0)
        GetListBoxText(GetDlgItem(dlg, EDITLEVEL_LIST), i, text, sizeof text);
    return text;
}

// The preview draws the thumbnail of the open files' level of that name.
static void ShowLevelPreview(HWND dlg, const std::string& name)
{
    gPreviewKind = 4;
    gPreviewShowsLevel = 0;
    gClipboardViewMode = 0;
    gPreviewNoFileYet = 0;
    snprintf(gPreviewLevelName, sizeof gPreviewLevelName, "%s", name.c_str());
    InvalidateRect(GetDlgItem(dlg, EDITLEVEL_PREVIEW), nullptr, 0);
}

static void ShowSelectedLevel(HWND dlg) { ShowLevelPreview(dlg, SelectedLevel(dlg)); }

static void PointAtTopOfList(HWND dlg)
{
    RECT r;
    HWND list = GetDlgItem(dlg, EDITLEVEL_LIST);
    if (!list || !GetWindowRect(list, &r))
        return;
    SetCursorPos((r.left + r.right) / 2, r.top + 4);
}

// The level browser over dlg, whose pick (command 1286) comes to dlg.
static void BrowseWithPictureDialog(HWND dlg, char* name)
{
    char work[12] = {};
    memcpy(work, name, strnlen(name, 8));
    HWND pictureDialog = gPictureDialog;
    gPictureDialog = dlg;
    BrowseLevels(dlg, work);
    gPictureDialog = pictureDialog;
}

intptr_t EditLevelDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    gIdleMinutes = 0;
    switch (message) {
    case WM_INITDIALOG: {
        gLevelChoiceDialog = dlg;
        FillLevelList(dlg);
        // The last entry equal to the level to edit, else the first.
        int selected = 0;
        for (int i = 0; i < gLevelListCount; i++)
            if (LumpNamesEqual(gLevelList[i].name, gLevelToEdit))
                selected = i;
        SendDlgItemMessage(dlg, EDITLEVEL_LIST, LB_SETCURSEL, (WPARAM)selected, 0);
        PointAtTopOfList(dlg);
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(EDITLEVEL_LIST, LBN_SELCHANGE),
                    (LPARAM)GetDlgItem(dlg, EDITLEVEL_LIST));
        return 1;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case EDITLEVEL_LIST:
            if (HIWORD(wParam) == LBN_SELCHANGE)
                ShowSelectedLevel(dlg);
            else if (HIWORD(wParam) == LBN_DBLCLK)
                PostMessage(dlg, WM_COMMAND, IDOK, 0);
            return 1;
        case IDOK:
            CopyLevelName(gLevelToEdit, SelectedLevel(dlg).c_str());
            EndDialog(dlg, 1);
            return 1;
        case IDCANCEL: EndDialog(dlg, 0); return 1;
        case EDITLEVEL_BROWSE:
            CopyLevelName(gLevelToEdit, SelectedLevel(dlg).c_str());
            gModalBusy = 1;
            BrowseWithPictureDialog(dlg, gLevelToEdit);
            return 1;
        case 1286: {
            int i = FindListedLevel(gLevelToEdit);
            if (i >= 0) {
                SendDlgItemMessage(dlg, EDITLEVEL_LIST, LB_SETCURSEL, (WPARAM)i, 0);
                SetFocus(GetDlgItem(dlg, EDITLEVEL_LIST));
                ShowSelectedLevel(dlg);
            }
            return 1;
        }
        }
        break;
    case WM_RBUTTONUP: EndDialog(dlg, 0); return 1;
    case WM_LBUTTONUP:
        if (gEditorSettings.leftClickOk)
            PostMessage(dlg, WM_COMMAND, IDOK, 0);
        return 1;
    case WM_DESTROY:
        if (gLevelChoiceDialog == dlg)
            gLevelChoiceDialog = nullptr;
        return 0;
    }
    return 0;
}

// What a cancelled choice puts back: the open level's file, its name and
// the project's level. Keeping the name highlighted in a cancelled dialog
// would save the open level under a name nobody chose.
struct LevelChoiceState {
    WadSlot file;
    char levelToEdit[8];
    char projectLevel[8];
};

static LevelChoiceState NoteLevelChoice()
{
    LevelChoiceState s{};
    s.file = gCurrentFile;
    memcpy(s.levelToEdit, gLevelToEdit, 8);
    memcpy(s.projectLevel, gProject.levelName, 8);
    return s;
}

// The file part only: the level's arrays are the level's.
static void RestoreLevelChoice(const LevelChoiceState& s)
{
    ObjectSet level = gCurrentFile.level;
    gCurrentFile = s.file;
    gCurrentFile.level = level;
    memcpy(gLevelToEdit, s.levelToEdit, 8);
    memcpy(gProject.levelName, s.projectLevel, 8);
}

// A level whose file went away since it was listed (moved, deleted, its
// drive gone) cannot be opened: the choice ends as a cancelled one does, so
// the open level keeps its file, its changes and its undo.
static int ListedLevelReadable(const char* levelName)
{
    int i = FindListedLevel(levelName);
    if (i < 0 || ReopenWadSlot(gLevelList[i].ownerSlot))
        return 1;
    ErrorBox(gMainWindow, "%s\n\nLevel %s was not opened; the level you edit stays as it is.",
             WadSlotFailure(gLevelList[i].ownerSlot).c_str(), Name8(gLevelList[i].name).c_str());
    return 0;
}

int ChooseLevel(char* name, int noDialog)
{
    LevelChoiceState before = NoteLevelChoice();
    if (gWadSlots[0].state != SLOT_FREE)
        CopyWadSlotHeader(&gCurrentFile, &gWadSlots[0]);
    if (gLevelListCount <= 0) {
        ErrorBox(gMainWindow, "No Levels Found");
        return 0;
    }
    char passed[8];
    memcpy(passed, name, 8);
    if (name[0] || gLevelToEdit[0])
        CopyLevelName(gLevelToEdit, Name8(name).c_str());
    else
        CopyLevelName(gLevelToEdit, gMapFormat == 1 || gMapFormat == 3 ? "E1M1" : "MAP01");
    if (FindListedLevel(gLevelToEdit) < 0)
        memcpy(gLevelToEdit, gLevelList[0].name, 8);
    memcpy(name, gLevelToEdit, 8);

    int result = 1;
    if (!noDialog) {
        result = (int)DialogBox(gInstance, "EditLevel", gMainWindow, EditLevelDlgProc);
        if (result == 1 && !ListedLevelReadable(gLevelToEdit))
            result = 0;
        if (result != 1) {
            // The level proposed above stays the caller's name: the start
            // opens it, a running editor keeps its level.
            RestoreLevelChoice(before);
            ClearViewOrigin();
            return 0;
        }
        int i = FindListedLevel(gLevelToEdit);
        if (i >= 0) {
            CopyWadSlotHeader(&gCurrentFile, &gWadSlots[gLevelList[i].ownerSlot]);
            memcpy(name, gLevelToEdit, 8);
            memcpy(gProject.levelName, gLevelToEdit, 8);
        } else {
            ErrorBox(gMainWindow, "Mission %s not available", Name8(gLevelToEdit).c_str());
            result = 0;
        }
        ClearViewOrigin();
    }
    if (!LumpNamesEqual(name, passed))
        ClearViewOrigin();
    return result;
}

// The project's view origin when set (with "Dialog Restore Cursor" on);
// fitted to the window when no origin is set or the level is empty.
static void PlaceViewOnLevel()
{
    int originSet = gProject.viewOrigin[0] != NO_VIEW_ORIGIN && gProject.viewOrigin[1] != NO_VIEW_ORIGIN;
    if (originSet && gLevel.vertexCount > 0) {
        ComputeLevelBounds(&gLevel);
        if (gEditorSettings.restoreCursor)
            SetViewOrigin(gProject.viewOrigin[0], gProject.viewOrigin[1], 1);
    }
    int viewSet = gViewOriginX != NO_VIEW_ORIGIN && gViewOriginY != NO_VIEW_ORIGIN;
    if ((!originSet && !viewSet) || gLevel.vertexCount == 0) {
        ZoomToFit();
        gProject.viewOrigin[0] = gProject.viewOrigin[1] = 0;
    }
}

// The textures and flats of the files open now, for the level's lists.
static void LoadLevelResources()
{
    LoadTextureLumps();
    LoadPnames();
    BuildTextureNameList();
    BuildFlatNameList();
}

int OpenLevel(HWND window, char* levelName, int newLevel, uint16_t skipChoice)
{
    gLevelBusy = 1;
    ShowWaitCursor();
    char noted[8];
    memcpy(noted, gProject.levelName, 8);
    gFirstRun = 0;
    ChooseLevel(levelName, skipChoice);
    if (gLevelListCount <= 0) {
        gLevelBusy = 0;
        ShowArrowCursor();
        return 0;
    }
    if (!LumpNamesEqual(levelName, noted))
        ClearViewOrigin();
    memcpy(gProject.levelName, levelName, 8);

    int read = ReadLevel(window, &gLevel, Name8(gProject.levelName).c_str(), newLevel);
    if (read) {
        // The steps undo the level they were taken on: a refused level
        // leaves them with it.
        ClearUndoStack();
        memcpy(gLevelToEdit, gProject.levelName, 8);
        gAutosaveCount = 0;
        LoadLevelResources();
        PlaceViewOnLevel();
    }
    gLevelBusy = 0;
    ShowArrowCursor();
    return read;
}

// An unset view origin takes the middle of the level's bounds.
static void CenterUnsetViewOrigin()
{
    if (gViewOriginX != NO_VIEW_ORIGIN && gViewOriginY != NO_VIEW_ORIGIN)
        return;
    ComputeLevelBounds(&gLevel);
    if (gViewOriginX == NO_VIEW_ORIGIN)
        gViewOriginX = (gLevel.minX + gLevel.maxX) / 2;
    if (gViewOriginY == NO_VIEW_ORIGIN)
        gViewOriginY = (gLevel.minY + gLevel.maxY) / 2 - 16 / gMapScale;
}

void NoteLevelBefore(LevelBefore* before)
{
    before->open = gEditorState == 1 && gLevel.vertexes;
    memcpy(before->levelName, gProject.levelName, 8);
    memcpy(before->levelToEdit, gLevelToEdit, 8);
    before->viewOrigin[0] = gViewOriginX;
    before->viewOrigin[1] = gViewOriginY;
    before->addedPwad.clear();
}

// The project's files opened and the display made ready for a level.
static void PrepareProjectFiles(HWND window, int rebuildDisplay)
{
    double origin[2] = {gProject.viewOrigin[0], gProject.viewOrigin[1]};
    CloseWads('O', 0, 0);
    if (!gSecondCopy)
        OpenProjectWads(1);
    else
        origin[0] = origin[1] = NO_VIEW_ORIGIN;
    CloseOrphanWadSlots();
    CompactProjectWadList();
    gProject.viewOrigin[0] = gViewOriginX = origin[0];
    gProject.viewOrigin[1] = gViewOriginY = origin[1];
    gCurrentObject = -1;
    ResetCurrentObject(window, 1, 1, 1, 0);
    LoadGameDisplayFiles(window);
    BuildThingFlagMasksFor(gMapFormat);
    SanitizeViewSettings();
    if (rebuildDisplay || !gMapPalette)
        CreateDisplayPensAndBrushes();
}

// Back to the level open before the command, after the level it opened was
// refused: the project's files as they were (a PWAD the command added goes
// again), the level with its changes and undo steps, its name and its view.
// 0 when none was open, or its level is no longer in its file (reported).
static int ReturnToLevelBefore(HWND window, LevelBefore* before)
{
    if (!before || !before->open)
        return 0;
    if (!before->addedPwad.empty()) {
        if (!before->held.level.vertexes)
            HoldLevel(&before->held);
        RemoveProjectFile(window, before->addedPwad.c_str(), 1, 0);
    }
    if (before->held.level.vertexes)
        ReturnHeldLevel(&before->held);
    memcpy(gProject.levelName, before->levelName, 8);
    memcpy(gLevelToEdit, before->levelToEdit, 8);
    if (!gLevel.vertexes || !ReenterLevelFile(window, Name8(gProject.levelName).c_str())) {
        ClearUndoStack();
        FreeObjectSet(&gLevel);
        return 0;
    }
    gProject.viewOrigin[0] = gViewOriginX = before->viewOrigin[0];
    gProject.viewOrigin[1] = gViewOriginY = before->viewOrigin[1];
    LoadLevelResources();
    return 1;
}

// The level listed after the refused one (after its last entry, the list
// wrapping round), so that Return in the chooser does not open the refused
// level again; name stays when the list holds no other.
static void ProposeLevelAfter(char* name)
{
    int at = -1;
    for (int i = 0; i < gLevelListCount; i++)
        if (LumpNamesEqual(gLevelList[i].name, name))
            at = i;
    for (int step = 1; step < gLevelListCount; step++) {
        const char* other = gLevelList[(at + step + gLevelListCount) % gLevelListCount].name;
        if (!LumpNamesEqual(other, name)) {
            CopyLevelName(name, other);
            return;
        }
    }
}

// After a refused level with none to go back to: the level chooser, until
// a level opens or the user leaves it.
static int ChooseAfterRefusal(HWND window)
{
    char name[8];
    memcpy(name, gProject.levelName, 8);
    for (;;) {
        ProposeLevelAfter(name);
        if (gLevelListCount <= 0 || !ChooseLevel(name, 0))
            return 0;
        if (OpenLevel(window, name, 0, 1))
            return 1;
    }
}

// No level open: the map stays black and the title and the status line
// say so; the dispatcher answers the commands that need a level.
static void LeaveNoLevelOpen()
{
    ClearUndoStack();
    FreeObjectSet(&gLevel);
    gEditorState = 0;
    if (gMainWindow) {
        SetWindowText(gMainWindow, gProgramTitle.c_str());
        InvalidateRect(gMainWindow, nullptr, 0);
    }
    ShowStatusToolText(kNoLevelOpenNote);
}

// The level is open for editing.
static void FinishLevelOpening(HWND window)
{
    ReadOptFile(window);
    LoadDecorateLumps(window);
    UpdateSearchMenu();
    CenterUnsetViewOrigin();
    gSkipLevelChoice = 1;
    RefreshStatusBar();
    UpdateZoomClasses(gMapScale);
    gAutosaveMinuteCount = 0;
    gIdleMinutes = 0;
    gAutosaveChangeMark = 0;
    gEditorState = 1;
    if (gMainWindow)
        InvalidateRect(gMainWindow, nullptr, 0);
    RefreshFreeNumbers();
    // The title show's music and sounds may have failed before the status
    // bar showed a level.
    ShowPlaybackFailureNotes();
}

int StartEditing(HWND window, int newLevel, int rebuildDisplay, LevelBefore* before)
{
    gLevelBusy = 1;
    PrepareProjectFiles(window, rebuildDisplay);
    // A refused level (damaged, or the user chose to stop at a question of
    // the reader) ends only its own opening.
    int opened = OpenLevel(window, gProject.levelName, newLevel, gSkipLevelChoice) ||
                 ReturnToLevelBefore(window, before) || ChooseAfterRefusal(window);
    if (opened)
        FinishLevelOpening(window);
    else
        LeaveNoLevelOpen();
    gLevelBusy = 0;
    ShowArrowCursor();
    return opened;
}

// --- the start ---

static int AnswerNoticeQuestion(HWND window)
{
    if (ConfirmYesNo(window, "Select the option - Auto Start Program\n    - (press F5 in main screeen) -\n"
                             "to bypass the prior messages next time\n\n          or Reply Y now"))
        gEditorSettings.skipStartNotices = 1;
    return 1;
}

// The notices about memory and screen size; the menu-height notice of the
// original is about desktop fonts that our own menus do not follow.
static void ShowStartNotices(HWND window, int screenW, int screenH)
{
    if (gEditorSettings.autoStartProgram || gEditorSettings.skipStartNotices)
        return;
    int shown = 0;
    uint64_t totalKb = 0;
    GetMemoryStatus(nullptr, nullptr, nullptr, &totalKb);
    if (totalKb > 0 && totalKb < 512000) {
        std::string line = FormatText("This system has %d Kb of Physical memory.", (int)totalKb);
        MessageWindow(window, MSGW_INFO_CENTERED, "Memory", line.c_str(), "",
                      "A minimum of 512MB is recommended to run Voskmar",
                      "If you have lots of programs open, we suggest closing them", "",
                      "Texture Caching is disabled, reset using F5", (const char*)nullptr);
        gEditorSettings.textureSizeLimit = 0;
        shown = 1;
    }
    if (screenW < 1024 || screenH < 768) {
        InfoBox(window, "Voskmar is designed for a minimum  resolution of 1024 x 768 ");
        shown = 1;
    }
    if (shown)
        AnswerNoticeQuestion(window);
}

static void ShowAutoStartReminder(HWND window)
{
    if (gEditorSettings.autoStartProgram)
        return;
    if (gEditorSettings.aboutState == 0) {
        PaintTitleShow(window, 0, 0, 1);
        OpenAboutBox(window);
        gEditorSettings.aboutState = 1;
        return;
    }
    if (gEditorSettings.aboutState != 1)
        return;
    ShowArrowCursor();
    int answer = MessageWindow(window, MSGW_INFO_CENTERED, "AutoStart Reminder",
                               "To bypass this screen turn the -Auto Start Program - option on.", "",
                               "Press F5 to bring up the Option dialog", "",
                               ">> Press Y to never see this message again! <<", (const char*)nullptr);
    if (answer == 1)
        gEditorSettings.aboutState = 2;
}

// Puts the command line's file first in the emptied project list and takes
// its first level. Returns 1 when the file could be read.
static int TakeCommandLineFile(HWND window, char* levelName)
{
    if (gNoFilesAtStartup || gCommandLineFile.empty())
        return 0;
    snprintf(gProjectWadList[0], sizeof gProjectWadList[0], "%s", gCommandLineFile.c_str());
    gCommandLineFile.clear();
    FILE* f = OpenFileChecked(gProjectWadList[0], "rb", OPEN_NOT_FATAL);
    if (!f)
        return 0;
    fclose(f);
    gSkipLevelChoice = 1;
    char name[8];
    if (ReadFirstLevelOfWad(gProjectWadList[0], name, nullptr) == 1)
        memcpy(levelName, name, 8);
    AddRecentPwad(gProjectWadList[0]);
    BuildFileMenu();
    return 1;
}

int StartupFlow(HWND window)
{
    int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    if (!SetUpMainIwad(window, (uint16_t)gFirstRun))
        return 0;
    RemoveDuplicateProjectWads();
    LoadGameDisplayFiles(window);
    BuildThingFlagMasksFor(gMapFormat);
    BuildFileMenu();
    SetMiscMenuForMode(gEditorSettings.editMode);
    BuildPrefabMenu();
    BuildUserToolMenu();

    double origin[2] = {gProject.viewOrigin[0], gProject.viewOrigin[1]};
    char levelName[8];
    memcpy(levelName, gProject.levelName, 8);
    gSkipLevelChoice = gFirstRun && !gEditorSettings.autoStartProgram ? 0 : 1;

    if (gEditorSettings.autoLoadLevels && gCommandLineFile.empty()) {
        if (!gSecondCopy)
            OpenProjectWads(1);
    } else {
        memset(gProjectWadList, 0, sizeof gProjectWadList);
        origin[0] = origin[1] = NO_VIEW_ORIGIN;
        TakeCommandLineFile(window, levelName);
    }
    CloseOrphanWadSlots();
    CompactProjectWadList();
    CreateDisplayPensAndBrushes();

    gProject.viewOrigin[0] = origin[0];
    gProject.viewOrigin[1] = origin[1];
    memcpy(gProject.levelName, levelName, 8);
    if (gSkipLevelChoice)
        memcpy(gLevelToEdit, levelName, 8);

    ResetWindowPlacesOnNewScreen(screenW, screenH);
    gEditorSettings.screenSize[0] = screenW;
    gEditorSettings.screenSize[1] = screenH;
    if (gFirstRun)
        gRelayoutToolBars = 1;
    CreateToolBarsAtStart();

    ShowAutoStartReminder(window);
    if (gEditorSettings.showTipsOnStartup)
        OpenTipsWindow(window);
    LayoutMainWindow(2);
    ShowStartNotices(window, screenW, screenH);
    if (gFirstRun)
        InfoBox(window, "Press the PAUSE key to define ToolBar Display Properties\n\n"
                        "Press the Shift+SCROLL key to Redefine ToolBars\n\n"
                        "Press F5 to set various Eding Options\n\n"
                        "Use 3D option (top right) when creating 3D levels");
    StartEditing(window, 0, 0);
    // The start's own questions and the level choice took the keys after
    // the tip opened: the tip has them again until it is closed.
    if (gTipsWindow)
        SetForegroundWindow(gTipsWindow);
    return 1;
}

// Asks for a project and reads it. Returns 1 when one was read.
static int ChooseAndReadProject(HWND window)
{
    char path[128];
    snprintf(path, sizeof path, "%s", gEditorSettings.projectFile);
    if (!ChooseProject(window, path))
        return 0;
    snprintf(gEditorSettings.projectFile, sizeof gEditorSettings.projectFile, "%s", path);
    return ReadPrjFile(window) == 1;
}

void RunNormalStart(HWND window)
{
    while (!StartupFlow(window)) {
        if (!ChooseAndReadProject(window)) {
            DestroyWindow(window);
            return;
        }
    }
}

void RunFirstRunStart(HWND window)
{
    if (!ChooseAndReadProject(window)) {
        DestroyWindow(window);
        return;
    }
    gEditorSettings.autoStartProgram = 0;
    RunNormalStart(window);
}

// --- the change of project ---

// Reads the project file named in the settings and opens its IWAD.
static int OpenProjectIwad(HWND window)
{
    if (ReadPrjFile(window) != 1)
        return 0;
    CloseWads('X', 1, 1);
    ClearLevelList();
    return SetUpMainIwad(window, 0);
}

// Brings the old project back with its files and level after a failed change.
static void RestoreProject(HWND window, const char* oldPath)
{
    snprintf(gEditorSettings.projectFile, sizeof gEditorSettings.projectFile, "%s", oldPath);
    if (!OpenProjectIwad(window))
        return;
    LoadGameDisplayFiles(window);
    BuildThingFlagMasksFor(gMapFormat);
    BuildFileMenu();
    BuildUserToolMenu();
    gSkipLevelChoice = 1;
    StartEditing(window, 0, 1);
}

int ChangeProject(HWND window)
{
    if (!ConfirmDiscardChanges(window, nullptr))
        return 0;
    StoreViewOrigin();
    SaveChkAndPrj();
    char oldPath[128], path[128];
    snprintf(oldPath, sizeof oldPath, "%s", gEditorSettings.projectFile);
    snprintf(path, sizeof path, "%s", oldPath);
    if (!ChooseProject(window, path) || strcasecmp(path, oldPath) == 0)
        return 0;
    snprintf(gEditorSettings.projectFile, sizeof gEditorSettings.projectFile, "%s", path);
    if (ReadPrjFile(window) != 1) {
        snprintf(gEditorSettings.projectFile, sizeof gEditorSettings.projectFile, "%s", oldPath);
        ReadPrjFile(window);
        return 0;
    }
    ShowObjectTip((uint32_t)-1, -1);  // its level closes
    CloseWads('X', 1, 1);
    ClearLevelList();
    if (!SetUpMainIwad(window, 0)) {
        RestoreProject(window, oldPath);
        return 0;
    }
    LoadGameDisplayFiles(window);
    BuildThingFlagMasksFor(gMapFormat);
    ReadPrjFile(window);
    BuildFileMenu();
    BuildUserToolMenu();
    if (!gProject.pwadDir[0]) {
        snprintf(gProject.pwadDir, sizeof gProject.pwadDir, "%s", gProgramDir.c_str());
        snprintf(gProject.prefabDir, sizeof gProject.prefabDir, "%s", gProgramDir.c_str());
        snprintf(gProject.graphicsDir, sizeof gProject.graphicsDir, "%s", gProgramDir.c_str());
    }
    SaveChkAndPrj();
    gSkipLevelChoice = 1;
    if (!StartEditing(window, 0, 1)) {
        RestoreProject(window, oldPath);
        return 0;
    }
    return 1;
}

// --- the reopen paths ---

void StoreViewOrigin()
{
    if (gEditorState != 1 || !gLevel.lineDefs)
        return;
    gProject.viewOrigin[0] = gViewOriginX;
    gProject.viewOrigin[1] = gViewOriginY;
}

void ReopenAfterExternalRun(HWND window)
{
    // The current and previous current objects are noted here and put back
    // afterwards (only numbers still inside the level) with the edit modes.
    LevelBefore before;
    NoteLevelBefore(&before);
    if (before.open)
        HoldLevel(&before.held);  // closing the files frees the level
    CloseWads('A', 1, 0);
    ClearLevelList();
    gFirstRun = 0;
    gSkipLevelChoice = 1;
    SetUpMainIwad(window, 0);
    StartEditing(window, 0, 1, &before);
    SavePrjFile();
}

void ReloadLevelFromFiles(HWND window)
{
    ShowWaitCursor();
    HeldLevel held;
    HoldLevel(&held);  // closing the files frees the level
    CloseWads('A', 1, 0);
    ClearLevelList();
    SetUpMainIwad(window, 0);
    OpenProjectWads(0);
    CloseOrphanWadSlots();
    CompactProjectWadList();
    const std::string name = Name8(gProject.levelName);
    // A level refused now leaves the one that was open as it was (a caller
    // that closed the files itself has freed it already).
    if (!ReadLevel(window, &gLevel, name.c_str(), 0) && held.level.vertexes) {
        ReturnHeldLevel(&held);
        ReenterLevelFile(window, name.c_str());
    }
    BuildTextureNameList();
    BuildFlatNameList();
    RefreshStatusBar();  // the level read again may need its nodes, or no longer
    ShowArrowCursor();
}

// --- the new name of a level ---

int LevelRenameWarning(const char* oldName, const char* newName)
{
    int e, m;
    int oldFormat = ParseLevelName(Name8(oldName).c_str(), &e, &m);
    int newFormat = ParseLevelName(Name8(newName).c_str(), &e, &m);
    if (IsLevelLumpName(Name8(newName).c_str()) == LUMP_LEVEL_MARKER && newFormat) {
        if (newFormat == oldFormat)
            return 0;
        return 1;
    }
    return 2;
}

static char* gNewLevelName;  // the 12-byte name of the running dialog

intptr_t GetNewLevelNameDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    gIdleMinutes = 0;
    switch (message) {
    case WM_INITDIALOG:
        gNewLevelName = (char*)lParam;
        SetDlgItemText(dlg, NEWNAME_EDIT, Name8(gNewLevelName).c_str());
        FillLevelList(dlg);
        ShowLevelPreview(dlg, Name8(gNewLevelName));
        CenterDialog(dlg, 0);
        CenterCursorOnWindow(GetDlgItem(dlg, NEWNAME_EDIT), 0, 0);
        return 1;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case NEWNAME_EDIT:
            if (HIWORD(wParam) == EN_CHANGE) {
                char text[16] = "";
                GetDlgItemText(dlg, NEWNAME_EDIT, text, sizeof text);
                int i = (int)SendDlgItemMessage(dlg, EDITLEVEL_LIST, LB_FINDSTRING, (WPARAM)-1, (LPARAM)text);
                if (i >= 0) {
                    SendDlgItemMessage(dlg, EDITLEVEL_LIST, LB_SETCURSEL, (WPARAM)i, 0);
                    ShowSelectedLevel(dlg);
                }
            }
            return 1;
        case EDITLEVEL_LIST:
            if (HIWORD(wParam) == LBN_SELCHANGE) {
                SetDlgItemText(dlg, NEWNAME_EDIT, SelectedLevel(dlg).c_str());
                ShowSelectedLevel(dlg);
            } else if (HIWORD(wParam) == LBN_DBLCLK)
                PostMessage(dlg, WM_COMMAND, IDOK, 0);
            return 1;
        case IDOK: {
            char text[16] = "";
            GetDlgItemText(dlg, NEWNAME_EDIT, text, 9);
            TrimAndZeroFill(text, 9);
            char upper[12] = {};
            for (int i = 0; i < 8 && text[i]; i++)
                upper[i] = (char)toupper((unsigned char)text[i]);
            int warning = LevelRenameWarning(gNewLevelName, upper);
            if (warning == 1)
                MessageWindow(dlg, MSGW_INFO_CENTERED, "Level Name", "Warning - You have selected a level name format",
                              "", "different from what you started with", "",
                              "Please cancel the save if you are using one of the original games.",
                              (const char*)nullptr);
            else if (warning == 2)
                MessageWindow(
                    dlg, MSGW_INFO_CENTERED, "Level Name", "You have selected a level name that is only supported", "",
                    "by one of the newer ports of DOOM (ZDOOM, EDGE, ETERNITY, etc.)", "",
                    "Please cancel the save if you are using one of the original games.", (const char*)nullptr);
            memcpy(gNewLevelName, upper, 12);
            EndDialog(dlg, 1);
            return 1;
        }
        case IDCANCEL: EndDialog(dlg, 0); return 1;
        case EDITLEVEL_BROWSE: {
            char name[12] = {};
            GetDlgItemText(dlg, NEWNAME_EDIT, name, 9);
            gModalBusy = 1;
            BrowseWithPictureDialog(dlg, name);
            return 1;
        }
        case 1286: SetDlgItemText(dlg, NEWNAME_EDIT, gBrowseLevelResult); return 1;
        }
        break;
    case WM_RBUTTONUP: EndDialog(dlg, 0); return 1;
    case WM_LBUTTONUP:
        if (gEditorSettings.leftClickOk)
            PostMessage(dlg, WM_COMMAND, IDOK, 0);
        return 1;
    }
    return 0;
}

int AskNewLevelName(HWND window, char* name)
{
    char work[12] = {};
    memcpy(work, name, 8);
    if (DialogBoxParam(gInstance, "GetNewLevelName", window, GetNewLevelNameDlgProc, (LPARAM)work) != 1)
        return 0;
    memset(name, 0, 12);
    memcpy(name, work, 8);
    return 1;
}
