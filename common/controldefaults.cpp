// controldefaults.cpp - the built-in control records and the default control
// files of the 22 games and ports.
#include "common/controldefaults.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/controldisplay.h"
#include "common/controlfile.h"
#include "common/controlio.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/toolcommandtable.h"
#include "common/controltexture.h"
#include "common/controltoolbar.h"
#include "common/programdir.h"


// --- the projects ---

enum GameFiller { FILL_NONE, FILL_DOOM, FILL_HERETIC, FILL_HEXEN, FILL_STRIFE };
// Chooses which of the two custom node builder entries a project gets in user tool 9.
enum NodeBuilderTemplate { BUILDER_ZENNODE, BUILDER_GLBSP };

// The port switches a row sets; the others of this set are cleared.
enum : unsigned {
    // Each switch has its own bit, so one unsigned value carries a row's whole set and
    // SetPortSwitches can take it apart again.
    SW_ZERO_REJECT = 1u << 0,
    SW_ZERO_BLOCKMAP = 1u << 1,
    SW_SUPPRESS_EXTENDED = 1u << 2,
    SW_BOOM_TYPES = 1u << 3,
    SW_ANY_NAMESPACE = 1u << 4,
    SW_GL_NODES = 1u << 5,
    SW_QUOTE_RESPONSE = 1u << 6,
    SW_HEXEN_FORMAT = 1u << 7,
};
// Every switch except SW_HEXEN_FORMAT: bits 0 to 6, or 0x7F.
static const unsigned kRisen3DSwitches = SW_ZERO_REJECT | SW_ZERO_BLOCKMAP | SW_SUPPRESS_EXTENDED | SW_BOOM_TYPES |
                                         SW_ANY_NAMESPACE | SW_GL_NODES | SW_QUOTE_RESPONSE;
// Bits 0, 1, 4, 6 and 7, or 0xD3. The GZDOOMHEXEN row adds SW_GL_NODES to it.
static const unsigned kZDoomHexenSwitches =
    SW_ZERO_REJECT | SW_ZERO_BLOCKMAP | SW_ANY_NAMESPACE | SW_HEXEN_FORMAT | SW_QUOTE_RESPONSE;

// Adjacent literals are joined at compile time, so FREEDOOM_DIR has to end with its slash.
static const char kFreedoom1[] = FREEDOOM_DIR "freedoom1.wad";
static const char kFreedoom2[] = FREEDOOM_DIR "freedoom2.wad";

// One default project. ApplyProjectRow copies the row into the live records, and WriteProjectRow
// then saves those under the row's base name.
struct DefaultProjectRow {
    const char* base;
    // FILL_NONE leaves the display and texture control records as the rows before left them.
    GameFiller filler;
    const char* mainIwadPath;
    const char* gameProgram;
    const char* optFile;
    // Unlike optFile, which is copied as it stands, this gets the program directory put in front.
    const char* textureControlFile;  // in the program directory
    // The complete set for the project: a bit left out is switched off, not inherited.
    unsigned switches;
    const char* testOptions;
    NodeBuilderTemplate builder;
    // Copied even when empty, so that the directory of RISEN3D or R3VOSK does not pass on to the
    // next row.
    const char* gameDirectory;
};

