// palgen.cpp - the palette editor's generators: one colour or map value,
// gradients, grey scales, 32 colormaps, a palette from a picture and the
// duplicate colours.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/messages.h"
#include "common/msglog.h"
#include "common/msgdialog.h"
#include "common/openpreview.h"
#include "core/filechoosers.h"
#include "gfxedit/paleditor.h"
#include "gfxedit/palgen.h"
#include "gfxedit/palstate.h"
#include "gfxedit/pickers.h"
#include "pictures/colormatch.h"
#include "pictures/lumpkinds.h"
#include "pictures/picfiles.h"
#include "platform/dialog.h"

namespace {

// Judges a file by its content, not its extension, and narrows the answer to the two kinds the
// picture reader is asked for. Every other kind, and a file that cannot be opened, gives 0.
int ImageFileKind(const char* path)
{
    FILE* f = fopen(path, "rb");
    if (!f)
        return 0;
    // The whole file is passed as one lump at offset 0, so its length has to be found first.
    fseek(f, 0, SEEK_END);
    const int32_t size = (int32_t)ftell(f);
    char extension[5];
    int32_t kind = 0;
    DetectLumpKind(f, 0, size, extension, &kind, nullptr, nullptr, nullptr);
    fclose(f);
    return kind == LUMP_KIND_PCX ? IMAGE_FILE_PCX : kind == LUMP_KIND_BMP ? IMAGE_FILE_BMP : 0;
}

// Makes the edit permanent in two places: the PLAYPAL data in memory and the base palette. Later
// adjustments are computed from the base, so without the copy the next one would start from the
// colours before this edit.
void Commit()
{
    StorePaletteEdit(gPaletteNumber);
    memcpy(gBasePalette, gEditPalette, sizeof gBasePalette);
}

// Entry i of map m lies at m * 256 + i, so entry 5 of map 2 is byte 517. The result is null when
// that lies beyond the loaded data, which covers an empty COLORMAP too; a negative m wraps to a
// huge offset and also gives null.
uint8_t* MapEntry(int32_t m, int i)
{
    const size_t at = (size_t)m * 256 + (size_t)i;
    return at < gColormapData.size() ? gColormapData.data() + at : nullptr;
}

// Any result other than 1 counts as no.
int AskYes(HWND dlg, const char* title, const char* line1, const char* line2)
{
    return MessageWindow(dlg, MSGW_QUESTION | MSGW_CENTER_LINES, title, line1, line2, nullptr) == 1;
}

// B + ceil(k * step), truncated; the step divides by the entry count.
int GradientValue(int b, int e, int n, int k)
{
    // Dividing as double keeps the fraction. From 0 to 3 over 4 entries the step is 0.75, and k =
    // 0 to 3 gives 0, 1, 2, 3; from 0 to 100 over 5 entries the step is 20 and gives 0, 20, 40,
    // 60, 80.
    const double step = (double)(e - b) / n;
    return (int)(b + std::ceil(k * step));
}

void StartReport(const char* header)
{
    EnsureErrorLog(0);
    gErrorLogCount = -1;
    WriteErrorLog(header, nullptr);
}

}  // namespace

// The weights add up to 256, so white gives exactly 255 and the result can index a 256-entry ramp.
// Pure red gives 77 * 255 >> 8 = 76.
int GreyLevel(int r, int g, int b) { return (77 * r + 154 * g + 25 * b) >> 8; }

// The source colours are taken from gEditPalette, not from a parameter. Callers that need other
// colours put them there for the call and must restore the edited palette afterwards. A map number
// out of range, or no COLORMAP loaded, is ignored silently, so loops over 32 maps also work with a
// shorter lump.
void BuildColormapRow(int32_t m, const uint8_t target[768])
{
    if (gColormapData.empty() || m < 0 || m > gColormapMaxNumber)
        return;
    uint8_t map[256];
    BuildPaletteMap(gEditPalette, target, map);
    memcpy(gColormapData.data() + (size_t)m * 256, map, 256);
}

