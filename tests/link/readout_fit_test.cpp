/*
 * Checks two pure functions by tables: fittingPixelSize picks the pixel size a text is drawn at,
 * and announceDelay says how long the next announcement must still wait.
 */
#include "link/readout_fit.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

struct FitCase {
    const char* name;
    double room;
    int expected;
};

// At 255.5 of room size 26 needs 260 and size 25 needs 250, so 25 is taken; below 80 even size 8
// is too wide and is still returned.
TEST(FittingPixelSize, TakesTheLargestSizeThatFits) {
    auto tenPerPixel = [](int size) { return 10.0 * size; };  // a text 10 pixel sizes wide
    const FitCase cases[] = {
        {"fits at the largest size", 270, 27},
        {"plenty of room keeps the largest size", 1000, 27},
        {"one pixel short takes the next size down", 269, 26},
        {"exactly the width of a smaller size", 250, 25},
        {"between two sizes takes the smaller", 255.5, 25},
        {"no room at all takes the smallest", 0, 8},
        {"the smallest size is the floor", 79, 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fittingPixelSize(27, 8, tenPerPixel, c.room), c.expected) << c.name;
    }
}

struct DelayCase {
    const char* name;
    std::chrono::steady_clock::duration sinceLast;
    std::chrono::milliseconds expected;
};

// Rounds up: 499.5 ms into the 500 ms interval leaves 0.5 ms, and a delay of 0 would announce too
// early.
TEST(AnnounceDelay, WaitsOutTheRestOfTheInterval) {
    const DelayCase cases[] = {
        {"long after the last", 10s, 0ms},
        {"exactly the interval after", 500ms, 0ms},
        {"just after the last", 1ms, 499ms},
        {"half way", 250ms, 250ms},
        {"a part of a millisecond is waited out whole", 499'500us, 1ms},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(announceDelay(c.sinceLast), c.expected) << c.name;
    }
}

}  // namespace
