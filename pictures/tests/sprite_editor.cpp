// The sprite offset editor on a PWAD of freedoom2's sprites and on small
// IMGZ and damaged fixtures: list, typing, spin buttons, Apply, the browse
// and the checks of the file it opens.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/appstate.h"
#include "common/msgdialog.h"
#include "common/programdir.h"
#include "core/wad.h"
#include "testsupport/picturefixture.h"
#include "pictures/browser.h"
#include "pictures/piclumps.h"
#include "pictures/spriteedit.h"
#include "platform/dialog.h"
#include "platform/headless.h"

namespace {

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty vector rather
// than an error, so a missing file shows up as a failed comparison in the test.
std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// One directory entry as it stands on disk: offset counts from the start of the file, and name has
// its zero padding cut off.
struct DiskLump {
    std::string name;
    int32_t offset, size;
};

// An independent reading of a WAD's directory.
std::vector<DiskLump> ReadDirectory(const std::vector<uint8_t>& f)
{
    std::vector<DiskLump> out;
    // The WAD header is 12 bytes: a four-byte tag, the lump count at 4 and the directory's offset
    // at 8.
    int32_t n = (int32_t)LeU32(f.data() + 4), dir = (int32_t)LeU32(f.data() + 8);
    for (int32_t i = 0; i < n; i++) {
        // Each directory entry takes 16 bytes: offset, size, then eight bytes of name.
        const uint8_t* e = f.data() + dir + 16 * i;
        // A name of full length, such as TROOA2A8, has no terminating zero, so strnlen stops at 8
        // instead of running on into the next entry.
        out.push_back({std::string((const char*)e + 8, strnlen((const char*)e + 8, 8)), (int32_t)LeU32(e),
                       (int32_t)LeU32(e + 4)});
    }
    return out;
}

// freedoom2's sprites (between S_START and S_END) as a PWAD.
std::string SpritePwad(const std::string& dir)
{
    std::vector<uint8_t> f = FileBytes(kFreedoom2);
    WadBuilder wad;
    bool inside = false;
    // The order of the three steps keeps both markers out of the PWAD: S_END stops the loop before
    // it is added, and S_START sets the flag only after its own turn to be added has passed.
    for (const DiskLump& l : ReadDirectory(f)) {
        if (l.name == "S_END")
            break;
        if (inside)
            wad.Add(l.name, std::vector<uint8_t>(f.begin() + l.offset, f.begin() + l.offset + l.size));
        inside |= l.name == "S_START";
    }
    return wad.Write(dir + "SPRITES.WAD");
}

// Builds an IMGZ picture: the tag, then width, height, left and top at bytes 4, 6, 8 and 10, zeros
// up to byte 24, then one byte per pixel. Imgz(4, 4, ...) is 24 + 16 = 40 bytes.
std::vector<uint8_t> Imgz(int w, int h, int left, int top)
{
    std::vector<uint8_t> b = {'I', 'M', 'G', 'Z'};
    Put16(b, w);
    Put16(b, h);
    Put16(b, left);
    Put16(b, top);
    b.resize(24, 0);
    b.resize(24 + (size_t)w * h, 7);
    return b;
}

// A Doom picture of w x h, one post per column.
std::vector<uint8_t> Picture(int w, int h, int left, int top)
{
    std::vector<uint8_t> b;
    Put16(b, w);
    Put16(b, h);
    Put16(b, left);
    Put16(b, top);
    // The column data begins after the 8-byte header and one 4-byte offset per column.
    const uint32_t table = 8 + 4 * (uint32_t)w;
    // A column takes h + 5 bytes: three before the pixels, two after. For Picture(8, 6, ...) the
    // table ends at 40 and the columns start at 40, 51, 62 and so on.
    for (int x = 0; x < w; x++)
        Put32(b, table + (uint32_t)x * (h + 5));
    for (int x = 0; x < w; x++) {
        // The post starts at row 0, is h pixels long and has a padding byte on either side of its
        // pixels. The 255 ends the column.
        b.push_back(0);
        b.push_back((uint8_t)h);
        b.push_back(0);
        b.insert(b.end(), (size_t)h, (uint8_t)(40 + x));
        b.push_back(0);
        b.push_back(255);
    }
    return b;
}

// Each test queues acts with Do and Exit, then calls Run, which plays them inside the open editor.
// Nothing queued happens before Run, so the values an act stores are to be checked after it, and
// the locals it captures by reference must live until Run returns.
class SpriteEditor : public ::testing::Test {
protected:
    static std::string sprites;  // made once: 1461 lumps
    std::string dir;

