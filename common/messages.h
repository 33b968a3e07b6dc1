// messages.h - four printf-style boxes on the system message box, the string
// loader and the two ways out of the program. The editor's own multi-line
// message window is in common/msgdialog.h, the error and merge logs in
// common/msglog.h.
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
//
// While the program ends on a fatal error (gFatalErrorRunning) nothing more
// is asked or shown but the fatal message itself: the boxes below and the
// message windows (common/msgdialog.h) show nothing and answer as a box
// closed unread (IDCANCEL; ConfirmYesNo 0).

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

// --- strings ---

// The string-table text of id. A text beginning with '!' continues with the
// text of id + 1 (and so on). The result lives in one of three buffers used
// in turn, so the last three results stay valid together; at most 615
// characters. A missing string is reported and gives what was filled.
const char* LoadResString(uint32_t id);

// --- the ways out ---

// Keeps the level first (the crash-save hook), then shows the message
// (up to 16 KiB) with where the level went and the note on starting with
// -N, stores the run state 0 (unless the start was refused, or the
// settings were never read), shuts the editor down and ends the program
// with exit code 4. Nothing is asked after the message (see the boxes).
// No heap block is taken before the box, for memory may be what ran out;
// a failure after that (the box cannot get its window) ends the program
// at once with the message on standard error.
[[noreturn]] void FatalError(const char* format, ...) VOSK_PRINTF(1, 2);
// The end when the desktop's display is lost (gDisplayLostHook, set at the
// program's start): as FatalError, the level kept first, but the message
// and where the level went go to standard error, since no window can show
// them; no window is touched and no heap block taken. Exit code 4.
[[noreturn]] void EndOnLostDisplay();
// The end of an exception that nothing caught (std::set_terminate, set at
// the program's start): FatalError naming it, so the level is kept and no
// abort loses it.
[[noreturn]] void EndOnUncaughtException();
// Shows "exit=%d" (nothing on a fatal error) and ends the process with code.
[[noreturn]] void ExitWithCode(int code);

// What FatalError hands to the program above it before its message: the
// open level written where it can be; returns the lines the message adds
// (where the level went, or that it could not be kept, and where the last
// save went; text that lives on), "" when there was nothing to say. Set by
// the program at start; null keeps nothing.
extern const char* (*gFatalCrashSaveHook)();
// What FatalError hands to the program above it before the exit: storing
// the run state and shutting the editor down (set by the shell at start;
// null leaves only the box and the exit).
extern void (*gFatalShutdownHook)();
// 1 while FatalError runs; a second fatal error then ends at once, the
// message on standard error (2 from then on).
extern int gFatalErrorRunning;
