// gamedefs_lumps.cpp - picture sizes for the game knowledge.
#include "core/gamedefs_lumps.h"

#include "core/coresettings.h"
#include "core/fileio.h"
#include "core/lumps.h"

// Forwards the lookup to an installable hook; with no hook, or when it fails, both sizes are
// zeroed again, discarding partial results.
int GetSpriteSizeByName(const char* name, int* width, int* height)
{
    *width = *height = 0;
    if (!gCoreHooks.spriteVisibleSize || !gCoreHooks.spriteVisibleSize(name, width, height)) {
        *width = *height = 0;
        return 0;
    }
    return 1;
}
