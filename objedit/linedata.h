// linedata.h - what the linedef dialog changes in the level: flags,
// types and arguments, sides made and deleted, textures, offsets and
// sectors of the side list.
#pragma once
#include <cstdint>

#include "core/memory.h"
#include "platform/wintypes.h"

// The flag state: bits 0 to 9 at their bit number, the Hexen activation
// radios (values 0 to 6) at 10 to 16, Monster+Player (bit 13) at 18 and
// Block ALL (bit 15) at 19.
struct FlagState {
    uint8_t on[20];
};
FlagState FlagStateOfFlags(uint16_t flags);
// Bits 0 to 9, the activation value (capped at 6) in bits 10 to 12 and,
// with the ZDoom Hexen option, bits 13 and 15.
uint16_t FlagsOfFlagState(const FlagState& state);
// Writes the bits whose state differs from the initial one to every
// linedef of the list; returns the count of linedefs changed.
int ApplyFlagState(const IndexNode* list, const FlagState& initial, const FlagState& state);
// Every linedef whose flags differ takes the value; returns the count.
int ApplyRawFlags(const IndexNode* list, uint16_t flags);

// The side list of side 1 or 2 of the work list (a new list).
IndexNode* BuildSideList(const IndexNode* work, int side);
// Gives the work linedefs that lack side 1 (side 1) or side 2 (side 2)
// that side, as the dialog's side tabs do; returns the sides made.
int AddMissingSides(const IndexNode* work, int side);
// Deletes side 1 or 2 of every work linedef that has it (the sidedef
// itself once no linedef uses it); returns the linedefs changed.
int DeleteLineDefSides(const IndexNode* work, int side);

// Marks the required but empty parts ("-") of one side (0 first, 1
// second) of a linedef with marker in names[0..2] (upper, normal, lower).
void MarkMissingTextures(uint32_t lineDef, int side, char names[3][9], const char* marker);

// Part 0 upper, 1 normal, 2 lower of every sidedef of the list whose name
// differs (8 characters); returns the count changed.
int SetSideTexture(const IndexNode* sides, int part, const char* name);
// Offsets of every sidedef of the list (each value counted apart).
int SetSideOffsets(const IndexNode* sides, int16_t x, int16_t y);
int SetSideSector(const IndexNode* sides, uint32_t sector);

// Type of every work linedef (counted per linedef that changed).
int SetLineDefsType(const IndexNode* work, uint32_t type);
// "Normal (no menu)": type, tag and arguments cleared.
int ClearLineDefsType(const IndexNode* work);
// Argument 0 (the tag, 16 bits) or 1 to 4 (bytes) of every work linedef.
int SetLineDefsArg(const IndexNode* work, int arg, int32_t value);
// A sub-menu choice: type, Hexen defaults into zero arguments, the lock of
// a locked door, the default flags high byte. Returns the changes.
struct TypeMenuEntry {
    uint32_t type;
    uint8_t args[5];
    uint8_t flagsHigh;
    uint16_t tagKind;
};
int ApplyTypeChoice(const IndexNode* work, const TypeMenuEntry& entry);
// The entries of the type sub-menu of a category header (at most 60).
enum { TYPE_MENU_MAX = 60 };
int CollectTypeMenu(uint32_t category, TypeMenuEntry* entries, const char** texts, int capacity);
// The category (its header number) whose menu lists the type, 0 for none.
uint32_t LineDefTypeCategory(uint32_t type);
