// gfx_fixture.cpp - set-up of the graphics editor's tests.
#include "gfxedit/tests/gfx_fixture.h"

#include "common/appstate.h"
#include "gfxedit/paleditor.h"
#include "gfxedit/palstate.h"
#include "gfxedit/pickers.h"
#include "platform/window.h"
#include "testsupport/picturefixture.h"

// Puts the globals of the picture and palette editors back to a known start, so that one test's
// state does not reach the next. The two grid classes are registered here because a dialog
// template can only create controls of a registered class.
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
    RegisterGridClass("EditPalClass", EditPalClassProc);
    gPaletteEditDialog = gPaletteGrid = nullptr;
    gPaletteNumber = gColormapNumber = 0;
    gAdjustPercent = 1;
    gColormapMode = gAllPalettes = gAllColors = 0;
    gShowGrid = gShowSelection = 1;
    gPaletteTargetName[0] = 0;
    // The display palette is made from the opened IWAD, so this comes before SetUpPictureDisplay.
    if (iwad)
        OpenGameFile(iwad);
    SetUpPictureDisplay();
}
