// texeditor_desk - the composite texture editor on the desktop, for
// texeditor_desk.sh: freedoom2 opened as the game, the editor run until it
// is closed; prints the result and the texture selected last.
//   vosk_texeditor_desk FOLDER
#include <cstdio>
#include <cstring>

#include "common/controldefaults.h"
#include "common/gdires.h"
#include "common/messages.h"
#include "common/programdir.h"
#include "core/lumps.h"
#include "core/memory.h"
#include "core/wad.h"
#include "pictures/piclumps.h"
#include "pictures/texdefs.h"
#include "pictures/texeditor.h"
#include "platform/dialog.h"
#include "platform/fltk/fltk_backend.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: vosk_texeditor_desk FOLDER\n");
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
    intptr_t result = OpenTextureEditor(nullptr);
    printf("result=%d texture=%s x=%d\n", (int)result, gSelectedTextureName, gTextureWork.slots[0].x);
    return 0;
}
