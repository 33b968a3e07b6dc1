// linedit.h - the linedef dialog "EditLineDef2": flags, type, tag or
// arguments, and per side the textures, offsets and sector of one linedef
// or of every linedef of the work list; sides added and deleted.
//
// DESIGN NOTES
// - The work list is gSelection or a one-node list of the current linedef;
//   its first linedef supplies the values shown. The side list holds the
//   shown side's sidedef of every work linedef that has one, the first
//   linedef's in front.
// - One undo snapshot, taken at opening, covers every change the dialog
//   makes. Most edits reach the level at once; the flags, the typed
//   texture names and the typed sector wait for the commit (OK, Esc);
//   "&Cancel" drops them.
// - Flags: only the bits whose box the user changed are written; every
//   linedef keeps its own other bits.
#pragma once
#include <cstdint>

#include "core/memory.h"
#include "objedit/objedit.h"
#include "platform/wintypes.h"

// Opens "EditLineDef2" on the block; 1 when it ran, 0 without objects.
int RunLineDefDialog(HWND owner, EditDialogParams* params);
intptr_t EditLineDef2DlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TexturePaneProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The modeless mouse alignment window of the dialog and its pane: a drag
// moves the offsets (the pointer's way turned round), the release writes
// them to the side list, a double click opens the row's chooser.
intptr_t XYTextureAlignDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT LineEditPrevProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The multi-texture view: the shown side of the chained linedefs in a row,
// each as wide as its linedef; any key closes it.
LRESULT ShowAlignMultiTexturesProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
