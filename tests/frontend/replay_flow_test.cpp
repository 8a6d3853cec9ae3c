// A complete recorded single-play game: its replay written when the game ends,
// sorted to the right line of the demo-file menu, played back from there to the
// same result, written by F11 and deleted with Ctrl+F12; and the save written when
// the process is ended by exit() mid-run.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/Main.h"
#include "game/engine/Replay.h"
#include "game/rules/SinglePlay.h"
#include "save/ReplayRecord.h"
#include "save/SaveArchive.h"
#include "tests/frontend/FrontendHarness.h"

using namespace FrontendTest;

namespace {

// What a game leaves behind: the well as it topped out, and the final figures.
struct GameResult {
    int score = 0;
    int level = 0;
    int playTime = 0;
    std::vector<int32_t> toppedOutCells;
};

// A stored replay of another player in mode 2 (shown as "MODE 3"): sorted after
// any mode-0 game.
std::vector<uint8_t> ForeignReplay() {
    std::vector<uint8_t> record(Game::kReplayBytes, 0);
    std::memcpy(record.data(), "Replay File V1.7", 17);
    std::memcpy(record.data() + 40, "ZED", 4);
    record[56] = 2;    // mode
    record[68] = 120;  // final level
    record[72] = 100;  // play time
    return record;
}

int StoredItems(const std::string& path) {
    SaveArchive archive;
    if (!archive.ReadFile(path.c_str())) return -1;
    return archive.count;
}

// Runs side 1's game one update per frame, pressing a fixed pattern of keys when
// asked, until past the first GAME OVER frame (which stores the record).
GameResult PlayUntilGameOver(Harness& h, bool pressKeys) {
    ScriptedKeys& keys = h.Keys();
    const Game::CSinglePlay& side = h.Main().players[0];
    const Button pattern[] = {kLeft, kA, kRight, kB, kLeft, kC, kRight, kDown, kRight};
    GameResult result;
    int frame = 0;
    const bool over = h.RunUntil(
        [&] {
            for (bool& b : keys.buttonDown[0]) b = false;
            if (pressKeys) keys.buttonDown[0][pattern[(frame++ / 3) % 9]] = true;
            if (side.Flow().state == Game::kSingleStateEnding && result.toppedOutCells.empty()) {
                result.toppedOutCells.assign(&side.Well().cells[0][0], &side.Well().cells[0][0] + 22 * 16);
            }
            return side.Flow().state == Game::kSingleStateGameOver && side.Flow().stateFrames > 1;
        },
        40000);
    for (bool& b : keys.buttonDown[0]) b = false;
    EXPECT_TRUE(over);
    result.score = side.Sheet().score;
    result.level = side.Play().level;
    result.playTime = side.Sheet().playTime;
    return result;
}

TEST(FrontendReplayTest, ARecordedGameIsListedSortedPlayedBackIdenticallyAndDeleted) {
    ASSERT_TRUE(OpenGeneratedArchive()) << "no archive at " << GeneratedArchivePath();
    Harness h("replay");
    const std::vector<uint8_t> foreign = ForeignReplay();
    ASSERT_TRUE(h.Main().saveArchive->AppendItem(foreign.data(), static_cast<int>(foreign.size())));

    // Title, join, mode 1 (index 0) starts at level 0 straight from the mode menu.
    h.Tap(0, kA);
    h.Tap(0, kA);
    h.Tap(0, kA);
    ASSERT_EQ(h.Main().players[0].Flow().state, Game::kSingleStatePlaying);
    ASSERT_TRUE(h.Main().players[0].Replay().recording);
    const GameResult recorded = PlayUntilGameOver(h, true);
    ASSERT_GT(recorded.level, 0);
    ASSERT_FALSE(recorded.toppedOutCells.empty());
    int length = Game::kReplayBytes;
    std::vector<uint8_t> item(Game::kReplayBytes);
    ASSERT_TRUE(h.Main().saveArchive->GetItem(1, item.data(), length)) << "GAME OVER appends the record";
    // ...and writes it to disk at once: nothing finished lives only in memory.
    EXPECT_EQ(StoredItems(h.SavePath()), 2);

    // F11 writes both replays to disk.
    h.TapSystem(11);
    EXPECT_EQ(StoredItems(h.SavePath()), 2);

    // The menu lists the mode-0 game first although it was stored second.
    h.TapSystem(6);
    ASSERT_EQ(h.Main().State(), Game::kMainDemoMenu);
    const std::string line0 = h.Main().DemoMenu().Line(0);
    const std::string line1 = h.Main().DemoMenu().Line(1);
    EXPECT_NE(line0.find("ALICE"), std::string::npos) << line0;
    EXPECT_NE(line0.find("MODE 1"), std::string::npos) << line0;
    EXPECT_NE(line1.find("ZED"), std::string::npos) << line1;
    EXPECT_NE(line1.find("MODE 3"), std::string::npos) << line1;
    EXPECT_NE(std::string(h.Main().DemoMenu().Line(2)).find("EMPTY"), std::string::npos);

    // A on line 0 plays it back on side 1 at once, with no keys from the player.
    h.Tap(0, kA);
    ASSERT_EQ(h.Main().State(), Game::kMainSinglePlay);
    ASSERT_TRUE(h.Main().players[0].Replay().playing);
    const GameResult replayed = PlayUntilGameOver(h, false);
    EXPECT_EQ(replayed.score, recorded.score);
    EXPECT_EQ(replayed.level, recorded.level);
    EXPECT_EQ(replayed.playTime, recorded.playTime);
    EXPECT_EQ(replayed.toppedOutCells, recorded.toppedOutCells);

    // Ctrl+F12 on line 0 deletes it, re-sorts, and writes the archive at once.
    h.TapSystem(6);
    ASSERT_EQ(h.Main().State(), Game::kMainDemoMenu);
    ASSERT_EQ(h.Main().DemoMenu().Cursor(), 0);
    h.Keys().systemDown[kSysKeyCtrl] = true;
    h.TapSystem(12);
    h.Keys().systemDown[kSysKeyCtrl] = false;
    EXPECT_NE(std::string(h.Main().DemoMenu().Line(0)).find("ZED"), std::string::npos) << h.Main().DemoMenu().Line(0);
    EXPECT_NE(std::string(h.Main().DemoMenu().Line(1)).find("EMPTY"), std::string::npos);
    EXPECT_EQ(StoredItems(h.SavePath()), 1);
}

// The header fields of a stored replay that the demo list sorts by.
struct Stored {
    const char* name;
    int mode;
    int startLevel;
    int finalLevel;
    int playTime;
    int grade;
};

// Appends a replay record with these header fields; an item that is no record when
// its name is null: one too long to read as a record (a damaged slot) or a short one.
void Store(Harness& h, const Stored& s) {
    auto put32 = [](std::vector<uint8_t>& r, int at, int v) {
        for (int b = 0; b < 4; ++b) r[at + b] = static_cast<uint8_t>(uint32_t(v) >> (8 * b));
    };
    if (!s.name) {
        const std::vector<uint8_t> noRecord(s.mode ? Game::kReplayBytes + 100 : 20, 7);
        ASSERT_TRUE(h.Main().saveArchive->AppendItem(noRecord.data(), int(noRecord.size())));
        return;
    }
    std::vector<uint8_t> record(Game::kReplayBytes, 0);
    std::memcpy(record.data(), "Replay File V1.7", 17);
    std::memcpy(record.data() + 40, s.name, 3);
    put32(record, 56, s.mode);
    put32(record, 60, s.startLevel);
    put32(record, 68, s.finalLevel);
    put32(record, 72, s.playTime);
    record[78] = static_cast<uint8_t>(s.grade);
    ASSERT_TRUE(h.Main().saveArchive->AppendItem(record.data(), Game::kReplayBytes));
}

// Stores the replays in the given order, opens the demo-file menu (which sorts
// them) and checks the names of the first lines ("  " for an EMPTY line).
void ExpectListedInOrder(Harness& h, const std::vector<Stored>& stored, const std::vector<std::string>& expected) {
    for (const Stored& s : stored) Store(h, s);
    h.TapSystem(6);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(std::string(h.Main().DemoMenu().Line(i)).substr(4, 2), expected[i]) << h.Main().DemoMenu().Line(i);
    }
}

