// The modifier keys follow the keys really held, on the open level
// (freedoom2 MAP01) through the real main window: Shift let go while the
// thing dialog and its type popups have the keyboard is let go for the
// map too.
#include <string>

#include "common/appstate.h"
#include "core/memory.h"
#include "core/wad.h"
#include "mapview/viewstate.h"
#include "platform/backend.h"
#include "platform/headless.h"
#include "shell/tests/shell_fixture.h"

namespace {

class ModifierKeysRun : public EditorRunTest {
protected:
    void SetUp() override
    {
        EditorRunTest::SetUp();
        FirstRunAndClose();
    }
};

}  // namespace

// Things mode, Shift+Enter on thing 5, "6   Enemies" and a type from the
// popup: the desktop hands the dialog the release of Shift, and the dialog
// ends before it takes it. Afterwards Ins adds a thing (Shift+Ins would add
// nothing here) and F2 saves (Shift+F2 would choose another level).
TEST_F(ModifierKeysRun, ShiftLetGoWhileTheThingDialogHadTheKeysIsLetGoForTheMap)
{
    int32_t things = -1, thingsAfter = -1;
    int type = -1;
    bool shiftHeld = true;
    HeadlessType("t");
    HeadlessStep([&] {
        FreeIndexList(&gSelection);
        gCurrentObject = 5;
        things = gLevel.thingCount;
    });
    HeadlessAnswerWith("ThingEdit", [](HWND dlg) { PlatformKeyEvent(dlg, 0, VK_SHIFT, 0); });
    HeadlessChooseMenu(606);   // "&6   Enemies"
    HeadlessChooseMenu(2002);  // its third type
    HeadlessKeyDown(VK_SHIFT);
    HeadlessKey(VK_RETURN);
    HeadlessStep([&] {
        type = gLevel.things[5].type;
        shiftHeld = GetKeyState(VK_SHIFT) < 0;
        // Open ground left of the level.
        HeadlessMouseMove(gMainWindow, gMapRect.left + 20, (gMapRect.top + gMapRect.bottom) / 2);
        HeadlessKey(VK_INSERT);
        HeadlessStep([&] {
            thingsAfter = gLevel.thingCount;
            HeadlessAnswer("Save PWAD name", IDCANCEL);
            HeadlessKey(VK_F2);
            HeadlessStep([] {
                gLevel.changes = gLevel.geometryChanges = 0;
                PostMessage(gMainWindow, WM_CLOSE, 0, 0);
            });
        });
    });
    Run();
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_EQ(9, type) << "the type chosen in the popup";
    EXPECT_FALSE(shiftHeld);
    EXPECT_EQ(things + 1, thingsAfter) << "Ins adds a thing";
    EXPECT_EQ(0, HeadlessCountLog(nullptr, "unsaved Changes"));
}
