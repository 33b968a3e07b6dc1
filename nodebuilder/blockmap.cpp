/*
 * Turns a level's linedefs into the bytes of its BLOCKMAP lump. BuildBlockmap takes the grid from
 * BlockmapGrid, then passes each line to FileLine, which works out the columns covered in each row
 * and has FileRow record one (block, line) pair per block. A counting sort gathers the pairs by
 * block, and the lump is written as header, offsets, one shared empty list and the filled lists.
 * Its size is counted first, because PutWord stores only into space already allocated.
 */
#include "nodebuilder/blockmap.h"

#include <algorithm>

#include "nodebuilder/log.h"

BspBlockmap gBlockmap;

namespace {

struct Filing {
    std::vector<uint32_t> blockOfEntry;  // (block, line) pairs in filing order
    std::vector<uint32_t> lineOfEntry;
};

void FileRow(const BspGrid& g, int32_t row, int32_t c1, int32_t c2, uint32_t line, Filing* f)
{
    // Only a line within one row can arrive reversed, since FileLine orders the ends by y, not by
    // x.
    if (c1 > c2)
        std::swap(c1, c2);
    for (int32_t c = c1; c <= c2; c++) {
        // Rows and columns are checked apart: a column past the edge must not
        // slide into the next row.
        if (row < 0 || row >= g.rows || c < 0 || c >= g.columns)
            BspFatal("block #%hd, map is too large? ", short(row * g.columns + c));
        f->blockOfEntry.push_back(uint32_t(row * g.columns + c));
        f->lineOfEntry.push_back(line);
    }
}

// Column of the line's x at height `y`, rounded to the nearest unit in the
// same precision the blockmap has always used.
int32_t ColumnAt(int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // The product can need more bits than a float holds, so integer or double arithmetic could
    // file a line in another column. The caller ensures y1 != y2.
    float f = float(y - y1) * float(x2 - x1) / float(y2 - y1) + float(x1);
    return int32_t(double(f) + 0.5) >> 7;
}

void FileLine(const BspGrid& g, const BspLevel& level, uint32_t i, Filing* f)
{
    const BspLineDef& line = level.lines[i];
    int32_t x1 = level.vertices[line.start].x - g.originX;
    int32_t y1 = level.vertices[line.start].y - g.originY;
    int32_t x2 = level.vertices[line.end].x - g.originX;
    int32_t y2 = level.vertices[line.end].y - g.originY;
    if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // The shift rounds down, so -1 gives block -1, which FileRow rejects; a division would give 0.
    int32_t bx1 = x1 >> 7, by1 = y1 >> 7, bx2 = x2 >> 7, by2 = y2 >> 7;
    if (by1 == by2) {
        FileRow(g, by1, bx1, bx2, i, f);
        return;
    }
    if (bx1 == bx2) {
        for (int32_t r = by1; r <= by2; r++)
            FileRow(g, r, bx1, bx1, i, f);
        return;
    }
    // Each row takes the columns at its lowest and highest y, or the line's own end where that
    // lies inside the row. From (0,0) to (300,200), row 0 spans x 0 to 191, columns 0 to 1, and
    // row 1 spans x 192 to 300, columns 1 to 2.
    for (int32_t r = by1; r <= by2; r++) {
        int32_t ry = r * 128;
        int32_t xa = ry >= y1 ? ColumnAt(ry, x1, y1, x2, y2) : bx1;
        int32_t xb = ry + 127 <= y2 ? ColumnAt(ry + 127, x1, y1, x2, y2) : bx2;
        FileRow(g, r, std::min(xa, xb), std::max(xa, xb), i, f);
    }
}

// Stores the low 16 bits, low byte first; an origin of -104 becomes 0xFF98.
void PutWord(std::vector<uint8_t>* lump, size_t word, uint32_t value)
{
    (*lump)[2 * word] = uint8_t(value);
    (*lump)[2 * word + 1] = uint8_t(value >> 8);
}

}  // namespace

