// popup_desk - the thing dialog's type popups on the desktop, for
// popup_desk.sh: "ThingEdit" on thing 3 of freedoom2 MAP01 opens with its
// category menu; every WM_MENUSELECT the dialog hears is printed with the
// rectangle of the menu's first entry, so that the script knows where to
// move the pointer, and every picture the preview paints (it lies under
// the popup) with a sum of its pixels; at the end the thing's type.
//   vosk_popup_desk FOLDER
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/appstate.h"
#include "common/controldefaults.h"
#include "common/controlsettings.h"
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
#include "objedit/objedit.h"
#include "objedit/objedithooks.h"
#include "objedit/thingedit.h"
#include "pictures/texdefs.h"
#include "platform/fltk/fltk_backend.h"

static void CategoryMenu(HWND owner, int x, int y, const TypeCategory* table, int)
{
    HMENU popup = CreatePopupMenu();
    for (const TypeCategory* c = table; c->id != 0; c++)
        if (c->id != 0xFFFF && c->menuText[5] != 'x')
            AppendMenu(popup, MF_STRING, c->commandId, c->menuText);
    printf("category %d %d\n", x, y);
    fflush(stdout);
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, 0, owner, nullptr);
    DestroyMenu(popup);
}

static WNDPROC gPreviewProc = nullptr;

static LRESULT PrintingPreviewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT r = CallWindowProc(gPreviewProc, hwnd, message, wParam, lParam);
    if (message == WM_PAINT) {
        uint64_t sum = 0;
        for (uint32_t p : GetWindowFramebuffer(hwnd)->pixels)
            sum = sum * 31 + p;
        printf("preview %llu\n", (unsigned long long)sum);
        fflush(stdout);
    }
    return r;
}

static void PrintSelect(HWND dlg, HMENU menu)
{
    HWND preview = GetDlgItem(dlg, 1199);
    if (!gPreviewProc && preview)
        gPreviewProc = (WNDPROC)SetWindowLongPtr(preview, GWLP_WNDPROC, (intptr_t)PrintingPreviewProc);
    RECT e{};
    if (!menu)
        printf("closed\n");
    else if (GetMenuItemRect(dlg, menu, 0, &e))
        printf("select %u entry %ld %ld %ld %ld\n", GetMenuItemID(menu, 0), (long)e.left, (long)e.top, (long)e.right,
               (long)e.bottom);
    fflush(stdout);
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: vosk_popup_desk FOLDER\n");
        return 2;
    }
    if (!FltkOpenDisplay())
        return 77;
    SetPlatformBackend(FltkBackend());
    SetProgramDir(argv[1]);
    InitControlRecords();
    FillDoomDefaults();
    RegisterMessageWindowClass(GetProgramInstance());
    RegisterObjEditClasses(GetProgramInstance());
    InstallPictureHooks();
    InstallEditToolsHooks();
    gObjEditHooks.trackCategoryMenu = CategoryMenu;
    gObjEditHooks.measureMenuItemHeight = PrintSelect;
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
    if (!playpal || !ReadEntryBytes(playpal, &bytes) || bytes.size() < 768)
        return 1;
    memcpy(gGamePalette, bytes.data(), 768);
    BuildLogicalPalette(&gMapPalette, gGamePalette, gWorkPalette, 0, 0, 0, 0, 0);
    CreateColorPensAndBrushes();
    if (ReadLevel(nullptr, &gLevel, "MAP01", 0) != 1)
        return 1;
    gEditorState = 1;
    gEditMode = OBJ_THINGS;
    gCurrentObject = 3;
    EditDialogParams params{};
    params.click = 1;  // the "&Type" button at once: its category menu
    params.field = 179;
    params.current = 3;
    int ok = EditThingDialog(nullptr, &params);
    printf("type=%u ok=%d\n", (unsigned)gLevel.things[3].type, ok);
    fflush(stdout);
    return 0;
}
