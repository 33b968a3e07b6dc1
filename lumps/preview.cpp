// preview.cpp - the preview pane and the renderers from a file.
#include "lumps/preview.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/appstate.h"
#include "common/controldisplay.h"
#include "common/controlsettings.h"
#include "common/dlgutils.h"
#include "common/gdidraw.h"
#include "common/gdires.h"
#include "common/messages.h"
#include "common/openpreview.h"
#include "platform/lebytes.h"
#include "core/clipboard.h"
#include "core/fileio.h"
#include "core/iwad.h"
#include "core/lumpread.h"
#include "core/lumps.h"
#include "core/memory.h"
#include "lumps/soundplay.h"
#include "lumps/thumbnail.h"
#include "lumps/openhook.h"
#include "pictures/lumpkinds.h"
#include "pictures/picboxes.h"
#include "pictures/picdisplay.h"
#include "pictures/picfiles.h"
#include "pictures/piclumps.h"
#include "platform/dialog.h"
#include "platform/window.h"

// Paints a preview from shared globals: the window procedure hands WM_PAINT to PaintPreviewWindow,
// which picks a level thumbnail, an entry of the listed WAD or a whole file. The patch, raw and
// IMGZ renderers take the same path: bytes read into memory, decoded into an 8-bit DIB, stretched
// into the client area, then captioned. Painting has side effects: it can start a sound, overwrite
// gPreviewKind and gSoundInfo, and create an edit control that the next paint destroys. The
// globals have to be set before the pane is invalidated, since they are read only at paint time.
WadSlot gPreviewSlot;
int32_t gPreviewListIndex = 0;
char gPreviewLevelName[12];
int32_t gPreviewFileSize = 0;
uint16_t gPreviewNoFileYet = 0;
uint16_t gPreviewTextOff = 0;
HWND gPreviewEdit = nullptr;
int32_t gPreviewFaceCounter = 0;