TEST(FrontendReplayTest, StoredReplaysSortByModeThenGradeThenLevelsGainedThenTime) {
    ASSERT_TRUE(OpenGeneratedArchive());
    Harness h("replay-sort");
    ExpectListedInOrder(h,
                        {
                            {"PE", 1, 0, 300, 5000, 0},   // the later mode goes last
                            {"PC", 0, 100, 200, 100, 0},  // fewer levels gained than PA and PB
                            {"PB", 0, 0, 200, 9000, 0},   // as many levels as PA, slower
                            {"PD", 0, 0, 100, 100, 5},    // the highest grade of mode 0
                            {"PA", 0, 0, 200, 8000, 0},
                        },
                        {"PD", "PA", "PB", "PC", "PE"});
}

// A save file is outside data: its levels can be any 32-bit values, and the levels
// gained of two such values must still compare as the numbers they are.
TEST(FrontendReplayTest, HostileLevelsInStoredReplaysSortByTheirTrueDifference) {
    ASSERT_TRUE(OpenGeneratedArchive());
    Harness h("replay-sort-hostile");
    ExpectListedInOrder(h,
                        {
                            {"LO", 0, 1, INT32_MIN, 100, 0},  // gained -2^31 - 1: last
                            {"MI", 0, 0, 100, 100, 0},
                            {"HI", 0, -1, INT32_MAX, 100, 0},  // gained 2^31: first
                            {"ZE", 0, INT32_MIN, INT32_MIN, 100, 0},
                        },
                        {"HI", "MI", "ZE", "LO"});
}

