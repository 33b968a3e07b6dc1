// gdires.cpp - the shared fonts, pens, brushes and palettes.
#include "common/gdires.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/controlsettings.h"
#include "common/messages.h"

// Owns the fonts, pens, brushes and palettes that the drawing code reads as globals, and turns the
// display configuration's colour numbers into them. CreateFonts, CreateColorPensAndBrushes and
// BuildLogicalPalette each delete what they made before and build anew, so they can be called
// again after a settings change. Code must therefore read the globals afresh instead of keeping a
// handle across a rebuild, and no context may still have an old object selected at that time.
// Deleting goes through DeleteObjectAndClear, which leaves null behind and makes a second delete
// harmless. The text metrics and the colour table are shared state too: the last SelectMapFont and
// the last palette build decide their values.
HFONT gFontSmall, gSmallFont, gFontNarrow, gFontMedium, gFontLabel, gFontLarge;
HFONT gFontFixed, gFontFixed2, gFontSystem;
// The starting values equal those CreateFonts sets, so the metrics are usable before any font
// exists.
int16_t gTextCharWidth = 7, gTextIndent = 10, gTextMetric3 = 12, gTextColumnUnit = 9, gTextLineHeight = 10,
        gTextMetric6 = 12, gTextSizeClass;

HPEN gColorPens[64];
HBRUSH gColorBrushes[64];
HBRUSH gThingBackBrush, gMapBackBrush, gDialogFillBrush;
HPEN gMapBackPen, gTidLinkPen, gPolyLinkPen, gTagLinkPen, gCurrentPen, gSelectedPen, gLineDrawPen, gSelectBoxPen,
    gSelectBoxBackPen;
HBITMAP gVertexBitmap;

uint8_t gGamePalette[768];
uint8_t gWorkPalette[768];
HPALETTE gMapPalette;
HPALETTE gPicturePalette;
RGBQUAD gPaletteQuads[256];
uint8_t gBuiltPaletteRgb[768];
uint8_t gSavedDisplayRgb[768];
RGBQUAD gSavedColorTable[256];

// --- fonts ---

static HFONT MakeArial(int height, int width, int weight, int precision)
{
    return CreateFont(height, width, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, precision, CLIP_STROKE_PRECIS, PROOF_QUALITY,
                      VARIABLE_PITCH | FF_SWISS, "Arial");
}

static HFONT MakeCourier()
{
    return CreateFont(15, 7, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      DEFAULT_QUALITY, FIXED_PITCH, "Courier New");
}

static void SetTextMetrics(int charWidth, int indent, int metric3, int column, int line, int metric6)
{
    gTextCharWidth = (int16_t)charWidth;
    gTextIndent = (int16_t)indent;
    gTextMetric3 = (int16_t)metric3;
    gTextColumnUnit = (int16_t)column;
    gTextLineHeight = (int16_t)line;
    gTextMetric6 = (int16_t)metric6;
}

