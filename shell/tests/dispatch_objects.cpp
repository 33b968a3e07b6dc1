// The dispatcher's object commands typed on freedoom2 MAP01 as a mapper
// does: same-type selection, next and previous object, clear selection,
// the first object under the pointer, jump to a number, bookmarks, copy,
// the clipboard and its viewers.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/gdires.h"
#include "common/msgwindow.h"
#include "common/inputdialogs.h"
#include "common/msgdialog.h"
#include "mapview/inputpoll.h"
#include "mapview/viewstate.h"
#include "core/clipboard.h"
#include "core/locate.h"
#include "core/objects.h"
#include "core/undo.h"
#include "core/wad.h"
#include "edittools/tagjump.h"
#include "mapview/editmode.h"
#include "mapview/statusbar.h"
#include "mapview/objecttip.h"
#include "mapview/toolbars.h"
#include "mapview/pick.h"
#include "mapview/view.h"
#include "platform/backend.h"
#include "platform/dialog.h"
#include "shell/dispatch.h"
#include "shell/menus.h"
#include "shell_fixture.h"

namespace {

// Input helpers for the tests below. The static ones add to the script that Run() plays later, so
// calling one does nothing to the editor yet, and the order of calls is the order of events.
class ObjectCommandTest : public EditorRunTest {
protected:
    void SetUp() override
    {
        EditorRunTest::SetUp();
        FirstRunAndClose();
        ClearTagJumpState();  // a chain of jumps lives for the run, not from test to test
    }
    // The modifier is released after the key, or the keys queued next would be taken with it held.
    static void WithKey(int modifier, int vk)
    {
        HeadlessKeyDown(modifier);
        HeadlessKey(vk);
        HeadlessKeyUp(modifier);
    }
    // Keeps the first modifier down around WithKey, so the keys go down and up in nested order:
    // Alt, Shift, 1, then Shift up and Alt up.
    static void WithKeys(int modifier1, int modifier2, int vk)
    {
        HeadlessKeyDown(modifier1);
        WithKey(modifier2, vk);
        HeadlessKeyUp(modifier1);
    }
    static void Close()
    {
        // A step of its own, so the close is posted after the input queued before it.
        HeadlessStep([] { PostMessage(gMainWindow, WM_CLOSE, 0, 0); });
    }
    // The lines of the next message window, answered with its first button.
    static void ReadMessage(std::vector<std::string>* lines, std::string* title)
    {
        // The two pointers are captured by value and written while Run() plays the script, so they
        // must point at variables that outlive Run().
        HeadlessAnswerWith("VoskHelp", [lines, title](HWND dlg) {
            // The window keeps its parameters under DWLP_USER; the lines are copied out before
            // EndDialog closes it, since the checks come after the window is gone.
            auto* p = reinterpret_cast<MessageWindowParams*>(GetWindowLongPtr(dlg, DWLP_USER));
            if (p) {
                *title = p->caption;
                for (int i = 0; i < p->lineCount; i++)
                    lines->push_back(p->lines[i].text);
            }
            EndDialog(dlg, 1);
        });
    }
};

int ListLength(const IndexNode* n)
{
    int count = 0;
    for (; n; n = n->next)
        count++;
    return count;
}

}  // namespace

TEST_F(ObjectCommandTest, SameTypeNextPreviousClearAndTheFirstObjectUnderThePointer)
{
    int sameType = 0, selected = 0, afterNext = -1, afterPrevious = -1, wrappedBack = -1, wrappedOn = -1;
    int picked = -1, afterClear = -1, underPointer = -1, vertex = -1, things = 0;
    HeadlessType("t");
    HeadlessStep([&] {
        // Thing 5 sets the type. It counts itself, so sameType above 1 means that the level holds
        // at least one more of that type for the selection to find.
        gCurrentObject = 5;
        for (int32_t i = 0; i < gLevel.thingCount; i++)
            sameType += gLevel.things[i].type == gLevel.things[5].type;
    });
    WithKey(VK_SHIFT, 'M');
    HeadlessStep([&] { selected = ListLength(gSelection); });
    HeadlessType("n");
    HeadlessStep([&] {
        afterNext = gCurrentObject;
        // Asks what lies under the pointer: this matches the new current thing only if view and
        // pointer have come together on it.
        picked = GetObjectUnderPointer(OBJ_THINGS, gEditorSettings.objectSelectRange);
    });
    HeadlessType("p");
    HeadlessStep([&] {
        afterPrevious = gCurrentObject;
        // From number 0 the previous object is the last one, and from there the next is 0 again;
        // the two keys that follow check both wraps.
        gCurrentObject = 0;
    });
    HeadlessType("p");
    HeadlessStep([&] {
        wrappedBack = gCurrentObject;
        things = gLevel.thingCount;
    });
    HeadlessType("n");
    HeadlessStep([&] { wrappedOn = gCurrentObject; });
    HeadlessType("c");
    HeadlessStep([&] {
        afterClear = ListLength(gSelection);
        // Vertex 40 under the pointer, no remembered vertex: the mode
        // change makes it current.
        for (int32_t& v : gLastInfoObject)
            v = -1;
        vertex = 40;
        // With the remembered vertex cleared, V has to look under the pointer, so the pointer is
        // placed here, before the key is played.
        SetCursorClientPos(gMainWindow, MapToScreenX(gLevel.vertexes[40].x), MapToScreenY(gLevel.vertexes[40].y));
    });
    HeadlessType("v");
    HeadlessStep([&] { underPointer = gCurrentObject; });
    Close();
    Run();
    EXPECT_GT(sameType, 1);
    EXPECT_EQ(sameType, selected);
    EXPECT_EQ(6, afterNext);
    EXPECT_EQ(6, picked) << "the view centres on the next thing";
    EXPECT_EQ(5, afterPrevious);
    EXPECT_EQ(things - 1, wrappedBack);
    EXPECT_EQ(0, wrappedOn);
    EXPECT_EQ(0, afterClear);
    EXPECT_EQ(vertex, underPointer);
}