    void SetUp() override
    {
        ResetPicturesForTest();
        dir = MakeTempDir();
        // The fixture goes into a temporary directory of its own, as dir changes with every test.
        // Tests that write work on a Copy, so the shared file stays as it was made.
        if (sprites.empty())
            sprites = SpritePwad(MakeTempDir());
        ASSERT_TRUE(OpenGameFile(kFreedoom2));
        SetUpPictureDisplay();
        // The editor's state and its WAD slot are globals, so they are cleared here to keep one
        // test's values out of the next.
        gSpriteEdit = SpriteEditState{};
        gSpriteWad = WadSlot{};
    }
    void TearDown() override { CloseWads('A', 1, 0); }

    std::string Copy(const std::string& from, const char* name)
    {
        std::vector<uint8_t> bytes = FileBytes(from);
        std::string path = dir + name;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the editor opens it.
        std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
        return path;
    }
    // What the user does once the editor shows, in order.
    std::vector<std::function<void(HWND)>> acts;
    // Runs the editor on path with the acts the test queued.
    intptr_t Run(const std::string& path)
    {
        // The answers are queued before EditSpriteOffsets is called, because the file choice and
        // the whole editing session take place inside that call.
        HeadlessAnswerFile("Open SPRITE PWAD", path.c_str());
        std::vector<std::function<void(HWND)>> todo;
        // The swap empties acts, so a second Run in the same test starts with its own acts only.
        todo.swap(acts);
        HeadlessAnswerWith("SpriteEdit", [todo](HWND dlg) {
            // An earlier act may have closed the editor. The acts after it are then skipped, which
            // a test can use to find out whether the editor stayed open.
            for (const auto& act : todo)
                if (IsWindow(dlg) && gSpriteEdit.dialog)
                    act(dlg);
        });
        return EditSpriteOffsets(nullptr);
    }
    // Reads a control of the open editor, so it belongs inside an act: after Run there is no
    // dialog left to ask.
    static std::string Text(int id)
    {
        char text[300] = {};
        GetDlgItemText(gSpriteEdit.dialog, id, text, sizeof text);
        return text;
    }
    void Do(std::function<void(HWND)> act) { acts.push_back(act); }
    // Queues a click on control 2, the editor's way out. It comes after the other acts, and with
    // unsaved changes it needs an answer for "Changes Made" as well.
    void Exit()
    {
        Do([](HWND dlg) { HeadlessClickControl(dlg, 2); });
    }
};
std::string SpriteEditor::sprites;

TEST_F(SpriteEditor, ApplyWritesOnlyTheOffsetOfThatPicture)
{
    std::string path = Copy(sprites, "WORK.WAD");
    std::vector<uint8_t> before = FileBytes(path);
    int count = 0;
    std::string x, y, status, info;
    Do([&](HWND dlg) {
        count = gSpriteWadCount;
        HeadlessSetEditText(dlg, 167, "TROOA1");
        x = Text(2048);
        y = Text(2050);
        HeadlessSetEditText(dlg, 2048, "30");
        // The picture is painted now, not at some later message, and the info text is read after
        // that paint.
        UpdateWindow(gSpriteEdit.picture);
        info = Text(1168);
        HeadlessClickControl(dlg, 108);
        status = Text(1170);
    });
    Exit();
    EXPECT_EQ(Run(path), 1);
    EXPECT_EQ(count, 1461);
    EXPECT_EQ(x, "23");
    EXPECT_EQ(y, "56");
    EXPECT_NE(info.find("TROOA1 48x60 (x1)"), std::string::npos) << info;
    EXPECT_EQ(status, "TROOA1 updat x=30 y=56");
    // An independent reading: only TROOA1's left offset changed.
    std::vector<uint8_t> after = FileBytes(path);
    // Equal sizes are required first, as the loop below indexes both vectors with the same i.
    ASSERT_EQ(after.size(), before.size());
    int32_t troo = -1;
    for (const DiskLump& l : ReadDirectory(after))
        if (l.name == "TROOA1")
            troo = l.offset;
    ASSERT_GE(troo, 0);
    std::vector<size_t> changed;
    for (size_t i = 0; i < after.size(); i++)
        if (after[i] != before[i])
            changed.push_back(i);
    // A Doom picture's header holds width, height, left and top as 16-bit numbers, so left is at
    // 4. Going from 23 to 30 alters just its low byte, hence a single changed position.
    EXPECT_EQ(changed, std::vector<size_t>{(size_t)troo + 4});
    EXPECT_EQ(LeI16(after.data() + troo + 4), 30);
    EXPECT_EQ(LeI16(after.data() + troo + 6), 56);
    EXPECT_EQ(gLevelBusy, 0);
}

// The PWAD rewritten by another program while the editor shows TROOA1:
// Apply writes its offsets where the file's directory puts it now, or
// refuses with a message and writes nothing.
TEST_F(SpriteEditor, ApplyWritesWhereTheFileNowHoldsThePicture)
{
    // The two pictures differ in size and offsets, so a write to the old position cannot pass for
    // one to the new.
    const std::vector<uint8_t> troo = Picture(8, 6, 3, 4), vile = Picture(12, 10, 5, 6);
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::vector<uint8_t>>> lumps;  // the rewritten file
        const char* refusal;                                              // null: written
    } cases[] = {
        {"swapped with VILEU0", {{"VILEU0", vile}, {"TROOA1", troo}, {"LAST", std::vector<uint8_t>(20, 9)}}, nullptr},
        {"taken out", {{"VILEU0", vile}, {"LAST", std::vector<uint8_t>(20, 9)}}, "TROOA1 is no longer in"},
    };
    for (const Case& c : cases) {
        WadBuilder wad;
        wad.Add("TROOA1", troo).Add("VILEU0", vile).Add("LAST", std::vector<uint8_t>(20, 9));
        const std::string path = wad.Write(dir + "SWAP.WAD");
        WadBuilder other;
        for (const auto& [name, bytes] : c.lumps)
            other.Add(name, bytes);
        const std::vector<uint8_t> rewritten = other.Image();
        std::string status;
        // The new offset is typed while the old file is in place, then the file is replaced under
        // the open editor, and only then is Apply clicked.
        Do([&](HWND dlg) {
            HeadlessSetEditText(dlg, 167, "TROOA1");
            HeadlessSetEditText(dlg, 2048, "30");
            other.Write(path);
            if (c.refusal)
                HeadlessAnswer("Voskmar Error", IDOK);
            HeadlessClickControl(dlg, 108);
            status = Text(1170);
        });
        // After a refusal the change is still unsaved, so leaving the editor brings up the
        // question. Answer 1 leaves without writing.
        if (c.refusal)
            AnswerMessageWindow("Changes Made", 1);
        Exit();
        Run(path);
        std::vector<uint8_t> want = rewritten;
        if (!c.refusal) {
            // In the swapped file VILEU0 comes first, right after the 12-byte header. It takes 8 +
            // 48 + 12 * 15 = 236 bytes, so TROOA1 now starts at 248 and its left offset is at 252.
            // The old start, 12, belongs to VILEU0 by then.
            const int32_t at = 12 + (int32_t)vile.size();
            PutLe16(want.data() + at + 4, 30);
            EXPECT_EQ(status, "TROOA1 updat x=30 y=4") << c.what;
        } else {
            EXPECT_EQ(HeadlessCountLog("message", c.refusal), 1) << c.what;
            EXPECT_NE(status.find("not updated"), std::string::npos) << c.what << ": " << status;
        }
        // The whole file is compared, so a stray write into another lump fails too, and a refused
        // Apply must leave the rewritten file byte for byte.
        EXPECT_EQ(FileBytes(path), want) << c.what;
    }
    // An answer left over would mean that an expected message never appeared.
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

TEST_F(SpriteEditor, ImgzWeaponsAndMagnification)
{
    WadBuilder wad;
    wad.Add("IMGZA0", Imgz(16, 12, 5, 6));
    wad.Add("WIDEA0", Picture(40, 10, 20, 9));
    wad.Add("THINGS", std::vector<uint8_t>(20, 0));  // a level lump: left out
    wad.Add("TINY", std::vector<uint8_t>(12, 0));    // under 13 bytes: left out
    std::vector<uint8_t> f = FileBytes(kFreedoom2);
    for (const DiskLump& l : ReadDirectory(f))
        if (l.name == "PISGA0")
            wad.Add("PISGA0", std::vector<uint8_t>(f.begin() + l.offset, f.begin() + l.offset + l.size));
    std::string path = wad.Write(dir + "MIX.WAD");
    // What the picture window used for its last paint: magnification, origin, and the middle of
    // its client area to compare the origin with.
    struct Seen {
        int m, ox, oy, cx, cy;
    } imgz{}, wide{}, pistol{};
    int count = 0;
    auto look = [](Seen* s) {
        // Paint first: the magnification and origin read below are to be those of the picture just
        // chosen.
        UpdateWindow(gSpriteEdit.picture);
        RECT r;
        GetClientRect(gSpriteEdit.picture, &r);
        *s = Seen{gSpriteEdit.magnify, gSpriteEdit.originX, gSpriteEdit.originY, r.right / 2, r.bottom / 2};
    };
    Do([&](HWND dlg) {
        count = gSpriteWadCount;
        HeadlessClickControl(dlg, 1057);  // Auto Magnify
        HeadlessSetEditText(dlg, 167, "IMGZA0");
        look(&imgz);
        HeadlessSetEditText(dlg, 2048, "-3");
        HeadlessSetEditText(dlg, 2050, "4");
        // Applied before the next picture is chosen, so no unsaved change is left to ask about at
        // the exit.
        HeadlessClickControl(dlg, 108);
        HeadlessSetEditText(dlg, 167, "WIDEA0");
        look(&wide);
        HeadlessSetEditText(dlg, 167, "PISGA0");
        look(&pistol);
    });
    Exit();
    Run(path);
    // IMGZA0, WIDEA0 and PISGA0 remain once THINGS and TINY are left out.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(imgz.m, 2);  // 32 / 16
    EXPECT_EQ(imgz.ox, imgz.cx);
    EXPECT_EQ(wide.m, 1);  // 32 / 40 is 0: at least 1
    // A weapon is placed from the top left corner of a 320x200 screen centred in the window, so
    // its origin lies 160 left of the middle and 100 above it. Other sprites have their origin on
    // the middle line.
    EXPECT_EQ(pistol.ox, pistol.cx - 160);
    EXPECT_EQ(pistol.oy, pistol.cy - 100);
    std::vector<uint8_t> after = FileBytes(path);
    for (const DiskLump& l : ReadDirectory(after))
        if (l.name == "IMGZA0") {
            // In an IMGZ header the four-byte tag comes first, so left and top are at 8 and 10,
            // not at 4 and 6 as in a Doom picture.
            EXPECT_EQ(LeI16(after.data() + l.offset + 8), -3);
            EXPECT_EQ(LeI16(after.data() + l.offset + 10), 4);
        }
}

TEST_F(SpriteEditor, StatusTypingSpinsAndTheBrowsePick)
{
    std::string path = Copy(sprites, "WORK.WAD");
    std::vector<std::string> statuses;
    std::string typed, picked, field, outOfRange;
    int spinLow = 0, spinHigh = 0;
    Do([&](HWND dlg) {
        HeadlessSetEditText(dlg, 167, "TROO");  // no exact name: the first that starts so
        typed = gSpriteEdit.currentName;
        // The file holds x = 23 for TROOA1. Typing 21 and 22 counts as modified, and 23 brings
        // back "no change": the status compares with the stored offsets and does not merely note
        // that something was typed.
        HeadlessSetEditText(dlg, 2048, "21");
        statuses.push_back(Text(1170));
        HeadlessSetEditText(dlg, 2048, "22");
        statuses.push_back(Text(1170));
        HeadlessSetEditText(dlg, 2048, "23");
        statuses.push_back(Text(1170));
        HeadlessSetEditText(dlg, 2048, "40000");  // beyond what a picture holds: not taken
        // The field keeps the text as typed while the editor's own x stays at the last good value,
        // 23.
        outOfRange = std::to_string(gSpriteEdit.x) + " " + Text(2048);
        SendDlgItemMessage(dlg, 650, UDM_GETRANGE32, (WPARAM)&spinLow, (LPARAM)&spinHigh);
        // The literal has six letters, two written zeros and its own terminator, which makes the
        // nine bytes copied.
        std::memcpy(gBrowseSpriteResult, "POSSA1\0\0", 9);
        // Sends the command for a browser pick directly, with the result already in place, so no
        // browser has to open.
        SendMessage(dlg, WM_COMMAND, kBrowsePickCommand, 0);
        picked = gSpriteEdit.currentName;
        field = Text(167);
    });
    Exit();
    Run(path);
    EXPECT_EQ(typed, "TROOA1");
    EXPECT_EQ(statuses, (std::vector<std::string>{"TROOA1 modified", "TROOA1 modified", "TROOA1 no change"}));
    EXPECT_EQ(outOfRange, "23 40000");
    EXPECT_EQ(spinLow, -2046);  // what a picture header holds
    EXPECT_EQ(spinHigh, 2046);
    EXPECT_EQ(picked, "POSSA1");
    EXPECT_EQ(field, "POSSA1");
}

TEST_F(SpriteEditor, TypedOffsetsOutOfRangeAreRefusedAtApplyAndNeverWritten)
{
    // Typed key by key into POSSA1's fields: every key stays in the field
    // as typed (no message while typing, which would take the next key);
    // Apply refuses a number out of range (or no number) with the range
    // message and writes nothing.
    std::string path = Copy(sprites, "WORK.WAD");
    struct Case {
        int field;
        const char* typed;
    } cases[] = {{2048, "40000"}, {2050, "-5000"}, {2048, "-12x3"}, {2048, "-"}};
    std::vector<std::string> shown, statuses, messages;
    std::string applied, spins;
    // One answer per case. Each stores the first line of the message it closes, or an empty text
    // if there is none, so that a missing line fails the comparison below.
    for (int i = 0; i < 4; i++)
        HeadlessAnswerWith("NumSizeError", [&](HWND box) {
            auto* p = reinterpret_cast<MessageWindowParams*>(GetWindowLongPtr(box, DWLP_USER));
            messages.push_back(p && p->lineCount ? p->lines[0].text : "");
            EndDialog(box, 1);
        });
    HWND editor = nullptr;
    auto type = [&](int field, const char* text) {
        // Selecting the whole field first makes the typed keys replace its text instead of adding
        // to it. The parameter field is captured by value, so the step does not depend on this
        // call still being active.
        HeadlessStep([&, field] {
            SetFocus(GetDlgItem(editor, field));
            SendDlgItemMessage(editor, field, EM_SETSEL, 0, -1);
        });
        HeadlessType(text);
    };
    auto step = [](std::function<void()> act) { HeadlessStep(act); };
    auto clickSpin = [&](int spin, bool up) {
        step([&, spin, up] {
            HWND h = GetDlgItem(editor, spin);
            RECT r;
            GetClientRect(h, &r);
            // An up-down control has its up arrow in the upper half and its down arrow in the
            // lower, so a point near the top or bottom edge picks the direction.
            const LPARAM at = MAKELPARAM(2, up ? 2 : r.bottom - 3);
            SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
            SendMessage(h, WM_LBUTTONUP, 0, at);
        });
    };
    // The inputs go in turn once the editor shows.
    Do([&](HWND dlg) {
        editor = dlg;
        HeadlessSetEditText(dlg, 167, "POSSA1");
        for (const Case& c : cases) {
            type(c.field, c.typed);
            step([&, c] {
                shown.push_back(Text(c.field));
                HeadlessClickControl(editor, 108);
                statuses.push_back(Text(1170));
                // Puts a valid number back, so the next case is refused for its own text only.
                // Otherwise 40000 would still stand in the x field while -5000 is tried in y.
                SetDlgItemText(editor, c.field, "0");
            });
        }
        // 2046 is the upper limit itself and must be accepted.
        type(2048, "2046");
        type(2050, "-2000");
        step([&] {
            HeadlessClickControl(editor, 108);
            applied = Text(1170);
        });
        // Each spin moves its own offset by one, from where it stands.
        type(2048, "2000");
        // Up on 651 takes y from -2000 to -1999, and down on 650 takes x from 2000 to 1999.
        // Different directions show that neither spin moves the other's field.
        clickSpin(651, true);
        clickSpin(650, false);
        step([&] {
            spins = Text(2048) + " " + Text(2050);
            HeadlessClickControl(editor, 108);
            spins += " " + Text(1170);
            // The exit is the last step, behind the inputs queued above, so this test does not use
            // Exit.
            HeadlessClickControl(editor, 2);
        });
    });
    Run(path);
    std::vector<std::string> wanted;
    for (const Case& c : cases)
        wanted.push_back(c.typed);
    EXPECT_EQ(shown, wanted);
    // Text that is no number, such as "-" or "-12x3", gets the same message as a number out of
    // range.
    EXPECT_EQ(messages, std::vector<std::string>(4, "Please enter a number between  -2046 and 2046"));
    // Searching for "updat" rules out the success text and "not updated" alike: a refused entry
    // must not get as far as a write.
    for (const std::string& status : statuses)
        EXPECT_EQ(status.find("updat"), std::string::npos) << status;
    EXPECT_EQ(applied, "POSSA1 updat x=2046 y=-2000");
    EXPECT_EQ(spins, "1999 -1999 POSSA1 updat x=1999 y=-1999");
    int32_t possa = -1;
    const std::vector<uint8_t> after = FileBytes(path);
    for (const DiskLump& l : ReadDirectory(after))
        if (l.name == "POSSA1")
            possa = l.offset;
    ASSERT_GE(possa, 0);
    EXPECT_EQ(LeI16(after.data() + possa + 4), 1999);
    EXPECT_EQ(LeI16(after.data() + possa + 6), -1999);
}

TEST_F(SpriteEditor, TheSpriteBrowserOpensOnTheEditorsFile)
{
    std::string path = Copy(sprites, "WORK.WAD");
    int listed = 0;
    std::string status, name;
    Do([&](HWND dlg) {
        HeadlessSetEditText(dlg, 167, "TROOA1");
        // Queued before the click on 1031, which opens the browser. The answer moves one picture
        // to the right of TROOA1 and picks it with Return.
        HeadlessAnswerWith("Browser", [&](HWND browser) {
            UpdateWindow(browser);
            listed = (int)gBrowserState.items.size();
            SendMessage(browser, kBrowserArrowMessage, VK_RIGHT, 0);
            status = gBrowserState.status;
            SendMessage(browser, WM_KEYDOWN, VK_RETURN, 0);
        });
        HeadlessClickControl(dlg, 1031);
        MSG msg;  // the pick posted to the editor
        // No message loop runs between the steps of an act, so the posted pick is fetched and
        // dispatched by hand before the name is read.
        while (PeekMessage(&msg, dlg, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
        name = gSpriteEdit.currentName;
    });
    Exit();
    gPictureDialog = nullptr;
    Run(path);
    EXPECT_EQ(listed, 1461);
    // The first eight characters are a space and seven letters of the name. The full eight-letter
    // name is checked below through the editor.
    EXPECT_EQ(status.substr(0, 8), " TROOA2A");
    EXPECT_EQ(name, "TROOA2A8");
}

TEST_F(SpriteEditor, ExitAsksWhileChangesAreUnsaved)
{
    std::string path = Copy(sprites, "WORK.WAD");
    Do([](HWND dlg) { HeadlessSetEditText(dlg, 2050, "77"); });
    // The answers are used in the order of the exits: the first exit is cancelled, the second goes
    // through without saving.
    AnswerMessageWindow("Changes Made", 2);  // Cancel keeps the editor open
    Exit();
    bool open = false;
    // Runs only if the editor survived the first exit, so open stays false if Cancel did not keep
    // it.
    Do([&](HWND) { open = gSpriteEdit.dialog != nullptr; });
    AnswerMessageWindow("Changes Made", 1);
    Exit();
    Run(path);
    EXPECT_TRUE(open);
    // Leaving with answer 1 discards the 77: the copy still equals the fixture.
    EXPECT_EQ(FileBytes(path), FileBytes(sprites));

    // With Auto Apply the change is written and nothing is asked.
    Do([](HWND dlg) {
        HeadlessClickControl(dlg, 1056);
        HeadlessSetEditText(dlg, 2050, "78");
    });
    Exit();
    Run(path);
    EXPECT_NE(FileBytes(path), FileBytes(sprites));
}

TEST_F(SpriteEditor, AFailedWriteKeepsTheChangeSoExitStillAsks)
{
    std::string path = Copy(sprites, "WORK.WAD");
    std::string status;
    Do([&](HWND dlg) {
        gSpriteEdit.autoApply = 1;
        CheckDlgButton(dlg, 1056, BST_CHECKED);
        HeadlessSetEditText(dlg, 2048, "1");
        // The file can no longer be written.
        std::freopen(path.c_str(), "rb", gSpriteWad.stream);
        HeadlessClickControl(dlg, 108);
        status = Text(1170);
    });
    AnswerMessageWindow("Changes Made", 1);
    Exit();
    Run(path);
    EXPECT_NE(status.find("not updated"), std::string::npos) << status;
    // The question comes once even with Auto Apply on, because the failed write left the change
    // unsaved.
    EXPECT_EQ(HeadlessCountLog(nullptr, "Changes Made"), 1);
}

TEST_F(SpriteEditor, DuplicatesAreListedInTheMergeLog)
{
    WadBuilder wad;
    // Lump numbers count from 0. DUPA0 stands at 3 and 7 with others between, LAST0 at 8 and 9
    // side by side at the very end, so both distant and neighbouring pairs are covered.
    const char* names[] = {"AAAAA0", "BBBBB0", "CCCCC0", "DUPA0", "EEEEE0",
                           "FFFFF0", "GGGGG0", "DUPA0",  "LAST0", "LAST0"};
    for (const char* n : names)
        wad.Add(n, Picture(4, 4, 0, 0));
    std::string path = wad.Write(dir + "DUP.WAD");
    HeadlessAnswer("Duplicate Lumpnames", IDOK);
    Do([](HWND dlg) { HeadlessClickControl(dlg, 1032); });
    Exit();
    Run(path);
    // The log is in the program's directory, not beside the WAD. If it was not written, the text
    // is empty and both searches fail.
    std::vector<uint8_t> log = FileBytes(ProgramFilePath("VoskMerge.LOG"));
    std::string text(log.begin(), log.end());
    EXPECT_NE(text.find("   DUPA0 duplicate name lump=3 and lump=7"), std::string::npos) << text;
    EXPECT_NE(text.find("   LAST0 duplicate name lump=8 and lump=9"), std::string::npos) << text;
}

TEST_F(SpriteEditor, DamagedFilesCloseTheEditorWithAMessage)
{
    std::vector<uint8_t> good = WadBuilder().Add("TROOA1", Picture(8, 8, 1, 2)).Image();
    // Each case spoils a fresh copy of the one-lump WAD. message tells whether the editor is
    // expected to report it.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        bool message = true;
    } cases[] = {
        {"truncated", [](std::vector<uint8_t>& f) { f.erase(f.end() - 8, f.end()); }},
        {"huge count", [](std::vector<uint8_t>& f) { f[7] = 0x7F; }},
        {"negative directory", [](std::vector<uint8_t>& f) { f[11] = 0xFF; }},
        {"not a WAD", [](std::vector<uint8_t>& f) { f[0] = 'X'; }},
        {"entry past the end",
         [](std::vector<uint8_t>& f) {
             uint32_t dir = LeU32(f.data() + 8);
             f[dir + 3] = 0x40;  // the lump's offset far beyond the file
         },
         false},  // skipped: no picture, the editor just closes
        {"short header", [](std::vector<uint8_t>& f) { f.resize(10); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        std::string path = dir + "BAD.WAD";
        std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
        if (c.message)
            HeadlessAnswer("Voskmar Error", IDOK);
        // Each case leaves its "SpriteEdit" answer unused, so the count grows and is compared with
        // its own start. Run adds two answers and uses the file choice. In the first case 1
        // becomes 3, then file and message are used, leaving 1 = 1 + 1 - 1.
        const int before = HeadlessUnusedAnswers();
        EXPECT_EQ(Run(path), 0) << c.what;
        // The file was chosen, the message (if any) answered, the editor
        // never shown.
        EXPECT_EQ(HeadlessUnusedAnswers(), before + 1 - (c.message ? 1 : 0)) << c.what;
        // A refused file must also be closed and the busy count given back, or the next case would
        // start from a half-open state.
        EXPECT_EQ(gSpriteWad.stream, nullptr) << c.what;
        EXPECT_EQ(gLevelBusy, 0) << c.what;
        EXPECT_EQ(FileBytes(path), bytes) << c.what;
    }
}

TEST_F(SpriteEditor, PicturesThatCannotBeReadDrawInvalidTexts)
{
    WadBuilder wad;
    std::vector<uint8_t> broken = Picture(8, 8, 0, 0);
    // The first column starts at 8 + 4 * 8 = 40, and its second byte is the post's length. With
    // 200 pixels the post would reach 243, but the lump has only 144 bytes.
    broken[8 + 4 * 8 + 1] = 200;  // the first post runs past the lump
    std::vector<uint8_t> tall = Imgz(4, 4, 0, 0);
    tall[6] = 0xFF;
    tall[7] = 0x7F;  // height 32767: no such picture in 40 bytes
    wad.Add("GOODA0", Picture(8, 8, 0, 0)).Add("BROKA0", broken).Add("TALLA0", tall);
    std::string path = wad.Write(dir + "LIE.WAD");
    std::vector<std::string> infos;
    int count = 0;
    Do([&](HWND dlg) {
        count = gSpriteWadCount;
        // The good picture comes last, which shows that the editor draws normally again after two
        // it could not read.
        for (const char* n : {"BROKA0", "TALLA0", "GOODA0"}) {
            HeadlessSetEditText(dlg, 167, n);
            UpdateWindow(gSpriteEdit.picture);
            infos.push_back(Text(1168));
        }
    });
    Exit();
    Run(path);
    // The damaged pictures are still listed. Their faults come to light only when they are drawn.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(infos, (std::vector<std::string>{"Invalid Sprite BROKA0", "Invalid Sprite TALLA0", "0 GOODA0 8x8 (x1)"}));
}

}  // namespace
