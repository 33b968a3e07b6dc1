// lumpviewer.h - the lump viewer ("ViewLump"): the merged directory of the
// open files, one line per lump, and the modeless hex window
// ("HexDisplayLump1") that shows the selected lump as a hex dump or text.
//
// DESIGN NOTES
// - The viewer's block (an InputDialogParams) describes the selected lump:
//   text1 the file holding it, text2 its name, mode the listing mode (0 all
//   files, 1 PWADs only), value[0] its master index, value[1] its offset,
//   value[2] its size, value[3] the first byte the hex window shows.
// - Entry numbers and positions are 32-bit, so directories beyond 32,767
//   lumps list and page right.
// - The hex window reads only the lump's own bytes, never past its end or
//   the end of the file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/inputdialogs.h"
#include "platform/wintypes.h"

// One dump line: "%06X  ", count (at most width) bytes "%02X ", three
// blanks per missing byte, " |text|" (16 characters) and one blank per
// missing byte. Returns the line.
std::string FormatHexLine(const uint8_t* data, int count, int width, int32_t offset);
// The rows of the text mode over bytes: 32..126 kept, others blank; CR
// ends a row and the byte after it is skipped; LF ends a row; a row ends at
// 80 characters and the byte that did not fit is dropped. At most maxRows.
std::vector<std::string> FormatTextRows(const uint8_t* data, size_t size, int maxRows);
// Writes the directory listing of mode (0 all, 1 PWAD lumps only) into path
// as text: the dated title line, an empty line, one line per lump. 1, or 0
// after the message "Failed to create %s".
int WriteDirectoryListing(HWND owner, const char* path, int mode);
// The master index of a row of the viewer's list (the list leaves out the
// free entry between the main file and the PWADs); -1 when out of range.
int32_t MasterIndexOfListRow(int32_t row);
// The block filled from master entry index.
void FillLumpViewBlock(InputDialogParams* block, int32_t index);

// Opens the viewer (command "View Lump+Contents").
void ShowLumpViewer(HWND owner);
intptr_t ViewLumpDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t HexDisplayLump1DlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT HexDumpProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// State of the hex window, for tests: the first shown line, its largest
// value, the visible lines and the display mode (1 hex, 0 text).
struct HexViewState {
    int32_t firstLine, maxFirstLine, visibleLines, lineCount;
    int mode;
};
HexViewState GetHexViewState();
// The open hex window, or null.
extern HWND gHexDisplayWindow;
