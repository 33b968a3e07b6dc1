// texeditor.h - the composite texture editor: the dialog "Composite" over
// the edit tables of textables.h, the texture form "CompositeAdd", the
// patch name question "CompositePnameTxt", the commands that ask the user
// and keep the dialog's lists in step, and the save into a PWAD.
//
// DESIGN NOTES
// - The commands work on gEditTexture1/2 and gEditPnames through the table
//   operations of textables.h; after a change the dialog refills its lists
//   from the tables (table order, or sorted) and selects the name.
// - A moved or edited texture is inserted before its old entry is removed,
//   so a refused insertion never loses it.
// - The save writes a temporary file beside the target and renames it over
//   the target only when complete; an existing target becomes the ".BAK"
//   file of its name (only the file name's extension is replaced).
#pragma once
#include <cstdint>
#include <string>

#include "pictures/textables.h"
#include "platform/gdi.h"
#include "platform/window.h"
#include "platform/wintypes.h"

// What the editor takes from the shell above it; null hooks do nothing.
struct TextureEditorHooks {
    // Reopens the project's files and the current level after a save.
    void (*reloadLevelFromFiles)(HWND window);
    // The lump export dialog as a chooser (sorted list) starting at name
    // (9 bytes), which receives the lump current at its close.
    void (*chooseLump)(HWND owner, char* name);
};
extern TextureEditorHooks gTextureEditorHooks;

// Kept for the whole run: the selections and the options of the dialog.
extern char gSelectedTextureName[9];
extern char gSelectedPatchName[9];
extern uint16_t gCompositeSortLists;
extern uint16_t gCompositeNoConfirm;
// The PWAD of the last save, proposed again.
extern char gTextureTargetPath[260];
// The dialog while it is open, else null.
extern HWND gCompositeDialog;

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

// --- lookups on the editor's tables ---

// 1 with the PNAMES index of the name; 0 for an empty or unknown name.
int FindEditPname(const char* name, int32_t* index);
// TEXTURE1 first, then TEXTURE2: 1 with the entry, its lump (1 or 2), its
// index there and its position in the combined list (any out may be null).
int FindEditTexture(const char* name, const uint8_t** entry, int* lump, int32_t* index, int32_t* position);
int GetEditTextureFields(const char* name, uint16_t* flags, int16_t* width, int16_t* height, int16_t* patchCount,
                         const uint8_t** entry, uint8_t* scaleX, uint8_t* scaleY);

// --- commands (1 when the tables changed, else 0) ---

int addpname(HWND owner, int32_t index, const char* name);
int RenameEditPname(HWND owner, int32_t index, const char* name);
int DeleteEditPname(HWND owner, int32_t index, const char* name, int noConfirm);
// code 1 addpname, 2 RenameEditPname on the named patch.
int RunPatchCommand(HWND owner, const char* name, int code);
// mode 0 add (asks in "CompositeAdd"), 1 edit, 2 insert gTextureWork as it is.
int addtexture(HWND owner, int lump, int32_t index, const char* name, int mode);
int deletetexure(HWND owner, int lump, int32_t index, const char* name, int noConfirm);
int RenameEditTexture(HWND owner, int lump, int32_t index, const char* name);
int EditTextureEntry(HWND owner, int lump, int32_t index, const char* name);
int MoveTextureEntry(HWND owner, int lump, int32_t index, const char* name, const char* target);
// The same after entry targetIndex of lump targetLump (1 or 2).
int MoveTextureEntryAfter(HWND owner, int lump, int32_t index, const char* name, int targetLump, int32_t targetIndex);
// code 0: EditTextureEntry on the named texture.
int RunTextureCommand(HWND owner, const char* name, int code);
int SetTextureWorldScale(const char* name, uint16_t flags, uint16_t scaleX, uint16_t scaleY);
// The same on entry index of TEXTURE1 (lump 1) or TEXTURE2 (lump 2).
int SetEntryWorldScale(int lump, int32_t index, uint16_t flags, uint16_t scaleX, uint16_t scaleY);
// The number of entries whose flags changed.
int32_t SetAllTexturesWorldFlag(uint16_t flags);

// "CompositeAdd" on gTextureWork: 1 saved, 0 cancelled.
int OpenCompositeAdd(HWND owner, const char* label, const char* title, int mode);
// "CompositePnameTxt": 1 with the answer in name (at most maxLength).
int AskPatchName(HWND owner, const char* prompt2, int maxLength, const char* prompt1, char* name, int upperCase);

// --- saving ---

// Writes the tables, and the patches of other PWADs they need, into path
// (see the design notes): an existing file keeps its other lumps in order,
// the tables replace theirs or are appended, then the patches. 1 when
// written, 0 after a message (path unchanged). copied gets the number of
// patches copied.
int WriteEditTablesToWad(HWND owner, const char* path, int32_t* copied);
// Asks for the target PWAD and saves into it; 1 when written.
int SaveEditTables(HWND owner);
