// gametest.cpp - the game test run and its options dialog.
#include "shell/gametest.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <unistd.h>

#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/dlgutils.h"
#include "common/filedialogs.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "common/programdir.h"
#include "core/fileio.h"
#include "core/iwad.h"
#include "core/levelconfirm.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "platform/dialog.h"
#include "platform/process.h"
#include "shell/editstart.h"
#include "shell/winmain.h"

// Turns the project's test settings into a command line or a response file, lets the user edit
// them in a dialog, and starts the game while the editor's files are closed. RunGameTest drives
// it: WarpPiece, PlaceGameProgram and AddIwadOption prepare gProject, the dialog edits those
// values, and BuildGameTestCommand reads them back for RunGameWithFilesClosed. gProject is the
// shared state, so the preparation has to come before the dialog and the dialog before the build.
// The response file is written before the files are closed, so a failure there leaves them open.
char gWarpText[16];

enum {
    IDC_TEST_WARP = 2701,
    IDC_TEST_CUSTOM_WARP = 2702,
    IDC_TEST_PWAD = 2703,
    IDC_TEST_IWAD = 2704,
    IDC_TEST_PWAD_SHORT = 2705,
    IDC_TEST_EXE_BUTTON = 2706,
    IDC_TEST_EXE = 2707,
    IDC_TEST_DIR_BUTTON = 2708,
    IDC_TEST_DIR = 2709,
    IDC_TEST_PARAMETERS = 2710,
    IDC_TEST_SKILL = 2711,
    IDC_TEST_TURBO = 2712,
};

int MakeWarpText(const char* levelName)
{
    // A level name that fills all eight bytes has no terminator; strnlen and the zeroed ninth byte
    // make the copy a proper string.
    char name[9] = {};
    memcpy(name, levelName, strnlen(levelName, 8));
    int episode = 0, map = 0;
    // ExMy gives both numbers, MAPxx the map alone: E2M3 becomes "2 3" and MAP12 becomes "12".
    switch (ParseLevelName(name, &episode, &map)) {
    case 1: snprintf(gWarpText, sizeof gWarpText, "%hd %hd", (short)episode, (short)map); return 1;
    case 2: snprintf(gWarpText, sizeof gWarpText, "%hd", (short)map); return 1;
    }
    // The text is set for other names too. WarpPiece appends it whatever is returned here, and it
    // reaches the game if the user empties the custom warp.
    snprintf(gWarpText, sizeof gWarpText, "%.9s", name);
    return 0;
}

namespace {

// The options of the check boxes and the two numbers, each as the game
// reads it ("-skill 3", "-nomonsters").
std::vector<std::string> TestOptionTexts()
{
    const ProjectSettings& p = gProject;
    std::vector<std::string> texts;
    // 0 means the option is left out. The dialog accepts 0 for turbo but not for skill.
    if (p.testSkill > 0)
        texts.push_back("-skill " + std::to_string(p.testSkill));
    if (p.testTurbo > 0)
        texts.push_back("-turbo " + std::to_string(p.testTurbo));
    // Built anew on each call, so it holds the current settings; the u8 and u16 fields are both
    // widened to int here.
    const struct {
        int on;
        const char* text;
    } switches[] = {
        {p.testDevparm, "-devparm"},       {p.testNoMonsters, "-nomonsters"}, {p.testNoMusic, "-nomusic"},
        {p.testNoSound, "-nosound"},       {p.testNoSfx, "-nosfx"},           {p.testFast, "-fast"},
        {p.testDeathmatch, "-deathmatch"}, {p.testAltDeath, "-altdeath"},     {p.testRespawn, "-respawn"},
    };
    for (const auto& s : switches)
        if (s.on)
            texts.push_back(s.text);
    return texts;
}

// Splits text into words and adds them at the end of argv, so "-skill 3" becomes the two arguments
// "-skill" and "3". The words go through a vector of their own, which keeps what argv already
// holds out of SplitCommandLine's reach.
void AppendWords(std::vector<std::string>* argv, const std::string& text)
{
    std::vector<std::string> words;
    SplitCommandLine(text.c_str(), &words);
    argv->insert(argv->end(), words.begin(), words.end());
}

std::string QuotedIf(int quote, const std::string& name) { return quote ? "\"" + name + "\"" : name; }

}  // namespace

