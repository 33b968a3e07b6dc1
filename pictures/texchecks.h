// texchecks.h - the checks of TEXTUREx and PNAMES images, written into
// the merge log.
#pragma once
#include <cstdint>
#include <cstdio>

#include "pictures/textables.h"
#include "platform/wintypes.h"

// Checks a TEXTUREx image before it is edited: 1 to go on, 0 to refuse.
// lumpName names the lump in the messages of a damaged layout.
int CheckTextureLump(HWND owner, const uint8_t* image, int32_t size, int32_t* count, const char* lumpName = "TEXTUREx");
// The layout fault of a TEXTUREx image, silently: 0 none, 1 a count the
// lump cannot hold, 2 an entry (number and offset given out) outside the
// lump or over the one before it.
int FindTextureLayoutFault(const uint8_t* image, int32_t size, int32_t* entry, int32_t* offset);
int GetTextureLumpCount(HWND owner, const uint8_t* image, int32_t size, int32_t* count);
// 1 when the PNAMES image holds its count's names (else a message naming
// the lump, and 0).
int CheckPnamesLump(HWND owner, const uint8_t* image, int32_t size, const char* lumpName = "PNAMES");
int32_t CheckDuplicatePnames(HWND owner, const uint8_t* image, int32_t size);
int32_t CheckPnamesGraphics(HWND owner, const uint8_t* image, int32_t size);
// The image's byte size bounds every read (the count is the caller's).
int32_t CheckTextureCoverage(HWND owner, const uint8_t* texture, int32_t size, int32_t count, const uint8_t* pnames,
                             int32_t pnamesCount);
int32_t CheckDuplicateTextures(HWND owner, const uint8_t* texture1, int32_t size1, int32_t count1,
                               const uint8_t* texture2, int32_t size2, int32_t count2);
// Logs the textures of gEditTexture1 and gEditTexture2 using PNAMES index
// p; 1, or 0 when the name is not in gEditPnames.
int ListTexturesUsingPatch(HWND owner, const char* name, int32_t p);
// 1 when a patch entry of t refers to PNAMES index patch.
int IsPatchUsedInTextureLump(int32_t patch, const EditLumpImage* t);
// Logs the PNAMES entries no texture of tex1 or tex2 (either may be null)
// uses; their number (0 without a PNAMES table).
int32_t ReportUnusedPnames(const EditLumpImage* pnames, const EditLumpImage* tex1, const EditLumpImage* tex2);
int MarkPatchPaletteUse(FILE* stream, int32_t offset, int32_t size, int32_t* column, int32_t* columnOffset);
