// texgen.h - wall textures made in one pass from picture files, from flats
// and from picture lumps: the working copies of TEXTURE1, TEXTURE2 and
// PNAMES, the names and candidates of the three tools, and the writer of
// their target PWAD.
//
// DESIGN NOTES
// - The working copies are lump images exactly as a WAD holds them (the
//   game-wide layout of gTextureDefSize / gPatchDefSize); the editor's own
//   texture tables stay as they are until the project is reloaded.
// - A picture or flat that fails adds no PNAMES entry and no texture, and
//   an old lump of its name in the target is kept. The failures are named.
// - The target is built from the old file's bytes, written beside it
//   under a temporary name and renamed over it when complete; the old file
//   stays as the ".BAK" beside it.
// - Picture files are converted one at a time as their patches are
//   written, each texture sized then (TEXTURE1 is written again at its
//   place at the end): a thousand patches are never all in memory. A
//   picture that fails stops that writing; the file is then written again
//   without every picture that fails.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "lumps/texmerge.h"
#include "platform/wintypes.h"

struct TextureWorkLumps {
    LumpImage texture1, texture2, pnames;
    bool hasTexture2 = false;
};

// Reads TEXTURE1, TEXTURE2 (when loaded) and PNAMES of the master
// directory, each checked. 1, or 0 after a message (missing or damaged
// lumps, or fewer than one texture or patch name): the command is refused.
int LoadWorkTextureLumps(HWND owner, TextureWorkLumps* work);
// Index of the name in the working PNAMES, or -1.
int32_t FindWorkPname(const TextureWorkLumps& work, const char* name);
// 1 when TEXTURE1 (lump 1) or TEXTURE2 (lump 2) defines the name.
int FindWorkTexture(const TextureWorkLumps& work, const char* name, int* lump);

// --- names ---

// A picture file's patch name: the file name without folder and
// extension, upper-cased, at most 8 characters, trailing blanks cut.
std::string PatchNameFromPath(const char* path);
// A flat's row text under the prefix: up to 7 characters prefixed; of 8
// characters the first is replaced and kept behind the marker 0xB1.
std::string MakePrefixedName(const char* flatName, char prefix);
// The flat's lump name back from its row text.
std::string RestoreFlatName(const std::string& row);
// The row's first 8 characters: its patch and texture name.
std::string RowLumpName(const std::string& row);

// --- candidates (master directory walked from its end) ---

struct CandidateCounts {
    int32_t qualifying = 0;  // lumps of the kind, before the name tests
    int32_t excluded = 0;    // left out for their names
};
// Flats of 4,096 bytes (not pictures) outside level groups whose prefixed
// name is neither a patch name nor a lump name: their lump names.
std::vector<std::string> BuildFlatCandidates(const TextureWorkLumps& work, char prefix, int externalOnly, int sort,
                                             CandidateCounts* counts);
// Doom pictures (over 12 bytes, a valid header) not yet patch names.
std::vector<std::string> BuildGraphicCandidates(const TextureWorkLumps& work, int externalOnly, int sort,
                                                CandidateCounts* counts);

// --- the working tables ---

// Appends the names the working PNAMES lacks (each once); the number added.
int32_t AddWorkPnames(TextureWorkLumps* work, const std::vector<std::string>& names);

struct NewTexture {
    std::string name;   // 8 characters at most
    std::string patch;  // a name of the working PNAMES
    int16_t width = 64, height = 64;
    std::vector<std::pair<int16_t, int16_t>> origins{{0, 0}};  // one patch reference each
};
// Appends the definitions to the working TEXTURE1 (replacing first those
// of the same names in TEXTURE1 or TEXTURE2 when replaceOld), then sorts
// it by name when sort. 1, or 0 for an empty list.
int AddWorkTextures(HWND owner, TextureWorkLumps* work, const std::vector<NewTexture>& textures, int replaceOld,
                    int sort);

// Where each definition of the working TEXTURE1 starts, by name (the
// first of a name), for sizes set while the target is written.
typedef std::unordered_map<std::string, int32_t> TexturePlaces;
TexturePlaces FindTexturePlaces(const TextureWorkLumps& work);
// Sets the width and height of the TEXTURE1 definition of name (nothing
// when it has none).
void SetWorkTextureSize(TextureWorkLumps* work, const TexturePlaces& places, const char* name, int16_t width,
                        int16_t height);

// --- converting ---

// A 64 x 64 (or larger square) flat as a Doom picture, every pixel
// doubled when scale is 2 and the flat is 64 wide; the transparent index
// becomes holes. Empty when the flat cannot be converted.
std::vector<uint8_t> FlatToPatch(const uint8_t* flat, int32_t size, int scale);
// A BMP or PCX file as a Doom picture within the size limits into *patch,
// its colours the nearest of the game palette (the transparent colour
// makes holes). 1, or 0 (the reader told why) when it cannot be converted.
int PictureFileToPatch(HWND owner, const char* path, std::vector<uint8_t>* patch, int16_t* width, int16_t* height);

// --- the target ---

struct NewPatchLump {
    std::string name;
    std::vector<uint8_t> bytes;
    // When set, the patch is made as the target is written (bytes unused):
    // see PwadLump.
    std::function<int(std::vector<uint8_t>*)> make = nullptr;
};

enum : int {
    OLD_PATCH_REPLACE = 0,  // a new patch goes into the old entry of its name
    OLD_PATCH_DROP = 1,     // the old entry is dropped, the new one appended
    OLD_PATCH_KEEP = 2,     // old lumps are copied unchanged
};

struct TextureTargetPlan {
    const TextureWorkLumps* work = nullptr;
    std::vector<NewPatchLump> patches;
    // Names whose old lumps the rule applies to, and that are never
    // copied from other files as patches the textures need.
    std::vector<std::string> ownNames;
    int oldPatchRule = OLD_PATCH_REPLACE;
};

struct TextureTargetCounts {
    int32_t foreign = 0;   // patches copied from other PWADs
    int32_t replaced = 0;  // old lumps of the tool's names
};

// Writes the plan into path (exists: an existing PWAD rewritten with its
// lumps kept in order; else a new PWAD). 1, or 0 after a message with
// nothing changed. The patches the textures need from PWADs other than
// the target and the main IWAD are copied in.
int WriteTextureTarget(HWND owner, const char* path, int exists, const TextureTargetPlan& plan,
                       TextureTargetCounts* counts);
// Asks for the target (proposing the current level's file when it is not
// the main IWAD): -1 cancelled or refused, 0 a new file, 1 an existing
// PWAD.
int ChooseTextureTarget(HWND owner, const char* title, char* target);
// Closes the target when open, writes the plan into it and adds it to the
// project. 1 written, 0 after a message.
int WriteTextureTargetFile(HWND owner, const char* target, int exists, const TextureTargetPlan& plan,
                           TextureTargetCounts* counts);
