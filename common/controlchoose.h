// controlchoose.h - choosing another project, texture control or tool-bar
// file, or creating one from the current settings.
//
// The choosers never leave a half-changed state: on cancel nothing changes;
// a chosen file that fails to read leaves its name stored and the record
// as it was. A new file is created only after the user said Yes to it, and
// an existing file is never overwritten here.
#pragma once
#include <cstddef>

#include "platform/wintypes.h"

// Runs the save-file dialog to name a control file. path (maxLen + 1 bytes
// at least) is the proposal and takes the answer; filter is a text whose
// last character separates its parts ("Projects (*.PRJ)|*.prj|"), and its
// first ".XXX" is the default extension, added when the chosen name has no
// '.' in its file-name part. Returns path, or null when cancelled (path is
// then empty).
char* ChooseControlFileName(HWND owner, const char* title, char* path, size_t maxLen, const char* filter);

// Lets the user choose a project file (path: char[128], out). An existing
// project gives 1; a missing one is created from the current project after
// the user agrees (the settings file is written too), giving 1; 0 when the
// user gave up or chose a file of another kind. On a first run the user
// must choose an existing project or agree to quit.
int ChooseProject(HWND owner, char* path);

// Chooses another texture control file for the project, or creates one from
// the current texture control record. Returns 1 when something changed.
int ChooseTextureControlFile(HWND owner);

// Chooses the definition file of tool bar index (0-4), or creates one from
// its current record. Returns 1 when something changed.
int ChooseToolBarFile(HWND owner, int index);
