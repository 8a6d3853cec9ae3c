// Whole-frame screenshots of the game's screens, compared pixel for pixel with
// the reviewed pictures in tests/frontend/reference/. After an intended change
// of the picture, scripts/update-screenshots.sh writes them anew.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/Main.h"
#include "game/engine/Replay.h"
#include "game/rules/SinglePlay.h"
#include "graphics/PngWriter.h"
#include "save/ISaveArchive.h"
#include "save/SaveArchive.h"
#include "save/SaveFileIO.h"
#include "tests/frontend/FrontendHarness.h"

using namespace FrontendTest;

namespace {

// A variable that is set but empty counts as unset, so the fallback is used for both.
std::string EnvOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && value[0] ? value : fallback;
}

// Copies in blocks of up to 64 KB. A failed write is remembered in ok, and both files are still
// closed before the result is returned.
bool CopyFile(const std::string& from, const std::string& to) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) return false;
    std::FILE* out = std::fopen(to.c_str(), "wb");
    if (!out) {
        std::fclose(in);
        return false;
    }
    char buffer[65536];
    size_t n;
    bool ok = true;
    while ((n = std::fread(buffer, 1, sizeof(buffer), in)) > 0) ok = ok && std::fwrite(buffer, 1, n, out) == n;
    std::fclose(in);
    // Closing flushes what stdio still buffers, so a full disk may show up only here. The close
    // comes first in the condition so that it also runs after a failed write.
    return std::fclose(out) == 0 && ok;
}

// Writes the frame as <screenshot dir>/name.png and compares it with the reference.
void ExpectScreenshot(Harness& h, const std::string& name) {
    // With neither variable set the pictures go to ./frontend-screenshots. DRAVIK_SCREENSHOT_DIR
    // is taken as it stands, while DRAVIK_BUILD_DIR gets the subfolder appended.
    const std::string dir = EnvOr("DRAVIK_SCREENSHOT_DIR", EnvOr("DRAVIK_BUILD_DIR", ".") + "/frontend-screenshots");
    // A folder that could not be made is noticed at the write below, which then fails with the
    // path.
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    const std::string actual = dir + "/" + name + ".png";
    ASSERT_TRUE(WriteSurfacePng(actual.c_str(), h.Surface())) << actual;
    const std::string reference = EnvOr("DRAVIK_SOURCE_DIR", ".") + "/tests/frontend/reference/" + name + ".png";
    // Being set is enough here, even to an empty value. The new picture then becomes the reference
    // and nothing is compared.
    if (std::getenv("DRAVIK_UPDATE_SCREENSHOTS")) {
        ASSERT_TRUE(CopyFile(actual, reference)) << reference;
        return;
    }
    int w = 0, h0 = 0, rw = 0, rh = 0;
    std::vector<uint8_t> got, want;
    std::string error;
    // The picture is read back from its file rather than taken from the surface, so both sides are
    // RGB bytes from the same decoder.
    ASSERT_TRUE(ReadPngRgb(actual, w, h0, got, error)) << error;
    ASSERT_TRUE(ReadPngRgb(reference, rw, rh, want, error))
        << error << " (scripts/update-screenshots.sh writes the references)";
    // The sizes must agree before the loop, which indexes both buffers by the first picture's
    // width and height. A failed ASSERT leaves this function but not the test that called it.
    ASSERT_EQ(w, rw);
    ASSERT_EQ(h0, rh);
    int differing = 0;
    int firstX = -1, firstY = -1;
    for (int i = 0; i < w * h0; ++i) {
        if (std::memcmp(&got[3 * i], &want[3 * i], 3) != 0) {
            // The count before the increment is zero just once, which keeps the first difference
            // in row order. At width 320, pixel 1000 is x 40, y 3.
            if (differing++ == 0) {
                firstX = i % w;
                firstY = i / w;
            }
        }
    }
    EXPECT_EQ(differing, 0) << name << ": " << differing << " pixels differ, the first at (" << firstX << ", "
                            << firstY << "); compare " << actual << " with " << reference;
}

class FrontendScreenshotTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no picture is taken without the
    // archive.
    void SetUp() override { ASSERT_TRUE(OpenGeneratedArchive()) << "no archive at " << GeneratedArchivePath(); }

    // Presses a fixed pattern on one player for some frames, one key every few frames.
    static void PlayPattern(Harness& h, int player, int frames) {
        // Nine slots of four frames make a cycle of 36 frames, so 900 frames are 25 whole cycles.
        const int pattern[] = {kLeft, kNone, kA, kNone, kRight, kRight, kNone, kB, kDown};
        for (int f = 0; f < frames; ++f) {
            for (bool& b : h.Keys().buttonDown[player]) b = false;
            const int b = pattern[(f / 4) % 9];
            // A key is down for two frames and up for two, so the two kRight slots in a row are
            // two presses, not one long one. The kNone test must stay, since -1 is no valid index.
            if (b != kNone && f % 4 < 2) h.Keys().buttonDown[player][b] = true;
            h.Frame();
        }
        for (bool& b : h.Keys().buttonDown[player]) b = false;
    }
    static constexpr int kNone = -1;

    // Expects the title to be left already: the first A joins, the second takes the mode under the
    // cursor.
    static void StartModeOne(Harness& h, int player) {
        h.Tap(player, kA);
        h.Tap(player, kA);
    }
};

TEST_F(FrontendScreenshotTest, TitleInEachLayout) {
    // The logo glows over the play field of whichever layout is chosen.
    const char* names[] = {"title", "title_layout1", "title_layout2"};
    // A new harness for each layout starts again from the first one, so the number of key presses
    // equals the layout's index.
    for (int layout = 0; layout < 3; ++layout) {
        Harness h(std::string("shot-") + names[layout]);
        for (int i = 0; i < layout; ++i) h.TapSystem(8);
        // The glow changes with the frames shown, so this count is part of the reference picture.
        h.Frames(90);
        ExpectScreenshot(h, names[layout]);
    }
}

TEST_F(FrontendScreenshotTest, ModeMenu) {
    Harness h("shot-modemenu");
    h.Tap(0, kA);
    h.Tap(0, kA);
    h.Tap(0, kDown);
    h.Frames(40);
    ExpectScreenshot(h, "mode_menu");
}

TEST_F(FrontendScreenshotTest, GameInEachLayout) {
    const char* names[] = {"game_layout0", "game_layout1", "game_layout2"};
    for (int layout = 0; layout < 3; ++layout) {
        Harness h(std::string("shot-") + names[layout]);
        for (int i = 0; i < layout; ++i) h.TapSystem(8);
        h.Tap(0, kA);
        StartModeOne(h, 0);
        // The second side joins in the last layout and gets no keys afterwards; the pattern plays
        // player 0 alone.
        if (layout == 2) StartModeOne(h, 1);
        PlayPattern(h, 0, 900);
        ExpectScreenshot(h, names[layout]);
    }
}

TEST_F(FrontendScreenshotTest, ReadyInsideTheWell) {
    Harness h("shot-ready");
    h.Tap(0, kA);
    StartModeOne(h, 0);
    h.Frames(10);  // READY at its largest
    ExpectScreenshot(h, "ready");
}

TEST_F(FrontendScreenshotTest, Doubles) {
    Harness h("shot-doubles");
    h.Tap(0, kA);
    h.Tap(0, kA);
    // The number of presses comes from the menu's own constant, so the test follows if that entry
    // moves.
    for (int i = 0; i < Game::kModeMenuDoubles; ++i) h.Tap(0, kDown);
    h.Tap(0, kA);
    // Stops the test if the mode has not begun within 40 frames, before a picture of some other
    // screen is compared.
    ASSERT_TRUE(h.RunUntil([&] { return h.Main().State() == Game::kMainDoubles; }, 40));
    PlayPattern(h, 1, 600);
    ExpectScreenshot(h, "doubles");
}

