// editshared.h - small pieces the editors' dialogs share: putting the
// pointer back, the argument range message, texts of 8-character names,
// type popups placed on the screen.
#pragma once
#include <cstdint>
#include <string>

#include "common/dlgutils.h"
#include "platform/wintypes.h"

// The pointer back at p when "Dialog Restore Cursor" is on.
void PutCursorBack(POINT p);
// "Number Size Error": arguments are from 0 to 255.
void ReportArgumentRange(HWND owner);
// True for a number outside the arguments' 0..255.
inline bool ArgumentOutOfRange(int64_t v) { return v < 0 || v > 255; }

// Tracks popup at screen (x, y), moved up so that it ends above the bottom
// of the screen (not above 0, nor left of 0), the pointer pointerDx pixels
// right of its left edge on the entry at position (-1: the pointer stays).
// Entry heights are the shell's popup metrics. Returns what TrackPopupMenu
// returns (with TPM_RETURNCMD in flags: the command chosen, 0 for none).
int TrackPlacedPopup(HWND owner, HMENU popup, UINT flags, int x, int y, int pointerDx, int position);
