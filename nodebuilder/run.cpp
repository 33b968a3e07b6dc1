/*
 * Takes one level from the input WAD through loading, tree, blockmap and optional GL building to
 * an output WAD. RunVoskBsp checks the command line, then StartRun fills the global settings,
 * input directory and level name that the later steps read. BuildLevel loads the level and must
 * finish before EncodeOutput, which turns the tree, gBlockmap and gGlOutput into lumps for
 * writing. A result of -1 from either is remembered but does not stop the run, so the output is
 * still written. Fatal errors end the process inside the helper that meets them.
 */
#include "nodebuilder/run.h"

#include <cstring>
#include <new>

#include "nodebuilder/blockmap.h"
#include "nodebuilder/gl.h"
#include "nodebuilder/input.h"
#include "nodebuilder/log.h"
#include "nodebuilder/options.h"
#include "nodebuilder/polyobj.h"
#include "nodebuilder/wadlevel.h"

namespace {

// Doom-form records.
struct ClassicSeg {
    uint16_t start, end, angle, linedef;
    int16_t side;
    uint16_t offset;
};
// The records go to the lump as raw memory, so a padding byte or a wider field would shift every
// record after the first; the size checks here and below stop such a change at compile time.
static_assert(sizeof(ClassicSeg) == 12);
struct ClassicSubsector {
    uint16_t segCount, firstSeg;
};
static_assert(sizeof(ClassicSubsector) == 4);
struct ClassicNode {
    int16_t x, y, dx, dy;
    BspBox rightBox, leftBox;
    uint16_t rightChild, leftChild;
};
static_assert(sizeof(ClassicNode) == 28);

// Appends the records' memory image unchanged, after whatever the buffer already holds. T must
// therefore be a plain record without padding, and its fields land in the byte order of the host.
// An empty vector adds nothing.
template <typename T> void AppendRecords(std::vector<uint8_t>* bytes, const std::vector<T>& records)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(records.data());
    bytes->insert(bytes->end(), p, p + records.size() * sizeof(T));
}

// Moves the subsector flag from its place in the 32-bit child to bit 15 and keeps the low 16 bits
// as the index: subsector 5 becomes 0x8005, node 5 stays 5. The index itself must stay below
// 0x8000, or it would run into the flag; the subsector limit in NeedsExpandedNodes guards this.
uint32_t NarrowChild(uint32_t child)
{
    return (child & kSubsectorBit) ? ((child & 0xFFFF) | 0x8000) : (child & 0xFFFF);
}

// Seconds from milliseconds as the log shows them.
float Seconds(uint32_t milliseconds) { return float(milliseconds % 1000) / 1000.0f + float(milliseconds / 1000); }

// Reads argv[1] to argv[6] unchecked, so it may run only after RunVoskBsp has seen at least seven
// arguments; the eighth is optional.
void LogArguments(int argc, char** argv)
{
    BspMessage(3, "args=%d\n", argc);
    BspMessage(3, "InWad =%s\n", argv[1]);
    BspMessage(3, "Outwad=%s\n", argv[2]);
    BspMessage(3, " 3    =%s\n", argv[3]);
    BspMessage(3, " 4    =%s\n", argv[4]);
    BspMessage(3, " 5    =%s\n", argv[5]);
    BspMessage(3, " 6    =%s\n", argv[6]);
    BspMessage(3, " 7    =%s\n", argc > 7 ? argv[7] : "(null)");
}

void LogOptions(const char* optionWord, const char* autoSplitWord, const char* flagsWord, const BspSettings& s)
{
    char type[32];
    // The precisions cap the text at 5 + 1 + 9 characters, so long argument words cannot fill the
    // 32-byte buffer.
    snprintf(type, sizeof type, "%.5s %.9s", optionWord, flagsWord);
    char autoSplit[2] = {autoSplitWord[0], 0};
    BspMessage(3, "Node Options: Type %s split=%d%s%d tags s=%d,l=%d\n", type, s.splitFactor, autoSplit,
               s.autoSplitThreshold, s.sectorTagLimit, s.lineTagLimit);
    if (s.glVersion == 3 || s.glVersion == 4 || s.glVersion == 6)
        BspMessage(3, "GL%d Nodes desired\n", s.glVersion);
}

