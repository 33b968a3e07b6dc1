// r3dtest.cpp - the 3D edit test: its PWAD, the engine's command, the
// change list and the "TestR3D" dialog.
#include "shell/r3dtest.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "checks/cleanup.h"
#include "checks/findings.h"
#include "checks/nodebuild.h"
#include "checks/passes.h"
#include "checks/repairs.h"
#include "common/appstate.h"
#include "common/controlio.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/dlgutils.h"
#include "common/filedialogs.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "common/progress.h"
#include "common/programdir.h"
#include "core/fileio.h"
#include "core/gamedefs.h"
#include "core/iwad.h"
#include "core/levelsave.h"
#include "core/savefile.h"
#include "core/lumps.h"
#include "core/namelists.h"
#include "core/objprim.h"
#include "core/undo.h"
#include "core/wad.h"
#include "core/wadread.h"
#include "mapview/statusbar.h"
#include "mapview/viewstate.h"
#include "pictures/texdefs.h"
#include "platform/dialog.h"
#include "platform/process.h"
#include "shell/gametest.h"
#include "shell/options.h"
#include "shell/winmain.h"

// Runs the level being edited in an external 3D engine and brings the edits made there back.
// Run3DEditTest drives it: an optional dialog sets the options, Write3DTestWad makes "~R3D.WAD"
// and from it "~R3Dwork.WAD" with nodes, Build3DEngineArgs makes the command, and after a
// waited-for edit run Apply3DChangeList reads the change list into gLevel. This cache remembers
// what the last work file was made from, so a later test can skip repairs or node building. It has
// to be recorded only after the work file is complete, because a matching cache lets that file be
// reused.
R3DBuildCache g3DBuildCache;
// Nonzero when the dialog was closed with its play-only button. The command then gets no edit
// words and FollowEngineRun reads no change list. Run3DEditTest clears it before the dialog, so a
// choice from an earlier run does not carry over when the dialog is not shown.
int g3DPlayOnly;

namespace {

constexpr size_t kCommandLimit = 2046;
// Eight bytes with no terminating zero, the full width of a texture name field. It can be copied
// with memcpy but must not be used as a C string.
constexpr char kNoText[8] = {'#', 'N', 'O', 'T', 'E', 'X', 'T', '#'};

// --- the engine's command ---

struct Pieces {
    HWND owner = nullptr;
    std::vector<std::string> argv;
    // Each word counts its own length plus one for the space before it: "-skill" and "3" add 7 + 2
    // = 9.
    size_t length = 0;  // as one command text
    // Appends the words when the command stays within its limit.
    void Add(std::initializer_list<std::string> words)
    {
        // The words of one call go in together or not at all, so a switch is not left without its
        // value. A refused call changes nothing, and a shorter one after it may still fit.
        size_t n = 0;
        for (const std::string& w : words)
            n += 1 + w.size();
        if (length + n > kCommandLimit) {
            ErrorBox(owner, "Command Buffer Size exceeded!");
            return;
        }
        length += n;
        argv.insert(argv.end(), words.begin(), words.end());
    }
};

std::string Num(int value) { return std::to_string(value); }

// Turns the chosen window mode into the engine's size and position words. Modes 0 and 4 give only
// a size, 1 follows the editor's main window, 2 uses the numbers typed in the dialog and 3 nearly
// fills the screen; another value adds nothing.
void AddWindowPart(Pieces& p, const R3DEngineStart& start)
{
    const EditorSettings& s = gEditorSettings;
    int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    RECT r = start.mainRect;
    int width = r.right - r.left - 1, height = r.bottom - r.top - 1;
    // A window partly off the left edge is cut to its visible part. With left -8 and right 1288
    // the engine gets position 0 and width 1288; the top edge is treated the same way below.
    if (r.left < 0) {
        r.left = 0;
        width = r.right;
    }
    if (r.top < 0) {
        r.top = 0;
        height = r.bottom;
    }
    // This desktop's work area is the screen.
    width = std::min(width, screenW);
    height = std::min(height, screenH);
    int16_t customW = s.test3DNumbers[2], customH = s.test3DNumbers[3];
    switch (s.test3DScreen) {
    case 0: p.Add({"-winsize", Num(screenW), Num(screenH)}); break;
    case 4: p.Add({"-winsize", Num(customW), Num(customH)}); break;
    case 1:
        p.Add({"-window", "-width", Num(width), "-height", Num(height), "-xpos", Num(start.maximised ? 0 : r.left),
               "-ypos", Num(start.maximised ? 0 : r.top)});
        break;
    case 3:
        // Leaves a margin of 4 pixels on each side: on a 1920 by 1080 screen the window is 1912 by
        // 1072 at 4, 4.
        p.Add({"-window", "-width", Num(screenW - 8), "-height", Num(screenH - 8), "-xpos", "4", "-ypos", "4"});
        p.Add({"-max"});
        break;
    case 2:
        p.Add({"-window", "-width", Num(customW), "-height", Num(customH)});
        // ReadR3DDialog stores a negative position as -1, which leaves the word out. Zero is a
        // real position and is passed on.
        if (s.test3DNumbers[0] >= 0)
            p.Add({"-xpos", Num(s.test3DNumbers[0])});
        if (s.test3DNumbers[1] >= 0)
            p.Add({"-ypos", Num(s.test3DNumbers[1])});
        break;
    }
}

}  // namespace

// Gives the name the level has inside the test files. The level keeps its own name when that has
// the form the current game uses, and otherwise becomes E1M1 or MAP01. The file writers, the node
// builder and the warp words all take the name from here, so they agree on where the level is.
std::string Make3DLevelName(const char* levelName)
{
    char name[9] = {};
    // A level name of eight characters may fill its field without a terminating zero, so at most 8
    // bytes are read and the ninth byte of the copy stays zero.
    memcpy(name, levelName, strnlen(levelName, 8));
    int episode = 0, map = 0;
    int kind = ParseLevelName(name, &episode, &map);
    int exmy = gGameKind == 1 || gGameKind == 3;
    if ((exmy && kind == 1) || (!exmy && kind == 2))
        return name;
    return exmy ? "E1M1" : "MAP01";
}

// The list lies in the parent of the engine's directory: "/games/r3/" gives "/games/edit.out". A
// directory text with no slash left after trimming gives plain "edit.out". g3DEngineDir must be
// set before the call.
std::string ChangeListPath()
{
    std::string dir = g3DEngineDir;
    while (!dir.empty() && dir.back() == '/')
        dir.pop_back();
    size_t slash = dir.rfind('/');
    return (slash == std::string::npos ? std::string() : dir.substr(0, slash + 1)) + "edit.out";
}

