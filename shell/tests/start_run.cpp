// Whole runs of the editor, headless: start, first run, second copy, the
// start's failure paths, shutdown, FatalError.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "platform/resources.h"
#include "core/clipboard.h"
#include "core/memory.h"
#include "core/wad.h"
#include "common/controlsettings.h"
#include "common/msgwindow.h"
#include "mapview/view.h"
#include "shell/mainwindow.h"
#include "shell_fixture.h"
#include "testsupport/filefaults.h"
#include "testsupport/heaprefusal.h"
#include "testsupport/savefixture.h"
#include "testsupport/wadfixture.h"

class StartTest : public EditorRunTest {
protected:
    // Runs the editor to its fatal end with standard error captured (the
    // text returned): exit code 4, and CRASH.WAD in the program's folder
    // holds kept as level.
    std::string RunToFatalEndKeeping(const ObjectSet& kept, const char* level)
    {
        testing::internal::CaptureStderr();
        HeadlessOutcome out = Run();
        gRefuseHeapRequestForTest = 0;
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(HEADLESS_EXITED, out.end);
        EXPECT_EQ(4, out.exitCode);
        ReopenWithPwad(kFreedoom2, dir + "CRASH.WAD", level);
        ExpectSameLevel(kept, gLevel);
        CloseWads('A', 1, 0);
        return said;
    }
};

