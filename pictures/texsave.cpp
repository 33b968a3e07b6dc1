// texsave.cpp - the edit tables and the patches they need written into a
// PWAD.
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/fileio.h"
#include "core/lumps.h"
#include "core/projectwads.h"
#include "core/wad.h"
#include "core/wadchoosers.h"
#include "core/wadoutput.h"
#include "core/wadread.h"
#include "pictures/texeditor.h"
#include "pictures/texsave.h"
#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/dlgutils.h"
#include "common/messages.h"
#include "common/progress.h"

// Saves the edit tables into a PWAD by rebuilding the target lump by lump. SaveEditTables asks for
// the path and hands it to WriteEditTablesToWad, which reads the old directory, copies or replaces
// its lumps, appends tables the target lacked and then adds patches that live in other PWADs. A
// failure sets the output's failed flag, which stops the remaining copying but still lets the
// function close its progress display and input file. The change counter is cleared and the
// project updated only after a successful write.
char gTextureTargetPath[260];

namespace {

// The lump the saved tables take for a patch name.
WadEntry* FindSavePatch(const char* name)
{
    WadEntry* e = FindLumpSkipFlagged(gMasterDir, name, 0);
    return e ? e : FindLumpOfKind(gMasterDir, name, ENTRY_MARK_PATCH, 2);
}

// 1 when the entry's lump lives in an open PWAD other than the target.
bool NeedsCopy(const WadEntry* e, const char* target)
{
    // A patch that was not found, or whose lump is in slot 0, is left out of the copy; the save
    // goes on without it.
    if (!e || e->ownerSlot <= 0 || e->ownerSlot >= WAD_SLOT_LIMIT)
        return false;
    return !SameFile(gWadSlots[e->ownerSlot].name, target);
}

// Reads the existing target's header and directory; 1, or 0 after a
// message when they do not lie inside the file.
int ReadTargetDirectory(HWND owner, FILE* in, const char* path, WadHeader* header, std::vector<WadDiskEntry>* dir)
{
    // The directory is read into a local first, so header and dir keep the caller's values unless
    // the whole check succeeds.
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
        // A directory name may fill all 8 bytes without a terminator, hence %.8s.
        ErrorBox(owner, "Lump %.8s of %s lies outside the file\n\nNothing was written",
                 read.entries[(size_t)read.badEntry].name, path);
        return 0;
    }
    *header = read.header;
    *dir = std::move(read.entries);
    return 1;
}

bool InDirectory(const std::vector<WadDiskEntry>& dir, const char* name)
{
    for (const WadDiskEntry& e : dir)
        if (LumpNamesEqual(e.name, name))
            return true;
    return false;
}

}  // namespace

int WriteEditTablesToWad(HWND owner, const char* path, int32_t* copied)
{
    *copied = 0;
    FILE* in = nullptr;
    // The default for a new file: no lumps and a directory at byte 12, right behind the 12-byte
    // header. An existing target overwrites it, and its magic is passed on to the output.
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
    }
    // The old contents stay in the backup before anything is replaced.
    WadOutput out;
    // The input is already open at this point, so a refused start has to close it before
    // returning.
    if (!BeginPwadRewrite(&out, path, header.magic, exists)) {
        if (in)
            fclose(in);
        return 0;
    }
    ShowProgress(owner, FormatText("Copying %d Entries", (int32_t)old.size()).c_str(), PROGRESS_OPEN,
                 (int32_t)old.size());
    const struct {
        const char* name;
        const EditLumpImage* table;
    } tables[3] = {{"TEXTURE1", &gEditTexture1}, {"TEXTURE2", &gEditTexture2}, {"PNAMES", &gEditPnames}};
    // Walking the old directory in order keeps the target's lump order, which matters because
    // marker lumps give meaning to what stands between them.
    for (size_t i = 0; !out.failed && i < old.size(); i++) {
        StepProgress(owner, (int32_t)i, (int32_t)old.size());
        const WadDiskEntry& e = old[i];
        const std::string name = Name8(e.name);
        const EditLumpImage* image = nullptr;
        // A table without an image does not match, so a TEXTURE2 in the target is copied unchanged
        // when the editor has none loaded. If the target holds two lumps of one table name, both
        // receive the new image.
        for (const auto& t : tables)
            if (LumpNamesEqual(name.c_str(), t.name) && t.table->image)
                image = t.table;
        if (image)
            WriteLumpToOutput(&out, image->image, image->size, name.c_str());
        else
            CopyLumpToOutput(&out, in, e.offset, e.size > 0 ? e.size : 0, name.c_str());
    }
    // Tables the target did not contain go behind its old lumps. For a new file the loop above ran
    // zero times, so every loaded table is written here.
    for (const auto& t : tables)
        if (!out.failed && t.table->image && !InDirectory(out.directory, t.name))
            WriteLumpToOutput(&out, t.table->image, t.table->size, t.name);
    // The patches of other PWADs that the textures need travel with them.
    for (int32_t i = 0; !out.failed && i < gEditPnames.count; i++) {
        const std::string name = Name8(EditPnameAt(&gEditPnames, i));
        // The test is made on the output's directory, so a patch lump the target already had stays
        // as it is and is not added again under the same name.
        if (name.empty() || InDirectory(out.directory, name.c_str()))
            continue;
        WadEntry* e = FindSavePatch(name.c_str());
        if (!NeedsCopy(e, path))
            continue;
        WadSlot source{};
        if (!FetchWadSlotFor(owner, &source, e->ownerSlot, "The textures were not saved.")) {
            // Setting the flag rather than returning lets the shared ending close the progress
            // display and the input, and lets FinishWadOutput see the failure.
            out.failed = 1;
            break;
        }
        *copied += CopyLumpToOutput(&out, source.stream, e->offset, e->size, name.c_str());
    }
    ShowProgress(owner, "", PROGRESS_CLOSE, 0);
    // The input has to stay open through the copying above and be closed before FinishWadOutput,
    // which puts the finished file in the place of the one being read.
    if (in)
        fclose(in);
    return FinishWadOutput(&out);
}

int SaveEditTables(HWND owner)
{
    // The current file is proposed only while no target has been chosen, and not when it is the
    // main IWAD. Afterwards the path of the last choice stays in the buffer.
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
    // Cleared only after the write succeeded, so a cancelled or failed save still counts the edits
    // as unsaved.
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
