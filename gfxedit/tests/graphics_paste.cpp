// The graphics editor's import and paste on freedoom2's graphics: picture
// files and lumps brought into the image reader, the placement loop driven
// through the drawing window, the dialog "PasteLump", the selection tool,
// the keys that change the graphic, and files that lie about their sizes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "common/appstate.h"
#include "common/controldisplay.h"
#include "common/gdires.h"
#include "core/iwad.h"
#include "core/wad.h"
#include "gfxedit/gfxdoc.h"
#include "gfxedit/gfxeditor.h"
#include "gfxedit/gfxsave.h"
#include "gfxedit/gfxpaste.h"
#include "gfxedit/tests/gfx_fixture.h"
#include "pictures/lumpkinds.h"
#include "pictures/picdisplay.h"
#include "pictures/picfiles.h"
#include "pictures/piclumps.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "testsupport/picturefixture.h"

namespace {

void Pump()
{
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

// An 8-bit bottom-up BMP of the pixels with the 256 colours of rgb.
std::vector<uint8_t> Bmp8(const std::vector<uint8_t>& px, int w, int h, const std::vector<uint8_t>& rgb)
{
    const int stride = (w + 3) & ~3;
    std::vector<uint8_t> b{'B', 'M'};
    Put32(b, 1078 + (uint32_t)(stride * h));
    Put32(b, 0);
    Put32(b, 1078);
    Put32(b, 40);
    Put32(b, (uint32_t)w);
    Put32(b, (uint32_t)h);
    Put16(b, 1);
    Put16(b, 8);
    for (int i = 0; i < 6; i++)
        Put32(b, i == 4 || i == 5 ? 256 : 0);
    for (int i = 0; i < 256; i++)
        b.insert(b.end(), {rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i], 0});
    for (int y = h - 1; y >= 0; y--) {
        b.insert(b.end(), px.begin() + (size_t)y * w, px.begin() + (size_t)(y + 1) * w);
        b.insert(b.end(), (size_t)(stride - w), 0);
    }
    return b;
}

std::vector<uint8_t> GraphicPixels()
{
    int32_t w, h;
    if (!GetGraphicSize(&w, &h))
        return {};
    std::vector<uint8_t> out;
    for (int32_t y = 0; y < h; y++)
        out.insert(out.end(), gLoadedImageBits + (size_t)y * DibStride(w),
                   gLoadedImageBits + (size_t)y * DibStride(w) + w);
    return out;
}

class GraphicsPaste : public ::testing::Test {
protected:
    std::string dir, pwad;
    std::vector<uint8_t> w94, troo;  // the image pixels of W94_1 and TROOA1
    int w94w = 0, w94h = 0, troow = 0, trooh = 0;

    void SetUp() override
    {
        ResetGfxForTest(kFreedoom2);
        gDisplayConfig.transparentIndex = 251;
        gDisplayConfig.drawColorIndex = 4;
        gGfxMagnification = 1;
        gGfxAutoConvertBmp = 1;
        gPasteLumpName[0] = 0;
        dir = MakeTempDir();
        WadBuilder wad;
        for (const char* n : {"W94_1", "TROOA1"})
            wad.Add(n, MasterLumpBytes(n));
        wad.Add("BLANK", BlankPictureBytes(128, 128, 0, 0));
        wad.Add("AFTER", std::vector<uint8_t>(40, 0x5A));
        pwad = wad.Write(dir + "GFX.WAD");
        ASSERT_GE(OpenTestPwad(pwad), 1);
        for (auto [name, px, w, h] : {std::tuple{"W94_1", &w94, &w94w, &w94h}, {"TROOA1", &troo, &troow, &trooh}}) {
            std::vector<uint8_t> b = MasterLumpBytes(name);
            ASSERT_EQ(OpenGfxImage(name, b.data(), (int32_t)b.size(), LUMP_KIND_PIC), 1);
            *px = gGfxDoc.pixels;
            *w = gGfxDoc.width, *h = gGfxDoc.height;
            CloseEditedImage();
        }
        gGfxDoc = GfxDocument{};
    }
    void TearDown() override
    {
        if (gGfxEditorWindow)
            DestroyWindow(gGfxEditorWindow);
        FreeLoadedImage();
        CloseWads('A', 1, 0);
    }

