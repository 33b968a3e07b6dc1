// inputdialogs.h - the family of small modal dialogs that ask for one to
// six numbers, a line of text, an object number, a lump name with a
// before/after choice, or a few option switches.
//
// DESIGN NOTES
// - Every opener clears one InputDialogParams block, fills what its
//   template shows (texts cut to their fields), runs the dialog over the
//   owner and changes the caller's variables only on OK.
// - An entry outside its limits never closes a dialog with OK: the range
//   message is shown and the field keeps what was typed. A number field
//   whose text starts with "A" opens the calculator and OK is consumed.
// - Numbers are signed decimal or hexadecimal after a leading "x"; a
//   value that does not fit 32 bits counts as out of every range.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

struct InputDialogParams {
    char text1[260];
    char text2[260];
    char text3[128];
    char text4[260];
    char text5[128];
    char text6[128];
    char text7[256];
    uint16_t mode;
    uint16_t forceHex;
    int32_t value[6];
    int32_t range[6][2];  // {max, min} for value 1 to 6
    int32_t altValue[2];
    int32_t altRange[2][2];
};

// Copies text into a field of size n, cut to fit and terminated.
void CopyDialogText(char* field, int n, const char* text);
template <int N> void CopyDialogText(char (&field)[N], const char* text) { CopyDialogText(field, N, text); }

// Reads a number field: at most 15 characters; "x1F" hexadecimal, else
// signed decimal; text that does not scan gives 0. A value beyond 32 bits
// comes back outside the 32-bit range, so that every range check fails.
int64_t GetDlgItemNumber(HWND dlg, int id);
// The range message of a number field: "Please enter a number between  %d
// and %d" with min and max, in the message window titled title.
void ShowOneRangeMessage(HWND dlg, const char* title, int32_t min, int32_t max);
// Shows a type number: "%d" with "Decimal Types", else "x%04X".
void SetDlgItemTypeNumber(HWND dlg, int id, int value);
// When field id starts with "A" or "a", runs the calculator on it and
// returns 1 (the OK is consumed); else 0.
int OpenCalculatorForField(HWND dlg, int id);

// --- openers ---
int InputNumber(HWND owner, const char* label, int32_t min, int32_t max, int32_t* value);
int16_t InputNumberOrDefault(HWND owner, const char* label, const char* hint, int32_t min, int32_t max,
                             int32_t defaultValue);
int32_t InputPolyObjectId(HWND owner);
int32_t InputScriptNumber(HWND owner);
// kind 1 thing TID, 2 line id.
int32_t InputThingOrLineId(HWND owner, int kind);
int InputLineDefType(HWND owner, const char* label, uint16_t* type);
int InputSectorType(HWND owner, const char* label, uint16_t* type);
int InputThingType(HWND owner, const char* label, uint16_t* type);
int InputByteNumber(HWND owner, const char* label, uint16_t* value);
int InputHexFlags(HWND owner, const char* label, uint16_t* flags);
int InputTwoNumbers(HWND owner, const char* heading, const char* label1, const char* label2, int32_t min1, int32_t max1,
                    int32_t* value1, int32_t min2, int32_t max2, int32_t* value2);
int InputTwoNumbersHex(HWND owner, const char* heading, const char* label1, const char* label2, int32_t min1,
                       int32_t max1, int32_t* value1, int32_t min2, int32_t max2, int32_t* value2);
int InputThreeNumbers(HWND owner, const char* heading, const char* label1, int32_t min1, int32_t max1, int16_t* value1,
                      const char* label2, int32_t min2, int32_t max2, int16_t* value2, const char* label3, int32_t min3,
                      int32_t max3, int16_t* value3);
// Four to six numbers: labels, limits and values as arrays of that count.
int InputFourNumbers(HWND owner, const char* heading, const char* const labels[4], const int32_t mins[4],
                     const int32_t maxs[4], int32_t* values[4]);
int InputFiveNumbers(HWND owner, const char* heading, const char* const labels[5], const int32_t mins[5],
                     const int32_t maxs[5], int32_t* values[5]);
int InputSixNumbers(HWND owner, const char* heading, const char* const labels[6], const int32_t mins[6],
                    const int32_t maxs[6], int32_t* values[6]);
