// paste.h - paste mode: the objects of a buffer follow the pointer as an
// exclusive-or outline and drop into the level at a left click or Enter;
// the right button or Esc leaves without a change.
//
// DESIGN NOTES
// - The buffer itself moves while it follows the pointer (its anchor, the
//   smallest x and y of its vertexes, or of its things when it has none,
//   sits on the snapped pointer); the moved coordinates stay in the buffer
//   after a cancel too.
// - Nothing leaves the 16-bit map: a move that would carry a vertex or a
//   thing past +-32767 stops at the edge.
// - The level changes only at the drop; the undo snapshot and the selection
//   of what was added are the caller's.
// - The mode is a tool that waits for the mouse: it holds it with its
//   status text from its start to the drop or the leave
//   (mapview/statusbar.h), so a mode key meanwhile leaves the mode alone.
#pragma once
#include <cstdint>

#include "core/objects.h"
#include "platform/gdi.h"
#include "platform/window.h"

// Places the copy buffer: 1 when dropped, 0 when the buffer holds neither
// vertexes nor things or the user left. sectorMode: 0 all new sectors, 1
// (2) front (back) sides into the sector under the drop point, 3 fitted to
// the area, 4 the buffer's own sector numbers.
int PasteMode(ObjectSet* level, int16_t heightAdjust, uint16_t sectorMode, uint16_t tagMode);
// The same for the objects on the clipboard (read into the paste buffer
// first); 0 also when the clipboard holds none of ours.
int PasteClipboardMode(ObjectSet* level, int16_t heightAdjust, uint16_t sectorMode, uint16_t tagMode);
// Draws (or, a second time, erases) the outline of a set: its linedefs, or
// a cross per thing when it has no vertexes.
void DrawPasteOutline(HDC dc, const ObjectSet* set);
// The key summary of paste mode ("Paste Tool").
void ShowPasteHelp(HWND window);
// Moves every vertex and thing of the set by (*dx, *dy), cut so that all of
// them stay inside -32768..32767; the move made is left in *dx, *dy.
void ShiftObjectSet(ObjectSet* set, int32_t* dx, int32_t* dy);
