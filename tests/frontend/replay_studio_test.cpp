// The replay studio in the whole front end, driven by its keys as a player
// drives it: a replay chosen in the demo-file menu can be paused (picture and
// play time held), stepped, seeked and sped up; every move lands on the picture
// straight playback shows at that frame; the timeline and hint show only while
// a replay plays.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "frontend/Main.h"
#include "save/SaveArchive.h"
#include "tests/frontend/FrontendHarness.h"
#include "tests/frontend/StudioRecords.h"

using namespace FrontendTest;

namespace {

using Picture = std::vector<uint16_t>;

constexpr int kStudioBandRows = 12;  // the hint line and the timeline

int DifferingPixels(const Picture& a, const Picture& b, int fromRow = 0) {
    int count = 0;
    for (size_t i = fromRow * 320; i < a.size(); ++i) count += a[i] != b[i];
    return count;
}

// A harness whose save holds the bot's mode-0 game, started from the demo-file
// menu with A as a player starts it; the side shows frame 0 when this returns.
struct StudioRun {
    Harness h{"studio"};
    Game::CMain& main = h.Main();

    explicit StudioRun(const std::vector<uint8_t>& record, int layoutPresses = 0) {
        EXPECT_TRUE(main.saveArchive->AppendItem(record.data(), Game::kReplayBytes));
        for (int i = 0; i < layoutPresses; ++i) h.TapSystem(8);
        h.TapSystem(6);
        h.Keys().buttonDown[0][kA] = true;
        h.Frame();
        h.Keys().buttonDown[0][kA] = false;
    }
    const Game::StudioSession& Session() { return main.studio.Session(0); }
    void Tap(int key) { h.TapSystem(key); }
};

// Pictures of straight playback at the given frames, with no studio key pressed.
std::map<int, Picture> StraightPictures(const std::vector<uint8_t>& record, const std::vector<int>& frames,
                                        int layoutPresses = 0) {
    StudioRun run(record, layoutPresses);
    std::map<int, Picture> pictures;
    int last = 0;
    for (int f : frames) last = std::max(last, f);
    for (int t = 1; t <= last; ++t) {
        run.h.Frame();
        for (int f : frames) {
            if (f == t) pictures[t] = PixelsOf(run.h.Surface());
        }
    }
    return pictures;
}

TEST(ReplayStudioTest, AReplayIsPlainUntilAStudioKeyShowsTheTimelineAboveThePlayFieldOnly) {
    ASSERT_TRUE(OpenGeneratedArchive());
    StudioRun run(StudioTest::BotModeZeroGame(), 1);
    ASSERT_TRUE(run.main.studio.IsActive(0));
    EXPECT_EQ(run.Session().frame, 0);

    // The same replay without the studio, frame for frame beside it.
    Harness plain("studio-plain");
    ASSERT_TRUE(plain.Main().saveArchive->AppendItem(StudioTest::BotModeZeroGame().data(), Game::kReplayBytes));
    plain.TapSystem(8);
    plain.TapSystem(6);
    Game::SideReplay started;
    plain.Keys().buttonDown[0][kA] = true;
    plain.Keys().Update();
    plain.Main().inputs[0].UpdateFromKeys();
    plain.Keys().buttonDown[0][kA] = false;
    ASSERT_TRUE(Game::StartSideReplay(plain.Main(), 0, 0, started));
    plain.Main().UpdateSound();
    plain.Main().Draw();

    run.h.Frames(5000);
    plain.Frames(5000);
    EXPECT_EQ(run.Session().frame, 5000);
    EXPECT_EQ(DifferingPixels(PixelsOf(run.h.Surface()), PixelsOf(plain.Surface())), 0)
        << "no studio key used: the plain playback";

    // Speed 1 again is a studio key all the same.
    run.Tap(kSysKeyStudioSpeed1 + Game::kStudioNormalSpeed);
    plain.Frames(2);
    EXPECT_EQ(run.Session().frame, 5002);
    KeepScreenshot(run.h.Surface(), "studio_timeline");
    const Picture withStudio = PixelsOf(run.h.Surface());
    const Picture without = PixelsOf(plain.Surface());
    int inBand = 0, below = 0;
    for (int i = 0; i < 320 * 240; ++i) {
        if (withStudio[i] == without[i]) continue;
        if (i < 320 * kStudioBandRows) ++inBand;
        else ++below;
    }
    EXPECT_GT(inBand, 200) << "the hint and the timeline are drawn";
    EXPECT_EQ(below, 0) << "nothing of the well, the panels or the next piece is covered";

    // Through GAME OVER the side stays under control; back at press start it is let go.
    const int end = run.Session().outline.endFrame;
    run.h.RunUntil([&] { return !run.main.studio.IsActive(0); }, end);
    EXPECT_TRUE(run.main.studio.IsActive(0) || run.main.players[0].Flow().state == Game::kSingleStatePressStart);
    run.h.RunUntil([&] { return !run.main.studio.IsActive(0); }, 400);
    EXPECT_FALSE(run.main.studio.IsActive(0));
    EXPECT_EQ(run.main.players[0].Flow().state, Game::kSingleStatePressStart);
    run.h.Frame();
    const Picture after = PixelsOf(run.h.Surface());
    int bandAfter = 0;
    for (int i = 0; i < 320 * 12; ++i) bandAfter += after[i] != withStudio[i];
    EXPECT_GT(bandAfter, 200) << "the band is empty again";
}

TEST(ReplayStudioTest, PauseHoldsThePictureAndThePlayTimeAndAHeldSideStaysPutBesideALiveOne) {
    ASSERT_TRUE(OpenGeneratedArchive());
    // Paused while a medal flashes: the flash is a countdown of drawn frames.
    struct FindMedal : Game::IReplayFrameObserver {
        int frame = 0;
        void OnReplayFrame(int f, Game::CSinglePlay& game) override {
            for (int flash : game.Display().medalFlash) {
                if (!frame && (flash & 0xff) != 0) frame = f;
            }
        }
    } find;
    SaveArchive archive;
    archive.AppendItem(StudioTest::MedalGame().data(), Game::kReplayBytes);
    Game::CReplaySimulator sim(archive);
    sim.RunTo(0, Game::kMaxReplayFrames, &find);
    ASSERT_GT(find.frame, 0);

    for (const bool liveBeside : {false, true}) {
        StudioRun run(StudioTest::MedalGame(), 2);  // both sides shown
        if (liveBeside) run.h.Tap(1, kA);            // player 2 joins: the mode menu moves beside the replay
        run.h.RunUntil([&] { return run.Session().frame >= find.frame + 5; }, find.frame + 10);
        run.Tap(kSysKeyStudioPause);
        ASSERT_TRUE(run.Session().paused);
        const int frame = run.Session().frame;
        const int playTime = run.main.players[0].Sheet().playTime;
        const Picture paused = PixelsOf(run.h.Surface());
        int flashing[6];
        std::memcpy(flashing, run.main.players[0].Display().medalFlash, sizeof(flashing));
        ASSERT_TRUE(flashing[0] || flashing[1] || flashing[2] || flashing[3] || flashing[4] || flashing[5]);
        if (liveBeside) run.h.Tap(1, kDown);
        run.h.Frames(90);
        EXPECT_EQ(run.Session().frame, frame);
        EXPECT_EQ(run.main.players[0].Sheet().playTime, playTime);
        // Alone, the whole frame stays as it was; beside a live side the frame is
        // drawn anew (the moving background with it) and the held side's medal
        // flash does not run on.
        EXPECT_EQ(std::memcmp(run.main.players[0].Display().medalFlash, flashing, sizeof(flashing)), 0);
        const int differing = DifferingPixels(paused, PixelsOf(run.h.Surface()));
        if (liveBeside) {
            EXPECT_GT(differing, 0) << "the live side still moves";
        } else {
            EXPECT_EQ(differing, 0);
        }

        // The press that resumes plays on at once.
        run.Tap(kSysKeyStudioPause);
        EXPECT_FALSE(run.Session().paused);
        run.h.Frames(10);
        EXPECT_EQ(run.Session().frame, frame + 12);
    }
}

TEST(ReplayStudioTest, EachSpeedAdvancesItsShareOfAGameFramePerShownFrame) {
    ASSERT_TRUE(OpenGeneratedArchive());
    StudioRun run(StudioTest::BotModeZeroGame());
    const struct {
        int key;
        int quarters;  // game frames per shown frame, in quarters
    } speeds[] = {{0, 1}, {1, 2}, {2, 4}, {3, 8}, {4, 16}, {0, 1}};
    for (const auto& speed : speeds) {
        run.h.Keys().systemDown[kSysKeyStudioSpeed1 + speed.key] = true;
        run.h.Frame();
        run.h.Keys().systemDown[kSysKeyStudioSpeed1 + speed.key] = false;
        const int before = run.Session().frame;
        run.h.Frames(400);
        EXPECT_EQ(run.Session().frame - before, 400 * speed.quarters / 4) << "speed key " << speed.key + 1;
    }
}

TEST(ReplayStudioTest, StepsSeeksAndJumpsLandOnTheStraightPictureAndStopAtBothEnds) {
    ASSERT_TRUE(OpenGeneratedArchive());
    const std::vector<uint8_t>& record = StudioTest::BotModeZeroGame();
    SaveArchive archive;
    archive.AppendItem(record.data(), Game::kReplayBytes);
    Game::CReplaySimulator sim(archive);
    Game::ReplayOutline outline;
    ASSERT_TRUE(sim.Outline(0, outline));
    ASSERT_GE(outline.sectionStarts.size(), 3u);
    const int end = outline.endFrame;
    const int s1 = outline.sectionStarts[1], s2 = outline.sectionStarts[2];

    // Key, and the frame it leaves the paused side at.
    struct Move {
        int key;
        int frame;
    };
    const Move moves[] = {
        {kSysKeyStudioSeekBack, s1 + 400 - 600},
        {kSysKeyStudioSeekForward, s1 + 400},
        {kSysKeyStudioFrameForward, s1 + 401},
        {kSysKeyStudioFrameBack, s1 + 400},
        {kSysKeyStudioFrameBack, s1 + 399},
        {kSysKeyStudioNextSection, s2},
        {kSysKeyStudioPrevSection, s1},
        {kSysKeyStudioPrevSection, 1},
        {kSysKeyStudioFrameBack, 1},
        {kSysKeyStudioSeekBack, 1},
        {kSysKeyStudioFrameForward, 2},
        {kSysKeyStudioStart, 1},
        {kSysKeyStudioNextSection, s1},
        {kSysKeyStudioNextSection, s2},
        {kSysKeyStudioNextSection, outline.sectionStarts[3]},
        {kSysKeyStudioNextSection, end},
        {kSysKeyStudioSeekForward, end},
        {kSysKeyStudioFrameForward, end},
        {kSysKeyStudioFrameBack, end - 1},
    };
    std::vector<int> frames = {s1 + 400};
    for (const Move& m : moves) frames.push_back(m.frame);
    const std::map<int, Picture> straight = StraightPictures(record, frames);

    StudioRun run(record);
    run.h.RunUntil([&] { return run.Session().frame == s1 + 400; }, s1 + 400);
    run.Tap(kSysKeyStudioPause);
    ASSERT_EQ(run.Session().frame, s1 + 400);
    // The game's picture is straight playback's; the band above it tells the pause.
    EXPECT_EQ(DifferingPixels(PixelsOf(run.h.Surface()), straight.at(s1 + 400), kStudioBandRows), 0) << "paused";
    for (const Move& m : moves) {
        run.Tap(m.key);
        ASSERT_EQ(run.Session().frame, m.frame) << "key " << m.key;
        const int differing = DifferingPixels(PixelsOf(run.h.Surface()), straight.at(m.frame), kStudioBandRows);
        EXPECT_EQ(differing, 0) << "key " << m.key << " to frame " << m.frame;
        if (m.key == kSysKeyStudioNextSection && m.frame == s2) KeepScreenshot(run.h.Surface(), "studio_section_jump");
    }
    KeepScreenshot(run.h.Surface(), "studio_paused_near_end");
}

}  // namespace
