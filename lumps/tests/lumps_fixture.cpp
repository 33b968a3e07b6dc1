// lumps_fixture.cpp - set-up of the lump tools' tests.
#include "lumps/tests/lumps_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <utility>

#include "common/appstate.h"
#include "testsupport/playtest.h"
#include "testsupport/wadfixture.h"
#include "platform/gdi.h"
#include "lumps/lumpexportdlg.h"
#include "lumps/lumphooks.h"
#include "lumps/preview.h"
#include "lumps/soundplay.h"
#include "platform/midi.h"
#include "testsupport/playtest.h"

// Globals outlive a test within one run of the program, so what an earlier test may have changed
// is put back here. With a null iwad no game file is opened.
void ResetLumpsForTest(const char* iwad)
{
    ResetPicturesForTest();
    ResetMusicState();
    gMidiSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    InstallLumpHooks();
    if (iwad)
        OpenGameFile(iwad);
    SetUpPictureDisplay();
    // The pane's idle face starts at its first face in each test.
    gPreviewFaceCounter = 0;
    // The lump export dialog keeps its options and lists for the run: each
    // test starts with those of the program's start.
    gExportOptions = ExportOptions{};
    gExportPwadOption = 1;
    gExportList.clear();
    gExportSelection.clear();
    // Made once and then kept for the whole run. The colour has red in its lowest byte, so
    // 0x0000FF is red and not blue.
    if (!gRedPen)
        gRedPen = CreatePen(PS_SOLID, 1, 0x0000FF);
}

// Replaces what the file held. A path that cannot be opened is passed over without a word, so a
// test notices it by what it reads later.
void WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (f) {
        // An empty vector may have a null data pointer, so the write is left out; the file is
        // still created, with no bytes.
        if (!bytes.empty())
            fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
}

// A file that is missing and one that is empty both give an empty vector.
std::vector<uint8_t> ReadWhole(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    // An int, so that EOF stays distinct from a byte of 0xFF.
    int c;
    while (f && (c = fgetc(f)) != EOF)
        bytes.push_back((uint8_t)c);
    if (f)
        fclose(f);
    return bytes;
}

std::string TempFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::string path = MakeTempDir() + "/" + name;
    WriteWhole(path, bytes);
    return path;
}

// The caller owns the stream and closes it; the file behind it stays on disk.
FILE* StreamOf(const std::vector<uint8_t>& bytes) { return fopen(TempFile("lump.lmp", bytes).c_str(), "rb"); }

// The count goes into the header as given and is not taken from samples, so a test can build a
// sound whose header and data disagree.
std::vector<uint8_t> DoomSound(int rate, uint32_t count, const std::vector<uint8_t>& samples)
{
    std::vector<uint8_t> out;
    Put16(out, 3);
    Put16(out, rate);
    Put32(out, count);
    out.insert(out.end(), samples.begin(), samples.end());
    return out;
}

// chunkBefore goes in between the format and the data as raw bytes, so it has to bring its own
// chunk id and length.
std::vector<uint8_t> Wav(int rate, int bits, int channels, const std::vector<uint8_t>& data,
                         const std::vector<uint8_t>& chunkBefore)
{
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    // The RIFF length leaves out its own first eight bytes: 4 for "WAVE", 24 for the format chunk
    // and 8 for the data chunk's head make the 36.
    Put32(out, (uint32_t)(36 + chunkBefore.size() + data.size()));
    for (char c : std::string("WAVEfmt "))
        out.push_back((uint8_t)c);
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, channels);
    Put32(out, (uint32_t)rate);
    // Bytes per second, then bytes per sample frame: 11025 Hz, 16 bits and two channels give 44100
    // and 4.
    Put32(out, (uint32_t)(rate * channels * bits / 8));
    Put16(out, channels * bits / 8);
    Put16(out, bits);
    out.insert(out.end(), chunkBefore.begin(), chunkBefore.end());
    for (char c : std::string("data"))
        out.push_back((uint8_t)c);
    Put32(out, (uint32_t)data.size());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Returns what the command printed, errors included. *status is the raw value from pclose, to be
// taken apart with WIFEXITED and WEXITSTATUS, or -1 if no process started. In "a && b" the
// redirection covers just the last command.
std::string Run(const std::string& command, int* status)
{
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    char buffer[4096];
    size_t got;
    // Reads to the end of the output before pclose; a child still writing into a closed pipe would
    // be stopped early.
    while (p && (got = fread(buffer, 1, sizeof buffer, p)) > 0)
        out.append(buffer, got);
    *status = p ? pclose(p) : -1;
    return out;
}

// deutex's listing of the WAD's directory ("NAME size" per entry), read
// with freedoom2 as the main file it asks for.
std::string DeutexListing(const std::string& path)
{
    std::string deutex = "/usr/games/deutex";
    if (!std::filesystem::exists(deutex))
        return "missing";
    // deutex does not find its main file in a folder whose name has
    // capitals, as temporary folders may.
    std::string main = "/tmp/voskdeutex" + std::to_string(getpid());
    // The process id in the name keeps test programs that run at once apart. The folder serves
    // later calls too, so the link is made just once, as creating it again would throw.
    std::filesystem::create_directories(main);
    if (!std::filesystem::exists(main + "/doom2.wad"))
        std::filesystem::create_symlink(kFreedoom2, main + "/doom2.wad");
    int status;
    std::string out = Run(deutex + " -doom2 '" + main + "' -wadir '" + path + "'", &status);
    size_t start = out.find("Entry\t");
    if (status != 0 || start == std::string::npos)
        return "deutex failed:\n" + out;
    std::string listing;
    char name[16];
    long size;
    // Starts at the end of the heading line, and at each turn at is a line break with an entry
    // after it. At the last break out[at + 1] is the string's closing zero, which sscanf takes as
    // an empty text.
    for (size_t at = out.find('\n', start); at != std::string::npos; at = out.find('\n', at + 1))
        // One entry a line (a blank line would let the scan read the next).
        if (out[at + 1] != '\n' && sscanf(out.c_str() + at + 1, "%15s %ld", name, &size) == 2)
            listing += std::string(name) + " " + std::to_string(size) + "\n";
    return listing;
}

