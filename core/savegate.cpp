// savegate.cpp - the save gate, the save target, the save lock.
#include "core/savegate.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/coresettings.h"
#include "core/crashwad.h"
#include "core/gamedefs.h"
#include "core/levelsave.h"
#include "core/savefile.h"
#include "core/projectwads.h"
#include "core/lumpexport.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "core/undo.h"
#include "core/wadchoosers.h"
#include "common/lockfile.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "common/programdir.h"

// Set to 1 by WaitForSaveLock when it succeeds and cleared by ReleaseSaveLock, so each success
// needs its release. WaitForSaveToFinish polls it, the backup branch of SaveLevelOrBackup gives up
// when it is set, and WriteCrashLevel sets it directly, without the file lock.
uint16_t gSaveInProgress = 0;
// ChooseSaveTarget returns a pointer to this buffer, so the next choice overwrites the path; copy
// it to keep it longer.
char gSaveTarget[260];

namespace {

constexpr int kStuckSeconds = 21;
// Eleven attempts have ten pauses of half a second between them, so the lock is given up after
// about 5 seconds.
constexpr int kLockAttempts = 11;
constexpr useconds_t kLockWaitMicros = 500000;

// Tells a lock really taken on the file from a save that runs without a lock file; only the first
// has something to unlock.
int gSaveLockHeld = 0;

void ShowCreatePwadRefusal(HWND owner, const char* line1, const char* line2)
{
    MessageWindow(owner, MSGW_INFO_CENTERED, "create PWAD", line1, line2, "",
                  "(see Edit menu - use List Files to see the files in use)", (const char*)nullptr);
}

// A count above 1 is what makes ChooseSaveTarget treat the slot's file as a group file.
int CountLevelsOfSlot(int16_t slot)
{
    int count = 0;
    for (int i = 0; i < gLevelListCount; i++)
        count += gLevelList[i].ownerSlot == slot;
    return count;
}

// Too few player or deathmatch starts, with "Check Player Starts" on: the
// "Not enough" question; Yes runs the starts and exits check, whose 0
// stops the save. 1 to go on.
int ConfirmEnoughStarts(HWND owner, const ObjectSet* level)
{
    int players = 0, deathmatch = 0;
    for (int32_t i = 0; i < level->thingCount; i++) {
        // An unknown thing type gives null and counts as KIND_NONE. Things are counted, not
        // distinct players: four starts of the same player kind make players 4.
        const ThingType* type = GetThingType(level->things[i].type);
        uint32_t kind = type ? type->kind : KIND_NONE;
        players += kind >= KIND_PLAYER1 && kind <= KIND_PLAYER8;
        deathmatch += kind == KIND_DEATHMATCH;
    }
    // Both counts must reach 4: 4 player starts with 3 deathmatch starts still bring up the
    // question.
    if (!gEditorSettings.checkPlayerStarts || (level->thingCount > 0 && players >= 4 && deathmatch >= 4))
        return 1;
    std::string line1 = FormatText("%d player starts found", players);
    std::string line2 = FormatText("%d deathmatch starts found", deathmatch);
    if (MessageWindow(owner, MSGW_QUESTION | MSGW_CENTER_LINES, "Not enough", line1.c_str(), line2.c_str(), "",
                      "Check for Player Starts&Exits?", "", "(to disable this msg change: F5-Check Player Start)",
                      (const char*)nullptr) != 1)
        return 1;
    // Without the hook there is no check to fail, so the save goes on.
    return !gSaveHooks.checkPlayerStartsAndExits || gSaveHooks.checkPlayerStartsAndExits(owner) != 0;
}

// The slot of the first listed level with this name. -1 means the name is not listed, which
// callers must keep apart from slot 0, a real owner.
int16_t LevelListOwner(const char* name)
{
    for (int i = 0; i < gLevelListCount; i++)
        if (LumpNamesEqual(gLevelList[i].name, name))
            return gLevelList[i].ownerSlot;
    return -1;
}

}  // namespace

void WaitForSaveToFinish()
{
    for (int waited = 0; gSaveInProgress; waited++) {
        // The loop sleeps a second per round, so the message comes after 21 seconds. It then
        // returns instead of blocking for good, and the flag stays as it was.
        if (waited >= kStuckSeconds) {
            ErrorBox(gMainWindow, "Stuck waiting for Save to finish?");
            return;
        }
        sleep(1);
    }
}

