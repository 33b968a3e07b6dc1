// openpreview.cpp - the preview state shared by the open dialogs.
#include <cstring>

#include "common/openpreview.h"


// Holds the open dialogs' preview state in globals and returns it to its starting values on
// request, leaving the hook points in place.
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
    // Cleared whole, because the name is NUL-padded and may fill all 8 bytes.
    memset(gPickedLevelName, 0, sizeof gPickedLevelName);
    gPickedLevelFormat = 0;
}
