// flatchooser.h - choosing flats: the modal chooser "ChooseFloor", the
// filling and matching of flat name lists that the chooser and the sector
// dialog's panes share, and the three flat preview window classes.
//
// DESIGN NOTES
// - A pane is an edit field, a list and a preview with the pane's current
//   name (the name the preview shows) and the typed name (9 bytes each).
// - The lists come from the flat name list (core/namelists.h) or, with
//   "External Only", from the PWAD flats plus the main file's F_SKY flats;
//   the kind boxes filter them only while "Any TX-Texture-Flat-etc" is on.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// Runs "ChooseFloor" on name (9 bytes) with title (null: "Choose Floor");
// on OK the chosen name is copied back and name is returned; on Cancel the
// buffer is untouched and the result is null.
char* ChooseFlat(HWND owner, char* name, const char* title);
// 1 when the user confirmed a name (copied into name), else 0.
int PickFlat(HWND owner, char* name, const char* title);

// Fills a pane's list (see the notes); the entry equal to currentName is
// selected and the edit shows currentName.
void FillFlatList(HWND list, HWND edit, int* selection, char* typedName, const char* currentName, int refill);
// Takes the name typed into edit: 1 or -1 when the list had it (exactly or
// by prefix), -2 a colour name, -3 another flat, picture or wall texture,
// 0 refused (a PNG or sound lump, or nothing of that name).
int AcceptTypedFlatName(int prefixOnly, HWND edit, HWND list, HWND preview, int* selection, char* typedName,
                        char* currentName);
// The master-directory entry (read unsigned) and picture kind of a flat
// name: from the flat name list, else the directory; 1 found, 0 not.
int LookUpFlatName(const char* name, int32_t* entry, uint16_t* kind);

// Registers "ChooseFLATPrevClass", "CeilingTxtClass" and "FloorTxtClass".
int RegisterFlatPreviewClasses(HINSTANCE instance);
// The sector dialog's flat names its previews paint (9 bytes each).
extern char gSectorPaneCeiling[9];
extern char gSectorPaneFloor[9];
// Set while the floor preview started a browse (the pick goes to the floor).
extern int gSectorBrowseFloor;

intptr_t ChooseFloorDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
