// picboxes.cpp - texture and picture boxes.
#include "pictures/picboxes.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/fileio.h"
#include "core/iwad.h"
#include "core/lumps.h"
#include "core/memory.h"
#include "core/namelists.h"
#include "pictures/colournames.h"
#include "pictures/lumpkinds.h"
#include "pictures/picdisplay.h"
#include "pictures/picfiles.h"
#include "pictures/picpng.h"
#include "pictures/piclumps.h"
#include "pictures/texdefs.h"
#include "platform/dialog.h"
#include "common/appstate.h"
#include "common/controldisplay.h"
#include "common/controlsettings.h"
#include "common/gdidraw.h"
#include "common/gdires.h"
#include "common/messages.h"

// Draws patches, composite textures, flats, PNG lumps and resource bitmaps into boxes of a device
// context. A texture's patches are decoded in turn into one 8-bit DIB filled with a background
// colour, which is then copied or stretched onto the context. PNG data takes another path: the
// patch drawer answers BOX_PNG, and the caller draws that lump with DrawPngLump. Helpers take the
// size of the DIB being composed from gDibInfo256, so one DIB must be finished before the next is
// created. The texture calls answer with a file number or a BOX_ code, by which callers choose
// another way of drawing.
int16_t gPictureMagnify = 0;

namespace {

// Colour numbers of the picture roles (offsets of their display roles).
int PictureFillColor() { return RoleColor(74); }  // "* most Graphic Fill"
int PreviewBackColor() { return RoleColor(86); }  // "Dialog Fill Color "
int PictureBackColor() { return RoleColor(64); }  // "InfoBox Color"
int CaptionColor() { return RoleColor(66); }      // "InfoBox Text Color"

// The mask keeps the number within 0 to 63. The answer is a palette index, the form in which an
// 8-bit DIB is filled, and not an RGB value.
uint8_t PaletteIndexOf(int colorNumber) { return (uint8_t)gDisplayConfig.colorPaletteIndex[colorNumber & 63]; }

// FillRect leaves out the right column and the bottom row, so callers whose edges are inclusive
// pass right + 1 and bottom + 1.
void FillBox(HDC dc, int left, int top, int right, int bottom, int colorNumber)
{
    RECT r{left, top, right, bottom};
    FillRect(dc, &r, gColorBrushes[colorNumber & 63]);
}

// The size of the DIB being composed.
void ComposeSize(int* width, int* height)
{
    *width = gDibInfo256.bmiHeader.biWidth;
    *height = std::abs(gDibInfo256.bmiHeader.biHeight);
}

void PlaceholderIntoDib(HDC dc, uint8_t* bits, const char* resource)
{
    int w, h;
    ComposeSize(&w, &h);
    CopyBitmapResourceToDib(dc, bits, resource, w, h, DibStride(w));
}

// The cross and " not image " of a damaged picture drawn on a window.
void DrawNotImage(HDC dc, int x, int y)
{
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x + 8, y + 8, nullptr);
    LineTo(dc, x + 48, y + 48);
    MoveToEx(dc, x + 8, y + 48, nullptr);
    LineTo(dc, x + 48, y + 8);
    SelectObject(dc, old);
    DeleteObject(pen);
    gTextIndent = gTextLineHeight = 8;
    TextOut(dc, x + gTextIndent, y + gTextLineHeight, " not image ", 11);
}

WadEntry* FindPictureLump(const char* name, uint16_t mark)
{
    WadEntry* e = FindLumpSkipFlagged(gMasterDir, name, 0);
    if (!e)
        e = FindLumpOfKind(gMasterDir, name, mark, PIC_KIND_FLAT);
    return e;
}

// Textures the editor draws: sizes from 1 to 4096, so that a damaged
// record never asks for a huge picture.
constexpr int kTextureMaxSide = 4096;
// At the limit a texture takes 4096 * 4096 bytes, 16 MB at one byte a pixel. The lower bound
// matters as well: DrawWallTexture divides by width and height when it wraps offsets, so a zero
// must be stopped here.
bool TextureDrawable(const TextureInfo& t)
{
    return t.width >= 1 && t.height >= 1 && t.width <= kTextureMaxSide && t.height <= kTextureMaxSide &&
           t.scaledWidth >= 1 && t.scaledHeight >= 1;
}

// A slot number below zero becomes 0, so that a found picture does not answer with a negative
// value that callers would take for a failure.
uint16_t FileOf(const WadEntry* e) { return (uint16_t)(e->ownerSlot > 0 ? e->ownerSlot : 0); }

// The bytes of a picture for one drawing call: borrowed from a record or
// read for this call (owned).
struct PictureBytes {
    const uint8_t* bytes = nullptr;
    int32_t size = 0;
    // Freed when the struct goes out of scope, while bytes may point into a cached record that
    // must outlive it. A copy of the struct would free the buffer twice.
    uint8_t* owned = nullptr;
    uint16_t file = 0;
    ~PictureBytes() { MemFree(owned); }
};

// Reads a lump into `pic` for this call.
bool ReadForCall(const WadEntry* e, PictureBytes* pic)
{
    pic->owned = ReadLumpBytes(e, 0);
    pic->bytes = pic->owned;
    pic->size = pic->owned ? e->size : 0;
    pic->file = FileOf(e);
    return pic->owned != nullptr;
}

