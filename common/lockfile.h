// lockfile.h - the save lock: one byte of the lock file VOSK.LOK, locked
// while a level is saved, so that two running copies never save at once.
#pragma once

// Mode 1 locks one byte of VOSK.LOK without waiting, other modes unlock.
// Returns 1, or 0 when the lock file is not open or the call fails (the
// byte is locked by another copy).
int LockAutosaveFile(int mode);
