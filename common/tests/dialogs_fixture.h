// dialogs_fixture.h - the shared dialogs' tests: the message window's class
// registered, the hooks and remembered values cleared, and a way to read
// what a message window says.
#pragma once
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "common/dialoghooks.h"
#include "common/inputdialogs.h"
#include "common/openpreview.h"
#include "common/tests/common_fixture.h"
#include "common/msgdialog.h"

// What one message window showed.
struct ShownMessage {
    std::string title;
    uint16_t kind = 0;
    std::vector<std::string> lines;
};

class DialogTest : public CommonTest {
protected:
    void SetUp() override
    {
        CommonTest::SetUp();
        RegisterMessageWindowClass(GetProgramInstance());
        gDialogHooks = DialogHooks{};
        ResetInputDialogMemory();
        ResetOpenPreviewState();
    }
    void TearDown() override
    {
        EXPECT_EQ(0, HeadlessUnusedAnswers());
        CommonTest::TearDown();
    }
    // Answers the next message window with result, keeping what it showed.
    void ExpectMessage(ShownMessage* out, int result = 1)
    {
        HeadlessAnswerWith("VoskHelp", [out, result](HWND dlg) {
            auto* p = reinterpret_cast<MessageWindowParams*>(GetWindowLongPtr(dlg, DWLP_USER));
            if (p && out) {
                out->title = p->caption;
                out->kind = p->kind;
                for (int i = 0; i < p->lineCount; i++)
                    out->lines.push_back(p->lines[i].text);
            }
            EndDialog(dlg, result);
        });
    }
    // The text of control id of dlg.
    static std::string Text(HWND dlg, int id)
    {
        char buf[300];
        GetDlgItemText(dlg, id, buf, sizeof buf);
        return buf;
    }
};
