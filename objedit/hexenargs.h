// hexenargs.h - the five arguments of a Hexen-format special: their names
// from the game's type table, the labels that show the lowest free and the
// last typed id beside a name, and the dialog "EditHexenArgs" for a list of
// linedefs or for any caller's five values.
//
// DESIGN NOTES
// - Argument 0 of a linedef is its 16-bit tag field, arguments 1 to 4 its
//   four argument bytes.
// - Values outside 0..255 are refused with "Number Size Error"; nothing is
//   written and the dialog stays.
// - A confirmed value of an argument named for an id (Tid, Pol, Tag,
//   Lineid) becomes the last id of that kind; the finder of that kind runs
//   again when the level changed.
#pragma once
#include <cstdint>
#include <string>

#include "core/memory.h"
#include "platform/wintypes.h"

enum { ARG_NAME_SIZE = 34 };

// The kind of id an argument name stands for: "Tid", "Pol", "Tag" (first 3
// characters, any case) or "Lineid" (6 characters).
enum ArgIdKind { ARG_PLAIN = 0, ARG_TID, ARG_POLY, ARG_TAG, ARG_LINEID };
ArgIdKind ArgIdKindOfName(const char* name);

// Names of the five arguments of linedef type `type` (lockArg: argument 3,
// which picks the row of a locked door): the text after the last '+' of the
// row's description split at '-'; empty names where there are none.
void ParseLineArgNames(uint32_t type, uint32_t lockArg, char names[5][ARG_NAME_SIZE]);

// "Tid f%hd,u%hd" and its kin (lowest free id, last typed id) for a name of
// an id kind; other names unchanged.
std::string FreeIdArgLabel(const char* name);
// The remembered last id of a kind (null for ARG_PLAIN).
int32_t* LastIdOfKind(ArgIdKind kind);
// Runs the finder of a kind; returns its lowest free id.
int32_t FindFreeIdOfKind(ArgIdKind kind);

// Writes argument 0 as the tag and 1 to 4 as argument bytes to every
// linedef of the list whose values differ; raises the change counter once
// when anything changed. Returns 1 when something changed.
int ApplyLineDefArgs(const IndexNode* list, const int32_t values[5]);
// The linedef dialog "EditHexenArgs" on the list (the first linedef's
// values shown). 1 on OK (values written; *changed, when given, tells
// whether the level changed), 0 on cancel. The caller holds the undo
// snapshot.
int EditLineDefArgs(HWND owner, const IndexNode* list, int* changed);

// The same template for any caller: title, five captions (null: empty
// line) and five values changed only on OK. 1 on OK, 0 on cancel and
// always 0 outside the Hexen format.
int EditHexenArgs(HWND owner, const char* title, const char* const captions[5], uint32_t values[5]);

intptr_t EditHexenArgsDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t EditHexenArgsThingDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