// Waits first for a save in this process, then for the lock on the file. On 1 the caller owns the
// save and must call ReleaseSaveLock; on 0 nothing is held and nothing needs releasing.
int WaitForSaveLock()
{
    gAutosaveMinuteCount = 0;
    WaitForSaveToFinish();
    // Without a lock file there is nothing another copy could hold.
    if (gLockFileHandle < 0) {
        gSaveInProgress = 1;
        return 1;
    }
    for (int attempt = 1; attempt <= kLockAttempts; attempt++) {
        if (LockAutosaveFile(1)) {
            gSaveLockHeld = 1;
            gSaveInProgress = 1;
            return 1;
        }
        if (attempt < kLockAttempts)
            usleep(kLockWaitMicros);
    }
    ErrorBox(gMainWindow, "Permanent LOCK active?");
    return 0;
}

// Fits both ways WaitForSaveLock succeeds: the file is unlocked only when it was locked, while the
// busy flag is cleared in either case.
void ReleaseSaveLock()
{
    if (gSaveLockHeld)
        LockAutosaveFile(2);
    gSaveLockHeld = 0;
    gSaveInProgress = 0;
}

int ConfirmPortLimits(HWND owner)
{
    // The limits themselves already ask: 32674 lines pass, 32675 do not; 32764 vertices pass,
    // 32765 do not. Expert mode skips the question whatever the counts.
    if (CoreExpertMode() || (gLevel.lineDefCount < 32675 && gLevel.sideDefCount < 32675 && gLevel.vertexCount < 32765))
        return 1;
    return ConfirmYesNo(owner, "Caution\n\nThis level exceeds the limits of most\nDOOM ports and will crash the "
                               "game\n\n(this message does not appear if F5 Expert set)\n\nContinue with Save?");
}

int ConfirmDoomFormatLimits(HWND owner, const ObjectSet* level, int skip)
{
    // The tests match the maxima in the message: 65534 sidedefs pass and 65535 ask, 32767 sectors
    // pass and 32768 ask. A non-zero skip goes on without looking at the counts.
    if (skip || (level->sideDefCount < 65535 && level->vertexCount < 65535 && level->sectorCount < 32768))
        return 1;
    return ConfirmYesNo(owner,
                        "The number of Sidedefs, Vertices or Sectors is too large\nto save using the DOOM format - "
                        "data will be LOST!\n%d sidedefs %d vertices %d sectors\n\n(max sidedefs=65534 ver =65534 "
                        "sectors=32767)\n\nContinue with Save Using Voskmar Extended Format?",
                        (int)level->sideDefCount, (int)level->vertexCount, (int)level->sectorCount);
}

