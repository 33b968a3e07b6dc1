// music_freedoom.cpp - the converter on real music: every MIDI song of the
// freedoom game files made into a MUS score by the tests' own writer,
// converted back to MIDI by the editor and read by Debian's mido: header,
// tempo track and every note-on at its MUS tick, pitch and channel.
// FluidSynth with the General MIDI sound font renders each, not silent.
#include <fluidsynth.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/wadfixture.h"
#include "lumps/musmidi.h"
#include "lumps/tests/music_fixture.h"
#include "testsupport/doomformat.h"

namespace {

// Takes each song from MIDI to MUS and back, then has outside programs judge the result.
// ConvertFreedoomSongs writes each converted file into the caller's folder and keeps beside it the
// notes that were put into the score and the channels they should come out on. One test runs a
// Python reader over that folder and compares its lines with the kept notes; the other plays the
// same files through FluidSynth. The file name is the key that joins a kept song to the reader's
// lines.
struct Converted {
    std::string name;
    std::vector<MusNote> notes;
    std::vector<int> channels;  // MUS channel to MIDI channel
    std::vector<uint8_t> midi;
};

std::vector<Converted> ConvertFreedoomSongs(const std::string& dir)
{
    std::vector<Converted> songs;
    for (const char* wad : {kFreedoom1, kFreedoom2}) {
        for (const doomformat::Lump& lump : doomformat::ReadWadLumps(wad)) {
            // Songs are recognised by their first four bytes, not by lump name.
            if (lump.bytes.size() < 4 || memcmp(lump.bytes.data(), "MThd", 4) != 0)
                continue;
            MidiSong song;
            EXPECT_TRUE(ReadMidiSong(lump.bytes, &song)) << lump.name;
            Converted c;
            char name[64];
            // The number runs on through both game files, so a lump name found in both still gives
            // two files.
            snprintf(name, sizeof name, "%02d-%s.mid", (int)songs.size(), lump.name.c_str());
            c.name = name;
            std::vector<uint8_t> mus = WriteMusFromMidi(song, &c.notes);
            // Worked out from the score alone, before the converter runs, so the expected channels
            // do not depend on the code under test.
            c.channels = ExpectedMidiChannels(mus);
            EXPECT_EQ(ConvertMusScore(mus.data(), mus.size(), 89, 0, &c.midi), 0) << lump.name;
            FILE* f = fopen((dir + "/" + c.name).c_str(), "wb");
            fwrite(c.midi.data(), 1, c.midi.size(), f);
            fclose(f);
            songs.push_back(std::move(c));
        }
    }
    return songs;
}

std::string RunReader(const std::string& dir)
{
    std::string command = "/usr/bin/python3 " VOSK_SOURCE_DIR "/lumps/tests/music_freedoom.py '" + dir + "'";
    FILE* p = popen(command.c_str(), "r");
    std::string out;
    char buffer[65536];
    size_t n;
    // The output is drained to its end before pclose; waiting first could block for good once the
    // script had filled the pipe. If the script did not start, the text stays empty and the
    // caller's file count fails.
    while (p && (n = fread(buffer, 1, sizeof buffer, p)) > 0)
        out.append(buffer, n);
    if (p) {
        EXPECT_EQ(pclose(p), 0);
    }
    return out;
}

// Swallows FluidSynth's log messages, which would otherwise mix with the test output.
void Quiet(int, const char*, void*) { }

// One synthesizer with the General MIDI sound font for all songs.
struct Renderer {
    fluid_settings_t* settings;
    fluid_synth_t* synth;
    bool loaded;
    Renderer()
    {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, Quiet, nullptr);
        settings = new_fluid_settings();
        // The player's clock follows the samples rendered, not real time, so blocks can be pulled
        // as fast as they are computed. The settings must be in place before the synthesizer is
        // made from them.
        fluid_settings_setstr(settings, "player.timing-source", "sample");
        fluid_settings_setint(settings, "synth.lock-memory", 0);
        synth = new_fluid_synth(settings);
        loaded = fluid_synth_sfload(synth, "/usr/share/sounds/sf2/FluidR3_GM.sf2", 1) != FLUID_FAILED;
    }
    ~Renderer()
    {
        // The synthesizer uses the settings, so it goes first.
        delete_fluid_synth(synth);
        delete_fluid_settings(settings);
    }
    // Renders the song from its start until it sounds (at most 30 s); the
    // largest sample magnitude.
    int Peak(const std::string& path)
    {
        // Notes still ringing from the song before must not count towards this one's peak.
        fluid_synth_system_reset(synth);
        fluid_player_t* player = new_fluid_player(synth);
        fluid_player_add(player, path.c_str());
        fluid_player_play(player);
        int peak = 0;
        std::vector<float> left(1024), right(1024);
        // 44100 * 30 / 1024 gives 1291 blocks, just under 30 seconds at 44100 samples a second. A
        // peak above 100 ends the loop early, so the result is not the whole song's maximum.
        for (int block = 0; block < 44100 * 30 / 1024 && peak <= 100; block++) {
            if (fluid_player_get_status(player) != FLUID_PLAYER_PLAYING)
                break;
            fluid_synth_write_float(synth, 1024, left.data(), 0, 1, right.data(), 0, 1);
            for (float s : left)
                peak = std::max(peak, (int)(std::fabs(s) * 32767));
        }
        fluid_player_stop(player);
        delete_fluid_player(player);
        return peak;
    }
};

}  // namespace

