// levelsave.h - writing the level being edited back into a PWAD.
//
// SaveLevel writes a complete WAD: the lumps of the level's own file around
// the level (group save), the marker, the level lumps (from memory when the
// level changed, else copied), the level's extra lumps and the directory.
// When the nodes are to be rebuilt it writes "~Vosk.WAD" in the program
// directory and hands it to the node builder, which writes a new file
// beside the target; that file replaces the target once checked.
//
// DESIGN NOTES
// - No file is ever written in place. Every output goes to a temporary
//   file beside its final path, is flushed to the disk and renamed over the
//   path only when complete (SafeFile, core/savefile.h); an existing target
//   is first copied whole to its ".BAK" name the same way. Whatever fails
//   or whenever the program dies, the target holds the whole old or the
//   whole new file.
// - The first failed read, write or seek stops the save; the target, its
//   ".BAK" and "~Vosk.WAD" stay as they were; the level keeps its change
//   counters; the result is -1.
// - A node builder never writes the target itself: its output goes to a
//   hidden file beside the target, which is renamed over the target only
//   when the builder succeeded and the output is a whole WAD holding the
//   level's marker and lumps. Any other outcome leaves the target's bytes
//   as they were; the level without nodes is copied over it (temporary
//   file and rename) only when the mapper asks for that.
// - A level that no written form holds (see CheckLevelLimits) is refused
//   before any file is touched, naming the limit and the count.
// - When the node lumps are copied rather than rebuilt, VERTEXES keeps the
//   vertexes they address (the reader drops the ones no linedef uses), so
//   nodes stay valid, in whichever form the file has them (Doom's, the
//   expanded ones, ZDoom's, GL nodes); when the vertexes no longer match the
//   old ones, the stale node lumps are written empty instead.
#pragma once
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/objects.h"
#include "core/wad.h"
#include "platform/wintypes.h"

// Save codes.
enum : uint16_t {
    SAVE_LEVEL = 15360,
    SAVE_LEVEL_AS = 15616,
    SAVE_BEHAVIOR = 24576,
    SAVE_MAPINFO = 25856,  // 25856-25859 MAPINFO, SNDINFO, SNDSEQ, ANIMDEFS
    SAVE_REPLACE_LUMP = 26624,
    SAVE_REPLACE_SCRIPT = 26625,
    SAVE_REPLACE_ANY = 26626,
    SAVE_REPLACE_LUMP_NOASK = 26627,
    SAVE_BUILD_NODES = 26880,
    SAVE_NEW_REJECT = 28416,
    SAVE_BUILD_NODES_AS = 47616,
};

// The 16 bytes written where a BEHAVIOR lump is due but holds nothing.
extern const uint8_t EMPTY_BEHAVIOR[16];

// The block the "Save" dialog edits.
struct SaveDialogParams {
    uint16_t copyReject;
    uint16_t allAttacks;
    uint32_t attackSpacing;  // 0 none, 1 50%, 2 33%
    uint16_t fillByte;       // 255 when one of the three patterns is chosen
    uint16_t groupSave;
    uint16_t unusedCleanup;
    uint16_t rebuildNodes;
    uint16_t seeResults;
    uint16_t showNodeBuild;
    uint16_t useCustomNodeBuilder;
    uint16_t zeroNodes;
    uint16_t zeroReject;
    uint16_t zeroBlockmap;
    const char* target;
};

// Work of the subsystems above that a save triggers. A null hook does
// nothing: without a dialog the stored settings apply and no node build
// runs; without a node builder the level is written straight to the target.
struct SaveHooks {
    // The "Save" dialog: 1 OK (block updated), 0 Cancel.
    int (*showSaveDialog)(HWND owner, SaveDialogParams* params);
    // Runs the node builder (custom 1: the user's) from the program
    // directory on input (a name there) writing output, the file that is to
    // replace target. 0 success, -666 not started, else the failure code.
    int (*runNodeBuilder)(HWND owner, const char* input, const char* output, const char* target, int custom);
    // Removes lumps of unused objects from the level before it is written.
    void (*repairUnusedObjects)(HWND owner);
    // The checks before a save. Zero-length linedefs: 0 when the user stops
    // the save. A missing player 1 start is offered. The starts and exits
    // check that the "Not enough" question leads to: 0 stops the save.
    int (*deleteZeroLengthLines)(HWND owner, ObjectSet* level);
    int (*checkPlayer1Start)(HWND owner);
    int (*checkPlayerStartsAndExits)(HWND owner);
    // The new name of a renaming save: name holds 12 bytes in, the new
    // 8-character name out. 1 OK, 0 Cancel.
    int (*askNewLevelName)(HWND owner, char* name);
};
extern SaveHooks gSaveHooks;

