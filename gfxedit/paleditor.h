// paleditor.h - the PLAYPAL and COLORMAP editor: a modeless dialog with a
// 16 x 16 colour grid, colour adjustments by trackbar, up-down or edit, the
// colormap mode, the generators (gfxedit/palgen.h) and the save into a
// PWAD (gfxedit/palsave.h).
//
// DESIGN NOTES
// - Both lumps are read whole into gPlaypalData / gColormapData
//   (gfxedit/palstate.h) while the editor is open; bytes past the last whole
//   palette or map are kept and written back.
// - The display palette gMapPalette is rebuilt from the edited palette at
//   every change, so the map and pictures show the edit at once; closing
//   builds it again from the WAD files.
// - A lump missing from the main file, a PLAYPAL under 768 bytes or a
//   COLORMAP under 256 bytes is refused with a message; the program goes on.
#pragma once
#include <cstdint>

#include "core/wad.h"
#include "platform/window.h"

// The editor's state; one editor at a time.
extern HWND gPaletteEditDialog, gPaletteGrid;
extern int32_t gPaletteNumber, gPaletteMaxNumber, gColormapNumber, gColormapMaxNumber;
extern uint8_t gEditPalette[768], gBasePalette[768], gGreyRamp[768], gMainFilePalette[768], gPwadPalette0[768];
extern uint8_t gMainFileColormapRow[256];
extern int32_t gPaletteCurrentIndex, gPaletteRangeStart, gPaletteRangeEnd;
extern int32_t gAdjustRed, gAdjustGreen, gAdjustBlue, gAdjustGamma;
extern uint16_t gAdjustPercent, gColormapMode, gAllPalettes, gAllColors, gRangeExtend, gShowGrid, gShowSelection;
extern uint16_t gGraphicPreview, gGraphicFixed;
extern int16_t gPreviewPictureNumber;
extern uint16_t gPlaypalFromMainFile, gPlaypalFromPwad, gColormapFromMainFile, gColormapFromPwad;
extern int32_t gPlaypalSource, gColormapSource;
extern uint16_t gSavePlaypal, gSaveColormap;
extern char gPaletteTargetName[260];
// The target the save proposes when gPaletteTargetName is empty.
extern char gPaletteProposal[260];
extern const char* const gPaletteNames[15];

// Opens the editor over owner (modeless).
void OpenPaletteEditor(HWND owner);
intptr_t PaletteEditDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditPalClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Loads PLAYPAL (source 1 the merged directory, 2 the main file) when not
// loaded and makes palette n the edited one; 0 on failure (told).
int LoadPlaypalLump(HWND dlg, int32_t n, int source);
// Loads COLORMAP when not loaded; 0 on failure (told).
int LoadColormapLump(HWND dlg, int32_t n, int source);
// One palette or map of the main file's own lumps; 0 after a message.
int ReadMainFilePalette(HWND dlg, int32_t n);
int ReadMainFileColormapRow(HWND dlg, int32_t n);
// The edited palette into palette n of PLAYPAL.
void StorePaletteEdit(int32_t n);
// Reads the edit (editId above 0), then recomputes the range from the base
// palette with the four adjustments; editId -1 stores and repaints nothing.
void ApplyColorAdjustment(HWND dlg, int editId, int32_t* variable, int upDownId, int trackbarId);
// In colormap mode: palette n as seen through the current map.
void ShowColormapEffect(int32_t n);
// gMapPalette built from the edited palette.
void ApplyEditorDisplayPalette();
// The colormap effect, the display palette, the grid and fields repainted.
void RefreshPaletteEditor(HWND dlg);
// Selects a cell by a point of the grid (key 0) or by a virtual key.
void SelectPaletteCell(HWND grid, int x, int y, int key);
void PaintPaletteGrid(HWND grid);
void ShowPaletteCellInfo(HWND dlg);
