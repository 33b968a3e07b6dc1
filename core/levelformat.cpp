// levelformat.cpp - conversion between the level lumps and the records.
#include "core/levelformat.h"

#include <cstring>

#include "core/memory.h"

// Translates THINGS, LINEDEFS and SIDEDEFS records between the packed layouts of the file and the
// wider records the editor works on. The format and the expanded flag choose one layout for a
// whole lump, so a reader calls CountLineDefs first and hands its count and flag to
// LineDefsFromDisk. Each record passes through a local struct by memcpy, so the byte buffers need
// no alignment. The functions take the buffer sizes on trust from the caller's count.
int32_t ThingDiskSize(uint16_t format)
{
    return format == MAP_FORMAT_HEXEN ? (int32_t)sizeof(HexenThingDisk) : (int32_t)sizeof(DoomThingDisk);
}

// Gives 14 or 22 bytes for Doom and 16 or 24 for Hexen. Reader and writer step through the lump by
// this size, so it must name the same struct that LineDefFromDisk and LineDefToDisk choose for the
// same arguments.
int32_t LineDefDiskSize(uint16_t format, int expanded)
{
    if (format == MAP_FORMAT_HEXEN)
        return expanded ? sizeof(HexenLineDefExpanded) : sizeof(HexenLineDefDisk);
    return expanded ? sizeof(DoomLineDefExpanded) : sizeof(DoomLineDefDisk);
}

// The lump carries no mark of its layout, so the sizes decide. 70000 expanded Doom linedefs take
// 1540000 bytes; divided by 14 that gives 110000, above the limit, and the second division by 22
// gives the true 70000.
int32_t CountLineDefs(uint16_t format, int32_t lineDefBytes, int32_t sideDefBytes, int* expanded)
{
    int32_t lines = lineDefBytes / LineDefDiskSize(format, 0);
    // The sidedefs are needed as a second test: 40000 expanded linedefs take 880000 bytes, only
    // 62857 when divided by 14, but their 80000 sidedefs alone are above the limit.
    int32_t sides = sideDefBytes / (int32_t)sizeof(SideDefDisk);
    *expanded = lines > EXTENDED_LIMIT || sides > EXTENDED_LIMIT;
    return *expanded ? lineDefBytes / LineDefDiskSize(format, 1) : lines;
}

// A 16-bit side number widened: 0xFFFF stays "no side".
static uint32_t WidenSide(uint16_t side) { return side == DISK_SIDE_NONE ? LINE_SIDE_NONE : side; }

// A 32-bit side narrowed to the 16-bit layouts.
static uint16_t NarrowSide(uint32_t side) { return side == LINE_SIDE_NONE ? DISK_SIDE_NONE : (uint16_t)side; }

void ThingsFromDisk(const uint8_t* disk, int32_t count, uint16_t format, Thing* out)
{
    for (int32_t i = 0; i < count; i++) {
        // Cleared for each record, so a Doom thing gets height, id, special and arguments of 0,
        // which its layout does not hold.
        Thing t{};
        if (format == MAP_FORMAT_HEXEN) {
            HexenThingDisk d;
            memcpy(&d, disk + (size_t)i * sizeof d, sizeof d);
            t.x = d.x;
            t.y = d.y;
            t.z = d.z;
            t.tid = d.tid;
            t.angle = d.angle;
            t.type = d.type;
            t.flags = d.flags;
            t.special = d.special;
            memcpy(t.args, d.args, 5);
        } else {
            DoomThingDisk d;
            memcpy(&d, disk + (size_t)i * sizeof d, sizeof d);
            t.x = d.x;
            t.y = d.y;
            t.angle = d.angle;
            t.type = d.type;
            t.flags = d.flags;
        }
        out[i] = t;
    }
}

