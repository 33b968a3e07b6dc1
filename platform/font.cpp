/*
 * Turns a font request into cached metrics and advances, and draws Windows-1252 text from glyph
 * bitmaps rendered on first use. RealizeFont looks for an equal earlier request; otherwise it
 * picks a font file, opens it through a cache and computes sizes and advances at once. Measuring
 * then just reads the advance table, while drawing steps through the same table, so both agree on
 * width. Font files, realized faces and the FreeType handle stay in static storage and are changed
 * without locking, so calls must not overlap.
 */
#include "platform/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

const char* const kFontDir = "/usr/share/fonts/truetype/liberation/";

// One font file, opened once.
struct FaceFile {
    // Stays null when the file cannot be opened; the defaults below then feed the estimated
    // metrics.
    FT_Face face = nullptr;
    int unitsPerEm = 2048;
    int winAscent = 1854;  // the cell above the baseline, font units
    int winDescent = 434;
    int avgWidth = 904;  // weighted average of the lowercase letters
    int lineGap = 67;
};

struct Glyph {
    // Means that loading was tried, not that it succeeded: after a failure coverage is simply
    // empty.
    bool loaded = false;
    int left = 0, top = 0;  // bitmap offset from the pen on the baseline
    int width = 0, rows = 0;
    std::vector<uint8_t> coverage;
};

}  // namespace

struct FontFace {
    FontSpec spec;
    FaceFile* file = nullptr;
    // Horizontal and vertical sizes differ when the request gives a width, which stretches or
    // narrows the glyphs.
    FT_F26Dot6 emX = 0, emY = 0;  // pixels per em, 26.6
    FontMetrics metrics{};
    int advance[256] = {};
    Glyph glyphs[256];
};

namespace {

FT_Library gFreeType = nullptr;
// Owns the face files by file name. FontFace keeps raw pointers to them, so an entry must not be
// erased while a realized font exists.
std::map<std::string, std::unique_ptr<FaceFile>> gFaceFiles;

// The upper half of Windows-1252, whose 0x80..0x9F differ from Latin-1.
const uint16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

unsigned CodePoint(unsigned char ch) { return Cp1252ToUnicode(ch); }

// The average character width as fonts of the Windows 3.1 era defined it:
// lowercase letters and the space weighted by their frequency in English.
// Windows scales a requested width by this number, so using it keeps the
// Liberation faces as wide as the faces they replace.
int WeightedAverageWidth(FT_Face face)
{
    // In the order a to z, then the space. The weights add up to 1000, hence the division at the
    // end.
    static const int weights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6,  35, 20, 56,
                                    56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2,  166};
    long sum = 0;
    for (int i = 0; i < 27; i++) {
        FT_ULong ch = i < 26 ? 'a' + i : ' ';
        FT_Fixed adv = 0;
        FT_UInt index = FT_Get_Char_Index(face, ch);
        // FT_LOAD_NO_SCALE yields font units, so no size has to be set first. A result of 0 makes
        // the caller keep its default average.
        if (FT_Get_Advance(face, index, FT_LOAD_NO_SCALE, &adv) != 0)
            return 0;
        sum += adv * weights[i];
    }
    return static_cast<int>(sum / 1000);
}

FaceFile* OpenFaceFile(const std::string& name)
{
    auto found = gFaceFiles.find(name);
    if (found != gFaceFiles.end())
        return found->second.get();
    // A record is stored even when opening fails, so the result is never null and a missing file
    // is not tried again under that name.
    auto file = std::make_unique<FaceFile>();
    if (!gFreeType && FT_Init_FreeType(&gFreeType) != 0)
        gFreeType = nullptr;
    std::string path = std::string(kFontDir) + name;
    if (gFreeType && FT_New_Face(gFreeType, path.c_str(), 0, &file->face) == 0) {
        FT_Face f = file->face;
        file->unitsPerEm = f->units_per_EM ? f->units_per_EM : 2048;
        const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
        // A sum of zero would make the cell height zero, and ComputeMetrics divides by it.
        if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
            file->winAscent = os2->usWinAscent;
            file->winDescent = os2->usWinDescent;
        } else {
            file->winAscent = f->ascender;
            // FreeType counts the descender as negative below the baseline, while winDescent is a
            // positive distance.
            file->winDescent = -f->descender;
        }
        const TT_HoriHeader* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(f, FT_SFNT_HHEA));
        if (hhea)
            file->lineGap = hhea->Line_Gap;
        int avg = WeightedAverageWidth(f);
        if (avg > 0)
            file->avgWidth = avg;
    } else {
        file->face = nullptr;
    }
    FaceFile* result = file.get();
    gFaceFiles[name] = std::move(file);
    return result;
}

