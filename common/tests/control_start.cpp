// The control-file steps of the program start: first run, good files, and
// the recovery questions for missing, old and foreign files.
#include <cstring>

#include "common/controldisplay.h"
#include "common/controlio.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/controlstart.h"
#include "common/controltexture.h"
#include "common/controltoolbar.h"
#include "common/tests/control_fixture.h"

namespace {

// Runs the start's file steps in their real order, with the settings first, then the project with
// its texture and display files, then the tool bars, and checks the return values, the global read
// results and the bytes on disk. Tests of a later start call MakeEarlierRun first, damage or
// remove a file and start again. An answer to an expected message window has to be queued before
// the call that shows it, and HeadlessUnusedAnswers tells whether it was needed.
class ControlStartTest : public ControlFileTest {
protected:
    // The start as the main window's creation runs it. Returns 1 when the
    // start goes on.
    int RunStart()
    {
        int firstRun = LoadEditorSettingsAtStart();
        // The default files must exist before the project step below, which reads them even on a
        // first run.
        if (firstRun)
            CreateDefaultControlFiles();
        // A 0 from the project step ends the start, so the tool bars are not loaded.
        if (!LoadProjectFilesAtStart(nullptr, firstRun))
            return 0;
        return LoadToolBarFilesAtStart(nullptr);
    }

    // A complete set of files from an earlier run.
    void MakeEarlierRun()
    {
        ASSERT_EQ(RunStart(), 1);
        // The files stay on disk while the records are set up anew, so a test that follows works
        // from what it loads itself. The failure hook is set after the reset and has to stay last.
        InitControlRecords();
        HeadlessReset();
        HeadlessSetFailureHook(ControlTestFailure);
    }
};

}  // namespace

TEST_F(ControlStartTest, FirstRunWritesEverythingAndGoesOn)
{
    EXPECT_EQ(LoadEditorSettingsAtStart(), 1);
    // The settings file is already valid before CreateDefaultControlFiles runs, so the settings
    // step writes it itself.
    EXPECT_EQ(CheckControlFile(kChkKind, "VOSK.CHK", nullptr), 1);
    EXPECT_STREQ(gEditorSettings.textEditor, "/usr/bin/xdg-open");
    EXPECT_STREQ(gEditorSettings.graphicsEditor, "/usr/bin/xdg-open");
    CreateDefaultControlFiles();
    EXPECT_EQ(LoadProjectFilesAtStart(nullptr, 1), 1);
    EXPECT_EQ(gPrjReadResult, 1);
    EXPECT_EQ(gTcfReadResult, 1);
    EXPECT_EQ(gDfgReadResult, 1);
    EXPECT_EQ(gProject.pwadDir, dir);
    EXPECT_EQ(gProject.prefabDir, dir + "Prefabs/");
    EXPECT_EQ(LoadToolBarFilesAtStart(nullptr), 1);
    EXPECT_EQ(gTolReadResult, 1);
    EXPECT_EQ(gToolBarFiles[1].buttons[0].commandId, 38u);
    EXPECT_EQ(HeadlessCountLog("message", ""), 0);
}

TEST_F(ControlStartTest, GoodFilesAreReadWithoutQuestions)
{
    MakeEarlierRun();
    EXPECT_EQ(LoadEditorSettingsAtStart(), 0);
    EXPECT_EQ(LoadProjectFilesAtStart(nullptr, 0), 1);
    EXPECT_EQ(LoadToolBarFilesAtStart(nullptr), 1);
    EXPECT_EQ(HeadlessCountLog("message", ""), 0);
    EXPECT_EQ(gProjectName, "DOOM2");
}

TEST_F(ControlStartTest, SettingsNamingAMissingProjectMeanFirstRun)
{
    MakeEarlierRun();
    // The path has to be saved before the records are set up anew, because the start takes it from
    // the file. VOSK.CHK is present and valid here, yet the result is 1, since the project it
    // names does not exist.
    snprintf(gEditorSettings.projectFile, sizeof gEditorSettings.projectFile, "%sGONE.PRJ", dir.c_str());
    ASSERT_EQ(SaveChkFile(), 1);
    InitControlRecords();
    EXPECT_EQ(LoadEditorSettingsAtStart(), 1);
}

TEST_F(ControlStartTest, OldSettingsAreReplacedByTheBuiltInOnes)
{
    MakeEarlierRun();
    std::vector<uint8_t> chk = FileBytes("VOSK.CHK");
    chk[4] = 0x01;  // another version
    // If the old contents were taken over, gGridSize would become 32 instead of the built-in 8.
    // The result is still 0, so replaced settings do not count as a first run.
    chk[294] = 32;  // a grid size that must not survive
    WriteBytes("VOSK.CHK", chk);
    HeadlessAnswer("Will be reset to new version", IDOK);
    EXPECT_EQ(LoadEditorSettingsAtStart(), 0);
    EXPECT_EQ(gGridSize, 8);
    EXPECT_EQ(CheckControlFile(kChkKind, "VOSK.CHK", nullptr), 1);
}

