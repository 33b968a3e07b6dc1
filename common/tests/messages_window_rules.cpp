// The message window's kinds, captions, buttons, keys, line limits and place.
#include "common/msgwindow.h"
#include "common/msgdialog.h"

#include <gtest/gtest.h>

// With 6 pixels for each character the expected widths can be worked out by hand, whatever fonts
// the system has.
static int FixedWidth(unsigned char) { return 6; }

TEST(MessageWindowRules, KindsAndCaptions)
{
    struct Case {
        uint16_t flags;
        uint16_t kind;
        const char* caption;
    };
    // Flags may be combined, so the order of the tests matters: 0xA000 holds both 0x8000 and
    // 0x2000 and must come out as help. 0x0011 names no other kind and falls back to a question.
    // Help drops the title, and info and error put their word before it.
    const Case cases[] = {
        {0x2000, MSGW_HELP, ""},
        {0x0200, MSGW_HELP, ""},
        {0xA000, MSGW_HELP, ""},
        {0x8001, MSGW_INFO, " Info - T"},
        {0x1000, MSGW_ERROR, " Error - T"},
        {0x0100, MSGW_WARN, "T"},
        {0x0800, MSGW_EDIT, "T"},
        {0x0400, MSGW_YESCANCELNO, "T"},
        {0x4000, MSGW_QUESTION, "T"},
        {0x0011, MSGW_QUESTION, "T"},
    };
    for (const Case& c : cases) {
        uint16_t kind = MessageWindowKind(c.flags);
        EXPECT_EQ(c.kind, kind) << std::hex << c.flags;
        EXPECT_EQ(c.caption, MessageWindowCaption(kind, "T")) << std::hex << c.flags;
    }
}

