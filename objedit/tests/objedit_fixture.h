// objedit_fixture.h - the property editors' test set-up: the editing
// tools' fixture (levels, sketches) plus an open level as the entry points
// need it, and answers that fill the argument dialog.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "fixture.h"

// ResetEditToolsForTest, the last ids forgotten, then the editing state
// (gEditorState 1 and a map palette) once the test has a level.
void ResetObjEditForTest();
void MarkLevelOpen();
// Answers the next "EditHexenArgs" with five values (then OK); a null
// captions vector leaves them unread, else it receives the five captions.
void AnswerArgs(const std::vector<int>& values, std::vector<std::string>* captions = nullptr,
                std::string* title = nullptr);
