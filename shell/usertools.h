// usertools.h - running the user tools of the "UserTools" menu.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// Commands of the user tools: 4460 asks which tool to change, 4461 to
// 4468 run tools 1 to 8, 4469 is tool 9 (the custom node builder).
constexpr int CMD_USER_TOOL_CHOOSE = 4460;
constexpr int CMD_USER_TOOL_FIRST = 4461;
constexpr int CMD_USER_TOOL_BUILDER = 4469;

// Runs or configures a user tool (run 0: configure only). -1 (all bits)
// when the dialog or a warning was cancelled; 0 after configuration only,
// a cancelled number prompt or a bad tool number; else the low 16 bits of
// the run's result (the exit code when waited for, 0 when not, -666 when
// the program was not started). The busy words are the caller's again
// afterwards.
uint32_t RunUserTool(HWND owner, int command, int run);
