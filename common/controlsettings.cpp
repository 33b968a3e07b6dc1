// controlsettings.cpp - the layout and built-in values of VOSK.CHK.
#include "common/controlsettings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/window.h"
#include "common/programdir.h"

// Holds the live editor options, their file layout as a table, and the code that gives a record
// usable values. SetDefaultEditorSettings fills a record from the table and then sets the two
// paths the table leaves incomplete. FitStoredPlaces works on a record that already has values: it
// checks the window places, dialog corners and bar sizes against a given screen, changes the ones
// that do not fit, and reports each change by field name and index. Its "no place kept" markers
// are the same values as the table's defaults, so the two must be changed together.
EditorSettings gEditorSettings;

// Second names for fields of the live record, not copies. A non-const reference binds only to its
// exact type, so changing a field from int16_t to int32_t stops the build here instead of leaving
// an alias of the wrong width.
int16_t& gGridSize = gEditorSettings.gridSize;
uint16_t& gEditMode = gEditorSettings.editMode;
uint16_t& gUndoEnabled = gEditorSettings.undoEnabled;
int16_t& gUndoDepth = gEditorSettings.undoDepth;
int32_t& gTextureSizeLimit = gEditorSettings.textureSizeLimit;
int16_t& gMidiDivision = gEditorSettings.midiDivision;
int16_t& gMidi2MusTicks = gEditorSettings.midi2MusTicks;

// The same five names, in the same order, stand in the toolBarFiles row of the table below. A
// renamed or reordered bar has to be changed in both places, or the defaults in the record and
// this list disagree.
const char* const kDefaultToolBarFiles[5] = {"ToolTop.TOL", "ToolGeneral.TOL", "ToolPrefabs.TOL", "ToolTutorial.TOL",
                                             "ToolBarControl.TOL"};

#define S EditorSettings
// Fixes the count at 1, so single values need no count argument. Arrays go through NA, which takes
// one.
#define N(off, type, member, defs) CF_NUM(S, off, type, member, 1, defs)
#define NA(off, type, member, count, defs) CF_NUM(S, off, type, member, count, defs)
// Adds the lowest and highest accepted value, both written in the field's own units. The range
// covers each element when count is above 1, as for numberKeyZoom, so a default has to lie inside
// it too.
#define NR(off, type, member, count, defs, lo, hi) CF_RANGED(S, off, type, member, count, defs, lo, hi)
#define R(off, member, defs) CF_RESERVED(S, off, member, defs)
#define T(off, type, member, width, count, defs) CF_STR(S, off, type, member, width, count, defs)

