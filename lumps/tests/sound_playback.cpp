// sound_playback.cpp - Doom sounds and WAVs played (headless: what reaches
// the sound output), the conversion to Doom sounds, MIDI and MUS played.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/dialoghooks.h"
#include "common/programdir.h"
#include "core/lumpexport.h"
#include "core/lumps.h"
#include "testsupport/wadfixture.h"
#include "core/wad.h"
#include "lumps/musmidi.h"
#include "lumps/soundplay.h"
#include "lumps/tests/lumps_fixture.h"
#include "testsupport/doomformat.h"
#include "testsupport/editorreset.h"
#include "platform/headless.h"
#include "platform/midi.h"
#include "platform/sound.h"

namespace {

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }

// Each Doom sound of the game file played by name arrives with its rate
// and exactly its samples; exported as WAV and converted back it is the
// same lump. Answers how many sounds there were.
int CheckGameSounds(const char* wad)
{
    ResetLumpsForTest(wad);
    std::string dir = MakeTempDir();
    int sounds = 0;
    for (const doomformat::Lump& lump : doomformat::ReadWadLumps(wad)) {
        const std::vector<uint8_t>& b = lump.bytes;
        if (lump.name.rfind("DS", 0) != 0 || b.size() < 10 || b[0] != 3 || b[1] != 0)
            continue;
        sounds++;
        ClearPlayedSounds();
        EXPECT_EQ(PlaySoundLumpByName(nullptr, lump.name.c_str(), 0), 1) << lump.name;
        if (HeadlessPlayedSounds().size() != 1) {
            ADD_FAILURE() << lump.name << " not played";
            continue;
        }
        const PlayedSound& played = HeadlessPlayedSounds()[0];
        size_t count = std::min<size_t>(Le32(&b[4]), b.size() - 8);
        EXPECT_EQ(played.rate, b[2] | b[3] << 8) << lump.name;
        EXPECT_EQ(played.bits, 8);
        EXPECT_EQ(played.channels, 1);
        EXPECT_TRUE(played.samples == std::vector<uint8_t>(b.begin() + 8, b.begin() + 8 + (long)count)) << lump.name;

        std::string wavPath = dir + "/" + lump.name + ".WAV";
        EXPECT_EQ(WriteLumpToFile(nullptr, 0, wavPath.c_str(), lump.name.c_str(), -1, nullptr, ".WAV", 0), 1);
        std::vector<uint8_t> wav = ReadWhole(wavPath);
        FILE* in = fopen(wavPath.c_str(), "rb");
        std::string outPath = dir + "/" + lump.name + ".back";
        FILE* out = fopen(outPath.c_str(), "wb");
        int32_t size = (int32_t)wav.size();
        EXPECT_EQ(WriteSoundAsDoomSound(0, out, 0, in, 0, &size), nullptr) << lump.name;
        fclose(in);
        fclose(out);
        EXPECT_EQ(ReadWhole(outPath), b) << lump.name;
    }
    return sounds;
}

}  // namespace

TEST(SoundPlayback, Freedoom1SoundsArriveExactlyAndConvertBack) { EXPECT_EQ(CheckGameSounds(kFreedoom1), 67); }

TEST(SoundPlayback, Freedoom2SoundsArriveExactlyAndConvertBack) { EXPECT_EQ(CheckGameSounds(kFreedoom2), 103); }

