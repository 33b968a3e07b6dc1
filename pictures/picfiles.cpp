// picfiles.cpp - BMP and PCX files, the image reader's state and palettes.
#include "pictures/picfiles.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/coresettings.h"
#include "core/fileio.h"
#include "core/memory.h"
#include "core/savefile.h"
#include "core/wad.h"
#include "core/wadchoosers.h"
#include "pictures/colormatch.h"
#include "pictures/piclumps.h"
#include "pictures/transform.h"
#include "platform/bmpfile.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "common/appstate.h"
#include "common/dlgutils.h"
#include "common/gdires.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "platform/lebytes.h"

// These variables hold the one picture that is loaded at a time. The readers decode file bytes
// into indexes, build a palette and an information block, copy the indexes into a DIB section and
// leave the results here; FreeLoadedImage releases them together. The bits belong to the bitmap
// and die with it, so a caller that keeps the pointer must be done with it before the next picture
// is read.
HBITMAP gLoadedImageBitmap = nullptr;
uint8_t* gLoadedImageBits = nullptr;
HPALETTE gLoadedImagePalette = nullptr;
BITMAPINFO* gLoadedImageInfo = nullptr;
// Translates an index of the file into an index of the game palette. It is rebuilt for each
// palette made by PaletteFromDibColors or PaletteFromRgbTable, so it fits the last such file and
// no earlier one.
uint8_t gImportColorMap[256];

namespace {

// The header and a full table of 256 colours, 40 + 1024 = 1064 bytes, whatever number of colours
// the file has; the full game palette can be copied in later.
constexpr int32_t kInfoBlockBytes = (int32_t)sizeof(BITMAPINFOHEADER) + 256 * (int32_t)sizeof(RGBQUAD);


// Zeroed memory makes the colours beyond a short file table black and leaves the header fields
// that nobody sets at 0.
BITMAPINFO* NewInfoBlock() { return (BITMAPINFO*)MemAllocZeroed(kInfoBlockBytes); }

// An 8-bit top-down DIB section of the block's colours; bits out.
HBITMAP MakeDibSection(BITMAPINFO* block, int width, int height, uint8_t** bits)
{
    // The colours and biClrUsed must be in the block before this call, since CreateDIBSection
    // takes its colour table from there. The depth is set to 8 here whatever the file had.
    BITMAPINFOHEADER& h = block->bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    // A negative height makes the DIB top-down, so row 0 of the bits is the top row, as CopyBlocks
    // writes it.
    h.biHeight = -height;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biCompression = BI_RGB;
    // Counts the padded rows: a picture 5 wide and 3 high takes 8 * 3 = 24 bytes.
    h.biSizeImage = (DWORD)((int64_t)DibStride(width) * height);
    void* p = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, block, DIB_RGB_COLORS, &p, nullptr, 0);
    *bits = (uint8_t*)p;
    return bitmap;
}

// Copies width x height indexes (rows `pitch` apart, negative for rows
// stored bottom-up) into DIB bits as m x m blocks, each through `map` when
// given.
void CopyBlocks(const uint8_t* src, int64_t pitch, int width, int height, int m, const uint8_t* map, uint8_t* bits)
{
    // The target's stride comes from the magnified width, while pitch belongs to the source; the
    // two may differ even when m is 1.
    int32_t stride = DibStride(width * m);
    if (m == 1) {
        // One pixel a pixel: whole rows at a time.
        for (int y = 0; y < height; y++) {
            uint8_t* out = bits + (int64_t)y * stride;
            const uint8_t* in = src + (int64_t)y * pitch;
            if (map)
                for (int x = 0; x < width; x++)
                    out[x] = map[in[x]];
            else
                std::memcpy(out, in, (size_t)width);
        }
        return;
    }
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            uint8_t v = src[(int64_t)y * pitch + x];
            if (map)
                v = map[v];
            // Writes the m rows of the block, m bytes in each. With m 3 the pixel at x 2, y 1
            // fills columns 6 to 8 of rows 3 to 5.
            for (int dy = 0; dy < m; dy++)
                std::memset(bits + (int64_t)(y * m + dy) * stride + x * m, v, (size_t)m);
        }
}

