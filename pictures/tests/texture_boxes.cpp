// Wall textures composed from their patches and drawn into boxes, on the
// freedoom game files and on small PWADs drawn by the tests.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/controlproject.h"
#include "core/iwad.h"
#include "core/wad.h"
#include "testsupport/doomformat.h"
#include "testsupport/filefaults.h"
#include "testsupport/picturefixture.h"
#include "pictures/lumpkinds.h"
#include "pictures/picboxes.h"
#include "pictures/picdisplay.h"
#include "pictures/piclumps.h"
#include "pictures/texdefs.h"
#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/snapshot.h"
#include "common/gdires.h"
#include "core/lumps.h"
#include "boxes_window.h"

namespace {

constexpr int kBackground = 62;

int PictureFill() { return RoleColor(74); }

// The editor's composition of a texture into a DIB of its size (every
// patch, a missing one left out), as indexes.
std::vector<int> ComposeByEditor(const char* name, int* width, int* height)
{
    TextureInfo t{};
    if (!FindTexture(nullptr, &t, name))
        return {};
    uint8_t* bits = nullptr;
    HBITMAP dib = CreatePictureDib(t.width, t.height, &bits);
    EXPECT_NE(dib, nullptr) << name;
    if (!dib)
        return {};
    const uint8_t fill = (uint8_t)gDisplayConfig.colorPaletteIndex[kBackground];
    std::memset(bits, fill, gDibInfo256.bmiHeader.biSizeImage);
    int png = -1;
    DrawTexturePatches(t, bits, 0, 0, kBackground, 0, &png);
    std::vector<int> out;
    for (int y = 0; y < t.height; y++)
        for (int x = 0; x < t.width; x++)
            out.push_back(bits[(size_t)y * DibStride(t.width) + x]);
    DeleteObject(dib);
    *width = t.width;
    *height = t.height;
    return out;
}

struct GameTextures {
    const char* path;
    int texture1, texture2;
};

class FreedoomTextures : public ::testing::TestWithParam<GameTextures> {
protected:
    void SetUp() override
    {
        ResetPicturesForTest();
        ASSERT_TRUE(OpenGameFile(GetParam().path));
        SetUpPictureDisplay();
    }
    void TearDown() override { CloseWads('A', 1, 0); }
};

TEST_P(FreedoomTextures, EveryTextureComposesIndexForIndexAsThePublicFormatSays)
{
    std::map<std::string, doomformat::Image> pictures;
    std::vector<std::string> pnames;
    std::vector<doomformat::Texture> textures;
    int counts[2] = {0, 0};
    std::vector<doomformat::Lump> lumps = doomformat::ReadWadLumps(GetParam().path);
    for (const doomformat::Lump& l : lumps) {
        if (l.name == "PNAMES")
            pnames = doomformat::ReadPatchNames(l.bytes);
        else if (l.name == "TEXTURE1" || l.name == "TEXTURE2") {
            std::vector<doomformat::Texture> list = doomformat::ReadTextures(l.bytes);
            counts[l.name == "TEXTURE2"] = (int)list.size();
            textures.insert(textures.end(), list.begin(), list.end());
        }
    }
    std::set<std::string> patchNames(pnames.begin(), pnames.end());
    for (const doomformat::Lump& l : lumps) {
        doomformat::Image img;
        if (patchNames.count(l.name) && doomformat::ReadPicture(l.bytes, &img))
            pictures[l.name] = std::move(img);  // later lumps of a name win, as in the game
    }
    EXPECT_EQ(counts[0], GetParam().texture1);
    EXPECT_EQ(counts[1], GetParam().texture2);
    const int fill = gDisplayConfig.colorPaletteIndex[kBackground];
    const char* keep = std::getenv("VOSK_KEEP_TEXTURES");
    int different = 0;
    for (const doomformat::Texture& t : textures) {
        int w = 0, h = 0;
        std::vector<int> editor = ComposeByEditor(t.name.c_str(), &w, &h);
        std::vector<int> reference = doomformat::ComposeTexture(t, pnames, pictures, fill);
        if (editor != reference) {
            different++;
            ADD_FAILURE() << t.name << " differs";
        }
        if (keep && t.name == keep) {
            // On request the two compositions are kept as pictures to look at.
            for (int which = 0; which < 2; which++) {
                Framebuffer fb;
                ResizeFramebuffer(fb, w, h);
                const std::vector<int>& px = which ? reference : editor;
                for (int i = 0; i < w * h; i++) {
                    const uint8_t* c = &gWorkPalette[3 * px[(size_t)i]];
                    fb.pixels[(size_t)i] = (uint32_t)c[0] << 16 | c[1] << 8 | c[2];
                }
                SaveFramebufferPng(fb,
                                   (std::string("/tmp/") + keep + (which ? "-reference.png" : "-editor.png")).c_str());
            }
        }
    }
    EXPECT_EQ(different, 0);
}

INSTANTIATE_TEST_SUITE_P(Games, FreedoomTextures,
                         ::testing::Values(GameTextures{kFreedoom1, 741, 162}, GameTextures{kFreedoom2, 903, 0}));

}  // namespace