    void Edit(const char* name, int m)
    {
        if (!gGfxEditorWindow)
            OpenGraphicsEditor(nullptr);
        HWND w = gGfxEditorWindow;
        SendMessage(w, WM_COMMAND, 1024, 0);
        HWND list = GetDlgItem(w, 1217);
        ASSERT_TRUE(list);
        int at = (int)SendMessage(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)name);
        ASSERT_GE(at, 0) << name;
        SendMessage(list, LB_SETCURSEL, (WPARAM)at, 0);
        SendMessage(w, WM_COMMAND, MAKEWPARAM(1217, LBN_SELCHANGE), (LPARAM)list);
        SendMessage(w, WM_COMMAND, 1044, 0);
        ASSERT_TRUE(gGfxDoc.imageOpen) << name;
        gGfxMagnification = m;
        SendMessage(gGfxDrawingWindow, WM_PAINT, 0, 0);
        SetFocus(gGfxEditorWindow);
    }
    // The screen point of image pixel (x, y) (its top-left corner).
    POINT At(int x, int y)
    {
        const int m = gGfxMagnification;
        return POINT{gGfxImageRect.left + m * x - gGfxScrollX, gGfxImageRect.top + m * y - gGfxScrollY};
    }
    void CtrlV()
    {
        HeadlessKeyDown(VK_CONTROL);
        HeadlessKey('V');
        HeadlessKeyUp(VK_CONTROL);
    }
    // The graphic placed with its corner on image pixel (x, y), stamped, and
    // Esc a while later (a stamp takes the input pending at its end).
    void StampAt(int x, int y)
    {
        POINT p = At(x, y);
        const int in = gGfxMagnification / 2;  // inside the magnified pixel
        HeadlessMouseMove(gGfxDrawingWindow, p.x + in, p.y + in);
        HeadlessClick(gGfxDrawingWindow, p.x + in, p.y + in, HEADLESS_LEFT);
        HeadlessWait(6000);
        HeadlessKey(VK_ESCAPE);
    }
};

