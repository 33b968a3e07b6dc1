// clipboard.h - the copy buffer, pasting, and objects on the clipboard.
//
// A copy is a self-contained ObjectSet: its linedefs, sidedefs, sectors and
// vertexes refer only to each other. Pasting appends such a set to the
// level and renumbers every reference, renumbering or clearing tags on
// request. The same sets travel between running copies of the editor as
// the clipboard format "VoskmarClipBoard", and one read from there lands in
// the paste buffer.
//
// DESIGN NOTES
// - The clipboard image is a 132-byte header (per array: byte size,
//   capacity, count, offset of its records in the image; mapFormat at 108;
//   the bounding box at 116 .. 128; other bytes 0), then the records with
//   no gaps: things, vertexes, linedefs, sidedefs, sectors.
// - An image is trusted for nothing: sizes and counts must fill the block
//   exactly and every reference must lie inside its array, or the image is
//   refused and the paste buffer stays as it was.
#pragma once
#include <cstdint>
#include <vector>

#include "core/memory.h"
#include "core/objects.h"
#include "platform/wintypes.h"

enum { CLIPBOARD_HEADER_BYTES = 132 };
enum : uint32_t { ORIGIN_CLIPBOARD = 0xFFFFFFFFu, ORIGIN_SECTOR_LINES = 8 };
// Tag modes of a paste, and the sector mode that keeps the level's sectors.
enum : uint16_t { TAGS_RENUMBER = 0, TAGS_KEEP = 1, TAGS_RESET = 2 };
enum : uint16_t { SECTORS_KEEP_LEVELS = 4 };

extern ObjectSet* gCopyBuffer;
extern ObjectSet* gPasteBuffer;
extern UINT gClipboardFormat;     // "VoskmarClipBoard", 0 until registered
extern int gClipboardHasOurData;  // this program put the data on the clipboard

// Registers "VoskmarClipBoard" (program start; the functions below also
// register it when it was not yet).
void RegisterObjectClipboardFormat();
// Fills target with copies of the listed objects of source in edit mode
// (things, linedefs with their sidedefs, sectors and vertexes, or sectors
// with their lines and some of their things; other modes copy nothing).
// cut 1 removes from source the things a sector copy took; keepSectors 1
// copies linedefs without sectors, sidedefs keeping their sector numbers.
void CopySelection(ObjectSet* target, ObjectSet* source, uint16_t mode, const IndexNode* list, int cut, int keepSectors,
                   uint32_t originTag);
// Appends all of source to target (the level) with renumbered references.
void PasteObjects(ObjectSet* target, const ObjectSet* source, int16_t heightDelta, uint16_t sectorMode,
                  uint16_t tagMode);
// The clipboard image of set.
std::vector<uint8_t> BuildClipboardImage(const ObjectSet* set);
// Reads an image into *out (fresh arrays, counts = capacities). 1, or 0
// when the image is damaged (out untouched).
int ReadClipboardImage(const uint8_t* bytes, size_t size, ObjectSet* out);
// Copies the selection onto the clipboard ("Clipboard BUSY?" when another
// copy holds it; "Error putting data on windows Clipboard" when it fails).
void CopyToClipboard(ObjectSet* source, uint16_t mode, const IndexNode* list);
// 1 when the clipboard holds objects; mode 1 also reads them into the
// paste buffer (0 and "can't lock lipboard data" for an unusable image).
int ReadClipboardObjects(int mode);
// Takes this program's objects off the clipboard (shutdown).
void EmptyObjectClipboard();
// The size in bytes of the objects this copy put on the clipboard and that
// are still there; 0 when there are none or it cannot be opened (silently).
size_t OwnObjectClipboardBytes();
// Opens the clipboard; 0 after "Clipboard BUSY?".
int OpenClipboardChecked();

// The object counts of the copy buffer (mode 1) or the paste buffer (mode
// 2): things, vertexes, linedefs, sidedefs, sectors (the "Clipboard"
// viewer's statistics).
void ClipboardBufferCounts(int mode, int counts[5]);
// The "Clipboard" viewer on the copy buffer; "Empty Clipboard" when it
// holds neither things nor vertexes.
void ViewCopyBuffer(HWND owner);
// Reads the objects on the clipboard into the paste buffer and shows them
// in the viewer; "Empty Clipboard" when there are none of ours.
void ViewWindowsClipboard(HWND owner);
