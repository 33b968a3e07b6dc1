// The dialog manager, the standard controls and message boxes, driven by
// scripted answers and scripted keys.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/tests/core_fixture.h"

namespace {

// SetUp adds these templates. The order of the controls in TestAsk is the Tab order the tests
// count on: 101, 102, 103, 104, IDOK, IDCANCEL, with 105 skipped because it is disabled.
const char* kDialogs = R"(
DIALOG TestAsk 0, 0, 260, 120
CAPTION "Test question"
STYLE DS_MODALFRAME | DS_CENTER | WS_CAPTION
BEGIN
  LTEXT         "&Count:", IDC_STATIC, 10, 10, 60, 14
  EDITTEXT      101, 80, 10, 80, 14
  CHECKBOX      "&Grid", 102, 10, 30, 80, 14
  RADIOBUTTON   "One", 103, 10, 50, 60, 14, WS_GROUP
  RADIOBUTTON   "Two", 104, 80, 50, 60, 14
  DEFPUSHBUTTON "&OK Continue", IDOK, 10, 90, 80, 20
  PUSHBUTTON    "Cancel", IDCANCEL, 100, 90, 80, 20
  PUSHBUTTON    "&Later", 105, 190, 90, 60, 20, WS_DISABLED
END

DIALOG TestHelp 0, 0, 200, 60
CAPTION "Test help"
BEGIN
  EDITTEXT      101, 10, 10, 80, 14
  DEFPUSHBUTTON "OK", IDOK, 10, 30, 60, 20
  PUSHBUTTON    "&Help", IDHELP, 80, 30, 60, 20
END

DIALOG TestKeyList 0, 0, 200, 200
CAPTION "Key list"
STYLE DS_MODALFRAME | WS_CAPTION
BEGIN
  LISTBOX       201, 10, 10, 100, 150, LBS_NOTIFY | LBS_WANTKEYBOARDINPUT | WS_TABSTOP
END

DIALOG TestBare 0, 0, 300, 200
CAPTION "Bare"
STYLE WS_POPUP | WS_CAPTION | WS_THICKFRAME
BEGIN
END
)";

// A dialog without controls that sees its arrow keys by polling the
// keyboard whenever it is asked for its keys, as a picture grid does.
struct BareLog {
    // One letter for each arrow key found down while the dialog was asked for its keys.
    std::string arrows;
    int dlgCodes = 0, doubleClicks = 0, clicks = 0;
} gBare;

// Counts what reaches the dialog itself and ends with 5 on F2. The arrows are read from the
// keyboard's state rather than from WM_KEYDOWN, so asking once too often would show as a doubled
// letter.
intptr_t BareProc(HWND dlg, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: return 1;
    case WM_GETDLGCODE:
        gBare.dlgCodes++;
        // A negative state has the top bit set, which means the key is down now; the same question
        // on the key's release adds no letter.
        for (int vk : {VK_RIGHT, VK_LEFT, VK_DOWN, VK_UP})
            if (GetAsyncKeyState(vk) < 0)
                gBare.arrows += vk == VK_RIGHT ? 'R' : vk == VK_LEFT ? 'L' : vk == VK_DOWN ? 'D' : 'U';
        return 0;
    case WM_LBUTTONDOWN: gBare.clicks++; return 1;
    case WM_LBUTTONDBLCLK: gBare.doubleClicks++; return 1;
    case WM_KEYDOWN:
        if (wParam == VK_F2)
            EndDialog(dlg, 5);
        return 1;
    }
    return 0;
}

LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Ends with count * 10 + grid on OK, IDCANCEL on Cancel; 77 on the radio "Two".
intptr_t AskProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // The value given to DialogBoxParam arrives as lParam and becomes the edit's first text.
    // Returning 1 leaves the first focus to the dialog manager.
    case WM_INITDIALOG: SetDlgItemInt(dlg, 101, static_cast<UINT>(lParam), 0); return 1;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            BOOL ok = 0;
            UINT count = GetDlgItemInt(dlg, 101, &ok, 0);
            // The result carries both controls in one number: "12" with the grid checked gives 12
            // * 10 + 1 = 121. Text that is no number gives -5.
            EndDialog(dlg, ok ? static_cast<intptr_t>(count) * 10 + IsDlgButtonChecked(dlg, 102) : -5);
            return 1;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, IDCANCEL);
            return 1;
        }
        // A radio button can send other notifications than a click, so the code is checked too;
        // merely tabbing through "Two" must not end the dialog.
        if (LOWORD(wParam) == 104 && HIWORD(wParam) == BN_CLICKED) {
            EndDialog(dlg, 77);
            return 1;
        }
        return 0;
    default: return 0;
    }
}

