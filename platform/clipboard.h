// clipboard.h - the program's own clipboard formats ("VoskmarClipBoard"),
// which carry blocks of data between running copies of the program. Plain
// text goes through the desktop clipboard instead (backend.h).
//
// DESIGN NOTES
// - On the desktop the data lives in a per-user clipboard file, taken
//   under an exclusive lock while the clipboard is open, so two copies
//   never read half of what the other writes. Headless runs keep it in the
//   process (tests run side by side); a test may point it at a file.
// - The clipboard follows the open / empty / set / get / close order of
//   the editor's code: data is read and written only while it is open, and
//   what was set reaches the other copies when it is closed.
// - Formats are numbers from 0xC000 handed out by name; the file keeps the
//   names, so every copy finds the same data under its own number.
// - A damaged clipboard file reads as an empty clipboard.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/wintypes.h"

// The number of a named format (the same name gives the same number); 0
// for an empty name.
UINT RegisterClipboardFormat(const char* name);
// Opens the clipboard for owner. 1, or 0 when another copy holds it (after
// waiting a moment) or it is open already.
int OpenClipboard(HWND owner);
// Closes it, handing what was set to the other copies. 1, or 0 when it was
// not open or the data could not be written.
int CloseClipboard();
// Drops every format's data; this program becomes the clipboard's owner.
// 1, or 0 when the clipboard is not open.
int EmptyClipboard();
// Puts a copy of size bytes under format. 1, or 0 when not open or the
// format was never registered.
int SetClipboardData(UINT format, const void* data, size_t size);
// Copies the data of format into *data. 1 when there is some, else 0 (also
// when not open).
int GetClipboardData(UINT format, std::vector<uint8_t>* data);
// 1 when the data on the clipboard was put there by this program (open only).
int ClipboardOwnedByUs();

// Tests: keep the clipboard in a file in dir (null: the backend's own
// store again), and act as another running copy (identity 0: this one).
void UseClipboardFileForTest(const char* dir);
void SetClipboardIdentityForTest(uint64_t identity);
