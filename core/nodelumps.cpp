// nodelumps.cpp - whether the node lumps of a level's file hold nodes that fit it.
#include "core/nodelumps.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "core/lumpread.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "platform/lebytes.h"

namespace {

constexpr uint32_t kNone = 0xFFFFFFFFu;  // a GL seg's missing linedef (a miniseg) or partner

struct Seg {
    uint32_t start, end, line, side, partner;
};

// One node tree, whatever form it came in.
struct NodeTree {
    std::vector<Seg> segs;
    std::vector<std::array<uint32_t, 2>> subsectors;  // first seg, seg count
    std::vector<std::array<uint32_t, 2>> children;    // of each node
    uint32_t subsectorBit = 0x8000;                   // marks a child that is a subsector
    uint64_t vertexLimit = 0;                         // the vertexes its segs may use
    bool gl = false;                                  // segs along no linedef, segs with partners
};

// The bytes of one of the level's lumps (none when it is empty); 0 when it
// is missing or cannot be read.
int ReadLevelLump(const char* name, std::vector<uint8_t>* bytes)
{
    const WadEntry* e = FindLumpForward(&gCurrentFile, name, 0);
    bytes->clear();
    return e && (e->size <= 0 || ReadEntryBytes(e, bytes));
}

// Doom's records, or the expanded ones behind NODES' "xNd4" header; 0 when
// a lump is not a whole number of records.
int DecodeDoomNodes(const std::vector<uint8_t>& segs, const std::vector<uint8_t>& subsectors,
                    const std::vector<uint8_t>& nodes, uint32_t fileVertexes, NodeTree* t)
{
    bool expanded = nodes.size() >= 8 && memcmp(nodes.data(), "xNd4\0\0\0\0", 8) == 0;
    size_t segSize = expanded ? 20 : 12, subsectorSize = expanded ? 6 : 4, nodeSize = expanded ? 32 : 28;
    size_t nodeStart = expanded ? 8 : 0;
    if (segs.size() % segSize || subsectors.size() % subsectorSize || (nodes.size() - nodeStart) % nodeSize)
        return 0;
    for (size_t i = 0; i < segs.size(); i += segSize) {
        const uint8_t* p = segs.data() + i;
        t->segs.push_back(expanded ? Seg{LeU32(p), LeU32(p + 4), LeU32(p + 8), LeU32(p + 12), kNone}
                                   : Seg{LeU16(p), LeU16(p + 2), LeU16(p + 6), LeU16(p + 8), kNone});
    }
    for (size_t i = 0; i < subsectors.size(); i += subsectorSize) {
        const uint8_t* p = subsectors.data() + i;
        t->subsectors.push_back({expanded ? LeU32(p + 2) : LeU16(p + 2), LeU16(p)});
    }
    for (size_t i = nodeStart; i < nodes.size(); i += nodeSize) {
        const uint8_t* p = nodes.data() + i + 24;
        t->children.push_back(expanded ? std::array<uint32_t, 2>{LeU32(p), LeU32(p + 4)}
                                       : std::array<uint32_t, 2>{LeU16(p), LeU16(p + 2)});
    }
    t->subsectorBit = expanded ? 0x80000000u : 0x8000u;
    t->vertexLimit = fileVertexes;
    return 1;
}

// ZDoom's forms: the signature, whether zlib compressed the rest, whether
// they are GL nodes (in SSECTORS), the bytes of a seg's linedef number and
// of a node.
struct ZdoomForm {
    char signature[5];
    bool compressed, gl;
    size_t lineBytes, nodeBytes;
};
const ZdoomForm kZdoomForms[] = {
    {"XNOD", false, false, 2, 32}, {"ZNOD", true, false, 2, 32}, {"XGLN", false, true, 2, 32},
    {"ZGLN", true, true, 2, 32},   {"XGL2", false, true, 4, 32}, {"ZGL2", true, true, 4, 32},
    {"XGL3", false, true, 4, 40},  {"ZGL3", true, true, 4, 40},
};

// The ZDoom form whose signature begins the lump (GL forms or the others);
// null for none.
const ZdoomForm* ZdoomFormOf(const std::vector<uint8_t>& lump, bool gl)
{
    for (const ZdoomForm& f : kZdoomForms)
        if (f.gl == gl && lump.size() >= 4 && memcmp(lump.data(), f.signature, 4) == 0)
            return &f;
    return nullptr;
}

// What a zlib stream inflates to; 0 when it is damaged or cut short, or
// grows past anything a level's nodes take. inflate checks the Adler-32
// that closes the stream, so a tree that fails it is damaged however whole
// its stream: a port stops on such nodes.
int Inflate(const uint8_t* data, size_t size, std::vector<uint8_t>* out)
{
    constexpr size_t kLimit = size_t{1} << 28;
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return 0;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = (uInt)size;
    int status = Z_OK;
    while (status == Z_OK && out->size() < kLimit) {
        size_t done = out->size();
        out->resize(std::min(kLimit, std::max<size_t>(done * 2, size_t{1} << 16)));
        z.next_out = out->data() + done;
        z.avail_out = (uInt)(out->size() - done);
        status = inflate(&z, Z_NO_FLUSH);
        out->resize(out->size() - z.avail_out);
    }
    inflateEnd(&z);
    return status == Z_STREAM_END;
}

// Takes little-endian numbers from the front of some bytes; past their end
// it fails for good.
class ByteTaker {
public:
    ByteTaker(const uint8_t* data, size_t size)
        : p_(data)
        , left_(size)
    {
    }
    // The next `bytes` bytes; null when fewer are left.
    const uint8_t* Take(uint64_t bytes)
    {
        if (failed_ || bytes > left_) {
            failed_ = true;
            return nullptr;
        }
        const uint8_t* at = p_;
        p_ += bytes;
        left_ -= (size_t)bytes;
        return at;
    }
    uint32_t U32()
    {
        const uint8_t* p = Take(4);
        return p ? LeU32(p) : 0;
    }
    // Whether count records of `size` bytes are left.
    bool Holds(uint64_t count, size_t size) const { return !failed_ && count <= left_ / size; }

private:
    const uint8_t* p_;
    size_t left_;
    bool failed_ = false;
};

// ZDoom's tree after the signature: the split vertexes after the file's
// first orgVerts, the subsectors' seg counts, the segs (a GL seg's end is
// the next one's start, its second number its partner), the nodes. 0 when
// the lump is cut short, its stream damaged, its seg counts not those of
// its segs, or it counts on more vertexes than the file has.
int DecodeZdoomNodes(const std::vector<uint8_t>& lump, const ZdoomForm& form, uint32_t fileVertexes, NodeTree* t)
{
    std::vector<uint8_t> inflated;
    const uint8_t* data = lump.data() + 4;
    size_t size = lump.size() - 4;
    if (form.compressed) {
        if (!Inflate(data, size, &inflated))
            return 0;
        data = inflated.data();
        size = inflated.size();
    }
    ByteTaker in(data, size);
    uint32_t orgVerts = in.U32(), newVerts = in.U32();
    if (orgVerts > fileVertexes || !in.Take((uint64_t)newVerts * 8))
        return 0;
    t->vertexLimit = (uint64_t)orgVerts + newVerts;
    uint32_t subsectors = in.U32();
    if (!in.Holds(subsectors, 4))
        return 0;
    uint64_t first = 0;
    for (uint32_t i = 0; i < subsectors; i++) {
        uint32_t count = in.U32();
        t->subsectors.push_back({(uint32_t)first, count});
        first += count;
    }
    uint32_t segs = in.U32();
    size_t segBytes = 8 + form.lineBytes + 1;
    if (!in.Holds(segs, segBytes) || first != segs)
        return 0;
    for (uint32_t i = 0; i < segs; i++) {
        const uint8_t* p = in.Take(segBytes);
        uint32_t line = form.lineBytes == 2 ? LeU16(p + 8) : LeU32(p + 8);
        uint32_t side = p[8 + form.lineBytes];
        if (!form.gl)
            t->segs.push_back({LeU32(p), LeU32(p + 4), line, side, kNone});
        else
            t->segs.push_back(
                {LeU32(p), LeU32(p), form.lineBytes == 2 && line == 0xFFFF ? kNone : line, side, LeU32(p + 4)});
    }
    uint32_t nodes = in.U32();
    if (!in.Holds(nodes, form.nodeBytes))
        return 0;
    for (uint32_t i = 0; i < nodes; i++) {
        const uint8_t* p = in.Take(form.nodeBytes) + form.nodeBytes - 8;
        t->children.push_back({LeU32(p), LeU32(p + 4)});
    }
    t->subsectorBit = 0x80000000u;
    t->gl = form.gl;
    return 1;
}

// Every seg runs between vertexes the tree may use along a side its linedef
// has (a GL seg may run along none, and its partner is a seg of the tree);
// every subsector holds segs of the list; every child of a node is a
// subsector or a node there is; and there is a tree: nodes, or a lone
// subsector, over which NODES holds nothing.
int TreeFits(const NodeTree& t, const ObjectSet& level)
{
    for (const Seg& s : t.segs) {
        if (s.start >= t.vertexLimit || s.end >= t.vertexLimit)
            return 0;
        if (t.gl && s.partner != kNone && s.partner >= t.segs.size())
            return 0;
        if (t.gl && s.line == kNone)
            continue;
        if (s.line >= (uint32_t)level.lineDefCount || s.side > 1)
            return 0;
        if (s.side == 1 && level.lineDefs[s.line].backSide == LINE_SIDE_NONE)
            return 0;
    }
    for (const auto& sub : t.subsectors)
        if (sub[1] == 0 || (uint64_t)sub[0] + sub[1] > t.segs.size())
            return 0;
    for (const auto& node : t.children)
        for (uint32_t child : node)
            if ((child & ~t.subsectorBit) >= (child & t.subsectorBit ? t.subsectors.size() : t.children.size()))
                return 0;
    return !t.children.empty() || t.subsectors.size() == 1;
}

void CountTree(const NodeTree& t, NodeCounts* counts)
{
    if (!counts)
        return;
    counts->segs = (uint32_t)t.segs.size();
    counts->subsectors = (uint32_t)t.subsectors.size();
    counts->nodes = (uint32_t)t.children.size();
}

}  // namespace