// Has two forms, chosen by testResponseFile: all words in argv, or the program and one "@"
// argument with the rest as lines. For a warp piece " -warp 1 1", the file /w/a.wad and skill 3,
// the first form gives the program, "-warp", "1", "1", "-file", "/w/a.wad", "-skill", "3", then
// the user's own options.
void BuildGameTestCommand(const std::string& warpPiece, const std::string& pwad, const std::vector<std::string>& others,
                          int gameCode, GameTestCommand* command)
{
    const ProjectSettings& p = gProject;
    // The custom warp replaces the whole piece, "-warp" included, so it must bring its own switch,
    // as "+map NAME" does.
    std::string warp = p.testWarp[0] ? std::string(p.testWarp) : warpPiece;
    std::vector<std::string> files = others;
    if (!p.testLoadAllFiles)
        files.clear();
    std::vector<std::string> options = TestOptionTexts();
    *command = GameTestCommand{};
    command->argv.push_back(p.gameProgram);
    if (!p.testResponseFile) {
        AppendWords(&command->argv, warp);
        // One "-file" serves all the names, the level's file first. File names are pushed whole
        // and not through AppendWords, which would split a path at its blanks.
        if (!pwad.empty() || !files.empty())
            command->argv.push_back("-file");
        if (!pwad.empty())
            command->argv.push_back(pwad);
        command->argv.insert(command->argv.end(), files.begin(), files.end());
        for (const std::string& option : options)
            AppendWords(&command->argv, option);
        AppendWords(&command->argv, p.testOptions);
        return;
    }
    command->responsePath = ProgramFilePath("Vosk.RSP");
    command->argv.push_back("@" + command->responsePath);
    command->responseLines.push_back(warp);
    // With the files a.wad and b.wad the line reads " -file a.wad b.wad"; with no files it stays
    // empty and is still written as a blank line.
    std::string fileLine;
    if (!pwad.empty() || !files.empty())
        fileLine = " -file ";
    if (!pwad.empty())
        fileLine += QuotedIf(p.testQuoteFileNames, pwad);
    for (const std::string& other : files) {
        fileLine += ' ';
        fileLine += QuotedIf(p.testQuoteFileNames, other);
    }
    command->responseLines.push_back(fileLine);
    // gameCode matters in this form alone; the argv form above passes the options for every game.
    if (gameCode != 6) {
        command->responseLines.insert(command->responseLines.end(), options.begin(), options.end());
        command->responseLines.push_back(p.testOptions);
    }
}

// Overwrites the file of the last run. Once a step fails, ok stays 0 and the short circuit skips
// the other lines, which also keeps a null file away from fprintf.
int WriteResponseFile(const GameTestCommand& command)
{
    FILE* file = fopen(command.responsePath.c_str(), "w");
    int ok = file != nullptr;
    for (const std::string& line : command.responseLines)
        ok = ok && fprintf(file, "%s\n", line.c_str()) >= 0;
    // Buffered text may reach the disk only at fclose, so a full disk can show up here after every
    // fprintf succeeded.
    if (file && fclose(file) != 0)
        ok = 0;
    if (!ok)
        ErrorBox(gMainWindow, "Unable to create %s\n\n%s", command.responsePath.c_str(), strerror(errno));
    return ok;
}

// --- the options dialog ---