// The order matters. The first 14 rows use FILL_NONE and share the display and texture records
// that are live when the loop starts; DOOM1 is the first to run a filler. A FILL_NONE row put
// after HERETIC would be saved with Heretic's colours and textures.
static const DefaultProjectRow kProjectRows[kDefaultProjectCount] = {
    {"DOOM2", FILL_NONE, kFreedoom2, "DOOM2.EXE", "DOOM2.OPT", "DOOM2.TCF", 0, ":", BUILDER_ZENNODE, ""},
    {"PLUTONIA", FILL_NONE, "PLUTONIA.WAD", "DOOM2.EXE", "DOOM2.OPT", "DOOM2.TCF", 0, ":", BUILDER_ZENNODE, ""},
    {"TNT", FILL_NONE, "TNT.WAD", "DOOM2.EXE", "DOOM2.OPT", "DOOM2.TCF", 0, ":", BUILDER_ZENNODE, ""},
    {"JDOOM2", FILL_NONE, kFreedoom2, "JDOOM.EXE", "JDOOM2.OPT", "JDOOM2.TCF", SW_GL_NODES | SW_QUOTE_RESPONSE,
     ":-maxzone 50M -game JDOOM.DLL", BUILDER_GLBSP, ""},
    {"RISEN3D", FILL_NONE, kFreedoom2, "C:/RISEN3D/BIN/RISEN3D.EXE", "RISEN3D.OPT", "RISEN3D.TCF", kRisen3DSwitches, "",
     BUILDER_GLBSP, "C:/RISEN3D/BIN"},
    {"R3VOSK", FILL_NONE, kFreedoom2, "C:/R3VOSK/BIN/R3VOSK.EXE", "R3VOSK.OPT", "R3VOSK.TCF", kRisen3DSwitches, "",
     BUILDER_GLBSP, "C:/R3VOSK/BIN"},
    {"BOOM", FILL_NONE, kFreedoom2, "BOOM.EXE", "BOOM.OPT", "BOOM.TCF", SW_BOOM_TYPES | SW_ANY_NAMESPACE, ":",
     BUILDER_ZENNODE, ""},
    {"ETERNITY", FILL_NONE, kFreedoom2, "ETERNITY.EXE", "ETERNITY.OPT", "ETERNITY.TCF",
     SW_BOOM_TYPES | SW_ANY_NAMESPACE, ":", BUILDER_ZENNODE, ""},
    {"LEGACY", FILL_NONE, kFreedoom2, "LEGACY.EXE", "LEGACY.OPT", "LEGACY.TCF", SW_BOOM_TYPES | SW_ANY_NAMESPACE,
     ":-mb 30 -opengl", BUILDER_ZENNODE, ""},
    {"EDGE", FILL_NONE, kFreedoom2, "EDGE32.EXE", "EDGE.OPT", "EDGE.TCF",
     SW_BOOM_TYPES | SW_ANY_NAMESPACE | SW_GL_NODES | SW_QUOTE_RESPONSE, ":", BUILDER_GLBSP, ""},
    {"ZDOOM", FILL_NONE, kFreedoom2, "ZDOOM.EXE", "ZDOOM.OPT", "ZDOOM.TCF",
     SW_ZERO_REJECT | SW_ZERO_BLOCKMAP | SW_BOOM_TYPES | SW_ANY_NAMESPACE | SW_QUOTE_RESPONSE, ":", BUILDER_ZENNODE,
     ""},
    {"ZDOOMHEXEN", FILL_NONE, kFreedoom2, "ZDOOM.EXE", "ZDOOMHEXEN.OPT", "ZDOOMHEXEN.TCF", kZDoomHexenSwitches, ":",
     BUILDER_ZENNODE, ""},
    {"SKULLTAG", FILL_NONE, kFreedoom2, "SKULLTAG.EXE", "SKULLTAG.OPT", "SKULLTAG.TCF", kZDoomHexenSwitches, ":",
     BUILDER_ZENNODE, ""},
    {"GZDOOMHEXEN", FILL_NONE, kFreedoom2, "GZDOOM.EXE", "GZDOOMHEXEN.OPT", "GZDOOMHEXEN.TCF",
     kZDoomHexenSwitches | SW_GL_NODES, ":", BUILDER_ZENNODE, ""},
    {"DOOM1", FILL_DOOM, kFreedoom1, "DOOM.EXE", "DOOM1.OPT", "DOOM1.TCF", 0, ":", BUILDER_ZENNODE, ""},
    {"HERETIC", FILL_HERETIC, "HERETIC.WAD", "HERETIC.EXE", "HERETIC.OPT", "HERETIC.TCF", 0, ":", BUILDER_ZENNODE, ""},
    {"JHERETIC", FILL_HERETIC, "HERETIC.WAD", "JHERETIC.EXE", "HERETIC.OPT", "JHERETIC.TCF", SW_GL_NODES,
     ":-maxzone 50M -game JHERETIC.DLL", BUILDER_ZENNODE, ""},
    {"ZDOOMHERETIC", FILL_HERETIC, "HERETIC.WAD", "ZDOOM.EXE", "ZDOOMHERETIC.OPT", "ZDOOMHERETIC.TCF",
     kZDoomHexenSwitches, ":", BUILDER_ZENNODE, ""},
    {"HEXEN", FILL_HEXEN, "HEXEN.WAD", "HEXEN.EXE", "HEXEN.OPT", "HEXEN.TCF", 0, ":", BUILDER_ZENNODE, ""},
    {"JHEXEN", FILL_HEXEN, "HEXEN.WAD", "JHEXEN.EXE", "HEXEN.OPT", "JHEXEN.TCF", SW_GL_NODES,
     ":-maxzone 50M -game JHEXEN.dll", BUILDER_GLBSP, ""},
    {"STRIFE", FILL_STRIFE, "STRIFE1.WAD", "STRIFE1.EXE", "STRIFE.OPT", "STRIFE.TCF", 0, ":", BUILDER_ZENNODE, ""},
    {"ZDOOMSTRIFE", FILL_STRIFE, "STRIFE1.WAD", "ZDOOM.EXE", "ZDOOMSTRIFE.OPT", "ZDOOMSTRIFE.TCF", kZDoomHexenSwitches,
     ":", BUILDER_ZENNODE, ""},
};

