// levelcmds.h - the dispatcher's commands that reach the editing tools:
// Find/Change and its repeat, the tag and id jumps, Add, the Misc popup
// entries, the linedef operations and the texture alignment keys. Each
// takes the main window and the command id.
#pragma once
#include "platform/wintypes.h"

void FindChangeCommand(HWND window, int id);
void FindAgainCommand(HWND window, int id);
void JumpToTagsCommand(HWND window, int id);
void JumpHexenCommand(HWND window, int id);
void AddCommand(HWND window, int id);
// The Misc popup entries and Shift+S, Shift+D (Misc operations 3 and 4
// on linedefs).
void MiscOperationCommand(HWND window, int id);
// Shift+A: the current linedef made exactly vertical or horizontal.
void StraightenCommand(HWND window, int id);
// X, Y and the alignment entries 535-544; Shift+X, Shift+Y, Alt+X, Alt+Y
// post their entries.
void AlignCommand(HWND window, int id);
// Alt+F10: the sector references of linedefs, or of one sector's lines.
void AutoFixSectorRefsCommand(HWND window, int id);
// Ctrl+F, Ctrl+S, Ctrl+L: the listed linedefs flipped (vertexes, sides or
// both), one undo step.
void FlipCommand(HWND window, int id);
// 554, 555: vertexes on one spot moved apart; linedefs over the same two
// vertexes given their own.
void OverlapCheckCommand(HWND window, int id);
// Pack SideDefs, Pack Sectors, Unpack SideDefs, Center Map, Renumber Tags.
void CleanupCommand(HWND window, int id);
