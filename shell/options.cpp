// options.cpp - the options sheet and its pages. Each page fills its
// controls from the records when it is made and stores them back when the
// sheet applies; a button that acts at once shows again only the fields it
// changed, so what the user typed and has not applied stays.
#include "shell/options.h"
#include "shell/r3dtest.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <iterator>
#include <string>
#include <vector>

#include "checks/usertools.h"
#include "checks/checker.h"
#include "common/appstate.h"
#include "common/controlchoose.h"
#include "common/controlio.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/controltexture.h"
#include "common/dlgutils.h"
#include "common/filedialogs.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "common/programdir.h"
#include "common/smalldialogs.h"
#include "common/utils_window.h"
#include "core/decorate.h"
#include "core/fileio.h"
#include "core/gamedefs.h"
#include "core/filechoosers.h"
#include "core/iwad.h"
#include "core/namelists.h"
#include "core/opt.h"
#include "core/projectwads.h"
#include "core/wad.h"
#include "core/levelconfirm.h"
#include "lumps/scriptmenu.h"
#include "mapview/mapdraw.h"
#include "objedit/flatchooser.h"
#include "objedit/thingedit.h"
#include "objedit/walltex.h"
#include "mapview/palette.h"
#include "mapview/viewstate.h"
#include "platform/process.h"
#include "platform/propsheet.h"
#include "platform/sound.h"
#include "shell/editstart.h"
#include "shell/menus.h"
#include "shell/winmain.h"
#include "shell/optionscolor.h"
#include "shell/colormapnames.h"

// Shared by Apply and Play on the Sound page: both read the box into it, and FillSoundPage shows
// it again, so the number last tried is still there when the sheet is opened again in the same
// run.
int16_t gSoundTestNumber = 0;

namespace {

const char kOptionsHelp[] = "Options F5 Map Node Project Color Sound Texture Check Zoom";

// --- fields behind the controls ---

// A check box over a 1- or 2-byte field: checked when non-zero, stores 1/0.
struct FlagField {
    int id;
    // Untyped so that one table can mix 1- and 2-byte fields; size alone tells ReadFlag and
    // WriteFlag which type to use.
    void* field;
    int size;
};
// Takes the size from the field itself, so a record field changed between one and two bytes needs
// no edit in the tables. Wider fields don't fit: every size other than 1 is handled as two bytes.
#define FLAG(id, rec, f)                                                                                               \
    {                                                                                                                  \
        id, &rec.f, static_cast<int>(sizeof rec.f)                                                                     \
    }

// The raw value comes back, not 0 or 1; ProjectPageValues relies on that when it compares fields
// before and after a button.
int ReadFlag(const FlagField& f)
{
    if (f.size == 1)
        return *static_cast<uint8_t*>(f.field);
    return *static_cast<uint16_t*>(f.field);
}

void WriteFlag(const FlagField& f, int value)
{
    if (f.size == 1)
        *static_cast<uint8_t*>(f.field) = static_cast<uint8_t>(value);
    else
        *static_cast<uint16_t*>(f.field) = static_cast<uint16_t>(value);
}

void ShowFlags(HWND page, const FlagField* flags, size_t count)
{
    for (size_t i = 0; i < count; i++)
        CheckDlgButton(page, flags[i].id, ReadFlag(flags[i]) ? BST_CHECKED : BST_UNCHECKED);
}

// Stored values are normalised: a field holding 5 is shown checked and becomes 1 on apply. A field
// whose non-zero value matters, such as the 900 of the Node page's tag options, must therefore
// stay out of these tables.
void StoreFlags(HWND page, const FlagField* flags, size_t count)
{
    for (size_t i = 0; i < count; i++)
        WriteFlag(flags[i], IsDlgButtonChecked(page, flags[i].id) == BST_CHECKED ? 1 : 0);
}

// A whole-number edit box over a field of the given kind, clamped on apply.
enum NumberKind { NUM_S16, NUM_U16, NUM_S32 };
// The kind must match the real type behind field, since both reading and storing cast the pointer
// by it. The limits are used only by StoreNumbers; a value already outside them is shown as it is.
struct NumberField {
    int id;
    void* field;
    NumberKind kind;
    int32_t low, high;
};

// Each kind is read at its own width and sign before it widens to int, so an unsigned 40000 stays
// 40000 and doesn't turn negative.
int NumberValue(const NumberField& n)
{
    return n.kind == NUM_S16   ? *static_cast<int16_t*>(n.field)
           : n.kind == NUM_U16 ? *static_cast<uint16_t*>(n.field)
                               : *static_cast<int32_t*>(n.field);
}

void ShowNumbers(HWND page, const NumberField* numbers, size_t count)
{
    for (size_t i = 0; i < count; i++)
        ShowShortField(page, numbers[i].id, NumberValue(numbers[i]));
}

// Hands each box to the reader for its field's width. With the wrong kind, say NUM_S32 on a 16-bit
// field, the reader would get a 4-byte pointer and could overwrite the neighbouring field.
void StoreNumbers(HWND page, const NumberField* numbers, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        const NumberField& n = numbers[i];
        switch (n.kind) {
        case NUM_S16: ReadClampedShort(page, n.id, static_cast<int16_t*>(n.field), n.low, n.high); break;
        case NUM_U16: ReadClampedWord(page, n.id, static_cast<uint16_t*>(n.field), n.low, n.high); break;
        case NUM_S32: ReadClampedLong(page, n.id, static_cast<int32_t*>(n.field), n.low, n.high); break;
        }
    }
}

// What every page does with WM_NOTIFY: help, and apply through `apply`.
// Returns the procedure's result.
intptr_t PageNotify(HWND page, LPARAM lParam, void (*apply)(HWND))
{
    const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
    switch (hdr->code) {
    case PSN_HELP: ShowHelpTopic(kOptionsHelp); return 1;
    // A dialog procedure's return value only says that the message was handled. The answer to the
    // sheet travels in DWLP_MSGRESULT, which is why it is set before returning 1.
    case PSN_APPLY:
        apply(page);
        SetWindowLongPtr(page, DWLP_MSGRESULT, PSNRET_NOERROR);
        return 1;
    }
    // Every other notification is left to the default handling. The Texture page has its own
    // version of this function because it must also act on cancel and on being shown.
    return 0;
}

