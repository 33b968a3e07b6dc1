// mergecheck.cpp - the automatic merge, split and intersection checks.
#include "edittools/mergecheck.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "checks/errorlist.h"
#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/controltexture.h"
#include "mapview/inputpoll.h"
#include "common/messages.h"
#include "common/msglog.h"
#include "common/msgdialog.h"
#include "common/progress.h"
#include "core/coresettings.h"
#include "core/locate.h"
#include "core/objprim.h"
#include "mapview/statusbar.h"
#include "core/wad.h"
#include "edittools/drawsectors.h"
#include "edittools/msgkinds.h"
#include "edittools/names.h"
#include "edittools/splitops.h"

static std::vector<uint32_t> ListToVector(const IndexNode* head)
{
    std::vector<uint32_t> v;
    for (; head; head = head->next)
        v.push_back(head->value);
    return v;
}

// Rebuilds *list so that it reads values from its head.
static void VectorToList(const std::vector<uint32_t>& values, IndexNode** list)
{
    FreeIndexList(list);
    for (size_t i = values.size(); i-- > 0;)
        PushIndex(list, values[i]);
}

// --- vertex merge ------------------------------------------------------------------

void MergeSelectedVertices(IndexNode** list)
{
    int32_t count = 0;
    for (const IndexNode* node = *list; node; node = node->next)
        count++;
    if (count < 2) {
        MessageWindow(gMainWindow, MSGW_INFO_CENTERED, "Select", "Select at least 2 Vertexs", nullptr);
        return;
    }
    uint32_t t = (*list)->value;
    RemoveIndex(list, t);
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        LineDef& l = gLevel.lineDefs[i];
        bool s = IndexListContains(*list, l.startVertex), e = IndexListContains(*list, l.endVertex);
        if (s && !e && l.endVertex != t)
            l.startVertex = t;
        else if (!s && e && l.startVertex != t)
            l.endVertex = t;
    }
    // A linedef left with both ends listed (or its other end already on t)
    // goes with its vertexes.
    DeleteObjectList(&gLevel, OBJ_VERTEXES, list);
    BumpChangeCounter(&gLevel.geometryChanges);
    BumpChangeCounter(&gLevel.changes);
}

// Long walks without a progress window look at the keyboard every 100
// steps: true when a pending Esc ends the walk; otherwise one pending paint
// message is handled.
static bool EscapeAtHundred(size_t step)
{
    if (step == 0 || step % 100 != 0)
        return false;
    if (EscapePressed())
        return true;
    PumpOnePaintMessage();
    return false;
}

// Merges vertexes that share a position with another; returns 0 when the
// user answered No (the checks stop), else 1.
static int MergeDuplicateVertexes(HWND window, std::vector<uint32_t>* listed, bool* quiet, int* changes)
{
    for (size_t k = 0, walked = 0; k < listed->size(); walked++) {
        if (EscapeAtHundred(walked))
            break;
        uint32_t v = (*listed)[k];
        const Vertex p = gLevel.vertexes[v];
        int32_t w = -1;
        for (int32_t i = 0; i < gLevel.vertexCount && w < 0; i++)
            if ((uint32_t)i != v && gLevel.vertexes[i].x == p.x && gLevel.vertexes[i].y == p.y)
                w = i;
        if (w < 0) {
            k++;
            continue;
        }
        std::string text = FormatText("Starting with Vertex %d & %d", (int)w, (int)v);
        if (!*quiet &&
            MessageWindow(window, MSGW_QUESTION_CENTERED, "Vertices", text.c_str(),
                          "One or more Vertices specify the same position", "Do you want to merge them into one ?", "",
                          "(Vertex Merge option set in F5) - disable for 3D objects", nullptr) != 1)
            return 0;
        *quiet = true;
        int state = gEditorState;
        gEditorState = 0;
        IndexNode* pair = nullptr;
        PushIndex(&pair, v);
        PushIndex(&pair, (uint32_t)w);
        MergeSelectedVertices(&pair);
        gEditorState = state;
        *changes = 2;
        listed->erase(listed->begin() + (long)k);
        uint32_t target = (uint32_t)w > v ? (uint32_t)w - 1 : (uint32_t)w;
        for (uint32_t& n : *listed)
            if (n > v)
                n--;
        if (std::find(listed->begin(), listed->end(), target) == listed->end())
            listed->push_back(target);
    }
    return 1;
}

// --- vertex split ------------------------------------------------------------------

