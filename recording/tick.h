#pragma once
// The millisecond tick count the recorder stamps its lines with, and a replaceable source of
// it so that tests can drive the clock (across the 2^32 wrap, for one).
#include <cstdint>
#include <functional>

// Milliseconds since an arbitrary fixed point (on Windows the system start), modulo 2^32, to the
// millisecond: timeGetTime with a timer period of 1 ms on Windows, CLOCK_MONOTONIC elsewhere.
uint32_t TickCount();

using TickSource = std::function<uint32_t()>;

// The tick the recorder uses: TickCount unless a source has been set. Any thread.
uint32_t recordTick();

// Replaces the recorder's tick source; an empty source restores TickCount.
void setTickSource(TickSource source);
