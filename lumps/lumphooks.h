// lumphooks.h - what the lump tools take from the shell above them (the
// program's start-up files), and what they give the layers below (the open
// dialog's preview, the music conversions of a lump export, the note of a
// sound without a sound output).
//
// The shell sets these at start-up; a null hook does nothing, so the tools
// run alone in tests.
#pragma once
#include "platform/wintypes.h"

struct LumpHooks {
    // Stores the view centre and writes "VOSK.CHK" and the project file.
    void (*saveStatusFiles)();
};
extern LumpHooks gLumpHooks;

// Fills the hooks of the lower layers with the lump tools' services.
void InstallLumpHooks();
