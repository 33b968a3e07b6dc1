// lineedit_desk - the linedef dialog and the BOOM chooser on the desktop,
// for lineedit_desk.sh: "EditLineDef2" on linedef 50 of freedoom2 MAP01,
// then the generalized type chooser on a door; prints what changed.
//   vosk_lineedit_desk FOLDER
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/appstate.h"
#include "common/controldefaults.h"
#include "common/controldisplay.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/controltexture.h"
#include "common/gdires.h"
#include "common/inputdialogs.h"
#include "common/msgdialog.h"
#include "common/programdir.h"
#include "mapview/viewstate.h"
#include "core/gamedefs.h"
#include "core/gametables.h"
#include "core/iwad.h"
#include "core/levelreader.h"
#include "core/lumpread.h"
#include "core/lumps.h"
#include "core/namelists.h"
#include "core/wad.h"
#include "edittools/edittools.h"
#include "objedit/boomtypes.h"
#include "objedit/linedit.h"
#include "objedit/objedit.h"
#include "pictures/texdefs.h"
#include "platform/fltk/fltk_backend.h"

// Runs the linedef dialog and the BOOM type chooser once each on a real display and prints what
// they left behind. The display backend, settings, window classes and hooks are set up first, then
// the wad, palette and map, and the dialogs come last because they work on the global level and
// the global edit state. The exit code tells the outcomes apart: 2 for a missing argument, 77 for
// no display, 1 when the wad, palette or map cannot be loaded, 0 otherwise.
static std::string Name(const char* f) { return std::string(f, strnlen(f, 8)); }

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: vosk_lineedit_desk FOLDER\n");
        return 2;
    }
    if (!FltkOpenDisplay())
        return 77;
    SetPlatformBackend(FltkBackend());
    SetProgramDir(argv[1]);
    InitControlRecords();
    FillDoomDefaults();
    // Set after FillDoomDefaults, so that filling in the defaults cannot undo it.
    gProject.zdoomBoomTypes = 1;
    RegisterMessageWindowClass(GetProgramInstance());
    RegisterObjEditClasses(GetProgramInstance());
    InstallPictureHooks();
    InstallEditToolsHooks();
    InstallBoomTypeDialogs();
    InitGameTables();
    gGameKind = 2;
    gMapFormat = 2;
    SelectGameTables(2, 0);
    ClearWadSlots();
    static char iwad[260] = "/usr/share/games/doom/freedoom2.wad";
    if (OpenWad(iwad, "IWAD", 0) != 0)
        return 1;
    BuildTextureNameList();
    ForgetGdiResources();
    CreateFonts();
    WadEntry* playpal = FindLump(gMasterDir, "PLAYPAL", 0);
    std::vector<uint8_t> bytes;
    // A palette is 256 colours of 3 bytes, so fewer than 768 bytes cannot fill gGamePalette;
    // palettes further on in the lump are not used.
    if (!playpal || !ReadEntryBytes(playpal, &bytes) || bytes.size() < 768)
        return 1;
    memcpy(gGamePalette, bytes.data(), 768);
    BuildLogicalPalette(&gMapPalette, gGamePalette, gWorkPalette, 0, 0, 0, 0, 0);
    CreateColorPensAndBrushes();
    if (ReadLevel(nullptr, &gLevel, "MAP01", 0) != 1)
        return 1;
    gEditorState = 1;
    gEditMode = 2;
    gCurrentObject = 50;
    EditDialogParams params{};
    RunLineDefDialog(nullptr, &params);
    // Both references are taken after the dialog has closed, so the front side number is the one
    // the linedef has now.
    const LineDef& l = gLevel.lineDefs[50];
    const SideDef& s = gLevel.sideDefs[l.frontSide];
    printf("flags=%04X special=%u upper=%s middle=%s x=%d y=%d\n", l.flags, (unsigned)l.special, Name(s.upper).c_str(),
           Name(s.middle).c_str(), s.xOffset, s.yOffset);
    uint16_t type = 0x3C0B;
    // The call reaches the chooser through the hook that InstallBoomTypeDialogs filled above.
    int ok = InputBoomLineDefType(nullptr, "LineDef Type", &type);
    printf("boom=%04X ok=%d\n", type, ok);
    fflush(stdout);
    return 0;
}