// Offsets are file positions and run on without gaps, so a changed count moves the rows after it:
// toolWindowRects holds 5 rectangles of 4 numbers, and 2512 + 20 * 4 = 2592 is where dialogPlaces
// starts. Some ranges also keep two fields in step: gridLower ends at 16 where gridUpper begins,
// so the lower limit cannot pass the upper one, and zoomOutFactor stays below 1 while zoomInFactor
// stays above it. Widening one of these means checking its partner.
static const ControlField kFields[] = {
    T(0, CF_NAME, tag, 4, 1, "xCHK"),
    N(4, CF_U16, version, "4496"),
    N(6, CF_U16, size, "2750"),
    R(8, reserved8, nullptr),
    N(12, CF_U16, aboutState, "0"),
    N(14, CF_U16, titleShowCount, "0"),
    N(16, CF_U32, runState, "0"),
    T(20, CF_PATH, projectFile, 128, 1, "DOOM2.PRJ"),
    R(148, reserved148, "00 08 00 08"),
    // Sizes and counts are checked against the ranges the options accept,
    // the places and window sizes against the screen (FitStoredPlaces).
    NR(152, CF_U16, additionalLumpEntries, 1, "0", 0, 10000),
    NR(154, CF_U16, previewLineLimit, 1, "100", 16, 32000),
    N(156, CF_U16, openTextPreview, "0"),
    NR(158, CF_F32, zoomZUpper, 1, "8.0", 0.2, 100),
    NR(162, CF_F32, zoomZLower, 1, "0.125", 0.01, 4),
    NR(166, CF_F32, zoomKeyMax, 1, "100.0", 0.2, 100),
    NR(170, CF_F32, zoomKeyMin, 1, "0.025", 0.01, 4),
    NR(174, CF_F32, zoomOutFactor, 1, "0.9", 0.7, 0.99),
    NR(178, CF_F32, zoomInFactor, 1, "1.1", 1.011, 1.5),
    N(182, CF_F64, vertexMergeTolerance, "0.5"),
    N(190, CF_F64, drawingSelectRange, "1.0"),
    N(198, CF_F64, vertexSelectRange, "0.5"),
    N(206, CF_F64, thingSelectRange, "2.0"),
    NR(214, CF_F32, numberKeyZoom, 10, "0.1 1.0 0.5 0.333 0.25 0.2 0.166 0.142 0.125 0.111", 0.001, 100),
    NR(254, CF_U16, autoFixGranularity, 1, "8", 0, 32),
    R(256, reserved256, nullptr),
    N(257, CF_U8, selectedObjectsSolid, "0"),
    N(258, CF_U8, usePwadPalette, "1"),
    N(259, CF_U8, skipStartNotices, "0"),
    N(260, CF_U16, pngAccuracy, "50"),
    N(262, CF_U8, compositeStretch, "0"),
    N(263, CF_U8, showTipsOnStartup, "1"),
    N(264, CF_U16, tipNumber, "1"),
    N(266, CF_U16, autosaveMinutes, "0"),
    N(268, CF_U8, restoreCursor, "1"),
    N(269, CF_U8, showObjectTip, "1"),
    N(270, CF_U8, clickMovesMapOff, "0"),
    N(271, CF_U8, cursorKeysMoveMap, "1"),
    N(272, CF_U8, lineMergePaste, "1"),
    N(273, CF_U8, mouseWheelModeChange, "0"),
    N(274, CF_U8, showNodeBuild, "0"),
    N(275, CF_U8, seeNodeResults, "0"),
    N(276, CF_U8, mergeDuplicateVertices, "0"),
    N(277, CF_U8, fixGlNodes, "1"),
    N(278, CF_U8, forceExtendedNodes, "0"),
    R(279, reserved279, nullptr),
    N(280, CF_U16, nodeType, "1"),
    N(282, CF_I16, splitFactor, "16"),
    N(284, CF_U16, splitMode, "0"),
    N(286, CF_U16, ignoreTwoSided, "0"),
    N(288, CF_U16, specialSectorTags, "0"),
    N(290, CF_U16, specialLineTags, "0"),
    R(292, reserved292, nullptr),
    N(294, CF_I16, gridSize, "8"),
    NR(296, CF_I16, gridDotStep, 1, "2", 2, 10),
    R(298, reserved298, "01 00"),
    NR(300, CF_I16, grid64MarkSize, 1, "2", 2, 6),
    N(302, CF_I16, thingDisplay, "0"),
    N(304, CF_I16, numberPolyMapTid, "1"),
    N(306, CF_I16, displaySolidThings, "1"),
    N(308, CF_U8, displayRoundThings, "1"),
    R(309, reserved309, nullptr),
    N(310, CF_U8, checkPlayerStarts, "1"),
    N(311, CF_U8, checkUpperTexture, "1"),
    N(312, CF_U8, checkNormalTexture, "1"),
    N(313, CF_U8, checkLowerTexture, "1"),
    N(314, CF_U8, checkXOffsets, "0"),
    N(315, CF_U8, checkYOffsets, "0"),
    N(316, CF_U8, checkMultiPatch, "1"),
    N(317, CF_U8, checkSectorClosed1, "1"),
    N(318, CF_U8, checkSectorClosed2, "1"),
    N(319, CF_U8, checkThingsInSector, "1"),
    N(320, CF_U8, checkThingsOnTop, "1"),
    N(321, CF_U8, checkTags, "1"),
    N(322, CF_U8, checkKeys, "1"),
    N(323, CF_U8, checkShortLines, "1"),
    N(324, CF_U8, checkDuplicateSidedefs, "1"),
    N(325, CF_U8, checkDuplicateVertices, "1"),
    N(326, CF_U8, checkDuplicateLinedefs, "1"),
    N(327, CF_U8, checkOverlappingLinedefs, "1"),
    N(328, CF_U8, checkThingShooter, "1"),
    N(329, CF_U8, writeErrorLog, "1"),
    N(330, CF_U8, checkThingTypes, "1"),
    N(331, CF_U8, checkSectorClosed3, "1"),
    R(332, reserved332, "01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01"),
    N(356, CF_U16, popupEntryHeight, "0"),
    N(358, CF_U16, selectBoxDashed, "1"),
    N(360, CF_I16, gridDashed, "1"),
    N(362, CF_U16, gridShow, "0"),
    N(364, CF_I16, snapToGrid, "1"),
    R(366, reserved366, "01"),
    N(367, CF_U8, keepExtraVertexDrawing, "0"),
    N(368, CF_I16, showDetailedScroll, "0"),
    N(370, CF_I16, showDetailedZoom, "0"),
    N(372, CF_U16, noIwadWarning, "0"),
    N(374, CF_I16, decimalTypes, "1"),
    N(376, CF_U16, autoSideUnpack, "0"),
    N(378, CF_I16, screenSaverMinutes, "10"),
    NR(380, CF_I16, gridUpper, 1, "512", 16, 4096),
    NR(382, CF_I16, gridLower, 1, "1", 1, 16),
    NR(384, CF_I16, mapScrollUnit, 1, "5", 0, 50),
    N(386, CF_I16, mapScrollDelay, "0"),
    N(388, CF_I16, mapZoomDelay, "50"),
    N(390, CF_I16, shortestLineCheck, "0"),
    N(392, CF_I16, popupEntryAdjust, "0"),
    N(394, CF_I16, popupSeparatorAdjust, "0"),
    N(396, CF_U8, duplicateLumpMsg, "1"),
    N(397, CF_U8, allowDuplicates, "0"),
    N(398, CF_U16, autoDrawIntersections, "1"),
    N(400, CF_U16, newIntersectionSectors, "1"),
    R(402, reserved402, "01 00"),
    NR(404, CF_I16, objectSelectRange, 1, "10", 0, 50),
    N(406, CF_U8, thingBrowserSort, "1"),
    N(407, CF_U8, browserMagnify, "0"),
    N(408, CF_U16, browserSetting1, "1"),
    N(410, CF_U16, browserShowName, "0"),
    N(412, CF_U16, browserSetting2, "1"),
    N(414, CF_U16, browserSetting3, "1"),
    N(416, CF_U16, browserSetting4, "1"),
    N(418, CF_U16, browserSetting5, "2"),
    NR(420, CF_U16, rulerRadius, 1, "512", 0, 2048),
    NR(422, CF_I16, scrollMapBorder, 1, "10", 0, 50),
    N(424, CF_U16, doubleClickSpeed, "250"),
    NR(426, CF_I16, showDragLengthLimit, 1, "50", 3, 200),
    N(428, CF_I16, leftClickOk, "0"),
    N(430, CF_U16, lumpSaveOption, "0"),
    N(432, CF_U16, soundSelect, "1"),
    N(434, CF_U16, soundErrors, "1"),
    N(436, CF_U16, waveSounds, "1"),
    R(438, reserved438, nullptr),
    N(440, CF_U16, vertexSounds, "1"),
    // The sound of each event is one of the 12 built-in sounds, 0 silent.
    NR(442, CF_I16, click1Sound, 1, "1", 0, 12),
    NR(444, CF_I16, click2Sound, 1, "2", 0, 12),
    NR(446, CF_I16, click3Sound, 1, "3", 0, 12),
    NR(448, CF_I16, dripSound, 1, "4", 0, 12),
    NR(450, CF_I16, phaserSound, 1, "5", 0, 12),
    NR(452, CF_I16, swish1Sound, 1, "6", 0, 12),
    NR(454, CF_I16, swish2Sound, 1, "7", 0, 12),
    NR(456, CF_I16, exitSound, 1, "8", 0, 12),
    NR(458, CF_I16, titleShowSound, 1, "9", 0, 12),
    NR(460, CF_I16, toolBarExeSound, 1, "10", 0, 12),
    NR(462, CF_I16, toolBarBusySound, 1, "11", 0, 12),
    NR(464, CF_I16, toolBarModeErrorSound, 1, "12", 0, 12),
    N(466, CF_I16, midiDivision, "89"),
    N(468, CF_I16, midi2MusTicks, "140"),
    NA(470, CF_I16, exportKinds, 3, "0"),
    NR(476, CF_I16, convertSizes, 4, "1 1 2048 2048", 1, 2048),
    R(484, reserved484, "00 08"),
    NR(486, CF_I32, textureSizeLimit, 1, "512000", 0, 8000000),
    N(490, CF_I16, expertMode, "0"),
    N(492, CF_U16, toolContinue, "1"),
    R(494, reserved494, "01 00 01 00 01 00"),
    N(500, CF_U16, undoEnabled, "1"),
    // The undo stack holds 1000 snapshots; a deeper limit would run past it.
    NR(502, CF_I16, undoDepth, 1, "500", 10, 1000),
    R(504, reserved504, nullptr),
    N(506, CF_U8, moveSectorThings, "1"),
    N(507, CF_U8, deleteSectorThings, "0"),
    N(508, CF_U8, dragSectorThings, "1"),
    N(509, CF_U8, dragOverlapCheck, "0"),
    N(510, CF_U16, vertexDeleteJoin, "1"),
    N(512, CF_U16, sectorJoinDrawing, "0"),
    N(514, CF_U16, smartDraw, "1"),
    N(516, CF_U16, dollarCorrect3D, "1"),
    N(518, CF_U16, tagLine, "1"),
    N(520, CF_U8, rejectAllAttacks, "1"),
    N(521, CF_U8, copyReject, "0"),
    N(522, CF_U8, groupSave, "1"),
    N(523, CF_U8, unusedObjectCleanup, "1"),
    N(524, CF_U16, editMode, "8"),
    N(526, CF_U16, autoEditMode, "0"),
    N(528, CF_U16, selectOnClick, "1"),
    N(530, CF_I16, centerMode, "1"),
    N(532, CF_I16, infoBottom, "1"),
    N(534, CF_U16, lineMergeDrag, "1"),
    N(536, CF_U16, vertexSplitDrag, "1"),
    N(538, CF_U16, vertexMergeDrag, "1"),
    N(540, CF_U16, autoLoadLevels, "1"),
    N(542, CF_U16, autoStartProgram, "0"),
    N(544, CF_U16, playMidiAndSound, "1"),
    N(546, CF_U16, additiveSelect, "1"),
    N(548, CF_I16, vertexArrows, "1"),
    N(550, CF_I16, alwaysShowVertex, "0"),
    N(552, CF_I16, xAlignMin, "-32766"),
    N(554, CF_I16, xAlignMax, "32766"),
    N(556, CF_I16, yAlignMin, "-32766"),
    N(558, CF_I16, yAlignMax, "32766"),
    N(560, CF_U16, printShade, "2"),
    NA(562, CF_I16, shapeParams, 37,
       "0 8 16 64 32 0 1024 180 64 14 128 0 1 40 4 128 32 128 0 1 8 64 64 200 0 1 0 0 24 0 128 "
       "128 8 128 16 64 0"),
    N(636, CF_U16, topDocking, "1"),
    N(638, CF_U16, leftDocking, "1"),
    R(640, toolBarReserved, nullptr),
    N(644, CF_I16, topToolBarHeight, "20"),
    N(646, CF_I16, leftToolBarWidth, "22"),
    R(648, reserved648, "26 00 1E 00"),
    N(652, CF_U8, test3DScreen, "1"),
    N(653, CF_U8, test3DLoadAllFiles, "0"),
    N(654, CF_U8, test3DWait, "1"),
    R(655, reserved655, nullptr),
    N(656, CF_U8, prompt3DOptions, "1"),
    N(657, CF_U8, test3DNoMonsters, "0"),
    N(658, CF_U8, test3DNoMd2, "0"),
    N(659, CF_U8, test3DNoObjects, "0"),
    NA(660, CF_I16, test3DNumbers, 8, "-1 -1 800 600 80 160 1 0"),
    N(676, CF_U8, showInvisibleLines, "1"),
    R(677, reserved677, nullptr),
    N(679, CF_U8, applyMissingTextures, "0"),
    N(680, CF_U8, removeUnused, "1"),
    N(681, CF_U8, checkInvalidTextures, "0"),
    N(682, CF_U8, mergeDuplicateVertices3D, "0"),
    N(683, CF_U8, autoPosition, "1"),
    N(684, CF_U8, seeNodeResults3D, "0"),
    N(685, CF_U8, invisibleThings, "1"),
    N(686, CF_U8, copySpecialLumps, "1"),
    R(687, reserved687, nullptr),
    N(688, CF_U8, autoFixSides, "0"),
    N(689, CF_U8, clearSectorSpecials, "0"),
    N(690, CF_U8, clipToFloor, "1"),
    N(691, CF_U8, clipToCeiling, "1"),
    N(692, CF_U8, autoSpeed, "1"),
    N(693, CF_U8, analyze, "1"),
    N(694, CF_U8, caching, "0"),
    N(695, CF_U8, useSpecials, "0"),
    N(696, CF_U8, hiResFlats, "1"),
    N(697, CF_U8, hiResTx, "1"),
    N(698, CF_U8, hiResTexture, "1"),
    N(699, CF_U8, allSkills, "1"),
    N(700, CF_U8, lightsActive, "1"),
    N(701, CF_U8, edit3DMode, "0"),
    N(702, CF_U8, r3dGlbspNodes, "0"),
    N(703, CF_U8, disableWKey, "0"),
    N(704, CF_U8, noConsole, "0"),
    N(705, CF_U8, noSprites, "0"),
    N(706, CF_U8, noEscape, "0"),
    N(707, CF_U8, noInfight, "0"),
    R(708, reserved708, nullptr),
    T(714, CF_PATH, test3DProgram, 128, 1, "c:/R3Vosk/bin/R3Vosk.EXE"),
    T(842, CF_PATH, test3DDirectory, 128, 1, "c:/R3Vosk/bin"),
    T(970, CF_TEXT, test3DOptions, 200, 1, ""),
    T(1170, CF_PATH, textEditor, 128, 1, ""),
    T(1298, CF_PATH, graphicsEditor, 512, 1, "/usr/bin/xdg-open"),  // the desktop's picture program
    N(1810, CF_U16, displayTopTool, "1"),
    N(1812, CF_U16, displayTool1, "1"),
    N(1814, CF_U16, displayTool2, "1"),
    N(1816, CF_U16, displayTool3, "1"),
    N(1818, CF_U16, displayTool4, "0"),
    NA(1820, CF_U16, toolBarBorder, 5, "1 0 0 0 1"),
    NA(1830, CF_U16, toolBarStyle, 5, "3 3 2 2 2"),
    T(1840, CF_PATH, toolBarFiles, 128, 5,
      "ToolTop.TOL|ToolGeneral.TOL|ToolPrefabs.TOL|ToolTutorial.TOL|ToolBarControl.TOL"),
    NA(2480, CF_I32, mainWindowRect, 4, "-100 0 0 0"),
    NR(2496, CF_I32, screenSize, 2, "0", 0, 65535),
    NA(2504, CF_I32, browserToolPos, 2, "-100 0"),
    NA(2512, CF_I32, toolWindowRects, 20, "-100 -1 0 0  -100 -1 0 0  -100 -1 0 0  -100 -1 0 0  -100 -1 0 0"),
    NA(2592, CF_I32, dialogPlaces, 12, "-100 -1 -100 -1 -100 -1 -100 -1 -100 -1 -100 -1"),
    NA(2640, CF_I32, browserPlaces, 24, "0"),
    N(2736, CF_I32, dominance1, "35"),
    N(2740, CF_I32, dominance2, "10"),
    R(2744, reserved2744, "1E 00 00 00"),
    N(2748, CF_U16, trailer, "0x6666"),
};

