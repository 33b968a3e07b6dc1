// bench.cpp - times the picture work on a game file: every picture decoded
// and every texture composed, cold (tables and caches empty, lumps read from
// the file) and warm (kept in memory), and one thumbnail of the info panel.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/coresettings.h"
#include "core/iwad.h"
#include "core/lumps.h"
#include "core/memory.h"
#include "core/namelists.h"
#include "core/wad.h"
#include "pictures/lumpkinds.h"
#include "pictures/picboxes.h"
#include "pictures/picdisplay.h"
#include "pictures/piclumps.h"
#include "pictures/texdefs.h"
#include "platform/gdi.h"
#include "platform/headless.h"
#include "common/controldefaults.h"
#include "common/controlsettings.h"
#include "common/gdires.h"
#include "common/programdir.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Decodes every picture of the master directory, read from the file (cold)
// or from the bytes kept by the cold pass (warm); answers how many.
int DecodeAll(std::vector<std::vector<uint8_t>>& kept, bool cold)
{
    // One buffer serves all pictures and is resized for each, which keeps most allocation out of
    // the timing.
    std::vector<uint8_t> bits;
    int n = 0;
    if (cold)
        kept.clear();
    auto decode = [&](const uint8_t* bytes, int32_t size) {
        // The header check must precede reading width and height, which size the buffer. False
        // tells the cold pass not to keep the lump.
        if (CheckPictureHeader(bytes, size) != PICTURE_VALID)
            return false;
        int w = LeI16(bytes), h = LeI16(bytes + 2);
        bits.resize((size_t)DibStride(w) * h);
        n += DecodePatchToDib(nullptr, w, h, bytes, size, (int32_t)bits.size(), bits.data(), 1, 251);
        return true;
    };
    // The warm pass touches no file. It depends on an earlier cold pass with the same vector, and
    // finds nothing to decode without one.
    if (!cold) {
        for (const std::vector<uint8_t>& b : kept)
            decode(b.data(), (int32_t)b.size());
        return n;
    }
    for (int32_t i = 0; i < gMasterDirUsed; i++) {
        WadEntry* e = &gMasterDir->entries[i];
        // Also passes over the zero-length marker entries of the directory.
        if (e->size < 13)
            continue;
        uint8_t* bytes = ReadLumpBytes(e, 0);
        // Only lumps with a valid header are copied, so both passes decode the same set. The
        // copying is part of the cold time.
        if (bytes && decode(bytes, e->size))
            kept.emplace_back(bytes, bytes + e->size);
        // The read buffer belongs to this loop and is released each time round; kept holds its own
        // copy.
        MemFree(bytes);
    }
    return n;
}

int ComposeAll()
{
    // Both tables have to be loaded before the loop, which walks their records and composes from
    // the patch names.
    LoadTextureLumps();
    LoadPnames();
    int n = 0;
    for (TextureLumpTable* t : {&gTexture1, &gTexture2})
        for (int32_t i = 0; i < t->recordCount; i++) {
            TextureInfo info{};
            // A record is an offset into the table's data, where the texture's name comes first.
            // The definition is then looked up by that name.
            if (!FindTexture(nullptr, &info, Name8((const char*)t->data + t->records[i]).c_str()))
                continue;
            uint8_t* bits = nullptr;
            HBITMAP dib = CreatePictureDib(info.width, info.height, &bits);
            int png = -1;
            if (dib)
                DrawTexturePatches(info, bits, 0, 0, 62, 0, &png);
            // The pixels at bits belong to the bitmap and go with it. Deleting it each time round
            // keeps memory from growing with the number of textures.
            DeleteObject(dib);
            n++;
        }
    return n;
}

}  // namespace

// Sets up the headless platform, settings and game file, then the palette and drawing objects, and
// only then times the work. A file path as first argument replaces the default; a file that can't
// be opened ends the run with 1.
int main(int argc, char** argv)
{
    static char path[260] = "/usr/share/games/doom/freedoom2.wad";
    if (argc > 1)
        std::snprintf(path, sizeof path, "%s", argv[1]);
    HeadlessReset();
    SetProgramDir("/tmp/");
    InitControlRecords();
    FillDoomDefaults();
    InstallPictureHooks();
    if (OpenWad(path, "IWAD", 0) != 0)
        return 1;
    BuildTextureNameList();
    BuildFlatNameList();
    CreateFonts();
    std::vector<uint8_t> playpal(768);
    WadEntry* pal = FindLump(gMasterDir, "PLAYPAL", 0);
    // A PLAYPAL palette is 768 bytes, 256 colours of three bytes each. It has to be in
    // gGamePalette before BuildLogicalPalette reads it.
    uint8_t* bytes = pal ? ReadLumpBytes(pal, 768) : nullptr;
    if (bytes)
        std::memcpy(gGamePalette, bytes, 768);
    MemFree(bytes);
    BuildLogicalPalette(&gMapPalette, gGamePalette, gWorkPalette, 0, 0, 0, 0, 0);
    CreateColorPensAndBrushes();
    gTextureSizeLimit = 8000000;

    std::vector<std::vector<uint8_t>> kept;
    // Cold must come first: it fills kept for the warm pass and leaves behind the texture data
    // that the warm composing finds.
    for (const char* pass : {"cold", "warm"}) {
        if (pass[0] == 'c')
            FreeTexturePictures();
        auto start = std::chrono::steady_clock::now();
        int pictures = DecodeAll(kept, pass[0] == 'c');
        double decode = Seconds(start);
        start = std::chrono::steady_clock::now();
        int textures = ComposeAll();
        double compose = Seconds(start);
        std::printf("%s: %d pictures decoded in %.3f s, %d textures composed in %.3f s, total %.3f s\n", pass, pictures,
                    decode, textures, compose, decode + compose);
    }
    Framebuffer fb;
    ResizeFramebuffer(fb, 128, 128);
    HDC dc = CreateFramebufferDC(&fb);
    const int runs = 2000;
    // An untimed first call does the one-time loading, so the loop below measures repeated drawing
    // only.
    DrawTextureThumbnail(nullptr, dc, 0, 0, 64, "STARTAN3", "Upper");
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; i++)
        DrawTextureThumbnail(nullptr, dc, 0, 0, 64, "STARTAN3", "Upper");
    // Total seconds become milliseconds per call: 0.5 s over 2000 runs prints as 0.250 ms.
    std::printf("warm DrawTextureThumbnail of STARTAN3: %.3f ms\n", Seconds(start) * 1000 / runs);
    DeleteDC(dc);
    CloseWads('A', 1, 0);
    return 0;
}
