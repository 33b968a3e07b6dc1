// fltk_internal.h - the peers of the FLTK backend, shared by its files
// (fltk_windows.cpp: windows, views, controls and input; fltk_menus.cpp:
// menu bars and popup menus; fltk_backend.cpp: the record and the desktop
// services). Only the FLTK backend includes this.
#pragma once
#include <string>

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Menu_Bar.H>

#include "platform/backend.h"

// The height of a top-level window's menu bar, above its client area.
constexpr int kMenuBarHeight = 25;

// A top-level window: the menu bar (when set) and the client view.
class FltkTopWindow;
// A framebuffer shown as a group, so that children sit on it.
class FltkView;

// The FLTK window of a top-level window, or null.
FltkTopWindow* FltkTopOf(HWND hwnd);
// The widget mirroring hwnd, or null.
Fl_Widget* FltkWidgetOf(HWND hwnd);
// The window whose FLTK window is win, or null.
HWND FltkHwndOfWindow(Fl_Window* win);
Fl_Menu_Bar* FltkMenuBarOf(FltkTopWindow* top);
// Installs a menu bar in the window (creating it the first time).
Fl_Menu_Bar* FltkEnsureMenuBar(FltkTopWindow* top);
// A menu bar for the top-level window hwnd that shows its core menu.
Fl_Menu_Bar* FltkNewMenuBar(HWND hwnd, int width);
// Opens the menu of the bar whose title underlines letter; 1 when one opened.
int FltkOpenMenuByMnemonic(Fl_Menu_Bar* bar, int letter);
// Removes the menu bar.
void FltkRemoveMenuBar(FltkTopWindow* top);

// Counts what was fed to the core, so a pump can say whether it fed anything.
void FltkNoteFed();

// The core's text for FLTK (UTF-8). What the desktop, the file system and
// the print server give the core is UTF-8 and passes through unchanged;
// text that is not UTF-8 (older files, lump contents) is read as
// Windows-1252.
std::string FltkUtf8(const std::string& core);
// Where byte at of core lies in FltkUtf8(core).
int FltkUtf8Offset(const std::string& core, int at);
// A typed character as Windows-1252, the one byte a character message
// carries ('?' where it has none).
std::string FltkCp1252(const char* utf8);
// A label text for FLTK: '@' would start one of its symbols, so it is doubled.
std::string FltkLabelText(const std::string& core);

// The width a status bar part from left to right leaves its text.
int FltkStatusPartTextRoom(int left, int right);

// The backend entries made in fltk_windows.cpp and fltk_menus.cpp.
int FltkCreateWindow(HWND hwnd);
void FltkDestroyWindow(HWND hwnd);
void FltkShowWindow(HWND hwnd, int visible);
void FltkMoveWindow(HWND hwnd, const RECT& rect);
void FltkSetTitle(HWND hwnd, const char* text);
void FltkUpdateControl(HWND hwnd);
void FltkSetFocus(HWND hwnd);
// The desktop may have given its keyboard to a window that a modal dialog
// disabled (a window manager, or the user, focusing it): the keyboard goes
// back to the window holding the core's focus, so that a key reaches the
// dialog, as on a desktop that knows which window is modal. Called as each
// key arrives.
void FltkKeysToEnabledWindow();
void FltkForeground(HWND hwnd);
// The pointer's screen place as the core set it: no move is reported for it.
void FltkNotePointer(int x, int y);
void FltkMaximize(HWND hwnd);
void FltkPresent(HWND hwnd, const RECT& rect);
void FltkPresentFrame(HWND hwnd);
void FltkSetMenuBar(HWND hwnd, HMENU menu);
int FltkTrackPopupMenu(HMENU menu, int x, int y, HWND owner);
int FltkPopupItemRect(HMENU menu, int position, RECT* rect);
void FltkSetCursorAll(HCURSOR cursor);
void FltkHideAll();