// Fills all 768 bytes of rgb: entries from count on are black, so the caller can hand the whole
// table to BuildPaletteMap.
void TableToRgb(const RGBQUAD* table, int count, uint8_t* rgb)
{
    std::memset(rgb, 0, 768);
    for (int i = 0; i < count && i < 256; i++) {
        rgb[3 * i] = table[i].rgbRed;
        rgb[3 * i + 1] = table[i].rgbGreen;
        rgb[3 * i + 2] = table[i].rgbBlue;
    }
}

// The loaded picture becomes the reader's state.
HBITMAP TakeLoaded(HBITMAP bitmap, uint8_t* bits, BITMAPINFO* block, int kind, BITMAPINFOHEADER* outHeader,
                   uint8_t** outBits)
{
    // Ownership of the bitmap and the block passes to the globals here. Earlier values are
    // overwritten and not released; readimage and ReadImageBytes call FreeLoadedImage before they
    // decode.
    gLoadedImageBitmap = bitmap;
    gLoadedImageBits = bits;
    gLoadedImageInfo = block;
    gPreviewKind = kind;
    if (outHeader)
        *outHeader = block->bmiHeader;
    if (outBits)
        *outBits = bits;
    return bitmap;
}

}  // namespace

namespace {

// The first 34 bytes of a file that starts as a BMP (the file header and
// the first words of the information header); false for any other. Only a
// regular file is opened: a FIFO would hold the opener.
bool ReadBmpStart(const char* path, uint8_t b[34])
{
    FILE* f = CheckRegularFile(path, nullptr) == 1 ? fopen(path, "rb") : nullptr;
    if (!f)
        return false;
    // A file shorter than 34 bytes counts as no BMP, so callers can read the fields up to offset
    // 33 without a check of their own.
    bool read = fread(b, 1, 34, f) == 34;
    fclose(f);
    return read && b[0] == 'B' && b[1] == 'M';
}

}  // namespace

namespace {

// The name of a BMP's packing of its pixels other than none; null for a
// number no writer gives.
const char* BmpCompressionName(uint32_t compression)
{
    switch (compression) {
    case 1: return "RLE8";
    case 2: return "RLE4";
    case 3: return "BITFIELDS";
    case 4: return "JPEG";
    case 5: return "PNG";
    case 6: return "ALPHABITFIELDS";
    case 11: return "CMYK";
    case 12: return "CMYKRLE8";
    case 13: return "CMYKRLE4";
    }
    return nullptr;
}

}  // namespace

std::string BmpHeaderNotRead(const char* path)
{
    // An empty answer means that there is nothing to complain about: the file is not a BMP, cannot
    // be opened, or has a header that is read. The header size is tested first, because the
    // compression field is looked up at its place in the 40-byte header.
    uint8_t b[34];
    if (!ReadBmpStart(path, b))
        return "";
    const uint32_t size = LeU32(b + 14);
    if (size != 40)
        return FormatText("This BMP file has a %u-byte %s, which is not read", size, BmpHeaderName(size));
    const uint32_t compression = LeU32(b + 30);
    if (compression == 0)
        return "";
    if (const char* name = BmpCompressionName(compression))
        return FormatText("This BMP file is compressed (%s), which is not read", name);
    return FormatText("This BMP file is compressed (method %u), which is not read", compression);
}

const char* const gBmpHeaderReadLine = "Only uncompressed BMP files with the 40-byte BITMAPINFOHEADER are read";

std::string BmpHeaderNotReadText(const char* path)
{
    const std::string header = BmpHeaderNotRead(path);
    return header.empty() ? "" : FormatText("%s:\n%s\n\n%s", header.c_str(), path, gBmpHeaderReadLine);
}

int StringIdErrorBox(int id, const char* detail)
{
    // An id outside 4096 to 5012 shows the text of string 5013 instead, and a string that cannot
    // be loaded leaves the message empty before the detail is added.
    const char* text = LoadResString((uint32_t)(id >= 4096 && id <= 5012 ? id : 5013));
    std::string message = text ? text : "";
    if (detail)
        message += std::string("\n") + detail;
    return MessageBox(nullptr, message.c_str(), LoadResString(1000), MB_OK | MB_ICONSTOP);
}

