// gfxpaste.cpp - importing graphics into the image reader and placing them
// on the open image with the pointer.
#include "gfxedit/gfxpaste.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/controldisplay.h"
#include "common/gdidraw.h"
#include "common/gdires.h"
#include "common/inputdialogs.h"
#include "core/memory.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "core/iwad.h"
#include "core/fileio.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "core/wadchoosers.h"
#include "core/wadread.h"
#include "gfxedit/gfxdoc.h"
#include "gfxedit/gfximageops.h"
#include "gfxedit/gfxeditor.h"
#include "mapview/inputpoll.h"
#include "pictures/lumpkinds.h"
#include "pictures/picdisplay.h"
#include "pictures/picfiles.h"
#include "pictures/picexport.h"
#include "pictures/piclumps.h"
#include "pictures/transform.h"
#include "platform/dialog.h"
#include "platform/gdi.h"

// Brings a graphic into the reader's image, gLoadedImageBitmap with gLoadedImageBits, and lets the
// mapper stamp it on the open document. The graphic comes from a chosen file, from a lump picked
// in the paste dialog or from a selected rectangle of the drawing window. It is held at screen
// scale, each image pixel being a block of magnification by magnification bytes. pasteDIB then
// follows the pointer, passes keys to ApplyPasteKey and writes to the document through
// StampGraphic. A source therefore has to fill the reader before pasteDIB runs, and both must use
// the same magnification.
int32_t gGfxPasteActive;
POINT gGfxPasteExtent;
// Nonzero asks readimage to remap the colours of an imported PCX or BMP file.
uint16_t gGfxAutoConvertBmp = 1;
// Outlives the dialog, so the next opening starts at the lump chosen last.
char gPasteLumpName[9];
int32_t gGfxShowTitlePicture = 1;

namespace {

// Rounds down for negative numbers too, where plain division rounds towards zero: -5 by 4 gives
// -((5 + 3) / 4) = -2 and -4 by 4 gives -1. b must be positive.
int FloorDiv(int64_t a, int64_t b) { return (int)(a >= 0 ? a / b : -((-a + b - 1) / b)); }

// The one test of what may be imported, shared by the WAD lump, the single file and the dialog's
// list.
int IsGraphicKind(int32_t kind)
{
    return kind == LUMP_KIND_FLAT || kind == LUMP_KIND_PIC || kind == LUMP_KIND_SCREEN ||
           kind == LUMP_KIND_SHORT_SCREEN || kind == LUMP_KIND_IMGZ;
}

// The graphic's pixels without the rows' padding, and back.
std::vector<uint8_t> CompactGraphic(int32_t w, int32_t h)
{
    // RecolorImage expects rows of exactly w bytes, while the DIB pads them to its stride; passing
    // the bits directly would slant the picture for widths that need padding.
    std::vector<uint8_t> out((size_t)w * h);
    const int32_t stride = DibStride(w);
    for (int32_t y = 0; y < h; y++)
        std::memcpy(&out[(size_t)y * w], gLoadedImageBits + (size_t)y * stride, (size_t)w);
    return out;
}

// The size must be that of the current reader image, for the stride is worked out from w and the
// bits are written without a further check.
void StoreGraphic(const std::vector<uint8_t>& pixels, int32_t w, int32_t h)
{
    const int32_t stride = DibStride(w);
    for (int32_t y = 0; y < h; y++)
        std::memcpy(gLoadedImageBits + (size_t)y * stride, &pixels[(size_t)y * w], (size_t)w);
}

// A new reader image of w x h with the game's colour table; its bits, or
// null.
uint8_t* NewReaderImage(int32_t w, int32_t h)
{
    // The previous graphic goes first, so pixels still needed must be copied before the call, and
    // after a failure there is no graphic at all.
    FreeLoadedImage();
    uint8_t* bits = nullptr;
    HBITMAP dib = CreatePictureDib(w, h, &bits);
    if (!dib || !bits) {
        if (dib)
            DeleteObject(dib);
        return nullptr;
    }
    gLoadedImageBitmap = dib;
    gLoadedImageBits = bits;
    return bits;
}

}  // namespace

// Tells whether the reader holds a usable graphic: both the bitmap and its bits must be there. On
// failure both sizes are 0. The size is in screen pixels, with the magnification already in it.
int GetGraphicSize(int32_t* width, int32_t* height)
{
    *width = *height = 0;
    if (!gLoadedImageBitmap || !gLoadedImageBits)
        return 0;
    BITMAP b{};
    if (!GetObject(gLoadedImageBitmap, sizeof b, &b) || b.bmWidth < 1 || b.bmHeight == 0)
        return 0;
    *width = b.bmWidth;
    *height = std::abs(b.bmHeight);
    return 1;
}

// Decides whether pixels of index t are left out of a stamp. They are drawn when t is itself the
// drawing colour, and also when the graphic holds nothing but t, since skipping would then leave
// nothing to stamp.
int StampSkipsTransparent(int t)
{
    int32_t w, h;
    if ((gDisplayConfig.drawColorIndex & 0xFF) == t || !GetGraphicSize(&w, &h))
        return 0;
    const int32_t stride = DibStride(w);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            if (gLoadedImageBits[(size_t)y * stride + x] != t)
                return 1;
    return 0;
}