// Slots that hold no readable record (one that no longer reads, one that is no replay)
// go after every record, and the records around them still sort whole; the best of
// each mode, which the race and the records screen read, is the first of its mode there.
TEST(FrontendReplayTest, SlotsWithoutARecordGoLastAndTheRecordsAroundThemStillSort) {
    ASSERT_TRUE(OpenGeneratedArchive());
    Harness h("replay-sort-damaged");
    const std::vector<Stored> stored = {
        {"PE", 1, 0, 300, 5000, 0}, {nullptr, 1, 0, 0, 0, 0}, {"PB", 0, 0, 200, 9000, 0},
        {nullptr, 0, 0, 0, 0, 0},   {"PA", 0, 0, 200, 8000, 0}, {"PF", 1, 0, 300, 4000, 0},
    };
    Game::BestReplay best[Game::kReplayModes];
    for (const Stored& s : stored) Store(h, s);
    Game::FindBestReplays(*h.Main().saveArchive, best);
    ExpectListedInOrder(h, {}, {"PA", "PB", "PF", "PE", "  ", "  "});
    Game::BestReplay sorted[Game::kReplayModes];
    Game::FindBestReplays(*h.Main().saveArchive, sorted);
    EXPECT_EQ(sorted[0].item, 0);
    EXPECT_EQ(sorted[1].item, 2);
    EXPECT_STREQ(best[0].name, "PA");
    EXPECT_STREQ(best[1].name, "PF");
    // The order is what the next save keeps.
    h.TapSystem(11);
    SaveArchive written;
    ASSERT_TRUE(written.ReadFile(h.SavePath().c_str()));
    uint8_t first[Game::kReplayBytes];
    ASSERT_TRUE(Game::LoadReplay(&written, 0, first));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(first) + 40, 2), "PA");
}

