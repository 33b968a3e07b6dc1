// soundplay.cpp - sound and music playback, the waveform and the WAV to
// Doom sound conversion.
#include "lumps/soundplay.h"

#include <strings.h>

#include <cstdarg>

#include <algorithm>
#include <cstring>
#include <string>

#include "common/appstate.h"
#include "common/messages.h"
#include "common/programdir.h"
#include "platform/lebytes.h"
#include "core/lumpread.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "lumps/musmidi.h"
#include "mapview/statusbar.h"
#include "pictures/picboxes.h"
#include "platform/gdi.h"
#include "platform/midi.h"
#include "platform/sound.h"
#include "platform/window.h"

// Recognises Doom, WAV, MIDI and MUS data by its header bytes, plays it, draws waveforms and turns
// WAV images into Doom sounds. The by-name players look the lump up in the master directory, read
// its header and pass it to the player for its format. Lump sounds play from gWavBuffer, while
// embedded or converted songs go through TEMP.MID to PlayMidiFile. A sound that cannot start, or a
// song that fails inside an AutoPlayScope, leaves a note that waits until the status bar can show
// it. The converters return null on success or a message held in gSoundErrorText.
SoundInfo gSoundInfo;
// Holds the WAV image while an asynchronous sound may be playing. StopSound purges playback before
// emptying it, and that order must stay.
std::vector<uint8_t> gWavBuffer;
// Set once a start was attempted, even a failed one, and cleared by StopSound or ResetMusicState.
// Nothing here clears it when a sound ends by itself.
uint16_t gWavePlaying = 0;
// Works for one call: after a failed start the next PlayMidiFile clears it and returns 2 without
// trying, and the call after that tries again.
uint16_t gMidiOpenFailed = 0;
char gSoundErrorText[512];
// While this is not empty, later failures are not noted; ResetMusicState empties it.
std::string gMusicFailureNote;
uint16_t gMusicFailureNoteShown = 0;
std::string gSoundFailureNote;
uint16_t gSoundFailureNoteShown = 0;
// A counter rather than a flag, so that scopes can nest: leaving an inner one keeps the outer one
// in force.
static int gAutoPlayDepth = 0;
// Why the noted music and sound failed.
static std::string gMusicFailureReason, gSoundFailureReason;
// Why the last song given to the player is silent ("" when it plays).
static std::string gMusicSilence;

// While an object of this type lives, PlayMidiFile reports a failed start as a status note instead
// of an error box.
AutoPlayScope::AutoPlayScope() { gAutoPlayDepth++; }
AutoPlayScope::~AutoPlayScope() { gAutoPlayDepth--; }

void ShowPlaybackFailureNotes()
{
    const bool music = !gMusicFailureNote.empty() && !gMusicFailureNoteShown;
    const bool sound = !gSoundFailureNote.empty() && !gSoundFailureNoteShown;
    // Returning here leaves the shown flags at 0, so a note made before the status bar exists
    // stays pending for a later call.
    if ((!music && !sound) || gEditorState != 1 || !gStatusBar)
        return;
    // The reasons are compared, not the notes, because the notes differ in their opening words
    // even when the cause is the same.
    if (music && sound && gMusicFailureReason == gSoundFailureReason) {
        // Without a sound device both fail alike: one line for both.
        ShowStatusToolText(("No music and no sound: " + gSoundFailureReason).c_str());
        gMusicFailureNoteShown = gSoundFailureNoteShown = 1;
    } else if (music) {
        // With two different reasons pending, the music note goes first and the sound note waits
        // for the next call.
        ShowStatusToolText(gMusicFailureNote.c_str());
        gMusicFailureNoteShown = 1;
    } else {
        ShowStatusToolText(gSoundFailureNote.c_str());
        gSoundFailureNoteShown = 1;
    }
}

void NoteSoundFailure()
{
    // Only the first failure is kept, and a failure for which the output gives no error text
    // leaves no note.
    if (!gSoundFailureNote.empty() || !SoundOutputError()[0])
        return;
    gSoundFailureReason = SoundOutputError();
    gSoundFailureNote = "No sound: " + gSoundFailureReason;
    fprintf(stderr, "Voskmar: %s\n", gSoundFailureNote.c_str());
    ShowPlaybackFailureNotes();
}

