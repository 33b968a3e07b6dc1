// messages.h - every message of the editor passes through here: four
// printf-style boxes on the system message box, the editor's own multi-line
// message window, the error log and the merge log in the program directory,
// the string loader, and the two ways out of the program.
//
// The boxes format whatever the length of the text (no fixed buffer cuts
// it). Results follow the message box: IDOK 1, IDCANCEL 2, IDYES 6, IDNO 7.
#pragma once
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/wintypes.h"

#define VOSK_PRINTF(f, a) __attribute__((format(printf, f, a)))
#define VOSK_SENTINEL __attribute__((sentinel))

// --- boxes ---

// "Voskmar Error": OK, stop icon, system-modal, brought to the front.
// Returns the box's result.
int ErrorBox(HWND owner, const char* format, ...) VOSK_PRINTF(2, 3);
// "Voskmar Information": OK, exclamation icon, system-modal, front.
int InfoBox(HWND owner, const char* format, ...) VOSK_PRINTF(2, 3);
// "Voskmar Confirm": Yes/No, question icon, task-modal. 1 on Yes, else 0.
int ConfirmYesNo(HWND owner, const char* format, ...) VOSK_PRINTF(2, 3);
// "Voskmar Confirm": Yes/No/Cancel. Returns IDYES 6, IDNO 7 or IDCANCEL 2.
int ConfirmYesNoCancel(HWND owner, const char* format, ...) VOSK_PRINTF(2, 3);

// Shows the text of the last system error (errno) over the main window under
// "GetLastError"; no box when there is no error. Returns the code.
int ShowLastError();
// "Out of Memory" box naming what failed and the last system error.
void OutOfMemoryBox(HWND owner, const char* what);
// "Please Choose Another".
void ReportChooseAnother(HWND owner);


// Formats like vsnprintf into a string of whatever length is needed.
std::string FormatTextV(const char* format, va_list args);
std::string FormatText(const char* format, ...) VOSK_PRINTF(1, 2);

// --- the message window ---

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
// or 2 by the button or key.
int MessageWindow(HWND owner, uint16_t flags, const char* title, ...) VOSK_SENTINEL;
// Registers the message window's "VoskHelp" child class (string 1071) for
// instance. Returns 1, or 0 after the "RegisterClass" error box.
int RegisterMessageWindowClass(HINSTANCE instance);
// The same with the lines in an array.
int MessageWindowLines(HWND owner, uint16_t flags, const char* title, const char* const* lines, int count);

// --- logs ---

// The error log "VoskErrorLog" in the program directory: null when closed;
// the count of entries written since it was opened (a caller sets -1 to
// write one entry without a number).
extern FILE* gErrorLogFile;
extern int gErrorLogCount;
// The merge log "VoskMerge.LOG".
extern FILE* gMergeLogFile;
extern int gMergeLogCount;

// Creates the error log afresh (count 0). 1, or 0 after "Failed to create".
int OpenErrorLog(HWND owner);
// Opens the log over the main window when n is 0 and the log is closed.
void EnsureErrorLog(int32_t n);
// One entry: "%4d. first\n" (just "first" when the count is 0 or less),
// then every further non-empty text as seven blanks, the text and a line
// end. Counts the entry also when the log is closed.
void WriteErrorLog(const char* first, ...) VOSK_SENTINEL;
void CloseErrorLog();
// Closes the log and shows it: mode 1 in the external text editor, any
// other mode in the "ListFile" viewer under title. Returns the viewer's
// result (1), 0 for the external editor.
int ShowErrorLog(HWND owner, const char* title, int mode);

// Opens the merge log (1 at once when open). 1, or 0 after the message.
int OpenMergeLog(HWND owner);
// Writes the first and every further non-empty text as they are.
void WriteMergeLog(const char* first, ...) VOSK_SENTINEL;
void CloseMergeLog();
// Closes the merge log and shows it in the "ListFile" viewer under title.
void ShowMergeLog(HWND owner, const char* title);

// --- strings ---

// The string-table text of id. A text beginning with '!' continues with the
// text of id + 1 (and so on). The result lives in one of three buffers used
// in turn, so the last three results stay valid together; at most 615
// characters. A missing string is reported and gives what was filled.
const char* LoadResString(uint32_t id);

// --- the ways out ---

// Shows the message (whatever its length) with the note on starting with
// -N, stores the run state 0 (unless the start was refused, or the settings
// were never read), shuts the editor down and ends the program with exit
// code 4. The shell's fatal-shutdown hook offers the crash save first.
[[noreturn]] void FatalError(const char* format, ...) VOSK_PRINTF(1, 2);
// Shows "exit=%d" and ends the process with code.
[[noreturn]] void ExitWithCode(int code);

// What FatalError hands to the program above it before the exit: storing
// the run state and shutting the editor down (set by the shell at start;
// null leaves only the box and the exit).
extern void (*gFatalShutdownHook)();
// Set while FatalError runs; a second fatal error then ends at once.
extern int gFatalErrorRunning;
