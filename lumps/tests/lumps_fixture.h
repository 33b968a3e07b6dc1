// lumps_fixture.h - set-up of the lump tools' tests: the picture set-up
// with a game file open as the main IWAD, files written and read whole.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "testsupport/picturefixture.h"

// ResetPicturesForTest, the display (palette, fonts, pens), the lump
// tools' hooks, and path opened as the main IWAD when given.
void ResetLumpsForTest(const char* iwad = nullptr);
void WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadWhole(const std::string& path);
// A file written into a fresh temporary folder; its path.
std::string TempFile(const std::string& name, const std::vector<uint8_t>& bytes);
// An open stream on bytes written to a temporary file (fclose it).
FILE* StreamOf(const std::vector<uint8_t>& bytes);
// An 8-bit BMP of the pixels (width x height, rows from the top; -1 as
// index 251) with the palette (768 bytes).
std::vector<uint8_t> Bmp8(const std::vector<int>& pixels, int width, int height, const std::vector<uint8_t>& rgb);
// An 8-bit PCX of the indexes with the palette: every byte written as a run
// of one.
std::vector<uint8_t> Pcx8(const std::vector<int>& pixels, int width, int height, const std::vector<uint8_t>& rgb);
// The first index of the colour in the palette; -1 when none.
int PaletteIndexOf(const std::vector<uint8_t>& palette, int r, int g, int b);
// The palette with the colours at the indexes moved swapped to 1, 2, ...:
// the game's colours in another order, as a paint program saves them.
std::vector<uint8_t> PaletteWithColoursFirst(const std::vector<uint8_t>& palette, const std::vector<int>& moved);
// A Doom sound lump.
std::vector<uint8_t> DoomSound(int rate, uint32_t count, const std::vector<uint8_t>& samples);
// A PCM WAV image (format 1) with an optional chunk before "data".
std::vector<uint8_t> Wav(int rate, int bits, int channels, const std::vector<uint8_t>& data,
                         const std::vector<uint8_t>& chunkBefore = {});
// The output of a shell command (stderr too) and its wait status.
std::string Run(const std::string& command, int* status);
// deutex's listing of the WAD's directory ("NAME size" per entry), read
// with freedoom2 as the main file it asks for; "missing" without deutex.
std::string DeutexListing(const std::string& path);
// A 35-tic timedemo of level played by port with iwad (and pwad): "" when
// it ran to its end, "missing" without the port.
std::string PlayWithPort(const std::string& port, const std::string& iwad, const std::string& pwad, const char* level);
