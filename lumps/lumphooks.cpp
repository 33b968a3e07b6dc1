// lumphooks.cpp - the lump tools' hook records.
#include "lumps/lumphooks.h"

#include "core/coresettings.h"
#include "lumps/musmidi.h"
#include "lumps/openhook.h"

LumpHooks gLumpHooks;

void InstallLumpHooks()
{
    InstallOpenPreview();
    gCoreHooks.musToMidi = MusBytesToMidi;
    gCoreHooks.midiToMus = ConvertMidiBytesToMus;
}
