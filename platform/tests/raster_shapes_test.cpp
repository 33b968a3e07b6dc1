// Exact pixels of lines and shapes, exclusive-or drawing and clipping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/gdi.h"

namespace {

// Checks drawing calls pixel by pixel on small canvases, mostly filled with one paper colour. A
// test selects pens and brushes into a canvas's context, draws, and then either compares single
// pixels or turns the picture into rows of text with Sketch and matches them against Rows. Larger
// scenes are checked by a property instead, such as symmetry, restoration by a second exclusive-or
// pass, or an untouched area outside the clip rectangle. Objects a test creates are taken out of
// the context before they are deleted, because deletion is refused while they are selected.
const uint32_t kPaper = 0x808080;  // framebuffer pixels are 0x00RRGGBB

struct Canvas {
    Framebuffer fb;
    HDC dc = nullptr;
    // The context is made from the address of fb and the destructor deletes it, so a Canvas must
    // not be copied.
    Canvas(int w, int h, uint32_t fill = kPaper)
    {
        ResizeFramebuffer(fb, w, h);
        std::fill(fb.pixels.begin(), fb.pixels.end(), fill);
        dc = CreateFramebufferDC(&fb);
    }
    ~Canvas() { DeleteDC(dc); }
    uint32_t at(int x, int y) const { return fb.pixels[static_cast<size_t>(y) * fb.width + x]; }
    // The picture as rows of 'X' (not paper) and '.' (paper).
    std::string Sketch() const
    {
        // Anything drawn in exactly the paper colour looks undrawn here, so shapes need another
        // colour.
        std::string out;
        for (int y = 0; y < fb.height; y++) {
            for (int x = 0; x < fb.width; x++)
                out += at(x, y) == kPaper ? '.' : 'X';
            out += '\n';
        }
        return out;
    }
};

// Ends each row with a newline, the last one too, to match the text Sketch returns.
std::string Rows(std::initializer_list<const char*> rows)
{
    std::string out;
    for (const char* r : rows) {
        out += r;
        out += '\n';
    }
    return out;
}

TEST(RasterLines, LeaveOutTheLastPointAndRoundHalvesForward)
{
    struct Case {
        int x0, y0, x1, y1;
        std::string expected;
    };
    // In the shallow line the row is 3 * i / 8 rounded: i = 3 gives 1.125 and stays in row 1, i =
    // 4 gives 1.5 and goes to row 2, i = 7 gives 2.625 and goes to row 3. The upward line starts
    // at its first point and stops short of row 0. A line of no length draws nothing.
    const Case cases[] = {
        {0, 0, 5, 0, Rows({"XXXXX...", "........", "........", "........"})},
        {7, 3, 7, 0, Rows({"........", ".......X", ".......X", ".......X"})},
        {0, 0, 4, 4, Rows({"X.......", ".X......", "..X.....", "...X...."})},
        // A shallow line: the minor step falls where the exact line crosses
        // a half pixel; the exact halves (i = 4) round forward.
        {0, 0, 8, 3, Rows({"XX......", "..XX....", "....XXX.", ".......X"})},
        {3, 2, 3, 2, Rows({"........", "........", "........", "........"})},
    };
    for (const Case& c : cases) {
        Canvas cv(8, 4);
        SelectObject(cv.dc, GetStockObject(BLACK_PEN));
        MoveToEx(cv.dc, c.x0, c.y0, nullptr);
        LineTo(cv.dc, c.x1, c.y1);
        EXPECT_EQ(cv.Sketch(), c.expected) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
        POINT p;
        // The position moves to the end point although that pixel is not drawn, so a following
        // LineTo begins there and does not draw a joint twice.
        GetCurrentPositionEx(cv.dc, &p);
        EXPECT_EQ(p.x, c.x1);
        EXPECT_EQ(p.y, c.y1);
    }
}

TEST(RasterLines, FarEndpointsAreClippedWithoutChangingTheLine)
{
    // A line from far outside draws the same pixels inside as a line that
    // starts on the canvas and keeps the same slope.
    Canvas far(16, 16), near(16, 16);
    // The line passes through (0, 0) at the same slope as the near one, so inside the canvas both
    // must cover the diagonal from 0 to 15.
    MoveToEx(far.dc, -1000000, -1000000, nullptr);
    LineTo(far.dc, 1000000, 1000000);
    MoveToEx(near.dc, 0, 0, nullptr);
    LineTo(near.dc, 16, 16);
    EXPECT_EQ(far.Sketch(), near.Sketch());
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(far.at(i, i), 0u);
}

TEST(RasterShapes, RectangleOutlineAndFill)
{
    Canvas cv(7, 6);
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    SelectObject(cv.dc, white);
    // The right and bottom edges are exclusive: the outline runs over columns 1 to 5 and rows 1 to
    // 4.
    Rectangle(cv.dc, 1, 1, 6, 5);
    EXPECT_EQ(cv.Sketch(), Rows({".......", ".XXXXX.", ".XXXXX.", ".XXXXX.", ".XXXXX.", "......."}));
    EXPECT_EQ(cv.at(1, 1), 0x000000u);
    EXPECT_EQ(cv.at(5, 4), 0x000000u);
    EXPECT_EQ(cv.at(2, 2), 0xFFFFFFu);
    EXPECT_EQ(cv.at(4, 3), 0xFFFFFFu);
    EXPECT_EQ(cv.at(1, 3), 0x000000u);

    // Without a pen the filled area is one pixel smaller.
    Canvas np(7, 6);
    SelectObject(np.dc, GetStockObject(NULL_PEN));
    SelectObject(np.dc, white);
    Rectangle(np.dc, 1, 1, 6, 5);
    // Only columns 1 to 4 and rows 1 to 3 are filled; the last column and row, which the pen would
    // have drawn, stay paper.
    EXPECT_EQ(np.Sketch(), Rows({".......", ".XXXX..", ".XXXX..", ".XXXX..", ".......", "......."}));
}

TEST(RasterShapes, FillRectIgnoresTheMixModeAndEmptyRects)
{
    Canvas cv(4, 3);
    // If the mix mode applied, red on paper would give 0x7F8080 instead of plain red.
    SetROP2(cv.dc, R2_XORPEN);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT r{1, 0, 3, 2};
    FillRect(cv.dc, &r, red);
    EXPECT_EQ(cv.at(1, 0), 0xFF0000u);
    EXPECT_EQ(cv.at(2, 1), 0xFF0000u);
    EXPECT_EQ(cv.at(3, 0), kPaper);
    // Left is greater than right, so the rectangle counts as empty and its edges are not swapped;
    // otherwise (1, 0) would turn black.
    RECT backwards{3, 0, 1, 2};
    FillRect(cv.dc, &backwards, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(cv.at(1, 0), 0xFF0000u);
    // A system colour passes as a brush.
    RECT all{0, 0, 4, 3};
    // The added 1 keeps system colour 0 from looking like a null brush.
    FillRect(cv.dc, &all, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1)));
    EXPECT_EQ(cv.at(0, 0), 0xFFFFFFu);
    DeleteObject(red);
}

