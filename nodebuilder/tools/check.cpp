// VoskBSPCheck: the structural validator run on one level of a WAD file,
// for tests of programs that hand their levels to VoskBSP (the editor's
// save). Usage: VoskBSPCheck file.wad LEVEL. When the level carries GL
// nodes (GL_LEVEL with GL_VERT, GL_SEGS, GL_SSECT and GL_NODES after it)
// the GL validator checks them too. Prints "valid" and exits 0, or prints
// the faults and exits 1 (2 when the file or level cannot be read).
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "nodebuilder/gl.h"
#include "nodebuilder/glvalidate.h"
#include "nodebuilder/validate.h"

namespace {

// Reads a little-endian number of up to four bytes, starting from the highest byte: the bytes 34
// 12 (hex) give 0x1234. There is no range check, so the caller must know that at + bytes lies
// within b.
uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; i--)
        v = v << 8 | b[at + size_t(i)];
    return v;
}

// Short line records mark an absent side with 0xFFFF. Widening that one value to 0xFFFFFFFF gives
// both record forms the same mark, while real side numbers pass unchanged.
uint32_t Side16(uint32_t v) { return v == 0xFFFF ? 0xFFFFFFFFu : v; }

// The record size picks the form: 14 or 22 bytes for Doom lines, 16 or 24 for Hexen lines, the
// larger of each pair with 32-bit vertex and side numbers. Bytes after the last whole record are
// ignored.
std::vector<BspLineDef> DecodeLines(const std::vector<uint8_t>& b, int size)
{
    std::vector<BspLineDef> lines;
    for (size_t at = 0; at + size_t(size) <= b.size(); at += size_t(size)) {
        BspLineDef l{};
        bool wide = size >= 22, hexen = size == 16 || size == 24;
        int v = wide ? 4 : 2;
        l.start = Le(b, at, v);
        l.end = Le(b, at + size_t(v), v);
        l.flags = uint16_t(Le(b, at + 2 * size_t(v), 2));
        // The two side numbers close the record in all four forms, so they are found from its end:
        // at 14 - 4 = 10 in the short Doom form, at 24 - 8 = 16 in the wide Hexen one.
        size_t sides = at + size_t(size) - 2 * size_t(v);
        l.front = wide ? Le(b, sides, 4) : Side16(Le(b, sides, 2));
        l.back = wide ? Le(b, sides + 4, 4) : Side16(Le(b, sides + 2, 2));
        // Hexen lines keep a one-byte action and its arguments here, so special and tag stay 0
        // instead of taking argument bytes for a tag.
        if (!hexen) {
            l.special = uint16_t(Le(b, at + 2 * size_t(v) + 2, 2));
            l.tag = uint16_t(Le(b, at + 2 * size_t(v) + 4, 2));
        }
        lines.push_back(l);
    }
    return lines;
}

// Copies the bytes after skip straight into records, so T must be trivially copyable and laid out
// exactly as in the lump. A lump no longer than skip gives an empty vector.
template <typename T> std::vector<T> Records(const std::vector<uint8_t>& b, size_t skip)
{
    std::vector<T> out(b.size() > skip ? (b.size() - skip) / sizeof(T) : 0);
    if (!out.empty())
        memcpy(out.data(), b.data() + skip, out.size() * sizeof(T));
    return out;
}