TEST_F(FrontendScreenshotTest, SoundTest) {
    Harness h("shot-soundtest");
    h.TapSystem(7);
    h.Tap(0, kLeft);
    h.Tap(0, kDown);
    h.Tap(0, kA);
    h.Frames(61);
    ExpectScreenshot(h, "sound_test");
}

TEST_F(FrontendScreenshotTest, DemoFileMenu) {
    Harness h("shot-demomenu");
    std::vector<uint8_t> record(Game::kReplayBytes, 0);
    // 17 bytes are the 16 characters and their closing zero; the name below is copied with its
    // zero too.
    std::memcpy(record.data(), "Replay File V1.7", 17);
    // A fixed date keeps the picture the same from run to run.
    const uint8_t date[6] = {26, 12, 18, 10, 0, 0};
    std::memcpy(record.data() + 34, date, sizeof(date));
    std::memcpy(record.data() + 40, "ALICE", 6);
    record[56] = 3;     // mode with grades
    // Numbers are stored low byte first: 0xe7 + 0x03 * 256 = 231 + 768 = 999, and below 0x40 +
    // 0x9c * 256 = 64 + 39936 = 40000.
    record[68] = 0xe7;  // final level 999
    record[69] = 0x03;
    record[72] = 0x40;  // play time 40000 frames
    record[73] = 0x9c;
    record[78] = 19;  // grade GM
    ASSERT_TRUE(h.Main().saveArchive->AppendItem(record.data(), Game::kReplayBytes));
    h.TapSystem(6);
    h.Tap(0, kDown);
    // Stays held while the frames run, so the picture shows the menu with Ctrl down.
    h.Keys().systemDown[kSysKeyCtrl] = true;
    h.Frames(30);
    ExpectScreenshot(h, "demo_menu");
}

TEST_F(FrontendScreenshotTest, SaveFailedNotice) {
    // Declared before the harness and so destroyed after it: the archive keeps a pointer to it,
    // even when an ASSERT ends the test early.
    ReadOnlyFolder folder;  // takes no new file: the save archive cannot be written
    Harness h("shot-savefailed");
    auto* archive = dynamic_cast<SaveArchive*>(h.Main().saveArchive);
    ASSERT_NE(archive, nullptr);
    archive->SetFileIO(&folder);
    const uint8_t record[64] = {1};
    ASSERT_TRUE(archive->AppendItem(record, sizeof(record)));
    // Keeps what is printed during the save out of the test's output; the captured text is
    // dropped.
    testing::internal::CaptureStdout();
    h.TapSystem(11);
    h.Frames(14);  // in a red phase of the blink
    testing::internal::GetCapturedStdout();
    ExpectScreenshot(h, "save_failed");
    // Reached even when the picture differs, because a failure inside ExpectScreenshot returns to
    // here.
    archive->SetFileIO(nullptr);
}

TEST_F(FrontendScreenshotTest, EndRoll) {
    Harness h("shot-endroll");
    h.TapSystem(8);  // the layout with the section panel
    h.Tap(0, kA);
    h.Tap(0, kA);
    for (int i = 0; i < 3; ++i) h.Tap(0, kDown);
    h.Tap(0, kA);  // the mode with grades: level menu
    h.Tap(0, kUp);  // its last entry, 999: straight into the roll
    h.Tap(0, kA);
    ASSERT_EQ(h.Main().players[0].Flow().state, Game::kSingleStatePlaying);
    // Waits on the roll's own timer rather than a frame count, so the time taken to reach the roll
    // does not shift the picture.
    ASSERT_TRUE(h.RunUntil([&] { return h.Main().players[0].Flow().rollTimer >= 260; }, 2000));
    ExpectScreenshot(h, "end_roll");
}

}  // namespace
