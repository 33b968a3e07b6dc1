// The error checker's dialog ("Error Check Selection") opened with F10 on
// freedoom2 MAP01 through the real main window and driven by its letter
// keys.
#include <string>
#include <vector>

#include "checks/checker.h"
#include "core/wad.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "shell/tests/shell_fixture.h"

namespace {

class CheckerKeysRun : public EditorRunTest {
protected:
    void SetUp() override
    {
        EditorRunTest::SetUp();
        FirstRunAndClose();
    }
};

// The keyboard stays with the checker after a check, so that its letter
// keys work at once: "4" checks the missing textures, then "E" fixes them
// without a click on the box first.
TEST_F(CheckerKeysRun, ItsLetterKeysWorkAtOnceAfterACheck)
{
    bool focusedAfterCheck = false;
    UINT fixChecked = BST_UNCHECKED;
    HeadlessKey(VK_F10);
    HeadlessType("4");
    HeadlessStep([&] {
        HWND focus = GetFocus();
        focusedAfterCheck = gCheckerDialog && focus && GetAncestor(focus, GA_ROOT) == gCheckerDialog;
    });
    HeadlessType("e");
    HeadlessStep([&] {
        if (gCheckerDialog) {
            fixChecked = IsDlgButtonChecked(gCheckerDialog, IDC_CHECK_FIX_MISSING);
            PostMessage(gCheckerDialog, WM_COMMAND, IDOK, 0);
        }
    });
    HeadlessStep([] {
        gLevel.changes = gLevel.geometryChanges = 0;
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    Run();
    EXPECT_TRUE(HeadlessFailures().empty());
    EXPECT_TRUE(focusedAfterCheck) << "the keyboard left the checker after its check";
    EXPECT_EQ(BST_CHECKED, fixChecked) << "E did not run the fix";
}

}  // namespace
