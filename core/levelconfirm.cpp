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
    // Nothing of the level is unsaved: only its node build is missing.
    if (OnlyNodesDue(&gLevel))
        return ConfirmYesNoCancel(owner, "The level has no nodes that fit it: the game cannot play it until they are "
                                         "built.\n\nSave it with a node build now?");
    return ConfirmYesNoCancel(owner, "File has been modified. Save Changes?");
}
