// Re-running a stored replay to a frame: the game there is the game straight
// playback has there, whatever the object played before; the run is silent,
// stops at the record's end and leaves a record it cannot start alone.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "frontend/ReplayResim.h"
#include "game/engine/Play.h"
#include "save/SaveArchive.h"
#include "save/SingleReplay.h"
#include "tests/frontend/StudioRecords.h"
#include "tests/rules/PlayTestAccess.h"

namespace {

// Everything of a single-play game that a frame can change, as one comparable value.
struct GameState {
    test::FrameState frame;
    std::vector<int> numbers;

    bool operator==(const GameState& o) const { return frame == o.frame && numbers == o.numbers; }
};

GameState StateOf(const Game::CSinglePlay& g) {
    const Game::SinglePlayFields& f = Fields(g);
    GameState s{test::Capture(g), {}};
    auto add = [&s](const int* v, int n) { s.numbers.insert(s.numbers.end(), v, v + n); };
    add(f.sectionTime, 10);
    add(f.medalLevel, 6);
    add(f.medalFlash, 6);
    add(f.clearsBySize, 4);
    add(f.input->counters, Game::kInputCount);
    const int more[] = {f.stateAtUpdate, f.stateFrames, f.subTimer, f.rollFrames, f.grade, f.gradePoints,
                        f.internalGrade, f.gradeFlags, f.nextPiece, f.blinkCounter, f.allClearTimer,
                        // The score gain is only shown (and only meaningful) while its countdown runs.
                        f.lastGainTimer > 0 ? f.lastGain : 0, f.lastGainTimer, f.wipeTimer, f.play.clearState,
                        f.play.previousLevel};
    add(more, sizeof(more) / sizeof(more[0]));
    return s;
}

// Keeps the state of the frames it is asked for.
class Snapshots : public Game::IReplayFrameObserver {
public:
    explicit Snapshots(std::vector<int> frames) {
        for (int f : frames) taken[f];
    }
    void OnReplayFrame(int frame, Game::CSinglePlay& game) override {
        auto it = taken.find(frame);
        if (it != taken.end()) it->second = StateOf(game);
        ++seen;
    }
    std::map<int, GameState> taken;
    int seen = 0;
};

// The first frame of a record on which the cycle is in the given phase, and
// the first frame of its end roll.
struct Landmarks {
    int lineClear = 0;
    int roll = 0;
};

class FindLandmarks : public Game::IReplayFrameObserver {
public:
    void OnReplayFrame(int frame, Game::CSinglePlay& game) override {
        if (!marks.lineClear && game.Play().previousPhase == Game::kPhaseLineClear) marks.lineClear = frame + 1;
        if (!marks.roll && game.Play().clearState == Game::kClearInRoll) marks.roll = frame;
    }
    Landmarks marks;
};

class ResimTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto* record : {&StudioTest::BotModeZeroGame(), &StudioTest::MedalGame(),
                                   &StudioTest::ToppedOutGame()}) {
            ASSERT_EQ(record->size(), size_t(Game::kReplayBytes)) << "the test players ended their games";
            ASSERT_TRUE(archive.AppendItem(record->data(), Game::kReplayBytes));
        }
    }
    SaveArchive archive;
};

TEST_F(ResimTest, TheGameAtAFrameIsTheGameStraightPlaybackHasThere) {
    Game::CReplaySimulator straight(archive);
    Game::CReplaySimulator seeker(archive);
    for (int record = 0; record < 3; ++record) {
        Game::ReplayOutline outline;
        ASSERT_TRUE(straight.Outline(record, outline));
        FindLandmarks find;
        straight.RunTo(record, outline.endFrame, &find);
        std::vector<int> frames = {1, 2, find.marks.lineClear, outline.endFrame - 1, outline.endFrame};
        for (int start : outline.sectionStarts) frames.insert(frames.end(), {start - 1, start});
        if (find.marks.roll) frames.insert(frames.end(), {find.marks.roll, find.marks.roll + 300});
        Snapshots expected(frames);
        ASSERT_EQ(straight.RunTo(record, outline.endFrame, &expected), outline.endFrame);

        // Seeks in an order that goes back and forth, on an object that just
        // played another record: nothing of an earlier run may leak into a seek.
        seeker.RunTo((record + 1) % 3, 5000);
        for (auto it = expected.taken.rbegin(); it != expected.taken.rend(); ++it) {
            if (it->first <= 0) continue;
            ASSERT_EQ(seeker.RunTo(record, it->first), it->first);
            const GameState got = StateOf(seeker.Game());
            EXPECT_TRUE(got == it->second) << "record " << record << ", frame " << it->first;
        }
        if (record < 2) {
            EXPECT_GT(find.marks.lineClear, 0) << "record " << record << " clears lines";
        }
    }
}