// W94_1 as an 8-bit BMP in freedoom's colours, as a PCX and as a 24-bit BMP
// (both made by ImageMagick from it), imported with "Auto Convert BMP" at
// magnification 4 and stamped at the top-left of a picture the editor's
// "New Blank Texture" makes (128 x 128, its own PWAD added to the project):
// its pixels are W94_1's, and so are those of the lump "Save as" writes.
TEST_F(GraphicsPaste, ImportedPictureFilesStampTheirPixels)
{
    ASSERT_EQ(w94w, 128);
    ASSERT_EQ(w94h, 128);
    const std::string bmp = dir + "w94.bmp", pcx = dir + "w94.pcx", bmp24 = dir + "w94_24.bmp";
    WriteFile(bmp, Bmp8(w94, w94w, w94h, GamePaletteOf(kFreedoom2)));
    // ImageMagick is among the packages the machines install.
    ASSERT_EQ(std::system(("convert " + bmp + " " + pcx + " && convert " + bmp + " -type TrueColor BMP3:" + bmp24 +
                           " 2>/dev/null")
                              .c_str()),
              0);
    struct Case {
        std::string file;
        const char* what;
    } cases[] = {{bmp, "8-bit BMP"}, {pcx, "PCX"}, {bmp24, "24-bit BMP"}};
    int made = 0;
    for (const Case& c : cases) {
        const std::string blank = "BLANK" + std::to_string(++made);
        if (!gGfxEditorWindow)
            OpenGraphicsEditor(nullptr);
        AnswerMessageWindow("Flat Question", 2);  // No: a picture
        HeadlessAnswer("Input4", IDOK);           // the sizes offered: 128 x 128 at 0, 0
        HeadlessAnswerFile("Graphic PWAD", (dir + blank + ".WAD").c_str());
        HeadlessAnswerWith("Graphic Lump Name", [&blank](HWND input) {
            HeadlessSetEditText(input, 1248, blank.c_str());
            HeadlessClickControl(input, IDOK);
        });
        SendMessage(gGfxEditorWindow, WM_COMMAND, 1048, 0);
        Edit(blank.c_str(), 4);
        EXPECT_EQ(std::count(gGfxDoc.pixels.begin(), gGfxDoc.pixels.end(), 251), 128 * 128) << c.what;
        HeadlessAnswerFile("Select Image to Import", c.file.c_str());
        HeadlessKey('I');
        StampAt(0, 0);
        Pump();
        int32_t w, h;
        ASSERT_TRUE(GetGraphicSize(&w, &h)) << c.what;
        EXPECT_EQ(w, 4 * 128) << c.what;
        EXPECT_EQ(h, 4 * 128) << c.what;
        EXPECT_EQ(gGfxDoc.pixels, w94) << c.what;
        EXPECT_EQ(gGfxPasteActive, 0);
        // "Save as" NEWWALLn.WAD: its one lump decodes to W94_1's pixels.
        const std::string saved = dir + "NEWWALL" + std::to_string(made) + ".WAD";
        HeadlessAnswerFile("Graphic PWAD", saved.c_str());
        HeadlessAnswer("Graphic Lump Name", IDOK);
        HeadlessKey('A');
        Pump();
        std::ifstream in(saved, std::ios::binary);
        const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
        ASSERT_GT(file.size(), 28u) << c.what;
        const std::vector<uint8_t> lump(file.begin() + 12, file.end() - 16);
        ASSERT_EQ(OpenGfxImage("W", lump.data(), (int32_t)lump.size(), LUMP_KIND_PIC), 1);
        EXPECT_EQ(gGfxDoc.pixels, w94) << c.what;
        gGfxDoc.clean = 1;
        SendMessage(gGfxEditorWindow, WM_COMMAND, 1058, 0);
    }
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

// "Convert Textures" asks for the palette and "Import Direct" for the lump
// in dialogs centred over the editor, clear of its side panel.
TEST_F(GraphicsPaste, ConversionAndPasteDialogsOpenOverTheDrawingArea)
{
    Edit("W94_1", 2);
    RECT editor;
    GetWindowRect(gGfxEditorWindow, &editor);
    RECT shown[2] = {};
    HeadlessAnswerWith("PasteLump", [&](HWND dlg) {
        GetWindowRect(dlg, &shown[0]);
        HeadlessClickControl(dlg, IDCANCEL);
    });
    SendMessage(gGfxEditorWindow, WM_COMMAND, 1060, 0);
    Pump();
    SendMessage(gGfxEditorWindow, WM_COMMAND, 1056, 0);
    HeadlessAnswerWith("ColorCvt", [&](HWND dlg) {
        GetWindowRect(dlg, &shown[1]);
        EndDialog(dlg, 1024);
    });
    SendMessage(gGfxEditorWindow, WM_COMMAND, 1025, 0);
    Pump();
    for (const RECT& r : shown) {
        EXPECT_GT(r.left, 170) << "clear of the side panel";
        EXPECT_NEAR((r.left + r.right) / 2, (editor.left + editor.right) / 2, 1);
        EXPECT_NEAR((r.top + r.bottom) / 2, (editor.top + editor.bottom) / 2, 1);
    }
}

// "Import Direct" of TROOA1 stamped over W94_1 with a drawing colour other
// than the transparent one: only TROOA1's opaque pixels change the image,
// "Trans. Pixels" stays 0, and "Save" writes the picture in place with the
// next lump of the file unchanged.
TEST_F(GraphicsPaste, ImportDirectStampsOnlyTheOpaquePixels)
{
    Edit("W94_1", 2);
    HeadlessAnswerWith("PasteLump", [](HWND dlg) {
        UpdateWindow(GetDlgItem(dlg, 1280));
        HeadlessSetEditText(dlg, 167, "TROOA1");
        SetFocus(GetDlgItem(dlg, 167));
        HeadlessSetEditText(dlg, 167, "TROOA1");
        char name[16] = {};
        GetDlgItemText(dlg, 167, name, sizeof name);
        EXPECT_STREQ(gPasteLumpName, "TROOA1");
        UpdateWindow(GetDlgItem(dlg, 1280));
        HeadlessClickControl(dlg, 1024);
    });
    StampAt(3, 5);
    SendMessage(gGfxEditorWindow, WM_COMMAND, 1060, 0);
    Pump();
    int32_t w, h;
    ASSERT_TRUE(GetGraphicSize(&w, &h));
    EXPECT_EQ(w, 2 * troow);
    EXPECT_EQ(h, 2 * trooh);
    EXPECT_EQ(gGfxMagnification, 2);
    int opaque = 0;
    for (int y = 0; y < w94h; y++)
        for (int x = 0; x < w94w; x++) {
            const int tx = x - 3, ty = y - 5;
            const bool covered = tx >= 0 && ty >= 0 && tx < troow && ty < trooh;
            const int src = covered ? troo[(size_t)ty * troow + tx] : 251;
            const int want = covered && src != 251 ? src : w94[(size_t)y * w94w + x];
            opaque += covered && src != 251;
            ASSERT_EQ(gGfxDoc.pixels[(size_t)y * w94w + x], want) << x << "," << y;
        }
    EXPECT_GT(opaque, 100);
    EXPECT_EQ(gGfxDoc.transPixels, 0);
    const std::vector<uint8_t> before = MasterLumpBytes("AFTER");
    ASSERT_EQ(SaveImageInPlace(gGfxEditorWindow), 1);
    EXPECT_EQ(MasterLumpBytes("AFTER"), before);
    std::vector<uint8_t> saved = MasterLumpBytes("W94_1");
    ASSERT_EQ(OpenGfxImage("W94_1", saved.data(), (int32_t)saved.size(), LUMP_KIND_PIC), 1);
    EXPECT_EQ(GetImagePixel(0, 0) ? *GetImagePixel(0, 0) : -1, w94[0]);
}

// The placement's edge cases on a 64 x 64 flat at magnification 4.
TEST_F(GraphicsPaste, PlacementEdgeCases)
{
    struct Case {
        const char* what;
        int fill;              // the graphic's pixels: -1 a pattern, else one index
        int cornerX, cornerY;  // image pixel of the graphic's corner
        int escapeOnly;        // Esc before any click
    } cases[] = {
        {"inside", -1, 10, 20, 0},
        {"partly left of and above the image", -1, -5, -3, 0},
        {"all transparent", 251, 40, 40, 0},
        {"Esc", -1, 10, 20, 1},
    };
    WadBuilder wad;
    std::vector<uint8_t> flat(4096);
    for (size_t i = 0; i < flat.size(); i++)
        flat[i] = (uint8_t)(i * 7 % 200);
    wad.Add("F_START").Add("TESTFLAT", flat).Add("F_END");
    ASSERT_GE(OpenTestPwad(wad.Write(dir + "FLAT.WAD")), 1);
    for (const Case& c : cases) {
        Edit("TESTFLAT", 4);
        std::vector<uint8_t> before = gGfxDoc.pixels;
        const int undo = gGfxDoc.undoCount;
        // A 16 x 16 graphic at magnification 4.
        FreeLoadedImage();
        std::vector<uint8_t> g(16 * 16);
        for (size_t i = 0; i < g.size(); i++)
            g[i] = c.fill >= 0 ? (uint8_t)c.fill : (uint8_t)(i % 5 == 0 ? 251 : 210 + i % 7);
        std::vector<uint8_t> lump;
        Put16(lump, 16), Put16(lump, 16), Put16(lump, 0), Put16(lump, 0);
        for (int x = 0; x < 16; x++)
            Put32(lump, (uint32_t)(8 + 64 + x * 21));
        for (int x = 0; x < 16; x++) {
            lump.insert(lump.end(), {0, 16, 0});
            for (int y = 0; y < 16; y++)
                lump.push_back(g[(size_t)y * 16 + x]);
            lump.insert(lump.end(), {0, 255});
        }
        const std::string file = dir + "g.lmp";
        WriteFile(file, lump);
        // The loose lump uses the transparent index as a colour: the
        // reader warns.
        AnswerMessageWindow("Transparent used", 1);
        ASSERT_EQ(LoadImportFile(gGfxEditorWindow, file.c_str(), "", 4), 1);
        int32_t w, h;
        GetGraphicSize(&w, &h);
        ASSERT_EQ(w, 64);
        ASSERT_EQ(h, 64);
        CtrlV();
        if (c.escapeOnly) {
            POINT p = At(c.cornerX, c.cornerY);
            HeadlessMouseMove(gGfxDrawingWindow, p.x + 1, p.y + 1);
            HeadlessKey(VK_ESCAPE);
        } else {
            StampAt(c.cornerX, c.cornerY);
        }
        Pump();
        int written = 0;
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 64; x++) {
                const int gx = x - c.cornerX, gy = y - c.cornerY;
                const bool covered = !c.escapeOnly && gx >= 0 && gy >= 0 && gx < 16 && gy < 16;
                const int src = covered ? g[(size_t)gy * 16 + gx] : -1;
                const bool stamps = covered && (src != 251 || c.fill == 251);
                written += stamps;
                ASSERT_EQ(gGfxDoc.pixels[(size_t)y * 64 + x], stamps ? src : before[(size_t)y * 64 + x])
                    << c.what << " " << x << "," << y;
            }
        if (c.escapeOnly)
            EXPECT_EQ(gGfxDoc.undoCount, undo) << c.what;
        else
            EXPECT_EQ(gGfxDoc.undoCount - undo, (16 - std::max(0, -c.cornerX)) * (16 - std::max(0, -c.cornerY)))
                << c.what;
        // A raw image's bytes follow the stamp.
        EXPECT_EQ(std::vector<uint8_t>(gGfxDoc.lumpData.begin(), gGfxDoc.lumpData.begin() + 4096), gGfxDoc.pixels);
        gGfxDoc.clean = 1;
        SendMessage(gGfxEditorWindow, WM_COMMAND, 1058, 0);
    }
}