TEST(SoundPlayback, DoomSoundHeaderRules)
{
    ResetLumpsForTest();
    std::vector<uint8_t> samples(100, 77);
    struct Case {
        const char* what;
        std::vector<uint8_t> lump;
        int plays;
        size_t played;
    };
    const Case cases[] = {
        {"count beyond the samples plays what is there", DoomSound(11025, 105, samples), 1, 100},
        {"count beyond the lump refused", DoomSound(11025, 109, samples), 0, 0},
        {"count inside the lump", DoomSound(11025, 40, samples), 1, 40},
        {"rate 2000", DoomSound(2000, 100, samples), 1, 100},
        {"rate 1999 refused", DoomSound(1999, 100, samples), 0, 0},
        {"rate 45001 refused", DoomSound(45001, 100, samples), 0, 0},
        {"count 0 refused", DoomSound(11025, 0, samples), 0, 0},
        {"ten bytes play", DoomSound(11025, 1, {5, 5}), 1, 1},
        {"nine bytes refused", DoomSound(11025, 1, {5}), 0, 0},
    };
    for (const Case& c : cases) {
        ClearPlayedSounds();
        FILE* f = StreamOf(c.lump);
        EXPECT_EQ(PlayDoomSoundLump(nullptr, f, 0, (int32_t)c.lump.size(), 0), c.plays) << c.what;
        fclose(f);
        size_t got = HeadlessPlayedSounds().empty() ? 0 : HeadlessPlayedSounds()[0].samples.size();
        EXPECT_EQ(got, c.played) << c.what;
    }
    // 5999 Hz plays directly but not by name, and does not convert.
    std::vector<uint8_t> slow = DoomSound(5999, 100, samples);
    FILE* in = StreamOf(slow);
    FILE* out = StreamOf({});
    int32_t size = (int32_t)slow.size();
    EXPECT_STREQ(WriteSoundAsDoomSound(0, out, 0, in, 0, &size), "Entry not sound?");
    EXPECT_EQ(PlayDoomSoundLump(nullptr, in, 0, (int32_t)slow.size(), 0), 1);
    fclose(in);
    fclose(out);
}

TEST(SoundPlayback, ReductionToEightBitMono)
{
    std::vector<uint8_t> s16 = {0, 0, 0xFF, 0x7F, 0, 0x80};
    EXPECT_EQ(ReduceTo8BitMono(s16.data(), 6, 16, 1), (std::vector<uint8_t>{128, 255, 0}));
    std::vector<uint8_t> stereo16 = {0, 0, 0xFF, 0x7F, 0, 0x80, 0, 0};
    EXPECT_EQ(ReduceTo8BitMono(stereo16.data(), 8, 16, 2), (std::vector<uint8_t>{128, 0}));
    std::vector<uint8_t> stereo8 = {10, 20, 255, 0};
    EXPECT_EQ(ReduceTo8BitMono(stereo8.data(), 4, 8, 2), (std::vector<uint8_t>{15, 127}));
    // A 16-bit stereo WAV of 1,000 data bytes: 250 samples, 258 bytes.
    std::vector<uint8_t> doom;
    std::vector<uint8_t> wav = Wav(11025, 16, 2, std::vector<uint8_t>(1000, 1));
    EXPECT_EQ(ConvertWavImage(wav.data(), (int32_t)wav.size(), &doom), nullptr);
    EXPECT_EQ(doom.size(), 258u);
    EXPECT_EQ(Le32(&doom[4]), 250u);
}

TEST(SoundPlayback, WavConversionRules)
{
    std::vector<uint8_t> doom;
    std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 6, 0, 0, 0, 'I', 'N', 'F', 'O', 'x', 'y'};
    std::vector<uint8_t> data(300);
    for (size_t i = 0; i < data.size(); i++)
        data[i] = (uint8_t)i;
    // A chunk before "data" is passed over.
    std::vector<uint8_t> wav = Wav(22050, 8, 1, data, list);
    ASSERT_EQ(ConvertWavImage(wav.data(), (int32_t)wav.size(), &doom), nullptr);
    EXPECT_EQ(doom, DoomSound(22050, 300, data));
    // A "data" chunk that claims more than the bytes behind it is cut to them.
    std::vector<uint8_t> lying = wav;
    lying[wav.size() - 300 - 4] = 0xFF;
    lying[wav.size() - 300 - 3] = 0xFF;
    ASSERT_EQ(ConvertWavImage(lying.data(), (int32_t)lying.size(), &doom), nullptr);
    EXPECT_EQ(doom.size(), 308u);
    struct Case {
        const char* what;
        std::vector<uint8_t> wav;
        const char* error;
    };
    std::vector<uint8_t> mpeg = Wav(22050, 8, 1, data);
    mpeg[20] = 85;
    std::vector<uint8_t> noData = Wav(22050, 8, 1, data);
    memcpy(&noData[36], "junk", 4);
    const Case cases[] = {
        {"above 45000 Hz", Wav(48000, 16, 1, data), "WAV rate 48000 Hz is above 45000 Hz:\nDoom sounds cannot play it"},
        {"MPEG", mpeg,
         "Type 1 (PCM), 8/16 bit .WAV files only\n\nType=85\nBits=8\nChannels=1\n\nProbably MPEG Use Sound "
         "Recorder to convert"},
        {"24 bits", Wav(22050, 24, 1, data),
         "Type 1 (PCM), 8/16 bit .WAV files only\n\nType=1\nBits=24\nChannels=1\n\n"
         "Use Sound Recorder to convert"},
        {"no data chunk", noData, "WAV 'data' control missing"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(ConvertWavImage(c.wav.data(), (int32_t)c.wav.size(), &doom), c.error) << c.what;
    }
}

