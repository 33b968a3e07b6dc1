// fixture.h - the edit tools' test set-up: a fresh editor state, small
// levels drawn in the tests, freedoom's levels, and the checks every
// operation must pass (references in range, closed sectors).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/objects.h"
#include "testsupport/editorreset.h"

constexpr const char* kFreedoom1 = "/usr/share/games/doom/freedoom1.wad";
constexpr const char* kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";

// ResetEditorForTest, and the message window's class registered.
void ResetEditToolsForTest();

// Opens freedoom2.wad as the IWAD (texture definitions, flats).
void OpenFreedoom2();
// Replaces gLevel with a copy of a level of a freedoom IWAD (kFreedoom1 or
// kFreedoom2; each read once per run).
void LoadFreedoomLevel(const char* wad, const char* name);
void LoadFreedoom2Level(const char* name);

// A small level drawn by the test. Sectors first, then vertexes; each line
// gets a sidedef per named sector (front, back; -1 for none) with the given
// textures.
struct Sketch {
    struct SectorRec {
        int16_t floor, ceiling;
        uint16_t tag = 0;
        uint16_t special = 0;
    };
    struct LineRec {
        int a, b, front, back;
    };
    std::vector<SectorRec> sectors;
    std::vector<Vertex> vertexes;
    std::vector<LineRec> lines;
    int Sector(int16_t floor, int16_t ceiling, uint16_t tag = 0, uint16_t special = 0);
    int V(int16_t x, int16_t y);
    int Line(int a, int b, int front, int back = -1);
    // Lines round the vertexes given in order (closing back to the first),
    // front side in sector; returns the first line's number.
    int Loop(const std::vector<int>& vertexes, int sector);
};
// Makes gLevel the sketch (Doom format unless hexen).
void LoadSketch(const Sketch& sketch, bool hexen = false);
// The copy buffer holds a one-sided room width x length with its own sector
// (floor 0) and its lower left corner at (0, 0); gLevel stays as it is.
void CopyRoomToBuffer(int16_t width, int16_t length, int16_t ceiling);

// "" when every reference of gLevel is in range and every linedef has a
// first side, else what is wrong. With withoutSides, linedefs without any
// side are counted there instead (a level may hold such lines).
std::string CheckReferences(int* withoutSides = nullptr);
// "" when every sector of gLevel that sidedefs use (or each of only, when
// given) is closed: each vertex meets as many of the sector's sides leaving
// it as arriving at it.
std::string CheckSectorsClosed(const std::vector<int32_t>& only = {});

// Index list helpers: values pushed in order, so the last value is the head.
IndexNode* MakeList(const std::vector<uint32_t>& values);
std::vector<uint32_t> ListValues(const IndexNode* head);

// A byte copy of the level's five arrays, to compare.
std::string LevelBytes();
// The next message window titled title is answered with button 1 (Enter)
// or 0 (Esc).
void AnswerWindow(const char* title, bool first);
