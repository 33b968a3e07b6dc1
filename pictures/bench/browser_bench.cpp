// browser_bench.cpp - times the resource browser and the picture tools on a
// game file at a 1280 x 1024 browser: the first page of textures and of
// sprites cold and warm, paging through every texture and every sprite at
// the smallest size, the sprite editor's reading of the game file's
// directory, and a 320 x 200 rotation.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/appstate.h"
#include "common/controldefaults.h"
#include "common/controlsettings.h"
#include "common/gdires.h"
#include "common/msgdialog.h"
#include "common/programdir.h"
#include "core/coresettings.h"
#include "core/lumps.h"
#include "core/memory.h"
#include "core/namelists.h"
#include "core/wad.h"
#include "pictures/browser.h"
#include "pictures/piclumps.h"
#include "pictures/spriteedit.h"
#include "pictures/texdefs.h"
#include "pictures/transform.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/headless.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The browser's client area made 1280 x 1024 and painted once.
void SizeAndPaint()
{
    HWND b = gBrowserState.browserWindow;
    RECT outer, client;
    GetWindowRect(b, &outer);
    GetClientRect(b, &client);
    // MoveWindow takes outer sizes, so the frame is added to the wanted client area. An outer
    // width of 816 around a client width of 800 gives 1280 + 16 = 1296.
    MoveWindow(b, 0, 0, 1280 + (outer.right - outer.left) - client.right,
               1024 + (outer.bottom - outer.top) - client.bottom, 1);
}

// UpdateWindow paints at once instead of leaving the message queued, so the time covers the whole
// repaint.
double PaintPage()
{
    auto start = Clock::now();
    InvalidateRect(gBrowserState.browserWindow, nullptr, 0);
    UpdateWindow(gBrowserState.browserWindow);
    return Seconds(start);
}

// Pages from the top until the list wraps; answers the time and the pages.
double PageThrough(int* pages)
{
    HWND b = gBrowserState.browserWindow;
    auto start = Clock::now();
    *pages = 1;
    // A return of top to 0 marks the wrap. With three pages the third key press wraps and the
    // count stays at 3; a list that fits one page stops after the first press with 1. The repaint
    // after wrapping is in the time too.
    for (;;) {
        SendMessage(b, WM_KEYDOWN, VK_NEXT, 0);
        UpdateWindow(b);
        if (gBrowserState.top == 0)
            break;
        ++*pages;
    }
    return Seconds(start);
}

// Results of one browse: times in seconds, the pages counted at the smallest size and the number
// of items listed.
struct Figures {
    double cold = 0, warm = 0, paging = 0;
    int pages = 0, entries = 0;
};

