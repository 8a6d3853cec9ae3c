// Seeking a side that plays back a record, in the whole front end: after a seek
// to frame T the next drawn picture is, pixel for pixel, the picture straight
// playback draws at frame T (well, panels, background, end roll, medals, grade)
// for T at the start, in a line-clear delay, at section changes, in the end roll
// and at the end; no sound of the re-run frames is queued; a step back and one
// frame forward give the same picture and the same music again.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "frontend/Main.h"
#include "frontend/ReplaySeek.h"
#include "game/engine/Play.h"
#include "graphics/PngWriter.h"
#include "save/SaveArchive.h"
#include "tests/frontend/FrontendHarness.h"
#include "tests/frontend/StudioRecords.h"

using namespace FrontendTest;

namespace {

using Picture = std::vector<uint16_t>;

// Where two pictures differ, for the message; the pictures are written next to
// the test's build folder so a failure can be looked at.
std::string Difference(const Picture& got, const Picture& want, const std::string& name) {
    int count = 0, first = -1;
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] != want[i]) {
            if (first < 0) first = int(i);
            ++count;
        }
    }
    if (count == 0) return "";
    const char* dir = std::getenv("DRAVIK_BUILD_DIR");
    const std::string base = std::string(dir ? dir : ".") + "/seek-" + name;
    WritePngRgb565((base + "-seeked.png").c_str(), got.data(), 320, 240, 640);
    WritePngRgb565((base + "-straight.png").c_str(), want.data(), 320, 240, 640);
    return std::to_string(count) + " pixels differ, first at (" + std::to_string(first % 320) + ", " +
           std::to_string(first / 320) + "); pictures at " + base + "-*.png";
}

// The frames of a record worth seeking to, found by a headless run.
std::vector<int> FramesOfInterest(ISaveArchive& archive, int record) {
    struct Find : Game::IReplayFrameObserver {
        int lineClear = 0, roll = 0, medal = 0, levelStop = 0;
        void OnReplayFrame(int frame, Game::CSinglePlay& game) override {
            // Held at a level stop: x99, where only a line clear goes on.
            if (!levelStop && game.Play().level % 100 == 99) levelStop = frame + 60;
            if (!lineClear && game.Play().previousPhase == Game::kPhaseLineClear) lineClear = frame + 2;
            if (!roll && game.Play().clearState == Game::kClearInRoll) roll = frame;
            bool flashing = false;
            for (int f : game.Display().medalFlash) flashing = flashing || (f & 0xff) != 0;
            if (!medal && flashing) medal = frame;
        }
    } find;
    Game::CReplaySimulator sim(archive);
    Game::ReplayOutline outline;
    if (!sim.Outline(record, outline)) return {};
    sim.RunTo(record, outline.endFrame, &find);
    std::vector<int> frames = {1, 2, 40, find.lineClear, outline.endFrame - 1, outline.endFrame};
    for (size_t i = 1; i < outline.sectionStarts.size(); ++i) {
        frames.insert(frames.end(), {outline.sectionStarts[i], outline.sectionStarts[i] + 10});
    }
    if (find.roll) frames.insert(frames.end(), {find.roll + 1, find.roll + 400});
    if (find.medal) frames.insert(frames.end(), {find.medal, find.medal + 20});
    if (find.levelStop) frames.push_back(find.levelStop);
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    const int end = outline.endFrame;
    frames.erase(std::remove_if(frames.begin(), frames.end(), [end](int f) { return f < 1 || f > end; }),
                 frames.end());
    return frames;
}

int ItemHolding(ISaveArchive& archive, const std::vector<uint8_t>& record) {
    std::vector<uint8_t> item(Game::kReplayBytes);
    for (int n = 0; n < 1024; ++n) {
        int length = Game::kReplayBytes;
        if (!archive.GetItem(n, item.data(), length)) return -1;
        if (item == record) return n;
    }
    return -1;
}

class SeekTest : public ::testing::TestWithParam<int> {};

TEST_P(SeekTest, TheSeekedPictureIsTheStraightPicture) {
    ASSERT_TRUE(OpenGeneratedArchive()) << "no archive at " << GeneratedArchivePath();
    const std::vector<uint8_t>* records[] = {&StudioTest::BotModeZeroGame(), &StudioTest::MedalGame(),
                                             &StudioTest::ToppedOutGame()};
    const std::vector<uint8_t>& record = *records[GetParam()];
    ASSERT_EQ(record.size(), size_t(Game::kReplayBytes));

    Harness h("seek");
    Game::CMain& main = h.Main();
    for (const auto* r : records) ASSERT_TRUE(main.saveArchive->AppendItem(r->data(), Game::kReplayBytes));
    h.TapSystem(8);  // the layout with the section panel: every figure of the side is on screen
    h.TapSystem(6);
    ASSERT_EQ(main.State(), Game::kMainDemoMenu);
    const int n = ItemHolding(*main.saveArchive, record);
    ASSERT_GE(n, 0);
    // Started as the menu starts it, with the player still holding down.
    h.Keys().buttonDown[0][kDown] = true;
    h.Frames(3);
    Game::SideReplay started;
    ASSERT_TRUE(Game::StartSideReplay(main, 0, n, started));
    main.UpdateSound();
    main.Draw();
    h.Keys().buttonDown[0][kDown] = false;
    ASSERT_TRUE(main.players[0].Replay().playing);
    ASSERT_GT(started.start.counters[Game::kInputDown], 0);

    const std::vector<int> frames = FramesOfInterest(*main.saveArchive, n);
    ASSERT_FALSE(frames.empty());
    std::map<int, Picture> straight;
    std::map<int, std::string> music;
    for (int t = 1; t <= frames.back(); ++t) {
        h.Frame();
        if (std::binary_search(frames.begin(), frames.end(), t)) {
            straight[t] = PixelsOf(h.Surface());
            music[t] = main.music.Name();
        }
    }

    // Back and forth over the whole record, from the end.
    std::vector<int> order(frames.rbegin(), frames.rend());
    for (size_t i = 0; i + 1 < frames.size(); i += 2) order.push_back(frames[i]);
    for (int t : order) {
        ASSERT_EQ(Game::SeekReplaySide(main, started, t), t);
        EXPECT_EQ(main.soundEffects.Count(), 0) << "no sound of the re-run frames";
        main.Draw();
        const std::string name = "r" + std::to_string(GetParam()) + "-" + std::to_string(t);
        EXPECT_EQ(Difference(PixelsOf(h.Surface()), straight[t], name), "") << "frame " << t;
    }

    // One frame back, then one frame of ordinary play forward.
    for (int t : frames) {
        if (t < 2) continue;
        ASSERT_EQ(Game::SeekReplaySide(main, started, t - 1), t - 1);
        main.Draw();
        h.Frame();
        const std::string name = "r" + std::to_string(GetParam()) + "-step-" + std::to_string(t);
        EXPECT_EQ(Difference(PixelsOf(h.Surface()), straight[t], name), "") << "frame " << t << " stepped to";
        EXPECT_EQ(main.music.Name(), music[t]) << "the music of frame " << t;
    }
}

INSTANTIATE_TEST_SUITE_P(Records, SeekTest, ::testing::Values(0, 1, 2));

}  // namespace
