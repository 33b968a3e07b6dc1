// lumpexport.cpp - lumps out to files, files in as lumps.
#include "core/lumpexport.h"

#include <cctype>
#include <cstring>
#include <strings.h>
#include <vector>

#include "core/coresettings.h"
#include "core/filechoosers.h"
#include "core/fileio.h"
#include "core/levelsave.h"
#include "core/savefile.h"
#include "core/lumps.h"
#include "core/projectwads.h"
#include "core/savegate.h"
#include "core/iwad.h"
#include "core/wad.h"
#include "core/wadchoosers.h"
#include "core/wadoutput.h"
#include "common/dlgutils.h"
#include "common/filedialogs.h"
#include "common/inputdialogs.h"
#include "common/messages.h"
#include "common/programdir.h"
#include "platform/lebytes.h"

// Copies single lumps out of the open WADs into files, converting sounds and music where the kind
// asks for it, and brings files in as lumps by way of a level save. Export runs from SaveLump,
// which settles the path, to WriteLumpToFile, which finds the entry in gMasterDir, reads its bytes
// and writes a one-lump PWAD or a plain file. Import writes no WAD itself: it points a
// master-directory entry at the chosen file, runs SaveLevelChecked and then puts the entry back.
// That borrowing changes the shared directory, so each successful begin needs its end before
// anything else relies on the entry.
std::string gLastExportDir;