// Builds the argument list, program first. Some words depend on their neighbours, so the order
// matters: the other open files have no switch of their own and must directly follow "-file" and
// the work file. The user's own parameters come last.
std::vector<std::string> Build3DEngineArgs(const R3DEngineStart& start)
{
    const EditorSettings& s = gEditorSettings;
    Pieces p;
    p.owner = gMainWindow;
    p.argv.push_back(s.test3DProgram);
    p.length = strlen(s.test3DProgram);
    // MakeWarpText leaves its result in gWarpText. It is split because the engine needs each part
    // as a separate argument after "-warp".
    MakeWarpText(Make3DLevelName(gProject.levelName).c_str());
    std::vector<std::string> warp;
    SplitCommandLine(gWarpText, &warp);
    warp.insert(warp.begin(), "-warp");
    for (const std::string& w : warp)
        p.Add({w});
    // The console command with its two coordinates is one argument that contains spaces; "-cmd"
    // takes it whole. For the point 64, -128 it is "warc 64 -128".
    if (s.autoPosition)
        p.Add({"-cmd", "warc " + Num(start.mapX) + " " + Num(start.mapY)});
    int16_t speed = s.test3DNumbers[5];
    if (!g3DPlayOnly) {
        p.Add({"-edit"});
        p.Add({"-opt", ProgramFilePath("CurrentOpt.OPT")});
        p.Add({"-help", ProgramFilePath("VOSK.HLP")});
        // Mode 2 has no word of its own, so neither switch is sent for it.
        if (s.edit3DMode == 0)
            p.Add({"-esub0"});
        if (s.edit3DMode == 1)
            p.Add({"-esub1"});
        // Several entries are negated: the switch turns a feature off, so it is sent when the
        // setting is clear. Check the sign when adding a row.
        const struct {
            int on;
            const char* word;
        } edits[] = {
            {s.allSkills, "-eskill"},       {s.invisibleThings, "-evis"},
            {!s.lightsActive, "-nolights"}, {!gProject.anyNamespaceNames, "-estock"},
            {!s.clipToFloor, "-eclipf"},    {!s.clipToCeiling, "-eclipc"},
        };
        for (const auto& e : edits)
            if (e.on)
                p.Add({e.word});
        // The speed number is sent at one of two places. With autoSpeed set it goes out here as
        // "-espeed", and so only in an edit run; with it clear it goes out further down as
        // "-turbo" in either kind of run. Zero sends neither.
        if (s.autoSpeed && speed > 0)
            p.Add({"-espeed", Num(speed)});
    }
    const struct {
        int on;
        const char* word;
    } graphics[] = {{!s.hiResFlats, "-eflat"},
                    {!s.hiResTx, "-etx"},
                    {!s.hiResTexture, "-etexture"},
                    {!s.analyze, "-eaof"},
                    {!s.caching, "-ecof"}};
    for (const auto& g : graphics)
        if (g.on)
            p.Add({g.word});
    p.Add({"-iwad", gMainIwadPath});
    // The engine loads the file with the nodes, "~R3Dwork.WAD", and not the intermediate
    // "~R3D.WAD".
    p.Add({"-file", ProgramFilePath("~R3Dwork.WAD")});
    if (s.test3DLoadAllFiles)
        for (const std::string& other : start.otherFiles)
            p.Add({other});
    p.Add({"-maxzone", Num(s.test3DNumbers[4]) + "M"});
    p.Add({"-skill", Num(s.test3DNumbers[6])});
    if (!s.autoSpeed && speed > 0)
        p.Add({"-turbo", Num(speed)});
    AddWindowPart(p, start);
    static const char* const kGameWords[6] = {"",           "-typedoom",  "-typedoom2", "-typeheretic",
                                              "-typehexen", "-typestrife"};
    // The range test also guards the table index; entry 0 is only a filler that lets the game kind
    // be used as the index.
    if (gGameKind >= 1 && gGameKind <= 5)
        p.Add({kGameWords[gGameKind]});
    const struct {
        int on;
        const char* word;
    } switches[] = {
        {s.useSpecials, "-especial"}, {s.test3DNoObjects, "-noobjects"}, {s.test3DNoMonsters, "-nomonsters"},
        {s.test3DNoMd2, "-nomd2"},    {s.disableWKey, "-nowkey"},        {s.noConsole, "-console"},
        {s.noSprites, "-nosprites"},  {s.noEscape, "-noescape"},         {s.noInfight, "-noinfight"},
    };
    for (const auto& w : switches)
        if (w.on)
            p.Add({w.word});
    // ReadR3DDialog turns rates below 35 into 0, and 0 leaves the engine's own limit alone.
    if (s.test3DNumbers[7] != 0)
        p.Add({"-maxfps", Num(s.test3DNumbers[7])});
    p.Add({"xxxxx"});
    std::vector<std::string> further;
    SplitCommandLine(s.test3DOptions, &further);
    for (const std::string& w : further)
        p.Add({w});
    return p.argv;
}

// --- the change list ---

namespace {

// One line of the change list cut into words. Number indexes without a check, so callers test Size
// first; Is and IsAnyCase may be asked about a word past the end and answer 0.
struct Words {
    std::vector<std::string> w;
    size_t Size() const { return w.size(); }
    // The number at i, clamped to lo..hi; text without a leading number is 0.
    int32_t Number(size_t i, int32_t lo, int32_t hi) const
    {
        // The value is read wide and then clamped, so "70000" for a 16-bit field becomes 32767 and
        // does not wrap to 4464.
        long long v = strtoll(w[i].c_str(), nullptr, 10);
        return (int32_t)std::clamp<long long>(v, lo, hi);
    }
    int Is(size_t i, const char* word) const { return i < w.size() && w[i] == word; }
    int IsAnyCase(size_t i, const char* word) const { return i < w.size() && strcasecmp(w[i].c_str(), word) == 0; }
};

Words SplitLine(const std::string& line)
{
    Words words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isspace((unsigned char)line[i]))
            i++;
        size_t start = i;
        while (i < line.size() && !isspace((unsigned char)line[i]))
            i++;
        if (i > start)
            words.w.push_back(line.substr(start, i - start));
    }
    return words;
}

// Sets field to value when they differ; 1 when it did.
template <typename T> int SetField(T& field, T value)
{
    if (field == value)
        return 0;
    field = value;
    return 1;
}

// Stores a word as an eight-byte name: longer words are cut, shorter ones padded with zeros. The
// comparison ignores case, so "startan3" over "STARTAN3" is no change and the field keeps its
// spelling.
int SetName(char field[8], const std::string& word)
{
    char name[8] = {};
    memcpy(name, word.data(), std::min<size_t>(word.size(), 8));
    if (strncasecmp(field, name, 8) == 0)
        return 0;
    memcpy(field, name, 8);
    return 1;
}

int ApplyLineLine(const Words& l, ObjectSet* level)
{
    if (l.Size() < 13)
        return 0;
    int32_t n = l.Number(1, -1, INT32_MAX);
    if (n < 0 || n >= level->lineDefCount)
        return 0;
    LineDef& line = level->lineDefs[n];
    uint32_t sideNumber = l.Number(3, INT32_MIN, INT32_MAX) == 0 ? line.frontSide : line.backSide;
    // The comparison is unsigned, so a negative side number also counts as past the end. A line
    // without the named side is left untouched.
    if (sideNumber >= (uint32_t)level->sideDefCount)
        return 0;
    SideDef& side = level->sideDefs[sideNumber];
    int changes = SetField(side.xOffset, (int16_t)l.Number(5, INT16_MIN, INT16_MAX));
    changes += SetField(side.yOffset, (int16_t)l.Number(7, INT16_MIN, INT16_MAX));
    changes += SetName(side.upper, l.w[8]);
    changes += SetName(side.middle, l.w[9]);
    changes += SetName(side.lower, l.w[10]);
    uint16_t pegs = (l.Is(11, "Upeg") ? 8 : 0) | (l.Is(12, "Lpeg") ? 16 : 0);
    // Only bits 8 and 16 are replaced and the line's other flags survive. With flags 29 and only
    // "Lpeg" given: 29 without 24 is 5, and 5 with 16 is 21.
    changes += SetField(line.flags, (uint16_t)((line.flags & ~24) | pegs));
    return changes;
}

// Applies one FLAT entry to its sector. The ceiling argument only selects which flat takes the
// name; words 3, 4 and 5 set ceiling height, floor height and light in both cases. Light clamps to
// the 16-bit range, not to a brightness range.
int ApplyFlatLine(const Words& l, ObjectSet* level, int ceiling)
{
    if (l.Size() < 6)
        return 0;
    int32_t n = l.Number(1, -1, INT32_MAX);
    if (n < 0 || n >= level->sectorCount)
        return 0;
    Sector& s = level->sectors[n];
    int changes = SetName(ceiling ? s.ceilingFlat : s.floorFlat, l.w[2]);
    changes += SetField(s.ceilingHeight, (int16_t)l.Number(3, INT16_MIN, INT16_MAX));
    changes += SetField(s.floorHeight, (int16_t)l.Number(4, INT16_MIN, INT16_MAX));
    changes += SetField(s.light, (int16_t)l.Number(5, INT16_MIN, INT16_MAX));
    return changes;
}

