// musmidi.cpp - MUS to MIDI by the editor's converter, MIDI to MUS by
// MIDI2MUS.
#include "lumps/musmidi.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/controlsettings.h"
#include "common/messages.h"
#include "common/programdir.h"
#include "core/lumpread.h"
#include "core/savefile.h"
#include "platform/lebytes.h"
#include "lumps/pathnames.h"
#include "platform/process.h"

int32_t gMusTrackBufferSize = 128000;

namespace {

// MIDI controller of each MUS controller number 1-14 (0 is the instrument).
const uint8_t kMusControllers[15] = {0, 0, 1, 7, 10, 11, 91, 93, 64, 67, 120, 123, 126, 127, 121};

const char kTempoName[] = "Voskmar wrk midi file ";
const char kTrackName[] = "Vosk MUS-MID work file  v1.01";
static_assert(sizeof kTempoName - 1 == 22 && sizeof kTrackName - 1 == 29, "the meta texts have fixed lengths");

struct Track {
    std::vector<uint8_t> bytes;
    uint8_t velocity = 64;
    uint32_t delta = 0;
    uint8_t lastStatus = 0;
};

struct Converter {
    int8_t channelMap[16];
    int8_t trackOfChannel[16];
    Track tracks[16];
    int trackCount = 0;
    bool error = false;
    bool runningOff = false;
    size_t limit = 0;

    void Put(int track, uint8_t b)
    {
        if (error || track < 0 || track > 15 || tracks[track].bytes.size() >= limit) {
            error = true;
            return;
        }
        tracks[track].bytes.push_back(b);
    }
    void PutDelta(int track, uint32_t v)
    {
        uint8_t groups[5];
        int n = 0;
        do {
            groups[n++] = v & 0x7F;
            v >>= 7;
        } while (v);
        while (n > 0) {
            --n;
            Put(track, (uint8_t)(groups[n] | (n ? 0x80 : 0)));
        }
    }
    void PutStatus(int track, uint8_t status)
    {
        if (track < 0 || track > 15) {
            error = true;
            return;
        }
        if (runningOff || tracks[track].lastStatus != status)
            Put(track, status);
        tracks[track].lastStatus = status;
    }
    // One above the highest MIDI channel of MUS channels 0-14; 9 belongs
    // to the percussion of MUS channel 15.
    int NextFreeChannel() const
    {
        int highest = -1;
        for (int c = 0; c < 15; c++)
            if (channelMap[c] > highest)
                highest = channelMap[c];
        int next = highest + 1;
        return next == 9 ? 10 : next;
    }
};

uint8_t Data(int value) { return (uint8_t)(value > 127 ? 127 : value); }

void PutBe32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back((uint8_t)(v >> shift));
}

void PutBytes(std::vector<uint8_t>& out, const char* text, size_t n) { out.insert(out.end(), text, text + n); }

// Runs MIDI2MUS on input; *produced: the MUS it writes. null when it
// answered success (exit code 1) and the MUS is there.
const char* RunMidi2Mus(HWND owner, const char* input, std::string* produced)
{
    std::vector<std::string> argv = {ProgramFilePath("MIDI2MUS.EXE"), "/t" + std::to_string(gMidi2MusTicks), input};
    int code = RunProgramArgs(owner, gProgramDir.c_str(), argv, SW_MINIMIZE, RUN_WAIT);
    *produced = ChangeExtension(input, ".MUS");
    if (code == RUN_NOT_STARTED)
        return "Error starting Midi2Mus";
    if (code != 1 || access(produced->c_str(), F_OK) != 0) {
        InfoBox(owner, "Error code %d converting\nMidi2Mus possibly could not convert this file\nVerify conversion",
                code);
        return "Midi2Mus could not convert this file";
    }
    return nullptr;
}

}  // namespace

