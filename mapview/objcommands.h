// objcommands.h - the Delete, Cut and Normalize commands of the map view:
// the data side (core/objcmds.h) on the selection or the current object,
// then the view brought up to date.
#pragma once
#include <cstdint>

#include "platform/window.h"

// Delete (variant 1), Cut (1), Shift+Delete (4, inverts "Vertex DEL Join
// LineDefs" once) and command 467 (3) on the selection, or on the current
// object when nothing is selected; nothing without a current object.
void DeleteSelection(HWND window, uint16_t variant);
// Clears the specials, tags, TIDs and arguments of the selection (or the
// current object); the map is redrawn when the current object was among them.
void NormalizeObjects(HWND window);
