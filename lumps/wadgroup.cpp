// wadgroup.cpp - Group and Ungroup of the loaded PWADs.
#include "lumps/wadgroup.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <unordered_set>
#include <vector>

#include "common/messages.h"
#include "common/msgdialog.h"
#include "common/progress.h"
#include "core/coresettings.h"
#include "core/iwad.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "core/wadchoosers.h"
#include "lumps/wadbuild.h"

// Copies lumps of the loaded PWADs into one new PWAD, either merged by Group or cut down to the
// levels or the other data by Ungroup. A command puts its questions and asks for a path, then its
// Write function walks the directories of the slots that OwningSlots names and feeds a WadOutput.
// The master directory settles which version of a lump counts, while level data is read from the
// slot's own stream. Trouble is recorded in out.failed, which stops the loops, and Finish then
// closes the progress window and gives the result.
char gSaveDialogPath[260];

// The PWAD slots that own master-directory entries, in the order of their
// first entry, and the sum of the sizes those slots own.
static std::vector<int> OwningSlots(int64_t* total)
{
    // The slots keep the order in which they first turn up in the master directory: owners 3, 1,
    // 3, 2 give 3, 1, 2. A PWAD that owns no master entry, because other files replace all it has,
    // is not visited by either command.
    std::vector<int> slots;
    std::vector<char> seen(WAD_SLOT_LIMIT, 0);
    *total = 0;
    for (int32_t i = 0; i < gMasterDirUsed; i++) {
        const WadEntry* e = &gMasterDir->entries[i];
        int s = e->ownerSlot;
        // Owners of 0 and below are passed over, which keeps the main game file out. The range
        // tests have to come before gWadSlots and seen are indexed with s.
        if (s <= 0 || s >= WAD_SLOT_LIMIT || gWadSlots[s].state == SLOT_FREE)
            continue;
        *total += e->size > 0 ? e->size : 0;
        if (!seen[s]) {
            seen[s] = 1;
            slots.push_back(s);
        }
    }
    return slots;
}

// Lists the flat markers of a copied file: every F_START, one F_END, and an
// empty F_END after the first FF_END when none was listed yet.
struct FlatMarkers {
    // One FlatMarkers serves a whole run, so the flag holds across files. For F_START, FLOOR,
    // FF_END, F_END, After adds an F_END right behind FF_END, and End then drops the file's own
    // F_END.
    int endListed = 0;
    void Start(WadOutput* out, const char* name) { AddEmptyOutputEntry(out, name); }
    void End(WadOutput* out, const char* name)
    {
        if (!endListed)
            AddEmptyOutputEntry(out, name);
        endListed = 1;
    }
    void After(WadOutput* out, const char name[8])
    {
        if (LumpNameBegins(name, "FF_END") && !endListed) {
            AddEmptyOutputEntry(out, "F_END");
            endListed = 1;
        }
    }
};

// A flat start or end marker: 1 start, 2 end, 0 neither.
static int FlatMarkerKind(const char name[8])
{
    // FF_START and FF_END match neither prefix, as their second letter differs, so they are copied
    // like ordinary lumps.
    return LumpNameBegins(name, "F_START") ? 1 : LumpNameBegins(name, "F_END") ? 2 : 0;
}

// The entries of the group at index: a level's marker and lumps, or 1.
static int32_t GroupCount(const WadSlot* slot, int32_t index, int* isLevel)
{
    int count = 1;
    *isLevel = LevelLumpCount(&slot->entries[index], index, slot->entryCount, &count) != 0;
    // The result must be at least 1 here, since the callers step forward by it and would loop
    // forever on 0.
    if (!*isLevel || count < 1)
        count = 1;
    // Cut to the entries that are left, so that callers can read up to index + count - 1: at index
    // 15 of 20 entries, a count of 11 becomes 5.
    return count > slot->entryCount - index ? slot->entryCount - index : count;
}

static int Finish(WadOutput* out)
{
    // The window is closed before the output is finished, on success and on failure alike.
    ShowProgress(CoreMainWindow(), "", PROGRESS_CLOSE, 0);
    return FinishWadOutput(out);
}

