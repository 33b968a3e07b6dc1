// gdi.h - the drawing layer: device contexts, pens, brushes, fonts,
// bitmaps, DIB sections and palettes over retained framebuffers.
//
// DESIGN NOTES
// - A device context (HDC) draws into one target: a window's framebuffer
//   (GetDC, BeginPaint through CreatePaintDC), a bare framebuffer
//   (CreateFramebufferDC), or the bitmap selected into a memory context
//   (CreateCompatibleDC). A window context finds its framebuffer at every
//   call, so a resized window is drawn at its new size and a destroyed
//   window's context draws nothing. Drawing through GetDC is shown at once
//   (PresentWindow after each call); a paint context is shown by EndPaint.
// - Every primitive follows the exact integer rules of raster.h: lines
//   leave out their last point, rectangles and ellipses leave out their
//   right and bottom edges, nothing is written outside the target or the
//   context's clip rectangle. Under R2_XORPEN every shape drawn twice
//   restores the picture.
// - Colours are COLORREF 0x00BBGGRR; PALETTEINDEX(i) is entry i of the
//   palette selected into the context (the default palette when none).
//   Brush and pen colours are resolved when they are used, so a palette
//   change shows in the next drawing.
// - 8-bit DIB sections keep their bits in the caller-visible layout (rows
//   padded to 4 bytes, bottom-up unless the height is negative); drawing
//   into one picks the nearest entry of its colour table.
// - Handles are numbers looked up in a table: a deleted or unknown handle
//   makes a call fail (0) instead of touching freed memory. Stock objects
//   are never deleted. Objects selected into a context are not deleted.
// - Text: see font.h (FreeType with the Liberation fonts). Text ignores
//   the ROP2 mode, as the desktop's did.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/framebuffer.h"
#include "platform/wintypes.h"

// Same spelling as window.h, so both headers can be included together.
typedef struct HDC__* HDC;
typedef struct HBRUSH__* HBRUSH;
typedef struct HPEN__* HPEN;
typedef struct HFONT__* HFONT;
typedef struct HBITMAP__* HBITMAP;
typedef struct HPALETTE__* HPALETTE;
typedef void* HGDIOBJ;
typedef DWORD COLORREF;
typedef int32_t LONG;

constexpr COLORREF RGB(unsigned r, unsigned g, unsigned b)
{
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return c & 0xFF; }
constexpr BYTE GetGValue(COLORREF c) { return (c >> 8) & 0xFF; }
constexpr BYTE GetBValue(COLORREF c) { return (c >> 16) & 0xFF; }
// Entry i of the context's selected palette.
constexpr COLORREF PALETTEINDEX(unsigned i) { return 0x01000000u | (i & 0xFFFF); }
// The palette entry nearest to the colour; drawn here as the colour itself.
constexpr COLORREF PALETTERGB(unsigned r, unsigned g, unsigned b) { return 0x02000000u | RGB(r, g, b); }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

