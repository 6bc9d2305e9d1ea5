#include "common/window_place.h"

#include <algorithm>

namespace {

struct Span {
    int start;
    int length;
};

// One axis: the length as near the wished one as the room and the least length allow, and the
// start moved so that the span lies in the room, or at the room's start when it cannot.
Span fitSpan(int roomStart, int roomLength, int start, int length, int least) {
    const int fitted = std::max(std::min(length, roomLength), least);
    if (fitted >= roomLength) {
        return {roomStart, fitted};
    }
    return {std::clamp(start, roomStart, roomStart + roomLength - fitted), fitted};
}

}  // namespace

Area placeWithin(const Area& room, const Area& wished, const Extent& least) {
    const Span across = fitSpan(room.left, room.width, wished.left, wished.width, least.width);
    const Span down = fitSpan(room.top, room.height, wished.top, wished.height, least.height);
    return {across.start, down.start, across.length, down.length};
}
