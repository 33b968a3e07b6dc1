// levelconfirm.cpp - the questions before the level's changes are lost.
#include "core/levelconfirm.h"

#include "core/levelsave.h"
#include "core/wad.h"
#include "platform/dialog.h"
#include "common/messages.h"

namespace {

const char* const kNoNodes = "The level has no nodes that fit it: the game cannot play it until they are built.";

}  // namespace

int ConfirmDiscardChanges(HWND owner, const char* action)
{
    // Every edit raises the change counter. The node counter alone marks
    // only the nodes due (OnlyNodesDue): the file holds the level, and
    // reading it again marks them due again, so going on loses nothing.
    if (gLevel.changes == 0)
        return 1;
    if (action)
        return ConfirmYesNo(owner, " You have unsaved Changes.  Continue with %s?", action);
    return ConfirmYesNo(owner, " You have unsaved Changes. Continue ?");
}

int AskSaveChanges(HWND owner)
{
    if (gLevel.changes == 0 && gLevel.geometryChanges == 0)
        return 1;
    // Nothing of the level is unsaved: only its node build is missing, which
    // is worth a question only where the save would make it.
    if (OnlyNodesDue(&gLevel)) {
        if (!SaveBuildsNodes(&gLevel))
            return 1;
        return ConfirmYesNoCancel(owner, "%s\n\nSave it with a node build now?", kNoNodes);
    }
    return ConfirmYesNoCancel(owner, "File has been modified. Save Changes?");
}

int ConfirmTestRun(HWND owner)
{
    if (gLevel.changes == 0 && gLevel.geometryChanges == 0)
        return 1;
    if (OnlyNodesDue(&gLevel))
        return ConfirmYesNo(owner, "%s\n\nTest it anyway?", kNoNodes);
    return ConfirmYesNo(owner, "!! Warning !! Save this LEVEL first !!\n\n      You will LOSE ALL CHANGES\n\n"
                               "             Continue?");
}
