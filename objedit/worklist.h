// worklist.h - what the property editors and object commands share about
// their work list (objedit/objedit.h builds it): its length, and the
// counted writing of the fields they change.
#pragma once
#include <cstdint>

#include "core/memory.h"

// The number of nodes of a list.
int CountList(const IndexNode* list);

// Fields changed by the property editors and sector commands since the
// last reset; a command that changed nothing drops its undo snapshot.
extern int32_t gObjEditChanges;
// Sets *field to value when it differs, raising the level's change counter
// once; returns 1 when it changed.
int SetFieldI16(int16_t* field, int32_t value);
int SetFieldU16(uint16_t* field, uint32_t value);
int SetFieldU8(uint8_t* field, uint32_t value);
// The same for an 8-character name, compared case-sensitively (exact) or
// not (ignoreCase); the name is stored NUL-padded.
int SetFieldName8(char* field, const char* name, int ignoreCase);
// Clamps to the 16-bit signed range.
int16_t ClampI16(int32_t value);
