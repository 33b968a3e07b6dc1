// The property sheet: pages made when first shown, notifications to the
// made pages only, Apply driven by changed / unchanged, a refused apply
// keeping the sheet open on its page.
#include <map>
#include <string>
#include <vector>

#include "platform/propsheet.h"
#include "platform/resources.h"
#include "platform/tests/core_fixture.h"

namespace {

// Runs property sheets without a user and checks what their pages were told. Each test queues a
// script with HeadlessAnswerWith before PropertySheet is called; the script clicks through the
// open sheet, and the test then compares the record. Both pages share PageProc, which tells them
// apart by the title handed over as their lParam and appends each notification to gTold under it.
// The fixture registers these templates first, since the header's pages refer to them by name.
const char* kPages = R"(
DIALOG TestPageA 0, 0, 300, 120
STYLE WS_CHILD
BEGIN
  CHECKBOX      "Alpha", 201, 10, 10, 120, 20
  EDITTEXT      202, 10, 40, 80, 22
END

DIALOG TestPageB 0, 0, 200, 160
STYLE WS_CHILD
BEGIN
  CHECKBOX      "Beta", 301, 10, 10, 120, 20
END
)";

// What each page was told, by page title.
std::map<std::string, std::vector<std::string>> gTold;
// Makes page B refuse PSN_APPLY. It is read at each apply, so a script can change it while the
// sheet is open.
bool gRefuseApply = false;

intptr_t PageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG has stored the title, which is why that case takes it from lParam
    // instead.
    const char* title = reinterpret_cast<const char*>(GetWindowLongPtr(page, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtr(page, DWLP_USER, lParam);
        gTold[reinterpret_cast<const char*>(lParam)].push_back("init");
        return 1;
    case WM_COMMAND:
        // The click has already toggled the box, so its state now decides: checked reports a
        // change, unchecked takes it back. Commands from the edit field 202 report nothing.
        if (LOWORD(wParam) == 201 || LOWORD(wParam) == 301)
            SendMessage(GetPropSheetOf(page), IsDlgButtonChecked(page, LOWORD(wParam)) ? PSM_CHANGED : PSM_UNCHANGED,
                        reinterpret_cast<WPARAM>(page), 0);
        return 1;
    case WM_NOTIFY: {
        const NMHDR* h = reinterpret_cast<const NMHDR*>(lParam);
        const char* name = h->code == PSN_SETACTIVE    ? "active"
                           : h->code == PSN_KILLACTIVE ? "leave"
                           : h->code == PSN_APPLY      ? "apply"
                           : h->code == PSN_RESET      ? "reset"
                           : h->code == PSN_HELP       ? "help"
                                                       : "other";
        gTold[title].push_back(name);
        // The return value only says the message was handled; the refusal itself travels in
        // DWLP_MSGRESULT. "apply" is recorded even when refused.
        if (h->code == PSN_APPLY && gRefuseApply && std::string(title) == "B")
            SetWindowLongPtr(page, DWLP_MSGRESULT, PSNRET_INVALID);
        return 1;
    }
    }
    return 0;
}

class PropSheetTest : public CoreTest {
protected:
    PROPSHEETHEADER header;
    void SetUp() override
    {
        CoreTest::SetUp();
        std::string error;
        ASSERT_EQ(1, AddResourceText(kPages, &error)) << error;
        gTold.clear();
        gRefuseApply = false;
        header.caption = "Test Sheet";
        header.pages = {{"A", "TestPageA", PageProc, reinterpret_cast<LPARAM>("A")},
                        {"B", "TestPageB", PageProc, reinterpret_cast<LPARAM>("B")}};
    }
};

}  // namespace

TEST_F(PropSheetTest, CancelResetsOnlyTheMadePagesAndAppliesNothing)
{
    HeadlessAnswerWith("Test Sheet", [](HWND sheet) {
        // Page B was never shown, so it has no window yet, and its record must stay empty.
        EXPECT_EQ(nullptr, PropSheetIndexToPage(sheet, 1));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, ID_APPLY_NOW)));
        HeadlessClickControl(sheet, IDHELP);
        HeadlessClickControl(sheet, IDCANCEL);
    });
    EXPECT_EQ(0, PropertySheet(&header));
    EXPECT_EQ((std::vector<std::string>{"init", "active", "help", "reset"}), gTold["A"]);
    EXPECT_TRUE(gTold["B"].empty());
}

