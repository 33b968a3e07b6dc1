// repairs.cpp - zero-length linedefs, unused objects, duplicate and
// overlapping vertexes and linedefs.
#include "checks/repairs.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "checks/checker.h"
#include "checks/errorlist.h"
#include "checks/findings.h"
#include "common/controlsettings.h"
#include "common/messages.h"
#include "core/memory.h"
#include "core/objprim.h"
#include "core/undo.h"

std::vector<uint32_t> FindZeroLengthLines(const ObjectSet& set)
{
    std::vector<uint32_t> out;
    for (int32_t i = 0; i < set.lineDefCount; i++) {
        const LineDef& l = set.lineDefs[i];
        if (l.startVertex == l.endVertex) {
            out.push_back(i);
            continue;
        }
        if (!ValidVertex(set, l.startVertex) || !ValidVertex(set, l.endVertex))
            continue;
        const Vertex& a = set.vertexes[l.startVertex];
        const Vertex& b = set.vertexes[l.endVertex];
        if (a.x == b.x && a.y == b.y)
            out.push_back(i);
    }
    return out;
}

uint32_t DeleteZeroLengthLines(HWND owner, ObjectSet* set, uint16_t mode)
{
    std::vector<uint32_t> lines = FindZeroLengthLines(*set);
    if (lines.empty())
        return 1;
    if (mode != 1) {
        int yes = ConfirmYesNo(owner,
                               "!! LineDef %u is -0- length !!\n\nPlease Press F10, Run Error checker\n"
                               "and Fix or Nodes will blow up!\n\nQuit Save Now (yes recommended)?",
                               lines[0]);
        return yes ? 0 : 1;
    }
    // Mode 1 deletes them, one at a time from a fresh walk (a deletion
    // renumbers the linedefs above it).
    int32_t deleted = 0;
    for (; !lines.empty(); lines = FindZeroLengthLines(*set)) {
        DeleteObject(set, 2, (int32_t)lines[0]);
        deleted++;
    }
    std::string text = FormatText("%d -0- length lines deleted", deleted);
    MessageWindow(owner, MSGW_INFO | MSGW_NO_PANEL | MSGW_CENTER_LINES, "Deleted", text.c_str(), nullptr);
    // The map view resets its current object here (ResetCurrentObject).
    return 1;
}

int32_t RepairUnusedObjects(HWND owner, ObjectSet* set)
{
    if (set->vertexCount < 1)
        return 0;
    // Walk 1: vertex references. A broken one becomes vertex 0.
    for (int32_t i = 0; i < set->lineDefCount; i++) {
        LineDef& l = set->lineDefs[i];
        if (ValidVertex(*set, l.startVertex) && ValidVertex(*set, l.endVertex))
            continue;
        InfoBox(owner, "LineDef %d Vertex out of range\nset to 0", i);
        if (!ValidVertex(*set, l.startVertex))
            l.startVertex = 0;
        if (!ValidVertex(*set, l.endVertex))
            l.endVertex = 0;
        BumpChangeCounter(&set->changes);
    }
    // Walk 2: sidedef references; with no sidedef 0 to point at they stay.
    for (int32_t i = 0; i < set->lineDefCount; i++) {
        LineDef& l = set->lineDefs[i];
        uint32_t s1 = l.frontSide, s2 = l.backSide;
        int missing = s1 == LINE_SIDE_NONE;
        int out1 = !missing && !ValidSide(*set, s1);
        int out2 = s2 != LINE_SIDE_NONE && !ValidSide(*set, s2);
        if (!missing && !out1 && !out2)
            continue;
        if (missing)
            InfoBox(owner, "LineDef %d missing side 1 set to 0", i);
        else
            InfoBox(owner, "LineDef %d SideDef %d out of range set to 0", i, (int32_t)(out1 ? s1 : s2));
        if (set->sideDefCount < 1)
            continue;
        if (missing || out1)
            l.frontSide = 0;
        if (out2)
            l.backSide = 0;
        BumpChangeCounter(&set->geometryChanges);
        BumpChangeCounter(&set->changes);
    }
    // Walk 3: sector references.
    for (int32_t i = 0; i < set->lineDefCount; i++) {
        const LineDef& l = set->lineDefs[i];
        int bad = 0;
        for (uint32_t side : {l.frontSide, l.backSide})
            if (ValidSide(*set, side) && !ValidSector(*set, set->sideDefs[side].sector))
                bad = 1;
        if (!bad)
            continue;
        InfoBox(owner, "LineDef %d Sector out of range", i);
        if (set->sectorCount < 1)
            continue;
        for (uint32_t side : {l.frontSide, l.backSide})
            if (ValidSide(*set, side) && !ValidSector(*set, set->sideDefs[side].sector))
                set->sideDefs[side].sector = 0;
        BumpChangeCounter(&set->geometryChanges);
        BumpChangeCounter(&set->changes);
    }
    // The unused vertexes, sidedefs and sectors, each kind after its walk.
    int32_t deleted = 0;
    auto deleteUnused = [&](uint16_t kind, const std::vector<uint32_t>& unused) {
        IndexNode* list = nullptr;
        for (uint32_t n : unused)
            PushIndex(&list, n);
        if (kind == 3 && unused.size() > 5000 && set->sideDefCount > 10000)
            InfoBox(owner, "Please Wait while %d unused sidedefs are removed\n\nPress OK to continue", (int)unused.size());
        DeleteObjectList(set, kind, &list);
        deleted += (int32_t)unused.size();
    };
    std::vector<uint32_t> unused;
    FindVertexReferenceErrors(*set, &unused);
    deleteUnused(4, unused);
    unused.clear();
    FindSideDefReferenceErrors(*set, 0, &unused);
    deleteUnused(3, unused);
    unused.clear();
    FindSectorReferenceErrors(*set, &unused);
    deleteUnused(8, unused);
    return deleted;
}

