// msgdialog.h - the editor's own multi-line message window: its kinds and
// layout flags and the modal dialog that shows the lines. The rules that need
// no window are in common/msgwindow.h.
#pragma once
#include <cstdint>
#include <string>

#include "common/messages.h"
#include "platform/wintypes.h"

// Kinds (the flag word's high bits; any other word is a question) and layout
// flags, one type so that they combine.
enum : uint16_t {
    MSGW_HELP = 0x2000,         // also chosen by 0x0200
    MSGW_INFO = 0x8000,         // " Info - " title, OK
    MSGW_ERROR = 0x1000,        // " Error - " title, Continue / Cancel, error sound
    MSGW_WARN = 0x0100,         // Continue / Cancel
    MSGW_EDIT = 0x0800,         // Continue / Cancel / Edit
    MSGW_YESCANCELNO = 0x0400,  // Yes / Cancel / No
    MSGW_QUESTION = 0x4000,     // Yes / No
    // Layout flags, or-ed with a kind.
    MSGW_CENTER_LINES = 0x0001,
    MSGW_NO_PANEL = 0x0002,
    MSGW_CENTER_ON_POINTER = 0x0010,
};
enum {
    MSGW_MAX_LINES = 127,   // lines taken from the arguments
    MSGW_MAX_PAINTED = 80,  // lines painted
};

struct MessageLine {
    uint16_t color;    // always 0: the message text colour
    const char* text;  // null ends the table
};

// The block handed to the message window's dialog.
struct MessageWindowParams {
    int x, y;           // screen place of the window
    int width, height;  // window size
    int centerOnPointer;
    int centerLines;
    int noPanel;
    uint16_t kind;
    std::string caption;  // the window title ("" for help)
    std::string title;    // the title given (a help window's name on the desktop)
    int lineCount;        // lines taken (at most 127)
    MessageLine lines[MSGW_MAX_LINES + 1];
    int textWidth;  // widest line, caption or kind minimum
};

// Shows a modal message window with the lines given (a null pointer ends
// them; lines past 127 are not taken, at most 80 are painted). Returns 0, 1
// or 2 by the button or key; 0 without a window while the program ends on
// a fatal error.
int MessageWindow(HWND owner, uint16_t flags, const char* title, ...) VOSK_SENTINEL;
// Registers the message window's "VoskHelp" child class (string 1071) for
// instance. Returns 1, or 0 after the "RegisterClass" error box.
int RegisterMessageWindowClass(HINSTANCE instance);
// The same with the lines in an array.
int MessageWindowLines(HWND owner, uint16_t flags, const char* title, const char* const* lines, int count);
// The message window's small font (Arial, 14 pixels high, 5 wide).
typedef struct HFONT__* HFONT;
HFONT MessageWindowFont();