namespace {

// Ties a check box to its setting. field has no type, so wide must match the real width: a wrong
// value would read or write the neighbouring byte, or half of the number.
struct CheckField {
    int id;
    void* field;
    int wide;  // 1: a u16 field, 0: a u8 field
};

// The table holds addresses inside gProject, not values, so it is built once and stays right when
// the settings change. A new check box needs a line here and no case in the dialog procedure.
const CheckField* CheckFields(int* count)
{
    static const CheckField fields[] = {
        {2713, &gProject.testDevparm, 0},        {2714, &gProject.testWait, 0},
        {2715, &gProject.testNoMonsters, 0},     {2716, &gProject.testNoMusic, 1},
        {2717, &gProject.testFast, 1},           {2718, &gProject.testDeathmatch, 1},
        {2719, &gProject.testAltDeath, 1},       {2720, &gProject.testRespawn, 1},
        {2721, &gProject.testNoSound, 1},        {2722, &gProject.testNoSfx, 1},
        {2723, &gProject.testLoadAllFiles, 1},   {2724, &gProject.testShortFileNames, 1},
        {2725, &gProject.testQuoteFileNames, 1}, {2726, &gProject.testQuoteResponse, 1},
        {2727, &gProject.testResponseFile, 1},
    };
    *count = (int)(sizeof fields / sizeof fields[0]);
    return fields;
}

int CheckFieldValue(const CheckField& f) { return f.wide ? *(uint16_t*)f.field : *(uint8_t*)f.field; }

void SetCheckField(const CheckField& f, int on)
{
    if (f.wide)
        *(uint16_t*)f.field = (uint16_t)on;
    else
        *(uint8_t*)f.field = (uint8_t)on;
}

// The skill and turbo fields: stored only when the text is a number in range.
void ReadNumberField(HWND dlg, int id)
{
    // Called on each change of the text, so typing 250 for turbo stores 2, then 25, then 250.
    char text[16] = {};
    GetDlgItemText(dlg, id, text, sizeof text);
    char* end = nullptr;
    long value = strtol(text, &end, 10);
    // strtol stops at the first character that is not part of the number, so "3x" is refused by
    // *end. Empty text needs its own test: it would pass as 0.
    if (!text[0] || *end)
        return;
    if (id == IDC_TEST_SKILL && value >= 1 && value <= 5)
        gProject.testSkill = (int16_t)value;
    if (id == IDC_TEST_TURBO && value >= 0 && value <= 255)
        gProject.testTurbo = (int16_t)value;
}

// The texts come from the params block, the check boxes and the two numbers straight from
// gProject. The same split holds for changes: a box or number is stored in gProject at once, a
// text waits in its field until OK.
void InitTestOptions(HWND dlg, TestOptionsParams* p)
{
    // Later messages do not carry the block; the dialog procedure fetches it from here.
    SetWindowLongPtr(dlg, GWLP_USERDATA, (intptr_t)p);
    SetWindowText(dlg, p->title.c_str());
    SetDlgItemText(dlg, IDC_TEST_WARP, p->warpPiece.c_str());
    SetDlgItemText(dlg, IDC_TEST_PWAD, p->pwad.c_str());
    SetDlgItemText(dlg, IDC_TEST_IWAD, gMainIwadPath);
    SetDlgItemText(dlg, IDC_TEST_PWAD_SHORT, p->pwad.c_str());
    SetDlgItemText(dlg, IDC_TEST_PARAMETERS, p->testParameters);
    SetDlgItemText(dlg, IDC_TEST_EXE, p->program);
    SetDlgItemText(dlg, IDC_TEST_CUSTOM_WARP, p->customWarp);
    SetDlgItemText(dlg, IDC_TEST_DIR, p->workDir);
    SetDlgItemText(dlg, IDC_TEST_SKILL, std::to_string(gProject.testSkill).c_str());
    SetDlgItemText(dlg, IDC_TEST_TURBO, std::to_string(gProject.testTurbo).c_str());
    int count = 0;
    const CheckField* fields = CheckFields(&count);
    for (int i = 0; i < count; i++)
        CheckDlgButton(dlg, fields[i].id, CheckFieldValue(fields[i]) ? BST_CHECKED : BST_UNCHECKED);
}

void ReadTestOptions(HWND dlg, TestOptionsParams* p)
{
    // The limits are the sizes of the arrays in TestOptionsParams and must change together with
    // them.
    GetDlgItemText(dlg, IDC_TEST_PARAMETERS, p->testParameters, 200);
    GetDlgItemText(dlg, IDC_TEST_EXE, p->program, 256);
    GetDlgItemText(dlg, IDC_TEST_CUSTOM_WARP, p->customWarp, 20);
    GetDlgItemText(dlg, IDC_TEST_DIR, p->workDir, 128);
    // A custom warp of blanks counts as empty. Otherwise BuildGameTestCommand would take it in
    // place of the level's own warp numbers.
    if (strspn(p->customWarp, " ") == strlen(p->customWarp))
        p->customWarp[0] = 0;
}

void ChooseGameProgram(HWND dlg, TestOptionsParams* p)
{
    char path[256];
    GetDlgItemText(dlg, IDC_TEST_EXE, path, sizeof path);
    if (!OpenProgramDialog(dlg, "Game EXE", path, sizeof path, gProgramDir.c_str()))
        return;
    // Choosing a program also moves the working directory to its folder. Both go into the fields
    // only; the params block takes them at OK.
    char dir[260] = {};
    GetPathDir(path, dir);
    SetDlgItemText(dlg, IDC_TEST_EXE, path);
    SetDlgItemText(dlg, IDC_TEST_DIR, dir);
    (void)p;
}

void ChooseWorkDir(HWND dlg)
{
    char dir[128];
    GetDlgItemText(dlg, IDC_TEST_DIR, dir, sizeof dir);
    ChooseDirectoryDialog(dlg, "Game Working Directory", dir, 127, gProgramDir.c_str());
    SetDlgItemText(dlg, IDC_TEST_DIR, dir);
}

}  // namespace

