// Choosing another project, texture control or tool-bar file, or creating
// one from the current settings.
#include <cstring>

#include "platform/resources.h"
#include "common/controlchoose.h"
#include "common/controlio.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/controltexture.h"
#include "common/controltoolbar.h"
#include "common/tests/control_fixture.h"
#include "platform/dialog.h"
#include "common/appstate.h"

namespace {

// Drives the three choosers through the headless backend: a test queues the answers to the dialogs
// and boxes it expects, calls the chooser, then checks the returned path, the settings in force
// and the files on disk. Answers are used up during the call, so they must be queued before it.
// The set-up writes the default files, which gives the tests real projects, texture control files
// and tool bars to choose from. The tear-down fails a test that leaves an answer unused.
class ControlChooseTest : public ControlFileTest {
protected:
    // Goes into ChooseProject as the current project and comes back as the chosen one, so a second
    // call in a test starts from what the first left.
    char path[128];

    void SetUp() override
    {
        // Must run first: dir is empty until the base set-up has made the program directory, and
        // the lines below use it.
        ControlFileTest::SetUp();
        CreateDefaultControlFiles();
        snprintf(path, sizeof path, "%sDOOM2.PRJ", dir.c_str());
        // Tests begin as a later run; those about a first run set the flag to 1 themselves.
        gFirstRun = 0;
    }

    void TearDown() override
    {
        gFirstRun = 0;
        // An answer still queued means that a dialog or box the test counted on never opened.
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
        ControlFileTest::TearDown();
    }
};

}  // namespace

TEST_F(ControlChooseTest, ExistingProjectIsChosen)
{
    HeadlessAnswerFile("Game Project", "HERETIC.PRJ");
    EXPECT_EQ(ChooseProject(nullptr, path), 1);
    // The answer was a bare file name, yet the path returned is the full one.
    EXPECT_EQ(std::string(path), PathOf("HERETIC.PRJ"));
}

TEST_F(ControlChooseTest, NewProjectIsCreatedAfterAskingWithItsExtension)
{
    // The dot in the folder name is the trap: a search for the last dot in the whole path would
    // take ".games/MINE" for an extension and add none.
    std::filesystem::create_directory(PathOf("my.games"));
    snprintf(gProject.gameProgram, sizeof gProject.gameProgram, "dsda-doom");
    HeadlessAnswerFile("Game Project", "my.games/MINE");
    HeadlessAnswer("Project", IDYES);
    EXPECT_EQ(ChooseProject(nullptr, path), 1);
    // The extension goes on the file name, not after the folder's dot.
    EXPECT_EQ(std::string(path), PathOf("my.games/MINE.PRJ"));
    EXPECT_EQ(std::string(gEditorSettings.projectFile), PathOf("my.games/MINE.PRJ"));
    EXPECT_EQ(CheckControlFile(kPrjKind, gEditorSettings.projectFile, nullptr), 1);
    EXPECT_EQ(CheckControlFile(kChkKind, "VOSK.CHK", nullptr), 1);
    // The question already names MINE.PRJ, so the extension is added before the user is asked, and
    // asked just once.
    EXPECT_EQ(HeadlessCountLog("message", "MINE.PRJ does not exist"), 1);
}

TEST_F(ControlChooseTest, NewProjectRefusedChangesNothing)
{
    HeadlessAnswerFile("Game Project", "OTHER.PRJ");
    HeadlessAnswer("does not exist", IDNO);
    EXPECT_EQ(ChooseProject(nullptr, path), 0);
    EXPECT_FALSE(std::filesystem::exists(PathOf("OTHER.PRJ")));
    EXPECT_EQ(std::string(gEditorSettings.projectFile), dir + "DOOM2.PRJ");
}