// The linedefs sorted into square cells by the box of their ends, so that
// the lines that may touch a small box are found without a scan of all.
// Each cell lists its lines in ascending number.
struct LineGrid {
    static constexpr int32_t kCell = 128;
    int32_t minX = 0, minY = 0, columns = 0, rows = 0;
    std::vector<std::vector<int32_t>> cells;
};

static int32_t GridColumn(const LineGrid& g, double x)
{
    return (int32_t)std::clamp(std::floor((x - g.minX) / LineGrid::kCell), 0.0, (double)(g.columns - 1));
}

static int32_t GridRow(const LineGrid& g, double y)
{
    return (int32_t)std::clamp(std::floor((y - g.minY) / LineGrid::kCell), 0.0, (double)(g.rows - 1));
}

// Files line i in every cell its box covers that does not list it yet.
static void AddLineToGrid(LineGrid* g, int32_t i)
{
    const Vertex& s = gLevel.vertexes[gLevel.lineDefs[i].startVertex];
    const Vertex& e = gLevel.vertexes[gLevel.lineDefs[i].endVertex];
    for (int32_t row = GridRow(*g, std::min(s.y, e.y)); row <= GridRow(*g, std::max(s.y, e.y)); row++)
        for (int32_t column = GridColumn(*g, std::min(s.x, e.x)); column <= GridColumn(*g, std::max(s.x, e.x));
             column++) {
            std::vector<int32_t>& cell = g->cells[(size_t)row * (size_t)g->columns + (size_t)column];
            auto at = std::lower_bound(cell.begin(), cell.end(), i);
            if (at == cell.end() || *at != i)
                cell.insert(at, i);
        }
}

// Every vertex lies inside the grid; the lines, made of vertexes, too.
static void BuildLineGrid(LineGrid* g)
{
    int32_t maxX = 0, maxY = 0;
    for (int32_t v = 0; v < gLevel.vertexCount; v++) {
        const Vertex& p = gLevel.vertexes[v];
        g->minX = v == 0 ? p.x : std::min<int32_t>(g->minX, p.x), maxX = v == 0 ? p.x : std::max<int32_t>(maxX, p.x);
        g->minY = v == 0 ? p.y : std::min<int32_t>(g->minY, p.y), maxY = v == 0 ? p.y : std::max<int32_t>(maxY, p.y);
    }
    g->columns = (maxX - g->minX) / LineGrid::kCell + 1;
    g->rows = (maxY - g->minY) / LineGrid::kCell + 1;
    g->cells.assign((size_t)g->columns * (size_t)g->rows, {});
    for (int32_t i = 0; i < gLevel.lineDefCount; i++)
        AddLineToGrid(g, i);
}

// The lines whose box may touch the box x1..x2, y1..y2, ascending, each once.
static void LinesNearBox(const LineGrid& g, double x1, double y1, double x2, double y2, std::vector<int32_t>* out)
{
    out->clear();
    for (int32_t row = GridRow(g, y1); row <= GridRow(g, y2); row++)
        for (int32_t column = GridColumn(g, x1); column <= GridColumn(g, x2); column++) {
            const std::vector<int32_t>& cell = g.cells[(size_t)row * (size_t)g.columns + (size_t)column];
            out->insert(out->end(), cell.begin(), cell.end());
        }
    std::sort(out->begin(), out->end());
    out->erase(std::unique(out->begin(), out->end()), out->end());
}

// Splits linedefs that a candidate vertex lies on (within the tolerance).
// Returns 0 when the user answered No, else 1.
// Closes the progress window of a check on every way out of it.
struct ProgressCloser {
    bool open;
    ~ProgressCloser()
    {
        if (open)
            ShowProgress(nullptr, nullptr, PROGRESS_CLOSE, 0);
    }
};

