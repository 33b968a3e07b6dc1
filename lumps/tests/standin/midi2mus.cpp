// midi2mus.cpp - the tests' stand-in for the outside MIDI2MUS program: it
// takes "/t<ticks>" and a MIDI file path as two arguments, writes the MUS
// beside it (the path's extension changed to ".MUS") and answers 1, as the
// real program does on success. It writes its arguments to "midi2mus.args"
// in the current directory. A path containing "FAIL" answers 3 and writes
// nothing.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lumps/tests/music_fixture.h"

int main(int argc, char** argv)
{
    FILE* log = fopen("midi2mus.args", "w");
    for (int i = 1; log && i < argc; i++)
        fprintf(log, "%s\n", argv[i]);
    if (log)
        fclose(log);
    if (argc != 3 || strncmp(argv[1], "/t", 2) != 0)
        return 2;
    std::string path = argv[2];
    if (path.find("FAIL") != std::string::npos)
        return 3;
    FILE* in = fopen(path.c_str(), "rb");
    if (!in)
        return 4;
    std::vector<uint8_t> bytes;
    int c;
    while ((c = fgetc(in)) != EOF)
        bytes.push_back((uint8_t)c);
    fclose(in);
    MidiSong song;
    if (!ReadMidiSong(bytes, &song))
        return 5;
    std::vector<uint8_t> mus = WriteMusFromMidi(song, nullptr);
    size_t slash = path.rfind('/'), dot = path.rfind('.');
    std::string out =
        (dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path) + ".MUS";
    FILE* f = fopen(out.c_str(), "wb");
    if (!f || fwrite(mus.data(), 1, mus.size(), f) != mus.size())
        return 6;
    fclose(f);
    return 1;
}