void ListDirectory()
{
    for (size_t i = 0; i < gInput.dir.size(); i++) {
        // Directory names fill up to 8 bytes and need not end in a zero, hence the ninth byte for
        // the terminator.
        char name[9];
        memcpy(name, gInput.dir[i].name, 8);
        name[8] = 0;
        BspMessage(3, "entry=%d name=%-8s\n", int(i), name);
    }
}

void LoadLevel(BspLevel& level, const BspSettings& settings)
{
    LoadThings(level);
    LoadLineDefs(level);
    LoadSideDefs(level);
    LoadVertexes(level, settings);
    // Runs once lines, sides and vertices are loaded, and only for GL builds; a run without GL
    // keeps its missing sides as they are.
    if (settings.glVersion != 0 && settings.glRepair)
        RepairMissingSides(level);
    PrepareNodeRoom(level);
    LoadSectors(level);
    // The reference check waits until things, lines, sides, vertices and sectors are all loaded,
    // so that it sees the complete level.
    CheckLevelReferences(level);
    LoadReject(level, settings);
    if (level.format == kFormatHexen)
        LoadBehavior(level);
}

// The limit lines; returns whether the counts need the expanded form.
bool CheckLimits(const BspTree& tree, const BspSettings& s)
{
    int64_t subsectors = int64_t(tree.subsectors.size());
    int64_t segs = int64_t(tree.segs.size());
    bool expanded = false;
    if (subsectors > 32767) {
        expanded = true;
        if (s.expandedWarnings)
            BspMessage(3, "!! Total SubSectors=%d exceeds max by %d !!\n", int(subsectors), int(subsectors - 32767));
    }
    // Two seg limits apply. From 65535 segs on the expanded form is needed, so 70000 segs are
    // reported as 4466 too many. From 32768 to 65534 the Doom form still holds them and only a
    // warning is logged: 40000 segs exceed 32767 by 7233.
    if (segs >= 65535) {
        expanded = true;
        if (s.expandedWarnings)
            BspMessage(3, "!! Total Segments=%d exceeds max by %d !!\n", int(segs), int(segs - 65534));
    } else if (segs >= 32768 && s.expandedWarnings) {
        BspMessage(3, "!! Total Segments=%d exceeds max by %d !! not playable stock DOOM\n", int(segs),
                   int(segs - 32767));
    }
    return expanded;
}

void LogStatistics(const BspLevel& level, const BspTree& tree, const BspBlockmap& blockmap)
{
    BspMessage(3, "Things      ... %5d\n", int(level.thingCount));
    BspMessage(3, "Linedefs    ... %5d\n", int(level.lines.size()));
    BspMessage(3, "Sidedefs    ... %5d\n", int(level.sides.size()));
    BspMessage(3, "Vertexes    ... %5d (%d)\n", int(level.vertices.size()), int(level.usedVertexCount));
    BspMessage(3, "Sectors     ... %5d\n", int(level.sectors.size()));
    BspMessage(3, "segs        ... %5d\n", int(tree.segs.size()));
    BspMessage(3, "subsec      ... %5d\n", int(tree.subsectors.size()));
    BspMessage(3, "nodes       ... %5d\n", int(tree.nodeCount));
    BspMessage(3, "reject      ... %5d\n", int(level.reject.size()));
    BspMessage(3, "blockmap    ... %5d\n", int(blockmap.lump.size()));
    if (level.format == kFormatHexen)
        BspMessage(3, "Behavior    ... %5d\n", int(level.behavior.size()));
}

