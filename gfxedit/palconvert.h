// palconvert.h - converting the graphics of the loaded PWADs from the
// palette they were drawn for (a .PAC file: 768 bytes of RGB) to the game
// palette: the list of convertible flats, screens or pictures, one lump
// read and converted, and the converted bytes saved in place or as a
// one-lump PWAD. The graphics editor's conversion panel drives these.
//
// DESIGN NOTES
// - gImportColorMap (pictures/picfiles.h) maps each index of the file
//   palette to the nearest game colour; built by LoadConversionPalette.
// - Main-file lumps are never listed, converted or written.
// - A flat is converted whole whatever its size; nothing is read or written
//   past a lump, and a picture's posts are followed only inside the lump
//   (bytes shared by columns are converted once).
// - Saves go to a temporary file beside the target, renamed over it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"

// The lump under conversion: its bytes as read (converted when asked), its
// offset and size in its file, the file's path and its kind.
extern std::vector<uint8_t> gConvertedLump;
extern int32_t gConvertLumpOffset, gConvertLumpSize, gConvertLumpKind;
extern std::string gConvertLumpFile;

// Reads a palette file; 1 with gImportColorMap built for it, 0 after a
// message (missing, or under 768 bytes).
int LoadConversionPalette(HWND owner, const char* path);
// Runs "ColorCvt" and loads the palette chosen (DOOM.PAC ... from the
// program directory, or a file the user picks); 1, or 0 when cancelled.
int ChooseConversionPalette(HWND owner);
intptr_t ColorCvtDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
// The names of the PWAD lumps that convert: flats and raw screens (flats
// 1, sorted) or Doom pictures (flats 0).
std::vector<std::string> ListConvertibleLumps(int flats);
// Chooses the palette and fills the list box; 1 when there is something
// to convert, else 0 (with the "No Graphics Found" message).
int FillFlatConversionList(HWND owner, HWND list);
int FillTextureConversionList(HWND owner, HWND list);
void ShowNoGraphicsMessage(HWND owner);
// Reads the lump into gConvertedLump, converted through gImportColorMap
// when convert is set: 1, 0 not found (or a main-file lump), -2 not a
// picture, flat or screen (each after its message).
int ReadConvertedLump(HWND owner, const char* name, int convert);
// Maps the pixel bytes of a lump of the kind in place; 1, or 0 for a
// picture whose table or posts leave the lump (nothing changed then).
int ConvertLumpBytes(std::vector<uint8_t>& bytes, int32_t kind);
// Mode 1 writes gConvertedLump over the lump in path at offset (size
// bytes); mode 2 asks a file and a lump name and writes a one-lump PWAD;
// mode 0 does nothing. 1 written, else 0.
int SaveConvertedLump(HWND owner, int mode, const char* name, const char* path, int32_t offset, int32_t size);
// Writes bytes as a one-lump PWAD (12-byte header, one directory entry,
// then the lump at byte 28); 1 or 0 after a message.
int WriteOneLumpPwad(HWND owner, const char* path, const char* name, const std::vector<uint8_t>& bytes);
void FreeConversionBuffers();
