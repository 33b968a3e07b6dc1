// thingedit.h - the thing edit dialog "ThingEdit": type, flags, angle and
// position of one thing or of every listed thing; in Hexen format also the
// z height and the thing id.
//
// DESIGN NOTES
// - The dialog works on the work list (objedit/objedit.h); the first thing
//   supplies the values shown and an edit goes to every listed thing whose
//   value differs. One undo step is taken at opening.
// - Flags have three modes: whole flags (a box click writes the word the
//   boxes show to every thing), set/clear (label clicks cycle each flag
//   through clear, set and leave; the states reach the things when the
//   "Flags" input is cancelled) and hex flags (a confirmed "Flags" input).
// - Position, angle field, z and TID are read only at OK ("E&xit" drops them).
// - No number wraps: one typed outside its field's range is refused at OK
//   with the range message and stays in the field; the type, special and
//   argument fields, which act as typed, leave nothing of it in the level.
#pragma once
#include <cstdint>

#include "core/objects.h"
#include "platform/wintypes.h"

struct EditDialogParams;

// The Hexen special and arguments: objedit/thingargs.h.
// Runs "ThingEdit" over owner on the block's list (null: the work list);
// 0 when there is nothing to edit, else 1.
int EditThingDialog(HWND owner, const EditDialogParams* params);
intptr_t ThingEditDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);

// Flag states: 0 clear, 1 set, 2 leave unchanged (0xFFFF: not shown).
enum { FLAG_CLEAR = 0, FLAG_SET = 1, FLAG_LEAVE = 2, FLAG_NONE = 0xFFFF };
// The bits of the flag word the format shows: all 16 in Hexen format, 0-6
// in the Doom formats with BOOM types, else 0-4.
uint16_t ThingFlagRange();
// The states of the first thing's flags over the format's range.
void ReadThingFlagStates(const Thing& thing, uint16_t states[16]);
// The word of the states (bit i set when state i is not clear).
uint16_t ComposeThingFlags(const uint16_t states[16]);
// The set and clear masks of set/clear mode against the opening states.
void SetClearMasks(const uint16_t states[16], const uint16_t opening[16], uint16_t* set, uint16_t* clear);
// The label colour of a state in set/clear mode: blue clear, red set,
// black leave.
uint32_t FlagLabelColour(uint16_t state);

// The entry of a type in the category menu, counted from 1.
int GetThingCategoryIndex(uint32_t type);
enum { THING_POPUP_MAX = 64 };
extern uint16_t gThingPopupTypes[THING_POPUP_MAX];
extern int gThingPopupCount;

// "ThingEdit" on a scratch thing of type *type outside the level (the type
// browser of the shared dialogs); 1 with the type picked in *type, 0 when
// it stayed. The level, its undo steps and the selection are untouched.
int BrowseThingTypeOnScratch(HWND owner, uint16_t* type);
// Installs it as gDialogHooks.browseThingType.
void InstallThingTypeBrowser();

// The dialog's remembered modes and position (tests).
void ResetThingDialogState();
