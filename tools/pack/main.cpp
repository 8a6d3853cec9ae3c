// dravik-pack: the only writer of resource archives; also lists and extracts them.
#include "tools/pack/PackTool.h"

int main(int argc, char** argv) { return RunPackTool(argc, argv, stdout, stderr); }