namespace {

// The setting is clamped because it indexes both the brush table and the palette index table: 99
// is used as 63, -1 as 0.
int PreviewBackColor() { return std::clamp<int>(gDisplayConfig.roleColors[ROLE_PREVIEW_BACK], 0, 63); }

void FillPreview(HDC dc, const RECT& r) { FillRect(dc, &r, gColorBrushes[PreviewBackColor()]); }

// The lump's bytes from stream, or from the file path; empty when they
// cannot all be read. A size the file does not hold is never allocated.
// Read while the pane is painted: a lump that cannot be read shows nothing.
std::vector<uint8_t> ReadLump(FILE* stream, const char* path, int32_t offset, int32_t size)
{
    std::vector<uint8_t> bytes;
    if (size <= 0 || offset < 0)
        return bytes;
    // The caller's stream wins over path and stays open; only a file opened here is closed below.
    FILE* f = stream ? stream : (path ? fopen(path, "rb") : nullptr);
    if (!f)
        return bytes;
    const int32_t fileSize = GetStreamSize(f, 1);
    // The sum is made in 64 bits: offset and size of 2000000000 each would wrap to a negative
    // number in 32 bits and pass the test. A negative file size, a failed measurement, reads
    // nothing.
    if (fileSize >= 0 && (int64_t)offset + size <= fileSize)
        ReadLumpInto(f, offset, size, &bytes, LUMP_READ_QUIET);
    if (!stream)
        fclose(f);
    return bytes;
}

// Stretches the DIB of a w x h picture into the client area (its middle
// half when the area is more than twice the picture each way).
void ShowDib(HWND window, HDC dc, HBITMAP dib, int w, int h)
{
    RECT client;
    GetClientRect(window, &client);
    RECT target = client;
    int cw = client.right - client.left, ch = client.bottom - client.top;
    // Both directions must exceed twice the picture. A 64 x 64 flat in a 200 x 160 pane gets the
    // middle 100 x 80; in a 128 x 160 pane the target stays the whole area, as 128 is not more
    // than 128.
    if (ch > 2 * h && cw > 2 * w) {
        target.left += cw / 4;
        target.right -= cw / 4;
        target.top += ch / 4;
        target.bottom -= ch / 4;
    }
    RECT source{0, 0, w, h};
    StretchBitmapToRect(dc, IMAGE_KIND_DIB8, &target, dib, &source, gMapPalette, 16, -1);
}

void Caption(HWND window, HDC dc, int widthLess, const char* text)
{
    RECT client;
    GetClientRect(window, &client);
    // The text is not measured: widthLess is the caller's estimate of its width. In a client area
    // 200 wide, 60 starts the text at x = 70.
    DrawTextBox(dc, client.left + (client.right - client.left - widthLess) / 2, client.bottom - 20, 15, "%s", text);
}

void DrawFace(HWND window, const RECT& r)
{
    char name[16];
    snprintf(name, sizeof name, "VOSKFACE%d", (int)(gPreviewFaceCounter % 3));
    DrawImageInWindow(window, 0x8000 | FIT_NATURAL, name, IMAGE_KIND_PLAIN, r.left + (r.right - r.left) / 2 - 12,
                      r.top + (r.bottom - r.top) / 2 - 14);
}

// Lines of a description from the pane's top, 20 pixels apart; a line
// that a narrow pane (the open dialog's) would cut goes on between its
// words.
void DrawLines(HDC dc, const RECT& r, const std::vector<std::string>& lines)
{
    int y = r.top + 20;
    for (const std::string& line : lines) {
        // The right edge is kept at least one pixel past the left one: a pane 20 wide would
        // otherwise give a box from 20 to 16.
        RECT box{r.left + 20, y, std::max(r.right - 4, r.left + 21), r.bottom};
        int height = DrawText(dc, line.c_str(), -1, &box, DT_WORDBREAK | DT_NOPREFIX);
        // DrawText returns the height it used, so a line wrapped to 45 pixels moves the next one
        // down by 49, while one of 13 pixels still moves it by 20.
        y += std::max(height + 4, 20);
    }
}

// The two lines of a sound's description.
void DrawSoundLines(HDC dc, const RECT& r, const char* first, int32_t size)
{
    // first is a format string that must take the rate, the size and the block alignment, in that
    // order and as int, int and short. The values come from gSoundInfo, which has to describe this
    // sound already.
    DrawLines(dc, r,
              {FormatText(first, (int)gSoundInfo.rate, (int)size, (short)gSoundInfo.blockAlign),
               FormatText("Type=%hd, bits=%hd, channels=%hd, sample=%d", (short)gSoundInfo.formatTag,
                          (short)gSoundInfo.bits, (short)gSoundInfo.channels, (int)gSoundInfo.dataSize)});
}

// A file of no kind the pane shows: a BMP whose header is not read says
// so, anything else shows as text or hex (nothing with the text view off).
void ShowPlainFile(HWND window, HDC dc, const RECT& r, const char* path, int32_t size)
{
    const std::string header = BmpHeaderNotRead(path);
    if (!header.empty())
        DrawLines(dc, r, {header, gBmpHeaderReadLine});
    else if (!gPreviewTextOff)
        ShowLumpAsText(window, dc, &gPreviewEdit, 0, 0, 0, path, 0, size);
}

}  // namespace

int ReadSoundFormat(FILE* stream, const char* path, int32_t offset, int32_t size, int32_t kind, SoundInfo* info)
{
    const bool doom = kind == LUMP_KIND_DOOMSOUND;
    // The lump must hold at least the header that is read: 8 bytes for a Doom sound, 44 for a
    // WAVE. Whenever 0 is returned, *info keeps what it held before.
    if ((!doom && kind != LUMP_KIND_WAVE) || size < (doom ? 8 : 44))
        return 0;
    std::vector<uint8_t> h = ReadLump(stream, path, offset, doom ? 8 : 44);
    if (h.empty())
        return 0;
    auto u16 = [&h](int at) { return LeU16(&h[at]); };
    // The WAVE offsets below fit the plain 44-byte header, with the format chunk first and the
    // data chunk right behind it (its length at 40). The chunk names are not compared here; the
    // caller's kind decides how the bytes are read.
    auto i32 = [&h](int at) { return LeI32(&h[at]); };
    // A Doom sound: format 3, its rate, its sample count; 8-bit mono.
    if (doom)
        *info = SoundInfo{1, u16(2), 1, i32(4), 1, 8};
    else
        *info = SoundInfo{u16(20), i32(24), u16(22), i32(40), u16(32), u16(34)};
    return 1;
}