// Kept by hand in the order of kProjectRows. A new project needs an entry in both arrays and a
// higher kDefaultProjectCount; if the count rises alone, the last entries are null pointers.
const char* const kDefaultProjectNames[kDefaultProjectCount] = {
    "DOOM2",    "PLUTONIA",     "TNT",   "JDOOM2",     "RISEN3D",  "R3VOSK",      "BOOM",  "ETERNITY",
    "LEGACY",   "EDGE",         "ZDOOM", "ZDOOMHEXEN", "SKULLTAG", "GZDOOMHEXEN", "DOOM1", "HERETIC",
    "JHERETIC", "ZDOOMHERETIC", "HEXEN", "JHEXEN",     "STRIFE",   "ZDOOMSTRIFE"};

// --- small setters ---

static void SetText(char* field, size_t size, const char* text) { snprintf(field, size, "%s", text); }

// Joins the two parts without adding a separator, so gProgramDir must bring its own. An empty tail
// gives the program directory itself.
static void SetProgramPath(char* field, size_t size, const char* tail)
{
    snprintf(field, size, "%s%s", gProgramDir.c_str(), tail);
}

// The field must be a real char array; for a pointer, sizeof would give the pointer's size and cut
// the text short.
#define SET_TEXT(field, text) SetText(field, sizeof(field), text)

// --- the fillers ---

// The display file's transparency and the game program of one game.
struct GameFillerValues {
    uint16_t transparentIndex;
    uint16_t transparentRgb[3];
    uint16_t drawColorIndex;
    uint32_t reserved32;
    // This and the next two texts matter when a filler is called on its own; inside
    // ApplyProjectRow the row's values replace them.
    const char* mainIwadPath;
    const char* gameProgram;
    const char* optFile;
    TextureGame textures;
    const uint16_t* paletteIndex;  // entries 0-29, then 60-62; null: keep
};

// 33 values for 64 slots: the first 30 go to slots 0-29 and the last three, here 10, 13 and 17, to
// slots 60-62. The two tables below have the same layout.
static const uint16_t kHereticPaletteIndex[33] = {0,   195, 215, 203, 154, 172, 76,  17,  10,  200, 218,
                                                  183, 160, 175, 144, 35,  13,  8,   151, 213, 191, 170,
                                                  140, 80,  138, 136, 201, 222, 163, 25,  10,  13,  17};
static const uint16_t kHexenPaletteIndex[33] = {0,   156, 197, 221, 178, 235, 103, 20,  12,  161, 212,
                                                223, 181, 237, 230, 255, 18,  8,   175, 194, 155, 233,
                                                227, 253, 203, 145, 163, 216, 245, 27,  12,  18,  20};
static const uint16_t kStrifePaletteIndex[33] = {0,   251, 103, 248, 67,  113, 175, 16, 20,  250, 243,
                                                 114, 64,  151, 224, 1,   18,  24,  72, 105, 123, 154,
                                                 229, 169, 86,  144, 249, 241, 148, 7,  20,  18,  16};

// The null palette leaves the live mapping alone, so what this filler gives depends on the mapping
// set before it. In kProjectRows its row comes ahead of the three games that replace the mapping.
static const GameFillerValues kDoomFiller = {251,        {255, 0, 255}, 182,      0x5A805F9F, kFreedoom1,
                                             "DOOM.EXE", "DOOM1.OPT",   TCF_DOOM, nullptr};
