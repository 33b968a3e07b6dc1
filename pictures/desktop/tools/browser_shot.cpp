// browser_shot - the texture browser drawn by the headless backend at a
// given client size, for browser_desk.sh to compare with the desktop's:
// freedoom2, the browse started on "-", the first page at size step 1.
//   vosk_browser_shot WIDTH HEIGHT OUT.png
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/controldefaults.h"
#include "common/controlsettings.h"
#include "common/gdires.h"
#include "common/msgdialog.h"
#include "common/programdir.h"
#include "mapview/palette.h"
#include "core/namelists.h"
#include "core/wad.h"
#include "pictures/browser.h"
#include "pictures/piclumps.h"
#include "pictures/texdefs.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/snapshot.h"

int main(int argc, char** argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: vosk_browser_shot WIDTH HEIGHT OUT.png\n");
        return 2;
    }
    static int width = atoi(argv[1]), height = atoi(argv[2]);
    static const char* out = argv[3];
    HeadlessReset();
    HeadlessSetScreenSize(1366, 768);
    SetProgramDir("/tmp/");
    InitControlRecords();
    FillDoomDefaults();
    InstallPictureHooks();
    RegisterMessageWindowClass(GetProgramInstance());
    static char iwad[260] = "/usr/share/games/doom/freedoom2.wad";
    if (OpenWad(iwad, "IWAD", 0) != 0)
        return 1;
    BuildTextureNameList();
    BuildFlatNameList();
    CreateFonts();
    // The palette, pens and brushes as the editor makes them.
    CreateDisplayPensAndBrushes();
    gEditorSettings.browserSetting1 = 1;
    static int saved = 0;
    HeadlessAnswerWith("Browser", [](HWND b) {
        RECT outer, client;
        GetWindowRect(b, &outer);
        GetClientRect(b, &client);
        MoveWindow(b, 0, 0, width + (outer.right - outer.left) - client.right,
                   height + (outer.bottom - outer.top) - client.bottom, 1);
        UpdateWindow(b);
        saved = SaveWindowPng(b, out);
        SendMessage(b, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    BrowseTextures(nullptr, "-");
    return saved == 1 ? 0 : 1;
}
