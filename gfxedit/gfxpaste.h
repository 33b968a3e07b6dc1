// gfxpaste.h - foreign pixels brought into the open image: a picture file
// or a lump of a WAD file ("Import Graphics"), any graphic lump of the
// loaded files ("Import Direct", the dialog "PasteLump"), a rectangle
// selected on the image, or the last graphic again (Ctrl+V); each is
// placed with the pointer and stamped once or several times (pasteDIB).
//
// DESIGN NOTES
// - The graphic is the image reader's image (gLoadedImageBitmap,
//   gLoadedImageBits of pictures/picfiles.h): an 8-bit top-down DIB whose
//   pixels are magnified m x m, m being the magnification when it was made.
//   It stays after a placement so that Ctrl+V places it again.
// - A selection is taken from the document's pixels under the rectangle
//   (outside the image: the transparent index), which is what the screen
//   shows there.
#pragma once
#include <cstdint>

#include "platform/gdi.h"
#include "platform/window.h"

extern int32_t gGfxPasteActive;      // 1 while pasteDIB places a graphic
extern POINT gGfxPasteExtent;        // its width and height while placing
extern uint16_t gGfxAutoConvertBmp;  // "Auto Convert BMP": file colours matched to the game's
extern char gPasteLumpName[9];       // the dialog's current name, kept between openings
extern int32_t gGfxShowTitlePicture;

// The width and height of the image reader's graphic; 0 when it holds none.
int GetGraphicSize(int32_t* width, int32_t* height);
// 1 when the graphic's pixels of index t are left out of a stamp: the
// drawing colour differs from t and the graphic holds a pixel other than t.
int StampSkipsTransparent(int t);
// Writes the graphic (magnified m) into the image with its top-left pixel
// at image pixel (x0, y0): every covered image pixel gets an undo record,
// and the graphic's pixel unless it is t and skipTransparent is set.
void StampGraphic(int32_t x0, int32_t y0, int32_t m, int t, int skipTransparent);
// A key of the placement (a character when isChar, else a virtual key)
// applied to the graphic (m, t as pasteDIB's):
// 1 the graphic changed, 2 the view scrolled, 0 not such a key, -1 the
// placement must end (no memory for the halved graphic).
int ApplyPasteKey(HWND owner, int key, int isChar, int32_t m, int t);
// The placement loop over the drawing window; returns 0.
int pasteDIB(HWND window, int32_t m, int t);

// One graphic lump of a WAD file into the image reader, magnified m; the
// bitmap, or null after "Not a Graphic".
HBITMAP ImportLumpFromWad(HWND owner, const char* path, const char* name, int16_t m);
// The file of "Import Graphics" into the image reader by its content (PCX,
// BMP, a WAD with lumpName, a lone graphic lump); 1 when it holds a graphic.
int LoadImportFile(HWND owner, const char* path, const char* lumpName, int16_t m);
// "Import Graphics" (command 1059) and "Import Direct" (command 1060).
void ImportGraphics(HWND window);
void ImportDirect(HWND window);
// The screen rectangle (drawing-window pixels, right and bottom exclusive)
// as the image reader's graphic; 1 when made.
int MakeSelectionGraphic(const RECT& r);

// The dialog "PasteLump" and its preview class "PasteLumpClass".
intptr_t pastedlg(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT PasteLumpClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void SelectPasteLumpByName(HWND dlg, const char* text);
void RegisterPasteLumpClass();
