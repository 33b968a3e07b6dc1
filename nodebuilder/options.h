// VoskBSP command line: the option, autosplit, flags and extra words.
#pragma once

#include "nodebuilder/settings.h"

// Fills `settings` from the words at positions 4 to 7 (extra may be null).
// Characters are tested at fixed positions; anything unrecognised keeps the
// default. The split factor is clamped to 1..100 and the split penalty
// derived from it.
void ParseBspSettings(const char* optionWord, const char* autoSplitWord, const char* flagsWord, const char* extraWord,
                      BspSettings* settings);

// Split penalty for a clamped split factor: 64 up to 7, else factor * 64.
int32_t SplitPenaltyFor(int32_t splitFactor);
