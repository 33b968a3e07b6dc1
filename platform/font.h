// font.h - text through FreeType with the Liberation fonts.
//
// DESIGN NOTES
// - A font request (FontSpec) is realized once into a FontFace that is kept
//   for the whole run: the same request always gives the same face, so text
//   extents are deterministic.
// - Faces: "Courier New" and other fixed-pitch requests use Liberation Mono,
//   "Times New Roman" Liberation Serif, everything else (Arial, the system
//   font, MS Sans Serif) Liberation Sans; weight 600 and above is bold.
// - Scaling follows the classic rules: a positive height is the cell height
//   (ascent + descent), a negative one the character height (em); a width
//   other than 0 is the average character width, and the face is stretched
//   or narrowed to it.
// - Characters are Windows-1252 bytes. Advances are whole pixels, no
//   kerning, so a text's width is the sum of its characters' widths.
// - When a font file cannot be opened, metrics are estimated from the
//   request and nothing is drawn: the program never stops for a font.
#pragma once
#include <cstdint>

#include "platform/raster.h"

struct FontSpec {
    int height = 0;    // > 0 cell height, < 0 em height, 0 the default
    int width = 0;     // average character width, 0 = the face's own
    int weight = 400;  // 100..900, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int pitchAndFamily = 0;  // low two bits: 1 fixed pitch, 2 variable
    char face[32] = {};
};

struct FontMetrics {
    int height;  // ascent + descent
    int ascent;
    int descent;
    int internalLeading;
    int externalLeading;
    int aveCharWidth;
    int maxCharWidth;
    int weight;
    bool italic, underline, strikeOut;
    bool fixedPitch;
    char face[32];  // the requested face (or the stock face's name)
};

struct FontFace;

// The realized face for a request (never null).
FontFace* RealizeFont(const FontSpec& spec);
const FontMetrics& FontGetMetrics(FontFace* font);
// The advance of one character in pixels.
int FontCharWidth(FontFace* font, unsigned char ch);
// The width of len bytes of text in pixels.
int FontTextWidth(FontFace* font, const char* text, int len);
// Draws len bytes of text with the top of the character cell at y and the
// first character's origin at x, in rgb (value8 on 8-bit surfaces), with
// underline and strike-out when the request asked for them. Returns the
// width drawn.
int FontDrawText(FontFace* font, RasterSurface& s, const RasterRect& clip, int x, int y, const char* text, int len,
                 uint32_t rgb, uint32_t value8);
// The dialog font, the "Arial 8" of the dialog templates: dialogs, message
// boxes and the controls of every backend draw and measure their texts in
// Liberation Sans of this many pixels to the em.
constexpr int kDialogFontEm = 11;
FontFace* DialogFontFace();
// The Unicode code point of a Windows-1252 byte.
unsigned Cp1252ToUnicode(unsigned char ch);
// Whether the face's file was found (text is drawn at all).
bool FontHasGlyphs(FontFace* font);
