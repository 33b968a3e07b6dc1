// mapview.h - the map view's start, the shell's services it reaches and its
// state for tests.
#pragma once
#include "platform/window.h"

// What the map view and the tools built on it reach in the shell: filled
// in at start; a null hook does nothing.
struct MapViewHooks {
    void (*setMiscMenuForMode)(int mode);      // the Misc menu of a new mode
    void (*restartLineDrawTool)(HWND window);  // LineDraw started again
};
extern MapViewHooks gMapViewHooks;

// The map view's share of the main window's creation: the shared fonts
// and the thing filter with every switch on.
void InitMapView();
// Puts every global of the map view back to a fresh start (tests).
void ResetMapViewState();
