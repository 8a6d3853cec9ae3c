// The frame timer against a scripted nanosecond clock: the deadlines it sleeps to, the
// skip rule, the forgotten stall, a clock that reads before its base, the measured rate
// and the idle share.
#include "shell/Timer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr uint64_t kMs = 1000000;

uint64_t g_nowNs = 0;
std::vector<uint64_t> g_deadlinesNs;  // absolute times the timer slept to
std::vector<uint64_t> g_sleepsNs;     // how long each of those sleeps lasted

uint64_t FakeNow() { return g_nowNs; }
void FakeSleepUntil(uint64_t deadline) {
    g_deadlinesNs.push_back(deadline);
    g_sleepsNs.push_back(deadline > g_nowNs ? deadline - g_nowNs : 0);
    if (deadline > g_nowNs) g_nowNs = deadline;
}

// Whole milliseconds slept, for the tests that reason in milliseconds.
std::vector<uint64_t> SleptMs() {
    std::vector<uint64_t> ms;
    for (uint64_t ns : g_sleepsNs) ms.push_back((ns + kMs / 2) / kMs);
    return ms;
}

class TimerTest : public testing::Test {
protected:
    void SetUp() override {
        g_nowNs = 1000 * kMs;
        g_deadlinesNs.clear();
        g_sleepsNs.clear();
    }
    // One frame: work for busyMs, then wait.
    void Frame(Korvath::Timer& timer, uint64_t busyMs) {
        g_nowNs += busyMs * kMs;
        timer.WaitNextFrame();
    }
    Korvath::TimerClock clock{&FakeNow, &FakeSleepUntil};
};

TEST_F(TimerTest, SixtyFramesASecondSleepToDeadlinesThatAddUpToExactlyOneSecond) {
    Korvath::Timer timer(clock);
    EXPECT_EQ(timer.GetFrameRate(), 60);
    timer.SetFrameRate(60);
    const uint64_t start = g_nowNs;
    for (int i = 0; i < 120; ++i) Frame(timer, 0);
    ASSERT_EQ(g_deadlinesNs.size(), 120u);
    // Deadline k is k / 60 s after the start, to the nanosecond (rounded down).
    for (uint64_t k = 1; k <= 120; ++k) {
        ASSERT_EQ(g_deadlinesNs[k - 1], start + k * 1000000000ull / 60) << "frame " << k;
    }
    EXPECT_EQ(g_nowNs - start, 2000000000ull);
    EXPECT_FALSE(timer.IsSkipFrame());
    EXPECT_EQ(timer.GetFrameCount(), 120);
}

TEST_F(TimerTest, WorkShortensTheSleepAndCountsAsWorkTime) {
    Korvath::Timer timer(clock);
    timer.SetFrameRate(60);
    const uint64_t start = g_nowNs;
    Frame(timer, 5);
    Frame(timer, 10);
    // The deadlines do not move with the work: 16.67 ms and 33.33 ms after the start.
    EXPECT_EQ(g_deadlinesNs, (std::vector<uint64_t>{start + 16666666, start + 33333333}));
    EXPECT_EQ(timer.GetWorkTime(), 15u);
    timer.ResetWorkTime();
    EXPECT_EQ(timer.GetWorkTime(), 0u);
}

TEST_F(TimerTest, AClockReadingBeforeItsBaseIsOnTimeAndSleeps) {
    // A frame that ends before the deadline it follows (a clock a millisecond behind,
    // a wake-up reported early) is on time: it sleeps to its own deadline, and the
    // next frame is not taken for a stall and run without sleep.
    for (int64_t earlyNs : {int64_t(1), int64_t(kMs), int64_t(5 * kMs)}) {
        SetUp();
        Korvath::Timer timer(clock);
        timer.SetFrameRate(60);
        const uint64_t start = g_nowNs;
        g_nowNs -= uint64_t(earlyNs);
        timer.WaitNextFrame();
        ASSERT_EQ(g_deadlinesNs.size(), 1u) << earlyNs << " ns early";
        EXPECT_EQ(g_deadlinesNs[0], start + 16666666);
        EXPECT_FALSE(timer.IsSkipFrame());
        EXPECT_EQ(timer.GetWorkTime(), 0u) << "no busy time for an early frame";
    }
}

TEST_F(TimerTest, ThreePeriodsLateSetsTheSkipFlagTwoDoNot) {
    // A period is 16.67 ms, so three periods are 50 ms.
    Korvath::Timer timer(clock);
    timer.SetFrameRate(60);
    Frame(timer, 17 + 32);  // 32.3 ms late: under two periods
    EXPECT_FALSE(timer.IsSkipFrame());
    EXPECT_TRUE(g_sleepsNs.empty()) << "a late frame does not sleep";

    timer.SetFrameRate(60);
    Frame(timer, 17 + 50);  // 50.3 ms late: three periods
    EXPECT_TRUE(timer.IsSkipFrame());
    // The lateness is kept: 50.3 + 20 - 16.7 = 53.7 ms, still three periods or more.
    Frame(timer, 20);
    EXPECT_TRUE(timer.IsSkipFrame());
    Frame(timer, 0);  // 37 ms late: fewer than three periods
    EXPECT_FALSE(timer.IsSkipFrame());
    // Catching up: each frame without work takes one period off the lateness.
    Frame(timer, 0);  // 20.3
    Frame(timer, 0);  // 3.7
    Frame(timer, 0);  // on time again: sleeps the rest of the period, 13 ms
    EXPECT_EQ(SleptMs(), (std::vector<uint64_t>{13}));
    EXPECT_FALSE(timer.IsSkipFrame());
}

TEST_F(TimerTest, AStallOfAQuarterSecondIsForgottenNotCaughtUp) {
    Korvath::Timer timer(clock);
    timer.SetFrameRate(60);
    Frame(timer, 17 + 250);  // 250.3 ms late
    EXPECT_FALSE(timer.IsSkipFrame());
    Frame(timer, 0);  // paced from the stall's end: a full period of sleep
    EXPECT_EQ(SleptMs(), (std::vector<uint64_t>{17}));

    // Just below a quarter second the lateness is caught up instead.
    timer.SetFrameRate(60);
    g_sleepsNs.clear();
    Frame(timer, 16 + 249);  // 248.3 ms late
    EXPECT_TRUE(timer.IsSkipFrame());
}

TEST_F(TimerTest, PacedByTheDisplayKeepsTheRulesButNeverSleeps) {
    Korvath::Timer timer(clock);
    timer.SetFrameRate(60);
    timer.SetPacedByDisplay(true);
    for (int i = 0; i < 40; ++i) Frame(timer, 17);  // a swap that waited for the blank
    EXPECT_TRUE(g_sleepsNs.empty());
    EXPECT_FALSE(timer.IsSkipFrame());
    EXPECT_EQ(timer.GetMeasuredRate(), 59u);
    Frame(timer, 17 + 50);
    EXPECT_TRUE(timer.IsSkipFrame()) << "a frame three periods late is still not drawn";
}

TEST_F(TimerTest, RateZeroNeverSleepsNorSkips) {
    Korvath::Timer timer(clock);
    timer.SetFrameRate(0);
    for (int i = 0; i < 40; ++i) Frame(timer, 100);
    EXPECT_TRUE(g_sleepsNs.empty());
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
