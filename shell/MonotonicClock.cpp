// The monotonic clock and the absolute sleep of the frame timer.
#include "shell/MonotonicClock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <ctime>
#endif

#ifdef _WIN32

namespace {

uint64_t CounterFrequency() {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return uint64_t(f.QuadPart);
}

}  // namespace

uint64_t MonotonicNowNs() {
    static const uint64_t frequency = CounterFrequency();
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    const uint64_t ticks = uint64_t(c.QuadPart);
    // Split to keep the product inside 64 bits for any counter frequency.
    return ticks / frequency * 1000000000ull + ticks % frequency * 1000000000ull / frequency;
}

void SleepUntilMonotonicNs(uint64_t deadlineNs) {
    // A waitable timer takes its due time in 100 ns units; where it cannot be made the
    // sleep falls back to whole milliseconds (rounded up, so it never wakes early by
    // more than the counter's own rounding).
    const uint64_t now = MonotonicNowNs();
    if (deadlineNs <= now) return;
    const uint64_t remainingNs = deadlineNs - now;
    static HANDLE timer = CreateWaitableTimerW(nullptr, TRUE, nullptr);
    if (timer != nullptr) {
        LARGE_INTEGER due;
        due.QuadPart = -LONGLONG(remainingNs / 100);
        if (SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
            WaitForSingleObject(timer, INFINITE);
            return;
        }
    }
    Sleep(DWORD((remainingNs + 999999) / 1000000));
}

#else

namespace {

constexpr uint64_t kSecondNs = 1000000000ull;

}  // namespace

uint64_t MonotonicNowNs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return uint64_t(t.tv_sec) * kSecondNs + uint64_t(t.tv_nsec);
}

void SleepUntilMonotonicNs(uint64_t deadlineNs) {
    timespec t;
    t.tv_sec = time_t(deadlineNs / kSecondNs);
    t.tv_nsec = long(deadlineNs % kSecondNs);
    // A signal (SIGINT, SIGTERM are caught) ends the sleep early: sleep on to the same
    // deadline, the quit flag is seen in the next pass.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

#endif
