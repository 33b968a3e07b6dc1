// toolbars.h - the tool bars: the top bar's 17 fixed buttons and the four
// user tool bars of 24 buttons each, small windows owned by the main window
// that send every press to it as a menu command or a key; their help
// pop-ups, and the docking strips along the top and left edges of the map.
//
// DESIGN NOTES
// - Bar 0 is the top bar, 1 to 4 the user bars (gToolBarFiles[n]). A user
//   bar shows its buttons up to the first one whose command is 0.
// - A bar of style 3 (horizontal) sits in the top strip after the top bar
//   when "Top Docking" is on, one of style 2 (vertical) in the left strip
//   when "Left Docking" is on; the others float at their saved places.
// - A press while a command runs only plays the busy sound. Otherwise the
//   bar sets the busy words around the message and sends it through
//   gToolBarSending, so that the dispatcher runs it as a top-level command
//   against the busy words the bar found; afterwards those words are back.
#pragma once
#include <string>

#include "platform/dialog.h"
#include "platform/gdi.h"

constexpr int kToolBarButtons = 24;
constexpr int kTopToolButtons = 17;

struct ToolBarState {
    HWND window = nullptr;
    HANDLE up[kToolBarButtons] = {}, down[kToolBarButtons] = {};
    int upKind[kToolBarButtons] = {}, downKind[kToolBarButtons] = {};  // IMAGE_KIND_*
    RECT buttons[kToolBarButtons] = {};                                // screen rectangles
    int shown = 0;                                                     // buttons shown
    int highlighted = -1;                                              // the raised button
    HWND help = nullptr;                                               // its help pop-up
};
// Bar 0 is the top bar (its icons in up[]).
extern ToolBarState gToolBarStates[5];
extern HWND gTopDockArea, gLeftDockArea;  // the docking strips, or null

// The top bar's help texts, by button.
extern const char* const gTopToolHelpTexts[kTopToolButtons];

void InitToolBarState();
// The top bar when shown, each shown user bar, the docking strips and
// their sizes; then the bars are placed.
void CreateToolBarsAtStart();
HWND CreateUserToolBar(HWND owner, int n);
void DestroyUserToolBar(int n);
HWND CreateTopToolBar(HWND owner, DLGPROC proc);
void DestroyTopToolBar();
void DestroyAllToolBars();
void CreateDockingAreas();
void DestroyDockingAreas();

// Closes the help pop-ups and draws the raised buttons plain (unless keep).
void ResetToolBarButtons(int keep);
void ReleaseToolBarButton(int n);
void ReleaseTopToolBarButton();

void LoadToolBarImages(HWND owner, int n);
void FreeToolBarImages(int n);
void LoadTopToolBarIcons();
void FreeTopToolBarIcons();
// IMAGE_KIND_BITMAP, _ICON or _CURSOR by the name's extension; -1 none.
int GetImageKind(const char* name);
// The image file name's full path (a bare name lies in gToolBarImageDir).
std::string ToolImagePath(const char* name);
// A button's image file: icons and cursors at 18 x 18, bitmaps at their own
// size; its IMAGE_KIND_* in *kind. Null when it cannot be loaded.
HANDLE LoadButtonImage(const char* name, int* kind);
// Frees a button image of that kind and clears the handle.
void FreeButtonImage(HANDLE& image, int kind);

// The text a button without an image shows, in dc's font: its name when
// it fits room pixels, else the initials of its words (a number word
// whole), else as many of their first characters as fit. Its hover help
// keeps the whole name.
std::string ToolButtonLabel(HDC dc, const char* name, int room);

HWND OpenToolBarHelp(HWND owner, int n, int button);
void PaintToolBarHelp(int n, int button);
HWND OpenTopToolBarHelp(HWND bar);
void ShowToolBarHelpTopic();

// What a press of button b of user bar n does (the bar's window procedure
// calls it): 1 when the message went to the main window.
int PressUserToolButton(int n, int b);
// The same for button b (0-16) of the top bar.
int PressTopToolButton(int b);
// The pointer at a screen point over user bar n (0: the top bar): raises
// the button there and opens its help pop-up.
void HoverToolBar(int n, POINT screen);

// The floating places: the default places of the user bars when they are
// to be placed afresh (gRelayoutToolBars, a saved left edge of -100), the
// docked bars lined up in their strips.
void PlaceToolWindows(int fresh);
// Keeps the tool windows at their offsets from the main window after it
// moved or changed size (mode: 1 size, 2 move).
void MoveToolWindowsWithMain(int mode);
// The map's inner edges that docked strips take: pixels from the left and
// from the top of the client area (0 without a strip).
int DockedLeftWidth();
int DockedTopHeight();

// The dialog procedures of the bars and their pop-ups.
intptr_t WindowToolVertSmallThickDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t WindowToolTopHorizontalDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t WindowToolTopHelpUserDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t WindowToolTopHelpDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
