// The frame timer: absolute deadlines on a nanosecond clock, the skip rule, the
// forgotten stall, and the rings behind the measured rate and the idle share.
#include "shell/Timer.h"

#include "shell/MonotonicClock.h"

namespace Korvath {
namespace {

constexpr int64_t kSecondNs = 1'000'000'000;
constexpr int64_t kMillisecondNs = 1'000'000;

}  // namespace

TimerClock SystemTimerClock() { return TimerClock{&MonotonicNowNs, &SleepUntilMonotonicNs}; }

Timer::Timer() : Timer(SystemTimerClock()) {}

Timer::Timer(const TimerClock& c) : clock(c) { SetFrameRate(60); }

void Timer::SetFrameRate(int rate) {
    Restart();
    ResetWorkTime();
    frameCount = 0;
    ringCount = 0;
    frameRate = rate;
    if (rate > 0) {
        carriedNs = 0;
        frameLengthNs = kSecondNs / rate;
        remainderNs = int32_t(kSecondNs % rate);
    }
}

int Timer::GetFrameRate() const { return frameRate; }

uint32_t Timer::GetMeasuredRate() const {
    if (ringCount < kRingSize) return 0;
    const uint32_t newest = tickRingMs[(ringCount - 1) & (kRingSize - 1)];
    const uint32_t oldest = tickRingMs[ringCount & (kRingSize - 1)];  // the next wait overwrites it
    if (newest == oldest) return 0;
    const uint32_t d = newest - oldest;
    // 31 intervals between the 32 ticks, in frames per second, rounded.
    return (31000u + d / 2) / d;
}

int Timer::GetIdlePercent() const {
    if (ringCount < 16) return 0;
    uint32_t busy = 0;
    for (int i = 0; i < 16; ++i) busy += busyRingMs[i];
    // busy / 16 is the mean busy time, 1000 / rate the frame length.
    return int(100u - (busy * uint32_t(frameRate)) / 160u);
}

int Timer::GetSkippedLastSecond() const { return skippedLastSecond; }

void Timer::Restart() {
    baseNs = clock.nowNs();
    skipFlag = false;
    skippedLastSecond = 0;
    skippedThisSecond = 0;
}

void Timer::SetPacedByDisplay(bool paced) { pacedByDisplay = paced; }

int64_t Timer::NextPeriodNs() {
    carriedNs += remainderNs;
    if (carriedNs < frameRate) return frameLengthNs;
    carriedNs -= frameRate;
    return frameLengthNs + 1;
}

void Timer::WaitNextFrame() {
    const uint64_t now = clock.nowNs();
    // The skip count rolls over every frame-rate-many waits, not by the clock.
    if (frameRate != 0 && frameCount % frameRate == 0) {
        skippedLastSecond = skippedThisSecond;
        skippedThisSecond = 0;
    }
    tickRingMs[ringCount & (kRingSize - 1)] = uint32_t(now / uint64_t(kMillisecondNs));
    if (++ringCount == 2 * kRingSize) ringCount = kRingSize;
    ++frameCount;
    // The busy time goes into the slot after this wait's tick.
    uint32_t& busySlot = busyRingMs[ringCount & (kRingSize - 1)];
    if (frameRate <= 0) {
        busySlot = 0;
        return;
    }
    const int64_t periodNs = NextPeriodNs();
    // Signed: a clock that reads a little before the deadline it just slept to (or a
    // frame that began early) is on time with a longer sleep, never a wrapped number
    // taken for a stall.
    const int64_t elapsedNs = int64_t(now - baseNs);
    if (elapsedNs < periodNs) {
        const uint32_t busyMs = elapsedNs > 0 ? uint32_t(elapsedNs / kMillisecondNs) : 0;
        workTimeMs += busyMs;
        busySlot = busyMs;
        skipFlag = false;
        if (pacedByDisplay) {
            baseNs = now;
            return;
        }
        baseNs += uint64_t(periodNs);
        clock.sleepUntilNs(baseNs);
        return;
    }
    int64_t lateNs = elapsedNs - periodNs;
    if (lateNs >= kForgetLatenessNs) lateNs = 0;
    skipFlag = lateNs >= 3 * periodNs;
    if (skipFlag) ++skippedThisSecond;
    baseNs = now - uint64_t(lateNs);
    busySlot = 0;
}

bool Timer::IsSkipFrame() const { return skipFlag; }

void Timer::ResetWorkTime() { workTimeMs = 0; }

uint32_t Timer::GetWorkTime() const { return workTimeMs; }

void Timer::ResetFrameCount() { frameCount = 0; }

int Timer::GetFrameCount() const { return frameCount; }

}  // namespace Korvath