// The Doom branch writes five fields only; height, id, special and arguments are not stored in
// that format.
void ThingsToDisk(const Thing* things, int32_t count, uint16_t format, uint8_t* out)
{
    for (int32_t i = 0; i < count; i++) {
        const Thing& t = things[i];
        if (format == MAP_FORMAT_HEXEN) {
            HexenThingDisk d{};
            d.tid = t.tid;
            // Both layouts store 16-bit coordinates, so only values from -32768 to 32767 come back
            // unchanged.
            d.x = (int16_t)t.x;
            d.y = (int16_t)t.y;
            d.z = t.z;
            d.angle = t.angle;
            d.type = t.type;
            d.flags = t.flags;
            d.special = t.special;
            memcpy(d.args, t.args, 5);
            memcpy(out + (size_t)i * sizeof d, &d, sizeof d);
        } else {
            DoomThingDisk d{(int16_t)t.x, (int16_t)t.y, t.angle, t.type, t.flags};
            memcpy(out + (size_t)i * sizeof d, &d, sizeof d);
        }
    }
}

// Hexen keeps args[0] in the tag and args 1-4 in the arg bytes.
static void HexenArgsToLine(const uint8_t args[5], LineDef* line)
{
    // Arguments 7, 1, 2, 3, 4 become tag 7 and args 1, 2, 3, 4, so code that works with line tags
    // finds the first Hexen argument in the same field as a Doom tag.
    line->tag = args[0];
    memcpy(line->args, args + 1, 4);
}

static void LineArgsToHexen(const LineDef& line, uint8_t args[5])
{
    // The tag goes back as one byte, so in the Hexen format it has to stay within 0 to 255.
    args[0] = (uint8_t)line.tag;
    memcpy(args + 1, line.args, 4);
}

// The expanded layouts are tested before the plain one of each format. Only the plain ones need
// WidenSide: the expanded side fields already have 32 bits and are copied as they are.
static LineDef LineDefFromDisk(const uint8_t* p, uint16_t format, int expanded)
{
    LineDef l{};
    if (format == MAP_FORMAT_HEXEN && expanded) {
        HexenLineDefExpanded d;
        memcpy(&d, p, sizeof d);
        l.startVertex = d.startVertex;
        l.endVertex = d.endVertex;
        l.flags = d.flags;
        l.special = d.special;
        HexenArgsToLine(d.args, &l);
        l.frontSide = d.frontSide;
        l.backSide = d.backSide;
    } else if (format == MAP_FORMAT_HEXEN) {
        HexenLineDefDisk d;
        memcpy(&d, p, sizeof d);
        l.startVertex = d.startVertex;
        l.endVertex = d.endVertex;
        l.flags = d.flags;
        l.special = d.special;
        HexenArgsToLine(d.args, &l);
        // Without the widening, 0xFFFF would become sidedef 65535 instead of "no side".
        l.frontSide = WidenSide(d.frontSide);
        l.backSide = WidenSide(d.backSide);
    } else if (expanded) {
        DoomLineDefExpanded d;
        memcpy(&d, p, sizeof d);
        l.startVertex = d.startVertex;
        l.endVertex = d.endVertex;
        l.flags = d.flags;
        l.special = d.special;
        l.tag = d.tag;
        l.frontSide = d.frontSide;
        l.backSide = d.backSide;
    } else {
        DoomLineDefDisk d;
        memcpy(&d, p, sizeof d);
        l.startVertex = d.startVertex;
        l.endVertex = d.endVertex;
        l.flags = d.flags;
        l.special = d.special;
        l.tag = d.tag;
        l.frontSide = WidenSide(d.frontSide);
        l.backSide = WidenSide(d.backSide);
    }
    return l;
}

void LineDefsFromDisk(const uint8_t* disk, int32_t count, uint16_t format, int expanded, LineDef* out)
{
    int32_t size = LineDefDiskSize(format, expanded);
    for (int32_t i = 0; i < count; i++)
        out[i] = LineDefFromDisk(disk + (size_t)i * size, format, expanded);
}

