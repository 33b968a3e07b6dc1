// r3dtest.h - "3D Mode Texture Align" (W): the level goes to an outside 3D
// engine build in a temporary PWAD with nodes ("~R3D.WAD" the builder's
// input, "~R3Dwork.WAD" its output, both in the program directory); the
// engine's change list ("edit.out" beside the engine's folder) comes back
// into the level as one undo step.
//
// DESIGN NOTES
// - The engine gets an argv, never a command string: each path (IWAD, PWAD,
//   thing list, help file, the other open files) is one argument whatever
//   characters it holds; only the user's "Test Options" text is split into
//   words (platform/process.h). The pieces still count against the
//   command-line limit of 2046 characters; a piece that does not fit is
//   dropped after "Command Buffer Size exceeded!".
// - The change list of an earlier run is removed before the engine starts,
//   so an engine that writes none changes nothing.
// - A change-list line with a field missing is skipped whole, as are lines
//   numbered outside the level (a THING line may append exactly one thing,
//   the next number). Numbers are clamped to the field they go into.
// - The level's GL marker is renamed (to the 3D level's name) only inside
//   "~R3D.WAD"; the master directory keeps its names.
// - The wall-texture fill and the "#NOTEXT#" names, the cleared invisible
//   flags and sector specials go only into the written file; the level in
//   memory keeps its own values.
// - The busy words a caller had set are as they were when the test ends.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/objects.h"
#include "platform/wintypes.h"

// The record of the last successful build of "~R3Dwork.WAD"; a test of an
// unchanged level, or of one changed only in things, textures, flats,
// heights or light, updates that file in place without a node build.
struct R3DBuildCache {
    int valid = 0;
    std::string fileName;
    char levelName[9] = {};
    int32_t things = 0, lineDefs = 0, vertexes = 0, sectors = 0;
    uint16_t changes = 0, geometryChanges = 0;
    uint8_t mergeDuplicateVertices = 0, removeUnused = 0, mergeVertices3D = 0, applyMissingTextures = 0,
            copySpecialLumps = 0, useGlbsp = 0;
};
extern R3DBuildCache g3DBuildCache;
// Set by "Play Only" in "TestR3D": the engine runs without the edit words
// and nothing is read back.
extern int g3DPlayOnly;

// The level name the engine gets: the name itself when it is ExMy (Doom,
// Heretic) or MAPxx (the other games), else E1M1 or MAP01.
std::string Make3DLevelName(const char* levelName);
// 1 when the lump is left out of "~R3D.WAD".
int IsExcludedFrom3DWad(const char name[8]);
// Applies the change-list lines of stream to level (every thing's deletion
// mark cleared first, the marked things deleted last). Returns the number
// of changes made.
int32_t Apply3DChangeList(FILE* stream, ObjectSet* level);

// What the engine is started with.
struct R3DEngineStart {
    int mapX = 0, mapY = 0;  // the map point under the pointer
    RECT mainRect{};         // the main window
    int maximised = 0;
    std::vector<std::string> otherFiles;  // the other open PWADs
};
// The engine's argv: its program, the warp and the pieces the settings ask
// for, the user's further parameters last. Writes gWarpText.
std::vector<std::string> Build3DEngineArgs(const R3DEngineStart& start);
// The change list's path: "edit.out" in the parent of the engine's folder.
std::string ChangeListPath();

// Writes the thing-type list "CurrentOpt.OPT" into the program directory.
void WriteThingTypeList();
// 0 failure or cancel, 1 written and built, 2 the last build updated in place.
int Write3DTestWad(HWND owner, ObjectSet* level);
// The engine's exit code (0 when not waited for), -666 when it could not be
// started, -1 when cancelled or no file was made. x, y: the pointer in the
// map window.
int Run3DEditTest(HWND owner, int x, int y);
// After a level save: the build cache follows the level's counters when
// they were the ones it recorded (changes, geometryChanges and nodesBuilt
// as they were before the save).
void Follow3DBuildCacheAfterSave(uint16_t changesBefore, uint16_t geometryBefore, uint16_t nodesBuiltBefore);

intptr_t TestR3DDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
// "TestR3D" as a modal dialog, the command busy meanwhile: 1 for "&3D Edit"
// or "Play Only", 0 for Cancel.
int ShowTestR3DDialog(HWND owner);