// Applies one THING entry: type, x, y and angle in words 3, 5, 7 and 9, then an optional tail. The
// full tail is "z", its value, "args", five numbers and "del", so with all of it "args" is word 12
// and "del" word 18. Appending a thing and then setting its values counts as two changes.
int ApplyThingLine(const Words& l, ObjectSet* level)
{
    if (l.Size() < 10)
        return 0;
    int32_t n = l.Number(1, -1, INT32_MAX);
    // One past the last thing appends it; further numbers name nothing.
    if (n < 0 || n > level->thingCount)
        return 0;
    size_t at = 10;
    int hasZ = l.Is(at, "z");
    // A cut-off tail is refused here, before the append below, so an incomplete line cannot leave
    // a new empty thing behind. "args" needs words up to index 17, which is at least 18 words.
    if (hasZ && at + 1 >= l.Size())
        return 0;
    int hasArgs = hasZ && l.IsAnyCase(at + 2, "args");
    if (hasArgs && at + 8 > l.Size())
        return 0;
    int changes = 0;
    if (n == level->thingCount) {
        if (!InsertObject(level, OBJ_THINGS, (uint32_t)-1, 0, 0))
            return 0;
        changes++;
    }
    // Taken after the append, because the new record does not exist before it and inserting may
    // move the table.
    Thing& t = level->things[n];
    int16_t z = hasZ ? (int16_t)l.Number(at + 1, INT16_MIN, INT16_MAX) : t.z;
    uint8_t args[5];
    memcpy(args, t.args, 5);
    if (hasArgs)
        for (int i = 0; i < 5; i++)
            args[i] = (uint8_t)l.Number(at + 3 + (size_t)i, 0, 255);
    size_t delAt = hasArgs ? at + 8 : hasZ ? at + 2 : at;
    if (l.IsAnyCase(delAt, "del"))
        t.deleteMark = 1;
    uint16_t type = (uint16_t)l.Number(3, 0, UINT16_MAX);
    int32_t x = l.Number(5, -MAP_COORD_LIMIT, MAP_COORD_LIMIT);
    int32_t y = l.Number(7, -MAP_COORD_LIMIT, MAP_COORD_LIMIT);
    uint16_t angle = (uint16_t)l.Number(9, 0, UINT16_MAX);
    // Outside the Hexen map format a different z alone is no change, since that format is the one
    // that stores it. When something else differs, z is written along with it.
    int differs = t.x != x || t.y != y || t.type != type || t.angle != angle || memcmp(t.args, args, 4) != 0 ||
                  (gMapFormat == GAME_HEXEN && t.z != z) || (t.args[4] != args[4] && !t.deleteMark);
    if (!differs)
        return changes;
    t.z = z;
    t.type = type;
    memcpy(t.args, args, 5);
    t.x = x;
    t.y = y;
    t.angle = angle;
    t.deleteMark = 0;
    return changes + 1;
}

}  // namespace

// Reads the engine's change list line by line, applies it to the level and returns the number of
// changes. Lines with an unknown first word are passed over. The caller pushes the undo step first
// and drops it when the result is 0.
int32_t Apply3DChangeList(FILE* stream, ObjectSet* level)
{
    // Marks left from earlier work would otherwise delete things that this list does not name.
    for (int32_t i = 0; i < level->thingCount; i++)
        level->things[i].deleteMark = 0;
    int32_t changes = 0;
    std::string line;
    for (int c = 0; c != EOF;) {
        line.clear();
        // Characters after the 127th are still read but dropped, so the rest of a long line is not
        // taken for a new entry. A last line without a newline is applied too, because the loop
        // ends only after it has been handled.
        while ((c = fgetc(stream)) != EOF && c != '\n')
            if (line.size() < 127)
                line += (char)c;
        Words words = SplitLine(line);
        if (words.Size() == 0)
            continue;
        const std::string& first = words.w[0];
        if (strcasecmp(first.c_str(), "LINE") == 0)
            changes += ApplyLineLine(words, level);
        else if (strcasecmp(first.c_str(), "FLAT_CEIL") == 0)
            changes += ApplyFlatLine(words, level, 1);
        else if (strcasecmp(first.c_str(), "FLAT_FLOOR") == 0)
            changes += ApplyFlatLine(words, level, 0);
        else if (strcasecmp(first.c_str(), "THING") == 0)
            changes += ApplyThingLine(words, level);
    }
    // Deleting waits until the whole list is read, since later lines still use the old thing
    // numbers. It runs from the end down for the same reason: with 3 and 7 marked, removing 7
    // first leaves 3 in its place.
    for (int32_t i = level->thingCount; i-- > 0;)
        if (level->things[i].deleteMark) {
            DeleteObject(level, OBJ_THINGS, i);
            changes++;
        }
    for (int32_t i = 0; i < changes; i++)
        BumpChangeCounter(&level->changes);
    return changes;
}

// Decides which lumps of the level's file stay out of the test file. BEHAVIOR is settled by the
// map format before the copySpecialLumps setting is looked at, so that setting cannot bring it
// into a level of another format.
int IsExcludedFrom3DWad(const char name[8])
{
    unsigned char first = (unsigned char)name[0];
    if (first < 32 || first > 127)
        return 1;
    std::string n = Name8(name);
    if (n == "BEHAVIOR")
        return gMapFormat != GAME_HEXEN;
    if (gEditorSettings.copySpecialLumps)
        return 0;
    static const char* const kSpecial[] = {"ANIMDEFS", "ANIMATED", "DD_DEFNS", "SNDINFO",
                                           "SNDSEQ",   "SWITCHES", "DEHACKED"};
    for (const char* s : kSpecial)
        if (n == s)
            return 1;
    // Matches by prefix, so "SCRIPTS" and "SCRIPT01" are both left out.
    return n.compare(0, 6, "SCRIPT") == 0;
}

// Writes the thing types for the engine to the path that Build3DEngineArgs passes with "-opt". It
// is refreshed only when Write3DTestWad prepares the level, and a failure to open the file is
// passed over without stopping the test.
void WriteThingTypeList()
{
    std::string path = ProgramFilePath("CurrentOpt.OPT");
    SafeFile out;
    if (!gThingTypes || !BeginSafeFile(&out, path.c_str()))
        return;
    fprintf(out.stream, "[THINGS]\n");
    // Starts as if a separator had just been written, so the list does not begin with one. Several
    // separators in a row give a single blank entry.
    int lastWasSeparator = 1;
    for (const ThingType* t = gThingTypes; t->number != TYPE_TABLE_END; t++) {
        if (t->number >= 65535) {
            if (!lastWasSeparator && t[1].number != 0)
                fprintf(out.stream, "\" \"\n");
            lastWasSeparator = 1;
            continue;
        }
        if (t->number < 1 || (t->kind >= 4096 && t->kind <= 4105))
            continue;
        fprintf(out.stream, "%u \"%s\" \"%s\"\n", t->number, t->sprite, t->description);
        lastWasSeparator = 0;
    }
    CommitSafeFile(&out);
}

// --- the PWAD ---

