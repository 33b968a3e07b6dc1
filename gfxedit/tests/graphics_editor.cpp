// The graphics editor on a PWAD of freedoom2's graphics: the lists of
// "DRAWing mode", EDIT, painting through the drawing window, the pixel
// routines and their undo, the magnified view, "Save" and "Save as".
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/appstate.h"
#include "common/controldisplay.h"
#include "common/gdires.h"
#include "common/msgdialog.h"
#include "core/iwad.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "gfxedit/gfxdoc.h"
#include "gfxedit/gfximageops.h"
#include "gfxedit/gfxeditor.h"
#include "gfxedit/gfxsave.h"
#include "gfxedit/tests/gfx_fixture.h"
#include "mapview/palette.h"
#include "pictures/lumpkinds.h"
#include "pictures/piclumps.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/snapshot.h"
#include "platform/scrollbar.h"
#include "testsupport/picturefixture.h"

namespace {

std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct DiskLump {
    std::string name;
    int32_t offset, size;
};

std::vector<DiskLump> ReadDirectory(const std::vector<uint8_t>& f)
{
    std::vector<DiskLump> out;
    int32_t n = (int32_t)LeU32(f.data() + 4), dir = (int32_t)LeU32(f.data() + 8);
    for (int32_t i = 0; i < n; i++) {
        const uint8_t* e = f.data() + dir + 16 * i;
        out.push_back({std::string((const char*)e + 8, strnlen((const char*)e + 8, 8)), (int32_t)LeU32(e),
                       (int32_t)LeU32(e + 4)});
    }
    return out;
}

std::vector<uint8_t> LumpOf(const std::vector<uint8_t>& f, const std::string& name)
{
    for (const DiskLump& l : ReadDirectory(f))
        if (l.name == name)
            return std::vector<uint8_t>(f.begin() + l.offset, f.begin() + l.offset + l.size);
    return {};
}

// An independent decoding of a Doom picture: width, height, offsets and
// pixels (-1 where no post covers the pixel).
struct Decoded {
    int w = 0, h = 0, left = 0, top = 0;
    std::vector<int> px;
};
Decoded DecodeIndependently(const std::vector<uint8_t>& b)
{
    Decoded d;
    d.w = LeI16(b.data());
    d.h = LeI16(b.data() + 2);
    d.left = LeI16(b.data() + 4);
    d.top = LeI16(b.data() + 6);
    d.px.assign((size_t)d.w * d.h, -1);
    for (int x = 0; x < d.w; x++) {
        size_t at = LeU32(b.data() + 8 + 4 * x);
        int row = -1;
        while (at < b.size() && b[at] != 255) {
            int top = b[at], len = b[at + 1];
            row = (row >= 0 && top <= row) ? row + top : top;
            for (int i = 0; i < len; i++)
                if (row + i < d.h)
                    d.px[(size_t)(row + i) * d.w + x] = b[at + 3 + i];
            at += 4 + len;
        }
    }
    return d;
}

// Answers the next message window with that title by its first button and
// keeps its lines, one a line.
void AnswerMessageWindowKeepingLines(const char* title, std::string* lines)
{
    HeadlessAnswerWith(title, [lines](HWND dlg) {
        auto* p = reinterpret_cast<MessageWindowParams*>(GetWindowLongPtr(dlg, DWLP_USER));
        for (int i = 0; p && i < p->lineCount && p->lines[i].text; i++)
            *lines += std::string(p->lines[i].text) + "\n";
        EndDialog(dlg, 1);
    });
}

void Pump()
{
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

class GraphicsEditor : public ::testing::Test {
protected:
    std::string dir, pwad;
    std::vector<uint8_t> iwad;
    std::vector<std::string> flats;

    void SetUp() override
    {
        ResetGfxForTest(kFreedoom2);
        gDisplayConfig.transparentIndex = 251;
        gDisplayConfig.drawColorIndex = 4;
        gGfxMagnification = 1;
        gGfxLineMode = 1;
        dir = MakeTempDir();
        iwad = FileBytes(kFreedoom2);
        WadBuilder wad;
        for (const char* n : {"W94_1", "TROOA1", "VILEU0", "TITLEPIC"})
            wad.Add(n, LumpOf(iwad, n));
        bool inside = false;
        for (const DiskLump& l : ReadDirectory(iwad)) {
            if (l.name == "F_END" || flats.size() == 4)
                break;
            if (inside && l.size == 4096) {
                flats.push_back(l.name);
                wad.Add(l.name, LumpOf(iwad, l.name));
            }
            inside |= l.name == "F_START";
        }
        std::vector<uint8_t> screen(64000);
        for (size_t i = 0; i < screen.size(); i++)
            screen[i] = (uint8_t)(i % 251);
        wad.Add("RAWSCRN", screen);
        wad.Add("AFTER", std::vector<uint8_t>(40, 0x5A));
        pwad = wad.Write(dir + "GFX.WAD");
        ASSERT_GE(OpenTestPwad(pwad), 1);
    }
    void TearDown() override
    {
        if (gGfxEditorWindow)
            DestroyWindow(gGfxEditorWindow);
        CloseWads('A', 1, 0);
    }

    HWND Open()
    {
        OpenGraphicsEditor(nullptr);
        EXPECT_TRUE(gGfxEditorWindow);
        return gGfxEditorWindow;
    }
    // DRAWing mode, the lump chosen in the list.
    void Choose(const char* name)
    {
        HWND w = gGfxEditorWindow ? gGfxEditorWindow : Open();
        SendMessage(w, WM_COMMAND, 1024, 0);
        HWND list = GetDlgItem(w, 1217);
        ASSERT_TRUE(list);
        int at = (int)SendMessage(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)name);
        ASSERT_GE(at, 0) << name;
        SendMessage(list, LB_SETCURSEL, (WPARAM)at, 0);
        SendMessage(w, WM_COMMAND, MAKEWPARAM(1217, LBN_SELCHANGE), (LPARAM)list);
    }
    // Then EDIT.
    void Edit(const char* name)
    {
        Choose(name);
        SendMessage(gGfxEditorWindow, WM_COMMAND, 1044, 0);
        ASSERT_TRUE(gGfxDoc.imageOpen) << name;
    }
    // W94_1 opened, and the first of its pixels that a post holds drawn in
    // colour 100; that pixel.
    void DrawIntoW94(int* px, int* py)
    {
        Edit("W94_1");
        gDisplayConfig.drawColorIndex = 100;
        *px = -1;
        for (int y = 0; y < gGfxDoc.height && *px < 0; y++)
            for (int x = 0; x < gGfxDoc.width && *px < 0; x++)
                if (FindLumpPixel(x, y))
                    *px = x, *py = y;
        ASSERT_GE(*px, 0);
        PlotLinePixel(*px, *py);
    }
    // after holds want's bytes outside W94_1 (where want's directory puts
    // it), and W94_1 decodes as `original`'s with pixel (px, py) drawn.
    static void ExpectOnlyThePixelSaved(const std::vector<uint8_t>& after, const std::vector<uint8_t>& want,
                                        const std::vector<uint8_t>& original, int px, int py)
    {
        ASSERT_EQ(after.size(), want.size());
        DiskLump at{};
        for (const DiskLump& l : ReadDirectory(want))
            if (l.name == "W94_1")
                at = l;
        for (size_t i = 0; i < want.size(); i++) {
            if (i < (size_t)at.offset || i >= (size_t)(at.offset + at.size)) {
                ASSERT_EQ(want[i], after[i]) << i;
            }
        }
        Decoded was = DecodeIndependently(LumpOf(original, "W94_1"));
        Decoded d = DecodeIndependently(LumpOf(after, "W94_1"));
        was.px[(size_t)py * was.w + px] = 100;
        EXPECT_EQ(d.px, was.px);
        EXPECT_EQ(d.left, was.left);
    }
    std::vector<std::string> ListTexts()
    {
        HWND list = GetDlgItem(gGfxEditorWindow, 1217);
        std::vector<std::string> out;
        int n = (int)SendMessage(list, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; i++) {
            char t[64] = {};
            SendMessage(list, LB_GETTEXT, (WPARAM)i, (LPARAM)t);
            out.push_back(t);
        }
        return out;
    }
};

TEST_F(GraphicsEditor, DrawingModeListsThePwadsPicturesAndFlatsOnly)
{
    Open();
    SendMessage(gGfxEditorWindow, WM_COMMAND, 1024, 0);
    std::vector<std::string> want = {"= Start Text =", "TITLEPIC",       "TROOA1",        "VILEU0",
                                     "W94_1",          "= End Text   =", "= ========= =", "= Start Flat ="};
    std::vector<std::string> sortedFlats = flats;
    sortedFlats.push_back("RAWSCRN");
    std::sort(sortedFlats.begin(), sortedFlats.end());
    want.insert(want.end(), sortedFlats.begin(), sortedFlats.end());
    want.push_back("= End Flat   =");
    EXPECT_EQ(ListTexts(), want);
    // A separator clears the name, so EDIT does nothing.
    HWND list = GetDlgItem(gGfxEditorWindow, 1217);
    SendMessage(list, LB_SETCURSEL, 0, 0);
    SendMessage(gGfxEditorWindow, WM_COMMAND, MAKEWPARAM(1217, LBN_SELCHANGE), (LPARAM)list);
    EXPECT_STREQ(gGfxLumpName, "");
    SendMessage(gGfxEditorWindow, WM_COMMAND, 1044, 0);
    EXPECT_FALSE(gGfxDoc.imageOpen);
}

TEST_F(GraphicsEditor, LinePixelsFollowTheSlopeRule)
{
    Edit("W94_1");
    struct Case {
        int x0, y0, x1, y1;
        std::vector<std::pair<int, int>> pixels;
    } cases[] = {
        {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}}},
        {0, 0, 1, 3, {{0, 0}, {0, 1}, {0, 2}, {1, 3}}},
        {3, 4, 3, 1, {{3, 1}, {3, 2}, {3, 3}, {3, 4}}},
        {6, 2, 2, 2, {{2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}}},
    };
    for (const Case& c : cases) {
        std::fill(gGfxDoc.pixels.begin(), gGfxDoc.pixels.end(), 0);
        gDisplayConfig.drawColorIndex = 9;
        PlotImageLine(c.x0, c.y0, c.x1, c.y1);
        std::vector<std::pair<int, int>> set;
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++)
                if (*GetImagePixel(x, y) == 9)
                    set.push_back({x, y});
        std::sort(set.begin(), set.end(),
                  [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
        auto want = c.pixels;
        std::sort(want.begin(), want.end(),
                  [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
        EXPECT_EQ(set, want) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
    }
}

TEST_F(GraphicsEditor, DrawingIntoPostsAndGapsOfAPicture)
{
    Edit("TROOA1");
    // A pixel inside a post and one in a transparent gap.
    int postX = -1, postY = -1, gapX = -1, gapY = -1;
    for (int y = 0; y < gGfxDoc.height; y++)
        for (int x = 0; x < gGfxDoc.width; x++) {
            if (FindLumpPixel(x, y) && postX < 0)
                postX = x, postY = y;
            if (!FindLumpPixel(x, y) && gapX < 0)
                gapX = x, gapY = y;
        }
    ASSERT_GE(postX, 0);
    ASSERT_GE(gapX, 0);
    gDisplayConfig.drawColorIndex = 112;
    PlotLinePixel(postX, postY);
    EXPECT_EQ(gGfxDoc.transPixels, 0);
    EXPECT_EQ(*FindLumpPixel(postX, postY), 112);
    EXPECT_EQ(gGfxDoc.clean, 0);
    gDisplayConfig.drawColorIndex = 251;  // the transparent index inside a post
    PlotLinePixel(postX, postY);
    EXPECT_EQ(gGfxDoc.transPixels, 1);

    // From a clean start, a pixel in a gap.
    std::vector<uint8_t> lump = LumpOf(iwad, "TROOA1");
    ASSERT_EQ(OpenGfxImage("TROOA1", lump.data(), (int32_t)lump.size(), 3), 1);
    gDisplayConfig.drawColorIndex = 112;
    PlotLinePixel(gapX, gapY);
    EXPECT_EQ(gGfxDoc.transPixels, 1);
    EXPECT_EQ(gGfxDoc.lumpData, lump);
    AnswerMessageWindow("Changes made", 1);
}

TEST_F(GraphicsEditor, UndoBufferDropsItsOldestFifthWhenFull)
{
    Edit("TITLEPIC");
    for (int i = 0; i < 20001; i++) {
        gDisplayConfig.drawColorIndex = (uint16_t)(i % 200);
        PlotLinePixel(i % 320, i / 320);
    }
    EXPECT_EQ(gGfxDoc.undoCount, 16001);
    // Undoing all takes back the newest 16001 changes only.
    std::vector<uint8_t> before = gGfxDoc.imageBackup;
    while (UndoPixel()) { }
    for (int i = 0; i < 20001; i++)
        ASSERT_EQ(*GetImagePixel(i % 320, i / 320), i < 4000 ? i % 200 : before[(size_t)i]) << i;
    AnswerMessageWindow("Changes made", 1);
}

TEST_F(GraphicsEditor, SnapshotKeysCopyAndRestore)
{
    HWND w = Open();
    Edit("W94_1");
    std::vector<uint8_t> saved = gGfxDoc.pixels;
    gDisplayConfig.drawColorIndex = 3;
    PlotImageLine(0, 0, 10, 0);
    // Ctrl+Z right after drawing: back to the saved state, clean.
    gCtrlDown = 0x8000;
    SendMessage(w, WM_KEYDOWN, 'Z', 1);
    EXPECT_EQ(gGfxDoc.pixels, saved);
    EXPECT_EQ(gGfxDoc.clean, 1);
    EXPECT_EQ(gGfxDoc.undoCount, 0);
    // After Ctrl+C the snapshot comes back and the image stays changed.
    gCtrlDown = 0;
    PlotImageLine(0, 1, 10, 1);
    std::vector<uint8_t> snap = gGfxDoc.pixels;
    gCtrlDown = 0x8000;
    SendMessage(w, WM_KEYDOWN, 'C', 1);
    EXPECT_STREQ(gGfxStatusText, "Image Copied to Undo Buffer - Control-Z to RESTORE");
    gCtrlDown = 0;
    PlotImageLine(0, 2, 10, 2);
    gCtrlDown = 0x8000;
    SendMessage(w, WM_KEYDOWN, 'Z', 1);
    gCtrlDown = 0;
    EXPECT_EQ(gGfxDoc.pixels, snap);
    EXPECT_EQ(gGfxDoc.clean, 0);
    AnswerMessageWindow("Changes made", 1);
}

TEST_F(GraphicsEditor, FillAndCircle)
{
    Edit(flats[0].c_str());
    // Filling with the colour under the pointer changes nothing, keeps undo.
    gDisplayConfig.drawColorIndex = 5;
    PlotLinePixel(1, 1);
    gDisplayConfig.drawColorIndex = *GetImagePixel(30, 30);
    std::vector<uint8_t> before = gGfxDoc.pixels;
    EXPECT_EQ(FillImageArea(30, 30), 0);
    EXPECT_EQ(gGfxDoc.pixels, before);
    EXPECT_EQ(gGfxDoc.undoCount, 1);
    // A fill of a uniform image reaches every pixel and ends pixel undo.
    std::fill(gGfxDoc.pixels.begin(), gGfxDoc.pixels.end(), 7);
    gDisplayConfig.drawColorIndex = 8;
    EXPECT_EQ(FillImageArea(10, 10), 1);
    EXPECT_EQ(std::count(gGfxDoc.pixels.begin(), gGfxDoc.pixels.end(), 8), 64 * 64);
    EXPECT_EQ(gGfxDoc.undoCount, 0);
    EXPECT_EQ(gGfxDoc.wholeImageChanged, 1);
    // Circles: an outline of radius 10 touches its four extremes; a filled
    // one covers its centre; pixels outside the image are skipped.
    std::vector<uint8_t> img(64 * 64, 0);
    DrawCircleInImage(img.data(), 64, 64, 32, 32, 10, 1, 0);
    EXPECT_EQ(img[32 * 64 + 42], 1);
    EXPECT_EQ(img[32 * 64 + 32], 0);
    DrawCircleInImage(img.data(), 64, 64, 32, 32, 10, 2, 1);
    EXPECT_EQ(img[32 * 64 + 32], 2);
    DrawCircleInImage(img.data(), 64, 64, 2, 2, 30, 3, 0);  // mostly outside
    DrawCircleInImage(img.data(), 64, 64, 2, 2, 0, 3, 1);   // radius 0: nothing
    AnswerMessageWindow("Changes made", 1);
}

TEST_F(GraphicsEditor, MagnifiedViewRangesAndZoomLimits)
{
    Edit("TITLEPIC");
    EXPECT_EQ(gGfxDoc.width, 320);
    gGfxDrawingClient = {0, 0, 1000, 700};
    ComputeScrollRanges(8);
    EXPECT_EQ(gGfxScrollRangeX, 1560);
    EXPECT_EQ(gGfxScrollRangeY, 904);
    gGfxMagnification = 8;
    // SB_THUMBTRACK does nothing; SB_THUMBPOSITION rounds up to whole pixels.
    EXPECT_EQ(ScrollDrawingWindow(nullptr, 0, SB_THUMBTRACK, 100), 0);
    EXPECT_EQ(ScrollDrawingWindow(nullptr, 0, SB_THUMBPOSITION, 101), 104);
    EXPECT_EQ(gGfxScrollX % 8, 0);
    EXPECT_EQ(ScrollDrawingWindow(nullptr, 0, kGfxScrollByDelta, 100000), 1560 - 104);
    EXPECT_EQ(ScrollDrawingWindow(nullptr, 0, kGfxScrollByDelta, -100000), -1560);
    gGfxMagnification = 1;
    ZoomAtPointer(0);
    EXPECT_EQ(gGfxMagnification, 1);
    gGfxMagnification = 32;
    ZoomAtPointer(1);
    EXPECT_EQ(gGfxMagnification, 32);
    // A 64 x 64 flat at 3 in a larger window: centred, no scrolling.
    Edit(flats[1].c_str());
    gGfxDrawingClient = {0, 0, 1000, 700};
    gGfxMagnification = 3;
    ASSERT_EQ(MagDib(gGfxDrawingWindow, 3, 251), 1);
    EXPECT_EQ(gGfxScrollRangeX, 0);
    EXPECT_EQ(gGfxScrollRangeY, 0);
    EXPECT_EQ(gGfxImageRect.left, 500 - 96);
    EXPECT_EQ(gGfxImageRect.top, 350 - 96);
}

TEST_F(GraphicsEditor, StrokeThroughTheDrawingWindowAndUndoKey)
{
    Edit(flats[0].c_str());
    gGfxMagnification = 4;
    SendMessage(gGfxDrawingWindow, WM_PAINT, 0, 0);
    const int L = gGfxImageRect.left, T = gGfxImageRect.top;
    std::vector<uint8_t> before = gGfxDoc.pixels;
    gDisplayConfig.drawColorIndex = 200;
    HeadlessMouseMove(gGfxDrawingWindow, L + 1, T + 1);
    HeadlessMouseDown(gGfxDrawingWindow, L + 1, T + 1, HEADLESS_LEFT);
    HeadlessMouseMove(gGfxDrawingWindow, L + 4 * 5 + 1, T + 4 * 2 + 1);
    HeadlessMouseUp(gGfxDrawingWindow, L + 4 * 5 + 1, T + 4 * 2 + 1, HEADLESS_LEFT);
    Pump();
    for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}})
        EXPECT_EQ(*GetImagePixel(x, y), 200) << x << "," << y;
    // The raw lump bytes follow the image.
    EXPECT_EQ(gGfxDoc.lumpData[2 * 64 + 5], 200);
    EXPECT_EQ(gGfxDoc.undoCount, 6);
    SaveWindowPng(gGfxEditorWindow, (dir + "stroke.png").c_str());
    SaveWindowPng(gGfxDrawingWindow, (dir + "drawing.png").c_str());
    SendMessage(gGfxEditorWindow, WM_KEYDOWN, 'U', 6);
    EXPECT_EQ(gGfxDoc.pixels, before);
    AnswerMessageWindow("Changes made", 1);
}