// Mirrors LineDefFromDisk branch by branch; a field added to one has to be added to the other, or
// it is lost between saving and reading.
static void LineDefToDisk(const LineDef& l, uint16_t format, int expanded, uint8_t* p)
{
    if (format == MAP_FORMAT_HEXEN && expanded) {
        HexenLineDefExpanded d{};
        d.startVertex = l.startVertex;
        d.endVertex = l.endVertex;
        d.flags = l.flags;
        d.special = (uint8_t)l.special;
        LineArgsToHexen(l, d.args);
        d.frontSide = l.frontSide;
        d.backSide = l.backSide;
        memcpy(p, &d, sizeof d);
    } else if (format == MAP_FORMAT_HEXEN) {
        HexenLineDefDisk d{};
        // The plain layouts hold 16-bit vertex numbers, so the caller must pass expanded for a
        // level whose numbers do not fit.
        d.startVertex = (uint16_t)l.startVertex;
        d.endVertex = (uint16_t)l.endVertex;
        d.flags = l.flags;
        d.special = (uint8_t)l.special;
        LineArgsToHexen(l, d.args);
        d.frontSide = NarrowSide(l.frontSide);
        d.backSide = NarrowSide(l.backSide);
        memcpy(p, &d, sizeof d);
    } else if (expanded) {
        DoomLineDefExpanded d{};
        d.startVertex = l.startVertex;
        d.endVertex = l.endVertex;
        d.flags = l.flags;
        d.special = (uint16_t)l.special;
        d.tag = l.tag;
        d.frontSide = l.frontSide;
        d.backSide = l.backSide;
        memcpy(p, &d, sizeof d);
    } else {
        DoomLineDefDisk d{};
        d.startVertex = (uint16_t)l.startVertex;
        d.endVertex = (uint16_t)l.endVertex;
        d.flags = l.flags;
        d.special = (uint16_t)l.special;
        d.tag = l.tag;
        d.frontSide = NarrowSide(l.frontSide);
        d.backSide = NarrowSide(l.backSide);
        memcpy(p, &d, sizeof d);
    }
}

void LineDefsToDisk(const LineDef* lines, int32_t count, uint16_t format, int expanded, uint8_t* out)
{
    int32_t size = LineDefDiskSize(format, expanded);
    for (int32_t i = 0; i < count; i++)
        LineDefToDisk(lines[i], format, expanded, out + (size_t)i * size);
}

// The capacity must be at least count. Entries past count are left unset here, as room for
// sidedefs added later.
SideDef* SideDefsFromDisk(const SideDefDisk* disk, int32_t count, int32_t capacity)
{
    SideDef* sides = (SideDef*)MemAlloc(capacity * (int32_t)sizeof(SideDef));
    for (int32_t i = 0; i < count; i++) {
        SideDefDisk d;
        memcpy(&d, &disk[i], sizeof d);
        SideDef& s = sides[i];
        s.xOffset = d.xOffset;
        s.yOffset = d.yOffset;
        // Names are eight raw bytes with no terminator added, so a name of full length must not be
        // treated as a C string.
        memcpy(s.upper, d.upper, 8);
        memcpy(s.lower, d.lower, 8);
        memcpy(s.middle, d.middle, 8);
        s.sector = d.sector;
    }
    return sides;
}

SideDefDisk* SideDefsToDisk(const SideDef* sideDefs, int32_t count)
{
    SideDefDisk* disk = (SideDefDisk*)MemAlloc(count * (int32_t)sizeof(SideDefDisk));
    SideDefsToDiskRecords(sideDefs, count, disk);
    return disk;
}

void SideDefsToDiskRecords(const SideDef* sideDefs, int32_t count, SideDefDisk* out)
{
    for (int32_t i = 0; i < count; i++) {
        const SideDef& s = sideDefs[i];
        SideDefDisk d;
        d.xOffset = s.xOffset;
        d.yOffset = s.yOffset;
        memcpy(d.upper, s.upper, 8);
        memcpy(d.lower, s.lower, 8);
        memcpy(d.middle, s.middle, 8);
        // The sector number is stored in 16 bits in every format; the expanded layout widens
        // linedefs only.
        d.sector = (uint16_t)s.sector;
        memcpy(&out[i], &d, sizeof d);
    }
}
