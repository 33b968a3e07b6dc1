// help.cpp - the help pages in a desktop viewer.
#include "platform/help.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/lebytes.h"
#include "platform/process.h"
#include "platform/wincore.h"

std::string gHelpViewer = "kchmviewer";

static long gViewer;  // the viewer started last (StartProgram's number), 0 none

// The viewer's window opens over the owner's corner, 4 pixels in, and
// wider than it would open, so the page and the editor are both in sight.
static void PlaceViewer(HWND owner)
{
    RECT r;
    if (!owner || !GetWindowRect(owner, &r))
        return;
    if (HeadlessActive()) {
        char place[64];
        snprintf(place, sizeof place, "%d %d +250", (int)r.left + 4, (int)r.top + 4);
        HeadlessRecord("help-place", gHelpViewer.c_str(), place, 0);
    }
    if (const PlatformBackend* backend = GetPlatformBackend(); backend && backend->placeProgramWindow)
        backend->placeProgramWindow(gViewer, (int)r.left + 4, (int)r.top + 4, 250);
}

int ShowHelpPage(HWND owner, const char* path, const char* page)
{
    CloseHelpPages();
    std::vector<std::string> argv = {gHelpViewer, "-showPage", page, path};
    if (HeadlessActive())
        HeadlessRecord("help", gHelpViewer.c_str(), (std::string(page) + " " + path).c_str(), 0);
    gViewer = StartProgram(owner, nullptr, argv);
    if (gViewer)
        PlaceViewer(owner);
    return gViewer != 0;
}

// The header of an HTML Help file: "ITSF", its length, and the place and
// length of its two header sections, the first holding the file's size.
int HelpFileWhole(const char* path)
{
    FILE* f = fopen(path, "rb");
    if (!f)
        return 0;
    uint8_t header[0x58] = {};
    bool read = fread(header, 1, sizeof header, f) == sizeof header;
    fseeko(f, 0, SEEK_END);
    uint64_t size = (uint64_t)ftello(f);
    auto u64 = [](const uint8_t* p) { return (uint64_t)LeU32(p) | (uint64_t)LeU32(p + 4) << 32; };
    bool whole = read && memcmp(header, "ITSF", 4) == 0;
    uint64_t section0 = u64(header + 0x38), length0 = u64(header + 0x40);
    uint64_t section1 = u64(header + 0x48), length1 = u64(header + 0x50);
    whole = whole && section0 <= size && length0 <= size - section0 && section1 <= size && length1 <= size - section1;
    uint8_t recorded[8] = {};
    if (whole && length0 >= 16) {
        whole = fseeko(f, (off_t)section0 + 8, SEEK_SET) == 0 && fread(recorded, 1, 8, f) == 8 && u64(recorded) <= size;
    }
    fclose(f);
    return whole ? 1 : 0;
}

void CloseHelpPages()
{
    if (gViewer)
        EndProgram(gViewer);
    gViewer = 0;
}

void ResetHelpPages()
{
    CloseHelpPages();
    gHelpViewer = "kchmviewer";
}