// Ends with 1 for OK and 0 for Cancel or a right click, which AskTestOptions tells apart. p is not
// yet set when WM_INITDIALOG comes, so that case takes the block from lParam.
intptr_t TestOptionsDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* p = (TestOptionsParams*)GetWindowLongPtr(dlg, GWLP_USERDATA);
    switch (message) {
    case WM_INITDIALOG: InitTestOptions(dlg, (TestOptionsParams*)lParam); return 1;
    case WM_RBUTTONUP: EndDialog(dlg, 0); return 1;
    case WM_LBUTTONUP: PostOkIfLeftClickOk(dlg); return 1;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        int count = 0;
        const CheckField* fields = CheckFields(&count);
        // The table is searched before the switch, so the check box ids need no case of their own.
        for (int i = 0; i < count; i++)
            if (fields[i].id == id && HIWORD(wParam) == BN_CLICKED) {
                SetCheckField(fields[i], IsDlgButtonChecked(dlg, id) == BST_CHECKED);
                return 1;
            }
        switch (id) {
        case IDC_TEST_SKILL:
        case IDC_TEST_TURBO:
            if (HIWORD(wParam) == EN_CHANGE)
                ReadNumberField(dlg, id);
            return 1;
        case IDC_TEST_EXE_BUTTON: ChooseGameProgram(dlg, p); return 1;
        case IDC_TEST_DIR_BUTTON: ChooseWorkDir(dlg); return 1;
        case IDOK:
            // The texts live in the controls alone until now, so they are copied before the dialog
            // ends.
            ReadTestOptions(dlg, p);
            EndDialog(dlg, 1);
            return 1;
        case IDCANCEL: EndDialog(dlg, 0); return 1;
        case IDHELP: ShowHelpTopic("Testing Level Notes"); return 1;
        }
        return 0;
    }
    }
    return 0;
}

// --- the run ---

