// picdisplay.h - showing 8-bit game pictures and bitmaps: the program's
// 8-bit DIB sections with the game palette as colour table, the rule that
// fits a picture into a box, the bitmap blitters, the placeholder bitmaps
// copied into DIBs, and the flat and picture boxes of the previews.
//
// DESIGN NOTES
// - Every DIB that shows game pixels is 8 bits, top-down, rows padded to 4
//   bytes, with gPaletteQuads as its colour table; stretches between such
//   DIBs and onto windows keep the palette indexes (COLORONCOLOR).
// - Placeholders: the bitmap resources "BADIMAGE" (missing or damaged
//   picture), "PNGIMAGE" (a PNG where a Doom picture was expected) and
//   "BMP3DBOX", drawn fitted and centred or copied into a DIB being composed.
#pragma once
#include <cstdint>
#include <cstdio>

#include "platform/gdi.h"
#include "platform/window.h"

// The shared header of the 8-bit DIB sections (room for 256 colours).
struct DibInfo256 {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[256];
};
extern DibInfo256 gDibInfo256;
// The stretch mode of every picture stretch.
constexpr int kPictureStretchMode = COLORONCOLOR;

// Fills gDibInfo256 for width x height and makes an 8-bit top-down DIB
// section with the game palette; null when it cannot be made.
HBITMAP CreatePictureDib(int width, int height, uint8_t** bits);
// The size of a w x h picture fitted into a bw x bh box keeping its shape
// (small pictures are enlarged too).
void FitPictureInBox(int w, int h, int bw, int bh, int* fitWidth, int* fitHeight);

// Image kinds of the bitmap routines.
enum : int {
    IMAGE_KIND_BITMAP = 0,
    IMAGE_KIND_ICON = 1,
    IMAGE_KIND_CURSOR = 2,
    IMAGE_KIND_DIB8 = 5,
    IMAGE_KIND_PLAIN = 6
};
// Flags of DrawBitmapFitted.
enum : int {
    FIT_NATURAL = 1,
    FIT_CENTER_X = 0x20,
    FIT_CENTER_Y = 0x40,
    FIT_CLIP_WIDTH = 0x100,
    FIT_CLIP_HEIGHT = 0x200
};
void DrawBitmapFitted(HDC dc, int kind, int flags, HGDIOBJ handle, const RECT* rect, DWORD rop, int iconWidth,
                      int iconHeight);
// Stretches the source rectangle of bitmap into the fitted part of dest
// (flag 0x10: centred), after filling dest with palette colour fillColor
// when it is 0 or more. StretchBlt's result, 0 without a memory context.
int StretchBitmapToRect(HDC dc, int kind, const RECT* dest, HBITMAP bitmap, const RECT* source, HPALETTE palette,
                        int flags, int fillColor);
// Copies the resource bitmap (as game palette indexes), centred and
// clipped, into DIB bits.
void CopyBitmapResourceToDib(HDC dc, uint8_t* bits, const char* resource, int width, int height, int32_t stride);
// Where DisplayFlat or DisplayTexture last blitted (left -1: nothing), so
// that a smaller new picture can erase the old one; their status line.
struct BlitRect {
    int left, top, width, height;
};
extern BlitRect gLastBlitRect;
extern int16_t gLastBlitMagnify;
extern char gPreviewStatusText[256];

// A flat or raw picture (kinds 2, 17, 18, 19, 20) magnified into the box
// (or into the caller's DIB); 1 drawn, 0 not found, not allowed (a lump
// of the main IWAD without allowMain) or not such a kind, -1 no memory.
int DisplayFlat(HWND window, HDC dc, int allowMain, int left, int top, int right, int bottom, int32_t* dibSize,
                uint8_t* callerBits, HBITMAP callerDib, const char* name, int32_t index, int16_t magnify, int status,
                HWND statusWindow, int unused, int fit, int32_t kind);
// A Doom picture likewise; -2 when it is not a valid Doom picture.
int DisplayTexture(HWND window, HDC dc, int allowMain, int left, int top, int right, int bottom, int32_t* dibSize,
                   uint8_t* callerBits, HBITMAP callerDib, const char* name, int32_t index, int16_t magnify, int status,
                   HWND statusWindow, int background, int fit);
// Writes "%hdx%hd" under a picture.
void DrawSizeCaption(HDC dc, int x, int y, int width, int height);
// The flat box of the previews: the flat stretched into the rectangle.
int ShowDoomFLATex(HDC dc, int caption, int left, int top, int right, int bottom, FILE* stream, int32_t offset,
                   int32_t size);
// The Doom picture box of the previews; 0 for IMGZ (not drawn here).
int ShowDoomPicture(HDC dc, int caption, int left, int top, int right, int bottom, FILE* stream, int32_t offset,
                    int32_t size);
