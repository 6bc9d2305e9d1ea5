#pragma once
// Where a window goes on a screen: wholly inside the screen's free area (the screen without its
// task bar), whatever scaling the screen has and wherever the window was kept before.

struct Area {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Area&) const = default;
};

struct Extent {
    int width = 0;
    int height = 0;
};

// The place of a window's frame (`wished`, its saved or first place) inside `room`: moved back
// into it where it sticks out, made smaller where it is larger than the room, but never below
// its least frame size `least`. Where even the least size does not fit, the window keeps to
// the room's left and top edges, so that its title and its top left stay reachable.
Area placeWithin(const Area& room, const Area& wished, const Extent& least);