// A list that wants its keys: Delete is the dialog's (-2, noted with the
// caret), End sends the list to its second item, the rest are left (FALSE).
std::string gKeyListLog;

intptr_t KeyListProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        for (const char* item : {"A", "B", "C", "D"})
            SendDlgItemMessage(dlg, 201, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        // The procedure sets the focus itself and returns 0, which tells the dialog manager to
        // leave it there.
        SetFocus(GetDlgItem(dlg, 201));
        return 0;
    case WM_VKEYTOITEM:
        if (reinterpret_cast<HWND>(lParam) != GetDlgItem(dlg, 201))
            return 0;
        if (LOWORD(wParam) == VK_DELETE) {
            // The high word of wParam is the caret's item, so the log shows where the list stood
            // when Delete came.
            gKeyListLog += "delete@" + std::to_string(HIWORD(wParam)) + " ";
            return -2;
        }
        return LOWORD(wParam) == VK_END ? 1 : 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL)
            EndDialog(dlg, SendDlgItemMessage(dlg, 201, LB_GETCURSEL, 0, 0));
        return 1;
    }
    return 0;
}

// A field that takes each new number typed and shows it again, as the
// editors' fields show the value they took; OK ends with the number.
UINT gEchoTaken;

intptr_t EchoProc(HWND dlg, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        // Set before the field is filled, so that a change notice from showing this 9 counts as
        // nothing new.
        gEchoTaken = 9;
        SetDlgItemInt(dlg, 101, gEchoTaken, 0);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    BOOL ok = 0;
    UINT value = GetDlgItemInt(dlg, 101, &ok, 0);
    // Writing the text back can raise EN_CHANGE again. gEchoTaken already holds the value by then,
    // so the second notice is ignored and the two do not call each other without end.
    if (LOWORD(wParam) == 101 && HIWORD(wParam) == EN_CHANGE && ok && value != gEchoTaken) {
        gEchoTaken = value;
        SetDlgItemInt(dlg, 101, value, 0);
    }
    if (LOWORD(wParam) == IDOK)
        EndDialog(dlg, value);
    return 1;
}

// The windows a backend was told to show again.
std::vector<HWND> gShownAgain;
// Takes the place of the backend's updateControl in the default-button test and just notes the
// window.
void NoteShownAgain(HWND hwnd) { gShownAgain.push_back(hwnd); }

// Ends with the Help button's id, or with 53 from WM_HELP when it takes it.
bool gTakesHelpMessage;

// With gTakesHelpMessage false WM_HELP is answered with 0, which leaves the dialog manager to
// click the Help button; its IDHELP then ends the dialog.
intptr_t HelpProc(HWND dlg, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_HELP && gTakesHelpMessage) {
        EndDialog(dlg, 53);
        return 1;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDHELP || LOWORD(wParam) == IDOK)) {
        EndDialog(dlg, LOWORD(wParam));
        return 1;
    }
    return message == WM_INITDIALOG;
}

// Gives each test the templates above and two visible top-level windows: main owns the dialogs,
// and tool is unrelated, to show which windows a modal dialog disables.
class DialogTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        std::string error;
        ASSERT_EQ(AddResourceText(kDialogs, &error), 1) << error;
        WNDCLASS wc;
        wc.lpfnWndProc = PlainProc;
        wc.lpszClassName = "Plain";
        ASSERT_EQ(RegisterClass(&wc), 1);
        main = CreateWindow("Plain", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                            nullptr, nullptr);
        tool = CreateWindow("Plain", "Tool", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 700, 0, 200, 200, nullptr, nullptr,
                            nullptr, nullptr);
        ASSERT_NE(main, nullptr);
        ASSERT_NE(tool, nullptr);
    }

    // Runs TestAsk until EndDialog and returns its value. The call blocks, so a test queues its
    // keys and answers beforehand.
    intptr_t Ask(LPARAM initial = 0) { return DialogBoxParam(nullptr, "TestAsk", main, AskProc, initial); }

    HWND main = nullptr;
    HWND tool = nullptr;
};

