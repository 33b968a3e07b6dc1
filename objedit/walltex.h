// walltex.h - wall textures in the editors: the lists of names with their
// filters, the resolution of a typed name, the size caption, the chooser
// "ChooseTxtr" and the panes that paint a texture.
//
// DESIGN NOTES
// - A list shows the wall texture names (the PWADs' names only with
//   "External Only"); with "Any TX-Texture-Flat-etc" on, the kind filters
//   drop TX_, TEXTUREx, PNAMES, flat or sprite names. Two equal names in a
//   row appear once.
// - The chooser changes the caller's name only on OK; the last name taken
//   from its list (not "-") is remembered for the next empty wall.
// - Names in these routines are terminated texts of at most 8 characters
//   (9-byte buffers).
#pragma once
#include <cstdint>

#include "platform/gdi.h"
#include "platform/wintypes.h"

extern char gLastChosenTexture[9];
// The reference name the tools hand the chooser; always empty.
extern char gChooserReference[9];

// The name's entry and kind: a wall texture name its entry and source
// kind, another name its lump's entry and picture kind. 0 for "-" and
// names not found (both outputs 0).
int LookUpTextureName(const char* name, int32_t* entry, int32_t* kind);

// Fills the list with the names the filters admit; the entry equal to
// current is selected (its index in *index), else, with selectAnyway, the
// stored *index. The field shows current when found.
void FillTextureList(HWND list, HWND field, int* index, const char* current, int selectAnyway);
// The same walk without adding names, on a list filled before.
void SelectTextureInList(HWND list, HWND field, int* index, const char* current, int selectAnyway);

// The name typed in field resolved against the list: 1 an exact entry, -1
// a prefix completed from the list, -2 a colour name, -3 an accepted
// picture lump, 0 nothing (target unchanged). work (9 bytes) gets the
// text; target (9 bytes) the accepted name. The pane is repainted.
int ResolveTypedTextureName(HWND field, HWND list, HWND pane, int* index, char* work, char* target);

// "none", "%hd x %hd   1 patch", "%hd x %hd   %hd patches" or the lump's
// size and kind into the caption window; other names leave it as it was.
void ShowTextureSizeCaption(HWND caption, const char* name);

// The chooser "ChooseTxtr" over owner on name (9 bytes, in and out), with
// the reference name and a title (null: "Choose Wall"): name on OK, null
// on Cancel.
char* ChooseWallTexture(HWND owner, char* name, const char* reference, const char* title);
// The chooser with gChooserReference: 1 on OK, else 0.
int PickWallTexture(HWND owner, char* name, const char* title);

// Paints name into the client area of a pane (a texture, the "none" box
// for "-", or the special box of a colour, colormap or unknown name).
void PaintTexturePane(HWND pane, HDC dc, const char* name);

intptr_t ChooseTxtrDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ChooseTEXTPrevClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
