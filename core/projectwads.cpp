// projectwads.cpp - the project's PWAD lists and their open files.
#include "core/projectwads.h"

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <strings.h>

#include "common/controlio.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/messages.h"
#include "common/programdir.h"
#include "core/coresettings.h"
#include "core/fileio.h"
#include "core/iwad.h"
#include "core/lumps.h"
#include "core/memory.h"
#include "core/wad.h"
#include "platform/window.h"

// Keeps the project's list of PWAD paths in step with the slots that hold the open files. A slot's
// name is a pointer into the list, so entries that move take their slots with them, and blanked
// entries are holes until the list is compacted. Adding a file opens it on top of what is loaded,
// while removing one closes everything and loads the main IWAD and the remaining entries again.
// The rest keeps the recent-file and prefab lists and turns the project list into display lines
// and back into indexes.
char gLevelToEdit[8];
uint16_t gSkipLevelChoice;

constexpr double kNoViewOrigin = -32666.0;

void ClearLevelList()
{
    memset(gLevelList, 0, sizeof gLevelList);
    gLevelListCount = 0;
}

// --- lookups ---

// The name as the lookups compare it: a copy passed through the WAD name
// check, which empties a name too long once completed.
static std::string CheckedCopy(const char* path)
{
    char copy[260];
    snprintf(copy, sizeof copy, "%s", path ? path : "");
    CheckWadFileName(copy);
    return copy;
}

static int ProjectIndexOf(const char* path)
{
    std::string name = CheckedCopy(path);
    if (name.empty())
        return -1;
    for (int i = 0; i < gProjectWadCapacity; i++)
        if (gProjectWadList[i][0] && strcasecmp(gProjectWadList[i], name.c_str()) == 0)
            return i;
    return -1;
}

// The search starts at slot 1, which leaves 0 free to mean "not found". A slot in state
// SLOT_CLOSED still matches, because only SLOT_FREE is passed over.
int FindOpenWadByName(const char* path)
{
    std::string name = CheckedCopy(path);
    if (name.empty())
        return 0;
    for (int i = 1; i < gWadSlotCount && i < WAD_SLOT_LIMIT; i++) {
        const WadSlot& s = gWadSlots[i];
        if (s.state != SLOT_FREE && s.name && strcasecmp(s.name, name.c_str()) == 0)
            return i;
    }
    return 0;
}

// The returned entry is not reserved: it counts as free until the caller writes a path into it.
char* FindFreeProjectWadSlot()
{
    for (int i = 0; i < gProjectWadCapacity; i++)
        if (!gProjectWadList[i][0])
            return gProjectWadList[i];
    ReportFileLimit();
    return nullptr;
}

// --- slots ---

// Closes the slot's stream and forgets its directory.
static void ForgetSlot(WadSlot* s)
{
    if (s->stream)
        fclose(s->stream);
    s->stream = nullptr;
    MemFree(s->entries);
    s->entries = nullptr;
    s->entryCount = 0;
    memset(s->tag, 0, sizeof s->tag);
    s->state = SLOT_FREE;
    s->mapFormat = 0;
    s->nameIndex = 0;
    // gCurrentFile carries its own stream pointer, which would otherwise still refer to the file
    // closed above. The slot's name is left alone here; callers that drop it do so themselves.
    if (gCurrentFile.state != SLOT_FREE && gCurrentFile.slotNumber == s->slotNumber)
        gCurrentFile.stream = nullptr;
}

static int SlotIsOwner(int slot)
{
    for (int i = 0; i < gMasterDirUsed; i++)
        if (gMasterDir->entries && gMasterDir->entries[i].ownerSlot == slot)
            return 1;
    return 0;
}

// A slot that owns no entry of the master directory is closed, and the path it points at is
// blanked too. That can leave a hole in the project list, so callers in this file run
// CompactProjectWadList next.
void CloseOrphanWadSlots()
{
    for (int i = 1; i < WAD_SLOT_LIMIT; i++) {
        WadSlot* s = &gWadSlots[i];
        if (s->state == SLOT_FREE || SlotIsOwner(i))
            continue;
        char* name = s->name;
        ForgetSlot(s);
        if (name)
            name[0] = 0;
        s->name = nullptr;
    }
}

