// wadchoosers.h - the file dialogs that judge what the user chose: the
// target WAD of a save or merge, the input file of an open (WAD, picture
// or sound, with the level it holds), the save dialog with its overwrite
// question, and the listing of the master directory.
//
// Each open dialog asks again until the user gives an acceptable name or
// cancels; a cancel puts the caller's path back, reports a dialog error
// (nothing for a plain cancel) and returns 0. All of them make the program
// directory current again before they return.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// A WAD to write into: no ".BAK"; ".WAD" added to a name without
// extension; a missing file is offered for creation ("Create File?", Yes
// returns the path and the caller creates it); an existing file must be at
// least 12 bytes and begin with "PWAD" or "IWAD". The path, or 0.
char* OpenTargetWadDialog(HWND owner, const char* title, char* path, int maxLen, uint32_t filterId,
                          const char* defaultDir);
// The file of an open dialog. The filter makes it a picture dialog (1228,
// 1230, 1231), a sound dialog (1710, 1711) or a WAD dialog (any other).
// A WAD's directory is read to find its first level, which goes to
// gPickedLevelName and gPickedLevelFormat; a WAD without a level is asked
// for again. The path, or 0.
char* OpenInputFileDialog(HWND owner, const char* title, char* path, int maxLen, uint32_t filterId,
                          const char* defaultDir);
// A name to save under (mode 1): the filter's first ".XXX" is added to a
// file name without '.'; an existing file (or one of the editor's own that
// CheckWadName refuses with checkMode 0) needs the overwrite question,
// unless the same dialog saved the same name last time. The path, or 0
// with the path emptied (cancel, or No to the question).
char* SaveFileDialog(HWND owner, const char* title, char* path, int maxLen, uint32_t filterId, int mode, int checkMode);

// The first level of a WAD file's directory: 1 with its name (8 bytes,
// NUL-padded) and format (1 Doom, 2 Hexen); 0 when it holds no level; -1
// when the header or the directory does not fit in the file (a count below
// 1 counts so).
int FindFirstLevelInWad(const char* path, char name[8], uint16_t* format);

// Fills the list box with one line per master-directory entry: IWAD
// entries "%4d %-8s %10s %10s" (index, name, offset, size), PWAD entries
// with a running PWAD number and the file's path (pwadNumbering 1 leaves
// out the index). Returns 1.
int FillMasterDirectoryList(HWND listBox, uint16_t pwadNumbering);