// levelName is the name to save under, currentLevelName the one the master directory holds now;
// they differ only for a Save As. Owners and level counts decide whether the name is refused and
// which path is proposed, then the chosen path is checked for use. Null means refused, cancelled
// or empty, and the caller must not write.
char* ChooseSaveTarget(HWND owner, const char* levelName, const char* currentLevelName, int ask)
{
    WadEntry* marker = FindLump(gMasterDir, currentLevelName, 0);
    if (!marker) {
        ErrorBox(owner, "Level name %.8s not found in the open files\n\nNothing saved.", currentLevelName);
        return nullptr;
    }
    int16_t currentOwner = marker->ownerSlot;
    int16_t targetOwner = LevelListOwner(levelName);
    int levelsInFile = currentOwner > 0 ? CountLevelsOfSlot(currentOwner) : 0;
    int sameName = LumpNamesEqual(levelName, currentLevelName);
    // Refuses a new name that another level of the same group file already has: with MAP01 and
    // MAP02 both in slot 2, MAP01 cannot be saved as MAP02.
    if (!sameName && targetOwner == currentOwner && levelsInFile > 1) {
        ShowCreatePwadRefusal(owner, "This is in a PWAD with multiple Levels",
                              "Use F7 - Export tool to extract individual levels");
        return nullptr;
    }
    // A level from slot 2 cannot take a name listed for slot 3. A level from slot 0 passes, and so
    // does a name that is unlisted (-1) or owned by slot 0.
    if (targetOwner != currentOwner && currentOwner != 0 && targetOwner >= 1) {
        ShowCreatePwadRefusal(owner, "You have read a PWAD file that is already using the same Level name", "");
        return nullptr;
    }
    const char* currentPath = currentOwner > 0 && gWadSlots[currentOwner].name ? gWadSlots[currentOwner].name : "";
    std::string start = currentPath;
    // The level's own file is proposed only when the name stays and the file holds no other level,
    // or group save is on. Otherwise the proposal is a new file such as MAP01.wad; the %.8s stops
    // at 8 characters because a level name may have no terminator.
    if (currentOwner > 0 && sameName && (levelsInFile <= 1 || gEditorSettings.groupSave))
        snprintf(gSaveTarget, sizeof gSaveTarget, "%s", currentPath);
    else
        snprintf(gSaveTarget, sizeof gSaveTarget, "%.8s.wad", levelName);
    if (levelsInFile >= 2 && !CoreExpertMode())
        MessageWindow(owner, MSGW_INFO_CENTERED, "create PWAD", "This level is in the Group File", "", currentPath, "",
                      "Select Group Save in F5 Options", "to default to the same file name", "",
                      "(This msg is NOT displayed in Expert Mode)", (const char*)nullptr);
    if (ask && !SaveFileDialog(owner, "Save PWAD name", gSaveTarget, 259, 1712, 1, 0))
        return nullptr;
    if (!gSaveTarget[0])
        return nullptr;
    // A path other than the level's own file is refused on any non-zero answer. The level's own
    // file is expected to be in use, so there only -1 stops the save. For a level of slot 0 start
    // is empty, so its target always takes the first test.
    if (start != gSaveTarget) {
        if (IsFileInUse(gSaveTarget, 1, 1) != 0)
            return nullptr;
    } else if (IsFileInUse(gSaveTarget, 0, 0) == -1) {
        return nullptr;
    }
    gAutosaveMinuteCount = 0;
    return gSaveTarget;
}

// Returns the writer's result, 0 being success, or -1 when a check, the user or the lock stopped
// it first. The hooks and the starts question run before gLevelBusy is set, so their early returns
// have nothing to restore; each later return must put savedBusy back.
int SaveLevelChecked(HWND owner, ObjectSet* level, uint16_t saveCode, const char* lumpName)
{
    int savedBusy = gLevelBusy;
    if (gSaveHooks.deleteZeroLengthLines && !gSaveHooks.deleteZeroLengthLines(owner, level))
        return -1;
    // Nothing this hook returns is looked at, so it cannot stop the save, unlike the hook above
    // it.
    if (gSaveHooks.checkPlayer1Start)
        gSaveHooks.checkPlayer1Start(owner);
    if (!ConfirmEnoughStarts(owner, level))
        return -1;
    gLevelBusy = 1;
    WadEntry* marker = FindLump(gMasterDir, gProject.levelName, 0);
    if (!marker) {
        ErrorBox(owner, "Level name %.8s not found in the open files\n\nNothing saved.", gProject.levelName);
        gLevelBusy = savedBusy;
        return -1;
    }
    std::string oldFile = gWadSlots[marker->ownerSlot].name ? gWadSlots[marker->ownerSlot].name : "";
    // Replacing a lump must go into the level's own file, so these codes skip the dialog and turn
    // group save on while the target is chosen. Without that, a file with several levels would
    // yield a new MAP01.wad as target.
    int forceGroup = saveCode == SAVE_BEHAVIOR || saveCode == SAVE_REPLACE_LUMP || saveCode == SAVE_REPLACE_SCRIPT ||
                     saveCode == SAVE_REPLACE_LUMP_NOASK;
    uint8_t savedGroup = gEditorSettings.groupSave;
    if (forceGroup)
        gEditorSettings.groupSave = 1;
    char* target = ChooseSaveTarget(owner, gProject.levelName, gProject.levelName, forceGroup ? 0 : 1);
    // Restored before SaveLevel runs, so the writer sees the user's own setting and a cancelled
    // choice does not leave it changed.
    gEditorSettings.groupSave = savedGroup;
    int result = -1;
    // The lock is taken only once a target is settled, so it is not held while a dialog waits for
    // the user.
    if (target && WaitForSaveLock()) {
        result = SaveLevel(owner, level, target, oldFile.c_str(), saveCode, lumpName);
        ReleaseSaveLock();
    }
    gLevelBusy = savedBusy;
    return (int16_t)result;
}