// Each handle is set to null once it is released, so a second call in a row does nothing.
// gLoadedImageBits is merely cleared, since its memory goes with the bitmap.
void FreeLoadedImage()
{
    MemFree(gLoadedImageInfo);
    gLoadedImageInfo = nullptr;
    if (gLoadedImageBitmap)
        DeleteObject(gLoadedImageBitmap);
    gLoadedImageBitmap = nullptr;
    gLoadedImageBits = nullptr;
    if (gLoadedImagePalette)
        DeleteObject(gLoadedImagePalette);
    gLoadedImagePalette = nullptr;
}

// Reads the file's colours from the block and builds gImportColorMap from them, so it must run
// before the block's table is replaced by the game palette. The caller must have set biBitCount to
// 8, or no palette is made and the map keeps its old contents.
HPALETTE PaletteFromDibColors(BITMAPINFO* block, uint8_t* outRgb)
{
    if (!block || block->bmiHeader.biBitCount != 8)
        return nullptr;
    // Keeps the count within the table: 0 becomes 1 and anything above 256 becomes 256.
    int count = std::clamp<int>((int)block->bmiHeader.biClrUsed, 1, 256);
    std::vector<uint8_t> lp(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
    LOGPALETTE* pal = (LOGPALETTE*)lp.data();
    pal->palVersion = 0x300;
    pal->palNumEntries = (WORD)count;
    for (int i = 0; i < count; i++)
        pal->palPalEntry[i] =
            PALETTEENTRY{block->bmiColors[i].rgbRed, block->bmiColors[i].rgbGreen, block->bmiColors[i].rgbBlue, 0};
    uint8_t rgb[768];
    TableToRgb(block->bmiColors, count, rgb);
    if (outRgb)
        std::memcpy(outRgb, rgb, 768);
    BuildPaletteMap(rgb, nullptr, gImportColorMap);
    return CreatePalette(pal);
}

// Works the other way round from PaletteFromDibColors: the colours come from rgb and are written
// into the block's table as well as into the palette, with red and blue changing places for
// RGBQUAD.
HPALETTE PaletteFromRgbTable(BITMAPINFO* block, const uint8_t* rgb)
{
    std::vector<uint8_t> lp(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
    LOGPALETTE* pal = (LOGPALETTE*)lp.data();
    pal->palVersion = 0x300;
    pal->palNumEntries = 256;
    for (int i = 0; i < 256; i++) {
        pal->palPalEntry[i] = PALETTEENTRY{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], PC_NOCOLLAPSE};
        block->bmiColors[i] = RGBQUAD{rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i], 0};
    }
    BuildPaletteMap(rgb, nullptr, gImportColorMap);
    return CreatePalette(pal);
}

// --- BMP ---

