// palette.cpp - PLAYPAL and COLORMAP into the display palettes.
#include "mapview/palette.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/gdires.h"
#include "common/messages.h"
#include "core/fileio.h"
#include "core/lumpread.h"
#include "core/lumps.h"
#include "core/wad.h"

// The PWAD's PLAYPAL when the option is on and it holds a palette, else
// null.
static WadEntry* FindPwadPalette()
{
    if (!gEditorSettings.usePwadPalette)
        return nullptr;
    WadEntry* e = FindLump(gMasterDir, "PLAYPAL", 0);
    if (!e || e->size < 768 || e->ownerSlot < 0 || e->ownerSlot >= WAD_SLOT_LIMIT)
        return nullptr;
    return e;
}

// Row 0 of a PWAD's COLORMAP into row; 1 when one was read.
static int ReadPwadColormapRow(uint8_t row[256])
{
    WadEntry* e = FindLump(gMasterDir, "COLORMAP", 0);
    if (!e) {
        InfoBox(gMainWindow, "Couldn't locate COLORMAP entry?");
        return 0;
    }
    if (e->ownerSlot < 1 || e->ownerSlot >= WAD_SLOT_LIMIT || e->size < 256)
        return 0;
    return ReadLumpAt(gWadSlots[e->ownerSlot].stream, e->offset, 256, row);
}

// Palette n of a PLAYPAL lump of size bytes, palette 0 when it holds no
// palette n. A failed read is reported and leaves the game palette as it
// was, never half overwritten.
static int ReadPalette(FILE* stream, int32_t offset, int32_t size, int n)
{
    if (n < 0)
        return 1;
    if ((int64_t)size < 768LL * (n + 1))
        n = 0;
    uint8_t colours[768];
    if (!ReadLumpAt(stream, offset + 768 * n, 768, colours))
        return 0;
    memcpy(gGamePalette, colours, 768);
    return 1;
}

// The main file's PLAYPAL cannot be had: the colours in use stay, and the
// box says why. Before any were built there is nothing to draw with.
static int KeepColours(HWND window, const std::string& why)
{
    if (!gMapPalette)
        FatalError("%s", why.c_str());
    ErrorBox(window, "%s\n\nThe colours stay as they were.", why.c_str());
    return 0;
}

int LoadDisplayPalette(HWND window, int16_t paletteNumber)
{
    FILE* opened = nullptr;
    if (!gWadSlots[0].stream) {
        opened = fopen(gMainIwadPath, "rb");
        if (!opened)
            return KeepColours(window, FormatText("Couldn't open %s\n\n%s", gMainIwadPath, strerror(errno)));
        gWadSlots[0].stream = opened;
    }
    int read = 0;
    if (WadEntry* e = FindPwadPalette()) {
        read = ReadPalette(gWadSlots[e->ownerSlot].stream, e->offset, e->size, paletteNumber);
    } else {
        WadDiskEntry* d = FindLumpInMainFile("PLAYPAL", 0);
        if (!d || d->size < 768) {
            if (opened) {
                fclose(opened);
                gWadSlots[0].stream = nullptr;
            }
            InfoBox(window, "Couldn't locate palette \"PLAYPAL\" entry");
            return KeepColours(window, FormatText("PLAYPAL not found in %s?", gMainIwadPath));
        }
        read = ReadPalette(gWadSlots[0].stream, d->offset, d->size, paletteNumber);
    }
    uint8_t row[256];
    int haveRow = gEditorSettings.usePwadPalette && ReadPwadColormapRow(row);
    if (opened) {
        fclose(opened);
        gWadSlots[0].stream = nullptr;
    }
    (void)read;  // a failed read was reported; the palette keeps what it had

    memcpy(gWorkPalette, gGamePalette, 768);
    if (haveRow)
        for (int i = 0; i < 256; i++)
            memcpy(&gWorkPalette[i * 3], &gGamePalette[row[i] * 3], 3);
    const DisplayConfig& d = gDisplayConfig;
    int16_t reserved = (int16_t)d.transparentIndex;
    uint8_t r = d.transparentRgb[0] & 0xFF, g = d.transparentRgb[1] & 0xFF, b = d.transparentRgb[2] & 0xFF;
    BuildLogicalPalette(&gMapPalette, gWorkPalette, gBuiltPaletteRgb, d.displayBrightness, reserved, r, g, b);
    memcpy(gSavedDisplayRgb, gBuiltPaletteRgb, sizeof gSavedDisplayRgb);
    memcpy(gSavedColorTable, gPaletteQuads, sizeof gSavedColorTable);
    BuildLogicalPalette(&gPicturePalette, gWorkPalette, gBuiltPaletteRgb, d.paletteBrightness, reserved, r, g, b);
    RestoreDisplayColorTables();
    memcpy(gWorkPalette, gGamePalette, 768);
    if (reserved > 0 && reserved <= 255) {
        gWorkPalette[reserved * 3 + 0] = r;
        gWorkPalette[reserved * 3 + 1] = g;
        gWorkPalette[reserved * 3 + 2] = b;
    }
    return 1;
}

void CreateDisplayPensAndBrushes()
{
    LoadDisplayPalette(gMainWindow, 0);
    CreateColorPensAndBrushes();
}
