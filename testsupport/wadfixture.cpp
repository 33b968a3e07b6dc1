// wad_fixture.cpp - small WAD files drawn by the tests.
#include "testsupport/wadfixture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/coresettings.h"
#include "core/wad.h"
#include "platform/headless.h"
#include "platform/lebytes.h"
#include "platform/window.h"
#include "common/programdir.h"

// Builds small WAD files in memory and checks the structure of a WAD image directly from its
// bytes. A test fills a WadBuilder with raw lumps, a ready-made room level or a ZDoom node lump;
// Write then saves the image, laid out as header, lump bytes and directory. The structure check
// reads such an image in the order header, directory, entries, and returns at the first fault. The
// remaining helpers supply a temporary folder, the error log's text and scripted answers to
// message windows.
WadBuilder& WadBuilder::Add(const std::string& name, const std::vector<uint8_t>& bytes)
{
    lumps.push_back({name, bytes});
    return *this;
}

// Writes the low byte first whatever the host's byte order: 0x1234 becomes 34 12 00 00.
static void Put32(std::vector<uint8_t>& out, int32_t v)
{
    for (int i = 0; i < 4; i++)
        out.push_back((uint8_t)(v >> (8 * i)));
}

std::vector<uint8_t> WadBuilder::Image() const
{
    std::vector<uint8_t> out(magic.begin(), magic.end());
    // Forces the magic to four bytes, so that the lump count starts at byte 4 even when a test
    // sets a shorter or longer one.
    out.resize(4);
    Put32(out, (int32_t)lumps.size());
    // Holds the place of the directory's offset, which is known only after the lumps are laid
    // down. With a single lump of 10 bytes the directory starts at 12 + 10 = 22, and that number
    // is then copied over bytes 8 to 11.
    Put32(out, 0);
    std::vector<int32_t> offsets;
    for (const Lump& l : lumps) {
        offsets.push_back((int32_t)out.size());
        out.insert(out.end(), l.bytes.begin(), l.bytes.end());
    }
    int32_t dir = (int32_t)out.size();
    memcpy(&out[8], &dir, 4);
    for (size_t i = 0; i < lumps.size(); i++) {
        // An empty lump, such as a level marker, gets offset 0 instead of its place in the file.
        Put32(out, lumps[i].bytes.empty() ? 0 : offsets[i]);
        Put32(out, (int32_t)lumps[i].bytes.size());
        char name[8] = {};
        // A longer name is cut at eight characters and then has no NUL; a shorter one keeps the
        // zeros behind it.
        memcpy(name, lumps[i].name.data(), std::min<size_t>(8, lumps[i].name.size()));
        out.insert(out.end(), name, name + 8);
    }
    return out;
}

std::string WadBuilder::Write(const std::string& path) const
{
    std::vector<uint8_t> image = Image();
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file can be reopened by the caller at once.
    std::ofstream(path, std::ios::binary).write((const char*)image.data(), (std::streamsize)image.size());
    return path;
}

namespace {

// The caller must have checked that four bytes exist at this position. The result is signed, so a
// stored value of 0x80000000 or more comes out negative and fails the range checks below.
int32_t Get32(const std::vector<uint8_t>& image, size_t at)
{
    int32_t v;
    memcpy(&v, &image[at], 4);
    return v;
}

// "" when the 8 bytes are printable characters up to the first NUL and
// NULs after it, with at least one character.
std::string NameFault(const uint8_t* name)
{
    size_t length = 0;
    // Stops at eight, as a name that fills the field has no NUL.
    while (length < 8 && name[length])
        length++;
    if (length == 0)
        return "an empty name";
    for (size_t i = 0; i < length; i++)
        if (name[i] <= ' ' || name[i] >= 127)
            return "byte " + std::to_string(name[i]) + " in its name";
    for (size_t i = length; i < 8; i++)
        if (name[i])
            return "bytes after the NUL that ends its name";
    return "";
}

}  // namespace

