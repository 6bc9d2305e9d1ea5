#include "link/hand_over.h"

#include <utility>

void HandOver::setWake(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
}

bool HandOver::queue(Pending* pending) {
    std::function<void()> wake;
    {
        std::lock_guard lock(mutex_);
        if (abandoned_) {
            return false;
        }
        queue_.push_back(pending);
        wake = wake_;
    }
    changed_.notify_all();
    if (wake) {
        wake();
    }
    return true;
}

void HandOver::synchronize(std::function<void()> call) {
    Pending pending;
    pending.call = std::move(call);
    if (!queue(&pending)) {
        return;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&pending] { return pending.finished; });
    if (pending.failure) {
        std::rethrow_exception(pending.failure);
    }
}

void HandOver::post(std::function<void()> call) {
    Pending* pending = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (abandoned_) {
            return;
        }
        pending = &posted_.emplace_back(Pending{std::move(call), false, nullptr, true});
    }
    queue(pending);
}

bool HandOver::runOne(std::unique_lock<std::mutex>& lock) {
    if (queue_.empty()) {
        return false;
    }
    Pending* pending = queue_.front();
    queue_.pop_front();
    running_ = pending;
    lock.unlock();
    std::exception_ptr failure;
    try {
        pending->call();
    } catch (...) {
        failure = std::current_exception();
    }
    lock.lock();
    running_ = nullptr;
    if (pending->posted) {
        posted_.pop_front();  // posted calls run in the order they were posted
        return true;
    }
    if (!abandoned_) {  // else its worker has gone on, and pending with it
        pending->failure = failure;
        pending->finished = true;
    }
    // Notified with the lock released, so that the woken worker does not sleep again at once
    // waiting for the lock: one wake-up instead of two.
    lock.unlock();
    changed_.notify_all();
    lock.lock();
    return true;
}

void HandOver::runPending() {
    std::unique_lock lock(mutex_);
    while (runOne(lock)) {
    }
}

void HandOver::serviceUntil(const std::function<bool()>& done) {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (runOne(lock)) {
            continue;
        }
        if (done()) {
            return;
        }
        changed_.wait(lock);
    }
}

void HandOver::notify() {
    { std::lock_guard lock(mutex_); }  // orders the caller's change before a waiter's next test
    changed_.notify_all();
}

void HandOver::abandonUiSide() {
    {
        std::lock_guard lock(mutex_);
        abandoned_ = true;
        for (Pending* pending : queue_) {
            pending->finished = true;
        }
        queue_.clear();
        if (running_ != nullptr) {
            running_->finished = true;
        }
    }
    changed_.notify_all();
}

HandOver& uiHandOver() {
    static HandOver* handOver = new HandOver;
    return *handOver;
}
