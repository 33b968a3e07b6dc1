// utils.cpp - small shared helpers.
#include "common/utils.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <algorithm>

// --- text and names ---

int TrimAndZeroFill(char* buf, int n)
{
    if (n <= 0)
        return 0;
    // The terminator goes in first, so strlen cannot run past the buffer whatever it held.
    buf[n - 1] = 0;
    int len = (int)strlen(buf);
    // Byte n - 1 is already 0, so the fill ends before it. It runs before the trimming, which then
    // clears the blanks one by one.
    if (len < n - 1)
        memset(buf + len, 0, (size_t)(n - 1 - len));
    while (len > 0 && buf[len - 1] == ' ')
        buf[--len] = 0;
    return len;
}

void SetLumpNameField(char field[8], const char* text)
{
    // The field is cleared before text is read, so text must not point into the field itself.
    memset(field, 0, 8);
    memcpy(field, text, strnlen(text, 8));
}

// The caller's buffer must have 8 writable bytes even for a short name. The count stops at the
// first NUL or at 8, trailing blanks are dropped, and whatever lay behind is cleared: "STEP1 "
// counts 6, is cut to 5, and bytes 5 to 7 become NUL.
void PadLumpName(char* name)
{
    int len = 0;
    while (len < 8 && name[len])
        ++len;
    while (len > 0 && name[len - 1] == ' ')
        --len;
    for (int i = len; i < 8; ++i)
        name[i] = 0;
}

void CollapseBlanks(char* text)
{
    if (strlen(text) > 255)
        return;
    char* out = text;
    // Reads and writes the same buffer; out never gets ahead of in, so no unread character is
    // overwritten. A blank is skipped only when the last one written was a blank: "  a   b "
    // becomes " a b ". Tabs are kept.
    for (const char* in = text; *in; ++in) {
        if (*in == ' ' && out > text && out[-1] == ' ')
            continue;
        *out++ = *in;
    }
    *out = 0;
}

int CompareTextPointers(const void* a, const void* b)
{
    // qsort hands over the addresses of the array elements, hence the extra dereference. Texts
    // that agree in 64 characters count as equal, and qsort promises no order between them.
    return strncmp(*(const char* const*)a, *(const char* const*)b, 64);
}

int16_t ParseRelativeInt(const char* text, int32_t* value)
{
    char buf[16];
    strncpy(buf, text, 15);
    buf[15] = 0;
    int16_t marker = 0;
    // The tripled signs are tested first, because "---" also begins with "--".
    if (!strncmp(buf, "---", 3))
        marker = -2;
    else if (!strncmp(buf, "--", 2))
        marker = -1;
    else if (!strncmp(buf, "+++", 3))
        marker = 2;
    else if (!strncmp(buf, "++", 2))
        marker = 1;
    // Must be read before the loop below turns the signs into blanks.
    bool negative = buf[0] == '-';
    for (char* p = buf; *p; ++p)
        if (*p == '+' || *p == '-')
            *p = ' ';
    // Fifteen characters hold no more than a long long; a number past 32
    // bits reads as the nearer 32-bit end, which every range refuses.
    long long number;
    // The limits are applied in 64 bits before the cast; the other order would wrap 4294967396 to
    // 100. With no number sscanf does not return 1 and *value is left alone.
    if (sscanf(buf, "%lld", &number) == 1)
        *value = (int32_t)std::clamp(negative ? -number : number, (long long)INT32_MIN, (long long)INT32_MAX);
    return marker;
}

// --- numbers ---

static int ReadFieldValue(char size, const void* value, long* out)
{
    // The value is read at exactly the width its size character names, so the caller's variable
    // must have that type. The sign carries over into the long.
    switch (size) {
    case '1': *out = *(const signed char*)value; return 1;
    case '2': *out = *(const int16_t*)value; return 1;
    case '4': *out = *(const int32_t*)value; return 1;
    }
    return 0;
}

// Puts a ',' before every group of three digits counted from the right.
static void AddThousandsSeparators(char* text)
{
    char digits[40];
    strcpy(digits, text);
    const char* d = digits;
    char* out = text;
    // The minus is taken out of the count; otherwise "-100" would count 4 characters and become
    // "-,100".
    if (*d == '-')
        *out++ = *d++;
    int count = (int)strlen(d);
    // A comma goes before digit i when the digits left are a multiple of three: 1234567 has 7
    // digits, so commas come before i = 1 and i = 4.
    for (int i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0)
            *out++ = ',';
        *out++ = d[i];
    }
    *out = 0;
}

int FormatNumberField(int16_t code, const void* value, char* out, int width)
{
    char kind = (char)((uint16_t)code >> 8);
    char size = (char)(code & 0xFF);
    char digits[40] = "";
    long v;
    // The kind is tested first, so an unknown kind never reads through value.
    if ((kind == 'i' || kind == ',' || kind == 'z') && ReadFieldValue(size, value, &v)) {
        snprintf(digits, sizeof digits, "%ld", v);
        if (kind == ',')
            AddThousandsSeparators(digits);
    }
    int len = (int)strlen(digits);
    // A width of 0 or less writes nothing and only measures the text.
    if (width <= 0)
        return len;
    if (len >= width) {
        memcpy(out, digits, (size_t)width);
        return len;
    }
    char fill = kind == 'z' ? '0' : ' ';
    memset(out, fill, (size_t)(width - len));
    memcpy(out + width - len, digits, (size_t)len);
    return len;
}

