// The frame timer against a fake millisecond clock: the requested delays, the skip rule,
// the forgotten stall, the measured rate and the idle share.
#include "shell/Timer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

uint32_t g_nowMs = 0;
std::vector<uint32_t> g_sleepsMs;

uint32_t FakeTicks() { return g_nowMs; }
void FakeSleep(uint32_t ms) {
    g_sleepsMs.push_back(ms);
    g_nowMs += ms;
}

class TimerTest : public testing::Test {
protected:
    void SetUp() override {
        g_nowMs = 1000;
        g_sleepsMs.clear();
    }
    // One frame: work for busyMs, then wait.
    void Frame(Korvath::Timer& timer, uint32_t busyMs) {
        g_nowMs += busyMs;
        timer.WaitNextFrame();
    }
    Korvath::TimerClock clock{&FakeTicks, &FakeSleep};
};

TEST_F(TimerTest, SixtyFramesASecondSleepSixteenOrSeventeenMillisecondsCarryingTheFraction) {
    Korvath::Timer timer(clock);
    EXPECT_EQ(timer.GetFrameRate(), 60);
    timer.SetFrameRate(60);
    for (int i = 0; i < 60; ++i) Frame(timer, 0);
    const std::vector<uint32_t> first = {16, 17, 16, 17, 17, 16, 17, 17};
    EXPECT_EQ(std::vector<uint32_t>(g_sleepsMs.begin(), g_sleepsMs.begin() + 8), first);
    uint32_t total = 0;
    for (uint32_t ms : g_sleepsMs) total += ms;
    EXPECT_GE(total, 999u);
    EXPECT_LE(total, 1000u);
    EXPECT_FALSE(timer.IsSkipFrame());
    EXPECT_EQ(timer.GetFrameCount(), 60);
}

TEST_F(TimerTest, WorkShortensTheSleepAndCountsAsWorkTime) {
    Korvath::Timer timer(clock);
    timer.SetFrameRate(60);
    Frame(timer, 5);
    Frame(timer, 10);
    EXPECT_EQ(g_sleepsMs, (std::vector<uint32_t>{11, 7}));
    EXPECT_EQ(timer.GetWorkTime(), 15u);
    timer.ResetWorkTime();
    EXPECT_EQ(timer.GetWorkTime(), 0u);
}

TEST_F(TimerTest, ThreePeriodsLateSetsTheSkipFlagTwoDoNot) {
    Korvath::Timer timer(clock);
    timer.SetFrameRate(60);
    // Period 16: 16 + 2 * 16 late is 2 periods late.
    Frame(timer, 16 + 32);
    EXPECT_FALSE(timer.IsSkipFrame());
    EXPECT_TRUE(g_sleepsMs.empty()) << "a late frame does not sleep";

    timer.SetFrameRate(60);
    Frame(timer, 16 + 48);  // period 16, 48 late: three periods
    EXPECT_TRUE(timer.IsSkipFrame());
    // The lateness is kept: the next frame (period 17) is still 48 - 17 + 0 behind... and more.
    Frame(timer, 20);  // 48 + 20 - 17 = 51 late, still three periods or more
    EXPECT_TRUE(timer.IsSkipFrame());
    Frame(timer, 0);   // 51 - 16 = 35 late: fewer than three periods
    EXPECT_FALSE(timer.IsSkipFrame());
    // Catching up: each frame without work takes one period off the lateness.
    Frame(timer, 0);  // 35 - 17 = 18
    Frame(timer, 0);  // 18 - 17 = 1
    Frame(timer, 0);  // period 16 > 1 late: on time again, sleeps the rest
    EXPECT_EQ(g_sleepsMs, (std::vector<uint32_t>{15}));
    EXPECT_FALSE(timer.IsSkipFrame());
}

