// Resource texts (strings, menus, accelerators, dialogs, data), menus and
// accelerator translation, popup menus, and PNG snapshots.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/backend.h"
#include "platform/resources.h"
#include "platform/tests/core_fixture.h"
#include "platform/snapshot.h"

namespace {

// A raw string, so the backslashes reach the resource reader as written and the reader has to
// decode them. The ids and names here are used throughout the tests below.
const char* kSample = R"(# a comment line
STRINGTABLE
BEGIN
  9000 "Tab\there \"quoted\" \x41"
  9001 "short"
END

MENU MENU_TEST
BEGIN
  POPUP "&File"
  BEGIN
    MENUITEM "&Open...\tCtrl+O", 6001
    MENUITEM "&Grid", 6002, CHECKED
    MENUITEM SEPARATOR
    MENUITEM "E&xit", 6003, GRAYED
  END
  POPUP "&View"
  BEGIN
    POPUP "&Zoom"
    BEGIN
      MENUITEM "In", 6010
    END
  END
END

ACCELERATORS TESTKEYS
BEGIN
  "O", 6001, VIRTKEY, CONTROL
  VK_F5, 6004
  VK_DELETE, 6005, SHIFT
  "^C", 6006
  "a", 6007
END
)";

// Reads kSample before each test. Defining a string twice is an error, so this works only if no
// earlier copy is still loaded.
class ResourceTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        std::string error;
        ASSERT_EQ(AddResourceText(kSample, &error), 1) << error;
    }
};

TEST_F(ResourceTest, TheProgramsOwnResourcesReadCleanly) { EXPECT_EQ(ResourceErrors(), ""); }

