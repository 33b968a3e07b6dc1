// palsave.cpp - writing the edited PLAYPAL and COLORMAP into a PWAD.
//
// The new file is written beside the target under a temporary name and
// renamed over it only when complete; the old file stays as the ".BAK"
// beside it. A target whose directory points outside the file is refused
// before anything is written.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/controlproject.h"
#include "common/messages.h"
#include "common/progress.h"
#include "core/fileio.h"
#include "core/levelsave.h"
#include "core/lumps.h"
#include "core/projectwads.h"
#include "core/wadchoosers.h"
#include "core/wadread.h"
#include "gfxedit/paleditor.h"
#include "gfxedit/palstate.h"

namespace {

struct OutEntry {
    int32_t offset, size;
    char name[8];
    const std::vector<uint8_t>* data;  // the new lump, or null to copy
    int32_t oldOffset;
};

void Put32(std::vector<uint8_t>& out, size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = (uint8_t)((uint32_t)v >> (8 * i));
}

}  // namespace

int WritePaletteLumps(HWND dlg, const char* path, int exists)
{
    std::vector<uint8_t> old;
    std::vector<OutEntry> entries;
    char magic[4] = {'P', 'W', 'A', 'D'};
    if (exists) {
        if (!ReadWholeFile(path, &old)) {
            ErrorBox(dlg, "Could not read\n%s", path);
            return 0;
        }
        if (old.size() < 12) {
            ErrorBox(dlg, "%s\nis not a WAD file", path);
            return 0;
        }
        memcpy(magic, old.data(), 4);
        WadDirectory dir;
        ReadWadDirectoryImage(old, &dir);
        if (!dir.DirectoryInside()) {
            ErrorBox(dlg, "%s\nhas a damaged directory; nothing was written", path);
            return 0;
        }
        for (size_t i = 0; i < dir.entries.size(); ++i) {
            const WadDiskEntry& d = dir.entries[i];
            OutEntry e{};
            e.oldOffset = d.offset;
            e.size = d.size;
            memcpy(e.name, d.name, 8);
            if (gSavePlaypal && LumpNamesEqual(e.name, "PLAYPAL"))
                e.data = &gPlaypalData;
            else if (gSaveColormap && LumpNamesEqual(e.name, "COLORMAP"))
                e.data = &gColormapData;
            else if (!dir.EntryInside(i)) {
                ErrorBox(dlg, "%s\nhas a damaged directory; nothing was written", path);
                return 0;
            }
            entries.push_back(e);
        }
    }
    auto append = [&](const char* name, const std::vector<uint8_t>* data) {
        for (const OutEntry& e : entries)
            if (e.data == data)
                return;
        OutEntry e{};
        SetLumpName(e.name, name);
        e.data = data;
        entries.push_back(e);
    };
    if (gSavePlaypal)
        append("PLAYPAL", &gPlaypalData);
    if (gSaveColormap)
        append("COLORMAP", &gColormapData);

    char progress[40];
    snprintf(progress, sizeof progress, "Copying %d Entries", (int)entries.size());
    ShowProgress(dlg, progress, 1, (int32_t)entries.size());
    std::vector<uint8_t> out(12, 0);
    memcpy(out.data(), magic, 4);
    for (size_t i = 0; i < entries.size(); ++i) {
        StepProgress(dlg, (int32_t)i, (int32_t)entries.size());
        OutEntry& e = entries[i];
        e.offset = (int32_t)out.size();
        if (e.data) {
            e.size = (int32_t)e.data->size();
            out.insert(out.end(), e.data->begin(), e.data->end());
        } else {
            out.insert(out.end(), old.begin() + e.oldOffset, old.begin() + e.oldOffset + e.size);
        }
    }
    const int32_t dirOffset = (int32_t)out.size();
    for (const OutEntry& e : entries) {
        uint8_t d[16];
        for (int b = 0; b < 4; ++b) {
            d[b] = (uint8_t)((uint32_t)e.offset >> (8 * b));
            d[4 + b] = (uint8_t)((uint32_t)e.size >> (8 * b));
        }
        memcpy(d + 8, e.name, 8);
        out.insert(out.end(), d, d + 16);
    }
    Put32(out, 4, (int32_t)entries.size());
    Put32(out, 8, dirOffset);
    StepProgress(dlg, 100, 100);

    // The old file stays as the ".BAK" beside it before it is replaced.
    if (exists && !CopyFileSafely(path, ReplaceFileExtension(path, ".BAK").c_str()))
        return 0;
    return WriteFileSafely(path, out);
}

int SavePaletteLumps(HWND dlg)
{
    if (gPlaypalData.empty() || gColormapData.empty())
        return 0;
    if (!gSavePlaypal && !gSaveColormap) {
        InfoBox(dlg, "Please select PLAYPAL and COLORMAP options");
        return 0;
    }
    if (!gPaletteTargetName[0])
        snprintf(gPaletteTargetName, sizeof gPaletteTargetName, "%s", gPaletteProposal);
    if (!OpenTargetWadDialog(dlg, "Target PWAD to receive PALETTE-COLORMAP Lumps", gPaletteTargetName, 259, 1712,
                             gProject.pwadDir))
        return 0;
    const int checked = CheckWadName(gPaletteTargetName, "PWAD", 0, 0, nullptr);
    if (checked < 0 || checked == 2)
        return 0;
    const int wasOpen = FindOpenWadByName(gPaletteTargetName) > 0;
    if (wasOpen)
        CloseWadByName(dlg, gPaletteTargetName, 0, 0);
    if (!WritePaletteLumps(dlg, gPaletteTargetName, checked == 1))
        return 0;
    // An entry of the same name is reopened in place, so a target that was
    // open comes back with its new directory.
    AddWadToProject(gPaletteTargetName, 0);
    CloseWads('A', 0, 0);
    return 1;
}
