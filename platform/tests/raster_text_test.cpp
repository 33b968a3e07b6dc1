// Text through FreeType: extents, metrics, output and layout.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/framebuffer.h"
#include "platform/gdi.h"

namespace {

bool FontsInstalled()
{
    return access("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", R_OK) == 0 &&
           access("/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf", R_OK) == 0;
}

#define REQUIRE_FONTS()                                                                                                \
    if (!FontsInstalled())                                                                                             \
    GTEST_SKIP() << "fonts-liberation is not installed"

struct Canvas {
    Framebuffer fb;
    HDC dc = nullptr;
    Canvas(int w, int h, uint32_t fill = 0xFFFFFF)
    {
        ResizeFramebuffer(fb, w, h);
        std::fill(fb.pixels.begin(), fb.pixels.end(), fill);
        dc = CreateFramebufferDC(&fb);
    }
    ~Canvas() { DeleteDC(dc); }
    uint32_t at(int x, int y) const { return fb.pixels[static_cast<size_t>(y) * fb.width + x]; }
    // The bounding box of pixels that differ from fill; false when none.
    bool Inked(uint32_t fill, RECT* box) const
    {
        *box = RECT{fb.width, fb.height, -1, -1};
        for (int y = 0; y < fb.height; y++)
            for (int x = 0; x < fb.width; x++)
                if (at(x, y) != fill) {
                    box->left = std::min<int>(box->left, x);
                    box->top = std::min<int>(box->top, y);
                    box->right = std::max<int>(box->right, x + 1);
                    box->bottom = std::max<int>(box->bottom, y + 1);
                }
        return box->right >= 0;
    }
};

HFONT Arial(int height, int width, int weight = FW_MEDIUM)
{
    return CreateFont(height, width, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_STROKE_PRECIS,
                      PROOF_QUALITY, VARIABLE_PITCH | FF_SWISS, "Arial");
}

SIZE Extent(HDC dc, const char* text)
{
    SIZE s{};
    GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &s);
    return s;
}