// Points every slot (and gCurrentFile) that names entry `from` at entry `to`.
static void RepointSlots(int from, int to)
{
    char* old = gProjectWadList[from];
    for (int i = 1; i < WAD_SLOT_LIMIT; i++) {
        WadSlot* s = &gWadSlots[i];
        // Compares addresses, not text: a slot belongs to an entry by pointing at it. The state is
        // not tested, so a freed slot that still has its name follows the move as well.
        if (s->name == old) {
            s->name = gProjectWadList[to];
            s->nameIndex = (int16_t)to;
        }
    }
    if (gCurrentFile.name == old) {
        gCurrentFile.name = gProjectWadList[to];
        gCurrentFile.nameIndex = (int16_t)to;
    }
}

// Moves entries down over the holes and keeps their order. With A, blank, B: B is copied from 2 to
// 1, entry 2 is blanked, slots naming entry 2 now name entry 1, and everything from index 2 on is
// zeroed.
void CompactProjectWadList()
{
    int to = 0;
    for (int from = 0; from < gProjectWadCapacity; from++) {
        if (!gProjectWadList[from][0])
            continue;
        if (from != to) {
            memcpy(gProjectWadList[to], gProjectWadList[from], sizeof gProjectWadList[to]);
            gProjectWadList[from][0] = 0;
            RepointSlots(from, to);
        }
        ++to;
    }
    for (int i = to; i < gProjectWadCapacity; i++)
        memset(gProjectWadList[i], 0, sizeof gProjectWadList[i]);
}

// The last copy stays and earlier ones are blanked, so A, B, A becomes blank, B, A. Blank entries
// are skipped as i, since they would match each other.
void RemoveDuplicateProjectWads()
{
    for (int i = 0; i < gProjectWadCapacity; i++) {
        if (!gProjectWadList[i][0])
            continue;
        for (int j = i + 1; j < gProjectWadCapacity; j++) {
            if (strcasecmp(gProjectWadList[i], gProjectWadList[j]) == 0) {
                gProjectWadList[i][0] = 0;
                break;
            }
        }
    }
}

int AddWadToProject(const char* path, uint16_t openFlag)
{
    // Compaction has to come before an entry is chosen, because it moves paths and would make an
    // index or pointer taken earlier stale.
    CloseOrphanWadSlots();
    CompactProjectWadList();
    char* entry = nullptr;
    int index = ProjectIndexOf(path);
    if (index >= 0) {
        entry = gProjectWadList[index];
        // A file already in the project is opened afresh, so the slots holding its old stream and
        // directory are released first.
        for (int i = 1; i < WAD_SLOT_LIMIT; i++)
            if (gWadSlots[i].state != SLOT_FREE && gWadSlots[i].name == entry)
                ForgetSlot(&gWadSlots[i]);
    } else {
        entry = FindFreeProjectWadSlot();
        if (!entry)
            return 0;
        snprintf(entry, sizeof gProjectWadList[0], "%s", path);
    }
    int slot = OpenPwad(entry, 1, openFlag);
    if (slot <= 0) {
        // A path that cannot be opened does not stay in the project, even if it was listed before
        // the call.
        entry[0] = 0;
        return 0;
    }
    return slot;
}

void OpenProjectWads(uint16_t lastFlag)
{
    // The last filled entry is found first because it alone gets lastFlag. With entries 0 and 2
    // filled, 0 is opened with flag 0 and 2 with lastFlag; an empty list leaves last at -1 and
    // opens nothing.
    int last = -1;
    for (int i = 0; i < gProjectWadCapacity; i++)
        if (gProjectWadList[i][0])
            last = i;
    for (int i = 0; i <= last; i++) {
        if (!gProjectWadList[i][0])
            continue;
        if (OpenPwad(gProjectWadList[i], 1, i == last ? lastFlag : 0) <= 0)
            gProjectWadList[i][0] = 0;
    }
}