// The keys of the placement change the graphic, not the image.
TEST_F(GraphicsPaste, PlacementKeysChangeTheGraphic)
{
    Edit("W94_1", 1);
    gGfxPointerPixel = POINT{0, 0};
    *GetImagePixel(0, 0) = 37;
    gDisplayConfig.drawColorIndex = 112;
    const int picked = 37;
    struct Case {
        int key;
        std::vector<uint8_t> in;  // 4 x 2 graphic
        std::vector<uint8_t> out;
        int w, h;
    } cases[] = {
        {':', {0, 1, 2, 3, 4, 5, 6, 7}, {255, 0, 1, 2, 3, 4, 5, 6}, 4, 2},
        {';', {255, 1, 2, 3, 4, 5, 6, 7}, {0, 2, 3, 4, 5, 6, 7, 8}, 4, 2},
        {'X', {0, 1, 2, 3, 4, 5, 6, 7}, {3, 2, 1, 0, 7, 6, 5, 4}, 4, 2},
        {'Y', {0, 1, 2, 3, 4, 5, 6, 7}, {4, 5, 6, 7, 0, 1, 2, 3}, 4, 2},
        {'F', {0, 1, 2, 3, 4, 5, 6, 7}, {112, 112, 112, 112, 112, 112, 112, 112}, 4, 2},
        {'C', {(uint8_t)picked, 1, 2, 3, 4, 5, 6, (uint8_t)picked}, {112, 1, 2, 3, 4, 5, 6, 112}, 4, 2},
        {'[', {(uint8_t)picked, 1, 2, 3, 4, 5, 6, 7}, {(uint8_t)(picked + 1), 1, 2, 3, 4, 5, 6, 7}, 4, 2},
        {'\\', {1, 1, 2, 2, 1, 1, 2, 2}, {1, 2}, 2, 1},
    };
    for (const Case& c : cases) {
        FreeLoadedImage();
        uint8_t* bits = nullptr;
        gLoadedImageBitmap = CreatePictureDib(4, 2, &bits);
        gLoadedImageBits = bits;
        for (int y = 0; y < 2; y++)
            std::memcpy(bits + y * DibStride(4), &c.in[(size_t)y * 4], 4);
        const std::vector<uint8_t> image = gGfxDoc.pixels;
        EXPECT_EQ(ApplyPasteKey(gGfxEditorWindow, c.key, 1, 1, 251), 1) << (char)c.key;
        int32_t w, h;
        ASSERT_TRUE(GetGraphicSize(&w, &h));
        EXPECT_EQ(w, c.w) << (char)c.key;
        EXPECT_EQ(h, c.h) << (char)c.key;
        EXPECT_EQ(GraphicPixels(), c.out) << (char)c.key;
        EXPECT_EQ(gGfxDoc.pixels, image) << (char)c.key;
    }
    AnswerMessageWindow("Changes made", 1);
}

