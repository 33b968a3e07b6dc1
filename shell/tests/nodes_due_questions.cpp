// Nodes another builder wrote and the questions about unsaved work: levels
// whose nodes zdbsp wrote in ZDoom's extended and compressed forms open
// without their nodes due and close without a question; a level whose only
// mark is its nodes due (read from a file without nodes) is not said to
// have unsaved changes by the commands that leave it, and the questions that
// the node build concerns say that it alone is missing.
#include <functional>
#include <string>

#include "checks/usertools.h"
#include "common/controlproject.h"
#include "core/wad.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "shell_fixture.h"
#include "testsupport/savefixture.h"

namespace {

class NodesDueRunTest : public EditorRunTest {
protected:
    // A fresh start of the program after an earlier run of the test.
    static void Restart()
    {
        ResetProgramState();
        HeadlessReset();
        HeadlessSetFailureHook(CommonTestFailure);
        InitControlRecords();
    }
    // Whether a question or message was shown during the run.
    static std::string Asked()
    {
        std::string shown;
        for (const HeadlessLogEntry& e : HeadlessLog())
            if (e.kind == "message" || e.kind == "dialog")
                shown += e.caption + " | " + e.text + "\n";
        return shown;
    }
};

// freedoom2's levels with zdbsp's nodes: ZDoom's nodes in NODES (-X, -z),
// with GL nodes in SSECTORS (-g -X, -g -z) and the compressed GL nodes alone
// (-x -z). Each opens with "Node=NO" and closes unedited without a question.
TEST_F(NodesDueRunTest, ZdbspNodesAreNodesTheLevelHas)
{
    FirstRunAndClose();
    for (const char* level : {"MAP01", "MAP07", "MAP12"}) {
        for (const char* options : {"-X", "-z", "-g -X", "-g -z", "-x -z"}) {
            std::string pwad = ZdbspPwad(dir, kFreedoom2, level, options);
            if (pwad.empty())
                GTEST_SKIP() << "zdbsp is not installed";
            SCOPED_TRACE(std::string(level) + " built with zdbsp " + options);
            Restart();
            std::string status;
            HeadlessStep([&] {
                status = StatusPart(9);
                PostMessage(gMainWindow, WM_CLOSE, 0, 0);
            });
            ASSERT_EQ(HEADLESS_RETURNED, Run(pwad.c_str()).end);
            EXPECT_EQ("Node=NO", status);
            EXPECT_EQ("", Asked());
            EXPECT_EQ(0, HeadlessUnusedAnswers());
        }
    }
}

// One command that leaves or rereads the level: the settings it needs,
// the answers to its own windows when it goes on (so that it ends there),
// its keys; the question it asks first when the level has changes, and the
// one it asks when only the nodes are due (null: it goes straight on, for
// nothing of the level is lost).
struct LeavingCommand {
    const char* what;
    std::function<void()> prepare, windows, keys;
    const char* changedQuestion;
    const char* nodesDueQuestion;
};

void ShiftKey(int key)
{
    HeadlessKeyDown(VK_SHIFT);
    HeadlessKey(key);
    HeadlessKeyUp(VK_SHIFT);
}

const char* const kUnsaved = " You have unsaved Changes. Continue ?";

// freedoom2's MAP01 with SEGS, SSECTORS and NODES emptied opens marked for
// a node build ("Change=NO", "Node=YES"). Unedited, each command goes on
// as it does on the file with its nodes, or says that only the node build
// is missing; with a change, it asks about the changes first and No stops
// it.
TEST_F(NodesDueRunTest, QuestionsAboutUnsavedWorkSayWhatIsPending)
{
    FirstRunAndClose();
    WadBuilder wad = LevelOfWad(kFreedoom2, "MAP01");
    ASSERT_EQ(11u, wad.lumps.size());
    for (int lump : {5, 6, 7})  // SEGS, SSECTORS, NODES
        wad.lumps[(size_t)lump].bytes.clear();
    std::string pwad = wad.Write(dir + "nonodes.wad");
    auto none = [] {};
    const LeavingCommand commands[] = {
        {"Open Pwad (Shift+F5)", none, [] { HeadlessAnswerFile("Open PWAD", ""); }, [] { ShiftKey(VK_F5); }, kUnsaved,
         nullptr},
        {"Edit Level (Shift+F2)", none, [] { HeadlessAnswer("Voskmar - Edit a Level", IDCANCEL); },
         [] { ShiftKey(VK_F2); }, kUnsaved, nullptr},
        {"New Level (Shift+F3)", none, [] { HeadlessAnswer("Voskmar - Edit a Level", IDCANCEL); },
         [] { ShiftKey(VK_F3); }, kUnsaved, nullptr},
        {"Close All Files (Shift+F4)", none, [] { HeadlessAnswer("Voskmar - Edit a Level", IDOK); },
         [] { ShiftKey(VK_F4); }, kUnsaved, nullptr},
        {"F7, AUTO Textures from FLATS", none,
         [] { HeadlessAnswerWith("Automatic Convert FLAT", [](HWND dlg) { HeadlessClickControl(dlg, IDCANCEL); }); },
         [] {
             HeadlessAnswerWith("Voskmar - Manage Lumps", [](HWND dlg) {
                 HeadlessClickControl(dlg, 1904);  // runs while the dialog stays
                 HeadlessClickControl(dlg, IDCANCEL);
             });
             HeadlessKey(VK_F7);
         },
         kUnsaved, nullptr},
        {"Test Level (Shift+F1)",
         [] {
             snprintf(gProject.gameProgram, sizeof gProject.gameProgram, "/bin/true");
             gProject.gameDirectory[0] = 0;
             gProject.testWait = 1;
             gProject.testResponseFile = 0;
         },
         [] { HeadlessAnswer("level - MAP01", IDOK); }, [] { ShiftKey(VK_F1); }, "Save this LEVEL first",
         "The level has no nodes that fit it: the game cannot play it until they are built.\n\nTest it anyway?"},
        {"a waited user tool (Tool 1)",
         [] {
             snprintf(gProject.toolName[0], sizeof gProject.toolName[0], "Tool 1");
             snprintf(gProject.toolProgram[0], sizeof gProject.toolProgram[0], "/bin/true");
             gProject.toolParameters[0][0] = gProject.toolDirectory[0][0] = 0;
             gProject.toolRunFlags[0] = TOOL_WINDOWS | TOOL_WAIT;
             gProject.toolShowMode[0] = 0;
         },
         none, [] { SendMessage(gMainWindow, WM_COMMAND, 4461, 0); }, "Nodes need to be built, Continue?", nullptr},
    };
    for (const LeavingCommand& c : commands) {
        for (bool changed : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (changed ? ", the level changed" : ", only its nodes due"));
            Restart();
            std::string counters;
            const char* question = changed ? c.changedQuestion : c.nodesDueQuestion;
            HeadlessStep([&] {
                counters = StatusPart(8) + " " + StatusPart(9);
                if (changed)
                    gLevel.changes = 1;
                c.prepare();
                if (question)
                    HeadlessAnswer(question, IDNO);  // asked first: No stops the command
                else
                    c.windows();
                c.keys();
                StepAfterCommand([] {
                    gLevel.changes = gLevel.geometryChanges = 0;
                    PostMessage(gMainWindow, WM_CLOSE, 0, 0);
                });
            });
            EXPECT_EQ(HEADLESS_RETURNED, Run(pwad.c_str()).end);
            EXPECT_EQ("Change=NO Node=YES", counters);
            EXPECT_EQ(0, HeadlessUnusedAnswers());
            EXPECT_EQ(question == kUnsaved, HeadlessCountLog(nullptr, "unsaved Changes"));
        }
    }
}

}  // namespace
