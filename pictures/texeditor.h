// texeditor.h - the composite texture editor over the edit tables of
// textables.h: the commands that ask the user and keep the dialog's lists
// in step. The dialog "Composite", the texture form "CompositeAdd" and the
// patch name question "CompositePnameTxt" are in pictures/texdialog.h, the
// save into a PWAD in pictures/texsave.h.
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
