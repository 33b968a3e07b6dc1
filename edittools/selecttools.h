// selecttools.h - two small tools of the map: the same-tag mode, which gives
// the selected linedefs (or sectors) a free tag and then the sector (or
// linedef) the mapper points at the same tag; and the select box, which
// selects what lies inside a rubber band and zooms to it on Z or a quick
// right click.
//
// DESIGN NOTES
// - The same-tag mode takes one undo snapshot before it gives the first tag
//   and computes the free tag at its start from the level as it is.
// - A Hexen-format linedef holds its tag in one byte: a tag above 255 is
//   refused there with a message, nothing changed.
#pragma once
#include <cstdint>

#include "core/memory.h"
#include "platform/window.h"

// Command 471. 1 when a second object got the tag, else 0.
int RunSameTagMode(HWND window);
void ShowSetTagHelp(HWND window);

// The left button held at screen point (x, y): the select box.
void RunSelectTool(HWND window, int32_t x, int32_t y);
void ShowSelectToolHelp(HWND window);
// Zooms and centres the view on the box (screen) whose map corners are x1..y2.
void ZoomToWindow(const RECT* box, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The objects of mode inside the map box (inclusive, any corner order), in
// number order (the list's head holds the highest).
IndexNode* CollectObjectsInBox(uint16_t mode, double x1, double y1, double x2, double y2);