namespace {

// The level as it is written for the engine: the level's records with the
// test's options applied to copies.
struct WrittenLevel {
    ObjectSet set{};
    std::vector<LineDef> lineDefs;
    std::vector<SideDef> sideDefs;
    std::vector<Sector> sectors;
};

// Fills w with the level as the engine should see it. Only lines, sides and sectors are copied;
// the other tables in w->set still belong to the live level and must not be changed through it.
// The set points into the vectors beside it, so a WrittenLevel must not be copied or have its
// vectors resized afterwards.
void MakeWrittenLevel(HWND owner, const ObjectSet& level, int checkNames, WrittenLevel* w)
{
    const EditorSettings& s = gEditorSettings;
    w->set = level;
    w->lineDefs.assign(level.lineDefs, level.lineDefs + level.lineDefCount);
    w->sideDefs.assign(level.sideDefs, level.sideDefs + level.sideDefCount);
    w->sectors.assign(level.sectors, level.sectors + level.sectorCount);
    w->set.lineDefs = w->lineDefs.data();
    w->set.sideDefs = w->sideDefs.data();
    w->set.sectors = w->sectors.data();
    if (s.showInvisibleLines)
        for (LineDef& l : w->lineDefs)
            l.flags &= (uint16_t)~0x80;
    if (s.clearSectorSpecials)
        for (Sector& sec : w->sectors)
            sec.special = 0;
    // Runs before the name check, so that the names it fills in are checked as well.
    if (s.applyMissingTextures)
        FillMissingTextures(owner, &w->set);
    if (checkNames)
        for (SideDef& side : w->sideDefs)
            for (char* name : {side.upper, side.middle, side.lower})
                if (!FindName8InList(2, name, gTextureNames, gTextureNameCount))
                    memcpy(name, kNoText, 8);
}

// "~R3D.WAD" or "~R3Dwork.WAD" written through a temporary file, with the
// "Saving" window over owner while it is written.
struct OutWad {
    SafeFile file;
    WadWriter wad;
    HWND progressOwner = nullptr;
    // Opens the temporary file and writes the header. End has to follow on each path, also when
    // this or a later write fails, because it closes the progress window and gives up the
    // temporary file. The total only scales the progress bar and is clamped to at least 1.
    int Begin(HWND owner, const std::string& path, int64_t total)
    {
        file.content = TEMP_WAD;
        if (!BeginSafeFile(&file, path.c_str()))
            return 0;
        wad.stream = file.stream;
        progressOwner = owner;
        if (owner)
            wad.ShowSaving(owner, path.c_str(), std::clamp<int64_t>(total, 1, INT32_MAX));
        return wad.BeginHeader("PWAD");
    }
    // Writes the directory and the header and puts the file in place; on a
    // failure before (ok 0) or here the target keeps its bytes. 1 or 0.
    int End(int ok)
    {
        if (progressOwner)
            ShowProgress(progressOwner, nullptr, PROGRESS_CLOSE, 0);
        // A failed write, directory or commit falls through to abandoning the temporary file.
        if (ok && file.stream && wad.Finish(file.path.c_str()) && CommitSafeFile(&file))
            return 1;
        if (file.stream)
            AbandonSafeFile(&file);
        return 0;
    }
    // A lump of the source file; a damaged entry (a negative size) stops
    // the write.
    int Copy(const char name[8], FILE* source, int32_t offset, int32_t size)
    {
        return size >= 0 && wad.PutCopy(Name8(name).c_str(), source, offset, size);
    }
};

// The directory of a WAD whose lumps are copied: only a file whose
// directory and every lump lie inside it gives one. 1 or 0.
int ReadDirectoryOf(FILE* stream, std::vector<WadEntry>* entries)
{
    WadDirectory dir;
    if (ReadWadDirectory(stream, &dir) != WAD_DIR_OK)
        return 0;
    for (const WadDiskEntry& d : dir.entries) {
        WadEntry e{};
        e.offset = d.offset;
        e.size = d.size;
        memcpy(e.name, d.name, 8);
        entries->push_back(e);
    }
    return 1;
}

// The level block of "~R3D.WAD": the level from memory, the file's node
// lumps of the level, empty REJECT and BLOCKMAP, then its extra lumps.
int WriteLevelBlock(OutWad& o, FILE* in, const std::vector<WadEntry>& e, int32_t marker, int32_t count,
                    const WrittenLevel& w, const std::string& name3D)
{
    WadWriter& wad = o.wad;
    // Searches only the lumps that belong to this level, so a lump of the same name in another
    // level is not picked up.
    auto groupLump = [&](const char* lump) -> const WadEntry* {
        for (int32_t i = marker + 1; i < marker + count && i < (int32_t)e.size(); i++)
            if (LumpNamesEqual(e[i].name, lump))
                return &e[i];
        return nullptr;
    };
    auto copyLump = [&](const char* lump) {
        const WadEntry* found = groupLump(lump);
        if (found)
            return o.Copy(found->name, in, found->offset, found->size);
        // A file without this node lump still gets an empty entry, which keeps the level's lumps
        // complete and in order for the node builder.
        wad.AddEntry(lump, wad.pos, 0);
        return 1;
    };
    int extended = NeedsExtendedFormat(w.set.lineDefCount, w.set.sideDefCount);
    const WadEntry& m = e[marker];
    int ok = o.Copy(m.name, in, m.offset, std::max(m.size, 0));
    // The marker lump is copied under its old name and then renamed in the directory. The eight
    // added zeros make sure eight bytes can be read and pad a short name: "E1M1" is followed by
    // four zeros.
    if (ok)
        memcpy(wad.dir.back().name, std::string(name3D + std::string(8, '\0')).data(), 8);
    ok = ok && wad.PutWritten("THINGS", [&](int32_t* at) { return WriteThingsLump(wad.stream, &w.set, at, extended); });
    ok = ok &&
         wad.PutWritten("LINEDEFS", [&](int32_t* at) { return WriteLineDefsLump(wad.stream, &w.set, at, extended); });
    ok = ok && wad.PutWritten("SIDEDEFS",
                              [&](int32_t* at) { return WriteSideDefsLump(wad.stream, &w.set, at, extended, 1); });
    ok = ok && wad.PutWritten("VERTEXES", [&](int32_t* at) { return WriteVertexesLump(wad.stream, &w.set, at); });
    ok = ok && copyLump("SEGS") && copyLump("SSECTORS") && copyLump("NODES");
    ok = ok &&
         wad.PutWritten("SECTORS", [&](int32_t* at) { return WriteSectorsLump(wad.stream, &w.set, at, extended); });
    if (ok) {
        wad.AddEntry("REJECT", wad.pos, 0);
        wad.AddEntry("BLOCKMAP", wad.pos, 0);
    }
    if (ok && gMapFormat == GAME_HEXEN) {
        // The level's own scripts are copied from the file. A Hexen-format level without any gets
        // a minimal BEHAVIOR lump.
        const WadEntry* behavior = groupLump("BEHAVIOR");
        if (behavior)
            ok = o.Copy(behavior->name, in, behavior->offset, behavior->size);
        else
            ok = wad.PutData("BEHAVIOR", EMPTY_BEHAVIOR, sizeof EMPTY_BEHAVIOR);
    }
    int glRenamed = 0;
    // Starts behind the standard lumps, which were written above, and copies what else was counted
    // to the group, such as GL nodes.
    for (int32_t i = marker + std::max(gLevelLumpCount, 1); ok && i < marker + count; i++) {
        ok = o.Copy(e[i].name, in, e[i].offset, e[i].size);
        // The level's GL marker follows the level's new name here only.
        if (ok && !glRenamed && strncmp(e[i].name, "GL_", 3) == 0) {
            memset(wad.dir.back().name, 0, 8);
            // "GL_" and "MAP01" fill the eight bytes exactly; "GL_E1M1" leaves one zero.
            memcpy(wad.dir.back().name, ("GL_" + name3D).data(), std::min<size_t>(8, 3 + name3D.size()));
            glRenamed = 1;
        }
    }
    return ok;
}

// Writes "~R3D.WAD" from the level's file and the level. 1, or 0 after a
// message.
int WriteR3DWad(HWND owner, const ObjectSet& level, const char* filePath, const std::string& name3D)
{
    FILE* in = fopen(filePath, "rb");
    if (!in) {
        ErrorBox(owner, "Unable to open %s\n\n%s", filePath, strerror(errno));
        return 0;
    }
    std::vector<WadEntry> e;
    std::string levelName = Name8(gProject.levelName);
    if (!ReadDirectoryOf(in, &e)) {
        fclose(in);
        ErrorBox(owner, "File %s damaged?\n\nNothing saved.", filePath);
        return 0;
    }
    int ok = 1;
    int32_t n = (int32_t)e.size(), marker = -1, markerCount = 0;
    for (int32_t i = 0; ok && i < n && marker < 0; i++) {
        int count = 1;
        if (LumpNamesEqual(e[i].name, levelName.c_str()) && LevelLumpCount(&e[i], i, n, &count)) {
            marker = i;
            // A short group is widened to the standard number of lumps but not past the
            // directory's end: a marker at entry 95 of 100 gets at most 5.
            markerCount = count < 13 ? std::min(std::max(count, gLevelLumpCount), n - i) : count;
        }
    }
    if (ok && marker < 0) {
        fclose(in);
        ErrorBox(owner, "Level name %s not found?", levelName.c_str());
        return 0;
    }
    WrittenLevel w;
    MakeWrittenLevel(owner, level, gEditorSettings.checkInvalidTextures, &w);
    // The level's lumps as the estimate has them, the file's other lumps as
    // they are.
    int64_t total =
        26LL * level.sectorCount +
        4LL * (7LL * (level.nodeCount + level.thingCount) + 8LL * (level.sideDefCount + level.lineDefCount) +
               3LL * level.segCount + level.subSectorCount + level.vertexCount) +
        level.behaviorBytes + level.blockmapBytes;
    // The level's own lumps are left out here because the estimate above already counts them. The
    // sum still includes lumps that are skipped later, so it serves progress and not the file's
    // size.
    for (int32_t i = 0; i < n; i++)
        if (i < marker || i >= marker + markerCount)
            total += std::max(e[i].size, 0);
    OutWad o;
    ok = o.Begin(owner, ProgramFilePath("~R3D.WAD"), total);
    for (int32_t i = 0; ok && i < n;) {
        if (i == marker) {
            ok = WriteLevelBlock(o, in, e, marker, markerCount, w, name3D);
            i += markerCount;
            continue;
        }
        int count = 1;
        // The groups of other levels are passed over whole, so the test file holds just the level
        // under test and the lumps outside level groups. The step is at least 1, which keeps the
        // loop moving.
        if (IsLevelLumpName(Name8(e[i].name).c_str()) == -1 && LevelLumpCount(&e[i], i, n, &count)) {
            i += std::max(count, 1);
            continue;
        }
        if (!IsExcludedFrom3DWad(e[i].name))
            ok = o.Copy(e[i].name, in, e[i].offset, e[i].size);
        i++;
    }
    fclose(in);
    return o.End(ok);
}

// Rewrites "~R3Dwork.WAD" with the level's THINGS, LINEDEFS, SIDEDEFS and
// SECTORS, every other lump kept, through a copy in "~R3D.WAD". 1 or 0.
int UpdateWorkWadInPlace(HWND owner, const ObjectSet& level, const std::string& name3D)
{
    std::string work = ProgramFilePath("~R3Dwork.WAD"), copy = ProgramFilePath("~R3D.WAD");
    // The work file cannot be read while it is being replaced from its own contents, so a copy
    // serves as the source.
    if (access(work.c_str(), R_OK) != 0 || !CopyFileSafely(work.c_str(), copy.c_str()))
        return 0;
    FILE* in = fopen(copy.c_str(), "rb");
    if (!in)
        return 0;
    std::vector<WadEntry> e;
    int ok = ReadDirectoryOf(in, &e);
    if (!ok)
        ErrorBox(owner, "File %s damaged?\n\nIt is built again.", work.c_str());
    WrittenLevel w;
    MakeWrittenLevel(owner, level, 0, &w);
    int extended = NeedsExtendedFormat(w.set.lineDefCount, w.set.sideDefCount);
    OutWad o;
    ok = ok && o.Begin(owner, work, GetFileSizeByName(copy.c_str()));
    // Looks for the name the level got when the work file was built, not its name in the editor.
    // If it is not found, End receives 0 and the old work file stays.
    int32_t marker = -1;
    for (int32_t i = 0; ok && i < (int32_t)e.size(); i++) {
        std::string name = Name8(e[i].name);
        if (marker < 0 && name == name3D)
            marker = i;
        // Only the ten entries after the marker count as the level. With the marker at 0 a THINGS
        // lump at 11 is copied as it is. VERTEXES and the node lumps are copied too, since the
        // nodes refer to the vertexes the builder wrote with them.
        int inLevel = marker >= 0 && i > marker && i <= marker + 10;
        FILE* s = o.wad.stream;
        if (inLevel && name == "THINGS")
            ok = o.wad.PutWritten("THINGS", [&](int32_t* at) { return WriteThingsLump(s, &w.set, at, extended); });
        else if (inLevel && name == "LINEDEFS")
            ok = o.wad.PutWritten("LINEDEFS", [&](int32_t* at) { return WriteLineDefsLump(s, &w.set, at, extended); });
        else if (inLevel && name == "SIDEDEFS")
            ok = o.wad.PutWritten("SIDEDEFS",
                                  [&](int32_t* at) { return WriteSideDefsLump(s, &w.set, at, extended, 0); });
        else if (inLevel && name == "SECTORS")
            ok = o.wad.PutWritten("SECTORS", [&](int32_t* at) { return WriteSectorsLump(s, &w.set, at, extended); });
        else
            ok = o.Copy(e[i].name, in, e[i].offset, e[i].size);
    }
    fclose(in);
    return o.End(ok && marker >= 0);
}

// Notes the counts, counters and settings the finished work file stands for. Write3DTestWad
// compares against them twice, so a new setting that alters the file's contents has to be stored
// here and compared there.
void RecordBuildCache(const ObjectSet& level, const std::string& fileName)
{
    const EditorSettings& s = gEditorSettings;
    R3DBuildCache& c = g3DBuildCache;
    c.valid = 1;
    c.fileName = fileName;
    snprintf(c.levelName, sizeof c.levelName, "%.8s", gProject.levelName);
    c.things = level.thingCount;
    c.lineDefs = level.lineDefCount;
    c.vertexes = level.vertexCount;
    c.sectors = level.sectorCount;
    c.changes = level.changes;
    c.geometryChanges = level.geometryChanges;
    c.mergeDuplicateVertices = s.mergeDuplicateVertices;
    c.removeUnused = s.removeUnused;
    c.mergeVertices3D = s.mergeDuplicateVertices3D;
    c.applyMissingTextures = s.applyMissingTextures;
    c.copySpecialLumps = s.copySpecialLumps;
    c.useGlbsp = s.r3dGlbspNodes;
}

// The name alone is not enough, since two open files can both hold a MAP01.
int SameFileAndLevel(const std::string& fileName)
{
    const R3DBuildCache& c = g3DBuildCache;
    return c.valid && c.fileName == fileName && strncmp(c.levelName, gProject.levelName, 8) == 0;
}

// Builds the nodes of "~R3D.WAD" into "~R3Dwork.WAD" with the settings the
// engine needs; every setting and the level's counters are put back.
int BuildWorkWad(ObjectSet* level, const std::string& name3D)
{
    EditorSettings& s = gEditorSettings;
    ProjectSettings& p = gProject;
    // The settings are put back field by field and not as a whole, so anything else that changes
    // in them during the build is kept.
    EditorSettings keptSettings = s;
    uint8_t zdoom = p.zdoomHexenFormat, gl = p.glNodes, glV3 = p.glNodesV3, quiet = p.suppressExtendedMessages,
            zeroBlockmap = p.zeroBlockmap;
    // Building nodes for the test file must not look like an edit. With the counters put back, the
    // cache recorded afterwards matches the level as the user left it.
    uint16_t changes = level->changes, geometry = level->geometryChanges;
    std::string input = gNodeBuilderInput, output = gNodeBuilderOutput, levelWord = gNodeBuilderLevel;
    gNodeBuilderInput = ProgramFilePath("~R3D.WAD");
    gNodeBuilderOutput = ProgramFilePath("~R3Dwork.WAD");
    gNodeBuilderLevel = name3D;
    gNodeBuilderTarget.clear();
    s.seeNodeResults = s.seeNodeResults3D;
    p.zdoomHexenFormat = 0;
    p.glNodes = 1;
    p.glNodesV3 = 0;
    s.fixGlNodes = 0;
    s.forceExtendedNodes = 0;
    p.suppressExtendedMessages = 1;
    p.zeroBlockmap = 1;
    s.showNodeBuild = 0;
    // There is no return between the changes above and the restoring below. An early exit added
    // here would leave the test's settings active in the editor.
    int result = s.r3dGlbspNodes ? RunGlNodeBuilder(0) : RunNodeBuilder(0);
    s.seeNodeResults = keptSettings.seeNodeResults;
    s.fixGlNodes = keptSettings.fixGlNodes;
    s.forceExtendedNodes = keptSettings.forceExtendedNodes;
    s.showNodeBuild = keptSettings.showNodeBuild;
    p.zdoomHexenFormat = zdoom;
    p.glNodes = gl;
    p.glNodesV3 = glV3;
    p.suppressExtendedMessages = quiet;
    p.zeroBlockmap = zeroBlockmap;
    level->changes = changes;
    level->geometryChanges = geometry;
    gNodeBuilderInput = input;
    gNodeBuilderOutput = output;
    gNodeBuilderLevel = levelWord;
    return result;
}

}  // namespace

