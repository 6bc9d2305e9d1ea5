/*
 * Routes the recorder's clock through one replaceable function held for the whole process.
 */
#include "recording/tick.h"

#include <utility>

namespace {

TickSource& currentTickSource() {
    static TickSource source;
    return source;
}

}  // namespace

uint32_t recordTick() {
    const TickSource& source = currentTickSource();
    // Calling an empty std::function would throw.
    return source ? source() : TickCount();
}

void setTickSource(TickSource source) {
    currentTickSource() = std::move(source);
}
