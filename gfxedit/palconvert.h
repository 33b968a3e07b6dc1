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
// when convert is set, from where its file's directory, read again, puts
// it now (gConvertLumpOffset): 1, 0 not found (or a main-file lump), gone,
// of another size or not read, -2 not a picture, flat or screen (each
// after its message; the lump read before is dropped).
int ReadConvertedLump(HWND owner, const char* name, int convert);
// Maps the pixel bytes of a lump of the kind in place; 1, or 0 for a
// picture whose table or posts leave the lump (nothing changed then).
int ConvertLumpBytes(std::vector<uint8_t>& bytes, int32_t kind);
// Mode 1 writes gConvertedLump over lump `name` of path, read at offset
// holding size bytes, where the file's directory puts it now (refused with
// a message when it is gone or has another size), the old file kept as
// its ".BAK"; mode 2 asks a file and a lump
// name and writes a one-lump PWAD; mode 0 does nothing. 1 written, else 0.
int SaveConvertedLump(HWND owner, int mode, const char* name, const char* path, int32_t offset, int32_t size);
void FreeConversionBuffers();

// --- the conversion panel of the graphics editor ---

// A conversion list item is selected, and the "Auto Convert" check box.
extern uint16_t gGfxConvertSelected, gGfxAutoConvert;
// Reads the lump (converted when convert is set) and draws it centred in
// the rectangle of window at scale (lowered until it fits, else clipped);
// the size, name, kind and file go to the editor's status line. 1 drawn,
// 0 not found, -1 out of memory, -2 not a convertible picture.
int ShowConvertedLump(HWND window, int left, int top, int right, int bottom, const char* name, int convert, int scale);
// Converts every name and writes the converted lumps back over their
// files (each file once, through a temporary file), after asking whether
// to copy the files first. Each lump is read and written where its file's
// directory, read again, puts it now; one gone or of another size stops
// the save with a message naming it before any file is written. 1 when
// all were written.
int ConvertAndSaveAll(HWND owner, HWND drawing, const std::vector<std::string>& names);
// Copies every file that holds one of the names to a name the user gives
// ("Graphic Backup"); 1 done, 0 abandoned.
int BackupConversionFiles(HWND owner, const std::vector<std::string>& names);
