// picpng.cpp - PNG pictures stored in lumps, read through libpng.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "core/fileio.h"
#include "core/lumpread.h"
#include "core/memory.h"
#include "pictures/colormatch.h"
#include "pictures/piclumps.h"
#include "pictures/picpng.h"
#include "common/appstate.h"
#include "common/gdires.h"
#include "common/messages.h"

namespace {

// The lump's bytes; reads never pass its end.
struct PngSource {
    const uint8_t* bytes;
    size_t size;
    size_t at;
};

void ReadFromLump(png_structp png, png_bytep out, png_size_t length)
{
    PngSource* s = (PngSource*)png_get_io_ptr(png);
    if (length > s->size - s->at)
        png_error(png, "read past the lump");
    std::memcpy(out, s->bytes + s->at, length);
    s->at += length;
}

// libpng's messages are not shown: an error returns to the recovery point.
void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietWarning(png_structp, png_const_charp) { }

}  // namespace

uint8_t* DecodePngBytes(const uint8_t* bytes, int32_t size, int16_t* width, int16_t* height, int16_t* bytesPerPixel,
                        int16_t* channels, uint8_t** outPixels)
{
    if (outPixels)
        *outPixels = nullptr;
    if (!bytes || size < 8)
        return nullptr;
    // The version of the library this program was built with.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
    if (!png)
        return nullptr;
    png_infop info = png_create_info_struct(png);
    png_infop end = png_create_info_struct(png);
    PngSource source{bytes, (size_t)size, 0};
    // Volatile: they change after the recovery point and are freed there.
    uint8_t* volatile rgb = nullptr;
    png_bytep* volatile rows = nullptr;
    if (!info || !end || setjmp(png_jmpbuf(png))) {
        MemFree(rgb);
        MemFree(rows);
        png_destroy_read_struct(&png, info ? &info : nullptr, end ? &end : nullptr);
        return nullptr;
    }
    png_set_read_fn(png, &source, ReadFromLump);
    png_set_user_limits(png, kPngMaxSide, kPngMaxSide);
    png_read_info(png, info);
    if (channels)
        *channels = png_get_channels(png, info);
    png_set_palette_to_rgb(png);
    png_set_expand_gray_1_2_4_to_8(png);
    png_set_gray_to_rgb(png);
    png_set_strip_16(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    // Deflate packs at most about 1032 bytes into one, so a picture larger
    // than that of its lump is a lie of its header.
    if ((uint64_t)w * h > 1032u * (uint64_t)size) {
        png_destroy_read_struct(&png, &info, &end);
        return nullptr;
    }
    if (w == 0 || h == 0) {
        ErrorBox(gMainWindow, "PNG_WADLoad: Bad file? Size is zero");
        png_destroy_read_struct(&png, &info, &end);
        return nullptr;
    }
    int depth = png_get_channels(png, info);
    if (width)
        *width = (int16_t)w;
    if (height)
        *height = (int16_t)h;
    if (bytesPerPixel)
        *bytesPerPixel = (int16_t)depth;
    rgb = (uint8_t*)MemAlloc((int32_t)(4 * w * h));
    rows = (png_bytep*)MemAlloc((int32_t)(sizeof(png_bytep) * h));
    for (png_uint_32 y = 0; y < h; y++)
        rows[y] = rgb + (size_t)4 * w * y;
    png_read_image(png, rows);
    png_read_end(png, end);
    png_destroy_read_struct(&png, &info, &end);
    MemFree(rows);
    uint8_t* result = rgb;
    if (outPixels) {
        int32_t stride = DibStride((int32_t)w);
        uint8_t* pixels = (uint8_t*)MemAllocZeroed(stride * (int32_t)h);
        gMatchPalette = gWorkPalette;
        gNearestThreshold = PngMatchThreshold();
        for (png_uint_32 y = 0; y < h; y++)
            for (png_uint_32 x = 0; x < w; x++) {
                const uint8_t* p = result + (size_t)4 * (w * y + x);
                pixels[(size_t)stride * y + x] = (uint8_t)NearestPaletteIndex(p[0], p[1], p[2]);
            }
        *outPixels = pixels;
    }
    return result;
}

uint8_t* PNG_WADLoad(FILE* stream, int32_t offset, int32_t size, int16_t* width, int16_t* height,
                     int16_t* bytesPerPixel, int16_t* channels, uint8_t** outPixels)
{
    if (outPixels)
        *outPixels = nullptr;
    if (!stream || size < 8)
        return nullptr;
    // The boxes' paint draws these: a lump the file no longer holds is read
    // quietly and drawn as nothing.
    std::vector<uint8_t> bytes;
    if (!ReadLumpInto(stream, offset, size, &bytes, LUMP_READ_QUIET))
        return nullptr;
    return DecodePngBytes(bytes.data(), size, width, height, bytesPerPixel, channels, outPixels);
}