// The GL build and its format lines; returns -1 when the build met an
// invalid sidedef, else 0. The GL lumps are always written in the
// expanded version-6 form.
int BuildGl(const BspLevel& level, const BspTree& tree, const BspBounds& bounds, const BspSettings& settings,
            uint32_t* glTime)
{
    BspMessage(3, "Creating GLNODES\n");
    BspTimer(1);
    // The result stays in gGlOutput, where EncodeGl picks it up later; the grid comes from the
    // same bounds as the blockmap's.
    int result = BuildGlNodes(level, tree, BlockmapGrid(level, bounds), settings, &gGlOutput);
    *glTime = BspTimer(2);
    const GlOutput& gl = gGlOutput;
    if (gl.vertices.size() > 32767 || gl.subsectors.size() > 32767 || gl.segs.size() > 65534 ||
        level.vertices.size() > 65534 || level.lines.size() > 65534 || level.sides.size() > 65534)
        BspMessage(3, "!! GL%d node format required\n", 6);
    BspMessage(3, "Creating GLV6 nodes\n");
    return result == -1 ? -1 : 0;
}

// Needs a finished BuildGl. The encoded lumps are moved out of the local struct to avoid copying
// them, while gGlOutput itself stays intact until RunVoskBsp frees it.
void EncodeGl(const BspLevel& level, const BspSettings& settings, BspOutputLumps* lumps)
{
    GlLumps gl;
    EncodeGlLumps(gGlOutput, &gl);
    lumps->gl = true;
    GlMarkerName(level.name, lumps->glMarker);
    if (settings.glMarkerText)
        lumps->glMarkerData = GlMarkerText(gInput.dir[size_t(gInput.levelIndex)].name, StampText());
    lumps->glVert = std::move(gl.vert);
    lumps->glSegs = std::move(gl.segs);
    lumps->glSsect = std::move(gl.ssect);
    lumps->glNodes = std::move(gl.nodes);
}

}  // namespace

// Call this after the tree is built, because splitting segs adds vertices to the level. A count of
// 65536 vertices still fits, since the highest number is then 65535. Subsectors stop at 32767
// because a 16-bit child gives one bit to the subsector flag.
bool NeedsExpandedNodes(const BspTree& tree, const BspLevel& level, const BspSettings& settings)
{
    if (settings.forceExpanded)
        return true;
    // The Doom SEGS record holds vertex numbers in 16 bits.
    return tree.subsectors.size() > 32767 || tree.segs.size() >= 65535 || level.vertices.size() > 65536;
}

// Fills only the nodes and their count; the segs and subsectors of the target are left as they
// were.
void NarrowNodes(const BspTree& tree, BspTree* narrowed)
{
    narrowed->nodes = tree.nodes;
    narrowed->nodeCount = tree.nodeCount;
    for (ExpandedNode& n : narrowed->nodes) {
        n.rightChild = NarrowChild(n.rightChild);
        n.leftChild = NarrowChild(n.leftChild);
    }
}

void EncodeNodeLumps(const BspTree& tree, bool expanded, BspOutputLumps* out)
{
    out->segs.clear();
    out->ssectors.clear();
    out->nodes.clear();
    // The expanded records already have their lump layout and are copied whole; only NODES gets an
    // 8-byte signature in front, so its first record starts at byte 8.
    if (expanded) {
        AppendRecords(&out->segs, tree.segs);
        AppendRecords(&out->ssectors, tree.subsectors);
        static const uint8_t kMagic[8] = {'x', 'N', 'd', '4', 0, 0, 0, 0};
        out->nodes.assign(kMagic, kMagic + 8);
        AppendRecords(&out->nodes, tree.nodes);
        return;
    }
    std::vector<ClassicSeg> segs;
    segs.reserve(tree.segs.size());
    // Braced initialisation refuses implicit narrowing, so each cast marks a field that may lose
    // width. The values fit as long as the caller chose this form through NeedsExpandedNodes.
    for (const ExpandedSeg& s : tree.segs)
        segs.push_back({uint16_t(s.start), uint16_t(s.end), s.angle, uint16_t(s.linedef), int16_t(s.side), s.offset});
    std::vector<ClassicSubsector> subsectors;
    subsectors.reserve(tree.subsectors.size());
    for (const ExpandedSubsector& s : tree.subsectors)
        subsectors.push_back({s.segCount, uint16_t(s.firstSeg)});
    std::vector<ClassicNode> nodes;
    nodes.reserve(tree.nodes.size());
    for (const ExpandedNode& n : tree.nodes)
        nodes.push_back({n.x, n.y, n.dx, n.dy, n.rightBox, n.leftBox, uint16_t(NarrowChild(n.rightChild)),
                         uint16_t(NarrowChild(n.leftChild))});
    AppendRecords(&out->segs, segs);
    AppendRecords(&out->ssectors, subsectors);
    AppendRecords(&out->nodes, nodes);
}

