// VoskBSP run settings: everything the command line sets, fixed once the
// words are parsed (see `ParseBspSettings` in options.h).
#pragma once

#include <cstdint>

struct BspSettings {
    int nodeType = 1;                // partition evaluator 1, 2 or 3
    bool skipBlankTwoSided = false;  // no segs for texture-less inner lines
    int32_t sectorTagLimit = 32000;  // sectors tagged at least this may share
    int32_t lineTagLimit = 32000;    // segs of lines tagged at least this cost more
    int32_t splitFactor = 16;        // 1..100
    int32_t splitPenalty = 1024;     // 64 for factors up to 7, else factor * 64
    char autoSplit = 0;              // 'A', 'V', 'H', '?' or 0 for none
    int32_t autoSplitThreshold = 5000;
    int logMode = 1;              // 1, 2 or 3
    bool zdoomPolyTypes = false;  // spawn spots 9301/9302 instead of 3001/3002
    bool buildBlockmap = true;
    int glVersion = 0;  // 0 none, 3, 4 or 6
    bool mergeVertices = false;
    bool emptyReject = false;
    bool levelsOnly = false;
    bool glRepair = true;
    bool glMarkerText = false;
    bool trace = false;
    bool listDirectory = false;
    bool quiet = false;
    bool forceExpanded = false;
    bool expandedWarnings = true;
};

// The run's settings (defined in options.cpp).
extern BspSettings gBspSettings;