// Emptying the notes is what allows the next failure to be noted and shown again. Neither
// PlaySound nor MidiStop is called here.
void ResetMusicState()
{
    gMusicFailureNote.clear();
    gMusicFailureNoteShown = 0;
    gSoundFailureNote.clear();
    gSoundFailureNoteShown = 0;
    gMusicFailureReason.clear();
    gSoundFailureReason.clear();
    gAutoPlayDepth = 0;
    gMidiOpenFailed = 0;
    gMusicSilence.clear();
    gWavBuffer.clear();
    gWavBuffer.shrink_to_fit();
    gWavePlaying = 0;
}

namespace {

// Reads exactly size bytes at offset. A sound plays as its line is chosen
// or its pane painted: a lump that cannot be read shows the sound icon
// instead of a box.
bool ReadAt(FILE* stream, int32_t offset, int32_t size, std::vector<uint8_t>* out)
{
    return ReadLumpInto(stream, offset, size, out, LUMP_READ_QUIET) == 1;
}

bool IsWavHeader(const uint8_t* h)
{
    // Reads 16 bytes, so callers must have at least that many. Bytes 4 to 7, the RIFF length, are
    // skipped. The format chunk must follow "WAVE" directly.
    return strncasecmp((const char*)h, "RIFF", 4) == 0 && strncasecmp((const char*)h + 8, "WAVEfmt ", 8) == 0;
}

bool IsMidiHeader(const uint8_t* h)
{
    // Accepts a plain MIDI file or one wrapped in RIFF, with case respected; it may look at the
    // first 16 bytes.
    return memcmp(h, "MThd", 4) == 0 || (memcmp(h, "RIFF", 4) == 0 && memcmp(h + 8, "RMIDdata", 8) == 0);
}

// The 44-byte header of an 8-bit mono PCM image.
void MakeWavHeader(uint8_t* h, int32_t rate, uint32_t dataLength, uint32_t riffLength)
{
    memcpy(h, "RIFF", 4);
    PutLe32(h + 4, riffLength);
    memcpy(h + 8, "WAVEfmt ", 8);
    PutLe32(h + 16, 16);
    PutLe16(h + 20, 1);
    PutLe16(h + 22, 1);
    PutLe32(h + 24, (uint32_t)rate);
    // Bytes per second equal the sample rate because a frame is one byte: 11025 Hz gives 11025.
    PutLe32(h + 28, (uint32_t)rate);
    PutLe16(h + 32, 1);
    PutLe16(h + 34, 8);
    memcpy(h + 36, "data", 4);
    PutLe32(h + 40, dataLength);
}

// Where the "data" chunk header lies in the image (36 when in place):
// searched at even offsets from the start below limit; -1 when missing.
int32_t FindDataChunk(const uint8_t* image, int32_t size, int32_t first, int32_t limit)
{
    // The usual place is tried first, whatever first and limit say; the 44 bytes cover the chunk's
    // name and length.
    if (size >= 44 && memcmp(image + 36, "data", 4) == 0)
        return 36;
    // Requiring at + 8 <= size lets callers read the length field behind the name without another
    // check.
    for (int32_t at = first; at < limit && at + 8 <= size; at += 2)
        if (memcmp(image + at, "data", 4) == 0)
            return at;
    return -1;
}

const char* SoundError(const char* format, ...) __attribute__((format(printf, 1, 2)));
const char* SoundError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Text beyond the buffer is cut off. The returned pointer is the shared buffer, so the next
    // error overwrites it.
    vsnprintf(gSoundErrorText, sizeof gSoundErrorText, format, args);
    va_end(args);
    return gSoundErrorText;
}

void SoundIcon(HWND window, uint16_t draw)
{
    if (draw && window)
        ShowSoundIcon(window);
}

// A song the program started by itself did not start: noted once a run.
void NoteAutoPlayFailure(int error)
{
    if (!gMusicFailureNote.empty())
        return;
    gMusicFailureReason = MidiErrorText(error);
    gMusicFailureNote = FormatText("No music: Play MIDI Open error %d (%s)", error, gMusicFailureReason.c_str());
    fprintf(stderr, "Voskmar: %s\n", gMusicFailureNote.c_str());
    ShowPlaybackFailureNotes();
}

}  // namespace

void StopMusic()
{
    if (MidiPlaying()) {
        MidiStop();
        Sleep(50);
    }
}