int DrawGameTitlePicture(HWND window, HDC dc)
{
    const char* title = gGameKind == 1 || gGameKind == 2   ? "M_DOOM"
                        : gGameKind == 3 || gGameKind == 4 ? "M_HTIC"
                        : gGameKind == 5                   ? "M_STRIFE"
                                                           : nullptr;
    // Other game kinds have no title picture here; 0 tells the caller that nothing was drawn.
    if (!title)
        return 0;
    RECT r;
    GetClientRect(window, &r);
    // The pane was filled: no earlier picture is left to erase.
    gLastBlitRect.left = -1;
    return DisplayTexture(window, dc, 1, r.left, r.top, r.right, r.bottom, nullptr, nullptr, nullptr, title, -1, 1, 0,
                          nullptr, gDisplayConfig.colorPaletteIndex[PreviewBackColor()], 1) == 1;
}

void DestroyWindowIfOpen(HWND* window)
{
    // Clearing the caller's handle makes a second call do nothing, so each paint can start with
    // this without knowing whether a text view exists.
    if (window && *window) {
        DestroyWindow(*window);
        *window = nullptr;
    }
}

LRESULT PreviewClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // PaintPreviewWindow calls BeginPaint, which validates the window; without that the system
    // would keep sending WM_PAINT.
    case WM_PAINT: PaintPreviewWindow(window); return 0;
    case WM_LBUTTONUP: PostPreviewClick(); return 0;
    // Win32 sends a double click only to a class with the CS_DBLCLKS style, and the button-up of
    // the first click comes before it, so a click has been posted by the time OK is.
    case WM_LBUTTONDBLCLK: PostPreviewOk(); return 0;
    case WM_RBUTTONUP: PostPreviewCancel(); return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void PaintPreviewWindow(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    // The text view is a child window lying over the pane. It goes before anything is drawn, since
    // most branches below make no new one and it would cover their picture.
    DestroyWindowIfOpen(&gPreviewEdit);
    // The old palette and font are kept so that both can be selected back before EndPaint gives up
    // the device context.
    HPALETTE oldPalette = SelectPalette(dc, gMapPalette, 0);
    HGDIOBJ oldFont = SelectObject(dc, gSmallFont);
    SetBkMode(dc, TRANSPARENT);
    RECT r;
    GetClientRect(window, &r);
    // Tested first, so the idle face shows whatever gPreviewKind holds.
    if (gPreviewNoFileYet) {
        FillPreview(dc, r);
        DrawTextLine(dc, r.left + 20, r.bottom - 20, "%s", gPreviewPath);
        gPreviewFaceCounter++;
        DrawFace(window, r);
    } else if (gPreviewKind >= 1 && gPreviewKind <= 4) {
        if (gClipboardViewMode == 1 || gClipboardViewMode == 2) {
            ObjectSet* set = gClipboardViewMode == 1 ? gCopyBuffer : gPasteBuffer;
            FillPreview(dc, r);
            DrawLevelThumbnail(dc, r.left, r.top, r.right, r.bottom, set, "MAP01",
                               gDisplayConfig.roleColors[RoleSlot(122)], gDisplayConfig.roleColors[RoleSlot(124)], 0,
                               1);
        } else if (!gPreviewShowsLevel) {
            FillPreview(dc, r);
            const char* text = ShowWadFileLevelThumbnail(dc, r.left, r.top, r.right, r.bottom, gPreviewLevelName, 0);
            HWND parent = GetParent(window);
            // The thumbnail call's text goes to control 53 of the hosting dialog; a pane without a
            // parent shows the drawing alone.
            if (parent)
                SetDlgItemText(parent, 53, text);
        } else {
            char name[9];
            // A lump name has at most 8 characters and may lack a terminator; the precision stops
            // the copy there and the ninth byte holds the null.
            snprintf(name, sizeof name, "%.8s", gPickedLevelName);
            // The level thumbnail is tried first; only when it reports 0 is the pane filled and
            // the entry shown by its own kind.
            if (!ShowOpenWadLevelThumbnail(window, dc, name)) {
                FillPreview(dc, r);
                PreviewPwadLump(window, dc, name);
            }
        }
    } else {
        FillPreview(dc, r);
        const char* path = gPreviewPath;
        int32_t size = gPreviewFileSize;
        switch (gPreviewLumpKind) {
        case LUMP_KIND_LUMP: ShowPlainFile(window, dc, r, path, size); break;
        case LUMP_KIND_FLAT:
        case LUMP_KIND_SCREEN:
        case LUMP_KIND_SHORT_SCREEN:
        case LUMP_KIND_RAW_SIZED: DrawRawFromFile(window, dc, 1, nullptr, path, 0, size, 1, gPreviewLumpKind); break;
        case LUMP_KIND_PIC: DrawPatchFromFile(window, dc, 1, nullptr, path, 0, size); break;
        case LUMP_KIND_DOOMSOUND:
            // This fills gSoundInfo from the file's header, so it must come before DrawSoundLines,
            // which prints from there.
            ReadSoundFormat(nullptr, path, 0, size, gPreviewLumpKind, &gSoundInfo);
            DrawSoundLines(dc, r, "LMP Doom SND %d Hz, size=%d, align=%hd", size);
            ShowSoundIcon(window);
            break;
        case LUMP_KIND_WAVE:
            ReadSoundFormat(nullptr, path, 0, size, gPreviewLumpKind, &gSoundInfo);
            DrawSoundLines(dc, r, "LMP WAV %d Hz, size=%d, align=%hd", size);
            ShowSoundIcon(window);
            break;
        case LUMP_KIND_MUS:
            DrawTextLine(dc, r.left + 20, r.top + 20, "LMP MUS size=%d", (int)size);
            ShowMusicIcon(window);
            break;
        case LUMP_KIND_MIDI:
            DrawTextLine(dc, r.left + 20, r.top + 20, "LMP MIDI size=%d", (int)size);
            ShowMusicIcon(window);
            break;
        case LUMP_KIND_PCX:
        case LUMP_KIND_BMP: {
            int fileKind = gPreviewLumpKind == LUMP_KIND_PCX ? IMAGE_FILE_PCX : IMAGE_FILE_BMP;
            BITMAPINFOHEADER header{};
            int16_t bitsPerPixel = 0;
            // This first load only supplies the size and depth for the caption. Its image is freed
            // at once, and DrawImageInWindow is given the path to draw from.
            bool read = readimage(window, fileKind, 0, 1, path, 0, &header, nullptr, &bitsPerPixel, nullptr) != nullptr;
            FreeLoadedImage();
            // biHeight is negative for a BMP stored top row first, hence the absolute value in the
            // caption.
            if (read && DrawImageInWindow(window, 4 | 0x10, path, fileKind, 0, 0))
                DrawTextBox(dc, r.right / 2 - 30, r.bottom - 20, 15, "%4d x %-4d (%hd)", (int)header.biWidth,
                            (int)std::abs(header.biHeight), bitsPerPixel);
            break;
        }
        case LUMP_KIND_IMGZ: DrawImgzFromFile(window, dc, 1, nullptr, path, 0, size); break;
        case LUMP_KIND_PNG: DrawPngFromFile(window, dc, 1, nullptr, path, 0, size); break;
        case LUMP_KIND_FLAC: ShowFlacIcon(window); break;
        case LUMP_KIND_FONT: ShowFontIcon(window); break;
        case LUMP_KIND_OGG: ShowOggIcon(window); break;
        case LUMP_KIND_JPEG: ShowJpgIcon(window); break;
        }
    }
    SelectObject(dc, oldFont);
    SelectPalette(dc, oldPalette, 0);
    EndPaint(window, &ps);
}