TEST(RasterShapes, EllipseIsSymmetricAndInsideItsBox)
{
    Canvas cv(13, 11);
    SelectObject(cv.dc, GetStockObject(BLACK_BRUSH));
    // The box covers columns 2 to 10 and rows 1 to 9, so its centre is (6, 5). On a canvas of 13
    // by 11 the mirrored points 12 - x and 10 - y always stay inside the picture.
    Ellipse(cv.dc, 2, 1, 11, 10);
    const std::string sketch = cv.Sketch();
    for (int y = 0; y < 11; y++)
        for (int x = 0; x < 13; x++) {
            bool set = cv.at(x, y) != kPaper;
            if (x < 2 || x >= 11 || y < 1 || y >= 10) {
                EXPECT_FALSE(set) << x << "," << y << "\n" << sketch;
            }
            EXPECT_EQ(set, cv.at(12 - x, y) != kPaper) << x << "," << y;  // mirror in x about 6
            EXPECT_EQ(set, cv.at(x, 10 - y) != kPaper) << x << "," << y;  // mirror in y about 5
        }
    // The box's middle row and column reach its edges.
    EXPECT_NE(cv.at(2, 5), kPaper);
    EXPECT_NE(cv.at(10, 5), kPaper);
    EXPECT_NE(cv.at(6, 1), kPaper);
    EXPECT_NE(cv.at(6, 9), kPaper);
    EXPECT_EQ(cv.at(2, 1), kPaper);

    // A wide pen: a ring as thick as the pen across the middle row, and the
    // brush inside it.
    Canvas ring(21, 21);
    HPEN wide = CreatePen(PS_SOLID, 3, RGB(255, 0, 0));
    SelectObject(ring.dc, wide);
    SelectObject(ring.dc, GetStockObject(WHITE_BRUSH));
    // The outline runs through columns 3 and 17, and a pen of width 3 covers one more pixel on
    // each side: 2 to 4 on the left and 16 to 18 on the right. The brush begins at column 5.
    Ellipse(ring.dc, 3, 3, 18, 18);
    EXPECT_EQ(ring.at(1, 10), kPaper);
    EXPECT_EQ(ring.at(2, 10), 0xFF0000u);
    EXPECT_EQ(ring.at(4, 10), 0xFF0000u);
    EXPECT_EQ(ring.at(5, 10), 0xFFFFFFu);
    EXPECT_EQ(ring.at(10, 10), 0xFFFFFFu);
    EXPECT_EQ(ring.at(18, 10), 0xFF0000u);
    EXPECT_EQ(ring.at(19, 10), kPaper);
    SelectObject(ring.dc, GetStockObject(BLACK_PEN));
    DeleteObject(wide);
}