TEST_F(StartTest, FirstRunOpensTheMainWindowAndClosesWithCodeZero)
{
    std::string title, misc;
    HWND status = nullptr;
    AnswerFirstRunQuestions();
    HeadlessStep([&] {
        char buf[64] = "";
        GetWindowText(gMainWindow, buf, sizeof buf);
        title = buf;
        GetMenuString(GetMenu(gMainWindow), 4, buf, sizeof buf, MF_BYPOSITION);
        misc = buf;
        status = GetDlgItem(gMainWindow, STATUS_BAR_ID);
        EXPECT_EQ(RUN_STATE_RUNNING, StoredRunState());
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    HeadlessOutcome out = Run();
    EXPECT_EQ(HEADLESS_RETURNED, out.end);
    EXPECT_EQ(0, result);
    EXPECT_EQ(1, HeadlessCountLog("message", "After you have choosen your Project"));
    for (const HeadlessLogEntry& e : HeadlessLog()) {
        if (e.text.find("After you have choosen") != std::string::npos) {
            EXPECT_EQ(e.text, "After you have choosen your Project\n\nPress F5 to set editing properties\n\n"
                              "Use R3Vosk.prj for 3D levels")
                << "the note breaks its lines, it shows no backslash";
        }
    }
    EXPECT_EQ(gProgramTitle + " - MAP01 - freedoom2.wad", title) << "the first run opens the game's first level";
    EXPECT_EQ("Voskmar 1.0", gProgramTitle);
    EXPECT_EQ("M&isc", misc);
    EXPECT_NE(nullptr, status);
    EXPECT_EQ(1, gShutdownDone);
    EXPECT_EQ(RUN_STATE_ENDED, StoredRunState());
    EXPECT_FALSE(FileText("VOSK.LOK").empty()) << "the lock file stays";
    EXPECT_FALSE(FileText("DOOM2.PRJ").empty()) << "the first run writes the default projects";
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

TEST_F(StartTest, SecondStartIsNoFirstRun)
{
    FirstRunAndClose();
    HeadlessStep([] { PostMessage(gMainWindow, WM_CLOSE, 0, 0); });
    Run("-N");
    EXPECT_EQ(0, result);
    EXPECT_EQ(0, gFirstRun);
    EXPECT_EQ(1, gNoFilesAtStartup);
    EXPECT_EQ(0, HeadlessCountLog("message", "After you have choosen"));
}

TEST_F(StartTest, AltF4EndsTheProgramThroughTheAccelerators)
{
    FirstRunAndClose();
    HeadlessKeyDown(VK_MENU);
    HeadlessKey(VK_F4);
    HeadlessKeyUp(VK_MENU);
    HeadlessOutcome out = Run();
    EXPECT_EQ(HEADLESS_RETURNED, out.end);
    EXPECT_EQ(0, result);
    EXPECT_EQ(RUN_STATE_ENDED, StoredRunState());
}

TEST_F(StartTest, RefusedSecondCopyStoresRunState166)
{
    FirstRunAndClose();
    HeadlessPretendOtherCopy("Voskmar 1.0", 1);
    HeadlessAnswer("VoskActive", IDCANCEL);
    Run();
    EXPECT_EQ(0, result);
    EXPECT_EQ(nullptr, gMainWindow);
    EXPECT_EQ(RUN_STATE_REFUSED, StoredRunState());
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

TEST_F(StartTest, ContinuedSecondCopyLeavesTheSettingsToTheFirst)
{
    FirstRunAndClose();
    HeadlessPretendOtherCopy("Voskmar 1.0", 1);
    HeadlessAnswer("VoskActive", IDOK);
    HeadlessStep([] { PostMessage(gMainWindow, WM_CLOSE, 0, 0); });
    Run();
    EXPECT_EQ(0, result);
    EXPECT_EQ(1, gSecondCopy);
    // The start wrote "running"; the second copy's end does not write again.
    EXPECT_EQ(RUN_STATE_RUNNING, StoredRunState());
}

TEST_F(StartTest, ShutdownRunsOnce)
{
    FirstRunAndClose();
    HeadlessStep([] { EXPECT_EQ(1, SendMessage(gMainWindow, WM_QUERYENDSESSION, 0, 0)); });
    Run();
    EXPECT_EQ(0, result);
    EXPECT_EQ(1, gShutdownDone);
    EXPECT_EQ(RUN_STATE_ENDED, StoredRunState());
    // The window's destruction after the session's end frees nothing twice
    // and writes nothing again.
    gEditorSettings.runState = 7;
    DestroyWindow(gMainWindow);
    EXPECT_EQ(RUN_STATE_ENDED, StoredRunState());
}

// The objects this copy put on the clipboard go at the end only when the
// user says so; another copy's objects are not asked about.
TEST_F(StartTest, ShutdownAsksBeforeClearingTheClipboardOfItsObjects)
{
    const struct {
        int answer;  // 0: another copy put the objects there
        bool kept;
    } table[] = {{IDYES, false}, {IDNO, true}, {0, true}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.answer);
        FirstRunAndClose();
        if (row.answer)
            HeadlessAnswer("Clear Clipboard of", row.answer);
        HeadlessStep([&] {
            IndexNode* list = nullptr;
            PushIndex(&list, 0);
            PushIndex(&list, 1);
            SetClipboardIdentityForTest(row.answer ? 0 : 7);
            CopyToClipboard(&gLevel, OBJ_LINEDEFS, list);
            SetClipboardIdentityForTest(0);
            FreeIndexList(&list);
            PostMessage(gMainWindow, WM_CLOSE, 0, 0);
        });
        Run();
        EXPECT_EQ(0, result);
        ASSERT_EQ(1, OpenClipboard(nullptr));
        std::vector<uint8_t> image;
        EXPECT_EQ(row.kept, GetClipboardData(gClipboardFormat, &image) == 1);
        CloseClipboard();
        EXPECT_EQ(row.answer ? 1 : 0, HeadlessCountLog("message", "Clear Clipboard of"));
        if (row.kept && row.answer) {
            std::string asked = "Clear Clipboard of " + std::to_string(image.size()) + " data";
            EXPECT_EQ(1, HeadlessCountLog("message", asked.c_str()));
        }
        EXPECT_EQ(0, HeadlessUnusedAnswers());
    }
}

// Runs that ended while a save wrote the node builder's copy (or the 3D
// test its copy) left hidden files in the program folder; the next start
// removes them, and only them: the copy another running editor is writing
// (locked) stays, and so does every other name.
TEST_F(StartTest, TheStartRemovesWhatEarlierRunsLeftOfTheProgramsOwnFiles)
{
    FirstRunAndClose();
    const std::vector<std::string> leftovers = {".~Vosk.WAD.a1B2c3", ".~Vosk.WAD.ZZZZZZ", ".~Vosk.q9W8e7.WAD",
                                                ".~R3D.WAD.000000"};
    const std::vector<std::string> others = {".~Vosk.WAD.a1B2c", ".~Vosk.WAD.a1B2c3d", ".~Vosk.WAD.a1-2c3",
                                             "~Vosk.WAD.a1B2c3", ".MAP01.wad.a1B2c3",  ".~R3Dwork.WAD.a1B2c3"};
    for (const std::string& name : leftovers)
        std::ofstream(dir + name) << "PWAD";
    for (const std::string& name : others)
        std::ofstream(dir + name) << "PWAD";
    // Another copy writing its node builder's input holds the file locked.
    std::string writing = dir + ".~Vosk.WAD.w0rk1n";
    int held = open(writing.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(0, flock(held, LOCK_EX));
    HeadlessStep([] { PostMessage(gMainWindow, WM_CLOSE, 0, 0); });
    Run();
    EXPECT_EQ(0, result);
    for (const std::string& name : leftovers)
        EXPECT_FALSE(std::filesystem::exists(dir + name)) << name;
    for (const std::string& name : others)
        EXPECT_TRUE(std::filesystem::exists(dir + name)) << name;
    EXPECT_TRUE(std::filesystem::exists(writing)) << "a copy being written";
    close(held);
}

// Of the names the program's own copies take, the start removes only what
// the program wrote: a regular file that starts with a WAD's header. A
// user's file of such a name, a matching file without the header, a FIFO
// and a link stay, and the FIFO and the link are not even opened (opening a
// FIFO wakes its writer; a link leads anywhere).
TEST_F(StartTest, TheStartRemovesOnlyLeftoversThatHoldAWad)
{
    FirstRunAndClose();
    const std::string outside = MakeTempDir() + "/level.wad";
    std::ofstream(outside) << "PWAD";
    struct Entry {
        const char* name;
        const char* kind;  // "fifo", "link", else a file of that text
        bool goes;
    };
    const Entry entries[] = {
        {".~Vosk.WAD.q1W2e3", "PWAD", true},                         // a save killed while writing the builder's input
        {".~R3D.WAD.Iw4d00", "IWAD", true},                          // the 3D test's copy
        {".~Vosk.WAD.backup", "my notes of the last build", false},  // the user's own
        {".~Vosk.WAD.n0Head", "WAD", false},                         // no WAD's header
        {".~Vosk.WAD.fifo01", "fifo", false},
        {".~Vosk.WAD.link01", "link", false},  // to a WAD outside
    };
    for (const Entry& e : entries) {
        const std::string path = dir + e.name;
        if (!strcmp(e.kind, "fifo"))
            ASSERT_EQ(0, mkfifo(path.c_str(), 0600));
        else if (!strcmp(e.kind, "link"))
            std::filesystem::create_symlink(outside, path);
        else
            std::ofstream(path) << e.kind;
    }
    // Every open of a name in the program's folder, as it happens.
    int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, dir.c_str(), IN_OPEN), 0);
    HeadlessStep([] { PostMessage(gMainWindow, WM_CLOSE, 0, 0); });
    Run();
    EXPECT_EQ(0, result);
    std::vector<std::string> opened;
    alignas(inotify_event) char events[64 * 1024];
    for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;)
        for (char* at = events; at < events + got; at += sizeof(inotify_event) + ((inotify_event*)at)->len)
            if (((inotify_event*)at)->len)
                opened.push_back(((inotify_event*)at)->name);
    close(watch);
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(!e.goes,
                  std::filesystem::symlink_status(dir + e.name).type() != std::filesystem::file_type::not_found);
        if (!strcmp(e.kind, "fifo") || !strcmp(e.kind, "link")) {
            EXPECT_EQ(0, std::count(opened.begin(), opened.end(), e.name)) << "opened";
        }
    }
    EXPECT_TRUE(std::filesystem::exists(outside)) << "a link's target is never touched";
}

