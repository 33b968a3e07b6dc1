// align.cpp - straightening linedefs, aligning textures, fixing sector
// references by rays.
#include "edittools/align.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/appstate.h"
#include "common/controldisplay.h"
#include "common/controlsettings.h"
#include "common/gdires.h"
#include "common/inputdialogs.h"
#include "core/lumps.h"
#include "mapview/inputpoll.h"
#include "common/progress.h"
#include "mapview/viewstate.h"
#include "common/messages.h"
#include "common/msglog.h"
#include "common/msgdialog.h"
#include "common/utils_window.h"
#include "core/coresettings.h"
#include "core/locate.h"
#include "mapview/statusbar.h"
#include "core/undo.h"
#include "core/wad.h"
#include "edittools/names.h"
#include "edittools/msgkinds.h"
#include "mapview/infobar.h"
#include "mapview/mapdraw.h"
#include "pictures/picboxes.h"
#include "pictures/piclumps.h"
#include "pictures/texdefs.h"

// --- straighten --------------------------------------------------------------------

int StraightenLinedef(HWND window, uint32_t L)
{
    Vertex& s = gLevel.vertexes[gLevel.lineDefs[L].startVertex];
    const Vertex& e = gLevel.vertexes[gLevel.lineDefs[L].endVertex];
    int32_t dx = std::abs(s.x - e.x), dy = std::abs(s.y - e.y);
    // A linedef counts as nearly vertical when its x difference is the smaller one and not 0. With
    // equal differences, such as 5 and 5, it is treated as nearly horizontal.
    bool vertical = dx > 0 && dx < dy;
    // Only a slant smaller than one grid step is removed, and a linedef already straight is left
    // alone. With a grid of 8, differences of 3 and 100 pass, while 8 and 100 return 0 before an
    // undo step is made.
    if (vertical ? dx >= gGridSize : !(dy > 0 && dy < gGridSize && dx != 0))
        return 0;
    PushUndo(0);
    // The start vertex moves onto the end vertex's line, so every other linedef that shares the
    // start vertex moves with it.
    if (vertical)
        s.x = e.x;
    else
        s.y = e.y;
    // A moved vertex counts both as a change and as a geometry change; the offset and sector edits
    // further down bump only the first counter.
    BumpChangeCounter(&gLevel.changes);
    BumpChangeCounter(&gLevel.geometryChanges);
    PlayEventSound(gEditorSettings.swish2Sound);
    RedrawMap(window, nullptr, &gMapRect, 1, 0);
    return 1;
}

// --- vertical alignment ------------------------------------------------------------

// The y offset that lines a texture up with a ceiling diff units higher.
static int16_t VerticalOffset(int32_t diff, const char* middle, int* counted)
{
    // Without a middle texture the offset wraps at 128 and the sidedef is not counted. The
    // remainder keeps the sign of diff: 136 gives 8 and -136 gives -8.
    if (IsNoTexture(middle))
        return (int16_t)(diff % 128);
    (*counted)++;
    // A texture name of eight characters fills its field without a closing NUL, so it is copied
    // into nine zeroed bytes before the lookup.
    char name[9] = {0};
    memcpy(name, middle, 8);
    TextureInfo info{};
    // A scale of 8 means unscaled, since the last line divides by 8. A texture that is not found
    // is handled the same way, though it has been counted by now.
    if (!FindTexture(nullptr, &info, name) || info.scaleY == 8)
        return (int16_t)(diff % 128);
    if (info.flags & 0x8000)  // world panning: offsets in map units
        return (int16_t)(info.scaledHeight ? diff % info.scaledHeight : 0);
    // Turns map units into texture units: a scaleY of 16 and a diff of 24 give 48. Unlike the
    // other cases, this result is not wrapped to a height.
    return (int16_t)((info.scaleY * diff) / 8);
}