TEST(RasterShapes, PolygonFillsPixelCentresInside)
{
    Canvas cv(8, 8);
    SelectObject(cv.dc, GetStockObject(NULL_PEN));
    SelectObject(cv.dc, GetStockObject(BLACK_BRUSH));
    // A pixel is filled when its centre lies inside. On the slanted side the centres with x + y =
    // 7 fall exactly on the edge and stay empty, so row 0 has seven pixels and row 7 has none.
    const POINT triangle[] = {{0, 0}, {8, 0}, {0, 8}};
    Polygon(cv.dc, triangle, 3);
    EXPECT_EQ(cv.Sketch(),
              Rows({"XXXXXXX.", "XXXXXX..", "XXXXX...", "XXXX....", "XXX.....", "XX......", "X.......", "........"}));
}

TEST(RasterXor, EveryShapeDrawnTwiceRestoresThePicture)
{
    Canvas cv(40, 30);
    // Gives the pixels varied values, cut to 24 bits, so that one restored wrongly is unlikely to
    // match by chance.
    for (size_t i = 0; i < cv.fb.pixels.size(); i++)
        cv.fb.pixels[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
    const std::vector<uint32_t> before = cv.fb.pixels;

    HPEN thin = CreatePen(PS_SOLID, 1, RGB(255, 255, 0));
    HPEN wide = CreatePen(PS_SOLID, 5, RGB(0, 255, 255));
    HPEN dotted = CreatePen(PS_DOT, 1, RGB(255, 0, 255));
    HBRUSH brush = CreateSolidBrush(RGB(10, 200, 30));
    SetROP2(cv.dc, R2_XORPEN);
    SelectObject(cv.dc, brush);
    // Exclusive-or undoes itself only if both passes change the same pixels by the same values, so
    // each part selects the pen it needs rather than relying on what the previous pass left
    // behind.
    auto scene = [&]() {
        SelectObject(cv.dc, thin);
        // Many coordinates in this scene lie off the canvas on purpose: the clipped parts must
        // cancel out as well.
        MoveToEx(cv.dc, -50, 3, nullptr);
        LineTo(cv.dc, 90, 27);
        LineTo(cv.dc, 5, -40);
        LineTo(cv.dc, 5, 5);  // back over pixels of the first line
        SelectObject(cv.dc, wide);
        MoveToEx(cv.dc, 2, 28, nullptr);
        LineTo(cv.dc, 37, 1);
        SelectObject(cv.dc, dotted);
        // With an opaque background the gaps between the dots are drawn too, in the background
        // colour.
        SetBkMode(cv.dc, OPAQUE);
        Rectangle(cv.dc, 3, 3, 30, 20);
        SelectObject(cv.dc, thin);
        Rectangle(cv.dc, -5, -5, 12, 12);
        Ellipse(cv.dc, 10, 5, 38, 29);
        SelectObject(cv.dc, wide);
        Ellipse(cv.dc, 2, 2, 25, 20);
        SelectObject(cv.dc, thin);
        // The star crosses itself. ALTERNATE leaves its centre empty and WINDING fills it, so the
        // two fills cover different pixels.
        const POINT star[] = {{20, 0}, {26, 28}, {4, 10}, {36, 10}, {14, 28}};
        SetPolyFillMode(cv.dc, ALTERNATE);
        Polygon(cv.dc, star, 5);
        SetPolyFillMode(cv.dc, WINDING);
        Polygon(cv.dc, star, 5);
        RECT focus{1, 1, 39, 29};
        DrawFocusRect(cv.dc, &focus);
        RECT inv{30, 20, 60, 60};
        InvertRect(cv.dc, &inv);
        // PATINVERT combines the selected brush with the picture by exclusive-or through its own
        // operation code, not through the mix mode.
        PatBlt(cv.dc, 0, 0, 7, 7, PATINVERT);
    };
    scene();
    // Without this check a scene that drew nothing would pass.
    EXPECT_NE(cv.fb.pixels, before);
    scene();
    EXPECT_EQ(cv.fb.pixels, before);
    // The stock objects push out the last selected pen and brush, without which those two could
    // not be deleted below.
    SelectObject(cv.dc, GetStockObject(BLACK_PEN));
    SelectObject(cv.dc, GetStockObject(WHITE_BRUSH));
    for (HGDIOBJ o : {static_cast<HGDIOBJ>(thin), static_cast<HGDIOBJ>(wide), static_cast<HGDIOBJ>(dotted),
                      static_cast<HGDIOBJ>(brush)})
        EXPECT_EQ(DeleteObject(o), 1);
}

TEST(RasterClip, NothingIsWrittenOutsideTheClipRectangle)
{
    Canvas cv(20, 20);
    // The right and bottom edges are exclusive, leaving columns 5 to 11 and rows 6 to 14 open to
    // drawing.
    IntersectClipRect(cv.dc, 5, 6, 12, 15);
    RECT box;
    EXPECT_EQ(GetClipBox(cv.dc, &box), 1);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.bottom, 15);
    HPEN wide = CreatePen(PS_SOLID, 7, RGB(1, 2, 3));
    SelectObject(cv.dc, wide);
    SelectObject(cv.dc, GetStockObject(BLACK_BRUSH));
    MoveToEx(cv.dc, -100, 10, nullptr);
    LineTo(cv.dc, 100, 10);
    Rectangle(cv.dc, -1000, -1000, 1000, 1000);
    Ellipse(cv.dc, -3, -3, 30, 30);
    TextOut(cv.dc, -3, 0, "Clip", 4);
    RECT all{-5, -5, 50, 50};
    // This last fill covers whatever the earlier shapes left inside the clip, so the inner pixels
    // test this call alone while the paper around them tests every call above.
    FillRect(cv.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetPixel(cv.dc, 0, 0, RGB(255, 0, 0));
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 20; x++) {
            bool inside = x >= 5 && x < 12 && y >= 6 && y < 15;
            if (inside)
                EXPECT_EQ(cv.at(x, y), 0xFFFFFFu);
            else
                EXPECT_EQ(cv.at(x, y), kPaper) << x << "," << y;
        }
    SelectObject(cv.dc, GetStockObject(BLACK_PEN));
    DeleteObject(wide);
}