// ---- constants ---------------------------------------------------------
enum {
    R2_BLACK = 1,
    R2_NOTMERGEPEN = 2,
    R2_MASKNOTPEN = 3,
    R2_NOTCOPYPEN = 4,
    R2_MASKPENNOT = 5,
    R2_NOT = 6,
    R2_XORPEN = 7,
    R2_NOTMASKPEN = 8,
    R2_MASKPEN = 9,
    R2_NOTXORPEN = 10,
    R2_NOP = 11,
    R2_MERGENOTPEN = 12,
    R2_COPYPEN = 13,
    R2_MERGEPENNOT = 14,
    R2_MERGEPEN = 15,
    R2_WHITE = 16
};
enum {
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_DASHDOT = 3,
    PS_DASHDOTDOT = 4,
    PS_NULL = 5,
    PS_INSIDEFRAME = 6,
    PS_COSMETIC = 0,
    PS_GEOMETRIC = 0x10000
};
enum { BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = 1, BS_HATCHED = 2 };
// Hatch patterns of CreateHatchBrush, 8 x 8 pixels from the target's origin.
enum { HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3, HS_CROSS = 4, HS_DIAGCROSS = 5 };
enum { TRANSPARENT = 1, OPAQUE = 2 };
enum { ALTERNATE = 1, WINDING = 2 };
enum { BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4, STRETCH_DELETESCANS = 3 };
enum : UINT {
    TA_NOUPDATECP = 0,
    TA_UPDATECP = 1,
    TA_LEFT = 0,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_TOP = 0,
    TA_BOTTOM = 8,
    TA_BASELINE = 24
};
enum : UINT {
    DT_TOP = 0,
    DT_LEFT = 0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_EXPANDTABS = 0x40,
    DT_TABSTOP = 0x80,
    DT_NOCLIP = 0x100,
    DT_EXTERNALLEADING = 0x200,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
    DT_END_ELLIPSIS = 0x8000
};
// Ternary raster operations of the blits.
enum : DWORD {
    SRCCOPY = 0x00CC0020,
    SRCPAINT = 0x00EE0086,
    SRCAND = 0x008800C6,
    SRCINVERT = 0x00660046,
    NOTSRCCOPY = 0x00330008,
    DSTINVERT = 0x00550009,
    PATCOPY = 0x00F00021,
    PATINVERT = 0x005A0049,
    BLACKNESS = 0x00000042,
    WHITENESS = 0x00FF0062
};
enum {
    WHITE_BRUSH = 0,
    LTGRAY_BRUSH = 1,
    GRAY_BRUSH = 2,
    DKGRAY_BRUSH = 3,
    BLACK_BRUSH = 4,
    NULL_BRUSH = 5,
    HOLLOW_BRUSH = 5,
    WHITE_PEN = 6,
    BLACK_PEN = 7,
    NULL_PEN = 8,
    OEM_FIXED_FONT = 10,
    ANSI_FIXED_FONT = 11,
    ANSI_VAR_FONT = 12,
    SYSTEM_FONT = 13,
    DEVICE_DEFAULT_FONT = 14,
    DEFAULT_PALETTE = 15,
    SYSTEM_FIXED_FONT = 16,
    DEFAULT_GUI_FONT = 17
};
enum {
    FW_DONTCARE = 0,
    FW_THIN = 100,
    FW_LIGHT = 300,
    FW_NORMAL = 400,
    FW_MEDIUM = 500,
    FW_SEMIBOLD = 600,
    FW_BOLD = 700,
    FW_HEAVY = 900
};
enum { ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, OEM_CHARSET = 255 };
enum {
    OUT_DEFAULT_PRECIS = 0,
    OUT_STRING_PRECIS = 1,
    OUT_CHARACTER_PRECIS = 2,
    OUT_STROKE_PRECIS = 3,
    OUT_TT_PRECIS = 4
};
enum { CLIP_DEFAULT_PRECIS = 0, CLIP_CHARACTER_PRECIS = 1, CLIP_STROKE_PRECIS = 2 };
enum { DEFAULT_QUALITY = 0, DRAFT_QUALITY = 1, PROOF_QUALITY = 2 };
enum {
    DEFAULT_PITCH = 0,
    FIXED_PITCH = 1,
    VARIABLE_PITCH = 2,
    FF_DONTCARE = 0x00,
    FF_ROMAN = 0x10,
    FF_SWISS = 0x20,
    FF_MODERN = 0x30
};
enum { BI_RGB = 0 };
enum { DIB_RGB_COLORS = 0, DIB_PAL_COLORS = 1 };
enum { PC_RESERVED = 1, PC_EXPLICIT = 2, PC_NOCOLLAPSE = 4 };
enum { OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_DC = 3, OBJ_PAL = 5, OBJ_FONT = 6, OBJ_BITMAP = 7, OBJ_MEMDC = 10 };
// GetDeviceCaps indexes and answers.
enum {
    HORZRES = 8,
    VERTRES = 10,
    BITSPIXEL = 12,
    PLANES = 14,
    NUMCOLORS = 24,
    RASTERCAPS = 38,
    LOGPIXELSX = 88,
    LOGPIXELSY = 90,
    SIZEPALETTE = 104,
    RC_PALETTE = 0x0100
};
// System colours (GetSysColor); (HBRUSH)(COLOR_x + 1) passes as a brush.
enum {
    COLOR_SCROLLBAR = 0,
    COLOR_BACKGROUND = 1,
    COLOR_ACTIVECAPTION = 2,
    COLOR_INACTIVECAPTION = 3,
    COLOR_MENU = 4,
    COLOR_WINDOW = 5,
    COLOR_WINDOWFRAME = 6,
    COLOR_MENUTEXT = 7,
    COLOR_WINDOWTEXT = 8,
    COLOR_CAPTIONTEXT = 9,
    COLOR_ACTIVEBORDER = 10,
    COLOR_INACTIVEBORDER = 11,
    COLOR_APPWORKSPACE = 12,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_INACTIVECAPTIONTEXT = 19,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
    COLOR_INFOTEXT = 23,
    COLOR_INFOBK = 24,
    COLOR_3DFACE = 15,
    COLOR_3DSHADOW = 16,
    COLOR_3DHILIGHT = 20,
    COLOR_3DHIGHLIGHT = 20,
    COLOR_BTNHILIGHT = 20
};

