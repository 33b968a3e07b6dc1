// open_preview.cpp - the one-file choosers with the open dialog's preview:
// a selected sound plays, a song plays, a WAD is listed with its levels as
// one line each and its first level drawn.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <map>
#include <string>

#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/openpreview.h"
#include "core/filechoosers.h"
#include "core/fileio.h"
#include "core/lumpexport.h"
#include "core/wadchoosers.h"
#include "testsupport/wadfixture.h"
#include "lumps/openhook.h"
#include "lumps/preview.h"
#include "lumps/soundplay.h"
#include "lumps/tests/lumps_fixture.h"
#include "platform/backend.h"
#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/framebuffer.h"
#include "platform/headless.h"
#include "platform/snapshot.h"
#include "platform/midi.h"
#include "platform/sound.h"
#include "platform/window.h"

namespace {

// The backend's updates of one list.
HWND gWatchedList = nullptr;
int gListUpdates = 0;
void CountListUpdate(HWND hwnd) { gListUpdates += hwnd == gWatchedList; }

class OpenPreview : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override
    {
        ResetLumpsForTest(kFreedoom2);
        WNDCLASS wc{};
        wc.lpfnWndProc = PreviewClassProc;
        wc.lpszClassName = "PreviewClass";
        RegisterClass(&wc);
        dir = MakeTempDir();
        if (dir.back() != '/')
            dir += '/';
        snprintf(gProject.pwadDir, sizeof gProject.pwadDir, "%s", dir.c_str());
        snprintf(gProject.graphicsDir, sizeof gProject.graphicsDir, "%s", dir.c_str());
    }
    // Selects the file's line in the dialog's list as a click does.
    static void Select(HWND dlg, const char* name)
    {
        HWND list = GetDlgItem(dlg, FILEDLG_LIST);
        int n = (int)SendMessage(list, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; i++) {
            char text[260] = "";
            SendMessage(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
            if (strcmp(text, name) == 0) {
                PlatformListSelected(list, i, 0);
                return;
            }
        }
        ADD_FAILURE() << name << " not listed";
    }
};

}  // namespace

TEST_F(OpenPreview, SoundChooserPlaysTheSelectedFile)
{
    char path[260];
    snprintf(path, sizeof path, "%spistol", dir.c_str());
    SaveLump(nullptr, "DSPISTOL", -1, ".WAV", path, 0);
    HeadlessAnswerWith("Open Sound", [&](HWND dlg) {
        Select(dlg, "pistol.WAV");
        ASSERT_EQ(HeadlessPlayedSounds().size(), 1u);
        EXPECT_EQ(HeadlessPlayedSounds()[0].samples.size(), 11026u);
        EXPECT_EQ(HeadlessPlayedSounds()[0].rate, 22050);
        EXPECT_EQ(GetWindowTextString(GetDlgItem(dlg, 1169)), "WAV size=11070");
        SaveWindowPng(GetDlgItem(dlg, 52), VOSK_BINARY_DIR "/lumps/chooser-sound.png");
        HeadlessClickControl(dlg, IDOK);
    });
    const char* chosen = ChooseSoundFile(nullptr);
    EXPECT_EQ(std::string(chosen), dir + "pistol.WAV");
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

// "View WAV" (Ctrl+F8) with a WAV picked in the list, or its path typed,
// and OK. Without a sound device a box says why each time, not only the
// run's first note; with one, the picked WAV plays in the pane and the
// typed one, which the pane has not seen, once the chooser has taken it.
TEST_F(OpenPreview, ViewWavSaysWhyItIsSilentEachTime)
{
    char path[260];
    snprintf(path, sizeof path, "%spistol", dir.c_str());
    SaveLump(nullptr, "DSPISTOL", -1, ".WAV", path, 0);
    const std::string typed = dir + "pistol.WAV";
    const char kWhy[] = "No sound: no sound output";
    struct Case {
        bool device, typed;
        size_t played;
        int boxes;
    } cases[] = {
        {false, false, 0, 1}, {false, false, 0, 1}, {false, true, 0, 1}, {true, false, 1, 0}, {true, true, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device ? "a sound device, " : "no sound device, ") + (c.typed ? "typed" : "picked"));
        HeadlessSetSoundOutput(c.device);
        ClearPlayedSounds();
        const int before = HeadlessCountLog("message", kWhy);
        HeadlessAnswerWith("Open Sound", [&](HWND dlg) {
            if (c.typed)
                HeadlessSetEditText(dlg, FILEDLG_NAME, typed.c_str());
            else
                Select(dlg, "pistol.WAV");
            HeadlessClickControl(dlg, IDOK);
        });
        if (c.boxes)
            HeadlessAnswer(kWhy, IDOK);
        ViewSoundFile(nullptr);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
        EXPECT_EQ(HeadlessCountLog("message", kWhy) - before, c.boxes);
        EXPECT_EQ(HeadlessPlayedSounds().size(), c.played);
    }
}

