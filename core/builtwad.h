// builtwad.h - checking what a node builder wrote before it replaces the
// mapper's PWAD.
#pragma once
#include <string>
#include <vector>

// The names of the level group at the marker levelName (the marker, then
// the level lumps after it) in the WAD file at path. 1, or 0 with the
// reason when the file is not a whole WAD (directory and every lump inside
// the file) or holds no such level.
int ReadWadLevelGroup(const char* path, const char* levelName, std::vector<std::string>* names, std::string* reason);
// 1 when the node builder's output is a whole WAD holding the level
// levelName with every level lump of the builder's input; else 0 with the
// reason.
int CheckBuiltLevel(const char* output, const char* input, const char* levelName, std::string* reason);