TEST_F(GraphicsEditor, SaveInPlaceKeepsOtherBytesAndRefusesWhatItCannotWrite)
{
    std::vector<uint8_t> file = FileBytes(pwad);
    int px = -1, py = -1;
    DrawIntoW94(&px, &py);
    HeadlessAnswer("", IDOK);  // the completion message
    SendMessage(gGfxEditorWindow, WM_COMMAND, 1061, 0);
    std::vector<uint8_t> after = FileBytes(pwad);
    // Only the lump's bytes may change, and of its pixels only the one drawn.
    ExpectOnlyThePixelSaved(after, file, file, px, py);
    EXPECT_EQ(gGfxDoc.clean, 1);
    EXPECT_EQ(LumpOf(after, "AFTER"), std::vector<uint8_t>(40, 0x5A));
}

// The PWAD rewritten by another program while W94_1 is open with a stroke
// drawn: "Save" writes where the file's directory puts the picture now, or
// refuses with a message and writes nothing.
struct RewriteCase {
    const char* what;
    void (*rewrite)(std::vector<WadBuilder::Lump>& lumps, size_t w94);
    const char* refusal;  // null: written
};
const RewriteCase kRewriteCases[] = {
    {"a lump of 1,000 bytes now before it",
     [](std::vector<WadBuilder::Lump>& l, size_t w94) {
         l.insert(l.begin() + (long)w94, {"BEFORE", std::vector<uint8_t>(1000, 0x77)});
     },
     nullptr},
    {"taken out", [](std::vector<WadBuilder::Lump>& l, size_t w94) { l.erase(l.begin() + (long)w94); },
     "W94_1 is no longer in"},
    {"grown by 8 bytes",
     [](std::vector<WadBuilder::Lump>& l, size_t w94) { l[w94].bytes.resize(l[w94].bytes.size() + 8); }, "now holds"},
    {"moved and copied",
     [](std::vector<WadBuilder::Lump>& l, size_t w94) {
         l.push_back(l[w94]);
         l.insert(l.begin() + (long)w94, {"BEFORE", std::vector<uint8_t>(1000, 0x77)});
     },
     "which now holds 2 lumps of that name"},
};