namespace {

// The .bmp file as an 8-bit DIB, magnify times its size. Tells what is
// wrong with the picture only when report is set (a preview that cannot
// read a file shows nothing rather than a box).
HBITMAP BmpToDib(const std::vector<uint8_t>& b, int16_t magnify, int16_t remap, int report, BITMAPINFOHEADER* outHeader,
                 uint8_t** outBits, int16_t* outBitsPerPixel, uint8_t* outRgb)
{
    // Common way out for a failed BMP. Id 0 shows no box, for cases that have already told the
    // user; gPreviewKind becomes 0 in either case.
    auto fail = [report](int id) -> HBITMAP {
        if (id && report)
            StringIdErrorBox(id, nullptr);
        gPreviewKind = 0;
        return nullptr;
    };
    const int m = std::max<int>(magnify, 1);
    BmpPicture pic;
    // Dividing by m keeps the magnified sides within 16 bits: at m 4 the limit is 8191, and 4 *
    // 8191 = 32764.
    const BmpFault fault = DecodeBmp(b.data(), b.size(), 32767 / m, &pic);
    // The depth is handed out before the fault is looked at, so a caller can learn it even from a
    // picture that is then refused.
    if (outBitsPerPixel && pic.bitsPerPixel)
        *outBitsPerPixel = (int16_t)pic.bitsPerPixel;
    switch (fault) {
    case BMP_OK: break;
    case BMP_COMPRESSED:
        if (report)
            MessageWindow(gMainWindow, MSGW_INFO_CENTERED, "RLE BMP", "RLE BMPs not supported", nullptr);
        return fail(0);
    case BMP_NOT_BMP: return fail(4096);
    case BMP_BAD_DEPTH: return fail(4097);
    case BMP_BAD_SIZE: return fail(4099);
    }
    const int bpp = pic.bitsPerPixel;

    BITMAPINFO* block = NewInfoBlock();
    for (int i = 0; i < pic.colours; i++) {
        // The table holds blue in the lowest byte, then green, then red.
        const uint32_t c = pic.table[(size_t)i];
        block->bmiColors[i] = RGBQUAD{(uint8_t)c, (uint8_t)(c >> 8), (uint8_t)(c >> 16), 0};
    }
    // The picture as indexes: the file's own, or the nearest game colours of
    // a true-colour picture.
    std::vector<uint8_t>& indexes = pic.indexes;
    if (bpp > 8) {
        indexes.resize(pic.pixels.size());
        // MatchPaletteColor takes its palette from gMatchPalette, so this is set before the loop.
        // A pixel 0xFF8000 is then looked up as red 255, green 128, blue 0.
        gMatchPalette = gWorkPalette;
        for (size_t k = 0; k < pic.pixels.size(); k++) {
            const uint32_t v = pic.pixels[k];
            indexes[k] = (uint8_t)MatchPaletteColor((int)(v >> 16), (int)(v >> 8) & 255, (int)v & 255);
        }
    }
    // Null means that the indexes go into the DIB as they are. True-colour pixels need no map
    // either, having been matched to game colours above.
    const uint8_t* map = nullptr;
    if (bpp <= 8) {
        block->bmiHeader.biBitCount = 8;
        block->bmiHeader.biClrUsed = (DWORD)pic.colours;
        // The order matters: this call checks the depth set above and makes gImportColorMap from
        // the file's own colours, which the copy of the game palette further down overwrites.
        gLoadedImagePalette = PaletteFromDibColors(block, outRgb);
        // 1- and 4-bit pictures are always taken in the game's colours.
        if (remap || bpp < 8)
            map = gImportColorMap;
    } else {
        std::memcpy(block->bmiColors, gPaletteQuads, sizeof(RGBQUAD) * 256);
        block->bmiHeader.biClrUsed = 256;
        if (outRgb)
            TableToRgb(gPaletteQuads, 256, outRgb);
    }
    // Once the pixels are game palette indexes, the DIB needs the game's colours to show them. An
    // 8-bit picture without remap keeps the file's table.
    if (map || bpp > 8)
        std::memcpy(block->bmiColors, gPaletteQuads, sizeof(RGBQUAD) * 256);
    uint8_t* bits = nullptr;
    HBITMAP bitmap = MakeDibSection(block, pic.width * m, pic.height * m, &bits);
    if (!bitmap) {
        OutOfMemoryBox(gMainWindow, "LoadBmpDib2");
        MemFree(block);
        return fail(0);
    }
    CopyBlocks(indexes.data(), pic.width, pic.width, pic.height, m, map, bits);
    // From here the header tells the file's depth, although the DIB has 8 bits a pixel. This has
    // to follow MakeDibSection, which needs 8 there, and callers that get outHeader must not work
    // out the row size from its biBitCount.
    block->bmiHeader.biBitCount = (WORD)bpp;
    return TakeLoaded(bitmap, bits, block, IMAGE_FILE_BMP, outHeader, outBits);
}

}  // namespace

HBITMAP LoadBmpDib(HWND, const char* file, int16_t magnify, int16_t remap, BITMAPINFOHEADER* outHeader,
                   uint8_t** outBits, int16_t* outBitsPerPixel, uint8_t* outRgb)
{
    std::vector<uint8_t> b;
    if (!ReadWholeFile(file, &b)) {
        ErrorBox(gMainWindow, "Image %s\nnot found", file);
        gPreviewKind = 0;
        return nullptr;
    }
    return BmpToDib(b, magnify, remap, 1, outHeader, outBits, outBitsPerPixel, outRgb);
}