// ---- records -----------------------------------------------------------
struct LOGFONT {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[32];
};
typedef LOGFONT LOGFONTA;
static_assert(sizeof(LOGFONT) == 60, "LOGFONT layout");

struct TEXTMETRIC {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;  // bit 0 set for a variable-pitch font (sic)
    BYTE tmCharSet;
};
typedef TEXTMETRIC TEXTMETRICA;

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};
struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];  // palNumEntries entries follow
};

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};
static_assert(sizeof(RGBQUAD) == 4, "RGBQUAD layout");

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // > 0 bottom-up rows, < 0 top-down
    WORD biPlanes;
    WORD biBitCount;  // 8, 24 or 32
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;  // 0: all 256 entries for 8 bits
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER layout");

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];  // the colour table follows (256 entries for 8 bits)
};

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    void* bmBits;  // the bits of a DIB section, else null
};

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
};
struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    uintptr_t lbHatch;
};

// ---- contexts ----------------------------------------------------------
// A context drawing into the window's whole client framebuffer; null for an
// invalid window (hwnd null: the screen, which has no picture of its own and
// answers only questions such as GetDeviceCaps). ReleaseDC ends it.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
// The context BeginPaint hands out: the window's framebuffer clipped to
// the update rectangle. EndPaint releases it with ReleaseDC.
HDC CreatePaintDC(HWND hwnd, const RECT& clip);
// A context over a framebuffer the caller keeps alive (tests, snapshots).
HDC CreateFramebufferDC(Framebuffer* fb);
// Ends a context from GetDC/CreatePaintDC; returns 1, or 0 when unknown.
int ReleaseDC(HWND hwnd, HDC hdc);
// A memory context with a 1x1 bitmap selected; select a bitmap to draw into it.
HDC CreateCompatibleDC(HDC hdc);
// Ends any context; returns 1, or 0 when unknown.
int DeleteDC(HDC hdc);
int SaveDC(HDC hdc);                // not kept: returns 1
int RestoreDC(HDC hdc, int saved);  // returns 1

// Narrows the clip rectangle; returns 1 (simple region) or 0 (empty).
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
// The clip rectangle within the target; returns 1 or 0 when empty.
int GetClipBox(HDC hdc, RECT* rect);
int GetDeviceCaps(HDC hdc, int index);

// ---- objects -----------------------------------------------------------
HGDIOBJ GetStockObject(int which);
// A pen of style PS_* (a null pen draws nothing), width in pixels (0 and 1
// both one pixel), in colour.
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
// A brush that paints only the lines of hatch (HS_*) in colour and leaves
// the pixels between them alone (FillRect, FrameRect; other shapes fill solid).
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH GetSysColorBrush(int index);  // a stock brush of the system colour
COLORREF GetSysColor(int index);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, const char* face);
HFONT CreateFontIndirect(const LOGFONT* lf);
// A logical palette of lp->palNumEntries entries (1..256).
HPALETTE CreatePalette(const LOGPALETTE* lp);
// A 32-bit bitmap of the given size, black.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
// A bitmap of the given size; bits (may be null) hold rows of bitsPerPixel
// (8 read as grey levels, 24 or 32 as BGR) padded to 2 bytes as the old
// call defined them. The bitmap itself is 32-bit.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// An 8- or 32-bit DIB section; *bits receives the caller-writable
// pixels (rows padded to 4 bytes). The colour table of an 8-bit section is
// bmiColors (DIB_RGB_COLORS) or, with DIB_PAL_COLORS, WORD indexes into the
// context's palette. Returns null for other formats or sizes.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* bmi, UINT usage, void** bits, void* section, DWORD offset);
// A bitmap from the bytes of a .bmp file (1, 4, 8, 24 or 32 bits,
// uncompressed), scaled to width x height by nearest pixel (0: its own
// size): pictures with a colour table become 8-bit top-down DIB sections
// with that table, the others 32-bit ones. Null when the data is not such a
// file.
HBITMAP BitmapFromBmpData(const uint8_t* data, size_t size, int width, int height);
// IMAGE_BITMAP: from a .bmp file with LR_LOADFROMFILE, else from the
// BITMAP resource of that name; scaled as BitmapFromBmpData. IMAGE_ICON and
// IMAGE_CURSOR: from an .ico or .cur file with LR_LOADFROMFILE only (the
// entry nearest width x height, scaled to it; free with DestroyIcon). Null
// when missing or unreadable (resource icons and cursors: LoadIcon,
// LoadCursor).
typedef void* HANDLE;
enum : UINT { IMAGE_BITMAP = 0, IMAGE_ICON = 1, IMAGE_CURSOR = 2 };
enum : UINT { LR_DEFAULTCOLOR = 0, LR_LOADFROMFILE = 0x10, LR_CREATEDIBSECTION = 0x2000 };
HANDLE LoadImage(HINSTANCE instance, const char* name, UINT type, int width, int height, UINT flags);
HBITMAP LoadBitmap(HINSTANCE instance, const char* name);
// Reads or replaces entries of an 8-bit DIB section's colour table selected
// into hdc; returns the number of entries copied.
UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors);
UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors);

