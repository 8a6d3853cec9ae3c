// Korvath::Timer: the frame timer on a millisecond clock, 16.16 fixed-point frame length
// with the fraction carried from frame to frame, and one sleep per frame.
#pragma once

#include <cstdint>

#include "shell/IFPSTimer.h"

namespace Korvath {

// The timer's only contact with the outside world. The game uses SDL's millisecond
// counter and SDL_Delay; tests hand in a fake clock whose sleep advances the ticks.
struct TimerClock {
    uint32_t (*getTicksMs)();
    void (*sleepMs)(uint32_t ms);
};

// SDL_GetTicks and SDL_Delay.
TimerClock SdlTimerClock();

class Timer : public IFPSTimer {
public:
    Timer();  // SDL clock, 60 frames per second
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

    static constexpr int kRingSize = 32;
    // A lateness this long (a dragged window, a debugger stop) is forgotten, not caught up.
    static constexpr uint32_t kForgetLatenessMs = 250;

private:
    TimerClock clock;
    int32_t frameRate = 0;
    uint32_t frameLength16 = 0;   // ms per frame, 16.16 fixed point
    uint32_t baseMs = 0;          // previous frame's deadline
    uint32_t accumulator16 = 0;   // frame length plus carried fraction, 16.16
    uint32_t workTimeMs = 0;
    uint32_t tickRingMs[kRingSize] = {};
    uint32_t busyRingMs[kRingSize] = {};
    int32_t ringCount = 0;        // 0..63; 32 or more means the rings are full
    int32_t frameCount = 0;
    bool skipFlag = false;
    int32_t skippedLastSecond = 0;
    int32_t skippedThisSecond = 0;
};

}  // namespace Korvath
