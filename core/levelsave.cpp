// levelsave.cpp - writing the level being edited back into a PWAD.
#include "core/levelsave.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/coresettings.h"
#include "core/fileio.h"
#include "core/iwad.h"
#include "core/levelformat.h"
#include "core/lumpread.h"
#include "core/lumps.h"
#include "core/memory.h"
#include "core/projectwads.h"
#include "core/savegate.h"
#include "core/wad.h"
#include "core/wadread.h"
#include "core/builtwad.h"
#include "core/savefile.h"
#include "common/controlio.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "common/progress.h"
#include "common/programdir.h"

const uint8_t EMPTY_BEHAVIOR[16] = {'A', 'C', 'S', 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
SaveHooks gSaveHooks;
uint32_t gRejectAttackSpacing = 0;
uint8_t gRejectFillByte = 0;
char gSaveTargetPath[260];
LastSave gLastSave;

// --- writing a WAD front to back ---

void WadWriter::ShowSaving(HWND owner, const char* path, int64_t range)
{
    progressOwner_ = owner;
    progressRange_ = range;
    ShowProgress(owner, FormatText("Saving %s", path).c_str(), PROGRESS_OPEN, (int32_t)range);
}

int WadWriter::BeginHeader(const char magic[4])
{
    int32_t provisional[2] = {0, 12};
    return WadWrite(stream, magic, 4) && WadWrite(stream, provisional, 8);
}

int WadWriter::Room(int64_t size)
{
    if ((int64_t)pos + size <= INT32_MAX)
        return 1;
    ErrorBox(CoreMainWindow(), "The file would grow past %d bytes, the most a WAD file holds.\n\nNothing saved.",
             INT32_MAX);
    return 0;
}

void WadWriter::AddEntry(const char* name, int32_t offset, int32_t size)
{
    WadDiskEntry d{};
    d.offset = offset;
    d.size = size;
    memcpy(d.name, name, strnlen(name, 8));
    dir.push_back(d);
    if (progressOwner_)
        StepProgress(progressOwner_, (int32_t)std::min<int64_t>((int64_t)offset + size, progressRange_),
                     (int32_t)progressRange_);
}

int WadWriter::PutData(const char* name, const void* data, int64_t size)
{
    if (!Room(size) || !WadWrite(stream, data, (int32_t)size))
        return 0;
    AddEntry(name, pos, (int32_t)size);
    pos += (int32_t)size;
    return 1;
}

int WadWriter::PutCopy(const char* name, FILE* source, int32_t offset, int32_t size)
{
    if (!Room(size))
        return 0;
    if (size > 0 && (!source || !CopyLumpBytes(stream, source, offset, size)))
        return 0;
    AddEntry(name, pos, std::max(size, 0));
    pos += std::max(size, 0);
    return 1;
}

int WadWriter::Finish(const char* path)
{
    int32_t header[2] = {(int32_t)dir.size(), pos};
    if (!Room((int64_t)dir.size() * 16) || !WadWrite(stream, dir.data(), (int32_t)(dir.size() * sizeof(WadDiskEntry))))
        return 0;
    // Buffered writes fail at the latest here; report it once, as a write.
    if (fflush(stream) != 0) {
        const char* reason = strerror(errno);
        ErrorBox(CoreMainWindow(), "Could not write %s\n\n%s\n\n%s", path, reason, UnwrittenFileNote(path));
        return 0;
    }
    return WadSeek(stream, 4) && WadWrite(stream, header, 8);
}

namespace {

uint16_t ProjectLevelFormat() { return gMapFormat == GAME_HEXEN ? MAP_FORMAT_HEXEN : MAP_FORMAT_DOOM; }

int32_t WriteLumpBytes(FILE* stream, const void* data, int64_t size, int32_t* runningSize)
{
    if (size > INT32_MAX || !WadWrite(stream, data, (int32_t)size))
        return -1;
    *runningSize += (int32_t)size;
    return (int32_t)size;
}

// The entries of the level's group in the master directory.
struct LevelGroup {
    WadEntry* marker = nullptr;
    int32_t count = 0;  // marker included
    int16_t slot = 0;   // the level's file
};

LevelGroup FindLevelGroup()
{
    LevelGroup g;
    g.marker = gCurrentFile.entries;
    if (!g.marker)
        return g;
    int32_t index = (int32_t)(g.marker - gMasterDir->entries);
    int count = 1;
    if (index >= 0 && index < gMasterDir->entryCount)
        LevelLumpCount(g.marker, index, gMasterDir->entryCount, &count);
    else
        count = gCurrentFile.entryCount;
    g.count = count <= 12 ? std::max(count, gLevelLumpCount) : count;
    g.count = std::min(g.count, gCurrentFile.entryCount);
    g.slot = g.marker->ownerSlot;
    return g;
}

const WadEntry* GroupLump(const char* name)
{
    return gCurrentFile.entries ? FindLumpForward(&gCurrentFile, name, 0) : nullptr;
}

int PutEntry(WadWriter& o, const char* name, const WadEntry* e)
{
    if (!e || e->size <= 0)
        return o.PutData(name, nullptr, 0);
    return o.PutCopy(name, EntryFileStream(e), e->offset, e->size);
}

// The old file's directory (group save).
struct OldFile {
    FILE* stream = nullptr;
    std::vector<WadEntry> entries;
    int32_t levelIndex = -1;
    int32_t groupCount = 0;
};

// The directory of the level's file as it is on the disk now: the save
// copies lumps from it, so a file shrunk or damaged since it was opened
// is refused before anything is read past its end. 1, or 0 after a
// message.
int ReadLevelFileDirectory(int16_t slot, WadDirectory* dir)
{
    WadSlot file;
    if (!FetchWadSlotFor(CoreMainWindow(), &file, slot, nullptr))
        return 0;
    // What the stream read before may have changed on the disk since.
    fflush(file.stream);
    if (ReadWadDirectory(file.stream, dir) == WAD_DIR_OK)
        return 1;
    ErrorBox(CoreMainWindow(), "%s\n\ncannot be read whole: it is damaged or was changed on disk since it was opened.",
             file.name ? file.name : "");
    return 0;
}

int ReadOldDirectory(OldFile& old, int16_t slot, const WadDirectory& dir, const char* levelName)
{
    old.stream = gWadSlots[slot].stream;
    for (const WadDiskEntry& d : dir.entries) {
        WadEntry e{};
        e.offset = d.offset;
        e.size = d.size;
        memcpy(e.name, d.name, 8);
        e.ownerSlot = slot;
        old.entries.push_back(e);
    }
    int32_t n = (int32_t)old.entries.size();
    for (int32_t i = 0; i < n && old.levelIndex < 0; i++) {
        int count = 1;
        if (LumpNamesEqual(old.entries[i].name, levelName) && LevelLumpCount(&old.entries[i], i, n, &count)) {
            old.levelIndex = i;
            old.groupCount = count;
        }
    }
    if (old.levelIndex < 0) {
        ErrorBox(CoreMainWindow(), "Level name %s not found in existing file?\n\nNothing saved.", levelName);
        return 0;
    }
    return 1;
}

// What a save writes, decided before the output is opened.
struct SavePlan {
    ObjectSet* level;
    char levelName[9];  // the name the marker gets
    char oldName[9];    // the name the level has in the old file
    uint16_t code;
    int extended;
    int groupSave;
    int fromMemory;  // the level changed: its lumps come from memory
    int zeroNodes, zeroReject, zeroBlockmap;
    int copyReject, allAttacks;
    uint32_t spacing;
    uint8_t fill;
    const char* replaceName;    // the lump replaced, or null
    const WadEntry* replacing;  // where its new data lies
    // The vertexes written and the linedefs' vertex numbers in them.
    std::vector<Vertex> vertexes;
    std::vector<uint32_t> vertexNumber;
    int nodesStale;      // the copied node lumps would not fit: written empty
    int noExtras;        // a backup lists no extra lumps
    int memoryOnly;      // the level's file cannot be read: nothing comes from it
    HWND progressOwner;  // shows "Saving %s" while writing (the level save)
};

int IsReplaceCode(uint16_t code)
{
    return code == SAVE_BEHAVIOR || code == SAVE_REPLACE_LUMP || code == SAVE_REPLACE_SCRIPT ||
           code == SAVE_REPLACE_LUMP_NOASK;
}

// The vertex numbers the old LINEDEFS used, in file order: the vertexes the
// reader kept. Empty when the old lumps cannot be read.
std::vector<uint32_t> OldUsedVertexes(int32_t* fileCount)
{
    std::vector<uint32_t> used;
    const WadEntry* lines = GroupLump("LINEDEFS");
    const WadEntry* sides = GroupLump("SIDEDEFS");
    const WadEntry* verts = GroupLump("VERTEXES");
    *fileCount = 0;
    if (!lines || !sides || !verts)
        return used;
    std::vector<uint8_t> bytes;
    if (!ReadEntryBytes(lines, &bytes))
        return used;
    int expanded = 0;
    uint16_t format = gCurrentFile.mapFormat ? gCurrentFile.mapFormat : ProjectLevelFormat();
    int32_t count = CountLineDefs(format, lines->size, sides->size, &expanded);
    std::vector<LineDef> old((size_t)count);
    LineDefsFromDisk(bytes.data(), count, format, expanded, old.data());
    *fileCount = verts->size / (int32_t)sizeof(Vertex);
    std::vector<uint8_t> mark((size_t)*fileCount, 0);
    for (const LineDef& l : old)
        for (uint32_t v : {l.startVertex, l.endVertex})
            if (*fileCount > 0)
                mark[v < (uint32_t)*fileCount ? v : 0] = 1;
    for (int32_t i = 0; i < *fileCount; i++)
        if (mark[(size_t)i])
            used.push_back((uint32_t)i);
    return used;
}

// Keeps the node lumps valid: when they are copied, VERTEXES holds the old
// file's vertexes with the level's own in the places they had, and the
// linedefs keep those numbers; when the vertexes no longer line up, the
// stale node lumps are left out.
void PlanVertexes(SavePlan& p)
{
    ObjectSet* level = p.level;
    p.vertexes.assign(level->vertexes, level->vertexes + level->vertexCount);
    p.vertexNumber.resize((size_t)level->vertexCount);
    for (int32_t i = 0; i < level->vertexCount; i++)
        p.vertexNumber[(size_t)i] = (uint32_t)i;
    p.nodesStale = p.memoryOnly;
    if (!p.fromMemory || p.zeroNodes || p.memoryOnly)
        return;
    // Any node lumps count: ZDoom's nodes (in NODES or SSECTORS alone) number
    // the file's vertexes as Doom's do.
    auto holds = [](const char* name) {
        const WadEntry* e = GroupLump(name);
        return e && e->size > 0;
    };
    if (!holds("SEGS") && !holds("SSECTORS") && !holds("NODES"))
        return;
    int32_t fileCount = 0;
    std::vector<uint32_t> used = OldUsedVertexes(&fileCount);
    if (level->geometryChanges != 0 || used.size() != (size_t)level->vertexCount) {
        p.nodesStale = 1;
        return;
    }
    std::vector<uint8_t> bytes;
    if (!ReadEntryBytes(GroupLump("VERTEXES"), &bytes)) {
        p.nodesStale = 1;
        return;
    }
    p.vertexes.resize((size_t)fileCount);
    memcpy(p.vertexes.data(), bytes.data(), (size_t)fileCount * sizeof(Vertex));
    for (size_t k = 0; k < used.size(); k++) {
        p.vertexes[used[k]] = level->vertexes[k];
        p.vertexNumber[k] = used[k];
    }
}

std::vector<uint8_t> BuildReject(const SavePlan& p)
{
    int64_t size = RejectSize(p.level->sectorCount);
    std::vector<uint8_t> reject((size_t)size, 0);
    if (p.copyReject && !p.memoryOnly) {
        const WadEntry* old = GroupLump("REJECT");
        std::vector<uint8_t> bytes;
        if (old && old->size > 0 && ReadEntryBytes(old, &bytes))
            memcpy(reject.data(), bytes.data(), (size_t)std::min<int64_t>(size, (int64_t)bytes.size()));
    } else if (!p.allAttacks) {
        for (size_t i = p.spacing; i < reject.size(); i += p.spacing + 1)
            reject[i] = p.fill;
    }
    return reject;
}

// A lump of the old file outside the level: written unless skipped.
int PutOldLump(WadWriter& o, const SavePlan& p, FILE* stream, const WadEntry& e, int isReplaced)
{
    if ((uint8_t)e.name[0] < 32)
        return 1;
    const std::string nameText = Name8(e.name);
    const char* name = nameText.c_str();
    if (LumpNamesEqual(name, "BEHAVIOR") && gMapFormat != GAME_HEXEN)
        return 1;
    if (isReplaced)
        return PutEntry(o, name, p.replacing);
    if (LumpNamesEqual(name, "BEHAVIOR") && e.size == 0)
        return o.PutData(name, EMPTY_BEHAVIOR, sizeof EMPTY_BEHAVIOR);
    return o.PutCopy(name, stream, e.offset, e.size);
}

int32_t LastReplacedIndex(const SavePlan& p, const OldFile& old)
{
    if (!p.replaceName)
        return -1;
    for (int32_t i = (int32_t)old.entries.size() - 1; i >= 0; i--)
        if (IsLevelLumpName(old.entries[(size_t)i].name) != LUMP_LEVEL_MARKER &&
            LumpNamesEqual(old.entries[(size_t)i].name, p.replaceName))
            return i;
    return -1;
}

// Whether a GL lump of the level's group holds data.
int GroupHoldsGlData(const LevelGroup& g)
{
    for (int32_t i = 1; g.marker && i < g.count; i++)
        if (IsLevelLumpName(g.marker[i].name) == LUMP_GL && g.marker[i].size > 0)
            return 1;
    return 0;
}

// The level's own lumps, marker to extra lumps.
int PutLevelLumps(WadWriter& o, const SavePlan& p, const LevelGroup& g, const OldFile* old)
{
    ObjectSet* level = p.level;
    int markerReplaced = p.replaceName && LumpNamesEqual(p.replaceName, p.levelName);
    int ok;
    if (markerReplaced)
        ok = PutEntry(o, p.levelName, p.replacing);
    else if (old)
        ok = o.PutCopy(p.levelName, old->stream, old->entries[(size_t)old->levelIndex].offset,
                       old->entries[(size_t)old->levelIndex].size);
    else
        ok = o.PutData(p.levelName, nullptr, 0);
    if (!ok)
        return 0;
    ObjectSet lines = *level;
    std::vector<LineDef> renumbered;
    if (p.fromMemory) {
        renumbered.assign(level->lineDefs, level->lineDefs + level->lineDefCount);
        for (LineDef& l : renumbered) {
            if (l.startVertex < p.vertexNumber.size())
                l.startVertex = p.vertexNumber[l.startVertex];
            if (l.endVertex < p.vertexNumber.size())
                l.endVertex = p.vertexNumber[l.endVertex];
        }
        lines.lineDefs = renumbered.data();
        ObjectSet verts{};
        verts.vertexes = const_cast<Vertex*>(p.vertexes.data());
        verts.vertexCount = (int32_t)p.vertexes.size();
        ok = o.PutWritten("THINGS", [&](int32_t* r) { return WriteThingsLump(o.stream, level, r, p.extended); }) &&
             o.PutWritten("LINEDEFS", [&](int32_t* r) { return WriteLineDefsLump(o.stream, &lines, r, p.extended); }) &&
             o.PutWritten("SIDEDEFS",
                          [&](int32_t* r) { return WriteSideDefsLump(o.stream, level, r, p.extended, 0); }) &&
             o.PutWritten("VERTEXES", [&](int32_t* r) { return WriteVertexesLump(o.stream, &verts, r); });
    } else {
        ok = PutEntry(o, "THINGS", GroupLump("THINGS")) && PutEntry(o, "LINEDEFS", GroupLump("LINEDEFS")) &&
             PutEntry(o, "SIDEDEFS", GroupLump("SIDEDEFS")) && PutEntry(o, "VERTEXES", GroupLump("VERTEXES"));
    }
    int dropNodes = p.zeroNodes || p.nodesStale;
    for (const char* name : {"SEGS", "SSECTORS", "NODES"})
        ok = ok && PutEntry(o, name, dropNodes ? nullptr : GroupLump(name));
    if (ok && p.fromMemory)
        ok = o.PutWritten("SECTORS", [&](int32_t* r) { return WriteSectorsLump(o.stream, level, r, p.extended); });
    else if (ok)
        ok = PutEntry(o, "SECTORS", GroupLump("SECTORS"));
    if (ok && p.zeroReject) {
        ok = o.PutData("REJECT", nullptr, 0);
    } else if (ok) {
        std::vector<uint8_t> reject = BuildReject(p);
        ok = o.PutData("REJECT", reject.data(), (int64_t)reject.size());
    }
    ok = ok && PutEntry(o, "BLOCKMAP", p.zeroBlockmap || p.memoryOnly ? nullptr : GroupLump("BLOCKMAP"));
    if (ok && gMapFormat == GAME_HEXEN) {
        const WadEntry* behavior = p.memoryOnly ? nullptr : GroupLump("BEHAVIOR");
        if (behavior && behavior->size > 0)
            ok = PutEntry(o, "BEHAVIOR", behavior);
        else
            ok = o.PutData("BEHAVIOR", EMPTY_BEHAVIOR, sizeof EMPTY_BEHAVIOR);
    }
    // The group's extra lumps (GL nodes and the like). The first GL lump is
    // the GL nodes' marker, named after the level and empty as builders
    // write it: it goes with them whenever they hold data.
    int glMarkerDue = GroupHoldsGlData(g);
    int glNamed = 0;
    for (int32_t i = 1; ok && g.marker && !p.noExtras && !p.memoryOnly && i < g.count; i++) {
        const WadEntry& e = g.marker[i];
        int lump = IsLevelLumpName(e.name);
        int isGl = lump == LUMP_GL, glMarker = isGl && !glNamed;
        if ((lump >= 1 && lump <= 11) || (e.size <= 0 && !(glMarker && glMarkerDue)))
            continue;
        std::string name = Name8(e.name);
        if (glMarker) {
            name = "GL_" + Name8(p.levelName).substr(0, 5);
            glNamed = 1;
        }
        ok = PutEntry(o, name.c_str(), isGl && dropNodes ? nullptr : &e);
    }
    return ok;
}

// About the bytes the file will hold: the level's records, its other lumps
// as the file has them and, in a group save, the file's lumps outside the
// level. Only the progress bar uses it.
int64_t SaveProgressRange(const SavePlan& p, const LevelGroup& g, const OldFile* old)
{
    const ObjectSet* l = p.level;
    int64_t range = 511 + (int64_t)l->thingCount * 20 + (int64_t)l->lineDefCount * 16 + (int64_t)l->sideDefCount * 30 +
                    (int64_t)l->vertexCount * 4 + (int64_t)l->sectorCount * 26;
    for (int32_t i = 1; g.marker && i < g.count; i++) {
        int lump = IsLevelLumpName(g.marker[i].name);
        if (lump < 1 || lump > 4)
            range += std::max(g.marker[i].size, 0);
    }
    if (old)
        for (size_t i = 0; i < old->entries.size(); i++)
            if ((int32_t)i < old->levelIndex || (int32_t)i >= old->levelIndex + old->groupCount)
                range += std::max(old->entries[i].size, 0);
    return std::min<int64_t>(range, INT32_MAX);
}

int WriteLevelWad(FILE* f, const char* path, SavePlan& p, const LevelGroup& g)
{
    WadWriter o;
    o.stream = f;
    WadDirectory disk;
    const int fromFile = g.slot > 0 && !p.memoryOnly;
    if (fromFile && !ReadLevelFileDirectory(g.slot, &disk))
        return 0;
    OldFile old;
    OldFile* oldp = nullptr;
    if (p.groupSave && g.slot > 0) {
        if (!ReadOldDirectory(old, g.slot, disk, p.oldName))
            return 0;
        oldp = &old;
    }
    if (p.progressOwner)
        o.ShowSaving(p.progressOwner, path, std::max<int64_t>(SaveProgressRange(p, g, oldp), 1));
    char magic[4] = {'P', 'W', 'A', 'D'};
    if (fromFile && memcmp(disk.header.magic, "IWAD", 4) == 0)
        memcpy(magic, "IWAD", 4);
    if (!o.BeginHeader(magic))
        return 0;
    int32_t replaced = oldp ? LastReplacedIndex(p, old) : -1;
    int ok = 1;
    if (oldp)
        for (int32_t i = 0; ok && i < old.levelIndex; i++)
            ok = PutOldLump(o, p, old.stream, old.entries[(size_t)i], i == replaced);
    ok = ok && PutLevelLumps(o, p, g, oldp);
    if (oldp)
        for (int32_t i = old.levelIndex + old.groupCount; ok && i < (int32_t)old.entries.size(); i++)
            ok = PutOldLump(o, p, old.stream, old.entries[(size_t)i], i == replaced);
    int markerReplaced = p.replaceName && LumpNamesEqual(p.replaceName, p.levelName);
    if (ok && p.replaceName && replaced < 0 && !markerReplaced) {
        char name[9];
        snprintf(name, sizeof name, "%.8s", p.replaceName);
        for (char* c = name; *c; ++c)
            *c = (char)toupper((unsigned char)*c);
        ok = PutEntry(o, name, p.replacing);
    }
    return ok && o.Finish(path);
}

// Writes the plan into path through a temporary file; the target's old
// contents go to its ".BAK" first. 1 or 0.
int WriteWadFile(const char* path, SavePlan& p, const LevelGroup& g, int keepBackup, uint16_t ioMode = 0)
{
    SafeFile out;
    out.content = TEMP_WAD;
    if (!BeginSafeFile(&out, path))
        return 0;
    uint16_t savedMode = gBackupInProgress;
    gBackupInProgress = ioMode;
    int ok = WriteLevelWad(out.stream, path, p, g);
    gBackupInProgress = savedMode;
    if (p.progressOwner && gProgressWindow)
        ShowProgress(p.progressOwner, nullptr, PROGRESS_CLOSE, 0);
    if (!ok) {
        AbandonSafeFile(&out);
        return 0;
    }
    if (keepBackup && !KeepBackupCopy(path)) {
        AbandonSafeFile(&out);
        return 0;
    }
    return CommitSafeFile(&out);
}

void ShowNothingMade(HWND owner)
{
    MessageWindow(owner, 0x8001, "Nothing Made", "!! Please MAKE something first !!", "", "Nothing saved",
                  (const char*)nullptr);
}

// The questions before writing; 0 when the user stopped the save.
int ConfirmFormats(HWND owner, const ObjectSet* level)
{
    if (!ConfirmDoomFormatLimits(owner, level, 0))
        return 0;
    if (gOtherFormatLevelCount > 0 &&
        MessageWindow(owner, 0x103, "**WARNING**", "Levels from another game found", "", (const char*)nullptr) == 0)
        return 0;
    return 1;
}

// After a failed node build: offers to put the builder's input, the level
// without nodes, in place of the target.
void OfferNodeRecovery(HWND owner, ObjectSet* level, const std::string& temp, const char* target)
{
    int answer = MessageWindow(owner, 0x4001, "Node Error", "Node Building Error Occurred", " ",
                               "Do you want Voskmar to copy", "", temp.c_str(), "- back to -", target, "",
                               "Otherwise you will get a", "file not found message?", (const char*)nullptr);
    if (answer != 1 && ConfirmYesNo(owner, "Are you sure you don't want to recover?"))
        return;
    BumpChangeCounter(&level->geometryChanges);
    if (CopyFileSafely(temp.c_str(), target))
        InfoBox(owner, "File %s recovered", target);
    else
        InfoBox(owner, "Next msg will say %s notfound\n\nUse .BAK or ~vosk.wad version to recover", target);
}

// Removes the builder's output and whatever the builder made from its name
// beside it (a builder's own temporary file): the output's hidden name is
// unique, so nothing else holds it.
void RemoveBuildLeftovers(const std::string& output, const char* target)
{
    size_t slash = output.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : output.substr(0, slash);
    std::string name = output.substr(slash + 1);
    // The output is ".NAME.XXXXXX" followed by the target's extension.
    const char* targetName = strrchr(target, '/') ? strrchr(target, '/') + 1 : target;
    const char* dot = strrchr(targetName, '.');
    size_t extension = dot && dot != targetName ? strlen(dot) : 0;
    std::string token = name.substr(0, name.size() - std::min(extension, name.size()));
    AbandonReservedFile(output.c_str());
    if (token.size() < 8)
        return;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (strstr(e->d_name, token.c_str()))
                unlink((folder + "/" + e->d_name).c_str());
        closedir(d);
    }
}

// After a failed write: the message says what it means for the level and
// for the target, which the save never touches until it is complete.
int ReportLevelNotSaved(HWND owner, const char* target)
{
    ErrorBox(owner, "The level was not saved.\n\n%s %s", target,
             access(target, F_OK) == 0 ? "is as it was." : "was not created.");
    return -1;
}

// Runs the node builder on the written temporary file; its output goes to
// a new file beside the target, which replaces the target only when the
// builder succeeded and the output holds the whole level. Otherwise the
// target keeps its bytes, the recovery is offered and the level stays
// marked changed. 1 when the target holds the built level.
int BuildNodesIntoTarget(HWND owner, ObjectSet* level, const std::string& temp, const char* target,
                         const char* levelName)
{
    std::string output = ReserveFileBeside(target);
    if (output.empty()) {
        ReportLevelNotSaved(owner, target);
        return 0;
    }
    int32_t changes = level->changes, geometryChanges = level->geometryChanges;
    int result = gSaveHooks.runNodeBuilder(owner, "~Vosk.WAD", output.c_str(), target, gProject.customNodeBuilder);
    std::string reason;
    if (result == 0 && !CheckBuiltLevel(output.c_str(), temp.c_str(), levelName, &reason)) {
        ErrorBox(
            owner,
            "The node builder ended without an error, but its output\ncannot replace %s:\n\n%s\n\nThe file was not "
            "changed.",
            target, reason.c_str());
        result = -1;
    }
    int committed = result == 0 && CommitBuiltFile(output.c_str(), target);
    RemoveBuildLeftovers(output, target);
    if (committed)
        return 1;
    level->changes = changes;
    level->geometryChanges = geometryChanges;
    if (result != 0)
        OfferNodeRecovery(owner, level, temp, target);
    return 0;
}

// A level whose file went away since it was read (moved, deleted, its drive
// gone) is still saved: from memory, with its nodes built again, without
// that file's other lumps. 1 after saying so, 0 while the file can be read.
int LevelFileGone(HWND owner, const LevelGroup& g)
{
    if (!g.marker || ReopenWadSlot(g.slot))
        return 0;
    InfoBox(owner,
            "%s\n\nThe level is saved from memory alone: the other lumps of that file cannot be copied, and the "
            "level's nodes are built again.",
            WadSlotFailure(g.slot).c_str());
    return 1;
}

// Whether the written level holds nodes: those of the level's file, in
// whichever form, copied because they still fit the level (the reader
// counted their subsectors only when they fit).
int PlanKeepsNodes(const SavePlan& p) { return !p.zeroNodes && !p.nodesStale && p.level->subSectorCount > 0; }

// A level saved without the nodes it needs does not play: the node counter
// stays raised (as after a failed build), so the next save offers the build,
// and the message says why none was made.
void KeepNodesDue(HWND owner, ObjectSet* level, int rebuild)
{
    if (level->geometryChanges == 0)
        level->geometryChanges = 1;
    if (rebuild && level->thingCount <= 0)
        InfoBox(owner,
                "The level was saved, but no nodes were built: it has no things, and the node builder needs at least "
                "a player start.\n\nAdd the things; the next save offers the node build.");
    else
        InfoBox(owner,
                "The level was saved, but no nodes were built: no node build was chosen (\"Rebuild the Nodes ?\"), "
                "and the file held none that fit the level.\n\nThe next save offers the node build.");
}

int AbandonSave(char* target)
{
    target[0] = 0;
    ReleaseDeletedSlots();
    return -1;
}

}  // namespace

