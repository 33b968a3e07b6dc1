// spriteedit.h - the sprite offset editor: the left and top offsets of the
// Doom and IMGZ pictures of one PWAD, shown against an origin cross and
// written back into the file in place (only those header bytes change).
// The routines that find and read a picture of that file serve the sprite
// browser too.
//
// DESIGN NOTES
// - The directory is checked against the file before anything is
//   allocated: the signature, a count that fits, a directory inside the
//   file. Entries that lie outside the file are skipped.
// - A picture header is read within its lump and checked before a DIB is
//   sized from it; an unreadable picture shows "Invalid Sprite".
// - Entry numbers and list positions are kept whole (32 bits).
#pragma once
#include <cstdint>
#include <vector>

#include "core/wad.h"
#include "platform/gdi.h"
#include "platform/window.h"

// The editor's own record of the opened PWAD (the picture lumps only, in
// directory order; entryNumber is the index in the file's directory,
// spare the list position, kind the picture kind 3 or 20).
extern WadSlot gSpriteWad;
extern int32_t gSpriteWadCount;

struct SpriteEditState {
    char fileName[260];
    char currentName[9];
    char shownName[9];
    char searchText[9];
    int32_t selection;
    int16_t x, y, storedX, storedY, lastX, lastY;
    int32_t changeCount;
    int16_t pictureWidth, pictureHeight;
    int32_t autoApply, autoMagnify;
    int32_t typing, initialising, maximised;
    HWND dialog, picture;
    RECT pictureRect;
    int32_t pictureShown;  // 1 when the last paint drew the picture
    int32_t magnify;       // the magnification of the last paint
    int32_t originX, originY;
};
extern SpriteEditState gSpriteEdit;

// A picture's header from its bytes: "IMGZ" (kind 20, the 16-bit fields at
// 4, 6, 8, 10 of its 24-byte header) or a checked Doom picture header (kind
// 3). 1, or 0 when the lump is too short or the header is not valid.
int ParseSpriteHeader(const uint8_t* bytes, int32_t size, int32_t* kind, int16_t* width, int16_t* height, int16_t* left,
                      int16_t* top);
// Reads the entry's bytes from stream; 1, or 0 when they cannot be read.
int ReadSpriteLump(FILE* stream, const WadEntry* entry, std::vector<uint8_t>* bytes);
// An 8-bit DIB of m x width by m x height filled with index fill and the
// picture decoded into it; null when it cannot be made or decoded.
HBITMAP DecodeSpriteToDib(const uint8_t* bytes, int32_t size, int32_t kind, int m, int fill, uint8_t** bits);

// Fills gSpriteWad from gSpriteWad.stream and the list box; the number of
// pictures (0 after a message when the file is no WAD or is damaged).
int ReadSpriteWadDirectory(HWND owner, HWND list);
WadEntry* FindSpriteEntry(WadSlot* file, int32_t count, const char* name, int32_t index);
int GetSpriteHeader(WadSlot* file, int32_t count, const char* name, int32_t index, int32_t* kind, int16_t* width,
                    int16_t* height, int16_t* left, int16_t* top);
// Writes x and y into the picture's header, where the file's directory
// puts the picture now (refused with a message when it is gone or has
// another size); 1 written, 0 not.
int ApplySpriteOffsets(HWND owner, const char* name, int32_t position);
void CheckSpriteDuplicates(HWND owner);
void UpdateSpriteChangeStatus();
int LoadCurrentSprite(int32_t position);
void SelectSprite(int32_t position);
int DrawSpriteWithOffsets(HDC dc, int left, int top, int right, int bottom, int16_t x, int16_t y, const char* name,
                          int32_t index);
void PaintSpriteEditBrowse(HWND window);

intptr_t SpriteEditDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SpriteEditBrowseProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Registers the picture area's class (name from string 1060).
void RegisterSpriteEditClass();
// Runs the editor modally over owner; its result (0 when it closed at once).
intptr_t EditSpriteOffsets(HWND owner);
