// Entry point of dravik-replay.
#include <cstdio>

#include "tools/replay/ReplayTool.h"

int main(int argc, char** argv) { return RunReplayTool(argc, argv, stdout, stderr); }
