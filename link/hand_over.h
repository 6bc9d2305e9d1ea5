#pragma once
// Hands calls from the receive worker to the user-interface thread. The worker's synchronize()
// queues a call, wakes the UI thread and blocks until the call has run there; an exception thrown
// by the call is rethrown in the worker. The UI thread runs queued calls when woken
// (runPending) and while it waits for a worker to end (serviceUntil), which therefore cannot
// dead-lock with a worker that waits for its call.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

class HandOver {
public:
    // Bounds how long runPending() holds the UI thread waiting for an announced follow-up.
    static constexpr std::chrono::milliseconds DefaultFollowUpWait{2};

    explicit HandOver(std::chrono::milliseconds followUpWait = DefaultFollowUpWait)
        : followUpWait_(followUpWait) {}

    // wake is called on the worker's thread each time a call is queued while runPending() is not
    // waiting for one; it must make the UI thread call runPending() soon (a posted event, in the
    // program).
    void setWake(std::function<void()> wake);

    // Worker thread: runs call on the UI thread and waits for it.
    void synchronize(std::function<void()> call);
    // UI thread: runs every call queued so far. After a call that announced a follow-up, it
    // waits up to the follow-up wait for the worker's next call and runs it too.
    void runPending();
    // UI thread, inside a call: the worker hands its next call over as soon as this one returns.
    // runPending() then waits for it instead of leaving it to another wake and event-loop pass.
    void expectFollowUp();
    // UI thread: runs queued calls as they come, and nothing else, until done() is true.
    // notify() must be called after whatever makes done() true.
    void serviceUntil(const std::function<bool()>& done);
    // Any thread: wakes a serviceUntil() to look at its condition again.
    void notify();
    // The UI thread is gone (the process is ending, perhaps from inside a call): the calls
    // queued or running and every later one return to their workers at once.
    void abandonUiSide();

private:
    struct Pending {
        std::function<void()> call;
        bool finished = false;
        std::exception_ptr failure;
    };
    bool runOne(std::unique_lock<std::mutex>& lock);
    bool awaitFollowUp(std::unique_lock<std::mutex>& lock);

    const std::chrono::milliseconds followUpWait_;
    std::function<void()> wake_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Pending*> queue_;
    Pending* running_ = nullptr;
    bool abandoned_ = false;
    bool followUpExpected_ = false;  // set by the call runOne() ran last
    bool awaitingFollowUp_ = false;  // the UI thread takes the next call without a wake
};

// The program's one hand-over; the window sets its wake. It is never destroyed, so that it
// outlives every worker, also at exit.
HandOver& uiHandOver();
