// editshared.cpp - pieces the editors' dialogs share.
#include "objedit/editshared.h"

#include <cstring>

#include "common/controlsettings.h"
#include "common/messages.h"
#include "platform/window.h"

void PutCursorBack(POINT p)
{
    if (gEditorSettings.restoreCursor)
        SetCursorPos(p.x, p.y);
}

void ReportArgumentRange(HWND owner)
{
    MessageWindow(owner, MSGW_ERROR, "Number Size Error", "You have entered an invalid number", "",
                  "Argument values are from 0 to 255", (const char*)nullptr);
}

std::string NameText(const char* field)
{
    return std::string(field, strnlen(field, 8));
}