// The row count follows the array by itself, but 2750 does not: it is the end of the trailer, 2748
// + 2, and has to match the default of the size row at offset 6.
const ControlTable kEditorSettingsTable = {kFields, (int)(sizeof kFields / sizeof kFields[0]), 2750};

// The text takes 18 bytes with its NUL, inside the 128 of the field, so the unchecked copy fits; a
// longer default must be measured against that width. It can be called alone to reset just this
// one field.
void SetDefaultTextEditor(EditorSettings* s)
{
    // The desktop's opener shows a text file in the user's chosen editor.
    strcpy(s->textEditor, "/usr/bin/xdg-open");
}

void SetDefaultEditorSettings(EditorSettings* s)
{
    // Has to run before the two steps below. The table gives projectFile a bare file name and
    // textEditor an empty text, and would put those back if it ran last.
    ApplyFieldDefaults(kEditorSettingsTable, s);
    // gProgramDir must already be set and end in a separator, since none is added: "/x/" gives
    // "/x/DOOM2.PRJ". A path too long for the field is cut, but stays terminated.
    snprintf(s->projectFile, sizeof s->projectFile, "%sDOOM2.PRJ", gProgramDir.c_str());
    SetDefaultTextEditor(s);
}

namespace {

// A window rectangle {left, top, right, bottom}: one without width or
// height becomes none; with onScreen, one larger than the screen is cut to
// it and one off it moved onto it. isNone: it holds the "no place kept"
// marker. 1 when it changed.
int FitRect(int32_t r[4], bool isNone, const int32_t none[4], bool onScreen, int w, int h)
{
    // Decided by the caller because each kind of window marks an unset place differently. A marked
    // rectangle is left as it is, even if its other numbers differ from none.
    if (isNone)
        return 0;
    int32_t fitted[4];
    // Widened before subtracting, because the numbers come from a file and can be anything: a
    // right edge of 2147483647 and a left edge of -100 would overflow 32 bits.
    const int64_t width = (int64_t)r[2] - r[0], height = (int64_t)r[3] - r[1];
    // Equal or swapped edges leave nothing to show, and no position could mend that, so the whole
    // rectangle is dropped, also when onScreen is false.
    if (width <= 0 || height <= 0) {
        memcpy(fitted, none, sizeof fitted);
    } else if (!onScreen) {
        return 0;
    } else {
        // The size is cut before the position is worked out. That keeps fw at most w and fh at
        // most h, so the upper bounds w - fw and h - fh on the next line are never negative, as
        // std::clamp requires.
        const int64_t fw = std::min<int64_t>(width, w), fh = std::min<int64_t>(height, h);
        // Moves the window just far enough and keeps its size. On a 1920x1080 screen {1800, 100,
        // 2200, 500} is 400 wide, so left is held to 1920 - 400 = 1520 and the result is {1520,
        // 100, 1920, 500}. A rectangle wider than the screen gets left 0.
        const int64_t left = std::clamp<int64_t>(r[0], 0, w - fw), top = std::clamp<int64_t>(r[1], 0, h - fh);
        fitted[0] = (int32_t)left;
        fitted[1] = (int32_t)top;
        // Right and bottom are rebuilt from the fitted corner and size, so they end at w and h at
        // the most and the casts back to 32 bits lose nothing.
        fitted[2] = (int32_t)(left + fw);
        fitted[3] = (int32_t)(top + fh);
    }
    // A rectangle that already fits comes out with the same four numbers and must not count as a
    // repair. This also covers an empty one that already equals none.
    if (memcmp(fitted, r, sizeof fitted) == 0)
        return 0;
    memcpy(r, fitted, sizeof fitted);
    return 1;
}

// A dialog's top-left corner: off the screen it becomes none (centred).
int FitPoint(int32_t p[2], const int32_t none[2], int w, int h)
{
    // Both coordinates have to match the marker. A point with only one of them equal is judged
    // like any other place, and a negative coordinate then resets it.
    if (p[0] == none[0] && p[1] == none[1])
        return 0;
    // The far edges are exclusive: on a 1920 wide screen x = 1919 is kept and x = 1920 is not.
    // Only the corner is known here, not the dialog's size, so a dialog may still reach past the
    // edge.
    if (p[0] >= 0 && p[0] < w && p[1] >= 0 && p[1] < h)
        return 0;
    // Both numbers are replaced together, since half a marker would be taken for a place.
    p[0] = none[0];
    p[1] = none[1];
    return 1;
}

// A template because the bar sizes and the popup height have different integer types in the
// record. most must not be negative, or the bounds given to std::clamp would be reversed.
template <typename T> int FitSize(T* size, int most)
{
    // Clamped as int and then cast back. The result is 0, the stored value itself, or a smaller
    // most, so it fits T again: -5 becomes 0, and 3000 on a 1080 high screen becomes 1080.
    T fitted = (T)std::clamp<int>(*size, 0, most);
    if (fitted == *size)
        return 0;
    *size = fitted;
    return 1;
}

}  // namespace