void StopSound()
{
    // A filled buffer means a sound played from memory; otherwise gWavePlaying may stand for a
    // file played by PlayWavLump, which needs the purge but has no buffer to free.
    if (!gWavBuffer.empty()) {
        PlaySound(nullptr, 0, SND_PURGE);
        Sleep(50);
        gWavBuffer.clear();
        gWavBuffer.shrink_to_fit();
    } else if (gWavePlaying) {
        PlaySound(nullptr, 0, SND_PURGE);
    }
    gWavePlaying = 0;
}

void StopAllSounds()
{
    StopMusic();
    StopSound();
}

// Returns 1 once the lump proves to be a readable Doom sound, even if the output refuses it; 0
// means it was not playable data.
int PlayDoomSoundLump(HWND owner, FILE* stream, int32_t offset, int32_t size, uint16_t draw)
{
    uint8_t head[8];
    std::vector<uint8_t> bytes;
    bool ok = size > 9 && ReadAt(stream, offset, 8, &bytes);
    if (ok) {
        memcpy(head, bytes.data(), 8);
        uint32_t rate = LeU16(head + 2), count = LeU32(head + 4);
        // The header is the number 3, the rate and the sample count. The count may be as large as
        // the whole lump here and is cut below: size 1000 with count 1000 passes, then length
        // becomes 992.
        ok = LeU16(head) == 3 && rate >= 2000 && rate <= 45000 && count >= 1 && count <= (uint32_t)size;
    }
    if (!ok) {
        SoundIcon(owner, draw);
        return 0;
    }
    int32_t rate = LeU16(head + 2);
    int32_t length = (int32_t)std::min<uint32_t>(LeU32(head + 4), (uint32_t)(size - 8));
    gSoundInfo = SoundInfo{1, rate, 1, length, 1, 8};
    // Must come before gWavBuffer is refilled, and because SND_NOSTOP does not interrupt a sound
    // that is still playing.
    StopSound();
    std::vector<uint8_t> samples;
    if (!ReadAt(stream, offset + 8, length, &samples)) {
        SoundIcon(owner, draw);
        return 0;
    }
    gWavBuffer.assign(44, 0);
    MakeWavHeader(gWavBuffer.data(), rate, (uint32_t)length, (uint32_t)size + 36);
    gWavBuffer.insert(gWavBuffer.end(), samples.begin(), samples.end());
    gWavePlaying = 1;
    if (!PlaySound(gWavBuffer.data(), gWavBuffer.size(), SND_ASYNC | SND_MEMORY | SND_NOSTOP))
        NoteSoundFailure();
    if (draw)
        DrawWaveform(owner, gSoundInfo, gWavBuffer.data() + 44, length);
    return 1;
}

int PlayWavLump(HWND owner, FILE* stream, const char* path, int32_t offset, int32_t size, uint16_t draw)
{
    std::vector<uint8_t> image;
    // The order matters: the header is examined only after the size check and the read have
    // succeeded.
    if (size < 51 || !ReadAt(stream, offset, size, &image) || !IsWavHeader(image.data())) {
        SoundIcon(owner, draw);
        return 0;
    }
    StopSound();
    const uint8_t* h = image.data();
    // These offsets assume the plain 44-byte layout. The data size taken from offset 40 is
    // provisional and is replaced once the data chunk is found.
    gSoundInfo = SoundInfo{LeU16(h + 20),          (int32_t)LeU32(h + 24), LeU16(h + 22),
                           (int32_t)LeU32(h + 40), LeU16(h + 32),          LeU16(h + 34)};
    int32_t at = FindDataChunk(h, size, 0, size - 44 + 1);
    // The chunk's length is bounded by the bytes behind its header.
    uint32_t length = at >= 0 ? LeU32(h + at + 4) : 0;
    // A length beyond the image is refused here, whereas ConvertWavImage cuts it to fit.
    if (at < 0 || length > (uint32_t)(size - at - 8)) {
        SoundIcon(owner, draw);
        return 0;
    }
    gSoundInfo.dataSize = (int32_t)length;
    // Offset 0 with a path is played straight from disk. gWavBuffer stays empty, and the icon is
    // shown instead of a waveform.
    if (offset == 0 && path && path[0]) {
        if (!PlaySoundFile(path, SND_ASYNC))
            NoteSoundFailure();
        gWavePlaying = 1;
        SoundIcon(owner, draw);
        return 1;
    }
    // The whole image moves, so the offset in at still holds, but the bytes must now be reached
    // through gWavBuffer.
    gWavBuffer = std::move(image);
    gWavePlaying = 1;
    if (!PlaySound(gWavBuffer.data(), gWavBuffer.size(), SND_ASYNC | SND_MEMORY))
        NoteSoundFailure();
    if (draw)
        DrawWaveform(owner, gSoundInfo, gWavBuffer.data() + at + 8, (int32_t)length);
    return 1;
}