// An object number of the current edit mode (gEditMode), which the dialog's
// radio buttons change at once; -1 on Cancel (the edit mode restored).
int32_t InputObjectNumber(HWND owner, int type);
// A new object number for objectCount objects: -1 on Cancel, else the
// number, or value when the number is outside 0..max.
int32_t InputXRef(HWND owner, int type, int32_t value, int objectCount);
// A text of at most maxLen characters (text holds maxLen + 1 bytes; maxLen
// is cut to 259). 1 on OK, 0 on Cancel or an all-blank entry.
int InputText(HWND owner, const char* prompt1, int maxLen, const char* prompt2, char* text, int upperCase,
              int centreOnPointer);
// A lump name (name: char[9], upper-cased) and Before (0) / After (1).
int AskLumpInsertOption(HWND owner, const char* prompt, char* name, uint16_t* where);
int AskLumpMoveOption(HWND owner, const char* prompt, char* name, uint16_t* where);
// 0 separate PWAD files, 1 one PWAD file.
int AskLumpExportPwadOption(HWND owner, uint16_t* choice);
int InputPasteTagOptions(HWND owner, int32_t* tagMode, int32_t* sectorMode, int32_t* heightAdjust);
int InputPasteMirrorTagOptions(HWND owner, int32_t* flagA, int32_t* flagB);
// "FindThing" when newType is null, else "ReplaceThing" (percentLabel null:
// the percentage field is disabled and 100 is returned).
int InputFindReplaceThing(HWND owner, const char* heading, const char* label1, uint16_t* type, const char* label2,
                          uint16_t* newType, const char* percentLabel, int32_t* percent);
int InputBoomLineDefType(HWND owner, const char* label, uint16_t* type);

// The remembered values of the family (they live for the run).
extern uint16_t gLastBrowsedThingType;
extern int32_t gLastReplacePercent;
extern int32_t gLastPolyObjectId, gLastThingTid, gLastLineId;
// The last non-zero sector tag the user typed in a tag input.
extern int32_t gLastTag;
// Forgets them (tests).
void ResetInputDialogMemory();

// The procedures (for the dialog templates of the same names).
intptr_t Input1DlgProc(HWND, UINT, WPARAM, LPARAM);
intptr_t Input1LineDefTypeDlgProc(HWND, UINT, WPARAM, LPARAM);
intptr_t Input1SectorTypeDlgProc(HWND, UINT, WPARAM, LPARAM);
intptr_t Input1ThingTypeDlgProc(HWND, UINT, WPARAM, LPARAM);
intptr_t Input1ThingTidDlgProc(HWND, UINT, WPARAM, LPARAM);
intptr_t Input1HexFlagsDlgProc(HWND, UINT, WPARAM, LPARAM);
intptr_t Input2DlgProc(HWND, UINT, WPARAM, LPARAM);
intptr_t Input3DlgProc(HWND, UINT, WPARAM, LPARAM);
intptr_t Input4DlgProc(HWND, UINT, WPARAM, LPARAM);
intptr_t Input5DlgProc(HWND, UINT, WPARAM, LPARAM);
intptr_t Input6DlgProc(HWND, UINT, WPARAM, LPARAM);
intptr_t InputObjectDlgProc(HWND, UINT, WPARAM, LPARAM);
intptr_t XRefDlgProc(HWND, UINT, WPARAM, LPARAM);
intptr_t InputTxtDlgProc(HWND, UINT, WPARAM, LPARAM);
intptr_t LumpInsertOptionDlgProc(HWND, UINT, WPARAM, LPARAM);
intptr_t LumpMoveOptionDlgProc(HWND, UINT, WPARAM, LPARAM);
intptr_t LumpExportPwadOptionDlgProc(HWND, UINT, WPARAM, LPARAM);
intptr_t PasteTagDlgProc(HWND, UINT, WPARAM, LPARAM);
intptr_t PasteMirrorTagDlgProc(HWND, UINT, WPARAM, LPARAM);
intptr_t FindThingDlgProc(HWND, UINT, WPARAM, LPARAM);
