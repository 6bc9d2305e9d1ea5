#pragma once
// Hands calls from the receive worker to the user-interface thread. The worker's synchronize()
// queues a call, wakes the UI thread and blocks until the call has run there; an exception thrown
// by the call is rethrown in the worker. post() queues a call and returns at once. The UI thread
// runs queued calls when woken (runPending) and while it waits for a worker to end
// (serviceUntil), which therefore cannot dead-lock with a worker that waits for its call.
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

class HandOver {
public:
    // wake is called on the worker's thread each time a call is queued; it must make the UI
    // thread call runPending() soon (a posted event, in the program).
    void setWake(std::function<void()> wake);

    // Worker thread: runs call on the UI thread and waits for it.
    void synchronize(std::function<void()> call);
    // Worker thread: runs call on the UI thread and does not wait for it. What the call throws is
    // dropped: nobody waits to be told.
    void post(std::function<void()> call);
    // UI thread: runs every call queued so far.
    void runPending();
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
        bool posted = false;  // one of posted_, which runOne() removes after its run
    };
    // Queues pending (the worker's own or, posted, the queue's) and wakes the UI thread; false
    // when the UI side is gone.
    bool queue(Pending* pending);
    bool runOne(std::unique_lock<std::mutex>& lock);

    std::function<void()> wake_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Pending*> queue_;
    std::deque<Pending> posted_;  // the posted calls' own, in the order of the queue
    Pending* running_ = nullptr;
    bool abandoned_ = false;
};

// The program's one hand-over; the window sets its wake. It is never destroyed, so that it
// outlives every worker, also at exit.
HandOver& uiHandOver();