TEST_F(ControlChooseTest, CancelOrAnotherKindGivesUp)
{
    HeadlessAnswerFile("Game Project", "");
    EXPECT_EQ(ChooseProject(nullptr, path), 0);
    // A cancel also empties the caller's path, which is why it is filled again before the next
    // call.
    EXPECT_EQ(path[0], 0);

    snprintf(path, sizeof path, "%sDOOM2.PRJ", dir.c_str());
    // This file exists, written by the set-up, so the refusal comes from its kind and not from a
    // missing file.
    HeadlessAnswerFile("Game Project", "DOOM2.TCF");
    HeadlessAnswer("is not _PRJ", IDOK);
    EXPECT_EQ(ChooseProject(nullptr, path), 0);
}

TEST_F(ControlChooseTest, FirstRunInsistsOnAProject)
{
    gFirstRun = 1;
    // On a first run a cancel leads to a question about quitting: IDNO brings the chooser back,
    // and a missing project is then refused without an offer to create it. Only HEXEN.PRJ, the
    // third answer, ends the loop.
    HeadlessAnswerFile("Game Project", "");
    HeadlessAnswer("No Project choosen", IDNO);
    HeadlessAnswerFile("Game Project", "NOSUCH.PRJ");
    HeadlessAnswer("You have to select a valid project first", IDOK);
    HeadlessAnswerFile("Game Project", "HEXEN.PRJ");
    EXPECT_EQ(ChooseProject(nullptr, path), 1);
    EXPECT_EQ(std::string(path), PathOf("HEXEN.PRJ"));

    HeadlessAnswerFile("Game Project", "");
    // The other way out of the loop: agreeing to quit returns 0.
    HeadlessAnswer("No Project choosen", IDYES);
    EXPECT_EQ(ChooseProject(nullptr, path), 0);
}

TEST_F(ControlChooseTest, TextureControlFileIsChosenOrCreated)
{
    HeadlessAnswerFile("Texture TCF Control", "HERETIC.TCF");
    EXPECT_EQ(ChooseTextureControlFile(nullptr), 1);
    EXPECT_EQ(std::string(gProject.textureControlFile), PathOf("HERETIC.TCF"));
    // The Doom II file holds 3004 here, so 68 shows that the chosen file was loaded and not merely
    // named.
    EXPECT_EQ(gTextureControl.defaultThing, 68);
    ProjectSettings* saved = new ProjectSettings;
    // Reads the project back from disk to prove that the new choice was saved in it as well as set
    // in gProject.
    ASSERT_EQ(ReadControlFile(nullptr, "PRJ", "DOOM2.PRJ", saved, 44526, 4483, nullptr), 1);
    EXPECT_EQ(std::string(saved->textureControlFile), PathOf("HERETIC.TCF"));
    delete saved;

    // A mark set only in memory; finding 200 in BRIGHT.TCF below proves that the new file was made
    // from the current settings.
    gTextureControl.sectorLight = 200;
    HeadlessAnswerFile("Texture TCF Control", "BRIGHT");
    HeadlessAnswer("Texture control", IDYES);
    EXPECT_EQ(ChooseTextureControlFile(nullptr), 1);
    EXPECT_EQ(std::string(gProject.textureControlFile), PathOf("BRIGHT.TCF"));
    TextureControl t;
    ASSERT_EQ(ReadControlFile(nullptr, "TCF", "BRIGHT.TCF", &t, 368, 4480, nullptr), 1);
    EXPECT_EQ(t.sectorLight, 200);
}

