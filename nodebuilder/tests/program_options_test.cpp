// The command-line words of VoskBSP: fixed character positions, defaults
// for anything unrecognised, the split factor clamp and its penalty.
#include <gtest/gtest.h>

#include "nodebuilder/options.h"

namespace {

// Parses the program's option words into a fresh BspSettings and compares the fields, with no WAD
// and no process involved. Each test passes its words through Parse, where the last word may be
// left out and then arrives as a null pointer. The tables pair a word with the complete result
// expected from it, so a rejected word must also show its defaults.
BspSettings Parse(const char* option, const char* autosplit, const char* flags, const char* extra = nullptr)
{
    BspSettings s;
    ParseBspSettings(option, autosplit, flags, extra, &s);
    return s;
}

TEST(ProgramOptions, EditorDefaultsGiveTheDefaults)
{
    BspSettings s = Parse("1NNNN16", "N", "LNXNNNNN", "1");
    EXPECT_EQ(s.nodeType, 1);
    EXPECT_FALSE(s.skipBlankTwoSided);
    EXPECT_EQ(s.sectorTagLimit, 32000);
    EXPECT_EQ(s.lineTagLimit, 32000);
    EXPECT_EQ(s.splitFactor, 16);
    EXPECT_EQ(s.splitPenalty, 1024);
    EXPECT_EQ(s.autoSplit, 0);
    EXPECT_EQ(s.logMode, 1);
    EXPECT_TRUE(s.buildBlockmap);
    EXPECT_EQ(s.glVersion, 0);
    EXPECT_FALSE(s.mergeVertices);
    EXPECT_FALSE(s.emptyReject);
    EXPECT_FALSE(s.levelsOnly);
    // The editor's eighth flag 'N' turns the GL input repair off.
    EXPECT_FALSE(s.glRepair);
    // With only seven characters there is no eighth flag, and the repair keeps its default, on.
    EXPECT_TRUE(Parse("1NNNN16", "N", "LNXNNNN").glRepair);
}

TEST(ProgramOptions, OptionWord)
{
    // In these rows the penalty is 64 times the factor from 8 upwards (20 gives 1280), but a flat
    // 64 for factors 1 and 7. The factor is held within 1 to 100, even for a number too long for
    // an int. An X in the second place discards the whole word: "2XISL20" loses its node type 2 as
    // well.
    struct Case {
        const char* word;
        int nodeType;
        bool skip;
        int sectorLimit, lineLimit, factor, penalty;
    } cases[] = {
        {"3O", 3, false, 32000, 32000, 16, 1024},
        {"3N", 3, false, 32000, 32000, 16, 1024},
        {"2OISL20", 2, true, 900, 900, 20, 1280},
        {"1X9999", 1, false, 32000, 32000, 16, 1024},  // not recognised: all defaults
        {"2XISL20", 1, false, 32000, 32000, 16, 1024},
        {"1NNNN0", 1, false, 32000, 32000, 1, 64},
        {"1NNNN150", 1, false, 32000, 32000, 100, 6400},
        {"1NNNN8", 1, false, 32000, 32000, 8, 512},
        {"1NNNN7", 1, false, 32000, 32000, 7, 64},
        {"1NNNN99999999999999", 1, false, 32000, 32000, 100, 6400},
        {"0NNNN16", 1, false, 32000, 32000, 16, 1024},  // node type 0 becomes 1
        {"XNNNN16", 1, false, 32000, 32000, 16, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        BspSettings s = Parse(c.word, "N", "LNX");
        EXPECT_EQ(s.nodeType, c.nodeType);
        EXPECT_EQ(s.skipBlankTwoSided, c.skip);
        EXPECT_EQ(s.sectorTagLimit, c.sectorLimit);
        EXPECT_EQ(s.lineTagLimit, c.lineLimit);
        EXPECT_EQ(s.splitFactor, c.factor);
        EXPECT_EQ(s.splitPenalty, c.penalty);
    }
}

TEST(ProgramOptions, AutoSplitWord)
{
    // A threshold is read only after '?'. Zero, a blank or a negative number falls back to 5000,
    // and a lower-case 'a' does not count as 'A'.
    struct Case {
        const char* word;
        char autoSplit;
        int threshold;
    } cases[] = {
        {"A", 'A', 5000},   {"V", 'V', 5000},  {"H", 'H', 5000},     {"N", 0, 5000},
        {"?", '?', 5000},   {"?0", '?', 5000}, {"?1200", '?', 1200}, {"? ", '?', 5000},
        {"?-5", '?', 5000}, {"a", 0, 5000},    {"", 0, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        BspSettings s = Parse("1NNNN16", c.word, "LNX");
        EXPECT_EQ(s.autoSplit, c.autoSplit);
        EXPECT_EQ(s.autoSplitThreshold, c.threshold);
    }
}

TEST(ProgramOptions, FlagsWord)
{
    // Characters that a position does not know leave its default: '2' in the third place keeps the
    // blockmap, which '0' turns off below.
    BspSettings s = Parse("1N", "N", "SX2XMXxY");
    EXPECT_EQ(s.logMode, 1);
    EXPECT_FALSE(s.zdoomPolyTypes);
    EXPECT_TRUE(s.buildBlockmap);
    EXPECT_EQ(s.glVersion, 0);
    EXPECT_TRUE(s.mergeVertices);
    EXPECT_FALSE(s.emptyReject);

    // Every position is set here: B gives log mode 3, G gives GL version 4, and the second 0
    // empties the reject table.
    s = Parse("1N", "N", "BZ0GM0RNY");
    EXPECT_EQ(s.logMode, 3);
    EXPECT_TRUE(s.zdoomPolyTypes);
    EXPECT_FALSE(s.buildBlockmap);
    EXPECT_EQ(s.glVersion, 4);
    EXPECT_TRUE(s.mergeVertices);
    EXPECT_TRUE(s.emptyReject);
    EXPECT_TRUE(s.levelsOnly);
    EXPECT_FALSE(s.glRepair);
    EXPECT_TRUE(s.glMarkerText);

    EXPECT_EQ(Parse("1N", "N", "AXX6").logMode, 2);
    EXPECT_EQ(Parse("1N", "N", "AXX6").glVersion, 6);
    EXPECT_EQ(Parse("1N", "N", "AXX3").glVersion, 3);
    // Version 4 is spelled 'G'; the digit 4 is not recognised and leaves GL off.
    EXPECT_EQ(Parse("1N", "N", "AXX4").glVersion, 0);
    // Only nine characters count.
    EXPECT_FALSE(Parse("1N", "N", "LNXNNNNNNY").glMarkerText);
}

TEST(ProgramOptions, ExtraWord)
{
    // Position decides the meaning: T traces, S quiets, E forces the expanded format and Y in
    // fourth place silences its warnings.
    BspSettings s = Parse("1N", "N", "L", "TSEY");
    EXPECT_TRUE(s.trace);
    EXPECT_FALSE(s.listDirectory);
    EXPECT_TRUE(s.quiet);
    EXPECT_TRUE(s.forceExpanded);
    EXPECT_FALSE(s.expandedWarnings);
    // Case matters in the first place: 't' lists the directory where 'T' turns on the trace.
    s = Parse("1N", "N", "L", "t");
    EXPECT_TRUE(s.listDirectory);
    EXPECT_FALSE(s.trace);
    EXPECT_FALSE(s.quiet);
    EXPECT_TRUE(s.expandedWarnings);
    s = Parse("1N", "N", "L", "xxEx");
    EXPECT_TRUE(s.forceExpanded);
    EXPECT_TRUE(s.expandedWarnings);
}

}  // namespace
