// picpng.h - PNG pictures stored in lumps, read through libpng.
#pragma once
#include <cstdint>
#include <cstdio>

// A PNG stored in a lump: the decoded RGB rows (4 bytes a pixel, MemFree),
// or null; *outPixels receives the 8-bit pixels in DIB rows (MemFree).
uint8_t* PNG_WADLoad(FILE* stream, int32_t offset, int32_t size, int16_t* width, int16_t* height,
                     int16_t* bytesPerPixel, int16_t* channels, uint8_t** outPixels);
// The same over bytes in memory.
uint8_t* DecodePngBytes(const uint8_t* bytes, int32_t size, int16_t* width, int16_t* height, int16_t* bytesPerPixel,
                        int16_t* channels, uint8_t** outPixels);
// The largest side of a PNG lump the reader takes.
constexpr int kPngMaxSide = 8192;