// Marks the page as changed in its sheet, which enables Apply. Needed after buttons that write to
// a record directly, as no typing has announced the change.
void TellChanged(HWND page) { SendMessage(GetPropSheetOf(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0); }

// --- Project page ---

const FlagField kProjectFlags[] = {
    FLAG(246, gEditorSettings, autoLoadLevels),
    FLAG(247, gEditorSettings, autoStartProgram),
    FLAG(253, gEditorSettings, allowDuplicates),
    FLAG(252, gEditorSettings, duplicateLumpMsg),
    FLAG(1059, gEditorSettings, autoSideUnpack),
    FLAG(268, gEditorSettings, groupSave),
    FLAG(245, gEditorSettings, additiveSelect),
    FLAG(248, gEditorSettings, gridDashed),
    FLAG(249, gEditorSettings, selectBoxDashed),
    FLAG(287, gEditorSettings, selectedObjectsSolid),
    FLAG(251, gEditorSettings, vertexArrows),
    FLAG(250, gEditorSettings, alwaysShowVertex),
    FLAG(1070, gEditorSettings, displaySolidThings),
    FLAG(1065, gEditorSettings, displayRoundThings),
    FLAG(1069, gEditorSettings, showObjectTip),
    FLAG(1062, gEditorSettings, showDetailedScroll),
    FLAG(1064, gEditorSettings, showDetailedZoom),
    FLAG(273, gEditorSettings, noIwadWarning),
    FLAG(254, gEditorSettings, expertMode),
    FLAG(1068, gProject, anyNamespaceNames),
    FLAG(276, gProject, zdoomBoomTypes),
    FLAG(281, gProject, zdoomHexenFormat),
    FLAG(288, gProject, glNodes),
    FLAG(258, gEditorSettings, dragOverlapCheck),
    FLAG(243, gEditorSettings, vertexMergeDrag),
    FLAG(241, gEditorSettings, lineMergeDrag),
    FLAG(1058, gEditorSettings, lineMergePaste),
    FLAG(242, gEditorSettings, vertexSplitDrag),
    FLAG(257, gEditorSettings, vertexDeleteJoin),
    FLAG(1061, gProject, decorateProcess),
    FLAG(1060, gProject, decorateTypeReplace),
    FLAG(275, gEditorSettings, decimalTypes),
    FLAG(1063, gEditorSettings, usePwadPalette),
    FLAG(1066, gEditorSettings, mouseWheelModeChange),
    FLAG(282, gEditorSettings, leftClickOk),
    FLAG(1067, gEditorSettings, restoreCursor),
    FLAG(272, gEditorSettings, cursorKeysMoveMap),
    FLAG(265, gEditorSettings, deleteSectorThings),
    FLAG(263, gEditorSettings, moveSectorThings),
    FLAG(264, gEditorSettings, dragSectorThings),
    FLAG(256, gEditorSettings, sectorJoinDrawing),
    FLAG(267, gEditorSettings, keepExtraVertexDrawing),
    FLAG(269, gEditorSettings, toolContinue),
    FLAG(266, gEditorSettings, smartDraw),
    FLAG(285, gEditorSettings, autoDrawIntersections),
    FLAG(286, gEditorSettings, newIntersectionSectors),
};
// Control ids are unique only within one page: 1249 is the popup entry adjustment here and the
// scroll unit on the Map page. IDC_BOOM_TYPES repeats the id of the zdoomBoomTypes row so that
// ApplyProjectPage can uncheck that box.
enum { IDC_CLICK_MOVES_MAP = 1057, IDC_SCRIPT_RENAME = 283, IDC_BOOM_TYPES = 276, IDC_POPUP_METRICS = 1168 };

// ProjectPageValues and ShowChangedProjectFields walk this table right after kProjectFlags, so a
// row added here is covered by both without further changes.
const NumberField kProjectNumbers[] = {
    {274, &gEditorSettings.textureSizeLimit, NUM_S32, 0, 8000000},
    {1251, &gEditorSettings.previewLineLimit, NUM_U16, 16, 32000},
    {1249, &gEditorSettings.popupEntryAdjust, NUM_S16, -20, 20},
    {1250, &gEditorSettings.popupSeparatorAdjust, NUM_S16, -20, 20},
    {1248, &gEditorSettings.additionalLumpEntries, NUM_U16, 0, 10000},
};

void FillProjectPage(HWND page)
{
    ShowFlags(page, kProjectFlags, std::size(kProjectFlags));
    // The field is the opposite of the box: 1 means the click does not move the map. That is why
    // it is handled by hand here, in the apply and in the comparison, and not through the flag
    // table.
    CheckDlgButton(page, IDC_CLICK_MOVES_MAP, gEditorSettings.clickMovesMapOff ? BST_UNCHECKED : BST_CHECKED);
    // Disabled outright and tied to no field; the apply doesn't read it.
    EnableWindow(GetDlgItem(page, IDC_SCRIPT_RENAME), 0);
    ShowNumbers(page, kProjectNumbers, std::size(kProjectNumbers));
    // The line shows the sizes in force when the page is made. New adjustments typed below it
    // don't change the text until the page is filled again.
    PopupMetrics m = GetPopupMenuMetrics();
    char text[80];
    std::snprintf(text, sizeof text, "Current Entry Size=%d Separator Size=%d", m.entryHeight, m.separatorHeight);
    SetDlgItemText(page, IDC_POPUP_METRICS, text);
}

// Stores all boxes, then compares with copies taken beforehand to decide which messages and which
// rebuilding the change calls for. The copies must be taken before StoreFlags, or every comparison
// would find the fields equal.
void ApplyProjectPage(HWND page)
{
    const EditorSettings before = gEditorSettings;
    const uint8_t hexen = gProject.zdoomHexenFormat, glNodes = gProject.glNodes;
    const uint8_t decorate = gProject.decorateProcess, replace = gProject.decorateTypeReplace;
    StoreFlags(page, kProjectFlags, std::size(kProjectFlags));
    gEditorSettings.clickMovesMapOff = IsDlgButtonChecked(page, IDC_CLICK_MOVES_MAP) == BST_CHECKED ? 0 : 1;
    StoreNumbers(page, kProjectNumbers, std::size(kProjectNumbers));
    // Only an actual change brings the message, so applying the page again with the same number
    // stays quiet.
    if (gEditorSettings.additionalLumpEntries != before.additionalLumpEntries)
        InfoBox(page, "Exit and Restart Voskmar\n\n to use the new values");
    if (gProject.zdoomHexenFormat != hexen || gProject.glNodes != glNodes)
        MessageWindow(page, MSGW_INFO | MSGW_CENTER_LINES, "Option change", "Please EXIT Voskmar to reset",
                      "settings and recalculate maps", static_cast<const char*>(nullptr));
    // The two options exclude each other and the Hexen format wins. Both the record and the box
    // are cleared: with the box left checked, the next apply would store 1 again and repeat the
    // message. This comes before SaveChkAndPrj so that the corrected value is the one saved.
    if (gProject.zdoomHexenFormat && gProject.zdoomBoomTypes) {
        MessageWindow(page, MSGW_INFO | MSGW_CENTER_LINES, "BOOM support Disabled",
                      "BOOM is not valid with ZDOOM-Hexen", "BOOM option is disabled", "",
                      "ZDOOM mode is a special mode with HEXEN formats", "You can use BOOM with the ZDOOM.OPT file",
                      "for regular BOOM files", static_cast<const char*>(nullptr));
        gProject.zdoomBoomTypes = 0;
        CheckDlgButton(page, IDC_BOOM_TYPES, BST_UNCHECKED);
    }
    SaveChkAndPrj();
    // Of the many settings stored above, these two are the ones that call for the drawing objects
    // to be made again.
    if (gEditorSettings.selectedObjectsSolid != before.selectedObjectsSolid ||
        gEditorSettings.usePwadPalette != before.usePwadPalette)
        CreateDisplayPensAndBrushes();
    // The option file is read first and the DECORATE lumps after it, the same order the game types
    // button uses.
    if (gProject.decorateProcess != decorate || gProject.decorateTypeReplace != replace) {
        ReadOptFile(page);
        LoadDecorateLumps(page);
    }
    // Both name lists are rebuilt on every apply, whether or not a field they depend on was
    // changed.
    BuildTextureNameList();
    BuildFlatNameList();
}

// The values behind the Project page's boxes, in the order of its tables
// (the inverted "Mouse Click Moves Map" last).
std::vector<int> ProjectPageValues()
{
    // A flat snapshot: the 46 flags take places 0 to 45, the five numbers 46 to 50, and the
    // inverted box 51. So textureSizeLimit, the first number, is found at 46.
    std::vector<int> values;
    for (const FlagField& f : kProjectFlags)
        values.push_back(ReadFlag(f));
    for (const NumberField& n : kProjectNumbers)
        values.push_back(NumberValue(n));
    values.push_back(gEditorSettings.clickMovesMapOff);
    return values;
}

// After a button, a box shows its field again only when the button changed
// that field (another project read); the others keep what the user typed
// and has not applied yet.
void ShowChangedProjectFields(HWND page, const std::vector<int>& before)
{
    // The index i must advance once per table row, also for rows that did not change, because the
    // snapshot is matched by position alone. A change of order in ProjectPageValues has to be
    // repeated here.
    const std::vector<int> now = ProjectPageValues();
    size_t i = 0;
    for (const FlagField& f : kProjectFlags) {
        if (now[i] != before[i])
            CheckDlgButton(page, f.id, ReadFlag(f) ? BST_CHECKED : BST_UNCHECKED);
        i++;
    }
    for (const NumberField& n : kProjectNumbers) {
        if (now[i] != before[i])
            ShowShortField(page, n.id, NumberValue(n));
        i++;
    }
    if (now[i] != before[i])
        CheckDlgButton(page, IDC_CLICK_MOVES_MAP, gEditorSettings.clickMovesMapOff ? BST_UNCHECKED : BST_CHECKED);
}

// The texture page shows the texture control record again, as another
// project or texture group brought it.
void RefreshTexturePageFromRecord()
{
    // The cancel copy is renewed along with the mark. Without that, Cancel would put the previous
    // project's textures and file name into the project just opened.
    MarkTexturePageForRefresh();
    SaveTextureControlCopy();
}

// A folder chooser over one of the project's folder fields.
void ChooseProjectDir(HWND page, const char* title, char* dir) { ChooseDirectoryDialog(page, title, dir, 127, dir); }

// Takes a snapshot, lets the button act, then shows the fields that came out different. Clicks on
// the check boxes arrive here too; they leave through the default case with nothing stored, as
// their state is read at apply.
void ProjectPageButton(HWND page, int id)
{
    const std::vector<int> before = ProjectPageValues();
    switch (id) {
    case 291:
        // The texture record is taken up again only when the project really changed; a cancelled
        // choice leaves the typed texture values and the cancel copy alone.
        if (ChangeProject(gMainWindow))
            RefreshTexturePageFromRecord();
        break;
    case 292:
        SetMainIwadFromOptions(page);
        // The options can be open while there is no main window, so the redraw is guarded. It runs
        // whether or not another IWAD was accepted.
        if (gMainWindow)
            RedrawMap(gMainWindow, nullptr, &gMapRect, 1, 0);
        break;
    case 293:
        if (ChooseTextureControlFile(page))
            RefreshTexturePageFromRecord();
        break;
    case 294: ChooseProjectDir(page, "Default Directory for Read/Save PWAD", gProject.pwadDir); break;
    case 295: ChooseProjectDir(page, "Default Directory for Reading Prefab PWAD", gProject.prefabDir); break;
    case 1027: ChooseProjectDir(page, "Default Directory for Reading Graphics", gProject.graphicsDir); break;
    case 296: DialogBox(gInstance, "AutoSave", page, AutoSaveDlgProc); break;
    case 1024: ChooseProgramPath(page, "Text Editor", gEditorSettings.textEditor); break;
    case 1026: ChooseProgramPath(page, "Graphics Editor", gEditorSettings.graphicsEditor); break;
    case 1025: {
        char old[sizeof gProject.optFile];
        // The name before and after is what tells a new choice from a cancel. Picking the same
        // file again counts as no change and reads nothing.
        std::memcpy(old, gProject.optFile, sizeof old);
        ChooseGameTypesFile(page);
        if (std::strcmp(old, gProject.optFile) != 0) {
            ReadOptFile(page);
            LoadDecorateLumps(page);
        }
        break;
    }
    default: return;
    }
    ShowChangedProjectFields(page, before);
    TellChanged(page);
    // File dialogs can leave another directory current, so this comes after the button's work is
    // done.
    EnterProgramDir();
}

// --- Map and Zoom pages ---

const NumberField kMapNumbers[] = {
    {1257, &gEditorSettings.mapZoomDelay, NUM_S16, 0, 100},
    {1253, &gEditorSettings.mapScrollDelay, NUM_S16, 0, 100},
    {1249, &gEditorSettings.mapScrollUnit, NUM_S16, 0, 50},
    {364, &gEditorSettings.scrollMapBorder, NUM_S16, 0, 50},
    {358, &gEditorSettings.gridLower, NUM_S16, 1, 16},
    {359, &gEditorSettings.gridUpper, NUM_S16, 16, 4096},
    {1251, &gEditorSettings.gridDotStep, NUM_S16, 2, 10},
    {1254, &gEditorSettings.grid64MarkSize, NUM_S16, 2, 6},
    {352, &gEditorSettings.objectSelectRange, NUM_S16, 0, 50},
    {360, &gEditorSettings.xAlignMin, NUM_S16, -32766, -255},
    {361, &gEditorSettings.xAlignMax, NUM_S16, 255, 32766},
    {362, &gEditorSettings.yAlignMin, NUM_S16, -32766, -127},
    {363, &gEditorSettings.yAlignMax, NUM_S16, 127, 32766},
    {356, &gEditorSettings.rulerRadius, NUM_U16, 0, 2048},
    {357, &gEditorSettings.showDragLengthLimit, NUM_S16, 3, 200},
    {1248, &gEditorSettings.doubleClickSpeed, NUM_U16, 100, 500},
    {1255, &gEditorSettings.autoFixGranularity, NUM_U16, 0, 32},
    {1256, &gEditorSettings.undoDepth, NUM_S16, 10, 1000},
    {1250, &gEditorSettings.screenSaverMinutes, NUM_S16, 0, 60},
};

// The floating-point counterpart of NumberField: the box is read into a double, with the limits
// passed to ReadRealInRange on apply.
struct RealField {
    int id;
    double* field;
    double low, high;
};
const RealField kMapReals[] = {
    {351, &gEditorSettings.drawingSelectRange, 0.0, 10.0},
    {354, &gEditorSettings.thingSelectRange, 0.0, 10.0},
    {353, &gEditorSettings.vertexSelectRange, 0.0, 10.0},
    {355, &gEditorSettings.vertexMergeTolerance, 0.0, 4.0},
};

const FlagField kMapFlags[] = {
    FLAG(262, gEditorSettings, undoEnabled),
    FLAG(278, gEditorSettings, dollarCorrect3D),
    FLAG(279, gEditorSettings, tagLine),
};

void FillMapPage(HWND page)
{
    ShowNumbers(page, kMapNumbers, std::size(kMapNumbers));
    for (const RealField& r : kMapReals)
        ShowRealField(page, r.id, *r.field);
    ShowFlags(page, kMapFlags, std::size(kMapFlags));
}

// Changes the records in memory and nothing more. The map is drawn with the new grid and ranges
// when OpenOptionsSheet redraws it after the sheet closes with 1.
void ApplyMapPage(HWND page)
{
    StoreNumbers(page, kMapNumbers, std::size(kMapNumbers));
    for (const RealField& r : kMapReals)
        ReadRealInRange(page, r.id, r.field, r.low, r.high);
    StoreFlags(page, kMapFlags, std::size(kMapFlags));
}

// The field is a float, while the limits are whole numbers in the units ReadScaleField expects,
// for example 700 to 990 for the zoom-out factor.
struct ScaleField {
    int id;
    float* field;
    int low, high;
};
// The ranges of the last two rows stop short of 1000 on either side, 990 below and 1011 above, so
// neither factor can be entered as 1000 and the two can't meet.
const ScaleField kZoomScales[] = {
    {382, &gEditorSettings.zoomZLower, 10, 4000},    {383, &gEditorSettings.zoomZUpper, 200, 100000},
    {384, &gEditorSettings.zoomKeyMin, 10, 4000},    {385, &gEditorSettings.zoomKeyMax, 200, 100000},
    {386, &gEditorSettings.zoomOutFactor, 700, 990}, {387, &gEditorSettings.zoomInFactor, 1011, 1500},
};

void FillZoomPage(HWND page)
{
    for (const ScaleField& s : kZoomScales)
        ShowScaleField(page, s.id, *s.field);
    // The ten boxes have consecutive ids, 1248 to 1257, and the index is added to the first:
    // numberKeyZoom[3] is shown in box 1251. ApplyZoomPage relies on the same run.
    for (int n = 0; n < 10; n++)
        ShowScaleField(page, 1248 + n, gEditorSettings.numberKeyZoom[n]);
}

void ApplyZoomPage(HWND page)
{
    for (const ScaleField& s : kZoomScales)
        ReadScaleField(page, s.id, s.field, s.low, s.high);
    // The lower limit of 1 keeps a zero zoom out of the number keys.
    for (int n = 0; n < 10; n++)
        ReadScaleField(page, 1248 + n, &gEditorSettings.numberKeyZoom[n], 1, 100000);
}

// --- Node page ---

const FlagField kNodeFlags[] = {
    FLAG(297, gEditorSettings, mergeDuplicateVertices),
    FLAG(298, gEditorSettings, fixGlNodes),
    FLAG(304, gEditorSettings, forceExtendedNodes),
    FLAG(299, gEditorSettings, showNodeBuild),
    FLAG(305, gProject, suppressExtendedMessages),
    FLAG(301, gEditorSettings, ignoreTwoSided),
    FLAG(306, gProject, zeroNodes),
    FLAG(307, gProject, zeroReject),
    FLAG(308, gProject, zeroBlockmap),
};
enum {
    // The three node type ids must stay consecutive, because CheckRadioButton clears the whole
    // range from the first to the last before it checks one.
    IDC_NODE_TYPE1 = 290,
    IDC_NODE_TYPE2 = 291,
    IDC_NODE_TYPE3 = 292,
    IDC_SPLIT_FACTOR = 300,
    IDC_SECTOR_TAGS = 302,
    IDC_LINE_TAGS = 303,
    IDC_GL_V3 = 148,
    IDC_CUSTOM_BUILDER = 149,
    IDC_SELECT_BUILDER = 1024,
    IDC_BUILDER_COMMAND = 1248,
    // Not a control id but the index of the node builder in the project's toolProgram and
    // toolParameters, also passed to ConfigureUserTool.
    kNodeBuilderTool = 8,
};
// The split radios in the order of the split modes 0..3.
const int kSplitRadios[4] = {293, 294, 296, 295};

// Joins program and parameters with a space for display; ApplyNodePage never reads the text back,
// so cutting it at 512 characters loses nothing from the project. With no program set, the text
// starts with the space.
void ShowNodeBuilderCommand(HWND page)
{
    std::string command =
        std::string(gProject.toolProgram[kNodeBuilderTool]) + " " + gProject.toolParameters[kNodeBuilderTool];
    if (command.size() > 512)
        command.resize(512);
    SetDlgItemText(page, IDC_BUILDER_COMMAND, command.c_str());
}

void FillNodePage(HWND page)
{
    // Shown without its sign, to suit the 5 to 100 accepted on apply: a stored -17 appears as 17,
    // and applying the page then makes it positive.
    ShowShortField(page, IDC_SPLIT_FACTOR, std::abs(static_cast<int>(gEditorSettings.splitFactor)));
    ShowFlags(page, kNodeFlags, std::size(kNodeFlags));
    // Any non-zero tag value counts as on, so these two can't tell the user which number is
    // stored.
    CheckDlgButton(page, IDC_SECTOR_TAGS, gEditorSettings.specialSectorTags ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, IDC_LINE_TAGS, gEditorSettings.specialLineTags ? BST_CHECKED : BST_UNCHECKED);
    // Every type other than 1 and 2, including a value out of range, selects the third button. One
    // of the three is thus checked from the start.
    int type = gEditorSettings.nodeType == 1   ? IDC_NODE_TYPE1
               : gEditorSettings.nodeType == 2 ? IDC_NODE_TYPE2
                                               : IDC_NODE_TYPE3;
    CheckRadioButton(page, IDC_NODE_TYPE1, IDC_NODE_TYPE3, type);
    // Goes through kSplitRadios because ids and modes don't run in step: mode 2 is button 296 and
    // mode 3 is 295. A stored mode above 3 leaves all four unchecked.
    for (int mode = 0; mode < 4; mode++)
        CheckDlgButton(page, kSplitRadios[mode], gEditorSettings.splitMode == mode ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, IDC_CUSTOM_BUILDER, gProject.customNodeBuilder ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, IDC_GL_V3, gProject.glNodesV3 ? BST_CHECKED : BST_UNCHECKED);
    ShowNodeBuilderCommand(page);
}

// The custom builder and GL V3 boxes are missing here on purpose of their handling: the page's
// procedure stores them in the project the moment they are clicked.
void ApplyNodePage(HWND page)
{
    gEditorSettings.nodeType = IsDlgButtonChecked(page, IDC_NODE_TYPE1)   ? 1
                               : IsDlgButtonChecked(page, IDC_NODE_TYPE2) ? 2
                                                                          : 3;
    // The mode used when none of the radios is checked; otherwise the loop replaces it with the
    // index of the checked button.
    gEditorSettings.splitMode = 0;
    for (int mode = 0; mode < 4; mode++)
        if (IsDlgButtonChecked(page, kSplitRadios[mode]))
            gEditorSettings.splitMode = static_cast<uint16_t>(mode);
    StoreFlags(page, kNodeFlags, std::size(kNodeFlags));
    // The field holds a number, not a flag, so it can't go through StoreFlags, which would write
    // 1. Any other non-zero value found in the record becomes 900 once the page is applied.
    gEditorSettings.specialSectorTags = IsDlgButtonChecked(page, IDC_SECTOR_TAGS) ? 900 : 0;
    gEditorSettings.specialLineTags = IsDlgButtonChecked(page, IDC_LINE_TAGS) ? 900 : 0;
    ReadClampedShort(page, IDC_SPLIT_FACTOR, &gEditorSettings.splitFactor, 5, 100);
}

// --- Sound page ---

const FlagField kSoundFlags[] = {
    FLAG(240, gEditorSettings, soundSelect),      FLAG(241, gEditorSettings, soundErrors),
    FLAG(242, gEditorSettings, waveSounds),       FLAG(243, gEditorSettings, vertexSounds),
    FLAG(280, gEditorSettings, playMidiAndSound),
};
// Ties a number box to its event's field. The fallback is a separate value for each row, so a
// number out of range goes to that event's own sound and not to a common one.
struct SoundField {
    int id;
    int16_t* field;
    int16_t fallback;  // what a number above 12 becomes
};
// Ids 252 and 253 are left out of the run because the test number box and the Play button have
// them.
const SoundField kSoundNumbers[] = {
    {244, &gEditorSettings.click1Sound, 1},
    {245, &gEditorSettings.click2Sound, 2},
    {246, &gEditorSettings.click3Sound, 3},
    {247, &gEditorSettings.dripSound, 4},
    {248, &gEditorSettings.phaserSound, 5},
    {249, &gEditorSettings.swish1Sound, 6},
    {250, &gEditorSettings.swish2Sound, 7},
    {251, &gEditorSettings.exitSound, 8},
    {255, &gEditorSettings.toolBarExeSound, 10},
    {256, &gEditorSettings.toolBarBusySound, 11},
    {257, &gEditorSettings.toolBarModeErrorSound, 12},
};
enum { IDC_SOUND_TEST = 252, IDC_SOUND_PLAY = 253 };

// A sound number as typed: an unsigned number (a sign or no digits read as
// 0), with fallback for anything above 12.
int16_t ReadSoundNumber(HWND page, int id, int16_t fallback)
{
    char text[16] = {};
    GetDlgItemTextTrimmed(page, id, text, 11);
    // The upper limit is 13, one more than the highest valid number, so that everything too large
    // can still be recognised afterwards. Typing 12 gives 12; typing 9999 is held at 13 and
    // becomes the fallback; "-3" and an empty box fail the digit test and give 0.
    long long v = text[0] >= '0' && text[0] <= '9' ? ClampNumberText(text, 0, 13) : 0;
    return v > 12 ? fallback : static_cast<int16_t>(v);
}

void FillSoundPage(HWND page)
{
    ShowFlags(page, kSoundFlags, std::size(kSoundFlags));
    for (const SoundField& s : kSoundNumbers)
        ShowShortField(page, s.id, *s.field);
    ShowShortField(page, IDC_SOUND_TEST, gSoundTestNumber);
}

void ApplySoundPage(HWND page)
{
    StoreFlags(page, kSoundFlags, std::size(kSoundFlags));
    for (const SoundField& s : kSoundNumbers)
        *s.field = ReadSoundNumber(page, s.id, s.fallback);
    // The fallback here is 0, which PlayTestSound takes as nothing to play, so a test number above
    // 12 is dropped and not replaced by some other sound.
    gSoundTestNumber = ReadSoundNumber(page, IDC_SOUND_TEST, 0);
}

void PlayTestSound(HWND page)
{
    // Reads the box itself, so a number can be tried without applying the page first. The stored
    // test number changes at once.
    gSoundTestNumber = ReadSoundNumber(page, IDC_SOUND_TEST, 0);
    if (gSoundTestNumber < 1)
        return;
    // The test plays even while event sounds are off.
    uint16_t select = gEditorSettings.soundSelect;
    // The switch is turned on only around the one call and put back directly after it. Without the
    // restore, trying a sound would switch event sounds on for the whole program.
    gEditorSettings.soundSelect = 1;
    PlayEventSound(gSoundTestNumber);
    gEditorSettings.soundSelect = select;
    // The user asked for this sound: say why it is silent.
    if (gEditorSettings.waveSounds && !gLastSoundResult && SoundOutputError()[0])
        ErrorBox(page, "No sound: %s", SoundOutputError());
}


// --- Texture page ---

struct NameButton {
    int id;
    char* field;  // a 10-byte slot of gTextureControl
    // Chooses the dialog: ChooseFlat for floor and ceiling names, ChooseWallTexture for the rest.
    bool flat;
    const char* title;
};
// One row serves three uses: FillTexturePage shows its caption, ReadTexturePage reads the caption
// back, and a click on its id opens the chooser. Button 525 is absent because it holds a thing
// type, not a name.
const NameButton kTextureNames[] = {
    {511, gTextureControl.upperTexture, false, "Choose UPPER Texture"},
    {510, gTextureControl.normalTexture, false, "Choose NORMAL Texture"},
    {512, gTextureControl.lowerTexture, false, "Choose LOWER Texture"},
    {513, gTextureControl.ceilingFlat, true, "Choose Ceiling"},
    {514, gTextureControl.floorFlat, true, "Choose Floor"},
    {515, gTextureControl.doorTexture, false, "Choose UPPER Texture"},
    {516, gTextureControl.doorTrack, false, "Choose NORMAL Texture"},
    {517, gTextureControl.doorCeiling, true, "Choose Ceiling"},
    {518, gTextureControl.liftTexture, false, "Choose LOWER Texture"},
    {519, gTextureControl.poolBottom, true, "Choose Floor"},
    {520, gTextureControl.poolSide, false, "Choose LOWER Texture"},
    {521, gTextureControl.pedestalTop, true, "Choose Ceiling"},
    {522, gTextureControl.pedestalSide, false, "Choose LOWER Texture"},
    {523, gTextureControl.windowTopBottom, true, "Choose Ceiling"},
    {524, gTextureControl.lightTopBottom, true, "Choose Ceiling"},
    {526, gTextureControl.teleExitFloor, true, "Choose Floor"},
    {527, gTextureControl.teleExitCeiling, true, "Choose Ceiling"},
    {528, gTextureControl.teleEntryFloor, true, "Choose Floor"},
    {529, gTextureControl.teleEntryCeiling, true, "Choose Ceiling"},
    {530, gTextureControl.teleportSide, false, "Choose LOWER Texture"},
    {531, gTextureControl.stairSide, false, "Choose LOWER Texture"},
    {532, gTextureControl.stairStep, false, "Choose LOWER Texture"},
    {533, gTextureControl.stairFloor, true, "Choose Floor"},
    {534, gTextureControl.stairCeiling, true, "Choose Ceiling"},
    {501, gTextureControl.dupUpper, false, "Choose UPPER Texture"},
    {500, gTextureControl.dupNormal, false, "Choose NORMAL Texture"},
    {502, gTextureControl.dupLower, false, "Choose LOWER Texture"},
    {503, gTextureControl.dupCeiling, true, "Choose Ceiling"},
    {504, gTextureControl.dupFloor, true, "Choose Floor"},
};
const NumberField kTextureNumbers[] = {
    {509, &gTextureControl.ceilingHeight, NUM_S16, -32000, 32000},
    {505, &gTextureControl.floorHeight, NUM_S16, -32000, 32000},
    {506, &gTextureControl.heightStep, NUM_S16, 1, 256},
    {507, &gTextureControl.sectorLight, NUM_S16, 0, 255},
    {508, &gTextureControl.lightStep, NUM_S16, 1, 255},
};
// IDC_FLOOR_HEIGHT is the same box as the floorHeight row of kTextureNumbers; the name is needed
// where its edit notification is handled.
enum { IDC_FLOOR_HEIGHT = 505, IDC_THING = 525, IDC_NEW_TCF = 293, IDC_COLORMAPS = 535 };

// What Cancel puts back: the record as the sheet found it (or as the last
// apply left it) and the project's texture file.
TextureControl gTextureBackup;
// Sized from the project field, so the copies in both directions can move the whole array.
char gTextureFileBackup[sizeof gProject.textureControlFile];
// Set when the record was replaced from outside the page, cleared by the next ShowTexturePage. It
// stops ordinary notifications from writing the record over what the user has typed but not
// applied.
bool gTexturePageRefresh = true;

// Clears the slot before copying at most 8 characters, so no rest of a longer old name survives:
// an 8-letter name fills bytes 0 to 7 and the bytes after it stay zero. Since the clearing comes
// first, name must not point into the slot itself; the callers pass local buffers.
void CopyNameSlot(char* slot, const char* name)
{
    std::memset(slot, 0, sizeof(TextureSlot));
    std::memcpy(slot, name, strnlen(name, 8));
}

void ShowThingButton(HWND page)
{
    SetDlgItemText(page, IDC_THING, GetThingTypeDescription(gTextureControl.defaultThing));
}

void FillTexturePage(HWND page)
{
    for (const NameButton& b : kTextureNames) {
        // One byte longer than a name and zeroed, so that a name using all 8 characters still
        // ends.
        char name[9] = {};
        std::memcpy(name, b.field, 8);
        SetDlgItemText(page, b.id, name);
    }
    ShowNumbers(page, kTextureNumbers, std::size(kTextureNumbers));
    ShowThingButton(page);
}

// Called on nearly every notification the page gets, but fills the controls only once per mark. A
// project changed on another page is picked up this way when the user comes to this one.
void ShowTexturePage(HWND page)
{
    if (!gTexturePageRefresh)
        return;
    gTexturePageRefresh = false;
    FillTexturePage(page);
}

void ChooseTextureName(HWND page, const NameButton& b)
{
    // The chooser works on a copy, and the slot is written only when it reports a choice. After a
    // cancel the caption is simply set again from the unchanged slot. An accepted name goes into
    // the record before any apply; Cancel on the sheet takes it back through
    // RestoreTextureControl.
    char name[16] = {};
    std::memcpy(name, b.field, 8);
    if (b.flat ? ChooseFlat(page, name, b.title) != nullptr
               : ChooseWallTexture(page, name, nullptr, b.title) != nullptr)
        CopyNameSlot(b.field, name);
    char shown[9] = {};
    std::memcpy(shown, b.field, 8);
    SetDlgItemText(page, b.id, shown);
    TellChanged(page);
}

// The thing type of new things, picked in the thing editor on a scratch
// thing so that the level and its undo steps are never touched.
void ChooseDefaultThing(HWND page)
{
    // The chooser edits a local copy. If it leaves the number alone, the same type is written back
    // and the caption stays as it was.
    uint16_t type = gTextureControl.defaultThing;
    BrowseThingTypeOnScratch(page, &type);
    gTextureControl.defaultThing = type;
    ShowThingButton(page);
    TellChanged(page);
}

// Stores the typed values in the record, lets the user name a file, and then returns the record
// and the project's file name to the last copy. The new file is thus not taken into use; the
// message tells the user how to switch to it.
void CreateNewTcfFile(HWND page)
{
    ReadTexturePage(page);
    ChooseTextureControlFile(page);
    // An unchanged name, ignoring case, means that no other file was chosen. The values read from
    // the page then stay in the record, and Cancel can still take them back.
    if (strcasecmp(gProject.textureControlFile, gTextureFileBackup) == 0)
        return;
    // Kept aside because RestoreTextureControl overwrites the project's file name, and the message
    // below shows the new one.
    char made[sizeof gProject.textureControlFile];
    std::memcpy(made, gProject.textureControlFile, sizeof made);
    RestoreTextureControl();
    FillTexturePage(page);
    MessageWindow(page, MSGW_HELP | MSGW_CENTER_LINES, "TCF", "To store the new values in the current",
                  "texture default TCF file", "", made, "", "Press OK or Apply on the bottom tab", "",
                  "To use the new name saved, go to the Project tab", "and select Set Texture Group",
                  static_cast<const char*>(nullptr));
}

intptr_t TexturePageNotify(HWND page, const NMHDR* hdr)
{
    switch (hdr->code) {
    case PSN_HELP: ShowHelpTopic(kOptionsHelp); return 1;
    // Sent when the sheet is cancelled. The page's buttons write to the record before any apply,
    // so unlike the other pages this one has something to undo.
    case PSN_RESET: RestoreTextureControl(); return 1;
    case PSN_APPLY:
        // The page is read first, then saved, and only then copied: the copy becomes what a later
        // Cancel returns to, so Cancel after Apply undoes just the changes made since.
        ReadTexturePage(page);
        SaveTcfFile();
        SaveTextureControlCopy();
        SendMessage(GetPropSheetOf(page), PSM_UNCHANGED, reinterpret_cast<WPARAM>(page), 0);
        SetWindowLongPtr(page, DWLP_MSGRESULT, PSNRET_NOERROR);
        return 1;
    }
    // Reached by every other code, among them the one sent when the page becomes active, which is
    // when a pending refresh is shown.
    ShowTexturePage(page);
    return 0;
}

// --- Check page ---

void ApplyCheckPage(HWND page) { StoreCheckOptions(page); }

// --- 3D Mode page ---

enum { IDC_PROMPT_3D = 1065, IDC_TEST_3D = 1024, IDC_DOWNLOAD_3D = 1025, IDC_HELP_3D = 9 };

void Apply3DModePage(HWND page)
{
    gEditorSettings.prompt3DOptions = IsDlgButtonChecked(page, IDC_PROMPT_3D) == BST_CHECKED ? 1 : 0;
}

// --- the sheet ---

struct PageEntry {
    // Used for the tab and also handed out by OptionsPageTitle. The place of an entry in kPages is
    // both its tab position and its index there.
    const char* title;
    const char* templateName;
    DLGPROC proc;
};
// clang-format off
const PageEntry kPages[] = {
    {"Project", "Prop_Opt_Proj", Prop_Opt_ProjDlgProc},
    {"Map", "Prop_Opt_Map", Prop_Opt_MapDlgProc},
    {"Zoom", "Prop_Opt_Zoom", Prop_Opt_ZoomDlgProc},
    {"Node", "Prop_Opt_Node", Prop_Opt_NodeDlgProc},
    {"Texture", "Prop_Opt_Txtr", Prop_Opt_TxtrDlgProc},
    {"Check", "Prop_Opt_Check", Prop_Opt_CheckDlgProc},
    {"Color", "Prop_Opt_Color", Prop_Opt_ColorDlgProc},
    {"Sound", "Prop_Opt_Sound", Prop_Opt_SoundDlgProc},
    {"3D Mode", "Prop_Opt_3DMode", Prop_Opt_3DModeDlgProc},
};
// clang-format on

}  // namespace

