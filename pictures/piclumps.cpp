// piclumps.cpp - decoding, checking and encoding the game's picture lumps.
#include "pictures/piclumps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/coresettings.h"
#include "core/fileio.h"
#include "core/lumpread.h"
#include "core/lumps.h"
#include "core/memory.h"
#include "pictures/lumpkinds.h"
#include "platform/gdi.h"
#include "common/appstate.h"
#include "common/controldisplay.h"
#include "common/msgdialog.h"
#include "platform/lebytes.h"

// Turns lump bytes into 8-bit DIB pixels and DIB pixels back into lump bytes, and answers
// questions about a lump's kind and size. Decoding opens the column table with OpenPictureColumns
// and passes each column to WalkPictureColumn, whose callbacks paint or measure the runs of opaque
// pixels. Encoding starts at EncodeImageLump: pictures of up to 254 rows are written directly,
// taller ones become lists of post nodes that are sized, written and then freed. The two globals
// here keep the unmagnified size the last DIB decode found. The lookup functions at the end go
// through the master directory and read from the owning WAD's stream.
int32_t gLastPictureWidth = 0, gLastPictureHeight = 0;

namespace {

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Fills an m x m block at (x, y), clipped to the DIB and its buffer.
void PutBlock(uint8_t* bits, int32_t stride, int dibWidth, int dibHeight, int32_t bufferSize, int x, int y, int m,
              uint8_t value)
{
    // Callers pass x and y that are not negative, so only the right and bottom edges are clipped.
    // The buffer size is tested for each pixel as well, because the buffer may be shorter than
    // stride times height.
    for (int dy = 0; dy < m && y + dy < dibHeight; dy++) {
        int64_t row = (int64_t)(y + dy) * stride;
        for (int dx = 0; dx < m && x + dx < dibWidth; dx++)
            if (row + x + dx < bufferSize)
                bits[row + x + dx] = value;
    }
}

// The PWAD whose streams were last used by a caller that closes the other
// PWADs' streams before switching (a file handle saver of the old systems).
void SwitchPwad(int16_t owner, int16_t* remembered)
{
    // An owner of 0 or less neither closes anything nor changes the remembered slot.
    if (owner > 0 && owner != *remembered) {
        CloseWads('O', 0, 0);
        *remembered = owner;
    }
}

// One remembered slot each for GetPictureHeader and GetSpriteVisibleSize. The -1 equals no owner
// above 0, so the first PWAD lump read through either one closes the streams.
int16_t sHeaderFile = -1, sVisibleFile = -1;

}  // namespace

// Returns a zero-filled buffer of at least minimum bytes, and never less than one, with the lump
// at its start. An empty lump gives the zeroed buffer without a read; null means the read failed.
// The caller releases the buffer with MemFree.
uint8_t* ReadLumpBytes(const WadEntry* entry, int32_t minimum)
{
    int32_t size = entry->size > 0 ? entry->size : 0;
    uint8_t* buffer = (uint8_t*)MemAllocZeroed(std::max(std::max(size, minimum), 1));
    if (size == 0)
        return buffer;
    if (!ReadLumpAt(EntryFileStream(entry), entry->offset, size, buffer)) {
        MemFree(buffer);
        return nullptr;
    }
    return buffer;
}

// Reads the 8-byte header and requires the table of 4-byte column offsets to fit, so a picture 64
// wide needs at least 8 + 256 = 264 bytes. The offsets themselves are not looked at;
// CheckColumnOffsets does that. The bytes are borrowed and must outlive pic.
int OpenPictureColumns(const uint8_t* bytes, int32_t size, PictureColumns* pic)
{
    if (!bytes || size < 8)
        return 0;
    pic->bytes = bytes;
    pic->size = size;
    pic->width = LeI16(bytes);
    pic->height = LeI16(bytes + 2);
    pic->left = LeI16(bytes + 4);
    pic->top = LeI16(bytes + 6);
    return pic->width >= 1 && 8 + 4 * (int64_t)pic->width <= size;
}

