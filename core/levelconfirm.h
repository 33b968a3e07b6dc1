// levelconfirm.h - the questions before the level's changes are lost.
//
// A level whose only mark is the node counter (OnlyNodesDue: read or saved
// without nodes that fit it) holds nothing unsaved: its file holds it. No
// question says it has changes; where going on loses nothing the command
// goes straight on, and a question that the node build concerns says that
// only the build is missing and offers no save that would not make it.
#pragma once
#include "platform/wintypes.h"

// 1 when the level has no changes (its nodes may be due); else asks whether
// to go on with action (or without one). Returns 1 to continue, 0 to stop.
int ConfirmDiscardChanges(HWND owner, const char* action);
// 1 when neither change counter of the level is set, or only the node
// counter is and a save would build no nodes (SaveBuildsNodes); else asks
// "File has been modified. Save Changes?" (or, when only the node counter
// is set, whether to save with a node build, the level having no nodes that
// fit it) and returns IDYES, IDNO or IDCANCEL.
int AskSaveChanges(HWND owner);
// Before a test run, which plays the level's file: 1 when the level is
// unmarked; else asks whether to go on, the changes being lost (or, when
// only the node counter is set, the game not playing a level without
// nodes). Returns 1 to go on, 0 to stop.
int ConfirmTestRun(HWND owner);