const char* MusErrorText(int code)
{
    switch (code) {
    case MUS_NOT_MUS: return "not a MUS file";
    case MUS_CANT_READ: return "Can't open for read";
    case MUS_CANT_OPEN: return "Can't open file.";
    case MUS_CANT_WRITE: return "Can't write file";
    case MUS_CORRUPTED: return "Mus corrupted";
    case MUS_TOO_MANY_CHANNELS: return "Mus contains more than 16 channels";
    case MUS_NO_MEMORY: return "Not enough memory";
    default: return nullptr;
    }
}

namespace {

// The score's bytes, read one at a time: running out of bytes before the
// score's end event means the score is damaged.
struct ScoreReader {
    const uint8_t* bytes;
    size_t size;
    size_t at;

    bool Next(int* value)
    {
        if (at >= size)
            return false;
        *value = bytes[at++];
        return true;
    }
};

// The MIDI channel and track of MUS channel musChannel; its first event
// gives it the next free MIDI channel (MUS channel 15: percussion channel
// 9) and the next track. false when there are no more.
bool ChannelOfMusChannel(Converter& cv, int musChannel, int* channel, int* track)
{
    if (cv.channelMap[musChannel] < 0) {
        int assigned = musChannel == 15 ? 9 : cv.NextFreeChannel();
        cv.channelMap[musChannel] = (int8_t)assigned;
        if (assigned > 15 || cv.trackCount >= 16)
            return false;
        cv.trackOfChannel[assigned] = (int8_t)cv.trackCount++;
    }
    *channel = cv.channelMap[musChannel];
    *track = cv.trackOfChannel[*channel];
    return true;
}

// Reads the data bytes of an event of the type: a for types 0-4, b for
// type 4, and the new velocity after a played note with bit 7 of a set.
// false when the score ends inside the event.
bool ReadEventData(ScoreReader& in, Converter& cv, int type, int track, int* a, int* b)
{
    if (type <= 4 && !in.Next(a))
        return false;
    if (type == 4 && !in.Next(b))
        return false;
    if (type == 1 && (*a & 0x80)) {
        int velocity;
        if (!in.Next(&velocity))
            return false;
        cv.tracks[track].velocity = Data(velocity);
    }
    return true;
}

// Writes one MUS event as its MIDI event, after the time since the track's
// last event.
void PutEvent(Converter& cv, int track, int channel, int type, int a, int b, int primary)
{
    if (track < 0 || track > 15) {
        cv.error = true;
        return;
    }
    Track& t = cv.tracks[track];
    cv.PutDelta(track, t.delta);
    t.delta = 0;
    switch (type) {
    case 0:
        cv.PutStatus(track, (uint8_t)(0x90 + channel));
        cv.Put(track, (uint8_t)(a & 0x7F));
        cv.Put(track, 0);
        break;
    case 1:
        cv.PutStatus(track, (uint8_t)(0x90 + channel));
        cv.Put(track, (uint8_t)(a & 0x7F));
        cv.Put(track, t.velocity);
        break;
    case 2:
        cv.PutStatus(track, (uint8_t)(0xE0 + channel));
        cv.Put(track, (uint8_t)((a & 1) * 64));
        cv.Put(track, (uint8_t)(a / 2));
        break;
    case 3:
        cv.PutStatus(track, (uint8_t)(0xB0 + channel));
        cv.Put(track, kMusControllers[a]);
        cv.Put(track, a == 12 ? Data((primary + 1) & 0xFF) : 0);
        break;
    case 4:
        if (a == 0) {
            cv.PutStatus(track, (uint8_t)(0xC0 + channel));
            cv.Put(track, Data(b));
        } else {
            cv.PutStatus(track, (uint8_t)(0xB0 + channel));
            cv.Put(track, kMusControllers[a]);
            cv.Put(track, Data(b));
        }
        break;
    }
}

// Reads the delay after an event, seven bits a byte; false when the score
// ends inside it.
bool ReadDelay(ScoreReader& in, uint32_t* delay)
{
    *delay = 0;
    int d;
    do {
        if (!in.Next(&d))
            return false;
        *delay = (*delay << 7) | (uint32_t)(d & 0x7F);
    } while (d & 0x80);
    return true;
}

// Converts the events up to the score's end into cv's tracks; 0, or the
// MUS_ code of a damaged score (cv.error: the tracks overflowed).
int ConvertEvents(ScoreReader& in, Converter& cv, int primary)
{
    int event;
    if (!in.Next(&event))
        return MUS_CORRUPTED;
    for (;;) {
        int type = (event >> 4) & 7;
        if (type == 6 || cv.error)
            return 0;
        if (type == 5 || type == 7)
            return MUS_CORRUPTED;
        int channel, track;
        if (!ChannelOfMusChannel(cv, event & 15, &channel, &track)) {
            cv.error = true;
            return 0;
        }
        int a = 0, b = 0;
        if (!ReadEventData(in, cv, type, track, &a, &b))
            return MUS_CORRUPTED;
        // An event for a controller MUS does not have is left out.
        if (!((type == 3 || type == 4) && a > 14))
            PutEvent(cv, track, channel, type, a, b, primary);
        if (event & 0x80) {
            uint32_t delay;
            if (!ReadDelay(in, &delay))
                return MUS_CORRUPTED;
            for (int i = 0; i < cv.trackCount; i++)
                cv.tracks[i].delta += delay;
        }
        if (!in.Next(&event))
            return MUS_CORRUPTED;
    }
}

// The MIDI file: its header, the tempo track and one track per channel.
void WriteMidiFile(const Converter& cv, int16_t division, std::vector<uint8_t>& out)
{
    PutBytes(out, "MThd\0\0\0\x06\0\x01", 10);
    out.push_back((uint8_t)((cv.trackCount + 1) >> 8));
    out.push_back((uint8_t)(cv.trackCount + 1));
    out.push_back((uint8_t)((uint16_t)division >> 8));
    out.push_back((uint8_t)division);
    PutBytes(out, "MTrk\0\0\0\x2B", 8);
    PutBytes(out, "\0\xFF\x02\x16", 4);
    PutBytes(out, kTempoName, 22);
    PutBytes(out, "\0\xFF\x59\x02\0\0", 6);
    PutBytes(out, "\0\xFF\x51\x03\x09\xA3\x1A", 7);
    PutBytes(out, "\0\xFF\x2F\0", 4);
    for (int i = 0; i < cv.trackCount; i++) {
        const std::vector<uint8_t>& body = cv.tracks[i].bytes;
        PutBytes(out, "MTrk", 4);
        PutBe32(out, (uint32_t)body.size() + 4 + (i == 0 ? 33 : 0));
        if (i == 0) {
            PutBytes(out, "\0\xFF\x03\x1D", 4);
            PutBytes(out, kTrackName, 29);
        }
        out.insert(out.end(), body.begin(), body.end());
        PutBytes(out, "\0\xFF\x2F\0", 4);
    }
}

}  // namespace