// Selects a pen, brush, font or bitmap into the context; returns the object
// it replaces, or null when the handle is unknown (or a bitmap cannot be
// selected: not a memory context, or the bitmap is already selected
// elsewhere).
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
// Deletes an object; returns 1, or 0 for an unknown handle or an object
// still selected into a context. Stock objects are kept (returns 1).
int DeleteObject(HGDIOBJ obj);
// Describes an object in its LOGPEN, LOGBRUSH, LOGFONT or BITMAP record
// (buffer null: the record's size); returns the bytes written, 0 on failure.
int GetObject(HGDIOBJ obj, int size, void* buffer);
// OBJ_* of a handle, 0 when unknown.
DWORD GetObjectType(HGDIOBJ obj);

// ---- palettes ----------------------------------------------------------
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, int forceBackground);
// Returns the number of entries of the selected palette (there is no
// system palette to map into: every entry shows as its colour).
UINT RealizePalette(HDC hdc);
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
// The colour the context would draw for color: the nearest table entry on
// an 8-bit target, the colour itself on a true-colour one.
COLORREF GetNearestColor(HDC hdc, COLORREF color);
// Drawing is never batched: returns 1.
int GdiFlush();

// ---- state -------------------------------------------------------------
// Each setter returns the previous value (0 or CLR_INVALID for an unknown context).
int SetROP2(HDC hdc, int mode);
int GetROP2(HDC hdc);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
int SetStretchBltMode(HDC hdc, int mode);
int SetPolyFillMode(HDC hdc, int mode);

// ---- drawing -----------------------------------------------------------
// Each returns 1, or 0 for an unknown context.
int MoveToEx(HDC hdc, int x, int y, POINT* previous);
// From the current position to (x, y), the last point left out.
int LineTo(HDC hdc, int x, int y);
int GetCurrentPositionEx(HDC hdc, POINT* p);
int Polyline(HDC hdc, const POINT* points, int count);
// Outline with the pen, inside with the brush; right and bottom excluded.
// With a null pen the filled area is one pixel smaller on the right and bottom.
int Rectangle(HDC hdc, int left, int top, int right, int bottom);
int Ellipse(HDC hdc, int left, int top, int right, int bottom);
int Polygon(HDC hdc, const POINT* points, int count);
// Fills with the brush whatever the ROP2 mode; the brush may be
// (HBRUSH)(COLOR_x + 1).
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
// A one-pixel frame in the brush's colour.
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
// Inverts every pixel of the rectangle (twice restores).
int InvertRect(HDC hdc, const RECT* rect);
// The dotted exclusive-or frame of the keyboard focus (twice restores).
int DrawFocusRect(HDC hdc, const RECT* rect);
// Fills with the brush from (x, y): FLOODFILLBORDER fills up to pixels of
// colour, FLOODFILLSURFACE fills the pixels of colour that touch (x, y)
// (four-way). Returns 1, or 0 when (x, y) is outside or not fillable.
enum { FLOODFILLBORDER = 0, FLOODFILLSURFACE = 1 };
int ExtFloodFill(HDC hdc, int x, int y, COLORREF color, UINT type);
// The three-dimensional edges of the desktop's controls in its system colours.
enum : UINT {
    BDR_RAISEDOUTER = 0x1,
    BDR_SUNKENOUTER = 0x2,
    BDR_RAISEDINNER = 0x4,
    BDR_SUNKENINNER = 0x8,
    EDGE_RAISED = 0x5,
    EDGE_SUNKEN = 0xA,
    EDGE_ETCHED = 0x6,
    EDGE_BUMP = 0x9
};
enum : UINT {
    BF_LEFT = 0x1,
    BF_TOP = 0x2,
    BF_RIGHT = 0x4,
    BF_BOTTOM = 0x8,
    BF_RECT = 0xF,
    BF_MIDDLE = 0x800,
    BF_SOFT = 0x1000,
    BF_ADJUST = 0x2000,
    BF_FLAT = 0x4000,
    BF_MONO = 0x8000
};
// Draws the outer and inner borders named by edge on the sides in flags;
// BF_MIDDLE fills the inside with the face colour, BF_ADJUST shrinks rect
// to the inside. Returns 1.
int DrawEdge(HDC hdc, RECT* rect, UINT edge, UINT flags);
// Returns the colour set (CLR_INVALID outside the target or clip).
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
int SetPixelV(HDC hdc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC hdc, int x, int y);  // CLR_INVALID outside the target