int PlayMidiLump(HWND owner, FILE* stream, const char* path, int32_t offset, int32_t size)
{
    std::vector<uint8_t> head;
    if (size < 51 || !ReadAt(stream, offset, 16, &head) || !IsMidiHeader(head.data()))
        return 0;
    // Data at the start of a named file needs no temporary copy.
    if (offset == 0 && path && path[0])
        return PlayMidiFile(owner, path);
    std::vector<uint8_t> bytes;
    std::string temp = ProgramFilePath("TEMP.MID");
    if (!ReadAt(stream, offset, size, &bytes))
        return 0;
    FILE* f = fopen(temp.c_str(), "wb");
    if (!f)
        return 0;
    bool written = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that the file is closed even after a short write; it can also report
    // buffered data that failed to reach the disk.
    written = fclose(f) == 0 && written;
    return written ? PlayMidiFile(owner, temp.c_str()) : 0;
}

int PlayMusLump(HWND owner, FILE* stream, int32_t offset, int32_t size)
{
    std::vector<uint8_t> head;
    if (size < 20 || !ReadAt(stream, offset, 4, &head) || memcmp(head.data(), "MUS\x1a", 4) != 0)
        return 0;
    // The old song may be playing from TEMP.MID, so it is stopped before the conversion writes
    // that file again.
    StopAllSounds();
    std::string temp = ProgramFilePath("TEMP.MID");
    if (ConvertMusToMidi(owner, stream, offset, size, temp.c_str(), 89, 0, 0))
        return 0;
    return PlayMidiFile(owner, temp.c_str());
}

// Returns 0 when the song started, but also when the file is missing or not MIDI; 2 for a skipped
// call, otherwise the player's error number.
int PlayMidiFile(HWND owner, const char* path)
{
    StopSound();
    if (gMidiOpenFailed) {
        gMidiOpenFailed = 0;
        return 2;  // silent for the reason of the failed start
    }
    // Cleared only after the early return, so MusicOutputError still gives the reason when a call
    // is skipped.
    gMusicSilence.clear();
    FILE* f = path ? fopen(path, "rb") : nullptr;
    if (!f)
        return 0;
    fseek(f, 0, SEEK_END);
    long fileSize = ftell(f);
    uint8_t head[44] = {};
    bool midi = fileSize > 50 && fseek(f, 0, SEEK_SET) == 0 && fread(head, 1, 44, f) == 44 && IsMidiHeader(head);
    fclose(f);
    if (!midi)
        return 0;
    // Only the size is set; the other fields keep the values of the last sound.
    gSoundInfo.dataSize = (int32_t)fileSize;
    StopMusic();
    int error = MidiPlayFile(owner, path);
    if (error) {
        gMusicSilence = MidiErrorText(error)[0] ? MidiErrorText(error) : FormatText("Play MIDI Open error %d", error);
        if (gAutoPlayDepth > 0)
            NoteAutoPlayFailure(error);
        else
            ErrorBox(owner, "Play MIDI Open error %d\n", error);
        gMidiOpenFailed = 1;
        StopMusic();
        return error;
    }
    return 0;
}

// The pointer lasts only until gMusicSilence changes, so use or copy the text before starting
// another song.
const char* MusicOutputError() { return gMusicSilence.c_str(); }