// Sets the y offsets of one side of the listed linedefs so that their textures line up with the
// first selected one, whose offset becomes 0. Returns how many of the other sidedefs have a middle
// texture, which is 0 for a single sidedef, or -1 when the mode, the side or the selection gives
// nothing to align.
int AlignTexturesVertically(HWND window, IndexNode** list, int side)
{
    if (gEditMode != OBJ_LINEDEFS || (side != 1 && side != 2))
        return -1;
    std::vector<uint32_t> work;  // front: the linedef selected first
    bool pegged = false;
    for (const IndexNode* node = *list; node; node = node->next) {
        const LineDef& l = gLevel.lineDefs[node->value];
        // Either of the two pegging bits is enough to leave the linedef out. The message about it
        // appears only when no sidedef remains at all.
        if (l.flags & 0x18) {
            pegged = true;
            continue;
        }
        uint32_t sd = side == 1 ? l.frontSide : l.backSide;
        if (sd != LINE_SIDE_NONE)
            work.insert(work.begin(), sd);
    }
    if (work.empty()) {
        if (pegged)
            MessageWindow(window, MSGW_INFO_CENTERED, "", "Pegged Textures are Ignored!", nullptr);
        return -1;
    }
    int32_t base = (int16_t)GetSideDefCeilingHeight((int32_t)work[0]);
    SideDef& reference = gLevel.sideDefs[work[0]];
    // The counter is bumped only if the offset really changes, so aligning an already aligned
    // selection does not mark the level as changed.
    if (reference.yOffset != 0)
        BumpChangeCounter(&gLevel.changes);
    reference.yOffset = 0;
    int count = 0;
    for (size_t k = 1; k < work.size(); k++) {
        SideDef& d = gLevel.sideDefs[work[k]];
        // With a reference ceiling of 128 and this sidedef's ceiling at 104, diff is 24, and an
        // unscaled texture gets the y offset 24. A ceiling above the reference gives a negative
        // offset.
        int32_t diff = base - GetSideDefCeilingHeight((int32_t)work[k]);
        int16_t y = VerticalOffset(diff, d.middle, &count);
        if (y != d.yOffset)
            BumpChangeCounter(&gLevel.changes);
        d.yOffset = y;
    }
    RefreshInfoPanel(window, gCurrentObject);
    ShowStatusChanged();
    return count;
}

// --- alignment along a chain ---------------------------------------------------------

// The texture the x offset serves: middle, else upper, else lower.
static const char* ChainTexture(const SideDef& d)
{
    if (!IsNoTexture(d.middle))
        return d.middle;
    // An upper name that begins with '$' is passed over like an empty one. The lower name is then
    // returned unchecked, so it may be "-", which AlignChain tests for.
    if (!IsNoTexture(d.upper) && d.upper[0] != '$')
        return d.upper;
    return d.lower;
}

// The defaults describe a texture whose width is unknown. A width of 0 makes AlignChain write
// offset 0, a scaleX of 8 leaves offsets unscaled, and flags lacks the world panning bit 0x8000.
struct TextureWidth {
    int32_t width = 0, scaledWidth = 0, scaleX = 8;
    uint16_t flags = 1;
};

// Width facts of a texture definition; 0 when the name is none.
static int FindTextureWidth(const std::string& name, TextureWidth* w)
{
    TextureInfo info{};
    if (!FindTexture(nullptr, &info, name.c_str()))
        return 0;
    // w is filled only on success, so after a failed lookup it still holds what the caller put
    // there.
    w->width = info.width, w->scaledWidth = info.scaledWidth, w->scaleX = info.scaleX, w->flags = info.flags;
    return 1;
}

// A picture lump's width stands for a texture with "Any TX-Texture-Flat-etc".
static int FindPictureWidth(const std::string& name, TextureWidth* w)
{
    if (!gProject.anyNamespaceNames)
        return 0;
    int32_t offset = 0, size = 0, kind = 0;
    uint16_t width = 0, height = 0;
    char extension[16] = {0};
    if (!ProbePictureLump(nullptr, &offset, &size, name.c_str(), nullptr, extension, &kind, &width, &height))
        return 0;
    // Only the widths are set. The scale and flags keep their defaults, so w must be freshly reset
    // for a picture's offsets to come out unscaled.
    w->width = w->scaledWidth = width;
    return 1;
}

static void ShowSelectBad(HWND window, int side, const std::string& detail)
{
    std::string forSide = FormatText("For Side %hu Alignment", (uint16_t)side);
    MessageWindow(window, MSGW_INFO_CENTERED, "select bad", "Please Reselect LineDefs or side.", forSide.c_str(),
                  detail.c_str(), "LineDefs must make a Connected line", "going in the forward direction.", "",
                  "This msg occurs if there is a mix", "of 1-sided and 2-sided linedefs!",
                  "The 2nd side is not continuous.", "", "OR you have - PACKED - SideDefs", nullptr);
}

