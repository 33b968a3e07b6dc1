// picexport.cpp - picture files turned into lumps, and graphic lumps of a
// file read into DIB sections.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/fileio.h"
#include "core/lumpread.h"
#include "core/memory.h"
#include "pictures/picdisplay.h"
#include "pictures/picfiles.h"
#include "pictures/picexport.h"
#include "pictures/piclumps.h"
#include "common/appstate.h"
#include "common/controldisplay.h"
#include "common/controlsettings.h"
#include "common/gdires.h"
#include "common/messages.h"

namespace {

// The size limits of lump conversions: minimum width, minimum height,
// maximum width, maximum height.
void LimitSize(int w, int h, int* outW, int* outH)
{
    // The limits are applied to both sides on their own first, then the sides are brought back
    // into proportion. With limits 8, 8, 320, 200 a 640 x 480 picture gets lw 320 and lh 200, the
    // scale of its wider side is 0.5, and 320 x 240 is still too high, so the width becomes 320 *
    // 200 / 240 = 266 and the result is 266 x 200.
    const int16_t* limits = gEditorSettings.convertSizes;
    int lw = std::min<int>(std::max<int>(w, limits[0]), limits[2]);
    int lh = std::min<int>(std::max<int>(h, limits[1]), limits[3]);
    *outW = w;
    *outH = h;
    // A picture already inside the limits keeps its exact size, with no rounding through the scale
    // factor.
    if (lw == w && lh == h)
        return;
    double f = h > w ? (double)lh / h : (double)lw / w;
    int H = (int)(h * f), W = (int)(w * f);
    if (H > lh) {
        W = (int)((double)W * lh / H);
        H = lh;
    }
    if (W > lw) {
        H = (int)((double)H * lw / W);
        W = lw;
    }
    *outW = W;
    *outH = H;
}

// Picks the size of the lump before any pixel is scaled; a fixed size does not keep the picture's
// shape. A 128 x 64 picture meant as a flat is neither one of the listed squares nor 320 wide, so
// it is squeezed into 64 x 64.
void TargetSize(int32_t kind, int w, int h, int* tw, int* th)
{
    switch (kind) {
    case PIC_KIND_SCREEN: *tw = 320, *th = 200; return;
    case PIC_KIND_SHORT_SCREEN: *tw = 320, *th = 158; return;
    case PIC_KIND_FLAT:
        if (w == h && (w == 128 || w == 256 || w == 512 || w == 1024 || w == 2048))
            *tw = *th = w;
        else if (w == 320)
            *tw = 320, *th = h;
        else
            *tw = *th = 64;
        return;
    case PIC_KIND_IMGZ: *tw = w, *th = h; return;
    default: LimitSize(w, h, tw, th); return;
    }
}

// Takes the size after scaling, not the file's size, because the offsets go into the lump header
// beside that size. A 40 x 56 sprite gets left 20 and top 52, so its origin lies four rows above
// its lower edge; a weapon 100 wide gets left 50 - 166 = -116.
void OffsetsOf(int32_t kind, int w, int h, int16_t* left, int16_t* top)
{
    *left = *top = 0;
    if (kind == PIC_KIND_PROJECTILE || kind == PIC_KIND_IMGZ)
        *left = (int16_t)(w / 2), *top = (int16_t)(h / 2);
    else if (kind == PIC_KIND_SPRITE)
        *left = (int16_t)(w / 2), *top = (int16_t)(h - 4);
    else if (kind == PIC_KIND_WEAPON)
        *left = (int16_t)(w / 2 - 166), *top = -104;
}

}  // namespace

int ConvertPictureFile(HWND owner, const char* file, int fileKind, int32_t pictureKind, int16_t remap,
                       std::vector<uint8_t>* lump, int16_t* outWidth, int16_t* outHeight)
{
    *outWidth = *outHeight = 0;
    // The outputs are emptied and the former picture is released before the first check, so a
    // refused kind or an unreadable file leaves no old result behind.
    lump->clear();
    FreeLoadedImage();
    if (fileKind != IMAGE_FILE_PCX && fileKind != IMAGE_FILE_BMP)
        return 0;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(file, &bytes)) {
        ErrorBox(gMainWindow, "Image %s\nnot found", file);
        return 0;
    }
    return ConvertPictureBytes(owner, bytes, fileKind, pictureKind, remap, lump, outWidth, outHeight);
}