static int SplitLinesAtVertexes(HWND window, const std::vector<uint32_t>& listed, bool* quiet,
                                std::vector<uint32_t>* touched, int* splits)
{
    int32_t minX = 32766, maxX = -32766, minY = 32766, maxY = -32766;
    // A listed number that no longer names a vertex (all of them merged
    // away) has no position and is passed over.
    for (uint32_t v : listed) {
        if (v >= (uint32_t)gLevel.vertexCount)
            continue;
        minX = std::min<int32_t>(minX, gLevel.vertexes[v].x), maxX = std::max<int32_t>(maxX, gLevel.vertexes[v].x);
        minY = std::min<int32_t>(minY, gLevel.vertexes[v].y), maxY = std::max<int32_t>(maxY, gLevel.vertexes[v].y);
    }
    std::vector<uint32_t> candidates;
    std::vector<bool> isCandidate((size_t)gLevel.vertexCount, false);
    auto addCandidate = [&](uint32_t v) {
        if (v >= isCandidate.size())
            isCandidate.resize(v + 1, false);
        if (!isCandidate[v]) {
            isCandidate[v] = true;
            candidates.push_back(v);
        }
    };
    for (uint32_t v : listed)
        addCandidate(v);
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const Vertex& s = gLevel.vertexes[gLevel.lineDefs[i].startVertex];
        const Vertex& e = gLevel.vertexes[gLevel.lineDefs[i].endVertex];
        bool xIn = (s.x >= minX && s.x <= maxX) || (e.x >= minX && e.x <= maxX);
        bool yIn = (s.y >= minY && s.y <= maxY) || (e.y >= minY && e.y <= maxY);
        if (!xIn || !yIn)
            continue;
        touched->push_back((uint32_t)i);
        addCandidate(gLevel.lineDefs[i].startVertex);
        addCandidate(gLevel.lineDefs[i].endVertex);
    }
    ShowStatusToolText(" Checking LineDef Split-Press (esc Cancel");
    // Only big levels make this scan slow enough for a progress window;
    // Esc there ends the scan, the splits made so far stay.
    int32_t total = (int32_t)candidates.size();
    ProgressCloser progress{gLevel.lineDefCount > 3000 && total > 100};
    if (progress.open)
        ShowProgress(window, FormatText("Checking %d Vertexes (esc Cancel)", total).c_str(), PROGRESS_OPEN, total);
    double tol = gEditorSettings.vertexMergeTolerance;
    LineGrid grid;
    BuildLineGrid(&grid);
    std::vector<int32_t> near;
    for (int32_t k = 0; k < total; k++) {
        if (progress.open ? StepProgress(window, k, total) != 0 : EscapeAtHundred((size_t)k))
            break;
        uint32_t v = candidates[(size_t)k];
        if (v >= (uint32_t)gLevel.vertexCount)
            continue;
        // The lines near v in ascending number, as a scan of all would meet
        // them. A split below shortens line i and appends a line, both
        // ending at v, so the rest of this list stands.
        LinesNearBox(grid, gLevel.vertexes[v].x - tol, gLevel.vertexes[v].y - tol, gLevel.vertexes[v].x + tol,
                     gLevel.vertexes[v].y + tol, &near);
        for (int32_t i : near) {
            const LineDef& l = gLevel.lineDefs[i];
            if (l.startVertex == v || l.endVertex == v)
                continue;
            double x = gLevel.vertexes[v].x, y = gLevel.vertexes[v].y;
            if (!LineDefTouchesBox(i, x - tol, y - tol, x + tol, y + tol))
                continue;
            std::string text = FormatText("Starting with LineDef %d Vertex %d", (int)i, (int)v);
            if (!*quiet &&
                MessageWindow(window, MSGW_QUESTION_CENTERED, "Vertices", text.c_str(),
                              "One or more Vertices are on a LineDef", "Do you want to split the LineDef there?", "",
                              "(Vertex Split option set in F5)", nullptr) != 1)
                return 0;
            *quiet = true;
            touched->push_back((uint32_t)i);
            int32_t added = SplitLinedefAtVertex((uint32_t)i, v);
            touched->push_back((uint32_t)added);
            AddLineToGrid(&grid, i);
            AddLineToGrid(&grid, added);
            (*splits)++;
        }
    }
    return 1;
}

// The linedefs by the two vertexes they join (in either direction), each
// pair's lines in ascending number.
using PairIndex = std::unordered_map<uint64_t, std::vector<int32_t>>;

static uint64_t PairKey(const LineDef& l)
{
    uint32_t a = std::min(l.startVertex, l.endVertex), b = std::max(l.startVertex, l.endVertex);
    return (uint64_t)a << 32 | b;
}

static void BuildPairIndex(PairIndex* pairs)
{
    pairs->clear();
    for (int32_t i = 0; i < gLevel.lineDefCount; i++)
        (*pairs)[PairKey(gLevel.lineDefs[i])].push_back(i);
}

// The first line after `after` that joins the vertexes of line i; -1 when none.
static int32_t NextPartner(const PairIndex& pairs, uint32_t i, int32_t after)
{
    auto found = pairs.find(PairKey(gLevel.lineDefs[i]));
    if (found == pairs.end())
        return -1;
    auto next = std::upper_bound(found->second.begin(), found->second.end(), after);
    return next == found->second.end() ? -1 : *next;
}

