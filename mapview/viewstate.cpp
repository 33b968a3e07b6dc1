// viewstate.cpp - the view transform and the edit mode's slots.
#include "mapview/viewstate.h"

#include <cmath>

#include "common/appstate.h"

// Keeps the shared view state and converts between map units and pixels with the origin, the scale
// and the window's view centre. The zoom classes are cached from the scale, so code that changes
// gMapScale must also call UpdateZoomClasses. SanitizeViewSettings guards the values these
// routines depend on, above all a scale above 0, since the screen-to-map functions divide by it.
double gViewOriginX, gViewOriginY;
// A reference, so assigning gProject changes the scale too, without the zoom classes following.
float& gMapScale = gProject.mapScale;
int16_t gZoomSizeClass = 1;
int16_t gZoomLevel = -2;
uint16_t gZoomZState;
double gViewBeforeZoom[3], gViewAfterZoom[3];
int gShowMapCoordinates = 1;

uint16_t gPrevEditMode;
int32_t gCurrentObject = -1;
int32_t gPrevCurrentObject = -1;
int32_t gHoverObject = -1;
int32_t gLastInfoObject[4] = {-1, -1, -1, -1};
uint16_t gThingsBackground;

// Callers must test for -1 before using the result as an index.
int ModeSlot(int mode)
{
    switch (mode) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    }
    return -1;
}

int MapToScreenX(double x) { return (int)((x - gViewOriginX) * (double)gMapScale + gViewCenterX); }

// The subtraction is reversed because map y grows upwards: origin 0, scale 0.5 and centre 240 put
// y 64 at pixel 208.
int MapToScreenY(double y) { return (int)((gViewOriginY - y) * (double)gMapScale + gViewCenterY); }

double ScreenToMapX(double sx) { return (sx - gViewCenterX) / (double)gMapScale + gViewOriginX; }

double ScreenToMapY(double sy) { return (gViewCenterY - sy) / (double)gMapScale + gViewOriginY; }

// The size class takes "at most" bounds, the zoom level "at least" bounds.
void UpdateZoomClasses(float scale)
{
    // The bounds fall on different sides: scale 1 gives size class 4 but zoom level 1. The bounds
    // are doubles, and a float 0.065 is slightly below the double 0.065, so it gets level -4.
    double s = scale;
    if (s > 2)
        gZoomSizeClass = 6;
    else if (s > 1)
        gZoomSizeClass = 5;
    else if (s > 0.5)
        gZoomSizeClass = 4;
    else if (s > 0.25)
        gZoomSizeClass = 3;
    else if (s > 0.125)
        gZoomSizeClass = 2;
    else
        gZoomSizeClass = 1;

    if (s >= 8)
        gZoomLevel = 4;
    else if (s >= 4)
        gZoomLevel = 3;
    else if (s >= 2)
        gZoomLevel = 2;
    else if (s >= 1)
        gZoomLevel = 1;
    else if (s >= 0.5)
        gZoomLevel = 0;
    else if (s >= 0.25)
        gZoomLevel = -1;
    else if (s >= 0.125)
        gZoomLevel = -2;
    else if (s >= 0.065)
        gZoomLevel = -3;
    else
        gZoomLevel = -4;
}

// A value outside low..high (NaN included) takes the built-in one.
template <typename T> static int KeepInRange(T& value, double low, double high, T builtIn)
{
    // NaN fails both comparisons and so falls through to the reset.
    if (value >= low && value <= high)
        return 0;
    value = builtIn;
    return 1;
}

int SanitizeViewSettings()
{
    static EditorSettings builtIn;
    SetDefaultEditorSettings(&builtIn);
    EditorSettings& s = gEditorSettings;
    int n = 0;
    // The Zoom page stores whole thousandths, so its lowest values are
    // 0.0105 and so on after rounding; a margin keeps stored values.
    n += KeepInRange(s.zoomZLower, 0.0095, 4.0005, builtIn.zoomZLower);
    n += KeepInRange(s.zoomZUpper, 0.1995, 100.0005, builtIn.zoomZUpper);
    n += KeepInRange(s.zoomKeyMin, 0.0095, 4.0005, builtIn.zoomKeyMin);
    n += KeepInRange(s.zoomKeyMax, 0.1995, 100.0005, builtIn.zoomKeyMax);
    n += KeepInRange(s.zoomOutFactor, 0.6995, 0.9905, builtIn.zoomOutFactor);
    n += KeepInRange(s.zoomInFactor, 1.0105, 1.5005, builtIn.zoomInFactor);
    for (int i = 0; i < 10; i++)
        n += KeepInRange(s.numberKeyZoom[i], 0.0005, 100.0005, builtIn.numberKeyZoom[i]);
    // The two grid ranges meet at 16, so a lower and an upper limit that both pass are never in
    // reverse order.
    n += KeepInRange(s.gridLower, 1, 16, builtIn.gridLower);
    n += KeepInRange(s.gridUpper, 16, 4096, builtIn.gridUpper);
    n += KeepInRange(s.gridDotStep, 2, 10, builtIn.gridDotStep);
    n += KeepInRange(s.grid64MarkSize, 2, 6, builtIn.grid64MarkSize);
    n += KeepInRange(s.gridSize, 0, 4096, builtIn.gridSize);
    n += KeepInRange(s.mapScrollUnit, 1, 50, builtIn.mapScrollUnit);
    n += KeepInRange(s.scrollMapBorder, 0, 50, builtIn.scrollMapBorder);
    n += KeepInRange(s.showDragLengthLimit, 3, 200, builtIn.showDragLengthLimit);
    // The first test catches zero, negatives and NaN, the second infinity.
    if (!(gMapScale > 0) || !std::isfinite(gMapScale)) {
        ProjectSettings p;
        SetDefaultProjectSettings(&p);
        gMapScale = p.mapScale;
        n++;
    }
    return n;
}

void ResetViewState()
{
    // gMapScale and gEditMode are left alone. Size class 1 with zoom level -2 is what
    // UpdateZoomClasses gives for scale 0.125, so with another scale the caller has to update the
    // classes.
    gViewOriginX = gViewOriginY = 0;
    gZoomSizeClass = 1;
    gZoomLevel = -2;
    gZoomZState = 0;
    for (int i = 0; i < 3; i++)
        gViewBeforeZoom[i] = gViewAfterZoom[i] = 0;
    gShowMapCoordinates = 1;
    gPrevEditMode = 0;
    gCurrentObject = gPrevCurrentObject = gHoverObject = -1;
    for (int32_t& v : gLastInfoObject)
        v = -1;
    gThingsBackground = 0;
}
