// lumps.h - finding lumps by name and recognising level names.
//
// Lumps are found by their 8-character name in a slot's entry list, as a
// rule in the master directory. Names compare over at most 8 characters,
// case-insensitively, stopping at a NUL. The usual lookup runs backwards so
// that the file opened last wins. Every lookup that finds an entry makes
// sure the owner's file is open (a SLOT_CLOSED owner is reopened "r+b"), so
// the caller can seek in gWadSlots[entry->ownerSlot].stream at once.
// Lookups with fatal set end the program when nothing is found (" Internal
// Damaged %s file %s not found"); callers that can refuse pass 0.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/utils.h"
#include "core/wad.h"

// Level lump numbers returned by IsLevelLumpName.
enum : int {
    LUMP_LEVEL_MARKER = -1,
    LUMP_THINGS = 1,
    LUMP_LINEDEFS,
    LUMP_SIDEDEFS,
    LUMP_VERTEXES,
    LUMP_SEGS,
    LUMP_SSECTORS,
    LUMP_NODES,
    LUMP_SECTORS,
    LUMP_REJECT,
    LUMP_BLOCKMAP,
    LUMP_BEHAVIOR,
    LUMP_GL,
};

// 1 when the two names are equal over at most 8 characters, ignoring case.
// Called for every entry of every directory search: a plain ASCII compare,
// inline, that stops at the first differing letter.
inline int LumpNamesEqual(const char* a, const char* b)
{
    for (int i = 0; i < 8; i++) {
        const unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
        if (x != y && ((x | 0x20) != (y | 0x20) || (x | 0x20) < 'a' || (x | 0x20) > 'z'))
            return 0;
        if (!x)
            return 1;
    }
    return 1;
}

// The name of an 8-byte field up to its first NUL (at most 8 characters).
std::string Name8(const char field[8]);

WadEntry* FindLump(WadSlot* slot, const char* name, int fatal);
// As FindLump; when format is given it receives LevelLumpCount of the
// entry found and count its group count.
WadEntry* FindLumpWithLevelCount(WadSlot* slot, const char* name, int fatal, int* format, int* count);
// As FindLump, passing over entries marked ENTRY_MARK_SKIP.
WadEntry* FindLumpSkipFlagged(WadSlot* slot, const char* name, int fatal);
// The entry of the first name-index record (core/namelists.h) of that
// name, or null (also when the index is empty or points outside the slot).
WadEntry* LookupNameIndex(WadSlot* slot, const char* name);
// LookupNameIndex first, then the backward search.
WadEntry* FindLumpUsingNameIndex(WadSlot* slot, const char* name, int fatal);
// Forward search from the slot's first entry (on gCurrentFile: the level).
WadEntry* FindLumpForward(WadSlot* slot, const char* name, int fatal);
// Backward search preferring an entry of the given kind (see lumps.cpp).
WadEntry* FindLumpOfKind(WadSlot* slot, const char* name, uint16_t mark, uint16_t kind);
// The entry at index when 0 <= index < entryCount and its name matches.
WadEntry* GetLumpAtIndex(WadSlot* slot, const char* name, int32_t index, int fatal, int* format, int* count);
// Forward search of a plain array; null for a null array or count < 1.
WadEntry* FindEntryInArray(WadEntry* entries, int32_t count, const char* name);
// Reads the IWAD's own directory from slot 0's file and returns a static
// record of the first lump of that name whose bytes lie inside the file
// (never a PWAD replacement), or null.
WadDiskEntry* FindLumpInMainFile(const char* name, int fatal);
// Opens path "rb" and finds the name in its directory. status: -2 cannot be
// opened, -1 not a PWAD (or a damaged header), 0 not found, 1 found.
// Returns a static record or null; the entry is not judged, so it tells
// only that the name is there.
WadDiskEntry* FindLumpInPwadFile(const char* path, const char* name, int* status);
// ReadWadDirectory (core/wadread.h) for callers that look up names only:
// 1 with the header and the records when the header and the directory lie
// inside the file, else 0 with entries empty. The entries are not judged:
// a reader of their bytes uses WadDirectory and EntryInside instead.
int ReadDirectoryNames(FILE* stream, WadHeader* header, std::vector<WadDiskEntry>& entries);
// Reads the directory of an open WAD stream and finds the level (index -1:
// by name; else the marker at that index). 2 Hexen-format group (BEHAVIOR
// before the next THINGS or foreign lump), 1 Doom format, 0 not found or
// the group does not begin THINGS, LINEDEFS, SIDEDEFS, VERTEXES.
int FindLevelInWadFile(FILE* stream, const char* levelName, int32_t index);

// Level lump number 1-12 (THINGS .. BEHAVIOR, 12 any "GL_" name), -1 for a
// level marker (ExMy, MAPxx), 0 for anything else.
int IsLevelLumpName(const char* name);
// 1 for ExMy, 2 for MAPxx (episode 1), 0 otherwise; case-sensitive.
int ParseLevelName(const char* name, int* episode, int* map);
// 1 when name is neither a level lump name nor TEXTURE1, TEXTURE2, PNAMES.
int IsOrdinaryLumpName(const char* name);
// For a lump of sourceType "WAD" (exactly): 1 when the 8-character name is
// TEXTURE1, TEXTURE2 or PNAMES (any case), *kind then 14, 15 or 13 (the lump
// kinds); 0 otherwise. *kind is 0 unless matched.
int IsTextureOrPnamesName(const char* name, const char* sourceType, int32_t* kind);
// Writes the default script lump name "SCRIPTS" into name (9 bytes).
void SetScriptsName(int unused, char* name);
// Format of the level group starting at marker (entry markerIndex of a list
// of totalCount entries): 0 not a level, 1 Doom, 2 Hexen (holds BEHAVIOR);
// *count receives the group's entry count, marker included. marker points
// into that list.
int LevelLumpCount(const WadEntry* marker, int32_t markerIndex, int32_t totalCount, int* count);
// The entries that belong to the level at markerIndex of the slot's list:
// its counted group and a level SCRIPTS entry right after it (at least 1).
int32_t LevelGroupExtent(const WadSlot* slot, int32_t markerIndex);