// Reads the top-left byte of each m by m block, because the graphic is magnified and one block
// stands for one image pixel. At m 4 a graphic 64 wide covers 16 image pixels, and byte column 20
// lands on x0 + 5. Blocks that fall outside the image are passed over, so a graphic may overhang
// any edge.
void StampGraphic(int32_t x0, int32_t y0, int32_t m, int t, int skipTransparent)
{
    int32_t w, h;
    if (m < 1 || !GetGraphicSize(&w, &h))
        return;
    const int32_t stride = DibStride(w);
    for (int32_t j = 0; j < h; j += m)
        for (int32_t i = 0; i < w; i += m) {
            const int32_t x = x0 + i / m, y = y0 + j / m;
            uint8_t* p = GetImagePixel(x, y);
            if (!p)
                continue;
            const uint8_t v = gLoadedImageBits[(size_t)j * stride + i];
            // The pixel keeps its value but is still entered in the undo list, where restoring it
            // changes nothing.
            if (skipTransparent && v == t) {
                gGfxDoc.clean = 0;
                PushPixelUndo(x, y, *p);
                continue;
            }
            SetStrokePixel(x, y, v, 0);
        }
}

// Handles one key while a graphic is being placed. Returns 0 when the key did nothing, 1 when it
// was taken and the graphic has to be redrawn, 2 when the drawing window scrolled, and -1 when the
// graphic was lost for want of memory and placing must end.
int ApplyPasteKey(HWND owner, int key, int isChar, int32_t m, int t)
{
    int32_t w, h;
    if (!GetGraphicSize(&w, &h))
        return 0;
    // Virtual keys and characters share the same numbers, VK_DELETE for instance being the code of
    // '.', so the two are kept apart and only characters reach the operations further down.
    if (!isChar) {
        // The punctuation keys that gave no character act as their characters.
        switch (key) {
        case VK_OEM_COMMA: return ApplyPasteKey(owner, ',', 1, m, t);
        case VK_OEM_PERIOD: return ApplyPasteKey(owner, '.', 1, m, t);
        case VK_OEM_1: return ApplyPasteKey(owner, gShiftDown ? ':' : ';', 1, m, t);
        case VK_OEM_4: return ApplyPasteKey(owner, '[', 1, m, t);
        case VK_OEM_6: return ApplyPasteKey(owner, ']', 1, m, t);
        case VK_OEM_5: return ApplyPasteKey(owner, '\\', 1, m, t);
        default: break;
        }
        // Scrolling the drawing window under the graphic.
        int bar = -1;
        // Distances are screen pixels. An arrow moves by one image pixel and the other four keys
        // by eight, so at m 4 they scroll 4 and 32.
        int32_t delta = 0;
        switch (key) {
        case VK_PRIOR: bar = 1, delta = -8 * m; break;
        case VK_NEXT: bar = 1, delta = 8 * m; break;
        case VK_HOME: bar = 0, delta = -8 * m; break;
        case VK_END: bar = 0, delta = 8 * m; break;
        case VK_LEFT: bar = 0, delta = -m; break;
        case VK_RIGHT: bar = 0, delta = m; break;
        case VK_UP: bar = 1, delta = -m; break;
        case VK_DOWN: bar = 1, delta = m; break;
        default: return 0;
        }
        return ScrollDrawingWindow(gGfxDrawingWindow, bar, kGfxScrollByDelta, delta) ? 2 : 0;
    }
    const uint8_t* under = GetImagePixel(gGfxPointerPixel.x, gGfxPointerPixel.y);
    // The colour is picked from the open image under the pointer, not from the graphic; -1 means
    // that the pointer is off the image.
    const int picked = under ? *under : -1;
    const int drawColour = gDisplayConfig.drawColorIndex & 0xFF;
    // Works on a packed copy and writes it back. Width and height are captured by reference, so
    // the lambda follows the sizes held by this call.
    auto recolour = [&](int c, int n, int operation, int32_t value) {
        std::vector<uint8_t> px = CompactGraphic(w, h);
        SeedRandomOnce();
        RecolorImage(px.data(), c, n, operation, w, h, value);
        StoreGraphic(px, w, h);
    };
    // With the pointer off the image there is no colour to look for, so the graphic stays as it
    // was and 0 keeps the document from being marked.
    auto recolourPicked = [&](int n, int operation) {
        if (picked < 0)
            return 0;
        recolour(picked, n, operation, 0);
        return 1;
    };
    int marks = 0;
    switch (key) {
    case ',':
    case '.': TransformImage(owner, gLoadedImageBits, TRANSFORM_ROTATE, (int16_t)t, w, h); break;
    case ':': recolour(0, 0, 3, 0), marks = 1; break;
    case ';': recolour(0, 0, 2, 0), marks = 1; break;
    case 'C': marks = recolourPicked(drawColour, 0); break;
    case 'J': marks = recolourPicked(0, 1); break;
    case '[': marks = recolourPicked(0, 4); break;
    case ']': marks = recolourPicked(0, 5); break;
    case 'B':
    case 'Z': {
        int32_t v = gGfxFuzzValue;
        if (InputNumber(owner, key == 'B' ? "Blur Value" : "Fuzz Value", 1, std::max(1, h), &v)) {
            gGfxFuzzValue = v;
            recolour(t, 0, key == 'B' ? 7 : 6, v);
        }
        break;
    }
    case 'F': {
        // Fills the whole graphic with the drawing colour, transparent pixels included, which
        // makes a solid block of the same size.
        std::vector<uint8_t> px((size_t)w * h, (uint8_t)drawColour);
        StoreGraphic(px, w, h);
        break;
    }
    case 'X': TransformImage(owner, gLoadedImageBits, TRANSFORM_MIRROR, (int16_t)t, w, h); break;
    case 'Y': TransformImage(owner, gLoadedImageBits, TRANSFORM_FLIP, (int16_t)t, w, h); break;
    case '\\': {
        // Half of a side of 1 would be 0, and no bitmap can be made of that.
        if (w < 2 || h < 2)
            return 0;
        TransformImage(owner, gLoadedImageBits, TRANSFORM_HALVE, (int16_t)t, w, h);
        // The halved picture lies in the top-left quarter of the old bits. It is saved here
        // because NewReaderImage frees those bits. Odd sizes round down: 65 by 33 becomes 32 by
        // 16.
        std::vector<uint8_t> half((size_t)(w / 2) * (h / 2));
        const int32_t stride = DibStride(w);
        for (int32_t y = 0; y < h / 2; y++)
            std::memcpy(&half[(size_t)y * (w / 2)], gLoadedImageBits + (size_t)y * stride, (size_t)(w / 2));
        if (!NewReaderImage(w / 2, h / 2)) {
            OutOfMemoryBox(owner, "pasteDIB1");
            // The old graphic is already freed, so the caller has nothing left to place.
            return -1;
        }
        StoreGraphic(half, w / 2, h / 2);
        break;
    }
    default: return 0;
    }
    if (marks) {
        gGfxDoc.wholeImageChanged = 1;
        gGfxDoc.clean = 0;
    }
    return 1;
}

