// controlproject.cpp - the layout and built-in values of the project file.
#include "common/controlproject.h"

#include <cstdio>

#include "common/controldefaults.h"
#include "common/programdir.h"

// Describes the project record as data: one table row per field gives its file offset, stored
// type, count and built-in value, so ApplyFieldDefaults can fill a record from the table alone.
// SetDefaultProjectSettings runs that first and then replaces the paths that depend on the program
// directory, which a fixed table cannot hold. gProject is the live record, and the references
// beside it are second names for its fields, so a write through either name is seen through both.
ProjectSettings gProject;

// The reference types carry the array sizes, so a field whose width changes in the header stops
// this from compiling until its alias follows. They are bound to gProject itself, so a load must
// fill that object in place.
char (&gMainIwadPath)[128] = gProject.mainIwadPath;
char (&gOptFileName)[128] = gProject.optFile;
int32_t& gColormapNameCount = gProject.colormapCount;
char (&gProjectWadList)[gProjectWadCapacity][260] = gProject.projectWads;
char (&gRecentPwadList)[gRecentPwadCapacity][260] = gProject.recentPwads;
char (&gPrefabSlots)[gPrefabSlotCapacity][260] = gProject.prefabSlots;

#define E ColormapNameEntry
static const ControlField kColormapFields[] = {
    CF_NUM(E, 0, CF_U16, kind, 1, "0xFFFC"),
    CF_NUM(E, 2, CF_U32, colour, 1, "0"),
    CF_STR(E, 6, CF_NAME, name, 8, 1, ""),
};
#undef E
// The 3 is the number of rows above and must grow with them. The 14 is the packed size in the
// file, 2 + 4 + 8 bytes, whatever padding the struct has in memory.
const ControlTable kColormapNameEntryTable = {kColormapFields, 3, 14};

#define P ProjectSettings
#define N(off, type, member, count, defs) CF_NUM(P, off, type, member, count, defs)
#define R(off, member, defs) CF_RESERVED(P, off, member, defs)
#define T(off, type, member, width, count, defs) CF_STR(P, off, type, member, width, count, defs)