// Both textures side by side in the window's client area, while the
// message says which one the chain goes on with.
static void ShowTexturePair(HWND window, const std::string& current, const std::string& previous)
{
    HDC dc = GetDC(window);
    if (!dc)
        return;
    // The map palette is selected only if there is one, and the old palette goes back into the
    // device context before it is released.
    HPALETTE oldPalette = gMapPalette ? SelectDisplayPalette(dc, gMapPalette, 1, 0) : nullptr;
    RECT panel{16, 16, 540, 151};
    FillRect(dc, &panel, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &panel, EDGE_BUMP, BF_RECT);
    const int back = gDisplayConfig.roleColors[ROLE_PICTURE_BACK];
    const std::pair<const std::string*, int> pictures[] = {{&current, 19}, {&previous, 262}};
    for (const auto& [name, left] : pictures) {
        int32_t index = 0, kind = 0;
        GetTextureSize(name->c_str(), &index, &kind);
        DrawWallTexture(window, dc, left, 19, left + 256, 147, 0, 0, name->c_str(), kind, index, "+ ", back);
    }
    if (oldPalette)
        SelectDisplayPalette(dc, oldPalette, 0, 0);
    ReleaseDC(window, dc);
}

// The sidedefs of side 1 or 2 along the selected chain, from its first
// linedef to its last; false after a message when the linedefs do not
// make one chain in one direction, or without one when none has the side.
static bool ChainSides(HWND window, IndexNode* list, int side, std::vector<uint32_t>* work)
{
    int32_t n = 0;
    for (const IndexNode* node = list; node; node = node->next)
        n++;
    // The chain is accepted only if all n linedefs were linked; one left over, or an empty list,
    // ends in the message.
    if (n == 0 || ChainLineDefs(list, n) != n) {
        MessageWindow(window, MSGW_INFO_CENTERED, "select bad", "Please Reselect LineDefs.", "",
                      "LineDefs selected must all connect", "and be going in the the same direction.", "",
                      "You can select in any order, so long as", "all the arrows point the same way and",
                      "each LineDef connects to only 1 other", "LineDef at each vertex.", nullptr);
        return false;
    }
    // Each sidedef goes in at the front, so work runs opposite to the list. Linedefs without the
    // chosen side are left out, and the gap they leave shows up later as a failed connection test
    // in AlignChain.
    for (const IndexNode* node = list; node; node = node->next) {
        uint32_t sd = side == 1 ? gLevel.lineDefs[node->value].frontSide : gLevel.lineDefs[node->value].backSide;
        if (sd != LINE_SIDE_NONE)
            work->insert(work->begin(), sd);
    }
    if (side == 2)
        std::reverse(work->begin(), work->end());  // the back sides read from the chain's end
    return !work->empty();
}

// With identical textures asked for, a texture that differs from the one
// before shows both; the chain goes on with the previous one where the
// sidedef has it as its upper or lower texture, else after the user's
// yes. 1 to go on (t the texture taken), -1 to stop.
static int TakeIdenticalTexture(HWND window, const SideDef& sd, uint32_t d, std::string* t, const std::string& previous,
                                TextureWidth* w, bool* previews)
{
    ShowTexturePair(window, *t, previous);
    *previews = true;
    std::string used;
    // The comparison is with the previous sidedef's texture. If that name is found here as upper
    // or lower, t is replaced by it, and the question further down is not asked.
    if (previous == Name8(sd.upper))
        *t = previous, used = FormatText("Upper Texture %s used", t->c_str());
    else if (previous == Name8(sd.lower))
        *t = previous, used = FormatText("Lower Texture %s used", t->c_str());
    else
        used = FormatText("Texture %s used", t->c_str());
    // t may have been replaced above, so the width facts are looked up again; otherwise the chain
    // would go on with the width of the texture that was given up.
    if ((*t)[0] != '-' && !FindTextureWidth(*t, w)) {
        InfoBox(window, "Texture %s not found?", t->c_str());
        return -1;
    }
    // Reached with differing names only when neither the upper nor the lower texture matched.
    // After a yes the chain goes on with this sidedef's own texture.
    if (*t != previous) {
        std::string which = FormatText("SideDef %d, Texture Different", (int)d);
        std::string pair = FormatText("Texture %s followed by %s", t->c_str(), previous.c_str());
        if (MessageWindow(window, MSGW_ERROR_CENTERED, "Texture Align", "DIFFERENT TEXTURES", "", which.c_str(),
                          pair.c_str(), used.c_str(), nullptr) != 1)
            return -1;
    }
    return 1;
}