TEST_F(ObjectCommandTest, JumpToATypedNumberOfAnotherType)
{
    int mode = 0, current = -1, picked = -1;
    // A non-null marker that is compared and not followed: had the step not run, the selection
    // would not look empty.
    IndexNode* selectionAfter = reinterpret_cast<IndexNode*>(1);
    HeadlessType("l");
    // Linedef 3 is selected so that there is a list to drop: as a sector number, 3 would mean
    // another object altogether.
    HeadlessStep([] { PushIndex(&gSelection, 3); });
    HeadlessAnswerWith("InputObject", [](HWND dlg) {
        HeadlessClickControl(dlg, 1138);  // Sector
        HeadlessSetEditText(dlg, 70, "25");
        HeadlessClickControl(dlg, IDOK);
    });
    HeadlessType("j");
    HeadlessStep([&] {
        mode = gEditMode;
        current = gCurrentObject;
        selectionAfter = gSelection;
        picked = GetObjectUnderPointer(OBJ_SECTORS, 0);
    });
    Close();
    Run();
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_EQ(OBJ_SECTORS, mode);
    EXPECT_EQ(25, current);
    EXPECT_EQ(nullptr, selectionAfter) << "linedef numbers do not survive into sectors mode";
    EXPECT_EQ(25, picked) << "the view centres on the sector";
}

TEST_F(ObjectCommandTest, BookmarksComeBackAndRefuseADeletedObject)
{
    int mode = 0, current = -1, modeAfterDeleted = 0, currentAfterDeleted = -1;
    float scale = 0, scaleBack = -1;
    double originX = 0, originBack = 1;
    int32_t lastThing = -1;
    HeadlessType("l");
    HeadlessStep([&] {
        gCurrentObject = 100;
        scale = gMapScale;
        // The bookmark gives the origin back as a whole number, so the value to compare with is
        // cut the same way: 123.75 becomes 123.
        originX = std::trunc(gViewOriginX);
    });
    WithKeys(VK_MENU, VK_SHIFT, '1');
    HeadlessType("v");
    HeadlessStep([] {
        // Mode, object, scale and origin are all moved away, so that each value found after the
        // recall must come from the bookmark.
        gCurrentObject = 7;
        gMapScale = 2.0f;
        gViewOriginX += 300;
    });
    WithKeys(VK_CONTROL, VK_SHIFT, '1');
    HeadlessStep([&] {
        mode = gEditMode;
        current = gCurrentObject;
        scaleBack = gMapScale;
        originBack = gViewOriginX;
    });
    // Bookmark 2 on the last thing, which is then deleted.
    HeadlessType("t");
    HeadlessStep([&] {
        // The last thing is taken because deleting it shifts no other thing into its number: the
        // bookmark then points one past the end.
        lastThing = gLevel.thingCount - 1;
        gCurrentObject = lastThing;
    });
    WithKeys(VK_MENU, VK_SHIFT, '2');
    HeadlessKey(VK_DELETE);
    HeadlessType("l");
    HeadlessStep([] { gCurrentObject = 12; });
    WithKeys(VK_CONTROL, VK_SHIFT, '2');
    // The deletion leaves the level changed, so the close queued below asks, and No lets it go on
    // without saving.
    HeadlessAnswer("File has been modified", IDNO);
    HeadlessStep([&] {
        modeAfterDeleted = gEditMode;
        currentAfterDeleted = gCurrentObject;
    });
    Close();
    Run();
    EXPECT_EQ(OBJ_LINEDEFS, mode);
    EXPECT_EQ(100, current);
    EXPECT_EQ(scale, scaleBack);
    EXPECT_EQ(originX, originBack);
    EXPECT_EQ(OBJ_LINEDEFS, gBookmarks[1].editMode);
    EXPECT_EQ(OBJ_THINGS, gBookmarks[2].editMode);
    EXPECT_EQ(OBJ_LINEDEFS, modeAfterDeleted) << "a bookmark of a deleted object changes nothing";
    EXPECT_EQ(12, currentAfterDeleted);
}

TEST_F(ObjectCommandTest, CopyAndTheClipboardShowTheSameCounts)
{
    std::vector<std::string> emptyLines, copyStats, windowsStats, pasteEmpty;
    std::string emptyTitle, copyTitle, windowsTitle, pasteTitle, copyCaption, windowsCaption;
    int lines = 0, sides = 0, sectors = 0;
    HeadlessType("s");
    // Nothing copied yet: Ctrl+B and Ctrl+V report an empty buffer.
    ReadMessage(&emptyLines, &emptyTitle);
    WithKey(VK_CONTROL, 'B');
    ReadMessage(&pasteEmpty, &pasteTitle);
    WithKey(VK_CONTROL, 'V');
    HeadlessStep([] { PushIndex(&gSelection, 0); });
    WithKey(VK_CONTROL, 'C');
    HeadlessStep([&] {
        // Counted from the copy buffer right after Ctrl+C; the viewer's lines are later held
        // against these numbers.
        lines = gCopyBuffer->lineDefCount;
        sides = gCopyBuffer->sideDefCount;
        sectors = gCopyBuffer->sectorCount;
    });
    auto viewer = [](std::string* caption) {
        // Builds an answer for either viewer. It notes the caption, clicks 1024, which brings up
        // the statistics message, and closes with OK; the message is answered by the ReadMessage
        // queued after it.
        return [caption](HWND dlg) {
            char text[64] = "";
            GetWindowText(dlg, text, sizeof text);
            *caption = text;
            HeadlessClickControl(dlg, 1024);
            HeadlessClickControl(dlg, IDOK);
        };
    };
    HeadlessAnswerWith("Clipboard", viewer(&copyCaption));
    ReadMessage(&copyStats, &copyTitle);
    WithKey(VK_CONTROL, 'B');
    WithKeys(VK_CONTROL, VK_SHIFT, 'C');
    HeadlessAnswerWith("Clipboard", viewer(&windowsCaption));
    ReadMessage(&windowsStats, &windowsTitle);
    WithKeys(VK_CONTROL, VK_SHIFT, 'B');
    HeadlessAnswer("Clear Clipboard of", IDYES);
    Close();
    Run();
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_EQ(" Info - Empty Clipboard", emptyTitle);
    ASSERT_FALSE(emptyLines.empty());
    EXPECT_EQ("Nothing in regular ClipBoard to View!", emptyLines[0]);
    EXPECT_EQ(" Info - Empty Clipboard", pasteTitle);
    EXPECT_GE(sectors, 1);
    EXPECT_GT(lines, 2);
    EXPECT_EQ("Standard ClipBoard", copyCaption);
    EXPECT_EQ("Windows ClipBoard", windowsCaption);
    ASSERT_EQ(6u, copyStats.size());
    ASSERT_EQ(6u, windowsStats.size());
    char want[64];
    snprintf(want, sizeof want, " Number of LineDefs\t%4d", lines);
    EXPECT_EQ(want, copyStats[3]);
    snprintf(want, sizeof want, " Number of SideDefs\t%4d", sides);
    EXPECT_EQ(want, copyStats[4]);
    // The clipboard carries the same objects as the copy buffer.
    for (size_t i = 1; i < 6; i++) {
        EXPECT_EQ(copyStats[i], windowsStats[i]) << i;
    }
}