TEST_F(DialogTest, ModalDialogDisablesOnlyItsOwnerAndReturnsEndDialogsValue)
{
    // The flags start opposite to what is expected, so the test also fails when the answer below
    // does not run.
    bool ownerEnabled = true, toolEnabled = false, dialogEnabled = false;
    HeadlessAnswerWith("Test question", [&](HWND dlg) {
        ownerEnabled = IsWindowEnabled(main);
        toolEnabled = IsWindowEnabled(tool);
        dialogEnabled = IsWindowEnabled(dlg);
        EXPECT_EQ(GetParent(dlg), main);
        EndDialog(dlg, 42);
    });
    EXPECT_EQ(Ask(), 42);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(toolEnabled);
    EXPECT_TRUE(dialogEnabled);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(HeadlessCountLog("dialog", "TestAsk"), 1);
}

TEST_F(DialogTest, AControllessDialogPollsEachKeyOnceAndGetsDoubleClicks)
{
    // The log is global, so it is cleared of what an earlier run left.
    gBare = BareLog{};
    HeadlessAnswerWith("Bare", [](HWND dlg) {
        SetFocus(dlg);
        HeadlessKey(VK_RIGHT);
        HeadlessKey(VK_DOWN);
        HeadlessStep([dlg] {
            // Messages other than keys do not ask for the keys.
            InvalidateRect(dlg, nullptr, 1);
            PostMessage(dlg, WM_NULL, 0, 0);
        });
        // Two clicks on the same spot: the first arrives as WM_LBUTTONDOWN and the second as
        // WM_LBUTTONDBLCLK, which makes one of each.
        HeadlessClick(dlg, 20, 20, HEADLESS_LEFT);
        HeadlessClick(dlg, 20, 20, HEADLESS_LEFT);
        HeadlessKey(VK_F2);
    });
    EXPECT_EQ(DialogBox(nullptr, "TestBare", main, BareProc), 5);
    EXPECT_EQ(gBare.arrows, "RD");
    EXPECT_EQ(gBare.dlgCodes, 5);  // each arrow's down and up, F2's down
    EXPECT_EQ(gBare.clicks, 1);
    EXPECT_EQ(gBare.doubleClicks, 1);
}

TEST_F(DialogTest, AnOwnerDisabledBeforeStaysDisabled)
{
    // The dialog must put back the state it found; enabling the owner regardless would undo what
    // the program had set.
    EnableWindow(main, 0);
    // An empty text matches any question.
    HeadlessAnswer("", IDCANCEL);
    EXPECT_EQ(Ask(), IDCANCEL);
    EXPECT_FALSE(IsWindowEnabled(main));
}

