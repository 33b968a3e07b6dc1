// colormatch.cpp - matching colours onto a palette.
#include "pictures/colormatch.h"

#include <cstdlib>
#include <cstring>

#include "common/controlsettings.h"
#include "common/gdires.h"

const uint8_t* gMatchPalette = nullptr;
int32_t gNearestThreshold = 50;

namespace {

enum Channel { NONE = -1, RED = 0, GREEN = 1, BLUE = 2 };

int Distance(const uint8_t* p, int r, int g, int b, int blueWeight)
{
    int dr = 3 * (p[0] - r), dg = 5 * (p[1] - g), db = blueWeight * (p[2] - b);
    return dr * dr + dg * dg + db * db;
}

// The channel that stands out of the colour by both margins, decided in
// the order red, green, blue: the first channel that stands out by the
// small margin decides, even when it misses the large one.
Channel Dominant(int r, int g, int b, int d1, int d2)
{
    const int c[3] = {r, g, b};
    for (int i = 0; i < 3; i++) {
        int o1 = c[(i + 1) % 3], o2 = c[(i + 2) % 3];
        if (c[i] > o1 + d2 && c[i] > o2 + d2)
            return (c[i] > o1 + d1 && c[i] > o2 + d1) ? (Channel)i : NONE;
    }
    return NONE;
}

bool Qualifies(const uint8_t* p, Channel c, int d2) { return p[c] > p[(c + 1) % 3] + d2 && p[c] > p[(c + 2) % 3] + d2; }

}  // namespace

int MatchPaletteColor(int r, int g, int b)
{
    const int d1 = gEditorSettings.dominance1, d2 = gEditorSettings.dominance2;
    const int w = (b > g + d2 && b > r + d2) ? 2 : 1;
    Channel c = Dominant(r, g, b, d1, d2);
    int best = 0, bestDistance = 99999999, family = -1, familyDistance = 99999999;
    for (int i = 0; i < 256; i++) {
        const uint8_t* p = gMatchPalette + 3 * i;
        int d = Distance(p, r, g, b, w);
        if (d == 0)
            return i;
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
        // Among the colours of the family the later index wins a tie.
        if (c != NONE && Qualifies(p, c, d2) && d <= familyDistance) {
            family = i;
            familyDistance = d;
        }
    }
    return family >= 0 ? family : best;
}

void BuildPaletteMap(const uint8_t* source, const uint8_t* target, uint8_t map[256])
{
    gMatchPalette = target ? target : gWorkPalette;
    // Pictures read one after another mostly share one palette: the last
    // map is kept with what made it (both palettes and the margins).
    static uint8_t lastSource[768], lastTarget[768], lastMap[256];
    static int32_t lastDominance1 = -1, lastDominance2 = -1;
    if (lastDominance1 == gEditorSettings.dominance1 && lastDominance2 == gEditorSettings.dominance2 &&
        memcmp(lastSource, source, 768) == 0 && memcmp(lastTarget, gMatchPalette, 768) == 0) {
        memcpy(map, lastMap, 256);
        return;
    }
    for (int i = 0; i < 256; i++)
        map[i] = (uint8_t)MatchPaletteColor(source[3 * i], source[3 * i + 1], source[3 * i + 2]);
    memcpy(lastSource, source, 768);
    memcpy(lastTarget, gMatchPalette, 768);
    memcpy(lastMap, map, 256);
    lastDominance1 = gEditorSettings.dominance1;
    lastDominance2 = gEditorSettings.dominance2;
}

int NearestPaletteIndex(uint8_t r, uint8_t g, uint8_t b)
{
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i < 256; i++) {
        const uint8_t* p = gMatchPalette + 3 * i;
        int d = std::abs(p[0] - r) + std::abs(p[1] - g) + std::abs(p[2] - b);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
            if (d < gNearestThreshold)
                return i;
        }
    }
    return best;
}

int32_t PngMatchThreshold()
{
    int accuracy = gEditorSettings.pngAccuracy ? gEditorSettings.pngAccuracy : 50;
    return 101 - accuracy;
}