int CheckPictureHeader(const uint8_t* header, int32_t size)
{
    // The smallest picture that can be examined has 8 header bytes, one 4-byte offset and one byte
    // of column data.
    if (size < 13)
        return PICTURE_INVALID;
    // This must come before the size test: read as a picture header, the PNG signature would give
    // a width of 0x5089, or 20617, and be refused as invalid.
    if (std::memcmp(header, kPngSignature, 8) == 0)
        return PICTURE_IS_PNG;
    int w = LeI16(header), h = LeI16(header + 2), l = LeI16(header + 4), t = LeI16(header + 6);
    uint32_t first = LeU32(header + 8);
    const int o = kPictureOffsetLimit;
    if (w < 1 || w > 2048 || h < 1 || h > 2048 || l < -o || l > o || t < -o || t > o)
        return PICTURE_INVALID;
    // The first column's data has to lie past the offset table and inside the lump.
    // EncodePatchBytes puts it at 8 + 4 * width.
    if (first < 4u * (uint32_t)w || first >= (uint32_t)size)
        return PICTURE_INVALID;
    return PICTURE_VALID;
}

// Checks that every column starts inside the lump, which makes it valid to read the first byte at
// each offset. The posts behind the offsets are left to WalkPictureColumn.
int CheckColumnOffsets(const uint8_t* bytes, int32_t size)
{
    PictureColumns pic;
    if (size < 4 || !OpenPictureColumns(bytes, size, &pic))
        return 0;
    uint32_t first = LeU32(bytes + 8);
    if (first < 4 || first >= (uint32_t)size)
        return 0;
    for (int x = 0; x < pic.width; x++)
        if (LeU32(bytes + 8 + 4 * x) >= (uint32_t)size)
            return 0;
    return 1;
}

// Fills the whole buffer with the transparent index and then paints the posts over it, so holes
// keep that index. A bad offset or column returns 0 with the columns before it already painted.
// Pixels outside the DIB are dropped, so a picture larger than the DIB still succeeds.
int DecodePatchToDib(const char* name, int dibWidth, int dibHeight, const uint8_t* bytes, int32_t size,
                     int32_t bufferSize, uint8_t* bits, int16_t magnify, uint16_t transparent)
{
    if (!bytes || !bits || size < 8)
        return 0;
    // Set before the column table is checked, so a picture that is refused further on has still
    // replaced the last size.
    gLastPictureWidth = LeI16(bytes);
    gLastPictureHeight = LeI16(bytes + 2);
    std::memset(bits, (uint8_t)transparent, (size_t)std::max(bufferSize, 0));
    PictureColumns pic;
    if (!OpenPictureColumns(bytes, size, &pic))
        return 0;
    int m = magnify < 1 ? 1 : magnify;
    int32_t stride = DibStride(dibWidth);
    bool transparentUsed = false;
    for (int x = 0; x < pic.width; x++) {
        // Tested before the clipping below, so a bad offset fails the decode even when its column
        // lies right of the DIB.
        if (LeU32(bytes + 8 + 4 * x) >= (uint32_t)size)
            return 0;
        int dx = m * x;
        if (dx >= dibWidth)
            continue;
        int ok = WalkPictureColumn(pic, x, [&](int row, const uint8_t* pixels, int length) {
            for (int i = 0; i < length; i++) {
                int dy = m * (row + i);
                // Rows only grow within a post, so the rest of this post is below the DIB too.
                if (dy >= dibHeight)
                    break;
                // A null name turns the warning off. The comparison uses all 16 bits of
                // transparent, so a value above 255 matches no pixel although its low byte filled
                // the background.
                if (name && pixels[i] == transparent)
                    transparentUsed = true;
                // Unmagnified, a pixel is its own block: only the buffer's end clips it.
                const int64_t at = (int64_t)dy * stride + dx;
                if (m > 1)
                    PutBlock(bits, stride, dibWidth, dibHeight, bufferSize, dx, dy, m, pixels[i]);
                else if (at < bufferSize)
                    bits[at] = pixels[i];
            }
        });
        if (!ok)
            return 0;
    }
    if (transparentUsed)
        MessageWindow(gMainWindow, MSGW_INFO_CENTERED, "Transparent used",
                      "Warning - transparent color is used as an actual color", "", name, nullptr);
    return 1;
}

// Nothing is clipped here: raw must hold width * height bytes, and bits must hold m * height rows
// of the magnified stride. With 320 x 200 at magnify 2, that is 400 rows of 640 bytes.
int CopyRawToDib(int width, int height, const uint8_t* raw, int32_t, uint8_t* bits, int16_t magnify)
{
    if (!raw || !bits)
        return 0;
    int m = magnify < 1 ? 1 : magnify;
    int32_t stride = DibStride(m * width);
    gLastPictureWidth = width;
    gLastPictureHeight = height;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            uint8_t v = raw[(int64_t)y * width + x];
            for (int dy = 0; dy < m; dy++)
                std::memset(bits + (int64_t)(m * y + dy) * stride + m * x, v, (size_t)m);
        }
    return 1;
}

