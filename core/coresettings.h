// coresettings.h - what the WAD layer and the level reader take from the
// rest of the editor: the settings records, the game facts, and hooks into
// neighbouring subsystems.
//
// Hooks: work of other subsystems that the WAD layer triggers (closing list
// windows, dropping picture caches, telling the texture lists that a lump
// moved, the shared-sidedef check and unpack of a level just read, the map
// redraw). Those subsystems set their hook at start-up; a null
// hook does nothing, so the data layer runs alone in tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/iwad.h"
#include "platform/wintypes.h"
#include "common/controlio.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/msgdialog.h"
#include "common/appstate.h"

struct WadEntry;

// Message window kinds with centred lines.
constexpr uint16_t MSGW_INFO_CENTERED = uint16_t(MSGW_INFO) | uint16_t(MSGW_CENTER_LINES);
constexpr uint16_t MSGW_QUESTION_CENTERED = uint16_t(MSGW_QUESTION) | uint16_t(MSGW_CENTER_LINES);

struct CoreHooks {
    void (*destroyListWindows)();
    void (*freeLumpCache)(int slot);                            // -1: every file
    void (*freePictures)();                                     // textures, patches, picture cache
    void (*removeFileColormaps)(int slot);                      // 65535: every file
    void (*pictureLumpMerged)(const char* name, WadEntry* at);  // a picture lump changed place
    void (*textureLumpMerged)(const char* name);                // TEXTURE1/2, PNAMES, SS_START arrived
    // 1 when some sidedef of gLevel serves two linedef sides (a broken
    // reference is reported and gives 0).
    int (*checkSidedefReferences)(HWND owner);
    // Gives every linedef side of gLevel its own sidedef, without a
    // question; 1 when it changed gLevel.
    int (*unpackSidedefs)(HWND owner);
    void (*redrawMap)();  // the whole map view of the main window
    // The display palette, pens and brushes made anew (after the files
    // that brought the palette in force were closed).
    void (*rebuildDisplayColours)();
    void (*refreshStatusBar)();  // the status bar and the title, after a backup
    // Closes and reopens the project's files after an outside tool or an
    // editor rewrote one, keeping the current object.
    void (*reopenAfterExternalRun)(HWND owner);
    // The size of the part of a picture lump that holds pixels (the
    // pictures' reader); 1, or 0 with sizes 0 (also when no hook is set).
    int (*spriteVisibleSize)(const char* name, int* width, int* height);
    // The pictures' texture tables, which the name lists read; without
    // these hooks the lists hold no TEXTURE1/TEXTURE2 or PNAMES names.
    // Loads TEXTURE1, TEXTURE2 and PNAMES unless loaded and gives the
    // number of texture definitions and of PNAMES names.
    void (*loadTextureTables)(int32_t* definitions, int32_t* pnames);
    // Finds the lump of every PNAMES name, marks it as a patch in the master
    // directory and keeps its place in the table (0s when missing).
    void (*resolvePnames)();
    // Visits every texture definition (TEXTURE1's, then TEXTURE2's, in lump
    // order) with its name (8 characters) and the PNAMES indexes of its
    // patches.
    void (*walkTextureDefinitions)(void (*visit)(void* context, const char* name, const int16_t* patches,
                                                 int32_t patchCount),
                                   void* context);
    // Visits every PNAMES record in order with its name (8 characters) and
    // the file and master-directory entry of its lump (as resolved).
    void (*walkPnames)(void (*visit)(void* context, const char* name, uint16_t file, int32_t entry), void* context);
    // The music conversions of a lump export: a MUS lump's bytes as a MIDI
    // file image, a MIDI lump's as a MUS image. Null on success, else the
    // error text (already shown when the converter shows its own).
    const char* (*musToMidi)(HWND owner, const std::vector<uint8_t>& mus, std::vector<uint8_t>* midi);
    const char* (*midiToMus)(HWND owner, const std::vector<uint8_t>& midi, const char* name, std::vector<uint8_t>* mus);
};

extern CoreHooks gCoreHooks;

inline HWND CoreMainWindow() { return gMainWindow; }
inline int CoreExpertMode() { return gEditorSettings.expertMode != 0; }
// Index of path (compared by address) in the project's PWAD list, or -1.
int CoreProjectWadIndex(const char* path);