// Save As: the checks, the new name, the target; the marker, the project
// and the level to edit take the new name, which goes back when the save
// fails. The writer's result, or -1 when it did not run.
static int SaveLevelRenamed(HWND owner, uint16_t code)
{
    if (gSaveHooks.deleteZeroLengthLines && !gSaveHooks.deleteZeroLengthLines(owner, &gLevel))
        return -1;
    if (!ConfirmPortLimits(owner))
        return -1;
    if (gSaveHooks.checkPlayerStartsAndExits && !gSaveHooks.checkPlayerStartsAndExits(owner))
        return -1;
    // Both arrays start zeroed, so copying 8 characters leaves a terminator even when the name
    // uses all 8.
    char oldName[9] = {}, newName[12] = {};
    memcpy(oldName, gProject.levelName, 8);
    memcpy(newName, oldName, 8);
    if (!gSaveHooks.askNewLevelName || !gSaveHooks.askNewLevelName(owner, newName) || !newName[0])
        return -1;
    WadEntry* marker = FindLump(gMasterDir, oldName, 0);
    if (!marker) {
        ErrorBox(owner, "Level name %.8s not found in the open files\n\nNothing saved.", oldName);
        return -1;
    }
    std::string oldFile = gWadSlots[marker->ownerSlot].name ? gWadSlots[marker->ownerSlot].name : "";
    char* target = ChooseSaveTarget(owner, newName, oldName, 1);
    if (!target)
        return -1;
    // Three places hold the level's name and must change together, or a later FindLump by
    // gProject.levelName would miss the marker. Each gets exactly 8 bytes, with no terminator
    // added.
    auto rename = [&](const char* name) {
        memcpy(marker->name, name, 8);
        memcpy(gProject.levelName, name, 8);
        memcpy(gLevelToEdit, name, 8);
    };
    // The new name is set only after the last refusal, so the returns above leave the names
    // untouched. The writer gets oldName as an argument.
    rename(newName);
    int result = -1;
    if (WaitForSaveLock()) {
        result = SaveLevel(owner, &gLevel, target, oldFile.c_str(), code, oldName);
        ReleaseSaveLock();
    }
    // result is still -1 when the lock was not obtained, so that case takes the old name back too.
    if (result != 0)
        rename(oldName);
    else
        EnterProgramDir();
    return result;
}

// Level saves give 7 for success and 0 for anything else; lump saves pass on the result of
// SaveFileAsLumpChecked. The final mask keeps 16 bits, so a -1 reaches the caller as 65535. An
// unknown code does nothing and gives 0.
int SaveByCode(HWND owner, uint16_t code, const char* lumpName, const char* fileName, int askFile)
{
    int savedBusy = gLevelBusy;
    gLevelBusy = 1;
    int result = 0;
    switch (code) {
    case SAVE_LEVEL:
    case SAVE_BUILD_NODES:
    case SAVE_NEW_REJECT:
        if (ConfirmPortLimits(owner) && SaveLevelChecked(owner, &gLevel, code, nullptr) == 0)
            result = 7;
        break;
    case SAVE_LEVEL_AS:
    case SAVE_BUILD_NODES_AS:
        if (SaveLevelRenamed(owner, code) == 0)
            result = 7;
        break;
    case SAVE_MAPINFO:
    case SAVE_MAPINFO + 1:
    case SAVE_MAPINFO + 2:
    case SAVE_MAPINFO + 3: {
        static const char* const kLumps[4] = {"MAPINFO", "SNDINFO", "SNDSEQ", "ANIMDEFS"};
        // The offset picks file, lump and dialog number together: SAVE_MAPINFO + 2 gives k = 2,
        // thus scriptFiles[4], "SNDSEQ" and 1716. kLumps must keep the order of the codes.
        int k = code - SAVE_MAPINFO;
        result =
            SaveFileAsLumpChecked(owner, gProject.scriptFiles[2 + k], kLumps[k], 1714 + k, SAVE_REPLACE_LUMP, askFile);
        break;
    }
    case SAVE_REPLACE_LUMP:
        result = SaveFileAsLumpChecked(owner, fileName, lumpName, 1707, SAVE_REPLACE_LUMP, askFile);
        break;
    case SAVE_REPLACE_SCRIPT:
        result = SaveFileAsLumpChecked(owner, gProject.scriptFiles[1], lumpName, 1705, SAVE_REPLACE_SCRIPT, askFile);
        break;
    case SAVE_REPLACE_ANY:
        result = SaveFileAsLumpChecked(owner, fileName, lumpName, 1701, SAVE_REPLACE_LUMP, askFile);
        break;
    case SAVE_REPLACE_LUMP_NOASK:
        // askFile is ignored here: 0 is passed whatever the caller gave.
        result = SaveFileAsLumpChecked(owner, fileName, lumpName, 1701, SAVE_REPLACE_LUMP_NOASK, 0);
        break;
    default: break;
    }
    gLevelBusy = savedBusy;
    return result & 0xFFFF;
}

