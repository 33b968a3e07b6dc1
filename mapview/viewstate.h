// viewstate.h - the state of the 2D map view: which map point sits at the
// view centre, the scale, the zoom classes, the remembered views of the Z
// keys, the edit mode and the current object; and the conversion between
// map units and map-area pixels that every drawing, picking and tool
// routine uses.
//
// DESIGN NOTES
// - Map y grows upwards, screen y downwards. Map to screen truncates toward
//   zero: sx = trunc((x - gViewOriginX) * gMapScale + gViewCenterX), the
//   product formed in double precision from the f32 scale. Screen to map is
//   the exact inverse without truncation; callers truncate where they need
//   whole map units.
// - The view centre (gViewCenterX, gViewCenterY), the map size and the clip
//   bounds belong to the main window's layout (common/appstate.h); nothing
//   here changes them.
// - gMapScale is the project's field, so it is saved with the project. It is
//   always above 0 once SanitizeViewSettings has run (the editing start and
//   the project load call it): the zoom loops divide by it.
// - gEditMode (common/controlsettings.h) is one of 1 things, 2 linedefs,
//   4 vertexes, 8 sectors; gCurrentObject indexes that type's array, -1 for
//   none. An index at or past the array's count counts as none
//   (CurrentObjectIndex in mapview/editmode.h): deletions may leave one.
// - Object numbers are kept whole (32-bit): nothing here narrows them.
#pragma once
#include <cstdint>

#include "common/controlproject.h"
#include "common/controlsettings.h"

// --- the view ---
extern double gViewOriginX, gViewOriginY;  // the map point at the view centre
extern float& gMapScale;                   // pixels per map unit (gProject.mapScale)
extern int16_t gZoomSizeClass;             // 1..6, text and mark sizes
extern int16_t gZoomLevel;                 // -4..4
extern uint16_t gZoomZState;               // the Z key shows its near view
// Scale, origin x, origin y before and after the last zoom to a rectangle;
// both start as zeros (Shift+Z then does nothing).
extern double gViewBeforeZoom[3], gViewAfterZoom[3];
extern int gShowMapCoordinates;  // toggled by '@'; 1 at start

// --- the edit mode and the current object ---
extern uint16_t gPrevEditMode;      // the mode before the last change
extern int32_t gCurrentObject;      // -1 none
extern int32_t gPrevCurrentObject;  // the current object at the last highlight
extern int32_t gHoverObject;        // the mouse handler's last hover pick
extern int32_t gLastInfoObject[4];  // things, linedefs, vertexes, sectors; -1 none
extern uint16_t gThingsBackground;  // things mode draws in the things-background colours

// Index 0..3 of gLastInfoObject for an edit mode (1, 2, 4, 8); -1 otherwise.
int ModeSlot(int mode);

// Map to screen (truncated toward zero) and screen to map (exact).
int MapToScreenX(double x);
int MapToScreenY(double y);
double ScreenToMapX(double sx);
double ScreenToMapY(double sy);

// Derives gZoomSizeClass and gZoomLevel from the scale.
void UpdateZoomClasses(float scale);

// Zoom settings outside the ranges of the options' Zoom page, grid and
// scroll settings outside the Map page's ranges, and a scale that is not a
// positive number go back to their built-in values; returns the number of
// values reset.
int SanitizeViewSettings();

// Puts the view and edit-mode state above back to a fresh start (tests).
void ResetViewState();
