// resourcefiles.h - the files of resources/ as the build embedded them
// (library `resources`); read only by the resource loader.
#pragma once
#include <cstddef>

struct EmbeddedFile {
    const char* path;            // relative to resources/, '/' separated
    const unsigned char* bytes;  // followed by one 0 byte
    size_t size;
};
// In name order; the last entry has a null path.
extern const EmbeddedFile gEmbeddedResourceFiles[];
extern const int gEmbeddedResourceFileCount;