int PreviewPwadLump(HWND window, HDC dc, const char* pickedName)
{
    // A sound or song of the selection plays by itself.
    AutoPlayScope autoPlay;
    DestroyWindowIfOpen(&gPreviewEdit);
    WadEntry* entries = gPreviewSlot.entries;
    int32_t count = gPreviewSlot.entryCount;
    if (!entries || count < 1)
        return 1;
    // Turns the list item into a directory index by walking the entries and skipping a level's
    // lumps in one step. With item 1 picked and a level of 11 entries at 0, the first round adds
    // 10 to i, the loop adds one more, and item 1 is found at entry 11.
    int32_t at = -1, item = 0;
    for (int32_t i = 0; i < count; i++) {
        // Items as the dialog lists them: unprintable names are not listed.
        if ((unsigned char)entries[i].name[0] <= 0x1F)
            continue;
        if (item == gPreviewListIndex) {
            at = i;
            break;
        }
        int group = 1;
        if (LevelLumpCount(&entries[i], i, count, &group) > 0 && group > 1)
            i += group - 1;
        item++;
    }
    // An index past the last item falls back to entry 0, and the shared index is reset to match.
    if (at < 0) {
        gPreviewListIndex = 0;
        at = 0;
    }
    const WadEntry& e = entries[at];
    FILE* stream = gPreviewSlot.stream;
    // 4 stands unless a case below sets 1 for a picture, 2 for a sound or 3 for music. Each of
    // these stays within 1 to 4, so the next paint still takes the branch that leads here.
    gPreviewKind = 4;
    char kindName[8] = "LMP";
    int32_t kind = 0;
    // The entry's name is not passed on: the kind is judged from the stream at its offset and
    // size.
    DetectLumpKind(stream, e.offset, e.size, kindName, &kind, nullptr, nullptr, nullptr, LUMP_READ_QUIET);
    // Entry 11 named DEMO1, at offset 4096 with 512 bytes and kind name LMP, reads "0011 DEMO1 LMP
    // org=4096 512".
    char caption[96];
    snprintf(caption, sizeof caption, "%04d %.8s %s org=%d %d", (int)at, pickedName ? pickedName : "", kindName,
             (int)e.offset, (int)e.size);
    SetOpenPreviewCaption(caption);
    RECT r;
    GetClientRect(window, &r);
    switch (kind) {
    case LUMP_KIND_WAD: break;
    case LUMP_KIND_FLAT:
    case LUMP_KIND_SCREEN:
    case LUMP_KIND_SHORT_SCREEN:
    case LUMP_KIND_RAW_SIZED:
        gPreviewKind = 1;
        DrawRawFromFile(window, dc, 1, stream, nullptr, e.offset, e.size, 1, kind);
        break;
    case LUMP_KIND_PIC:
        gPreviewKind = 1;
        DrawPatchFromFile(window, dc, 1, stream, nullptr, e.offset, e.size);
        break;
    case LUMP_KIND_DOOMSOUND:
        gPreviewKind = 2;
        // The stop has to come before the play call; after it, it would silence the sound just
        // started. The same order holds for the other sound and music cases.
        StopAllSounds();
        PlayDoomSoundLump(window, stream, e.offset, e.size, 1);
        DrawSoundLines(dc, r, "PWAD Sound  %d Hz, size=%d, align=%hd", e.size);
        break;
    case LUMP_KIND_WAVE:
        gPreviewKind = 2;
        StopAllSounds();
        PlayWavLump(window, stream, nullptr, e.offset, e.size, 1);
        DrawSoundLines(dc, r, "PWAD WAV  %d Hz, size=%d, align=%hd", e.size);
        break;
    case LUMP_KIND_MUS:
        gPreviewKind = 3;
        DrawTextLine(dc, r.left + 20, r.top + 40, "PWAD MUS size=%d", (int)e.size);
        ShowMusicIcon(window);
        StopAllSounds();
        PlayMusLump(window, stream, e.offset, e.size);
        break;
    case LUMP_KIND_MIDI:
        gPreviewKind = 3;
        DrawTextLine(dc, r.left + 20, r.top + 40, "PWAD MIDI size=%d", (int)e.size);
        ShowMusicIcon(window);
        StopAllSounds();
        PlayMidiLump(window, stream, nullptr, e.offset, e.size);
        break;
    case LUMP_KIND_IMGZ:
        gPreviewKind = 1;
        DrawImgzFromFile(window, dc, 1, stream, nullptr, e.offset, e.size);
        break;
    case LUMP_KIND_PNG: DrawPngFromFile(window, dc, 1, stream, nullptr, e.offset, e.size); break;
    case LUMP_KIND_FLAC: ShowFlacIcon(window); break;
    case LUMP_KIND_FONT: ShowFontIcon(window); break;
    case LUMP_KIND_OGG: ShowOggIcon(window); break;
    case LUMP_KIND_JPEG: ShowJpgIcon(window); break;
    // The text view opens gPreviewPath by itself instead of using the slot's stream, so that path
    // must name the same WAD as gPreviewSlot.
    default: ShowLumpAsText(window, dc, &gPreviewEdit, 0, 0, 0, gPreviewPath, e.offset, e.size); break;
    }
    return 1;
}