intptr_t Prop_Opt_ProjDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    gIdleMinutes = 0;
    switch (message) {
    case WM_INITDIALOG:
        // Done by this page alone because it is the start page: it is made as the sheet opens, and
        // one call places the whole sheet, not just the page.
        CenterWindowOnOwner(GetPropSheetOf(page), gMainWindow);
        FillProjectPage(page);
        return 1;
    case WM_COMMAND:
        // Edit boxes send WM_COMMAND as well, with other codes; without the test, typing in a box
        // could be taken for a button press.
        if (HIWORD(wParam) == BN_CLICKED)
            ProjectPageButton(page, LOWORD(wParam));
        return 0;
    case WM_NOTIFY: return PageNotify(page, lParam, ApplyProjectPage);
    }
    return 0;
}

// No WM_COMMAND case is needed: the page has no buttons that act at once, and the typed values
// wait in their controls until the sheet applies.
intptr_t Prop_Opt_MapDlgProc(HWND page, UINT message, WPARAM, LPARAM lParam)
{
    gIdleMinutes = 0;
    switch (message) {
    case WM_INITDIALOG: FillMapPage(page); return 1;
    case WM_NOTIFY: return PageNotify(page, lParam, ApplyMapPage);
    }
    return 0;
}

intptr_t Prop_Opt_ZoomDlgProc(HWND page, UINT message, WPARAM, LPARAM lParam)
{
    gIdleMinutes = 0;
    switch (message) {
    case WM_INITDIALOG: FillZoomPage(page); return 1;
    case WM_NOTIFY: return PageNotify(page, lParam, ApplyZoomPage);
    }
    return 0;
}

