// Headless replay playback speed: a long mode-3 game recorded by the test
// player, played back through single play as fast as it goes.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/rules/Bot.h"
#include "tests/rules/ReplayCheck.h"
#include "tests/rules/PlayTestAccess.h"

namespace {

// Records one long mode-3 game from level 0 into the rig's archive.
test::SingleRig& Recorded() {
    static test::SingleRig* rig = [] {
        auto* r = new test::SingleRig();
        r->StartFromMenus(3, 0);
        test::Bot bot;
        std::vector<test::FrameState> frames;
        test::PlayToGameOver(*r, frames, [&] { return bot.Next(Fields(r->game).play, Fields(r->game).well); });
        return r;
    }();
    return *rig;
}

// Puts the recorded game into the archive of the rig that plays it back.
void CopyRecordedGame(test::SingleRig& player) {
    uint8_t record[Game::kReplayBytes];
    int length = Game::kReplayBytes;
    Recorded().archive.GetItem(0, record, length);
    player.archive.AppendItem(record, length);
}

void BM_ReplayPlayback(benchmark::State& state) {
    test::SingleRig player;
    CopyRecordedGame(player);
    int64_t frames = 0;
    int level = 0;
    for (auto _ : state) {
        player.game.StartReplay(0);
        do {
            player.game.Update();
            player.sound.Clear();
            ++frames;
        } while (player.game.Flow().stateAtUpdate != Game::kSingleStateGameOver);
        level = player.game.Play().level;
    }
    state.counters["final_level"] = level;
    state.counters["frames_per_game"] = double(frames) / double(state.iterations());
    state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["x_real_time"] =
        benchmark::Counter(double(frames) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReplayPlayback)->Unit(benchmark::kMillisecond);

// One Update of a game being played back, in the middle of the long game.
void BM_UpdatePerFrame(benchmark::State& state) {
    test::SingleRig player;
    CopyRecordedGame(player);
    player.game.StartReplay(0);
    for (auto _ : state) {
        if (player.game.Flow().state != Game::kSingleStatePlaying &&
            player.game.Flow().state != Game::kSingleStateEnding) {
            state.PauseTiming();
            player.game.StartReplay(0);
            state.ResumeTiming();
        }
        player.game.Update();
        player.sound.Clear();
    }
}
BENCHMARK(BM_UpdatePerFrame);

// dravik-replay verify on a save file holding the long game, as a whole new
// process each time (start, reading the file, the playback, the report).
void BM_VerifyWholeProcess(benchmark::State& state) {
    const char* build = std::getenv("DRAVIK_BUILD_DIR");
    const std::string tool = std::string(build != nullptr ? build : ".") + "/tools/replay/dravik-replay";
    const char* tmp = std::getenv("TMPDIR");
    const std::string save = std::string(tmp != nullptr ? tmp : "/tmp") + "/dravik-verify-bench-" +
                             std::to_string(::getpid()) + ".sav";
    // A fresh archive each run: an archive writes its file only while it has unsaved items.
    test::SingleRig writer;
    CopyRecordedGame(writer);
    if (!writer.archive.WriteFile(save.c_str())) {
        state.SkipWithError("cannot write the save file");
        return;
    }
    // The game's length in frames, from one playback here.
    test::SingleRig player;
    CopyRecordedGame(player);
    player.game.StartReplay(0);
    int64_t gameFrames = 0;
    do {
        player.game.Update();
        player.sound.Clear();
        ++gameFrames;
    } while (player.game.Flow().stateAtUpdate != Game::kSingleStateGameOver);
    for (auto _ : state) {
        const pid_t pid = fork();
        if (pid == 0) {
            const int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, 1);
            execl(tool.c_str(), tool.c_str(), "verify", save.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("dravik-replay verify failed");
            break;
        }
    }
    std::remove(save.c_str());
    state.counters["frames_per_game"] = double(gameFrames);
    state.counters["x_real_time"] =
        benchmark::Counter(double(gameFrames) * double(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VerifyWholeProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
