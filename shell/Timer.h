// Korvath::Timer: the frame timer on a monotonic nanosecond clock: frame deadlines kept
// as absolute times (the division's remainder carried so 60 frames last exactly one
// second), one sleep per frame to the next deadline, signed elapsed time.
#pragma once

#include <cstdint>

#include "shell/IFPSTimer.h"

namespace Korvath {

// The timer's only contact with the outside world: a monotonic clock in nanoseconds
// and a sleep until an absolute time on that clock. The game uses the system's clock
// (MonotonicClock.h); tests hand in a scripted clock whose sleep advances the time.
struct TimerClock {
    uint64_t (*nowNs)();
    void (*sleepUntilNs)(uint64_t deadlineNs);
};

// The system's monotonic clock and its absolute sleep.
TimerClock SystemTimerClock();

class Timer : public IFPSTimer {
public:
    Timer();  // system clock, 60 frames per second
    explicit Timer(const TimerClock& clock);

    void SetFrameRate(int rate) override;
    int GetFrameRate() const override;
    uint32_t GetMeasuredRate() const override;
    int GetIdlePercent() const override;
    int GetSkippedLastSecond() const override;
    void Restart() override;
    void WaitNextFrame() override;
    bool IsSkipFrame() const override;
    void ResetWorkTime() override;
    uint32_t GetWorkTime() const override;
    void ResetFrameCount() override;
    int GetFrameCount() const override;

    // While the display paces the loop (a swap that waits for the vertical blank), a
    // wait keeps every count and rule but does not sleep: an on-time frame starts the
    // next one from now.
    void SetPacedByDisplay(bool paced);

    static constexpr int kRingSize = 32;
    // A lateness this long (a dragged window, a debugger stop) is forgotten, not caught up.
    static constexpr int64_t kForgetLatenessNs = 250'000'000;

private:
    // Length of the coming frame: the whole nanoseconds of 1 s / rate, one more on the
    // frames that the carried remainder completes.
    int64_t NextPeriodNs();

    TimerClock clock;
    int32_t frameRate = 0;
    int64_t frameLengthNs = 0;    // 1 s / rate, rounded down
    int32_t remainderNs = 0;      // 1 s mod rate, carried over rate frames
    int32_t carriedNs = 0;        // remainder gathered so far, below rate
    uint64_t baseNs = 0;          // previous frame's deadline
    uint32_t workTimeMs = 0;
    uint32_t tickRingMs[kRingSize] = {};
    uint32_t busyRingMs[kRingSize] = {};
    int32_t ringCount = 0;        // 0..63; 32 or more means the rings are full
    int32_t frameCount = 0;
    bool skipFlag = false;
    bool pacedByDisplay = false;
    int32_t skippedLastSecond = 0;
    int32_t skippedThisSecond = 0;
};

}  // namespace Korvath