// The selection tool: a drag over the image makes its pixels the graphic,
// which is then placed and stamped elsewhere.
TEST_F(GraphicsPaste, SelectionIsPlacedAndStamped)
{
    Edit("W94_1", 2);
    HeadlessKey('R');
    Pump();
    EXPECT_EQ(gGfxTools[GFX_TOOL_SELECT], 1);
    POINT a = At(4, 6), b = At(12, 10);
    HeadlessMouseMove(gGfxDrawingWindow, a.x + 1, a.y + 1);
    HeadlessMouseDown(gGfxDrawingWindow, a.x + 1, a.y + 1, HEADLESS_LEFT);
    HeadlessMouseMove(gGfxDrawingWindow, a.x + 1, a.y + 1);
    HeadlessMouseMove(gGfxDrawingWindow, b.x + 1, b.y + 1);
    HeadlessMouseUp(gGfxDrawingWindow, b.x + 1, b.y + 1, HEADLESS_LEFT);
    StampAt(40, 50);
    Pump();
    int32_t w, h;
    ASSERT_TRUE(GetGraphicSize(&w, &h));
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 8; x++)
            ASSERT_EQ(*GetImagePixel(40 + x, 50 + y), w94[(size_t)(6 + y) * w94w + 4 + x]) << x << "," << y;
    EXPECT_EQ(*GetImagePixel(48, 50), w94[(size_t)50 * w94w + 48]);
    AnswerMessageWindow("Changes made", 1);
}