int PlaySoundLumpByName(HWND owner, const char* name, uint16_t draw)
{
    WadEntry* e = FindLump(gMasterDir, name, 0);
    if (!e)
        return 0;
    WadSlot slot;
    if (!FetchWadSlot(&slot, e->ownerSlot))
        return 0;
    std::vector<uint8_t> head;
    if (e->size > 9 && ReadAt(slot.stream, e->offset, 8, &head)) {
        uint32_t rate = LeU16(&head[2]), count = LeU32(&head[4]);
        // The lowest rate by name is 6000 Hz, while PlayDoomSoundLump itself takes 2000 Hz and up.
        if (LeU16(&head[0]) == 3 && rate >= 6000 && rate <= 45000 && count >= 1 && count <= (uint32_t)e->size)
            return PlayDoomSoundLump(owner, slot.stream, e->offset, e->size, draw);
    }
    // The null path makes PlayWavLump play from memory whatever the offset is.
    if (e->size >= 51 && ReadAt(slot.stream, e->offset, 16, &head) && IsWavHeader(head.data()))
        return PlayWavLump(owner, slot.stream, nullptr, e->offset, e->size, draw);
    return 0;
}

int PlayMusicLumpByName(HWND owner, const char* name)
{
    WadEntry* e = FindLump(gMasterDir, name, 0);
    if (!e)
        return 0;
    WadSlot slot;
    if (!FetchWadSlot(&slot, e->ownerSlot))
        return 0;
    std::vector<uint8_t> head;
    if (e->size < 20 || !ReadAt(slot.stream, e->offset, 16, &head))
        return 0;
    if (memcmp(head.data(), "MUS\x1a", 4) == 0)
        return PlayMusLump(owner, slot.stream, e->offset, e->size);
    if (e->size >= 51 && IsMidiHeader(head.data()))
        return PlayMidiLump(owner, slot.stream, nullptr, e->offset, e->size);
    return 0;
}

// Callers pass only 8 or 16 bits and one or two channels; any bits value other than 8 is read as
// 16. Incomplete frames at the end are dropped.
std::vector<uint8_t> ReduceTo8BitMono(const uint8_t* data, int32_t length, int bits, int channels)
{
    std::vector<uint8_t> out;
    if (!data || length <= 0)
        return out;
    if (bits == 8 && channels == 1) {
        out.assign(data, data + length);
    } else if (bits == 8) {
        // Stereo pairs are averaged, rounding down: 100 and 201 give 150.
        for (int32_t i = 0; i + 1 < length; i += 2)
            out.push_back((uint8_t)((data[i] + data[i + 1]) / 2));
    } else {
        int32_t frame = 2 * channels;
        for (int32_t i = 0; i + frame <= length; i += frame) {
            // Only the first channel of a 16-bit frame is used. Signed samples become unsigned
            // bytes: -32768 gives 0, 0 gives 128 and 32767 gives 255.
            int16_t s = (int16_t)LeU16(data + i);
            out.push_back((uint8_t)((s + 32768) / 256));
        }
    }
    return out;
}

int DrawWaveform(HWND window, const SoundInfo& info, const uint8_t* samples, int32_t available)
{
    int32_t length = std::min(info.dataSize, available);
    bool pcm = info.formatTag == 1 && (info.bits == 8 || info.bits == 16) &&
               (info.channels == 1 || info.channels == 2) && length > 0;
    std::vector<uint8_t> mono =
        pcm ? ReduceTo8BitMono(samples, length, info.bits, info.channels) : std::vector<uint8_t>();
    // A sound of no whole sample has no waveform.
    if (mono.empty()) {
        if (window)
            ShowSoundIcon(window);
        return 0;
    }
    RECT r;
    if (!window || !GetClientRect(window, &r))
        return 0;
    int32_t count = (int32_t)mono.size();
    // Limits the line to fewer than 2000 points: 11025 samples give step 11 and 1002 points, while
    // 1500 samples keep step 1 and all 1500.
    int32_t step = std::max(count / 1000, 1);
    int32_t points = count / step;
    int width = r.right, height = r.bottom;
    std::vector<POINT> line;
    // Starts at mid height, where the 8-bit silence value 128 also lands.
    line.push_back(POINT{0, height / 2});
    for (int32_t p = 0; p < points; p++)
        line.push_back(
            POINT{(int)((int64_t)p * width / points), (int)((int64_t)mono[(size_t)(p * step)] * height / 256)});
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, gRedPen);
    Polyline(dc, line.data(), (int)line.size());
    // The old pen goes back before the context is released, so that gRedPen is no longer selected
    // in it.
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return 1;
}