uint16_t CheckVertexDuplicates(HWND owner, ObjectSet* set, uint16_t withQuestions)
{
    if (withQuestions)
        SetCheckStatus(owner, "Checking Vertex Duplicates");
    for (const VertexPair& p : FindDuplicateVertexes(*set)) {
        if (!withQuestions)
            continue;  // the merge (MergeSelectedVertices of the misc operations) goes here
        std::string text = FormatText("Vertex %u and %u share the same Coordinates", p.keep, p.merge);
        if (CheckListMode())
            AddErrorListEntry(4, p.keep, text.c_str());
        else
            gErrorLogCount++;
        int answer = MessageWindow(owner, MSGW_YESCANCELNO | MSGW_CENTER_LINES, "Vertex", text.c_str(), "",
                                   "Merge the Vertices?", "", "To see what's going on, cancel and then",
                                   "drag one of them away (either the vertex or an",
                                   "adjacent LineDef) and then Delete by inspection!", "",
                                   "Press Cancel to see Vertex", "", "(Vertex Merge option set in F5)", nullptr);
        if (answer == 0) {
            ShowCheckObject(4, p.keep);
            return 1;
        }
    }
    return 0;
}

uint32_t CheckVertexOverlap(HWND owner, ObjectSet* set)
{
    if (gSelection && gEditMode != 4) {
        ErrorBox(owner, "In Vertex Mode, Select Vertexes area to include\nin the area to check (use Drag Select tool)");
        return 0;
    }
    std::vector<uint32_t> vertexes;
    for (const IndexNode* n = gSelection; n; n = n->next)
        if (ValidVertex(*set, n->value))
            vertexes.push_back(n->value);
    if (!gSelection) {
        vertexes.resize(std::max(set->vertexCount, 0));
        std::iota(vertexes.begin(), vertexes.end(), 0u);
    }
    if (vertexes.size() < 2) {
        ErrorBox(owner, "You need to select at least 2 Vertexes");
        return 0;
    }
    std::stable_sort(vertexes.begin(), vertexes.end(), [&](uint32_t a, uint32_t b) {
        return CompareVertexPositions(*set, a, b) < 0;
    });
    std::vector<uint32_t> overlap;
    for (size_t i = 0; i + 1 < vertexes.size(); i++) {
        const Vertex& a = set->vertexes[vertexes[i]];
        const Vertex& b = set->vertexes[vertexes[i + 1]];
        if (a.x == b.x && a.y == b.y)
            overlap.push_back(vertexes[i]);
    }
    if (overlap.empty()) {
        InfoBox(owner, "No vertices Overlap");
        return 0;
    }
    std::string count = FormatText("%d vertices overlap", (int)overlap.size());
    if (MessageWindow(owner, MSGW_QUESTION | MSGW_CENTER_LINES, "Vertex Overlap", count.c_str(), "",
                      "Separate the Vertices?", nullptr) != 1)
        return 0;
    PushUndo(0);
    for (uint32_t v : overlap) {
        Vertex here = set->vertexes[v];
        for (int32_t o = 0; o < set->vertexCount; o++) {
            Vertex& w = set->vertexes[o];
            if ((uint32_t)o == v || w.x != here.x || w.y != here.y)
                continue;
            // In 32 bits, kept within the map's 16-bit coordinates.
            w.x = (int16_t)std::min<int32_t>(w.x + 2, 32767);
            w.y = (int16_t)std::min<int32_t>(w.y + 2, 32767);
        }
    }
    BumpChangeCounter(&set->changes);
    BumpChangeCounter(&set->geometryChanges);
    return 1;
}

uint32_t CheckLinedefOverlap(HWND owner, ObjectSet* set)
{
    if (gSelection && gEditMode != 2) {
        ErrorBox(owner, "In LineDef Mode, Select LineDef area to include\nin the area to check (use Drag Select tool)");
        return 0;
    }
    std::vector<uint32_t> selected;
    for (const IndexNode* n = gSelection; n; n = n->next)
        if (n->value < (uint32_t)set->lineDefCount)
            selected.push_back(n->value);
    std::vector<uint32_t> found;
    for (size_t i = 0; i < selected.size(); i++) {
        const LineDef& s = set->lineDefs[selected[i]];
        for (size_t j = i + 1; j < selected.size(); j++) {
            const LineDef& t = set->lineDefs[selected[j]];
            int same = (s.startVertex == t.startVertex && s.endVertex == t.endVertex) ||
                       (s.startVertex == t.endVertex && s.endVertex == t.startVertex);
            if (same && std::find(found.begin(), found.end(), selected[j]) == found.end())
                found.push_back(selected[j]);
        }
    }
    if (found.empty()) {
        InfoBox(owner, "No LineDefs Share Vertexes");
        return 0;
    }
    std::string count = FormatText("%d LineDefs share the same Vertexes ", (int)found.size());
    if (MessageWindow(owner, MSGW_QUESTION | MSGW_CENTER_LINES, "LineDef Overlap", count.c_str(), "",
                      "Separate the LineDefs?", nullptr) != 1)
        return 0;
    PushUndo(0);
    for (uint32_t t : found) {
        Vertex start = set->vertexes[set->lineDefs[t].startVertex];
        Vertex end = set->vertexes[set->lineDefs[t].endVertex];
        AppendVertex(set, &start);
        set->lineDefs[t].startVertex = (uint32_t)(set->vertexCount - 1);
        AppendVertex(set, &end);
        set->lineDefs[t].endVertex = (uint32_t)(set->vertexCount - 1);
    }
    BumpChangeCounter(&set->changes);
    BumpChangeCounter(&set->geometryChanges);
    return 1;
}