// The linedef whose side 1 or 2 is sidedef d.
static int32_t OwnerOfSide(uint32_t d, int side)
{
    // Finds the first linedef that uses the sidedef. If several share it, that need not be the
    // selected one, and the connection test may then fail; this is why the message mentions packed
    // sidedefs.
    int32_t owner = 0;
    while (owner < gLevel.lineDefCount &&
           (side == 1 ? gLevel.lineDefs[owner].frontSide : gLevel.lineDefs[owner].backSide) != d)
        owner++;
    return owner;
}

// Why linedef owner (s to e) does not continue the chain ending at
// prevStart, prevEnd.
static std::string NotConnectedDetail(int side, int32_t owner, int32_t s, int32_t e, int32_t prevStart, int32_t prevEnd)
{
    if (side == 1 && e != prevStart)
        return FormatText("Not connected: sd1 LineDef %d  vert %d & %d", owner, e, prevStart);
    if (side == 2 && s != prevEnd)
        return FormatText("Not connected: sd2 LineDef %d  vert %d & %d", owner, s, prevEnd);
    return FormatText("LineDef %hu not same direction", (uint16_t)owner);
}

// Walks the chain and gives each sidedef the x offset at which the texture before it ended.
// Variants 1 to 4 take side 1 and 5 to 8 side 2; 1, 2, 5 and 6 ask for identical textures; the
// even ones ask for an initial offset. Returns the number of textured sidedefs, 2 when a texture
// is not found, or -1 when stopped. Offsets written before an early return stay.
static int AlignChain(HWND window, IndexNode** list, int variant, bool* previews)
{
    const int side = variant <= 4 ? 1 : 2;
    const bool identical = variant == 1 || variant == 2 || variant == 5 || variant == 6;
    std::vector<uint32_t> work;
    if (!ChainSides(window, *list, side, &work))
        return -1;
    int32_t initial = 0;
    if (variant % 2 == 0 &&
        !InputNumber(window, "Initial offset", gEditorSettings.xAlignMin, gEditorSettings.xAlignMax, &initial))
        return -1;

    std::string previous = "x";
    int32_t r = 0, count = 0;
    int32_t prevStart = -1, prevEnd = -1;
    bool first = true, hadPrevious = false;
    TextureWidth w;
    for (uint32_t d : work) {
        SideDef& sd = gLevel.sideDefs[d];
        std::string t = Name8(ChainTexture(sd));
        if (t[0] != '-')
            count++;
        // The lookup runs only when the name changes; w keeps its facts across sidedefs that carry
        // the same texture.
        if (strncmp(t.c_str(), previous.c_str(), 8) != 0) {
            w = TextureWidth{};
            // The name "-" gets past this test without a message and leaves w at its defaults. A
            // picture lump is tried only after the texture lookup has failed.
            if (!FindTextureWidth(t, &w) && t[0] != '-' && !FindPictureWidth(t, &w)) {
                InfoBox(window, "Texture %s not found?", t.c_str());
                return 2;
            }
            if (identical && hadPrevious && t[0] != '-' && previous[0] != '-' &&
                TakeIdenticalTexture(window, sd, d, &t, previous, &w, previews) < 0)
                return -1;
            previous = t;
            // A sidedef without a texture breaks the run, so the offset carried over from the
            // previous sidedef is dropped.
            if (t[0] == '-')
                r = 0;
        }
        int32_t owner = OwnerOfSide(d, side);
        const LineDef& l = gLevel.lineDefs[owner];
        int32_t s = (int32_t)l.startVertex, e = (int32_t)l.endVertex;
        // Front sides are walked along the linedefs' direction, so each must start where the last
        // one ended. Back sides are walked against it, so each must end where the last one
        // started.
        bool connected = side == 1 ? s == prevEnd : e == prevStart;
        int32_t o = r;
        // Both previous vertexes are still -1 at the first sidedef, so it never counts as
        // connected and takes the initial offset. Any later sidedef that is not connected stops
        // the alignment.
        if (!connected && !hadPrevious) {
            o = initial;
        } else if (!connected) {
            ShowSelectBad(window, side, NotConnectedDetail(side, owner, s, e, prevStart, prevEnd));
            return -1;
        }
        int16_t x = 0;
        if (w.width != 0) {
            // The first sidedef with a known width takes its offset as it stands, so a typed
            // initial offset is not scaled. Later ones are scaled, unless the texture pans in map
            // units: a scaleX of 16 turns 40 into 80.
            if (first)
                x = (int16_t)o, first = false;
            else if (w.flags & 0x8000)
                x = (int16_t)o;
            else
                x = (int16_t)((w.scaleX * o) / 8);
        }
        // The first write counts too: an offset changed but not counted
        // would be left out of the next save.
        if (x != sd.xOffset)
            BumpChangeCounter(&gLevel.changes);
        sd.xOffset = x;
        prevStart = s, prevEnd = e;
        hadPrevious = true;
        const Vertex& vs = gLevel.vertexes[s];
        const Vertex& ve = gLevel.vertexes[e];
        // The length is cut to a whole number for each linedef: 30 by 40 adds 50, while 10 by 10
        // adds 14 and not 14.14.
        o += (int32_t)std::hypot((double)(ve.x - vs.x), (double)(ve.y - vs.y));
        // Only the part beyond whole repeats is carried on: from offset 0, a length of 100 on a
        // texture 64 wide leaves 36 for the next sidedef. The width tests also keep the remainder
        // from dividing by 0.
        r = w.width == 0 ? 0 : (w.flags & 0x8000) ? (w.scaledWidth ? o % w.scaledWidth : 0) : o % w.width;
    }
    return count;
}

