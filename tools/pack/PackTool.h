// The dravik-pack commands (build, list, extract) as functions over explicit streams,
// so the tool's behaviour is testable in-process as well as through the executable.
#pragma once

#include <cstdio>

// Runs the command line argv[1..argc-1]; returns the exit status (0 ok, 1 failure,
// 2 usage). Listings go to out, messages (one line each) to err.
int RunPackTool(int argc, const char* const* argv, std::FILE* out, std::FILE* err);