TEST_F(PropSheetTest, ChangedDrivesApplyAndApplyReachesEveryMadePage)
{
    // Each flag starts opposite to its expected value, so a script that never ran fails the test.
    bool applyAfterChange = false, applyAfterUnchange = true, applyAfterApply = true;
    HeadlessAnswerWith("Test Sheet", [&](HWND sheet) {
        HWND b = PropSheetSetCurSel(sheet, 1);
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(b, PropSheetCurrentPage(sheet));
        HeadlessClickControl(b, 301);
        applyAfterChange = IsWindowEnabled(GetDlgItem(sheet, ID_APPLY_NOW));
        HeadlessClickControl(b, 301);
        applyAfterUnchange = IsWindowEnabled(GetDlgItem(sheet, ID_APPLY_NOW));
        // The third click checks the box again, because the second left Apply disabled.
        HeadlessClickControl(b, 301);
        HeadlessClickControl(sheet, ID_APPLY_NOW);
        applyAfterApply = IsWindowEnabled(GetDlgItem(sheet, ID_APPLY_NOW));
        HeadlessClickControl(sheet, IDCANCEL);
    });
    EXPECT_EQ(1, PropertySheet(&header));  // something was applied
    EXPECT_TRUE(applyAfterChange);
    EXPECT_FALSE(applyAfterUnchange);
    EXPECT_FALSE(applyAfterApply);
    // "leave" comes from the switch to B; A is hidden by then, yet still gets the apply.
    EXPECT_EQ((std::vector<std::string>{"init", "active", "leave", "apply", "reset"}), gTold["A"]);
    EXPECT_EQ((std::vector<std::string>{"init", "active", "apply", "reset"}), gTold["B"]);
}

TEST_F(PropSheetTest, RefusedApplyKeepsTheSheetOpenOnThatPage)
{
    gRefuseApply = true;
    HWND shownAfterOk = nullptr;
    bool stillOpen = false;
    HeadlessAnswerWith("Test Sheet", [&](HWND sheet) {
        // Showing B once makes it, so it can refuse the apply; going back to A proves that the
        // refusal brings B to the front.
        PropSheetSetCurSel(sheet, 1);
        PropSheetSetCurSel(sheet, 0);
        HeadlessClickControl(sheet, IDOK);
        stillOpen = IsWindow(sheet) && IsWindowVisible(sheet);
        shownAfterOk = PropSheetCurrentPage(sheet);
        EXPECT_EQ(PropSheetIndexToPage(sheet, 1), shownAfterOk);
        // Without this the second OK would be refused as well and the sheet would stay open.
        gRefuseApply = false;
        HeadlessClickControl(sheet, IDOK);
    });
    EXPECT_EQ(1, PropertySheet(&header));
    EXPECT_TRUE(stillOpen);
}

TEST_F(PropSheetTest, AMissingPageTemplateMakesNoSheet)
{
    // Two good pages do not save the sheet: one missing template fails it whole, as does a header
    // without pages.
    header.pages.push_back({"C", "NoSuchPage", PageProc, 0});
    EXPECT_EQ(-1, PropertySheet(&header));
    PROPSHEETHEADER empty;
    EXPECT_EQ(-1, PropertySheet(&empty));
}

TEST_F(PropSheetTest, TabReachesTheShownPageControlsOnly)
{
    bool reachesA = false, skipsB = false;
    HeadlessAnswerWith("Test Sheet", [&](HWND sheet) {
        // Both pages get made, so B's hidden checkbox exists and could wrongly be reached.
        HWND pageB = PropSheetSetCurSel(sheet, 1);
        HWND pageA = PropSheetSetCurSel(sheet, 0);
        reachesA = GetNextDlgTabItem(sheet, GetDlgItem(sheet, IDHELP), 0) == GetDlgItem(pageA, 201);
        // 202 is the last control of page A, so the next stop must lie outside that page.
        HWND afterEdit = GetNextDlgTabItem(sheet, GetDlgItem(pageA, 202), 0);
        skipsB = afterEdit != nullptr && afterEdit != GetDlgItem(pageB, 301);
        HeadlessClickControl(sheet, IDCANCEL);
    });
    PropertySheet(&header);
    EXPECT_TRUE(reachesA);
    EXPECT_TRUE(skipsB);
}
