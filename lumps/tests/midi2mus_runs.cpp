// midi2mus_runs.cpp - MIDI to MUS through the outside MIDI2MUS (the tests'
// stand-in): its two arguments, success and failure, the files it may
// touch, and the MUS and MIDI exports of a lump.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "common/programdir.h"
#include "core/lumpexport.h"
#include "testsupport/wadfixture.h"
#include "lumps/musmidi.h"
#include "lumps/tests/lumps_fixture.h"
#include "lumps/tests/music_fixture.h"
#include "platform/headless.h"

namespace {

class Midi2Mus : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override
    {
        ResetLumpsForTest(kFreedoom2);
        std::vector<uint8_t> program = ReadWhole(VOSK_MIDI2MUS_STANDIN);
        ASSERT_FALSE(program.empty());
        WriteWhole(ProgramFilePath("MIDI2MUS.EXE"), program);
        // ReadWhole and WriteWhole carry only the contents, so the execute permission has to be
        // set on the copy by hand.
        chmod(ProgramFilePath("MIDI2MUS.EXE").c_str(), 0755);
        dir = MakeTempDir();
        // The tests build paths by plain joining, such as dir + "run.mid", so the folder must end
        // in a slash.
        if (dir.back() != '/')
            dir += '/';
    }
    std::vector<std::string> Args()
    {
        // One argument per line, in order; a file that cannot be opened gives an empty list.
        std::vector<std::string> lines;
        std::ifstream in(ProgramFilePath("midi2mus.args"));
        std::string line;
        while (std::getline(in, line))
            lines.push_back(line);
        return lines;
    }
    std::vector<uint8_t> ExpectedMus(const std::vector<uint8_t>& midi)
    {
        MidiSong song;
        EXPECT_TRUE(ReadMidiSong(midi, &song));
        return WriteMusFromMidi(song, nullptr);
    }
    int FilesIn(const std::string& folder)
    {
        int n = 0;
        DIR* d = opendir(folder.c_str());
        // Dot names of up to two characters are left out, which drops "." and ".." while a
        // leftover such as ".tmp" still counts. A folder that cannot be opened counts as 0.
        while (dirent* e = d ? readdir(d) : nullptr)
            n += e->d_name[0] != '.' || strlen(e->d_name) > 2;
        if (d)
            closedir(d);
        return n;
    }
};

}  // namespace

TEST_F(Midi2Mus, FileConvertedBesideIt)
{
    std::vector<uint8_t> midi = MasterLumpBytes("D_RUNNIN");
    std::string path = dir + "run.mid";
    WriteWhole(path, midi);
    char mus[260] = "";
    // With no stream the named file itself is converted; a null answer means success, otherwise
    // the answer is the error text.
    EXPECT_EQ(ConvertMidiToMus(nullptr, nullptr, 0, 0, path.c_str(), mus), nullptr);
    EXPECT_EQ(Args(), (std::vector<std::string>{"/t140", path}));
    EXPECT_EQ(std::string(mus), dir + "run.MUS");
    EXPECT_EQ(ReadWhole(mus), ExpectedMus(midi));
    // A ".mus" input is refused before anything runs.
    EXPECT_STREQ(ConvertMidiToMus(nullptr, nullptr, 0, 0, (dir + "x.Mus").c_str(), nullptr),
                 "Input file name cannot end in .MUS");
}

TEST_F(Midi2Mus, LumpCopyTouchesNoFileOfTheUser)
{
    std::vector<uint8_t> midi = MasterLumpBytes("D_RUNNIN");
    // The user's files beside the target: a ".tmp" of the same name.
    std::string folder = dir + "songs.v2/";
    // The folder has a dot in its name and the target "run" has none, so an extension search over
    // the whole path would cut at "songs" and miss the expected "songs.v2/run.MUS".
    mkdir(folder.c_str(), 0755);
    WriteWhole(folder + "run.tmp", {'m', 'i', 'n', 'e'});
    FILE* f = StreamOf(midi);
    char mus[260] = "";
    EXPECT_EQ(ConvertMidiToMus(nullptr, f, 0, (int32_t)midi.size(), (folder + "run").c_str(), mus), nullptr);
    fclose(f);
    EXPECT_EQ(std::string(mus), folder + "run.MUS");
    EXPECT_EQ(ReadWhole(mus), ExpectedMus(midi));
    EXPECT_EQ(ReadWhole(folder + "run.tmp"), (std::vector<uint8_t>{'m', 'i', 'n', 'e'}));
    // The user's run.tmp and the new run.MUS, with no working file left behind.
    EXPECT_EQ(FilesIn(folder), 2);
    std::vector<std::string> args = Args();
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[0], "/t140");
    EXPECT_NE(args[1].find("run.tmp"), std::string::npos);
    EXPECT_EQ(access(args[1].c_str(), F_OK), -1) << "the copy is gone";
}

