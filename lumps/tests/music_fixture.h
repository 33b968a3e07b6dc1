// music_fixture.h - the tests' own music tools: a standard MIDI file reader
// and a MUS writer (MIDI songs made into MUS scores, since the game files
// hold MIDI only), also used by the MIDI2MUS stand-in program.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct MidiEvent {
    uint32_t tick;   // absolute, in the file's ticks
    uint8_t status;  // with the channel; 0xFF meta
    uint8_t data1, data2;
};
struct MidiSong {
    int format = 0;
    int division = 0;
    int trackCount = 0;
    std::vector<MidiEvent> events;  // all tracks merged by tick (stable)
};
// 1 when bytes are a standard MIDI file that reads to its end.
int ReadMidiSong(const std::vector<uint8_t>& bytes, MidiSong* song);

// A note the MUS score plays: at its MUS tick, on its MUS channel.
struct MusNote {
    uint32_t tick;
    int musChannel;
    int note;
    int velocity;
};
// The song as a MUS score: MIDI channel 9 becomes MUS channel 15, the
// others 0-14 in order; ticks scaled to 140 per second at 120 beats a
// minute. notes receives the played notes.
std::vector<uint8_t> WriteMusFromMidi(const MidiSong& song, std::vector<MusNote>* notes);
// The MIDI channel the converter gives each MUS channel, in the order the
// score first uses them (-1 unused).
std::vector<int> ExpectedMidiChannels(const std::vector<uint8_t>& mus);