int ConvertPictureBytes(HWND owner, const std::vector<uint8_t>& bytes, int fileKind, int32_t pictureKind, int16_t remap,
                        std::vector<uint8_t>* lump, int16_t* outWidth, int16_t* outHeight)
{
    *outWidth = *outHeight = 0;
    lump->clear();
    BITMAPINFOHEADER header{};
    uint8_t* bits = nullptr;
    // The reader runs with the palette's brightness in place of the display's. The old value is
    // put back straight after the call, ahead of the test for failure, so both ways out leave the
    // setting as it was.
    const int16_t brightness = gDisplayConfig.displayBrightness;
    gDisplayConfig.displayBrightness = gDisplayConfig.paletteBrightness;
    HBITMAP image = ReadImageBytes(fileKind, remap, 1, bytes, 1, &header, &bits, nullptr, nullptr);
    gDisplayConfig.displayBrightness = brightness;
    if (!image)
        return 0;
    const int w = header.biWidth, h = std::abs(header.biHeight);
    int tw = 0, th = 0;
    TargetSize(pictureKind, w, h, &tw, &th);
    // The writer of IMGZ lumps takes what its reader takes.
    if (pictureKind == PIC_KIND_IMGZ && (tw > kImgzMaxSide || th > kImgzMaxSide)) {
        ErrorBox(owner, "IMGZ pictures are at most %d x %d; this one is %d x %d", kImgzMaxSide, kImgzMaxSide, tw, th);
        FreeLoadedImage();
        return 0;
    }
    uint8_t* target = nullptr;
    HBITMAP dib = nullptr;
    // The encoder needs the header that belongs to the rows it is given: the reader's header for
    // the reader's rows, or the one CreatePictureDib filled in for a stretched copy.
    BITMAPINFOHEADER targetHeader = header;
    // For a BMP, biBitCount holds the depth of the file and not of the DIB. A 24-bit file
    // therefore takes the stretching branch even when its size fits, and the encoder then gets a
    // header that says 8 bits.
    if (tw == w && th == h && bits && header.biBitCount == 8 && header.biHeight < 0) {
        // Nothing to scale: the reader's own top-down rows are the picture
        // (a stretch of the same size between one colour table gives the
        // same bytes).
        target = bits;
    } else {
        dib = CreatePictureDib(tw, th, &target);
        if (!dib) {
            OutOfMemoryBox(owner, "ExportDoomDIB1");
            FreeLoadedImage();
            return 0;
        }
        targetHeader = gDibInfo256.bmiHeader;
        HDC screen = GetDC(nullptr);
        HDC from = CreateCompatibleDC(screen), to = CreateCompatibleDC(screen);
        // SetDIBColorTable works on the DIB section selected into the context, so both bitmaps are
        // selected before the tables are set.
        HGDIOBJ oldFrom = SelectObject(from, gLoadedImageBitmap), oldTo = SelectObject(to, dib);
        // The picture's indexes are taken as they are: both sides get one table.
        SetDIBColorTable(from, 0, 256, gPaletteQuads);
        SetDIBColorTable(to, 0, 256, gPaletteQuads);
        SetStretchBltMode(to, kPictureStretchMode);
        StretchBlt(to, 0, 0, tw, th, from, 0, 0, w, h, SRCCOPY);
        // GDI may still hold the stretch in its batch. The encoder reads the DIB's memory
        // directly, so the drawing has to be finished first.
        GdiFlush();
        // A bitmap that is still selected into a context cannot be deleted, so the old objects go
        // back before the contexts and, later, the bitmaps are deleted.
        SelectObject(from, oldFrom);
        SelectObject(to, oldTo);
        DeleteDC(from);
        DeleteDC(to);
        ReleaseDC(nullptr, screen);
    }
    int16_t left, top;
    OffsetsOf(pictureKind, tw, th, &left, &top);
    const int16_t lumpHeader[4] = {(int16_t)tw, (int16_t)th, left, top};
    int ok = EncodeImageLump(owner, pictureKind, lumpHeader, target, &targetHeader, lump);
    if (dib)
        DeleteObject(dib);
    // The loaded image is released after the encoding, not before: without a stretch, target
    // points into its bits. In that case dib is null and there is no second bitmap to delete.
    FreeLoadedImage();
    if (!ok) {
        lump->clear();
        return 0;
    }
    *outWidth = (int16_t)tw;
    *outHeight = (int16_t)th;
    return 1;
}