void EditPaletteColor(HWND dlg)
{
    const int i = gPaletteCurrentIndex;
    // In colormap mode the cell's map entry is changed directly in gColormapData; the palettes and
    // their base are left alone. Only the first of the three values is used.
    if (gColormapMode) {
        uint8_t* entry = MapEntry(gColormapNumber, i);
        if (!entry)
            return;
        int32_t v = *entry, unused2 = 0, unused3 = 0;
        if (!AskColorValue(dlg, "New Colormap Value", &v, &unused2, &unused3, (int16_t)i, 1))
            return;
        *entry = (uint8_t)std::clamp(v, 0, 255);
        RefreshPaletteEditor(dlg);
        return;
    }
    int32_t r = gEditPalette[i * 3], g = gEditPalette[i * 3 + 1], b = gEditPalette[i * 3 + 2];
    if (!AskColorValue(dlg, "New Single Color Value", &r, &g, &b, (int16_t)i, 0))
        return;
    // The edit restarts from the base, so adjustments still showing in other cells are dropped and
    // only cell i differs when the result is committed. The dialog, however, was filled from the
    // adjusted colour.
    memcpy(gEditPalette, gBasePalette, sizeof gEditPalette);
    gEditPalette[i * 3] = (uint8_t)r;
    gEditPalette[i * 3 + 1] = (uint8_t)g;
    gEditPalette[i * 3 + 2] = (uint8_t)b;
    Commit();
    RefreshPaletteEditor(dlg);
}

void MakePaletteGradient(HWND dlg)
{
    const int start = gPaletteRangeStart, end = gPaletteRangeEnd;
    // A difference of 2 is the smallest range accepted: it holds three entries.
    if (std::abs(end - start) < 2) {
        MessageWindow(dlg, MSGW_HELP | MSGW_CENTER_LINES, "Set Range", "Select a Starting Color and Ending Color Index",
                      "", "There must be at least 3 entries", "",
                      "Press the Shift Key+left Mouse button to select a range.", "Or Shift+Cursor keys", nullptr);
        return;
    }
    const int n = end - start + 1;
    if (gColormapMode) {
        // Both ends are checked here because the loop below dereferences MapEntry without a test;
        // when both lie inside the data, so do the entries between them.
        uint8_t *first = MapEntry(gColormapNumber, start), *last = MapEntry(gColormapNumber, end);
        if (!first || !last)
            return;
        int32_t b = *first, e = *last, u2 = 0, u3 = 0;
        if (!AskColorValue(dlg, "Beginning Colormap Value", &b, &u2, &u3, (int16_t)start, 1))
            return;
        if (!AskColorValue(dlg, "Ending Colormap Value", &e, &u2, &u3, (int16_t)end, 1))
            return;
        for (int k = 0; k < n; ++k)
            *MapEntry(gColormapNumber, start + k) = (uint8_t)std::clamp(GradientValue(b, e, n, k), 0, 255);
        RefreshPaletteEditor(dlg);
        return;
    }
    int32_t from[3] = {gEditPalette[start * 3], gEditPalette[start * 3 + 1], gEditPalette[start * 3 + 2]};
    int32_t to[3] = {gEditPalette[end * 3], gEditPalette[end * 3 + 1], gEditPalette[end * 3 + 2]};
    if (!AskColorValue(dlg, "Beginning Color Value", &from[0], &from[1], &from[2], (int16_t)start, 0))
        return;
    if (!AskColorValue(dlg, "Ending Color Value", &to[0], &to[1], &to[2], (int16_t)end, 0))
        return;
    // Nothing is changed until both dialogs have been accepted, so cancelling the second also
    // leaves the palette as it was. Entries outside the range return to their base colours.
    memcpy(gEditPalette, gBasePalette, sizeof gEditPalette);
    for (int k = 0; k < n; ++k)
        for (int c = 0; c < 3; ++c)
            gEditPalette[(start + k) * 3 + c] = (uint8_t)std::clamp(GradientValue(from[c], to[c], n, k), 0, 255);
    Commit();
    RefreshPaletteEditor(dlg);
}

