// levelpreview.cpp - level thumbnails read from a WAD file on disk.
#include "lumps/levelpreview.h"

#include <cstring>
#include <vector>

#include "common/controldisplay.h"
#include "common/gdidraw.h"
#include "common/gdires.h"
#include "core/fileio.h"
#include "core/lumps.h"
#include "core/objects.h"
#include "core/wadread.h"
#include "lumps/thumbnail.h"
#include "platform/gdi.h"
#include "platform/window.h"

namespace {

void ShowInvalid(HDC dc, const RECT& r)
{
    FillRect(dc, &r, gDialogFillBrush);
    HGDIOBJ oldFont = SelectObject(dc, gSmallFont);
    // The map's text colour stands out on the fill (both map colours).
    COLORREF oldText = SetTextColor(dc, ColorRgb(gDisplayConfig.roleColors[ROLE_MAP_TEXT]));
    DrawTextLine(dc, r.left + 20, r.top + 40, "**  INVALID LEVEL **");
    SetTextColor(dc, oldText);
    SelectObject(dc, oldFont);
}

// The entry count of the level group at marker: the four lumps checked by
// the caller, then level lumps up to the next THINGS or a foreign name.
int32_t GroupCount(const std::vector<WadDiskEntry>& entries, int32_t marker)
{
    int32_t i = marker + 5;
    for (; i < (int32_t)entries.size(); i++) {
        int lump = IsLevelLumpName(entries[i].name);
        if (lump == 0 || lump == LUMP_THINGS)
            break;
    }
    return i - marker;
}

}  // namespace

int32_t DrawWadFileLevelPreview(HWND window, HDC dc, FILE* stream, const char* name, int32_t index)
{
    RECT r;
    GetClientRect(window, &r);
    WadDirectory read;
    ReadWadDirectory(stream, &read);
    if (!read.DirectoryInside()) {
        ShowInvalid(dc, r);
        return 0;
    }
    const std::vector<WadDiskEntry>& diskEntries = read.entries;
    int32_t count = (int32_t)diskEntries.size();
    if (index < 0)
        for (int32_t i = 0; i < count && index < 0; i++)
            if (LumpNamesEqual(diskEntries[i].name, name))
                index = i;
    static const char* const kFirst[4] = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES"};
    bool valid = index >= 0 && index < count && count - index >= 5;
    for (int k = 0; valid && k < 4; k++)
        valid = LumpNamesEqual(diskEntries[index + 1 + k].name, kFirst[k]);
    int32_t groupCount = valid ? GroupCount(diskEntries, index) : 0;
    std::vector<WadEntry> group((size_t)groupCount);
    for (int32_t k = 0; valid && k < groupCount; k++) {
        const WadDiskEntry& d = diskEntries[index + k];
        // A lump outside the file makes the level invalid, not a read error.
        valid = read.EntryInside((size_t)(index + k));
        group[k] = WadEntry{};
        group[k].offset = d.offset;
        group[k].size = d.size;
        memcpy(group[k].name, d.name, 8);
    }
    if (!valid) {
        ShowInvalid(dc, r);
        return 0;
    }
    ObjectSet set;
    if (!ReadThumbnailLevel(stream, group.data(), groupCount, &set))
        return 0;
    DrawLevelThumbnail(dc, r.left, r.top, r.right, r.bottom, &set, name,
                       (int16_t)gDisplayConfig.roleColors[RoleSlot(122)],
                       (int16_t)gDisplayConfig.roleColors[RoleSlot(124)], 0, 0);
    FreeThumbnailLevel(&set);
    return 1;
}
