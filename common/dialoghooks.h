// dialoghooks.h - what the shared dialogs take from the layers above them:
// object counts and names of the level, the free-number finders, the
// calculator, the thing editor, the generalized linedef type dialog, the
// clipboard buffers, the external text editor, the help pages (which
// every layer's help buttons and keys open) and the note of a sound that
// found no sound output (event sounds play in every layer).
//
// The layer that owns each piece sets its hook at start-up; a null hook
// does nothing (the dialogs then offer what they can without it), so the
// dialogs run alone in tests.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

struct InputDialogParams;

struct DialogHooks {
    // The game code in force for level formats (4: Hexen format); null
    // counts as the Doom format.
    int (*mapFormat)();
    // The highest object number of an object type (1 things, 2 linedefs,
    // 3 sidedefs, 4 vertexes, 8 sectors); -1 when there is none.
    int (*maxObjectNumber)(int type);
    // The name of an object type ("Vertex", "LineDef", ...).
    const char* (*objectTypeName)(int type);
    // The highest polyobject number, thing TID and line id in use.
    int (*highestPolyId)();
    int (*highestThingTid)();
    int (*highestLineId)();
    // The calculator over the dialog, started from the number field id
    // (whose text begins with "A").
    void (*openCalculator)(HWND dlg, int fieldId);
    // The thing editor over the dialog on a scratch thing of type *type;
    // 1 with the type the user picked in *type, 0 when nothing changed.
    int (*browseThingType)(HWND dlg, uint16_t* type);
    // The generalized linedef type dialog "EditLineDefBOOM" over owner with
    // the block (type in value[0], place in altValue); 1 on OK.
    int (*boomLineDefDialog)(HWND owner, InputDialogParams* params);
    // Object counts of the copy buffer (mode 1) or the paste buffer
    // (mode 2): things, vertexes, linedefs, sidedefs, sectors.
    void (*clipboardCounts)(int mode, int counts[5]);
    // The configured text editor on path.
    void (*runTextEditor)(HWND owner, const char* path);
    // The help page of a topic.
    void (*showHelpTopic)(const char* topic);
    // A sound found no sound output (SoundOutputError says why): the run's
    // note of it.
    void (*soundOutputFailed)();
};

extern DialogHooks gDialogHooks;