// Runs one browse whose first page is cold (caches emptied by the caller).
void Measure(Figures* f, const std::function<void()>& open)
{
    // The answer has to be registered before open() runs, because the browser is driven from
    // inside that call. The lambda writes through f, so the figures must outlive it.
    HeadlessAnswerWith("Browser", [f](HWND b) {
        SizeAndPaint();  // laid out at the larger size
        f->cold = PaintPage();
        f->warm = PaintPage();
        f->entries = (int)gBrowserState.items.size();
        // Each '-' is expected to lower the size step; the loop ends at 1 for sprites and at 0 for
        // the other modes.
        while (gBrowserState.sizeStep > (gBrowserState.mode == BROWSE_SPRITES ? 1 : 0))
            SendMessage(b, WM_CHAR, '-', 0);
        // Paints the smallest size once before the paging clock starts, so the change of layout
        // isn't timed.
        UpdateWindow(b);
        f->paging = PageThrough(&f->pages);
        // Escape closes the browser, which lets open() return to Measure.
        SendMessage(b, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    open();
}

// Copies the lumps between S_START and S_END of a game file into a small PWAD of their own and
// answers its path, or an empty string if the input can't be read or the output can't be created.
std::string SpritePwad(const char* game)
{
    FILE* f = std::fopen(game, "rb");
    if (!f)
        return "";
    std::fseek(f, 0, SEEK_END);
    std::vector<uint8_t> data((size_t)std::ftell(f));
    std::fseek(f, 0, SEEK_SET);
    size_t got = std::fread(data.data(), 1, data.size(), f);
    std::fclose(f);
    // A WAD header takes 12 bytes; anything shorter has no directory to follow.
    if (got != data.size() || data.size() < 12)
        return "";
    // The header holds the lump count at byte 4 and the directory's offset at byte 8.
    int32_t count = (int32_t)LeU32(data.data() + 4), dir = (int32_t)LeU32(data.data() + 8);
    std::vector<uint8_t> lumps, directory;
    bool inside = false;
    int32_t kept = 0;
    for (int32_t i = 0; i < count; i++) {
        // A directory entry is 16 bytes: offset, size, then 8 characters of name. The ninth byte
        // of name terminates names that use all 8.
        const uint8_t* e = data.data() + dir + 16 * i;
        char name[9] = {};
        std::memcpy(name, e + 8, 8);
        // The end marker is tested before copying and the start marker after it, so neither marker
        // gets into the new file.
        if (!std::strcmp(name, "S_END"))
            break;
        if (inside) {
            // Offsets count from the start of the new file, whose header takes the first 12 bytes:
            // the first lump lies at 12 and, if it is 100 bytes long, the next at 112.
            uint32_t at = 12 + (uint32_t)lumps.size(), size = LeU32(e + 4);
            lumps.insert(lumps.end(), data.begin() + LeU32(e), data.begin() + LeU32(e) + size);
            uint8_t entry[16] = {};
            std::memcpy(entry, &at, 4);
            std::memcpy(entry + 4, &size, 4);
            std::memcpy(entry + 8, e + 8, 8);
            directory.insert(directory.end(), entry, entry + 16);
            kept++;
        }
        inside |= !std::strcmp(name, "S_START");
    }
    uint8_t header[12] = {'P', 'W', 'A', 'D'};
    // The directory is written straight after the lumps, so its offset is the header plus all lump
    // bytes. The three writes below must keep this order.
    uint32_t dirAt = 12 + (uint32_t)lumps.size();
    std::memcpy(header + 4, &kept, 4);
    std::memcpy(header + 8, &dirAt, 4);
    std::string path = "/tmp/vosk-browser-bench-sprites.wad";
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return "";
    std::fwrite(header, 1, 12, out);
    std::fwrite(lumps.data(), 1, lumps.size(), out);
    std::fwrite(directory.data(), 1, directory.size(), out);
    std::fclose(out);
    return path;
}

}  // namespace

// Prepares the same environment as a program run without a screen, then takes four measurements in
// turn: texture browsing, sprite browsing, reading the sprite directory and one rotation. The
// sprite browsing is skipped if its PWAD can't be made or yields no pictures.
int main(int argc, char** argv)
{
    static char path[260] = "/usr/share/games/doom/freedoom2.wad";
    if (argc > 1)
        std::snprintf(path, sizeof path, "%s", argv[1]);
    HeadlessReset();
    // The screen is made larger than the 1280 x 1024 client area the browser gets later.
    HeadlessSetScreenSize(1600, 1200);
    SetProgramDir("/tmp/");
    InitControlRecords();
    FillDoomDefaults();
    InstallPictureHooks();
    RegisterMessageWindowClass(GetProgramInstance());
    if (OpenWad(path, "IWAD", 0) != 0)
        return 1;
    BuildTextureNameList();
    BuildFlatNameList();
    CreateFonts();
    WadEntry* pal = FindLump(gMasterDir, "PLAYPAL", 0);
    uint8_t* bytes = pal ? ReadLumpBytes(pal, 768) : nullptr;
    if (bytes)
        std::memcpy(gGamePalette, bytes, 768);
    MemFree(bytes);
    BuildLogicalPalette(&gMapPalette, gGamePalette, gWorkPalette, 0, 0, 0, 0, 0);
    CreateColorPensAndBrushes();
    gEditorSettings.browserSetting1 = gEditorSettings.browserSetting2 = 1;

    Figures textures;
    // Emptying the picture caches just before the browse is what makes its first page cold.
    FreeTexturePictures();
    Measure(&textures, [] { BrowseTextures(nullptr, ""); });
    std::printf("textures (%d): first page cold %.3f s, warm %.1f ms; %d pages at the smallest size in %.3f s\n",
                textures.entries, textures.cold, textures.warm * 1000, textures.pages, textures.paging);

    std::string sprites = SpritePwad(path);
    // An empty path from SpritePwad makes fopen fail, and the null stream skips this measurement.
    gSpriteWad.stream = std::fopen(sprites.c_str(), "rb");
    if (gSpriteWad.stream && ReadSpriteWadDirectory(nullptr, nullptr) > 0) {
        Figures s;
        Measure(&s, [] { BrowseSprites(nullptr, "", &gSpriteWad, gSpriteWadCount); });
        std::printf("sprites (%d): first page cold %.3f s, warm %.1f ms; %d pages at the smallest size in %.3f s\n",
                    s.entries, s.cold, s.warm * 1000, s.pages, s.paging);
    }
    if (gSpriteWad.stream)
        std::fclose(gSpriteWad.stream);

    // The slot is reset because it still describes the PWAD whose stream was just closed; the next
    // reading starts from a blank one.
    gSpriteWad = WadSlot{};
    gSpriteWad.stream = std::fopen(path, "rb");
    // The clock starts after the file is opened, so the figure covers reading the directory and
    // choosing the pictures, not the opening.
    auto start = Clock::now();
    int pictures = gSpriteWad.stream ? ReadSpriteWadDirectory(nullptr, nullptr) : 0;
    std::printf("sprite editor: %d entries read, %d pictures kept in %.3f s\n", gSpriteWad.entryCount, pictures,
                Seconds(start));
    if (gSpriteWad.stream)
        std::fclose(gSpriteWad.stream);

    // Rows are DibStride(320) bytes apart, which is the layout the image is handed over in. The
    // fill is a repeating pattern, as i * 7 is cut to a byte: byte 37 gets 259 - 256 = 3.
    std::vector<uint8_t> image((size_t)DibStride(320) * 200);
    for (size_t i = 0; i < image.size(); i++)
        image[i] = (uint8_t)(i * 7);
    // The rotation asks for its angle in the dialog "Input1". The answer, 33 and OK, must be
    // registered before TransformImage is called, and the dialog's handling is part of the
    // measured time.
    HeadlessAnswerWith("Input1", [](HWND dlg) {
        HeadlessSetEditText(dlg, 70, "33");
        HeadlessClickControl(dlg, IDOK);
    });
    start = Clock::now();
    TransformImage(nullptr, image.data(), TRANSFORM_ROTATE, 0, 320, 200);
    std::printf("rotation of 320 x 200 by 33 degrees: %.3f s\n", Seconds(start));
    CloseWads('A', 1, 0);
    return 0;
}
