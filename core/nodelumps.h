// nodelumps.h - whether the node lumps of a level's file hold nodes that fit it.
//
// A game walks a level through its nodes. They come in the forms node
// builders write: Doom's SEGS, SSECTORS and NODES; the expanded records
// (32-bit numbers) behind NODES' "xNd4" header, for a level past Doom's
// limits; and ZDoom's extended nodes, one lump holding the whole tree with
// its split vertexes: "XNOD" in NODES, or GL nodes "XGLN", "XGL2", "XGL3" in
// SSECTORS, each also zlib-compressed ("ZNOD", "ZGLN", "ZGL2", "ZGL3"). A
// builder that writes ZDoom's form leaves SEGS empty, and SSECTORS too unless
// it holds the GL nodes.
#pragma once
#include <cstdint>

#include "core/objects.h"

// The numbers of segs, subsectors and nodes the level's node lumps hold.
struct NodeCounts {
    uint32_t segs = 0, subsectors = 0, nodes = 0;
};

// 1 when the node lumps of gCurrentFile's level hold nodes that fit level
// (the level as read from that file): none missing, cut short or damaged,
// every number in them inside the level and its file's VERTEXES. Where
// NODES or SSECTORS holds ZDoom's form, every such lump decides. counts
// (may be null) then gets their numbers.
int LevelNodesFit(const ObjectSet& level, NodeCounts* counts);