TEST_F(ResourceTest, StringTableWithEscapesAndTruncation)
{
    char buf[64];
    // The count leaves out the terminator: "Tab" 3, tab 1, "here" 4, space 1, the quoted word 8,
    // space 1, and \x41 as "A" 1, which makes 19.
    EXPECT_EQ(LoadString(nullptr, 9000, buf, sizeof buf), 19);
    EXPECT_STREQ(buf, "Tab\there \"quoted\" A");
    // A buffer of 4 holds three characters and the terminator. The return value is the length
    // copied, 3, not the full 5.
    EXPECT_EQ(LoadString(nullptr, 9001, buf, 4), 3);
    EXPECT_STREQ(buf, "sho");
    // A missing string returns 0 and also empties the buffer, which still held "sho".
    EXPECT_EQ(LoadString(nullptr, 4999, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(FindResourceString(4999), nullptr);
}

TEST_F(ResourceTest, MenusLoadAsTreesWithTheirStates)
{
    HMENU bar = LoadMenu(nullptr, "menu_test");  // names without regard to case
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(GetMenuItemCount(bar), 2);
    HMENU file = GetSubMenu(bar, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(GetMenuItemCount(file), 4);
    EXPECT_EQ(GetMenuItemID(file, 0), 6001u);
    char buf[64];
    GetMenuString(bar, 0, buf, sizeof buf, MF_BYPOSITION);
    EXPECT_STREQ(buf, "&File");
    // By command, the search starts at the bar and goes down into its popups; item 6001 is inside
    // "&File".
    GetMenuString(bar, 6001, buf, sizeof buf, MF_BYCOMMAND);
    EXPECT_STREQ(buf, "&Open...\tCtrl+O");
    EXPECT_TRUE(GetMenuState(bar, 6002, MF_BYCOMMAND) & MF_CHECKED);
    // A separator has no id to search for, so it is reached by position.
    EXPECT_TRUE(GetMenuState(file, 2, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_TRUE(GetMenuState(bar, 6003, MF_BYCOMMAND) & MF_GRAYED);
    // Goes from "&View" at position 1 to "&Zoom" at 0 and then to its first item.
    EXPECT_EQ(GetMenuItemID(GetSubMenu(GetSubMenu(bar, 1), 0), 0), 6010u);
    EXPECT_EQ(LoadMenu(nullptr, "NO_SUCH_MENU"), nullptr);

    // Changes return the previous state; a missing item gives -1.
    EXPECT_EQ(CheckMenuItem(bar, 6002, MF_BYCOMMAND | MF_UNCHECKED), static_cast<int>(MF_CHECKED));
    // The first call already took the check mark away, so the previous state is now unchecked.
    EXPECT_EQ(CheckMenuItem(bar, 6002, MF_BYCOMMAND | MF_UNCHECKED), static_cast<int>(MF_UNCHECKED));
    EXPECT_EQ(EnableMenuItem(bar, 6003, MF_BYCOMMAND | MF_ENABLED), static_cast<int>(MF_GRAYED));
    EXPECT_EQ(CheckMenuItem(bar, 9999, MF_BYCOMMAND | MF_CHECKED), -1);
    EXPECT_EQ(EnableMenuItem(bar, 9999, MF_BYCOMMAND), -1);

    // Two loads are two menus.
    HMENU again = LoadMenu(nullptr, "MENU_TEST");
    EXPECT_NE(again, bar);
    // Item 6002 was unchecked in the first menu above. The new one is checked again, as the
    // resource says, so a change to a loaded menu does not reach the resource.
    EXPECT_TRUE(GetMenuState(again, 6002, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_EQ(DestroyMenu(again), 1);
    EXPECT_FALSE(IsMenu(again));
}

TEST_F(ResourceTest, MenusAreEditable)
{
    HMENU bar = LoadMenu(nullptr, "MENU_TEST");
    HMENU misc = CreatePopupMenu();
    AppendMenu(misc, MF_STRING, 7001, "Sector");
    // With MF_POPUP the id argument carries the popup's handle. Position 1 puts it between "&File"
    // and "&View".
    ASSERT_EQ(InsertMenu(bar, 1, MF_BYPOSITION | MF_POPUP, reinterpret_cast<uintptr_t>(misc), "M&isc"), 1);
    EXPECT_EQ(GetSubMenu(bar, 1), misc);
    EXPECT_EQ(GetMenuItemCount(bar), 3);
    ASSERT_EQ(RemoveMenu(bar, 1, MF_BYPOSITION), 1);
    EXPECT_TRUE(IsMenu(misc)) << "RemoveMenu hands the popup back";
    ASSERT_EQ(
        InsertMenu(bar, static_cast<UINT>(-1), MF_BYPOSITION | MF_POPUP, reinterpret_cast<uintptr_t>(misc), "M&isc"),
        1);
    EXPECT_EQ(GetSubMenu(bar, 2), misc);
    ASSERT_EQ(DeleteMenu(bar, 2, MF_BYPOSITION), 1);
    EXPECT_FALSE(IsMenu(misc)) << "DeleteMenu destroys it";
    // The item sits inside a popup but is changed through the bar by its id, which stays 6001.
    ASSERT_EQ(ModifyMenu(bar, 6001, MF_BYCOMMAND | MF_STRING, 6001, "&Load"), 1);
    char buf[32];
    GetMenuString(bar, 6001, buf, sizeof buf, MF_BYCOMMAND);
    EXPECT_STREQ(buf, "&Load");
}

LRESULT CommandProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Holds the whole wParam: the id in the low word, and in the high word 1 for an accelerator or 0
// for a menu.
std::vector<WPARAM> gCommands;

LRESULT CommandProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
        gCommands.push_back(wParam);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Adds a window with a menu bar and the accelerator table from kSample, and a message loop that
// returns the commands that reached the window.
class AcceleratorTest : public ResourceTest {
protected:
    void SetUp() override
    {
        // Has to come first: the class menu and the accelerator table below are both found in
        // kSample.
        ResourceTest::SetUp();
        gCommands.clear();
        WNDCLASS wc;
        wc.lpfnWndProc = CommandProc;
        wc.lpszClassName = "Cmd";
        wc.lpszMenuName = "MENU_TEST";
        ASSERT_EQ(RegisterClass(&wc), 1);
        main = CreateWindow("Cmd", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                            nullptr);
        ASSERT_NE(main, nullptr);
        keys = LoadAccelerators(nullptr, "TESTKEYS");
        ASSERT_NE(keys, nullptr);
    }

    // Runs the usual loop over the script; returns the commands seen.
    std::vector<WPARAM> Run()
    {
        MSG m;
        // An empty peek does not end the loop while script steps remain; the loop stops when the
        // script and the queue are both empty.
        while (HeadlessScriptLength() > 0 || PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
                continue;
            // The accelerators are tried first. A key that matches has become a command and must
            // not be translated or dispatched as well, or it would also act as typing.
            if (!TranslateAccelerator(main, keys, &m)) {
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
        }
        // The list is not cleared here, so a second Run in one test would return the earlier
        // commands too.
        return gCommands;
    }

    HWND main = nullptr;
    HACCEL keys = nullptr;
};

// An entry matches when the held modifiers are exactly its own. Seven key events with a chance to
// match give three commands; the high word 1 marks them as accelerators.
TEST_F(AcceleratorTest, ModifiersMustMatchExactly)
{
    HeadlessKey('O');  // plain O: no command
    HeadlessKeyDown(VK_CONTROL);
    HeadlessKey('O');    // Ctrl+O
    HeadlessKey(VK_F5);  // Ctrl+F5: not F5
    HeadlessKeyUp(VK_CONTROL);
    HeadlessKey(VK_F5);  // F5
    HeadlessKeyDown(VK_SHIFT);
    HeadlessKey(VK_DELETE);  // Shift+Delete
    HeadlessKeyUp(VK_SHIFT);
    HeadlessKey(VK_DELETE);  // plain Delete: no command
    std::vector<WPARAM> want{MAKEWPARAM(6001, 1), MAKEWPARAM(6004, 1), MAKEWPARAM(6005, 1)};
    EXPECT_EQ(Run(), want);
}

// Entries without VIRTKEY do not match the key press. The loop translates the press first, and the
// WM_CHAR that results is matched on a later turn.
TEST_F(AcceleratorTest, CharacterEntriesMatchTypedCharacters)
{
    // The "b" has no entry, so one command comes from the two letters.
    HeadlessType("ba");
    HeadlessKeyDown(VK_CONTROL);
    // The entry "^C" stands for the control character: 'C' is 67, and 67 - 64 = 3.
    HeadlessKey('C');  // types character 3
    HeadlessKeyUp(VK_CONTROL);
    std::vector<WPARAM> want{MAKEWPARAM(6007, 1), MAKEWPARAM(6006, 1)};
    EXPECT_EQ(Run(), want);
}

TEST_F(AcceleratorTest, TablesAreCopiesWithTheirEntries)
{
    ACCEL entries[8];
    // The return value is the number of entries copied, 5, although there is room for 8.
    ASSERT_EQ(CopyAcceleratorTable(keys, entries, 8), 5);
    EXPECT_EQ(entries[0].key, 'O');
    EXPECT_EQ(entries[0].fVirt, FVIRTKEY | FCONTROL);
    // The entry was read as character 3 with no flags, which is what makes it match characters and
    // not keys.
    EXPECT_EQ(entries[3].key, 3);
    EXPECT_EQ(entries[3].fVirt, 0);
    EXPECT_EQ(LoadAccelerators(nullptr, "NOKEYS"), nullptr);
    EXPECT_EQ(DestroyAcceleratorTable(keys), 1);
    MSG m;
    // A press of F5 built by hand. It would match the entry for 6004, so the 0 shows that the
    // destroyed table is no longer used.
    m.message = WM_KEYDOWN;
    m.wParam = VK_F5;
    EXPECT_EQ(TranslateAccelerator(main, keys, &m), 0);
}

TEST_F(AcceleratorTest, ClassMenuBecomesTheMenuBar)
{
    HMENU bar = GetMenu(main);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetMenuItemID(GetSubMenu(bar, 0), 0), 6001u);
    // The choice arrives as a message taken by Run, and its high word is 0 because it came from a
    // menu.
    PlatformMenuCommand(main, 6002);
    EXPECT_EQ(Run(), std::vector<WPARAM>({MAKEWPARAM(6002, 0)}));
}

TEST_F(AcceleratorTest, PopupMenusTakeTheScriptedChoice)
{
    HMENU bar = GetMenu(main);
    HMENU file = GetSubMenu(bar, 0);
    // The choice has to be scripted before the call, since TrackPopupMenu returns once the menu is
    // finished.
    HeadlessChooseMenu(6001);
    // With TPM_RETURNCMD the id is the return value and no WM_COMMAND is sent, so 6001 is missing
    // from the commands below.
    EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD, 10, 10, 0, main, nullptr), 6001);
    HeadlessChooseMenu(6003);  // grayed: cannot be chosen
    EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD, 10, 10, 0, main, nullptr), 0);
    HeadlessChooseMenu(6002);
    // Without that flag the return value is just 1, and the choice reaches the window as a
    // command.
    EXPECT_EQ(TrackPopupMenu(file, 0, 10, 10, 0, main, nullptr), 1);
    EXPECT_EQ(Run(), std::vector<WPARAM>({MAKEWPARAM(6002, 0)}));
    // Three popups were shown so far, including the one whose choice was refused, and each was
    // logged with its items.
    EXPECT_EQ(HeadlessCountLog("menu", "&Open"), 3);
    gExpectHeadlessFailures = true;
    // No choice is left in the script. The call records a failure that names the menu's items and
    // returns 0 instead of waiting.
    EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD, 10, 10, 0, main, nullptr), 0);
    ASSERT_EQ(HeadlessFailures().size(), 1u);
    EXPECT_NE(HeadlessFailures()[0].find("&Grid"), std::string::npos);
}

TEST_F(ResourceTest, BadTextsAreRefusedWithTheirLine)
{
    // A text that must be refused, and a piece of the message that has to explain why.
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {"STRINGTABLE\nBEGIN\n  12 \"open\nEND", "line 3"},
        {"STRINGTABLE\nBEGIN\n 9000 \"again\"\nEND", "string 9000 defined twice"},
        {"MENU M\nBEGIN\n  MENUITEM \"x\"\nEND", "expected a number"},
        {"MENU M\nBEGIN\n  POPUP \"x\"\n  BEGIN\n", "without its END"},
        {"ACCELERATORS K\nBEGIN\n  \"AB\", 1\nEND", "one character"},
        {"DIALOG D 0, 0, 10\nBEGIN\nEND", "expected a number"},
        {"DIALOG D 0, 0, 10, 10\nBEGIN\n  SLIDER 1, 0, 0, 5, 5\nEND", "unknown dialog item SLIDER"},
        {"BITMAP VERTEX \"no/such/file.bmp\"", "no file resources/no/such/file.bmp"},
        {"WHATEVER", "unknown statement"},
    };
    // The second case repeats string 9000 from kSample, so it depends on SetUp having loaded that
    // text.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(AddResourceText(c.text, &error), 0) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " -> " << error;
    }
    // Nothing of a refused text stays.
    std::string error;
    // The string table is well formed and comes first, but the menu after it makes the whole text
    // fail, so string 5100 must not be kept.
    EXPECT_EQ(AddResourceText("STRINGTABLE\nBEGIN\n 5100 \"a\"\nEND\nMENU MENU_TEST\nBEGIN\nEND", &error), 0);
    EXPECT_EQ(FindResourceString(5100), nullptr);
}