TEST(SoundPlayback, SoxWavsConvertAndPlay)
{
    ResetLumpsForTest();
    std::string dir = MakeTempDir();
    std::string raw = dir + "/tone.raw";
    // One source tone, written by sox in each layout.
    ASSERT_EQ(system(("sox -n -r 11025 -b 16 -c 1 -e signed " + raw + " synth 0.2 sine 440 2>/dev/null").c_str()), 0);
    struct Layout {
        int bits, channels;
    };
    for (Layout l : {Layout{8, 1}, Layout{16, 1}, Layout{8, 2}, Layout{16, 2}}) {
        std::string wavPath = dir + "/tone" + std::to_string(l.bits) + "x" + std::to_string(l.channels) + ".wav";
        std::string command = "sox -r 11025 -b 16 -c 1 -e signed " + raw + " -b " + std::to_string(l.bits) + " -c " +
                              std::to_string(l.channels) + " " + wavPath + " 2>/dev/null";
        ASSERT_EQ(system(command.c_str()), 0);
        std::vector<uint8_t> wav = ReadWhole(wavPath);
        // sox's own layout: the samples of its "data" chunk.
        size_t at = 12;
        while (at + 8 <= wav.size() && memcmp(&wav[at], "data", 4) != 0)
            at += 8 + Le32(&wav[at + 4]);
        ASSERT_LT(at + 8, wav.size());
        std::vector<uint8_t> samples(wav.begin() + (long)at + 8, wav.begin() + (long)at + 8 + (long)Le32(&wav[at + 4]));
        std::vector<uint8_t> doom;
        ASSERT_EQ(ConvertWavImage(wav.data(), (int32_t)wav.size(), &doom), nullptr) << wavPath;
        std::vector<uint8_t> mono = ReduceTo8BitMono(samples.data(), (int32_t)samples.size(), l.bits, l.channels);
        EXPECT_EQ(doom, DoomSound(11025, (uint32_t)mono.size(), mono)) << wavPath;
        // Played from the file, the samples reach the output as they are.
        ClearPlayedSounds();
        FILE* f = fopen(wavPath.c_str(), "rb");
        EXPECT_EQ(PlayWavLump(nullptr, f, wavPath.c_str(), 0, (int32_t)wav.size(), 0), 1);
        fclose(f);
        ASSERT_EQ(HeadlessPlayedSounds().size(), 1u);
        EXPECT_EQ(HeadlessPlayedSounds()[0].samples, samples);
        EXPECT_EQ(HeadlessPlayedSounds()[0].bits, l.bits);
        EXPECT_EQ(HeadlessPlayedSounds()[0].channels, l.channels);
        EXPECT_EQ(gSoundInfo.dataSize, (int32_t)samples.size());
    }
}

