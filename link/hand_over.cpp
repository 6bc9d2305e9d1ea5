#include "link/hand_over.h"

void HandOver::setWake(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
}

void HandOver::synchronize(std::function<void()> call) {
    Pending pending;
    pending.call = std::move(call);
    std::function<void()> wake;
    {
        std::unique_lock lock(mutex_);
        if (abandoned_) {
            return;
        }
        queue_.push_back(&pending);
        if (!awaitingFollowUp_) {
            wake = wake_;
        }
    }
    changed_.notify_all();
    if (wake) {
        wake();
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&pending] { return pending.finished; });
    if (pending.failure) {
        std::rethrow_exception(pending.failure);
    }
}

bool HandOver::runOne(std::unique_lock<std::mutex>& lock) {
    if (queue_.empty()) {
        return false;
    }
    Pending* pending = queue_.front();
    queue_.pop_front();
    running_ = pending;
    followUpExpected_ = false;
    lock.unlock();
    std::exception_ptr failure;
    try {
        pending->call();
    } catch (...) {
        failure = std::current_exception();
    }
    lock.lock();
    running_ = nullptr;
    if (!abandoned_) {  // else its worker has gone on, and pending with it
        pending->failure = failure;
        pending->finished = true;
    }
    // An announced follow-up is taken without a wake: the UI thread goes on to wait for it.
    awaitingFollowUp_ = followUpExpected_;
    // Notified with the lock released, so that the woken worker does not sleep again at once
    // waiting for the lock: one wake-up instead of two.
    lock.unlock();
    changed_.notify_all();
    lock.lock();
    return true;
}

void HandOver::runPending() {
    std::unique_lock lock(mutex_);
    while (runOne(lock) || awaitFollowUp(lock)) {
    }
}

void HandOver::expectFollowUp() {
    std::lock_guard lock(mutex_);
    followUpExpected_ = true;
}

bool HandOver::awaitFollowUp(std::unique_lock<std::mutex>& lock) {
    if (!awaitingFollowUp_) {
        return false;
    }
    changed_.wait_for(lock, followUpWait_, [this] { return !queue_.empty() || abandoned_; });
    awaitingFollowUp_ = false;
    return !queue_.empty();
}

void HandOver::serviceUntil(const std::function<bool()>& done) {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (runOne(lock)) {
            continue;
        }
        if (done()) {
            awaitingFollowUp_ = false;  // a later call is woken for again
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
