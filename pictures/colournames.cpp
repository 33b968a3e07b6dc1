// colournames.cpp - colour texture names.
#include "pictures/colournames.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/controlproject.h"
#include "core/iwad.h"

// Recognises texture names that stand for a colour and turns them into a 24-bit value. The name
// check depends on the project switch for the current map format, and the value lookup runs that
// check first, so with the switch off every name yields 0.
int ColourTexturesEnabled() { return gMapFormat == GAME_HEXEN ? gProject.zdoomHexenFormat : gProject.zdoomBoomTypes; }

static int AllHex(const char* p, int n)
{
    for (int i = 0; i < n; i++)
        if (!isxdigit((unsigned char)p[i]))
            return 0;
    return 1;
}

// The normal form of a '$' name of 4 to 6 characters (hex digits after it).
static std::string NormalDollarName(const char* name, int length)
{
    std::string tail(name + 1, length - 1);
    char out[32];
    if (!isdigit((unsigned char)tail[0])) {
        snprintf(out, sizeof out, "$%c%05d", tail[0], atoi(tail.c_str() + 1));
        return out;
    }
    size_t digits = 0;
    while (digits < tail.size() && isdigit((unsigned char)tail[digits]))
        digits++;
    // "$80F5" splits into 80, F and 5 and gives "$080F005"; without a letter, "$123" takes A and
    // gives "$123A000".
    char letter = digits < tail.size() ? tail[digits] : 'A';
    std::string after = digits < tail.size() ? tail.substr(digits + 1, 4) : "";
    snprintf(out, sizeof out, "$%03d%c%03d", atoi(tail.substr(0, digits).c_str()), letter, atoi(after.c_str()));
    return out;
}

int CheckColourTextureName(char* name, int normalise)
{
    int length = (int)strnlen(name, 8);
    if (!ColourTexturesEnabled() || length < 3)
        return 0;
    if (name[0] == '#')
        return AllHex(name + 1, (length < 7 ? length : 7) - 1);
    if (name[0] == '$') {
        // Normal forms are 7 or 8 characters long, so a rewritten name passes here unchanged;
        // these lengths get no hex check.
        if (length == 3 || length == 7 || length == 8)
            return 1;
        if (!AllHex(name + 1, length - 1))
            return 0;
        std::string normal = NormalDollarName(name, length);
        // Four leading digits overflow the field: "$1234" would become "$1234A000", nine
        // characters.
        if (normal.size() > 8)
            return 0;
        if (normalise)
            snprintf(name, 9, "%s", normal.c_str());
        return 1;
    }
    return length >= 6 && AllHex(name, length);
}

uint32_t ColourTextureValue(const char* name)
{
    // The zeroed ninth byte terminates names that fill all 8 characters.
    char copy[9] = {};
    memcpy(copy, name, strnlen(name, 8));
    if (!CheckColourTextureName(copy, 0))
        return 0;
    bool marked = copy[0] == '#' || copy[0] == '$';
    std::string digits = marked ? std::string(copy + 1).substr(0, 6) : std::string(copy);
    // The mask keeps the last six digits of an eight-digit plain name: "FF102030" gives 0x102030.
    return (uint32_t)strtoul(digits.c_str(), nullptr, 16) & 0xFFFFFF;
}