namespace {

// One export choice: the argument callers pass, the extension put on the file name and the filter
// for the save dialog. Argument and extension differ for the script kinds, so ".SCRIPT" yields a
// file ending in ".ACS".
struct ExportKind {
    const char* argument;
    const char* extension;
    int filterId;
};

// Arguments stand in upper case here because MakeExportBytes compares them exactly, although
// FindKind accepts any case from the caller. A kind it has no branch for is copied byte for byte.
const ExportKind kKinds[] = {
    {".WAD", ".WAD", 1712},      {".TXT", ".TXT", 1707},     {".WAV", ".WAV", 1711},    {".SND", ".SND", 1724},
    {".LMP", ".LMP", 1720},      {".MID", ".MID", 1710},     {".MUS", ".MUS", 1723},    {".SCRIPT", ".ACS", 1705},
    {".MAPINFO", ".txt", 1714},  {".SNDINFO", ".txt", 1715}, {".SNDSEQ", ".txt", 1716}, {".ANIMDEFS", ".txt", 1717},
    {".DEHACKED", ".deh", 1719}, {".FRAGGLE", ".fs", 1718},
};

const ExportKind* FindKind(const char* argument)
{
    for (const ExportKind& k : kKinds)
        if (strcasecmp(k.argument, argument) == 0)
            return &k;
    return nullptr;
}

// The master entry of the lump, checked against its name; null after
// " %s - Lump Name not found".
WadEntry* FindExportEntry(HWND owner, const char* lumpName, int32_t entryIndex)
{
    // A negative index asks for a search by name. An index past the end leaves e null and ends in
    // the same message as a failed search.
    WadEntry* e = nullptr;
    if (entryIndex >= 0 && entryIndex < gMasterDir->entryCount)
        e = &gMasterDir->entries[entryIndex];
    else if (entryIndex < 0)
        e = FindLump(gMasterDir, lumpName, 0);
    // The name is compared even when an index was given, so an index that now points at another
    // lump is refused instead of exporting the wrong data.
    if (!e || !LumpNamesEqual(e->name, lumpName)) {
        ErrorBox(owner, " %.8s - Lump Name not found", lumpName);
        return nullptr;
    }
    return e;
}

// Fills out with the entry's bytes, read from the WAD in its owner slot. The result is 0 as soon
// as fetching the slot, seeking or reading fails, and out may then hold only zeros, so callers
// must check it.
int ReadLumpData(const WadEntry* e, std::vector<uint8_t>& out)
{
    out.assign((size_t)std::max(e->size, 0), 0);
    WadSlot file;
    return FetchWadSlot(&file, e->ownerSlot) && WadSeek(file.stream, e->offset) &&
           WadRead(file.stream, out.data(), e->size);
}

void PutText(std::vector<uint8_t>& out, const char* text) { out.insert(out.end(), text, text + strlen(text)); }

int IsMus(const std::vector<uint8_t>& d) { return d.size() >= 20 && memcmp(d.data(), "MUS\x1a", 4) == 0; }

// Accepts a plain MIDI file or one wrapped in RIFF. The size test comes first, which keeps the
// comparisons at bytes 0 and 8 inside the data.
int IsMidi(const std::vector<uint8_t>& d)
{
    return d.size() >= 46 && (memcmp(d.data(), "MThd", 4) == 0 ||
                              (memcmp(d.data(), "RIFF", 4) == 0 && memcmp(&d[8], "RMIDdata", 8) == 0));
}

// The name of the one-lump PWAD's entry: the new name in upper case when
// there is one, else the entry's own.
std::string ExportEntryName(const WadEntry* e, const char* newName)
{
    if (!newName || !newName[0])
        return Name8(e->name);
    // Eight characters and the terminator: a longer name is cut, so "newlumpname" becomes
    // "NEWLUMPN".
    char name[9];
    snprintf(name, sizeof name, "%.8s", newName);
    for (char* c = name; *c; ++c)
        *c = (char)toupper((unsigned char)*c);
    return name;
}

// The file's bytes for a kind other than ".WAD"; 0 after the kind's
// message.
int MakeExportBytes(HWND owner, const char* name, const std::vector<uint8_t>& d, const ExportKind& kind,
                    std::vector<uint8_t>& out)
{
    std::string ext = kind.argument;
    if (ext == ".WAV") {
        // The minimum length covers the 16 bytes compared below and the 8-byte sound header, and
        // keeps d.size() - 8 from wrapping below zero.
        if (d.size() < 46) {
            ErrorBox(owner, "Entry %s\nError not WAVE or Sound format!", name);
            return 0;
        }
        // Data that is already a WAVE file goes out unchanged; otherwise the first 8 bytes are
        // read as a sound header of format, rate and sample count.
        if (memcmp(d.data(), "RIFF", 4) == 0 && memcmp(&d[8], "WAVEfmt ", 8) == 0) {
            out = d;
            return 1;
        }
        uint16_t format = LeU16(&d[0]);
        uint16_t rate = LeU16(&d[2]);
        uint32_t samples = LeU32(&d[4]);
        // A doubtful header only warns, and the export goes on. A sample count smaller than the
        // data passes, since lumps may carry extra bytes after the samples.
        if (!(format == 3 && rate >= 6000 && rate <= 45000 && samples <= d.size() - 8))
            ErrorBox(owner, "Entry %s probably not sound?\n\nCopied anyway, but check it!", name);
        // The length comes from the lump, not from the header's sample count, so everything after
        // the 8 header bytes is exported. A lump of 1008 bytes gives 1000 data bytes.
        uint32_t data = (uint32_t)d.size() - 8;
        PutText(out, "RIFF");
        // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk
        // and 8 for the data chunk's header make 36. With 1000 data bytes the field is 1036 and
        // the file 1044 bytes long.
        AppendLe32(out, 36 + data);
        PutText(out, "WAVEfmt ");
        AppendLe32(out, 16);
        // The format fields are PCM, one channel, the sample rate, the bytes per second, the bytes
        // per frame and the bits per sample. With 8-bit mono a frame is one byte, so the rate is
        // written twice.
        AppendLe16(out, 1);
        AppendLe16(out, 1);
        AppendLe32(out, rate);
        AppendLe32(out, rate);
        AppendLe16(out, 1);
        AppendLe16(out, 8);
        PutText(out, "data");
        AppendLe32(out, data);
        out.insert(out.end(), d.begin() + 8, d.end());
        return 1;
    }
    if (ext == ".SND") {
        if (d.size() <= 45) {
            ErrorBox(owner, "Entry %s\nError not WAVE or Sound format!", name);
            return 0;
        }
        out = d;
        return 1;
    }
    if (ext == ".MID" || ext == ".MUS") {
        // Data already in the wanted format is copied. Only the opposite format goes to a
        // converter hook, which may be unset and which reports success by returning null.
        int wanted = ext == ".MID" ? IsMidi(d) : IsMus(d);
        if (wanted) {
            out = d;
            return 1;
        }
        const char* error = nullptr;
        if (ext == ".MID" && IsMus(d))
            error = gCoreHooks.musToMidi ? gCoreHooks.musToMidi(owner, d, &out) : "no MUS/MIDI converter available";
        else if (ext == ".MUS" && IsMidi(d))
            error =
                gCoreHooks.midiToMus ? gCoreHooks.midiToMus(owner, d, name, &out) : "no MUS/MIDI converter available";
        else
            error = "Error not MIDI or MUS format";
        if (error) {
            ErrorBox(owner, "Entry %s\n%s!", name, error);
            // Whatever a converter left behind before failing is dropped, so no partial result
            // reaches the caller.
            out.clear();
            return 0;
        }
        return 1;
    }
    out = d;
    return 1;
}

// A placeholder entry of the master directory, or null.
WadEntry* FindPlaceholderEntry()
{
    for (int32_t i = 0; i < gMasterDir->entryCount; i++)
        if (memcmp(gMasterDir->entries[i].name, MASTER_FREE_ENTRY, 8) == 0)
            return &gMasterDir->entries[i];
    return nullptr;
}

// The lump's entry in the level's own file, searched from its end.
WadEntry* FindInLevelFile(const char* lumpName)
{
    int16_t slot = gCurrentFile.entries ? gCurrentFile.entries->ownerSlot : -1;
    for (int32_t i = gMasterDir->entryCount - 1; i >= 0 && slot > 0; i--) {
        WadEntry* e = &gMasterDir->entries[i];
        if (e->ownerSlot == slot && LumpNamesEqual(e->name, lumpName))
            return e;
    }
    return nullptr;
}

// A free entry of the project's PWAD list (the files the project opens),
// or null.
char* FreeProjectWadEntry()
{
    // Starts at 1, so entry 0 is never handed out. An empty string marks a free entry.
    for (int i = 1; i < gProjectWadCapacity; i++)
        if (!gProjectWadList[i][0])
            return gProjectWadList[i];
    return nullptr;
}

}  // namespace