// Closes in three depths: by default only the stream goes and the slot keeps its name and
// directory; forget also frees the directory and the slot; clearName, which counts only together
// with forget, blanks the path and calls the colormap hook.
void CloseWadByName(HWND owner, const char* path, int forget, int clearName)
{
    int slot = FindOpenWadByName(path);
    if (slot <= 0) {
        InfoBox(owner, "File %s not found to close", path);
        return;
    }
    WadSlot* s = &gWadSlots[slot];
    if (s->stream)
        fclose(s->stream);
    // Must be null before ForgetSlot runs, or the same stream would be closed twice.
    s->stream = nullptr;
    s->state = SLOT_CLOSED;
    if (!forget)
        return;
    char* name = s->name;
    ForgetSlot(s);
    if (!clearName)
        return;
    if (name)
        name[0] = 0;
    s->name = nullptr;
    if (gCoreHooks.removeFileColormaps)
        gCoreHooks.removeFileColormaps(slot);
}

// --- Close 1 File and Close All Files ---

// The project record goes to its file through the safe writer; the old
// file stays whole when the write fails.
static void WriteProjectFile(HWND owner)
{
    if (SavePrjFile() != 1)
        InfoBox(owner, "Save %s Status file open error?\n\nfile=%s\n\nCurrent dir=%s", "PRJ",
                gEditorSettings.projectFile, gProgramDir.c_str());
}

// The display colours follow a PWAD's PLAYPAL only with "Use PWAD Palette";
// when that palette goes with the file they must be rebuilt.
static int PaletteFromPwad()
{
    if (!gEditorSettings.usePwadPalette)
        return 0;
    WadEntry* playpal = FindLump(gMasterDir, "PLAYPAL", 0);
    return playpal && playpal->ownerSlot > 0;
}

int RemoveProjectFile(HWND owner, const char* path, uint16_t skipChoice, int resetView)
{
    double origin[2] = {gProject.viewOrigin[0], gProject.viewOrigin[1]};
    // Asked before CloseWads, since the answer is read from the master directory that is about to
    // be rebuilt.
    int rebuildColours = PaletteFromPwad();
    // A copy, because path may point into the project list, whose entries are blanked and shifted
    // below.
    std::string name = path ? path : "";
    // The directories go too: the master directory is built again without
    // the file, so no entry keeps pointing into it.
    CloseWads('A', 1, 0);
    int found = 0;
    for (int i = 0; i < gProjectWadCapacity; i++) {
        if (gProjectWadList[i][0] && strcasecmp(gProjectWadList[i], name.c_str()) == 0) {
            gProjectWadList[i][0] = 0;
            CompactProjectWadList();
            found = 1;
            // Compaction has pulled the next entry into this index, so it is looked at again. With
            // A, X, X the second X moves to index 1 and is removed on the repeat.
            --i;
        }
    }
    if (!found) {
        InfoBox(owner, "Reset File %s not found", name.c_str());
        return 0;
    }
    CloseOrphanWadSlots();
    CompactProjectWadList();
    ClearLevelList();
    gFirstRun = 0;
    gSkipLevelChoice = skipChoice;
    SetUpMainIwad(owner, 0);
    OpenProjectWads(0);
    // Entries that failed to open, or whose files own nothing in the master directory, are dropped
    // here so that the project file is written without them.
    CloseOrphanWadSlots();
    CompactProjectWadList();
    WriteProjectFile(owner);
    gProject.viewOrigin[0] = resetView ? kNoViewOrigin : origin[0];
    gProject.viewOrigin[1] = resetView ? kNoViewOrigin : origin[1];
    if (rebuildColours && gCoreHooks.rebuildDisplayColours)
        gCoreHooks.rebuildDisplayColours();
    return 1;
}

void ClearProjectFiles(HWND owner)
{
    int rebuildColours = PaletteFromPwad();
    CloseWads('A', 1, 0);
    for (int i = 0; i < gProjectWadCapacity; i++)
        memset(gProjectWadList[i], 0, sizeof gProjectWadList[i]);
    // The names pointed into the list just wiped; a null name keeps the slots from matching
    // whatever path is stored there next.
    for (int i = 1; i < WAD_SLOT_LIMIT; i++)
        gWadSlots[i].name = nullptr;
    WriteProjectFile(owner);
    ClearLevelList();
    gFirstRun = 0;
    gSkipLevelChoice = 0;
    SetUpMainIwad(owner, 0);
    gProject.viewOrigin[0] = gProject.viewOrigin[1] = kNoViewOrigin;
    if (rebuildColours && gCoreHooks.rebuildDisplayColours)
        gCoreHooks.rebuildDisplayColours();
}

