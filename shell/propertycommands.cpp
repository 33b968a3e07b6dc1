// propertycommands.cpp - the commands that open the property editors.
#include "shell/propertycommands.h"

#include "common/controlsettings.h"
#include "objedit/objedit.h"

// Routes menu commands to the editors: id 457 edits the current object, other ids the mode's
// objects; the side commands act only in edit mode 2, with 472 opening side 1.
void EditObjectCommand(HWND window, int id)
{
    if (id == 457)
        EditCurrentObject(window);
    else
        EditObjectsOfMode(window);
}

void LineDefSideCommand(HWND window, int id)
{
    if (gEditMode != 2)
        return;
    if (id == 472)
        EditLineDefDialog(window, 1, FIELD_SIDE1_TAB, 0);
    else
        EditLineDefDialog(window, 2, FIELD_SIDE2_TAB, 0);
}