TEST_F(ObjectCommandTest, TagJumpAndMiscMenuReachTheEditingTools)
{
    int32_t line = -1, sector = -1, pickedSector = -1, swappedFront = -1, front = -1, back = -1;
    int32_t frontAfterUndo = -1;
    uint16_t tag = 0, sectorTag = 0, modeAfterJump = 0;
    HeadlessType("l");
    HeadlessStep([&] {
        // Stops at the first linedef with a tag, as line then is no longer negative. A tag of 0
        // means none and would lead nowhere.
        for (int32_t i = 0; i < gLevel.lineDefCount && line < 0; i++)
            if (gLevel.lineDefs[i].tag != 0)
                line = i;
        tag = gLevel.lineDefs[line].tag;
        gCurrentObject = line;
    });
    WithKey(VK_CONTROL, 'J');
    HeadlessStep([&] {
        modeAfterJump = gEditMode;
        sector = gCurrentObject;
        // If the jump failed, the current object could still be a linedef number, so it is checked
        // against the sector count before it indexes sectors.
        if (sector >= 0 && sector < gLevel.sectorCount)
            sectorTag = gLevel.sectors[sector].tag;
        pickedSector = GetObjectUnderPointer(OBJ_SECTORS, 0);
    });
    // F8 on a two-sided linedef: "Swap Linedef Sidedefs" from the Misc menu.
    HeadlessType("l");
    HeadlessStep([&] {
        // Two sides are needed: the test tells the swap by the front side taking the old back
        // side's number.
        for (int32_t i = 0; i < gLevel.lineDefCount; i++)
            if (gLevel.lineDefs[i].backSide != LINE_SIDE_NONE) {
                gCurrentObject = line = i;
                break;
            }
        front = (int32_t)gLevel.lineDefs[line].frontSide;
        back = (int32_t)gLevel.lineDefs[line].backSide;
    });
    // The choice is queued before F8, which opens the popup it applies to.
    HeadlessChooseMenu(516);
    HeadlessKey(VK_F8);
    HeadlessStep([&] { swappedFront = (int32_t)gLevel.lineDefs[line].frontSide; });
    WithKey(VK_CONTROL, 'Z');
    HeadlessStep([&] { frontAfterUndo = (int32_t)gLevel.lineDefs[line].frontSide; });
    Close();
    Run();
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_EQ(OBJ_SECTORS, modeAfterJump);
    ASSERT_GE(sector, 0);
    EXPECT_EQ(tag, sectorTag);
    EXPECT_EQ(sector, pickedSector) << "the view centres on the tagged sector";
    EXPECT_EQ(back, swappedFront);
    EXPECT_EQ(front, frontAfterUndo);
}

// The ids of a menu and its submenus, in the order a mapper reads them.
static std::vector<int> MenuIds(HMENU menu)
{
    // Entries of a popup are put in where the popup stands, so the list follows reading order and
    // keeps repeats; comparing two lists then checks order as well as content.
    std::vector<int> ids;
    for (int i = 0, n = GetMenuItemCount(menu); i < n; i++) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            std::vector<int> more = MenuIds(sub);
            ids.insert(ids.end(), more.begin(), more.end());
        } else if (UINT id = GetMenuItemID(menu, i); id != 0 && id != (UINT)-1) {
            ids.push_back((int)id);
        }
    }
    return ids;
}

// Each mode's Misc menu holds its operations, the linedef menu also the
// straightening, the two alignments with all their variants, the sector
// fix and the tag jump; the sector menu the sector fix and the tag jump.
TEST_F(ObjectCommandTest, EachModesMiscMenuHoldsItsCommands)
{
    struct Case {
        const char* menu;
        std::vector<int> ids;
    } cases[] = {
        {"MENU_MISC_THING", {525, 526, 527}},
        {"MENU_MISC_LINE", {510, 511, 512, 513, 514, 516, 517, 518, 519, 520, 552, 535,
                            536, 537, 538, 539, 540, 541, 542, 543, 544, 546, 306, 426}},
        {"MENU_MISC_VERTEX", {530, 531, 532, 533, 534}},
        {"MENU_MISC_SECTOR", {501, 502, 503, 504, 505, 506, 507, 508, 509, 546, 306}},
    };
    for (const Case& c : cases) {
        HMENU menu = LoadMenu(nullptr, c.menu);
        ASSERT_NE(nullptr, menu) << c.menu;
        // The resource's top level holds the popup itself, hence the submenu at 0. The whole list
        // is compared, so an added, lost or moved entry fails the test.
        EXPECT_EQ(c.ids, MenuIds(GetSubMenu(menu, 0))) << c.menu;
        DestroyMenu(menu);
    }
}

