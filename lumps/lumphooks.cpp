// lumphooks.cpp - the lump tools' hook records.
#include "lumps/lumphooks.h"

#include "core/coresettings.h"
#include "lumps/lumpexportdlg.h"
#include "lumps/musmidi.h"
#include "lumps/openhook.h"
#include "pictures/texeditor.h"

LumpHooks gLumpHooks;

void InstallLumpHooks()
{
    InstallOpenPreview();
    gCoreHooks.musToMidi = MusBytesToMidi;
    gCoreHooks.midiToMus = ConvertMidiBytesToMus;
    gTextureEditorHooks.chooseLump = [](HWND owner, char* name) { ShowLumpExport(owner, name, 1); };
}