class GraphicsEditorRewritten : public GraphicsEditor, public ::testing::WithParamInterface<RewriteCase> {
protected:
    // The PWAD, which held original, as the other program writes it.
    std::vector<uint8_t> Rewrite(const std::vector<uint8_t>& original)
    {
        std::vector<WadBuilder::Lump> lumps;
        size_t w94 = 0;
        for (const DiskLump& l : ReadDirectory(original)) {
            if (l.name == "W94_1")
                w94 = lumps.size();
            lumps.push_back({l.name, LumpOf(original, l.name)});
        }
        GetParam().rewrite(lumps, w94);
        WadBuilder other;
        other.lumps = lumps;
        other.Write(pwad);
        return FileBytes(pwad);
    }
};

TEST_P(GraphicsEditorRewritten, SaveWritesWhereThePictureIsNowOrNothing)
{
    const RewriteCase& c = GetParam();
    const std::vector<uint8_t> original = FileBytes(pwad);
    int px = -1, py = -1;
    DrawIntoW94(&px, &py);
    const std::vector<uint8_t> rewritten = Rewrite(original);
    HeadlessAnswer("", IDOK);  // the completion message, or the refusal
    SendMessage(gGfxEditorWindow, WM_COMMAND, 1061, 0);
    const std::vector<uint8_t> after = FileBytes(pwad);
    ASSERT_EQ(after.size(), rewritten.size());
    if (c.refusal) {
        EXPECT_EQ(after, rewritten);
        EXPECT_EQ(HeadlessCountLog("message", c.refusal), 1);
        EXPECT_EQ(HeadlessCountLog("message", pwad.c_str()), 1) << "the message names the file";
        EXPECT_EQ(gGfxDoc.clean, 0) << "the drawing is still unsaved";
        return;
    }
    ExpectOnlyThePixelSaved(after, rewritten, original, px, py);
    EXPECT_EQ(gGfxDoc.clean, 1);
}

// "Change Size" of W94_1 chosen before the rewrite: the dialog shows the
// picture's own size, read where the file holds it now, and new offsets go
// there; a picture gone, of another size or doubled is refused with a
// message naming it before the dialog, and the file stays as it is.
TEST_P(GraphicsEditorRewritten, ChangeSizeReadsThePictureWhereItIsNowOrNothing)
{
    const RewriteCase& c = GetParam();
    const std::vector<uint8_t> original = FileBytes(pwad);
    const std::vector<uint8_t> picture = LumpOf(original, "W94_1");
    Choose("W94_1");
    std::vector<uint8_t> want = Rewrite(original);
    std::string shown;
    if (c.refusal) {
        HeadlessAnswer(c.refusal, IDOK);
    } else {
        HeadlessAnswerWith("Input4", [&](HWND dlg) {
            shown = std::to_string(GetDlgItemInt(dlg, 1248, nullptr, 1)) + " x " +
                    std::to_string(GetDlgItemInt(dlg, 1249, nullptr, 1));
            HeadlessSetEditText(dlg, 1250, "-7");
            HeadlessSetEditText(dlg, 1251, "300");
            HeadlessClickControl(dlg, IDOK);
        });
        DiskLump now{};
        for (const DiskLump& l : ReadDirectory(want))
            if (l.name == "W94_1")
                now = l;
        PutLe16(want.data() + now.offset + 4, (uint16_t)-7);
        PutLe16(want.data() + now.offset + 6, 300);
    }
    SendMessage(gGfxEditorWindow, WM_COMMAND, 1049, 0);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    EXPECT_EQ(FileBytes(pwad), want);
    if (c.refusal)
        EXPECT_EQ(HeadlessCountLog("message", "Nothing was changed"), 1);
    else
        EXPECT_EQ(shown, std::to_string(LeI16(picture.data())) + " x " + std::to_string(LeI16(picture.data() + 2)));
}

INSTANTIATE_TEST_SUITE_P(Cases, GraphicsEditorRewritten, ::testing::ValuesIn(kRewriteCases),
                         [](const ::testing::TestParamInfo<RewriteCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; p++)
                                 if (isalnum((unsigned char)*p))
                                     name += *p;
                             return name;
                         });

TEST_F(GraphicsEditor, VileU0WarnsOfTheTransparentColourAndIsNotWrittenLarger)
{
    std::vector<uint8_t> file = FileBytes(pwad);
    AnswerMessageWindow("Transparent Color", 1);
    Edit("VILEU0");
    EXPECT_EQ(HeadlessCountLog("dialog", "Transparent Color"), 1);
    std::string lines;
    AnswerMessageWindowKeepingLines("Save Image", &lines);
    SendMessage(gGfxEditorWindow, WM_COMMAND, 1061, 0);
    EXPECT_EQ(FileBytes(pwad), file);
    EXPECT_EQ(HeadlessCountLog("dialog", "Save Image"), 1);
    // The encoded size against the lump's stored size.
    ASSERT_EQ(LumpOf(file, "VILEU0").size(), 4555u);
    EXPECT_EQ(lines.substr(0, lines.find('\n') + 1), "Saved size 4563 not same as calculated size 4555\n");
}

TEST_F(GraphicsEditor, SaveAsWritesAOneLumpPwad)
{
    Edit("TROOA1");
    std::vector<uint8_t> lump = LumpOf(FileBytes(pwad), "TROOA1");
    const std::string target = dir + "X.WAD";
    HeadlessAnswerFile("Graphic PWAD", target.c_str());
    HeadlessAnswerWith("", [](HWND dlg) {
        HeadlessSetEditText(dlg, 1248, "hello");
        HeadlessClickControl(dlg, IDOK);
    });
    HeadlessAnswer("", IDOK);
    SendMessage(gGfxEditorWindow, WM_COMMAND, 1062, 0);
    std::vector<uint8_t> x = FileBytes(target);
    ASSERT_GE(x.size(), 28u);
    const uint32_t size = (uint32_t)x.size() - 28;
    EXPECT_EQ(std::string((const char*)x.data(), 4), "PWAD");
    EXPECT_EQ(LeU32(x.data() + 4), 1u);
    EXPECT_EQ(LeU32(x.data() + 8), 12 + size);
    EXPECT_EQ(LeU32(x.data() + 12 + size), 12u);
    EXPECT_EQ(LeU32(x.data() + 16 + size), size);
    EXPECT_EQ(std::string((const char*)x.data() + 20 + size, 8), std::string("HELLO\0\0\0", 8));
    // Same pixels and offsets as the lump it came from.
    Decoded a = DecodeIndependently(lump), b = DecodeIndependently(std::vector<uint8_t>(x.begin() + 12, x.end() - 16));
    EXPECT_EQ(a.px, b.px);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.top, b.top);
    EXPECT_NE(std::string(gGfxStatusText).find("X.WAD"), std::string::npos);

    // X.WAD is one of the project's files now: a pixel drawn and "Save"
    // go into it, GFX.WAD keeps its bytes, and the lists name HELLO.
    const std::vector<uint8_t> gfx = FileBytes(pwad);
    ASSERT_GE(gGfxLumpIndex, 0);
    const WadEntry& e = gMasterDir->entries[gGfxLumpIndex];
    EXPECT_EQ(std::string(e.name, 5), "HELLO");
    EXPECT_EQ(std::string(gWadSlots[e.ownerSlot].name), target);
    int px = 0;
    while (!FindLumpPixel(px, 0) && ++px < gGfxDoc.width) { }
    ASSERT_LT(px, gGfxDoc.width);
    const size_t at = (size_t)(FindLumpPixel(px, 0) - gGfxDoc.lumpData.data());
    gDisplayConfig.drawColorIndex = (uint16_t)(gGfxDoc.lumpData[at] ^ 1);
    PlotLinePixel(px, 0);
    HeadlessAnswer("Saved Successfully", IDOK);
    EXPECT_EQ(SaveImageInPlace(gGfxEditorWindow), 1);
    EXPECT_EQ(FileBytes(target)[12 + at], gDisplayConfig.drawColorIndex);
    EXPECT_EQ(FileBytes(pwad), gfx);
    SendMessage(gGfxEditorWindow, WM_COMMAND, 1058, 0);
    const std::vector<std::string> listed = ListTexts();
    EXPECT_NE(std::find(listed.begin(), listed.end(), "HELLO"), listed.end());
    const LRESULT chosen = SendMessage(GetDlgItem(gGfxEditorWindow, 1217), LB_GETCURSEL, 0, 0);
    ASSERT_GE(chosen, 0);
    EXPECT_EQ(listed[(size_t)chosen], "HELLO") << "the list shows the lump saved";
}