TEST_F(ControlChooseTest, ToolBarFileIsChosenOrLeftAlone)
{
    HeadlessAnswerFile("Tool 2 definition", "ToolTutorial.TOL");
    EXPECT_EQ(ChooseToolBarFile(nullptr, 2), 1);
    EXPECT_EQ(std::string(gEditorSettings.toolBarFiles[2]), PathOf("ToolTutorial.TOL"));
    // The name comes from the file just chosen, so slot 2 was loaded along with the change of its
    // file name.
    EXPECT_STREQ(gToolBarFiles[2].buttons[0].name, "-- empty Tool3 --");

    HeadlessAnswerFile("Tool 3 definition", "NEWBAR");
    HeadlessAnswer("TOOL Definition", IDNO);
    EXPECT_EQ(ChooseToolBarFile(nullptr, 3), 0);
    // Refusing to create the file leaves slot 3 with the name it had before the call.
    EXPECT_STREQ(gEditorSettings.toolBarFiles[3], "ToolTutorial.TOL");
    EXPECT_FALSE(std::filesystem::exists(PathOf("NEWBAR.TOL")));
}

// The project help panel stands beside the chooser while it asks and goes
// with the choice; a first run's refused quit keeps it for the next ask.
TEST_F(ControlChooseTest, ProjectHelpPanelShowsWhileTheChooserAsks)
{
    const char* title = "Voskmar Project Help - Select a Project NOT an IWAD";
    // Looks the window up afresh at each call, because the panel comes and goes; no window found
    // counts as not shown.
    auto panelShown = [title] {
        HWND panel = FindWindow(nullptr, title);
        return panel && IsWindowVisible(panel);
    };
    int shownWhileAsked = 0;
    gFirstRun = 1;
    // The callback runs while the chooser is open, the only time at which the panel can be seen
    // beside it; it must also close the dialog itself.
    HeadlessAnswerWith("Game Project", [&](HWND dlg) {
        shownWhileAsked += panelShown();
        HeadlessClickControl(dlg, IDCANCEL);
    });
    HeadlessAnswer("No Project choosen", IDNO);
    HeadlessAnswerWith("Game Project", [&](HWND dlg) {
        shownWhileAsked += panelShown();
        HeadlessSetEditText(dlg, 1152, "HEXEN.PRJ");
        HeadlessClickControl(dlg, IDOK);
    });
    EXPECT_EQ(ChooseProject(nullptr, path), 1);
    // One for each of the two asks, so the panel was there again after the refused quit.
    EXPECT_EQ(2, shownWhileAsked);
    EXPECT_FALSE(panelShown());

    HeadlessAnswerWith("Game Project", [&](HWND dlg) {
        shownWhileAsked += panelShown();
        HeadlessClickControl(dlg, IDCANCEL);
    });
    HeadlessAnswer("No Project choosen", IDYES);
    EXPECT_EQ(ChooseProject(nullptr, path), 0);
    // The count runs on from 2, and the single ask of this call adds one.
    EXPECT_EQ(3, shownWhileAsked);
    EXPECT_FALSE(panelShown());
}

// A project name read from a damaged VOSK.CHK that can name no file
// (control bytes, a folder that is not there) is not proposed: the chooser
// opens with no name; a usable one is proposed.
TEST_F(ControlChooseTest, AJunkProjectNameIsNotProposed)
{
    const struct {
        const char* what;
        std::string name, proposed;
    } cases[] = {
        {"junk bytes", "\x01\x7f\xe9Q\x10\x1b[2J", ""},
        {"a folder that is not there", dir + "gone/DOOM2.PRJ", ""},
        {"a usable name", dir + "HERETIC.PRJ", "HERETIC.PRJ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Refilled for each case, as the cancel of the case before emptied it.
        snprintf(path, sizeof path, "%s", c.name.c_str());
        // A start value that no case expects, so a callback that never ran cannot pass for an
        // empty proposal.
        std::string proposed = "?";
        HeadlessAnswerWith("Game Project", [&](HWND dlg) {
            char text[260] = "";
            GetDlgItemText(dlg, 1152, text, sizeof text);
            proposed = text;
            HeadlessClickControl(dlg, IDCANCEL);
        });
        // gFirstRun is 0 here, so the cancel ends the call at once with no question about
        // quitting.
        EXPECT_EQ(ChooseProject(nullptr, path), 0);
        EXPECT_EQ(proposed, c.proposed);
    }
}
