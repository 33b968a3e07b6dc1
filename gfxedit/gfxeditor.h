// gfxeditor.h - the graphics editor's windows and commands: the main
// window with its side panel, the drawing window, the lists of the loaded
// PWADs' pictures and flats, opening a lump for painting and saving it in
// place or as a one-lump PWAD.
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
// Registers the editor's window classes (once).
void RegisterGraphicsEditorClasses();
LRESULT GraphicsEditorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DrawingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void HandleGraphicsEditorCommand(HWND window, int id, HWND control, int notification);
void HandleGraphicsEditorKey(HWND window, int key, int repeat);

// Lists the loaded PWADs' pictures and flats; 1 when any was found.
int BuildPictureLists(HWND window);
void FillPictureList(HWND list);
void FreePictureLists();
// The name box's text chooses the listed lump: while the box has the
// focus the lump of that name, else the first beginning with it; without
// the focus the list's own choice. The preview follows.
void SelectPictureByName(const char* text);
extern int32_t gGfxNameEditFocused;  // the name box has the focus
// The listed lump at list position `position` named `name`, or null.
const GfxListEntry* FindListEntry(int32_t position, const char* name);
// Opens the lump gGfxLumpIndex for painting; 1 when open.
int EditSelectedLump(HWND window);
// "Save" and "Save as" of the open image; 1 when written.
int SaveImageInPlace(HWND window);
int SaveImageAs(HWND window);
// The bytes of the open image as its lump: an encoded Doom picture, or the
// raw pixel rows.
std::vector<uint8_t> BuildImageLumpBytes();
// Writes path as a PWAD of the one lump (a temporary file renamed over it).
int WriteOneLumpPwad(const char* path, const char* name, const std::vector<uint8_t>& lump);
// 1 for the flat sides 64, 128, ... 2048.
int IsLegalFlatSize(int32_t n);
// A Doom picture of empty columns.
std::vector<uint8_t> BlankPictureBytes(int16_t width, int16_t height, int16_t left, int16_t top);
// "New Blank Texture": asks flat or picture and its size, writes it as a
// one-lump PWAD added to the project; 1 with the lump's name in name (9).
int BlankDib(HWND owner, char* name);
// "Change Size" of the listed picture gGfxLumpIndex: new offsets are
// written into its header in place (0); a new size is written stretched
// as a new one-lump PWAD (1).
int ChangeDib(HWND owner);
// "OPEN Texture/Flat": a further PWAD of graphics (never one with a level).
int OpenGraphicsPwad(HWND owner);
// 1 when the index is among the pixels of the picture's posts.
int PictureUsesColor(const uint8_t* bytes, int32_t size, int index);
// The pointer of a message (of any window) in drawing-window coordinates.
POINT DrawingPoint(const MSG& msg);
// Takes a drawing-window point as the pointer pixel when it lies on the
// image (while a graphic is placed, also up to its size left of and above
// it) and shows its position.
void ShowPointerPosition(HWND window, int32_t x, int32_t y);
// Shows the drawing colour and the pointer caption, repaints the status.
void SetEditorTitle(HWND window, int detailed);
void PaintStatusLine(HWND window);
