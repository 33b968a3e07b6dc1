// checks_fixture.cpp - set-up of the checker tests.
#include "checks_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "checks/checker.h"
#include "checks/errorlist.h"
#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/controltexture.h"
#include "common/msgdialog.h"
#include "common/programdir.h"
#include "core/coresettings.h"
#include "core/gamedefs.h"
#include "core/iwad.h"
#include "core/levelreader.h"
#include "core/namelists.h"
#include "core/wad.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "pictures/texdefs.h"
#include "testsupport/editorreset.h"

namespace {

// Puts the editor into a known state for the checker tests, supplies a level and works the
// checker's dialogs without a user. A test on real data resets first, then opens an IWAD, reads
// levels into the global level and closes the WADs at the end; a drawn level goes into the
// caller's own object set. Dialog answers are queued ahead of the call that opens the window.
char gIwadPath[260];

}  // namespace

void CloseAllWads()
{
    // The name lists are dropped before the WADs they were built from are closed.
    FreeNameLists();
    CloseWads('A', 1, 0);
}

void ResetChecksForTest()
{
    ResetEditorForTest();
    // The name lists read TEXTURE1, TEXTURE2 and PNAMES through the pictures.
    FreeTexturePictures();
    InstallPictureHooks();
    gInstance = GetProgramInstance();
    RegisterMessageWindowClass(gInstance);
    gEditorSettings.expertMode = 0;
    gEditorSettings.autoSideUnpack = 0;
    gEditorSettings.writeErrorLog = 1;
}

int OpenFreedoom(int which)
{
    snprintf(gIwadPath, sizeof gIwadPath, "%s", which == 1 ? kFreedoom1 : kFreedoom2);
    FILE* f = fopen(gIwadPath, "rb");
    if (!f)
        return 0;
    fclose(f);
    // OpenWad reports success as 0, the reverse of this function's own result.
    if (OpenWad(gIwadPath, "IWAD", 0) != 0)
        return 0;
    IdentifyIwadGame(nullptr);
    BuildTextureNameList();
    BuildFlatNameList();
    return 1;
}

int ReadFreedoomLevel(const char* name) { return ReadLevel(nullptr, &gLevel, name, 0); }

std::vector<std::string> FreedoomLevelNames()
{
    std::vector<std::string> names;
    // A name that fills all eight bytes need not have a terminator, so the length is bounded:
    // "MAP01" gives 5 characters.
    for (int i = 0; i < gLevelListCount; i++)
        names.push_back(std::string(gLevelList[i].name, strnlen(gLevelList[i].name, 8)));
    return names;
}

void AnswerQuestionsNo(int count)
{
    for (int i = 0; i < count; i++) {
        // Only the editor's message windows use this template: message
        // boxes and the checker itself are never taken by these answers.
        HeadlessAnswerWith("VoskHelpCaption", [](HWND dlg) {
            char caption[64] = "";
            GetWindowText(dlg, caption, sizeof caption);
            // A window without control 2 has no choice to offer and gets 1. Of the others, one
            // with control 3 gets 3, and one with only 1 and 2 gets 2.
            if (strcmp(caption, "Verification Failed") == 0 || !GetDlgItem(dlg, 2))
                HeadlessClickControl(dlg, 1);  // Continue, or OK
            else
                HeadlessClickControl(dlg, GetDlgItem(dlg, 3) ? 3 : 2);  // No
        });
    }
}

void BuildAsciiLevel(const AsciiLevel& level, ObjectSet* set)
{
    InitObjectSet(set);
    std::map<char, uint32_t> vertexOf;
    for (size_t row = 0; row < level.picture.size(); row++)
        for (size_t col = 0; col < level.picture[row].size(); col++) {
            char c = level.picture[row][col];
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
                // The count before the append is the new vertex's index, so vertexes are numbered
                // in reading order, not by letter. A letter in column 2 of row 1 lands at (128,
                // -64); one drawn twice makes two vertexes, and lines join the later.
                Vertex v{(int16_t)(col * 64), (int16_t)(-(int)row * 64)};
                vertexOf[c] = (uint32_t)set->vertexCount;
                AppendVertex(set, &v);
            }
        }
    for (int s = 0; s < level.sectorCount; s++) {
        Sector sec{};
        sec.floorHeight = 0;
        sec.ceilingHeight = 128;
        // Eight letters fill the name with no terminator; the shorter ceiling name relies on the
        // zeros of Sector{}.
        memcpy(sec.floorFlat, "FLOOR4_8", 8);
        memcpy(sec.ceilingFlat, "CEIL3_5", 7);
        sec.light = 160;
        AppendSector(set, &sec);
    }
    for (const std::string& text : level.lines) {
        char a, b;
        char s1[8] = "", s2[8] = "";
        // "AB 1" gives three values and an empty s2, taken below as one-sided; a text that gives
        // fewer is skipped.
        if (sscanf(text.c_str(), " %c%c %7s %7s", &a, &b, s1, s2) < 3)
            continue;
        LineDef l{};
        // at() throws for a letter missing from the picture, so a mistyped line cannot quietly
        // join vertex 0.
        l.startVertex = vertexOf.at(a);
        l.endVertex = vertexOf.at(b);
        l.frontSide = l.backSide = LINE_SIDE_NONE;
        auto addSide = [&](const char* sector, int oneSided) {
            SideDef d{};
            d.upper[0] = d.lower[0] = '-';
            if (oneSided)
                memcpy(d.middle, "STARTAN3", 8);
            else
                d.middle[0] = '-';
            d.sector = (uint32_t)atoi(sector);
            AppendSideDef(set, &d);
            return (uint32_t)(set->sideDefCount - 1);
        };
        int oneSided = strcmp(s2, "-") == 0 || s2[0] == 0;
        if (strcmp(s1, "-") != 0)
            l.frontSide = addSide(s1, oneSided);
        if (!oneSided)
            l.backSide = addSide(s2, 0);
        // In Doom's linedef flags 1 blocks movement and 4 marks a two-sided line.
        l.flags = oneSided ? 1 : 4;
        AppendLineDef(set, &l);
    }
    ComputeObjectSetBounds(set);
}

int gCheckerProgressAtEnd[2];

std::vector<std::string> RunCheckerButton(int id)
{
    std::vector<std::string> lines;
    // The handler fills lines by reference, so it has to run before this function returns. It
    // reads the progress bar and the error list while the dialog is still open, and clicks IDOK
    // last.
    HeadlessAnswerWith("CheckControl", [&](HWND dlg) {
        HeadlessClickControl(dlg, id);
        gCheckerProgressAtEnd[0] = (int)SendDlgItemMessage(dlg, IDC_CHECK_PROGRESS, PBM_GETPOS, 0, 0);
        gCheckerProgressAtEnd[1] = (int)SendDlgItemMessage(dlg, IDC_CHECK_PROGRESS, PBM_GETRANGE, 0, 0);
        for (int i = 0; i < GetErrorListLineCount(); i++)
            lines.push_back(GetErrorListLine(i));
        HeadlessClickControl(dlg, IDOK);
    });
    AnswerQuestionsNo(20);
    OpenErrorChecker(nullptr);
    return lines;
}
