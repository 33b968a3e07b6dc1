/*
 * Does the integer arithmetic of rectangles whose left and top edges lie inside and whose right
 * and bottom edges lie outside. The combining functions call IsRectEmpty to sort out empty input,
 * and null pointers yield 0, except that a null rectangle counts as empty.
 */
#include <algorithm>

#include "platform/wintypes.h"

int SetRect(RECT* r, int left, int top, int right, int bottom)
{
    if (!r)
        return 0;
    r->left = left;
    r->top = top;
    r->right = right;
    r->bottom = bottom;
    return 1;
}

int SetRectEmpty(RECT* r) { return SetRect(r, 0, 0, 0, 0); }

int IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }

int PtInRect(const RECT* r, POINT p)
{
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}

int OffsetRect(RECT* r, int dx, int dy)
{
    if (!r)
        return 0;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
    return 1;
}

int InflateRect(RECT* r, int dx, int dy)
{
    if (!r)
        return 0;
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
    return 1;
}

int IntersectRect(RECT* dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b)
        return 0;
    // Built in a local because dst may be the same rectangle as a or b. For 0..10 and 5..20
    // across, the result is 5..10.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r))
        r = RECT{};
    *dst = r;
    return !IsRectEmpty(dst);
}

int UnionRect(RECT* dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b)
        return 0;
    // An empty rectangle adds nothing, so its coordinates must not stretch the result.
    if (IsRectEmpty(a)) {
        *dst = IsRectEmpty(b) ? RECT{} : *b;
    } else if (IsRectEmpty(b)) {
        *dst = *a;
    } else {
        *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                    std::max(a->bottom, b->bottom)};
    }
    return !IsRectEmpty(dst);
}

int EqualRect(const RECT* a, const RECT* b)
{
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
