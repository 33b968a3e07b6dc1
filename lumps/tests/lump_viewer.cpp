// lump_viewer.cpp - the lump viewer on freedoom2: dump lines, text rows,
// the directory listing file, and the viewer with its hex window paging.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/controlproject.h"
#include "lumps/lumpviewer.h"
#include "lumps/tests/lumps_fixture.h"
#include "platform/dialog.h"
#include "platform/scrollbar.h"
#include "platform/headless.h"
#include "platform/snapshot.h"
#include "platform/window.h"
#include "testsupport/filefaults.h"
#include "testsupport/wadfixture.h"

namespace {

// Reads at most 127 characters. The buffer starts empty, so a control without text gives an empty
// string.
std::string DlgText(HWND dlg, int id)
{
    char text[128] = "";
    GetDlgItemText(dlg, id, text, sizeof text);
    return text;
}

// A missing file gives no lines, the same as an empty one, so callers check the writer's return
// value as well.
std::vector<std::string> Lines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

}  // namespace

TEST(HexLines, DumpAndTextColumns)
{
    // The bytes sit around the edges of the printable range: blank (0x20) and ~ (0x7E) are shown
    // as they are, while 0x7F, 0x80 and the low values become dots.
    const uint8_t pwad[16] = {'P', 'W', 'A', 'D', 3, 0, 0, 0, 0x7F, 0x80, 'a', ' ', '~', 0, 0, 0};
    EXPECT_EQ(FormatHexLine(pwad, 16, 16, 0),
              "000000  50 57 41 44 03 00 00 00 7F 80 61 20 7E 00 00 00  |PWAD......a ~...|");
    const uint8_t one = 'Z';
    // A short last row keeps its columns: the 15 missing bytes leave 45 blanks in the hex part and
    // 15 in the text part. The address 16 is written as 000010.
    std::string second = FormatHexLine(&one, 1, 16, 16);
    EXPECT_EQ(second, "000010  5A " + std::string(45, ' ') + " |Z" + std::string(15, ' ') + "|" + std::string(15, ' '));
    // The count is larger than a row, as it is in the middle of a lump. Just the address column is
    // compared, six hex digits and two blanks.
    EXPECT_EQ(FormatHexLine(pwad, 40, 16, 0xABCDEF).substr(0, 8), "ABCDEF  ");

    // Input and the rows expected from it. CR LF ends one row, and bytes outside the printable
    // range become blanks, so x, 0x7F, 0x80, y gives "x  y".
    struct Case {
        std::string bytes;
        std::vector<std::string> rows;
    } cases[] = {
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"ab\rcd", {"ab", "d"}},  // a lone CR swallows the next character
        {"x\x7f\x80y\nz", {"x  y", "z"}},
        {std::string(81, 'q') + "r", {std::string(80, 'q'), "r"}},  // the 81st is dropped
    };
    // The limit of 10 is above the row count of each case, so it does not take part here.
    for (const Case& c : cases)
        EXPECT_EQ(FormatTextRows((const uint8_t*)c.bytes.data(), c.bytes.size(), 10), c.rows) << c.bytes;
    // 300 empty rows against a limit of 7: the limit decides.
    std::string many(300, '\n');
    EXPECT_EQ(FormatTextRows((const uint8_t*)many.data(), many.size(), 7).size(), 7u);
}

class LumpViewer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLumpsForTest(kFreedoom2);
        // Some code may take the game's path from this global and not from the opened directory,
        // so both name the same file.
        snprintf(gMainIwadPath, sizeof gMainIwadPath, "%s", kFreedoom2);
    }
};

