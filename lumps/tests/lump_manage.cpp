// lump_manage.cpp - the lump tools' dialog "Manage Lumps" (F7): its Exit
// while the graphics editor it opened holds an unsaved drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/appstate.h"
#include "common/msgdialog.h"
#include "core/wad.h"
#include "gfxedit/gfxdoc.h"
#include "gfxedit/gfxeditor.h"
#include "lumps/scriptmenu.h"
#include "lumps/tests/lumps_fixture.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "testsupport/wadfixture.h"

namespace {

// A flat of the PWAD opened in the graphics editor from the dialog, and
// mirrored with X: a drawing not saved.
void DrawInTheEditor(HWND dlg)
{
    HeadlessClickControl(dlg, 1906);  // "Voskmar Graphics Editor"
    HWND editor = gGfxEditorWindow;
    ASSERT_TRUE(editor);
    SendMessage(editor, WM_COMMAND, 1024, 0);  // DRAWing mode
    HWND list = GetDlgItem(editor, 1217);
    int row = (int)SendMessage(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "MYFLAT");
    ASSERT_GE(row, 0);
    SendMessage(list, LB_SETCURSEL, (WPARAM)row, 0);
    SendMessage(editor, WM_COMMAND, MAKEWPARAM(1217, LBN_SELCHANGE), (LPARAM)list);
    SendMessage(editor, WM_COMMAND, 1044, 0);  // EDIT
    ASSERT_TRUE(gGfxDoc.imageOpen);
    SendMessage(editor, WM_KEYDOWN, 'X', 1);
    ASSERT_EQ(gGfxDoc.clean, 0);
}

}  // namespace

// E&xit asks as the editor's own Exit does: No keeps the dialog and the
// editor with its drawing, Yes closes both.
TEST(LumpManage, ExitAsksForTheGraphicsEditorsUnsavedDrawing)
{
    ResetLumpsForTest(kFreedoom2);
    WNDCLASS known;
    if (!GetClassInfo(GetProgramInstance(), "VoskHelp", &known))
        RegisterMessageWindowClass(GetProgramInstance());
    std::vector<uint8_t> flat(4096);
    for (size_t i = 0; i < flat.size(); i++)
        flat[i] = (uint8_t)(i % 64);
    WadBuilder wad;
    wad.Add("F_START").Add("MYFLAT", flat).Add("F_END");
    ASSERT_GE(OpenTestPwad(wad.Write(MakeTempDir() + "/ART.WAD")), 1);
    gEditorState = 1;  // a level is being edited: the dialog's commands run
    bool bothOpenAfterNo = false;
    HeadlessAnswerWith("Manage Lumps", [&](HWND dlg) {
        DrawInTheEditor(dlg);
        AnswerMessageWindow("Changes made", 2);  // No
        HeadlessClickControl(dlg, IDCANCEL);
        bothOpenAfterNo = IsWindow(dlg) && gGfxEditorWindow && IsWindow(gGfxEditorWindow) && gGfxDoc.clean == 0;
        AnswerMessageWindow("Changes made", 1);  // Yes
        HeadlessClickControl(dlg, IDCANCEL);
    });
    DialogBoxParam(GetProgramInstance(), "LumpManage", nullptr, LumpManageDlgProc, 0);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    EXPECT_EQ(HeadlessCountLog("dialog", "Changes made"), 2);
    EXPECT_TRUE(bothOpenAfterNo);
    EXPECT_FALSE(gGfxEditorWindow) << "Yes closes the editor with the dialog";
    CloseWads('A', 1, 0);
}