TEST_F(TimerTest, AStallOfAQuarterSecondIsForgottenNotCaughtUp) {
    Korvath::Timer timer(clock);
    timer.SetFrameRate(60);
    Frame(timer, 16 + 250);
    EXPECT_FALSE(timer.IsSkipFrame());
    Frame(timer, 0);  // paced from the stall's end: a full period of sleep
    EXPECT_EQ(g_sleepsMs, (std::vector<uint32_t>{17}));

    // Just below a quarter second the lateness is caught up instead.
    timer.SetFrameRate(60);
    g_sleepsMs.clear();
    Frame(timer, 16 + 249);
    EXPECT_TRUE(timer.IsSkipFrame());
}

TEST_F(TimerTest, RateZeroNeverSleepsNorSkips) {
    Korvath::Timer timer(clock);
    timer.SetFrameRate(0);
    for (int i = 0; i < 40; ++i) Frame(timer, 100);
    EXPECT_TRUE(g_sleepsMs.empty());
    EXPECT_FALSE(timer.IsSkipFrame());
    EXPECT_EQ(timer.GetIdlePercent(), 100) << "busy entries are 0";
    EXPECT_EQ(timer.GetWorkTime(), 0u);
}

TEST_F(TimerTest, MeasuredRateNeedsThirtyTwoWaitsThenReadsSixty) {
    Korvath::Timer timer(clock);
    timer.SetFrameRate(60);
    for (int i = 0; i < 31; ++i) {
        Frame(timer, 3);
        EXPECT_EQ(timer.GetMeasuredRate(), 0u) << "after " << i + 1 << " waits";
    }
    Frame(timer, 3);
    EXPECT_EQ(timer.GetMeasuredRate(), 60u);
    // Keeps reading 60 across the ring count's wrap from 63 back to 32.
    for (int i = 0; i < 100; ++i) {
        Frame(timer, 3);
        ASSERT_EQ(timer.GetMeasuredRate(), 60u) << "wait " << 33 + i;
    }
    // At 30 frames a second the same ring reads 30.
    timer.SetFrameRate(30);
    for (int i = 0; i < 32; ++i) Frame(timer, 0);
    EXPECT_EQ(timer.GetMeasuredRate(), 30u);
}

TEST_F(TimerTest, IdleShareNeedsSixteenWaitsAndLateFramesCountAsIdle) {
    Korvath::Timer timer(clock);
    timer.SetFrameRate(60);
    for (int i = 0; i < 15; ++i) {
        Frame(timer, 8);
        EXPECT_EQ(timer.GetIdlePercent(), 0);
    }
    Frame(timer, 8);
    EXPECT_GT(timer.GetIdlePercent(), 0);
    // Once the first sixteen slots all hold a frame: 100 - (16 * 8 * 60) / 160.
    for (int i = 0; i < 40; ++i) Frame(timer, 8);
    EXPECT_EQ(timer.GetIdlePercent(), 52);

    // A loop that is always late stores 0 busy time: it reads as all idle.
    timer.SetFrameRate(60);
    for (int i = 0; i < 40; ++i) Frame(timer, 30);
    EXPECT_EQ(timer.GetIdlePercent(), 100);
}

TEST_F(TimerTest, SkippedFramesAreCountedPerFrameRateManyWaits) {
    Korvath::Timer timer(clock);
    timer.SetFrameRate(60);
    Frame(timer, 16 + 60);  // one skip in the first 60 waits
    for (int i = 0; i < 59; ++i) Frame(timer, 0);  // (catching up, the rest are not skips)
    EXPECT_EQ(timer.GetSkippedLastSecond(), 0) << "the first 60 waits are still in progress";
    Frame(timer, 0);  // wait 61 closes the first 60
    EXPECT_EQ(timer.GetSkippedLastSecond(), 1);
    for (int i = 0; i < 60; ++i) Frame(timer, 0);
    EXPECT_EQ(timer.GetSkippedLastSecond(), 0);
    timer.Restart();
    EXPECT_EQ(timer.GetSkippedLastSecond(), 0);
}

}  // namespace
