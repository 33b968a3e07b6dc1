// namelists.h - the names that may be put on walls (the wall-texture list)
// and on floors and ceilings (the flat list), each with a second list of
// the names that come from PWADs, and the lump namespaces of the master
// directory (TX_, HI_, S_/SS_, F_/FF_, P_/PP_) with their marks.
//
// DESIGN NOTES
// - A namespace's count is the number of directory entries strictly
//   between its two markers: 0 when a marker is missing or the end marker
//   does not come after the start marker; never negative and never more
//   than the directory holds. The lists are sized from these counts.
// - The wall list begins with "-" (no texture); the flat list has no "-".
// - Names are unique in a list (8 characters, case-insensitive; the first
//   occurrence wins).
// - BuildFlatNameList relies on the counts and directory marks of
//   BuildTextureNameList; its callers run that first.
// - TEXTURE1, TEXTURE2 and PNAMES are read by the pictures, whose tables
//   the lists reach through gCoreHooks (core/coresettings.h); without those
//   hooks the lists hold no texture definitions and no PNAMES names.
#pragma once
#include <cstdint>

struct TextureNameEntry {
    char name[8];          // not terminated when all 8 are used
    uint16_t entryNumber;  // master-directory entry (0 for TEXTURE1/2 and colormap names)
    uint16_t fileIndex;    // slot of the file that supplies the name (0 the IWAD)
    uint16_t pictureKind;  // NAME_KIND_*
    uint16_t source;       // NAME_SOURCE_*
};
static_assert(sizeof(TextureNameEntry) == 16);

enum : uint16_t { NAME_KIND_TEXTURE = 1, NAME_KIND_PICTURE = 2, NAME_KIND_FLAT = 3 };
enum : uint16_t {
    NAME_SOURCE_TX = 1,
    NAME_SOURCE_TEXTUREX = 2,
    NAME_SOURCE_PATCH = 3,
    NAME_SOURCE_FLAT = 4,
    NAME_SOURCE_SPRITE = 5,
};

// One namespace of the master directory: the marker entries (for the
// sprite pairs the first entry after the start marker) and the count.
struct NamespaceRange {
    int32_t start;  // entry index, -1 when missing
    int32_t end;
    int32_t count;
};
enum NamespaceId { NS_TX, NS_HI, NS_S, NS_SS, NS_F, NS_FF, NS_P, NS_PP, NS_COUNT };
extern NamespaceRange gNamespaceRanges[NS_COUNT];

extern TextureNameEntry* gTextureNameEntries;
extern TextureNameEntry** gTextureNames;
extern int32_t gTextureNameCount;
extern TextureNameEntry** gPwadTextureNames;
extern int32_t gPwadTextureNameCount;
extern TextureNameEntry* gFlatNameEntries;
extern TextureNameEntry** gFlatNames;
extern int32_t gFlatNameCount;
extern TextureNameEntry** gPwadFlatNames;
extern int32_t gPwadFlatNameCount;
// TX_ lumps followed by HI_ lumps, for the lookups by name index.
extern TextureNameEntry* gNameIndex;
extern int32_t gNameIndexCount;  // the TX_ count

// Collects the wall-texture names and marks the namespaces' lumps.
void BuildTextureNameList();
// Collects the flat names.
void BuildFlatNameList();
// Frees both lists and the name index (the texture tables stay with the
// pictures until the files close).
void FreeNameLists();
// Finds the namespace markers and counts (also run by BuildTextureNameList).
void FindNamespaceRanges();
// 1 when the name is in the flat list or begins "F_SKY".
int IsFlatName(const char* name);
