// levelconfirm.cpp - the two questions before the level's changes are lost.
#include "core/wad.h"
#include "core/levelconfirm.h"
#include "platform/dialog.h"
#include "common/messages.h"

int ConfirmDiscardChanges(HWND owner, const char* action)
{
    // Geometry-only edits (pasting, drawing tools) count as well.
    if (gLevel.changes == 0 && gLevel.geometryChanges == 0)
        return 1;
    if (action)
        return ConfirmYesNo(owner, " You have unsaved Changes.  Continue with %s?", action);
    return ConfirmYesNo(owner, " You have unsaved Changes. Continue ?");
}

int AskSaveChanges(HWND owner)
{
    if (gLevel.changes == 0 && gLevel.geometryChanges == 0)
        return 1;
    return ConfirmYesNoCancel(owner, "File has been modified. Save Changes?");
}