// Finds the patch by name: PNAMES first, then the picture cache, then the
// directory. Answers 1 with the bytes, or the final answer of DIBPatch.
int FindPatchBytes(HDC dc, uint8_t* bits, const char* name, PictureBytes* pic)
{
    if (PictureRecord* r = FindPname(name)) {
        if (!r->data) {
            // A size of 0 marks a PNAMES record whose lump has not been looked up yet. The result
            // is kept in the record, so later calls for the same patch skip the directory search.
            if (r->size == 0) {
                WadEntry* e = FindPatchLump(name);
                if (!e)
                    return BOX_NOT_FOUND;
                r->file = FileOf(e);
                r->offset = e->offset;
                r->size = e->size;
                r->entry = (int32_t)(e - gMasterDir->entries);
            }
            // The smallest Doom picture has 13 bytes: 8 of header, one 4-byte column offset and
            // the byte that ends the empty column.
            if (r->size < 13) {
                if (bits)
                    PlaceholderIntoDib(dc, bits, "BADIMAGE");
                return BOX_NOT_FOUND;
            }
            const WadEntry* e = &gMasterDir->entries[r->entry];
            uint8_t* whole = ReadLumpBytes(e, 0);
            if (!whole)
                return BOX_NOT_FOUND;
            std::memcpy(r->header, whole, sizeof r->header);
            int check = CheckPictureHeader(r->header, r->size);
            // A rejected lump is freed and not stored, so data stays null and the next call reads
            // it again. PNG gets no placeholder, because BOX_PNG makes the texture drawers show
            // the patch another way.
            if (check != PICTURE_VALID) {
                MemFree(whole);
                if (bits && check != PICTURE_IS_PNG)
                    PlaceholderIntoDib(dc, bits, "BADIMAGE");
                return check == PICTURE_IS_PNG ? BOX_PNG : BOX_NOT_FOUND;
            }
            // The record takes over the buffer when it is within the size limit and keeps it for
            // later calls. A larger one goes to pic->owned and is freed when the drawing call
            // ends.
            if (r->size <= gTextureSizeLimit) {
                r->data = whole;
            } else {
                pic->owned = whole;
            }
        }
        pic->bytes = r->data ? r->data : pic->owned;
        pic->size = r->size;
        pic->file = r->file;
        return 1;
    }
    PictureRecord* r = GetCachedPicture(name);
    if (r && r->data) {
        pic->bytes = r->data;
        pic->size = r->size;
        pic->file = r->file;
        return 1;
    }
    const WadEntry* e = r ? &gMasterDir->entries[r->entry] : FindPictureLump(name, ENTRY_MARK_PATCH);
    if (!e || !ReadForCall(e, pic))
        return BOX_NOT_FOUND;
    return 1;
}

void BlitDib(HDC dc, HBITMAP dib, int x, int y, int w, int h, int sw, int sh)
{
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, dib);
    // The colour table belongs to the DIB selected into the context, so this must follow
    // SelectObject.
    SetDIBColorTable(mem, 0, 256, gPaletteQuads);
    if (w == sw && h == sh) {
        BitBlt(dc, x, y, w, h, mem, 0, 0, SRCCOPY);
    } else {
        SetStretchBltMode(dc, kPictureStretchMode);
        StretchBlt(dc, x, y, w, h, mem, 0, 0, sw, sh, SRCCOPY);
    }
    GdiFlush();
    SelectObject(mem, old);
    DeleteDC(mem);
}

void DrawBadImage(HWND window, HDC dc, int left, int top, int right, int bottom)
{
    // The edges go in as top, left, bottom, right, unlike in the other drawing calls here. Flag
    // 0x8000 takes the image from the resources and 0x10 stretches it over the whole rectangle, 8
    // pixels inside the box.
    DrawImageInRect(window, dc, 0x8011, "BADIMAGE", IMAGE_KIND_PLAIN, top + 8, left + 8, bottom - 8, right - 8);
}

void DrawPngOfName(HDC dc, const char* name, int left, int top, int right, int bottom, int mode)
{
    WadEntry* e = FindPictureLump(name, ENTRY_MARK_PATCH);
    if (!e)
        e = FindLump(gMasterDir, name, 0);
    if (!e)
        return;
    WadSlot slot{};
    if (!FetchWadSlot(&slot, e->ownerSlot))
        return;
    DrawPngLump(dc, (int32_t)(e - gMasterDir->entries), slot.stream, e->offset, e->size, left, top, right - left,
                bottom - top, nullptr, nullptr, nullptr, mode);
}

void PatchName(const TextureInfo& t, int i, char name[9])
{
    PatchRef p = TexturePatch(t.record, i);
    if (p.patch < 0 || p.patch >= gPnamesCount) {
        std::strcpy(name, "badindex");
        return;
    }
    std::strcpy(name, Name8(gPnames[p.patch].name).c_str());
    for (char* c = name; *c; c++)
        *c = (char)std::toupper((unsigned char)*c);
}

}  // namespace

// With bits the picture is composed into the caller's DIB, and dc serves just for placeholders.
// Without bits a DIB is made here, filled with the background and copied to dc. The answer is the
// file number of the patch or a BOX_ code.
int16_t DIBPatch(HWND, HDC dc, int x, int y, int right, int bottom, uint8_t* bits, const char* name, int16_t originX,
                 int16_t originY, int16_t magnify, int background, int flags)
{
    static bool sReported = false;
    gTextIndent = gTextLineHeight = 8;
    PictureBytes pic;
    int found = FindPatchBytes(dc, bits, name, &pic);
    if (found != 1)
        return (int16_t)found;
    int check = CheckPictureHeader(pic.bytes, pic.size);
    if (check != PICTURE_VALID) {
        if (bits)
            PlaceholderIntoDib(dc, bits, check == PICTURE_IS_PNG ? "PNGIMAGE" : "BADIMAGE");
        else
            DrawNotImage(dc, x, y);
        return check == PICTURE_IS_PNG ? (int16_t)BOX_PNG : (int16_t)pic.file;
    }
    PictureColumns columns;
    // A valid header does not prove that the columns lie inside the lump, so the offsets are
    // checked before any pixel is drawn. The file number is still the answer on failure, and
    // DrawTexturePatches therefore goes on to the next patch.
    if (!CheckColumnOffsets(pic.bytes, pic.size) || !OpenPictureColumns(pic.bytes, pic.size, &columns)) {
        if (bits)
            PlaceholderIntoDib(dc, bits, "BADIMAGE");
        else
            DrawNotImage(dc, x, y);
        return (int16_t)pic.file;
    }
    const int m = magnify >= 1 ? magnify : 1;
    // Magnify below 1 means reduction: 0 gives r = 2 for half size, -1 gives r = 3 for a third.
    // From 1 upwards r stays 1 and m is the enlargement.
    const int r = magnify < 1 ? 2 - magnify : 1;
    int ox = originX, oy = originY;
    if (bits) {
        int w, h;
        ComposeSize(&w, &h);
        int clipW = w, clipH = h;
        // A negative x, as DrawTexturePatches passes it, makes right and bottom a size to clip to
        // instead of edges.
        if (x < 0 && !(flags & BOX_FIT)) {
            clipW = std::min(w, right * (m >= 2 ? m : 1));
            clipH = std::min(h, bottom * (m >= 2 ? m : 1));
        }
        if (!DrawPictureColumns(columns, bits, DibStride(w), clipW, clipH, ox, oy, m, r))
            PlaceholderIntoDib(dc, bits, "BADIMAGE");
        return (int16_t)pic.file;
    }
    // Onto the context: a DIB of the picture (or of the rectangle).
    int w = columns.width * m, h = columns.height * m;
    if (r > 1) {
        // The reduced size is rounded up so that the last partial step keeps its pixel: 65 columns
        // at r = 2 give (65 + 1) / 2 = 33.
        w = (columns.width + r - 1) / r;
        h = (columns.height + r - 1) / r;
    } else if (right != -1 && !(flags & BOX_FIT)) {
        // Here right and bottom are inclusive edges: x = 10 and right = 73 make a DIB 64 wide,
        // whatever the size of the picture.
        w = right - x + 1;
        h = bottom - y + 1;
    }
    uint8_t* dibBits = nullptr;
    HBITMAP dib = CreatePictureDib(w, h, &dibBits);
    if (!dib) {
        if (!sReported)
            OutOfMemoryBox(gMainWindow, FormatText("DIBPatch %8s %dx%d (quit Voskmar)", name, w, h).c_str());
        sReported = true;
        return BOX_NOT_FOUND;
    }
    // biSizeImage covers the padding at the end of the rows too, so the whole buffer gets a
    // defined value. Transparent parts of the picture keep this colour.
    std::memset(dibBits, PaletteIndexOf(background), gDibInfo256.bmiHeader.biSizeImage);
    // 32767 is a marker and not an offset: the picture is drawn from column 0 and its size is
    // written below the box.
    if (originX == 32767) {
        ox = 0;
        DrawSizeCaption(dc, x, bottom + 3, columns.width, columns.height);
    }
    if (flags & BOX_CENTERED) {
        x = std::max(0, x - w / 2);
        y = std::max(0, y - h / 2);
    }
    if (!DrawPictureColumns(columns, dibBits, DibStride(w), w, h, ox, oy, m, r))
        PlaceholderIntoDib(dc, dibBits, "BADIMAGE");
    if (flags & BOX_FIT) {
        int W, H;
        FitPictureInBox(w, h, right - x, bottom - y, &W, &H);
        BlitDib(dc, dib, x + (right - W - x) / 2, y + (bottom - H - y) / 2, W, H, w, h);
    } else {
        BlitDib(dc, dib, x, y, w, h, w, h);
    }
    DeleteObject(dib);
    return (int16_t)pic.file;
}

