// piclumps.h - the game's picture lumps: Doom pictures (patches, sprites,
// graphics, with posts for pictures taller than 254 rows), flats, raw
// screens, raw pictures with a size header and IMGZ pictures; their checks,
// their decoding into the bits of 8-bit top-down DIBs and the encoding of an
// 8-bit image back into Doom picture columns.
//
// DESIGN NOTES
// - Pixels are palette indexes. gDisplayConfig.transparentIndex is the
//   transparent colour: decoders fill holes with the index they are given,
//   the encoder leaves that index out of its posts.
// - DIB bits are rows from the top, each padded to a multiple of 4 bytes
//   (DibStride).
// - Every walker of a Doom picture goes through PictureColumns: the header
//   and the whole column table must lie in the lump (8 + 4 x width <= size)
//   and every post must end inside it, so no damaged lump is read past its
//   end.
// - Top rule: the first post of a column stores its row; a later stored top
//   not greater than the previous post's row is added to it, a greater one
//   is a row of its own. That stores pictures taller than 254 rows and reads
//   ordinary pictures unchanged.
#pragma once
#include <cstdint>
#include <vector>
#include <cstdio>

#include "platform/lebytes.h"
#include "core/wad.h"
#include "platform/wintypes.h"

struct BITMAPINFOHEADER;

// Picture kinds (LumpKind codes) that these routines handle.
enum : int32_t {
    PIC_KIND_FLAT = 2,
    PIC_KIND_PICTURE = 3,
    PIC_KIND_PROJECTILE = 4,
    PIC_KIND_SPRITE = 5,
    PIC_KIND_WEAPON = 6,
    PIC_KIND_SCREEN = 17,
    PIC_KIND_SHORT_SCREEN = 18,
    PIC_KIND_RAW_SIZED = 19,
    PIC_KIND_IMGZ = 20,
    PIC_KIND_PNG = 22,
};

// Answers of CheckPictureHeader.
enum : int { PICTURE_VALID = 1, PICTURE_INVALID = -3, PICTURE_IS_PNG = -4 };

constexpr int kPictureHeaderBytes = 12;  // the 8-byte header and the first column offset
constexpr int kImgzHeaderBytes = 24;
constexpr int kImgzMaxSide = 1024;

// One post of an encoded column. The column array's element is the first
// post and heads the chain; top 0 and length 0 is an empty node (not
// written), length 0 with another top a stepping post (written).
struct PostNode {
    uint8_t top;
    uint8_t length;
    uint8_t* pixels;
    PostNode* next;
};

// The size of the picture most recently decoded by CopyRawToDib or
// DecodePatchToDib.
extern int32_t gLastPictureWidth, gLastPictureHeight;

// Bytes per row of an 8-bit DIB of that width.
inline int32_t DibStride(int32_t width) { return (width + 3) & ~3; }

// A Doom picture lump in memory whose column table lies inside the lump.
struct PictureColumns {
    const uint8_t* bytes;
    int32_t size;
    int width, height, left, top;
};
// 1 when the lump holds a header and the whole column table (width 1 or
// more); 0 otherwise.
int OpenPictureColumns(const uint8_t* bytes, int32_t size, PictureColumns* pic);

// Calls visit(row, pixels, length) for every post of column x in order,
// rows by the top rule. Answers 1 when the column ends with its 255 byte
// inside the lump, 0 when its offset or a post lies outside (the posts read
// before that were visited).
template <typename Visit> int WalkPictureColumn(const PictureColumns& pic, int x, Visit&& visit)
{
    uint32_t at = LeU32(pic.bytes + 8 + 4 * x);
    const uint32_t size = (uint32_t)pic.size;
    int row = -1;
    while (at < size) {
        uint8_t top = pic.bytes[at];
        if (top == 255)
            return 1;
        if (at + 3 > size)
            return 0;
        uint32_t length = pic.bytes[at + 1];
        if (at + 3 + length > size)
            return 0;
        row = (row >= 0 && top <= (uint32_t)row) ? row + top : top;
        visit(row, pic.bytes + at + 3, (int)length);
        at += 4 + length;
    }
    return 0;
}

