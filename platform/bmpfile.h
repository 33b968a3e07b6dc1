// bmpfile.h - the picture of a .bmp file: the program's own bitmaps and the
// pictures a user imports read it the same way. Rows come out from the top
// whichever way the file stores them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

enum BmpFault : int {
    BMP_OK = 0,
    BMP_BAD_SIZE,    // too short, or a size it gives does not fit in it
    BMP_NOT_BMP,     // no "BM", or an information header under 40 bytes
    BMP_COMPRESSED,  // run-length or other packed pixels
    BMP_BAD_DEPTH,   // bits per pixel other than 1, 4, 8, 16, 24, 32
};

struct BmpPicture {
    int width = 0, height = 0;
    int bitsPerPixel = 0;          // as the file gives it, once its headers were read
    int colours = 0;               // entries of the colour table (1, 4 and 8 bits)
    std::vector<uint32_t> table;   // 256 entries 0x00RRGGBB, past `colours` 0
    std::vector<uint8_t> indexes;  // 1, 4 and 8 bits: one a pixel
    std::vector<uint32_t> pixels;  // 16 (5-5-5), 24 and 32 bits: 0x00RRGGBB
};

// The name of the information header of that size ("BITMAPINFOHEADER" for
// 40, "BITMAPV5HEADER" for 124, ...); "information header" for a size no
// writer gives.
const char* BmpHeaderName(uint32_t headerSize);

// Reads the picture of the .bmp file in data; a side longer than maxSide is
// BMP_BAD_SIZE. A 32-bit picture may name its colour masks (they are taken
// as the usual blue, green, red order); any other packing is refused.
BmpFault DecodeBmp(const uint8_t* data, size_t size, int maxSide, BmpPicture* pic);
