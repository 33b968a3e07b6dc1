// msglog.h - the error log "VoskErrorLog" and the merge log "VoskMerge.LOG"
// in the program directory.
#pragma once
#include <cstdint>
#include <cstdio>

#include "common/messages.h"
#include "platform/wintypes.h"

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
