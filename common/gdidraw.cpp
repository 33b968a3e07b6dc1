// gdidraw.cpp - lines, marks, text boxes, buttons and frames.
#include "common/gdidraw.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <string>

#include "common/appstate.h"
#include "common/gdires.h"
#include "common/messages.h"

// Draws text lines, boxes, frames and buttons straight into a caller's device context, using the
// shared pens, brushes and text metrics of common/gdires. The formatted text primitives share one
// path: build the string, settle the position through TakeRemembered, draw, then store where the
// next call continues, which is how a panel is written line by line. The box and button routines
// fill first and lay their edges on top, so the order of calls decides which colour a corner gets.
// Pens, brushes, text colour and background mode are put back after use. The shared pens and
// brushes must exist, and the wanted font must be selected, before drawing starts.
static POINT gTextLinePos, gTextBoxPos, gTextFieldPos, gTextBevelPos;

// Puts all four positions back to 0,0, so a following call with a negative coordinate starts in
// the top left corner.
void ResetDrawPositions() { gTextLinePos = gTextBoxPos = gTextFieldPos = gTextBevelPos = POINT{}; }

// --- lines ---

void DrawLine(HDC dc, int x1, int y1, int x2, int y2)
{
    MoveToEx(dc, x1, y1, nullptr);
    // LineTo leaves out the end pixel: a line from 0 to 10 paints 0 to 9. The frame routines below
    // count on this when they choose their end points and which line owns a corner.
    LineTo(dc, x2, y2);
}

void DrawRectOutline(HDC dc, int left, int top, int right, int bottom)
{
    // The fifth point repeats the first to close the outline. Unlike a FillRect area, the right
    // column and the bottom row are painted here.
    POINT p[5] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
    Polyline(dc, p, 5);
}

// --- text ---

static std::string FormatV(const char* format, va_list args) { return FormatTextV(format, args); }

static SIZE TextSize(HDC dc, const std::string& text)
{
    // Measures with the font now selected in dc, so the font must be chosen before this call. The
    // size stays 0,0 if the measuring fails.
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), (int)text.size(), &size);
    return size;
}

void DrawColorText(HDC dc, int x, int y, int color, const char* text)
{
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = SetTextColor(dc, ColorRgb(color));
    // Tabs are expanded to the default stops, counted from x, so columns line up relative to the
    // start of the text and not to the window.
    TabbedTextOut(dc, x, y, text, (int)strlen(text), 0, nullptr, x);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
}

// One negative coordinate replaces both: x = 20 with y = -1 gives the remembered x too, and the 20
// is dropped.
static void TakeRemembered(POINT& remembered, int* x, int* y)
{
    if (*x < 0 || *y < 0) {
        *x = remembered.x;
        *y = remembered.y;
    }
}

void DrawTextLine(HDC dc, int x, int y, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    // This must follow the formatting and come before any drawing, since x and y are used as real
    // coordinates from here on.
    TakeRemembered(gTextLinePos, &x, &y);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    TextOut(dc, x, y, text.c_str(), (int)text.size());
    SetBkMode(dc, oldMode);
    // The step is the global line height set by SelectMapFont, not a measured height, so the size
    // class must match the font in dc. The text colour is whatever dc already holds.
    gTextLinePos = POINT{x, y + gTextLineHeight};
}

void DrawTextBox(HDC dc, int x, int y, int color, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    TakeRemembered(gTextBoxPos, &x, &y);
    SIZE size = TextSize(dc, text);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    // The mask keeps the index inside the 64 brushes: colour 65 uses brush 1.
    HGDIOBJ oldBrush = SelectObject(dc, gColorBrushes[color & 63]);
    Rectangle(dc, x, y, x + size.cx + 8, y + size.cy + 4);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    // A box filled with the map text colour gets the contrast colour for its letters; other fills
    // get colour 0.
    int textColor = color == RoleColor(ROLE_MAP_TEXT_COLOR) ? RoleColor(ROLE_CONTRAST_TEXT_COLOR) : 0;
    // Size class 2 packs its boxes without a gap; other classes move the text down one pixel and
    // leave one blank row between boxes.
    int extra = gTextSizeClass == 2 ? 0 : 1;
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = SetTextColor(dc, ColorRgb(textColor));
    TextOut(dc, x + gTextCharWidth / 2, y + 1 + extra, text.c_str(), (int)text.size());
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    // Rectangle leaves out its bottom coordinate, so with a text height of 13 the box covers rows
    // y to y+16. The next box starts at y+17 in size class 2 and at y+18 otherwise.
    gTextBoxPos = POINT{x, y + size.cy + 4 + extra};
}

