// The front-end state machine driven through the real game: the title, single
// play, Esc, the F6 / F7 screens and their memory, the F8 layouts, F11 / F12, and
// doubles through the mode menu and back.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontend/Main.h"
#include "game/engine/RandomGenerator.h"
#include "save/ISaveArchive.h"
#include "game/rules/SinglePlay.h"
#include "tests/frontend/FrontendHarness.h"
#include "tests/rules/PlayTestAccess.h"
#include "tests/support/FileBytes.h"

using FrontendTest::Harness;
using namespace FrontendTest;

namespace {

// Drives the game through its front end and checks which screen or side state each key press leads
// to. SetUp opens the generated archive first, because the screens need its data. Most tests then
// build a Harness, which owns a running game, send it presses with Tap for a side's button or
// TapSystem for a function key, and read the result back through Main(). Time moves only when
// frames are run, so the order of taps and frames is part of each scenario. The shutdown test
// instead builds and tears down a CGameAssembly itself, to see what reaches the disk.
class FrontendStateTest : public ::testing::Test {
protected:
    // A fatal assertion in SetUp makes gtest skip the test body, so no Harness is built without
    // the archive.
    void SetUp() override { ASSERT_TRUE(OpenGeneratedArchive()) << "no archive at " << GeneratedArchivePath(); }
};

TEST_F(FrontendStateTest, AButtonLeavesTheTitleWithoutJoiningAndTheNextPressJoins) {
    Harness h("state-title");
    h.Frames(3);
    EXPECT_EQ(h.Main().State(), Game::kMainTitle);
    h.Tap(0, kA);
    EXPECT_EQ(h.Main().State(), Game::kMainSinglePlay);
    EXPECT_EQ(h.Main().players[0].Flow().state, Game::kSingleStatePressStart);
    h.Tap(0, kA);
    EXPECT_EQ(h.Main().players[0].Flow().state, Game::kSingleStateModeMenu);
    EXPECT_EQ(h.Main().players[1].Flow().state, Game::kSingleStatePressStart);
}

TEST_F(FrontendStateTest, EscapeReturnsToTheTitleAndQuitsOnlyFromThere) {
    Harness h("state-escape");
    h.Tap(0, kA);
    h.Tap(0, kA);
    h.TapSystem(kSysKeyEscape);
    EXPECT_EQ(h.Main().State(), Game::kMainTitle);
    EXPECT_FALSE(h.quitRequested);
    // Held Esc at the title quits on its first frame only.
    h.Keys().systemDown[kSysKeyEscape] = true;
    // The key stays down from here to the end of the test; only this first frame may raise the
    // request.
    h.Frame();
    EXPECT_TRUE(h.quitRequested);
    // Cleared by hand so that a repeated request during the next five frames would show.
    h.quitRequested = false;
    h.Frames(5);
    EXPECT_FALSE(h.quitRequested);
}

TEST_F(FrontendStateTest, F6AndF7RememberTheScreenBeforeThem) {
    Harness h("state-f6f7");
    h.Tap(0, kA);  // single play
    h.TapSystem(6);
    EXPECT_EQ(h.Main().State(), Game::kMainDemoMenu);
    h.TapSystem(7);
    EXPECT_EQ(h.Main().State(), Game::kMainSoundTest);
    h.TapSystem(7);
    EXPECT_EQ(h.Main().State(), Game::kMainDemoMenu);
    // The second F7 went from the sound test back to the demo menu, which replaced single play as
    // the remembered screen. F6 therefore leads to the sound test, not to single play.
    h.TapSystem(6);
    EXPECT_EQ(h.Main().State(), Game::kMainSoundTest);  // one step of memory only
}

TEST_F(FrontendStateTest, F8CyclesTheLayoutsExceptOnTheMenuScreens) {
    Harness h("state-f8");
    struct Step {
        int layout;
        int backgroundLayout;
        int sectionPanel;
    };
    // Three presses starting from layout 0 visit 1, 2 and 0 again. The background's number is the
    // layout plus 2, and the section panel shows in layout 1 alone.
    const Step cycle[] = {{1, 3, 1}, {2, 4, 0}, {0, 2, 0}};
    for (const Step& s : cycle) {
        h.TapSystem(8);
        EXPECT_EQ(h.Main().Layout(), s.layout);
        EXPECT_EQ(h.Main().players[0].Display().showSectionPanel, s.sectionPanel);
        EXPECT_EQ(static_cast<SDL_Stub::CBackGround*>(h.Main().background)->layout, s.backgroundLayout);
    }
    // The cycle ended on layout 0, so an F8 that worked on the sound test would give 1 here.
    h.TapSystem(7);
    h.TapSystem(8);
    EXPECT_EQ(h.Main().Layout(), 0);
    // Leaves the sound test before F6, so that the demo menu is entered from an ordinary screen.
    h.TapSystem(7);
    h.TapSystem(6);
    h.TapSystem(8);
    EXPECT_EQ(h.Main().Layout(), 0);
}

TEST_F(FrontendStateTest, F11ResetsSideOneIntoSinglePlayAndF12ResetsSideTwo) {
    Harness h("state-f11");
    h.Tap(0, kA);
    h.Tap(0, kA);
    h.Tap(1, kA);
    ASSERT_EQ(h.Main().players[0].Flow().state, Game::kSingleStateModeMenu);
    ASSERT_EQ(h.Main().players[1].Flow().state, Game::kSingleStateModeMenu);
    h.TapSystem(12);
    EXPECT_EQ(h.Main().players[1].Flow().state, Game::kSingleStatePressStart);
    EXPECT_EQ(h.Main().players[0].Flow().state, Game::kSingleStateModeMenu);
    // Moves off the play screen first, so the F11 check covers the change of main state as well as
    // the reset of side 1.
    h.TapSystem(7);
    h.TapSystem(11);
    EXPECT_EQ(h.Main().State(), Game::kMainSinglePlay);
    EXPECT_EQ(h.Main().players[0].Flow().state, Game::kSingleStatePressStart);
}

TEST_F(FrontendStateTest, HoldingF1OrF2RunsThatSideNinetyNineUpdatesAFrame) {
    Harness h("state-fastforward");
    h.Tap(0, kA);
    h.Tap(0, kA);
    h.Tap(1, kA);
    Game::CSinglePlay* sides = h.Main().players;
    for (int held = 0; held < 2; ++held) {
        // Both counts are taken before the frame, since one frame must advance the held side by
        // the fast-forward amount and the other side by exactly 1.
        const int before[2] = {sides[0].Flow().stateFrames, sides[1].Flow().stateFrames};
        h.Keys().systemDown[kSysKeyF1 + held] = true;
        h.Frame();
        // Released before the next pass; otherwise side 1 would still be running fast while side 2
        // is measured.
        h.Keys().systemDown[kSysKeyF1 + held] = false;
        EXPECT_EQ(sides[held].Flow().stateFrames - before[held], Game::kFastForwardUpdates);
        EXPECT_EQ(Fields(sides[1 - held]).stateFrames - before[1 - held], 1);
    }
}

TEST_F(FrontendStateTest, SoundTestVolumeStopsAtItsEndsAndTheMusicIndexWraps) {
    Harness h("state-soundtest");
    h.TapSystem(7);
    h.Tap(0, kRight);  // already loudest
    EXPECT_EQ(h.Main().Volume(), 1);
    // Even at one step a press, nine presses from 1 would reach 10, so reading 8 proves the stop.
    // The value is a divisor: larger is quieter.
    for (int i = 0; i < 9; ++i) h.Tap(0, kLeft);
    EXPECT_EQ(h.Main().Volume(), 8);
    EXPECT_EQ(h.Mixer().VolumeDivisor(), 8);
    h.Tap(0, kUp);  // music row
    // The index starts at 0, so one step left wraps to 5, and the step right after it wraps back
    // to 0.
    h.Tap(0, kLeft);
    EXPECT_EQ(h.Main().SoundTest().Music(), 5);
    h.Tap(0, kRight);
    EXPECT_EQ(h.Main().SoundTest().Music(), 0);
    h.Tap(0, kA);
    EXPECT_TRUE(h.IsPlaying("SND_M000"));
    h.Tap(0, kB);
    EXPECT_FALSE(h.IsPlaying("SND_M000"));
}

TEST_F(FrontendStateTest, DoublesStartsFromTheModeMenuAndReturnsToSinglePlayAfterGameOver) {
    Harness h("state-doubles");
    h.Tap(0, kA);
    h.Tap(0, kA);
    // The constant serves as the entry's index: that many Downs from the top entry land on
    // doubles.
    for (int i = 0; i < Game::kModeMenuDoubles; ++i) h.Tap(0, kDown);
    h.Tap(0, kA);
    EXPECT_EQ(h.Main().State(), Game::kMainDoublesLeadIn);
    ASSERT_TRUE(h.RunUntil([&] { return h.Main().State() == Game::kMainDoubles; }, 40));
    // A count of 1 shows that RunUntil stopped on the first frame of the new state.
    EXPECT_EQ(h.Main().FramesInState(), 1);
    EXPECT_EQ(Fields(h.Main().Doubles()).state, Game::kDoublesStatePlaying);
    // Both players hold down: the stacks grow in the shared well until one tops out.
    h.Keys().buttonDown[0][kDown] = h.Keys().buttonDown[1][kDown] = true;
    ASSERT_TRUE(h.RunUntil([&] { return Fields(h.Main().Doubles()).state == Game::kDoublesStateEndPause; }, 40000));
    // The buttons are let go so that the way back to single play happens without input.
    h.Keys().buttonDown[0][kDown] = h.Keys().buttonDown[1][kDown] = false;
    ASSERT_TRUE(h.RunUntil([&] { return h.Main().State() == Game::kMainSinglePlay; }, 600));
    EXPECT_EQ(Fields(h.Main().Doubles()).state, Game::kDoublesStateIdle);
}

TEST_F(FrontendStateTest, MovieFramesEndAfterTwoSecondsWithoutAPlayer) {
    Harness h("state-movie");
    h.Tap(0, kA);
    EXPECT_TRUE(h.Main().IsMovieFrame());
    // Two seconds are 120 frames at 60 a second; 130 leaves ten to spare.
    h.Frames(130);
    EXPECT_FALSE(h.Main().IsMovieFrame());
    // Side 2 joining is enough to bring the movie frames back.
    h.Tap(1, kA);
    EXPECT_TRUE(h.Main().IsMovieFrame());
}

// Tests by opening for reading, so a file that cannot be read counts as absent.
bool FileExists(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

// The run deals from the stream it was built with and writes where that stream
// stands; the generators outside the run are left alone.
TEST_F(FrontendStateTest, ShutdownWritesTheSavesAndTheRandomStateOnceOnly) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string stem = std::string(tmp ? tmp : "/tmp") + "/dravik-frontend-shutdown";
    Game::GameSettings settings;
    settings.saveName = stem + ".sav";
    settings.randomStateName = stem + ".nv";
    // Files left by an earlier run would make the existence checks pass without any write.
    std::remove(settings.saveName.c_str());
    std::remove(settings.randomStateName.c_str());
    uint32_t seedBefore[4];
    Game::GetRandomState(seedBefore);
    const uint32_t runSeed[4] = {1, 2, 3, 4};
    settings.random.Seed(runSeed);
    Game::RandomState expected;
    expected.Seed(runSeed);
    // Saved straight after seeding. The run below executes no frame, so its stream must still
    // stand at the same place and give the same bytes.
    ASSERT_TRUE(expected.Save((stem + "-expected.nv").c_str()));

    SDL_Surface* frame = SDL_CreateRGBSurface(SDL_HWSURFACE, 320, 240, 16, 0, 0, 0, 0);
    ASSERT_NE(frame, nullptr);
    {
        Game::CGameAssembly assembly;
        assembly.Build(frame, settings, nullptr, [] { return std::unique_ptr<IKeyInput>(new ScriptedKeys()); });
        const uint8_t item[4] = {1, 2, 3, 4};  // an unsaved change, so there is something to write
        ASSERT_TRUE(assembly.Main()->saveArchive->AppendItem(item, sizeof(item)));
        assembly.Teardown();
        EXPECT_TRUE(FileExists(settings.saveName)) << "destroying Game::CMain writes the save archive";
        EXPECT_EQ(TestFiles::Slurp(settings.randomStateName), TestFiles::Slurp(stem + "-expected.nv"));
        EXPECT_EQ(assembly.Main(), nullptr);
        // A second teardown, and the destructor after it, write nothing more.
        std::remove(settings.saveName.c_str());
        // With both files gone, any later write would make them reappear.
        std::remove(settings.randomStateName.c_str());
        assembly.Teardown();
    }
    EXPECT_FALSE(FileExists(settings.saveName));
    EXPECT_FALSE(FileExists(settings.randomStateName));
    // Freed only after the assembly that was built on it has left its scope.
    SDL_FreeSurface(frame);
    std::remove((stem + "-expected.nv").c_str());
    uint32_t seedAfter[4];
    Game::GetRandomState(seedAfter);
    EXPECT_TRUE(std::equal(seedAfter, seedAfter + 4, seedBefore));
}

// Two runs of the game in one process share nothing: each deals its pieces from a
// stream of its own, blinks by a counter of its own and keeps its own menus and names.
TEST_F(FrontendStateTest, TwoRunsInOneProcessDoNotSeeEachOther) {
    Harness a("state-run-a");
    Harness b("state-run-b");
    uint32_t streamB[4];
    b.Main().run.random.Get(streamB);
    const int counterB = b.Main().run.frameCounter;
    auto startGame = [](Harness& h) {
        h.Tap(0, kA);  // leave the title
        h.Tap(0, kA);  // join: mode menu
        h.Tap(0, kA);  // mode 1 starts at once
        h.Frames(10);
        const Game::CNextBlock& queue = h.Main().players[0].Queue();
        // Packs the first two pieces into one number, for example 3 and 5 into 29; pairs stay
        // distinct while pieces are below 8.
        return queue.sequence[0] * 8 + queue.sequence[1];
    };
    // Only run a advances here, so b's stream and counter must still match the values taken above.
    const int dealtA = startGame(a);
    EXPECT_EQ(a.Main().players[0].Flow().state, Game::kSingleStatePlaying);
    uint32_t after[4];
    b.Main().run.random.Get(after);
    EXPECT_TRUE(std::equal(after, after + 4, streamB)) << "a game in one run draws nothing from the other's stream";
    EXPECT_EQ(b.Main().run.frameCounter.load(), counterB);
    EXPECT_GT(a.Main().run.frameCounter.load(), counterB);
    EXPECT_EQ(startGame(b), dealtA) << "the same start in each run deals the same pieces";

    a.Main().SetModeName(0, "ONLY A");
    EXPECT_STREQ(a.Main().run.modeNames.Name(0), "ONLY A");
    EXPECT_STREQ(b.Main().run.modeNames.Name(0), "MODE 1");
    a.TapSystem(6);
    b.TapSystem(6);
    // Both runs show the demo menu, but Down goes to a alone, so the cursors must part.
    a.Tap(0, kDown);
    EXPECT_EQ(a.Main().DemoMenu().Cursor(), 1);
    EXPECT_EQ(b.Main().DemoMenu().Cursor(), 0);
}

}  // namespace