// Reads the lump into memory, finds its width and height by its kind, and expands it into a new
// DIB that the caller must delete. Unlike the picture file readers it leaves gLoadedImageBitmap
// alone.
HBITMAP readgraphicDib(HWND owner, int32_t pictureKind, int16_t magnify, const char* file, int32_t offset, int32_t size)
{
    FILE* in = std::fopen(file, "rb");
    if (!in)
        return nullptr;
    int32_t fileSize = GetStreamSize(in, 0);
    // A size of 0 or less means that the size of the stream is used instead.
    if (size > 0)
        fileSize = size;
    const uint16_t transparent = gDisplayConfig.transparentIndex;
    // Never read past the lump, whatever the caller says it holds.
    int32_t w = 0, h = 0;
    if (pictureKind == PIC_KIND_SCREEN)
        w = 320, h = 200;
    else if (pictureKind == PIC_KIND_SHORT_SCREEN)
        w = 320, h = 158;
    else if (pictureKind == PIC_KIND_FLAT)
        FlatSizeFromLumpSize(&w, &h, fileSize);
    // The raw kinds get a buffer of at least w * h zero bytes, so a short lump can still be copied
    // as a full picture. A screen needs 320 * 200 = 64000 bytes; from a lump of 60000 the last
    // 4000 pixels stay index 0. The other two kinds are checked or decoded against fileSize and
    // need no such padding.
    std::vector<uint8_t> lump((size_t)std::max<int32_t>(std::max<int32_t>(fileSize, 1),
                                                        pictureKind == PIC_KIND_PICTURE || pictureKind == PIC_KIND_IMGZ
                                                            ? 1
                                                            : std::max(4096, w * h)),
                              0);
    const bool read = fileSize > 0 && ReadLumpAt(in, offset, fileSize, lump.data());
    std::fclose(in);
    if (!read)
        return nullptr;
    uint8_t* raw = lump.data();
    uint8_t* imgz = nullptr;
    if (pictureKind == PIC_KIND_PICTURE) {
        // Header and column offsets are both checked before the size is taken from the header,
        // because the DIB is made from that size and DecodePatchToDib follows those offsets.
        if (CheckPictureHeader(lump.data(), fileSize) != PICTURE_VALID || !CheckColumnOffsets(lump.data(), fileSize)) {
            ErrorBox(owner, "Image Creation Failed");
            return nullptr;
        }
        w = LeI16(lump.data());
        h = LeI16(lump.data() + 2);
    } else if (pictureKind == PIC_KIND_IMGZ) {
        int16_t iw = 0, ih = 0;
        imgz = DecodeImgzBytes(lump.data(), fileSize, &iw, &ih, nullptr);
        if (!imgz)
            return nullptr;
        // From here raw points into the decoded block, so imgz must live until the copy into the
        // DIB is done. For the other kinds it stays null.
        w = iw, h = ih, raw = imgz;
    } else if (pictureKind != PIC_KIND_SCREEN && pictureKind != PIC_KIND_SHORT_SCREEN && pictureKind != PIC_KIND_FLAT) {
        return nullptr;
    }
    const int m = std::max<int>(magnify, 1);
    uint8_t* bits = nullptr;
    // This call must come before the decoding: it also fills gDibInfo256, whose biSizeImage is
    // handed to DecodePatchToDib as the size of the target.
    HBITMAP dib = CreatePictureDib(w * m, h * m, &bits);
    if (!dib) {
        OutOfMemoryBox(owner, "readgraphicDib1");
        MemFree(imgz);
        return nullptr;
    }
    int ok = pictureKind == PIC_KIND_PICTURE
                 ? DecodePatchToDib(file, w * m, h * m, lump.data(), fileSize,
                                    (int32_t)gDibInfo256.bmiHeader.biSizeImage, bits, (int16_t)m, transparent)
                 : CopyRawToDib(w, h, raw, 0, bits, (int16_t)m);
    MemFree(imgz);
    if (!ok) {
        DeleteObject(dib);
        ErrorBox(owner, "Image Creation Failed");
        return nullptr;
    }
    // The shared pointer refers to memory of the returned DIB and is good only while that DIB
    // exists. FreeLoadedImage clears the pointer but does not delete this bitmap.
    gLoadedImageBits = bits;
    return dib;
}
