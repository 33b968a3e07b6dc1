// texmerge.h - PNAMES and TEXTURE1/TEXTURE2 of several WADs combined into
// one PNAMES and one texture lump, the incoming textures' patch numbers
// translated to the combined PNAMES.
//
// DESIGN NOTES
// - Tables are lump images exactly as a WAD holds them (the game-wide
//   layout of gTextureDefSize / gPatchDefSize / gPatchCountWord). Every
//   walk stays inside the image: PNAMES names past its byte size, offsets
//   outside a TEXTUREx image and patch lists running past it are left out.
// - Sorting keeps the first texture first (the game never draws texture
//   0, so the lump's first entry is a placeholder that must stay there) and
//   keeps textures of equal names in their order.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wintypes.h"

using LumpImage = std::vector<uint8_t>;

// The figures of the merges, for the merge log.
struct TextureMergeCounts {
    int32_t added = 0;
    int32_t replaced = 0;
    int32_t invalid = 0;  // textures with patches not translated
};

// The names of a PNAMES image (never more than its size holds).
std::vector<std::string> PnamesNames(const LumpImage& pnames);
// Appends the names of data that the table lacked before; a first merge
// copies data (a size other than 4 + 8 x count is told).
void MergePnamesTable(HWND owner, LumpImage* table, const LumpImage& data);
// Merges the textures of data into the table: a known name is replaced
// (in place when its record has the same size, else moved to the end), a
// new one appended; "AADUMMY1" is passed over. A first merge copies data.
void MergeTextureLump(HWND owner, LumpImage* table, const LumpImage& data, TextureMergeCounts* counts);
// Translates the patch numbers of the texture image from the source
// PNAMES to the merged PNAMES; textures with untranslatable patches are
// logged and counted. Returns the number of such textures.
int32_t RemapTexturePatches(LumpImage* textures, const LumpImage& sourcePnames, const LumpImage& mergedPnames);
// 0 with the merged number of the source's patch, 1 when untranslatable.
int RemapPatchIndex(int16_t* patch, const LumpImage& sourcePnames, const LumpImage& mergedPnames);
// Deletes the texture of that name; 1 when deleted.
int DeleteMergedTexture(LumpImage* table, const char* name);
// Sorts the textures by name, the first one staying first; a change of
// size (space between records dropped) is told.
void SortTextureLump(HWND owner, LumpImage* table);
// The one-texture TEXTURE2 "AADUMMY1" (40 bytes in the Doom layout).
LumpImage MakeDummyTexture2();
// The records of a TEXTUREx image that lie wholly inside it (each its
// header and patch list), and an image built of records.
std::vector<LumpImage> TextureRecords(const LumpImage& table);
LumpImage BuildTextureLump(const std::vector<LumpImage>& records);
// The texture names of a TEXTUREx image, in order.
std::vector<std::string> TextureNames(const LumpImage& table);