// With ask, the save chooser titled "<ext> name" proposes the picture's
// name in the folder of the last picture saved this way (directory, 260
// bytes, then takes the chosen folder). 1 when fileName names a file that
// may be written.
static int ChoosePictureSaveName(HWND window, const char* pictureName, const char* ext, uint32_t filterId,
                                 char* fileName, int ask, char* directory)
{
    if (ask) {
        // The directory is joined without a separator because it is either empty, as at the first
        // save, or ends with the slash stored further down.
        std::string proposed = std::string(directory) + pictureName + "." + ext;
        std::snprintf(fileName, 260, "%s", proposed.c_str());
        std::string title = std::string(ext) + " name";
        SaveFileDialog(window, title.c_str(), fileName, 260, filterId, 1, 1);
    }
    // Applies with and without ask: an empty name, or a file that IsFileInUse reports, stops the
    // save before anything is written.
    if (!fileName || !fileName[0] || IsFileInUse(fileName, 0, 0))
        return 0;
    if (ask) {
        const char* slash = std::strrchr(fileName, '/');
        // Keeps the slash itself: from "/a/b/X.BMP" the five characters "/a/b/" are stored. A name
        // without a slash leaves the remembered folder as it was.
        if (slash)
            std::snprintf(directory, 260, "%.*s", (int)(slash - fileName + 1), fileName);
    }
    return 1;
}

// Gives 5000 when the file could not be written, and 0 otherwise, which includes the case that no
// usable name was chosen. SavePcxFile answers differently, with 1 for a written file.
int SaveBmpFile(HWND window, const char* pictureName, int width, int height, const BITMAPINFOHEADER* info,
                uint8_t* bits, const RGBQUAD* colours, char* fileName, int ask)
{
    static char sDirectory[260];
    if (!ChoosePictureSaveName(window, pictureName, "BMP", 1721, fileName, ask, sDirectory))
        return 0;
    const int h = std::abs(height);
    const uint32_t image = info && info->biSizeImage ? info->biSizeImage : (uint32_t)(DibStride(width) * h);
    std::vector<uint8_t> head;
    auto put16 = [&](uint32_t v) { AppendLe16(head, v); };
    auto put32 = [&](uint32_t v) { AppendLe32(head, v); };
    head.push_back('B'), head.push_back('M');
    // The pixels start at 1078: 14 bytes of file header, 40 of information header and 256 * 4 =
    // 1024 of colour table.
    put32(1078 + image), put32(0), put32(1078);
    put32(40), put32((uint32_t)width), put32((uint32_t)h), put16(1), put16(8), put32(0), put32(image);
    put32(0), put32(0), put32(256), put32(256);
    for (int i = 0; i < 256; i++) {
        // Without colours the built palette is used, whose triples are red, green, blue; they are
        // turned into the blue, green, red order of the file.
        RGBQUAD q = colours
                        ? colours[i]
                        : RGBQUAD{gBuiltPaletteRgb[3 * i + 2], gBuiltPaletteRgb[3 * i + 1], gBuiltPaletteRgb[3 * i], 0};
        head.insert(head.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed, 0});
    }
    // The header above gives a positive height, which in a BMP means that the bottom row comes
    // first, so the rows are flipped before they are appended. This works on the caller's own
    // buffer, and nothing here turns it back.
    TransformImage(window, bits, TRANSFORM_FLIP, 0, width, h);
    head.insert(head.end(), bits, bits + image);
    if (!WriteFileSafely(fileName, head))
        return 5000;
    if (ask)
        ShowCompletionMessage(window, "BMP %s (%d x %-d) Saved Successfully", pictureName, width, h);
    return 0;
}

// --- PCX ---

void EncodePcxRow(const uint8_t* row, int length, uint8_t* out, int* outLength)
{
    // Writes pairs of 192 + run and value, with runs of at most 63, and lone bytes as they are. A
    // lone value of 192 or more would be read as a count, so it becomes a run of one, and so does
    // the last byte of a row. The row 5 5 5 200 7 gives 195 5, 193 200, 193 7. The output can be
    // twice as long as the row, and out must have room for that.
    int n = 0, i = 0;
    while (i < length) {
        uint8_t v = row[i];
        int run = 1;
        while (i + run < length && row[i + run] == v && run < 63)
            run++;
        bool endOfRow = i + run == length;
        if (run >= 2 || endOfRow || v >= 192) {
            out[n++] = (uint8_t)(192 + run);
            out[n++] = v;
        } else {
            out[n++] = v;
        }
        i += run;
    }
    *outLength = n;
}

