// iwad.cpp - opening the main game file and identifying the game.
#include "core/iwad.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/fileio.h"
#include "core/gamedefs.h"
#include "core/gamedefs_project.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "platform/dialog.h"
#include "common/filedialogs.h"
#include "common/keypoll.h"
#include "common/smalldialogs.h"
#include "common/controlio.h"
#include "common/controlsettings.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "common/programdir.h"
#include "common/appstate.h"

// Opens the project's main IWAD, works out which game it belongs to and sets the global state that
// depends on that. SetUpMainIwad loops over opening, searching and asking until OpenWad succeeds,
// then hands over to IdentifyIwadGame, which reads gMasterDir and sets the game kind, map format,
// texture layout and level list. The search runs from AutoSearchIwad through SearchDirectoryTree
// to FindFileInDirectory, sharing one stop flag and one notice window. The globals below hold the
// identification results, so they are settled only after IdentifyIwadGame has run.
int32_t gGameKind = 0;
int32_t gMapFormat = 0;
uint16_t gZDoomActive = 0;
int32_t gTextureDefSize = 22;
int32_t gPatchDefSize = 10;
int32_t gPatchCountWord = 10;
int32_t gOtherFormatLevelCount = 0;
int32_t gTitleShowFlag = 0;
// Starts at 1 and is cleared by ShowBehaviorNotices the first time the Hexen format is seen.
uint16_t gIwadBehaviorNotice = 1;

namespace {

constexpr uint16_t kInfoCentered = (uint16_t)MSGW_INFO | (uint16_t)MSGW_CENTER_LINES;
constexpr uint16_t kErrorCentered = (uint16_t)MSGW_ERROR | (uint16_t)MSGW_CENTER_LINES;

// The comparison ignores case and stops at the prefix length, so a lump name that fills all 8
// bytes without a terminator is not read past its end, provided the prefix has at most 8
// characters.
bool NameBegins(const char name[8], const char* prefix) { return strncasecmp(name, prefix, std::strlen(prefix)) == 0; }

void UseTextureLayout(int defSize, int patchSize, int countWord)
{
    gTextureDefSize = defSize;
    gPatchDefSize = patchSize;
    gPatchCountWord = countWord;
}

// The marker of the master directory's last level: the entry before the
// last THINGS lump (a directory without THINGS ends the program).
const WadEntry* LastLevelMarker()
{
    const WadEntry* things = FindLump(gMasterDir, "THINGS", 1);
    // With THINGS as the very first entry there is no entry before it, so that entry itself is
    // returned rather than a pointer in front of the array.
    if (!things || things == gMasterDir->entries)
        return things;
    return things - 1;
}

// Sets gGameKind and the tables when a test matches; returns 1 then.
int RecogniseGame()
{
    // The order of the tests matters. SARGA1 settles the Doom games first, with the last level's
    // name choosing between them: a MAP name gives GAME_DOOM2, anything else GAME_DOOM. Without
    // SARGA1, a last level not named MAP is taken as Heretic, and only then are the Hexen and
    // Strife lumps looked for.
    const WadEntry* marker = LastLevelMarker();
    bool mapLevels = marker && NameBegins(marker->name, "MAP");
    if (FindLump(gMasterDir, "SARGA1", 0)) {
        gGameKind = mapLevels ? GAME_DOOM2 : GAME_DOOM;
        return 1;
    }
    if (!mapLevels) {
        gGameKind = GAME_HERETIC;
        return 1;
    }
    if (FindLump(gMasterDir, "MAGEA1", 0)) {
        gGameKind = GAME_HEXEN;
        return 1;
    }
    if (FindLump(gMasterDir, "PEASA1", 0)) {
        gGameKind = GAME_STRIFE;
        const WadEntry* pnames = FindLump(gMasterDir, "PNAMES", 0);
        // A Strife PNAMES lump of 5140 bytes keeps the 22/10/10 layout set by IdentifyIwadGame;
        // one of 5141 bytes or more switches to 18/6/8.
        if (pnames && pnames->size >= 5141)
            UseTextureLayout(18, 6, 8);
        return 1;
    }
    return 0;
}

// Rebuilds the level list from nothing by testing every directory entry. A negative result from
// AddLevelListEntry ends the walk, so the message appears once and the levels already added stay.
void ListIwadLevels()
{
    gLevelListCount = 0;
    bool full = false;
    for (int32_t i = 0; i < gMasterDirUsed && !full; i++) {
        int count = 1;
        if (!LevelLumpCount(&gMasterDir->entries[i], i, gMasterDirUsed, &count))
            continue;
        if (AddLevelListEntry(Name8(gMasterDir->entries[i].name).c_str(), 0) < 0) {
            ErrorBox(gMainWindow, "IWAD has too many levels.\nExcess ignored.");
            full = true;
        }
    }
}

void ShowBehaviorNotices(HWND owner)
{
    const char* path = gMasterDir->name ? gMasterDir->name : "";
    if (gMapFormat != GAME_HEXEN && gIwadHasBehavior)
        InfoBox(owner, "IWAD %s\nhas BEHAVIOR\nPlease select a different IWAD", path);
    if (gMapFormat == GAME_HEXEN && gIwadBehaviorNotice) {
        // Cleared before the lump and the setting are checked, so this chance is used up even when
        // no message results.
        gIwadBehaviorNotice = 0;
        if (!gIwadHasBehavior && !gEditorSettings.noIwadWarning)
            InfoBox(owner,
                    "IWAD %s\ndoes not have BEHAVIOR\nPlease convert the IWAD using ZWADCONV\n\nUse F5 Options and "
                    "set IWAD message to bypass this message and not reset anything\n\n",
                    path);
    }
}

}  // namespace

