// placeloop.h - the place-and-size loop that the rectangle, polygon and
// stair tools share: the outline follows the pointer until a first left
// click, then keys and the pointer size it until the next left click (or
// Enter) builds it; Esc or the right button before the first click leave.
//
// DESIGN NOTES
// - The loop owns the device context, the pointer capture and the
//   exclusive-or outline; a tool fills in what its shape does with the
//   pointer and the keys, how it is drawn and how it is built.
// - The status text is the shape's figures from the tool's start: the
//   mouse is taken with it once the first shape is drawn, and it follows
//   the shape while it is placed and sized.
// - With the "continue" option a built shape starts the next one a little
//   down-right of it, until one cannot be built or the mapper leaves.
#pragma once
#include <cstdint>
#include <string>

#include "platform/gdi.h"
#include "platform/window.h"

class PlacedShape {
public:
    virtual ~PlacedShape() = default;

    HWND window = nullptr;
    HDC dc = nullptr;
    HPALETTE oldPalette = nullptr;
    void (*help)(HWND) = nullptr;
    // The step of the sizing keys (8 or 1) and of the turning keys (1 or 6);
    // Space switches both.
    int sizeStep = 8, angleStep = 1;
    // While sizing, a scrolled map keeps the shape under the pointer (the
    // stair) rather than in its place on the map.
    bool followsScrolledPointer = false;

    // The outline shown (and taken away) once.
    void Show();
    void Hide();

    // Before the first shape.
    virtual void Prepare() { }
    // A next shape: d units down-right of the last one.
    virtual void Offset(int d) = 0;
    // The shape at the pointer (first) or where Offset put it.
    virtual void Start(bool first) = 0;
    // The exclusive-or outline; the size label beside it, and its removal
    // (erase 0 when a repainted map took it with it).
    virtual void Draw() = 0;
    virtual void ShowLabel() { }
    virtual void HideLabel(bool /*erase*/) { }
    // The placing step's keys as counted by HandleShapeToolMessage.
    virtual void Turn(int turn, int page, int home, int r) = 0;
    virtual void MoveBy(int32_t dx, int32_t dy) = 0;
    // The sizing step: the pointer moved by dx, dy with no right button;
    // a key (WM_CHAR or WM_KEYDOWN) other than Space and C.
    virtual void SizeByPointer(int32_t dx, int32_t dy) = 0;
    virtual void SizeByKey(UINT message, int key) = 0;
    // The tool's status text: the shape's figures as it is drawn now.
    virtual std::string StatusText() const = 0;
    // Builds the shape and writes its values back; 0 when nothing was built.
    virtual int Build() = 0;
    // The snapping and grid the map keeps when the mapper leaves while
    // placing, and when the tool ends otherwise.
    virtual int16_t QuitSnap() const;
    virtual int32_t QuitGrid() const;
    virtual int16_t EndSnap() const { return QuitSnap(); }
    virtual int32_t EndGrid() const { return QuitGrid(); }

private:
    bool shown_ = false;
};

// Runs the tool until the mapper leaves or a shape is built without the
// "continue" option.
void RunPlaceAndSizeLoop(HWND window, PlacedShape& shape);