int64_t RejectSize(int64_t sectorCount) { return (sectorCount * sectorCount + 7) / 8; }

int32_t WriteThingsLump(FILE* stream, const ObjectSet* level, int32_t* runningSize, int extended)
{
    if (level->thingCount <= 0)
        return 0;
    uint16_t format = ProjectLevelFormat();
    std::vector<uint8_t> bytes((size_t)level->thingCount * (size_t)ThingDiskSize(format));
    ThingsToDisk(level->things, level->thingCount, format, bytes.data());
    return WriteLumpBytes(stream, bytes.data(), (int64_t)bytes.size(), runningSize);
}

int32_t WriteLineDefsLump(FILE* stream, const ObjectSet* level, int32_t* runningSize, int extended)
{
    uint16_t format = ProjectLevelFormat();
    std::vector<uint8_t> bytes((size_t)level->lineDefCount * (size_t)LineDefDiskSize(format, extended));
    LineDefsToDisk(level->lineDefs, level->lineDefCount, format, extended, bytes.data());
    return WriteLumpBytes(stream, bytes.data(), (int64_t)bytes.size(), runningSize);
}

int32_t WriteSideDefsLump(FILE* stream, const ObjectSet* level, int32_t* runningSize, int extended, int checkTextures)
{
    // Texture names are checked against the wall list by the 3D test's
    // export only; that check belongs to the texture lists' owner.
    if (level->sideDefCount <= 0)
        return 0;
    SideDefDisk* disk = SideDefsToDisk(level->sideDefs, level->sideDefCount);
    int32_t written =
        WriteLumpBytes(stream, disk, (int64_t)level->sideDefCount * (int64_t)sizeof(SideDefDisk), runningSize);
    MemFree(disk);
    return written;
}

