// The frame loop's bookkeeping: picture geometry, the frame-rate line and the idle
// mouse rule.
#include "shell/FrameStats.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FrameStats, PictureGeometryBlitsOnly320By240AndCentresTheStretch) {
    const struct {
        int width, height, offset;
        bool plain;
        int scaledHeight, top;
    } cases[] = {
        {320, 240, 0, true, 240, 0},
        {320, 240, 8, true, 240, 8},
        {640, 480, 0, false, 480, 0},
        {640, 512, 0, false, 480, 16},
        {640, 512, -20, false, 480, -4},
        {1024, 768, 0, false, 768, 0},
        {640, 479, 0, false, 480, 0},    // (479 - 480) / 2 truncates toward zero
        {640, 477, 0, false, 480, -1},
        {320, 480, 0, false, 240, 120},
    };
    for (const auto& c : cases) {
        const PictureGeometry g = ComputePictureGeometry(c.width, c.height, c.offset);
        EXPECT_EQ(g.plainBlit, c.plain) << c.width << "x" << c.height;
        EXPECT_EQ(g.scaledHeight, c.scaledHeight) << c.width << "x" << c.height;
        EXPECT_EQ(g.top, c.top) << c.width << "x" << c.height << " offset " << c.offset;
    }
}

TEST(FrameStats, TheFrameRateLineCountsDrawnFramesOfTheRing) {
    CDrawnFrameRing ring;
    for (uint32_t frame = 1; frame <= 120; ++frame) ring.Record(frame, frame % 4 != 0);  // every 4th skipped
    EXPECT_EQ(ring.CountDrawn(60), 45);
    char line[64];
    FormatFrameRateLine(line, sizeof line, ring.CountDrawn(60), 60, 59, 52);
    EXPECT_STREQ(line, "FPS:45/60 SPEED: 98% CPU: 48%");
    FormatFrameRateLine(line, sizeof line, 60, 60, 60, 100);
    EXPECT_STREQ(line, "FPS:60/60 SPEED:100% CPU:100%") << "100 mod 100 is 0";
    FormatFrameRateLine(line, sizeof line, 0, 60, 0, 0);
    EXPECT_STREQ(line, "FPS: 0/60 SPEED:  0% CPU:100%") << "before the timer's warm-up";
    FormatFrameRateLine(line, sizeof line, 0, 60, 0, -4);
    EXPECT_STREQ(line, "FPS: 0/60 SPEED:  0% CPU:  8%") << "-4 taken unsigned is 4294967292, 92 mod 100";
}

TEST(FrameStats, TheCursorHidesAfter128StillFramesAndReturnsOnMotion) {
    CMouseIdle mouse;
    for (int frame = 1; frame < 128; ++frame) ASSERT_EQ(mouse.Tick(), CMouseIdle::Action::kNone) << frame;
    EXPECT_EQ(mouse.Tick(), CMouseIdle::Action::kHide);
    for (int frame = 0; frame < 1000; ++frame) ASSERT_EQ(mouse.Tick(), CMouseIdle::Action::kNone);
    EXPECT_EQ(mouse.Motion(0, 0), CMouseIdle::Action::kNone) << "no change from the last position";
    EXPECT_EQ(mouse.Motion(5, 0), CMouseIdle::Action::kShow);
    EXPECT_EQ(mouse.Motion(5, 0), CMouseIdle::Action::kNone) << "the same event seen again";
    EXPECT_EQ(mouse.Motion(5, 9), CMouseIdle::Action::kShow);
    for (int frame = 1; frame < 128; ++frame) ASSERT_EQ(mouse.Tick(), CMouseIdle::Action::kNone);
    EXPECT_EQ(mouse.Tick(), CMouseIdle::Action::kHide) << "counting restarts at the motion";
}

}  // namespace
