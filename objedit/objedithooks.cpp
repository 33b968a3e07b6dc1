// objedithooks.cpp - the hook record of the property editors.
#include "objedit/objedithooks.h"

ObjEditHooks gObjEditHooks;