namespace {

// The graphic on the drawing window's screen at (x, y) with its dotted
// frame; the background copy put back first.
void ShowGraphicAt(HDC dc, HBITMAP background, int32_t x, int32_t y, int32_t w, int32_t h)
{
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ was = SelectObject(mem, background);
    BitBlt(dc, 0, 0, gGfxDrawingClient.right, gGfxDrawingClient.bottom, mem, 0, 0, SRCCOPY);
    // INT32_MIN as x means that only the background is wanted, which wipes the graphic off the
    // screen.
    if (x == INT32_MIN) {
        SelectObject(mem, was);
        DeleteDC(mem);
        return;
    }
    // Both bitmaps share one memory DC in turn; the first one is put back before the DC is
    // deleted, so that neither is still selected when it is freed.
    SelectObject(mem, gLoadedImageBitmap);
    BitBlt(dc, x, y, w, h, mem, 0, 0, SRCCOPY);
    SelectObject(mem, was);
    DeleteDC(mem);
    const uint8_t* c = gDisplayConfig.colors[15];
    HPEN pen = CreatePen(PS_DOT, 2, RGB(c[0], c[1], c[2]));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    Rectangle(dc, x, y, x + w, y + h);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void PutBackground(HBITMAP background)
{
    HDC dc = GetDC(gGfxDrawingWindow);
    ShowGraphicAt(dc, background, INT32_MIN, 0, 0, 0);
    ReleaseDC(gGfxDrawingWindow, dc);
}

}  // namespace

// Runs its own message loop until the mapper presses Escape or the right button, or clicks before
// the graphic was ever shown. Each left click stamps the graphic and starts another round with the
// same one, so it can be placed many times. The graphic stays in the reader afterwards. The result
// is 0 on every path and tells the caller nothing.
int pasteDIB(HWND window, int32_t m, int t)
{
    int32_t w, h;
    if (!GetGraphicSize(&w, &h)) {
        MessageWindow(window, MSGW_INFO | MSGW_CENTER_LINES, "Paste", "Nothing to Paste!", nullptr);
        return 0;
    }
    HWND draw = gGfxDrawingWindow;
    HWND main = gGfxEditorWindow ? gGfxEditorWindow : window;
    if (!draw || m < 1)
        return 0;
    const int skip = StampSkipsTransparent(t);
    std::snprintf(gGfxStatusText, sizeof gGfxStatusText, "Move graphic to location and click Left button");
    PaintStatusLine(main);
    // A copy of the window without the graphic. Each move blits it back first, which removes the
    // graphic from its last place.
    HBITMAP background = CaptureClientBitmap(draw);
    SetFocus(draw);
    gGfxPasteActive = 1;
    gMouseButtons = 0;
    // Keys act where the pointer is, also before it first moves.
    POINT pointer{}, at{INT32_MIN, INT32_MIN};
    GetCursorPos(&pointer);
    ScreenToClient(draw, &pointer);
    int shown = 0, ended = 0;
    MSG msg{};
    while (!ended) {
        while (!gMouseButtons) {
            // Set on each pass because a key may have halved the graphic. ShowPointerPosition
            // needs it to accept points left of and above the image.
            gGfxPasteExtent = POINT{w, h};
            WaitMessage();
            int32_t mx, my;
            const int key = PollInput(draw, &msg, 0, &mx, &my, &gMouseButtons);
            if (!msg.message)
                continue;
            const int isMouse = msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST;
            if (isMouse)
                pointer = DrawingPoint(msg);
            if (msg.message == WM_MOUSEMOVE) {
                ShowPointerPosition(main, pointer.x, pointer.y);
                SetCursor(gCursors[CUR_SELECT]);
            }
            if (key == VK_ESCAPE) {
                ended = 1;
                break;
            }
            // The snapping works on copies, so the true pointer position is kept for the next
            // message or for a scrolled view.
            int32_t sx = pointer.x, sy = pointer.y;
            // Where no position fits, the message has no further effect here, though a button it
            // reported still ends the inner loop.
            if (!SnapToImageGrid(&sx, &sy, w, h))
                continue;
            int changed = 0;
            // With the right button down the placing is about to end, so keys are ignored.
            if (key && !(gMouseButtons & 2)) {
                const int r = ApplyPasteKey(main, key, msg.message == WM_CHAR, m, t);
                if (r < 0) {
                    ended = 1;
                    break;
                }
                if (r == 2) {
                    // The view has scrolled, so the old copy shows the wrong part of the image and
                    // is replaced.
                    DeleteObject(background);
                    background = CaptureClientBitmap(draw);
                    // The view moved under the pointer: the point snaps anew.
                    sx = pointer.x, sy = pointer.y;
                    SnapToImageGrid(&sx, &sy, w, h);
                }
                // Halving makes a smaller graphic, and the snapping, the frame and the blit all
                // need the new size.
                if (r == 1)
                    GetGraphicSize(&w, &h);
                changed = r != 0;
            }
            // Leaves before drawing, so that a click stamps the graphic at the place where it was
            // last shown.
            if (gMouseButtons)
                break;
            // Positions are compared after snapping, so small moves that end on the same grid
            // point do not redraw. A changed graphic is redrawn even when the pointer rests.
            if (changed || sx != at.x || sy != at.y) {
                HDC dc = GetDC(draw);
                SelectPalette(dc, gMapPalette, 0);
                RealizePalette(dc);
                ShowGraphicAt(dc, background, sx, sy, w, h);
                ReleaseDC(draw, dc);
                at = POINT{sx, sy};
                shown = 1;
            }
        }
        // The graphic and its frame are wiped before either way out, leaving or stamping.
        PutBackground(background);
        if (ended || (gMouseButtons & 2) || !shown)
            break;
        int32_t mx, my;
        PollInput(draw, &msg, 0, &mx, &my, &gMouseButtons);
        // The top-left image pixel under the graphic's corner (left of or
        // above the image it is negative).
        const int32_t x0 = FloorDiv((int64_t)gGfxScrollX + at.x - gGfxImageRect.left, m);
        // With m 4, scroll 8, the corner at 10 and the image top at 20 the distance is -2, which
        // floors to row -1. Division towards zero would give row 0 and shift the stamp by one.
        const int32_t y0 = FloorDiv((int64_t)gGfxScrollY + at.y - gGfxImageRect.top, m);
        StampGraphic(x0, y0, m, t, skip);
        // Reset only now, because the position of the stamp was worked out from the old rectangle.
        gGfxImageRect = RECT{-1, -1, -1, -1};
        MagDib(draw, gGfxMagnification, t);
        DeleteObject(background);
        // The next round's background must contain the graphic just stamped, or the first move
        // would wipe it from the screen.
        background = CaptureClientBitmap(draw);
        DrainInputMessages();
        gMouseButtons = 0;
        // No real position equals this one, so the next message that snaps draws the graphic
        // again.
        at = POINT{INT32_MIN, INT32_MIN};
    }
    gGfxPasteActive = 0;
    gGfxPasteExtent = POINT{0, 0};
    if (background)
        DeleteObject(background);
    SetEditorTitle(main, 1);
    DrainInputMessages();
    gMouseButtons = 0;
    return 0;
}

// --- the sources of a graphic ---

HBITMAP ImportLumpFromWad(HWND owner, const char* path, const char* name, int16_t m)
{
    // The common way out for every refusal. It closes the stream when given one, so callers pass f
    // only while it is still open.
    auto notGraphic = [&](FILE* f) -> HBITMAP {
        if (f)
            std::fclose(f);
        char line[32];
        std::snprintf(line, sizeof line, "%.8s is not a graphic", name);
        MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, "Not a Graphic", line, "", path, nullptr);
        return nullptr;
    };
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return notGraphic(nullptr);
    WadDirectory dir;
    ReadWadDirectory(f, &dir);
    int32_t offset = -1, size = 0;
    // The first entry of that name, when it lies inside the file.
    for (size_t i = 0; i < dir.entries.size(); i++)
        if (LumpNamesEqual(dir.entries[i].name, name)) {
            if (dir.EntryInside(i)) {
                offset = dir.entries[i].offset;
                size = dir.entries[i].size;
            }
            break;
        }
    // An offset still at -1 means that the name was not found or that its first entry reaches
    // outside the file; later entries of the same name are not tried.
    if (offset < 0 || size < 13)
        return notGraphic(f);
    int32_t kind = 0;
    DetectLumpKind(f, offset, size, nullptr, &kind, nullptr, nullptr, nullptr);
    std::fclose(f);
    if (!IsGraphicKind(kind))
        return notGraphic(nullptr);
    FreeLoadedImage();
    HBITMAP dib = readgraphicDib(owner, kind, m, path, offset, size);
    // The reader's globals own the bitmap, so a caller must not delete the returned handle. On
    // failure the bits are cleared as well, and GetGraphicSize then reports no graphic.
    gLoadedImageBitmap = dib;
    if (!dib)
        gLoadedImageBits = nullptr;
    return dib;
}

