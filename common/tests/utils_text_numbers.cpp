// Text trimming, lump names, number columns and rounding.
#include "common/utils.h"

#include <cstring>
#include <gtest/gtest.h>

// Feeds fixed inputs to the text, number and filter helpers and compares the results with
// worked-out values. Buffers are first filled with a marker character, so that a byte the helper
// failed to write, or wrote beyond its range, shows up. The filter test sets the global switches
// and masks itself before each build it checks, and leaves them changed. The memory test reads the
// running system, so it can check only how the figures relate to each other.
TEST(TrimAndZeroFill, TrailingBlanksBecomeNulsAndTheRestIsZeroed)
{
    char buf[10];
    memset(buf, 'X', sizeof buf);
    memcpy(buf, "ABC  ", 6);
    EXPECT_EQ(3, TrimAndZeroFill(buf, 10));
    EXPECT_STREQ("ABC", buf);
    // Bytes 3 and 4 were blanks, byte 5 the copied NUL, and 6 to 8 still held 'X' until the fill.
    // Byte 9 gets the terminator that is written first.
    for (int i = 3; i < 9; ++i)
        EXPECT_EQ(0, buf[i]) << i;
}

TEST(PadLumpName, CleansShortAndCutsLongNames)
{
    char field[12];
    memset(field, 'Q', sizeof field);
    memcpy(field, "STEP1 ", 7);
    PadLumpName(field);
    EXPECT_EQ(0, memcmp(field, "STEP1\0\0\0", 8));

    char longName[16] = "ABCDEFGHIJK";
    PadLumpName(longName);
    // Compares 12 bytes, the text with its NUL: the name already fills 8 bytes, so neither the
    // trimming nor the filling touches anything.
    EXPECT_EQ(0, memcmp(longName, "ABCDEFGHIJK", 12)) << "nothing beyond the eighth byte is written";

    char blanks[9] = "AB      ";
    PadLumpName(blanks);
    EXPECT_EQ(0, memcmp(blanks, "AB\0\0\0\0\0\0", 8));
}

TEST(CollapseBlanks, RunsBecomeOneBlank)
{
    char text[] = "  a   b ";
    CollapseBlanks(text);
    // A leading or trailing run shrinks to one blank too; it is not removed.
    EXPECT_STREQ(" a b ", text);

    char longText[300];
    memset(longText, ' ', 299);
    longText[299] = 0;
    CollapseBlanks(longText);
    EXPECT_EQ(299u, strlen(longText)) << "texts over 255 characters stay as they are";
}

TEST(ParseRelativeInt, MarkersAndSigns)
{
    struct Case {
        const char* text;
        int marker;
        int32_t value;
    };
    // The signs give both marker and sign: "--16" is marker -1 with the value -16. 4294967396 is
    // 2^32 + 100, so a plain cast to 32 bits would give a harmless looking 100 instead of
    // INT32_MAX.
    const Case cases[] = {
        {"+5", 0, 5},
        {"--16", -1, -16},
        {"---8", -2, -8},
        {"++3", 1, 3},
        {"+++7", 2, 7},
        {"-12", 0, -12},
        {"42", 0, 42},
        // A number past 32 bits never wraps into a range it is checked against.
        {"4294967396", 0, INT32_MAX},
        {"-4294967396", 0, INT32_MIN},
        {"++999999999999", 1, INT32_MAX},
        {"2147483648", 0, INT32_MAX},
    };
    for (const Case& c : cases) {
        // No case expects 999, so a value that was not written fails the check.
        int32_t v = 999;
        EXPECT_EQ(c.marker, ParseRelativeInt(c.text, &v)) << c.text;
        EXPECT_EQ(c.value, v) << c.text;
    }
    int32_t untouched = 77;
    EXPECT_EQ(0, ParseRelativeInt("abc", &untouched));
    EXPECT_EQ(77, untouched);
    // The marker comes from the signs alone, so it is returned even when no number follows and the
    // value stays as it was.
    EXPECT_EQ(-1, ParseRelativeInt("--", &untouched));
    EXPECT_EQ(77, untouched);
}

