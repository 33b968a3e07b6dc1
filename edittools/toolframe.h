// toolframe.h - what the interactive map tools share: the tool-running
// state, the key tests of their input loops, picking the nearest vertex,
// thing, linedef or sector at the pointer, the points of the shape being
// drawn, the pointer helpers, the shape tools' common key handling, and
// panning while a button is held.
//
// DESIGN NOTES
// - Every tool runs its own loop over WaitMessage and PollInput on the one
//   thread and returns only when it has ended; gToolRunning is set while a
//   tool draws on the map so that repaints leave out the highlights.
// - A tool that waits for the mouse takes it with its status text
//   (CaptureMouseForTool): the text is the status line's from the tool's
//   start, whatever key runs meanwhile, until the tool lets go
//   (mapview/statusbar.h).
// - Figures that follow the pointer are drawn with exclusive-or, so a
//   second drawing at the same place erases them; gMapRedrawn says the map
//   was repainted under a figure, which must then be drawn anew only.
// - Tools never place a vertex or thing outside the 16-bit map: a point past
//   +-32767 is held at the edge (ClampMapPoint).
#pragma once
#include <cstdint>

#include "core/memory.h"
#include "platform/gdi.h"
#include "platform/window.h"

enum { TOOL_POINTS = 440 };

extern uint16_t gMapRedrawn;     // the map was repainted inside a tool loop
extern uint16_t gDragPhase;      // 1 erasing the old outline, 2 drawing the new, 0 otherwise
extern uint16_t gTempSelection;  // a moving tool made the selection from the current object
extern int32_t gDrawPoint[2];    // map point of the vertex placed last
extern int32_t gToolPointsX[TOOL_POINTS], gToolPointsY[TOOL_POINTS];
extern RECT gMapInnerRect;  // the map area less the scroll border

// A double rounded to the nearest whole number, halves away from zero.
int32_t RoundToInt(double v);
// Holds a map coordinate inside the 16-bit map.
int32_t ClampMapCoord(int64_t v);

// 1 for WM_CHAR Esc / WM_KEYDOWN F1, else 0.
int IsEscapeCharMessage(UINT message, int key);
int IsF1KeyMessage(UINT message, int key);

// The map rectangle less the scroll border on each side, into gMapInnerRect.
void UpdateMapInnerRect();

// The vertex (thing) nearest the pointer's map point within +-range map
// units; an exact hit wins at once, ties keep the lower number. -1 none.
int32_t FindNearestVertex(int32_t sx, int32_t sy, double range);
int32_t FindNearestThing(int32_t sx, int32_t sy, double range);
// The linedef (sector) under the pointer in ever wider boxes; -1 none.
int32_t FindLinedefNearCursor();
int32_t FindSectorNearCursor();
// Pushes onto list every thing inside the bounds of the moved vertexes whose
// sector is selected.
void CollectThingsInSelectedSectors(IndexNode** list);
// The map point under the pointer, snapped to the grid, inside the map.
void CursorMapPoint(int32_t* x, int32_t* y);
// A new vertex at the snapped pointer position (also in gDrawPoint); its
// number, or -1 when the point lies outside the map.
int32_t AddVertexAtCursor();

// Means of tool points (truncated toward zero).
void AverageToolPoints(int32_t* x, int32_t* y, int n);
void AverageFirstFourToolPoints(int32_t* x, int32_t* y);
void AverageStairPoints(int32_t* x, int32_t* y, int n);

// Keeps the pointer 100 pixels inside the inner map rectangle (mode 0) or
// puts it up-left of the view centre (other modes). 1 when it moved.
int CenterToolCursor(int mode);
// The three hint lines of the prefab placing (placing 0 or 1).
void DrawPrefabHint(HDC dc, int placing);
// The shared end of the shape tools: snapping and grid back, DC released,
// status bar, capture released.
void EndShapeTool(HWND window, HDC dc, int16_t savedSnap, int32_t savedGrid, HPALETTE savedPalette, HPEN pen,
                  HFONT font);
// One message of a shape tool. 1 when the tool must end, else 0.
int HandleShapeToolMessage(HWND window, HDC dc, int16_t savedSnap, int32_t savedGrid, HPALETTE savedPalette, HPEN pen,
                           HFONT font, UINT message, int key, int* turn, int* pageCount, int* homeCount, int* rCount,
                           int* redraw, void (*help)(HWND));
// What one message of a shape tool's sizing step asks for.
enum SizingStep { SIZING_GO_ON, SIZING_PLACE, SIZING_ESCAPE, SIZING_HELPED };
// Reads a sizing message: Esc ends the tool, Enter or a left click places the
// shape, F1 shows help (the drag summary while the right button drags);
// anything else goes on to the tool.
SizingStep ReadSizingMessage(HWND window, UINT message, int key, void (*help)(HWND));
// Pans the map while the button (1 left, 2 right) stays down; another
// message with the pointer still zooms one step (in left, out right).
void PanMapWhileButtonHeld(HWND window, uint16_t buttons);

// Hands the commands the menu posted to the main window to it at once (the
// dispatcher answers them while the tool waits), so that the tool's wait
// does not turn round on them.
void AnswerPostedCommands();

// The key summary of a tool (help window of lines, null-ended).
void ShowToolHelp(HWND window, const char* title, const char* const* lines);
// Releases the capture when held, without the complaint of a double release.
void ReleaseToolCapture();

// Puts the level back from the snapshot the tool took at its start and
// forgets the cancelled state (no Redo brings it back).
void CancelToolUndo();
