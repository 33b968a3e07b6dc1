// objecttip.h - the small borderless window beside the pointer that names
// the object under it: its number, its type's name and the type number.
// At most one exists; every zoom, scroll, mode change and drag removes it
// first with index -1.
#pragma once
#include <cstdint>
#include <string>

#include "platform/window.h"

extern HWND gObjectTip;

// Removes the tip; then, for an index other than -1, shows the tip of that
// object of type (1, 2, 4, 8).
void ShowObjectTip(uint32_t index, int16_t type);
// Brings a shown tip up to date with its object after a change (another
// type or special): shown again with the new text, or removed when the
// object gets none now. Nothing when no tip is shown or its text stands.
void RefreshObjectTip();
// The tip's text for an object ("" when it gets none).
std::string ObjectTipText(uint32_t index, int type);
