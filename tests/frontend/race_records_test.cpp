// Racing the best stored replay and the records screen, in the whole front end:
// the race's splits are the differences of the section times, a mode without a
// stored replay plays alone and says so, player 2 cannot join during a race and
// the live game is recorded as it would be alone; the records screen shows each
// mode's best by the demo-file menu's order, skips damaged items and plays the
// chosen line.
#include <gtest/gtest.h>

#include <SDL.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/BestReplays.h"
#include "frontend/Main.h"
#include "save/SaveArchive.h"
#include "tests/frontend/FrontendHarness.h"
#include "save/ReplayRecord.h"
#include "tests/frontend/StudioRecords.h"

using namespace FrontendTest;

namespace {

// Holds side 1's buttons as the spinning bot asks, for one frame.
void LiveFrame(Harness& h, StudioTest::SpinningBot& bot) {
    const Game::CSinglePlay& side = h.Main().players[0];
    const std::string token = bot.Next(side.Play(), side.Well());
    bool* down = h.Keys().buttonDown[0];
    for (int b = 0; b < 7; ++b) down[b] = false;
    for (char c : token) {
        const char* letters = "UDLRABC";
        const char* at = std::strchr(letters, c);
        if (c && at) down[at - letters] = true;
    }
    h.Frame();
}

// From the title into a mode-0 game with C held on the mode menu's A.
void StartModeZeroHoldingC(Harness& h) {
    h.Tap(0, kA);  // the title
    h.Tap(0, kA);  // side 1 joins: the mode menu, mode entry 1
    h.Keys().buttonDown[0][kC] = true;
    h.Tap(0, kA);
    h.Keys().buttonDown[0][kC] = false;
}

// Plays the live game with the spinning bot to its GAME OVER; returns the
// record it stored, or empty.
std::vector<uint8_t> PlayLiveGame(Harness& h, const std::function<void()>& eachFrame = [] {}) {
    StudioTest::SpinningBot bot;
    const Game::CSinglePlay& side = h.Main().players[0];
    const int itemsBefore = static_cast<SaveArchive*>(h.Main().saveArchive)->count;
    for (int i = 0; i < 60000 && !(side.Flow().state == Game::kSingleStateGameOver && side.Flow().stateFrames > 1); ++i) {
        LiveFrame(h, bot);
        eachFrame();
    }
    std::vector<uint8_t> record(Game::kReplayBytes);
    int length = Game::kReplayBytes;
    if (!h.Main().saveArchive->GetItem(itemsBefore, record.data(), length)) record.clear();
    return record;
}

TEST(RaceTest, SplitsAreTheSectionTimeDifferencesAndTheLiveRecordIsTheSameAsAlone) {
    ASSERT_TRUE(OpenGeneratedArchive());
    const std::vector<uint8_t>& best = StudioTest::BotModeZeroGame();
    SaveArchive archive;
    archive.AppendItem(best.data(), Game::kReplayBytes);
    Game::CReplaySimulator sim(archive);
    Game::ReplayOutline replayed;
    ASSERT_TRUE(sim.Outline(0, replayed));

    std::vector<uint8_t> records[2];
    for (const bool raced : {true, false}) {
        Harness h(raced ? "race" : "race-alone");
        Game::CMain& main = h.Main();
        ASSERT_TRUE(main.saveArchive->AppendItem(best.data(), Game::kReplayBytes));
        main.raceBest = raced;
        StartModeZeroHoldingC(h);
        ASSERT_EQ(main.players[0].Flow().state, Game::kSingleStatePlaying);
        EXPECT_EQ(main.SinglePlay().Race().running, raced);
        if (!raced) {
            EXPECT_EQ(main.players[1].Flow().state, Game::kSingleStatePressStart);
            records[1] = PlayLiveGame(h);
            continue;
        }
        EXPECT_TRUE(main.players[1].Replay().playing);
        EXPECT_EQ(main.Layout(), 2) << "both sides are shown";

        std::vector<int> splitSections;
        records[0] = PlayLiveGame(h, [&] {
            const Game::CSinglePlay& live = main.players[0];
            if (main.SinglePlay().Race().splitFrames == Game::kRaceSplitFrames - 1) {
                const int s = main.SinglePlay().Race().splitSection;
                splitSections.push_back(s);
                EXPECT_EQ(main.SinglePlay().Race().split, live.Sheet().sectionTime[s] - replayed.sectionTime[s])
                    << "section " << s;
                if (s == 1) KeepScreenshot(h.Surface(), "race_split");
            }
        });
        EXPECT_EQ(splitSections, (std::vector<int>{0, 1, 2})) << "a split at each section end the replay reached";
    }
    ASSERT_EQ(records[0].size(), size_t(Game::kReplayBytes));
    ASSERT_EQ(records[1].size(), size_t(Game::kReplayBytes));
    // The date (bytes 34..39) is the clock's; everything else is the game's.
    std::memset(records[0].data() + 34, 0, 6);
    std::memset(records[1].data() + 34, 0, 6);
    EXPECT_TRUE(records[0] == records[1]) << "the raced game's record is the record of the same game alone";
}

TEST(RaceTest, TheRacedReplayEndsWithTheLiveGame) {
    ASSERT_TRUE(OpenGeneratedArchive());
    const std::vector<uint8_t>& best = StudioTest::BotModeZeroGame();
    Harness h("race-ends");
    Game::CMain& main = h.Main();
    ASSERT_TRUE(main.saveArchive->AppendItem(best.data(), Game::kReplayBytes));
    main.raceBest = true;
    StartModeZeroHoldingC(h);
    ASSERT_TRUE(main.SinglePlay().Race().running);
    // Every piece dropped at once in the middle: the live game tops out long before the replay ends.
    const Game::CSinglePlay& live = main.players[0];
    h.Keys().buttonDown[0][kUp] = true;
    EXPECT_TRUE(h.RunUntil([&] { return live.Flow().state == Game::kSingleStateGameOver; }, 20000));
    h.Keys().buttonDown[0][kUp] = false;
    h.Frame();
    EXPECT_FALSE(main.SinglePlay().Race().running);
    EXPECT_FALSE(main.players[1].Replay().playing) << "the raced replay stops with the live game";
    EXPECT_EQ(main.players[1].Flow().state, Game::kSingleStatePressStart);
}

// The bot's mode-0 game with every button let go from frame cut on: the same game
// up to there, then no more moves until it tops out; its stored results are the
// ones it now plays to.
std::vector<uint8_t> GameGivenUpAt(const std::vector<uint8_t>& game, int cut) {
    std::vector<uint8_t> record = game;
    int frames = 0, run = 0;
    // The first run's length byte holds its length; every later one its length less one.
    for (; run < Game::kReplayMaxRuns && frames < cut; ++run)
        frames += record[size_t(Game::kReplayRunOffset + 2 * run + 1)] + (run == 0 ? 0 : 1);
    for (int r = run; r < Game::kReplayMaxRuns; ++r) {
        record[size_t(Game::kReplayRunOffset + 2 * r)] = 0;
        record[size_t(Game::kReplayRunOffset + 2 * r + 1)] = Game::kReplayMaxRunFrames - 1;
    }
    SaveArchive archive;
    archive.AppendItem(record.data(), Game::kReplayBytes);
    Game::CReplaySimulator sim(archive);
    Game::ReplayOutline outline;
    EXPECT_TRUE(sim.Outline(0, outline));
    const Game::CSinglePlay& g = sim.Game();
    Game::SetReplayResults(record.data(), g.Sheet().playTime, g.Play().level, g.Sheet().rollFrames, g.Sheet().score,
                           g.Sheet().grade);
    return record;
}

// race_best=2: the live side's split of each section is against the fastest time
// any stored game of the mode took over it, whichever game that was; race_best=1's
// are against the best game's own.
TEST(RaceTest, AgainstTheGoldEachSplitIsTheLiveTimeLessTheSectionsFastestStoredTime) {
    ASSERT_TRUE(OpenGeneratedArchive());
    // The fast bot gives up in section 2, so the slower spinning bot's game, which
    // reaches 300, is the best game; the golds of sections 0 and 1 are the given-up game's.
    SaveArchive probe;
    probe.AppendItem(StudioTest::BotModeZeroGame().data(), Game::kReplayBytes);
    Game::CReplaySimulator probeSim(probe);
    Game::ReplayOutline fast;
    ASSERT_TRUE(probeSim.Outline(0, fast));
    ASSERT_GE(fast.sectionStarts.size(), 3u);
    const std::vector<uint8_t> games[] = {StudioTest::RecordGame(0, 0, StudioTest::Player::kSpinningBot),
                                          GameGivenUpAt(StudioTest::BotModeZeroGame(), fast.sectionStarts[2] + 600)};
    SaveArchive archive;
    for (const auto& game : games) {
        ASSERT_EQ(game.size(), size_t(Game::kReplayBytes));
        archive.AppendItem(game.data(), Game::kReplayBytes);
    }
    Game::CReplaySimulator sim(archive);
    Game::ReplayOutline outlines[2];
    for (int n = 0; n < 2; ++n) ASSERT_TRUE(sim.Outline(n, outlines[n]));
    ASSERT_EQ(outlines[0].finalLevel, 300);
    ASSERT_LT(outlines[1].finalLevel, 300);
    const int gold[3] = {std::min(outlines[0].sectionTime[0], outlines[1].sectionTime[0]),
                         std::min(outlines[0].sectionTime[1], outlines[1].sectionTime[1]), outlines[0].sectionTime[2]};
    ASSERT_NE(gold[0], outlines[0].sectionTime[0]) << "the best game holds no gold of section 0";

    for (const int raceBest : {Game::kRaceGoldSplits, Game::kRaceBestReplay}) {
        SCOPED_TRACE(raceBest);
        Harness h(raceBest == Game::kRaceGoldSplits ? "race-gold" : "race-best");
        Game::CMain& main = h.Main();
        for (const auto& game : games) ASSERT_TRUE(main.saveArchive->AppendItem(game.data(), Game::kReplayBytes));
        main.raceBest = raceBest;
        StartModeZeroHoldingC(h);
        ASSERT_TRUE(main.SinglePlay().Race().running);
        EXPECT_EQ(main.SinglePlay().Race().againstGold, raceBest == Game::kRaceGoldSplits);
        std::vector<int> splitSections;
        PlayLiveGame(h, [&] {
            const Game::RaceState& race = main.SinglePlay().Race();
            if (race.splitFrames != Game::kRaceSplitFrames - 1) return;
            const int s = race.splitSection;
            splitSections.push_back(s);
            const int against = raceBest == Game::kRaceGoldSplits ? gold[s] : outlines[0].sectionTime[s];
            EXPECT_EQ(race.split, main.players[0].Sheet().sectionTime[s] - against) << "section " << s;
            if (s == 1 && raceBest == Game::kRaceGoldSplits) KeepScreenshot(h.Surface(), "race_gold_split");
        });
        EXPECT_EQ(splitSections, (std::vector<int>{0, 1, 2}));
    }
}

TEST(RaceTest, PlayerTwoCannotJoinWhileTheRaceRunsAndCanOnceItIsOver) {
    ASSERT_TRUE(OpenGeneratedArchive());
    // A short stored game of mode 0: its side is back at press start long before the live game ends.
    const std::vector<uint8_t> shortGame = StudioTest::RecordGame(0, 0, StudioTest::Player::kRandom, 3);
    ASSERT_EQ(shortGame.size(), size_t(Game::kReplayBytes));
    Harness h("race-join");
    Game::CMain& main = h.Main();
    ASSERT_TRUE(main.saveArchive->AppendItem(shortGame.data(), Game::kReplayBytes));
    main.raceBest = true;
    StartModeZeroHoldingC(h);
    ASSERT_TRUE(main.SinglePlay().Race().running);
    bool tried = false;
    PlayLiveGame(h, [&] {
        if (tried || !main.SinglePlay().Race().running) return;
        if (main.players[1].Flow().state != Game::kSingleStatePressStart) return;
        tried = true;
        h.Tap(1, kA);
        EXPECT_EQ(main.players[1].Flow().state, Game::kSingleStatePressStart) << "player 2 cannot join";
    });
    EXPECT_TRUE(tried);
    h.RunUntil([&] { return !main.SinglePlay().Race().running; }, 400);
    ASSERT_FALSE(main.SinglePlay().Race().running);
    h.Tap(1, kA);
    EXPECT_EQ(main.players[1].Flow().state, Game::kSingleStateModeMenu) << "after the race player 2 joins as ever";
}

TEST(RaceTest, WithNoStoredReplayOfTheModeTheGameStartsAloneAndSaysSo) {
    ASSERT_TRUE(OpenGeneratedArchive());
    Harness h("race-none");
    Game::CMain& main = h.Main();
    // A stored game of mode 1 is no opponent for mode 0.
    ASSERT_TRUE(main.saveArchive->AppendItem(StudioTest::ToppedOutGame().data(), Game::kReplayBytes));
    main.raceBest = true;
    StartModeZeroHoldingC(h);
    EXPECT_EQ(main.players[0].Flow().state, Game::kSingleStatePlaying);
    EXPECT_TRUE(main.players[0].Replay().recording);
    EXPECT_FALSE(main.SinglePlay().Race().running);
    EXPECT_EQ(main.players[1].Flow().state, Game::kSingleStatePressStart);
    ASSERT_NE(main.SinglePlay().Race().notice, nullptr);
    EXPECT_STREQ(main.SinglePlay().Race().notice, "NO STORED REPLAY OF THIS MODE");
    h.Frames(30);
    EXPECT_GT(main.SinglePlay().Race().noticeFrames, 0);
    KeepScreenshot(h.Surface(), "race_no_replay");
    h.Frames(Game::kRaceNoticeFrames);
    EXPECT_EQ(main.SinglePlay().Race().noticeFrames, 0);
}

// A stored record with only its header filled in.
std::vector<uint8_t> Record(const char* name, int mode, int startLevel, int finalLevel, int playTime, int grade,
                            int score, const char* magic = "Replay File V1.7") {
    std::vector<uint8_t> r(Game::kReplayBytes, 0);
    std::memcpy(r.data(), magic, 17);
    std::memcpy(r.data() + 40, name, std::strlen(name));
    auto put32 = [&r](int at, int v) {
        for (int b = 0; b < 4; ++b) r[at + b] = static_cast<uint8_t>(v >> (8 * b));
    };
    r[34] = 26;
    r[35] = 12;
    r[36] = 18;
    put32(56, mode);
    put32(60, startLevel);
    put32(68, finalLevel);
    put32(72, playTime);
    r[78] = static_cast<uint8_t>(grade);
    put32(84, score);
    return r;
}

TEST(RecordsTest, EachModesLineIsItsBestBySortOrderDamagedItemsAreSkippedAndALinePlaysItsReplay) {
    ASSERT_TRUE(OpenGeneratedArchive());
    Harness h("records");
    Game::CMain& main = h.Main();
    const std::vector<uint8_t> stored[] = {
        Record("SLOW", 0, 0, 300, 9500, 0, 100),
        Record("FEWER", 0, 0, 200, 5000, 0, 200),
        Record("BEST0", 0, 0, 300, 9400, 0, 300),   // as many levels as SLOW, faster
        Record("TIE", 0, 0, 300, 9400, 0, 400),     // the same keys, stored later
        Record("FOREIGN", 0, 0, 999, 100, 19, 1, "Replay File V1.6"),  // another format: skipped
        Record("NOMODE", 9, 0, 999, 100, 19, 1),    // no such mode: skipped
        Record("BADLEVEL", 0, 5000, 9999, 100, 19, 1),  // no such start level: skipped
        Record("LOWGRADE", 3, 0, 999, 20000, 5, 500),
        Record("BEST3", 3, 0, 300, 30000, 12, 600),   // the highest grade wins over levels
        Record("SLOWER3", 3, 0, 300, 31000, 12, 700),
        Record("BEST1", 1, 100, 400, 8000, 0, 800),
    };
    for (const auto& r : stored) ASSERT_TRUE(main.saveArchive->AppendItem(r.data(), Game::kReplayBytes));
    const uint8_t shortItem[100] = {'R', 'e', 'p', 'l', 'a', 'y'};
    ASSERT_TRUE(main.saveArchive->AppendItem(shortItem, sizeof(shortItem)));

    Game::BestReplay best[Game::kReplayModes];
    Game::FindBestReplays(*main.saveArchive, best);
    const char* expected[Game::kReplayModes] = {"BEST0", "BEST1", nullptr, "BEST3", nullptr, nullptr, nullptr,
                                                nullptr};
    for (int m = 0; m < Game::kReplayModes; ++m) {
        if (!expected[m]) {
            EXPECT_EQ(best[m].item, -1) << "mode " << m;
            continue;
        }
        ASSERT_GE(best[m].item, 0) << "mode " << m;
        EXPECT_STREQ(best[m].name, expected[m]) << "mode " << m;
    }

    // The same measure as the demo-file menu: after its sort, each mode's first
    // replay record is the best.
    h.TapSystem(6);
    Game::CReplay reader;
    bool firstOfMode[Game::kReplayModes] = {};
    for (int n = 0; n < 20; ++n) {
        if (!Game::LoadReplay(main.saveArchive, n, reader.data)) continue;
        const Game::ReplayHeader header = Game::ReadReplayHeader(reader.data);
        if (header.mode < 0 || header.mode >= Game::kReplayModes || header.startLevel > 999) continue;
        if (firstOfMode[header.mode]) continue;
        firstOfMode[header.mode] = true;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(reader.data) + 40), expected[header.mode]);
    }
    h.TapSystem(6);

    // The screen: R opens it, its lines are the bests, A plays the chosen line.
    h.TapSystem(kSysKeyRecords);
    ASSERT_EQ(main.State(), Game::kMainRecords);
    EXPECT_STREQ(main.Records().Record(0).name, "BEST0");
    EXPECT_EQ(main.Records().Record(2).item, -1);
    KeepScreenshot(h.Surface(), "records");
    h.Tap(0, kDown);
    h.Tap(0, kDown);
    h.Tap(0, kDown);
    ASSERT_EQ(main.Records().Cursor(), 3);
    h.Tap(0, kA);
    EXPECT_EQ(main.State(), Game::kMainSinglePlay);
    ASSERT_TRUE(main.players[0].Replay().playing);
    EXPECT_STREQ(reinterpret_cast<const char*>(main.players[0].Replay().data) + 40, "BEST3");
    EXPECT_TRUE(main.studio.IsActive(0)) << "under the studio's control like a replay from the demo-file menu";

    // An empty mode's line plays nothing; R leaves the screen again.
    h.TapSystem(kSysKeyRecords);
    ASSERT_EQ(main.State(), Game::kMainRecords);
    h.Tap(0, kUp);
    h.Tap(0, kA);
    EXPECT_EQ(main.State(), Game::kMainRecords);
    h.TapSystem(kSysKeyRecords);
    EXPECT_EQ(main.State(), Game::kMainSinglePlay);
}

