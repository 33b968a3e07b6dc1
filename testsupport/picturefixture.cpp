// picture_fixture.cpp - set-up shared by the picture tests.
#include "testsupport/picturefixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/iwad.h"
#include "core/lumpread.h"
#include "core/lumps.h"
#include "core/namelists.h"
#include "core/wad.h"
#include "pictures/texdefs.h"
#include "platform/window.h"
#include "common/appstate.h"
#include "common/controldefaults.h"
#include "common/gdires.h"
#include "testsupport/doomformat.h"
#include "common/controldisplay.h"
#include "common/controlproject.h"
#include "common/msgdialog.h"

void ResetPicturesForTest()
{
    ResetEditorForTest();
    InitControlRecords();
    FillDoomDefaults();
    FreeTexturePictures();
    FreeNameLists();
    InstallPictureHooks();
    RegisterMessageWindowClass(GetProgramInstance());
    gDisplayConfig.transparentIndex = 251;
    gProject.colormapCount = 0;
    gTextureDefSize = 22;
    gPatchDefSize = 10;
    gPatchCountWord = 10;
}

int OpenGameFile(const char* path)
{
    static char iwad[260];
    std::strcpy(iwad, path);
    if (OpenWad(iwad, "IWAD", 0) != 0)
        return 0;
    BuildTextureNameList();
    BuildFlatNameList();
    return 1;
}

int OpenTestPwad(const std::string& path)
{
    static int next = 1;
    char* listed = gProject.projectWads[next++ % 90 + 1];
    std::strcpy(listed, path.c_str());
    return OpenPwad(listed, 0, 0);
}

std::vector<uint8_t> MasterLumpBytes(const char* name)
{
    std::vector<uint8_t> bytes;
    WadEntry* e = FindLump(gMasterDir, name, 0);
    if (e)
        ReadEntryBytes(e, &bytes);
    return bytes;
}

void Put16(std::vector<uint8_t>& out, int v)
{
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
    playpal.resize(768);
    std::memcpy(gGamePalette, playpal.data(), 768);
    BuildLogicalPalette(&gMapPalette, gGamePalette, gWorkPalette, 0, 0, 0, 0, 0);
    CreateColorPensAndBrushes();
}

std::vector<uint8_t> TextureLump(const std::vector<TextureDef>& defs, bool strife)
{
    std::vector<uint8_t> head, body;
    Put32(head, (uint32_t)defs.size());
    uint32_t at = 4 + 4 * (uint32_t)defs.size();
    for (const TextureDef& d : defs) {
        Put32(head, at + (uint32_t)body.size());
        char name[8] = {};
        std::memcpy(name, d.name.data(), std::min<size_t>(8, d.name.size()));
        body.insert(body.end(), name, name + 8);
        Put16(body, 0);
        body.push_back((uint8_t)d.scaleX);
        body.push_back((uint8_t)d.scaleY);
        Put16(body, d.width);
        Put16(body, d.height);
        if (!strife)
            Put32(body, 0);
        Put16(body, (int)d.patches.size());
        for (const TexturePatchDef& p : d.patches) {
            Put16(body, p.x);
            Put16(body, p.y);
            Put16(body, p.patch);
            if (!strife)
                Put32(body, 0);
        }
    }
    head.insert(head.end(), body.begin(), body.end());
    return head;
}

std::vector<uint8_t> Pnames(const std::vector<std::string>& names, int count)
{
    std::vector<uint8_t> out;
    Put32(out, (uint32_t)(count < 0 ? (int)names.size() : count));
    for (const std::string& n : names) {
        char name[8] = {};
        std::memcpy(name, n.data(), std::min<size_t>(8, n.size()));
        out.insert(out.end(), name, name + 8);
    }
    return out;
}