// Makes a lump name usable as a file name: anything but letters, digits, '-' and '_' becomes '_',
// so "VILE\1" gives "VILE_1". The limit of 8 matters because a full-length name need not end in a
// zero byte.
std::string SafeExportName(const char* lumpName)
{
    std::string name;
    for (int i = 0; i < 8 && lumpName[i]; i++) {
        unsigned char c = (unsigned char)lumpName[i];
        name += isalnum(c) || c == '-' || c == '_' ? (char)c : '_';
    }
    return name.empty() ? std::string("_") : name;
}

// Does the export without asking for a path and returns nonzero on success. append has no effect
// on the ".WAD" kind, which leaves before it is looked at; SaveLump turns that pairing down
// beforehand.
int WriteLumpToFile(HWND owner, int unused, const char* path, const char* lumpName, int32_t entryIndex,
                    const char* newName, const char* extension, int append)
{
    const ExportKind* kind = FindKind(extension);
    if (!kind) {
        ErrorBox(owner, "Invalid SaveLump option");
        return 0;
    }
    WadEntry* e = FindExportEntry(owner, lumpName, entryIndex);
    if (!e)
        return 0;
    std::vector<uint8_t> data, bytes;
    if (!ReadLumpData(e, data))
        return 0;
    if (strcasecmp(kind->argument, ".WAD") == 0)
        return WriteOneLumpPwad(path, ExportEntryName(e, newName).c_str(), data);
    if (!MakeExportBytes(owner, Name8(e->name).c_str(), data, *kind, bytes))
        return 0;
    if (append) {
        FILE* f = fopen(path, "ab");
        int ok = f && fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        // fclose comes first in the test so that the file is closed even after a short write. Its
        // result counts too, because buffered bytes may only fail to reach the disk at that point.
        ok = (f && fclose(f) == 0) && ok;
        if (!ok)
            ErrorBox(owner, "Could not create %s", path);
        return ok;
    }
    return WriteFileSafely(path, bytes);
}