// "Save as" into the open PWAD under the lump's own name: the file is in
// use, so nothing is written and the master directory keeps its entry.
TEST_F(GraphicsEditor, SaveAsIntoAnOpenPwadIsRefused)
{
    Edit("TROOA1");
    std::vector<uint8_t> file = FileBytes(pwad);
    const int32_t index = gGfxLumpIndex;
    const WadEntry before = gMasterDir->entries[index];
    HeadlessAnswerFile("Graphic PWAD", pwad.c_str());
    HeadlessAnswer("OVERWRITE WARNING", IDYES);
    HeadlessAnswerWith("InputTxt", [](HWND dlg) { HeadlessClickControl(dlg, IDOK); });  // TROOA1 as proposed
    HeadlessAnswer("is in use by Voskmar", IDOK);
    EXPECT_EQ(SaveImageAs(gGfxEditorWindow), 0);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    EXPECT_EQ(HeadlessCountLog("message", "Can't write over file"), 1);
    EXPECT_EQ(FileBytes(pwad), file);
    const WadEntry& after = gMasterDir->entries[index];
    EXPECT_EQ(std::string(after.name, 8), std::string(before.name, 8));
    EXPECT_EQ(after.offset, before.offset);
    EXPECT_EQ(after.size, before.size);
    EXPECT_EQ(after.ownerSlot, before.ownerSlot);
    EXPECT_STREQ(gGfxDoc.lumpName, "TROOA1");
    EXPECT_EQ(std::string(gGfxOwnerPath), pwad);
}

TEST_F(GraphicsEditor, ShortRawLumpsAreReadAndWrittenWithinTheirBytes)
{
    // A 100-byte lump opened as a flat: 64 x 64, the rest transparent.
    std::vector<uint8_t> bytes(100, 9);
    ASSERT_EQ(OpenGfxImage("SHORT", bytes.data(), 100, GFX_FLAT), 1);
    EXPECT_EQ(gGfxDoc.width, 64);
    EXPECT_EQ(*GetImagePixel(99 % 64, 99 / 64), 9);
    EXPECT_EQ(*GetImagePixel(100 % 64, 100 / 64), 251);
    EXPECT_EQ(FindLumpPixel(100 % 64, 100 / 64), nullptr);
    EXPECT_EQ(BuildImageLumpBytes().size(), 4096u);
    // Damaged pictures are refused, not read outside.
    std::vector<uint8_t> bad = {4, 0, 4, 0, 0, 0, 0, 0, 200, 0, 0, 0};
    EXPECT_EQ(OpenGfxImage("BAD", bad.data(), (int32_t)bad.size(), 3), 0);
    // An IMGZ lump's bytes are never taken for pixels.
    std::vector<uint8_t> imgz = {'I', 'M', 'G', 'Z', 2, 0, 2, 0};
    imgz.resize(24, 0);
    imgz.resize(28, 7);
    ASSERT_EQ(OpenGfxImage("Z", imgz.data(), (int32_t)imgz.size(), GFX_IMGZ), 1);
    EXPECT_EQ(*GetImagePixel(1, 1), 7);
    EXPECT_EQ(FindLumpPixel(0, 0), nullptr);
    // Nor overwritten with them in place.
    std::string lines;
    AnswerMessageWindowKeepingLines("SaveAs required", &lines);
    EXPECT_EQ(SaveImageInPlace(nullptr), 0);
    EXPECT_EQ(lines, "IMGZ lumps cannot be written in place\n\nUse SaveAs to write a Doom picture\n");
}

// A 100-byte lump saved in place after drawing inside and past its bytes:
// only its own drawn byte changes, the next lump and the rest of the file
// stay as they were.
TEST_F(GraphicsEditor, ShortRawLumpSavedInPlaceStaysWithinItsBytes)
{
    WadBuilder wad;
    std::vector<uint8_t> bytes(100, 9);
    wad.Add("SHORT", bytes);
    wad.Add("NEXT", std::vector<uint8_t>(40, 0x5A));
    const std::string path = wad.Write(dir + "SHORT.WAD");
    ASSERT_GE(OpenTestPwad(path), 1);
    std::vector<uint8_t> file = FileBytes(path);
    Open();
    // Where EDIT would have put the lump.
    WadEntry* e = FindLump(gMasterDir, "SHORT", 0);
    ASSERT_TRUE(e);
    gGfxLumpIndex = (int32_t)(e - gMasterDir->entries);
    gGfxLumpOffset = e->offset;
    std::snprintf(gGfxOwnerPath, sizeof gGfxOwnerPath, "%s", path.c_str());
    ASSERT_EQ(OpenGfxImage("SHORT", bytes.data(), 100, GFX_FLAT), 1);
    gDisplayConfig.drawColorIndex = 100;
    PlotLinePixel(5, 0);
    PlotLinePixel(40, 1);      // byte 104: not in the lump
    HeadlessAnswer("", IDOK);  // the completion message
    EXPECT_EQ(SaveImageInPlace(gGfxEditorWindow), 1);
    std::vector<uint8_t> after = FileBytes(path);
    bytes[5] = 100;
    EXPECT_EQ(LumpOf(after, "SHORT"), bytes);
    EXPECT_EQ(LumpOf(after, "NEXT"), std::vector<uint8_t>(40, 0x5A));
    ASSERT_EQ(after.size(), file.size());
    for (size_t i = 0; i < file.size(); i++)
        if (i != (size_t)e->offset + 5) {
            ASSERT_EQ(after[i], file[i]) << i;
        }
}

TEST_F(GraphicsEditor, TransparentIndexDefaultsByGame)
{
    struct Case {
        int game, index;
    } cases[] = {{1, 251}, {2, 251}, {3, 172}, {4, 236}, {5, 151}};
    for (const Case& c : cases) {
        gGameKind = c.game;
        gDisplayConfig.transparentIndex = 0;
        OpenGraphicsEditor(nullptr);
        EXPECT_EQ(gDisplayConfig.transparentIndex, c.index) << c.game;
        DestroyWindow(gGfxEditorWindow);
    }
}

}  // namespace

namespace {

TEST_F(GraphicsEditor, CircleToolFollowsThePointerAndDrawsOnClick)
{
    Edit(flats[2].c_str());
    SetFocus(gGfxEditorWindow);
    SendMessage(gGfxDrawingWindow, WM_PAINT, 0, 0);
    const int L = gGfxImageRect.left, T = gGfxImageRect.top;
    std::fill(gGfxDoc.pixels.begin(), gGfxDoc.pixels.end(), 0);
    gDisplayConfig.drawColorIndex = 77;
    struct Case {
        int key;        // the key that ends (0: a left click)
        double radius;  // before
        int minusKeys;  // "-" pressed
        double after;   // radius after
        bool drawn;
    } cases[] = {{0, 5.0, 0, 5.0, true}, {VK_ESCAPE, 5.0, 0, 5.0, false}, {0, 1.0, 2, 1.0, true}};
    for (const Case& c : cases) {
        std::fill(gGfxDoc.pixels.begin(), gGfxDoc.pixels.end(), 0);
        gGfxCircleRadius = c.radius;
        HeadlessKey('O');
        HeadlessMouseMove(gGfxDrawingWindow, L + 32, T + 32);
        for (int i = 0; i < c.minusKeys; i++)
            HeadlessKey(VK_OEM_MINUS);
        if (c.key)
            HeadlessKey(c.key);
        else
            HeadlessClick(gGfxDrawingWindow, L + 32, T + 32, HEADLESS_LEFT);
        Pump();
        EXPECT_EQ(gGfxCircleRadius, c.after);
        EXPECT_EQ(*GetImagePixel(32, 32) == 77, c.drawn) << c.key;
        if (c.radius == 5.0 && c.drawn) {
            EXPECT_EQ(*GetImagePixel(36, 32), 77);
            EXPECT_EQ(*GetImagePixel(39, 32), 0);
        }
    }
    AnswerMessageWindow("Changes made", 1);
}

// Backspace moves the image cyclically, one image pixel per pixel the
// pointer moves and one against each arrow key's direction, until
// Backspace again, Esc or a button.
TEST_F(GraphicsEditor, BackspaceMovesTheImageCyclically)
{
    Edit(flats[1].c_str());
    SetFocus(gGfxEditorWindow);
    SendMessage(gGfxDrawingWindow, WM_PAINT, 0, 0);
    const int x0 = gGfxImageRect.left + 20, y0 = gGfxImageRect.top + 20;
    const int W = gGfxDoc.width, H = gGfxDoc.height;
    struct Case {
        std::vector<int> keys;
        int moveX, moveY;  // the pointer's move
        int end;           // the key that ends; 0 a right click
        int dx, dy;        // the content moves left by dx and up by dy
    } cases[] = {{{VK_LEFT}, 0, 0, VK_BACK, -1, 0},
                 {{VK_RIGHT, VK_RIGHT, VK_UP}, 0, 0, VK_ESCAPE, 2, -1},
                 {{}, 3, 2, VK_BACK, 3, 2},
                 {{VK_DOWN}, -5, 0, 0, -5, 1}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> before = gGfxDoc.pixels;
        gGfxDoc.clean = 1;
        HeadlessMouseMove(gGfxDrawingWindow, x0, y0);
        HeadlessKey(VK_BACK);
        for (int key : c.keys)
            HeadlessKey(key);
        if (c.moveX || c.moveY)
            HeadlessMouseMove(gGfxDrawingWindow, x0 + c.moveX, y0 + c.moveY);
        if (c.end)
            HeadlessKey(c.end);
        else
            HeadlessClick(gGfxDrawingWindow, x0 + c.moveX, y0 + c.moveY, HEADLESS_RIGHT);
        Pump();
        int wrong = 0;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                wrong += *GetImagePixel(x, y) != before[(size_t)((y + c.dy + H) % H) * W + (x + c.dx + W) % W];
        EXPECT_EQ(wrong, 0) << c.dx << "," << c.dy;
        EXPECT_EQ(gGfxDoc.clean, 0);
        EXPECT_EQ(gGfxDoc.wholeImageChanged, 1);
    }
    AnswerMessageWindow("Changes made", 1);
}

}  // namespace

