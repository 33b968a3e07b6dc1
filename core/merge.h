// merge.h - bringing a PWAD's directory into the master directory.
//
// Ordinary lumps are appended after everything there, so backward lookups
// find the file opened last; a level the master directory already holds has
// its group's entries pointed at the PWAD's lumps in place (the group's
// neighbours are never touched); new levels are appended as whole groups
// and listed. Namespace markers are normalised (F_START -> FF_START ...),
// and every problem of the file goes to the error log "VoskErrorLog", shown
// at the end under "List of WAD problems". Nothing is written past the
// master directory's capacity: what does not fit is counted and reported.
#pragma once
#include <cstdint>

// Merges the directory of the PWAD in slot (already read into its list).
// Levels of another format than the game's are counted in
// gOtherFormatLevelCount (core/iwad.h). warn enables the duplicate warnings; fileIsIwad: the file opened as a
// PWAD is really an IWAD and contributes no ordinary lumps. Returns the
// number of problems logged.
int MergePwadDirectory(int slot, uint16_t warn, int fileIsIwad);