std::string WadStructureFault(const std::vector<uint8_t>& image)
{
    const int64_t fileSize = (int64_t)image.size();
    if (fileSize < 12)
        return "shorter than a header (" + std::to_string(fileSize) + " bytes)";
    std::string magic(image.begin(), image.begin() + 4);
    if (magic != "IWAD" && magic != "PWAD")
        return "the header is not IWAD or PWAD";
    // Widened to 64 bits so that a huge count cannot overflow when multiplied by 16 and slip past
    // the test against the file size.
    const int64_t count = Get32(image, 4), dir = Get32(image, 8);
    const int64_t dirEnd = dir + 16 * count;
    if (count < 0 || dir < 12 || dirEnd > fileSize)
        return "the directory (" + std::to_string(count) + " entries at " + std::to_string(dir) +
               ") is not inside the file of " + std::to_string(fileSize) + " bytes";
    for (int64_t i = 0; i < count; i++) {
        const size_t at = (size_t)(dir + 16 * i);
        const int64_t offset = Get32(image, at), size = Get32(image, at + 4);
        const std::string entry = "entry " + std::to_string(i) + ": ";
        if (size < 0 || offset < 0 || offset + size > fileSize)
            return entry + std::to_string(size) + " bytes at " + std::to_string(offset) + " are not inside the file";
        // Touching is allowed, overlapping is not: with the directory at 22, a lump at 12 may hold
        // 10 bytes but not 11. Empty entries are exempt, which lets through the offset 0 that
        // Image gives them.
        if (size > 0 && (offset < 12 || (offset < dirEnd && offset + size > dir)))
            return entry + "its bytes overlap the " + (offset < 12 ? "header" : "directory");
        std::string name = NameFault(&image[at + 8]);
        if (!name.empty())
            return entry + name;
    }
    return "";
}

