// A bounded mutation run: freedoom's pictures and texture lumps and the
// tests' picture files with bytes changed and ends cut off go through every
// reader. Nothing may read outside its buffer (the sanitizer build watches)
// or end the program; damaged input only gives placeholders and messages.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/lumps.h"
#include "core/memory.h"
#include "core/wad.h"
#include "testsupport/doomformat.h"
#include "testsupport/picturefixture.h"
#include "pictures/lumpkinds.h"
#include "pictures/picboxes.h"
#include "pictures/picdisplay.h"
#include "pictures/picfiles.h"
#include "pictures/picpng.h"
#include "pictures/picexport.h"
#include "pictures/piclumps.h"
#include "pictures/texdefs.h"
#include "platform/headless.h"

namespace {

// A copy of bytes with a few bytes changed, or its end cut off, sized exactly
// (so that the sanitizer sees any read past it).
std::vector<uint8_t> Mutate(const std::vector<uint8_t>& bytes, std::mt19937& rng)
{
    // Works on a copy, so the caller's bytes stay intact and can be damaged again in the next
    // round.
    std::vector<uint8_t> out = bytes;
    if (out.empty())
        return out;
    // A quarter of the draws cut the end, a quarter damage the head, and the other half change
    // bytes anywhere, since only 0 and 1 have a case of their own.
    switch (rng() % 4) {
    // The new length is below the old one and can be 0, so the readers also meet an empty buffer.
    case 0: out.resize(rng() % out.size()); break;
    case 1:
        // Aims at the first 64 bytes, where damage hits header fields; the min keeps the index
        // inside a shorter buffer.
        for (int i = 0; i < 4; i++)
            out[rng() % std::min<size_t>(out.size(), 64)] = (uint8_t)rng();
        break;
    default:
        for (int i = 0; i < 3; i++)
            out[rng() % out.size()] = (uint8_t)rng();
    }
    // Cutting the size leaves the capacity as it was, so without this a read past the new end
    // could still land in allocated memory.
    out.shrink_to_fit();
    return out;
}

// The error boxes and message windows of damaged input, answered OK.
void AnswerEverything(int n)
{
    for (int i = 0; i < n; i++) {
        HeadlessAnswer("Voskmar Error", IDOK);
        HeadlessAnswer("VoskHelp", IDOK);
        HeadlessAnswer("DIB ", IDOK);
    }
}

class MutationRun : public ::testing::Test {
protected:
    // File names are appended to this directly, so it has to end with a path separator.
    std::string dir;
    void SetUp() override
    {
        // The reset comes first, and SetUpPictureDisplay reads PLAYPAL from the master directory,
        // so the game file must be open before it. A failed ASSERT here keeps the test body from
        // running.
        ResetPicturesForTest();
        ASSERT_TRUE(OpenGameFile(kFreedoom2));
        SetUpPictureDisplay();
        dir = MakeTempDir();
    }
    void TearDown() override
    {
        FreeLoadedImage();
        CloseWads('A', 1, 0);
    }
};

TEST_F(MutationRun, PicturesSurviveEveryReader)
{
    // The fixed seed gives the same damage on each run, so a failure can be repeated.
    std::mt19937 rng(16);
    std::vector<doomformat::Lump> lumps = doomformat::ReadWadLumps(kFreedoom2);
    std::vector<uint8_t> dib(320 * 200);
    int runs = 0;
    // One lump in seven keeps the run short; the undamaged bytes decide whether it counts as a
    // picture.
    for (size_t i = 0; i < lumps.size(); i += 7) {
        const std::vector<uint8_t>& lump = lumps[i].bytes;
        int32_t kind = 0;
        DetectLumpKindBytes(lump.data(), (int32_t)lump.size(), nullptr, &kind, nullptr, nullptr, nullptr);
        if (kind != LUMP_KIND_PIC)
            continue;
        for (int m = 0; m < 12; m++, runs++) {
            std::vector<uint8_t> bad = Mutate(lump, rng);
            const int32_t size = (int32_t)bad.size();
            // This overwrites kind with the verdict on damaged bytes, which is harmless because
            // the next lump sets it to 0 again.
            DetectLumpKindBytes(bad.data(), size, nullptr, &kind, nullptr, nullptr, nullptr);
            // 320 x 200 fills the 64000 bytes of dib exactly, so a write past the last row leaves
            // the buffer. 251 is the transparent index that ResetPicturesForTest sets.
            DecodePatchToDib(nullptr, 320, 200, bad.data(), size, (int32_t)dib.size(), dib.data(), 1, 251);
            DecodePatchToDib(nullptr, 100, 60, bad.data(), size, (int32_t)dib.size(), dib.data(), 3, 251);
            int16_t w, h;
            MeasureVisibleSize(bad.data(), size, &w, &h);
            CheckColumnOffsets(bad.data(), size);
            uint8_t* imgz = DecodeImgzBytes(bad.data(), size, &w, &h, nullptr);
            MemFree(imgz);
            // Starts as null so that a refused picture leaves a null pointer to free, not a wild
            // one.
            uint8_t* pixels = nullptr;
            MemFree(DecodePngBytes(bad.data(), size, nullptr, nullptr, nullptr, nullptr, &pixels));
            MemFree(pixels);
        }
    }
    // Guards against passing with nothing tested: at 12 runs a lump, more than 2000 needs at least
    // 167 lumps seen as pictures.
    EXPECT_GT(runs, 2000);
}

TEST_F(MutationRun, TextureLumpsAndPatchesSurviveComposition)
{
    std::mt19937 rng(1616);
    // The sound copies are taken before the loop, while no damaged PWAD is open that could supply
    // these names.
    std::vector<uint8_t> texture1 = MasterLumpBytes("TEXTURE1"), pnames = MasterLumpBytes("PNAMES");
    std::vector<uint8_t> patch = MasterLumpBytes("WALL00_1");
    Framebuffer fb;
    ResizeFramebuffer(fb, 128, 128);
    HDC dc = CreateFramebufferDC(&fb);
    for (int round = 0; round < 12; round++) {
        WadBuilder pwad;
        // Rounds 0, 3, 6 and 9 damage PNAMES as well; in the others a sound PNAMES lets the
        // damaged TEXTURE1 be tried on its own.
        pwad.Add("PNAMES", round % 3 == 0 ? Mutate(pnames, rng) : pnames);
        pwad.Add("TEXTURE1", Mutate(texture1, rng));
        pwad.Add("WALL00_1", Mutate(patch, rng));
        // Each round starts again from the game file alone, so damage from an earlier PWAD does
        // not carry over.
        CloseWads('A', 1, 0);
        ASSERT_TRUE(OpenGameFile(kFreedoom2));
        ASSERT_GT(OpenTestPwad(pwad.Write(dir + "M" + std::to_string(round) + ".WAD")), 0);
        AnswerEverything(4);
        LoadTextureLumps();
        LoadPnames();
        for (int32_t i = 0; i < gTexture1.recordCount; i += 5) {
            // The name comes out of the damaged lump itself, so the drawing calls also get names
            // that match no texture.
            const std::string name = Name8((const char*)gTexture1.data + gTexture1.records[i]);
            DrawWallTexture(nullptr, dc, 0, 0, 63, 63, 13, 7, name.c_str(), 1, 0, "+ ", 62);
            DrawCompositeTexture(dc, 0, 0, 64, 64, name.c_str());
        }
        DrawPictureByName(nullptr, dc, 0, 0, 128, 128, "WALL00_1", 1, 62, BOX_FILL);
    }
    DeleteDC(dc);
}

TEST_F(MutationRun, PictureFilesSurviveTheReaders)
{
    std::mt19937 rng(61);
    // Fixtures written by the editor itself: an 8-bit BMP and a PCX.
    const int w = 17, h = 9;
    // Rows lie DibStride(w) bytes apart, not w, so the buffer is sized by the stride.
    std::vector<uint8_t> bits((size_t)DibStride(w) * h);
    for (size_t i = 0; i < bits.size(); i++)
        bits[i] = (uint8_t)(i * 7);
    BITMAPINFOHEADER info{};
    info.biSizeImage = (DWORD)bits.size();
    char bmp[260], pcx[260];
    std::snprintf(bmp, sizeof bmp, "%sfix.bmp", dir.c_str());
    std::snprintf(pcx, sizeof pcx, "%sfix.pcx", dir.c_str());
    // The two writers report success differently: 0 for BMP, 1 for PCX.
    ASSERT_EQ(SaveBmpFile(nullptr, "FIX", w, h, &info, bits.data(), nullptr, bmp, 0), 0);
    ASSERT_EQ(SavePcxFile(nullptr, "FIX", w, h, bits.data(), nullptr, pcx, 0), 1);
    for (const char* path : {bmp, pcx}) {
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (int m = 0; m < 60; m++) {
            std::vector<uint8_t> bad = Mutate(file, rng);
            std::string name = dir + "bad" + (path == bmp ? ".bmp" : ".pcx");
            // The temporary stream closes at the end of the statement, so the file is complete
            // before a reader opens it.
            std::ofstream(name, std::ios::binary).write((const char*)bad.data(), (std::streamsize)bad.size());
            AnswerEverything(2);
            // Comparing pointers is enough here, because path is one of the two arrays themselves.
            if (path == bmp)
                LoadBmpDib(nullptr, name.c_str(), 2, 1, nullptr, nullptr, nullptr, nullptr);
            else
                readimage(nullptr, IMAGE_FILE_PCX, 1, 2, name.c_str(), 1, nullptr, nullptr, nullptr, nullptr);
            FreeLoadedImage();
            HBITMAP dib = readgraphicDib(nullptr, 3, 2, name.c_str(), 0, 0);
            if (dib)
                DeleteObject(dib);
        }
    }
}

}  // namespace