// Chooses the reader by the first bytes of the file and not by its extension. A WAD needs a lump
// name; without one it falls through to the last branch and is judged as a single file. The result
// comes from what the reader holds at the end, so a failure in any branch, or a file that cannot
// be opened, gives 0.
int LoadImportFile(HWND owner, const char* path, const char* lumpName, int16_t m)
{
    FreeLoadedImage();
    uint8_t head[12] = {};
    int32_t size = 0;
    if (FILE* f = std::fopen(path, "rb")) {
        size = GetStreamSize(f, 0);
        // A file shorter than the header buffer counts as having no signature, so none of the
        // tests below matches a partial read.
        if (std::fread(head, 1, sizeof head, f) != sizeof head)
            std::memset(head, 0, sizeof head);
        std::fclose(f);
    }
    const int16_t remap = (int16_t)(gGfxAutoConvertBmp != 0);
    // A PCX file begins with the byte 10 and has a header of 128 bytes. One byte is weak evidence,
    // hence the check of the size too.
    if (head[0] == 10 && size >= 128)
        readimage(owner, IMAGE_FILE_PCX, remap, m, path, 1, nullptr, nullptr, nullptr, nullptr);
    else if (head[0] == 'B' && head[1] == 'M')
        readimage(owner, IMAGE_FILE_BMP, remap, m, path, 1, nullptr, nullptr, nullptr, nullptr);
    else if ((std::memcmp(head, "PWAD", 4) == 0 || std::memcmp(head, "IWAD", 4) == 0) && lumpName && lumpName[0])
        ImportLumpFromWad(owner, path, lumpName, m);
    else if (size >= 13) {
        char ext[8];
        int32_t kind = 0, fileSize = 0;
        DetectFileKind(path, &fileSize, ext, &kind);
        if (IsGraphicKind(kind)) {
            HBITMAP dib = readgraphicDib(owner, kind, m, path, 0, fileSize);
            gLoadedImageBitmap = dib;
            if (!dib)
                gLoadedImageBits = nullptr;
        }
    }
    int32_t w, h;
    return GetGraphicSize(&w, &h);
}

