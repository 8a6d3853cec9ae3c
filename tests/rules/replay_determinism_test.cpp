// A game recorded through single play, stored, written to disk, read back
// and played with StartReplay reproduces every frame and its results, in
// every mode.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "save/ReplayRecord.h"
#include "tests/rules/Bot.h"
#include "tests/rules/ReplayCheck.h"

namespace {

using test::FrameState;

struct Results {
    int32_t playTime, finalLevel, rollFrames, score;
    int16_t grade;
};

Results ResultsOf(const Game::CReplay& r) {
    Results out;
    std::memcpy(&out.playTime, r.data + 72, 4);
    std::memcpy(&out.finalLevel, r.data + 68, 4);
    std::memcpy(&out.rollFrames, r.data + 80, 4);
    std::memcpy(&out.score, r.data + 84, 4);
    std::memcpy(&out.grade, r.data + 78, 2);
    return out;
}

std::string TempSave(const std::string& tag) {
    return (std::filesystem::temp_directory_path() /
            ("dravik-replay-" + tag + "-" + std::to_string(::getpid()) + ".sav"))
        .string();
}

// Writes the archive to disk, reads it into a fresh rig and plays record n.
void PlayBackFromDisk(SaveArchive& archive, int n, const std::string& tag,
                      std::vector<FrameState>& frames, test::SingleRig& player) {
    const std::string path = TempSave(tag);
    archive.dirty = 1;
    ASSERT_TRUE(archive.WriteFile(path.c_str()));
    ASSERT_TRUE(player.archive.ReadFile(path.c_str()));
    std::remove(path.c_str());
    ASSERT_TRUE(player.game.StartReplay(n));
    ASSERT_TRUE(test::PlayToGameOver(player, frames, [] { return std::string("LRA"); }));
}

void ExpectSameFrames(const std::vector<FrameState>& recorded,
                      const std::vector<FrameState>& replayed) {
    const size_t n = std::min(recorded.size(), replayed.size());
    for (size_t i = 0; i < n; ++i)
        ASSERT_TRUE(recorded[i] == replayed[i])
            << "first difference at game frame " << i << ": phase " << recorded[i].phase << "/"
            << replayed[i].phase << " level " << recorded[i].level << "/" << replayed[i].level
            << " state " << recorded[i].state << "/" << replayed[i].state;
    EXPECT_EQ(replayed.size(), recorded.size());
}

void ExpectResultsMatch(const Game::CReplay& stored, const Game::CSinglePlay& g) {
    const Results r = ResultsOf(stored);
    EXPECT_EQ(r.playTime, g.Sheet().playTime);
    EXPECT_EQ(r.finalLevel, g.Play().level);
    EXPECT_EQ(r.rollFrames, g.Sheet().rollFrames);
    EXPECT_EQ(r.score, g.Sheet().score);
    EXPECT_EQ(r.grade, g.Sheet().grade);
}

struct MenuGame {
    int modeEntry, levelSteps;
    unsigned seed;
};

class RecordedModes : public ::testing::TestWithParam<MenuGame> {};

TEST_P(RecordedModes, PlaybackMatchesTheRecordingFrameForFrame) {
    const MenuGame c = GetParam();
    test::SingleRig recorder;
    recorder.game.SetPlayerName("TESTER");
    recorder.StartFromMenus(c.modeEntry, c.levelSteps);
    ASSERT_EQ(recorder.game.Flow().state, Game::kSingleStatePlaying);
    ASSERT_EQ(recorder.game.Play().mode, c.modeEntry);
    // The bot clears rows; seeded random buttons are mixed in so that every
    // button and many odd timings appear in the recorded stream.
    test::Bot bot;
    test::RandomPlayer noise(c.seed);
    int frame = 0;
    std::vector<FrameState> recorded;
    ASSERT_TRUE(test::PlayToGameOver(recorder, recorded, [&] {
        const std::string random = noise.Next();
        const std::string planned = bot.Next(recorder.game.Play(), recorder.game.Well());
        return (++frame / 64) % 5 == 4 ? random : planned;
    }));
    ASSERT_EQ(recorder.archive.count, 1);
    EXPECT_GT(recorded.size(), 500u);
    // At 20G from the start (mode 4) the simple player rarely clears a row.
    if (c.modeEntry != 4) {
        EXPECT_GT(recorder.game.Sheet().score, 0) << "the game should clear rows";
    }

    test::SingleRig replayer;
    std::vector<FrameState> replayed;
    PlayBackFromDisk(recorder.archive, 0, "menu", replayed, replayer);
    ExpectSameFrames(recorded, replayed);
    ExpectResultsMatch(replayer.game.Replay(), replayer.game);
    EXPECT_EQ(replayer.game.Play().mode, c.modeEntry);
}

INSTANTIATE_TEST_SUITE_P(EveryMenuMode, RecordedModes,
                         ::testing::Values(MenuGame{0, 0, 11}, MenuGame{1, 0, 12},
                                           MenuGame{2, 0, 13}, MenuGame{3, 0, 14},
                                           MenuGame{3, 5, 15}, MenuGame{4, 0, 16},
                                           MenuGame{4, 3, 17}));

// The extra frame that finishes a record must store the run before it, even
// when the player ends the game holding every button, which is the usual
// end marker's own value.
TEST(RecordEnd, AGameEndingWithEveryButtonHeldKeepsItsLastRun) {
    test::SingleRig rig;
    rig.StartFromMenus(1);
    int playingFrames = 0;
    while (rig.game.Flow().state == Game::kSingleStatePlaying && playingFrames < 100000) {
        rig.Frame("UDLRABC");
        ++playingFrames;
    }
    ASSERT_TRUE(rig.RunUntilState(Game::kSingleStateGameOver));
    rig.Frame(".");  // the first GAME OVER frame stores the record
    ASSERT_EQ(rig.archive.count, 1);
    Game::CReplay stored;
    ASSERT_TRUE(Game::LoadReplay(&rig.archive, 0, stored.data));
    // The first run's byte is its length, every later run's its length - 1.
    int frames = 0;
    for (int run = 0; run < rig.game.Replay().runIndex; ++run) {
        const uint8_t* bytes = stored.data + Game::kReplayRunOffset + 2 * run;
        EXPECT_EQ(bytes[0], 127) << run;
        frames += bytes[1] + (run == 0 ? 0 : 1);
    }
    EXPECT_EQ(frames, playingFrames);
}

// Modes 5, 6 and 7 have no menu entry: a record that names them is made from
// a recorded game's input, played once to learn its results, stored with
// them, and then must play back identically from disk.
class NamedModes : public ::testing::TestWithParam<int> {};

TEST_P(NamedModes, ARecordNamingTheModePlaysBackIdentically) {
    const int mode = GetParam();
    test::SingleRig recorder;
    recorder.StartFromMenus(1);
    test::RandomPlayer player(100 + unsigned(mode));
    std::vector<FrameState> ignored;
    ASSERT_TRUE(test::PlayToGameOver(recorder, ignored, [&] { return player.Next(); }));
    Game::CReplay record;
    ASSERT_TRUE(Game::LoadReplay(&recorder.archive, 0, record.data));
    const int startLevel = mode == 6 ? 600 : 0;
    std::memcpy(record.data + 56, &mode, 4);
    std::memcpy(record.data + 60, &startLevel, 4);

    SaveArchive first;
    first.AppendItem(record.data, Game::kReplayBytes);
    test::SingleRig firstRun;
    std::vector<FrameState> played;
    PlayBackFromDisk(first, 0, "named", played, firstRun);
    ASSERT_EQ(firstRun.game.Play().mode, mode);
    const Game::CSinglePlay& g = firstRun.game;
    Game::SetReplayResults(record.data, g.Sheet().playTime, g.Play().level, g.Sheet().rollFrames, g.Sheet().score,
                           g.Sheet().grade);

    SaveArchive second;
    second.AppendItem(record.data, Game::kReplayBytes);
    test::SingleRig secondRun;
    std::vector<FrameState> replayed;
    PlayBackFromDisk(second, 0, "named2", replayed, secondRun);
    ExpectSameFrames(played, replayed);
    ExpectResultsMatch(record, secondRun.game);
}

INSTANTIATE_TEST_SUITE_P(ModesWithoutMenu, NamedModes, ::testing::Values(5, 6, 7));

}  // namespace

