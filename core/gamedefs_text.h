// gamedefs_text.h - small text helpers shared by the game table builder and
// the readers of game definition files and DECORATE lumps.
#pragma once
#include <cstddef>
#include <cstring>

// Zero-fills a text field of size bytes and copies at most max characters
// of src into it (never more than size - 1, so the field stays terminated).
inline void PutFieldText(char* field, size_t size, const char* src, size_t max)
{
    std::memset(field, 0, size);
    if (!src)
        return;
    size_t n = strnlen(src, max < size - 1 ? max : size - 1);
    std::memcpy(field, src, n);
}

// As PutFieldText, filling the field up to its last byte.
inline void PutFieldText(char* field, size_t size, const char* src) { PutFieldText(field, size, src, size - 1); }

// The first character that is neither a blank nor a tab.
inline const char* SkipTextBlanks(const char* p)
{
    while (*p == ' ' || *p == '\t')
        p++;
    return p;
}
