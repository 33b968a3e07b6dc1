// dynlib_tests.cpp - libraries opened when first used: what a start links,
// and a library or a call that is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/dynlib.h"

// The platform links no sound, MIDI or print library (nor what they bring):
// each is opened when its feature is first used.
TEST(SharedLibraries, AStartLoadsNoSoundMidiOrPrintLibrary)
{
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    FILE* ldd = popen(("ldd '" + std::string(self) + "'").c_str(), "r");
    ASSERT_TRUE(ldd);
    std::string listed;
    char line[512];
    while (fgets(line, sizeof line, ldd))
        listed += line;
    ASSERT_EQ(pclose(ldd), 0) << listed;
    ASSERT_NE(listed.find("libc.so"), std::string::npos) << listed;
    for (const char* library : {"libfluidsynth", "libcups", "libasound", "libpulse", "libjack", "libSDL2", "libgnutls"})
        EXPECT_EQ(listed.find(library), std::string::npos) << library << " is loaded at start:\n" << listed;
}

// A missing library, or one that lacks a call, opens nothing and leaves
// every address null; a name is looked for once.
TEST(SharedLibraries, AMissingLibraryOrCallOpensNothing)
{
    double (*cos)(double) = nullptr;
    double (*vosk_no_such_call)(double) = nullptr;
    const LibraryEntry both[] = {LIBRARY_ENTRY(cos), LIBRARY_ENTRY(vosk_no_such_call)};
    const LibraryEntry one[] = {LIBRARY_ENTRY(cos)};
    SharedLibrary lib;
    EXPECT_EQ(OpenSharedLibrary(&lib, "libvosk-none.so.0", one, 1), 0);
    EXPECT_EQ(cos, nullptr);
    SharedLibrary partial;
    EXPECT_EQ(OpenSharedLibrary(&partial, "libm.so.6", both, 2), 0);
    EXPECT_EQ(cos, nullptr);
    EXPECT_EQ(partial.handle, nullptr);
    EXPECT_EQ(OpenSharedLibrary(&lib, "libm.so.6", one, 1), 1);
    ASSERT_NE(cos, nullptr);
    EXPECT_EQ(cos(0.0), 1.0);
    void* handle = lib.handle;
    EXPECT_EQ(OpenSharedLibrary(&lib, "libm.so.6", one, 1), 1);
    EXPECT_EQ(lib.handle, handle);
    EXPECT_EQ(OpenSharedLibrary(&lib, "libvosk-none.so.0", one, 1), 0);
    EXPECT_EQ(cos, nullptr);
}
