// The frame loop's bookkeeping: picture geometry, the frame-rate line and the idle
// mouse rule.
#include "shell/FrameStats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Apart from the plain copies, these pictures fill the width and are three quarters of it high,
// 1000 * 3 / 4 = 750. The top is half the spare height plus the offset: 640 x 512 leaves 32 rows,
// so offset -16 gives 16 - 16 = 0 and offset 16 gives 32.
TEST(FrameStats, ScreensThatHoldTheFullWidthPictureShowItWhereTheyAlwaysDid) {
    const struct {
        int width, height, offset;
        bool plain;
        int y, h;
    } cases[] = {
        {320, 240, 0, true, 0, 240},
        {320, 240, 8, true, 0, 240},      // the plain copy ignores the offset
        {640, 480, 0, false, 0, 480},
        {640, 512, 0, false, 16, 480},
        {640, 512, -16, false, 0, 480},
        {640, 512, 16, false, 32, 480},
        {1024, 768, 0, false, 0, 768},
        {1000, 750, 0, false, 0, 750},    // not a whole multiple, stretched as it always was
        {640, 481, 0, false, 0, 480},     // (481 - 480) / 2 truncates toward zero
        {320, 480, 0, false, 120, 240},
        {2560, 1920, 0, false, 0, 1920},  // the largest screen the configuration allows
    };
    for (const auto& c : cases) {
        const PictureGeometry g = ComputePictureGeometry(c.width, c.height, c.offset);
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " offset " + std::to_string(c.offset));
        EXPECT_EQ(g.plainBlit, c.plain);
        EXPECT_EQ(g.x, 0);
        // A plain copy keeps the picture's own 320 pixels; a stretched one takes the whole width.
        EXPECT_EQ(g.w, c.plain ? 320 : c.width);
        EXPECT_EQ(g.h, c.h);
        EXPECT_EQ(g.y, c.y);
    }
}

// The largest 4:3 picture for 1920 x 1080 is 1440 wide. Four times 320 is 1280, 89 % of that, and
// is preferred as a whole multiple. On 1024 x 600 the largest is 800 and twice is only 640, 80 %,
// so the uneven size wins.
TEST(FrameStats, OtherScreensShowTheLargest43PictureOrANearWholeMultipleCentred) {
    const struct {
        const char* what;
        // The offset moves the picture only within the spare rows. A 960 high picture on 1080 rows
        // starts at 60, so 16 gives 76 and -32 gives 28. At 1280 x 720 no row is spare and y stays
        // 0.
        int width, height, offset;
        int x, y, w, h;
    } cases[] = {
        {"16:9 at three times", 1280, 720, 0, 160, 0, 960, 720},
        {"an offset that does not fit is dropped", 1280, 720, -16, 160, 0, 960, 720},
        {"full HD at four times (89 % of 1440)", 1920, 1080, 0, 320, 60, 1280, 960},
        {"an offset that fits is kept", 1920, 1080, 16, 320, 76, 1280, 960},
        {"an offset is kept as far as it fits", 1920, 1080, -32, 320, 28, 1280, 960},
        {"a netbook: twice is only 80 %, so 800 x 600", 1024, 600, 0, 112, 0, 800, 600},
        {"640 x 480 pushed off by an offset", 640, 480, 16, 0, 0, 640, 480},
        {"640 x 480 pulled off by an offset", 640, 480, -1, 0, 0, 640, 480},
        {"a little too short for the full width", 640, 477, 0, 2, 0, 636, 477},
        {"2560 x 1440 at six times", 2560, 1440, 0, 320, 0, 1920, 1440},
        {"a wide strip keeps the picture as it is", 400, 240, 0, 40, 0, 320, 240},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PictureGeometry g = ComputePictureGeometry(c.width, c.height, c.offset);
        // This holds even for the 400 x 240 strip, whose picture keeps its 320 x 240 but has to be
        // placed at x 40.
        EXPECT_FALSE(g.plainBlit);
        EXPECT_EQ(g.x, c.x);
        EXPECT_EQ(g.y, c.y);
        EXPECT_EQ(g.w, c.w);
        EXPECT_EQ(g.h, c.h);
    }
}

