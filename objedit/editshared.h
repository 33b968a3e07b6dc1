// editshared.h - small pieces the editors' dialogs share: putting the
// pointer back, the argument range message, texts of 8-character names.
#pragma once
#include <string>

#include "common/dlgutils.h"
#include "platform/wintypes.h"

// The pointer back at p when "Dialog Restore Cursor" is on.
void PutCursorBack(POINT p);
// "Number Size Error": arguments are from 0 to 255.
void ReportArgumentRange(HWND owner);
// An 8-character name field as text (stops at the first NUL).
std::string NameText(const char* field);