namespace {

class TextureBoxes : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override
    {
        ResetPicturesForTest();
        ASSERT_TRUE(OpenGameFile(kFreedoom2));
        SetUpPictureDisplay();
        dir = MakeTempDir();
    }
    void TearDown() override { CloseWads('A', 1, 0); }
};

// A memory context over a framebuffer of the given size.
struct Canvas {
    Framebuffer fb;
    HDC dc;
    Canvas(int w, int h)
    {
        ResizeFramebuffer(fb, w, h);
        dc = CreateFramebufferDC(&fb);
    }
    ~Canvas() { DeleteDC(dc); }
    uint32_t At(int x, int y) const { return fb.pixels[(size_t)y * fb.width + x]; }
};

uint32_t PaletteRgb(int index)
{
    return (uint32_t)gWorkPalette[3 * index] << 16 | gWorkPalette[3 * index + 1] << 8 | gWorkPalette[3 * index + 2];
}

TEST_F(TextureBoxes, WallTextureWrapsItsOffsetAroundTheEdges)
{
    // STARTAN3 is 128 wide: offset 8 shows columns 8..127, then 0..7.
    int w = 0, h = 0;
    std::vector<int> plain = ComposeByEditor("STARTAN3", &w, &h);
    ASSERT_EQ(w, 128);
    Canvas canvas(w, h);
    ASSERT_GE(DrawWallTexture(nullptr, canvas.dc, 0, 0, w - 1, h - 1, 8, 0, "STARTAN3", 1, 0, "+ ", kBackground), 0);
    for (int y = 0; y < h; y += 7)
        for (int x = 0; x < w; x++)
            ASSERT_EQ(canvas.At(x, y), PaletteRgb(plain[(size_t)y * w + (x + 8) % w])) << x << "," << y;
}

TEST_F(TextureBoxes, MissingSecondPatchStopsTheCompositionButNotTheWall)
{
    // TEST1: patch 0 at (0,0), a missing patch, patch 0 again at (32,0).
    std::vector<uint8_t> pnames;
    Put32(pnames, 2);
    const char names[16] = {'W', 'A', 'L', 'L', '0', '0', '_', '1', 'M', 'I', 'S', 'S', 'I', 'N', 'G', 0};
    pnames.insert(pnames.end(), names, names + 16);
    std::vector<uint8_t> tex;
    Put32(tex, 1), Put32(tex, 8);
    const char t1[8] = {'T', 'E', 'S', 'T', '1'};
    tex.insert(tex.end(), t1, t1 + 8);
    Put16(tex, 0), Put16(tex, 0), Put16(tex, 160), Put16(tex, 16), Put32(tex, 0), Put16(tex, 3);
    for (int p : {0, 1, 0}) {
        Put16(tex, p == 0 && tex.size() > 40 ? 96 : 0), Put16(tex, 0), Put16(tex, p), Put32(tex, 0);
    }
    WadBuilder pwad;
    pwad.Add("PNAMES", pnames).Add("TEXTURE1", tex);
    ASSERT_GT(OpenTestPwad(pwad.Write(dir + "MISS.WAD")), 0);
    FreeTexturePictures();
    gDisplayConfig.colorPaletteIndex[PictureFill()] = 251;  // a colour the wall does not use
    Canvas composite(160, 16), wall(160, 16);
    DrawCompositeTexture(composite.dc, 0, 0, 160, 16, "TEST1");
    DrawWallTexture(nullptr, wall.dc, 0, 0, 159, 15, 0, 0, "TEST1", 1, 0, "+ ", PictureFill());
    // Column 100 lies only in the third patch, column 4 in the first.
    const uint32_t fill = PaletteRgb(gDisplayConfig.colorPaletteIndex[PictureFill()]);
    EXPECT_NE(composite.At(4, 5), fill);
    EXPECT_EQ(composite.At(100, 5), fill);
    EXPECT_NE(wall.At(100, 5), fill);
    EXPECT_EQ(wall.At(100, 5), wall.At(4, 5));
}

