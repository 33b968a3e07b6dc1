// dynlib.cpp - shared libraries opened at first use.
#include "platform/dynlib.h"

#include <dlfcn.h>

int OpenSharedLibrary(SharedLibrary* lib, const char* soname, const LibraryEntry* entries, size_t count)
{
    if (lib->triedName == soname)
        return lib->handle != nullptr;
    // A library opened before stays loaded: threads it started may still
    // run its code.
    lib->handle = nullptr;
    lib->triedName = soname;
    for (size_t i = 0; i < count; i++)
        *entries[i].address = nullptr;
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return 0;
    for (size_t i = 0; i < count; i++) {
        void* address = dlsym(handle, entries[i].name);
        if (!address) {
            for (size_t j = 0; j < i; j++)
                *entries[j].address = nullptr;
            dlclose(handle);
            return 0;
        }
        *entries[i].address = address;
    }
    lib->handle = handle;
    return 1;
}