namespace {

// What a run built besides the lumps, and how long its phases took.
struct RunResult {
    bool expanded = false;  // the nodes need the expanded format
    bool glBuild = false;
    // Milliseconds. glTime stays 0 without a GL build, so the total can add it unconditionally.
    uint32_t loadTime = 0, bspTime = 0, glTime = 0;
};

// Reads the options and the input's directory, opens the log and the
// output, and names the level; a missing level ends the run.
void StartRun(int argc, char** argv, BspSettings& settings)
{
    const char* inPath = argv[1];
    // The log is opened twice: first with fixed defaults so that the raw arguments are recorded
    // before parsing, then again with the mode and quietness the arguments asked for.
    OpenBspLog(1, false);
    LogArguments(argc, argv);
    ParseBspSettings(argv[4], argv[5], argv[6], argc > 7 ? argv[7] : nullptr, &settings);
    OpenBspLog(settings.logMode, settings.quiet);
    LogOptions(argv[4], argv[5], argv[6], settings);
    if (ReadWadDirectory(inPath, argv[3], settings) < 0)
        BspFatal("level %s not found in %s", argv[3], inPath);
    // Opened only once the level is known to exist, so a mistyped level name ends the run before
    // the output is touched.
    OpenOutputWad(argv[2]);
    if (settings.listDirectory)
        ListDirectory();
    EntryName(gInput.dir[size_t(gInput.levelIndex)].name, gLevel.name);
    BspMessage(3, "Loading %s %s : %s %d\n", gLevel.name, "PWAD", inPath, int(gInput.dir.size()));
}

// Loads the level and builds its tree, blockmap and GL nodes; -1 when the
// blockmap is oversized or the GL build failed, else 0.
int BuildLevel(BspLevel& level, const BspSettings& settings, BspTree& tree, RunResult* run)
{
    int exitCode = 0;
    BspTimer(1);
    LoadLevel(level, settings);
    run->loadTime = BspTimer(2);

    BspSegList segs;
    CreateInitialSegs(level, settings, &segs);
    // Taken from the initial segs, before the tree build works on the list; both the blockmap and
    // the GL grid use these bounds.
    BspBounds bounds = SegListBounds(segs);
    BspTimer(1);
    // Must come before the tree build: it raises the line tags of segs around polyobject spawn
    // spots, and the partition costs read those tags.
    if (level.format == kFormatHexen)
        FindPolyobjSectors(level, settings, &segs);
    BuildBspTree(level, settings, &segs, &tree);
    run->expanded = NeedsExpandedNodes(tree, level, settings);
    // With the expanded form forced, the limit warnings would say nothing useful.
    if (!settings.forceExpanded)
        CheckLimits(tree, settings);
    run->bspTime = BspTimer(2);

    // An oversized blockmap is kept and written all the same; only the exit code tells of it.
    BuildBlockmap(level, settings, bounds, &gBlockmap);
    if (gBlockmap.oversized)
        exitCode = -1;
    if (!settings.quiet)
        LogStatistics(level, tree, gBlockmap);

    run->glBuild = settings.glVersion != 0;
    if (run->glBuild && BuildGl(level, tree, bounds, settings, &run->glTime) == -1)
        exitCode = -1;

    BspMessage(3, "ElapsedBSP  ...%6.2f\n", double(Seconds(run->bspTime)));
    if (run->glBuild)
        BspMessage(3, "ElapsedGL   ...%6.2f\n", double(Seconds(run->glTime)));
    // Covers the tree and GL phases only. Loading is reported with writing as disk time, and the
    // blockmap build is in neither.
    BspMessage(3, "TotalTime   ...%6.2f\n", double(Seconds(run->bspTime + run->glTime)));
    return exitCode;
}

// The output lumps of the build; -1 when the tree is damaged or a format
// the port must support was used with warnings on, else 0.
int EncodeOutput(const BspLevel& level, const BspTree& tree, const BspSettings& settings, const RunResult& run,
                 BspOutputLumps* lumps)
{
    int exitCode = 0;
    EncodeNodeLumps(tree, run.expanded, lumps);
    lumps->blockmap = gBlockmap.lump;
    if (run.glBuild)
        EncodeGl(level, settings, lumps);
    // A tree that references a node or subsector twice or never would crash
    // a game: the run still writes the output but ends with -1 so that the
    // editor shows the log.
    if (CheckNodeReferences(tree, !run.expanded) > 0)
        exitCode = -1;
    // The message is logged even with expandedWarnings off, but the exit code changes only when it
    // is on. The GL case below ties both to the setting.
    if (run.expanded) {
        BspMessage(3, "!! Voskmar Expanded V4 Level Format used - your Port must support this !!\n");
        if (settings.expandedWarnings)
            exitCode = -1;
    }
    // A GL build always ends in the version-6 form, whatever version was
    // asked for; a forced expanded format without GL names version 3.
    bool expandedGl = settings.forceExpanded || run.glBuild;
    // With expandedWarnings on, every GL build therefore returns -1, even when nothing failed, so
    // callers cannot read -1 as a missing output.
    if (expandedGl && settings.expandedWarnings) {
        const char* version = run.glBuild ? "V6" : "V3";
        BspMessage(3, "!! Voskmar %s Expanded GL Format used - your Port must support this !!\n", version);
        exitCode = -1;
    }
    return exitCode;
}

}  // namespace

