// gfxdoc.h - the graphics editor's document: the one lump open for
// painting, its image, how the image is shown magnified and scrolled in
// the drawing window, and the pixel routines of the tools with their undo.
//
// DESIGN NOTES
// - The image is width x height palette indexes, rows top-down without
//   padding. The lump's own bytes are kept beside it so that a painted
//   pixel can be written into the post byte (Doom pictures) or the raw
//   byte (flats and raw screens) that holds it; FindLumpPixel never
//   answers a byte outside the lump, and never one of an IMGZ lump (its
//   bytes are compressed, so they are not pixels).
// - Raw kinds read only the bytes the lump has: a short lump leaves the
//   rest of the image in the transparent index.
// - The drawing window shows only its visible part of the magnified image:
//   sizes are computed in 64 bits and the DIB built is at most the client
//   size, so a 2048 x 2048 flat at 32 costs no more than a small one.
// - The undo buffer is a fixed array of kGfxUndoCapacity records; when full
//   its oldest kGfxUndoDrop records go in one move.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/gdi.h"
#include "platform/window.h"

constexpr int32_t kGfxUndoCapacity = 20000;
constexpr int32_t kGfxUndoDrop = 4000;
constexpr int kGfxMaxMagnification = 32;
// The private scroll code that scrolls by a signed delta.
constexpr int kGfxScrollByDelta = 4444;

struct PixelUndoRecord {
    int32_t x, y;
    uint8_t index;
};

// Image kinds: 0 a Doom picture, else the lump kind (2 flat, 17 and 18 raw
// screens, 20 IMGZ).
enum : int32_t { GFX_DOOM_PICTURE = 0, GFX_FLAT = 2, GFX_RAW_320x200 = 17, GFX_RAW_320x158 = 18, GFX_IMGZ = 20 };

struct GfxDocument {
    int32_t width = 0, height = 0;
    int32_t imageKind = 0;
    std::vector<uint8_t> pixels;  // width x height, top-down
    std::vector<uint8_t> lumpData, lumpBackup, imageBackup;
    std::vector<PixelUndoRecord> undo;  // capacity kGfxUndoCapacity while open
    int32_t undoCount = 0, undoShown = 0;
    int32_t transPixels = 0, wholeImageChanged = 0, clean = 1, snapshotTaken = 0;
    int32_t imageOpen = 0;
    int16_t left = 0, top = 0;  // the picture's offsets
    char lumpName[9] = {};
};
extern GfxDocument gGfxDoc;

// The view of the drawing window and the tools' settings (kept between
// openings of the editor).
extern int32_t gGfxMagnification;  // 1..32
extern int32_t gGfxScrollX, gGfxScrollY;
extern int32_t gGfxScrollRangeX, gGfxScrollRangeY;
extern RECT gGfxDrawingClient;    // the drawing window's client rectangle
extern RECT gGfxImageRect;        // where the last redraw put the image
extern int32_t gGfxLineMode;      // 1 freehand, 2 dots, 3 lines
extern double gGfxCircleRadius;   // screen pixels
extern POINT gGfxPointerPixel;    // image pixel under the pointer
extern HWND gGfxDrawingWindow;    // null while the editor is closed
extern HWND gGfxScrollBars[2];    // its horizontal and vertical scroll bars
extern char gGfxStatusText[300];  // the status line

// The palette index that stands for no pixel (a new image's fill, the
// holes of a Doom picture).
int TransparentIndex();
// Opens lump bytes of kind (a LumpKind: 3 Doom picture, 2 flat, 17, 18
// raw screens, 20 IMGZ) as the document. 1, or 0 when the bytes do not hold
// an image of that kind (nothing changes then).
int OpenGfxImage(const char* name, const uint8_t* bytes, int32_t size, int32_t kind);
// Ends the editing of the lump: buffers freed, flags cleared, scrolling reset.
void CloseEditedImage();

// The address of image pixel (x, y), or null outside the image.
uint8_t* GetImagePixel(int32_t x, int32_t y);
// The lump byte that holds image pixel (x, y), or null (see the notes).
uint8_t* FindLumpPixel(int32_t x, int32_t y);

void PushPixelUndo(int32_t x, int32_t y, uint8_t previous);
// Undoes the newest pixel record; 1 when one was undone.
int UndoPixel();
// Sets one pixel to the drawing colour (gDisplayConfig.drawColorIndex) (image, lump bytes, screen square).
void PlotLinePixel(int32_t x, int32_t y);
// Sets one pixel of a stroke or a paste to index: undo record, image, lump
// bytes (a transparent pixel or one in a gap marks "Trans. Pixels"), and
// with paint its screen square.
void SetStrokePixel(int32_t x, int32_t y, int index, int paint);
// Sets the pixels of the line from (x0, y0) to (x1, y1).
void PlotImageLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Fills the area of equal colour 4-connected to (x, y) with the drawing
// colour; 1 when anything changed.
int FillImageArea(int32_t x, int32_t y);
// Draws a circle of radius r into the pixels (an outline, or filled).
void DrawCircleInImage(uint8_t* pixels, int32_t width, int32_t height, double cx, double cy, double r, int colour,
                       int filled);
// Ctrl+C and Ctrl+Z: the whole-image snapshot. 1 when done.
int CopyImageSnapshot();
int RestoreImageSnapshot();

// The ranges of both scroll bars for the image at magnification m in the
// drawing client; an excess below 1 also puts that position to 0.
void ComputeScrollRanges(int32_t m);
// Gives the scroll bars the ranges and positions of the view.
void ShowScrollPositions();
// Scrolls bar (0 horizontal, 1 vertical) by a scroll code; the distance
// moved, 0 when nothing moved.
int32_t ScrollDrawingWindow(HWND window, int bar, int code, int32_t position);
// Magnification up (in 1) or down by one, scrolled toward the pointer pixel.
void ZoomAtPointer(int in);
// 1 when (x, y) lies on the image within tolerances tx, ty (left and top);
// the point is moved onto the magnified pixel grid.
int SnapToImageGrid(int32_t* x, int32_t* y, int32_t tx, int32_t ty);
// The image pixel under a drawing-window point.
POINT ImagePixelAtPoint(int32_t px, int32_t py);
// Draws the visible part of the magnified image into window over the
// client rectangle, background index b. 1 drawn, 0 no image, -1 no memory.
int MagDib(HWND window, int32_t m, int b);
