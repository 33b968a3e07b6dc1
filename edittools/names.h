// names.h - texture and flat names in level records: 8 characters,
// NUL-padded, not terminated when all 8 are used.
#pragma once
#include <cstring>
#include <strings.h>

#include "common/utils.h"

// 1 when the field holds "no texture": a name beginning with '-'.
inline int IsNoTexture(const char* field) { return field[0] == '-'; }