TEST_F(StartTest, FatalErrorKeepsTheLevelFirstAndEndsWithCodeFourWhateverTheLength)
{
    FirstRunAndClose();
    std::string longText(3000, 'z');
    HeadlessAnswer("cannot go on", IDOK);
    HeadlessStep([&] {
        gLevel.changes = 1;  // an edit not saved yet
        FatalError("cannot go on: %s", longText.c_str());
    });
    HeadlessOutcome out = Run();
    EXPECT_EQ(HEADLESS_EXITED, out.end);
    EXPECT_EQ(4, out.exitCode);
    EXPECT_EQ(0, HeadlessUnusedAnswers()) << "nothing is asked before the level is kept";
    EXPECT_EQ("PWAD", FileText("CRASH.WAD").substr(0, 4)) << "the open level kept in the program directory";
    std::string caption;
    EXPECT_EQ(1, HeadlessCountLog("message", "FATAL ERROR"));
    std::string shown;
    for (const HeadlessLogEntry& e : HeadlessLog())
        if (e.caption == "FATAL ERROR")
            shown = e.text;
    // The note gives the command that starts this very program without files.
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    EXPECT_EQ("cannot go on: " + longText + "\n\nThe level was saved as " + dir +
                  "CRASH.WAD\n\nTo bypass all files at startup, run\n\n" + self + " -N",
              shown)
        << "the whole text, where the level went, then the note";
    EXPECT_EQ(RUN_STATE_ENDED, StoredRunState());
    EXPECT_EQ(1, gShutdownDone);
}

