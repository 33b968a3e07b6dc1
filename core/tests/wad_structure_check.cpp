// The tests' WAD structure check: freedoom and the builder's files pass,
// and each kind of damage it looks for is found in a small image.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "testsupport/wadfixture.h"

namespace {

// Builds small WAD images in memory and compares the checker's answer with the exact text
// expected, where an empty string means no fault. The helpers take the image by value, so each
// damaged case starts from the same sound bytes and differs from them in one field. The first test
// covers whole files, built images and a path that does not open; the second runs a table of
// damaged copies.
std::vector<uint8_t> With(std::vector<uint8_t> image, size_t at, int32_t value)
{
    // The four bytes go in as the host orders them, which matches the little-endian fields of a
    // WAD on a little-endian machine.
    memcpy(&image[at], &value, 4);
    return image;
}

std::vector<uint8_t> WithByte(std::vector<uint8_t> image, size_t at, uint8_t value)
{
    image[at] = value;
    return image;
}

TEST(WadStructureCheck, FreedoomAndBuiltFilesPass)
{
    EXPECT_EQ("", WadFileStructureFault(kFreedoom1));
    EXPECT_EQ("", WadFileStructureFault(kFreedoom2));
    EXPECT_EQ("", WadStructureFault(WadBuilder().Image()));
    WadBuilder level;
    level.magic = "IWAD";
    AddDoomLevel(level, "MAP01", MakeRoom());
    // EIGHTCHR fills all eight bytes of the name field, so a name without a NUL has to pass; F_END
    // is an entry without bytes.
    level.Add("EIGHTCHR", {1}).Add("F_END");
    EXPECT_EQ("", WadStructureFault(level.Image()));
    EXPECT_EQ("cannot be read", WadFileStructureFault(MakeTempDir() + "none.wad"));
}

TEST(WadStructureCheck, EachFaultIsFound)
{
    // ONE (4 bytes at 12), TWO (6 bytes at 16), an empty END (offset 0);
    // the directory at 22, the file 70 bytes long.
    const std::vector<uint8_t> image =
        WadBuilder().Add("ONE", std::vector<uint8_t>(4, 1)).Add("TWO", std::vector<uint8_t>(6, 2)).Add("END").Image();
    // The offsets and messages below rest on this layout, 22 + 3 * 16 = 70, so the test stops here
    // if it differs.
    ASSERT_EQ(70u, image.size());
    ASSERT_EQ("", WadStructureFault(image));
    // Records are 16 bytes: offset at +0, size at +4, name at +8. So TWO's record starts at 38 and
    // END's at 54.
    const size_t two = 22 + 16, end = 22 + 32;
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
        std::string fault;
    };
    // The values sit close to the limits: 6 bytes at 65 end at 71, one past the file, and 6 bytes
    // at 20 run into the directory at 22.
    const std::vector<Case> cases = {
        {"cut inside the header", std::vector<uint8_t>(image.begin(), image.begin() + 11),
         "shorter than a header (11 bytes)"},
        {"another type", WithByte(image, 0, 'Z'), "the header is not IWAD or PWAD"},
        {"a count past the end", With(image, 4, 4),
         "the directory (4 entries at 22) is not inside the file of 70 bytes"},
        {"a negative count", With(image, 4, -1), "the directory (-1 entries at 22) is not inside the file of 70 bytes"},
        {"the directory in the header", With(image, 8, 4),
         "the directory (3 entries at 4) is not inside the file of 70 bytes"},
        {"an entry past the end", With(image, two, 65), "entry 1: 6 bytes at 65 are not inside the file"},
        {"a negative size", With(image, two + 4, -6), "entry 1: -6 bytes at 16 are not inside the file"},
        {"an empty entry past the end", With(image, end, 71), "entry 2: 0 bytes at 71 are not inside the file"},
        {"bytes in the header", With(image, two, 8), "entry 1: its bytes overlap the header"},
        {"bytes in the directory", With(image, two, 20), "entry 1: its bytes overlap the directory"},
        {"an empty name", WithByte(image, two + 8, 0), "entry 1: an empty name"},
        {"a control byte", WithByte(image, two + 9, 1), "entry 1: byte 1 in its name"},
        {"a space", WithByte(image, two + 9, ' '), "entry 1: byte 32 in its name"},
        {"a byte above 126", WithByte(image, two + 8, 0xC8), "entry 1: byte 200 in its name"},
        {"bytes after the NUL", WithByte(image, end + 15, 'X'), "entry 2: bytes after the NUL that ends its name"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fault, WadStructureFault(c.image)) << c.what;
    // Empty entries may sit anywhere in the file, the header included.
    EXPECT_EQ("", WadStructureFault(With(image, end, 70)));
    // Offset 30 is inside the directory, yet an entry of size 0 has no bytes that could overlap
    // it.
    EXPECT_EQ("", WadStructureFault(With(image, end, 30)));
}

}  // namespace