// "View MID" (Ctrl+F9) with a MIDI file picked in the list, or its path
// typed, and OK, as "View WAV": without a sound device a box says why each
// time (the second time too, when the player gives up a try after a failed
// start); with one, the picked song plays in the pane and the typed one
// once the chooser has taken it.
TEST_F(OpenPreview, ViewMidSaysWhyItIsSilentEachTime)
{
    WriteWhole(dir + "run.mid", MasterLumpBytes("D_RUNNIN"));
    const std::string typed = dir + "run.mid";
    const char kWhy[] = "No music: no sound output";
    struct Case {
        bool device, typed;
        size_t played;
        int boxes;
    } cases[] = {
        {false, false, 0, 1}, {false, false, 0, 1}, {false, true, 0, 1}, {true, false, 1, 0}, {true, true, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device ? "a sound device, " : "no sound device, ") + (c.typed ? "typed" : "picked"));
        HeadlessSetMidiOutput(c.device);
        if (c.device)
            gMidiOpenFailed = 0;  // a machine with a sound device all along
        ClearPlayedSongs();
        const int before = HeadlessCountLog("message", kWhy);
        HeadlessAnswerWith("Open Midi", [&](HWND dlg) {
            if (c.typed)
                HeadlessSetEditText(dlg, FILEDLG_NAME, typed.c_str());
            else
                Select(dlg, "run.mid");
            HeadlessClickControl(dlg, IDOK);
        });
        if (c.boxes)
            HeadlessAnswer(kWhy, IDOK);
        ViewMidiFile(nullptr);
        StopAllSounds();
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
        EXPECT_EQ(HeadlessCountLog("message", kWhy) - before, c.boxes);
        EXPECT_EQ(HeadlessCountLog("message", "Play MIDI"), 0);
        EXPECT_EQ(HeadlessPlayedSongs().size(), c.played);
    }
}

