// findlistwin.h - the modeless find list window "FindList": the lines of one
// search (edittools/findlist.h fills them), a click on a line jumps to its
// object, "Edit Select" gathers the clicked objects into the selection, and
// the lines can be saved as text.
//
// DESIGN NOTES
// - One window per find kind, its record in slot `kind` of gListWindows;
//   the record owns a copy of the lines (64-byte slots) while it is open.
// - A line names its object by a type word in columns 6 to 11 ("Line",
//   "Sector") or by the search kind, and its number from column 12.
// - The window keeps its place in the settings (the "FindList" entry of
//   gEditorSettings.dialogPlaces), so that it survives the run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"

enum : int { IDC_FINDLIST_EDIT_SELECT = 1107 };
// The jump kind of a line that names nothing to jump to.
constexpr uint16_t FIND_JUMP_NONE = 0xFFFF;

// "Edit Select" as last shown (kept for the run), and the jump kind of the
// objects it gathered last (FIND_JUMP_NONE: none yet).
extern int gFindListEditSelect;
extern uint16_t gFindListSelectKind;

// Opens the find list of kind over owner with title, header line and lines.
// Returns the number of lines, -1 when that kind's list is already open
// (nothing happens), 0 for no lines or a kind outside the table.
int OpenFindListWindow(HWND owner, int kind, const char* title, const char* header,
                       const std::vector<std::string>& lines);
// The window of a kind's find list, or null.
HWND GetFindListWindow(int kind);

// The jump kind of a line in the list of findKind: 0 for a "Line" line, 4
// for a "Sect" line, FIND_JUMP_NONE for a group line, else findKind.
uint16_t FindListJumpKind(const char* line, uint16_t findKind);
// The object type (2 linedef, 8 sector, 1 thing) a jump kind goes to; 0
// for none.
uint16_t FindListObjectType(uint16_t jumpKind);
// The object number from column 12 of a line; -1 when there is none.
int32_t FindListObjectNumber(const char* line);

intptr_t FindListDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