int ConvertMusScore(const uint8_t* bytes, size_t size, int16_t division, int runningStatusOff,
                    std::vector<uint8_t>* midi)
{
    midi->clear();
    if (!bytes || size < 16)
        return MUS_CANT_READ;
    if (memcmp(bytes, "MUS\x1a", 4) != 0)
        return MUS_NOT_MUS;
    size_t at = LeU16(bytes + 6);
    int primary = LeU16(bytes + 8);
    if (at > size)
        return MUS_CORRUPTED;
    if (primary > 15)
        return MUS_TOO_MANY_CHANNELS;

    Converter cv;
    memset(cv.channelMap, -1, sizeof cv.channelMap);
    memset(cv.trackOfChannel, -1, sizeof cv.trackOfChannel);
    cv.runningOff = runningStatusOff != 0;
    cv.limit = (size_t)std::max<int32_t>(gMusTrackBufferSize, 1);
    ScoreReader in{bytes, size, at};
    if (int result = ConvertEvents(in, cv, primary))
        return result;
    if (cv.error)
        return MUS_NOT_MUS;
    WriteMidiFile(cv, division, *midi);
    return 0;
}

const char* ConvertMusToMidi(HWND owner, FILE* stream, int32_t position, int32_t size, const char* outputPath,
                             int unused, int32_t bufferSize, int runningStatusOff)
{
    if (!outputPath || !outputPath[0])
        return MusErrorText(MUS_CANT_OPEN);
    if (bufferSize > 0)
        gMusTrackBufferSize = bufferSize;
    // A failure is the caller's to tell, in the words of the answer.
    std::vector<uint8_t> mus;
    if (size < 16 || !ReadLumpInto(stream, position, size, &mus, LUMP_READ_QUIET))
        return MusErrorText(MUS_CANT_READ);
    std::vector<uint8_t> midi;
    int code = ConvertMusScore(mus.data(), mus.size(), gMidiDivision, runningStatusOff, &midi);
    if (code)
        return MusErrorText(code);
    if (!WriteFileSafely(outputPath, midi))
        return MusErrorText(MUS_CANT_WRITE);
    return nullptr;
}

