// thingmask.cpp - the thing filter dialog.
#include "objedit/thingmask.h"

#include <vector>

#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/dialoghooks.h"
#include "common/dlgutils.h"
#include "common/utils.h"
#include "common/utils_window.h"
#include "mapview/viewstate.h"
#include "core/iwad.h"
#include "core/objects.h"
#include "core/wad.h"
#include "mapview/mapdraw.h"
#include "mapview/things.h"
#include "objedit/objedithooks.h"
#include "platform/dialog.h"

// One box: its id, the switch it edits, and whether only Hexen-format
// levels show it (1) or only Hexen without ZDoom (2).
struct MaskBox {
    int id;
    uint16_t* value;
    // Tested as a plain truth value outside Hexen format, so 1 and 2 both rule the box out there;
    // only 2 also depends on the project's ZDoom setting.
    int hexenOnly;
};

// Each entry points straight at a global switch, so a write through value takes effect at once.
// Opening and reading the dialog both walk this table, which keeps box ids and switches paired the
// same way in both directions.
static std::vector<MaskBox> MaskBoxes()
{
    ThingFilterSwitches& s = gThingFilterSwitches;
    ThingFilter& f = gThingFilter;
    return {
        {99, &s.skillEasy, 0},    {98, &s.skillMedium, 0}, {97, &s.skillHard, 0}, {96, &s.deathMatch, 0},
        {95, &s.singlePlayer, 1}, {94, &s.cooperative, 1}, {93, &s.deafOnly, 1},  {92, &s.dormantOnly, 1},
        {91, &s.fighter, 2},      {90, &s.cleric, 2},      {89, &s.mage, 2},      {88, &f.playerTeleMapspot, 0},
        {87, &f.keys, 0},         {86, &f.artifacts, 0},   {85, &f.weapons, 0},   {84, &f.ammunition, 0},
        {83, &f.enemies, 0},      {82, &f.puzzle, 2},      {81, &f.allOther, 0},  {80, &f.polyObjects, 1},
    };
}

static void OpenThingMask(HWND dlg)
{
    for (const MaskBox& b : MaskBoxes()) {
        if (!IsHexenFormat() && b.hexenOnly) {
            EnableWindow(GetDlgItem(dlg, b.id), 0);
            continue;
        }
        // The box is greyed but still shows its stored value, since there is no continue here.
        if (b.hexenOnly == 2 && gProject.zdoomHexenFormat)
            EnableWindow(GetDlgItem(dlg, b.id), 0);
        CheckDlgButton(dlg, b.id, *b.value ? BST_CHECKED : BST_UNCHECKED);
    }
    if (IsHexenFormat())
        CheckDlgButton(dlg, 1056, gEditorSettings.numberPolyMapTid ? BST_CHECKED : BST_UNCHECKED);
    else
        EnableWindow(GetDlgItem(dlg, 1056), 0);
    SetFocus(GetDlgItem(dlg, 99));
}

// Runs only on OK. Switches skipped for the current format keep their values, so a Hexen choice
// survives an OK given in a Doom-format level.
static void ReadThingMask(HWND dlg)
{
    for (const MaskBox& b : MaskBoxes()) {
        if (!IsHexenFormat() && b.hexenOnly)
            continue;
        // Ignores the greyed box: with puzzle stored as 0, box 82 opens unticked, yet OK stores 1.
        if (b.hexenOnly == 2 && gProject.zdoomHexenFormat)
            *b.value = 1;  // ZDoom knows no player classes
        else
            *b.value = IsDlgButtonChecked(dlg, b.id) == BST_CHECKED ? 1 : 0;
    }
    if (IsHexenFormat())
        gEditorSettings.numberPolyMapTid = IsDlgButtonChecked(dlg, 1056) == BST_CHECKED ? 1 : 0;
    // Box 96 writes only the copy in gThingFilterSwitches, so the one in gThingFilter has to be
    // brought level here.
    gThingFilter.deathMatch = gThingFilterSwitches.deathMatch;
    BuildThingFlagMasksFor(gMapFormat);
}

intptr_t ThingMaskDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        CenterDialog(dlg, 0);
        OpenThingMask(dlg);
        // Returning 0 tells Windows to keep the focus OpenThingMask set on box 99; 1 would move it
        // to the default control.
        return 0;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            ReadThingMask(dlg);
            EndDialog(dlg, 1);
            return 1;
        case IDCANCEL: EndDialog(dlg, 0); return 1;
        case IDHELP:
            if (gDialogHooks.showHelpTopic)
                gDialogHooks.showHelpTopic("Thing Filter Mask");
            return 1;
        }
        return 0;
    case WM_LBUTTONUP: PostOkIfLeftClickOk(dlg); return 1;
    case WM_RBUTTONUP: PostCancel(dlg); return 1;
    }
    return 0;
}

void ThingMaskCommand(HWND window, int)
{
    // Comparing with 1 excludes both cancel (0) and a dialog that failed to open (-1 or 0).
    if (DialogBoxParam(gInstance, "ThingMask", window, ThingMaskDlgProc, 0) == 1 && gEditMode == OBJ_THINGS &&
        gEditorState == 1 && gLevel.lineDefs)
        RedrawMap(window, nullptr, &gMapRect, 1, 0);
}