intptr_t Prop_Opt_NodeDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    gIdleMinutes = 0;
    switch (message) {
    case WM_INITDIALOG: FillNodePage(page); return 1;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        // These two take effect at once, whatever becomes of the sheet.
        case IDC_GL_V3: gProject.glNodesV3 = IsDlgButtonChecked(page, IDC_GL_V3) == BST_CHECKED; return 1;
        case IDC_CUSTOM_BUILDER:
            gProject.customNodeBuilder = IsDlgButtonChecked(page, IDC_CUSTOM_BUILDER) == BST_CHECKED;
            return 1;
        case IDC_SELECT_BUILDER:
            // The tool's program and parameters are changed in the project by the dialog, so the
            // command line is shown again from there afterwards.
            ConfigureUserTool(page, kNodeBuilderTool);
            ShowNodeBuilderCommand(page);
            return 1;
        }
        return 0;
    case WM_NOTIFY: return PageNotify(page, lParam, ApplyNodePage);
    }
    return 0;
}

// Record and file name are copied as a pair, and must be. If only one were renewed, Cancel would
// set one group's values beside another group's file name. Runs when the sheet opens, after an
// apply and after a change of project or texture group.
void SaveTextureControlCopy()
{
    gTextureBackup = gTextureControl;
    std::memcpy(gTextureFileBackup, gProject.textureControlFile, sizeof gTextureFileBackup);
}

