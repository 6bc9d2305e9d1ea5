/*
 * Checks the millisecond clock and the replaceable tick source that the recorder reads.
 * Differences are taken in unsigned 32-bit arithmetic, so they stay right across a wrap.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "recording/tick.h"

namespace {

TEST(TickCount, AdvancesInMilliseconds) {
    uint32_t before = TickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    uint32_t elapsed = TickCount() - before;
    // A little under the 50 ms slept, to allow for a coarse clock.
    EXPECT_GE(elapsed, 40u);
    EXPECT_LE(elapsed, 1000u);
}

// Restores TickCount as the recorder's source however the test ends.
struct RestoreTickSource {
    ~RestoreTickSource() { setTickSource({}); }
};

TEST(RecordTick, FollowsTheSetSource) {
    RestoreTickSource restore;
    uint32_t fake = 0xFFFFFF00u;
    setTickSource([&fake] { return fake; });
    EXPECT_EQ(recordTick(), 0xFFFFFF00u);
    // 0xFFFFFF00 + 512 wraps to 0x100.
    fake += 512;
    EXPECT_EQ(recordTick(), 0x00000100u);
}

TEST(RecordTick, FallsBackToTickCountWhenTheSourceIsCleared) {
    RestoreTickSource restore;
    setTickSource([] { return 7u; });
    setTickSource({});
    // Read before the clock, so the difference cannot be negative and wrap to a huge value.
    uint32_t fromRecorder = recordTick();
    uint32_t fromClock = TickCount();
    EXPECT_LE(fromClock - fromRecorder, 1000u);
}

}  // namespace
