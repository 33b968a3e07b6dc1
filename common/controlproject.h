// controlproject.h - the project settings record (.PRJ, kind "PRJ",
// version 4483, 44,526 bytes): one game project's main file, definition
// file, texture control file, port switches, node-builder switches, user
// tools, test-run settings, script names, COLORMAP names, saved view and the
// three PWAD lists.
//
// One live instance, gProject, read from the file named in
// gEditorSettings.projectFile and written whenever VOSK.CHK is written.
// The layout is kProjectSettingsTable; the comments give file offsets.
// Texts are NUL-terminated inside their fields except levelName (8
// characters fill it) and the COLORMAP names.
#pragma once
#include <cstdint>

#include "common/controlfile.h"

// One entry of the COLORMAP name table (14 bytes in the file).
struct ColormapNameEntry {
    uint16_t kind;    // open-file index, or one of the COLORMAP_* codes
    uint32_t colour;  // 0x00RRGGBB
    char name[8];     // lump name, no NUL when 8 long
};

enum : uint16_t {
    COLORMAP_FREE = 0xFFFC,     // deleted or free entry
    COLORMAP_ENTERED = 0xFFFE,  // entered in the "ChooseCOLORMAP" dialog
    COLORMAP_KEPT = 33008,      // kept when its file's names were removed
};

constexpr int gProjectWadCapacity = 101;
constexpr int gRecentPwadCapacity = 20;
constexpr int gPrefabSlotCapacity = 20;
constexpr int kColormapNameCapacity = 50;

struct ProjectSettings {
    char tag[4];                                             // 0 "xPRJ"
    uint16_t version;                                        // 4
    uint16_t size;                                           // 6
    uint8_t reserved8[4];                                    // 8
    float mapScale;                                          // 12 pixels per map unit
    uint8_t zeroNodes;                                       // 16
    uint8_t zeroReject;                                      // 17
    uint8_t zeroBlockmap;                                    // 18
    uint8_t reserved19[1];                                   // 19
    uint8_t suppressExtendedMessages;                        // 20
    uint8_t decorateProcess;                                 // 21
    uint8_t decorateTypeReplace;                             // 22
    uint8_t autoGenerateFileNames;                           // 23
    char levelName[8];                                       // 24 ExMy / MAPxx
    uint8_t reserved32[2];                                   // 32
    double viewOrigin[2];                                    // 34 -32666.0 = centre on the level
    uint8_t zdoomBoomTypes;                                  // 50
    uint8_t lineTexSort;                                     // 51
    uint8_t lineTexSources[5];                               // 52 TX, TEXTUREx, FLATS, PNAMES, SPRITES
    uint8_t sectorFlatSort;                                  // 57
    uint8_t sectorFlatSources[5];                            // 58 TX, FLAT, TEXTURE, PNAMES, SPRITES
    uint8_t anyNamespaceNames;                               // 63
    uint8_t zdoomHexenFormat;                                // 64
    uint8_t glNodes;                                         // 65
    uint8_t legacyHeight;                                    // 66
    uint8_t alwaysViewAccResults;                            // 67
    uint8_t scriptPrompts[3];                                // 68
    uint8_t reserved71[4];                                   // 71
    uint8_t fsPrompt;                                        // 75
    uint8_t reserved76[3];                                   // 76
    uint8_t sectorFlatExternalOnly;                          // 79
    uint8_t lineTexExternalOnly;                             // 80
    uint8_t reserved81[2];                                   // 81
    uint8_t browserExternal[3];                              // 83
    uint8_t reserved86[4];                                   // 86
    uint8_t glNodesV3;                                       // 90
    uint8_t customNodeBuilder;                               // 91
    uint16_t toolRunFlags[9];                                // 92 user tools 1-8, custom node builder
    uint16_t toolShowMode[9];                                // 110
    char toolName[9][80];                                    // 128
    char toolProgram[9][128];                                // 848
    char toolParameters[9][128];                             // 2000
    char toolDirectory[9][128];                              // 3152
    char accOptions[32];                                     // 4304
    char accCompiler[128];                                   // 4336
    char textureControlFile[128];                            // 4464
    char pwadDir[128];                                       // 4592
    char prefabDir[128];                                     // 4720
    char graphicsDir[128];                                   // 4848
    char mainIwadPath[128];                                  // 4976
    char gameProgram[256];                                   // 5104
    char gameDirectory[128];                                 // 5360
    char optFile[128];                                       // 5488
    int16_t testSkill;                                       // 5616
    int16_t testTurbo;                                       // 5618
    uint8_t reserved5620[2];                                 // 5620
    uint8_t testDevparm;                                     // 5622
    uint8_t testWait;                                        // 5623
    uint8_t testNoMonsters;                                  // 5624
    uint8_t reserved5625[1];                                 // 5625
    uint16_t testNoMusic;                                    // 5626
    uint16_t testFast;                                       // 5628
    uint16_t testDeathmatch;                                 // 5630
    uint16_t testAltDeath;                                   // 5632
    uint16_t testRespawn;                                    // 5634
    uint16_t testNoSound;                                    // 5636
    uint16_t testNoSfx;                                      // 5638
    uint8_t reserved5640[6];                                 // 5640
    uint16_t testLoadAllFiles;                               // 5646
    uint16_t testShortFileNames;                             // 5648
    uint16_t testQuoteFileNames;                             // 5650
    uint16_t testQuoteResponse;                              // 5652
    uint16_t testResponseFile;                               // 5654
    char testWarp[20];                                       // 5656
    char testOptions[200];                                   // 5676 leading ':' = untouched default
    char scriptFiles[8][128];                                // 5876 ACS, object, MAPINFO, SNDINFO, SNDSEQ,
                                                             //      ANIMDEFS, DEHACKED, FraggleScript
    char anyLumpFile[256];                                   // 6900
    int32_t colormapCount;                                   // 7156 entries in use (gColormapNameCount)
    ColormapNameEntry colormapNames[kColormapNameCapacity];  // 7160
    uint16_t midTrailer;                                     // 7860 0x6565 built in, 0x6666 once written
    char projectWads[gProjectWadCapacity][260];              // 7862
    uint8_t reserved34122[2];                                // 34122 65 65
    char recentPwads[gRecentPwadCapacity][260];              // 34124 newest first
    char prefabSlots[gPrefabSlotCapacity][260];              // 39324
    uint16_t trailer;                                        // 44524 0x6666
};

extern const ControlTable kColormapNameEntryTable;
extern const ControlTable kProjectSettingsTable;

// The live project.
extern ProjectSettings gProject;

// Names other parts use for some fields (references into gProject).
extern char (&gMainIwadPath)[128];                         // mainIwadPath
extern char (&gOptFileName)[128];                          // optFile
extern int32_t& gColormapNameCount;                        // colormapCount
extern char (&gProjectWadList)[gProjectWadCapacity][260];  // projectWads
extern char (&gRecentPwadList)[gRecentPwadCapacity][260];  // recentPwads
extern char (&gPrefabSlots)[gPrefabSlotCapacity][260];     // prefabSlots

// The built-in Doom II project: the table's defaults and the paths in the
// program directory (tool directories, texture control file, PWAD, prefab
// and graphics directories).
void SetDefaultProjectSettings(ProjectSettings* p);