// Decodes a Doom picture into DIB bits of dibWidth x dibHeight (bufferSize
// bytes), each pixel an m x m block; holes get the transparent index. With
// a name, warns when the transparent index is used as a pixel. 1, or 0 when
// bytes or bits are missing or the picture is damaged.
int DecodePatchToDib(const char* name, int dibWidth, int dibHeight, const uint8_t* bytes, int32_t size,
                     int32_t bufferSize, uint8_t* bits, int16_t magnify, uint16_t transparent);
// Draws the columns of a checked picture into DIB bits (rows of stride):
// column c at (ox + c) x m, rows at (oy + row) x m as m x m blocks, clipped
// to clipW x clipH; with a reduction r > 1 only every r-th column and pixel,
// at (ox + c) / r. 1, or 0 when a post ran past the end (the posts before
// it are drawn).
int DrawPictureColumns(const PictureColumns& pic, uint8_t* bits, int32_t stride, int clipW, int clipH, int ox, int oy,
                       int m, int r);
// Copies width x height raw pixels into DIB bits as m x m blocks. 1, or 0
// when the pixels or the bits are missing.
int CopyRawToDib(int width, int height, const uint8_t* raw, int32_t unused, uint8_t* bits, int16_t magnify);
// Encodes 8-bit DIB pixels into width columns of posts (*out, a new
// array). 1; 0 when memory runs out.
int convertRawY(HWND owner, const uint8_t* pixels, PostNode** out, int16_t width, int height);
// The bytes of a Doom picture: the 8-byte header, the column table and the
// columns (appended to out). Answers the size.
int32_t EncodePatchBytes(const uint8_t header[8], int width, const PostNode* columns, uint8_t* out);
// The size of the Doom picture EncodePatchBytes makes.
int32_t ComputePatchSize(int width, const PostNode* columns);
// Frees the nodes chained behind one column element.
void FreeColumnPosts(PostNode* column);
// Frees a whole encoded picture: every chain, every element's pixels, the array.
void FreeEncodedPicture(PostNode* columns, int width);
// The lump bytes of the image in the format of kind (header: width,
// height, left, top) into *lump. 1, or 0 when encoding fails.
int EncodeImageLump(HWND owner, int32_t kind, const int16_t header[4], const uint8_t* bits,
                    const BITMAPINFOHEADER* info, std::vector<uint8_t>* lump);
// The pixels of the bytes of an IMGZ lump: a new buffer of width x height
// (MemFree), or null.
uint8_t* DecodeImgzBytes(const uint8_t* bytes, int32_t size, int16_t* width, int16_t* height, uint8_t* compression);
// The flat size rule: 64000 bytes 320 x 200; squares of 128 to 2048; else 64 x 64.
void FlatSizeFromLumpSize(int32_t* width, int32_t* height, int32_t size);
// The left and top offsets a valid picture header holds: -limit..limit.
constexpr int kPictureOffsetLimit = 2046;
// PICTURE_VALID, PICTURE_IS_PNG or PICTURE_INVALID for the first 12 bytes.
int CheckPictureHeader(const uint8_t* header, int32_t size);
// 1 when the column table lies in the lump and every offset points into it.
int CheckColumnOffsets(const uint8_t* bytes, int32_t size);
// The header of a picture lump (index < 0: by name); 1 when in range.
int GetPictureHeader(const char* name, int32_t index, int32_t* width, int32_t* height, int32_t* left, int32_t* top);
// The size of the part of a sprite that holds pixels; 1, or 0 (no lump,
// damaged, or no post at all).
int GetSpriteVisibleSize(const char* name, int16_t* width, int16_t* height);
// The same measure over lump bytes.
int MeasureVisibleSize(const uint8_t* bytes, int32_t size, int16_t* width, int16_t* height);
// Finds a lump (index null: by name), fills the record with its file and
// the outs; 1 for the picture kinds 2, 3, 17, 18 and 22, 0 otherwise or
// when not found.
int ProbePictureLump(WadSlot* file, int32_t* offset, int32_t* size, const char* name, int32_t* index, char* extension,
                     int32_t* kind, uint16_t* width, uint16_t* height);
// Reads size bytes at offset of the entry's file into a new buffer of at
// least minimum bytes (the rest zero); null when the read failed (reported).
uint8_t* ReadLumpBytes(const WadEntry* entry, int32_t minimum);