void MakeGrayscalePaletteStandard(HWND dlg)
{
    memcpy(gEditPalette, gGreyRamp, sizeof gEditPalette);
    Commit();
    RefreshPaletteEditor(dlg);
}

// Works in place: each entry is read before it is overwritten and depends on no other. The grey
// level serves as the index into gGreyRamp, so the ramp decides the colour finally stored.
static void MakeGrey(uint8_t palette[768])
{
    for (int i = 0; i < 256; ++i) {
        const int l = GreyLevel(palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]);
        memcpy(palette + i * 3, gGreyRamp + l * 3, 3);
    }
}

void MakeGrayscalePaletteDoom(HWND dlg)
{
    // The greys are made from the base colours, so adjustments not yet committed have no
    // influence.
    memcpy(gEditPalette, gBasePalette, sizeof gEditPalette);
    MakeGrey(gEditPalette);
    Commit();
    RefreshPaletteEditor(dlg);
}

// Changes only the current map. The edited palette is turned grey just long enough for
// BuildColormapRow to find, for each grey, the nearest colour of the base palette; it is then put
// back, and PLAYPAL is never written.
void MakeGrayscaleColormap(HWND dlg)
{
    uint8_t copy[768];
    memcpy(copy, gEditPalette, sizeof copy);
    MakeGrey(gEditPalette);
    BuildColormapRow(gColormapNumber, gBasePalette);
    memcpy(gEditPalette, copy, sizeof copy);
    RefreshPaletteEditor(dlg);
}

// Builds maps 0 to 31 as a fade from the base palette towards the same palette with the four
// adjustments applied. The mode, range and palettes are borrowed for this and must be restored
// before the final repaint.
void CreateColormaps32(HWND dlg)
{
    // The palette the typed adjustments start from: it comes back whole
    // afterwards, whatever the adjustments had stored.
    uint8_t unadjusted[768];
    memcpy(unadjusted, gBasePalette, sizeof unadjusted);
    const uint16_t mode = gColormapMode;
    const int32_t start = gPaletteRangeStart, end = gPaletteRangeEnd;
    gColormapMode = 0;
    // ApplyColorAdjustment works on the selected range, so the range is widened to the whole
    // palette for the call.
    gPaletteRangeStart = 0;
    gPaletteRangeEnd = 255;
    ReadMainFilePalette(dlg, 0);
    memcpy(gBasePalette, gPlaypalFromPwad ? gPwadPalette0 : gMainFilePalette, sizeof gBasePalette);
    ApplyColorAdjustment(dlg, -1, nullptr, 0, 0);
    uint8_t adjusted[768], base[768], target[768];
    // Both ends of the fade are copied out, because the loop below overwrites gEditPalette for
    // every map.
    memcpy(adjusted, gEditPalette, sizeof adjusted);
    memcpy(base, gBasePalette, sizeof base);
    memcpy(target,
           gPlaypalFromMainFile ? gMainFilePalette
           : gPlaypalFromPwad   ? gPwadPalette0
                                : gBasePalette,
           sizeof target);
    for (int m = 0; m < 32; ++m) {
        for (int j = 0; j < 768; ++j) {
            // The factor 0.03125 is 1/32: map 0 is the base itself and map 31 lies 31/32 of the
            // way to the adjusted colour. A component going from 200 to 0 is 100 in map 16 and 6
            // (6.25 truncated) in map 31.
            const double v = (double)(adjusted[j] - base[j]) * m * 0.03125 + base[j];
            gEditPalette[j] = (uint8_t)std::clamp((int)v, 0, 255);
        }
        BuildColormapRow(m, target);
    }
    gColormapMode = mode;
    gPaletteRangeStart = start;
    gPaletteRangeEnd = end;
    gAdjustRed = gAdjustGreen = gAdjustBlue = gAdjustGamma = 0;
    // The maps hold the adjustment; the edited palette (a damage palette
    // too, not palette 0 of the file) is again what it was before it.
    memcpy(gBasePalette, unadjusted, sizeof gBasePalette);
    memcpy(gEditPalette, unadjusted, sizeof gEditPalette);
    // Writes the restored colours to PLAYPAL as well, replacing any adjusted ones stored there
    // earlier.
    StorePaletteEdit(gPaletteNumber);
    for (int id : {1249, 1250, 1251, 1256})
        SetDlgItemInt(dlg, id, 0, 1);
    RefreshPaletteEditor(dlg);
}

