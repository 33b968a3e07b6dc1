// textables.h - TEXTURE1, TEXTURE2 and PNAMES as editable lump images and
// the operations that keep such an image a valid lump. The checks of
// texture definitions that write the merge log are in pictures/texchecks.h.
//
// DESIGN NOTES
// - An EditLumpImage is the lump's bytes exactly as a WAD holds them, in the
//   game-wide layout (gTextureDefSize / gPatchDefSize / gPatchCountWord):
//   saving writes the image as it is. Every table operation takes the
//   tables it works on, so the texture editor (gEditTexture1/2,
//   gEditPnames), the lump import and the texture generators share one
//   implementation.
// - A TEXTUREx image that passed CheckTextureLump has its offset table
//   inside the lump, its offsets ascending, and every entry (header and
//   patch list) inside the lump before the next one begins; the size of
//   entry i is offset(i+1) - offset(i) (the byte size for the last), so
//   space between entries travels with the entry before it. A PNAMES image
//   that passed CheckPnamesLump holds its 4 + 8 x count bytes.
// - The operations rewrite the whole image (one copy per add or delete);
//   names are found by linear search.
#pragma once
#include <cstdint>
#include <cstdio>

#include "platform/wintypes.h"

// One edit table: the lump image, its entry count (equal to the image's
// first word) and byte size; image null for a TEXTURE2 the game lacks.
struct EditLumpImage {
    int32_t count;
    int32_t size;
    uint8_t* image;
};

constexpr int TEXTURE_WORK_SLOTS = 80;   // patches a texture can be edited with
constexpr int TEXTURE_SHOWN_SLOTS = 40;  // patches "CompositeAdd" shows
constexpr uint16_t TEXTURE_WORLD_UNITS = 0x8000;

struct TexturePatchSlot {
    char name[8];  // empty: not in use
    int16_t x, y;
};

// The texture being added, edited or moved.
struct TextureWorkRecord {
    char name[8];
    uint16_t flags;           // 0 or TEXTURE_WORLD_UNITS
    uint16_t scaleX, scaleY;  // 0..255, 0 unscaled
    uint16_t width, height;   // 1..2048
    TexturePatchSlot slots[TEXTURE_WORK_SLOTS];
};

// The composite texture editor's tables (empty while it is closed).
extern EditLumpImage gEditTexture1, gEditTexture2, gEditPnames;
extern TextureWorkRecord gTextureWork;
extern int32_t gTextureEditChanges;
// Set by CheckPnamesGraphics: 1 for every palette index a patch uses.
extern uint8_t gPaletteUse[256];

// --- reading entries (images that passed the checks) ---

int32_t TextureEntryOffset(const EditLumpImage* t, int32_t i);
// offset(i+1) - offset(i), or the byte size - offset(n-1).
int32_t TextureEntrySize(const EditLumpImage* t, int32_t i);
const char* TextureEntryName(const EditLumpImage* t, int32_t i);  // 8 characters
int16_t TextureEntryPatchCount(const EditLumpImage* t, int32_t i);
// The patch entry j of entry i (origin x, origin y, PNAMES index).
void GetTextureEntryPatch(const EditLumpImage* t, int32_t i, int32_t j, int16_t* x, int16_t* y, int16_t* patch);
const char* EditPnameAt(const EditLumpImage* pnames, int32_t i);  // 8 characters
// The index of the first name equal over 8 characters ignoring case, or -1
// (also for an empty name).
int32_t FindPnameInTable(const EditLumpImage* pnames, const char* name);
int32_t FindTextureInTable(const EditLumpImage* t, const char* name);
// Frees the image and empties the table.
void FreeEditLumpImage(EditLumpImage* t);
// Reads the master directory's lump of that name whole into t: 1; 0 when
// there is none (t empty); -1 when it cannot be read (a message naming it).
int ReadEditLumpImage(HWND owner, const char* name, EditLumpImage* t);
// Reads TEXTURE1, TEXTURE2 (when the game has one) and PNAMES into the
// editor's tables, each checked (CheckTextureLump, CheckPnamesLump). 1, or
// 0 with a message and no table kept: a missing TEXTURE1 or PNAMES, a
// damaged lump, or a check the user refused.
int LoadEditTables(HWND owner);
// The same into the given tables.
int LoadTextureTables(HWND owner, EditLumpImage* texture1, EditLumpImage* texture2, EditLumpImage* pnames);
// Frees the three tables.
void FreeEditTables();

// --- table operations ---

// The first patch entry of t whose index is outside 0..pnamesCount-1: 1
// with the texture's name (8 characters) and the index, else 0.
int FindBadPatchIndex(const EditLumpImage* t, int32_t pnamesCount, const char** texture, int16_t* index);
// Inserts name after entry `after` (-1: first) and raises every patch
// reference of tex1 and tex2 (either may be null) at or above the new
// index, so each keeps naming the same picture. The new index, or -1 when
// a reference lies outside PNAMES (nothing changed).
int32_t InsertEditPname(EditLumpImage* pnames, EditLumpImage* tex1, EditLumpImage* tex2, int32_t after,
                        const char* name);
// Counts the patch entries of tex1 and tex2 that use name i; the first
// texture using it is given out (null when none).
int32_t CountPnameUses(const EditLumpImage* tex1, const EditLumpImage* tex2, int32_t i, const char** firstUser);
// Removes name i (unused) and lowers the references above it; 1, or 0 when
// i is outside the table.
int RemoveEditPname(EditLumpImage* pnames, EditLumpImage* tex1, EditLumpImage* tex2, int32_t i);
// Slots of the record whose name is in pnames, in slot order.
int32_t CountUsableSlots(const TextureWorkRecord* work, const EditLumpImage* pnames);
// Inserts the record as a new entry after entry `after` (-1: first; an
// empty table gets its image). 1; 0 when no slot is usable (nothing
// changed); -1 when the image's first entry does not start right after
// its offset table (reported in owner's words, nothing changed).
int InsertTextureEntry(HWND owner, EditLumpImage* t, int32_t after, const TextureWorkRecord* work,
                       const EditLumpImage* pnames);
// Removes entry k; 1, or 0 when k is outside the table.
int RemoveTextureEntry(EditLumpImage* t, int32_t k);
// Fills the record from entry k (at most maxPatches patches; an index
// outside PNAMES gives the slot name "badindex").
void ReadTextureEntry(const EditLumpImage* t, int32_t k, const EditLumpImage* pnames, int maxPatches,
                      TextureWorkRecord* work);
