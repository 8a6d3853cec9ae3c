// dravik-replay: lists, verifies, exports and imports the replay records of a
// save file, so players can check and share their games.
#pragma once

#include <cstdio>

// A command that needs the game's drawing (render, frame): argv[0] is its name.
using ReplayMovieCommand = int (*)(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

// Runs one command line; output to out, messages to err. Returns the exit
// status: 0 success, 1 a verify mismatch, 2 bad usage or a file problem.
// render and frame go to movieCommand; without one they print their usage.
int RunReplayTool(int argc, const char* const* argv, std::FILE* out, std::FILE* err,
                  ReplayMovieCommand movieCommand = nullptr);