namespace {

const char* GameName(int gameCode)
{
    switch (gameCode) {
    case 1: return "DOOM  ";
    case 2: return "DOOM2 ";
    case 3: return "HERETIC";
    case 4: return gProject.zdoomHexenFormat ? "ZDOOM " : "HEXEN ";
    case 5: return "STRIFE ";
    case 6: return "** DOOM95 Options set in Loader **";
    case 7: return "CHEX ";
    }
    return "";
}

// "/games/doom.wad" gives "/games"; a name without a slash gives an empty string, which callers
// take as no folder.
std::string FolderOf(const char* path)
{
    const char* slash = strrchr(path, '/');
    return slash ? std::string(path, slash - path) : std::string();
}

std::string FileNameOf(const char* path)
{
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Every way out of RunGameTest has to pass here, or the editor would stay marked as busy.
void EndBusy()
{
    gLevelBusy = 0;
    gModalBusy = 0;
}

// A program named without a folder that lies in the IWAD's folder is taken
// from there (the game beside its IWAD); any other name without a folder is
// looked up along PATH when it starts.
void PlaceGameProgram(const std::string& iwadDir)
{
    ProjectSettings& p = gProject;
    if (p.gameProgram[0] == '/' || iwadDir.empty())
        return;
    // The joined path needs its own string, since gameProgram is both a part of it and the place
    // it is written to.
    std::string beside = iwadDir + "/" + p.gameProgram;
    if (access(beside.c_str(), X_OK) == 0)
        snprintf(p.gameProgram, sizeof p.gameProgram, "%s", beside.c_str());
    // The IWAD's folder becomes the working directory even when the program was not found in it.
    snprintf(p.gameDirectory, sizeof p.gameDirectory, "%s", iwadDir.c_str());
}

// " -warp " and the level's warp numbers; a level name without them asks
// the user to check the custom warp, which becomes "+map <name>" when empty.
std::string WarpPiece(HWND owner, const char* levelName)
{
    ProjectSettings& p = gProject;
    std::string warpPiece = " -warp ";
    // MakeWarpText stands first so that gWarpText is filled even when a custom warp exists. The
    // message comes up just while the custom warp is empty; the "+map" text stored here keeps it
    // away next time.
    if (!MakeWarpText(levelName) && !p.testWarp[0]) {
        snprintf(p.testWarp, sizeof p.testWarp, "+map %s", levelName);
        InfoBox(owner, "%s is a nonstandard level name\n\nVerify Custom Warp setting for your Port", levelName);
    }
    return warpPiece + gWarpText;
}

// Options starting with ':' ask for the main file by "-iwad" with ports
// that need it, as one quoted word whatever the path holds.
void AddIwadOption()
{
    ProjectSettings& p = gProject;
    if (p.testOptions[0] != ':')
        return;
    // The colon is a mark for the editor and must not reach the game, so it becomes a blank even
    // if no "-iwad" follows.
    p.testOptions[0] = ' ';
    if (p.zdoomBoomTypes || p.zdoomHexenFormat || p.glNodes) {
        std::string iwad = " -iwad '";
        // A single quote cannot stand inside single quotes, so it closes the word, adds an escaped
        // quote and opens the word again: it's.wad becomes 'it'\''s.wad'.
        for (const char* c = gMainIwadPath; *c; ++c)
            iwad += *c == '\'' ? std::string("'\\''") : std::string(1, *c);
        iwad += "'";
        strncat(p.testOptions, iwad.c_str(), sizeof p.testOptions - strlen(p.testOptions) - 1);
    }
}

// "TestOptions" over the project's test settings; they take the answers,
// or stay as they were before the warp and options were prepared when the
// user cancels (false).
bool AskTestOptions(HWND owner, TestOptionsParams* params, const char keptParameters[200], const char keptWarp[20])
{
    ProjectSettings& p = gProject;
    // Put back to its earlier value, not to 0, so a caller that had already set it finds it
    // unchanged.
    int savedBusy = gCommandBusy;
    gCommandBusy = 1;
    intptr_t ok = DialogBoxParam(GetProgramInstance(), "TestOptions", owner, TestOptionsDlgProc, (LPARAM)params);
    gCommandBusy = savedBusy;
    // Any result but 1 counts as Cancel, a dialog that failed to open included.
    if (ok != 1) {
        memcpy(p.testOptions, keptParameters, sizeof p.testOptions);
        memcpy(p.testWarp, keptWarp, sizeof p.testWarp);
        return false;
    }
    // Copies whole arrays by the size of the project's fields, so the arrays in TestOptionsParams
    // must not be smaller.
    memcpy(p.testOptions, params->testParameters, sizeof p.testOptions);
    memcpy(p.testWarp, params->customWarp, sizeof p.testWarp);
    memcpy(p.gameDirectory, params->workDir, sizeof p.gameDirectory);
    memcpy(p.gameProgram, params->program, sizeof p.gameProgram);
    return true;
}

// The open files other than the level's, in slot order.
std::vector<std::string> OtherOpenFiles(int slot)
{
    std::vector<std::string> others;
    // Slot 0 is passed over, as RunGameTest also gives no file name for a level in slot 0.
    for (int i = 1; i < WAD_SLOT_LIMIT; i++)
        if (i != slot && gWadSlots[i].state != SLOT_FREE && gWadSlots[i].name && gWadSlots[i].name[0])
            others.push_back(gWadSlots[i].name);
    return others;
}

// The main window's place, kept in the settings so that it comes back
// after the game.
RECT KeepMainWindowPlace(HWND owner)
{
    // Stays all zero without a window or when its place cannot be read; RunGameWithFilesClosed
    // sees that by the width and does not move the window.
    RECT place{};
    if (owner && GetWindowRect(owner, &place)) {
        gMainWindowRect = place;
        gEditorSettings.mainWindowRect[0] = place.left;
        gEditorSettings.mainWindowRect[1] = place.top;
        gEditorSettings.mainWindowRect[2] = place.right;
        gEditorSettings.mainWindowRect[3] = place.bottom;
    }
    return place;
}

// Runs the game with the files closed and opens them again after it.
int RunGameWithFilesClosed(HWND owner, const GameTestCommand& command)
{
    ProjectSettings& p = gProject;
    // The status files are saved while the files are still open, before CloseWads.
    SaveStatusFiles();
    gEditorState = 0;
    CloseWads('A', 1, 0);
    gModalBusy = 1;
    RECT place = KeepMainWindowPlace(owner);
    // Without testWait the run does not wait for the game to end, so the files can be open again
    // while it plays.
    int flags = RUN_LONG_DELAY | (p.testWait ? RUN_WAIT | RUN_KEEP_PAINTING : 0);
    int result = RunProgramArgs(owner, p.gameDirectory, command.argv, SW_SHOWDEFAULT, flags);
    if (owner)
        SetFocus(owner);
    // A failed start is reported but does not return: the files are closed by now and have to be
    // opened again below.
    if (result == RUN_NOT_STARTED) {
        std::string line = FormatText("Make sure game %s ", p.gameProgram);
        MessageWindow(owner, 0x8001, "Test Error", line.c_str(), "has been installed",
                      "and you have modified this dialog", "to point to the game location", (const char*)nullptr);
    }
    if (owner && place.right > place.left) {
        MoveWindow(owner, place.left, place.top, place.right - place.left, place.bottom - place.top, 1);
        ShowWindow(owner, SW_SHOW);
    }
    gReadOnlyMode = 1;
    ReopenAfterExternalRun(owner);
    gReadOnlyMode = 0;
    return result;
}

}  // namespace

int RunGameTest(HWND owner)
{
    ProjectSettings& p = gProject;
    gLevelBusy = 1;
    gModalBusy = 1;
    gIdleMinutes = 0;
    char levelName[9] = {};
    memcpy(levelName, p.levelName, 8);
    // The marker's slot tells which open file holds the level; without a marker it is 0 and the
    // game gets no level file.
    WadEntry* marker = FindLump(gMasterDir, levelName, 0);
    int slot = marker ? marker->ownerSlot : 0;
    int gameCode = gMapFormat;
    std::string warpPiece = WarpPiece(owner, levelName);
    std::string iwadDir = FolderOf(gMainIwadPath);
    char keptParameters[200], keptWarp[20];
    // Taken before AddIwadOption changes the options, so that Cancel can undo the added "-iwad".
    memcpy(keptParameters, p.testOptions, sizeof keptParameters);
    memcpy(keptWarp, p.testWarp, sizeof keptWarp);
    if (!ConfirmTestRun(owner)) {
        EndBusy();
        return -1;
    }
    // Both steps run before the block is filled, so the dialog shows what would really be started.
    PlaceGameProgram(iwadDir);
    AddIwadOption();
    const char* pwadPath = slot > 0 && gWadSlots[slot].name ? gWadSlots[slot].name : "";
    TestOptionsParams params{};
    memcpy(params.testParameters, p.testOptions, sizeof params.testParameters);
    snprintf(params.program, sizeof params.program, "%s", p.gameProgram);
    memcpy(params.customWarp, p.testWarp, sizeof params.customWarp);
    snprintf(params.workDir, sizeof params.workDir, "%.*s", (int)sizeof params.workDir - 1, p.gameDirectory);
    // MAP07 of game 2 gives "DOOM2  level - MAP07 -".
    params.title = std::string(GameName(gameCode)) + " level - " + levelName + " -";
    params.warpPiece = warpPiece;
    params.pwad = pwadPath;
    if (!AskTestOptions(owner, &params, keptParameters, keptWarp)) {
        EndBusy();
        return -1;
    }
    // Tested after the dialog, because the user may have changed the program there. gameCode is a
    // local copy, so gMapFormat keeps its value.
    if ((gameCode == 1 || gameCode == 2) && strcasecmp(FileNameOf(p.gameProgram).c_str(), "DOOM95.EXE") == 0)
        gameCode = 6;
    // A program without a folder leaves the directory empty.
    if (!p.gameDirectory[0])
        snprintf(p.gameDirectory, sizeof p.gameDirectory, "%s", FolderOf(p.gameProgram).c_str());
    GameTestCommand command;
    BuildGameTestCommand(warpPiece, pwadPath, OtherOpenFiles(slot), gameCode, &command);
    if (p.testResponseFile && !WriteResponseFile(command)) {
        EndBusy();
        return -1;
    }
    int result = RunGameWithFilesClosed(owner, command);
    gModalBusy = 0;
    EnterProgramDir();
    EndBusy();
    return result;
}
