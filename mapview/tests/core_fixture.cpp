// core_fixture.cpp - the WAD builders and the set-up of the core's tests,
// shared with this program.
#include "core/tests/wad_fixture.cpp"
