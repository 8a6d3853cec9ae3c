// The rig of dravik-replay's end-to-end tests: a fixture that runs the tool on
// files in a folder of its own and reads its output, and records games into a
// rig's save archive (a simple bot's, or the planning player's).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/rules/Bot.h"
#include "tests/rules/Planner.h"
#include "tests/rules/ReplayCheck.h"

namespace test {

namespace fs = std::filesystem;

inline std::string TimeText(int t) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2d:%.2d:%.2d", t / 3600, (t / 60) % 60, ((t % 60) * 100) / 60);
    return text;
}

struct ToolRun {
    int status;
    std::string out, err;
};

class ReplayTool : public ::testing::Test {
protected:
    void SetUp() override {
        const char* build = std::getenv("DRAVIK_BUILD_DIR");
        ASSERT_NE(build, nullptr);
        tool = std::string(build) + "/tools/replay/dravik-replay";
        ASSERT_TRUE(fs::exists(tool)) << tool;
        dir = fs::temp_directory_path() / ("dravik-tool-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Path(const std::string& name) const { return (dir / name).string(); }

    // before: shell commands run ahead of the tool, such as a limit on the size of files.
    ToolRun Tool(const std::string& args, const std::string& before = "") const {
        const std::string out = Path("out.txt"), err = Path("err.txt");
        const int raw = std::system((before + tool + " " + args + " > " + out + " 2> " + err).c_str());
        auto slurp = [](const std::string& p) {
            std::ifstream in(p);
            std::stringstream s;
            s << in.rdbuf();
            return s.str();
        };
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
    }

    // Records one bot game of a mode entry into the rig's archive.
    static void RecordGame(test::SingleRig& rig, int modeEntry, int levelSteps) {
        rig.StartFromMenus(modeEntry, levelSteps);
        test::Bot bot;
        std::vector<test::FrameState> frames;
        ASSERT_TRUE(test::PlayToGameOver(rig, frames, [&] { return bot.Next(rig.game.Play(), rig.game.Well()); }));
        rig.Run(".*300");
    }

    // What a planned game did as it was recorded, seen from the rig.
    struct Made {
        int playTimeAt500 = -1;  // play time on the first frame at level 500 or above
        int finalLevel = 0, grade = 0, rollFrames = 0;
    };
    // Records one game of the planning player into the rig's archive; the game
    // has started when play begins. From level giveUpAt on the player presses
    // nothing more, so a game whose point has been made soon ends.
    static Made PlayPlannedGame(test::SingleRig& rig, test::PlannerStyle style, int giveUpAt = 1000) {
        test::Planner planner(style);
        Made made;
        std::vector<test::FrameState> frames;
        EXPECT_TRUE(test::PlayToGameOver(rig, frames, [&] {
            const Game::CSinglePlay& g = rig.game;
            if (made.playTimeAt500 < 0 && g.Play().level >= 500) made.playTimeAt500 = g.Sheet().playTime;
            return g.Play().level >= giveUpAt ? std::string(".") : planner.Next(g);
        }));
        made.finalLevel = rig.game.Play().level;
        made.grade = rig.game.Sheet().grade;
        made.rollFrames = rig.game.Sheet().rollFrames;
        rig.Run(".*300");
        return made;
    }
    static Made RecordPlannedGame(test::SingleRig& rig, int modeEntry, int levelIndex, test::PlannerStyle style,
                                  int giveUpAt = 1000) {
        rig.StartFromMenus(modeEntry, levelIndex);
        return PlayPlannedGame(rig, style, giveUpAt);
    }

    // explain's lines, and a check that its last one is list's line of the record.
    std::string Explain(const std::string& save, int n, const std::string& listLine) const {
        const ToolRun r = Tool("explain " + save + " " + std::to_string(n));
        EXPECT_EQ(r.status, 0) << r.err;
        const size_t at = r.out.rfind("result: ");
        EXPECT_NE(at, std::string::npos) << r.out;
        if (at != std::string::npos) {
            EXPECT_EQ(r.out.substr(at + 8), listLine + "\n");
        }
        return r.out;
    }
    std::vector<std::string> ListLines(const std::string& save) const {
        const ToolRun list = Tool("list " + save);
        EXPECT_EQ(list.status, 0) << list.err;
        std::vector<std::string> lines;
        std::istringstream in(list.out);
        for (std::string text; std::getline(in, text);) lines.push_back(text);
        return lines;
    }

    // A save file with games of modes 1 and 3 and one item that is no replay.
    std::string WriteSave(test::SingleRig& rig) {
        RecordGame(rig, 1, 0);
        RecordGame(rig, 3, 8);
        rig.archive.AppendItem("something else", 14);
        const std::string path = Path("games.sav");
        EXPECT_TRUE(rig.archive.WriteFile(path.c_str()));
        return path;
    }

    std::string tool;
    fs::path dir;
};

}  // namespace test
