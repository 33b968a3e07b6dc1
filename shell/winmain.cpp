// winmain.cpp - program start, window classes and shutdown.
#include "shell/winmain.h"
#include "shell/about.h"
#include "shell/tips.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/help.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "checks/listwindows.h"
#include "common/openpreview.h"
#include "lumps/preview.h"
#include "lumps/soundplay.h"
#include "gfxedit/gfxeditor.h"
#include "gfxedit/paleditor.h"
#include "gfxedit/pickers.h"
#include "core/clipboard.h"
#include "shell/dispatch.h"
#include "shell/editstart.h"
#include "shell/hooks.h"
#include "common/inputdialogs.h"
#include "shell/savecommands.h"
#include "shell/mainwindow.h"
#include "shell/mapinput.h"
#include "shell/menus.h"
#include "shell/editorhooks.h"
#include "core/projectwads.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "common/msgwindow.h"
#include "common/programdir.h"
#include "common/controldefaults.h"
#include "common/controlfile.h"
#include "common/controlio.h"
#include "common/controlsettings.h"
#include "common/controlstart.h"
#include "common/tempfiles.h"
#include "common/utils_window.h"
#include "core/levelsave.h"
#include "core/savegate.h"
#include "core/wad.h"
#include "objedit/boomtypes.h"
#include "objedit/objedit.h"
#include "objedit/thingedit.h"
#include "pictures/texdefs.h"
#include "common/gdires.h"
#include "mapview/mapview.h"
#include "mapview/objecttip.h"
#include "mapview/statusbar.h"
#include "mapview/toolbars.h"
#include "common/filedialogs.h"
#include "core/undo.h"
#include "mapview/dragoutline.h"


static int gTimerStarted;
// The settings in memory are the file's (or were written as the defaults):
// only then may an abnormal end write VOSK.CHK.
static int gSettingsLoaded;
// The start completed: only then does the end write the settings and the
// project file, so that a start refused over an old or foreign control file
// leaves the user's files as they were.
static int gStartCompleted;

void ResetProgramState()
{
    ResetAppState();
    gTimerStarted = 0;
    gSettingsLoaded = 0;
    gStartCompleted = 0;
    ResetMainWindowState();
    ResetDispatchState();
    ResetMenuState();
    ResetMapInputState();
    ResetInputDialogMemory();
    // The sounds point into the resources of the run that loaded them.
    memset(gWaveSounds, 0, sizeof gWaveSounds);
    ClearLevelList();
    memset(gLevelToEdit, 0, sizeof gLevelToEdit);
    gSkipLevelChoice = 0;
    gLastSave = LastSave{};
    ResetMusicState();
    // The map view's globals belong to the run as well: the object tip's
    // window of a run before, still named, would be taken for a window of
    // this one (and keys go to the tip it brings back).
    ResetMapViewState();
}

// --- command line ---

void ParseCommandLine(const char* commandLine)
{
    size_t len = commandLine ? strlen(commandLine) : 0;
    if (len <= 1)
        return;
    gCommandLineFile = commandLine;
    if (strncasecmp(commandLine, "-N", 2) == 0) {
        gNoFilesAtStartup = 1;
        return;
    }
    // The quotes a shell or desktop puts around a name with blanks go;
    // a name without them is taken whole.
    if (len >= 2 && commandLine[0] == '"' && commandLine[len - 1] == '"')
        gCommandLineFile = std::string(commandLine + 1, len - 2);
}

// The start moves into the program directory: a file name relative to the
// directory the user started from is made whole first.
static void MakeCommandLineFileWhole()
{
    if (gNoFilesAtStartup || gCommandLineFile.empty() || gCommandLineFile[0] == '/')
        return;
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd))
        gCommandLineFile = std::string(cwd) + "/" + gCommandLineFile;
}

// --- window classes ---

int RegisterWindowClass(int number, const WNDCLASS* wc)
{
    if (RegisterClass(wc))
        return 1;
    ErrorBox(nullptr, "RegisterClass %d: Error %d\nCan't Start Voskmar", number, (int)GetLastError());
    return 0;
}