// A 35-tic timedemo of level played by port with iwad (and pwad): "" when
// it ran to its end, "missing" without the port.
std::string PlayWithPort(const std::string& port, const std::string& iwad, const std::string& pwad, const char* level)
{
    if (!std::filesystem::exists(port))
        return "missing";
    std::string folder = MakeTempDir() + "/";
    WriteDemo(folder + "demo.lmp", level);
    // An empty home folder keeps the user's own settings of the port out of the run.
    std::filesystem::create_directories(folder + "home");
    std::string command = "cd '" + folder + "' && env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME='" + folder +
                          "home' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 " + port + " -iwad '" + iwad +
                          "'" + (pwad.empty() ? "" : " -file '" + pwad + "'") + " -timedemo demo.lmp -nosound -nomusic";
    int status;
    // A port that hangs is ended after 60 seconds with status 124. Other exit codes are accepted
    // if the closing line was printed, and the search leaves out its first letter because the
    // ports differ in its case.
    std::string out = Run(command, &status);
    // dsda-doom ends a timedemo with "Timed 35 gametics in", status 0;
    // chocolate-doom with "timed 35 gametics in" through its error exit.
    if (WIFEXITED(status) && WEXITSTATUS(status) != 124 && out.find("imed 35 gametics in ") != std::string::npos)
        return "";
    // A long output is cut to its last 2000 characters, where the reason for a failure usually
    // stands.
    return port + " status " + std::to_string(status) + ":\n" + out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
}

std::vector<uint8_t> Bmp8(const std::vector<int>& pixels, int width, int height, const std::vector<uint8_t>& rgb)
{
    // Rows are padded to a multiple of four bytes: a width of 5 gives a stride of 8.
    const int stride = (width + 3) & ~3;
    std::vector<uint8_t> out;
    out.push_back('B'), out.push_back('M');
    Put32(out, (uint32_t)(54 + 1024 + stride * height));
    Put32(out, 0);
    Put32(out, 54 + 1024);
    Put32(out, 40);
    Put32(out, (uint32_t)width);
    Put32(out, (uint32_t)height);
    Put16(out, 1);
    Put16(out, 8);
    // The last six fields of the 40-byte header; the fifth is the number of colours used, 256, and
    // the others may be zero for an uncompressed picture.
    for (int i = 0; i < 6; ++i)
        Put32(out, i == 2 || i == 3 ? 0 : i == 4 ? 256 : 0);
    // BMP palettes store blue, green, red and a spare byte, while rgb holds red first.
    for (int i = 0; i < 256; ++i)
        out.insert(out.end(), {rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i], 0});
    // A positive height means that the bottom row comes first in the file.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const int p = pixels[(size_t)y * width + x];
            // A negative pixel stands for no colour and is written as index 251.
            out.push_back((uint8_t)(p < 0 ? 251 : p));
        }
        out.insert(out.end(), (size_t)(stride - width), 0);
    }
    return out;
}

std::vector<uint8_t> Pcx8(const std::vector<int>& pixels, int width, int height, const std::vector<uint8_t>& rgb)
{
    std::vector<uint8_t> out(128, 0);
    out[0] = 10, out[1] = 5, out[2] = 1, out[3] = 8;
    // Just the low bytes of the sizes are set, and the bytes per line are the width itself, so
    // pictures are limited to a width of 255 and a height of 256.
    out[8] = (uint8_t)(width - 1), out[10] = (uint8_t)(height - 1);
    out[65] = 1, out[66] = (uint8_t)width;
    // Each pixel is a run of one: 193 is the run mark 192 plus a length of 1. Values of 192 and
    // above then cannot be mistaken for run marks.
    for (int p : pixels)
        out.insert(out.end(), {(uint8_t)193, (uint8_t)p});
    // The byte 12 announces the palette, which takes the last 768 bytes of the file.
    out.push_back(12);
    out.insert(out.end(), rgb.begin(), rgb.end());
    return out;
}

// The lowest matching index wins when a colour occurs twice; -1 means that no entry matches
// exactly.
int PaletteIndexOf(const std::vector<uint8_t>& palette, int r, int g, int b)
{
    for (int i = 0; i < 256; ++i)
        if (palette[3 * i] == r && palette[3 * i + 1] == g && palette[3 * i + 2] == b)
            return i;
    return -1;
}

// Swaps the colours named in moved into entries 1, 2 and so on: {10, 20} exchanges 10 with 1 and
// 20 with 2. Entry 0 stays unless it is named. Swaps run in turn, so a low index may meet a colour
// already moved: {5, 1} ends with the old colour 5 at entry 2.
std::vector<uint8_t> PaletteWithColoursFirst(const std::vector<uint8_t>& palette, const std::vector<int>& moved)
{
    std::vector<uint8_t> out(palette.begin(), palette.begin() + 768);
    for (size_t k = 0; k < moved.size(); ++k)
        for (int c = 0; c < 3; ++c)
            std::swap(out[3 * (k + 1) + c], out[3 * (size_t)moved[k] + c]);
    return out;
}
