// texgen_bench.cpp - times the picture-file texture generator making
// textures of every BMP in a folder (freedoom2's patches as deutex
// extracts them) into a new PWAD over freedoom2, in the game's colours as
// the editor reads them; and checks such a PWAD against the one deutex
// builds from the same files.
//   lumps_texgenbench FOLDER-OF-BMPS OUT.WAD [GAME.WAD]
//   lumps_texgenbench --compare OUT.WAD DEUTEX.WAD
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "common/controldefaults.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/msgdialog.h"
#include "common/programdir.h"
#include "core/fileio.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "core/wadread.h"
#include "lumps/preview.h"
#include "lumps/texgen.h"
#include "lumps/texgendlg.h"
#include "mapview/palette.h"
#include "pictures/piclumps.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/lebytes.h"
#include "platform/window.h"

namespace {

// The patches of a WAD file, by the names its PNAMES lists.
bool ReadPatches(const char* path, std::vector<uint8_t>* image, std::map<std::string, PictureColumns>* patches)
{
    WadDirectory dir;
    if (!ReadWholeFile(path, image) || ReadWadDirectoryImage(*image, &dir) != WAD_DIR_OK) {
        std::printf("%s could not be read\n", path);
        return false;
    }
    std::map<std::string, size_t> entries;
    for (size_t i = 0; i < dir.entries.size(); i++)
        if (dir.EntryInside(i))
            entries[Name8(dir.entries[i].name)] = i;
    const auto pnames = entries.find("PNAMES");
    if (pnames == entries.end()) {
        std::printf("%s has no PNAMES\n", path);
        return false;
    }
    const WadDiskEntry& list = dir.entries[pnames->second];
    const uint8_t* names = image->data() + list.offset;
    for (int32_t i = 0; list.size >= 4 && i < (int32_t)LeU32(names) && 4 + 8 * (i + 1) <= list.size; i++) {
        char name[9] = {};
        std::memcpy(name, names + 4 + 8 * i, 8);
        for (char& c : name)
            c = (char)toupper((unsigned char)c);
        const auto found = entries.find(name);
        PictureColumns pic{};
        if (found != entries.end() && OpenPictureColumns(image->data() + dir.entries[found->second].offset,
                                                         dir.entries[found->second].size, &pic))
            (*patches)[name] = pic;
    }
    return true;
}

// Every pixel of a picture (-1 where it has a hole).
std::vector<int> Pixels(const PictureColumns& pic)
{
    std::vector<int> pixels((size_t)pic.width * pic.height, -1);
    for (int x = 0; x < pic.width; x++)
        WalkPictureColumn(pic, x, [&](int row, const uint8_t* p, int length) {
            for (int i = 0; i < length && row + i < pic.height; i++)
                if (row + i >= 0)
                    pixels[(size_t)(row + i) * pic.width + x] = p[i];
        });
    return pixels;
}

// Each picture of deutex's file has its twin of the same size in ours,
// with the same colour wherever deutex's has a pixel (deutex's file holds
// holes where the pictures are of its own transparent colour).
int Compare(const char* ours, const char* deutex)
{
    std::vector<uint8_t> ourImage, deutexImage;
    std::map<std::string, PictureColumns> ourPictures, deutexPictures;
    if (!ReadPatches(ours, &ourImage, &ourPictures) || !ReadPatches(deutex, &deutexImage, &deutexPictures))
        return 1;
    int checked = 0, differing = 0;
    for (const auto& [name, theirs] : deutexPictures) {
        checked++;
        const auto found = ourPictures.find(name);
        if (found == ourPictures.end() || found->second.width != theirs.width ||
            found->second.height != theirs.height) {
            if (differing++ < 10)
                std::printf("%s: missing or of another size\n", name.c_str());
            continue;
        }
        const std::vector<int> a = Pixels(found->second), b = Pixels(theirs);
        size_t wrong = 0;
        for (size_t i = 0; i < a.size(); i++)
            wrong += b[i] >= 0 && a[i] != b[i];
        if (wrong && differing++ < 10)
            std::printf("%s: %zu pixels differ\n", name.c_str(), wrong);
    }
    std::printf("patches checked against deutex: %d, differing: %d\n", checked, differing);
    return checked > 0 && differing == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--compare")
        return Compare(argv[2], argv[3]);
    if (argc < 3) {
        std::printf("usage: lumps_texgenbench FOLDER-OF-BMPS OUT.WAD [GAME.WAD]\n"
                    "       lumps_texgenbench --compare OUT.WAD DEUTEX.WAD\n");
        return 2;
    }
    static char game[260] = "/usr/share/games/doom/freedoom2.wad";
    if (argc > 3)
        std::snprintf(game, sizeof game, "%s", argv[3]);
    HeadlessReset();
    SetProgramDir("/tmp/");
    InitControlRecords();
    FillDoomDefaults();
    RegisterMessageWindowClass(GetProgramInstance());
    WNDCLASS wc{};
    wc.lpfnWndProc = PreviewClassProc;
    wc.lpszClassName = "PreviewClass";
    RegisterClass(&wc);
    if (OpenWad(game, "IWAD", 0) != 0) {
        std::printf("%s could not be opened\n", game);
        return 1;
    }
    // The game's colours, as the editor takes them when the project opens.
    LoadDisplayPalette(nullptr, 0);
    std::vector<std::string> paths, names;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
        if (entry.path().extension() == ".bmp")
            paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    for (const std::string& p : paths)
        names.push_back(PatchNameFromPath(p.c_str()));
    TextureWorkLumps work;
    if (!LoadWorkTextureLumps(nullptr, &work))
        return 1;
    unlink(argv[2]);
    // The target dialog lists the output's folder.
    std::snprintf(gProject.pwadDir, sizeof gProject.pwadDir, "%s/",
                  std::filesystem::path(argv[2]).parent_path().string().c_str());
    char target[260] = {};
    HeadlessAnswerFile("Target PWAD", argv[2]);
    HeadlessAnswer("Create File?", 1);
    HeadlessAnswer("Saved Successfully", IDOK);
    // The processor time too: on a busy machine it moves less than the
    // time on the clock.
    auto cpu = [](bool system) {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        const timeval& t = system ? u.ru_stime : u.ru_utime;
        return t.tv_sec + t.tv_usec / 1e6;
    };
    auto faults = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return (long)u.ru_minflt;
    };
    const auto start = std::chrono::steady_clock::now();
    const double userStart = cpu(false), systemStart = cpu(true);
    const long faultsStart = faults();
    const int ok = WriteBmpTextureRows(nullptr, work, paths, names, names, 1, 1, target);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("BMP tool: %zu pictures into textures: %.3f s (user %.3f s, system %.3f s, %ld page faults)%s\n",
                paths.size(), seconds, cpu(false) - userStart, cpu(true) - systemStart, faults() - faultsStart,
                ok ? "" : " (failed)");
    CloseWads('A', 1, 0);
    return ok ? 0 : 1;
}