// ---- blits -------------------------------------------------------------
// Copies (SRCCOPY), exclusive-ors (SRCINVERT), ANDs (SRCAND) or ORs
// (SRCPAINT) the source rectangle onto the destination; PATCOPY, PATINVERT,
// BLACKNESS, WHITENESS and DSTINVERT need no source. Returns 1 or 0.
int BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop);
// As BitBlt with scaling by nearest pixel; negative widths or heights mirror.
int StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int swidth, int sheight,
               DWORD rop);
int PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
// Draws a part of a DIB held by the caller (8, 24 or 32 bits) scaled onto
// the context; returns the number of rows drawn, 0 on failure.
int StretchDIBits(HDC hdc, int x, int y, int width, int height, int sx, int sy, int swidth, int sheight,
                  const void* bits, const BITMAPINFO* bmi, UINT usage, DWORD rop);
// Copies rows of a bitmap into the caller's DIB bits (24 or 32 bits, or 8
// bits: an 8-bit section's own indexes, or with DIB_PAL_COLORS the indexes
// of the context's selected palette nearest to each pixel, the first of
// equally near entries winning); bits null fills in the header only.
// Returns the number of rows copied.
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT startRow, UINT rows, void* bits, BITMAPINFO* bmi, UINT usage);

// ---- icons -------------------------------------------------------------
enum : UINT { DI_MASK = 1, DI_IMAGE = 2, DI_NORMAL = 3 };
// Draws the icon (or cursor) picture at (x, y) scaled to width x height by
// nearest pixel (0: its own size); pixels less than half opaque are left
// out. Returns 1, or 0 for an unknown icon or context.
int DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flicker, UINT flags);

// ---- text --------------------------------------------------------------
// Draws count bytes of text at (x, y) by the text alignment, in the text
// colour, on the background colour when the mode is OPAQUE.
int TextOut(HDC hdc, int x, int y, const char* text, int count);
// Draws text in the rectangle by the DT_* format; count -1 means a
// terminated text. '&' marks the next character as a mnemonic (underlined)
// unless DT_NOPREFIX; "&&" is one '&'. DT_CALCRECT only measures, setting
// rect's right and bottom. Returns the height of the text.
int DrawText(HDC hdc, const char* text, int count, RECT* rect, UINT format);
int GetTextExtentPoint32(HDC hdc, const char* text, int count, SIZE* size);
int GetTextExtentPoint(HDC hdc, const char* text, int count, SIZE* size);
int GetTextMetrics(HDC hdc, TEXTMETRIC* tm);
// Copies the selected font's face name; returns its length.
int GetTextFace(HDC hdc, int size, char* face);
// Draws text with tabs expanded to the stops (none: every 8 average
// character widths); returns MAKELONG(width, height) of the text.
LONG TabbedTextOut(HDC hdc, int x, int y, const char* text, int count, int tabCount, const int* tabStops,
                   int tabOrigin);

// The names with the ANSI suffix that the editor's code uses.
inline int TextOutA(HDC hdc, int x, int y, const char* text, int count) { return TextOut(hdc, x, y, text, count); }
inline int DrawTextA(HDC hdc, const char* text, int count, RECT* rect, UINT format)
{
    return DrawText(hdc, text, count, rect, format);
}
inline int GetTextExtentPoint32A(HDC hdc, const char* text, int count, SIZE* size)
{
    return GetTextExtentPoint32(hdc, text, count, size);
}
inline int GetTextMetricsA(HDC hdc, TEXTMETRIC* tm) { return GetTextMetrics(hdc, tm); }
inline HFONT CreateFontIndirectA(const LOGFONT* lf) { return CreateFontIndirect(lf); }
inline int GetObjectA(HGDIOBJ obj, int size, void* buffer) { return GetObject(obj, size, buffer); }

// ---- for the backends --------------------------------------------------
// The colour of a COLORREF (palette indexes through the default palette) as
// 0x00RRGGBB, the framebuffer's pixel format.
uint32_t ColorRefToPixel(COLORREF color);
