// picfiles.h - picture files exchanged with other programs (BMP and PCX,
// read and written) and the image reader's one loaded picture. PNG
// pictures stored in lumps are read in pictures/picpng.h, picture files
// converted into lumps in pictures/picexport.h.
//
// DESIGN NOTES
// - The readers make an 8-bit top-down DIB section whose pixels are palette
//   indexes: the file's own for pictures with a colour table, the game
//   palette's for true-colour pictures (nearest colour). With the remap
//   option the file's indexes are replaced through gImportColorMap, the
//   nearest game colours of the file's table.
// - Every size a file gives is checked against what the file holds before
//   anything is allocated (64-bit arithmetic); a file that cannot hold its
//   picture is refused with a message.
// - The reader holds one picture (gLoadedImage*); each read frees the
//   previous one; FreeLoadedImage frees it.
// - Decoded PNG lumps are kept in their master directory entry (cacheData)
//   until FreeLumpCache.
#pragma once
#include "common/openpreview.h"
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/window.h"

extern HBITMAP gLoadedImageBitmap;
extern uint8_t* gLoadedImageBits;
extern HPALETTE gLoadedImagePalette;
extern BITMAPINFO* gLoadedImageInfo;  // header and 256 colours of the loaded picture
extern uint8_t gImportColorMap[256];
// gPreviewKind (common/openpreview.h) tells what the last picture read
// was: 5 PCX, 6 BMP, 0 after a failure.

enum : int { IMAGE_FILE_PCX = 5, IMAGE_FILE_BMP = 6 };

// Why a file that starts as a BMP is not taken for one: its information
// header is another than the 40-byte one that is read (the header's size
// and name), or its pixels are compressed (the compression's name); ""
// for any other file.
std::string BmpHeaderNotRead(const char* path);
// The line that follows BmpHeaderNotRead's: which BMP files are read.
extern const char* const gBmpHeaderReadLine;
// BmpHeaderNotRead's line, the path and gBmpHeaderReadLine as the text of
// one box; "" where BmpHeaderNotRead is "".
std::string BmpHeaderNotReadText(const char* path);
// The error box of the picture routines' string ids (4096-5013); answers
// the box's result.
int StringIdErrorBox(int id, const char* detail);
void FreeLoadedImage();
// A BMP file as a new 8-bit DIB section (also gLoadedImageBitmap), each
// pixel an m x m block; outs may be null. Null after a message.
HBITMAP LoadBmpDib(HWND window, const char* file, int16_t magnify, int16_t remap, BITMAPINFOHEADER* outHeader,
                   uint8_t** outBits, int16_t* outBitsPerPixel, uint8_t* outRgb);
// A PCX file (kind 5) or a BMP file (kind 6, as LoadBmpDib reads it);
// without report a file it cannot read gives null and no message.
HBITMAP readimage(HWND window, int kind, int16_t remap, int16_t magnify, const char* file, int report,
                  BITMAPINFOHEADER* outHeader, uint8_t** outBits, int16_t* outBitsPerPixel, uint8_t* outRgb);
// The same from a file's bytes already read (kind 5 PCX, 6 BMP).
HBITMAP ReadImageBytes(int kind, int16_t remap, int16_t magnify, const std::vector<uint8_t>& bytes, int report,
                       BITMAPINFOHEADER* outHeader, uint8_t** outBits, int16_t* outBitsPerPixel, uint8_t* outRgb);
// Writes an 8-bit BMP (bottom-up; the caller's bits are flipped in place),
// whole or not at all. 0 written or nothing to do, 5000 not written (after
// the message that names the file and the reason).
int SaveBmpFile(HWND window, const char* pictureName, int width, int height, const BITMAPINFOHEADER* info,
                uint8_t* bits, const RGBQUAD* colours, char* fileName, int ask);
// Writes an 8-bit PCX with its palette, whole or not at all; 1 written, 0
// not (cancelled, or after the message that says why).
int SavePcxFile(HWND window, const char* pictureName, int width, int height, const uint8_t* bits, const uint8_t* rgb,
                char* fileName, int ask);
// The run-length bytes of one PCX row.
void EncodePcxRow(const uint8_t* row, int length, uint8_t* out, int* outLength);
// A GDI palette of an 8-bit picture's colour table (RGB copied out, the
// import map built); null for other depths.
HPALETTE PaletteFromDibColors(BITMAPINFO* block, uint8_t* outRgb);
// Writes the 256 colours into the block and answers a palette of them.
HPALETTE PaletteFromRgbTable(BITMAPINFO* block, const uint8_t* rgb);
