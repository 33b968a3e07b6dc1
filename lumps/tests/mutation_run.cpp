// mutation_run.cpp - a bounded mutation run: MUS scores made of freedoom's
// songs, freedoom's sounds (as Doom sounds and as WAVs), level lumps and
// .xrf lines with bytes changed and ends cut off go through every reader.
// Nothing may read outside its buffer (the sanitizer build watches) or end
// the program.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "testsupport/wadfixture.h"
#include "lumps/musmidi.h"
#include "lumps/scriptmenu.h"
#include "lumps/soundplay.h"
#include "lumps/tests/lumps_fixture.h"
#include "lumps/tests/music_fixture.h"
#include "lumps/thumbnail.h"
#include "testsupport/doomformat.h"
#include "platform/framebuffer.h"
#include "platform/gdi.h"
#include "platform/sound.h"

namespace {

// Returns a damaged copy and leaves the input as it was. One draw in four cuts the end to 0 up to
// size - 1 bytes, one overwrites four bytes among the first 64, where headers lie, and the other
// two overwrite three bytes anywhere. The copy never grows.
std::vector<uint8_t> Mutate(const std::vector<uint8_t>& bytes, std::mt19937& rng)
{
    std::vector<uint8_t> out = bytes;
    // An empty input would make the remainders below divide by zero.
    if (out.empty())
        return out;
    switch (rng() % 4) {
    case 0: out.resize(rng() % out.size()); break;
    case 1:
        for (int i = 0; i < 4; i++)
            out[rng() % std::min<size_t>(out.size(), 64)] = (uint8_t)rng();
        break;
    default:
        for (int i = 0; i < 3; i++)
            out[rng() % out.size()] = (uint8_t)rng();
    }
    // resize() keeps the old capacity, so a read just past a cut could still land in allocated
    // memory and escape the sanitizer.
    out.shrink_to_fit();
    return out;
}

}  // namespace

TEST(LumpsMutationRun, ScoresSoundsLevelsAndLinks)
{
    ResetLumpsForTest();
    // The fixed seed repeats the same damage on each run. All sections draw from this one
    // generator, so an added draw changes every later case.
    std::mt19937 rng(40);
    std::vector<std::vector<uint8_t>> scores, sounds;
    for (const doomformat::Lump& lump : doomformat::ReadWadLumps(kFreedoom2)) {
        MidiSong song;
        if (lump.bytes.size() > 4 && memcmp(lump.bytes.data(), "MThd", 4) == 0 && ReadMidiSong(lump.bytes, &song))
            scores.push_back(WriteMusFromMidi(song, nullptr));
        else if (lump.name.rfind("DS", 0) == 0 && lump.bytes.size() > 8 && lump.bytes[0] == 3)
            sounds.push_back(lump.bytes);
    }
    // Without these minimums the loops below could pass with next to nothing to mutate.
    ASSERT_GT(scores.size(), 20u);
    ASSERT_GT(sounds.size(), 100u);
    std::vector<uint8_t> midi;
    for (const std::vector<uint8_t>& score : scores)
        for (int i = 0; i < 20; i++) {
            std::vector<uint8_t> bad = Mutate(score, rng);
            // The result is ignored here and below: refusing or accepting damaged input are both
            // fine.
            ConvertMusScore(bad.data(), bad.size(), 89, (int)(rng() & 1), &midi);
        }
    std::vector<uint8_t> doom;
    for (const std::vector<uint8_t>& sound : sounds)
        for (int i = 0; i < 5; i++) {
            std::vector<uint8_t> bad = Mutate(sound, rng);
            FILE* f = StreamOf(bad);
            PlayDoomSoundLump(nullptr, f, 0, (int32_t)bad.size(), 0);
            fclose(f);
            // The samples start after the 8-byte Doom header. They are wrapped first and mutated
            // after, so the damage can hit the WAV header too.
            std::vector<uint8_t> wav =
                Mutate(Wav(11025, 8, 1, std::vector<uint8_t>(sound.begin() + 8, sound.end())), rng);
            f = StreamOf(wav);
            PlayWavLump(nullptr, f, nullptr, 0, (int32_t)wav.size(), 0);
            fclose(f);
            ConvertWavImage(wav.data(), (int32_t)wav.size(), &doom);
            ClearPlayedSounds();
        }
    // Level lumps cut short or naming vertexes past the end.
    RoomLevel room = MakeRoom();
    WadBuilder wad;
    AddDoomLevel(wad, "MAP01", room);
    for (int i = 0; i < 200; i++) {
        // A fresh copy each round keeps damage from adding up.
        WadBuilder bad = wad;
        bad.lumps[2].bytes = Mutate(bad.lumps[2].bytes, rng);
        bad.lumps[4].bytes = Mutate(bad.lumps[4].bytes, rng);
        std::vector<uint8_t> image = bad.Image();
        FILE* f = StreamOf(image);
        std::vector<WadEntry> entries(bad.lumps.size());
        // Lumps follow the 12-byte WAD header back to back: sizes 0, 10 and 28 give offsets 12, 12
        // and 22. Sizes are taken after the mutation, so the entries stay true and only lump
        // contents are bad.
        int32_t offset = 12;
        for (size_t k = 0; k < bad.lumps.size(); k++) {
            entries[k].offset = offset;
            entries[k].size = (int32_t)bad.lumps[k].bytes.size();
            memcpy(entries[k].name, bad.lumps[k].name.c_str(), std::min<size_t>(8, bad.lumps[k].name.size()));
            offset += entries[k].size;
        }
        ObjectSet set;
        // Only a level that was read is drawn and freed.
        if (ReadThumbnailLevel(f, entries.data(), (int32_t)entries.size(), &set)) {
            Framebuffer fb;
            ResizeFramebuffer(fb, 64, 64);
            HDC dc = CreateFramebufferDC(&fb);
            DrawLevelThumbnail(dc, 0, 0, 64, 64, &set, "MAP01", 15, 8, 0, 0);
            DeleteDC(dc);
            FreeThumbnailLevel(&set);
        }
        fclose(f);
    }
    std::string line = "[link] \"http://example.org/a b?title=\"";
    char out[256];
    for (int i = 0; i < 500; i++) {
        std::vector<uint8_t> bad = Mutate(std::vector<uint8_t>(line.begin(), line.end()), rng);
        // Added after the mutation, which may have cut the line to nothing.
        bad.push_back(0);
        // Zero bytes inside the line become spaces, so the parser does not stop early; the last
        // one stays as terminator.
        for (uint8_t& c : bad)
            if (c == 0 && &c != &bad.back())
                c = ' ';
        ParseXrfLinkLine((const char*)bad.data(), out);
    }
}
