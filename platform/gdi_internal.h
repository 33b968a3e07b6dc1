// gdi_internal.h - the records behind the drawing layer's handles, shared
// by its source files (gdi.cpp: objects and contexts; gdi_draw.cpp: shapes
// and blits; gdi_text.cpp: text). Nothing outside the drawing layer
// includes this.
#pragma once
#include <memory>
#include <vector>

#include "platform/font.h"
#include "platform/gdi.h"
#include "platform/raster.h"

enum ObjectKind { KIND_PEN = 1, KIND_BRUSH, KIND_FONT, KIND_BITMAP, KIND_PALETTE };

struct Bitmap {
    int width = 0, height = 0;
    int bitsPerPixel = 32;         // 32 or 8
    std::vector<uint8_t> storage;  // the rows as the caller sees them
    ptrdiff_t rowBytes = 0;
    bool bottomUp = false;  // DIB sections with a positive height
    bool isSection = false;
    std::vector<uint32_t> colorTable;  // 8 bits: 0x00RRGGBB per index
};

struct GdiObject {
    ObjectKind kind;
    bool stock = false;
    int selectCount = 0;  // contexts holding it
    // pens and brushes
    int style = 0;
    int width = 1;
    COLORREF color = 0;
    // fonts
    LOGFONT logFont{};
    FontFace* face = nullptr;
    // bitmaps and palettes
    Bitmap bitmap;
    std::vector<PALETTEENTRY> entries;
};

enum DcKind { DC_WINDOW, DC_FRAMEBUFFER, DC_MEMORY, DC_SCREEN };

struct DcState {
    HGDIOBJ pen, brush, font, bitmap;
    HPALETTE palette;
    int rop2 = R2_COPYPEN;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    POINT current;
    bool hasClip = false;
    RECT clip;
};

struct Dc {
    DcKind kind;
    HWND hwnd = nullptr;
    bool isPaint = false;  // made by BeginPaint: EndPaint shows the picture
    bool isFrame = false;  // made by GetWindowDC: draws into the frame strip
    Framebuffer* fb = nullptr;
    DcState state;
    std::vector<DcState> saved;
};

// The pen of a context ready to draw: false when it draws nothing.
struct PenInk {
    bool visible = false;
    int style = PS_SOLID;
    int width = 1;
    uint32_t value = 0;
    RasterOp op = RASTER_COPY;
};

struct BrushInk {
    bool visible = false;
    int hatch = -1;  // HS_* of a hatched brush, else -1
    uint32_t value = 0;
    RasterOp op = RASTER_COPY;
};


// Stock objects are made on first use.
void GdiInitStockObjects();
// The object behind a handle (of the kind), or null.
GdiObject* GdiFindObject(HGDIOBJ h);
GdiObject* GdiFindObject(HGDIOBJ h, ObjectKind kind);
// A brush handle or (HBRUSH)(COLOR_x + 1); null when unknown.
const GdiObject* GdiBrushObject(HGDIOBJ brush);
Dc* GdiFindDc(HDC hdc);

RasterSurface GdiSurfaceOfBitmap(Bitmap& b);
// The picture a context draws into (empty when it has none now).
RasterSurface GdiSurfaceOfDc(Dc* dc);
RasterRect GdiClipOfDc(const Dc* dc);

uint32_t GdiRgbOfColorRef(COLORREF c);
COLORREF GdiColorRefOfRgb(uint32_t rgb);
// A colour as 0x00RRGGBB, palette indexes through the context's palette.
uint32_t GdiResolveRgb(const Dc* dc, COLORREF c);
// A colour as a pixel value of the surface.
uint32_t GdiPixelValue(const Dc* dc, const RasterSurface& s, COLORREF c);
// The raster operation of a ROP2 mode; may change the value it applies.
RasterOp GdiRop2Op(int rop2, const RasterSurface& s, uint32_t& value);
PenInk GdiPenOf(const Dc* dc, const RasterSurface& s);
BrushInk GdiBrushOf(const Dc* dc, const RasterSurface& s, HGDIOBJ brush, bool useRop2);
void GdiDrawPenLine(Dc* dc, RasterSurface& s, const PenInk& ink, int x0, int y0, int x1, int y1);
// The pixels of the hatch pattern in the band between outer and inner
// (inner empty: the whole of outer).
void GdiFillHatched(RasterSurface& s, const RasterRect& clip, RasterRect outer, RasterRect inner, uint32_t value,
                    int hatch);
// The band between outer and inner, each pixel once.
void GdiFillFrame(RasterSurface& s, const RasterRect& clip, RasterRect outer, RasterRect inner, uint32_t value,
                  RasterOp op);
FontFace* GdiFaceOf(GdiObject* font);
FontFace* GdiFaceOfDc(Dc* dc);
