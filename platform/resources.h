// resources.h - the program's resources: string table, menus, accelerator
// tables, dialog templates and named data files (bitmaps, cursors, sounds).
//
// DESIGN NOTES
// - The resources are text files of our own format under resources/
//   (*.vrc; the format is described at the top of resources/voskmar.vrc),
//   plus the data files they name. The build embeds all of them into the
//   program (library `resources`), so nothing is looked up on disk at run
//   time. They are parsed once, on first use.
// - A name is matched without regard to case; an integer resource
//   (MAKEINTRESOURCE(n)) matches the name "#n" or n itself.
// - Menus and accelerator tables handed out by Load* are copies that the
//   caller owns (DestroyMenu / DestroyAcceleratorTable); templates and
//   data stay owned by the loader.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/dialog.h"

// ---- string table ----------------------------------------------------------------
// Copies string id into buf (at most size-1 characters and a zero); returns
// the length copied, 0 when there is no such string.
int LoadString(HINSTANCE instance, UINT id, char* buf, int size);
// The string itself, or null when there is no such string.
const char* FindResourceString(UINT id);

// ---- menus -----------------------------------------------------------------------
constexpr UINT MF_STRING = 0x0000, MF_BYCOMMAND = 0x0000, MF_ENABLED = 0x0000, MF_UNCHECKED = 0x0000,
               MF_GRAYED = 0x0001, MF_DISABLED = 0x0002, MF_CHECKED = 0x0008, MF_POPUP = 0x0010,
               MF_MENUBARBREAK = 0x0020, MF_MENUBREAK = 0x0040, MF_OWNERDRAW = 0x0100, MF_BYPOSITION = 0x0400,
               MF_SEPARATOR = 0x0800, MF_DEFAULT = 0x1000;
// WM_MENUSELECT flags: the entry is highlighted, by the mouse.
constexpr UINT MF_HILITE = 0x0080, MF_MOUSESELECT = 0x8000;
// TrackPopupMenu flags.
constexpr UINT TPM_LEFTALIGN = 0x0, TPM_LEFTBUTTON = 0x0, TPM_RIGHTBUTTON = 0x2, TPM_CENTERALIGN = 0x4,
               TPM_RIGHTALIGN = 0x8, TPM_TOPALIGN = 0x0, TPM_VCENTERALIGN = 0x10, TPM_BOTTOMALIGN = 0x20,
               TPM_NONOTIFY = 0x80, TPM_RETURNCMD = 0x100;

// Loads a copy of the menu resource name (e.g. "MENU_VOSK"); null when missing.
HMENU LoadMenu(HINSTANCE instance, const char* name);
HMENU CreateMenu();       // an empty menu bar
HMENU CreatePopupMenu();  // an empty popup menu
// Destroys the menu and its submenus; 1, or 0 for an invalid handle.
int DestroyMenu(HMENU menu);
int IsMenu(HMENU menu);
// Adds an item: flags MF_STRING (idOrPopup = command id), MF_POPUP
// (idOrPopup = the HMENU, which the menu then owns) or MF_SEPARATOR, with
// MF_CHECKED / MF_GRAYED. Returns 1.
int AppendMenu(HMENU menu, UINT flags, uintptr_t idOrPopup, const char* text);
// Inserts before the item at position (MF_BYPOSITION, -1: at the end) or
// with command id position (MF_BYCOMMAND). Returns 1, 0 when not found.
int InsertMenu(HMENU menu, UINT position, UINT flags, uintptr_t idOrPopup, const char* text);
int ModifyMenu(HMENU menu, UINT position, UINT flags, uintptr_t idOrPopup, const char* text);
// Removes an item; DeleteMenu also destroys its popup, RemoveMenu hands it back.
int DeleteMenu(HMENU menu, UINT position, UINT flags);
int RemoveMenu(HMENU menu, UINT position, UINT flags);
// Returns the previous MF_CHECKED / MF_GRAYED state, or -1 when not found.
// MF_BYCOMMAND searches the submenus too.
int CheckMenuItem(HMENU menu, UINT item, UINT flags);
int EnableMenuItem(HMENU menu, UINT item, UINT flags);
// Returns the item's MF_* flags, or -1 (as UINT) when not found.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuItemCount(HMENU menu);              // -1 for an invalid handle
UINT GetMenuItemID(HMENU menu, int position);  // -1 for a popup or no item
HMENU GetSubMenu(HMENU menu, int position);    // null when not a popup
int GetMenuString(HMENU menu, UINT item, char* buf, int size, UINT flags);
// The menu bar of a top-level window; SetMenu replaces it and shows it.
HMENU GetMenu(HWND hwnd);
int SetMenu(HWND hwnd, HMENU menu);
// Shows the changes made to the window's menu bar.
int DrawMenuBar(HWND hwnd);
// Shows a popup menu at screen x, y and waits for a choice. With
// TPM_RETURNCMD returns the chosen command id (0: none); otherwise posts
// WM_COMMAND to owner and returns 1 when an item was chosen. Headless takes
// the choice from the script.
// While the menu is up the owner gets WM_MENUSELECT each time the user
// highlights an entry: wParam MAKEWPARAM(command id, or the position of a
// submenu entry; its MF_* flags with MF_HILITE), lParam the menu holding the
// entry; when the menu closes, MAKEWPARAM(0, 0xFFFF) and lParam 0.
int TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);
// The screen rectangle of the entry at position of a popup menu shown by
// TrackPopupMenu (window unused); 1, or 0 when the menu is not shown.
int GetMenuItemRect(HWND window, HMENU menu, UINT position, RECT* rect);