TEST_F(TextureBoxes, NewPwadPatchShowsAtTheNextDraw)
{
    int w = 0, h = 0;
    std::vector<int> before = ComposeByEditor("STARTAN3", &w, &h);
    // A PWAD replaces the patch SW1S0 with a one-colour picture of index 4.
    TextureInfo t{};
    ASSERT_TRUE(FindTexture(nullptr, &t, "STARTAN3"));
    PatchRef p = TexturePatch(t.record, 0);
    const std::string patch = Name8(gPnames[p.patch].name);
    std::vector<uint8_t> lump;
    Put16(lump, 1), Put16(lump, 1), Put32(lump, 0), Put32(lump, 12);
    lump.insert(lump.end(), {0, 1, 0, 4, 0, 255});
    WadBuilder pwad;
    pwad.Add(patch.c_str(), lump);
    ASSERT_GT(OpenTestPwad(pwad.Write(dir + "NEWPATCH.WAD")), 0);
    std::vector<int> after = ComposeByEditor("STARTAN3", &w, &h);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[(size_t)p.originY * w + p.originX], 4);
    EXPECT_NE(after, before);
}

TEST_F(TextureBoxes, PicturesByNameSpecialBoxesAndTheFullCache)
{
    Canvas canvas(128, 128);
    // A 1-column sprite is trimmed to its one column and last row.
    EXPECT_GE(DrawPictureByName(nullptr, canvas.dc, 0, 0, 128, 128, "TROOA1", 1, PictureFill(), BOX_FILL), 0);
    // Without ZDoom extensions a name that is no picture is the bad picture.
    EXPECT_EQ(DrawSpecialTextureBox(nullptr, canvas.dc, 0, 0, 64, "NOSUCH"), 0);
    // With them a colour name fills the box in its colour, a '$' name is a
    // 3D floor box; other names are still not found.
    gZDoomActive = 1;
    gProject.zdoomBoomTypes = 1;
    Canvas red(64, 64), floor3d(64, 64);
    EXPECT_EQ(DrawSpecialTextureBox(nullptr, red.dc, 0, 0, 64, "#FF0000"), 1);
    EXPECT_EQ(DrawSpecialTextureBox(nullptr, floor3d.dc, 0, 0, 64, "$1A00000"), 1);
    EXPECT_EQ(DrawSpecialTextureBox(nullptr, canvas.dc, 0, 0, 64, "NOSUCH"), 0);
    gZDoomActive = 0;
    gProject.zdoomBoomTypes = 0;
    const uint32_t inside = red.At(8, 40);
    EXPECT_GT(inside >> 16 & 255, 150u) << std::hex << inside;
    EXPECT_LT(inside >> 8 & 255, 60u) << std::hex << inside;
    EXPECT_NE(floor3d.At(32, 24), floor3d.At(2, 2)) << "the 3D box picture";
    // With the cache full the picture is still drawn, read for that call.
    for (int i = 0; i < gPictureCacheCapacity; i++) {
        char name[9];
        std::snprintf(name, sizeof name, "NONE%04d", i);
        GetCachedPicture(name);
        if (gPictureCacheCount >= gPictureCacheCapacity)
            break;
    }
    for (int32_t i = 0; gPictureCacheCount < gPictureCacheCapacity && i < gMasterDirUsed; i++) {
        GetCachedPicture(Name8(gMasterDir->entries[i].name).c_str());
    }
    ASSERT_EQ(gPictureCacheCount, gPictureCacheCapacity);
    ASSERT_EQ(GetCachedPicture("POSSA1"), nullptr);
    Canvas sprite(128, 128);
    EXPECT_GE(DrawPictureByName(nullptr, sprite.dc, 0, 0, 128, 128, "POSSA1", 1, PictureFill(), BOX_FILL), 0);
    EXPECT_NE(sprite.At(64, 64), sprite.At(1, 1));
}