// Draws over what is already in bits, leaving holes untouched. With r above 1 the picture is
// reduced by keeping one column and one pixel in r; otherwise each pixel becomes an m x m block.
// Positions are clipped on all four sides, so ox and oy may be negative.
int DrawPictureColumns(const PictureColumns& pic, uint8_t* bits, int32_t stride, int clipW, int clipH, int ox, int oy,
                       int m, int r)
{
    // Declared outside the column loop on purpose or not, the count runs on from post to post and
    // from column to column, and restarts only when a pixel is kept.
    int countdown = r;
    for (int c = 0; c < pic.width; c++) {
        int dx = m * (ox + c);
        if (r > 1) {
            // Keeps the last column of each group of r. With r = 2 and ox = 0, columns 1, 3 and 5
            // land at x = 0, 1 and 2.
            if ((c + 1) % r != 0)
                continue;
            dx = (ox + c) / r;
        }
        if (dx < 0 || dx >= clipW)
            continue;
        int ok = WalkPictureColumn(pic, c, [&](int row, const uint8_t* pixels, int length) {
            int dy = r > 1 ? (oy + row) / r : m * (oy + row);
            for (int i = 0; i < length; i++) {
                if (r > 1 && --countdown > 0)
                    continue;
                countdown = r;
                if (dy >= clipH)
                    break;
                // Rows above the top edge are skipped one by one while dy still advances, so the
                // part of a post that reaches into view lands on the right rows.
                if (dy >= 0)
                    for (int by = 0; by < m && dy + by < clipH; by++)
                        for (int bx = 0; bx < m && dx + bx < clipW; bx++)
                            bits[(int64_t)(dy + by) * stride + dx + bx] = pixels[i];
                dy += r > 1 ? 1 : m;
            }
        });
        if (!ok)
            return 0;
    }
    return 1;
}

// --- encoding ---

