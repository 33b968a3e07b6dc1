// objedit_fixture.h - the property editors' test set-up: the editing
// tools' fixture (levels, sketches) plus an open level as the entry points
// need it, and answers that fill the argument dialog.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/objects.h"
#include "testsupport/levelfixture.h"
#include "platform/wintypes.h"

// ResetEditToolsForTest, the last ids forgotten, then the editing state
// (gEditorState 1 and a map palette) once the test has a level.
void ResetObjEditForTest();
void MarkLevelOpen();
// Answers the next "EditHexenArgs" with five values (then OK); a null
// captions vector leaves them unread, else it receives the five captions.
void AnswerArgs(const std::vector<int>& values, std::vector<std::string>* captions = nullptr,
                std::string* title = nullptr);

// A copy of gLevel's arrays to compare against later.
struct LevelCopy {
    std::vector<Thing> things;
    std::vector<LineDef> lineDefs;
    std::vector<SideDef> sideDefs;
    std::vector<Vertex> vertexes;
    std::vector<Sector> sectors;
};
LevelCopy CopyLevel();
// Every field of gLevel that differs from the copy, as "sector 12 light
// 160>170", "thing 3 flags 7>15", "linedef 5 bytes"; also count changes.
std::vector<std::string> LevelDiff(const LevelCopy& before);

class ObjEditTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // MAP01 of freedoom2 in the given edit mode with the listed objects
    // selected (the first listed is the first of the work list).
    void OpenMap01(uint16_t mode, const std::vector<uint32_t>& selected);
};

// Installs a stand-in for the shell's category menu (the visible entries
// of the table as a plain popup), so that HeadlessChooseMenu answers it.
void InstallTestMenuHooks();
// Runs act on the next dialog matching match, then (once its messages are
// handled) clicks control `last` of it (IDOK, 2, 55 ...).
void AnswerDialog(const char* match, std::function<void(HWND)> act, int last);
// The next message window titled title is answered with its first button
// (yes) or Esc; its lines, joined by '|', are appended to *lines.
void AnswerMessage(const char* title, bool yes, std::string* lines);