// Runs AlignChain between saving and restoring the pointer's position, since dialogs may open on
// the way. Returns AlignChain's result, or -1 for a wrong mode or a variant outside 1 to 8.
int AlignTexturesAlongChain(HWND window, IndexNode** list, int variant)
{
    if (gEditMode != OBJ_LINEDEFS || variant < 1 || variant > 8)
        return -1;
    POINT pointer{};
    GetCursorPos(&pointer);
    bool previews = false;
    int result = AlignChain(window, list, variant, &previews);
    // The texture pair is painted straight over the window, so the map must be redrawn to remove
    // it, also when the user stopped the alignment.
    if (previews)
        RedrawMap(window, nullptr, &gMapRect, 1, 0);
    RestoreCursorIfEnabled(pointer.x, pointer.y);
    if (result >= 0) {
        RefreshInfoPanel(window, gCurrentObject);
        ShowStatusChanged();
    }
    return result;
}

// Tries the front sides and turns to the back sides only on a result of exactly 0, which means no
// texture was counted. A -1 ends the command, so a refusal or a cancel does not lead to a second
// round of messages. X uses the variants with identical textures and no initial offset.
void AlignTexturesByKey(HWND window, IndexNode** list, int key)
{
    if (key == 'Y') {
        if (AlignTexturesVertically(window, list, 1) == 0)
            AlignTexturesVertically(window, list, 2);
    } else if (key == 'X') {
        if (AlignTexturesAlongChain(window, list, 1) == 0)
            AlignTexturesAlongChain(window, list, 5);
    }
}

// --- sector references by rays ------------------------------------------------------

// The sidedefs of the listed linedefs, each once; 0 when one repeats
// (packed sidedefs).
static int CollectSides(const IndexNode* list, std::vector<uint32_t>* sides)
{
    std::vector<bool> seen(gLevel.sideDefCount, false);
    for (const IndexNode* node = list; node; node = node->next)
        for (uint32_t sd : {gLevel.lineDefs[node->value].frontSide, gLevel.lineDefs[node->value].backSide}) {
            if (sd == LINE_SIDE_NONE)
                continue;
            // Two listed sides that share a sidedef also share its sector reference, so correcting
            // one would change the other; the whole run is refused instead.
            if (seen[sd])
                return 0;
            seen[sd] = true;
            sides->push_back(sd);
        }
    return 1;
}