TEST_F(ResourceTest, DialogTemplatesKeepItemsStylesAndOrder)
{
    std::string error;
    ASSERT_EQ(AddResourceText(R"(
DIALOG Sample 10, 20, 200, 100
CAPTION "Sample"
BEGIN
  LTEXT "Label", IDC_STATIC, 5, 5, 50, 10
  EDITTEXT 101, 60, 5, 50, 12, ES_NUMBER | NOT WS_TABSTOP
  CONTROL "Pick", 102, "Button", BS_AUTORADIOBUTTON | WS_GROUP, 5, 30, 50, 12
  DEFPUSHBUTTON "OK", IDOK, 5, 80, 40, 14
END)",
                              &error),
              1)
        << error;
    // The name was written "Sample"; templates are looked up without regard to case.
    const DialogTemplate* t = FindDialogTemplate("SAMPLE");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->caption, "Sample");
    EXPECT_EQ(t->cx, 200);
    ASSERT_EQ(t->items.size(), 4u);
    EXPECT_EQ(t->items[0].className, "Static");
    // IDC_STATIC is kept as -1, a signed id, and not as 65535.
    EXPECT_EQ(t->items[0].id, -1);
    // The mask covers both bits. ES_NUMBER was added, and NOT took away the tab stop.
    EXPECT_EQ(t->items[1].style & (ES_NUMBER | WS_TABSTOP), static_cast<DWORD>(ES_NUMBER));
    EXPECT_EQ(t->items[2].className, "Button");
    // An exact comparison: a CONTROL statement keeps the written style and gets nothing added.
    EXPECT_EQ(t->items[2].style, BS_AUTORADIOBUTTON | WS_GROUP);
    EXPECT_EQ(t->items[3].id, IDOK);
    // The style may hold other bits besides, so the button type is compared alone.
    EXPECT_EQ(t->items[3].style & BS_TYPEMASK, static_cast<DWORD>(BS_DEFPUSHBUTTON));
    EXPECT_EQ(FindDialogTemplate("Nope"), nullptr);
}

