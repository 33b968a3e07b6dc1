// desk_start.cpp - the common start of the picture tools' desktop programs.
#include "pictures/desktop/tools/desk_start.h"

#include <cstring>

#include "common/controldefaults.h"
#include "common/gdires.h"
#include "common/msgdialog.h"
#include "common/programdir.h"
#include "core/lumps.h"
#include "core/memory.h"
#include "core/wad.h"
#include "pictures/piclumps.h"
#include "pictures/texdefs.h"
#include "platform/dialog.h"
#include "platform/fltk/fltk_backend.h"

// Brings up the picture tools in dependency order: the display and backend come before any fonts
// or brushes, and the WAD must be open before its palette can be found in the master directory. A
// failure returns at once and leaves the earlier steps in place.
int StartPictureToolDesk(const char* folder)
{
    if (!FltkOpenDisplay())
        return 77;
    SetPlatformBackend(FltkBackend());
    SetProgramDir(folder);
    InitControlRecords();
    FillDoomDefaults();
    RegisterMessageWindowClass(GetProgramInstance());
    InstallPictureHooks();
    ClearWadSlots();
    static char iwad[260] = "/usr/share/games/doom/freedoom2.wad";
    if (OpenWad(iwad, "IWAD", 0) != 0)
        return 1;
    ForgetGdiResources();
    CreateFonts();
    // PLAYPAL holds several palettes; the first 768 bytes are one of them, 256 RGB triples.
    WadEntry* playpal = FindLump(gMasterDir, "PLAYPAL", 0);
    uint8_t* bytes = playpal ? ReadLumpBytes(playpal, 768) : nullptr;
    if (!bytes)
        return 1;
    memcpy(gGamePalette, bytes, 768);
    MemFree(bytes);
    BuildLogicalPalette(&gMapPalette, gGamePalette, gWorkPalette, 0, 0, 0, 0, 0);
    CreateColorPensAndBrushes();
    return 0;
}
