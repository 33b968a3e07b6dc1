// toolcommands.h - the dispatcher's handlers of the map tools: LineDraw
// (407) and its restart (424), the same-tag mode (471) and the arc (426,
// 474, 521).
#pragma once
#include "platform/window.h"

void LineDrawCommand(HWND window, int id);
// 422-425, 430 (Ctrl+R, Ctrl+P, Ctrl+D, Ctrl+A, slopes): the map painted
// afresh, then the tool's own command.
void RestartToolCommand(HWND window, int id);
void SameTagCommand(HWND window, int id);
void ArcCommand(HWND window, int id);
// 405, 406: the rectangle and polygon tools (direct, no dialog).
void ShapeToolCommand(HWND window, int id);
// 770-779: a prefab rectangle, polygon, stair, door or slope shape after
// its dialog.
void PrefabShapeCommand(HWND window, int id);
// 408: the stair tool (direct, after "Stair Type").
void StairToolCommand(HWND window, int id);
// 431: the slope tool (direct): arches, pipes, tunnels, domes and pits.
void SlopeToolCommand(HWND window, int id);
