#include "recording/tick.h"

#include <mutex>
#include <utility>

namespace {

// The receive worker stamps the record lines while a test may set the source.
std::mutex SourceMutex;

TickSource& currentTickSource() {
    static TickSource source;
    return source;
}

}  // namespace

uint32_t recordTick() {
    std::lock_guard lock(SourceMutex);
    const TickSource& source = currentTickSource();
    return source ? source() : TickCount();
}

void setTickSource(TickSource source) {
    std::lock_guard lock(SourceMutex);
    currentTickSource() = std::move(source);
}
