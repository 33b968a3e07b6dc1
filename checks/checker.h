// checker.h - the level error checker: the dialog "CheckControl" that runs
// the check passes one by one or in chains, and the reporting services every
// pass uses (status line, progress with Esc, reports as message windows or
// as lines of the error list).
//
// DESIGN NOTES
// - Each pass is split in three: a Find routine on a level record that
//   returns what it found (checks/findings.h, called by tests as well), a
//   Show that reports the findings through the services below, and, where
//   the pass repairs, a Fix that changes the level.
// - One undo snapshot covers everything the checker changes during one
//   opening of the dialog (taken at its first batch).
// - The state below lives while the dialog is open; gCheckerDialog is 0
//   when it is closed, and the services then report over the main window.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"

// Control ids of "CheckControl".
enum : int {
    IDC_CHECK_STATISTICS = 1056,
    IDC_CHECK_PASS2 = 1057,  // passes 2 to 8: 1057 to 1063
    IDC_CHECK_PASS8 = 1063,
    IDC_CHECK_CHAIN5678 = 1064,
    IDC_CHECK_CHAIN234 = 1065,
    IDC_CHECK_CHAIN_ALL = 1066,
    IDC_CHECK_CHAIN23456 = 1067,
    IDC_CHECK_EXTRA = 1068,
    IDC_CHECK_FIX_MISSING = 1069,
    IDC_CHECK_FIX_NAMES = 1070,
    IDC_CHECK_FIX_EXTRA = 1071,
    IDC_CHECK_LIST_MODE = 1072,
    IDC_CHECK_OPTIONS = 1024,
    IDC_CHECK_STATUS = 1073,
    IDC_CHECK_PROGRESS = 1074,
};

// Commands the checker posts or names.
enum : int { CMD_CHECK_LEVEL = 1010, CMD_LEVEL_STATISTICS = 801, CMD_CHECK_OPTIONS = 802 };

extern HWND gCheckerDialog;        // the open checker, 0 when closed
extern std::string gCrashWarning;  // "DOOM may crash if you play this level." ...

// Runs the modal dialog "CheckControl" over owner (the command "Check
// Level"): the level is marked busy while it is open.
void OpenErrorChecker(HWND owner);
intptr_t CheckControlDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
// The dialog "CheckOpt": the checker's switches. 1 on OK, 2 on Cancel.
intptr_t CheckOptDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
void OpenCheckOptions(HWND owner);
// The checker's switches into the controls of dlg and back (the shortest
// line clamped to 0..8): "CheckOpt" and the options sheet's Check page share
// these controls.
void FillCheckOptions(HWND dlg);
void StoreCheckOptions(HWND dlg);

// Shows the formatted text in the dialog's status line.
void SetCheckStatus(HWND dlg, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Starts a pass's progress: total objects, threshold -1, the status text.
void BeginCheckProgress(HWND dlg, int32_t total, const char* status);
// One progress step; 1 when the user pressed Esc, else 0.
uint32_t StepCheckProgress(HWND dlg, int32_t position, int32_t total);

// "DOOM may crash if you play this level." by the game kind, in gCrashWarning.
void BuildCrashWarning();
// Reports one error on object (kind, number): list mode makes error list
// lines; otherwise a message window "Found" (Continue / Cancel). 1 when the
// user asked to see the object (the dialog has then been closed), else 0.
uint32_t ReportCheckError(HWND dlg, uint16_t kind, uint32_t number, uint16_t crash,
                          const std::vector<std::string>& lines);
// The texture passes' question: 1 Continue, 4 Edit, 2 see the object.
int32_t AskVerificationFailed(HWND dlg, uint16_t kind, uint32_t number, uint16_t crash,
                              const std::vector<std::string>& lines);
// A pass's own question (Yes / Cancel / No) titled with the object's kind:
// Yes 1, No 2; Cancel points at the object and gives 0.
int AskCheckQuestion(HWND dlg, const char* title, uint16_t kind, uint32_t number,
                     const std::vector<std::string>& lines);

// Shows object (kind, number): the view centres on it and it becomes the
// current object; a sidedef is shown as the first linedef that uses it.
void ShowCheckObject(uint16_t kind, uint32_t number);
// The first linedef (lowest number) using sidedef on either side, or -1.
int32_t FindLineDefOfSideDef(uint32_t sideDef);

// 1 when the checker writes its reports into the error list.
int CheckListMode();

// Runs the button's work as a click on it would (batch start, passes, end).
void RunCheckButton(HWND dlg, int id);
// The status line's text.
std::string GetCheckStatus(HWND dlg);