void CreateFonts()
{
    // Frees the fonts of an earlier call, which would otherwise leak when the handles are
    // overwritten.
    DeleteFonts();
    gFontSmall = MakeArial(10, 6, FW_MEDIUM, OUT_TT_PRECIS);
    gSmallFont = MakeArial(14, 5, FW_NORMAL, OUT_TT_PRECIS);
    gFontNarrow = MakeArial(13, 4, FW_MEDIUM, OUT_TT_PRECIS);
    gFontMedium = MakeArial(12, 5, FW_MEDIUM, OUT_STROKE_PRECIS);
    gFontLabel = MakeArial(13, 4, FW_MEDIUM, OUT_TT_PRECIS);
    // Width 0 lets Windows choose the character width that suits the height; the other Arial fonts
    // force a narrow or wide shape.
    gFontLarge = MakeArial(15, 0, FW_MEDIUM, OUT_TT_PRECIS);
    gFontFixed = MakeCourier();
    gFontFixed2 = MakeCourier();
    LOGFONT lf{};
    // Copies the description of the stock font into a font of our own, so that DeleteFonts can
    // treat it like the rest.
    GetObject(GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
    gFontSystem = CreateFontIndirect(&lf);
    // The size class is not reset here; it keeps the value of the last SelectMapFont.
    SetTextMetrics(7, 10, 12, 9, 10, 12);
}

void DeleteFonts()
{
    for (HFONT* f : {&gFontSmall, &gSmallFont, &gFontNarrow, &gFontMedium, &gFontLabel, &gFontLarge, &gFontFixed,
                     &gFontFixed2, &gFontSystem})
        DeleteObjectAndClear(f);
}

// The metrics are global and not tied to dc: selecting the returned font again restores the font
// but not the metrics or the size class. Class 3, for example, selects gSmallFont with a character
// width of 8 and a line height of 14.
HFONT SelectMapFont(HDC dc, int sizeClass)
{
    struct Metrics {
        // A pointer to the global handle, because the table is built once while CreateFonts may
        // replace the fonts later.
        HFONT* font;
        int w, indent, m3, column, line, m6;
    };
    static const Metrics kClasses[8] = {
        {&gFontSmall, 6, 8, 10, 8, 10, 12},    {&gFontSmall, 6, 8, 10, 12, 13, 14},
        {&gFontMedium, 8, 10, 12, 12, 13, 14}, {&gSmallFont, 8, 10, 12, 12, 14, 16},
        {&gSmallFont, 8, 10, 12, 12, 13, 14},  {&gSmallFont, 8, 10, 12, 12, 13, 14},
        {&gFontLabel, 6, 7, 9, 13, 14, 15},    {&gFontLabel, 8, 10, 12, 12, 13, 14},
    };
    // Leaves before anything is touched; a caller must check for null before selecting the result
    // back.
    if (sizeClass > 7)
        return nullptr;
    // Negative classes share one row outside the table, and the negative number itself is stored
    // as the size class.
    Metrics m = sizeClass < 0 ? Metrics{&gFontSmall, 8, 10, 12, 12, 13, 14} : kClasses[sizeClass];
    gTextSizeClass = (int16_t)sizeClass;
    SetTextMetrics(m.w, m.indent, m.m3, m.column, m.line, m.m6);
    return (HFONT)SelectObject(dc, *m.font);
}

// --- colours, pens and brushes ---

int RoleColor(int offset)
{
    int slot = RoleSlot(offset);
    // An offset without a usable slot falls back to colour 0.
    if (slot < 0 || slot >= 64)
        return 0;
    // The mask lets callers index the 64 pens and brushes with the result unchecked.
    return gDisplayConfig.roleColors[slot] & 63;
}

COLORREF PaletteColor(int colorNumber)
{
    // The result names a palette entry and not a colour, so what is seen depends on the palette
    // selected in the context drawn to.
    return PALETTEINDEX(gDisplayConfig.colorPaletteIndex[colorNumber & 63] & 0xFF);
}

COLORREF ColorRgb(int colorNumber)
{
    const uint8_t* c = gDisplayConfig.colors[colorNumber & 63];
    return RGB(c[0], c[1], c[2]);
}

static HPEN MakePen(int style, COLORREF color, int number)
{
    // The width must stay 1: CreatePen draws the dotted style only for pens of that width and
    // makes wider ones solid.
    HPEN pen = CreatePen(style, 1, color);
    if (!pen)
        InfoBox(nullptr, "Pen %hd creation failure?", (short)number);
    return pen;
}

static HBRUSH MakeBrush(COLORREF color, int number)
{
    HBRUSH brush = CreateSolidBrush(color);
    if (!brush)
        InfoBox(nullptr, "Brush %hd creation failure?", (short)number);
    return brush;
}

// The picture palette stays: it was built with the map palette just before.
static void DeletePensAndBrushes()
{
    // A handle added to the shared pens or brushes has to be listed here and in ForgetGdiResources
    // as well, or a rebuild leaks it.
    for (int n = 0; n < 64; n++) {
        DeleteObjectAndClear(&gColorPens[n]);
        DeleteObjectAndClear(&gColorBrushes[n]);
    }
    for (HBRUSH* b : {&gThingBackBrush, &gMapBackBrush, &gDialogFillBrush})
        DeleteObjectAndClear(b);
    for (HPEN* p : {&gMapBackPen, &gTidLinkPen, &gPolyLinkPen, &gTagLinkPen, &gCurrentPen, &gSelectedPen, &gLineDrawPen,
                    &gSelectBoxPen, &gSelectBoxBackPen})
        DeleteObjectAndClear(p);
}

void CreateColorPensAndBrushes()
{
    // Comes first, since the assignments below overwrite the handles without freeing them.
    DeletePensAndBrushes();
    for (int n = 0; n < 64; n++) {
        gColorPens[n] = MakePen(PS_SOLID, ColorRgb(n), n);
        gColorBrushes[n] = MakeBrush(ColorRgb(n), n);
    }
    // The background objects use PaletteColor and so follow the selected game palette, while most
    // line pens use the fixed RGB of their colour number.
    int things = RoleColor(ROLE_BACK_THINGS), level = RoleColor(ROLE_BACK_LEVEL);
    gThingBackBrush = MakeBrush(PaletteColor(things), things);
    gMapBackBrush = MakeBrush(PaletteColor(level), level);
    int fill = RoleColor(ROLE_DIALOG_FILL);
    gDialogFillBrush = MakeBrush(PaletteColor(fill), fill);
    gMapBackPen = MakePen(PS_SOLID, PaletteColor(level), level);
    gTidLinkPen = MakePen(PS_SOLID, ColorRgb(5), 5);
    gPolyLinkPen = MakePen(PS_SOLID, ColorRgb(22), 22);
    gTagLinkPen = MakePen(PS_SOLID, ColorRgb(12), 12);
    gCurrentPen = MakePen(PS_SOLID, ColorRgb(RoleColor(ROLE_HILIGHT)), RoleColor(ROLE_HILIGHT));
    int active = RoleColor(ROLE_HILIGHT_ACTIVE);
    // The solid or dotted choice is fixed when the pen is made; a changed setting shows after the
    // next rebuild.
    gSelectedPen = MakePen(gEditorSettings.selectedObjectsSolid ? PS_SOLID : PS_DOT, ColorRgb(active), active);
    int drawing = RoleColor(ROLE_LINE_DRAWING);
    gLineDrawPen = MakePen(PS_SOLID, ColorRgb(drawing), drawing);
    int box = RoleColor(ROLE_SELECT_BOX);
    int boxStyle = gEditorSettings.selectBoxDashed ? PS_DOT : PS_SOLID;
    gSelectBoxPen = MakePen(boxStyle | PS_COSMETIC, ColorRgb(box), box);
    // Has the same style as gSelectBoxPen but the things background colour, so the two pens match
    // dash for dash.
    gSelectBoxBackPen = MakePen(boxStyle | PS_COSMETIC, PaletteColor(things), things);
}

void DeleteDisplayPensAndBrushes(int alsoMapPalette)
{
    DeletePensAndBrushes();
    DeleteObjectAndClear(&gPicturePalette);
    if (alsoMapPalette)
        DeleteObjectAndClear(&gMapPalette);
}

static HPALETTE CreatePalette256(const PALETTEENTRY entries[256])
{
    // LOGPALETTE already contains one entry, so 255 more make room for 256. CreatePalette takes
    // its own copy, and the buffer may go when this returns.
    std::vector<uint8_t> buf(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    LOGPALETTE* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 256;
    memcpy(lp->palPalEntry, entries, 256 * sizeof(PALETTEENTRY));
    return CreatePalette(lp);
}

void ResetSystemPalette()
{
    DeleteDisplayPensAndBrushes(1);
    PALETTEENTRY black[256];
    // PC_NOCOLLAPSE gives each black entry a slot of its own; without it they would all be matched
    // to one existing black and the old colours would stay in the system palette.
    for (PALETTEENTRY& e : black)
        e = PALETTEENTRY{0, 0, 0, PC_NOCOLLAPSE};
    HPALETTE flush = CreatePalette256(black);
    HDC screen = GetDC(nullptr);
    if (screen) {
        HPALETTE old = SelectPalette(screen, flush, 0);
        RealizePalette(screen);
        // The old palette goes back first because a palette that is still selected must not be
        // deleted.
        SelectPalette(screen, old, 0);
        ReleaseDC(nullptr, screen);
    }
    DeleteObject(flush);
}

// --- palettes ---

void BuildLogicalPalette(HPALETTE* palette, const uint8_t rgbIn[768], uint8_t rgbOut[768], int32_t brightness,
                         int16_t reservedIndex, uint8_t red, uint8_t green, uint8_t blue)
{
    uint8_t copy[768];
    // Working on a copy keeps rgbIn unchanged and lets a caller pass the same buffer as rgbIn and
    // rgbOut.
    memcpy(copy, rgbIn, sizeof copy);
    // A reserved index past the palette names no entry: nothing is reserved.
    if (reservedIndex > 255)
        reservedIndex = 0;
    if (reservedIndex > 0) {
        // Three bytes per entry: index 5 takes bytes 15 to 17. The colour goes into the copy, so
        // it reaches rgbOut and is brightened below like the others.
        copy[reservedIndex * 3 + 0] = red;
        copy[reservedIndex * 3 + 1] = green;
        copy[reservedIndex * 3 + 2] = blue;
    } else if (reservedIndex < 0) {
        for (int i = 0; i < 256; i++)
            copy[i * 3 + 0] = copy[i * 3 + 1] = copy[i * 3 + 2] = (uint8_t)i;
        brightness = 0;
    }
    // Turns the setting into a percentage: brightness 20 gives 120, so 200 becomes 240 and 230,
    // which would be 276, stops at 255. At -100 the factor is 0 and the entries turn black.
    int factor = std::clamp(brightness, -100, 100) + 100;

    PALETTEENTRY entries[256];
    memset(gPaletteQuads, 0, sizeof gPaletteQuads);
    for (int i = 0; i < 256; i++) {
        if (i == 0 && reservedIndex > 0) {
            // With PC_EXPLICIT the entry is an index into the hardware palette, here slot 0. Its
            // colour table entry stays black from the memset, while rgbOut keeps the colour from
            // rgbIn.
            entries[0] = PALETTEENTRY{0, 0, 0, PC_EXPLICIT};
            continue;
        }
        int c[3] = {copy[i * 3], copy[i * 3 + 1], copy[i * 3 + 2]};
        if (reservedIndex >= 1 && (c[0] | c[1] | c[2]))
            for (int& v : c)
                v = std::min(255, v * factor / 100);
        // PC_NOCOLLAPSE keeps entries of equal colour in separate slots instead of merging them.
        entries[i] = PALETTEENTRY{(uint8_t)c[0], (uint8_t)c[1], (uint8_t)c[2], PC_NOCOLLAPSE};
        // RGBQUAD stores blue first, the reverse of the palette entry. Each build overwrites this
        // one table, whichever palette it was for.
        gPaletteQuads[i] = RGBQUAD{(uint8_t)c[2], (uint8_t)c[1], (uint8_t)c[0], 0};
    }
    // The old palette must not be selected in any context here, or it cannot be deleted properly.
    DeleteObjectAndClear(palette);
    *palette = CreatePalette256(entries);
    memcpy(rgbOut, copy, sizeof copy);
}

void RestoreDisplayColorTables()
{
    // Undoes what building another palette did to the shared tables; the palette handles are not
    // touched. The saved copies start as zeros, so restoring before they are filled gives all
    // black.
    memcpy(gBuiltPaletteRgb, gSavedDisplayRgb, sizeof gBuiltPaletteRgb);
    memcpy(gPaletteQuads, gSavedColorTable, sizeof gPaletteQuads);
}

HPALETTE SelectDisplayPalette(HDC dc, HPALETTE palette, int realize, int forceBackground)
{
    HPALETTE old = SelectPalette(dc, palette, forceBackground);
    if (realize)
        RealizePalette(dc);
    return old;
}

// --- handle utilities ---

void DeleteObjectAndClear(HGDIOBJ* handle)
{
    if (*handle)
        DeleteObject(*handle);
    *handle = nullptr;
}

void DestroyWindowAndClear(HWND* window)
{
    // The handle is cleared after DestroyWindow returns, so message handlers that run during the
    // destruction still see the old value.
    if (*window)
        DestroyWindow(*window);
    *window = nullptr;
}

HGDIOBJ SelectGdiObject(HDC dc, HGDIOBJ object) { return SelectObject(dc, object); }

// Resets handles alone: the text metrics, the palette bytes and the colour tables keep their
// values. Used on live objects it would leak them, since nothing is deleted.
void ForgetGdiResources()
{
    for (HFONT* f : {&gFontSmall, &gSmallFont, &gFontNarrow, &gFontMedium, &gFontLabel, &gFontLarge, &gFontFixed,
                     &gFontFixed2, &gFontSystem})
        *f = nullptr;
    for (int n = 0; n < 64; n++) {
        gColorPens[n] = nullptr;
        gColorBrushes[n] = nullptr;
    }
    gThingBackBrush = gMapBackBrush = gDialogFillBrush = nullptr;
    gMapBackPen = gTidLinkPen = gPolyLinkPen = gTagLinkPen = gCurrentPen = gSelectedPen = nullptr;
    gLineDrawPen = gSelectBoxPen = gSelectBoxBackPen = nullptr;
    gVertexBitmap = nullptr;
    gMapPalette = gPicturePalette = nullptr;
}
