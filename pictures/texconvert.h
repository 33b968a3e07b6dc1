// texconvert.h - renaming wall textures and flats in every level of a PWAD
// by a conversion file of old-new name pairs (a CVT file), written into a
// new WAD; the dialog "TextureConversion" of the lump directory editor.
//
// DESIGN NOTES
// - A CVT line is read whole, whatever its length; only its line end (LF,
//   CR LF) is taken off. Sections "[TEXTURES]" and "[FLATS]" hold pairs
//   "OLD NEW"; a missing new name keeps the old one.
// - The output is written beside its name and renamed over it when
//   complete; it may not be the work file itself (compared by identity).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wintypes.h"

struct CvtPair {
    char oldName[9];
    char newName[9];  // empty: keep
};

// The pairs of the last conversion file read.
extern std::vector<CvtPair> gCvtTexturePairs, gCvtFlatPairs;
extern uint16_t gListReplacements;
extern char gCvtPath[260];

// Reads the pairs of CVT text (the file's contents) into the two tables.
void ParseCvtText(const std::string& text, std::vector<CvtPair>* textures, std::vector<CvtPair>* flats);
// Replace the 8-character name field in place by the first pair whose old
// name matches (any case); 1 when replaced. Unmatched names and (with
// list) replacements are written into the error log.
int ReplaceFlatName(char* name, int32_t sector, int list);
int ReplaceWallTextureName(char* name, int32_t sidedef, int list);
// Converts every level of the work file into output; 1 when written,
// 0 after a message. The counts are given out when asked.
int ConvertTexturesByCvt(HWND owner, const char* cvtPath, const char* workPath, const char* outputPath, int list,
                         int32_t* texturesReplaced = nullptr, int32_t* flatsReplaced = nullptr);
// "TextureConversion" over owner on the work file at workPath.
intptr_t OpenTextureConversion(HWND owner, const char* workPath);
intptr_t TextureConversionDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
