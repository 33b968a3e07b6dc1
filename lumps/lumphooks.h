// lumphooks.h - what the lump tools take from the shell above them (the
// program's start-up files, reopening the files after an outside tool),
// and what they give the layers below (the open dialog's
// preview, the music conversions of a lump export).
//
// The shell sets these at start-up; a null hook does nothing, so the tools
// run alone in tests.
#pragma once
#include "platform/wintypes.h"

struct LumpHooks {
    // Stores the view centre and writes "VOSK.CHK" and the project file.
    void (*saveStatusFiles)();
    // Closes and reopens the project's files after an outside tool
    // rewrote one, keeping the current object.
    void (*reopenAfterExternalRun)(HWND owner);
    // Opens the palette editor over owner (modeless).
    void (*openPaletteEditor)(HWND owner);
    // Opens the graphics editor over owner (it lives in the layer above).
    void (*openGraphicsEditor)(HWND owner);
    // The transparent colour dialog over owner (the graphics editor's).
    void (*chooseTransparentColor)(HWND owner);
};
extern LumpHooks gLumpHooks;

// Fills the hooks of the lower layers with the lump tools' services.
void InstallLumpHooks();
