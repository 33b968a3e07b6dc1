// editstart.h - from a running main window to a level open for editing,
// and back there after anything disturbed it: the start after the main
// window exists, the common path that opens the project's files and a
// level, the level choice ("EditLevel"), the new name of a level on Save
// As ("GetNewLevelName"), the change of project, and the reopen paths after
// external programs and lump tools rewrote files.
//
// DESIGN NOTES
// - gEditorState becomes 1 only at the end of a successful StartEditing;
//   gLevelBusy is set while the level arrays are replaced.
// - A refused level (damaged, or the user chose to stop at a question of
//   the level reader) ends only its own opening: the level open before the
//   command comes back as it was (its file, changes and undo steps), else
//   the level chooser asks for another; when it is left, no level is open
//   (gEditorState 0, gLevel empty) and every command that needs one says
//   so. A damaged file is never written by this.
// - Nothing here ends the program: an empty level list or a refused project
//   is reported, and the old project, its files and its level come back.
// - Level names are 8-character fields; every copy and comparison is
//   bounded to 8 characters.
#pragma once
#include <cstdint>
#include <string>

#include "core/undo.h"
#include "platform/wintypes.h"

constexpr double NO_VIEW_ORIGIN = -32666.0;

// What the status line and the commands that need a level say while none
// is open.
constexpr const char* kNoLevelOpenNote = "No level is open: Shift+F2 edits a level, Shift+F5 opens a PWAD";

// The level being edited when a command sets out to open another, noted
// before the command changes anything.
struct LevelBefore {
    int open = 0;  // a level was being edited
    char levelName[8] = {}, levelToEdit[8] = {};
    double viewOrigin[2] = {};
    std::string addedPwad;  // the PWAD the command added to the project
    HeldLevel held;         // the level while the command closed the files
};
void NoteLevelBefore(LevelBefore* before);

// Commands 1280 (normal start) and 1284 (first run).
void RunNormalStart(HWND window);
void RunFirstRunStart(HWND window);

// 1 when the editor is editing, 0 when no usable IWAD or project was found.
int StartupFlow(HWND window);
// Opens the project's files and the level (a new empty level with
// newLevel); rebuildDisplay 1 rebuilds the display pens and brushes. When
// the level is refused, the level noted in before comes back, else the
// chooser asks for another. Returns 1 when a level is open for editing, 0
// when none is.
int StartEditing(HWND window, int newLevel, int rebuildDisplay, LevelBefore* before = nullptr);
// Forgets the view kept for the project's level: the next level opens
// centred.
void ClearViewOrigin();
// Chooses and reads the level; levelName (8 characters) in and out.
// Returns 1 when the level was read.
int OpenLevel(HWND window, char* levelName, int newLevel, uint16_t skipChoice);
// Chooses the level (with the "EditLevel" dialog unless noDialog); name (8
// characters) in and out. 1 chosen, 0 cancelled, not available or no
// level listed at all (reported).
int ChooseLevel(char* name, int noDialog);
intptr_t EditLevelDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t GetNewLevelNameDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
// Asks for the new name of a level on Save As; name holds 12 bytes in and
// the new 8-character name (rest zeroed) out. 1 on OK, 0 on Cancel.
int AskNewLevelName(HWND window, char* name);
// The warning before a level is renamed: 0 none (a standard name of the
// same format), 1 the other standard format, 2 a name only newer ports know.
int LevelRenameWarning(const char* oldName, const char* newName);
// Command 1065: another project. Returns 1 when another project is open;
// on any failure the old project is open again.
int ChangeProject(HWND window);
// The view's origin into the project, while a level is open, so that the
// next opening of the level shows the same place.
void StoreViewOrigin();
// After a save with node building, a test run or a user tool.
void ReopenAfterExternalRun(HWND window);
// After a lump tool rewrote the files: the same level again, nothing else.
void ReloadLevelFromFiles(HWND window);

// The first level of a WAD file: its name (8 characters) and format (1
// Doom, 2 Hexen). Returns 1 with a level, 0 for a WAD without one, -1 when
// the file is not a WAD or its directory does not fit the file.
int ReadFirstLevelOfWad(const char* path, char name[8], int* format);