// Patches are drawn in record order, so a later one covers an earlier one where they overlap. ox
// and oy are subtracted from the patch origins, which scrolls the texture. A PNG patch ends the
// loop with its index in pngPatch, and a failure ends it when stopAtFailure is set. Otherwise the
// answer is the last positive file number, or 0 when there was none.
int16_t DrawTexturePatches(const TextureInfo& texture, uint8_t* bits, int ox, int oy, int background, int stopAtFailure,
                           int* pngPatch)
{
    int16_t remembered = 0;
    *pngPatch = -1;
    for (int i = 0; i < texture.patchCount; i++) {
        char name[9];
        PatchName(texture, i, name);
        PatchRef p = TexturePatch(texture.record, i);
        int16_t answer = DIBPatch(nullptr, nullptr, -1, -1, texture.width, texture.height, bits, name,
                                  (int16_t)(p.originX - ox), (int16_t)(p.originY - oy), 1, background, 0);
        if (answer == BOX_PNG) {
            *pngPatch = i;
            return answer;
        }
        if (answer < 0 && stopAtFailure)
            return answer;
        if (answer > 0)
            remembered = answer;
    }
    return remembered;
}

int16_t DrawCompositeTexture(HDC dc, int left, int top, int right, int bottom, const char* name)
{
    TextureInfo t{};
    if (!name || name[0] == '-')
        return BOX_NOT_TEXTURE;
    if (!FindTexture(nullptr, &t, name)) {
        DrawBevelBox(dc, left, top, right, bottom, gColorBrushes[PictureBackColor()]);
        return BOX_NOT_TEXTURE;
    }
    if (!TextureDrawable(t))
        return 0;
    uint8_t* bits = nullptr;
    HBITMAP dib = CreatePictureDib(t.width, t.height, &bits);
    if (!dib)
        return 0;
    const int fill = PictureFillColor();
    std::memset(bits, PaletteIndexOf(fill), gDibInfo256.bmiHeader.biSizeImage);
    int png = -1;
    // The first patch that fails ends the composing here, but what was drawn until then is still
    // shown and the failure code returned.
    int16_t answer = DrawTexturePatches(t, bits, 0, 0, fill, 1, &png);
    RECT box{left, top, right, bottom};
    // One PNG patch is enough to drop the composed DIB: that patch alone is drawn, fitted and
    // centred, over a freshly filled box.
    if (png >= 0) {
        char patch[9];
        PatchName(t, png, patch);
        FillBox(dc, left, top, right, bottom, PreviewBackColor());
        DrawPngOfName(dc, patch, left, top, right, bottom, 1);
    } else {
        RECT source{0, 0, t.width, t.height};
        StretchBitmapToRect(dc, IMAGE_KIND_DIB8, &box, dib, &source, gMapPalette, 0, fill);
    }
    DeleteObject(dib);
    return answer;
}

