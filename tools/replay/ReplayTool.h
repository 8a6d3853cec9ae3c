// dravik-replay: lists, verifies, exports and imports the replay records of a
// save file, so players can check and share their games.
#pragma once

#include <cstdio>

// Runs one command line; output to out, messages to err. Returns the exit
// status: 0 success, 1 a verify mismatch, 2 bad usage or a file problem.
int RunReplayTool(int argc, const char* const* argv, std::FILE* out, std::FILE* err);
