// texfiles.cpp - the patch lumps and picture files of the composite
// texture editor.
#include "pictures/texfiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "common/controlproject.h"
#include "common/messages.h"
#include "core/fileio.h"
#include "core/lumpread.h"
#include "core/wadoutput.h"
#include "core/lumps.h"
#include "pictures/picexport.h"
#include "pictures/piclumps.h"

// Finds patch lumps by name, reads picture sizes from their first bytes and turns a picture file
// into a one-lump PWAD. PatchPictureSize goes through FindEditorPatch, so a size belongs to the
// same lump that the lookup would return when several share a name. ConvertPictureFileToPwad uses
// neither; it works on a file path and the project's graphics folder.
WadEntry* FindEditorPatch(const char* name)
{
    WadEntry* e = FindLumpSkipFlagged(gMasterDir, name, 0);
    return e ? e : FindLumpOfKind(gMasterDir, name, ENTRY_MARK_PATCH, 2);
}

void PatchPictureSize(const char* name, int16_t* width, int16_t* height)
{
    *width = *height = -1;
    WadEntry* e = FindEditorPatch(name);
    if (!e)
        return;
    *width = *height = 0;
    uint8_t head[30] = {};
    // A small lump is read only as far as it goes; the rest of head stays zero. Fewer than 4 bytes
    // cannot hold width and height, so the size stays 0 x 0.
    int32_t want = std::min<int32_t>(e->size, 30);
    WadSlot file{};
    FetchWadSlot(&file, e->ownerSlot);
    if (want < 4 || !ReadLumpAt(file.stream, e->offset, want, head))
        return;
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (want >= 8 && std::memcmp(head, png, 8) == 0) {
        // IHDR stores 32-bit big-endian sizes at bytes 16 and 20, of which the low halves are
        // taken: 01 40 at bytes 18 and 19 gives 1 * 256 + 64 = 320.
        if (e->size >= 30 && std::memcmp(head + 12, "IHDR", 4) == 0) {
            *width = (int16_t)(head[18] << 8 | head[19]);
            *height = (int16_t)(head[22] << 8 | head[23]);
        }
        return;
    }
    *width = LeI16(head);
    *height = LeI16(head + 2);
}

int ConvertPictureFileToPwad(HWND owner, const char* path, int32_t kind, const char* name, std::string* output)
{
    *output = std::string(gProject.graphicsDir);
    if (!output->empty() && output->back() != '/')
        *output += '/';
    *output += std::string("VoskConvertedImage-") + name + ".WAD";
    struct stat st;
    if (stat(output->c_str(), &st) == 0)
        InfoBox(owner, "Writing over Prior file\n\n%s", output->c_str());
    std::vector<uint8_t> lump;
    int16_t w = 0, h = 0;
    // The && keeps the PWAD from being written when the conversion fails.
    return ConvertPictureFile(owner, path, kind == 11 ? 5 : 6, 3, 0, &lump, &w, &h) &&
           WriteOneLumpPwad(output->c_str(), name, lump);
}
