// The frame timer: 16.16 fixed-point pacing with the carried fraction, the skip rule,
// the forgotten stall, and the rings behind the measured rate and the idle share.
#include "shell/Timer.h"

#include <SDL.h>

namespace Korvath {
namespace {

uint32_t SdlTicks() { return SDL_GetTicks(); }
void SdlSleep(uint32_t ms) { SDL_Delay(ms); }

}  // namespace

TimerClock SdlTimerClock() { return TimerClock{&SdlTicks, &SdlSleep}; }

Timer::Timer() : Timer(SdlTimerClock()) {}

Timer::Timer(const TimerClock& c) : clock(c) { SetFrameRate(60); }

void Timer::SetFrameRate(int rate) {
    Restart();
    ResetWorkTime();
    frameCount = 0;
    ringCount = 0;
    frameRate = rate;
    if (rate != 0) {
        accumulator16 = 0;
        frameLength16 = 65536000u / uint32_t(rate);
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
    baseMs = clock.getTicksMs();
    skipFlag = false;
    skippedLastSecond = 0;
    skippedThisSecond = 0;
}

void Timer::WaitNextFrame() {
    const uint32_t now = clock.getTicksMs();
    // The skip count rolls over every frame-rate-many waits, not by the clock.
    if (frameRate != 0 && frameCount % frameRate == 0) {
        skippedLastSecond = skippedThisSecond;
        skippedThisSecond = 0;
    }
    tickRingMs[ringCount & (kRingSize - 1)] = now;
    if (++ringCount == 2 * kRingSize) ringCount = kRingSize;
    ++frameCount;
    // The busy time goes into the slot after this wait's tick.
    uint32_t& busySlot = busyRingMs[ringCount & (kRingSize - 1)];
    if (frameRate == 0) {
        busySlot = 0;
        return;
    }
    accumulator16 = frameLength16 + (accumulator16 & 0xFFFF);
    const uint32_t periodMs = accumulator16 >> 16;
    const uint32_t elapsedMs = now - baseMs;  // unsigned: the tick counter may wrap
    if (elapsedMs < periodMs) {
        workTimeMs += elapsedMs;
        busySlot = elapsedMs;
        skipFlag = false;
        clock.sleepMs(periodMs - elapsedMs);
        baseMs += periodMs;
        return;
    }
    uint32_t lateMs = elapsedMs - periodMs;
    if (lateMs >= kForgetLatenessMs) lateMs = 0;
    skipFlag = lateMs >= 3 * periodMs;
    if (skipFlag) ++skippedThisSecond;
    baseMs = now - lateMs;
    busySlot = 0;
}

bool Timer::IsSkipFrame() const { return skipFlag; }

void Timer::ResetWorkTime() { workTimeMs = 0; }

uint32_t Timer::GetWorkTime() const { return workTimeMs; }

void Timer::ResetFrameCount() { frameCount = 0; }

int Timer::GetFrameCount() const { return frameCount; }

}  // namespace Korvath