void RestoreTextureControl()
{
    // The default thing is not taken back: the thing editor has chosen it.
    uint16_t thing = gTextureControl.defaultThing;
    // Overwrites the whole record, so the default thing has to be saved before this line and put
    // back after it.
    gTextureControl = gTextureBackup;
    gTextureControl.defaultThing = thing;
    std::memcpy(gProject.textureControlFile, gTextureFileBackup, sizeof gTextureFileBackup);
}

// The button captions are the source for the names, so the record takes whatever the page shows. A
// record replaced from elsewhere must therefore be shown again before this runs, or the old
// captions would go back into it. The default thing isn't read here; ChooseDefaultThing stores it
// directly.
void ReadTexturePage(HWND page)
{
    for (const NameButton& b : kTextureNames) {
        char name[16] = {};
        GetDlgItemTextTrimmed(page, b.id, name, 9);
        CopyNameSlot(b.field, name);
    }
    StoreNumbers(page, kTextureNumbers, std::size(kTextureNumbers));
}

// Touches no control, so it may be called before the page's window exists.
void MarkTexturePageForRefresh() { gTexturePageRefresh = true; }

intptr_t Prop_Opt_TxtrDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    gIdleMinutes = 0;
    switch (message) {
    case WM_INITDIALOG:
        // A new window has empty controls whatever happened to the mark before, so the fill is
        // forced here.
        gTexturePageRefresh = true;
        ShowTexturePage(page);
        SetFocus(GetDlgItem(page, 509));
        // Zero tells the dialog manager that the focus has been set already; with 1 it would move
        // the focus to its own default control.
        return 0;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        // Has to come before the test for BN_CLICKED, which would drop the edit notification.
        if (id == IDC_FLOOR_HEIGHT && HIWORD(wParam) == EN_CHANGE) {
            TellChanged(page);
            return 1;
        }
        if (HIWORD(wParam) != BN_CLICKED)
            return 0;
        // The name buttons are looked up in their table first; the ids handled by the switch below
        // are not in it.
        for (const NameButton& b : kTextureNames)
            if (b.id == id) {
                ChooseTextureName(page, b);
                return 1;
            }
        switch (id) {
        case IDC_THING: ChooseDefaultThing(page); return 1;
        case IDC_NEW_TCF: CreateNewTcfFile(page); return 1;
        case IDC_COLORMAPS: DialogBox(gInstance, "ChooseCOLORMAP", page, ChooseCOLORMAPDlgProc); return 1;
        }
        return 0;
    }
    case WM_NOTIFY: return TexturePageNotify(page, reinterpret_cast<const NMHDR*>(lParam));
    }
    return 0;
}