int IdentifyIwadGame(HWND owner)
{
    // Put back first, because an earlier Strife IWAD may have left the 18/6/8 layout in these
    // globals.
    UseTextureLayout(22, 10, 10);
    SelectGameTables(GAME_DOOM, 0);
    gTitleShowFlag = 1;
    gMapFormat = 0;

    int recognised = RecogniseGame();
    if (recognised)
        SelectGameTables(gGameKind, 0);
    if (gGameKind < GAME_DOOM || gGameKind > GAME_STRIFE)
        InfoBox(owner, "Unable to identify IWAD type\n\nDOOM2 is assumed\n\nUse a stock IWAD to fix this problem");

    // Needs the result of RecogniseGame: without a BEHAVIOR lump the map format is simply the game
    // kind. The project's own ZDoom Hexen setting, tested next, overrides both.
    gMapFormat = FindLump(gMasterDir, "BEHAVIOR", 0) ? 4 : gGameKind;
    if (ProjectZdoomHexenFormat()) {
        gMapFormat = 4;
        SelectGameTables(recognised ? gGameKind : GAME_DOOM, 1);
    }
    gMasterDir->mapFormat = gIwadHasBehavior ? 2 : 1;
    gZDoomActive =
        ((gMapFormat <= 2 && ProjectZdoomBoomTypes()) || (gMapFormat == GAME_HEXEN && ProjectZdoomHexenFormat())) ? 1
                                                                                                                  : 0;

    CopyWadSlotHeader(&gCurrentFile, gMasterDir);
    ListIwadLevels();
    ShowBehaviorNotices(owner);
    return recognised;
}

// --- finding the IWAD ---

std::vector<std::string> IwadSearchDirectories()
{
    // AutoSearchIwad stops at the first hit, so this order is also the order of preference. An
    // unset or empty HOME adds nothing; otherwise the path would start at the file system root.
    std::vector<std::string> dirs = {"/usr/share/games/doom", "/usr/local/share/games/doom"};
    if (const char* home = std::getenv("HOME"); home && *home)
        dirs.push_back(std::string(home) + "/.local/share/games/doom");
    if (!gProgramDir.empty())
        dirs.push_back(gProgramDir);
    return dirs;
}

