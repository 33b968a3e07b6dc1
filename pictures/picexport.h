// picexport.h - picture files turned into lumps, and graphic lumps of a
// file read into DIB sections.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/gdi.h"
#include "platform/wintypes.h"

// Converts a BMP or PCX file into the bytes of a lump of kind (*lump) and
// its size; 1, or 0 (the reader told why) with *lump empty. With remap the
// file's colours become the nearest game colours (through gImportColorMap);
// without it the file's indexes are taken as they are.
int ConvertPictureFile(HWND owner, const char* file, int fileKind, int32_t pictureKind, int16_t remap,
                       std::vector<uint8_t>* lump, int16_t* outWidth, int16_t* outHeight);
// The same from the file's bytes already read.
int ConvertPictureBytes(HWND owner, const std::vector<uint8_t>& bytes, int fileKind, int32_t pictureKind, int16_t remap,
                        std::vector<uint8_t>* lump, int16_t* outWidth, int16_t* outHeight);
// A graphic lump of a file as a new 8-bit DIB section, magnified; null.
HBITMAP readgraphicDib(HWND owner, int32_t pictureKind, int16_t magnify, const char* file, int32_t offset,
                       int32_t size);