TEST(RasterPixels, SetAndGetPixelWithinTheTarget)
{
    Canvas cv(4, 4);
    EXPECT_EQ(SetPixel(cv.dc, 1, 2, RGB(10, 20, 30)), RGB(10, 20, 30));
    // RGB() keeps red in the lowest byte and the framebuffer keeps it in the highest of its three,
    // so the stored value reads 0A, 14, 1E.
    EXPECT_EQ(cv.at(1, 2), 0x0A141Eu);
    EXPECT_EQ(GetPixel(cv.dc, 1, 2), RGB(10, 20, 30));
    // Columns run from 0 to 3, so 4 is the first one outside. Reading and writing outside both
    // report CLR_INVALID.
    EXPECT_EQ(GetPixel(cv.dc, 4, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(cv.dc, -1, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(cv.dc, 0, 9, RGB(1, 1, 1)), CLR_INVALID);
}

TEST(RasterObjects, HandlesAreCheckedAndSelectedObjectsKept)
{
    Canvas cv(2, 2);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HGDIOBJ old = SelectObject(cv.dc, pen);
    // A new context starts with the stock black pen, and selecting another returns the one it
    // replaces.
    EXPECT_EQ(old, GetStockObject(BLACK_PEN));
    EXPECT_EQ(DeleteObject(pen), 0);  // still selected
    EXPECT_EQ(SelectObject(cv.dc, old), static_cast<HGDIOBJ>(pen));
    EXPECT_EQ(DeleteObject(pen), 1);
    EXPECT_EQ(DeleteObject(pen), 0);  // already gone
    // A handle that has been deleted is refused, and the context keeps its current pen.
    EXPECT_EQ(SelectObject(cv.dc, pen), nullptr);
    // Deleting a stock object reports success but leaves it usable, as the type check after it
    // shows.
    EXPECT_EQ(DeleteObject(GetStockObject(WHITE_BRUSH)), 1);
    EXPECT_NE(GetObjectType(GetStockObject(WHITE_BRUSH)), 0u);
    // A number that was never a handle must be turned down with 0 and not followed as a pointer.
    EXPECT_EQ(MoveToEx(reinterpret_cast<HDC>(uintptr_t{12345}), 0, 0, nullptr), 0);
    LOGPEN lp;
    HPEN dashed = CreatePen(PS_DASH, 3, RGB(4, 5, 6));
    EXPECT_EQ(GetObject(dashed, sizeof lp, &lp), static_cast<int>(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASH));
    EXPECT_EQ(lp.lopnWidth.x, 3);
    EXPECT_EQ(lp.lopnColor, RGB(4, 5, 6));
    DeleteObject(dashed);
}

TEST(RasterPalette, PaletteIndexColoursFollowTheSelectedPalette)
{
    Canvas cv(3, 1);
    // LOGPALETTE already holds one entry, so room for three more makes four.
    std::vector<uint8_t> block(sizeof(LOGPALETTE) + 3 * sizeof(PALETTEENTRY));
    LOGPALETTE* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 4;
    for (int i = 0; i < 4; i++)
        lp->palPalEntry[i] = PALETTEENTRY{static_cast<BYTE>(i * 50), 0, 7, PC_NOCOLLAPSE};
    HPALETTE pal = CreatePalette(lp);
    ASSERT_NE(pal, nullptr);
    HPALETTE previous = SelectPalette(cv.dc, pal, 0);
    EXPECT_NE(previous, nullptr);
    EXPECT_EQ(RealizePalette(cv.dc), 4u);
    // The brush stores the index, not a colour, and looks it up when it draws. Entry 3 has red 3 *
    // 50 = 150, which gives 0x960007.
    HBRUSH brush = CreateSolidBrush(PALETTEINDEX(3));
    RECT r{0, 0, 1, 1};
    FillRect(cv.dc, &r, brush);
    EXPECT_EQ(cv.at(0, 0), 0x960007u);
    // A changed entry shows in the next drawing with the same brush.
    PALETTEENTRY e{1, 2, 3, 0};
    EXPECT_EQ(SetPaletteEntries(pal, 3, 1, &e), 1u);
    r = RECT{1, 0, 2, 1};
    FillRect(cv.dc, &r, brush);
    EXPECT_EQ(cv.at(1, 0), 0x010203u);
    // Entry 2 is exactly (100, 0, 7), so the nearest match is at distance zero.
    EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(100, 0, 7)), 2u);
    EXPECT_EQ(DeleteObject(pal), 0);  // selected
    // Putting the former palette back releases this one, so the deletion refused above now
    // succeeds.
    SelectPalette(cv.dc, previous, 0);
    EXPECT_EQ(DeleteObject(pal), 1);
    DeleteObject(brush);
}

}  // namespace