int RunVoskBsp(int argc, char** argv)
{
    // Installed first, so that a failed allocation anywhere in the run reaches this handler.
    std::set_new_handler(BspOutOfMemory);
    FormatDateTime();
    // The program name and six words are required, as argv[6] is read without a check. This exit
    // comes before any log, input or output is opened.
    if (argc < 7) {
        PrintBanner();
        return 10;
    }
    const char* inPath = argv[1];
    const char* outPath = argv[2];
    // Same file under any spelling (case, links, ./ prefixes): the output
    // would replace the input it is read from.
    if (strcmp(inPath, outPath) == 0 || IsSameFile(inPath, outPath))
        BspFatal("filenames are duplicated %s", outPath);
    BspSettings& settings = gBspSettings;
    StartRun(argc, argv, settings);
    BspLevel& level = gLevel;
    BspTree& tree = gBspTree;
    RunResult run;
    int exitCode = BuildLevel(level, settings, tree, &run);
    BspOutputLumps lumps;
    // Only a -1 is taken over, so a clean encoding does not erase an earlier failure from
    // BuildLevel.
    if (EncodeOutput(level, tree, settings, run, &lumps) == -1)
        exitCode = -1;

    BspTimer(1);
    WriteOutputWad(level, lumps);
    uint32_t writeTime = BspTimer(2);
    BspMessage(3, "Saved..%s %s : %s\n", level.name, "PWAD", outPath);
    if (!settings.quiet)
        BspMessage(3, "Disk I/O    ...%6.2f\n", double(Seconds(writeTime + run.loadTime)));
    CloseBspLog();
    // The input stays open until the output has been written.
    CloseInput();
    // The GL lumps were encoded into buffers of their own, so the global GL data can go once
    // writing is done.
    if (run.glBuild)
        FreeGlLevel(&gGlOutput);
    return exitCode;
}
