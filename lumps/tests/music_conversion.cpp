// music_conversion.cpp - the MUS to MIDI converter on small scores whose
// MIDI bytes are known, its channel and track rules, and damaged scores.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "testsupport/wadfixture.h"
#include "lumps/musmidi.h"
#include "lumps/tests/music_fixture.h"
#include "platform/headless.h"
#include "platform/msgbox.h"

namespace {

// A MUS lump: header (primary channels as given, no instruments) and score.
std::vector<uint8_t> Mus(const std::vector<uint8_t>& score, int primary = 1)
{
    const uint8_t header[16] = {
        'M', 'U', 'S', 0x1A, (uint8_t)score.size(), (uint8_t)(score.size() >> 8), 16, 0, (uint8_t)primary, 0, 0, 0,
        0,   0,   0,   0};
    std::vector<uint8_t> m(sizeof header + score.size());
    std::copy(header, header + sizeof header, m.begin());
    std::copy(score.begin(), score.end(), m.begin() + sizeof header);
    return m;
}

std::vector<uint8_t> Convert(const std::vector<uint8_t>& mus, int runningOff = 0, int* code = nullptr)
{
    std::vector<uint8_t> midi;
    int c = ConvertMusScore(mus.data(), mus.size(), 89, runningOff, &midi);
    if (code)
        *code = c;
    return midi;
}

std::vector<uint8_t> Bytes(const char* text, size_t n) { return std::vector<uint8_t>(text, text + n); }

// The first converted track's bytes between its name and its end.
std::vector<uint8_t> FirstTrackBody(const std::vector<uint8_t>& midi)
{
    size_t at = 14 + 8 + 43;
    uint32_t length = (uint32_t)midi[at + 4] << 24 | midi[at + 5] << 16 | midi[at + 6] << 8 | midi[at + 7];
    return std::vector<uint8_t>(midi.begin() + (long)at + 8 + 33, midi.begin() + (long)at + 8 + length - 4);
}

std::vector<int> NoteOnChannels(const std::vector<uint8_t>& midi)
{
    MidiSong song;
    EXPECT_TRUE(ReadMidiSong(midi, &song));
    std::vector<int> channels;
    for (const MidiEvent& e : song.events)
        if ((e.status & 0xF0) == 0x90 && e.data2 > 0)
            channels.push_back(e.status & 15);
    return channels;
}

}  // namespace

TEST(MusToMidi, SmallScoreGivesExactFile)
{
    // Play note 60 at velocity 100 on channel 0, wait 10, release it, end.
    std::vector<uint8_t> midi = Convert(Mus({0x90, 0xBC, 100, 10, 0x00, 60, 0x60}));
    std::vector<uint8_t> expected = Bytes("MThd\0\0\0\x06\0\x01\0\x02\0\x59", 14);
    for (uint8_t b : Bytes("MTrk\0\0\0\x2B\0\xFF\x02\x16Voskmar wrk midi file \0\xFF\x59\x02\0\0"
                           "\0\xFF\x51\x03\x09\xA3\x1A\0\xFF\x2F\0",
                           51))
        expected.push_back(b);
    for (uint8_t b : Bytes("MTrk\0\0\0\x2C\0\xFF\x03\x1DVosk MUS-MID work file  v1.01", 41))
        expected.push_back(b);
    for (uint8_t b : Bytes("\0\x90\x3C\x64\x0A\x3C\0\0\xFF\x2F\0", 11))
        expected.push_back(b);
    EXPECT_EQ(midi, expected);
}

TEST(MusToMidi, ChannelsAndTracksFollowTheRules)
{
    // MUS channels 0, 1 and 15: MIDI 0, 1 and 9, four tracks with the tempo track.
    std::vector<uint8_t> midi = Convert(Mus({0x10, 60, 0x11, 61, 0x1F, 35, 0x60}, 2));
    EXPECT_EQ(midi[11], 4);
    EXPECT_EQ(NoteOnChannels(midi), (std::vector<int>{0, 1, 9}));
    // Channels 0-9 in order: the ninth gets 8, the tenth 10.
    std::vector<uint8_t> score;
    for (int c = 0; c < 10; c++) {
        score.push_back((uint8_t)(0x10 | c));
        score.push_back(60);
    }
    score.push_back(0x60);
    std::vector<int> channels = NoteOnChannels(Convert(Mus(score, 10)));
    ASSERT_EQ(channels.size(), 10u);
    EXPECT_EQ(channels[8], 8);
    EXPECT_EQ(channels[9], 10);
}

TEST(MusToMidi, RunningStatusAndVelocity)
{
    // Two notes without a velocity byte: the track's velocity, 64 at first.
    std::vector<uint8_t> score = {0x10, 60, 0x10, 62, 0x60};
    EXPECT_EQ(FirstTrackBody(Convert(Mus(score))), Bytes("\0\x90\x3C\x40\0\x3E\x40", 7));
    EXPECT_EQ(FirstTrackBody(Convert(Mus(score), 1)), Bytes("\0\x90\x3C\x40\0\x90\x3E\x40", 8));
    // A velocity byte sets the track's velocity for the notes after it.
    EXPECT_EQ(FirstTrackBody(Convert(Mus({0x10, 0xBC, 90, 0x10, 62, 0x60}))), Bytes("\0\x90\x3C\x5A\0\x3E\x5A", 7));
}