// Formats v into a '#'-filled buffer and returns the first width characters; *len takes the length
// the formatter reports. The value is narrowed to the type that the size character names, and a
// size other than '1' or '2' gets the 32-bit value.
static std::string Field(char kind, char size, int32_t v, int width, int* len)
{
    char out[64];
    memset(out, '#', sizeof out);
    int16_t i16 = (int16_t)v;
    signed char i8 = (signed char)v;
    const void* p = size == '1' ? (const void*)&i8 : size == '2' ? (const void*)&i16 : (const void*)&v;
    *len = FormatNumberField(NumberFieldCode(kind, size), p, out, width);
    EXPECT_EQ('#', out[width]) << "writes exactly width characters";
    return std::string(out, (size_t)width);
}

TEST(FormatNumberField, KindsSizesAndWidths)
{
    int len;
    EXPECT_EQ(" 1,234,567", Field(',', '4', 1234567, 10, &len));
    EXPECT_EQ(9, len);
    EXPECT_EQ("00042", Field('z', '4', 42, 5, &len));
    EXPECT_EQ(2, len);
    // The cut keeps the leading digits, while the returned 5 still tells that the text did not fit
    // in 3.
    EXPECT_EQ("123", Field('i', '2', 12345, 3, &len));
    EXPECT_EQ(5, len);
    // 251 narrowed to a signed char is 251 - 256 = -5.
    EXPECT_EQ("   -5", Field('i', '1', 251, 5, &len)) << "size 1 reads a signed char";
    EXPECT_EQ("    999", Field(',', '4', 999, 7, &len));
    EXPECT_EQ(" -1,000", Field(',', '4', -1000, 7, &len));
    EXPECT_EQ("     ", Field('x', '4', 1, 5, &len));
    EXPECT_EQ(0, len);
    EXPECT_EQ("     ", Field('i', '8', 1, 5, &len));
}

TEST(RoundToNearest, HalvesAwayFromZero)
{
    EXPECT_EQ(3, RoundToNearest(2.5));
    EXPECT_EQ(-3, RoundToNearest(-2.5));
    EXPECT_EQ(3, RoundToNearest(3.0));
    EXPECT_EQ(2, RoundToNearest(2.49));
    EXPECT_EQ(-2, RoundToNearest(-2.49));
}

TEST(BuildThingFlagMasks, DoomAndHexenFormats)
{
    gThingFilterSwitches = {};
    gThingFilterSwitches.skillEasy = 1;
    gThingFilterSwitches.skillHard = 1;
    gThingFilterSwitches.deathMatch = 1;
    gThingFilterSwitches.deafOnly = 1;
    gThingFilterSwitches.dormantOnly = 1;
    gThingFilterSwitches.cleric = 1;
    gThingFilterSwitches.cooperative = 1;
    // Recognizable start values: a build that wrongly wrote these masks would replace them.
    gThingClassMask = 0x1111;
    gThingModeMask = 0x2222;
    BuildThingFlagMasksFor(2);
    // Easy 1, hard 4 and deathmatch 16. Dormant is switched on as well but must not count in this
    // format, so the enemy mask is 8 alone.
    EXPECT_EQ(1 + 4 + 16, gThingSkillMask);
    EXPECT_EQ(8, gThingEnemyMask);
    EXPECT_EQ(0x1111, gThingClassMask) << "Doom formats leave the class mask";
    EXPECT_EQ(0x2222, gThingModeMask);
    BuildThingFlagMasksFor(4);
    EXPECT_EQ(1 + 4 + 1024, gThingSkillMask);
    EXPECT_EQ(8 + 16, gThingEnemyMask);
    EXPECT_EQ(64, gThingClassMask);
    EXPECT_EQ(512, gThingModeMask);
}

TEST(GetMemoryStatus, FiguresAreConsistent)
{
    // The load starts at 101, outside its range, so the last check fails if it is never written.
    uint64_t availPhys = 0, availPage = 0, load = 101, total = 0;
    GetMemoryStatus(&availPhys, &availPage, &load, &total);
    EXPECT_GT(total, 0u);
    EXPECT_LE(availPhys, total);
    EXPECT_GE(availPage, availPhys);
    EXPECT_LE(load, 100u);
    GetMemoryStatus(nullptr, nullptr, nullptr, nullptr);  // every figure may be left out
}