TEST_F(DialogTest, InitialTextsAndAnswerByButton)
{
    HeadlessAnswerWith("TestAsk", [](HWND dlg) {
        char buf[16];
        GetDlgItemText(dlg, 101, buf, sizeof buf);
        EXPECT_STREQ(buf, "7");
        HeadlessSetEditText(dlg, 101, "12");
        HeadlessClickControl(dlg, 102);
        HeadlessClickControl(dlg, IDOK);
    });
    // The edit starts as "7" and is set to 12, and the grid is checked: 12 * 10 + 1 = 121.
    EXPECT_EQ(Ask(7), 121);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

TEST_F(DialogTest, TabSpaceAndEnterDriveTheDialog)
{
    // The focus starts in the edit (first tab stop), its text selected.
    HeadlessType("35");
    HeadlessKey(VK_TAB);     // to the check box
    HeadlessKey(VK_SPACE);   // checks it
    HeadlessKey(VK_RETURN);  // the default button
    // The typed 35 replaces the selected 9, and the checked grid adds 1: 35 * 10 + 1. Without the
    // selection the 9 would still be part of the number.
    EXPECT_EQ(Ask(9), 351);
}

// Each key typed lands behind the one before, also while the field is
// given its own text back after each key.
TEST_F(DialogTest, AFieldSetToTheTextItHoldsKeepsTheCaret)
{
    HeadlessType("3001");  // the focus starts in the edit, its text selected
    HeadlessKey(VK_RETURN);
    // The field reads 3, 30, 300 and 3001 in turn, and each is written back before the next key. A
    // caret thrown to the front or a new selection would give another number.
    EXPECT_EQ(DialogBoxParam(nullptr, "TestAsk", main, EchoProc, 0), 3001);
}

// The push button with the focus is the one Enter clicks: it has the
// default look, which goes back to the dialog's default button when the
// focus leaves the push buttons. Each move has the backend show the
// buttons and the controls the focus left and reached again.
TEST_F(DialogTest, TheDefaultLookFollowsTheFocusAndTheBackendShowsIt)
{
    // Modeless, so the test keeps control and can move the focus step by step.
    HWND dlg = CreateDialogParam(nullptr, "TestAsk", main, AskProc, 0);
    HWND edit = GetDlgItem(dlg, 101), grid = GetDlgItem(dlg, 102);
    HWND ok = GetDlgItem(dlg, IDOK), cancel = GetDlgItem(dlg, IDCANCEL);
    // A copy of the current backend with one function replaced; the rest goes on working as
    // before.
    PlatformBackend noting = *GetPlatformBackend();
    noting.updateControl = NoteShownAgain;
    const PlatformBackend* before = GetPlatformBackend();
    SetPlatformBackend(&noting);
    struct Step {
        HWND focus;
        int okDefault, cancelDefault;
    } steps[] = {{edit, 1, 0}, {cancel, 0, 1}, {ok, 1, 0}, {grid, 1, 0}};
    HWND last = nullptr;
    for (const Step& step : steps) {
        // Emptied before each move, so a window shown in an earlier step cannot satisfy the checks
        // of this one.
        gShownAgain.clear();
        SetFocus(step.focus);
        EXPECT_EQ(step.okDefault, IsDefaultButton(ok));
        EXPECT_EQ(step.cancelDefault, IsDefaultButton(cancel));
        // The control reached, the one left and both push buttons must be among those shown; on
        // the first step there is none left behind, hence the null check.
        for (HWND shown : {step.focus, last, ok, cancel}) {
            if (shown) {
                EXPECT_NE(std::find(gShownAgain.begin(), gShownAgain.end(), shown), gShownAgain.end());
            }
        }
        last = step.focus;
    }
    // noting is a local, so the old backend must be back before the test returns.
    SetPlatformBackend(before);
    DestroyWindow(dlg);
}

// The desktop putting the keyboard into an edit on its own selects the
// whole text as the dialog keyboard does; a click leaves the caret alone.
TEST_F(DialogTest, EditFocusedByTheDesktopSelectsItsTextUnlessClicked)
{
    int clickedStart = -1, clickedEnd = -1, movedStart = -1, movedEnd = -1;
    HeadlessAnswerWith("TestAsk", [&](HWND dlg) {
        HWND edit = GetDlgItem(dlg, 101);
        SetFocus(GetDlgItem(dlg, 102));
        // An empty selection at 1 stands for the caret a click has placed; it must survive the
        // first call, which reports a click.
        SendMessage(edit, EM_SETSEL, 1, 1);
        PlatformEditFocused(edit, 1);
        GetEditSelection(edit, &clickedStart, &clickedEnd);
        // The focus goes elsewhere first, so the edit gains it anew, this time without a click.
        SetFocus(GetDlgItem(dlg, 102));
        PlatformEditFocused(edit, 0);
        GetEditSelection(edit, &movedStart, &movedEnd);
        EndDialog(dlg, 1);
    });
    Ask(123);
    EXPECT_EQ(1, clickedStart);
    EXPECT_EQ(1, clickedEnd);
    EXPECT_EQ(0, movedStart);
    // The text is "123", so a full selection runs from 0 to 3.
    EXPECT_EQ(3, movedEnd);
}

// A second modal dialog owned by the window the first one disables (the
// level choice over the options sheet): when it ends, the keys go to the
// first dialog, not to its disabled owner; when that ends, to the owner.
TEST_F(DialogTest, KeysGoToTheDialogThatTookOverAfterANestedOneEnds)
{
    HWND outer = nullptr, activeAfterInner = nullptr;
    HeadlessAnswerWith("Test question", [&](HWND dlg) {
        outer = dlg;
        // Queued from inside the first dialog's answer, so it goes to the inner question although
        // both have the same caption.
        HeadlessAnswerWith("Test question", [](HWND inner) { EndDialog(inner, 1); });
        EXPECT_EQ(1, Ask());
        activeAfterInner = GetActiveWindow();
        // Queued after the inner dialog has ended, so it reaches the outer one only if that has
        // the keyboard again; its result is then IDCANCEL.
        HeadlessKey(VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, Ask());
    EXPECT_EQ(outer, activeAfterInner);
    EXPECT_EQ(main, GetActiveWindow());
}

TEST_F(DialogTest, ShiftTabGoesBackAndSkipsDisabledControls)
{
    HeadlessAnswerWith("TestAsk", [](HWND dlg) {
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 101));
        EXPECT_EQ(GetNextDlgTabItem(dlg, GetDlgItem(dlg, IDCANCEL), 0), GetDlgItem(dlg, 101))
            << "the disabled Later button is skipped and the order wraps";
        EXPECT_EQ(GetNextDlgTabItem(dlg, GetDlgItem(dlg, 101), 1), GetDlgItem(dlg, IDCANCEL));
        EndDialog(dlg, 1);
    });
    EXPECT_EQ(Ask(), 1);
}

TEST_F(DialogTest, AClickWhileTheLoopWaitsEndsTheDialogAtOnce)
{
    // The desktop reports the click from inside the wait for input; the
    // loop must end without any further input.
    HeadlessStep([] { PlatformControlClicked(GetDlgItem(GetActiveWindow(), IDCANCEL)); });
    EXPECT_EQ(Ask(), IDCANCEL);
    // A loop that wanted more input after the click would find the script empty and record a
    // failure.
    EXPECT_TRUE(HeadlessFailures().empty());
}

TEST_F(DialogTest, DialogsPaintTheirBackgroundInTheButtonFace)
{
    HeadlessAnswerWith("TestAsk", [](HWND dlg) {
        UpdateWindow(dlg);
        Framebuffer* fb = GetWindowFramebuffer(dlg);
        ASSERT_NE(fb, nullptr);
        COLORREF face = GetSysColor(COLOR_BTNFACE);  // 0x00BBGGRR; pixels are 0x00RRGGBB
        // Swaps red and blue: a COLORREF of 0x00C8D0D4 becomes the pixel 0x00D4D0C8, with green
        // staying in the middle.
        uint32_t want = ((face & 0xFF) << 16) | (face & 0xFF00) | ((face >> 16) & 0xFF);
        // Row 5, column 5: close to the corner and clear of the controls, so just the background
        // is tested.
        EXPECT_EQ(fb->pixels[static_cast<size_t>(fb->width) * 5 + 5], want)
            << "a new framebuffer is black; the class brush erases it";
        EndDialog(dlg, 0);
    });
    Ask();
}

TEST_F(DialogTest, EscapeIsCancel)
{
    HeadlessKey(VK_ESCAPE);
    EXPECT_EQ(Ask(), IDCANCEL);
}

// F1, also with the keyboard in an edit, is the dialog's help: WM_HELP for
// a procedure that takes it, else its Help button.
TEST_F(DialogTest, F1IsTheDialogsHelp)
{
    // Both ways in turn. The focus starts in the edit of TestHelp, so the key has to get past that
    // control.
    for (bool takes : {false, true}) {
        gTakesHelpMessage = takes;
        HeadlessKey(VK_F1);
        EXPECT_EQ(DialogBox(nullptr, "TestHelp", main, HelpProc), takes ? 53 : IDHELP);
    }
}

TEST_F(DialogTest, EnterOnAFocusedButtonClicksThatButton)
{
    HeadlessKey(VK_TAB);
    HeadlessKey(VK_TAB);
    HeadlessKey(VK_TAB);
    HeadlessKey(VK_TAB);  // edit -> grid -> One -> Two -> OK... Cancel is next
    HeadlessKey(VK_TAB);
    HeadlessKey(VK_RETURN);
    // Had Enter gone to the dialog's default button, the result would be 0 * 10 + 0 = 0.
    EXPECT_EQ(Ask(), IDCANCEL);
}

TEST_F(DialogTest, MnemonicsClickTheMarkedControl)
{
    HeadlessKeyDown(VK_MENU);
    HeadlessKey('G');  // Alt+G: the "&Grid" check box
    HeadlessKey('O');  // Alt+O: "&OK Continue"
    HeadlessKeyUp(VK_MENU);
    // Alt stays down for both letters: G checks the grid and O clicks OK, so the result is 4 * 10
    // + 1.
    EXPECT_EQ(Ask(4), 41);
}

TEST_F(DialogTest, RadioButtonsUncheckTheirGroup)
{
    HeadlessAnswerWith("TestAsk", [](HWND dlg) {
        // Checking by code sends no click, so the dialog stays open until 104 is really clicked.
        CheckRadioButton(dlg, 103, 104, 103);
        EXPECT_EQ(IsDlgButtonChecked(dlg, 103), BST_CHECKED);
        HeadlessClickControl(dlg, 104);
    });
    HeadlessStep([] {});
    EXPECT_EQ(Ask(), 77);
}

TEST_F(DialogTest, DisabledButtonsCannotBeClicked)
{
    HeadlessAnswerWith("TestAsk", [](HWND dlg) {
        // The click reports 0 and nothing ends the dialog, so the 3 must come from the EndDialog
        // below.
        EXPECT_EQ(HeadlessClickControl(dlg, 105), 0);
        EndDialog(dlg, 3);
    });
    EXPECT_EQ(Ask(), 3);
}

TEST_F(DialogTest, AQuestionWithoutAnswerFailsWithItsTexts)
{
    // This test wants a failure to be recorded, and says so to the fixture before it happens.
    gExpectHeadlessFailures = true;
    EXPECT_EQ(Ask(), IDCANCEL) << "it ends as the user's Esc would";
    ASSERT_EQ(HeadlessFailures().size(), 1u);
    EXPECT_NE(HeadlessFailures()[0].find("Test question"), std::string::npos);
    EXPECT_NE(HeadlessFailures()[0].find("&Count:"), std::string::npos);
}

TEST_F(DialogTest, MissingTemplatesReturnMinusOne) { EXPECT_EQ(DialogBox(nullptr, "NoSuchDialog", main, AskProc), -1); }

intptr_t EndsAtOnceProc(HWND dlg, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG) {
        EndDialog(dlg, 9);
        return 1;
    }
    return 0;
}