// Files that are not graphics, or lie about their sizes, load nothing and
// leave the image as it was; the messages are the reader's own.
TEST_F(GraphicsPaste, ImportRefusesWhatIsNotAGraphic)
{
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png.resize(200, 0);
    std::vector<uint8_t> bmpLies = Bmp8(std::vector<uint8_t>(16, 3), 4, 4, GamePaletteOf(kFreedoom2));
    bmpLies[18] = 0xFF, bmpLies[19] = 0x7F;  // width 32767
    std::vector<uint8_t> pcxLies(128 + 20 + 769, 0);
    pcxLies[0] = 10, pcxLies[1] = 5, pcxLies[2] = 1, pcxLies[3] = 8;
    pcxLies[8] = 0xFF, pcxLies[9] = 0x3F, pcxLies[10] = 0xFF, pcxLies[11] = 0x3F;  // 16384 x 16384
    pcxLies[128 + 20] = 12;
    WadBuilder w;
    w.Add("TROOA1", MasterLumpBytes("TROOA1"));
    std::vector<uint8_t> wadLies = w.Image();
    wadLies[8] = 0xF0, wadLies[9] = 0xFF, wadLies[10] = 0xFF, wadLies[11] = 0x00;  // directory past the end
    std::vector<uint8_t> wadBigLump = w.Image();
    const size_t dirAt = wadBigLump[8] | wadBigLump[9] << 8 | wadBigLump[10] << 16;
    wadBigLump[dirAt + 5] = 0x7F;  // the lump's size past the end
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* lump;
        const char* message;  // a message window expected, or null
        int box;              // 1: a message box
    } cases[] = {
        {"a.png", png, "", nullptr, 0},
        {"lies.bmp", bmpLies, "", "DIB Error reading file!", 1},
        {"lies.pcx", pcxLies, "", "Not Supported", 0},
        {"lies.wad", wadLies, "TROOA1", "Not a Graphic", 0},
        {"big.wad", wadBigLump, "TROOA1", "Not a Graphic", 0},
        {"none.wad", w.Image(), "NOSUCH", "Not a Graphic", 0},
    };
    Edit("W94_1", 2);
    for (const Case& c : cases) {
        const std::string path = dir + c.name;
        WriteFile(path, c.bytes);
        if (c.message && c.box)
            HeadlessAnswer(c.message, IDOK);
        else if (c.message)
            AnswerMessageWindow(c.message, 1);
        EXPECT_EQ(LoadImportFile(gGfxEditorWindow, path.c_str(), c.lump, 2), 0) << c.name;
        EXPECT_EQ(gGfxDoc.pixels, w94) << c.name;
        EXPECT_EQ(HeadlessUnusedAnswers(), 0) << c.name;
    }
    // The real lump of a WAD file is read.
    const std::string good = dir + "good.wad";
    WriteFile(good, w.Image());
    EXPECT_TRUE(ImportLumpFromWad(gGfxEditorWindow, good.c_str(), "trooa1", 1));
    EXPECT_EQ(GraphicPixels(), troo);
    // Nothing in the reader: "Nothing to Paste!".
    FreeLoadedImage();
    AnswerMessageWindow("Paste", 1);
    CtrlV();
    Pump();
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    EXPECT_EQ(gGfxDoc.pixels, w94);
}

}  // namespace