namespace {

bool IsLandingSound(const std::string& name) { return name.rfind("SND_SE_ROUND", 0) == 0; }

// The sounds a rig requests from now until the first frame of GAME OVER.
std::vector<std::string> SoundsToGameOver(test::SingleRig& rig) {
    rig.sounds.clear();
    std::vector<FrameState> ignored;
    EXPECT_TRUE(test::PlayToGameOver(rig, ignored, [] { return std::string("."); }));
    return rig.sounds;
}

// What sounds a replay makes is part of the game it replays: the landing sounds
// take turns from the game's start, whatever the same process played before.
TEST(ReplaySounds, AReplaySoundsLikeItsGameWhateverWasPlayedBefore) {
    test::SingleRig recorder;
    recorder.StartFromMenus(1);
    recorder.sounds.clear();
    test::Bot bot;
    std::vector<FrameState> ignored;
    ASSERT_TRUE(test::PlayToGameOver(recorder, ignored,
                                     [&] { return bot.Next(recorder.game.Play(), recorder.game.Well()); }));
    const std::vector<std::string> recorded = recorder.sounds;
    ASSERT_GT(std::count_if(recorded.begin(), recorded.end(), IsLandingSound), 4);

    // Right after the recording, in a rig of its own.
    test::SingleRig fresh;
    fresh.archive.AppendItem(recorder.game.Replay().data, Game::kReplayBytes);
    ASSERT_TRUE(fresh.game.StartReplay(0));
    EXPECT_EQ(SoundsToGameOver(fresh), recorded);

    // After part of another game that heard exactly one landing, in the same rig.
    test::SingleRig reused;
    reused.archive.AppendItem(recorder.game.Replay().data, Game::kReplayBytes);
    reused.StartFromMenus(0);
    reused.sounds.clear();
    while (std::count_if(reused.sounds.begin(), reused.sounds.end(), IsLandingSound) == 0) reused.Frame("U");
    ASSERT_TRUE(reused.game.StartReplay(0));
    EXPECT_EQ(SoundsToGameOver(reused), recorded);

    // And once more straight after that replay.
    ASSERT_TRUE(reused.game.StartReplay(0));
    EXPECT_EQ(SoundsToGameOver(reused), recorded);
}

}  // namespace