// Makes "~R3Dwork.WAD" ready. Returns 0 when nothing usable was made, 1 after a full build with
// nodes and 2 when only the level's records were rewritten in the existing file. It may change the
// level itself, since the repairs work on the live level.
int Write3DTestWad(HWND owner, ObjectSet* level)
{
    const EditorSettings& s = gEditorSettings;
    gIdleMinutes = 0;
    EnterProgramDir();
    SaveStatusFiles();
    if (level->lineDefCount <= 0 || level->sideDefCount <= 0 || level->sectorCount <= 0) {
        MessageWindow(owner, 0x8001, "Nothing Made", "!! Please MAKE something first !!", "", "Nothing saved",
                      (const char*)nullptr);
        return 0;
    }
    const WadEntry* marker = gCurrentFile.entries;
    int slot = marker ? marker->ownerSlot : 0;
    // The rest of the level's file is copied from disk, so the level must belong to an open file
    // with a name; slot 0 or no entry at all counts as the IWAD.
    if (slot <= 0 || slot >= WAD_SLOT_LIMIT || !gWadSlots[slot].name) {
        MessageWindow(owner, 0x8001, "IWAD level", "!! Level is from IWAD !!", "!! Please SAVE first  !!", "",
                      (const char*)nullptr);
        return 0;
    }
    if (!CheckLevelLimits(owner, level))
        return 0;
    FreeLumpCache(-1);
    std::string fileName = gWadSlots[slot].name;
    const R3DBuildCache& c = g3DBuildCache;
    // The repairs are skipped only if neither the level nor a setting that matters to them has
    // changed since the last recorded build. Each repair that alters the level also makes it
    // differ from the cache, which the second comparison further down sees.
    int prepare = !SameFileAndLevel(fileName) || c.things != level->thingCount || c.lineDefs != level->lineDefCount ||
                  c.vertexes != level->vertexCount || c.sectors != level->sectorCount || c.changes != level->changes ||
                  c.geometryChanges != level->geometryChanges || c.removeUnused != s.removeUnused ||
                  c.mergeVertices3D != s.mergeDuplicateVertices3D || c.applyMissingTextures != s.applyMissingTextures ||
                  c.copySpecialLumps != s.copySpecialLumps || level->nodesBuilt != 1;
    if (prepare) {
        WriteThingTypeList();
        if (s.removeUnused)
            RepairUnusedObjects(owner, level);
        if (s.mergeDuplicateVertices3D)
            CheckVertexDuplicates(owner, level, 0);
        if (!DeleteZeroLengthLines(owner, level, 1))
            return 0;
        // The undo step has to exist before sidedefs are unpacked. It is dropped again when
        // unpacking fails or changes nothing, so the user does not meet an empty undo step.
        PushUndo(1);
        int32_t unpacked = UnpackSidedefs(owner, 0);
        if (unpacked < 0) {
            DiscardUndo();
            return 0;
        }
        if (unpacked == 0)
            DiscardUndo();
        if (s.autoFixSides)
            CheckMissingSecondSides(owner, 0);
    }
    // A level that needs the extended format is built with the regular node builder. This comes
    // before the cache comparison, which looks at the same setting.
    if (NeedsExtendedFormat(level->lineDefCount, level->sideDefCount))
        gEditorSettings.r3dGlbspNodes = 0;
    std::string name3D = Make3DLevelName(gProject.levelName);
    // The quick way needs unchanged geometry but does not compare the thing count or the plain
    // change counter: the records it rewrites carry those changes. If the update itself fails, the
    // condition is false and the full build below takes over.
    if (SameFileAndLevel(fileName) && c.lineDefs == level->lineDefCount && c.vertexes == level->vertexCount &&
        c.sectors == level->sectorCount && c.geometryChanges == level->geometryChanges &&
        c.mergeDuplicateVertices == s.mergeDuplicateVertices && c.copySpecialLumps == s.copySpecialLumps &&
        c.useGlbsp == s.r3dGlbspNodes && level->nodesBuilt == 1 && UpdateWorkWadInPlace(owner, *level, name3D)) {
        RecordBuildCache(*level, fileName);
        return 2;
    }
    if (!WriteR3DWad(owner, *level, fileName.c_str(), name3D))
        return 0;
    if (BuildWorkWad(level, name3D) != 0) {
        std::string quoted = "\"";  // appended: GCC's -Wrestrict misfires on "x" + string
        quoted += ProgramFilePath("~R3Dwork.WAD");
        quoted += '"';
        MessageWindow(owner, 0x8001, "Node Error", "Node Building Error Occurred creating file", " ", quoted.c_str(),
                      (const char*)nullptr);
        return 0;
    }
    level->nodesBuilt = 1;
    RecordBuildCache(*level, fileName);
    return 1;
}