namespace {

// The 8-bit BMP or PCX file the user chooses, its palette in picture
// (colours its table does not define black); false after a message.
bool ReadPicturePalette(HWND dlg, uint8_t picture[768])
{
    // Leaving the chooser without a file returns false with no message.
    const char* path = ChooseImageFile(dlg);
    if (!path || !path[0])
        return false;
    std::string file = path;
    int kind = gPreviewKind;
    // With the chooser's preview switched off nothing was recognised: the
    // file is judged as the preview would have.
    if (kind != IMAGE_FILE_PCX && kind != IMAGE_FILE_BMP)
        kind = ImageFileKind(file.c_str());
    if (kind != IMAGE_FILE_PCX && kind != IMAGE_FILE_BMP) {
        const std::string header = BmpHeaderNotReadText(file.c_str());
        if (!header.empty())
            InfoBox(dlg, "%s", header.c_str());
        else
            InfoBox(dlg, "%s is not BMP or PCX", file.c_str());
        return false;
    }
    memset(picture, 0, 768);
    int16_t bits = 0;
    HBITMAP read = readimage(dlg, kind, 0, 1, file.c_str(), 0, nullptr, nullptr, &bits, picture);
    // The bitmap is not needed, only the colours already copied into picture. After this call the
    // handle is just tested for null and must not be used otherwise.
    FreeLoadedImage();
    if (!read || bits != 8) {
        InfoBox(dlg, "%s is not 256 color image", file.c_str());
        return false;
    }
    return true;
}

// The picture's colours put in the order of the game's palette; the
// colours no game colour matches are listed in the log.
void MatchGamePalette(HWND dlg, const uint8_t picture[768])
{
    uint8_t saved[256] = {0};
    if (gColormapData.size() >= 256)
        memcpy(saved, gColormapData.data(), 256);
    ReadMainFilePalette(dlg, gPaletteNumber);
    uint8_t map[256];
    // map[i] is the picture colour nearest to game colour i. If map[4] is 77, entry 4 receives
    // picture colour 77, so each index keeps the role it has in the game. Several game colours may
    // choose the same picture colour, which leaves others unused.
    BuildPaletteMap(gMainFilePalette, picture, map);
    if (gColormapData.size() >= 256)
        memcpy(gColormapData.data(), map, 256);
    for (int i = 0; i < 256; ++i)
        memcpy(gEditPalette + i * 3, picture + map[i] * 3, 3);
    StartReport("       \n============ List of Colors not matched============\n\n");
    int missing = 0;
    // The comparison is by colour, not index: a picture colour that occurs twice counts as found
    // as soon as one copy is in the new palette.
    for (int k = 0; k < 256; ++k) {
        bool found = false;
        for (int i = 0; i < 256 && !found; ++i)
            found = memcmp(gEditPalette + i * 3, picture + k * 3, 3) == 0;
        if (!found) {
            char line[120];
            snprintf(line, sizeof line, "No match: Color index=%3d, RGB=%3hd,%3hd,%3hd in image palette", k,
                     (int16_t)picture[k * 3], (int16_t)picture[k * 3 + 1], (int16_t)picture[k * 3 + 2]);
            WriteErrorLog(line, nullptr);
            ++missing;
        }
    }
    if (!missing)
        WriteErrorLog("All Colors successfully translated", nullptr);
    ShowErrorLog(dlg, "Palette Conversion Results", 0);
    // Map 0 gets its saved bytes back, so matching leaves COLORMAP unchanged.
    if (gColormapData.size() >= 256)
        memcpy(gColormapData.data(), saved, 256);
    Commit();
}

// The 32 colormaps made anew for the new palette from the game's own.
void CreateMatchingColormaps(HWND dlg)
{
    // The edited palette is only borrowed as the source for BuildColormapRow. The base palette
    // must already hold the new colours, since it is the target of the search.
    uint8_t copy[768];
    memcpy(copy, gEditPalette, sizeof copy);
    ReadMainFilePalette(dlg, 0);
    uint8_t g0[768];
    memcpy(g0, gMainFilePalette, sizeof g0);
    for (int m = 0; m < 32 && m <= gColormapMaxNumber; ++m) {
        ReadMainFileColormapRow(dlg, m);
        // Entry i takes the colour the game shows for i through map m. If the game's map sends i
        // to 8, game colour 8 is looked up in the new palette, and its nearest index there becomes
        // the new map entry.
        for (int i = 0; i < 256; ++i)
            memcpy(gEditPalette + i * 3, g0 + gMainFileColormapRow[i] * 3, 3);
        BuildColormapRow(m, gBasePalette);
    }
    memcpy(gEditPalette, copy, sizeof copy);
}

}  // namespace

