// export_bench.cpp - times "&AUTO conversion" of every lump the export
// dialog lists for a game file (default filters) into one folder: pictures
// and flats as BMP, sounds as WAV, music as MIDI, the rest raw.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/controldefaults.h"
#include "common/controlsettings.h"
#include "common/gdires.h"
#include "common/programdir.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "lumps/lumpexportdlg.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/window.h"

int main(int argc, char** argv)
{
    static char path[260] = "/usr/share/games/doom/freedoom2.wad";
    if (argc < 3)
        return 2;
    std::snprintf(path, sizeof path, "%s", argv[1]);
    std::string folder = std::string(argv[2]) + "/";
    HeadlessReset();
    SetProgramDir("/tmp/");
    InitControlRecords();
    FillDoomDefaults();
    if (OpenWad(path, "IWAD", 0) != 0)
        return 1;
    WadEntry* playpal = FindLump(gMasterDir, "PLAYPAL", 0);
    FILE* in = fopen(path, "rb");
    if (!playpal || !in || fseek(in, playpal->offset, SEEK_SET) != 0 || fread(gGamePalette, 1, 768, in) != 768)
        return 1;
    fclose(in);
    std::memcpy(gWorkPalette, gGamePalette, 768);
    CreateFonts();
    CreateColorPensAndBrushes();
    FillExportLumpList(nullptr, 0, 0, 1);
    gExportSelection = gExportList;
    for (int i = 0; i < 16; i++)
        HeadlessAnswer("Not Valid Name", 1);
    auto start = std::chrono::steady_clock::now();
    ExportBatchToFolder(nullptr, EXPORT_AUTO, folder);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (getenv("BENCH_LOG"))
        std::printf("unused answers %d\n", HeadlessUnusedAnswers());
    std::printf("AUTO conversion of %zu lumps of %s: %.3f s\n", gExportSelection.size(), path, seconds);
    for (const HeadlessLogEntry& e : HeadlessLog())
        if (getenv("BENCH_LOG"))
            std::printf("%s: %s\n", e.kind.c_str(), e.caption.c_str());
    for (const std::string& failure : HeadlessFailures())
        std::printf("%s\n", failure.c_str());
    CloseWads('A', 1, 0);
    return HeadlessFailures().empty() ? 0 : 1;
}