TEST(FrameStats, TheBandsCoverExactlyTheScreenOutsideThePicture) {
    const struct {
        // One band for each side with space left. Full HD has 60 rows above and below and 320
        // columns left and right, hence 4. For 641 x 481 the picture is 641 x 480 at the top, so a
        // single row remains below.
        int width, height, offset, bands;
    } cases[] = {
        {640, 480, 0, 0}, {640, 512, 0, 2}, {640, 512, 16, 1}, {1280, 720, 0, 2},
        {1920, 1080, 0, 4}, {1024, 600, 0, 2}, {641, 481, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " offset " + std::to_string(c.offset));
        const PictureGeometry g = ComputePictureGeometry(c.width, c.height, c.offset);
        ScreenBand bands[4];
        const int n = ScreenBandsAround(g, c.width, c.height, bands);
        EXPECT_EQ(n, c.bands);
        // Every pixel is in the picture or in exactly one band.
        std::vector<int> cover(size_t(c.width) * size_t(c.height), 0);
        // Counts how often each pixel is covered. The ASSERT checks the position before the count
        // is written, so a wrong rectangle cannot write outside the vector; it leaves only this
        // lambda, and the test goes on.
        auto mark = [&](int x0, int y0, int w, int h) {
            for (int y = y0; y < y0 + h; ++y)
                for (int x = x0; x < x0 + w; ++x) {
                    ASSERT_TRUE(x >= 0 && y >= 0 && x < c.width && y < c.height) << x << "," << y;
                    ++cover[size_t(y) * size_t(c.width) + size_t(x)];
                }
        };
        mark(g.x, g.y, g.w, g.h);
        for (int i = 0; i < n; ++i) mark(bands[i].x, bands[i].y, bands[i].w, bands[i].h);
        // A count of 1 everywhere excludes gaps, which would be 0, and overlaps, which would be 2
        // or more.
        EXPECT_EQ(std::count(cover.begin(), cover.end(), 1), long(cover.size()));
    }
}

TEST(FrameStats, TheFrameRateLineCountsDrawnFramesOfTheRing) {
    CDrawnFrameRing ring;
    // The last 60 frames are 61 to 120, and 15 of them are multiples of 4, which leaves 45 drawn.
    // Counting all recorded frames would give 90, so the window has to be respected.
    for (uint32_t frame = 1; frame <= 120; ++frame) ring.Record(frame, frame % 4 != 0);  // every 4th skipped
    EXPECT_EQ(ring.CountDrawn(60), 45);
    char line[64];
    // The speed is 59 of 60, 98.3 cut to 98 %, and the CPU figure is 100 minus the last argument
    // mod 100, here 100 - 52 = 48.
    FormatFrameRateLine(line, sizeof line, ring.CountDrawn(60), 60, 59, 52);
    EXPECT_STREQ(line, "FPS:45/60 SPEED: 98% CPU: 48%");
    FormatFrameRateLine(line, sizeof line, 60, 60, 60, 100);
    EXPECT_STREQ(line, "FPS:60/60 SPEED:100% CPU:100%") << "100 mod 100 is 0";
    FormatFrameRateLine(line, sizeof line, 0, 60, 0, 0);
    EXPECT_STREQ(line, "FPS: 0/60 SPEED:  0% CPU:100%") << "before the timer's warm-up";
    // The remainder must be taken unsigned to get 100 - 92 = 8; a signed one would be -4 and print
    // 104.
    FormatFrameRateLine(line, sizeof line, 0, 60, 0, -4);
    EXPECT_STREQ(line, "FPS: 0/60 SPEED:  0% CPU:  8%") << "-4 taken unsigned is 4294967292, 92 mod 100";
}

TEST(FrameStats, TheCursorHidesAfter128StillFramesAndReturnsOnMotion) {
    CMouseIdle mouse;
    // The first 127 ticks report nothing, and the 128th hides the cursor. Hiding is reported once,
    // so the 1000 ticks that follow stay silent.
    for (int frame = 1; frame < 128; ++frame) ASSERT_EQ(mouse.Tick(), CMouseIdle::Action::kNone) << frame;
    EXPECT_EQ(mouse.Tick(), CMouseIdle::Action::kHide);
    for (int frame = 0; frame < 1000; ++frame) ASSERT_EQ(mouse.Tick(), CMouseIdle::Action::kNone);
    EXPECT_EQ(mouse.Motion(0, 0), CMouseIdle::Action::kNone) << "no change from the last position";
    EXPECT_EQ(mouse.Motion(5, 0), CMouseIdle::Action::kShow);
    EXPECT_EQ(mouse.Motion(5, 0), CMouseIdle::Action::kNone) << "the same event seen again";
    // The cursor is already back at this point: a changed position gives kShow whether or not it
    // was hidden, and each change sets the count of still frames back to zero.
    EXPECT_EQ(mouse.Motion(5, 9), CMouseIdle::Action::kShow);
    for (int frame = 1; frame < 128; ++frame) ASSERT_EQ(mouse.Tick(), CMouseIdle::Action::kNone);
    EXPECT_EQ(mouse.Tick(), CMouseIdle::Action::kHide) << "counting restarts at the motion";
}

}  // namespace
