// findlist.h - the searches and replaces of Find/Change (F4): searching the
// level by a property into a find list grouped by the value found,
// replacing thing types, flats and wall textures, and moving sidedefs from
// one sector to another. The command with its prompts is the shell's
// (shell/findchange.h).
//
// DESIGN NOTES
// - The search itself (CollectFindLines) is a pure routine over gLevel;
//   BuildFindList adds the list window around it.
// - Lines are at most 63 characters and sorted in byte order, so each
//   group's "-----" line comes first and groups follow the text order of
//   their values.
// - The replace routines return the number of changes and leave the undo
//   snapshot and the messages to FindChange.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/memory.h"
#include "platform/wintypes.h"

// Search kinds: the find list record's kind (11 and 15 are none).
enum FindKind {
    FIND_LINE_TAGS = 0,
    FIND_LINE_TYPE = 1,
    FIND_LINE_ID = 2,
    FIND_SECTOR_TYPE = 3,
    FIND_SECTOR_TAGS = 4,
    FIND_SECTOR_LIGHTS = 5,
    FIND_CEILING_HEIGHTS = 6,
    FIND_FLOOR_HEIGHTS = 7,
    FIND_THING_TYPE = 8,
    FIND_THING_TID = 9,
    FIND_POLY_ID = 10,
    FIND_FLATS = 12,
    FIND_TEXTURES = 13,
    FIND_LINE_ARGS = 14,
    FIND_LINE_TID = 16,
    FIND_SCRIPTS = 17,
    FIND_KIND_COUNT = 18,
};

// The title of a kind's find list ("Find Sector Tags"); value picks the
// title of kinds 12 and 13 (the command id). Empty for no kind.
const char* FindListTitle(int kind, int32_t value);

// The sorted lines of a search over gLevel (group lines included). value is
// the value searched (0: all), or the command id for kinds 12 and 13; name
// the flat or texture name (kinds 12, 13); args the five argument values
// of kind 14. Returns the number of lines; -2 for an invalid kind.
int CollectFindLines(int kind, int32_t value, const char* name, const int32_t args[5], std::vector<std::string>* lines);

// Opens the find list of kind: -1 when that list is already open, 0 when
// nothing was found or the kind is invalid ("Invalid search type?"), else
// the number of lines.
int BuildFindList(HWND window, int32_t value, const char* name, const int32_t args[5], int kind);

// The header line of a find list: "%#05hd -----      %d".
std::string FindListHeader(int32_t value, int lines);

// "Replace Thing": every step-th thing of type find (step from percent)
// becomes type with; in thing mode with a selection only selected things.
int ReplaceThingTypes(uint16_t find, uint16_t with, int32_t percent);
// Replaces flats of sectors (command 329 both, 337 ceilings, 338 floors).
int ReplaceFlats(int id, const char* find, const char* with);
// Replaces wall textures (330 all, 331 upper, 332 middle, 333 lower).
int ReplaceWallTextures(int id, const char* find, const char* with);
// Gives the sides of the listed linedefs in sector from sector to.
int ChangeSideDefSectors(const IndexNode* first, uint32_t from, uint32_t to);