// caption has three meanings. Null writes the size and the number of patches below the box, a
// first character of + writes nothing, and other text is printed as it stands. The box edges are
// inclusive.
int16_t DrawWallTexture(HWND window, HDC dc, int left, int top, int right, int bottom, int16_t xOffset, int16_t yOffset,
                        const char* name, int kind, int32_t index, const char* caption, int background)
{
    if (!name || name[0] == '-')
        return BOX_NOT_TEXTURE;
    TextureInfo t{};
    if (kind != NAME_KIND_TEXTURE || !FindTexture(nullptr, &t, name)) {
        // A lump drawn in place of a texture answers BOX_NOT_FOUND, and BOX_NOT_TEXTURE is kept
        // for a name that gave neither. DrawTextureThumbnail relies on this difference, since it
        // draws its special box only on BOX_NOT_TEXTURE.
        if (DrawTextureLump(window, dc, left, top, right, bottom, xOffset, yOffset, name, &index, caption,
                            background) >= 0)
            return BOX_NOT_FOUND;
        if (!caption)
            DrawSpecialTextureBox(window, dc, left, top, bottom - top, name);
        else
            DrawBevelBox(dc, left, top, right, bottom, gColorBrushes[PictureBackColor()]);
        return BOX_NOT_TEXTURE;
    }
    // A texture without a size cannot be drawn (nor wrapped).
    if (!TextureDrawable(t)) {
        DrawBadImage(window, dc, left, top, right, bottom);
        return BOX_NOT_FOUND;
    }
    const int bw = right - left + 1, bh = bottom - top + 1;
    int dw = t.scaledWidth, dh = t.scaledHeight;
    if (t.scaledHeight > bh || t.scaledWidth > bw || gEditorSettings.browserMagnify)
        FitPictureInBox(t.scaledWidth, t.scaledHeight, bw, bh, &dw, &dh);
    int ox = 0, oy = 0;
    if (xOffset || yOffset) {
        // C++ keeps the sign of the dividend in a remainder, so the width is added and the
        // remainder taken again: -10 on a width of 64 gives -10 + 64 = 54, and 70 gives 6.
        ox = ((xOffset % t.width) + t.width) % t.width;
        oy = ((yOffset % t.height) + t.height) % t.height;
    }
    if (!caption) {
        DrawSizeCaption(dc, left, bottom + 1, t.scaledWidth, t.scaledHeight);
        SetTextColor(dc, ColorRgb(CaptionColor()));
        if (t.patchCount == 1)
            DrawTextLine(dc, left + 144, bottom + 3, "1 patch");
        else if (t.patchCount >= 2)
            DrawTextLine(dc, left + 144, bottom + 3, "%hd patches", t.patchCount);
    } else if (caption[0] != '+') {
        HGDIOBJ old = SelectObject(dc, gFontMedium);
        SetTextColor(dc, ColorRgb(CaptionColor()));
        SetBkMode(dc, TRANSPARENT);
        TextOut(dc, left, bottom + 11, caption, (int)std::strlen(caption));
        SelectObject(dc, old);
    }
    FillBox(dc, left, top, right + 1, bottom + 1, PreviewBackColor());
    uint8_t* bits = nullptr;
    HBITMAP dib = CreatePictureDib(t.width, t.height, &bits);
    if (!dib)
        return 0;
    std::memset(bits, PaletteIndexOf(background), gDibInfo256.bmiHeader.biSizeImage);
    int16_t answer = 0;
    // A shifted texture leaves gaps that its repeated copies must fill. With a width of 64 and ox
    // = 10 the first pass covers columns 0 to 53, and the pass with ox - 64 = -54 moves the
    // patches right by 54 and fills 54 to 63. Without an offset the first pass is enough.
    const int passes[4][2] = {{0, 0}, {0, t.height}, {t.width, 0}, {t.width, t.height}};
    for (int pass = 0; pass < ((ox || oy) ? 4 : 1); pass++) {
        int png = -1;
        int16_t a = DrawTexturePatches(t, bits, ox - passes[pass][0], oy - passes[pass][1], background, 0, &png);
        // A PNG patch replaces the composed texture, and mode 0 stretches it over dw by dh without
        // centring. The DIB is deleted here because this path leaves before the normal end.
        if (png >= 0) {
            char patch[9];
            PatchName(t, png, patch);
            DrawPngOfName(dc, patch, left, top, left + dw, top + dh, 0);
            DeleteObject(dib);
            return a;
        }
        if (a > 0)
            answer = a;
    }
    BlitDib(dc, dib, left, top, dw, dh, t.width, t.height);
    DeleteObject(dib);
    return answer;
}

namespace {

// A Doom picture placed at (x, y) of DIB bits; 0 after a placeholder.
int DecodePictureIntoDibAt(HDC dc, uint8_t* bits, int dibW, int dibH, const uint8_t* bytes, int32_t size, int x, int y)
{
    int check = CheckPictureHeader(bytes, size);
    PictureColumns pic;
    if (check != PICTURE_VALID || !CheckColumnOffsets(bytes, size) || !OpenPictureColumns(bytes, size, &pic)) {
        CopyBitmapResourceToDib(dc, bits, check == PICTURE_IS_PNG ? "PNGIMAGE" : "BADIMAGE", dibW, dibH,
                                DibStride(dibW));
        return 0;
    }
    const int32_t stride = DibStride(dibW);
    for (int c = 0; c < pic.width; c++) {
        int ok = WalkPictureColumn(pic, c, [&](int row, const uint8_t* pixels, int length) {
            for (int i = 0; i < length; i++) {
                int px = x + c, py = y + row + i;
                // The picture may hang over any edge, as the wrapped copies do, so each pixel is
                // tested before it is written. row is where the run begins in its column, and the
                // pixels between runs keep the background.
                if (px >= 0 && py >= 0 && px < dibW && py < dibH)
                    bits[(int64_t)py * stride + px] = pixels[i];
            }
        });
        if (!ok) {
            CopyBitmapResourceToDib(dc, bits, "BADIMAGE", dibW, dibH, stride);
            return 0;
        }
    }
    return 1;
}

// raw holds dibW * dibH bytes without row padding, whereas DIB rows are stride bytes apart, so the
// two offsets are computed separately. Pixels that fall outside are dropped, which lets the caller
// place wrapped copies.
void CopyRawIntoDibAt(uint8_t* bits, int dibW, int dibH, const uint8_t* raw, int x, int y)
{
    const int32_t stride = DibStride(dibW);
    for (int r = 0; r < dibH; r++)
        for (int c = 0; c < dibW; c++) {
            int px = x + c, py = y + r;
            if (px >= 0 && py >= 0 && px < dibW && py < dibH)
                bits[(int64_t)py * stride + px] = raw[(int64_t)r * dibW + c];
        }
}

}  // namespace

