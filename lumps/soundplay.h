// soundplay.h - the game's sounds and music played from lumps and files:
// Doom sounds and WAV lumps as waves (an in-memory WAV image), MUS lumps
// converted to "TEMP.MID" and MIDI lumps and files through the MIDI
// player; the waveform a preview draws; and the conversion of a WAV (or a
// Doom sound) into a Doom sound lump for the lump import.
//
// DESIGN NOTES
// - No player reads past the lump it is given: a header that claims more
//   samples or a longer "data" chunk than the lump holds plays what is
//   there, or nothing.
// - A Doom sound holds its rate in 16 bits and the game's players refuse
//   rates above 45,000 Hz, so faster WAVs are refused by the conversion.
// - After a failed start of the MIDI player the next music request does
//   nothing (answers 2) and the one after tries again.
// - Music the program starts by itself (the title show, the screen savers,
//   a preview on selection) plays inside an AutoPlayScope. A song that does
//   not start there stops nobody with a box: the first such failure of the
//   run is written to the program's log (standard error) and shown on the
//   status line once a level is being edited; later ones pass silently. A
//   play the user asks for, outside any scope, reports its failure in the
//   "Play MIDI Open error %d" box.
// - A sound that finds no sound output is noted the same way, once a run,
//   whoever started it: the program's sounds and previews play on without
//   a box.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/wintypes.h"

// The format of the last sound prepared for playing; the preview prints it.
struct SoundInfo {
    uint16_t formatTag;
    int32_t rate;
    uint16_t channels;
    int32_t dataSize;
    uint16_t blockAlign;
    uint16_t bits;
};
extern SoundInfo gSoundInfo;
// The in-memory WAV image being played (empty when none) and whether a
// wave sound plays.
extern std::vector<uint8_t> gWavBuffer;
extern uint16_t gWavePlaying;
// Whether the last start of a song failed. Whether a song plays is asked of
// the player (MidiPlaying), not kept here: a song that ended by itself, or
// that the headless backend's reset stopped, is none to stop.
extern uint16_t gMidiOpenFailed;
// The error text the conversions return.
extern char gSoundErrorText[512];

// Marks the music started while it lives as the program's own.
struct AutoPlayScope {
    AutoPlayScope();
    ~AutoPlayScope();
    AutoPlayScope(const AutoPlayScope&) = delete;
    AutoPlayScope& operator=(const AutoPlayScope&) = delete;
};
// The notes of the run's first failed start of the program's own music and
// of its first sound without a sound output ("" none yet); whether the
// status line has shown each.
extern std::string gMusicFailureNote;
extern uint16_t gMusicFailureNoteShown;
extern std::string gSoundFailureNote;
extern uint16_t gSoundFailureNoteShown;
// Shows the notes not shown yet on the status line once a level is being
// edited (one line for both when the sound output is missing for both);
// the editing start calls it once the status bar shows the level.
void ShowPlaybackFailureNotes();
// A sound found no sound output (SoundOutputError says why): the first
// time in the run it is written to the program's log and noted for the
// status line.
void NoteSoundFailure();
// Forgets the notes, the scopes, a failed start and the wave image a test
// left playing, without a stop: the tests' set-up, after the headless
// backend's reset has stopped every sound and song.
void ResetMusicState();

void StopMusic();
void StopSound();
void StopAllSounds();

// A Doom sound lump (format 3, rate 2,000-45,000): 1 when it plays. With
// draw, its waveform goes into owner (or the sound icon when it fails).
int PlayDoomSoundLump(HWND owner, FILE* stream, int32_t offset, int32_t size, uint16_t draw);
// A WAV lump, or the WAV file path when offset is 0 and path is given.
int PlayWavLump(HWND owner, FILE* stream, const char* path, int32_t offset, int32_t size, uint16_t draw);
// A MIDI lump (copied into "TEMP.MID") or file: PlayMidiFile's result, 0
// when it is no MIDI.
int PlayMidiLump(HWND owner, FILE* stream, const char* path, int32_t offset, int32_t size);
// A MUS lump converted into "TEMP.MID": PlayMidiFile's result, 0 when it is
// no MUS or did not convert.
int PlayMusLump(HWND owner, FILE* stream, int32_t offset, int32_t size);
// 0 when playing (or not a MIDI file); 2 after a failed start; else the
// player's error code, after the "Play MIDI Open error %d" box (or, inside
// an AutoPlayScope, the note above).
int PlayMidiFile(HWND owner, const char* path);
// Why the last song PlayMidiFile was given makes no sound, in a few words
// ("no sound output"): the failed start's reason, also when the try after
// it was given up (answered 2); "" when it plays or was no MIDI file.
const char* MusicOutputError();
// The lump of the master directory by name: the player it hands over to.
int PlaySoundLumpByName(HWND owner, const char* name, uint16_t draw);
int PlayMusicLumpByName(HWND owner, const char* name);

// Draws the red waveform of the PCM samples (info's format, dataSize
// bytes, at most available) over window; 0 with the sound icon when it
// cannot (not PCM 8/16 bits mono/stereo, no whole sample).
int DrawWaveform(HWND window, const SoundInfo& info, const uint8_t* samples, int32_t available);
// 8/16-bit mono/stereo PCM reduced to unsigned 8-bit mono: a 16-bit sample
// s becomes (s + 32768) / 256, stereo keeps the first channel of 16-bit
// frames and averages 8-bit pairs.
std::vector<uint8_t> ReduceTo8BitMono(const uint8_t* data, int32_t length, int bits, int channels);

// The WAV image (size bytes) as a Doom sound lump in *doom; null, or the
// error text (gSoundErrorText).
const char* ConvertWavImage(const uint8_t* wav, int32_t size, std::vector<uint8_t>* doom);
// The WAV at inPos of in (header: its first 44 bytes) written as a Doom
// sound at out's position; *size in: the WAV's size, out: the bytes written.
const char* ConvertWavToDoomSound(FILE* out, FILE* in, const uint8_t header[44], int32_t inPos, int32_t* size);
// A WAV converted, or a Doom sound copied, from inPos of in to outPos of
// out; *size as above.
const char* WriteSoundAsDoomSound(int unused, FILE* out, int32_t outPos, FILE* in, int32_t inPos, int32_t* size);