TEST_F(ControlStartTest, OldProjectAsksBeforeRecreating)
{
    MakeEarlierRun();
    std::vector<uint8_t> prj = FileBytes("DOOM2.PRJ");
    prj[44524] = 0;  // trailer gone
    WriteBytes("DOOM2.PRJ", prj);

    // No ends the start and keeps the file.
    HeadlessAnswer("Old Version", IDOK);
    HeadlessAnswer("The Project File is for a prior version", IDNO);
    LoadEditorSettingsAtStart();
    EXPECT_EQ(LoadProjectFilesAtStart(nullptr, 0), 0);
    // The comparison is with the damaged bytes, so No must neither repair nor rewrite the project.
    EXPECT_EQ(FileBytes("DOOM2.PRJ"), prj);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);

    // Yes re-creates the control files and goes on with the new project.
    HeadlessAnswer("Old Version", IDOK);
    HeadlessAnswer("The Project File is for a prior version", IDYES);
    // The settings are not loaded again here, so the project step must be able to run a second
    // time on the state its refused attempt left behind.
    EXPECT_EQ(LoadProjectFilesAtStart(nullptr, 0), 1);
    EXPECT_EQ(gPrjReadResult, 1);
    EXPECT_EQ(CheckControlFile(kPrjKind, "DOOM2.PRJ", nullptr), 1);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

TEST_F(ControlStartTest, MissingTextureControlIsRecreatedWithoutAsking)
{
    MakeEarlierRun();
    std::filesystem::remove(PathOf("DOOM2.TCF"));
    // Taken before the start, so that the comparison below shows whether recreating one file
    // rewrote the others.
    std::vector<uint8_t> hexen = FileBytes("HEXEN.PRJ");
    LoadEditorSettingsAtStart();
    EXPECT_EQ(LoadProjectFilesAtStart(nullptr, 0), 1);
    EXPECT_EQ(gTcfReadResult, 1);
    EXPECT_EQ(CheckControlFile(kTcfKind, "DOOM2.TCF", nullptr), 1);
    // The other games' files were valid and stay untouched.
    EXPECT_EQ(FileBytes("HEXEN.PRJ"), hexen);
    EXPECT_EQ(HeadlessCountLog("message", ""), 0);
}

TEST_F(ControlStartTest, ForeignDisplayFileEndsTheStart)
{
    MakeEarlierRun();
    std::vector<uint8_t> tcf = FileBytes("DOOM2.TCF");
    // The bytes are a valid texture control file under the display file's name, so only its kind
    // is wrong. Such a file ends the start and is left as it is, whereas a missing one is
    // recreated.
    WriteBytes("DOOM2.DFG", tcf);
    HeadlessAnswer("is not _CFG", IDOK);
    LoadEditorSettingsAtStart();
    EXPECT_EQ(LoadProjectFilesAtStart(nullptr, 0), 0);
    EXPECT_EQ(FileBytes("DOOM2.DFG"), tcf);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

TEST_F(ControlStartTest, MissingGeneralToolBarRecreatesTheBars)
{
    MakeEarlierRun();
    std::filesystem::remove(PathOf("ToolGeneral.TOL"));
    // With the general bar gone, the tutorial bar has to come back as well, and slot 3 has to hold
    // its placeholder button.
    std::filesystem::remove(PathOf("ToolTutorial.TOL"));
    LoadEditorSettingsAtStart();
    ASSERT_EQ(LoadProjectFilesAtStart(nullptr, 0), 1);
    EXPECT_EQ(LoadToolBarFilesAtStart(nullptr), 1);
    EXPECT_EQ(gTolReadResult, 1);
    EXPECT_EQ(CheckControlFile(kTolKind, "ToolTutorial.TOL", nullptr), 1);
    EXPECT_STREQ(gToolBarFiles[3].buttons[0].name, "-- empty Tool3 --");
}

TEST_F(ControlStartTest, ProjectNameGetsItsExtension)
{
    MakeEarlierRun();
    ASSERT_EQ(SaveControlFile("PRJ", "MY.PRJ", &gProject, 44526, nullptr), 1);
    // The name is cut at its first dot, not its last: MY.proj.old becomes MY.PRJ, which was saved
    // above and can be loaded.
    snprintf(gEditorSettings.projectFile, sizeof gEditorSettings.projectFile, "%sMY.proj.old", dir.c_str());
    ASSERT_EQ(SaveChkFile(), 1);
    InitControlRecords();
    EXPECT_EQ(LoadEditorSettingsAtStart(), 1);  // MY.proj.old itself is not there
    // The project step is given 0 although the settings step returned 1, so it has to find the
    // project by correcting the name.
    EXPECT_EQ(LoadProjectFilesAtStart(nullptr, 0), 1);
    EXPECT_EQ(std::string(gEditorSettings.projectFile), dir + "MY.PRJ");
    EXPECT_EQ(gProjectName, "MY");
}