// A non-negative *index picks the directory entry; with a null or negative one the name is
// searched. The answer is the slot number of the file, or BOX_NOT_TEXTURE, on which
// DrawWallTexture falls back to another box.
int16_t DrawTextureLump(HWND window, HDC dc, int left, int top, int right, int bottom, int16_t xOffset, int16_t yOffset,
                        const char* name, int32_t* index, const char* caption, int background)
{
    if (!name || name[0] == '-')
        return BOX_NOT_TEXTURE;
    WadSlot file{};
    int32_t offset = 0, size = 0, kind = 0;
    uint16_t w = 0, h = 0;
    if (!ProbePictureLump(&file, &offset, &size, name, index && *index >= 0 ? index : nullptr, nullptr, &kind, &w, &h))
        return BOX_NOT_TEXTURE;
    FillBox(dc, left, top, right + 1, bottom + 1, PreviewBackColor());
    const int bw = right - left + 1, bh = bottom - top + 1;
    const WadEntry* e =
        index && *index >= 0 ? &gMasterDir->entries[*index] : FindLumpUsingNameIndex(gMasterDir, name, 0);
    // PNG is handled before the size test and before the captions, so such a lump gets neither a
    // caption nor the scroll offsets.
    if (kind == PIC_KIND_PNG) {
        DrawPngLump(dc, (int32_t)(e - gMasterDir->entries), file.stream, offset, size, left, top, bw, bh, nullptr,
                    nullptr, nullptr, 1);
        return (int16_t)file.slotNumber;
    }
    if (w < 1 || h < 1)
        return BOX_NOT_TEXTURE;
    int fw, fh;
    FitPictureInBox(w, h, bw, bh, &fw, &fh);
    // A + as the second character asks for the natural size instead of the fitted one. The first
    // is tested before it, so an empty caption is not read past its end.
    bool natural = caption && caption[0] && caption[1] == '+';
    if (!caption) {
        DrawSizeCaption(dc, left, bottom + 1, w, h);
    } else if (caption[0] != '+') {
        HGDIOBJ old = SelectObject(dc, gFontMedium);
        SetTextColor(dc, ColorRgb(CaptionColor()));
        SetBkMode(dc, TRANSPARENT);
        TextOut(dc, left, bottom + 11, caption, (int)std::strlen(caption));
        SelectObject(dc, old);
    }
    uint8_t* bits = nullptr;
    HBITMAP dib = CreatePictureDib(w, h, &bits);
    if (!dib)
        return BOX_NOT_TEXTURE;
    std::memset(bits, PaletteIndexOf(background), gDibInfo256.bmiHeader.biSizeImage);
    int ox = 0, oy = 0;
    if (xOffset || yOffset) {
        ox = ((xOffset % w) + w) % w;
        oy = ((yOffset % h) + h) % h;
    }
    uint8_t* lump = ReadLumpBytes(e, std::max<int32_t>(4096, (int32_t)w * h));
    if (lump) {
        // These are positions, not offsets to subtract: with w = 64 and ox = 10 the copies start
        // at -10 and 54, and together they cover columns 0 to 63.
        const int places[4][2] = {{-ox, -oy}, {w - ox, -oy}, {-ox, h - oy}, {w - ox, h - oy}};
        for (int p = 0; p < ((ox || oy) ? 4 : 1); p++) {
            if (kind == PIC_KIND_PICTURE)
                DecodePictureIntoDibAt(dc, bits, w, h, lump, size, places[p][0], places[p][1]);
            else
                CopyRawIntoDibAt(bits, w, h, lump, places[p][0], places[p][1]);
        }
        MemFree(lump);
    }
    BlitDib(dc, dib, left, top, natural ? w : fw, natural ? h : fh, w, h);
    DeleteObject(dib);
    return (int16_t)file.slotNumber;
}

// Draws the picture cut down to the rows and columns that hold pixels, so that empty margins do
// not make it smaller in the box. The columns are walked once to find the bounds and then decoded
// again to draw.
int16_t DIBTrimmed(HWND window, HDC dc, int left, int top, int right, int bottom, const char* name, int background)
{
    static bool sReported = false;
    PictureRecord* r = GetCachedPicture(name);
    PictureBytes pic;
    if (r && r->data) {
        pic.bytes = r->data;
        pic.size = r->size;
        pic.file = r->file;
    } else {
        WadEntry* e = FindLump(gMasterDir, name, 0);
        if (!e || !ReadForCall(e, &pic))
            return BOX_NOT_FOUND;
    }
    // One test of the PNG signature decides, so this never calls itself back.
    if ((r && r->kind == PIC_KIND_PNG) || CheckPictureHeader(pic.bytes, pic.size) == PICTURE_IS_PNG) {
        DrawPngOfName(dc, name, left, top, right, bottom, 1);
        return (int16_t)pic.file;
    }
    PictureColumns cols;
    if (CheckPictureHeader(pic.bytes, pic.size) != PICTURE_VALID)
        return BOX_NOT_FOUND;
    if (!CheckColumnOffsets(pic.bytes, pic.size) || !OpenPictureColumns(pic.bytes, pic.size, &cols)) {
        DrawNotImage(dc, left, top);
        return (int16_t)pic.file;
    }
    // largest starts at -1 and smallest at the height so that the first run replaces both. Columns
    // are walked from left to right, so first is set once and last simply follows.
    int first = -1, last = -1, smallest = cols.height, largest = -1;
    for (int c = 0; c < cols.width; c++)
        WalkPictureColumn(cols, c, [&](int row, const uint8_t*, int length) {
            if (first < 0)
                first = c;
            last = c;
            smallest = std::min(smallest, row);
            largest = std::max(largest, row + length - 1);
        });
    // A picture without any pixels keeps its full size, since the untouched start values would
    // give a negative height.
    if (first < 0) {
        first = 0, last = cols.width - 1, smallest = 0, largest = cols.height - 1;
    }
    const int w = last - first + 1, h = largest - smallest + 1;
    uint8_t* bits = nullptr;
    HBITMAP dib = CreatePictureDib(w, h, &bits);
    if (!dib) {
        if (!sReported)
            OutOfMemoryBox(gMainWindow, FormatText("DIBTrimmed %8s %dx%d (quit Voskmar) %d, res=%hd", name, w, h, w * h,
                                                   (short)(pic.owned != nullptr))
                                            .c_str());
        sReported = true;
        return BOX_NOT_FOUND;
    }
    std::memset(bits, PaletteIndexOf(background), gDibInfo256.bmiHeader.biSizeImage);
    if (!DrawPictureColumns(cols, bits, DibStride(w), w, h, -first, -smallest, 1, 1))
        CopyBitmapResourceToDib(dc, bits, "BADIMAGE", w, h, DibStride(w));
    int W, H;
    FitPictureInBox(w, h, right - left, bottom - top, &W, &H);
    BlitDib(dc, dib, left + (right - left - W) / 2, top + (bottom - top - H) / 2, W, H, w, h);
    DeleteObject(dib);
    (void)window;
    return (int16_t)pic.file;
}