// One row of the class table: the number reported on failure, the string
// holding the class name (0: the literal name), the procedure, the window
// extra bytes, the class cursor and background.
enum ClassCursor { CLASS_CURSOR_NONE, CLASS_CURSOR_ARROW, CLASS_CURSOR_COLOR_PICK };
enum ClassBackground { BACKGROUND_HOLLOW, BACKGROUND_GRAY, BACKGROUND_WHITE };
struct WindowClassRow {
    int number;
    UINT nameId;
    const char* literalName;
    WNDPROC proc;
    int extraBytes;
    ClassCursor cursor;
    ClassBackground background;
};


// The classes of the program's own windows. Classes of the palette
// editor, previews, texture boxes, lump tools, graphics editor, tips,
// About box, hex dump and progress bar join this table with their windows.
static const WindowClassRow kWindowClasses[] = {
    {3, 1044, nullptr, PreviewClassProc, 30, CLASS_CURSOR_ARROW, BACKGROUND_HOLLOW},
    {2, 1043, nullptr, PalCtrlClassProc, 0, CLASS_CURSOR_ARROW, BACKGROUND_HOLLOW},
    {2, 1042, nullptr, EditPalClassProc, 0, CLASS_CURSOR_ARROW, BACKGROUND_HOLLOW},
    {4, 1099, nullptr, AboutClassProc, 30, CLASS_CURSOR_ARROW, BACKGROUND_HOLLOW},
    {21, 1097, nullptr, TipsClassProc, 30, CLASS_CURSOR_ARROW, BACKGROUND_HOLLOW},
    {22, 1098, nullptr, TipsTutorClassProc, 30, CLASS_CURSOR_ARROW, BACKGROUND_HOLLOW},
};

static HBRUSH ClassBrush(ClassBackground background)
{
    switch (background) {
    case BACKGROUND_GRAY: return (HBRUSH)GetStockObject(GRAY_BRUSH);
    case BACKGROUND_WHITE: return (HBRUSH)GetStockObject(WHITE_BRUSH);
    default: return nullptr;
    }
}

static HCURSOR ClassCursorHandle(ClassCursor cursor)
{
    switch (cursor) {
    case CLASS_CURSOR_ARROW: return LoadCursor(nullptr, IDC_ARROW);
    case CLASS_CURSOR_COLOR_PICK: return LoadCursor(gInstance, "CURSOR_CLRPICK");
    default: return nullptr;
    }
}

int RegisterWindowClasses(HINSTANCE instance)
{
    WNDCLASS main;
    main.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    main.lpfnWndProc = MainWindowProc;
    main.cbWndExtra = 30;
    main.hInstance = instance;
    main.hIcon = LoadIcon(instance, "VOSK");
    main.lpszMenuName = LoadResString(1003);
    main.lpszClassName = gProgramTitle.c_str();
    if (!RegisterWindowClass(1, &main))
        return 0;

    if (!RegisterMessageWindowClass(instance))
        return 0;
    if (!RegisterObjEditClasses(instance))
        return 0;
    for (const WindowClassRow& row : kWindowClasses) {
        std::string name = row.literalName ? row.literalName : LoadResString(row.nameId);
        WNDCLASS wc;
        wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
        wc.lpfnWndProc = row.proc;
        wc.cbWndExtra = row.extraBytes;
        wc.hInstance = instance;
        wc.hCursor = ClassCursorHandle(row.cursor);
        wc.hbrBackground = ClassBrush(row.background);
        wc.lpszClassName = name.c_str();
        if (!RegisterWindowClass(row.number, &wc))
            return 0;
    }
    return 1;
}

// --- the main window ---

int ComputeMainWindowPlace(const int saved[4], int screenW, int screenH, RECT* rect, int* showMode)
{
    int changed = 0;
    *showMode = SW_SHOWMAXIMIZED;
    if (saved[0] >= 0 && saved[1] >= 0) {
        *rect = RECT{saved[0], saved[1], saved[2], saved[3]};
        // A window that reaches below the screen moves up; one taller than
        // the screen is cut to it, so that its bottom rows (the status bar)
        // stay on the screen.
        if (rect->bottom > screenH) {
            int overflow = rect->bottom - screenH;
            rect->top = std::max(0, (int)rect->top - overflow);
            rect->bottom = screenH;
            changed = 1;
            *showMode = SW_SHOWNORMAL;
        }
        if (rect->right > screenW) {
            rect->right = screenW;
            if (rect->left >= rect->right)
                rect->left = 0;
            changed = 1;
        } else {
            *showMode = SW_SHOWNORMAL;
        }
    } else {
        *rect = RECT{0, 0, screenW, screenH};
        changed = 1;
    }
    return changed;
}