const char* ConvertMidiBytesToMus(HWND owner, const std::vector<uint8_t>& midi, const char* name,
                                  std::vector<uint8_t>* mus)
{
    mus->clear();
    // The copy MIDI2MUS reads, and the MUS it writes beside it, stay in a
    // folder of the editor's own.
    std::string pattern = gProgramDir + ".vosk-midi-XXXXXX";
    std::vector<char> folder(pattern.begin(), pattern.end());
    folder.push_back(0);
    if (!mkdtemp(folder.data()))
        return "Can't open for writing";
    std::string base = name && name[0] ? BaseNameOf(name) : std::string("MIDI");
    std::string input = std::string(folder.data()) + "/" + ChangeExtension(base, ".tmp");
    const char* failure = nullptr;
    std::string produced;
    if (!WriteFileSafely(input.c_str(), midi)) {
        failure = "Can't open for writing";
    } else {
        failure = RunMidi2Mus(owner, input.c_str(), &produced);
        if (!failure) {
            FILE* f = fopen(produced.c_str(), "rb");
            uint8_t buffer[65536];
            size_t n;
            while (f && (n = fread(buffer, 1, sizeof buffer, f)) > 0)
                mus->insert(mus->end(), buffer, buffer + n);
            if (f)
                fclose(f);
            if (mus->size() < 16 || memcmp(mus->data(), "MUS\x1a", 4) != 0) {
                mus->clear();
                failure = "Midi2Mus could not convert this file";
            }
        }
    }
    unlink(input.c_str());
    if (!produced.empty())
        unlink(produced.c_str());
    rmdir(folder.data());
    return failure;
}

const char* ConvertMidiToMus(HWND owner, FILE* stream, int32_t position, int32_t size, const char* midiPath,
                             char* musPath)
{
    if (!midiPath || !midiPath[0])
        return "Can't open for writing";
    std::string wanted = ChangeExtension(midiPath, ".MUS");
    const char* failure = nullptr;
    if (stream) {
        std::vector<uint8_t> midi, mus;
        if (size <= 0 || !ReadLumpInto(stream, position, size, &midi, LUMP_READ_QUIET))
            return "Can't open for writing";
        failure = ConvertMidiBytesToMus(owner, midi, midiPath, &mus);
        if (!failure && !WriteFileSafely(wanted.c_str(), mus))
            failure = "Can't write file";
    } else {
        if (HasExtension(midiPath, ".mus"))
            return "Input file name cannot end in .MUS";
        std::string produced;
        failure = RunMidi2Mus(owner, midiPath, &produced);
    }
    if (!failure && musPath)
        snprintf(musPath, 260, "%s", wanted.c_str());
    return failure;
}

const char* MusBytesToMidi(HWND owner, const std::vector<uint8_t>& mus, std::vector<uint8_t>* midi)
{
    int code = ConvertMusScore(mus.data(), mus.size(), gMidiDivision, 0, midi);
    return code ? MusErrorText(code) : nullptr;
}