int WriteGroupedPwad(const char* path, int includeAll)
{
    int64_t total;
    std::vector<int> slots = OwningSlots(&total);
    WadOutput out;
    // The progress window is not open yet, so a failure here can return without going through
    // Finish.
    if (!BeginWadOutput(&out, path, "PWAD"))
        return 0;
    // Progress is counted in 32 bits, so a larger total is shown as INT32_MAX. This affects the
    // display, not what is written.
    int32_t shownTotal = (int32_t)(total > INT32_MAX ? INT32_MAX : total);
    ShowProgress(CoreMainWindow(), FormatText("Grouping PWAD %44s", path).c_str(), PROGRESS_OPEN, shownTotal);
    std::unordered_set<int32_t> written;
    FlatMarkers markers;
    for (int s : slots) {
        const WadSlot* slot = &gWadSlots[s];
        FILE* own = SlotStream(s);
        if (!own) {
            // Marked as failed rather than returned from, so that Finish still closes the progress
            // window and the old file at path is kept.
            out.failed = 1;
            break;
        }
        // The loop has no step of its own: a level moves i by its whole count, another entry by 1.
        for (int32_t i = 0; i < slot->entryCount && !out.failed;) {
            const WadEntry* e = &slot->entries[i];
            // As a signed char a first byte of 128 or more is negative, so this skips empty names,
            // names starting with a control character and names with the top bit set.
            if ((signed char)e->name[0] < 32) {
                i++;
                continue;
            }
            int isLevel;
            int32_t count = GroupCount(slot, i, &isLevel);
            if (isLevel) {
                // A level: copied whole from its own file.
                for (int32_t k = i; k < i + count && !out.failed; k++) {
                    const WadEntry* l = &slot->entries[k];
                    // A flat marker that falls within the counted entries is written with size 0,
                    // whatever its directory entry says.
                    CopyLumpToOutput(&out, own, l->offset, FlatMarkerKind(l->name) ? 0 : l->size,
                                     Name8(l->name).c_str());
                }
                i += count;
                continue;
            }
            i++;
            // This test stands below the level branch, so levels are written whether or not
            // includeAll is set.
            if (!includeAll)
                continue;
            int marker = FlatMarkerKind(e->name);
            if (marker == 1)
                markers.Start(&out, Name8(e->name).c_str());
            else if (marker == 2)
                markers.End(&out, Name8(e->name).c_str());
            else {
                const std::string name = Name8(e->name);
                // The winning version may belong to another slot. If slots 1 and 2 both hold
                // DSPISTOL, the turn of slot 1 writes the winner and the turn of slot 2 finds its
                // master index already in written and moves on.
                WadEntry* master = FindLumpWithLevelCount(gMasterDir, name.c_str(), 0, nullptr, nullptr);
                if (!master || !written.insert((int32_t)(master - gMasterDir->entries)).second)
                    continue;
                CopyEntryToOutput(&out, master, name.c_str());
                markers.After(&out, e->name);
            }
            StepProgress(CoreMainWindow(), out.position, shownTotal);
        }
    }
    return Finish(&out);
}

int WriteUngroupedPwad(const char* path, int nonLevelOnly)
{
    int64_t total;
    std::vector<int> slots = OwningSlots(&total);
    WadOutput out;
    if (!BeginWadOutput(&out, path, "PWAD"))
        return 0;
    int32_t shownTotal = (int32_t)(total > INT32_MAX ? INT32_MAX : total);
    ShowProgress(CoreMainWindow(), FormatText("Ungrouping PWAD %44s", path).c_str(), PROGRESS_OPEN, shownTotal);
    FlatMarkers markers;
    for (int s : slots) {
        const WadSlot* slot = &gWadSlots[s];
        FILE* own = SlotStream(s);
        if (!own) {
            out.failed = 1;
            break;
        }
        for (int32_t i = 0; i < slot->entryCount && !out.failed;) {
            const WadEntry* e = &slot->entries[i];
            int marker = FlatMarkerKind(e->name);
            if ((signed char)e->name[0] < 32) {
                i++;
                continue;
            }
            // Markers are exempt from the ownership test: several files can hold an F_START, but a
            // lookup by name gives a single owner, and the other files would lose theirs.
            if (!marker) {
                // Another file's version wins: not this file's to give.
                WadEntry* master = FindLumpWithLevelCount(gMasterDir, Name8(e->name).c_str(), 0, nullptr, nullptr);
                if (master && master->ownerSlot != s) {
                    i++;
                    continue;
                }
            }
            int isLevel;
            int32_t count = GroupCount(slot, i, &isLevel);
            // Both sides are 0 or 1. With nonLevelOnly 1 a level gives 1 != 0 and is skipped
            // whole; with nonLevelOnly 0 an ordinary lump gives 0 != 1 and is skipped.
            if (isLevel != !nonLevelOnly) {
                i += count;
                continue;
            }
            if (marker == 1)
                markers.Start(&out, Name8(e->name).c_str());
            else if (marker == 2)
                markers.End(&out, Name8(e->name).c_str());
            else {
                for (int32_t k = i; k < i + count && !out.failed; k++) {
                    const WadEntry* l = &slot->entries[k];
                    CopyLumpToOutput(&out, own, l->offset, l->size, Name8(l->name).c_str());
                }
                markers.After(&out, e->name);
            }
            i += count;
            StepProgress(CoreMainWindow(), out.position, shownTotal);
        }
    }
    // Taken before Finish, so that the answer does not depend on what finishing does to the
    // directory. An empty result still counts as written: the user is told and the return value is
    // 1.
    int empty = out.directory.empty();
    if (!Finish(&out))
        return 0;
    if (empty)
        ErrorBox(CoreMainWindow(), "Ungroup file created is invalid\n\nThere was no data found for the option");
    return 1;
}