namespace {

// Adds a node after current and returns it as the new tail. The node is zeroed, and one left with
// top and length 0 counts as empty and is not written. rowsLeft must cover every row that could
// still be stored in it.
PostNode* AppendNode(PostNode* current, int rowsLeft)
{
    PostNode* node = (PostNode*)MemAllocZeroed((int32_t)sizeof(PostNode));
    node->pixels = (uint8_t*)MemAlloc(std::max(rowsLeft, 1));
    current->next = node;
    return node;
}

// A column of at most 254 rows: every post is a run of opaque rows that
// starts at its own row, so runs are taken whole. The nodes are those of
// the row-by-row walk below.
void EncodeShortColumn(const uint8_t* pixels, int32_t stride, int x, int height, uint8_t transparent, PostNode* head)
{
    PostNode* current = head;
    const uint8_t* at = pixels + x;
    const uint8_t* end = at + (int64_t)height * stride;
    while (at < end) {
        if (*at == transparent) {
            const int y = (int)((at - pixels - x) / stride);
            // The head node serves the first run, so a leading hole adds nothing. A hole on the
            // last row needs no node since nothing can follow it. Any other hole after a run adds
            // one, which stays empty if no opaque row comes.
            if (current->length && y != height - 1)
                current = AppendNode(current, height - y);
            while (at < end && *at == transparent)
                at += stride;
            continue;
        }
        // The height limit of 254 keeps the top at 253 or less and the length at 254 or less, so
        // both fit a byte and no top can be mistaken for the 255 that ends a column.
        current->top = (uint8_t)((at - pixels - x) / stride);
        uint8_t* out = current->pixels;
        uint8_t* const first = out;
        for (; at < end && *at != transparent; at += stride)
            *out++ = *at;
        current->length = (uint8_t)(out - first);
    }
}

// Fills the node list of one column. Tops up to row 254 are absolute; beyond that they are
// distances from the previous post's start, and nodes without pixels bridge gaps too wide for one
// byte.
void EncodeColumn(const uint8_t* pixels, int32_t stride, int x, int height, PostNode* head)
{
    const uint8_t transparent = (uint8_t)gDisplayConfig.transparentIndex;
    head->pixels = (uint8_t*)MemAlloc(std::max(height, 1));
    if (height <= 254) {
        EncodeShortColumn(pixels, stride, x, height, transparent, head);
        return;
    }
    PostNode* current = head;
    // Starting as if after a hole makes the first opaque row set the top of the head node.
    bool previousHole = true;
    int last = 0;  // the absolute first row of the column's latest post
    for (int y = 0; y < height; y++) {
        uint8_t p = pixels[(int64_t)y * stride + x];
        if (p == transparent) {
            if (!previousHole && y != height - 1)
                current = AppendNode(current, height - y);
            previousHole = true;
            continue;
        }
        if (previousHole) {
            if (y <= 254) {
                current->top = (uint8_t)y;
            } else {
                // The distance counts from the last post if it started at row 254 or later,
                // otherwise from row 0. A first opaque row of 600 gives two empty posts with top
                // 254 and then a post with top 92, since 254 + 254 + 92 = 600.
                int d = y - (last >= 254 ? last : 0);
                while (d > 254) {
                    current->top = 254;
                    current->length = 0;
                    current = AppendNode(current, height - y);
                    d -= 254;
                }
                current->top = (uint8_t)d;
            }
            last = y;
        }
        previousHole = false;
        current->pixels[current->length++] = p;
        // A post that starts above row 254 stops at row 253, so that the
        // next one can name row 254 as a row of its own.
        bool full = current->length == 254 || (y <= 254 && current->top + current->length >= 254);
        if (!full || y == height - 1)
            continue;
        // The continuation starts at row y + 1. For a post ending at row 253 its top is the
        // absolute 254; after that it is the distance from the previous start, as in 508 - 255 + 1
        // = 254.
        int top;
        if (last == 254)
            top = 1;
        else if (last >= 1 && last <= 253 && y == 253)
            top = 254;
        else
            top = y - last + 1;
        current = AppendNode(current, height - y - 1);
        current->top = (uint8_t)top;
        // Recorded even if row y + 1 turns out to be a hole. The node then keeps its top with no
        // pixels and is still written, so later distances count from this row.
        last = y + 1;
    }
}

// One byte for the closing 255, then for each written post its top, its length, two padding bytes
// and the pixels. The test for empty nodes must stay the same as in EncodePatchBytes, or the
// buffer size would not match the output.
int32_t ColumnBytes(const PostNode* column)
{
    int32_t n = 1;
    for (const PostNode* p = column; p; p = p->next)
        if (p->length || p->top)
            n += 4 + p->length;
    return n;
}

}  // namespace

// Builds one node list per column from top-down rows of DIB stride; the sign of height is ignored.
// The result is 1 in every case, and a width below 1 leaves out null. The caller frees the lists
// with FreeEncodedPicture using the same width.
int convertRawY(HWND, const uint8_t* pixels, PostNode** out, int16_t width, int height)
{
    int h = std::abs(height);
    *out = nullptr;
    if (width < 1)
        return 1;
    PostNode* columns = (PostNode*)MemAllocZeroed(width * (int32_t)sizeof(PostNode));
    int32_t stride = DibStride(width);
    for (int x = 0; x < width; x++)
        EncodeColumn(pixels, stride, x, h, &columns[x]);
    *out = columns;
    return 1;
}

int32_t ComputePatchSize(int width, const PostNode* columns)
{
    if (width < 1)
        return 8;
    int32_t n = 8 + 4 * width;
    for (int x = 0; x < width; x++)
        n += ColumnBytes(&columns[x]);
    return n;
}

// Writes what ComputePatchSize measured, so out must have that many bytes. Each column's offset is
// stored as its data begins; the first column of a picture 64 wide starts at 264. Returns the
// number of bytes written.
int32_t EncodePatchBytes(const uint8_t header[8], int width, const PostNode* columns, uint8_t* out)
{
    std::memcpy(out, header, 8);
    if (width < 1)
        return 8;
    int32_t at = 8 + 4 * width;
    for (int x = 0; x < width; x++) {
        PutLe32(out + 8 + 4 * x, (uint32_t)at);
        for (const PostNode* p = &columns[x]; p; p = p->next) {
            // Only a node with neither top nor pixels is dropped. One with a top but no pixels
            // moves the position down a tall column and has to be kept.
            if (!p->length && !p->top)
                continue;
            out[at++] = p->top;
            out[at++] = p->length;
            out[at++] = 0;
            if (p->length)
                std::memcpy(out + at, p->pixels, p->length);
            at += p->length;
            out[at++] = 0;
        }
        out[at++] = 255;
    }
    return at;
}