int CheckVertexMergeAndSplit(HWND window, IndexNode** vertexes, uint16_t ask)
{
    ShowStatusToolText("Checking Vertex Duplicates - Press Esc to Cancel");
    std::vector<uint32_t> listed = ListToVector(*vertexes);
    bool quiet = ask == 0;
    int changes = 0, result = 0;
    if (gEditorSettings.vertexMergeDrag && !MergeDuplicateVertexes(window, &listed, &quiet, &changes))
        result = 1;
    if (ask)
        quiet = false;
    std::vector<uint32_t> touched;
    int splits = 0;
    if (!result && gEditorSettings.vertexSplitDrag) {
        ShowStatusToolText(" Getting vertices for LineDef Split (esc to cancel)");
        if (!SplitLinesAtVertexes(window, listed, &quiet, &touched, &splits))
            result = 1;
    }
    if (!result) {
        if (changes < 2)
            changes = splits;
        // Two different touched lines joining the same two vertexes make a
        // change to merge.
        if (ask && changes < 2) {
            std::unordered_map<uint64_t, uint32_t> firstOfPair;
            for (size_t i = 0; i < touched.size() && changes < 2; i++) {
                auto [at, added] = firstOfPair.emplace(PairKey(gLevel.lineDefs[touched[i]]), touched[i]);
                if (!added && at->second != touched[i])
                    changes = 2;
            }
        }
        if (gEditorSettings.lineMergeDrag && changes > 1) {
            ShowStatusToolText(" Checking LineDef SuperImposed-Press Esc to Cancel");
            IndexNode* list = nullptr;
            VectorToList(touched, &list);
            if (ask && gLevel.lineDefCount > 3000)
                ShowProgress(window, FormatText("Checking %d LineDefs (esc Cancel)", (int)gLevel.lineDefCount).c_str(),
                             PROGRESS_OPEN, (int32_t)touched.size());
            uint16_t quietFlag = quiet;
            if (CheckSuperimposedLinedefs(window, &quietFlag, list, (int32_t)touched.size(), 0) != -1)
                result = 1;
            FreeIndexList(&list);
        }
        if (changes > 0 || splits > 0)
            result = 1;
    }
    VectorToList(listed, vertexes);
    RefreshStatusBar();
    return result;
}

int CheckLineDefVertexes(HWND window, IndexNode** list, uint16_t ask)
{
    IndexNode* vertexes = nullptr;
    std::vector<uint32_t> collected;
    size_t walked = 0;
    for (const IndexNode* node = *list; node; node = node->next) {
        if (EscapeAtHundred(walked++))
            return 0;
        for (uint32_t v : {gLevel.lineDefs[node->value].startVertex, gLevel.lineDefs[node->value].endVertex})
            if (std::find(collected.begin(), collected.end(), v) == collected.end())
                collected.push_back(v);
    }
    VectorToList(collected, &vertexes);
    int result = CheckVertexMergeAndSplit(window, &vertexes, ask);
    FreeIndexList(&vertexes);
    std::vector<uint32_t> kept;
    for (uint32_t v : ListToVector(*list))
        if (v < (uint32_t)gLevel.lineDefCount)
            kept.push_back(v);
    VectorToList(kept, list);
    return result;
}

// --- superimposed linedefs ---------------------------------------------------------

int32_t CheckSuperimposedLinedefs(HWND window, uint16_t* quiet, const IndexNode* list, int32_t total, uint16_t log)
{
    std::vector<uint32_t> candidates;
    if (list) {
        for (uint32_t v : ListToVector(list))
            if (std::find(candidates.begin(), candidates.end(), v) == candidates.end())
                candidates.push_back(v);
    } else {
        for (int32_t i = 0; i + 1 < gLevel.lineDefCount; i++)
            candidates.push_back((uint32_t)i);
    }
    int32_t result = -1;
    // A caller that opened the progress window has it stepped per candidate
    // (Esc stops the walk) and closed at the end.
    ProgressCloser progress{gProgressWindow != nullptr};
    PairIndex pairs;
    BuildPairIndex(&pairs);
    for (size_t k = 0; k < candidates.size(); k++) {
        if (progress.open ? StepProgress(window, (int32_t)k, total) != 0 : EscapeAtHundred(k))
            break;
        uint32_t i = candidates[k];
        if (i >= (uint32_t)gLevel.lineDefCount)
            continue;
        // The lines after i that join the same two vertexes, in ascending
        // order, as a scan of all would meet them.
        for (int32_t j = NextPartner(pairs, i, (int32_t)i); j >= 0; j = NextPartner(pairs, i, j)) {
            result = j;
            std::string text = FormatText("LineDefs %d & %d are Superimposed", (int)i, (int)j);
            if (log && gEditorSettings.writeErrorLog)
                AddErrorListEntry(OBJ_LINEDEFS, i, text.c_str());
            else if (log)
                gErrorLogCount++;
            if (!(quiet && *quiet) &&
                MessageWindow(window, MSGW_QUESTION_CENTERED, "LineDefs", text.c_str(), "Merge them into one ?", "",
                              "(LineDef Merge option set in F5)", nullptr) != 1)
                continue;
            if (!MergeSuperimposedLinedefs(i, (uint32_t)j))
                return result;
            // j is gone: later numbers moved down by one.
            for (uint32_t& c : candidates)
                if (c > (uint32_t)j)
                    c--;
            BuildPairIndex(&pairs);
            j--;
        }
    }
    return result;
}