static void RepaintEditorWindows(HWND window)
{
    InvalidateRect(window, nullptr, 1);
    UpdateWindow(window);
    if (gGfxDrawingWindow) {
        InvalidateRect(gGfxDrawingWindow, nullptr, 1);
        UpdateWindow(gGfxDrawingWindow);
    }
}

void ImportGraphics(HWND window)
{
    FreeLoadedImage();
    char path[260] = {};
    // Cleared so that a lump name from an earlier dialog is not applied to the file chosen now.
    std::memset(gPickedLevelName, 0, sizeof gPickedLevelName);
    gPreviewKind = 0;
    const char* chosen = OpenInputFileDialog(window, "Select Image to Import", path, 259, 1230, gProject.graphicsDir);
    // The dialog's preview may have read pictures into the reader.
    FreeLoadedImage();
    if (!chosen)
        return;
    char picked[9];
    std::snprintf(picked, sizeof picked, "%.8s", gPickedLevelName);
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    const int loaded = LoadImportFile(window, path, picked, (int16_t)gGfxMagnification);
    // The windows must be whole again before pasteDIB copies the drawing window as its background,
    // or remains of the dialog would be copied with it.
    RepaintEditorWindows(window);
    SetCursor(old ? old : LoadCursor(nullptr, IDC_ARROW));
    if (loaded)
        pasteDIB(window, gGfxMagnification, gDisplayConfig.transparentIndex & 0xFF);
}

// Builds the graphic from a rectangle in drawing-window coordinates, one byte for each screen
// pixel, so it comes out magnified like the other sources. At magnification 4 an aligned 16 by 8
// rectangle holds 4 by 2 image pixels. Points off the image become transparent. Returns 0 for an
// empty rectangle or when memory runs out.
int MakeSelectionGraphic(const RECT& r)
{
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    if (w < 1 || h < 1)
        return 0;
    uint8_t* bits = NewReaderImage(w, h);
    if (!bits) {
        OutOfMemoryBox(gGfxEditorWindow, "selectDib1");
        return 0;
    }
    const int t = gDisplayConfig.transparentIndex & 0xFF;
    const int32_t stride = DibStride(w);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            const int32_t sx = r.left + x, sy = r.top + y;
            const int inside = sx >= gGfxImageRect.left && sx <= gGfxImageRect.right && sy >= gGfxImageRect.top &&
                               sy <= gGfxImageRect.bottom;
            const POINT p = ImagePixelAtPoint(sx, sy);
            const uint8_t* v = inside ? GetImagePixel(p.x, p.y) : nullptr;
            bits[(size_t)y * stride + x] = v ? *v : (uint8_t)t;
        }
    return 1;
}

// --- the dialog "PasteLump" ---

