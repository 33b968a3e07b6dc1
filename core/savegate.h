// savegate.h - whether and where a level is saved, the save lock, and the
// quick copies (".BKP" backup, autosave, "CRASH.WAD").
//
// DESIGN NOTES
// - gSaveInProgress is set while a save or backup writes; operations that
//   change the level's arrays wait for it (WaitForSaveToFinish).
// - The save lock (one byte of VOSK.LOK) is held from WaitForSaveLock to
//   ReleaseSaveLock, through the whole write; a save is refused while
//   another copy of the editor holds it.
// - The old file is never moved aside before a save: the writer reads it
//   where it is and replaces it only with a complete new file (see
//   core/levelsave.h); the ".BAK" is a copy made just before that.
// - Backups and the crash save never touch the level's file, its counters
//   or the open-file table, and are written whole or not at all; neither
//   needs the level's file (a file gone away leaves them the level from
//   memory).
#pragma once
#include <cstdint>
#include <string>

#include "core/objects.h"
#include "platform/wintypes.h"

extern uint16_t gSaveInProgress;
extern char gSaveTarget[260];  // the target chosen by ChooseSaveTarget

// The save gate: checks, target, lock, SaveLevel. Returns the writer's
// result (0 saved), or -1 when the save did not run.
int SaveLevelChecked(HWND owner, ObjectSet* level, uint16_t saveCode, const char* lumpName);
// F2 and its family: 7 when something was saved, else 0.
int SaveByCode(HWND owner, uint16_t code, const char* lumpName, const char* fileName, int askFile);
// The target path (gSaveTarget) or null after a refusal or Cancel.
char* ChooseSaveTarget(HWND owner, const char* levelName, const char* currentLevelName, int ask);
// Waits for a running save (at most 21 s), then takes the save lock,
// trying for 5 s. 1 with the lock held (or no lock file to hold), 0 after
// "Permanent LOCK active?" when another copy holds it.
int WaitForSaveLock();
void ReleaseSaveLock();
void WaitForSaveToFinish();
// 1 to go on; the questions about the engines' limits.
int ConfirmPortLimits(HWND owner);
int ConfirmDoomFormatLimits(HWND owner, const ObjectSet* level, int skip);

// The backup file name of a level file: its file name's extension
// replaced by ".BKP".
std::string BackupFileName(const char* levelFile);
// The files and the level opened again after a save that wrote the level's
// file (a level the save left without the nodes it needs reads back marked
// for a node build, as any level whose file has none that fit).
void ReopenAfterSave(HWND owner);
// Mode 1: the plain save at exit; mode 0: the ".BKP" backup (Ctrl+F2 and
// the autosave). 0 written, -1 not.
int SaveLevelOrBackup(HWND owner, int mode);
// Writes the level without node data to path (the level's file copied when
// unchanged). ask: "Save BKP file?" first. 0 written, -1 not.
int WriteBackupWad(int ask, ObjectSet* level, const char* path);
// What a fatal error does with the level before its message, without a
// question (core/crashwad.h): an open level that changed, or whose file
// went away, is written without node data as "CRASH.WAD" into the program
// folder, else the home folder (an earlier CRASH.WAD kept as CRASH.BAK).
// A level whose records are in the middle of a change
// (gLevelRecordsChanging) may be half made: its last undo step is written
// instead, or nothing when there is none or it holds nothing new.
// Returns the line the message adds (where the level went, or that it was
// not written; a static text), "" when nothing needed keeping; after a save
// completed in this run, a line naming its level and file follows.
const char* KeepLevelAfterFatalError();
