// musmidi.h - music conversions: MUS scores into standard MIDI files by the
// editor's own converter, and MIDI files into MUS by the outside program
// "MIDI2MUS.EXE" of the program directory.
//
// DESIGN NOTES
// - The converter reads no byte past the score it is given; a score that
//   ends without its end event, or an event type the format does not have,
//   is "Mus corrupted". Controller numbers the table does not know are
//   skipped, and values above 127 are written as 127, so the MIDI file
//   always holds valid data bytes.
// - MIDI2MUS gets its arguments as words of its own ("/t140", the path),
//   never through a shell. It names its output after its input with the
//   extension ".MUS"; a MIDI lump is handed to it as a copy in a folder of
//   its own, so no file of the user is written or removed on the way.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/wintypes.h"

// Error codes of the converter (0: none).
enum : int {
    MUS_NOT_MUS = 1,
    MUS_CANT_READ = 2,
    MUS_CANT_OPEN = 3,
    MUS_CANT_WRITE = 4,
    MUS_CORRUPTED = 5,
    MUS_TOO_MANY_CHANNELS = 6,
    MUS_NO_MEMORY = 7,
};

// Bytes per converted track buffer (128,000 at start).
extern int32_t gMusTrackBufferSize;

// The text of a converter code ("not a MUS file" ... "Not enough memory").
const char* MusErrorText(int code);
// Converts the MUS score in bytes into a MIDI file image in *midi with
// division ticks per quarter note; with runningStatusOff every event
// repeats its status byte. 0, or an error code (midi then empty).
int ConvertMusScore(const uint8_t* bytes, size_t size, int16_t division, int runningStatusOff,
                    std::vector<uint8_t>* midi);
// The MUS data at position of stream (size bytes) as a MIDI file at
// outputPath, written beside it and renamed over it when complete. A
// bufferSize above 0 replaces gMusTrackBufferSize. null, or the error text.
const char* ConvertMusToMidi(HWND owner, FILE* stream, int32_t position, int32_t size, const char* outputPath,
                             int unused, int32_t bufferSize, int runningStatusOff);
// The MIDI file image as a MUS image, through MIDI2MUS on a copy named
// after name; null, or the error text (after the message).
const char* ConvertMidiBytesToMus(HWND owner, const std::vector<uint8_t>& midi, const char* name,
                                  std::vector<uint8_t>* mus);
// The MUS image as a MIDI image with the division of the settings; null,
// or the error text.
const char* MusBytesToMidi(HWND owner, const std::vector<uint8_t>& mus, std::vector<uint8_t>* midi);
// Runs MIDI2MUS on the MIDI data at position of stream (size bytes) when
// stream is given, else on the file midiPath; the MUS is midiPath with the
// extension ".MUS" (its path copied into musPath, 260 bytes, when given).
// null when the MUS was made (MIDI2MUS answered 1); else the error text,
// after the message.
const char* ConvertMidiToMus(HWND owner, FILE* stream, int32_t position, int32_t size, const char* midiPath,
                             char* musPath);