namespace {

// State of the one paste dialog, filled by WM_INITDIALOG and emptied by EndPasteDialog. The sorted
// list points into the records, so records must not be added or removed while it is in use.
struct PasteDialogState {
    std::vector<GfxListEntry> records;
    std::vector<const GfxListEntry*> sorted;
    int32_t selection = 0;
    int32_t index = -1;  // master index of the selected record
    // Kind of the lump the preview last managed to draw; 0 makes the import refuse.
    int32_t shownKind = 0;
    int32_t shownWidth = 0, shownHeight = 0;
    // Nonzero while typed text leads the choice. It also keeps the name box's change messages from
    // starting a search when the program sets the text itself.
    int editFocused = 0;
    int32_t savedMagnification = 1;
    char status[100] = {};
};
PasteDialogState sPaste;

// Sent by the preview to its dialog, which then shows the status text. No control notification is
// needed for it.
constexpr int kPreviewStatusCommand = 1537;

// Position and name must both agree. The position tells lumps of the same name apart, and the name
// guards against a selection that no longer fits; null when they disagree.
const GfxListEntry* SelectedRecord()
{
    for (const GfxListEntry* r : sPaste.sorted)
        if (r->position == sPaste.selection && strncasecmp(r->name, gPasteLumpName, 8) == 0)
            return r;
    return nullptr;
}

// Lists the graphics of all open files by looking at their contents, not at their names. Lumps
// that are too small, or whose slot is out of range or has no open stream, are left out.
void CollectGraphicLumps()
{
    sPaste.records.clear();
    sPaste.sorted.clear();
    const int32_t count = gMasterDirUsed;
    WadEntry* entries = gMasterDir->entries;
    for (int32_t i = 0; i < count; i++) {
        const WadEntry& e = entries[i];
        int group = 0;
        if (LevelLumpCount(&entries[i], i, count, &group) && group > 0) {
            // Steps over a level's lumps as a block. With a group of 11 at entry 20, i becomes 30
            // here and the loop goes on with 31.
            i += group - 1;
            continue;
        }
        if (e.size < 13 || e.ownerSlot < 0 || e.ownerSlot >= WAD_SLOT_TABLE_SIZE)
            continue;
        FILE* stream = gWadSlots[e.ownerSlot].stream;
        if (!stream)
            continue;
        int32_t kind = 0;
        DetectLumpKind(stream, e.offset, e.size, nullptr, &kind, nullptr, nullptr, nullptr);
        if (!IsGraphicKind(kind))
            continue;
        GfxListEntry r{};
        std::memcpy(r.name, e.name, 8);
        r.offset = e.offset;
        r.size = e.size;
        r.file = (uint16_t)e.ownerSlot;
        r.index = i;
        r.kind = kind;
        sPaste.records.push_back(r);
    }
    // Pointers are taken only once all records are in, because a growing vector moves its
    // elements.
    for (const GfxListEntry& r : sPaste.records)
        sPaste.sorted.push_back(&r);
    // The stable sort keeps lumps of the same name in directory order.
    std::stable_sort(sPaste.sorted.begin(), sPaste.sorted.end(),
                     [](const GfxListEntry* a, const GfxListEntry* b) { return strncasecmp(a->name, b->name, 8) < 0; });
}

// The record's lump as a new DIB magnified m, without the reader's warning
// about the transparent colour (the preview is painted often); null when
// it cannot be read.
HBITMAP ReadRecordDib(const GfxListEntry& r, int16_t m, uint8_t** bits)
{
    *bits = nullptr;
    // Only the index and the kind of the record are used; offset, size and owner come from the
    // master entry itself.
    if (r.index < 0 || r.index >= gMasterDirUsed)
        return nullptr;
    const WadEntry& e = gMasterDir->entries[r.index];
    uint8_t* bytes = ReadLumpBytes(&e, 0);
    if (!bytes)
        return nullptr;
    const int32_t size = e.size;
    int32_t w = 0, h = 0;
    uint8_t* raw = bytes;
    uint8_t* imgz = nullptr;
    if (r.kind == LUMP_KIND_PIC) {
        if (size >= kPictureHeaderBytes && CheckPictureHeader(bytes, size) == PICTURE_VALID)
            w = LeI16(bytes), h = LeI16(bytes + 2);
    } else if (r.kind == LUMP_KIND_IMGZ) {
        // An IMGZ lump is unpacked into a buffer of its own, so two buffers have to be freed at
        // the end.
        int16_t iw = 0, ih = 0;
        imgz = DecodeImgzBytes(bytes, size, &iw, &ih, nullptr);
        w = iw, h = ih, raw = imgz;
    } else {
        if (r.kind == LUMP_KIND_SCREEN)
            w = 320, h = 200;
        else if (r.kind == LUMP_KIND_SHORT_SCREEN)
            w = 320, h = 158;
        else
            FlatSizeFromLumpSize(&w, &h, size);
        // Raw pixels only as far as the lump has them.
        if ((int64_t)w * h > size)
            w = h = 0;
    }
    // An unknown size, a size beyond the lump or a failed unpacking leaves nothing to draw, and no
    // bitmap is made.
    const int mm = std::max<int>(m, 1);
    HBITMAP dib = w > 0 && h > 0 && raw ? CreatePictureDib(w * mm, h * mm, bits) : nullptr;
    int ok = 0;
    // The picture decoder takes the magnified size, while the raw copy takes the plain size and
    // magnifies by itself.
    if (dib && *bits)
        ok = r.kind == LUMP_KIND_PIC
                 ? DecodePatchToDib(nullptr, w * mm, h * mm, bytes, size, (int32_t)gDibInfo256.bmiHeader.biSizeImage,
                                    *bits, (int16_t)mm, gDisplayConfig.transparentIndex)
                 : CopyRawToDib(w, h, raw, 0, *bits, (int16_t)mm);
    MemFree(imgz);
    MemFree(bytes);
    // A bitmap that could not be filled is deleted here. One that is returned belongs to the
    // caller.
    if (!ok && dib) {
        DeleteObject(dib);
        dib = nullptr;
        *bits = nullptr;
    }
    return dib;
}

// Draws the DIB fitted into the client rectangle at most 3 times its size.
void DrawFitted(HDC dc, const RECT& c, HBITMAP dib, int32_t w, int32_t h)
{
    const double cw = c.right - c.left, ch = c.bottom - c.top;
    // The smallest factor wins, which keeps the proportions. A 64 by 128 picture in a 200 by 150
    // client gets min(3, 3.125, 1.171875), so it is drawn 75 by 150 and starts 62 pixels from the
    // left.
    const double s = std::min({3.0, cw / std::max(1, w), ch / std::max(1, h)});
    const int dw = std::max(1, (int)(w * s)), dh = std::max(1, (int)(h * s));
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ was = SelectObject(mem, dib);
    StretchBlt(dc, c.left + ((int)cw - dw) / 2, c.top + ((int)ch - dh) / 2, dw, dh, mem, 0, 0, w, h, SRCCOPY);
    SelectObject(mem, was);
    DeleteDC(mem);
}

}  // namespace