// Bit 1 of flags asks the user for the file, bit 2 appends to it. A path passed in is taken
// without its extension and must have room for 260 characters, as the final name is written back
// to it.
void SaveLump(HWND owner, const char* lumpName, int32_t entryIndex, const char* extension, char* path, int flags)
{
    const ExportKind* kind = FindKind(extension);
    if (!kind) {
        ErrorBox(owner, "Invalid SaveLump option");
        return;
    }
    // Looked up here only to report a missing lump before any dialog opens; WriteLumpToFile finds
    // the entry again.
    if (!FindExportEntry(owner, lumpName, entryIndex))
        return;
    std::string target = path && path[0] ? std::string(path) : gLastExportDir + SafeExportName(lumpName);
    target += kind->extension;
    const int asked = flags & 1;
    if (asked) {
        char chosen[260];
        snprintf(chosen, sizeof chosen, "%s", target.c_str());
        // Cancelling empties the name, which ends the export below with path left as it was.
        if (!SaveFileDialog(owner, "Save Lump", chosen, 256, (uint32_t)kind->filterId, 1, 0))
            chosen[0] = 0;
        target = chosen;
    }
    if (target.empty())
        return;
    int append = (flags & 2) != 0;
    if (append && strcasecmp(kind->argument, ".WAD") == 0) {
        ErrorBox(owner, "%s\n\nA WAD file cannot be appended to: choose another file name.", target.c_str());
        return;
    }
    // The directory is kept with its slash, since the next default name is joined straight onto
    // it. A name without a slash leaves the remembered directory alone.
    size_t slash = target.rfind('/');
    if (slash != std::string::npos)
        gLastExportDir = target.substr(0, slash + 1);
    std::vector<char> buffer(target.begin(), target.end());
    buffer.push_back(0);
    if (IsFileInUse(buffer.data(), 1, 0) != 0)
        return;
    char newName[9] = "";
    const int isWad = strcasecmp(kind->argument, ".WAD") == 0;
    // Cancelling or leaving this empty passes null on, and the PWAD's entry then keeps the lump's
    // own name.
    if (asked && isWad && !InputText(owner, "8 Characters  MAX", 8, "New Lump Name", newName, 1, 0))
        newName[0] = 0;
    // The success message appears only when the user was asked for the file; unattended exports
    // finish quietly.
    if (WriteLumpToFile(owner, 0, target.c_str(), lumpName, entryIndex, newName[0] ? newName : nullptr, extension,
                        append) &&
        asked)
        ShowCompletionMessage(owner, "Entry %s Saved Successfully", newName[0] ? newName : lumpName);
    if (path)
        snprintf(path, 260, "%s", target.c_str());
}

// Checks that must pass before SaveFileAsLump: a level file to save into, a lump name that is not
// one of the level's own, and a file name. Returns 0 when refused or cancelled, else that
// function's result.
int SaveFileAsLumpChecked(HWND owner, const char* fileName, const char* lumpName, int filterId, uint16_t saveCode,
                          int ask)
{
    if (gCurrentFile.isMainIwad || !gCurrentFile.entries || gCurrentFile.entries->ownerSlot == 0) {
        InfoBox(owner, "No existing WAD file to save to!\n\nSave the level first and then repeat command");
        return 0;
    }
    int lump = IsLevelLumpName(lumpName);
    if (lump >= 1 && lump <= 12) {
        ErrorBox(owner, "Reserved Name -%s- can't be used", lumpName);
        return 0;
    }
    char chosen[128];
    snprintf(chosen, sizeof chosen, "%s", fileName ? fileName : "");
    // SAVE_REPLACE_LUMP_NOASK suppresses the dialog even when ask is set, so fileName must then
    // name the file.
    if (ask && saveCode != SAVE_REPLACE_LUMP_NOASK &&
        !OpenFileDialog(owner, "Any file", chosen, sizeof chosen, (uint32_t)filterId, gProgramDir.c_str()))
        return 0;
    if (!chosen[0])
        return 0;
    return SaveFileAsLump(owner, saveCode, chosen, lumpName);
}

namespace {

// A master-directory entry pointed for one save at a whole file, opened
// into a temporary slot (tag "DEL", no directory) through a free project
// list entry; the save copies the new data from there.
struct LumpReplacement {
    WadEntry* entry = nullptr;
    // The entry as it was before the first change, name included; EndLumpReplacement restores from
    // it.
    WadEntry kept{};
    // The borrowed project list entry, occupied from begin to end; clearing its first character
    // frees it again.
    char* projectPath = nullptr;
};

// 1 with the entry pointing at the file; 0 when the file cannot be opened
// (nothing changed then).
int BeginLumpReplacement(LumpReplacement* r, WadEntry* e, const char* filePath)
{
    r->projectPath = FreeProjectWadEntry();
    if (!r->projectPath)
        return 0;
    snprintf(r->projectPath, 260, "%s", filePath);
    FILE* probe = fopen(r->projectPath, "rb");
    // A file that cannot be opened gives -1, while an empty one gives 0 and is accepted as a lump
    // without data.
    int32_t size = probe ? GetStreamSize(probe, 0) : -1;
    if (probe)
        fclose(probe);
    int slot = size >= 0 ? OpenWad(r->projectPath, nullptr, 0) : -1;
    if (slot < 0) {
        r->projectPath[0] = 0;
        return 0;
    }
    WadSlot& s = gWadSlots[slot];
    // With no entries of its own the slot serves purely as a source of bytes, and the borrowed
    // entry below spans the whole file from offset 0.
    s.entryCount = 0;
    s.dirOffset = 0;
    s.mapFormat = 0;
    SetLumpNameField(s.tag, "DEL");
    r->entry = e;
    // The copy has to be taken before the fields below are overwritten, and before SaveFileAsLump
    // renames a placeholder.
    r->kept = *e;
    e->offset = 0;
    e->size = size;
    e->ownerSlot = (int16_t)slot;
    return 1;
}

// Drops the temporary slot and gives the entry back its place.
void EndLumpReplacement(LumpReplacement* r)
{
    ReleaseDeletedSlots();
    r->entry->offset = r->kept.offset;
    r->entry->size = r->kept.size;
    r->entry->ownerSlot = r->kept.ownerSlot;
    memcpy(r->entry->name, r->kept.name, 8);
    r->projectPath[0] = 0;
}

}  // namespace

