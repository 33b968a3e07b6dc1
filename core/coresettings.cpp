// coresettings.cpp - what core takes from the rest of the editor.
#include "core/coresettings.h"

CoreHooks gCoreHooks;

int CoreProjectWadIndex(const char* path)
{
    for (int i = 0; i < gProjectWadCapacity; i++)
        if (gProject.projectWads[i] == path)
            return i;
    return -1;
}
