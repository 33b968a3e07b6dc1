// thing_hexen.cpp - "ThingEdit" in the Hexen format on a small PWAD the
// test writes (the level's BEHAVIOR makes it Hexen format): the id prompts
// before the arguments, argument and special fields, the special and
// argument type menus, polyobjects, and the help windows.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/inputdialogs.h"
#include "common/programdir.h"
#include "mapview/viewstate.h"
#include "core/gamedefs.h"
#include "core/iwad.h"
#include "core/levelformat.h"
#include "core/levelreader.h"
#include "core/levelsave.h"
#include "core/namelists.h"
#include "core/savegate.h"
#include "core/undo.h"
#include "core/wadread.h"
#include "core/wad.h"
#include "objedit/linedit.h"
#include "objedit/objedit.h"
#include "objedit/thingargs.h"
#include "objedit/thingedit.h"
#include "objedit_fixture.h"
#include "platform/dialog.h"
#include "platform/headless.h"

namespace {

// One directory record kept in memory until the lump data is written. The name points at a string
// literal in WriteHexenPwad, so nothing is copied or freed. A marker such as MAP40 has size 0 and
// shares its offset with the lump after it.
struct Lump {
    const char* name;
    int32_t offset, size;
};

// Writes gLevel as MAP40 (a level freedoom2 lacks) of a Hexen-format PWAD (with an empty BEHAVIOR).
void WriteHexenPwad(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    // The count and directory offset in bytes 4 to 11 stay zero here, since neither is known until
    // the last lump is written. They are filled in by the seek back to offset 4 at the end.
    char header[12] = {'P', 'W', 'A', 'D'};
    fwrite(header, 1, 12, f);
    std::vector<Lump> lumps;
    int32_t at = 12;
    // The lump writer in the argument runs before the body of add, so its data is already in the
    // file when the record is made. The value it returns is taken as the byte size, and at is
    // counted by hand from the 12-byte header. Each call must therefore follow the order in which
    // the data is written, or the later offsets point at the wrong lumps.
    auto add = [&](const char* name, int32_t size) {
        lumps.push_back({name, at, size});
        at += size;
    };
    int32_t running = 0;
    add("MAP40", 0);
    add("THINGS", WriteThingsLump(f, &gLevel, &running, 0));
    add("LINEDEFS", WriteLineDefsLump(f, &gLevel, &running, 0));
    add("SIDEDEFS", WriteSideDefsLump(f, &gLevel, &running, 0, 0));
    add("VERTEXES", WriteVertexesLump(f, &gLevel, &running));
    for (const char* empty : {"SEGS", "SSECTORS", "NODES"})
        add(empty, 0);
    add("SECTORS", WriteSectorsLump(f, &gLevel, &running, 0));
    add("REJECT", 0);
    add("BLOCKMAP", 0);
    std::vector<char> behavior(24, 0);
    // This lump is written by hand, so the size given to add must equal the size of the vector.
    // Both are 24.
    fwrite(behavior.data(), 1, behavior.size(), f);
    add("BEHAVIOR", 24);
    for (const Lump& l : lumps) {
        char name[8] = {};
        // Directory names are 8 bytes padded with zeros. Eight-letter names such as LINEDEFS or
        // BEHAVIOR fill the field and leave no terminator, which is why the length is capped at 8.
        memcpy(name, l.name, strnlen(l.name, 8));
        fwrite(&l.offset, 4, 1, f);
        fwrite(&l.size, 4, 1, f);
        fwrite(name, 1, 8, f);
    }
    int32_t count = (int32_t)lumps.size();
    // After the last add, at equals 12 plus the sum of the lump sizes, which is just where the
    // directory loop began to write. It therefore serves as the directory offset, stored right
    // behind the count.
    fseek(f, 4, SEEK_SET);
    fwrite(&count, 4, 1, f);
    fwrite(&at, 4, 1, f);
    fclose(f);
}

// One square room with four things, written as a Hexen PWAD and read back
// over freedoom2 through the level reader:
//
//     +--------+   0 polyobject start spot 3001, number 7
//     | 0    1 |   1 MapSpot 9001 (arguments "Tid"), no TID
//     |        |   2 Ettin 10030, TID 5
//     | 2    3 |   3 Ettin 10030, TID 5, special 80 (Script Run)
//     +--------+
void LoadHexenFixture(const char* testName)
{
    Sketch k;
    k.Sector(0, 128);
    k.Loop({k.V(0, 0), k.V(256, 0), k.V(256, 256), k.V(0, 256)}, 0);
    LoadSketch(k, true);
    const uint16_t types[4] = {3001, 9001, 10030, 10030};
    // Column is i % 2 and row is i / 2. Thing 0 lands at (64, 192), thing 1 at (192, 192), thing 2
    // at (64, 64) and thing 3 at (192, 64), each 64 units from its two nearest walls. For the
    // polyobject spot the angle field carries the number 7 instead of a direction.
    for (int i = 0; i < 4; i++) {
        Thing t{};
        t.x = 64 + 128 * (i % 2);
        t.y = 192 - 128 * (i / 2);
        t.type = types[i];
        t.flags = 2023;
        t.tid = i >= 2 ? 5 : 0;
        t.angle = i == 0 ? 7 : 90;
        AppendThing(&gLevel, &t);
    }
    gLevel.things[3].special = 80;
    gLevel.things[3].args[0] = 12;
    std::string dir = gProgramDir + testName;
    std::filesystem::create_directories(dir);
    std::string pwad = dir + "/hexen.wad";
    WriteHexenPwad(pwad);
    // The sketched level is thrown away once it is on disk, so that the tests work on what
    // ReadLevel builds from the file and not on leftovers of the sketch.
    FreeObjectSet(&gLevel);
    InitObjectSet(&gLevel);
    static char iwad[] = "/usr/share/games/doom/freedoom2.wad";
    // An open PWAD is one of the project's PWADs (known by its slot).
    snprintf(gProjectWadList[1], sizeof gProjectWadList[1], "%s", pwad.c_str());
    ASSERT_EQ(OpenWad(iwad, "IWAD", 0), 0);
    // A Hexen level over freedoom2's Doom levels is "from another game".
    HeadlessAnswer("List of WAD problems", IDOK);
    ASSERT_GT(OpenPwad(gProjectWadList[1], 0, 0), 0);
    gEditorSettings.noIwadWarning = 1;
    IdentifyIwadGame(nullptr);
    ASSERT_EQ(4, gMapFormat);  // the PWAD's BEHAVIOR
    // No Hexen IWAD here: the Hexen tables stand in for the game's.
    SelectGameTables(GAME_HEXEN, 1);
    // Six bytes take the five letters of the name and its terminator.
    memcpy(gProject.levelName, "MAP40", 6);
    ASSERT_EQ(ReadLevel(nullptr, &gLevel, "MAP40", 0), 1);
    ASSERT_EQ(4, gLevel.thingCount);
    ASSERT_EQ(MAP_FORMAT_HEXEN, gLevel.mapFormat);
    MarkLevelOpen();
}

// The tests share one pattern: load the level, select things, queue the answers for menus and
// prompts, then open the dialog through Edit and compare the level with a copy taken before.
// Answers have to be queued first because the dialog call does not return to the test until the
// dialog is closed.
class ThingHexenTest : public ObjEditTest {
protected:
    EditDialogParams params{};
    void SetUp() override
    {
        ObjEditTest::SetUp();
        ResetThingDialogState();
        InstallTestMenuHooks();
        gProject.zdoomHexenFormat = 0;
        // The last used ids appear in the prompt captions, as in "TID f1,u0", and answers are
        // matched by caption. A value left by an earlier test would change the caption and the
        // queued answer would not match.
        gLastThingTid = 0;
        gLastPolyObjectId = 0;
    }
    void TearDown() override
    {
        ObjEditTest::TearDown();
        // The format and the game tables are globals that outlive the test, so the Doom values are
        // put back for whichever test runs next.
        gMapFormat = 2;
        SelectGameTables(2, 0);
    }
    void Select(const std::vector<uint32_t>& things)
    {
        gEditMode = OBJ_THINGS;
        FreeIndexList(&gSelection);
        // Pushing puts an index at the head of the list, so the vector is walked backwards to keep
        // its order in the selection. The first entry also becomes the current object, and several
        // tests depend on which thing comes first. The vector must not be empty, because front()
        // is undefined then.
        for (auto it = things.rbegin(); it != things.rend(); ++it)
            PushIndex(&gSelection, *it);
        gCurrentObject = (int32_t)things.front();
    }
    // Runs act inside the thing dialog and then ends it with the button given in last. The dialog
    // is expected to return 0 for IDCANCEL and 1 otherwise, so a test whose input is refused at OK
    // has to pass IDCANCEL to get out.
    void Edit(std::function<void(HWND)> act, int last = IDOK)
    {
        AnswerDialog("ThingEdit", act, last);
        ASSERT_EQ(last == IDCANCEL ? 0 : 1, EditThingDialog(nullptr, &params));
    }
};

std::string Text(HWND dlg, int id)
{
    char text[128];
    GetDlgItemText(dlg, id, text, sizeof text);
    return text;
}

TEST_F(ThingHexenTest, ArgsAskTheTidFirstThenShowArg1)
{
    LoadHexenFixture("ArgsAskTheTidFirstThenShowArg1");
    Select({1, 2});
    LevelCopy before = CopyLevel();
    std::string bytes = LevelBytes();
    std::string tidLabel;
    // The only TID in use is 5, on things 2 and 3, so 1 is offered as the free one. The current
    // thing 1 has TID 0, and the 9 typed here becomes both its TID and the remembered last TID.
    HeadlessAnswerWith("TID f1,u0", [&](HWND d) {
        tidLabel = "asked";
        HeadlessSetEditText(d, 70, "9");
        HeadlessClickControl(d, IDOK);
    });
    std::vector<std::string> captions;
    AnswerArgs({1, 2, 3, 4, 5}, &captions);
    std::string freeTid, tidField;
    Edit([&](HWND dlg) {
        freeTid = Text(dlg, 1185);
        HeadlessClickControl(dlg, 1027);  // "&Args"
        // The field is read in a step queued behind the click, and dlg is copied into it because
        // it is a parameter of the enclosing lambda. The string lives in the test body and can be
        // held by reference.
        HeadlessStep([dlg, &tidField] { tidField = Text(dlg, 1251); });
    });
    EXPECT_EQ("asked", tidLabel);
    EXPECT_EQ("TID free=1", freeTid);
    EXPECT_EQ("9", tidField);
    ASSERT_EQ(5u, captions.size());
    EXPECT_EQ("Arg1", captions[0]);
    EXPECT_EQ("", captions[1]);
    EXPECT_EQ(9, gLastThingTid);
    // The TID reaches the first thing; the arguments every listed thing.
    std::vector<std::string> expected = {"thing 1 tid 0>9"};
    // Argument k receives k + 1, which gives five entries for each of the two things and eleven
    // with the TID. Both lists are sorted, so the comparison does not depend on the order in which
    // LevelDiff reports changes.
    for (int t : {1, 2})
        for (int k = 0; k < 5; k++)
            expected.push_back("thing " + std::to_string(t) + " arg" + std::to_string(k) + " 0>" +
                               std::to_string(k + 1));
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> diff = LevelDiff(before);
    std::sort(diff.begin(), diff.end());
    EXPECT_EQ(expected, diff);
    // A single Undo has to bring back the TID and all ten arguments, so the prompt and the
    // argument dialog must belong to the same undo step.
    ASSERT_EQ(1, Undo());
    EXPECT_EQ(bytes, LevelBytes());
}

TEST_F(ThingHexenTest, TheTidPromptShowsTheFreeAndLastIds)
{
    LoadHexenFixture("TheTidPromptShowsTheFreeAndLastIds");
    Select({1});
    gLastThingTid = 4;
    int asked = 0;
    // The caption is itself part of what is tested: the answer runs only for a prompt titled with
    // free id 1 and last id 4, and asked stays 0 for any other title.
    HeadlessAnswerWith("TID f1,u4", [&](HWND d) {
        asked = 1;
        HeadlessClickControl(d, IDCANCEL);
    });
    HeadlessAnswer("EditHexenArgs", IDCANCEL);
    LevelCopy before = CopyLevel();
    Edit([](HWND dlg) { HeadlessClickControl(dlg, 1027); });
    EXPECT_EQ(1, asked);
    EXPECT_EQ(std::vector<std::string>{}, LevelDiff(before));  // both cancelled
}

TEST_F(ThingHexenTest, ArgumentFieldRefuses256AtOkAndWritesAllFiveToEveryThing)
{
    LoadHexenFixture("ArgumentFieldRefuses256AndWritesAllFiveToEveryThing");
    // Thing 3 comes first on purpose. It is the one with arg0 set to 12, which the second half of
    // the test expects to find copied to thing 2.
    Select({3, 2});
    LevelCopy before = CopyLevel();
    std::string lines, typed, shown;
    AnswerMessage("Number Size Error", true, &lines);
    Edit([&](HWND dlg) {
        HeadlessStep([dlg] {
            SetFocus(GetDlgItem(dlg, 1255));
            SendDlgItemMessage(dlg, 1255, EM_SETSEL, 0, -1);
        });
        // Key by key: 2 and 25 reach the things, 256 puts them back and
        // stays in the field as typed.
        HeadlessType("256");
        HeadlessStep([&, dlg] {
            typed = Text(dlg, 1255);
            HeadlessClickControl(dlg, IDOK);  // refused: the dialog stays
            // Unlike the TID, height and special fields, an argument field goes back to the
            // thing's own value after the refusal. It shows 0 again, so the closing IDOK from Edit
            // is accepted.
            shown = Text(dlg, 1255);
        });
    });
    EXPECT_EQ("256", typed);
    EXPECT_EQ("You have entered an invalid number||Argument values are from 0 to 255|", lines);
    EXPECT_EQ("0", shown);
    EXPECT_EQ(std::vector<std::string>{}, LevelDiff(before));
    // Only arg1 is typed, but the whole set of five is written. Thing 2 gains 12 in arg0 from
    // thing 3 as well as the 9, while arg2 to arg4 are 0 in both things and leave no entry in the
    // diff.
    Edit([](HWND dlg) { HeadlessSetEditText(dlg, 1255, "9"); });
    // Thing 2 takes all five of the first thing's arguments.
    EXPECT_EQ((std::vector<std::string>{"thing 2 arg0 0>12", "thing 2 arg1 0>9", "thing 3 arg1 0>9"}),
              LevelDiff(before));
}

// The Hexen fields wrap into nothing either: a TID, a height and a special
// typed out of range leave nothing in the level, are refused at OK and
// stay in their fields as typed.
TEST_F(ThingHexenTest, TidHeightAndSpecialOutOfRangeAreRefusedAtOk)
{
    LoadHexenFixture("TidHeightAndSpecialOutOfRangeAreRefusedAtOk");
    Select({3, 2});
    // Cut down to the width of its field, each number would look valid: 70000 would become 4464 in
    // 16 bits, 99999 would become -31073 as a signed 16-bit height, and 300 would become 44 in a
    // byte. The empty diff shows that none of these reaches the level.
    struct Case {
        int field;
        const char* typed;
        const char* message;
    } cases[] = {
        {1251, "70000", "Please enter a number between  0 and 65535|"},
        {1252, "99999", "Please enter a number between  -32768 and 32767|"},
        {1259, "300", "Please enter a number between  0 and 255|"},
    };
    for (const Case& c : cases) {
        LevelCopy before = CopyLevel();
        std::string lines, shown;
        AnswerMessage("Number Size Error", true, &lines);
        Edit(
            [&](HWND dlg) {
                HeadlessStep([dlg, &c] {
                    SetFocus(GetDlgItem(dlg, c.field));
                    SendDlgItemMessage(dlg, c.field, EM_SETSEL, 0, -1);
                });
                HeadlessType(c.typed);
                HeadlessStep([&, dlg] {
                    HeadlessClickControl(dlg, IDOK);  // refused: the dialog stays
                    shown = Text(dlg, c.field);
                });
            },
            IDCANCEL);
        EXPECT_EQ(c.message, lines) << c.typed;
        EXPECT_EQ(c.typed, shown);
        EXPECT_EQ(std::vector<std::string>{}, LevelDiff(before)) << c.typed;
    }
}

TEST_F(ThingHexenTest, APolyobjectMadeOrdinaryGetsAngleZero)
{
    LoadHexenFixture("APolyobjectMadeOrdinaryGetsAngleZero");
    Select({0});
    LevelCopy before = CopyLevel();
    std::string polyField;
    Edit([&](HWND dlg) {
        polyField = Text(dlg, 1250);
        // The 7 was a polyobject number, and an Ettin would read it as a direction. Changing the
        // type therefore has to reset the angle along with it, and both changes appear in the
        // diff.
        HeadlessSetEditText(dlg, 1253, "10030");
    });
    EXPECT_EQ("7", polyField);
    EXPECT_EQ((std::vector<std::string>{"thing 0 angle 7>0", "thing 0 type 3001>10030"}), LevelDiff(before));
}

TEST_F(ThingHexenTest, SpecialMenusChooseTheSpecialAndItsThingType)
{
    LoadHexenFixture("SpecialMenusChooseTheSpecialAndItsThingType");
    Select({2, 3});
    LevelCopy before = CopyLevel();
    // The four choices are used up in order by the popups that one click opens: the group of
    // specials, the special, then the group and the entry for its Type argument. The last one
    // supplies the 33 that ends up in arg1.
    HeadlessChooseMenu(1921);                                                        // "&X   Thing Specials"
    HeadlessChooseMenu(2009);                                                        // Thing Spawn +Tid-Type-Angle
    HeadlessChooseMenu(1932);                                                        // "&3   Artifacts"
    HeadlessChooseMenu(2001);                                                        // Torch (brighten), 33
    HeadlessAnswerWith("TID f1,u0", [](HWND d) { HeadlessClickControl(d, IDOK); });  // keeps TID 5
    std::vector<std::string> captions;
    std::string title;
    AnswerArgs({5, 33, 64}, &captions, &title);
    Edit([](HWND dlg) { HeadlessClickControl(dlg, 1026); });  // "&Special"
    EXPECT_EQ("[135] Thing Spawn", title);
    EXPECT_EQ((std::vector<std::string>{"Arg1", "Type", "Angle", "", ""}), captions);
    // Special, arg0, arg1 and arg2 go to both selected things, overwriting the special 80 and the
    // 12 that thing 3 had before. The two arguments without a caption stay 0 and are missing from
    // the diff.
    EXPECT_EQ((std::vector<std::string>{"thing 2 special 0>135", "thing 2 arg0 0>5", "thing 2 arg1 0>33",
                                        "thing 2 arg2 0>64", "thing 3 special 80>135", "thing 3 arg0 12>5",
                                        "thing 3 arg1 0>33", "thing 3 arg2 0>64"}),
              LevelDiff(before));
    // "NORMAL" clears both; "Enter Special#" sets the first thing's only.
    HeadlessChooseMenu(1910);
    Edit([](HWND dlg) { HeadlessClickControl(dlg, 1026); });
    for (int t : {2, 3}) {
        EXPECT_EQ(0, gLevel.things[t].special);
        EXPECT_EQ(0, gLevel.things[t].args[1]);
    }
    // This part builds on the clearing above. Thing 3 keeps special 0 only because NORMAL removed
    // its 135, and the typed 73 goes to thing 2 alone.
    HeadlessChooseMenu(1923);
    HeadlessAnswerWith("Special Type", [](HWND d) {
        HeadlessSetEditText(d, 70, "73");
        HeadlessClickControl(d, IDOK);
    });
    Edit([](HWND dlg) { HeadlessClickControl(dlg, 1026); });
    EXPECT_EQ(73, gLevel.things[2].special);
    EXPECT_EQ(0, gLevel.things[3].special);
}

TEST_F(ThingHexenTest, CancelledMenusAndPromptsChangeNothing)
{
    LoadHexenFixture("CancelledMenusAndPromptsChangeNothing");
    Select({2, 3});
    LevelCopy before = CopyLevel();
    std::string bytes = LevelBytes();
    // Five choices serve two clicks on the special button. The first click uses three and is
    // abandoned at the thing type, the second uses two and is abandoned at the list of specials.
    // Adding or dropping one would shift the rest to the wrong popup.
    HeadlessChooseMenu(1921);
    HeadlessChooseMenu(2009);
    HeadlessChooseMenu(1930);  // "None"
    HeadlessChooseMenu(1921);
    HeadlessChooseMenu(0);  // the popup dismissed
    Edit([](HWND dlg) {
        HeadlessClickControl(dlg, 1026);
        HeadlessStep([dlg] { HeadlessClickControl(dlg, 1026); });
    });
    HeadlessAnswer("EditHexenArgs", IDCANCEL);
    Edit([](HWND dlg) { HeadlessClickControl(dlg, 1027); });                 // Script Run's arguments, cancelled
    Edit([](HWND dlg) { HeadlessSetEditText(dlg, 1251, "44"); }, IDCANCEL);  // "E&xit" drops the TID
    EXPECT_EQ(std::vector<std::string>{}, LevelDiff(before));
    EXPECT_EQ(bytes, LevelBytes());
}

TEST_F(ThingHexenTest, AnAngleArgumentIsAskedWithItsHelpBeside)
{
    LoadHexenFixture("AnAngleArgumentIsAskedWithItsHelpBeside");
    Select({2});
    LevelCopy before = CopyLevel();
    HeadlessChooseMenu(1921);
    HeadlessChooseMenu(2001);  // Thing Thrust +Angle-Distance
    HeadlessAnswerWith("Angle 90", [](HWND d) {
        HeadlessSetEditText(d, 70, "64");
        HeadlessClickControl(d, IDOK);
    });
    int helpOpen = 0;
    std::vector<std::string> captions;
    HeadlessAnswerWith("EditHexenArgs", [&](HWND d) {
        // The help window has to be checked from inside the argument dialog, since it exists only
        // while that is open. After Edit returns, the pointer is expected to be null again.
        helpOpen = gAngleHelp != nullptr && IsWindowVisible(gAngleHelp);
        for (int i = 0; i < 2; i++)
            captions.push_back(Text(d, 1168 + i));
        HeadlessSetEditText(d, 1249, "20");
        HeadlessClickControl(d, IDOK);
    });
    Edit([](HWND dlg) { HeadlessClickControl(dlg, 1026); });
    EXPECT_EQ(1, helpOpen);
    EXPECT_EQ(nullptr, gAngleHelp);
    EXPECT_EQ((std::vector<std::string>{"Angle 90", "Distance"}), captions);
    // The 64 from the prompt shows up as the thing's angle, not as arg0, which stays 0 and is
    // therefore not listed. Control 1249 is the second value field, so the 20 lands in arg1.
    EXPECT_EQ((std::vector<std::string>{"thing 2 angle 90>64", "thing 2 special 0>72", "thing 2 arg1 0>20"}),
              LevelDiff(before));
}

TEST_F(ThingHexenTest, ALineDefArgumentNamedTypeTakesTheThingTypePopups)
{
    LoadHexenFixture("ALineDefArgumentNamedTypeTakesTheThingTypePopups");
    ASSERT_EQ(RegisterObjEditClasses(nullptr), 1);
    BuildTextureNameList();
    gEditMode = OBJ_LINEDEFS;
    FreeIndexList(&gSelection);
    gCurrentObject = 1;
    LevelCopy before = CopyLevel();
    HeadlessChooseMenu(1812);  // "&C   Thing Specials"
    HeadlessChooseMenu(2009);  // Thing Spawn +Tid-Type-Angle
    HeadlessChooseMenu(1932);  // "&3   Artifacts"
    HeadlessChooseMenu(2001);  // Torch (brighten), 33
    std::vector<std::string> captions, values;
    HeadlessAnswerWith("EditHexenArgs", [&](HWND d) {
        // Captions start at control 1168 and values at 1248, one id per argument.
        for (int i = 0; i < 3; i++) {
            captions.push_back(Text(d, 1168 + i));
            values.push_back(Text(d, 1248 + i));
        }
        HeadlessClickControl(d, IDOK);
    });
    HeadlessAnswerWith("EditLineDef2", [](HWND dlg) {
        HeadlessClickControl(dlg, 1044);
        HeadlessStep([dlg] { HeadlessClickControl(dlg, IDOK); });
    });
    EditDialogParams p{};
    EXPECT_EQ(RunLineDefDialog(nullptr, &p), 1);
    EXPECT_EQ((std::vector<std::string>{"TID f1,u0", "Type", "Angle"}), captions);
    EXPECT_EQ((std::vector<std::string>{"1", "33", "0"}), values);
    EXPECT_EQ(135, (int)gLevel.lineDefs[1].special);
    // A linedef keeps its first argument in tag, so args[0] holds the second one. The free id 1
    // goes to tag and the chosen type 33 to args[0].
    EXPECT_EQ(1, (int)gLevel.lineDefs[1].tag);
    EXPECT_EQ(33, (int)gLevel.lineDefs[1].args[0]);
    EXPECT_EQ((std::vector<std::string>{"linedef 1 bytes"}), LevelDiff(before));
}

TEST_F(ThingHexenTest, TheTypeBrowserRunsOnAScratchThingOutsideTheLevel)
{
    LoadHexenFixture("TheTypeBrowserRunsOnAScratchThingOutsideTheLevel");
    Select({2, 3});
    std::string bytes = LevelBytes();
    // The change counter and the undo position are saved beside the level bytes, because a browse
    // that edited the level and then restored it would leave the bytes equal but could move these
    // two.
    uint16_t changes = gLevel.changes;
    int32_t undoTop = gUndoTop;
    HeadlessChooseMenu(809);   // "&7   Enemies"
    HeadlessChooseMenu(2002);  // its second entry
    std::string title;
    HeadlessAnswerWith("ThingEdit", [&](HWND dlg) {
        HeadlessClickControl(dlg, 179);
        HeadlessStep([dlg, &title] {
            char text[128];
            GetWindowText(dlg, text, sizeof text);
            title = text;
            HeadlessClickControl(dlg, IDOK);
        });
    });
    uint16_t type = 10030;
    EXPECT_EQ(1, BrowseThingTypeOnScratch(nullptr, &type));
    EXPECT_EQ(10060, type);
    // The index is 0 although things 2 and 3 are selected, since the browser works on a set that
    // holds just its own thing.
    EXPECT_EQ("Thing 0 Afrits", title);
    EXPECT_EQ(bytes, LevelBytes());
    EXPECT_EQ(changes, gLevel.changes);
    EXPECT_EQ(undoTop, gUndoTop);
    EXPECT_EQ((std::vector<uint32_t>{2, 3}), ListValues(gSelection));
    // Closed without a choice: nothing picked.
    HeadlessAnswer("ThingEdit", IDCANCEL);
    EXPECT_EQ(0, BrowseThingTypeOnScratch(nullptr, &type));
    // The variable still holds the result of the first call, which shows that a cancelled browse
    // leaves the caller's type alone.
    EXPECT_EQ(10060, type);
}

// A fatal error while the type browser runs keeps the level that stepped
// aside for it, not the one-thing set standing in for the level.
TEST_F(ThingHexenTest, AFatalErrorInTheTypeBrowserKeepsTheLevel)
{
    LoadHexenFixture("AFatalErrorInTheTypeBrowserKeepsTheLevel");
    gLevel.things[0].x += 8;
    gLevel.changes = 1;
    // The counts are taken before the browser opens, because gLevel holds the one-thing set while
    // it runs.
    const int32_t lines = gLevel.lineDefCount, things = gLevel.thingCount;
    std::string line = "not run";
    HeadlessAnswerWith("ThingEdit", [&](HWND dlg) {
        // The save is triggered from inside the open dialog, the moment at which the level is set
        // aside. If the dialog never came up, line would keep its "not run" text and the
        // comparison below would fail.
        line = KeepLevelAfterFatalError();
        HeadlessClickControl(dlg, IDCANCEL);
    });
    uint16_t type = 10030;
    BrowseThingTypeOnScratch(nullptr, &type);
    const std::string crash = gProgramDir + "CRASH.WAD";
    EXPECT_EQ("The level was saved as " + crash, line);
    WadDirectory dir;
    ASSERT_EQ(WAD_DIR_OK, ReadWadDirectoryFile(crash.c_str(), &dir));
    std::vector<int32_t> sizes;
    for (const WadDiskEntry& e : dir.entries)
        if (!strncmp(e.name, "THINGS", 8) || !strncmp(e.name, "LINEDEFS", 8))
            sizes.push_back(e.size);
    EXPECT_EQ((std::vector<int32_t>{things * 20, lines * 16}), sizes) << "Hexen records";
}

}  // namespace