TEST(FrontendReplayTest, AAndBPressedTogetherPlayTheSameReplayOnBothSides) {
    ASSERT_TRUE(OpenGeneratedArchive());
    Harness h("replay-both");
    const std::vector<uint8_t> foreign = ForeignReplay();
    ASSERT_TRUE(h.Main().saveArchive->AppendItem(foreign.data(), static_cast<int>(foreign.size())));
    h.TapSystem(6);
    ASSERT_EQ(h.Main().State(), Game::kMainDemoMenu);
    // Starting side 1 does not swallow the B of the same frame.
    h.Keys().buttonDown[0][kA] = h.Keys().buttonDown[0][kB] = true;
    h.Frame();
    h.Keys().buttonDown[0][kA] = h.Keys().buttonDown[0][kB] = false;
    EXPECT_EQ(h.Main().State(), Game::kMainSinglePlay);
    EXPECT_TRUE(h.Main().players[0].Replay().playing);
    EXPECT_TRUE(h.Main().players[1].Replay().playing);
}

TEST(FrontendReplayTest, AHeldKeyStepsOnceThenAfterTwentyFramesEveryThirdFrame) {
    ASSERT_TRUE(OpenGeneratedArchive());
    // The repeat steps on every third frame of the menu once the key has been held
    // for more than 20 frames, so when it first steps depends on the frame the
    // hold began in: the two phases below pin both the 20 and the "more than".
    struct Case {
        Button button;
        int (Game::DemoMenuScreen::*moved)() const;  // the cursor for down, the page for right
        int waitFrames;  // menu frames before the hold begins
        int expected[31];  // position after each frame of holding
    };
    const Case cases[] = {
        {kDown, &Game::DemoMenuScreen::Cursor, 0,
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5}},
        {kDown, &Game::DemoMenuScreen::Cursor, 1,
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}},
        {kRight, &Game::DemoMenuScreen::Page, 0,
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5}},
    };
    for (const Case& c : cases) {
        Harness h("replay-repeat");
        h.TapSystem(6);  // the menu's first frame has passed
        ASSERT_EQ(h.Main().State(), Game::kMainDemoMenu);
        h.Frames(c.waitFrames);
        ASSERT_EQ((h.Main().DemoMenu().*c.moved)(), 0);
        h.Keys().buttonDown[0][c.button] = true;
        for (int frame = 0; frame < 31; ++frame) {
            h.Frame();
            EXPECT_EQ((h.Main().DemoMenu().*c.moved)(), c.expected[frame])
                << "button " << c.button << ", wait " << c.waitFrames << ", frame " << frame + 1;
        }
        h.Keys().buttonDown[0][c.button] = false;
    }
}

TEST(FrontendReplayTest, AnEmptyLineStartsNothing) {
    ASSERT_TRUE(OpenGeneratedArchive());
    Harness h("replay-empty");
    h.TapSystem(6);
    h.Tap(0, kDown);
    h.Tap(0, kA);
    EXPECT_EQ(h.Main().State(), Game::kMainDemoMenu);
    EXPECT_EQ(h.Main().DemoMenu().Cursor(), 1);
    // Left from page 0 wraps to page 49, replays 980 to 999.
    h.Tap(0, kLeft);
    EXPECT_EQ(h.Main().DemoMenu().Page(), 49);
    EXPECT_EQ(std::string(h.Main().DemoMenu().Line(0)).substr(0, 3), "980");
}

// The X library ends the process with exit(1) when the connection to the display
// is lost; the replays stored since the last save are written on the way out.
TEST(FrontendReplayTest, AnExitInTheMiddleOfTheRunWritesTheSaveArchiveFirst) {
    ASSERT_TRUE(OpenGeneratedArchive());
    Harness h("replay-exit");
    const std::vector<uint8_t> foreign = ForeignReplay();
    ASSERT_TRUE(h.Main().saveArchive->AppendItem(foreign.data(), static_cast<int>(foreign.size())));
    EXPECT_EQ(StoredItems(h.SavePath()), -1);
    EXPECT_EXIT(std::exit(1), testing::ExitedWithCode(1), "");
    EXPECT_EQ(StoredItems(h.SavePath()), 1);
}

}  // namespace