// Settings of the attack pattern chosen in the dialog (not stored in a file).
extern uint32_t gRejectAttackSpacing;
extern uint8_t gRejectFillByte;
extern char gSaveTargetPath[260];

// The level and the file of the last save that completed in this run
// (empty before the first), which the message of a fatal end names.
struct LastSave {
    char levelName[9];
    char path[PATH_MAX];
};
extern LastSave gLastSave;

// --- the level lumps ---

// The lump writers: write the lump at the stream's position, add the bytes
// to *runningSize and return them; -1 when the write failed (reported).
// Records use the project's level format (Hexen when gMapFormat is 4).
int32_t WriteThingsLump(FILE* stream, const ObjectSet* level, int32_t* runningSize, int extended);
int32_t WriteLineDefsLump(FILE* stream, const ObjectSet* level, int32_t* runningSize, int extended);
int32_t WriteSideDefsLump(FILE* stream, const ObjectSet* level, int32_t* runningSize, int extended, int checkTextures);
int32_t WriteVertexesLump(FILE* stream, const ObjectSet* level, int32_t* runningSize);
int32_t WriteSectorsLump(FILE* stream, const ObjectSet* level, int32_t* runningSize, int extended);

// A WAD written front to back into an open stream: a provisional header,
// the lumps from offset 12 with their directory entries, then the
// directory and the header's count and offset. While a progress window is
// shown, each lump steps it to the bytes written so far.
class WadWriter {
public:
    FILE* stream = nullptr;
    int32_t pos = 12;  // where the next lump goes
    std::vector<WadDiskEntry> dir;

    // Opens owner's "Saving path" progress window over about range bytes.
    void ShowSaving(HWND owner, const char* path, int64_t range);
    // The identification ("PWAD" or "IWAD") and a provisional count and offset.
    int BeginHeader(const char magic[4]);
    // 1 when size more bytes keep the file within a WAD's offsets, else 0
    // after a message.
    int Room(int64_t size);
    // The directory entry of bytes already written at offset.
    void AddEntry(const char* name, int32_t offset, int32_t size);
    // A lump from memory, and one copied from source (size 0 or less: an
    // empty lump). 1 or 0.
    int PutData(const char* name, const void* data, int64_t size);
    int PutCopy(const char* name, FILE* source, int32_t offset, int32_t size);
    // A lump written by one of the lump writers above (write(&pos) returns
    // its size or -1). 1 or 0.
    template <typename Writer> int PutWritten(const char* name, Writer write)
    {
        int32_t start = pos;
        int32_t size = write(&pos);
        if (size < 0)
            return 0;
        AddEntry(name, start, size);
        return 1;
    }
    // The directory and the header; a failed write is reported as one of
    // path. 1 or 0.
    int Finish(const char* path);

private:
    HWND progressOwner_ = nullptr;
    int64_t progressRange_ = 0;
};

// 1 when some written form (Doom, Hexen or expanded) holds the level;
// else an error box naming the limit and the count, and 0.
int CheckLevelLimits(HWND owner, const ObjectSet* level);
// The REJECT size of a level of sectorCount sectors, in 64 bits.
int64_t RejectSize(int64_t sectorCount);

// Writes the level without node data into path, whole or not at all (the
// backups): group mode copies the level file's other lumps. 1 or 0.
int WriteLevelWithoutNodes(const char* path, ObjectSet* level, int groupSave);
// Copies a WAD file whole to target under the identification "PWAD". 1 or 0.
int CopyWadFileAsPwad(const char* source, const char* target);

// Whether a save builds the level's nodes when asked: never for a level
// without things (no node builder takes one) nor in a project that leaves
// the nodes out ("-0- NODES").
int SaveBuildsNodes(const ObjectSet* level);
// Writes level (gLevel) into target (see the file comment). oldFile is the
// path of the file that held the level before the save; name is the old
// level name for the renaming saves, the lump to replace for the replace
// codes, else null. Returns 0 after a complete save (counters cleared), -1
// when the target was not replaced by a complete new file (the level stays
// marked changed; on an abandoned save target's first byte is cleared).
int SaveLevel(HWND owner, ObjectSet* level, char* target, const char* oldFile, uint16_t code, const char* name);
