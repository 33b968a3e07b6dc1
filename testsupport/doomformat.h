// doomformat.h - the tests' own reader of the game's picture and texture
// lumps, written from the public description of the formats and sharing no
// code with the editor: a picture is a header (width, height, offsets), a
// table of column offsets and columns of posts (row, length, pad, pixels,
// pad, ended by 255; a row not below the previous post's row counts from
// it, for pictures taller than 254 rows); a texture is a size and patches
// drawn in order at their origins, the patches named through PNAMES.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace doomformat {

struct Image {
    int width = 0, height = 0, left = 0, top = 0;
    std::vector<int> pixels;  // -1 where no post covers the pixel
    int At(int x, int y) const { return pixels[(size_t)y * width + x]; }
};

// false when the lump is not a readable picture.
bool ReadPicture(const std::vector<uint8_t>& lump, Image* out);

struct Patch {
    int originX, originY, index;
};
struct Texture {
    std::string name;
    int width, height;
    std::vector<Patch> patches;
};
std::vector<std::string> ReadPatchNames(const std::vector<uint8_t>& lump);
std::vector<Texture> ReadTextures(const std::vector<uint8_t>& lump);

// Every lump of a WAD file by its directory order.
struct Lump {
    std::string name;
    std::vector<uint8_t> bytes;
};
std::vector<Lump> ReadWadLumps(const std::string& path);

// Draws the texture: patches in order over a canvas of `background`,
// opaque pixels only; a patch name missing from `pictures` is left out.
std::vector<int> ComposeTexture(const Texture& t, const std::vector<std::string>& pnames,
                                const std::map<std::string, Image>& pictures, int background);

}  // namespace doomformat