int LevelNodesFit(const ObjectSet& level, NodeCounts* counts)
{
    const WadEntry* vertexes = FindLumpForward(&gCurrentFile, "VERTEXES", 0);
    uint32_t fileVertexes = vertexes ? (uint32_t)(vertexes->size / (int32_t)sizeof(Vertex)) : 0;
    std::vector<uint8_t> segs, subsectors, nodes;
    int segsRead = ReadLevelLump("SEGS", &segs);
    int subsectorsRead = ReadLevelLump("SSECTORS", &subsectors);
    int nodesRead = ReadLevelLump("NODES", &nodes);
    const ZdoomForm* normal = ZdoomFormOf(nodes, false);
    const ZdoomForm* gl = ZdoomFormOf(subsectors, true);
    if (normal || gl) {
        NodeTree normalTree, glTree;
        if ((normal && !(DecodeZdoomNodes(nodes, *normal, fileVertexes, &normalTree) && TreeFits(normalTree, level))) ||
            (gl && !(DecodeZdoomNodes(subsectors, *gl, fileVertexes, &glTree) && TreeFits(glTree, level))))
            return 0;
        CountTree(normal ? normalTree : glTree, counts);
        return 1;
    }
    NodeTree t;
    if (!segsRead || segs.empty() || !subsectorsRead || subsectors.empty() || !nodesRead ||
        !DecodeDoomNodes(segs, subsectors, nodes, fileVertexes, &t) || !TreeFits(t, level))
        return 0;
    CountTree(t, counts);
    return 1;
}