static const GameFillerValues kHereticFiller = {172,           {128, 0, 144}, 154,
                                                0x126D119F,    "HERETIC.WAD", "HERETIC.EXE",
                                                "HERETIC.OPT", TCF_HERETIC,   kHereticPaletteIndex};
static const GameFillerValues kHexenFiller = {236,         {178, 17, 222}, 178,       0x4E5C107B,        "HEXEN.WAD",
                                              "HEXEN.EXE", "HEXEN.OPT",    TCF_HEXEN, kHexenPaletteIndex};
static const GameFillerValues kStrifeFiller = {
    151, {35, 103, 115}, 67, 0xC3A4149F, "STRIFE1.WAD", "STRIFE1.EXE", "STRIFE.OPT", TCF_STRIFE, kStrifePaletteIndex};

// Changes the live display, project and texture control records together, so that they describe
// the same game. Nothing is written to disk here.
static void ApplyGameFiller(const GameFillerValues& v)
{
    gDisplayConfig.transparentIndex = v.transparentIndex;
    // Both arrays are three uint16_t, so the copy is 6 bytes.
    memcpy(gDisplayConfig.transparentRgb, v.transparentRgb, sizeof v.transparentRgb);
    gDisplayConfig.drawColorIndex = v.drawColorIndex;
    gDisplayConfig.reserved32 = v.reserved32;
    if (v.paletteIndex) {
        for (int i = 0; i < 30; i++)
            gDisplayConfig.colorPaletteIndex[i] = v.paletteIndex[i];
        // Slots 30-59 and 63 are not touched and keep their earlier values; entry 30 of the table
        // lands in slot 60, entry 32 in slot 62.
        for (int i = 0; i < 3; i++)
            gDisplayConfig.colorPaletteIndex[60 + i] = v.paletteIndex[30 + i];
    }
    SET_TEXT(gProject.mainIwadPath, v.mainIwadPath);
    SET_TEXT(gProject.gameProgram, v.gameProgram);
    SET_TEXT(gProject.optFile, v.optFile);
    SetGameTextureControl(&gTextureControl, v.textures);
}

void FillDoomDefaults() { ApplyGameFiller(kDoomFiller); }
void FillHereticDefaults() { ApplyGameFiller(kHereticFiller); }
void FillHexenDefaults() { ApplyGameFiller(kHexenFiller); }
void FillStrifeDefaults() { ApplyGameFiller(kStrifeFiller); }

// Tools are counted from 0, so index 8 is user tool 9. Both builder variants write the same entry,
// and the later call wins.
static void SetCustomNodeBuilder(const char* program, const char* parameters)
{
    SET_TEXT(gProject.toolName[8], "Custom Nodebuilder (modify parms to suit)");
    SET_TEXT(gProject.toolProgram[8], program);
    SET_TEXT(gProject.toolParameters[8], parameters);
    // The empty tail makes the tool start in the program directory.
    SetProgramPath(gProject.toolDirectory[8], sizeof gProject.toolDirectory[8], "");
}

void SetZenNodeBuilderDefaults()
{
    SetCustomNodeBuilder("zennode.exe (for example replace with your location)", "-rz ~vosk.wad %level -o $pwad ");
}

void SetGlbspBuilderDefaults()
{
    SetCustomNodeBuilder("Glbsp.exe (for example replace with your location)", "~vosk.wad -o $pwad ");
}

// --- the built-in records ---

void InitControlRecords()
{
    SetDefaultEditorSettings(&gEditorSettings);
    SetDefaultProjectSettings(&gProject);
    SetGameTextureControl(&gTextureControl, TCF_DOOM2);
    // The values come from the default texts in kDisplayConfigTable, so a changed default there
    // takes effect here as well.
    ApplyFieldDefaults(kDisplayConfigTable, &gDisplayConfig);
    SetEmptyToolBarFile(&gToolBarFiles[0]);
    SetDefaultToolBarButtons(gToolBarFiles);
    gProjectName.clear();
    // The same name as the display file of the first default project, which
    // CreateDefaultControlFiles reads back at its end.
    gDisplayFileName = "DOOM2.DFG";
    gGameName = "DOOM";
    gLevelLumpCount = 11;
    // Reads report success as 1, so 0 keeps any of the four from looking like a finished read.
    gPrjReadResult = gTcfReadResult = gDfgReadResult = gTolReadResult = 0;
}

