#pragma once
// What a BalanceSound's writer tells, for a test or the benchmark to wait on; and how long it
// waits for the sound server, as a test sets it.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "balance/sound/sound_output.h"

// The sound output's patience while it lives, the former one after.
class ScopedSoundPatience {
public:
    explicit ScopedSoundPatience(std::chrono::milliseconds patience)
        : former_(SoundOutput::patience()) {
        SoundOutput::setPatience(patience);
    }
    ~ScopedSoundPatience() { SoundOutput::setPatience(former_); }
    ScopedSoundPatience(const ScopedSoundPatience&) = delete;
    ScopedSoundPatience& operator=(const ScopedSoundPatience&) = delete;

private:
    std::chrono::milliseconds former_;
};

class SoundReports {
public:
    // For the BalanceSound, which must end before this does.
    std::function<void()> callback() {
        return [this] {
            std::lock_guard lock(mutex_);
            ++count_;
            told_.notify_all();
        };
    }

    uint64_t count() const {
        std::lock_guard lock(mutex_);
        return count_;
    }

    // Waits until the condition holds, looking again after each report; false after the bound.
    // (The condition asks the sound, which tells with its own lock held: it is asked without
    // this lock.)
    bool waitFor(const std::function<bool()>& condition,
                 std::chrono::milliseconds bound = std::chrono::seconds(10)) {
        auto giveUp = std::chrono::steady_clock::now() + bound;
        for (;;) {
            uint64_t seen = count();
            if (condition()) {
                return true;
            }
            std::unique_lock lock(mutex_);
            if (!told_.wait_until(lock, giveUp, [&] { return count_ != seen; })) {
                lock.unlock();
                return condition();
            }
        }
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable told_;
    uint64_t count_ = 0;
};
