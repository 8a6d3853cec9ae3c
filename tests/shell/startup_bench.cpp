// Start-up to the first picture: the game (from its run folder, to its first game
// frame, the first screen update after its caption is set, so after any splash)
// against a bare SDL program that opens the same window (the size of the run
// folder's dravik.ini) and audio device. Each run is a whole new
// process, started here and ended by the preloaded first_frame_exit library.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string BuildDir()
{
    const char* build = std::getenv("DRAVIK_BUILD_DIR");
    return build != nullptr ? build : ".";
}

// Runs program with args in folder, its first `updates` screen updates allowed;
// true when it ended with status 0.
bool RunUntilUpdate(const std::string& folder, const std::vector<std::string>& args, int updates,
                    bool afterCaption)
{
    const std::string preload = BuildDir() + "/tests/shell/libfirst_frame_exit.so";
    const std::string limit = std::to_string(updates);
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) {
            _exit(127);
        }
        setenv("LD_PRELOAD", preload.c_str(), 1);
        setenv("DRAVIK_EXIT_AT_UPDATE", limit.c_str(), 1);
        setenv("DRAVIK_COUNT_AFTER_CAPTION", afterCaption ? "1" : "0", 1);
        std::vector<char*> argv;
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_StartUpGame(benchmark::State& state)
{
    const std::string run = BuildDir() + "/run";
    for (auto _ : state) {
        if (!RunUntilUpdate(run, {run + "/dravik"}, 1, true)) {
            state.SkipWithError("the game did not reach its first frame");
            return;
        }
    }
}

// A key of the run folder's dravik.ini as text, or fallback.
std::string IniValue(const std::string& folder, const std::string& key, const std::string& fallback)
{
    std::ifstream ini(folder + "/dravik.ini");
    std::string line;
    while (std::getline(ini, line)) {
        if (line.rfind(key + "=", 0) == 0) {
            return line.substr(key.size() + 1);
        }
    }
    return fallback;
}

void BM_StartUpBareSdl(benchmark::State& state)
{
    const std::string run = BuildDir() + "/run";
    const std::string bare = BuildDir() + "/tests/shell/bare_sdl_start";
    const std::vector<std::string> args = {bare, IniValue(run, "width", "320"), IniValue(run, "height", "240"),
                                           IniValue(run, "samplerate", "22050"), IniValue(run, "sound_buffer", "256")};
    for (auto _ : state) {
        if (!RunUntilUpdate(run, args, 1, false)) {
            state.SkipWithError("the bare SDL program failed");
            return;
        }
    }
}

}  // namespace

BENCHMARK(BM_StartUpGame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartUpBareSdl)->Unit(benchmark::kMillisecond)->UseRealTime();
