// crashwad.h - the level written on the way out of a fatal error.
//
// DESIGN NOTES
// - The program may be ending because memory ran out: the writer takes no
//   heap block (the records go through one fixed buffer, the names into
//   fixed arrays, the bytes through plain file descriptors; BEHAVIOR is
//   read quietly through core/lumpread.h, which takes none either) and
//   shows no box.
// - The file holds the level without node data, as the ".BKP" backup
//   does: the marker, the five record lumps, empty SEGS, SSECTORS, NODES,
//   REJECT and BLOCKMAP and, for Hexen, BEHAVIOR (copied from the level's
//   file while that is open and holds one, else the empty one).
// - Whole or not at all: the bytes go to a hidden temporary file beside
//   the target (the names and the lock of common/tempfiles.h), synced, and
//   are renamed over it only when complete; an earlier file at the target
//   becomes its ".BAK" just before. A write that fails removes its
//   temporary file and leaves both as they were.
#pragma once

#include "core/objects.h"

// Writes level into path as described above. 1, or 0 with nothing changed.
int WriteCrashWad(const char* path, const ObjectSet* level);