// Frees the nodes after the head but not the head or its pixels, because the heads are elements of
// the single array made by convertRawY.
void FreeColumnPosts(PostNode* column)
{
    PostNode* p = column->next;
    while (p) {
        PostNode* next = p->next;
        MemFree(p->pixels);
        MemFree(p);
        p = next;
    }
    column->next = nullptr;
}

void FreeEncodedPicture(PostNode* columns, int width)
{
    if (!columns)
        return;
    for (int x = 0; x < width; x++) {
        FreeColumnPosts(&columns[x]);
        MemFree(columns[x].pixels);
    }
    MemFree(columns);
}

namespace {

// The DIB's rows without their padding.
void AppendRawRows(std::vector<uint8_t>& out, const uint8_t* bits, int width, int height)
{
    // Rows are read at the padded stride but copied at the true width: a picture 5 wide has rows
    // of 8 bytes, of which 5 are kept.
    int32_t stride = DibStride(width);
    for (int y = 0; y < height; y++)
        out.insert(out.end(), bits + (int64_t)y * stride, bits + (int64_t)y * stride + width);
}

}  // namespace

namespace {

// A Doom picture of at most 254 rows straight from its pixels: every post is
// a run of opaque rows that starts at its own row, so the bytes are those
// the post nodes give (convertRawY and EncodePatchBytes), without the nodes.
void EncodeShortPicture(const uint8_t head[8], const uint8_t* bits, int width, int height, std::vector<uint8_t>* out)
{
    const uint8_t transparent = (uint8_t)gDisplayConfig.transparentIndex;
    const int32_t stride = DibStride(width);
    // Built in a buffer kept from picture to picture, then copied once.
    static std::vector<uint8_t> scratch;
    // The worst case per column is opaque and clear rows in turn. With 128 rows that is 64 posts
    // of 4 extra bytes, 128 pixels and the end byte, 385 in all. The writes below are not checked
    // against the buffer, so this bound must hold.
    const size_t most = 8 + 4 * (size_t)width + (size_t)width * (1 + (size_t)height + 4 * (((size_t)height + 1) / 2));
    if (scratch.size() < most)
        scratch.resize(most);
    uint8_t* const start = scratch.data();
    std::memcpy(start, head, 8);
    uint8_t* at = start + 8 + 4 * (size_t)width;
    for (int x = 0; x < width; x++) {
        PutLe32(start + 8 + 4 * x, (uint32_t)(at - start));
        const uint8_t* const top = bits + x;
        const uint8_t* const end = top + (int64_t)height * stride;
        for (const uint8_t* p = top; p < end;) {
            if (*p == transparent) {
                p += stride;
                continue;
            }
            // The post's start is kept because its length is known only after the run has been
            // copied; byte 1 is filled in then.
            uint8_t* post = at;
            post[0] = (uint8_t)((p - top) / stride);
            post[2] = 0;
            at = post + 3;
            for (; p < end && *p != transparent; p += stride)
                *at++ = *p;
            post[1] = (uint8_t)(at - post - 3);
            *at++ = 0;
        }
        *at++ = 255;
    }
    out->assign(start, at);
}

}  // namespace