// Memory runs out in the middle of an edit: Ins in things mode, after an
// earlier Ins and a copy of that thing to the clipboard, needs a bigger
// block for the things, which the heap refuses. The program ends with
// the fatal message and asks nothing more (the clipboard keeps the thing);
// CRASH.WAD holds the level as Undo would have brought it back: the
// earlier thing in it, the half-made one not.
TEST_F(StartTest, MemoryRunningOutInTheMiddleOfAnEditKeepsTheLastWholeLevelAndAsksNothingMore)
{
    FirstRunAndClose();
    ObjectSet kept{};
    HeadlessAnswer("Voskmar requires", IDOK);
    HeadlessType("t");
    HeadlessStep([&] {
        // Open ground left of the level.
        HeadlessMouseMove(gMainWindow, gMapRect.left + 20, (gMapRect.top + gMapRect.bottom) / 2);
        HeadlessKey(VK_INSERT);
        HeadlessStep([&] {
            PushIndex(&gSelection, (uint32_t)gLevel.thingCount - 1);
            HeadlessKeyDown(VK_CONTROL);
            HeadlessKeyDown(VK_SHIFT);
            HeadlessKey('C');
            HeadlessKeyUp(VK_SHIFT);
            HeadlessKeyUp(VK_CONTROL);
            HeadlessStep([&] {
                // The things fill their block: the next one needs a bigger one.
                gLevel.things = (Thing*)MemRealloc(gLevel.things, (uint32_t)gLevel.thingCount * sizeof(Thing));
                gLevel.thingCapacity = gLevel.thingCount;
                CopyObjectSet(&kept, &gLevel);
                gRefuseHeapRequestForTest = OOM_REALLOC;
                HeadlessMouseMove(gMainWindow, gMapRect.left + 60, (gMapRect.top + gMapRect.bottom) / 2);
                HeadlessKey(VK_INSERT);
            });
        });
    });
    HeadlessOutcome out = Run();
    EXPECT_EQ(HEADLESS_EXITED, out.end);
    EXPECT_EQ(4, out.exitCode);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    const std::vector<HeadlessLogEntry>& log = HeadlessLog();
    auto fatal =
        std::find_if(log.begin(), log.end(), [](const HeadlessLogEntry& e) { return e.caption == "FATAL ERROR"; });
    ASSERT_NE(log.end(), fatal);
    EXPECT_NE(std::string::npos, fatal->text.find("The level was in the middle of a change: its last undo step was "
                                                  "saved as " +
                                                  dir + "CRASH.WAD"))
        << fatal->text;
    for (auto e = fatal + 1; e != log.end(); ++e)
        EXPECT_TRUE(e->kind != "message" && e->kind != "dialog" && e->kind != "menu")
            << "asked after the fatal message: " << e->caption << " | " << e->text;
    EXPECT_EQ(RUN_STATE_ENDED, StoredRunState());
    ASSERT_EQ(1, OpenClipboard(nullptr));
    std::vector<uint8_t> image;
    EXPECT_EQ(1, GetClipboardData(gClipboardFormat, &image)) << "nothing was cleared without asking";
    CloseClipboard();
    ReopenWithPwad(kFreedoom2, dir + "CRASH.WAD", "MAP01");
    ExpectSameLevel(kept, gLevel);
    FreeObjectSet(&kept);
    CloseWads('A', 1, 0);
}

