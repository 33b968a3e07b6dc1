// controltoolbar.h - the tool-bar files (.TOL, kind "TOL", version 4384,
// 6,734 bytes): the 24 buttons of one user tool bar.
//
// Five live records, gToolBarFiles[0..4]: the top bar (0, "ToolTop.TOL"),
// the general bar (1), the prefab bar (2), the tutorial bar (3) and the bar
// control file (4), named by gEditorSettings.toolBarFiles. The layout is
// kToolBarFileTable (buttons by kToolButtonTable).
#pragma once
#include <cstdint>

#include "common/controlfile.h"

struct ToolButton {
    char name[20];       // button text; empty = free slot
    uint32_t commandId;  // the WM_COMMAND id the button sends
    char upImage[128];   // image files in gToolBarImageDir
    char downImage[128];
};

constexpr int kToolBarCount = 5;
constexpr int kToolButtonCount = 24;

struct ToolBarFile {
    char tag[4];                           // 0 "xTOL"
    uint16_t version;                      // 4
    uint16_t size;                         // 6
    uint8_t reserved8[4];                  // 8
    ToolButton buttons[kToolButtonCount];  // 12
    uint16_t trailer;                      // 6732 0x6666
};

extern const ControlTable kToolButtonTable;
extern const ControlTable kToolBarFileTable;

// The live tool-bar records, bar 0 to 4.
extern ToolBarFile gToolBarFiles[kToolBarCount];

// An empty tool bar record (header, no buttons, trailer).
void SetEmptyToolBarFile(ToolBarFile* t);
