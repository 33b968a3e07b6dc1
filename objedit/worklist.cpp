// worklist.cpp - work lists and counted field changes of the editors.
#include "objedit/worklist.h"

#include <cstring>
#include <strings.h>

#include "core/objects.h"
#include "core/wad.h"

// Writes fields only when the stored value would really differ, and counts each such write both
// here and in the level's change counter. Commands can compare the count to learn whether they did
// anything.
int32_t gObjEditChanges = 0;

int CountList(const IndexNode* list)
{
    int n = 0;
    for (; list; list = list->next)
        n++;
    return n;
}

static void CountChange()
{
    gObjEditChanges++;
    BumpChangeCounter(&gLevel.changes);
}

int SetFieldI16(int16_t* field, int32_t value)
{
    // The value is narrowed before comparing, so 65535 written over -1 is no change.
    if (*field == (int16_t)value)
        return 0;
    *field = (int16_t)value;
    CountChange();
    return 1;
}

int SetFieldU16(uint16_t* field, uint32_t value)
{
    if (*field == (uint16_t)value)
        return 0;
    *field = (uint16_t)value;
    CountChange();
    return 1;
}

int SetFieldU8(uint8_t* field, uint32_t value)
{
    if (*field == (uint8_t)value)
        return 0;
    *field = (uint8_t)value;
    CountChange();
    return 1;
}

int SetFieldName8(char* field, const char* name, int ignoreCase)
{
    // The field has no terminator when the name fills all 8 characters. Padding with NULs first
    // makes leftovers of a longer old name count as a difference.
    char padded[8] = {};
    memcpy(padded, name, strnlen(name, 8));
    if (ignoreCase ? strncasecmp(field, padded, 8) == 0 : memcmp(field, padded, 8) == 0)
        return 0;
    memcpy(field, padded, 8);
    CountChange();
    return 1;
}

// For example 40000 becomes 32767, where a plain cast would wrap to -25536.
int16_t ClampI16(int32_t value) { return (int16_t)(value < -32768 ? -32768 : value > 32767 ? 32767 : value); }
