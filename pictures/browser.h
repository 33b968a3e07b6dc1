// browser.h - the resource browser: one modal window of captioned picture
// cells (wall textures, flats, the picture lumps of one WAD, levels, thing
// types or patch names) paged and searched by keys, mouse, wheel and a
// small tool strip. The pick is left in the mode's result buffer and
// WM_COMMAND 1286 is posted to gPictureDialog when the browse ends.
//
// DESIGN NOTES
// - One browse at a time: the state record is shared by all modes.
// - The grid is laid out again whenever the size step changes; the window
//   size gives the limits, the cell size the steps.
// - The browser's window has no controls. Its arrow keys are seen by
//   polling GetAsyncKeyState whenever the dialog is asked for its keys
//   (WM_GETDLGCODE) and come back to it as the private message 4000, so a
//   held arrow key keeps moving the frame.
// - Pictures that cannot be drawn keep their caption; every lump is read
//   within its size and its header checked before a DIB is sized from it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/gamedefs.h"
#include "core/wad.h"
#include "platform/gdi.h"
#include "platform/window.h"

enum BrowseMode : int32_t {
    BROWSE_TEXTURES = 0,
    BROWSE_FLATS = 1,
    BROWSE_SPRITES = 2,
    BROWSE_LEVELS = 3,
    BROWSE_THINGS = 4,
    BROWSE_PNAMES = 5,
};

// The command a finished browse sends to itself and posts to gPictureDialog.
constexpr int kBrowsePickCommand = 1286;
// The private message that carries a polled arrow key.
constexpr UINT kBrowserArrowMessage = 4000;

// One entry of the list being browsed.
struct BrowserItem {
    char name[9];
    int32_t number;  // sprites: the entry's index in the WAD; levels: the slot;
                     // things: the type; textures and flats: the entry number
    uint16_t kind;   // textures and flats: the name entry's kind
};

struct BrowserState {
    int32_t mode, previousMode;
    std::vector<BrowserItem> items;
    // The caller's sources for the sprites, things and patch-name modes.
    WadSlot* spriteWad;
    int32_t spriteCount;
    const ThingType* thingTypes;
    int32_t thingCount;
    const uint8_t* pnamesLump;
    int32_t pnamesCount;
    int32_t top, selected, firstDrawn, lastDrawn;
    int32_t sizeStep, lastLayoutStep, maxSizeStep;
    int32_t cellWidth, cellHeight, stepX, stepY, columns, rows, pageSize;
    int32_t originX, originY, rightLimit, bottomLimit, drawX, drawY;
    int32_t toolCover;  // the client's top rows that the floating tool bar covers
    int32_t frameX, frameY;
    int32_t noStatus, wheelToggle, toolMode, paintEnabled, swallowChar;
    char startName[9];
    char nameBuffer[9];
    char nameText[60];
    uint16_t startThingType;
    HWND browserWindow, toolWindow;
    int16_t savedMagnify;
    // The last status line, shown in the title bar after the mode's caption.
    std::string status;
};
extern BrowserState gBrowserState;

// Result buffers of the modes without one of the shell's (textures, flats
// and thing types go to gBrowsedName, gBrowsedFlatName, gBrowsedThingType).
extern char gBrowseSpriteResult[12];
extern char gBrowseLevelResult[12];
extern char gBrowsePnameResult[12];
// 1 after a textures browse, 2 after a patch-name or things browse.
extern int32_t gLastBrowseKind;

// What the browser takes from the layers above it; null hooks do nothing.
struct BrowserHooks {
    // The category bitmap of a thing type centred at (x, y); above 0 when
    // one was drawn.
    int16_t (*drawThingBitmap)(HWND window, HDC dc, const ThingType* type, int x, int y, int halfSize,
                               int backgroundColor);
    // The thumbnail of a level of the open files in the rectangle, the path
    // of its file written in the strip under it (the lump manager's).
    const char* (*showLevelThumbnail)(HDC dc, int left, int top, int right, int bottom, const char* levelName,
                                      int16_t fileNameFlag);
};
extern BrowserHooks gBrowserHooks;

// The openers; each runs the modal window "Browser" over owner and leaves
// its answer (on cancel the name or type it was opened with) in the mode's
// buffer. BrowseFlats also writes the flat into name (8 characters, in place).
intptr_t BrowseTextures(HWND owner, const char* name);
intptr_t BrowseFlats(HWND owner, char* name);
void BrowseSprites(HWND owner, const char* name, WadSlot* wad, int32_t count);
void BrowseLevels(HWND owner, char* name);
void BrowseThings(HWND owner, uint16_t type, const ThingType* types, int32_t count);
// lumpSize: the bytes of the PNAMES image; names past it are left out.
intptr_t BrowsePnames(HWND owner, const char* name, int32_t count, const uint8_t* lump, int32_t lumpSize);

// The dialog procedures of the six modes.
intptr_t BrowserTexturesDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t BrowserFlatsDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t BrowserSpritesDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t BrowserLevelsDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t BrowserThingsDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t BrowserPnamesDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t BrowsingToolDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);

// Lays the grid out from the cell size and the limits.
void LayoutBrowserGrid(BrowserState* s);
// The cell size of a mode at size step s.
void BrowserCellSize(int32_t mode, int32_t step, int32_t* width, int32_t* height);
// The key and character handlers (also reached through the tool strip).
void BrowserKey(HWND window, int key);
void BrowserCharKey(HWND window, int code);
void BrowserFindPrefix(HWND window, const char* text);

// Draws the named picture lump into the rectangle (see the target rule in
// browser.cpp); the file slot of the lump, -3 when none has the name, -4
// for a PNG, -3 for an invalid picture, -1 for no size or no memory.
int16_t DrawPatchByName(HDC dc, int left, int top, int right, int bottom, const char* name, int background,
                        uint16_t centre);
// The target rectangle DrawPatchByName stretches a w x h picture into.
RECT PatchTargetRect(int left, int top, int right, int bottom, int w, int h, uint16_t centre);
// The size of a patch lump: a PNG's IHDR size, else the Doom picture
// header's; 1, or 0 when the lump is missing or shorter than 12 bytes.
int ProbePnameSize(const char* name, int16_t* width, int16_t* height);