// Settles the size and kind first, then the box, and leaves the pixels to DIBTrimmed. A cached
// record saves the probing of the lump; its header starts with the width and height. A negative
// right means no box is given, and the picture's own size is used.
int16_t DrawPictureByName(HWND window, HDC dc, int left, int top, int right, int bottom, const char* name,
                          int16_t magnify, int background, int flags)
{
    PictureRecord* r = GetCachedPicture(name);
    int32_t kind = r ? r->kind : 0;
    uint16_t file = r ? r->file : 0;
    int w = 0, h = 0;
    if (r) {
        w = LeI16(r->header);
        h = LeI16(r->header + 2);
    } else {
        WadEntry* e = FindLump(gMasterDir, name, 0);
        if (!e) {
            DrawBadImage(window, dc, left, top, right, bottom);
            return BOX_NOT_FOUND;
        }
        WadSlot slot{};
        if (!FetchWadSlot(&slot, e->ownerSlot)) {
            DrawBadImage(window, dc, left, top, right, bottom);
            return BOX_NOT_FOUND;
        }
        uint16_t pw = 0, ph = 0;
        DetectLumpKind(slot.stream, e->offset, e->size, nullptr, &kind, &pw, &ph, name, LUMP_READ_QUIET);
        w = pw, h = ph;
        file = FileOf(e);
    }
    if (kind == PIC_KIND_PNG) {
        DrawPngOfName(dc, name, left, top, right, bottom, 1);
        return (int16_t)file;
    }
    // A picture that fits after enlarging gets a centred area of exactly that size: 16 by 16 at
    // magnify 2 takes 32 by 32 in a box of 64. When it does not fit, BOX_FIT stays and the drawing
    // is scaled to the box.
    if ((flags & BOX_FIT) && magnify >= 1 && w * magnify <= right - left && h * magnify <= bottom - top) {
        flags &= ~BOX_FIT;
        w *= magnify, h *= magnify;
    } else if (right < 0) {
        if (magnify >= 2 && !(flags & BOX_FIT))
            w *= magnify, h *= magnify;
        right = left + w;
        bottom = top + h;
        flags &= ~BOX_FIT;
    }
    HBRUSH brush = (flags & BOX_BRUSH) ? CreateSolidBrush(PaletteColor(background)) : nullptr;
    RECT grown{left - 1, top - 1, right + 1, bottom + 1};
    int16_t answer;
    if (flags & BOX_FIT) {
        if (brush)
            FillRect(dc, &grown, brush);
        answer = DIBTrimmed(window, dc, left + 8, top + 8, right - 8, bottom - 8, name, background);
    } else if (flags & BOX_FILL) {
        if (brush)
            FillRect(dc, &grown, brush);
        else
            FillBox(dc, left, top, right, bottom, PreviewBackColor());
        answer = DIBTrimmed(window, dc, left, top, right, bottom, name, background);
    } else {
        int x = left + (right - left - w) / 2, y = top + (bottom - top - h) / 2;
        if (brush)
            FillRect(dc, &grown, brush);
        answer = DIBTrimmed(window, dc, x, y, x + w, y + h, name, background);
    }
    if (brush)
        DeleteObject(brush);
    return answer;
}

// The answers tell the content apart: a file number for flats, BOX_NOT_FOUND for a texture,
// picture or PNG, and BOX_NOT_TEXTURE when a bad image or the FLAC icon was shown.
int16_t DrawTextureOrFlatPreview(HWND window, HDC dc, int left, int top, int right, int bottom, const char* name,
                                 const char* label, HWND dialog, int controlId)
{
    int32_t index = -1, kind = 0;
    GetFlatSize(name, &index, &kind);
    char text[80] = {};
    if (kind == NAME_KIND_PICTURE || kind == NAME_KIND_FLAT) {
        char ext[5] = {};
        uint16_t w = 0, h = 0;
        int32_t lumpKind = 0;
        ProbePictureLump(nullptr, nullptr, nullptr, name, &index, ext, &lumpKind, &w, &h);
        std::snprintf(text, sizeof text, "%s %hd x %hd %s ", label ? label : "", (short)w, (short)h, ext);
        // From here kind is a content kind, as the switch below expects, and no longer the kind
        // kept in the name list.
        kind = lumpKind;
    } else if (kind == NAME_KIND_TEXTURE) {
        TextureInfo t{};
        if (FindTexture(nullptr, &t, name)) {
            std::snprintf(text, sizeof text, "%s %hd x %hd TXT ", label ? label : "", t.width, t.height);
            if (dialog && label)
                SetDlgItemText(dialog, controlId, text);
            if (DrawCompositeTexture(dc, left, top, right, bottom, name) == BOX_NOT_TEXTURE) {
                DrawBadImage(window, dc, left, top, right, bottom);
                return BOX_NOT_TEXTURE;
            }
            return BOX_NOT_FOUND;
        }
        if (dialog && label)
            SetDlgItemText(dialog, controlId, label);
        DrawBadImage(window, dc, left, top, right, bottom);
        return BOX_NOT_TEXTURE;
    } else {
        WadEntry* e = FindLumpUsingNameIndex(gMasterDir, name, 0);
        if (!e) {
            FillBox(dc, left, top, right, bottom, PreviewBackColor());
            DrawBadImage(window, dc, left, top, right, bottom);
            return BOX_NOT_TEXTURE;
        }
        index = (int32_t)(e - gMasterDir->entries);
        GetLumpKind(name, index, nullptr, &kind);
    }
    if (dialog && label)
        SetDlgItemText(dialog, controlId, text);
    // A name beginning with F_SKY whose content was not recognised is still drawn as a flat.
    if (kind == 0 && strncasecmp(name, "F_SKY", 5) == 0)
        kind = PIC_KIND_FLAT;
    const WadEntry* e = &gMasterDir->entries[index];
    WadSlot slot{};
    if (!FetchWadSlot(&slot, e->ownerSlot))
        kind = 0;  // drawn as a bad picture
    switch (kind) {
    case PIC_KIND_FLAT:
    case PIC_KIND_SCREEN:
    case PIC_KIND_SHORT_SCREEN:
        ShowDoomFLATex(dc, 0, left, top, right, bottom, slot.stream, e->offset, e->size);
        return (int16_t)FileOf(e);
    case PIC_KIND_PICTURE:
        ShowDoomPicture(dc, 0, left, top, right, bottom, slot.stream, e->offset, e->size);
        return BOX_NOT_FOUND;
    case PIC_KIND_PNG:
        FillBox(dc, left, top, right, bottom, PreviewBackColor());
        DrawPngLump(dc, index, slot.stream, e->offset, e->size, left, top, right - left, bottom - top, nullptr, nullptr,
                    nullptr, 1);
        return BOX_NOT_FOUND;
    case LUMP_KIND_FLAC: ShowFlacIcon(window); return BOX_NOT_TEXTURE;
    default:
        FillBox(dc, left, top, right, bottom, PreviewBackColor());
        DrawBadImage(window, dc, left, top, right, bottom);
        return BOX_NOT_TEXTURE;
    }
}

