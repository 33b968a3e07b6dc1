// bench_rename.cpp - times the lump directory editor on a PWAD of 3,000
// lumps of the game file (the lumps after its levels): reading the work
// file and listing it, every lump copied to the new order, and the save
// over the work file with its backup.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/lumps.h"
#include "core/wad.h"
#include "core/wadread.h"
#include "lumps/lumprename.h"
#include "platform/headless.h"

namespace {

// A PWAD of count lumps of the game file from entry first; its path.
std::string WritePwad(const char* game, int first, int count, const std::string& path)
{
    FILE* in = fopen(game, "rb");
    WadDirectory read;
    if (!in || ReadWadDirectory(in, &read) != WAD_DIR_OK || (int)read.entries.size() < first + count)
        return "";
    const std::vector<WadDiskEntry>& entries = read.entries;
    FILE* out = fopen(path.c_str(), "wb");
    uint8_t zero[12] = {'P', 'W', 'A', 'D'};
    fwrite(zero, 1, 12, out);
    std::vector<WadDiskEntry> dir;
    int32_t offset = 12;
    for (int i = first; i < first + count; i++) {
        std::vector<uint8_t> bytes((size_t)entries[i].size);
        fseek(in, entries[i].offset, SEEK_SET);
        if (!bytes.empty() && fread(bytes.data(), 1, bytes.size(), in) != bytes.size())
            return "";
        fwrite(bytes.data(), 1, bytes.size(), out);
        WadDiskEntry e = entries[i];
        e.offset = offset;
        offset += e.size;
        dir.push_back(e);
    }
    fwrite(dir.data(), 16, dir.size(), out);
    int32_t n = count;
    fseek(out, 4, SEEK_SET);
    fwrite(&n, 4, 1, out);
    fwrite(&offset, 4, 1, out);
    fclose(out);
    fclose(in);
    return path;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* game = argc > 1 ? argv[1] : "/usr/share/games/doom/freedoom2.wad";
    HeadlessReset();
    char folder[] = "/tmp/vosk-bench-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    std::string path = WritePwad(game, 353, 3000, std::string(folder) + "/work.wad");
    if (path.empty())
        return 1;
    auto start = std::chrono::steady_clock::now();
    if (!LoadRenameWorkFile(nullptr, path.c_str()))
        return 1;
    std::vector<int32_t> rows((size_t)gRename.oldList.size());
    for (size_t i = 0; i < rows.size(); i++)
        rows[i] = (int32_t)i;
    CopyToNewList(nullptr, rows, 0);
    HeadlessAnswer("Save Status", 1);
    int saved = SaveRenamedWad(nullptr, path.c_str());
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    CloseRenameWorkFile();
    std::printf("directory editor, %zu lumps: open, copy all, save over itself: %.3f s (budget 1 s)\n", rows.size(),
                seconds);
    unlink(path.c_str());
    unlink((std::string(folder) + "/work.BAK").c_str());
    rmdir(folder);
    return saved && seconds < 1.0 ? 0 : 1;
}