// The GL nodes of the level (GL_VERT, GL_SEGS, GL_SSECT and GL_NODES after
// its GL marker) checked by the GL validator: "" when they pass or the
// level has none, else the faults.
std::string CheckGlNodes(const std::vector<std::string>& names, const std::vector<std::vector<uint8_t>>& lumps,
                         size_t marker, const std::vector<BspLineDef>& lines, const std::vector<BspVertex>& vertices)
{
    char glName[8];
    GlMarkerName(names[marker].c_str(), glName);
    std::string wanted(glName, strnlen(glName, 8));
    size_t g = marker + 1;
    // With ten map lumps the GL marker comes at marker + 11, and a BEHAVIOR lump moves it to
    // marker + 12, where the search ends.
    while (g < names.size() && g <= marker + 12 && names[g] != wanted)
        g++;
    if (g + 4 >= names.size() || names[g] != wanted)
        return "";
    static const char* const kLumps[4] = {"GL_VERT", "GL_SEGS", "GL_SSECT", "GL_NODES"};
    for (int i = 0; i < 4; i++)
        if (names[g + 1 + size_t(i)] != kLumps[i])
            return std::string("GL lump ") + kLumps[i] + " missing\n";
    const std::vector<uint8_t>& vert = lumps[g + 1];
    if (vert.size() < 4 || memcmp(vert.data(), "gNd6", 4) != 0)
        return "GL_VERT is not of the form VoskBSP writes\n";
    GlOutput gl;
    gl.vertices = Records<GlVertexRecord>(vert, 4);
    gl.segs = Records<GlSegRecord>(lumps[g + 2], 0);
    for (const std::array<uint32_t, 2>& s : Records<std::array<uint32_t, 2>>(lumps[g + 3], 0))
        gl.subsectors.push_back({uint16_t(s[0]), s[1]});
    gl.nodes = Records<GlNodeRecord>(lumps[g + 4], 0);
    BspLevel level;
    level.lines = lines;
    level.vertices = vertices;
    GlValidateReport report;
    if (ValidateGlNodes(level, gl, &report))
        return "";
    std::string text;
    for (const std::string& message : report.messages)
        text += message + "\n";
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: VoskBSPCheck file.wad LEVEL\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<uint8_t> w((std::istreambuf_iterator<char>(in)), {});
    // A file that cannot be opened reads as empty and ends here too. The 12 bytes are the WAD
    // header, which the next line reads.
    if (w.size() < 12)
        return fprintf(stderr, "cannot read %s\n", argv[1]), 2;
    uint32_t count = Le(w, 4, 4), dir = Le(w, 8, 4);
    std::vector<std::vector<uint8_t>> lumps;
    std::vector<std::string> names;
    for (uint32_t i = 0; i < count && size_t(dir) + 16 * size_t(i + 1) <= w.size(); i++) {
        size_t e = dir + 16 * size_t(i);
        uint32_t offset = Le(w, e, 4), size = Le(w, e + 4, 4);
        if (size_t(offset) + size > w.size())
            return fprintf(stderr, "damaged directory\n"), 2;
        lumps.emplace_back(w.begin() + offset, w.begin() + offset + size);
        // A name of eight characters fills its field without a closing zero, so its length has to
        // be bounded.
        names.emplace_back(reinterpret_cast<const char*>(&w[e + 8]),
                           strnlen(reinterpret_cast<const char*>(&w[e + 8]), 8));
    }
    size_t m = 0;
    while (m < names.size() && names[m] != argv[2])
        m++;
    // The map lumps are taken by position after the marker, so ten must follow it. A name that was
    // not found leaves m at names.size() and fails here as well.
    if (m + 10 >= names.size())
        return fprintf(stderr, "level %s not found\n", argv[2]), 2;
    bool hexen = m + 11 < names.size() && names[m + 11] == "BEHAVIOR";
    std::vector<BspSideDef> sides(lumps[m + 3].size() / 30);
    if (!sides.empty())
        memcpy(sides.data(), lumps[m + 3].data(), sides.size() * 30);
    int size = hexen ? 16 : 14;
    // The line lump does not tell its own form, so the counts decide. As 0xFFFF means no side,
    // 16-bit fields can number at most 65535 sides; 70000 sides, for example, select the wide
    // records.
    if (lumps[m + 2].size() / size_t(size) > 65534 || sides.size() > 65534)
        size = hexen ? 24 : 22;
    std::vector<BspLineDef> lines = DecodeLines(lumps[m + 2], size);
    std::vector<BspVertex> vertices;
    std::vector<ExpandedSeg> segs;
    std::vector<ExpandedSubsector> subsectors;
    std::vector<ExpandedNode> nodes;
    bool expanded = false;
    // The node lump must be decoded before the segs and subsectors, because its header sets
    // expanded, which selects their record sizes.
    if (!DecodeVertexesLump(lumps[m + 4], &vertices) || !DecodeNodesLump(lumps[m + 7], &nodes, &expanded) ||
        !DecodeSegsLump(lumps[m + 5], expanded, &segs) || !DecodeSubsectorsLump(lumps[m + 6], expanded, &subsectors))
        return printf("node lumps of %s have odd sizes\n", argv[2]), 1;
    ValidateInput check{&vertices, &lines, &sides, &segs, &subsectors, &nodes, {}, 2.0};
    ValidateReport report;
    int valid = ValidateBsp(check, &report);
    for (const std::string& message : report.messages)
        printf("%s\n", message.c_str());
    std::string glFaults = CheckGlNodes(names, lumps, m, lines, vertices);
    printf("%s", glFaults.c_str());
    if (valid && glFaults.empty())
        return printf("valid\n"), 0;
    return 1;
}
