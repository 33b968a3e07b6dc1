// midi.h - playing standard MIDI files through the FluidSynth software
// synthesizer, out to the default ALSA device like the short sounds.
//
// DESIGN NOTES
// - One song plays at a time, asynchronously: MidiPlayFile returns once it
//   started. When it ends by itself the window given gets MM_MCINOTIFY
//   (wParam MCI_NOTIFY_SUCCESSFUL, lParam the song's device number),
//   watched by a timer of the caller's thread; MidiStop ends it silently.
// - The instruments come from the sound font gMidiSoundFont (Debian's
//   fluid-soundfont-gm). Without it, or without the synthesizer's output,
//   the song does not start and the call answers an error code.
// - The synthesizer's library (gMidiLibrary) is opened when the first song
//   plays, not at the program's start; without it no song starts
//   (MIDI_ERROR_NO_SYNTHESIZER), on the headless backend too.
// - The audio output is opened before the sound font is loaded, so that a
//   machine without a sound device refuses a song at once instead of after
//   reading the whole font.
// - The headless backend makes no sound: it checks the sound font like the
//   desktop, logs the song ("music", its path) and keeps the file's bytes
//   for the tests (HeadlessPlayedSongs); the song then plays until stopped.
//   HeadlessSetMidiOutput(0) makes it a machine without a sound device.
#pragma once
#include <string>
#include <vector>

#include "platform/wintypes.h"

constexpr UINT MM_MCINOTIFY = 0x3B9;
constexpr WPARAM MCI_NOTIFY_SUCCESSFUL = 1;
// Error codes of MidiPlayFile.
enum : int {
    MIDI_ERROR_NO_SOUNDFONT = 275,    // the sound font is missing or unreadable
    MIDI_ERROR_BAD_FILE = 277,        // not a MIDI file the synthesizer reads
    MIDI_ERROR_NO_OUTPUT = 278,       // no synthesizer or no audio output
    MIDI_ERROR_NO_SYNTHESIZER = 306,  // the synthesizer's library is not installed
};

// The sound font's path (default: Debian's General MIDI font).
extern std::string gMidiSoundFont;
// The synthesizer's library (default: FluidSynth's "libfluidsynth.so.3").
extern std::string gMidiLibrary;

// What an error code of MidiPlayFile means, in a few words ("no sound
// output"); "" for another code.
const char* MidiErrorText(int code);

// Starts the MIDI file at path; the window notify (may be null) is told
// when it ends. 0 when it plays, else an error code above.
int MidiPlayFile(HWND notify, const char* path);
// Stops the song (nothing when none plays).
void MidiStop();
// 1 while a song plays.
int MidiPlaying();

// The songs the headless backend was given since the last HeadlessReset:
// each MIDI file's bytes, in order.
const std::vector<std::vector<unsigned char>>& HeadlessPlayedSongs();
void ClearPlayedSongs();
// With present 0 the headless backend has no sound device: a song whose
// sound font is there answers MIDI_ERROR_NO_OUTPUT. HeadlessReset gives
// the device back.
void HeadlessSetMidiOutput(int present);