TEST(MusToMidi, ControllersPitchAndSystemEvents)
{
    // Instrument 30, volume 100, pitch wheel 129, all notes off; then the
    // fixes: controller 15 is skipped, a value above 127 becomes 127.
    std::vector<uint8_t> score = {0x40, 0, 30, 0x40, 3, 100, 0x20, 129, 0x30, 11, 0x40, 15, 5, 0x40, 3, 200, 0x60};
    EXPECT_EQ(FirstTrackBody(Convert(Mus(score))),
              Bytes("\0\xC0\x1E\0\xB0\x07\x64\0\xE0\x40\x40\0\xB0\x7B\0\0\x07\x7F", 18));
    // The mono system event carries the primary channel count + 1.
    EXPECT_EQ(FirstTrackBody(Convert(Mus({0x30, 12, 0x60}, 3))), Bytes("\0\xB0\x7E\x04", 4));
}

TEST(MusToMidi, DamagedScoresAreRefused)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> mus;
        int code;
    };
    std::vector<uint8_t> wrongMagic = Mus({0x60});
    wrongMagic[3] = 0;
    std::vector<uint8_t> farStart = Mus({0x60});
    farStart[6] = 200;
    const Case cases[] = {
        {"no end event", Mus({0x10, 60}), MUS_CORRUPTED},
        {"cut inside an event", Mus({0x40, 3}), MUS_CORRUPTED},
        {"cut inside a delay", Mus({0x90, 60, 0x81}), MUS_CORRUPTED},
        {"event type 5", Mus({0x50, 0, 0x60}), MUS_CORRUPTED},
        {"event type 7", Mus({0x70, 0x60}), MUS_CORRUPTED},
        {"score start past the end", farStart, MUS_CORRUPTED},
        {"16 primary channels", Mus({0x60}, 16), MUS_TOO_MANY_CHANNELS},
        {"not MUS", wrongMagic, MUS_NOT_MUS},
        {"header cut", std::vector<uint8_t>(wrongMagic.begin(), wrongMagic.begin() + 10), MUS_CANT_READ},
    };
    for (const Case& c : cases) {
        int code = 0;
        std::vector<uint8_t> midi = Convert(c.mus, 0, &code);
        EXPECT_EQ(code, c.code) << c.what;
        EXPECT_TRUE(midi.empty()) << c.what;
    }
    EXPECT_STREQ(MusErrorText(MUS_TOO_MANY_CHANNELS), "Mus contains more than 16 channels");
    EXPECT_STREQ(MusErrorText(MUS_CORRUPTED), "Mus corrupted");
}

TEST(MusToMidi, LongTrackGetsItsFullLength)
{
    std::vector<uint8_t> score;
    for (int i = 0; i < 30000; i++) {
        score.push_back(0x90);
        score.push_back((uint8_t)(40 + i % 40));
        score.push_back(1);
    }
    score.push_back(0x60);
    std::vector<uint8_t> midi = Convert(Mus(score));
    ASSERT_FALSE(midi.empty());
    size_t at = 14 + 8 + 43;
    uint32_t length = (uint32_t)midi[at + 4] << 24 | midi[at + 5] << 16 | midi[at + 6] << 8 | midi[at + 7];
    EXPECT_GT(length, 65535u);
    EXPECT_EQ(at + 8 + length, midi.size());
}

TEST(MusToMidi, FileWrittenWholeOrNotAtAll)
{
    ResetEditorForTest();
    std::string dir = MakeTempDir();
    std::vector<uint8_t> mus = Mus({0x10, 60, 0x60});
    std::string musPath = dir + "/song.mus";
    FILE* f = fopen(musPath.c_str(), "wb");
    fwrite(mus.data(), 1, mus.size(), f);
    fclose(f);
    f = fopen(musPath.c_str(), "rb");
    std::string out = dir + "/song.mid";
    EXPECT_EQ(ConvertMusToMidi(nullptr, f, 0, (int32_t)mus.size(), out.c_str(), 89, 0, 0), nullptr);
    HeadlessAnswer("Could not create", IDOK);  // the system's reason first
    EXPECT_STREQ(ConvertMusToMidi(nullptr, f, 0, (int32_t)mus.size(), (dir + "/no/such/dir.mid").c_str(), 89, 0, 0),
                 "Can't write file");
    // A damaged score leaves the earlier file as it was.
    EXPECT_STREQ(ConvertMusToMidi(nullptr, f, 0, 10, out.c_str(), 89, 0, 0), "Can't open for read");
    fclose(f);
    f = fopen(out.c_str(), "rb");
    ASSERT_TRUE(f);
    fseek(f, 0, SEEK_END);
    EXPECT_EQ(ftell(f), (long)Convert(mus).size());
    fclose(f);
}
