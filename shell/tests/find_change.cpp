// find_change.cpp - Find/Change through the whole editor on freedoom2
// MAP01: the find list window, its jumps and "Edit Select", its text save,
// and the prompts of the searches and replaces.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "checks/errorlist.h"
#include "checks/findlistwin.h"
#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/programdir.h"
#include "mapview/viewstate.h"
#include "core/objects.h"
#include "core/undo.h"
#include "core/wad.h"
#include "edittools/findlist.h"
#include "shell/findchange.h"
#include "shell_fixture.h"

namespace {

// Fixture for the tests below. A test only queues work: its body runs as a step inside the running
// editor and queues further steps, each of which sees what the earlier ones left behind. Clicks
// and commands therefore sit in one step and the checks of their effect in a later one.
class FindChangeRun : public EditorRunTest {
protected:
    void SetUp() override
    {
        EditorRunTest::SetUp();
        FirstRunAndClose();
        ResetFindChangeMemory();
        // This global outlives a single test, and the "Edit Select" test leaves it at 1, so it has
        // to go back to 0 here for the next click on the button to switch it on.
        gFindListEditSelect = 0;
    }
    // Runs the editor on MAP01; body runs once the level is open, then
    // the editor closes without the question of unsaved changes.
    void RunOnMap01(std::function<void()> body)
    {
        // The step holds its own copy of body, but locals that body captures by reference belong
        // to the test. They stay valid because this function returns only after Run() has ended.
        HeadlessStep([=] {
            body();
            HeadlessStep([] {
                // Both counters must be zero before the close message, or the question of unsaved
                // changes would hold up the exit. Posting, unlike sending, lets this step finish
                // before the window handles the close.
                gLevel.changes = 0;
                gLevel.geometryChanges = 0;
                PostMessage(gMainWindow, WM_CLOSE, 0, 0);
            });
        });
        ASSERT_EQ(HEADLESS_RETURNED, Run().end);
        // An answer left over means that an expected dialog never opened, so this also checks the
        // prompts a test has prepared for.
        EXPECT_EQ(0, HeadlessUnusedAnswers());
    }
};

HWND List(HWND dlg) { return GetDlgItem(dlg, IDC_LISTWIN_LIST); }

std::vector<std::string> Lines(HWND dlg)
{
    std::vector<std::string> lines;
    for (int i = 0; i < ListWindowLineCount(dlg); i++)
        lines.push_back(ListWindowLine(dlg, i));
    return lines;
}

// A mouse click on line index of the find list (scrolled to the top).
void ClickLine(HWND dlg, int index)
{
    // The line is first scrolled to the top so that a click 4 pixels down lands on it. This needs
    // enough lines below index for the list to scroll that far. The click is only queued here, so
    // its effect can't be checked until a later step.
    HeadlessStep([=] {
        SendMessage(List(dlg), LB_SETTOPINDEX, (WPARAM)index, 0);
        HeadlessClick(List(dlg), 30, 4, HEADLESS_LEFT);
    });
}

// Finds the line whose text starts with word at column 6, after a five-digit number and a space as
// in "00000 -----". nth counts from 0 and drops only on a matching line: with nth 1 the first
// match lowers it to 0 and the second is returned. The result is -1 if there are too few matches.
// Each line needs at least 6 characters, since compare throws beyond the end.
int IndexOf(const std::vector<std::string>& lines, const char* word, int nth)
{
    for (int i = 0; i < (int)lines.size(); i++)
        if (lines[i].compare(6, strlen(word), word) == 0 && nth-- == 0)
            return i;
    return -1;
}

void Command(int id)
{
    // Sending returns only when the command's handler has, including any modal dialog it runs, so
    // the next step finds the finished result. Answers to such dialogs must be prepared before
    // this step runs.
    HeadlessStep([=] { SendMessage(gMainWindow, WM_COMMAND, (WPARAM)id, 0); });
}

// The next message window whose title holds match is closed with OK at
// once, so that the steps after it run once the command has ended.
void AnswerMessage(const char* match)
{
    HeadlessAnswerWith(match, [](HWND dlg) { EndDialog(dlg, 1); });
}

TEST_F(FindChangeRun, SectorTagsListSitsBesideTheMapAndJumpsToEachLine)
{
    RunOnMap01([] {
        Command(313);
        HeadlessStep([] {
            HWND dlg = GetFindListWindow(FIND_SECTOR_TAGS);
            ASSERT_NE(nullptr, dlg);
            std::vector<std::string> lines = Lines(dlg);
            // These counts belong to MAP01 as loaded: 36 lines, of which 7 are group lines with
            // dashes at column 6, leaving 29 that name an object. The header below repeats the
            // total of 36.
            EXPECT_EQ(36u, lines.size());
            EXPECT_EQ(7, std::count_if(lines.begin(), lines.end(),
                                       [](const std::string& l) { return l.find("-----") == 6; }));
            char title[64];
            GetWindowText(dlg, title, sizeof title);
            EXPECT_STREQ("Find Sector Tags", title);
            char header[64];
            GetDlgItemText(dlg, IDC_LISTWIN_STATUS, header, sizeof header);
            EXPECT_STREQ("00000 -----      36", header);
            RECT main, own;
            GetWindowRect(gMainWindow, &main);
            GetWindowRect(dlg, &own);
            // The list keeps its right edge 12 pixels inside the main window's. With a main window
            // ending at 1024, for example, it ends at 1012.
            EXPECT_EQ(main.right - 12, own.right);
            EXPECT_EQ(main.top + 94, own.top);
            // A second search of that kind while the list is open does nothing.
            EXPECT_EQ(-1, BuildFindList(gMainWindow, 0, nullptr, nullptr, FIND_SECTOR_TAGS));
            int sector = IndexOf(lines, "Sector", 0), line = IndexOf(lines, "Line", 0);
            int32_t sectorNumber = FindListObjectNumber(lines[sector].c_str());
            int32_t lineNumber = FindListObjectNumber(lines[line].c_str());
            ClickLine(dlg, sector);
            HeadlessStep([=] {
                EXPECT_EQ(OBJ_SECTORS, gEditMode);
                EXPECT_EQ(sectorNumber, gCurrentObject);
                // The focus must stay in the list after a jump, so that the Escape key sent later
                // reaches this window and not the map.
                EXPECT_EQ(List(dlg), GetFocus());
            });
            ClickLine(dlg, line);
            HeadlessStep([=] {
                EXPECT_EQ(OBJ_LINEDEFS, gEditMode);
                EXPECT_EQ(lineNumber, gCurrentObject);
            });
            ClickLine(dlg, 0);  // a group line names nothing
            // Mode and object must still be those of the line clicked before, which shows that the
            // group line's number was not taken for an object.
            HeadlessStep([=] {
                EXPECT_EQ(OBJ_LINEDEFS, gEditMode);
                EXPECT_EQ(lineNumber, gCurrentObject);
                HeadlessKey(VK_ESCAPE);
            });
            HeadlessStep([] {
                EXPECT_EQ(nullptr, GetFindListWindow(FIND_SECTOR_TAGS));
                // Closing has to release the list's entry as well as its window.
                EXPECT_EQ(nullptr, gListWindows[FIND_SECTOR_TAGS].lines);
                EXPECT_EQ(0, gListWindowCount);
            });
        });
    });
}

TEST_F(FindChangeRun, EditSelectGathersTheClickedSectorsThenStartsAgainForALine)
{
    RunOnMap01([] {
        Command(313);
        HeadlessStep([] {
            HWND dlg = GetFindListWindow(FIND_SECTOR_TAGS);
            ASSERT_NE(nullptr, dlg);
            // This click takes effect at once, while the line clicks below are only queued, so the
            // mode is on before the first of them.
            HeadlessClickControl(dlg, IDC_FINDLIST_EDIT_SELECT);
            std::vector<std::string> lines = Lines(dlg);
            std::vector<uint32_t> sectors;
            for (int k = 0; k < 3; k++) {
                int i = IndexOf(lines, "Sector", k);
                sectors.push_back((uint32_t)FindListObjectNumber(lines[i].c_str()));
                ClickLine(dlg, i);
            }
            int line = IndexOf(lines, "Line", 0);
            uint32_t lineNumber = (uint32_t)FindListObjectNumber(lines[line].c_str());
            HeadlessStep([=] {
                EXPECT_EQ(OBJ_SECTORS, gEditMode);
                for (uint32_t s : sectors)
                    EXPECT_TRUE(IndexListContains(gSelection, s)) << s;
                // The membership checks above would also pass with extra objects selected.
                // Counting the nodes rules that out.
                int n = 0;
                for (IndexNode* p = gSelection; p; p = p->next)
                    n++;
                EXPECT_EQ(3, n);
            });
            ClickLine(dlg, line);
            HeadlessStep([=] {
                EXPECT_EQ(OBJ_LINEDEFS, gEditMode);
                // A selection holds numbers of one object type, so the sectors can't stay once a
                // line is clicked: exactly one node must remain. The assertion guards the reads
                // through the pointer that follow.
                ASSERT_NE(nullptr, gSelection);
                EXPECT_EQ(lineNumber, gSelection->value);
                EXPECT_EQ(nullptr, gSelection->next);
                EXPECT_EQ(1, gFindListEditSelect);
                HeadlessClickControl(dlg, IDOK);
            });
        });
    });
}

TEST_F(FindChangeRun, SaveAsTextWritesTheListAndStartsTheTextEditorWithThePathAsOneWord)
{
    std::string log, first, last;
    RunOnMap01([&] {
        // The setting carries an argument of its own, so the test also shows that the path is
        // added after the whole setting and does not replace part of it.
        snprintf(gEditorSettings.textEditor, sizeof gEditorSettings.textEditor, "%s", "/bin/true --ignored");
        Command(314);
        HeadlessStep([&] {
            HWND dlg = GetFindListWindow(FIND_SECTOR_LIGHTS);
            ASSERT_NE(nullptr, dlg);
            HeadlessClickControl(dlg, IDC_LISTWIN_SAVE);
            // The file is read while the list is still open, because the first and last lines must
            // be fetched for comparison before OK closes the window.
            std::ifstream in(gProgramDir + "VoskErrorLog");
            std::stringstream text;
            text << in.rdbuf();
            log = text.str();
            first = ListWindowLine(dlg, 0);
            last = ListWindowLine(dlg, ListWindowLineCount(dlg) - 1);
            HeadlessClickControl(dlg, IDOK);
        });
    });
    // Position 0 means the file opens with the list's title. Finding both the first and the last
    // line shows that neither end of the list was cut off.
    EXPECT_EQ(0u, log.find("Find Sector Lights"));
    EXPECT_NE(std::string::npos, log.find(first));
    EXPECT_NE(std::string::npos, log.find(last));
    std::string command = "/bin/true --ignored " + gProgramDir + "VoskErrorLog";
    EXPECT_EQ(1, HeadlessCountLog("program", command.c_str()));
}

// Answers the next dialog matching match: text into field id, then OK.
void AnswerField(const char* match, int id, std::string text)
{
    // The values are captured by copy because the answer runs later, when the dialog opens. Call
    // this before the command that opens it.
    HeadlessAnswerWith(match, [=](HWND dlg) {
        HeadlessSetEditText(dlg, id, text.c_str());
        HeadlessClickControl(dlg, IDOK);
    });
}

int CountThings(uint16_t type)
{
    int n = 0;
    for (int32_t i = 0; i < gLevel.thingCount; i++)
        n += gLevel.things[i].type == type;
    return n;
}

TEST_F(FindChangeRun, PromptsSearchAndReplaceWithThePartsTexts)
{
    // The -1 values make the final checks fail if the step that fills them in never runs.
    int typeLines = 0, changedThings = -1, undoneThings = -1, before = 0;
    uint16_t special = 0, thing = 0;
    RunOnMap01([&] {
        // Stops at the first linedef with a nonzero special, so the search below has at least one
        // match on a map that has such a line.
        for (int32_t i = 0; i < gLevel.lineDefCount && !special; i++)
            special = gLevel.lineDefs[i].special;
        for (int32_t i = 0; i < gLevel.lineDefCount; i++)
            typeLines += gLevel.lineDefs[i].special == special;
        // Taking the type from the map's first thing guarantees that before is at least 1.
        thing = gLevel.things[0].type;
        before = CountThings(thing);
        // Find LineDef Type: the list of that special, one group line first.
        AnswerField("Find LineDef Type", 70, std::to_string(special));
        Command(310);
        HeadlessStep([&] {
            HWND dlg = GetFindListWindow(FIND_LINE_TYPE);
            ASSERT_NE(nullptr, dlg);
            EXPECT_EQ(typeLines + 1, ListWindowLineCount(dlg));
            HeadlessClickControl(dlg, IDOK);
        });
        // A type no sector has: the not-found text.
        AnswerField("Find Sector Type", 70, "999");
        // Both answers are prepared before the command, since the message opens while the same
        // command is still running.
        AnswerMessage("Object Not Found");
        Command(312);
        // Find Thing through its own dialog.
        AnswerField("Find Thing", 1248, std::to_string(thing));
        Command(317);
        HeadlessStep([&] {
            HWND dlg = GetFindListWindow(FIND_THING_TYPE);
            ASSERT_NE(nullptr, dlg);
            EXPECT_EQ(before + 1, ListWindowLineCount(dlg));
            HeadlessClickControl(dlg, IDOK);
        });
        // The Hexen id searches ask nothing in Doom format.
        Command(318);
        // Replace Thing at 100 percent changes every match, one undo step.
        HeadlessAnswerWith("Replace Thing", [&](HWND dlg) {
            // Only the old and the new type are filled in. The percentage stays as the dialog
            // offers it.
            HeadlessSetEditText(dlg, 1248, std::to_string(thing).c_str());
            HeadlessSetEditText(dlg, 1249, "2014");
            HeadlessClickControl(dlg, IDOK);
        });
        AnswerMessage("Results");
        Command(328);
        HeadlessStep([&] {
            // Counted before the undo below, which takes the new things away again. The zero check
            // after it relies on the map's first thing not being of type 2014 itself.
            changedThings = CountThings(2014);
            EXPECT_EQ(0, CountThings(thing));
            EXPECT_NE(0, gLevel.changes);
            // Sent directly and not through Command, which would only queue it: the next line
            // already counts the restored things.
            SendMessage(gMainWindow, WM_COMMAND, 201, 0);  // Undo
            undoneThings = CountThings(thing);
        });
        // "Change Sector" needs selected linedefs.
        AnswerMessage("Change Sector");
        Command(341);
    });
    EXPECT_EQ(1, HeadlessCountLog("dialog", "Object Not Found"));
    EXPECT_EQ(1, HeadlessCountLog("dialog", "Results"));
    EXPECT_EQ(1, HeadlessCountLog("dialog", "Change Sector"));
    // At least, not exactly, because the map may hold things of type 2014 from the start: 3 of
    // those and 4 replaced give 7.
    EXPECT_GE(changedThings, before);
    EXPECT_EQ(before, undoneThings);
}

}  // namespace