namespace {

bool gAutoSearchStop = false;
HWND gAutoSearchWindow = nullptr;  // the notice of a search with showWindow

bool IsDirectory(const std::string& path)
{
    // lstat looks at a link itself, so a path that ends in a link to a folder does not count as a
    // directory. SearchDirectoryTree depends on this to avoid loops.
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string WithSlash(std::string dir)
{
    // An empty string stays empty, since adding a slash would turn a relative start into the root
    // directory.
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

}  // namespace

// Returns the first entry matching name plus extension without regard to case, so "doom2" and
// ".wad" find "DOOM2.WAD". The two directory parts must end in a slash when joined, unless both
// are empty. The result points into a static string that the next successful call overwrites, so
// callers must copy it.
const char* FindFileInDirectory(const char* part1, const char* part2, const char* name, const char* extension)
{
    static std::string found;
    std::string dir = std::string(part1) + part2;
    std::string pattern = std::string(name) + extension;
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return nullptr;
    const char* result = nullptr;
    while (dirent* item = readdir(d)) {
        if (fnmatch(pattern.c_str(), item->d_name, FNM_CASEFOLD) != 0)
            continue;
        std::string full = dir + item->d_name;
        struct stat st;
        // stat follows links, so a link to a regular file is accepted here.
        if (stat(full.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
            continue;
        found = full;
        result = found.c_str();
        break;
    }
    closedir(d);
    return result;
}

// Searches one folder and, through recursion, those below it. The root stays the same while
// directory grows, and a hit or a stop request ends every level on the way back. Subfolders are
// entered in the order readdir gives them, so one listed before the first file is searched before
// this folder's own files.
const char* SearchDirectoryTree(int showWindow, const char* root, const char* directory, const char* name,
                                const char* extension)
{
    static int depth = 0;
    std::string here = WithSlash(std::string(root) + directory);
    if (showWindow && gAutoSearchWindow) {
        SetDlgItemText(gAutoSearchWindow, 1168, (here + "*.*").c_str());
        UpdateWindow(gAutoSearchWindow);
    }
    DIR* d = opendir(here.c_str());
    if (!d)
        return nullptr;
    const char* result = nullptr;
    bool filesLooked = false, first = true;
    while (dirent* item = readdir(d)) {
        // Esc between two items asks whether to stop the whole search.
        if (!first && EscapePressed() &&
            ConfirmYesNo(gMainWindow, " Volume Scan Interrupted\n\nDo you want to stop ?\nConfirm Stop - Find IWAD"))
            gAutoSearchStop = true;
        first = false;
        if (gAutoSearchStop)
            break;
        std::string full = here + item->d_name;
        if (!IsDirectory(full)) {
            // FindFileInDirectory scans the whole folder itself, so one call at the first
            // non-directory entry is enough.
            if (!filesLooked) {
                filesLooked = true;
                if ((result = FindFileInDirectory(here.c_str(), "", name, extension)))
                    break;
            }
            continue;
        }
        // Symbolic links to folders are not followed, so no loop is walked.
        if (item->d_name[0] == '.' || depth >= 32)
            continue;
        depth++;
        // From an empty directory, "games" gives "games/", and the next level "games/wads/". A
        // leading slash is dropped because root already ends in one.
        std::string sub = WithSlash(directory) + item->d_name + "/";
        if (sub[0] == '/')
            sub.erase(0, 1);
        result = SearchDirectoryTree(showWindow, root, sub.c_str(), name, extension);
        depth--;
        if (result)
            break;
    }
    closedir(d);
    return result;
}

// The path is both input and output: it supplies the file name to look for and receives the full
// path found, so it needs room for 128 bytes. It is left unchanged whenever 0 is returned.
int AutoSearchIwad(int showWindow, char* path)
{
    gAutoSearchStop = false;
    // Stored paths may be Windows paths: the name is what is searched for.
    std::string p(path);
    for (char& c : p)
        if (c == '\\')
            c = '/';
    size_t slash = p.rfind('/');
    std::string dir = slash == std::string::npos ? "" : p.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? p : p.substr(slash + 1);
    // "C:\GAMES\DOOM2.WAD" has become folder "C:/GAMES/", name "DOOM2" and extension ".WAD". That
    // folder does not start with a slash, so only the standard places are searched for it.
    size_t dot = file.rfind('.');
    std::string name = dot == std::string::npos ? file : file.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : file.substr(dot);
    if (name.empty())
        return 0;

    std::vector<std::string> places;
    if (!dir.empty() && dir[0] == '/' && IsDirectory(dir))
        places.push_back(dir);
    for (const std::string& d : IwadSearchDirectories())
        places.push_back(d);
    if (showWindow) {
        gAutoSearchWindow = CreateDialog(GetProgramInstance(), "AutoSearch", gMainWindow, AutoSearchDlgProc);
        if (gAutoSearchWindow) {
            SetDlgItemText(gAutoSearchWindow, 1169,
                           FormatText("(press ESC to cancel) Searching for IWAD %s", path).c_str());
            ShowWindow(gAutoSearchWindow, SW_SHOW);
        }
    }
    const char* found = nullptr;
    for (const std::string& place : places) {
        if ((found = SearchDirectoryTree(showWindow, WithSlash(place).c_str(), "", name.c_str(), ext.c_str())))
            break;
        if (gAutoSearchStop)
            break;
    }
    if (gAutoSearchWindow) {
        DestroyWindow(gAutoSearchWindow);
        gAutoSearchWindow = nullptr;
    }
    if (!found)
        return 0;
    // The limit leaves room for the terminator: 127 characters fill the 128 bytes exactly.
    if (std::strlen(found) >= 128) {
        ErrorBox(gMainWindow, " !!   %s    !!\n\nfound, but total path exceeds 127!", found);
        return 0;
    }
    std::strcpy(path, found);
    return 1;
}

// --- the set-up ---

namespace {

// The file chooser "Game IWAD file", starting in the program directory;
// 1 with the chosen path (at most 127 characters) in path, 0 when cancelled.
int ChooseIwadFile(HWND owner, char* path)
{
    char file[128] = "";
    if (!OpenFileDialog(owner, "Game IWAD file", file, sizeof file, 1712, gProgramDir.c_str()))
        return 0;
    std::strcpy(path, file);
    return 1;
}

void ShowGamesNeeded(HWND owner)
{
    MessageWindow(owner, kInfoCentered, "Games", "You MUST have one of the following",
                  "Games installed on your system:", "", "      Doom/Ultimate Doom", "      Doom2/Final Doom",
                  "      Heretic", "      Hexen", "      Strife", "", "Please select an IWAD or New Project", "",
                  "If you don't do either, please EXIT Vosk!", nullptr);
}

int AcceptsIwad(char* path) { return CheckWadName(path, "IWAD", 0, 0, nullptr) >= 1; }

// STEP_OPEN leads to STEP_FIND or STEP_CHOOSE and is not entered again once left. Both of those
// lead to STEP_REOPEN, which falls back to STEP_FIND when the file does not open.
enum IwadStep { STEP_OPEN, STEP_FIND, STEP_CHOOSE, STEP_REOPEN };

}  // namespace

// Returns 1 once an IWAD is open and identified, and 0 only when the file chooser is cancelled.
// The pointer iwad refers to the project's stored path, so writing through it changes the project.
int SetUpMainIwad(HWND owner, uint16_t confirm)
{
    gEditorState = 3;
    gOtherFormatLevelCount = 0;
    char* iwad = ProjectMainIwadPath();
    IwadStep step = STEP_OPEN;
    bool open = false;
    while (!open) {
        switch (step) {
        case STEP_OPEN: {
            bool confirmed = false;
            if (confirm || ProjectMidTrailer() == 0x6565) {
                if (!AcceptsIwad(iwad)) {
                    step = STEP_FIND;
                    break;
                }
                if (!ConfirmYesNo(owner,
                                  "IWAD = %s found!!\n\nIs this the IWAD to use for this project?\n\nPress NO to "
                                  "choose the file yourself\n",
                                  iwad)) {
                    step = STEP_CHOOSE;
                    break;
                }
                confirmed = true;
            }
            open = OpenWad(iwad, "IWAD", 0) == 0;
            if (!open && !confirmed)
                step = STEP_FIND;
            // Not opened after the user confirmed it: the question again.
            break;
        }
        case STEP_FIND: {
            int answer = MessageWindow(owner, kErrorCentered, "find IWAD", "!! No Main IWAD found !!", "",
                                       "Press Continue to have Vosk find it for you",
                                       "Press Cancel to choose the file yourself", nullptr);
            if (answer != 1) {
                step = STEP_CHOOSE;
                break;
            }
            // The search works on a copy, so a failed one leaves the stored path as it was. The
            // last byte is set by hand because strncpy adds no terminator when the source fills
            // the buffer.
            char found[260];
            std::strncpy(found, iwad, sizeof found - 1);
            found[sizeof found - 1] = 0;
            if (AutoSearchIwad(1, found)) {
                std::strcpy(iwad, found);
                // The project is saved only if the found file passes the check, but STEP_REOPEN
                // tries it either way.
                if (AcceptsIwad(iwad)) {
                    MessageWindow(owner, kInfoCentered, "found IWAD", iwad, nullptr);
                    SaveChkAndPrj();
                }
            }
            step = STEP_REOPEN;
            break;
        }
        case STEP_CHOOSE: {
            char chosen[260] = {};
            if (!ChooseIwadFile(owner, chosen)) {
                ShowGamesNeeded(owner);
                return 0;
            }
            // At most 127 characters, the rest of the stored path zeros.
            std::memset(iwad, 0, 128);
            std::memcpy(iwad, chosen, strnlen(chosen, 127));
            AcceptsIwad(iwad);
            SaveChkAndPrj();
            step = STEP_REOPEN;
            break;
        }
        case STEP_REOPEN:
            open = OpenWad(iwad, "IWAD", 0) == 0;
            // Matters only when the open failed, since success ends the loop.
            step = STEP_FIND;
            break;
        }
    }
    IdentifyIwadGame(owner);
    return 1;
}

// Uses the current globals, so IdentifyIwadGame must have set them first.
void LoadGameDisplayFiles(HWND interactive) { LoadGameDisplayFilesFor(interactive, gMapFormat, gGameKind); }
