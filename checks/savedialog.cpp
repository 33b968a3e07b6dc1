// savedialog.cpp - the "Save" dialog.
#include "checks/savedialog.h"

#include <unistd.h>

#include <string>

#include "checks/usertools.h"
#include "core/coresettings.h"
#include "platform/dialog.h"
#include "common/dialoghooks.h"
#include "common/msgdialog.h"

namespace {

// Carries the save options between a SaveDialogParams block and the controls of a modal dialog.
// ShowSaveDialog hands the block over as the creation parameter, WM_INITDIALOG keeps its pointer
// in DWLP_USER, and later messages fetch it from there. Only OK writes the controls back into the
// block. The custom node builder's command is not part of the block: it lives in gProject, under
// the index below.
constexpr int TOOL_NODE_BUILDER = 8;

void CheckBox(HWND dlg, int id, int on) { CheckDlgButton(dlg, id, on ? BST_CHECKED : BST_UNCHECKED); }

int Checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }

void ShowCustomCommand(HWND dlg)
{
    std::string command =
        std::string(gProject.toolProgram[TOOL_NODE_BUILDER]) + " " + gProject.toolParameters[TOOL_NODE_BUILDER];
    SetDlgItemText(dlg, IDC_SAVE_CUSTOM_COMMAND, command.c_str());
}

void InitSaveDialog(HWND dlg, SaveDialogParams* p)
{
    SetWindowLongPtr(dlg, DWLP_USER, (intptr_t)p);
    CheckBox(dlg, IDC_SAVE_REBUILD, p->rebuildNodes);
    CheckBox(dlg, IDC_SAVE_ZERO_NODES, p->zeroNodes);
    CheckBox(dlg, IDC_SAVE_ZERO_REJECT, p->zeroReject);
    CheckBox(dlg, IDC_SAVE_ZERO_BLOCKMAP, p->zeroBlockmap);
    CheckBox(dlg, IDC_SAVE_GROUP, p->groupSave);
    CheckBox(dlg, IDC_SAVE_CLEANUP, p->unusedCleanup);
    CheckBox(dlg, IDC_SAVE_SHOW_BUILD, p->showNodeBuild);
    // Shown unticked while the build itself is shown, even if seeResults is set; OK then stores 0
    // unless the user ticks it.
    CheckBox(dlg, IDC_SAVE_SEE_RESULTS, !p->showNodeBuild && p->seeResults);
    CheckBox(dlg, IDC_SAVE_CUSTOM, p->useCustomNodeBuilder);
    ShowCustomCommand(dlg);
    // The first match wins, so copyReject hides the other settings. A spacing other than 0 or 1
    // shows as 33.
    int radio = p->copyReject           ? IDC_SAVE_COPY_REJECT
                : p->allAttacks         ? IDC_SAVE_ALL_ATTACKS
                : p->attackSpacing == 0 ? IDC_SAVE_NO_ATTACKS
                : p->attackSpacing == 1 ? IDC_SAVE_50_ATTACKS
                                        : IDC_SAVE_33_ATTACKS;
    // Clears every button between the two ids, so the five radio ids must be consecutive, with
    // these two at the ends.
    CheckRadioButton(dlg, IDC_SAVE_COPY_REJECT, IDC_SAVE_33_ATTACKS, radio);
    SetDlgItemText(dlg, IDC_SAVE_FILE, p->target ? p->target : "");
}

// OK: the block takes the dialog's choices; 0 keeps the dialog open.
int ReadSaveDialog(HWND dlg, SaveDialogParams* p)
{
    p->rebuildNodes = (uint16_t)Checked(dlg, IDC_SAVE_REBUILD);
    p->showNodeBuild = (uint16_t)Checked(dlg, IDC_SAVE_SHOW_BUILD);
    p->seeResults = (uint16_t)Checked(dlg, IDC_SAVE_SEE_RESULTS);
    p->groupSave = (uint16_t)Checked(dlg, IDC_SAVE_GROUP);
    p->copyReject = p->allAttacks = 0;
    p->attackSpacing = 0;
    p->fillByte = 0;
    if (Checked(dlg, IDC_SAVE_COPY_REJECT)) {
        p->copyReject = 1;
    } else if (Checked(dlg, IDC_SAVE_ALL_ATTACKS)) {
        p->allAttacks = 1;
    } else {
        // Fill byte 255 goes with the three spacing choices, 0 with the other two. Ticking 33
        // stores spacing 2, which InitSaveDialog shows as 33 again.
        p->fillByte = 255;
        p->attackSpacing = Checked(dlg, IDC_SAVE_50_ATTACKS) ? 1 : Checked(dlg, IDC_SAVE_33_ATTACKS) ? 2 : 0;
    }
    p->zeroNodes = (uint16_t)Checked(dlg, IDC_SAVE_ZERO_NODES);
    p->zeroReject = (uint16_t)Checked(dlg, IDC_SAVE_ZERO_REJECT);
    p->zeroBlockmap = (uint16_t)Checked(dlg, IDC_SAVE_ZERO_BLOCKMAP);
    p->unusedCleanup = (uint16_t)Checked(dlg, IDC_SAVE_CLEANUP);
    p->useCustomNodeBuilder = (uint16_t)Checked(dlg, IDC_SAVE_CUSTOM);
    const char* program = gProject.toolProgram[TOOL_NODE_BUILDER];
    // Tested only when the custom builder is ticked. The file must exist and be readable; whether
    // it can be run is not tested.
    if (p->useCustomNodeBuilder && (!program[0] || access(program, R_OK) != 0)) {
        MessageWindow(dlg, 0x2000, "NodeBuilder Error", "Please correct the Nodebuilder Path:", "", program,
                      (const char*)nullptr);
        return 0;
    }
    return 1;
}

}  // namespace

intptr_t SaveDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    SaveDialogParams* p = (SaveDialogParams*)GetWindowLongPtr(dlg, DWLP_USER);
    switch (message) {
    case WM_INITDIALOG: InitSaveDialog(dlg, (SaveDialogParams*)lParam); return 1;
    case WM_RBUTTONUP: EndDialog(dlg, 0); return 1;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            if (ReadSaveDialog(dlg, p))
                EndDialog(dlg, 1);
            return 1;
        case IDCANCEL: EndDialog(dlg, 0); return 1;
        case IDC_SAVE_SELECT_BUILDER:
            // Both index names must mean the same tool, or the text refreshed here would belong to
            // another one.
            ConfigureUserTool(dlg, kNodeBuilderToolIndex);
            ShowCustomCommand(dlg);
            return 1;
        case IDHELP:
            if (gDialogHooks.showHelpTopic)
                gDialogHooks.showHelpTopic("Node Building");
            return 1;
        }
        return 0;
    }
    return 0;
}

int ShowSaveDialog(HWND owner, SaveDialogParams* params)
{
    // Cancel, a right click and a dialog that could not be created all give 0.
    return DialogBoxParam(GetProgramInstance(), "Save", owner, SaveDlgProc, (LPARAM)params) == 1;
}