void DrawTextField(HDC dc, int x, int y, int widthChars, int color, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    TakeRemembered(gTextFieldPos, &x, &y);
    // A width below 1 means fit the text: one character cell more than its length, counted before
    // any trimming.
    if (widthChars < 1)
        widthChars = (int)text.size() + 1;
    int width = gTextCharWidth * widthChars;
    int half = gTextCharWidth / 2;
    // Cuts characters from the end until the text fits beside its left margin. With a character
    // width of 7 and widthChars 10 the field is 70 pixels, the margin 3, and the text may take 67.
    // One character is kept even when it is too wide.
    while (text.size() > 1 && TextSize(dc, text).cx > width - half)
        text.pop_back();
    // Empty text is measured as a space so that the field keeps the height of a line.
    SIZE size = TextSize(dc, text.empty() ? std::string(" ") : text);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, gColorBrushes[color & 63]);
    Rectangle(dc, x, y, x + width, y + size.cy + 3);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = SetTextColor(dc, ColorRgb(0));
    TextOut(dc, x + half, y + 1, text.c_str(), (int)text.size());
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    // The field is the text height plus 3 rows tall, so the step of 6 leaves three blank rows
    // before the next one.
    gTextFieldPos = POINT{x, y + size.cy + 6};
}

void DrawTextBevelBox(HDC dc, int x, int y, int color, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    TakeRemembered(gTextBevelPos, &x, &y);
    SIZE size = TextSize(dc, text);
    // The width follows the measured text, but the height is fixed at 19 whatever the font.
    DrawBevelBox(dc, x, y, x + size.cx + gTextCharWidth, y + 19, gColorBrushes[color & 63]);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = SetTextColor(dc, ColorRgb(0));
    TextOut(dc, x + gTextCharWidth / 2, y + 2, text.c_str(), (int)text.size());
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    gTextBevelPos = POINT{x, y + gTextLineHeight + (gTextSizeClass == 2 ? 0 : 1)};
}

// --- boxes, frames and buttons ---

static void DrawEdges(HDC dc, int left, int top, int right, int bottom, HPEN topLeft, HPEN bottomRight)
{
    // Right and bottom are painted, so the frame is right-left+1 pixels wide; callers with an
    // exclusive rectangle pass right-1 and bottom-1. The bottomRight pen comes second and takes
    // the top right and bottom left corners.
    HGDIOBJ old = SelectObject(dc, topLeft);
    DrawLine(dc, left, bottom, left, top);
    DrawLine(dc, left, top, right, top);
    SelectObject(dc, bottomRight);
    DrawLine(dc, right, top, right, bottom);
    // Ends at left - 1 because the end pixel is left out; this way the column at left is still
    // painted.
    DrawLine(dc, right, bottom, left - 1, bottom);
    SelectObject(dc, old);
}

void FillRectCoords(HDC dc, int left, int top, int right, int bottom, HBRUSH brush)
{
    RECT r{left, top, right, bottom};
    FillRect(dc, &r, brush);
}

void DrawBevelBox(HDC dc, int left, int top, int right, int bottom, HBRUSH brush)
{
    FillRectCoords(dc, left, top, right, bottom, brush);
    // The fill stops before right and bottom, and the edges are then drawn on exactly that column
    // and row, so the whole box is one pixel larger each way than the fill.
    DrawEdges(dc, left, top, right, bottom, gColorPens[RoleColor(ROLE_INFOBOX_EDGE_TOP)],
              gColorPens[RoleColor(ROLE_INFOBOX_EDGE_BOTTOM)]);
}

void DrawBevelBoxColor(HDC dc, int left, int top, int right, int bottom, int color)
{
    FillRectCoords(dc, left, top, right, bottom, gColorBrushes[color & 63]);
    // Colour 8 is the usual lower edge; a box filled with colour 8 takes 17 instead, or its edge
    // would vanish into the fill.
    DrawEdges(dc, left, top, right, bottom, (HPEN)GetStockObject(WHITE_PEN), gColorPens[color == 8 ? 17 : 8]);
}

