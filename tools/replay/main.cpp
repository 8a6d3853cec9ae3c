// Entry point of dravik-replay. It links neither SDL nor the game's drawing, so a
// verify or a list starts as fast as a plain program; render and frame, which draw
// the game, run in dravik-replay-movie next to it (where the renderer is built).
#include <cstdio>

#include "tools/replay/ReplayTool.h"

#if DRAVIK_REPLAY_MOVIE_TOOL
#include <unistd.h>

#include <string>
#include <vector>

#include "tools/replay/GameFolders.h"
#include "tools/replay/ToolCommon.h"

namespace {

// Replaces this process with dravik-replay-movie running the same command, so its
// output, messages and exit status are the command's own.
int RunInMovieTool(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    const std::string tool = ReplayTool::OwnFolder() + "dravik-replay-movie";
    std::vector<char*> args;
    args.push_back(const_cast<char*>(tool.c_str()));
    for (int i = 0; i < argc; ++i) args.push_back(const_cast<char*>(argv[i]));
    args.push_back(nullptr);
    std::fflush(out);
    std::fflush(err);
    ::execv(tool.c_str(), args.data());
    ReplayTool::Complain(err, "cannot start %s, which draws the game for %s", tool.c_str(), argv[0]);
    return ReplayTool::kExitError;
}

}  // namespace

int main(int argc, char** argv) { return RunReplayTool(argc, argv, stdout, stderr, RunInMovieTool); }
#else
int main(int argc, char** argv) { return RunReplayTool(argc, argv, stdout, stderr); }
#endif