void DrawPatchFromFile(HWND window, HDC dc, uint16_t caption, FILE* stream, const char* path, int32_t offset,
                       int32_t size)
{
    std::vector<uint8_t> bytes = ReadLump(stream, path, offset, size);
    if (bytes.empty())
        return;
    RECT client;
    GetClientRect(window, &client);
    // The length is tested first because the checks after it read the header: 8 bytes of sizes and
    // offsets plus at least one 4-byte column offset. Bytes that fail show the BADIMAGE picture,
    // while a lump that could not be read has already returned with nothing drawn.
    if (bytes.size() < 12 || CheckPictureHeader(bytes.data(), (int32_t)bytes.size()) != PICTURE_VALID ||
        !CheckColumnOffsets(bytes.data(), (int32_t)bytes.size())) {
        DrawImageInRect(window, dc, 0x8000 | 4 | 0x10, "BADIMAGE", IMAGE_KIND_PLAIN, client.top + 8, client.left + 8,
                        client.bottom - 8, client.right - 8);
        return;
    }
    int w = LeU16(&bytes[0]), h = LeU16(&bytes[2]);
    uint8_t* bits = nullptr;
    HBITMAP dib = CreatePictureDib(w, h, &bits);
    if (!dib)
        return;
    // The DIB holds palette indices, so the pane's colour number is translated before it is handed
    // to the decoder.
    int back = gDisplayConfig.colorPaletteIndex[PreviewBackColor()];
    DecodePatchToDib(nullptr, w, h, bytes.data(), (int32_t)bytes.size(), (int32_t)gDibInfo256.bmiHeader.biSizeImage,
                     bits, 1, (uint16_t)back);
    ShowDib(window, dc, dib, w, h);
    DeleteObject(dib);
    if (caption) {
        char text[32];
        snprintf(text, sizeof text, "%4hd x %-4hd", (short)w, (short)h);
        Caption(window, dc, 60, text);
    }
}