// Keeps the cache usable across a save. If the cache matched the level before saving, it takes
// over the level's new counter: with both at 7 and the level now at 8, the cache becomes 8. A
// cache that was at 5 stays there, so the next test still sees the difference. The two counters
// are followed separately.
void Follow3DBuildCacheAfterSave(uint16_t changesBefore, uint16_t geometryBefore, uint16_t nodesBuiltBefore)
{
    R3DBuildCache& c = g3DBuildCache;
    if (!c.valid)
        return;
    if (geometryBefore == c.geometryChanges) {
        c.geometryChanges = gLevel.geometryChanges;
        gLevel.nodesBuilt = nodesBuiltBefore;
    }
    if (changesBefore == c.changes)
        c.changes = gLevel.changes;
}

// --- the run ---

namespace {

// Where and how the engine starts: the map point under (x, y), the main
// window's place (kept in the settings too) and the other open files
// besides the level's own slot.
R3DEngineStart Describe3DEngineStart(HWND owner, int x, int y, int slot)
{
    EditorSettings& s = gEditorSettings;
    // Slot 0 is not offered among the other files, and the level's own slot is skipped because its
    // contents are already in the work file.
    R3DEngineStart start;
    start.mapX = (int)ScreenToMapX(x);
    start.mapY = (int)ScreenToMapY(y);
    if (owner && GetWindowRect(owner, &start.mainRect)) {
        gMainWindowRect = start.mainRect;
        s.mainWindowRect[0] = start.mainRect.left;
        s.mainWindowRect[1] = start.mainRect.top;
        s.mainWindowRect[2] = start.mainRect.right;
        s.mainWindowRect[3] = start.mainRect.bottom;
        start.maximised = IsZoomed(owner);
    }
    for (int i = 1; i < WAD_SLOT_LIMIT; i++)
        if (i != slot && gWadSlots[i].state != SLOT_FREE && gWadSlots[i].name && gWadSlots[i].name[0])
            start.otherFiles.push_back(gWadSlots[i].name);
    return start;
}

// After the engine: a program that did not start asks for the options next
// time; a waited-for edit run's change list is applied to the level (one
// undo step).
void FollowEngineRun(HWND owner, int result, const std::string& changeList)
{
    EditorSettings& s = gEditorSettings;
    if (result == RUN_NOT_STARTED) {
        std::string line = FormatText("Make sure %s", s.test3DProgram);
        MessageWindow(owner, 0x8001, "Test Error", line.c_str(), "has been installed",
                      "and you have modified this dialog", "to point to the location of R3Dwork", "",
                      "** Download R3Dwork first **", (const char*)nullptr);
        s.prompt3DOptions = 1;
    } else if (s.test3DWait && !g3DPlayOnly) {
        FILE* list = fopen(changeList.c_str(), "r");
        if (!list) {
            MessageWindow(owner, 0x8001, "Error", changeList.c_str(), "", "File not found?", (const char*)nullptr);
        } else {
            // The undo step is taken before the list is applied, so it holds the level as it was.
            // It is discarded only if it was really pushed; otherwise an older step of the user's
            // would be lost.
            int pushed = PushUndo(0);
            if (Apply3DChangeList(list, &gLevel) == 0 && pushed)
                DiscardUndo();
            fclose(list);
            ShowStatusChanged();
        }
    }
}

}  // namespace