// --- the commands ---

static int LoadedPwadCount()
{
    int n = 0;
    // Starts at 1, as the main game file does not count as a PWAD.
    for (int i = 1; i < gWadSlotCount && i < WAD_SLOT_LIMIT; i++)
        n += gWadSlots[i].state != SLOT_FREE;
    return n;
}

// Both commands call this before they put a question or open an output, so a refusal leaves the
// disk untouched.
static int CanRegroup(HWND owner, const char* verb, const char* cancelled)
{
    if (!LoadedPwadCount()) {
        MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, "No PWADs", "You have not read any",
                      FormatText("PWAD files to %s!", verb).c_str(), (const char*)nullptr);
        return 0;
    }
    if (gOtherFormatLevelCount > 0) {
        ErrorBox(owner, "Levels from another game found\n\n%s", cancelled);
        return 0;
    }
    return 1;
}

int GroupPwads(HWND owner, char* path, int pathSize)
{
    if (!CanRegroup(owner, "group", "      !!! Group Cancelled !!!"))
        return 0;
    int includeAll =
        MessageWindow(owner, MSGW_QUESTION | MSGW_CENTER_LINES, "Include ALL", "Reply Y to include all Levels and data",
                      "(e.g., extra textures, sounds and sprites)", "", "This is for ALL files you have loaded", "",
                      "Include non-level data?", (const char*)nullptr) == 1;
    char chosen[256] = "";
    // A cancelled dialog, an empty name and a file in use all end the command with 0, before an
    // output is begun.
    if (!SaveFileDialog(owner, "Grouped PWAD", chosen, 256, 1712, 1, 0) || !chosen[0] || IsFileInUse(chosen, 1, 0))
        return 0;
    if (!WriteGroupedPwad(chosen, includeAll))
        return 0;
    if (MessageWindow(owner, MSGW_QUESTION | MSGW_CENTER_LINES, "Reload", "Reload Group file ?",
                      (const char*)nullptr) != 1)
        return 1;
    // path is filled in just for the result 2, and is cut short if the name does not fit in
    // pathSize.
    snprintf(path, (size_t)pathSize, "%s", chosen);
    return 2;
}

void UngroupPwads(HWND owner)
{
    if (!CanRegroup(owner, "ungroup", "   !!! UnGroup Cancelled !!!"))
        return;
    int nonLevelOnly =
        MessageWindow(owner, MSGW_QUESTION | MSGW_CENTER_LINES, "Ungroup", "Reply Y to include only non-level data",
                      "(e.g., extra textures, sounds, etc)", "", "Reply N to include only Levels (maps)", "",
                      "This is for ALL files you have loaded", "", "Include only non-level data?",
                      (const char*)nullptr) == 1;
    char chosen[260];
    // The dialog works on a copy that starts as the remembered path. Cancelling empties the copy,
    // and since it is stored back before the test, the remembered path is emptied too.
    snprintf(chosen, sizeof chosen, "%s", gSaveDialogPath);
    if (!SaveFileDialog(owner, "UnGrouped PWAD", chosen, 256, 1712, 1, 0))
        chosen[0] = 0;
    snprintf(gSaveDialogPath, sizeof gSaveDialogPath, "%s", chosen);
    if (!chosen[0] || IsFileInUse(chosen, 1, 0))
        return;
    WriteUngroupedPwad(chosen, nonLevelOnly);
}
