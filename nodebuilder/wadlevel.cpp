/*
 * Works on the 8-byte names of a WAD directory and finds how many entries after a level marker
 * belong to that level. A name that fills its eight bytes has no NUL, so EntryName copies it into
 * a 9-byte buffer before string functions see it. LevelLumpCount walks forward from the marker and
 * asks IsLevelLumpName about names it has no rule of its own for. Nothing is kept between calls.
 */
#include "nodebuilder/wadlevel.h"

#include <cctype>
#include <cstring>

void EntryName(const char name[8], char out[9])
{
    memcpy(out, name, 8);
    out[8] = 0;
}

void SetEntryName(char name[8], const char* text)
{
    memset(name, 0, 8);
    memcpy(name, text, strnlen(text, 8));
}

bool EntryNameIs(const char name[8], const char* text, bool anyCase)
{
    char own[9];
    EntryName(name, own);
    return anyCase ? strcasecmp(own, text) == 0 : strcmp(own, text) == 0;
}

static bool StartsWith(const char* text, const char* prefix, bool anyCase)
{
    size_t n = strlen(prefix);
    return anyCase ? strncasecmp(text, prefix, n) == 0 : strncmp(text, prefix, n) == 0;
}

int IsLevelLumpName(const char name[8])
{
    static const char* const kLumps[11] = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",    "SSECTORS",
                                           "NODES",  "SECTORS",  "REJECT",   "BLOCKMAP", "BEHAVIOR"};
    char own[9];
    EntryName(name, own);
    size_t length = strlen(own);
    // No lump in the table begins with E or MAP, so such a name is a marker or nothing and the
    // search can end early.
    if (toupper((unsigned char)own[0]) == 'E') {
        bool marker = length == 4 && own[2] == 'M' && isdigit((unsigned char)own[1]) && isdigit((unsigned char)own[3]);
        return marker ? -1 : 0;
    }
    if (StartsWith(own, "MAP", true)) {
        bool marker = length == 5 && isdigit((unsigned char)own[3]) && isdigit((unsigned char)own[4]);
        return marker ? -1 : 0;
    }
    for (int i = 0; i < 11; i++)
        if (strcasecmp(own, kLumps[i]) == 0)
            return i + 1;
    if (StartsWith(own, "GL_", true))
        return 12;
    return 0;
}

int LevelLumpCount(const WadDiskEntry* dir, int32_t marker, int32_t count, int32_t* n)
{
    *n = 1;
    // At least two entries must follow the marker, the first named THINGS; otherwise the result is
    // 0 with *n left at 1.
    int32_t after = count - marker - 1;
    if (after < 2 || !EntryNameIs(dir[marker + 1].name, "THINGS", false))
        return 0;
    int32_t window = after < 18 ? after : 18;
    int format = 1;
    bool sawThings = false;
    for (int32_t w = 0; w < window; w++) {
        const WadDiskEntry& entry = dir[marker + 1 + w];
        char name[9];
        EntryName(entry.name, name);
        bool last = w == window - 1;
        // From the eleventh entry on, an entry followed by THINGS is taken as the next level's
        // marker, whatever its name. Testing last first keeps the look ahead inside the directory.
        if (w >= 10 && !last && EntryNameIs(dir[marker + 2 + w].name, "THINGS", false))
            break;
        if (strcmp(name, "BEHAVIOR") == 0) {
            format = 2;
            (*n)++;
            continue;
        }
        if (strcmp(name, "THINGS") == 0) {
            if (sawThings)
                break;
            sawThings = true;
            (*n)++;
            continue;
        }
        if (strncmp(name, "GL_", 3) == 0) {
            (*n)++;
            continue;
        }
        // A SCRIPT entry counts only after BEHAVIOR and directly before a GL_ entry.
        if (format == 2 && strncmp(name, "SCRIPT", 6) == 0 && !last) {
            if (strncmp(dir[marker + 2 + w].name, "GL_", 3) == 0) {
                (*n)++;
                continue;
            }
            break;
        }
        if (IsLevelLumpName(entry.name) > 0) {
            (*n)++;
            continue;
        }
        break;
    }
    return format;
}