void DrawRawFromFile(HWND window, HDC dc, uint16_t caption, FILE* stream, const char* path, int32_t offset,
                     int32_t size, uint16_t magnify, int32_t kind)
{
    std::vector<uint8_t> bytes = ReadLump(stream, path, offset, size);
    if (bytes.empty())
        return;
    // These sizes serve the screen kinds: 64000 bytes are 320 x 200, any other length is taken as
    // 320 x 158 (50560 bytes). The two kinds below replace them.
    int32_t w = 320, h = size == 64000 ? 200 : 158;
    const uint8_t* pixels = bytes.data();
    int32_t available = (int32_t)bytes.size();
    if (kind == LUMP_KIND_FLAT) {
        FlatSizeFromLumpSize(&w, &h, size);
    } else if (kind == LUMP_KIND_RAW_SIZED) {
        // This kind starts with its width and height as two 32-bit numbers; the pixels follow at
        // byte 8.
        if (bytes.size() < 8)
            return;
        w = LeI32(&bytes[0]);
        h = LeI32(&bytes[4]);
        pixels += 8;
        available -= 8;
        // Must come before the buffer is made: a negative size would turn into a huge unsigned
        // one. The limits keep the buffer at 4096 x 4096, or 16777216 bytes, at most.
        if (w < 1 || h < 1 || w > 4096 || h > 4096)
            return;
    }
    // Only the pixels the lump holds are copied; the rest stays blank.
    std::vector<uint8_t> raw((size_t)w * (size_t)h, 0);
    // A lump that declares 64 x 64 but holds 1000 pixels fills 1000 of the 4096 bytes; pixels
    // beyond the declared size are ignored.
    memcpy(raw.data(), pixels, (size_t)std::min<int64_t>(available, (int64_t)raw.size()));
    uint8_t* bits = nullptr;
    HBITMAP dib = CreatePictureDib(w, h, &bits);
    if (!dib)
        return;
    // A plain memcpy would not do: DIB rows are padded to a multiple of 4 bytes, so a picture 30
    // wide takes 32 bytes a row.
    CopyRawToDib(w, h, raw.data(), 0, bits, 1);
    ShowDib(window, dc, dib, w, h);
    DeleteObject(dib);
    if (caption) {
        char text[32];
        snprintf(text, sizeof text, "%4hd x %-4hd", (short)w, (short)h);
        Caption(window, dc, 70, text);
    }
    (void)magnify;
}