// Brings the list box, the stored position, gPasteLumpName and the master index into step. The
// text counts only while editFocused is set; otherwise, and when nothing matches, the current row
// stays.
void SelectPasteLumpByName(HWND dlg, const char* text)
{
    HWND list = GetDlgItem(dlg, 1216);
    char name[9] = {};
    std::snprintf(name, sizeof name, "%.8s", text ? text : "");
    for (int i = (int)std::strlen(name) - 1; i >= 0 && name[i] == ' '; i--)
        name[i] = 0;
    int at = (int)SendMessage(list, LB_GETCURSEL, 0, 0);
    if (sPaste.editFocused && name[0]) {
        // The exact name is tried first, so that a complete name is not taken for the beginning of
        // another.
        int found = (int)SendMessage(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)name);
        if (found < 0)
            found = (int)SendMessage(list, LB_FINDSTRING, (WPARAM)-1, (LPARAM)name);
        if (found >= 0)
            at = found;
    }
    // Without a selection the first row is taken.
    if (at < 0)
        at = 0;
    SendMessage(list, LB_SETCURSEL, (WPARAM)at, 0);
    sPaste.selection = at;
    char item[16] = {};
    if (SendMessage(list, LB_GETTEXT, (WPARAM)at, (LPARAM)item) > 0)
        std::snprintf(gPasteLumpName, sizeof gPasteLumpName, "%.8s", item);
    // Looked up only after the position and the name are both renewed, since SelectedRecord
    // compares the two.
    const GfxListEntry* r = SelectedRecord();
    sPaste.index = r ? r->index : -1;
    if (HWND preview = GetDlgItem(dlg, 1280))
        InvalidateRect(preview, nullptr, 1);
}

static void PaintPastePreview(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT c;
    GetClientRect(window, &c);
    const int back = std::clamp<int>(gDisplayConfig.roleColors[ROLE_PREVIEW_BACK], 0, 63);
    FillRect(dc, &c, gColorBrushes[back]);
    SelectPalette(dc, gMapPalette, 0);
    RealizePalette(dc);
    HWND dlg = GetParent(window);
    const GfxListEntry* r = SelectedRecord();
    int drawn = 0;
    if (r) {
        uint8_t* bits = nullptr;
        HBITMAP dib = ReadRecordDib(*r, 1, &bits);
        BITMAP b{};
        if (dib && GetObject(dib, sizeof b, &b)) {
            DrawFitted(dc, c, dib, b.bmWidth, std::abs(b.bmHeight));
            sPaste.shownKind = r->kind;
            sPaste.shownWidth = b.bmWidth;
            sPaste.shownHeight = std::abs(b.bmHeight);
            // Lets the title picture appear once more the next time a lump cannot be drawn.
            gGfxShowTitlePicture = 1;
            drawn = 1;
        }
        if (dib)
            DeleteObject(dib);
        if (!drawn) {
            sPaste.shownKind = 0;
            const char* path = gWadSlots[r->file].name;
            std::snprintf(sPaste.status, sizeof sPaste.status, "%.8s not a graphic %-64.64s", r->name,
                          path ? path : "");
            // Posted and not sent, so the dialog changes its text after this painting is over.
            PostMessage(dlg, WM_COMMAND, kPreviewStatusCommand, 0);
        }
    }
    if (!drawn && gGfxShowTitlePicture) {
        const char* title = gGameKind >= 5 ? "M_STRIFE" : gGameKind >= 3 ? "M_HTIC" : "M_DOOM";
        if (WadEntry* e = FindLump(gMasterDir, title, 0)) {
            // The name and position stay empty, for ReadRecordDib needs neither.
            GfxListEntry t{};
            t.index = (int32_t)(e - gMasterDir->entries);
            t.file = (uint16_t)e->ownerSlot;
            t.offset = e->offset;
            t.size = e->size;
            t.kind = LUMP_KIND_PIC;
            uint8_t* bits = nullptr;
            if (HBITMAP dib = ReadRecordDib(t, 1, &bits)) {
                BITMAP b{};
                if (GetObject(dib, sizeof b, &b))
                    DrawFitted(dc, c, dib, b.bmWidth, std::abs(b.bmHeight));
                DeleteObject(dib);
            }
        }
        // The title picture is drawn for one paint only; later paints without a drawable lump
        // leave the plain background.
        gGfxShowTitlePicture = 0;
    }
    EndPaint(window, &ps);
}

LRESULT PasteLumpClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PaintPastePreview(window);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void RegisterPasteLumpClass()
{
    WNDCLASS known;
    // The class stays registered between dialogs, and registering it a second time would fail.
    if (GetClassInfo(gInstance, "PasteLumpClass", &known))
        return;
    WNDCLASS wc{};
    wc.hInstance = gInstance;
    wc.lpfnWndProc = PasteLumpClassProc;
    wc.lpszClassName = "PasteLumpClass";
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClass(&wc);
}

