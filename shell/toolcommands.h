// toolcommands.h - the dispatcher's handlers of the map tools: LineDraw
// (407) and its restart (424), the same-tag mode (471) and the arc (426,
// 474, 521).
#pragma once
#include "platform/window.h"

void LineDrawCommand(HWND window, int id);
void RestartLineDrawCommand(HWND window, int id);
void SameTagCommand(HWND window, int id);
void ArcCommand(HWND window, int id);