// Replaces the contents of lump with the picture in the format of kind. Pixel dimensions come from
// info, while the four header values are stored as given. A kind without a case of its own is
// written as a column picture.
int EncodeImageLump(HWND owner, int32_t kind, const int16_t header[4], const uint8_t* bits,
                    const BITMAPINFOHEADER* info, std::vector<uint8_t>* lump)
{
    int width = info->biWidth, height = std::abs(info->biHeight);
    std::vector<uint8_t>& out = *lump;
    out.clear();
    switch (kind) {
    case PIC_KIND_FLAT:
    case PIC_KIND_SCREEN:
    case PIC_KIND_SHORT_SCREEN:
        AppendRawRows(out, bits, width, height);
        // The resize gives these kinds a fixed length: longer pixel data is cut and shorter data
        // is filled up with zeros.
        if (kind == PIC_KIND_SCREEN)
            out.resize(64000);
        else if (kind == PIC_KIND_SHORT_SCREEN)
            out.resize(50560);
        return 1;
    case PIC_KIND_RAW_SIZED:
        AppendLe32(out, (uint32_t)width);
        AppendLe32(out, (uint32_t)height);
        AppendRawRows(out, bits, width, height);
        return 1;
    case PIC_KIND_IMGZ:
        out.assign({'I', 'M', 'G', 'Z'});
        for (int i = 0; i < 4; i++)
            AppendLe16(out, (uint16_t)header[i]);
        // The zero fill covers byte 12, which DecodeImgzBytes reads as the packing flag, so the
        // rows that follow count as unpacked.
        out.resize(kImgzHeaderBytes, 0);
        AppendRawRows(out, bits, width, height);
        return 1;
    default: {
        uint8_t head[8];
        for (int i = 0; i < 4; i++)
            PutLe16(head + 2 * i, (uint16_t)header[i]);
        // A picture without columns takes the node route, where the null list gives a lump of just
        // the 8 header bytes.
        if (width >= 1 && height <= 254) {
            EncodeShortPicture(head, bits, width, height, lump);
            return 1;
        }
        PostNode* columns = nullptr;
        if (!convertRawY(owner, bits, &columns, (int16_t)width, height))
            return 0;
        out.resize((size_t)ComputePatchSize(width, columns));
        EncodePatchBytes(head, width, columns, out.data());
        FreeEncodedPicture(columns, width);
        return 1;
    }
    }
}

// Returns width * height pixels that the caller frees with MemFree, or null for a lump too short
// or a side out of range. Data that ends early leaves the remaining pixels 0. The sizes and the
// packing byte are reported even when the sides are refused.
uint8_t* DecodeImgzBytes(const uint8_t* bytes, int32_t size, int16_t* width, int16_t* height, uint8_t* compression)
{
    if (size <= kImgzHeaderBytes)
        return nullptr;
    int16_t w = LeI16(bytes + 4), h = LeI16(bytes + 6);
    uint8_t packed = bytes[12];
    if (width)
        *width = w;
    if (height)
        *height = h;
    if (compression)
        *compression = packed;
    if (w < 1 || w > kImgzMaxSide || h < 1 || h > kImgzMaxSide)
        return nullptr;
    int32_t total = (int32_t)w * h;
    uint8_t* out = (uint8_t*)MemAllocZeroed(total);
    const uint8_t* data = bytes + kImgzHeaderBytes;
    int32_t have = size - kImgzHeaderBytes;
    if (!packed) {
        std::memcpy(out, data, (size_t)std::min(have, total));
        return out;
    }
    int32_t in = 0, made = 0;
    while (made < total && in < have) {
        // A count of 0 to 127 copies the next c + 1 bytes, -1 to -127 repeats the next byte 1 - c
        // times, and -128 does nothing. The bytes 02 10 11 12 FD 20 give 10 11 12 and then 20 four
        // times.
        int8_t c = (int8_t)data[in++];
        if (c >= 0) {
            // The copy is limited to the room left and the data left. The input position still
            // moves by the full count, which may pass the end and so finish the loop.
            int32_t n = std::min({c + 1, total - made, have - in});
            std::memcpy(out + made, data + in, (size_t)n);
            made += n;
            in += c + 1;
        } else if (c != -128) {
            if (in >= have)
                break;
            int32_t n = std::min(1 - c, total - made);
            std::memset(out + made, data[in++], (size_t)n);
            made += n;
        }
    }
    return out;
}

void FlatSizeFromLumpSize(int32_t* width, int32_t* height, int32_t size)
{
    if (size == 64000) {
        *width = 320;
        *height = 200;
        return;
    }
    // The root is cut to a whole number, so sizes from 16384 to 16640 all give 128. A size whose
    // root is not in the list gives 64 x 64.
    int32_t s = size > 0 ? (int32_t)std::sqrt((double)size) : 0;
    if (s == 128 || s == 256 || s == 512 || s == 1024 || s == 2048)
        *width = *height = s;
    else
        *width = *height = 64;
}

