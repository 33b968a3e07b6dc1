// drawsectors.h - sides and sectors for the lines of a drawing, found by
// tracing the regions the lines bound.
#pragma once
#include <cstdint>

#include "core/memory.h"
#include "platform/wintypes.h"

// Gives sides and sectors to the lines of gSelection (see the notes). outer:
// the sector the drawing began in (-1 unknown); crossings: crossings cut
// and lines split while drawing; the box: the clicked points' bounds;
// twoSided: old one-sided lines that got a second side.
void BuildSectorsFromDrawnLines(HWND window, uint16_t mode, int32_t outer, int32_t crossings, int32_t minX,
                                int32_t maxX, int32_t minY, int32_t maxY, const IndexNode* twoSided);
// Wall textures of drawn lines: one-sided lines keep their middle (the
// default for "-"); two-sided ones show uppers and lowers only where the
// heights differ (no upper between two sky ceilings), middles "-".
void SetDrawnLineTextures(const IndexNode* lines);