// --- recent files and prefab slots ---

int AddRecentPwad(const char* path)
{
    // Copied first, as path may be a row of the very list being shifted.
    char copy[260];
    snprintf(copy, sizeof copy, "%s", path ? path : "");
    for (int i = 0; i < gRecentPwadCapacity; i++) {
        if (gRecentPwadList[i][0] && strcasecmp(gRecentPwadList[i], copy) == 0) {
            gRecentPwadList[i][0] = 0;
            break;
        }
    }
    int to = 0;
    for (int from = 0; from < gRecentPwadCapacity; from++) {
        if (!gRecentPwadList[from][0])
            continue;
        if (from != to)
            memcpy(gRecentPwadList[to], gRecentPwadList[from], sizeof gRecentPwadList[to]);
        ++to;
    }
    for (int i = to; i < gRecentPwadCapacity; i++)
        memset(gRecentPwadList[i], 0, sizeof gRecentPwadList[i]);
    // The list was packed first, so the oldest row falls off the end only when all rows are in
    // use. Adding b to A, B, C blanks B, packs to A, C and ends as b, A, C.
    memmove(gRecentPwadList[1], gRecentPwadList[0], sizeof gRecentPwadList[0] * (gRecentPwadCapacity - 1));
    memset(gRecentPwadList[0], 0, sizeof gRecentPwadList[0]);
    snprintf(gRecentPwadList[0], sizeof gRecentPwadList[0], "%s", copy);
    return 1;
}

void ClearRecentPwads() { memset(gRecentPwadList, 0, sizeof gRecentPwadList); }

int FindPrefabSlot(const char* path)
{
    // A null path is compared as empty text, which no filled slot equals, so it gives -1.
    for (int i = 0; i < gPrefabSlotCapacity; i++)
        if (gPrefabSlots[i][0] && strcasecmp(gPrefabSlots[i], path ? path : "") == 0)
            return i;
    return -1;
}

void ClearPrefabSlots() { memset(gPrefabSlots, 0, sizeof gPrefabSlots); }

// --- the "Wadlist" lines ---

// The first listed level that lies in slot, as text, or "EXTRA".
static std::string FirstLevelOfSlot(int slot)
{
    for (int i = 0; i < gLevelListCount; i++) {
        if (gLevelList[i].ownerSlot == slot) {
            return Name8(gLevelList[i].name);
        }
    }
    return "EXTRA";
}

std::vector<std::string> FormatWadlistLines()
{
    std::vector<std::string> lines;
    const char* iwad = gMasterDir->name ? gMasterDir->name : gMainIwadPath;
    // The padded count starts the line with a blank, which is how ParseWadlistLine tells this
    // heading from a file line.
    lines.push_back(FormatText("%6hd\tlevels\t%s\t%s", (short)gLevelListCount, " IWAD", iwad));
    for (int n = 0; n < gProjectWadCapacity; n++) {
        if (!gProjectWadList[n][0])
            continue;
        for (int i = 1; i < gWadSlotCount && i < WAD_SLOT_LIMIT; i++) {
            const WadSlot& s = gWadSlots[i];
            if (s.state == SLOT_FREE || !s.name || strcasecmp(s.name, gProjectWadList[n]) != 0)
                continue;
            // The line starts with the project list index, left-aligned, not with the slot number,
            // which follows "Patch". Index 2 with level MAP01 in slot 3 starts "2    MAP01", and
            // ParseWadlistLine reads 2 back from it.
            lines.push_back(FormatText("%-4d%6s\t%s%3d\t%s", n, FirstLevelOfSlot(i).c_str(), "Patch", i, s.name));
        }
    }
    return lines;
}

// Expects a line built by FormatWadlistLines and returns its project list index, or -1 for the
// IWAD heading and for null or empty text. atoi stops at the blank after the index.
int ParseWadlistLine(const char* line)
{
    if (!line || !line[0] || line[0] == ' ')
        return -1;
    return atoi(line);
}