// The texture the merged line shows where a side needs one.
struct MergeTextures {
    char upper[8], lower[8], middle[8];
};

static MergeTextures PickMergeTextures(const uint32_t sides[4])
{
    MergeTextures t;
    SetLumpNameField(t.upper, "-"), SetLumpNameField(t.lower, "-"), SetLumpNameField(t.middle, "-");
    for (int k = 0; k < 4; k++) {
        if (sides[k] == LINE_SIDE_NONE)
            continue;
        const SideDef& s = gLevel.sideDefs[sides[k]];
        if (IsNoTexture(t.upper))
            memcpy(t.upper, s.upper, 8);
        if (IsNoTexture(t.lower))
            memcpy(t.lower, s.lower, 8);
        if (IsNoTexture(t.middle))
            memcpy(t.middle, s.middle, 8);
    }
    if (IsNoTexture(t.upper)) {
        if (!IsNoTexture(t.middle))
            memcpy(t.upper, t.middle, 8);
        else if (!IsNoTexture(t.lower))
            memcpy(t.upper, t.lower, 8);
        else
            SetLumpNameField(t.upper, gTextureControl.upperTexture);
    }
    if (IsNoTexture(t.lower) && !IsNoTexture(t.middle))
        memcpy(t.lower, t.middle, 8);
    if (IsNoTexture(t.lower))
        SetLumpNameField(t.lower, gTextureControl.lowerTexture);
    if (IsNoTexture(t.middle))
        SetLumpNameField(t.middle, gTextureControl.normalTexture);
    return t;
}

static bool IsSky(const Sector& s) { return strncmp(s.ceilingFlat, "F_SKY", 5) == 0; }

// The sectors of the merged linedefs' sides before the merge; a missing
// side (-1) matches no sector.
struct MergeSectors {
    int32_t of[4];
    bool Holds(int32_t s) const { return s >= 0 && std::find(of, of + 4, s) != of + 4; }
};

// Linedef a takes over b's sides where it lacks one (opposite: b runs the
// other way); b is left without sides. thirdCase: a had both sides and b
// only its front.
static void TakeOverSides(LineDef& a, LineDef& b, bool opposite, MergeSectors* before, bool* thirdCase)
{
    if (a.frontSide == LINE_SIDE_NONE)
        a.frontSide = opposite ? b.backSide : b.frontSide;
    if (b.frontSide == LINE_SIDE_NONE)
        b.frontSide = opposite ? a.backSide : a.frontSide;
    uint32_t a1 = a.frontSide, a2 = a.backSide, b1 = b.frontSide, b2 = b.backSide;
    *before =
        MergeSectors{{SideSector(gLevel, a1), SideSector(gLevel, a2), SideSector(gLevel, b1), SideSector(gLevel, b2)}};
    bool has1 = a1 != LINE_SIDE_NONE, has2 = a2 != LINE_SIDE_NONE, hasB1 = b1 != LINE_SIDE_NONE,
         hasB2 = b2 != LINE_SIDE_NONE;
    *thirdCase = has1 && has2 && hasB1 && !hasB2;
    if (has1 && has2 && hasB1 && hasB2) {
        if (opposite && SideSector(gLevel, a2) == SideSector(gLevel, b2))
            a.backSide = b1;
        else if (opposite)
            a.frontSide = b2;
        else if (SideSector(gLevel, a1) == SideSector(gLevel, b2) || SideSector(gLevel, a2) == SideSector(gLevel, b1))
            a.frontSide = b1;
        else
            a.backSide = b2;
    } else if (has1 && hasB1 && !has2) {
        (opposite ? a.backSide : a.frontSide) = b1;
    } else if (*thirdCase && opposite) {
        a.backSide = b1;
    }
    b.frontSide = b.backSide = LINE_SIDE_NONE;
}