bool SameFace(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

std::string FileNameFor(const FontSpec& spec)
{
    const char* face = spec.face;
    // The pitch bits matter only when the face name is empty; a name decides by itself.
    bool fixed = (spec.pitchAndFamily & 3) == 1;
    std::string family = "Sans";
    if (SameFace(face, "Courier New") || SameFace(face, "Courier") || SameFace(face, "Fixedsys") ||
        SameFace(face, "Terminal") || SameFace(face, "Lucida Console") || SameFace(face, "Liberation Mono") ||
        (face[0] == 0 && fixed))
        family = "Mono";
    else if (SameFace(face, "Times New Roman") || SameFace(face, "Times") || SameFace(face, "Liberation Serif"))
        family = "Serif";
    bool bold = spec.weight >= 600;
    std::string style = bold ? (spec.italic ? "BoldItalic" : "Bold") : (spec.italic ? "Italic" : "Regular");
    return "Liberation" + family + "-" + style + ".ttf";
}

void ComputeMetrics(FontFace* f)
{
    const FontSpec& spec = f->spec;
    FaceFile* file = f->file;
    const double upem = file->unitsPerEm;
    const double cell = file->winAscent + file->winDescent;
    int height = spec.height == 0 ? 16 : spec.height;
    // A positive height is shrunk from cell to em, a negative one is the em already. With the
    // default font units, 16 gives an em of 16 * 2048 / 2288 = 14.3 pixels, and -11 gives an em of
    // 11 and a cell of 12.
    double emY = height > 0 ? height * upem / cell : -height;
    int cellHeight = height > 0 ? height : static_cast<int>(std::lround(-height * cell / upem));
    int ascent = static_cast<int>(std::lround(file->winAscent * emY / upem));
    // Ascent and cell height are rounded separately; the limit keeps the descent from going
    // negative.
    ascent = std::min(ascent, cellHeight);
    // Chooses the em at which the average character is as wide as requested: width 8 with an
    // average of 904 units gives 8 * 2048 / 904 = 18.1 pixels.
    double emX = spec.width > 0 ? spec.width * upem / file->avgWidth : emY;
    // 64 is one pixel in 26.6 format, the smallest em allowed here.
    f->emX = std::max<FT_F26Dot6>(64, std::lround(emX * 64));
    f->emY = std::max<FT_F26Dot6>(64, std::lround(emY * 64));

    FontMetrics& m = f->metrics;
    m.height = cellHeight;
    m.ascent = ascent;
    m.descent = cellHeight - ascent;
    m.internalLeading = std::max(0, cellHeight - static_cast<int>(std::lround(emY)));
    // The part of the line gap already covered by the internal leading is not counted twice.
    m.externalLeading = std::max(0, static_cast<int>(std::lround(file->lineGap * emY / upem)) - m.internalLeading);
    m.aveCharWidth =
        spec.width > 0 ? spec.width : std::max(1, static_cast<int>(std::lround(file->avgWidth * emX / upem)));
    m.weight = spec.weight;
    m.italic = spec.italic;
    m.underline = spec.underline;
    m.strikeOut = spec.strikeOut;
    std::memcpy(m.face, spec.face, sizeof m.face);
    m.face[sizeof m.face - 1] = 0;

    // Advances straight from the font's metrics, scaled and rounded, so
    // that measuring never depends on rendering.
    int maxWidth = 1;
    for (int ch = 0; ch < 256; ch++) {
        // Without a font file, each character from 0x20 up gets the average width.
        int adv = m.aveCharWidth;
        if (file->face) {
            FT_Fixed units = 0;
            FT_UInt index = FT_Get_Char_Index(file->face, CodePoint(static_cast<unsigned char>(ch)));
            // LoadGlyph makes the same substitution, so the advance belongs to the glyph that is
            // drawn.
            if (ch >= 0x20 && index == 0)
                index = FT_Get_Char_Index(file->face, '?');
            if (FT_Get_Advance(file->face, index, FT_LOAD_NO_SCALE, &units) == 0)
                adv = static_cast<int>(std::lround(units * emX / upem));
        }
        if (ch < 0x20)
            adv = 0;  // control characters take no room
        f->advance[ch] = adv;
        maxWidth = std::max(maxWidth, adv);
    }
    m.maxCharWidth = maxWidth;
    m.fixedPitch = file->face ? FT_IS_FIXED_WIDTH(file->face) != 0 : (spec.pitchAndFamily & 3) == 1;
}

Glyph& LoadGlyph(FontFace* f, unsigned char ch)
{
    Glyph& g = f->glyphs[ch];
    if (g.loaded)
        return g;
    // Set before the attempt, so a glyph that fails is not tried again on each draw.
    g.loaded = true;
    FT_Face face = f->file->face;
    if (!face || ch < 0x20)
        return g;
    // Needed before every load, because fonts of different sizes can share one FT_Face. At 72 dpi
    // a point equals a pixel, so the 26.6 values are pixels.
    if (FT_Set_Char_Size(face, f->emX, f->emY, 72, 72) != 0)
        return g;
    FT_UInt index = FT_Get_Char_Index(face, CodePoint(ch));
    if (index == 0)
        index = FT_Get_Char_Index(face, '?');
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return g;
    // This bitmap belongs to the face's glyph slot and is overwritten by the next load, so its
    // pixels are copied.
    const FT_Bitmap& bm = face->glyph->bitmap;
    g.left = face->glyph->bitmap_left;
    g.top = face->glyph->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.rows = static_cast<int>(bm.rows);
    g.coverage.assign(static_cast<size_t>(g.width) * g.rows, 0);
    for (int y = 0; y < g.rows; y++) {
        // Source rows are pitch bytes apart and may be padded; the copy is packed to exactly width
        // bytes per row.
        const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < g.width; x++) {
            // Monochrome rows hold eight pixels per byte, leftmost in the highest bit: x = 10
            // reads bit 5 of byte 1. Bits become 0 or 255 to match gray coverage.
            uint8_t v = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((src[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0) : src[x];
            g.coverage[static_cast<size_t>(y) * g.width + x] = v;
        }
    }
    return g;
}

}  // namespace

unsigned Cp1252ToUnicode(unsigned char ch) { return (ch >= 0x80 && ch < 0xA0) ? kCp1252High[ch - 0x80] : ch; }

FontFace* RealizeFont(const FontSpec& request)
{
    // Holds pointers rather than objects, so faces already handed out stay valid when the vector
    // grows. The caller does not own them.
    static std::vector<std::unique_ptr<FontFace>> faces;
    FontSpec spec = request;
    // Must come before the search, since strcmp needs a terminated name.
    spec.face[sizeof spec.face - 1] = 0;
    for (auto& f : faces) {
        const FontSpec& s = f->spec;
        if (s.height == spec.height && s.width == spec.width && s.weight == spec.weight && s.italic == spec.italic &&
            s.underline == spec.underline && s.strikeOut == spec.strikeOut && s.pitchAndFamily == spec.pitchAndFamily &&
            std::strcmp(s.face, spec.face) == 0)
            return f.get();
    }
    auto f = std::make_unique<FontFace>();
    f->spec = spec;
    f->file = OpenFaceFile(FileNameFor(spec));
    ComputeMetrics(f.get());
    faces.push_back(std::move(f));
    return faces.back().get();
}

FontFace* DialogFontFace()
{
    FontSpec spec;
    spec.height = -kDialogFontEm;
    // With a face name given, this does not affect the font file, but it is part of the key by
    // which requests are matched.
    spec.pitchAndFamily = 2;
    std::strcpy(spec.face, "Arial");
    return RealizeFont(spec);
}

const FontMetrics& FontGetMetrics(FontFace* font) { return font->metrics; }

int FontCharWidth(FontFace* font, unsigned char ch) { return font->advance[ch]; }

int FontTextWidth(FontFace* font, const char* text, int len)
{
    int w = 0;
    // The cast matters where char is signed: byte 0xE9 would otherwise give a negative index.
    for (int i = 0; i < len; i++)
        w += font->advance[static_cast<unsigned char>(text[i])];
    return w;
}

bool FontHasGlyphs(FontFace* font) { return font->file->face != nullptr; }

int FontDrawText(FontFace* font, RasterSurface& s, const RasterRect& clip, int x, int y, const char* text, int len,
                 uint32_t rgb, uint32_t value8)
{
    const FontMetrics& m = font->metrics;
    const int baseline = y + m.ascent;
    int pen = x;
    for (int i = 0; i < len; i++) {
        unsigned char ch = static_cast<unsigned char>(text[i]);
        Glyph& g = LoadGlyph(font, ch);
        // Spaces, control characters and failed glyphs have no coverage; the pen still moves by
        // their advance.
        if (!g.coverage.empty()) {
            // A glyph that hinting pushed below the cell (the underscore of
            // some sizes) is lifted into it: clipped to the cell or covered by
            // the next row, a name like FLOOR4_8 would read "FLOOR4 8".
            int top = baseline - g.top;
            // Lifts by the overhang at the bottom, but never past the top of the cell. With y = 0,
            // height 12, top = 12 and one row, the overhang is 1 and the glyph moves to row 11.
            top -= std::clamp(top + g.rows - (y + m.height), 0, std::max(0, top - y));
            RasterBlendMask(s, clip, pen + g.left, top, g.coverage.data(), g.width, g.rows, g.width, rgb, value8);
        }
        pen += font->advance[ch];
    }
    const int width = pen - x;
    const uint32_t value = s.bitsPerPixel == 8 ? value8 : rgb;
    // About one pixel per 14 pixels of em, at least one: an em of 11 gives 1, an em of 28 gives 2.
    const int thickness = std::max(1, static_cast<int>(std::lround(font->emY / 64.0 / 14.0)));
    if (m.underline && width > 0) {
        int uy = baseline + std::max(1, m.descent / 2 - thickness / 2);
        // Keeps the line inside the cell when the descent is small, so that it is not covered by
        // the next row of text.
        uy = std::min(uy, y + m.height - thickness);
        RasterFillRect(s, clip, {x, uy, pen, uy + thickness}, value, RASTER_COPY);
    }
    if (m.strikeOut && width > 0) {
        int sy = baseline - static_cast<int>(std::lround(m.ascent * 0.3));
        RasterFillRect(s, clip, {x, sy, pen, sy + thickness}, value, RASTER_COPY);
    }
    return width;
}