TEST(RasterText, ExtentIsTheSumOfCharacterWidthsAndDeterministic)
{
    REQUIRE_FONTS();
    Canvas cv(10, 10);
    HFONT font = Arial(14, 5, FW_NORMAL);
    SelectObject(cv.dc, font);
    const SIZE whole = Extent(cv.dc, "Voskmar 1.0");
    EXPECT_EQ(whole.cy, 14);
    int sum = 0;
    for (const char* p = "Voskmar 1.0"; *p; p++) {
        char one[2] = {*p, 0};
        sum += Extent(cv.dc, one).cx;
    }
    EXPECT_EQ(whole.cx, sum);
    EXPECT_GT(Extent(cv.dc, "WWW").cx, Extent(cv.dc, "iii").cx);
    EXPECT_EQ(Extent(cv.dc, "").cx, 0);
    // The same request in another font object measures the same.
    HFONT again = Arial(14, 5, FW_NORMAL);
    SelectObject(cv.dc, again);
    EXPECT_EQ(Extent(cv.dc, "Voskmar 1.0").cx, whole.cx);
    SelectObject(cv.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    DeleteObject(again);
}

TEST(RasterText, HeightAndWidthRequestsScaleTheFace)
{
    REQUIRE_FONTS();
    Canvas cv(10, 10);
    struct Case {
        int height, width;
    };
    // The fonts the editor makes: 10x6, 14x5, 13x4, 12x5 and 15 with its own width.
    const Case cases[] = {{10, 6}, {14, 5}, {13, 4}, {12, 5}, {15, 0}, {-12, 0}};
    for (const Case& c : cases) {
        HFONT f = Arial(c.height, c.width);
        SelectObject(cv.dc, f);
        TEXTMETRIC tm;
        ASSERT_EQ(GetTextMetricsA(cv.dc, &tm), 1);
        if (c.height > 0)
            EXPECT_EQ(tm.tmHeight, c.height);
        else
            EXPECT_GT(tm.tmHeight, -c.height);  // the cell is taller than the em
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
        if (c.width > 0) {
            EXPECT_EQ(tm.tmAveCharWidth, c.width);
        }
        EXPECT_TRUE(tm.tmPitchAndFamily & 1);  // variable pitch
        SelectObject(cv.dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(f);
    }
    HFONT narrow = Arial(13, 4), wide = Arial(13, 8);
    SelectObject(cv.dc, narrow);
    int n = Extent(cv.dc, "The quick brown fox").cx;
    SelectObject(cv.dc, wide);
    int w = Extent(cv.dc, "The quick brown fox").cx;
    EXPECT_GT(w, n * 3 / 2);
    SelectObject(cv.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(narrow);
    DeleteObject(wide);
}

TEST(RasterText, CourierNewIsFixedPitch)
{
    REQUIRE_FONTS();
    Canvas cv(10, 10);
    HFONT fixed = CreateFont(15, 7, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, FIXED_PITCH, "Courier New");
    SelectObject(cv.dc, fixed);
    EXPECT_EQ(Extent(cv.dc, "iii").cx, Extent(cv.dc, "WWW").cx);
    EXPECT_EQ(Extent(cv.dc, "W").cx, 7);
    TEXTMETRIC tm;
    GetTextMetrics(cv.dc, &tm);
    EXPECT_FALSE(tm.tmPitchAndFamily & 1);
    SelectObject(cv.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(fixed);
}

TEST(RasterText, TextOutInksInsideItsCellInTheTextColour)
{
    REQUIRE_FONTS();
    Canvas cv(120, 40);
    HFONT font = Arial(15, 0);
    SelectObject(cv.dc, font);
    SetBkMode(cv.dc, TRANSPARENT);
    SetTextColor(cv.dc, RGB(255, 0, 0));
    ASSERT_EQ(TextOutA(cv.dc, 10, 12, "Hello", 5), 1);
    const SIZE ext = Extent(cv.dc, "Hello");
    RECT box;
    ASSERT_TRUE(cv.Inked(0xFFFFFF, &box));
    EXPECT_GE(box.left, 10);
    EXPECT_GE(box.top, 12);
    EXPECT_LE(box.right, 10 + ext.cx + 1);
    EXPECT_LE(box.bottom, 12 + ext.cy);
    bool fullRed = false;
    for (uint32_t p : cv.fb.pixels)
        fullRed = fullRed || p == 0xFF0000;
    EXPECT_TRUE(fullRed);

    // Opaque mode fills the whole cell with the background colour first.
    Canvas op(120, 40);
    SelectObject(op.dc, font);
    SetBkMode(op.dc, OPAQUE);
    SetBkColor(op.dc, RGB(0, 0, 255));
    TextOut(op.dc, 10, 12, "Hello", 5);
    EXPECT_EQ(op.at(10, 12), 0x0000FFu);
    EXPECT_EQ(op.at(10 + ext.cx - 1, 12 + ext.cy - 1), 0x0000FFu);
    EXPECT_EQ(op.at(10 + ext.cx, 12), 0xFFFFFFu);
    EXPECT_EQ(op.at(9, 12), 0xFFFFFFu);

    // Centred alignment puts the cell's middle on x.
    Canvas centred(120, 40);
    SelectObject(centred.dc, font);
    SetBkMode(centred.dc, OPAQUE);
    SetBkColor(centred.dc, RGB(0, 0, 255));
    SetTextAlign(centred.dc, TA_CENTER | TA_TOP);
    TextOut(centred.dc, 60, 0, "Hello", 5);
    EXPECT_EQ(centred.at(60 - ext.cx / 2, 0), 0x0000FFu);
    EXPECT_EQ(centred.at(60 - ext.cx / 2 - 1, 0), 0xFFFFFFu);
    for (HDC d : {cv.dc, op.dc, centred.dc})
        SelectObject(d, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST(RasterText, DrawTextMeasuresBreaksAndClips)
{
    REQUIRE_FONTS();
    Canvas cv(100, 60);
    HFONT font = Arial(14, 5, FW_NORMAL);
    SelectObject(cv.dc, font);
    const int lineHeight = Extent(cv.dc, "x").cy;

    RECT calc{0, 0, 100, 0};
    EXPECT_EQ(DrawTextA(cv.dc, "one\ntwo lines", -1, &calc, DT_CALCRECT), 2 * lineHeight);
    EXPECT_EQ(calc.right, Extent(cv.dc, "two lines").cx);
    EXPECT_EQ(calc.bottom, 2 * lineHeight);
    EXPECT_EQ(cv.at(1, 1), 0xFFFFFFu);  // measuring draws nothing

    // '&' marks a mnemonic and is not measured; "&&" is one ampersand.
    RECT m{0, 0, 100, 0};
    DrawText(cv.dc, "&Save && Exit", -1, &m, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(m.right, Extent(cv.dc, "Save & Exit").cx);
    RECT raw{0, 0, 100, 0};
    DrawText(cv.dc, "&Save", -1, &raw, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(raw.right, Extent(cv.dc, "&Save").cx);

    // Word breaking keeps every line within the width.
    const int narrow = Extent(cv.dc, "alpha beta").cx;
    RECT wrap{0, 0, narrow, 0};
    int h = DrawText(cv.dc, "alpha beta gamma delta", -1, &wrap, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GE(h, 2 * lineHeight);
    EXPECT_LE(wrap.right, narrow);
    // A name and its value stay together: "Size= 100000" goes to the next
    // line whole, never "Size=" alone at the end of the first.
    const std::string status = "Offset= 1572298 Size= 100000";
    RECT pair{0, 0, Extent(cv.dc, "Offset= 1572298 Size=").cx + 2, 0};
    EXPECT_EQ(DrawText(cv.dc, status.c_str(), -1, &pair, DT_CALCRECT | DT_WORDBREAK), 2 * lineHeight);
    EXPECT_EQ(pair.right, std::max(Extent(cv.dc, "Offset= 1572298").cx, Extent(cv.dc, "Size= 100000").cx));

    // Drawing stays inside the rectangle.
    RECT box{20, 10, 50, 30};
    SetBkMode(cv.dc, OPAQUE);
    SetBkColor(cv.dc, RGB(0, 255, 0));
    DrawText(cv.dc, "A long line that does not fit", -1, &box, DT_SINGLELINE | DT_VCENTER);
    RECT inked;
    ASSERT_TRUE(cv.Inked(0xFFFFFF, &inked));
    EXPECT_GE(inked.left, 20);
    EXPECT_GE(inked.top, 10);
    EXPECT_LE(inked.right, 50);
    EXPECT_LE(inked.bottom, 30);
    SelectObject(cv.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST(RasterText, StockFontsAndACopyOfTheSystemFont)
{
    REQUIRE_FONTS();
    Canvas cv(10, 10);
    LOGFONT lf;
    ASSERT_EQ(GetObject(GetStockObject(SYSTEM_FONT), sizeof lf, &lf), static_cast<int>(sizeof lf));
    HFONT copy = CreateFontIndirect(&lf);
    TEXTMETRIC a, b;
    GetTextMetrics(cv.dc, &a);  // the system font is selected at first
    SelectObject(cv.dc, copy);
    GetTextMetrics(cv.dc, &b);
    EXPECT_EQ(a.tmHeight, b.tmHeight);
    EXPECT_EQ(a.tmAveCharWidth, b.tmAveCharWidth);
    char face[32];
    EXPECT_GT(GetTextFace(cv.dc, sizeof face, face), 0);
    EXPECT_STREQ(face, lf.lfFaceName);
    SelectObject(cv.dc, GetStockObject(DEFAULT_GUI_FONT));
    DeleteObject(copy);
}

}  // namespace

// A name such as FLOOR4_8 is read from its underscore: the underscore and
// the descenders are drawn whole inside the character cell of every face
// the editor uses, so a row drawn just below (or a clip to the cell) keeps
// them.
TEST(RasterText, UnderscoresAndDescendersStayInsideTheCell)
{
    REQUIRE_FONTS();
    struct Case {
        int height, width, weight;
    };
    const Case cases[] = {{10, 6, FW_MEDIUM}, {14, 5, FW_NORMAL},  {13, 4, FW_MEDIUM}, {12, 5, FW_MEDIUM},
                          {15, 0, FW_MEDIUM}, {-11, 0, FW_NORMAL}, {16, 7, FW_BOLD},   {-12, 0, FW_NORMAL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Arial " << c.height << "/" << c.width);
        Canvas cv(200, 40);
        HFONT font = Arial(c.height, c.width, c.weight);
        SelectObject(cv.dc, font);
        TEXTMETRIC tm{};
        GetTextMetrics(cv.dc, &tm);
        // Clipped to the cell, as a list row or a DrawText rectangle is.
        RECT cell{0, 10, 200, 10 + tm.tmHeight};
        DrawTextA(cv.dc, "FLOOR4_8", 8, &cell, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
        SIZE before = Extent(cv.dc, "FLOOR4");
        SIZE under = Extent(cv.dc, "_");
        // The underscore's own columns hold ink in the lower part of the cell.
        int inked = 0;
        for (int y = 10 + tm.tmAscent; y < 10 + tm.tmHeight; y++)
            for (int x = before.cx + 1; x < before.cx + under.cx - 1; x++)
                inked += cv.at(x, y) != 0xFFFFFF;
        EXPECT_GT(inked, 0) << "the underscore is cut";
        // Unclipped, nothing lies below the cell either.
        Canvas free(200, 40);
        SelectObject(free.dc, font);
        TextOutA(free.dc, 0, 10, "FLOOR4_8 gjpqy", 14);
        RECT box;
        ASSERT_TRUE(free.Inked(0xFFFFFF, &box));
        EXPECT_LE(box.bottom, 10 + tm.tmHeight);
        DeleteObject(font);
    }
}
