// Entry point of dravik-replay. It links neither SDL nor the game's drawing, so a
// verify or a list starts as fast as a plain program; render and frame, which draw
// the game, run in dravik-replay-movie next to it (where the renderer is built).
#include <cstdio>

#include "tools/replay/ReplayTool.h"

#if DRAVIK_REPLAY_MOVIE_TOOL
#include <string>
#include <vector>

#include "tools/replay/ToolCommon.h"

#ifdef _WIN32
#include "platform/windows/WindowsProcess.h"
#else
#include <unistd.h>

#include "tools/replay/GameFolders.h"
#endif

namespace {

// The movie tool lies beside this one.
#ifdef _WIN32
std::string MovieTool() { return ProgramFolder() + "dravik-replay-movie.exe"; }
#else
std::string MovieTool() { return ReplayTool::OwnFolder() + "dravik-replay-movie"; }
#endif

// Runs dravik-replay-movie with the same command in this process's place, so its output,
// messages and exit status are the command's own: on POSIX systems it replaces this
// process; Windows has no such call, and this process waits for it and passes on its
// status.
int RunInMovieTool(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    const std::string tool = MovieTool();
    std::fflush(out);
    std::fflush(err);
#ifdef _WIN32
    std::vector<std::string> args = {tool};
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    std::string why;
    const int status = RunAndWait(args, why);
    if (status >= 0) return status;
#else
    std::vector<char*> args;
    args.push_back(const_cast<char*>(tool.c_str()));
    for (int i = 0; i < argc; ++i) args.push_back(const_cast<char*>(argv[i]));
    args.push_back(nullptr);
    ::execv(tool.c_str(), args.data());
#endif
    ReplayTool::Complain(err, "cannot start %s, which draws the game for %s", tool.c_str(), argv[0]);
    return ReplayTool::kExitError;
}

}  // namespace

int main(int argc, char** argv) { return RunReplayTool(argc, argv, stdout, stderr, RunInMovieTool); }
#else
int main(int argc, char** argv) { return RunReplayTool(argc, argv, stdout, stderr); }
#endif