void ReopenAfterSave(HWND owner)
{
    if (gCoreHooks.reopenAfterExternalRun)
        gCoreHooks.reopenAfterExternalRun(owner);
}

// --- backups ---

std::string BackupFileName(const char* levelFile) { return ReplaceFileExtension(levelFile, ".BKP"); }

namespace {

// Null when no level is open or its owner lies outside the slot table; the range test must come
// before the indexing. A slot without a name gives null as well, so callers test the result.
const char* LevelFilePath()
{
    const WadEntry* marker = gCurrentFile.entries;
    if (!marker || marker->ownerSlot < 0 || marker->ownerSlot >= WAD_SLOT_LIMIT)
        return nullptr;
    return gWadSlots[marker->ownerSlot].name;
}

}  // namespace

// Returns 0 when the backup was written and -1 otherwise, a declined question included. It takes
// no lock itself; SaveLevelOrBackup holds it around the call.
int WriteBackupWad(int ask, ObjectSet* level, const char* path)
{
    if (ask && !ConfirmYesNo(nullptr, "Save BKP file?\n\n%s", path))
        return -1;
    const char* levelFile = LevelFilePath();
    if (!levelFile || !gCurrentFile.entries || level->lineDefCount <= 0 || level->sideDefCount <= 0 ||
        level->sectorCount <= 0) {
        ErrorBox(nullptr, "Create a New File first, then make a backup");
        return -1;
    }
    if (!FindLump(gMasterDir, gProject.levelName, 0))
        return -1;
    int16_t slot = gCurrentFile.entries->ownerSlot;
    // With both counters at 0 the file already holds this level, so it is copied. Otherwise the
    // level is written from memory without nodes, and only then do its limits matter.
    int unchanged = level->changes == 0 && level->geometryChanges == 0;
    int ok;
    if (unchanged) {
        ok = CopyWadFileAsPwad(levelFile, path);
    } else {
        if (!CheckLevelLimits(nullptr, level))
            return -1;
        // The rest of the file is kept only for a PWAD slot with more entries than a single level
        // needs, and only with group save on.
        int groupSave = slot > 0 && gWadSlots[slot].entryCount > gLevelLumpCount && gEditorSettings.groupSave;
        ok = WriteLevelWithoutNodes(path, level, groupSave);
    }
    return ok ? 0 : -1;
}

// Mode 1 saves the level after asking for a name; any other mode writes the .BKP beside its file.
// The result stays -1 when no writer ran.
int SaveLevelOrBackup(HWND owner, int mode)
{
    int savedBusy = gLevelBusy;
    gLevelBusy = 1;
    int result = -1;
    if (mode == 1) {
        char* target = ChooseSaveTarget(owner, gProject.levelName, gProject.levelName, 1);
        if (target && WaitForSaveLock()) {
            result = SaveLevel(owner, &gLevel, target, ". . .", SAVE_LEVEL, gProject.levelName);
            ReleaseSaveLock();
        }
    } else if (!gSaveInProgress && LevelFilePath()) {
        std::string name = BackupFileName(LevelFilePath());
        gAutosaveCount++;
        if (WaitForSaveLock()) {
            result = WriteBackupWad(1, &gLevel, name.c_str());
            ReleaseSaveLock();
        }
        if (gCoreHooks.refreshStatusBar)
            gCoreHooks.refreshStatusBar();  // the title counts the backups: " (bkp%d)"
    }
    gLevelBusy = savedBusy;
    return result;
}

// The level's records: gLevel's, or those of the level a stand-in set has
// stepped in for.
static const ObjectSet* LevelRecords() { return gLevelSetAside ? gLevelSetAside : &gLevel; }