// Entries that no key reaches run from the Misc menu (F8): the X offset
// alignment with an initial offset, and the sector's tag jump.
TEST_F(ObjectCommandTest, MiscMenuRunsTheAlignmentVariantsAndTheSectorTagJump)
{
    int32_t line = -1, sector = -1;
    int16_t offset = -1;
    uint16_t modeAfterJump = 0, lineTag = 0, sectorTag = 0;
    HeadlessType("l");
    HeadlessStep([&] {
        for (int32_t i = 0; i < gLevel.lineDefCount && line < 0; i++) {
            const SideDef& side = gLevel.sideDefs[gLevel.lineDefs[i].frontSide];
            // One-sided, with a middle texture and no offset yet: a name starting with '-' means
            // no texture, and an offset of 0 lets the typed 16 show.
            if (gLevel.lineDefs[i].backSide == LINE_SIDE_NONE && side.middle[0] != '-' && side.xOffset == 0)
                line = i;
        }
        gCurrentObject = line;
    });
    HeadlessAnswerWith("Initial offset", [](HWND dlg) {
        HeadlessSetEditText(dlg, 70, "16");
        HeadlessClickControl(dlg, IDOK);
    });
    HeadlessChooseMenu(538);  // "Side 1, Identical  + inital offset"
    HeadlessKey(VK_F8);
    HeadlessStep([&] { offset = gLevel.sideDefs[gLevel.lineDefs[line].frontSide].xOffset; });
    HeadlessType("s");
    HeadlessStep([&] {
        for (int32_t i = 0; i < gLevel.sectorCount && sector < 0; i++)
            if (gLevel.sectors[i].tag != 0)
                sector = i;
        sectorTag = gLevel.sectors[sector].tag;
        gCurrentObject = sector;
    });
    HeadlessChooseMenu(306);  // "Follow Sector->LineDef Tags"
    HeadlessKey(VK_F8);
    HeadlessStep([&] {
        modeAfterJump = gEditMode;
        // lineTag stays 0 when the number is out of range and then cannot equal sectorTag, which
        // is not 0.
        if (gCurrentObject >= 0 && gCurrentObject < gLevel.lineDefCount)
            lineTag = gLevel.lineDefs[gCurrentObject].tag;
    });
    HeadlessAnswer("File has been modified", IDNO);
    Close();
    Run();
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    ASSERT_GE(line, 0);
    EXPECT_EQ(16, offset);
    ASSERT_GE(sector, 0);
    EXPECT_EQ(OBJ_LINEDEFS, modeAfterJump);
    EXPECT_EQ(sectorTag, lineTag);
}

// Following tags changes the mode as a mode key does: the status bar names
// the new mode and the menu bar's Misc menu is the new mode's, so that its
// next entry is one of that mode ("&G" from a linedef, "&L" from a sector).
TEST_F(ObjectCommandTest, FollowingTagsBringsTheNewModesMiscMenuAndStatusBar)
{
    struct Case {
        const char* modeKey;
        uint16_t from, to;
        const char* menu;  // the Misc menu of the mode reached
    } cases[] = {
        {"l", OBJ_LINEDEFS, OBJ_SECTORS, "MENU_MISC_SECTOR"},
        {"s", OBJ_SECTORS, OBJ_LINEDEFS, "MENU_MISC_LINE"},
    };
    // What was on screen after each jump. It is copied in a step and compared after Run(), when
    // the window is closed.
    struct Seen {
        uint16_t mode = 0;
        std::string status;
        std::vector<int> misc;
    } seen[2];
    // Both jumps run in one session, linedef to sector and then sector to linedef, so the menu and
    // the status bar have to change each way.
    for (int i = 0; i < 2; i++) {
        const Case& c = cases[i];
        HeadlessType("c");  // a new chain of jumps
        HeadlessType(c.modeKey);
        // c refers into cases, which lives until the test ends, so the reference still holds when
        // the step runs.
        HeadlessStep([&c] {
            // There is no break, so of several objects with tag 2 the last one becomes current.
            for (int32_t n = 0; n < ObjectCountOfMode(c.from); n++)
                if ((c.from == OBJ_LINEDEFS ? gLevel.lineDefs[n].tag : gLevel.sectors[n].tag) == 2)
                    gCurrentObject = n;  // MAP01's tag 2: sector 34 and linedef 498
        });
        HeadlessStep([] { PostMessage(gMainWindow, WM_COMMAND, 306, 0); });  // from the menu bar's Misc
        // i is captured by value: by the time the step runs the loop is over and its variable
        // gone.
        HeadlessStep([&, i] {
            seen[i].mode = gEditMode;
            std::vector<std::string> parts;
            GetStatusBarParts(gStatusBar, nullptr, &parts);
            seen[i].status = parts.empty() ? "" : parts[0];
            seen[i].misc = MenuIds(GetSubMenu(gMainMenu, MENU_POS_MISC));
        });
    }
    Close();
    Run();
    for (int i = 0; i < 2; i++) {
        const Case& c = cases[i];
        HMENU menu = LoadMenu(nullptr, c.menu);
        ASSERT_NE(nullptr, menu);
        EXPECT_EQ(c.to, seen[i].mode) << c.menu;
        EXPECT_EQ(GetModeName(c.to), seen[i].status) << c.menu;
        EXPECT_EQ(MenuIds(GetSubMenu(menu, 0)), seen[i].misc) << c.menu;
        DestroyMenu(menu);
    }
}