// ---- PNG snapshots ------------------------------------------------------------------------

std::string TempPath(const char* name)
{
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("voskmar-platform-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// The bytes of fb saved as a PNG file at path.
std::vector<unsigned char> PngBytesOf(const Framebuffer& fb, const std::string& path)
{
    // Stays empty when saving or opening fails, which the callers check before they use it.
    std::vector<unsigned char> bytes;
    if (SaveFramebufferPng(fb, path.c_str()) != 1)
        return bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    // An int, because EOF has to stay distinct from the byte 0xFF, which a PNG file can contain.
    int c;
    while ((c = fgetc(f)) != EOF)
        bytes.push_back(static_cast<unsigned char>(c));
    fclose(f);
    return bytes;
}

LRESULT Plain(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(CoreTest, WindowSnapshotsRoundTripThroughPng)
{
    WNDCLASS wc;
    wc.lpfnWndProc = Plain;
    wc.lpszClassName = "Snap";
    ASSERT_EQ(RegisterClass(&wc), 1);
    // Seven by five, so a mix-up of width and height would show.
    HWND w = CreateWindow("Snap", "", WS_OVERLAPPEDWINDOW, 0, 0, 7, 5, nullptr, nullptr, nullptr, nullptr);
    Framebuffer* fb = GetWindowFramebuffer(w);
    ASSERT_NE(fb, nullptr);
    // Gives all 35 pixels different values, the largest being 34 * 0x030507, so a misplaced row or
    // a swapped colour would be noticed. The mask keeps to the 24 colour bits.
    for (size_t i = 0; i < fb->pixels.size(); i++)
        fb->pixels[i] = static_cast<uint32_t>(i * 0x030507u) & 0xFFFFFF;
    std::string path = TempPath("snap.png");
    ASSERT_EQ(SaveWindowPng(w, path.c_str()), 1);
    Framebuffer back;
    ASSERT_EQ(LoadFramebufferPng(path.c_str(), &back), 1);
    EXPECT_EQ(back.width, 7);
    EXPECT_EQ(back.height, 5);
    EXPECT_EQ(back.pixels, fb->pixels);

    std::string junk = TempPath("junk.png");
    FILE* f = fopen(junk.c_str(), "wb");
    fputs("not a picture", f);
    fclose(f);
    // The file exists but is no PNG. The load must fail before it touches the picture loaded
    // above.
    EXPECT_EQ(LoadFramebufferPng(junk.c_str(), &back), 0);
    EXPECT_EQ(back.width, 7) << "a failed load leaves the picture alone";
    EXPECT_EQ(SaveWindowPng(nullptr, path.c_str()), 0);
    EXPECT_EQ(SaveWindowPng(w, "/no/such/dir/x.png"), 0);
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

TEST_F(CoreTest, ResourceCursorsCarryTheirPictureAndHotSpot)
{
    Framebuffer fb;
    ResizeFramebuffer(fb, 4, 3);
    // In a picture 4 wide, index 5 is the second pixel of the second row.
    fb.pixels[5] = 0x123456;
    std::string path = TempPath("cursor.png");
    std::vector<unsigned char> bytes = PngBytesOf(fb, path);
    ASSERT_FALSE(bytes.empty());
    // The hot spot (2,9) lies below a picture 3 high, so its y is brought back to the last row, 2.
    ASSERT_EQ(AddResourceData("CURSOR", "CURSOR_TEST", bytes.data(), bytes.size(), 2, 9), 1);
    HCURSOR cur = LoadCursor(nullptr, "cursor_test");
    ASSERT_NE(cur, nullptr);
    CursorImage img;
    ASSERT_EQ(GetCursorImage(cur, &img), 1);
    EXPECT_EQ(img.width, 4);
    EXPECT_EQ(img.height, 3);
    // The picture had colour alone; the cursor image adds a full alpha byte on top.
    EXPECT_EQ(img.argb[5], 0xFF123456u);
    EXPECT_EQ(img.hotX, 2);
    EXPECT_EQ(img.hotY, 2) << "a hot spot outside the picture is brought inside";
    // The system arrow is a valid cursor but has no picture to hand out.
    EXPECT_EQ(GetCursorImage(LoadCursor(nullptr, IDC_ARROW), &img), 0);
    EXPECT_EQ(LoadCursor(nullptr, "CURSOR_MISSING"), nullptr);

    // Begins like a PNG and then breaks off. Adding the data succeeds all the same; the damage
    // shows when the picture is asked for.
    static const unsigned char junk[] = {0x89, 'P', 'N', 'G', 0, 0, 0, 0, 1, 2};
    ASSERT_EQ(AddResourceData("CURSOR", "CURSOR_JUNK", junk, sizeof junk, 0, 0), 1);
    EXPECT_EQ(GetCursorImage(LoadCursor(nullptr, "CURSOR_JUNK"), &img), 0);
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

// The top bar loads its seventeen icons each time it is made again: every
// load of one resource must give the one handle, not a new record.
TEST_F(CoreTest, IconsAndCursorsLoadedAgainShareTheirHandle)
{
    Framebuffer fb;
    ResizeFramebuffer(fb, 2, 2);
    fb.pixels[3] = 0xABCDEF;
    std::string path = TempPath("icon.png");
    std::vector<unsigned char> bytes = PngBytesOf(fb, path);
    ASSERT_FALSE(bytes.empty());
    ASSERT_EQ(AddResourceData("ICON", "ICON_ONE", bytes.data(), bytes.size(), 0, 0), 1);
    // Same bytes as ICON_ONE under another name. The handles must still differ, since a handle
    // belongs to the resource and not to its content.
    ASSERT_EQ(AddResourceData("ICON", "ICON_TWO", bytes.data(), bytes.size(), 0, 0), 1);
    ASSERT_EQ(AddResourceData("CURSOR", "CURSOR_ONE", bytes.data(), bytes.size(), 1, 1), 1);
    // Added here but not loaded until after the loop, where its handle shows whether the repeated
    // loads made records.
    ASSERT_EQ(AddResourceData("ICON", "ICON_NEW", bytes.data(), bytes.size(), 0, 0), 1);

    // Loaded before the others, so that its record cannot fall between the cursor's and the one
    // made after the loop.
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    HICON one = LoadIcon(nullptr, "ICON_ONE");
    HICON two = LoadIcon(nullptr, "ICON_TWO");
    HCURSOR cursor = LoadCursor(nullptr, "CURSOR_ONE");
    ASSERT_NE(one, nullptr);
    EXPECT_NE(one, two);
    EXPECT_NE(one, cursor);
    for (int i = 0; i < 20; i++) {
        EXPECT_EQ(one, LoadIcon(nullptr, "ICON_ONE"));
        EXPECT_EQ(one, LoadIcon(nullptr, "icon_one")) << "resource names ignore case";
        EXPECT_EQ(two, LoadIcon(nullptr, "ICON_TWO"));
        EXPECT_EQ(cursor, LoadCursor(nullptr, "CURSOR_ONE"));
        EXPECT_EQ(arrow, LoadCursor(nullptr, IDC_ARROW));
    }
    // The loads again added no records: the next new one follows the
    // cursor, the last one made.
    HICON next = LoadIcon(nullptr, "ICON_NEW");
    // Relies on handles being given out in sequence: a single extra record from the loop would
    // make the gap larger than 1.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(cursor) + 1, reinterpret_cast<uintptr_t>(next));
    CursorImage img;
    ASSERT_EQ(GetCursorImage(LoadIcon(nullptr, "ICON_TWO"), &img), 1);
    // Index 3 is the last pixel of the 2 by 2 picture, returned with full alpha; the shared handle
    // still leads to its picture.
    EXPECT_EQ(img.argb[3], 0xFFABCDEFu);
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

}  // namespace
