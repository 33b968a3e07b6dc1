// Text of the drawing layer: output, layout in rectangles, measuring.
#include "platform/gdi.h"
#include "platform/gdi_internal.h"
#include "platform/window.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

int TextLength(const char* text, int count)
{
    // A null text counts as empty whatever count says, so DrawText can put "" in its place and
    // copy no characters. A negative count means the text ends at its NUL.
    if (!text)
        return 0;
    return count < 0 ? static_cast<int>(std::strlen(text)) : count;
}

// Text drawn transparently on the title bar or the menu row (a name shown
// beside the menus, drawn again at each change) lies on what the desktop
// repaints there: the strip's fresh colours come back under it first, so
// the text neither thickens nor shows through the next one.
void EraseFrameUnder(Dc* dc, const RasterRect& clip, RECT r)
{
    // r is a copy, cut here to the clip so that the repaint stays inside the drawable part. Right
    // and bottom are exclusive edges, so left == right is already an empty rectangle and is
    // skipped.
    r.left = std::max<LONG>(r.left, clip.left);
    r.top = std::max<LONG>(r.top, clip.top);
    r.right = std::min<LONG>(r.right, clip.right);
    r.bottom = std::min<LONG>(r.bottom, clip.bottom);
    if (r.left < r.right && r.top < r.bottom)
        EraseWindowFrameRect(dc->hwnd, r);
}

// Draws a run of text with its cell's top left at (x, y), in the context's
// colours and background mode; returns its width.
int DrawRun(Dc* dc, RasterSurface& s, const RasterRect& clip, FontFace* face, int x, int y, const char* text, int len)
{
    const FontMetrics& m = FontGetMetrics(face);
    const int width = FontTextWidth(face, text, len);
    // Without pixels to draw on, the width still goes back, so the pen in TabbedTextOut advances
    // as it would on a real surface.
    if (!s.origin)
        return width;
    if (dc->state.bkMode == OPAQUE && width > 0)
        RasterFillRect(s, clip, {x, y, x + width, y + m.height}, GdiPixelValue(dc, s, dc->state.bkColor), RASTER_COPY);
    else if (dc->isFrame && width > 0)
        EraseFrameUnder(dc, clip, RECT{x, y, x + width, y + m.height});
    const uint32_t rgb = GdiResolveRgb(dc, dc->state.textColor);
    const uint32_t value8 = GdiPixelValue(dc, s, dc->state.textColor);
    FontDrawText(face, s, clip, x, y, text, len, rgb, value8);
    return width;
}

// A line of DrawText after prefix processing: the text and the position of
// the mnemonic character (-1 none).
struct TextLine {
    std::string text;
    int mnemonic = -1;
};

TextLine StripPrefixes(const std::string& raw, bool noPrefix)
{
    TextLine line;
    if (noPrefix) {
        line.text = raw;
        return line;
    }
    // "Save && E&xit" becomes "Save & Exit" with mnemonic 8, the x: the index is the length of the
    // text built so far. A doubled '&' gives one '&' and no mark, and when several characters are
    // marked the first wins.
    for (size_t i = 0; i < raw.size(); i++) {
        if (raw[i] == '&' && i + 1 < raw.size()) {
            i++;
            if (raw[i] != '&' && line.mnemonic < 0)
                line.mnemonic = static_cast<int>(line.text.size());
        } else if (raw[i] == '&') {
            continue;  // a trailing '&' marks nothing
        }
        line.text += raw[i];
    }
    return line;
}

std::string ExpandTabs(FontFace* face, const std::string& text, int tabWidth)
{
    if (text.find('\t') == std::string::npos || tabWidth <= 0)
        return text;
    // Tabs become spaces up to the next stop, so measuring stays a sum of
    // character widths.
    std::string out;
    int x = 0;
    // At least 1, so the loop below ends even for a font whose blank has no width.
    const int space = std::max(1, FontCharWidth(face, ' '));
    for (char c : text) {
        if (c != '\t') {
            out += c;
            x += FontCharWidth(face, static_cast<unsigned char>(c));
            continue;
        }
        // The next multiple of tabWidth, a full step on when x already lies on one. With tabWidth
        // 48, x 20 and blanks 6 wide, next is 48 and five blanks bring x to 50; x keeps that 50,
        // the width really written.
        int next = (x / tabWidth + 1) * tabWidth;
        do {
            out += ' ';
            x += space;
        } while (x < next);
    }
    return out;
}

