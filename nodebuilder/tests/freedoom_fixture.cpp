/*
 * Builds the levels of an IWAD by running the program once per level, and decodes a written level
 * again to validate it. The build first cuts each level into a folder of its own, one after the
 * other, and then lets worker threads run the program in those folders. The threads share just an
 * index counter and the result vector, in which a job touches its own element alone. Validation
 * finds the lumps by their distance from the level marker and works out the record sizes before it
 * decodes them.
 */
#include "freedoom_fixture.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

#include "bsp_fixture.h"
#include "nodebuilder/validate.h"

void RunInParallel(size_t count, int parallel, const std::function<void(size_t)>& job)
{
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < parallel; w++)
        workers.emplace_back([&] {
            // The atomic increment gives each index to one worker. With count 3 and two workers,
            // 0, 1 and 2 become jobs, and the values 3 and 4 end the two loops.
            for (size_t i; (i = next++) < count;)
                job(i);
        });
    // The jobs use variables of the caller by reference, so the function must not return before
    // the last thread has ended.
    for (std::thread& t : workers)
        t.join();
}

std::vector<BuiltLevel> BuildIwadLevelsWithProgram(const std::string& iwad, const TestDir& dir,
                                                   const std::vector<std::string>& words, int parallel)
{
    std::vector<BuiltLevel> levels;
    std::vector<TestLump> lumps = ReadWad(iwad);
    for (const std::string& name : IwadLevels(iwad)) {
        BuiltLevel b;
        b.name = name;
        b.folder = dir.File(name);
        std::filesystem::create_directories(b.folder);
        ExtractLevelWad(lumps, name, b.folder + "/in.wad");
        levels.push_back(b);
    }
    // The vector has its final size by now. A job writes the exit code and console text of its own
    // element, so no lock is needed. Growing the vector during the run would break this.
    RunInParallel(levels.size(), parallel, [&](size_t i) {
        // The file names are relative because the program is started inside the level's folder.
        std::vector<std::string> args = {"in.wad", "out.wad", levels[i].name};
        args.insert(args.end(), words.begin(), words.end());
        levels[i].exitCode = RunVoskBsp(levels[i].folder, args, &levels[i].console);
    });
    return levels;
}

namespace {

// Maps the 16-bit mark for "no sidedef" to the 32-bit one, so that lines from both record widths
// look alike to the validator.
uint32_t Side16(uint32_t v) { return v == 0xFFFF ? kNoSide : v; }

std::vector<BspLineDef> DecodeLines(const std::vector<uint8_t>& b, int recordSize)
{
    std::vector<BspLineDef> lines;
    // A partial record at the end is ignored: 30 bytes of 14-byte records give two lines.
    for (size_t at = 0; at + size_t(recordSize) <= b.size(); at += size_t(recordSize)) {
        BspLineDef l{};
        switch (recordSize) {
        case 14:
            l = {Le16(b, at),
                 Le16(b, at + 2),
                 uint16_t(Le16(b, at + 4)),
                 uint16_t(Le16(b, at + 6)),
                 uint16_t(Le16(b, at + 8)),
                 Side16(Le16(b, at + 10)),
                 Side16(Le16(b, at + 12))};
            break;
        case 16:
            l = {Le16(b, at), Le16(b, at + 2),          uint16_t(Le16(b, at + 4)), b[at + 6],
                 b[at + 7],   Side16(Le16(b, at + 12)), Side16(Le16(b, at + 14))};
            break;
        case 22:
            l = {Le32(b, at),
                 Le32(b, at + 4),
                 uint16_t(Le16(b, at + 8)),
                 uint16_t(Le16(b, at + 10)),
                 uint16_t(Le16(b, at + 12)),
                 Le32(b, at + 14),
                 Le32(b, at + 18)};
            break;
        default:
            l = {Le32(b, at), Le32(b, at + 4),  uint16_t(Le16(b, at + 8)), b[at + 10],
                 b[at + 11],  Le32(b, at + 16), Le32(b, at + 20)};
            break;
        }
        lines.push_back(l);
    }
    return lines;
}

}  // namespace

std::string ValidateOutputLevel(const std::vector<TestLump>& wad, const std::string& level, bool hexen)
{
    size_t marker = 0;
    while (marker < wad.size() && wad[marker].name != level)
        marker++;
    // Catches a missing marker, where marker equals wad.size(), as well as a level cut short. The
    // last lump needed is BLOCKMAP at marker + 10.
    if (marker + 10 >= wad.size())
        return "level " + level + " not in the output";
    auto lump = [&](int k) -> const std::vector<uint8_t>& { return wad[marker + size_t(k)].data; };
    std::vector<BspSideDef> sides(lump(3).size() / 30);
    if (!sides.empty())
        memcpy(sides.data(), lump(3).data(), sides.size() * 30);
    // Expanded LINEDEFS records are used when the line or sidedef counts need them.
    int recordSize = hexen ? 16 : 14;
    // Dividing by the small record size can only overstate the count of expanded records, so a
    // lump that was expanded for its line count still passes the limit.
    if (lump(2).size() / size_t(recordSize) > 65534 || sides.size() > 65534)
        recordSize = hexen ? 24 : 22;
    std::vector<BspLineDef> lines = DecodeLines(lump(2), recordSize);
    std::vector<BspVertex> vertices;
    std::vector<ExpandedSeg> segs;
    std::vector<ExpandedSubsector> subsectors;
    std::vector<ExpandedNode> nodes;
    bool expanded = false;
    // The nodes must be decoded before the segs and subsectors, because that call sets `expanded`,
    // which the other two take as input.
    if (!DecodeVertexesLump(lump(4), &vertices) || !DecodeNodesLump(lump(7), &nodes, &expanded) ||
        !DecodeSegsLump(lump(5), expanded, &segs) || !DecodeSubsectorsLump(lump(6), expanded, &subsectors))
        return "node lumps of " + level + " have odd sizes";
    ValidateInput in{&vertices, &lines, &sides, &segs, &subsectors, &nodes, {}, 2.0};
    ValidateReport report;
    if (ValidateBsp(in, &report))
        return "";
    std::string text;
    for (const std::string& m : report.messages)
        text += m + "\n";
    return text;
}