// The level a fatal error keeps: the level itself or, while its records
// are in the middle of a change (half grown, half pasted, half swapped),
// the last undo step, the state Undo would bring back; null when there is
// none. Commands that only hold the level busy leave it whole, and so does
// a stand-in set, which nothing of the level's changes.
static const ObjectSet* LevelToKeep()
{
    if (!gLevelRecordsChanging || gLevelSetAside)
        return LevelRecords();
    // A gUndoTop below 0 means an empty stack. A step without vertexes cannot be written as a
    // level, so it counts as none.
    const ObjectSet* step = gUndoTop >= 0 ? &gUndoStack[gUndoTop] : nullptr;
    return step && step->vertexes ? step : nullptr;
}

// A level with something made that its file does not hold (it changed, or
// the file went away). The node counter alone marks only the nodes due
// (OnlyNodesDue): the file holds that level.
static int NeedsKeeping(const ObjectSet* level)
{
    // Needs at least one line, side and sector; an empty or half-made level is not worth a file.
    if (!level->lineDefs || level->lineDefCount <= 0 || level->sideDefCount <= 0 || level->sectorCount <= 0)
        return 0;
    const char* file = LevelFilePath();
    // The null test must come before access. A file that can no longer be read counts as gone, so
    // even an unchanged level is kept.
    return level->changes != 0 || !file || access(file, R_OK) != 0;
}

// The level written as CRASH.WAD when it needs keeping; the line saying
// where it went, or why not, or "" when nothing needed keeping.
static const char* WriteCrashLevel()
{
    // Static because the caller receives a pointer to it; the next call overwrites the text.
    static char line[PATH_MAX + 128];
    const ObjectSet* current = LevelRecords();
    const ObjectSet* level = LevelToKeep();
    // The current records and the undo step are judged apart. With 3 changes in the current level
    // but none in the step and a readable file, writing the step would save nothing new, and the
    // message below says so.
    int stepNeedsKeeping = level && level != current && NeedsKeeping(level);
    if (!NeedsKeeping(current) && !stepNeedsKeeping)
        return "";
    if (!level)
        return "The level was in the middle of a change and was not saved as CRASH.WAD.";
    if (level != current && !stepNeedsKeeping)
        return "The level was in the middle of a change and was not saved as CRASH.WAD: its last undo step is "
               "the level as its file has it.";
    const char* what = level != current ? "The level was in the middle of a change: its last undo step" : "The level";
    // The failure text is set up first, so a level over the limits and a failure in both folders
    // return it without further work.
    snprintf(line, sizeof line, "%s could not be saved as CRASH.WAD.", what);
    if (!CheckLevelLimits(nullptr, level))
        return line;
    // Set directly instead of through WaitForSaveLock, which could wait for many seconds and put
    // up message boxes.
    gSaveInProgress = 1;
    // The program's folder, else the user's.
    for (const char* folder : {gProgramDir.c_str(), (const char*)getenv("HOME")}) {
        char path[PATH_MAX];
        size_t n = folder ? strlen(folder) : 0;
        // Skips an unset HOME, an empty folder and a path that would be cut short: snprintf
        // returns the length it needed, so a value of sizeof path or more means truncation. The
        // slash is added only when missing, so /home/u and /home/u/ give the same file.
        if (n == 0 ||
            snprintf(path, sizeof path, "%s%sCRASH.WAD", folder, folder[n - 1] == '/' ? "" : "/") >= (int)sizeof path)
            continue;
        // The first folder that takes the file ends the loop; a failure moves on to HOME.
        if (WriteCrashWad(path, level)) {
            snprintf(line, sizeof line, "%s was saved as %s", what, path);
            break;
        }
    }
    gSaveInProgress = 0;
    return line;
}

const char* KeepLevelAfterFatalError()
{
    // Memory may have run out: the lines and the paths take no heap block.
    static char lines[PATH_MAX * 2 + 192];
    const char* kept = WriteCrashLevel();
    // Without an earlier save in this run there is nothing to add, and the text, possibly empty,
    // goes back as it is.
    if (!gLastSave.path[0])
        return kept;
    // The line break is added only when a crash line precedes it, so the save line never starts
    // with an empty one.
    snprintf(lines, sizeof lines, "%s%sThe last save wrote %s to %s.", kept, kept[0] ? "\n" : "", gLastSave.levelName,
             gLastSave.path);
    return lines;
}