// ---- accelerators ----------------------------------------------------------------
constexpr BYTE FVIRTKEY = 0x01, FNOINVERT = 0x02, FSHIFT = 0x04, FCONTROL = 0x08, FALT = 0x10;
struct ACCEL {
    BYTE fVirt = 0;  // FVIRTKEY: key is a VK_ code; else key is a character
    WORD key = 0;
    WORD cmd = 0;
};
// Loads a copy of the accelerator table name (e.g. "VOSKKEYS"); null when missing.
HACCEL LoadAccelerators(HINSTANCE instance, const char* name);
HACCEL CreateAcceleratorTable(const ACCEL* entries, int count);
int DestroyAcceleratorTable(HACCEL table);
// Copies up to size entries (entries null: none); returns the table's entry count.
int CopyAcceleratorTable(HACCEL table, ACCEL* entries, int size);
// When msg is a WM_KEYDOWN / WM_SYSKEYDOWN (virtual-key entries) or WM_CHAR
// (character entries) matching an entry with exactly its Shift, Ctrl and Alt
// state, sends WM_COMMAND MAKEWPARAM(cmd, 1) to hwnd and returns 1; else 0.
int TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg);

// ---- dialog templates and data ---------------------------------------------------------
// The dialog template name (e.g. "VoskActive"), or null when missing.
const DialogTemplate* FindDialogTemplate(const char* name);
// Every dialog template, in name order.
std::vector<const DialogTemplate*> AllDialogTemplates();

// A named data resource (BITMAP, CURSOR, ICON, SOUND or RCDATA entries
// and the files they name).
struct ResourceData {
    std::string type;  // "BITMAP", "CURSOR", "ICON", "SOUND", "RCDATA"
    std::string name;
    const unsigned char* bytes = nullptr;
    size_t size = 0;
    int hotX = 0, hotY = 0;  // CURSOR: the hot spot given after the path
};
// The data resource of that type and name, or null.
const ResourceData* FindResourceData(const char* type, const char* name);

// The data resource whose bytes start at bytes, or null (names sounds in the log).
const ResourceData* FindResourceDataByBytes(const void* bytes);

// Tests may load extra resource text (the same format) on top of the
// program's; returns 1, or 0 with a message (first error, with its line) in
// *error when the text does not parse. ResetResources drops the additions.
int AddResourceText(const char* text, std::string* error);
void ResetResources();
// Tests may add a data resource from memory (kept by the caller until
// ResetResources); returns 1, or 0 when type and name are taken.
int AddResourceData(const char* type, const char* name, const unsigned char* bytes, size_t size, int hotX, int hotY);
// The errors met while reading the program's own resource texts ("" when
// they all read cleanly), one per line with file and line number.
const std::string& ResourceErrors();
