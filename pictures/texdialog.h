// texdialog.h - the dialogs "Composite", "CompositeAdd" and
// "CompositePnameTxt" and the pictures of the texture being edited.
#pragma once
#include <cstdint>

#include "platform/gdi.h"
#include "platform/wintypes.h"

// Opens "Composite" over owner (the level's unsaved changes are the
// caller's); 1 when it ran, 0 when the tables could not be loaded.
intptr_t OpenTextureEditor(HWND owner);
intptr_t CompositeDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t CompositeAddDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t CompositePnameTxtDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
// The window procedures of the texture picture and the patch picture.
LRESULT CompositeClass1Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CompositeClass2Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Draws the named texture of the tables (source 0) or gTextureWork
// (source 1) into the rectangle and writes the dialog's texture caption.
void DrawEditTexture(HWND window, HDC dc, const RECT* rect, const char* name, int source, int update);
// Rebuilds the dialog's list of the selected texture's patches; 0 when the
// texture is unknown or has none.
int FillTexturePatchList(HWND dlg);
// The list as the one line of the selected patch name at (x, y).
void ShowSinglePatchLine(HWND dlg, int16_t x, int16_t y);

// "CompositeAdd" on gTextureWork: 1 saved, 0 cancelled.
int OpenCompositeAdd(HWND owner, const char* label, const char* title, int mode);
// "CompositePnameTxt": 1 with the answer in name (at most maxLength).
int AskPatchName(HWND owner, const char* prompt2, int maxLength, const char* prompt1, char* name, int upperCase);