TEST_F(DialogTest, EndDialogDuringInitNeverAsks)
{
    EXPECT_EQ(DialogBox(nullptr, "TestAsk", main, EndsAtOnceProc), 9);
    // No answer was queued, so a loop that had started would have recorded a failure; the dialog
    // has to return straight after WM_INITDIALOG.
    EXPECT_TRUE(HeadlessFailures().empty());
}

// OK opens a message box owned by the dialog, which makes a chain of main, dialog and box. The
// checks around it show that ending the box gives back its own owner and not the one above.
intptr_t NestedProc(HWND dlg, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        HWND owner = GetParent(dlg);
        EXPECT_FALSE(IsWindowEnabled(owner));
        int r = MessageBox(dlg, "Really?", "Nested", MB_YESNO);
        EXPECT_TRUE(IsWindowEnabled(dlg)) << "the box gave its owner back";
        EXPECT_FALSE(IsWindowEnabled(owner)) << "the outer dialog still holds the main window";
        EndDialog(dlg, r);
        return 1;
    }
    return 0;
}

TEST_F(DialogTest, NestedQuestionsDisableTheirOwnOwners)
{
    // The first answer presses OK in the dialog, which opens the box; the second is matched by the
    // box's text.
    HeadlessAnswer("TestAsk", IDOK);
    bool dialogEnabled = true;
    HeadlessAnswerWith("Really?", [&](HWND box) {
        dialogEnabled = IsWindowEnabled(GetParent(box));
        HeadlessClickControl(box, IDNO);
    });
    EXPECT_EQ(DialogBox(nullptr, "TestAsk", main, NestedProc), IDNO);
    EXPECT_FALSE(dialogEnabled);
    EXPECT_TRUE(IsWindowEnabled(main));
}