// freedoom2's MAP12 opened (Shift+F2) and a room of 256 x 256 drawn beside
// it with the rectangle tool (grid 8, snap on); then next runs as a step.
static void OpenMap12WithARoomBesideIt(std::function<void()> next)
{
    HeadlessAnswerWith("Voskmar - Edit a Level", [](HWND dlg) {
        int i = (int)SendDlgItemMessage(dlg, 51, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "MAP12");
        SendDlgItemMessage(dlg, 51, LB_SETCURSEL, (WPARAM)i, 0);
        HeadlessClickControl(dlg, IDOK);
    });
    HeadlessStep([] { PostMessage(gMainWindow, WM_COMMAND, 1022, 0); });
    HeadlessStep([next] {
        ComputeLevelBounds(&gLevel);
        const int x = gLevel.maxX + 512, y = (gLevel.minY + gLevel.maxY) / 2;
        gMapScale = 0.5f;
        gViewOriginX = x, gViewOriginY = y;
        gGridSize = 8;
        gEditorSettings.snapToGrid = 1;
        gEditorSettings.toolContinue = 0;
        RectangleAt(x, y, 256, 256)();
        HeadlessStep(next);
    });
}

// Memory runs out while a mapper pastes freedoom2's MAP12, a room drawn
// beside it and the whole level selected (Ctrl+V): the heap refuses every
// block of 64 KiB or more, either from Ctrl+V on (the paste dialog's
// window cannot get its picture) or from the drop of the paste on (the
// pasted level needs bigger arrays). Either way the fatal box cannot get
// its window either; still CRASH.WAD holds the level as it was before
// Ctrl+V (the paste's undo step), the message goes to standard error and
// the program ends with code 4, no exception escaping.
TEST_F(StartTest, MemoryRunningOutInAPasteOfTheWholeLevelKeepsItAndSaysSoOnStandardError)
{
    const struct {
        const char* what;
        bool refusedAtTheDrop;
        const char* said;
        const char* kept;
    } rows[] = {
        {"from Ctrl+V on", false, "Voskmar: FATAL ERROR: (5) Voskmar ran out of memory", "The level was saved as "},
        {"from the drop on", true, "Voskmar: FATAL ERROR: (3) Voskmar requires ",
         "The level was in the middle of a change: its last undo step was saved as "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        FirstRunAndClose();
        std::filesystem::remove(dir + "CRASH.WAD");
        ObjectSet kept{};
        OpenMap12WithARoomBesideIt([&] {
            HeadlessType("s");
            HeadlessStep([&] {
                for (int32_t s = 0; s < gLevel.sectorCount; s++)
                    PushIndex(&gSelection, (uint32_t)s);
                CopyObjectSet(&kept, &gLevel);
                if (!row.refusedAtTheDrop)
                    gRefuseHeapRequestForTest = OOM_LARGE_REQUESTS_FOR_TEST;
                HeadlessAnswer("PasteTag", IDOK);
                HeadlessKeyDown(VK_CONTROL);
                HeadlessKey('V');
                HeadlessKeyUp(VK_CONTROL);
                HeadlessStep([] {
                    POINT p = At(gLevel.maxX + 2000, gLevel.minY);
                    HeadlessMouseMove(gMainWindow, p.x, p.y);
                    HeadlessStep([] { gRefuseHeapRequestForTest = OOM_LARGE_REQUESTS_FOR_TEST; });
                    HeadlessClick(gMainWindow, p.x, p.y, HEADLESS_LEFT);
                });
            });
        });
        std::string said = RunToFatalEndKeeping(kept, "MAP12");
        EXPECT_EQ(kept.lineDefCount, 10884 + 4) << "MAP12 and the room";
        EXPECT_EQ(0, HeadlessCountLog("message", "FATAL ERROR")) << "the box could not get its window";
        EXPECT_EQ(0u, said.find(row.said)) << said;
        EXPECT_NE(std::string::npos, said.find(row.kept + dir + "CRASH.WAD\n")) << said;
        FreeObjectSet(&kept);
    }
}

// Memory runs out while the level is only held busy, its records whole: a
// room drawn beside freedoom2's MAP12, then the heap refuses every block of
// 64 KiB or more from a press on, in the Lump Manager (F7) on "Voskmar
// Graphics Editor" or on the OK of the "Save" dialog (F2). CRASH.WAD holds
// the level with the room, not the undo step from before it, and the
// message says so.
TEST_F(StartTest, MemoryRunningOutWhileTheLevelIsHeldBusyKeepsItsLastEdit)
{
    const struct {
        const char* what;
        int key;
        const char* dialog;
        int button;
    } rows[] = {
        {"the graphics editor from the Lump Manager", VK_F7, "Manage Lumps", 1906},
        {"the Save dialog's OK", VK_F2, "Save", IDOK},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        FirstRunAndClose();
        std::filesystem::remove(dir + "CRASH.WAD");
        ObjectSet kept{};
        OpenMap12WithARoomBesideIt([&] {
            CopyObjectSet(&kept, &gLevel);
            if (row.key == VK_F2) {
                HeadlessAnswer("Not enough", MSGW_BUTTON2);
                HeadlessAnswerFile("Save PWAD name", (dir + "MAP12.wad").c_str());
            }
            HeadlessAnswerWith(row.dialog, [&](HWND dlg) {
                gRefuseHeapRequestForTest = OOM_LARGE_REQUESTS_FOR_TEST;
                HeadlessClickControl(dlg, row.button);
            });
            HeadlessKey(row.key);
        });
        std::string shown = RunToFatalEndKeeping(kept, "MAP12");
        EXPECT_EQ(kept.lineDefCount, 10884 + 4) << "MAP12 and the room";
        for (const HeadlessLogEntry& e : HeadlessLog())
            if (e.caption == "FATAL ERROR")
                shown += e.text;
        EXPECT_NE(std::string::npos, shown.find("The level was saved as " + dir + "CRASH.WAD")) << shown;
        EXPECT_EQ(0, HeadlessUnusedAnswers());
        FreeObjectSet(&kept);
    }
}

// The X library loses the display (the server gone, or every block
// refused to its connection) while an edit is not saved: what its I/O
// error handler calls keeps the level and says so on standard error,
// touching no window and taking no heap block, and ends with code 4.
TEST_F(StartTest, ADisplayLostKeepsTheLevelAndSaysSoOnStandardError)
{
    FirstRunAndClose();
    ObjectSet kept{};
    HeadlessStep([&] {
        gLevel.things[0].x += 64;
        gLevel.changes = 1;
        CopyObjectSet(&kept, &gLevel);
        HeapRefusal refusal;
        gDisplayLostHook();
    });
    std::string said = RunToFatalEndKeeping(kept, "MAP01");
    EXPECT_EQ("Voskmar: FATAL ERROR: The connection to the display was lost, and Voskmar cannot go on.\n\n"
              "The level was saved as " +
                  dir + "CRASH.WAD\n",
              said);
    EXPECT_EQ(0, HeadlessCountLog("message", "")) << "no window";
    FreeObjectSet(&kept);
}

TEST_F(StartTest, FatalErrorKeepsARefusedRunState)
{
    gEditorSettings.runState = RUN_STATE_REFUSED;
    HeadlessAnswer("broken", IDOK);
    HeadlessOutcome out = HeadlessRun([] { FatalError("broken"); });
    EXPECT_EQ(HEADLESS_EXITED, out.end);
    EXPECT_EQ(4, out.exitCode);
    EXPECT_EQ(-1, StoredRunState()) << "no settings file is written";
}

TEST_F(StartTest, LockFileThatCannotBeCreatedTurnsAutosaveOff)
{
    FirstRunAndClose();
    ASSERT_EQ(0, unlink((dir + "VOSK.LOK").c_str()));
    std::filesystem::create_directory(dir + "VOSK.LOK");
    HeadlessAnswer("Save LOK Status file open error?", IDOK);
    HeadlessAnswer("VOSK.LOK can't be created, AutoSave disabled", IDOK);
    int handle = 0;
    HeadlessStep([&] {
        handle = gLockFileHandle;
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    Run();
    EXPECT_EQ(0, result) << "the start goes on";
    EXPECT_EQ(-1, handle);
    EXPECT_EQ(0, LockAutosaveFile(1));
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

TEST_F(StartTest, LockAutosaveFileLocksTheOpenLockFile)
{
    FirstRunAndClose();
    int locked = 0, unlocked = 0;
    HeadlessStep([&] {
        locked = LockAutosaveFile(1);
        unlocked = LockAutosaveFile(0);
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    Run();
    EXPECT_EQ(1, locked);
    EXPECT_EQ(1, unlocked);
}

TEST_F(StartTest, ClassThatCannotBeRegisteredEndsTheStart)
{
    WNDCLASS taken;
    taken.lpfnWndProc = DefWindowProc;
    taken.lpszClassName = "Voskmar 1.0";
    ASSERT_EQ(1, RegisterClass(&taken));
    HeadlessAnswer("RegisterClass 1: Error 1410\nCan't Start Voskmar", IDOK);
    Run();
    EXPECT_EQ(0, result);
    EXPECT_EQ(nullptr, gMainWindow);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

TEST_F(StartTest, OldProjectFileRefusedEndsTheStart)
{
    FirstRunAndClose();
    std::string prj = FileText("DOOM2.PRJ");
    ASSERT_GT(prj.size(), 8u);
    prj[4] ^= 0x55;  // another version
    FILE* f = fopen((dir + "DOOM2.PRJ").c_str(), "wb");
    ASSERT_NE(nullptr, f);
    fwrite(prj.data(), 1, prj.size(), f);
    fclose(f);
    HeadlessAnswer("File is Old Version", IDOK);
    HeadlessAnswer("The Project File is for a prior version", IDNO);
    Run();
    EXPECT_EQ(0, result);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_TRUE(prj == FileText("DOOM2.PRJ")) << "the refused project file is left as it was";
}

// A run killed while it wrote its control files, and a save of a PWAD
// killed half way, left hidden temporary files beside them: the next start
// with that PWAD removes them, and nothing else.
TEST_F(StartTest, TheNextStartRemovesWhatKilledWritesLeftBesideItsFiles)
{
    FirstRunAndClose();
    std::string wad = WriteRoomPwad(dir + "one.wad", {"MAP01"});
    const std::vector<std::string> leftovers = {".VOSK.CHK.AbC123", ".DOOM2.PRJ.XyZ789", ".DOOM2.TCF.q1W2e3",
                                                ".one.wad.Lmn456",  ".one.BAK.Opq789",   ".one.Rst012.wad"};
    const std::vector<std::string> others = {".VOSK.CHK.save", ".DOOM2.PRJ.AbC1234", ".one.wad.notes",
                                             ".two.wad.AbC123"};
    for (const auto* names : {&leftovers, &others})
        for (const std::string& name : *names)
            std::ofstream(dir + name) << "left";
    HeadlessStep([] { PostMessage(gMainWindow, WM_CLOSE, 0, 0); });
    HeadlessOutcome out = Run(wad.c_str());
    EXPECT_EQ(HEADLESS_RETURNED, out.end);
    std::vector<std::string> expected = others;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, HiddenFilesIn(dir));
}
