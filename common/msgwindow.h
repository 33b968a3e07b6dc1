// msgwindow.h - the rules of the message window that do not need a window:
// its kind, caption, buttons, keys and place. MessageWindow (msgdialog.h)
// runs the dialog with them.
#pragma once
#include <cstdint>
#include <string>

#include "common/msgdialog.h"

// The kind chosen by a flag word (MSGW_HELP ... MSGW_QUESTION).
uint16_t MessageWindowKind(uint16_t flags);

// The window title of the kind: " Info - " + title, " Error - " + title
// (" Info" or " Error" alone when the title is empty or that word itself),
// the title itself, or "" for help.
std::string MessageWindowCaption(uint16_t kind, const char* title);

// Button ids in the dialog: the first, second and third button; the id of
// the "VoskHelp" child in the templates "VoskHelpPlain" and "VoskHelpCaption".
enum { MSGW_BUTTON1 = 1, MSGW_BUTTON2 = 2, MSGW_BUTTON3 = 3, MSGW_CHILD_ID = 100 };
// The key command the key handler posts to the message window (lParam: the
// key's value).
enum { MSGW_KEY_COMMAND = 1537 };

struct MessageButton {
    const char* label;
    int id;        // MSGW_BUTTON1..3
    int result;    // what the window returns for it
    int x, width;  // in the client area; height 18, 24 pixels above the bottom
};

// Fills out with the kind's buttons placed for a client area clientWidth
// wide. Returns their number (0 for help).
int MessageWindowButtons(uint16_t kind, int clientWidth, MessageButton out[3]);

// The value of a key (virtual-key code) in the message window: Esc 0;
// Enter, Space or Y 1; N 2 for MSGW_YESCANCELNO, 0 for a question, else -1;
// E 2 for MSGW_EDIT, else -1; any other key -1.
int MessageWindowKeyValue(uint16_t kind, int virtualKey);

// Whether a key value ends the window and with what: a value of 0 or more
// ends it with that value; -1 ends a help window with 0 and is ignored by
// the others. Returns 1 when the window ends.
int MessageWindowKeyEnds(uint16_t kind, int value, int* result);

// The width of one character in the message font.
typedef int (*MessageCharWidth)(unsigned char c);

// Width of a line measured character by character; a tab moves to the next
// multiple of 32 pixels.
int MeasureMessageLine(const char* text, MessageCharWidth charWidth);

// Fills p for the flags, title and lines (at most 127 taken), measured with
// charWidth, centred over ownerRect (screen coordinates); captionMenuHeight
// is the system's caption plus menu-bar height.
void PrepareMessageWindow(MessageWindowParams& p, uint16_t flags, const char* title, const char* const* lines,
                          int count, const RECT& ownerRect, int captionMenuHeight, MessageCharWidth charWidth);
