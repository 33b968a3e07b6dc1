// The table of result-list windows cleared and closed as a whole.
#include "checks/errorlist.h"
#include "checks/findlistwin.h"
#include "checks/listwindows.h"
#include "checks/tests/checks_fixture.h"
#include "platform/headless.h"

namespace {

// Tests the shared table of result-list windows and the reading of a find list's lines. The window
// procedure here stands in for a real list window: on WM_DESTROY it empties its own record and
// lowers the count, so the table changes while DestroyListWindows is still at work on it.
LRESULT ListWindowProc(HWND hwnd, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_DESTROY)
        for (ListWindowRecord& r : gListWindows)
            if (r.window == hwnd) {
                r = ListWindowRecord{};
                gListWindowCount--;
            }
    return DefWindowProc(hwnd, m, w, l);
}

TEST(ListWindows, ClearedAndDestroyedAsAWhole)
{
    ResetChecksForTest();
    ClearListWindows();
    // No window is open to lower this count, so the 0 expected below can only come from
    // DestroyListWindows itself.
    gListWindowCount = 5;
    DestroyListWindows();  // none open: only the count
    EXPECT_EQ(0, gListWindowCount);
    WNDCLASS wc;
    wc.lpfnWndProc = ListWindowProc;
    wc.lpszClassName = "FindList";
    RegisterClass(&wc);
    HWND a = CreateWindowEx(0, "FindList", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND b = CreateWindowEx(0, "FindList", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Slots 3 and 16 leave gaps, so the walk over the table must go on past empty records.
    gListWindows[3].window = a;
    gListWindows[16].window = b;
    gListWindowCount = 2;
    DestroyListWindows();
    EXPECT_FALSE(IsWindow(a));
    EXPECT_FALSE(IsWindow(b));
    EXPECT_EQ(nullptr, gListWindows[3].window);
    // Each window took one off the count of 2; a reset to 0 made before they closed would not end
    // at 0.
    EXPECT_EQ(0, gListWindowCount);
}

// A find list line names its object by its type word, else by the kind of
// the search; group lines name nothing.
TEST(ListWindows, FindListLinesNameTheirObjects)
{
    struct Case {
        const char* line;
        uint16_t findKind;
        uint16_t jump;
        uint16_t type;
        int32_t number;
    };
    const Case cases[] = {
        {"00005 -----", 4, FIND_JUMP_NONE, 0, -1},      {"-0012 -----", 7, FIND_JUMP_NONE, 0, -1},
        {"00005 Line     12 S1 Door", 4, 0, 2, 12},     {"00005 Sector   40 Normal", 0, 4, 8, 40},
        {"03004 Thing    33 Trooper", 8, 8, 1, 33},     {"00017 ceil     17 F_SKY1", 12, 12, 8, 17},
        {"00210 middle  210 STARTAN3", 13, 13, 2, 210}, {"3=007 Line    100 Door", 14, 0, 2, 100},
        {"00003 Line      3 Script", 17, 0, 2, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.jump, FindListJumpKind(c.line, c.findKind)) << c.line;
        // The type follows from the jump kind, not from the line directly: "ceil" has no type
        // word, so search kind 12 stands and gives type 8, as "Sector" does through jump kind 4.
        EXPECT_EQ(c.type, FindListObjectType(FindListJumpKind(c.line, c.findKind))) << c.line;
        // The -1 of the group lines only fills the table and is not compared.
        if (c.jump != FIND_JUMP_NONE) {
            EXPECT_EQ(c.number, FindListObjectNumber(c.line)) << c.line;
        }
    }
}

}  // namespace