// The boxes are filled and stored by the checker's own functions, so this page keeps no table of
// fields here.
intptr_t Prop_Opt_CheckDlgProc(HWND page, UINT message, WPARAM, LPARAM lParam)
{
    gIdleMinutes = 0;
    switch (message) {
    case WM_INITDIALOG: FillCheckOptions(page); return 1;
    case WM_NOTIFY: return PageNotify(page, lParam, ApplyCheckPage);
    }
    return 0;
}

intptr_t Prop_Opt_SoundDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    gIdleMinutes = 0;
    switch (message) {
    case WM_INITDIALOG: FillSoundPage(page); return 1;
    case WM_COMMAND:
        // Every command counts as a change, the Play click included, since playing also stores the
        // test number.
        TellChanged(page);
        if (LOWORD(wParam) == IDC_SOUND_PLAY && HIWORD(wParam) == BN_CLICKED)
            PlayTestSound(page);
        return 1;
    case WM_NOTIFY: return PageNotify(page, lParam, ApplySoundPage);
    }
    return 0;
}

intptr_t Prop_Opt_3DModeDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    gIdleMinutes = 0;
    switch (message) {
    case WM_INITDIALOG:
        CheckDlgButton(page, IDC_PROMPT_3D, gEditorSettings.prompt3DOptions ? BST_CHECKED : BST_UNCHECKED);
        return 1;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_TEST_3D:
            ShowTestR3DDialog(page);
            // The setting may have been changed in the test dialog, so the box is shown from the
            // record again. Otherwise a stale box would overwrite it on the next apply.
            CheckDlgButton(page, IDC_PROMPT_3D, gEditorSettings.prompt3DOptions ? BST_CHECKED : BST_UNCHECKED);
            return 1;
        case IDC_DOWNLOAD_3D: Open3DModeHelpFile(page); return 1;
        case IDC_HELP_3D: ShowHelpTopic("_D_Walkthrough"); return 1;
        }
        return 0;
    case WM_NOTIFY: return PageNotify(page, lParam, Apply3DModePage);
    }
    return 0;
}

