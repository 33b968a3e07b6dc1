// gfxsave.h - the graphics editor's lump lists, opening a lump for
// painting, and saving it in place or as a one-lump PWAD.
#pragma once
#include <cstdint>
#include <vector>

#include "gfxedit/gfxeditor.h"
#include "platform/window.h"

// Lists the loaded PWADs' pictures and flats; 1 when any was found.
int BuildPictureLists(HWND window);
void FillPictureList(HWND list);
void FreePictureLists();
// The listed lump at list position `position` named `name`, or null.
const GfxListEntry* FindListEntry(int32_t position, const char* name);
// Opens the lump gGfxLumpIndex for painting, read where its file's
// directory, read again, puts it now; 1 when open, 0 after a message (a
// lump gone or of another size is named).
int EditSelectedLump(HWND window);
// "Save" and "Save as" of the open image; 1 when written.
int SaveImageInPlace(HWND window);
int SaveImageAs(HWND window);
// The bytes of the open image as its lump: an encoded Doom picture, or the
// raw pixel rows.
std::vector<uint8_t> BuildImageLumpBytes();
// 1 for the flat sides 64, 128, ... 2048.
int IsLegalFlatSize(int32_t n);
// A Doom picture of empty columns.
std::vector<uint8_t> BlankPictureBytes(int16_t width, int16_t height, int16_t left, int16_t top);
// "New Blank Texture": asks flat or picture and its size, writes it as a
// one-lump PWAD added to the project; 1 with the lump's name in name (9).
int BlankDib(HWND owner, char* name);
// "Change Size" of the listed picture gGfxLumpIndex, read where its
// file's directory, read again, puts it now: new offsets are written into
// its header in place (0); a new size is written stretched as a new
// one-lump PWAD (1).
int ChangeDib(HWND owner);
// "OPEN Texture/Flat": a further PWAD of graphics (never one with a level).
int OpenGraphicsPwad(HWND owner);
// 1 when the index is among the pixels of the picture's posts.
int PictureUsesColor(const uint8_t* bytes, int32_t size, int index);
