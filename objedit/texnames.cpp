// texnames.cpp - the list-box name lookup and the wall-texture names.
#include "objedit/texnames.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/controlproject.h"
#include "common/utils_window.h"
#include "core/iwad.h"
#include "platform/dialog.h"
#include "platform/window.h"

// Looks for an entry equal to the name first and for one that merely begins with it second, so a
// typed "DOOR1" picks "DOOR1" even if "DOOR10" stands earlier in the list.
int ListBoxSelectByName(int prefixOnly, HWND edit, HWND list, HWND preview, int* selection, char* typedName,
                        char* currentName)
{
    if (edit)
        GetWindowTextTrimmed(edit, typedName, 9);
    int found = (int)SendMessage(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)typedName);
    if (found != LB_ERR) {
        *selection = found;
        snprintf(currentName, 9, "%s", typedName);
        SendMessage(list, LB_SETCURSEL, found, 0);
        if (preview)
            InvalidateRect(preview, nullptr, 0);
        return 1;
    }
    found = (int)SendMessage(list, LB_FINDSTRING, (WPARAM)-1, (LPARAM)typedName);
    if (found == LB_ERR)
        return 0;
    *selection = found;
    SendMessage(list, LB_SETCURSEL, found, 0);
    // The list selection has moved to the candidate, but both names stay as they were, so
    // half-typed text is not completed.
    if (prefixOnly)
        return 0;
    // LB_GETTEXT takes no buffer size, so the entry lands in a roomier buffer and is cut to 8
    // characters below.
    char full[64] = {};
    SendMessage(list, LB_GETTEXT, found, (LPARAM)full);
    snprintf(typedName, 9, "%s", full);
    snprintf(currentName, 9, "%s", full);
    if (preview)
        InvalidateRect(preview, nullptr, 0);
    return -1;
}
