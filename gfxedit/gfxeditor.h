// gfxeditor.h - the graphics editor's windows and commands: the main
// window with its side panel and the drawing window, and the editor's state
// shared with the lump lists, opening and saving of gfxedit/gfxsave.h.
//
// DESIGN NOTES
// - The document, its view and the pixel routines are gfxdoc.h's; this
//   file holds what the mapper clicks and types.
// - List records hold master indexes and list positions in 32 bits.
// - "Save as" always checks that the chosen file is not one of the
//   project's open files and never re-points a master entry; every new
//   file is written beside its name and renamed over it when complete.
// - A raw image is written with at most the bytes its lump has; an IMGZ
//   lump is never overwritten (there is no IMGZ encoder): "Save" refuses
//   it and "Save as" writes its pixels as a Doom picture.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/window.h"

struct GfxListEntry {
    char name[8];
    int32_t offset;
    int32_t size;
    uint16_t file;     // owning slot
    int32_t index;     // master directory index
    int32_t position;  // list box index
    int32_t kind;      // LumpKind
};

// The two lists (pictures, then flats and raw screens, each by name) and
// the combined list in list-box order.
extern std::vector<GfxListEntry> gGfxPictureEntries, gGfxFlatEntries, gGfxListEntries;
extern int32_t gGfxListsBuilt;

extern HWND gGfxEditorWindow;  // the main window, null while closed
extern HWND gGfxOwnerWindow;
extern int32_t gGfxPanelMode;  // 1 main, 2 conversion, 3 pictures
extern int32_t gGfxLumpIndex;  // master index of the selected lump, -1 none
extern char gGfxLumpName[9];
extern int32_t gGfxListSelection;
extern int32_t gGfxEditEntered;
extern int32_t gGfxHadTransparent;
extern int32_t gGfxLumpOffset;
extern char gGfxOwnerPath[260];  // the edited lump's file
extern int32_t gGfxTools[6];     // zoom, picker, eraser, fill, pen, selection
extern HWND gGfxToolDialog;      // the floating "Tool" dialog, null while docked
extern uint16_t gGfxFloatTools;  // "Float Tools"
enum { GFX_TOOL_ZOOM, GFX_TOOL_PICKER, GFX_TOOL_ERASER, GFX_TOOL_FILL, GFX_TOOL_PEN, GFX_TOOL_SELECT };

// What the editor takes from the lump tools above it: the main panel's
// "Export All Textures", "Export All Flats", "Export All Sprites" and
// "Export Palette" (the command id). Null does nothing.
struct GfxEditorHooks {
    void (*exportGraphics)(HWND owner, int command);
};
extern GfxEditorHooks gGfxEditorHooks;

// Opens the editor over owner (the lump tools' "Voskmar Graphics Editor").
void OpenGraphicsEditor(HWND owner);
// Before its owner closes, which closes it too: 1 when the editor is not
// open, holds no unsaved drawing, or the mapper answers "You have made
// changes, continue?" with Yes; 0 keeps both open.
int AskToLeaveGraphicsEditor();
// Registers the editor's window classes (once).
void RegisterGraphicsEditorClasses();
LRESULT GraphicsEditorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DrawingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void HandleGraphicsEditorCommand(HWND window, int id, HWND control, int notification);
void HandleGraphicsEditorKey(HWND window, int key, int repeat);

// The name box's text chooses the listed lump: while the box has the
// focus the lump of that name, else the first beginning with it; without
// the focus the list's own choice. The preview follows.
void SelectPictureByName(const char* text);
extern int32_t gGfxNameEditFocused;  // the name box has the focus
// The pointer of a message (of any window) in drawing-window coordinates.
POINT DrawingPoint(const MSG& msg);
// Takes a drawing-window point as the pointer pixel when it lies on the
// image (while a graphic is placed, also up to its size left of and above
// it) and shows its position.
void ShowPointerPosition(HWND window, int32_t x, int32_t y);
// Shows the drawing colour and the pointer caption, repaints the status.
void SetEditorTitle(HWND window, int detailed);
void PaintStatusLine(HWND window);
// A note of another part of the program (the help's) on the editor's
// status line while the editor is open, for it covers the main window's:
// 1, or 0 when the editor is closed.
int ShowGraphicsEditorNote(const char* text);
