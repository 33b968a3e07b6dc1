// The command line and the main window's place, as the start reads them.
#include "shell_fixture.h"

using StartRulesTest = ShellTest;

TEST_F(StartRulesTest, CommandLineCases)
{
    struct Case {
        const char* line;
        int noFiles;
        const char* file;
    };
    const Case cases[] = {
        {"-N", 1, "-N"},
        {"-n", 1, "-n"},
        {"-Nothing", 1, "-Nothing"},
        {"\"/home/me/my maps/e1.wad\"", 0, "/home/me/my maps/e1.wad"},
        // An unquoted path keeps its first and last characters.
        {"/home/me/e1.wad", 0, "/home/me/e1.wad"},
        {"\"half.wad", 0, "\"half.wad"},
        {"x", 0, ""},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        gNoFilesAtStartup = 0;
        gCommandLineFile.clear();
        ParseCommandLine(c.line);
        EXPECT_EQ(c.noFiles, gNoFilesAtStartup) << c.line;
        EXPECT_EQ(c.file, gCommandLineFile) << c.line;
    }
}

TEST_F(StartRulesTest, MainWindowPlace)
{
    struct Case {
        int saved[4];
        RECT rect;
        int show;
        int changed;
    };
    const Case cases[] = {
        // The shipped value (left -100) and any negative edge: the whole screen, maximised.
        {{-100, 0, 800, 600}, {0, 0, 1280, 1024}, SW_SHOWMAXIMIZED, 1},
        {{10, -5, 800, 600}, {0, 0, 1280, 1024}, SW_SHOWMAXIMIZED, 1},
        // A place inside the screen: shown normal, unchanged.
        {{10, 20, 800, 600}, {10, 20, 800, 600}, SW_SHOWNORMAL, 0},
        // Reaching below the screen: moved up by the overflow, shown normal.
        {{10, 100, 800, 1124}, {10, 0, 800, 1024}, SW_SHOWNORMAL, 1},
        // Taller than the screen: fitted to it, never above its top.
        {{0, 0, 1280, 1049}, {0, 0, 1280, 1024}, SW_SHOWNORMAL, 1},
        {{10, 300, 800, 1500}, {10, 0, 800, 1024}, SW_SHOWNORMAL, 1},
        // Wider than the screen: cut at the screen's right edge.
        {{10, 20, 1500, 600}, {10, 20, 1280, 600}, SW_SHOWMAXIMIZED, 1},
        // Wholly right of the screen (a larger screen before): on it again.
        {{1400, 20, 2000, 600}, {0, 20, 1280, 600}, SW_SHOWMAXIMIZED, 1},
    };
    for (const Case& c : cases) {
        RECT r;
        int show = -1;
        int changed = ComputeMainWindowPlace(c.saved, 1280, 1024, &r, &show);
        EXPECT_EQ(c.changed, changed) << c.saved[0] << "," << c.saved[1];
        EXPECT_EQ(c.show, show) << c.saved[0] << "," << c.saved[1];
        EXPECT_EQ(c.rect.left, r.left);
        EXPECT_EQ(c.rect.top, r.top);
        EXPECT_EQ(c.rect.right, r.right);
        EXPECT_EQ(c.rect.bottom, r.bottom);
    }
}

TEST_F(StartRulesTest, HelpTopicAddress)
{
    gHelpFile = "VOSK.CHM";
    EXPECT_EQ("VOSK.CHM::/First_Time_Installation.HTM", HelpTopicAddress("First Time Installation"));
}
