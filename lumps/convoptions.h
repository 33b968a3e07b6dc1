// convoptions.h - the conversion settings shared by lump import, lump
// export and texture generation from picture files, and their dialog
// "LumpImportExportOptions".
//
// DESIGN NOTES
// - The dialog edits a caller's block (words 1-7 from the editor settings);
//   the two MIDI tempo values are written straight into the settings.
// - Every number is clamped on OK, so a stored value is always usable.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

enum LumpOptionsMode : int32_t {
    LUMP_OPTIONS_IMPORT = -1,
    LUMP_OPTIONS_EXPORT = 1,
    LUMP_OPTIONS_TEXTURES = 2,
};

// The dialog's parameter; the dialog reads and writes the low 16 bits of
// each word as a signed number.
struct LumpOptionsBlock {
    int32_t mode;           // LumpOptionsMode
    int32_t pictureFormat;  // 0 BMP, 1 PCX
    int32_t musicFormat;    // 0 MID, 1 MUS
    int32_t soundFormat;    // 0 WAV, 1 SND
    int32_t minWidth;
    int32_t minHeight;
    int32_t maxWidth;
    int32_t maxHeight;
};
static_assert(sizeof(LumpOptionsBlock) == 32);

// The block of mode filled from the editor settings.
LumpOptionsBlock LumpOptionsFromSettings(int32_t mode);
// Words 1-7 stored back into the editor settings.
void StoreLumpOptions(const LumpOptionsBlock& block);
// Runs the dialog on the settings in mode; 1 (settings stored) on OK.
int EditLumpConversionOptions(HWND owner, int32_t mode);
// The clamps of OK on the dialog's numbers (the maximum first, so a
// minimum never exceeds it).
void ClampLumpOptionSizes(int16_t* minWidth, int16_t* minHeight, int16_t* maxWidth, int16_t* maxHeight);

intptr_t LumpImportExportOptionsDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
