// mapview.h - the map view's start and its state for tests.
#pragma once

// The map view's share of the main window's creation: the shared fonts
// and the thing filter with every switch on.
void InitMapView();
// Puts every global of the map view back to a fresh start (tests).
void ResetMapViewState();
