// gdidraw.h - the small drawing primitives of the map, the info panel, the
// tool bars and the dialogs: lines in screen coordinates (map units:
// mapview/mapprims.h), text boxes and fields, bevelled boxes, buttons and flag cells, etched
// frames, window fills and text in a window's frame.
//
// DESIGN NOTES
// - Coordinates are the window's device coordinates. Colours are colour
//   numbers of gDisplayConfig (common/gdires.h).
// - The text primitives remember where the next line goes (one position per
//   primitive, kept for the run); a negative x or y takes the remembered one.
#pragma once
#include <cstdint>

#include "platform/gdi.h"
#include "platform/window.h"

void DrawLine(HDC dc, int x1, int y1, int x2, int y2);
void DrawRectOutline(HDC dc, int left, int top, int right, int bottom);

void DrawColorText(HDC dc, int x, int y, int color, const char* text);
void DrawTextLine(HDC dc, int x, int y, const char* format, ...) __attribute__((format(printf, 4, 5)));
void DrawTextBox(HDC dc, int x, int y, int color, const char* format, ...) __attribute__((format(printf, 5, 6)));
void DrawTextField(HDC dc, int x, int y, int widthChars, int color, const char* format, ...)
    __attribute__((format(printf, 6, 7)));
void DrawTextBevelBox(HDC dc, int x, int y, int color, const char* format, ...) __attribute__((format(printf, 5, 6)));
void DrawBevelBox(HDC dc, int left, int top, int right, int bottom, HBRUSH brush);
void DrawBevelBoxColor(HDC dc, int left, int top, int right, int bottom, int color);
void FillRectCoords(HDC dc, int left, int top, int right, int bottom, HBRUSH brush);
// A one-pixel black frame round a colour cell (left, top to right, bottom,
// right and bottom excluded): the unselected look of a palette grid cell.
void FrameColourCell(HDC dc, int left, int top, int right, int bottom);
// The same frame in the system highlight colour with a diagonal-cross
// hatch: the selected cell of a palette grid.
void FrameColourCellHatched(HDC dc, int left, int top, int right, int bottom);
// brush null: only the frame.
void DrawEtchedFrame(HDC dc, int left, int top, int right, int bottom, HBRUSH brush);
void DrawLabelButton(HDC dc, int pressed, uint32_t stringId, const RECT* rect);
void DrawTextButton(HDC dc, int pressed, const char* text, const RECT* rect);
void DrawFlagCell(HDC dc, int set, uint32_t stringId, const RECT* rect);
// state 0 flat, 1 pressed, 2 raised; text and iconRect may be null.
void DrawFlatButton(HDC dc, int state, const char* text, const RECT* rect, const RECT* iconRect, UINT textFlags);
// Fills the client area (or the rectangle when left >= 0) with the colour's
// brush, the map palette selected.
void FillWindowColor(HWND window, int color, int left, int top, int right, int bottom);
// Text in the window's title bar. The title bar belongs to the desktop's
// window manager, which draws no program's pixels into it: the text
// becomes the window's title, where every desktop shows it.
void DrawTitleBarText(HWND window, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The four lines of the about box panel.
void DrawAboutLines(HDC dc, const RECT* rect);
// A new bitmap with a copy of the window's client area (caller deletes it).
HBITMAP CaptureClientBitmap(HWND window);
// A new bitmap of the inclusive rectangle of the window's context.
HBITMAP CaptureWindowRect(HWND window, int left, int top, int right, int bottom);

// Forgets the remembered text positions and the title-bar width (tests).
void ResetDrawPositions();