namespace {

HBITMAP DecodePcx(const std::vector<uint8_t>& b, int16_t remap, int16_t magnify, int report,
                  BITMAPINFOHEADER* outHeader, uint8_t** outBits, int16_t* outBitsPerPixel, uint8_t* outRgb)
{
    const int64_t fileSize = (int64_t)b.size();
    if (fileSize < 131) {
        if (report)
            MessageWindow(gMainWindow, MSGW_INFO_CENTERED, "Size", "Size is too small?", nullptr);
        return nullptr;
    }
    int16_t xmin = LeI16(&b[4]), ymin = LeI16(&b[6]), xmax = LeI16(&b[8]), ymax = LeI16(&b[10]);
    if (xmin < 0 || xmax < 0 || ymin < 0 || ymax < 0 || b[0] != 10 || b[1] != 5 || b[2] != 1 || b[3] != 8) {
        if (report) {
            std::string line = FormatText("size=%d X=%hd,%hd Y=%hd,%hd  control=%hd,%hd,%hd,%hd", (int)fileSize, xmin,
                                          xmax, ymin, ymax, (short)b[0], (short)b[1], (short)b[2], (short)b[3]);
            MessageWindow(gMainWindow, 0x2001, "Not Supported", line.c_str(),
                          "Image size or type not supported (must be 10,5,1,8)!", nullptr);
        }
        return nullptr;
    }
    // The corners in the header are both part of the picture: 0 to 319 is 320 pixels.
    const int width = xmax - xmin + 1, height = ymax - ymin + 1;
    const int bytesPerLine = LeU16(&b[66]);
    // Stored lines may carry padding. With a width of 5 and 6 bytes a line the data is decoded at
    // pitch 6, and CopyBlocks leaves out the sixth byte of each row.
    const int pitch = std::max(width, bytesPerLine);
    const int m = std::max<int>(magnify, 1);
    // The data (at least one byte a pixel pair) and the palette behind it
    // must be in the file.
    const int64_t dataBytes = fileSize - 128 - 769;
    // The size in the header is held against the amount of data before the buffer is allocated:
    // 1000 data bytes allow at most 255000 pixels. The products are taken in 64 bits so that large
    // sides cannot overflow.
    if (width < 1 || height < 1 || dataBytes < 1 || (int64_t)pitch * height > 255 * dataBytes ||
        (int64_t)width * m > 32767 || (int64_t)height * m > 32767) {
        if (report)
            MessageWindow(gMainWindow, 0x2001, "Not Supported", "Image size or type not supported (must be 10,5,1,8)!",
                          nullptr);
        return nullptr;
    }
    // Starts as zeros, so the pixels that the data does not reach stay index 0.
    std::vector<uint8_t> decoded((size_t)pitch * height, 0);
    const uint8_t* data = b.data() + 128;
    size_t in = 0, made = 0;
    while (made < decoded.size() && in < (size_t)dataBytes) {
        uint8_t c = data[in++];
        if (c >= 192) {
            // A count at the very end of the data has no value behind it; reading on would take a
            // byte of the palette part as a pixel.
            if (in >= (size_t)dataBytes)
                break;
            uint8_t v = data[in++];
            // A run is cut at the end of the buffer. A count byte of 192 gives a run of 0, which
            // uses up its value byte but makes no pixel.
            size_t n = std::min<size_t>(c - 192, decoded.size() - made);
            std::memset(decoded.data() + made, v, n);
            made += n;
        } else {
            decoded[made++] = c;
        }
    }
    const uint8_t* rgb = b.data() + b.size() - 768;
    BITMAPINFO* block = NewInfoBlock();
    if (outRgb)
        std::memcpy(outRgb, rgb, 768);
    if (outBitsPerPixel)
        *outBitsPerPixel = 8;
    // Fills the block's table and gImportColorMap from the file's palette, so it comes before the
    // game palette may replace that table. The map is then used by CopyBlocks when remap is set.
    gLoadedImagePalette = PaletteFromRgbTable(block, rgb);
    if (remap)
        std::memcpy(block->bmiColors, gPaletteQuads, sizeof(RGBQUAD) * 256);
    block->bmiHeader.biClrUsed = 256;
    uint8_t* bits = nullptr;
    HBITMAP bitmap = MakeDibSection(block, width * m, height * m, &bits);
    if (!bitmap) {
        OutOfMemoryBox(gMainWindow, "readimagedib1");
        // The block has not been handed to TakeLoaded yet, so it is freed by itself;
        // FreeLoadedImage then releases the palette that is already stored in the shared state.
        MemFree(block);
        FreeLoadedImage();
        return nullptr;
    }
    CopyBlocks(decoded.data(), pitch, width, height, m, remap ? gImportColorMap : nullptr, bits);
    return TakeLoaded(bitmap, bits, block, IMAGE_FILE_PCX, outHeader, outBits);
}

}  // namespace