void DrawImgzFromFile(HWND window, HDC dc, uint16_t caption, FILE* stream, const char* path, int32_t offset,
                      int32_t size)
{
    if (size < 25)
        return;
    std::vector<uint8_t> bytes = ReadLump(stream, path, offset, size);
    if (bytes.empty())
        return;
    int16_t w = 0, h = 0;
    uint8_t compression = 0;
    uint8_t* raw = DecodeImgzBytes(bytes.data(), (int32_t)bytes.size(), &w, &h, &compression);
    if (!raw)
        return;
    uint8_t* bits = nullptr;
    // A failed DIB does not return early here, because the decoded buffer belongs to this function
    // and must still reach MemFree.
    HBITMAP dib = CreatePictureDib(w, h, &bits);
    if (dib) {
        CopyRawToDib(w, h, raw, 0, bits, 1);
        ShowDib(window, dc, dib, w, h);
        DeleteObject(dib);
        if (caption) {
            char text[40];
            snprintf(text, sizeof text, "%4hd x %-4hd %02x", w, h, compression);
            Caption(window, dc, 70, text);
        }
    }
    MemFree(raw);
}

void DrawPngFromFile(HWND window, HDC dc, uint16_t caption, FILE* stream, const char* path, int32_t offset,
                     int32_t size)
{
    FILE* f = stream ? stream : (path ? fopen(path, "rb") : nullptr);
    if (!f)
        return;
    RECT client;
    GetClientRect(window, &client);
    int16_t w = 0, h = 0, channels = 0;
    DrawPngLump(dc, -1, f, offset, size, 0, 0, client.right, client.bottom, &w, &h, &channels, 1);
    if (!stream)
        fclose(f);
    // w starts at 0, so a PNG for which the call reports no size gets no caption.
    if (caption && w > 0) {
        char text[40];
        snprintf(text, sizeof text, "%4hdx%-4hd (%hd)", w, h, channels);
        Caption(window, dc, 60, text);
    }
}