static void EndPasteDialog(HWND dlg, intptr_t result)
{
    // Every way out of the dialog passes here, so the magnification found at opening is put back
    // whether or not a lump was imported.
    gGfxMagnification = sPaste.savedMagnification;
    gLastBlitRect.left = -1;
    // The pointers go before the records they point to. A record obtained earlier must not be used
    // after this call.
    sPaste.sorted.clear();
    sPaste.records.clear();
    EndDialog(dlg, result);
}

// "&Import": the shown lump, magnified, becomes the reader's graphic.
static void ImportShownLump(HWND dlg)
{
    HWND list = GetDlgItem(dlg, 1216);
    char item[16] = {};
    if (SendMessage(list, LB_GETTEXT, (WPARAM)sPaste.selection, (LPARAM)item) > 0)
        std::snprintf(gPasteLumpName, sizeof gPasteLumpName, "%.8s", item);
    const GfxListEntry* r = SelectedRecord();
    // A refusal leaves the dialog open and the reader untouched, so the mapper can choose again.
    if (!sPaste.shownKind || !r) {
        MessageWindow(dlg, MSGW_INFO | MSGW_CENTER_LINES, "No graphics found", "Not a graphics file", "",
                      "Happens for PWADS with multiple", "lumps, but you didn't select one", "Try again", nullptr);
        return;
    }
    FreeLoadedImage();
    uint8_t* bits = nullptr;
    // The preview reads its lump at size 1, so the lump is read again here at the magnification
    // the drawing window uses.
    HBITMAP dib = ReadRecordDib(*r, (int16_t)sPaste.savedMagnification, &bits);
    if (!dib) {
        OutOfMemoryBox(dlg, "pastedlg1");
    } else {
        gLoadedImageBitmap = dib;
        gLoadedImageBits = bits;
    }
    EndPasteDialog(dlg, dib ? 1 : 0);
}

intptr_t pastedlg(HWND dlg, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        sPaste.savedMagnification = gGfxMagnification;
        gLastBlitRect.left = -1;
        sPaste.shownKind = 0;
        sPaste.editFocused = 0;
        CollectGraphicLumps();
        // A name left from an earlier use is kept; only an empty one is replaced by the first name
        // in the list.
        if (!gPasteLumpName[0] && !sPaste.sorted.empty())
            std::snprintf(gPasteLumpName, sizeof gPasteLumpName, "%.8s", sPaste.sorted[0]->name);
        HWND list = GetDlgItem(dlg, 1216);
        for (size_t i = 0; i < sPaste.sorted.size(); i++) {
            char name[9];
            std::snprintf(name, sizeof name, "%.8s", sPaste.sorted[i]->name);
            const int at = (int)SendMessage(list, LB_ADDSTRING, 0, (LPARAM)name);
            // The row returned by the list box ties the record to it. The cast is sound because
            // the records themselves are not const, only the sorted view of them.
            const_cast<GfxListEntry*>(sPaste.sorted[i])->position = at;
        }
        gGfxShowTitlePicture = 1;
        SendMessage(list, LB_SETCURSEL, 0, 0);
        char current[9];
        std::snprintf(current, sizeof current, "%s", gPasteLumpName);
        // Set for this one call so that the remembered name is searched for, and cleared before
        // the name box is filled, whose change message would otherwise search again.
        sPaste.editFocused = 1;
        SelectPasteLumpByName(dlg, current);
        sPaste.editFocused = 0;
        SetDlgItemText(dlg, 167, gPasteLumpName);
        POINT p{118, 40};
        ClientToScreen(dlg, &p);
        SetCursorPos(p.x, p.y);
        return 1;
    }
    case WM_RBUTTONUP: EndPasteDialog(dlg, 0); return 1;
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        switch (id) {
        case 167:
            if (code == EN_SETFOCUS || code == EN_KILLFOCUS) {
                sPaste.editFocused = code == EN_SETFOCUS;
            } else if (code == EN_CHANGE && sPaste.editFocused) {
                char text[16] = {};
                // The limit of 9 includes the closing zero, so at most 8 characters are read, the
                // length of a lump name.
                GetDlgItemText(dlg, 167, text, 9);
                SelectPasteLumpByName(dlg, text);
            }
            return 1;
        case 1216:
            // A click in the list ends the lead of the typed text. The null text below then keeps
            // the row just clicked, and filling the name box starts no search.
            sPaste.editFocused = 0;
            if (code == LBN_SELCHANGE) {
                SelectPasteLumpByName(dlg, nullptr);
                SetDlgItemText(dlg, 167, gPasteLumpName);
            } else if (code == LBN_DBLCLK) {
                ImportShownLump(dlg);
            }
            return 1;
        case 1024:
        case IDOK: ImportShownLump(dlg); return 1;
        case IDCANCEL: EndPasteDialog(dlg, 0); return 1;
        case kPreviewStatusCommand: SetDlgItemText(dlg, 1168, sPaste.status); return 1;
        default: return 0;
        }
    }
    default: return 0;
    }
}

void ImportDirect(HWND window)
{
    // Must come before the dialog is made, since a dialog with a control of an unregistered class
    // cannot be created.
    RegisterPasteLumpClass();
    const intptr_t made = DialogBox(gInstance, "PasteLump", window, pastedlg);
    RepaintEditorWindows(window);
    // Only 1 means that the reader holds a graphic; cancelling, a failed read and a dialog that
    // could not open all give other values.
    if (made == 1)
        pasteDIB(window, gGfxMagnification, gDisplayConfig.transparentIndex & 0xFF);
}