// Below the lines, the chosen mode's personal bests by section: its table shows
// for a mode with finished games and not for one without.
TEST(RecordsTest, TheChosenModesGoldSplitsStandBelowTheLines) {
    ASSERT_TRUE(OpenGeneratedArchive());
    Harness h("records-bests");
    Game::CMain& main = h.Main();
    ASSERT_TRUE(main.saveArchive->AppendItem(StudioTest::BotModeZeroGame().data(), Game::kReplayBytes));
    h.TapSystem(kSysKeyRecords);
    ASSERT_EQ(main.State(), Game::kMainRecords);
    ASSERT_EQ(main.Records().Cursor(), 0);
    const std::vector<uint16_t> withBests = PixelsOf(h.Surface());
    KeepScreenshot(h.Surface(), "records_bests");
    h.Tap(0, kDown);
    const std::vector<uint16_t> without = PixelsOf(h.Surface());
    // Rows below the eight lines and above the footer line.
    int differing = 0;
    for (int y = 44 + 16 * 8; y < 224; ++y)
        for (int x = 0; x < 320; ++x) differing += withBests[size_t(y * 320 + x)] != without[size_t(y * 320 + x)];
    EXPECT_GT(differing, 200) << "the table is drawn for the mode with a finished game only";
}

// The levels gained are the difference of two fields of a stored header, which an
// int cannot always hold: a record whose final level lies far below its start level
// has gained the fewest levels and ranks last, as in the demo-file menu's sort.
TEST(RecordsTest, LevelsGainedFarOutOfRangeRankLast) {
    Game::ReplayHeader plain = {};
    plain.startLevel = 0;
    plain.finalLevel = 10;
    plain.playTime = 100;
    Game::ReplayHeader farBelow = plain;
    farBelow.startLevel = 999;
    farBelow.finalLevel = INT_MIN;
    EXPECT_TRUE(Game::RanksBefore(plain, farBelow));
    EXPECT_FALSE(Game::RanksBefore(farBelow, plain));
}

}  // namespace