HBITMAP readimage(HWND, int kind, int16_t remap, int16_t magnify, const char* file, int report,
                  BITMAPINFOHEADER* outHeader, uint8_t** outBits, int16_t* outBitsPerPixel, uint8_t* outRgb)
{
    // The old picture goes before the kind and the file are checked, so after any failure up to
    // that point no picture is loaded and gPreviewKind is 0.
    gPreviewKind = 0;
    FreeLoadedImage();
    if (kind != IMAGE_FILE_BMP && kind != IMAGE_FILE_PCX)
        return nullptr;
    std::vector<uint8_t> b;
    if (!ReadWholeFile(file, &b)) {
        if (report)
            ErrorBox(gMainWindow, "Image %s\nnot found", file);
        return nullptr;
    }
    return kind == IMAGE_FILE_BMP ? BmpToDib(b, magnify, remap, report, outHeader, outBits, outBitsPerPixel, outRgb)
                                  : DecodePcx(b, remap, magnify, report, outHeader, outBits, outBitsPerPixel, outRgb);
}

// Releases the former picture just as readimage does, and takes the bytes from memory, which lets
// a caller report a missing file in its own way.
HBITMAP ReadImageBytes(int kind, int16_t remap, int16_t magnify, const std::vector<uint8_t>& bytes, int report,
                       BITMAPINFOHEADER* outHeader, uint8_t** outBits, int16_t* outBitsPerPixel, uint8_t* outRgb)
{
    gPreviewKind = 0;
    FreeLoadedImage();
    if (kind == IMAGE_FILE_BMP)
        return BmpToDib(bytes, magnify, remap, report, outHeader, outBits, outBitsPerPixel, outRgb);
    if (kind == IMAGE_FILE_PCX)
        return DecodePcx(bytes, remap, magnify, report, outHeader, outBits, outBitsPerPixel, outRgb);
    return nullptr;
}

int SavePcxFile(HWND window, const char* pictureName, int width, int height, const uint8_t* bits, const uint8_t* rgb,
                char* fileName, int ask)
{
    // Kept between calls and separate from the one in SaveBmpFile, so the two formats remember
    // their own folders.
    static char sDirectory[260];
    if (!ChoosePictureSaveName(window, pictureName, "PCX", 1713, fileName, ask, sDirectory))
        return 0;
    const int h = std::abs(height), stride = DibStride(width);
    uint8_t head[128] = {10, 5, 1, 8};
    auto put16 = [&](int at, int v) { PutLe16(&head[at], (uint32_t)v); };
    // The upper corners are inclusive, so 320 pixels are written as 319. The lower corners stay 0
    // from the initialised header.
    put16(8, width - 1), put16(10, h - 1), put16(12, width), put16(14, h);
    head[65] = 1;
    // The line length is the padded stride, because the padding bytes are encoded too: a picture 5
    // wide has 8 bytes a line, and DecodePcx uses that number as its pitch.
    put16(66, stride), put16(68, 2);
    std::vector<uint8_t> body(head, head + 128);
    // Twice the stride is the longest result EncodePcxRow can give, when no two neighbours are
    // equal and the values are all 192 or more.
    std::vector<uint8_t> row((size_t)stride * 2);
    for (int y = 0; y < h; y++) {
        int n = 0;
        // Rows are encoded one by one, so no run crosses from one row into the next.
        EncodePcxRow(bits + (int64_t)y * stride, stride, row.data(), &n);
        body.insert(body.end(), row.begin(), row.begin() + n);
    }
    // This byte and the 768 palette bytes make up the 769 at the end of the file that DecodePcx
    // leaves out of the pixel data.
    body.push_back(12);
    const uint8_t* palette = rgb ? rgb : gBuiltPaletteRgb;
    body.insert(body.end(), palette, palette + 768);
    const bool written = WriteFileSafely(fileName, body);
    if (written && ask)
        ShowCompletionMessage(window, "PCX %s (%d x %-d) Saved Successfully", pictureName, width, h);
    return written ? 1 : 0;
}
