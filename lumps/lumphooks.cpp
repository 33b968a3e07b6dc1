// lumphooks.cpp - the lump tools' hook records.
#include "lumps/lumphooks.h"

#include "common/dialoghooks.h"
#include "core/coresettings.h"
#include "gfxedit/gfxeditor.h"
#include "lumps/musmidi.h"
#include "lumps/openhook.h"
#include "lumps/soundplay.h"
#include "lumps/wadbuild.h"
#include "lumps/lumpexportdlg.h"
#include "pictures/texeditor.h"

LumpHooks gLumpHooks;

// The graphics editor's export buttons.
static void ExportFromGraphicsEditor(HWND owner, int command)
{
    switch (command) {
    case 1028: {
        // The export dialog's sorted list; what it picks is not used here.
        char picked[16] = "";
        ShowLumpExport(owner, picked, 1);
        break;
    }
    case 1029: MakeTexturePwad(owner); break;
    case 1030: MakeFlatPwad(owner); break;
    case 1031: MakeSpritePwad(owner); break;
    case 1065: ExportPalette(owner); break;
    default: break;
    }
}

void InstallLumpHooks()
{
    InstallOpenPreview();
    gCoreHooks.musToMidi = MusBytesToMidi;
    gDialogHooks.soundOutputFailed = NoteSoundFailure;
    gCoreHooks.midiToMus = ConvertMidiBytesToMus;
    gGfxEditorHooks.exportGraphics = ExportFromGraphicsEditor;
    gTextureEditorHooks.chooseLump = [](HWND owner, char* name) { ShowLumpExport(owner, name, 1); };
}
