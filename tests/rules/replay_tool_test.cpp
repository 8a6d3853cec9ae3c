// dravik-replay end to end: list, verify, export and import on save files
// written by recorded games, and its answers to missing, foreign and damaged
// files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/rules/Bot.h"
#include "tests/rules/ReplayCheck.h"

namespace {

namespace fs = std::filesystem;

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

    ToolRun Tool(const std::string& args) const {
        const std::string out = Path("out.txt"), err = Path("err.txt");
        const int raw = std::system((tool + " " + args + " > " + out + " 2> " + err).c_str());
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
        ASSERT_TRUE(test::PlayToGameOver(rig, frames, [&] { return bot.Next(rig.game.play, rig.game.well); }));
        rig.Run(".*300");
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

TEST_F(ReplayTool, ListsEveryItemAsTheDemoListDoes) {
    test::SingleRig rig;
    rig.game.SetPlayerName("BOT");
    const std::string save = WriteSave(rig);
    ToolRun r = Tool("list " + save);
    EXPECT_EQ(r.status, 0) << r.err;
    Game::CReplay reader;
    reader.store = &rig.archive;
    std::string expected;
    for (int n = 0; n < 3; ++n) {
        char line[Game::kReplayLineBytes];
        reader.ListLine(n, line);
        expected += std::string(line) + "\n";
    }
    EXPECT_EQ(r.out, expected);
    EXPECT_NE(r.out.find("BOT"), std::string::npos);
    EXPECT_NE(r.out.find("  2           EMPTY"), std::string::npos);

    std::ofstream(Path("names.ini")) << "mode2 = MARATHON\nmode4=GRADED\nmode1=A NAME TOO LONG\n";
    r = Tool("list " + save + " --modes " + Path("names.ini"));
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(" MARATHON"), std::string::npos);
    EXPECT_NE(r.out.find(" GRADED "), std::string::npos);
}

TEST_F(ReplayTool, VerifyReproducesRecordedGamesAndCatchesAChangedRecord) {
    test::SingleRig rig;
    const std::string save = WriteSave(rig);
    ToolRun r = Tool("verify " + save);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3);
    EXPECT_NE(r.out.find("  0  mode 1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  1  mode 3"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("MISMATCH"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("skipped"), std::string::npos);

    // The same record with a score it never made.
    Game::CReplay record;
    record.store = &rig.archive;
    ASSERT_TRUE(record.Load(1));
    int32_t score;
    std::memcpy(&score, record.data + 84, 4);
    score += 10;
    std::memcpy(record.data + 84, &score, 4);
    rig.archive.AppendItem(record.data, Game::kReplayBytes);
    ASSERT_TRUE(rig.archive.WriteFile(save.c_str()));
    r = Tool("verify " + save + " 3");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("MISMATCH"), std::string::npos) << r.out;
    r = Tool("verify " + save + " 2");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("not a replay"), std::string::npos);
}

TEST_F(ReplayTool, VerifyReproducesAGameOfEveryMode) {
    test::SingleRig rig;
    for (int entry = 0; entry <= 4; ++entry) RecordGame(rig, entry, 0);
    ASSERT_EQ(rig.archive.count, 5);
    // Modes without a menu entry: mode 1's input under their rules, with the
    // results a first playback gives.
    for (int mode = 5; mode <= 7; ++mode) {
        Game::CReplay record;
        record.store = &rig.archive;
        ASSERT_TRUE(record.Load(1));
        std::memcpy(record.data + 56, &mode, 4);
        test::SingleRig first;
        first.archive.AppendItem(record.data, Game::kReplayBytes);
        ASSERT_TRUE(first.game.StartReplay(0));
        std::vector<test::FrameState> frames;
        ASSERT_TRUE(test::PlayToGameOver(first, frames, [] { return std::string("."); }));
        const Game::CSinglePlay& g = first.game;
        record.SetResults(g.playTime, g.play.level, g.rollFrames, g.score, g.grade);
        rig.archive.AppendItem(record.data, Game::kReplayBytes);
    }
    const std::string save = Path("modes.sav");
    ASSERT_TRUE(rig.archive.WriteFile(save.c_str()));
    const ToolRun r = Tool("verify " + save);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    for (int mode = 0; mode <= 7; ++mode) {
        const std::string line = std::to_string(mode).insert(0, 2, ' ') + "  mode " + std::to_string(mode);
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    }
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 8);
    EXPECT_EQ(r.out.find("MISMATCH"), std::string::npos) << r.out;
}

TEST_F(ReplayTool, ExportedRecordsImportIntoAnotherSaveFile) {
    test::SingleRig rig;
    const std::string save = WriteSave(rig);
    const std::string shared = Path("shared.rec");
    ToolRun r = Tool("export " + save + " 1 " + shared);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fs::file_size(shared), size_t(Game::kReplayBytes));
    const std::string other = Path("friend.sav");
    r = Tool("import " + other + " " + shared + " " + shared);
    ASSERT_EQ(r.status, 0) << r.err;
    SaveArchive imported;
    ASSERT_TRUE(imported.ReadFile(other.c_str()));
    EXPECT_EQ(imported.count, 2);
    r = Tool("verify " + other);
    EXPECT_EQ(r.status, 0) << r.out;
    Game::CReplay original, copy;
    original.store = &rig.archive;
    copy.store = &imported;
    ASSERT_TRUE(original.Load(1));
    ASSERT_TRUE(copy.Load(0));
    EXPECT_EQ(std::memcmp(original.data, copy.data, Game::kReplayBytes), 0);
    r = Tool("export " + save + " 2 " + Path("x.rec"));
    EXPECT_EQ(r.status, 2);
}

TEST_F(ReplayTool, MissingForeignAndDamagedFilesFailClearly) {
    std::ofstream(Path("junk.sav"), std::ios::binary) << "this is not a save file at all";
    std::ofstream(Path("short.rec"), std::ios::binary) << "Replay File V1.7";
    struct Case {
        std::string args, message;
    };
    const Case cases[] = {
        {"list " + Path("none.sav"), "no such file"},
        {"verify " + Path("junk.sav"), "damaged"},
        {"export " + Path("junk.sav") + " 0 " + Path("o.rec"), "damaged"},
        {"import " + Path("new.sav") + " " + Path("short.rec"), "not a replay record"},
        {"import " + Path("new.sav") + " " + Path("none.rec"), "no such file"},
        {"import " + Path("junk.sav") + " " + Path("short.rec"), "damaged"},
        {"verify", "usage"},
        {"play " + Path("junk.sav"), "usage"},
    };
    for (const Case& c : cases) {
        const ToolRun r = Tool(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    }
    EXPECT_FALSE(fs::exists(Path("new.sav")));
    std::ifstream junk(Path("junk.sav"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(junk), {}), "this is not a save file at all");
}

}  // namespace
