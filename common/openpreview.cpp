// openpreview.cpp - the preview state shared by the open dialogs.
#include <cstring>

#include "common/openpreview.h"

#include "common/dlgutils.h"
#include "platform/window.h"

char gPreviewPath[260];
int32_t gPreviewKind = 0;
int32_t gPreviewLumpKind = 0;
char gPreviewWadPath[260];
uint16_t gPreviewEnabled = 1;
uint32_t gPreviewShowsLevel = 0;
uint32_t gClipboardViewMode = 0;
char gPickedLevelName[8];
uint16_t gPickedLevelFormat = 0;
OpenPreviewHooks gOpenPreview = {nullptr, nullptr};

void ResetOpenPreviewState()
{
    gPreviewPath[0] = gPreviewWadPath[0] = 0;
    gPreviewKind = gPreviewLumpKind = 0;
    gPreviewEnabled = 1;
    gPreviewShowsLevel = 0;
    gClipboardViewMode = 0;
    memset(gPickedLevelName, 0, sizeof gPickedLevelName);
    gPickedLevelFormat = 0;
}

LRESULT PreviewClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONUP: PostPreviewClick(); return 0;
    case WM_LBUTTONDBLCLK: PostPreviewOk(); return 0;
    case WM_RBUTTONUP: PostPreviewCancel(); return 0;
    }
    // WAITS-FOR: the level and lump preview of the open dialogs
    // The pane's picture (a level thumbnail, a picture, a lump) is painted
    // here; meanwhile the pane stays empty.
    return DefWindowProc(window, message, wParam, lParam);
}
