// picture_fixture.cpp - set-up shared by the picture tests.
#include "picture_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/gamedefs_lumps.h"
#include "core/iwad.h"
#include "core/lumps.h"
#include "core/namelists.h"
#include "core/wad.h"
#include "pictures/texdefs.h"
#include "platform/window.h"
#include "common/appstate.h"
#include "common/controldefaults.h"
#include "common/gdires.h"
#include "doomformat.h"
#include "common/controldisplay.h"
#include "common/controlproject.h"
#include "common/messages.h"

void ResetPicturesForTest()
{
    // Core state is cleared before anything else, and the steps after it build on that clean
    // state.
    ResetCoreForTest();
    InitControlRecords();
    FillDoomDefaults();
    FreeTexturePictures();
    FreeNameLists();
    InstallPictureHooks();
    RegisterMessageWindowClass(GetProgramInstance());
    // The tests pass the same index to the patch decoder.
    gDisplayConfig.transparentIndex = 251;
    gProject.colormapCount = 0;
    // Doom's binary layout: a 22-byte texture header, then 10 bytes for each patch. The patch
    // count is the header's last field, word 10, at byte 20.
    gTextureDefSize = 22;
    gPatchDefSize = 10;
    gPatchCountWord = 10;
}

int OpenGameFile(const char* path)
{
    // Static, so the path handed to OpenWad outlives this call; the next call overwrites it.
    static char iwad[260];
    std::strcpy(iwad, path);
    // OpenWad reports success as 0, while this function returns 1. The name lists are built only
    // once the file is open.
    if (OpenWad(iwad, "IWAD", 0) != 0)
        return 0;
    BuildTextureNameList();
    BuildFlatNameList();
    return 1;
}

int OpenTestPwad(const std::string& path)
{
    static int next = 1;
    // Each call uses another slot, so earlier paths stay in place: 2 up to 90, then 1, then 2
    // again.
    char* listed = gProject.projectWads[next++ % 90 + 1];
    std::strcpy(listed, path.c_str());
    return OpenPwad(listed, 0, 0);
}

std::vector<uint8_t> MasterLumpBytes(const char* name)
{
    std::vector<uint8_t> bytes;
    WadEntry* e = FindLump(gMasterDir, name, 0);
    // A missing lump gives an empty vector, not a failure.
    if (e)
        ReadMasterLump(e, &bytes);
    return bytes;
}

void Put16(std::vector<uint8_t>& out, int v)
{
    // Low byte first; bits above the sixteenth are dropped.
    out.push_back((uint8_t)v);
    out.push_back((uint8_t)(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        out.push_back((uint8_t)(v >> (8 * i)));
}

std::vector<uint8_t> GamePaletteOf(const char* path)
{
    for (const doomformat::Lump& l : doomformat::ReadWadLumps(path))
        if (l.name == "PLAYPAL")
            return std::vector<uint8_t>(l.bytes.begin(), l.bytes.begin() + 768);
    return std::vector<uint8_t>(768, 0);
}

void SetUpPictureDisplay()
{
    ForgetGdiResources();
    CreateFonts();
    std::vector<uint8_t> playpal = MasterLumpBytes("PLAYPAL");
    // Keeps only the first palette and fills a short or missing lump with zeros, so the copy below
    // stays in bounds.
    playpal.resize(768);
    std::memcpy(gGamePalette, playpal.data(), 768);
    BuildLogicalPalette(&gMapPalette, gGamePalette, gWorkPalette, 0, 0, 0, 0, 0);
    CreateColorPensAndBrushes();
}
