// texgendlg.h - the texture generator dialogs of the lump tools:
// "LumpBmpToTexture" (picture files), "LumpFlatToTexture" (flats) and
// "LumpPnameToTexture" (picture lumps), and the writers behind their Save.
//
// DESIGN NOTES
// - The tool settings live for the whole run of the editor, not in a
//   control file; each tool remembers its own target path.
// - A writer works on a copy of the working tables and keeps it only when
//   the target was written, so a cancelled or failed save changes nothing.
#pragma once
#include <string>
#include <vector>

#include "lumps/texgen.h"
#include "platform/wintypes.h"

struct TextureToolSettings {
    int preview;
    int sort;            // picture files: sort TEXTURE1; lumps: sort the candidates
    int createTextures;  // picture files: "Create TEXTUREx"
    int externalOnly;    // lumps: files other than the main IWAD only
    int autoTextures;    // lumps: a texture row for each PNAMES row
    int outputSize;      // flats: 1 "1X", 2 "2X", 3 "64 x 128", 4 "128 x 128"
    char prefix;         // flats: the prefix character
};
extern TextureToolSettings gBmpToolSettings, gFlatToolSettings, gGraphicToolSettings;

// Runs the dialog of lump tools command 1903 (picture lumps), 1904 (flats)
// or 1905 (picture files); its result.
int RunTextureGenerator(HWND owner, int command);

// The writers: ask for the target, convert, write; 1 written (work then
// holds the added entries), 0 cancelled or failed. Failures are named.
int WriteBmpTextureRows(HWND owner, TextureWorkLumps& work, const std::vector<std::string>& paths,
                        const std::vector<std::string>& patches, const std::vector<std::string>& textures, int sort,
                        int createTextures, char* target);
// Rows are the prefixed row texts of the flat tool.
int WriteFlatTextureRows(HWND owner, TextureWorkLumps& work, const std::vector<std::string>& patchRows,
                         const std::vector<std::string>& textureRows, int outputSize, char* target);
int WriteGraphicTextureRows(HWND owner, TextureWorkLumps& work, const std::vector<std::string>& patchRows,
                            const std::vector<std::string>& textureRows, char* target);

intptr_t LumpBmpToTextureDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t LumpFlatToTextureDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t LumpPnameToTextureDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT LumpBmpToTextureClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT LumpFlatToTextureClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT LumpPnameToTextureClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
