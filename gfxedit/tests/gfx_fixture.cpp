// gfx_fixture.cpp - set-up of the graphics editor's tests.
#include "gfxedit/tests/gfx_fixture.h"

#include "common/appstate.h"
#include "gfxedit/palstate.h"
#include "gfxedit/pickers.h"
#include "platform/window.h"
#include "testsupport/picturefixture.h"

static void RegisterGridClass(const char* name, WNDPROC proc)
{
    WNDCLASS wc;
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = gInstance;
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

void ResetGfxForTest(const char* iwad)
{
    ResetPicturesForTest();
    gPlaypalData.clear();
    gColormapData.clear();
    gPalettePickDialog = nullptr;
    RegisterGridClass("PalCtrlClass", PalCtrlClassProc);
    if (iwad)
        OpenGameFile(iwad);
    SetUpPictureDisplay();
}