// A negative index looks the lump up by name; otherwise the index is used and name is ignored.
// Only the header is read, and its four values must be in range. The outputs, each of which may be
// null, are written only on success.
int GetPictureHeader(const char* name, int32_t index, int32_t* width, int32_t* height, int32_t* left, int32_t* top)
{
    WadEntry* e =
        index < 0 ? FindLump(gMasterDir, name, 0) : (index < gMasterDirUsed ? &gMasterDir->entries[index] : nullptr);
    if (!e || e->size < 8)
        return 0;
    SwitchPwad(e->ownerSlot, &sHeaderFile);
    WadSlot slot{};
    FetchWadSlot(&slot, e->ownerSlot);
    uint8_t header[kPictureHeaderBytes] = {};
    if (!ReadLumpAt(slot.stream, e->offset, std::min(e->size, kPictureHeaderBytes), header))
        return 0;
    int w = LeI16(header), h = LeI16(header + 2), l = LeI16(header + 4), t = LeI16(header + 6);
    if (w < 1 || w > 2048 || h < 1 || h > 2048 || l < -2048 || l > 2048 || t < -2048 || t > 2048)
        return 0;
    if (width)
        *width = w;
    if (height)
        *height = h;
    if (left)
        *left = l;
    if (top)
        *top = t;
    return 1;
}

// Measures the box around the opaque pixels. Visible columns 3 to 20 and rows 5 to 60 give 18 x
// 56. Returns 0 and leaves the outputs alone if the picture is invalid or has no opaque pixels.
int MeasureVisibleSize(const uint8_t* bytes, int32_t size, int16_t* width, int16_t* height)
{
    PictureColumns pic;
    if (CheckPictureHeader(bytes, size) != PICTURE_VALID || !CheckColumnOffsets(bytes, size) ||
        !OpenPictureColumns(bytes, size, &pic))
        return 0;
    int firstColumn = -1, lastColumn = -1, smallestTop = 255, largestBottom = -1;
    for (int x = 0; x < pic.width; x++) {
        uint32_t at = LeU32(bytes + 8 + 4 * x);
        // CheckColumnOffsets has shown that this offset is inside the lump. The byte there is the
        // first post's top, or 255 for an empty column, which cannot lower the minimum.
        smallestTop = std::min<int>(smallestTop, bytes[at]);
        int ok = WalkPictureColumn(pic, x, [&](int row, const uint8_t*, int length) {
            if (firstColumn < 0)
                firstColumn = x;
            lastColumn = x;
            largestBottom = std::max(largestBottom, row + length - 1);
        });
        if (!ok)
            return 0;
    }
    if (firstColumn < 0)
        return 0;
    *width = (int16_t)(lastColumn - firstColumn + 1);
    *height = (int16_t)(largestBottom - smallestTop + 1);
    return 1;
}

int GetSpriteVisibleSize(const char* name, int16_t* width, int16_t* height)
{
    // The lookups run in order of preference, and each later one is tried only when those before
    // it found nothing.
    WadEntry* e = FindLumpSkipFlagged(gMasterDir, name, 0);
    if (!e)
        e = FindLumpOfKind(gMasterDir, name, 0, PIC_KIND_FLAT);
    if (!e)
        e = FindLump(gMasterDir, name, 0);
    if (!e || e->size < 13)
        return 0;
    SwitchPwad(e->ownerSlot, &sVisibleFile);
    uint8_t* bytes = ReadLumpBytes(e, 0);
    if (!bytes)
        return 0;
    int ok = MeasureVisibleSize(bytes, e->size, width, height);
    MemFree(bytes);
    return ok;
}

// With a null index the lump is found by name, otherwise by the index. Returns 1 only for the
// kinds listed at the end. For another kind the result is 0, but file, offset, size and kind have
// been filled in all the same.
int ProbePictureLump(WadSlot* file, int32_t* offset, int32_t* size, const char* name, int32_t* index, char* extension,
                     int32_t* kind, uint16_t* width, uint16_t* height)
{
    WadEntry* e = nullptr;
    if (!index)
        e = FindLumpUsingNameIndex(gMasterDir, name, 0);
    else if (*index >= 0 && *index < gMasterDirUsed)
        e = &gMasterDir->entries[*index];
    if (!e)
        return 0;
    WadSlot slot{};
    if (!FetchWadSlot(&slot, e->ownerSlot))
        return 0;
    if (file)
        *file = slot;
    if (offset)
        *offset = e->offset;
    if (size)
        *size = e->size;
    int32_t k = 0;
    DetectLumpKind(slot.stream, e->offset, e->size, extension, &k, width, height, name);
    if (kind)
        *kind = k;
    return k == PIC_KIND_FLAT || k == PIC_KIND_PICTURE || k == PIC_KIND_SCREEN || k == PIC_KIND_SHORT_SCREEN ||
           k == PIC_KIND_PNG;
}
