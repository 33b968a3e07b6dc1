// editshared.h - small pieces the editors' dialogs share: putting the
// pointer back, the argument range message, texts of 8-character names,
// type popups placed on the screen, and numbers typed into their fields.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/dlgutils.h"
#include "core/objects.h"
#include "platform/wintypes.h"

// The pointer back at p when "Dialog Restore Cursor" is on.
void PutCursorBack(POINT p);
// "Number Size Error": arguments are from 0 to 255.
void ReportArgumentRange(HWND owner);
// True for a number outside the arguments' 0..255.
inline bool ArgumentOutOfRange(int64_t v) { return v < 0 || v > 255; }

// Tracks popup at screen (x, y), moved up so that it ends above the bottom
// of the screen (not above 0, nor left of 0), the pointer pointerDx pixels
// right of its left edge on the entry at position (-1: the pointer stays).
// Entry heights are the shell's popup metrics. Returns what TrackPopupMenu
// returns (with TPM_RETURNCMD in flags: the command chosen, 0 for none).
int TrackPlacedPopup(HWND owner, HMENU popup, UINT flags, int x, int y, int pointerDx, int position);

// --- numbers typed into the fields ------------------------------------------------

// The level's things, linedefs, sidedefs and sectors, and the last tag,
// TID, polyobject and line id, as they were before the first key typed
// into number field `field` since it took the keyboard: a number typed out
// of range puts them back, so that no beginning of it (the 999 of 9999)
// stays in the level or in "Last". Each dialog keeps its own; field 0 (set
// when a field takes the keyboard) notes afresh.
struct LevelBeforeTyping {
    int field = 0;
    std::vector<Thing> things;
    std::vector<LineDef> lineDefs;
    std::vector<SideDef> sideDefs;
    std::vector<Sector> sectors;
    int32_t lastIds[4] = {};
};
// Notes the level for field unless that field is noted already.
void NoteLevelBeforeTyping(LevelBeforeTyping* before, int field);
// The level as noted for field again; nothing when another field is noted
// or objects were added or deleted since. 1 when that changed the level.
int PutLevelBackBeforeTyping(LevelBeforeTyping* before, int field);

// A tag typed into a field is a 16-bit number either way round (-1 is
// 65535), as the games compare tags.
constexpr int64_t kTagLow = -32768, kTagHigh = 65535;

// The number in field id (signed decimal, or hexadecimal after "x") into
// *value; 0 when the field holds none (empty, a sign alone, a word).
int ReadNumberField(HWND dlg, int id, int64_t* value);
// OK's check of field id: a number outside low..high other than held (the
// value the object keeps) is refused with the range message, the keyboard
// in the field and its text as typed. 1 when refused.
int RefusedNumberField(HWND dlg, int id, int64_t low, int64_t high, int64_t held);