void DrawEtchedFrame(HDC dc, int left, int top, int right, int bottom, HBRUSH brush)
{
    // The same idea as in DrawBevelBoxColor: the dark line depends on the dialog fill colour, here
    // 8 on a fill of 7 and 17 on others.
    HPEN dark = gColorPens[RoleColor(ROLE_DIALOG_FILL) == 7 ? 8 : 17];
    HPEN light = gColorPens[29];
    HGDIOBJ old = SelectObject(dc, dark);
    // A rectangle without height becomes a horizontal groove, and one without width a vertical
    // groove: a dark line with a light one beside it. The brush is ignored in both cases.
    if (top == bottom) {
        DrawLine(dc, left, top, right, top);
        SelectObject(dc, light);
        DrawLine(dc, left, top + 1, right, top + 1);
    } else if (left == right) {
        DrawLine(dc, left, top, left, bottom);
        SelectObject(dc, light);
        DrawLine(dc, left + 1, top, left + 1, bottom);
    } else {
        // The frame is two nested outlines shifted by one pixel, light and dark changing places
        // between the upper left and lower right sides to give the etched look.
        SelectObject(dc, light);
        DrawLine(dc, left + 1, top + 1, right - 1, top + 1);
        DrawLine(dc, left + 1, top + 1, left + 1, bottom - 1);
        DrawLine(dc, left, bottom, right + 1, bottom);
        DrawLine(dc, right, top, right, bottom);
        SelectObject(dc, dark);
        DrawLine(dc, left, top, right, top);
        DrawLine(dc, left, top, left, bottom);
        DrawLine(dc, left + 1, bottom - 1, right, bottom - 1);
        DrawLine(dc, right - 1, top + 1, right - 1, bottom);
        // The fill stays inside both outlines: for 0,0,10,10 it covers 2 to 8, while 9 holds the
        // dark line and 10 the light one.
        if (brush)
            FillRectCoords(dc, left + 2, top + 2, right - 1, bottom - 1, brush);
    }
    SelectObject(dc, old);
}

