// gdires.h - the drawing objects every window shares for the whole run:
// nine fonts with the map text metrics, one pen and one brush per colour
// number of the display configuration, the role pens and brushes of the map,
// and the two 256-colour logical palettes with the colour table of the
// 8-bit DIB sections.
//
// DESIGN NOTES
// - Colours are colour numbers 0..63 of gDisplayConfig; a role named by its
//   colour-page label ("2-Sided LineDef") is read through RoleColor. Role
//   objects marked "palette" use PALETTEINDEX of the number's palette index,
//   so they follow the game palette selected into the context.
// - Handles are null before the first build and after the final delete; a
//   rebuild replaces all of them (CreateColorPensAndBrushes). The palette is
//   read from the game's PLAYPAL by LoadDisplayPalette (mapview/palette.h),
//   which calls BuildLogicalPalette here.
// - BuildLogicalPalette keeps entry 0 black and explicit when a colour is
//   reserved, and reserves nothing for an index outside 1..255.
#pragma once
#include <cstdint>

#include "common/controldisplay.h"
#include "platform/gdi.h"
#include "platform/window.h"

// --- fonts ---
extern HFONT gFontSmall, gSmallFont, gFontNarrow, gFontMedium, gFontLabel, gFontLarge;
extern HFONT gFontFixed, gFontFixed2, gFontSystem;
// Text metrics of the map text, set by CreateFonts and SelectMapFont.
extern int16_t gTextCharWidth, gTextIndent, gTextMetric3, gTextColumnUnit, gTextLineHeight, gTextMetric6,
    gTextSizeClass;

// Deletes any fonts, creates the nine, resets the metrics to 7, 10, 12, 9, 10, 12.
void CreateFonts();
void DeleteFonts();
// Selects the font of a size class (0..7, negative as class 2's metrics
// with gFontSmall) and sets the metrics; above 7 nothing changes. Returns
// the font selected before, or null when nothing was selected.
HFONT SelectMapFont(HDC dc, int sizeClass);

// --- pens and brushes ---
extern HPEN gColorPens[64];
extern HBRUSH gColorBrushes[64];
extern HBRUSH gThingBackBrush, gMapBackBrush, gDialogFillBrush;
extern HPEN gMapBackPen, gTidLinkPen, gPolyLinkPen, gTagLinkPen, gCurrentPen, gSelectedPen, gLineDrawPen, gSelectBoxPen,
    gSelectBoxBackPen;
// The bitmap "VERTEX" (8 x 8), the paint source of vertex and grid-64 marks;
// loaded by the main window at its creation.
extern HBITMAP gVertexBitmap;

// The colour number of a display role given by its file offset in
// DisplayConfig (for example 118 for "2-Sided LineDef"), 0..63.
int RoleColor(int offset);
// Role offsets in DisplayConfig, named by their colour-page labels.
enum : int {
    ROLE_GRID64 = 116,
    ROLE_GRID = 114,
    ROLE_GRAPHIC_FILL = 74,
    ROLE_BACK_LEVEL = 130,
    ROLE_BACK_THINGS = 136,
    ROLE_BACK_THING_LINES = 138,
    ROLE_DRAGGING = 106,
    ROLE_SELECT_BOX = 104,
    ROLE_HILIGHT = 112,
    ROLE_HILIGHT_ACTIVE = 42,
    ROLE_LINE_DRAWING = 108,
    ROLE_VERTEX = 110,
    ROLE_RULER = 158,
    ROLE_TWO_SIDED = 118,
    ROLE_ONE_SIDED = 120,
    ROLE_SECRET = 132,
    ROLE_INVISIBLE = 134,
    ROLE_MONSTER_BLOCK = 140,
    ROLE_SOUND_BLOCK = 142,
    ROLE_TAGGED = 144,
    ROLE_NOT_NORMAL_LINE = 146,
    ROLE_BAD_TAG = 148,
    ROLE_NOT_NORMAL_SECTOR = 150,
    ROLE_SCRIPTS = 152,
    ROLE_TELEPORTS = 154,
    ROLE_SECTOR_HEIGHTS = 156,
    ROLE_DIALOG_FILL = 86,
    ROLE_INFOBOX = 64,
    ROLE_INFOBOX_EDGE_TOP = 68,
    ROLE_INFOBOX_EDGE_BOTTOM = 70,
    ROLE_MAP_TEXT_COLOR = 100,
    ROLE_CONTRAST_TEXT_COLOR = 102,
};
// PALETTEINDEX of the colour number's game-palette index.
COLORREF PaletteColor(int colorNumber);
// The RGB of a colour number.
COLORREF ColorRgb(int colorNumber);

// Deletes the pens and brushes below (the palettes stay) and makes the 64
// pens and brushes and the role objects from gDisplayConfig (a failed one is told with InfoBox "Brush %hd
// creation failure?" / "Pen %hd creation failure?" and stays null).
void CreateColorPensAndBrushes();
// Deletes the 64 pens and brushes, every role object and gPicturePalette;
// gMapPalette only when alsoMapPalette is non-zero.
void DeleteDisplayPensAndBrushes(int alsoMapPalette);
// DeleteDisplayPensAndBrushes(1) and a black palette realised on the screen.
void ResetSystemPalette();

// --- palettes ---
extern uint8_t gGamePalette[768];      // PLAYPAL's palette as read
extern uint8_t gWorkPalette[768];      // PLAYPAL with the reserved colour set
extern HPALETTE gMapPalette;           // the map's and most windows' palette
extern HPALETTE gPicturePalette;       // built with the picture brightness
extern RGBQUAD gPaletteQuads[256];     // colour table of the 8-bit DIB sections
extern uint8_t gBuiltPaletteRgb[768];  // RGB of the last build
extern uint8_t gSavedDisplayRgb[768];  // the map palette build's RGB and table
extern RGBQUAD gSavedColorTable[256];

// (Re)creates *palette from rgbIn: a reservedIndex of 1..255 takes the
// colour (r, g, b) and keeps entry 0 black; a negative one makes a grey
// ramp without brightness; 0 or above 255 reserves nothing. Non-black
// colours are scaled by brightness percent (-100..100) only with a reserved
// index. Fills gPaletteQuads with the result and writes the unbrightened
// copy to rgbOut.
void BuildLogicalPalette(HPALETTE* palette, const uint8_t rgbIn[768], uint8_t rgbOut[768], int32_t brightness,
                         int16_t reservedIndex, uint8_t red, uint8_t green, uint8_t blue);
// The map palette's RGB and colour table back from the saved copies.
void RestoreDisplayColorTables();
// Selects palette into dc (realised when realize is set); returns the one
// selected before.
HPALETTE SelectDisplayPalette(HDC dc, HPALETTE palette, int realize, int forceBackground);

// --- handle utilities: act on a non-null handle, then clear it ---
void DeleteObjectAndClear(HGDIOBJ* handle);
template <typename T> void DeleteObjectAndClear(T* handle)
{
    HGDIOBJ h = *handle;
    DeleteObjectAndClear(&h);
    *handle = nullptr;
}
void DestroyWindowAndClear(HWND* window);
HGDIOBJ SelectGdiObject(HDC dc, HGDIOBJ object);

// Puts every handle above back to null without deleting (tests' set-up,
// after HeadlessReset dropped the objects).
void ForgetGdiResources();