// A PWAD cut short on disk after its directory was read: no lump of it is
// taken as zeros. Its kind is a plain lump (the failed read told when asked
// for the user, quiet for a paint), the picture cache keeps no record of
// it, and the previews' flat and picture boxes show the bad picture, as for
// a picture whose header does not check out.
TEST_F(TextureBoxes, LumpsOfAFileCutShortAreNeverZeros)
{
    const std::vector<uint8_t> flat = MasterLumpBytes("FLOOR0_1"), picture = MasterLumpBytes("WALL00_1");
    ASSERT_EQ(flat.size(), 4096u);
    ASSERT_FALSE(picture.empty());
    const std::string path = WadBuilder().Add("CUTFLAT", flat).Add("CUTPIC", picture).Write(dir + "/CUT.WAD");
    ASSERT_GT(OpenTestPwad(path), 0);
    ASSERT_EQ(truncate(path.c_str(), 12 + 100), 0);  // the flat's first 100 bytes are left
    const WadEntry* cutFlat = FindLump(gMasterDir, "CUTFLAT", 0);
    const WadEntry* cutPicture = FindLump(gMasterDir, "CUTPIC", 0);
    ASSERT_TRUE(cutFlat && cutPicture);
    WadSlot slot{};
    ASSERT_TRUE(FetchWadSlot(&slot, cutFlat->ownerSlot));

    std::string lines;
    CaptureMessageWindow("I/O error", &lines);
    int32_t kind = -1;
    DetectLumpKind(slot.stream, cutFlat->offset, cutFlat->size, nullptr, &kind, nullptr, nullptr, "CUTFLAT");
    EXPECT_EQ(kind, LUMP_KIND_LUMP) << "never a flat by its size alone";
    EXPECT_NE(lines.find("The file ends before these bytes"), std::string::npos) << lines;
    kind = -1;
    DetectLumpKind(slot.stream, cutPicture->offset, cutPicture->size, nullptr, &kind, nullptr, nullptr, "CUTPIC",
                   LUMP_READ_QUIET);
    EXPECT_EQ(kind, LUMP_KIND_LUMP);
    EXPECT_EQ(GetCachedPicture("CUTPIC"), nullptr);
    EXPECT_EQ(HeadlessCountLog("dialog", "I/O error"), 1) << "the cache and the kind of a paint read quietly";

    // The bad picture as a header that does not check out draws it.
    const std::string badPath = dir + "/BAD.LMP";
    FILE* bad = fopen(badPath.c_str(), "w+b");
    ASSERT_NE(bad, nullptr);
    const std::vector<uint8_t> noHeader(100, 0xFF);
    fwrite(noHeader.data(), 1, noHeader.size(), bad);
    Canvas expected(64, 64), flatBox(64, 64), pictureBox(64, 64);
    ShowDoomPicture(expected.dc, 0, 0, 0, 64, 64, bad, 0, 100);
    fclose(bad);
    ShowDoomFLATex(flatBox.dc, 0, 0, 0, 64, 64, slot.stream, cutFlat->offset, cutFlat->size);
    ShowDoomPicture(pictureBox.dc, 0, 0, 0, 64, 64, slot.stream, cutPicture->offset, cutPicture->size);
    EXPECT_NE(expected.At(32, 32), expected.At(0, 0)) << "the bad picture is drawn";
    EXPECT_EQ(flatBox.fb.pixels, expected.fb.pixels);
    EXPECT_EQ(pictureBox.fb.pixels, expected.fb.pixels);
    EXPECT_EQ(HeadlessCountLog("dialog", "I/O error"), 1) << "a paint reads quietly";
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

TEST_F(TextureBoxes, BoxesWindowSavedAsPng)
{
    RegisterBoxesWindowClass();
    HWND window = CreateWindow("PictureBoxesTest", "Boxes", WS_OVERLAPPED | WS_VISIBLE, 0, 0, kBoxesWidth, kBoxesHeight,
                               nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    RECT client;
    GetClientRect(window, &client);
    SetWindowPos(window, nullptr, 0, 0, kBoxesWidth + (kBoxesWidth - client.right),
                 kBoxesHeight + (kBoxesHeight - client.bottom), SWP_NOMOVE | SWP_NOZORDER);
    UpdateWindow(window);
    ASSERT_EQ(SaveWindowPng(window, "boxes-headless.png"), 1);
    // The same boxes drawn into a framebuffer of their own are the same picture.
    Canvas canvas(kBoxesWidth, kBoxesHeight);
    PaintPictureBoxes(window, canvas.dc);
    Framebuffer saved;
    ASSERT_EQ(LoadFramebufferPng("boxes-headless.png", &saved), 1);
    EXPECT_EQ(saved.pixels, canvas.fb.pixels);
    DestroyWindow(window);
}

}  // namespace

namespace {

TEST_F(TextureBoxes, FitRuleAndMagnifiedDisplays)
{
    struct Case {
        int w, h, fw, fh;
    } cases[] = {{64, 128, 50, 100}, {128, 64, 100, 50}, {10, 10, 100, 100}, {0, 5, 0, 0}};
    for (const Case& c : cases) {
        int W, H;
        FitPictureInBox(c.w, c.h, 100, 100, &W, &H);
        EXPECT_EQ(W, c.fw);
        EXPECT_EQ(H, c.fh);
    }
    // A 64 x 64 flat at magnification 4 in a 200 x 200 box: magnification 3, at (4, 4).
    Canvas canvas(200, 200);
    gLastBlitRect = BlitRect{-1, 0, 0, 0};
    EXPECT_EQ(DisplayFlat(nullptr, canvas.dc, 1, 0, 0, 200, 200, nullptr, nullptr, nullptr, "FLOOR4_8", -1, 4, 0,
                          nullptr, 0, 1, 2),
              1);
    EXPECT_EQ(gLastBlitRect.left, 4);
    EXPECT_EQ(gLastBlitRect.top, 4);
    EXPECT_EQ(gLastBlitRect.width, 192);
    EXPECT_EQ(gLastBlitMagnify, 3);
    // Lumps of the main file only with the allow flag.
    EXPECT_EQ(DisplayFlat(nullptr, canvas.dc, 0, 0, 0, 200, 200, nullptr, nullptr, nullptr, "FLOOR4_8", -1, 1, 0,
                          nullptr, 0, 1, 2),
              0);
    EXPECT_EQ(DisplayTexture(nullptr, canvas.dc, 1, 0, 0, 200, 200, nullptr, nullptr, nullptr, "TROOA1", -1, 2, 0,
                             nullptr, 0, 1),
              1);
    EXPECT_EQ(gLastBlitMagnify, 2);
    // A picture whose header says 0 x 0, and one whose column offsets are outside: -2.
    std::vector<uint8_t> zero(20, 0), outside;
    Put16(outside, 1), Put16(outside, 1), Put32(outside, 0), Put32(outside, 500);
    outside.resize(20, 0);
    WadBuilder pwad;
    pwad.Add("ZEROPIC", zero).Add("OUTSIDE", outside);
    ASSERT_GT(OpenTestPwad(pwad.Write(dir + "BADPIC.WAD")), 0);
    for (const char* name : {"ZEROPIC", "OUTSIDE"})
        EXPECT_EQ(DisplayTexture(nullptr, canvas.dc, 1, 0, 0, 200, 200, nullptr, nullptr, nullptr, name, -1, 1, 0,
                                 nullptr, 0, 1),
                  -2)
            << name;
}

}  // namespace