// --- writing the defaults ---

static long FileSize(const std::string& path)
{
    struct stat st;
    // A missing file gives -1, which fails a minimum-size test just as a short file does.
    return stat(path.c_str(), &st) == 0 ? (long)st.st_size : -1;
}

// Writes the record as a default file unless a file worth keeping is there:
// a valid control file of the kind, or a file that is something else (not
// an empty or cut-short one). Returns 1 when the file was written.
static int WriteDefaultFile(const ControlKind& kind, const std::string& name, const void* record)
{
    // Results other than 1 and -1 go straight on to the save, which covers a missing file and an
    // older version of the same kind.
    int check = CheckControlFile(kind, name.c_str(), nullptr);
    if (check == 1)
        return 0;
    // The tag, version and size at the head of a record fill 8 bytes, so a shorter file cannot
    // hold even those. A 3-byte file is replaced, while a 200-byte text file stays and is noted in
    // the log.
    if (check == -1 && FileSize(ControlFilePath(name.c_str(), nullptr)) >= 8) {
        NoteControlRepair(name.c_str(), "not a control file of kind " + std::string(kind.kind) +
                                            "; left as it is, no default written");
        return 0;
    }
    return SaveControlFile(kind.kind, name.c_str(), record, kind.size, nullptr);
}

// Only counts and clears; entries are not moved together. Names in entries 0 and 3 give a count of
// 2, so the count is not an upper limit for the index of a used entry.
static void TidyColormapNames()
{
    int count = 0;
    for (ColormapNameEntry& e : gProject.colormapNames) {
        if (e.name[0]) {
            count++;
        } else {
            // An entry without a name counts as free, so leftovers in its other fields are cleared
            // before the project is saved.
            e.kind = COLORMAP_FREE;
            e.colour = 0;
        }
    }
    gProject.colormapCount = count;
}

// Fills tools 0-2 and the builder in tool 8; tools 3-7 keep what the live project holds.
static void SetStandardUserTools()
{
    static const char* const kNames[3] = {"NotePad", "DOS shell", "Midi2Mus"};
    static const char* const kPrograms[3] = {"NotePad.exe", "command.com", "Midi2Mus.exe"};
    static const char* const kParameters[3] = {"", "",
                                               "file.mid  (type MIDI file to convert here and delete this comment"};
    // The three arrays are read in parallel, so entry i of each belongs to the same tool.
    for (int i = 0; i < 3; i++) {
        SET_TEXT(gProject.toolName[i], kNames[i]);
        SET_TEXT(gProject.toolProgram[i], kPrograms[i]);
        SET_TEXT(gProject.toolParameters[i], kParameters[i]);
        SetProgramPath(gProject.toolDirectory[i], sizeof gProject.toolDirectory[i], "");
    }
    SetZenNodeBuilderDefaults();
}

// Every switch is assigned, set or cleared, so nothing is left over from the row before. The
// comparison turns a bit into 1 or 0: SW_QUOTE_RESPONSE is 64 in the mask but is stored as 1.
static void SetPortSwitches(unsigned sw)
{
    gProject.zeroReject = (sw & SW_ZERO_REJECT) != 0;
    gProject.zeroBlockmap = (sw & SW_ZERO_BLOCKMAP) != 0;
    gProject.suppressExtendedMessages = (sw & SW_SUPPRESS_EXTENDED) != 0;
    gProject.zdoomBoomTypes = (sw & SW_BOOM_TYPES) != 0;
    gProject.anyNamespaceNames = (sw & SW_ANY_NAMESPACE) != 0;
    gProject.glNodes = (sw & SW_GL_NODES) != 0;
    gProject.testQuoteResponse = (sw & SW_QUOTE_RESPONSE) != 0;
    gProject.zdoomHexenFormat = (sw & SW_HEXEN_FORMAT) != 0;
}

