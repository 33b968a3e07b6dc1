// The message window as the user meets it: captions, buttons, keys, clicks.
#include <vector>

#include "common/msgwindow.h"
#include "common/msgdialog.h"
#include "shell/tests/shell_fixture.h"

// Registers the window classes before each test; because the check is an ASSERT, a failed
// registration ends SetUp at once.
class MessageWindowTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        gProgramTitle = "Voskmar test";
        ASSERT_EQ(1, RegisterWindowClasses(nullptr));
    }
};

// Reads at most 63 characters of the control's text; the buffer starts empty.
static std::string TextOf(HWND dlg, int id)
{
    char buf[64] = "";
    GetDlgItemText(dlg, id, buf, sizeof buf);
    return buf;
}

TEST_F(MessageWindowTest, InfoWindowShowsItsCaptionOneOkButtonAndTakesEnter)
{
    bool seen = false;
    // The answer has to be queued before MessageWindow is called, since that call returns only
    // once the window is closed. The seen flag proves that the handler really ran.
    HeadlessAnswerWith(" Info - T", [&](HWND dlg) {
        seen = true;
        char caption[64] = "";
        GetWindowText(dlg, caption, sizeof caption);
        EXPECT_STREQ(" Info - T", caption);
        EXPECT_EQ("OK", TextOf(dlg, MSGW_BUTTON1));
        EXPECT_EQ(nullptr, GetDlgItem(dlg, MSGW_BUTTON2));
        HeadlessKey(VK_RETURN);
    });
    EXPECT_EQ(1, MessageWindow(nullptr, 0x8001, "T", "first line", "second line", nullptr));
    EXPECT_TRUE(seen);
}

// Runs a message window of the flags answered by the keys; returns its result.
static int RunWithKeys(uint16_t flags, std::vector<int> keys)
{
    // The keys are captured by value, so the stored handler holds its own copy.
    HeadlessAnswerWith("", [keys](HWND) {
        for (int key : keys)
            HeadlessKey(key);
    });
    return MessageWindow(nullptr, flags, "Title", "Some text", nullptr);
}

TEST_F(MessageWindowTest, KeysByKind)
{
    EXPECT_EQ(0, RunWithKeys(0x4000, {'N'}));
    EXPECT_EQ(0, RunWithKeys(0x4000, {VK_ESCAPE}));
    EXPECT_EQ(1, RunWithKeys(0x4000, {'Y'}));
    EXPECT_EQ(2, RunWithKeys(0x0400, {'N'}));
    EXPECT_EQ(2, RunWithKeys(0x0800, {'E'}));
    // Escape supplies the 0 here: had N ended the window as it does for 0x0400, the result would
    // be 2.
    EXPECT_EQ(0, RunWithKeys(0x0800, {'N', VK_ESCAPE})) << "N is ignored by the Edit kind";
    EXPECT_EQ(1, RunWithKeys(0x2000, {VK_SPACE}));
    EXPECT_EQ(1, RunWithKeys(0x2000, {'Y'}));
    EXPECT_EQ(0, RunWithKeys(0x2000, {'Q'}));
}

TEST_F(MessageWindowTest, ButtonsGiveTheirResults)
{
    struct Case {
        uint16_t flags;
        int button;
        int result;
        const char* label;
    };
    // The result does not follow the button's position: the second button gives 0 and the third
    // gives 2.
    const Case cases[] = {
        {0x1000, MSGW_BUTTON1, 1, "Continue"}, {0x1000, MSGW_BUTTON2, 0, "Cancel"}, {0x0800, MSGW_BUTTON3, 2, "Edit"},
        {0x0400, MSGW_BUTTON3, 2, "No"},       {0x0400, MSGW_BUTTON2, 0, "Cancel"}, {0x4000, MSGW_BUTTON2, 0, "No"},
    };
    for (const Case& c : cases) {
        HeadlessAnswerWith("", [&](HWND dlg) {
            EXPECT_EQ(c.label, TextOf(dlg, c.button)) << std::hex << c.flags;
            HeadlessClickControl(dlg, c.button);
        });
        EXPECT_EQ(c.result, MessageWindow(nullptr, c.flags, "T", "text", nullptr)) << std::hex << c.flags;
    }
}

TEST_F(MessageWindowTest, ErrorKindCaptionAndRightClickOnHelp)
{
    HeadlessAnswerWith(" Error - Disk", [](HWND dlg) { HeadlessClickControl(dlg, MSGW_BUTTON1); });
    EXPECT_EQ(1, MessageWindow(nullptr, 0x1000, "Disk", "full", nullptr));

    HeadlessAnswerWith("", [](HWND dlg) { HeadlessClick(dlg, 10, 10, HEADLESS_RIGHT); });
    // A right click ends this kind with 0, while Space and Y end it with 1.
    EXPECT_EQ(0, MessageWindow(nullptr, 0x2000, "ignored", "help text", nullptr));
}

// Rows of the picture that hold black (text) pixels.
static std::vector<int> TextRows(HWND hwnd)
{
    std::vector<int> rows;
    const Framebuffer* fb = GetWindowFramebuffer(hwnd);
    if (!fb)
        return rows;
    // A pixel counts when red, green and blue are all below 128, so 0x7F7F7F counts and 0x800000
    // does not. Each row is added once, top to bottom, which makes back() the lowest row with
    // text.
    for (int y = 0; y < fb->height; ++y)
        for (int x = 0; x < fb->width; ++x)
            if ((fb->pixels[(size_t)y * fb->width + x] & 0x808080) == 0) {
                rows.push_back(y);
                break;
            }
    return rows;
}

TEST_F(MessageWindowTest, AtMostEightyLinesArePainted)
{
    // 130 lines would reach y = 12 + 14 * 130 = 1832, so a height of 4000 keeps the screen from
    // being what cuts them off.
    HeadlessSetScreenSize(1280, 4000);
    std::vector<const char*> lines(130, "IIIIIIII");
    std::vector<int> rows;
    HeadlessAnswerWith("", [&](HWND dlg) {
        HWND child = GetDlgItem(dlg, MSGW_CHILD_ID);
        // UpdateWindow paints the invalidated child at once, so the pixels are current when
        // TextRows reads them, before Enter closes the window.
        InvalidateRect(child, nullptr, 1);
        UpdateWindow(child);
        rows = TextRows(child);
        HeadlessKey(VK_RETURN);
    });
    EXPECT_EQ(1, MessageWindowLines(nullptr, 0x2000, "T", lines.data(), 130));
    // back() on an empty vector is undefined, so the test must stop here if nothing was painted.
    ASSERT_FALSE(rows.empty());
    // Line n is drawn from y = 8 + 4 + 14 n; the 80th line (n = 79) is the last.
    EXPECT_GE(rows.back(), 8 + 4 + 14 * 79);
    // The lowest text row must lie from 1118 up to but not including 1132, where an 81st line
    // would start.
    EXPECT_LT(rows.back(), 8 + 4 + 14 * 80);
}
