// The owner of a tracked popup hears which entry is highlighted
// (WM_MENUSELECT), can read the entries' rectangles while the popup is up,
// and gets its windows painted meanwhile.
#include <vector>

#include "core_fixture.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/window.h"

namespace {

struct Selected {
    UINT item, flags;
    HMENU menu;
};
std::vector<Selected> gSelected;
int gPaints = 0;

LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MENUSELECT) {
        gSelected.push_back({LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam)});
        InvalidateRect(hwnd, nullptr, 0);
        return 0;
    }
    if (message == WM_PAINT) {
        gPaints++;
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class MenuSelectTest : public CoreTest {
protected:
    HWND owner = nullptr;
    HMENU popup = nullptr, sub = nullptr;
    void SetUp() override
    {
        CoreTest::SetUp();
        gSelected.clear();
        gPaints = 0;
        WNDCLASS wc{};
        wc.lpfnWndProc = OwnerProc;
        wc.lpszClassName = "MenuOwner";
        ASSERT_EQ(RegisterClass(&wc), 1);
        owner = CreateWindow("MenuOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                             nullptr, nullptr);
        ValidateRect(owner, nullptr);
        // "one", a separator, "two" (grayed), the submenu "more" with "three".
        popup = CreatePopupMenu();
        sub = CreatePopupMenu();
        AppendMenu(sub, MF_STRING, 301, "three");
        AppendMenu(popup, MF_STRING, 101, "one");
        AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
        AppendMenu(popup, MF_STRING | MF_GRAYED, 102, "two");
        AppendMenu(popup, MF_POPUP, reinterpret_cast<uintptr_t>(sub), "more");
    }
    void TearDown() override
    {
        DestroyMenu(popup);
        CoreTest::TearDown();
    }
};

// A dialog whose opening asks for a popup: WM_INITDIALOG posts the command
// that tracks it, which its loop takes before the first paint. The paints
// of the dialog up to the popup's end are counted then.
HMENU gOpeningPopup;
int gDialogPaints, gPaintsUnderPopup;

intptr_t PopupAtOpeningProc(HWND dlg, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: PostMessage(dlg, WM_COMMAND, 1000, 0); return 1;
    case WM_PAINT: {
        gDialogPaints++;
        PAINTSTRUCT ps;
        BeginPaint(dlg, &ps);
        EndPaint(dlg, &ps);
        return 1;
    }
    case WM_MENUSELECT:
        if (HIWORD(wParam) == 0xFFFF)
            gPaintsUnderPopup = gDialogPaints;
        return 1;
    case WM_COMMAND:
        if (LOWORD(wParam) == 1000) {
            TrackPopupMenu(gOpeningPopup, TPM_RETURNCMD, 10, 10, 0, dlg, nullptr);
            EndDialog(dlg, 1);
        }
        return 1;
    }
    return 0;
}

TEST_F(MenuSelectTest, HoversAndTheChoiceAreSelectedThenTheMenuCloses)
{
    RECT first{}, third{};
    int paintsWhileUp = -1, rectAfter = -1;
    HeadlessHoverMenu(102, [&] {
        EXPECT_EQ(GetMenuItemRect(owner, popup, 0, &first), 1);
        EXPECT_EQ(GetMenuItemRect(owner, popup, 2, &third), 1);
        paintsWhileUp = gPaints;
    });
    HeadlessChooseMenu(301);
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 40, 50, 0, owner, nullptr), 301);
    gExpectHeadlessFailures = true;  // no choice scripted
    EXPECT_EQ(TrackPopupMenu(popup, 0, 40, 50, 0, owner, nullptr), 0);
    RECT r;
    rectAfter = GetMenuItemRect(owner, popup, 0, &r);

    ASSERT_EQ(gSelected.size(), 4u);
    EXPECT_EQ(gSelected[0].item, 102u);
    EXPECT_EQ(gSelected[0].flags, MF_GRAYED | MF_HILITE | MF_MOUSESELECT);
    EXPECT_EQ(gSelected[0].menu, popup);
    EXPECT_EQ(gSelected[1].item, 301u) << "an entry of a submenu names the submenu";
    EXPECT_EQ(gSelected[1].menu, sub);
    EXPECT_EQ(gSelected[2].flags, 0xFFFFu) << "closed";
    EXPECT_EQ(gSelected[2].menu, nullptr);
    EXPECT_EQ(gSelected[3].flags, 0xFFFFu);
    EXPECT_EQ(paintsWhileUp, 1) << "the owner repaints while the popup is up";
    // Entries are SM_CYMENUSIZE rows below the edge; a separator is no row.
    int h = GetSystemMetrics(SM_CYMENUSIZE), edge = GetSystemMetrics(SM_CYEDGE);
    EXPECT_EQ(first.left, 40);
    EXPECT_EQ(first.top, 50 + edge);
    EXPECT_EQ(first.bottom - first.top, h);
    EXPECT_EQ(third.top, 50 + edge + h);
    EXPECT_EQ(rectAfter, 0) << "no rectangle once the popup is gone";
}