// Writes the listing in both modes, then makes two writes fail and checks that the last good file
// is still there.
TEST_F(LumpViewer, ListingFileOfFreedoom2)
{
    std::string path = MakeTempDir() + "/list.txt";
    ASSERT_EQ(WriteDirectoryListing(nullptr, path.c_str(), 0), 1);
    std::vector<std::string> lines = Lines(path);
    // Two heading lines and 3649 entries numbered from 0, so the last line carries 3648.
    ASSERT_EQ(lines.size(), 3651u);
    EXPECT_NE(lines[0].find("Directory Listing  All"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2].substr(0, 13), "   0 MAP01   ");
    EXPECT_EQ(lines.back(), "3648 F_END    28,485,752          0");
    ASSERT_EQ(WriteDirectoryListing(nullptr, path.c_str(), 1), 1);
    EXPECT_EQ(Lines(path).size(), 2u) << "no IWAD lump in the PWAD listing";
    // A file that cannot be made, and a full disk (a file-size limit stands
    // for it): each says why; the old listing keeps its bytes and nothing
    // is left beside it.
    HeadlessAnswer("Could not create", IDOK);
    EXPECT_EQ(WriteDirectoryListing(nullptr, "/nonexistent-folder/list.txt", 0), 0);
    // The file now holds the short PWAD listing of two lines; the failed write below must leave
    // exactly these.
    const std::vector<std::string> kept = Lines(path);
    HeadlessAnswer("File too large", IDOK);
    // Thousands of lines need far more than 1000 bytes, so the write fails part way and not at the
    // start.
    EXPECT_EQ(WithFileSizeLimit(1000, [&] { return WriteDirectoryListing(nullptr, path.c_str(), 0); }), 0);
    EXPECT_EQ(Lines(path), kept);
    // Looks for hidden files in the listing's own folder, where an unfinished temporary would be
    // left.
    EXPECT_EQ(HiddenFilesIn(path.substr(0, path.rfind('/'))), std::vector<std::string>{});
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

// The lambda runs inside ShowLumpViewer. Each text set in the name field searches at once, and the
// hex window's caption shows the outcome.
TEST_F(LumpViewer, NameSearchModesAndPaging)
{
    HeadlessAnswerWith("Lump Viewer", [](HWND dlg) {
        ASSERT_NE(gHexDisplayWindow, nullptr);
        EXPECT_EQ(DlgText(gHexDisplayWindow, 1168), "Entry# 0 MAP01 (0)");
        // Lower case on purpose: the search has to find COLORMAP whatever the case typed.
        HeadlessSetEditText(dlg, 1248, "colormap");
        EXPECT_EQ(DlgText(gHexDisplayWindow, 1168), "Entry# 353 COLORMAP (8704)");
        HeadlessSetEditText(dlg, 1248, "NOSUCH");
        EXPECT_EQ(DlgText(gHexDisplayWindow, 1168), "Entry# 353 COLORMAP (8704)") << "no match: kept";

        HWND dump = GetDlgItem(gHexDisplayWindow, 1217);
        HexViewState s = GetHexViewState();
        // 8704 bytes at 16 to a line make 544 lines.
        EXPECT_EQ(s.lineCount, 544);
        // With more than two lines visible, a page and a single line are different steps, so the
        // checks below can tell them apart.
        ASSERT_GT(s.visibleLines, 2);
        SendMessage(dump, WM_KEYDOWN, VK_NEXT, 0);
        EXPECT_EQ(GetHexViewState().firstLine, s.visibleLines);
        SendMessage(dump, WM_KEYDOWN, VK_UP, 0);
        EXPECT_EQ(GetHexViewState().firstLine, s.visibleLines - 1);
        SendMessage(dump, WM_KEYDOWN, VK_END, 0);
        // The last page is full: the first line stops at 544 less the visible ones, so with 20
        // visible it would be 524.
        EXPECT_EQ(GetHexViewState().firstLine, 544 - s.visibleLines);
        SendMessage(dump, WM_KEYDOWN, VK_NEXT, 0);
        EXPECT_EQ(GetHexViewState().firstLine, 544 - s.visibleLines) << "held at the end";
        UpdateWindow(dump);
        // The label gives the byte offset of the first visible line, its number times 16, and
        // below it the lump's size.
        EXPECT_EQ(DlgText(gHexDisplayWindow, 1169), std::to_string((544 - s.visibleLines) * 16) + "\n8704");
        SaveWindowPng(dump, VOSK_BINARY_DIR "/lumps/hex-window.png");
        SendMessage(dump, WM_KEYDOWN, VK_HOME, 0);
        EXPECT_EQ(GetHexViewState().firstLine, 0);

        HeadlessSetEditText(dlg, 1248, "F_START");
        // The entry's number is left open; the name and the size of 0 are what count.
        EXPECT_NE(DlgText(gHexDisplayWindow, 1168).find("F_START (0)"), std::string::npos);
        EXPECT_EQ(GetHexViewState().lineCount, 0) << "an empty lump has no lines";

        HeadlessClickControl(dlg, 1137);
        // The second click is the point: a button that flips would be off again, while this one
        // has to stay on.
        HeadlessClickControl(dlg, 1137);
        EXPECT_EQ(IsDlgButtonChecked(dlg, 1137), (UINT)BST_CHECKED) << "PWAD mode stays on";
        EXPECT_EQ(IsDlgButtonChecked(dlg, 1138), (UINT)BST_UNCHECKED);
        HeadlessClickControl(dlg, 1138);
        // The same 3649 entries as the full listing has.
        EXPECT_EQ(SendDlgItemMessage(dlg, 1216, LB_GETCOUNT, 0, 0), 3649);
        HeadlessClickControl(dlg, IDOK);
    });
    ShowLumpViewer(nullptr);
    EXPECT_EQ(gHexDisplayWindow, nullptr) << "the hex window closes with the viewer";
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

// "ALL Directories" / "PWAD Directories" and "Data Lump" are two groups:
// a click in one leaves the other's mark alone.
TEST_F(LumpViewer, EachRadioGroupKeepsItsOwnMark)
{
    HeadlessAnswerWith("Lump Viewer", [](HWND dlg) {
        // The mark's starting state is read and not assumed; the later checks compare against it.
        const UINT data = IsDlgButtonChecked(dlg, 1136);
        HeadlessClickControl(dlg, 1137);  // PWAD Directories
        EXPECT_EQ(IsDlgButtonChecked(dlg, 1136), data) << "Data Lump keeps its mark";
        EXPECT_EQ(IsDlgButtonChecked(dlg, 1137), (UINT)BST_CHECKED);
        HeadlessClickControl(dlg, 1136);  // Data Lump flips
        EXPECT_NE(IsDlgButtonChecked(dlg, 1136), data);
        EXPECT_EQ(IsDlgButtonChecked(dlg, 1137), (UINT)BST_CHECKED) << "the directories keep theirs";
        EXPECT_EQ(IsDlgButtonChecked(dlg, 1138), (UINT)BST_UNCHECKED);
        // A second click brings the mark back, so the last step starts from the state read at the
        // beginning.
        HeadlessClickControl(dlg, 1136);
        EXPECT_EQ(IsDlgButtonChecked(dlg, 1136), data);
        HeadlessClickControl(dlg, 1138);  // ALL Directories
        EXPECT_EQ(IsDlgButtonChecked(dlg, 1136), data);
        EXPECT_EQ(IsDlgButtonChecked(dlg, 1137), (UINT)BST_UNCHECKED);
        HeadlessClickControl(dlg, IDOK);
    });
    ShowLumpViewer(nullptr);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

// The hex window's scroll bar: its range follows the lump, its arrows and
// thumb page the dump, and the keys move its thumb.
TEST_F(LumpViewer, HexScrollBar)
{
    HeadlessAnswerWith("Lump Viewer", [](HWND dlg) {
        HeadlessSetEditText(dlg, 1248, "colormap");
        HWND bar = GetDlgItem(gHexDisplayWindow, 1218);
        ASSERT_NE(bar, nullptr);
        HexViewState s = GetHexViewState();
        int low = -1, high = -1;
        GetScrollRange(bar, SB_CTL, &low, &high);
        EXPECT_EQ(low, 0);
        // The range ends at the last possible first line, not at the last line, so the thumb
        // reaches the bottom exactly when the last page shows.
        EXPECT_EQ(high, 544 - s.visibleLines);
        RECT r;
        GetClientRect(bar, &r);
        SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, r.bottom - 3));  // the down arrow
        EXPECT_EQ(GetHexViewState().firstLine, 1);
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), 1);
        SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, r.bottom / 2));  // the track below the thumb
        EXPECT_EQ(GetHexViewState().firstLine, 1 + s.visibleLines);
        SendMessage(GetDlgItem(gHexDisplayWindow, 1217), WM_KEYDOWN, VK_END, 0);
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), high) << "the thumb follows the keys";
        // The thumb dragged to the top.
        int box = r.right - r.left;
        // The arrows are as tall as the bar is wide. At the end the thumb rests on the lower
        // arrow, so its top is two boxes above the bottom, and the press lands two pixels inside
        // it.
        SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, r.bottom - 2 * box + 2));
        // Dragged two boxes beyond the top position to show that the thumb is held at 0. With a
        // box of 16 the y is 16 + 2 - 32 = -14, which has to be read back as a signed 16-bit
        // value.
        SendMessage(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, box + 2 - 2 * box));
        SendMessage(bar, WM_LBUTTONUP, 0, MAKELPARAM(5, 0));
        EXPECT_EQ(GetHexViewState().firstLine, 0);
        HeadlessClickControl(dlg, IDOK);
    });
    ShowLumpViewer(nullptr);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}