// A title that is the kind's own word, or none, does not make the kind
// twice (" Error - Error"); a title that holds more keeps it.
TEST(MessageWindowRules, CaptionsSayTheKindOnce)
{
    // The title is compared without regard to case or surrounding blanks, so " ERROR " counts as
    // the kind's own word. The word must be that of the same kind: "Error" in an info window is
    // kept. Warnings add no word, so their title stays as it is.
    struct Case {
        uint16_t kind;
        const char* title;
        const char* caption;
    } cases[] = {
        {MSGW_ERROR, "Error", " Error"},
        {MSGW_ERROR, " ERROR ", " Error"},
        {MSGW_ERROR, "", " Error"},
        {MSGW_ERROR, nullptr, " Error"},
        {MSGW_INFO, "Info", " Info"},
        {MSGW_INFO, "", " Info"},
        {MSGW_ERROR, "Number Size Error", " Error - Number Size Error"},
        {MSGW_ERROR, "Info", " Error - Info"},
        {MSGW_INFO, "Error", " Info - Error"},
        {MSGW_WARN, "Error", "Error"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.caption, MessageWindowCaption(c.kind, c.title)) << c.title;
}

TEST(MessageWindowRules, ButtonsByKind)
{
    // Three entries are enough for the largest sets checked here, those of the edit and the
    // yes/cancel/no kinds.
    MessageButton b[3];
    EXPECT_EQ(0, MessageWindowButtons(MSGW_HELP, 300, b));

    ASSERT_EQ(1, MessageWindowButtons(MSGW_INFO, 300, b));
    EXPECT_STREQ("OK", b[0].label);
    EXPECT_EQ(35, b[0].width);
    // A single button is centred with integer division: (300 - 35) / 2 = 132.
    EXPECT_EQ((300 - 35) / 2, b[0].x);
    EXPECT_EQ(1, b[0].result);

    ASSERT_EQ(2, MessageWindowButtons(MSGW_ERROR, 300, b));
    EXPECT_STREQ("Continue", b[0].label);
    EXPECT_STREQ("Cancel", b[1].label);
    EXPECT_EQ(0, b[1].result);
    // Two buttons are centred as a group 102 wide: the first starts at 99 and the second 52
    // further on, at 151.
    EXPECT_EQ((300 - 102) / 2, b[0].x);
    EXPECT_EQ(b[0].x + 52, b[1].x);

    ASSERT_EQ(3, MessageWindowButtons(MSGW_EDIT, 300, b));
    EXPECT_STREQ("Edit", b[2].label);
    EXPECT_EQ(2, b[2].result);
    // Three buttons take 156, so the first starts at 72.
    EXPECT_EQ((300 - 156) / 2, b[0].x);

    ASSERT_EQ(3, MessageWindowButtons(MSGW_YESCANCELNO, 300, b));
    EXPECT_STREQ("Yes", b[0].label);
    EXPECT_STREQ("Cancel", b[1].label);
    EXPECT_STREQ("No", b[2].label);
    // No gives 2 here because Cancel already has 0. In the plain question below, where there is no
    // Cancel, No gives 0. Callers must not treat the two kinds alike.
    EXPECT_EQ(2, b[2].result);

    ASSERT_EQ(2, MessageWindowButtons(MSGW_QUESTION, 300, b));
    EXPECT_STREQ("Yes", b[0].label);
    EXPECT_STREQ("No", b[1].label);
    EXPECT_EQ(0, b[1].result);
}

// The window's result for a key: -2 when the key leaves the window open.
static int KeyResult(uint16_t kind, int key)
{
    // -2 lies outside the button results 0, 1 and 2, so it cannot be mistaken for an answer. The
    // key is first translated for the kind, and that value then decides whether the window ends.
    int result = -2;
    if (!MessageWindowKeyEnds(kind, MessageWindowKeyValue(kind, key), &result))
        return -2;
    return result;
}

TEST(MessageWindowRules, KeysByKind)
{
    // Question: N and Esc say no, Y yes; other keys do nothing.
    EXPECT_EQ(0, KeyResult(MSGW_QUESTION, 'N'));
    EXPECT_EQ(0, KeyResult(MSGW_QUESTION, 0x1B));
    EXPECT_EQ(1, KeyResult(MSGW_QUESTION, 'Y'));
    EXPECT_EQ(-2, KeyResult(MSGW_QUESTION, 'Q'));
    // Yes / Cancel / No: N is the third button.
    EXPECT_EQ(2, KeyResult(MSGW_YESCANCELNO, 'N'));
    // Continue / Cancel / Edit: E edits, N is ignored.
    EXPECT_EQ(2, KeyResult(MSGW_EDIT, 'E'));
    EXPECT_EQ(-2, KeyResult(MSGW_EDIT, 'N'));
    // Error windows have no Edit button, so E must not end them.
    EXPECT_EQ(-2, KeyResult(MSGW_ERROR, 'E'));
    EXPECT_EQ(1, KeyResult(MSGW_INFO, 0x0D));
    // Help: Enter, Space, Y close with 1, any other key with 0.
    for (int key : {0x0D, 0x20, (int)'Y'})
        EXPECT_EQ(1, KeyResult(MSGW_HELP, key)) << key;
    // 0x1B is Esc and 0x70 is F1. Keys that have no meaning for a question still close a help
    // window.
    for (int key : {(int)'N', (int)'E', (int)'Q', 0x1B, 0x70})
        EXPECT_EQ(0, KeyResult(MSGW_HELP, key)) << key;
}

TEST(MessageWindowRules, TabsMeasureToMultiplesOf32)
{
    EXPECT_EQ(18, MeasureMessageLine("abc", FixedWidth));
    // "ab" ends at 12, the tab moves on to 32, and "c" adds 6, which makes 38.
    EXPECT_EQ(32 + 6, MeasureMessageLine("ab\tc", FixedWidth));
    // A tab at an exact multiple moves a full step, so the second one goes from 32 to 64.
    EXPECT_EQ(64, MeasureMessageLine("\t\t", FixedWidth));
    // Fourteen letters end at 84, past two stops, so the tab goes on to 96.
    EXPECT_EQ(96, MeasureMessageLine("abcdefghijklmn\t", FixedWidth));
}

TEST(MessageWindowRules, LinesPastTheLimitAreNotTaken)
{
    const char* lines[130];
    for (int i = 0; i < 130; ++i)
        lines[i] = "x";
    MessageWindowParams p;
    RECT owner{0, 0, 800, 600};
    PrepareMessageWindow(p, 0x8000, "T", lines, 130, owner, 40, FixedWidth);
    // Of 130 lines, the entries 0 to 126 are filled and entry 127 stays null as the end mark.
    // Raising the limit without room for that mark would break code that looks for it.
    EXPECT_EQ(127, p.lineCount);
    EXPECT_EQ(nullptr, p.lines[127].text);
}

TEST(MessageWindowRules, SizeAndPlace)
{
    const char* lines[] = {"0123456789012345678901234567890123456789"};  // 240 px
    MessageWindowParams p;
    RECT owner{100, 50, 900, 650};
    PrepareMessageWindow(p, 0x4000, "Title", lines, 1, owner, 40, FixedWidth);
    // Forty characters of 6 pixels make 240.
    EXPECT_EQ(240, p.textWidth);
    int w = 240 + 16, h = 2 * 14;
    EXPECT_EQ(w + 12, p.width);
    EXPECT_EQ(h + 44, p.height);
    // The window is centred in the owner's size and then moved by the owner's corner: (800 - 256 -
    // 8) / 2 + 100 - 8 = 360. Likewise y is (600 - 28 - 8) / 2 + 50 - 20 - 40 = 272.
    EXPECT_EQ((800 - w - 8) / 2 + 100 - 8, p.x);
    EXPECT_EQ((600 - h - 8) / 2 + 50 - 20 - 40, p.y);

    // Short texts get the kind's minimum width; help windows are smaller.
    const char* shortLine[] = {"a"};
    PrepareMessageWindow(p, 0x0400, "", shortLine, 1, owner, 40, FixedWidth);
    // The single letter measures 6, and the width is raised to 156, the same span that this kind's
    // three buttons take.
    EXPECT_EQ(156, p.textWidth);
    PrepareMessageWindow(p, 0x2000, "ignored", shortLine, 1, owner, 40, FixedWidth);
    EXPECT_EQ(102, p.textWidth);
    // Help adds 8 to the width and 12 to the height where the question window added 12 and 44,
    // giving 126 by 40.
    EXPECT_EQ(102 + 16 + 8, p.width);
    EXPECT_EQ(28 + 12, p.height);
    EXPECT_EQ("", p.caption);
}