// Looks for the lump first in the level's own file, then in the whole master directory, and takes
// a placeholder for a new name. Returns 7 when saved, 0 otherwise.
int SaveFileAsLump(HWND owner, uint16_t code, const char* filePath, const char* lumpName)
{
    WadEntry* e = FindInLevelFile(lumpName);
    if (!e)
        e = FindLump(gMasterDir, lumpName, 0);
    int placeholder = 0;
    if (!e) {
        e = FindPlaceholderEntry();
        if (!e) {
            ErrorBox(owner, "Can't find an open lump name to use!");
            return 0;
        }
        placeholder = 1;
    }
    LumpReplacement r;
    if (!BeginLumpReplacement(&r, e, filePath)) {
        InfoBox(owner, "%s not saved", filePath);
        return 0;
    }
    // Named only after the begin, so that the kept copy still holds the placeholder's name. If the
    // begin fails, the directory has not been touched.
    if (placeholder)
        SetLumpNameField(e->name, lumpName);
    int result = SaveLevelChecked(owner, &gLevel, code, lumpName);
    // Runs before the result is examined, so a failed save gives the entry back too.
    // SaveLevelChecked reports success as 0.
    EndLumpReplacement(&r);
    if (result != 0) {
        InfoBox(owner, "%s not saved", filePath);
        return 0;
    }
    ShowCompletionMessage(owner, "Entry %s Saved Successfully", lumpName);
    return 7;
}

// Saves a compiled ACS file as the level's BEHAVIOR lump, for the Hexen map format only. Returns 7
// when saved and 0 otherwise.
int ImportAcsObject(HWND owner)
{
    if (gMapFormat != GAME_HEXEN)
        return 0;
    if (gCurrentFile.isMainIwad || !gCurrentFile.entries || gCurrentFile.entries->ownerSlot == 0) {
        InfoBox(owner, "No existing PWAD file to save to!\n\nSave the level first and then repeat command");
        return 0;
    }
    // The chooser works directly on the project's own string, so the chosen path stays there even
    // if the import stops later.
    char* path = gProject.scriptFiles[1];
    if (!ChooseFilePath(owner, "ACS Object file", path, 1704, 1, 0))
        return 0;
    FILE* f = fopen(path, "rb");
    if (!f)
        return 0;
    char magic[4] = {0, 0, 0, 0};
    size_t got = fread(magic, 1, 4, f);
    fclose(f);
    // Accepts "ACS" in any case followed by a zero byte or an E. A file shorter than four bytes
    // counts as unrecognized, and either way the user is only warned and the import goes on.
    const bool known =
        got == 4 && (strncasecmp(magic, "ACS", 3) == 0) && (magic[3] == 0 || magic[3] == 'E' || magic[3] == 'e');
    if (!known)
        InfoBox(owner, "Warning - ACS type not recognized?");
    // BEHAVIOR is the eleventh lump after the level's marker.
    char levelName[9];
    snprintf(levelName, sizeof levelName, "%.8s", gProject.levelName);
    WadEntry* marker = FindLump(gMasterDir, levelName, 0);
    // The entry is picked by its position, so it must lie within the used part of the directory: a
    // marker at 100 needs entry 111, hence at least 112 used entries.
    if (!marker || marker - gMasterDir->entries + 11 >= gMasterDirUsed)
        return 0;
    LumpReplacement r;
    if (!BeginLumpReplacement(&r, marker + 11, path)) {
        ErrorBox(owner, "File %s not found?", path);
        return 0;
    }
    int result = SaveLevelChecked(owner, &gLevel, SAVE_BEHAVIOR, nullptr);
    EndLumpReplacement(&r);
    return result == 0 ? 7 : 0;
}