static void DrawButtonFace(HDC dc, int pressed, const char* text, const RECT* rect)
{
    const RECT& r = *rect;
    HGDIOBJ oldPen = SelectObject(dc, gColorPens[RoleColor(ROLE_INFOBOX_EDGE_BOTTOM)]);
    HGDIOBJ oldBrush = SelectObject(dc, gColorBrushes[RoleColor(ROLE_INFOBOX)]);
    // Outlines all four sides in the lower edge colour; the left and top sides are painted over
    // below, so this must come first.
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    // A second line inside the bottom and right sides makes the shadow two pixels thick.
    DrawLine(dc, r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 2);
    DrawLine(dc, r.right - 2, r.top + 1, r.right - 2, r.bottom - 1);
    SelectObject(dc, pressed ? gColorPens[8] : gColorPens[RoleColor(ROLE_INFOBOX_EDGE_TOP)]);
    DrawLine(dc, r.left, r.bottom - 1, r.left, r.top);
    DrawLine(dc, r.left, r.top, r.right - 1, r.top);
    // A pressed button also gets a second dark line at the left and top, so it looks sunken. The
    // label keeps its place.
    if (pressed) {
        DrawLine(dc, r.left + 1, r.bottom - 2, r.left + 1, r.top + 1);
        DrawLine(dc, r.left + 1, r.top + 1, r.right - 2, r.top + 1);
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    RECT textRect{r.left, r.top + 5, r.right, r.bottom};
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = SetTextColor(dc, RGB(0, 0, 0));
    // DT_NOPREFIX draws an ampersand in the label as it is instead of underlining the next letter.
    DrawText(dc, text, -1, &textRect, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
}

void DrawLabelButton(HDC dc, int pressed, uint32_t stringId, const RECT* rect)
{
    DrawButtonFace(dc, pressed, LoadResString(stringId), rect);
}

void DrawTextButton(HDC dc, int pressed, const char* text, const RECT* rect)
{
    DrawButtonFace(dc, pressed, text, rect);
}

void DrawFlagCell(HDC dc, int set, uint32_t stringId, const RECT* rect)
{
    const RECT& r = *rect;
    HPEN top = gColorPens[RoleColor(ROLE_INFOBOX_EDGE_TOP)];
    HPEN bottom = gColorPens[RoleColor(ROLE_INFOBOX_EDGE_BOTTOM)];
    // A set cell differs in two ways: it is filled with colour 10, and its edge pens are exchanged
    // so that it looks pressed in.
    FillRectCoords(dc, r.left, r.top, r.right, r.bottom, gColorBrushes[set ? 10 : RoleColor(ROLE_INFOBOX)]);
    if (set)
        DrawEdges(dc, r.left, r.top, r.right - 1, r.bottom - 1, bottom, top);
    else
        DrawEdges(dc, r.left, r.top, r.right - 1, r.bottom - 1, top, bottom);
    RECT textRect = r;
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = SetTextColor(dc, ColorRgb(0));
    DrawText(dc, LoadResString(stringId), -1, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
}

void DrawFlatButton(HDC dc, int state, const char* text, const RECT* rect, const RECT* iconRect, UINT textFlags)
{
    const RECT& r = *rect;
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    // These pens follow the system colours and live for this call. DrawEdges puts the old pen back
    // before it returns, so they are no longer selected when they are deleted.
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    if (state == 1)
        DrawEdges(dc, r.left + 2, r.top, r.right - 1, r.bottom - 1, shadow, light);
    else if (state == 2)
        DrawEdges(dc, r.left + 2, r.top, r.right - 1, r.bottom - 1, light, shadow);
    DeleteObject(shadow);
    DeleteObject(light);
    if (!text)
        return;
    RECT area{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4};
    // At least 29 pixels are kept for the icon, plus a gap of 2, so labels beside small icons line
    // up: an icon 24 wide at left 4 puts the text at 35, one 32 wide at 38.
    if (iconRect)
        area.left = iconRect->left + std::max(29, (int)(iconRect->right - iconRect->left)) + 2;
    if (area.left >= area.right)
        return;
    // The label moves one pixel right and down with the pressed look.
    if (state == 1)
        OffsetRect(&area, 1, 1);
    HGDIOBJ oldFont = SelectMapFont(dc, 3);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawText(dc, text, -1, &area, DT_SINGLELINE | DT_VCENTER | textFlags);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    if (oldFont)
        SelectObject(dc, oldFont);
}

void FillWindowColor(HWND window, int color, int left, int top, int right, int bottom)
{
    HDC dc = GetDC(window);
    if (!dc)
        return;
    // The palette must be realised before the fill so that a 256-colour display shows the right
    // colours; the old one goes back before the context is released.
    HPALETTE old = SelectDisplayPalette(dc, gMapPalette, 1, 0);
    RECT r{left, top, right, bottom};
    if (left < 0)
        GetClientRect(window, &r);
    FillRect(dc, &r, gColorBrushes[color & 63]);
    SelectDisplayPalette(dc, old, 0, 0);
    ReleaseDC(window, dc);
}

void DrawTitleBarText(HWND window, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    char shown[256] = {};
    GetWindowText(window, shown, sizeof shown);
    // Setting the title only when it differs spares the window a needless title update when this
    // is called repeatedly with the same text.
    if (text != shown)
        SetWindowText(window, text.c_str());
}

void DrawAboutLines(HDC dc, const RECT* rect)
{
    struct Line {
        const char* text;
        int y, color;
    };
    static const Line kLines[] = {{"Special 3D Options and Tools", 62, 5},
                                  {"   for R3Vosk and Risen3D", 78, 5},
                                  {"", 102, 4},
                                  {"Enjoy the Scenery", 124, 10}};
    // Selected before the loop because TextSize measures with the current font and the centring
    // depends on it.
    HGDIOBJ oldFont = SelectObject(dc, gFontSystem);
    int width = rect->right - rect->left;
    for (const Line& line : kLines) {
        SIZE size = TextSize(dc, line.text);
        // Centres the line in a band from 150 pixels after the left side to 6 before the right.
        // With a width of 456 and a text of 100 the band is 150 to 450 and the text starts at 250.
        int x = rect->left + 150 + (width - size.cx - 156) / 2;
        DrawColorText(dc, x, rect->top + line.y, line.color, line.text);
    }
    if (oldFont)
        SelectObject(dc, oldFont);
}

HBITMAP CaptureWindowRect(HWND window, int left, int top, int right, int bottom)
{
    HDC dc = GetDC(window);
    if (!dc)
        return nullptr;
    // Both ends count: left 10 and right 19 give a width of 10.
    int w = right - left + 1, h = bottom - top + 1;
    // Made from the window's context, since a new memory context holds a monochrome bitmap and
    // would yield a monochrome copy.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bitmap);
    BitBlt(mem, 0, 0, w, h, dc, left, top, SRCCOPY);
    // The bitmap must leave the memory context before that is deleted, so that the caller gets one
    // selected nowhere.
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(window, dc);
    return bitmap;
}

HBITMAP CaptureClientBitmap(HWND window)
{
    RECT r;
    GetClientRect(window, &r);
    HDC dc = GetDC(window);
    if (!dc)
        return nullptr;
    // A client rectangle starts at 0,0, so right and bottom are its width and height.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, r.right, r.bottom);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bitmap);
    // Both contexts get the same palette, so that on a 256-colour display the copied pixels keep
    // their colours.
    HPALETTE oldMemPal = SelectDisplayPalette(mem, gMapPalette, 1, 0);
    HPALETTE oldPal = SelectDisplayPalette(dc, gMapPalette, 1, 0);
    BitBlt(mem, 0, 0, r.right, r.bottom, dc, 0, 0, SRCCOPY);
    SelectDisplayPalette(dc, oldPal, 0, 0);
    SelectDisplayPalette(mem, oldMemPal, 0, 0);
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(window, dc);
    return bitmap;
}

void FrameColourCell(HDC dc, int left, int top, int right, int bottom)
{
    RECT r{left, top, right, bottom};
    FrameRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
}

void FrameColourCellHatched(HDC dc, int left, int top, int right, int bottom)
{
    RECT r{left, top, right, bottom};
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, GetSysColor(COLOR_HIGHLIGHT));
    // FrameRect takes the brush as an argument without leaving it selected, so it can be deleted
    // straight away.
    FrameRect(dc, &r, hatch);
    DeleteObject(hatch);
}
