// wintypes.h - the plain types shared by the window core and the drawing
// layer: rectangles, points, sizes, message parameters and the handles of
// the window core.
//
// Handles are opaque numbers: a handle is never dereferenced by callers, and
// the core looks each one up in its own table, so a stale handle is detected
// (IsWindow returns 0) instead of touching freed memory.
#pragma once
#include <cstdint>

typedef unsigned int UINT;
typedef uint32_t DWORD;
typedef uint16_t WORD;
typedef uint8_t BYTE;
typedef int BOOL;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;

struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct POINT {
    int x = 0;
    int y = 0;
};

struct SIZE {
    int cx = 0;
    int cy = 0;
};

typedef struct HWND__* HWND;            // a window or control
typedef struct HMENU__* HMENU;          // a menu bar or popup menu
typedef struct HACCEL__* HACCEL;        // an accelerator table
typedef struct HCURSOR__* HCURSOR;      // a pointer shape
typedef HCURSOR HICON;                  // icons are kept as cursors
typedef struct HINSTANCE__* HINSTANCE;  // the program (one per run)

typedef LRESULT (*WNDPROC)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Word packing of message parameters, as the message numbers define them.
inline WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
inline WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
inline uint32_t MAKELONG(unsigned lo, unsigned hi) { return (lo & 0xFFFF) | ((hi & 0xFFFF) << 16); }
inline WPARAM MAKEWPARAM(unsigned lo, unsigned hi) { return MAKELONG(lo, hi); }
inline LPARAM MAKELPARAM(unsigned lo, unsigned hi) { return static_cast<LPARAM>(MAKELONG(lo, hi)); }
// Signed pointer coordinates packed into a mouse message's lParam.
inline int GET_X_LPARAM(LPARAM lp) { return static_cast<int16_t>(lp & 0xFFFF); }
inline int GET_Y_LPARAM(LPARAM lp) { return static_cast<int16_t>((lp >> 16) & 0xFFFF); }

// Rectangle helpers; right and bottom are exclusive.
int SetRect(RECT* r, int left, int top, int right, int bottom);
int SetRectEmpty(RECT* r);
int IsRectEmpty(const RECT* r);
int PtInRect(const RECT* r, POINT p);
int OffsetRect(RECT* r, int dx, int dy);
int InflateRect(RECT* r, int dx, int dy);
// Intersection / union of a and b into dst; return 1 when dst is not empty.
int IntersectRect(RECT* dst, const RECT* a, const RECT* b);
int UnionRect(RECT* dst, const RECT* a, const RECT* b);
int EqualRect(const RECT* a, const RECT* b);
