// palsave.h - writing the edited PLAYPAL and COLORMAP into a PWAD.
//
// The new file is written beside the target under a temporary name and
// renamed over it only when complete; the old file stays as the ".BAK"
// beside it. A target whose directory points outside the file is refused
// before anything is written.
#pragma once
#include "platform/wintypes.h"

// Writes the edited lumps into a PWAD the user chooses; 1 written, else 0.
int SavePaletteLumps(HWND dlg);
// Writes the lumps into path (an existing PWAD rewritten with every other
// lump kept and its old file left as the ".BAK" beside it, or a new PWAD);
// 1 written, 0 after a message with nothing changed.
int WritePaletteLumps(HWND dlg, const char* path, int exists);
