// editorreset.h - the one reset of the editor's state that every test
// program's set-up starts with.
#pragma once

// Closes every WAD and empties the WAD table, the level, the selection, the
// undo stack, the copy and paste buffers and the hook records of the core; resets the headless
// platform (a question without an answer fails the test, naming what was
// shown before it; no song plays), the program-wide state, the viewer choosers' last
// files and the open dialogs' preview state, and a fresh program directory
// in a temporary folder; default settings, project and texture control of
// Doom II, the built-in game tables selected for Doom II format. What a
// layer's tests add on top (window classes, the pictures' hooks, settings a
// suite needs) stays in that layer's fixture.
void ResetEditorForTest();