namespace {

// Every picture of freedoom2 copied into a PWAD, each opened with EDIT and
// saved in place with "Save": all but VILEU0 (whose stored columns are
// smaller than the encoder makes them) decode afterwards to their old
// pixels and offsets, and VILEU0's bytes are unchanged.
TEST(GraphicsEditorFreedoom, EveryPictureSavedInPlaceDecodesAsBefore)
{
    ResetGfxForTest(kFreedoom2);
    gDisplayConfig.transparentIndex = 251;
    std::string dir = MakeTempDir();
    std::vector<uint8_t> iwad = FileBytes(kFreedoom2);
    WadBuilder wad;
    std::vector<std::string> names;
    for (const DiskLump& l : ReadDirectory(iwad)) {
        std::vector<uint8_t> b(iwad.begin() + l.offset, iwad.begin() + l.offset + l.size);
        int32_t kind = 0;
        if (l.size < 13 || l.name == "PNAMES" || l.name.rfind("TEXTURE", 0) == 0)
            continue;
        DetectLumpKindBytes(b.data(), l.size, nullptr, &kind, nullptr, nullptr, nullptr);
        if (kind != LUMP_KIND_PIC)
            continue;
        names.push_back(l.name);
        wad.Add(l.name, b);
    }
    EXPECT_EQ(names.size(), 2783u);
    const std::string pwad = wad.Write(dir + "ALLPICS.WAD");
    std::vector<uint8_t> before = FileBytes(pwad);
    ASSERT_GE(OpenTestPwad(pwad), 1);
    OpenGraphicsEditor(nullptr);
    HWND w = gGfxEditorWindow;
    ASSERT_TRUE(BuildPictureLists(w));
    FillPictureList(GetDlgItem(w, 1217)
                        ? GetDlgItem(w, 1217)
                        : CreateWindow(WC_LISTBOX, "", WS_CHILD, 0, 0, 1, 1, w, nullptr, nullptr, nullptr));
    int saved = 0;
    for (const GfxListEntry& r : std::vector<GfxListEntry>(gGfxListEntries)) {
        gGfxListSelection = r.position;
        std::snprintf(gGfxLumpName, sizeof gGfxLumpName, "%.8s", r.name);
        if (std::strncmp(r.name, "VILEU0", 8) == 0)
            AnswerMessageWindow("Transparent Color", 1);
        if (!EditSelectedLump(w))
            continue;
        if (std::strncmp(r.name, "VILEU0", 8) == 0)
            AnswerMessageWindow("Save Image", 1);
        saved += SaveImageInPlace(w);
    }
    EXPECT_EQ(saved, (int)names.size() - 1);
    std::vector<uint8_t> after = FileBytes(pwad);
    ASSERT_EQ(after.size(), before.size());
    int same = 0;
    for (const std::string& n : names) {
        std::vector<uint8_t> a = LumpOf(before, n), b = LumpOf(after, n);
        Decoded da = DecodeIndependently(a), db = DecodeIndependently(b);
        same += da.px == db.px && da.left == db.left && da.top == db.top;
        if (n == "VILEU0") {
            EXPECT_EQ(a, b);
        }
    }
    EXPECT_EQ(same, (int)names.size());
    DestroyWindow(w);
    CloseWads('A', 1, 0);
}

}  // namespace

namespace {

TEST_F(GraphicsEditor, NewBlankFlatSizesAndPictures)
{
    struct Case {
        int n, legal;
    } cases[] = {{64, 1}, {96, 0}, {128, 1}, {2048, 1}, {4096, 0}, {0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(IsLegalFlatSize(c.n), c.legal) << c.n;
    Open();
    SendMessage(gGfxEditorWindow, WM_COMMAND, 1024, 0);
    // 96 is refused before any file is asked for.
    AnswerMessageWindow("Flat Question", 1);
    HeadlessAnswerWith("Input1", [](HWND dlg) {
        HeadlessSetEditText(dlg, 70, "96");
        HeadlessClickControl(dlg, IDOK);
    });
    AnswerMessageWindow("Flat Size", 1);
    SendMessage(gGfxEditorWindow, WM_COMMAND, 1048, 0);
    EXPECT_EQ(HeadlessCountLog("dialog", "Flat Size"), 1);
    // A blank picture holds only column ends.
    std::vector<uint8_t> b = BlankPictureBytes(3, 5, -1, 2);
    ASSERT_EQ(b.size(), 8u + 12 + 3);
    EXPECT_EQ(LeI16(b.data() + 4), -1);
    EXPECT_EQ(LeU32(b.data() + 8 + 4 * 2), 22u);
    EXPECT_EQ(b.back(), 255);
    ASSERT_EQ(OpenGfxImage("BLANK", b.data(), (int32_t)b.size(), 3), 1);
    EXPECT_EQ(std::count(gGfxDoc.pixels.begin(), gGfxDoc.pixels.end(), 251), 15);
}

TEST_F(GraphicsEditor, OpenTextureFlatRefusesAPwadWithALevel)
{
    WadBuilder level;
    AddDoomLevel(level, "MAP01", MakeRoom());
    const std::string path = level.Write(dir + "LEVEL.WAD");
    Open();
    const int32_t before = gMasterDirUsed;
    HeadlessAnswerFile("Open PWAD", path.c_str());
    AnswerMessageWindow("PWAD has a level", 1);
    SendMessage(gGfxEditorWindow, WM_COMMAND, 1027, 0);
    EXPECT_EQ(HeadlessCountLog("dialog", "PWAD has a level"), 1);
    EXPECT_EQ(gMasterDirUsed, before);
}

}  // namespace

namespace {

TEST(GraphicsEditorImageOperations, RecolourAndCyclicShiftExamples)
{
    struct Shift {
        int dx, dy;
        std::vector<uint8_t> want;
    } shifts[] = {
        {1, 0, {2, 3, 4, 1, 6, 7, 8, 5}},  {-1, 0, {4, 1, 2, 3, 8, 5, 6, 7}},
        {1, 1, {6, 7, 8, 5, 2, 3, 4, 1}},  {-9, 0, {4, 1, 2, 3, 8, 5, 6, 7}},  // further than the width: wraps the same
        {0, -5, {5, 6, 7, 8, 1, 2, 3, 4}},
    };
    for (const Shift& s : shifts) {
        std::vector<uint8_t> p = {1, 2, 3, 4, 5, 6, 7, 8};
        ShiftImageCyclic(p.data(), 4, 2, s.dx, s.dy);
        EXPECT_EQ(p, s.want) << s.dx << "," << s.dy;
    }
    struct Recolour {
        int c, n, op;
        std::vector<uint8_t> in, want;
    } recolours[] = {
        {37, 112, 0, {37, 1, 37, 112}, {112, 1, 112, 112}},
        {0, 0, 3, {0, 1, 255, 9}, {255, 0, 254, 8}},
        {0, 0, 2, {255, 0, 1, 9}, {0, 1, 2, 10}},
        {9, 0, 4, {9, 255, 9, 1}, {10, 255, 10, 1}},
        {9, 0, 5, {9, 0, 9, 1}, {8, 0, 8, 1}},
    };
    for (const Recolour& r : recolours) {
        std::vector<uint8_t> p = r.in;
        RecolorImage(p.data(), r.c, r.n, r.op, 2, 2, 0);
        EXPECT_EQ(p, r.want) << r.op;
    }
    // Blur with value 1 changes nothing; fuzz never touches nor spreads c.
    std::vector<uint8_t> img(32 * 32);
    for (size_t i = 0; i < img.size(); i++)
        img[i] = (uint8_t)(i % 5 == 0 ? 251 : i % 97);
    std::vector<uint8_t> blurred = img;
    RecolorImage(blurred.data(), 251, 0, 7, 32, 32, 1);
    EXPECT_EQ(blurred, img);
    std::vector<uint8_t> fuzzed = img;
    RecolorImage(fuzzed.data(), 251, 0, 6, 32, 32, 8);
    for (size_t i = 0; i < img.size(); i++)
        ASSERT_EQ(fuzzed[i] == 251, img[i] == 251) << i;
}

TEST_F(GraphicsEditor, MirrorAndReplaceKeysChangeTheWholeImage)
{
    Edit(flats[3].c_str());
    std::vector<uint8_t> before = gGfxDoc.pixels;
    SendMessage(gGfxEditorWindow, WM_KEYDOWN, 'X', 1);
    for (int x = 0; x < 64; x++)
        ASSERT_EQ(*GetImagePixel(x, 5), before[(size_t)5 * 64 + 63 - x]);
    EXPECT_EQ(gGfxDoc.wholeImageChanged, 1);
    SendMessage(gGfxEditorWindow, WM_KEYDOWN, 'X', 1);
    EXPECT_EQ(gGfxDoc.pixels, before);
    // C with the pointer outside the image changes nothing.
    gGfxPointerPixel = {-1, -1};
    SendMessage(gGfxEditorWindow, WM_KEYDOWN, 'C', 1);
    EXPECT_EQ(gGfxDoc.pixels, before);
    gGfxPointerPixel = {3, 3};
    const uint8_t picked = *GetImagePixel(3, 3);
    gDisplayConfig.drawColorIndex = picked == 112 ? 113 : 112;
    SendMessage(gGfxEditorWindow, WM_KEYDOWN, 'C', 1);
    for (size_t i = 0; i < before.size(); i++)
        ASSERT_EQ(gGfxDoc.pixels[i], before[i] == picked ? gDisplayConfig.drawColorIndex : before[i]);
    AnswerMessageWindow("Changes made", 1);
}

}  // namespace

namespace {

TEST_F(GraphicsEditor, ChangeSizeWithNewOffsetsRewritesOnlyTheOffsets)
{
    std::vector<uint8_t> file = FileBytes(pwad);
    DiskLump at{};
    for (const DiskLump& l : ReadDirectory(file))
        if (l.name == "TROOA1")
            at = l;
    Choose("TROOA1");
    HeadlessAnswerWith("Input4", [](HWND dlg) {
        HeadlessSetEditText(dlg, 1250, "-7");
        HeadlessSetEditText(dlg, 1251, "300");
        HeadlessClickControl(dlg, IDOK);
    });
    SendMessage(gGfxEditorWindow, WM_COMMAND, 1049, 0);
    std::vector<uint8_t> after = FileBytes(pwad);
    ASSERT_EQ(after.size(), file.size());
    for (size_t i = 0; i < file.size(); i++) {
        const size_t rel = i - (size_t)at.offset;
        if (i < (size_t)at.offset || rel < 4 || rel >= 8) {
            ASSERT_EQ(after[i], file[i]) << i;
        }
    }
    EXPECT_EQ(LeI16(after.data() + at.offset + 4), -7);
    EXPECT_EQ(LeI16(after.data() + at.offset + 6), 300);
}

// The PWAD rewritten by another program while the size dialog is open: the
// new offsets go into TROOA1 where the file now holds it.
TEST_F(GraphicsEditor, ChangeSizeWritesTheOffsetsWhereThePictureIsNow)
{
    const std::vector<uint8_t> file = FileBytes(pwad);
    Choose("TROOA1");
    WadBuilder other;
    other.Add("BEFORE", std::vector<uint8_t>(1000, 0x77));
    for (const DiskLump& l : ReadDirectory(file))
        other.Add(l.name, LumpOf(file, l.name));
    const std::vector<uint8_t> rewritten = other.Image();
    HeadlessAnswerWith("Input4", [&](HWND dlg) {
        other.Write(pwad);
        HeadlessSetEditText(dlg, 1250, "-7");
        HeadlessSetEditText(dlg, 1251, "300");
        HeadlessClickControl(dlg, IDOK);
    });
    SendMessage(gGfxEditorWindow, WM_COMMAND, 1049, 0);
    DiskLump now{};
    for (const DiskLump& l : ReadDirectory(rewritten))
        if (l.name == "TROOA1")
            now = l;
    std::vector<uint8_t> want = rewritten;
    PutLe16(want.data() + now.offset + 4, (uint16_t)-7);
    PutLe16(want.data() + now.offset + 6, 300);
    EXPECT_EQ(FileBytes(pwad), want);
}

}  // namespace

namespace {

// A 4 x 4 picture, one post of 4 rows per column.
std::vector<uint8_t> SmallPicture()
{
    std::vector<uint8_t> b;
    for (int v : {4, 4, 0, 0})
        Put16(b, v);
    for (int x = 0; x < 4; x++)
        Put32(b, 24 + 9 * x);
    for (int x = 0; x < 4; x++) {
        for (int v : {0, 4, 0, 10 + x, 10 + x, 10 + x, 10 + x, 0, 255})
            b.push_back((uint8_t)v);
    }
    return b;
}

TEST_F(GraphicsEditor, DamagedLumpsAreRefusedAndNothingOutsideIsTouched)
{
    std::vector<uint8_t> good = SmallPicture();
    ASSERT_EQ(OpenGfxImage("GOOD", good.data(), (int32_t)good.size(), 3), 1);
    EXPECT_EQ(*GetImagePixel(2, 3), 12);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"column offset past the end",
         [&] {
             auto b = good;
             b[8 + 4 * 3] = 200;
             return b;
         }()},
        {"post longer than the lump",
         [&] {
             auto b = good;
             b[24 + 9 * 3 + 1] = 60;
             return b;
         }()},
        {"cut in its column table", std::vector<uint8_t>(good.begin(), good.begin() + 14)},
        {"cut inside a post", std::vector<uint8_t>(good.begin(), good.end() - 5)},
        {"negative width",
         [&] {
             auto b = good;
             b[1] = 0x80;
             return b;
         }()},
    };
    for (const Case& c : cases) {
        // Copied into a buffer of exactly its size, so that ASan sees any
        // read past its end.
        std::vector<uint8_t> exact(c.bytes);
        EXPECT_EQ(OpenGfxImage("BAD", exact.data(), (int32_t)exact.size(), 3), 0) << c.what;
    }
    // EDIT of a damaged picture in a PWAD: the message, the file unchanged.
    WadBuilder wad;
    wad.Add("BADPIC", cases[1].bytes);
    wad.Add("NEXT", std::vector<uint8_t>(16, 0x33));
    const std::string path = wad.Write(dir + "BAD.WAD");
    std::vector<uint8_t> file = FileBytes(path);
    ASSERT_GE(OpenTestPwad(path), 1);
    Open();
    SendMessage(gGfxEditorWindow, WM_COMMAND, 1024, 0);
    HWND list = GetDlgItem(gGfxEditorWindow, 1217);
    int row = (int)SendMessage(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "BADPIC");
    if (row >= 0) {
        SendMessage(list, LB_SETCURSEL, (WPARAM)row, 0);
        SendMessage(gGfxEditorWindow, WM_COMMAND, MAKEWPARAM(1217, LBN_SELCHANGE), (LPARAM)list);
        HeadlessAnswer("", IDOK);
        SendMessage(gGfxEditorWindow, WM_COMMAND, 1044, 0);
        EXPECT_STRNE(gGfxDoc.lumpName, "BADPIC");
        int shown = 0;
        for (const HeadlessLogEntry& e : HeadlessLog())
            shown += e.text == "Invalid Image format? BADPIC!";
        EXPECT_EQ(shown, 1);
    }
    EXPECT_EQ(FileBytes(path), file);
}

}  // namespace