intptr_t VoskActiveDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    gIdleMinutes = 0;
    gAutosaveMinuteCount = 0;
    switch (message) {
    case WM_INITDIALOG: return 1;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            EndDialog(dlg, 1);
            return 1;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, 0);
            return 1;
        }
        break;
    case WM_LBUTTONUP: EndDialog(dlg, 1); return 1;
    case WM_RBUTTONUP: EndDialog(dlg, 0); return 1;
    }
    return 0;
}

int CreateMainWindow(HINSTANCE instance, int show)
{
    if (FindWindow(gProgramTitle.c_str(), nullptr)) {
        if (DialogBox(instance, "VoskActive", nullptr, VoskActiveDlgProc) != 1) {
            gEditorSettings.runState = RUN_STATE_REFUSED;
            SaveChkFile();
            return 0;
        }
        gSecondCopy = 1;
    }
    ClearDragLabels();

    int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    RECT place;
    int showMode;
    int changed = ComputeMainWindowPlace(gEditorSettings.mainWindowRect, screenW, screenH, &place, &showMode);
    HWND hwnd = CreateWindowEx(0, gProgramTitle.c_str(), gProgramTitle.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                               place.left, place.top, place.right - place.left, place.bottom - place.top, nullptr,
                               nullptr, instance, nullptr);
    if (!hwnd)
        return 0;
    gMainWindow = hwnd;
    if (showMode == SW_SHOWMAXIMIZED)
        gMainWindowState = 2;
    ShowWindow(hwnd, showMode);
    UpdateWindow(hwnd);
    gRelayoutToolBars = changed;
    LayoutMainWindow(1);
    return 1;
}

// --- HandleMainCreate ---

static const char kLockFileName[] = "VOSK.LOK";

static const char* const kCursorNames[CURSOR_COUNT] = {
    "CURSOR_MOVE",  "CURSOR_ARROW",  "CURSOR_NO",       "CURSOR_SIZEHORZ",  "CURSOR_SIZEVERT", "CURSOR_HELP",
    "CURSOR_PATCH", "CURSOR_SELECT", "CURSOR_BULLSEYE", "CURSOR_TOOLREADY", "CURSOR_PAN",
};

// String ids of the popup menus' resource names, in POPUP_* order.
static const UINT kPopupMenuNameIds[POPUP_MENU_COUNT] = {1004, 1005, 1007, 1006, 1011, 1010, 1012};

static void LoadPopupMenus(HWND hwnd)
{
    gMainMenu = GetMenu(hwnd);
    for (int i = 0; i < POPUP_MENU_COUNT; ++i)
        gPopupMenus[i] = LoadMenu(gInstance, LoadResString(kPopupMenuNameIds[i]));
    // The sector Misc popup goes into the bar; the bar then owns it, so it
    // is taken out of its loaded menu first.
    HMENU sector = gPopupMenus[POPUP_MISC_SECTOR] ? GetSubMenu(gPopupMenus[POPUP_MISC_SECTOR], 0) : nullptr;
    if (gMainMenu && sector) {
        RemoveMenu(gPopupMenus[POPUP_MISC_SECTOR], 0, MF_BYPOSITION);
        InsertMenu(gMainMenu, 4, MF_BYPOSITION | MF_POPUP, (uintptr_t)sector, "M&isc");
        DrawMenuBar(hwnd);
    }
}

static void LoadWaveSounds()
{
    for (int i = 1; i <= 12; ++i) {
        std::string name = "WAVE_SOUND" + std::to_string(i);
        const ResourceData* data = FindResourceData("RCDATA", name.c_str());
        if (!data) {
            ErrorBox(gMainWindow, "Sound Init fail %s", name.c_str());
            continue;
        }
        gWaveSounds[i] = data;
    }
}

// Opens VOSK.LOK for reading and writing, creating it (holding its own
// name) when it is missing. Autosave stays off when it cannot be opened.
static void OpenLockFile()
{
    std::string path = ProgramFilePath(kLockFileName);
    gLockFileHandle = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (gLockFileHandle >= 0)
        return;
    EnterProgramDir();
    if (FILE* f = fopen(path.c_str(), "w+b")) {
        fputs(kLockFileName, f);
        fclose(f);
    } else {
        InfoBox(gMainWindow, "Save %s Status file open error?\n\nfile=%s\n\nCurrent dir=%s", "LOK", kLockFileName,
                gProgramDir.c_str());
    }
    gLockFileHandle = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (gLockFileHandle < 0)
        ErrorBox(gMainWindow, "VOSK.LOK can't be created, AutoSave disabled");
}

