// toolcommandtable.h - every command a user tool-bar button can carry, in
// the order the definition dialog lists them, and the default buttons of
// the user tool bars.
//
// Rows: commands (id 1 or more), group headings (id -1, the name between
// em dashes), separators (id 0) and the end record (id -1 rows "Customize"
// and "Erase Text" before it, then id -2). Texts are Windows-1252.
#pragma once
#include <cstdint>

struct ToolBarFile;

struct ToolCommand {
    char key[18];      // the shortcut as text ("" none)
    char name[20];     // the row's text and a new button's text
    int32_t id;        // the command id, the key code, 0 separator, -1 heading, -2 end
    uint32_t message;  // WM_COMMAND, WM_KEYDOWN or WM_CHAR
    uint16_t mode;     // the edit mode the command needs, 0 any
    uint16_t flags;    // TOOLCMD_*
    char upImage[128] = {};
    char downImage[128] = {};
};

enum : uint16_t {
    TOOLCMD_NEEDS_LEVEL = 0x0001,  // nothing without a loaded level (a key row's button then refuses)
    TOOLCMD_CHECK_BUSY = 0x8000    // refused while a command runs or in another edit mode
};

constexpr int kToolCommandCount = 261;  // with the end record

// Mutable: the prefab and user-tool rows take the project's names when the
// definition dialog opens.
extern ToolCommand gToolCommands[kToolCommandCount];

// The first record with that id (index set when index is not null), or null.
ToolCommand* FindToolCommand(int32_t id, int* index);

// The default buttons of user tool bars 1 to 4 in bars[1..4]: the general
// bar's 24 commands with the names and images of their rows, and a named
// first button on the other three.
void SetDefaultToolBarButtons(ToolBarFile* bars);
// The same on the live records, gToolBarFiles.
void FillDefaultToolBars();
