// Practice from a replay: a side taken over on any frame goes on from exactly
// the replay's game, and the record it stores is a true replay of what was
// pressed (the record's buttons up to the take-over, the player's after it).
#include <gtest/gtest.h>

#include <cstring>

#include "frontend/ReplayResim.h"
#include "save/PracticeArchive.h"
#include "save/SingleReplay.h"
#include "tests/rules/Bot.h"
#include "tests/rules/ReplayCheck.h"

namespace {

// The buttons of every frame of record 0 of archive, as frame tokens.
std::vector<std::string> RecordedTokens(Game::CSinglePlay& game) {
    Game::CReplay source;
    std::memcpy(source.data, game.Replay().data, Game::kReplayBytes);
    source.StartStream();
    source.playing = true;
    source.Play();
    std::vector<std::string> tokens;
    for (int f = 0; f < Game::kMaxReplayFrames && source.runIndex < Game::kReplayMaxRuns; ++f) {
        const int* flags = source.Play();
        std::string token;
        for (int i = 0; i < Game::kInputCount; ++i)
            if (flags[i]) token += "UDLRABC"[i];
        tokens.push_back(token.empty() ? "." : token);
    }
    return tokens;
}

struct Moment {
    const char* what;
    // Picks the take-over frame from straight playback's frames (frame i+1 is frames[i]).
    bool (*at)(const test::FrameState& before, const test::FrameState& now);
};

const Moment kMoments[] = {
    {"the very first frame", nullptr},
    {"inside a clear delay", [](const test::FrameState&, const test::FrameState& now) {
         return now.phase == Game::kPhaseLineClear;
     }},
    {"at a section change", [](const test::FrameState& before, const test::FrameState& now) {
         return before.level / 100 != now.level / 100;
     }},
    {"in the end roll", [](const test::FrameState&, const test::FrameState& now) { return now.rollTimer > 200; }},
};

class Practice : public ::testing::Test {
protected:
    void SetUp() override {
        // A mode-1 game: clears, section changes and, at its final level, the end roll.
        rig.StartFromMenus(0, 0);
        test::Bot bot;
        ASSERT_TRUE(test::PlayToGameOver(rig, recorded, [&] { return bot.Next(rig.game.Play(), rig.game.Well()); }));
        rig.Run(".*300");
        ASSERT_EQ(rig.archive.count, 1);
        std::memcpy(original, StoredRecord(rig.archive, 0).data(), Game::kReplayBytes);
    }
    static std::vector<uint8_t> StoredRecord(SaveArchive& archive, int n) {
        std::vector<uint8_t> bytes(Game::kReplayBytes);
        int length = Game::kReplayBytes;
        EXPECT_TRUE(archive.GetItem(n, bytes.data(), length));
        EXPECT_EQ(length, Game::kReplayBytes);
        return bytes;
    }
    // Frame of the first moment of straight playback that matches, or -1.
    int FrameOf(const Moment& m) const {
        if (!m.at) return 0;
        for (size_t i = 1; i < recorded.size(); ++i)
            if (m.at(recorded[i - 1], recorded[i])) return int(i) + 1;
        return -1;
    }
    test::SingleRig rig;
    std::vector<test::FrameState> recorded;
    uint8_t original[Game::kReplayBytes];
};

TEST_F(Practice, ATakenOverReplayGoesOnFromTheReplaysGameAndStoresATrueReplay) {
    for (const Moment& m : kMoments) {
        SCOPED_TRACE(m.what);
        const int takeOver = FrameOf(m);
        ASSERT_GE(takeOver, 0) << "the recorded game has no such moment";

        // The side plays the record back to the frame shown, then its player takes over.
        test::SingleRig side;
        side.archive.AppendItem(original, Game::kReplayBytes);
        side.game.SetPlayerName("PRACTICE1");
        ASSERT_TRUE(side.game.StartReplay(0));
        const std::vector<std::string> tokens = RecordedTokens(side.game);
        for (int f = 1; f <= takeOver; ++f) side.Frame("LDA");  // keys do nothing while the record plays
        if (takeOver > 0) {
            EXPECT_TRUE(test::Capture(side.game) == recorded[size_t(takeOver - 1)]);
        }
        SaveArchive practice;
        ASSERT_TRUE(side.game.TakeOverReplay(&practice));
        EXPECT_TRUE(side.game.Flow().practice);
        EXPECT_FALSE(side.game.TakeOverReplay(&practice)) << "only a replay is taken over";

        // The player presses what the record pressed: every frame is the replay's, and the
        // stored game is the record again, button for button.
        int f = takeOver;
        while (side.game.Flow().stateAtUpdate != Game::kSingleStateGameOver && f < int(tokens.size())) {
            side.Frame(tokens[size_t(f)]);
            ++f;
            if (test::InGame(side.game)) {
                ASSERT_TRUE(test::Capture(side.game) == recorded[size_t(f - 1)]) << "frame " << f;
            }
        }
        ASSERT_EQ(practice.count, 1);
        EXPECT_EQ(side.archive.count, 1) << "a practice game is never stored with the games";
        const std::vector<uint8_t> stored = StoredRecord(practice, 0);
        EXPECT_EQ(std::memcmp(stored.data() + Game::kReplayRunOffset, original + Game::kReplayRunOffset,
                              Game::kReplayBytes - Game::kReplayRunOffset),
                  0);
        const Game::ReplayHeader a = Game::ReadReplayHeader(stored.data()), b = Game::ReadReplayHeader(original);
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
        EXPECT_STREQ(Game::ReadReplayStamp(stored.data()).name, "PRACTICE1");
    }
}

TEST_F(Practice, APracticeGameWithItsOwnButtonsReplaysAsItWasPlayed) {
    const int takeOver = FrameOf(kMoments[2]);
    test::SingleRig side;
    side.archive.AppendItem(original, Game::kReplayBytes);
    ASSERT_TRUE(side.game.StartReplay(0));
    for (int f = 1; f <= takeOver; ++f) side.Frame(".");
    SaveArchive practice;
    ASSERT_TRUE(side.game.TakeOverReplay(&practice));
    // From here the player holds down and turns now and then: another game than the record's.
    std::vector<test::FrameState> live;
    int f = takeOver;
    while (side.game.Flow().stateAtUpdate != Game::kSingleStateGameOver && f < 200000) {
        side.Frame(f % 7 == 0 ? "DA" : "D");
        ++f;
        if (test::InGame(side.game)) live.push_back(test::Capture(side.game));
    }
    ASSERT_EQ(practice.count, 1);
    // The side reads the stored games again once its practice game is over.
    side.Run(".*300");
    EXPECT_TRUE(side.game.StartReplay(0));
    EXPECT_FALSE(side.game.Flow().practice);
    // Played back, the practice record is the replay's game up to the take-over and the
    // player's after it, to the last frame.
    Game::CReplaySimulator simulator(practice);
    for (int at : {takeOver / 2, takeOver, takeOver + 1, takeOver + int(live.size()) / 2}) {
        ASSERT_GT(simulator.RunTo(0, at), 0);
        const test::FrameState expected = at <= takeOver ? recorded[size_t(at - 1)] : live[size_t(at - takeOver - 1)];
        EXPECT_TRUE(test::Capture(simulator.Game()) == expected) << "frame " << at;
    }
    Game::ReplayOutline outline;
    ASSERT_TRUE(simulator.Outline(0, outline));
    EXPECT_TRUE(outline.ended);
    EXPECT_EQ(outline.endFrame, f);
    EXPECT_FALSE(test::Capture(simulator.Game()) == recorded.back());
}

TEST(PracticeFile, TheNewestGameComesFirstAndTheOldestMakeRoom) {
    SaveArchive archive;
    archive.maxEntries = 3;
    uint8_t record[64];
    for (uint8_t n = 1; n <= 4; ++n) {
        std::memset(record, n, sizeof record);
        ASSERT_TRUE(PutNewestFirst(archive, record, sizeof record));
    }
    ASSERT_EQ(archive.count, 3);
    for (int i = 0; i < 3; ++i) {
        uint8_t back[64];
        int length = sizeof back;
        ASSERT_TRUE(archive.GetItem(i, back, length));
        EXPECT_EQ(back[0], 4 - i) << i;
    }
}

}  // namespace