int32_t WriteVertexesLump(FILE* stream, const ObjectSet* level, int32_t* runningSize)
{
    return WriteLumpBytes(stream, level->vertexes, (int64_t)level->vertexCount * (int64_t)sizeof(Vertex), runningSize);
}

int32_t WriteSectorsLump(FILE* stream, const ObjectSet* level, int32_t* runningSize, int extended)
{
    return WriteLumpBytes(stream, level->sectors, (int64_t)level->sectorCount * (int64_t)sizeof(Sector), runningSize);
}

int CheckLevelLimits(HWND owner, const ObjectSet* level)
{
    for (int32_t i = 0; i < level->thingCount; i++) {
        const Thing& t = level->things[i];
        if (t.x < INT16_MIN || t.x > INT16_MAX || t.y < INT16_MIN || t.y > INT16_MAX) {
            ErrorBox(owner,
                     "Thing %d lies at (%d, %d): the level formats hold thing positions from -32768 to 32767 "
                     "only.\n\nNothing saved.",
                     (int)i, (int)t.x, (int)t.y);
            return 0;
        }
    }
    if (level->sectorCount > 65535) {
        ErrorBox(owner,
                 "The level has %d sectors: sidedefs hold sector numbers for at most 65535 sectors.\n\n"
                 "Nothing saved.",
                 (int)level->sectorCount);
        return 0;
    }
    if (!NeedsExtendedFormat(level->lineDefCount, level->sideDefCount) && level->vertexCount > 65534) {
        ErrorBox(owner,
                 "The level has %d vertexes: with at most 65534 linedefs and sidedefs the level is written in "
                 "the DOOM format, which holds at most 65534 vertexes.\n\nNothing saved.",
                 (int)level->vertexCount);
        return 0;
    }
    int64_t bytes = (int64_t)level->thingCount * 20 + (int64_t)level->lineDefCount * 24 +
                    (int64_t)level->sideDefCount * 30 + (int64_t)level->vertexCount * 4 +
                    (int64_t)level->sectorCount * 26 + RejectSize(level->sectorCount);
    if (bytes > INT32_MAX) {
        ErrorBox(owner, "The level needs %lld bytes: a WAD file holds at most %d bytes.\n\nNothing saved.",
                 (long long)bytes, INT32_MAX);
        return 0;
    }
    return 1;
}