// Runs one complete test from options to applied changes. Returns -1 when the user cancels or no
// work file could be made, otherwise the result of starting the program. x and y are screen
// positions, turned into the map point where the engine may place the player.
int Run3DEditTest(HWND owner, int x, int y)
{
    EditorSettings& s = gEditorSettings;
    int keptLevelBusy = gLevelBusy, keptModalBusy = gModalBusy;
    HWND instruction = CreateDialog(GetProgramInstance(), "Instruction3DEdit", owner, Instruction3DEditDlgProc);
    if (instruction)
        ShowWindow(instruction, SW_SHOW);
    // Each return goes through here, so the instruction window is closed and both busy flags get
    // their earlier values back on each path.
    auto end = [&](int result) {
        if (instruction)
            DestroyWindow(instruction);
        instruction = nullptr;
        gLevelBusy = keptLevelBusy;
        gModalBusy = keptModalBusy;
        return result;
    };
    gLevelBusy = gModalBusy = 1;
    gIdleMinutes = 0;
    FreeLumpCache(-1);
    const WadEntry* marker = gCurrentFile.entries;
    int slot = marker ? marker->ownerSlot : 0;
    g3DPlayOnly = 0;
    // Comes before the engine's directory is taken from the program path, because the dialog can
    // change that path.
    if (s.prompt3DOptions && ShowTestR3DDialog(owner) != 1)
        return end(-1);
    // Set before the PWAD is made: the engine's GL node builder runs there.
    char dir[260] = {};
    GetPathDir(s.test3DProgram, dir);
    g3DEngineDir = dir;
    if (!g3DEngineDir.empty() && g3DEngineDir.back() != '/')
        g3DEngineDir += '/';
    int built = Write3DTestWad(owner, &gLevel);
    // Set again because the checks, messages and node builder just run may have altered the flags,
    // and the level must stay locked while the engine runs.
    gLevelBusy = gModalBusy = 1;
    if (built == 0)
        return end(-1);
    R3DEngineStart start = Describe3DEngineStart(owner, x, y, slot);
    std::vector<std::string> argv = Build3DEngineArgs(start);
    SaveStatusFiles();
    std::string changeList = ChangeListPath();
    // Only what this run writes is read back.
    unlink(changeList.c_str());
    // Without the dialog the instruction stays a moment to be read.
    if (!s.prompt3DOptions)
        Sleep(500);
    if (instruction)
        DestroyWindow(instruction);
    // Cleared after the window is destroyed, so that end does not destroy it a second time.
    instruction = nullptr;
    // Without RUN_WAIT the editor goes on at once and no change list is read, since the engine is
    // still running.
    int flags = RUN_LONG_DELAY | (s.test3DWait ? RUN_WAIT | RUN_KEEP_PAINTING : 0);
    int result = RunProgramArgs(owner, g3DEngineDir.c_str(), argv, SW_SHOWDEFAULT, flags);
    if (owner)
        SetFocus(owner);
    // The program may have been run from its own directory, so the editor returns to its own
    // before its files are used again.
    EnterProgramDir();
    FollowEngineRun(owner, result, changeList);
    // The rectangle is empty when there was no window to measure, and then nothing is moved.
    if (owner && start.mainRect.right > start.mainRect.left) {
        MoveWindow(owner, start.mainRect.left, start.mainRect.top, start.mainRect.right - start.mainRect.left,
                   start.mainRect.bottom - start.mainRect.top, 1);
        ShowWindow(owner, SW_SHOW);
    }
    gEditorState = 1;
    return end(result);
}

// --- the dialog ---

