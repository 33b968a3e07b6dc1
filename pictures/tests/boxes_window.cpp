// boxes_window.cpp - the picture boxes test window.
#include "boxes_window.h"

#include "pictures/picboxes.h"
#include "common/gdires.h"

void PaintPictureBoxes(HWND window, HDC dc)
{
    RECT all{0, 0, kBoxesWidth, kBoxesHeight};
    FillRect(dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
    HPALETTE old = SelectPalette(dc, gMapPalette, 0);
    RealizePalette(dc);
    // A wall texture with sidedef offsets, wrapped around both edges.
    DrawWallTexture(window, dc, 8, 8, 135, 135, 40, 20, "BIGDOOR2", 1, 0, "+ ", 62);
    DrawWallTexture(window, dc, 8, 160, 135, 287, 0, 0, "STARTAN3", 1, 0, nullptr, 62);
    // Thumbnails of the info panel: a texture, "-" and an unknown name.
    DrawTextureThumbnail(window, dc, 150, 8, 64, "COMPBLUE", "Upper");
    DrawTextureThumbnail(window, dc, 230, 8, 64, "-", "Lower");
    DrawTextureThumbnail(window, dc, 310, 8, 64, "NOSUCHTX", "Middle");
    // A flat and a picture by name.
    DrawTextureOrFlatPreview(window, dc, 150, 100, 278, 228, "FLOOR4_8", "Floor", nullptr, 0);
    DrawPictureByName(window, dc, 290, 100, 418, 228, "TROOA1", 1, 62, 4);
    // The bad-picture placeholder.
    DrawImageInRect(window, dc, 0x8011, "BADIMAGE", 6, 248, 438, 352, 542);
    DrawTextureOrFlatPreview(window, dc, 430, 100, 558, 228, "CEIL3_5", "Ceiling", nullptr, 0);
    SelectPalette(dc, old, 0);
}

namespace {

LRESULT BoxesProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        PaintPictureBoxes(hwnd, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterBoxesWindowClass()
{
    WNDCLASS wc;
    wc.lpfnWndProc = BoxesProc;
    wc.lpszClassName = "PictureBoxesTest";
    RegisterClass(&wc);
}
