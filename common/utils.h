// utils.h - small shared helpers: control text trimmed, lump names filled
// out to 8 bytes, fixed-width number columns, rounding of computed
// coordinates, the stopwatch, memory figures and the thing filter masks.
// They keep no state beyond what is stated.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// --- text and names ---

// Zero-fills buf from the end of its text up to byte n - 2 (when the text
// is shorter than n - 1) and turns trailing blanks into NULs. Returns the
// new text length.
int TrimAndZeroFill(char* buf, int n);

// Makes an 8-byte lump name field clean: cut at 8 characters, trailing
// blanks removed, the bytes after the name up to the eighth set to NUL.
// Writes nothing beyond the eighth byte (an 8-character name stays
// unterminated).
void PadLumpName(char* name);

// Stores `text` in an 8-byte name field: at most its first 8 characters,
// the rest of the field NUL (an 8-character name stays unterminated).
void SetLumpNameField(char field[8], const char* text);

// Turns every run of blanks into one blank, in place; texts longer than 255
// characters are left unchanged.
void CollapseBlanks(char* text);

// qsort comparator over an array of text pointers (first 64 characters).
int CompareTextPointers(const void* a, const void* b);

// Reads a relative number as typed into property fields: a doubled leading
// sign ("--", "++") gives the marker -1 / +1, a tripled one -2 / +2, else 0.
// All '+' and '-' are ignored for the number itself, which is negated when
// the text began with '-'; *value is set only when a number was read.
// At most the first 15 characters count.
int16_t ParseRelativeInt(const char* text, int32_t* value);

// --- paths ---

// Split bits of SplitPathParts. Linux paths have no drive letter, so the
// drive part is always empty and the directory part carries the folder.
enum : int { PATH_HAS_DRIVE = 16, PATH_HAS_DIR = 8, PATH_HAS_NAME = 4, PATH_HAS_EXT = 2 };
// Splits path into its parts (each output may be null; 260 bytes each);
// returns the bits of the parts present.
int SplitPathParts(const char* path, char* drive, char* dir, char* name, char* ext);

// --- numbers ---

// Code of FormatNumberField: the kind character ('i' plain, ',' thousands
// separators, 'z' zero fill) in the high byte, the size character ('1',
// '2', '4': signed char, i16, i32) in the low byte.
constexpr int16_t NumberFieldCode(char kind, char size) { return (int16_t)(((uint8_t)kind << 8) | (uint8_t)size); }

// Writes *value right-aligned into exactly width characters of out (blank
// filled, not terminated); a digit text longer than width is cut to its
// first width characters. An unknown code leaves the digit text empty.
// Returns the length of the digit text (separators included).
int FormatNumberField(int16_t code, const void* value, char* out, int width);

// Rounds halves away from zero.
int32_t RoundToNearest(double v);

// Memory figures in KB (available physical, available swap plus physical,
// load percent, total physical); each pointer may be null.
void GetMemoryStatus(uint64_t* availPhysKb, uint64_t* availPageKb, uint64_t* loadPercent, uint64_t* totalPhysKb);

// --- thing filter ---

// The skill, ambush, class and mode switches of the thing filter dialog
// (0 or 1 each) and the masks built from them for the thing filter.
struct ThingFilterSwitches {
    uint16_t skillEasy, skillMedium, skillHard, deathMatch;
    uint16_t deafOnly, dormantOnly;
    uint16_t fighter, cleric, mage;
    uint16_t singlePlayer, cooperative;
};
extern ThingFilterSwitches gThingFilterSwitches;
extern uint16_t gThingSkillMask, gThingEnemyMask, gThingClassMask, gThingModeMask;

// Builds the four masks from gThingFilterSwitches for the level format
// (4 Hexen; in the Doom formats the class and mode masks stay as they are).
void BuildThingFlagMasksFor(int mapFormat);

// --- window placement (all keep the window's size) ---

// Centres window over owner (null: the screen), kept on the screen;
// coordinates below 1 become 0. Returns MoveWindow's result.
int CenterWindowOnOwner(HWND window, HWND owner);
// Centres window on the screen moved by (dx, dy), kept inside the main window.
void CenterWindowWithOffset(HWND window, int dx, int dy);
// Centres window on the screen raised by raise pixels, kept inside the main
// window (most dialogs call it on WM_INITDIALOG).
void CenterDialog(HWND window, int raise);
// Centres window on the pointer, kept inside the main window.
int CenterDialogOnCursor(HWND window);
// Moves the pointer to the window's centre plus (dx, dy).
void CenterCursorOnWindow(HWND window, int dx, int dy);

// Moves the rectangle (x, y, w, h) inside the main window rectangle r: back
// left or up when it passes the right or bottom edge, then to 4 pixels
// inside when it starts left of or above it.
void KeepInsideRect(const RECT& r, int* x, int* y, int w, int h);

// --- stopwatch and sounds ---

// Mode 1 starts the stopwatch and returns 0; mode 2 returns the
// milliseconds since the last start; other modes return 0.
uint32_t RunStopwatch(int mode);

// The twelve built-in sounds (indexes 1-12; loaded at start-up) and the
// result of the last play.
struct ResourceData;
extern const ResourceData* gWaveSounds[13];
extern int gLastSoundResult;

// Event sound n (1-12) when "Enable Sound Select" is on: the beep without
// "Enable Wave Sounds", or when playing fails. n <= 0 plays nothing.
void PlayEventSound(int16_t n);
// The same gated by "Enable Sound Errors" (the message window's sounds).
void PlayMessageSound(int16_t n);
// Built-in sound 6 (or the beep) when "Enable Sound Errors" is on.
void PlayErrorSound();

// --- control text ---

// GetWindowText of at most n bytes, then TrimAndZeroFill.
void GetWindowTextTrimmed(HWND window, char* buf, int n);
// GetDlgItemText, then TrimAndZeroFill; returns the trimmed length.
int GetDlgItemTextTrimmed(HWND dlg, int id, char* buf, int n);
// Zeroes the n bytes, then copies list item index; returns LB_GETTEXT's result.
int GetListBoxText(HWND listBox, int index, char* buf, int n);
// ParseRelativeInt over the control's text (at most 15 characters).
int16_t GetDlgItemRelativeInt(HWND dlg, int id, int32_t* value);

// --- debugging ---

// Draws "<n> " and the formatted text at (x, y) of the window (the main
// window when null), black on white in an opaque box as wide as the widest
// trace drawn so far; n counts the traces of the run.
void DrawDebugTrace(HWND window, int x, int y, const char* format, ...) __attribute__((format(printf, 4, 5)));