// Answers 1 when the name was recognised and 0 after the bad image. The context and
// gPictureMagnify are put back at the single exit, so a return added in between would leave both
// changed.
int DrawSpecialTextureBox(HWND window, HDC dc, int x, int y, int size, const char* name)
{
    int saved = SaveDC(dc);
    int16_t magnify = gPictureMagnify;
    gPictureMagnify = 0;
    HGDIOBJ oldFont = SelectObject(dc, gFontLabel);
    SetTextColor(dc, ColorRgb(14));
    SetBkMode(dc, TRANSPARENT);
    int answer = 1;
    if (!gZDoomActive) {
        DrawImageInRect(window, dc, 0x8011, "BADIMAGE", IMAGE_KIND_PLAIN, y, x + 4, y + size - 1, x + size - 5);
        answer = 0;
    } else {
        char copy[9] = {};
        // Takes at most eight characters; the zeroed ninth byte ends the copy even when the name
        // fills all eight.
        memcpy(copy, name, strnlen(name, 8));
        const bool colourName = CheckColourTextureName(copy, 0) != 0;
        uint32_t colour = 0;
        const bool colormap = FindColormapName(name, nullptr, &colour, nullptr) >= 0;
        if (colourName && !colormap && name[0] != '$')
            colour = ColourTextureValue(name);
        // The value holds red, green and blue from the high byte down: 0xFF8000 gives 255, 128 and
        // 0. Zero counts as no colour, so black leaves the box unpainted.
        if (colour) {
            RECT r{x, y, x + size, y + size};
            COLORREF c = GetNearestColor(dc, RGB(colour >> 16, (colour >> 8) & 255, colour & 255));
            HBRUSH brush = CreateSolidBrush(c);
            DrawBevelBox(dc, r.left, r.top, r.right, r.bottom, brush);
            DeleteObject(brush);
            SetTextColor(dc, ColorRgb(0));
        }
        if (colormap) {
            DrawPictureByName(window, dc, x + 18, y + 18, x + size - 18, y + size - 18, "SOULA0", 1, PictureFillColor(),
                              0);
            if (colourName)
                TextOut(dc, x - 18 + size / 2, y + 16 + size / 2, "ZDOOM", 5);
            else
                TextOut(dc, x - 16 + size / 2, y + 16 + size / 2, "BOOM", 4);
        } else if (colourName && name[0] == '$') {
            DrawImageInRect(window, dc, 0x8011, "BMP3DBOX", IMAGE_KIND_PLAIN, y + 18, x + 18, y + size - 18,
                            x + size - 18);
            TextOut(dc, x - 8 + size / 2, y + 16 + size / 2, "3D", 2);
        } else if (colourName) {
            TextOut(dc, x - 12 + size / 2, y + 14 + size / 2, "FOG", 3);
        } else {
            DrawPictureByName(window, dc, x, y, x + size, y + size, "STFST01", 1, PictureFillColor(), 0);
            TextOut(dc, x + 16, y + size - 18, "notfound", 8);
            DrawImageInRect(window, dc, 0x8011, "BADIMAGE", IMAGE_KIND_PLAIN, y, x + 4, y + size - 1, x + size - 5);
            answer = 0;
        }
    }
    SelectObject(dc, oldFont);
    RestoreDC(dc, saved);
    gPictureMagnify = magnify;
    return answer;
}

void DrawTextureThumbnail(HWND window, HDC dc, int x, int y, int size, const char* name, const char* label)
{
    int16_t magnify = gPictureMagnify;
    gPictureMagnify = 0;
    DrawBevelBox(dc, x, y, x + size + 4, y + size + 4, gColorBrushes[PictureBackColor()]);
    if (name[0] == '-') {
        HGDIOBJ old = SelectObject(dc, gFontLabel);
        SetTextColor(dc, ColorRgb(14));
        SetBkMode(dc, TRANSPARENT);
        if (label)
            TextOut(dc, x + 16, y + size - 14, label, (int)std::strlen(label));
        SelectObject(dc, old);
    } else {
        int32_t index = -1, kind = 0;
        GetTextureSize(name, &index, &kind);
        // The caption's + suppresses the text, and the blank after it keeps DrawTextureLump from
        // using the natural size, so the picture is fitted to the box.
        if (DrawWallTexture(window, dc, x + 2, y + 2, x + 2 + size, y + 2 + size, 0, 0, name, kind, index, "+ ",
                            PictureFillColor()) == BOX_NOT_TEXTURE)
            DrawSpecialTextureBox(window, dc, x + 2, y + 2, size, name);
    }
    gPictureMagnify = magnify;
}

// --- PNG lumps and bitmap resources ---

void DrawPngLump(HDC dc, int32_t index, FILE* stream, int32_t offset, int32_t size, int x, int y, int boxWidth,
                 int boxHeight, int16_t* width, int16_t* height, int16_t* channels, int mode)
{
    WadEntry* e = index >= 0 && index < gMasterDirUsed ? &gMasterDir->entries[index] : nullptr;
    uint8_t* pixels = nullptr;
    int16_t w = 0, h = 0, bpp = 0, ch = 0;
    if (e && e->cacheData) {
        pixels = (uint8_t*)e->cacheData;
        w = (int16_t)e->picWidth;
        h = (int16_t)e->picHeight;
        bpp = (int16_t)e->picInfo1;
        ch = (int16_t)e->picInfo2;
    } else {
        MemFree(PNG_WADLoad(stream, offset, size, &w, &h, &bpp, &ch, &pixels));
        if (!pixels)
            return;
    }
    if (width)
        *width = w;
    if (height)
        *height = h;
    if (channels)
        *channels = ch;
    int dw = boxWidth, dh = boxHeight, dx = x, dy = y;
    if (mode == 1) {
        FitPictureInBox(w, h, boxWidth, boxHeight, &dw, &dh);
        dx = x + (boxWidth - dw) / 2;
        dy = y + (boxHeight - dh) / 2;
    }
    uint8_t* bits = nullptr;
    HBITMAP dib = CreatePictureDib(w, h, &bits);
    if (!dib) {
        ErrorBox(gMainWindow, "PNGcreateDibsection bitmap error");
    } else {
        // The copy takes biSizeImage bytes, so the decoded pixels must already have the DIB's row
        // padding, at one byte a pixel. The same layout gives cacheBytes below.
        std::memcpy(bits, pixels, gDibInfo256.bmiHeader.biSizeImage);
        BlitDib(dc, dib, dx, dy, dw, dh, w, h);
        DeleteObject(dib);
    }
    // The entry takes over the pixels, so they must not be freed here, and gPictureCacheBytes
    // grows by the same amount. This happens even when the DIB could not be made, so the decoding
    // is not repeated.
    if (e && !e->cacheData) {
        e->cacheData = pixels;
        e->cacheBytes = (uint32_t)(DibStride(w) * h);
        e->picWidth = (uint16_t)w;
        e->picHeight = (uint16_t)h;
        e->picInfo1 = (uint16_t)bpp;
        e->picInfo2 = (uint16_t)ch;
        gPictureCacheBytes += e->cacheBytes;
    } else if (!e) {
        MemFree(pixels);
    }
}