namespace {

// The picture list's "Gray Scale" and "Reset Palette" change the display
// palette and put it back.
TEST_F(GraphicsPaste, GrayScaleAndResetPalette)
{
    OpenGraphicsEditor(nullptr);
    HWND w = gGfxEditorWindow;
    SendMessage(w, WM_COMMAND, 1024, 0);
    SendMessage(w, WM_COMMAND, 1047, 0);
    for (int i : {0, 100, 255}) {
        EXPECT_EQ(gPaletteQuads[i].rgbRed, i);
        EXPECT_EQ(gPaletteQuads[i].rgbBlue, i);
    }
    // The game palette again: index 176 is one of its reds.
    SendMessage(w, WM_COMMAND, 16753, 0);
    EXPECT_GT(gPaletteQuads[176].rgbRed, 2 * gPaletteQuads[176].rgbGreen);
}

}  // namespace

namespace {

// "Convert Textures" with a palette file in which every colour is the game
// palette's next one: the list holds the PWAD's pictures only, a selection
// shows the lump, and "Save all" writes every picture with each post pixel
// mapped and the rest of the file as it was.
TEST_F(GraphicsPaste, ConversionPanelConvertsAndSavesAllPictures)
{
    std::vector<uint8_t> game = GamePaletteOf(kFreedoom2), shifted(768);
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++)
            shifted[3 * i + c] = game[3 * ((i + 1) % 256) + c];
    const std::string pac = dir + "NEXT.PAC";
    WriteFile(pac, shifted);
    OpenGraphicsEditor(nullptr);
    HWND w = gGfxEditorWindow;
    HeadlessAnswer("ColorCvt", 1029);
    HeadlessAnswerFile("User Palette file", pac.c_str());
    SendMessage(w, WM_COMMAND, 1025, 0);
    Pump();
    EXPECT_EQ(gGfxPanelMode, 2);
    HWND list = GetDlgItem(w, 1216);
    ASSERT_TRUE(list);
    std::vector<std::string> names;
    for (int i = 0, n = (int)SendMessage(list, LB_GETCOUNT, 0, 0); i < n; i++) {
        char t[16] = {};
        SendMessage(list, LB_GETTEXT, (WPARAM)i, (LPARAM)t);
        names.push_back(t);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"BLANK", "TROOA1", "W94_1"}));
    EXPECT_NE(std::string(gGfxStatusText).find("128 x 128"), std::string::npos) << gGfxStatusText;
    // The map the palette file gave.
    const std::vector<uint8_t> map(gImportColorMap, gImportColorMap + 256);
    const std::vector<uint8_t> after = MasterLumpBytes("AFTER");
    const std::vector<uint8_t> old = MasterLumpBytes("W94_1");
    HeadlessAnswer("Do you want to make a copy", IDNO);
    AnswerMessageWindow("Conversion Done", 1);
    SendMessage(w, WM_COMMAND, 1037, 0);
    Pump();
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    const std::vector<uint8_t> now = MasterLumpBytes("W94_1");
    ASSERT_EQ(now.size(), old.size());
    // Header and column table unchanged; every post byte mapped.
    EXPECT_TRUE(std::equal(old.begin(), old.begin() + 8 + 4 * 128, now.begin()));
    ASSERT_EQ(OpenGfxImage("OLD", old.data(), (int32_t)old.size(), LUMP_KIND_PIC), 1);
    const std::vector<uint8_t> oldPixels = gGfxDoc.pixels;
    ASSERT_EQ(OpenGfxImage("NEW", now.data(), (int32_t)now.size(), LUMP_KIND_PIC), 1);
    for (size_t i = 0; i < oldPixels.size(); i++)
        ASSERT_EQ(gGfxDoc.pixels[i], map[oldPixels[i]]) << i;
    CloseEditedImage();
    EXPECT_EQ(MasterLumpBytes("AFTER"), after);
    // The right button leaves the panel and the editor.
    HeadlessMouseDown(w, 100, 10, HEADLESS_RIGHT);
    Pump();
    EXPECT_FALSE(gGfxEditorWindow);
}

}  // namespace

