// names.h - texture and flat names in level records: 8 characters,
// NUL-padded, not terminated when all 8 are used.
#pragma once
#include <cstring>
#include <strings.h>

#include "common/utils.h"

// Stores name (at most 8 characters taken) NUL-padded into an 8-byte field.
inline void SetName8(char* field, const char* name) { SetLumpNameField(field, name); }
// 1 when the field holds "no texture": a name beginning with '-'.
inline int IsNoTexture(const char* field) { return field[0] == '-'; }
// Case-insensitive comparison over 8 characters.
inline int SameName8(const char* a, const char* b) { return strncasecmp(a, b, 8) == 0; }