// The front side refers to the sector found beside it when that was one
// of the merged sectors; otherwise a one-sided merge is turned round, and
// a sector still wrong is reported (outside expert mode). false when the
// user stops the merge.
static bool FixFrontSector(uint32_t ai, LineDef& a, const MergeSectors& before, bool thirdCase)
{
    SideDef* side = &gLevel.sideDefs[a.frontSide];
    int32_t r = FindSectorBesideLineDefAny((int32_t)ai, 1, nullptr, nullptr);
    if (r != (int32_t)side->sector && before.Holds(r)) {
        side->sector = (uint32_t)r;
    } else if (r != (int32_t)side->sector && thirdCase) {
        a.backSide = LINE_SIDE_NONE;
        std::swap(a.startVertex, a.endVertex);
        int32_t again = FindSectorBesideLineDefAny((int32_t)ai, 1, nullptr, nullptr);
        if (again != -1)
            r = again;
    }
    if (r == -1 || r == (int32_t)side->sector || gEditorSettings.expertMode)
        return true;
    std::string line = FormatText("sideDef1 of LineDef %d", (int)ai);
    return MessageWindow(gMainWindow, MSGW_WARN_CENTERED, "sector ref", line.c_str(), "",
                         "Sector reference is incorrect. This happens if you",
                         "merge LineDefs pointing different directions and one",
                         "or more are 1 and 2-sided. Or you moved to a different", "Sector", "",
                         "Flip Linedef, Swap Sidedef & delete side 2 to fix or",
                         "Change the Sector References, depends on your plans?", "", "-OR-", "",
                         "Change the Overlap Tolerance(F5 options) to .45 for tight areas", "",
                         "(This msg is NOT displayed in Expert Mode)", nullptr) == 1;
}

// The back side takes the sector found beside it when that was one of the
// merged sectors, else it goes.
static void FixBackSector(uint32_t ai, LineDef& a, const MergeSectors& before)
{
    int32_t r = FindSectorBesideLineDefAny((int32_t)ai, 2, nullptr, nullptr);
    SideDef& side = gLevel.sideDefs[a.backSide];
    if (r != (int32_t)side.sector) {
        if (before.Holds(r))
            side.sector = (uint32_t)r;
        else
            a.backSide = LINE_SIDE_NONE;
    }
}

// The flags and textures of the merged linedef: a one-sided wall shows the
// middle texture; a two-sided one the upper and lower textures where its
// sectors' heights differ (no upper between two skies).
static void SetMergedTextures(LineDef& a, const MergeTextures& tex)
{
    if (a.backSide == LINE_SIDE_NONE) {
        a.flags = (uint16_t)((a.flags & ~4) | 1);
        if (a.frontSide != LINE_SIDE_NONE) {
            SideDef& s = gLevel.sideDefs[a.frontSide];
            SetLumpNameField(s.upper, "-"), SetLumpNameField(s.lower, "-");
            memcpy(s.middle, tex.middle, 8);
        }
        return;
    }
    if (a.frontSide == LINE_SIDE_NONE)
        return;
    a.flags = (uint16_t)((a.flags | 4) & ~1);
    SideDef& s1 = gLevel.sideDefs[a.frontSide];
    SideDef& s2 = gLevel.sideDefs[a.backSide];
    SetLumpNameField(s1.middle, "-"), SetLumpNameField(s2.middle, "-");
    if (s1.sector >= (uint32_t)gLevel.sectorCount || s2.sector >= (uint32_t)gLevel.sectorCount)
        return;
    const Sector& x = gLevel.sectors[s1.sector];
    const Sector& y = gLevel.sectors[s2.sector];
    bool bothSky = IsSky(x) && IsSky(y);
    if (x.ceilingHeight > y.ceilingHeight && IsNoTexture(s1.upper) && !bothSky)
        memcpy(s1.upper, tex.upper, 8);
    if (x.floorHeight < y.floorHeight && IsNoTexture(s1.lower))
        memcpy(s1.lower, tex.lower, 8);
    if (x.ceilingHeight < y.ceilingHeight && IsNoTexture(s2.upper) && !bothSky)
        memcpy(s2.upper, tex.upper, 8);
    if (x.floorHeight > y.floorHeight && IsNoTexture(s2.lower))
        memcpy(s2.lower, tex.lower, 8);
}