namespace {

// A key during the placement changes the graphic before it is stamped: X
// mirrors it, backslash halves it.
TEST_F(GraphicsPaste, KeysDuringThePlacementChangeWhatIsStamped)
{
    Edit("W94_1", 1);
    struct Case {
        int key;
        std::vector<uint8_t> row0;  // the stamped first row
    } cases[] = {{'X', {4, 3, 2, 1}}, {VK_OEM_5, {1, 3}}};
    for (const Case& c : cases) {
        FreeLoadedImage();
        uint8_t* bits = nullptr;
        gLoadedImageBitmap = CreatePictureDib(4, 2, &bits);
        gLoadedImageBits = bits;
        const uint8_t rows[2][4] = {{1, 2, 3, 4}, {1, 2, 3, 4}};
        for (int y = 0; y < 2; y++)
            std::memcpy(bits + y * DibStride(4), rows[y], 4);
        CtrlV();
        POINT p = At(10, 10);
        HeadlessMouseMove(gGfxDrawingWindow, p.x, p.y);
        HeadlessKey(c.key);
        StampAt(10, 10);
        Pump();
        for (size_t i = 0; i < c.row0.size(); i++)
            EXPECT_EQ(*GetImagePixel(10 + (int)i, 10), c.row0[i]) << c.key << " " << i;
    }
    AnswerMessageWindow("Changes made", 1);
}

}  // namespace
