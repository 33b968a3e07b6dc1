// editmode.h - the four edit modes (things, linedefs, vertexes, sectors),
// the current object and the selection: switching the mode carries the
// selection over, GoToObject makes any object current, SelectFirstObject
// picks one near the pointer, and the resets.
//
// DESIGN NOTES
// - gSelection (core/memory.h) holds object numbers of gEditMode. A mode
//   change converts it (sectors <-> linedefs, linedefs -> vertexes,
//   vertexes -> linedefs) or empties it; it never keeps numbers of another
//   type. GoToObject empties it when it changes the mode.
// - A current index at or past the last object (after deletions) is
//   treated as none: CurrentObjectIndex answers -1 for it.
// - Object numbers stay whole 32-bit values.
#pragma once
#include <cstdint>

#include "core/memory.h"
#include "platform/window.h"

// Objects of a mode in gLevel (linedefs for 2); 0 for other modes.
int32_t ObjectCountOfMode(int mode);
// gCurrentObject when it names an object of gEditMode, else -1.
int32_t CurrentObjectIndex();
// The new selection for a mode change from -> to (an empty list when no
// conversion applies). The old list is not freed.
IndexNode* ConvertSelection(const IndexNode* selection, int from, int to);
void SwitchEditMode(HWND window);
// The Misc menu and the status bar's mode part of gEditMode, after a jump
// that changed the mode (a mode key does this itself).
void ShowEditModeChange();
// Mode and current object for an object of any type (3: a sidedef, shown
// through its first linedef); a mode change drops the selection.
void GoToObject(HWND window, uint16_t type, uint32_t index);
// The object nearest the pointer becomes current; returns its index.
int32_t SelectFirstObject();
void ResetCurrentObject(HWND window, int16_t forgetPictures, int16_t clearCurrent, int16_t freeSelection,
                        int16_t redraw);
void FreeSelectionLists();
void ClearLabelRedrawFlags();
