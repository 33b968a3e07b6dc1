/*
 * Turns up to four command-line words into build settings, starting from the defaults. Characters
 * count by position, so a letter out of place has no effect and filler characters can hold places
 * open. The split penalty is computed last because it depends on the clamped split factor.
 */
#include "nodebuilder/options.h"

#include <cstdlib>
#include <cstring>

BspSettings gBspSettings;

// Character at a 1-based position, or NUL past the end of the word.
static char CharAt(const char* word, size_t position)
{
    // NUL matches none of the tested characters, so a short word leaves the settings of its later
    // positions alone.
    if (!word || strlen(word) < position)
        return 0;
    return word[position - 1];
}

// The penalty jumps at the boundary: factor 7 gives 64, factor 8 gives 512.
int32_t SplitPenaltyFor(int32_t splitFactor) { return splitFactor <= 7 ? 64 : splitFactor * 64; }

static void ParseOptionWord(const char* word, BspSettings* s)
{
    char second = CharAt(word, 2);
    // Without N or O in second place the whole word is ignored, including its split factor.
    if (second != 'N' && second != 'O')
        return;
    char first = CharAt(word, 1);
    s->nodeType = (first >= '0' && first <= '9') ? first - '0' : 0;
    if (CharAt(word, 3) == 'I')
        s->skipBlankTwoSided = true;
    if (CharAt(word, 4) == 'S')
        s->sectorTagLimit = 900;
    if (CharAt(word, 5) == 'L')
        s->lineTagLimit = 900;
    // atol of an over-long digit run saturates; clamp works on the 64-bit value.
    if (strlen(word) >= 6) {
        // The factor starts at the sixth character: "1NISL250" reads 250 and is clamped to 100.
        // Text without leading digits reads as 0 and becomes 1.
        long long factor = atoll(word + 5);
        s->splitFactor = factor > 100 ? 100 : factor < 1 ? 1 : int32_t(factor);
    }
}

static void ParseAutoSplitWord(const char* word, BspSettings* s)
{
    char first = CharAt(word, 1);
    if (first == 'A' || first == 'V' || first == 'H')
        s->autoSplit = first;
    if (first == '?') {
        s->autoSplit = '?';
        long long threshold = atoll(word + 1);
        // "?1200" sets 1200; a bare "?", a negative number or one beyond int32 range gives 5000.
        s->autoSplitThreshold = threshold <= 0 || threshold > 0x7FFFFFFF ? 5000 : int32_t(threshold);
    }
}

static void ParseFlagsWord(const char* word, BspSettings* s)
{
    switch (CharAt(word, 1)) {
    case 'L': s->logMode = 1; break;
    case 'A': s->logMode = 2; break;
    case 'B': s->logMode = 3; break;
    }
    if (CharAt(word, 2) == 'Z')
        s->zdoomPolyTypes = true;
    if (CharAt(word, 3) == '0')
        s->buildBlockmap = false;
    switch (CharAt(word, 4)) {
    case 'G': s->glVersion = 4; break;
    case '6': s->glVersion = 6; break;
    case '3': s->glVersion = 3; break;
    }
    if (CharAt(word, 5) == 'M')
        s->mergeVertices = true;
    if (CharAt(word, 6) == '0')
        s->emptyReject = true;
    if (CharAt(word, 7) == 'R')
        s->levelsOnly = true;
    if (CharAt(word, 8) == 'N')
        s->glRepair = false;
    if (CharAt(word, 9) == 'Y')
        s->glMarkerText = true;
}

static void ParseExtraWord(const char* word, BspSettings* s)
{
    // Case matters here: T and t share this position, so one word can turn on only one of the two.
    if (CharAt(word, 1) == 'T')
        s->trace = true;
    if (CharAt(word, 1) == 't')
        s->listDirectory = true;
    if (CharAt(word, 2) == 'S')
        s->quiet = true;
    if (CharAt(word, 3) == 'E')
        s->forceExpanded = true;
    if (CharAt(word, 4) == 'Y')
        s->expandedWarnings = false;
}

void ParseBspSettings(const char* optionWord, const char* autoSplitWord, const char* flagsWord, const char* extraWord,
                      BspSettings* settings)
{
    *settings = BspSettings{};
    if (optionWord)
        ParseOptionWord(optionWord, settings);
    if (autoSplitWord)
        ParseAutoSplitWord(autoSplitWord, settings);
    if (flagsWord)
        ParseFlagsWord(flagsWord, settings);
    if (extraWord)
        ParseExtraWord(extraWord, settings);
    // Type 0 stands for a missing or non-digit first character as well as a typed 0; all become 1.
    if (settings->nodeType == 0)
        settings->nodeType = 1;
    settings->splitPenalty = SplitPenaltyFor(settings->splitFactor);
}