std::string WadFileStructureFault(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "cannot be read";
    return WadStructureFault(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
}

SideDefDisk MakeSide(uint16_t sector)
{
    // Zeroed first, because the single "-" (no texture) needs NULs after it, while STARTAN3 fills
    // all eight bytes.
    SideDefDisk s{};
    memcpy(s.upper, "-", 1);
    memcpy(s.lower, "-", 1);
    memcpy(s.middle, "STARTAN3", 8);
    s.sector = sector;
    return s;
}

//   v3 +-----+ v2      the room, 256 units wide, sector 0
//      |  T  |         T: player 1 start at (128, 128)
//   v0 +-----+ v1      v4, v5: unused vertexes
RoomLevel MakeRoom()
{
    RoomLevel r;
    r.things = {{128, 128, 90, 1, 7}};
    // The two unused vertexes bring the count to six, which is the default orgVerts of
    // ZdoomRoomNodes; the vertex its nodes add is therefore number 6.
    r.vertexes = {{0, 0}, {256, 0}, {256, 256}, {0, 256}, {999, 999}, {-5, -5}};
    // Line i uses sidedef i, and 0xFFFF says there is no second side.
    r.lines = {
        {0, 1, 1, 0, 0, 0, 0xFFFF}, {1, 2, 1, 0, 0, 1, 0xFFFF}, {2, 3, 1, 0, 0, 2, 0xFFFF}, {3, 0, 1, 0, 0, 3, 0xFFFF}};
    r.sides = {MakeSide(0), MakeSide(0), MakeSide(0), MakeSide(0)};
    SectorDisk s{};
    s.ceilingHeight = 128;
    memcpy(s.floorFlat, "FLOOR4_8", 8);
    memcpy(s.ceilingFlat, "CEIL3_5", 7);
    s.light = 160;
    r.sectors = {s};
    return r;
}

void AddDoomLevel(WadBuilder& wad, const std::string& name, const RoomLevel& room)
{
    wad.Add(name);
    wad.AddRecords("THINGS", room.things);
    wad.AddRecords("LINEDEFS", room.lines);
    wad.AddRecords("SIDEDEFS", room.sides);
    wad.AddRecords("VERTEXES", room.vertexes);
    // Node lumps that fit the room, so that it reads as a level with its
    // nodes: two segs, a subsector of each, a node over the two.
    std::vector<uint8_t> segs(24, 0), subsectors(8, 0), nodes(28, 0);
    for (uint16_t i = 0; i < 2; i++) {
        PutLe16(&segs[12u * i], i);          // start vertex
        PutLe16(&segs[12u * i + 2], i + 1);  // end vertex
        PutLe16(&segs[12u * i + 6], i);      // linedef
        PutLe16(&subsectors[4u * i], 1);     // one seg
        PutLe16(&subsectors[4u * i + 2], i);
        // The high bit marks a child as a subsector, so the node's children are 0x8000 and 0x8001,
        // at bytes 24 and 26.
        PutLe16(&nodes[24u + 2 * i], 0x8000u | i);
    }
    wad.Add("SEGS", segs);
    wad.Add("SSECTORS", subsectors);
    wad.Add("NODES", nodes);
    wad.AddRecords("SECTORS", room.sectors);
    // One sector needs a single bit of reject table, rounded up to one byte.
    wad.Add("REJECT", std::vector<uint8_t>(1, 0));
    wad.Add("BLOCKMAP", std::vector<uint8_t>(10, 0));
}

std::vector<uint8_t> ZdoomNodesLump(const ZdoomRoomNodes& n)
{
    const std::string form = n.signature;
    // The fourth character picks the record widths: '2' and '3' store linedefs in 32 bits instead
    // of 16, and '3' also stores the partition line in 32-bit numbers.
    const bool gl = form.substr(1, 2) == "GL", wideLines = form[3] == '2' || form[3] == '3', fixed = form[3] == '3';
    const uint32_t none = 0xFFFFFFFFu;
    std::vector<std::array<uint32_t, 4>> segs = n.segs;
    // The default five segs match the default subsector counts of 2 and 3. A GL seg has no end
    // vertex of its own; its end is the start of the next seg in the subsector, and the second
    // number names its partner.
    if (segs.empty() && gl)
        segs = {{0, none, 0, 0}, {6, none, 0, 0}, {1, none, 1, 0}, {2, none, 2, 0}, {3, none, none, 0}};
    else if (segs.empty())
        segs = {{0, 6, 0, 0}, {6, 1, 0, 0}, {1, 2, 1, 0}, {2, 3, 2, 0}, {3, 0, 3, 0}};
    std::vector<uint8_t> tree;
    AppendLe32(tree, n.orgVerts);
    AppendLe32(tree, n.newVerts);
    for (uint32_t i = 0; i < n.newVerts; i++) {
        AppendLe32(tree, 128u << 16);  // (128, 0) in fixed point
        AppendLe32(tree, 0);
    }
    AppendLe32(tree, (uint32_t)n.subsectorSegs.size());
    for (uint32_t count : n.subsectorSegs)
        AppendLe32(tree, count);
    AppendLe32(tree, (uint32_t)segs.size());
    for (const auto& s : segs) {
        AppendLe32(tree, s[0]);
        AppendLe32(tree, s[1]);
        // The narrow form keeps the low 16 bits, which turns a miniseg's 0xFFFFFFFF into 0xFFFF,
        // the value for no linedef at that width.
        if (wideLines)
            AppendLe32(tree, s[2]);
        else
            AppendLe16(tree, s[2] & 0xFFFF);
        tree.push_back((uint8_t)s[3]);
    }
    AppendLe32(tree, (uint32_t)n.nodes.size());
    for (const auto& node : n.nodes) {
        // Partition and boxes stay zero. With the two children a node takes 8 + 16 + 8 = 32 bytes,
        // or 40 in the fixed-point form.
        tree.resize(tree.size() + (fixed ? 16 : 8) + 16);  // partition and boxes
        AppendLe32(tree, node[0]);
        AppendLe32(tree, node[1]);
    }
    if (form[0] == 'Z') {
        uLongf size = compressBound((uLong)tree.size());
        std::vector<uint8_t> packed(size);
        EXPECT_EQ(Z_OK, compress2(packed.data(), &size, tree.data(), (uLong)tree.size(), 9));
        packed.resize(size);
        // The Adler-32 of the inflated tree is the stream's last four bytes.
        if (n.wrongChecksum)
            packed.back() ^= 1;
        tree = packed;
    }
    // The signature goes in front uncompressed, since a reader needs it to know whether to inflate
    // the rest.
    std::vector<uint8_t> lump(form.begin(), form.end());
    lump.insert(lump.end(), tree.begin(), tree.end());
    // Limited to the lump's length, so that too large a cut leaves an empty lump instead of
    // wrapping the unsigned size.
    lump.resize(lump.size() - std::min(n.cut, lump.size()));
    return lump;
}

std::string MakeTempDir()
{
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/voskcore-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs a writable copy ending in NUL. The
    // caller gets the path with a '/' added, or "" when no folder could be made.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    const char* made = mkdtemp(buffer.data());
    return made ? std::string(made) + "/" : std::string();
}

// Gives "" when there is no log file.
std::string ErrorLogText()
{
    std::ifstream in(ProgramFilePath("VoskErrorLog"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void AnswerMessageWindow(const char* title, int answer)
{
    // The message window shows only where its window class is registered
    // (the program's start-up does it); elsewhere it is left out quietly.
    WNDCLASS wc;
    // Only the success of the lookup counts. An answer queued for a window that never opens would
    // stay in the script and fail the unused-answers check in ToolTest::TearDown.
    if (GetClassInfo(GetProgramInstance(), "VoskHelp", &wc))
        HeadlessAnswer(title, answer);
}
