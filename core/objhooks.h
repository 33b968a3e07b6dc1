// objhooks.h - what the level's object operations hand up to the subsystems
// above the core: the status bar's change marks, the free-number figures
// of the map view and the sector merge of the editing tools. Those
// subsystems fill the record at start; a null hook does nothing, so the
// operations run alone in tests.
#pragma once
#include <cstdint>

#include "core/memory.h"
#include "platform/wintypes.h"

struct ObjectHooks {
    void (*showStatusChanged)();                   // "Change=YES" / "Node=YES"
    void (*showStatusToolText)(const char* text);  // tool text, then the bar refreshed
    void (*refreshFreeNumbers)();                  // free tag, polyobject, TID, line id
    // Redirects every sidedef of the other listed sectors to the head one.
    void (*mergeSelectedSectors)(IndexNode** sectors);
    // Draws a linedef just made, from vertex `from` to `to` (arrow: with its tick).
    void (*drawNewLineDef)(HWND window, uint32_t from, uint32_t to, int arrow);
};

extern ObjectHooks gObjectHooks;
