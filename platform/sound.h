// sound.h - short sounds: WAV files and raw PCM played from memory.
//
// One sound plays at a time; a new one stops the running one. On the
// desktop the sound goes to the default ALSA device (libasound, loaded when
// first needed; without it, or when the device does not open, nothing
// plays, the calls return 0 and SoundOutputError says why). The
// headless backend plays nothing and logs each sound ("sound", with the
// resource name when the bytes are a data resource of the program) and
// keeps each sound's samples and format for the tests (HeadlessPlayedSounds).
#pragma once
#include <cstddef>
#include <vector>

#include "platform/wintypes.h"

constexpr UINT SND_SYNC = 0x0000, SND_ASYNC = 0x0001, SND_NODEFAULT = 0x0002, SND_MEMORY = 0x0004, SND_LOOP = 0x0008,
               SND_NOSTOP = 0x0010, SND_PURGE = 0x0040;

// Plays a WAV file image (PCM, 8 or 16 bits, mono or stereo). SND_ASYNC
// returns at once; SND_SYNC returns when it ends; SND_NOSTOP refuses while
// another sound plays; wav null (or SND_PURGE) stops the running sound.
// Returns 1 when it plays (or stopped), 0 when the data is not a WAV this
// can play or there is no sound output.
int PlaySound(const void* wav, size_t size, UINT flags);

// Plays the WAV file at path as PlaySound plays its image; 0 when it
// cannot be read or played.
int PlaySoundFile(const char* path, UINT flags);

// Plays raw PCM samples: 8-bit unsigned or 16-bit signed little-endian,
// channels 1 or 2, at rate samples per second. name is only for the log.
int PlayPcm(const void* samples, size_t size, int bits, int channels, int rate, const char* name, UINT flags);

// Why the last PlaySound, PlaySoundFile or PlayPcm that returned 0 makes
// no sound ("no sound output"); "" when it played, or when what it was
// given is no sound it plays.
const char* SoundOutputError();

// Reads the format and the sample data of a WAV image; 1, or 0 when it is
// not a PCM WAV of 8 or 16 bits and 1 or 2 channels.
struct WavInfo {
    int bits = 0;
    int channels = 0;
    int rate = 0;
    const unsigned char* samples = nullptr;
    size_t size = 0;
};
int ReadWav(const void* wav, size_t size, WavInfo* info);

// What the headless backend played since the last HeadlessReset: each
// sound's samples as handed over, its format and rate, in order.
struct PlayedSound {
    std::vector<unsigned char> samples;
    int bits = 0;
    int channels = 0;
    int rate = 0;
};
const std::vector<PlayedSound>& HeadlessPlayedSounds();
void ClearPlayedSounds();
// With present 0 the headless backend has no sound device: every sound
// answers 0 with "no sound output" (and is not logged). HeadlessReset
// gives the device back.
void HeadlessSetSoundOutput(int present);
