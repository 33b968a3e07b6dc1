// doomformat.cpp - the tests' own reader of the game's picture formats.
#include "testsupport/doomformat.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <utility>

namespace doomformat {

namespace {

// Decodes little-endian WAD data into plain structures and builds textures from them. ReadWadLumps
// splits a file into named lumps; ReadPicture, ReadPatchNames and ReadTextures each decode one
// lump's bytes. ComposeTexture joins their results: a patch's index selects a name, and the name
// selects a picture. S16, U32 and Name8 do the raw reads and check no bounds themselves.
int S16(const std::vector<uint8_t>& b, size_t at) { return (int16_t)(b[at] | (b[at + 1] << 8)); }
uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    // The top byte is cast before the shift, since 0x80 or more would not fit a signed int.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | ((uint32_t)b[at + 3] << 24);
}

// Stops at a zero byte or after eight characters; upper case makes names from different lumps
// compare equal.
std::string Name8(const std::vector<uint8_t>& b, size_t at)
{
    std::string s;
    for (size_t i = 0; i < 8 && b[at + i]; i++)
        s += (char)std::toupper(b[at + i]);
    return s;
}

}  // namespace

bool ReadPicture(const std::vector<uint8_t>& lump, Image* out)
{
    if (lump.size() < 8)
        return false;
    Image img;
    img.width = S16(lump, 0);
    img.height = S16(lump, 2);
    img.left = S16(lump, 4);
    img.top = S16(lump, 6);
    if (img.width <= 0 || img.height <= 0 || lump.size() < 8 + 4 * (size_t)img.width)
        return false;
    // -1 marks a pixel no post covers; ComposeTexture lets the background show there.
    img.pixels.assign((size_t)img.width * img.height, -1);
    for (int x = 0; x < img.width; x++) {
        size_t p = U32(lump, 8 + 4 * (size_t)x);
        int lastRow = -1;
        for (;;) {
            if (p >= lump.size())
                return false;
            int row = lump[p];
            if (row == 0xFF)
                break;
            if (p + 3 >= lump.size())
                return false;
            // A row byte not above the last row counts from that row, which reaches past 254:
            // after row 200, a byte of 100 means row 300.
            if (lastRow >= 0 && row <= lastRow)
                row += lastRow;
            lastRow = row;
            int count = lump[p + 1];
            if (p + 3 + count + 1 > lump.size())
                return false;
            // Rows below the picture are dropped, but p still moves past the whole post: row,
            // count, two padding bytes and the pixels.
            for (int i = 0; i < count; i++)
                if (row + i < img.height)
                    img.pixels[(size_t)(row + i) * img.width + x] = lump[p + 3 + i];
            p += 4 + count;
        }
    }
    *out = std::move(img);
    return true;
}

std::vector<std::string> ReadPatchNames(const std::vector<uint8_t>& lump)
{
    std::vector<std::string> names;
    uint32_t n = U32(lump, 0);
    // Only whole names are read: 25 bytes with a count of 3 give two names, as the third would end
    // at 28.
    for (uint32_t i = 0; i < n && 4 + 8 * (size_t)i + 8 <= lump.size(); i++)
        names.push_back(Name8(lump, 4 + 8 * (size_t)i));
    return names;
}

std::vector<Texture> ReadTextures(const std::vector<uint8_t>& lump)
{
    std::vector<Texture> list;
    uint32_t n = U32(lump, 0);
    for (uint32_t i = 0; i < n; i++) {
        size_t at = U32(lump, 4 + 4 * (size_t)i);
        Texture t;
        t.name = Name8(lump, at);
        t.width = S16(lump, at + 12);
        t.height = S16(lump, at + 14);
        int count = S16(lump, at + 20);
        for (int k = 0; k < count; k++) {
            // Patch records start 22 bytes into the texture and lie 10 bytes apart; just the first
            // six bytes of each are used.
            size_t p = at + 22 + 10 * (size_t)k;
            t.patches.push_back({S16(lump, p), S16(lump, p + 2), S16(lump, p + 4)});
        }
        list.push_back(t);
    }
    return list;
}

std::vector<Lump> ReadWadLumps(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<uint8_t> file((size_t)in.tellg());
    in.seekg(0);
    in.read((char*)file.data(), (std::streamsize)file.size());
    std::vector<Lump> lumps;
    uint32_t count = U32(file, 4), dir = U32(file, 8);
    for (uint32_t i = 0; i < count; i++) {
        size_t e = dir + 16 * (size_t)i;
        uint32_t offset = U32(file, e), size = U32(file, e + 4);
        lumps.push_back(
            {Name8(file, e + 8), std::vector<uint8_t>(file.begin() + offset, file.begin() + offset + size)});
    }
    return lumps;
}

std::vector<int> ComposeTexture(const Texture& t, const std::vector<std::string>& pnames,
                                const std::map<std::string, Image>& pictures, int background)
{
    std::vector<int> canvas((size_t)t.width * t.height, background);
    for (const Patch& p : t.patches) {
        if (p.index < 0 || (size_t)p.index >= pnames.size())
            continue;
        auto found = pictures.find(pnames[(size_t)p.index]);
        if (found == pictures.end())
            continue;
        const Image& img = found->second;
        for (int y = 0; y < img.height; y++)
            for (int x = 0; x < img.width; x++) {
                int tx = p.originX + x, ty = p.originY + y, v = img.At(x, y);
                // Later patches cover earlier ones, and parts outside the canvas are cut: with
                // originX -5, picture column 5 lands in column 0.
                if (v >= 0 && tx >= 0 && ty >= 0 && tx < t.width && ty < t.height)
                    canvas[(size_t)ty * t.width + tx] = v;
            }
    }
    return canvas;
}

}  // namespace doomformat
