// objedit_fixture.cpp - the property editors' test set-up.
#include "objedit_fixture.h"

#include <gtest/gtest.h>

#include "common/appstate.h"
#include "common/gdires.h"
#include "common/inputdialogs.h"
#include "common/viewstate.h"
#include "core/undo.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/headless.h"

void ResetObjEditForTest()
{
    ResetEditToolsForTest();
    ResetInputDialogMemory();
    ClearUndoStack();
    gCurrentObject = -1;
    gEditorState = 0;
}

void MarkLevelOpen()
{
    static HPALETTE palette;
    if (!palette) {
        LOGPALETTE lp{};
        lp.palVersion = 0x300;
        lp.palNumEntries = 1;
        palette = CreatePalette(&lp);
    }
    gMapPalette = palette;
    gEditorState = 1;
}

void AnswerArgs(const std::vector<int>& values, std::vector<std::string>* captions, std::string* title)
{
    HeadlessAnswerWith("EditHexenArgs", [values, captions, title](HWND dlg) {
        char text[128];
        if (captions)
            for (int i = 0; i < 5; i++) {
                GetDlgItemText(dlg, 1168 + i, text, sizeof text);
                captions->push_back(text);
            }
        if (title) {
            GetDlgItemText(dlg, 169, text, sizeof text);
            *title = text;
        }
        for (size_t i = 0; i < values.size(); i++)
            HeadlessSetEditText(dlg, 1248 + (int)i, std::to_string(values[i]).c_str());
        HeadlessClickControl(dlg, IDOK);
    });
}