// Ctrl+F10 and "View CD" (Options) say that there is no CD player here.
TEST_F(ObjectCommandTest, TheCdPlayerCommandSaysThereIsNone)
{
    std::vector<std::string> afterKey, afterMenu;
    auto read = [](std::vector<std::string>* texts) {
        GetStatusBarParts(gStatusBar, nullptr, texts);
        // The text is blanked after reading, so the second command has to write it anew and cannot
        // pass on what the first one left.
        SendMessage(gStatusBar, SB_SETTEXT, 0, (LPARAM) "");
    };
    WithKey(VK_CONTROL, VK_F10);
    HeadlessStep([&] { read(&afterKey); });
    HeadlessStep([] { PostMessage(gMainWindow, WM_COMMAND, 1070, 0); });
    HeadlessStep([&] { read(&afterMenu); });
    Close();
    Run();
    ASSERT_FALSE(afterKey.empty());
    EXPECT_EQ("No CD player is available on this system", afterKey[0]);
    ASSERT_FALSE(afterMenu.empty());
    EXPECT_EQ("No CD player is available on this system", afterMenu[0]);
}

// The object tip goes with its object: when the thing is deleted, and when
// the pointer moves onto a tool bar.
TEST_F(ObjectCommandTest, TheObjectTipGoesWithItsObject)
{
    // Each flag starts at the opposite of what is expected, so a step that does not run fails the
    // test.
    bool shown = false, afterDelete = true, shownAgain = false, afterBar = true;
    HeadlessType("t");
    HeadlessStep([&] {
        gCurrentObject = 0;
        ShowObjectTip(0, OBJ_THINGS);
        shown = gObjectTip != nullptr;
    });
    int32_t things = 0, thingsAfter = 0;
    HeadlessStep([&] {
        things = gLevel.thingCount;
        PostMessage(gMainWindow, WM_COMMAND, 260, 0);  // Del
    });
    HeadlessStep([&] {
        thingsAfter = gLevel.thingCount;
        afterDelete = gObjectTip != nullptr;
        // The deletion took the tip with it, so it is shown again, now for the thing that has
        // become number 0, before the tool bar is tried.
        ShowObjectTip(0, OBJ_THINGS);
        shownAgain = gObjectTip != nullptr;
        HoverToolBar(0, POINT{-1, -1});
        afterBar = gObjectTip != nullptr;
    });
    HeadlessAnswer("File has been modified", IDNO);
    Close();
    Run();
    EXPECT_TRUE(shown);
    EXPECT_EQ(things - 1, thingsAfter);
    EXPECT_FALSE(afterDelete);
    EXPECT_TRUE(shownAgain);
    EXPECT_FALSE(afterBar);
}

// Things mode: the pointer on thing 0 shows its tip; Enter and another type
// typed in the dialog: the tip names the new type at once.
TEST_F(ObjectCommandTest, TheObjectTipFollowsATypeGivenInTheDialog)
{
    std::string before, after, expected;
    int32_t current = -1;
    HeadlessType("t");
    HeadlessStep([&] {
        const Thing& t = gLevel.things[0];
        HeadlessMouseMove(gMainWindow, MapToScreenX(t.x), MapToScreenY(t.y));
        // Queued from within the step, after the move, so the pointer has arrived before the tip
        // is read. The innermost step follows Enter and its dialog in the same way.
        HeadlessStep([&] {
            current = gCurrentObject;
            before = gObjectTip ? GetWindowTextString(gObjectTip) : "";
            HeadlessAnswerWith("ThingEdit", [](HWND dlg) {
                HeadlessSetEditText(dlg, 1253, "3001");
                HeadlessClickControl(dlg, IDOK);
            });
            HeadlessKey(VK_RETURN);
            HeadlessStep([&] {
                after = gObjectTip ? GetWindowTextString(gObjectTip) : "";
                expected = ObjectTipText(0, OBJ_THINGS);
                // Clearing both counters lets the window close without the question about saving,
                // which has no answer queued here.
                gLevel.changes = gLevel.geometryChanges = 0;
                PostMessage(gMainWindow, WM_CLOSE, 0, 0);
            });
        });
    });
    Run();
    EXPECT_TRUE(HeadlessFailures().empty());
    EXPECT_EQ(0, current);
    EXPECT_NE("", before) << "no tip over thing 0";
    EXPECT_NE(std::string::npos, expected.find("(3001)")) << expected;
    // expected is built from the thing as edited; the tip before must differ from it, or equal
    // texts afterwards would prove nothing.
    EXPECT_NE(expected, before);
    EXPECT_EQ(expected, after);
}

TEST_F(ObjectCommandTest, AltTSetsOneTagOnEverySelectedLine)
{
    int32_t tags[2] = {-1, -1};
    std::string prompt;
    HeadlessType("l");
    HeadlessStep([] {
        PushIndex(&gSelection, 3);
        PushIndex(&gSelection, 4);
    });
    HeadlessAnswerWith("Free=", [&](HWND dlg) {
        char text[64] = "";
        // The prompt is kept to check that it starts with "Free=": a find result of 0 means at the
        // very beginning.
        GetDlgItemText(dlg, 71, text, sizeof text);
        prompt = text;
        HeadlessSetEditText(dlg, 70, "42");
        HeadlessClickControl(dlg, IDOK);
    });
    WithKey(VK_MENU, 'T');
    HeadlessStep([&] {
        tags[0] = gLevel.lineDefs[3].tag;
        tags[1] = gLevel.lineDefs[4].tag;
    });
    HeadlessAnswer("File has been modified", IDNO);
    Close();
    Run();
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_EQ(0u, prompt.find("Free="));
    EXPECT_EQ(42, tags[0]);
    EXPECT_EQ(42, tags[1]);
    EXPECT_EQ(42, gLastTag);
}