// Each row starts where the one before it ends, with reserved rows filling the gaps, so a changed
// width or count shifts the later offsets: 7160 + 50 * 14 = 7860 is midTrailer, and 7862 + 101 *
// 260 = 34122 is the reserved pair after projectWads. Bars separate the texts of a row, empty ones
// included: the six bars after Midi2Mus leave tools 3 to 7 blank and put the custom node builder
// at index 8.
static const ControlField kFields[] = {
    T(0, CF_NAME, tag, 4, 1, "xPRJ"),
    N(4, CF_U16, version, 1, "4483"),
    N(6, CF_U16, size, 1, "44526"),
    R(8, reserved8, nullptr),
    N(12, CF_F32, mapScale, 1, "0.125"),
    N(16, CF_U8, zeroNodes, 1, "0"),
    N(17, CF_U8, zeroReject, 1, "0"),
    N(18, CF_U8, zeroBlockmap, 1, "0"),
    R(19, reserved19, nullptr),
    N(20, CF_U8, suppressExtendedMessages, 1, "0"),
    N(21, CF_U8, decorateProcess, 1, "1"),
    N(22, CF_U8, decorateTypeReplace, 1, "1"),
    N(23, CF_U8, autoGenerateFileNames, 1, "1"),
    T(24, CF_NAME, levelName, 8, 1, ""),
    R(32, reserved32, nullptr),
    N(34, CF_F64, viewOrigin, 2, "-32666.0"),
    N(50, CF_U8, zdoomBoomTypes, 1, "0"),
    N(51, CF_U8, lineTexSort, 1, "1"),
    N(52, CF_U8, lineTexSources, 5, "1 1 0 0 0"),
    N(57, CF_U8, sectorFlatSort, 1, "1"),
    N(58, CF_U8, sectorFlatSources, 5, "1 1 0 0 0"),
    N(63, CF_U8, anyNamespaceNames, 1, "0"),
    N(64, CF_U8, zdoomHexenFormat, 1, "0"),
    N(65, CF_U8, glNodes, 1, "0"),
    N(66, CF_U8, legacyHeight, 1, "0"),
    N(67, CF_U8, alwaysViewAccResults, 1, "1"),
    N(68, CF_U8, scriptPrompts, 3, "1"),
    R(71, reserved71, nullptr),
    N(75, CF_U8, fsPrompt, 1, "1"),
    R(76, reserved76, nullptr),
    N(79, CF_U8, sectorFlatExternalOnly, 1, "0"),
    N(80, CF_U8, lineTexExternalOnly, 1, "0"),
    R(81, reserved81, nullptr),
    N(83, CF_U8, browserExternal, 3, "0"),
    R(86, reserved86, nullptr),
    N(90, CF_U8, glNodesV3, 1, "0"),
    N(91, CF_U8, customNodeBuilder, 1, "0"),
    N(92, CF_U16, toolRunFlags, 9, "2"),
    N(110, CF_U16, toolShowMode, 9, "1"),
    T(128, CF_TEXT, toolName, 80, 9, "NotePad|DOS shell|Midi2Mus||||||Custom Nodebuilder (modify parms to suit)"),
    T(848, CF_PATH, toolProgram, 128, 9,
      "NotePad.exe|command.com|Midi2Mus.exe||||||zennode.exe (for example replace with your "
      "location)"),
    T(2000, CF_TEXT, toolParameters, 128, 9,
      "||file.mid  (type MIDI file to convert here and delete this comment||||||-rz ~vosk.wad "
      "%level -o $pwad "),
    T(3152, CF_PATH, toolDirectory, 128, 9, ""),
    T(4304, CF_TEXT, accOptions, 32, 1, "-h"),
    T(4336, CF_PATH, accCompiler, 128, 1, "VoskACC.exe"),
    T(4464, CF_PATH, textureControlFile, 128, 1, "DOOM2.TCF"),
    T(4592, CF_PATH, pwadDir, 128, 1, ""),
    T(4720, CF_PATH, prefabDir, 128, 1, "Prefabs/"),
    T(4848, CF_PATH, graphicsDir, 128, 1, ""),
    T(4976, CF_PATH, mainIwadPath, 128, 1, FREEDOOM_DIR "freedoom2.wad"),
    T(5104, CF_PATH, gameProgram, 256, 1, "DOOM2.EXE"),
    T(5360, CF_PATH, gameDirectory, 128, 1, ""),
    T(5488, CF_PATH, optFile, 128, 1, "DOOM2.OPT"),
    N(5616, CF_I16, testSkill, 1, "4"),
    N(5618, CF_I16, testTurbo, 1, "0"),
    R(5620, reserved5620, nullptr),
    N(5622, CF_U8, testDevparm, 1, "0"),
    N(5623, CF_U8, testWait, 1, "1"),
    N(5624, CF_U8, testNoMonsters, 1, "1"),
    R(5625, reserved5625, nullptr),
    N(5626, CF_U16, testNoMusic, 1, "0"),
    N(5628, CF_U16, testFast, 1, "0"),
    N(5630, CF_U16, testDeathmatch, 1, "0"),
    N(5632, CF_U16, testAltDeath, 1, "0"),
    N(5634, CF_U16, testRespawn, 1, "0"),
    N(5636, CF_U16, testNoSound, 1, "0"),
    N(5638, CF_U16, testNoSfx, 1, "0"),
    R(5640, reserved5640, nullptr),
    N(5646, CF_U16, testLoadAllFiles, 1, "0"),
    N(5648, CF_U16, testShortFileNames, 1, "1"),
    N(5650, CF_U16, testQuoteFileNames, 1, "0"),
    N(5652, CF_U16, testQuoteResponse, 1, "0"),
    N(5654, CF_U16, testResponseFile, 1, "0"),
    T(5656, CF_TEXT, testWarp, 20, 1, ""),
    T(5676, CF_TEXT, testOptions, 200, 1, ":"),
    T(5876, CF_PATH, scriptFiles, 128, 8,
      "SCRIPT.ACS|*.O|MAPINFO.txt|SNDINFO.txt|SNDSEQ.txt|ANIMDEFS.txt|DEHACKED.deh|FRAGGLE.fs"),
    T(6900, CF_PATH, anyLumpFile, 256, 1, "any.txt"),
    // Indexes the 50-entry table: a bigger count would run past it.
    CF_RANGED(P, 7156, CF_I32, colormapCount, 1, "0", 0, kColormapNameCapacity),
    CF_SUB(P, 7160, colormapNames, kColormapNameEntryTable, kColormapNameCapacity),
    N(7860, CF_U16, midTrailer, 1, "0x6565"),
    T(7862, CF_PATH, projectWads, 260, gProjectWadCapacity, ""),
    R(34122, reserved34122, "65 65"),
    T(34124, CF_PATH, recentPwads, 260, gRecentPwadCapacity, ""),
    T(39324, CF_PATH, prefabSlots, 260, gPrefabSlotCapacity, ""),
    N(44524, CF_U16, trailer, 1, "0x6666"),
};

// 44526 is the end of the trailer, 44524 + 2, and must agree with the default of the size row at
// offset 6.
const ControlTable kProjectSettingsTable = {kFields, (int)(sizeof kFields / sizeof kFields[0]), 44526};

// Sets a path field to gProgramDir + tail.
static void SetProgramPath(char* field, size_t size, const char* tail)
{
    // Adds no separator between the parts, so gProgramDir has to end in one: "/x/" and "Prefabs/"
    // give "/x/Prefabs/". A longer path is cut to size - 1 characters and still terminated.
    snprintf(field, size, "%s%s", gProgramDir.c_str(), tail);
}

void SetDefaultProjectSettings(ProjectSettings* p)
{
    // Must come first: the table has rows for the path fields too and would undo the values set
    // below.
    ApplyFieldDefaults(kProjectSettingsTable, p);
    // These are the slots with a built-in name in the table; 3 to 7 keep an empty directory.
    for (int tool : {0, 1, 2, 8})
        SetProgramPath(p->toolDirectory[tool], sizeof p->toolDirectory[tool], "");
    SetProgramPath(p->textureControlFile, sizeof p->textureControlFile, "DOOM2.TCF");
    SetProgramPath(p->pwadDir, sizeof p->pwadDir, "");
    SetProgramPath(p->prefabDir, sizeof p->prefabDir, "Prefabs/");
    SetProgramPath(p->graphicsDir, sizeof p->graphicsDir, "");
}
