// listwindows.cpp - clearing and closing all result-list windows.
#include "checks/errorlist.h"
#include "checks/listwindows.h"

// Handles the table of list windows as a whole. Clearing drops the pointers without freeing them,
// so it must not run while a list still owns its lines.
void ClearListWindows()
{
    for (ListWindowRecord& r : gListWindows) {
        r.lineStorage = nullptr;
        r.lines = nullptr;
        r.window = nullptr;
    }
    gListWindowCount = 0;
}

void DestroyListWindows()
{
    for (ListWindowRecord& r : gListWindows)
        if (r.window) {
            HWND window = r.window;
            // Cleared first, so IsListWindow no longer matches a window that is being destroyed.
            r.window = nullptr;
            if (IsWindow(window))
                DestroyWindow(window);
        }
    gListWindowCount = 0;
}

int IsListWindow(HWND window)
{
    if (!window)
        return 0;
    for (const ListWindowRecord& r : gListWindows)
        if (r.window == window)
            return 1;
    return 0;
}
