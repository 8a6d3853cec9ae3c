// render: a replay as a movie (see movie/ReplayMovie.h for the outputs).
#include <cstdlib>

#include "movie/ReplayMovie.h"
#include "resources/ResourceArchive.h"
#include "tools/replay/Commands.h"
#include "tools/replay/ToolCommon.h"

namespace ReplayTool {

int RunRender(int argc, const char* const* argv, std::FILE*, std::FILE* err) {
    CommandLine line;
    long n = 0;
    if (!ReadCommandLine(argc, argv, 1, {}, {}, line, err) || line.args.size() != 3 ||
        !ParseCount(line.args[1], 1023, n))
        return Usage(err, "render");
    // The archive's key is the name it is opened under, so it is opened by its bare name.
    if (!ResourceArchive::Open("dravik.dat")) {
        Complain(err, "cannot open the resource archive dravik.dat (run in the game's folder)");
        return kExitError;
    }
    ReplayMovieStats stats;
    return RenderReplayMovie(line.args[0].c_str(), int(n), line.args[2].c_str(), err, &stats);
}

}  // namespace ReplayTool