void Open3DModeHelpFile(HWND owner)
{
    char link[260] = {};
    // Both conditions are needed: a result of 1 with an empty link opens nothing. The buffer
    // starts zeroed, so the test of its first byte is valid in each case.
    if (ReadXrfLink(owner, "R3Dwork.xrf", link) == 1 && link[0])
        OpenLinkTarget(link);
}

// Asks for an IWAD, checks it, closes the open files and starts editing with the new one; a failed
// start goes back to the old one. The result is 1 only when the new IWAD is in use, and 0 after a
// cancel, a refused file, changes the user wants to keep, or a rollback.
int SetMainIwadFromOptions(HWND page)
{
    // Two copies with different jobs: path is preset for the dialog and receives the choice, old
    // is kept for the rollback.
    char path[260], old[sizeof gProject.mainIwadPath];
    std::snprintf(path, sizeof path, "%s", gProject.mainIwadPath);
    std::memcpy(old, gProject.mainIwadPath, sizeof old);
    char probe[260];
    // After a cancel the present IWAD stays, but it is checked, and the user is asked to choose
    // again if it can't be found.
    if (!OpenFileDialog(page, "Select Game IWAD", path, 260, 1712, gProject.pwadDir)) {
        std::snprintf(probe, sizeof probe, "%s", gProject.mainIwadPath);
        if (CheckWadName(probe, "IWAD", 0, 3, nullptr) != 2)
            MessageWindow(page, MSGW_INFO | MSGW_CENTER_LINES, "IWAD", "!! IWAD file not found !!", "",
                          gProject.mainIwadPath, "Please reselect now", static_cast<const char*>(nullptr));
        return 0;
    }
    // The choice is checked before anything is closed: a file that is no
    // IWAD (or too long a name) leaves the project as it was.
    std::snprintf(probe, sizeof probe, "%s", path);
    // The length is tested first, so a name over 127 characters is never probed and gets its own
    // message. A result of 2 is the only one accepted as an IWAD.
    if (std::strlen(path) > 127 || CheckWadName(probe, "IWAD", 1, 1, nullptr) != 2) {
        if (std::strlen(path) > 127)
            ErrorBox(page, "%s\n\nThe name is too long", path);
        return 0;
    }
    // The last point at which the user can back out with nothing closed.
    if (!ConfirmDiscardChanges(page, nullptr))
        return 0;
    // Comes before the closing, while the level whose view is stored is still loaded.
    StoreViewOrigin();
    CloseWads('X', 1, 1);
    ClearLevelList();
    std::snprintf(gProject.mainIwadPath, sizeof gProject.mainIwadPath, "%s", path);
    // The new path is saved before it is known to work, which is why the rollback below has to
    // save a second time after restoring the old one.
    SaveChkAndPrj();
    int ok = SetUpMainIwad(page, 0);
    if (!ok) {
        // Back to the previous IWAD with its files and level.
        CloseWads('X', 1, 1);
        ClearLevelList();
        std::memcpy(gProject.mainIwadPath, old, sizeof old);
        SaveChkAndPrj();
        SetUpMainIwad(page, 0);
        // Set to 1 here and to 0 on success: after a rollback the earlier level comes back without
        // a question, while a new IWAD has its own levels to choose from.
        gSkipLevelChoice = 1;
        StartEditing(gMainWindow, 0, 1);
        return 0;
    }
    gThingsBackground = 0;
    gSkipLevelChoice = 0;
    StartEditing(gMainWindow, 0, 1);
    return 1;
}

