// editorhooks.h - the shell's services lent to the property editors
// (help topics, the popup menus of type lists), installed at start.
#pragma once

void InstallObjEditHooks();