TEST(SoundPlayback, WavLumpWithLateDataChunk)
{
    ResetLumpsForTest();
    std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 6, 0, 0, 0, 'I', 'N', 'F', 'O', 'x', 'y'};
    std::vector<uint8_t> data(200, 99);
    std::vector<uint8_t> wav = Wav(11025, 8, 1, data, list);
    FILE* f = StreamOf(wav);
    ClearPlayedSounds();
    EXPECT_EQ(PlayWavLump(nullptr, f, nullptr, 0, (int32_t)wav.size(), 0), 1);
    EXPECT_EQ(gSoundInfo.dataSize, 200);
    ASSERT_EQ(HeadlessPlayedSounds().size(), 1u);
    EXPECT_EQ(HeadlessPlayedSounds()[0].samples, data);
    // A data length beyond the bytes behind the chunk plays nothing.
    std::vector<uint8_t> lying = wav;
    lying[wav.size() - 200 - 3] = 1;
    fclose(f);
    f = StreamOf(lying);
    ClearPlayedSounds();
    EXPECT_EQ(PlayWavLump(nullptr, f, nullptr, 0, (int32_t)lying.size(), 0), 0);
    EXPECT_TRUE(HeadlessPlayedSounds().empty());
    fclose(f);
}

TEST(SoundPlayback, MusicPlaysAndAFailedStartSkipsOnce)
{
    ResetLumpsForTest(kFreedoom2);
    // D_RUNNIN is MIDI in freedoom: it arrives as it is.
    EXPECT_EQ(PlayMusicLumpByName(nullptr, "D_RUNNIN"), 0);
    ASSERT_EQ(HeadlessPlayedSongs().size(), 1u);
    EXPECT_EQ(HeadlessPlayedSongs()[0], MasterLumpBytes("D_RUNNIN"));
    EXPECT_TRUE(MidiPlaying());
    StopAllSounds();
    EXPECT_FALSE(MidiPlaying());
    EXPECT_EQ(HeadlessCountLog("music", "stop"), 1);
    // A MUS lump plays as the converter's MIDI.
    std::vector<uint8_t> mus = {'M', 'U', 'S', 0x1A, 3, 0, 16, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x10, 60, 0x60, 0};
    FILE* f = StreamOf(mus);
    EXPECT_EQ(PlayMusLump(nullptr, f, 0, (int32_t)mus.size()), 0);
    fclose(f);
    std::vector<uint8_t> midi;
    ConvertMusScore(mus.data(), mus.size(), 89, 0, &midi);
    ASSERT_EQ(HeadlessPlayedSongs().size(), 2u);
    EXPECT_EQ(HeadlessPlayedSongs()[1], midi);
    // Without the sound font: the error, then one skipped request.
    gMidiSoundFont = "/nonexistent/font.sf2";
    HeadlessAnswer("Play MIDI Open error 275", IDOK);
    EXPECT_EQ(PlayMusicLumpByName(nullptr, "D_RUNNIN"), MIDI_ERROR_NO_SOUNDFONT);
    EXPECT_EQ(PlayMusicLumpByName(nullptr, "D_RUNNIN"), 2);
    HeadlessAnswer("Play MIDI Open error 275", IDOK);
    EXPECT_EQ(PlayMusicLumpByName(nullptr, "D_RUNNIN"), MIDI_ERROR_NO_SOUNDFONT);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

// A song and a sound one test left playing are gone for the next: the one
// reset stops the song for any test (the title show stops music in tests
// below the lump tools), the lump tools' set-up forgets the sound, and a
// stop then neither waits on the test clock nor logs anything.
TEST(SoundPlayback, WhatATestLeftPlayingIsGoneForTheNext)
{
    struct Case {
        const char* what;
        void (*setUp)();
        void (*stop)();
    } cases[] = {
        {"the one reset, then the title show's stop", [] { ResetEditorForTest(); }, StopMusic},
        {"the lump tools' set-up, then every stop", [] { ResetLumpsForTest(kFreedoom2); }, StopAllSounds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetLumpsForTest(kFreedoom2);
        ASSERT_EQ(PlayMusicLumpByName(nullptr, "D_RUNNIN"), 0);
        ASSERT_EQ(PlaySoundLumpByName(nullptr, "DSPISTOL", 0), 1);
        c.setUp();
        const DWORD start = GetTickCount();
        c.stop();
        EXPECT_EQ(GetTickCount(), start) << "a stop waited";
        EXPECT_FALSE(MidiPlaying());
        EXPECT_EQ(HeadlessCountLog("music", ""), 0);
        EXPECT_EQ(HeadlessCountLog("sound", ""), 0);
    }
}

// Without a sound device: music the program starts by itself fails without
// a box, noted once a run; a play asked for outside that shows the box.
TEST(SoundPlayback, NoSoundDeviceBoxesOnlyAPlayAskedFor)
{
    ResetLumpsForTest(kFreedoom2);
    HeadlessSetMidiOutput(0);
    {
        AutoPlayScope autoPlay;
        EXPECT_EQ(PlayMusicLumpByName(nullptr, "D_RUNNIN"), MIDI_ERROR_NO_OUTPUT);
        EXPECT_EQ(PlayMusicLumpByName(nullptr, "D_RUNNIN"), 2);
        gMidiSoundFont = "/nonexistent/font.sf2";
        EXPECT_EQ(PlayMusicLumpByName(nullptr, "D_DOOM"), MIDI_ERROR_NO_SOUNDFONT);
    }
    EXPECT_EQ(HeadlessCountLog("message", "Play MIDI"), 0);
    EXPECT_EQ(gMusicFailureNote, "No music: Play MIDI Open error 278 (no sound output)") << "the first failure is kept";
    EXPECT_TRUE(HeadlessPlayedSongs().empty());
    gMidiOpenFailed = 0;
    gMidiSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    HeadlessAnswer("Play MIDI Open error 278", IDOK);
    EXPECT_EQ(PlayMusicLumpByName(nullptr, "D_RUNNIN"), MIDI_ERROR_NO_OUTPUT);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

// Without a sound device the run's first sound is noted once, whoever
// plays it (a preview, the game's sounds by name, the event sounds of the
// layers below): no box, nothing sent to the output, and a later failure
// keeps the note.
TEST(SoundPlayback, NoSoundDeviceNotesTheFirstSoundOnce)
{
    ResetLumpsForTest(kFreedoom2);
    HeadlessSetSoundOutput(0);
    {
        AutoPlayScope autoPlay;
        EXPECT_EQ(PlaySoundLumpByName(nullptr, "DSPISTOL", 0), 1);
    }
    EXPECT_EQ(gSoundFailureNote, "No sound: no sound output");
    EXPECT_EQ(gSoundFailureNoteShown, 0) << "no level is being edited yet";
    ASSERT_NE(gDialogHooks.soundOutputFailed, nullptr);
    gSoundFailureNote = "No sound: the first";
    gDialogHooks.soundOutputFailed();
    EXPECT_EQ(PlaySoundLumpByName(nullptr, "DSSHOTGN", 0), 1);
    EXPECT_EQ(gSoundFailureNote, "No sound: the first");
    EXPECT_TRUE(HeadlessPlayedSounds().empty());
    EXPECT_EQ(HeadlessCountLog("message", nullptr), 0);
}

// A machine without the synthesizer's library: the music the program starts
// says once why it is silent, a play asked for says it in its box, and the
// songs play once the library is there.
TEST(SoundPlayback, WithoutTheSynthesizerMusicSaysItIsMissing)
{
    ResetLumpsForTest(kFreedoom2);
    const std::string library = gMidiLibrary;
    gMidiLibrary = "libvosk-no-synthesizer.so.0";
    {
        AutoPlayScope autoPlay;
        EXPECT_EQ(PlayMusicLumpByName(nullptr, "D_RUNNIN"), MIDI_ERROR_NO_SYNTHESIZER);
    }
    EXPECT_EQ(gMusicFailureNote, "No music: Play MIDI Open error 306 (FluidSynth is not installed)");
    gMidiOpenFailed = 0;
    HeadlessAnswer("Play MIDI Open error 306", IDOK);
    EXPECT_EQ(PlayMusicLumpByName(nullptr, "D_RUNNIN"), MIDI_ERROR_NO_SYNTHESIZER);
    EXPECT_TRUE(HeadlessPlayedSongs().empty());
    gMidiOpenFailed = 0;
    gMidiLibrary = library;
    EXPECT_EQ(PlayMusicLumpByName(nullptr, "D_RUNNIN"), 0);
    EXPECT_EQ(HeadlessPlayedSongs().size(), 1u);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}
