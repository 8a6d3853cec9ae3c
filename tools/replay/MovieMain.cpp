// Entry point of dravik-replay-movie: dravik-replay with the commands that draw the
// game (render, frame), which bring SDL and the game's drawing objects.
#include <cstdio>
#include <string>

#include "tools/replay/Commands.h"
#include "tools/replay/ReplayTool.h"

namespace {

int RunMovieCommand(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    if (std::string(argv[0]) == "render") return ReplayTool::RunRender(argc, argv, out, err);
    return ReplayTool::RunFrame(argc, argv, out, err);
}

}  // namespace

int main(int argc, char** argv) { return RunReplayTool(argc, argv, stdout, stderr, RunMovieCommand); }
