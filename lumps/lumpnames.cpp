// lumpnames.cpp - the typed-name search of the lump tools' list boxes.
#include "lumps/lumpnames.h"

#include <cstdio>
#include <cstring>

#include "common/utils_window.h"
#include "platform/dialog.h"
#include "platform/window.h"

int SelectListBoxName(int noCopy, HWND edit, HWND list, HWND window, int32_t* index, char* buffer, char* out)
{
    if (edit)
        GetWindowTextTrimmed(edit, buffer, 9);
    // The exact search runs first, so typing DOOR selects DOOR even when DOOR1 would be met sooner
    // as a prefix. Both searches ignore case.
    LRESULT found = SendMessage(list, LB_FINDSTRINGEXACT, 0, (LPARAM)buffer);
    if (found != LB_ERR) {
        *index = (int32_t)found;
        // Eight bytes leave no room for a terminator, so a full-length name arrives in out
        // unterminated.
        memcpy(out, buffer, 8);
        SendMessage(list, LB_SETCARETINDEX, (WPARAM)found, 0);
        if (window)
            InvalidateRect(window, nullptr, 1);
        return 1;
    }
    found = SendMessage(list, LB_FINDSTRING, 0, (LPARAM)buffer);
    if (found == LB_ERR)
        return 0;
    *index = (int32_t)found;
    SendMessage(list, LB_SETCARETINDEX, (WPARAM)found, 0);
    // The index and caret have already moved here, although the result is 0.
    if (noCopy)
        return 0;
    char item[260] = "";
    // The length excludes the terminator, hence the strict comparison; longer items leave the name
    // empty.
    if (SendMessage(list, LB_GETTEXTLEN, (WPARAM)found, 0) < (LRESULT)sizeof item)
        SendMessage(list, LB_GETTEXT, (WPARAM)found, (LPARAM)item);
    snprintf(buffer, 9, "%s", item);
    memcpy(out, buffer, 8);
    if (window)
        InvalidateRect(window, nullptr, 1);
    return 0xFFFF;
}