int OptionsPageCount() { return static_cast<int>(std::size(kPages)); }

// An index outside the table gives an empty string, never null: with nine pages, 0 to 8 have
// titles and 9 gives "".
const char* OptionsPageTitle(int index) { return index >= 0 && index < OptionsPageCount() ? kPages[index].title : ""; }

// Prepares the state the pages rely on, builds the sheet from kPages in tab order and shows it.
// The texture copy has to be made before the sheet opens, since it is what Cancel puts back.
void OpenOptionsSheet(HWND owner)
{
    SaveTextureControlCopy();
    MarkTexturePageForRefresh();
    // A dialog can't be created while its template names an unregistered window class, so this
    // comes before any page is made.
    RegisterColorPickClass();
    PROPSHEETHEADER header;
    header.owner = owner;
    header.caption = "Voskmar Options";
    header.startPage = 0;
    for (const PageEntry& p : kPages) {
        PROPSHEETPAGE page;
        page.title = p.title;
        page.templateName = p.templateName;
        page.proc = p.proc;
        header.pages.push_back(page);
    }
    // Redraws only when the sheet ended with 1, a main window exists and the editor state is 1; a
    // cancelled sheet leaves the map picture alone.
    if (PropertySheet(&header) == 1 && gMainWindow && gEditorState == 1)
        RedrawMap(gMainWindow, nullptr, &gMapRect, 1, 0);
}
