// errorlist.h - the modeless error list window "ErrorCheckList": one line
// per report of the checker, a click on a line jumps to its object, and the
// lines can be removed or saved as text.
//
// DESIGN NOTES
// - A line is "%.02s %05u %s": the kind's two-character prefix, the object
//   number zero-padded to five digits (the full number: wider numbers keep
//   all their digits, so a click reads back the object that was reported)
//   and the text.
// - The list window records live in gListWindows; the error list uses slot
//   15. The window keeps its place for the run in gErrorListX, gErrorListY.
#pragma once
#include <cstdint>
#include <string>

#include "platform/window.h"

struct ListWindowRecord {
    uint32_t lineCount;
    char title[64];
    uint16_t pendingKind;
    uint32_t pendingNumber;
    char pendingText[256];
    char subtitle[64];
    char* lineStorage;
    char** lines;
    uint16_t kind;  // error list: kind of the line selected last, 15 = none
    uint16_t lastJumpedKind;
    HWND window;  // 0 when closed
    uint16_t selectedKind;
    uint32_t selectedNumber;
    uint16_t jumpedKind;
    uint32_t jumpedNumber;
};

// One record per find kind (0 to 17); slot 15, which is no find kind,
// holds the error list.
enum { LIST_WINDOW_SLOTS = 18, ERROR_LIST_SLOT = 15 };
extern ListWindowRecord gListWindows[LIST_WINDOW_SLOTS];
extern int gListWindowCount;
extern int32_t gErrorListX, gErrorListY;  // below -99: not placed yet this run
extern const char* const gObjectKindPrefixes[9];

// Control ids of "ErrorCheckList" and its jump command.
enum : int {
    IDC_ERRORLIST_LIST = 1100,
    IDC_ERRORLIST_STATUS = 1101,
    IDC_ERRORLIST_SAVE = 1102,
    IDC_ERRORLIST_REMOVE = 1103,
    CMD_ERRORLIST_JUMP = 1104
};
// The find list shares the list, status line, save button and jump command.
enum : int {
    IDC_LISTWIN_LIST = IDC_ERRORLIST_LIST,
    IDC_LISTWIN_STATUS = IDC_ERRORLIST_STATUS,
    IDC_LISTWIN_SAVE = IDC_ERRORLIST_SAVE,
    CMD_LISTWIN_JUMP = CMD_ERRORLIST_JUMP
};

// --- what both list windows share ---
// Selection memory of a record to "none" (-1).
void ClearListSelectionMemory(ListWindowRecord& r);
// Moves a list window to its place (*x, *y); below -99 it is placed first:
// right edge 12 pixels left of the main window's, top 94 pixels below its
// top (centred on the screen without a main window).
void PlaceListWindow(HWND dlg, int32_t* x, int32_t* y);
void StoreListWindowPlace(HWND dlg, int32_t* x, int32_t* y);
// The lines of a list window's list box.
int ListWindowLineCount(HWND dlg);
std::string ListWindowLine(HWND dlg, int index);
// "&Save as Text": the title and every line into the error log of the
// program directory, unnumbered, then the log in the external text editor
// (logTitle names it). Nothing happens for an empty list.
void SaveListWindowAsText(HWND dlg, const char* title, const char* logTitle);

// One line of the list.
std::string FormatErrorListLine(uint16_t kind, uint32_t number, const char* text);
// Kind and number of a line: the kind from the prefix (0 when none matches),
// the number read from the fourth character on. 1 when a kind was found.
int ParseErrorListLine(const char* line, uint16_t* kind, uint32_t* number);

// (Re)creates the error list window over the main window.
void OpenErrorList();
// Appends one line and counts it in gErrorLogCount; nothing when closed.
void AddErrorListEntry(uint16_t kind, uint32_t number, const char* text);
// Destroys the error list window (as its Exit button).
void CloseErrorList();
HWND GetErrorListWindow();
// The lines of the list, in order.
int GetErrorListLineCount();
std::string GetErrorListLine(int index);
// Writes the lines to the error log and shows it ("&Save as Text").
void SaveErrorListAsText(HWND window);
intptr_t ErrorCheckListDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
// The jump a click on the line at index makes (the list's selection change).
void SelectErrorListLine(int index);