// Casts rays from points along both sides of each listed linedef, takes the sector they find, and
// writes it to the sidedef where it differs. Each correction is logged, and the log is shown at
// the end. Cancelling keeps the corrections made so far.
void AutoFixSectorRefs(HWND window, const IndexNode* list)
{
    if (!list)
        return;
    // Starting from 0 lets the test at the end tell whether this run logged anything.
    gErrorLogCount = 0;
    std::vector<uint32_t> sides;
    if (!CollectSides(list, &sides)) {
        ErrorBox(window, "Automatic Sector checking can't\nbe done with packed Sidedefs\n\nUnpack the sidedefs first");
        return;
    }
    ShowStatusToolText("Fix Checking - Press Esc to Cancel");
    // The listed linedefs are the ones under repair, so meeting one of them does not set a
    // candidate. An unlisted linedef counts only the first time it is met in the whole run,
    // because hit is not cleared between sides or linedefs.
    std::vector<bool> listed(gLevel.lineDefCount, false), hit(gLevel.lineDefCount, false);
    int32_t n = 0;
    for (const IndexNode* node = list; node; node = node->next, n++)
        listed[node->value] = true;
    const bool progress = n > 10 || gLevel.lineDefCount > 3000;
    if (progress)
        ShowProgress(window, FormatText("Checking %d LineDefs (esc Cancel)", (int)n).c_str(), PROGRESS_OPEN, n);
    // Only sector references change below, never a line or a vertex.
    LineBands bands;
    BuildLineBands(&gLevel, &bands);
    double step = gEditorSettings.autoFixGranularity;
    int32_t position = 0;
    for (const IndexNode* node = list; node; node = node->next) {
        // Long runs are cancelled through the progress window, short ones by polling Esc; the
        // counter advances only when there is a window to update.
        if (progress ? StepProgress(window, ++position, n) : EscapePressed())
            break;
        int32_t L = (int32_t)node->value;
        double len;
        if (gEditorSettings.autoFixGranularity < 1) {
            // With a granularity below 1, the loop over d runs once, at 0, whatever the linedef's
            // real length.
            len = 1.0, step = 1.0;
        } else {
            len = GetLineDefLength(L);
            // A zero-length linedef has no side to cast from (and would make
            // the step 0, so the rays would never end).
            if (len <= 0.0)
                continue;
            // A short linedef gets a single ray: a length of 30 with a step of 16 is 1.875 steps,
            // so the step becomes 30 and only d = 0 is below the length.
            if (len / step <= 2.0 && step <= 16.0)
                step = len;
        }
        for (uint16_t k = 1; k <= 2; k++) {
            const LineDef& l = gLevel.lineDefs[L];
            uint32_t sd = k == 1 ? l.frontSide : l.backSide;
            if (sd == LINE_SIDE_NONE)
                continue;
            uint32_t own = gLevel.sideDefs[sd].sector;
            int32_t candidate = -1, r = -1;
            for (double d = 0.0; d < len; d += step) {
                int32_t met = -1;
                r = FindSectorBesideLineDefIn(&gLevel, &bands, L, 0, d, k, &met, nullptr);
                // A later ray that meets a new linedef overrides an earlier one: if three such
                // rays find sectors 4, 4 and 7, the candidate is 7.
                if (met >= 0 && !listed[met] && !hit[met]) {
                    hit[met] = true;
                    if (r != -1 && own != LINE_SIDE_NONE)
                        candidate = r;
                }
            }
            // When no ray met a new unlisted linedef, the last ray's answer is used. If that is -1
            // as well, the reference stays as it is.
            if (candidate == -1 && r != -1)
                candidate = r;
            if (candidate == -1 || (uint32_t)candidate == own)
                continue;
            std::string text = FormatText(k == 1 ? "LD=%d SD1=%d was sector=%d Set to Sector=%d"
                                                 : "LD=%d SD2=%d was sector=%d Set to Sector=%d",
                                          (int)L, (int)sd, (int)own, (int)candidate);
            EnsureErrorLog(0);
            WriteErrorLog(text.c_str(), nullptr);
            gLevel.sideDefs[sd].sector = (uint32_t)candidate;
            BumpChangeCounter(&gLevel.changes);
        }
    }
    RefreshStatusBar();
    if (progress)
        ShowProgress(window, nullptr, PROGRESS_CLOSE, 0);
    if (gErrorLogCount != 0)
        ShowErrorLog(window, "List of Fixed LineDefs", 0);
}