// What earlier runs that ended in the middle of writing one of the
// program's own files left in its folder: the level a save hands to the
// node builder, and the 3D test's copy, each a WAD. A file that another
// running copy is writing is locked and stays; nothing else is touched.
static void RemoveLeftoversOfEarlierRuns()
{
    for (const char* name : {"~Vosk.WAD", "~R3D.WAD"})
        RemoveTempLeftovers(ProgramFilePath(name).c_str(), 0, TEMP_WAD);
}

static const char kFirstRunNote[] = "After you have choosen your Project\n\nPress F5 to set editing properties\n\n"
                                    "Use R3Vosk.prj for 3D levels";

// The first run: the default control files of every game, then the notes
// that help the user choose a project.
static void PrepareFirstRun()
{
    SetDefaultTextEditor(&gEditorSettings);
    gEditorSettings.autoStartProgram = 0;
    gSkipLevelChoice = 1;
    CreateDefaultControlFiles();
    EnterProgramDir();
    ShowHelpTopic("First Time Installation");
    InfoBox(gMainWindow, "%s", kFirstRunNote);
}

int HandleMainCreate(HWND hwnd, const CREATESTRUCT* cs)
{
    gMainWindow = hwnd;
    gEditorState = 0;
    gStatusBar = CreateStatusWindow(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SBARS_SIZEGRIP, "", hwnd, STATUS_BAR_ID);
    LoadPopupMenus(hwnd);

    if (gProgramDir.empty())
        InitProgramDir(nullptr);
    EnterProgramDir();

    if (!SetTimer(hwnd, MAIN_TIMER_ID, MAIN_TIMER_MS, nullptr)) {
        ErrorBox(hwnd, "Can't Set TIMER?!");
        return 0;
    }
    gTimerStarted = 1;

    gVertexBitmap = LoadBitmap(gInstance, "VERTEX");
    if (!gVertexBitmap) {
        ErrorBox(hwnd, "Vertex LoadBitMap failure\n\nF A T A L   E R R O R");
        return 0;
    }
    LoadWaveSounds();
    for (int i = 0; i < CURSOR_COUNT; ++i)
        gCursors[i] = LoadCursor(gInstance, kCursorNames[i]);
    InitMapView();
    SetStandardStatusParts();
    gToolBarImageDir = gProgramDir + "ToolBarButtons/";

    gFirstRun = LoadEditorSettingsAtStart();
    gSettingsLoaded = 1;
    OpenLockFile();
    RemoveLeftoversOfEarlierRuns();
    gHelpFile = "VOSK.CHM";
    if (gFirstRun)
        PrepareFirstRun();
    if (!LoadProjectFilesAtStart(hwnd, gFirstRun))
        return 0;
    if (!LoadToolBarFilesAtStart(hwnd))
        return 0;

    gEditorSettings.runState = RUN_STATE_RUNNING;
    SaveChkFile();
    gStartCompleted = 1;
    EnterProgramDir();
    PostMessage(hwnd, WM_COMMAND, gFirstRun ? CMD_FIRST_RUN : CMD_NORMAL_START, 0);
    return 1;
}

// --- the message loop ---