// The project opens the saved file from now on; the file the level came
// from leaves the project when the level moved to another file, so that
// its old copy of the level does not hide the new one.
static void KeepTargetInProject(const char* target, const char* oldFile)
{
    int listed = 0;
    for (char* entry : gProjectWadList) {
        if (!entry[0])
            continue;
        if (strcasecmp(entry, target) == 0)
            listed = 1;
        else if (strcasecmp(entry, oldFile) == 0)
            entry[0] = 0;
    }
    if (listed)
        return;
    if (char* free = FindFreeProjectWadSlot())
        snprintf(free, 260, "%s", target);
}

// The save of levelName into target completed: the file by its full path.
static void NoteLastSave(const char* levelName, const char* target)
{
    snprintf(gLastSave.levelName, sizeof gLastSave.levelName, "%.8s", levelName);
    if (!realpath(target, gLastSave.path))
        snprintf(gLastSave.path, sizeof gLastSave.path, "%s", target);
}

int SaveLevel(HWND owner, ObjectSet* level, char* target, const char* oldFile, uint16_t code, const char* name)
{
    gAutosaveMinuteCount = 0;
    gIdleMinutes = 0;
    EnterProgramDir();
    if (gCoreHooks.redrawMap)
        gCoreHooks.redrawMap();
    // The control files go out first, as before every outside run: the
    // node builder and the reopen after the save find the project written
    // (and no longer asking to confirm its IWAD).
    SaveChkAndPrj();
    if (level->lineDefCount <= 0 || level->sideDefCount <= 0 || level->sectorCount <= 0) {
        ShowNothingMade(owner);
        return AbandonSave(target);
    }
    if (!CheckLevelLimits(owner, level))
        return AbandonSave(target);
    snprintf(gSaveTargetPath, sizeof gSaveTargetPath, "%s", target);
    LevelGroup g = FindLevelGroup();
    SavePlan p{};
    p.memoryOnly = LevelFileGone(owner, g);
    p.level = level;
    p.code = code;
    snprintf(p.levelName, sizeof p.levelName, "%.8s", gProject.levelName);
    int renaming = code == SAVE_LEVEL_AS || code == SAVE_BUILD_NODES_AS;
    snprintf(p.oldName, sizeof p.oldName, "%.8s", renaming && name ? name : p.levelName);
    int32_t fileEntries = g.slot > 0 && !p.memoryOnly ? gWadSlots[g.slot].entryCount : 0;
    int groupSave = gEditorSettings.groupSave || fileEntries > g.count;
    if (!ConfirmFormats(owner, level))
        return AbandonSave(target);
    int rebuild =
        level->geometryChanges != 0 || code == SAVE_BUILD_NODES || code == SAVE_BUILD_NODES_AS || p.memoryOnly;
    SaveDialogParams d{};
    d.copyReject = gEditorSettings.copyReject;
    d.allAttacks = gEditorSettings.rejectAllAttacks;
    d.attackSpacing = gRejectAttackSpacing;
    d.fillByte = gRejectFillByte;
    d.groupSave = (uint16_t)groupSave;
    d.unusedCleanup = gEditorSettings.unusedObjectCleanup;
    d.rebuildNodes = (uint16_t)rebuild;
    d.seeResults = gEditorSettings.seeNodeResults && !(level->geometryChanges && gEditorSettings.showNodeBuild);
    d.showNodeBuild = gEditorSettings.showNodeBuild;
    d.useCustomNodeBuilder = gProject.customNodeBuilder;
    d.zeroNodes = gProject.zeroNodes;
    d.zeroReject = gProject.zeroReject;
    d.zeroBlockmap = gProject.zeroBlockmap;
    d.target = target;
    int showDialog = code == SAVE_NEW_REJECT || (!gEditorSettings.groupSave && fileEntries > g.count) || rebuild;
    if (showDialog && gSaveHooks.showSaveDialog) {
        if (!gSaveHooks.showSaveDialog(owner, &d))
            return AbandonSave(target);
        gEditorSettings.copyReject = (uint8_t)d.copyReject;
        gEditorSettings.rejectAllAttacks = (uint8_t)d.allAttacks;
        gRejectAttackSpacing = d.attackSpacing;
        gRejectFillByte = (uint8_t)d.fillByte;
        gEditorSettings.unusedObjectCleanup = (uint8_t)d.unusedCleanup;
        gEditorSettings.seeNodeResults = (uint8_t)(d.showNodeBuild ? 0 : d.seeResults);
        gEditorSettings.showNodeBuild = (uint8_t)d.showNodeBuild;
        gProject.customNodeBuilder = (uint8_t)d.useCustomNodeBuilder;
        gProject.zeroNodes = (uint8_t)d.zeroNodes;
        gProject.zeroReject = (uint8_t)d.zeroReject;
        gProject.zeroBlockmap = (uint8_t)d.zeroBlockmap;
        groupSave = d.groupSave;
        rebuild = d.rebuildNodes && !d.zeroNodes;
        if (gCoreHooks.redrawMap)
            gCoreHooks.redrawMap();
    } else {
        rebuild = 0;
    }
    p.groupSave = (groupSave || IsReplaceCode(code)) && !p.memoryOnly;
    p.extended = NeedsExtendedFormat(level->lineDefCount, level->sideDefCount);
    p.zeroNodes = gProject.zeroNodes;
    p.zeroReject = gProject.zeroReject;
    p.zeroBlockmap = gProject.zeroBlockmap;
    p.copyReject = gEditorSettings.copyReject;
    p.allAttacks = gEditorSettings.rejectAllAttacks;
    p.spacing = gRejectAttackSpacing;
    p.fill = gRejectFillByte;
    if (IsReplaceCode(code) && name) {
        p.replaceName = name;
        p.replacing = FindLump(gMasterDir, name, 0);
    }
    int buildNodes = rebuild && SaveBuildsNodes(level);
    if (gEditorSettings.unusedObjectCleanup && gSaveHooks.repairUnusedObjects)
        gSaveHooks.repairUnusedObjects(owner);
    p.fromMemory = level->changes != 0 || level->geometryChanges != 0 || renaming || p.memoryOnly;
    PlanVertexes(p);
    int nodesDue = !buildNodes && !p.zeroNodes && !PlanKeepsNodes(p);
    p.progressOwner = owner ? owner : CoreMainWindow();
    std::string temp = ProgramFilePath("~Vosk.WAD");
    int savedState = gEditorState;
    gEditorState = 0;
    int written = buildNodes ? WriteWadFile(temp.c_str(), p, g, 0) : WriteWadFile(target, p, g, 1);
    gEditorState = savedState;
    ReleaseDeletedSlots();
    if (!written)
        return ReportLevelNotSaved(owner, target);
    if (buildNodes) {
        if (!KeepBackupCopy(target))
            return ReportLevelNotSaved(owner, target);
        if (!BuildNodesIntoTarget(owner, level, temp, target, p.levelName))
            return -1;
        level->geometryChanges = 0;
    }
    level->changes = 0;
    NoteLastSave(p.levelName, target);
    KeepTargetInProject(target, oldFile);
    if (nodesDue)
        KeepNodesDue(owner, level, rebuild);
    else
        level->geometryChanges = 0;  // the nodes are built, still fit, or were left out on purpose ("-0- NODES")
    return 0;
}

