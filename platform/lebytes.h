// lebytes.h - little-endian numbers in byte layouts: lumps, picture and
// sound files, icons, the clipboard image. Reads take a pointer to at least
// 2 or 4 bytes; writes store at a pointer or append to a byte vector.
#pragma once
#include <cstdint>
#include <vector>

inline uint16_t LeU16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }
inline int16_t LeI16(const uint8_t* p) { return (int16_t)LeU16(p); }
inline uint32_t LeU32(const uint8_t* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
inline int32_t LeI32(const uint8_t* p) { return (int32_t)LeU32(p); }
// Three bytes: a blue, green, red triple as 0x00RRGGBB.
inline uint32_t LeU24(const uint8_t* p) { return (uint32_t)LeU16(p) | (uint32_t)p[2] << 16; }
// A number of 1 to 8 bytes.
inline uint64_t LeBytes(const uint8_t* p, int bytes)
{
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; i--)
        v = v << 8 | p[i];
    return v;
}

inline void PutLe16(uint8_t* p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}
inline void PutLe32(uint8_t* p, uint32_t v)
{
    PutLe16(p, v & 0xFFFF);
    PutLe16(p + 2, v >> 16);
}
// The low `bytes` bytes (1 to 8) of v.
inline void PutLeBytes(uint8_t* p, uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; i++)
        p[i] = (uint8_t)(v >> 8 * i);
}

inline void AppendLe16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back((uint8_t)v);
    out.push_back((uint8_t)(v >> 8));
}
inline void AppendLe32(std::vector<uint8_t>& out, uint32_t v)
{
    AppendLe16(out, v & 0xFFFF);
    AppendLe16(out, v >> 16);
}
