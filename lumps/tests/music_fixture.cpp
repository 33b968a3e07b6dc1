// music_fixture.cpp - MIDI reading and MUS writing for the tests.
#include "lumps/tests/music_fixture.h"

#include <algorithm>
#include <cstring>

namespace {

// Turns MIDI bytes into one event list ordered by time, turns such a list into a MUS score, and
// works out from a score which MIDI channels a converter should assign. The three steps chain:
// ReadMidiSong fills the song that WriteMusFromMidi takes, and the bytes that one returns are what
// ExpectedMidiChannels walks. No state is kept between calls. The last step expects a complete
// score, such as the writer makes.
uint32_t Be32(const uint8_t* p) { return (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

// Seven bits per byte, highest group first, with the top bit set on all but the last: 81 00 gives
// 1 * 128 + 0 = 128. Running into end, or a fourth byte that still asks for more, is a failure.
bool ReadVarLen(const std::vector<uint8_t>& b, size_t& at, size_t end, uint32_t* v)
{
    *v = 0;
    for (int i = 0; i < 4; i++) {
        if (at >= end)
            return false;
        uint8_t c = b[at++];
        *v = (*v << 7) | (c & 0x7F);
        if (!(c & 0x80))
            return true;
    }
    return false;
}

// MIDI channels 10-15 move down one to fill the place of channel 9, so 10 becomes 9 and 15 becomes
// 14.
int MusChannelOf(int midiChannel) { return midiChannel == 9 ? 15 : midiChannel < 9 ? midiChannel : midiChannel - 1; }

}  // namespace

// The song is cleared first; after a 0 it may still hold the events read before the bad spot.
int ReadMidiSong(const std::vector<uint8_t>& b, MidiSong* song)
{
    *song = MidiSong{};
    if (b.size() < 14 || memcmp(b.data(), "MThd", 4) != 0)
        return 0;
    song->format = b[8] << 8 | b[9];
    song->trackCount = b[10] << 8 | b[11];
    song->division = b[12] << 8 | b[13];
    // The first track is found through the header's own length field; the usual 6 puts it at 14.
    size_t at = 8 + Be32(&b[4]);
    for (int t = 0; t < song->trackCount; t++) {
        if (at + 8 > b.size() || memcmp(&b[at], "MTrk", 4) != 0)
            return 0;
        size_t end = at + 8 + Be32(&b[at + 4]);
        at += 8;
        if (end > b.size())
            return 0;
        // Time and running status start afresh in each track, since every track counts from the
        // song's start.
        uint32_t tick = 0;
        uint8_t running = 0;
        while (at < end) {
            uint32_t delta;
            if (!ReadVarLen(b, at, end, &delta) || at >= end)
                return 0;
            tick += delta;
            // A byte below 0x80 is already data of an event that reuses the last status, so at
            // stays on it. After 90 3C 64, the bytes 0A 3C 00 are a delay of 10 and another 0x90
            // event.
            uint8_t status = b[at];
            if (status & 0x80)
                at++;
            else
                status = running;
            if (status == 0xFF) {
                uint8_t type = b[at++];
                uint32_t length;
                if (!ReadVarLen(b, at, end, &length))
                    return 0;
                // The contents are skipped and only the type is kept. Tempo changes are thus lost
                // to the writer, which scales by the division alone.
                at += length;
                song->events.push_back(MidiEvent{tick, 0xFF, type, 0});
                running = 0;
                continue;
            }
            if (status == 0xF0 || status == 0xF7) {
                uint32_t length;
                if (!ReadVarLen(b, at, end, &length))
                    return 0;
                // No event is stored, but the delay before it has already been added to tick, so
                // later events keep their time.
                at += length;
                running = 0;
                continue;
            }
            if (!(status & 0x80))
                return 0;
            running = status;
            int kind = status & 0xF0;
            // Program change and channel pressure carry one data byte, the other channel events
            // two.
            int n = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
            if (at + (size_t)n > end)
                return 0;
            MidiEvent e{tick, status, b[at], n == 2 ? b[at + 1] : (uint8_t)0};
            at += (size_t)n;
            song->events.push_back(e);
        }
        at = end;
    }
    // Events of equal tick must keep their track and file order, or a release written before a new
    // strike of the same note could end up after it.
    std::stable_sort(song->events.begin(), song->events.end(),
                     [](const MidiEvent& a, const MidiEvent& c) { return a.tick < c.tick; });
    return 1;
}

std::vector<uint8_t> WriteMusFromMidi(const MidiSong& song, std::vector<MusNote>* notes)
{
    std::vector<uint8_t> score;
    std::vector<int> instruments;
    int lastVelocity[16];
    // No velocity equals -1, so the first note on each channel always writes its own.
    std::fill(lastVelocity, lastVelocity + 16, -1);
    bool used[16] = {};
    uint32_t lastTick = 0;
    size_t lastEvent = (size_t)-1;  // the event byte that carries the delay
    // 70 MUS ticks to a quarter note, rounded to the nearest: at division 96, tick 1 is 0.73 and
    // becomes 1. Scaling absolute ticks keeps rounding errors from adding up.
    auto musTick = [&](uint32_t tick) {
        return (uint32_t)(((uint64_t)tick * 70 + (uint64_t)song.division / 2) / (uint64_t)std::max(song.division, 1));
    };
    // MUS puts a delay after the event it follows, so the previous event's byte gets its top bit
    // only now, and the delay bytes land behind that event's data. A delay of 200 is written as 81
    // 48. Ticks must not go backwards.
    auto startEvent = [&](uint32_t tick, int type, int channel) {
        if (lastEvent != (size_t)-1 && tick > lastTick) {
            score[lastEvent] |= 0x80;
            uint32_t delay = tick - lastTick;
            uint8_t groups[5];
            int n = 0;
            do {
                groups[n++] = delay & 0x7F;
                delay >>= 7;
            } while (delay);
            while (n > 0) {
                --n;
                score.push_back((uint8_t)(groups[n] | (n ? 0x80 : 0)));
            }
        }
        if (lastEvent == (size_t)-1 && tick > 0) {
            // A score starts at once; the first events wait on a silent
            // controller event of channel 0.
            score.push_back(0x80 | (4 << 4));
            score.push_back(3);
            score.push_back(127);
            used[0] = true;
            lastTick = 0;
            lastEvent = score.size() - 3;
            uint32_t delay = tick;
            uint8_t groups[5];
            int n = 0;
            do {
                groups[n++] = delay & 0x7F;
                delay >>= 7;
            } while (delay);
            while (n > 0) {
                --n;
                score.push_back((uint8_t)(groups[n] | (n ? 0x80 : 0)));
            }
        }
        lastTick = tick;
        lastEvent = score.size();
        score.push_back((uint8_t)(type << 4 | channel));
    };
    for (const MidiEvent& e : song.events) {
        if (e.status == 0xFF)
            continue;
        int kind = e.status & 0xF0, channel = MusChannelOf(e.status & 15);
        uint32_t tick = musTick(e.tick);
        // A note-on with velocity 0 is MIDI's other way to release a note and falls to the branch
        // below.
        if (kind == 0x90 && e.data2 > 0) {
            startEvent(tick, 1, channel);
            used[channel] = true;
            // The velocity byte is written only when it changes, announced by the note's top bit:
            // note 60 at 100 is BC 64, and the same note again just 3C.
            if (lastVelocity[channel] != e.data2) {
                score.push_back((uint8_t)(e.data1 | 0x80));
                score.push_back(e.data2);
                lastVelocity[channel] = e.data2;
            } else {
                score.push_back(e.data1);
            }
            if (notes)
                notes->push_back(MusNote{tick, channel, e.data1, e.data2});
        } else if (kind == 0x80 || kind == 0x90) {
            startEvent(tick, 0, channel);
            used[channel] = true;
            score.push_back(e.data1);
        } else if (kind == 0xE0) {
            startEvent(tick, 2, channel);
            used[channel] = true;
            // The 14-bit bend loses its low 6 bits: the centre, 8192, becomes 128.
            score.push_back((uint8_t)(((e.data2 << 7) | e.data1) >> 6));
        } else if (kind == 0xC0) {
            startEvent(tick, 4, channel);
            used[channel] = true;
            score.push_back(0);
            score.push_back(e.data1);
            // The header lists each instrument once, in order of first use.
            if (std::find(instruments.begin(), instruments.end(), e.data1) == instruments.end())
                instruments.push_back(e.data1);
        } else if (kind == 0xB0) {
            // Pairs of MIDI controller and MUS number. Those below become system events, which
            // carry the number without a value; a controller in neither table writes no event.
            static const int kControls[][2] = {{0, 1},  {1, 2},  {7, 3},  {10, 4}, {11, 5},
                                               {91, 6}, {93, 7}, {64, 8}, {67, 9}};
            static const int kSystem[][2] = {{120, 10}, {123, 11}, {126, 12}, {127, 13}, {121, 14}};
            bool done = false;
            for (const auto& c : kControls)
                if (c[0] == e.data1) {
                    startEvent(tick, 4, channel);
                    score.push_back((uint8_t)c[1]);
                    score.push_back(e.data2);
                    done = true;
                }
            for (const auto& c : kSystem)
                if (!done && c[0] == e.data1) {
                    startEvent(tick, 3, channel);
                    score.push_back((uint8_t)c[1]);
                }
            used[channel] = true;
        }
    }
    // The score's end.
    uint32_t endTick = lastTick;
    // The end shares the last event's tick, so no delay precedes it; an empty song gives the
    // single byte 0x60.
    startEvent(endTick, 6, 0);
    int primary = 0;
    for (int c = 0; c < 15; c++)
        primary += used[c];
    std::vector<uint8_t> mus = {'M', 'U', 'S', 0x1A};
    auto put16 = [&](int v) {
        mus.push_back((uint8_t)v);
        mus.push_back((uint8_t)(v >> 8));
    };
    put16((int)std::min<size_t>(score.size(), 65535));
    // The score starts after the 16-byte header and two bytes per instrument: three instruments
    // put it at 22.
    put16(16 + 2 * (int)instruments.size());
    put16(primary);
    put16(0);
    put16((int)instruments.size());
    put16(0);
    for (int i : instruments)
        put16(i);
    mus.insert(mus.end(), score.begin(), score.end());
    return mus;
}

std::vector<int> ExpectedMidiChannels(const std::vector<uint8_t>& mus)
{
    std::vector<int> map(16, -1);
    size_t at = (size_t)(mus[6] | mus[7] << 8);
    while (at < mus.size()) {
        uint8_t event = mus[at++];
        int type = (event >> 4) & 7, ch = event & 15;
        if (type == 6)
            break;
        // A channel is assigned at its first event of whatever type. Channels 3, 15, 0 in that
        // order get 0, 9 and 1: the search for the highest leaves out 15, so its 9 does not push
        // the others up.
        if (map[(size_t)ch] < 0) {
            int next = 0;
            if (ch == 15) {
                next = 9;
            } else {
                int highest = -1;
                for (int c = 0; c < 15; c++)
                    highest = std::max(highest, map[(size_t)c]);
                next = highest + 1 == 9 ? 10 : highest + 1;
            }
            map[(size_t)ch] = next;
        }
        // Data bytes after the event byte: two for a controller, or for a note whose top bit
        // announces a velocity, otherwise one.
        int n = type == 4 ? 2 : type == 6 ? 0 : 1;
        if (type == 1 && (mus[at] & 0x80))
            n = 2;
        at += (size_t)n;
        if (event & 0x80)
            while (at < mus.size() && (mus[at++] & 0x80)) { }
    }
    return map;
}
