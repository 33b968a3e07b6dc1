// music_no_device.cpp - whole runs on a machine without a sound device: the
// title show's song of the first start and the idle screen saver's songs
// (and the program's sounds) fail without a box; the run's first failure
// is noted once on the status line when the level shows.
#include "common/appstate.h"
#include "common/controlsettings.h"
#include "core/wad.h"
#include "lumps/soundplay.h"
#include "mapview/statusbar.h"
#include "platform/headless.h"
#include "platform/midi.h"
#include "platform/sound.h"
#include "shell/mainwindow.h"
#include "shell_fixture.h"

namespace {

const char kNote[] = "No music: Play MIDI Open error 278 (no sound output)";

class MusicNoDeviceRun : public EditorRunTest {
protected:
    void SetUp() override
    {
        EditorRunTest::SetUp();
        HeadlessSetMidiOutput(0);
    }
    // The first start, closed once the level shows; the status line then.
    std::string StatusOfFirstStart()
    {
        std::string status;
        AnswerFirstRunQuestions();
        HeadlessStep([&] {
            status = StatusPart(0);
            PostMessage(gMainWindow, WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(HEADLESS_RETURNED, Run().end);
        EXPECT_EQ(0, HeadlessCountLog("message", "Play MIDI"));
        EXPECT_EQ(0, HeadlessUnusedAnswers());
        return status;
    }
};

}  // namespace

TEST_F(MusicNoDeviceRun, FirstStartNotesTheSongOnTheStatusLineInsteadOfABox)
{
    std::string status = StatusOfFirstStart();
    EXPECT_EQ(kNote, gMusicFailureNote);
    EXPECT_EQ(kNote, status) << "the note shows once the level does";
}

// Without any sound device the start's songs and sounds bring no box; the
// status line says it for both in one line once the level shows.
TEST_F(MusicNoDeviceRun, WithoutAnyDeviceOneLineNotesMusicAndSound)
{
    HeadlessSetSoundOutput(0);
    std::string status = StatusOfFirstStart();
    EXPECT_EQ(0, HeadlessCountLog("message", "No sound"));
    EXPECT_EQ(kNote, gMusicFailureNote);
    EXPECT_EQ("No sound: no sound output", gSoundFailureNote);
    EXPECT_EQ("No music and no sound: no sound output", status);
}

// The screen saver after two idle minutes, twice: its songs fail quietly
// and the note, shown once, is not shown again.
TEST_F(MusicNoDeviceRun, IdleScreenSaverBringsNoBox)
{
    FirstRunAndClose();
    HeadlessSetMidiOutput(0);
    int countBefore = -1, shows = 0;
    std::string statusAfterFirst, statusAfterSecond;
    HeadlessStep([&] {
        countBefore = gEditorSettings.titleShowCount;
        gEditorSettings.screenSaverMinutes = 2;
        gEditorSettings.playMidiAndSound = 1;
        for (std::string* status : {&statusAfterFirst, &statusAfterSecond}) {
            for (int minute = 0; minute < 3; minute++)
                HeadlessWait(60000);
            // The show runs until the first key.
            HeadlessWait(2000);
            HeadlessKey(VK_SPACE);
            HeadlessStep([&, status] {
                shows = gEditorSettings.titleShowCount - countBefore;
                *status = StatusPart(0);
                RefreshStatusBar();
            });
        }
        HeadlessStep([] {
            gLevel.changes = 0;
            PostMessage(gMainWindow, WM_CLOSE, 0, 0);
        });
    });
    ASSERT_EQ(HEADLESS_RETURNED, Run().end);
    EXPECT_EQ(2, shows) << "the screen saver ran twice";
    EXPECT_EQ(0, HeadlessCountLog("message", "Play MIDI"));
    EXPECT_EQ(kNote, gMusicFailureNote);
    EXPECT_EQ(kNote, statusAfterFirst);
    EXPECT_NE(kNote, statusAfterSecond) << "the note is shown once a run";
}
