// objectcommands.h - the dispatcher's commands on objects of the map: copy and
// paste, the clipboard and its viewers, clone, clearing the selection,
// stepping and jumping to objects, selecting things of one type and the
// bookmarks. Each takes the main window and the command id.
#pragma once
#include "platform/wintypes.h"

void CopyCommand(HWND window, int id);
// 204 Ctrl+V, 9207 Shift+Ctrl+V: the paste options, then paste mode.
void PasteCommand(HWND window, int id);
// 205 Ctrl+M: the selection (or the last mirror) mirrored and pasted.
void MirrorCommand(HWND window, int id);
// 207 Ctrl+I: a prefab PWAD opened and pasted.
void OpenPrefabCommand(HWND window, int id);
// 4430-4450, 4499: the prefab slots (a filled slot's prefab is pasted).
void PrefabSlotCommand(HWND window, int id);
// 1062 Ctrl+F3: the selection (or the copy buffer) saved as a prefab PWAD.
void SavePrefabCommand(HWND window, int id);
void ClipboardCopyCommand(HWND window, int id);
void ClipboardViewCommand(HWND window, int id);
void CloneCommand(HWND window, int id);
// Alt+T: a typed tag for the selected (or current) linedefs or sectors.
void SetTagCommand(HWND window, int id);
void ClearSelectionCommand(HWND window, int id);
// The keys C and F over a flat picture of the sector panel copy a flat
// there (and repaint); 0 when the pointer is elsewhere.
int TakeFlatKey(HWND window, int key);
// N and P: the next or previous object of the mode, centred.
void StepObjectCommand(HWND window, int id);
// J: an object number typed in, made current and centred.
void JumpToObjectCommand(HWND window, int id);
// Shift+M: every thing of the current thing's type selected.
void SelectSameTypeCommand(HWND window, int id);
// 7000-7009 set bookmark n, 7020-7029 go to it.
void BookmarkCommand(HWND window, int id);