int FitStoredPlaces(EditorSettings* s, int w, int h, std::string* repairs)
{
    // Room enough for the longest case: 22 fixed characters, two numbers of up to 11 each and the
    // NUL make 45.
    char what[64];
    snprintf(what, sizeof what, "fitted to the %dx%d screen", w, h);
    int fixes = 0;
    // Takes the 0 or 1 of a fit function, so the sum is the number of repaired places. An array
    // passes its element index, counted in whole rectangles or points, and a single field passes
    // 0.
    auto note = [&](int changed, const char* name, int index) {
        if (changed)
            NoteFieldRepair(repairs, name, index, what);
        fixes += changed;
    };
    // These repeat the table's defaults for the same fields, so a record with built-in places
    // passes through with no place repaired. If one differed, the default would be taken for a
    // real place and be reported or moved. The browser rectangle has no negative mark: all zeros
    // stands for unset.
    static const int32_t kNoMainRect[4] = {-100, 0, 0, 0}, kNoToolRect[4] = {-100, -1, 0, 0},
                         kNoBrowserRect[4] = {0, 0, 0, 0}, kNoDialogPlace[2] = {-100, -1},
                         kNoBrowserTool[2] = {-100, 0};
    // The main window takes the whole screen when its place has a corner
    // left of or above it; the start fits any other place to the screen.
    int32_t* main = s->mainWindowRect;
    // onScreen is false, so only an empty rectangle is changed here: {50, 50, 50, 400} has no
    // width and becomes {-100, 0, 0, 0}, whose negative left edge then asks for the whole screen.
    // A rectangle with a real size stays, even if it reaches past the edge.
    note(FitRect(main, main[0] < 0 || main[1] < 0, kNoMainRect, false, w, h), "mainWindowRect", 0);
    // A left edge of exactly -100 alone marks a bar without a place. Any other left edge, negative
    // ones included, is treated as a real place and moved onto the screen.
    for (int i = 0; i < 5; i++)
        note(FitRect(s->toolWindowRects[i], s->toolWindowRects[i][0] == -100, kNoToolRect, true, w, h),
             "toolWindowRects", i);
    // A right edge of 0 or less means no place was kept, which is what the all-zero default gives.
    // The 24 stored numbers are six rectangles of four.
    for (int i = 0; i < 6; i++)
        note(FitRect(s->browserPlaces[i], s->browserPlaces[i][2] <= 0, kNoBrowserRect, true, w, h), "browserPlaces", i);
    // The 12 stored numbers are six corners of x and y, so i counts dialogs, not numbers.
    for (int i = 0; i < 6; i++)
        note(FitPoint(s->dialogPlaces[i], kNoDialogPlace, w, h), "dialogPlaces", i);
    // Uses its own marker, {-100, 0}, not the dialogs' {-100, -1}; with the wrong one an unset
    // tool position would be rewritten and counted.
    note(FitPoint(s->browserToolPos, kNoBrowserTool, w, h), "browserToolPos", 0);
    // Heights are held to the screen height and the left bar's width to the screen width. The
    // limit is the full screen, so a bar may still cover all of it.
    note(FitSize(&s->topToolBarHeight, h), "topToolBarHeight", 0);
    note(FitSize(&s->leftToolBarWidth, w), "leftToolBarWidth", 0);
    note(FitSize(&s->popupEntryHeight, h), "popupEntryHeight", 0);
    // 0 means that the record was left untouched; any other value means that it now differs from
    // what was passed in.
    return fixes;
}

// Supplies the current screen size to FitStoredPlaces, which takes any size. The record arrives as
// void* and is cast without a check, so it must be an EditorSettings, with its fields already
// filled in.
int FitEditorSettingsToScreen(void* record, std::string* repairs)
{
    return FitStoredPlaces((EditorSettings*)record, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                           repairs);
}
