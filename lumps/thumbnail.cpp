// thumbnail.cpp - level thumbnails.
#include "lumps/thumbnail.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/controldisplay.h"
#include "common/controlfile.h"
#include "common/gdidraw.h"
#include "common/gdires.h"
#include "platform/lebytes.h"
#include "core/gamedefs.h"
#include "core/lumpread.h"
#include "core/lumps.h"
#include "core/memory.h"
#include "core/wad.h"
#include "lumps/preview.h"
#include "lumps/openhook.h"
#include "mapview/view.h"

namespace {

// Reads the linedefs and vertexes of one level into an ObjectSet and draws them scaled and centred
// in a rectangle. Two callers locate the level, one in the master directory and one in the preview
// slot of the open dialog; both then read, draw and free in that order. ReadThumbnailLevel
// releases its own buffers when a read fails, so a set needs freeing only after it returned 1.
// Lumps are searched from the entry after the marker up to the group's count.
const WadEntry* FindInGroup(const WadEntry* marker, int32_t count, const char* name)
{
    for (int32_t i = 1; i < count; i++)
        if (LumpNamesEqual(marker[i].name, name))
            return &marker[i];
    return nullptr;
}

}  // namespace

int ReadThumbnailLevel(FILE* stream, const WadEntry* marker, int32_t count, ObjectSet* set)
{
    // Clearing first leaves null pointers and a thing count of 0, so an early return has nothing
    // to free and no things are drawn from a set read here.
    memset(set, 0, sizeof *set);
    const WadEntry* lines = FindInGroup(marker, count, "LINEDEFS");
    const WadEntry* verts = FindInGroup(marker, count, "VERTEXES");
    const WadEntry* sides = FindInGroup(marker, count, "SIDEDEFS");
    const WadEntry* behavior = FindInGroup(marker, count, "BEHAVIOR");
    if (!lines || !verts)
        return 0;
    // A BEHAVIOR lump in the group decides the format, and with it the linedef record: 16 bytes
    // with it, 14 without.
    int hexen = behavior != nullptr;
    set->mapFormat = hexen ? 2 : 1;
    set->sideDefCount = sides ? std::max(sides->size, 0) / 30 : 0;
    set->vertexCount = std::max(verts->size, 0) / 4;
    int recordSize = hexen ? 16 : 14;
    int32_t lineCount = std::max(lines->size, 0) / recordSize;
    int wide = 0;
    // The ordinary record size gives a first count, which decides whether the wide layout applies.
    // A lump of 1540000 bytes counts as 110000 records of 14 bytes; if that calls for the wide
    // layout, it is recounted as 70000 records of 22.
    if (NeedsExtendedFormat(lineCount, set->sideDefCount)) {
        recordSize = hexen ? 24 : 22;
        lineCount = std::max(lines->size, 0) / recordSize;
        wide = 1;
    }
    // Tested before anything is allocated, so this return needs no cleanup.
    if (lineCount < 1 || set->vertexCount < 1)
        return 0;
    // Sized for whole records, so odd bytes at the end of the lump are not read.
    std::vector<uint8_t> raw((size_t)lineCount * (size_t)recordSize);
    set->vertexes = static_cast<Vertex*>(MemAlloc((size_t)set->vertexCount * sizeof(Vertex)));
    // Zeroed because only the two vertex numbers are filled in below.
    set->lineDefs = static_cast<LineDef*>(MemAllocZeroed((size_t)lineCount * sizeof(LineDef)));
    set->lineDefCount = lineCount;
    std::vector<uint8_t> vraw((size_t)set->vertexCount * 4);
    // Read while a pane is painted: a level that cannot be read shows no
    // thumbnail.
    if (!ReadLumpAt(stream, lines->offset, (int32_t)raw.size(), raw.data(), LUMP_READ_QUIET) ||
        !ReadLumpAt(stream, verts->offset, (int32_t)vraw.size(), vraw.data(), LUMP_READ_QUIET)) {
        FreeThumbnailLevel(set);
        return 0;
    }
    for (int32_t i = 0; i < set->vertexCount; i++) {
        set->vertexes[i].x = LeI16(&vraw[(size_t)i * 4]);
        set->vertexes[i].y = LeI16(&vraw[(size_t)i * 4 + 2]);
    }
    for (int32_t i = 0; i < lineCount; i++) {
        const uint8_t* r = &raw[(size_t)i * (size_t)recordSize];
        // Wide records hold 32-bit vertex numbers at offsets 0 and 4, ordinary ones 16-bit numbers
        // at 0 and 2.
        uint32_t v1 = wide ? LeU32(r) : LeU16(r), v2 = wide ? LeU32(r + 4) : LeU16(r + 2);
        // A number outside the vertexes becomes 0, which exists because vertexCount is at least 1
        // here.
        set->lineDefs[i].startVertex = v1 < (uint32_t)set->vertexCount ? v1 : 0;
        set->lineDefs[i].endVertex = v2 < (uint32_t)set->vertexCount ? v2 : 0;
    }
    return 1;
}

