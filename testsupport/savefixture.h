// save_fixture.h - set-up and checks shared by the level save tests:
// levels opened from freedoom or from small drawn PWADs, read back after a
// save, compared record by record; generated levels of any size.
#pragma once
#include <string>
#include <vector>

#include "core/levelformat.h"
#include "core/objects.h"
#include "core/wad.h"
#include "testsupport/wadfixture.h"

extern std::string gSaveTestDir;  // a fresh folder per test (ends in '/')
extern std::string gRoomIwad;     // the small IWAD written by WriteRoomPwad

// ResetEditorForTest, a fresh folder, the settings a plain save needs.
void ResetSaveTest();
// Opens iwad as the main IWAD and reads level into gLevel.
void OpenIwadLevel(const char* iwad, const char* level);
// Closes everything, opens iwad and pwad afresh and reads level.
void ReopenWithPwad(const std::string& iwad, const std::string& pwad, const char* level);
// The room IWAD (gRoomIwad, one MAP01) and a PWAD at path holding the room
// under each name (with a DEHACKED lump between the levels and a MAPINFO
// lump before them when extras is set). Returns path.
std::string WriteRoomPwad(const std::string& path, const std::vector<std::string>& levels, bool extras = false);
void OpenRoomLevel(const std::string& pwad, const char* level);
// Changes MAP01 as a mapper would: a thing moved and retyped, textures, a
// sector deleted (its sidedefs moved to sector 0), a line split.
void ChangeMap01(ObjectSet* level);
// Replaces the level by a generated one: an outer rectangle of outerEdges
// one-sided lines and, when innerEdges > 0, an inner rectangle of
// innerEdges two-sided lines (a second sector); one player start.
void MakePolygonLevel(ObjectSet* level, int32_t outerEdges, int32_t innerEdges);
// Every record of the two levels is the same.
void ExpectSameLevel(const ObjectSet& expected, const ObjectSet& actual);

std::vector<uint8_t> ReadFileBytes(const std::string& path);
// The names of the files in folder (hidden ones too), sorted.
std::vector<std::string> OnlyFilesIn(const std::string& folder);
// The directory's lump names of a WAD file, in order.
std::vector<std::string> DirectoryNames(const std::string& path);
std::vector<uint8_t> LumpBytes(const std::string& path, const char* name);
// The last directory entry of that name in the WAD file (a static record) or null.
WadDiskEntry* FindLumpInFile(const std::string& path, const char* name);
// The lumps of level (marker first) of a WAD file, as a PWAD of its own;
// none when the file or the level is missing.
WadBuilder LevelOfWad(const char* wad, const char* level);
// level of iwad alone in a PWAD, its nodes built by zdbsp with options (as
// "-X" or "-g -z"): the path of zdbsp's output in folder, "" when zdbsp is
// not installed (or failed, which the test reports).
std::string ZdbspPwad(const std::string& folder, const char* iwad, const char* level, const std::string& options);
