/*
 * Runs placeWithin over a table of rooms, wished places and least sizes, and compares the four
 * numbers of the area it gives. The cases cover moves that keep the size, sizes cut down to the
 * room, rooms whose corner is not at 0, 0, and least sizes that the room cannot hold.
 */
#include "common/window_place.h"

#include <gtest/gtest.h>

namespace {

// A screen of 1366 x 768 with a task bar of 40 pixels at its foot.
const Area Room{0, 0, 1366, 728};
const Extent Least{400, 300};

// With a height of 600, a top of 135 puts the foot at 735, 7 below the room's 728, so the top
// becomes 128. A left of 1000 with a width of 781 passes 1366, so the left becomes 1366 - 781 =
// 585.
TEST(PlaceWithin, KeepsTheWindowInTheRoomWithAsMuchOfItsPlaceAsFits) {
    const struct {
        const char* name;
        Area room;
        Area wished;
        // Wins over both the wish and the room: 300 x 200 grows to 400 x 300, which puts the top
        // at 344 - 300 = 44.
        Extent least;
        Area place;
    } cases[] = {
        {"a little over the foot is moved up as little",
         Room,
         {221, 135, 781, 600},
         Least,
         {221, 128, 781, 600}},
        {"wholly inside stays", Room, {100, 50, 781, 600}, Least, {100, 50, 781, 600}},
        {"over the right edge is moved left",
         Room,
         {1000, 50, 781, 600},
         Least,
         {585, 50, 781, 600}},
        {"over the foot is moved up", Room, {10, 500, 781, 600}, Least, {10, 128, 781, 600}},
        {"left of the room is moved right", Room, {-300, 10, 781, 600}, Least, {0, 10, 781, 600}},
        {"above the room is moved down", Room, {10, -50, 781, 600}, Least, {10, 0, 781, 600}},
        {"wholly off the screen comes back",
         Room,
         {3000, 2000, 781, 600},
         Least,
         {585, 128, 781, 600}},
        {"larger than the room is made as large as the room",
         Room,
         {50, 40, 1600, 900},
         Least,
         {0, 0, 1366, 728}},
        {"only too tall is made as tall as the room",
         Room,
         {200, 40, 900, 900},
         Least,
         {200, 0, 900, 728}},
        {"a room that does not start at the screen's corner",
         {0, 30, 1366, 738},
         {50, 0, 600, 400},
         Least,
         {50, 30, 600, 400}},
        {"a room on a second screen",
         {1366, 0, 1920, 1040},
         {100, 100, 600, 400},
         Least,
         {1366, 100, 600, 400}},
        {"the least size that does not fit keeps the top left in the room",
         {0, 0, 683, 344},
         {100, 100, 900, 500},
         {781, 600},
         {0, 0, 781, 600}},
        {"never smaller than the least size",
         {0, 0, 683, 344},
         {100, 100, 300, 200},
         {400, 300},
         {100, 44, 400, 300}},
        {"the least size that is exactly the room fills it",
         {0, 0, 683, 344},
         {100, 100, 900, 500},
         {683, 344},
         {0, 0, 683, 344}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Area place = placeWithin(c.room, c.wished, c.least);
        EXPECT_EQ(place.left, c.place.left);
        EXPECT_EQ(place.top, c.place.top);
        EXPECT_EQ(place.width, c.place.width);
        EXPECT_EQ(place.height, c.place.height);
    }
}

}  // namespace