// Makes a pasted linedef one-sided on the side it keeps.
static void MakeOneSided(LineDef& l)
{
    l.backSide = LINE_SIDE_NONE;
    // Clears the two-sided bit 4 and sets the blocking bit 1, so flags of 4 become 1 and the other
    // bits stay. The sidedef itself is not deleted, only no longer referenced here.
    l.flags = (uint16_t)((l.flags & ~4) | 1);
}

// Fits the linedefs from firstLine on and the sidedefs from firstSide on into the level around
// them. With a sector s given, pasted sides that lie in s are moved to it. With s = -1, sides
// whose sector is not found beside them are removed.
void FitPastedSectorRefs(ObjectSet* level, int32_t s, int32_t firstLine, int32_t firstSide)
{
    auto sectorOf = [&](uint32_t sd) { return level->sideDefs[sd].sector; };
    if (s != -1) {
        for (int32_t i = firstLine; i < level->lineDefCount; i++)
            for (uint16_t k = 1; k <= 2; k++) {
                uint32_t sd = k == 1 ? level->lineDefs[i].frontSide : level->lineDefs[i].backSide;
                if (sd == LINE_SIDE_NONE)
                    continue;
                // own must be a copy: the loop below also overwrites this very sidedef, and the
                // remaining ones are still compared with the old number.
                uint32_t own = sectorOf(sd);
                // One side found in s decides for its whole sector: if a side of sector 12 turns
                // out to lie in sector 3, every pasted sidedef of sector 12 is switched to 3.
                if (own == (uint32_t)s || FindSectorBesideLineDefAny(i, k, nullptr, nullptr) != s)
                    continue;
                for (int32_t j = firstSide; j < level->sideDefCount; j++)
                    if (level->sideDefs[j].sector == own)
                        level->sideDefs[j].sector = (uint32_t)s;
            }
        return;
    }
    for (int32_t i = firstLine; i < level->lineDefCount; i++) {
        const LineDef& l = level->lineDefs[i];
        if (l.backSide == LINE_SIDE_NONE || l.frontSide == LINE_SIDE_NONE)
            continue;
        // Copied before the inner loop, which reaches linedef i too and replaces its front side.
        uint32_t own = sectorOf(l.frontSide);
        if (FindSectorBesideLineDefAny(i, 1, nullptr, nullptr) == (int32_t)own)
            continue;
        // Only two-sided linedefs are reversed: a one-sided one would be
        // left without any side.
        for (int32_t j = firstLine; j < level->lineDefCount; j++) {
            LineDef& m = level->lineDefs[j];
            // The missing-side tests come first because LINE_SIDE_NONE is not an index into the
            // sidedefs.
            if (m.backSide == LINE_SIDE_NONE || m.frontSide == LINE_SIDE_NONE || sectorOf(m.frontSide) != own)
                continue;
            m.frontSide = m.backSide;
            // Swapping the vertexes turns the linedef round, so the old back side still faces the
            // same way as the new front. A linedef from 1 to 2 with sectors 5 and 9 becomes one
            // from 2 to 1 with sector 9 in front.
            std::swap(m.startVertex, m.endVertex);
            MakeOneSided(m);
        }
    }
    // The back sides come second, so linedefs made one-sided by the first pass are skipped here.
    // No reversal is needed, since the front side is the one kept.
    for (int32_t i = firstLine; i < level->lineDefCount; i++) {
        const LineDef& l = level->lineDefs[i];
        if (l.backSide == LINE_SIDE_NONE)
            continue;
        uint32_t own = sectorOf(l.backSide);
        if (FindSectorBesideLineDefAny(i, 2, nullptr, nullptr) == (int32_t)own)
            continue;
        for (int32_t j = firstLine; j < level->lineDefCount; j++) {
            LineDef& m = level->lineDefs[j];
            if (m.backSide != LINE_SIDE_NONE && sectorOf(m.backSide) == own)
                MakeOneSided(m);
        }
    }
}