int MergeSuperimposedLinedefs(uint32_t ai, uint32_t bi)
{
    LineDef& a = gLevel.lineDefs[ai];
    LineDef& b = gLevel.lineDefs[bi];
    bool opposite = a.startVertex == b.endVertex;
    const uint32_t order[4] = {b.frontSide, b.backSide, a.frontSide, a.backSide};
    MergeTextures tex = PickMergeTextures(order);
    MergeSectors before;
    bool thirdCase;
    TakeOverSides(a, b, opposite, &before, &thirdCase);
    if (a.frontSide != LINE_SIDE_NONE && !FixFrontSector(ai, a, before, thirdCase))
        return 0;
    if (a.backSide != LINE_SIDE_NONE)
        FixBackSector(ai, a, before);
    SetMergedTextures(a, tex);
    DeleteObject(&gLevel, OBJ_LINEDEFS, (int32_t)bi);
    return 1;
}

// --- intersections -----------------------------------------------------------------

// The point where the courses through s-e and p1-p2 cross; false when they
// are parallel.
static bool CrossingOfCourses(Vertex s, Vertex e, Vertex p1, Vertex p2, double* x, double* y)
{
    double x1 = s.x, y1 = s.y, x2 = e.x, y2 = e.y, X1 = p1.x, Y1 = p1.y, X2 = p2.x, Y2 = p2.y;
    double a = x2 - x1, b = X2 - X1, A1 = y2 - y1, C1 = A1 * x1 - a * y1, A2 = Y2 - Y1, C2 = A2 * X1 - b * Y1;
    double det = A2 * a - A1 * b;
    if (det == 0)
        return false;
    *x = (a * C2 - b * C1) / det, *y = (A1 * C2 - A2 * C1) / det;
    return true;
}

int IntersectLines(uint32_t L, Vertex p1, Vertex p2, Vertex* out, uint16_t rounding)
{
    const Vertex s = gLevel.vertexes[gLevel.lineDefs[L].startVertex];
    const Vertex e = gLevel.vertexes[gLevel.lineDefs[L].endVertex];
    for (const Vertex& end : {s, e})
        for (const Vertex& p : {p1, p2})
            if (end.x == p.x && end.y == p.y)
                return 0;
    double x, y;
    if (!CrossingOfCourses(s, e, p1, p2, &x, &y))
        return 0;
    if (rounding) {
        x += x >= 0 ? 0.5 : -0.5;
        y += y >= 0 ? 0.5 : -0.5;
    }
    out->x = (int16_t)x;
    out->y = (int16_t)y;
    return 1;
}

