// editshared.cpp - pieces the editors' dialogs share.
#include "objedit/editshared.h"

#include <cstring>

#include "common/controlsettings.h"
#include "common/msgdialog.h"
#include "core/lumps.h"
#include "objedit/objedithooks.h"
#include "platform/resources.h"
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

int TrackPlacedPopup(HWND owner, HMENU popup, UINT flags, int x, int y, int pointerDx, int position)
{
    PopupMenuMetrics m = gObjEditHooks.popupMetrics
                             ? gObjEditHooks.popupMetrics()
                             : PopupMenuMetrics{GetSystemMetrics(SM_CYMENUSIZE), 10, GetSystemMetrics(SM_CXEDGE),
                                                GetSystemMetrics(SM_CYSCREEN), GetSystemMetrics(SM_CXSCREEN)};
    int height = 2 * m.edgeWidth, above = 0;
    for (int i = 0, n = GetMenuItemCount(popup); i < n; i++) {
        if (i == position)
            above = height - m.edgeWidth;
        bool separator = GetMenuState(popup, (UINT)i, MF_BYPOSITION) & MF_SEPARATOR;
        height += separator ? m.separatorHeight : m.entryHeight;
    }
    if (y + height >= m.screenHeight)
        y = m.screenHeight - height;
    if (y < 0)
        y = 0;
    if (x < 0)
        x = 0;
    if (position >= 0)
        SetCursorPos(x + pointerDx, y + m.edgeWidth + above + m.entryHeight / 2);
    return TrackPopupMenu(popup, flags, x, y, 0, owner, nullptr);
}
