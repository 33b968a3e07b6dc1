// filedialogs.h - the wrappers through which the editor asks for file and
// folder names: filters from the string table, the start folder from the
// caller's path, the program directory made current again afterwards, and
// one report of dialog errors. The wrappers that judge WAD files live in
// core/wadchoosers.h.
//
// A filter is a string-table text whose last character separates its
// parts ("Wads (*.WAD)|*.wad|"). Start folder: when the caller's path has a
// folder, the dialog starts there with the name and extension in the name
// box; otherwise it starts in the default folder with the path as it is.
// Backslashes in a caller's path count as '/'. Path buffers hold maxLen
// bytes; a cancelled dialog leaves the caller's path as it was unless said.
#pragma once
#include <cstdint>
#include <string>

#include "platform/wintypes.h"

// The name chosen in the last save dialog (empty after a cancelled one).
extern char gLastSaveName[260];
// The extended error of the last failed multi-select dialog.
extern uint32_t gLastDialogError;
// The tool-bar image folder; a button image chosen there is kept by its
// bare name.
extern std::string gToolBarImageDir;

// The filter list of string filterId: the separators become NULs, a second
// NUL ends it.
std::string BuildDialogFilter(uint32_t filterId);
// The start folder and the name-box text for path by the rule above.
void ChooseStartFolder(const char* path, const char* defaultDir, std::string* folder, std::string* name);

// The open dialog with the preview pane's hook points (when the pane
// exists); path is the name box and the answer. 1 when a file was chosen.
// The caller makes the program directory current again.
int OpenFileDialogHooked(HWND owner, const char* title, char* path, int maxLen, uint32_t filterId,
                         const char* startDir);
// As above, several files of one folder may be chosen (the answer: the
// folder, NUL, names each ending in NUL, a second NUL; one file: its path).
// filterIndex goes in and comes back. 0 on failure with the error in
// gLastDialogError ("Maximum multiple files..." told for a full buffer).
int OpenMultiFileDialog(HWND owner, const char* title, char* buffer, int maxLen, uint32_t filterId,
                        const char* startDir, uint32_t* filterIndex);
// An existing file; the path, or null after ReportDialogError (nothing is
// shown for a plain cancel).
char* OpenFileDialog(HWND owner, const char* title, char* path, int maxLen, uint32_t filterId, const char* defaultDir);
// The string of the stored program filter ("Program Files (*.exe)" and all
// files).
enum { PROGRAM_FILTER = 1709 };
// OpenFileDialog for a program to run: the files the user may run are
// listed first, then the stored program filter's choices.
char* OpenProgramDialog(HWND owner, const char* title, char* path, int maxLen, const char* defaultDir);
// A folder: dir (with a trailing '/') becomes the folder in which the user
// pressed OK; unchanged on cancel. Returns dir.
char* ChooseDirectoryDialog(HWND owner, const char* title, char* dir, int maxLen, const char* defaultDir);
// Source files for an import (no ".BAK"); the buffer, or null.
char* OpenSourceFileDialog(HWND owner, const char* title, char* buffer, int maxLen, uint32_t filterId,
                           const char* defaultDir, uint32_t* filterIndex);
// A tool-bar button image: 1 with the name (bare when in gToolBarImageDir),
// or 0 with the name emptied.
int ChooseToolButtonImage(HWND owner, const char* title, char* name, int maxLen, uint32_t filterId,
                          const char* defaultDir);
// Nothing for 0; otherwise the string-table text of the extended error
// code in an error box.
void ReportDialogError(uint32_t code, HWND owner);
