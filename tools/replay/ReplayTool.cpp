// dravik-replay's dispatch: the command's name picks its file; nothing escapes as an
// exception, so every failure ends as one line and status 2.
#include "tools/replay/ReplayTool.h"

#include <exception>
#include <new>
#include <string>

#include "tools/replay/Commands.h"
#include "tools/replay/ToolCommon.h"

namespace {

// Picks the command by its exact name and hands it the arguments from that name on, so a command
// finds its own name in argv[0]. RunReplayTool wraps this: it returns the command's status
// unchanged, or kExitError with one message when an exception comes out.
int Dispatch(int argc, const char* const* argv, std::FILE* out, std::FILE* err, ReplayMovieCommand movieCommand) {
    using namespace ReplayTool;
    if (argc < 2) {
        Complain(err, "no command given");
        return Usage(err);
    }
    const std::string command = argv[1];
    // For "dravik-replay list FILE", argc 3 becomes n 2, with v[0] "list" and v[1] the file.
    const int n = argc - 1;
    const char* const* v = argv + 1;
    if (command == "list") return RunList(n, v, out, err);
    if (command == "verify") return RunVerify(n, v, out, err);
    if (command == "export") return RunExport(n, v, out, err);
    if (command == "import") return RunImport(n, v, out, err);
    if (command == "salvage") return RunSalvage(n, v, out, err);
    if (command == "explain") return RunExplain(n, v, out, err);
    if (command == "bests") return RunBests(n, v, out, err);
    if (command == "chart") return RunChart(n, v, out, err);
    // With a null movieCommand both names fall to the next test, which keeps a known command apart
    // from a misspelt one.
    if ((command == "render" || command == "frame") && movieCommand != nullptr) return movieCommand(n, v, out, err);
    if (command == "render" || command == "frame")
        Complain(err, "%s: this build draws no movies", command.c_str());
    else
        Complain(err, "%s: no such command", command.c_str());
    return Usage(err);
}

}  // namespace

int RunReplayTool(int argc, const char* const* argv, std::FILE* out, std::FILE* err,
                  ReplayMovieCommand movieCommand) {
    try {
        return Dispatch(argc, argv, out, err, movieCommand);
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so its handler has to stay ahead of the general
        // one.
        ReplayTool::Complain(err, "out of memory");
    } catch (const std::exception& e) {
        ReplayTool::Complain(err, "%s", e.what());
    } catch (...) {
        ReplayTool::Complain(err, "unexpected failure");
    }
    return ReplayTool::kExitError;
}
