// wadfixture.h - small WAD files drawn by the tests, and the common set-up
// of the WAD layer's tests.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/levelformat.h"
#include "testsupport/editorreset.h"

// Lumps in order; Write puts the header, the lumps and the directory.
struct WadBuilder {
    struct Lump {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    std::string magic = "PWAD";
    std::vector<Lump> lumps;

    WadBuilder& Add(const std::string& name, const std::vector<uint8_t>& bytes = {});
    template <typename T> WadBuilder& AddRecords(const std::string& name, const std::vector<T>& records)
    {
        std::vector<uint8_t> bytes(records.size() * sizeof(T));
        if (!records.empty())
            memcpy(bytes.data(), records.data(), bytes.size());
        return Add(name, bytes);
    }
    // The whole file image.
    std::vector<uint8_t> Image() const;
    // Writes the file; returns its path.
    std::string Write(const std::string& path) const;
};

// The first fault of a WAD image's structure, "" when it has none: a
// header of "IWAD" or "PWAD", a directory inside the file after the
// header, every entry's bytes inside the file and clear of the header and
// the directory (an empty entry's offset at most the file's size), and
// names of printable characters other than space, padded with NULs. Read
// from the bytes alone, trusting nothing the editor wrote.
std::string WadStructureFault(const std::vector<uint8_t>& image);
// The same for the file at path ("cannot be read" when missing).
std::string WadFileStructureFault(const std::string& path);

// A small square room: 4 vertexes (plus unused ones), 4 one-sided linedefs,
// 4 sidedefs, 1 sector, things as given; AddDoomLevel gives it node lumps
// that fit it.
struct RoomLevel {
    std::vector<DoomThingDisk> things;
    std::vector<Vertex> vertexes;
    std::vector<DoomLineDefDisk> lines;
    std::vector<SideDefDisk> sides;
    std::vector<SectorDisk> sectors;
};
RoomLevel MakeRoom();
SideDefDisk MakeSide(uint16_t sector);
// Adds a Doom-format level group (marker, the ten lumps) to the builder.
void AddDoomLevel(WadBuilder& wad, const std::string& name, const RoomLevel& room);

// ZDoom's nodes of the room as another builder writes them whole into one
// lump: the signature ("XNOD", "ZNOD", "XGLN" ... "ZGL3") and the tree,
// zlib-compressed for the "Z" forms. Vertex 6, after the file's six, splits
// linedef 0; the GL forms close the second subsector with a miniseg.
struct ZdoomRoomNodes {
    const char* signature = "XNOD";
    uint32_t orgVerts = 6, newVerts = 1;
    std::vector<uint32_t> subsectorSegs = {2, 3};  // the seg count of each subsector
    // Start, end (a GL seg's partner), linedef, side; empty for the room's.
    std::vector<std::array<uint32_t, 4>> segs = {};
    std::vector<std::array<uint32_t, 2>> nodes = {{0x80000000u, 0x80000001u}};  // their children
    size_t cut = 0;                                                             // bytes cut off the lump's end
    // A "Z" form whose stream inflates whole but ends in a wrong Adler-32.
    bool wrongChecksum = false;
};
std::vector<uint8_t> ZdoomNodesLump(const ZdoomRoomNodes& n);

// A fresh temporary directory under the system temp dir.
std::string MakeTempDir();

// Scripts the answer (a button 1-3) to the message window titled title.
void AnswerMessageWindow(const char* title, int answer);
// Path of the error log and its text.
std::string ErrorLogText();

constexpr const char* kFreedoom1 = "/usr/share/games/doom/freedoom1.wad";
constexpr const char* kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";
