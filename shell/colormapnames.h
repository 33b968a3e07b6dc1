// colormapnames.h - "ChooseCOLORMAP": the project's COLORMAP names, each
// a texture name that stands for a colour map, with the colour the map
// shows for it. Names collected from the loaded files are kept as they are.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// "ChooseCOLORMAP": the project's COLORMAP name table. Always ends with 1.
intptr_t ChooseCOLORMAPDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