void FreeThumbnailLevel(ObjectSet* set)
{
    // With the pointers null and the counts 0 afterwards, DrawLevelThumbnail turns a freed set
    // away at its first test.
    MemFree(set->vertexes);
    MemFree(set->lineDefs);
    set->vertexes = nullptr;
    set->lineDefs = nullptr;
    set->vertexCount = set->lineDefCount = 0;
}

void DrawLevelThumbnail(HDC dc, int left, int top, int right, int bottom, ObjectSet* set, const char* name,
                        int16_t backColor, int16_t lineColor, int16_t nameFlag, int16_t thingsFlag)
{
    if (!dc || !set || set->vertexCount < 1 || set->lineDefCount < 1 || !set->vertexes || !set->lineDefs)
        return;
    int width = right - left, height = bottom - top;
    // Fills in the bounds of the set, so it must run before they are copied; the copies can then
    // grow for the things without changing the set.
    ComputeLevelBounds(set);
    int32_t minX = set->minX, maxX = set->maxX, minY = set->minY, maxY = set->maxY;
    if (thingsFlag) {
        for (int32_t i = 0; i < set->thingCount; i++) {
            const Thing& t = set->things[i];
            // 14 map units is the arm length of the cross drawn for a thing further down.
            if (t.x < minX)
                minX = t.x - 14;
            if (t.x > maxX)
                maxX = t.x + 14;
            if (t.y < minY)
                minY = t.y - 14;
            if (t.y > maxY)
                maxY = t.y + 14;
        }
    }
    // A level on one vertical line has no width. Doubling turns x = 100 into the range 100 to 200;
    // 0 and negative values are left to the minimum of 1 below.
    if (minX == maxX)
        maxX *= 2;
    if (minY == maxY)
        maxY *= 2;
    // An extent of 0 or less (one line at x or y <= 0) counts as 1.
    double extentX = std::max<int64_t>((int64_t)maxX - minX, 1);
    double extentY = std::max<int64_t>((int64_t)maxY - minY, 1);
    // The statistics line has a strip of its own at the bottom, so that no
    // line of the level runs through its text.
    int drawnHeight = nameFlag ? height : std::max(height - kThumbnailCaptionStrip, 1);
    // The 4 pixels are a margin of 2 on each side. A drawing area of 204 by 104 and a level of
    // 4000 by 1000 give the scales 0.05 and 0.1.
    double scaleX = (width - 4) / extentX, scaleY = (drawnHeight - 4) / extentY;
    // The smaller scale fits both directions and keeps the proportions. The floor keeps it
    // positive when the rectangle is 4 pixels or less across.
    double scale = std::max(std::min(scaleX, scaleY), 0.002);
    int centerX = left + width / 2, centerY = top + drawnHeight / 2;
    // The sum is taken in 64 bits because two large coordinates could overflow 32.
    int levelX = (int)(((int64_t)minX + maxX) / 2), levelY = (int)(((int64_t)minY + maxY) / 2);

    // Both numbers index the brush and pen tables, so they are forced into range first.
    backColor = (int16_t)std::clamp<int>(backColor, 0, 63);
    lineColor = (int16_t)std::clamp<int>(lineColor, 0, 63);
    RECT box{left, top, right, bottom};
    FillRect(dc, &box, gColorBrushes[backColor]);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, gSmallFont);
    COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    if (nameFlag) {
        DrawBevelBox(dc, left, bottom + 1, right, bottom + gTextColumnUnit + 5, gColorBrushes[7]);
        DrawTextLine(dc, left + 2, bottom + 2, "%s", name ? name : "");
    } else {
        DrawTextLine(dc, left + 2, bottom - 12, "L=%d SD=%d V=%d", set->lineDefCount, set->sideDefCount,
                     set->vertexCount);
        if (set->mapFormat == 2) {
            DrawBevelBox(dc, left, bottom + 1, right, bottom + gTextColumnUnit + 5, gColorBrushes[7]);
            DrawTextLine(dc, right - 64, bottom - 12, "BEHAVIOR");
        }
    }
    SetBkMode(dc, OPAQUE);
    HGDIOBJ oldPen = SelectObject(dc, gColorPens[lineColor]);
    // Map y grows upwards and screen y downwards, hence the swapped subtraction in sy. With the
    // level centre at (1000, 500), the screen centre at (100, 50) and scale 0.1, the vertex (1200,
    // 700) lands at (120, 30).
    auto sx = [&](int32_t x) { return centerX + (int)((x - levelX) * scale); };
    auto sy = [&](int32_t y) { return centerY + (int)((levelY - y) * scale); };
    for (int32_t i = 0; i < set->lineDefCount; i++) {
        uint32_t a = set->lineDefs[i].startVertex, b = set->lineDefs[i].endVertex;
        // ReadThumbnailLevel already keeps its numbers in range; this guards sets filled by other
        // code.
        if (a >= (uint32_t)set->vertexCount || b >= (uint32_t)set->vertexCount)
            continue;
        const Vertex& p = set->vertexes[a];
        const Vertex& q = set->vertexes[b];
        int x1 = sx(p.x), y1 = sy(p.y), x2 = sx(q.x), y2 = sy(q.y);
        // A linedef shorter than a pixel still shows, as a dot.
        if (x1 == x2 && y1 == y2)
            x2++;
        // LineTo leaves out its end point, so a line with equal ends would draw nothing without
        // the extra pixel above.
        MoveToEx(dc, x1, y1, nullptr);
        LineTo(dc, x2, y2);
    }
    if (thingsFlag) {
        for (int32_t i = 0; i < set->thingCount; i++) {
            const Thing& t = set->things[i];
            int color = GetThingColor(t.type);
            if (color == 15)
                color = 0;
            SelectObject(dc, gColorPens[std::clamp(color, 0, 63)]);
            MoveToEx(dc, sx(t.x - 14), sy(t.y), nullptr);
            LineTo(dc, sx(t.x + 14), sy(t.y));
            MoveToEx(dc, sx(t.x), sy(t.y - 14), nullptr);
            LineTo(dc, sx(t.x), sy(t.y + 14));
        }
    }
    // oldPen dates from before the line colour was selected, so this one call also undoes the pens
    // chosen for things.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldText);
}