// "View WAV" and "View MID" with a file of the other command, typed or
// picked in the list (where the pane plays it), or one of their own kind
// that does not play (a WAV cut short, a MIDI file of its header alone): a
// box says what the file is and nothing more plays. (A file of neither kind
// the chooser itself refuses.)
TEST_F(OpenPreview, ViewWavAndViewMidSayWhatAWrongFileIs)
{
    char path[260];
    snprintf(path, sizeof path, "%spistol", dir.c_str());
    SaveLump(nullptr, "DSPISTOL", -1, ".WAV", path, 0);
    const std::vector<uint8_t> wav = ReadWhole(dir + "pistol.WAV");
    const std::vector<uint8_t> midi = MasterLumpBytes("D_RUNNIN");
    WriteWhole(dir + "cut.wav", std::vector<uint8_t>(wav.begin(), wav.begin() + 48));
    WriteWhole(dir + "run.mid", midi);
    WriteWhole(dir + "cut.mid", std::vector<uint8_t>(midi.begin(), midi.begin() + 48));
    struct Case {
        int song;  // View MID
        const char* file;
        bool typed;
        const char* told;
    } cases[] = {
        {0, "run.mid", true, "run.mid is a MIDI file, not a WAV file: View MID plays it."},
        {0, "run.mid", false, "run.mid is a MIDI file, not a WAV file: View MID plays it."},
        {0, "cut.wav", true, "cut.wav is not a WAV file."},
        {0, "cut.wav", false, "cut.wav is not a WAV file."},
        {1, "pistol.WAV", true, "pistol.WAV is a WAV sound, not a MIDI file: View WAV plays it."},
        {1, "pistol.WAV", false, "pistol.WAV is a WAV sound, not a MIDI file: View WAV plays it."},
        {1, "cut.mid", true, "cut.mid is not a MIDI file."},
        {1, "cut.mid", false, "cut.mid is not a MIDI file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.song ? "View MID, " : "View WAV, ") + c.file + (c.typed ? " typed" : " picked"));
        const std::string typed = dir + c.file;
        size_t playedInPane = 0;
        HeadlessAnswerWith(c.song ? "Open Midi" : "Open Sound", [&](HWND dlg) {
            if (c.typed) {
                HeadlessSetEditText(dlg, FILEDLG_NAME, typed.c_str());
            } else {
                PlatformListSelected(GetDlgItem(dlg, FILEDLG_FILTER), 2, 0);  // All Files
                Select(dlg, c.file);
            }
            playedInPane = HeadlessPlayedSounds().size() + HeadlessPlayedSongs().size();
            HeadlessClickControl(dlg, IDOK);
        });
        HeadlessAnswer(c.told, IDOK);
        ClearPlayedSounds();
        ClearPlayedSongs();
        const size_t logged = HeadlessLog().size();
        if (c.song)
            ViewMidiFile(nullptr);
        else
            ViewSoundFile(nullptr);
        int boxes = 0;
        for (size_t i = logged; i < HeadlessLog().size(); i++)
            boxes += HeadlessLog()[i].kind == "message";
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(HeadlessPlayedSounds().size() + HeadlessPlayedSongs().size(), playedInPane) << "nothing more plays";
        StopAllSounds();
        ClearPlayedSounds();
        ClearPlayedSongs();
    }
}

TEST_F(OpenPreview, MidiChooserPlaysTheSong)
{
    WriteWhole(dir + "run.mid", MasterLumpBytes("D_RUNNIN"));
    HeadlessAnswerWith("Open Midi", [&](HWND dlg) {
        Select(dlg, "run.mid");
        ASSERT_EQ(HeadlessPlayedSongs().size(), 1u);
        EXPECT_EQ(HeadlessPlayedSongs()[0], MasterLumpBytes("D_RUNNIN"));
        HeadlessClickControl(dlg, IDOK);
    });
    EXPECT_EQ(std::string(ChooseMidiFile(nullptr)), dir + "run.mid");
    EXPECT_FALSE(MidiPlaying()) << "the dialog's end stops the music";
}

// Each chooser opens on its own: after a sound chosen with Ctrl+F8's
// chooser, Ctrl+F9's shows an empty name and a pane as on a first opening,
// without the sound's path.
TEST_F(OpenPreview, AChooserShowsNothingOfTheLastOne)
{
    char path[260];
    snprintf(path, sizeof path, "%spistol", dir.c_str());
    SaveLump(nullptr, "DSPISTOL", -1, ".WAV", path, 0);
    auto pane = [](HWND dlg) {
        HWND p = GetDlgItem(dlg, 52);
        gPreviewFaceCounter = 0;  // the same face each time
        InvalidateRect(p, nullptr, 1);
        UpdateWindow(p);
        return GetWindowFramebuffer(p)->pixels;
    };
    std::vector<uint32_t> fresh, picked, second;
    std::string name = "?", projectLine = "?";
    HeadlessAnswerWith("Open Sound", [&](HWND dlg) {
        fresh = pane(dlg);
        projectLine = GetWindowTextString(GetDlgItem(dlg, 1168));
        Select(dlg, "pistol.WAV");
        picked = pane(dlg);
        HeadlessClickControl(dlg, IDOK);
    });
    ASSERT_NE(ChooseSoundFile(nullptr), nullptr);
    HeadlessAnswerWith("Open Midi", [&](HWND dlg) {
        second = pane(dlg);
        name = GetWindowTextString(GetDlgItem(dlg, FILEDLG_NAME));
        HeadlessClickControl(dlg, IDCANCEL);
    });
    ChooseMidiFile(nullptr);
    ASSERT_FALSE(fresh.empty());
    EXPECT_TRUE(picked != fresh) << "the pane names the selected file";
    EXPECT_TRUE(second == fresh) << "the second chooser's pane shows nothing of the first";
    EXPECT_EQ("", name);
    // The project's line names the project from the start, never the
    // template's design text.
    char project[260] = "";
    GetPathNameUpper(gEditorSettings.projectFile, project);
    ASSERT_STRNE(project, "");
    EXPECT_EQ(project, projectLine);
}

TEST_F(OpenPreview, WadListedWithItsLevelsAsOneLineEach)
{
    ASSERT_EQ(symlink(kFreedoom2, (dir + "fd2.wad").c_str()), 0);
    HeadlessAnswerWith("Open Image", [&](HWND dlg) {
        Select(dlg, "fd2.wad");
        HWND list = GetDlgItem(dlg, 51);
        char first[16] = "";
        SendMessage(list, LB_GETTEXT, 0, (LPARAM)first);
        EXPECT_STREQ(first, "MAP01");
        char second[16] = "";
        SendMessage(list, LB_GETTEXT, 1, (LPARAM)second);
        EXPECT_STREQ(second, "MAP02");
        EXPECT_EQ(gPreviewKind, 4);
        EXPECT_EQ(gPickedLevelFormat, 1);
        EXPECT_EQ(std::string(gPickedLevelName, 5), "MAP01");
        UpdateWindow(GetDlgItem(dlg, 52));
        SaveWindowPng(GetDlgItem(dlg, 52), VOSK_BINARY_DIR "/lumps/chooser-wad.png");
        EXPECT_EQ(GetWindowTextString(GetDlgItem(dlg, 1169)).substr(0, 14), "0000 MAP01 LVL");
        // Picking a sound line plays it.
        int at = (int)SendMessage(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "DSPISTOL");
        ASSERT_GE(at, 0);
        PlatformListSelected(list, at, 0);
        UpdateWindow(GetDlgItem(dlg, 52));
        EXPECT_EQ(HeadlessPlayedSounds().size(), 1u);
        HeadlessClickControl(dlg, IDCANCEL);
    });
    EXPECT_EQ(ChooseImageFile(nullptr), nullptr);
}

TEST_F(OpenPreview, PictureFilesShowInThePane)
{
    // 8-bit pictures: a gradient has more colours than 16.
    const std::string gradient = "convert -size 40x30 gradient:'#FF0000'-'#0000FF' -type palette ";
    ASSERT_EQ(system((gradient + "-compress none BMP3:" + dir + "shade.bmp").c_str()), 0);
    ASSERT_EQ(system((gradient + dir + "shade.pcx").c_str()), 0);
    struct Case {
        const char* file;
        int kind;
    };
    for (Case c : {Case{"shade.bmp", 6}, Case{"shade.pcx", 5}}) {
        HeadlessAnswerWith("Open Image", [&](HWND dlg) {
            Select(dlg, c.file);
            EXPECT_EQ(gPreviewKind, c.kind) << c.file;
            HWND pane = GetDlgItem(dlg, 52);
            UpdateWindow(pane);
            SaveWindowPng(pane, (std::string(VOSK_BINARY_DIR "/lumps/chooser-") + c.file + ".png").c_str());
            // Red to blue shades cover the middle of the pane.
            int n = 0;
            for (uint32_t px : GetWindowFramebuffer(pane)->pixels) {
                int r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
                n += g < 40 && r + b > 200;
            }
            EXPECT_GT(n, 1000) << c.file;
            HeadlessClickControl(dlg, IDOK);
        });
        EXPECT_EQ(std::string(ChooseImageFile(nullptr)), dir + c.file);
    }
}

// A picture the pane cannot read shows its kind in the status line and no
// box, however often the pane is painted.
TEST_F(OpenPreview, DamagedPicturesShowTheirKindWithoutABox)
{
    // A 4096 x 4096 8-bit BMP header with 100 bytes of pixels, named .wad.
    std::vector<uint8_t> bmp = {'B', 'M'};
    Put32(bmp, 14 + 40 + 1024 + 100);
    Put32(bmp, 0);
    Put32(bmp, 14 + 40 + 1024);
    for (uint32_t v : {40u, 4096u, 4096u})
        Put32(bmp, v);
    Put16(bmp, 1);
    Put16(bmp, 8);
    for (int i = 0; i < 6; i++)
        Put32(bmp, 0);
    bmp.resize(bmp.size() + 1024 + 100, 0x55);
    // A 64 x 64 PCX with 3 bytes of pixels.
    std::vector<uint8_t> pcx = {10, 5, 1, 8, 0, 0, 0, 0, 63, 0, 63, 0};
    pcx.resize(900, 0);
    struct Case {
        const char* file;
        const std::vector<uint8_t>& bytes;
        const char* status;
    };
    for (const Case& c : {Case{"broken.wad", bmp, "BMP size=1178"}, Case{"broken.pcx", pcx, "PCX size=900"}}) {
        SCOPED_TRACE(c.file);
        WriteWhole(dir + c.file, c.bytes);
        HeadlessAnswerWith("Open PWAD", [&](HWND dlg) {
            Select(dlg, c.file);
            HWND pane = GetDlgItem(dlg, 52);
            for (int paint = 0; paint < 3; paint++) {
                InvalidateRect(pane, nullptr, 1);
                UpdateWindow(pane);
            }
            char status[64] = "";
            GetDlgItemText(dlg, 1169, status, sizeof status);
            EXPECT_STREQ(status, c.status);
            HeadlessClickControl(dlg, IDCANCEL);
        });
        char path[260] = "";
        OpenInputFileDialog(nullptr, "Open PWAD", path, sizeof path, 1701, dir.c_str());
        EXPECT_EQ(HeadlessCountLog("message", ""), 0);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    }
}

// A BMP whose information header or compression is not read says in the
// pane which header or compression it has and which files are read, with
// "BMP size=" in the status line, never as hex and without a box; a file
// cut before its header's size is a plain file, shown in hex. The pane's
// words follow the reason: files of one reason look alike, of two not.
TEST_F(OpenPreview, BmpOfAnotherHeaderSaysWhichIsRead)
{
    std::map<std::string, std::vector<uint32_t>> paneOf;
    for (const UnreadBmpCase& c : UnreadBmpCases()) {
        SCOPED_TRACE(c.file);
        WriteWhole(dir + c.file, c.bytes);
        HeadlessAnswerWith("Open Image", [&](HWND dlg) {
            Select(dlg, c.file);
            HWND pane = GetDlgItem(dlg, 52);
            UpdateWindow(pane);
            SaveWindowPng(pane, (std::string(VOSK_BINARY_DIR "/lumps/chooser-") + c.file + ".png").c_str());
            EXPECT_EQ(GetWindowTextString(GetDlgItem(dlg, 1169)),
                      (*c.told ? "BMP size=" : "LMP size=") + std::to_string(c.bytes.size()));
            EXPECT_EQ(gPreviewEdit != nullptr, !*c.told) << "hex only for a file of no header";
            if (*c.told) {
                const std::vector<uint32_t>& pixels = GetWindowFramebuffer(pane)->pixels;
                const uint32_t back = pixels.back();
                EXPECT_GT(std::count_if(pixels.begin(), pixels.end(), [&](uint32_t px) { return px != back; }), 500)
                    << "words in the pane";
                for (const auto& [told, seen] : paneOf)
                    EXPECT_EQ(seen == pixels, told == c.told) << told;
                paneOf[c.told] = pixels;
            }
            HeadlessClickControl(dlg, IDCANCEL);
        });
        EXPECT_EQ(ChooseImageFile(nullptr), nullptr);
        EXPECT_EQ(HeadlessCountLog("message", ""), 0);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    }
}

// freedoom2.wad and freedoom1.wad listed: every level one line, the first
// level picked in Doom format; typing a level's name picks it, and a double
// click on its line opens the file at that level.
TEST_F(OpenPreview, FreedoomWadsListedAndATypedLevelPicked)
{
    ASSERT_EQ(symlink(kFreedoom2, (dir + "fd2.wad").c_str()), 0);
    ASSERT_EQ(symlink(kFreedoom1, (dir + "fd1.wad").c_str()), 0);
    HeadlessAnswerWith("Open PWAD", [&](HWND dlg) {
        HWND list = GetDlgItem(dlg, 51);
        Select(dlg, "fd1.wad");
        EXPECT_EQ(2721, (int)SendMessage(list, LB_GETCOUNT, 0, 0));
        EXPECT_EQ(std::string(gPickedLevelName, 4), "E1M1");
        // The desktop mirrors the whole list on each update: freedoom2's
        // lines go in at once, not one update a line.
        PlatformBackend counting = *GetPlatformBackend();
        counting.updateControl = CountListUpdate;
        const PlatformBackend* before = GetPlatformBackend();
        gWatchedList = list;
        gListUpdates = 0;
        SetPlatformBackend(&counting);
        Select(dlg, "fd2.wad");
        SetPlatformBackend(before);
        EXPECT_LE(gListUpdates, 3);
        EXPECT_EQ(3329, (int)SendMessage(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < 32; i++) {
            char text[16] = "", want[16];
            snprintf(want, sizeof want, "MAP%02d", i + 1);
            SendMessage(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
            EXPECT_STREQ(want, text);
        }
        EXPECT_EQ(std::string(gPickedLevelName, 5), "MAP01");
        EXPECT_EQ(1, gPickedLevelFormat);
        HeadlessSetEditText(dlg, 1248, "MAP12");
        EXPECT_EQ(std::string(gPickedLevelName, 5), "MAP12");
        EXPECT_EQ(11, (int)SendMessage(list, LB_GETCURSEL, 0, 0));
        SendMessage(GetParent(list), WM_COMMAND, MAKEWPARAM(51, LBN_DBLCLK), (LPARAM)list);
    });
    char path[260] = "";
    ASSERT_NE(nullptr, OpenInputFileDialog(nullptr, "Open PWAD", path, sizeof path, 1712, dir.c_str()));
    EXPECT_TRUE(std::filesystem::equivalent(kFreedoom2, path)) << path;
    EXPECT_EQ(std::string(gPickedLevelName, 5), "MAP12");
}

// The WAD header decides whether a file is listed: the directory must lie
// after the 12-byte header and hold its entries inside the file.
TEST_F(OpenPreview, WadHeaderOutOfRangeIsNotListed)
{
    struct Case {
        int32_t count, dirFromEnd, dirAbsolute;  // dirAbsolute >= 0 overrides
        int listed;
    };
    const Case cases[] = {
        {1, 20, -1, 1},   // directory 20 bytes before the end
        {1, 10, -1, 0},   // 10 bytes: no whole entry
        {1, 16, -1, 1},   // exactly one entry
        {2, 16, -1, 0},   // two entries claimed, room for one
        {1, 0, 4, 0},     // directory inside the header
        {0, 20, -1, 0},   // no entries
        {-1, 20, -1, 0},  // a negative count
        {0x10000000, 16, -1, 0},
    };
    for (const Case& c : cases) {
        std::string bytes(64, '\0');
        memcpy(&bytes[0], "PWAD", 4);
        int32_t dirOffset = c.dirAbsolute >= 0 ? c.dirAbsolute : (int32_t)bytes.size() - c.dirFromEnd;
        memcpy(&bytes[4], &c.count, 4);
        memcpy(&bytes[8], &dirOffset, 4);
        if (dirOffset >= 12 && dirOffset + 16 <= (int)bytes.size())
            memcpy(&bytes[dirOffset + 8], "LUMPNAME", 8);
        std::string path = dir + "case.wad";
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(nullptr, f);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
        EXPECT_EQ(c.listed, ReadPreviewWad(path.c_str(), (long)bytes.size()))
            << "count " << c.count << " directory " << dirOffset;
        CloseOpenPreviewWad();
    }
}

// A FIFO is neither listed nor opened: typed into the name box it leaves
// the pane empty (a text file was shown just before, so the pane's text
// view would read the name) and the chooser refuses it with a message.
TEST_F(OpenPreview, AFifoIsRefusedUnopened)
{
    WriteWhole(dir + "notes.wad", std::vector<uint8_t>(200, 'a'));
    ASSERT_EQ(mkfifo((dir + "pipe.wad").c_str(), 0600), 0);
    HeadlessAnswerWith("Open PWAD", [&](HWND dlg) {
        HWND files = GetDlgItem(dlg, FILEDLG_LIST);
        EXPECT_EQ(LB_ERR, SendMessage(files, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "pipe.wad"));
        Select(dlg, "notes.wad");
        UpdateWindow(GetDlgItem(dlg, 52));
        EXPECT_EQ(GetWindowTextString(GetDlgItem(dlg, 1169)), "LMP size=200");
        HeadlessSetEditText(dlg, FILEDLG_NAME, "pipe.wad");
        HeadlessClickControl(dlg, 1056);
        HeadlessClickControl(dlg, 1056);
        EXPECT_EQ(gPreviewEnabled, 1);
        UpdateWindow(GetDlgItem(dlg, 52));
        EXPECT_EQ(GetWindowTextString(GetDlgItem(dlg, 1169)), "LMP size=0");
        EXPECT_EQ(gPreviewWadPath[0], 0);
        HeadlessClickControl(dlg, IDOK);
    });
    HeadlessAnswer("Not a file", IDOK);
    HeadlessAnswerWith("Open PWAD", [](HWND dlg) { HeadlessClickControl(dlg, IDCANCEL); });
    char path[260] = "";
    EXPECT_EQ(nullptr, OpenInputFileDialog(nullptr, "Open PWAD", path, sizeof path, 1712, dir.c_str()));
    EXPECT_EQ(1, HeadlessCountLog("dialog", "Not a file"));
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

// Files of 2 GiB and more keep their size: a WAD whose directory lies at
// its start is listed, and another file shows its whole size.
TEST_F(OpenPreview, FilesOverTwoGibibytesKeepTheirSize)
{
    const int64_t size = ((int64_t)1 << 31) + 100;
    std::vector<uint8_t> wad(32, 0);
    memcpy(&wad[0], "PWAD", 4);
    wad[4] = 1;    // one entry
    wad[8] = 12;   // the directory just after the header
    wad[12] = 28;  // its lump at 28, 4 bytes long
    wad[16] = 4;
    memcpy(&wad[20], "BIGLUMP", 7);
    WriteWhole(dir + "big.wad", wad);
    WriteWhole(dir + "bigzero.wad", std::vector<uint8_t>(16, 0));
    ASSERT_EQ(truncate((dir + "big.wad").c_str(), size), 0);
    ASSERT_EQ(truncate((dir + "bigzero.wad").c_str(), size), 0);
    HeadlessAnswerWith("Open PWAD", [&](HWND dlg) {
        HWND list = GetDlgItem(dlg, 51);
        Select(dlg, "big.wad");
        ASSERT_EQ(1, (int)SendMessage(list, LB_GETCOUNT, 0, 0));
        char first[16] = "";
        SendMessage(list, LB_GETTEXT, 0, (LPARAM)first);
        EXPECT_STREQ(first, "BIGLUMP");
        Select(dlg, "bigzero.wad");
        EXPECT_EQ(0, (int)SendMessage(list, LB_GETCOUNT, 0, 0));
        EXPECT_EQ(GetWindowTextString(GetDlgItem(dlg, 1169)), "LMP size=2147483748");
        HeadlessClickControl(dlg, IDCANCEL);
    });
    char path[260] = "";
    EXPECT_EQ(nullptr, OpenInputFileDialog(nullptr, "Open PWAD", path, sizeof path, 1712, dir.c_str()));
}