TEST_F(Midi2Mus, FailureIsAnsweredAsFailure)
{
    // A stale MUS beside the file is not taken for the result.
    std::string path = dir + "FAIL.mid";
    WriteWhole(path, MasterLumpBytes("D_RUNNIN"));
    WriteWhole(dir + "FAIL.MUS", {'o', 'l', 'd'});
    // The answer is queued before the call that raises the message; the zero count of unused
    // answers afterwards proves that the message was shown.
    HeadlessAnswer("Error code 3 converting", IDOK);
    char mus[260] = "";
    EXPECT_NE(ConvertMidiToMus(nullptr, nullptr, 0, 0, path.c_str(), mus), nullptr);
    EXPECT_STREQ(mus, "");
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    // Without the program: its start failure.
    unlink(ProgramFilePath("MIDI2MUS.EXE").c_str());
    HeadlessAnswer("Failed to start", IDOK);
    EXPECT_STREQ(ConvertMidiToMus(nullptr, nullptr, 0, 0, (dir + "x.mid").c_str(), nullptr), "Error starting Midi2Mus");
}

TEST_F(Midi2Mus, LumpExportsConvertBothWays)
{
    // D_RUNNIN is MIDI: as .MID it is copied, as .MUS converted.
    std::vector<uint8_t> midi = MasterLumpBytes("D_RUNNIN");
    char path[260];
    // The path goes in without an extension, and the export is looked for with it added: D_RUNNIN
    // becomes D_RUNNIN.MID.
    snprintf(path, sizeof path, "%sD_RUNNIN", dir.c_str());
    SaveLump(nullptr, "D_RUNNIN", -1, ".MID", path, 0);
    EXPECT_EQ(ReadWhole(dir + "D_RUNNIN.MID"), midi);
    snprintf(path, sizeof path, "%sD_RUNNIN", dir.c_str());
    SaveLump(nullptr, "D_RUNNIN", -1, ".MUS", path, 0);
    std::vector<uint8_t> mus = ReadWhole(dir + "D_RUNNIN.MUS");
    EXPECT_EQ(mus, ExpectedMus(midi));
    // A MUS lump of a PWAD: as .MUS copied, as .MID converted.
    WadBuilder wad;
    // The score exported above becomes the PWAD's lump, so this half depends on the .MUS export
    // having worked.
    wad.Add("D_TEST", mus);
    OpenTestPwad(TempFile("music.wad", wad.Image()));
    snprintf(path, sizeof path, "%sD_TEST", dir.c_str());
    SaveLump(nullptr, "D_TEST", -1, ".MID", path, 0);
    std::vector<uint8_t> converted;
    // The expected bytes come from the same converter with the same division of 89, so this checks
    // the export's path to the file, not the conversion rules.
    ASSERT_EQ(ConvertMusScore(mus.data(), mus.size(), 89, 0, &converted), 0);
    EXPECT_EQ(ReadWhole(dir + "D_TEST.MID"), converted);
    snprintf(path, sizeof path, "%sD_TEST", dir.c_str());
    SaveLump(nullptr, "D_TEST", -1, ".MUS", path, 0);
    EXPECT_EQ(ReadWhole(dir + "D_TEST.MUS"), mus);
    // A lump that is neither.
    snprintf(path, sizeof path, "%sPLAYPAL", dir.c_str());
    HeadlessAnswer("Error not MIDI or MUS format!", IDOK);
    SaveLump(nullptr, "PLAYPAL", -1, ".MID", path, 0);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    // A refused lump must not leave even an empty file.
    EXPECT_EQ(access((dir + "PLAYPAL.MID").c_str(), F_OK), -1);
}
