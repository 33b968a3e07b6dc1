// texfiles.h - the file work of the composite texture editor: the patch
// lumps it reads from the open files and the picture files it turns into
// one-lump PWADs for the project.
#pragma once
#include <cstdint>
#include <string>

#include "core/wad.h"
#include "platform/wintypes.h"

// The lump the editor takes for a patch name: the master directory's entry
// of the name, else the patch of the name between patch markers.
WadEntry* FindEditorPatch(const char* name);
// The size of a patch picture: a PNG's IHDR size, else the picture
// header's; 0 x 0 when its lump is unreadable, -1 x -1 when no open file
// has it.
void PatchPictureSize(const char* name, int16_t* width, int16_t* height);
// Converts the PCX (kind 11) or BMP (kind 12) file at path into a PWAD of
// one lump, name, written whole or not at all as "VoskConvertedImage-<name>.WAD"
// in the project's graphics folder (an existing file is overwritten after a
// note). 1 with *output the PWAD's path, 0 when nothing was written.
int ConvertPictureFileToPwad(HWND owner, const char* path, int32_t kind, const char* name, std::string* output);
