// The level save tests' fixtures of core, shared by the node-build tests.
#include "core/tests/save_fixture.cpp"
#include "core/tests/wad_fixture.cpp"
