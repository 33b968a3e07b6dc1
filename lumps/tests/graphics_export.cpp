// The graphics editor's export buttons reach the lump tools' PWAD writers
// through the hook the lump tools fill.
#include <gtest/gtest.h>

#include <string>

#include "gfxedit/gfxeditor.h"
#include "lumps/lumphooks.h"
#include "lumps/tests/lumps_fixture.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "core/wad.h"
#include "testsupport/wadfixture.h"

namespace {

// Presses the graphics editor's two export buttons on a PWAD holding one patch and one sprite
// copied from freedoom2, and checks the WAD each writes. The PWAD has to be open before the
// editor, and the hook must be filled, since the buttons reach the writers through it.
TEST(GraphicsEditorExport, ButtonsWriteTheTextureAndSpritePwads)
{
    ResetLumpsForTest(kFreedoom2);
    const std::string dir = MakeTempDir();
    WadBuilder wad;
    for (const char* n : {"W94_1", "TROOA1"})
        wad.Add(n, MasterLumpBytes(n));
    ASSERT_GE(OpenTestPwad(wad.Write(dir + "GFX.WAD")), 1);
    ASSERT_TRUE(gGfxEditorHooks.exportGraphics);
    OpenGraphicsEditor(nullptr);
    ASSERT_TRUE(gGfxEditorWindow);
    struct Case {
        int id;
        const char* question;
        const char* chooser;
        const char* lump;  // a lump the written file holds
    } cases[] = {
        {1029, "Include TEXTURE", "Texture PWAD", "W94_1"},
        {1031, "S_START to SS_START", "Sprite PWAD", "TROOA1"},
    };
    for (const Case& c : cases) {
        const std::string out = dir + c.chooser + ".WAD";
        // Both answers are queued first because SendMessage returns after the command has run,
        // dialogs included; an answer left over afterwards means that its dialog did not appear.
        HeadlessAnswer(c.question, IDNO);
        HeadlessAnswerFile(c.chooser, out.c_str());
        SendMessage(gGfxEditorWindow, WM_COMMAND, c.id, 0);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0) << c.chooser;
        const std::vector<uint8_t> bytes = ReadWhole(out);
        // Built from the iterators, the string keeps zero bytes, so the search reaches lump names
        // in the directory.
        const std::string text(bytes.begin(), bytes.end());
        EXPECT_EQ(text.substr(0, 4), "PWAD") << c.chooser;
        EXPECT_EQ("", WadStructureFault(bytes)) << c.chooser;
        EXPECT_NE(text.find(c.lump), std::string::npos) << c.chooser;
    }
    DestroyWindow(gGfxEditorWindow);
    CloseWads('A', 1, 0);
}

}  // namespace