// On an error doom stays empty, since it is cleared first and filled only after the last check.
const char* ConvertWavImage(const uint8_t* wav, int32_t size, std::vector<uint8_t>* doom)
{
    doom->clear();
    if (!wav || size < 44)
        return SoundError("WAV 'data' control missing");
    uint16_t format = LeU16(wav + 20), channels = LeU16(wav + 22), bits = LeU16(wav + 34);
    uint32_t rate = LeU32(wav + 24);
    if (format != 1 || (bits != 8 && bits != 16) || (channels != 1 && channels != 2))
        return SoundError("Type 1 (PCM), 8/16 bit .WAV files only\n\nType=%hd\nBits=%hd\nChannels=%hd\n\n%s%s",
                          (short)format, (short)bits, (short)channels,
                          format == 85  ? "Probably MPEG "
                          : format == 2 ? "Probably PCM "
                                        : "",
                          "Use Sound Recorder to convert");
    // A Doom sound keeps its rate in 16 bits, and the players take no more
    // than 45,000 Hz.
    if (rate > 45000)
        return SoundError("WAV rate %u Hz is above 45000 Hz:\nDoom sounds cannot play it", rate);
    int32_t room = size - 36;
    int32_t at = FindDataChunk(wav, size, 36, room - 8);
    if (at < 0)
        return SoundError("WAV 'data' control missing");
    // The chunk holds at most the bytes behind its header.
    int32_t behind = size - at - 8;
    int32_t length = (int32_t)LeU32(wav + at + 4);
    // A zero, negative or oversized length means all bytes behind the header: in a 1044-byte image
    // with the chunk at 36, a field of 0 or 5000 gives 1000.
    if (length < 1 || length > behind)
        length = behind;
    if (length < 1)
        return SoundError("Wave size <= 0 : %d", length);
    std::vector<uint8_t> mono = ReduceTo8BitMono(wav + at + 8, length, bits, channels);
    doom->resize(8);
    PutLe16(doom->data(), 3);
    PutLe16(doom->data() + 2, rate & 0xFFFF);
    // The count is in reduced samples, not WAV bytes: 4000 bytes of 16-bit stereo give 1000.
    PutLe32(doom->data() + 4, (uint32_t)mono.size());
    doom->insert(doom->end(), mono.begin(), mono.end());
    return nullptr;
}

// Writes at the current position of out, so the caller seeks first. On entry size is the WAV
// length; on success it becomes the Doom sound's length.
const char* ConvertWavToDoomSound(FILE* out, FILE* in, const uint8_t header[44], int32_t inPos, int32_t* size)
{
    std::vector<uint8_t> wav, doom;
    if (!ReadAt(in, inPos, *size, &wav))
        return SoundError("WAV 'data' control missing");
    // Overwrites the first 44 bytes, so the image must be at least that long;
    // WriteSoundAsDoomSound ensures this by its size check.
    if (header)
        memcpy(wav.data(), header, 44);
    const char* error = ConvertWavImage(wav.data(), (int32_t)wav.size(), &doom);
    if (error)
        return error;
    if (fwrite(doom.data(), 1, doom.size(), out) != doom.size())
        return SoundError("Can't write file");
    *size = (int32_t)doom.size();
    return nullptr;
}

const char* WriteSoundAsDoomSound(int unused, FILE* out, int32_t outPos, FILE* in, int32_t inPos, int32_t* size)
{
    if (!out || !in)
        return SoundError("Wav-to-Snd sound Files not open");
    if (!size || *size <= 45)
        return SoundError("size too small");
    std::vector<uint8_t> head;
    if (!ReadAt(in, inPos, 44, &head))
        return SoundError("Entry not sound?");
    // Done before the format is known because both the conversion and the plain copy write from
    // here.
    if (fseek(out, outPos, SEEK_SET) != 0)
        return SoundError("Can't write file");
    if (IsWavHeader(head.data()))
        return ConvertWavToDoomSound(out, in, head.data(), inPos, size);
    uint32_t rate = LeU16(&head[2]), count = LeU32(&head[4]);
    // A lump that is already a Doom sound is copied byte for byte, and size keeps its value.
    if (LeU16(&head[0]) == 3 && rate >= 6000 && rate <= 45000 && count <= (uint32_t)*size) {
        std::vector<uint8_t> bytes;
        if (!ReadAt(in, inPos, *size, &bytes) || fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size())
            return SoundError("Can't write file");
        return nullptr;
    }
    return SoundError("Entry not sound?");
}
