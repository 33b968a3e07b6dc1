// A second running copy of the program is found through the per-user
// window-class lock, across processes.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/tests/core_fixture.h"
#include "platform/window.h"

namespace {

LRESULT Plain(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// A desktop-like backend that shows nothing: with it the core takes the
// real per-user locks that the headless backend leaves alone.
DWORD Ticks() { return 0; }

const PlatformBackend kQuiet = [] {
    PlatformBackend b{};
    b.name = "quiet";
    b.tickCount = Ticks;
    return b;
}();

void Register()
{
    WNDCLASS wc;
    wc.lpfnWndProc = Plain;
    wc.lpszClassName = "Voskmar Lock Test";
    RegisterClass(&wc);
}

TEST_F(CoreTest, AnotherProcessHoldingTheClassIsFound)
{
    char tmpl[] = "/tmp/voskmar-lock-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const char* old = getenv("XDG_RUNTIME_DIR");
    std::string saved = old ? old : "";
    setenv("XDG_RUNTIME_DIR", tmpl, 1);

    int ready[2], quit[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(quit), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        close(quit[1]);
        SetPlatformBackend(&kQuiet);
        Register();
        HWND w = CreateWindow("Voskmar Lock Test", "copy", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr);
        char c = w ? 'r' : 'f';
        if (write(ready[1], &c, 1) != 1)
            _exit(2);
        if (read(quit[0], &c, 1) < 0)
            _exit(3);
        _exit(0);
    }
    close(ready[1]);
    close(quit[0]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'r');

    SetPlatformBackend(&kQuiet);
    EXPECT_EQ(FindWindow("Voskmar Lock Test", nullptr), OTHER_PROCESS_WINDOW);
    EXPECT_EQ(FindWindow("voskmar lock test", nullptr), OTHER_PROCESS_WINDOW) << "class names without case";
    EXPECT_EQ(FindWindow("Another Class", nullptr), nullptr);

    close(quit[1]);  // the other copy ends; its lock goes with it
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(FindWindow("Voskmar Lock Test", nullptr), nullptr);

    // Our own window is found as itself.
    Register();
    HWND mine = CreateWindow("Voskmar Lock Test", "mine", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                             nullptr);
    EXPECT_EQ(FindWindow("Voskmar Lock Test", nullptr), mine);
    DestroyWindow(mine);
    close(ready[0]);

    HeadlessReset();
    if (old)
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
    std::filesystem::remove_all(tmpl);
}

}  // namespace
