// picture_fixture.cpp - set-up shared by the picture tests.
#include "testsupport/picturefixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/iwad.h"
#include "core/lumpread.h"
#include "core/lumps.h"
#include "core/namelists.h"
#include "core/wad.h"
#include "pictures/texdefs.h"
#include "pictures/texeditor.h"
#include "platform/window.h"
#include "common/appstate.h"
#include "common/controldefaults.h"
#include "common/gdires.h"
#include "testsupport/doomformat.h"
#include "common/controldisplay.h"
#include "common/controlproject.h"
#include "common/msgdialog.h"

// Puts the global state of the picture code at a known start, opens WAD files for a test and
// builds lumps and BMP files in memory. A test resets first, then opens a game file, and only then
// sets up the display, whose palette is read from the PLAYPAL lump of the master directory. The
// lump and BMP builders share the two little-endian writers and touch none of that global state,
// so their bytes can be made at any point of a test.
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
    // These sizes fit the Doom layout that TextureLump writes by default. There the patch count
    // follows 20 bytes (name 8, then 2, 2, 2, 2 and 4), which makes it 16-bit word 10 counted from
    // 0.
    gTextureDefSize = 22;
    gPatchDefSize = 10;
    gPatchCountWord = 10;
    // The texture editor keeps its selections, options and last target for
    // the whole run: each test starts without an earlier one's.
    gSelectedTextureName[0] = gSelectedPatchName[0] = 0;
    gCompositeSortLists = gCompositeNoConfirm = 0;
    gTextureTargetPath[0] = 0;
}

// The name lists are built only once the WAD is open; after a failure they stay as the reset left
// them.
int OpenGameFile(const char* path)
{
    // Static, so the pointer handed to OpenWad stays valid after the return. The path has to fit
    // in 259 characters, and a second call overwrites the first one's.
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
    // The first call takes entry 2, later ones go up to 90, then 1 and round again; entry 0 is
    // never taken. The 91st call therefore writes over the path of the first.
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

// Keeps the low 16 bits, low byte first, so negative offsets come out in two's complement: -1
// gives FF FF.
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

// Reads the file itself and not the open directory, so a test can compare it with what the program
// loaded. The lump must hold at least 768 bytes; a file without PLAYPAL gives 768 zeros.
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
    // Makes the copy below safe in length: a missing lump becomes zeros, and the palettes after
    // the first are cut off.
    playpal.resize(768);
    std::memcpy(gGamePalette, playpal.data(), 768);
    BuildLogicalPalette(&gMapPalette, gGamePalette, gWorkPalette, 0, 0, 0, 0, 0);
    CreateColorPensAndBrushes();
}