// Splits text into lines at line ends and, with word breaking, where a
// word would pass maxWidth.
std::vector<std::string> BreakLines(FontFace* face, const std::string& text, bool singleLine, bool wordBreak,
                                    int maxWidth)
{
    std::vector<std::string> lines;
    if (singleLine) {
        lines.push_back(text);
        return lines;
    }
    size_t start = 0;
    // The <= lets an empty text give one empty line, and a text ending in '\n' an empty last line:
    // "a\n" gives "a" and "". DrawText counts such lines in its height.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string para = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!para.empty() && para.back() == '\r')
            para.pop_back();
        if (!wordBreak) {
            lines.push_back(para);
        } else {
            // Greedy breaking at blanks; a word longer than the line is
            // broken where it passes the width. A blank after '=' does not
            // break: a name and its value ("Size= 10") stay on one line.
            std::string current;
            size_t i = 0;
            while (i < para.size()) {
                size_t wordEnd = para.find(' ', i);
                // In "Size= 10" the first blank, at 5, follows '=', so the search goes on and the
                // whole text is one word. wordEnd > i keeps the look back inside the string when a
                // blank stands first.
                while (wordEnd != std::string::npos && wordEnd > i && para[wordEnd - 1] == '=')
                    wordEnd = para.find(' ', wordEnd + 1);
                if (wordEnd == std::string::npos)
                    wordEnd = para.size();
                std::string word = para.substr(i, wordEnd - i);
                std::string candidate = current.empty() ? word : current + " " + word;
                // An empty current takes the word whatever its width; otherwise an empty line
                // would be pushed ahead of a word wider than maxWidth. Leading blanks give empty
                // words and leave current empty, so they are dropped.
                if (FontTextWidth(face, candidate.data(), static_cast<int>(candidate.size())) <= maxWidth ||
                    current.empty()) {
                    current = candidate;
                } else {
                    lines.push_back(current);
                    current = word;
                }
                i = wordEnd + 1;
            }
            // Pushes the last words. An empty paragraph skips the loop above and still gets its
            // blank line here.
            lines.push_back(current);
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// Shortens a line with "..." so that it fits maxWidth.
std::string EndEllipsis(FontFace* face, const std::string& text, int maxWidth)
{
    auto width = [&](const std::string& t) { return FontTextWidth(face, t.data(), static_cast<int>(t.size())); };
    if (width(text) <= maxWidth)
        return text;
    std::string cut = text;
    // Cuts from the end, measuring with the dots included. If the dots alone are too wide, cut
    // runs empty and "..." is returned all the same.
    while (!cut.empty() && width(cut + "...") > maxWidth)
        cut.pop_back();
    return cut + "...";
}

}  // namespace

int TextOut(HDC hdc, int x, int y, const char* text, int count)
{
    Dc* dc = GdiFindDc(hdc);
    if (!dc || !text || count < 0)
        return 0;
    FontFace* face = GdiFaceOfDc(dc);
    const FontMetrics& m = FontGetMetrics(face);
    const UINT align = dc->state.textAlign;
    if (align & TA_UPDATECP) {
        x = dc->state.current.x;
        y = dc->state.current.y;
    }
    const int width = FontTextWidth(face, text, count);
    int left = x;
    // TA_CENTER is made of two bits, one of them TA_RIGHT, so it is compared as a whole and tested
    // first; a plain bit test would take right-aligned text for centred. TA_BASELINE and TA_BOTTOM
    // below relate in the same way.
    if ((align & TA_CENTER) == TA_CENTER)
        left = x - width / 2;
    else if (align & TA_RIGHT)
        left = x - width;
    int top = y;
    if ((align & TA_BASELINE) == TA_BASELINE)
        top = y - m.ascent;
    else if (align & TA_BOTTOM)
        top = y - m.height;
    RasterSurface s = GdiSurfaceOfDc(dc);
    DrawRun(dc, s, GdiClipOfDc(dc), face, left, top, text, count);
    // The position moves past the text, or back to its left edge when right-aligned: with x 100
    // and width 30, to 130 or to 70. y stays.
    if (align & TA_UPDATECP)
        dc->state.current.x = (align & TA_RIGHT) && (align & TA_CENTER) != TA_CENTER ? left : left + width;
    return 1;
}

int DrawText(HDC hdc, const char* text, int count, RECT* rect, UINT format)
{
    Dc* dc = GdiFindDc(hdc);
    if (!dc || !rect)
        return 0;
    FontFace* face = GdiFaceOfDc(dc);
    const FontMetrics& m = FontGetMetrics(face);
    std::string all(text ? text : "", static_cast<size_t>(TextLength(text, count)));
    const bool single = (format & DT_SINGLELINE) != 0;
    const int boxWidth = rect->right - rect->left;
    const int tabWidth = (format & DT_TABSTOP) ? ((format >> 8) & 0xFF) * m.aveCharWidth : 8 * m.aveCharWidth;
    if (format & DT_EXPANDTABS)
        all = ExpandTabs(face, all, tabWidth);
    // Tabs are already blanks here, so breaking can measure them. Prefixes are stripped
    // afterwards, line by line, so that a mnemonic's index belongs to its own line.
    std::vector<std::string> raw = BreakLines(face, all, single, (format & DT_WORDBREAK) != 0, boxWidth);
    std::vector<TextLine> lines;
    int widest = 0;
    for (const std::string& r : raw) {
        TextLine line = StripPrefixes(r, (format & DT_NOPREFIX) != 0);
        if (format & DT_END_ELLIPSIS)
            line.text = EndEllipsis(face, line.text, boxWidth);
        widest = std::max(widest, FontTextWidth(face, line.text.data(), static_cast<int>(line.text.size())));
        lines.push_back(line);
    }
    const int lineHeight = m.height + ((format & DT_EXTERNALLEADING) ? m.externalLeading : 0);
    const int total = lineHeight * static_cast<int>(lines.size());
    // Measuring ends before anything is drawn. left and top stay; right and bottom take the widest
    // line and the full height, so three lines of 16 put bottom at top + 48.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }
    int y = rect->top;
    // Vertical placing needs DT_SINGLELINE; other text starts at the top. A cell 16 high in a box
    // from 10 to 40 gets y = 10 + (30 - 16) / 2 = 17.
    if (single && (format & DT_VCENTER))
        y = rect->top + (rect->bottom - rect->top - m.height) / 2;
    else if (single && (format & DT_BOTTOM))
        y = rect->bottom - m.height;
    RasterSurface s = GdiSurfaceOfDc(dc);
    RasterRect clip = GdiClipOfDc(dc);
    if (!(format & DT_NOCLIP)) {
        clip.left = std::max(clip.left, rect->left);
        clip.top = std::max(clip.top, rect->top);
        clip.right = std::min(clip.right, rect->right);
        clip.bottom = std::min(clip.bottom, rect->bottom);
    }
    // Repaints the whole rectangle, within the clip, ahead of the loop, so a shorter text leaves
    // no rest of a longer one drawn here before. DrawRun alone would refresh just the cells of the
    // new text.
    if (dc->isFrame && dc->state.bkMode != OPAQUE && !lines.empty())
        EraseFrameUnder(dc, clip, *rect);
    for (const TextLine& line : lines) {
        const int len = static_cast<int>(line.text.size());
        const int w = FontTextWidth(face, line.text.data(), len);
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (boxWidth - w) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - w;
        DrawRun(dc, s, clip, face, x, y, line.text.data(), len);
        // Drawn after the run, whose background fill or frame repaint could otherwise cover it.
        // DrawRun's own check for pixels does not protect this fill, hence the test of s.origin.
        if (line.mnemonic >= 0 && s.origin) {
            // The mnemonic's underline, one pixel below the baseline.
            int ux = x + FontTextWidth(face, line.text.data(), line.mnemonic);
            int uw = FontCharWidth(face, static_cast<unsigned char>(line.text[line.mnemonic]));
            int uy = y + m.ascent + 1;
            RasterFillRect(s, clip, {ux, uy, ux + uw, uy + 1}, GdiPixelValue(dc, s, dc->state.textColor), RASTER_COPY);
        }
        y += lineHeight;
    }
    return total;
}

int GetTextExtentPoint32(HDC hdc, const char* text, int count, SIZE* size)
{
    Dc* dc = GdiFindDc(hdc);
    if (!dc || !size || count < 0 || (!text && count > 0))
        return 0;
    FontFace* face = GdiFaceOfDc(dc);
    size->cx = FontTextWidth(face, text, count);
    size->cy = FontGetMetrics(face).height;
    return 1;
}

int GetTextExtentPoint(HDC hdc, const char* text, int count, SIZE* size)
{
    return GetTextExtentPoint32(hdc, text, count, size);
}

int GetTextMetrics(HDC hdc, TEXTMETRIC* tm)
{
    Dc* dc = GdiFindDc(hdc);
    if (!dc || !tm)
        return 0;
    FontFace* face = GdiFaceOfDc(dc);
    const FontMetrics& m = FontGetMetrics(face);
    *tm = TEXTMETRIC{};
    tm->tmHeight = m.height;
    tm->tmAscent = m.ascent;
    tm->tmDescent = m.descent;
    tm->tmInternalLeading = m.internalLeading;
    tm->tmExternalLeading = m.externalLeading;
    tm->tmAveCharWidth = m.aveCharWidth;
    tm->tmMaxCharWidth = m.maxCharWidth;
    tm->tmWeight = m.weight;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = '?';
    tm->tmBreakChar = ' ';
    tm->tmItalic = m.italic;
    tm->tmUnderlined = m.underline;
    tm->tmStruckOut = m.strikeOut;
    // Bit 0 set means variable pitch; 2 vector, 4 TrueType.
    tm->tmPitchAndFamily = static_cast<BYTE>((m.fixedPitch ? 0 : 1) | 2 | 4 | (m.fixedPitch ? FF_MODERN : FF_SWISS));
    tm->tmCharSet = ANSI_CHARSET;
    return 1;
}

int GetTextFace(HDC hdc, int size, char* face)
{
    Dc* dc = GdiFindDc(hdc);
    if (!dc)
        return 0;
    const FontMetrics& m = FontGetMetrics(GdiFaceOfDc(dc));
    int len = static_cast<int>(std::strlen(m.face));
    // A null buffer asks for the size needed, terminator included; with a buffer the result leaves
    // the terminator out. "Arial" gives 6 in the first case and 5 for a large enough buffer.
    if (!face)
        return len + 1;
    if (size <= 0)
        return 0;
    // One place is kept for the terminator: size 5 and "Arial" copy "Aria", and size 1 gives an
    // empty string.
    int n = std::min(len, size - 1);
    std::memcpy(face, m.face, static_cast<size_t>(n));
    face[n] = 0;
    return n;
}

LONG TabbedTextOut(HDC hdc, int x, int y, const char* text, int count, int tabCount, const int* tabStops, int tabOrigin)
{
    Dc* dc = GdiFindDc(hdc);
    if (!dc || !text || count < 0)
        return 0;
    FontFace* face = GdiFaceOfDc(dc);
    const FontMetrics& m = FontGetMetrics(face);
    RasterSurface s = GdiSurfaceOfDc(dc);
    RasterRect clip = GdiClipOfDc(dc);
    // The next stop after position px (relative to tabOrigin).
    auto nextStop = [&](int px) {
        // A single stop, or the default, repeats: a step of 40 takes px 50 to (1 + 1) * 40 = 80,
        // and px 40 to 80 as well. Without a positive stop the step is eight average widths.
        if (tabCount <= 1 || !tabStops) {
            int step = (tabCount == 1 && tabStops && tabStops[0] > 0) ? tabStops[0] : 8 * m.aveCharWidth;
            return (px / step + 1) * step;
        }
        // Takes the first listed stop beyond px, so the list must ascend. Past the last stop a tab
        // is one blank wide.
        for (int i = 0; i < tabCount; i++)
            if (tabStops[i] > px)
                return tabStops[i];
        return px + FontCharWidth(face, ' ');
    };
    int pen = x;
    int start = 0;
    // i runs up to count itself, which closes the last run as a tab would, but without moving to a
    // stop. Two tabs in a row give an empty run and a move to one stop further.
    for (int i = 0; i <= count; i++) {
        if (i < count && text[i] != '\t')
            continue;
        pen += DrawRun(dc, s, clip, face, pen, y, text + start, i - start);
        if (i < count)
            pen = tabOrigin + nextStop(pen - tabOrigin);
        start = i + 1;
    }
    // The low word is the distance from x to the pen's end, tab gaps included; the high word is
    // the line height.
    return static_cast<LONG>(MAKELONG(static_cast<unsigned>(pen - x), static_cast<unsigned>(m.height)));
}
