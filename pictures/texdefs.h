// texdefs.h - the wall texture definitions (TEXTURE1, TEXTURE2 and PNAMES of
// the master directory, in the Doom or the Strife layout), the cache of
// pictures looked up by name, and the project's colormap name table.
//
// DESIGN NOTES
// - A texture record is a name, flags, scales, a size and a list of patches
//   placed at origins; a patch index is an index into gPnames. The layout
//   in force is gTextureDefSize / gPatchDefSize / gPatchCountWord
//   (core/iwad.h), set when the main IWAD is identified.
// - The tables are built lazily and live until the files are closed
//   (FreeTexturePictures through gCoreHooks.freePictures). A TEXTUREx lump
//   is read whole and used in place; its records were checked when it was
//   loaded: every entry of `records` lies, header and patch list, inside
//   the lump. Records that do not fit are skipped and reported once.
// - PictureRecords own their data; callers borrow it for one drawing call.
// - The cache holds at most gPictureCacheCapacity records; it is never
//   evicted record by record, only emptied when the files close.
#pragma once
#include <cstdint>

#include "core/wad.h"

// A picture known by name: an element of gPnames and of gPictureCache.
struct PictureRecord {
    char name[8];
    uint16_t file;  // slot of the file holding the lump
    int32_t offset;
    int32_t size;        // 0: not resolved yet, or stale
    int32_t entry;       // master directory index
    int32_t kind;        // LumpKind (cache records only)
    uint8_t* data;       // the whole lump, or null
    uint8_t header[12];  // the picture header and first column offset
};

// One TEXTUREx lump read whole.
struct TextureLumpTable {
    uint8_t* data;  // the lump, null when not loaded
    int32_t size;
    int32_t count;     // the count the lump gives (0 when damaged)
    int32_t* records;  // offsets of the records that fit, in lump order
    int32_t recordCount;
    uint16_t file;   // slot of the file it came from
    WadSlot source;  // that file's WadSlot file part
    int loaded;      // read (or found damaged and reported, or TEXTURE2 found missing) since
                     // the files opened
};

// One texture definition as FindTexture reads it.
struct TextureInfo {
    const uint8_t* record;  // into the loaded lump
    int16_t width, height, patchCount;
    int16_t scaledWidth, scaledHeight;
    int16_t scaleX, scaleY;  // 0 reported as 8
    uint16_t flags;
};

// One patch of a texture record.
struct PatchRef {
    int16_t originX, originY, patch;
};

extern PictureRecord* gPnames;
extern int32_t gPnamesCount;
extern int gPnamesLoaded;  // built (or found damaged and reported) since the files opened
extern TextureLumpTable gTexture1, gTexture2;
constexpr int32_t gPictureCacheCapacity = 600;
extern PictureRecord* gPictureCache;
extern int32_t gPictureCacheCount;
extern int64_t gPictureCacheBytes;  // decoded PNG pixels held in directory entries

// Builds gPnames from the master PNAMES unless built (messages for damaged
// or missing lumps, once; then no names).
void LoadPnames();
// Reads TEXTURE1 (and TEXTURE2 when present) unless read, then collects the
// colormap names.
void LoadTextureLumps();
// Both of the above, where not done since the files opened or since a
// PWAD brought a new TEXTURE1, TEXTURE2 or PNAMES.
void LoadTextureTables();
// Looks a texture definition up (TEXTURE1 first, first match wins); 1 with
// the outs filled (any may be null), 0 for "-", a texture lump, or none.
int FindTexture(WadSlot* file, TextureInfo* info, const char* name);
// The patch i of a record found by FindTexture (i < patchCount).
PatchRef TexturePatch(const uint8_t* record, int i);
// The PictureRecord of a lump name, resolved; null when missing or the
// cache is full.
PictureRecord* GetCachedPicture(const char* name);
// Finds the lump of every gPnames name (a lump marked as a patch first,
// then any unflagged one), marks it as a patch picture in the master
// directory and keeps its file, offset, size and entry (0s when missing).
void ResolvePnameLumps();
// Calls visit for every texture record of TEXTURE1, then of TEXTURE2, in
// lump order, with its name (8 characters) and its patches' PNAMES indexes.
void WalkTextureDefinitions(void (*visit)(void* context, const char* name, const int16_t* patches, int32_t patchCount),
                            void* context);
// The gPnames record of the name, or null.
PictureRecord* FindPname(const char* name);

int64_t FreeLumpCache(int slot);
void FreePnamesPictures(int16_t freeTable);
void FreeTexture1Lump(int16_t file);
void FreeTexture2Lump(int16_t file);
void FreePictureCache(int16_t freeTable);
// Every table of this file, as closing all files does.
void FreeTexturePictures();
void UpdatePnameLocation(const WadEntry* entry);
void InvalidateCachedPicture(const WadEntry* entry);

void CollectColormapNames();
void RemoveFileColormaps(int file);
void CompactColormapTable();
// The index of the name in the colormap name table (its colour and file
// given out), or -1.
int FindColormapName(const char* name, char* indexText, uint32_t* colour, uint16_t* file);

// The lump the game takes for a patch name: the last loaded file's lump of
// that name, between P_START and P_END or not; a sprite or flat of the
// name only when nothing else bears it; null when there is none.
WadEntry* FindPatchLump(const char* name);
// Fills gCoreHooks with the routines above (program start).
void InstallPictureHooks();