BspGrid BlockmapGrid(const BspLevel& level, const BspBounds& segBounds)
{
    int32_t minX = segBounds.minX, maxX = segBounds.maxX;
    int32_t minY = segBounds.minY, maxY = segBounds.maxY;
    for (const BspLineDef& line : level.lines) {
        for (uint32_t v : {line.start, line.end}) {
            minX = std::min<int32_t>(minX, level.vertices[v].x);
            maxX = std::max<int32_t>(maxX, level.vertices[v].x);
            minY = std::min<int32_t>(minY, level.vertices[v].y);
            maxY = std::max<int32_t>(maxY, level.vertices[v].y);
        }
    }
    BspGrid g;
    // Clearing the bits rounds down for negatives too: bounds -100 to 200 give origin -104 and 304
    // / 128 + 1 = 3 columns.
    g.originX = int16_t(minX) & ~7;
    g.originY = int16_t(minY) & ~7;
    g.columns = (int16_t(maxX) - g.originX) / 128 + 1;
    g.rows = (int16_t(maxY) - g.originY) / 128 + 1;
    return g;
}

int32_t BuildBlockmap(const BspLevel& level, const BspSettings& settings, const BspBounds& segBounds, BspBlockmap* out)
{
    *out = BspBlockmap{};
    if (!settings.buildBlockmap)
        return 0;
    const BspGrid g = BlockmapGrid(level, segBounds);
    out->grid = g;
    const size_t blocks = size_t(g.columns) * size_t(g.rows);

    Filing f;
    f.blockOfEntry.reserve(level.lines.size() * 3);
    f.lineOfEntry.reserve(level.lines.size() * 3);
    for (uint32_t i = 0; i < level.lines.size(); i++)
        FileLine(g, level, i, &f);

    // Group the filings by block, keeping line order within each block.
    std::vector<uint32_t> start(blocks + 1, 0);
    // Counting one slot ahead lets the running sum leave each block's first place in start[b]:
    // counts 2, 0, 1 become 0, 2, 2, 3.
    for (uint32_t b : f.blockOfEntry)
        start[b + 1]++;
    for (size_t b = 0; b < blocks; b++)
        start[b + 1] += start[b];
    std::vector<uint32_t> lines(f.lineOfEntry.size());
    // A separate cursor per block, as `start` is still needed to write the lists.
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (size_t e = 0; e < f.blockOfEntry.size(); e++)
        lines[fill[f.blockOfEntry[e]]++] = f.lineOfEntry[e];

    // Four header words, an offset per block and the two-word empty list; each filled block adds
    // its lines plus a leading 0 and a closing 0xFFFF.
    size_t words = 4 + blocks + 2;
    for (size_t b = 0; b < blocks; b++)
        if (start[b + 1] > start[b])
            words += 2 + (start[b + 1] - start[b]);
    out->lump.assign(2 * words, 0);
    PutWord(&out->lump, 0, uint32_t(g.originX));
    PutWord(&out->lump, 1, uint32_t(g.originY));
    PutWord(&out->lump, 2, uint32_t(g.columns));
    PutWord(&out->lump, 3, uint32_t(g.rows));
    const size_t empty = 4 + blocks;
    PutWord(&out->lump, empty, 0);
    PutWord(&out->lump, empty + 1, 0xFFFF);
    size_t at = empty + 2;
    for (size_t b = 0; b < blocks; b++) {
        if (start[b + 1] == start[b]) {
            PutWord(&out->lump, 4 + b, uint32_t(empty));
            continue;
        }
        // Offsets count words from the start of the lump, not bytes.
        PutWord(&out->lump, 4 + b, uint32_t(at));
        PutWord(&out->lump, at++, 0);
        for (uint32_t e = start[b]; e < start[b + 1]; e++)
            PutWord(&out->lump, at++, lines[e]);
        PutWord(&out->lump, at++, 0xFFFF);
    }

    const int32_t size = int32_t(out->lump.size());
    if (size > 65536) {
        BspMessage(3, "!! Total Blocksize=%d too large !!  Level may not play      \n", size);
        BspMessage(3, "!! Standard Blocksize maximum is 65536, X/Y around 16k x 16k\n");
        BspMessage(3, "!! Suggest Reducing the X-Y range of the level or detail    \n");
        BspMessage(3, "!! BOOM, RISEN3D and some ports OK up to 131070 or Use -0- size option\n");
        out->oversized = true;
    }
    return size;
}