// In things mode the six height keys step the selected things' heights by
// the height step (Shift+PgUp, Shift+Home, Shift+Up up; Shift+PgDn,
// Shift+End, Shift+Down down), one change per thing, one undo step per key.
TEST_F(ObjectCommandTest, HeightKeysStepTheSelectedThingsInThingsMode)
{
    struct Key {
        int vk, step;
    };
    const Key keys[] = {{VK_PRIOR, 1}, {VK_HOME, 1}, {VK_UP, 1}, {VK_END, -1}, {VK_NEXT, -1}, {VK_DOWN, -1}};
    std::vector<std::vector<int>> heights;  // things 0, 1, 2 after each key
    std::vector<int> changes, undoTops;
    // Records one snapshot. Called once before the first key and once after each, it makes
    // heights, changes and undoTops run in step: entry i is the state after keys[i - 1].
    auto note = [&] {
        heights.push_back({gLevel.things[0].z, gLevel.things[1].z, gLevel.things[2].z});
        changes.push_back(gLevel.changes);
        undoTops.push_back(gUndoTop);
    };
    HeadlessType("t");
    HeadlessStep([&] {
        FreeIndexList(&gSelection);
        PushIndex(&gSelection, 0);
        PushIndex(&gSelection, 1);
        gLevel.things[1].z = 32760;  // stops at the top of the range
        note();
    });
    for (const Key& k : keys) {
        WithKey(VK_SHIFT, k.vk);
        HeadlessStep(note);
    }
    std::vector<int> undone;
    WithKey(VK_CONTROL, 'Z');
    HeadlessStep([&] { undone = {gLevel.things[0].z, gLevel.things[1].z}; });
    HeadlessAnswer("File has been modified", IDNO);
    Close();
    Run();
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    ASSERT_EQ(heights.size(), 7u);
    int expected0 = 0;
    for (size_t i = 1; i < heights.size(); i++) {
        SCOPED_TRACE(i);
        // The height step is 8 and thing 0 starts at 0, so it goes 8, 16, 24, 16, 8, 0.
        expected0 += 8 * keys[i - 1].step;
        EXPECT_EQ(expected0, heights[i][0]);
        EXPECT_EQ(0, heights[i][2]) << "a thing not selected stays";
        EXPECT_EQ(undoTops[i - 1] + 1, undoTops[i]);
    }
    // Thing 1 starts at 32760. The first step would give 32768, beyond int16_t, and stops at
    // 32767; the next two leave it there, and the three steps down of 8 give 32759, 32751 and
    // 32743.
    EXPECT_EQ(
        (std::vector<int>{32767, 32767, 32767, 32759, 32751, 32743}),
        (std::vector<int>{heights[1][1], heights[2][1], heights[3][1], heights[4][1], heights[5][1], heights[6][1]}));
    // The first key moves things 0 and 1, which makes two changes; at the second, thing 1 already
    // stands at 32767, so just thing 0 counts.
    EXPECT_EQ(changes[0] + 2, changes[1]) << "one change per thing";
    EXPECT_EQ(changes[1] + 1, changes[2]) << "a thing at the limit did not change";
    // Undo takes back the last key, VK_DOWN, for both things at once: 0 goes back to 8 and 32743
    // to 32751.
    EXPECT_EQ((std::vector<int>{8, 32751}), undone);
}

// Ctrl+F turns a linedef round, Ctrl+S swaps the sides of a two-sided one
// and leaves a one-sided one whole; Shift+Ctrl+G takes a typed grid size;
// F12 shows the hidden lines; Pack SideDefs from the menu packs MAP01's
// sidedefs (1666 to 1020) and one Undo brings them back.
TEST_F(ObjectCommandTest, FlipKeysGridSizeAndPackSideDefs)
{
    int32_t oneSided = -1, twoSided = -1;
    LineDef one{}, two{}, oneAfter{}, twoAfter{}, twoFlipped{};
    int16_t grid = 0;
    uint8_t hiddenBefore = 0, hiddenAfter = 0;
    int32_t packed = 0, unpacked = 0;
    HeadlessType("l");
    HeadlessStep([&] {
        // The conditional picks which of the two variables takes i. The loop runs until both are
        // set; a kind met again before that overwrites its earlier number, which is still a
        // linedef of the right kind.
        for (int32_t i = 0; i < gLevel.lineDefCount && (oneSided < 0 || twoSided < 0); i++)
            (gLevel.lineDefs[i].backSide == LINE_SIDE_NONE ? oneSided : twoSided) = i;
        one = gLevel.lineDefs[oneSided];
        two = gLevel.lineDefs[twoSided];
        FreeIndexList(&gSelection);
        PushIndex(&gSelection, (uint32_t)oneSided);
        PushIndex(&gSelection, (uint32_t)twoSided);
    });
    WithKey(VK_CONTROL, 'S');
    HeadlessStep([&] {
        oneAfter = gLevel.lineDefs[oneSided];
        twoAfter = gLevel.lineDefs[twoSided];
    });
    // The vertexes are compared with the copy taken before Ctrl+S, so the check also relies on the
    // side swap leaving them alone.
    WithKey(VK_CONTROL, 'F');
    HeadlessStep([&] { twoFlipped = gLevel.lineDefs[twoSided]; });
    HeadlessAnswerWith("New Grid Size", [](HWND dlg) {
        SetDlgItemText(dlg, 70, "32");
        HeadlessClickControl(dlg, IDOK);
    });
    WithKeys(VK_SHIFT, VK_CONTROL, 'G');
    HeadlessStep([&] {
        grid = gGridSize;
        hiddenBefore = gEditorSettings.showInvisibleLines;
    });
    HeadlessKey(VK_F12);
    HeadlessStep([&] { hiddenAfter = gEditorSettings.showInvisibleLines; });
    // Shift+Ctrl+P makes the palette anew and keeps the level as it is.
    int32_t linesBeforeReset = 0, linesAfterReset = -1;
    HeadlessStep([&] { linesBeforeReset = gLevel.lineDefCount; });
    WithKeys(VK_SHIFT, VK_CONTROL, 'P');
    // Without a palette -2 is stored, which no linedef count can equal, so the one comparison
    // below covers both the palette and the level.
    HeadlessStep([&] { linesAfterReset = gMapPalette ? gLevel.lineDefCount : -2; });
    // Packing first asks for confirmation and then reports, so both windows are queued before the
    // command is posted.
    HeadlessAnswer("Voskmar Confirm", IDYES);
    std::vector<std::string> lines;
    std::string title;
    ReadMessage(&lines, &title);
    HeadlessStep([] { PostMessage(gMainWindow, WM_COMMAND, 130, 0); });
    HeadlessStep([&] { packed = gLevel.sideDefCount; });
    WithKey(VK_CONTROL, 'Z');
    HeadlessStep([&] {
        unpacked = gLevel.sideDefCount;
        gLevel.changes = gLevel.geometryChanges = 0;
    });
    Close();
    Run();
    ASSERT_GE(oneSided, 0);
    ASSERT_GE(twoSided, 0);
    EXPECT_EQ(one.frontSide, oneAfter.frontSide) << "a one-sided linedef keeps its side";
    EXPECT_EQ(two.backSide, twoAfter.frontSide);
    EXPECT_EQ(two.frontSide, twoAfter.backSide);
    EXPECT_EQ(two.endVertex, twoFlipped.startVertex);
    EXPECT_EQ(two.startVertex, twoFlipped.endVertex);
    EXPECT_EQ(32, grid);
    EXPECT_NE(hiddenBefore, hiddenAfter);
    EXPECT_EQ(linesBeforeReset, linesAfterReset);
    EXPECT_EQ(1020, packed);
    EXPECT_EQ(1666, unpacked);
    EXPECT_EQ(" Info - Packed", title);
}

