// The system's monotonic clock, finer than a millisecond, and a sleep to an absolute
// time on it: CLOCK_MONOTONIC on Linux, the performance counter on Windows.
#pragma once

#include <cstdint>

// Nanoseconds since an arbitrary start; never goes back.
uint64_t MonotonicNowNs();
// Sleeps until MonotonicNowNs() reaches deadlineNs (returns at once when it has).
void SleepUntilMonotonicNs(uint64_t deadlineNs);