namespace {

TEST(ShowWhatPlays, BShowsSideTwoUntilItsReplayEndsAndTheRecordsListTheMenusModes) {
    ASSERT_TRUE(OpenGeneratedArchive());
    Harness h("show-side-2");
    Game::CMain& main = h.Main();
    const std::vector<uint8_t>& quick = StudioTest::ToppedOutGame();
    ASSERT_TRUE(main.saveArchive->AppendItem(quick.data(), Game::kReplayBytes));
    ASSERT_EQ(main.Layout(), 0) << "side 1 centred: side 2 is not shown";

    h.TapSystem(6);
    h.Tap(0, kB);  // line 0 on side 2
    ASSERT_EQ(main.State(), Game::kMainSinglePlay);
    ASSERT_TRUE(main.players[1].Replay().playing);
    EXPECT_GE(main.SideX(1), 0) << "the layout shows the side that plays";
    EXPECT_FALSE(main.studio.HintShown()) << "without hints the studio's line waits for a studio key";
    EXPECT_EQ(main.FrameRateLineY(), 0);
    EXPECT_TRUE(h.RunUntil([&] { return main.players[1].Flow().state == Game::kSingleStatePressStart; }, 60000));
    h.Frame();
    EXPECT_EQ(main.Layout(), 0) << "the player's layout is back once the replay has ended";

    // With hints the line is there from the replay's first frame, and the frame-rate line keeps clear of it.
    main.hints = true;
    h.TapSystem(6);
    h.Tap(0, kA);
    ASSERT_TRUE(main.players[0].Replay().playing);
    EXPECT_TRUE(main.studio.HintShown());
    EXPECT_GT(main.FrameRateLineY(), 8) << "below the hint line and the timeline";
    KeepScreenshot(h.Surface(), "replay_with_hints");
    h.TapSystem(kSysKeyEscape);

    // The records list the mode menu's single-play modes, not doubles nor modes the menu lacks.
    h.TapSystem(kSysKeyRecords);
    ASSERT_EQ(main.State(), Game::kMainRecords);
    std::vector<int> shown;
    for (int mode = 0; mode < Game::kReplayModes; ++mode) {
        if (main.Records().LineShown(mode)) shown.push_back(mode);
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4}));
    for (int i = 0; i < 5; ++i) h.Tap(0, kDown);
    EXPECT_EQ(main.Records().Cursor(), 0) << "down from the last line shown wraps to the first";
    KeepScreenshot(h.Surface(), "records_margin");
}

}  // namespace
