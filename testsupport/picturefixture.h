// picturefixture.h - set-up shared by the picture tests: the WAD layer
// reset with the picture hooks in place, the game files opened as the main
// IWAD, and lumps read by name.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "testsupport/wadfixture.h"

// ResetEditorForTest, the picture tables emptied, the picture hooks
// installed, the message window registered (so warnings are logged), the
// transparent index 251, the texture editor's selections, options and
// target as at the program's start.
void ResetPicturesForTest();
// Opens path as the main IWAD (slot 0) and identifies the game; 1 or 0.
int OpenGameFile(const char* path);
// Opens path as a PWAD (kept in the project's list); returns the slot.
int OpenTestPwad(const std::string& path);
// The bytes of the master directory's lump of that name (empty when none).
std::vector<uint8_t> MasterLumpBytes(const char* name);
// The game palette of the open main file as the display palette, the
// fonts, pens and brushes (what the map view makes at start).
void SetUpPictureDisplay();
// PLAYPAL's first palette of a game file (768 bytes).
std::vector<uint8_t> GamePaletteOf(const char* path);
// Little-endian writers.
void Put16(std::vector<uint8_t>& out, int v);
void Put32(std::vector<uint8_t>& out, uint32_t v);

// One patch of a texture definition and a definition, for TEXTUREx lumps
// drawn by the tests.
struct TexturePatchDef {
    int x, y, patch;
};
struct TextureDef {
    std::string name;
    int width, height;
    std::vector<TexturePatchDef> patches;
    int scaleX = 0, scaleY = 0;
};
// A TEXTUREx lump in the Doom layout (22 + 10 per patch) or the Strife
// layout (18 + 6).
std::vector<uint8_t> TextureLump(const std::vector<TextureDef>& defs, bool strife = false);
// A PNAMES lump of the names; count < 0 gives their number as the count.
std::vector<uint8_t> Pnames(const std::vector<std::string>& names, int count = -1);

// A BMP file whose information header or compression the picture readers
// do not take, and the reason they give.
struct UnreadBmpCase {
    const char* file;
    std::vector<uint8_t> bytes;
    const char* told;  // "" where the file is no BMP to them at all
};
// BMPs with the usual 40-byte header whose pixels are compressed (RLE8 and
// 16-bit BITFIELDS as ImageMagick writes them, RLE4), 8-bit BMPs with the
// V5 and V4 headers (what ImageMagick and GIMP write), the two OS/2
// headers, a V5 file cut inside its header and one cut before its
// header's size.
std::vector<UnreadBmpCase> UnreadBmpCases();