namespace {

HBITMAP LoadImageOfKind(const char* name, int flags, int kind)
{
    // gLoadedImageBitmap holds one image at a time, so the former one is released before the next
    // is loaded. Flag 0x8000 takes name as a resource and overrides kind; without it name is a
    // file.
    FreeLoadedImage();
    if (flags & 0x8000)
        gLoadedImageBitmap = LoadBitmap(GetProgramInstance(), name);
    else if (kind == IMAGE_FILE_PCX)
        readimage(nullptr, IMAGE_FILE_PCX, 0, 1, name, 0, nullptr, nullptr, nullptr, nullptr);
    else if (kind == IMAGE_FILE_BMP) {
        gPreviewKind = 0;
        LoadBmpDib(nullptr, name, 1, 0, nullptr, nullptr, nullptr, nullptr);
    }
    return gLoadedImageBitmap;
}

}  // namespace

int DrawImageInRect(HWND, HDC dc, int flags, const char* name, int kind, int top, int left, int bottom, int right)
{
    HBITMAP bitmap = LoadImageOfKind(name, flags, kind);
    if (!bitmap)
        return 0;
    RECT area{left, top, right, bottom};
    // The mask strips 0x8000, 0x0300 and 0x0010, so 0x8011 leaves mode 1.
    int mode = flags & 0x7cef;
    if (mode == 4 || (flags & 0x10)) {
        BITMAP bm{};
        GetObject(bitmap, sizeof bm, &bm);
        RECT source{0, 0, bm.bmWidth, std::abs(bm.bmHeight)};
        StretchBitmapToRect(dc, IMAGE_KIND_PLAIN, &area, bitmap, &source, gMapPalette, flags & 0x10, -1);
    } else {
        DrawBitmapFitted(dc, kind, mode, bitmap, &area, SRCCOPY, 0, 0);
    }
    FreeLoadedImage();
    return 1;
}

// Unlike in DrawImageInRect, 0x10 centres the image here and does not stretch it; mode 4 does the
// stretching over the client area. 0x100 and 0x200 limit the width and height to the client area
// before centring.
int DrawImageInWindow(HWND window, int flags, const char* name, int kind, int x, int y)
{
    HBITMAP bitmap = LoadImageOfKind(name, flags, kind);
    if (!bitmap)
        return 0;
    RECT client;
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    int mode = flags & 0x7cef;
    BITMAP bm{};
    GetObject(bitmap, sizeof bm, &bm);
    if (mode == 4) {
        RECT source{0, 0, bm.bmWidth, std::abs(bm.bmHeight)};
        StretchBitmapToRect(dc, IMAGE_KIND_PLAIN, &client, bitmap, &source, gMapPalette, flags & 0x10, -1);
    } else {
        int w = bm.bmWidth, h = std::abs(bm.bmHeight);
        if (flags & 0x100)
            w = std::min(w, (int)client.right);
        if (flags & 0x200)
            h = std::min(h, (int)client.bottom);
        if (flags & 0x10)
            x = (client.right - w) / 2, y = (client.bottom - h) / 2;
        RECT dest{x, y, x + client.right, y + client.bottom};
        DrawBitmapFitted(dc, kind, mode | (flags & 0x300), bitmap, &dest, SRCCOPY, 0, 0);
    }
    ReleaseDC(window, dc);
    FreeLoadedImage();
    return 1;
}

// The 0x10 in these flags centres the icon, so the two zeros for x and y are replaced.
void ShowFlacIcon(HWND window) { DrawImageInWindow(window, 0x8011, "FLACIMAGE", IMAGE_KIND_PLAIN, 0, 0); }
void ShowFontIcon(HWND window) { DrawImageInWindow(window, 0x8011, "FONTIMAGE", IMAGE_KIND_PLAIN, 0, 0); }
void ShowJpgIcon(HWND window) { DrawImageInWindow(window, 0x8011, "JPGIMAGE", IMAGE_KIND_PLAIN, 0, 0); }
void ShowMusicIcon(HWND window) { DrawImageInWindow(window, 0x8011, "MUSICNOTE", IMAGE_KIND_PLAIN, 0, 0); }
void ShowOggIcon(HWND window) { DrawImageInWindow(window, 0x8011, "OGGSIMAGE", IMAGE_KIND_PLAIN, 0, 0); }
void ShowSoundIcon(HWND window) { DrawImageInWindow(window, 0x8011, "SOUNDNOTE", IMAGE_KIND_PLAIN, 0, 0); }

// --- the name lookups of the object editors ---

namespace {

// The name list wins over the directory, and its first match is taken. For a texture *index is 0,
// a filler and not an entry number, so callers must look at *kind first. On failure the outputs
// are -1 and 0.
int LookUpName(TextureNameEntry** names, int32_t count, const char* name, int32_t* index, int32_t* kind)
{
    *index = -1;
    *kind = 0;
    if (!name || !name[0] || std::strcmp(name, "-") == 0)
        return 0;
    for (int32_t i = 0; i < count; i++) {
        if (!LumpNamesEqual(names[i]->name, name))
            continue;
        *kind = names[i]->pictureKind;
        *index = *kind == NAME_KIND_TEXTURE ? 0 : names[i]->entryNumber;
        return 1;
    }
    WadEntry* e = FindLumpUsingNameIndex(gMasterDir, name, 0);
    if (!e)
        return 0;
    *index = (int32_t)(e - gMasterDir->entries);
    *kind = e->kind;
    return 1;
}

}  // namespace

int GetTextureSize(const char* name, int32_t* index, int32_t* kind)
{
    return LookUpName(gTextureNames, gTextureNameCount, name, index, kind);
}

int GetFlatSize(const char* name, int32_t* index, int32_t* kind)
{
    return LookUpName(gFlatNames, gFlatNameCount, name, index, kind);
}
