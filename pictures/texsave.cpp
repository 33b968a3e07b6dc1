// texsave.cpp - the edit tables and the patches they need written into a
// PWAD.
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/fileio.h"
#include "core/levelsave.h"
#include "core/lumps.h"
#include "core/projectwads.h"
#include "core/wad.h"
#include "core/wadchoosers.h"
#include "core/wadread.h"
#include "pictures/texeditor.h"
#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/dlgutils.h"
#include "common/messages.h"
#include "common/progress.h"

char gTextureTargetPath[260];

namespace {

struct NewEntry {
    int32_t offset, size;
    char name[8];
};

bool SameFile(const char* a, const char* b)
{
    struct stat sa, sb;
    return a && b && stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The lump the saved tables take for a patch name.
WadEntry* FindSavePatch(const char* name)
{
    WadEntry* e = FindLumpSkipFlagged(gMasterDir, name, 0);
    return e ? e : FindLumpOfKind(gMasterDir, name, ENTRY_MARK_PATCH, 2);
}

// 1 when the entry's lump lives in an open PWAD other than the target.
bool NeedsCopy(const WadEntry* e, const char* target)
{
    if (!e || e->ownerSlot <= 0 || e->ownerSlot >= WAD_SLOT_LIMIT)
        return false;
    return !SameFile(gWadSlots[e->ownerSlot].name, target);
}

// Reads the existing target's header and directory; 1, or 0 after a
// message when they do not lie inside the file.
int ReadTargetDirectory(HWND owner, FILE* in, const char* path, WadHeader* header, std::vector<WadDiskEntry>* dir)
{
    WadDirectory read;
    switch (ReadWadDirectory(in, &read)) {
    case WAD_DIR_OK: break;
    case WAD_DIR_UNREADABLE:
    case WAD_DIR_SHORT: ErrorBox(owner, "%s is not a WAD file", path); return 0;
    case WAD_DIR_BAD_OFFSET:
    case WAD_DIR_BAD_COUNT:
        ErrorBox(owner, "The directory of %s lies outside the file\n\nNothing was written", path);
        return 0;
    case WAD_DIR_BAD_ENTRY:
        ErrorBox(owner, "Lump %.8s of %s lies outside the file\n\nNothing was written",
                 read.entries[(size_t)read.badEntry].name, path);
        return 0;
    }
    *header = read.header;
    *dir = std::move(read.entries);
    return 1;
}

// A directory entry for the size bytes just written at *at.
int AddEntry(std::vector<NewEntry>* dir, int32_t* at, const char* name, int32_t size)
{
    NewEntry e{*at, size, {}};
    SetLumpName(e.name, name);
    dir->push_back(e);
    *at += size;
    return 1;
}

int WriteLump(FILE* out, std::vector<NewEntry>* dir, int32_t* at, const char* name, const uint8_t* bytes, int32_t size)
{
    if (size > 0 && !WadWrite(out, bytes, size))
        return 0;
    return AddEntry(dir, at, name, size);
}

int CopyLump(FILE* out, FILE* in, int32_t offset, int32_t size, std::vector<NewEntry>* dir, int32_t* at,
             const char* name)
{
    if (size > 0 && (!WadSeek(in, offset) || !CopyFileBytes(out, in, size)))
        return 0;
    return AddEntry(dir, at, name, size);
}

bool InDirectory(const std::vector<NewEntry>& dir, const char* name)
{
    for (const NewEntry& e : dir)
        if (LumpNamesEqual(e.name, name))
            return true;
    return false;
}

}  // namespace

int WriteEditTablesToWad(HWND owner, const char* path, int32_t* copied)
{
    *copied = 0;
    FILE* in = nullptr;
    WadHeader header{{'P', 'W', 'A', 'D'}, 0, 12};
    std::vector<WadDiskEntry> old;
    struct stat st;
    bool exists = stat(path, &st) == 0;
    if (exists) {
        in = fopen(path, "rb");
        if (!in) {
            ErrorBox(owner, "Unable to open %s", path);
            return 0;
        }
        if (!ReadTargetDirectory(owner, in, path, &header, &old)) {
            fclose(in);
            return 0;
        }
        // The old contents stay in the backup before anything is replaced.
        if (!CopyFileSafely(path, ReplaceFileExtension(path, ".BAK").c_str())) {
            fclose(in);
            return 0;
        }
    }
    SafeFile out;
    if (!BeginSafeFile(&out, path)) {
        if (in)
            fclose(in);
        return 0;
    }
    std::vector<NewEntry> dir;
    int32_t at = 12;
    int ok = WadWrite(out.stream, &header, 12);
    ShowProgress(owner, FormatText("Copying %d Entries", (int32_t)old.size()).c_str(), PROGRESS_OPEN,
                 (int32_t)old.size());
    const struct {
        const char* name;
        const EditLumpImage* table;
    } tables[3] = {{"TEXTURE1", &gEditTexture1}, {"TEXTURE2", &gEditTexture2}, {"PNAMES", &gEditPnames}};
    for (size_t i = 0; ok && i < old.size(); i++) {
        StepProgress(owner, (int32_t)i, (int32_t)old.size());
        const WadDiskEntry& e = old[i];
        char name[9];
        LumpNameString(e.name, name);
        const EditLumpImage* image = nullptr;
        for (const auto& t : tables)
            if (LumpNamesEqual(name, t.name) && t.table->image)
                image = t.table;
        if (image)
            ok = WriteLump(out.stream, &dir, &at, name, image->image, image->size);
        else
            ok = CopyLump(out.stream, in, e.offset, e.size > 0 ? e.size : 0, &dir, &at, name);
    }
    for (const auto& t : tables)
        if (ok && t.table->image && !InDirectory(dir, t.name))
            ok = WriteLump(out.stream, &dir, &at, t.name, t.table->image, t.table->size);
    // The patches of other PWADs that the textures need travel with them.
    for (int32_t i = 0; ok && i < gEditPnames.count; i++) {
        char name[9];
        LumpNameString(EditPnameAt(&gEditPnames, i), name);
        if (!name[0] || InDirectory(dir, name))
            continue;
        WadEntry* e = FindSavePatch(name);
        if (!NeedsCopy(e, path))
            continue;
        WadSlot source{};
        FetchWadSlot(&source, e->ownerSlot);
        ok = source.stream && CopyLump(out.stream, source.stream, e->offset, e->size, &dir, &at, name);
        *copied += ok ? 1 : 0;
    }
    ShowProgress(owner, "", PROGRESS_CLOSE, 0);
    int64_t sum = 12;
    for (const NewEntry& e : dir)
        sum += e.size;
    if (ok && sum != at) {
        ErrorBox(owner, "Directory Offset program error\nthe file %s was not changed", path);
        ok = 0;
    }
    for (size_t i = 0; ok && i < dir.size(); i++) {
        WadDiskEntry d{dir[i].offset, dir[i].size, {}};
        std::memcpy(d.name, dir[i].name, 8);
        ok = WadWrite(out.stream, &d, 16);
    }
    header.entryCount = (int32_t)dir.size();
    header.dirOffset = at;
    ok = ok && WadSeek(out.stream, 0) && WadWrite(out.stream, &header, 12);
    if (in)
        fclose(in);
    if (!ok) {
        AbandonSafeFile(&out);
        return 0;
    }
    return CommitSafeFile(&out);
}

int SaveEditTables(HWND owner)
{
    if (!gTextureTargetPath[0] && gCurrentFile.nameIndex >= 0 && !gCurrentFile.isMainIwad && gCurrentFile.name)
        snprintf(gTextureTargetPath, sizeof gTextureTargetPath, "%s", gCurrentFile.name);
    if (!OpenTargetWadDialog(owner, "Target PWAD to receive TEXTUREx, PNAMES and Graphic Lumps", gTextureTargetPath,
                             259, 1712, gProject.pwadDir))
        return 0;
    int check = CheckWadName(gTextureTargetPath, "PWAD", 0, 0, gProject.pwadDir);
    if (check < 0 || check == 2)
        return 0;
    int32_t copied = 0;
    if (!WriteEditTablesToWad(owner, gTextureTargetPath, &copied))
        return 0;
    gTextureEditChanges = 0;
    if (copied)
        InfoBox(owner,
                "TEXTURE & PNAMES Saved Successfully\n\n%d new patches required for textures added to File "
                "saved\n\nUse Import/Merge to combine with other PWADs",
                copied);
    else
        ShowCompletionMessage(owner, "TEXTURE & PNAMES Saved Successfully !");
    // A target already in the project is reopened in place.
    AddWadToProject(gTextureTargetPath, 0);
    CloseWads('A', 0, 0);
    return 1;
}
