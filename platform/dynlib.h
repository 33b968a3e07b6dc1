// dynlib.h - a shared library opened when a feature first needs it (sound,
// MIDI, printing), so that a start pays only for what it uses and a
// machine without the library still runs: the feature says it is missing.
//
// DESIGN NOTES
// - The calls a feature makes are its own pointers, named as the library
//   names them and declared from the library's documentation; no header of
//   the library is needed to build.
// - A library is opened once per name asked for: a missing one is not
//   looked for again until another name is asked for (tests name a missing
//   library to be that machine).
#pragma once
#include <cstddef>
#include <string>

// One call of a library: its name there and the pointer that receives it.
struct LibraryEntry {
    const char* name;
    void** address;
};
// The entry of the function pointer fn, named as the library names it.
#define LIBRARY_ENTRY(fn)                                                                                              \
    LibraryEntry { #fn, reinterpret_cast < void**>(&fn) }

struct SharedLibrary {
    std::string triedName;   // the name last opened or looked for
    void* handle = nullptr;  // null while missing
};

// 1 when lib is open as soname with every entry's address set; opens it on
// the first call for that name. 0 when the library or one of its calls is
// missing (the addresses are then null).
int OpenSharedLibrary(SharedLibrary* lib, const char* soname, const LibraryEntry* entries, size_t count);
