// VoskBSP: builds the nodes, blockmap and reject of one level of a PWAD.
#include "nodebuilder/run.h"

int main(int argc, char** argv) { return RunVoskBsp(argc, argv); }
