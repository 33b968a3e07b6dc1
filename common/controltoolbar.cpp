// controltoolbar.cpp - the layout of the tool-bar files.
#include "common/controltoolbar.h"

// Describes the tool-bar records as field tables with default texts; the button table is nested in
// the file table, whose defaults refill a whole record.
ToolBarFile gToolBarFiles[kToolBarCount];

#define B ToolButton
static const ControlField kButtonFields[] = {
    CF_STR(B, 0, CF_TEXT, name, 20, 1, ""),
    CF_NUM(B, 20, CF_U32, commandId, 1, "0"),
    CF_STR(B, 24, CF_PATH, upImage, 128, 1, ""),
    CF_STR(B, 152, CF_PATH, downImage, 128, 1, ""),
};
#undef B
// 20 + 4 + 128 + 128 = 280 bytes per button.
const ControlTable kToolButtonTable = {kButtonFields, 4, 280};

#define T ToolBarFile
static const ControlField kFields[] = {
    CF_STR(T, 0, CF_NAME, tag, 4, 1, "xTOL"),
    CF_NUM(T, 4, CF_U16, version, 1, "4384"),
    CF_NUM(T, 6, CF_U16, size, 1, "6734"),
    CF_RESERVED(T, 8, reserved8, nullptr),
    CF_SUB(T, 12, buttons, kToolButtonTable, kToolButtonCount),
    CF_NUM(T, 6732, CF_U16, trailer, 1, "0x6666"),
};
#undef T
// 12 + 24 * 280 = 6732 places the trailer, and its 2 bytes make 6734.
const ControlTable kToolBarFileTable = {kFields, (int)(sizeof kFields / sizeof kFields[0]), 6734};

void SetEmptyToolBarFile(ToolBarFile* t) { ApplyFieldDefaults(kToolBarFileTable, t); }