const char* ShowWadFileLevelThumbnail(HDC dc, int left, int top, int right, int bottom, const char* levelName,
                                      int16_t fileNameFlag)
{
    // The answer lives in this static buffer: the next call overwrites it, so a caller that needs
    // it longer must copy it.
    static char result[260];
    snprintf(result, sizeof result, "%.8s", levelName ? levelName : "");
    WadEntry* marker = FindLump(gMasterDir, result, 0);
    if (!marker)
        return result;
    int32_t index = (int32_t)(marker - gMasterDir->entries);
    int32_t count = LevelGroupExtent(gMasterDir, index);
    // The preview is drawn again and again: a file that went away is named
    // under it instead of being asked about.
    if (!ReopenWadSlot(marker->ownerSlot)) {
        snprintf(result, sizeof result, "%s", WadSlotFailure(marker->ownerSlot, 1).c_str());
        return result;
    }
    WadSlot slot;
    // Fetched after the reopening, so that slot carries the stream now in use.
    FetchWadSlot(&slot, marker->ownerSlot);
    ObjectSet set;
    if (!ReadThumbnailLevel(slot.stream, marker, count, &set))
        return result;
    // Slot 0 is the main IWAD; the other slots share the second pair of colours.
    bool main = marker->ownerSlot == 0;
    int16_t back = (int16_t)gDisplayConfig.roleColors[main ? RoleSlot(122) : RoleSlot(126)];
    int16_t line = (int16_t)gDisplayConfig.roleColors[main ? RoleSlot(124) : RoleSlot(128)];
    const char* path = slot.name ? slot.name : "";
    // The strip under the drawing is narrow: it names the file, not its folder.
    DrawLevelThumbnail(dc, left, top, right, bottom, &set, path + FileNamePartIndex(path), back, line, fileNameFlag, 0);
    FreeThumbnailLevel(&set);
    CloseWads('O', 0, 0);
    // Until here result held the level name, which is what the returns for an unreadable level
    // hand back.
    snprintf(result, sizeof result, "%s", path);
    return result;
}

int ShowOpenWadLevelThumbnail(HWND window, HDC dc, const char* name)
{
    if (!gPreviewSlot.entries || gPreviewSlot.entryCount < 1 || !gPreviewSlot.stream)
        return 0;
    WadEntry* marker = FindEntryInArray(gPreviewSlot.entries, gPreviewSlot.entryCount, name);
    if (!marker)
        return 0;
    // The entry's distance from the start of the array is its index, needed to measure the group
    // and shown in the caption.
    int32_t index = (int32_t)(marker - gPreviewSlot.entries);
    int count = 0;
    if (LevelLumpCount(marker, index, gPreviewSlot.entryCount, &count) == 0)
        return 0;
    ObjectSet set;
    if (!ReadThumbnailLevel(gPreviewSlot.stream, marker, count, &set))
        return 0;
    char caption[80];
    // Index 6, offset 12 and size 0 give "0006 MAP01 LVL org=12 0". The precision of 8 matters
    // because a full-length name has no terminator.
    snprintf(caption, sizeof caption, "%04d %.8s LVL org=%d %d", (int)index, marker->name, (int)marker->offset,
             (int)marker->size);
    SetOpenPreviewCaption(caption);
    RECT r;
    GetClientRect(window, &r);
    DrawLevelThumbnail(dc, r.left, r.top, r.right, r.bottom, &set, name,
                       (int16_t)gDisplayConfig.roleColors[RoleSlot(122)],
                       (int16_t)gDisplayConfig.roleColors[RoleSlot(124)], 0, 0);
    FreeThumbnailLevel(&set);
    return 1;
}
