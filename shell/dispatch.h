// dispatch.h - the command dispatcher: every WM_COMMAND of the main window
// (menus, popups, the accelerator table "VOSKKEYS", tool-bar buttons,
// posted commands) passes through DispatchCommand, which looks the id up
// in one table of command rows.
//
// DESIGN NOTES
// - kCommandTable lists every command id once (a row covers an id or a
//   range). A row without a handler is a command whose work belongs to a
//   part of the editor not built yet: it does nothing, and its line carries
//   the marker naming what it waits for. An id without a row gets the
//   error sound and "Please Choose Another".
// - gCommandBusy is set while a command runs and put back to what it was
//   on every exit, so a command nested in another leaves the outer one
//   busy. A command arriving while another runs plays the busy sound,
//   except while editing; a command that replaces the level (CMD_REPLACES)
//   is refused then as well, and also inside a tool or modal run.
// - The recent-file ids 6001.. continue as Open PWAD with that file.
// - While no level is open (a refused level left none), a command without
//   CMD_NO_LEVEL says so in a box and does nothing.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

typedef void (*CommandHandler)(HWND window, int id);

enum : uint16_t {
    CMD_REPLACES = 0x0001,  // replaces or rewrites the level (refused when nested)
    CMD_NO_LEVEL = 0x0002,  // runs while no level is open (the others say so)
    CMD_VIEW = 0x0004,      // moves the view or the grid only: runs while a tool waits for its click
};

struct CommandRow {
    int first, last;         // the ids this row covers
    CommandHandler handler;  // null: the line's marker names what it waits for
    uint16_t flags;
    const char* what;  // menu entry or key, for the reader and the tests
};

extern const CommandRow kCommandTable[];
extern const int kCommandTableSize;

// The row of id, or null.
const CommandRow* FindCommandRow(int id);

struct Bookmark {
    int16_t gameKind;
    uint16_t slot;
    uint16_t editMode;  // 0: not set
    uint32_t object;
    int32_t screenX, screenY;
    int32_t originX, originY;
    float scale;
};
enum { BOOKMARK_COUNT = 10 };
extern Bookmark gBookmarks[BOOKMARK_COUNT];

// The Open PWAD dialog's path; a recent id copies its file here.
extern char gOpenPwadPath[260];

void DispatchCommand(HWND window, int id, HWND control, int code);

// Grid steps of G and Shift+G on gGridSize within the settings' limits.
void GridDecrease();
void GridIncrease();

// Clears the dispatcher's state (tests).
void ResetDispatchState();