namespace {

std::string LevelRecords()
{
    // The five record arrays as raw bytes, one after the other. Comparing two such strings catches
    // a changed field, a changed order and a changed count, since each array is as long as its
    // count makes it.
    std::string b;
    b.append((const char*)gLevel.things, sizeof(Thing) * (size_t)gLevel.thingCount);
    b.append((const char*)gLevel.lineDefs, sizeof(LineDef) * (size_t)gLevel.lineDefCount);
    b.append((const char*)gLevel.sideDefs, sizeof(SideDef) * (size_t)gLevel.sideDefCount);
    b.append((const char*)gLevel.vertexes, sizeof(Vertex) * (size_t)gLevel.vertexCount);
    b.append((const char*)gLevel.sectors, sizeof(Sector) * (size_t)gLevel.sectorCount);
    return b;
}

// "" when every linedef's vertexes and sidedefs and every sidedef's sector
// lie in range.
std::string BadReference()
{
    // A front side is required, while a missing back side is allowed. The first bad record found
    // is named, so a failing test says where to look.
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        if (l.startVertex >= (uint32_t)gLevel.vertexCount || l.endVertex >= (uint32_t)gLevel.vertexCount ||
            l.frontSide >= (uint32_t)gLevel.sideDefCount ||
            (l.backSide != LINE_SIDE_NONE && l.backSide >= (uint32_t)gLevel.sideDefCount))
            return "linedef " + std::to_string(i);
    }
    for (int32_t i = 0; i < gLevel.sideDefCount; i++)
        if (gLevel.sideDefs[i].sector >= (uint32_t)gLevel.sectorCount)
            return "sidedef " + std::to_string(i);
    return "";
}

// Runs the stages one after the other: each is a step of the script, and
// what it adds to the script (keys, clicks) comes before the next stage.
// A stage marked to wait runs once the command that is running has ended.
struct Stage {
    // Set it for a stage that needs the previous command finished; leave it off for one that feeds
    // a command still running, such as the click a paste waits for.
    bool afterCommand;
    std::function<void()> run;
};
// The script holds one stage at a time: a step runs the stage and then queues the following one,
// until i reaches the end. The shared pointer is copied into each step, so the list lives as long
// as a step still refers to it.
void RunStages(std::shared_ptr<std::vector<Stage>> stages, size_t i = 0)
{
    if (i >= stages->size())
        return;
    HeadlessStep([stages, i] {
        if ((*stages)[i].afterCommand && gCommandBusy) {
            // Still busy: the same stage is queued again, behind whatever is waiting, and i does
            // not move on.
            RunStages(stages, i);
            return;
        }
        (*stages)[i].run();
        RunStages(stages, i + 1);
    });
}

// A click on the map far to the right of the level, where nothing lies.
void ClickBesideTheLevel(int step)
{
    // The bounds are computed anew, as a paste may have widened the level since. The step then
    // picks the spot: 600, 900 or 1200 units right of maxX for steps 0, 1 and 2.
    ComputeLevelBounds(&gLevel);
    // The view is moved to the spot first, so that MapToScreenX and MapToScreenY turn it into a
    // point inside the window.
    SetViewOrigin(gLevel.maxX + 600 + 300 * step, gLevel.minY, 0);
    int x = MapToScreenX(gLevel.maxX + 600 + 300 * step), y = MapToScreenY(gLevel.minY);
    HeadlessMouseMove(gMainWindow, x - 5, y - 5);
    HeadlessMouseMove(gMainWindow, x, y);
    HeadlessClick(gMainWindow, x, y, HEADLESS_LEFT);
}

}  // namespace

