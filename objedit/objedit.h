// objedit.h - the entry points of the property editors: the current object
// of the edit mode, one field of the selected linedefs, the linedef dialog
// on a given side, and a texture of the selected linedefs' sides.
//
// DESIGN NOTES
// - The edit list of every entry point is gSelection itself when something
//   is selected, else a one-node list of gCurrentObject made for the call
//   and freed at its end; nothing happens when neither exists.
// - The first object of the list supplies the values shown; an edit goes
//   to every object of the list whose value differs.
// - Every entry point needs an open level (linedefs, gEditorState 1 and a
//   map palette); without one it does nothing. While a dialog it opened
//   runs, gModalBusy is 1 and gPictureDialog names the owner.
// - A change of the level takes one undo snapshot first.
#pragma once
#include <cstdint>

#include "core/memory.h"
#include "platform/wintypes.h"

// The block that opens the thing, linedef and sector dialogs; cleared to
// zero before use. With click clear the dialog opens on side 1 with its
// type button focused; with click set it focuses `field` and clicks it.
struct EditDialogParams {
    IndexNode* list;  // the objects to edit (null: the dialog builds it)
    uint16_t side;    // 1 or 2: the side shown first
    uint16_t click;
    uint16_t field;    // control id focused and clicked when click is set
    uint32_t current;  // the current object number
};

// Linedef dialog control ids the info panel and the keys hand in.
enum : uint16_t {
    FIELD_LINE_TYPE = 1044,
    FIELD_LINE_TAG = 1052,  // the tag, or the arguments in Hexen format
    FIELD_SIDE1_NUMBER = 1045,
    FIELD_SIDE2_NUMBER = 1046,
    FIELD_SIDE1_TAB = 1187,
    FIELD_SIDE2_TAB = 1188,
    CELL_UPPER = 1024,
    CELL_NORMAL = 1025,
    CELL_LOWER = 1026,
};

// 1 when a level is open for editing (the entry points need one).
int ObjectEditorsReady();
// The edit list: gSelection, or a new one-node list of gCurrentObject
// (*temporary set), or null when neither exists.
IndexNode* BuildEditList(int* temporary);
// Frees the list when it was made for the call.
void FreeEditList(IndexNode** list, int temporary);

// Edits the current object of the edit mode: the dialog of things,
// linedefs or sectors, or the position of a vertex.
void EditCurrentObject(HWND owner);
// The dialog of the edit mode (not vertexes) for the edit list, with its
// type control clicked at once.
void EditObjectsOfMode(HWND owner);
// One field of the edit list's linedefs: 1044 the type (the dialog with its
// type menu open), 1052 the tag (Hexen format: the arguments). x, y are the
// pointer place of a click (negative when not a click). Returns 0.
int EditLineDefField(HWND owner, int x, int y, int field);
// The linedef dialog on side 1 or 2 with control `field` clicked (0: none);
// wait: a mouse button that started the action is released first.
void EditLineDefDialog(HWND owner, int side, int field, int wait);
// A texture of one side (0 first, 1 second) of the edit list's linedefs,
// cell 1024 upper, 1025 normal, 1026 lower, from the wall texture chooser
// (its own undo snapshot).
void ChangeSideDefTexture(HWND owner, int side, int cell);
// The tag of the list's linedefs typed beside the lowest free and the last
// tag (its own undo snapshot).
void InputLineDefTag(HWND owner, const IndexNode* list);

// Registers the window classes of the editors' panes (program start);
// 1, or 0 when a class could not be registered.
int RegisterObjEditClasses(HINSTANCE instance);