TEST_F(ResimTest, TheOutlineHoldsTheEndTheSectionStartsAndTheSectionTimes) {
    Game::CReplaySimulator sim(archive);
    Game::ReplayOutline outline;
    ASSERT_TRUE(sim.Outline(0, outline));
    const Game::ReplayHeader header = Game::ReadReplayHeader(StudioTest::BotModeZeroGame().data());
    EXPECT_TRUE(outline.ended);
    EXPECT_EQ(outline.mode, 0);
    EXPECT_EQ(outline.startLevel, 0);
    // Mode 0 runs to 300: sections 0, 1 and 2, and 300 itself.
    ASSERT_EQ(outline.sectionStarts.size(), 4u);
    EXPECT_EQ(outline.sectionStarts[0], 1);
    int summed = 0;
    for (int t : outline.sectionTime) summed += t;
    EXPECT_EQ(summed, header.playTime);

    // Each section start is the first frame of its section, and the end the
    // first GAME OVER frame.
    struct Watch : Game::IReplayFrameObserver {
        std::vector<int> sections;
        int gameOver = 0;
        void OnReplayFrame(int frame, Game::CSinglePlay& game) override {
            if (frame == 0) return;
            sections.push_back(game.Play().level / 100);
            if (!gameOver && game.Flow().stateAtUpdate == Game::kSingleStateGameOver) gameOver = frame;
        }
    } watch;
    sim.RunTo(0, Game::kMaxReplayFrames, &watch);
    EXPECT_EQ(watch.gameOver, outline.endFrame);
    EXPECT_EQ(int(watch.sections.size()), outline.endFrame) << "the run stops at the end";
    for (size_t i = 1; i < outline.sectionStarts.size(); ++i) {
        const int start = outline.sectionStarts[i];
        EXPECT_GT(watch.sections[start - 1], watch.sections[start - 2]) << "section start " << start;
    }
}

TEST_F(ResimTest, ARunIsSilentAndLeavesTheProgramWideCountersAlone) {
    int keys[Game::kInputCount] = {};
    Game::CPlayerInput input(keys);
    CSoundEffectInterface sound;
    Game::CSinglePlay game;
    game.Init(&input, nullptr, nullptr, nullptr, &sound, nullptr, nullptr, &archive);
    Fields(game).run->frameCounter = 1234;
    input.counters[Game::kInputA] = 9;
    Fields(game).blinkCounter = 40;

    Game::ReplayStart start = Game::CaptureReplayStart(game, 0);
    EXPECT_EQ(start.counters[Game::kInputA], 9);
    EXPECT_EQ(start.blinkCounter, 40);
    start.counters[Game::kInputA] = 1;  // as the press that chose the replay leaves it
    start.blinkCounter = 0;
    ASSERT_EQ(Game::ResimulateReplay(game, start, 3000, nullptr), 3000);
    EXPECT_EQ(sound.Count(), 0) << "no sound of the re-run frames is left queued";
    EXPECT_EQ(Fields(game).sound, &sound);
    EXPECT_EQ(Fields(game).run->frameCounter.load(), 1234);

    // The start's counters are what the run began with: the same as a game whose
    // input held them when it started the record.
    Game::CSinglePlay plain;
    int plainKeys[Game::kInputCount] = {};
    Game::CPlayerInput plainInput(plainKeys);
    CSoundEffectInterface plainSound;
    plain.Init(&plainInput, nullptr, nullptr, nullptr, &plainSound, nullptr, nullptr, &archive);
    plainInput.counters[Game::kInputA] = 1;
    ASSERT_TRUE(plain.StartReplay(0));
    for (int i = 0; i < 3000; ++i) plain.Update();
    EXPECT_TRUE(StateOf(plain) == StateOf(game));
}

TEST_F(ResimTest, ARunStopsAtTheEndAndARecordThatCannotStartChangesNothing) {
    Game::CReplaySimulator sim(archive);
    Game::ReplayOutline outline;
    ASSERT_TRUE(sim.Outline(2, outline));
    EXPECT_EQ(sim.RunTo(2, outline.endFrame + 500), outline.endFrame);
    EXPECT_EQ(sim.Game().Flow().stateAtUpdate, Game::kSingleStateGameOver);
    EXPECT_EQ(sim.RunTo(2, 0), 0);
    EXPECT_EQ(sim.Game().Flow().state, Game::kSingleStatePlaying);

    sim.RunTo(0, 700);
    const GameState before = StateOf(sim.Game());
    const uint8_t damaged[100] = {};
    ASSERT_TRUE(archive.AppendItem(damaged, sizeof(damaged)));
    Snapshots none({1});
    EXPECT_EQ(sim.RunTo(3, 100, &none), -1);
    EXPECT_EQ(sim.RunTo(99, 100, &none), -1);
    EXPECT_EQ(none.seen, 0);
    Game::ReplayOutline untouched;
    untouched.endFrame = -5;
    EXPECT_FALSE(sim.Outline(3, untouched));
    EXPECT_EQ(untouched.endFrame, -5);
    EXPECT_TRUE(StateOf(sim.Game()) == before);
}

}  // namespace