// Adds half a unit away from zero and cuts the fraction: 2.5 gives 3, -2.5 gives -3, 2.49 gives 2.
// The result must fit 32 bits, as the cast is undefined beyond them.
int32_t RoundToNearest(double v) { return (int32_t)(v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5)); }

void GetMemoryStatus(uint64_t* availPhysKb, uint64_t* availPageKb, uint64_t* loadPercent, uint64_t* totalPhysKb)
{
    // These zeros are the figures reported when /proc/meminfo cannot be opened.
    uint64_t total = 0, avail = 0, swapFree = 0;
    if (FILE* f = fopen("/proc/meminfo", "r")) {
        char line[256];
        while (fgets(line, sizeof line, f)) {
            unsigned long long kb;
            if (sscanf(line, "MemTotal: %llu", &kb) == 1)
                total = kb;
            else if (sscanf(line, "MemAvailable: %llu", &kb) == 1)
                avail = kb;
            else if (sscanf(line, "SwapFree: %llu", &kb) == 1)
                swapFree = kb;
        }
        fclose(f);
    }
    if (availPhysKb)
        *availPhysKb = avail;
    if (availPageKb)
        *availPageKb = avail + swapFree;
    // A total of 0 would divide by zero, so the load is then 0. With 4000 of 16000 KB available it
    // is 100 - 25 = 75.
    if (loadPercent)
        *loadPercent = total ? 100 - avail * 100 / total : 0;
    if (totalPhysKb)
        *totalPhysKb = total;
}

// --- thing filter ---

ThingFilterSwitches gThingFilterSwitches;
// They change only when BuildThingFlagMasksFor runs; setting a switch alone leaves them as they
// were.
uint16_t gThingSkillMask, gThingEnemyMask, gThingClassMask, gThingModeMask;

void BuildThingFlagMasksFor(int mapFormat)
{
    const ThingFilterSwitches& s = gThingFilterSwitches;
    // Each switch must be 0 or 1, as it is multiplied into its bit: an easy switch of 2 would set
    // the medium bit.
    uint16_t skills = (uint16_t)(s.skillEasy * 1 + s.skillMedium * 2 + s.skillHard * 4);
    if (mapFormat != 4) {
        gThingSkillMask = (uint16_t)(skills + s.deathMatch * 16);
        gThingEnemyMask = (uint16_t)(s.deafOnly * 8);
        return;
    }
    // In this format bit 16 belongs to the dormant switch, so deathmatch moves to 1024.
    gThingSkillMask = (uint16_t)(skills + s.deathMatch * 1024);
    gThingEnemyMask = (uint16_t)(s.deafOnly * 8 + s.dormantOnly * 16);
    gThingClassMask = (uint16_t)(s.fighter * 32 + s.cleric * 64 + s.mage * 128);
    gThingModeMask = (uint16_t)(s.singlePlayer * 256 + s.cooperative * 512);
}

int SplitPathParts(const char* path, char* drive, char* dir, char* name, char* ext)
{
    // The outputs are emptied first, so a part that is absent reads as "".
    if (drive)
        drive[0] = 0;
    if (dir)
        dir[0] = 0;
    if (name)
        name[0] = 0;
    if (ext)
        ext[0] = 0;
    const char* slash = strrchr(path, '/');
    const char* base = slash ? slash + 1 : path;
    // Searching only behind the last slash keeps a dot in a folder name from starting an
    // extension. "maps/e1.wad" splits into "maps/", "e1" and ".wad" with the bits 8 + 4 + 2 = 14;
    // the slash and the dot stay with their parts.
    const char* dot = strrchr(base, '.');
    if (dot == base)
        dot = nullptr;  // a hidden file's leading dot starts its name
    size_t dirLength = (size_t)(base - path);
    size_t nameLength = dot ? (size_t)(dot - base) : strlen(base);
    int bits = 0;
    if (dirLength) {
        bits |= PATH_HAS_DIR;
        if (dir) {
            memcpy(dir, path, std::min<size_t>(dirLength, 259));
            dir[std::min<size_t>(dirLength, 259)] = 0;
        }
    }
    if (nameLength) {
        bits |= PATH_HAS_NAME;
        if (name) {
            memcpy(name, base, std::min<size_t>(nameLength, 259));
            name[std::min<size_t>(nameLength, 259)] = 0;
        }
    }
    if (dot) {
        bits |= PATH_HAS_EXT;
        if (ext) {
            // strncpy pads short texts with NULs up to its limit, so ext is written over its full
            // 260 bytes even for ".wad".
            strncpy(ext, dot, 259);
            ext[259] = 0;
        }
    }
    return bits;
}
