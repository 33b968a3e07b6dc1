// thingargs.h - the Hexen special and the five arguments of things: the
// captions built from the argument names of a type or a special, the id
// prompts that come first, the argument dialog and the writing to a list
// of things; the menus of specials and of thing types for arguments; the
// "Angle" help beside the argument dialog.
//
// DESIGN NOTES
// - A thing's arguments are args[0..4]; the fourth (args[3]) picks the row
//   of a locked door special.
// - Values are written only to things whose value differs; each changed
//   field counts one change of the editors (gObjEditChanges).
// - The spawn numbering of thing arguments named "Type" is looked up in the
//   built-in thing table of the format's game, as the info panel does.
#pragma once
#include <cstdint>

#include "core/gamedefs.h"
#include "core/memory.h"
#include "platform/wintypes.h"

// Builds the captions of a type's (mode 0) or a special's (modes 1, 2)
// arguments, asks first for the id the first argument names (a TID, a
// polyobject number or an angle, written to the first thing), then runs
// "EditHexenArgs" and writes the special and the five arguments to every
// thing of the list. Mode -1 chooses by the special and accepts a type
// without names. 1 when the argument dialog was confirmed, else 0.
int FormatHexenArgLabels(HWND dlg, uint16_t type, uint16_t special, const uint8_t args[5], const IndexNode* list,
                         int mode);
// Special and five arguments to every listed thing whose values differ;
// returns the things changed.
int ApplyThingSpecialArgs(const IndexNode* list, uint16_t special, const uint8_t args[5]);

// The names of a type's arguments (empty where there are none); -1 when
// the type has none, else the index of the last one.
int ThingArgNames(uint16_t type, char names[5][48]);

// The special category menu (1910-1923) and the argument type menus
// (Hexen 1930-1939, ZDoom 1940-1949), ended by id 0.
const TypeCategory* ThingSpecialCategories();
const TypeCategory* ArgThingTypeCategories();
// The linedef category header of special category command id (1911-1922);
// 0 for others.
uint32_t SpecialCategoryHeader(int id);
// The thing table whose numbers a "Type" argument holds, and the category
// header in it of an argument type command (0 when the table has none).
ThingType* ArgThingTypeTable();
uint32_t ArgThingTypeHeader(int id);
// 1 when the second argument of special (lock args[3]) names a thing type.
int SecondArgIsThingType(uint16_t special, uint8_t lockArg);

// The visible types of category header in table (at most capacity; in the
// first Doom game none whose name ends in '2'), with their names.
int CollectThingCategory(const ThingType* table, uint32_t header, uint16_t* types, const char** texts, int capacity);
// The argument type menu, then the chosen category's types, at (x, y) over
// owner; 1 with the chosen type in *type, 0 when nothing was chosen.
int ChooseArgThingType(HWND owner, int x, int y, uint16_t* type);

intptr_t AngleDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
// The "Angle" help beside window (at its right edge); closed by the second.
void OpenAngleHelp(HWND beside);
void CloseAngleHelp();
extern HWND gAngleHelp;
