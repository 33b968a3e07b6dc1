// spriteedit_desk - the sprite offset editor on the desktop, for
// spriteedit_desk.sh: freedoom2 gives the palette, the PWAD named on the
// command line is opened for the editor (its file dialog may then be
// cancelled), and the editor runs until it is closed; prints its last
// status line and the offsets of TROOA1 as the file holds them.
//   vosk_spriteedit_desk FOLDER PWAD
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/controldefaults.h"
#include "common/gdires.h"
#include "common/messages.h"
#include "common/programdir.h"
#include "core/lumps.h"
#include "core/memory.h"
#include "core/wad.h"
#include "pictures/browser.h"
#include "pictures/piclumps.h"
#include "pictures/spriteedit.h"
#include "pictures/texdefs.h"
#include "platform/dialog.h"
#include "platform/fltk/fltk_backend.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: vosk_spriteedit_desk FOLDER PWAD\n");
        return 2;
    }
    if (!FltkOpenDisplay())
        return 77;
    SetPlatformBackend(FltkBackend());
    SetProgramDir(argv[1]);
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
    WadEntry* playpal = FindLump(gMasterDir, "PLAYPAL", 0);
    uint8_t* bytes = playpal ? ReadLumpBytes(playpal, 768) : nullptr;
    if (!bytes)
        return 1;
    memcpy(gGamePalette, bytes, 768);
    MemFree(bytes);
    BuildLogicalPalette(&gMapPalette, gGamePalette, gWorkPalette, 0, 0, 0, 0, 0);
    CreateColorPensAndBrushes();
    snprintf(gSpriteEdit.fileName, sizeof gSpriteEdit.fileName, "%s", argv[2]);
    gSpriteWad.stream = fopen(argv[2], "r+b");
    if (!gSpriteWad.stream)
        return 1;
    intptr_t result = EditSpriteOffsets(nullptr);
    printf("result=%d name=%s\n", (int)result, gSpriteEdit.currentName);
    return 0;
}