namespace {

TEST(RasterFill, FloodFillStopsAtTheBorderColour)
{
    Canvas cv(8, 6);
    SelectObject(cv.dc, GetStockObject(NULL_BRUSH));
    Rectangle(cv.dc, 1, 1, 6, 5);  // a black frame
    SelectObject(cv.dc, GetStockObject(BLACK_BRUSH));
    // The fill starts on paper inside the frame and spreads until it meets black. The brush is
    // black as well, so frame and inside become one block in the sketch.
    EXPECT_EQ(ExtFloodFill(cv.dc, 3, 2, RGB(0, 0, 0), FLOODFILLBORDER), 1);
    EXPECT_EQ(cv.Sketch(), Rows({"........", ".XXXXX..", ".XXXXX..", ".XXXXX..", ".XXXXX..", "........"}));
    // Filling the surface of one colour reaches every touching pixel of it
    // and no further.
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    SelectObject(cv.dc, white);
    // RGB(128, 128, 128) is the paper colour. The fill starts in one corner and must go round the
    // black block to reach (7, 5).
    EXPECT_EQ(ExtFloodFill(cv.dc, 0, 0, RGB(128, 128, 128), FLOODFILLSURFACE), 1);
    EXPECT_EQ(cv.at(7, 5), 0xFFFFFFu);
    EXPECT_EQ(cv.at(3, 3), 0x000000u);
    EXPECT_EQ(ExtFloodFill(cv.dc, 3, 3, RGB(1, 2, 3), FLOODFILLSURFACE), 0);  // not that colour
    // The starting point lies off the canvas, so nothing is filled and the call returns 0.
    EXPECT_EQ(ExtFloodFill(cv.dc, 30, 3, RGB(0, 0, 0), FLOODFILLSURFACE), 0);
}

TEST(RasterFill, SunkenEdgeShadowsTopLeftAndAdjustsTheRectangle)
{
    Canvas cv(6, 6);
    RECT r{0, 0, 6, 6};
    // The edge is two rings of one pixel each. BF_ADJUST moves the rectangle in past both, from 0
    // to 2 and from 6 to 4, and BF_MIDDLE fills what is left with the face colour.
    DrawEdge(cv.dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST | BF_MIDDLE);
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.bottom, 4);
    EXPECT_EQ(GetPixel(cv.dc, 0, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(GetPixel(cv.dc, 5, 5), GetSysColor(COLOR_BTNHIGHLIGHT));
    // Pixel (1, 1) belongs to the inner ring, which has a darker shadow colour of its own.
    EXPECT_EQ(GetPixel(cv.dc, 1, 1), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(GetPixel(cv.dc, 3, 3), GetSysColor(COLOR_BTNFACE));
}

}  // namespace

namespace {

TEST(RasterHatch, HatchedBrushPaintsOnlyItsLinesAndLeavesTheRest)
{
    // A diagonal-cross frame of an 8 x 8 cell: the frame pixels on the two
    // diagonals of the pattern, nothing inside and nothing between.
    Canvas c(8, 8);
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(255, 0, 0));
    RECT r{0, 0, 8, 8};
    // The frame is one pixel wide, and the hatch lines cross it only at the four corners.
    FrameRect(c.dc, &r, hatch);
    EXPECT_EQ(c.Sketch(),
              Rows({"X......X", "........", "........", "........", "........", "........", "........", "X......X"}));
    EXPECT_EQ(c.at(0, 0), 0xFF0000u);
    Canvas f(8, 8);
    // The lines are the pixels with x = y and x + y = 7. The gaps are not painted at all; a
    // background colour there would show as X in the sketch.
    FillRect(f.dc, &r, hatch);
    EXPECT_EQ(f.Sketch(),
              Rows({"X......X", ".X....X.", "..X..X..", "...XX...", "...XX...", "..X..X..", ".X....X.", "X......X"}));
    DeleteObject(hatch);
}

}  // namespace