int SplitAtIntersections(uint32_t L, const std::vector<uint32_t>* among)
{
    const uint32_t sv = gLevel.lineDefs[L].startVertex, ev = gLevel.lineDefs[L].endVertex;
    const Vertex s = gLevel.vertexes[sv];
    const Vertex e = gLevel.vertexes[ev];
    // 64 bits: the products of two coordinates and a difference overflow
    // 32 bits for long lines far from the origin.
    auto side = [](const Vertex& a, const Vertex& b, const Vertex& p) {
        return ((int64_t)b.x - a.x) * ((int64_t)p.y - a.y) - ((int64_t)b.y - a.y) * ((int64_t)p.x - a.x);
    };
    auto opposite = [](int64_t p, int64_t q) { return p != 0 && q != 0 && (p < 0) != (q < 0); };
    // A crossed line and the vertex it is cut at; the vertexes L is cut at.
    struct Crossing {
        uint32_t line, vertex;
    };
    std::vector<Crossing> crossings;
    std::vector<uint32_t> onL;
    // The vertexes made at crossings, with where the crossings truly lie
    // and the ends of the lines crossed there.
    struct Made {
        double x, y;
        Vertex ms, me;
        uint32_t vertex;
    };
    std::vector<Made> made;
    // 1 when the whole-unit point p lies across the course a-b from the
    // true crossing (x, y) it stands for.
    auto across = [](const Vertex& a, const Vertex& b, double x, double y, const Vertex& p) {
        const double dx = (double)b.x - a.x, dy = (double)b.y - a.y;
        const double exact = dx * (y - a.y) - dy * (x - a.x),
                     rounded = dx * ((double)p.y - a.y) - dy * ((double)p.x - a.x);
        return (exact < 0 && rounded > 0) || (exact > 0 && rounded < 0);
    };
    const size_t count = among ? among->size() : (size_t)gLevel.lineDefCount;
    for (size_t k = 0; k < count; k++) {
        const uint32_t m = among ? (*among)[k] : (uint32_t)k;
        if (m == L)
            continue;
        const uint32_t msv = gLevel.lineDefs[m].startVertex, mev = gLevel.lineDefs[m].endVertex;
        const Vertex ms = gLevel.vertexes[msv];
        const Vertex me = gLevel.vertexes[mev];
        bool sharesEnd = false;
        for (const Vertex& p : {ms, me})
            for (const Vertex& q : {s, e})
                sharesEnd |= p.x == q.x && p.y == q.y;
        // The two lines cross where each has its ends on both sides of the
        // other; a line ending on the other is cut by the vertex split.
        if (sharesEnd || !opposite(side(s, e, ms), side(s, e, me)) || !opposite(side(ms, me, s), side(ms, me, e)))
            continue;
        // L passing within half a unit of an end of the line it crosses, or
        // crossing it within a unit of an end a unit or less off L, meets it
        // at that end: crossings rounded that near an end would leave a
        // sliver of a unit there, turned inside out (a line drawn again over
        // the pieces of one cut at such a crossing meets them there).
        const double byStart = DistanceToSegment(ms.x, ms.y, s, e), byEnd = DistanceToSegment(me.x, me.y, s, e);
        double cx = 0, cy = 0;
        CrossingOfCourses(s, e, ms, me, &cx, &cy);
        auto meetsAt = [&](const Vertex& q, double by) {
            return by < 0.5 || (by <= 1 && std::hypot(q.x - cx, q.y - cy) <= 1);
        };
        if (meetsAt(ms, byStart) || meetsAt(me, byEnd)) {
            const uint32_t v = meetsAt(ms, byStart) && (byStart <= byEnd || !meetsAt(me, byEnd)) ? msv : mev;
            if (std::find(onL.begin(), onL.end(), v) == onL.end())
                onL.push_back(v);
            continue;
        }
        // The crossing on whole units, nearest the true one: a crossing that
        // falls on an end of either line cuts the other one there.
        Vertex p;
        if (!IntersectLines(L, ms, me, &p, 1))
            continue;
        auto at = [&](const Vertex& q) { return p.x == q.x && p.y == q.y; };
        if (at(s) || at(e)) {
            crossings.push_back({m, at(s) ? sv : ev});
            continue;
        }
        if (at(ms) || at(me)) {
            // Lines meeting at a vertex by L cut L at that vertex a single time.
            uint32_t v = at(ms) ? msv : mev;
            if (std::find(onL.begin(), onL.end(), v) == onL.end())
                onL.push_back(v);
            continue;
        }
        // Two crossings close together (on the walls of a sliver), one of
        // whose whole-unit points lands across the other line from where it
        // truly lies, share the vertex of the first: apart, the pieces of
        // the two lines would cross each other, away from L. Rounding moves
        // a point less than a unit, so only crossings within two units of
        // each other are looked at.
        double x = p.x, y = p.y;
        CrossingOfCourses(s, e, ms, me, &x, &y);
        const auto swapped = std::find_if(made.begin(), made.end(), [&](const Made& c) {
            return std::hypot(c.x - x, c.y - y) < 2 &&
                   (across(c.ms, c.me, x, y, p) || across(ms, me, c.x, c.y, gLevel.vertexes[c.vertex]));
        });
        if (swapped != made.end()) {
            crossings.push_back({m, swapped->vertex});
            continue;
        }
        InsertObject(&gLevel, OBJ_VERTEXES, (uint32_t)-1, p.x, p.y);
        made.push_back({x, y, ms, me, (uint32_t)gLevel.vertexCount - 1});
        crossings.push_back({m, (uint32_t)gLevel.vertexCount - 1});
        onL.push_back((uint32_t)gLevel.vertexCount - 1);
    }
    if (crossings.empty() && onL.empty())
        return 0;
    for (const Crossing& x : crossings)
        SplitLinedefAtVertex(x.line, x.vertex);
    // Nearest first: each pass puts the farthest remaining vertex in front.
    std::vector<uint32_t> ordered;
    std::vector<bool> taken(onL.size(), false);
    for (int pass = 0;; pass++) {
        if (pass > 500) {
            InfoBox(gMainWindow, "SortLoop exit");
            break;
        }
        int64_t best = 0;
        int found = -1;
        for (size_t k = 0; k < onL.size(); k++) {
            const Vertex& v = gLevel.vertexes[onL[k]];
            int64_t d = (int64_t)(v.x - s.x) * (v.x - s.x) + (int64_t)(v.y - s.y) * (v.y - s.y);
            if (!taken[k] && d > best)
                best = d, found = (int)k;
        }
        if (found < 0)
            break;
        taken[found] = true;
        ordered.insert(ordered.begin(), onL[found]);
    }
    uint32_t rest = L;
    for (uint32_t v : ordered)
        rest = (uint32_t)SplitLinedefAtVertex(rest, v);
    return (int)std::max(crossings.size(), onL.size());
}
