// snapshot.cpp - framebuffers to and from PNG files (libpng).
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/snapshot.h"

namespace {

// Converts between pixel buffers and PNG images through libpng, for framebuffers, whole windows
// and cursor pictures. The window savers gather pixels and hand them to SaveFramebufferPng; the
// loaders share one decoder that works in memory, so a file is read whole first. Loaders fill a
// local result and move it out only on success. libpng reports errors by jumping back to the
// setjmp point of the running function, which frees the libpng structures and returns 0.
struct FileCloser {
    void operator()(FILE* f) const
    {
        if (f)
            fclose(f);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

}  // namespace

int SaveFramebufferPng(const Framebuffer& fb, const char* path)
{
    if (!path || fb.width <= 0 || fb.height <= 0 || fb.pixels.size() != static_cast<size_t>(fb.width) * fb.height)
        return 0;
    // Opening empties a file already at path, so a later failure leaves an incomplete one behind.
    File f(fopen(path, "wb"));
    if (!f)
        return 0;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return 0;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return 0;
    }
    // Made before setjmp so that an error jump does not skip its destructor; the return below
    // frees it.
    std::vector<png_byte> row(static_cast<size_t>(fb.width) * 3);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return 0;
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(fb.width), static_cast<png_uint_32>(fb.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < fb.height; y++) {
        const uint32_t* src = &fb.pixels[static_cast<size_t>(y) * fb.width];
        for (int x = 0; x < fb.width; x++) {
            // Splits 0xRRGGBB into the file's byte order: 0x336699 becomes 33, 66, 99 in hex. The
            // top byte is dropped.
            row[static_cast<size_t>(x) * 3 + 0] = static_cast<png_byte>((src[x] >> 16) & 0xFF);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>((src[x] >> 8) & 0xFF);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(src[x] & 0xFF);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Flushing here reveals a failed write of the last buffered bytes, such as on a full disk,
    // which FileCloser would ignore.
    return fflush(f.get()) == 0 ? 1 : 0;
}

namespace {

struct MemoryReader {
    const unsigned char* data;
    size_t size;
    size_t at;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t n)
{
    MemoryReader* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // Compares by subtraction, as a sum with a huge n could wrap. png_error does not return, so
    // the copy runs only when all n bytes are there.
    if (n > r->size - r->at)
        png_error(png, "truncated");
    memcpy(out, r->data + r->at, n);
    r->at += n;
}

// Decodes a PNG image in memory, whatever its colour type, to 0xAARRGGBB
// pixels; 1, or 0 on bad data or a side longer than maxSide.
int DecodePngArgb(const unsigned char* data, size_t size, png_uint_32 maxSide, int* width, int* height,
                  std::vector<uint32_t>* argb)
{
    if (!data || size < 8 || png_sig_cmp(data, 0, 8))
        return 0;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return 0;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return 0;
    }
    MemoryReader reader{data, size, 0};
    std::vector<png_byte> image;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return 0;
    }
    png_set_read_fn(png, &reader, ReadFromMemory);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    // Checked before the buffers are sized, so a header alone cannot ask for a huge allocation.
    // GetCursorImage's clamps also rely on each side being at least 1.
    if (w == 0 || h == 0 || w > maxSide || h > maxSide) {
        png_destroy_read_struct(&png, &info, nullptr);
        return 0;
    }
    // These steps bring the colour types to four bytes a pixel: palettes, low-depth grey and
    // transparency entries are expanded, 16-bit samples cut to 8, grey spread to RGB, and alpha
    // 0xFF added where there is none. They must come before png_read_update_info, which applies
    // them to the row size tested below.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) {
        png_destroy_read_struct(&png, &info, nullptr);
        return 0;
    }
    image.resize(static_cast<size_t>(w) * h * 4);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; y++)
        rows[y] = &image[static_cast<size_t>(y) * w * 4];
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    // The caller's results are touched only once decoding has succeeded. The bytes 10 20 30 FF in
    // hex become 0xFF102030.
    argb->resize(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < argb->size(); i++)
        (*argb)[i] = (static_cast<uint32_t>(image[i * 4 + 3]) << 24) | (static_cast<uint32_t>(image[i * 4]) << 16) |
                     (static_cast<uint32_t>(image[i * 4 + 1]) << 8) | image[i * 4 + 2];
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return 1;
}

}  // namespace

int LoadFramebufferPng(const char* path, Framebuffer* fb)
{
    if (!path || !fb)
        return 0;
    File f(fopen(path, "rb"));
    if (!f)
        return 0;
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, f.get())) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + n);
    Framebuffer out;
    if (!DecodePngArgb(bytes.data(), bytes.size(), 32768, &out.width, &out.height, &out.pixels))
        return 0;
    // Alpha is dropped without blending, so a transparent pixel shows its stored colour.
    for (uint32_t& pixel : out.pixels)
        pixel &= 0xFFFFFF;
    *fb = std::move(out);
    return 1;
}

int SaveWindowPng(HWND hwnd, const char* path)
{
    Framebuffer* fb = GetWindowFramebuffer(hwnd);
    return fb ? SaveFramebufferPng(*fb, path) : 0;
}

int SaveWindowFramePng(HWND hwnd, const char* path)
{
    Framebuffer* client = GetWindowFramebuffer(hwnd);
    Framebuffer* frame = GetWindowFrameFramebuffer(hwnd);
    if (!client)
        return 0;
    if (!frame)
        return SaveFramebufferPng(*client, path);
    Framebuffer whole;
    // Pixels lie row by row, so two plain copies stack the frame above the client as long as both
    // are equally wide: a frame 4 wide and 1 high fills pixels 0 to 3 and the client starts at 4.
    ResizeFramebuffer(whole, client->width, frame->height + client->height);
    std::copy(frame->pixels.begin(), frame->pixels.end(), whole.pixels.begin());
    std::copy(client->pixels.begin(), client->pixels.end(),
              whole.pixels.begin() + static_cast<ptrdiff_t>(frame->pixels.size()));
    return SaveFramebufferPng(whole, path);
}


int DecodePngImage(const uint8_t* data, size_t size, int maxSide, CursorImage* image)
{
    CursorImage out;
    // maxSide is tested before the cast, which would turn a negative limit into a huge one.
    if (!image || maxSide < 1 || !DecodePngArgb(data, size, (png_uint_32)maxSide, &out.width, &out.height, &out.argb))
        return 0;
    *image = std::move(out);
    return 1;
}

int GetCursorImage(HCURSOR cursor, CursorImage* image)
{
    CursorInfo info;
    if (!image || !GetCursorInfoRecord(cursor, &info))
        return 0;
    // A ready picture is preferred to resource data and needs no decoding.
    if (info.picture) {
        *image = *info.picture;
        return 1;
    }
    if (!info.data)
        return 0;
    CursorImage out;
    if (!DecodePngArgb(info.data->bytes, info.data->size, 1024, &out.width, &out.height, &out.argb))
        return 0;
    // Keeps the hot spot inside the picture: 40 on a picture 32 wide becomes 31.
    out.hotX = std::clamp(info.data->hotX, 0, out.width - 1);
    out.hotY = std::clamp(info.data->hotY, 0, out.height - 1);
    *image = std::move(out);
    return 1;
}