// A popup asked for near an edge of the screen (or past it) moves as little
// as it must to lie wholly on the screen; one with room stays where asked.
TEST_F(MenuSelectTest, APopupNearAnEdgeLiesWhollyOnTheScreen)
{
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    const int edge = GetSystemMetrics(SM_CYEDGE), row = GetSystemMetrics(SM_CYMENUSIZE);
    const int w = 200, h = 3 * row + 2 * edge;  // three entries; the separator is a line
    struct Place {
        const char* name;
        int x, y;       // asked for
        int left, top;  // where the menu lies
    };
    const Place places[] = {
        {"room", 300, 400, 300, 400},
        {"left edge", -60, 400, 0, 400},
        {"right edge", sw - 50, 400, sw - w, 400},
        {"top edge", 300, -33, 300, 0},
        {"bottom edge", 300, sh - 20, 300, sh - h},
        {"top left corner", -5, -70, 0, 0},
        {"bottom right corner", sw + 10, sh + 10, sw - w, sh - h},
    };
    for (const Place& p : places) {
        RECT first{}, last{};
        HeadlessHoverMenu(101, [&] {
            GetMenuItemRect(owner, popup, 0, &first);
            GetMenuItemRect(owner, popup, 3, &last);
        });
        HeadlessChooseMenu(0);
        TrackPopupMenu(popup, TPM_RETURNCMD, p.x, p.y, 0, owner, nullptr);
        EXPECT_EQ(p.left, first.left) << p.name;
        EXPECT_EQ(p.top, first.top - edge) << p.name;
        EXPECT_LE(last.bottom + edge, sh) << p.name;
        EXPECT_LE(last.right, sw) << p.name;
    }
}

TEST_F(MenuSelectTest, ASubmenuEntryIsNamedByItsPositionAndAMissingOneFails)
{
    PlatformMenuHighlight(owner, popup, 3);
    ASSERT_EQ(gSelected.size(), 1u);
    EXPECT_EQ(gSelected[0].item, 3u);
    EXPECT_TRUE(gSelected[0].flags & MF_POPUP);
    gExpectHeadlessFailures = true;
    HeadlessHoverMenu(999);
    HeadlessChooseMenu(0);
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0);
    ASSERT_EQ(HeadlessFailures().size(), 1u);
    EXPECT_NE(HeadlessFailures()[0].find("999"), std::string::npos);
}

// The dialog that opens with a popup (as the linedef dialog opens with its
// type menu) is painted under it: the menu's loop takes no paint messages,
// so the paints due are made first. Nothing hovered: the pointer was put on
// an entry, and no move of it has highlighted one yet.
TEST_F(MenuSelectTest, ADialogThatOpensWithAPopupIsPaintedUnderIt)
{
    DialogTemplate t;
    t.name = "PopupAtOpening";
    t.caption = "Popup at opening";
    t.style = WS_POPUP | WS_CAPTION;
    t.cx = 200;
    t.cy = 100;
    gOpeningPopup = popup;
    gDialogPaints = 0;
    gPaintsUnderPopup = -1;
    HeadlessAnswerWith("Popup at opening", [](HWND) {});  // its own loop ends it
    HeadlessChooseMenu(0);
    EXPECT_EQ(1, DialogBoxIndirectParam(nullptr, &t, owner, PopupAtOpeningProc, 0));
    EXPECT_EQ(1, gPaintsUnderPopup);
}

}  // namespace
