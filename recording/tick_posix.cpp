/*
 * Reads the monotonic clock, which setting the system time does not move.
 */
#include "recording/tick.h"

#include <time.h>

uint32_t TickCount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t milliseconds =
        static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
    // Keeps the low 32 bits.
    return static_cast<uint32_t>(milliseconds);
}
