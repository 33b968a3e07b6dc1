// texturetools.h - the lump directory editor's texture tools: "Texture
// Reports" (the names the levels use, the names the work file defines) and
// "Texture Usage/Deletion" (the flats, textures and patch names no level
// uses, listed or deleted), run on the editor's directory in memory.
//
// DESIGN NOTES
// - The reports and the analysis read the directory copy (renames and
//   inserted lumps included) with the bytes of the level records and the
//   texture tables; the analysis works on a copy of it.
// - A list run, and a delete run the user cancels, leave the editor as it
//   was. A finished delete run drops the removed entries from the directory
//   copy and keeps the changed TEXTURE1, TEXTURE2 and PNAMES bytes for the
//   editor's save; nothing is written to disk before it.
#pragma once
#include <cstdint>

#include "pictures/texusage.h"
#include "platform/wintypes.h"

// The last reference IWAD ("IWAD with graphics"); empty: the main IWAD.
extern char gReferenceIwadPath[260];

// The editor's directory copy as the texture tools read it into work: 1,
// or 0 after the message when the file no longer holds a lump's bytes
// (never a texture table taken as empty).
int RenameTextureWorkDir(TextureWorkDir* work);
// The unused analysis on the editor's work file against referencePath;
// with remove set a finished run is applied to the editor's directory
// copy. ProcessUnusedTextures' result.
int RunTextureDeletion(HWND owner, const char* referencePath, int remove, int prompt,
                       UnusedTextureCounts* counts = nullptr);
// "Textures used in 1 Level": the level report of the name typed in the
// old list's name box, which must be an item of the old list.
int ReportRenameLevel(HWND owner, const char* typed);

// The dialogs; lParam of the opening call is the editor's window.
intptr_t TextureReportsDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t TextureDeletionDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
