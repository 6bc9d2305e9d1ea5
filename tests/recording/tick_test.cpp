#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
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

// The sentences come about 14 ms apart (72 a second): a tick that stepped by the system timer's
// 10-16 ms would give consecutive record lines the same time, then a jump.
TEST(TickCount, StepsByOneMillisecond) {
    std::map<uint32_t, int> steps;
    uint32_t last = TickCount();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int changes = 0; changes < 50 && std::chrono::steady_clock::now() < giveUp;) {
        uint32_t now = TickCount();
        if (now != last) {
            ++steps[now - last];
            last = now;
            ++changes;
        }
    }
    auto mostCommon = std::max_element(steps.begin(), steps.end(),
                                       [](auto& a, auto& b) { return a.second < b.second; });
    ASSERT_NE(mostCommon, steps.end());
    EXPECT_EQ(mostCommon->first, 1u) << "a step a preemption lengthens is rare";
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