namespace {

enum {
    IDC_R3D_IWAD = 3001,
    IDC_R3D_EXE_BUTTON = 3002,
    IDC_R3D_EXE = 3003,
    IDC_R3D_DIR_BUTTON = 3004,
    IDC_R3D_DIR = 3005,
    IDC_R3D_PARAMETERS = 3006,
    IDC_R3D_PLAY_ONLY = 3007,
    IDC_R3D_DOWNLOAD = 3008,
    IDC_R3D_SCREEN = 3010,   // 3010 .. 3014, the window modes
    IDC_R3D_FILL = 3015,     // 3015 .. 3017, the texture height fill
    IDC_R3D_NUMBERS = 3020,  // 3020 .. 3027, Xpos .. MaxFPS
    IDC_R3D_PROMPT = 1065,
};

// Ties a check box to the one-byte setting it shows. The table serves both filling the dialog and
// handling clicks, so a new option needs only a row here and a control with that number. The
// number must not fall in the radio or number ranges above, because the table is searched first.
struct R3DCheck {
    int id;
    uint8_t EditorSettings::*field;
};

const R3DCheck kR3DChecks[] = {
    {3030, &EditorSettings::test3DLoadAllFiles},
    {3031, &EditorSettings::test3DWait},
    {IDC_R3D_PROMPT, &EditorSettings::prompt3DOptions},
    {3032, &EditorSettings::test3DNoMonsters},
    {3033, &EditorSettings::test3DNoMd2},
    {3034, &EditorSettings::test3DNoObjects},
    {3035, &EditorSettings::showInvisibleLines},
    {3036, &EditorSettings::removeUnused},
    {3037, &EditorSettings::applyMissingTextures},
    {3038, &EditorSettings::checkInvalidTextures},
    {3039, &EditorSettings::mergeDuplicateVertices3D},
    {3040, &EditorSettings::seeNodeResults3D},
    {3041, &EditorSettings::copySpecialLumps},
    {3042, &EditorSettings::autoFixSides},
    {3043, &EditorSettings::clearSectorSpecials},
    {3044, &EditorSettings::r3dGlbspNodes},
    {3045, &EditorSettings::autoPosition},
    {3046, &EditorSettings::invisibleThings},
    {3047, &EditorSettings::clipToFloor},
    {3048, &EditorSettings::clipToCeiling},
    {3049, &EditorSettings::autoSpeed},
    {3050, &EditorSettings::analyze},
    {3051, &EditorSettings::caching},
    {3052, &EditorSettings::useSpecials},
    {3053, &EditorSettings::lightsActive},
    {3054, &EditorSettings::allSkills},
    {3055, &EditorSettings::disableWKey},
    {3056, &EditorSettings::noConsole},
    {3057, &EditorSettings::noSprites},
    {3058, &EditorSettings::noEscape},
    {3059, &EditorSettings::noInfight},
    {3060, &EditorSettings::hiResFlats},
    {3061, &EditorSettings::hiResTx},
    {3062, &EditorSettings::hiResTexture},
};

// Shows the current settings. Radio and number controls are reached by adding an index to the
// first id, so their ids must stay consecutive and in the order of the stored values.
void FillR3DDialog(HWND dlg)
{
    const EditorSettings& s = gEditorSettings;
    SetDlgItemText(dlg, IDC_R3D_IWAD, gMainIwadPath);
    SetDlgItemText(dlg, IDC_R3D_EXE, s.test3DProgram);
    SetDlgItemText(dlg, IDC_R3D_DIR, s.test3DDirectory);
    SetDlgItemText(dlg, IDC_R3D_PARAMETERS, s.test3DOptions);
    for (const R3DCheck& c : kR3DChecks)
        CheckDlgButton(dlg, c.id, s.*c.field ? BST_CHECKED : BST_UNCHECKED);
    for (int i = 0; i < 5; i++)
        CheckDlgButton(dlg, IDC_R3D_SCREEN + i, s.test3DScreen == i ? BST_CHECKED : BST_UNCHECKED);
    for (int i = 0; i < 3; i++)
        CheckDlgButton(dlg, IDC_R3D_FILL + i, s.edit3DMode == i ? BST_CHECKED : BST_UNCHECKED);
    for (int i = 0; i < 8; i++)
        SetDlgItemText(dlg, IDC_R3D_NUMBERS + i, std::to_string(s.test3DNumbers[i]).c_str());
}

// Reads one number field, clamped to 16 bits: "40000" becomes 32767, and an empty field or plain
// text becomes 0. ReadR3DDialog then applies the field's own limits.
int16_t ReadNumber(HWND dlg, int index)
{
    char text[16] = {};
    GetDlgItemText(dlg, IDC_R3D_NUMBERS + index, text, sizeof text);
    long long v = strtoll(text, nullptr, 10);
    return (int16_t)std::clamp<long long>(v, INT16_MIN, INT16_MAX);
}

// The fields as typed, corrected to what the engine takes.
void ReadR3DDialog(HWND dlg)
{
    EditorSettings& s = gEditorSettings;
    GetDlgItemText(dlg, IDC_R3D_PARAMETERS, s.test3DOptions, 200);
    GetDlgItemText(dlg, IDC_R3D_EXE, s.test3DProgram, 128);
    GetDlgItemText(dlg, IDC_R3D_DIR, s.test3DDirectory, 128);
    int16_t v[8];
    for (int i = 0; i < 8; i++)
        v[i] = ReadNumber(dlg, i);
    // These are references into v, so each correction below lands in the array that is copied to
    // the settings at the end.
    int16_t& xpos = v[0];
    int16_t& ypos = v[1];
    int16_t& width = v[2];
    int16_t& height = v[3];
    int16_t& memory = v[4];
    int16_t& speed = v[5];
    int16_t& skill = v[6];
    int16_t& maxFps = v[7];
    skill = std::clamp<int16_t>(skill, 1, 5);
    width = std::max<int16_t>(width, 640);
    height = std::max<int16_t>(height, 480);
    // Uses the width after its own correction: with width 300 and position 800 typed, the width
    // becomes 640 and the position 640. A negative position becomes -1, which AddWindowPart takes
    // as no position.
    xpos = xpos < 0 ? -1 : std::min(xpos, width);
    ypos = ypos < 0 ? -1 : std::min(ypos, height);
    memory = std::max<int16_t>(memory, 40);
    if (maxFps < 35)
        maxFps = 0;
    speed = std::clamp<int16_t>(speed, 0, 1000);
    memcpy(s.test3DNumbers, v, sizeof v);
    // Parameters made only of spaces are stored as empty text.
    if (strspn(s.test3DOptions, " ") == strlen(s.test3DOptions))
        s.test3DOptions[0] = 0;
}

// Lets the user pick the engine and fills in both the program and its directory. Only the dialog's
// fields change here; the settings follow when ReadR3DDialog runs.
void ChooseEngineProgram(HWND dlg)
{
    char path[128] = {};
    GetDlgItemText(dlg, IDC_R3D_EXE, path, sizeof path);
    if (!OpenProgramDialog(dlg, "R3Vosk EXE", path, sizeof path, gProgramDir.c_str()))
        return;
    char dir[260] = {};
    GetPathDir(path, dir);
    SetDlgItemText(dlg, IDC_R3D_EXE, path);
    SetDlgItemText(dlg, IDC_R3D_DIR, dir);
}

void ChooseEngineDir(HWND dlg)
{
    char dir[128] = {};
    GetDlgItemText(dlg, IDC_R3D_DIR, dir, sizeof dir);
    ChooseDirectoryDialog(dlg, "R3Vosk Working Directory", dir, 127, gProgramDir.c_str());
    SetDlgItemText(dlg, IDC_R3D_DIR, dir);
}

}  // namespace

// Handles the options dialog. Check boxes and radio buttons write their setting at the click,
// while texts and numbers are read only when the dialog is accepted; closing it with Cancel
// therefore drops just the typed fields.
intptr_t TestR3DDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: FillR3DDialog(dlg); return 1;
    case WM_RBUTTONUP: EndDialog(dlg, 0); return 1;
    case WM_LBUTTONUP: PostOkIfLeftClickOk(dlg); return 1;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        for (const R3DCheck& c : kR3DChecks)
            if (c.id == id) {
                gEditorSettings.*c.field = IsDlgButtonChecked(dlg, id) == BST_CHECKED ? 1 : 0;
                return 1;
            }
        if (id >= IDC_R3D_SCREEN && id < IDC_R3D_SCREEN + 5) {
            CheckRadioButton(dlg, IDC_R3D_SCREEN, IDC_R3D_SCREEN + 4, id);
            gEditorSettings.test3DScreen = (uint8_t)(id - IDC_R3D_SCREEN);
            return 1;
        }
        if (id >= IDC_R3D_FILL && id < IDC_R3D_FILL + 3) {
            CheckRadioButton(dlg, IDC_R3D_FILL, IDC_R3D_FILL + 2, id);
            gEditorSettings.edit3DMode = (uint8_t)(id - IDC_R3D_FILL);
            return 1;
        }
        switch (id) {
        case IDC_R3D_EXE_BUTTON: ChooseEngineProgram(dlg); return 1;
        case IDC_R3D_DIR_BUTTON: ChooseEngineDir(dlg); return 1;
        case IDC_R3D_DOWNLOAD: Open3DModeHelpFile(dlg); return 1;
        case IDC_R3D_PLAY_ONLY:
        case IDOK:
            // Both buttons accept the dialog and differ only in this flag, which is set anew each
            // time.
            g3DPlayOnly = id == IDC_R3D_PLAY_ONLY;
            ReadR3DDialog(dlg);
            EndDialog(dlg, 1);
            return 1;
        case IDCANCEL: EndDialog(dlg, 0); return 1;
        case IDHELP: ShowHelpTopic("_D_Walkthrough"); return 1;
        }
        return 0;
    }
    }
    return 0;
}

// Shows the dialog with commands blocked and returns 1 only when it was accepted. Cancel and a
// dialog that could not be created both give 0, which Run3DEditTest takes as the end of the test.
int ShowTestR3DDialog(HWND owner)
{
    int keptBusy = gCommandBusy;
    gCommandBusy = 1;
    intptr_t ok = DialogBoxParam(GetProgramInstance(), "TestR3D", owner, TestR3DDlgProc, 0);
    gCommandBusy = keptBusy;
    return ok == 1;
}