int RunMessageLoop()
{
    MSG msg;
    for (;;) {
        int got = GetMessage(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1)
            break;
        if (gModelessDialog && IsDialogMessage(gModelessDialog, &msg))
            continue;
        // The error and find lists keep their own keys (Esc, Tab) too.
        HWND top = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
        if (top != gMainWindow && IsListWindow(top) && IsDialogMessage(top, &msg))
            continue;
        // The tips and the tutorial answer Return, Esc and Tab themselves.
        if (top && (top == gTipsWindow || top == gTutorialWindow) && IsDialogMessage(top, &msg))
            continue;
        if (msg.hwnd == gMainWindow && gAccelerators && TranslateAccelerator(gMainWindow, gAccelerators, &msg))
            continue;
        if (msg.message != WM_TIMER)
            gIdleMinutes = 0;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return (int)msg.wParam;
}

// --- pens and brushes shared by the whole program ---


static void CreateSharedPensAndBrushes()
{
    gBlackPen = (HPEN)GetStockObject(BLACK_PEN);
    gWhitePen = (HPEN)GetStockObject(WHITE_PEN);
    gBlackBrush = (HBRUSH)GetStockObject(BLACK_BRUSH);
    gWhiteBrush = (HBRUSH)GetStockObject(WHITE_BRUSH);
    gRedPen = CreatePen(PS_SOLID, 1, 0x0000FF);
    gYellowPen = CreatePen(PS_SOLID, 1, 0x00FFFF);
    gBluePen = CreatePen(PS_SOLID, 1, 0xFF0000);
    gShadowPen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    gHighlightPen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    gInfoBackBrush = CreateSolidBrush(GetSysColor(COLOR_INFOBK));
    gPaletteYellowBrush = CreateSolidBrush(0x0200FFFF);
    gSysFaceBrush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    gSysFaceBrush2 = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    gSysFaceBrush3 = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    gInactiveCaptionBrush = CreateSolidBrush(GetSysColor(COLOR_INACTIVECAPTION));
    gInactiveCaptionBrush2 = CreateSolidBrush(GetSysColor(COLOR_INACTIVECAPTION));
    gInactiveCaptionBrush3 = CreateSolidBrush(GetSysColor(COLOR_INACTIVECAPTION));
    gButtonTextColor = GetSysColor(COLOR_BTNTEXT);
}

static void DeleteSharedPensAndBrushes()
{
    HGDIOBJ created[] = {gRedPen,
                         gYellowPen,
                         gBluePen,
                         gShadowPen,
                         gHighlightPen,
                         gInfoBackBrush,
                         gPaletteYellowBrush,
                         gSysFaceBrush,
                         gSysFaceBrush2,
                         gSysFaceBrush3,
                         gInactiveCaptionBrush,
                         gInactiveCaptionBrush2,
                         gInactiveCaptionBrush3};
    for (HGDIOBJ obj : created)
        if (obj)
            DeleteObject(obj);
    gRedPen = gYellowPen = gBluePen = gShadowPen = gHighlightPen = nullptr;
    gInfoBackBrush = gPaletteYellowBrush = gSysFaceBrush = gSysFaceBrush2 = gSysFaceBrush3 = nullptr;
    gInactiveCaptionBrush = gInactiveCaptionBrush2 = gInactiveCaptionBrush3 = nullptr;
}

// --- WinMain ---

int WinMain(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int show)
{
    gEditorState = 0;
    gInstance = instance;
    gProgramTitle = LoadResString(1000);
    InstallProgramHooks();
    InitToolBarState();
    ClearWadSlots();
    ParseCommandLine(commandLine);
    MakeCommandLineFileWhole();
    if (gProgramDir.empty())
        InitProgramDir(nullptr);
    InitControlRecords();

    if (!RegisterWindowClasses(instance))
        return 0;
    // Read once for the main window's place; the creation reads it again.
    if (ProbeControlFile("_CHK", "VOSK.CHK", nullptr, 0) == 1 && ReadChkFile(nullptr) == 1)
        gSettingsLoaded = 1;
    if (!CreateMainWindow(instance, show))
        return 0;
    CreateSharedPensAndBrushes();
    gAccelerators = LoadAccelerators(instance, "VOSKKEYS");
    if (!gAccelerators)
        ErrorBox(gMainWindow, "Can't Load AccTable\n\nNo Keyboard shortcuts available");
    return RunMessageLoop();
}

// --- the end ---

void ShutdownEditor(HWND hwnd)
{
    if (gShutdownDone)
        return;
    gShutdownDone = 1;
    StoreViewOrigin();
    gEditorState = 0;
    RECT place;
    if (hwnd && GetWindowRect(hwnd, &place)) {
        gEditorSettings.mainWindowRect[0] = place.left;
        gEditorSettings.mainWindowRect[1] = place.top;
        gEditorSettings.mainWindowRect[2] = place.right;
        gEditorSettings.mainWindowRect[3] = place.bottom;
    }
    EnterProgramDir();
    ShowObjectTip((uint32_t)-1, -1);
    CloseTipsWindows();
    DestroyAllToolBars();
    DestroyDockingAreas();
    DestroyListWindows();
    ClearUndoStack();

    if (gTimerStarted && hwnd)
        KillTimer(hwnd, MAIN_TIMER_ID);
    gTimerStarted = 0;
    if (gVertexBitmap)
        DeleteObject(gVertexBitmap);
    gVertexBitmap = nullptr;
    DeleteDisplayPensAndBrushes(1);
    DeleteFonts();
    for (HMENU& menu : gPopupMenus) {
        if (menu)
            DestroyMenu(menu);
        menu = nullptr;
    }

    // A second copy leaves the first copy's settings and project alone.
    if (gStartCompleted && !gSecondCopy && gEditorSettings.runState != RUN_STATE_REFUSED) {
        gEditorSettings.runState = RUN_STATE_ENDED;
        SaveChkAndPrj();
    }

    DeleteSharedPensAndBrushes();
    CloseWads('X', 1, 1);
    EnterProgramDir();
    ShowHelpTopic(nullptr);
    if (gLockFileHandle >= 0)
        close(gLockFileHandle);
    gLockFileHandle = -1;
    // What this copy left on the clipboard stays for the other copies
    // unless the user clears it.
    if (size_t bytes = OwnObjectClipboardBytes())
        if (ConfirmYesNo(hwnd, "Clear Clipboard of %d data", (int)bytes))
            EmptyObjectClipboard();
}

// What FatalError leaves to the shell: the run state and the editor's end.
void FatalShutdown()
{
    if (gSettingsLoaded && gEditorSettings.runState != RUN_STATE_REFUSED) {
        gEditorSettings.runState = RUN_STATE_ENDED;
        SaveChkFile();
    }
    if (gMainWindow && IsWindow(gMainWindow)) {
        ShutdownEditor(gMainWindow);
        DestroyWindow(gMainWindow);
    }
}

void SaveStatusFiles()
{
    StoreViewOrigin();
    SaveChkAndPrj();
}

void SetClassCursor(HWND hwnd, HCURSOR cursor)
{
    SetClassLongPtr(hwnd, GCLP_HCURSOR, (intptr_t)cursor);
    SetCursor(cursor);
}

// The page of a help topic: "/" + topic + ".HTM", blanks as '_'.
static std::string HelpTopicPage(const char* topic)
{
    std::string page = "/";
    for (const char* c = topic; *c; ++c)
        page += *c == ' ' ? '_' : *c;
    return page + ".HTM";
}

static const char* HelpFileName() { return gHelpFile.empty() ? "VOSK.CHM" : gHelpFile.c_str(); }

std::string HelpTopicAddress(const char* topic) { return std::string(HelpFileName()) + "::" + HelpTopicPage(topic); }

// No help file comes with the program, or the one there is damaged: the
// first request of a run says so in a box, with the path, every later one
// in short on the status line, so no help key ever does nothing. Both go
// where the mapper looks: over the graphics editor while it is open (it
// covers the main window), else over the main window.
static void ReportHelpFileProblem(const std::string& box, const std::string& line)
{
    if (!gHelpFileMissingTold) {
        gHelpFileMissingTold = 1;
        InfoBox(gGfxEditorWindow && IsWindow(gGfxEditorWindow) ? gGfxEditorWindow : gMainWindow, "%s", box.c_str());
        return;
    }
    if (!ShowGraphicsEditorNote(line.c_str()))
        ShowStatusToolText(line.c_str());
}

void ShowHelpTopic(const char* topic)
{
    EnterProgramDir();
    if (!topic) {
        CloseHelpPages();
        return;
    }
    // Found whatever the case of its name.
    std::string path = ControlFilePath(HelpFileName(), nullptr);
    if (access(path.c_str(), R_OK) != 0) {
        ReportHelpFileProblem(
            FormatText("Help file %s not found\n\nLooked for in %s", HelpFileName(), gProgramDir.c_str()),
            FormatText("Help file %s not found", HelpFileName()));
        return;
    }
    if (!HelpFileWhole(path.c_str())) {
        ReportHelpFileProblem(FormatText("Help file %s is damaged or cut short\n\n%s", HelpFileName(), path.c_str()),
                              FormatText("Help file %s is damaged or cut short", HelpFileName()));
        return;
    }
    ShowHelpPage(gMainWindow, path.c_str(), HelpTopicPage(topic).c_str());
}