TEST(FreedoomMusic, EveryNoteOnArrivesAtItsTickPitchAndChannel)
{
    std::string dir = MakeTempDir();
    std::vector<Converted> songs = ConvertFreedoomSongs(dir);
    // Stops here if songs are missing, since the comparison below loops over this list and would
    // pass on an empty one.
    ASSERT_EQ(songs.size(), 67u);
    std::istringstream out(RunReader(dir));
    std::map<std::string, std::vector<std::string>> noteLines;
    std::string line, current;
    int files = 0;
    size_t noteOns = 0;
    while (std::getline(out, line)) {
        // A FILE line opens a song, and the lines after it belong to that name until the next one.
        if (line.rfind("FILE ", 0) == 0) {
            files++;
            std::istringstream words(line.substr(5));
            int type = 0, division = 0, tracks = 0;
            words >> current >> type >> division >> tracks;
            EXPECT_EQ(type, 1) << current;
            // At 631578 microseconds a beat, 89 ticks a beat run at about 141 a second, close to
            // the MUS rate of 140, so MUS ticks can serve as MIDI ticks unchanged.
            EXPECT_EQ(division, 89) << current;
        } else if (line.rfind("TEMPO ", 0) == 0) {
            EXPECT_EQ(line, "TEMPO copyright:'Voskmar wrk midi file ' key:C tempo:631578 end_of_track") << current;
        } else if (line.rfind("N ", 0) == 0) {
            noteLines[current].push_back(line);
            noteOns++;
        }
    }
    EXPECT_EQ(files, 67);
    EXPECT_EQ(noteOns, 198476u);
    for (const Converted& c : songs) {
        std::vector<std::string> expected;
        // A note at tick 70 on MUS channel 15, pitch 38, velocity 100 is expected as "N 70 9 38
        // 100".
        for (const MusNote& n : c.notes)
            expected.push_back("N " + std::to_string(n.tick) + " " + std::to_string(c.channels[(size_t)n.musChannel]) +
                               " " + std::to_string(n.note) + " " + std::to_string(n.velocity));
        // A song the reader never named gets an empty list here and fails the comparison.
        std::vector<std::string>& got = noteLines[c.name];
        // Notes at one tick may arrive in another track order.
        std::sort(expected.begin(), expected.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected) << c.name;
    }
}

TEST(FreedoomMusic, FluidSynthRendersEverySong)
{
    std::string dir = MakeTempDir();
    std::vector<Converted> songs = ConvertFreedoomSongs(dir);
    Renderer renderer;
    // Without the sound font every song would be silent, so one failure here stands for all of
    // them.
    ASSERT_TRUE(renderer.loaded);
    for (const Converted& c : songs) {
        // The bound matches the one at which Peak stops rendering. Raised here alone, it could
        // fail a loud song whose rendering ended at 101.
        EXPECT_GT(renderer.Peak(dir + "/" + c.name), 100) << c.name;
    }
}