// Ctrl+V places a copied sector where the mapper clicks, selected, without
// the neighbours the copy holds only the far sides of; Ctrl+Z gives the
// level back byte for byte. Ctrl+M mirrors the selected sector's
// lines onto the same sectors; Shift+Ctrl+V places the clipboard's copy.
TEST_F(ObjectCommandTest, PasteMirrorAndTheClipboardPastePlaceObjects)
{
    std::string before, afterUndo, afterMirrorUndo;
    int32_t sectors = 0, lines = 0, facing = 0, pasted = -1;
    int32_t pastedSectors = 0, pastedSelected = 0, mirroredLines = 0, mirroredSectors = 0, clipSectors = 0;
    uint16_t mirrorMode = 0;
    std::string badPaste = "?", badMirror = "?", badClip = "?";
    auto stages = std::make_shared<std::vector<Stage>>();
    *stages = {
        {false, [] { HeadlessType("s"); }},
        {true,
         [&] {
             before = LevelRecords();
             sectors = gLevel.sectorCount, lines = gLevel.lineDefCount;
             for (int32_t i = 0; i < gLevel.lineDefCount; i++)
                 for (uint32_t sd : {gLevel.lineDefs[i].frontSide, gLevel.lineDefs[i].backSide})
                     if (sd != LINE_SIDE_NONE && gLevel.sideDefs[sd].sector == 3) {
                         // A linedef is counted once even if both its sides face sector 3, because
                         // each linedef gets one mirrored copy.
                         facing++;
                         break;
                     }
             PushIndex(&gSelection, 3);
             HeadlessAnswer("PasteTag", IDOK);
             // The paste goes on until the click comes. The click's stage is therefore not marked
             // to wait: it would be put off for as long as the command stays busy.
             WithKey(VK_CONTROL, 'V');
         }},
        {false, [] { ClickBesideTheLevel(0); }},
        {true,
         [&] {
             pastedSectors = gLevel.sectorCount - sectors;
             pasted = gCopyBuffer->sectorCount;
             // A new sector has a number from the old count up and adds 1; an old one takes off
             // 1000. One new and one old would give -999, so a stray old sector cannot hide in the
             // total.
             for (const IndexNode* n = gSelection; n; n = n->next)
                 pastedSelected += n->value >= (uint32_t)sectors ? 1 : -1000;
             badPaste = BadReference();
             WithKey(VK_CONTROL, 'Z');
         }},
        {true,
         [&] {
             afterUndo = LevelRecords();
             // The selection from the paste is dropped first; Ctrl+M must work on sector 3 alone.
             FreeIndexList(&gSelection);
             PushIndex(&gSelection, 3);
             HeadlessAnswerWith("PasteMirrorTag", [](HWND dlg) {
                 HeadlessClickControl(dlg, 99);
                 HeadlessClickControl(dlg, IDOK);
             });
             WithKey(VK_CONTROL, 'M');
         }},
        {false, [] { ClickBesideTheLevel(1); }},
        {true,
         [&] {
             mirroredLines = gLevel.lineDefCount;
             mirroredSectors = gLevel.sectorCount;
             mirrorMode = gEditMode;
             badMirror = BadReference();
             WithKey(VK_CONTROL, 'Z');
         }},
        {true,
         [&] {
             afterMirrorUndo = LevelRecords();
             // The mirror left the editor in linedefs mode, where a selected 3 would mean linedef
             // 3, so the mode is set back before the copy.
             gEditMode = OBJ_SECTORS;
             FreeIndexList(&gSelection);
             PushIndex(&gSelection, 3);
             WithKeys(VK_CONTROL, VK_SHIFT, 'C');
             HeadlessAnswer("PasteTag", IDOK);
             WithKeys(VK_CONTROL, VK_SHIFT, 'V');
         }},
        {false, [] { ClickBesideTheLevel(2); }},
        {true,
         [&] {
             clipSectors = gLevel.sectorCount - sectors;
             badClip = BadReference();
             // Closing raises two questions, one for the changed level and one for the copy still
             // on the Windows clipboard.
             HeadlessAnswer("File has been modified", IDNO);
             HeadlessAnswer("Clear Clipboard of", IDYES);
             Close();
         }},
    };
    RunStages(stages);
    Run();
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_GT(pasted, 1) << "the copy holds neighbours beyond sector 3's walls";
    EXPECT_EQ(1, pastedSectors);
    EXPECT_EQ(1, pastedSelected);
    EXPECT_EQ("", badPaste);
    EXPECT_TRUE(before == afterUndo) << "undo after a paste";
    // Each linedef with a side on sector 3 yields one new linedef, while the sector count stays:
    // the mirrored lines use the sectors that are there.
    EXPECT_EQ(lines + facing, mirroredLines);
    EXPECT_EQ(sectors, mirroredSectors);
    EXPECT_EQ(OBJ_LINEDEFS, mirrorMode);
    EXPECT_EQ("", badMirror);
    EXPECT_TRUE(before == afterMirrorUndo) << "undo after a mirror";
    EXPECT_EQ(1, clipSectors);
    EXPECT_EQ("", badClip);
}

// Ctrl+F3 saves the selected sector as a prefab PWAD; Ctrl+I opens it and
// the paste places the sector alone where the mapper clicks.
TEST_F(ObjectCommandTest, APrefabSavedAndOpenedIsPlacedByThePaste)
{
    std::string path = dir + "room.wad";
    int32_t sectors = 0, copied = 0, placed = 0;
    std::string bad = "?";
    auto stages = std::make_shared<std::vector<Stage>>();
    *stages = {
        {false, [] { HeadlessType("s"); }},
        {true,
         [&] {
             sectors = gLevel.sectorCount;
             PushIndex(&gSelection, 3);
             HeadlessAnswerFile("Prefab PWAD", path.c_str());
             WithKey(VK_CONTROL, VK_F3);
         }},
        {true,
         [&] {
             // Saving has filled the copy buffer, and its sector count is kept here because the
             // next line empties it.
             copied = gCopyBuffer->sectorCount;
             // With the buffer emptied, what the paste places can come from the prefab file alone.
             InitObjectSet(gCopyBuffer);
             HeadlessAnswerFile("Open Prefab PWAD", path.c_str());
             HeadlessAnswer("PasteTag", IDOK);
             WithKey(VK_CONTROL, 'I');
         }},
        {false, [] { ClickBesideTheLevel(0); }},
        {true,
         [&] {
             // One sector more is expected even if the copy held several.
             placed = gLevel.sectorCount - sectors;
             bad = BadReference();
             HeadlessAnswer("File has been modified", IDNO);
             Close();
         }},
    };
    RunStages(stages);
    Run();
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_GE(copied, 1);
    EXPECT_EQ(1, placed);
    EXPECT_EQ("", bad);
    EXPECT_TRUE(std::filesystem::exists(path));
}
