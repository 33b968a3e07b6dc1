// controlsettings.h - the editor settings record (VOSK.CHK, kind "CHK",
// version 4496, 2,750 bytes): every setting of the editor as a whole.
//
// One live instance, gEditorSettings, read from VOSK.CHK in the program
// directory at start-up and written back at shutdown, before external runs
// and when options are applied. Every part of the editor reads and changes
// its fields directly. The file layout is kEditorSettingsTable (offset,
// type, default and valid range of every field, reserved ranges included);
// the comments give each field's file offset.
#pragma once
#include <cstdint>
#include <string>

#include "common/controlfile.h"

struct EditorSettings {
    char tag[4];                       // 0 "xCHK"
    uint16_t version;                  // 4
    uint16_t size;                     // 6
    uint8_t reserved8[4];              // 8
    uint16_t aboutState;               // 12 0 title show + About, 1 AutoStart reminder, 2 neither
    uint16_t titleShowCount;           // 14
    uint32_t runState;                 // 16 1 running, 0 normal end, 166 refused start
    char projectFile[128];             // 20 path of the current project file
    uint8_t reserved148[4];            // 148
    uint16_t additionalLumpEntries;    // 152
    uint16_t previewLineLimit;         // 154
    uint16_t openTextPreview;          // 156
    float zoomZUpper;                  // 158
    float zoomZLower;                  // 162
    float zoomKeyMax;                  // 166
    float zoomKeyMin;                  // 170
    float zoomOutFactor;               // 174
    float zoomInFactor;                // 178
    double vertexMergeTolerance;       // 182
    double drawingSelectRange;         // 190
    double vertexSelectRange;          // 198
    double thingSelectRange;           // 206
    float numberKeyZoom[10];           // 214 scales of the number keys 0-9
    uint16_t autoFixGranularity;       // 254
    uint8_t reserved256[1];            // 256
    uint8_t selectedObjectsSolid;      // 257
    uint8_t usePwadPalette;            // 258
    uint8_t skipStartNotices;          // 259
    uint16_t pngAccuracy;              // 260
    uint8_t compositeStretch;          // 262
    uint8_t showTipsOnStartup;         // 263
    uint16_t tipNumber;                // 264
    uint16_t autosaveMinutes;          // 266
    uint8_t restoreCursor;             // 268
    uint8_t showObjectTip;             // 269
    uint8_t clickMovesMapOff;          // 270 1 = a click does not scroll the map
    uint8_t cursorKeysMoveMap;         // 271
    uint8_t lineMergePaste;            // 272
    uint8_t mouseWheelModeChange;      // 273
    uint8_t showNodeBuild;             // 274
    uint8_t seeNodeResults;            // 275
    uint8_t mergeDuplicateVertices;    // 276
    uint8_t fixGlNodes;                // 277
    uint8_t forceExtendedNodes;        // 278
    uint8_t reserved279[1];            // 279
    uint16_t nodeType;                 // 280
    int16_t splitFactor;               // 282
    uint16_t splitMode;                // 284
    uint16_t ignoreTwoSided;           // 286
    uint16_t specialSectorTags;        // 288 900 on, 0 off
    uint16_t specialLineTags;          // 290 900 on, 0 off
    uint8_t reserved292[2];            // 292
    int16_t gridSize;                  // 294
    int16_t gridDotStep;               // 296
    uint8_t reserved298[2];            // 298
    int16_t grid64MarkSize;            // 300
    int16_t thingDisplay;              // 302
    int16_t numberPolyMapTid;          // 304
    int16_t displaySolidThings;        // 306
    uint8_t displayRoundThings;        // 308
    uint8_t reserved309[1];            // 309
    uint8_t checkPlayerStarts;         // 310 error checker switches
    uint8_t checkUpperTexture;         // 311
    uint8_t checkNormalTexture;        // 312
    uint8_t checkLowerTexture;         // 313
    uint8_t checkXOffsets;             // 314
    uint8_t checkYOffsets;             // 315
    uint8_t checkMultiPatch;           // 316
    uint8_t checkSectorClosed1;        // 317
    uint8_t checkSectorClosed2;        // 318
    uint8_t checkThingsInSector;       // 319
    uint8_t checkThingsOnTop;          // 320
    uint8_t checkTags;                 // 321
    uint8_t checkKeys;                 // 322
    uint8_t checkShortLines;           // 323
    uint8_t checkDuplicateSidedefs;    // 324
    uint8_t checkDuplicateVertices;    // 325
    uint8_t checkDuplicateLinedefs;    // 326
    uint8_t checkOverlappingLinedefs;  // 327
    uint8_t checkThingShooter;         // 328
    uint8_t writeErrorLog;             // 329
    uint8_t checkThingTypes;           // 330
    uint8_t checkSectorClosed3;        // 331
    uint8_t reserved332[24];           // 332
    uint16_t popupEntryHeight;         // 356
    uint16_t selectBoxDashed;          // 358
    int16_t gridDashed;                // 360
    uint16_t gridShow;                 // 362 1 grid lines, 16 grid-64 marks
    int16_t snapToGrid;                // 364
    uint8_t reserved366[1];            // 366
    uint8_t keepExtraVertexDrawing;    // 367
    int16_t showDetailedScroll;        // 368
    int16_t showDetailedZoom;          // 370
    uint16_t noIwadWarning;            // 372
    int16_t decimalTypes;              // 374
    uint16_t autoSideUnpack;           // 376
    int16_t screenSaverMinutes;        // 378
    int16_t gridUpper;                 // 380
    int16_t gridLower;                 // 382
    int16_t mapScrollUnit;             // 384
    int16_t mapScrollDelay;            // 386
    int16_t mapZoomDelay;              // 388
    int16_t shortestLineCheck;         // 390
    int16_t popupEntryAdjust;          // 392
    int16_t popupSeparatorAdjust;      // 394
    uint8_t duplicateLumpMsg;          // 396
    uint8_t allowDuplicates;           // 397
    uint16_t autoDrawIntersections;    // 398
    uint16_t newIntersectionSectors;   // 400
    uint8_t reserved402[2];            // 402
    int16_t objectSelectRange;         // 404
    uint8_t thingBrowserSort;          // 406
    uint8_t browserMagnify;            // 407
    uint16_t browserSetting1;          // 408
    uint16_t browserShowName;          // 410 "Name" of the browsing tool
    uint16_t browserSetting2;          // 412
    uint16_t browserSetting3;          // 414
    uint16_t browserSetting4;          // 416
    uint16_t browserSetting5;          // 418
    uint16_t rulerRadius;              // 420
    int16_t scrollMapBorder;           // 422
    uint16_t doubleClickSpeed;         // 424
    int16_t showDragLengthLimit;       // 426
    int16_t leftClickOk;               // 428
    uint16_t lumpSaveOption;           // 430
    uint16_t soundSelect;              // 432
    uint16_t soundErrors;              // 434
    uint16_t waveSounds;               // 436
    uint8_t reserved438[2];            // 438
    uint16_t vertexSounds;             // 440
    int16_t click1Sound;               // 442 built-in sound 1-12, 0 silent
    int16_t click2Sound;               // 444
    int16_t click3Sound;               // 446
    int16_t dripSound;                 // 448
    int16_t phaserSound;               // 450
    int16_t swish1Sound;               // 452
    int16_t swish2Sound;               // 454
    int16_t exitSound;                 // 456
    int16_t titleShowSound;            // 458
    int16_t toolBarExeSound;           // 460
    int16_t toolBarBusySound;          // 462
    int16_t toolBarModeErrorSound;     // 464
    int16_t midiDivision;              // 466
    int16_t midi2MusTicks;             // 468
    int16_t exportKinds[3];            // 470 picture, music, sound
    int16_t convertSizes[4];           // 476
    uint8_t reserved484[2];            // 484
    int32_t textureSizeLimit;          // 486
    int16_t expertMode;                // 490
    uint16_t toolContinue;             // 492
    uint8_t reserved494[6];            // 494
    uint16_t undoEnabled;              // 500
    int16_t undoDepth;                 // 502
    uint8_t reserved504[2];            // 504
    uint8_t moveSectorThings;          // 506
    uint8_t deleteSectorThings;        // 507
    uint8_t dragSectorThings;          // 508
    uint8_t dragOverlapCheck;          // 509
    uint16_t vertexDeleteJoin;         // 510
    uint16_t sectorJoinDrawing;        // 512
    uint16_t smartDraw;                // 514
    uint16_t dollarCorrect3D;          // 516
    uint16_t tagLine;                  // 518
    uint8_t rejectAllAttacks;          // 520
    uint8_t copyReject;                // 521
    uint8_t groupSave;                 // 522
    uint8_t unusedObjectCleanup;       // 523
    uint16_t editMode;                 // 524 1 things, 2 linedefs, 4 vertexes, 8 sectors
    uint16_t autoEditMode;             // 526
    uint16_t selectOnClick;            // 528
    int16_t centerMode;                // 530 0 off, 1 cursor, 2 object
    int16_t infoBottom;                // 532
    uint16_t lineMergeDrag;            // 534
    uint16_t vertexSplitDrag;          // 536
    uint16_t vertexMergeDrag;          // 538
    uint16_t autoLoadLevels;           // 540
    uint16_t autoStartProgram;         // 542
    uint16_t playMidiAndSound;         // 544
    uint16_t additiveSelect;           // 546
    int16_t vertexArrows;              // 548
    int16_t alwaysShowVertex;          // 550
    int16_t xAlignMin;                 // 552
    int16_t xAlignMax;                 // 554
    int16_t yAlignMin;                 // 556
    int16_t yAlignMax;                 // 558
    uint16_t printShade;               // 560 0 light, 1 medium, 2 dark
    int16_t shapeParams[37];           // 562 remembered shape tool values
    uint16_t topDocking;               // 636
    uint16_t leftDocking;              // 638
    uint8_t toolBarReserved[4];        // 640 cleared by the tool-bar load dialog
    int16_t topToolBarHeight;          // 644
    int16_t leftToolBarWidth;          // 646
    uint8_t reserved648[4];            // 648
    uint8_t test3DScreen;              // 652
    uint8_t test3DLoadAllFiles;        // 653
    uint8_t test3DWait;                // 654
    uint8_t reserved655[1];            // 655
    uint8_t prompt3DOptions;           // 656
    uint8_t test3DNoMonsters;          // 657
    uint8_t test3DNoMd2;               // 658
    uint8_t test3DNoObjects;           // 659
    int16_t test3DNumbers[8];          // 660 Xpos Ypos Width Height Memory Speed Skill MaxFPS
    uint8_t showInvisibleLines;        // 676
    uint8_t reserved677[2];            // 677
    uint8_t applyMissingTextures;      // 679
    uint8_t removeUnused;              // 680
    uint8_t checkInvalidTextures;      // 681
    uint8_t mergeDuplicateVertices3D;  // 682
    uint8_t autoPosition;              // 683
    uint8_t seeNodeResults3D;          // 684
    uint8_t invisibleThings;           // 685
    uint8_t copySpecialLumps;          // 686
    uint8_t reserved687[1];            // 687
    uint8_t autoFixSides;              // 688
    uint8_t clearSectorSpecials;       // 689
    uint8_t clipToFloor;               // 690
    uint8_t clipToCeiling;             // 691
    uint8_t autoSpeed;                 // 692
    uint8_t analyze;                   // 693
    uint8_t caching;                   // 694
    uint8_t useSpecials;               // 695
    uint8_t hiResFlats;                // 696
    uint8_t hiResTx;                   // 697
    uint8_t hiResTexture;              // 698
    uint8_t allSkills;                 // 699
    uint8_t lightsActive;              // 700
    uint8_t edit3DMode;                // 701 0 complete, 1 partial, 2 play
    uint8_t r3dGlbspNodes;             // 702
    uint8_t disableWKey;               // 703
    uint8_t noConsole;                 // 704
    uint8_t noSprites;                 // 705
    uint8_t noEscape;                  // 706
    uint8_t noInfight;                 // 707
    uint8_t reserved708[6];            // 708
    char test3DProgram[128];           // 714
    char test3DDirectory[128];         // 842
    char test3DOptions[200];           // 970
    char textEditor[128];              // 1170
    char graphicsEditor[512];          // 1298
    uint16_t displayTopTool;           // 1810
    uint16_t displayTool1;             // 1812
    uint16_t displayTool2;             // 1814
    uint16_t displayTool3;             // 1816
    uint16_t displayTool4;             // 1818
    uint16_t toolBarBorder[5];         // 1820 0 no border, 1 border
    uint16_t toolBarStyle[5];          // 1830 2 narrow vertical, 3 narrow horizontal
    char toolBarFiles[5][128];         // 1840 top, general, prefabs, tutorial, bar control
    int32_t mainWindowRect[4];         // 2480 left -100 = none
    int32_t screenSize[2];             // 2496
    int32_t browserToolPos[2];         // 2504
    int32_t toolWindowRects[5][4];     // 2512
    int32_t dialogPlaces[6][2];        // 2592 ThingEdit, EditSector, EditLineDef2,
                                       //      XYTextureAlign, CompositeAdd, FindList
    int32_t browserPlaces[6][4];       // 2640 texture, flat, patch-name, sprite, level, thing
    int32_t dominance1;                // 2736
    int32_t dominance2;                // 2740
    uint8_t reserved2744[4];           // 2744
    uint16_t trailer;                  // 2748 0x6666
};

