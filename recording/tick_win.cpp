#include "recording/tick.h"

#include <windows.h>

#include <timeapi.h>

namespace {

// GetTickCount steps by the system's timer interval (10 to 16 ms), about the spacing of the
// instrument's sentences, so consecutive record lines would share a time and then jump.
// timeGetTime counts the same milliseconds since the system's start, to the millisecond once
// the timer's period is 1 ms, for as long as the program runs.
struct MillisecondTimerPeriod {
    MillisecondTimerPeriod() { timeBeginPeriod(1); }
    ~MillisecondTimerPeriod() { timeEndPeriod(1); }
    MillisecondTimerPeriod(const MillisecondTimerPeriod&) = delete;
    MillisecondTimerPeriod& operator=(const MillisecondTimerPeriod&) = delete;
};

}  // namespace

uint32_t TickCount() {
    static const MillisecondTimerPeriod period;
    return timeGetTime();
}
