#pragma once
// Waiting, without an event loop, for a state to be observed.
#include <chrono>
#include <functional>
#include <thread>

// Looks at the condition each millisecond until it holds; false once the bound against a hang
// has passed.
inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds bound = std::chrono::seconds(30)) {
    const auto giveUp = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
