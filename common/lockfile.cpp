// lockfile.cpp - the save lock on the lock file's first byte.
#include "common/lockfile.h"

#include <fcntl.h>

#include "common/appstate.h"

int LockAutosaveFile(int mode)
{
    if (gLockFileHandle < 0)
        return 0;
    struct flock lock { };
    lock.l_type = mode == 1 ? F_WRLCK : F_UNLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    return fcntl(gLockFileHandle, F_SETLK, &lock) == 0 ? 1 : 0;
}