void GetPaletteFromPicture(HWND dlg)
{
    uint8_t picture[768];
    if (!ReadPicturePalette(dlg, picture))
        return;
    // The picture's palette is stored before any question is asked, so answering no to all of them
    // still keeps it, in the picture's own order.
    memcpy(gEditPalette, picture, sizeof gEditPalette);
    memcpy(gBasePalette, picture, sizeof gBasePalette);
    StorePaletteEdit(gPaletteNumber);
    RefreshPaletteEditor(dlg);
    if (MessageWindow(dlg, MSGW_QUESTION | MSGW_CENTER_LINES, "Match Palette",
                      "Match Palette to Original Game Palette?", nullptr) == 1) {
        MatchGamePalette(dlg, picture);
        RefreshPaletteEditor(dlg);
        return;
    }
    // The question appears only for palette 0; for other palettes the code goes straight on to the
    // reset.
    if (gPaletteNumber == 0 && AskYes(dlg, "Create Colormaps", "Create new Colormaps", "matching DOOM palette?")) {
        CreateMatchingColormaps(dlg);
        RefreshPaletteEditor(dlg);
        return;
    }
    // A reset makes each map the identity: entry 77 becomes 77 in every one, so the maps no longer
    // alter colours.
    if (MessageWindow(dlg, MSGW_QUESTION | MSGW_CENTER_LINES, "Reset Colormaps", "Reset Colormaps?", nullptr) == 1)
        for (int m = 0; m < 32 && m <= gColormapMaxNumber; ++m)
            for (int i = 0; i < 256; ++i)
                if (uint8_t* e = MapEntry(m, i))
                    *e = (uint8_t)i;
    RefreshPaletteEditor(dlg);
}

void ListDuplicateColors(HWND dlg)
{
    StartReport("       \n============ List of Duplicate Colors ============\n\n");
    int mark[256];
    std::fill(mark, mark + 256, -1);
    int pairs = 0;
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j < 256; ++j) {
            // A marked index has already been reported. With equal colours at 3, 9 and 20, the
            // pass for 3 logs 9 and 20 and marks all three, so the later passes add nothing: two
            // lines, both against the lowest index.
            if (j == i || mark[j] != -1 || memcmp(gEditPalette + i * 3, gEditPalette + j * 3, 3) != 0)
                continue;
            char line[100];
            snprintf(line, sizeof line, "Duplicate Color index=%3d =%3d RGB=%3hd,%3hd,%3hd", i, j,
                     (int16_t)gEditPalette[i * 3], (int16_t)gEditPalette[i * 3 + 1], (int16_t)gEditPalette[i * 3 + 2]);
            WriteErrorLog(line, nullptr);
            mark[j] = i;
            mark[i] = i;
            ++pairs;
        }
    if (!pairs)
        WriteErrorLog("No duplicate Colors", nullptr);
    ShowErrorLog(dlg, "Duplicate Colors", 0);
}