extern const ControlTable kEditorSettingsTable;

// The live editor settings.
extern EditorSettings gEditorSettings;

// Names other parts use for some fields (references into gEditorSettings).
extern int16_t& gGridSize;
extern uint16_t& gEditMode;
extern uint16_t& gUndoEnabled;
extern int16_t& gUndoDepth;
extern int32_t& gTextureSizeLimit;
extern int16_t& gMidiDivision;
extern int16_t& gMidi2MusTicks;

// The five default tool-bar file names, bar 0 to 4.
extern const char* const kDefaultToolBarFiles[5];

// The built-in record: the table's defaults, the project file
// gProgramDir + "DOOM2.PRJ" and the default text editor.
void SetDefaultEditorSettings(EditorSettings* s);

// Sets the text editor to the desktop's default program for text files
// (used when VOSK.CHK was missing or unusable).
void SetDefaultTextEditor(EditorSettings* s);

// Fits the places and sizes read from a file to a screen of w x h pixels:
// a window rectangle without width or height becomes "none"; a tool window
// or browser place larger than the screen is cut to it and one off it
// moved onto it (the main window's is fitted by the start); a dialog place
// off the screen becomes "centred"; the tool bars' sizes and the popup
// entry height stay within the screen. Each change is a line of *repairs;
// the number of changes.
int FitStoredPlaces(EditorSettings* s, int w, int h, std::string* repairs);
// FitStoredPlaces on the record, to the screen the program runs on.
int FitEditorSettingsToScreen(void* record, std::string* repairs);
