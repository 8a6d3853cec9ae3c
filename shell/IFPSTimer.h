// The frame timer interface: paces the main loop to a fixed frame rate, says when a
// frame should not be drawn, and keeps the figures of the frame-rate line.
#pragma once

#include <cstdint>

namespace Korvath {

class IFPSTimer {
public:
    // Sets the frame rate (0 stops pacing) and starts afresh: clock, counts and rings.
    virtual void SetFrameRate(int rate) = 0;
    // The frame rate set last.
    virtual int GetFrameRate() const = 0;
    // Frames per second over the last 32 waits, rounded; 0 until 32 waits have happened.
    virtual uint32_t GetMeasuredRate() const = 0;
    // 100 minus the busy share of a frame in percent; 0 until 16 waits have happened.
    virtual int GetIdlePercent() const = 0;
    // Waits that set the skip flag during the previous frame-rate-many waits.
    virtual int GetSkippedLastSecond() const = 0;
    // Restarts the clock from now and clears the skip flag and skip counts.
    virtual void Restart() = 0;
    // Ends the current frame and sleeps until the next one is due (no sleep when late).
    virtual void WaitNextFrame() = 0;
    // True when the last wait found the loop three or more frames late: don't draw.
    virtual bool IsSkipFrame() const = 0;
    // Work time = 0.
    virtual void ResetWorkTime() = 0;
    // Busy milliseconds of the on-time frames since the last ResetWorkTime.
    virtual uint32_t GetWorkTime() const = 0;
    // Frame count = 0.
    virtual void ResetFrameCount() = 0;
    // Waits since the last SetFrameRate or ResetFrameCount.
    virtual int GetFrameCount() const = 0;

    virtual ~IFPSTimer() {}
};

}  // namespace Korvath
