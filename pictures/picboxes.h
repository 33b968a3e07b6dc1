// picboxes.h - wall textures, flats and picture lumps drawn into the boxes
// of the object editors, the info panel, the browser and the previews: a
// TEXTUREx texture composed from its patches into an 8-bit DIB, a lump used
// as a wall texture with the sidedef's offsets, a picture by name trimmed to
// its visible pixels, and the special boxes of names that are no picture.
//
// DESIGN NOTES
// - Answers (16-bit): 0 or more drawn, the slot of the file that held the
//   (last) picture; -2 "-", not a texture or nothing drawn (the caller may
//   draw a special box); -3 not found or damaged; -4 a PNG where a Doom
//   picture was expected (drawn through the PNG path by the caller).
// - A damaged picture never stops the program: "BADIMAGE" goes into a DIB
//   being composed, a cross with " not image " onto a window.
// - Compose mode of DIBPatch (target bits given) draws into the DIB whose
//   size gDibInfo256 holds (CreatePictureDib sets it).
#pragma once
#include <cstdint>
#include <cstdio>

#include "pictures/texdefs.h"
#include "platform/gdi.h"
#include "platform/window.h"

enum : int16_t { BOX_NOT_TEXTURE = -2, BOX_NOT_FOUND = -3, BOX_PNG = -4 };
// Flags of DIBPatch and DrawPictureByName.
enum : int { BOX_FIT = 2, BOX_FILL = 4, BOX_BRUSH = 8, BOX_CENTERED = 16 };

// The browser's magnification, 0 while thumbnails and special boxes draw.
extern int16_t gPictureMagnify;

int16_t DIBPatch(HWND window, HDC dc, int x, int y, int right, int bottom, uint8_t* bits, const char* name,
                 int16_t originX, int16_t originY, int16_t magnify, int background, int flags);
// Draws the patches of a texture into DIB bits of its size in compose
// mode, shifted by (-ox, -oy). stopAtFailure: the first patch that is
// missing or damaged ends the drawing (else it is left out). *pngPatch
// receives the index of a PNG patch that ended it, else -1. Answers the
// last non-zero DIBPatch answer.
int16_t DrawTexturePatches(const TextureInfo& texture, uint8_t* bits, int ox, int oy, int background, int stopAtFailure,
                           int* pngPatch);
int16_t DrawCompositeTexture(HDC dc, int left, int top, int right, int bottom, const char* name);
int16_t DrawWallTexture(HWND window, HDC dc, int left, int top, int right, int bottom, int16_t xOffset, int16_t yOffset,
                        const char* name, int kind, int32_t index, const char* caption, int background);
int16_t DrawTextureLump(HWND window, HDC dc, int left, int top, int right, int bottom, int16_t xOffset, int16_t yOffset,
                        const char* name, int32_t* index, const char* caption, int background);
int16_t DIBTrimmed(HWND window, HDC dc, int left, int top, int right, int bottom, const char* name, int background);
int16_t DrawPictureByName(HWND window, HDC dc, int left, int top, int right, int bottom, const char* name,
                          int16_t magnify, int background, int flags);
int16_t DrawTextureOrFlatPreview(HWND window, HDC dc, int left, int top, int right, int bottom, const char* name,
                                 const char* label, HWND dialog, int controlId);
int DrawSpecialTextureBox(HWND window, HDC dc, int x, int y, int size, const char* name);
void DrawTextureThumbnail(HWND window, HDC dc, int x, int y, int size, const char* name, const char* label);

// A PNG lump drawn fitted and centred (mode 1) or stretched into the box;
// with a directory index the decoded pixels stay in the entry.
void DrawPngLump(HDC dc, int32_t index, FILE* stream, int32_t offset, int32_t size, int x, int y, int boxWidth,
                 int boxHeight, int16_t* width, int16_t* height, int16_t* channels, int mode);
// A bitmap resource (flag 0x8000), a PCX (kind 5) or a BMP file (kind 6)
// drawn into the rectangle; 1 when drawn.
int DrawImageInRect(HWND window, HDC dc, int flags, const char* name, int kind, int top, int left, int bottom,
                    int right);
// The same into a window's client area.
int DrawImageInWindow(HWND window, int flags, const char* name, int kind, int x, int y);
// The pictures of lumps that have none of their own, centred in the window.
void ShowFlacIcon(HWND window);
void ShowFontIcon(HWND window);
void ShowJpgIcon(HWND window);
void ShowMusicIcon(HWND window);
void ShowOggIcon(HWND window);
void ShowSoundIcon(HWND window);

// The name's lump in the wall texture list (or the directory): 1 with its
// master directory index and entry kind (1 a TEXTUREx texture), 0 for "-"
// or an unknown name.
int GetTextureSize(const char* name, int32_t* index, int32_t* kind);
// The same for the flat list.
int GetFlatSize(const char* name, int32_t* index, int32_t* kind);