int SaveBuildsNodes(const ObjectSet* level)
{
    // A level without things never goes to the node builder.
    return level->thingCount > 0 && !gProject.zeroNodes && gSaveHooks.runNodeBuilder;
}

int WriteLevelWithoutNodes(const char* path, ObjectSet* level, int groupSave)
{
    LevelGroup g = FindLevelGroup();
    SavePlan p{};
    p.level = level;
    p.code = SAVE_LEVEL;
    snprintf(p.levelName, sizeof p.levelName, "%.8s", gProject.levelName);
    snprintf(p.oldName, sizeof p.oldName, "%.8s", gProject.levelName);
    p.extended = NeedsExtendedFormat(level->lineDefCount, level->sideDefCount);
    p.groupSave = groupSave;
    p.fromMemory = 1;
    p.zeroNodes = p.zeroReject = p.zeroBlockmap = 1;
    p.noExtras = 1;
    p.memoryOnly = g.marker && !ReopenWadSlot(g.slot);
    PlanVertexes(p);
    return WriteWadFile(path, p, g, 0, 1);
}

int CopyWadFileAsPwad(const char* source, const char* target)
{
    FILE* in = fopen(source, "rb");
    if (!in) {
        ErrorBox(CoreMainWindow(), "Unable to open %s\n\n%s", source, strerror(errno));
        return 0;
    }
    SafeFile out;
    out.content = TEMP_WAD;
    int ok = BeginSafeFile(&out, target);
    uint16_t savedMode = gBackupInProgress;
    gBackupInProgress = 1;
    int32_t size = GetStreamSize(in, 0);
    ok = ok && size >= 12 && CopyFileBytes(out.stream, in, size) && WadSeek(out.stream, 0) &&
         WadWrite(out.stream, "PWAD", 4);
    gBackupInProgress = savedMode;
    fclose(in);
    if (!ok) {
        AbandonSafeFile(&out);
        return 0;
    }
    return CommitSafeFile(&out);
}