// Offsets go into head while the definitions gather in body, and the two are joined at the end.
// Each offset is the header's length plus what body holds before that definition is added. With
// two textures the first starts at 4 + 4 * 2 = 12; if it has one patch, the second starts at 12 +
// 22 + 10 = 44, or at 12 + 18 + 6 = 36 for Strife.
std::vector<uint8_t> TextureLump(const std::vector<TextureDef>& defs, bool strife)
{
    std::vector<uint8_t> head, body;
    Put32(head, (uint32_t)defs.size());
    uint32_t at = 4 + 4 * (uint32_t)defs.size();
    for (const TextureDef& d : defs) {
        Put32(head, at + (uint32_t)body.size());
        char name[8] = {};
        // A longer name is cut to 8 bytes and a shorter one padded with zeros; one of exactly 8
        // has no terminator.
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

// Passing a count lets a test write a lump whose count disagrees with the names that follow it.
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

namespace {

// A 4 x 2 BMP of grey colours whose information header has that size:
// the 12-byte OS/2 one with 16-bit sides and a table of 3-byte colours,
// the others the 40-byte fields (8 bits a pixel and no compression unless
// given) then the colour space ("sRGB") and zeros.
std::vector<uint8_t> BmpWithInfoHeader(uint32_t headerSize, int bitsPerPixel = 8, uint32_t compression = 0)
{
    const int width = 4, height = 2;
    const uint32_t tableBytes = headerSize == 12 ? 3 * 256 : 4 * 256;
    // The 14-byte file header comes first: a 40-byte information header puts the pixels at 14 + 40
    // + 1024 = 1078, the 12-byte one at 14 + 12 + 768 = 794.
    const uint32_t offset = 14 + headerSize + tableBytes;
    std::vector<uint8_t> out = {'B', 'M'};
    Put32(out, offset + width * height);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, headerSize);
    if (headerSize == 12) {
        for (int v : {width, height, 1, 8})
            Put16(out, v);
    } else {
        Put32(out, width);
        Put32(out, height);
        Put16(out, 1);
        Put16(out, bitsPerPixel);
        for (uint32_t v : {compression, (uint32_t)(width * height), 0u, 0u, 256u, 0u})
            Put32(out, v);
        if (headerSize >= 108) {
            // Zeros the four colour masks after the 40-byte fields, so that the colour space lands
            // at byte 56 of the information header.
            out.resize(14 + 56, 0);
            Put32(out, 0x73524742);  // "sRGB"
        }
        out.resize(14 + headerSize, 0);
    }
    for (int i = 0; i < 256; i++) {
        out.insert(out.end(), 3, (uint8_t)i);
        if (headerSize != 12)
            out.push_back(0);
    }
    // Adds the eight pixels, all of colour 7. A row of 4 bytes needs no padding. The pixels stay
    // plain bytes whatever compression the header names.
    out.resize(offset + width * height, 7);
    return out;
}

// The .bmp file ImageMagick's convert writes with the arguments before
// "BMP3:"; empty (after a failure) when it cannot.
std::vector<uint8_t> ConvertedBmp(const std::string& args)
{
    const std::string path = MakeTempDir() + "/converted.bmp";
    std::vector<uint8_t> bytes;
    if (std::system(("convert " + args + " BMP3:" + path).c_str()) != 0) {
        ADD_FAILURE() << "ImageMagick could not write " << args;
        return bytes;
    }
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// The cut files differ in whether the header's size, at bytes 14 to 17, survives: 60 bytes keep
// it, so the header can still be named, while 16 bytes end halfway through it.
std::vector<UnreadBmpCase> UnreadBmpCases()
{
    const std::vector<uint8_t> v5 = BmpWithInfoHeader(124);
    return {
        {"rle8.bmp", ConvertedBmp("-size 64x64 gradient:red-blue -colors 200 -type Palette -compress RLE"),
         "This BMP file is compressed (RLE8), which is not read"},
        // ImageMagick writes no RLE4.
        {"rle4.bmp", BmpWithInfoHeader(40, 4, 2), "This BMP file is compressed (RLE4), which is not read"},
        {"rgb565.bmp", ConvertedBmp("-size 64x64 gradient:red-blue -define bmp:subtype=RGB565"),
         "This BMP file is compressed (BITFIELDS), which is not read"},
        {"v5.bmp", v5, "This BMP file has a 124-byte BITMAPV5HEADER, which is not read"},
        {"v4.bmp", BmpWithInfoHeader(108), "This BMP file has a 108-byte BITMAPV4HEADER, which is not read"},
        {"os2.bmp", BmpWithInfoHeader(12), "This BMP file has a 12-byte BITMAPCOREHEADER, which is not read"},
        {"os2v2.bmp", BmpWithInfoHeader(64), "This BMP file has a 64-byte OS/2 BITMAPINFOHEADER2, which is not read"},
        {"v5cut.bmp", std::vector<uint8_t>(v5.begin(), v5.begin() + 60),
         "This BMP file has a 124-byte BITMAPV5HEADER, which is not read"},
        {"v5stub.bmp", std::vector<uint8_t>(v5.begin(), v5.begin() + 16), ""},
    };
}
