// builtwad.cpp - checking what a node builder wrote before it replaces the
// mapper's PWAD.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/lumps.h"
#include "core/wad.h"
#include "core/wadread.h"
#include "core/builtwad.h"

namespace {

// The directory of the WAD at path, each entry inside the file. 1, or 0
// with the reason.
int ReadWholeDirectory(const char* path, std::vector<WadDiskEntry>* entries, std::string* reason)
{
    FILE* f = fopen(path, "rb");
    if (!f) {
        *reason = strerror(errno);
        return 0;
    }
    WadDirectory dir;
    ReadWadDirectory(f, &dir);
    // The file is closed before the result is judged, so none of the returns below has a handle
    // left to release.
    fclose(f);
    // An unreadable directory skips the isWad test on purpose of its own message: it falls through
    // to the default case below instead of being reported as no WAD.
    if (dir.fault == WAD_DIR_SHORT || (dir.fault != WAD_DIR_UNREADABLE && !dir.isWad)) {
        *reason = "It is not a WAD file.";
        return 0;
    }
    switch (dir.fault) {
    case WAD_DIR_OK: *entries = std::move(dir.entries); return 1;
    case WAD_DIR_BAD_OFFSET:
    case WAD_DIR_BAD_COUNT:
        *reason = "Its directory lies outside the file: the file is cut short or damaged.";
        return 0;
    case WAD_DIR_BAD_ENTRY:
        *reason = "Lump " + Name8(dir.entries[(size_t)dir.badEntry].name) +
                  " lies outside the file: the file is cut short or damaged.";
        return 0;
    default: *reason = "Its directory cannot be read."; return 0;
    }
}

}  // namespace

// The first entry named levelName decides, because the scan returns right after its group; a
// second level of that name is not looked at. names is emptied before the file is opened, so it is
// also empty after a failure.
int ReadWadLevelGroup(const char* path, const char* levelName, std::vector<std::string>* names, std::string* reason)
{
    std::vector<WadDiskEntry> entries;
    names->clear();
    if (!ReadWholeDirectory(path, &entries, reason))
        return 0;
    for (size_t i = 0; i < entries.size(); i++) {
        if (!LumpNamesEqual(entries[i].name, levelName))
            continue;
        names->push_back(Name8(entries[i].name));
        for (size_t j = i + 1; j < entries.size(); j++) {
            // The group ends at the first entry that is no level lump or whose kind lies past
            // LUMP_BEHAVIOR. For MAP01, THINGS, LINEDEFS, MAP02 the result is the first three
            // names.
            int kind = IsLevelLumpName(entries[j].name);
            if (kind <= 0 || kind > LUMP_BEHAVIOR)
                break;
            names->push_back(Name8(entries[j].name));
        }
        return 1;
    }
    *reason = std::string("It holds no level ") + levelName + ".";
    return 0;
}

int CheckBuiltLevel(const char* output, const char* input, const char* levelName, std::string* reason)
{
    std::vector<std::string> wanted, built;
    if (!ReadWadLevelGroup(output, levelName, &built, reason))
        return 0;
    if (!ReadWadLevelGroup(input, levelName, &wanted, reason)) {
        *reason = "The level written for the node builder cannot be read: " + *reason;
        return 0;
    }
    // Index 0 of both lists is the marker, so the comparison starts at 1. A lump may stand
    // anywhere in the built group, and lumps the builder added are accepted; only names are
    // compared, not contents.
    for (size_t i = 1; i < wanted.size(); i++) {
        bool found = false;
        for (size_t j = 1; j < built.size() && !found; j++)
            found = LumpNamesEqual(wanted[i].c_str(), built[j].c_str());
        if (!found) {
            *reason = "Its level " + std::string(levelName) + " has no " + wanted[i] + " lump.";
            return 0;
        }
    }
    return 1;
}