static void ApplyProjectRow(const DefaultProjectRow& row)
{
    // The filler has to run before the row's own texts are set. For JHERETIC the Heretic filler
    // puts in HERETIC.EXE, and the row then replaces it with JHERETIC.EXE; the other way round the
    // port would lose its program.
    switch (row.filler) {
    case FILL_DOOM: FillDoomDefaults(); break;
    case FILL_HERETIC: FillHereticDefaults(); break;
    case FILL_HEXEN: FillHexenDefaults(); break;
    case FILL_STRIFE: FillStrifeDefaults(); break;
    case FILL_NONE: break;
    }
    SET_TEXT(gProject.mainIwadPath, row.mainIwadPath);
    SET_TEXT(gProject.gameProgram, row.gameProgram);
    SET_TEXT(gProject.optFile, row.optFile);
    SetProgramPath(gProject.textureControlFile, sizeof gProject.textureControlFile, row.textureControlFile);
    SetPortSwitches(row.switches);
    SET_TEXT(gProject.testOptions, row.testOptions);
    // Set for each row, because the entry would otherwise keep the builder of the row before.
    if (row.builder == BUILDER_GLBSP)
        SetGlbspBuilderDefaults();
    else
        SetZenNodeBuilderDefaults();
    SET_TEXT(gProject.gameDirectory, row.gameDirectory);
}

// The three files are judged one by one: keeping a valid project file does not stop a missing
// display file from being written.
static void WriteProjectRow(const DefaultProjectRow& row)
{
    // A std::string is needed for the additions below; two C strings cannot be joined with +.
    std::string base = row.base;
    WriteDefaultFile(kCfgKind, base + ".DFG", &gDisplayConfig);
    WriteDefaultFile(kPrjKind, base + ".PRJ", &gProject);
    WriteDefaultFile(kTcfKind, base + ".TCF", &gTextureControl);
}

static void WriteDefaultToolBarFiles()
{
    // All names are reset, the top bar's too, although the loop below starts at 1.
    for (int i = 0; i < kToolBarCount; i++)
        SET_TEXT(gEditorSettings.toolBarFiles[i], kDefaultToolBarFiles[i]);
    // The top bar's buttons are built in; its file is not written here.
    for (int i = 1; i < kToolBarCount; i++) {
        const char* name = gEditorSettings.toolBarFiles[i];
        // Tested here as well as in WriteDefaultFile so that a valid file for bar 1 also skips
        // FillDefaultToolBars and leaves the live bars unchanged.
        if (CheckControlFile(kTolKind, name, nullptr) == 1)
            continue;
        if (i == 1)
            FillDefaultToolBars();
        // Called for bars whose check did not give 1; the rule that spares foreign files is
        // applied inside. Bars after the first are written from whatever their live records hold.
        WriteDefaultFile(kTolKind, name, &gToolBarFiles[i]);
    }
}

// Uses the live records as its workspace, so unsaved changes in gProject, gDisplayConfig and
// gTextureControl end up in the defaults or are lost. Save them before calling.
void CreateDefaultControlFiles()
{
    // Done ahead of the loop because all the projects are written from the same gProject, and the
    // rows do not touch the colormap names or tools 0-2.
    TidyColormapNames();
    SetStandardUserTools();
    SetPortSwitches(0);
    SET_TEXT(gProject.testOptions, ":");
    SetProgramPath(gProject.textureControlFile, sizeof gProject.textureControlFile, "DOOM2.TCF");
    // Each row must be applied and written before the next one, which overwrites the same records.
    for (const DefaultProjectRow& row : kProjectRows) {
        ApplyProjectRow(row);
        WriteProjectRow(row);
    }
    // After the loop the records hold the last row, ZDOOMSTRIFE. Reading the files back, instead
    // of applying the first row again, also picks up a valid DOOM2 file that was kept with the
    // user's own values.
    ReadControlFile(nullptr, "CFG", "DOOM2.DFG", &gDisplayConfig, kCfgKind.size, kCfgKind.version, nullptr);
    ReadControlFile(nullptr, "PRJ", "DOOM2.PRJ", &gProject, kPrjKind.size, kPrjKind.version, nullptr);
    ReadControlFile(nullptr, "TCF", "DOOM2.TCF", &gTextureControl, kTcfKind.size, kTcfKind.version, nullptr);
    // Changes the file names in gEditorSettings in memory only; the settings file is not saved
    // here.
    WriteDefaultToolBarFiles();
}