TEST_F(DialogTest, ModelessDialogsGoThroughIsDialogMessage)
{
    HWND dlg = CreateDialogParam(nullptr, "TestAsk", main, AskProc, 5);
    ASSERT_NE(dlg, nullptr);
    ShowWindow(dlg, SW_SHOW);
    EXPECT_TRUE(IsWindowEnabled(main)) << "a modeless dialog leaves its owner alone";
    SetFocus(GetDlgItem(dlg, 101));
    // End puts the caret behind the "5", so the typed 1 makes "51".
    HeadlessKey(VK_END);
    HeadlessType("1");
    HeadlessKey(VK_RETURN);
    MSG m;
    // Runs while scripted input or queued messages remain. Looking without removing keeps the
    // message for the second PeekMessage, which takes it out.
    while (HeadlessScriptLength() > 0 || PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) {
        if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            continue;
        // The dialog gets the message first; this is what turns Enter into a click on the default
        // button. What it leaves goes the ordinary way.
        if (!IsDialogMessage(dlg, &m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    EXPECT_FALSE(IsWindowVisible(dlg)) << "EndDialog hides a modeless dialog";
    char buf[8];
    // The dialog is hidden but still exists, so its edit can be read until DestroyWindow.
    GetDlgItemText(dlg, 101, buf, sizeof buf);
    EXPECT_STREQ(buf, "51");
    DestroyWindow(dlg);
}

TEST_F(DialogTest, GetDlgItemIntReadsWholeNumbersOnly)
{
    HeadlessAnswerWith("TestAsk", [](HWND dlg) {
        struct Case {
            const char* text;
            int isSigned;
            BOOL ok;
            UINT value;
        } cases[] = {
            {"12", 0, 1, 12},         {" 12 ", 0, 1, 12}, {"-3", 1, 1, static_cast<UINT>(-3)},
            {"-3", 0, 0, 0},          {"12x", 0, 0, 0},   {"", 0, 0, 0},
            {"99999999999", 1, 0, 0},
        };
        for (const Case& c : cases) {
            SetDlgItemText(dlg, 101, c.text);
            // Neither 0 nor 1, so the check below shows that GetDlgItemInt wrote a result.
            BOOL ok = 7;
            // Blanks around the number are accepted, a letter behind it is not. A minus needs the
            // signed reading, and 99999999999 does not fit 32 bits; the value is 0 whenever the
            // reading fails.
            EXPECT_EQ(GetDlgItemInt(dlg, 101, &ok, c.isSigned), c.value) << c.text;
            EXPECT_EQ(ok, c.ok) << c.text;
        }
        EndDialog(dlg, 0);
    });
    Ask();
}

TEST_F(DialogTest, EditLimitsAndCaseStyles)
{
    HWND dlg = CreateDialogParam(nullptr, "TestAsk", main, AskProc, 0);
    HWND edit = GetDlgItem(dlg, 101);
    SetWindowText(edit, "");
    SendMessage(edit, EM_LIMITTEXT, 3, 0);
    // Typed one by one: a, b and c fill the limit of 3, and d, e and f are refused.
    for (char c : std::string("abcdef"))
        SendMessage(edit, WM_CHAR, static_cast<WPARAM>(c), 0);
    char buf[16];
    GetWindowText(edit, buf, sizeof buf);
    EXPECT_STREQ(buf, "abc");
    // Character 8 is Backspace.
    SendMessage(edit, WM_CHAR, 8, 0);
    GetWindowText(edit, buf, sizeof buf);
    EXPECT_STREQ(buf, "ab");
    // From 0 to -1 selects the whole text, so "xyz" replaces "ab" instead of joining it and stays
    // within the limit of 3.
    SendMessage(edit, EM_SETSEL, 0, -1);
    SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("xyz"));
    GetWindowText(edit, buf, sizeof buf);
    EXPECT_STREQ(buf, "xyz");
    DestroyWindow(dlg);
}

// ---- message boxes --------------------------------------------------------------------

TEST_F(DialogTest, MessageBoxAnswersAreScriptedAndLogged)
{
    // A part of the question's text is enough to match it.
    HeadlessAnswer("Save changes", IDNO);
    EXPECT_EQ(MessageBox(main, "Save changes to MAP01?", "Voskmar", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    ASSERT_EQ(HeadlessLog().size(), 1u);
    EXPECT_EQ(HeadlessLog()[0].kind, "message");
    EXPECT_EQ(HeadlessLog()[0].caption, "Voskmar");
    EXPECT_EQ(HeadlessLog()[0].text, "Save changes to MAP01?");
    EXPECT_EQ(HeadlessLog()[0].answer, IDNO);
    EXPECT_TRUE(IsWindowEnabled(main));
}

TEST_F(DialogTest, MessageBoxKeysFollowTheDefaultButton)
{
    struct Case {
        unsigned flags;
        int key;
        int want;
    } cases[] = {
        {MB_OK, VK_RETURN, IDOK},
        {MB_OK, VK_ESCAPE, IDOK},
        {MB_OKCANCEL, VK_ESCAPE, IDCANCEL},
        {MB_YESNO, VK_RETURN, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, VK_RETURN, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, VK_RETURN, IDCANCEL},
        {MB_YESNOCANCEL, VK_ESCAPE, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, VK_SPACE, IDRETRY},
    };
    for (const Case& c : cases) {
        HeadlessKeyDown(c.key);  // the box ends on the press
        EXPECT_EQ(MessageBox(main, "text", "caption", c.flags), c.want) << c.flags << " " << c.key;
        // Nothing may be left in the script: a release queued with the press would stay behind,
        // since the box is already gone, and would reach the next case.
        EXPECT_EQ(HeadlessScriptLength(), 0);
    }
}

TEST_F(DialogTest, EscapeDoesNotCloseAYesNoBox)
{
    HeadlessKey(VK_ESCAPE);
    HeadlessKey('N');  // the "&No" mnemonic
    // A Yes/No box has no Cancel for Escape to choose, so it stays open and the N that follows
    // answers it.
    EXPECT_EQ(MessageBox(main, "Delete?", "Voskmar", MB_YESNO), IDNO);
}

TEST_F(DialogTest, UnansweredMessageBoxFailsWithItsText)
{
    gExpectHeadlessFailures = true;
    EXPECT_EQ(MessageBox(nullptr, "Can't Set TIMER?!", "Error", MB_OK), IDOK);
    // An unanswered box with OK alone ends as IDOK, but Yes/No has no button that stands for
    // giving up, so it returns 0.
    EXPECT_EQ(MessageBox(nullptr, "Clear Clipboard of 12 data", "Voskmar", MB_YESNO), 0);
    ASSERT_EQ(HeadlessFailures().size(), 2u);
    EXPECT_NE(HeadlessFailures()[0].find("Can't Set TIMER?!"), std::string::npos);
    EXPECT_NE(HeadlessFailures()[1].find("Clear Clipboard of 12 data"), std::string::npos);
}

TEST_F(DialogTest, TaskModalBoxWithoutOwnerHoldsEveryWindow)
{
    // Both start true, so the later checks prove that the box really disabled the two windows.
    bool mainEnabled = true, toolEnabled = true;
    HeadlessAnswerWith("FATAL", [&](HWND box) {
        mainEnabled = IsWindowEnabled(main);
        toolEnabled = IsWindowEnabled(tool);
        HeadlessClickControl(box, IDOK);
    });
    EXPECT_EQ(MessageBox(nullptr, "boom", "FATAL ERROR", MB_OK | MB_ICONSTOP | MB_TASKMODAL), IDOK);
    EXPECT_FALSE(mainEnabled);
    EXPECT_FALSE(toolEnabled);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_TRUE(IsWindowEnabled(tool));
}

TEST_F(DialogTest, AnswersAreTakenInOrderOnceEach)
{
    HeadlessAnswer("first", IDYES);
    HeadlessAnswer("", IDNO);
    // "first" does not occur in "the second", so the search goes on to the empty text and uses it
    // up. That leaves the named answer for the next box.
    EXPECT_EQ(MessageBox(main, "the second", "Q", MB_YESNO), IDNO) << "the catch-all matches first here";
    EXPECT_EQ(MessageBox(main, "the first", "Q", MB_YESNO), IDYES);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

// ---- status bar -------------------------------------------------------------------------

TEST_F(DialogTest, StatusBarKeepsPartsAndSticksToTheBottom)
{
    HWND bar = CreateStatusWindow(WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, "", main, 1331);
    ASSERT_NE(bar, nullptr);
    // The right edges of three parts; -1 stands for the bar's own right end.
    int rights[3] = {100, 250, -1};
    EXPECT_EQ(SendMessage(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(rights)), 1);
    SendMessage(bar, SB_SETTEXT, 1, reinterpret_cast<LPARAM>("Grid 64"));
    std::vector<int> edges;
    std::vector<std::string> texts;
    EXPECT_EQ(GetStatusBarParts(bar, &edges, &texts), 3);
    EXPECT_EQ(edges, std::vector<int>({100, 250, -1}));
    EXPECT_EQ(texts[1], "Grid 64");
    // There are parts 0 to 2, so a text for part 5 is refused.
    EXPECT_EQ(SendMessage(bar, SB_SETTEXT, 5, reinterpret_cast<LPARAM>("x")), 0);
    MoveWindow(main, 0, 0, 500, 300, 1);
    // The bar places itself again on WM_SIZE, whatever size the message names: in the 500 by 300
    // window it ends at 300 and is STATUSBAR_HEIGHT high.
    SendMessage(bar, WM_SIZE, 0, 0);
    RECT r;
    GetWindowPlace(bar, &r);
    EXPECT_EQ(r.bottom, 300);
    EXPECT_EQ(r.top, 300 - STATUSBAR_HEIGHT);
    EXPECT_EQ(r.right, 500);
}

}  // namespace

TEST_F(DialogTest, AListThatWantsItsKeysAsksItsDialogFirst)
{
    gKeyListLog.clear();
    HeadlessKey(VK_DOWN);    // left to the list: item 0
    HeadlessKey(VK_DOWN);    // item 1
    HeadlessKey(VK_DELETE);  // the dialog's, on item 1
    HeadlessKey(VK_END);     // the dialog names item 1 (not the last)
    HeadlessKey(VK_ESCAPE);
    // Had the list handled End itself, it would have gone to D and the dialog would return 3; the
    // 1 shows that the procedure's answer was used.
    EXPECT_EQ(DialogBoxParam(nullptr, "TestKeyList", main, KeyListProc, 0), 1);
    EXPECT_EQ(gKeyListLog, "delete@1 ");
}
