// levelreader.h - reading one level into an object set.
//
// ReadLevel finds the level's marker in the master directory, makes
// gCurrentFile the level's file (its entries start at the marker and its
// entryCount is the level's group, so the lump lookups stay inside the
// level), converts the disk records of the level's format, keeps only the
// vertexes that linedefs use, repairs bad references after asking the user
// once per kind, adapts a level of the other format to the project's,
// records the sizes of the node data and marks the nodes due when the
// level's node lumps do not fit it.
//
// DESIGN NOTES
// - The level is read into a set of its own and handed over only when it
//   is complete: a refused level leaves `level` and gCurrentFile as they
//   were, so the editor goes on with what it had.
// - After a successful read every linedef's vertexes are below vertexCount,
//   its front side is below sideDefCount, its back side is below it or
//   LINE_SIDE_NONE, and every sidedef's sector is below sectorCount.
// - Whether the nodes are due is the file's to say, whatever read the
//   level (an open, the reopen after a save, a test run or a tool, a
//   reload): node lumps that hold no nodes that fit it (missing, empty, cut
//   short, or a number in them outside the level; core/nodelumps.h, which
//   takes ZDoom's extended and compressed nodes as nodes too) raise the
//   node counter ("Node=YES"), so the next save offers the build. A project
//   that leaves the nodes out ("-0- NODES") is not asked to build them, nor
//   is a level without lines.
#pragma once
#include <cstdint>

#include "core/objects.h"
#include "platform/wintypes.h"

// Reads levelName into level (normally gLevel). newLevel non-zero makes an
// empty level under an existing level name. Returns 1, or 0 when the level
// is missing, damaged or the user chose to stop (already reported).
int ReadLevel(HWND owner, ObjectSet* level, const char* levelName, int newLevel);
// Makes gCurrentFile the file of levelName as a read does, without reading
// the level: for a level kept in memory while the files were opened again.
// Returns 1, or 0 when the level is no longer there (reported).
int ReenterLevelFile(HWND owner, const char* levelName);