// Reads up to 60000 bytes, judges from the first 128 whether they are text, then fills a new edit
// control with the text or a hex dump. The control is left in *edit for the caller's next paint to
// destroy. When the file cannot be opened or offset lies outside it, *edit stays null and nothing
// is drawn.
void ShowLumpAsText(HWND window, HDC dc, HWND* edit, int, int, int, const char* path, int32_t offset, int32_t size)
{
    DestroyWindowIfOpen(edit);
    // The open dialog's pane shows whatever name was typed: a FIFO is not
    // opened.
    FILE* f = path && CheckRegularFile(path, nullptr) == 1 ? fopen(path, "rb") : nullptr;
    if (!f)
        return;
    fseek(f, 0, SEEK_END);
    long fileSize = ftell(f);
    if (offset < 0 || offset >= fileSize) {
        fclose(f);
        return;
    }
    // The size is cut to what the file holds: 5000 bytes claimed at offset 9000 of a 10000-byte
    // file become 1000.
    size = (int32_t)std::min<long>(size, fileSize - offset);
    int32_t shown = std::min<int32_t>(size, 60000);
    // The pane's paint reads quietly: bytes it cannot read show as none.
    std::vector<uint8_t> bytes;
    ReadLumpInto(f, offset, std::max(shown, 0), &bytes, LUMP_READ_QUIET);
    fclose(f);
    int looked = (int)std::min<size_t>(bytes.size(), 128), printable = 0, other = 0;
    for (int i = 0; i < looked; i++) {
        uint8_t c = bytes[(size_t)i];
        if ((c >= 32 && c <= 126) || c == 9 || c == 10 || c == 13)
            printable++;
        else
            other++;
    }
    // Of 128 bytes looked at, at most 25 may be unprintable (25 * 5 = 125; 26 gives 130). With no
    // bytes the middle test, 0 < 0, fails, so an empty lump takes the hex branch and writes no
    // line.
    bool text = other * 5 <= looked && other < printable && printable * 5 >= looked;

    HGDIOBJ oldFont = SelectObject(dc, gFontFixed2);
    SIZE letter{8, 14};
    GetTextExtentPoint32(dc, "W", 1, &letter);
    SelectObject(dc, oldFont);
    // At least 1, since the pane's height is divided by it. A letter 16 high gives 14, so a pane
    // of 205 fits 14 lines, 196 pixels, and the view starts at y = 4.
    int lineHeight = std::max<int>(letter.cy - 2, 1);
    RECT r;
    GetClientRect(window, &r);
    FillRect(dc, &r, gSysFaceBrush);
    // Whole lines that fit the pane: the view and its scroll bars lie
    // inside it.
    int height = std::max((int)(r.bottom / lineHeight), 1) * lineHeight;
    *edit = CreateWindowEx(WS_EX_CLIENTEDGE, WC_EDIT, "",
                           WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                               ES_AUTOHSCROLL | ES_NOHIDESEL,
                           0, (r.bottom - height) / 2, r.right, height, window, nullptr, nullptr, nullptr);
    if (!*edit)
        return;
    SendMessage(*edit, WM_SETFONT, (WPARAM)gFontFixed2, 0);
    SendMessage(*edit, EM_LIMITTEXT, 65535, 0);
    int limit = std::clamp<int>(gEditorSettings.previewLineLimit, 16, 32000);
    std::string out;
    bool cut = false;
    // Lines end in LF alone: the platform's edit shows a CR as a character.
    if (text) {
        int lines = 0;
        for (uint8_t c : bytes) {
            // The count rises only at an LF: with a limit of 16 the sixteenth LF is still written
            // and the copy stops there.
            if (c == '\n' && ++lines >= limit) {
                out += '\n';
                cut = true;
                break;
            }
            // Other control characters, tabs too, become spaces. For a zero byte this is needed:
            // SetWindowText takes a C string and would end the text at it.
            if (c != '\r')
                out += c == '\n' ? '\n' : (c < 32 || c == 127) ? ' ' : (char)c;
        }
    } else {
        int lines = 0;
        size_t at = 0;
        // A dump line is 74 characters (6 for the offset, 48 for the bytes, 20 for the character
        // column and the LF), so the size test ends the dump after 811 lines, or 12976 bytes, when
        // the line limit allows that many.
        while (at < bytes.size() && lines < limit && out.size() < 60000) {
            char line[96];
            int n = snprintf(line, sizeof line, "%04X  ", (unsigned)at);
            // Places past the last byte are filled with three blanks, so the character column of a
            // short last line stays in place.
            for (size_t k = 0; k < 16; k++)
                n += at + k < bytes.size() ? snprintf(line + n, sizeof line - (size_t)n, "%02X ", bytes[at + k])
                                           : snprintf(line + n, sizeof line - (size_t)n, "   ");
            n += snprintf(line + n, sizeof line - (size_t)n, " |");
            for (size_t k = 0; k < 16; k++) {
                uint8_t c = at + k < bytes.size() ? bytes[at + k] : ' ';
                line[n++] = at + k >= bytes.size() ? ' ' : (c >= 32 && c <= 126) ? (char)c : '.';
            }
            line[n++] = '|';
            line[n++] = '\n';
            // The LF has overwritten the terminator that snprintf left, so the line is appended by
            // its length.
            out.append(line, (size_t)n);
            at += 16;
            lines++;
        }
        cut = at < bytes.size();
    }
    // Bytes past the first 60000 were never read, so the note is due for a larger lump even when
    // the loops above reached the end of what was read.
    if (cut || size > shown)
        out += "... partial list\n";
    SetWindowText(*edit, out.c_str());
    SendMessage(*edit, EM_SETSEL, 0, 0);
    // Destroying the old text view during a paint marks its area of the pane invalid again. Left
    // so, another WM_PAINT would follow, destroy the new view and build it once more, without end.
    ValidateRect(window, nullptr);
}
