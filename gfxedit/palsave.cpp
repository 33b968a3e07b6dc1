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
#include "core/lumps.h"
#include "core/projectwads.h"
#include "core/wadchoosers.h"
#include "core/wadoutput.h"
#include "gfxedit/paleditor.h"
#include "gfxedit/palsave.h"
#include "gfxedit/palstate.h"

int WritePaletteLumps(HWND dlg, const char* path, int exists)
{
    std::vector<uint8_t> old;
    std::vector<PwadLump> entries;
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
        auto choose = [](PwadLump* e) {
            if (gSavePlaypal && LumpNamesEqual(e->name, "PLAYPAL"))
                e->data = &gPlaypalData;
            else if (gSaveColormap && LumpNamesEqual(e->name, "COLORMAP"))
                e->data = &gColormapData;
            return 1;
        };
        if (!PwadRewriteRows(dlg, path, old, choose, &entries))
            return 0;
    }
    auto append = [&](const char* name, const std::vector<uint8_t>* data) {
        for (const PwadLump& e : entries)
            if (e.data == data)
                return;
        PwadLump e{};
        SetLumpNameField(e.name, name);
        e.data = data;
        entries.push_back(e);
    };
    if (gSavePlaypal)
        append("PLAYPAL", &gPlaypalData);
    if (gSaveColormap)
        append("COLORMAP", &gColormapData);

    // The old file stays as the ".BAK" beside it before it is replaced.
    return RewritePwad(dlg, path, magic, exists, old, entries);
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