namespace {

TEST_F(GraphicsEditor, ToolButtonsChooseTheFillAndThePicker)
{
    Edit(flats[0].c_str());
    SendMessage(gGfxDrawingWindow, WM_PAINT, 0, 0);
    const int L = gGfxImageRect.left, T = gGfxImageRect.top;
    std::fill(gGfxDoc.pixels.begin(), gGfxDoc.pixels.end(), 7);
    gDisplayConfig.drawColorIndex = 9;
    HeadlessClick(gGfxEditorWindow, 62, 133, HEADLESS_LEFT);  // fill
    Pump();
    EXPECT_EQ(gGfxTools[GFX_TOOL_FILL], 1);
    HeadlessMouseMove(gGfxDrawingWindow, L + 3, T + 3);
    HeadlessClick(gGfxDrawingWindow, L + 3, T + 3, HEADLESS_LEFT);
    Pump();
    EXPECT_EQ(std::count(gGfxDoc.pixels.begin(), gGfxDoc.pixels.end(), 9), 64 * 64);
    *GetImagePixel(5, 5) = 44;
    HeadlessClick(gGfxEditorWindow, 84, 110, HEADLESS_LEFT);  // picker
    HeadlessMouseMove(gGfxDrawingWindow, L + 5, T + 5);
    HeadlessClick(gGfxDrawingWindow, L + 5, T + 5, HEADLESS_LEFT);
    Pump();
    EXPECT_EQ(gGfxTools[GFX_TOOL_PICKER], 1);
    EXPECT_EQ(gDisplayConfig.drawColorIndex, 44);
    SaveWindowPng(gGfxEditorWindow, (dir + "tools.png").c_str());
    AnswerMessageWindow("Changes made", 1);
}

// The drawing window's scroll bars follow the view and move it: an arrow,
// the thumb dragged to the end, and the keys' scrolling shown on the bar.
TEST_F(GraphicsEditor, ScrollBarsMoveAndFollowTheView)
{
    Edit("TITLEPIC");
    gGfxMagnification = 8;
    SendMessage(gGfxDrawingWindow, WM_PAINT, 0, 0);
    HWND across = gGfxScrollBars[0], down = gGfxScrollBars[1];
    ASSERT_TRUE(across && down);
    ASSERT_GT(gGfxScrollRangeY, 0);
    EXPECT_TRUE(IsWindowEnabled(down));
    RECT r;
    GetClientRect(down, &r);
    HeadlessClick(down, 8, r.bottom - 4, HEADLESS_LEFT);  // the lower arrow
    Pump();
    EXPECT_GT(gGfxScrollY, 0);
    EXPECT_EQ(GetScrollPos(down, SB_CTL), gGfxScrollY);
    // The thumb dragged past the end of the trough.
    const int y = GetScrollPos(down, SB_CTL);
    const int thumb = r.right + (int)((int64_t)(r.bottom - 3 * r.right) * y / gGfxScrollRangeY) + r.right / 2;
    HeadlessMouseDown(down, 8, thumb, HEADLESS_LEFT);
    HeadlessMouseMove(down, 8, r.bottom + 50);
    HeadlessMouseUp(down, 8, r.bottom + 50, HEADLESS_LEFT);
    Pump();
    EXPECT_EQ(gGfxScrollY, gGfxScrollRangeY);
    HeadlessKey(VK_END);
    Pump();
    EXPECT_GT(gGfxScrollX, 0);
    EXPECT_EQ(GetScrollPos(across, SB_CTL), gGfxScrollX);
    UpdateWindow(across);
    SaveWindowPng(across, (dir + "scrolled.png").c_str());
    // A picture that fits leaves nothing to scroll.
    gGfxMagnification = 1;
    SendMessage(gGfxDrawingWindow, WM_PAINT, 0, 0);
    EXPECT_FALSE(IsWindowEnabled(down));
}

// "Float Tools" puts the six tool buttons into a small window beside the
// drawing window; a click there chooses the tool, dragging it over the
// side panel docks it again.
TEST_F(GraphicsEditor, FloatingToolsChooseAndDock)
{
    Edit(flats[0].c_str());
    SendMessage(gGfxEditorWindow, WM_COMMAND, 1054, 0);
    ASSERT_TRUE(gGfxToolDialog);
    EXPECT_EQ(SendMessage(GetDlgItem(gGfxEditorWindow, 1054), BM_GETCHECK, 0, 0), BST_CHECKED);
    RECT r, d;
    GetWindowRect(gGfxToolDialog, &r);
    GetWindowRect(gGfxDrawingWindow, &d);
    EXPECT_EQ(r.left, d.left + 40 + (d.right - d.left - gGfxDrawingClient.right) / 2);
    HWND grid = GetDlgItem(gGfxToolDialog, 1168);
    ASSERT_TRUE(grid);
    // The side panel's buttons do nothing while the tools float.
    HeadlessClick(gGfxEditorWindow, 62, 133, HEADLESS_LEFT);
    Pump();
    EXPECT_EQ(gGfxTools[GFX_TOOL_PEN], 1);
    HeadlessClick(grid, 5, 27, HEADLESS_LEFT);  // fill: first cell of the second row
    Pump();
    EXPECT_EQ(gGfxTools[GFX_TOOL_FILL], 1);
    UpdateWindow(grid);
    SaveWindowPng(grid, (dir + "tools-floating.png").c_str());
    MoveWindow(gGfxToolDialog, 100, 300, r.right - r.left, r.bottom - r.top, 1);
    SendMessage(gGfxToolDialog, WM_NCMOUSEMOVE, 0, 0);
    EXPECT_FALSE(gGfxToolDialog);
    EXPECT_EQ(gGfxFloatTools, 0);
    EXPECT_EQ(SendMessage(GetDlgItem(gGfxEditorWindow, 1054), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    HeadlessClick(gGfxEditorWindow, 106, 133, HEADLESS_LEFT);  // the selection, docked again
    Pump();
    EXPECT_EQ(gGfxTools[GFX_TOOL_SELECT], 1);
}

// The steps of the desktop test desktop/graphics_editor.sh, headless: TROOA1
// opened at magnification 1, "+" seven times, a freehand stroke from image
// pixel (5, 10) in eight moves, U for every pixel of it, an outline circle
// and "Save as". With VOSK_DESKTOP_FIXTURES set, the drawing window's
// pictures after the zoom, the stroke and the circle, the image's place in
// them and the saved file go to that folder's "fixtures", for the desktop
// test to compare with.
TEST_F(GraphicsEditor, DesktopStrokeFixture)
{
    // The program's own drawing colour and display palette.
    gDisplayConfig.drawColorIndex = 182;
    CreateDisplayPensAndBrushes();
    gGfxMagnification = 1;
    Edit("TROOA1");
    for (int i = 0; i < 7; i++)
        HeadlessKey(VK_OEM_PLUS);
    Pump();
    ASSERT_EQ(gGfxMagnification, 8);
    SendMessage(gGfxDrawingWindow, WM_PAINT, 0, 0);
    const char* folder = getenv("VOSK_DESKTOP_FIXTURES");
    const std::string out = folder ? std::string(folder) + "/fixtures/" : dir;
    mkdir(out.c_str(), 0755);
    const RECT r = gGfxImageRect;
    EXPECT_TRUE(SaveWindowPng(gGfxDrawingWindow, (out + "gfx-zoomed.png").c_str()));
    const std::vector<uint8_t> before = gGfxDoc.pixels;
    const int x = r.left + 8 * 5 + 1, y = r.top + 8 * 10 + 1;
    HeadlessMouseMove(gGfxDrawingWindow, x, y);
    HeadlessMouseDown(gGfxDrawingWindow, x, y, HEADLESS_LEFT);
    for (int d = 4; d <= 32; d += 4)
        HeadlessMouseMove(gGfxDrawingWindow, x + d, y + d / 2);
    HeadlessMouseUp(gGfxDrawingWindow, x + 32, y + 16, HEADLESS_LEFT);
    Pump();
    EXPECT_GT(gGfxDoc.undoCount, 0);
    EXPECT_TRUE(SaveWindowPng(gGfxDrawingWindow, (out + "gfx-stroke.png").c_str()));
    FILE* f = fopen((out + "gfx-image.txt").c_str(), "w");
    ASSERT_TRUE(f);
    fprintf(f, "%d %d %d %d\n", (int)(r.right - r.left + 1), (int)(r.bottom - r.top + 1), (int)r.left, (int)r.top);
    fclose(f);
    SendMessage(gGfxEditorWindow, WM_KEYDOWN, 'U', gGfxDoc.undoCount);
    EXPECT_EQ(gGfxDoc.pixels, before);
    // P: the outline circle (radius 32 screen pixels) at image pixel
    // (20, 30), then "Save as" CIRCLE.WAD.
    const int cx = r.left + 8 * 20 + 1, cy = r.top + 8 * 30 + 1;
    HeadlessKey('P');
    HeadlessMouseMove(gGfxDrawingWindow, cx, cy);
    HeadlessClick(gGfxDrawingWindow, cx, cy, HEADLESS_LEFT);
    Pump();
    EXPECT_NE(gGfxDoc.pixels, before);
    EXPECT_TRUE(SaveWindowPng(gGfxDrawingWindow, (out + "gfx-circle.png").c_str()));
    HeadlessAnswerFile("Graphic PWAD", (out + "CIRCLE.WAD").c_str());
    HeadlessAnswer("Graphic Lump Name", IDOK);
    HeadlessKey('A');
    Pump();
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    EXPECT_EQ(FileBytes(out + "CIRCLE.WAD").size(), 12 + BuildImageLumpBytes().size() + 16);
}

// The pen's Lines mode: a rubber line m pixels wide follows the pointer in
// XOR from the first move's pixel and is gone after the release, which
// draws the line into the image.
TEST_F(GraphicsEditor, LinesModeShowsARubberLineThenDrawsTheLine)
{
    Edit(flats[0].c_str());
    gGfxMagnification = 4;
    SendMessage(gGfxDrawingWindow, WM_PAINT, 0, 0);
    std::fill(gGfxDoc.pixels.begin(), gGfxDoc.pixels.end(), 7);
    SendMessage(gGfxDrawingWindow, WM_PAINT, 0, 0);
    const int L = gGfxImageRect.left, T = gGfxImageRect.top;
    gDisplayConfig.drawColorIndex = 9;
    HeadlessKey('L');
    Pump();
    ASSERT_EQ(gGfxLineMode, 3);
    auto screen = [](int x, int y) {
        HDC dc = GetDC(gGfxDrawingWindow);
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(gGfxDrawingWindow, dc);
        return c;
    };
    const COLORREF background = screen(L + 4 * 10 + 2, T + 2);
    COLORREF during = background, widthEdge = background;
    HeadlessMouseMove(gGfxDrawingWindow, L + 1, T + 1);
    HeadlessMouseDown(gGfxDrawingWindow, L + 1, T + 1, HEADLESS_LEFT);
    HeadlessMouseMove(gGfxDrawingWindow, L + 1, T + 1);
    HeadlessMouseMove(gGfxDrawingWindow, L + 4 * 20 + 1, T + 1);
    HeadlessStep([&] {
        during = screen(L + 4 * 10 + 2, T + 2);
        widthEdge = screen(L + 4 * 10 + 2, T + 3);
    });
    HeadlessMouseMove(gGfxDrawingWindow, L + 4 * 20 + 1, T + 4 * 8 + 1);
    HeadlessMouseUp(gGfxDrawingWindow, L + 4 * 20 + 1, T + 4 * 8 + 1, HEADLESS_LEFT);
    Pump();
    EXPECT_NE(during, background);
    EXPECT_NE(widthEdge, background);
    // The first rubber line is gone; the image has the last one.
    EXPECT_EQ(screen(L + 4 * 10 + 2, T + 2), background);
    EXPECT_EQ(*GetImagePixel(0, 0), 9);
    EXPECT_EQ(*GetImagePixel(20, 8), 9);
    EXPECT_EQ(*GetImagePixel(10, 0), 7);
    AnswerMessageWindow("Changes made", 1);
}

// Over the image the drawing window shows the active tool's pointer shape;
// outside it the arrow, except for the zoom.
TEST_F(GraphicsEditor, ToolCursorsOverTheImage)
{
    Edit(flats[0].c_str());
    SendMessage(gGfxDrawingWindow, WM_PAINT, 0, 0);
    const int L = gGfxImageRect.left, T = gGfxImageRect.top;
    struct Case {
        int key;
        const char* inside;
    } cases[] = {{'F', "CURSOR_PEN"}, {'R', "CURSOR_SELECT"}};
    auto cursorAt = [&](int x, int y) {
        HeadlessMouseMove(gGfxDrawingWindow, x, y);
        Pump();
        return (HCURSOR)GetClassLongPtr(gGfxDrawingWindow, GCLP_HCURSOR);
    };
    for (const Case& c : cases) {
        HeadlessKey(c.key);
        Pump();
        EXPECT_EQ(cursorAt(L + 5, T + 5), LoadCursor(gInstance, c.inside)) << c.inside;
        EXPECT_EQ(cursorAt(L - 5, T - 5), LoadCursor(nullptr, IDC_ARROW)) << c.inside;
    }
    HeadlessClick(gGfxEditorWindow, 62, 110, HEADLESS_LEFT);  // the zoom
    Pump();
    EXPECT_EQ(cursorAt(L - 5, T - 5), LoadCursor(gInstance, "CURSOR_MAG"));
    for (const char* name : {"CURSOR_MAG", "CURSOR_DROPPER", "CURSOR_ERASER", "CURSOR_FILL", "CURSOR_PEN"})
        EXPECT_TRUE(LoadCursor(gInstance, name)) << name;
}

// The three colour boxes (drawing colour, transparent colour, the colour
// under the pointer) keep their colours when the whole editor is painted
// again, its controls after it, and show a new drawing colour.
TEST_F(GraphicsEditor, ColourBoxesKeepTheirColoursWhenTheEditorRepaints)
{
    Edit("TROOA1");
    SendMessage(gGfxDrawingWindow, WM_PAINT, 0, 0);
    HeadlessMouseMove(gGfxDrawingWindow, gGfxImageRect.left + 1, gGfxImageRect.top + 1);
    Pump();
    auto shown = [](int id) {
        const Framebuffer* fb = GetWindowFramebuffer(GetDlgItem(gGfxEditorWindow, id));
        return fb->pixels[(size_t)(fb->height / 2) * fb->width + fb->width / 2] & 0xFFFFFF;
    };
    auto rgb = [](int index) {
        PALETTEENTRY e{};
        GetPaletteEntries(gMapPalette, (UINT)index, 1, &e);
        return (uint32_t)(e.peRed << 16 | e.peGreen << 8 | e.peBlue);
    };
    const int pointed = *GetImagePixel(gGfxPointerPixel.x, gGfxPointerPixel.y);
    for (int drawColour : {4, 176}) {
        gDisplayConfig.drawColorIndex = (uint16_t)drawColour;
        InvalidateRect(gGfxEditorWindow, nullptr, 1);
        Pump();
        EXPECT_EQ(shown(1168), rgb(drawColour)) << drawColour;
        EXPECT_EQ(shown(1169), rgb(251)) << drawColour;
        EXPECT_EQ(shown(1170), rgb(pointed)) << drawColour;
    }
}

}  // namespace

namespace {

// The box around what differs from the window's top-left pixel (its
// background); right and bottom exclusive, all 0 when nothing differs.
RECT DrawnBox(HWND window)
{
    const Framebuffer* fb = GetWindowFramebuffer(window);
    const uint32_t back = fb->pixels[0] & 0xFFFFFF;
    RECT box{fb->width, fb->height, 0, 0};
    for (int y = 0; y < fb->height; y++)
        for (int x = 0; x < fb->width; x++)
            if ((fb->pixels[(size_t)y * fb->width + x] & 0xFFFFFF) != back) {
                box.left = std::min<LONG>(box.left, x), box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1), box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box.right ? box : RECT{0, 0, 0, 0};
}

std::string Caption(HWND window)
{
    char text[300] = {};
    GetWindowText(window, text, sizeof text);
    return text;
}

// The main panel shows the game's title picture; "DRAWing mode" shows the
// lump chosen in the list (or typed into the name box) at the
// magnification that Zoom In and Zoom Out change, in the grey levels of
// Gray Scale, and names it in the caption; EDIT opens the typed lump, and
// leaving it shows the list's lump again, the main panel the plain title.
TEST_F(GraphicsEditor, PanelsShowTheTitlePictureAndTheChosenLump)
{
    Open();
    gGfxMagnification = 2;
    Pump();
    const RECT title = DrawnBox(gGfxDrawingWindow);
    EXPECT_GT(title.right - title.left, 100) << "the title picture";
    EXPECT_EQ(Caption(gGfxEditorWindow), "Voskmar Graphics Editor");

    SendMessage(gGfxEditorWindow, WM_COMMAND, 1024, 0);
    HWND list = GetDlgItem(gGfxEditorWindow, 1217), name = GetDlgItem(gGfxEditorWindow, 167);
    SendMessage(list, LB_SETCURSEL, 2, 0);  // TROOA1, 48 x 60
    SendMessage(gGfxEditorWindow, WM_COMMAND, MAKEWPARAM(1217, LBN_SELCHANGE), (LPARAM)list);
    Pump();
    EXPECT_EQ(Caption(name), "TROOA1");
    EXPECT_EQ(Caption(gGfxEditorWindow).rfind("  48 x 60   TROOA1   PIC  GFX.WAD", 0), 0u) << Caption(gGfxEditorWindow);
    struct Step {
        int command;
        int width, height;  // of the preview
    } steps[] = {{0, 96, 120}, {1045, 144, 180}, {1046, 96, 120}, {1046, 48, 60}, {1046, 48, 60}};
    for (const Step& s : steps) {
        if (s.command)
            SendMessage(gGfxEditorWindow, WM_COMMAND, s.command, 0);
        Pump();
        const RECT r = DrawnBox(gGfxDrawingWindow);
        EXPECT_EQ(r.right - r.left, s.width) << s.command;
        EXPECT_EQ(r.bottom - r.top, s.height) << s.command;
    }
    SendMessage(gGfxEditorWindow, WM_COMMAND, 1047, 0);
    Pump();
    const RECT r = DrawnBox(gGfxDrawingWindow);
    const Framebuffer* fb = GetWindowFramebuffer(gGfxDrawingWindow);
    int coloured = 0;
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++) {
            const uint32_t p = fb->pixels[(size_t)y * fb->width + x];
            coloured += (p >> 16 & 0xFF) != (p & 0xFF) || (p >> 8 & 0xFF) != (p & 0xFF);
        }
    EXPECT_EQ(coloured, 0) << "Gray Scale";
    SendMessage(gGfxEditorWindow, WM_COMMAND, 16753, 0);

    // Typed into the name box: the first name beginning with it.
    SetFocus(name);
    SendMessage(name, EM_SETSEL, 0, -1);
    HeadlessType("W9");
    Pump();
    EXPECT_STREQ(gGfxLumpName, "W94_1");
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 4);
    EXPECT_EQ(Caption(gGfxEditorWindow).rfind(" 128 x 128  W94_1", 0), 0u) << Caption(gGfxEditorWindow);
    SendMessage(gGfxEditorWindow, WM_COMMAND, 1044, 0);
    ASSERT_TRUE(gGfxDoc.imageOpen);
    EXPECT_STREQ(gGfxDoc.lumpName, "W94_1");

    HeadlessKey(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(gGfxDoc.imageOpen);
    EXPECT_EQ(Caption(gGfxEditorWindow).rfind(" 128 x 128  W94_1", 0), 0u) << "the list shows it again";
    EXPECT_EQ(DrawnBox(gGfxDrawingWindow).right - DrawnBox(gGfxDrawingWindow).left, 128);
    SendMessage(gGfxEditorWindow, WM_COMMAND, 1050, 0);
    Pump();
    EXPECT_EQ(Caption(gGfxEditorWindow), "Voskmar Graphics Editor");
    EXPECT_EQ(DrawnBox(gGfxDrawingWindow).right, title.right);
}

// Above the colour boxes their numbers, below them their labels, in
// colour number 0 on the panel; the drawing colour's number follows it.
TEST_F(GraphicsEditor, ColourBoxesShowTheirNumbersAndLabels)
{
    Edit("TROOA1");
    // Pixels of the text: all but the panel's own colour.
    auto textPixels = [](int left, int top, int right, int bottom) {
        const Framebuffer* fb = GetWindowFramebuffer(gGfxEditorWindow);
        const uint32_t panel = fb->pixels[(size_t)90 * fb->width + 5] & 0xFFFFFF;
        int n = 0;
        for (int y = top; y < bottom; y++)
            for (int x = left; x < right; x++)
                n += (fb->pixels[(size_t)y * fb->width + x] & 0xFFFFFF) != panel;
        return n;
    };
    auto region = [](int left, int top, int right, int bottom) {
        const Framebuffer* fb = GetWindowFramebuffer(gGfxEditorWindow);
        std::vector<uint32_t> out;
        for (int y = top; y < bottom; y++)
            out.insert(out.end(), fb->pixels.begin() + (size_t)y * fb->width + left,
                       fb->pixels.begin() + (size_t)y * fb->width + right);
        return out;
    };
    gDisplayConfig.drawColorIndex = 4;
    InvalidateRect(gGfxEditorWindow, nullptr, 1);
    Pump();
    const std::vector<uint32_t> four = region(20, 3, 60, 18);
    // The numbers over the boxes, the labels "Draw", "Transp", "Picture".
    for (const RECT& r : {RECT{20, 3, 60, 18}, RECT{75, 3, 110, 18}, RECT{125, 3, 160, 18}, RECT{15, 56, 55, 72},
                          RECT{62, 56, 110, 72}, RECT{118, 56, 165, 72}})
        EXPECT_GT(textPixels(r.left, r.top, r.right, r.bottom), 5) << r.left << "," << r.top;
    gDisplayConfig.drawColorIndex = 176;
    InvalidateRect(gGfxEditorWindow, nullptr, 1);
    Pump();
    EXPECT_NE(region(20, 3, 60, 18), four) << "004 became 176";
    // The "Picture" number follows the pointer over pixels of two colours.
    SendMessage(gGfxDrawingWindow, WM_PAINT, 0, 0);
    int x0 = -1, x1 = -1;
    for (int x = 0; x < gGfxDoc.width && x1 < 0; x++) {
        const int index = *GetImagePixel(x, 30);
        if (x0 < 0)
            x0 = x;
        else if (index != *GetImagePixel(x0, 30))
            x1 = x;
    }
    ASSERT_GE(x1, 0);
    const int m = gGfxMagnification, L = gGfxImageRect.left, T = gGfxImageRect.top;
    HeadlessMouseMove(gGfxDrawingWindow, L + m * x0, T + m * 30);
    Pump();
    const std::vector<uint32_t> first = region(125, 3, 160, 18);
    HeadlessMouseMove(gGfxDrawingWindow, L + m * x1, T + m * 30);
    Pump();
    EXPECT_NE(region(125, 3, 160, 18), first);
}

}  // namespace

namespace {

// A 2048 x 2048 flat: the info box holds "Image Size = 2048x2048" within
// its frame.
TEST(GraphicsEditorInfoBox, TheLargestSizeFitsTheBox)
{
    ResetGfxForTest(kFreedoom2);
    const std::string dir = MakeTempDir();
    WadBuilder wad;
    wad.Add("F_START", {});
    wad.Add("BIGFLAT", std::vector<uint8_t>(2048 * 2048, 7));
    wad.Add("F_END", {});
    ASSERT_GE(OpenTestPwad(wad.Write(dir + "BIG.WAD")), 1);
    OpenGraphicsEditor(nullptr);
    HWND w = gGfxEditorWindow;
    SendMessage(w, WM_COMMAND, 1024, 0);
    HWND list = GetDlgItem(w, 1217);
    SendMessage(list, LB_SETCURSEL, (WPARAM)SendMessage(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "BIGFLAT"), 0);
    SendMessage(w, WM_COMMAND, MAKEWPARAM(1217, LBN_SELCHANGE), (LPARAM)list);
    SendMessage(w, WM_COMMAND, 1044, 0);
    ASSERT_EQ(gGfxDoc.width, 2048);
    InvalidateRect(w, nullptr, 1);
    Pump();
    RECT c;
    GetClientRect(w, &c);
    const int top = c.bottom - 68 + 50;  // the "Image Size" line
    const Framebuffer* fb = GetWindowFramebuffer(w);
    auto at = [&](int x, int y) { return fb->pixels[(size_t)y * fb->width + x] & 0xFFFFFF; };
    const uint32_t box = at(140, top - 2), panel = at(160, top - 30);
    int rightmost = 0, spilled = 0;
    for (int y = top; y < std::min<int>(top + 14, fb->height); y++) {
        for (int x = 19; x < 152; x++)
            if (at(x, y) != box)
                rightmost = std::max(rightmost, x);
        for (int x = 156; x < 166; x++)
            spilled += at(x, y) != panel;
    }
    EXPECT_GT(rightmost, 120) << "the size is shown";
    EXPECT_EQ(spilled, 0) << "nothing of it right of the box";
    DestroyWindow(w);
    CloseWads('A', 1, 0);
}

}  // namespace

namespace {

// The lists count their candidates, a PWAD's lumps of more than 12 bytes
// outside its levels, not the whole directory; a PWAD without graphics
// gets the whole "No Graphics Found" message.
TEST(GraphicsEditorLists, CandidatesAndTheNoGraphicsMessage)
{
    ResetGfxForTest(kFreedoom2);
    const std::string dir = MakeTempDir();
    const std::vector<uint8_t> iwad = FileBytes(kFreedoom2);
    WadBuilder wad;
    // MAP01 whole: its lumps are never candidates.
    const std::vector<DiskLump> lumps = ReadDirectory(iwad);
    for (size_t i = 0; i < lumps.size(); i++)
        if (lumps[i].name == "MAP01")
            for (size_t j = i; j <= i + 10; j++)
                wad.Add(lumps[j].name, LumpOf(iwad, lumps[j].name));
    wad.Add("DEMO1", {1, 2, 3});
    wad.Add("NOTES", std::vector<uint8_t>(20, 'x'));
    ASSERT_GE(OpenTestPwad(wad.Write(dir + "LEVEL.WAD")), 1);
    OpenGraphicsEditor(nullptr);
    std::string lines;
    AnswerMessageWindowKeepingLines("No Graphics Found", &lines);
    EXPECT_EQ(BuildPictureLists(gGfxEditorWindow), 0);
    EXPECT_STREQ(gGfxStatusText, "Loading    1 FLAT names") << "NOTES alone";
    EXPECT_EQ(lines, "No external PWAD files to convert found!\n\nYou must have loaded a PATCH WAD\n"
                     "Containing Add on Textures or Flats to be\nAble to use the Graphic Editor to\n"
                     "Draw on Flats and Wall Textures.\n\nSee the help file for more information\n"
                     "About Exporting Textures and Saving Lumps\n");
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    DestroyWindow(gGfxEditorWindow);
    CloseWads('A', 1, 0);
}

}  // namespace
